// GSUB subtables: one parser per lookup type (single, multiple, alternate,
// ligature, context, chaining context, extension) and the routine that
// releases a GSUB subtable slot.
#include "fontlib/gsub.h"

#include <cstdio>

#include "fontlib/layoutparse.h"
#include "fontlib/layoutwrite.h"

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
  lookupRecords(p, at + 4 + 2ull * classes, rule->SubstCount, &rule->SubstLookupRecord);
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
  lookupRecords(p, pos, rule->SubstCount, &rule->SubstLookupRecord);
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
    lookupRecords(p, pos, s->SubstCount, &s->SubstLookupRecord);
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

// ---- writing --------------------------------------------------------------------------------

namespace {


uint64_t IntExtGsubLookupTypeSingle(LayoutWriter& w, uint64_t pos, SubTableStruct* slot, SfntStatus* st) {
  const uint64_t start = pos;
  if (slot->SubstFormat == 1 && slot->Subtable) {
    auto* s = static_cast<SingleSubstFormat1Subtable*>(slot->Subtable);
    pos = w.put16(pos, 1);
    pos = w.put16(pos, s->CoverageOffset);
    pos = w.put16(pos, uint16_t(s->DeltaGlyphID));
    return coverageAt(w, start + 2, start, pos, &s->Coverage, &s->CoverageOffset, st);
  }
  if (slot->SubstFormat == 2 && slot->Subtable) {
    auto* s = static_cast<SingleSubstFormat2Subtable*>(slot->Subtable);
    pos = w.put16(pos, 2);
    pos = w.put16(pos, s->CoverageOffset);
    pos = w.put16(pos, s->GlyphCount);
    pos = w.words(pos, s->Substitute, s->GlyphCount);
    return coverageAt(w, start + 2, start, pos, &s->Coverage, &s->CoverageOffset, st);
  }
  *st = SFNT_ERR_UNSUPPORTED;
  return pos;
}

// Writes count glyph lists (a count word and the glyphs each) behind an
// offset array at offsetsAt, offsets counted from start.
template <class Item>
uint64_t glyphLists(LayoutWriter& w, uint64_t pos, uint64_t start, uint64_t offsetsAt, Item* items, uint16_t* offsets,
                    uint32_t count, uint16_t Item::*n, uint16_t* Item::*glyphs, SfntStatus* st) {
  for (uint32_t i = 0; i < count && items; ++i) {
    if (!w.offset(offsetsAt + 2ull * i, start, pos, st, offsets ? &offsets[i] : nullptr)) return pos;
    pos = w.put16(pos, items[i].*n);
    pos = w.words(pos, items[i].*glyphs, items[i].*n);
  }
  return pos;
}

uint64_t IntExtGsubLookupTypeMultiple(LayoutWriter& w, uint64_t pos, SubTableStruct* slot, SfntStatus* st) {
  if (slot->SubstFormat != 1 || !slot->Subtable) {
    std::printf("unknown format identifier for single subst subtable !\n");
    *st = SFNT_ERR_UNSUPPORTED;
    return pos;
  }
  auto* s = static_cast<MultipleSubstFormat1Subtable*>(slot->Subtable);
  const uint64_t start = pos;
  pos = w.put16(pos, 1);
  pos = w.put16(pos, s->CoverageOffset);
  pos = w.put16(pos, s->SequenceCount);
  pos = w.words(pos, s->SequenceOffsets, s->SequenceCount);
  pos = glyphLists(w, pos, start, start + 6, s->Sequence, s->SequenceOffsets, s->SequenceCount,
                   &SequenceTable::GlyphCount, &SequenceTable::Substitute, st);
  if (*st) return pos;
  return coverageAt(w, start + 2, start, pos, &s->Coverage, &s->CoverageOffset, st);
}

uint64_t IntExtGsubLookupTypeAlternate(LayoutWriter& w, uint64_t pos, SubTableStruct* slot, SfntStatus* st) {
  if (slot->SubstFormat != 1 || !slot->Subtable) {
    std::printf("<IntExtGsubLookupTypeAlternate> Error: pSubTableStruct->SubstFormat == 1 expected, found %d !\n",
                slot->SubstFormat);
    *st = SFNT_ERR_UNSUPPORTED;
    return pos;
  }
  auto* s = static_cast<AlternateSubstFormat1Subtable*>(slot->Subtable);
  const uint64_t start = pos;
  pos = w.put16(pos, 1);
  pos = w.put16(pos, s->CoverageOffset);
  pos = w.put16(pos, s->AlternateSetCount);
  pos = w.words(pos, s->AlternateSetOffsets, s->AlternateSetCount);
  pos = glyphLists(w, pos, start, start + 6, s->AlternateSet, s->AlternateSetOffsets, s->AlternateSetCount,
                   &AlternateSetTable::GlyphCount, &AlternateSetTable::Alternate, st);
  if (*st) return pos;
  return coverageAt(w, start + 2, start, pos, s->Coverage, &s->CoverageOffset, st);
}

uint64_t IntExtGsubLookupTypeLigature(LayoutWriter& w, uint64_t pos, SubTableStruct* slot, SfntStatus* st) {
  if (slot->SubstFormat != 1 || !slot->Subtable) {
    std::printf("<IntExtGsubLookupTypeLigature> ERROR: cannot convert SubstFormat %d\n", slot->SubstFormat);
    *st = SFNT_ERR_UNSUPPORTED;
    return pos;
  }
  auto* s = static_cast<LigatureSubstFormat1Subtable*>(slot->Subtable);
  const uint64_t start = pos;
  pos = w.put16(pos, 1);
  pos = w.put16(pos, s->CoverageOffset);
  pos = w.put16(pos, s->LigSetCount);
  pos = w.words(pos, s->LigatureSetOffsets, s->LigSetCount);
  for (uint32_t i = 0; i < s->LigSetCount && s->LigatureSet; ++i) {
    LigatureSetTable& set = s->LigatureSet[i];
    const uint64_t setStart = pos;
    if (!w.offset(start + 6 + 2ull * i, start, setStart, st, s->LigatureSetOffsets ? &s->LigatureSetOffsets[i] : nullptr))
      return pos;
    pos = w.put16(pos, set.LigatureCount);
    pos = w.words(pos, set.LigatureOffsets, set.LigatureCount);
    for (uint32_t j = 0; j < set.LigatureCount && set.Ligature; ++j) {
      LigatureTable& l = set.Ligature[j];
      if (!w.offset(setStart + 2 + 2ull * j, setStart, pos, st, set.LigatureOffsets ? &set.LigatureOffsets[j] : nullptr))
        return pos;
      pos = w.put16(pos, l.LigGlyph);
      pos = w.put16(pos, l.CompCount);
      // CompCount 0 has no components to write (count - 1 must not wrap).
      pos = w.words(pos, l.Component, l.CompCount > 0 ? l.CompCount - 1u : 0);
    }
  }
  return coverageAt(w, start + 2, start, pos, s->Coverage, &s->CoverageOffset, st);
}


}  // namespace

namespace {

uint64_t IntExtGsubLookupTypeContext(LayoutWriter& w, uint64_t pos, SubTableStruct* slot, SfntStatus* st) {
  if (slot->SubstFormat != 2 || !slot->Subtable) {
    std::printf("Error: Unsupported SubstFormat %d in GsubLookupTypeContext\n", slot->SubstFormat);
    *st = SFNT_ERR_UNSUPPORTED;
    return pos;
  }
  auto* s = static_cast<ContextSubstFormat2Subtable*>(slot->Subtable);
  const uint64_t start = pos;
  pos = w.put16(pos, 2);
  pos = w.put16(pos, s->CoverageOffset);
  pos = w.put16(pos, s->ClassDefOffset);
  pos = w.put16(pos, s->SubClassSetCnt);
  pos = w.words(pos, s->SubClassSetOffsets, s->SubClassSetCnt);
  pos = coverageAt(w, start + 2, start, pos, s->Coverage, &s->CoverageOffset, st);
  if (*st) return pos;
  pos = classDefAt(w, start + 4, start, pos, s->ClassFormat, s->ClassDef, &s->ClassDefOffset, st);
  if (*st) return pos;
  return writeClassSets(w, pos, start, start + 8, s->SubClassSetCnt, s->SubClassSetOffsets, s->SubClassSet,
                        &SubClassSetTab::SubClassRuleCnt, &SubClassSetTab::SubClassRuleOffsets,
                        &SubClassSetTab::SubClassRule, &SubClassRuleTab::SubstCount,
                        &SubClassRuleTab::SubstLookupRecord, st);
}

uint64_t IntExtGsubLookupTypeChainingContext(LayoutWriter& w, uint64_t pos, SubTableStruct* slot, SfntStatus* st) {
  if (slot->SubstFormat == 1) {
    std::printf("Error: CHAINING_CONTEXT_SUBST_FORMAT_1_SUBTABLE not yet supported !\n");
    *st = SFNT_ERR_UNSUPPORTED;
    return pos;
  }
  if (slot->SubstFormat == 2 && slot->Subtable) {
    auto* s = static_cast<ChainContextSubstFormat2Subtable*>(slot->Subtable);
    const uint64_t start = pos;
    pos = w.put16(pos, 2);
    pos = w.put16(pos, s->CoverageOffset);
    pos = w.put16(pos, s->BacktrackClassDefOffset);
    pos = w.put16(pos, s->InputClassDefOffset);
    pos = w.put16(pos, s->LookaheadClassDefOffset);
    pos = w.put16(pos, s->ChainSubClassSetCnt);
    pos = w.words(pos, s->ChainSubClassSetOffsets, s->ChainSubClassSetCnt);
    pos = coverageAt(w, start + 2, start, pos, s->Coverage, &s->CoverageOffset, st);
    if (*st) return pos;
    pos = optionalClassDefAt(w, start + 4, start, pos, s->BacktrackClassFormat, s->BacktrackClassDef,
                             &s->BacktrackClassDefOffset, st);
    if (*st) return pos;
    pos = optionalClassDefAt(w, start + 6, start, pos, s->InputClassFormat, s->InputClassDef, &s->InputClassDefOffset, st);
    if (*st) return pos;
    pos = optionalClassDefAt(w, start + 8, start, pos, s->LookaheadClassFormat, s->LookaheadClassDef,
                             &s->LookaheadClassDefOffset, st);
    if (*st) return pos;
    return writeChainClassSets(w, pos, start, start + 12, s->ChainSubClassSetCnt, s->ChainSubClassSetOffsets,
                               s->ChainSubClassSet, &ChainSubClassSetTable::ChainSubClassRuleCnt,
                               &ChainSubClassSetTable::ChainSubClassRuleOffsets, &ChainSubClassSetTable::ChainSubClassRule,
                               &ChainSubClassRuleTab::SubstCount, &ChainSubClassRuleTab::SubstLookupRecord, st);
  }
  if (slot->SubstFormat == 3 && slot->Subtable) {
    auto* s = static_cast<ChainContextSubstFormat3Subtable*>(slot->Subtable);
    return writeChainFormat3(w, pos, s, s->SubstCount, s->SubstLookupRecord, st);
  }
  std::printf("<IntExtGsubLookupTypeChainingContext>Error: unknown CHAINING_CONTEXT_SUBST_FORMAT: %d !\n",
              slot->SubstFormat);
  *st = SFNT_ERR_UNSUPPORTED;
  return pos;
}

}  // namespace

uint64_t writeGsubSubtable(LayoutWriter& w, uint64_t pos, uint16_t lookupType, SubTableStruct* slot, SfntStatus* st) {
  *st = SFNT_OK;
  static const char* const names[] = {"",
                                      "IntExtGsubLookupTypeSingle",
                                      "IntExtGsubLookupTypeMultiple",
                                      "IntExtGsubLookupTypeAlternate",
                                      "IntExtGsubLookupTypeLigature",
                                      "IntExtGsubLookupTypeContext",
                                      "IntExtGsubLookupTypeChainingContext"};
  switch (lookupType) {
    case 1: pos = IntExtGsubLookupTypeSingle(w, pos, slot, st); break;
    case 2: pos = IntExtGsubLookupTypeMultiple(w, pos, slot, st); break;
    case 3: pos = IntExtGsubLookupTypeAlternate(w, pos, slot, st); break;
    case 4: pos = IntExtGsubLookupTypeLigature(w, pos, slot, st); break;
    case 5: pos = IntExtGsubLookupTypeContext(w, pos, slot, st); break;
    case 6: pos = IntExtGsubLookupTypeChainingContext(w, pos, slot, st); break;
    default:
      std::printf("<SfntIntExtGsubExtended> ERROR: cannot convert LookupType %d\n", lookupType);
      *st = SFNT_ERR_UNSUPPORTED;
      return pos;
  }
  if (*st) std::printf("Bad status from %s %d\n", names[lookupType], *st);
  return pos;
}
