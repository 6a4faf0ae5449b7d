// The 'mort' table as the listing reads it: chains with their feature
// entries and subtables; contextual subtables keep their state table and
// substitution words, noncontextual ones their lookup.
#pragma once

#include <cstdint>

#include "listing/aat.h"

struct MortFeatureEntry {
  uint16_t featureType;
  uint16_t featureSetting;
  uint32_t enableFlags;
  uint32_t disableFlags;
};

struct MortSubtable {
  uint16_t length;
  uint16_t coverage;
  uint32_t subFeatureFlags;
  uint16_t type;                // coverage & 7
  AatLookupTable lookup;        // type 4
  AatStateTable* stateTable;    // type 1, owned
  uint16_t substitutionOffset;  // type 1
  uint16_t* substitution;       // type 1: four words, owned
};

struct MortChain {
  uint32_t defaultFlags;
  uint32_t chainLength;
  uint16_t nFeatureEntries;
  uint16_t nSubtables;
  MortFeatureEntry* features;  // owned
  MortSubtable* subtables;     // owned, zeroed
};

struct MortTable {
  int32_t version;  // Fixed
  uint32_t nChains;
  MortChain* chains;  // owned
};

// Reads a table of length bytes. 0; 7006 for counts, chains or subtables
// that reach outside it; 7002. After a failure *mort holds what was read
// (or nothing) for ttdumpFreeMort.
int ttdumpReadMort(const uint8_t* data, MortTable** mort, uint32_t length);
void ttdumpFreeMort(MortTable** mort);
