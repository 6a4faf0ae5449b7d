// The node base over a synthetic tree: lazy loading, the update protocol
// (announce, keep, delete stale) and its order, ownership through the
// children index, access and capabilities, typed child access, the selection
// protocol, record paste, the exit statistics and the framework's messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "nodes/clipboard.h"
#include "nodes/node.h"
#include "tests/nodes/synthetic_tree.h"

namespace node_test {

namespace {

using synth::List;
using synth::names;
using synth::Node;
using synth::Root;

// Registered during static initialisation so that it is set up before the first test. The
// framework owns and deletes it.
const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new synth::QtEnvironment);

// The layout gives the child names for each path, and the log records the updates, creations,
// deletions and commits that result. The names come back in layout order, "b" before "a", not
// sorted.
TEST(NodeLoading, ChildrenAreBuiltOnlyWhenAskedFor) {
  Root root;
  root.layout["/"] = {"b", "a"};
  root.layout["/a"] = {"x"};
  EXPECT_TRUE(names(&root, 0).empty());
  EXPECT_TRUE(names(&root, QVYRffNode::IfLoaded).empty());
  EXPECT_TRUE(root.log.empty());
  EXPECT_EQ(root.child<Node>("a"), nullptr);  // typed access never loads

  EXPECT_EQ(names(&root, QVYRffNode::LoadFirst | QVYRffNode::IfLoaded), (std::vector<std::string>{"b", "a"}));
  QVYRffNode* a = root.child("a");
  ASSERT_NE(a, nullptr);
  EXPECT_FALSE(a->isLoaded());
  // Always lists the children present at the moment and loads nothing, so the result is empty.
  // childCount in the next check does load, and that is what puts "update /a" into the log.
  EXPECT_EQ(names(a, QVYRffNode::Always), std::vector<std::string>{});
  EXPECT_EQ(a->childCount(), 1);
  EXPECT_EQ(root.log, (std::vector<std::string>{"update /", "new b", "new a", "update /a", "new x"}));

  // A node class without its own update has no children after loading.
  QVYRffNode bare(&root, "bare");
  // The child was made by hand and no update announces it. Loading treats it as stale and deletes
  // it, so this pointer must not be kept.
  new QVYRffNode(&bare, "gone");
  EXPECT_EQ(bare.children(QVYRffNode::Always).size(), 1);
  EXPECT_EQ(bare.children(QVYRffNode::LoadFirst).size(), 0);
  EXPECT_EQ(bare.childCount(), 0);
}

// Children are matched by name: "b" and "c" survive as the same objects, "new" is created and "a"
// goes. The order afterwards is that of the new layout.
TEST(NodeUpdate, RefreshKeepsAnnouncedChildrenAndDeletesTheRest) {
  Root root;
  root.layout["/"] = {"a", "b", "c"};
  root.layout["/b"] = {"deep"};
  root.ensureLoaded();
  QVYRffNode* b = root.child("b");
  b->ensureLoaded();
  QVYRffNode* deep = b->child("deep");
  root.log.clear();

  root.layout["/"] = {"c", "new", "b"};
  // Invalidating only marks the children as out of date. The rebuild happens in the childCount
  // call that follows, and the deletion comes last in the log because a child is known to be stale
  // only after all others were announced.
  root.invalidateChildren();
  EXPECT_EQ(root.childCount(), 3);
  EXPECT_EQ(names(&root), (std::vector<std::string>{"c", "new", "b"}));
  EXPECT_EQ(root.child("b"), b);  // kept with its own subtree and state
  EXPECT_EQ(b->child("deep"), deep);
  EXPECT_EQ(root.child("a"), nullptr);
  EXPECT_EQ(root.log, (std::vector<std::string>{"update /", "new new", "delete a"}));

  // Invalidating made the kept child unloaded too; it rebuilds on demand.
  EXPECT_FALSE(b->isLoaded());
  EXPECT_EQ(b->childCount(), 1);
  EXPECT_EQ(b->child("deep"), deep);
}

// The node "y" is never loaded, so the commit passes it by and does not load it either. "inner"
// has no children but was loaded, so it is visited, after its parent.
TEST(NodeUpdate, CommitVisitsOnlyTheLoadedSubtreeInIndexOrder) {
  Root root;
  root.layout["/"] = {"z", "y"};
  root.layout["/z"] = {"inner"};
  root.layout["/y"] = {"never"};
  root.ensureLoaded();
  root.child("z")->ensureLoaded();
  root.child("z")->child("inner")->ensureLoaded();
  root.log.clear();
  root.commitIfLoaded();
  EXPECT_EQ(root.log, (std::vector<std::string>{"commit /", "commit /z", "commit /z/inner"}));
}

TEST(NodeOwnership, DirectDeletionLeavesTheParentIndex) {
  // The counters run for the whole process, so the test compares with the value at its start. The
  // inner block destroys the root, and with it the remaining children, before the second reading.
  const int alive = QVYRffNode::nodesAlive();
  {
    Root root;
    root.layout["/"] = {"a", "b", "c"};
    root.ensureLoaded();
    delete root.child("b");
    EXPECT_EQ(root.child("b"), nullptr);
    EXPECT_EQ(root.childCount(), 2);
    EXPECT_EQ(names(&root), (std::vector<std::string>{"a", "c"}));

    // Deleted while the parent is in an update: gone at once, never freed twice.
    root.markChildrenStale();
    root.keepChild(root.child("a"));
    delete root.child("a");
    root.deleteStaleChildren();
    EXPECT_EQ(root.childCount(), 0);
  }
  EXPECT_EQ(QVYRffNode::nodesAlive(), alive);
}

TEST(NodeOwnership, SecondChildUnderOneNameReplacesTheFirst) {
  Root root;
  root.ensureLoaded();
  auto* first = new Node(&root, "dup");
  new Node(first, "below");
  testing::internal::CaptureStderr();
  // Creating the second child deletes the first one with its subtree. The pointer first is
  // dangling from here on and must not be used.
  auto* second = new Node(&root, "dup");
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("[vyrnode error]  : child \"dup\" created twice"), std::string::npos) << err;
  EXPECT_EQ(root.child("dup"), second);
  EXPECT_EQ(root.childCount(), 1);

  // The same inside an update bracket.
  root.markChildrenStale();
  testing::internal::CaptureStderr();
  // The replacement counts as announced because it was created inside the bracket, so the closing
  // call keeps it.
  auto* third = new Node(&root, "dup");
  testing::internal::GetCapturedStderr();
  root.deleteStaleChildren();
  EXPECT_EQ(root.child("dup"), third);
  EXPECT_EQ(names(&root), std::vector<std::string>{"dup"});
}

// An access of 0 takes over the parent's value, any other is combined with it bit by bit, so a
// child can never gain a right. With 3, 2, 3 the middle node has 3 & 2 = 2 and the leaf again 2.
// Bit 2 is the one that permits writing.
TEST(NodeAccess, AccessIsInheritedAndNarrowed) {
  struct Case {
    int rootAccess, midAccess, leafAccess;
    unsigned expect;
  };
  for (const Case& c : std::vector<Case>{{3, 0, 0, 3}, {3, 1, 0, 1}, {1, 3, 0, 1}, {3, 0, 1, 1}, {3, 2, 3, 2}}) {
    Root root(c.rootAccess);
    // The nodes live on the stack and are destroyed in reverse order. Each leaves its parent's
    // index before the parent goes, so the parent never tries to delete them itself.
    QVYRffNode mid(&root, "mid", c.midAccess);
    QVYRffNode leaf(&mid, "leaf", c.leafAccess);
    EXPECT_EQ(leaf.access(), c.expect) << c.rootAccess << c.midAccess << c.leafAccess;
    EXPECT_EQ(leaf.isReadOnly(), !(c.expect & 2));
  }
}

// Typed access does not load, hence the explicit load first. The name is compared as a whole and
// with case, so a row suffix as in "List#3" finds nothing here, unlike in a path lookup.
TEST(NodeTypedChild, AnswersOnlyForTheRightClassAndExactName) {
  Root root;
  root.layout["/"] = {"List", "plain"};
  root.ensureLoaded();
  EXPECT_NE(root.child<List>("List"), nullptr);
  EXPECT_NE(root.child<Node>("List"), nullptr);  // derived classes count
  EXPECT_NE(root.child<QVYRffNode>("plain"), nullptr);
  EXPECT_EQ(root.child<List>("plain"), nullptr);
  EXPECT_EQ(root.child<List>("List#3"), nullptr);
  EXPECT_EQ(root.child<List>("list"), nullptr);
  EXPECT_EQ(root.child<List>("missing"), nullptr);
}

// A node that records the editing hooks the selection protocol reaches.
class EditNode : public QVYRffNode {
 public:
  EditNode(QVYRffNode* parent, const char* name, std::vector<std::string>* log)
      : QVYRffNode(parent, name, 0), log(log) {
    addCapabilities(Removable | Copyable | Growable);
  }
  // Children are made by hand here; an update keeps them.
  void updateChildren() override {
    markChildrenStale();
    // Listing with Always does not load, so asking for the children inside the update does not
    // start another one.
    for (QVYRffNode* c : children(Always)) keepChild(c);
    deleteStaleChildren();
  }
  bool canPaste(QVYRClipboard*, const QVYRffSelection&) override { return true; }
  void removeChild(const char* p, int mode, bool) override { log->push_back("remove " + std::string(p) + " " + std::to_string(mode)); }
  void copyToClipboard(QVYRClipboard*) override { log->push_back("copy " + path().toStdString()); }
  void pasteClipboard(QVYRClipboard*, const QVYRffSelection&) override { log->push_back("paste " + path().toStdString()); }
  void grow(const QVYRffSelection&) override { log->push_back("grow " + path().toStdString()); }
  void fixup(int mode) override { log->push_back("fixup " + std::to_string(mode)); }
  // Only a notice that names this node's own path is recorded. The base method must still be
  // called so that the notice takes its normal course.
  void notifyFormatChange(const char* p) override {
    if (path() == p) log->push_back(std::string("notify ") + p);
    QVYRffNode::notifyFormatChange(p);
  }
  std::vector<std::string>* log;
};

// The requests differ in where they start and how they name the node. An edit that takes effect
// runs as the operation itself, then the fix-up with the given mode, then the notification, and
// the expected log lists these steps call by call.
TEST(NodeSelection, RequestsReachTheNamedNode) {
  Root root;
  root.ensureLoaded();
  std::vector<std::string> log;
  auto* table = new EditNode(&root, "table", &log);
  auto* rows = new EditNode(table, "rows", &log);
  QVYRClipboard clip;

  root.copySelection(&clip, QVYRffSelection("/table/rows"));            // forwarded
  rows->growSelection(QVYRffSelection("/table/rows#4"), 1, true);       // trailing index: own
  root.fixupSelection(QVYRffSelection("/table"), 0, true);              // mode 0: no notification
  // Selected rows are removed first, with mode 0 so that the fix-up and the notification happen
  // once, after the paste. The next call selects no rows and therefore logs no removal.
  rows->pasteSelection(&clip, QVYRffSelection("/table/rows#3", 1, 2), 1, true);  // rows replaced
  rows->pasteSelection(&clip, QVYRffSelection("/table#2/rows"), 1, true);        // any index ignored
  // Without rows the node itself is to be removed. That is its parent's task, so the entry comes
  // from removeChild of the table, with the mode passed on.
  rows->removeSelection(QVYRffSelection("/table/rows"), 1, true);
  root.removeSelection(QVYRffSelection("/"), 1, true);  // the root has no parent
  EXPECT_EQ(log, (std::vector<std::string>{"copy /table/rows", "grow /table/rows", "fixup 1", "notify /table/rows",
                                           "fixup 0", "remove /table/rows 0", "paste /table/rows", "fixup 1",
                                           "notify /table/rows", "paste /table/rows", "fixup 1",
                                           "notify /table/rows", "remove /table/rows 1"}));
  EXPECT_TRUE(root.isChanged());

  // Nothing happens without a path, a clipboard, or a node at the path.
  log.clear();
  root.copySelection(nullptr, QVYRffSelection("/table"));
  root.copySelection(&clip, QVYRffSelection());
  root.growSelection(QVYRffSelection("/nowhere"), 1, true);
  EXPECT_TRUE(log.empty());
}

// These paths lead to the node itself but differ from its path "/a" as text. Passing the request
// on would reach the same node again without end, so it is dropped.
TEST(NodeSelection, ForwardingToItselfStops) {
  Root root;
  root.ensureLoaded();
  std::vector<std::string> log;
  auto* a = new EditNode(&root, "a", &log);
  // Relative paths that lead back to the forwarding node without matching its path.
  for (const char* p : {"../a", ".", "../a/.", "./"}) a->growSelection(QVYRffSelection(p), 1, true);
  EXPECT_TRUE(log.empty());
}

// The base class is called directly, so each edit ends in its default, which prints a message. The
// paste message also names the clipboard entry, "rows".
TEST(NodeMessages, UnsupportedEditsAreReported) {
  Root root;
  root.ensureLoaded();
  QVYRffNode n(&root, "n");
  QVYRClipboard clip;
  clip.setEntry("x", 1, "rows");
  testing::internal::CaptureStdout();
  n.removeChild("/n/x", 1, true);
  n.copyToClipboard(&clip);
  n.pasteClipboard(&clip, QVYRffSelection("/n"));
  n.grow(QVYRffSelection("/n"));
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out,
            "[ERROR] Don't know how to remove child node \"/n/x\".\n"
            "[ERROR] Don't know how to copy node \"/n\".\n"
            "[ERROR] Don't know how to paste \"rows\" to node \"/n\".\n"
            "[ERROR] Don't know how to grow node \"/n\".\n");
}

struct Row {
  uint32_t key;
  uint32_t pad;
};
// The count and the pointer describe one array and have to change together. The rows are heap
// memory handled by the record-array routines, and the test frees them at its end.
struct Holder {
  uint32_t count;
  Row* rows;
};
// Gives the routines access to the rows as child 0; any other index has no array. Reading fills
// the descriptor from the holder. Storing takes count and pointer back, which is needed after a
// change of size because the memory may have moved.
RecArray* holderAccessor(void* item, int32_t childIndex, RecArray* desc, int32_t mode) {
  auto* h = static_cast<Holder*>(item);
  if (childIndex != 0) return nullptr;
  if (mode & RECARRAY_STORE) {
    h->count = desc->count;
    h->rows = static_cast<Row*>(desc->data);
    return desc;
  }
  return RecArraySet(h->count, h->rows, sizeof(Row), nullptr, nullptr, nullptr, desc);
}

TEST(NodeRecords, PasteRecordsInsertsAtTheFirstSelectedRow) {
  Root root;
  QVYRffNode list(&root, "List");
  Holder holder{};
  RecArray top;
  // The outer array has a single element, the holder on the stack. The accessor leads from that
  // element to its rows.
  RecArraySet(1, &holder, sizeof(Holder), holderAccessor, nullptr, nullptr, &top);
  RecArray rows;
  holderAccessor(&holder, 0, &rows, RECARRAY_GET);
  // Resizing changes only the descriptor. Without the store call below, the holder would keep its
  // count of 0 and its null pointer.
  RecArrayResize(&rows, 0, 3);
  for (uint32_t i = 0; i < 3; ++i) static_cast<Row*>(rows.data)[i].key = i;
  holderAccessor(&holder, 0, &rows, RECARRAY_STORE);

  uint32_t size = 0;
  // With a null target the first call only reports the size needed, and the second fills the
  // block. The last arguments select one row from index 2, whose key is 2.
  RecArrayChildCopyRange(nullptr, &size, &holder, 0, holderAccessor, 2, 1);
  std::vector<char> block(size);
  RecArrayChildCopyRange(block.data(), &size, &holder, 0, holderAccessor, 2, 1);
  QVYRClipboard clip;
  clip.setEntry(block.data(), int(size), "rows");

  // The keys go from 0, 1, 2 to 0, 2, 1, 2: the row is inserted before the selected one, which
  // stays. Replacing it is left to the selection protocol. The paste without rows then adds
  // another 2 at the end.
  list.pasteRecords(&clip, QVYRffSelection("/List", 1), &top, 0, holderAccessor);
  ASSERT_EQ(holder.count, 4u);
  EXPECT_EQ(holder.rows[1].key, 2u);
  list.pasteRecords(&clip, QVYRffSelection("/List"), &top, 0, holderAccessor);  // no rows: append
  ASSERT_EQ(holder.count, 5u);
  EXPECT_EQ(holder.rows[4].key, 2u);

  // Three bytes are too short even for the count of four bytes that starts a block, so the paste
  // fails and the holder keeps its five rows.
  clip.setEntry("abc", 3, "short");
  testing::internal::CaptureStdout();
  list.pasteRecords(&clip, QVYRffSelection("/List"), &top, 0, holderAccessor);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "[ERROR] Paste clipboard to node \"/List\" failed with error code 7.\n");
  EXPECT_EQ(holder.count, 5u);
  std::free(holder.rows);
}

TEST(NodeStatistics, CountsCreatedAliveAndMaximum) {
  const int created = QVYRffNode::nodesCreated();
  const int alive = QVYRffNode::nodesAlive();
  const unsigned finds = QVYRffNode::findNodeCalls();
  {
    Root root;
    root.layout["/"] = {"a", "b"};
    // A relative lookup counts as one call. The absolute one counts twice, as it asks the root
    // again, which gives three calls in all. The nodes are also three: the root and its two
    // children.
    root.findNode("a");
    root.findNode("/b");  // the absolute form asks the root again
    EXPECT_EQ(QVYRffNode::nodesAlive(), alive + 3);
    // Only a lower bound can be checked, because an earlier test in the same process may have had
    // more nodes alive at once.
    EXPECT_GE(QVYRffNode::maxNodesAlive(), alive + 3);
  }
  EXPECT_EQ(QVYRffNode::nodesCreated(), created + 3);
  EXPECT_EQ(QVYRffNode::nodesAlive(), alive);
  EXPECT_EQ(QVYRffNode::findNodeCalls(), finds + 3);

  char* buffer = nullptr;
  size_t length = 0;
  // The stream sets buffer and length when it is flushed or closed, so they are read only after
  // the close. The buffer then belongs to the caller and is released with free.
  FILE* out = open_memstream(&buffer, &length);
  QVYRffNode::writeExitStatistics(out, 7, 9);
  std::fclose(out);
  const std::string text(buffer, length);
  std::free(buffer);
  // The 7 and 9 are the totals handed in by the caller. The other figures come from the counters
  // of the node class.
  const std::string expected = "*** total of findNode() calls = " + std::to_string(finds + 3) +
                               " ***\n*** total of checkpath() calls = 7 ***\n*** total of validate() calls = 9 ***\n"
                               "*** total of new nodes = " + std::to_string(created + 3) +
                               "\n*** total of nodes left = " + std::to_string(alive) +
                               " ***\n*** max number of nodes = " + std::to_string(QVYRffNode::maxNodesAlive()) +
                               " ***\n";
  EXPECT_EQ(text, expected);
}

}  // namespace

}  // namespace node_test
