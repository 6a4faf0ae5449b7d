// Editing lists of the layout tables: flat per-glyph, per-class, per-pair,
// per-anchor and per-rule expansions of GSUB and GPOS records, which the list
// nodes show row by row and the lookup preview applies. Each list is built by
// its Alloc routine in two passes (count, then fill one exactly-sized array),
// in the order of its source, and released by its Free routine; a failed
// Alloc releases what it built.
#pragma once

#include <cstdint>

#include "fontlib/gpos.h"
#include "fontlib/gsub.h"
#include "fontlib/layout.h"

// A lookup index built on first use by the preview routines: keys with the
// first list position holding them, sorted, for a binary search.
struct LayoutKeyIndex;

// ---- index, class and delta lists (in place) -----------------------------------------------------

struct LayoutIndexList {
  uint16_t count;
  uint16_t* items;         // GIDs, or class values in a rule
  LayoutKeyIndex* lookup;  // built by LayoutIndexListFind, released by LayoutIndexListFree
};

struct LayoutIndexListList {
  uint16_t count;
  LayoutIndexList* lists;
  LayoutKeyIndex* lookup;  // GID -> first class list (from 1) holding it
};

struct GlyphClassPair {
  uint16_t GID;
  uint16_t Class;
};

struct GlyphClassPairList {
  uint32_t count;
  GlyphClassPair* entries;
};

struct DeviceDelta {
  uint16_t ppem;
  int8_t delta;
};

struct DeviceDeltaList {
  uint16_t count;
  DeviceDelta* entries;
};

// Every list Alloc: 0, 7002 (no memory) or 7006 (bad data, or a count that
// does not fit the list's count field); on failure the list is empty.
SfntStatus CoverageIndexListAlloc(const CoverageTable* coverage, LayoutIndexList* out);
SfntStatus CoverageIndexListListAlloc(uint16_t count, const CoverageTable* coverages, LayoutIndexListList* out);
// One list per class 0..M in class-definition order; list 0 holds every GID
// below glyphCount that no other class lists, ascending.
SfntStatus GlyphClassDefinitionLayoutIndexListListAlloc(const ClassDefTab* classDef, uint16_t classFormat,
                                                        uint32_t glyphCount, LayoutIndexListList* out);
SfntStatus GlyphClassPairListAlloc(const ClassDefTab* classDef, uint16_t classFormat, GlyphClassPairList* out);
void GlyphClassPairListFree(GlyphClassPairList* list);
SfntStatus DeviceDeltaListAlloc(const DeviceTable* device, DeviceDeltaList* out);
void DeviceDeltaListFree(DeviceDeltaList* list);
void LayoutIndexListFree(LayoutIndexList* list);
void LayoutIndexListListFree(LayoutIndexListList* list);
// Position of value in an ascending list, or -1.
int LayoutIndexListSearch(const LayoutIndexList* list, uint16_t value);

// Visitors.
void CoverageForEachGlyph(const CoverageTable* coverage, void* context, void (*callback)(void* context, uint16_t gid));
void ClassDefForEachGlyph(const ClassDefTab* classDef, uint16_t classFormat, uint32_t lowestClass, uint32_t highestClass,
                          void* context, void (*callback)(void* context, uint16_t gid, uint16_t cls));
SfntStatus DeviceTableForEachDelta(const DeviceTable* device, void* context,
                                   void (*callback)(void* context, uint16_t ppem, int8_t delta));
int DeviceTableSizeCount(const DeviceTable* device);
uint32_t ClassDefGlyphCount(const ClassDefTab* classDef, uint16_t classFormat);

// ---- GPOS values and anchors (allocated) ----------------------------------------------------------

struct AnchorEntry {
  uint16_t key;    // GID in a mark list, class index in base and ligature lists
  uint16_t Class;  // the mark's class in a mark list, else 0
  uint16_t AnchorFormat;
  int16_t XCoordinate;
  int16_t YCoordinate;
  DeviceDeltaList XDeltas;  // format 3 only
  DeviceDeltaList YDeltas;
  uint16_t AnchorPoint;  // format 2, else 0xFFFF
};

struct GPOSLut1GIDValue {
  uint16_t GID;
  ValueRecord value;
};
struct GPOSLut1GIDValueList {
  uint32_t count;
  uint16_t ValueFormat;
  uint16_t SubstFormat;
  GPOSLut1GIDValue* entries;
  LayoutKeyIndex* lookup;
};

struct GPOSLut2Pair {
  uint16_t firstKey;
  ValueRecord Value1;
  uint16_t secondKey;
  ValueRecord Value2;
};
struct GPOSLut2PairList {
  uint32_t count;
  uint16_t ValueFormat1;
  uint16_t ValueFormat2;
  GPOSLut2Pair* entries;
  LayoutKeyIndex* lookup;
};

struct GPOSLut3Entry {
  uint16_t GID;
  AnchorEntry entry;  // key and Class unused
  AnchorEntry exit;
};
struct GPOSLut3List {
  uint16_t count;
  GPOSLut3Entry* entries;
};

struct GPOSMarkArrayList {
  uint32_t count;
  AnchorEntry* entries;
};

struct GPOSBaseArrayEntry {
  uint16_t GID;
  uint32_t anchorCount;
  AnchorEntry* anchors;
};
struct GPOSBaseArrayList {
  uint32_t count;
  GPOSBaseArrayEntry* entries;
};

struct GPOSLigComponent {
  uint32_t anchorCount;
  AnchorEntry* anchors;  // only the classes with an anchor
};
struct GPOSLigArrayEntry {
  uint16_t GID;
  uint32_t componentCount;
  GPOSLigComponent* components;
};
struct GPOSLigArrayList {
  uint32_t count;
  GPOSLigArrayEntry* entries;
};

SfntStatus GPOSLut1GIDValueListAlloc(const SubTableStruct* slot, GPOSLut1GIDValueList** out);
SfntStatus GPOSLut2PairListAlloc(const void* subtable, uint16_t format, GPOSLut2PairList** out);
SfntStatus GPOSLut3ListAlloc(const CursivePosFormat1Subtable* subtable, GPOSLut3List** out);
SfntStatus GPOSMarkArrayListAlloc(const CoverageTable* coverage, const MarkArray* marks, GPOSMarkArrayList** out);
SfntStatus GPOSBaseArrayListAlloc(const CoverageTable* coverage, uint16_t classCount, const BaseArray* bases,
                                  GPOSBaseArrayList** out);
SfntStatus GPOSLigArrayListAlloc(const CoverageTable* coverage, uint16_t classCount, const LigatureArray* ligatures,
                                 GPOSLigArrayList** out);
void GPOSLut1GIDValueListFree(GPOSLut1GIDValueList** list);
void GPOSLut2PairListFree(GPOSLut2PairList** list);
void GPOSLut3ListFree(GPOSLut3List** list);
void GPOSMarkArrayListFree(GPOSMarkArrayList** list);
void GPOSBaseArrayListFree(GPOSBaseArrayList** list);
void GPOSLigArrayListFree(GPOSLigArrayList** list);

// Visitors of the GPOS value and anchor records (the list builders run them
// once to count and once to fill).
// Single adjustment: one call per entry in coverage order; format 1 passes
// its one shared record for every covered glyph, format 2 record i with the
// coverage's GID i for each of its ValueCount records (0xFFFF past the end
// of a short coverage). Other formats report nothing.
void SinglePosForEachValue(const SubTableStruct* slot, void* context,
                           void (*callback)(void* context, uint16_t gid, uint16_t valueFormat,
                                            const PackedValueRecord* value));
// Pair adjustment: format 1 reports, PairSet by PairSet, (the coverage's GID
// of the set, Value1, SecondGlyph, Value2) per PairValueRecord; format 2
// reports (class 1, Value1, class 2, Value2) for every class pair, class 2
// running fastest. A missing record is passed as null (all zero).
void PairPosForEachPair(const void* subtable, uint16_t format, void* context,
                        void (*callback)(void* context, uint16_t firstKey, uint16_t valueFormat1,
                                         const PackedValueRecord* value1, uint16_t secondKey, uint16_t valueFormat2,
                                         const PackedValueRecord* value2));
// The anchors of one ligature component in class order, skipping classes
// without an anchor. Device tables are passed only for format 3 anchors and
// the anchor point only for format 2 (else 0xFFFF). A non-zero callback
// result stops the walk and is returned.
int ComponentAnchorsForEach(uint16_t classCount, const ComponentRecord* component, void* context,
                            int (*callback)(void* context, uint16_t classIndex, uint16_t anchorFormat,
                                            int16_t xCoordinate, int16_t yCoordinate, const DeviceTable* xDevice,
                                            const DeviceTable* yDevice, uint16_t anchorPoint));

// ---- GSUB substitutions and context rules -----------------------------------------------------------

struct GSUBLut1GIDSUB {
  uint16_t GID;
  uint16_t substitute;
};
struct GSUBLut1GIDSUBList {
  uint32_t count;
  GSUBLut1GIDSUB* entries;
  LayoutKeyIndex* lookup;
};

struct GSUBLut4Ligature {
  uint16_t LigGlyph;
  LayoutIndexList components;  // the covered first glyph, then the Component values
};
struct GSUBLut4LigatureList {
  uint32_t count;
  GSUBLut4Ligature* entries;
  LayoutKeyIndex* lookup;  // by first component
};

struct LookupRecordList {
  uint16_t count;
  SubstLookupRecord* entries;
};

struct ContextRule {
  LayoutIndexList input;  // the class set index, then the rule's classes
  LookupRecordList lookups;
};
struct ContextRuleList {
  uint32_t count;
  ContextRule* rules;
};

struct ChainContextRule {
  LayoutIndexList backtrack;
  LayoutIndexList input;  // the class set index, then the rule's input classes
  LayoutIndexList lookahead;
  LookupRecordList lookups;
};
struct ChainContextRuleList {
  uint32_t count;
  ChainContextRule* rules;
};

struct ChainContextFmt3 {
  LayoutIndexListList backtrack;
  LayoutIndexListList input;
  LayoutIndexListList lookahead;
  LookupRecordList lookups;
};

SfntStatus GSUBLut1GIDSUBListAlloc(const SubTableStruct* slot, GSUBLut1GIDSUBList** out);
SfntStatus GSUBLut4LigatureListAlloc(const LigatureSubstFormat1Subtable* subtable, GSUBLut4LigatureList** out);
SfntStatus GSUBLut5Fmt2ContextRuleListAlloc(const ContextSubstFormat2Subtable* subtable, ContextRuleList* out);
SfntStatus GPOSLut7Fmt2ContextRuleListAlloc(const ContextPosFormat2Subtable* subtable, ContextRuleList* out);
SfntStatus GSUBLut6Fmt2ChainContextRuleListAlloc(const ChainContextSubstFormat2Subtable* subtable,
                                                 ChainContextRuleList* out);
SfntStatus GPOSLut8Fmt2ChainContextRuleListAlloc(const ChainContextPosFormat2Subtable* subtable,
                                                 ChainContextRuleList* out);
SfntStatus GSUBLut6Fmt3ChainContextAlloc(const ChainContextSubstFormat3Subtable* subtable, ChainContextFmt3* out);
SfntStatus GPOSLut8Fmt3ChainContextAlloc(const ChainContextPosFormat3Subtable* subtable, ChainContextFmt3* out);
void GSUBLut1GIDSUBListFree(GSUBLut1GIDSUBList** list);
void GSUBLut4LigatureListFree(GSUBLut4LigatureList** list);
void ContextRuleListFree(ContextRuleList* list);
void ChainContextRuleListFree(ChainContextRuleList* list);
void ChainContextFmt3Free(ChainContextFmt3* record);
void ContextRuleFree(ContextRule* rule);
void ChainContextRuleFree(ChainContextRule* rule);
void LookupRecordListFree(LookupRecordList* list);
void ChainContextFmt3ArrayFree(ChainContextFmt3* records, uint32_t count);

// Visitors of the GSUB substitutions and the class-based rule sets.
// Single substitution: (GID, substitute) in coverage order; format 1 adds
// DeltaGlyphID modulo 65536, format 2 reports GlyphCount pairs (0xFFFF as
// the GID past the end of a short coverage).
void SingleSubstForEachPair(const SubTableStruct* slot, void* context,
                            void (*callback)(void* context, uint16_t gid, uint16_t substitute));
// Ligatures set by set, in order: the ligature glyph, the set's covered first
// glyph (0xFFFF past the coverage), the number of further components
// (CompCount - 1; -1 for a ligature that lists no components at all) and
// those components. A non-zero callback result stops the walk and is returned.
int LigatureSubstForEachLigature(const LigatureSubstFormat1Subtable* subtable, void* context,
                                 int (*callback)(void* context, uint16_t ligGlyph, uint16_t firstGlyph,
                                                 int32_t furtherCount, const uint16_t* components));

// Class-based rule sets of the context (GSUB 5, GPOS 7) and chaining context
// (GSUB 6, GPOS 8) format 2 subtables: for every class set in order and every
// rule of it in order, the rule callback gets the class set index with the
// rule's counts and class arrays (the input array holds the classes after the
// first, one fewer than the input count), then the lookup record callback
// gets the rule's lookup records in order. Either callback may be null; a
// non-zero result stops the walk and is returned.
using ClassRuleCallback = int (*)(void* context, uint16_t classSet, uint16_t glyphCount, const uint16_t* classes,
                                  uint16_t lookupCount);
using ChainClassRuleCallback = int (*)(void* context, uint16_t classSet, uint16_t backtrackCount,
                                       const uint16_t* backtrack, uint16_t inputCount, const uint16_t* input,
                                       uint16_t lookaheadCount, const uint16_t* lookahead, uint16_t lookupCount);
using LookupRecordCallback = int (*)(void* context, const SubstLookupRecord* record);
int ClassRuleSetsForEach(uint16_t setCount, const SubClassSetTab* sets, void* context, ClassRuleCallback rule,
                         LookupRecordCallback record);
int ClassRuleSetsForEach(uint16_t setCount, const PosClassSetTable* sets, void* context, ClassRuleCallback rule,
                         LookupRecordCallback record);
int ChainClassRuleSetsForEach(uint16_t setCount, const ChainSubClassSetTable* sets, void* context,
                              ChainClassRuleCallback rule, LookupRecordCallback record);
int ChainClassRuleSetsForEach(uint16_t setCount, const ChainPosClassSetTable* sets, void* context,
                              ChainClassRuleCallback rule, LookupRecordCallback record);

// Releases a lookup index (the list Free routines call it).
void LayoutKeyIndexFree(LayoutKeyIndex** index);
