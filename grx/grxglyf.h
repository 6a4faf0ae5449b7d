// The glyph repository's TrueType source: a copy of a 'glyf' table with its
// 'loca' offsets and units per em, the bytes of each glyph, and glyph data
// drawn into an outline buffer (components resolved, walks bounded).
#pragma once

#include <cstdint>

#include "fontlib/glyf.h"
#include "fontlib/glyfnesting.h"
#include "fontlib/loca.h"
#include "outline/autohint.h"
#include "outline/autohintwidths.h"
#include "outline/ikchar.h"
#include "outline/kxb.h"
#include "grx/grxshared.h"

struct GRX;

struct GRXGlyfSource {
  uint16_t unitsPerEm;  // 2048 when 0 was given
  SfntLoca loca;        // count = glyph count + 1
  uint8_t* glyf;        // owned copy
  uint32_t glyfLength;
  SfntGlyfNesting* nesting;  // each glyph's nesting, measured on first draw
};

// Composite glyphs nest at most this deep when drawn or walked.
constexpr int GRX_GLYF_MAX_DEPTH = int(SFNT_GLYF_MAX_LEVELS);
// Components drawn for one glyph in all, nested ones counted: a malformed
// font whose composites fan out at every level would otherwise ask for
// exponentially many draws within the depth bound. A glyph over either
// bound is not drawn (one message per glyph).
constexpr int GRX_GLYF_MAX_COMPONENTS = int(SFNT_GLYF_MAX_COMPONENTS);

// 1 for a glyph at or beyond the glyph count, else 0. An offset pair that
// decreases or passes the glyf length gives an empty glyph (with one warning
// per source).
int grxGlyfSourceGlyphData(GRXGlyfSource* source, int32_t gid, const uint8_t** data, uint32_t* length,
                           uint32_t* offset);
// 0 when the glyph keeps the composite bounds, else why not
// (SfntGlyfNestingRefusal); the message goes out once per glyph.
int grxGlyfSourceRefusal(GRXGlyfSource* source, int32_t gid);
// The glyf source of an entry's source, null for other kinds.
GRXGlyfSource* grxIndexGlyfSource(GRX* grx, int32_t index);
// 1 when an unedited glyph of a glyf source is composite.
int grxIndexIsComposite(GRX* grx, int32_t index);

// The glyph's glyf data: taken over from its glyf source (instructions
// stripped under GRX_OPT_NOHINTS), or encoded anew from its outline (edited,
// converted, decomposed or autohinted; with force also unedited glyphs that
// need it). Encoded and stripped data live in the repository's scratch block
// until the next call. offset: the source offset, 0 for new data.
int grxIndexGlyfData(GRX* grx, int32_t index, int force, const uint8_t** data, uint32_t* length, uint32_t* offset);
// While a scope lives, glyph data encoded anew are kept per glyph (for the
// options that shape them), so that a write's passes and the statistics
// walk encode and autohint each glyph once; the data handed out stay valid
// until the scope ends. Scopes nest; the outermost one frees the data. The
// glyphs must not change while a scope lives.
class GRXEncodeScope {
 public:
  explicit GRXEncodeScope(GRX* grx);
  ~GRXEncodeScope();
  GRXEncodeScope(const GRXEncodeScope&) = delete;
  GRXEncodeScope& operator=(const GRXEncodeScope&) = delete;

 private:
  GRX* grx;
  bool outermost;
};
int grxIndexGlyfLength(GRX* grx, int32_t index, uint32_t* offset, uint32_t* length);
// 1 when the glyph's data of the encoding scope that is running (with
// force) left out its autohinting, as it changed the points that the font's
// variations address (GRX::variedOutlines).
int grxIndexAutohintWithheld(GRX* grx, int32_t index);
// What a failure status of grxIndexGlyfData means, for messages.
const char* grxGlyfDataFailureText(int status);
// The glyph's data as it would be written, parsed (numberOfContours, box).
int grxIndexGlyfHeader(GRX* grx, int32_t index, SfntGlyfGlyph* glyph);
int grxIndexHasInstructions(GRX* grx, int32_t index);
// The outline prepared for TrueType encoding as the encoder's two work
// records (none when the glyph is taken over unchanged). Statuses: 1 no
// outline, 2 side bearing, 3 conversion or preparation, 5 hint records.
int grxIndexKxbDataQqHintsAlloc(GRX* grx, int32_t index, int force, hint_pair_lists** lists, ik_char** record);
void grxIndexKxbDataQqHintsFree(hint_pair_lists** lists, ik_char** record);
// The heights of the TrueType autohinter's zones in the target's units, as
// its glyph programs address them (control value z is zone z).
void grxAutohintZoneValues(GRX* grx, int16_t values[AUTOHINT_ZONE_COUNT]);
// The standard stem widths of the glyphs to be autohinted for TrueType, in
// the target's units, found once (until the autohinting parameters are set
// again) from the stem links of a sample of them; null while they are being
// found. *tolerance: how far a link's width may lie from one to take it.
const autohint_standard_widths* grxAutohintStandardWidths(GRX* grx, int32_t* tolerance);
// Every control value the autohinted glyph programs may address, in order:
// the zones (none when baselines are ignored), then the standard widths (y,
// then x). The count written, at most capacity.
int32_t grxAutohintControlValues(GRX* grx, int16_t* values, int32_t capacity);

// Writes the listed glyphs (all for a null list) as new glyf and loca bytes
// (malloc'd, the caller's); *format is the loca format chosen (-1 on
// failure) and *unitsPerEm the target's (0 on failure).
int grxWriteGlyfLoca(GRX* grx, int32_t count, const int32_t* indices, uint32_t options, uint8_t** glyf,
                     uint32_t* glyfLength, uint8_t** loca, uint32_t* locaLength, int16_t* format,
                     uint16_t* unitsPerEm);
int grxWriteGlyfTable(GRX* grx, uint32_t options, uint8_t** glyf, uint32_t* glyfLength, uint8_t** loca,
                      uint32_t* locaLength, int16_t* format, uint16_t* unitsPerEm);
// The box a composite glyph taken over from its glyf source has now, drawn
// with every glyph below it as the repository will write it (rounded as a
// composite's box is): 1 and the box when one of those glyphs is edited or
// comes from elsewhere, else 0. grxIndexGlyfData writes that box into the
// composite's header.
int grxIndexGlyfComposedBox(GRX* grx, int32_t index, int32_t box[4]);
// The box of an outline's points, each edge rounded to the nearest unit;
// false (box untouched) without points.
bool grxGlyfPointBox(kxb* outline, int32_t box[4]);
