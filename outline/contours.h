// Whole-contour routines of the conversion kernel: the canonical start point
// of a closed IK contour with in-place cycle rotations, reversal, the list of
// contour starts, nesting by sampled points with the order of filled regions,
// and rearranging contours into that order.
#pragma once

#include <cstdint>

#include "outline/ikarray.h"

// Moves the start of the closed contour first..last to its first corner,
// else to the first straight segment between tangent points, else to its
// first turning point in x or y. Returns 0.
int contour_start_(const int& first, const int& last, IkArray<int16_t> lab, IkArray<float> x, IkArray<float> y);

// Rotates v(a..b) left in place so that element k comes first; nothing
// unless a < k <= b.
void rotate_floats_(const int& a, const int& b, const int& k, IkArray<float> v);
void rotate_shorts_(const int& a, const int& b, const int& k, IkArray<int16_t> v);

// Reverses points first..last; the labels at first and last stay.
void reverse_range_(const int& first, const int& last, IkArray<int16_t> labels, IkArray<float> x, IkArray<float> y);

// Status 0; 1 more starts than maximum (the first maximum kept); 2 none.
void contour_starts_(IkArray<const int16_t> labels, const int& points, const int& maximum, int& found,
                     IkArray<int32_t> starts, int& status);

// Nesting of n contours by sampled points: matrix entry (d-1)*n + k is 1 when
// contour d lies inside contour k; depths count the enclosing contours; order
// groups each filled region, deepest first. Status 0 in order, 4 reorder
// needed, 2 contours left over, 3 order count wrong, 1 matrix too small.
void contour_matrix_(IkArray<const float> x, IkArray<const float> y, IkArray<const int32_t> starts, const int& n,
                     const int& points, const int& capacity, IkArray<int16_t> matrix, IkArray<int32_t> depths,
                     IkArray<int16_t> order, int& status);

// Appends contour v to the order, marks its depth entry taken (-2 - depth)
// and clears its matrix row.
void take_contour_(int32_t& depth, IkArray<int16_t> order, int& count, const int& v, const int& n,
                   IkArray<int16_t> matrix);

// Rewrites the points contour by contour in the given order.
void reorder_contours_(IkArray<int16_t> labels, IkArray<float> x, IkArray<float> y, IkArray<const int32_t> starts,
                       const int& n, const int& points, IkArray<const int16_t> order, IkArray<float> sx,
                       IkArray<float> sy, IkArray<int16_t> sl);

// The IK contour directory for the contouring driver and SVG import, built
// exactly as fkhik_ builds it.
void fkhik2_(IkArray<const int16_t> labels, IkArray<const float> x, IkArray<const float> y, const int& n,
             IkArray<int16_t> dir, const int& dir_size, int& status);
