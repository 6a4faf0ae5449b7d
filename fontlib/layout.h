// OpenType layout tables GSUB and GPOS in host order: the records they share
// (script, feature and lookup lists, coverage, class definitions, device
// tables, anchors, value records), the parse entry points and the coverage
// queries. The subtable records of each table are in gsub.h and gpos.h.
#pragma once

#include <cstdint>

#include "fontlib/status.h"

// ---- coverage, class definitions, device tables ------------------------------

struct CoverageFormat1Table {
  uint16_t GlyphCount;
  uint16_t* GlyphArray;
};

struct RangeRecord {
  uint16_t Start;
  uint16_t End;
  uint16_t StartCoverageIndex;  // as read; coverage indices are counted over the ranges
};

struct CoverageFormat2Table {
  uint16_t RangeCount;
  struct RangeRecord* RangeRecord;
};

// Body is a CoverageFormat1Table (format 1), a CoverageFormat2Table (format 2)
// or null for any other format.
struct CoverageTable {
  uint16_t CoverageFormat;
  void* Body;
};

struct ClassRangeRecord {
  uint16_t Start;
  uint16_t End;
  uint16_t Class;
};

// Format 1 uses StartGlyph, GlyphCount and ClassValueArray; format 2 uses
// ClassRangeCount and ClassRangeRecord.
struct ClassDefTab {
  uint16_t ClassFormat;
  uint16_t StartGlyph;
  uint16_t GlyphCount;
  uint16_t* ClassValueArray;
  uint16_t ClassRangeCount;
  struct ClassRangeRecord* ClassRangeRecord;
};

// DeltaValue holds the packed delta words as stored (first value in the
// high bits).
struct DeviceTable {
  uint16_t StartSize;
  uint16_t EndSize;
  uint16_t DeltaFormat;
  uint16_t* DeltaValue;
};

// XDeviceTable and YDeviceTable are both made for format 3 (an all-zero
// table where the offset is 0) and null otherwise.
struct AnchorTable {
  uint16_t AnchorFormat;
  int16_t XCoordinate;
  int16_t YCoordinate;
  uint16_t AnchorPoint;
  uint16_t XDeviceTableOffset;
  uint16_t YDeviceTableOffset;
  DeviceTable* XDeviceTable;
  DeviceTable* YDeviceTable;
};

struct SubstLookupRecord {
  uint16_t SequenceIndex;
  uint16_t LookupListIndex;
};
typedef SubstLookupRecord PosLookupRecord;

// ---- value records ----------------------------------------------------------------

// The full form of a value record, used by the editing lists.
struct ValueRecord {
  int16_t XPlacement;
  int16_t YPlacement;
  int16_t XAdvance;
  int16_t YAdvance;
  uint16_t XPlaDevice;
  uint16_t YPlaDevice;
  uint16_t XAdvDevice;
  uint16_t YAdvDevice;
};

// A packed value record: one 16-bit slot per ValueFormat bit among 0x0001 to
// 0x0080, in bit order. When the format has device bits (0x0010 to 0x0080),
// the same block also carries, behind the slots, the four device tables the
// device offsets point to (XPla, YPla, XAdv, YAdv; null where absent), so
// that the tables travel with the values; ValueRecordDevices reaches them.
// Made and released only through the functions below.
typedef uint16_t* PackedValueRecord;

enum : uint16_t {
  VALUE_X_PLACEMENT = 0x0001,
  VALUE_Y_PLACEMENT = 0x0002,
  VALUE_X_ADVANCE = 0x0004,
  VALUE_Y_ADVANCE = 0x0008,
  VALUE_X_PLA_DEVICE = 0x0010,
  VALUE_Y_PLA_DEVICE = 0x0020,
  VALUE_X_ADV_DEVICE = 0x0040,
  VALUE_Y_ADV_DEVICE = 0x0080,
  VALUE_DEVICE_BITS = 0x00F0,
};

// Slots a ValueFormat takes (bits above 0x0080 ignored).
int ValueFormatFieldCount(uint16_t valueFormat);
// A zero-filled packed record for the format (with room for its device
// tables), or null when out of memory.
PackedValueRecord NewPackedValueRecord(uint16_t valueFormat);
// The four device table cells of a packed record, or null when the format
// has no device bits or the record is null.
DeviceTable** ValueRecordDevices(PackedValueRecord record, uint16_t valueFormat);
// Releases a packed record and its device tables; sets the cell to null.
void FreePackedValueRecord(PackedValueRecord* cell, uint16_t valueFormat);

void PackValueRecord(PackedValueRecord* cell, uint16_t valueFormat, const ValueRecord* source);
void UnpackValueRecord(ValueRecord* destination, uint16_t valueFormat, const PackedValueRecord* cell);

// ---- script and feature lists ----------------------------------------------------

struct LangSysTable {
  uint16_t LookupOrder;
  uint16_t ReqFeatureIndex;  // 0xFFFF: none
  uint16_t FeatureCount;
  uint16_t* FeatureIndex;
};

struct LangSysRecord {
  uint32_t LangSysTag;
  uint16_t LangSysOffset;
  LangSysTable LangSys;
};

struct ScriptTable {
  uint16_t DefaultLangSysOffset;  // 0: no default language system
  uint16_t LangSysCount;
  struct LangSysRecord* LangSysRecord;
  LangSysTable DefaultLangSys;
};

struct ScriptRecord {
  uint32_t ScriptTag;
  uint16_t ScriptOffset;
  ScriptTable Script;
};

struct ScriptList {
  uint16_t ScriptCount;
  struct ScriptRecord* ScriptRecord;
};

// The feature tag decides which part is filled: cvNN, "size" or ssNN.
struct FeatureParamsTable {
  // character variants
  uint16_t Format;
  uint16_t FeatUILabelNameID;
  uint16_t FeatUITooltipTextNameID;
  uint16_t SampleTextNameID;
  uint16_t NumNamedParameters;
  uint16_t FirstParamUILabelNameID;
  uint16_t CharCount;
  uint32_t* Character;  // 24-bit Unicode values
  // optical size
  uint16_t DesignSize;
  uint16_t SubFamilyID;
  uint16_t SubFamilyNameID;
  uint16_t MinSize;
  uint16_t MaxSize;
  // stylistic sets
  uint16_t Version;
  uint16_t UINameID;
};

struct FeatureRecord {
  uint32_t FeatureTag;
  uint16_t FeatureOffset;
  uint16_t FeatureParamsOffset;  // 0: none
  FeatureParamsTable FeatureParams;
  uint16_t LookupIndexCount;
  uint16_t* LookupListIndex;
};

struct FeatureList {
  uint16_t FeatureCount;
  struct FeatureRecord* FeatureRecord;
};

// ---- context subtables ----------------------------------------------------------------

// The parts the context and chained-context subtables of GSUB and GPOS have
// in common; each table's record adds its rule sets (or lookup records)
// under its own field names.

// Class-based context (GSUB 5.2, GPOS 7.2): the coverage and the class
// definition, each as offset, owned record and (for the classes) a copy of
// the format.
struct ContextClassHead {
  uint16_t SubstFormat;
  uint16_t CoverageOffset;
  CoverageTable* Coverage;
  uint16_t ClassDefOffset;
  uint16_t ClassFormat;
  ClassDefTab* ClassDef;
};

// Class-based chained context (GSUB 6.2, GPOS 8.2). Each class definition
// triple: offset (0: absent), copy of the format (0 when absent), owned
// record (null when absent).
struct ChainContextClassHead {
  uint16_t SubstFormat;
  uint16_t CoverageOffset;
  CoverageTable* Coverage;
  uint16_t BacktrackClassDefOffset;
  uint16_t BacktrackClassFormat;
  ClassDefTab* BacktrackClassDef;
  uint16_t InputClassDefOffset;
  uint16_t InputClassFormat;
  ClassDefTab* InputClassDef;
  uint16_t LookaheadClassDefOffset;
  uint16_t LookaheadClassFormat;
  ClassDefTab* LookaheadClassDef;
};

// Coverage-based chained context (GSUB 6.3, GPOS 8.3): the coverage arrays
// hold embedded coverage records; all arrays are null when their count is 0.
struct ChainContextCoverages {
  uint16_t BacktrackGlyphCount;
  uint16_t* BacktrackCoverageOffsets;
  CoverageTable* BacktrackCoverage;
  uint16_t InputGlyphCount;
  uint16_t* InputCoverageOffsets;
  CoverageTable* InputCoverage;
  uint16_t LookaheadGlyphCount;
  uint16_t* LookaheadCoverageOffsets;
  CoverageTable* LookaheadCoverage;
};

// ---- lookups -------------------------------------------------------------------------

// One subtable slot. Subtable points to the format record that the table,
// the lookup type and SubstFormat select (null when that format is not read).
// StrayLookupType is 0 except in a slot that an extension lookup wrapping
// several lookup types left behind: it then names the slot's own lookup
// type, and the table cannot be written.
struct SubTableStruct {
  uint16_t SubTableOffset;
  uint16_t SubstFormat;
  void* Subtable;
  uint16_t StrayLookupType;
};

struct LookupTable {
  uint16_t LookupType;
  uint16_t LookupFlag;
  uint16_t MarkFilteringSet;  // read only with LookupFlag bit 0x0010
  uint16_t SubTableCount;
  SubTableStruct* SubTables;
  uint8_t StoredAsExtension;  // 1 when the font stored this lookup behind an extension lookup
};

struct LookupList {
  uint16_t LookupCount;
  uint16_t* LookupOffsets;
  LookupTable* Lookup;
};

struct LayoutTable {
  uint32_t Version;
  uint16_t ScriptListOffset;
  struct ScriptList ScriptList;
  uint16_t FeatureListOffset;
  struct FeatureList FeatureList;
  uint16_t LookupListOffset;
  struct LookupList LookupList;
  // Version 1.1: the FeatureVariations as the font stored them, from their
  // offset to the end of the table (their own offsets reach only forward,
  // so these bytes hold all of them), null when the offset was 0 or beyond
  // the table. They name features and lookups by number: the writer puts
  // them back only while the counts they were read with stand.
  uint8_t* FeatureVariations;
  uint32_t FeatureVariationsLength;
  uint16_t FeatureVariationsFeatureCount;
  uint16_t FeatureVariationsLookupCount;
};

enum : uint16_t { LOOKUP_FLAG_USE_MARK_FILTERING_SET = 0x0010 };
// GSUB lookup types.
enum : uint16_t {
  GSUB_SINGLE_TYPE = 1,
  GSUB_MULTIPLE_TYPE = 2,
  GSUB_ALTERNATE_TYPE = 3,
  GSUB_LIGATURE_TYPE = 4,
  GSUB_CONTEXT_TYPE = 5,
  GSUB_CHAINING_CONTEXT_TYPE = 6,
};
// GPOS lookup types.
enum : uint16_t {
  GPOS_SINGLE_TYPE = 1,
  GPOS_PAIR_TYPE = 2,
  GPOS_CURSIVE_TYPE = 3,
  GPOS_MARK_TO_BASE_TYPE = 4,
  GPOS_MARK_TO_LIGATURE_TYPE = 5,
  GPOS_MARK_TO_MARK_TYPE = 6,
  GPOS_CONTEXT_TYPE = 7,
  GPOS_CHAINED_CONTEXT_TYPE = 8,
};
enum : uint16_t { GSUB_EXTENSION_TYPE = 7, GPOS_EXTENSION_TYPE = 9 };
// Both tables number their lookup types from 1.
enum : uint16_t { LOOKUP_TYPE_FIRST = 1 };

// ---- parsing ---------------------------------------------------------------------------

// Parse length bytes of a GSUB or GPOS table into a new record (*out).
// 0 on success; 7006 when a count or offset leads outside the bytes and
// 7002 when memory runs out, both with *out null and nothing kept.
// Subtables of formats that are not read leave null records and a message on
// standard output; they do not fail the parse.
SfntStatus SfntExtIntGsub(const uint8_t* data, LayoutTable** out, uint32_t length);
SfntStatus SfntExtIntGpos(const uint8_t* data, LayoutTable** out, uint32_t length);

// Replaces the extension lookups (type 7 in GSUB, 9 in GPOS) of a parsed
// table by the lookups they wrap. Returns 0, or 7022 when an extension lookup
// wraps subtables of more than one lookup type: the stray subtables are kept
// (with StrayLookupType set) and the table cannot be written.
SfntStatus SfntResolveExtensionLookups(LookupList* list, uint16_t extensionType);

// True when some slot holds a stray subtable left by SfntResolveExtensionLookups.
bool SfntLayoutHasStraySubtables(const LayoutTable* table);

// ---- coverage and class queries --------------------------------------------------------

// The GID at a coverage index (format 1 in array order, format 2 range by
// range from Start to End), or -1 with a message when there is none.
void GetSingleCoverageValue(const CoverageTable* coverage, int index, int* gid);
// A coverage enumerates at most this many glyphs and a class definition
// gives at most this many glyphs a class: coverage indices are 16-bit (every
// array they index has a 16-bit count) and a glyph has one class, so the
// ranges past that many glyphs, which only a table whose ranges overlap
// has, are not read (thousands of overlapping full ranges would otherwise
// make billions of entries).
constexpr int SFNT_LAYOUT_MAX_RANGE_GLYPHS = 65536;
// The number of glyphs a coverage enumerates.
void GetNumberOfCoverageValues(const CoverageTable* coverage, int* count);
// Calls visit(gid, coverageIndex) for every glyph in enumeration order; one
// pass over the table.
template <class F>
void ForEachCoverageGlyph(const CoverageTable* coverage, F&& visit);

// Number of 16-bit delta words of a device table with the given number of
// sizes (taken modulo 65536) and DeltaFormat; 7006 in *status with a message
// for a DeltaFormat above 3.
int ExtIntDeviceTable(int sizes, uint16_t deltaFormat, SfntStatus* status);

// ---- writing ---------------------------------------------------------------------------

// Write a table into a new buffer (*buffer, owned by the caller; released
// with free). Extension option 1 writes every lookup as an extension lookup
// whose subtables sit behind 32-bit offsets; option 2 only as many as make
// the table fit (those the font stored so, then the largest others), their
// subtables after all other subtables. *size is the capacity on entry
// (a first reservation: the table grows past it) and the length rounded up to
// 4 on success. Statuses: 7023 a 16-bit offset passes 0xFFFF (without the
// option also any stored extension lookup), 7022 a lookup type or format that
// cannot be written, 7006 bad data (a DeltaFormat above 3), 7002 no memory
// (*size 0). The list-level offsets of the record are rewritten.
SfntStatus SfntIntExtGsubExtended(int extension, LayoutTable* table, uint8_t** buffer, int32_t* size);
SfntStatus SfntIntExtGposExtended(int extension, LayoutTable* table, uint8_t** buffer, int32_t* size);
// GPOS in the older layout (each lookup followed by its own subtables, no
// FeatureParams, no MarkFilteringSet, no extension lookups); not used by the
// program, kept for tables that have neither.
SfntStatus SfntIntExtGpos(LayoutTable* table, uint8_t** buffer, int32_t* size);
// Writes without extension lookups and, when an offset overflows (7023),
// once more with as few of them as make it fit (option 2); *usedExtensions
// says whether the retry was made.
SfntStatus SfntIntExtLayoutWithRetry(bool gpos, LayoutTable* table, uint8_t** buffer, int32_t* size,
                                     bool* usedExtensions);

// ---- freeing ---------------------------------------------------------------------------

void SfntFreeGsub(LayoutTable** table);
void SfntFreeGpos(LayoutTable** table);
SfntStatus freeGsubSubtable(SubTableStruct* slot, uint16_t lookupType);
SfntStatus freeGposSubtable(SubTableStruct* slot, uint16_t lookupType);
SfntStatus freeCoverageTable(CoverageTable* coverage);
SfntStatus freeClassDefTab(ClassDefTab* classDef, uint16_t classFormat);
// Releases the delta words and the table itself; sets the cell to null.
void freeDeviceTable(DeviceTable** device);
// Releases the device tables of a format 3 anchor (the anchor stays).
void freeAnchorTable(AnchorTable* anchor);

// ---- inline --------------------------------------------------------------------------------

template <class F>
void ForEachCoverageGlyph(const CoverageTable* coverage, F&& visit) {
  if (!coverage || !coverage->Body) return;
  int index = 0;
  if (coverage->CoverageFormat == 1) {
    const auto* c = static_cast<const CoverageFormat1Table*>(coverage->Body);
    for (int i = 0; i < c->GlyphCount; ++i) visit(int(c->GlyphArray[i]), index++);
  } else if (coverage->CoverageFormat == 2) {
    const auto* c = static_cast<const CoverageFormat2Table*>(coverage->Body);
    for (int r = 0; r < c->RangeCount; ++r)
      for (int g = c->RangeRecord[r].Start; g <= int(c->RangeRecord[r].End); ++g) {
        if (index == SFNT_LAYOUT_MAX_RANGE_GLYPHS) return;
        visit(g, index++);
      }
  }
}
