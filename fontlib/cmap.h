// The character-to-glyph mapping table 'cmap': a raw layer that splits the
// table into encoding records and subtable bodies, the internal record in
// which every understood subtable (formats 0, 2, 4, 6, 12, 14) is a flat list
// of mappings, the searches over those lists, and the per-format parsers and
// builders (cmapformats.cpp; the format-2 builder in cmap2.cpp).
#pragma once

#include <cstdint>

#include "fontlib/status.h"

struct OffsetWriter;

// Selector carried by every mapping of a subtable that has no variation selectors.
constexpr uint32_t SFNT_CMAP_NO_VARSEL = 0xE0100;
// In a format-14 list this glyph marks a default mapping (the base subtable's glyph).
constexpr uint16_t SFNT_CMAP_DEFAULT_GID = 0xFFFF;
// Most mappings one table may expand into; more can only come from
// overlapping or corrupt ranges and is refused as bad data.
constexpr uint32_t SFNT_CMAP_MAX_MAPPINGS = 1u << 22;

// The subtable bodies copied out of one table (records may share a
// subtable) stay within this multiple of the table's length.
constexpr uint64_t SFNT_CMAP_BODY_BYTES_PER_TABLE_BYTE = 16;

struct CmapMapping {
  uint32_t code;
  uint32_t varSelector;
  uint16_t gid;
};

struct CmapMappingList {
  int32_t count;
  uint32_t capacity;
  CmapMapping* items;  // released with free()
};

struct CmapSubtable {
  uint16_t platformID;
  uint16_t encodingID;
  uint16_t format;
  uint32_t languageID;
  uint32_t length;
  uint8_t* rawBody;  // formats held raw: the bytes after the format's header
  CmapMappingList mappings;
};

struct CmapTable {
  int16_t version;
  uint16_t numTables;
  int32_t numGlyphs;  // glyph limit for building; -1 = none
  CmapSubtable* subtables;
};

// ---- raw layer (host byte order) ---------------------------------------------

struct CmapRawUvsRange {
  uint32_t startUnicodeValue;
  uint8_t additionalCount;
};

struct CmapRawUvsMapping {
  uint32_t unicodeValue;
  uint16_t glyphID;
};

struct CmapRawUvsRecord {
  uint32_t varSelector;
  uint32_t defaultUVSOffset;
  uint32_t nonDefaultUVSOffset;
  uint32_t numUnicodeValueRanges;
  CmapRawUvsRange* ranges;
  uint32_t numUVSMappings;
  CmapRawUvsMapping* mappings;
};

struct CmapRawSubtable {
  uint16_t platformID;
  uint16_t encodingID;
  uint16_t format;
  uint16_t language16;
  uint16_t length16;
  uint32_t length;
  uint32_t language;
  uint32_t uvsCount;  // format 14: the selector records the subtable holds
  CmapRawUvsRecord* uvsRecords;
  // length - header size bytes: 16-bit host words for formats 2, 4 and 6,
  // 32-bit host words for format 12, the file's bytes for every other format.
  void* body;
};

struct CmapRawTable {
  uint16_t version;
  uint16_t numTables;
  CmapRawSubtable* subtables;
};

// ---- table level ----------------------------------------------------------------

// length is the table's length in bytes; -1 (no length) is refused, since
// the reads could not be bounded.
SfntStatus SfntExtIntCmap(const uint8_t* table, CmapTable** out, int64_t length);
SfntStatus SfntIntExtCmap(const CmapTable* table, uint8_t** out, uint32_t* length);
void SfntCmapClear(CmapTable* table);
void SfntFreeCmap(CmapTable** table);
SfntStatus SfntCmapSubtblLength(const CmapTable* table, int32_t index, uint32_t* length);

SfntStatus SfntCmapReadRaw(const uint8_t* table, CmapRawTable** out, int64_t length);
SfntStatus SfntCmapWriteRaw(const CmapRawTable* raw, uint8_t** out, uint32_t* length);
void SfntCmapFreeRaw(CmapRawTable** raw);
// Bytes from a record's offset to the next larger offset or the table's end
// (0 for an offset outside the table): one record's, or every record's
// into rooms[count] through one sorted pass.
uint32_t SfntCmapSubtableRoom(int32_t index, const uint32_t* offsets, int32_t count, int64_t tableLength);
void SfntCmapSubtableRooms(const uint32_t* offsets, int32_t count, int64_t tableLength, uint32_t* rooms);
uint32_t SfntCmapHeaderSize(uint16_t format);
uint32_t SfntCmapMinSize(uint16_t format);

// ---- searches (index of the first match, or -1) ------------------------------------

int32_t SfntCmapFindGid(uint16_t gid, int32_t count, const CmapMapping* items, int32_t start);
int32_t SfntCmapFindCode(uint32_t code, int32_t count, const CmapMapping* items);
int32_t SfntCmapFindVarSel(uint32_t varSelector, int32_t count, const CmapMapping* items);
int32_t SfntCmapFindCodeVarSel(uint32_t code, uint32_t varSelector, int32_t count, const CmapMapping* items);
int32_t SfntCmapFindCodeGid(uint32_t code, uint16_t gid, int32_t count, const CmapMapping* items);
int32_t SfntCmapFindVarSelGid(uint32_t varSelector, uint16_t gid, int32_t count, const CmapMapping* items);
int32_t SfntCmapFindCodeVarSelGid(uint32_t code, uint32_t varSelector, uint16_t gid, int32_t count,
                                  const CmapMapping* items);

int32_t SfntCmapFindBmpSubtbl(const CmapTable* table);
int32_t SfntCmapFindUcs4Subtbl(const CmapTable* table);
int32_t SfntCmapFindUvsBase(const CmapTable* table, int32_t index);
uint16_t SfntCmapCodeToGid(const CmapTable* table, int32_t index, uint32_t code);
bool SfntCmapIsUnicode(uint16_t platformID, uint16_t encodingID);
void SfntCmapCodesToGids(const CmapTable* table, const uint32_t* codes, int32_t* gids, int32_t count);
int SfntCmapCompareSubtables(const void* a, const void* b);

// ---- subtable formats -------------------------------------------------------------

typedef SfntStatus (*SfntCmapMappingCallback)(CmapMappingList* list, uint32_t code, uint32_t varSelector,
                                              uint16_t gid);
// Counts up to the list's capacity (the mapping budget); past it: bad data.
SfntStatus SfntCmapCountMapping(CmapMappingList* list, uint32_t code, uint32_t varSelector, uint16_t gid);
SfntStatus SfntCmapAppendMapping(CmapMappingList* list, uint32_t code, uint32_t varSelector, uint16_t gid);

SfntStatus SfntCmapParseSubtable(const CmapRawSubtable* sub, CmapMappingList* list, SfntCmapMappingCallback cb);
SfntStatus SfntCmapParseFormat0(const CmapRawSubtable* sub, CmapMappingList* list, SfntCmapMappingCallback cb);
SfntStatus SfntCmapParseFormat2(const CmapRawSubtable* sub, CmapMappingList* list, SfntCmapMappingCallback cb);
SfntStatus SfntCmapParseFormat4(const CmapRawSubtable* sub, CmapMappingList* list, SfntCmapMappingCallback cb);
SfntStatus SfntCmapParseFormat6(const CmapRawSubtable* sub, CmapMappingList* list, SfntCmapMappingCallback cb);
SfntStatus SfntCmapParseFormat12(const CmapRawSubtable* sub, CmapMappingList* list, SfntCmapMappingCallback cb);
SfntStatus SfntCmapParseFormat14(const CmapRawSubtable* sub, CmapMappingList* list, SfntCmapMappingCallback cb);
// Counting pass, exact allocation, filling pass; *list is overwritten on
// success and untouched on failure. At most limit mappings
// (bad data beyond that).
SfntStatus SfntCmapParseMappings(const CmapRawSubtable* sub, CmapMappingList* list,
                                 uint32_t limit = SFNT_CMAP_MAX_MAPPINGS);

SfntStatus SfntCmapCopyMappings(CmapMappingList* out, const CmapMappingList* source);
void SfntCmapFreeMappings(CmapMappingList* list);
int SfntCmapCompareMappings(const void* a, const void* b);
int SfntCmapCompareUvsMappings(const void* a, const void* b);
SfntStatus SfntCmapCleanMappings(CmapMapping* items, CmapMappingList* list, int32_t numGlyphs, uint16_t format);
SfntStatus SfntCmapMarkUvsDefaults(CmapMappingList* uvs, const CmapMappingList* base);

SfntStatus SfntCmapBuildSubtable(const CmapTable* table, int32_t index, uint8_t** body, uint32_t* length);
SfntStatus SfntCmapBuildBody(const CmapMapping* items, int32_t count, uint16_t format, uint8_t** body,
                             uint32_t* length);
// Bodies of formats 2, 4 and 6 are 16-bit host words, format 12 32-bit host
// words, formats 0 and 14 bytes, as the raw layer holds them.
SfntStatus SfntCmapBuildFormat0(const CmapMapping* items, int32_t count, uint8_t** body, uint32_t* length);
SfntStatus SfntCmapBuildFormat2(const CmapMapping* items, int32_t count, uint8_t** body, uint32_t* length);
SfntStatus SfntCmapBuildFormat4(const CmapMapping* items, int32_t count, uint8_t** body, uint32_t* length);
SfntStatus SfntCmapBuildFormat6(const CmapMapping* items, int32_t count, uint8_t** body, uint32_t* length);
SfntStatus SfntCmapBuildFormat12(const CmapMapping* items, int32_t count, uint8_t** body, uint32_t* length);
SfntStatus SfntCmapBuildFormat14(const CmapMapping* items, int32_t count, uint8_t** body, uint32_t* length);
SfntStatus SfntCmapCopyRawBody(const CmapSubtable* sub, uint8_t** body, uint32_t* length);
SfntStatus SfntCmapSetRawLength(CmapRawSubtable* sub, uint32_t bodyLength, uint32_t language);

typedef SfntStatus (*SfntCmapUvsRecordCallback)(OffsetWriter* writer, uint32_t varSelector);
typedef SfntStatus (*SfntCmapUvsRangeCallback)(OffsetWriter* writer, uint32_t start, uint32_t additionalCount);
typedef SfntStatus (*SfntCmapUvsMappingCallback)(OffsetWriter* writer, uint32_t code, uint16_t gid);
SfntStatus SfntCmapWalkUvsList(const CmapMapping* items, int32_t count, OffsetWriter* writer,
                               SfntCmapUvsRecordCallback onRecord, SfntCmapUvsRangeCallback onRange,
                               SfntCmapUvsMappingCallback onMapping);

// ---- format-2 builder scratch --------------------------------------------------------

struct SfntCmapRun {
  int32_t position;
  uint16_t entryCount;
  uint16_t arrayValue;
  uint16_t firstCode, lastCode;
  uint16_t firstGid, lastGid;
  uint32_t stepCount;
  uint16_t* codeSteps;
  int16_t* gidSteps;
  uint32_t stepCapacity;
  uint16_t subHeaderOffset;
};

SfntStatus SfntCmapRunInit(SfntCmapRun* run, uint32_t mappings);
void SfntCmapRunFree(SfntCmapRun* run);
int SfntCmapRunAppend(SfntCmapRun* run, uint16_t code, uint16_t gid);
int SfntCmapRunMatchAt(const SfntCmapRun* run, const SfntCmapRun* shared, int32_t shift);
int32_t SfntCmapRunFindOverlap(const SfntCmapRun* run, const SfntCmapRun* shared);
int SfntCmapRunMerge(SfntCmapRun* run, SfntCmapRun* shared);
int SfntCmapCompareRunSpans(const void* a, const void* b);
int SfntCmapCompareRunCodes(const void* a, const void* b);
int32_t SfntCmapFindSameSubHeader(const SfntCmapRun* runs, int32_t j);
