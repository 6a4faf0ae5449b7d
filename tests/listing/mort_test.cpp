// The 'mort' listing and the AAT lookup and state tables under it: a table
// built as bytes with chains, features, a contextual subtable and lookups of
// every format against golden text, the feature names, and hostile tables
// that must give 7006 or the mended listing.
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "listing/aat.h"
#include "listing/mort.h"
#include "listing/ttdump.h"
#include "tests/listing/listingtest.h"

namespace mort_test {

using namespace listingtest;

namespace {

Bytes subtable(uint16_t coverage, const Bytes& body) {
  return Bytes().u16(8 + body.size()).u16(coverage).u32(0x10).add(body);
}

// A contextual subtable: ten classed glyphs from 3, two states of four
// classes, entries with flags 0xC005, 0 and 0x8000, and its substitution words.
Bytes contextual() {
  Bytes b;
  b.u16(4).u16(10).u16(24).u16(32).u16(44);
  b.u16(3).u16(10);
  for (int i = 0; i < 10; ++i) b.u8(i % 4);
  b.u8(0).u8(1).u8(2).u8(0).u8(1).u8(1).u8(0).u8(2);
  b.u16(24).u16(0xC005).u16(24).u16(0).u16(28).u16(0x8000);
  b.u16(1).u16(0x20).u16(3).u16(4);
  return b;
}

Bytes lookup(uint16_t format, uint16_t unitSize, const std::vector<std::vector<uint32_t>>& units) {
  Bytes b;
  b.u16(format).u16(unitSize).u16(uint32_t(units.size())).u16(unitSize).u16(0).u16(0);
  for (const auto& u : units) {
    for (size_t k = 0; k + 1 < u.size(); ++k) b.u16(u[k]);
    const uint32_t fixed = format == 6 ? 2 : format == 4 ? 6 : 4;
    const uint32_t rest = unitSize - fixed;
    if (format == 4) {
      b.u16(u.back());
      if (unitSize == 8) b.u16(0xABCD);
    } else if (rest == 4) {
      b.u32(u.back());
    } else {
      b.u16(u.back());
    }
  }
  return b;
}

std::vector<uint8_t> mortTable() {
  Bytes chain1;
  chain1.u16(7).u16(14).u32(1).u32(0xFFFFFFFE);
  chain1.u16(22).u16(16).u32(0).u32(0);
  Bytes subs;
  subs.add(subtable(0x0001, contextual()));
  subs.add(subtable(0x0004, lookup(2, 6, {{5, 3, 100}, {9, 8, 200}})));
  subs.add(subtable(0x0004, lookup(2, 8, {{12, 10, 70000}})));
  subs.add(subtable(0x0004, lookup(4, 8, {{5, 3, 20}})));
  subs.add(subtable(0x0004, lookup(6, 4, {{3, 7}, {4, 8}})));
  subs.add(subtable(0x0004, lookup(6, 6, {{3, 0x10002}})));
  subs.add(subtable(0x0004, Bytes().u16(8).u16(3).u16(3).u16(10).u16(11).u16(12)));
  subs.add(subtable(0x0004, Bytes().u16(3)));
  subs.add(subtable(0x8002, Bytes()));
  subs.add(subtable(0x4005, Bytes()));
  Bytes t;
  t.u32(0x00010000).u32(2);
  // The first chain ends four bytes after its last subtable.
  t.u32(1).u32(12 + chain1.size() + subs.size() + 4).u16(2).u16(10).add(chain1).add(subs).u32(0xEEEEEEEE);
  t.u32(2).u32(12).u16(0).u16(0);
  return t.v;
}

class Mort : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    fontDir = new quilltest::TempDir;
    buildMetricFixture(fontDir->file("fixture.ttf"));
  }
  static void TearDownTestSuite() {
    delete fontDir;
    fontDir = nullptr;
  }
  void SetUp() override {
    listing = dir.file("listing.txt");
    ASSERT_EQ(SfntRead(&font.font, fontDir->file("fixture.ttf").c_str()), SFNT_OK);
  }

  static quilltest::TempDir* fontDir;
  quilltest::TempDir dir;
  std::string listing;
  FontHolder font;
};

quilltest::TempDir* Mort::fontDir = nullptr;

}  // namespace

TEST_F(Mort, ChainsSubtablesAndLookupsListAsTheGoldenText) {
  std::string text;
  for (const auto& table : {mortTable(), Bytes().u32(0x00010000).u32(0).v}) {
    replaceTable(font.font, SFNT_TAG('m', 'o', 'r', 't'), table);
    std::remove(listing.c_str());
    ASSERT_EQ(ttdumpMort(font.font, listing.c_str()), 0);
    text += fileText(listing);
  }
  // The lookup listing of the plain form: format 8 is not supported there.
  AatLookupTable trimmed{};
  const std::vector<uint8_t> bytes = Bytes().u16(3).u16(2).u16(10).u16(11).v;
  SfntReader r(bytes.data(), bytes.size());
  uint64_t cursor = 0;
  ASSERT_EQ(ttdumpReadLookupTable(r, &cursor, 8, 0, &trimmed), 0);
  EXPECT_EQ(cursor, 8u);
  std::remove(listing.c_str());
  EXPECT_EQ(ttdumpAatLookupTable(nullptr, listing.c_str(), trimmed, 0), 0);
  ttdumpFreeLookupTable(&trimmed);
  text += fileText(listing);
  const std::string golden = fileText(quilltest::dataPath("listing/mort_cases.txt"));
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(text, golden);
}

TEST_F(Mort, FeatureNamesAndLookupValues) {
  std::remove(listing.c_str());
  {
    TTDumpFile f;
    ASSERT_EQ(f.open(listing.c_str()), 0);
    ttdumpFeatureName(f, 7, 14);
    ttdumpFeatureName(f, 22, 0);
    ttdumpFeatureName(f, 0, 16);
    ttdumpFeatureName(f, 17, 1);
    ASSERT_EQ(f.close(), 0);
  }
  EXPECT_EQ(fileText(listing),
            "   FeatureType:           7 ('Alternate forms, reserved by Apple Computer')\n"
            "   FeatureSetting:       14 ('Titling On')\n"
            "   FeatureType:          22 ('Unknown')\n"
            "   FeatureSetting:        0 ('Unknown')\n"
            "   FeatureType:           0 ('Unknown')\n"
            "   FeatureSetting:       16 ('Unknown')\n"
            "   FeatureType:          17 ('Character alternatives')\n"
            "   FeatureSetting:        1 ('Unknown')\n");
  const std::vector<uint8_t> bytes = lookup(6, 6, {{3, 0x10002}, {4, 9}}).v;
  SfntReader r(bytes.data(), bytes.size());
  uint64_t cursor = 2;
  AatLookupTable t{};
  ASSERT_EQ(ttdumpReadLookupTable(r, &cursor, 6, 0, &t), 0);
  uint32_t value = 77;
  ttdumpLookupValue(0, t, &value);
  EXPECT_EQ(value, 0x10002u);
  ttdumpLookupValue(5, t, &value);
  EXPECT_EQ(value, 0x10002u) << "a position outside the lookup leaves the value";
  ttdumpFreeLookupTable(&t);
}

TEST_F(Mort, HostileTablesGiveBadDataOrTheMendedListing) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    int code;
  };
  std::vector<uint8_t> hugeChains = Bytes().u32(0x00010000).u32(0xFFFFFFFF).u32(0).u32(12).u32(0).v;
  std::vector<uint8_t> chainPastEnd = Bytes().u32(0x00010000).u32(1).u32(0).u32(400).u32(0).v;
  // stateSize 0: no states, classes and entries still listed.
  Bytes zeroState;
  zeroState.u16(0).u16(10).u16(16).u16(16).u16(20).u16(3).u16(2).u8(1).u8(2).u16(16).u16(0).u16(0).u16(0).u16(0).u16(0);
  Bytes sizeZero;
  sizeZero.u32(0x00010000).u32(1).u32(0).u32(12 + 8 + zeroState.size()).u16(0).u16(1).add(subtable(1, zeroState));
  // An entry table at the state array: the state array ends at the caller's length.
  Bytes early;
  early.u16(2).u16(0).u16(10).u16(10).u16(14).u8(0).u8(1).u8(1).u8(0).u16(0).u16(0).u16(0).u16(0);
  Bytes earlyTable;
  earlyTable.u32(0x00010000).u32(1).u32(0).u32(12 + 8 + early.size()).u16(0).u16(1).add(subtable(1, early));
  Bytes lookupPastEnd;
  lookupPastEnd.u32(0x00010000).u32(1).u32(0).u32(12 + 8 + 12).u16(0).u16(1)
      .add(subtable(4, Bytes().u16(2).u16(6).u16(500).u16(0).u16(0).u16(0)));
  const Case cases[] = {
      {"nChains 0xFFFFFFFF", hugeChains, SFNT_ERR_BAD_DATA},
      {"chain past the end", chainPastEnd, SFNT_ERR_BAD_DATA},
      {"lookup units past the subtable", lookupPastEnd.v, SFNT_ERR_BAD_DATA},
      {"stateSize 0", sizeZero.v, 0},
      {"entry table at the state array", earlyTable.v, 0},
  };
  for (const Case& c : cases) {
    replaceTable(font.font, SFNT_TAG('m', 'o', 'r', 't'), c.bytes);
    ASSERT_EQ(ttdump(font.font, listing.c_str()), 0);
    const std::string before = fileText(listing);
    EXPECT_EQ(ttdumpMort(font.font, listing.c_str()), c.code) << c.what;
    if (c.code) {
      EXPECT_EQ(fileText(listing), before) << c.what;
    }
  }
  replaceTable(font.font, SFNT_TAG('m', 'o', 'r', 't'), sizeZero.v);
  std::remove(listing.c_str());
  ASSERT_EQ(ttdumpMort(font.font, listing.c_str()), 0);
  const std::string text = fileText(listing);
  EXPECT_NE(text.find("   4 ->  -1 = Defined by font developer"), std::string::npos);
  EXPECT_NE(text.find("        0        16             0      - No action"), std::string::npos);
  EXPECT_EQ(text.find("   StateArray"), std::string::npos);
  // Every cut of the full table is refused or listed, never read past.
  const std::vector<uint8_t> full = mortTable();
  for (size_t n = 0; n < full.size(); ++n) {
    replaceTable(font.font, SFNT_TAG('m', 'o', 'r', 't'), std::vector<uint8_t>(full.begin(), full.begin() + long(n)));
    const int status = ttdumpMort(font.font, "/dev/null");
    EXPECT_TRUE(status == 0 || status == SFNT_ERR_BAD_DATA) << n << ": " << status;
  }
  SfntRemoveTable(font.font, SFNT_TAG('m', 'o', 'r', 't'));
  EXPECT_EQ(ttdumpMort(font.font, listing.c_str()), TTDUMP_ERR_NO_MORT);
}

}  // namespace mort_test
