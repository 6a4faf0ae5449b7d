// Node references: path arithmetic, lazy resolution that follows a list's
// row and a rebuilt subtree, value access, owner loss and change relay.
#include "nodes/xnode.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "nodes/clipboard.h"
#include "nodes/list.h"
#include "tests/nodes/filenode_fixture.h"

namespace xnode_test {

namespace {

// Initialising this variable registers the environment before the tests run. GoogleTest takes
// ownership of it, so nothing here deletes it.
auto* const environment = ::testing::AddGlobalTestEnvironment(new synth::QtEnvironment);

using fixture::MetricTableNode;
using fixture::TestFile;

// Builds a file node with a four-row list at "/hmtx/List" and a floating value at "/scale". No two
// cells hold the same number, so a value read back tells which row and column it came from: 700
// can only be the width in row 2.
class NodeReference : public ::testing::Test {
 protected:
  NodeReference() {
    file = new TestFile(QString(), 3);
    table = new MetricTableNode(file, "hmtx", fixture::metrics({{500, 10}, {600, 20}, {700, 30}, {800, 40}}));
    scale = new QVYRffValue(file, QVYRValidator::Float, 1.5, "scale");
  }
  // A test may delete the file itself if it then sets the pointer to null, which makes this delete
  // do nothing.
  ~NodeReference() override { delete file; }

  // The lookup goes by path and so clears the list's selected row. A test that depends on the
  // selection should call this once and keep the pointer.
  QVYRffList* list() { return qobject_cast<QVYRffList*>(file->findNode("/hmtx/List", 3)); }

  TestFile* file;
  MetricTableNode* table;
  QVYRffValue* scale;
};

TEST_F(NodeReference, MadeFromAListOnARowNamesTheListItself) {
  QVYRffList* l = list();
  ASSERT_NE(l, nullptr);
  // With row 2 selected, a path that took in the current row would end in "List#2". The reference
  // has to leave it out.
  ASSERT_TRUE(l->selectRow(2));
  QVYRffXNode ref(l);
  EXPECT_EQ(ref.path(), "/hmtx/List");
  EXPECT_EQ(ref.owner(), file);
  EXPECT_EQ(ref.node(), l);
  EXPECT_TRUE(ref.isList());
  EXPECT_EQ(ref.rowCount(), 4);
  EXPECT_EQ(ref.columnNames(), (std::vector<std::string>{"advanceWidth", "leftSideBearing"}));
  EXPECT_EQ(ref.columnIndex("leftSideBearing"), 1);
  EXPECT_EQ(ref.columnIndex("missing"), -1);

  // The cast gives the null pointer a node type, so that the constructor taking a node is the one
  // called.
  QVYRffXNode none(static_cast<QVYRffNode*>(nullptr));
  EXPECT_TRUE(none.isNull());
  EXPECT_EQ(none.node(), nullptr);
}

TEST_F(NodeReference, PathArithmetic) {
  struct Case {
    const char* start;
    int row;
    const char* name;
    const char* expected;
  };
  // A row from 0 up is written as "#row" after the current path, and -1 adds none. A name starting
  // with a slash replaces the whole path, but together with a row it empties the path, as a null
  // name does. A row at the end of the name is cut off: "x#4" adds only "x".
  const Case cases[] = {
      {"/OTF/hmtx/List", 12, "advanceWidth", "/OTF/hmtx/List#12/advanceWidth"},
      {"/OTF/hmtx/List", -1, "advanceWidth", "/OTF/hmtx/List/advanceWidth"},
      {"/a", 5, "/a/b", ""},
      {"/a", -1, "/a/b", "/a/b"},
      {"/a", -1, nullptr, ""},
      {"/a", 2, "x#4", "/a#2/x"},
      {"", -1, "x", "/x"},
      {"/a", 3, nullptr, ""},
  };
  // This is work on text alone: the file has no "/OTF" node, yet the paths are built. descend()
  // changes the reference in place, so each case starts with a new one.
  for (const Case& c : cases) {
    QVYRffXNode ref;
    ref.set(file, c.start);
    ref.descend(c.row, c.name);
    EXPECT_EQ(ref.path(), c.expected) << c.start << " " << c.row << " " << (c.name ? c.name : "(null)");
  }
  QVYRffXNode ref;
  ref.set(file, "/hmtx/List#7");  // a trailing row index is not kept
  EXPECT_EQ(ref.path(), "/hmtx/List");
  EXPECT_FALSE(ref.isNull());
  ref.clearPath();
  EXPECT_TRUE(ref.isNull());
  EXPECT_EQ(ref.owner(), file);
  const QVYRffXNode base = QVYRffXNode(table);
  EXPECT_EQ(base["List"].path(), "/hmtx/List");
  EXPECT_EQ(base.child(1, "List").path(), "/hmtx#1/List");
  EXPECT_EQ(base.path(), "/hmtx");  // children are copies
}

TEST_F(NodeReference, EqualityComparesOwnerAndPathText) {
  QVYRffXNode a, b, c;
  a.set(file, "/hmtx/List");
  b.set(file, "/hmtx/List");
  ASSERT_NE(a.node(), nullptr);  // only a is resolved
  EXPECT_TRUE(a == b);
  // Without the leading slash the text differs, and that is enough to make the references unequal.
  c.set(file, "hmtx/List");
  EXPECT_TRUE(a != c);
  // Declared after the references, this file is destroyed before them, so c outlives its owner.
  TestFile other;
  c.set(&other, "/hmtx/List");
  EXPECT_TRUE(a != c);
}

TEST_F(NodeReference, ResolvesOncePerChangeAndFollowsTheRow) {
  QVYRffList* l = list();  // looking the list up by path would deselect its row
  QVYRffXNode ref;
  ref.set(file, "/hmtx/List#2/advanceWidth");
  // The counters are shared by all references and keep running from test to test, so only
  // differences from a starting value mean anything.
  const unsigned resolutions = QVYRffXNode::validateCalls();
  const unsigned rechecks = QVYRffXNode::checkpathCalls();
  EXPECT_EQ(ref.valueInt(), 700);
  for (int i = 0; i < 100; ++i) {
    ASSERT_NE(ref.node(), nullptr);
    ASSERT_NE(ref.value(), nullptr);
  }
  EXPECT_EQ(QVYRffXNode::validateCalls(), resolutions + 1);
  EXPECT_EQ(ref.parentNode(), l);

  // The list shows another row under the same column nodes: the reference
  // drops its cache, resolves again, and the list goes back to row 2.
  ASSERT_TRUE(l->selectRow(0));
  // Only growth is checked, so the test does not depend on how many notifications one row change
  // sends.
  EXPECT_GT(QVYRffXNode::checkpathCalls(), rechecks);
  EXPECT_EQ(QVYRffXNode::validateCalls(), resolutions + 1);  // lazily: nothing yet
  bool ok = false;
  EXPECT_EQ(ref.valueInt(&ok), 700);
  EXPECT_TRUE(ok);
  EXPECT_EQ(l->currentRow(), 2);
  EXPECT_EQ(QVYRffXNode::validateCalls(), resolutions + 2);
  // Resolving moved the list back to row 2, which is itself a change of row. The reference must
  // not lose its new cache over that, so one more read adds no resolution.
  ref.node();
  EXPECT_EQ(QVYRffXNode::validateCalls(), resolutions + 2);
}

TEST_F(NodeReference, SurvivesARebuildOfItsSubtree) {
  QVYRffXNode ref;
  ref.set(file, "/hmtx/List#1/advanceWidth");
  // A QPointer turns null when its object is destroyed, which proves below that the old node is
  // gone and was not reused.
  QPointer<QVYRffNode> before = ref.node();
  ASSERT_FALSE(before.isNull());

  delete table->list.data();  // the cache goes with the node
  const unsigned resolutions = QVYRffXNode::validateCalls();
  // After the list is deleted, the table has to be told to build its children again; the next
  // lookup then finds a new list.
  table->invalidateChildren();
  QVYRffNode* after = ref.node();
  ASSERT_NE(after, nullptr);
  EXPECT_TRUE(before.isNull());
  EXPECT_EQ(ref.valueInt(), 600);
  EXPECT_EQ(QVYRffXNode::validateCalls(), resolutions + 1);

  // A path with no node resolves to nothing at every use until one exists.
  QVYRffXNode missing;
  missing.set(file, "/extra");
  EXPECT_EQ(missing.node(), nullptr);
  EXPECT_EQ(missing.node(), nullptr);
  // One resolution was for the rebuilt list and two were for the missing path: a failed lookup is
  // not cached, so a node added later is found.
  EXPECT_EQ(QVYRffXNode::validateCalls(), resolutions + 3);
  new QVYRffValue(file, QVYRValidator::UShort, 9, false, "extra");
  EXPECT_EQ(missing.valueInt(), 9);
}

TEST_F(NodeReference, ValuesAndFailures) {
  QVYRffXNode unresolved, table_, floating, rows;
  unresolved.set(file, "/nothing/here");
  table_.set(file, "/hmtx");
  floating.set(file, "/scale");
  rows.set(file, "/hmtx/List");
  // Starting from true makes the first check meaningful, since the failed read has to write false.
  bool ok = true;
  EXPECT_EQ(unresolved.valueText(&ok), "none");
  EXPECT_FALSE(ok);
  EXPECT_TRUE(unresolved.isReadOnly());
  // "none" stands for a path without a node, "noval" for a node that holds no value. Both set ok
  // to false.
  EXPECT_EQ(table_.valueText(&ok), "noval");
  EXPECT_FALSE(ok);
  EXPECT_EQ(floating.valueText(&ok), "1.5");
  EXPECT_TRUE(ok);
  EXPECT_EQ(floating.valueInt(&ok), 0);  // a float node is not an integer
  EXPECT_FALSE(ok);
  EXPECT_EQ(floating.type(), QVYRValidator::Float);
  EXPECT_EQ(rows.type(), 0);

  unresolved.setText("5");  // writes nothing, no crash
  unresolved.setValueInt("x", 1, true);

  // The row and name are added to the reference's own path, so this reads
  // "/hmtx/List#3/advanceWidth". The rows run from 0 to 3, and row 9 therefore gives "none".
  EXPECT_EQ(rows.valueText(3, "advanceWidth", &ok), "800");
  EXPECT_TRUE(ok);
  EXPECT_EQ(rows.valueText(9, "advanceWidth", &ok), "none");
  EXPECT_FALSE(ok);
  EXPECT_EQ(rows.valueInt(1, "leftSideBearing", &ok), 20);
  rows.setValueInt(3, "advanceWidth", 900, true);
  EXPECT_EQ(rows.valueInt(3, "advanceWidth"), 900);
  EXPECT_EQ(rows.findNode(0, "advanceWidth"), file->findNode("/hmtx/List#0/advanceWidth", 3));

  QVYRffXNode root;
  // The path "/" names the owner itself. Names passed from there need no leading slash and may
  // span several levels.
  root.set(file, "/");
  EXPECT_TRUE(root.isOwner());
  root.setValueDouble("scale", 2.25, false);
  EXPECT_DOUBLE_EQ(scale->doubleValue(), 2.25);
  root.setValueDouble("hmtx/List#0/advanceWidth", 3.0, false);  // an integer is left alone
  EXPECT_EQ(rows.valueInt(0, "advanceWidth"), 500);
}

TEST_F(NodeReference, RelaysChangesAndDropsADestroyedOwner) {
  QVYRffXNode resolved, unresolved;
  resolved.set(file, "/hmtx/List#1/advanceWidth");
  unresolved.set(file, "/hmtx/List#2/advanceWidth");
  ASSERT_NE(resolved.node(), nullptr);
  // This reference was never resolved and names row 2, while the edit below is in row 1. It still
  // relays the report, so relaying needs neither a cached node nor a matching path.
  QSignalSpy pathSpy(&unresolved, qOverload<const char*>(&QVYRffXNode::formatChanged));
  QSignalSpy plainSpy(&resolved, qOverload<>(&QVYRffXNode::formatChanged));
  resolved.setText("650");
  EXPECT_EQ(pathSpy.count(), 1);
  EXPECT_EQ(plainSpy.count(), 1);

  QVYRClipboard clip;
  const QVYRffSelection sel("/hmtx/List", 1);
  EXPECT_EQ(resolved.canCopy(&clip, sel), list()->canCopy(&clip, sel));
  QVYRffXNode none = QVYRffXNode::nullReference();
  EXPECT_TRUE(none.isNull());
  EXPECT_FALSE(none.canCopy(&clip, sel));

  QSignalSpy dropped(&resolved, &QVYRffXNode::droppedOwner);
  delete file;
  // Cleared so that the fixture's destructor does not delete the file again.
  file = nullptr;
  EXPECT_EQ(dropped.count(), 1);
  EXPECT_TRUE(resolved.isNull());
  EXPECT_EQ(resolved.owner(), nullptr);
  EXPECT_EQ(resolved.node(), nullptr);
  EXPECT_EQ(resolved.valueText(), "none");
  resolved.removeSelection(sel, 1, true);  // without an owner: nothing
}

}  // namespace

}  // namespace xnode_test
