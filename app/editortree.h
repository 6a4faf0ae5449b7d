// The tree editor's widget: the node hierarchy of an opened file, one item
// per node worth a branch (records and lists are leaves). Selecting an item
// reports its node, a double-click asks for an editor of its own, and a
// change report refreshes the one item it names.
#pragma once

#include <QByteArray>
#include <QPointer>
#include <QTreeWidget>

#include "app/editor.h"

class QVYRffTWItem;

class QVYRffEditorTreeWidget : public QTreeWidget, public QVYRffWidgetInterface {
  Q_OBJECT

 public:
  explicit QVYRffEditorTreeWidget(QVYRffTableEditor* editor);

  // Rebuilds the tree from the editor's node.
  void fillTree();
  // The node path of the first selected item; a null array when none is.
  QByteArray selectedPath() const;
  // The first item, in the tree's order, that stands for exactly this path.
  QVYRffTWItem* findItem(const QByteArray& path) const;
  // Makes the item of the path the only selected and current item; clears
  // the selection when no item has that path.
  void selectPath(const QByteArray& path);

  QVYRffTableEditor* editor() const { return owner.data(); }

 signals:
  void selectNode(QVYRffFile* file, const char* path);
  void takeNode(QVYRffFile* file, const char* path);
  void focusChanged(bool in);

 public slots:
  void tellNode(QTreeWidgetItem* item) override;
  void watchFormat(const char* path) override;
  void editSelChanged() override;

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  using QVYRffWidgetInterface::tellNode;
  QVYRffFile* fileNode() const;

  QPointer<QVYRffTableEditor> owner;
};
