// The extremum stem stage: the x and y extrema of curves in a contour group
// are collected, sorted and paired into the stems of curved strokes (the
// sides of a bowl); a child's point is linked to its master's point, and y
// extrema are linked to the alignment zones they rest on.
#pragma once

#include "hinting/stems/stemcandidates.h"
#include "hinting/stems/stemrecords.h"

int16_t stem_extremum_stage(stem_glyph* glyph, stem_candidate_table* x_table, stem_candidate_table* y_table,
                            const stem_params* params, const int32_t contour_range[2], const int32_t point_range[2]);
void stem_collect_extrema(stem_glyph* glyph, stem_candidate_table* x_table, stem_candidate_table* y_table,
                          const int32_t contour_range[2]);
// 0 when the point range is a round dot: its four extrema out (the
// points of 0x8, 0x10, 0x20, 0x40); 1007 otherwise.
int16_t stem_is_circular_dot(const stem_points* points, const int32_t point_range[2], int32_t out[4]);
int16_t stem_pair_extrema(stem_glyph* glyph, stem_candidate_table* table, const stem_params* params, int direction,
                          const int32_t point_range[2]);
int16_t stem_extremum_pair_test(stem_candidate_table* table, int32_t i, int32_t j, const double band[2],
                                const stem_glyph* glyph, double* width, int direction, const int32_t point_range[2]);
void stem_link_extremum_pair(stem_points* points, stem_candidate_table* table, int32_t i, int32_t j);
void stem_zone_for_extremum(stem_points* points, stem_candidate_table* table, const stem_zone_list* zones,
                            int32_t index, double tolerance);
// Links a point to zone z: flag 0x100000 (0x10000 cleared), link 65535 - z.
void stem_link_point_to_zone(stem_points* points, int32_t point, int32_t zone);
// Not called by the recogniser's flow: links a round dot's two stems.
int16_t stem_link_dot(stem_candidate_table* x_table, stem_candidate_table* y_table, stem_points* points,
                      const stem_params* params, const int32_t dot[4]);
