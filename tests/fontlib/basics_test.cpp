// Library basics: allocators, gap resizing, line reading, tags, fixed-point
// numbers and the bounded reader.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "fontlib/basics.h"
#include "fontlib/largeblock.h"
#include "fontlib/reader.h"
#include "tests/support/testsupport.h"

namespace basics_test {

namespace {

// Pins exact results and bytes for low-level helpers, mostly by building a small input by hand and
// comparing what comes back. The allocation hook is state the tests share: a test that sets
// failingAlloc puts nullptr back before it ends, since later tests allocate through the same hook.
// Blocks from the allocators, from MemInsertDelete and from the writer belong to the test, which
// releases them with std::free. The reader tests step past the end of a five-byte array on purpose
// and check how the failure shows.
void* failingAlloc(size_t) { return nullptr; }

TEST(Vyrmalloc, ZeroBytesGivesOneZeroedByte) {
  auto* p = static_cast<uint8_t*>(vyrmalloc(0));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p[0], 0);
  std::free(p);
}

TEST(Vyrmalloc, FailureIsReportedWithTheSize) {
  SfntSetAllocHook(failingAlloc);
  testing::internal::CaptureStderr();
  void* p = vyrmalloc(100);
  std::string err = testing::internal::GetCapturedStderr();
  SfntSetAllocHook(nullptr);
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(err, "<vyrmalloc> malloc failed for 100 bytes\n");
}

// A table buffer or glyph array of 2 MB or more lies on whole huge pages
// from its start (what lets the kernel fault it in 2 MB at a time); every
// block, large or not, holds all its bytes and goes with free().
TEST(SfntAllocLarge, LargeBlocksStartOnAHugePageAndHoldEveryByte) {
  constexpr size_t kHuge = size_t(2) << 20;
  // kHuge is 2097152 bytes, so kHuge - 1 and kHuge stand on either side of the size from which
  // alignment is promised.
  for (size_t size : {size_t(0), size_t(4096), kHuge - 1, kHuge, 5 * kHuge + 3}) {
    auto* p = static_cast<uint8_t*>(SfntAllocLarge(size));
    ASSERT_NE(p, nullptr) << size;
    // Size 0 must still give one writable byte, so the fill and the check below use byte 0 then.
    std::memset(p, 0xA5, size ? size : 1);
    EXPECT_EQ(p[size ? size - 1 : 0], 0xA5);
    if (size >= kHuge) EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % kHuge, 0u) << size;
    std::free(p);
  }
  // vyrmalloc's large blocks come from there, zeroed to the last byte.
  const int32_t size = int32_t(3 * kHuge + 5);
  auto* z = static_cast<uint8_t*>(vyrmalloc(size));
  ASSERT_NE(z, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(z) % kHuge, 0u);
  // The OR is 0 only if the first byte, the first byte of the second huge page and the last byte
  // are each 0.
  EXPECT_EQ(z[0] | z[kHuge] | z[size - 1], 0);
  std::free(z);
}

// A positive delta opens that many zero bytes before position, a negative one removes bytes from
// there on. Both are clipped to the block: position 20 in 10 bytes appends at 10, and -5 at
// position 8 takes just the 2 bytes left.
struct GapCase {
  uint32_t position;
  int32_t delta;
  std::vector<uint8_t> expected;
};

TEST(MemInsertDelete, OpensAndClosesGaps) {
  const std::vector<GapCase> cases = {
      {4, 3, {0, 1, 2, 3, 0, 0, 0, 4, 5, 6, 7, 8, 9}},
      {20, 2, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0}},
      {8, -5, {0, 1, 2, 3, 4, 5, 6, 7}},
      {0, -10, {0}},  // shrinks to one byte, never zero
      {10, -1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {3, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
  };
  for (const auto& c : cases) {
    auto* block = static_cast<uint8_t*>(std::malloc(10));
    for (int i = 0; i < 10; ++i) block[i] = uint8_t(i);
    // The block may move, so the old pointer is replaced by the result at once.
    block = static_cast<uint8_t*>(MemInsertDelete(block, 10, c.position, c.delta));
    ASSERT_NE(block, nullptr);
    std::vector<uint8_t> got(block, block + c.expected.size());
    if (c.expected.size() == 1) got[0] = block[0];
    EXPECT_EQ(got, c.expected) << "position " << c.position << " delta " << c.delta;
    std::free(block);
  }
}

TEST(MemInsertDelete, NullBlockWithSizeGivesNullAndFailureKeepsOldBlock) {
  EXPECT_EQ(MemInsertDelete(nullptr, 5, 0, 1), nullptr);
  auto* block = static_cast<uint8_t*>(std::malloc(4));
  std::memcpy(block, "abcd", 4);
  SfntSetAllocHook(failingAlloc);
  EXPECT_EQ(MemInsertDelete(block, 4, 2, 8), nullptr);
  SfntSetAllocHook(nullptr);
  // As with realloc, a failed call leaves the old block with the caller, unchanged and still to be
  // freed.
  EXPECT_EQ(std::memcmp(block, "abcd", 4), 0);
  std::free(block);
}

TEST(SfntReadLine, ReadsAllThreeLineEnds) {
  quilltest::TempDir dir;
  std::string path = dir.file("lines.txt");
  quilltest::writeFile(path, {'a', 'b', '\r', '\n', 'c', 'd', '\r', 'e', 'f'});
  FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  char buf[256];
  ASSERT_NE(SfntReadLine(buf, 256, f), nullptr);
  EXPECT_STREQ(buf, "ab\n");
  ASSERT_NE(SfntReadLine(buf, 256, f), nullptr);
  EXPECT_STREQ(buf, "cd\n");
  ASSERT_NE(SfntReadLine(buf, 256, f), nullptr);
  // The last line has no line end in the file, and none is added.
  EXPECT_STREQ(buf, "ef");
  EXPECT_EQ(SfntReadLine(buf, 256, f), nullptr);
  std::fclose(f);
}

TEST(SfntReadLine, LongLineComesInPieces) {
  quilltest::TempDir dir;
  std::string path = dir.file("long.txt");
  quilltest::writeFile(path, {'a', 'b', 'c', 'd', 'e', '\n'});
  FILE* f = std::fopen(path.c_str(), "rb");
  // Four bytes hold three characters and the terminator, so "abcde" and its newline come as "abc"
  // and then "de\n".
  char buf[4];
  EXPECT_STREQ(SfntReadLine(buf, 4, f), "abc");
  EXPECT_STREQ(SfntReadLine(buf, 4, f), "de\n");
  EXPECT_EQ(SfntReadLine(buf, 4, f), nullptr);
  std::fclose(f);
}

TEST(Tags, StringsBecomeTagsAndBack) {
  const struct {
    const char* text;
    uint32_t tag;
  } cases[] = {{"OS/2", 0x4F532F32}, {"cvt", 0x63767420}, {"", 0x20202020}, {"glyph", 0x676C7970}, {"head", 0x68656164}};
  // Short names are padded with spaces, "cvt" ending in 0x20, and long ones are cut to four
  // characters, "glyph" giving "glyp".
  for (const auto& c : cases) {
    EXPECT_EQ(SfntStringToTag(c.text), c.tag) << c.text;
  }
  char buf[5];
  EXPECT_STREQ(SfntTagToString(0x68656164, buf), "head");
  char sbuf[3];
  EXPECT_EQ(SfntStringToShortTag("a"), 0x6120);
  EXPECT_STREQ(SfntShortTagToString(0x4142, sbuf), "AB");
  EXPECT_EQ(SFNT_TAG('h', 'e', 'a', 'd'), 0x68656164u);
}

TEST(Tags, CompareIsByteWiseWhateverTheCaseOption) {
  // The result is the difference of the first unequal bytes: 'S' - 'P' is 3, and 'A' - 'a' is -32.
  EXPECT_EQ(SfntCompareTags(SfntStringToTag("GSUB"), SfntStringToTag("GPOS"), 0), 3);
  EXPECT_EQ(SfntCompareTags(SfntStringToTag("Abcd"), SfntStringToTag("abcd"), 0), -32);
  EXPECT_EQ(SfntCompareTags(SfntStringToTag("Abcd"), SfntStringToTag("abcd"), 1), -32);
  EXPECT_EQ(SfntCompareTags(SfntStringToTag("head"), SfntStringToTag("head"), 0), 0);
  EXPECT_EQ(SfntTagToLower(SfntStringToTag("GSub")), SfntStringToTag("gsub"));
  EXPECT_TRUE(SfntIsPrintTag(SfntStringToTag("OS/2")));
  EXPECT_FALSE(SfntIsPrintTag(0x68006164));
  EXPECT_FALSE(SfntIsPrintShortTag(0x417F));
}

TEST(FixedPoint, ConversionsClampAndTruncate) {
  EXPECT_EQ(uint16_t(SfntDoubleToF2Dot14(2.0)), 0x7FFF);
  EXPECT_EQ(SfntDoubleToF2Dot14(-2.5), -32768);
  // One unit of 2.14 is 1/16384, so 1.5 becomes 24576, which is 0x6000. 2.0 would need 32768 and
  // is clamped to 0x7FFF.
  EXPECT_EQ(SfntDoubleToF2Dot14(1.5), 0x6000);
  // About -0.16 units, which truncates to 0; rounding down would give -1.
  EXPECT_EQ(SfntDoubleToF2Dot14(-0.00001), 0);
  EXPECT_EQ(SfntDoubleToFixed(40000.0), 0x7FFFFFFF);
  EXPECT_EQ(uint32_t(SfntDoubleToFixed(-40000.0)), 0x80000000u);
  EXPECT_EQ(SfntDoubleToFixed(-1.5), -98304);
  EXPECT_DOUBLE_EQ(SfntF2Dot14ToDouble(int16_t(0xC000)), -1.0);
  EXPECT_DOUBLE_EQ(SfntFixedToDouble(0x00018000), 1.5);
}

TEST(SfntReader, ReadsNeverPassTheEnd) {
  const uint8_t bytes[] = {0x00, 0x01, 0x02, 0x03, 0x04};
  SfntReader r(bytes, sizeof bytes);
  EXPECT_EQ(r.u16(0), 0x0001);
  EXPECT_EQ(r.u32(1), 0x01020304u);
  EXPECT_TRUE(r.ok());
  // Bytes 2 to 5 are wanted and byte 5 does not exist: the read gives 0, and the failure stays
  // recorded in the reader.
  EXPECT_EQ(r.u32(2), 0u);
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.status(), SFNT_ERR_BAD_DATA);

  SfntReader big(bytes, sizeof bytes);
  EXPECT_FALSE(big.hasArray(0, UINT64_MAX / 2, 4));  // count * size would wrap
  EXPECT_FALSE(big.has(UINT64_MAX - 1, 4));         // offset + length would wrap
  // Offset 6 lies past the five bytes, so even an empty range there fails.
  EXPECT_TRUE(big.sub(6, 0).failed());
  EXPECT_EQ(big.sub(1, 2).u16(0), 0x0102);
}

TEST(SfntWriter, FinishPadsToFourBytes) {
  SfntWriter w;
  w.put16(0x1234);
  w.put8(0x56);
  uint8_t* out = nullptr;
  uint32_t len = 0;
  ASSERT_EQ(w.finish(&out, &len), SFNT_OK);
  // The length counts the bytes put in, not the padding, although out[3] may be read.
  EXPECT_EQ(len, 3u);
  EXPECT_EQ(out[0], 0x12);
  EXPECT_EQ(out[2], 0x56);
  EXPECT_EQ(out[3], 0);
  std::free(out);
}

}  // namespace

}  // namespace basics_test
