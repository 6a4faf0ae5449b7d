// Struct and list tables: cells, edits written through paths, change reports
// and the signals toward the browser.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QSignalSpy>

#include "app/editor.h"
#include "app/editortable.h"
#include "tests/app/gridtree.h"

using gridtest::Record;
using gridtest::Tree;

namespace {

QStringList headers(QTableWidget& table) {
  QStringList out;
  for (int c = 0; c < table.columnCount(); ++c) out << table.horizontalHeaderItem(c)->text();
  return out;
}

int rowNamed(QTableWidget& table, const QString& name) {
  for (int r = 0; r < table.rowCount(); ++r)
    if (table.item(r, 1) && table.item(r, 1)->text() == name) return r;
  return -1;
}

QString valueAt(QVYRffNode* root, const char* path) { return root->valueText(path); }

}  // namespace

TEST(StructTable, ShowsChildrenWithKindsAndFlags) {
  Tree tree;
  auto* inner = new Record(tree.head, "inner");
  new QVYRffValue(inner, QVYRValidator::UShort, 5, false, "unitsPerEm", 2);
  new QVYRffValue(tree.head, QVYRValidator::UShort, 1, false, "locked", 1);
  QVYRffEditor editor(tree.file, "/head");
  QVYRffEditorStructTable table(&editor);
  EXPECT_EQ(headers(table), QStringList({"Type", "Name", "Value", "Comment"}));
  EXPECT_EQ(table.rowCount(), 9);
  const int units = rowNamed(table, "unitsPerEm");
  ASSERT_GE(units, 0);
  auto* value = static_cast<QVYRffTableEditorItem*>(table.item(units, 2));
  EXPECT_EQ(value->text(), "2048");
  EXPECT_EQ(value->kind(), QVYRffTableEditorItem::ValueCell);
  EXPECT_EQ(value->flags(), Qt::ItemIsEditable);
  EXPECT_EQ(static_cast<QVYRffTableEditorItem*>(table.item(units, 0))->kind(), QVYRffTableEditorItem::TypeName);
  EXPECT_EQ(table.item(units, 1)->flags(), Qt::NoItemFlags);
  EXPECT_EQ(static_cast<QVYRffTableEditorItem*>(table.item(units, 3))->kind(), QVYRffTableEditorItem::Comment);
  // Read-only values are not editable; a record shows its title.
  EXPECT_EQ(table.item(rowNamed(table, "locked"), 2)->flags(), Qt::NoItemFlags);
  auto* title = static_cast<QVYRffTableEditorItem*>(table.item(rowNamed(table, "inner"), 2));
  EXPECT_EQ(title->kind(), QVYRffTableEditorItem::Title);
  EXPECT_EQ(title->text(), QVYRff::nodeTitle(inner));
  // Hexadecimal values carry number base 2.
  EXPECT_EQ(static_cast<QVYRffTableEditorItem*>(table.item(rowNamed(table, "flags"), 2))->numberBase(), 2);

  QVYRffEditor none(tree.file, "/noSuchNode");
  QVYRffEditorStructTable empty(&none);
  EXPECT_EQ(empty.rowCount(), 0);
  EXPECT_EQ(empty.columnCount(), 0);
}

TEST(StructTable, EditsAreStoredAndRefusedValuesCorrected) {
  Tree tree;
  QVYRffEditor editor(tree.file, "/head");
  QVYRffEditorStructTable table(&editor);
  const int units = rowNamed(table, "unitsPerEm");
  table.item(units, 2)->setText("1000");
  EXPECT_EQ(valueAt(tree.file, "/head/unitsPerEm"), "1000");
  EXPECT_EQ(table.item(units, 2)->text(), "1000");
  // A UShort cannot take 70000: the node keeps its value and the cell shows it.
  table.item(units, 2)->setText("70000");
  EXPECT_EQ(valueAt(tree.file, "/head/unitsPerEm"), "1000");
  EXPECT_EQ(table.item(units, 2)->text(), "1000");
}

TEST(StructTable, ChangeReportsMatchWholePaths) {
  Tree tree;
  // A nested value and a sibling record that share a child's name, and a
  // sibling whose name starts with the edited node's name.
  auto* inner = new Record(tree.head, "inner");
  auto* innerUnits = new QVYRffValue(inner, QVYRValidator::UShort, 5, false, "unitsPerEm", 2);
  auto* other = new Record(tree.file, "headX");
  auto* otherUnits = new QVYRffValue(other, QVYRValidator::UShort, 7, false, "unitsPerEm", 2);
  QVYRffEditor editor(tree.file, "/head");
  QVYRffEditorStructTable table(&editor);
  const int units = rowNamed(table, "unitsPerEm");

  innerUnits->setText("9");
  otherUnits->setText("8");
  EXPECT_EQ(table.item(units, 2)->text(), "2048");
  EXPECT_EQ(table.rowCount(), 8);

  // A change of the shown value itself reaches its cell.
  qobject_cast<QVYRffValue*>(tree.head->findNode("unitsPerEm"))->setText("512");
  EXPECT_EQ(table.item(units, 2)->text(), "512");

  // A change at the edited node rebuilds the table.
  new QVYRffValue(tree.head, QVYRValidator::UShort, 3, false, "added", 2);
  emit tree.file->formatChanged("/head");
  EXPECT_EQ(table.rowCount(), 9);
}

TEST(StructTable, DoubleClickOpensRecordsOrTheNodeItself) {
  Tree tree;
  new Record(tree.head, "inner");
  QVYRffEditor editor(tree.file, "/head");
  QVYRffEditorStructTable table(&editor);
  QSignalSpy take(&table, &QVYRffEditorTable::takeNode);
  const int inner = rowNamed(table, "inner");
  table.tellNode(inner, 2);
  table.tellNode(inner, 1);
  table.tellNode(rowNamed(table, "unitsPerEm"), 2);  // a value is edited in place
  ASSERT_EQ(take.count(), 2);
  // The path pointer lives only during the emission; the spy keeps the pointer
  // value, so compare through the owner of the path instead.
  EXPECT_EQ(take[0][0].value<QVYRffFile*>(), tree.file);
  EXPECT_EQ(take[1][0].value<QVYRffFile*>(), tree.file);
}

TEST(ListTable, RowsColumnsEditsAndChangeReports) {
  Tree tree(6, 3);
  QVYRffEditor editor(tree.file, "/font/hmtx/List");
  QVYRffEditorListTable table(&editor);
  EXPECT_EQ(headers(table), QStringList({"#", "advanceWidth", "leftSideBearing", "Description"}));
  ASSERT_EQ(table.rowCount(), 6);
  EXPECT_EQ(table.item(4, 0)->text(), "4");
  EXPECT_EQ(table.item(4, 1)->text(), "504");
  EXPECT_EQ(static_cast<QVYRffTableEditorItem*>(table.item(4, 0))->kind(), QVYRffTableEditorItem::RowNumber);
  EXPECT_EQ(static_cast<QVYRffTableEditorItem*>(table.item(4, 3))->kind(), QVYRffTableEditorItem::Comment);

  table.item(2, 1)->setText("777");
  EXPECT_EQ(valueAt(tree.file, "/font/hmtx/List#2/advanceWidth"), "777");
  table.item(2, 2)->setText("999999");  // out of FWord range: refused
  EXPECT_EQ(table.item(2, 2)->text(), "2");

  // An edit made elsewhere reaches exactly its cell.
  tree.file->setValueText("/font/hmtx/List#5/leftSideBearing", "-40", true);
  EXPECT_EQ(table.item(5, 2)->text(), "-40");
  EXPECT_EQ(table.item(5, 1)->text(), "505");
}

TEST(ListTable, SelectionMovesTheCursorAndDoubleClicksOpenNodes) {
  Tree tree(6, 4);
  QVYRffEditor editor(tree.file, "/Records");
  QVYRffEditorListTable table(&editor);
  QSignalSpy select(&table, &QVYRffEditorTable::selectNode);
  QSignalSpy take(&table, &QVYRffEditorTable::takeNode);
  EXPECT_EQ(headers(table), QStringList({"#", "value", "Sub", "Description"}));
  EXPECT_EQ(static_cast<QVYRffTableEditorItem*>(table.item(1, 2))->kind(), QVYRffTableEditorItem::Title);

  table.selectRow(2);
  EXPECT_EQ(tree.records->currentRow(), 2);
  table.setRangeSelected(QTableWidgetSelectionRange(1, 0, 3, 3), true);
  EXPECT_EQ(tree.records->currentRow(), -1);
  EXPECT_GE(select.count(), 2);

  table.tellNode(1, 2);  // the record of row 1
  table.tellNode(1, 1);  // a value: nothing
  table.tellNode(1, 0);  // the list itself, cursor reset
  EXPECT_EQ(take.count(), 2);
  EXPECT_EQ(tree.records->currentRow(), -1);

  QVYRffEditor empty(tree.file, "/Records");
  tree.records->setRowCount(0);
  QVYRffEditorListTable none(&empty);
  EXPECT_EQ(none.columnCount(), 4);
  EXPECT_EQ(none.rowCount(), 0);
}

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
