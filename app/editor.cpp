// Editor base and the power editor's grid and tree widgets.
#include "app/editor.h"

#include <QBoxLayout>
#include <QFocusEvent>
#include <QMainWindow>

#include "app/ffwidget.h"
#include "app/treeitem.h"
#include "nodes/application.h"
#include "nodes/browserapp.h"
#include "nodes/file.h"
#include "nodes/node.h"

QVYRffEditor* QVYRffEditor::current = nullptr;

QVYRffEditor::QVYRffEditor(QVYRffFile* file, const char* nodePath, QObject* parent, const char* name)
    : QObject(parent), fileNode(file), editPath(nodePath ? nodePath : "") {
  if (name) setObjectName(QString::fromLatin1(name));
}

QVYRffEditor::~QVYRffEditor() {
  if (current == this) current = nullptr;
  if (editWidget) {
    disconnect(editWidget, nullptr, this, nullptr);
    delete editWidget.data();
  }
}

QVYRffNode* QVYRffEditor::node() {
  if (!fileNode) return nullptr;
  return fileNode->findNode(editPath.constData(), 3);
}

QByteArray QVYRffEditor::nodePath() { return editPath; }

QVYRffSelection QVYRffEditor::selection() { return QVYRffSelection(editPath.constData()); }

bool QVYRffEditor::isToolEditor() {
  auto* app = qobject_cast<QVYRffBrowserApplication*>(QCoreApplication::instance());
  return app && editWidget && app->isToolWidget(editWidget);
}

void QVYRffEditor::setEditType(int type) {
  if (type == widgetKind) return;
  widgetKind = type;
  makeWidget();
}

void QVYRffEditor::show() {
  shown = true;
  if (editWidget) editWidget->show();
}

void QVYRffEditor::hide() {
  shown = false;
  if (editWidget) editWidget->hide();
}

void QVYRffEditor::setFocus() {
  if (editWidget) editWidget->setFocus();
  updateFocus(true);
}

void QVYRffEditor::clearFocus() {
  if (editWidget) editWidget->clearFocus();
  if (current == this) current = nullptr;
}

void QVYRffEditor::setGeometry(const QRect& rect) {
  if (auto* w = qobject_cast<QWidget*>(parentObject.data()); w && !w->inherits("QMainWindow"))
    w->setGeometry(rect);
  else if (editWidget)
    editWidget->setGeometry(rect);
}

void QVYRffEditor::setEditTitle(const QString& text) {
  if (editWidget) editWidget->setWindowTitle(text);
  if (text == title) return;
  title = text;
  emit editTitleChanged(text);
}

void QVYRffEditor::updateFocus(bool in) {
  if (!in) return;
  if (current == this) return;
  current = this;
  if (auto* app = qobject_cast<QVYRffBrowserApplication*>(QCoreApplication::instance()))
    app->enableDisableActions();
}

void QVYRffEditor::importFile() { QVYRApplication::message(tr("[ERROR] Don't know how to import into node \"%1\".").arg(QString::fromUtf8(editPath))); }
void QVYRffEditor::exportFile() { QVYRApplication::message(tr("[ERROR] Don't know how to export node \"%1\".").arg(QString::fromUtf8(editPath))); }
void QVYRffEditor::print() { QVYRApplication::message(tr("[ERROR] Don't know how to print node \"%1\".").arg(QString::fromUtf8(editPath))); }

namespace {
QVYRClipboard* appClipboard() {
  auto* app = qobject_cast<QVYRApplication*>(QCoreApplication::instance());
  return app ? app->clipboard() : nullptr;
}
}  // namespace

void QVYRffEditor::copy() {
  QVYRClipboard* clip = appClipboard();
  const QVYRffSelection sel = selection();
  QVYRffNode* n = fileNode && sel.hasNode() ? fileNode->findNode(sel.nodepath(), 3) : nullptr;
  if (!clip || !n) return;
  clip->clear();
  n->copySelection(clip, sel);
}

void QVYRffEditor::cut() {
  const QVYRffSelection sel = selection();
  if (QVYRffNode* n = fileNode && sel.hasNode() ? fileNode->findNode(sel.nodepath(), 3) : nullptr)
    n->removeSelection(sel, 1, true);
}

void QVYRffEditor::paste() {
  QVYRClipboard* clip = appClipboard();
  const QVYRffSelection sel = selection();
  QVYRffNode* n = fileNode && sel.hasNode() ? fileNode->findNode(sel.nodepath(), 3) : nullptr;
  if (clip && n) n->pasteSelection(clip, sel, 1, true);
}

void QVYRffEditor::create() {
  const QVYRffSelection sel = selection();
  if (QVYRffNode* n = fileNode && sel.hasNode() ? fileNode->findNode(sel.nodepath(), 3) : nullptr)
    n->growSelection(sel, 1, true);
}

void QVYRffEditor::fixup(int mode) {
  const QVYRffSelection sel = selection();
  if (QVYRffNode* n = fileNode && sel.hasNode() ? fileNode->findNode(sel.nodepath(), 3) : nullptr)
    n->fixupSelection(sel, mode, true);
}

void QVYRffEditor::setEditParent(QObject* parent, int mode) {
  if (parent == parentObject.data()) return;
  if (parentObject) disconnect(parentObject, &QObject::destroyed, this, &QVYRffEditor::forgetParent);
  if (editWidget) {
    editWidget->hide();
    auto* window = qobject_cast<QMainWindow*>(parent);
    if (mode == 1 && window)
      placeWidget(window->centralWidget(), editWidget);
    else if (mode == 2 && window)
      ;  // a window of its own: not placed
    else if (parent)
      placeWidget(parent, editWidget);
    else
      editWidget->setParent(nullptr);  // detached: a window of its own
    parentObject = editWidget->parentWidget();
  } else {
    parentObject = parent;
  }
  if (parentObject) connect(parentObject, &QObject::destroyed, this, &QVYRffEditor::forgetParent);
  if (editWidget && shown) editWidget->show();
}

void QVYRffEditor::forgetParent() { parentObject = nullptr; }
void QVYRffEditor::forgetWidget() { editWidget = nullptr; }

void QVYRffEditor::placeWidget(QObject* container, QWidget* widget) {
  auto* host = qobject_cast<QWidget*>(container);
  if (!host || !widget) return;
  if (auto* main = qobject_cast<QMainWindow*>(host); main && main->centralWidget()) host = main->centralWidget();
  QLayout* layout = host->layout();
  if (!layout) layout = new QVBoxLayout(host);
  if (widget->parentWidget() != host) widget->setParent(host);
  layout->addWidget(widget);
}

void QVYRffEditor::deleteWidget() {
  if (!editWidget) return;
  disconnect(editWidget, nullptr, this, nullptr);
  delete editWidget.data();
  editWidget = nullptr;
}

void QVYRffEditor::beginWidgetChange() {
  changingWidget = editWidget;
  if (editWidget) {
    editWidget->hide();
    disconnect(editWidget, &QObject::destroyed, this, &QVYRffEditor::forgetWidget);
  }
}

void QVYRffEditor::endWidgetChange() {
  setEditTitle(QVYRff::windowTitle(node()));
  if (editWidget) {
    editWidget->setVisible(shown);
    connect(editWidget, &QObject::destroyed, this, &QVYRffEditor::forgetWidget);
  }
  if (editWidget.data() != changingWidget) emit widgetChanged(editWidget);
  changingWidget = nullptr;
}

// ---- tree editor widget

QVYRffEditorTreeWidget::QVYRffEditorTreeWidget(QVYRffEditor* editor, QWidget* parent)
    : QTreeWidget(parent), owner(editor) {
  setHeaderHidden(true);
  setColumnCount(1);
  setSelectionMode(QAbstractItemView::SingleSelection);
  connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
    auto* node = dynamic_cast<QVYRffTWItem*>(item);
    if (node && node->isPending() && owner->file()) node->fill(owner->file()->findNode(node->path().constData(), 3));
  });
  connect(this, &QTreeWidget::itemSelectionChanged, this, [this] {
    const QByteArray path = selectedPath();
    if (!path.isEmpty()) emit owner->selectNode(owner->file(), path.constData());
  });
  connect(this, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item, int) {
    if (auto* node = dynamic_cast<QVYRffTWItem*>(item)) {
      const QByteArray path = node->path();
      emit owner->takeNode(owner->file(), path.constData());
    }
  });
}

void QVYRffEditorTreeWidget::setNode(QVYRffNode* node) {
  if (auto* top = dynamic_cast<QVYRffTWItem*>(topLevelItem(0)))
    top->update(node);
  else
    new QVYRffTWItem(this, node);
  if (auto* top = topLevelItem(0)) top->setSelected(false);
}

QVYRffTWItem* QVYRffEditorTreeWidget::itemOfPath(const QByteArray& path) const {
  auto* item = dynamic_cast<QVYRffTWItem*>(topLevelItem(0));
  while (item && item->path() != path) {
    QVYRffTWItem* next = nullptr;
    for (QVYRffTWItem* child : item->childItems())
      if (QVYRff::isPathRelated(child->path().constData(), path.constData())) {
        next = child;
        break;
      }
    item = next;
  }
  return item;
}

QByteArray QVYRffEditorTreeWidget::selectedPath() const {
  const QList<QTreeWidgetItem*> items = selectedItems();
  auto* item = items.isEmpty() ? nullptr : dynamic_cast<QVYRffTWItem*>(items.first());
  return item ? item->path() : QByteArray();
}

void QVYRffEditorTreeWidget::watchFormat(const char* path) {
  if (!owner->file() || !path) return;
  if (QVYRffTWItem* item = itemOfPath(QByteArray(path))) item->update(owner->file()->findNode(path, 3));
}

void QVYRffEditorTreeWidget::focusInEvent(QFocusEvent* event) {
  QTreeWidget::focusInEvent(event);
  emit focusChanged(true);
}

void QVYRffEditorTreeWidget::focusOutEvent(QFocusEvent* event) {
  QTreeWidget::focusOutEvent(event);
  emit focusChanged(false);
}

// ---- power editor

QVYRffSelection QVYRffPowerEdit::selection() {
  if (auto* grid = qobject_cast<QVYRffWidget*>(widget()))
    if (QVYRffSelection* sel = grid->selection()) return *sel;
  if (auto* tree = qobject_cast<QVYRffEditorTreeWidget*>(widget())) {
    const QByteArray path = tree->selectedPath();
    return QVYRffSelection(path.isEmpty() ? nullptr : path.constData());
  }
  return QVYRffEditor::selection();
}

void QVYRffPowerEdit::makeWidget() {
  beginWidgetChange();
  auto* host = qobject_cast<QWidget*>(editParent());
  if (editType() == 2) {
    if (!qobject_cast<QVYRffWidget*>(widget())) deleteWidget();
    if (!widget()) {
      auto* grid = new QVYRffWidget(host);
      placeWidget(editParent(), grid);
      connect(grid, &QVYRffWidget::focusChanged, this, &QVYRffEditor::updateFocus);
      if (auto* app = qobject_cast<QVYRffBrowserApplication*>(QCoreApplication::instance()))
        connect(grid, &QVYRffWidget::selectionChanged, app, &QVYRffBrowserApplication::enableDisableActions);
      setWidget(grid);
    }
    static_cast<QVYRffWidget*>(widget())->setNode(node(), 0, 0, 0, 0);
  } else if (editType() == 1) {
    if (!qobject_cast<QVYRffEditorTreeWidget*>(widget())) deleteWidget();
    if (!widget()) {
      auto* tree = new QVYRffEditorTreeWidget(this, host);
      placeWidget(editParent(), tree);
      connect(tree, &QVYRffEditorTreeWidget::focusChanged, this, &QVYRffEditor::updateFocus);
      if (file()) connect(file(), qOverload<const char*>(&QVYRffFile::formatChanged), tree, &QVYRffEditorTreeWidget::watchFormat);
      setWidget(tree);
    }
    static_cast<QVYRffEditorTreeWidget*>(widget())->setNode(node());
  } else {
    deleteWidget();
  }
  endWidgetChange();
}

void QVYRffPowerEdit::setNoSelection() {
  if (auto* tree = qobject_cast<QVYRffEditorTreeWidget*>(widget())) {
    const bool blocked = tree->blockSignals(true);
    tree->clearSelection();
    tree->blockSignals(blocked);
  }
}

void QVYRffPowerEdit::setNodeSelected(const char* path) {
  auto* tree = qobject_cast<QVYRffEditorTreeWidget*>(widget());
  if (!tree || !path) return;
  if (QVYRffTWItem* item = tree->itemOfPath(QByteArray(path))) {
    tree->clearSelection();
    item->setSelected(true);
    tree->setCurrentItem(item);
  }
}
