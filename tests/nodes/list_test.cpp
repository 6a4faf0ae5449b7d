// List nodes as row cursors over a record array: row selection and paths,
// storing edited rows, the range operations (remove, copy, paste, grow,
// fix-up) through the record-array routines and the clipboard, and the
// messages of the default operations.
#include <gtest/gtest.h>

#include <functional>

#include "nodes/clipboard.h"
#include "nodes/list.h"
#include "nodes/struct.h"
#include "tests/nodes/filenode_fixture.h"

namespace list_test {

namespace {

using fixture::MetricList;
using fixture::MetricTableNode;
using fixture::metrics;
using fixture::TestFile;

// Registering at namespace scope runs during static initialisation, before the first test starts.
// The framework takes ownership of the environment, so the pointer must not be deleted here.
const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new synth::QtEnvironment);

// Reads the table's records directly rather than through the list. An edit still held in the value
// nodes of the shown row is therefore missing from the result until the row is stored.
std::vector<int> widths(const MetricTableNode& t) {
  std::vector<int> out;
  for (const HmtxMetric& m : t.table.values()) out.push_back(m.advanceWidth);
  return out;
}

// Member order matters: hmtx takes the address of file in its initialiser, so file must be
// declared, and thereby constructed, first.
struct Tree {
  TestFile file;
  MetricTableNode* hmtx;
  MetricList* list;
  explicit Tree(std::initializer_list<std::pair<int, int>> rows)
      : hmtx(new MetricTableNode(&file, "hmtx", metrics(rows))) {
    file.ensureLoaded();
    // The list pointer is copied only after the table has loaded, and the first test asserts that
    // it is not null before using it.
    hmtx->ensureLoaded();
    list = hmtx->list;
  }
};

// Rows count from 0 and -1 stands for no row, so in six rows the last one is 5 with width 60. The
// path carries the row as a "#5" suffix, which the list's children inherit.
TEST(ListCursor, RowsAreShownOneAtATimeAndNamedInPaths) {
  Tree t({{10, 1}, {20, 2}, {30, 3}, {40, 4}, {50, 5}, {60, 6}});
  MetricList* list = t.list;
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->count(), 6);
  EXPECT_EQ(list->currentRow(), -1);
  EXPECT_EQ(list->columnNames(), (QList<QByteArray>{"advanceWidth", "leftSideBearing"}));
  EXPECT_EQ(synth::names(list, QVYRffNode::Always), (std::vector<std::string>{"advanceWidth", "leftSideBearing"}));

  EXPECT_TRUE(list->selectRow(5));
  EXPECT_EQ(list->path(), "/hmtx/List#5");
  EXPECT_EQ(list->child("advanceWidth")->path(), "/hmtx/List#5/advanceWidth");
  EXPECT_EQ(list->child<QVYRffValue>("advanceWidth")->intValue(), 60);
  EXPECT_TRUE(list->isLastRow());

  // The row already shown is neither stored nor loaded again.
  const int loads = list->loads, stores = list->stores;
  EXPECT_TRUE(list->selectRow(5));
  EXPECT_EQ(list->loads, loads);
  EXPECT_EQ(list->stores, stores);

  EXPECT_TRUE(list->selectRow(4));
  EXPECT_FALSE(list->isLastRow());
  EXPECT_EQ(list->stores, stores + 1);  // the row left is stored

  list->deselectRow();
  EXPECT_EQ(list->path(), "/hmtx/List");
  EXPECT_EQ(list->child("advanceWidth")->path(), "/hmtx/List/advanceWidth");

  // Row 6 is one past the end, the other two lie below the -1 that means no row. Selecting row 2
  // first shows that a failed selection clears the cursor instead of leaving the old row, and that
  // moving on from there fails too rather than starting at row 0.
  for (int bad : {6, -2, -100}) {
    EXPECT_TRUE(list->selectRow(2));
    EXPECT_FALSE(list->selectRow(bad)) << bad;
    EXPECT_EQ(list->currentRow(), -1) << bad;
    EXPECT_FALSE(list->selectNextRow()) << bad;
  }

  // Paths choose rows; the last component without a row resets the list.
  auto* lsb = qobject_cast<QVYRffValue*>(t.file.findNode("/hmtx/List#3/leftSideBearing"));
  ASSERT_NE(lsb, nullptr);
  EXPECT_EQ(lsb->intValue(), 4);
  EXPECT_EQ(list->currentRow(), 3);
  // The lookup itself moves the cursor, so these checks depend on their order: row 3 is still
  // shown from the lookup before, and this call clears it.
  EXPECT_EQ(t.file.findNode("/hmtx/List"), list);
  EXPECT_EQ(list->currentRow(), -1);
  // Reading a row's text leaves the cursor on that row. A row that does not exist gives an empty
  // text and no current row.
  EXPECT_EQ(list->rowText(1, "advanceWidth"), "20");
  EXPECT_EQ(list->currentRow(), 1);
  EXPECT_EQ(list->rowText(9, "advanceWidth"), "");
  EXPECT_EQ(list->currentRow(), -1);
}

// An edit lives in the value node until the row is left. Width 222 in row 1 reaches the table only
// when the cursor moves to row 2, while the commit stores row 2 without moving.
TEST(ListCursor, AnEditedRowIsStoredWhenTheCursorMovesOrOnCommit) {
  Tree t({{10, 1}, {20, 2}, {30, 3}});
  ASSERT_TRUE(t.list->selectRow(1));
  t.list->child<QVYRffValue>("advanceWidth")->setIntValue(222);
  EXPECT_EQ(widths(*t.hmtx), (std::vector<int>{10, 20, 30}));
  EXPECT_TRUE(t.list->selectNextRow());
  EXPECT_EQ(widths(*t.hmtx), (std::vector<int>{10, 222, 30}));

  t.list->child<QVYRffValue>("leftSideBearing")->setIntValue(-7);
  t.file.commitIfLoaded();
  EXPECT_EQ(t.hmtx->table.rows[2].leftSideBearing, -7);
  EXPECT_EQ(t.list->currentRow(), 2);  // commit keeps the row shown
}

TEST(ListRanges, RemoveGrowAndFixupWorkOnTheRecordArray) {
  // The widths come from the table's records and rowCount from the list's own count. They are kept
  // apart because the two can differ, as after a removal with mode 0.
  struct Case {
    const char* what;
    std::function<void(Tree&)> act;
    std::vector<int> widths;
    int rowCount;
    bool notified;
  };
  // Each case starts from widths 40, 20, 30, 10, unsorted so that sorting shows. A selection names
  // its first and last row, both included: rows 1 to 2 are 20 and 30, so removing them leaves 40
  // and 10, and growing puts a second 20, 30 behind the first pair.
  const std::vector<Case> cases = {
      {"remove mode 0 keeps the old count and tells nobody",
       [](Tree& t) { t.list->removeSelection(QVYRffSelection("/hmtx/List", 1, 2), 0, true); },
       {40, 10},
       4,
       false},
      {"remove mode 1 recounts and notifies",
       [](Tree& t) { t.list->removeSelection(QVYRffSelection("/hmtx/List#3", 1, 2), 1, true); },
       {40, 10},
       2,
       true},
      {"grow duplicates the selected rows after the last one",
       [](Tree& t) { t.list->growSelection(QVYRffSelection("/hmtx/List", 1, 2), 1, true); },
       {40, 20, 30, 20, 30, 10},
       6,
       true},
      {"grow without rows duplicates row 0",
       [](Tree& t) { t.list->growSelection(QVYRffSelection("/hmtx/List"), 1, false); },
       {40, 40, 20, 30, 10},
       5,
       false},
      {"fix-up 3 sorts",
       [](Tree& t) { t.list->fixupSelection(QVYRffSelection("/hmtx/List"), 3, true); },
       {10, 20, 30, 40},
       4,
       true},
      {"fix-up 4 also drops duplicates",
       [](Tree& t) {
         // Growing by rows 0 to 3 doubles the array to eight records, 40, 20, 30, 10 twice over.
         // The fix-up then has one duplicate of each width to drop and ends with four.
         t.list->growSelection(QVYRffSelection("/hmtx/List", 0, 3), 0, false);
         t.list->fixupSelection(QVYRffSelection("/hmtx/List"), 4, false);
       },
       {10, 20, 30, 40},
       4,
       false},
  };
  for (const Case& c : cases) {
    Tree t({{40, 0}, {20, 0}, {30, 0}, {10, 0}});
    int notes = 0;
    // The signal is overloaded, and the empty argument list picks the form without a path. The
    // lambda refers to notes, which outlives the action run below.
    QObject::connect(&t.file, qOverload<>(&QVYRffFile::formatChanged), [&] { ++notes; });
    testing::internal::CaptureStdout();
    c.act(t);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(widths(*t.hmtx), c.widths) << c.what;
    EXPECT_EQ(t.list->count(), c.rowCount) << c.what;
    EXPECT_EQ(notes, c.notified ? 1 : 0) << c.what;
  }
}

// With no row 0 to duplicate, growing falls back to creating an item, here with width 1000.
TEST(ListRanges, GrowOnAnEmptyListCreatesTheInitialItem) {
  Tree t({});
  t.list->growSelection(QVYRffSelection("/hmtx/List"), 1, true);
  EXPECT_EQ(widths(*t.hmtx), std::vector<int>{1000});
  EXPECT_EQ(t.list->count(), 1);
}

// Rows 1 and 2 of the first font hold 21 and 30 after the edit. Pasted over row 1 of the second
// font they replace its 200, giving 100, 21, 30, 300.
TEST(ListClipboard, RowsCopiedFromOneFontPasteIntoTheSameListOfAnother) {
  Tree a({{10, 1}, {20, 2}, {30, 3}, {40, 4}});
  Tree b({{100, 0}, {200, 0}, {300, 0}});
  QVYRClipboard clip;
  ASSERT_TRUE(a.list->selectRow(1));
  a.list->child<QVYRffValue>("advanceWidth")->setIntValue(21);  // copy commits first
  a.list->copySelection(&clip, QVYRffSelection("/hmtx/List#1", 1, 2));
  ASSERT_EQ(clip.count(), 1);
  EXPECT_STREQ(clip.lastName(), "/hmtx/List#1");
  char* bytes = nullptr;
  int size = 0;
  clip.lastData(&bytes, &size);
  ASSERT_GE(size, 4);
  int32_t count = 0;
  // Copying the bytes out avoids any assumption about the alignment of the block. The size check
  // above must come first, or this could read past its end.
  std::memcpy(&count, bytes, 4);
  EXPECT_EQ(count, 2);  // the element count in front of the records
  EXPECT_EQ(size, 4 + 2 * int(sizeof(HmtxMetric)));

  const QVYRffSelection target("/hmtx/List", 1);
  EXPECT_TRUE(b.list->canPaste(&clip, target));
  b.list->pasteSelection(&clip, target, 1, true);  // the selected row is replaced
  EXPECT_EQ(widths(*b.hmtx), (std::vector<int>{100, 21, 30, 300}));
  EXPECT_EQ(b.list->count(), 4);

  // Only a list of the same path shape takes the rows.
  TestFile other;
  // The entry was copied under "/hmtx/List#1". The row suffix did not stop the paste into
  // "/hmtx/List", but another table name does.
  auto* vmtx = new MetricTableNode(&other, "vmtx", metrics({{1, 1}}));
  vmtx->ensureLoaded();
  EXPECT_FALSE(vmtx->list->canPaste(&clip, QVYRffSelection("/vmtx/List")));
  b.file.setAccess(1);
  EXPECT_FALSE(b.list->canPaste(&clip, target));  // read only
}

TEST(ListClipboard, CopyAndPasteReportFailuresOfTheRecordRoutines) {
  Tree t({{10, 1}});
  QVYRClipboard clip;
  testing::internal::CaptureStdout();
  t.list->copyRecords(&clip, 3, 1, &t.hmtx->table, 0, fixture::metricAccessor);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");  // last < first: nothing at all
  EXPECT_TRUE(clip.isEmpty());

  // A block that promises more rows than it holds.
  const int32_t lie = 1000;
  // The entry is a count of 1000 in four bytes with no record behind it. The paste must fail with
  // code 7 and leave the single row as it was.
  clip.setEntry(&lie, 4, "/hmtx/List");
  testing::internal::CaptureStdout();
  t.list->pasteSelection(&clip, QVYRffSelection("/hmtx/List"), 1, false);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "[ERROR] Paste clipboard to node \"/hmtx/List\" failed with error code 7.\n");
  EXPECT_EQ(widths(*t.hmtx), std::vector<int>{10});
}

TEST(ListDefaults, UnsupportedRangeOperationsOnlyReport) {
  TestFile file;
  auto* list = new QVYRffList(&file, "plain");
  QVYRClipboard clip;
  testing::internal::CaptureStdout();
  list->removeRange(1, 2);
  list->copyRange(&clip, 3, 4);
  list->createItem();
  // No row can be duplicated in this list, so growing ends in the same message as createItem,
  // which is why that line is expected twice.
  list->grow(QVYRffSelection("/plain"));
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "[ERROR] Don't know how to remove range 1 - 2 from node \"/plain\".\n"
            "[ERROR] Don't know how to copy range 3 - 4 of node \"/plain\".\n"
            "[ERROR] Don't know how to create \"/plain\" list item from scratch.\n"
            "[ERROR] Don't know how to create \"/plain\" list item from scratch.\n");
  EXPECT_TRUE(clip.isEmpty());
  EXPECT_FALSE(list->selectRow(0));  // no row can be loaded
  EXPECT_TRUE(QVYRff::isList(list));
  EXPECT_FALSE(QVYRff::isList(new QVYRffStruct(&file, "s")));
}

}  // namespace

}  // namespace list_test
