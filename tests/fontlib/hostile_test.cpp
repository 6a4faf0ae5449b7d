// Crafted fonts that try to make opening hold gigabytes or run for minutes:
// rows naming one range share one buffer, overlapping rows beyond the file's
// limit are refused, collections share through an index, and a cmap with
// 65,535 records parses. Times and memory are printed by bench_hostile.
#include <gtest/gtest.h>

#include <set>

#include "fontlib/basics.h"
#include "fontlib/cmap.h"
#include "fontlib/sfnt.h"
#include "fontlib/ttc.h"
#include "tests/support/hostilefonts.h"
#include "tests/support/testsupport.h"

namespace hostile_test {

namespace {

// The buffers of the font's rows once every table's bytes are read.
std::set<const uint8_t*> buffersOf(SfntFont* font) {
  EXPECT_EQ(SfntLoadAllTables(font), SFNT_OK);
  std::set<const uint8_t*> out;
  for (uint32_t i = 0; i < font->header->numTables; ++i) out.insert(font->header->entries[i].data);
  return out;
}

std::set<const uint8_t*> buffersOf(TTCFont* ttc) {
  std::set<const uint8_t*> out;
  for (uint32_t f = 0; f < ttc->header->numFonts; ++f) out.merge(buffersOf(ttc->header->fonts[f]));
  return out;
}

TEST(HostileFonts, RowsNamingOneRangeShareOneBuffer) {
  quilltest::TempDir dir;
  const std::string path = dir.file("dupe.ttf");
  quilltest::writeFile(path, hostile::duplicateRows());
  SfntFont* font = nullptr;
  ASSERT_EQ(SfntRead(&font, path.c_str()), SFNT_OK);
  EXPECT_EQ(font->header->numTables, 65535);
  // head, hhea, maxp and the one range all 65,532 'dupe' rows name.
  EXPECT_EQ(buffersOf(font).size(), 4u);
  TDEntry* dupe = nullptr;
  ASSERT_TRUE(SfntFindTable(font, hostile::tag("dupe"), &dupe));
  EXPECT_EQ(dupe->data[0], 0xAB);
  EXPECT_EQ(dupe->data[dupe->length - 1], 0xAB);

  // Removing one row keeps the buffer for the others; saving stores the
  // shared bytes once, so the rows share again when read back; freeing
  // releases each buffer once.
  SfntRemoveTable(font, hostile::tag("dupe"));
  ASSERT_TRUE(SfntFindTable(font, hostile::tag("dupe"), &dupe));
  EXPECT_EQ(dupe->data[0], 0xAB);
  const std::string out = dir.file("out.ttf");
  ASSERT_EQ(SfntWrite(font, out.c_str()), SFNT_OK);
  SfntFree(&font);
  EXPECT_LT(quilltest::readFile(out).size(), quilltest::readFile(path).size());
  ASSERT_EQ(SfntRead(&font, out.c_str()), SFNT_OK);
  EXPECT_EQ(font->header->numTables, 65534);
  EXPECT_EQ(buffersOf(font).size(), 4u);
  SfntFree(&font);
}

TEST(HostileFonts, OverlappingRowsBeyondTheFileLimitAreRefused) {
  quilltest::TempDir dir;
  const std::string path = dir.file("overlap.ttf");
  quilltest::writeFile(path, hostile::overlappingRows());
  SfntFont* font = nullptr;
  EXPECT_EQ(SfntRead(&font, path.c_str()), SFNT_ERR_BAD_DATA);
  EXPECT_EQ(font, nullptr);

  // A few overlapping rows stay within the limit and read as they are.
  quilltest::writeFile(path, hostile::overlappingRows(3, 4096));
  ASSERT_EQ(SfntRead(&font, path.c_str()), SFNT_OK);
  EXPECT_EQ(buffersOf(font).size(), 6u);
  SfntFree(&font);
}

TEST(HostileFonts, SharedRowsAreCopiedBeforeTheWriterSetsTheirFields) {
  // 'head' and a second row over the same bytes: saving sets head's fields,
  // the other row keeps the bytes as read.
  hostile::Bytes b(12 + 16 * 4, 0);
  std::vector<hostile::Row> dir = hostile::appendBasics(b);
  dir.push_back({hostile::tag("zhed"), dir[0].offset, dir[0].length});
  hostile::putDirectory(b, 0, dir);
  quilltest::TempDir tmp;
  const std::string path = tmp.file("alias.ttf"), out = tmp.file("out.ttf");
  quilltest::writeFile(path, b);
  SfntFont* font = nullptr;
  ASSERT_EQ(SfntRead(&font, path.c_str()), SFNT_OK);
  font->info->modified = 0x0102030405060708ull;
  ASSERT_EQ(SfntWrite(font, out.c_str()), SFNT_OK);
  SfntFree(&font);
  ASSERT_EQ(SfntRead(&font, out.c_str()), SFNT_OK);
  TDEntry *head = nullptr, *alias = nullptr;
  ASSERT_TRUE(SfntFindTable(font, hostile::tag("head"), &head));
  ASSERT_TRUE(SfntFindTable(font, hostile::tag("zhed"), &alias));
  EXPECT_EQ(SfntGetULong(head->data + 32), 0x05060708u);
  EXPECT_EQ(SfntGetULong(alias->data + 32), 0u);
  EXPECT_EQ(SfntGetULong(alias->data + 8), 0u);
  SfntFree(&font);
}

TEST(HostileFonts, CollectionRepeatingOneTableHoldsItOnceAndUnsharesPerFont) {
  quilltest::TempDir dir;
  const std::string path = dir.file("repeat.ttc");
  quilltest::writeFile(path, hostile::repeatingCollection());
  TTCFont* ttc = nullptr;
  ASSERT_EQ(TTCRead(&ttc, path.c_str()), SFNT_OK);
  ASSERT_EQ(ttc->header->numFonts, 10u);
  EXPECT_EQ(buffersOf(ttc).size(), 4u);
  // Each font gets its own copy of what it shares with earlier fonts; its
  // own rows over one range keep sharing that copy.
  ASSERT_EQ(TTCUnShare(ttc), SFNT_OK);
  EXPECT_EQ(buffersOf(ttc).size(), 40u);
  for (uint32_t f = 0; f < 10; ++f) EXPECT_EQ(buffersOf(ttc->header->fonts[f]).size(), 4u);
  ASSERT_EQ(TTCShare(ttc), SFNT_OK);
  EXPECT_EQ(buffersOf(ttc).size(), 4u);
  TTCFreeTables(ttc);
  TTCFree(&ttc);
}

TEST(HostileFonts, CollectionOfManySharedTablesRoundTrips) {
  quilltest::TempDir dir;
  const std::string path = dir.file("shared.ttc"), out = dir.file("out.ttc");
  quilltest::writeFile(path, hostile::manySharedTables());
  TTCFont* ttc = nullptr;
  ASSERT_EQ(TTCRead(&ttc, path.c_str()), SFNT_OK);
  EXPECT_EQ(buffersOf(ttc).size(), 6003u);
  ASSERT_EQ(TTCUnShare(ttc), SFNT_OK);
  EXPECT_EQ(buffersOf(ttc).size(), 60030u);
  ASSERT_EQ(TTCShare(ttc), SFNT_OK);
  EXPECT_EQ(buffersOf(ttc).size(), 6003u);
  ASSERT_EQ(TTCWrite(ttc, out.c_str()), SFNT_OK);
  TTCFreeTables(ttc);
  TTCFree(&ttc);

  TTCFont* back = nullptr;
  ASSERT_EQ(TTCRead(&back, out.c_str()), SFNT_OK);
  EXPECT_EQ(buffersOf(back).size(), 6003u);
  // The last font's last table has its bytes.
  TDEntry* last = nullptr;
  ASSERT_TRUE(SfntFindTable(back->header->fonts[9], hostile::numberedTag('t', 5999), &last));
  EXPECT_EQ(SfntGetULong(last->data), 5999u);
  TTCFreeTables(back);
  TTCFree(&back);
}

TEST(HostileFonts, SharingKeepsTablesThatDifferOnlyInTagOrBytes) {
  // Two fonts with a table of equal length: shared only when tag and bytes match.
  struct Case {
    const char* what;
    const char* tag2;
    uint8_t fill2;
    size_t buffers;
  } cases[] = {
      {"same tag and bytes", "t000", 0, 4},
      {"other tag", "u000", 0, 5},
      {"other bytes", "t000", 7, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    hostile::Bytes b(12 + 8 + 2 * (12 + 16 * 4), 0);
    hostile::put32(b, 0, hostile::tag("ttcf"));
    hostile::put32(b, 4, 0x00010000);
    hostile::put32(b, 8, 2);
    std::vector<hostile::Row> rows = hostile::appendBasics(b);
    const uint32_t one = uint32_t(b.size());
    b.resize(b.size() + 32, 0);
    const uint32_t two = uint32_t(b.size());
    b.resize(b.size() + 32, c.fill2);
    std::vector<hostile::Row> first = rows, second = rows;
    first.push_back({hostile::tag("t000"), one, 32});
    second.push_back({hostile::tag(c.tag2), two, 32});
    hostile::put32(b, 12, 20);
    hostile::putDirectory(b, 20, first);
    hostile::put32(b, 16, 20 + 12 + 16 * 4);
    hostile::putDirectory(b, 20 + 12 + 16 * 4, second);
    quilltest::TempDir dir;
    const std::string path = dir.file("two.ttc");
    quilltest::writeFile(path, b);
    TTCFont* ttc = nullptr;
    ASSERT_EQ(TTCRead(&ttc, path.c_str()), SFNT_OK);
    EXPECT_EQ(buffersOf(ttc).size(), 5u);
    ASSERT_EQ(TTCShare(ttc), SFNT_OK);
    EXPECT_EQ(buffersOf(ttc).size(), c.buffers);
    TTCFreeTables(ttc);
    TTCFree(&ttc);
  }
}

TEST(HostileFonts, CmapWithManyRecordsParsesAndSharedBodiesAreBounded) {
  const hostile::Bytes cmap = hostile::cmapManyRecords();
  CmapTable* table = nullptr;
  ASSERT_EQ(SfntExtIntCmap(cmap.data(), &table, int64_t(cmap.size())), SFNT_OK);
  EXPECT_EQ(table->numTables, 65535);
  EXPECT_EQ(SfntCmapCodeToGid(table, 65534, 0x4E00), 1);
  SfntFreeCmap(&table);

  // 65,535 records naming one format-0 subtable would copy 256 bytes each
  // out of a table of 512 KiB: refused as bad data.
  hostile::Bytes big = cmap;
  const uint32_t sub = 4 + 8 * 65535;
  big.resize(sub + 262, 0);
  hostile::put16(big, sub, 0);
  hostile::put16(big, sub + 2, 262);
  EXPECT_EQ(SfntExtIntCmap(big.data(), &table, int64_t(big.size())), SFNT_ERR_BAD_DATA);
  EXPECT_EQ(table, nullptr);
}

TEST(HostileFonts, CmapRoomsEndAtTheNextLargerOffset) {
  const uint32_t offsets[] = {40, 12, 40, 100, 12, 300};
  uint32_t rooms[6] = {};
  SfntCmapSubtableRooms(offsets, 6, 200, rooms);
  const uint32_t expected[] = {60, 28, 60, 100, 28, 0};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(rooms[i], expected[i]) << i;
    EXPECT_EQ(rooms[i], SfntCmapSubtableRoom(i, offsets, 6, 200)) << i;
  }
}

}  // namespace

}  // namespace hostile_test
