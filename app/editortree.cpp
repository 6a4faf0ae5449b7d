// The file tree of a table editor.
#include "app/editortree.h"

#include <QFocusEvent>
#include <QTreeWidgetItemIterator>

#include "app/treeitem.h"
#include "nodes/file.h"
#include "nodes/node.h"

QVYRffEditorTreeWidget::QVYRffEditorTreeWidget(QVYRffTableEditor* editor)
    : QTreeWidget(editor ? qobject_cast<QWidget*>(editor->editParent()) : nullptr), owner(editor) {
  setRootIsDecorated(true);
  setSortingEnabled(false);
  setColumnCount(1);
  connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int) { tellNode(item); });
  connect(this, &QTreeWidget::itemSelectionChanged, this, &QVYRffEditorTreeWidget::editSelChanged);
  // Tables are parsed when their branch is first opened, not when the tree
  // is shown.
  connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
    auto* twItem = dynamic_cast<QVYRffTWItem*>(item);
    QVYRffFile* file = fileNode();
    if (twItem && twItem->isPending() && file) twItem->fill(file->findNode(twItem->nodePath().constData(), 3));
  });
  if (QVYRffFile* file = fileNode())
    connect(file, qOverload<const char*>(&QVYRffFile::formatChanged), this, &QVYRffEditorTreeWidget::watchFormat);
  fillTree();
}

QVYRffFile* QVYRffEditorTreeWidget::fileNode() const { return owner ? owner->file() : nullptr; }

void QVYRffEditorTreeWidget::fillTree() {
  clear();
  QVYRffNode* node = owner ? owner->node() : nullptr;
  if (!node) return;
  auto* root = qobject_cast<QVYRffFile*>(node->rootNode());
  setHeaderLabels({root ? root->fileName() : QStringLiteral("no file")});
  auto* item = new QVYRffTWItem(this, node);
  scrollToItem(item);
  resizeColumnToContents(0);
}

QByteArray QVYRffEditorTreeWidget::selectedPath() const {
  const QList<QTreeWidgetItem*> items = selectedItems();
  auto* item = items.isEmpty() ? nullptr : dynamic_cast<QVYRffTWItem*>(items.first());
  return item ? item->nodePath() : QByteArray();
}

// Every item in the tree's order. (A "*" wildcard search would do the same,
// but the toolkit's wildcard no longer lets "*" match a "/", and titles of
// nodes such as OS/2 carry one.)
QVYRffTWItem* QVYRffEditorTreeWidget::findItem(const QByteArray& path) const {
  for (QTreeWidgetItemIterator it(const_cast<QVYRffEditorTreeWidget*>(this)); *it; ++it)
    if (auto* twItem = dynamic_cast<QVYRffTWItem*>(*it); twItem && twItem->nodePath() == path) return twItem;
  return nullptr;
}

void QVYRffEditorTreeWidget::selectPath(const QByteArray& path) {
  QVYRffTWItem* item = findItem(path);
  if (!item) {
    clearSelection();
    return;
  }
  // Exactly one report follows: the one for the new item.
  const bool wasBlocked = blockSignals(true);
  clearSelection();
  blockSignals(wasBlocked);
  item->setSelected(true);
  setCurrentItem(item);
}

void QVYRffEditorTreeWidget::tellNode(QTreeWidgetItem* item) {
  QVYRffFile* file = fileNode();
  auto* twItem = dynamic_cast<QVYRffTWItem*>(item);
  if (!file || !twItem) return;
  const QByteArray path = twItem->nodePath();
  emit takeNode(file, path.constData());
}

void QVYRffEditorTreeWidget::editSelChanged() {
  QVYRffFile* file = fileNode();
  if (!file || selectedItems().isEmpty()) return;
  const QByteArray path = selectedPath();
  emit selectNode(file, path.constData());
}

void QVYRffEditorTreeWidget::watchFormat(const char* path) {
  QVYRffFile* file = fileNode();
  if (!file || !path) return;
  QVYRffTWItem* item = findItem(QByteArray(path));
  QVYRffNode* node = item ? file->findNode(path, 3) : nullptr;
  if (item && node) item->setNode(node);
}

// The tree only reports the focus; the view's own focus handling is left out.
void QVYRffEditorTreeWidget::focusInEvent(QFocusEvent*) { emit focusChanged(true); }
void QVYRffEditorTreeWidget::focusOutEvent(QFocusEvent*) { emit focusChanged(false); }
