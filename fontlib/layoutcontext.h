// The context and chained-context subtables of both layout tables (GSUB
// lookup types 5 and 6, GPOS 7 and 8) share one layout and differ only in
// the names of their fields. ContextFamily names them once for each table
// (GsubContext, GposContext); the class-based rule sets and format 3 are
// parsed, written, freed and walked by the templates below, written once for
// both tables.
#pragma once

#include <tuple>

#include "fontlib/gpos.h"
#include "fontlib/gsub.h"
#include "fontlib/layoutparse.h"
#include "fontlib/layoutwrite.h"

// Picks the GSUB or the GPOS name of a field.
enum ContextTable { kContextGsub, kContextGpos };
template <ContextTable T, class Gsub, class Gpos>
constexpr auto pickName(Gsub gsub, Gpos gpos) {
  return std::get<T>(std::tuple<Gsub, Gpos>(gsub, gpos));
}

// The records and field names of one table: GSUB's first, GPOS' second.
template <ContextTable T>
struct ContextFamily {
  template <class Gsub, class Gpos>
  using Pick = std::tuple_element_t<T, std::tuple<Gsub, Gpos>>;

  using Context = Pick<ContextSubstFormat2Subtable, ContextPosFormat2Subtable>;
  using Set = Pick<SubClassSetTab, PosClassSetTable>;
  using Rule = Pick<SubClassRuleTab, PosClassRuleTab>;
  using Chain = Pick<ChainContextSubstFormat2Subtable, ChainContextPosFormat2Subtable>;
  using ChainSet = Pick<ChainSubClassSetTable, ChainPosClassSetTable>;
  using ChainRule = Pick<ChainSubClassRuleTab, ChainPosClassRuleTab>;
  using Chain3 = Pick<ChainContextSubstFormat3Subtable, ChainContextPosFormat3Subtable>;
  using Context3 = Pick<ContextSubstFormat3Subtable, ContextPosFormat3Subtable>;

  // Context: the rule sets of the subtable, the rules of a set, the lookup
  // records of a rule.
  static constexpr auto setCount =
      pickName<T>(&ContextSubstFormat2Subtable::SubClassSetCnt, &ContextPosFormat2Subtable::PosClassSetCnt);
  static constexpr auto setOffsets =
      pickName<T>(&ContextSubstFormat2Subtable::SubClassSetOffsets, &ContextPosFormat2Subtable::PosClassSetOffsets);
  static constexpr auto sets =
      pickName<T>(&ContextSubstFormat2Subtable::SubClassSet, &ContextPosFormat2Subtable::PosClassSet);
  static constexpr auto ruleCount = pickName<T>(&SubClassSetTab::SubClassRuleCnt, &PosClassSetTable::PosClassRuleCnt);
  static constexpr auto ruleOffsets =
      pickName<T>(&SubClassSetTab::SubClassRuleOffsets, &PosClassSetTable::PosClassRuleOffsets);
  static constexpr auto rules = pickName<T>(&SubClassSetTab::SubClassRule, &PosClassSetTable::PosClassRule);
  static constexpr auto lookupCount = pickName<T>(&SubClassRuleTab::SubstCount, &PosClassRuleTab::PosCount);
  static constexpr auto lookups =
      pickName<T>(&SubClassRuleTab::SubstLookupRecord, &PosClassRuleTab::PosLookupRecord);

  // Chained context, class-based: the same three levels.
  static constexpr auto chainSetCount = pickName<T>(&ChainContextSubstFormat2Subtable::ChainSubClassSetCnt,
                                                    &ChainContextPosFormat2Subtable::ChainPosClassSetCnt);
  static constexpr auto chainSetOffsets = pickName<T>(&ChainContextSubstFormat2Subtable::ChainSubClassSetOffsets,
                                                      &ChainContextPosFormat2Subtable::ChainPosClassSetOffsets);
  static constexpr auto chainSets = pickName<T>(&ChainContextSubstFormat2Subtable::ChainSubClassSet,
                                                &ChainContextPosFormat2Subtable::ChainPosClassSet);
  static constexpr auto chainRuleCount =
      pickName<T>(&ChainSubClassSetTable::ChainSubClassRuleCnt, &ChainPosClassSetTable::ChainPosClassRuleCnt);
  static constexpr auto chainRuleOffsets =
      pickName<T>(&ChainSubClassSetTable::ChainSubClassRuleOffsets, &ChainPosClassSetTable::ChainPosClassRuleOffsets);
  static constexpr auto chainRules =
      pickName<T>(&ChainSubClassSetTable::ChainSubClassRule, &ChainPosClassSetTable::ChainPosClassRule);
  static constexpr auto chainLookupCount =
      pickName<T>(&ChainSubClassRuleTab::SubstCount, &ChainPosClassRuleTab::PosCount);
  static constexpr auto chainLookups =
      pickName<T>(&ChainSubClassRuleTab::SubstLookupRecord, &ChainPosClassRuleTab::PosLookupRecord);

  // Context and chained context, coverage-based: the lookup records.
  static constexpr auto chain3LookupCount =
      pickName<T>(&ChainContextSubstFormat3Subtable::SubstCount, &ChainContextPosFormat3Subtable::PosCount);
  static constexpr auto chain3Lookups = pickName<T>(&ChainContextSubstFormat3Subtable::SubstLookupRecord,
                                                    &ChainContextPosFormat3Subtable::PosLookupRecord);
};

using GsubContext = ContextFamily<kContextGsub>;
using GposContext = ContextFamily<kContextGpos>;

// The offset of each field of the format 2 subtables from the subtable start.
enum : uint8_t {
  kContextCoverageField = 2,
  kContextClassDefField = 4,
  kContextSetCountField = 6,
  kContextSetOffsetsField = 8,
  kChainBacktrackClassDefField = 4,
  kChainInputClassDefField = 6,
  kChainLookaheadClassDefField = 8,
  kChainSetCountField = 10,
  kChainSetOffsetsField = 12,
};

// The class-based subtables are format 2 and the coverage-based ones
// format 3 in both tables.
constexpr uint16_t kContextClassFormat = 2;
constexpr uint16_t kContextCoverageFormat = 3;

// ---- parsing --------------------------------------------------------------------------------

// A context rule: GlyphCount, lookup count, GlyphCount - 1 classes (the
// first glyph is the covered one), the lookup records.
template <class F>
SfntStatus parseContextRule(LayoutParser& p, uint64_t at, typename F::Rule* rule) {
  rule->GlyphCount = p.r.u16(at);
  rule->*F::lookupCount = p.r.u16(at + 2);
  const uint32_t classes = rule->GlyphCount > 0 ? rule->GlyphCount - 1u : 0;
  rule->Class = p.words(at + 4, classes);
  lookupRecords(p, at + 4 + 2ull * classes, rule->*F::lookupCount, &(rule->*F::lookups));
  return p.status();
}

// A rule set of either kind: the rule count, the rule offsets from the set,
// each rule read by parseRule; the walk ends where the parse dies.
template <class Set, class Rule, class ParseRule>
SfntStatus parseRuleSet(LayoutParser& p, uint64_t at, Set* set, uint16_t Set::*ruleCount, uint16_t* Set::*ruleOffsets,
                        Rule* Set::*rules, ParseRule parseRule) {
  uint16_t& count = set->*ruleCount;
  count = p.r.u16(at);
  set->*ruleOffsets = p.words(at + 2, count);
  set->*rules = p.alloc<Rule>(count);
  for (uint32_t i = 0; i < count && !p.dead(); ++i) parseRule(p, at + (set->*ruleOffsets)[i], &(set->*rules)[i]);
  return p.status();
}

// The rule sets of a format 2 subtable at 'at': count sets behind offsets
// from the subtable, an absent one (offset 0) left empty.
template <class Set, class ParseSet>
void parseRuleSets(LayoutParser& p, uint64_t at, uint16_t count, const uint16_t* offsets, Set*& sets,
                   ParseSet parseSet) {
  sets = p.alloc<Set>(count);
  for (uint32_t i = 0; i < count && !p.dead(); ++i)
    if (offsets[i] != 0) parseSet(p, at + offsets[i], &sets[i]);
}

template <class F>
SfntStatus parseContextSet(LayoutParser& p, uint64_t at, typename F::Set* set) {
  return parseRuleSet(p, at, set, F::ruleCount, F::ruleOffsets, F::rules, parseContextRule<F>);
}

// A class-based context subtable at 'at' into the slot (its format already
// read); an absent rule set keeps offset 0.
template <class F>
SfntStatus parseContextFormat2(LayoutParser& p, uint64_t at, SubTableStruct* slot) {
  auto* s = newSubtable<typename F::Context>(p, slot);
  if (!s) return p.status();
  uint16_t& count = s->*F::setCount;
  s->SubstFormat = kContextClassFormat;
  s->CoverageOffset = p.r.u16(at + kContextCoverageField);
  s->ClassDefOffset = p.r.u16(at + kContextClassDefField);
  count = p.r.u16(at + kContextSetCountField);
  s->*F::setOffsets = p.words(at + kContextSetOffsetsField, count);
  if (p.dead()) return p.status();
  s->Coverage = newCoverage(p, at + s->CoverageOffset);
  ExtIntClassDefTab(p, at + s->ClassDefOffset, &s->ClassDef);
  s->ClassFormat = s->ClassDef ? s->ClassDef->ClassFormat : 0;
  parseRuleSets(p, at, count, s->*F::setOffsets, s->*F::sets, parseContextSet<F>);
  return p.status();
}

// A chained rule: backtrack classes, input classes (the first glyph left
// out), lookahead classes, each after its count, then the lookup records.
template <class F>
SfntStatus parseChainRule(LayoutParser& p, uint64_t at, typename F::ChainRule* rule) {
  uint64_t pos = at;
  rule->BacktrackGlyphCount = p.r.u16(pos);
  pos += 2;
  rule->Backtrack = classList(p, &pos, rule->BacktrackGlyphCount);
  rule->InputGlyphCount = p.r.u16(pos);
  pos += 2;
  rule->Input = classList(p, &pos, rule->InputGlyphCount > 1 ? rule->InputGlyphCount - 1u : 0);
  rule->LookaheadGlyphCount = p.r.u16(pos);
  pos += 2;
  rule->LookAhead = classList(p, &pos, rule->LookaheadGlyphCount);
  rule->*F::chainLookupCount = p.r.u16(pos);
  lookupRecords(p, pos + 2, rule->*F::chainLookupCount, &(rule->*F::chainLookups));
  return p.status();
}

template <class F>
SfntStatus parseChainSet(LayoutParser& p, uint64_t at, typename F::ChainSet* set) {
  return parseRuleSet(p, at, set, F::chainRuleCount, F::chainRuleOffsets, F::chainRules, parseChainRule<F>);
}

// A class-based chained context subtable at 'at' into the slot.
template <class F>
SfntStatus parseChainFormat2(LayoutParser& p, uint64_t at, SubTableStruct* slot) {
  auto* s = newSubtable<typename F::Chain>(p, slot);
  if (!s) return p.status();
  uint16_t& count = s->*F::chainSetCount;
  s->SubstFormat = kContextClassFormat;
  s->CoverageOffset = p.r.u16(at + kContextCoverageField);
  s->BacktrackClassDefOffset = p.r.u16(at + kChainBacktrackClassDefField);
  s->InputClassDefOffset = p.r.u16(at + kChainInputClassDefField);
  s->LookaheadClassDefOffset = p.r.u16(at + kChainLookaheadClassDefField);
  count = p.r.u16(at + kChainSetCountField);
  s->*F::chainSetOffsets = p.words(at + kChainSetOffsetsField, count);
  parseRuleSets(p, at, count, s->*F::chainSetOffsets, s->*F::chainSets, parseChainSet<F>);
  if (p.dead()) return p.status();
  s->Coverage = newCoverage(p, at + s->CoverageOffset);
  optionalClassDef(p, at, s->BacktrackClassDefOffset, &s->BacktrackClassFormat, &s->BacktrackClassDef);
  optionalClassDef(p, at, s->InputClassDefOffset, &s->InputClassFormat, &s->InputClassDef);
  optionalClassDef(p, at, s->LookaheadClassDefOffset, &s->LookaheadClassFormat, &s->LookaheadClassDef);
  return p.status();
}

// A coverage-based chained context subtable at 'at' into the slot (the GPOS
// record keeps a copy of its format, the GSUB one has none).
template <class F>
SfntStatus parseChainFormat3(LayoutParser& p, uint64_t at, SubTableStruct* slot) {
  auto* s = newSubtable<typename F::Chain3>(p, slot);
  if (!s) return p.status();
  if constexpr (requires { s->SubstFormat; }) s->SubstFormat = kContextCoverageFormat;
  uint64_t pos = at + 2;
  coverageSequence(p, at, &pos, &s->BacktrackGlyphCount, &s->BacktrackCoverageOffsets, &s->BacktrackCoverage);
  coverageSequence(p, at, &pos, &s->InputGlyphCount, &s->InputCoverageOffsets, &s->InputCoverage);
  coverageSequence(p, at, &pos, &s->LookaheadGlyphCount, &s->LookaheadCoverageOffsets, &s->LookaheadCoverage);
  s->*F::chain3LookupCount = p.r.u16(pos);
  lookupRecords(p, pos + 2, s->*F::chain3LookupCount, &(s->*F::chain3Lookups));
  return p.status();
}

// A coverage-based context subtable at 'at' into the slot: the glyph count,
// the lookup count, a coverage offset per input position, the lookup
// records. Backtrack and lookahead stay empty.
template <class F>
SfntStatus parseContextFormat3(LayoutParser& p, uint64_t at, SubTableStruct* slot) {
  auto* s = newSubtable<typename F::Context3>(p, slot);
  if (!s) return p.status();
  if constexpr (requires { s->SubstFormat; }) s->SubstFormat = kContextCoverageFormat;
  s->InputGlyphCount = p.r.u16(at + 2);
  s->*F::chain3LookupCount = p.r.u16(at + 4);
  uint64_t pos = at + 6;
  s->InputCoverageOffsets = classList(p, &pos, s->InputGlyphCount);
  s->InputCoverage = p.alloc<CoverageTable>(s->InputGlyphCount);
  for (uint32_t i = 0; i < s->InputGlyphCount && !p.dead(); ++i)
    ExtIntCoverageTable(p, at + s->InputCoverageOffsets[i], &s->InputCoverage[i]);
  lookupRecords(p, pos, s->*F::chain3LookupCount, &(s->*F::chain3Lookups));
  return p.status();
}

// ---- freeing --------------------------------------------------------------------------------

// What the subtable owns; the subtable record itself stays with the slot.
template <class F>
void freeContextFormat2(typename F::Context* s) {
  freeCoverageRecord(s->Coverage);
  freeClassDefRecord(s->ClassDef, s->ClassFormat);
  release(s->*F::setOffsets);
  for (uint32_t i = 0; i < s->*F::setCount && s->*F::sets; ++i) {
    typename F::Set& set = (s->*F::sets)[i];
    for (uint32_t j = 0; j < set.*F::ruleCount && set.*F::rules; ++j) {
      release((set.*F::rules)[j].Class);
      release((set.*F::rules)[j].*F::lookups);
    }
    release(set.*F::ruleOffsets);
    release(set.*F::rules);
  }
  release(s->*F::sets);
}

template <class F>
void freeChainFormat2(typename F::Chain* s) {
  freeCoverageRecord(s->Coverage);
  freeClassDefRecord(s->BacktrackClassDef, s->BacktrackClassFormat);
  freeClassDefRecord(s->InputClassDef, s->InputClassFormat);
  freeClassDefRecord(s->LookaheadClassDef, s->LookaheadClassFormat);
  release(s->*F::chainSetOffsets);
  for (uint32_t i = 0; i < s->*F::chainSetCount && s->*F::chainSets; ++i) {
    typename F::ChainSet& set = (s->*F::chainSets)[i];
    for (uint32_t j = 0; j < set.*F::chainRuleCount && set.*F::chainRules; ++j) {
      typename F::ChainRule& rule = (set.*F::chainRules)[j];
      release(rule.Backtrack);
      release(rule.Input);
      release(rule.LookAhead);
      release(rule.*F::chainLookups);
    }
    release(set.*F::chainRuleOffsets);
    release(set.*F::chainRules);
  }
  release(s->*F::chainSets);
}

template <class F>
void freeChainFormat3(typename F::Chain3* s) {
  freeCoverageArray(s->BacktrackGlyphCount, s->BacktrackCoverageOffsets, s->BacktrackCoverage);
  freeCoverageArray(s->InputGlyphCount, s->InputCoverageOffsets, s->InputCoverage);
  freeCoverageArray(s->LookaheadGlyphCount, s->LookaheadCoverageOffsets, s->LookaheadCoverage);
  release(s->*F::chain3Lookups);
}

// ---- writing --------------------------------------------------------------------------------

// Rule sets of the class-based context subtables of both tables: per set
// a count and rule offsets from the set, then the rules, each written by
// writeRule(pos, rule) (which returns the position after it).
template <class Set, class Rule, class WriteRule>
uint64_t writeRuleSets(LayoutWriter& w, uint64_t pos, uint64_t start, uint64_t offsetsAt, uint16_t count,
                       uint16_t* offsets, Set* sets, uint16_t Set::*ruleCount, uint16_t* Set::*ruleOffsets,
                       Rule* Set::*rules, SfntStatus* st, WriteRule writeRule) {
  for (uint32_t i = 0; i < count && sets; ++i) {
    if (!offsets || offsets[i] == 0) {
      w.put16(offsetsAt + 2ull * i, 0);
      continue;
    }
    Set& set = sets[i];
    const uint64_t setStart = pos;
    if (!w.offset(offsetsAt + 2ull * i, start, setStart, st, &offsets[i])) return pos;
    pos = w.put16(pos, set.*ruleCount);
    pos = w.words(pos, set.*ruleOffsets, set.*ruleCount);
    for (uint32_t j = 0; j < set.*ruleCount && set.*rules; ++j) {
      if (!w.offset(setStart + 2 + 2ull * j, setStart, pos, st, set.*ruleOffsets ? &(set.*ruleOffsets)[j] : nullptr))
        return pos;
      pos = writeRule(pos, (set.*rules)[j]);
    }
  }
  return pos;
}

// Context rule sets (GSUB 5.2 and GPOS 7.2): per rule GlyphCount, lookup
// count, GlyphCount - 1 classes and the lookup records.
template <class F>
uint64_t writeClassSets(LayoutWriter& w, uint64_t pos, uint64_t start, uint64_t offsetsAt, uint16_t count,
                        uint16_t* offsets, typename F::Set* sets, SfntStatus* st) {
  return writeRuleSets(w, pos, start, offsetsAt, count, offsets, sets, F::ruleCount, F::ruleOffsets, F::rules, st,
                       [&](uint64_t at, typename F::Rule& r) {
                         at = w.put16(at, r.GlyphCount);
                         at = w.put16(at, r.*F::lookupCount);
                         at = w.words(at, r.Class, r.GlyphCount > 0 ? r.GlyphCount - 1u : 0);
                         return IntExtSubstLookupRecord(w, at, r.*F::lookups, r.*F::lookupCount);
                       });
}

// Chained context rule sets (GSUB 6.2 and GPOS 8.2): per rule the
// backtrack, input (first glyph left out) and lookahead classes with their
// counts, then the lookup records.
template <class F>
uint64_t writeChainClassSets(LayoutWriter& w, uint64_t pos, uint64_t start, uint64_t offsetsAt, uint16_t count,
                             uint16_t* offsets, typename F::ChainSet* sets, SfntStatus* st) {
  return writeRuleSets(w, pos, start, offsetsAt, count, offsets, sets, F::chainRuleCount, F::chainRuleOffsets,
                       F::chainRules, st, [&](uint64_t at, typename F::ChainRule& r) {
                         at = w.put16(at, r.BacktrackGlyphCount);
                         at = w.words(at, r.Backtrack, r.BacktrackGlyphCount);
                         at = w.put16(at, r.InputGlyphCount);
                         at = w.words(at, r.Input, r.InputGlyphCount > 0 ? r.InputGlyphCount - 1u : 0);
                         at = w.put16(at, r.LookaheadGlyphCount);
                         at = w.words(at, r.LookAhead, r.LookaheadGlyphCount);
                         at = w.put16(at, r.*F::chainLookupCount);
                         return IntExtSubstLookupRecord(w, at, r.*F::chainLookups, r.*F::chainLookupCount);
                       });
}

// A class-based context subtable at pos; returns the position after it.
template <class F>
uint64_t writeContextFormat2(LayoutWriter& w, uint64_t pos, typename F::Context* s, SfntStatus* st) {
  const uint64_t start = pos;
  pos = w.put16(pos, kContextClassFormat);
  pos = w.put16(pos, s->CoverageOffset);
  pos = w.put16(pos, s->ClassDefOffset);
  pos = w.put16(pos, s->*F::setCount);
  pos = w.words(pos, s->*F::setOffsets, s->*F::setCount);
  pos = coverageAt(w, start + kContextCoverageField, start, pos, s->Coverage, &s->CoverageOffset, st);
  if (*st) return pos;
  pos = classDefAt(w, start + kContextClassDefField, start, pos, s->ClassFormat, s->ClassDef, &s->ClassDefOffset, st);
  if (*st) return pos;
  return writeClassSets<F>(w, pos, start, start + kContextSetOffsetsField, s->*F::setCount, s->*F::setOffsets,
                           s->*F::sets, st);
}

// A coverage-based context subtable at pos: format, glyph count, lookup
// count, the coverage offsets, the lookup records, then each coverage.
template <class F>
uint64_t writeContextFormat3(LayoutWriter& w, uint64_t pos, typename F::Context3* s, SfntStatus* st) {
  const uint64_t start = pos;
  const uint16_t count = s->*F::chain3LookupCount;
  pos = w.put16(pos, kContextCoverageFormat);
  pos = w.put16(pos, s->InputGlyphCount);
  pos = w.put16(pos, count);
  const uint64_t offsetsAt = pos;
  pos = w.words(pos, s->InputCoverageOffsets, s->InputGlyphCount);
  pos = IntExtSubstLookupRecord(w, pos, s->*F::chain3Lookups, count);
  for (uint32_t i = 0; i < s->InputGlyphCount && s->InputCoverage; ++i) {
    pos = coverageAt(w, offsetsAt + 2ull * i, start, pos, &s->InputCoverage[i],
                     s->InputCoverageOffsets ? &s->InputCoverageOffsets[i] : nullptr, st);
    if (*st) return pos;
  }
  return pos;
}

// A class-based chained context subtable at pos.
template <class F>
uint64_t writeChainFormat2(LayoutWriter& w, uint64_t pos, typename F::Chain* s, SfntStatus* st) {
  const uint64_t start = pos;
  pos = w.put16(pos, kContextClassFormat);
  pos = w.put16(pos, s->CoverageOffset);
  pos = w.put16(pos, s->BacktrackClassDefOffset);
  pos = w.put16(pos, s->InputClassDefOffset);
  pos = w.put16(pos, s->LookaheadClassDefOffset);
  pos = w.put16(pos, s->*F::chainSetCount);
  pos = w.words(pos, s->*F::chainSetOffsets, s->*F::chainSetCount);
  pos = coverageAt(w, start + kContextCoverageField, start, pos, s->Coverage, &s->CoverageOffset, st);
  if (*st) return pos;
  pos = optionalClassDefAt(w, start + kChainBacktrackClassDefField, start, pos, s->BacktrackClassFormat,
                           s->BacktrackClassDef, &s->BacktrackClassDefOffset, st);
  if (*st) return pos;
  pos = optionalClassDefAt(w, start + kChainInputClassDefField, start, pos, s->InputClassFormat, s->InputClassDef,
                           &s->InputClassDefOffset, st);
  if (*st) return pos;
  pos = optionalClassDefAt(w, start + kChainLookaheadClassDefField, start, pos, s->LookaheadClassFormat,
                           s->LookaheadClassDef, &s->LookaheadClassDefOffset, st);
  if (*st) return pos;
  return writeChainClassSets<F>(w, pos, start, start + kChainSetOffsetsField, s->*F::chainSetCount,
                                s->*F::chainSetOffsets, s->*F::chainSets, st);
}
