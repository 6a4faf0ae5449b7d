// Character codes of the listing: the raw 'cmap' record the listings read,
// lookups from glyph IDs to codes and back through the first subtable of one
// format, the variation selectors of a code, and the identification of a
// glyph by all its numbering systems.
#pragma once

#include <cstdint>

#include "fontlib/cmap.h"
#include "fontlib/sfnt.h"

// The font library's raw reader over a table of length bytes: 0, 7002, or
// 7006 for a table whose encoding records or subtables it cannot hold.
// Released with SfntCmapFreeRaw.
int ttdumpReadCmap(const uint8_t* data, CmapRawTable** cmap, uint32_t length);

// Lookups through the first subtable of their format in record order; 0 when
// there is none or nothing maps. Only what a subtable holds is looked at.
uint16_t ttdumpGlyphToQD(const CmapRawTable* cmap, uint16_t glyph);      // format 0
uint16_t ttdumpQDToGlyph(const CmapRawTable* cmap, uint16_t code);       // format 0, codes 1..255
uint16_t ttdumpGlyphToSJIS(const CmapRawTable* cmap, uint16_t glyph);    // format 2
uint16_t ttdumpSJISToGlyph(const CmapRawTable* cmap, uint16_t code);     // format 2
uint16_t ttdumpGlyphToUnicode4(const CmapRawTable* cmap, uint16_t glyph);  // format 4
uint16_t ttdumpUnicodeToGlyph4(const CmapRawTable* cmap, uint16_t code);   // format 4
// Format 12, else format 4.
uint32_t ttdumpGlyphToUnicode(const CmapRawTable* cmap, uint16_t glyph);
uint16_t ttdumpUnicodeToGlyph(const CmapRawTable* cmap, uint32_t code);

// The selectors of every format-14 default range that holds the code, in
// table order; 1 as soon as one more does not fit the capacity, else 0.
int ttdumpDefaultVariationSelectors(const CmapRawTable* cmap, uint32_t code, uint32_t* selectors, int32_t capacity,
                                    int32_t* count);
// The selector and glyph of every format-14 non-default mapping of the code.
int ttdumpNonDefaultVariations(const CmapRawTable* cmap, uint32_t code, uint32_t* selectors, uint16_t* glyphs,
                               int32_t capacity, int32_t* count);

// Fills in the numbering systems of one glyph from the first nonzero input
// (glyph ID, VYRNum, QDNum, UNINum, SJISNum, in that order of precedence),
// through the font's cmap and the program's character layout table when it
// holds the columns. 0, 9 without a cmap, or the parse's status; the outputs
// keep their values on failure.
int ttdumpIdentifyGlyph(SfntFont* font, uint16_t* glyph, int32_t* vyrNum, int16_t* qdNum, uint16_t* sjisNum,
                        int32_t* uniNum, int32_t* vyrvNum);
