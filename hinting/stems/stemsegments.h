// The segment stem stage: the straight vertical and horizontal edges of a
// contour group are collected, made exactly vertical or horizontal, sorted
// and paired into stems, each a master edge anchored to a zone or the grid
// with its children following at whole units.
#pragma once

#include "hinting/stems/stemcandidates.h"
#include "hinting/stems/stemrecords.h"

int16_t stem_segment_stage(stem_glyph* glyph, stem_params* params, stem_value_list* v_values,
                           stem_value_list* h_values, const stem_snap_table* v_widths,
                           const stem_snap_table* h_widths, stem_candidate_table* vertical,
                           stem_candidate_table* horizontal, const int32_t contour_range[2],
                           const int32_t point_range[2]);
void stem_collect_segments(stem_glyph* glyph, stem_candidate_table* vertical, stem_candidate_table* horizontal,
                           const stem_params* params, const int32_t contour_range[2]);
void stem_straighten_segments(const stem_params* params, stem_glyph* glyph, stem_candidate_table* table,
                              int direction);
int16_t stem_pair_segments(stem_glyph* glyph, stem_candidate_table* table, stem_value_list* values,
                           const stem_snap_table* widths, const stem_params* params, const int32_t point_range[2],
                           int direction);
int16_t stem_segment_pair_test(stem_candidate_table* table, int32_t a, int32_t b, const double band[2],
                               const stem_params* params, double* width, const stem_points* points,
                               const int32_t point_range[2], int direction);
int16_t stem_record_pair(stem_candidate_table* table, stem_glyph* glyph, const stem_params* params, double unit,
                         double width, double band_coordinate, int32_t left, int32_t right, int direction,
                         stem_value_list* values, const stem_snap_table* widths);
int16_t stem_link_pair_on_grid(stem_candidate_table* table, stem_points* points, int32_t first, int32_t second,
                               double band_coordinate, double unit, int32_t n);
int16_t stem_attach_more_segments(stem_glyph* glyph, stem_candidate_table* table, const stem_params* params,
                                  const int32_t point_range[2], int direction, double unit, const double band[2],
                                  stem_value_list* values, const stem_snap_table* widths);
// Not called by the recogniser's flow: evens the gap before the third of
// three stems (entries 0-1, 2-3, 4-5) with the gap before the second.
void stem_even_spacing(stem_candidate_table* table, const stem_params* params);
