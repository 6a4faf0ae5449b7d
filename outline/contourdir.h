// The IK contour directory: per contour its first point (as a start offset),
// point count, orientation and nesting depth, in 16-bit words behind a total
// length. Also the split pairs it is written in, and three small routines
// that share this layer: smooth-anchor marking of cubic outlines, implied
// points of quadratic outlines and free_and_null.
#pragma once

#include <cstdint>

#include "outline/ikarray.h"

// A value v >= 1 as two words hi, lo with v = hi * 2048 + lo, lo in 1..2048.
void split_pair_write(int32_t v, int16_t& hi, int16_t& lo);
inline int32_t split_pair_read(int16_t hi, int16_t lo) { return int32_t(hi) * 2048 + lo; }

// Builds the whole directory of n points into dir (dir_size words): status
// 0, or 17 when the contours do not fit.
void fkhik_(IkArray<const int16_t> labels, IkArray<const float> x, IkArray<const float> y, const int& n,
            IkArray<int16_t> dir, const int& dir_size, int& status);

// Replaces the closure words of the builder's working layout (per contour
// from word 6c - 3: count, xMin, xMax, closure, yMin, yMax) by nesting
// depths; contour 1 starts at point start_offset + 1.
void contour_depths_(IkArray<const float> x, IkArray<const float> y, const int& start_offset, IkArray<int16_t> dir,
                     const int& contours);

// Start offsets, point counts and total length only; the other words of each
// entry keep what they held. Status 17 when dir_size words are too few.
void build_contour_dir_(IkArray<const int16_t> labels, const int& n, IkArray<int16_t> dir, const int& dir_size,
                        int& status);

// The contours a directory holds by its length words, counting only the
// entries the array really has (0 for an array too short for the length).
int ik_directory_contours(IkArray<const int16_t> dir);

// Direction and depth words and the 1-based first and last point of contour
// k; status 1 when k is out of range (outputs then untouched).
void ik_contour_range_(IkArray<const int16_t> dir, const int& k, int& direction, int& depth, int& first, int& last,
                       int& status);

// Relabels 15 every cubic anchor (13) beside a control point whose turning
// angle is below 5 degrees; the directory must describe the points.
void mark_smooth_anchors_(IkArray<int16_t> labels, IkArray<const float> x, IkArray<const float> y,
                          IkArray<const int16_t> dir);

// Makes the implied on-curve points of a quadratic outline explicit. Returns
// 0, 1 when work memory is short, 2 when the result would exceed capacity
// (nothing changed then); n receives the new count.
int qq_insert_implied_(int& n, IkArray<int16_t> labels, IkArray<float> x, IkArray<float> y, const int& capacity);
