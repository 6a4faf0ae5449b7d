// Stem candidates (straight segments and curve extrema) and the operations
// the stem stages share: sorting, copying and swapping entries, link lists,
// linking a child to its master, zone lookup, value pushes, intervals,
// widths in grid units; and the test whether the space between two
// candidate edges is cut by another edge of the outline.
#pragma once

#include "hinting/stems/stemrecords.h"

// Candidate flag bits.
enum : int16_t {
  STEM_CAND_RIGHT = 0x1,
  STEM_CAND_LEFT = 0x2,
  STEM_CAND_BOTTOM = 0x4,
  STEM_CAND_TOP = 0x8,
  STEM_CAND_CHILD = 0x10,
  STEM_CAND_MASTER = 0x20,
  STEM_CAND_HAS_CHILD = 0x40,
  STEM_CAND_TAKEN = 0x80,
  STEM_CAND_FROM_EXTREMUM = 0x800,
  STEM_CAND_MATCHED = 0x1000,
};

int16_t stem_sort_candidates(stem_candidate_table* table);
int16_t stem_swap_candidates(stem_candidate* a, stem_candidate* b);
int16_t stem_copy_candidate(stem_candidate* destination, const stem_candidate* source);
int16_t stem_candidates_reserve(stem_candidate_table* table);
int16_t stem_link_append(int32_t child, int32_t master, stem_candidate_table* table);
int16_t stem_link_candidate(stem_points* points, stem_candidate_table* table, int32_t master, int32_t child,
                            int32_t n, double unit, bool link_points);
int32_t stem_zone_of_candidate(const stem_candidate* candidate, const stem_params* params);
void stem_take_zone_target(stem_candidate* candidate, const stem_zone_entry* zone);
int16_t stem_value_push(stem_value_list* list, double value, int32_t tag);
void stem_span_of_two(const double a[2], const double b[2], double result[2]);
int16_t stem_interval_overlap(const double a[2], const double b[2], double* low, double* high);
int16_t stem_width_units(const stem_snap_table* table, double width, double unit, int32_t* n, int16_t flags,
                         int direction);

// Module operations the recogniser's flow does not call.
int stem_compare_first_double(const void* a, const void* b);
void stem_sort_by_first_double(stem_candidate_table* table);
void stem_snap_candidate(stem_candidate* candidate, double unit, bool grid_only, const stem_params* params);
void stem_copy_to_linked(double* coordinates, const stem_candidate* candidate, const int32_t* last_points,
                         const int32_t contour_range[2], bool both_ends);
int16_t stem_measure_pair(stem_candidate_table* table, stem_glyph* glyph, stem_value_list* list,
                          const stem_snap_table* widths, const stem_params* params, int direction, bool use_table);

// Blocking test: 0 when no edge of the point range crosses the line (mode
// 10 or 11) or the line and its two side lines (mode 0 or 1); 1007 when
// one does. Orientation (mode % 10): 0 lines mainly in y, 1 mainly in x.
int16_t stem_path_blocked(double x1, double y1, double x2, double y2, const int32_t range[2],
                          const stem_points* points, int mode);
int16_t stem_line_intersection(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                               double* ix, double* iy);
