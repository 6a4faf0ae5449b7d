// The recogniser's per-glyph records, allocated for n points, and the setup
// that fills them from the caller's IK outline (labels 12 to 15, x, y, the
// nesting depth and a word per contour) and the autohinting parameters.
#pragma once

#include <cstdint>

#include "hinting/stems/stemrecords.h"

// Each allocation gives every array n zeroed entries (at least one) and
// returns 0 or its failure code (1; 1004 for the point work) at the first
// array it cannot get; the free routines accept a partly allocated record.
// Records start zeroed (value-initialised) so that freeing is always safe.
int16_t stem_glyph_alloc(stem_glyph* glyph, int32_t n);
void stem_glyph_free(stem_glyph* glyph);
int16_t stem_result_alloc(stem_result* result, int32_t n);
void stem_result_free(stem_result* result);
int16_t stem_hv_stems_alloc(stem_hv_stems* stems, int32_t n);
void stem_hv_stems_free(stem_hv_stems* stems);
int16_t stem_diagonals_alloc(stem_diagonals* diagonals, int32_t n);
void stem_diagonals_free(stem_diagonals* diagonals);
int16_t stem_curve_stems_alloc(stem_curve_stems* stems, int32_t n);
void stem_curve_stems_free(stem_curve_stems* stems);
void stem_point_work_init(stem_point_work* work);
int16_t stem_point_work_alloc(stem_point_work* work, int32_t n);
void stem_point_work_free(stem_point_work* work);

// Grows the result's arrays (or the stem lists') to hold at least n
// entries; on failure the record keeps its arrays and capacity.
int16_t stem_result_reserve(stem_result* result, int32_t n);
int16_t stem_hv_stems_reserve(stem_hv_stems* stems, int32_t n);
int16_t stem_diagonals_reserve(stem_diagonals* diagonals, int32_t n);
int16_t stem_curve_list_reserve(stem_curve_list* list, int32_t n);

// The two autohinting settings stem recognition reads, in outline units.
struct stem_tolerances {
  float stemtol;
  float stemlen;
};

// Fills the records from n points (labels, x, y) and the depth and word of
// each of the contour_count contours the caller describes (a contour beyond
// them takes depth 0 and word 0). Body size 0 or below means 15000. 0, or
// 1012 when a label lies outside 12..15 or the first point does not start
// a contour (the records then hold no contour).
int16_t stem_setup(stem_glyph* glyph, stem_curve_stems* curves, stem_diagonals* diagonals, stem_hv_stems* stems,
                   stem_result* result, stem_params* params, int32_t n, const int16_t* labels, const float* x,
                   const float* y, const int32_t* depths, const int32_t* words, int32_t contour_count,
                   const stem_tolerances& tolerances, float body_size);
