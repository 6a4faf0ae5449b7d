// Offset-table writer: block layout, late appends to earlier blocks, item
// counters, link patching and the overflow and misuse reports.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "fontlib/basics.h"
#include "fontlib/offsetwriter.h"

namespace offsetwriter_test {

namespace {

// Owns the writer for the length of a test, so it is also deleted when an ASSERT returns early.
// Hand on p.w rather than the struct, since a copy would delete the same writer again.
struct WriterPtr {
  OffsetWriter* w = OffsetWriterNew();
  ~WriterPtr() { OffsetWriterDelete(&w); }
};

// Block -1 stands for the whole buffer. Taking it passes ownership to the caller, who releases it
// with free.
std::vector<uint8_t> take(OffsetWriter* w, uint32_t* length = nullptr) {
  uint8_t* data = nullptr;
  uint32_t n = 0;
  EXPECT_EQ(OffsetWriterTakeData(w, -1, &data, &n), SFNT_OK);
  std::vector<uint8_t> out(data, data + n);
  std::free(data);
  if (length) *length = n;
  return out;
}

TEST(OffsetWriter, EarlierBlockGrowsAfterLaterBlockWasWritten) {
  WriterPtr p;
  OffsetWriterReserve(p.w, 0, 4);
  OffsetWriterPutULong(p.w, 1, 65536);
  OffsetWriterPutUShort(p.w, 0, 0x1234);
  ASSERT_EQ(OffsetWriterResolve(p.w), SFNT_OK);
  // Block 0 grew from 4 to 6 bytes after block 1 was written, so the value of block 1 moves from
  // byte 4 to byte 6. The reserved bytes read as zero.
  EXPECT_EQ(take(p.w), (std::vector<uint8_t>{0, 0, 0, 0, 0x12, 0x34, 0, 1, 0, 0}));
}

TEST(OffsetWriter, ResolvePadsTheBufferButReportsTheExactLength) {
  WriterPtr p;
  // Without an array the call still counts three 16-bit values, 6 bytes, so block 1 starts at byte
  // 6 and the total is 10.
  OffsetWriterPutUShortArray(p.w, 0, nullptr, 3);
  OffsetWriterPutULong(p.w, 1, 0xAABBCCDD);
  ASSERT_EQ(OffsetWriterTotalSize(p.w), 10u);
  ASSERT_EQ(OffsetWriterResolve(p.w), SFNT_OK);
  uint8_t* data = nullptr;
  uint32_t length = 0;
  ASSERT_EQ(OffsetWriterTakeData(p.w, -1, &data, &length), SFNT_OK);
  EXPECT_EQ(length, 10u);
  // Under AddressSanitizer this also proves the buffer holds 12 bytes.
  EXPECT_EQ(data[10], 0);
  EXPECT_EQ(data[11], 0);
  EXPECT_EQ(data[6], 0xAA);
  std::free(data);
  EXPECT_EQ(OffsetWriterData(p.w, -1), nullptr);  // the writer forgot it
}

TEST(OffsetWriter, BlocksAndItemCounters) {
  WriterPtr p;
  EXPECT_EQ(OffsetWriterItem(p.w, 2), -1);  // also creates blocks 0..2
  EXPECT_EQ(OffsetWriterNextBlock(p.w), 3u);
  // The counter starts at -1, so the first call makes it 0 and the second returns 1.
  OffsetWriterNextItem(p.w, 2);
  EXPECT_EQ(OffsetWriterNextItem(p.w, 2), 1);
  EXPECT_EQ(OffsetWriterItem(p.w, 2), 1);
  OffsetWriterRestartItems(p.w);
  EXPECT_EQ(OffsetWriterItem(p.w, 2), -1);

  OffsetWriterReserve(p.w, 0, 6);
  OffsetWriterReserve(p.w, 2, 2);
  // Block 1 is empty and takes no room, so block 2 starts where block 0 ends.
  EXPECT_EQ(OffsetWriterBlockStart(p.w, 2), 6u);
  EXPECT_EQ(OffsetWriterBlockStart(p.w, 5), 8u);  // past the last block: the total
  EXPECT_EQ(OffsetWriterNextBlock(p.w), 3u);      // asking for a start creates nothing
  OffsetWriterReserve(p.w, 4, 0);                 // an empty block
  EXPECT_EQ(OffsetWriterNextBlock(p.w), 5u);
}

TEST(OffsetWriter, LinksArePatchedRelativeToTheirBase) {
  WriterPtr p;
  OffsetWriterPutUShort(p.w, 0, 1);
  OffsetWriterReserve(p.w, 0, 2);  // 16-bit offset to block 1
  OffsetWriterReserve(p.w, 0, 4);  // 32-bit offset to block 2
  OffsetWriterReserve(p.w, 0, 1);  // 8-bit offset to block 3, which stays empty
  OffsetWriterPutULong(p.w, 1, 7);
  OffsetWriterPutUShort(p.w, 2, 9);
  // The arguments are the block holding the field, the target block, the base block, the position
  // of the field in its block and a width code: 0 for 32 bits, 1 for 16, 2 for 8.
  OffsetWriterAddLink(p.w, 0, 1, 0, 2, 1);
  OffsetWriterAddLink(p.w, 0, 2, 1, 4, 0);
  OffsetWriterAddLink(p.w, 0, 3, 2, 8, 2);
  EXPECT_EQ(OffsetWriterLinkCount(p.w), 3u);
  ASSERT_EQ(OffsetWriterResolve(p.w), SFNT_OK);
  // The blocks start at 0, 9 and 13. The first link gives 9 - 0 = 9, the second 13 - 9 = 4, and
  // the empty target gives 0.
  EXPECT_EQ(take(p.w), (std::vector<uint8_t>{0, 1, 0, 9, 0, 0, 0, 4, 0, 0, 0, 0, 7, 0, 9}));
}

struct OverflowCase {
  const char* what;
  uint32_t gap;  // bytes between base and target
  // The width code given to OffsetWriterAddLink, not a number of bytes.
  uint32_t width;
  SfntStatus expected;
};

TEST(OffsetWriter, OffsetsThatDoNotFitTheirWidthAreReported) {
  const OverflowCase cases[] = {
      {"16-bit, 65535 fits", 65535, 1, SFNT_OK},
      {"16-bit, 65536 overflows", 65536, 1, SFNT_ERR_BAD_DATA},
      {"8-bit, 255 fits", 255, 2, SFNT_OK},
      {"8-bit, 256 overflows", 256, 2, SFNT_ERR_BAD_DATA},
      {"32-bit takes it", 70000, 0, SFNT_OK},
      {"unknown width", 4, 3, SFNT_ERR_BAD_DATA},
  };
  for (const OverflowCase& c : cases) {
    SCOPED_TRACE(c.what);
    WriterPtr p;
    OffsetWriterReserve(p.w, 0, 4);
    // Block 0 supplies 4 bytes, enough for the widest field, and block 1 the rest, so block 2
    // starts exactly at the gap. Block 2 must hold something, because an empty target would give 0
    // and never overflow.
    OffsetWriterReserve(p.w, 1, c.gap - 4);
    OffsetWriterPutUShort(p.w, 2, 0xBEEF);
    OffsetWriterAddLink(p.w, 0, 2, 0, 0, c.width);
    EXPECT_EQ(OffsetWriterResolve(p.w), c.expected);
  }
}

TEST(OffsetWriter, BackwardLinksAndFieldsPastTheEndAreRefused) {
  {
    WriterPtr p;
    OffsetWriterPutUShort(p.w, 0, 0);
    OffsetWriterPutUShort(p.w, 1, 0);
    // The target starts at 0 and the base at 2, which would need an offset of -2.
    OffsetWriterAddLink(p.w, 0, 0, 1, 0, 1);  // target before base
    EXPECT_EQ(OffsetWriterResolve(p.w), SFNT_ERR_BAD_DATA);
  }
  {
    WriterPtr p;
    OffsetWriterPutUShort(p.w, 0, 0);
    OffsetWriterPutUShort(p.w, 1, 0);
    // The field would cover bytes 3 and 4, but the data ends after byte 3.
    OffsetWriterAddLink(p.w, 1, 1, 0, 1, 1);  // field runs past the data
    EXPECT_EQ(OffsetWriterResolve(p.w), SFNT_ERR_BAD_DATA);
  }
  {
    // An empty target gives 0 even where it would point backwards.
    WriterPtr p;
    OffsetWriterReserve(p.w, 1, 2);
    OffsetWriterPutUShort(p.w, 2, 5);
    OffsetWriterAddLink(p.w, 1, 0, 2, 0, 1);
    EXPECT_EQ(OffsetWriterResolve(p.w), SFNT_OK);
  }
}

TEST(OffsetWriter, MisuseAndMemoryFailureSetTheStickyStatus) {
  EXPECT_EQ(OffsetWriterStatus(nullptr), SFNT_ERR_BAD_DATA);
  EXPECT_EQ(OffsetWriterNextBlock(nullptr), 0u);
  {
    WriterPtr p;
    // -1 names the whole buffer only when reading; as a block to write to it is an error.
    OffsetWriterPutUShort(p.w, -1, 1);
    EXPECT_EQ(OffsetWriterStatus(p.w), SFNT_ERR_BAD_DATA);
    OffsetWriterPutUShort(p.w, 0, 1);  // still runs, status stays
    EXPECT_EQ(OffsetWriterStatus(p.w), SFNT_ERR_BAD_DATA);
    EXPECT_EQ(OffsetWriterBlockSize(p.w, 0), 2u);
    EXPECT_EQ(OffsetWriterData(p.w, 0), nullptr);
    // The earlier error is returned here too, so a caller can write everything first and check the
    // status once.
    EXPECT_EQ(OffsetWriterAllocate(p.w, 3), SFNT_ERR_BAD_DATA);
  }
  {
    WriterPtr p;
    SfntSetAllocHook([](size_t) -> void* { return nullptr; });
    // Keeps what the library prints about the failure out of the test output. The text itself is
    // not checked.
    testing::internal::CaptureStderr();
    OffsetWriterPutULong(p.w, 3, 1);
    testing::internal::GetCapturedStderr();
    SfntSetAllocHook(nullptr);
    EXPECT_EQ(OffsetWriterStatus(p.w), SFNT_ERR_NO_MEMORY);
    EXPECT_EQ(OffsetWriterNextBlock(p.w), 0u);
  }
}

TEST(OffsetWriter, TwoPassWritingFillsTheAllocatedBuffer) {
  WriterPtr p;
  // Sizing: two items of 3 bytes in block 1 behind a 2-byte count in block 0.
  OffsetWriterReserve(p.w, 0, 2);
  for (int i = 0; i < 2; ++i) {
    OffsetWriterNextItem(p.w, 1);
    OffsetWriterReserve(p.w, 1, 3);
  }
  EXPECT_EQ(OffsetWriterData(p.w, -1), nullptr);
  ASSERT_EQ(OffsetWriterAllocate(p.w, -1), SFNT_OK);
  // Starts the counters over for the writing pass. Otherwise the items would come out as 2 and 3,
  // and the first would be written at 2 + 3 * 2 = 8, just past the 8-byte buffer.
  OffsetWriterRestartItems(p.w);
  uint8_t* data = OffsetWriterData(p.w, -1);
  ASSERT_NE(data, nullptr);
  SfntPutUShort(uint16_t(OffsetWriterBlockSize(p.w, 1) / 3), data);
  for (int i = 0; i < 2; ++i) {
    int32_t item = OffsetWriterNextItem(p.w, 1);
    // Item 0 starts at byte 2 and item 1 at byte 5, behind the 2-byte count.
    uint8_t* at = data + OffsetWriterBlockStart(p.w, 1) + 3 * item;
    at[0] = uint8_t(0xA0 + item);
    at[1] = at[2] = uint8_t(item);
  }
  EXPECT_EQ(take(p.w), (std::vector<uint8_t>{0, 2, 0xA0, 0, 0, 0xA1, 1, 1}));
}

}  // namespace

}  // namespace offsetwriter_test
