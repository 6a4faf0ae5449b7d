// Preparing IK curve runs for conversion to cubic form: extremum points of
// the biarcs made points of the outline, segments that turn too far split at
// their biarc joint, and the two angle wraps these use.
//
// Arrays are those of the spline tangent routines, indexed from 1: labels,
// x, y, tangents tx, ty, coefficients c (the incoming tangent of a corner e
// in c[e-2], c[e-1]), chord directions dx, dy and lengths l. n is the point
// count, capacity the arrays' room; inserting a point moves e, last and n
// and (in place_extremum_) rebuilds the directory.
#pragma once

#include <cstdint>

#include "outline/ikarray.h"

// Extremum E of segment i (point i to i + 1): flag 1 vertical tangent
// inside, 2 horizontal (3, both, is treated as 2), 0 none.
void biarc_extremum_(IkArray<const int16_t> lab, IkArray<const float> x, IkArray<const float> y,
                     IkArray<const float> tx, IkArray<const float> ty, IkArray<const float> dx,
                     IkArray<const float> dy, IkArray<const float> l, const int& i, float& ex, float& ey, int& flag);

// Moves a neighbouring curve point onto the extremum E of segment i or
// inserts E after i as a curve point; tol is a percentage of the chord
// (30 in the cubic conversion). Mode 1 only nudges E.
void place_extremum_(IkArray<int16_t> lab, IkArray<float> x, IkArray<float> y, float& ex, float& ey, const int& i,
                     const int& capacity, int& n, IkArray<int16_t> dir, const int& s, int& e, const int& k, int& first,
                     int& last, const float& tol, const int& mode);

// The extremum loop of run [s, e] of contour k: each pass places the
// extrema of the curve as it stands; at most 10 passes, their number is
// returned.
int insert_extrema_(const int& s, int& e, int& first, int& last, IkArray<int16_t> lab, IkArray<float> x,
                    IkArray<float> y, IkArray<float> tx, IkArray<float> ty, IkArray<float> c, IkArray<float> dx,
                    IkArray<float> dy, IkArray<float> l, const int& k, IkArray<int16_t> dir, int& n,
                    const int& capacity, const float& tol, const int& mode);

// Splits every segment of run [s, e] whose tangent turns by more than 0.71
// radians at its biarc joint.
void split_wide_segments_(const int& s, int& e, const int& first, int& last, IkArray<int16_t> lab, IkArray<float> x,
                          IkArray<float> y, IkArray<float> tx, IkArray<float> ty, IkArray<float> c,
                          IkArray<float> dx, IkArray<float> dy, IkArray<float> l, int& n, const int& capacity);

// d := a - b wrapped into [-pi, pi] (double precision constants).
void angle_delta_(const float& a, const float& b, float& d);
// One wrap step towards [-pi, pi] in single precision.
void normalise_angle_(const float& a, float& out);
