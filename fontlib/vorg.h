// Vertical origins (VORG): a default origin and a list of per-glyph origins,
// with the parse, build and free routines and the fix-up helpers that sort
// the list by glyph and drop repeated glyphs.
#pragma once

#include <cstdint>

#include "fontlib/status.h"

struct VorgMetric {
  uint16_t glyphIndex;  // shown as "GID"
  int16_t vertOriginY;  // shown as "Y"
};

struct VorgTable {
  uint16_t majorVersion;
  uint16_t minorVersion;
  int16_t defaultVerticalOrigin;
  uint16_t numVertOriginYMetrics;
  VorgMetric* vertOriginYMetrics;  // numVertOriginYMetrics records; null when 0
};

// Parses VORG from a table of length bytes: the 8-byte header and
// numVertOriginYMetrics 4-byte records. A table too short for them gives
// SFNT_ERR_BAD_DATA with *out untouched; SFNT_ERR_NO_MEMORY nulls *out.
SfntStatus SfntExtIntVorg(const uint8_t* data, VorgTable** out, uint32_t length);

// Builds 8 + 4 * numVertOriginYMetrics bytes. A record that claims metrics but
// holds no array gives SFNT_ERR_BAD_DATA. On failure *out is null and *length 0.
SfntStatus SfntIntExtVorg(const VorgTable* vorg, uint8_t** out, uint32_t* length);

void SfntFreeVorg(VorgTable** vorg);

// qsort comparator of two VorgMetric records by glyph index (unsigned).
int SfntVorgCompare(const void* a, const void* b);

// On a list sorted by glyph index, keeps the first record of each run of equal
// glyph indexes, closes the gaps and sets numVertOriginYMetrics. Returns 0.
SfntStatus SfntVorgUnique(VorgTable* vorg);
