// The undo store's snapshot stacks, and glyph snapshots saved and loaded
// through the font document on DejaVu Sans "A": reverting to the saved glyph,
// loading as an edit, refusing another outline kind, missing versions, and
// saves close together.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "document/glyphservices.h"
#include "document/mainnode.h"
#include "document/otf.h"
#include "glyphmodel/character.h"
#include "glyphmodel/undostore.h"
#include "hinting/install.h"
#include "outlinemodel/glyphoutline.h"
#include "tests/nodes/apptesting.h"
#include "tests/support/testsupport.h"
#include "tests/document/fontdoc.h"

namespace undostore_test {

namespace {

auto* const environment = ::testing::AddGlobalTestEnvironment(new quilltest::ApplicationEnvironment);

using Doc = quilltest::FontDoc;

template <class F>
std::string quietly(F f) {
  testing::internal::CaptureStdout();
  f();
  return testing::internal::GetCapturedStdout();
}

// Raises point 1 and stores the outline into the font as an edit.
void edit(QVYRffCharacter& c, float dy) {
  QVYROutline* o = c.outline();
  ASSERT_NE(o, nullptr);
  o->yCoordinates()[1] += dy;
  o->recalculate();
  c.setOutline(o);
  quietly([&] { c.storeOutline(); });
}

}  // namespace

TEST(UndoStore, StacksPerGlyphAndOneScratch) {
  QVYRUndoStore store;
  QVYRClipboard& none = store.top(5);
  EXPECT_TRUE(none.isEmpty());
  EXPECT_EQ(&store.pop(5), &none);
  EXPECT_EQ(store.count(5), 0);

  for (const char* label : {"first", "second", "third"}) {
    QVYRClipboard& s = store.push(5);
    s.setObjectName(label);
    s.setEntry(label, int(std::strlen(label)), "label");
  }
  store.push(6).setObjectName("other");
  EXPECT_EQ(store.count(5), 3);
  EXPECT_EQ(store.count(6), 1);
  EXPECT_EQ(store.top(5).objectName(), "third");

  QVYRClipboard& popped = store.pop(5);
  EXPECT_EQ(&popped, &none);  // the scratch clipboard holds the copy
  EXPECT_EQ(popped.objectName(), "third");
  ASSERT_EQ(popped.count(), 1);
  EXPECT_STREQ(popped.name(0), "label");
  EXPECT_EQ(store.count(5), 2);
  EXPECT_EQ(store.top(5).objectName(), "second");

  store.remove(5);
  EXPECT_EQ(store.count(5), 0);
  EXPECT_EQ(store.count(6), 1);
  // An empty top clears what the scratch held.
  EXPECT_TRUE(store.top(5).isEmpty());
  store.clear();
  EXPECT_EQ(store.count(6), 0);
}

TEST(UndoStore, NearestKeyCountsEmptiedEntriesAndNeverWraps) {
  QVYRUndoStore store;
  uint32_t key = 99;
  EXPECT_FALSE(store.nearestKey(0, true, &key));
  store.push(5);
  store.push(40);
  store.pop(40);  // emptied, still an entry
  store.push(0xFFFFFFFEu);
  const struct {
    uint32_t from;
    bool forward;
    bool found;
    uint32_t key;
  } cases[] = {{20, true, true, 40},           {20, false, true, 5},  {5, true, true, 40},
               {5, false, false, 0},           {40, true, true, 0xFFFFFFFEu}, {0, false, false, 0},
               {0xFFFFFFFFu, false, true, 0xFFFFFFFEu}, {0xFFFFFFFEu, true, false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from);
    key = 7;
    EXPECT_EQ(store.nearestKey(c.from, c.forward, &key), c.found);
    EXPECT_EQ(key, c.found ? c.key : 7u);
  }
}

TEST(GlyphSnapshots, SavedGlyphRevertsChangedGlyphLoadsAsEdit) {
  Doc d(quilltest::requireFont("DejaVuSans.ttf"));
  QVYRffOTF& doc = *d.doc;
  const uint32_t gid = d.gidOf('A');
  const int32_t original = doc.glyphVersionOriginal(0, gid);
  QVYRUndoStore store;
  QVYRffCharacter c;
  // Without a glyph there is nothing to save or load.
  EXPECT_FALSE(c.saveSnapshot(&store, "none"));
  EXPECT_FALSE(c.loadSnapshot(&store));

  c.setFont(&doc, 0);
  c.setGlyph(gid);
  const float y1 = c.outline()->yCoordinates()[1];
  c.outline()->setSelection(QVYROutlineSelection(2, 3, QVYROutlineSelection::Points));
  ASSERT_TRUE(c.saveSnapshot(&store, "Move"));
  QVYRClipboard& saved = store.top(gid);
  EXPECT_EQ(saved.objectName(), "Move");
  ASSERT_EQ(saved.count(), 2);
  EXPECT_STREQ(saved.name(0), "QuadraticSplineOutline");
  EXPECT_STREQ(saved.name(1), "version");

  edit(c, 40);
  c.outline()->setSelection(QVYROutlineSelection());
  ASSERT_EQ(doc.glyphVersionCurrent(0, gid), -1);
  std::string out = quietly([&] { EXPECT_TRUE(c.loadSnapshot(&store)); });
  EXPECT_NE(out.find("undo_version = " + std::to_string(original) + ", glyphVersionOriginal() = " +
                     std::to_string(original) + "\n"),
            std::string::npos)
      << out;
  // The font has its saved glyph back; the selection is the snapshot's.
  EXPECT_EQ(doc.glyphChanged(0, gid, 0), QVYRffFont::noindex);
  EXPECT_EQ(doc.glyphVersionCurrent(0, gid), original);
  ASSERT_NE(c.outline(), nullptr);
  EXPECT_EQ(c.outline()->yCoordinates()[1], y1);
  EXPECT_EQ(std::string(c.outline()->selection().toString(-1)), "2 - 3");
  EXPECT_EQ(store.count(gid), 1);  // loading leaves the snapshot there

  // A snapshot of a changed glyph comes back as an edit.
  store.clear();
  edit(c, 10);
  ASSERT_TRUE(c.saveSnapshot(&store, "Second"));
  edit(c, 25);
  quietly([&] { EXPECT_TRUE(c.loadSnapshot(&store)); });
  EXPECT_EQ(doc.glyphVersionCurrent(0, gid), -1);
  EXPECT_EQ(c.outline()->yCoordinates()[1], y1 + 10);
  QVYRffCharacter fresh;
  fresh.setFont(&doc, 0);
  fresh.setGlyph(gid);
  EXPECT_EQ(fresh.outline()->yCoordinates()[1], y1 + 10);
}

TEST(GlyphSnapshots, RefusedByAnotherKindAndVersionlessSnapshotsAreEdits) {
  Doc dejavu(quilltest::requireFont("DejaVuSans.ttf"));
  Doc latin(quilltest::requireFont("lmroman10-regular.otf"));
  const uint32_t gid = dejavu.gidOf('A');
  QVYRUndoStore store;
  QVYRffCharacter quadratic;
  quadratic.setFont(dejavu.doc.get(), 0);
  quadratic.setGlyph(gid);
  ASSERT_TRUE(quadratic.saveSnapshot(&store, "Quadratic"));

  // The same glyph id in a CFF font: a cubic outline refuses it.
  QVYRffCharacter cubic;
  cubic.setFont(latin.doc.get(), 0);
  cubic.setGlyph(gid);
  ASSERT_NE(cubic.outline(), nullptr);
  const float before = cubic.outline()->yCoordinates()[1];
  EXPECT_FALSE(cubic.loadSnapshot(&store));
  EXPECT_EQ(cubic.outline()->yCoordinates()[1], before);
  EXPECT_EQ(latin.doc->glyphVersionCurrent(0, gid), latin.doc->glyphVersionOriginal(0, gid));

  // Without a "version" entry, or with one of 3 bytes, the version is 1:
  // not the saved glyph's, so the snapshot is stored as an edit.
  const QVYRClipboard whole = store.top(gid);
  uint8_t* blob = nullptr;
  int length = 0;
  const_cast<QVYRClipboard&>(whole).data(&blob, &length, 0);
  for (int versionBytes : {-1, 3}) {
    SCOPED_TRACE(versionBytes);
    quietly([&] { quadratic.restoreOriginal(); });
    QVYRClipboard& s = store.push(gid);
    s.setEntry(blob, length, "QuadraticSplineOutline");
    if (versionBytes > 0) s.setEntry("\x01\x02\x03", versionBytes, "version");
    const std::string out = quietly([&] { EXPECT_TRUE(quadratic.loadSnapshot(&store)); });
    EXPECT_NE(out.find("undo_version = 1, "), std::string::npos) << out;
    EXPECT_EQ(dejavu.doc->glyphVersionCurrent(0, gid), -1);
  }
  // A snapshot without blob bytes is refused.
  QVYRClipboard& empty = store.push(gid);
  empty.setEntry(nullptr, 0, "QuadraticSplineOutline");
  EXPECT_FALSE(quadratic.loadSnapshot(&store));
}

// Two saves in one second must not make an older snapshot look like the
// saved glyph: undo then restores the snapshot instead of keeping the edit.
TEST(GlyphSnapshots, TwoSavesWithinOneSecondThenUndo) {
  Doc d(quilltest::requireFont("DejaVuSans.ttf"));
  QVYRffOTF& doc = *d.doc;
  const uint32_t gid = d.gidOf('A');
  hinting_install();  // the glyf writer's encoder, as the program installs it
  QVYRUndoStore store;
  QVYRffCharacter c;
  c.setFont(&doc, 0);
  c.setGlyph(gid);
  const float y1 = c.outline()->yCoordinates()[1];
  edit(c, 10);
  quietly([&] { doc.commit(); });
  ASSERT_NE(doc.status(), QVYRffNode::Status::Failed);
  const int32_t first = doc.glyphVersionOriginal(0, gid);
  c.setGlyph(gid);
  ASSERT_EQ(c.outline()->yCoordinates()[1], y1 + 10);
  ASSERT_TRUE(c.saveSnapshot(&store, "Move"));
  edit(c, 30);
  quietly([&] { doc.commit(); });
  ASSERT_NE(doc.status(), QVYRffNode::Status::Failed);
  const int32_t second = doc.glyphVersionOriginal(0, gid);
  EXPECT_NE(second, first);
  c.setGlyph(gid);
  ASSERT_EQ(c.outline()->yCoordinates()[1], y1 + 40);  // the saved glyph
  quietly([&] { EXPECT_TRUE(c.loadSnapshot(&store)); });
  EXPECT_EQ(c.outline()->yCoordinates()[1], y1 + 10);
  EXPECT_EQ(doc.glyphVersionCurrent(0, gid), -1);
}

}  // namespace undostore_test
