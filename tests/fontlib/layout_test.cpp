// GSUB and GPOS parsing on small tables: a feaLib-built font compared with
// fontTools, hand-made bytes for what no compiler writes (reversed ranges,
// DeltaFormat 4, class format 3, unknown lookup types, value counts unlike
// the coverage, mixed extension lookups), truncation and failed allocations.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "fontlib/basics.h"
#include "fontlib/gpos.h"
#include "fontlib/gsub.h"
#include "fontlib/layout.h"
#include "fontlib/layoutparse.h"
#include "fontlib/owner.h"
#include "tests/fontlib/layoutdump.h"

namespace layout_test {

namespace {

// Standard output of the code run inside, where the parsers print.
class CaptureStdout {
 public:
  // Points descriptor 1 at a temporary file and keeps a duplicate of the real one. The flush comes
  // first so that text already buffered does not land in the capture.
  CaptureStdout() {
    std::fflush(stdout);
    file_ = std::tmpfile();
    saved_ = dup(1);
    dup2(fileno(file_), 1);
  }
  // Must be called exactly once for each object: it is what puts stdout back, and it closes both
  // the saved descriptor and the file. Tests call it before their assertions on the result where
  // they can, so that failure messages reach the real stdout.
  std::string text() {
    std::fflush(stdout);
    dup2(saved_, 1);
    close(saved_);
    std::string out;
    std::rewind(file_);
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, file_)) > 0) out.append(buf, n);
    std::fclose(file_);
    return out;
  }

 private:
  FILE* file_;
  int saved_;
};

// Big-endian bytes built in the test.
struct Bytes {
  std::vector<uint8_t> b;
  // Keeps the low 16 bits of the value, so a negative number can be given as uint16_t(-20) and is
  // stored as FFEC.
  Bytes& u16(uint32_t v) {
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
    return *this;
  }
  Bytes& u32(uint32_t v) { return u16(v >> 16).u16(v & 0xFFFF); }
  Bytes& words(std::initializer_list<uint32_t> ws) {
    for (uint32_t w : ws) u16(w);
    return *this;
  }
  size_t size() const { return b.size(); }
};

// A GSUB or GPOS with no scripts or features and one lookup of the given
// type and flag whose subtables follow as given (each placed after the last).
std::vector<uint8_t> oneLookupTable(uint16_t type, uint16_t flag, const std::vector<std::vector<uint8_t>>& subtables,
                                    uint16_t markSet = 0) {
  // The header is 10 bytes, a 4-byte version and three 2-byte offsets, which puts the three lists
  // at 10, 12 and 14. The lookup offset 4 counts from the LookupList, so the lookup starts at 14 +
  // 4 = 18.
  Bytes t;
  t.u32(0x00010000).words({10, 12, 14});
  t.words({0});     // ScriptList at 10: no scripts
  t.words({0});     // FeatureList at 12: no features
  t.words({1, 4});  // LookupList at 14: one lookup at +4
  // Lookup at 18
  const size_t lookupLen = 6 + 2 * subtables.size() + ((flag & 0x10) ? 2 : 0);
  t.words({type, flag, uint32_t(subtables.size())});
  // Subtable offsets count from the start of the lookup. With one subtable and no mark filtering
  // set the lookup takes 6 + 2 = 8 bytes, so the first offset is 8; with flag 0x10 the extra word
  // moves it to 10.
  size_t at = lookupLen;
  for (const auto& s : subtables) {
    t.u16(uint32_t(at));
    at += s.size();
  }
  if (flag & 0x10) t.u16(markSet);
  for (const auto& s : subtables) t.b.insert(t.b.end(), s.begin(), s.end());
  return t.b;
}

// Runs one parser with its output captured and owns the resulting tree through the owner whose
// free function matches the table kind; the other owner stays unfilled. The table pointer only
// borrows from that owner, so it must not outlive this object.
struct Parse {
  SfntStatus status;
  SfntOwner<LayoutTable, SfntFreeGsub> gsubTable;
  SfntOwner<LayoutTable, SfntFreeGpos> gposTable;
  LayoutTable* table = nullptr;
  std::string messages;
  bool gpos;
  Parse(const std::vector<uint8_t>& bytes, bool isGpos) : gpos(isGpos) {
    CaptureStdout out;
    status = gpos ? SfntExtIntGpos(bytes.data(), gposTable.out(), uint32_t(bytes.size()))
                  : SfntExtIntGsub(bytes.data(), gsubTable.out(), uint32_t(bytes.size()));
    table = gpos ? gposTable.get() : gsubTable.get();
    messages = out.text();
  }
  // Does no checks of its own: the table must have parsed, and both indexes must be in range, so
  // tests assert the status before calling it.
  SubTableStruct& slot(int lookup, int sub) { return table->LookupList.Lookup[lookup].SubTables[sub]; }
};

// ---- the feaLib fixture against fontTools ----------------------------------------------------

const char* kFixtureScript = R"(
import sys
from fontTools.fontBuilder import FontBuilder
from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
glyphs = ['.notdef', 'a', 'b', 'c', 'd', 'f', 'i', 'f_i', 'f_f_i', 'acutecomb', 'gravecomb', 'e']
fb = FontBuilder(1000, isTTF=False)
fb.setupGlyphOrder(glyphs)
fb.setupCharacterMap({ord(g): g for g in glyphs if len(g) == 1})
fb.setupHorizontalMetrics({g: (500, 0) for g in glyphs})
fb.setupHorizontalHeader(ascent=800, descent=-200)
fb.setupNameTable({'familyName': 'LayoutFixture', 'styleName': 'Regular'})
fb.setupOS2(); fb.setupPost()
from fontTools.pens.t2CharStringPen import T2CharStringPen
pen = T2CharStringPen(500, None)
fb.setupCFF('LayoutFixture', {}, {g: pen.getCharString() for g in glyphs}, {})
fea = '''
languagesystem DFLT dflt;
languagesystem latn dflt;
languagesystem latn TRK;
languagesystem latn DEU;
markClass acutecomb <anchor 0 500> @TOP;
markClass gravecomb <anchor 0 -20 <device 11 1, 12 2> <device NULL>> @BOT;
lookup LIGX useExtension { sub f f i by f_f_i; sub f i by f_i; } LIGX;
feature liga { lookup LIGX; } liga;
feature ccmp { sub f_i by f i; sub e by a acutecomb; } ccmp;
feature salt { sub a from [b c d]; } salt;
feature ss01 { featureNames { name "Alternate a"; }; sub a by b; } ss01;
feature cv05 { cvParameters { FeatUILabelNameID { name "Variant"; }; Character 0xE9; Character 0x1F600; }; sub a by c; } cv05;
feature size { parameters 10.0 3 8.0 13.9; sizemenuname "Fixture"; } size;
@LC = [a b c];
feature calt { sub [a b]' @LC c by d; sub d f' lookup LIGX i'; } calt;
feature mark {
  lookupflag UseMarkFilteringSet [acutecomb];
  pos base a <anchor 250 450> mark @TOP;
  pos base b <anchor 260 -10> mark @BOT;
} mark;
feature mkmk { pos mark acutecomb <anchor 0 700> mark @TOP; } mkmk;
lookup MKX useExtension { pos mark gravecomb <anchor 0 -40> mark @BOT; } MKX;
feature abvm { lookup MKX; } abvm;
feature kern {
  pos a b -50;
  pos b <-80 0 -160 0 <device 11 -1, 12 -1> <device NULL> <device 11 -2, 13 -3> <device NULL>> c <0 0 5 0>;
  pos [c d] [a b] <0 0 -30 0>;
} kern;
feature dist { pos c <10 20 30 40>; pos [d e] <0 0 7 0>; pos f <0 0 9 0>; } dist;
feature curs { pos cursive a <anchor 0 0> <anchor NULL>; pos cursive b <anchor NULL> <anchor 500 10 <device 9 3> <device NULL>>; } curs;
'''
addOpenTypeFeaturesFromString(fb.font, fea)
fb.font.save(sys.argv[1])
)";

TEST(LayoutParse, FeaLibFixtureReadsAsFontToolsReadsIt) {
  quilltest::TempDir dir;
  const std::string font = dir.file("fixture.otf");
  int code = -1;
  quilltest::runPython(kFixtureScript, {font}, &code);
  ASSERT_EQ(code, 0);
  std::vector<layoutdump::Job> jobs;
  std::vector<std::string> ours;
  for (const char* tag : {"GSUB", "GPOS"}) {
    const auto refs = layoutdump::tablesIn(font, SfntStringToTag(tag));
    ASSERT_EQ(refs.size(), 1u);
    const bool gpos = tag[1] == 'P';
    Parse p(refs[0].bytes, gpos);
    ASSERT_EQ(p.status, 0) << tag;
    // The fixture stores LIGX and MKX as extension lookups. Resolving them before the dump lets
    // them be compared as the lookup types they wrap.
    EXPECT_EQ(SfntResolveExtensionLookups(&p.table->LookupList, gpos ? 9 : 7), 0);
    ours.push_back(layoutdump::dump(p.table, gpos));
    jobs.push_back({font, 0, tag, dir.file(std::string(tag) + ".txt")});
  }
  // Runs once for both tables, after both jobs are queued; the results are then compared in the
  // same order, jobs[i] with ours[i].
  ASSERT_TRUE(layoutdump::runOracle(jobs, dir.file("jobs.txt")));
  for (size_t i = 0; i < jobs.size(); ++i) {
    const auto bytes = quilltest::readFile(jobs[i].out);
    EXPECT_EQ(ours[i], std::string(bytes.begin(), bytes.end()));
  }
  // What the comparison relies on being present at all.
  EXPECT_NE(ours[0].find("cv(0,"), std::string::npos);
  // 1F600 does not fit in 16 bits, so this also shows that the characters of cvParameters are read
  // at their full width.
  EXPECT_NE(ours[0].find(",[E9,1F600])"), std::string::npos);
  // The size feature is looked for in the GPOS dump. Its 10.0 points are stored in tenths, hence
  // 100, and 3 is the subfamily number.
  EXPECT_NE(ours[1].find("size(100,3,"), std::string::npos);
  EXPECT_NE(ours[0].find("ligature"), std::string::npos);
  // The feature text gives deltas for sizes 11 and 13 only, so size 12 is filled with 0. A delta
  // of -3 does not fit in 2 signed bits, which hold -2 to 1, so the table needs the 4-bit
  // DeltaFormat 2.
  EXPECT_NE(ours[1].find("d(11,13,2,[-2,0,-3])"), std::string::npos);  // device table behind a pair value
  // 16 is 0x10, the UseMarkFilteringSet bit set by the mark feature's lookupflag.
  EXPECT_NE(ours[1].find("flag=16"), std::string::npos);
  EXPECT_NE(ours[1].find("a(1,250,450)-}"), std::string::npos);  // absent base anchor
}

// ---- coverage, class and device tables --------------------------------------------------------------

TEST(LayoutParse, CoverageEnumeratesRangesInStoredOrder) {
  // Ranges [10-12], [5-6] and a reversed [20-19], which enumerates nothing.
  Bytes c;
  // Each range is first glyph, last glyph and start index. The first covers indexes 0 to 2 and the
  // second 3 and 4, so the count is 5 and index 3 gives glyph 5.
  c.words({2, 3, 10, 12, 0, 5, 6, 3, 20, 19, 5});
  LayoutParser p(c.b.data(), uint32_t(c.size()));
  CoverageTable cov{};
  ASSERT_EQ(ExtIntCoverageTable(p, 0, &cov), 0);
  std::vector<int> seen;
  ForEachCoverageGlyph(&cov, [&](int g, int) { seen.push_back(g); });
  EXPECT_EQ(seen, (std::vector<int>{10, 11, 12, 5, 6}));
  int n = 0, gid = 0;
  GetNumberOfCoverageValues(&cov, &n);
  EXPECT_EQ(n, 5);
  GetSingleCoverageValue(&cov, 3, &gid);
  EXPECT_EQ(gid, 5);
  CaptureStdout out;
  // Index 5 is one past the last glyph: the reader reports it and stores -1 instead of leaving the
  // previous glyph in place.
  GetSingleCoverageValue(&cov, 5, &gid);
  EXPECT_EQ(gid, -1);
  EXPECT_EQ(out.text(), "GetSingleCoverageValue: bad coverage index (format 2)!\n");
  freeCoverageTable(&cov);
  EXPECT_EQ(cov.Body, nullptr);

  Bytes f1;
  f1.words({1, 3, 7, 8, 9});
  LayoutParser p1(f1.b.data(), uint32_t(f1.size()));
  CoverageTable cov1{};
  ASSERT_EQ(ExtIntCoverageTable(p1, 0, &cov1), 0);
  CaptureStdout out1;
  GetSingleCoverageValue(&cov1, 3, &gid);
  EXPECT_EQ(gid, -1);
  EXPECT_EQ(out1.text(), "GetSingleCoverageValue: bad coverage index (format 1) 3 GlyphCount 3 !\n");
  freeCoverageTable(&cov1);
}

TEST(LayoutParse, DeviceTableWordCounts) {
  // DeltaFormat 1, 2 and 3 pack 8, 4 and 2 deltas into a word, and the word count rounds up. Sizes
  // 9 to 17 are 9 deltas, so format 1 needs 2 words and format 3 needs 5. Format 0 gives no words
  // and no error, while format 4 is an error.
  struct Case {
    int start, end, format, words;
    SfntStatus status;
  } cases[] = {
      {9, 12, 2, 1, 0}, {9, 17, 1, 2, 0}, {9, 17, 3, 5, 0}, {9, 9, 0, 0, 0}, {9, 12, 4, 0, SFNT_ERR_BAD_DATA},
  };
  for (const Case& c : cases) {
    // A start value that no case expects shows that the status is written on success too.
    SfntStatus status = 99;
    CaptureStdout out;
    EXPECT_EQ(ExtIntDeviceTable(c.end - c.start + 1, uint16_t(c.format), &status), c.words) << c.format;
    EXPECT_EQ(status, c.status);
    const std::string text = out.text();
    EXPECT_EQ(text.empty(), c.status == 0) << text;
  }
  // DeltaFormat 4 inside an anchor: the device table keeps its header and no
  // deltas, the table still parses.
  Bytes anchor;
  // Anchor format 3: x 10, y 20, then the two device offsets. The five words take 10 bytes, so the
  // X device begins at offset 10; the Y offset is 0, which means no device table.
  anchor.words({3, 10, 20, 10, 0, /*device*/ 9, 12, 4, 0xFFFF});
  LayoutParser p(anchor.b.data(), uint32_t(anchor.size()));
  AnchorTable a{};
  CaptureStdout out;
  EXPECT_EQ(get_anchor_table_values_new(p, 0, &a), 0);
  EXPECT_EQ(out.text(), "<ExtIntDeviceTable> unexpected DeltaFormat: 4\n");
  ASSERT_NE(a.XDeviceTable, nullptr);
  // An offset of 0 still yields a record, so a missing device table shows as zero fields and not
  // as a null pointer.
  ASSERT_NE(a.YDeviceTable, nullptr);
  EXPECT_EQ(a.XDeviceTable->DeltaFormat, 4);
  EXPECT_EQ(a.XDeviceTable->DeltaValue, nullptr);
  EXPECT_EQ(a.YDeviceTable->DeltaFormat, 0);  // offset 0: all zero
  // An unknown DeltaFormat is reported but does not put the parser in its failed state, so what
  // follows the anchor can still be read.
  EXPECT_FALSE(p.dead());
  freeAnchorTable(&a);
}

TEST(LayoutParse, ClassDefinitionOfFormat3LeavesNoRecord) {
  // Context format 2 whose class definition has format 3.
  Bytes s;
  // The header's five words, including the one class set offset, fill bytes 0 to 9. The coverage
  // takes 10 to 15 and the class definition starts at 16.
  s.words({2, 10, 16, 1, 0, /*coverage at 10*/ 1, 1, 5, /*class def at 16*/ 3, 0});
  Parse p(oneLookupTable(5, 0, {s.b}), false);
  ASSERT_EQ(p.status, 0);
  auto* sub = static_cast<ContextSubstFormat2Subtable*>(p.slot(0, 0).Subtable);
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->ClassDef, nullptr);
  // The bad format number is not kept: 0 goes with the null ClassDef, so the two fields agree that
  // there is no class definition.
  EXPECT_EQ(sub->ClassFormat, 0);
  EXPECT_EQ(sub->SubClassSet[0].SubClassRuleCnt, 0);  // set offset 0: empty
  EXPECT_NE(p.messages.find("<ExtIntClassDefTab> Bad Class 3\n"), std::string::npos);
}

// ---- value records ------------------------------------------------------------------------------

TEST(LayoutParse, ValueRecordsPackInBitOrder) {
  // Each field holds its bit number plus one, so the expected slots can be read off the format:
  // 0x0006 has bits 1 and 2 and packs 2 and 3. In 0x0105 bit 8 lies beyond the eight fields and
  // takes no slot, which leaves 1 and 3.
  const ValueRecord all{1, 2, 3, 4, 5, 6, 7, 8};
  struct Case {
    uint16_t format;
    std::vector<uint16_t> slots;
  } cases[] = {{0x00FF, {1, 2, 3, 4, 5, 6, 7, 8}}, {0x0105, {1, 3}}, {0x0006, {2, 3}}, {0x0000, {}}};
  for (const Case& c : cases) {
    EXPECT_EQ(ValueFormatFieldCount(c.format), int(c.slots.size()));
    PackedValueRecord v = NewPackedValueRecord(c.format);
    PackValueRecord(&v, c.format, &all);
    EXPECT_EQ(std::vector<uint16_t>(v, v + c.slots.size()), c.slots) << c.format;
    ValueRecord back{};
    UnpackValueRecord(&back, c.format, &v);
    // Walks the first four fields through a pointer, which relies on them being adjacent 16-bit
    // members in bit order, starting at XPlacement. Fields whose bit is not set must still be 0
    // after unpacking.
    const int16_t* f = &back.XPlacement;
    for (int bit = 0; bit < 4; ++bit) EXPECT_EQ(f[bit], (c.format & (1 << bit)) ? bit + 1 : 0);
    FreePackedValueRecord(&v, c.format);
    EXPECT_EQ(v, nullptr);
  }
}

TEST(LayoutParse, SingleAdjustmentKeepsTheValuesItRead) {
  // Format 2, ValueFormat XAdvance; coverage of 3 glyphs.
  struct Case {
    uint16_t stored;
    std::vector<uint16_t> values;
    int expectCount;
  } cases[] = {{3, {10, 20, 30}, 3}, {2, {10, 20}, 2}, {4, {10, 20, 30, 40}, 3}};
  for (const Case& c : cases) {
    Bytes s;
    // The four header words take 8 bytes and each value 2, so with three values the coverage
    // begins at 14.
    const uint16_t covAt = uint16_t(8 + 2 * c.values.size());
    s.words({2, covAt, 4, c.stored});
    for (uint16_t v : c.values) s.u16(v);
    s.words({1, 3, 4, 5, 6});
    Parse p(oneLookupTable(1, 0, {s.b}), true);
    ASSERT_EQ(p.status, 0);
    auto* sub = static_cast<SinglePosFormat2Subtable*>(p.slot(0, 0).Subtable);
    ASSERT_EQ(sub->ValueCount, c.expectCount) << c.stored;
    for (int i = 0; i < c.expectCount; ++i) EXPECT_EQ(sub->Value[i][0], c.values[size_t(i)]);
  }
  // Format 1: one record shared by every covered glyph.
  Bytes f1;
  // ValueFormat 5 has bits 0 and 2, XPlacement and XAdvance, so the record is the two words 10 and
  // -20. They end at byte 10, where the coverage offset points.
  f1.words({1, 10, 5, 10, uint16_t(-20), /*coverage*/ 1, 2, 4, 5});
  Parse p(oneLookupTable(1, 0, {f1.b}), true);
  ASSERT_EQ(p.status, 0);
  auto* sub = static_cast<SinglePosFormat1Subtable*>(p.slot(0, 0).Subtable);
  // Packed slots are unsigned 16-bit words, so a signed value has to be cast back: -20 is held as
  // 65516.
  EXPECT_EQ(int16_t(sub->Value[0][0]), 10);
  EXPECT_EQ(int16_t(sub->Value[0][1]), -20);
}

// ---- lookups, flags and extensions ------------------------------------------------------------------

TEST(LayoutParse, LookupTypesAndFormatsNotReadLeaveEmptySlots) {
  struct Case {
    bool gpos;
    uint16_t type, format;
    const char* message;
  } cases[] = {
      {true, 10, 1, "<fillLookupTableGpos> unknown Lookup Type: 10 !\n<fillLookupTableGpos> unknown Lookup Type: 10 !\n"},
      {false, 8, 1, "<fillLookupTable> GSUB unknown Lookup Type: 8 !\n<fillLookupTable> GSUB unknown Lookup Type: 8 !\n"},
      {true, 7, 1,
       "<fillContextualPositioningSubtable> Unsupported SubstFormat 1, 2 or 3 was expected.\n"
       "<fillContextualPositioningSubtable> Unsupported SubstFormat 1, 2 or 3 was expected.\n"},
      {false, 5, 1,
       "Error: CONTEXT_SUBST_FORMAT_1_SUBTABLE not yet supported !\n"
       "Error: CONTEXT_SUBST_FORMAT_1_SUBTABLE not yet supported !\n"},
  };
  for (const Case& c : cases) {
    Bytes s;
    s.words({c.format, 0, 0, 0});
    // Two equal subtables are given, so the message must appear twice: the first unreadable one
    // does not stop the loop over the rest, and the table as a whole still parses.
    Parse p(oneLookupTable(c.type, 0, {s.b, s.b}), c.gpos);
    ASSERT_EQ(p.status, 0) << c.type;
    EXPECT_EQ(p.slot(0, 1).Subtable, nullptr);
    EXPECT_EQ(p.messages, c.message);
  }
}

TEST(LayoutParse, MarkFilteringSetFollowsTheOffsetsOnlyWithItsFlag) {
  Bytes s;
  s.words({1, 6, 1, /*coverage*/ 1, 1, 4});
  // The builder writes the set index 7 only for flag 0x10. With 0x08 the word is absent, and a
  // parser that read it anyway would take the subtable's first word, 1, for the set.
  for (uint16_t flag : {0x0010, 0x0008}) {
    Parse p(oneLookupTable(1, flag, {s.b}, 7), false);
    ASSERT_EQ(p.status, 0);
    EXPECT_EQ(p.table->LookupList.Lookup[0].MarkFilteringSet, flag == 0x10 ? 7 : 0);
  }
}

std::vector<uint8_t> extension(uint16_t type, const std::vector<uint8_t>& wrapped) {
  Bytes e;
  // Format, wrapped type and a 32-bit offset make 8 bytes, so the offset 8 points at the wrapped
  // subtable placed right after them.
  e.words({1, type}).u32(8);
  e.b.insert(e.b.end(), wrapped.begin(), wrapped.end());
  return e.b;
}

TEST(LayoutParse, ExtensionLookupsResolveToWhatTheyWrap) {
  Bytes single;
  single.words({1, 6, 1, 1, 1, 4});
  Bytes liga;  // one ligature f i -> fi over coverage {5}
  liga.words({1, 8, 1, 14, /*coverage at 8*/ 1, 1, 5, /*set at 14*/ 1, 4, /*ligature*/ 9, 2, 6});
  {
    Parse p(oneLookupTable(7, 0, {extension(4, liga.b)}), false);
    ASSERT_EQ(p.status, 0);
    // Parsing alone leaves this at 0; it is the resolve step that replaces the type and sets the
    // mark.
    EXPECT_EQ(p.table->LookupList.Lookup[0].StoredAsExtension, 0);
    ASSERT_EQ(SfntResolveExtensionLookups(&p.table->LookupList, 7), 0);
    EXPECT_EQ(p.table->LookupList.Lookup[0].LookupType, 4);
    // The lookup remembers how the font stored it (the feature export
    // writes it with useExtension).
    EXPECT_EQ(p.table->LookupList.Lookup[0].StoredAsExtension, 1);
    SubTableStruct& slot = p.slot(0, 0);
    EXPECT_EQ(slot.SubTableOffset, 0);
    EXPECT_EQ(slot.SubstFormat, 1);
    auto* l = static_cast<LigatureSubstFormat1Subtable*>(slot.Subtable);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->LigatureSet[0].Ligature[0].LigGlyph, 9);
    // A ligature stores its components from the second on, because the first is the covered glyph.
    // The count of 2 therefore leaves one entry, glyph 6, at index 0.
    EXPECT_EQ(l->LigatureSet[0].Ligature[0].Component[0], 6);
  }
  {
    // Two types under one extension lookup: the second subtable is kept as
    // a stray of its own type and the table is marked unwritable.
    Parse p(oneLookupTable(7, 0, {extension(1, single.b), extension(4, liga.b)}), false);
    ASSERT_EQ(p.status, 0);
    CaptureStdout out;
    // The first subtable fixes the type of the whole lookup, here 1. The second wraps type 4, so
    // it keeps that number in StrayLookupType, where 0 means that a subtable fits its lookup.
    EXPECT_EQ(SfntResolveExtensionLookups(&p.table->LookupList, 7), SFNT_ERR_UNSUPPORTED);
    EXPECT_NE(out.text().find("wraps lookup type 4, not 1"), std::string::npos);
    EXPECT_EQ(p.table->LookupList.Lookup[0].LookupType, 1);
    EXPECT_EQ(p.slot(0, 0).StrayLookupType, 0);
    EXPECT_EQ(p.slot(0, 1).StrayLookupType, 4);
    EXPECT_TRUE(SfntLayoutHasStraySubtables(p.table));
  }
  {
    // An extension wrapping an extension is not read; unresolved trees free too.
    Parse p(oneLookupTable(7, 0, {extension(7, single.b), extension(1, single.b)}), false);
    ASSERT_EQ(p.status, 0);
    EXPECT_NE(p.messages.find("<fillSubTableExtension> GSUB unknown Extension Lookup Type: 7 !\n"), std::string::npos);
    // The extension record itself exists, with nothing behind it. The tree is left unresolved, so
    // the owner in the Parse object frees it in that state.
    EXPECT_EQ(static_cast<ExtensionSubstFormat1Subtable*>(p.slot(0, 0).Subtable)->ExtensionSubTable, nullptr);
  }
}

// ---- bad data and failed allocations --------------------------------------------------------------

std::vector<uint8_t> dejaVuTable(const char* tag) {
  const auto refs = layoutdump::tablesIn(quilltest::requireFont("DejaVuSans.ttf"), SfntStringToTag(tag));
  return refs.empty() ? std::vector<uint8_t>() : refs[0].bytes;
}

TEST(LayoutParse, TruncatedTablesFailWithNoRecord) {
  for (const char* tag : {"GSUB", "GPOS"}) {
    const std::vector<uint8_t> full = dejaVuTable(tag);
    ASSERT_GT(full.size(), 1000u);
    const bool gpos = tag[1] == 'P';
    std::vector<size_t> cuts;
    // Each length from 0 to 63 is tried to cover the header and the start of the lists, then about
    // 97 cuts are spread over the rest. The added 1 keeps the step above zero, and the full length
    // is left out because it would parse.
    for (size_t n = 0; n < 64; ++n) cuts.push_back(n);
    for (size_t n = 64; n < full.size(); n += full.size() / 97 + 1) cuts.push_back(n);
    for (size_t n : cuts) {
      // A copy of exactly n bytes, so that a read past it shows under ASan.
      std::vector<uint8_t> cut(full.begin(), full.begin() + long(n));
      // A non-null start value proves that a failed parse writes null to the output. It is never
      // dereferenced or freed.
      LayoutTable* t = reinterpret_cast<LayoutTable*>(1);
      CaptureStdout out;
      const SfntStatus s = gpos ? SfntExtIntGpos(cut.data(), &t, uint32_t(n)) : SfntExtIntGsub(cut.data(), &t, uint32_t(n));
      out.text();
      ASSERT_EQ(s, SFNT_ERR_BAD_DATA) << tag << " cut at " << n;
      EXPECT_EQ(t, nullptr);
    }
  }
}

// Coverage and class definitions whose arrays run past the table: the
// readers that follow (coverage counts, set lookups) see no records rather
// than a count with nothing behind it.
TEST(LayoutParse, CountsPastTheEndLeaveNoRecordsBehind) {
  struct Case {
    const char* what;
    std::vector<uint8_t> sub;
  };
  const std::vector<Case> cases = {
      // Ligature substitution, coverage format 2 claiming 4,000 ranges.
      {"ligature, coverage ranges", Bytes().words({1, 8, 1, 12, 2, 4000, 1, 1}).b},
      // Ligature substitution, coverage format 1 claiming 4,000 glyphs.
      {"ligature, coverage glyphs", Bytes().words({1, 8, 1, 12, 1, 4000, 1}).b},
  };
  for (const Case& c : cases) {
    // The claimed counts need far more than is there: 4,000 ranges of 6 bytes are 24,000 bytes,
    // with 4 bytes left in the subtable.
    Parse parse(oneLookupTable(4, 0, {c.sub}), false);
    EXPECT_EQ(parse.status, SFNT_ERR_BAD_DATA) << c.what;
    EXPECT_EQ(parse.table, nullptr) << c.what;
  }
  // A class definition of format 2 cut in its ranges, read through a
  // context substitution of format 2.
  Parse context(oneLookupTable(5, 0, {Bytes().words({2, 10, 18, 0, 0, 1, 1, 1, 1, 2, 900, 1, 1}).b}), false);
  // The class definition sits at offset 18, after the coverage and a spare word, and claims 900
  // ranges with two words behind it.
  EXPECT_EQ(context.status, SFNT_ERR_BAD_DATA);
  EXPECT_EQ(context.table, nullptr);
  // Context format 3 of both tables: coverage offsets, a coverage, lookup
  // records past the end.
  const std::vector<Case> format3 = {
      {"coverage offsets", Bytes().words({3, 4000, 0, 8}).b},
      {"coverage glyphs", Bytes().words({3, 1, 0, 8, 1, 900, 5}).b},
      {"lookup records", Bytes().words({3, 1, 300, 8, 1, 0}).b},
  };
  // Context format 3 has the same layout in GSUB type 5 and GPOS type 7, so the same bytes serve
  // both: format, glyph count, record count, coverage offsets, lookup records.
  for (bool gpos : {false, true})
    for (const Case& c : format3) {
      Parse parse(oneLookupTable(gpos ? 7 : 5, 0, {c.sub}), gpos);
      EXPECT_EQ(parse.status, SFNT_ERR_BAD_DATA) << c.what << (gpos ? " GPOS" : " GSUB");
      EXPECT_EQ(parse.table, nullptr);
    }
}

int g_allocations = 0;
int g_failAt = -1;
// Fails the one allocation whose index, counted from 0, equals g_failAt; those after it succeed
// again. The counter starts at 0 and goes up, so -1 makes none fail.
void* countingAlloc(size_t size) {
  if (g_allocations++ == g_failAt) return nullptr;
  return std::malloc(size);
}

TEST(LayoutParse, FailedAllocationsFailWithNoRecordAndNoLeak) {
  for (const char* tag : {"GSUB", "GPOS"}) {
    const std::vector<uint8_t> table = dejaVuTable(tag);
    const bool gpos = tag[1] == 'P';
    auto parse = [&](LayoutTable** t) {
      CaptureStdout out;
      const SfntStatus s = gpos ? SfntExtIntGpos(table.data(), t, uint32_t(table.size()))
                                : SfntExtIntGsub(table.data(), t, uint32_t(table.size()));
      out.text();
      return s;
    };
    // A first run without failures counts the allocations, which gives the range of indexes to
    // fail in the runs below.
    g_allocations = 0;
    g_failAt = -1;
    SfntSetAllocHook(countingAlloc);
    LayoutTable* t = nullptr;
    ASSERT_EQ(parse(&t), 0);
    gpos ? SfntFreeGpos(&t) : SfntFreeGsub(&t);
    const int total = g_allocations;
    // Besides showing that the hook is in use, more than 100 allocations keep total / 60 at 1 or
    // more, so the loop moves on.
    ASSERT_GT(total, 100);
    // The first allocations, the last, and a spread between them (every
    // one would take too long under the sanitizers).
    for (int n = 0; n < total; n += (n < 50 || n > total - 50) ? 1 : total / 60) {
      g_allocations = 0;
      g_failAt = n;
      LayoutTable* f = reinterpret_cast<LayoutTable*>(1);
      // Failing any of the tried allocations has to end the whole parse with the memory status and
      // a null table. Leaks are not asserted here, so a leak checker has to be running to show
      // them.
      EXPECT_EQ(parse(&f), SFNT_ERR_NO_MEMORY) << tag << " allocation " << n;
      EXPECT_EQ(f, nullptr);
    }
    // The hook is global, so it is taken out before the next table is loaded and before other
    // tests run.
    SfntSetAllocHook(nullptr);
  }
}

TEST(LayoutParse, FreeingNullAndTwice) {
  LayoutTable* t = nullptr;
  SfntFreeGsub(&t);
  SfntFreeGpos(&t);
  const std::vector<uint8_t> table = dejaVuTable("GSUB");
  CaptureStdout out;
  ASSERT_EQ(SfntExtIntGsub(table.data(), &t, uint32_t(table.size())), 0);
  out.text();
  // The free functions take the address of the pointer and set it to null, which is what makes the
  // second call harmless: it sees the null already tried at the top.
  SfntFreeGsub(&t);
  EXPECT_EQ(t, nullptr);
  SfntFreeGsub(&t);
  void* p = std::malloc(4);
  free_and_null(&p);
  EXPECT_EQ(p, nullptr);
  free_and_null(&p);
}

}  // namespace

}  // namespace layout_test
