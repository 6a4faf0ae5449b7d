// The glyph variations table 'gvar' as far as a glyph writer needs it: each
// glyph's variation data (their deltas address the glyph's points by
// number), and the table rebuilt for a new set of glyphs with each glyph's
// data taken over byte for byte or left empty. Also whether two glyphs'
// data number their points alike, and 'cvar' made to fit a longer 'cvt '.
#pragma once

#include <cstdint>

#include "fontlib/status.h"

// Glyph gid's variation data within the table bytes (size 0: none; a gid
// at or beyond the table's glyph count has none). SFNT_ERR_BAD_DATA for a
// header, offset array or data range that does not fit the bytes.
SfntStatus SfntGvarGlyphData(const uint8_t* gvar, uint32_t length, uint32_t gid, const uint8_t** data,
                             uint32_t* size);
// The table's glyph count (0 when the header does not fit).
uint32_t SfntGvarGlyphCount(const uint8_t* gvar, uint32_t length);

// A new table for count glyphs: glyph i takes the variation data of old
// glyph from[i], none where from[i] is negative or beyond the old glyphs.
// Axes and shared tuples stay; the offsets keep the old format where the
// data allow it. *out is malloc'd (the caller's). SFNT_ERR_BAD_DATA when the
// old table does not read, or when count passes 65,535.
SfntStatus SfntGvarRebuild(const uint8_t* gvar, uint32_t length, uint32_t count, const int32_t* from, uint8_t** out,
                           uint32_t* outLength);

// Whether two glyphs' data ('glyf' bytes, possibly empty) number their
// points alike: both empty, both simple with the same contour ends, or both
// composite with the same number of components. Variation deltas of one fit
// the other exactly then.
bool SfntGlyfSamePointNumbers(const uint8_t* a, uint32_t aLength, const uint8_t* b, uint32_t bLength);

// 'cvar' (bytes, length; axisCount from 'fvar') for a 'cvt ' grown from
// oldCount to newCount values: every tuple that varies all control values
// gets zero deltas for the new ones; tuples of listed values stay as they
// are. *out is malloc'd (the caller's). SFNT_ERR_BAD_DATA when the table
// does not read or a tuple's data would pass 65,535 bytes.
SfntStatus SfntCvarExtend(const uint8_t* cvar, uint32_t length, uint16_t axisCount, uint32_t oldCount,
                          uint32_t newCount, uint8_t** out, uint32_t* outLength);
