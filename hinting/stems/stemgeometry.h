// Small geometry routines of the stem recogniser: contour ranges, unit
// directions, signed line distances, minimum and maximum, zone lookup,
// interval relations and the rounding rules; and the width tables with the
// bands of acceptable stem widths derived from them.
#pragma once

#include <cstdint>

#include "hinting/stems/stemrecords.h"

void stem_contour_range(const int32_t* last_points, int32_t i, int32_t out[2]);
// Index of the first contour whose last point is >= p; -1 when none.
int32_t stem_contour_holding_point(int32_t contour_count, const int32_t* last_points, int32_t p);
// Length and unit direction; below length 1: length 0, direction (1, 0).
void stem_unit_direction(double x1, double y1, double x2, double y2, double* length, double* ux, double* uy);
// The same on differences rounded to single precision, degenerate below 0.1.
void stem_unit_direction_single(const double* x1, const double* y1, const double* x2, const double* y2,
                                double* length, double* ux, double* uy);
// Signed distance of (px, py) from the line (x1, y1)->(x2, y2): positive on
// its left.
void stem_line_distance(double px, double py, double x1, double y1, double x2, double y2, double* distance,
                        double* ux, double* uy);
void stem_min_max(const double* values, int32_t n, double* min, double* max);
int32_t stem_reverse_triples(int32_t a, int32_t b, int32_t* ints, double* d1, double* d2);
void stem_swap_doubles(double* a, double* b);
void stem_sync_contour_start(const int32_t range[2], stem_points* points);
int stem_zone_near(int32_t i, double v, const stem_zone_list* zones, double t);
int16_t stem_find_zone(double v, const stem_zone_list* zones, double t, uint16_t mask);
int stem_point_is_extremum(uint32_t flags, int direction);
// 2 disjoint or touching, 1 overlapping enough under the overlap ratio, 0.
// Both intervals are left ordered.
int stem_interval_relation(double p[2], double q[2], const stem_params* params);
int32_t stem_count_units(double a, double b);
double stem_pass_through(double v);
double stem_pass_through_signed(double v);
int16_t stem_round_short(double v);
int32_t stem_round_int(double v);

// Width tables and bands.
int16_t stem_snap_table_seed(stem_snap_table* table, double w1, double w2);
void stem_mid_half_range(const double* values, int32_t n, double* mid, double* half);
void stem_band_from_table(double band[2], stem_snap_table* table, int16_t flags);

// A hinting settings block: numbered slots, each an integer or float value
// or array (length entries; a single value has length 1).
struct stem_settings_slot {
  const int32_t* ints;
  const float* floats;
  int32_t length;
};
struct stem_settings_block {
  const stem_settings_slot* slots;
  int32_t count;
};
// Table k (1..7) from its slots; k outside does nothing.
int16_t stem_load_snap_table(stem_snap_table* table, const stem_settings_block* block, int k);
int16_t stem_load_snap_tables(stem_snap_table* tables[7], const stem_settings_block* block);
int16_t stem_tables_from_settings(stem_params* params, stem_snap_table* tables[7], const stem_settings_block* block);
// The band of params that width table k (1..7) gives.
double* stem_band_of_table(stem_params* params, int k);
