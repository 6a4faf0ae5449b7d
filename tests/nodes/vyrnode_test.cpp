// The children index on its own: listing order, the update bracket, removal,
// deletion while the parent updates, and the "[vyrnode error]" lines for
// every misuse of the bracket.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "nodes/vyrnode.h"

namespace vyrnode_test {

namespace {

using Index = vyrnode<int>;

// Every listing made here also checks that the walk yields as many entries as size() counts, so a
// test of the order catches a mismatch between the two as well. The check is not fatal, and the
// list is returned either way.
std::vector<std::string> listed(const Index& e) {
  std::vector<std::string> out;
  for (Index* c : e) out.push_back(c->name());
  EXPECT_EQ(out.size(), e.size());
  return out;
}

// Runs f and returns what it wrote to standard error.
template <class F>
std::string stderrOf(F f) {
  // Only one capture of standard error can run at a time, so f must not start its own, and the
  // text has to be fetched before the next call.
  testing::internal::CaptureStderr();
  f();
  return testing::internal::GetCapturedStderr();
}

TEST(Vyrnode, ListsByNameOrByAnnouncement) {
  Index root;
  root.addChild("a", new Index(1));
  root.addChild("B", new Index(2));
  EXPECT_EQ(listed(root), (std::vector<std::string>{"B", "a"}));  // byte-wise

  root.prepareUpdate();
  // Names are case-sensitive, so "b" is a new child beside "B". Announcing "b" before "a" makes
  // the expected order differ from the order by name.
  root.updateChild("b", new Index(3));
  root.keepChild("a");
  root.finishUpdate(true);  // "B" was not announced: deleted
  EXPECT_EQ(listed(root), (std::vector<std::string>{"b", "a"}));
  // child() gives the value and 0 for a name that is not held, while find() gives the entry or
  // null. The entries therefore carry values other than 0.
  EXPECT_EQ(root.child("B"), 0);
  EXPECT_EQ(root.child("b"), 3);
  EXPECT_EQ(root.find("b")->parent(), &root);

  root.addChild("c", new Index(4));  // drops the order
  EXPECT_EQ(listed(root), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(Vyrnode, FinishWithoutDeletingOnlyUnregisters) {
  Index root;
  auto* kept = new Index(1);
  auto* dropped = new Index(2);
  root.addChild("kept", kept);
  root.addChild("dropped", dropped);
  root.prepareUpdate();
  // Right after prepareUpdate() both children count as obsolete. Each keepChild() takes one off,
  // so here the count goes from 2 to 1 and "dropped" is left.
  EXPECT_EQ(root.obsoleteEntries().size(), 2u);
  root.keepChild("kept");
  ASSERT_EQ(root.obsoleteEntries().size(), 1u);
  EXPECT_EQ(root.obsoleteEntries().front(), dropped);
  root.finishUpdate(false);
  EXPECT_EQ(root.find("dropped"), nullptr);
  EXPECT_EQ(dropped->parent(), nullptr);
  delete dropped;  // ours now; deleting it must not touch the old parent
  EXPECT_EQ(listed(root), std::vector<std::string>{"kept"});
}

TEST(Vyrnode, RemoveKeepsTheOrderOfTheOthers) {
  Index ordered;
  ordered.prepareUpdate();
  // The names are announced in falling order, so a listing that went back to sorting by name would
  // give "a", "z" and fail.
  for (const char* n : {"z", "m", "a"}) ordered.updateChild(n, new Index);
  ordered.finishUpdate(true);
  Index* middle = ordered.find("m");
  // removeEntry() only unregisters the entry. It stays alive, and the caller has to delete it.
  ordered.removeEntry(middle);
  EXPECT_EQ(listed(ordered), (std::vector<std::string>{"z", "a"}));
  delete middle;

  Index byName;
  byName.addChild("x", new Index);
  Index* y = new Index;
  byName.addChild("y", y);
  delete y;  // deleted directly: unregisters itself
  EXPECT_EQ(listed(byName), std::vector<std::string>{"x"});
}

TEST(Vyrnode, EntryDeletedWhileParentUpdatesIsNeverFreedTwice) {
  Index root;
  auto* a = new Index(1);
  auto* b = new Index(2);
  root.addChild("a", a);
  root.addChild("b", b);
  root.prepareUpdate();
  root.keepChild("a");
  // One entry is on the announced side and the other still obsolete, so each deletion has to clear
  // a different record. If "b" stayed among the obsolete entries, finishUpdate(true) would delete
  // it a second time.
  delete a;  // announced, then deleted
  delete b;  // not announced, deleted before the update ends
  root.finishUpdate(true);
  EXPECT_EQ(root.size(), 0u);
  EXPECT_EQ(root.begin(), root.end());
}

TEST(Vyrnode, DoubleAnnouncementAndDuplicateNamesKeepTheIndexSound) {
  Index root;
  root.prepareUpdate();
  auto* first = new Index(1);
  root.updateChild("x", first);
  // Announcing the same pointer again is reported but must not delete the entry, since old and new
  // are one object. The root has no name, hence the blank before the colon.
  std::string err = stderrOf([&] { root.updateChild("x", first); });
  EXPECT_EQ(err, "[vyrnode error]  : child \"x\" announced twice in update.\n");
  // Another entry under a held name replaces (and deletes) the earlier one.
  err = stderrOf([&] { root.updateChild("x", new Index(2)); });
  // From here on "first" dangles and must not be used. The value 2 read below shows that the later
  // entry holds the name.
  EXPECT_EQ(err, "[vyrnode error]  : child \"x\" registered twice, the earlier entry is dropped.\n");
  root.finishUpdate(true);
  EXPECT_EQ(listed(root), std::vector<std::string>{"x"});
  EXPECT_EQ(root.child("x"), 2);
}

TEST(Vyrnode, RenameKeepsThePlaceInTheOrder) {
  Index root;
  root.prepareUpdate();
  for (const char* n : {"c", "b", "a"}) root.updateChild(n, new Index);
  root.finishUpdate(true);
  // By name "q" would come last, after "a" and "c". Finding it in the middle shows that the new
  // name took over the place of "b".
  EXPECT_TRUE(root.renameChild(root.find("b"), "q"));
  EXPECT_FALSE(root.renameChild(root.find("q"), "a"));  // held by a sibling
  EXPECT_EQ(listed(root), (std::vector<std::string>{"c", "q", "a"}));
  EXPECT_EQ(root.find("b"), nullptr);
}

TEST(Vyrnode, MisuseOfTheBracketIsReported) {
  // inUpdate says whether the bracket is opened before run is called, and lines is the complete
  // expected output. Where there are two lines, the first gives the state of the bracket and the
  // second the refused request; clear() gives only the first.
  struct Case {
    const char* what;
    std::function<void(Index&)> run;
    bool inUpdate;
    std::string lines;
  };
  const std::vector<Case> cases = {
      {"update child outside", [](Index& e) { e.updateChild("k", nullptr); }, false,
       "[vyrnode error] P : update not prepared.\n[vyrnode error] P : update child request out of update.\n"},
      {"finish outside", [](Index& e) { e.finishUpdate(true); }, false,
       "[vyrnode error] P : update not prepared.\n[vyrnode error] P : finish update request out of update.\n"},
      {"obsolete outside", [](Index& e) { EXPECT_TRUE(e.obsoleteEntries().empty()); }, false,
       "[vyrnode error] P : update not prepared.\n[vyrnode error] P : obsolete value list request out of update.\n"},
      {"prepare twice", [](Index& e) { e.prepareUpdate(); }, true,
       "[vyrnode error] P : update not finished.\n[vyrnode error] P : prepare update request within update.\n"},
      {"add inside", [](Index& e) { e.addChild("n", nullptr); }, true,
       "[vyrnode error] P : update not finished.\n[vyrnode error] P : add child request within update.\n"},
      {"remove inside", [](Index& e) { e.removeEntry(e.find("old")); }, true,
       "[vyrnode error] P : update not finished.\n[vyrnode error] P : remove child \"old\" request within update.\n"},
      {"clear inside", [](Index& e) { e.clear(); }, true, "[vyrnode error] P : update not finished.\n"},
  };
  for (const Case& c : cases) {
    // Registering the entry under a holder gives it the name "P", which the expected messages
    // contain.
    Index holder;
    auto* p = new Index;
    holder.addChild("P", p);
    p->addChild("old", new Index);
    if (c.inUpdate) p->prepareUpdate();
    EXPECT_EQ(stderrOf([&] { c.run(*p); }), c.lines) << c.what;
    EXPECT_EQ(p->child("k"), 0) << c.what;
    EXPECT_NE(p->find("old"), nullptr) << c.what;  // the misuse changed nothing
    // "old" has to be announced before the bracket closes, or finishUpdate(true) would delete it.
    // Left open, the bracket would make the destructor print lines of its own, as the end of this
    // test shows.
    if (c.inUpdate) {
      p->keepChild("old");
      p->finishUpdate(true);
    }
  }

  // The destructor finishes a running update, deleting what was not announced.
  auto* dying = new Index;
  dying->addChild("gone", new Index);
  dying->prepareUpdate();
  EXPECT_EQ(stderrOf([&] { delete dying; }),
            "[vyrnode error]  : update not finished.\n[vyrnode error]  : destructor called within update.\n");
}

}  // namespace

}  // namespace vyrnode_test
