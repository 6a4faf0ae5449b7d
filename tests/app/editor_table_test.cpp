// Struct and list tables: cells, edits written through paths, change reports
// and the signals toward the browser.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QSignalSpy>

#include "app/editor.h"
#include "app/editortable.h"
#include "nodes/application.h"
#include "nodes/clipboard.h"
#include "tests/nodes/gridtree.h"
#include "tests/nodes/apptesting.h"

using gridtest::Record;
using gridtest::Tree;

namespace {

// Reads the header texts from left to right. Each column must have a header item, since its
// pointer is used unchecked; a table without columns gives an empty list.
QStringList headers(QTableWidget& table) {
  QStringList out;
  for (int c = 0; c < table.columnCount(); ++c) out << table.horizontalHeaderItem(c)->text();
  return out;
}

// Finds a row by the text of its second column and returns the topmost match, or -1 when none has
// it. Cells may be null and are passed over.
int rowNamed(QTableWidget& table, const QString& name) {
  for (int r = 0; r < table.rowCount(); ++r)
    if (table.item(r, 1) && table.item(r, 1)->text() == name) return r;
  return -1;
}

// Reads the value from the node tree, not from a cell, so a test can tell what was stored from
// what is shown.
QString valueAt(QVYRffNode* root, const char* path) { return root->valueText(path); }

}  // namespace

TEST(StructTable, ShowsChildrenWithKindsAndFlags) {
  Tree tree;
  auto* inner = new Record(tree.head, "inner");
  // This nested value shares its name with a field of head. It must not get a row of its own: the
  // row found below has to show 2048, not 5.
  new QVYRffValue(inner, QVYRValidator::UShort, 5, false, "unitsPerEm", 2);
  new QVYRffValue(tree.head, QVYRValidator::UShort, 1, false, "locked", 1);
  QVYRffTableEditor editor(tree.file, "/head");
  QVYRffEditorStructTable table(&editor);
  EXPECT_EQ(headers(table), QStringList({"Type", "Name", "Value", "Comment"}));
  // Seven fields of the test tree's head record plus "inner" and "locked" make nine.
  EXPECT_EQ(table.rowCount(), 9);
  const int units = rowNamed(table, "unitsPerEm");
  ASSERT_GE(units, 0);
  auto* value = static_cast<QVYRffTableEditorItem*>(table.item(units, 2));
  EXPECT_EQ(value->text(), "2048");
  EXPECT_EQ(value->kind(), QVYRffTableEditorItem::ValueCell);
  // The comparison is exact: a value cell carries the editable flag and no other, not even enabled
  // or selectable.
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

  // An unresolved path leaves the table without columns as well as rows, unlike an empty list,
  // which keeps its headers.
  QVYRffTableEditor none(tree.file, "/noSuchNode");
  QVYRffEditorStructTable empty(&none);
  EXPECT_EQ(empty.rowCount(), 0);
  EXPECT_EQ(empty.columnCount(), 0);
}

TEST(StructTable, EditsAreStoredAndRefusedValuesCorrected) {
  Tree tree;
  QVYRffTableEditor editor(tree.file, "/head");
  QVYRffEditorStructTable table(&editor);
  const int units = rowNamed(table, "unitsPerEm");
  table.item(units, 2)->setText("1000");
  EXPECT_EQ(valueAt(tree.file, "/head/unitsPerEm"), "1000");
  EXPECT_EQ(table.item(units, 2)->text(), "1000");
  // A UShort cannot take 70000: the node keeps its value and the cell shows it.
  table.item(units, 2)->setText("70000");
  // A UShort ends at 65535. The node still holds the 1000 of the accepted edit, and the cell,
  // which had briefly read 70000, must be set back to that same text.
  EXPECT_EQ(valueAt(tree.file, "/head/unitsPerEm"), "1000");
  EXPECT_EQ(table.item(units, 2)->text(), "1000");
}

// Three values are called unitsPerEm here: in /head, in /head/inner and in /headX. Matching
// reports by the last name or by a path prefix would put 9 or 8 into the cell that must stay at
// 2048.
TEST(StructTable, ChangeReportsMatchWholePaths) {
  Tree tree;
  // A nested value and a sibling record that share a child's name, and a
  // sibling whose name starts with the edited node's name.
  auto* inner = new Record(tree.head, "inner");
  auto* innerUnits = new QVYRffValue(inner, QVYRValidator::UShort, 5, false, "unitsPerEm", 2);
  auto* other = new Record(tree.file, "headX");
  auto* otherUnits = new QVYRffValue(other, QVYRValidator::UShort, 7, false, "unitsPerEm", 2);
  QVYRffTableEditor editor(tree.file, "/head");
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
  // The child is added before the report is sent, so that the rebuild finds it: eight rows become
  // nine.
  emit tree.file->formatChanged("/head");
  EXPECT_EQ(table.rowCount(), 9);
}

TEST(StructTable, DoubleClickOpensRecordsOrTheNodeItself) {
  Tree tree;
  new Record(tree.head, "inner");
  QVYRffTableEditor editor(tree.file, "/head");
  QVYRffEditorStructTable table(&editor);
  QList<QByteArray> taken;
  // The path arrives as a bare pointer, so the slot copies it into a QByteArray that stays valid
  // after the signal returns.
  QObject::connect(&table, &QVYRffEditorTable::takeNode, [&](QVYRffFile* file, const char* path) {
    EXPECT_EQ(file, tree.file);
    taken << QByteArray(path);
  });
  const int inner = rowNamed(table, "inner");
  // Three calls give two reports: the title cell opens the record, the name cell opens the edited
  // node, and the value cell reports nothing.
  table.tellNode(inner, 2);
  table.tellNode(inner, 1);
  table.tellNode(rowNamed(table, "unitsPerEm"), 2);  // a value is edited in place
  EXPECT_EQ(taken, QList<QByteArray>({"/head/inner", "/head"}));
}

TEST(ListTable, RowsColumnsEditsAndChangeReports) {
  Tree tree(6, 3);
  QVYRffTableEditor editor(tree.file, "/font/hmtx/List");
  QVYRffEditorListTable table(&editor);
  EXPECT_EQ(headers(table), QStringList({"#", "advanceWidth", "leftSideBearing", "Description"}));
  ASSERT_EQ(table.rowCount(), 6);
  EXPECT_EQ(table.item(4, 0)->text(), "4");
  // The advance widths of the test list are 500 plus the row, counted from zero, so a row mix-up
  // shows in the number.
  EXPECT_EQ(table.item(4, 1)->text(), "504");
  EXPECT_EQ(static_cast<QVYRffTableEditorItem*>(table.item(4, 0))->kind(), QVYRffTableEditorItem::RowNumber);
  EXPECT_EQ(static_cast<QVYRffTableEditorItem*>(table.item(4, 3))->kind(), QVYRffTableEditorItem::Comment);

  table.item(2, 1)->setText("777");
  EXPECT_EQ(valueAt(tree.file, "/font/hmtx/List#2/advanceWidth"), "777");
  // An FWord is a signed 16-bit number and ends at 32767, so the cell goes back to the bearing it
  // had, 2 in row 2.
  table.item(2, 2)->setText("999999");  // out of FWord range: refused
  EXPECT_EQ(table.item(2, 2)->text(), "2");

  // An edit made elsewhere reaches exactly its cell.
  tree.file->setValueText("/font/hmtx/List#5/leftSideBearing", "-40", true);
  EXPECT_EQ(table.item(5, 2)->text(), "-40");
  EXPECT_EQ(table.item(5, 1)->text(), "505");
}

TEST(ListTable, SelectionMovesTheCursorAndDoubleClicksOpenNodes) {
  Tree tree(6, 4);
  QVYRffTableEditor editor(tree.file, "/Records");
  QVYRffEditorListTable table(&editor);
  QSignalSpy select(&table, &QVYRffEditorTable::selectNode);
  QList<QByteArray> taken;
  QObject::connect(&table, &QVYRffEditorTable::takeNode,
                   [&](QVYRffFile*, const char* path) { taken << QByteArray(path); });
  EXPECT_EQ(headers(table), QStringList({"#", "value", "Sub", "Description"}));
  EXPECT_EQ(static_cast<QVYRffTableEditorItem*>(table.item(1, 2))->kind(), QVYRffTableEditorItem::Title);

  // A sibling list whose name starts with this list's name is not this list.
  new gridtest::RecordList(tree.file, "Records2", 4);
  // "/Records2#1/value" begins with "/Records" and names the same row and column, so a prefix
  // match would turn the 10 below into 5.
  tree.file->setValueText("/Records2#1/value", "5", true);
  EXPECT_EQ(table.item(1, 1)->text(), "10");

  table.selectRow(2);
  EXPECT_EQ(tree.records->currentRow(), 2);
  // The range joins the row already selected, giving rows 1 to 3. With several rows selected the
  // list has no current row, hence -1.
  table.setRangeSelected(QTableWidgetSelectionRange(1, 0, 3, 3), true);
  EXPECT_EQ(tree.records->currentRow(), -1);
  EXPECT_GE(select.count(), 2);

  table.tellNode(1, 2);  // the record of row 1
  table.tellNode(1, 1);  // a value: nothing
  table.tellNode(1, 0);  // the list itself, cursor reset
  EXPECT_EQ(taken, QList<QByteArray>({"/Records#1/Sub", "/Records"}));
  EXPECT_EQ(tree.records->currentRow(), -1);

  QVYRffTableEditor empty(tree.file, "/Records");
  // The list is emptied before the second table is built. Four columns remain, which shows that
  // they do not depend on there being a row to read them from.
  tree.records->setRowCount(0);
  QVYRffEditorListTable none(&empty);
  EXPECT_EQ(none.columnCount(), 4);
  EXPECT_EQ(none.rowCount(), 0);
}

// A file whose copy and remove only record what they were asked; the copy
// puts an entry on the clipboard only when copies are allowed.
class EditFile : public gridtest::GridFile {
 public:
  using GridFile::GridFile;
  // The call is recorded even when nothing reaches the clipboard, so a test can tell a copy that
  // was tried from one that had a result.
  void copySelection(QVYRClipboard* clip, const QVYRffSelection& sel) override {
    copied << QByteArray(sel.nodepath());
    if (allowCopy && clip) clip->setEntry("row", 3, "rows");
  }
  // The rows stay in the list, so the table keeps its selection for the second cut.
  void removeSelection(const QVYRffSelection& sel, int, bool) override { removed << QByteArray(sel.nodepath()); }
  void fixupSelection(const QVYRffSelection& sel, int mode, bool) override {
    fixed << QByteArray(sel.nodepath()) + ":" + QByteArray::number(mode);
  }
  bool allowCopy = true;
  QList<QByteArray> copied;
  QList<QByteArray> removed;
  QList<QByteArray> fixed;
};

TEST(TableEditor, WidgetFollowsTheKindOfNode) {
  Tree tree(4, 3);
  QWidget host;
  struct Case {
    const char* path;
    const char* widgetClass;
  } cases[] = {{"/", "QVYRffEditorTreeWidget"},
               {"/Records", "QVYRffEditorListTable"},
               {"/head", "QVYRffEditorStructTable"}};
  for (const Case& c : cases) {
    QVYRffTableEditor editor(tree.file, c.path);
    editor.setEditParent(&host, 0);
    editor.setEditType(1);
    ASSERT_NE(editor.widget(), nullptr) << c.path;
    // The class name is compared rather than cast to, because a cast would also accept a derived
    // class.
    EXPECT_STREQ(editor.widget()->metaObject()->className(), c.widgetClass);
    EXPECT_EQ(editor.widget()->parentWidget(), &host);
    // The same edit type again keeps the widget.
    QWidget* before = editor.widget();
    // The spy is set up after the first build and so counts signals of the repeated call alone.
    QSignalSpy changed(&editor, &QVYRffEditor::widgetChanged);
    editor.setEditType(1);
    EXPECT_EQ(editor.widget(), before);
    EXPECT_EQ(changed.count(), 0);
  }
  // A path that does not resolve shows no widget.
  QVYRffTableEditor lost(tree.file, "/gone");
  lost.setEditType(1);
  EXPECT_EQ(lost.widget(), nullptr);
}

TEST(TableEditor, SelectionAndEditCommands) {
  auto* file = new EditFile(QStringLiteral("/tmp/edit-test.ttf"));
  new gridtest::RecordList(file, "Records", 5);
  QVYRffTableEditor editor(file, "/Records");
  editor.setEditType(1);
  auto* table = qobject_cast<QVYRffEditorListTable*>(editor.widget());
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(editor.selection().first(), QVYRff::noindex);
  table->setRangeSelected(QTableWidgetSelectionRange(1, 0, 3, 3), true);
  const QVYRffSelection sel = editor.selection();
  EXPECT_STREQ(sel.nodepath(), "/Records");
  EXPECT_EQ(sel.first(), 1u);
  EXPECT_EQ(sel.last(), 3u);

  QVYRClipboard* clip = QVYRApplication::application()->clipboard();
  // A stale entry makes the clearing visible: without it the clipboard would hold two entries
  // after the cut.
  clip->setEntry("old", 3, "old");
  editor.cut();
  EXPECT_EQ(file->copied.size(), 1);
  EXPECT_EQ(file->removed, QList<QByteArray>({"/Records"}));
  EXPECT_EQ(clip->count(), 1);  // cleared before the copy

  // A copy that yields nothing keeps the rows where they are.
  file->allowCopy = false;
  editor.cut();
  // The copy was tried again but left the clipboard empty, so the removal did not follow: two
  // copies, still one removal.
  EXPECT_EQ(file->copied.size(), 2);
  EXPECT_EQ(file->removed.size(), 1);
  EXPECT_TRUE(clip->isEmpty());

  editor.fixup(QVYRffNode::FixupSort);
  QVYRffTableEditor root(file, "/");
  root.setEditType(1);
  // Selecting the root first shows that the fixup finds a selection and still leaves it alone. The
  // only record is the sort of the list, whose mode is 3.
  root.setNodeSelected("/");
  EXPECT_STREQ(root.selection().nodepath(), "/");
  root.fixup(QVYRffNode::FixupAll);  // nothing at the root
  EXPECT_EQ(file->fixed, QList<QByteArray>({"/Records:3"}));
  // Both editors are locals and outlive the file, so their destructors run after it is gone.
  // Checks that use the file belong above this line.
  delete file;
}

// The environment is not registered with GoogleTest, so it is set up, torn down and deleted by
// hand. The result is kept until the teardown is done and then becomes the exit code.
int main(int argc, char** argv) {
  quilltest::ApplicationEnvironment* env = new quilltest::ApplicationEnvironment;
  env->SetUp();
  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  env->TearDown();
  delete env;
  return result;
}
