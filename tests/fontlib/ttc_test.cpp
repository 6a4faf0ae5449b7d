// Collections: reading small collections built here, the statuses of
// malformed ones, sharing and unsharing table buffers, and writing each
// shared table once with valid per-font checksums.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "fontlib/basics.h"
#include "fontlib/owner.h"
#include "fontlib/ttc.h"
#include "tests/support/testsupport.h"

namespace ttc_test {

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

constexpr uint32_t kHead = SFNT_TAG('h', 'e', 'a', 'd');
constexpr uint32_t kHhea = SFNT_TAG('h', 'h', 'e', 'a');
constexpr uint32_t kMaxp = SFNT_TAG('m', 'a', 'x', 'p');
constexpr uint32_t kCmap = SFNT_TAG('c', 'm', 'a', 'p');
constexpr uint32_t kGlyf = SFNT_TAG('g', 'l', 'y', 'f');
constexpr uint32_t kName = SFNT_TAG('n', 'a', 'm', 'e');
constexpr uint32_t kTtcf = SFNT_TAG('t', 't', 'c', 'f');

// Two calls with different marks give heads that never compare equal, since the mark goes into
// both the date and byte 50. Bytes 8 to 11, the checksum adjustment, stay zero, which the
// round-trip test relies on when it compares against what was written. Mark 1 gives the date
// 0x1_00000101.
Bytes headBytes(uint8_t mark) {
  Bytes b(54, 0);
  SfntPutULong(0x00010000, b.data());
  SfntPutULong(0x5F0F3CF5, b.data() + 12);
  SfntPutULong(0x00000001, b.data() + 28);  // modified past 2040
  SfntPutULong(0x00000100u + mark, b.data() + 32);
  b[50] = mark;
  return b;
}
// Offset 34 holds the count of long metrics, so the table needs its full 36 bytes.
Bytes hheaBytes() {
  Bytes b(36, 0);
  SfntPutUShort(3, b.data() + 34);
  return b;
}
// Version 0.5 with 3 glyphs. The 6 bytes take 8 in a file, so this table also exercises padding.
Bytes maxpBytes() { return Bytes{0, 0, 0x50, 0, 0, 3}; }

// A collection: blobs stored once each in order, fonts naming a blob per tag
// (two fonts naming the same blob share it in the file).
struct TtcLayout {
  // Tests override the tag to spoil the collection and the version to get the longer header.
  uint32_t tag = kTtcf;
  uint32_t version = 0x00010000;
  std::vector<Bytes> blobs;
  std::vector<std::vector<std::pair<uint32_t, int>>> fonts;
  // When false, the file ends at the last blob's true length instead of at a multiple of four.
  bool padLast = true;
};

// Sizes come first, because the directories store absolute offsets and so every blob's place must
// be known before one is written. For basicLayout(2) the header takes 12 + 4 * 2 = 20 bytes and
// each directory 12 + 16 * 4 = 76, so the blobs start at 172, 228, 264 and 272 and the file is 280
// bytes long. Table checksums and search fields are left zero, and the reads in these tests
// succeed all the same.
Bytes buildTtc(const TtcLayout& layout) {
  const size_t m = layout.fonts.size();
  size_t headerSize = 12 + 4 * m + (layout.version >= 0x00020000 ? 12 : 0);
  size_t dirs = headerSize;
  for (const auto& f : layout.fonts) dirs += 12 + 16 * f.size();
  std::vector<uint32_t> blobOffset;
  Bytes data;
  for (size_t i = 0; i < layout.blobs.size(); ++i) {
    blobOffset.push_back(uint32_t(dirs + data.size()));
    data.insert(data.end(), layout.blobs[i].begin(), layout.blobs[i].end());
    if (layout.padLast || i + 1 < layout.blobs.size()) data.resize(SfntRound4(data.size()), 0);
  }
  Bytes out(dirs, 0);
  SfntPutULong(layout.tag, out.data());
  SfntPutULong(layout.version, out.data() + 4);
  SfntPutULong(uint32_t(m), out.data() + 8);
  // Only the signature tag is set; its length and offset stay zero. The nonzero tag lets a test
  // tell a cleared signature block from one copied through.
  if (layout.version >= 0x00020000) SfntPutULong(SFNT_TAG('D', 'S', 'I', 'G'), out.data() + 12 + 4 * m);
  size_t at = headerSize;
  for (size_t i = 0; i < m; ++i) {
    SfntPutULong(uint32_t(at), out.data() + 12 + 4 * i);
    SfntPutULong(0x00010000, out.data() + at);
    SfntPutUShort(uint16_t(layout.fonts[i].size()), out.data() + at + 4);
    for (size_t t = 0; t < layout.fonts[i].size(); ++t) {
      uint8_t* rec = out.data() + at + 12 + 16 * t;
      // The index picks the blob's offset, so fonts naming the same index get records with the
      // same offset and length. That is all sharing means in the file.
      const auto& [tag, blob] = layout.fonts[i][t];
      SfntPutULong(tag, rec);
      SfntPutULong(blobOffset[blob], rec + 8);
      SfntPutULong(uint32_t(layout.blobs[blob].size()), rec + 12);
    }
    at += 12 + 16 * layout.fonts[i].size();
  }
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

// Blobs 0..3 make a font: head, hhea, maxp and a glyf.
TtcLayout basicLayout(int fontCount) {
  TtcLayout s;
  s.blobs = {headBytes(0), hheaBytes(), maxpBytes(), Bytes{1, 2, 3, 4, 5, 6, 7}};
  for (int i = 0; i < fontCount; ++i) s.fonts.push_back({{kGlyf, 3}, {kHead, 0}, {kHhea, 1}, {kMaxp, 2}});
  return s;
}

// Frees the collection through TTCFree when a test ends, also when an ASSERT returns early.
struct TtcHolder {
  SfntOwner<TTCFont, TTCFree> ttc;
};

// The result of the lookup decides, not the pointer: on a miss SfntFindTable still points at the
// place where the tag would go. The font index is not checked here.
TDEntry* entry(TTCFont* ttc, int font, uint32_t tag) {
  TDEntry* e = nullptr;
  return SfntFindTable(ttc->header->fonts[font], tag, &e) ? e : nullptr;
}

// A written collection parsed independently of the reader: per font, tag ->
// (offset, length), and the sum of the words of its directory and tables.
struct ParsedFont {
  uint32_t dirOffset = 0;
  std::map<uint32_t, std::pair<uint32_t, uint32_t>> tables;
  uint32_t sum = 0;
};
// Works from the raw bytes, so a mistake made alike by the reader and the writer cannot hide. It
// also checks for each table that it starts on a multiple of four and that its padding lies inside
// the file.
std::vector<ParsedFont> parseTtc(const Bytes& f) {
  std::vector<ParsedFont> fonts;
  const uint32_t m = SfntGetULong(&f[8]);
  for (uint32_t i = 0; i < m; ++i) {
    ParsedFont pf;
    pf.dirOffset = SfntGetULong(&f[12 + 4 * i]);
    const uint16_t n = SfntGetUShort(&f[pf.dirOffset + 4]);
    pf.sum = SfntCalcTableChecksum(&f[pf.dirOffset], 12 + 16 * n);
    for (uint16_t t = 0; t < n; ++t) {
      const uint8_t* rec = &f[pf.dirOffset + 12 + 16 * t];
      const uint32_t off = SfntGetULong(rec + 8), len = SfntGetULong(rec + 12);
      pf.tables[SfntGetULong(rec)] = {off, len};
      EXPECT_EQ(off % 4, 0u);
      EXPECT_LE(uint64_t(off) + SfntRound4(len), f.size());
      // The length is unpadded, but the checksum counts the missing bytes of the last word as
      // zero, so the sum is that of the padded table.
      pf.sum += SfntCalcTableChecksum(&f[off], len);
    }
    fonts.push_back(pf);
  }
  return fonts;
}

// Unlike SfntRead, which keeps a font that lacks maxp, TTCRead hands back a collection only with
// SFNT_OK; one incomplete font refuses the whole file.
TEST(TTCRead, MalformedCollectionsGiveTheirStatus) {
  TtcLayout badTag = basicLayout(1);
  badTag.tag = SFNT_TAG('t', 't', 'c', 'g');
  TtcLayout eleven = basicLayout(11);
  TtcLayout noMaxp = basicLayout(2);
  // maxp is the last record, so this removes it from the second font only. The first font stays
  // complete, which shows that fonts after the first are checked too.
  noMaxp.fonts[1].pop_back();
  Bytes outside = buildTtc(basicLayout(2));
  // The index adds up to 120: 20 bytes of header, 76 of font 0's directory, 12 of font 1's offset
  // table, then the length field 12 bytes into its first record. A length of 0x7FFF runs far past
  // the 280-byte file.
  SfntPutULong(0x7FFF, &outside[12 + 8 + 12 + 16 * 4 + 12 + 12]);  // font 1's glyf length
  Bytes fontPastEnd = buildTtc(basicLayout(2));
  // Byte 16 is the second font's offset, after the 12 fixed bytes and the first font's four. The
  // file size is the first offset at which no byte is left to read.
  SfntPutULong(uint32_t(fontPastEnd.size()), &fontPastEnd[16]);
  const Bytes good = buildTtc(basicLayout(2));

  // The two cuts of the good file stop at 8 of the 12 fixed header bytes, and at 18, halfway
  // through the second font's offset. The rows with ten and eleven fonts fix the limit from both
  // sides. The expected text is what goes to standard output and must match exactly, an empty
  // string meaning silence.
  const struct Case {
    const char* what;
    Bytes file;
    SfntStatus status;
    const char* out;
  } cases[] = {
      {"tag other than ttcf", buildTtc(badTag), SFNT_ERR_BAD_DATA, "bad file - ttcf tag not found \n"},
      {"eleven fonts", buildTtc(eleven), SFNT_ERR_BAD_DATA, "Too many Directory Tables (>MAXTTFS)\n"},
      {"ten fonts", buildTtc(basicLayout(10)), SFNT_OK, ""},
      {"header cut short", Bytes(good.begin(), good.begin() + 8), SFNT_ERR_READ, ""},
      {"offsets cut short", Bytes(good.begin(), good.begin() + 18), SFNT_ERR_READ, ""},
      {"second font lacks maxp", buildTtc(noMaxp), SFNT_ERR_NO_MAXP, ""},
      {"table outside the file", outside, SFNT_ERR_READ, ""},
      {"font offset at the end", fontPastEnd, SFNT_ERR_READ, ""},
  };
  quilltest::TempDir dir;
  for (const Case& c : cases) {
    const std::string path = dir.file("c.ttc");
    quilltest::writeFile(path, c.file);
    // Starts as a non-null value, so that a failed read passes only if it sets the pointer to null
    // itself.
    TTCFont* ttc = reinterpret_cast<TTCFont*>(0x1);
    testing::internal::CaptureStdout();
    const SfntStatus status = TTCRead(&ttc, path.c_str());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.out) << c.what;
    EXPECT_EQ(status, c.status) << c.what;
    EXPECT_EQ(ttc != nullptr, c.status == SFNT_OK) << c.what;
    // In every row but the one that reads, the pointer is null here, so both calls must accept an
    // empty collection.
    TTCFreeTables(ttc);
    TTCFree(&ttc);
  }
  TTCFont* ttc = nullptr;
  EXPECT_EQ(TTCRead(&ttc, dir.file("missing.ttc").c_str()), SFNT_ERR_OPEN);
  EXPECT_EQ(ttc, nullptr);
}

// The file is 279 bytes long, so the glyf's eighth byte does not exist on disk. The reader has to
// take 7 bytes and supply the zero itself; insisting on the padded length would refuse the file.
TEST(TTCRead, LastTableWithoutPaddingReads) {
  TtcLayout layout = basicLayout(2);
  layout.padLast = false;  // the 7-byte glyf is stored last and ends the file
  const Bytes file = buildTtc(layout);
  ASSERT_NE(file.size() % 4, 0u);
  quilltest::TempDir dir;
  quilltest::writeFile(dir.file("c.ttc"), file);
  TtcHolder h;
  ASSERT_EQ(TTCRead(h.ttc.out(), dir.file("c.ttc").c_str()), SFNT_OK);
  TDEntry* glyf = entry(h.ttc.get(), 1, kGlyf);
  ASSERT_NE(glyf, nullptr);
  EXPECT_EQ(Bytes(glyf->data, glyf->data + 8), (Bytes{1, 2, 3, 4, 5, 6, 7, 0}));
}

// Reading shares what the file shares; unsharing gives each font its copy;
// sharing joins byte-identical tables of the same tag and length; the written
// file stores each shared table once and every font's words sum to the magic.
TEST(TTCShare, SharingRoundTripStoresSharedTablesOnce) {
  TtcLayout layout;
  layout.blobs = {headBytes(1), headBytes(2), hheaBytes(), maxpBytes(), Bytes{9, 8, 7, 6, 5},
                Bytes{4, 4, 4, 4}, Bytes{4, 4, 4, 4},                          // equal cmaps, stored twice
                Bytes{1, 2, 3, 4, 5, 6}, Bytes{1, 2, 3, 4, 5, 6, 0, 0}};     // names: same bytes, other length
  layout.fonts = {{{kCmap, 5}, {kGlyf, 4}, {kHead, 0}, {kHhea, 2}, {kMaxp, 3}, {kName, 7}},
                {{kCmap, 6}, {kGlyf, 4}, {kHead, 1}, {kHhea, 2}, {kMaxp, 3}, {kName, 8}}};
  quilltest::TempDir dir;
  const std::string in = dir.file("in.ttc"), out = dir.file("out.ttc");
  quilltest::writeFile(in, buildTtc(layout));

  TtcHolder h;
  ASSERT_EQ(TTCRead(h.ttc.out(), in.c_str()), SFNT_OK);
  EXPECT_EQ(entry(h.ttc.get(), 0, kGlyf)->data, entry(h.ttc.get(), 1, kGlyf)->data);
  // Reading shares by offset, not by content: the equal cmaps sit at two places in the file and so
  // arrive as two buffers until TTCShare joins them.
  EXPECT_NE(entry(h.ttc.get(), 0, kCmap)->data, entry(h.ttc.get(), 1, kCmap)->data);
  EXPECT_STREQ(h.ttc->header->fonts[1]->path, in.c_str());

  ASSERT_EQ(TTCUnShare(h.ttc.get()), SFNT_OK);
  for (uint32_t tag : {kGlyf, kHhea, kMaxp}) {
    TDEntry *a = entry(h.ttc.get(), 0, tag), *b = entry(h.ttc.get(), 1, tag);
    EXPECT_NE(a->data, b->data);
    // Compares the padded length, so the zero bytes after a table must be copied as well.
    EXPECT_EQ(std::memcmp(a->data, b->data, SfntRound4(a->length)), 0);
  }

  ASSERT_EQ(TTCShare(h.ttc.get()), SFNT_OK);
  for (uint32_t tag : {kGlyf, kHhea, kMaxp, kCmap}) EXPECT_EQ(entry(h.ttc.get(), 0, tag)->data, entry(h.ttc.get(), 1, tag)->data);
  // Padded to 8 bytes, the 6-byte name is identical to the 8-byte one, so only the length tells
  // them apart.
  EXPECT_NE(entry(h.ttc.get(), 0, kName)->data, entry(h.ttc.get(), 1, kName)->data) << "different lengths never share";
  EXPECT_NE(entry(h.ttc.get(), 0, kHead)->data, entry(h.ttc.get(), 1, kHead)->data);

  ASSERT_EQ(TTCWrite(h.ttc.get(), out.c_str()), SFNT_OK);
  const Bytes file = quilltest::readFile(out);
  const auto fonts = parseTtc(file);
  ASSERT_EQ(fonts.size(), 2u);
  EXPECT_EQ(fonts[0].dirOffset, 20u);
  // The first directory starts after the 20-byte header and takes 12 + 16 * 6 = 108 bytes, which
  // puts the second at 128.
  EXPECT_EQ(fonts[1].dirOffset, 20u + 12 + 16 * 6);
  for (uint32_t tag : {kGlyf, kHhea, kMaxp, kCmap}) EXPECT_EQ(fonts[0].tables.at(tag), fonts[1].tables.at(tag));
  EXPECT_NE(fonts[0].tables.at(kName).first, fonts[1].tables.at(kName).first);
  for (const auto& f : fonts) EXPECT_EQ(f.sum, 0xB1B0AFBAu);
  // Header, two directories, then 6 + 2 (head, name) tables stored once each.
  const size_t tables = 4 + 8 + 36 + 8 + 2 * (56 + 8);
  EXPECT_EQ(file.size(), 20u + 2 * (12 + 16 * 6) + tables);

  TtcHolder back;
  ASSERT_EQ(TTCRead(back.ttc.out(), out.c_str()), SFNT_OK);
  for (int font = 0; font < 2; ++font) {
    for (const auto& [tag, blob] : layout.fonts[font]) {
      TDEntry* e = entry(back.ttc.get(), font, tag);
      ASSERT_NE(e, nullptr);
      Bytes got(e->data, e->data + e->length);
      // The writer fills in the checksum adjustment, which is zero in the blob, so it is cleared
      // before the comparison.
      if (tag == kHead) std::fill(got.begin() + 8, got.begin() + 12, 0);
      EXPECT_EQ(got, layout.blobs[blob]);
    }
  }
  EXPECT_EQ(back.ttc->header->fonts[0]->info->modified, 0x0000000100000101ull);
}

// A collection shared as in the file, then shared by content: a buffer
// already held by two fonts moves for both, and each is released once.
TEST(TTCShare, SharingAStillSharedCollectionReleasesEachBufferOnce) {
  TtcLayout layout = basicLayout(3);
  layout.blobs.push_back(Bytes{4, 4, 4, 4});
  layout.blobs.push_back(Bytes{4, 4, 4, 4});
  // cmap sorts before glyf, so inserting at the front keeps each directory in tag order. Font 0
  // gets one copy of the bytes; fonts 1 and 2 share the other.
  layout.fonts[0].insert(layout.fonts[0].begin(), {kCmap, 4});
  layout.fonts[1].insert(layout.fonts[1].begin(), {kCmap, 5});
  layout.fonts[2].insert(layout.fonts[2].begin(), {kCmap, 5});
  quilltest::TempDir dir;
  quilltest::writeFile(dir.file("in.ttc"), buildTtc(layout));
  TtcHolder h;
  ASSERT_EQ(TTCRead(h.ttc.out(), dir.file("in.ttc").c_str()), SFNT_OK);
  EXPECT_EQ(TTCShare(h.ttc.get()), SFNT_OK);
  EXPECT_EQ(entry(h.ttc.get(), 0, kCmap)->data, entry(h.ttc.get(), 1, kCmap)->data);
  EXPECT_EQ(entry(h.ttc.get(), 0, kCmap)->data, entry(h.ttc.get(), 2, kCmap)->data);
  ASSERT_EQ(TTCWrite(h.ttc.get(), dir.file("out.ttc").c_str()), SFNT_OK);
  for (const auto& f : parseTtc(quilltest::readFile(dir.file("out.ttc")))) EXPECT_EQ(f.sum, 0xB1B0AFBAu);
}

// Copy on write: the font whose table changes gets its own bytes, the other
// fonts go on sharing theirs, and a table held alone is not copied.
TEST(TTCUnShareTable, CopiesOnlyTheChangedTableOfOneFont) {
  quilltest::TempDir dir;
  TtcLayout layout = basicLayout(3);
  layout.blobs.push_back(headBytes(1));
  // Record 1 is head, so font 2 now has a head of its own while fonts 0 and 1 go on sharing blob
  // 0.
  layout.fonts[2][1] = {kHead, 4};
  quilltest::writeFile(dir.file("in.ttc"), buildTtc(layout));
  TtcHolder h;
  ASSERT_EQ(TTCRead(h.ttc.out(), dir.file("in.ttc").c_str()), SFNT_OK);
  uint8_t* glyf = entry(h.ttc.get(), 0, kGlyf)->data;
  uint8_t* ownHead = entry(h.ttc.get(), 2, kHead)->data;
  EXPECT_EQ(TTCBufferUsers(h.ttc.get(), glyf), 3u);

  ASSERT_EQ(TTCUnShareTable(h.ttc.get(), 1, kGlyf), SFNT_OK);
  uint8_t* copy = entry(h.ttc.get(), 1, kGlyf)->data;
  EXPECT_NE(copy, glyf);
  EXPECT_EQ(std::memcmp(copy, glyf, 7), 0);
  EXPECT_EQ(copy[7], 0) << "padding of the copy";
  EXPECT_EQ(entry(h.ttc.get(), 0, kGlyf)->data, glyf);
  EXPECT_EQ(entry(h.ttc.get(), 2, kGlyf)->data, glyf);
  EXPECT_EQ(entry(h.ttc.get(), 1, kHead)->data, entry(h.ttc.get(), 0, kHead)->data) << "other tables stay shared";

  ASSERT_EQ(TTCUnShareTable(h.ttc.get(), 2, kHead), SFNT_OK);
  EXPECT_EQ(entry(h.ttc.get(), 2, kHead)->data, ownHead) << "held alone: not copied";
  EXPECT_EQ(TTCUnShareTable(h.ttc.get(), 0, kCmap), SFNT_OK) << "absent table";
  // The fonts are numbered 0 to 2, so 3 is the first index out of range. An absent table, by
  // contrast, counts as success because there is nothing to separate.
  EXPECT_EQ(TTCUnShareTable(h.ttc.get(), 3, kGlyf), SFNT_ERR_BAD_DATA);
  // Every buffer is still released exactly once (the sanitizer build checks).
}

TEST(TTCWrite, OneFontCollectionHasItsDirectoryAtSixteen) {
  quilltest::TempDir dir;
  quilltest::writeFile(dir.file("in.ttc"), buildTtc(basicLayout(1)));
  TtcHolder h;
  ASSERT_EQ(TTCRead(h.ttc.out(), dir.file("in.ttc").c_str()), SFNT_OK);
  uint8_t* glyf = entry(h.ttc.get(), 0, kGlyf)->data;
  EXPECT_EQ(TTCUnShare(h.ttc.get()), SFNT_OK);
  EXPECT_EQ(TTCShare(h.ttc.get()), SFNT_OK);
  // With a single font there is nobody to share with, so unsharing and sharing both leave the
  // buffer where it was.
  EXPECT_EQ(entry(h.ttc.get(), 0, kGlyf)->data, glyf);
  ASSERT_EQ(TTCWrite(h.ttc.get(), dir.file("out.ttc").c_str()), SFNT_OK);
  const auto fonts = parseTtc(quilltest::readFile(dir.file("out.ttc")));
  ASSERT_EQ(fonts.size(), 1u);
  EXPECT_EQ(fonts[0].dirOffset, 16u);
  EXPECT_EQ(fonts[0].sum, 0xB1B0AFBAu);
  EXPECT_EQ(TTCFreeTables(h.ttc.get()), SFNT_OK);
  EXPECT_EQ(entry(h.ttc.get(), 0, kGlyf)->data, glyf) << "one font: TTCFree releases the tables";
}

// A version 2.0 header is written as version 2.0 with the signature fields
// zero; fontTools checks the result.
TEST(TTCWrite, VersionTwoHeaderIsWrittenWithoutASignature) {
  TtcLayout layout = basicLayout(2);
  layout.version = 0x00020000;
  quilltest::TempDir dir;
  quilltest::writeFile(dir.file("in.ttc"), buildTtc(layout));
  TtcHolder h;
  ASSERT_EQ(TTCRead(h.ttc.out(), dir.file("in.ttc").c_str()), SFNT_OK);
  EXPECT_EQ(h.ttc->header->Version, 0x00020000u);
  ASSERT_EQ(TTCWrite(h.ttc.get(), dir.file("out.ttc").c_str()), SFNT_OK);
  const Bytes file = quilltest::readFile(dir.file("out.ttc"));
  EXPECT_EQ(SfntGetULong(&file[4]), 0x00020000u);
  // The signature block follows the two font offsets, at bytes 20 to 31, and pushes the first
  // directory to 32. The input has a nonzero tag there, so zeros show that the block was not
  // copied.
  EXPECT_EQ(Bytes(file.begin() + 20, file.begin() + 32), Bytes(12, 0));
  const auto fonts = parseTtc(file);
  EXPECT_EQ(fonts[0].dirOffset, 32u);
  for (const auto& f : fonts) EXPECT_EQ(f.sum, 0xB1B0AFBAu);

  int exitCode = -1;
  // fontTools checks a table's checksum when the table is fetched, and level 2 raises an error on
  // a mismatch, so the script fetches every table of every font.
  const std::string said = quilltest::runPython(
      "import sys\n"
      "from fontTools.ttLib import TTCollection\n"
      "c = TTCollection(sys.argv[1], checkChecksums=2)\n"
      "for f in c.fonts:\n"
      "    for tag in f.reader.keys(): f.reader[tag]\n"
      "print(len(c.fonts))\n",
      {dir.file("out.ttc")}, &exitCode);
  EXPECT_EQ(exitCode, 0) << said;
  EXPECT_EQ(said, "2\n");
}

int g_writeBudget = 0;
// Passes the first g_writeBudget writes through and then reports 0 bytes written, as a full disk
// might. The budget counts calls, not bytes, and has to be set again before each save.
size_t shortWriter(const void* data, size_t length, FILE* file) {
  if (g_writeBudget <= 0) return 0;
  --g_writeBudget;
  return std::fwrite(data, 1, length, file);
}

TEST(TTCWrite, FailedSaveLeavesTheExistingFile) {
  quilltest::TempDir dir;
  const std::string in = dir.file("in.ttc"), target = dir.file("target.ttc");
  quilltest::writeFile(in, buildTtc(basicLayout(2)));
  const Bytes old = {'o', 'l', 'd'};
  // The folder must hold exactly two entries, the input and the target, so a leftover temporary
  // file shows up as a third.
  const auto check = [&](const char* what) {
    EXPECT_EQ(quilltest::readFile(target), old) << what;
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2) << what;
  };
  quilltest::writeFile(target, old);

  for (int budget : {0, 1, 3}) {  // directories, first tables, later tables
    TtcHolder h;
    ASSERT_EQ(TTCRead(h.ttc.out(), in.c_str()), SFNT_OK);
    g_writeBudget = budget;
    SfntSetWriteHook(shortWriter);
    EXPECT_EQ(TTCWrite(h.ttc.get(), target.c_str()), SFNT_ERR_WRITE) << budget;
    // The hook outlives the collection, so it is cleared before anything else is written.
    SfntSetWriteHook(nullptr);
    EXPECT_EQ(h.ttc->file, nullptr);
    check("short write");
  }

  TtcHolder h;
  ASSERT_EQ(TTCRead(h.ttc.out(), in.c_str()), SFNT_OK);
  // Gives font 1 its own head first. Removing a table releases its buffer, and font 0 would
  // otherwise still list those bytes.
  ASSERT_EQ(TTCUnShare(h.ttc.get()), SFNT_OK);
  SfntRemoveTable(h.ttc->header->fonts[1], kHead);
  EXPECT_EQ(TTCWrite(h.ttc.get(), target.c_str()), SFNT_ERR_BAD_DATA);
  check("second font without head");

  // Four bytes cannot hold the checksum adjustment at offset 8 or the date at 28, so the save has
  // to be refused. A successful add passes the buffer to the font.
  TDEntry tinyHead{static_cast<uint8_t*>(vyrmalloc(4)), kHead, 0, 0, 4};
  ASSERT_EQ(SfntAddTable(h.ttc->header->fonts[1], &tinyHead), SFNT_OK);
  EXPECT_EQ(TTCWrite(h.ttc.get(), target.c_str()), SFNT_ERR_BAD_DATA);
  check("second font with a 4-byte head");

  SfntFont* taken = h.ttc->header->fonts[1];
  h.ttc->header->fonts[1] = nullptr;
  EXPECT_EQ(TTCWrite(h.ttc.get(), target.c_str()), SFNT_ERR_WRITE);
  check("font slot without a font");
  // Put back so that the holder frees this font along with the rest of the collection.
  h.ttc->header->fonts[1] = taken;

  EXPECT_EQ(TTCWrite(nullptr, target.c_str()), SFNT_ERR_WRITE);
  EXPECT_EQ(TTCWrite(h.ttc.get(), dir.file("no/such/folder.ttc").c_str()), SFNT_ERR_WRITE);
  check("missing folder");
}

}  // namespace

}  // namespace ttc_test
