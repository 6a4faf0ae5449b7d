// Application clipboard: stack use, fixed layout by index, in-place filling,
// change signals and independent copies.
#include "nodes/clipboard.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <cstring>

namespace clipboard_test {

namespace {

// Returns a deep copy, so later changes to the clipboard don't affect it. A missing entry and an
// empty one both come back as an empty array; tests that must tell them apart look at count() or
// the name.
QByteArray entry(QVYRClipboard& clip, unsigned index) {
  char* bytes = nullptr;
  int size = -1;
  clip.data(&bytes, &size, index);
  return bytes ? QByteArray(bytes, size) : QByteArray();
}

TEST(Clipboard, EmptyClipboardGivesNullAndZero) {
  QVYRClipboard clip;
  // Any non-null address will do. Pointer and size start with wrong values to show that the call
  // overwrites both.
  char* bytes = reinterpret_cast<char*>(&clip);
  int size = 99;
  clip.lastData(&bytes, &size);
  EXPECT_EQ(bytes, nullptr);
  EXPECT_EQ(size, 0);
  EXPECT_EQ(clip.lastName(), nullptr);
  EXPECT_EQ(clip.name(0), nullptr);
  clip.data(&bytes, &size, 0);
  EXPECT_EQ(bytes, nullptr);
  EXPECT_EQ(size, 0);
  // The cast picks the overload, since a bare null would fit both the char and the uint8_t
  // version.
  clip.data(static_cast<char**>(nullptr), nullptr, 0);  // both outputs may be skipped
}

TEST(Clipboard, PushReservedBlockAndFillInPlace) {
  QVYRClipboard clip;
  // Null data with a size reserves a zero-filled block. lastData then hands out the stored bytes
  // themselves, so the memcpy below changes the entry directly.
  clip.setEntry(nullptr, 8, "/OTF/head", QVYRClipboard::kAppend);
  uint8_t* bytes = nullptr;
  int size = 0;
  clip.lastData(&bytes, &size);
  ASSERT_NE(bytes, nullptr);
  ASSERT_EQ(size, 8);
  EXPECT_EQ(QByteArray(reinterpret_cast<char*>(bytes), 8), QByteArray(8, '\0'));
  std::memcpy(bytes, "ABCDEFGH", 8);
  EXPECT_EQ(entry(clip, 0), QByteArray("ABCDEFGH"));
  EXPECT_STREQ(clip.lastName(), "/OTF/head");
}

// Without an index a new entry goes on top of the stack, while index 0 stays the oldest.
TEST(Clipboard, StackPushAndPopOrder) {
  QVYRClipboard clip;
  clip.setEntry("one", 3, "first");
  clip.setEntry("two!", 4, "second");
  EXPECT_EQ(clip.count(), 2);
  EXPECT_STREQ(clip.lastName(), "second");
  char* bytes = nullptr;
  int size = 0;
  clip.lastData(&bytes, &size);
  EXPECT_EQ(QByteArray(bytes, size), QByteArray("two!"));
  EXPECT_STREQ(clip.name(0), "first");
  EXPECT_EQ(entry(clip, 0), QByteArray("one"));
}

TEST(Clipboard, IndexReplacesInsideAndAppendsBeyond) {
  QVYRClipboard clip;
  for (const char* n : {"a", "b", "c"}) clip.setEntry(n, 1, n, QVYRClipboard::kAppend);
  clip.setEntry("XY", 2, "replaced", 1);
  EXPECT_EQ(clip.count(), 3);
  EXPECT_STREQ(clip.name(1), "replaced");
  EXPECT_EQ(entry(clip, 1), QByteArray("XY"));
  // Index 5 lies beyond the three entries, so the new one lands at 3 with no gap, and 5 still
  // names nothing.
  clip.setEntry("d", 1, "d", 5);
  EXPECT_EQ(clip.count(), 4);
  EXPECT_STREQ(clip.name(3), "d");
  EXPECT_EQ(clip.name(5), nullptr);
}

TEST(Clipboard, EmptyBlockAndNullName) {
  QVYRClipboard clip;
  clip.setEntry("ignored", 0, nullptr);
  ASSERT_EQ(clip.count(), 1);
  int size = -1;
  clip.lastData(static_cast<char**>(nullptr), &size);
  EXPECT_EQ(size, 0);
  // A null name is stored as an empty string. A null result from lastName() therefore means that
  // there is no entry at all.
  ASSERT_NE(clip.lastName(), nullptr);
  EXPECT_STREQ(clip.lastName(), "");
}

TEST(Clipboard, EverySetAndClearSignalsAChange) {
  QVYRClipboard clip;
  QSignalSpy spy(&clip, &QVYRClipboard::clipboardChanged);
  clip.clear();  // empty already
  clip.setEntry("x", 1, "x");
  clip.setEntry("x", 1, "x", 0);  // same content
  clip.clear();
  // Two clears and two sets give four signals. Neither clearing an empty clipboard nor storing
  // equal content is skipped.
  EXPECT_EQ(spy.count(), 4);
  EXPECT_TRUE(clip.isEmpty());
}

TEST(Clipboard, CopiesAreIndependentOfTheirSource) {
  QObject parent;
  QVYRClipboard source(&parent);
  source.setObjectName("snapshot");
  source.setEntry("abcd", 4, "glyph");

  QVYRClipboard copy(source);
  // The parent is not copied, as it would otherwise own and delete this stack object too. The
  // object name is.
  EXPECT_EQ(copy.parent(), nullptr);
  EXPECT_EQ(copy.objectName(), "snapshot");

  // Writing through the copy's pointer must not reach the source.
  char* bytes = nullptr;
  copy.lastData(&bytes, nullptr);
  bytes[0] = 'Z';
  source.setEntry("more", 4, "other");
  EXPECT_EQ(entry(source, 0), QByteArray("abcd"));
  EXPECT_EQ(copy.count(), 1);
  EXPECT_EQ(entry(copy, 0), QByteArray("Zbcd"));

  QVYRClipboard assigned;
  QSignalSpy spy(&assigned, &QVYRClipboard::clipboardChanged);
  assigned = source;
  // Assignment replaces the content silently, unlike setEntry and clear, so listeners of the
  // target are not told.
  EXPECT_EQ(spy.count(), 0);
  EXPECT_EQ(assigned.count(), 2);
  EXPECT_EQ(assigned.objectName(), "snapshot");
  source.clear();
  EXPECT_EQ(assigned.count(), 2);
}

}  // namespace

}  // namespace clipboard_test
