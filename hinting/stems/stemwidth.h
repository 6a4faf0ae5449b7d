// The single-precision, 1-based copy of the outline that the curve and
// diagonal stages measure on, and the sampled width of a stem between two
// sides with the count of outline crossings between them. The copy lives in
// module storage: one measurement at a time.
#pragma once

#include <cstdint>

#include "hinting/stems/stemrecords.h"

// The outline copy (arrays from 1; element 0 unused). Sized to the glyph.
struct stem_outline_copy {
  int32_t point_count;
  int32_t contour_count;
  int16_t* types;  // 12 start, 13 corner, 14 curve, 15 tangent
  float *x, *y;
  float *tangent_x, *tangent_y, *corner_tangent;
  float *chord_x, *chord_y, *chord_length;
  int32_t* contour_first;
  int32_t* contour_last;
  int32_t side[4];  // a1, a2, b1, b2 (1-based)
  int32_t point_capacity;
  int32_t contour_capacity;
  bool current;  // kept for the rest of a stage run
};
stem_outline_copy& stem_outline_copy_state();
// Fills the module copy from the glyph and its point work (0 or 1004).
int16_t stem_outline_copy_build(const stem_glyph* glyph, const stem_point_work* work);
// Frees the module copy's arrays.
void stem_outline_copy_release();

// Width (rounded mean of eleven sample distances) and crossings between
// sides a1..a2 and b1..b2 (0-based point indices): 0, 1007 when a side
// spans more than 100 pieces (the pair cannot be measured), 1004.
int16_t stem_measure_stem_width(const stem_glyph* glyph, const stem_point_work* work, int32_t a1, int32_t a2,
                                int32_t b1, int32_t b2, int32_t* width, int32_t* crossings);
// On the copy, 1-based sides: crossings, width and status (1 when a side
// spans more than 100 pieces or a contour range is empty).
void stem_sampled_width(stem_outline_copy* copy, int32_t a1, int32_t a2, int32_t b1, int32_t b2,
                        int32_t* crossings, int32_t* width, int32_t* status);
void stem_piece_arc_length(int32_t k, const stem_outline_copy* copy, float* start_angle, float* turning,
                           float* length, float* radius, int32_t* arc);
// First and last point (1-based) of the contour of point k: 0, or 1.
int32_t stem_contour_of_point(const int16_t* types, int32_t point_count, int32_t k, int32_t* first, int32_t* last);
// Eleven samples per side, from a1 towards a2 and b1 towards b2: 0, or 1
// when a side spans more than 100 pieces.
int32_t stem_sample_sides(const stem_outline_copy* copy, const int32_t contour_a[2], const int32_t contour_b[2],
                          int32_t a1, int32_t a2, int32_t b1, int32_t b2, const float* lengths_a,
                          const float* lengths_b, float total_a, float total_b, float sa[11][2], float sb[11][2]);
// Keeps, in order, the entries whose point lies in the box of the two
// corners (bounds included); count becomes their number.
void stem_keep_in_box(float x1, float y1, float x2, float y2, int32_t* pieces, float* xs, float* ys,
                      int32_t* count);
// Crossings of the line (x1, y1)-(x2, y2) with contour first..last of the
// copy inside the box shrunk by 0.1 (every crossing, however many).
int32_t stem_line_crossings_in_box(stem_outline_copy* copy, int32_t first, int32_t last, float x1, float y1,
                                   float x2, float y2);
