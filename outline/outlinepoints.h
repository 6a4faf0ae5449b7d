// Point preparation of glyph outlines. A point array holds one label per
// point: 12 contour start, 13 on-curve corner, 14 off-curve, 15 on-curve
// smooth; every contour ends by repeating its first point.
#pragma once

#include <cstdint>

enum : int16_t { kPointStart = 12, kPointOn = 13, kPointOff = 14, kPointSmooth = 15 };

// The flags word of an outline buffer; 0x1000 marks an autohinted outline.
struct KxbBuffer {
  uint32_t flags = 0;
};
constexpr uint32_t kKxbAutohintFlag = 0x1000;

void kxb_set_autohint_flag(KxbBuffer* buffer, int flag);
uint32_t kxb_get_autohint_flag(const KxbBuffer* buffer);

// Contour directory: directory[0] = number of contours c, then three words
// per contour (first point, direction +1 counter-clockwise / -1 clockwise,
// nesting depth), then the point count. Status 0, or 17 when the directory
// does not fit in capacity words.
void fkhik_(const int16_t* labels, const float* x, const float* y, int count, int16_t* directory,
            int capacity, int* status);

// Inserts an on-curve point (13) halfway between two consecutive off-curve
// points of a quadratic contour (a contour start counts as off-curve when the
// contour's closing repetition of it is off-curve). 0, 1 out of memory, or 2
// when the result would exceed capacity (then nothing is changed).
int insert_implied_points(int* count, int16_t* labels, float* x, float* y, int capacity);

// Relabels as 15 every on-curve point (13) with an off-curve neighbour in its
// contour whose turning angle is below 5 degrees.
void mark_smooth_points(int16_t* labels, const float* x, const float* y, const int16_t* directory);
