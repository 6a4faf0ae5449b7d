// The grid view: binding a node, the shared selection, keys, edit and view
// actions, new grid and dump windows, and format watch. Its geometry,
// bands and cells, with their pool, lie in ffwidgetlayout.cpp.
#include "nodes/ffwidget.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

#include "nodes/gridcells.h"
#include "nodes/squeezetree.h"
#include "nodes/application.h"
#include "nodes/file.h"
#include "nodes/list.h"
#include "nodes/node.h"
#include "nodes/value.h"

namespace {


// Null without an application object; cut, copy and paste then return at once, and
// enableDisableActions greys them out.
QVYRClipboard* appClipboard() {
  QVYRApplication* app = QVYRApplication::application();
  return app ? app->clipboard() : nullptr;
}

// Turns a negative index, meaning no index was found, into noindex.
unsigned rowOf(int index) { return index < 0 ? QVYRff::noindex : unsigned(index); }

}  // namespace

// ---- construction

QVYRffWidget::QVYRffWidget(QWidget* parent, Qt::WindowFlags f) : QFrame(parent, f) {
  QVYRffGrid::initMetrics();
  layoutPending = true;
  columnSpacing = QVYRffGrid::spacing;
  rowSpacing = QVYRffGrid::spacing;
  indent = 16;
  // One line's pitch is the text height, a margin above and below, and the gap to the next line:
  // 16, 1 and 2 give 16 + 2 + 2 = 20 pixels. Line numbers and pixel offsets are converted through
  // it.
  rowPitch = QVYRffGrid::lineHeight + 2 * QVYRffGrid::vMargin + rowSpacing;

  hbar = new QScrollBar(Qt::Horizontal, this);
  vbar = new QScrollBar(Qt::Vertical, this);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  setFocusPolicy(Qt::StrongFocus);
  vbar->setFocusPolicy(Qt::StrongFocus);
  connect(hbar, &QScrollBar::valueChanged, this, &QVYRffWidget::setX0);
  connect(vbar, &QScrollBar::valueChanged, this, &QVYRffWidget::setY0);

  // A grid counts as nested only when its direct parent is a grid; with any other parent it is a
  // root. The walk leaves rootGrid at the outermost grid and counts the steps, so a grid inside a
  // grid inside a root has depth 2.
  parentGrid = qobject_cast<QVYRffWidget*>(parent);
  rootGrid = this;
  depth = 0;
  for (QVYRffWidget* g = parentGrid; g; g = g->parentGrid) {
    rootGrid = g;
    ++depth;
  }

  // Selection, actions and menu exist once per nest, in the root. Nested grids keep these pointers
  // null, so code that may run in one has to go through rootGrid or test for null.
  if (isRoot()) {
    sel = new QVYRffSelection();
    static const char* const texts[8] = {QT_TR_NOOP("cut"),   QT_TR_NOOP("copy"), QT_TR_NOOP("paste"),
                                         QT_TR_NOOP("grow"),  QT_TR_NOOP("sort"), QT_TR_NOOP("fixup"),
                                         QT_TR_NOOP("up"),    QT_TR_NOOP("dump")};
    // The texts stand in the order of ActionIndex; a new action has to be added at the same
    // position in both.
    for (int i = 0; i < 8; ++i) actions[i] = new QAction(tr(texts[i]), this);
    menu = new QMenu(this);
    addEditActions(menu);
    menu->addSeparator();
    addViewActions(menu);
    connect(menu, &QMenu::aboutToShow, this, &QVYRffWidget::aboutToShowContextMenu);
    connect(&nodeRef, &QVYRffXNode::droppedOwner, this, &QWidget::close);
    connect(actions[CutAction], &QAction::triggered, this, &QVYRffWidget::editCut);
    connect(actions[CopyAction], &QAction::triggered, this, &QVYRffWidget::editCopy);
    connect(actions[PasteAction], &QAction::triggered, this, &QVYRffWidget::editPaste);
    connect(actions[GrowAction], &QAction::triggered, this, &QVYRffWidget::editGrow);
    connect(actions[SortAction], &QAction::triggered, this, &QVYRffWidget::editSort);
    connect(actions[FixupAction], &QAction::triggered, this, &QVYRffWidget::editFixup);
    connect(actions[UpAction], &QAction::triggered, this, &QVYRffWidget::viewUp);
    connect(actions[DumpAction], &QAction::triggered, this, &QVYRffWidget::viewDump);
    connect(this, &QVYRffWidget::nodeChanged, this, &QVYRffWidget::enableDisableActions);
    connect(this, &QVYRffWidget::selectionChanged, this, &QVYRffWidget::enableDisableActions);
  } else {
    // setSelection emits from the grid it was called on. Passing the signal up level by level
    // brings it to the root, which updates its actions there.
    connect(this, &QVYRffWidget::selectionChanged, parentGrid, &QVYRffWidget::selectionChanged);
  }
  resetGeometry();
}

QVYRffWidget::~QVYRffWidget() {
  // The squeeze-in trees are children that QWidget deletes after this
  // destructor, when this is no longer a grid: the bound one must not call
  // back into it.
  if (tree) disconnect(tree, &QObject::destroyed, this, &QVYRffWidget::forgetSqueezeIn);
  // Cells go first: a cell that loses the focus on its way out still asks
  // for the shared selection.
  for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) delete w;
  // Null in a nested grid, which merely borrows the root's selection.
  delete sel;
  delete hiddenColumns;
}

// ---- binding a node

void QVYRffWidget::setNode(QVYRffNode* node, int firstRow, int depthLimit, unsigned rows, unsigned limit) {
  // Trees are children looked up by node path, so a node shown here before gets its earlier
  // squeeze-ins back. In that case depthLimit, rows and limit have no effect; they shape a newly
  // made tree.
  QVYRffSqueezeInTree* t = nullptr;
  if (node) {
    t = findDirectChild<QVYRffSqueezeInTree>(this, QString::fromUtf8(node->path()));
    if (!t) {
      t = new QVYRffSqueezeInTree(this, node->path().constData(), nullptr);
      // expand takes an int, so a row count of 0xFFFFFFFF is capped to 0x7FFFFFFF rather than
      // turning into -1.
      t->expand(node, depthLimit, int(std::min<unsigned>(rows, 0x7FFFFFFF)), limit);
    }
  }
  bindNode(node, firstRow, t, nullptr);
}

void QVYRffWidget::bindNode(QVYRffNode* node, int firstRow, QVYRffSqueezeInTree* newTree,
                            const QVYRffSelection* selection) {
  // The old tree and file must be let go before the new ones are set. Otherwise the later end of
  // the old tree would null the new tree pointer, and rebinding within the same file would make
  // watchFormat run twice for one change.
  if (tree) disconnect(tree, nullptr, this, nullptr);
  if (nodeRef.owner()) disconnect(nodeRef.owner(), nullptr, this, nullptr);
  // Kept to compare after the switch: binding the same node again redoes the layout but emits no
  // nodeChanged.
  const QVYRffXNode old(nodeRef);
  nodeRef = node;
  if (auto* file = qobject_cast<QVYRffFile*>(nodeRef.owner()))
    connect(file, qOverload<const char*>(&QVYRffFile::formatChanged), this, &QVYRffWidget::watchFormat);
  if (!nodeRef.isValid()) {
    tree = nullptr;
  } else {
    tree = newTree;
    if (tree) connect(tree, &QObject::destroyed, this, &QVYRffWidget::forgetSqueezeIn);
  }
  const bool changed = old != nodeRef;
  if (changed) emit nodeChanged();
  setWindowTitle(QVYRff::windowTitle(node));

  layoutPending = false;
  resetGeometry();
  yOrigin = -rowPitch * firstRow;
  fullLayout(true);

  // A selection handed over is taken only if it lies at or below the new node. If not, it is
  // ignored, and a root whose node changed clears its own.
  if (selection && QVYRff::isPathPrefix(nodeRef.path().c_str(), selection->nodepath())) {
    setSelection(*selection);
    return;
  }
  // Nested grids are bound by the layout passes of their parent; only the
  // grid that shows a new node of its own drops the nest's selection.
  if (changed && isRoot()) setSelection(nullptr, noindex, noindex);
}

// withColumns is false when a squeeze-in is toggled, which leaves the grid's columns as they are;
// binding a node or a format change builds them anew.
void QVYRffWidget::fullLayout(bool withColumns) {
  updateTotalWidth();
  updateTotalHeight();
  updateVisibleArea();
  updateScrollBars();
  if (withColumns) makeColumns();
  makeBands();
  placeCells();
}

QVYRffNode* QVYRffWidget::shownNode() { return nodeRef.node(); }

// Just records the name and starts no layout. A null name is stored as an empty string.
void QVYRffWidget::hideColumn(const char* name) {
  if (!hiddenColumns) hiddenColumns = new QStringList;
  hiddenColumns->append(QString::fromUtf8(name ? name : ""));
}

// Runs when the bound tree is destroyed. Without it, the next watchFormat or toggleSqueezeIn would
// call into a deleted object.
void QVYRffWidget::forgetSqueezeIn() { tree = nullptr; }

// Unbinding also cuts the connections to the file and the tree, so a hidden grid waiting in the
// pool does not react to format changes.
void QVYRffWidget::retire() {
  hide();
  setNode(nullptr, 0, 0, 0, 0);
}

// ---- selection

QVYRffSelection* QVYRffWidget::selection() const { return rootGrid->sel; }

void QVYRffWidget::repaintRoot() { rootGrid->update(); 
  // Cells paint their own highlight.
  for (QWidget* w : rootGrid->findChildren<QVYRffLabel*>()) w->update();
}

void QVYRffWidget::setSelection(const char* path, unsigned first, unsigned last) {
  QVYRffSelection* s = selection();
  const QByteArray p = path ? path : "";
  // Brings the rows into one form before comparing: without a first row there are no rows, and a
  // missing last row means a single one, so (4, noindex) counts as 4..4. An unchanged selection
  // returns without repaint or signal.
  const unsigned effectiveLast = first == noindex ? noindex : (last == noindex ? first : last);
  if (p == s->nodepath() && s->first() == first && s->last() == effectiveLast) return;
  s->set(path, first, last);
  repaintRoot();
  emit selectionChanged();
}

void QVYRffWidget::setSelection(const QVYRffSelection& s) { setSelection(s.nodepath(), s.first(), s.last()); }

void QVYRffWidget::selectRows(unsigned first, unsigned last) { setSelection(nodeRef.path().c_str(), first, last); }

// Hands on a row number without a path, so rows of the right list must be selected already;
// selectRow and handleKey check that before calling.
void QVYRffWidget::extendSelection(unsigned row) {
  QVYRffSelection* s = selection();
  if (row == s->first() && row == s->last()) return;
  s->extendTo(row);
  repaintRoot();
  emit selectionChanged();
}

void QVYRffWidget::clearSelectionUnder(const char* path) {
  QVYRffSelection* s = selection();
  if (!s->hasNode()) return;
  bool clear = false;
  if (!path) {
    clear = true;
  } else if (nodeRef.isList()) {
    clear = QVYRff::isPathPrefix(path, s->nodepath());
  } else {
    // In a grid that is not a list, the field's own line stays on screen when its contents are
    // folded away, so a selection of the field itself survives. For path "/a/b", the selection
    // "/a/b" without rows stays, while "/a/b" with rows or "/a/b/c" is cleared.
    clear = QVYRff::isPathPrefix(path, s->nodepath()) && (QByteArray(s->nodepath()) != path || s->hasRows());
  }
  if (!clear) return;
  s->set(nullptr);
  repaintRoot();
  emit selectionChanged();
}

void QVYRffWidget::updateSelection(QVYRffPathPtr path, bool extend, bool fromFocus, bool keep) {
  if (nodeRef.isList()) {
    unsigned row = noindex;
    if (path) {
      // The row is looked for at position 0 of the path, then at position 1. If neither has one,
      // noindex remains, which selects the list itself, as a null path does.
      row = rowOf(QVYRff::pathIndex(path, 0));
      if (row == noindex) row = rowOf(QVYRff::pathIndex(path, 1));
    }
    selectRow(row, extend, fromFocus, keep);
  } else {
    selectField(path ? QVYRff::lastPathComponent(path) : nullptr, extend, keep);
  }
}

void QVYRffWidget::selectRow(unsigned row, bool extend, bool fromFocus, bool keep) {
  QVYRffSelection* s = selection();
  const std::string& own = nodeRef.path();
  const bool same = own == s->nodepath();
  // Without extend or keep, choosing the one selected row again deselects it. With extend, a
  // selection that has no rows in this list is left untouched, since there is no range to extend.
  if (s->hasRows() && same) {
    if (extend && row != noindex) {
      extendSelection(row);
    } else if (row == s->first() && row == s->last()) {
      if (!keep) setSelection(nullptr, noindex, noindex);
    } else if (extend) {
    } else if (!fromFocus && keep && row != noindex) {
    } else {
      // Suppose rows 2..4 are selected. A plain call with row 3 ends here and leaves just row 3.
      // With keep set and fromFocus off, the branch above holds on to 2..4, even for row 9; a call
      // from a focus change does come here and narrows the range to its row.
      setSelection(own.c_str(), row, row);
    }
  } else if (!extend && s->hasNode() && !s->hasRows() && same) {
    if (row == noindex) {
      if (!keep) setSelection(nullptr, noindex, noindex);
    } else {
      setSelection(own.c_str(), row, row);
    }
  } else if (!extend) {
    setSelection(own.c_str(), row, row);
  }
}

void QVYRffWidget::selectField(const char* name, bool extend, bool keep) {
  // Fields have no ranges, so a request to extend changes nothing.
  if (extend) return;
  QByteArray path = nodePathBytes();
  if (name) {
    // The root path "/" already ends in a slash: "/" and "x" give "/x", "/a" and "x" give "/a/x".
    // A null name leaves the node's own path, which selects the node itself.
    if (!path.endsWith('/')) path += '/';
    path += name;
  }
  QVYRffSelection* s = selection();
  if (s->hasNode() && !s->hasRows() && path == s->nodepath()) {
    if (!keep) setSelection(nullptr, noindex, noindex);
  } else {
    setSelection(path.constData(), noindex, noindex);
  }
}

// ---- keys

bool QVYRffWidget::handleKey(QKeyEvent* event) {
  // True means the key is used up, also when the selection cannot move, as at the first or last
  // row. Keys other than Up and Down return false and go on to QFrame.
  const int key = event->key();
  if (key != Qt::Key_Up && key != Qt::Key_Down) return false;
  const bool up = key == Qt::Key_Up;
  QVYRffSelection* s = selection();
  std::string focusColumn;
  QWidget* fw = QApplication::focusWidget();
  // The application has no focus widget while its windows are inactive; the window still remembers
  // its own.
  if (!fw) fw = window()->focusWidget();
  // Remembers the field name of the focused edit, so that the focus can follow the selection into
  // the same column of the next row.
  if (auto* edit = qobject_cast<QVYRffLineEdit*>(fw)) {
    if (const char* last = QVYRff::lastPathComponent(edit->xnode().path().c_str())) focusColumn = last;
  }
  QVYRffXNode target = nodeRef.child(s->nodepath());
  if (s->hasRows() && target.isList()) {
    unsigned row = noindex;
    // Up starts from the first selected row and Down from the last: with 2..4 selected they reach
    // 1 and 5. In a list of 10 rows with row 9 last, 10 < 10 fails, row stays noindex and nothing
    // moves.
    if (up && s->first() != 0)
      row = s->first() - 1;
    else if (!up && s->last() + 1 < unsigned(target.rowCount()))
      row = s->last() + 1;
    if (row == noindex) return true;
    const std::string listPath = target.path();
    if (event->modifiers() & Qt::ShiftModifier)
      extendSelection(row);
    else
      setSelection(listPath.c_str(), row, row);
    // Scrolling has to come before the search for the edit, because only lines in view have cell
    // widgets.
    ensureVisible(listPath.c_str(), row);
    if (!focusColumn.empty()) {
      QVYRffXNode cell = target.child(int(row), focusColumn.c_str());
      if (QVYRffLineEdit* edit = findLineEdit(cell.path().c_str())) edit->takeFocus();
    }
    return true;
  }
  QVYRffNode* selected = target.node();
  if (!selected || !s->hasNode()) return true;
  QVYRffNode* parent = selected->parentNode();
  if (!parent) return true;
  QVYRffXNode parentRef(parent);
  // With no rows selected, the keys step through the parent's names in their order: from b in a,
  // b, c, Up goes to a and Down to c. There is no wrap at the ends.
  const std::vector<std::string> names = parentRef.columnNames();
  const char* last = QVYRff::lastPathComponent(s->nodepath());
  std::string current = last ? last : "";
  // The parent's names are compared without a row index, so one at the end of the selected
  // component is cut off first.
  QVYRff::stripTrailingIndex(current);
  auto it = std::find(names.begin(), names.end(), current);
  if (it == names.end()) return true;
  const std::string* next = nullptr;
  if (up && it != names.begin()) next = &*(it - 1);
  if (!up && it + 1 != names.end()) next = &*(it + 1);
  if (!next) return true;
  // The parent's own path keeps the row of a list it is a row of.
  QByteArray path = parent->path();
  if (!path.endsWith('/')) path += '/';
  path += next->c_str();
  setSelection(path.constData(), noindex, noindex);
  ensureVisible(path.constData(), noindex);
  if (!focusColumn.empty())
    if (QVYRffLineEdit* edit = findLineEdit(path.constData())) edit->takeFocus();
  return true;
}

// Nested grids pass the request up, because the root's scroll bar moves the whole nest.
void QVYRffWidget::ensureVisible(const char* path, unsigned row) {
  QVYRffWidget* r = rootGrid;
  if (r != this) {
    r->ensureVisible(path, row);
    return;
  }
  if (rowPitch <= 0 || !path) return;
  const int top = -yOrigin / rowPitch;
  const int bottom = top + visibleHeight / rowPitch;
  int index = -1;
  const char* rest = QVYRff::matchPath(nodeRef.path().c_str(), path, index);
  const int line = QVYRffGrid::lineOfPath(rest, row == noindex ? -1 : int(row), nodeRef, index, tree, 1);
  if (line <= top)
    vbar->setValue(std::max(line - 1, vbar->minimum()));
  else if (line >= bottom)
    vbar->setValue(std::min(line - visibleHeight / rowPitch + 1, vbar->maximum()));
}

QVYRffLineEdit* QVYRffWidget::findLineEdit(const char* path) {
  if (!isRoot()) return rootGrid->findLineEdit(path);
  if (!path) return nullptr;
  // Hidden edits are skipped, as released cells stay children of their grid. isVisibleTo also
  // accepts edits in a grid whose window is not shown yet.
  for (QVYRffLineEdit* e : findChildren<QVYRffLineEdit*>())
    if (e->isVisible() || e->isVisibleTo(this))
      if (e->xnode().path() == path) return e;
  return nullptr;
}

void QVYRffWidget::keyPressEvent(QKeyEvent* event) {
  if (!handleKey(event)) QFrame::keyPressEvent(event);
}

void QVYRffWidget::focusInEvent(QFocusEvent* event) {
  QFrame::focusInEvent(event);
  emit focusChanged(true);
}

void QVYRffWidget::focusOutEvent(QFocusEvent* event) {
  QFrame::focusOutEvent(event);
  emit focusChanged(false);
}

// ---- menus and actions

void QVYRffWidget::popupContextMenu(const QPoint& globalPos) {
  if (QMenu* m = rootGrid->menu) m->exec(globalPos);
}

// The same action objects go into each target, so enableDisableActions updates all menus at once.
// Called on a nested grid, this adds nothing.
void QVYRffWidget::addEditActions(QWidget* target) {
  if (!actions[CutAction] || !target) return;
  target->addAction(actions[CutAction]);
  target->addAction(actions[CopyAction]);
  target->addAction(actions[PasteAction]);
  target->addAction(actions[GrowAction]);
  if (auto* m = qobject_cast<QMenu*>(target))
    m->addSeparator();
  else {
    // A plain widget has no addSeparator, so the separator is an action of its own, owned by the
    // target.
    auto* separator = new QAction(target);
    separator->setSeparator(true);
    target->addAction(separator);
  }
  target->addAction(actions[SortAction]);
  target->addAction(actions[FixupAction]);
}

void QVYRffWidget::addViewActions(QWidget* target) {
  if (!actions[UpAction] || !target) return;
  target->addAction(actions[UpAction]);
  target->addAction(actions[DumpAction]);
}

void QVYRffWidget::editCut() {
  QVYRClipboard* clip = appClipboard();
  if (!clip) return;
  // Works on a copy, since a format change during the edit makes watchFormat reset the shared
  // selection. Paste, grow, sort and fixup pass copies for the same reason. Copying to the
  // clipboard must precede the removal.
  const QVYRffSelection s = *selection();
  clip->clear();
  nodeRef.copySelection(clip, s);
  nodeRef.removeSelection(s, QVYRffNode::FixupCounts, true);
}

void QVYRffWidget::editCopy() {
  QVYRClipboard* clip = appClipboard();
  if (!clip) return;
  clip->clear();
  nodeRef.copySelection(clip, *selection());
}

void QVYRffWidget::editPaste() {
  if (QVYRClipboard* clip = appClipboard())
    nodeRef.pasteSelection(clip, QVYRffSelection(*selection()), QVYRffNode::FixupCounts, true);
}

void QVYRffWidget::editGrow() { nodeRef.growSelection(QVYRffSelection(*selection()), QVYRffNode::FixupCounts, true); }

void QVYRffWidget::editSort() {
  const QVYRffSelection s = *selection();
  // A selection of the root path "/" is left alone, here and in editFixup.
  if (QByteArray(s.nodepath()) == "/") return;
  nodeRef.fixupSelection(s, QVYRffNode::FixupSort, true);
}

void QVYRffWidget::editFixup() {
  const QVYRffSelection s = *selection();
  if (QByteArray(s.nodepath()) == "/") return;
  nodeRef.fixupSelection(s, QVYRffNode::FixupAll, true);
}

void QVYRffWidget::viewUp() {
  QVYRffNode* node = nodeRef.node();
  QVYRffXNode parent(node ? node->parentNode() : nullptr);
  // Without a node or a parent, the reference has no owner and no window opens.
  if (parent.owner()) openNewFFWindow(parent);
}

void QVYRffWidget::viewDump() { openNewDumpWindow(nodeRef); }

void QVYRffWidget::enableDisableActions() {
  // Nested grids have no actions; their selection changes arrive through the root.
  if (!actions[CutAction]) return;
  QVYRClipboard* clip = appClipboard();
  const QVYRffSelection s = *selection();
  actions[CutAction]->setEnabled(clip && nodeRef.canCut(clip, s));
  actions[CopyAction]->setEnabled(clip && nodeRef.canCopy(clip, s));
  actions[PasteAction]->setEnabled(clip && nodeRef.canPaste(clip, s));
  actions[GrowAction]->setEnabled(nodeRef.canGrow(s));
  actions[SortAction]->setEnabled(true);
  actions[FixupAction]->setEnabled(true);
  actions[UpAction]->setEnabled(!nodeRef.isOwner());
  actions[DumpAction]->setEnabled(true);
}

void QVYRffWidget::test() { selection()->dump(); }

// ---- windows

QVYRffGridWindows QVYRffWidget::gridWindows;

void QVYRffWidget::setGridWindows(const QVYRffGridWindows& makers) { gridWindows = makers; }

QWidget* QVYRffWidget::openNewFFWindow(QVYRffXNode& ref) {
  if (!gridWindows.grid) return nullptr;
  QWidget* window = nullptr;
  int x = 0, y = 0, w = 0, h = 0;
  // The grid's own node gets a window laid over this grid, with its squeeze-ins and selection;
  // another node gets a fresh window placed by the screen.
  if (ref == nodeRef) {
    const int e = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const QPoint corner = mapToGlobal(QPoint(0, 0));
    x = corner.x();
    y = corner.y();
    const QSize hint = sizeHint();
    if (hint.isValid()) {
      w = hint.width();
      h = hint.height();
      // The window takes the content's size, cut to what is visible here. Each cut needs a scroll
      // bar, whose extent may in turn force the other cut. For content 300x200, visible 250x210
      // and extent 16: the width becomes 250 and the height 216, which exceeds 210, so the result
      // is 266x226.
      if (visibleWidth < w) {
        w = visibleWidth;
        h += e;
        if (visibleHeight < h) {
          w += e;
          h = visibleHeight + e;
        }
      } else if (visibleHeight < h) {
        h = visibleHeight;
        w += e;
        if (visibleWidth < w) {
          h += e;
          w = visibleWidth + e;
        }
      }
    } else {
      w = visibleWidth + e;
      h = visibleHeight + e;
    }
    window = gridWindows.grid(ref.node(), ref.path().c_str(), tree, selection());
  } else {
    QRect r(0, 0, 1024, 768);
    if (QScreen* screen = QGuiApplication::primaryScreen()) r = screen->availableGeometry();
    // Offset by a fiftieth and sized to two thirds of the usable screen: 1500x900 at the origin
    // gives a 1000x600 window at (30, 18). The default rectangle serves when there is no primary
    // screen.
    x = r.x() + r.width() / 50;
    y = r.y() + r.height() / 50;
    w = 2 * r.width() / 3;
    h = 2 * r.height() / 3;
    window = gridWindows.grid(ref.node(), nullptr, nullptr, nullptr);
  }
  if (!window) return nullptr;
  window->setGeometry(x, y, std::max(w, 1), std::max(h, 1));
  window->show();
  return window;
}

QWidget* QVYRffWidget::openNewDumpWindow(QVYRffXNode& ref) {
  if (!gridWindows.dump) return nullptr;
  QWidget* window = gridWindows.dump(ref.node());
  if (window) window->show();
  return window;
}

// ---- format changes and squeezing

void QVYRffWidget::watchFormat(const char* path) {
  if (!path) return;
  const std::string& own = nodeRef.path();
  const bool atOrAbove = QVYRff::isPathPrefix(path, own.c_str());
  // The root answers for changes at or above its node, a nested grid just for its own path, which
  // avoids repeated layouts of the nest. With a root at "/a/b" and a nested grid at "/a/b/c", a
  // change of "/a" is handled by the root and one of "/a/b/c" by the nested grid.
  if (!((isRoot() && atOrAbove) || QVYRff::isSamePath(own.c_str(), path))) return;
  if (tree) tree->clear();
  // A nested grid's shape is part of its root's layout: the root lays the
  // whole nest out again so that heights and nested grids follow.
  QVYRffWidget* r = rootGrid;
  r->layoutPending = false;
  r->fullLayout(true);
  // Selected rows or fields may be gone after the change. This call relies on nothing but the
  // root's selection, so it also holds if the layout has just rebound or retired this grid.
  setSelection(nullptr, noindex, noindex);
}

void QVYRffWidget::toggleSqueezeIn(QVYRffPathPtr path, bool newWindow) {
  if (!tree || !path) return;
  // Asking for a new window on a squeezed-in path folds it here and then opens it in the window;
  // on a folded path it just opens the window. Without newWindow the path is toggled in place.
  if (!newWindow || tree->isSqueezedIn(path)) {
    const bool in = tree->toggle(path);
    // Once folded, the cells below path are gone, and a selection among them would act on
    // something no longer shown.
    if (!in) clearSelectionUnder(path);
    QVYRffWidget* r = rootGrid;
    r->layoutPending = false;
    r->fullLayout(false);
  }
  if (newWindow) {
    QVYRffXNode target = nodeRef.child(path);
    openNewFFWindow(target);
  }
}
