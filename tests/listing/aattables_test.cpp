// The just, bsln, fdsc, feat, lcar, opbd and prop listings and the AAT
// driver: records of tables fontTools compiled from XML equal its view and
// spot's, tables built as bytes list the golden text, and hostile or short
// tables give 7006 with the listing file untouched.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "listing/aattables.h"
#include "listing/ttdump.h"
#include "tests/listing/listingtest.h"

namespace aattables_test {

using namespace listingtest;

namespace {

// Turns parsed AAT tables into plain text lines and compares them as whole strings with what
// outside tools print, so line order and number formats matter as much as the values. The listing
// tests put a table into a loaded font, run one dumper on the fixture's listing path and read the
// file back. A replaced table stays in its font until it is replaced again or removed, so later
// steps of a test see it. The byte builders carry fixed offsets, and the damage cases patch at
// positions derived from those layouts, so a layout change must be followed through to the patches
// and the golden text.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* fmt, ...) {
  // Longer text is cut at 1023 characters without an error. Callers therefore format a line or a
  // few at a time and append the pieces, as the 32 deltas below do.
  char buffer[1024];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(buffer, sizeof buffer, fmt, args);
  va_end(args);
  return buffer;
}

// Reads four characters without checking the length, so a shorter string must not be passed.
uint32_t tagOf(const char* tag) { return SFNT_TAG(tag[0], tag[1], tag[2], tag[3]); }

// The records the listings print, in the line forms of aat_tables_oracle.py.
std::string fontToolsView(SfntFont* font) {
  // Sections follow in the fixed order bsln, feat, lcar, opbd, prop, and a table the font lacks
  // adds nothing. The oracle has to print in the same order, because the caller compares the two
  // strings as one.
  std::string out;
  if (const TDEntry* e = ttdumpFindTable(font, tagOf("bsln"))) {
    BslnTable* t = nullptr;
    EXPECT_EQ(ttdumpReadBsln(e->data, &t, e->length), 0);
    // EXPECT_EQ does not stop the function, so a failed read still reaches this point and the
    // pointer has to be tested before use.
    if (t) {
      out += format("bsln %08x %d %d\n", unsigned(t->version), t->format, t->defaultBaseline);
      // Formats 0 and 1 carry the 32 distance deltas. The control point formats 2 and 3 do not, so
      // just their first line is printed.
      if (t->format <= 1) {
        out += "deltas";
        for (int k = 0; k < 32; ++k) out += format(" %d", t->deltas[k]);
        out += "\n";
      }
    }
    ttdumpFreeBsln(&t);
  }
  if (const TDEntry* e = ttdumpFindTable(font, tagOf("feat"))) {
    FeatTable* t = nullptr;
    EXPECT_EQ(ttdumpReadFeat(e->data, &t, e->length), 0);
    // The test of t inside the loop condition makes a failed read skip the loop instead of
    // dereferencing null.
    for (uint32_t k = 0; t && k < t->featureNameCount; ++k) {
      const FeatFeatureName& n = t->featureNames[k];
      out += format("feature %d %d %d %d\n", n.feature, n.nSettings, n.featureFlags, n.nameIndex);
      for (uint32_t s = 0; s < n.nSettings; ++s)
        out += format("setting %d %d\n", n.settings[s].setting, n.settings[s].nameIndex);
    }
    ttdumpFreeFeat(&t);
  }
  if (const TDEntry* e = ttdumpFindTable(font, tagOf("lcar"))) {
    LcarTable* t = nullptr;
    EXPECT_EQ(ttdumpReadLcar(e->data, &t, e->length), 0);
    // In format 6 each unit stands for a single glyph, held in lastGlyph. That is why the loop
    // below can print one line per unit without expanding a range.
    EXPECT_EQ(t ? t->lookup.format : 0, 6) << "fixtures key their lookups by far-apart glyphs";
    for (uint32_t k = 0; t && k < t->entryCount; ++k) {
      // Units and entries share the index k, so the terminator is skipped in place. Compacting one
      // array alone would pair glyphs with the wrong carets.
      if (t->lookup.units[k].lastGlyph == 0xFFFF) continue;  // the terminating unit
      out += format("lcar %d", t->lookup.units[k].lastGlyph);
      for (uint32_t c = 0; c < t->entries[k].count; ++c) out += format(" %d", t->entries[k].carets[c]);
      out += "\n";
    }
    ttdumpFreeLcar(&t);
  }
  if (const TDEntry* e = ttdumpFindTable(font, tagOf("opbd"))) {
    OpbdTable* t = nullptr;
    EXPECT_EQ(ttdumpReadOpbd(e->data, &t, e->length), 0);
    EXPECT_EQ(t ? t->lookup.format : 0, 6);
    for (uint32_t k = 0; t && k < t->entryCount; ++k) {
      if (t->lookup.units[k].lastGlyph == 0xFFFF) continue;
      const OpbdBounds& b = t->bounds[k];
      out += format("opbd %d %d %d %d %d\n", t->lookup.units[k].lastGlyph, b.left, b.top, b.right, b.bottom);
    }
    ttdumpFreeOpbd(&t);
  }
  if (const TDEntry* e = ttdumpFindTable(font, tagOf("prop"))) {
    PropTable* t = nullptr;
    EXPECT_EQ(ttdumpReadProp(e->data, &t, e->length), 0);
    if (t) {
      out += format("prop %08x %d %d\n", unsigned(t->version), t->format, t->defaultProperties);
      // Format 2 units are segments from firstGlyph to lastGlyph that share one value, unlike the
      // single-glyph units expected of lcar and opbd.
      EXPECT_EQ(t->lookup.format, 2);
      for (uint32_t k = 0; k < t->lookup.nUnits; ++k) {
        const AatLookupUnit& u = t->lookup.units[k];
        if (u.lastGlyph == 0xFFFF) continue;
        // A segment is spread out to one line per glyph: 10 to 20 with one value gives eleven
        // propmap lines.
        for (uint32_t g = u.firstGlyph; g <= u.lastGlyph; ++g) out += format("propmap %u %u\n", g, u.value);
      }
    }
    ttdumpFreeProp(&t);
  }
  return out;
}

// Covers the feat table alone, and returns an empty string when the font has none or the read
// fails. Unlike fontToolsView it also prints the raw counts and offsets, which checks the binary
// layout and not just the decoded records.
std::string spotView(SfntFont* font) {
  std::string out;
  const TDEntry* e = ttdumpFindTable(font, tagOf("feat"));
  if (!e) return out;
  FeatTable* t = nullptr;
  EXPECT_EQ(ttdumpReadFeat(e->data, &t, e->length), 0);
  if (!t) return out;
  out += format("nNames %d\nnSets %d\nsetOffset %u\n", t->featureNameCount, t->featureSetCount, t->featureSetOffset);
  for (uint32_t k = 0; k < t->featureNameCount; ++k) {
    const FeatFeatureName& n = t->featureNames[k];
    out += format("feature %d %d %u %d %d\n", n.feature, n.nSettings, n.settingTable, n.featureFlags, n.nameIndex);
  }
  // Settings come in a second pass, after all the features, whereas fontToolsView puts them under
  // their own feature. Merging the two loops would break the comparison with spot.
  for (uint32_t k = 0; k < t->featureNameCount; ++k)
    for (uint32_t s = 0; s < t->featureNames[k].nSettings; ++s)
      out += format("setting %d %d\n", t->featureNames[k].settings[s].setting, t->featureNames[k].settings[s].nameIndex);
  ttdumpFreeFeat(&t);
  return out;
}

// Passed to the base fixture as a template argument, so the script paths are fixed at compile
// time.
struct AatScripts {
  static constexpr const char* fixture = "listing/aat_tables_fixture.py";
  static constexpr const char* oracle = "listing/aat_tables_oracle.py";
};

class AatTables : public FixtureFontsTest<AatScripts> {
 protected:
  // Removes the previous listing first, so the returned text comes from this dumper alone. A
  // nonzero status is reported together with whatever was written, and the test goes on.
  std::string listed(SfntFont* font, int (*dumper)(SfntFont*, const char*)) {
    std::remove(listing.c_str());
    EXPECT_EQ(dumper(font, listing.c_str()), 0) << fileText(listing);
    return fileText(listing);
  }
};

// Plain substring search: the closing newline in the expected text pins the end of a line, but
// nothing pins its start.
bool has(const std::string& text, const std::string& line) { return text.find(line) != std::string::npos; }

}  // namespace

TEST_F(AatTables, RecordsOfFontToolsFixturesEqualFontToolsAndSpot) {
  // The four fonts differ in their bsln format, 0 to 3, which also selects the expected
  // description below.
  for (int kind = 0; kind < 4; ++kind) {
    const std::string path = fonts->file("bsln" + std::to_string(kind) + ".ttf");
    FontHolder font(path);
    ASSERT_TRUE(font.font.get()) << path;
    EXPECT_EQ(fontToolsView(font.font.get()), oracle("fonttools", path)) << path;
    EXPECT_EQ(spotView(font.font.get()), oracle("spot", path)) << path;

    const std::string bsln = listed(font.font.get(), ttdumpBsln);
    const char* names[] = {"Distance-based, no mapping", "Distance-based, with mapping",
                           "Control point-based, no mapping", "Control point-based, with mapping"};
    // Expected lines are matched byte for byte, column padding and spelling included, so they have
    // to change together with the dumper's strings.
    EXPECT_TRUE(has(bsln, format("   Format:         %6d ('%s')\n", kind, names[kind]))) << bsln;
    if (kind == 0) {
      EXPECT_TRUE(has(bsln, "        9  (Currently unassigned horizontal baseline)\n")) << bsln;
      EXPECT_TRUE(has(bsln, "      9            -20      Currently unassigned horizontal baseline\n")) << bsln;
      EXPECT_TRUE(has(bsln, "     17             51      Offset vertical baseline\n")) << bsln;
    } else {
      EXPECT_TRUE(has(bsln, format("   Basline Table Format %d not implemeted yet !\n", kind))) << bsln;
    }
  }
  // The feat, lcar and prop listings are checked on the first font alone. Each line is searched
  // for separately, so these checks say nothing about the order of lines.
  FontHolder font(fonts->file("bsln0.ttf"));
  const std::string feat = listed(font.font.get(), ttdumpFeat);
  for (const char* line : {"   Flags (hex):    8000 ('Exclusive settings')\n", "   NameIndex:       256 ('Ligatures')\n",
                           "      NameIndex:    257 ('Common On')\n", "      NameIndex:    255 ('invalid')\n",
                           "   NameIndex:       300 ('')\n", "   Flags (hex):    4000\n"})
    EXPECT_TRUE(has(feat, line)) << line << feat;
  const std::string lcar = listed(font.font.get(), ttdumpLcar);
  EXPECT_TRUE(has(lcar, "   Lookup Table Format 6 ('Single Table format')\n")) << lcar;
  EXPECT_TRUE(has(lcar, "   Format:                   0 (The values are distances)\n")) << lcar;
  const std::string prop = listed(font.font.get(), ttdumpProp);
  for (const char* line : {"   LookupTable Format 2: (Segment single format)\n", "   LastGlyph:      20\n",
                           "   FirstGlyph:     10\n", "   Value(hex):   8002\n", "   - This glyph is a floater !\n",
                           "   Value(hex):   1011\n", "   - Glyph directionaly class:                      Strong "
                                                      "(right-to-left, non-Arabic)\n"})
    EXPECT_TRUE(has(prop, line)) << line << prop;
}

namespace {

// Produces a 12-byte header followed by 4 bytes per unit, so two units take 20 bytes. The search
// fields are constants whatever the count, and no terminating 0xFFFF unit is added.
Bytes lookupSix(const std::vector<std::pair<uint16_t, uint16_t>>& units) {
  Bytes b;
  b.u16(6).u16(4).u16(uint32_t(units.size())).u16(4).u16(0).u16(0);
  for (const auto& [glyph, value] : units) b.u16(glyph).u16(value);
  return b;
}

// One direction of a 'just' table placed at byte `at`: its header, class
// lookup, cluster table (none when clusters is empty) and postcompensation
// (none when pc is empty).
Bytes justDirection(uint32_t at, const Bytes& lookup, const Bytes& clusters, const Bytes& pc) {
  // Offsets count from the start of the whole table, hence the added `at`; the 6 is the size of
  // the three header words. For the horizontal direction at 10 with a 20-byte lookup, the clusters
  // start at 36 and, being 52 bytes long, put the postcompensation at 88. A part that is left out
  // gets offset 0.
  const uint32_t wdc = clusters.size() ? at + 6 + lookup.size() : 0;
  const uint32_t pcAt = pc.size() ? at + 6 + lookup.size() + clusters.size() : 0;
  return Bytes().u16(0).u16(wdc).u16(pcAt).add(lookup).add(clusters).add(pc);
}

Bytes cluster(uint32_t justClass, uint32_t growFlags) {
  // The four middle words are 16.16 limits: 1.0, 0.5, -1.0 and 0.25. With the class and the two
  // flag words a cluster takes 24 bytes.
  return Bytes().u32(justClass).u32(0x00010000).u32(0x00008000).u32(0xFFFF0000).u32(0x00004000).u16(growFlags).u16(3);
}

// 'just': horizontally a format-6 class lookup, two clusters (growFlags
// 0x8002) and three actions of lengths 12, 16 and 10 (ductile, conditional
// add, add); vertically one cluster and a decomposition of two glyphs.
// Variant 1 has both offsets 0; variant 2 a horizontal direction without a
// cluster table and a postcompensation without actions.
std::vector<uint8_t> justBytes(int variant) {
  Bytes t;
  if (variant == 1) return t.u32(0x00010000).u16(0).u16(0).u16(0).v;
  if (variant == 2) {
    // The horizontal direction starts at 10, right after the table header, and the vertical offset
    // is 0. The postcompensation still has its lookup and an action count of 0, so its own offset
    // is 28 and not 0.
    t.u32(0x00010000).u16(0).u16(10).u16(0);
    return t.add(justDirection(10, lookupSix({}), Bytes(), Bytes().add(lookupSix({})).u32(0))).v;
  }
  Bytes actions;
  // Each action begins with class, type and a length that counts its own 8 header bytes: 12 is the
  // header plus one 32-bit word. The length has to match the bytes written, since it leads to the
  // next action.
  actions.u16(1).u16(4).u32(12).u32(0);
  actions.u16(2).u16(2).u32(16).u16(4).u16(5).u16(6).u16(0);
  actions.u16(3).u16(1).u32(10).u16(7);
  const Bytes horizontal =
      justDirection(10, lookupSix({{3, 1}, {4, 2}}), Bytes().u32(2).add(cluster(1, 0x8002)).add(cluster(2, 0x0001)),
                    Bytes().add(lookupSix({{5, 1}})).u32(3).add(actions));
  // The horizontal part is 136 bytes long, so the vertical one starts at 146. It has to be built
  // first, because its size fixes this offset and all those inside the vertical part.
  const uint32_t vert = 10 + horizontal.size();
  Bytes decomposition;
  // The 24 bytes are the 8-byte header, the limits 0.5 and 1.5, an order, a glyph count of 2 and
  // the glyphs 40 and 41.
  decomposition.u16(9).u16(0).u32(24).u32(0x00008000).u32(0x00018000).u16(1).u16(2).u16(40).u16(41);
  const Bytes vertical = justDirection(vert, lookupSix({{7, 3}}), Bytes().u32(1).add(cluster(9, 0x0002)),
                                       Bytes().add(lookupSix({})).u32(1).add(decomposition));
  t.u32(0x00010000).u16(0).u16(10).u16(vert);
  return t.add(horizontal).add(vertical).v;
}

std::vector<uint8_t> fdscBytes() {
  // The count sits at byte 4 and the three 8-byte records follow. The values are 16.16 numbers:
  // 1.0, 1.5 and, to cover the sign, -12.0.
  return Bytes().u32(0x00010000).u32(3).u32(SFNT_TAG('w', 'd', 't', 'h')).u32(0x00010000)
      .u32(SFNT_TAG('w', 'g', 'h', 't')).u32(0x00018000).u32(SFNT_TAG('s', 'l', 'n', 't')).u32(0xFFF40000).v;
}

// 'bsln' of format 7; 'prop' of format 0 with 0x4103, and with a format-6
// lookup; 'lcar' with records of three carets and of none; 'opbd'; 'feat'
// with feature set records of 8 and 12 bytes.
std::vector<uint8_t> bslnSeven() { return Bytes().u32(0x00010000).u16(7).u16(40).v; }
std::vector<uint8_t> propBytes(bool lookup) {
  Bytes b;
  // The format word tells whether a lookup follows, so it has to agree with the branch below. The
  // lookup starts at byte 8, which puts its unit count at byte 12.
  b.u32(0x00020000).u16(lookup ? 1 : 0).u16(0x4103);
  if (lookup) b.add(lookupSix({{4, 0x8000}}));
  return b.v;
}
std::vector<uint8_t> lcarBytes() {
  Bytes b;
  // Lookup values are offsets from the table start. The 6-byte header and the 20-byte lookup end
  // at 26, where the record for glyph 3 begins; its count and three carets take 8 bytes, so glyph
  // 4's record is at 34.
  b.u32(0x00010000).u16(1).add(lookupSix({{3, 26}, {4, 34}}));
  // 0xFFF6 is -10, which shows whether carets are read as signed. The closing 0 is the second
  // record, a count with no carets.
  b.u16(3).u16(0xFFF6).u16(20).u16(30).u16(0);
  return b.v;
}
std::vector<uint8_t> opbdBytes() {
  // The single record starts at 22, after 6 header and 16 lookup bytes, and holds -5, 10, 20 and
  // -30 as left, top, right and bottom. The table ends at byte 30.
  return Bytes().u32(0x00010000).u16(0).add(lookupSix({{2, 22}})).u16(0xFFFB).u16(10).u16(20).u16(0xFFE2).v;
}
std::vector<uint8_t> featBytes() {
  Bytes b;
  // The 12-byte header is followed by one 12-byte feature record, whose setting pair is at 24. The
  // feature set records therefore start at 28, the offset given here.
  b.u32(0x00010000).u16(1).u16(2).u32(28);
  b.u16(3).u16(1).u32(24).u16(0).u16(0xFFFF);
  b.u16(2).u16(256);
  b.u16(1).u16(256).u32(48);                     // 8 bytes, pairs at 48
  // Starts at byte 36 and ends at 48, where the first record's pair lies. Its own two pairs follow
  // at 52, so the table is 60 bytes long.
  b.u16(2).u16(1).u32(0xFFFFFFFF).u32(52);      // 12 bytes: the offset word cannot be one
  b.u16(7).u16(14);
  b.u16(22).u16(0).u16(3).u16(4);
  return b.v;
}

}  // namespace

TEST_F(AatTables, TablesBuiltAsBytesListTheGoldenText) {
  FontHolder font(fonts->file("metrics.ttf"));
  ASSERT_TRUE(font.font.get());
  // The name a feature set record shows for index 256.
  std::string text;
  // The listings are joined in array order into one text, so adding or moving a row changes the
  // golden file as well.
  const struct {
    const char* tag;
    std::vector<uint8_t> bytes;
    int (*dumper)(SfntFont*, const char*);
  } tables[] = {
      {"just", justBytes(0), ttdumpJust}, {"just", justBytes(1), ttdumpJust}, {"just", justBytes(2), ttdumpJust},
      {"fdsc", fdscBytes(), ttdumpFdsc},  {"bsln", bslnSeven(), ttdumpBsln},  {"prop", propBytes(false), ttdumpProp},
      {"prop", propBytes(true), ttdumpProp}, {"lcar", lcarBytes(), ttdumpLcar}, {"opbd", opbdBytes(), ttdumpOpbd},
      {"feat", featBytes(), ttdumpFeat},
  };
  for (const auto& t : tables) {
    replaceTable(font.font.get(), tagOf(t.tag), t.bytes);
    text += listed(font.font.get(), t.dumper);
  }
  const std::string golden = fileText(quilltest::dataPath("listing/aat_cases.txt"));
  // Stops here when the golden text is empty, instead of printing the whole listing as a
  // difference.
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(text, golden);
}

TEST_F(AatTables, FontDescriptorsEqualSpot) {
  const std::string bin = dir.file("fdsc.bin"), font = dir.file("fdsc.ttf");
  ASSERT_TRUE(quilltest::writeFile(bin, fdscBytes()));
  int code = -1;
  // DefaultTable keeps the data as raw bytes, so spot gets exactly what fdscBytes built. The
  // script then reduces spot's output to a count line and one "tag hex" line per descriptor.
  const std::string spot = quilltest::runPython(
      "import re, subprocess, sys\n"
      "from fontTools.ttLib import TTFont\n"
      "from fontTools.ttLib.tables.DefaultTable import DefaultTable\n"
      "f = TTFont(sys.argv[1])\n"
      "t = DefaultTable('fdsc')\n"
      "t.data = open(sys.argv[2], 'rb').read()\n"
      "f['fdsc'] = t\n"
      "f.save(sys.argv[3])\n"
      "out = subprocess.run(['/usr/libexec/afdko/spot', '-t', 'fdsc', sys.argv[3]], capture_output=True, text=True).stdout\n"
      "print('count', re.search(r'nDescriptors=(\\d+)', out).group(1))\n"
      "for tag, value in re.findall(r'\\{(\\w{4}),[^(]*\\((\\w+)\\)\\}', out):\n"
      "    print(tag, value)\n",
      {fonts->file("metrics.ttf"), bin, font}, &code);
  ASSERT_EQ(code, 0) << spot;
  const std::vector<uint8_t> bytes = fdscBytes();
  FdscTable* t = nullptr;
  // Reads the bytes directly, with no font around them. The read must succeed before the count is
  // used, hence ASSERT and not EXPECT.
  ASSERT_EQ(ttdumpReadFdsc(bytes.data(), &t, uint32_t(bytes.size())), 0);
  std::string ours = format("count %u\n", t->descriptorCount);
  for (uint32_t k = 0; k < t->descriptorCount; ++k) {
    const uint32_t tag = t->descriptors[k].tag;
    // The first letter of a tag is in its top byte. Lines come out as "slnt fff40000", with the
    // lower-case, zero-padded hex that the comparison needs.
    ours += format("%c%c%c%c %08x\n", char(tag >> 24), char(tag >> 16), char(tag >> 8), char(tag),
                   unsigned(t->descriptors[k].value));
  }
  ttdumpFreeFdsc(&t);
  EXPECT_EQ(ours, spot);
}

TEST_F(AatTables, DriverReportsEveryAbsentTableAndGoesOn) {
  FontHolder font(quilltest::requireFont("DejaVuSans.ttf"));
  ASSERT_TRUE(font.font.get());
  testing::internal::CaptureStdout();
  const int status = ttdumpAatTables(font.font.get(), listing.c_str());
  // Capturing ends before the first check, so a failure message is not swallowed with the driver's
  // output.
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(status, 0);
  std::string expected;
  // Listed in the order the driver reports them, not by code, because the output is compared as
  // one string. The font must have none of these tables.
  const std::pair<const char*, int> absent[] = {{"bsln", 27}, {"cvar", 31}, {"fdsc", 28}, {"feat", 29}, {"fvar", 33},
                                                {"gvar", 32}, {"just", 41}, {"lcar", 39}, {"opbd", 38}, {"prop", 34},
                                                {"trak", 37}, {"vhea", 36}, {"vmtx", 35}};
  for (const auto& [tag, code] : absent) expected += format("\n>>> INFO:  can't list '%s' table (%d) !\n", tag, code);
  EXPECT_EQ(out, expected);
  // Only the listing header is written.
  const std::string text = fileText(listing);
  // A search with rfind from position 0 can match only at the very start, so this tests the
  // beginning of the text.
  EXPECT_EQ(text.rfind("   True Type Table Listing", 0), 0u) << text;
  EXPECT_EQ(text.find("****"), std::string::npos) << text;
  EXPECT_EQ(ttdumpAatTables(font.font.get(), "/nonexistent-folder/listing.txt"), TTDUMP_ERR_OPEN);
}

TEST_F(AatTables, HostileAndShortTablesGiveBadDataWithNothingWritten) {
  FontHolder font(fonts->file("metrics.ttf"));
  ASSERT_TRUE(font.font.get());
  // Works on a copy, so one good table serves several cases. With at(), a position beyond the
  // table throws instead of writing outside it.
  auto patched = [](std::vector<uint8_t> bytes, size_t at, std::initializer_list<uint8_t> values) {
    for (uint8_t v : values) bytes.at(at++) = v;
    return bytes;
  };
  const std::vector<uint8_t> just = justBytes(0), feat = featBytes(), lcar = lcarBytes();
  const struct {
    const char* what;
    const char* tag;
    std::vector<uint8_t> bytes;
    int (*dumper)(SfntFont*, const char*);
  } cases[] = {
      {"descriptorCount past the end", "fdsc", patched(fdscBytes(), 4, {0x10, 0, 0, 0}), ttdumpFdsc},
      {"bsln format 0 without deltas", "bsln", Bytes().u32(0x00010000).u16(0).u16(0).zeros(20).v, ttdumpBsln},
      {"featureNameCount past the end", "feat", patched(feat, 4, {0x10, 0}), ttdumpFeat},
      {"nSettings past the end", "feat", patched(feat, 14, {0x7F, 0}), ttdumpFeat},
      {"pairCount past the end", "feat", patched(feat, 28, {0x7F, 0}), ttdumpFeat},
      {"lcar caret count past the end", "lcar", patched(lcar, 26, {0x7F, 0}), ttdumpLcar},
      {"lcar entry offset past the end", "lcar", patched(lcar, 20, {0x7F, 0}), ttdumpLcar},
      {"opbd entry past the end", "opbd", patched(opbdBytes(), 20, {0, 24}), ttdumpOpbd},
      {"prop lookup past the end", "prop", patched(propBytes(true), 12, {0x7F, 0}), ttdumpProp},
      {"just cluster count past the end", "just", patched(just, 36, {0, 0, 0x10, 0}), ttdumpJust},
      {"just actionCount past the end", "just", patched(just, 104, {0, 0x10, 0, 0}), ttdumpJust},
      {"just actionLength below its header", "just", patched(just, 112, {0, 0, 0, 7}), ttdumpJust},
      {"just direction past the end", "just", patched(just, 6, {0x40, 0}), ttdumpJust},
  };
  for (const auto& c : cases) {
    replaceTable(font.font.get(), tagOf(c.tag), c.bytes);
    // A new listing is made for every case and read before the dumper runs, so each comparison has
    // its own starting text.
    ASSERT_EQ(ttdump(font.font.get(), listing.c_str()), 0);
    const std::string before = fileText(listing);
    testing::internal::CaptureStdout();
    EXPECT_EQ(c.dumper(font.font.get(), listing.c_str()), SFNT_ERR_BAD_DATA) << c.what;
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(fileText(listing), before) << c.what;
  }
  // Every cut of each table is listed or refused, never read past.
  const struct {
    const char* tag;
    std::vector<uint8_t> bytes;
    int (*dumper)(SfntFont*, const char*);
  } whole[] = {{"just", just, ttdumpJust},         {"fdsc", fdscBytes(), ttdumpFdsc},
               {"bsln", Bytes().u32(0x00010000).u16(0).u16(1).zeros(64).v, ttdumpBsln},
               {"feat", feat, ttdumpFeat},         {"lcar", lcar, ttdumpLcar},
               {"opbd", opbdBytes(), ttdumpOpbd},  {"prop", propBytes(true), ttdumpProp}};
  testing::internal::CaptureStdout();
  for (const auto& c : whole) {
    // Runs from an empty table to one byte short of the full length. Some cuts may still list, so
    // both statuses pass; the text goes to /dev/null because just the status counts here.
    for (size_t n = 0; n < c.bytes.size(); ++n) {
      replaceTable(font.font.get(), tagOf(c.tag), std::vector<uint8_t>(c.bytes.begin(), c.bytes.begin() + long(n)));
      const int status = c.dumper(font.font.get(), "/dev/null");
      EXPECT_TRUE(status == 0 || status == SFNT_ERR_BAD_DATA) << c.tag << " cut at " << n << ": " << status;
    }
    // Leaves the font without this table. The checks for absent tables at the end depend on it, as
    // they expect all seven to be gone.
    SfntRemoveTable(font.font.get(), tagOf(c.tag));
  }
  testing::internal::GetCapturedStdout();
  const std::pair<int (*)(SfntFont*, const char*), int> absent[] = {
      {ttdumpJust, TTDUMP_ERR_NO_JUST}, {ttdumpBsln, TTDUMP_ERR_NO_BSLN}, {ttdumpFdsc, TTDUMP_ERR_NO_FDSC},
      {ttdumpFeat, TTDUMP_ERR_NO_FEAT}, {ttdumpLcar, TTDUMP_ERR_NO_LCAR}, {ttdumpOpbd, TTDUMP_ERR_NO_OPBD},
      {ttdumpProp, TTDUMP_ERR_NO_PROP}};
  for (const auto& [dumper, code] : absent) EXPECT_EQ(dumper(font.font.get(), listing.c_str()), code);
}

}  // namespace aattables_test
