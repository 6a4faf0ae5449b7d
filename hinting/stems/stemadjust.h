// Following moved stems: serif lengths brought to standard widths, serifs
// moved with their roots and zones, coordinates remapped through a table of
// moved stem edges, and curve points re-spaced between their anchors.
// Module operations the recogniser's own flow does not call.
#pragma once

#include <cstdint>

#include "hinting/stems/stemrecords.h"

// Target coordinates per point.
struct stem_targets {
  double* x;
  double* y;
};

// A sorted table of moved edges: count entries of nine doubles each; [0]
// the old coordinate, [1] the new one, [6] and [7] the other-axis
// coordinates of the edge's two points.
struct stem_edge_table {
  int32_t count;
  const double* entries;
};

constexpr int16_t STEM_TWO_SERIF_ENDS = 2011;
constexpr int16_t STEM_NOT_INTERPOLABLE = 2014;

int16_t stem_regularise_serifs(stem_glyph* glyph, const stem_params* params, stem_value_list* values,
                               const stem_snap_table* widths);
int16_t stem_regularise_serif(stem_glyph* glyph, const int32_t range[2], const stem_params* params, int d,
                              const stem_snap_table* widths, int32_t tip, int32_t root, double length,
                              stem_value_list* values);
void stem_shift_serif(stem_points* points, const int32_t range[2], int32_t tip, int32_t start, int d, double excess,
                      int32_t root);
int16_t stem_move_serifs(stem_glyph* glyph, stem_targets* targets, int32_t from, int32_t to,
                         const stem_params* params);
void stem_shift_run(const stem_points* points, stem_targets* targets, int32_t tip, const int32_t range[2], int d,
                    double dx, double dy, int32_t start, bool with_y);

void stem_remap_coordinates(const double* old, const double* other, const stem_edge_table* table, double* out,
                            int32_t from, int32_t to);
int16_t stem_interpolate_between_anchors(const stem_glyph* glyph, stem_targets* targets, int16_t axis, int32_t from,
                                         int32_t to);
// The end anchor after anchors[0] into anchors[1].
void stem_next_anchor(int step, const uint32_t* flags, int32_t anchors[2], const int32_t range[2], int16_t axis);
void stem_interpolate_run(const stem_points* points, stem_targets* targets, const int32_t range[2],
                          const int32_t anchors[2], int16_t axis);
int16_t stem_curve_contour_check(const stem_glyph* glyph, const int32_t range[2]);
