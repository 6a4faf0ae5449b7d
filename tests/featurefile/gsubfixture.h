// GSUB records built in code for the feature-file tests: scripts,
// features and lookups of types 1 to 4, every array held by the fixture.
#pragma once

#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

#include "fontlib/gsub.h"
#include "fontlib/layout.h"

namespace feafixture {

// Packs the first character into the highest byte, so "liga" becomes 0x6C696761. Exactly four
// characters are read, which is why shorter tags must be padded by the caller, as in "DEU ". The
// uint8_t casts keep a char above 127 from sign-extending over the other bytes.
inline uint32_t tag(const char* t) {
  return uint32_t(uint8_t(t[0])) << 24 | uint32_t(uint8_t(t[1])) << 16 | uint32_t(uint8_t(t[2])) << 8 | uint8_t(t[3]);
}

// A GSUB table made in code.
struct Gsub {
  LayoutTable table{};
  // The table holds raw pointers into these containers. Adding at the end of a deque leaves its
  // existing elements where they are, so records handed out earlier stay valid; a vector of
  // records in their place could move them. A copy of the fixture would still point into the
  // storage of its source.
  std::deque<std::vector<uint16_t>> arrays;
  std::deque<std::vector<ScriptRecord>> scripts;
  std::deque<std::vector<LangSysRecord>> langs;
  std::deque<std::vector<FeatureRecord>> features;
  std::deque<std::vector<LookupTable>> lookups;
  std::deque<std::vector<SubTableStruct>> slots;
  std::deque<std::vector<RangeRecord>> ranges;
  std::deque<CoverageFormat1Table> coverage1;
  std::deque<CoverageFormat2Table> coverage2;
  std::deque<CoverageTable> coverages;
  std::deque<SingleSubstFormat1Subtable> single1;
  std::deque<SingleSubstFormat2Subtable> single2;
  std::deque<MultipleSubstFormat1Subtable> multiple;
  std::deque<std::vector<SequenceTable>> sequences;
  std::deque<AlternateSubstFormat1Subtable> alternate;
  std::deque<std::vector<AlternateSetTable>> alternateSets;
  std::deque<LigatureSubstFormat1Subtable> ligature;
  std::deque<std::vector<LigatureSetTable>> ligatureSets;
  std::deque<std::vector<LigatureTable>> ligatures;
  std::deque<ExtensionSubstFormat1Subtable> extensions;
  std::deque<SubTableStruct> wrapped;

  // The caller stores the length itself, and must read it before moving its vector in here.
  uint16_t* array(std::vector<uint16_t> v) {
    arrays.push_back(std::move(v));
    return arrays.back().data();
  }
  // The default 0xFFFF means that no feature is required. The result can be given to several
  // scripts, which then share one index array.
  LangSysTable langSys(std::vector<uint16_t> features, uint16_t required = 0xFFFF) {
    LangSysTable ls{};
    ls.ReqFeatureIndex = required;
    ls.FeatureCount = uint16_t(features.size());
    ls.FeatureIndex = array(std::move(features));
    return ls;
  }
  // A script with an optional default language system and named ones.
  void script(const char* name, const LangSysTable* dflt, std::vector<std::pair<const char*, LangSysTable>> named) {
    ScriptRecord sr{};
    sr.ScriptTag = tag(name);
    if (dflt) {
      // Set only together with a default language system; without one, both the offset and the
      // embedded table stay zero.
      sr.Script.DefaultLangSysOffset = 4;
      sr.Script.DefaultLangSys = *dflt;
    }
    // Each script gets its own vector, so the record pointers of earlier scripts are not
    // disturbed.
    langs.emplace_back();
    for (auto& [t, ls] : named) langs.back().push_back(LangSysRecord{tag(t), 8, ls});
    sr.Script.LangSysCount = uint16_t(langs.back().size());
    sr.Script.LangSysRecord = langs.back().data();
    if (scripts.empty()) scripts.emplace_back();
    scripts.back().push_back(sr);
    // All scripts share one vector that may reallocate as it grows, so count and pointer are
    // stored anew on each call.
    table.ScriptList.ScriptCount = uint16_t(scripts.back().size());
    table.ScriptList.ScriptRecord = scripts.back().data();
  }
  // A feature's index is its place in the order of calls, and langSys() refers to it by that
  // number.
  void feature(const char* name, std::vector<uint16_t> lookupIndices) {
    FeatureRecord fr{};
    fr.FeatureTag = tag(name);
    fr.LookupIndexCount = uint16_t(lookupIndices.size());
    fr.LookupListIndex = array(std::move(lookupIndices));
    if (features.empty()) features.emplace_back();
    features.back().push_back(fr);
    table.FeatureList.FeatureCount = uint16_t(features.back().size());
    table.FeatureList.FeatureRecord = features.back().data();
  }
  // Reserves `count` lookups (slots are added with subtable()).
  void lookupCount(int count) {
    // Must run before any lookup is accessed; a second call starts a fresh list.
    lookups.emplace_back(size_t(count), LookupTable{});
    for (auto& l : lookups.back()) l.LookupType = 1;
    table.LookupList.LookupCount = uint16_t(count);
    table.LookupList.Lookup = lookups.back().data();
  }
  LookupTable& lookup(int i) { return table.LookupList.Lookup[i]; }
  void subtable(int lookupIndex, uint16_t type, uint16_t format, void* record) {
    LookupTable& l = lookup(lookupIndex);
    l.LookupType = type;
    // Copies the lookup's slots into a new vector and appends there, leaving the former array in
    // place. The type is overwritten each time, so the last subtable added decides it.
    slots.emplace_back(l.SubTables, l.SubTables + l.SubTableCount);
    slots.back().push_back(SubTableStruct{0, format, record, 0});
    l.SubTables = slots.back().data();
    l.SubTableCount = uint16_t(slots.back().size());
  }
  CoverageTable coverage(std::vector<uint16_t> glyphs) {
    // Braced initializers are evaluated left to right, so the size is read before the vector is
    // moved away.
    coverage1.push_back(CoverageFormat1Table{uint16_t(glyphs.size()), array(std::move(glyphs))});
    return CoverageTable{1, &coverage1.back()};
  }
  CoverageTable* coveragePtr(std::vector<uint16_t> glyphs) {
    coverages.push_back(coverage(std::move(glyphs)));
    return &coverages.back();
  }
  // The delta is added to each glyph: {5, 6} with -1 gives 4 and 5.
  void single1Sub(int l, std::vector<uint16_t> glyphs, int16_t delta) {
    single1.push_back(SingleSubstFormat1Subtable{0, coverage(std::move(glyphs)), delta});
    subtable(l, 1, 1, &single1.back());
  }
  void single2Sub(int l, std::vector<uint16_t> glyphs, std::vector<uint16_t> substitutes) {
    const uint16_t n = uint16_t(substitutes.size());
    single2.push_back(SingleSubstFormat2Subtable{0, coverage(std::move(glyphs)), n, array(std::move(substitutes))});
    subtable(l, 1, 2, &single2.back());
  }
  void multipleSub(int l, std::vector<uint16_t> glyphs, std::vector<std::vector<uint16_t>> seqs) {
    sequences.emplace_back();
    for (auto& s : seqs)
      sequences.back().push_back(SequenceTable{uint16_t(s.size()), s.empty() ? nullptr : array(s)});
    MultipleSubstFormat1Subtable m{};
    m.SubstFormat = 1;
    m.Coverage = coverage(std::move(glyphs));
    // Counted from the sequences and not from the glyphs, so a test can make the two disagree,
    // such as three glyphs with two sequences.
    m.SequenceCount = uint16_t(seqs.size());
    m.Sequence = sequences.back().data();
    multiple.push_back(m);
    subtable(l, 2, 1, &multiple.back());
  }
  void alternateSub(int l, std::vector<uint16_t> glyphs, std::vector<std::vector<uint16_t>> sets) {
    alternateSets.emplace_back();
    for (auto& s : sets) alternateSets.back().push_back(AlternateSetTable{uint16_t(s.size()), array(s)});
    AlternateSubstFormat1Subtable a{};
    a.Coverage = coveragePtr(std::move(glyphs));
    a.AlternateSetCount = uint16_t(sets.size());
    // Taken after the loop, because growing the vector may move its records.
    a.AlternateSet = alternateSets.back().data();
    alternate.push_back(a);
    subtable(l, 3, 1, &alternate.back());
  }
  // Wraps the last subtable of lookup l into an extension subtable (the
  // lookup becomes type 7).
  void wrapLast(int l) {
    // Needs at least one subtable, since the index is the count minus one.
    LookupTable& lk = lookup(l);
    SubTableStruct& slot = lk.SubTables[lk.SubTableCount - 1];
    wrapped.push_back(slot);
    // Records the lookup's type before it becomes 7 below. Wrapping another subtable therefore
    // needs the lookup to carry the inner type again, which subtable() restores when it adds one.
    extensions.push_back(ExtensionSubstFormat1Subtable{lk.LookupType, 8, &wrapped.back()});
    slot = SubTableStruct{0, 1, &extensions.back(), 0};
    lk.LookupType = 7;
  }
  // One ligature set per first glyph: (components after the first, ligature).
  void ligatureSub(int l, std::vector<uint16_t> firsts,
                   std::vector<std::vector<std::pair<std::vector<uint16_t>, uint16_t>>> sets) {
    ligatureSets.emplace_back();
    for (auto& set : sets) {
      // A new vector for each set keeps the ligature pointers stored in earlier sets valid. The
      // component count includes the first glyph: {2} counts as 2, and an empty list as 1, a
      // ligature of one glyph.
      ligatures.emplace_back();
      for (auto& [components, lig] : set)
        ligatures.back().push_back(LigatureTable{lig, uint16_t(components.size() + 1), array(components)});
      ligatureSets.back().push_back(LigatureSetTable{uint16_t(set.size()), nullptr, ligatures.back().data()});
    }
    LigatureSubstFormat1Subtable s{};
    s.Coverage = coveragePtr(std::move(firsts));
    s.LigSetCount = uint16_t(sets.size());
    s.LigatureSet = ligatureSets.back().data();
    ligature.push_back(s);
    subtable(l, 4, 1, &ligature.back());
  }
};

}  // namespace feafixture
