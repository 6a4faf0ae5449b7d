// The grid view: binding a node, the shared selection, keys, edit and view
// actions, new grid and dump windows, format watch, and the layout passes
// with their cell pool.
#include "nodes/ffwidget.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QWheelEvent>
#include <QStyle>

#include <algorithm>
#include <cstdio>

#include "nodes/gridcells.h"
#include "nodes/squeezetree.h"
#include "nodes/application.h"
#include "nodes/file.h"
#include "nodes/list.h"
#include "nodes/node.h"
#include "nodes/value.h"

namespace {


QVYRClipboard* appClipboard() {
  QVYRApplication* app = QVYRApplication::application();
  return app ? app->clipboard() : nullptr;
}

unsigned rowOf(int index) { return index < 0 ? QVYRff::noindex : unsigned(index); }

}  // namespace

// ---- construction

QVYRffWidget::QVYRffWidget(QWidget* parent, Qt::WindowFlags f) : QFrame(parent, f) {
  QVYRffGrid::initMetrics();
  layoutPending = true;
  columnSpacing = QVYRffGrid::spacing;
  rowSpacing = QVYRffGrid::spacing;
  indent = 16;
  rowPitch = QVYRffGrid::lineHeight + 2 * QVYRffGrid::vMargin + rowSpacing;

  hbar = new QScrollBar(Qt::Horizontal, this);
  vbar = new QScrollBar(Qt::Vertical, this);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  setFocusPolicy(Qt::StrongFocus);
  vbar->setFocusPolicy(Qt::StrongFocus);
  connect(hbar, &QScrollBar::valueChanged, this, &QVYRffWidget::setX0);
  connect(vbar, &QScrollBar::valueChanged, this, &QVYRffWidget::setY0);

  parentGrid = qobject_cast<QVYRffWidget*>(parent);
  rootGrid = this;
  depth = 0;
  for (QVYRffWidget* g = parentGrid; g; g = g->parentGrid) {
    rootGrid = g;
    ++depth;
  }

  if (isRoot()) {
    sel = new QVYRffSelection();
    static const char* const texts[8] = {QT_TR_NOOP("cut"),   QT_TR_NOOP("copy"), QT_TR_NOOP("paste"),
                                         QT_TR_NOOP("grow"),  QT_TR_NOOP("sort"), QT_TR_NOOP("fixup"),
                                         QT_TR_NOOP("up"),    QT_TR_NOOP("dump")};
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
  delete sel;
  delete hiddenColumns;
}

// ---- binding a node

void QVYRffWidget::setNode(QVYRffNode* node, int firstRow, int depthLimit, unsigned rows, unsigned limit) {
  QVYRffSqueezeInTree* t = nullptr;
  if (node) {
    t = findDirectChild<QVYRffSqueezeInTree>(this, QString::fromUtf8(node->path()));
    if (!t) {
      t = new QVYRffSqueezeInTree(this, node->path().constData(), nullptr);
      t->expand(node, depthLimit, int(std::min<unsigned>(rows, 0x7FFFFFFF)), limit);
    }
  }
  bindNode(node, firstRow, t, nullptr);
}

void QVYRffWidget::bindNode(QVYRffNode* node, int firstRow, QVYRffSqueezeInTree* newTree,
                            const QVYRffSelection* selection) {
  if (tree) disconnect(tree, nullptr, this, nullptr);
  if (nodeRef.owner()) disconnect(nodeRef.owner(), nullptr, this, nullptr);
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

  if (selection && QVYRff::isPathPrefix(nodeRef.path().c_str(), selection->nodepath())) {
    setSelection(*selection);
    return;
  }
  // Nested grids are bound by the layout passes of their parent; only the
  // grid that shows a new node of its own drops the nest's selection.
  if (changed && isRoot()) setSelection(nullptr, noindex, noindex);
}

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

void QVYRffWidget::hideColumn(const char* name) {
  if (!hiddenColumns) hiddenColumns = new QStringList;
  hiddenColumns->append(QString::fromUtf8(name ? name : ""));
}

void QVYRffWidget::forgetSqueezeIn() { tree = nullptr; }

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
  const unsigned effectiveLast = first == noindex ? noindex : (last == noindex ? first : last);
  if (p == s->nodepath() && s->first() == first && s->last() == effectiveLast) return;
  s->set(path, first, last);
  repaintRoot();
  emit selectionChanged();
}

void QVYRffWidget::setSelection(const QVYRffSelection& s) { setSelection(s.nodepath(), s.first(), s.last()); }

void QVYRffWidget::selectRows(unsigned first, unsigned last) { setSelection(nodeRef.path().c_str(), first, last); }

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
  if (s->hasRows() && same) {
    if (extend && row != noindex) {
      extendSelection(row);
    } else if (row == s->first() && row == s->last()) {
      if (!keep) setSelection(nullptr, noindex, noindex);
    } else if (extend) {
    } else if (!fromFocus && keep && row != noindex) {
    } else {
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
  if (extend) return;
  QByteArray path = nodePathBytes();
  if (name) {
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
  const int key = event->key();
  if (key != Qt::Key_Up && key != Qt::Key_Down) return false;
  const bool up = key == Qt::Key_Up;
  QVYRffSelection* s = selection();
  std::string focusColumn;
  QWidget* fw = QApplication::focusWidget();
  if (!fw) fw = window()->focusWidget();
  if (auto* edit = qobject_cast<QVYRffLineEdit*>(fw)) {
    if (const char* last = QVYRff::lastPathComponent(edit->xnode().path().c_str())) focusColumn = last;
  }
  QVYRffXNode target = nodeRef.child(s->nodepath());
  if (s->hasRows() && target.isList()) {
    unsigned row = noindex;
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
  const std::vector<std::string> names = parentRef.columnNames();
  const char* last = QVYRff::lastPathComponent(s->nodepath());
  std::string current = last ? last : "";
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

void QVYRffWidget::addEditActions(QWidget* target) {
  if (!actions[CutAction] || !target) return;
  target->addAction(actions[CutAction]);
  target->addAction(actions[CopyAction]);
  target->addAction(actions[PasteAction]);
  target->addAction(actions[GrowAction]);
  if (auto* m = qobject_cast<QMenu*>(target))
    m->addSeparator();
  else {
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
  if (parent.owner()) openNewFFWindow(parent);
}

void QVYRffWidget::viewDump() { openNewDumpWindow(nodeRef); }

void QVYRffWidget::enableDisableActions() {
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
  if (ref == nodeRef) {
    const int e = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const QPoint corner = mapToGlobal(QPoint(0, 0));
    x = corner.x();
    y = corner.y();
    const QSize hint = sizeHint();
    if (hint.isValid()) {
      w = hint.width();
      h = hint.height();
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
  if (!((isRoot() && atOrAbove) || QVYRff::isSamePath(own.c_str(), path))) return;
  if (tree) tree->clear();
  // A nested grid's shape is part of its root's layout: the root lays the
  // whole nest out again so that heights and nested grids follow.
  QVYRffWidget* r = rootGrid;
  r->layoutPending = false;
  r->fullLayout(true);
  setSelection(nullptr, noindex, noindex);
}

void QVYRffWidget::toggleSqueezeIn(QVYRffPathPtr path, bool newWindow) {
  if (!tree || !path) return;
  if (!newWindow || tree->isSqueezedIn(path)) {
    const bool in = tree->toggle(path);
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

// ---- geometry

QSize QVYRffWidget::sizeHint() const {
  if (totalWidth == QVYRffGrid::noExtent || totalHeight == QVYRffGrid::noExtent) return QSize();
  return QSize(totalWidth, totalHeight);
}

void QVYRffWidget::resetGeometry() {
  visibleWidth = visibleHeight = 0;
  totalWidth = totalHeight = QVYRffGrid::noExtent;
  xOrigin = yOrigin = 0;
  for (QScrollBar* b : {hbar, vbar}) {
    const QSignalBlocker block(b);
    b->setRange(0, 0);
    b->setSingleStep(0);
    b->setPageStep(0);
    b->setValue(0);
  }
}

void QVYRffWidget::updateTotalWidth() {
  totalWidth = QVYRffGrid::gridWidth(shownNode(), tree, columnSpacing, indent, hiddenColumns);
}

void QVYRffWidget::updateTotalHeight() { totalHeight = QVYRffGrid::gridHeight(shownNode(), tree, rowPitch); }

int QVYRffWidget::horizontalBarHeight() const {
  if (parentGrid) return 0;
  const QSize s = hbar->sizeHint();
  return s.isValid() ? s.height() : 16;
}

int QVYRffWidget::verticalBarWidth() const {
  if (parentGrid) return 0;
  const QSize s = vbar->sizeHint();
  return s.isValid() ? s.width() : 16;
}

void QVYRffWidget::updateVisibleArea() {
  const QRect c = contentsRect();
  const int W = c.width(), H = c.height();
  visibleWidth = W;
  visibleHeight = H;
  if (totalWidth != QVYRffGrid::noExtent && W < totalWidth) {
    visibleHeight -= horizontalBarHeight();
    if (totalHeight != QVYRffGrid::noExtent && visibleHeight < totalHeight) visibleWidth -= verticalBarWidth();
  } else if (totalHeight != QVYRffGrid::noExtent && H < totalHeight) {
    visibleWidth -= verticalBarWidth();
    if (totalWidth != QVYRffGrid::noExtent && visibleWidth < totalWidth) visibleHeight -= horizontalBarHeight();
  }
  visibleWidth = std::max(visibleWidth, 0);
  visibleHeight = std::max(visibleHeight, 0);
}

void QVYRffWidget::updateScrollBars() {
  const QRect c = contentsRect();
  auto pageOf = [](int n) { return n > 1 ? n - 1 : 1; };
  // Horizontal.
  {
    const QSignalBlocker block(hbar);
    bool shown = false;
    if (visibleHeight < c.height() && totalWidth != QVYRffGrid::noExtent && totalWidth > visibleWidth) {
      const int page = pageOf(visibleWidth / indent);
      const int max = int((qint64(totalWidth) - visibleWidth + indent - 1) / indent);
      hbar->setMaximum(max);
      hbar->setSingleStep(1);
      hbar->setPageStep(page);
      hbar->setValue(std::min(hbar->value(), max));
      hbar->move(c.left(), c.top() + visibleHeight);
      hbar->setFixedWidth(std::max(visibleWidth, 1));
      hbar->show();
      shown = true;
    } else {
      if (visibleHeight < c.height()) {
        hbar->setMaximum(0);
        hbar->setSingleStep(0);
        hbar->setPageStep(0);
      }
      hbar->hide();
    }
    const int x = shown ? -indent * hbar->value() : 0;
    if (!parentGrid && x != xOrigin) scrollToX(x);
  }
  // Vertical.
  {
    const QSignalBlocker block(vbar);
    bool shown = false;
    vbar->setMinimum(0);
    if (visibleWidth < c.width() && totalHeight != QVYRffGrid::noExtent && totalHeight > visibleHeight) {
      const int page = pageOf(visibleHeight / rowPitch);
      const int max = int((qint64(totalHeight) - visibleHeight + rowPitch - 1) / rowPitch);
      vbar->setMaximum(max);
      vbar->setSingleStep(1);
      vbar->setPageStep(page);
      vbar->setValue(std::min(vbar->value(), max));
      vbar->move(c.left() + visibleWidth, c.top());
      vbar->setFixedHeight(std::max(visibleHeight, 1));
      vbar->show();
      shown = true;
    } else {
      if (visibleWidth < c.width()) {
        vbar->setMaximum(0);
        vbar->setSingleStep(0);
        vbar->setPageStep(0);
      }
      vbar->hide();
    }
    if (!parentGrid) yOrigin = shown ? -rowPitch * vbar->value() : 0;
  }
}

// The wheel and a touchpad's two-finger move scroll as in every Qt view: the
// scroll bar of their direction takes the event. An event that moves no
// shown bar of this grid goes on to the grid around it.
void QVYRffWidget::wheelEvent(QWheelEvent* event) {
  const QPoint delta = event->angleDelta();
  const bool horizontal = std::abs(delta.x()) > std::abs(delta.y());
  QScrollBar* bar = horizontal ? hbar : vbar;
  const int before = bar->value();
  if (!bar->isHidden() && bar->maximum() > bar->minimum()) {
    event->setAccepted(false);
    QCoreApplication::sendEvent(bar, event);
  }
  if (bar->value() != before)
    event->accept();
  else
    event->ignore();
}

void QVYRffWidget::setX0(int v) { scrollToX(-indent * v); }

void QVYRffWidget::scrollToX(int x) {
  if (x == xOrigin) return;
  setUpdatesEnabled(false);
  const int dx = x - xOrigin;
  for (int kind = 0; kind < 4; ++kind)
    for (QWidget* w : std::as_const(pool[kind][0])) w->move(w->x() + dx, w->y());
  QVYRffGrid::placeColumns(columns, x, columnSpacing);
  xOrigin = x;
  setUpdatesEnabled(true);
}

void QVYRffWidget::setY0(int v) {
  yOrigin = -rowPitch * v;
  makeBands();
  const QSignalBlocker block(this);
  const QVYRffSelection copy = *selection();
  placeCells();
  setSelection(copy);
}

void QVYRffWidget::resizeEvent(QResizeEvent* e) {
  if (!layoutPending) {
    const bool widthChanged = !(lastSize.isValid() && lastSize.width() == e->size().width());
    const bool heightChanged = !(lastSize.isValid() && lastSize.height() == e->size().height());
    if (widthChanged || heightChanged) {
      const int oldVisibleHeight = visibleHeight, oldY = yOrigin;
      updateVisibleArea();
      updateScrollBars();
      // The bands depend on the visible height and the vertical origin only.
      if (heightChanged || visibleHeight != oldVisibleHeight || yOrigin != oldY) makeBands();
      placeCells();
    }
  }
  if (e->size() != size())
    std::printf("*** size mismatch in resize event : e->size=(%d,%d), size()=(%d,%d) ***\n", e->size().width(),
                e->size().height(), width(), height());
  lastSize = size();
}

void QVYRffWidget::makeColumns() {
  QVYRffGrid::makeColumns(columns, shownNode(), columnSpacing, hiddenColumns);
  QVYRffGrid::placeColumns(columns, xOrigin, columnSpacing);
}

// ---- bands

void QVYRffWidget::makeBands() {
  if (nodeRef.isList())
    makeListBands();
  else
    makeStructBands();
}

void QVYRffWidget::makeStructBands() {
  bands.clear();
  squeezedBands.clear();
  int y = yOrigin;
  const int bottom = contentsRect().height();
  if (!addStructBand(nullptr, y, bottom)) return;
  for (QVYRffNode* child : QVYRffGrid::childNodes(shownNode()))
    if (!addStructBand(child, y, bottom)) return;
}

bool QVYRffWidget::addStructBand(QVYRffNode* node, int& y, int bottom) {
  if (y >= bottom) return false;
  QVYRffGridRow band;
  band.y = y;
  band.h = rowPitch;
  band.entry = node ? QByteArray(node->name()) : QByteArrayLiteral("#h#");
  if (y + rowPitch > 0) bands.append(band);
  y += rowPitch;
  if (node && tree && y < bottom) {
    if (QVYRffSqueezeInTree* sub = tree->child(node->name(), -1, false)) {
      int h = QVYRffGrid::gridHeight(node, sub, rowPitch);
      h = std::min(h, bottom - y);
      if (y + h > 0) squeezedBands.append(QVYRffGridRow(y, h, node->name()));
      y += h;
    }
  }
  return !(node && y >= bottom);
}

void QVYRffWidget::makeListBands() {
  bands.clear();
  squeezedBands.clear();
  qint64 y = yOrigin;
  const int bottom = contentsRect().height();
  QVYRffList* list = nodeRef.list();
  const int count = list ? list->count() : 0;
  int row = 0;
  if (y < bottom && y + rowPitch > 0) bands.append(QVYRffGridRow(int(y), rowPitch, QByteArrayLiteral("#h#")));
  y += rowPitch;
  if (!(y < bottom && list && row < count)) return;

  // The squeezed parts of one row: (captured name, tree child).
  auto squeezedOf = [&](int r, QList<QPair<QByteArray, QVYRffSqueezeInTree*>>& out) {
    out.clear();
    if (!tree) return;
    const QRegularExpression cell(QStringLiteral("^#%1/(.+)$").arg(r));
    for (QVYRffSqueezeInTree* c : tree->childTrees()) {
      const QRegularExpressionMatch m = cell.match(c->objectName());
      if (m.hasMatch()) out.append({m.captured(1).toUtf8(), c});
    }
  };
  auto partHeight = [&](const QByteArray& name, QVYRffSqueezeInTree* c, int r) -> qint64 {
    if (!list->selectRow(r)) return -1;
    return QVYRffGrid::gridHeight(list->findNode(name.constData(), 3), c, rowPitch);
  };
  QList<QPair<QByteArray, QVYRffSqueezeInTree*>> parts;

  while (y < bottom && row < count) {
    int next = -1;
    // Skip whole rows above the top edge, stopping at squeezed rows.
    while (y + rowPitch <= 0 && row < count) {
      const qint64 jump = std::min<qint64>(row - y / rowPitch, count);
      next = tree ? tree->nextSqueezedRow(row) : -1;
      if (next == -1 || next >= jump) {
        y += (jump - row) * rowPitch;
        row = int(jump);
        next = -1;
        continue;
      }
      y += qint64(next - row) * rowPitch;
      row = next;
      qint64 sum = 0;
      squeezedOf(row, parts);
      for (const auto& [name, c] : parts) {
        const qint64 h = partHeight(name, c, row);
        if (h > 0) sum += h;
      }
      if (y + rowPitch + sum <= 0) {
        y += rowPitch + sum;
        ++row;
        next = -1;
        continue;
      }
      break;
    }
    if (row >= count || y >= bottom) break;
    if (next == -1) next = tree ? tree->nextSqueezedRow(row) : -1;
    if (next == -1) {
      while (y < bottom && row < count) {
        bands.append(QVYRffGridRow(int(y), rowPitch, QByteArray(), unsigned(row)));
        y += rowPitch;
        ++row;
      }
    } else {
      while (y < bottom && row < next) {
        bands.append(QVYRffGridRow(int(y), rowPitch, QByteArray(), unsigned(row)));
        y += rowPitch;
        ++row;
      }
      if (row < next) break;
      if (y + rowPitch >= 0 && y < bottom) bands.append(QVYRffGridRow(int(y), rowPitch, QByteArray(), unsigned(next)));
      y += rowPitch;
      if (y < bottom) {
        squeezedOf(next, parts);
        for (const auto& [name, c] : parts) {
          if (y >= bottom) break;
          const qint64 h = partHeight(name, c, next);
          if (h < 0) continue;
          if (y + h >= 0)
            squeezedBands.append(
                QVYRffGridRow(int(y), int(std::min<qint64>(h, QVYRffGrid::noExtent - 1)), name, unsigned(next)));
          y += h;
        }
      }
      row = next + 1;
    }
  }
}

// ---- cells

void QVYRffWidget::placeCells() {
  if (nodeRef.isList())
    placeListCells();
  else
    placeStructCells();
}

void QVYRffWidget::placeStructCells() {
  beginCellPass();
  unsigned n[4] = {1, 1, 1, 1};
  const int full = QVYRffGrid::noExtent;
  for (const QVYRffGridRow& band : std::as_const(bands)) {
    if (band.entry == "#h#") {
      for (int j = 0; j < columns.size() && j < 4; ++j) {
        const QVYRffGridColumn& c = columns[j];
        if (QVYRffLabel* l = placeChildLabel(HeaderLabel, n[HeaderLabel], c.x, band.y, c.w, full)) {
          l->setStructHeader(j);
          l->show();
          ++n[HeaderLabel];
        }
      }
      continue;
    }
    if (columns.size() < 4) continue;
    const QByteArray& entry = band.entry;
    QVYRffNode* child = nodeRef.findNode(entry.constData());
    if (QVYRffLabel* l = placeChildLabel(DataLabel, n[DataLabel], columns[0].x, band.y, columns[0].w, full)) {
      l->setTypeName(child);
      l->show();
      ++n[DataLabel];
    }
    if (QVYRffLabel* l = placeChildLabel(DataLabel, n[DataLabel], columns[1].x, band.y, columns[1].w, full)) {
      l->setNodeName(entry.constData());
      l->show();
      ++n[DataLabel];
    }
    if (QVYRff::isValue(child)) {
      if (QVYRffLineEdit* e = placeChildLineEdit(ValueEdit, n[ValueEdit], columns[2].x, band.y, columns[2].w, full)) {
        e->setNode(child);
        e->show();
        ++n[ValueEdit];
      }
    } else if (QVYRffLabel* l = placeChildLabel(DataLabel, n[DataLabel], columns[2].x, band.y, columns[2].w, full)) {
      l->setSqueezeToggle(entry.constData());
      l->show();
      ++n[DataLabel];
    }
    if (QVYRffLabel* l = placeChildLabel(DataLabel, n[DataLabel], columns[3].x, band.y, columns[3].w, full)) {
      l->setNodeDescription(child);
      l->show();
      ++n[DataLabel];
    }
  }
  placeSqueezedBands(n[NestedGrid]);
  endCellPass();
}

void QVYRffWidget::placeListCells() {
  beginCellPass();
  unsigned n[4] = {1, 1, 1, 1};
  const int full = QVYRffGrid::noExtent;
  for (const QVYRffGridRow& band : std::as_const(bands)) {
    const bool header = band.entry == "#h#" || band.index == noindex;
    for (const QVYRffGridColumn& c : std::as_const(columns)) {
      if (header) {
        if (QVYRffLabel* l = placeChildLabel(HeaderLabel, n[HeaderLabel], c.x, band.y, c.w, full)) {
          l->setColumnHeader(c.entry.constData());
          l->show();
          ++n[HeaderLabel];
        }
        continue;
      }
      const int row = int(band.index);
      if (c.entry == "#i#") {
        if (QVYRffLabel* l = placeChildLabel(DataLabel, n[DataLabel], c.x, band.y, c.w, full)) {
          l->setRowIndex(row);
          l->show();
          ++n[DataLabel];
        }
      } else if (c.entry == "#c#") {
        if (QVYRffLabel* l = placeChildLabel(DataLabel, n[DataLabel], c.x, band.y, c.w, full)) {
          l->setNodeInformation(nodeRef.selectRow(row));
          l->show();
          ++n[DataLabel];
        }
      } else if (c.bsqueeze) {
        if (QVYRffLabel* l = placeChildLabel(DataLabel, n[DataLabel], c.x, band.y, c.w, full)) {
          l->setSqueezeToggle(QVYRff::indexedPath(nullptr, unsigned(row), c.entry.constData()).constData());
          l->show();
          ++n[DataLabel];
        }
      } else if (QVYRffLineEdit* e = placeChildLineEdit(ValueEdit, n[ValueEdit], c.x, band.y, c.w, full)) {
        e->setNode(nodeRef.findNode(row, c.entry.constData()));
        e->show();
        ++n[ValueEdit];
      }
    }
  }
  placeSqueezedBands(n[NestedGrid]);
  endCellPass();
}

void QVYRffWidget::placeSqueezedBands(unsigned& number) {
  const bool isList = nodeRef.isList();
  for (const QVYRffGridRow& band : std::as_const(squeezedBands)) {
    // A grid without extent takes the visible width; no widget is ever
    // sized past what can be seen.
    const int width = totalWidth == QVYRffGrid::noExtent ? visibleWidth : totalWidth - indent;
    QVYRffWidget* g = placeChildGrid(NestedGrid, number, xOrigin + indent, band.y, width, band.h);
    if (!g) continue;
    ++number;
    QVYRffSqueezeInTree* sub = squeezeChild(band.entry, band.index);
    const int firstRow = band.y < 0 ? -band.y / rowPitch : 0;
    const QByteArray& name = band.entry;
    QVYRffNode* node = isList ? nodeRef.findNode(int(band.index), name.constData()) : nodeRef.findNode(name.constData());
    g->bindNode(node, firstRow, sub, nullptr);
    g->show();
  }
}

QVYRffSqueezeInTree* QVYRffWidget::squeezeChild(const QByteArray& name, unsigned index) {
  if (!tree) return nullptr;
  return tree->child(name.constData(), index == noindex ? -1 : int(index), true);
}

// ---- cell pool

void QVYRffWidget::beginCellPass() {
  for (auto& maps : pool) maps[1] = maps[0];
}

void QVYRffWidget::endCellPass() {
  for (int kind = 0; kind < 4; ++kind) {
    QHash<unsigned, QWidget*>& previous = pool[kind][1];
    for (auto it = previous.cbegin(); it != previous.cend(); ++it) {
      pool[kind][0].remove(it.key());
      QWidget* cell = it.value();
      if (kind == NestedGrid)
        retireChildGrid(cell);
      else if (kind == ValueEdit)
        retireChildLineEdit(cell);
      else
        retireChildLabel(cell);
      spare[kind].append(cell);
    }
    previous.clear();
  }
  hbar->raise();
  vbar->raise();
}

QVYRffLabel* QVYRffWidget::newChildLabel(int kind, unsigned key) {
  auto* l = new QVYRffLabel(this);
  ++madeCells;
  pool[kind][0].insert(key, l);
  return l;
}

QVYRffLineEdit* QVYRffWidget::newChildLineEdit(int kind, unsigned key) {
  auto* e = new QVYRffLineEdit(this);
  ++madeCells;
  pool[kind][0].insert(key, e);
  return e;
}

QVYRffWidget* QVYRffWidget::newChildGrid(int kind, unsigned key) {
  auto* g = new QVYRffWidget(this);
  ++madeCells;
  pool[kind][0].insert(key, g);
  return g;
}

// The cell in use under key, else a retired cell of the kind moved to key;
// null when neither exists. *created tells whether the cell is new to key.
QWidget* QVYRffWidget::takeCell(int kind, unsigned key, bool* created) {
  if (created) *created = false;
  if (QWidget* w = pool[kind][0].value(key, nullptr)) {
    pool[kind][1].remove(key);
    return w;
  }
  if (created) *created = true;
  if (!spare[kind].isEmpty()) {
    QWidget* w = spare[kind].takeLast();
    pool[kind][0].insert(key, w);
    return w;
  }
  return nullptr;
}

QVYRffLabel* QVYRffWidget::takeChildLabel(int kind, unsigned key, bool* created) {
  if (auto* l = qobject_cast<QVYRffLabel*>(takeCell(kind, key, created))) return l;
  if (created) *created = true;
  return newChildLabel(kind, key);
}

QVYRffLineEdit* QVYRffWidget::takeChildLineEdit(int kind, unsigned key, bool* created) {
  if (auto* e = qobject_cast<QVYRffLineEdit*>(takeCell(kind, key, created))) return e;
  if (created) *created = true;
  return newChildLineEdit(kind, key);
}

QVYRffWidget* QVYRffWidget::takeChildGrid(int kind, unsigned key, bool* created) {
  if (auto* g = qobject_cast<QVYRffWidget*>(takeCell(kind, key, created))) {
    // Its placement must not lay out the node it still shows.
    g->setLayoutPending(true);
    return g;
  }
  if (created) *created = true;
  return newChildGrid(kind, key);
}

void QVYRffWidget::retireChildLabel(QObject* cell) {
  if (auto* l = qobject_cast<QVYRffLabel*>(cell)) l->retire();
}

void QVYRffWidget::retireChildLineEdit(QObject* cell) {
  if (auto* e = qobject_cast<QVYRffLineEdit*>(cell)) e->retire();
}

void QVYRffWidget::retireChildGrid(QObject* cell) {
  if (auto* g = qobject_cast<QVYRffWidget*>(cell)) g->retire();
}

bool QVYRffWidget::clipCell(int& x, int& y, int& w, int& h) const {
  if (w <= 0) return false;
  if (h == QVYRffGrid::noExtent) return true;
  if (h <= 0) return false;
  if (y < 0) {
    h += y;
    y = 0;
  }
  h = std::min(h, visibleHeight - y);
  return h > 0;
}

void QVYRffWidget::placeCell(QWidget* widget, int x, int y, int w, int h) {
  widget->move(x, y);
  w = std::min(w, QWIDGETSIZE_MAX);
  if (h == QVYRffGrid::noExtent)
    widget->setFixedWidth(w);
  else
    widget->setFixedSize(w, std::min(h, QWIDGETSIZE_MAX));
}

QVYRffLabel* QVYRffWidget::placeChildLabel(int kind, unsigned key, int x, int y, int w, int h) {
  if (!clipCell(x, y, w, h)) return nullptr;
  QVYRffLabel* l = takeChildLabel(kind, key, nullptr);
  placeCell(l, x, y, w, h);
  return l;
}

QVYRffLineEdit* QVYRffWidget::placeChildLineEdit(int kind, unsigned key, int x, int y, int w, int h) {
  if (!clipCell(x, y, w, h)) return nullptr;
  QVYRffLineEdit* e = takeChildLineEdit(kind, key, nullptr);
  placeCell(e, x, y, w, h);
  return e;
}

QVYRffWidget* QVYRffWidget::placeChildGrid(int kind, unsigned key, int x, int y, int w, int h) {
  if (!clipCell(x, y, w, h)) return nullptr;
  QVYRffWidget* g = takeChildGrid(kind, key, nullptr);
  placeCell(g, x, y, w, h);
  return g;
}
