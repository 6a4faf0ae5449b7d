// The listings of the 'glyf' table: one glyph with its end points,
// instructions, components and absolute coordinates, every glyph in turn,
// and the outline decoding they share. The short character listing (one row
// per glyph) is the dumper of the 'glyf' tag, declared in ttdump.h.
#pragma once

#include <cstdint>
#include <vector>

#include "fontlib/sfnt.h"
#include "listing/ttdump.h"

// Labels of the outline entries.
enum : int16_t {
  TTDUMP_START_POINT = 12,
  TTDUMP_CORNER_POINT = 13,
  TTDUMP_CURVE_POINT = 14,
};

// Outline entries of a glyph: per contour its first point labelled as a
// start, its further points, and a closing copy of the first point with
// that point's own label; point p of contour c stands at entry p + c. The
// arrays grow with the glyph.
struct TTDumpOutline {
  std::vector<uint8_t> flags;
  std::vector<int16_t> labels;
  std::vector<float> x, y;
  size_t size() const { return labels.size(); }
};

// Appends the entries of a simple glyph (size bytes of glyph data) and
// returns how many it appended: 0 for a composite glyph, a glyph without
// contours, or data that end before the outline does.
int ttdumpReadGlyphOutline(const uint8_t* data, uint64_t size, TTDumpOutline& outline);

// 1 when bit (0 to 15) of value is set; any other bit number prints
// "btest : Bad bitnumber : %ld" on standard output and gives 0.
int btest(long value, long bit);

// The loca and glyf bytes of a font and how loca is stored.
struct TTDumpGlyfTables {
  const uint8_t* loca = nullptr;
  uint32_t locaLength = 0;
  int16_t indexToLocFormat = 0;
  const uint8_t* glyf = nullptr;
  uint32_t glyfLength = 0;
  // Entries loca holds (numGlyphs + 1 in a sound font).
  uint32_t entries() const { return indexToLocFormat == 1 ? locaLength / 4 : locaLength / 2; }
  // The glyph's data; empty when loca has no entries for it or they point
  // outside glyf.
  bool glyph(uint32_t index, const uint8_t** data, uint64_t* size) const;
};

// The body of a simple or a composite glyph: end points or components,
// instructions, then the absolute coordinates. Returns 0.
int ttdumpCompositeGlyph(const TTDumpGlyfTables& tables, const uint8_t* data, uint64_t size, TTDumpFile& f);

// Appends the listing of one glyph. 0; 1 for a glyph index outside maxp's
// numGlyphs or the loca entries; 3, 4, 8 for a missing head, loca or glyf;
// the head parse's status; 10; 40. Nothing is written on failure.
int ttdumpGlyph(SfntFont* font, const char* fileName, uint32_t glyph);

// A heading, then ttdumpGlyph for every glyph of maxp's numGlyphs; the
// result of closing the heading's file (10, 5, maxp's parse status, 40).
int ttdumpAllGlyphs(SfntFont* font, const char* fileName);
