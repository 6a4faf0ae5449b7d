// Node paths: the path text functions, lookup by path over a synthetic tree
// with list rows, the lookup's messages, and the cached paths being
// invalidated when a list's row changes or a node is renamed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nodes/nodepath.h"
#include "tests/nodes/synthetic_tree.h"

namespace nodepath_test {

namespace {

using synth::List;
using synth::Root;

// Exercises paths at two levels: the text functions run on bare strings without a tree, while the
// lookups run on a small tree that a fixture describes as a map from path to child names. Table
// lookups are compared by the path of the node they return, and the cache test compares node
// pointers to show that one node keeps its identity while its path changes. Some of the calls
// report on stdout, so their output is captured and compared as well.
const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new synth::QtEnvironment);

// The calls share name and index, so each check reads what the latest call wrote. For "/a#12/b/c"
// the leading slash is dropped, "a" and 12 are stored, and the returned pointer stands at "b/c".
TEST(PathText, SplitAndMatch) {
  std::string name;
  int index = 0;
  EXPECT_STREQ(QVYRff::splitPath("/a#12/b/c", name, index), "b/c");
  EXPECT_EQ(name, "a");
  EXPECT_EQ(index, 12);
  // Without a further slash there is no rest, which is reported as null. The -1 must overwrite the
  // 12 left by the call before.
  EXPECT_EQ(QVYRff::splitPath("x", name, index), nullptr);
  EXPECT_EQ(name, "x");
  EXPECT_EQ(index, -1);
  // A suffix that is no number gives -1, as if there were none, and the rest is still returned.
  EXPECT_STREQ(QVYRff::splitPath("a#q/b", name, index), "b");
  EXPECT_EQ(index, -1);
  EXPECT_EQ(QVYRff::splitPath(nullptr, name, index), nullptr);

  EXPECT_STREQ(QVYRff::matchPath("List", "List#7/x", index), "x");
  EXPECT_EQ(index, 7);
  // An empty string means the name matched and the path ended there, so a caller has to tell it
  // apart from null.
  EXPECT_STREQ(QVYRff::matchPath("head", "head", index), "");
  EXPECT_EQ(index, -1);
  EXPECT_EQ(QVYRff::matchPath(nullptr, "a", index), nullptr);
}

TEST(PathText, ParentsComponentsAndIndices) {
  EXPECT_EQ(QVYRff::parentPath("/OTF/hmtx/List#3/x", false), "/OTF/hmtx/List");
  EXPECT_EQ(QVYRff::parentPath("/OTF/hmtx/List#3/x", true), "/OTF/hmtx/List#3");
  // Null and empty differ here: "abc" has no slash and so no parent, while the parent of "/abc" is
  // the root, written as an empty but non-null string.
  EXPECT_TRUE(QVYRff::parentPath("abc", true).isNull());
  EXPECT_FALSE(QVYRff::parentPath("/abc", true).isNull());
  EXPECT_TRUE(QVYRff::parentPath("/abc", true).isEmpty());
  EXPECT_EQ(QVYRff::indexedPath("List", 7, "x"), "List#7/x");
  EXPECT_STREQ(QVYRff::lastPathComponent("/a/b"), "b");
  EXPECT_STREQ(QVYRff::lastPathComponent("b"), "b");
  EXPECT_EQ(QVYRff::lastPathComponent(nullptr), nullptr);

  EXPECT_EQ(QVYRff::stripIndices("/a#1/b#22", true), "/a/b");
  // With false only the last component loses its index: "#22" goes and "#1" stays.
  EXPECT_EQ(QVYRff::stripIndices("/a#1/b#22", false), "/a#1/b");
  std::string s = "/a#1/b";
  EXPECT_EQ(QVYRff::stripTrailingIndex(s), "/a#1/b");
  s = "/a/b#x";
  EXPECT_EQ(QVYRff::stripTrailingIndex(s), "/a/b");
  s = "/a#1/b#x";
  testing::internal::CaptureStdout();
  // Works in place on its argument and prints the text before and after, hence the capture around
  // it.
  QVYRff::stripAllIndices(s);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "stripAllIndices(/a#1/b#x) -> /a/b\n");
  EXPECT_EQ(s, "/a/b");

  struct Index {
    int component, row;
  };
  // Components count from the end starting at 0, so 1 is "List#12". Negative numbers count from
  // the front, where -1 is the empty piece before the leading slash, which makes -4 "List#12"
  // again and -5 "advanceWidth". A component without a row gives -1.
  for (const Index& c : std::vector<Index>{{1, 12}, {-4, 12}, {0, -1}, {-5, -1}, {-1, -1}, {3, -1}})
    EXPECT_EQ(QVYRff::pathIndex("/OTF/hmtx/List#12/advanceWidth", c.component), c.row) << c.component;
  EXPECT_EQ(QVYRff::pathIndex("/a/List#/b", 1), -1);
  EXPECT_EQ(QVYRff::pathIndex(nullptr, 0), -1);
}

TEST(PathText, Comparisons) {
  struct Case {
    const char *a, *b;
    bool same, sameIgnoringIndices, prefix, related;
  };
  // An index on the last component does not matter for sameness, but one further up does. The
  // prefix test compares plain text, so "/OTF/hm" counts as a prefix of "/OTF/hmtx" although it
  // names no ancestor. Related holds in both directions, as "/OTF/hmtx" against "/OTF" shows. Two
  // null paths are the same yet not related.
  const std::vector<Case> cases = {
      {"/a/b#3", "/a/b", true, true, false, true},
      {"/a#1/b", "/a/b", false, true, false, false},
      {"/OTF/hm", "/OTF/hmtx", false, false, true, true},
      {"/OTF/hmtx", "/OTF", false, false, false, true},
      {"", "/x", false, false, false, false},
      {nullptr, nullptr, true, true, false, false},
      {nullptr, "/x", false, false, false, false},
  };
  for (const Case& c : cases) {
    // A std::string must not be built from a null pointer, so null paths get a word of their own.
    const std::string label = std::string(c.a ? c.a : "null") + " vs " + (c.b ? c.b : "null");
    EXPECT_EQ(QVYRff::isSamePath(c.a, c.b), c.same) << label;
    EXPECT_EQ(QVYRff::isSamePathIgnoringIndices(c.a, c.b), c.sameIgnoringIndices) << label;
    EXPECT_EQ(QVYRff::isPathPrefix(c.a, c.b), c.prefix) << label;
    EXPECT_EQ(QVYRff::isPathRelated(c.a, c.b), c.related) << label;
  }
}

// Each test gets a fresh tree, so rows picked or nodes renamed in one test do not reach another.
// The layout keys carry no row index: the one entry for "/OTF/hmtx/List" supplies the children
// whichever row is selected.
class FindNode : public ::testing::Test {
 protected:
  void SetUp() override {
    root.layout["/"] = {"OTF"};
    root.layout["/OTF"] = {"hmtx", "head"};
    root.layout["/OTF/hmtx"] = {"List"};
    root.layout["/OTF/hmtx/List"] = {"advanceWidth"};
  }
  QByteArray found(QVYRffNode* from, const char* path) {
    QVYRffNode* n = from->findNode(path, 3);
    return n ? n->path() : QByteArray("null");
  }
  Root root;
};

TEST_F(FindNode, TableOfPaths) {
  struct Case {
    const char* path;
    const char* expect;
    const char* message;  // printed by the lookup, or empty
  };
  // The cases share one tree and run in order: the plain "List" case resets the row before the
  // next case expects the missing-index warning. Digits are read up to the first other character,
  // so "#3x" is row 3, while "#x" has none and finds nothing. "List/.." needs no index because it
  // only steps back up.
  const std::vector<Case> cases = {
      {"", "/", ""},
      {"/", "/", ""},
      {"//OTF", "/OTF", ""},
      {"OTF/hmtx", "/OTF/hmtx", ""},
      {"OTF/./hmtx", "/OTF/hmtx", ""},
      {"OTF//hmtx", "/OTF/hmtx", ""},
      {"OTF/hmtx/", "/OTF/hmtx", ""},
      {"OTF/../OTF/hmtx", "/OTF/hmtx", ""},
      {"..", "null", ""},
      {"missing", "null", ""},
      {"OTF/.hidden", "null", ""},
      {"OTF/hmtx/List#3", "/OTF/hmtx/List#3", ""},
      {"OTF/hmtx/List#3x", "/OTF/hmtx/List#3", ""},
      {"OTF/hmtx/List#7/advanceWidth", "/OTF/hmtx/List#7/advanceWidth", ""},
      {"OTF/hmtx/List#-1", "null", ""},
      {"OTF/hmtx/List#x", "null", ""},
      {"OTF/hmtx/List#100", "null", ""},  // the list has rows 0..99
      {"OTF/hmtx/List/..", "/OTF/hmtx", ""},
      {"OTF/hmtx/List", "/OTF/hmtx/List", ""},  // last component: row reset
      {"OTF/hmtx/List/advanceWidth", "null",
       "[WARNING] No index given for unloaded intermediate list node \"List\".\n"},
      {"OTF#2/hmtx", "null", "[WARNING] Element index given for none list node \"OTF\".\n"},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStdout();
    const QByteArray got = found(&root, c.path);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message) << c.path;
    EXPECT_EQ(got, c.expect) << c.path;
  }
  EXPECT_EQ(root.findNode(nullptr), &root);

  // From a node inside the tree: relative paths start there; "#n" alone picks
  // a row of the node itself when it is a list.
  QVYRffNode* hmtx = root.findNode("/OTF/hmtx");
  EXPECT_EQ(found(hmtx, "../head"), "/OTF/head");
  EXPECT_EQ(found(hmtx, "/OTF"), "/OTF");
  QVYRffNode* l = root.findNode("/OTF/hmtx/List");
  EXPECT_EQ(found(l, "#5"), "/OTF/hmtx/List#5");
}

TEST_F(FindNode, OverlongPathsAreRefused) {
  // Empty components are skipped, so the slashes add length without changing the target: 3 + 1016
  // + 4 = 1023 characters still pass, and one slash more, 1024, is refused.
  const std::string walked = "OTF" + std::string(1016, '/') + "hmtx";
  ASSERT_EQ(walked.size(), 1023u);
  EXPECT_EQ(found(&root, walked.c_str()), "/OTF/hmtx");
  const std::string tooLong = "OTF" + std::string(1017, '/') + "hmtx";
  testing::internal::CaptureStdout();
  EXPECT_EQ(found(&root, tooLong.c_str()), "null");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "[ERROR] Node path overflow with \"" + tooLong + "\".\n");
  // An absolute path loses its "/" before the length is checked at the root.
  EXPECT_EQ(found(&root, ("/" + walked).c_str()), "/OTF/hmtx");

  QVYRffNode orphan(nullptr, nullptr);  // no root: absolute paths find nothing
  EXPECT_EQ(orphan.findNode("/"), nullptr);
}

TEST_F(FindNode, CachedPathsFollowRowChangesAndRenames) {
  QVYRffNode* value = root.findNode("OTF/hmtx/List#3/advanceWidth");
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->path(), "/OTF/hmtx/List#3/advanceWidth");
  // In these checks the depth equals the number of slashes in the path, so the root "/" and its
  // child "/OTF" both report 1.
  EXPECT_EQ(value->depth(), 4);
  EXPECT_EQ(root.depth(), 1);
  EXPECT_EQ(root.findNode("OTF")->depth(), 1);
  int changes = 0;
  QObject::connect(value, &QVYRffNode::nodePathChanged, [&] { ++changes; });

  EXPECT_EQ(root.findNode("OTF/hmtx/List#9/advanceWidth"), value);  // same node, new row
  EXPECT_EQ(value->path(), "/OTF/hmtx/List#9/advanceWidth");
  EXPECT_EQ(changes, 1);
  QVYRffNode* list = value->parentNode();
  EXPECT_EQ(list->pathWithoutIndex(), "/OTF/hmtx/List");

  QVYRffNode* hmtx = root.findNode("OTF/hmtx");
  // The refused rename must not signal either: the counter stands at 1 before it and at 2 after
  // the successful one.
  EXPECT_FALSE(hmtx->rename("head"));  // held by a sibling
  EXPECT_TRUE(hmtx->rename("vmtx"));
  EXPECT_EQ(value->path(), "/OTF/vmtx/List#9/advanceWidth");
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(root.findNode("OTF/hmtx"), nullptr);
  EXPECT_EQ(root.findNode("OTF/vmtx/List#9/advanceWidth"), value);

  // Paths cached below an unloaded node follow too.
  hmtx->invalidateChildren();
  EXPECT_EQ(value->path(), "/OTF/vmtx/List#9/advanceWidth");
  // The value is still attached below the unloaded node, so its pointer stays usable and its path
  // follows this rename without a new lookup.
  EXPECT_TRUE(hmtx->rename("hmtx"));
  EXPECT_EQ(value->path(), "/OTF/hmtx/List#9/advanceWidth");
}

}  // namespace

}  // namespace nodepath_test
