// Classification of a glyph's points before the stem stages: curve points
// that are horizontal or vertical extrema, with the side of the outline
// they face, and straight segments as vertical, horizontal or diagonal.
#pragma once

#include "hinting/stems/stemrecords.h"

// The contour's sign: +1 when its flags hold 0x4 and 0x1 or 0x8 and 0x2.
int stem_contour_sign(int16_t contour_flags);

void stem_classify_extrema(stem_glyph* glyph, const stem_params* params, stem_group_counts* counts);
void stem_classify_segments(stem_glyph* glyph, stem_group_counts* counts, const stem_params* params);
