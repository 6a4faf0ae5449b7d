// Serifs at the alignment zones, the choice of contour start points and
// the marks of slanted corners: the extended run's stages over the
// classified glyph.
#pragma once

#include <cstdint>

#include "hinting/stems/stemrecords.h"

// Serifs: every flat segment near a zone is tried in both directions.
int16_t stem_serif_stage(stem_glyph* glyph, const stem_params* params, stem_group_counts* counts);
int16_t stem_serif_at_segment(stem_glyph* glyph, const stem_params* params, stem_group_counts* counts, int32_t* j,
                              int16_t zone, int32_t first, int32_t last, int sigma, int32_t contour);
// 1 when a serif was found from point j walking in direction d (and
// marked), else 0.
int stem_find_serif(stem_points* points, const int32_t range[2], int32_t j, int16_t zone, const stem_params* params,
                    int d, double* length, int32_t* root, int32_t* tip, stem_group_counts* counts, double* height,
                    int16_t contour_flags, int sigma);
void stem_mark_serif(int32_t tip, int32_t root, stem_points* points, const int32_t range[2],
                     stem_group_counts* counts, int d);
void stem_zone_link_value(int32_t* link, const stem_params* params, int16_t zone);

// Contour start points: a corner outside a serif, else a tangent point
// leading into a straight piece, else the top extremum.
void stem_choose_contour_starts(stem_points* points, int32_t contour_count, const int32_t* contour_last_point);
int stem_find_flagged_point(const stem_points* points, int32_t from, int32_t to, int32_t* index, uint32_t mask);
void stem_rotate_contour(stem_points* points, int32_t first, int32_t last, int32_t k);
void stem_rotate_points(int32_t start, int32_t end, int32_t k, stem_points* points);
void stem_copy_point(int32_t destination, int32_t source, stem_points* points);

// Slanted corners (0x4000 and 0x8000 kinds); returns the contour count.
int32_t stem_mark_slanted_corners(stem_glyph* glyph, const stem_params* params, int32_t counters[2]);
int stem_classify_corner(stem_glyph* glyph, int32_t a, int32_t b, int32_t c, int32_t contour, int32_t counters[2],
                         const stem_params* params);
void stem_mark_corner(int32_t a, int32_t b, int32_t c, stem_glyph* glyph, const stem_params* params, int32_t contour,
                      uint32_t kind);
