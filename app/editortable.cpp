// Struct and list tables of the table editor.
#include "app/editortable.h"

#include <QFocusEvent>
#include <QHeaderView>

#include "app/editor.h"
#include "nodes/file.h"
#include "nodes/list.h"
#include "nodes/node.h"
#include "nodes/value.h"

// ---- cells

QVYRffTableEditorItem::QVYRffTableEditorItem(const QString& text, int itemType, int kind, int valueType, int base,
                                             int length)
    : QTableWidgetItem(text, itemType), typeCode(valueType), base(base), length(length), cellKind(kind) {}

// ---- common table

QVYRffEditorTable::QVYRffEditorTable(QVYRffTableEditor* editor) : QTableWidget(nullptr), owner(editor) {
  if (editor) editor->placeWidget(qobject_cast<QWidget*>(editor->editParent()), this);
  setSortingEnabled(false);
  setShowGrid(true);
  setFocusPolicy(Qt::StrongFocus);
}

// Each derived constructor calls this before makeTable. The slots are virtual, so the connections
// made here reach the struct or list version of changeFormat, tellNode and watchFormat.
void QVYRffEditorTable::connectSignals() {
  connect(this, &QTableWidget::cellChanged, this, &QVYRffEditorTable::changeFormat);
  connect(this, &QTableWidget::cellDoubleClicked, this, qOverload<int, int>(&QVYRffEditorTable::tellNode));
  connect(this, &QTableWidget::itemSelectionChanged, this, &QVYRffEditorTable::editSelChanged);
  if (QVYRffFile* file = fileNode())
    connect(file, qOverload<const char*>(&QVYRffFile::formatChanged), this, &QVYRffEditorTable::watchFormat);
}

QVYRffNode* QVYRffEditorTable::editedNode() const { return owner ? owner->node() : nullptr; }

QVYRffFile* QVYRffEditorTable::fileNode() const { return owner ? owner->file() : nullptr; }

QByteArray QVYRffEditorTable::editedPath() const { return owner ? owner->nodePath() : QByteArray(); }

// takeItem only releases the old cell from the table, so it has to be deleted here; deleting null
// for an empty cell is harmless. A null value leaves the cell without an item.
void QVYRffEditorTable::setValueCell(int row, int column, QVYRffValue* value) {
  delete takeItem(row, column);
  if (!value) return;
  // The base argument is a code, not a radix: 2 for a value shown in hex, 1 for any other.
  auto* item = new QVYRffTableEditorItem(value->text(), 0, QVYRffTableEditorItem::ValueCell, value->type(),
                                         value->isHex() ? 2 : 1, int(value->length()));
  item->setFlags(value->isReadOnly() ? Qt::NoItemFlags : Qt::ItemIsEditable);
  setItem(row, column, item);
}

void QVYRffEditorTable::ensureValueCell(int row, int column, QVYRffValue* value) {
  if (!item(row, column)) setValueCell(row, column, value);
}

void QVYRffEditorTable::setTextCell(int row, int column, const QString& text, int kind) {
  delete takeItem(row, column);
  auto* cell = new QVYRffTableEditorItem(text, 0, kind, 1, 1, 4);
  cell->setFlags(Qt::NoItemFlags);
  setItem(row, column, cell);
}

void QVYRffEditorTable::selectedRows(unsigned& first, unsigned& last) const {
  const QList<QTableWidgetSelectionRange> ranges = selectedRanges();
  if (ranges.isEmpty()) {
    first = last = noindex;
    return;
  }
  // Only the first range counts: a selection made of several separate blocks is reported as that
  // one block.
  first = unsigned(ranges.first().topRow());
  last = unsigned(ranges.first().bottomRow());
}

void QVYRffEditorTable::editSelChanged() {
  auto* list = qobject_cast<QVYRffList*>(editedNode());
  if (!list) return;
  unsigned first = noindex;
  unsigned last = noindex;
  selectedRows(first, last);
  // An empty selection also gives equal bounds, both noindex, hence the second test. Rows 3 to 3
  // select row 3 in the list, while rows 3 to 5 deselect, so the report then stands for the list
  // as a whole.
  if (first == last && first != noindex)
    list->selectRow(int(first));
  else
    list->deselectRow();
  // The path is read after the row change so that it reflects the new state, and is held in a
  // local because the signal passes a bare pointer into it.
  const QByteArray path = list->path();
  emit selectNode(qobject_cast<QVYRffFile*>(list->rootNode()), path.constData());
}

void QVYRffEditorTable::focusInEvent(QFocusEvent* event) {
  QTableWidget::focusInEvent(event);
  emit focusChanged(true);
}

void QVYRffEditorTable::focusOutEvent(QFocusEvent* event) {
  QTableWidget::focusOutEvent(event);
  emit focusChanged(false);
}

void QVYRffEditorTable::storeCell(int row, int column, const QByteArray& path) {
  QVYRffFile* file = fileNode();
  QTableWidgetItem* cell = item(row, column);
  if (!file || !cell) return;
  // The text is copied out first, because the cell may be deleted by a rebuild while the value is
  // being stored.
  const QString typed = cell->text();
  file->setValueText(path.constData(), typed, true);
  // The store may have rebuilt the table; look the cell up again.
  const QString stored = file->valueText(path.constData());
  // Correcting the text raises cellChanged again, so the stored form passes through changeFormat
  // once more. That ends when the node gives back exactly the text it was handed.
  cell = item(row, column);
  if (cell && stored != typed && cell->text() != stored) cell->setText(stored);
}

namespace {

// The node's own path without a row index on its last component.
QByteArray basePath(const QByteArray& path) { return QVYRff::stripIndices(path.constData(), false); }

}  // namespace

// With the edited node at "/a/b", the path "/a/b#3/c" gives "#3/c", while "/a/bc" gives a null
// array because "c" starts neither a component nor an index. The node's own last row index is
// dropped first, so changes in any row of a list match, not just those in its current row.
QByteArray QVYRffEditorTable::pathBelow(const char* path) const {
  if (!path) return QByteArray();
  const QByteArray own = basePath(editedPath());
  const QByteArray changed(path);
  if (own.isEmpty() || !changed.startsWith(own)) return QByteArray();
  if (changed.size() == own.size()) return QByteArray("");
  // The root's path already ends in "/"; below any other node the next
  // character must start a component or a row index.
  if (own.endsWith('/')) return changed.mid(own.size());
  // The index is in range: changed starts with own and differs in size, so it is longer.
  const char next = changed.at(own.size());
  if (next != '/' && next != '#') return QByteArray();
  return changed.mid(own.size());
}

bool QVYRffEditorTable::isAtOrAbove(const char* path) const {
  if (!path || !*path) return false;
  const QByteArray own = editedPath();
  // Dropping the last index makes a report about a row count as one about its list. For an edited
  // node "/a/b#2/c", the path "/a/b#5" becomes "/a/b" and matches. For a list "/a/b", the path
  // "/a/b#5/c" keeps its inner index and does not match, so it is left to the single-cell update.
  const QByteArray changed = basePath(QByteArray(path));
  if (!own.startsWith(changed)) return false;
  if (own.size() == changed.size() || changed.endsWith('/')) return true;
  const char next = own.at(changed.size());
  return next == '/' || next == '#';
}

QVYRffNode* QVYRffEditorTable::startRebuild() {
  // clear() drops items and headers but keeps the table's dimensions, which is why the counts are
  // set to zero separately when there is no node.
  clear();
  QVYRffNode* n = editedNode();
  if (!n) {
    setColumnCount(0);
    setRowCount(0);
    setFocus();
  }
  return n;
}

// ---- struct table

QVYRffEditorStructTable::QVYRffEditorStructTable(QVYRffTableEditor* editor) : QVYRffEditorTable(editor) {
  // Both calls belong in the derived constructor: makeTable is pure virtual in the base class, and
  // its override cannot be reached while the base is being constructed.
  connectSignals();
  makeTable();
}

void QVYRffEditorStructTable::makeTable() {
  QVYRffNode* n = startRebuild();
  if (!n) return;
  // Without the block, each cell set below would raise cellChanged and changeFormat would write
  // the text back into the file. The earlier state is restored at the end, so a caller's own block
  // survives.
  const bool wasBlocked = blockSignals(true);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setSelectionMode(QAbstractItemView::NoSelection);
  const QList<QVYRffNode*> kids = n->children(QVYRffNode::LoadFirst | QVYRffNode::IfLoaded);
  setColumnCount(4);
  setRowCount(int(kids.size()));
  setHorizontalHeaderLabels({tr("Type"), tr("Name"), tr("Value"), tr("Comment")});
  verticalHeader()->hide();
  setUpdatesEnabled(false);
  for (int i = 0; i < kids.size(); ++i) {
    QVYRffNode* child = kids.at(i);
    setTextCell(i, 0, valueTypeName(child), QVYRffTableEditorItem::TypeName);
    setTextCell(i, 1, QString::fromUtf8(child->name()), QVYRffTableEditorItem::Name);
    if (auto* value = qobject_cast<QVYRffValue*>(child))
      setValueCell(i, 2, value);
    else
      setTextCell(i, 2, nodeTitle(child), QVYRffTableEditorItem::Title);
    setTextCell(i, 3, nodeDescription(child), QVYRffTableEditorItem::Comment);
  }
  setUpdatesEnabled(true);
  viewport()->update();
  resizeColumnsToContents();
  blockSignals(wasBlocked);
  setFocus();
}

void QVYRffEditorStructTable::changeFormat(int row, int column) {
  // Column 2 is the one that holds values. The path is the edited node's path plus the name in
  // column 1: "/a" and "x" give "/a/x", and the root "/" gives "/x" without a doubled slash.
  if (column != 2) return;
  QTableWidgetItem* name = item(row, 1);
  if (!name) return;
  QByteArray path = editedPath();
  if (!path.endsWith('/')) path += '/';
  path += name->text().toUtf8();
  storeCell(row, column, path);
}

void QVYRffEditorStructTable::watchFormat(const char* path) {
  if (editedPath().isEmpty()) return;
  // A change to the node itself or to an ancestor may have altered the set of children, so the
  // whole table is rebuilt rather than one cell.
  if (isAtOrAbove(path)) {
    makeTable();
    return;
  }
  // Only a direct child has a cell of its own; the change must name it
  // exactly, so a deeper node that shares a child's name touches nothing.
  QByteArray rest = pathBelow(path);
  if (rest.isEmpty()) return;
  if (rest.startsWith('/')) rest.remove(0, 1);
  if (rest.isEmpty() || rest.contains('/') || rest.contains('#')) return;
  QVYRffFile* file = fileNode();
  if (!file) return;
  bool found = false;
  const QString text = file->valueText(path, &found);
  if (!found) return;
  const QString name = QString::fromUtf8(rest);
  for (int row = 0; row < rowCount(); ++row) {
    QTableWidgetItem* nameCell = item(row, 1);
    if (!nameCell || nameCell->text() != name) continue;
    QTableWidgetItem* cell = item(row, 2);
    // Equal text is left alone because setText raises cellChanged, which stores the value again;
    // the test keeps report and store from chasing each other.
    if (cell && cell->text() != text) cell->setText(text);
    return;
  }
}

void QVYRffEditorStructTable::tellNode(int row, int column) {
  QVYRffNode* n = editedNode();
  if (!n) return;
  // A double-click outside the value column asks for the edited node itself. Inside it, the child
  // is reported unless it is a plain value, which has no table of its own to open.
  if (column != 2 || row < 0) {
    const QByteArray path = n->path();
    emit takeNode(qobject_cast<QVYRffFile*>(n->rootNode()), path.constData());
    return;
  }
  QTableWidgetItem* name = item(row, 1);
  if (!name) return;
  QVYRffNode* child = n->findNode(name->text().toUtf8().constData());
  if (!child || qobject_cast<QVYRffValue*>(child)) return;
  const QByteArray path = child->path();
  emit takeNode(qobject_cast<QVYRffFile*>(child->rootNode()), path.constData());
}

// ---- list table

QVYRffEditorListTable::QVYRffEditorListTable(QVYRffTableEditor* editor) : QVYRffEditorTable(editor) {
  connectSignals();
  makeTable();
}

void QVYRffEditorListTable::makeTable() {
  QVYRffNode* n = startRebuild();
  if (!n) return;
  const bool wasBlocked = blockSignals(true);
  if (auto* list = qobject_cast<QVYRffList*>(n)) {
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    const QList<QByteArray> names = list->columnNames();
    // Two columns frame the list's own: with three names there are five columns, 0 for the row
    // number, 1 to 3 for the names and 4 for the description.
    const int columns = int(names.size()) + 2;
    setColumnCount(columns);
    setRowCount(list->count());
    QStringList labels{QStringLiteral("#")};
    for (const QByteArray& name : names) labels << QString::fromUtf8(name);
    labels << tr("Description");
    setHorizontalHeaderLabels(labels);
    verticalHeader()->hide();
    setUpdatesEnabled(false);
    const int rows = list->count();
    for (int i = 0; i < rows; ++i) {
      // findNode and nodeInformation below work on the list's current row, so the row must be
      // selected first. A row that cannot be selected keeps empty cells. The loop leaves the list
      // on the last row it selected.
      if (!list->selectRow(i)) continue;
      for (int c = 1; c <= names.size(); ++c) {
        QVYRffNode* cellNode = list->findNode(names.at(c - 1).constData());
        if (auto* value = qobject_cast<QVYRffValue*>(cellNode))
          setValueCell(i, c, value);
        else
          setTextCell(i, c, nodeTitle(cellNode),
                      cellNode ? QVYRffTableEditorItem::Title : QVYRffTableEditorItem::MissingTitle);
      }
      setTextCell(i, 0, QString::number(i), QVYRffTableEditorItem::RowNumber);
      setTextCell(i, columns - 1, nodeInformation(list), QVYRffTableEditorItem::Comment);
    }
    setUpdatesEnabled(true);
    viewport()->update();
    resizeColumnsToContents();
  }
  blockSignals(wasBlocked);
  setFocus();
}

void QVYRffEditorListTable::changeFormat(int row, int column) {
  // The row number and description columns are not stored. This also ends the cellChanged raised
  // when watchFormat refreshes a description.
  if (column < 1 || column > columnCount() - 2 || row < 0) return;
  QTableWidgetItem* header = horizontalHeaderItem(column);
  if (!header) return;
  const QByteArray name = header->text().toUtf8();
  // The list's path may carry its current row, so that index is removed before the edited cell's
  // row is put in: "/t#4" with row 2 and column "x" leads to "/t#2/x".
  const QByteArray own = basePath(editedPath());
  storeCell(row, column, indexedPath(own.constData(), unsigned(row), name.constData()));
}

void QVYRffEditorListTable::watchFormat(const char* path) {
  if (editedPath().isEmpty()) return;
  if (isAtOrAbove(path)) {
    makeTable();
    return;
  }
  // A cell of this table is exactly "<list>#<row>/<column>".
  const QByteArray rest = pathBelow(path);
  if (!rest.startsWith('#')) return;
  const int slash = rest.indexOf('/');
  // At least one character must stand between "#" and "/". In "#12/x" the slash is at 3 and the
  // row text is "12"; "#/x" has it at 1, and a missing slash gives -1.
  if (slash < 2) return;
  const QByteArray column = rest.mid(slash + 1);
  if (column.isEmpty() || column.contains('/') || column.contains('#')) return;
  bool numeric = false;
  const uint row = rest.mid(1, slash - 1).toUInt(&numeric);
  if (!numeric || row >= uint(rowCount())) return;
  QVYRffFile* file = fileNode();
  if (!file) return;
  bool found = false;
  const QString text = file->valueText(path, &found);
  if (!found) return;
  int col = -1;
  const QString columnName = QString::fromUtf8(column);
  // The search skips the first and last headers, so a list column that shares a label with one of
  // them is still found in its own place.
  for (int c = 1; c < columnCount() - 1 && col < 0; ++c)
    if (QTableWidgetItem* h = horizontalHeaderItem(c); h && h->text() == columnName) col = c;
  if (col < 0) return;
  if (QTableWidgetItem* cell = item(int(row), col)) {
    if (cell->text() != text) cell->setText(text);
  } else if (auto* value = qobject_cast<QVYRffValue*>(file->findNode(path))) {
    setValueCell(int(row), col, value);
  }
  // The description is built from the list's current row, so the list is moved to the changed row
  // before the text is refreshed.
  if (auto* list = qobject_cast<QVYRffList*>(editedNode())) {
    if (list->selectRow(int(row)))
      if (QTableWidgetItem* info = item(int(row), columnCount() - 1)) info->setText(nodeInformation(list));
  }
}

void QVYRffEditorListTable::tellNode(int row, int column) {
  auto* list = qobject_cast<QVYRffList*>(editedNode());
  if (!list) return;
  if (column <= 0 || column >= columnCount() - 1 || row < 0) {
    // The row is deselected before the path is read, so that the request names the list and not
    // one of its rows.
    list->deselectRow();
    const QByteArray path = list->path();
    emit takeNode(qobject_cast<QVYRffFile*>(list->rootNode()), path.constData());
    return;
  }
  if (!list->selectRow(row)) return;
  const QList<QByteArray> names = list->columnNames();
  // The names are read afresh from the list and may be fewer than the columns the table was built
  // with.
  if (column - 1 >= names.size()) return;
  QVYRffNode* child = list->findNode(names.at(column - 1).constData());
  if (!child || qobject_cast<QVYRffValue*>(child)) return;
  const QByteArray path = child->path();
  emit takeNode(qobject_cast<QVYRffFile*>(child->rootNode()), path.constData());
}
