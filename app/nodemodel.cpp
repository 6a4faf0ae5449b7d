// The flat node model: counts fixed at construction, cells computed anew.
#include "app/nodemodel.h"

#include "nodes/list.h"
#include "nodes/node.h"
#include "nodes/value.h"

QVYRffNodeModel::QVYRffNodeModel(QVYRffNode* shown, QObject* parent) : QAbstractItemModel(parent) {
  node = shown;
  if (QVYRffList* list = node.list()) {
    rows = list->count();
    // Two columns frame the named ones: with three names the count is 5, where column 0 holds the
    // row number, 1 to 3 the names and 4 the row's information.
    columns = int(list->columnNames().size()) + 2;
  } else if (QVYRffNode* n = node.node()) {
    rows = n->childCount();
    // With no children the column count is 0 as well, so data() turns down every cell by its
    // column test.
    columns = rows > 0 ? 4 : 0;
  }
}

QModelIndex QVYRffNodeModel::index(int row, int column, const QModelIndex& parent) const {
  if (parent.isValid()) return QModelIndex();
  // The index carries a row and a column but no node pointer, so data() has to find the node again
  // through the reference.
  return createIndex(row, column);
}

QModelIndex QVYRffNodeModel::parent(const QModelIndex&) const { return QModelIndex(); }

int QVYRffNodeModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows; }

int QVYRffNodeModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columns; }

namespace {

// A value's text; any other node, or a list column without a node in that
// row, shows a title as the list table does.
QString cellText(QVYRffNode* n) {
  if (auto* v = qobject_cast<QVYRffValue*>(n)) return v->text();
  return QVYRff::nodeTitle(n);
}

}  // namespace

QVariant QVYRffNodeModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.model() != this) return QVariant();
  if (role != Qt::DisplayRole && role != Qt::EditRole) return QVariant();
  const int row = index.row();
  const int column = index.column();
  if (row < 0 || column < 0 || column >= columns) return QVariant();
  if (QVYRffList* list = node.list()) {
    if (column == 0) return row;
    if (column == columns - 1) {
      // A row that selects no list of its own falls back to the information of the list being
      // shown.
      QVYRffList* atRow = node.selectRow(row);
      return nodeInformation(atRow ? atRow : list);
    }
    const QList<QByteArray>& names = list->columnNames();
    // The names are read afresh while the column count is not: if three names have become two,
    // column 3 asks for names.at(2) and must stop here.
    if (column - 1 >= names.size()) return QVariant();
    return cellText(node.findNode(row, names.at(column - 1).constData()));
  }
  QVYRffNode* n = node.node();
  if (!n) return QVariant();
  const QList<QVYRffNode*> kids = n->children(QVYRffNode::LoadFirst | QVYRffNode::IfLoaded);
  if (row >= kids.size()) return QVariant();
  QVYRffNode* child = kids.at(row);
  switch (column) {
    case 0:
      return valueTypeName(child);
    case 1:
      return QString::fromUtf8(child->name());
    case 2:
      return cellText(child);
    default:
      return nodeDescription(child);
  }
}
