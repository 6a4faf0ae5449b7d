// The kern, hdmx and LTSH listings and the device-table readers: byte-built
// kern subtables against golden text, fontTools fixtures of 3 and 20 hdmx
// records against fontTools, the readers' records, and cut tables that must
// give 7006 with nothing written.
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "listing/devparsers.h"
#include "listing/ttdump.h"
#include "tests/listing/listingtest.h"

namespace devices_test {

using namespace listingtest;

namespace {

// A four-byte-form subtable header: length, coverage (format in the low
// byte), tuple index.
Bytes header1(const Bytes& body, uint16_t coverage, uint16_t tupleIndex = 0) {
  // The length includes these 8 header bytes, so a body of 4 bytes gives 12. It is also what leads
  // to the next subtable.
  return Bytes().u32(8 + body.size()).u16(coverage).u16(tupleIndex).add(body);
}

// Twenty glyphs in ten classes, two states of ten bytes, three entries
// (no action; push only; push, don't advance and offset 5) and a value table.
Bytes stateBody() {
  Bytes b;
  // State size, then the offsets of the class table, states, entries and values, counted from the
  // start of this body. Each is the end of the part before: 10 + 24 = 34, 34 + 20 = 54 and 54 + 12
  // = 66.
  b.u16(10).u16(10).u16(34).u16(54).u16(66);
  // First glyph 5 and twenty glyphs, so the classes run to glyph 24, the last of the fixture's 25.
  b.u16(5).u16(20);
  // The first ten glyphs get classes 4 to 9 and then 4 to 7 again; the other ten get class 1.
  for (int i = 0; i < 20; ++i) b.u8(i < 10 ? 4 + i % 6 : 1);
  // The cells are entry numbers. The remainder keeps them at 0 to 2, the three entries below, and
  // the second state starts one entry further on than the first.
  for (int s = 0; s < 2; ++s)
    for (int k = 0; k < 10; ++k) b.u8((k + s) % 3);
  // Pairs of new state and flags. A new state is a byte offset into the body: 34 is the first
  // state, 44 would be the second and 54 is the end of the state array. 0xC005 is 0x8000 and
  // 0x4000 with the offset 5 in the low bits.
  b.u16(34).u16(0).u16(34).u16(0x8000).u16(54).u16(0xC005);
  b.u16(0xFFEC).u16(0x0010).u16(0x8001);
  return b;
}

// StateSize 0: the header, two classes and one entry.
Bytes stateSizeZeroBody() {
  Bytes b;
  // States and entries both start at 16 because the state array is empty. With a state size of 0,
  // the number of states cannot be found by dividing by it.
  b.u16(0).u16(10).u16(16).u16(16).u16(20);
  b.u16(3).u16(2).u8(4).u8(5);
  b.u16(16).u16(0);
  return b;
}

std::vector<uint8_t> kernFourByteForm() {
  Bytes t;
  // Version 1.0 in four bytes and a four-byte count mark this form. The three subtables have 80,
  // 12 and 28 bytes and so start at 8, 88 and 100.
  t.u32(0x00010000).u32(3);
  t.add(header1(stateBody(), 0x8001, 2));
  t.add(header1(Bytes().u16(1).u16(2), 0x0002));
  t.add(header1(stateSizeZeroBody(), 0x0001));
  return t.v;
}

// The two-byte form: one format 0 subtable of three pairs.
std::vector<uint8_t> kernTwoByteForm() {
  Bytes t;
  t.u16(0).u16(1);
  // Here the header has 6 bytes and the format is in the high byte of the coverage, so 0x0001
  // means format 0 with the horizontal bit set. The length is 6 + 8 + 18 = 32.
  t.u16(0).u16(6 + 8 + 18).u16(0x0001);
  // Three pairs of 6 bytes. The largest power of two within 3 is 2, giving a search range of 12, a
  // selector of 1 and a range shift of 18 - 12 = 6.
  t.u16(3).u16(12).u16(1).u16(6);
  t.u16(1).u16(2).u16(uint16_t(-40)).u16(1).u16(3).u16(25).u16(4).u16(2).u16(uint16_t(-5));
  return t.v;
}

std::vector<uint8_t> vdmxSharedGroup() {
  Bytes t;
  // Version, number of groups and number of ratios: two ratios share a single group.
  t.u16(1).u16(1).u16(2);
  t.u8(1).u8(1).u8(1).u8(1).u8(1).u8(2).u8(1).u8(3);
  // Both ratios point at the same group, right behind 6 header bytes, 8 bytes of ratios and these
  // 4 bytes of offsets.
  t.u16(18).u16(18);
  t.u16(2).u8(8).u8(9).u16(8).u16(7).u16(uint16_t(-2)).u16(9).u16(8).u16(uint16_t(-3));
  return t.v;
}

bool buildDeviceFixture(const std::string& path, int records) {
  int code = -1;
  quilltest::runPythonFile({quilltest::dataPath("listing/device_fixture.py"), path, std::to_string(records)}, &code);
  return code == 0;
}

class DeviceFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    fontDir = new quilltest::TempDir;
    for (int records : {3, 20}) buildDeviceFixture(fontDir->file("dev" + std::to_string(records) + ".ttf"), records);
  }
  static void TearDownTestSuite() {
    delete fontDir;
    fontDir = nullptr;
  }
  static std::string fixture(int records) { return fontDir->file("dev" + std::to_string(records) + ".ttf"); }
  void SetUp() override { listing = dir.file("listing.txt"); }

  static quilltest::TempDir* fontDir;
  quilltest::TempDir dir;
  std::string listing;
};

quilltest::TempDir* DeviceFixture::fontDir = nullptr;

}  // namespace

TEST_F(DeviceFixture, KernSubtablesListAsTheGoldenText) {
  FontHolder f(fixture(3));
  std::string text;
  // One dumper has to tell the two forms apart by itself. The file is removed before each run, and
  // the texts are joined in this order for the golden text.
  for (const auto& table : {kernFourByteForm(), kernTwoByteForm()}) {
    replaceTable(f.font.get(), SFNT_TAG('k', 'e', 'r', 'n'), table);
    std::remove(listing.c_str());
    ASSERT_EQ(ttdumpKern(f.font.get(), listing.c_str()), 0);
    text += fileText(listing);
  }
  const std::string golden = fileText(quilltest::dataPath("listing/kern_cases.txt"));
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(text, golden);
}

TEST_F(DeviceFixture, HdmxAndLtshEqualFontTools) {
  for (int records : {3, 20}) {
    FontHolder f(fixture(records));
    ASSERT_NE(f.font.get(), nullptr);
    std::remove(listing.c_str());
    ASSERT_EQ(ttdumpHdmx(f.font.get(), listing.c_str()), 0);
    // Appends to the hdmx listing, so the script finds both in one file.
    ASSERT_EQ(ttdumpLTSH(f.font.get(), listing.c_str()), 0);
    int code = -1;
    const std::string out = quilltest::runPythonFile({quilltest::dataPath("listing/devices_oracle.py"), listing, fixture(records)}, &code);
    EXPECT_EQ(code, 0) << out;
    EXPECT_EQ(out.find("MISMATCH"), std::string::npos) << out;
    // 25 glyphs: rows labelled 0, 10 and 20, the last of five values; 20
    // records put each glyph on two lines.
    const std::string text = fileText(listing);
    EXPECT_NE(text.find("\n      20:             41   48    5   12   19\n"), std::string::npos);
    if (records == 20) {
      EXPECT_NE(text.find("\n                32  33  34  35\n"), std::string::npos);
    }
  }
}

TEST(DeviceReaders, RecordsAsTheTablesHoldThem) {
  const std::vector<uint8_t> vdmx = vdmxSharedGroup();
  VdmxTable* v = nullptr;
  ASSERT_EQ(ttdumpReadVDMX(vdmx.data(), &v, uint32_t(vdmx.size())), 0);
  ASSERT_EQ(v->numRatios, 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(v->offsets[i], 18);
    ASSERT_EQ(v->groups[i].recs, 2);
    EXPECT_EQ(v->groups[i].startsz, 8);
    EXPECT_EQ(v->groups[i].endsz, 9);
    EXPECT_EQ(v->groups[i].entries[1].yPelHeight, 9);
    EXPECT_EQ(v->groups[i].entries[1].yMin, -3);
  }
  EXPECT_NE(v->groups[0].entries, v->groups[1].entries) << "a shared group is read once per ratio";
  // The ratios are kept as one flat run of bytes, four to a ratio, so index 5 is the second byte
  // of the second ratio.
  EXPECT_EQ(v->ratios[5], 2);
  ttdumpFreeVDMX(&v);
  EXPECT_EQ(v, nullptr);
  // A header with no ratios is a whole table, not a cut one.
  const uint8_t noRatios[] = {0, 1, 0, 0, 0, 0};
  ASSERT_EQ(ttdumpReadVDMX(noRatios, &v, sizeof noRatios), 0);
  EXPECT_EQ(v->numRatios, 0);
  ttdumpFreeVDMX(&v);

  const uint8_t ltshEmpty[] = {0, 0, 0, 0};
  LtshTable* l = nullptr;
  ASSERT_EQ(ttdumpReadLTSH(ltshEmpty, &l, sizeof ltshEmpty), 0);
  EXPECT_EQ(l->numGlyphs, 0);
  ttdumpFreeLTSH(&l);

  // Records of 8 bytes for two glyphs: each read at its own start.
  const uint8_t hdmx[] = {0, 0, 0, 2, 0, 0, 0, 8, 9, 12, 10, 12, 0xEE, 0xEE, 0xEE, 0xEE,
                          11, 14, 13, 14, 0xEE, 0xEE, 0xEE, 0xEE};
  HdmxTable* h = nullptr;
  // The table does not hold the number of glyphs, so the caller passes it, here 2. Each record
  // uses 4 of its 8 bytes; stepping by 4 would read the second pixel size as 0xEE instead of 11.
  ASSERT_EQ(ttdumpReadHdmx(hdmx, &h, 2, sizeof hdmx), 0);
  EXPECT_EQ(h->sizeDeviceRecord, 8u);
  EXPECT_EQ(h->records[1].pixelSize, 11);
  EXPECT_EQ(h->records[1].widths[1], 14);
  ttdumpFreeHdmx(&h);
  ttdumpFreeHdmx(&h);  // null is fine
}

TEST(DeviceReaders, CutTablesAndImpossibleCountsGiveBadData) {
  const std::vector<uint8_t> vdmx = vdmxSharedGroup();
  // The last entry ends at the last byte of the table, so every shorter length must be refused.
  // The pointer stays null, which leaves the caller nothing to free.
  for (size_t n = 0; n < vdmx.size(); ++n) {
    VdmxTable* v = nullptr;
    EXPECT_EQ(ttdumpReadVDMX(vdmx.data(), &v, uint32_t(n)), SFNT_ERR_BAD_DATA) << n;
    EXPECT_EQ(v, nullptr);
  }
  // 200 ratios sharing one group of 1000 entries would copy far more than
  // the table holds.
  Bytes big;
  big.u16(1).u16(1).u16(200);
  for (int i = 0; i < 200; ++i) big.u32(0);
  // 6 header bytes, then 4 for each ratio and 2 for each offset: the group starts at 1206.
  const uint32_t group = 6 + 200 * 6;
  for (int i = 0; i < 200; ++i) big.u16(group);
  big.u16(1000).u8(8).u8(9);
  for (int i = 0; i < 1000; ++i) big.u16(i).u16(0).u16(0);
  VdmxTable* v = nullptr;
  // Every offset and count here lies inside the 7210 bytes, so bounds checks alone would accept
  // the table. Copying the group once per ratio would take 200,000 entries, and that total is what
  // has to be refused.
  EXPECT_EQ(ttdumpReadVDMX(big.v.data(), &v, big.size()), SFNT_ERR_BAD_DATA);

  const uint8_t ltsh[] = {0, 0, 0, 3, 1, 2, 3};
  for (size_t n = 0; n < sizeof ltsh; ++n) {
    LtshTable* l = nullptr;
    EXPECT_EQ(ttdumpReadLTSH(ltsh, &l, uint32_t(n)), SFNT_ERR_BAD_DATA) << n;
    EXPECT_EQ(l, nullptr);
  }
  const uint8_t hdmx[] = {0, 0, 0, 2, 0, 0, 0, 4, 9, 12, 10, 12, 11, 14, 13, 14};
  for (size_t n = 0; n < sizeof hdmx; ++n) {
    HdmxTable* h = nullptr;
    EXPECT_EQ(ttdumpReadHdmx(hdmx, &h, 2, uint32_t(n)), SFNT_ERR_BAD_DATA) << n;
    EXPECT_EQ(h, nullptr);
  }
  // Records of size 0 overlap: 65535 of them cannot be copies of 2 bytes.
  const uint8_t overlapping[] = {0, 0, 0xFF, 0xFF, 0, 0, 0, 0, 9, 12, 10, 12};
  HdmxTable* h = nullptr;
  // With a step of 0 each record would be read from the same place inside the table, so no single
  // read goes too far. Only the total of 65535 * 2 widths gives the table away.
  EXPECT_EQ(ttdumpReadHdmx(overlapping, &h, 2, sizeof overlapping), SFNT_ERR_BAD_DATA);
}

TEST_F(DeviceFixture, MissingAndCutTablesLeaveTheFileAsItWas) {
  struct Case {
    const char* what;
    uint32_t tag;
    int keep;  // bytes kept; -1 removes the table
    int (*dumper)(SfntFont*, const char*);
    int code;
  };
  // The hdmx listing takes its number of glyphs from maxp and fails without it. For 25 glyphs, 60
  // bytes end inside the second hdmx record, and 20 bytes of LTSH hold 16 of the 25 values.
  const Case cases[] = {
      {"no kern", SFNT_TAG('k', 'e', 'r', 'n'), -1, ttdumpKern, TTDUMP_ERR_NO_KERN},
      {"no hdmx", SFNT_TAG('h', 'd', 'm', 'x'), -1, ttdumpHdmx, TTDUMP_ERR_NO_HDMX},
      {"hdmx without maxp", SFNT_TAG('m', 'a', 'x', 'p'), -1, ttdumpHdmx, TTDUMP_ERR_NO_MAXP},
      {"no LTSH", SFNT_TAG('L', 'T', 'S', 'H'), -1, ttdumpLTSH, TTDUMP_ERR_NO_LTSH},
      {"cut hdmx", SFNT_TAG('h', 'd', 'm', 'x'), 60, ttdumpHdmx, SFNT_ERR_BAD_DATA},
      {"cut LTSH", SFNT_TAG('L', 'T', 'S', 'H'), 20, ttdumpLTSH, SFNT_ERR_BAD_DATA},
  };
  for (const Case& c : cases) {
    FontHolder f(fixture(3));
    if (c.keep < 0) {
      SfntRemoveTable(f.font.get(), c.tag);
    } else {
      std::vector<uint8_t> bytes = tableBytes(f.font.get(), c.tag);
      bytes.resize(size_t(c.keep));
      replaceTable(f.font.get(), c.tag, bytes);
    }
    ASSERT_EQ(ttdump(f.font.get(), listing.c_str()), 0);
    // Read after the ttdump call above has written to the file, so a dumper that truncates or adds
    // text before failing shows up as a difference.
    const std::string before = fileText(listing);
    EXPECT_EQ(c.dumper(f.font.get(), listing.c_str()), c.code) << c.what;
    EXPECT_EQ(fileText(listing), before) << c.what;
  }
  // Every cut of the kern tables is refused or listed, never read past.
  for (const auto& table : {kernFourByteForm(), kernTwoByteForm()}) {
    // Starts at 0, so an empty table is tried too. The two forms have 128 and 36 bytes, which
    // makes 164 cuts, each on a newly loaded font.
    for (size_t n = 0; n < table.size(); ++n) {
      FontHolder f(fixture(3));
      replaceTable(f.font.get(), SFNT_TAG('k', 'e', 'r', 'n'), std::vector<uint8_t>(table.begin(), table.begin() + long(n)));
      // Only the status matters here, so the text is thrown away. Either outcome is accepted,
      // because a cut may leave something that can still be listed.
      const int status = ttdumpKern(f.font.get(), "/dev/null");
      EXPECT_TRUE(status == 0 || status == SFNT_ERR_BAD_DATA) << n << ": " << status;
    }
  }
}

}  // namespace devices_test
