// The AAT tables the listing reads besides 'mort': 'just' (justification),
// 'bsln', 'fdsc' and 'feat' (baselines, font descriptors, feature names),
// 'lcar', 'opbd' and 'prop' (ligature carets, optical bounds, glyph
// properties), each in host order with owned arrays, and the driver that
// lists the AAT and variation tables of a font in one call.
#pragma once

#include <cstdint>

#include "listing/aat.h"

// ---- just ---------------------------------------------------------------------

struct JustWidthDeltaLimits {
  int32_t beforeGrowLimit;    // Fixed
  int32_t beforeShrinkLimit;  // Fixed
  int32_t afterGrowLimit;     // Fixed
  int32_t afterShrinkLimit;   // Fixed
  uint16_t growFlags;
  uint16_t shrinkFlags;
};

struct JustWidthDeltaPair {
  uint32_t justClass;
  JustWidthDeltaLimits* limits;  // owned
};

struct JustDecomposition {
  int32_t lowerLimit;  // Fixed
  int32_t upperLimit;  // Fixed
  uint16_t order;
  uint16_t glyphCount;
  uint16_t* glyphs;  // owned
};

struct JustAction {
  uint16_t actionClass;
  uint16_t actionType;
  uint32_t actionLength;
  JustDecomposition* decomposition;  // type 0, owned
  uint16_t* addGlyph;                // type 1: one word, type 2: threshold, addGlyph, substGlyph; owned
};

struct JustPostcomp {
  uint16_t lookupFormat;
  AatLookupTable lookup;
  uint32_t actionCount;
  JustAction* actions;  // owned, zeroed
};

struct JustDirection {
  uint16_t justClassTableOffset;
  uint16_t wdcTableOffset;
  uint16_t pcTableOffset;
  uint16_t lookupFormat;
  AatLookupTable lookup;
  uint32_t pairCount;  // 0 when wdcTableOffset is 0
  JustWidthDeltaPair* pairs;  // owned, zeroed
  JustPostcomp* postcomp;     // owned, null when pcTableOffset is 0
};

struct JustTable {
  int32_t version;  // Fixed
  uint16_t format;
  uint16_t horizOffset;
  uint16_t vertOffset;
  JustDirection* horizontal;  // owned, null when horizOffset is 0
  JustDirection* vertical;    // owned, null when vertOffset is 0
};

// Writes "pPCARecords->actionCount: %d" on standard output for the
// horizontal postcompensation. 0, 7002, or 7006 for counts, offsets and
// actions outside the table and actions shorter than their 8-byte header;
// *out then holds what was read for ttdumpFreeJust.
int ttdumpReadJust(const uint8_t* data, JustTable** out, uint32_t length);
void ttdumpFreeJust(JustTable** just);

// ---- bsln, fdsc, feat ------------------------------------------------------------

// Formats 0 and 1 have their deltas read; the standard glyph, control points
// and mapping lookup of the other formats are not read.
struct BslnTable {
  int32_t version;  // Fixed
  uint16_t format;
  uint16_t defaultBaseline;
  int16_t deltas[32];
  uint16_t standardGlyph;
  int16_t controlPoints[32];
  AatLookupTable lookup;
};

struct FdscDescriptor {
  uint32_t tag;
  int32_t value;  // Fixed
};

struct FdscTable {
  int32_t version;  // Fixed
  uint32_t descriptorCount;
  FdscDescriptor* descriptors;  // owned
};

struct FeatSettingName {
  uint16_t setting;
  int16_t nameIndex;
};

struct FeatFeatureName {
  uint16_t feature;
  uint16_t nSettings;
  uint32_t settingTable;
  uint16_t featureFlags;
  int16_t nameIndex;
  FeatSettingName* settings;  // owned
};

struct FeatPair {
  uint16_t featureType;
  uint16_t featureSetting;
};

struct FeatFeatureSet {
  uint16_t pairCount;
  int16_t nameIndex;
  uint32_t offset;
  FeatPair* pairs;  // owned
};

struct FeatTable {
  int32_t version;  // Fixed
  uint16_t featureNameCount;
  uint16_t featureSetCount;
  uint32_t featureSetOffset;
  FeatFeatureName* featureNames;  // owned, zeroed
  FeatFeatureSet* featureSets;    // owned, zeroed
};

int ttdumpReadBsln(const uint8_t* data, BslnTable** out, uint32_t length);
void ttdumpFreeBsln(BslnTable** bsln);
int ttdumpReadFdsc(const uint8_t* data, FdscTable** out, uint32_t length);
void ttdumpFreeFdsc(FdscTable** fdsc);
// A feature set record whose offset word is negative or past the table's
// length is 12 bytes long, its offset the word after.
int ttdumpReadFeat(const uint8_t* data, FeatTable** out, uint32_t length);
void ttdumpFreeFeat(FeatTable** feat);

// ---- lcar, opbd, prop --------------------------------------------------------------

struct LcarEntry {
  uint16_t count;
  int16_t* carets;  // owned
};

// One entry per lookup unit, read at the unit's value for a format-6 lookup
// and at the table's first byte for the others.
struct LcarTable {
  int32_t version;  // Fixed
  uint16_t format;
  uint16_t lookupFormat;
  AatLookupTable lookup;
  uint32_t entryCount;
  LcarEntry* entries;  // owned, zeroed
};

struct OpbdBounds {
  int16_t left, top, right, bottom;
};

struct OpbdTable {
  int32_t version;  // Fixed
  uint16_t format;
  uint16_t lookupFormat;
  AatLookupTable lookup;
  uint32_t entryCount;
  OpbdBounds* bounds;  // owned, zeroed
};

struct PropTable {
  int32_t version;  // Fixed
  uint16_t format;
  uint16_t defaultProperties;
  uint16_t lookupFormat;
  AatLookupTable lookup;  // empty when format is 0
};

// 0, 7002, 7006 for a lookup or entries outside the table.
int ttdumpReadLcar(const uint8_t* data, LcarTable** out, uint32_t length);
void ttdumpFreeLcar(LcarTable** lcar);
int ttdumpReadOpbd(const uint8_t* data, OpbdTable** out, uint32_t length);
void ttdumpFreeOpbd(OpbdTable** opbd);
int ttdumpReadProp(const uint8_t* data, PropTable** out, uint32_t length);
void ttdumpFreeProp(PropTable** prop);

// Writes the listing header, then lists bsln, cvar, fdsc, feat, fvar, gvar,
// just, lcar, opbd, prop, trak, vhea and vmtx, reporting each failure on
// standard output. ttdump's status when it fails, else 0.
int ttdumpAatTables(SfntFont* font, const char* fileName);
