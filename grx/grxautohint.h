// The repository's autohinting and statistics: which glyphs are autohinted
// when a table is written and which carry hints of their own, the
// autohinting parameters and guidelines, outlines with Type 1 hints for CFF
// output and the editor's stem display, and the glyph statistics of 'maxp',
// 'head', 'hhea' and 'vhea'.
#pragma once

#include <cstdint>
#include <vector>

#include "outline/kxb.h"
#include "grx/grxshared.h"

struct GRX;
struct GRXStems;
struct t1hints;

// The glyphs a write with these options leaves unhinted so (asked within
// the write's encoding scope, after the write).
int32_t grxAutohintKeptOutCount(GRX* grx, uint32_t options);
// 1 when the write that is running leaves out the glyph's autohinting to
// keep the points the font's variations address (GRX::variedOutlines): an
// unhinted glyph nobody edited under GRX_OPT_AUTOHINT, or an edited glyph
// whose autohinted points differ from its own.
int grxAutohintKeptOut(GRX* grx, int32_t index);
// 1 when the glyph is taken unchanged from a source of the target's kind,
// outline kind and units, and that source glyph carries hints.
int grxIndexIsHinted(GRX* grx, int32_t index);
int grxAnyAutohintFlag(GRX* grx);
void grxSetAutohintParameters(GRX* grx, double em, uint32_t flags, double stemTolerance, double stemLength,
                              double bodySize);
void grxEvalAutohintingGuidelines(GRX* grx, double bodySize, const int32_t gids[11], float heights[11]);

// The highest and lowest points of a glyph's outline in the autohinter's
// 15000-unit em, and whether each is flat (an on-curve neighbour at its
// height) or round; false for a glyph without points.
struct GRXLetterExtremes {
  float top, bottom;
  bool flatTop, flatBottom;
};
bool grxLetterExtremes(GRX* grx, int32_t index, GRXLetterExtremes* out);
// Guidelines still 0 (no key glyph of the font gave them), in the 15000-unit
// em, measured from the font's own letters: the x and cap heights from the
// font's figures where it sets them (> 0), else the most frequent flat top
// (cap: well above the x height); the ascender from the tallest of the
// lowercase ascender letters, else the most frequent top well above the x
// height that is not the cap height; the round overshoots from the most
// frequent round top or bottom just beyond their zones; the descender from
// the most frequent bottom well below the baseline. A height that no letters
// give stays 0: its zone is left out.
void grxMeasureAutohintGuidelines(float guidelines[11], float xHeight, float capHeight,
                                  const std::vector<GRXLetterExtremes>& letters,
                                  const std::vector<GRXLetterExtremes>& ascenders);

// The stems the editor shows over a glyph of a CFF font.
int grxIndexStems(GRX* grx, int32_t index, GRXStems** stems);

// Statistics over all glyphs into 25 values and their glyph indices
// (fontlib/maxpstats.h). 0, or 1 when the marks cannot be allocated.
int grxStatistics(GRX* grx, uint32_t options, int32_t* values, int32_t* gids);
// One glyf glyph; all outputs but the box are added to. marks: one byte per
// glyph, raised while a glyph is walked.
int grxIndexGlyfStatistics(GRX* grx, int32_t index, uint8_t* marks, int32_t* contours, int32_t* points,
                           int32_t* instructions, int32_t* components, int32_t* composites, int32_t* xMin,
                           int32_t* yMin, int32_t* xMax, int32_t* yMax);
// The same from the prepared outline and glyph information (CFF targets).
int grxIndexOutlineStatistics(GRX* grx, int32_t index, int32_t* contours, int32_t* points, int32_t* xMin,
                              int32_t* yMin, int32_t* xMax, int32_t* yMax);
// 1 when glyph b occurs as a component anywhere in glyph a's component
// tree (glyf targets).
int grxIndexUsesGlyph(GRX* grx, int32_t a, int32_t b);
