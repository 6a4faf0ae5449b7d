// The text form of the TrueType instruction generator: a glyph's hint
// table as lines of a high-level hinting command language (YAnchor, YDist,
// YLink, XAnchor, XDist, XLink, Smooth) for an outside hinting compiler.
#pragma once

#include <cstdint>

#include "hinting/truetype/ttrecords.h"
#include "outline/ikchar.h"

// Writes the commands for the record's hint table into out->text (malloc'd,
// lines ending in CR, length even, no terminating zero) and out->
// text_length; zone and control value numbers follow out->text_mode. Sorts
// the link lists in place. 0, or 7002 when memory runs out. Without a hint
// table or points it writes nothing. control: list 0 the widths, list 1 the
// zones (values in first, identifiers in second).
int16_t ttinstrtext(const hint_pair_lists* control, ik_char* ch, tt_glyph_record* out);

// The contours that belong with contour c by nesting depth: *first..*last.
void ttcontourfamily(const ik_char* ch, int32_t c, int32_t* first, int32_t* last);
