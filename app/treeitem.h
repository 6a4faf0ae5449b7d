// Item of the browser's node tree: one item per node worth a branch, titled
// by the node, refreshed from the node tree while keeping expanded branches
// and the selected item.
#pragma once

#include <QByteArray>
#include <QList>
#include <QTreeWidgetItem>

#include "nodes/qvyrff.h"

class QTreeWidget;
class QVYRffNode;

class QVYRffTWItem : public QTreeWidgetItem, public QVYRff {
 public:
  QVYRffTWItem(QTreeWidget* view, QVYRffNode* node);
  QVYRffTWItem(QVYRffTWItem* parent, QVYRffNode* node);
  ~QVYRffTWItem() override;

  // Re-reads title, path and child items. Children of a node that has not
  // built its children yet are made when the item is expanded (fill).
  void update(QVYRffNode* node);
  // Builds the children of a not yet loaded node; the tree calls it when
  // the item is expanded.
  void fill(QVYRffNode* node);
  // Gives the item its node again: title, path and child items.
  void setNode(QVYRffNode* node) { update(node); }

  QByteArray path() const { return itemPath; }
  QByteArray nodePath() const { return itemPath; }
  QList<QVYRffTWItem*> childItems() const;
  QVYRffTWItem* childByPath(const char* path) const;
  QVYRffTWItem* firstSelectedItem() const;
  void selectItem(QTreeWidgetItem* item);
  void removeItems(const QList<QVYRffTWItem*>& items, QTreeWidgetItem* selected);
  // True while the children wait for the first expansion.
  bool isPending() const { return pending; }

 private:
  void updateChildren(QVYRffNode* node);

  QByteArray itemPath;
  bool pending = false;
};
