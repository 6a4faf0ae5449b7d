// Stem recognition of one glyph: the recogniser's core, which runs the
// classification and the stem stages run by run of contours, the result
// assembly, and the driver `lgestem1` that owns the work records and copies
// the stems into the caller's arrays.
#pragma once

#include <cstdint>

#include "hinting/stems/stemrecords.h"
#include "outline/hintkernel.h"

// Curve stems as pairs of points: horizontal pairs join the top and bottom
// of a curved stroke, vertical pairs its left and right. The arrays grow
// by one pair per append (C heap); the caller clears the record before
// and frees both arrays after.
struct curve_stem_pairs {
  int32_t h_count;
  int32_t* h_pairs;
  int32_t v_count;
  int32_t* v_pairs;
};

// Status of the core when classification finds more extrema or diagonal
// segments than the caller accepts (the driver's overflow).
constexpr int16_t STEM_CORE_OVERFLOW = -6;

// Gathers the output record from the point flags and the three stem stores.
// 0, or 1004 when the result's lists cannot grow.
int16_t stem_collect_result(const stem_glyph* glyph, const stem_curve_stems* curves, const stem_diagonals* diagonals,
                            stem_hv_stems* stems, stem_result* result);

// The curve stages a recognition mode asks for: the mode without its
// leading 10000 and 1000 (1 all, 2 curve against curve, 3 curve against
// straight pieces, anything else none).
int16_t stem_curve_selector(int16_t mode);

// The core over records filled by stem_setup; capacity bounds the counts
// (STEM_CORE_OVERFLOW when classification already exceeds it).
int16_t stem_recognize(int16_t mode, stem_glyph* glyph, stem_diagonals* diagonals, stem_curve_stems* curves,
                       stem_hv_stems* stems, stem_result* result, stem_params* params, stem_point_work* work,
                       int32_t capacity, curve_stem_pairs* pairs);

// The driver, every argument by address: mode, point count, depth and word
// per contour, labels, x, y; out the stem count, 8 corners, a width, a kind
// and 4 points per stem; the capacity of every result category; out the
// status (0, 1 or 2 no memory, 5 recognition failed, 6 overflow); the body
// size; the autohinting parameters; the curve stem pairs.
void lgestem1(const int16_t* mode, const int32_t* point_count, const int32_t* depths, const int32_t* words,
              const int16_t* labels, const float* x, const float* y, int16_t* stem_count, float* corners,
              float* widths, int32_t* kinds, int32_t* points, const int16_t* capacity, int16_t* status,
              const float* body_size, const autohint_params* params, curve_stem_pairs* pairs);

// The same with the contour count given, as the autohinter's table calls
// it; the stem arrays must hold 7 x capacity stems.
int16_t stem_run_lgestem1(int16_t mode, int32_t n, const int32_t* depths, const int32_t* words, int32_t contours,
                          const int16_t* labels, const float* x, const float* y, int16_t* stem_count, float* corners,
                          float* widths, int32_t* kinds, int32_t* points, int16_t capacity, float body_size,
                          const autohint_params* params, curve_stem_pairs* pairs);

// The table entry: stem recognition into stem_records (at most its
// capacity of stems; kinds 1 and 2 that do not fit give status 6).
int16_t stem_kernel_lgestem1(int16_t* value, int32_t n, const int32_t* depths, int32_t contours,
                             const int16_t* labels, const float* x, const float* y, int32_t* stem_count,
                             stem_records* stems, float em, const autohint_params* params, curve_stem_lists* curves);
