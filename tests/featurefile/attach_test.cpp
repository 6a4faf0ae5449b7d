// The GPOS attachment writers and the contextual writers of both tables,
// called on records built in code, written into memory.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fontlib/gpos.h"
#include "fontlib/gsub.h"
#include "featurefile/feacontext.h"
#include "featurefile/feagpos.h"
#include "featurefile/feagsub.h"

namespace fea_attach_test {

// Glyphs 0 to 19: .notdef, g1 ... g19.
struct Context {
  // out and names come before ctx because members are initialised in declaration order and ctx's
  // initialiser uses both.
  FeaGlyphNames names;
  FeaOutput out{FeaOutput::Console::Collect};
  FeaExport ctx{out, names};
  Context() {
    // Twenty names, so the number in a name equals the glyph id: glyph 7 prints as \g7. It also
    // fixes the font size that class 0 is filled up to in the class rule test, which ends at g19.
    std::vector<std::string> n = {".notdef"};
    for (int i = 1; i < 20; ++i) n.push_back("g" + std::to_string(i));
    names = featureGlyphNames(n);
    // GPOS is the default. Tests that write GSUB rules set ctx.table again before their first
    // call, since the value ends up in generated names such as @cc_GSUB_6_0_back_0.
    ctx.table = "GPOS";
  }
  // Keeps only the reason of each omission, in the order recorded, so that a test can compare the
  // whole list at once. An empty result means that nothing was reported as left out.
  std::vector<std::string> reasons() const {
    std::vector<std::string> r;
    for (const auto& o : out.omissions()) r.push_back(o.reason);
    return r;
  }
};

// The braces zero the fields that are not set here, so the device table pointers start as null; a
// test that wants a device sets the pointer afterwards. The point only matters with format 2.
AnchorTable anchor(int x, int y, uint16_t format = 1, uint16_t point = 0) {
  AnchorTable a{};
  a.AnchorFormat = format;
  a.XCoordinate = int16_t(x);
  a.YCoordinate = int16_t(y);
  a.AnchorPoint = point;
  return a;
}

// Nothing is copied: the returned table points at body, and body points at the storage of glyphs.
// Both must outlive the table, the vector must not grow afterwards, and each coverage in use at
// the same time needs a body of its own, because a second call with the same body would redirect
// the first table too.
CoverageTable coverage(std::vector<uint16_t>& glyphs, CoverageFormat1Table& body) {
  body = CoverageFormat1Table{uint16_t(glyphs.size()), glyphs.data()};
  return CoverageTable{1, &body};
}

TEST(FeaAttachment, MarkClassesAndBases) {
  // Marks 10 (class 0), 11 (class 1, contour point anchor), 12 (class 0);
  // bases 1 (both anchors) and 2 (no anchor for class 0), 3 (none at all).
  std::vector<uint16_t> markGlyphs = {10, 11, 12}, baseGlyphs = {1, 2, 3};
  CoverageFormat1Table mb, bb;
  CoverageTable markCoverage = coverage(markGlyphs, mb), baseCoverage = coverage(baseGlyphs, bb);
  // Each record holds the mark class, an anchor offset and the anchor, in the order of the mark
  // coverage. The classes run 0, 1, 0, but the text is grouped by class, so g10 and g12 are
  // written before g11.
  MarkRecord marks[] = {{0, 6, anchor(150, 500)}, {1, 12, anchor(100, 200, 2, 3)}, {0, 18, anchor(-5, 7)}};
  // One record per mark class, indexed by class. An offset of 0 means the base has no anchor for
  // that class, whatever the anchor beside it holds; a nonzero offset only marks it as present
  // here.
  BaseAnchorRecord base1[] = {{4, anchor(250, 480)}, {10, anchor(260, 700)}};
  BaseAnchorRecord base2[] = {{0, {}}, {16, anchor(270, 710)}};
  BaseAnchorRecord base3[] = {{0, {}}, {0, {}}};
  BaseAnchorRecord* bases[] = {base1, base2, base3};
  MarkBasePosFormat1Subtable s{};
  s.MarkCoverageOffset = 12;
  s.MarkCoverage = &markCoverage;
  s.BaseCoverageOffset = 20;
  s.BaseCoverage = &baseCoverage;
  // Must equal the length of every base row above, because it is the only bound given for them.
  s.ClassCount = 2;
  s.MAT = MarkArray{3, marks};
  s.BAT = BaseArray{3, bases};
  SubTableStruct slot{0, 1, &s, 0};
  // Mark-to-base (4) and mark-to-mark (6) go through the same writer and the same records; only
  // the keyword after pos differs. Each round takes a new Context so that the collected text does
  // not run together.
  for (int type : {4, 6}) {
    Context c;
    dumpSubTableMarkToBase2fea(4, 0, type, &slot, c.ctx);
    const std::string kind = type == 6 ? "mark" : "base";
    // The arguments 4 and 0 come back as LUT4_SUB0 in the class names, which keeps classes of
    // different lookups and subtables apart. Base 2 lists only class 1, and base 3, with no
    // anchors, gets no statement at all.
    EXPECT_EQ(c.out.text(),
              "        # Offset to MarkCoverage table 12\n        # Offset to BaseCoverage table 20\n"
              "        # ClassCount 2\n        # ---------------\n        # MarkArray table\n        # ---------------\n"
              "    markClass [\\g10 ] <anchor 150 500> @MARKS_CLASS_0_LUT4_SUB0;\n"
              "    markClass [\\g12 ] <anchor -5 7> @MARKS_CLASS_0_LUT4_SUB0;\n"
              "    markClass [\\g11 ] <anchor 100 200 contourpoint 3> @MARKS_CLASS_1_LUT4_SUB0;\n"
              "        # ---------------\n        # BaseArray table\n        # ---------------\n"
              "    pos " + kind + " \\g1 \n        <anchor 250 480> mark @MARKS_CLASS_0_LUT4_SUB0 "
              "\n        <anchor 260 700> mark @MARKS_CLASS_1_LUT4_SUB0 ;\n"
              "    pos " + kind + " \\g2 \n        <anchor 270 710> mark @MARKS_CLASS_1_LUT4_SUB0 ;\n");
    // A base without anchors loses no meaning by being skipped, so it is not reported as an
    // omission.
    EXPECT_TRUE(c.out.omissions().empty());
  }
}

TEST(FeaAttachment, BaseOfTwoSubtablesIsOneStatementAtTheEnd) {
  // Subtable 0: mark 10 on bases 1 and 2; subtable 1: mark 10 again (left
  // out) and mark 13 on bases 1 and 3. Base 1 gets one statement with the
  // classes of both; every statement follows the mark classes.
  std::vector<uint16_t> marks0 = {10}, bases0 = {1, 2}, marks1 = {10, 13}, bases1 = {1, 3};
  CoverageFormat1Table m0b, b0b, m1b, b1b;
  CoverageTable m0 = coverage(marks0, m0b), b0 = coverage(bases0, b0b), m1 = coverage(marks1, m1b),
                b1 = coverage(bases1, b1b);
  // Mark 10 is in both subtables with different anchors. Subtable 1 keeps its class 0 all the
  // same, because mark 13 belongs to it.
  MarkRecord mr0[] = {{0, 6, anchor(1, 2)}}, mr1[] = {{0, 6, anchor(3, 4)}, {0, 12, anchor(5, 6)}};
  BaseAnchorRecord a01[] = {{4, anchor(10, 11)}}, a02[] = {{4, anchor(20, 21)}}, a11[] = {{4, anchor(30, 31)}},
                   a13[] = {{4, anchor(40, 41)}};
  BaseAnchorRecord* ba0[] = {a01, a02};
  BaseAnchorRecord* ba1[] = {a11, a13};
  MarkBasePosFormat1Subtable s0{}, s1{};
  s0.MarkCoverage = &m0;
  s0.BaseCoverage = &b0;
  s0.ClassCount = 1;
  s0.MAT = MarkArray{1, mr0};
  s0.BAT = BaseArray{2, ba0};
  s1.MarkCoverage = &m1;
  s1.BaseCoverage = &b1;
  s1.ClassCount = 1;
  s1.MAT = MarkArray{2, mr1};
  s1.BAT = BaseArray{2, ba1};
  SubTableStruct slot0{0, 1, &s0, 0}, slot1{0, 1, &s1, 0};
  Context c;
  // Shared by both subtable calls and the flush: it carries the marks already seen and the base
  // statements held back. It has to be the same object in all three calls, or base 1 could not be
  // merged and the repeated mark 10 would go unnoticed.
  GposCovered covered;
  dumpSubTableMarkToBase2fea(7, 0, 4, &slot0, c.ctx, &covered);
  dumpSubTableMarkToBase2fea(7, 1, 4, &slot1, c.ctx, &covered);
  // With covered passed in, the base statements are held back instead of being written at once as
  // in the test above. The mark classes already written do not count as rules.
  EXPECT_EQ(c.out.ruleCount(), 0);
  flushBaseStatements2fea(4, c.ctx, covered);
  // Four base records become three rules, because base 1 occurs in both subtables.
  EXPECT_EQ(c.out.ruleCount(), 3);
  const std::string text = c.out.text();
  // The search below includes the semicolon right after the class name, which only a markClass
  // line has; the pos statements put a space before it. So the comparison really is between the
  // last class definition and the first statement.
  const size_t statements = text.find("    pos base");
  EXPECT_GT(statements, text.find("@MARKS_CLASS_0_LUT7_SUB1;"));
  EXPECT_EQ(text.substr(statements),
            "    pos base \\g1 \n        <anchor 10 11> mark @MARKS_CLASS_0_LUT7_SUB0 "
            "\n        <anchor 30 31> mark @MARKS_CLASS_0_LUT7_SUB1 ;\n"
            "    pos base \\g2 \n        <anchor 20 21> mark @MARKS_CLASS_0_LUT7_SUB0 ;\n"
            "    pos base \\g3 \n        <anchor 40 41> mark @MARKS_CLASS_0_LUT7_SUB1 ;\n");
  EXPECT_EQ(c.reasons(), std::vector<std::string>({"mark \\g10 of an earlier subtable is left out"}));
}

TEST(FeaAttachment, LigaturesAreOneStatementWithTheirComponents) {
  std::vector<uint16_t> markGlyphs = {10}, ligGlyphs = {5, 6};
  CoverageFormat1Table mb, lb;
  CoverageTable markCoverage = coverage(markGlyphs, mb), ligCoverage = coverage(ligGlyphs, lb);
  MarkRecord marks[] = {{0, 6, anchor(1, 2)}};
  // One offset per mark class for a component. As with bases, 0 means no anchor, and the anchor
  // array still needs an entry at that index.
  uint16_t present[] = {8}, absent[] = {0};
  AnchorTable first[] = {anchor(100, 500)}, none[] = {AnchorTable{}};
  ComponentRecord components[] = {{present, first}, {absent, none}};
  ComponentRecord empty[] = {{absent, none}};
  LigatureAttachTable attach[] = {{2, components}, {1, empty}};
  MarkLigPosFormat1Subtable s{};
  s.MarkCoverage = &markCoverage;
  s.LigatureCoverage = &ligCoverage;
  s.ClassCount = 1;
  s.MAT = MarkArray{1, marks};
  s.LArrT = LigatureArray{2, nullptr, attach};
  SubTableStruct slot{0, 1, &s, 0};
  Context c;
  dumpSubTableMarkToLigature2fea(5, 0, &slot, c.ctx);
  // The second component of g5 has no anchor but is still written as NULL, because components are
  // matched by position and dropping one would change their count. g6 has no anchor on any
  // component and gets no statement.
  EXPECT_EQ(c.out.text(),
            "\n    markClass [\\g10 ] <anchor 1 2> @MARKS_CLASS_0_LUT5_SUB0;\n"
            "    pos ligature \\g5 <anchor 100 500> mark @MARKS_CLASS_0_LUT5_SUB0\n        ligComponent <anchor NULL> ;\n");
}

TEST(FeaAttachment, CursiveAnchors) {
  std::vector<uint16_t> glyphs = {1, 2, 3};
  CoverageFormat1Table body;
  CursivePosFormat1Subtable s{};
  s.Coverage = coverage(glyphs, body);
  // A format 1 device packs its deltas two bits each from the top bit down. The top bits of 0x4000
  // are 01, so the single size, 9, gets a delta of 1, printed below as <device 9 1>.
  uint16_t deltas[] = {0x4000};
  DeviceTable device{9, 9, 1, deltas};
  AnchorTable withDevice = anchor(5, 6, 3);
  withDevice.XDeviceTable = &device;
  // Entry offset, exit offset, entry anchor, exit anchor. A zero offset gives <anchor NULL> on
  // that side, so g1, with neither, still gets a statement.
  EntryExitRecord records[] = {{0, 0, {}, {}}, {4, 8, anchor(0, 250, 2, 7), anchor(9, 9)}, {4, 0, withDevice, {}}};
  s.EntryExitCount = 3;
  s.EntryExitRecord = records;
  SubTableStruct slot{0, 1, &s, 0};
  Context c;
  dumpSubTableCursivePos2fea(&slot, c.ctx);
  EXPECT_EQ(c.out.text(),
            "    pos cursive \\g1 <anchor NULL> <anchor NULL> ;\n"
            "    pos cursive \\g2 <anchor 0 250 contourpoint 7> <anchor 9 9> ;\n"
            "    pos cursive \\g3 <anchor 5 6> <anchor NULL> ;\n"
            "    # \\g3 entry anchor devices x <device 9 1> y <device NULL>\n");
  // The device values survive only in a comment of the text, so the loss is also recorded as an
  // omission.
  EXPECT_EQ(c.reasons(), (std::vector<std::string>{"the device tables of the anchor of \\g3 entry are not written"}));

  // A count that differs from the coverage: a comment, an omission, the common part.
  s.EntryExitCount = 2;
  Context d;
  dumpSubTableCursivePos2fea(&slot, d.ctx);
  // 62 is the length of that first line with its newline, so the rules that follow it are not
  // compared here.
  EXPECT_EQ(d.out.text().substr(0, 62), "# Error: NumVals (3) == pCPF1ST->EntryExitCount (2) expected.\n");
  EXPECT_EQ(d.reasons(), (std::vector<std::string>{"cursive attachment: coverage and EntryExitCount differ"}));

  // The diagnostic anchor form.
  Context e;
  const AnchorTable point = anchor(0, 250, 2, 7);
  // Unlike the rule writers, this form leaves the contour point out of the anchor brackets and
  // appends it as a remark, so its output is for reading and not valid as a rule.
  dumpAnchorTable2fea(&point, e.out, 16);
  EXPECT_EQ(e.out.text(), "<anchor 0 250>                  AnchorTableFmt2: Index to glyph contour point 7 \n");
}

TEST(FeaContext, ChainingCoveragesInReadingOrderWithEveryCall) {
  // Backtrack stored nearest first: g2 then g1; input g3, g4; lookahead g5.
  std::vector<uint16_t> b0 = {2}, b1 = {1}, i0 = {3}, i1 = {4, 6}, a0 = {5}, none = {};
  CoverageFormat1Table bodies[6];
  CoverageTable back[] = {coverage(b0, bodies[0]), coverage(b1, bodies[1])};
  CoverageTable input[] = {coverage(i0, bodies[2]), coverage(i1, bodies[3])};
  CoverageTable ahead[] = {coverage(a0, bodies[4])};
  // Each record is an input position and a lookup index. Position 1 calls lookup 5 and position 0
  // calls 2; {0, 3} is dropped because lookup 3 is not marked as written, and {4, 1} because the
  // input has only positions 0 and 1.
  SubstLookupRecord records[] = {{1, 5}, {0, 2}, {0, 3}, {4, 1}};
  ChainContextSubstFormat3Subtable s{};
  s.BacktrackGlyphCount = 2;
  s.BacktrackCoverage = back;
  s.InputGlyphCount = 2;
  s.InputCoverage = input;
  s.LookaheadGlyphCount = 1;
  s.LookaheadCoverage = ahead;
  s.SubstCount = 4;
  s.SubstLookupRecord = records;
  SubTableStruct slot{0, 3, &s, 0};
  LookupList lookups{};
  lookups.LookupCount = 8;
  Context c;
  c.ctx.table = "GSUB";
  // Indexed by lookup number, so it needs an entry for each of the eight lookups. A rule may only
  // name a lookup whose entry is true.
  c.ctx.written.assign(8, true);
  c.ctx.written[3] = false;  // a lookup that calls back stays out
  dumpSubTableChainingContext2fea(7, 0, &lookups, &slot, c.ctx);
  // The backtrack is turned round, g1 before g2, to give reading order, and the calls stand behind
  // their positions although the records list position 1 first. The two bad records are dropped
  // without losing the rule.
  EXPECT_EQ(c.out.text(), "    sub [ \\g1] [ \\g2] [ \\g3]' lookup GSUB_LOOKUP_00002 [ \\g4 \\g6]' lookup GSUB_LOOKUP_00005 [ \\g5];\n");
  EXPECT_EQ(c.reasons(), (std::vector<std::string>{"a lookup record calls lookup 3, which calls back",
                                                   "a lookup record at position 4 outside the input"}));
  // Without records: an ignore rule; with an empty coverage: never matches.
  s.SubstCount = 0;
  Context d;
  d.ctx.table = "GSUB";
  dumpSubTableChainingContext2fea(7, 0, &lookups, &slot, d.ctx);
  EXPECT_EQ(d.out.text(), "    ignore sub [ \\g1] [ \\g2] [ \\g3]' [ \\g4 \\g6]' [ \\g5];\n");
  // The subtable points at this array, so replacing the element changes the rule under test. The
  // empty list has its own body and leaves the others as they were.
  ahead[0] = coverage(none, bodies[5]);
  Context e;
  dumpSubTableChainingContext2fea(7, 0, &lookups, &slot, e.ctx);
  EXPECT_EQ(e.out.text(), "");
  EXPECT_EQ(e.reasons(), (std::vector<std::string>{"a chaining context rule with an empty coverage can never match and is left out"}));
}

// Context substitution of format 3: one rule with a glyph list per input
// position. The file states a rule's calls in position order; a rule that
// applies a lookup changing the glyph count at an earlier position after
// one at a later position means something else in that order.
TEST(FeaContext, CoverageContextRulesAndTheOrderOfTheirCalls) {
  std::vector<uint16_t> i0 = {1}, i1 = {2, 3};
  CoverageFormat1Table bodies[2];
  CoverageTable input[] = {coverage(i0, bodies[0]), coverage(i1, bodies[1])};
  // Lookup 0: g1 -> g4 g1 (multiple), 1: g2 -> g5 (single), 2: g1 g2 -> g6
  // (ligature), 3: g1 -> g4 (multiple to one glyph).
  uint16_t twoGlyphs[] = {4, 1}, oneGlyph[] = {4}, component[] = {2};
  SequenceTable sequences[] = {{2, twoGlyphs}, {1, oneGlyph}};
  MultipleSubstFormat1Subtable multiple{}, sameCount{};
  multiple.SequenceCount = sameCount.SequenceCount = 1;
  multiple.Sequence = &sequences[0];
  sameCount.Sequence = &sequences[1];
  SingleSubstFormat1Subtable single{};
  // The component count of 2 includes the first glyph, which comes from the coverage, so the list
  // holds only the second one, g2.
  LigatureTable ligature{6, 2, component};
  LigatureSetTable ligatureSet{1, nullptr, &ligature};
  LigatureSubstFormat1Subtable ligatures{};
  ligatures.LigSetCount = 1;
  ligatures.LigatureSet = &ligatureSet;
  SubTableStruct slots[] = {{0, 1, &multiple, 0}, {0, 1, &single, 0}, {0, 1, &ligatures, 0}, {0, 1, &sameCount, 0}};
  // The index in this array is the lookup number the records use, and the first value is the
  // lookup type, from which a change in glyph count can be judged: 1 never changes it, 4 can, and
  // 2 depends on its sequences.
  LookupTable table[] = {{2, 0, 0, 1, &slots[0], 0}, {1, 0, 0, 1, &slots[1], 0}, {4, 0, 0, 1, &slots[2], 0},
                         {2, 0, 0, 1, &slots[3], 0}};
  LookupList lookups{4, nullptr, table};
  const std::string omission =
      "a rule applies its lookups out of position order across a change of the glyph count, which the file cannot "
      "state (written in position order)";
  struct Case {
    std::vector<SubstLookupRecord> records;
    const char* text;
    bool omitted;
  } cases[] = {
      // in position order
      {{{0, 0}, {1, 1}}, "    sub [ \\g1]' lookup GSUB_LOOKUP_00000 [ \\g2 \\g3]' lookup GSUB_LOOKUP_00001;\n", false},
      // out of order, the earlier position changes no glyph count
      {{{1, 0}, {0, 1}}, "    sub [ \\g1]' lookup GSUB_LOOKUP_00001 [ \\g2 \\g3]' lookup GSUB_LOOKUP_00000;\n", false},
      {{{1, 1}, {0, 3}}, "    sub [ \\g1]' lookup GSUB_LOOKUP_00003 [ \\g2 \\g3]' lookup GSUB_LOOKUP_00001;\n", false},
      // out of order across a multiple substitution or a ligature
      {{{1, 1}, {0, 0}}, "    sub [ \\g1]' lookup GSUB_LOOKUP_00000 [ \\g2 \\g3]' lookup GSUB_LOOKUP_00001;\n", true},
      {{{1, 1}, {0, 2}}, "    sub [ \\g1]' lookup GSUB_LOOKUP_00002 [ \\g2 \\g3]' lookup GSUB_LOOKUP_00001;\n", true},
  };
  for (Case& c : cases) {
    ContextSubstFormat3Subtable s{};
    s.InputGlyphCount = 2;
    s.InputCoverage = input;
    s.SubstCount = uint16_t(c.records.size());
    s.SubstLookupRecord = c.records.data();
    SubTableStruct slot{0, 3, &s, 0};
    Context x;
    x.ctx.table = "GSUB";
    x.ctx.written.assign(4, true);
    dumpSubTableContext2fea(7, 0, &lookups, &slot, x.ctx);
    // The text is in position order in every case, also where an omission is expected: the rule is
    // still written, and the omission only warns that its meaning may differ. With {1, 1} then {0,
    // 0}, lookup 0 would have run second in the font but stands first in the file.
    EXPECT_EQ(x.out.text(), c.text);
    EXPECT_EQ(x.reasons(), c.omitted ? std::vector<std::string>{omission} : std::vector<std::string>{});
  }
  // The lookups the rule calls, for the order in which lookups are written.
  SubstLookupRecord calls[] = {{1, 1}, {0, 2}};
  ContextSubstFormat3Subtable s{};
  s.SubstCount = 2;
  s.SubstLookupRecord = calls;
  SubTableStruct slot{0, 3, &s, 0};
  LookupTable context{5, 0, 0, 1, &slot, 0};
  // Only the records matter for this result: the subtable has no input coverage, yet lookups 1 and
  // 2 are found.
  EXPECT_EQ(gsubLookupCallees2fea(&context), (std::vector<int>{1, 2}));
}

TEST(FeaContext, ClassRulesDefineTheirClassesFiveGlyphsALine) {
  // Class 1: glyphs 1-6 (the coverage holds 1 and 2), class 2: glyph 7.
  ClassRangeRecord ranges[] = {{1, 6, 1}, {7, 7, 2}};
  ClassDefTab classes{2, 0, 0, nullptr, 2, ranges};
  std::vector<uint16_t> covered = {1, 2, 7};
  CoverageFormat1Table body;
  CoverageTable cov = coverage(covered, body);
  // Classes of the second and third input glyphs only. The class of the first is the index of the
  // set holding the rule, 2 here, so the rule reads class 2, class 1, class 0.
  uint16_t ruleClasses[] = {1, 0};
  SubstLookupRecord records[] = {{0, 1}, {0, 2}, {2, 1}};
  PosClassRuleTab rules[] = {{3, 3, ruleClasses, records}};
  PosClassSetTable sets[] = {{0, nullptr, nullptr}, {0, nullptr, nullptr}, {1, nullptr, rules}};
  ContextPosFormat2Subtable s{};
  s.SubstFormat = 2;
  s.Coverage = &cov;
  s.ClassFormat = 2;
  s.ClassDef = &classes;
  s.PosClassSetCnt = 3;
  s.PosClassSet = sets;
  SubTableStruct slot{0, 2, &s, 0};
  LookupList lookups{};
  lookups.LookupCount = 3;
  Context c;
  c.ctx.written.assign(3, true);
  dumpSubTableContextPos2fea(9, 1, &lookups, &slot, c.ctx);
  // The first position takes only covered glyphs of its class, while later positions take the
  // whole class: match_1 lists g1 to g6 although the coverage has just g1 and g2. Class 0 is every
  // glyph in no range, 20 - 7 = 13 of them. The definitions come before the rule that uses them.
  EXPECT_EQ(c.out.text(),
            "    @cc_GPOS_9_1_first_2 = [\\g7 ];\n"
            "    @cc_GPOS_9_1_match_1 = [\\g1 \\g2 \\g3 \\g4 \\g5 \n        \\g6 ];\n"
            "    @cc_GPOS_9_1_match_0 = [\\.notdef \\g8 \\g9 \\g10 \\g11 \n        \\g12 \\g13 \\g14 \\g15 \\g16 \n"
            "        \\g17 \\g18 \\g19 ];\n"
            "    pos @cc_GPOS_9_1_first_2' lookup GPOS_LOOKUP_00001 lookup GPOS_LOOKUP_00002 @cc_GPOS_9_1_match_1' "
            "@cc_GPOS_9_1_match_0' lookup GPOS_LOOKUP_00001;\n");
  EXPECT_TRUE(c.out.omissions().empty());

  ExpandedClassDef expanded;
  // The glyph count of 20 is what lets class 0 be listed, since the ranges name only glyphs 1 to
  // 7.
  ASSERT_TRUE(ExpandClassDefinitionTable(2, &classes, 20, &expanded));
  Context d;
  d.ctx.table = "GSUB";
  // Writes every class in class order, starting with 0, where the rule writer above defined the
  // ones its rule used in order of use.
  dumpChainClassDefs2fea(expanded, 6, 0, "back", d.ctx);
  EXPECT_EQ(d.out.text(),
            "    @cc_GSUB_6_0_back_0 = [\\.notdef \\g8 \\g9 \\g10 \\g11 \n        \\g12 \\g13 \\g14 \\g15 \\g16 \n"
            "        \\g17 \\g18 \\g19 ];\n"
            "    @cc_GSUB_6_0_back_1 = [\\g1 \\g2 \\g3 \\g4 \\g5 \n        \\g6 ];\n"
            "    @cc_GSUB_6_0_back_2 = [\\g7 ];\n");
}

TEST(FeaContext, LookupTargetsOfSingleSubstitutions) {
  std::vector<uint16_t> one = {4}, two = {4, 5};
  CoverageFormat1Table b1, b2;
  // Format 1 adds a delta to the glyph id: 4 + 3 = 7, hence the target g7 below.
  SingleSubstFormat1Subtable f1{0, coverage(one, b1), 3};
  SingleSubstFormat1Subtable f1two{0, coverage(two, b2), 3};
  SubTableStruct slots[] = {{0, 1, &f1, 0}, {0, 1, &f1two, 0}};
  struct Case {
    LookupTable lookup;
    std::string text;
  };
  // Only a single substitution with one subtable and one covered glyph has a single target to
  // name. The other cases put their message into the text itself, so a caller gets no exception to
  // act on.
  const std::vector<Case> cases = {
      {{1, 0, 0, 1, &slots[0]}, "g7"},
      {{1, 0, 0, 1, &slots[1]}, "ERROR: NumVals == 1 expected, got 2"},
      {{1, 0, 0, 2, &slots[0]}, "\n<dumpGsubLookupTarget2fea> SubTableCount = 1 expected, got 2\n"},
      {{4, 0, 0, 1, &slots[0]}, "<dumpGsubLookupTarget2fea> Unexpected GPOS Lookup 4\n"},
  };
  for (const Case& k : cases) {
    Context c;
    dumpGsubLookupTarget2fea(&k.lookup, c.ctx);
    EXPECT_EQ(c.out.text(), k.text);
  }
}

}  // namespace fea_attach_test
