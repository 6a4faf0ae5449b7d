// The baseline table ('BASE'): the record as read (BaseTableRaw), the
// editing record of the BASE node (BaseTable: per axis the scripts with
// their baseline values and extents, as record arrays), the baseline tag
// union with the realignment that writing needs, and the writer.
#pragma once

#include <cstdint>

#include "fontlib/layout.h"
#include "fontlib/layoutlists.h"
#include "fontlib/recarray.h"

// ---- as read ------------------------------------------------------------------------------

struct BaseCoordValue {
  int16_t Coordinate;
  uint16_t ReferenceGlyph;     // format 2
  uint16_t BaseCoordPoint;     // format 2
  uint16_t DeviceTableOffset;  // format 3
};

struct BaseCoordTable {
  uint16_t BaseCoordOffset;
  uint16_t BaseCoordFormat;  // 0: absent
  BaseCoordValue* Value;     // null when absent or of another format
  DeviceTable* Device;       // format 3 with a device table, else null
};

struct FeatMinMaxRecord {
  uint32_t FeatureTableTag;
  BaseCoordTable MinCoord;
  BaseCoordTable MaxCoord;
};

struct MinMaxTable {
  BaseCoordTable MinCoord;
  BaseCoordTable MaxCoord;
  uint16_t FeatMinMaxCount;
  struct FeatMinMaxRecord* FeatMinMaxRecords;
};

struct BaseLangSysRecord {
  uint32_t BaseLangSysTag;
  uint16_t MinMaxOffset;
  MinMaxTable MinMax;
};

struct BaseScriptTable {
  uint16_t BaseValuesOffset;
  uint16_t DefaultIndex;
  uint16_t BaseCoordCount;
  BaseCoordTable* BaseCoords;
  uint16_t DefaultMinMaxOffset;
  MinMaxTable DefaultMinMax;
  uint16_t BaseLangSysCount;
  struct BaseLangSysRecord* BaseLangSysRecords;
};

struct BaseScriptRecord {
  uint32_t BaseScriptTag;
  uint16_t BaseScriptOffset;
  BaseScriptTable BaseScript;
};

struct BaseAxisTable {
  uint16_t BaseTagListOffset;
  uint16_t BaseScriptListOffset;
  uint16_t BaseTagCount;
  uint32_t* BaselineTags;
  uint16_t BaseScriptCount;
  BaseScriptRecord* BaseScripts;
};

struct BaseTableRaw {
  uint32_t Version;
  uint16_t HorizAxisOffset;
  uint16_t VertAxisOffset;
  BaseAxisTable HorizAxis;
  BaseAxisTable VertAxis;
};

// ---- the editing record ---------------------------------------------------------------------

struct BaseCoordEntry {
  uint16_t BaseCoordFormat;  // 0: absent
  int16_t Coordinate;
  uint16_t ReferenceGlyph;
  uint16_t BaseCoordPoint;
  DeviceDeltaList Device;  // format 3: the device table's deltas per ppem
};

struct BaseValueEntry {
  uint32_t BaselineTag;
  BaseCoordEntry Coord;
};

struct BaseExtentEntry {
  uint32_t BaseLangSysTag;   // 0: the script's DefaultMinMax
  uint32_t FeatureTableTag;  // 0: the MinMax table's own MinCoord and MaxCoord
  BaseCoordEntry Min;
  BaseCoordEntry Max;
};

struct BaseScriptEntry {
  uint32_t BaseScriptTag;
  uint32_t DefaultBaselineTag;
  uint16_t ValueCount;
  BaseValueEntry* BaseValues;
  uint16_t ExtentCount;
  BaseExtentEntry* MinMax;
};

struct BaseAxisList {
  uint16_t ScriptCount;
  BaseScriptEntry* Scripts;
  // What the file held besides the scripts, so that a rewrite keeps it: the
  // axis table itself (1 when present, even without scripts) and its
  // baseline tags, used by a script or not.
  uint16_t Present;
  uint16_t TagCount;
  uint32_t* Tags;
};

struct BaseTable {
  uint32_t Version;
  BaseAxisList HorizAxis;
  BaseAxisList VertAxis;
};

struct BaseTagUnion {
  uint16_t count;
  uint32_t* tags;
};

// Reads length bytes of a BASE table: 0, 7002, or 7006 when a count or
// offset leads outside the bytes; on failure *out is null.
SfntStatus fillBaseTable(const uint8_t* data, uint32_t length, BaseTableRaw** out);
void freeBaseTable(BaseTableRaw** table);
SfntStatus SfntExtIntBase(const uint8_t* data, uint32_t length, BaseTable** out);
// Writes the table (every script with baseline values realigned to its
// axis's tag union, on a copy; an axis absent when read and still without
// scripts, a script without values and an empty MinMax are written as
// read); *length the unpadded size, the buffer padded to 4.
SfntStatus SfntIntExtBase(const BaseTable* table, uint8_t** out, uint32_t* length);
void SfntFreeBase(BaseTable** table);

SfntStatus BaseTagUnionAlloc(const BaseAxisList* axis, BaseTagUnion* out);
void BaseTagUnionFree(BaseTagUnion* tags);
SfntStatus BaseValueListRealign(BaseScriptEntry* script, const BaseAxisList* axis, const BaseTagUnion* tags);
SfntStatus BaseAxisListRealign(BaseAxisList* axis);

// Record-array views: children of a script (0 values, 1 extents), of a value
// (0 the Device list) and of an extent (0 Min's Device, 1 Max's Device).
RecArray* BaseAxisListAccessor(void* item, int32_t childIndex, RecArray* desc, int32_t mode);
RecArray* BaseValueListAccessor(void* item, int32_t childIndex, RecArray* desc, int32_t mode);
RecArray* BaseExtentListAccessor(void* item, int32_t childIndex, RecArray* desc, int32_t mode);
// A descriptor over an axis's script list.
RecArray* BaseAxisListDescriptor(BaseAxisList* axis, RecArray* out);
