// The variation and track kerning tables as the listing reads them: 'fvar'
// axes and instances, 'gvar' header, shared tuples and glyph offsets, 'cvar'
// tuple variation headers and 'trak' track data, each in host order with
// owned arrays, read on the published layouts within the table's bytes.
#pragma once

#include <cstdint>

#include "listing/ttdump.h"

struct FvarAxis {
  char tag[4];  // in table order
  int32_t minValue;      // Fixed
  int32_t defaultValue;  // Fixed
  int32_t maxValue;      // Fixed
  uint16_t flags;
  uint16_t nameID;
};

struct FvarInstance {
  uint16_t nameID;  // subfamilyNameID
  uint16_t flags;
  int32_t* coordinates;  // axisCount Fixed values, owned
  bool hasPostScriptNameID;
  uint16_t postScriptNameID;
};

// tupleCount and tupleSize stay 0: the published table has no tuple array.
struct FvarTable {
  int32_t version;  // Fixed
  uint16_t offsetToData;    // axesArrayOffset
  uint16_t countSizePairs;  // the reserved word
  uint16_t axisCount;
  uint16_t axisSize;
  uint16_t tupleCount;
  uint16_t tupleSize;
  uint16_t instanceCount;
  uint16_t instanceSize;
  FvarAxis* axes;             // owned
  FvarInstance* instances;    // owned, zeroed
};

struct GvarTable {
  int32_t version;  // Fixed
  uint16_t axisCount;
  uint16_t sharedTupleCount;
  uint32_t sharedTuplesOffset;
  uint16_t glyphCount;
  uint16_t flags;
  uint32_t dataArrayOffset;
  int16_t* sharedTuples;  // sharedTupleCount * axisCount F2Dot14 values, owned
  uint32_t* offsets;      // glyphCount + 1 byte offsets (16-bit ones doubled), owned
};

// One tuple variation header; peak and the intermediate region hold
// axisCount F2Dot14 values each when tupleIndex says they are embedded.
struct CvarVariation {
  uint16_t variationDataSize;
  uint16_t tupleIndex;
  int16_t* peak;               // owned or null
  int16_t* intermediateStart;  // owned or null
  int16_t* intermediateEnd;    // owned or null
};

struct CvarTable {
  int32_t version;  // Fixed
  uint16_t tupleVariationCount;  // flags in the top 4 bits
  uint16_t dataOffset;
  uint16_t axisCount;  // from the font's 'fvar'
  CvarVariation* variations;  // tupleVariationCount & 0x0FFF, owned
};

struct TrakEntry {
  int32_t track;  // Fixed
  uint16_t nameIndex;
  uint16_t offset;
  int16_t* values;  // nSizes values, owned
};

struct TrakData {
  uint16_t nTracks;
  uint16_t nSizes;
  uint32_t sizeTableOffset;
  TrakEntry* tracks;  // owned
  int32_t* sizes;     // nSizes Fixed point sizes, owned
};

struct TrakTable {
  int32_t version;  // Fixed
  uint16_t format;
  uint16_t horizOffset;
  uint16_t vertOffset;
  uint16_t reserved;
  TrakData* horizontal;  // owned, null when horizOffset is 0
  TrakData* vertical;    // owned, null when vertOffset is 0
};

// Each reads a table of length bytes: 0, 7002, or 7006 for counts and
// offsets that reach outside it (axis records below 20 bytes, instance
// records without their coordinates). After a failure *out holds what was
// read, or nothing, for the free routine. cvar takes the axis count of the
// font's 'fvar'.
int ttdumpReadFvar(const uint8_t* data, FvarTable** out, uint32_t length);
void ttdumpFreeFvar(FvarTable** fvar);
int ttdumpReadGvar(const uint8_t* data, GvarTable** out, uint32_t length);
void ttdumpFreeGvar(GvarTable** gvar);
int ttdumpReadCvar(const uint8_t* data, CvarTable** out, uint32_t length, uint16_t axisCount);
void ttdumpFreeCvar(CvarTable** cvar);
int ttdumpReadTrak(const uint8_t* data, TrakTable** out, uint32_t length);
void ttdumpFreeTrak(TrakTable** trak);
