// GPOS subtable records in host order, one per lookup type and format that
// the library reads. They hang under SubTableStruct::Subtable (layout.h) by
// lookup type and SubstFormat; mark-to-mark uses the mark-to-base record.
#pragma once

#include <cstdint>

#include "fontlib/layout.h"

struct SinglePosFormat1Subtable {
  uint16_t CoverageOffset;
  CoverageTable* Coverage;
  uint16_t ValueFormat;
  PackedValueRecord* Value;  // one record, shared by every covered glyph
};

// Value holds ValueCount records, the number actually read: one per covered
// glyph in coverage order, fewer when the file holds fewer.
struct SinglePosFormat2Subtable {
  uint16_t CoverageOffset;
  CoverageTable* Coverage;
  uint16_t ValueFormat;
  uint16_t ValueCount;
  PackedValueRecord* Value;
};

struct PairValueRecord {
  uint16_t SecondGlyph;
  PackedValueRecord* Value1;  // owned cell; an empty record when the format is 0
  PackedValueRecord* Value2;
};

struct PairSetTable {
  uint16_t PairValueCount;
  struct PairValueRecord* PairValueRecord;
};

struct PairPosFormat1Subtable {
  uint16_t CoverageOffset;
  CoverageTable* Coverage;
  uint16_t ValueFormat1;
  uint16_t ValueFormat2;
  uint16_t PairSetCount;
  uint16_t* PairSetOffsets;
  PairSetTable* PairSet;
};

struct Class2Record {
  PackedValueRecord Value1;  // null when ValueFormat1 is 0
  PackedValueRecord Value2;  // null when ValueFormat2 is 0
};

// ClassFormat1 and ClassFormat2 are the format words as read, so a format the
// class reader rejects shows beside a null pointer.
struct PairPosFormat2Subtable {
  uint16_t SubstFormat;
  uint16_t CoverageOffset;
  CoverageTable* Coverage;
  uint16_t ValueFormat1;
  uint16_t ValueFormat2;
  uint16_t ClassDef1Offset;
  uint16_t ClassDef2Offset;
  uint16_t Class1Count;
  uint16_t Class2Count;
  struct Class2Record** Class1Record;  // Class1Count arrays of Class2Count
  uint16_t ClassFormat1;
  ClassDefTab* ClassDef1;
  uint16_t ClassFormat2;
  ClassDefTab* ClassDef2;
};

struct EntryExitRecord {
  uint16_t EntryAnchorOffset;  // 0: no anchor
  uint16_t ExitAnchorOffset;
  AnchorTable EntryAnchor;
  AnchorTable ExitAnchor;
};

struct CursivePosFormat1Subtable {
  uint16_t SubstFormat;
  uint16_t CoverageOffset;
  CoverageTable Coverage;
  uint16_t EntryExitCount;
  struct EntryExitRecord* EntryExitRecord;
};

struct MarkRecord {
  uint16_t Class;
  uint16_t MarkAnchorOffset;
  AnchorTable MarkAnchor;
};

struct MarkArray {
  uint16_t MarkCount;
  struct MarkRecord* MarkRecord;
};

struct BaseAnchorRecord {
  uint16_t BaseAnchorOffset;  // 0: no anchor (the anchor stays all zero)
  AnchorTable BaseAnchor;
};

struct BaseArray {
  uint16_t BaseCount;
  BaseAnchorRecord** BaseRecord;  // BaseCount arrays of ClassCount
};

// Mark-to-base, and mark-to-mark with Mark1 in the mark fields and Mark2 in
// the base fields.
struct MarkBasePosFormat1Subtable {
  uint16_t MarkCoverageOffset;
  CoverageTable* MarkCoverage;
  uint16_t BaseCoverageOffset;
  CoverageTable* BaseCoverage;
  uint16_t ClassCount;
  uint16_t MarkArrayOffset;
  uint16_t BaseArrayOffset;
  MarkArray MAT;
  BaseArray BAT;
};

struct ComponentRecord {
  uint16_t* LigatureAnchorOffsets;  // ClassCount offsets, 0: no anchor
  AnchorTable* LigatureAnchor;      // ClassCount anchors
};

struct LigatureAttachTable {
  uint16_t ComponentCount;
  struct ComponentRecord* ComponentRecord;
};

struct LigatureArray {
  uint16_t LigCount;
  uint16_t* LigatureAttachOffsets;
  LigatureAttachTable* LigatureAttach;
};

struct MarkLigPosFormat1Subtable {
  uint16_t MarkCoverageOffset;
  CoverageTable* MarkCoverage;
  uint16_t LigatureCoverageOffset;
  CoverageTable* LigatureCoverage;
  uint16_t ClassCount;
  uint16_t MarkArrayOffset;
  uint16_t LigatureArrayOffset;
  MarkArray MAT;
  LigatureArray LArrT;
};

struct PosClassRuleTab {
  uint16_t GlyphCount;
  uint16_t PosCount;
  uint16_t* Class;
  struct SubstLookupRecord* PosLookupRecord;
};

struct PosClassSetTable {
  uint16_t PosClassRuleCnt;
  uint16_t* PosClassRuleOffsets;
  PosClassRuleTab* PosClassRule;
};

struct ContextPosFormat2Subtable : ContextClassHead {
  uint16_t PosClassSetCnt;
  uint16_t* PosClassSetOffsets;
  PosClassSetTable* PosClassSet;
};

struct ChainPosClassRuleTab {
  uint16_t BacktrackGlyphCount;
  uint16_t* Backtrack;
  uint16_t InputGlyphCount;
  uint16_t* Input;
  uint16_t LookaheadGlyphCount;
  uint16_t* LookAhead;
  uint16_t PosCount;
  struct SubstLookupRecord* PosLookupRecord;
};

struct ChainPosClassSetTable {
  uint16_t ChainPosClassRuleCnt;
  uint16_t* ChainPosClassRuleOffsets;
  ChainPosClassRuleTab* ChainPosClassRule;
};

struct ChainContextPosFormat2Subtable : ChainContextClassHead {
  uint16_t ChainPosClassSetCnt;
  uint16_t* ChainPosClassSetOffsets;
  ChainPosClassSetTable* ChainPosClassSet;
};

// Unlike the GSUB record, keeps a copy of its format.
struct ChainContextPosFormat3Subtable : ChainContextCoverages {
  uint16_t SubstFormat;
  uint16_t PosCount;
  struct SubstLookupRecord* PosLookupRecord;
};

// Context positioning format 3: the chained record with no backtrack and no
// lookahead (counts 0, arrays null), read and shown as that record is.
struct ContextPosFormat3Subtable : ChainContextPosFormat3Subtable {};

struct ExtensionPosFormat1Subtable {
  uint16_t ExtensionLookupType;
  uint32_t ExtensionOffset;
  SubTableStruct* ExtensionSubTable;
};
