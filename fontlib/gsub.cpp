// GSUB subtables: one parser per lookup type (single, multiple, alternate,
// ligature, context, chaining context, extension) and the routine that
// releases a GSUB subtable slot.
#include "fontlib/gsub.h"

#include <cstdio>

#include "fontlib/layoutparse.h"

namespace {

SfntStatus fillSubTableSingle(LayoutParser& p, uint64_t at, SubTableStruct* slot) {
  if (slot->SubstFormat == 1) {
    auto* s = p.make<SingleSubstFormat1Subtable>();
    if (!s) return p.status();
    slot->Subtable = s;
    s->CoverageOffset = p.r.u16(at + 2);
    s->DeltaGlyphID = p.r.s16(at + 4);
    ExtIntCoverageTable(p, at + s->CoverageOffset, &s->Coverage);
  } else if (slot->SubstFormat == 2) {
    auto* s = p.make<SingleSubstFormat2Subtable>();
    if (!s) return p.status();
    slot->Subtable = s;
    s->CoverageOffset = p.r.u16(at + 2);
    s->GlyphCount = p.r.u16(at + 4);
    s->Substitute = p.words(at + 6, s->GlyphCount);
    ExtIntCoverageTable(p, at + s->CoverageOffset, &s->Coverage);
  } else {
    std::printf("unknown format identifier for single subst subtable !\n");
  }
  return p.status();
}

SfntStatus fillSequenceTable(LayoutParser& p, uint64_t at, SequenceTable* sequence) {
  sequence->GlyphCount = p.r.u16(at);
  if (sequence->GlyphCount != 0) sequence->Substitute = p.words(at + 2, sequence->GlyphCount);
  return p.status();
}

SfntStatus fillSubTableMultiple(LayoutParser& p, uint64_t at, SubTableStruct* slot) {
  if (slot->SubstFormat != 1) {
    std::printf("unknown format identifier for multiple substitution subtable !\n");
    return SFNT_OK;
  }
  auto* s = p.make<MultipleSubstFormat1Subtable>();
  if (!s) return p.status();
  slot->Subtable = s;
  s->SubstFormat = 1;
  s->CoverageOffset = p.r.u16(at + 2);
  s->SequenceCount = p.r.u16(at + 4);
  s->SequenceOffsets = p.words(at + 6, s->SequenceCount);
  s->Sequence = p.alloc<SequenceTable>(s->SequenceCount);
  for (uint32_t i = 0; i < s->SequenceCount && !p.dead(); ++i)
    fillSequenceTable(p, at + s->SequenceOffsets[i], &s->Sequence[i]);
  if (!p.dead()) ExtIntCoverageTable(p, at + s->CoverageOffset, &s->Coverage);
  return p.status();
}

// The coverage index of a set is looked up only for the message a missing
// glyph gives; counting once replaces a walk per index.
void checkCoverageIndex(const CoverageTable* coverage, int covered, uint32_t index) {
  if (int64_t(index) < covered) return;
  int gid = 0;
  GetSingleCoverageValue(coverage, int(index), &gid);
}

SfntStatus fillSubTableAlternate(LayoutParser& p, uint64_t at, SubTableStruct* slot) {
  if (slot->SubstFormat != 1) {
    std::printf("<fillSubTableAlternate> Error: pSubTableStruct->SubstFormat == 1 expected, found: %d !\n",
                slot->SubstFormat);
    return SFNT_OK;
  }
  auto* s = p.make<AlternateSubstFormat1Subtable>();
  if (!s) return p.status();
  slot->Subtable = s;
  s->CoverageOffset = p.r.u16(at + 2);
  s->Coverage = newCoverage(p, at + s->CoverageOffset);
  s->AlternateSetCount = p.r.u16(at + 4);
  s->AlternateSetOffsets = p.words(at + 6, s->AlternateSetCount);
  s->AlternateSet = p.alloc<AlternateSetTable>(s->AlternateSetCount);
  if (p.dead()) return p.status();
  const int covered = coverageCount(s->Coverage);
  if (covered != s->AlternateSetCount)
    std::printf("Number of coverage values %d does not                             match number of AlternateSets %d ! \n",
                covered, s->AlternateSetCount);
  for (uint32_t i = 0; i < s->AlternateSetCount && !p.dead(); ++i) {
    checkCoverageIndex(s->Coverage, covered, i);
    const uint64_t set = at + s->AlternateSetOffsets[i];
    AlternateSetTable* a = &s->AlternateSet[i];
    a->GlyphCount = p.r.u16(set);
    a->Alternate = p.words(set + 2, a->GlyphCount);
  }
  return p.status();
}

SfntStatus fillSubTableLigature(LayoutParser& p, uint64_t at, SubTableStruct* slot) {
  if (slot->SubstFormat != 1) {
    std::printf("Error: pSubTableStruct->SubstFormat == 1 expected !\n");
    std::printf("unknown format identifier for ligature subst subtable ! %d\n", slot->SubstFormat);
    return 1;
  }
  auto* s = p.make<LigatureSubstFormat1Subtable>();
  if (!s) return p.status();
  slot->Subtable = s;
  s->CoverageOffset = p.r.u16(at + 2);
  s->Coverage = newCoverage(p, at + s->CoverageOffset);
  const int covered = coverageCount(s->Coverage);
  s->LigSetCount = p.r.u16(at + 4);
  s->LigatureSetOffsets = p.words(at + 6, s->LigSetCount);
  s->LigatureSet = p.alloc<LigatureSetTable>(s->LigSetCount);
  for (uint32_t i = 0; i < s->LigSetCount && !p.dead(); ++i) {
    checkCoverageIndex(s->Coverage, covered, i);
    const uint64_t setAt = at + s->LigatureSetOffsets[i];
    LigatureSetTable* set = &s->LigatureSet[i];
    set->LigatureCount = p.r.u16(setAt);
    set->LigatureOffsets = p.words(setAt + 2, set->LigatureCount);
    set->Ligature = p.alloc<LigatureTable>(set->LigatureCount);
    for (uint32_t j = 0; j < set->LigatureCount && !p.dead(); ++j) {
      const uint64_t ligAt = setAt + set->LigatureOffsets[j];
      LigatureTable* lig = &set->Ligature[j];
      lig->LigGlyph = p.r.u16(ligAt);
      lig->CompCount = p.r.u16(ligAt + 2);
      if (lig->CompCount > 1 && p.r.needArray(ligAt + 4, lig->CompCount - 1u, 2)) {
        lig->Component = p.alloc<uint16_t>(lig->CompCount);
        for (uint32_t c = 0; lig->Component && c + 1 < lig->CompCount; ++c)
          lig->Component[c] = p.r.u16(ligAt + 4 + 2ull * c);
      } else if (lig->CompCount == 1) {
        lig->Component = p.alloc<uint16_t>(1);
      }
    }
  }
  return p.status();
}

SfntStatus fillSubClassRule(LayoutParser& p, uint64_t at, SubClassRuleTab* rule) {
  rule->GlyphCount = p.r.u16(at);
  rule->SubstCount = p.r.u16(at + 2);
  const uint32_t classes = rule->GlyphCount > 0 ? rule->GlyphCount - 1u : 0;
  rule->Class = p.words(at + 4, classes);
  const uint64_t records = at + 4 + 2ull * classes;
  if (p.r.needArray(records, rule->SubstCount, 4)) {
    rule->SubstLookupRecord = p.alloc<SubstLookupRecord>(rule->SubstCount);
    for (uint32_t i = 0; rule->SubstLookupRecord && i < rule->SubstCount; ++i)
      rule->SubstLookupRecord[i] = {p.r.u16(records + 4ull * i), p.r.u16(records + 4ull * i + 2)};
  }
  return p.status();
}

SfntStatus fillSubClassSet(LayoutParser& p, uint64_t at, SubClassSetTab* set) {
  set->SubClassRuleCnt = p.r.u16(at);
  set->SubClassRuleOffsets = p.words(at + 2, set->SubClassRuleCnt);
  set->SubClassRule = p.alloc<SubClassRuleTab>(set->SubClassRuleCnt);
  for (uint32_t i = 0; i < set->SubClassRuleCnt && !p.dead(); ++i)
    if (fillSubClassRule(p, at + set->SubClassRuleOffsets[i], &set->SubClassRule[i]) != SFNT_OK) break;
  return p.status();
}

SfntStatus fillSubTableContext(LayoutParser& p, uint64_t at, SubTableStruct* slot) {
  if (slot->SubstFormat == 1) {
    std::printf("Error: CONTEXT_SUBST_FORMAT_1_SUBTABLE not yet supported !\n");
    return 1;
  }
  if (slot->SubstFormat == 3) {
    slot->Subtable = p.make<ContextSubstFormat3Subtable>();
    return p.status();
  }
  if (slot->SubstFormat != 2) {
    std::printf("Error: unknown CONTEXT_SUBSTITUTION Format %d\n", slot->SubstFormat);
    return 1;
  }
  auto* s = p.make<ContextSubstFormat2Subtable>();
  if (!s) return p.status();
  slot->Subtable = s;
  s->SubstFormat = 2;
  s->CoverageOffset = p.r.u16(at + 2);
  s->ClassDefOffset = p.r.u16(at + 4);
  s->SubClassSetCnt = p.r.u16(at + 6);
  s->SubClassSetOffsets = p.words(at + 8, s->SubClassSetCnt);
  if (p.dead()) return p.status();
  s->Coverage = newCoverage(p, at + s->CoverageOffset);
  ExtIntClassDefTab(p, at + s->ClassDefOffset, &s->ClassDef);
  s->ClassFormat = s->ClassDef ? s->ClassDef->ClassFormat : 0;
  s->SubClassSet = p.alloc<SubClassSetTab>(s->SubClassSetCnt);
  for (uint32_t i = 0; i < s->SubClassSetCnt && !p.dead(); ++i)
    if (s->SubClassSetOffsets[i] != 0) fillSubClassSet(p, at + s->SubClassSetOffsets[i], &s->SubClassSet[i]);
  return p.status();
}

// Reads count classes at *at (moved past them); no array for a count of 0.
uint16_t* classList(LayoutParser& p, uint64_t* at, uint32_t count) {
  uint16_t* a = p.words(*at, count);
  *at += 2ull * count;
  return a;
}

SfntStatus fillChainSubClassRule(LayoutParser& p, uint64_t at, ChainSubClassRuleTab* rule) {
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
  rule->SubstCount = p.r.u16(pos);
  pos += 2;
  if (p.r.needArray(pos, rule->SubstCount, 4)) {
    rule->SubstLookupRecord = p.alloc<SubstLookupRecord>(rule->SubstCount);
    for (uint32_t i = 0; rule->SubstLookupRecord && i < rule->SubstCount; ++i)
      rule->SubstLookupRecord[i] = {p.r.u16(pos + 4ull * i), p.r.u16(pos + 4ull * i + 2)};
  }
  return p.status();
}

SfntStatus fillChainSubClassSet(LayoutParser& p, uint64_t at, ChainSubClassSetTable* set) {
  set->ChainSubClassRuleCnt = p.r.u16(at);
  set->ChainSubClassRuleOffsets = p.words(at + 2, set->ChainSubClassRuleCnt);
  set->ChainSubClassRule = p.alloc<ChainSubClassRuleTab>(set->ChainSubClassRuleCnt);
  for (uint32_t i = 0; i < set->ChainSubClassRuleCnt && !p.dead(); ++i)
    fillChainSubClassRule(p, at + set->ChainSubClassRuleOffsets[i], &set->ChainSubClassRule[i]);
  return p.status();
}

void optionalClassDef(LayoutParser& p, uint64_t at, uint16_t offset, uint16_t* format, ClassDefTab** classDef) {
  *format = 0;
  if (offset == 0) return;
  ExtIntClassDefTab(p, at + offset, classDef);
  if (*classDef) *format = (*classDef)->ClassFormat;
}

// Format 3 coverage arrays: count at *at, then the offsets; each coverage
// from the subtable start.
void coverageSequence(LayoutParser& p, uint64_t sub, uint64_t* at, uint16_t* count, uint16_t** offsets,
                      CoverageTable** coverages) {
  *count = p.r.u16(*at);
  *at += 2;
  *offsets = classList(p, at, *count);
  *coverages = p.alloc<CoverageTable>(*count);
  for (uint32_t i = 0; i < *count && !p.dead(); ++i) ExtIntCoverageTable(p, sub + (*offsets)[i], &(*coverages)[i]);
}

SfntStatus fillSubTableChainingContext(LayoutParser& p, uint64_t at, SubTableStruct* slot) {
  if (slot->SubstFormat == 1) {
    std::printf("Error: CHAINING_CONTEXT_SUBST_FORMAT_1_SUBTABLE not yet supported !\n");
    return 1;
  }
  if (slot->SubstFormat == 2) {
    auto* s = p.make<ChainContextSubstFormat2Subtable>();
    if (!s) return p.status();
    slot->Subtable = s;
    s->SubstFormat = 2;
    s->CoverageOffset = p.r.u16(at + 2);
    s->BacktrackClassDefOffset = p.r.u16(at + 4);
    s->InputClassDefOffset = p.r.u16(at + 6);
    s->LookaheadClassDefOffset = p.r.u16(at + 8);
    s->ChainSubClassSetCnt = p.r.u16(at + 10);
    s->ChainSubClassSetOffsets = p.words(at + 12, s->ChainSubClassSetCnt);
    s->ChainSubClassSet = p.alloc<ChainSubClassSetTable>(s->ChainSubClassSetCnt);
    for (uint32_t i = 0; i < s->ChainSubClassSetCnt && !p.dead(); ++i)
      if (s->ChainSubClassSetOffsets[i] != 0)
        fillChainSubClassSet(p, at + s->ChainSubClassSetOffsets[i], &s->ChainSubClassSet[i]);
    if (p.dead()) return p.status();
    s->Coverage = newCoverage(p, at + s->CoverageOffset);
    optionalClassDef(p, at, s->BacktrackClassDefOffset, &s->BacktrackClassFormat, &s->BacktrackClassDef);
    optionalClassDef(p, at, s->InputClassDefOffset, &s->InputClassFormat, &s->InputClassDef);
    optionalClassDef(p, at, s->LookaheadClassDefOffset, &s->LookaheadClassFormat, &s->LookaheadClassDef);
    return p.status();
  }
  if (slot->SubstFormat == 3) {
    auto* s = p.make<ChainContextSubstFormat3Subtable>();
    if (!s) return p.status();
    slot->Subtable = s;
    uint64_t pos = at + 2;
    coverageSequence(p, at, &pos, &s->BacktrackGlyphCount, &s->BacktrackCoverageOffsets, &s->BacktrackCoverage);
    coverageSequence(p, at, &pos, &s->InputGlyphCount, &s->InputCoverageOffsets, &s->InputCoverage);
    coverageSequence(p, at, &pos, &s->LookaheadGlyphCount, &s->LookaheadCoverageOffsets, &s->LookaheadCoverage);
    s->SubstCount = p.r.u16(pos);
    pos += 2;
    if (p.r.needArray(pos, s->SubstCount, 4)) {
      s->SubstLookupRecord = p.alloc<SubstLookupRecord>(s->SubstCount);
      for (uint32_t i = 0; s->SubstLookupRecord && i < s->SubstCount; ++i)
        s->SubstLookupRecord[i] = {p.r.u16(pos + 4ull * i), p.r.u16(pos + 4ull * i + 2)};
    }
    return p.status();
  }
  std::printf("Error: unknown CHAINING_CONTEXT_SUBSTITUTION Format %d\n", slot->SubstFormat);
  return 1;
}

SfntStatus fillSubTableExtension(LayoutParser& p, uint64_t at, SubTableStruct* slot) {
  if (slot->SubstFormat != 1) {
    std::printf("tteigsub <fillSubTableExtension>: unexpected format %d\n", slot->SubstFormat);
    return SFNT_OK;
  }
  auto* s = p.make<ExtensionSubstFormat1Subtable>();
  if (!s) return p.status();
  slot->Subtable = s;
  s->ExtensionLookupType = p.r.u16(at + 2);
  s->ExtensionOffset = p.r.u32(at + 4);
  if (p.dead()) return p.status();
  if (s->ExtensionLookupType < 1 || s->ExtensionLookupType > 6) {
    std::printf("<fillSubTableExtension> GSUB unknown Extension Lookup Type: %d !\n", s->ExtensionLookupType);
    return SFNT_OK;
  }
  s->ExtensionSubTable = p.make<SubTableStruct>();
  if (!s->ExtensionSubTable) return p.status();
  return fillGsubSubtable(p, s->ExtensionLookupType, at + s->ExtensionOffset, s->ExtensionSubTable);
}

// ---- freeing ------------------------------------------------------------------------------

template <class Set, class Rule>
void freeClassRules(Set* set, uint16_t count, uint16_t*& offsets, Rule*& rules) {
  (void)set;
  for (uint32_t i = 0; i < count && rules; ++i) {
    release(rules[i].Class);
    release(rules[i].SubstLookupRecord);
  }
  release(offsets);
  release(rules);
}

void freeChainRule(ChainSubClassRuleTab* rule) {
  release(rule->Backtrack);
  release(rule->Input);
  release(rule->LookAhead);
  release(rule->SubstLookupRecord);
}

void freeClassDefRecord(ClassDefTab*& classDef, uint16_t format) {
  freeClassDefTab(classDef, format);
  release(classDef);
}

void freeCoverageRecord(CoverageTable*& coverage) {
  freeCoverageTable(coverage);
  release(coverage);
}

void freeCoverageArray(uint16_t count, uint16_t*& offsets, CoverageTable*& coverages) {
  release(offsets);
  for (uint32_t i = 0; i < count && coverages; ++i) freeCoverageTable(&coverages[i]);
  release(coverages);
}

}  // namespace

SfntStatus fillGsubSubtable(LayoutParser& p, uint16_t lookupType, uint64_t at, SubTableStruct* slot) {
  slot->SubstFormat = p.r.u16(at);
  if (p.dead()) return p.status();
  switch (lookupType) {
    case 1: return fillSubTableSingle(p, at, slot);
    case 2: return fillSubTableMultiple(p, at, slot);
    case 3: return fillSubTableAlternate(p, at, slot);
    case 4: return fillSubTableLigature(p, at, slot);
    case 5: return fillSubTableContext(p, at, slot);
    case 6: return fillSubTableChainingContext(p, at, slot);
    case 7: return fillSubTableExtension(p, at, slot);
    default: return SFNT_OK;
  }
}

SfntStatus freeGsubSubtable(SubTableStruct* slot, uint16_t lookupType) {
  if (!slot || !slot->Subtable) return SFNT_OK;
  const uint16_t format = slot->SubstFormat;
  switch (lookupType) {
    case 1:
      if (format == 1) {
        freeCoverageTable(&static_cast<SingleSubstFormat1Subtable*>(slot->Subtable)->Coverage);
      } else if (format == 2) {
        auto* s = static_cast<SingleSubstFormat2Subtable*>(slot->Subtable);
        release(s->Substitute);
        freeCoverageTable(&s->Coverage);
      }
      break;
    case 2:
      if (format == 1) {
        auto* s = static_cast<MultipleSubstFormat1Subtable*>(slot->Subtable);
        freeCoverageTable(&s->Coverage);
        for (uint32_t i = 0; i < s->SequenceCount && s->Sequence; ++i) release(s->Sequence[i].Substitute);
        release(s->Sequence);
        release(s->SequenceOffsets);
      }
      break;
    case 3:
      if (format == 1) {
        auto* s = static_cast<AlternateSubstFormat1Subtable*>(slot->Subtable);
        for (uint32_t i = 0; i < s->AlternateSetCount && s->AlternateSet; ++i) release(s->AlternateSet[i].Alternate);
        release(s->AlternateSet);
        release(s->AlternateSetOffsets);
        freeCoverageRecord(s->Coverage);
      }
      break;
    case 4:
      if (format == 1) {
        auto* s = static_cast<LigatureSubstFormat1Subtable*>(slot->Subtable);
        freeCoverageRecord(s->Coverage);
        for (uint32_t i = 0; i < s->LigSetCount && s->LigatureSet; ++i) {
          LigatureSetTable& set = s->LigatureSet[i];
          for (uint32_t j = 0; j < set.LigatureCount && set.Ligature; ++j) release(set.Ligature[j].Component);
          release(set.Ligature);
          release(set.LigatureOffsets);
        }
        release(s->LigatureSet);
        release(s->LigatureSetOffsets);
      }
      break;
    case 5:
      if (format == 2) {
        auto* s = static_cast<ContextSubstFormat2Subtable*>(slot->Subtable);
        freeCoverageRecord(s->Coverage);
        freeClassDefRecord(s->ClassDef, s->ClassFormat);
        release(s->SubClassSetOffsets);
        for (uint32_t i = 0; i < s->SubClassSetCnt && s->SubClassSet; ++i) {
          SubClassSetTab& set = s->SubClassSet[i];
          freeClassRules(&set, set.SubClassRuleCnt, set.SubClassRuleOffsets, set.SubClassRule);
        }
        release(s->SubClassSet);
      }
      break;
    case 6:
      if (format == 2) {
        auto* s = static_cast<ChainContextSubstFormat2Subtable*>(slot->Subtable);
        freeCoverageRecord(s->Coverage);
        freeClassDefRecord(s->BacktrackClassDef, s->BacktrackClassFormat);
        freeClassDefRecord(s->InputClassDef, s->InputClassFormat);
        freeClassDefRecord(s->LookaheadClassDef, s->LookaheadClassFormat);
        release(s->ChainSubClassSetOffsets);
        for (uint32_t i = 0; i < s->ChainSubClassSetCnt && s->ChainSubClassSet; ++i) {
          ChainSubClassSetTable& set = s->ChainSubClassSet[i];
          for (uint32_t j = 0; j < set.ChainSubClassRuleCnt && set.ChainSubClassRule; ++j)
            freeChainRule(&set.ChainSubClassRule[j]);
          release(set.ChainSubClassRuleOffsets);
          release(set.ChainSubClassRule);
        }
        release(s->ChainSubClassSet);
      } else if (format == 3) {
        auto* s = static_cast<ChainContextSubstFormat3Subtable*>(slot->Subtable);
        freeCoverageArray(s->BacktrackGlyphCount, s->BacktrackCoverageOffsets, s->BacktrackCoverage);
        freeCoverageArray(s->InputGlyphCount, s->InputCoverageOffsets, s->InputCoverage);
        freeCoverageArray(s->LookaheadGlyphCount, s->LookaheadCoverageOffsets, s->LookaheadCoverage);
        release(s->SubstLookupRecord);
      }
      break;
    case 7:
      if (format == 1) {
        auto* s = static_cast<ExtensionSubstFormat1Subtable*>(slot->Subtable);
        if (s->ExtensionSubTable && s->ExtensionLookupType != 7) freeGsubSubtable(s->ExtensionSubTable, s->ExtensionLookupType);
        release(s->ExtensionSubTable);
      }
      break;
    default:
      break;
  }
  release(slot->Subtable);
  return SFNT_OK;
}
