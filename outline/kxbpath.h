// Drawing outlines into an outline buffer (move-to, line-to, control point,
// curve-to, close) with the building state in the flag word, and the affine
// transforms, translations and scaling of a buffer's points.
#pragma once

#include <cstdint>

#include "outline/kxb.h"

// Building calls report through the buffer's status, which stays set (and
// makes every further building call do nothing) until kxb_alloc resets it.
int kxb_path_reserve(kxb* b, int32_t n, uint32_t expected_state);
void kxb_path_begin(kxb* b);
void kxb_path_moveto(kxb* b, float x, float y);
void kxb_path_point(kxb* b, float x, float y, int16_t label);
void kxb_path_lineto(kxb* b, float x, float y);
void kxb_path_control(kxb* b, float x, float y);
void kxb_path_curveto(kxb* b, float x1, float y1, float x2, float y2, float x3, float y3);
void kxb_path_close(kxb* b);
void kxb_path_end(kxb* b);

// x' = a x + c y + e, y' = b x + d y + f over points first..last.
void kxb_transform_range(kxb* b, int32_t first, int32_t last, int update, float a, float bb, float c, float d,
                         float e, float f);
void kxb_transform(kxb* b, int update, float a, float bb, float c, float d, float e, float f);
void kxb_translate_range(kxb* b, int32_t first, int32_t last, int update, float dx, float dy);
void kxb_translate(kxb* b, int update, float dx, float dy);
void kxb_scale(kxb* b, int with_header, float sx, float sy);
