// Curve stems: stems with a curve on at least one side. Runs of curve
// points get spline tangents, are cut into curve segments at extrema and
// bend changes, and the segments are paired with each other (kind 8) and
// with the straight pieces between non-curve points (kinds 9, 10, 11).
#pragma once

#include <cstdint>

#include "hinting/stems/stemrecords.h"

// Bend codes of one piece and the tangent rotation's answers.
enum : int16_t {
  STEM_BEND_CLOCKWISE = 2021,
  STEM_BEND_COUNTER_CLOCKWISE = 2022,
  STEM_TANGENT_ROTATED = 2023,
  STEM_TANGENT_KEPT = 2024,
};

// The bend-change mark of the tangent pass.
constexpr uint32_t STEM_PT_BEND_CHANGE = 0x4000000;

// Tangents of run [a, b] of contour [first, last] (point indices from 0):
// unit tangents into the work's tangent arrays, chord directions and
// lengths into its chord arrays; at a corner b the arriving tangent goes to
// corner_tangent[b - 2], [b - 1].
void stem_run_tangents(const stem_points* points, int32_t a, int32_t b, int32_t first, int32_t last,
                       stem_point_work* work);
// The closed run (b repeats a): a cyclic spline; scratch holds the
// coupling column.
void stem_closed_run_tangents(int32_t a, int32_t b, const double* x, const double* y, double* tx, double* ty,
                              double* c, double* scratch);
// One forward and one backward correction sweep, averaged; wx, wy are
// working storage.
void stem_smooth_run_tangents(const stem_points* points, int32_t a, int32_t b, double* tx, double* ty, double* c,
                              double* wx, double* wy);
void stem_run_chords(const stem_points* points, int32_t a, int32_t b, int32_t first, int32_t last, double* chord_x,
                     double* chord_y, double* chord_length);
// Bend code of a piece with unit chord u and end tangents t1, t2; s1 and
// s2 come out as absolute sines, c1 and c2 as cosines.
int16_t stem_chord_tangent_test(double ux, double uy, double t1x, double t1y, double t2x, double t2y, double* s1,
                                double* s2, double* c1, double* c2);
int16_t stem_piece_bend(const stem_points* points, const stem_point_work* work, int32_t i, int32_t j);
// The biarc of piece i -> j: 0 with the junction, the signed radii and the
// first centre, or 1007.
int16_t stem_piece_biarc(const stem_points* points, const stem_point_work* work, int32_t i, int32_t j,
                         double* jx, double* jy, double* r1, double* r2, double* cx, double* cy);
// a - b wrapped into [-pi, pi].
double stem_angle_difference(double a, double b);

// The stages, by the recogniser's curve mode: 1 full, 2 curves, 3 lines.
int16_t stem_curve_stage_full(stem_glyph* glyph, stem_point_work* work, stem_curve_stems* curves);
int16_t stem_curve_stage_curves(stem_glyph* glyph, stem_point_work* work, stem_curve_stems* curves);
int16_t stem_curve_stage_lines(stem_glyph* glyph, stem_point_work* work, stem_curve_stems* curves);
void stem_curve_tangents(stem_glyph* glyph, stem_point_work* work);
void stem_collect_curve_segments(const stem_glyph* glyph, stem_point_work* work, stem_curve_stems* curves);
void stem_collect_link_partners(const stem_glyph* glyph, stem_curve_stems* curves);
void stem_collect_line_pieces(const stem_glyph* glyph, stem_curve_stems* curves);
int16_t stem_measure_curve_segments(const stem_glyph* glyph, stem_point_work* work, stem_curve_stems* curves);
int16_t stem_measure_line_pieces(const stem_glyph* glyph, stem_curve_stems* curves);
int16_t stem_pair_curve_curve(const stem_glyph* glyph, const stem_point_work* work, stem_curve_stems* curves);
int16_t stem_pair_curve_line(const stem_glyph* glyph, const stem_point_work* work, stem_curve_stems* curves);
