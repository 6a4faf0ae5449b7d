// Node tree item: refresh with reuse of the items that still match nodes.
#include "app/treeitem.h"

#include <QTreeWidget>

#include "nodes/list.h"
#include "nodes/node.h"
#include "nodes/struct.h"

namespace {

// The selected item of a refresh in progress, carried through the nested
// refreshes of the child items so that a deletion at any depth moves it to
// the nearest remaining ancestor.
QTreeWidgetItem* trackedSelection = nullptr;
bool tracking = false;

bool isUnder(QTreeWidgetItem* item, QTreeWidgetItem* ancestor) {
  for (QTreeWidgetItem* up = item; up; up = up->parent())
    if (up == ancestor) return true;
  return false;
}

// Expanded states of an item and its subtree: moving an item collapses the
// branches below it, so they are put back afterwards.
void saveExpanded(QTreeWidgetItem* item, QList<QPair<QTreeWidgetItem*, bool>>& states) {
  states.append({item, item->isExpanded()});
  for (int i = 0; i < item->childCount(); ++i) saveExpanded(item->child(i), states);
}

bool isLeafNode(QVYRffNode* node) {
  return qobject_cast<QVYRffList*>(node) != nullptr || qobject_cast<QVYRffStruct*>(node) != nullptr;
}

}  // namespace

QVYRffTWItem::QVYRffTWItem(QTreeWidget* view, QVYRffNode* node) : QTreeWidgetItem(view, 0) {
  update(node);
  if (!pending) setExpanded(true);
}

QVYRffTWItem::QVYRffTWItem(QVYRffTWItem* parent, QVYRffNode* node) : QTreeWidgetItem(parent, 0) {
  update(node);
  // A branch whose node has not built its children stays closed: opening it
  // is what builds them.
  if (!pending) setExpanded(true);
}

QVYRffTWItem::~QVYRffTWItem() = default;

QList<QVYRffTWItem*> QVYRffTWItem::childItems() const {
  QList<QVYRffTWItem*> items;
  for (int i = 0; i < childCount(); ++i)
    if (auto* item = dynamic_cast<QVYRffTWItem*>(child(i))) items.append(item);
  return items;
}

QVYRffTWItem* QVYRffTWItem::childByPath(const char* path) const {
  for (QVYRffTWItem* item : childItems())
    if (item->itemPath == path) return item;
  return nullptr;
}

QVYRffTWItem* QVYRffTWItem::firstSelectedItem() const {
  QTreeWidget* view = treeWidget();
  if (!view) return nullptr;
  const QList<QTreeWidgetItem*> selected = view->selectedItems();
  return selected.isEmpty() ? nullptr : dynamic_cast<QVYRffTWItem*>(selected.first());
}

void QVYRffTWItem::selectItem(QTreeWidgetItem* item) {
  QTreeWidget* view = treeWidget();
  if (!view || !item) return;
  view->clearSelection();
  item->setSelected(true);
}

void QVYRffTWItem::removeItems(const QList<QVYRffTWItem*>& items, QTreeWidgetItem* selected) {
  for (QVYRffTWItem* item : items) {
    // The selected item, or one of its ancestors, goes: its parent takes over.
    if (isUnder(selected, item)) selected = item->parent();
    if (tracking && isUnder(trackedSelection, item)) trackedSelection = item->parent();
    delete item;
  }
  if (selected) selectItem(selected);
}

void QVYRffTWItem::update(QVYRffNode* node) {
  QTreeWidget* view = treeWidget();
  QVYRffTWItem* prev = tracking ? nullptr : firstSelectedItem();
  bool blocked = false;
  if (prev && view) {
    blocked = view->blockSignals(true);
    view->clearSelection();
    tracking = true;
    trackedSelection = prev;
  }
  if (auto* list = qobject_cast<QVYRffList*>(node)) list->deselectRow();
  itemPath = node ? node->path() : QByteArray();
  setText(0, QVYRff::nodeTitle(node));

  QList<QVYRffTWItem*> stale = childItems();
  pending = false;
  setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
  if (node && !isLeafNode(node)) {
    if (!node->isLoaded() && itemPath.count('/') > 1) {
      // Not built yet: wait for the first expansion.
      pending = true;
      setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    } else {
      for (QVYRffNode* child : node->children(3)) {
        if (auto* list = qobject_cast<QVYRffList*>(child)) list->deselectRow();
        const char* name = child->name();
        if (!name || !*name) continue;
        const QByteArray childPath = child->path();
        if (QVYRffTWItem* item = childByPath(childPath.constData())) {
          QList<QPair<QTreeWidgetItem*, bool>> states;
          saveExpanded(item, states);
          takeChild(indexOfChild(item));
          addChild(item);
          for (const auto& [it, expanded] : states) it->setExpanded(expanded);
          item->update(child);
          stale.removeAll(item);
        } else {
          new QVYRffTWItem(this, child);
        }
      }
    }
  }
  if (pending) stale = childItems();
  removeItems(stale, nullptr);

  if (prev && view) {
    tracking = false;
    if (trackedSelection) selectItem(trackedSelection);
    trackedSelection = nullptr;
    QVYRffTWItem* now = firstSelectedItem();
    view->blockSignals(blocked);
    if (now && now != prev) selectItem(now);
  }
}

void QVYRffTWItem::fill(QVYRffNode* node) {
  if (!pending || !node) return;
  node->ensureLoaded();
  pending = false;
  update(node);
}
