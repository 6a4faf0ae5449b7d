// The calls between the glyph repository's parts that run against their
// order, declared once here. The parts stand in one order, lowest first:
// the record (grx.h); the glyf source and writer (grxglyf.h) and the CFF
// writer (grxcffwrite.h); the autohinting and statistics (grxautohint.h).
// A part's source includes its own header, those of the parts below it and
// this one: the record reads the glyphs of its glyf sources and plays CFF
// outlines, the table writers ask the autohinting which glyphs it hints
// and for their hints. The parts' headers include this one, so that their
// users see every call of a part. The CFF source (grxcff.h) lies below the
// record, the IK files (grxkxs.h) beside the writers; the layering test
// holds the order (PARTS in tests/layering/check_layers.py).
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "outline/kxb.h"
#include "platform/cff/cffkit.h"

struct GRX;
struct GRXGlyfSource;
struct t1hints;
struct autohint_params;

// ---- the glyf source (grxglyf.cpp) --------------------------------------------------------
// 0; 1 bad arguments or no memory; the loca parser's status; 7002 when the
// glyf copy cannot be allocated.
int grxGlyfSourceNew(const uint8_t* glyf, uint32_t glyfLength, const uint8_t* loca, uint32_t locaLength,
                     int16_t format, uint16_t unitsPerEm, GRXGlyfSource** out);
void grxGlyfSourceFree(GRXGlyfSource** source);
int32_t grxGlyfSourceGlyphCount(const GRXGlyfSource* source);
int32_t grxGlyfSourceUnitsPerEm(const GRXGlyfSource* source);
// Appends glyph gid's contours to a buffer that is building a path. A glyph
// that nests deeper or draws more components than the bounds is refused
// with SFNT_ERR_BAD_DATA and nothing drawn (with one message per glyph).
int grxGlyfSourceDraw(GRXGlyfSource* source, int32_t gid, kxb* outline);
// The box of an unedited glyf glyph's header (all 0 for an empty glyph);
// 1 when the glyph has no glyf data of its own (edited or other kinds).
int grxGlyfEntryBox(GRX* grx, int32_t index, int32_t* xMin, int32_t* yMin, int32_t* xMax, int32_t* yMax);

// ---- playing an outline into CFF glyph callbacks (grxcffwrite.cpp) -------------------------
// A CFF glyph's own coordinates as its charstring gives them (16.16
// values, which a float point does not always hold), each axis as pairs of
// the float an outline holds and the value, sorted.
struct GRXExactCoordinates {
  std::vector<std::pair<float, double>> x, y;
  // The value whose float v is, else v.
  static double of(const std::vector<std::pair<float, double>>& axis, double v);
};
// Plays an outline with its hints into glyph callbacks: 1 when begin
// answered quit or fail, else 0. A coordinate whose float is among exact's
// is played as its exact value.
int grxEmitOutline(kxb* outline, const t1hints* hints, CffGlyphInfo* info, CffGlyphCallbacks* callbacks,
                   const GRXExactCoordinates* exact = nullptr);

// ---- autohinting in a write (grxautohint.cpp) ------------------------------------------------
// 1 when the glyph is autohinted in the write that is running: never under
// GRX_OPT_NOHINTS; when its edited outline carries the autohint flag; or
// under GRX_OPT_AUTOHINT when it is not hinted and, in a font that varies
// its outlines (GRX::variedOutlines), edited.
int grxNeedsAutohint(GRX* grx, int32_t index);
// The glyph's outline with Type 1 hints when it is autohinted in the write
// that is running (cubic targets); otherwise its edited outline (or none)
// and no hints. Statuses: 1 no hint record, 2 no outline, 3 conversion,
// 4 autohinter, 5 conversion back.
int grxIndexKxbDataT1HintsAlloc(GRX* grx, int32_t index, kxb** outline, t1hints** hints);
void grxIndexKxbDataT1HintsFree(GRX* grx, int32_t index, kxb** outline, t1hints** hints);
// The trace line of an autohinter call: the routine, the glyph, how often
// the routine ran, and the parameters it was given.
void grxPrintAutohintCall(const char* routine, int32_t index, int calls, const autohint_params& params);
