// Editing lists of the layout tables and the preview's glyph buffer and
// apply routines, on records built in the test: the documented orders,
// the delta unpacking, buffer insertion and deletion, and the apply cases
// (including where the preview differs from a shaper by design).
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "fontlib/basics.h"
#include "fontlib/layoutapply.h"
#include "fontlib/layoutlists.h"

namespace layout_lists_test {

namespace {

// Memory for structures that the library's own Free routines release later, hence its allocator
// and not new. Some tests below count up from fields they never set, so they depend on this memory
// being zeroed.
template <class T>
T* alloc(size_t n = 1) {
  return static_cast<T*>(vyrmalloc(int32_t(sizeof(T) * n)));
}

// Widens to int so that a list can be compared with a plain braced vector. A null items pointer
// with count 0 gives an empty vector.
std::vector<int> items(const LayoutIndexList& l) { return std::vector<int>(l.items, l.items + l.count); }

// Builds a format 2 coverage from the ranges exactly as given, without sorting or checking,
// because several tests need reversed or overlapping ones. The caller frees it with
// freeCoverageTable. Copies of the returned struct share one Body, so only one of them may be
// freed.
CoverageTable rangesCoverage(std::vector<RangeRecord> ranges) {
  CoverageTable c{2, nullptr};
  auto* body = alloc<CoverageFormat2Table>();
  body->RangeCount = uint16_t(ranges.size());
  body->RangeRecord = alloc<RangeRecord>(ranges.size());
  for (size_t i = 0; i < ranges.size(); ++i) body->RangeRecord[i] = ranges[i];
  c.Body = body;
  return c;
}

TEST(LayoutLists, CoverageAndSearch) {
  // The first case joins two ranges into four glyphs. In the second, 30 to 29 is reversed and
  // gives nothing, and the other range ends at 65535, where a 16-bit loop counter would wrap to 0
  // and never finish.
  struct Case {
    std::vector<RangeRecord> ranges;
    std::vector<int> glyphs;
  } cases[] = {
      {{{10, 12, 0}, {20, 20, 3}}, {10, 11, 12, 20}},
      {{{30, 29, 0}, {65534, 65535, 0}}, {65534, 65535}},
  };
  for (auto& c : cases) {
    CoverageTable cov = rangesCoverage(c.ranges);
    LayoutIndexList l{};
    EXPECT_EQ(CoverageIndexListAlloc(&cov, &l), 0);
    EXPECT_EQ(items(l), c.glyphs);
    // The search answers with the position in the list, not the glyph: 20 is found at 3 in the
    // first case.
    EXPECT_EQ(LayoutIndexListSearch(&l, uint16_t(c.glyphs.back())), int(c.glyphs.size()) - 1);
    // 13 lies in the gap between 12 and 20 and is far from the glyphs of the second case, so it is
    // absent from both.
    EXPECT_EQ(LayoutIndexListSearch(&l, 13), -1);
    LayoutIndexListFree(&l);
    freeCoverageTable(&cov);
  }
  // Overlapping ranges covering more than a count field holds.
  CoverageTable big = rangesCoverage({{0, 40000, 0}, {0, 40000, 0}});
  LayoutIndexList l{};
  // Each range covers 40,001 glyphs, 80,002 together. The builder refuses this instead of storing
  // a wrapped count, and leaves the output empty.
  EXPECT_EQ(CoverageIndexListAlloc(&big, &l), SFNT_ERR_BAD_DATA);
  EXPECT_EQ(l.count, 0);
  EXPECT_EQ(l.items, nullptr);
  freeCoverageTable(&big);
}

// A coverage or class definition of thousands of overlapping full ranges
// (a few kilobytes of a malformed font) gives at most 65,536 entries, the
// first ones in range order, instead of billions that took the lookup
// preview minutes to list and sort.
TEST(LayoutLists, OverlappingFullRangesGiveAtMostOneEntryAGlyphId) {
  // Without a limit these ranges would give 3000 times 65,536, or 196,608,000 entries.
  const std::vector<RangeRecord> full(3000, RangeRecord{0, 65535, 0});
  struct Case {
    std::vector<RangeRecord> ranges;
    int count;
    // Glyph of the final entry. In the second case 10 to 65535 gives 65,526 entries, which leaves
    // room for ten more, so the second range is cut after glyph 9. In the third, the reversed
    // range uses up nothing, the full range fills the limit, and glyph 7 is not listed again.
    int last;
  } cases[] = {
      {full, 65536, 65535},
      {{{10, 65535, 0}, {0, 30, 0}}, 65536, 9},  // the cut falls inside the second range
      {{{5, 4, 0}, {0, 65535, 0}, {7, 7, 0}}, 65536, 65535},
  };
  for (const Case& c : cases) {
    CoverageTable cov = rangesCoverage(c.ranges);
    int visited = 0, last = -1;
    // The index passed in is a running position. It cannot be the start index of the ranges, as
    // that is 0 in each of them.
    ForEachCoverageGlyph(&cov, [&](int g, int index) {
      EXPECT_EQ(index, visited);
      ++visited;
      last = g;
    });
    EXPECT_EQ(visited, c.count);
    EXPECT_EQ(last, c.last);
    int counted = 0, gid = 0;
    // Counting, fetching by index and walking have to agree on the same limit, or an index taken
    // from one would be out of range in another.
    GetNumberOfCoverageValues(&cov, &counted);
    EXPECT_EQ(counted, c.count);
    GetSingleCoverageValue(&cov, c.count - 1, &gid);
    EXPECT_EQ(gid, c.last);
    // One past the last entry: the result is -1, which no glyph ID can be.
    GetSingleCoverageValue(&cov, c.count, &gid);
    EXPECT_EQ(gid, -1);
    // Holds a copy of cov that shares its Body, so freeing cov at the end of the loop covers both.
    SingleSubstFormat1Subtable single{0, cov, 1};
    const SubTableStruct slot{0, 1, &single, 0};
    GSUBLut1GIDSUBList* l = nullptr;
    ASSERT_EQ(GSUBLut1GIDSUBListAlloc(&slot, &l), 0);
    // This list can hold all 65,536 entries, while CoverageIndexListAlloc refuses coverages that
    // exceed its count field.
    EXPECT_EQ(l->count, uint32_t(c.count));
    GSUBLut1GIDSUBListFree(&l);
    freeCoverageTable(&cov);
  }

  // Class ranges count towards the limit in order, whichever classes a
  // walk visits.
  std::vector<ClassRangeRecord> classRanges(3000, ClassRangeRecord{0, 65535, 2});
  // Glyphs 0 to 65525 take 65,526 entries in class 1. The next range may add ten more, glyphs 0 to
  // 9 in class 2, and every later range is beyond the limit.
  classRanges[0] = {0, 65525, 1};
  ClassDefTab def{2, 0, 0, nullptr, uint16_t(classRanges.size()), classRanges.data()};
  EXPECT_EQ(ClassDefGlyphCount(&def, 2), 65536u);
  GlyphClassPairList pairs{};
  ASSERT_EQ(GlyphClassPairListAlloc(&def, 2, &pairs), 0);
  ASSERT_EQ(pairs.count, 65536u);
  // Position 65525 is the last entry of the first range and 65526 the first of the second; the
  // final entry is glyph 9.
  EXPECT_EQ(pairs.entries[65525].Class, 1);
  EXPECT_EQ(pairs.entries[65526].Class, 2);
  EXPECT_EQ(pairs.entries[65535].GID, 9);
  GlyphClassPairListFree(&pairs);
  // A walk that asks for class 2 alone still counts the class 1 entries it passes over. It
  // therefore sees ten glyphs and not a full range of 65,536.
  std::vector<int> second;
  ClassDefForEachGlyph(&def, 2, 2, 2, &second,
                       [](void* ctx, uint16_t g, uint16_t) { static_cast<std::vector<int>*>(ctx)->push_back(g); });
  EXPECT_EQ(second, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST(LayoutLists, ClassListsPutEveryOtherGlyphInClassZero) {
  // With the start glyph 5 below, glyph 5 is in class 2, glyph 6 in class 0 and glyph 7 in class
  // 1.
  uint16_t values[] = {2, 0, 1};
  ClassDefTab f1{1, 5, 3, values, 0, nullptr};
  struct Case {
    const ClassDefTab* def;
    uint16_t format;
    // Bounds class 0 alone. With 8 glyphs, class 0 gets 0 to 4 and also 6, which the definition
    // names with class 0. With 0 glyphs it is empty, yet 7 and 5 stay in their classes. Without a
    // definition every glyph is in class 0.
    uint32_t glyphCount;
    std::vector<std::vector<int>> lists;
  } cases[] = {
      {&f1, 1, 8, {{0, 1, 2, 3, 4, 6}, {7}, {5}}},
      {&f1, 1, 0, {{}, {7}, {5}}},
      {nullptr, 2, 3, {{0, 1, 2}}},
  };
  for (const Case& c : cases) {
    LayoutIndexListList l{};
    ASSERT_EQ(GlyphClassDefinitionLayoutIndexListListAlloc(c.def, c.format, c.glyphCount, &l), 0);
    // Stops here on a mismatch, as the loop below indexes both lists by the expected size.
    ASSERT_EQ(l.count, c.lists.size());
    for (size_t i = 0; i < c.lists.size(); ++i) EXPECT_EQ(items(l.lists[i]), c.lists[i]) << i;
    LayoutIndexListListFree(&l);
  }
  GlyphClassPairList pairs{};
  ASSERT_EQ(GlyphClassPairListAlloc(&f1, 1, &pairs), 0);
  // Glyph 6 has class 0 and is left out, so two of the three values remain, in glyph order.
  ASSERT_EQ(pairs.count, 2u);
  EXPECT_EQ(pairs.entries[0].GID, 5);
  EXPECT_EQ(pairs.entries[0].Class, 2);
  EXPECT_EQ(pairs.entries[1].GID, 7);
  GlyphClassPairListFree(&pairs);
}

TEST(LayoutLists, DeviceDeltasUnpack) {
  // Deltas are signed and packed from the high bits of each word: 2 bits each in format 1, 4 in
  // format 2, 8 in format 3. 0xB000 begins with the bits 10, 11, 00, which are -2, -1 and 0.
  // 0x7F81 splits into 7, F, 8, 1, which are 7, -1, -8 and 1. 0x01FF splits into 1 and -1.
  struct Case {
    uint16_t start, end, format;
    std::vector<uint16_t> words;
    // An unknown format is bad data only if there are words to unpack; without words the result is
    // an empty list and success. A start size above the end size also gives an empty list.
    SfntStatus status;
    std::vector<std::pair<int, int>> deltas;
  } cases[] = {
      {10, 12, 1, {0xB000}, 0, {{10, -2}, {11, -1}, {12, 0}}},
      {10, 11, 3, {0x01FF}, 0, {{10, 1}, {11, -1}}},
      {9, 12, 2, {0x7F81}, 0, {{9, 7}, {10, -1}, {11, -8}, {12, 1}}},
      {10, 11, 0, {0}, SFNT_ERR_BAD_DATA, {}},
      {10, 11, 0, {}, 0, {}},  // no delta words
      {12, 10, 1, {0}, 0, {}},
  };
  for (const Case& c : cases) {
    // An empty vector is passed as a null pointer, which is how the case without delta words
    // reaches the builder.
    DeviceTable d{c.start, c.end, c.format, c.words.empty() ? nullptr : const_cast<uint16_t*>(c.words.data())};
    DeviceDeltaList l{};
    EXPECT_EQ(DeviceDeltaListAlloc(&d, &l), c.status);
    std::vector<std::pair<int, int>> got;
    // Also runs after a refused table, where the expected empty vector checks that no entries were
    // left behind.
    for (int i = 0; i < l.count; ++i) got.push_back({l.entries[i].ppem, l.entries[i].delta});
    EXPECT_EQ(got, c.deltas) << c.format;
    DeviceDeltaListFree(&l);
  }
}

TEST(LayoutLists, PairAndSingleValueOrders) {
  PairPosFormat2Subtable p{};
  // With this one bit set, each packed record is a single word, the advance.
  p.ValueFormat1 = VALUE_X_ADVANCE;
  p.Class1Count = 2;
  p.Class2Count = 3;
  Class2Record rows[2][3] = {};
  uint16_t values[6];
  // Class1Record is an array of row pointers, one row of Class2Count records for each first class.
  Class2Record* rowPtrs[2] = {rows[0], rows[1]};
  for (int i = 0; i < 6; ++i) {
    values[i] = uint16_t(i * 10);
    // Fills the grid row by row: i = 4 lands in row 1, column 1 and carries 40.
    rows[i / 3][i % 3].Value1 = &values[i];
  }
  p.Class1Record = rowPtrs;
  GPOSLut2PairList* l = nullptr;
  ASSERT_EQ(GPOSLut2PairListAlloc(&p, 2, &l), 0);
  ASSERT_EQ(l->count, 6u);
  // The list runs through all second classes before the next first class, so entry 4 must be the
  // pair (1, 1) with an advance of 40.
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(l->entries[i].firstKey, i / 3);
    EXPECT_EQ(l->entries[i].secondKey, i % 3);
    EXPECT_EQ(l->entries[i].Value1.XAdvance, i * 10);
    // Members whose bit is not in the value format come out as 0, not as leftovers of the word
    // that follows.
    EXPECT_EQ(l->entries[i].Value1.XPlacement, 0);
  }
  GPOSLut2PairListFree(&l);
  // Free takes the address of the pointer and clears it, so a stale list cannot be used by
  // accident.
  EXPECT_EQ(l, nullptr);

  // Single adjustment format 1: every covered glyph gets the shared value.
  CoverageTable cov = rangesCoverage({{4, 6, 0}});
  // Packed words follow the order of the format bits, with no gaps for absent members: placement
  // first, then advance.
  uint16_t shared[] = {7, 100};
  // A packed record is a pointer to its words, so the array must outlive the subtable that refers
  // to it.
  PackedValueRecord cell = shared;
  SinglePosFormat1Subtable s{0, &cov, VALUE_X_PLACEMENT | VALUE_X_ADVANCE, &cell};
  SubTableStruct slot{0, 1, &s, 0};
  GPOSLut1GIDValueList* v = nullptr;
  ASSERT_EQ(GPOSLut1GIDValueListAlloc(&slot, &v), 0);
  ASSERT_EQ(v->count, 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(v->entries[i].GID, 4 + i);
    EXPECT_EQ(v->entries[i].value.XPlacement, 7);
    EXPECT_EQ(v->entries[i].value.XAdvance, 100);
  }
  GPOSLut1GIDValueListFree(&v);
  freeCoverageTable(&cov);
}

// The first class of a rule is not stored in the rule but given by the index of its set. The
// builder has to put it in front.
TEST(LayoutLists, ContextRulesLeadWithTheirClassSet) {
  uint16_t classes[] = {5, 6};
  SubstLookupRecord recs[] = {{0, 3}, {1, 4}};
  // The glyph count 3 includes that first class, so only two classes are stored.
  SubClassRuleTab rule{3, 2, classes, recs};
  SubClassSetTab sets[3] = {};
  // Sets 0 and 2 stay empty and add no rules; the single rule belongs to class 1, which gives the
  // input 1, 5, 6.
  sets[1] = {1, nullptr, &rule};
  ContextSubstFormat2Subtable s{};
  s.SubClassSetCnt = 3;
  s.SubClassSet = sets;
  ContextRuleList l{};
  ASSERT_EQ(GSUBLut5Fmt2ContextRuleListAlloc(&s, &l), 0);
  ASSERT_EQ(l.count, 1u);
  EXPECT_EQ(items(l.rules[0].input), (std::vector<int>{1, 5, 6}));
  ASSERT_EQ(l.rules[0].lookups.count, 2);
  EXPECT_EQ(l.rules[0].lookups.entries[1].LookupListIndex, 4);
  ContextRuleListFree(&l);
  // Free also resets the count, which lets the same variable be filled again.
  EXPECT_EQ(l.count, 0u);
}

// Records the calls a visitor makes, as text, and stops after 'stopAfter'.
struct Calls {
  std::vector<std::string> seen;
  // Large enough that no test here reaches it unless it sets a lower value.
  size_t stopAfter = 1000;
  // The call is recorded before the decision to stop, so a stopped walk leaves exactly stopAfter
  // entries. The 9 is simply a nonzero value that is easy to recognise: visitors have to end the
  // walk and return it unchanged.
  int add(std::string call) {
    seen.push_back(std::move(call));
    return seen.size() >= stopAfter ? 9 : 0;
  }
};

// A count of 0 or less gives an empty string without touching xs, which may then be null.
std::string join(const uint16_t* xs, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += (i ? "," : "") + std::to_string(xs[i]);
  return out;
}

TEST(LayoutLists, SubstitutionVisitors) {
  // Format 1 adds DeltaGlyphID modulo 65536; format 2 stops at GlyphCount
  // although its coverage lists more glyphs.
  CoverageTable three = rangesCoverage({{3, 5, 0}});
  // The delta of -1 maps 3, 4, 5 to 2, 3, 4.
  SingleSubstFormat1Subtable f1{0, three, -1};
  uint16_t substitutes[] = {40, 41};
  // Two substitutes for three covered glyphs, so glyph 5 has no partner and must be left out.
  SingleSubstFormat2Subtable f2{0, three, 2, substitutes};
  struct Case {
    SubTableStruct slot;
    std::vector<std::string> pairs;
  } cases[] = {
      {{0, 1, &f1, 0}, {"3>2", "4>3", "5>4"}},
      {{0, 2, &f2, 0}, {"3>40", "4>41"}},
      {{0, 3, &f2, 0}, {}},
  };
  // The third case has a format that does not exist; it is no error and gives no pairs. The
  // visitor and the list builder run on the same slot and must give the same pairs in the same
  // order.
  for (const Case& c : cases) {
    Calls calls;
    SingleSubstForEachPair(&c.slot, &calls, [](void* ctx, uint16_t g, uint16_t s) {
      static_cast<Calls*>(ctx)->add(std::to_string(g) + ">" + std::to_string(s));
    });
    EXPECT_EQ(calls.seen, c.pairs);
    GSUBLut1GIDSUBList* l = nullptr;
    // Succeeds with a list of its own even when there are no pairs, so reading the count below is
    // valid in every case.
    ASSERT_EQ(GSUBLut1GIDSUBListAlloc(&c.slot, &l), 0);
    ASSERT_EQ(l->count, c.pairs.size());
    for (uint32_t i = 0; i < l->count; ++i)
      EXPECT_EQ(std::to_string(l->entries[i].GID) + ">" + std::to_string(l->entries[i].substitute), c.pairs[i]);
    GSUBLut1GIDSUBListFree(&l);
  }
  // f1 and f2 carry copies that share this Body, so it is freed once, after their last use.
  freeCoverageTable(&three);

  // One set for f (GID 6): f i, then f f i; a ligature without components.
  enum { F = 6, I = 7 };
  // Stored components leave out the first glyph, which comes from the coverage, although the
  // counts 2 and 3 below include it.
  uint16_t fi[] = {I}, ffi[] = {F, I};
  LigatureTable ligs[] = {{100, 2, fi}, {101, 3, ffi}, {102, 0, nullptr}};
  LigatureSetTable set{3, nullptr, ligs};
  CoverageTable cov = rangesCoverage({{F, F, 0}});
  LigatureSubstFormat1Subtable lig{0, &cov, 1, nullptr, &set};
  // further is the component count less one, so a ligature with count 0 arrives as -1. That is
  // clamped for join but printed as it is.
  auto visit = [](void* ctx, uint16_t g, uint16_t first, int32_t further, const uint16_t* comps) {
    return static_cast<Calls*>(ctx)->add(std::to_string(g) + ":" + std::to_string(first) + "+" +
                                         join(comps, further > 0 ? further : 0) + "/" + std::to_string(further));
  };
  Calls all, stopped;
  stopped.stopAfter = 1;
  EXPECT_EQ(LigatureSubstForEachLigature(&lig, &all, visit), 0);
  EXPECT_EQ(all.seen, (std::vector<std::string>{"100:6+7/1", "101:6+6,7/2", "102:6+/-1"}));
  // Stopping after the first ligature must hand the callback's 9 back to the caller.
  EXPECT_EQ(LigatureSubstForEachLigature(&lig, &stopped, visit), 9);
  EXPECT_EQ(stopped.seen.size(), 1u);
  GSUBLut4LigatureList* l = nullptr;
  ASSERT_EQ(GSUBLut4LigatureListAlloc(&lig, &l), 0);
  ASSERT_EQ(l->count, 3u);
  EXPECT_EQ(items(l->entries[0].components), (std::vector<int>{F, I}));
  EXPECT_EQ(items(l->entries[1].components), (std::vector<int>{F, F, I}));
  // Without components the list does not add the covered glyph either; the entry stays empty but
  // keeps its place.
  EXPECT_EQ(l->entries[2].components.count, 0);
  GSUBLut4LigatureListFree(&l);
  freeCoverageTable(&cov);
}

TEST(LayoutLists, ValueAndAnchorVisitors) {
  // Single adjustment format 2, ValueFormat 0x0004: XAdvance alone.
  CoverageTable cov = rangesCoverage({{4, 5, 0}});
  // 65535 is -1 when read as a signed 16-bit value.
  uint16_t v0[] = {120}, v1[] = {65535};
  PackedValueRecord records[] = {v0, v1};
  SinglePosFormat2Subtable single{0, &cov, VALUE_X_ADVANCE, 2, records};
  SubTableStruct slot{0, 2, &single, 0};
  Calls calls;
  SinglePosForEachValue(&slot, &calls, [](void* ctx, uint16_t g, uint16_t format, const PackedValueRecord* v) {
    static_cast<Calls*>(ctx)->add(std::to_string(g) + "/" + std::to_string(format) + "/" + std::to_string((*v)[0]));
  });
  // The visitor passes on the raw unsigned word, 65535; only the list below turns it into -1.
  EXPECT_EQ(calls.seen, (std::vector<std::string>{"4/4/120", "5/4/65535"}));
  GPOSLut1GIDValueList* values = nullptr;
  ASSERT_EQ(GPOSLut1GIDValueListAlloc(&slot, &values), 0);
  ASSERT_EQ(values->count, 2u);
  EXPECT_EQ(values->entries[1].value.XAdvance, -1);
  EXPECT_EQ(values->entries[1].value.XPlacement, 0);
  EXPECT_EQ(values->entries[1].value.YAdvance, 0);
  GPOSLut1GIDValueListFree(&values);

  // Pair adjustment format 1 with PairSets of 2 and 0 pairs: both pairs carry
  // the coverage's first GID.
  PairValueRecord pairs[2] = {{20, nullptr, nullptr}, {21, nullptr, nullptr}};
  // Sets go with coverage positions: glyph 4 owns the two pairs, and glyph 5 has an empty set that
  // adds no call.
  PairSetTable sets[2] = {{2, pairs}, {0, nullptr}};
  PairPosFormat1Subtable p1{0, &cov, 0, 0, 2, nullptr, sets};
  Calls pairCalls;
  PairPosForEachPair(&p1, 1, &pairCalls,
                     [](void* ctx, uint16_t a, uint16_t, const PackedValueRecord*, uint16_t b, uint16_t,
                        const PackedValueRecord*) {
                       static_cast<Calls*>(ctx)->add(std::to_string(a) + "," + std::to_string(b));
                     });
  EXPECT_EQ(pairCalls.seen, (std::vector<std::string>{"4,20", "4,21"}));
  freeCoverageTable(&cov);

  // A component with anchors for classes 0 and 2 of three: format 1 (no
  // anchor point) and format 2 (point 7); device tables only for format 3.
  uint16_t offsets[] = {10, 0, 20};
  // Format 3 for the single size 12 reads the high byte of the word 120, or 0x0078, so the delta
  // is 0.
  DeviceTable device{12, 12, 3, v0};
  // The first anchor has a device pointer although it starts as format 1, which shows that the
  // format and not the pointer decides whether devices are reported.
  AnchorTable anchors[3] = {{1, 5, 6, 0, 0, 0, &device, nullptr}, {}, {2, 7, 8, 7, 0, 0, nullptr, nullptr}};
  ComponentRecord component{offsets, anchors};
  auto visit = [](void* ctx, uint16_t cls, uint16_t format, int16_t x, int16_t y, const DeviceTable* xd,
                  const DeviceTable*, uint16_t point) {
    return static_cast<Calls*>(ctx)->add(std::to_string(cls) + ":" + std::to_string(format) + "," + std::to_string(x) +
                                         "," + std::to_string(y) + "," + std::to_string(point) + (xd ? ",dev" : ""));
  };
  Calls anchorCalls, stopped;
  stopped.stopAfter = 1;
  EXPECT_EQ(ComponentAnchorsForEach(3, &component, &anchorCalls, visit), 0);
  // An anchor without a point of its own reports 65535, as 0 is a valid contour point. The second
  // anchor has format 2 and reports its point 7.
  EXPECT_EQ(anchorCalls.seen, (std::vector<std::string>{"0:1,5,6,65535", "2:2,7,8,7"}));
  EXPECT_EQ(ComponentAnchorsForEach(3, &component, &stopped, visit), 9);
  EXPECT_EQ(stopped.seen.size(), 1u);
  // The same record as format 3 now reports its device. The change stays in force for the ligature
  // list below, which therefore has one X delta.
  anchors[0].AnchorFormat = 3;
  Calls withDevice;
  ComponentAnchorsForEach(3, &component, &withDevice, visit);
  EXPECT_EQ(withDevice.seen.front(), "0:3,5,6,65535,dev");

  CoverageTable ligCov = rangesCoverage({{30, 30, 0}});
  LigatureAttachTable attach{1, &component};
  LigatureArray ligArray{1, nullptr, &attach};
  GPOSLigArrayList* ligList = nullptr;
  ASSERT_EQ(GPOSLigArrayListAlloc(&ligCov, 3, &ligArray, &ligList), 0);
  ASSERT_EQ(ligList->entries[0].componentCount, 1u);
  const GPOSLigComponent& comp = ligList->entries[0].components[0];
  // Two entries for three classes, so the key has to be read to tell the class: the second entry
  // belongs to class 2.
  ASSERT_EQ(comp.anchorCount, 2u);
  EXPECT_EQ(comp.anchors[0].key, 0);
  EXPECT_EQ(comp.anchors[0].XDeltas.count, 1);  // 12 ppem: the high byte of 120, 0
  EXPECT_EQ(comp.anchors[1].key, 2);
  EXPECT_EQ(comp.anchors[1].AnchorPoint, 7);
  GPOSLigArrayListFree(&ligList);

  // A cursive record without an entry anchor, and a base array without classes.
  EntryExitRecord entryExit{0, 4, {}, {1, -3, 9, 0, 0, 0, nullptr, nullptr}};
  CursivePosFormat1Subtable cursive{1, 0, ligCov, 1, &entryExit};
  GPOSLut3List* cursiveList = nullptr;
  // The entry offset is 0 and the exit offset is not. The glyph must still be listed, with a
  // zeroed entry anchor beside the real exit anchor.
  ASSERT_EQ(GPOSLut3ListAlloc(&cursive, &cursiveList), 0);
  ASSERT_EQ(cursiveList->count, 1);
  EXPECT_EQ(cursiveList->entries[0].entry.AnchorFormat, 0);
  EXPECT_EQ(cursiveList->entries[0].entry.XCoordinate, 0);
  EXPECT_EQ(cursiveList->entries[0].exit.XCoordinate, -3);
  EXPECT_EQ(cursiveList->entries[0].exit.AnchorPoint, 0xFFFF);
  GPOSLut3ListFree(&cursiveList);
  // The row pointer is null, so with a class count of 0 the builder must not look into it. The
  // base glyph is still listed, without anchors.
  BaseAnchorRecord* baseRows[1] = {nullptr};
  BaseArray bases{1, baseRows};
  GPOSBaseArrayList* baseList = nullptr;
  ASSERT_EQ(GPOSBaseArrayListAlloc(&ligCov, 0, &bases, &baseList), 0);
  ASSERT_EQ(baseList->count, 1u);
  EXPECT_EQ(baseList->entries[0].GID, 30);
  EXPECT_EQ(baseList->entries[0].anchorCount, 0u);
  GPOSBaseArrayListFree(&baseList);
  freeCoverageTable(&ligCov);
}

TEST(LayoutLists, ClassRuleVisitors) {
  // Three class sets, rules only in set 2; the rule callback comes before
  // the rule's lookup records; either callback may be absent.
  uint16_t classes[] = {5, 6};
  SubstLookupRecord recs[] = {{0, 3}, {1, 4}};
  // The first count includes the class implied by the set: 3 means two stored classes, and 1 means
  // none, so its pointer may be null.
  PosClassRuleTab posRules[] = {{3, 2, classes, recs}, {1, 0, nullptr, nullptr}};
  PosClassSetTable posSets[3] = {};
  posSets[2] = {2, nullptr, posRules};
  // Drops the implied class from the count and guards against 0, where the subtraction would give
  // -1.
  auto rule = [](void* ctx, uint16_t c, uint16_t n, const uint16_t* cls, uint16_t lookups) {
    return static_cast<Calls*>(ctx)->add("rule " + std::to_string(c) + ":" + join(cls, n ? n - 1 : 0) + "/" +
                                         std::to_string(lookups));
  };
  auto record = [](void* ctx, const SubstLookupRecord* r) {
    return static_cast<Calls*>(ctx)->add("lk " + std::to_string(r->SequenceIndex) + ":" +
                                         std::to_string(r->LookupListIndex));
  };
  Calls calls, rulesOnly, stopped;
  // The second call is the first lookup record, so the stop comes from the record callback and
  // shows that its result is honoured as well as the rule callback's.
  stopped.stopAfter = 2;
  EXPECT_EQ(ClassRuleSetsForEach(3, posSets, &calls, rule, record), 0);
  EXPECT_EQ(calls.seen, (std::vector<std::string>{"rule 2:5,6/2", "lk 0:3", "lk 1:4", "rule 2:/0"}));
  // Without a record callback the walk still goes through both rules and just leaves out their
  // lookup records.
  EXPECT_EQ(ClassRuleSetsForEach(3, posSets, &rulesOnly, rule, nullptr), 0);
  EXPECT_EQ(rulesOnly.seen.size(), 2u);
  EXPECT_EQ(ClassRuleSetsForEach(3, posSets, &stopped, rule, record), 9);
  EXPECT_EQ(stopped.seen.size(), 2u);
  ContextPosFormat2Subtable pos{};
  pos.PosClassSetCnt = 3;
  pos.PosClassSet = posSets;
  ContextRuleList list{};
  ASSERT_EQ(GPOSLut7Fmt2ContextRuleListAlloc(&pos, &list), 0);
  ASSERT_EQ(list.count, 2u);
  EXPECT_EQ(items(list.rules[0].input), (std::vector<int>{2, 5, 6}));
  // A rule of one glyph is just the class of its set.
  EXPECT_EQ(items(list.rules[1].input), (std::vector<int>{2}));
  ContextRuleListFree(&list);
  // Now only sets 0 and 1 are read. A subtable without rules is a success with no array, not an
  // error.
  pos.PosClassSetCnt = 2;  // the sets without rules
  ASSERT_EQ(GPOSLut7Fmt2ContextRuleListAlloc(&pos, &list), 0);
  EXPECT_EQ(list.count, 0u);
  EXPECT_EQ(list.rules, nullptr);

  // A chained rule without backtrack classes in class set 1.
  uint16_t input[] = {8}, ahead[] = {9, 10};
  // The input count 2 includes the implied class, so one class is stored. Backtrack and lookahead
  // counts are complete, as nothing is implied there.
  ChainSubClassRuleTab chain{0, nullptr, 2, input, 2, ahead, 1, recs};
  ChainSubClassSetTable chainSets[2] = {{0, nullptr, nullptr}, {1, nullptr, &chain}};
  Calls chainCalls;
  EXPECT_EQ(ChainClassRuleSetsForEach(2, chainSets, &chainCalls,
                                      [](void* ctx, uint16_t c, uint16_t nb, const uint16_t* b, uint16_t ni,
                                         const uint16_t* in, uint16_t nl, const uint16_t* la, uint16_t lookups) {
                                        return static_cast<Calls*>(ctx)->add(
                                            std::to_string(c) + " [" + join(b, nb) + "] [" + join(in, ni - 1) + "] [" +
                                            join(la, nl) + "] " + std::to_string(lookups));
                                      },
                                      nullptr),
            0);
  EXPECT_EQ(chainCalls.seen, (std::vector<std::string>{"1 [] [8] [9,10] 1"}));
  ChainContextSubstFormat2Subtable sub{};
  sub.ChainSubClassSetCnt = 2;
  sub.ChainSubClassSet = chainSets;
  ChainContextRuleList chainList{};
  ASSERT_EQ(GSUBLut6Fmt2ChainContextRuleListAlloc(&sub, &chainList), 0);
  ASSERT_EQ(chainList.count, 1u);
  EXPECT_EQ(chainList.rules[0].backtrack.count, 0);
  // The class of the set leads the input only; the lookahead below is taken over as stored.
  EXPECT_EQ(items(chainList.rules[0].input), (std::vector<int>{1, 8}));
  EXPECT_EQ(items(chainList.rules[0].lookahead), (std::vector<int>{9, 10}));
  EXPECT_EQ(chainList.rules[0].lookups.count, 1);
  ChainContextRuleListFree(&chainList);

  // Format 3: one GID list per input coverage.
  CoverageTable inputs[2] = {rangesCoverage({{1, 2, 0}}), rangesCoverage({{7, 7, 0}})};
  ChainContextSubstFormat3Subtable f3{};
  f3.InputGlyphCount = 2;
  f3.InputCoverage = inputs;
  f3.SubstCount = 2;
  f3.SubstLookupRecord = recs;
  ChainContextFmt3 record3{};
  // Input coverages become separate lists, because each one stands for its own position in the
  // glyph sequence. The backtrack and lookahead counts are 0 and give empty lists.
  ASSERT_EQ(GSUBLut6Fmt3ChainContextAlloc(&f3, &record3), 0);
  EXPECT_EQ(record3.backtrack.count, 0);
  ASSERT_EQ(record3.input.count, 2);
  EXPECT_EQ(items(record3.input.lists[0]), (std::vector<int>{1, 2}));
  EXPECT_EQ(items(record3.input.lists[1]), (std::vector<int>{7}));
  EXPECT_EQ(record3.lookups.count, 2);
  ChainContextFmt3Free(&record3);
  for (auto& c : inputs) freeCoverageTable(&c);
}

// Number of allocations so far, which is also the index of the next one.
int g_allocations = 0;
// Index of the one allocation that fails. At -1 none does, since the counter starts from 0.
int g_failAt = -1;
// The counter moves on even for the failing call, so exactly one allocation fails and later ones
// would succeed again. A builder that went on after the failure would therefore be noticed by its
// status.
void* countingAlloc(size_t size) { return g_allocations++ == g_failAt ? nullptr : std::malloc(size); }

// Fails every single allocation of each builder in turn and checks that it reports the shortage
// and hands back nothing. The inputs have two or more items at most levels, so that many failures
// strike when part of the result already exists and has to be released.
TEST(LayoutLists, FailedAllocationsLeaveNothing) {
  CoverageTable cov = rangesCoverage({{6, 7, 0}});
  uint16_t fi[] = {7}, words[] = {0x1234};
  LigatureTable ligs[] = {{100, 2, fi}, {101, 2, fi}};
  LigatureSetTable ligSets[2] = {{2, nullptr, ligs}, {1, nullptr, ligs}};
  LigatureSubstFormat1Subtable lig{0, &cov, 2, nullptr, ligSets};
  // Four sizes in format 2 use up the word 0x1234 as the deltas 1, 2, 3 and 4.
  DeviceTable device{10, 13, 2, words};
  uint16_t offsets[] = {4, 4};
  // Format 3 with both devices set makes every anchor need delta lists of its own, the deepest
  // level of the ligature anchor result.
  AnchorTable anchors[2] = {{3, 1, 2, 0, 4, 4, &device, &device}, {3, 3, 4, 0, 4, 4, &device, &device}};
  ComponentRecord components[2] = {{offsets, anchors}, {offsets, anchors}};
  LigatureAttachTable attach[2] = {{2, components}, {2, components}};
  LigatureArray ligArray{2, nullptr, attach};
  uint16_t values[] = {2, 0, 1, 2};
  // Glyphs 5 to 8 have the classes 2, 0, 1, 2, so the result has three lists to allocate.
  ClassDefTab classDef{1, 5, 4, values, 0, nullptr};
  uint16_t classes[] = {5, 6};
  SubstLookupRecord recs[] = {{0, 3}, {1, 4}};
  ChainSubClassRuleTab chainRules[2] = {{2, classes, 3, classes, 2, classes, 2, recs},
                                        {1, classes, 2, classes, 0, nullptr, 1, recs}};
  ChainSubClassSetTable chainSets[2] = {{2, nullptr, chainRules}, {1, nullptr, chainRules}};
  ChainContextSubstFormat2Subtable chain{};
  chain.ChainSubClassSetCnt = 2;
  chain.ChainSubClassSet = chainSets;
  // Both copies share the Body of cov, which is freed once at the end.
  CoverageTable covs[2] = {cov, cov};
  ChainContextSubstFormat3Subtable f3{{2, nullptr, covs, 2, nullptr, covs, 1, nullptr, covs}, 2, recs};

  // Each builder returns its status and whether its output is empty.
  struct Builder {
    const char* name;
    // Can be called any number of times: each call starts from an empty result and frees whatever
    // it got, also after a failure.
    std::function<std::pair<SfntStatus, bool>()> build;
  } builders[] = {
      {"ligatures",
       [&] {
         GSUBLut4LigatureList* l = nullptr;
         const SfntStatus st = GSUBLut4LigatureListAlloc(&lig, &l);
         // Must be read before Free, which clears the pointer and would make every result look
         // empty.
         const bool empty = !l;
         GSUBLut4LigatureListFree(&l);
         return std::pair{st, empty};
       }},
      {"ligature anchors",
       [&] {
         GPOSLigArrayList* l = nullptr;
         const SfntStatus st = GPOSLigArrayListAlloc(&cov, 2, &ligArray, &l);
         const bool empty = !l;
         GPOSLigArrayListFree(&l);
         return std::pair{st, empty};
       }},
      {"class lists",
       [&] {
         LayoutIndexListList l{};
         const SfntStatus st = GlyphClassDefinitionLayoutIndexListListAlloc(&classDef, 1, 12, &l);
         // This list head lives on the stack, so empty means no count and no array instead of a
         // null pointer.
         const bool empty = l.count == 0 && !l.lists;
         LayoutIndexListListFree(&l);
         return std::pair{st, empty};
       }},
      {"chain rules",
       [&] {
         ChainContextRuleList l{};
         const SfntStatus st = GSUBLut6Fmt2ChainContextRuleListAlloc(&chain, &l);
         const bool empty = l.count == 0 && !l.rules;
         ChainContextRuleListFree(&l);
         return std::pair{st, empty};
       }},
      {"format 3",
       [&] {
         ChainContextFmt3 r{};
         const SfntStatus st = GSUBLut6Fmt3ChainContextAlloc(&f3, &r);
         // The record has four separately built parts, and a failure in the last must also undo
         // the first three.
         const bool empty = !r.backtrack.lists && !r.input.lists && !r.lookahead.lists && !r.lookups.entries;
         ChainContextFmt3Free(&r);
         return std::pair{st, empty};
       }},
  };
  for (const Builder& b : builders) {
    g_allocations = 0;
    g_failAt = -1;
    SfntSetAllocHook(countingAlloc);
    // A first run without failures must succeed and counts the allocations, which sets how many
    // failing runs follow.
    ASSERT_EQ(b.build().first, 0) << b.name;
    const int total = g_allocations;
    // Makes sure the hook was really used; a total of 0 would let the loop below check nothing.
    ASSERT_GT(total, 3) << b.name;
    // Each round fails one allocation later than the last. The count is the same in every run up
    // to the failure, so all positions are reached.
    for (int n = 0; n < total; ++n) {
      g_allocations = 0;
      g_failAt = n;
      const auto [st, empty] = b.build();
      EXPECT_EQ(st, SFNT_ERR_NO_MEMORY) << b.name << " allocation " << n;
      EXPECT_TRUE(empty) << b.name << " allocation " << n;
    }
    // Takes the hook out again so that the other tests use the normal allocator.
    SfntSetAllocHook(nullptr);
  }
  freeCoverageTable(&cov);
}

// ---- glyph buffer ------------------------------------------------------------------------------------

struct Buffer {
  // Created before the constructor body runs, so the length and glyphs can be set there at once.
  GlyphBuffer* b = GlyphBufferNew();
  explicit Buffer(std::vector<int> gids = {}) {
    // The length comes first, as the cells have to exist before their glyphs can be set.
    GlyphBufferSetLength(b, uint32_t(gids.size()));
    for (size_t i = 0; i < gids.size(); ++i) GlyphBufferSetGid(b, int32_t(i), gids[i]);
  }
  ~Buffer() { GlyphBufferDelete(&b); }
  std::vector<int> gids() const {
    std::vector<int> out;
    for (uint32_t i = 0; i < GlyphBufferLength(b); ++i) out.push_back(GlyphBufferGetGid(b, int32_t(i)));
    return out;
  }
};

TEST(LayoutApply, BufferGrowsInsertsAndDeletes) {
  Buffer empty;
  EXPECT_EQ(GlyphBufferLength(empty.b), 0u);
  // A new buffer has room for 256 glyphs while its length is still 0; the two are separate.
  EXPECT_EQ(empty.b->capacity, 256u);
  EXPECT_EQ(GlyphBufferSetLength(empty.b, 300), 300u);
  // Growth past the capacity goes to the length asked for, 300, not to a multiple of the old size.
  EXPECT_EQ(empty.b->capacity, 300u);
  // Cells gained by growing start as glyph 0; an index outside the buffer gives -1 instead.
  EXPECT_EQ(GlyphBufferGetGid(empty.b, 299), 0);
  EXPECT_EQ(GlyphBufferGetGid(empty.b, -1), -1);
  // The index equal to the length is already outside and has a different code from a missing
  // buffer.
  EXPECT_EQ(GlyphBufferIndexState(empty.b, 300), 4);
  EXPECT_EQ(GlyphBufferIndexState(nullptr, 0), 1);

  struct Case {
    // An insertion shifts the tail but does not clear the opened cells: two cells at index 1 of 1,
    // 2, 3 still hold 2, 3, followed by the moved 2, 3. Callers must write them.
    std::vector<int> before;
    // done is the change in length, negative for a deletion and 0 when nothing was changed.
    // Inserting at the end, or deleting three glyphs where two are left, is refused as a whole and
    // not carried out in part.
    int index, count, done;
    std::vector<int> after;
  } cases[] = {
      {{1, 2, 3}, 1, 2, 2, {1, 2, 3, 2, 3}},
      {{1, 2, 3}, 3, 2, 0, {1, 2, 3}},
      {{1, 2, 3, 4}, 1, -2, -2, {1, 4}},
      {{1, 2, 3, 4}, 2, -3, 0, {1, 2, 3, 4}},
      {{1, 2, 3}, 0, 0x7FFFFFFF, 0, {1, 2, 3}},  // a count no buffer can hold changes nothing
  };
  for (const Case& c : cases) {
    Buffer b(c.before);
    EXPECT_EQ(GlyphBufferInsert(b.b, c.index, c.count), c.done);
    EXPECT_EQ(b.gids(), c.after);
  }
}

TEST(LayoutApply, Substitutions) {
  enum { A = 1, B, C, X, Y, Z, F, I, FFI, FF, FI };
  // Multiple substitution of B by X Y Z, by nothing, by X alone; a covered
  // glyph without a sequence of its own is not applicable.
  uint16_t xyz[] = {X, Y, Z};
  // The last sequence reuses xyz with a count of 1, so it stands for X alone.
  SequenceTable seqs[3] = {{3, xyz}, {0, nullptr}, {1, xyz}};
  uint16_t coveredGlyphs[] = {B, C};
  for (const auto& [seq, expect] : std::vector<std::pair<int, std::vector<int>>>{
           {0, {A, X, Y, Z, C}}, {1, {A, C}}, {2, {A, X, C}}}) {
    Buffer b({A, B, C});
    // Only B is covered, so whichever sequence is passed below becomes the one for B.
    LayoutIndexList covered{1, coveredGlyphs, nullptr};
    EXPECT_EQ(GSUBLut2Apply(&covered, &seqs[seq], 1, b.b, 1), 0);
    EXPECT_EQ(b.gids(), expect);
    // items is an array of the test, so only the search index built during the call is released,
    // not the list as a whole.
    LayoutKeyIndexFree(&covered.lookup);
  }
  {
    Buffer b({A, C});
    LayoutIndexList covered{2, coveredGlyphs, nullptr};
    EXPECT_EQ(GSUBLut2Apply(&covered, seqs, 1, b.b, 1), -1);  // C is covered, but there is one sequence
    LayoutKeyIndexFree(&covered.lookup);
  }

  // Ligatures: f f i -> ffi keeps the last component's positions; entries
  // compare with the string as earlier entries left it.
  auto ligs = [](std::vector<std::pair<int, std::vector<int>>> entries) {
    // Built with the library's allocator down to the component arrays, so that the normal Free
    // routine can release the whole list.
    auto* l = alloc<GSUBLut4LigatureList>();
    l->entries = alloc<GSUBLut4Ligature>(entries.size());
    for (auto& [lig, comps] : entries) {
      GSUBLut4Ligature& e = l->entries[l->count++];
      e.LigGlyph = uint16_t(lig);
      e.components.items = comps.empty() ? nullptr : alloc<uint16_t>(comps.size());
      for (int g : comps) e.components.items[e.components.count++] = uint16_t(g);
    }
    return l;
  };
  {
    GSUBLut4LigatureList* l = ligs({{FFI, {F, F, I}}});
    Buffer b({F, F, I, X});
    GlyphBufferSetPosition(b.b, 2, 1, 2, 3, 4);
    // Cells 0 to 2 become one, and X moves from index 3 to index 1.
    EXPECT_EQ(GSUBLut4Apply(l, b.b, 0), 0);
    EXPECT_EQ(b.gids(), (std::vector<int>{FFI, X}));
    int16_t xp, yp, xa, ya;
    GlyphBufferGetPosition(b.b, 0, &xp, &yp, &xa, &ya);
    EXPECT_EQ(std::vector<int>({xp, yp, xa, ya}), std::vector<int>({1, 2, 3, 4}));
    GSUBLut4LigatureListFree(&l);
  }
  {
    // f f -> FF, then FF i -> FI: the second entry sees the first one's result.
    GSUBLut4LigatureList* l = ligs({{FF, {F, F}}, {FI, {FF, I}}});
    Buffer b({F, F, I});
    EXPECT_EQ(GSUBLut4Apply(l, b.b, 0), 0);
    EXPECT_EQ(b.gids(), (std::vector<int>{FI}));
    GSUBLut4LigatureListFree(&l);
  }
  {
    // An entry without components never matches.
    GSUBLut4LigatureList* l = ligs({{FFI, {}}});
    Buffer b({F, I});
    // -1 reports that nothing applied, and the buffer must be unchanged. An empty component list
    // must not count as a match of length 0.
    EXPECT_EQ(GSUBLut4Apply(l, b.b, 0), -1);
    EXPECT_EQ(b.gids(), (std::vector<int>{F, I}));
    GSUBLut4LigatureListFree(&l);
  }
}

TEST(LayoutApply, Positioning) {
  // Single adjustment wraps at 16 bits.
  auto* single = alloc<GPOSLut1GIDValueList>();
  single->entries = alloc<GPOSLut1GIDValue>(1);
  single->count = 1;
  single->entries[0].GID = 7;
  single->entries[0].value.XAdvance = 100;
  Buffer b({7});
  // 32700 + 100 is 32800, which does not fit a signed 16-bit value and becomes 32800 - 65536 =
  // -32736.
  GlyphBufferSetPosition(b.b, 0, 0, 0, 32700, 0);
  EXPECT_EQ(GPOSLut1Apply(single, b.b, 0), 0);
  int16_t xa = 0;
  // Null pointers leave out the values that are not wanted.
  GlyphBufferGetPosition(b.b, 0, nullptr, nullptr, &xa, nullptr);
  EXPECT_EQ(xa, -32736);
  GPOSLut1GIDValueListFree(&single);

  // Pair adjustment by class: first glyph outside the coverage, second glyph
  // in no class (class 0), the last index.
  auto* pairs = alloc<GPOSLut2PairList>();
  pairs->entries = alloc<GPOSLut2Pair>(2);
  pairs->count = 2;
  // First class 1 with second class 0 narrows by 50; with second class 1, in the next entry, it
  // narrows by 70 and widens the second glyph by 5.
  pairs->entries[0] = {1, {0, 0, -50, 0, 0, 0, 0, 0}, 0, {}};
  pairs->entries[1] = {1, {0, 0, -70, 0, 0, 0, 0, 0}, 1, {0, 0, 5, 0, 0, 0, 0, 0}};
  uint16_t covItems[] = {10, 11};
  LayoutIndexList coverage{2, covItems, nullptr};
  // Glyph 12 is in first class 1 but not in the coverage, which lists 10 and 11. Class membership
  // alone must not make the pair apply.
  uint16_t class1[] = {10, 12}, class2[] = {20};
  // The list of class 0 stays empty: a glyph found in no list counts as class 0, which is how 30
  // gets its pair.
  LayoutIndexList firstLists[2] = {{0, nullptr, nullptr}, {2, class1, nullptr}};
  LayoutIndexList secondLists[2] = {{0, nullptr, nullptr}, {1, class2, nullptr}};
  LayoutIndexListList first{2, firstLists, nullptr}, second{2, secondLists, nullptr};
  struct Case {
    std::vector<int> gids;
    // A result of 0 means applied, -1 that the first glyph is not covered, and 4 that no second
    // glyph follows. The last two must leave both advances at 0.
    int index, result, xa0, xa1;
  } cases[] = {
      {{10, 20}, 0, 0, -70, 5}, {{10, 30}, 0, 0, -50, 0}, {{12, 20}, 0, -1, 0, 0}, {{10, 20}, 1, 4, 0, 0},
  };
  for (const Case& c : cases) {
    Buffer pb(c.gids);
    EXPECT_EQ(GPOSLut2Apply(&coverage, &first, &second, pairs, pb.b, c.index), c.result);
    int16_t a0 = 0, a1 = 0;
    GlyphBufferGetPosition(pb.b, 0, nullptr, nullptr, &a0, nullptr);
    GlyphBufferGetPosition(pb.b, 1, nullptr, nullptr, &a1, nullptr);
    EXPECT_EQ(a0, c.xa0);
    EXPECT_EQ(a1, c.xa1);
  }
  GPOSLut2PairListFree(&pairs);
  // The lists here are the test's own arrays: release only the indexes built on them.
  LayoutKeyIndexFree(&first.lookup);
  LayoutKeyIndexFree(&second.lookup);
  LayoutKeyIndexFree(&coverage.lookup);
  // The class lists inside can have search indexes of their own, apart from those of the lists
  // that hold them.
  for (auto& l : firstLists) LayoutKeyIndexFree(&l.lookup);
}

}  // namespace

}  // namespace layout_lists_test
