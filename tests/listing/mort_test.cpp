// The 'mort' listing and the AAT lookup and state tables under it: a table
// built as bytes with chains, features, a contextual subtable and lookups of
// every format against golden text, the feature names, and hostile tables
// that must give 7006 or the mended listing.
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fontlib/chafile.h"
#include "listing/aat.h"
#include "listing/mort.h"
#include "listing/ttdump.h"
#include "tests/listing/listingtest.h"

namespace mort_test {

using namespace listingtest;

namespace {

// The length counts the 8-byte header too: a body of 20 bytes gives 28. The low bits of coverage
// hold the type, here 1 for contextual and 4 for a lookup.
Bytes subtable(uint16_t coverage, const Bytes& body) {
  return Bytes().u16(8 + body.size()).u16(coverage).u32(0x10).add(body);
}

// A contextual subtable: ten classed glyphs from 3, two states of four
// classes, entries with flags 0xC005, 0 and 0x8000, and its substitution words.
Bytes contextual() {
  Bytes b;
  // The states have four classes, and the offsets count from the start of this body: classes at
  // 10, after these five words; states at 24, after 4 + 10 bytes of classes; entries at 32, after
  // two rows of four bytes; substitution words at 44, after three entries of four bytes. A change
  // in the size of one part moves the offsets of those behind it.
  b.u16(4).u16(10).u16(24).u16(32).u16(44);
  b.u16(3).u16(10);
  // Glyphs 3 to 12 get the classes 0, 1, 2, 3, 0 and so on: glyph 7 is i = 4 and has class 0.
  for (int i = 0; i < 10; ++i) b.u8(i % 4);
  // Two rows of entry numbers, one column for each class; they stay below 3, the number of
  // entries.
  b.u8(0).u8(1).u8(2).u8(0).u8(1).u8(1).u8(0).u8(2);
  // Each entry is a new state and its flags. The new state is a byte offset, not a row number: 24
  // is the first row and 28 the second.
  b.u16(24).u16(0xC005).u16(24).u16(0).u16(28).u16(0x8000);
  b.u16(1).u16(0x20).u16(3).u16(4);
  return b;
}

// Builds a lookup with its 12-byte header. The last number of a unit is its value and those before
// it are glyphs, the last glyph of a range ahead of the first: {5, 3, 100} gives glyphs 3 to 5 the
// value 100.
Bytes lookup(uint16_t format, uint16_t unitSize, const std::vector<std::vector<uint32_t>>& units) {
  Bytes b;
  b.u16(format).u16(unitSize).u16(uint32_t(units.size())).u16(unitSize).u16(0).u16(0);
  for (const auto& u : units) {
    // Written as k + 1 < size so that an empty unit does not wrap the unsigned size.
    for (size_t k = 0; k + 1 < u.size(); ++k) b.u16(u[k]);
    // What is left of the unit after its glyphs is the width of the value. Format 2 has two glyph
    // words, so units of 6 bytes hold a 16-bit value and units of 8 a 32-bit one; format 6 has one
    // glyph word, so its sizes are 4 and 6.
    const uint32_t fixed = format == 6 ? 2 : format == 4 ? 6 : 4;
    const uint32_t rest = unitSize - fixed;
    if (format == 4) {
      b.u16(u.back());
      // A format-4 value is a 16-bit offset, which leaves two bytes of an 8-byte unit over. The
      // filler is not zero, so a reader that took it into the value would give another number.
      if (unitSize == 8) b.u16(0xABCD);
    } else if (rest == 4) {
      b.u32(u.back());
    } else {
      b.u16(u.back());
    }
  }
  return b;
}

// The golden text lists exactly these bytes, so a change here needs the same change in
// mort_cases.txt.
std::vector<uint8_t> mortTable() {
  Bytes chain1;
  // A feature is 12 bytes: type, setting, and the flags to enable and to disable.
  chain1.u16(7).u16(14).u32(1).u32(0xFFFFFFFE);
  chain1.u16(22).u16(16).u32(0).u32(0);
  Bytes subs;
  subs.add(subtable(0x0001, contextual()));
  subs.add(subtable(0x0004, lookup(2, 6, {{5, 3, 100}, {9, 8, 200}})));
  // 70000 does not fit in 16 bits, so it comes out right only if the wide value is read whole.
  subs.add(subtable(0x0004, lookup(2, 8, {{12, 10, 70000}})));
  subs.add(subtable(0x0004, lookup(4, 8, {{5, 3, 20}})));
  subs.add(subtable(0x0004, lookup(6, 4, {{3, 7}, {4, 8}})));
  subs.add(subtable(0x0004, lookup(6, 6, {{3, 0x10002}})));
  // Format 8 has no units: first glyph 3, a count of 3, then one value for each glyph, so 3, 4 and
  // 5 get 10, 11 and 12.
  subs.add(subtable(0x0004, Bytes().u16(8).u16(3).u16(3).u16(10).u16(11).u16(12)));
  // The body is nothing but the format word.
  subs.add(subtable(0x0004, Bytes().u16(3)));
  // An empty body: the subtable ends right after its 8-byte header.
  subs.add(subtable(0x8002, Bytes()));
  subs.add(subtable(0x4005, Bytes()));
  Bytes t;
  t.u32(0x00010000).u32(2);
  // The first chain ends four bytes after its last subtable.
  t.u32(1).u32(12 + chain1.size() + subs.size() + 4).u16(2).u16(10).add(chain1).add(subs).u32(0xEEEEEEEE);
  // A chain of nothing but its 12-byte header, with no features and no subtables.
  t.u32(2).u32(12).u16(0).u16(0);
  return t.v;
}

class Mort : public ::testing::Test {
 protected:
  // The font is built once for the suite, as that takes a Python run; each test then reads its own
  // copy and may replace tables in it freely.
  static void SetUpTestSuite() {
    fontDir = new quilltest::TempDir;
    // A failed build shows in SetUp, where reading the font is asserted.
    buildMetricFixture(fontDir->file("fixture.ttf"));
  }
  static void TearDownTestSuite() {
    delete fontDir;
    fontDir = nullptr;
  }
  void SetUp() override {
    listing = dir.file("listing.txt");
    ASSERT_EQ(SfntRead(font.font.out(), fontDir->file("fixture.ttf").c_str()), SFNT_OK);
  }

  static quilltest::TempDir* fontDir;
  quilltest::TempDir dir;
  std::string listing;
  FontHolder font;
};

// The static member is shared by the tests, so it is null outside the time between suite set-up
// and tear-down.
quilltest::TempDir* Mort::fontDir = nullptr;

}  // namespace

TEST_F(Mort, ChainsSubtablesAndLookupsListAsTheGoldenText) {
  std::string text;
  // The full table and then one with no chains at all; both listings go into the same text,
  // followed by that of the plain lookup.
  for (const auto& table : {mortTable(), Bytes().u32(0x00010000).u32(0).v}) {
    replaceTable(font.font.get(), SFNT_TAG('m', 'o', 'r', 't'), table);
    // Removed first, so that the text read back comes from this call alone.
    std::remove(listing.c_str());
    ASSERT_EQ(ttdumpMort(font.font.get(), listing.c_str()), 0);
    text += fileText(listing);
  }
  // The lookup listing of the plain form: format 8 is not supported there.
  AatLookupTable trimmed{};
  // The bytes start behind the format word, because the format is passed as an argument: first
  // glyph 3, count 2, values 10 and 11.
  const std::vector<uint8_t> bytes = Bytes().u16(3).u16(2).u16(10).u16(11).v;
  SfntReader r(bytes.data(), bytes.size());
  uint64_t cursor = 0;
  ASSERT_EQ(ttdumpReadLookupTable(r, &cursor, 8, 0, &trimmed), 0);
  // Four words were read, so the cursor stands at the end of the bytes.
  EXPECT_EQ(cursor, 8u);
  std::remove(listing.c_str());
  EXPECT_EQ(ttdumpAatLookupTable(nullptr, listing.c_str(), trimmed, 0), 0);
  ttdumpFreeLookupTable(&trimmed);
  text += fileText(listing);
  const std::string golden = fileText(quilltest::dataPath("listing/mort_cases.txt"));
  // Stops here with a clear cause when the golden file has no text.
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(text, golden);
}

TEST_F(Mort, FeatureNamesAndLookupValues) {
  std::remove(listing.c_str());
  {
    // The block ends the file's use before its text is read back, and close is asserted so that a
    // failed write is not taken for a wrong name.
    TTDumpFile f;
    ASSERT_EQ(f.open(listing.c_str()), 0);
    // The four pairs cover a known type and setting, a type without a name, type 0, and a known
    // type with an unknown setting, where only the setting reads 'Unknown'.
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
  // Starts behind the format word, which lookup() writes and the reader takes as an argument.
  uint64_t cursor = 2;
  AatLookupTable t{};
  ASSERT_EQ(ttdumpReadLookupTable(r, &cursor, 6, 0, &t), 0);
  // A value that is not in the table, so the first check can pass only if the call stores
  // something.
  uint32_t value = 77;
  // The first argument is the position of the unit, not a glyph: position 0 is the unit of glyph
  // 3.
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
  // The table has bytes for one empty chain of 12, so the reader must refuse when it comes to the
  // second, whatever the count promises.
  std::vector<uint8_t> hugeChains = Bytes().u32(0x00010000).u32(0xFFFFFFFF).u32(0).u32(12).u32(0).v;
  // The chain claims 400 bytes in a table of 20.
  std::vector<uint8_t> chainPastEnd = Bytes().u32(0x00010000).u32(1).u32(0).u32(400).u32(0).v;
  // stateSize 0: no states, classes and entries still listed.
  Bytes zeroState;
  // Classes at 10 for glyphs 3 and 4, then states and entries both at 16, which leaves no bytes
  // for states, one entry of four bytes, and four words from 20 on.
  zeroState.u16(0).u16(10).u16(16).u16(16).u16(20).u16(3).u16(2).u8(1).u8(2).u16(16).u16(0).u16(0).u16(0).u16(0).u16(0);
  Bytes sizeZero;
  // The chain length is its own header of 12, the subtable header of 8 and the body.
  sizeZero.u32(0x00010000).u32(1).u32(0).u32(12 + 8 + zeroState.size()).u16(0).u16(1).add(subtable(1, zeroState));
  // An entry table at the state array: the state array ends at the caller's length.
  Bytes early;
  // States and entries both start at 10 and so share the bytes 0, 1, 1, 0. An end of the state
  // array taken from the entry offset would give it no length.
  early.u16(2).u16(0).u16(10).u16(10).u16(14).u8(0).u8(1).u8(1).u8(0).u16(0).u16(0).u16(0).u16(0);
  Bytes earlyTable;
  earlyTable.u32(0x00010000).u32(1).u32(0).u32(12 + 8 + early.size()).u16(0).u16(1).add(subtable(1, early));
  Bytes lookupPastEnd;
  // 500 units of 6 bytes need 3000 bytes, while the body ends after its 12-byte header.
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
    replaceTable(font.font.get(), SFNT_TAG('m', 'o', 'r', 't'), c.bytes);
    // Gives the file some text first, so that the check below can tell an untouched listing from a
    // changed one.
    ASSERT_EQ(ttdump(font.font.get(), listing.c_str()), 0);
    const std::string before = fileText(listing);
    EXPECT_EQ(ttdumpMort(font.font.get(), listing.c_str()), c.code) << c.what;
    // A refused table must leave the file as it was, with no part of its listing written.
    if (c.code) {
      EXPECT_EQ(fileText(listing), before) << c.what;
    }
  }
  // The loop ended with another table in the font, so this one is put back before its text is
  // looked at.
  replaceTable(font.font.get(), SFNT_TAG('m', 'o', 'r', 't'), sizeZero.v);
  std::remove(listing.c_str());
  ASSERT_EQ(ttdumpMort(font.font.get(), listing.c_str()), 0);
  const std::string text = fileText(listing);
  EXPECT_NE(text.find("   4 ->  -1 = Defined by font developer"), std::string::npos);
  EXPECT_NE(text.find("        0        16             0      - No action"), std::string::npos);
  // With no states, the heading of the state array is left out as well.
  EXPECT_EQ(text.find("   StateArray"), std::string::npos);
  // Every cut of the full table is refused or listed, never read past.
  const std::vector<uint8_t> full = mortTable();
  // Starts with an empty table and ends one byte short of the full one, so each header, count and
  // array is cut at each of its bytes.
  for (size_t n = 0; n < full.size(); ++n) {
    replaceTable(font.font.get(), SFNT_TAG('m', 'o', 'r', 't'), std::vector<uint8_t>(full.begin(), full.begin() + long(n)));
    // Only the status matters here, so the text is thrown away.
    const int status = ttdumpMort(font.font.get(), "/dev/null");
    EXPECT_TRUE(status == 0 || status == SFNT_ERR_BAD_DATA) << n << ": " << status;
  }
  SfntRemoveTable(font.font.get(), SFNT_TAG('m', 'o', 'r', 't'));
  // A font without the table has its own code, distinct from that for bad data.
  EXPECT_EQ(ttdumpMort(font.font.get(), listing.c_str()), TTDUMP_ERR_NO_MORT);
}

// fontTools reads noncontextual subtables (not contextual ones): every
// glyph-to-value mapping of lookups of formats 2, 6 and 8 and the chain and
// feature fields equal its decompiling of the same bytes.
TEST_F(Mort, NoncontextualLookupsEqualFontTools) {
  // The glyphs and values stay below 6, the number of names in the oracle's font. Units must be in
  // ascending order of glyph, because the oracle sorts its mappings while the loop below takes
  // them as they come.
  Bytes subs;
  subs.add(subtable(0x0004, lookup(2, 6, {{2, 1, 3}, {4, 4, 1}})));
  subs.add(subtable(0x4004, lookup(6, 4, {{1, 3}, {3, 4}})));
  // First glyph 2, count 3: glyph 2 maps to 1, 3 to 4 and 4 to 2.
  subs.add(subtable(0x0004, Bytes().u16(8).u16(2).u16(3).u16(1).u16(4).u16(2)));
  Bytes t;
  t.u32(0x00010000).u32(1);
  // The length is the chain header of 12, one feature of 12 and the subtables; the counts after it
  // are one feature and three subtables. Flags 0x11 print as "chain 17" on both sides.
  t.u32(0x11).u32(12 + 12 + subs.size()).u16(1).u16(3).u16(3).u16(4).u32(0x10).u32(0x01).add(subs);
  const std::string bin = dir.file("mort.bin");
  ASSERT_TRUE(quilltest::writeFile(bin, t.v));
  const std::string oracle = quilltest::runPython(
      "import sys\n"
      "from fontTools.ttLib import newTable, TTFont\n"
      "from fontTools.fontBuilder import FontBuilder\n"
      "fb = FontBuilder(1000, isTTF=True)\n"
      "names = ['.notdef', 'A', 'B', 'C', 'D', 'E']\n"
      "fb.setupGlyphOrder(names)\n"
      "m = newTable('mort')\n"
      "m.decompile(open(sys.argv[1], 'rb').read(), fb.font)\n"
      "for c in m.table.MorphChain:\n"
      "  print('chain', c.DefaultFlags)\n"
      "  for f in c.MorphFeature:\n"
      "    print('feature', f.FeatureType, f.FeatureSetting, f.EnableFlags, f.DisableFlags)\n"
      "  for k, s in enumerate(c.MorphSubtable):\n"
      "    for g, v in sorted(s.SubStruct.Substitution.items(), key=lambda i: names.index(i[0])):\n"
      "      print('map', k, names.index(g), names.index(v))\n",
      {bin});
  // If the script failed, its output is shown here instead of a mismatch further down.
  ASSERT_NE(oracle.find("chain"), std::string::npos) << oracle;

  MortTable* mort = nullptr;
  ASSERT_EQ(ttdumpReadMort(t.v.data(), &mort, t.size()), 0);
  std::string ours;
  for (uint32_t c = 0; c < mort->nChains; ++c) {
    const MortChain& chain = mort->chains[c];
    ours += "chain " + std::to_string(chain.defaultFlags) + "\n";
    for (uint32_t k = 0; k < chain.nFeatureEntries; ++k) {
      const MortFeatureEntry& f = chain.features[k];
      ours += "feature " + std::to_string(f.featureType) + " " + std::to_string(f.featureSetting) + " " +
              std::to_string(f.enableFlags) + " " + std::to_string(f.disableFlags) + "\n";
    }
    for (uint32_t k = 0; k < chain.nSubtables; ++k) {
      const AatLookupTable& l = chain.subtables[k].lookup;
      // Must write the same words and spacing as the script's print, as the two texts are compared
      // whole.
      auto map = [&](uint32_t glyph, uint32_t value) {
        ours += "map " + std::to_string(k) + " " + std::to_string(glyph) + " " + std::to_string(value) + "\n";
      };
      // Each format keeps its mapping elsewhere: ranges in the units for 2, single glyphs with the
      // value looked up by position for 6, and the header words for 8.
      if (l.format == 2) {
        for (uint32_t u = 0; u < l.nUnits; ++u)
          for (uint32_t g = l.units[u].firstGlyph; g <= l.units[u].lastGlyph; ++g) map(g, l.units[u].value);
      } else if (l.format == 6) {
        for (uint16_t u = 0; u < l.nUnits; ++u) {
          uint32_t value = 0;
          ttdumpLookupValue(u, l, &value);
          map(l.units[u].lastGlyph, value);
        }
      } else if (l.format == 8) {
        // The header words are the first glyph, the count and then the values, so the value of
        // glyph header[0] + i is at 2 + i.
        for (uint32_t i = 0; i < l.header[1]; ++i) map(l.header[0] + i, l.header[2 + i]);
      }
    }
  }
  ttdumpFreeMort(&mort);
  EXPECT_EQ(ours, oracle);
}

// With a character layout table that holds the VYR columns, the format-6
// listing identifies a glyph by all three numbers; the UNICode column holds
// the code fontTools maps to the glyph.
TEST_F(Mort, FormatSixRowsIdentifyGlyphsThroughTheLayoutTable) {
  const std::string cha = dir.file("layout.cha");
  // One character, with its code x43 between the two other numbers; there is no row for x41.
  const std::string layoutText = "layout\nVersion 002.000\nStarttable\nVYRNum;UNINum;VYRVNum\n1003;x43;2003\nEndtable\n";
  ASSERT_TRUE(quilltest::writeFile(cha, std::vector<uint8_t>(layoutText.begin(), layoutText.end())));
  Bytes t;
  t.u32(0x00010000).u32(1);
  // Glyph 3 stands before glyph 1, and the rows expected below keep that order.
  const Bytes sub = subtable(0x0004, lookup(6, 4, {{3, 7}, {1, 8}}));
  t.u32(1).u32(12 + sub.size()).u16(0).u16(1).add(sub);
  replaceTable(font.font.get(), SFNT_TAG('m', 'o', 'r', 't'), t.v);

  auto rows = [&]() {
    std::remove(listing.c_str());
    EXPECT_EQ(ttdumpMort(font.font.get(), listing.c_str()), 0);
    const std::string text = fileText(listing);
    const size_t at = text.find("   Entry:   Glyph:   UNICode:");
    // Without the heading the result is empty, so the searches below fail and show it.
    return at == std::string::npos ? std::string() : text.substr(at);
  };
  const std::string empty = rows();
  // The listing reads this global table, so it is filled between the two listings and freed right
  // after the second, which keeps it out of later tests.
  ASSERT_EQ(CharLayoutRead(cha.c_str(), &programCharLayoutTable), CHA_OK);
  const std::string filled = rows();
  CharLayoutFree(&programCharLayoutTable);

  const std::string code = quilltest::runPython(
      "import sys\nfrom fontTools.ttLib import TTFont\nf = TTFont(sys.argv[1])\n"
      "print(' '.join('%x' % c for g in ('C', 'A') for c, n in f.getBestCmap().items() if n == g))\n",
      {fontDir->file("fixture.ttf")});
  // Ties the codes expected in the rows to the font itself: glyph 3 is C with code 43 and glyph 1
  // is A with code 41.
  EXPECT_EQ(code, "43 41\n");
  // With no layout table loaded, the code is there but the other two numbers are 0.
  EXPECT_NE(empty.find("        0        3         43              0         0         7\n"), std::string::npos) << empty;
  EXPECT_NE(empty.find("        1        1         41              0         0         8\n"), std::string::npos) << empty;
  // The layout row is found for code 43 and fills in 1003 and 2003.
  EXPECT_NE(filled.find("        0        3         43           1003      2003         7\n"), std::string::npos)
      << filled;
  // Code 41 has no row in the layout, so its line stays as it was without the table.
  EXPECT_NE(filled.find("        1        1         41              0         0         8\n"), std::string::npos)
      << filled;
}

}  // namespace mort_test
