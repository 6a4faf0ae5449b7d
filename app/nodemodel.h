// A node shown as a flat table for Qt's item views: a list gives one row per
// list row (row number, one column per list column, the row's information);
// any other node gives one row per child (type, name, value, description).
// The model keeps a reference, not the node, and computes every cell anew.
#pragma once

#include <QAbstractItemModel>

#include "nodes/qvyrff.h"
#include "nodes/xnode.h"

class QVYRffNode;

class QVYRffNodeModel : public QAbstractItemModel, public QVYRff {
  Q_OBJECT

 public:
  explicit QVYRffNodeModel(QVYRffNode* node, QObject* parent = nullptr);

  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& index) const override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

 private:
  int columns = 0;
  int rows = 0;
  // Resolution caches inside the reference, so reading cells updates it.
  mutable QVYRffXNode node;
};
