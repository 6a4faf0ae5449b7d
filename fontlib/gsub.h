// GSUB subtable records in host order, one per lookup type and format that
// the library reads, and the GSUB-specific free routine. The records hang
// under SubTableStruct::Subtable (layout.h) by lookup type and SubstFormat.
#pragma once

#include <cstdint>

#include "fontlib/layout.h"

struct SingleSubstFormat1Subtable {
  uint16_t CoverageOffset;
  CoverageTable Coverage;
  int16_t DeltaGlyphID;
};

struct SingleSubstFormat2Subtable {
  uint16_t CoverageOffset;
  CoverageTable Coverage;
  uint16_t GlyphCount;
  uint16_t* Substitute;  // in coverage order
};

struct SequenceTable {
  uint16_t GlyphCount;
  uint16_t* Substitute;  // null when GlyphCount is 0
};

struct MultipleSubstFormat1Subtable {
  uint16_t SubstFormat;
  uint16_t CoverageOffset;
  CoverageTable Coverage;
  uint16_t SequenceCount;
  uint16_t* SequenceOffsets;
  SequenceTable* Sequence;
};

struct AlternateSetTable {
  uint16_t GlyphCount;
  uint16_t* Alternate;
};

struct AlternateSubstFormat1Subtable {
  uint16_t CoverageOffset;
  CoverageTable* Coverage;
  uint16_t AlternateSetCount;
  uint16_t* AlternateSetOffsets;
  AlternateSetTable* AlternateSet;
};

// Component has room for CompCount glyphs; the first CompCount - 1 hold
// components 2 to CompCount (the first component is the covered glyph).
struct LigatureTable {
  uint16_t LigGlyph;
  uint16_t CompCount;
  uint16_t* Component;
};

struct LigatureSetTable {
  uint16_t LigatureCount;
  uint16_t* LigatureOffsets;
  LigatureTable* Ligature;
};

struct LigatureSubstFormat1Subtable {
  uint16_t CoverageOffset;
  CoverageTable* Coverage;
  uint16_t LigSetCount;
  uint16_t* LigatureSetOffsets;
  LigatureSetTable* LigatureSet;
};

struct SubClassRuleTab {
  uint16_t GlyphCount;
  uint16_t SubstCount;
  uint16_t* Class;  // the GlyphCount - 1 input classes after the first
  struct SubstLookupRecord* SubstLookupRecord;
};

struct SubClassSetTab {
  uint16_t SubClassRuleCnt;
  uint16_t* SubClassRuleOffsets;
  SubClassRuleTab* SubClassRule;
};

struct ContextSubstFormat2Subtable : ContextClassHead {
  uint16_t SubClassSetCnt;
  uint16_t* SubClassSetOffsets;  // 0 for an absent set
  SubClassSetTab* SubClassSet;
};

struct ChainSubClassRuleTab {
  uint16_t BacktrackGlyphCount;
  uint16_t* Backtrack;
  uint16_t InputGlyphCount;
  uint16_t* Input;  // the InputGlyphCount - 1 classes after the first
  uint16_t LookaheadGlyphCount;
  uint16_t* LookAhead;
  uint16_t SubstCount;
  struct SubstLookupRecord* SubstLookupRecord;
};

struct ChainSubClassSetTable {
  uint16_t ChainSubClassRuleCnt;
  uint16_t* ChainSubClassRuleOffsets;
  ChainSubClassRuleTab* ChainSubClassRule;
};

struct ChainContextSubstFormat2Subtable : ChainContextClassHead {
  uint16_t ChainSubClassSetCnt;
  uint16_t* ChainSubClassSetOffsets;  // 0 for an absent set
  ChainSubClassSetTable* ChainSubClassSet;
};

struct ChainContextSubstFormat3Subtable : ChainContextCoverages {
  uint16_t SubstCount;
  struct SubstLookupRecord* SubstLookupRecord;
};

// Context substitution format 3: a coverage per input position and the
// lookup records. It has the fields of the chained record with no backtrack
// and no lookahead (counts 0, arrays null), so that what reads the chained
// record reads this one too.
struct ContextSubstFormat3Subtable : ChainContextSubstFormat3Subtable {};

struct ExtensionSubstFormat1Subtable {
  uint16_t ExtensionLookupType;
  uint32_t ExtensionOffset;
  SubTableStruct* ExtensionSubTable;  // null when the wrapped type is not read
};
