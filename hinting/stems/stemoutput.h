// Single curve extrema matched to free straight segments (the flat and the
// round side of a stroke), the horizontal and vertical stem rows written
// for a contour group, and the point links of every match.
#pragma once

#include "hinting/stems/stemcandidates.h"
#include "hinting/stems/stemrecords.h"

int16_t stem_match_single_extrema(stem_candidate_table* segments, stem_candidate_table* extrema, stem_glyph* glyph,
                                  const stem_params* params, int direction, const int32_t point_range[2], bool snap,
                                  const stem_snap_table* widths, stem_value_list* values);
int16_t stem_extremum_segment_test(const stem_candidate* extremum, const stem_candidate* segment,
                                   const stem_params* params, int direction, double* distance,
                                   const stem_points* points, const int32_t point_range[2]);
// Appends the rows; 0, or 1004 when the lists cannot grow.
int16_t stem_copy_hv_stems(const stem_glyph* glyph, stem_hv_stems* stems, const stem_candidate_table* horizontal,
                           const stem_candidate_table* vertical);
void stem_link_extremum_points(stem_points* points, const stem_candidate_table* segments,
                               const stem_candidate_table* extrema, double band_coordinate, int direction);
// Not reached by the stages: a copy of the extremum joins the segment
// table (the segment's index follows the insertion) and is linked to the
// segment at n units.
int16_t stem_attach_extremum(const stem_candidate* extremum, stem_candidate_table* segments, int32_t* segment,
                             double band_coordinate, double unit, stem_points* points, int32_t n,
                             const stem_params* params, int direction);
// Inserts a copy of record in position order; index follows the shift;
// place receives the new entry's index.
int16_t stem_insert_candidate(stem_candidate_table* table, const stem_candidate* record, int32_t* index,
                              int32_t* place);
