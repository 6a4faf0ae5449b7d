// Editing lists of the context rules of GSUB and GPOS: the rules of class
// rule sets and chained class rule sets, and the coverage-based chained
// contexts, each with its lookup records.
#include "fontlib/layoutlists.h"

#include <cstdlib>
#include <cstring>

#include "fontlib/basics.h"
#include "fontlib/layoutcontext.h"
#include "fontlib/layoutparse.h"
#include "fontlib/layoutlistsalloc.h"

using layoutlists::newListArray;

// ---- context rules -----------------------------------------------------------------------------------

namespace {

// Gives out its own copy of the records; out must arrive empty, since its pointer is overwritten.
// Null records give an empty list whatever count says, so count and entries stay in step.
SfntStatus copyRecords(const SubstLookupRecord* records, uint16_t count, LookupRecordList* out) {
  SfntStatus st = SFNT_OK;
  out->entries = newListArray<SubstLookupRecord>(records ? count : 0, &st);
  if (st) return st;
  if (out->entries) {
    std::memcpy(out->entries, records, sizeof(SubstLookupRecord) * count);
    out->count = count;
  }
  return SFNT_OK;
}

// A class list: an optional leading class, then count classes.
SfntStatus classList(int lead, const uint16_t* classes, uint32_t count, LayoutIndexList* out) {
  // A null array counts as no classes, and a leading class can still stand alone in the list.
  if (!classes) count = 0;
  // The leading class needs a slot too: lead 3 with classes 5 and 7 takes 3 items and gives 3, 5,
  // 7. No lead is shown by a negative value, because 0 is a valid class.
  const uint64_t n = count + (lead >= 0 ? 1 : 0);
  // LayoutIndexList counts in 16 bits, so a longer list would wrap its count.
  if (n > 0xFFFF) return SFNT_ERR_BAD_DATA;
  SfntStatus st = SFNT_OK;
  out->items = newListArray<uint16_t>(n, &st);
  if (st) return st;
  // The count is also the write position, so out must start zeroed. It does, as it lies in a rule
  // of a zero-filled array.
  if (lead >= 0) out->items[out->count++] = uint16_t(lead);
  for (uint32_t i = 0; i < count; ++i) out->items[out->count++] = classes[i];
  return SFNT_OK;
}

// The rule-set walk shared by the GSUB and GPOS forms of the records.
template <class Set, class Rule, class CallRule>
int forEachRule(uint16_t setCount, const Set* sets, uint16_t Set::*ruleCount, Rule* Set::*rules,
                uint16_t Rule::*lookupCount, SubstLookupRecord* Rule::*records, void* context, CallRule&& callRule,
                LookupRecordCallback record) {
  if (!sets) return 0;
  // A set without rules is passed over but keeps its index, so the rules of later sets still carry
  // the right class set.
  for (uint32_t c = 0; c < setCount; ++c)
    for (uint32_t j = 0; sets[c].*rules && j < sets[c].*ruleCount; ++j) {
      const Rule& r = (sets[c].*rules)[j];
      // The rule callback must come before the record callbacks of the same rule: appendRule
      // creates the slot that appendRuleRecord then fills.
      if (const int result = callRule(uint16_t(c), r)) return result;
      // A null record callback keeps this loop from starting, which is how the counting passes
      // visit rules only.
      for (uint32_t k = 0; record && r.*records && k < r.*lookupCount; ++k)
        if (const int result = record(context, &(r.*records)[k])) return result;
    }
  return 0;
}

template <class F>
int classRuleSets(uint16_t setCount, const typename F::Set* sets, void* context, ClassRuleCallback rule,
                  LookupRecordCallback record) {
  return forEachRule(setCount, sets, F::ruleCount, F::rules, F::lookupCount, F::lookups, context,
                     [&](uint16_t c, const typename F::Rule& r) {
                       // GlyphCount is passed on as stored, including the first glyph, though the
                       // class array starts at the second. Callbacks take off the one themselves,
                       // as appendRule does.
                       return rule ? rule(context, c, r.GlyphCount, r.Class, r.*F::lookupCount) : 0;
                     },
                     record);
}

template <class F>
int chainClassRuleSets(uint16_t setCount, const typename F::ChainSet* sets, void* context, ChainClassRuleCallback rule,
                       LookupRecordCallback record) {
  return forEachRule(setCount, sets, F::chainRuleCount, F::chainRules, F::chainLookupCount, F::chainLookups, context,
                     [&](uint16_t c, const typename F::ChainRule& r) {
                       return rule ? rule(context, c, r.BacktrackGlyphCount, r.Backtrack, r.InputGlyphCount, r.Input,
                                          r.LookaheadGlyphCount, r.LookAhead, r.*F::chainLookupCount)
                                   : 0;
                     },
                     record);
}

// Appending state of the rule lists: the rule callback appends a rule and
// makes room for its lookup records, the record callback fills them.
template <class List>
struct RuleFill {
  List* list;
  // Rules allocated after the counting pass. An append beyond it ends the walk with
  // SFNT_ERR_BAD_DATA, where the value lists of GPOS drop the surplus silently.
  uint64_t capacity;
};

// The context is the bare counter here, not a RuleFill; returning 0 keeps the walk going.
int countRule(void* ctx, uint16_t, uint16_t, const uint16_t*, uint16_t) {
  ++*static_cast<uint64_t*>(ctx);
  return 0;
}

int countChainRule(void* ctx, uint16_t, uint16_t, const uint16_t*, uint16_t, const uint16_t*, uint16_t,
                   const uint16_t*, uint16_t) {
  ++*static_cast<uint64_t*>(ctx);
  return 0;
}

int appendRule(void* ctx, uint16_t c, uint16_t glyphCount, const uint16_t* classes, uint16_t lookupCount) {
  auto* f = static_cast<RuleFill<ContextRuleList>*>(ctx);
  if (f->list->count >= f->capacity) return SFNT_ERR_BAD_DATA;
  // Counting the rule at once makes it rules[count - 1], where appendRuleRecord looks for it, and
  // lets ContextRuleListFree release it if a step below fails.
  ContextRule& rule = f->list->rules[f->list->count++];
  // In class set 2, a GlyphCount of 3 with classes 4 and 6 passes 2 classes and gives the input 2,
  // 4, 6. The test keeps a GlyphCount of 0 from wrapping to a huge number when one is taken off.
  SfntStatus st = classList(int(c), classes, glyphCount > 0 ? glyphCount - 1u : 0, &rule.input);
  // This only makes room. The count stays 0 and rises record by record, so a rule whose record
  // array is null ends with an empty list.
  if (!st) rule.lookups.entries = newListArray<SubstLookupRecord>(lookupCount, &st);
  return st;
}

// Relies on the order of forEachRule: the records of a rule follow directly on its appendRule, and
// there are no more of them than the lookupCount that sized entries.
int appendRuleRecord(void* ctx, const SubstLookupRecord* record) {
  auto* f = static_cast<RuleFill<ContextRuleList>*>(ctx);
  LookupRecordList& l = f->list->rules[f->list->count - 1].lookups;
  l.entries[l.count++] = *record;
  return 0;
}

int appendChainRule(void* ctx, uint16_t c, uint16_t backtrackCount, const uint16_t* backtrack, uint16_t inputCount,
                    const uint16_t* input, uint16_t lookaheadCount, const uint16_t* lookahead, uint16_t lookupCount) {
  auto* f = static_cast<RuleFill<ChainContextRuleList>*>(ctx);
  if (f->list->count >= f->capacity) return SFNT_ERR_BAD_DATA;
  ChainContextRule& rule = f->list->rules[f->list->count++];
  // The -1 asks for no leading class. Only the input sequence gets the class set index, because
  // only its array leaves out the first glyph.
  SfntStatus st = classList(-1, backtrack, backtrackCount, &rule.backtrack);
  if (!st) st = classList(int(c), input, inputCount > 1 ? inputCount - 1u : 0, &rule.input);
  if (!st) st = classList(-1, lookahead, lookaheadCount, &rule.lookahead);
  if (!st) rule.lookups.entries = newListArray<SubstLookupRecord>(lookupCount, &st);
  return st;
}

int appendChainRuleRecord(void* ctx, const SubstLookupRecord* record) {
  auto* f = static_cast<RuleFill<ChainContextRuleList>*>(ctx);
  LookupRecordList& l = f->list->rules[f->list->count - 1].lookups;
  l.entries[l.count++] = *record;
  return 0;
}

// Builds a rule list with a walk that takes (context, rule callback, record callback).
template <class Walk>
SfntStatus contextRules(Walk&& walk, ContextRuleList* out) {
  *out = ContextRuleList{};
  uint64_t n = 0;
  // The first pass hands the walk a counter, the second a RuleFill. The walk takes its context as
  // an argument for this reason, and it must visit the same rules both times.
  walk(&n, countRule, nullptr);
  SfntStatus st = SFNT_OK;
  out->rules = newListArray<ContextRule>(n, &st);
  if (st) return st;
  RuleFill<ContextRuleList> fill{out, n};
  st = SfntStatus(walk(&fill, appendRule, appendRuleRecord));
  // The count rose during the walk, so this covers the finished rules and the one that failed
  // halfway.
  if (st) ContextRuleListFree(out);
  return st;
}

// The same two passes as contextRules, kept apart because the callback signatures and the rule
// type differ.
template <class Walk>
SfntStatus chainRules(Walk&& walk, ChainContextRuleList* out) {
  *out = ChainContextRuleList{};
  uint64_t n = 0;
  walk(&n, countChainRule, nullptr);
  SfntStatus st = SFNT_OK;
  out->rules = newListArray<ChainContextRule>(n, &st);
  if (st) return st;
  RuleFill<ChainContextRuleList> fill{out, n};
  st = SfntStatus(walk(&fill, appendChainRule, appendChainRuleRecord));
  if (st) ChainContextRuleListFree(out);
  return st;
}

// The coverage fields have the same names in both subtable types and are read through Sub. The
// lookup record fields do not, so the callers pass those separately.
template <class Sub>
SfntStatus chainFormat3(const Sub* s, const SubstLookupRecord* records, uint16_t count, ChainContextFmt3* out) {
  *out = ChainContextFmt3{};
  if (!s) return SFNT_OK;
  // Each step runs only if the ones before it succeeded. As out was cleared first,
  // ChainContextFmt3Free finds every member either built or empty.
  SfntStatus st = CoverageIndexListListAlloc(s->BacktrackGlyphCount, s->BacktrackCoverage, &out->backtrack);
  if (!st) st = CoverageIndexListListAlloc(s->InputGlyphCount, s->InputCoverage, &out->input);
  if (!st) st = CoverageIndexListListAlloc(s->LookaheadGlyphCount, s->LookaheadCoverage, &out->lookahead);
  if (!st) st = copyRecords(records, count, &out->lookups);
  if (st) ChainContextFmt3Free(out);
  return st;
}

}  // namespace

int ClassRuleSetsForEach(uint16_t setCount, const SubClassSetTab* sets, void* context, ClassRuleCallback rule,
                         LookupRecordCallback record) {
  return classRuleSets<GsubContext>(setCount, sets, context, rule, record);
}

int ClassRuleSetsForEach(uint16_t setCount, const PosClassSetTable* sets, void* context, ClassRuleCallback rule,
                         LookupRecordCallback record) {
  return classRuleSets<GposContext>(setCount, sets, context, rule, record);
}

int ChainClassRuleSetsForEach(uint16_t setCount, const ChainSubClassSetTable* sets, void* context,
                              ChainClassRuleCallback rule, LookupRecordCallback record) {
  return chainClassRuleSets<GsubContext>(setCount, sets, context, rule, record);
}

int ChainClassRuleSetsForEach(uint16_t setCount, const ChainPosClassSetTable* sets, void* context,
                              ChainClassRuleCallback rule, LookupRecordCallback record) {
  return chainClassRuleSets<GposContext>(setCount, sets, context, rule, record);
}

// The list in out is overwritten without being released, so one that still holds rules must go
// through ContextRuleListFree first.
SfntStatus GSUBLut5Fmt2ContextRuleListAlloc(const ContextSubstFormat2Subtable* s, ContextRuleList* out) {
  return contextRules(
      [&](void* ctx, ClassRuleCallback rule, LookupRecordCallback record) {
        // A null subtable walks nothing in both passes, which gives an empty list and SFNT_OK.
        return s ? ClassRuleSetsForEach(s->SubClassSetCnt, s->SubClassSet, ctx, rule, record) : 0;
      },
      out);
}

SfntStatus GPOSLut7Fmt2ContextRuleListAlloc(const ContextPosFormat2Subtable* s, ContextRuleList* out) {
  return contextRules(
      [&](void* ctx, ClassRuleCallback rule, LookupRecordCallback record) {
        return s ? ClassRuleSetsForEach(s->PosClassSetCnt, s->PosClassSet, ctx, rule, record) : 0;
      },
      out);
}

SfntStatus GSUBLut6Fmt2ChainContextRuleListAlloc(const ChainContextSubstFormat2Subtable* s, ChainContextRuleList* out) {
  return chainRules(
      [&](void* ctx, ChainClassRuleCallback rule, LookupRecordCallback record) {
        return s ? ChainClassRuleSetsForEach(s->ChainSubClassSetCnt, s->ChainSubClassSet, ctx, rule, record) : 0;
      },
      out);
}

SfntStatus GPOSLut8Fmt2ChainContextRuleListAlloc(const ChainContextPosFormat2Subtable* s, ChainContextRuleList* out) {
  return chainRules(
      [&](void* ctx, ChainClassRuleCallback rule, LookupRecordCallback record) {
        return s ? ChainClassRuleSetsForEach(s->ChainPosClassSetCnt, s->ChainPosClassSet, ctx, rule, record) : 0;
      },
      out);
}

SfntStatus GSUBLut6Fmt3ChainContextAlloc(const ChainContextSubstFormat3Subtable* s, ChainContextFmt3* out) {
  // The tests keep a null s from being read; chainFormat3 then returns an empty record with
  // SFNT_OK.
  return chainFormat3(s, s ? s->SubstLookupRecord : nullptr, s ? s->SubstCount : 0, out);
}

SfntStatus GPOSLut8Fmt3ChainContextAlloc(const ChainContextPosFormat3Subtable* s, ChainContextFmt3* out) {
  return chainFormat3(s, s ? s->PosLookupRecord : nullptr, s ? s->PosCount : 0, out);
}

// Releases the contents only; the structure itself belongs to the rule or record around it.
void LookupRecordListFree(LookupRecordList* list) {
  if (!list) return;
  release(list->entries);
  list->count = 0;
}

void ContextRuleFree(ContextRule* rule) {
  if (!rule) return;
  LayoutIndexListFree(&rule->input);
  LookupRecordListFree(&rule->lookups);
}

void ChainContextRuleFree(ChainContextRule* rule) {
  if (!rule) return;
  LayoutIndexListFree(&rule->backtrack);
  LayoutIndexListFree(&rule->input);
  LayoutIndexListFree(&rule->lookahead);
  LookupRecordListFree(&rule->lookups);
}

// The rules own their arrays, so they are emptied before the array that holds them goes. The list
// structure stays with the caller, with a count of 0.
void ContextRuleListFree(ContextRuleList* list) {
  if (!list) return;
  for (uint32_t i = 0; i < list->count && list->rules; ++i) ContextRuleFree(&list->rules[i]);
  release(list->rules);
  list->count = 0;
}

void ChainContextRuleListFree(ChainContextRuleList* list) {
  if (!list) return;
  for (uint32_t i = 0; i < list->count && list->rules; ++i) ChainContextRuleFree(&list->rules[i]);
  release(list->rules);
  list->count = 0;
}

void ChainContextFmt3Free(ChainContextFmt3* record) {
  if (!record) return;
  LayoutIndexListListFree(&record->backtrack);
  LayoutIndexListListFree(&record->input);
  LayoutIndexListListFree(&record->lookahead);
  LookupRecordListFree(&record->lookups);
}

// Releases the contents of each record and then the array itself, so records must be the start of
// a block that std::free accepts and not a local array. Null is accepted with any count, as the
// loop is skipped and free ignores null.
void ChainContextFmt3ArrayFree(ChainContextFmt3* records, uint32_t count) {
  for (uint32_t i = 0; i < count && records; ++i) ChainContextFmt3Free(&records[i]);
  std::free(records);
}
