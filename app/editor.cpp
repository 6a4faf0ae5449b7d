// Editor base, the table editor at the end of the widget chain and the grid
// (power) editor.
#include "app/editor.h"

#include <QApplication>
#include <QBoxLayout>
#include <QMainWindow>
#include <QWidget>

#include "app/editortable.h"
#include "app/editortree.h"
#include "nodes/ffwidget.h"
#include "nodes/application.h"
#include "nodes/browserapp.h"
#include "nodes/clipboard.h"
#include "nodes/file.h"
#include "nodes/node.h"

namespace {

// Null when there is no application object, so copyToClipboard() tests the result before using it.
QVYRClipboard* appClipboard() {
  QVYRApplication* app = QVYRApplication::application();
  return app ? app->clipboard() : nullptr;
}

}  // namespace

// ---- editor interface

QVYRffEditorInterface::QVYRffEditorInterface(QObject* parent, const char* name) : QObject(parent) {
  if (name) setObjectName(QString::fromLatin1(name));
}

// This and the forwarders below drop the call when no widget interface is attached. The interface
// is held as a plain pointer and not owned, so it must be reset or replaced before the object
// behind it goes away.
void QVYRffEditorInterface::watchFormat(const char* path) {
  if (widgetInterface) widgetInterface->watchFormat(path);
}

void QVYRffEditorInterface::changeFormat(int row, int column) {
  if (widgetInterface) widgetInterface->changeFormat(row, column);
}

void QVYRffEditorInterface::tellNode(int row, int column) {
  if (widgetInterface) widgetInterface->tellNode(row, column);
}

void QVYRffEditorInterface::tellNode(QTreeWidgetItem* item) {
  if (widgetInterface) widgetInterface->tellNode(item);
}

void QVYRffEditorInterface::editSelChanged() {
  if (widgetInterface) widgetInterface->editSelChanged();
}

// ---- editor

QVYRffEditor* QVYRffEditor::currentEditor = nullptr;

// Builds no widget: one appears only when setEditType() or makeWidget() runs, and it stays hidden
// until show() has set the visible flag.
QVYRffEditor::QVYRffEditor(QVYRffFile* file, const char* nodePath, QObject* parent, const char* name)
    : QVYRffEditorInterface(parent, name), editPath(nodePath), fileNode(file) {}

// The editor deletes its widget even though a container is the widget's Qt parent. If the
// container went first, the guarded pointer is already null and nothing is deleted twice. Clearing
// currentEditor keeps the static pointer from outliving the object.
QVYRffEditor::~QVYRffEditor() {
  deleteWidget();
  if (currentEditor == this) currentEditor = nullptr;
}

QVYRffNode* QVYRffEditor::node() {
  QVYRffFile* f = file();
  if (!f) return nullptr;
  // The path goes through the virtual nodePath(), which QVYRffDrawWindow answers from the tool
  // display. The local copy keeps the bytes alive during the lookup. The node is searched for on
  // each call, so callers must expect null and should not keep the result across edits.
  const QByteArray path = nodePath();
  return f->findNode(path.constData(), 3);
}

QByteArray QVYRffEditor::nodePath() { return editPath; }
QVYRffFile* QVYRffEditor::file() { return fileNode.data(); }
int QVYRffEditor::editType() { return editTypeValue; }
QWidget* QVYRffEditor::widget() { return editWidget.data(); }
QObject* QVYRffEditor::editParent() { return parentObject.data(); }

QVYRffSelection QVYRffEditor::selection() {
  const QByteArray path = nodePath();
  return QVYRffSelection(path.constData());
}

bool QVYRffEditor::isCurrent() { return currentEditor == this; }

QString QVYRffEditor::editTitle() { return editWidget ? editWidget->windowTitle() : QString(); }

// Tests the requested type, not the kind of widget built; isToolEditor() asks about the actual
// widget instead.
bool QVYRffEditor::isTableEditType() { return editTypeValue >= EditTableViewer && editTypeValue <= EditTableViewer3; }

bool QVYRffEditor::isToolEditor() {
  QVYRffBrowserApplication* app = browserApp();
  return app && app->isToolWidget(editWidget.data());
}

// Moves an existing widget at once; without one, only the parent is remembered for the next
// makeWidget(). The old parent's destroyed signal is disconnected first, so that its later end
// cannot clear the new parent.
void QVYRffEditor::setEditParent(QObject* parent, int mode) {
  if (parent == parentObject.data()) return;
  if (parentObject) disconnect(parentObject, &QObject::destroyed, this, &QVYRffEditor::forgetParent);
  if (editWidget) {
    editWidget->hide();
    auto* window = qobject_cast<QMainWindow*>(parent);
    if (mode == PlaceAsWindow && window) {
      // A window of its own: left where it is.
    } else if (mode == PlaceInCentralWidget && window) {
      if (QWidget* central = window->centralWidget(); central && central->layout())
        central->layout()->addWidget(editWidget);
    } else if (auto* container = qobject_cast<QWidget*>(parent)) {
      placeWidget(container, editWidget);
    } else if (!parent) {
      // Detached: the widget becomes a window of its own instead of staying
      // hidden in the container it leaves.
      editWidget->setParent(nullptr);
    }
    // Records the parent the widget really has, which can differ from the argument: given a main
    // window whose central widget has a layout, mode 1 stores the central widget here, not the
    // window.
    parentObject = editWidget->parentWidget();
  } else {
    parentObject = parent;
  }
  // The widget was hidden above, and changing a widget's parent hides it too, so it is shown again
  // only if the editor is meant to be visible.
  if (visible && editWidget) editWidget->show();
  if (parentObject) connect(parentObject, &QObject::destroyed, this, &QVYRffEditor::forgetParent);
}

void QVYRffEditor::placeWidget(QWidget* container, QWidget* widget) {
  if (!container || !widget) return;
  // A main window lays out its own parts; its central widget takes editors.
  if (auto* window = qobject_cast<QMainWindow*>(container); window && window->centralWidget())
    container = window->centralWidget();
  QLayout* layout = container->layout();
  if (!layout) layout = new QVBoxLayout(container);
  // Adding to the layout also makes the container the widget's parent, which setEditParent()
  // relies on when it reads the parent back.
  layout->addWidget(widget);
}

void QVYRffEditor::show() {
  visible = true;
  if (editWidget) editWidget->show();
}

// The flag outlasts the widget: finishWidgetChange() applies it to whatever widget is built next.
void QVYRffEditor::hide() {
  visible = false;
  if (editWidget) editWidget->hide();
}

void QVYRffEditor::setFocus() {
  if (editWidget) editWidget->setFocus();
  // Makes the editor current even when it has no widget that could take the keyboard focus.
  updateFocus(true);
}

// Unlike updateFocus(false), this gives up being the current editor.
void QVYRffEditor::clearFocus() {
  if (editWidget) editWidget->clearFocus();
  if (currentEditor == this) currentEditor = nullptr;
}

// With a parent, the container is resized and its layout sizes the widget; only a widget without a
// parent takes the rectangle itself.
void QVYRffEditor::setGeometry(const QRect& rect) {
  if (parentObject) {
    if (auto* container = qobject_cast<QWidget*>(parentObject.data())) container->setGeometry(rect);
  } else if (editWidget) {
    editWidget->setGeometry(rect);
  }
}

void QVYRffEditor::setEditTitle(const QString& title) {
  if (!editWidget || editWidget->windowTitle() == title) return;
  editWidget->setWindowTitle(title);
  emit editTitleChanged(title);
}

void QVYRffEditor::setEditType(int type) {
  if (type == editTypeValue) return;
  // Both values must be set before makeWidget(), because the overrides choose by widget kind. They
  // can part afterwards: the table editor resets the kind to EditTables while editType() still
  // returns the requested type.
  editTypeValue = type;
  widgetKind = type;
  makeWidget();
}

void QVYRffEditor::makeWidget() { deleteWidget(); }

void QVYRffEditor::updateFocus(bool in) {
  // Losing the focus keeps the editor current: the menus still act on it
  // until another editor takes the focus.
  if (!in || currentEditor == this) return;
  currentEditor = this;
  if (QVYRffBrowserApplication* app = browserApp()) app->enableDisableActions();
}

// Joins file path, read-only mark and node path without separators: "run.ff", read only, with node
// "/a" gives "run.ff(read only)/a".
void QVYRffEditor::updateEditTitle() {
  QString title = tr("no file");
  if (QVYRffFile* f = file()) {
    title = f->filePath();
    if (f->isReadOnly()) title += tr("(read only)");
  }
  title += QString::fromUtf8(nodePath());
  setEditTitle(title);
}

void QVYRffEditor::setNoSelection() {}
void QVYRffEditor::setNodeSelected(const char*) { setNoSelection(); }
void QVYRffEditor::forgetWidget() { editWidget = nullptr; }
void QVYRffEditor::forgetParent() { parentObject = nullptr; }

// Import, export and print report an error unless a subclass overrides them;
// QVYRffDrawWindow::print() comes back to the base when the tool display does not print.
void QVYRffEditor::importFile() {
  const QString path = QString::fromUtf8(nodePath());
  QVYRApplication::message(tr("[ERROR] Don't know how to import file to node \"%1\".").arg(path), true);
}

void QVYRffEditor::exportFile() {
  const QString path = QString::fromUtf8(nodePath());
  QVYRApplication::message(tr("[ERROR] Don't know how to export node \"%1\" to file.").arg(path), true);
}

void QVYRffEditor::print() {
  const QString path = QString::fromUtf8(nodePath());
  QVYRApplication::message(tr("[ERROR] Don't know how to print node \"%1\".").arg(path), true);
}

void QVYRffEditor::copy() {}
void QVYRffEditor::cut() {}
void QVYRffEditor::paste() {}
void QVYRffEditor::create() {}
void QVYRffEditor::fixup(int) {}

void QVYRffEditor::deleteWidget() {
  if (!editWidget) return;
  QWidget* w = editWidget.data();
  w->disconnect();
  disconnect(w, nullptr, this, nullptr);
  // Cleared before the delete, so widget() already returns null while the widget is being
  // destroyed. The delete is immediate: pointers fetched earlier from widget() are invalid after
  // this call.
  editWidget = nullptr;
  delete w;
}

void QVYRffEditor::prepareWidgetChange() {
  if (editWidget) {
    editWidget->hide();
    // Pairs with the connect in finishWidgetChange(); without it, each rebuild that keeps its
    // widget would add another connection.
    disconnect(editWidget, &QObject::destroyed, this, &QVYRffEditor::forgetWidget);
  }
  previousWidget = editWidget.data();
}

void QVYRffEditor::finishWidgetChange() {
  if (editWidget) {
    updateEditTitle();
    editWidget->setVisible(visible);
    connect(editWidget, &QObject::destroyed, this, &QVYRffEditor::forgetWidget);
  }
  // A widget that was kept and refilled emits nothing; losing the widget without a replacement
  // reports null.
  if (editWidget.data() != previousWidget) emit widgetChanged(editWidget.data());
  previousWidget = nullptr;
}

// ---- table editor

QVYRffTableEditor::QVYRffTableEditor(QVYRffFile* file, const char* nodePath, QObject* parent, const char* name)
    : QVYRffEditor(file, nodePath, parent, name) {}

void QVYRffTableEditor::makeWidget() {
  prepareWidgetChange();
  setWidgetKind(EditTables);
  QVYRffNode* n = node();
  if (!n || !file()) {
    // Without a file or node the editor ends up empty, and finishWidgetChange() still runs to
    // report the loss.
    deleteWidget();
  } else if (isFile(n)) {
    auto* tree = qobject_cast<QVYRffEditorTreeWidget*>(widget());
    if (!tree) {
      deleteWidget();
      tree = new QVYRffEditorTreeWidget(this);
      connect(tree, &QVYRffEditorTreeWidget::selectNode, this, &QVYRffEditorInterface::selectNode);
      connect(tree, &QVYRffEditorTreeWidget::takeNode, this, &QVYRffEditorInterface::takeNode);
      connect(tree, &QVYRffEditorTreeWidget::focusChanged, this, &QVYRffEditor::updateFocus);
      // Saving under a new name changes the header: the tree is made anew.
      connect(file(), &QVYRffFile::filePathChanged, this, &QVYRffTableEditor::makeWidget, Qt::UniqueConnection);
      placeWidget(qobject_cast<QWidget*>(editParent()), tree);
      setWidget(tree);
    } else {
      tree->fillTree();
    }
  } else {
    const bool list = isList(n);
    QVYRffEditorTable* table = qobject_cast<QVYRffEditorTable*>(widget());
    // A table of the other kind counts as none, so it is deleted below and replaced; a matching
    // one is only refilled.
    if (table && (list ? !qobject_cast<QVYRffEditorListTable*>(table) : !qobject_cast<QVYRffEditorStructTable*>(table)))
      table = nullptr;
    if (!table) {
      deleteWidget();
      if (list)
        table = new QVYRffEditorListTable(this);
      else
        table = new QVYRffEditorStructTable(this);
      connect(table, &QVYRffEditorTable::selectNode, this, &QVYRffEditorInterface::selectNode);
      connect(table, &QVYRffEditorTable::takeNode, this, &QVYRffEditorInterface::takeNode);
      connect(table, &QVYRffEditorTable::focusChanged, this, &QVYRffEditor::updateFocus);
      setWidget(table);
    } else {
      table->makeTable();
    }
  }
  finishWidgetChange();
}

QVYRffSelection QVYRffTableEditor::selection() {
  QVYRffSelection sel = QVYRffEditor::selection();
  if (auto* tree = qobject_cast<QVYRffEditorTreeWidget*>(widget())) {
    const QByteArray path = tree->selectedPath();
    // A null QByteArray still returns a non-null constData(), so "nothing selected" has to be
    // passed on explicitly as a null pointer.
    sel.set(path.isNull() ? nullptr : path.constData());
  } else if (auto* table = qobject_cast<QVYRffEditorListTable*>(widget())) {
    unsigned first = noindex;
    unsigned last = noindex;
    table->selectedRows(first, last);
    // Without selected rows the selection stays on the list node itself; with rows 2 to 4 selected
    // in "/a" it becomes "/a" with the range 2, 4.
    if (first != noindex) {
      const QByteArray path = nodePath();
      sel.set(path.constData(), first, last);
    }
  }
  return sel;
}

void QVYRffTableEditor::setNoSelection() {
  if (auto* tree = qobject_cast<QVYRffEditorTreeWidget*>(widget())) tree->clearSelection();
}

void QVYRffTableEditor::setNodeSelected(const char* path) {
  if (auto* tree = qobject_cast<QVYRffEditorTreeWidget*>(widget())) tree->selectPath(QByteArray(path));
}

bool QVYRffTableEditor::copyToClipboard(const QVYRffSelection& sel) {
  QVYRClipboard* clip = appClipboard();
  if (!clip) return false;
  // Clearing first lets the isEmpty() test below speak for this copy alone. The caller must have
  // checked that file() is not null.
  clip->clear();
  file()->copySelection(clip, sel);
  return !clip->isEmpty();
}

void QVYRffTableEditor::copy() {
  if (!file()) return;
  copyToClipboard(selection());
}

// Rows are removed only once they are safe on the clipboard: a copy that
// yields nothing leaves the data where it is.
void QVYRffTableEditor::cut() {
  if (!file()) return;
  // Taken once, so that exactly the copied selection is removed.
  const QVYRffSelection sel = selection();
  if (!copyToClipboard(sel)) return;
  file()->removeSelection(sel, QVYRffNode::FixupCounts, true);
}

void QVYRffTableEditor::paste() {
  if (!file()) return;
  file()->pasteSelection(appClipboard(), selection(), QVYRffNode::FixupCounts, true);
}

void QVYRffTableEditor::create() {
  if (!file()) return;
  file()->growSelection(selection(), QVYRffNode::FixupCounts, true);
}

void QVYRffTableEditor::fixup(int mode) {
  if (!file()) return;
  const QVYRffSelection sel = selection();
  // The root path is left alone; other selections are fixed up with the caller's mode rather than
  // FixupCounts.
  if (qstrcmp(sel.nodepath(), "/") == 0) return;
  file()->fixupSelection(sel, mode, true);
}

// ---- grid editor

QVYRffPowerEdit::QVYRffPowerEdit(QVYRffFile* file, const char* nodePath, QObject* parent, const char* name)
    : QVYRffTableEditor(file, nodePath, parent, name) {}

QVYRffSelection QVYRffPowerEdit::selection() {
  if (auto* grid = qobject_cast<QVYRffWidget*>(widget())) {
    if (QVYRffSelection* sel = grid->selection()) return *sel;
    // A grid without a selection yields an empty one, not the editor's own node path.
    return QVYRffSelection();
  }
  return QVYRffTableEditor::selection();
}

void QVYRffPowerEdit::makeWidget() {
  // Handing over before prepareWidgetChange() matters: the base makes its own prepare and finish
  // calls, and a second prepare would overwrite the remembered widget.
  if (currentWidgetKind() != EditNestedTables) {
    QVYRffTableEditor::makeWidget();
    return;
  }
  prepareWidgetChange();
  if (!qobject_cast<QVYRffWidget*>(widget())) deleteWidget();
  if (!widget()) {
    auto* host = qobject_cast<QWidget*>(editParent());
    auto* grid = new QVYRffWidget(host);
    connect(grid, &QVYRffWidget::focusChanged, this, &QVYRffEditor::updateFocus);
    if (QVYRffBrowserApplication* app = browserApp())
      connect(grid, &QVYRffWidget::selectionChanged, app, &QVYRffBrowserApplication::enableDisableActions);
    placeWidget(host, grid);
    setWidget(grid);
  }
  // The cast holds because any other widget was deleted above. An existing grid is kept and only
  // given the freshly looked-up node.
  static_cast<QVYRffWidget*>(widget())->setNode(node(), 0, 0, 0, 0);
  finishWidgetChange();
}
