// IK outlines to the conic form the cubic conversion starts from: near
// points merged, contours oriented and re-started, every curve run cut into
// pieces of one turning direction, its biarcs sampled and as few conic
// segments fitted through the samples as the tolerance allows.
//
// Conic form, per contour: 12 start, then per piece either 15 (a straight
// piece to that point) or the triple 13 apex, 14 shape value (in x, 0 in
// y), 15 end point. Arrays are indexed from 1; statuses are 0 or 17 (the
// output or a piece's sample buffer is full; nothing is written past the
// capacity).
#pragma once

#include <cstdint>

#include "outline/ikarray.h"

// The six work arrays of the tangent routines, capacity entries each.
struct IkWork {
  IkArray<float> tx, ty, c, dx, dy, l;
};

// Merges consecutive points closer than tol (label sums decide which pairs
// and the merged label); closing points follow their starts. Returns 0.
int merge_near_points_(int& n, IkArray<int16_t> lab, IkArray<float> x, IkArray<float> y, const float& tol);

// Converts every contour of the outline (point count in the header's count
// word). Mode 0 orients contours (outer -1, alternating by depth); modes 0
// and 1 leave out contours of direction 0. onum: the output count.
int ik_to_conic_(IkArray<float> header, IkArray<int16_t> dir, const float& scale, IkArray<int16_t> lab,
                 IkArray<float> x, IkArray<float> y, IkArray<int16_t> olab, IkArray<float> ox, IkArray<float> oy,
                 const int& capacity, int& onum, const IkWork& w, const float& tol, const int& mode, int& status);

// One contour [first, last], appended to the output.
void contour_to_conic_(const int& first, const int& last, const float& scale, IkArray<int16_t> lab,
                       IkArray<float> x, IkArray<float> y, IkArray<int16_t> olab, IkArray<float> ox,
                       IkArray<float> oy, const int& capacity, int& onum, const IkWork& w, const float& tol,
                       int& status);

// Turning direction of segment i: +1 counter-clockwise, -1 clockwise, 0 not
// arc-shaped; height (of the biarc joint above the chord) only when shaped.
void segment_turn_(const int& i, IkArray<const int16_t> lab, IkArray<const float> x, IkArray<const float> y,
                   IkArray<const float> tx, IkArray<const float> ty, IkArray<const float> c, IkArray<const float> dx,
                   IkArray<const float> dy, IkArray<const float> l, float& height, int& direction);

// Samples of points a..b: five per segment along its biarc plus the last
// point, 5 (b - a) + 1 in all, with unit tangents and step lengths.
void sample_biarcs_(IkArray<const float> x, IkArray<const float> y, IkArray<const float> tx, IkArray<const float> ty,
                    IkArray<const float> dx, IkArray<const float> dy, IkArray<const float> l, const int& a,
                    const int& b, IkArray<float> sx, IkArray<float> sy, IkArray<float> stx, IkArray<float> sty,
                    IkArray<float> sl);

// Conics through samples 1..m, written after element 1 of the output views
// (the current last point); nout counts that point and the points written.
// Status 17 when the views have no room for the next point.
void fit_conics_(const int& m, const float& scale, IkArray<const float> sx, IkArray<const float> sy,
                 IkArray<const float> stx, IkArray<const float> sty, int& nout, IkArray<int16_t> olab,
                 IkArray<float> ox, IkArray<float> oy, const float& tol, int& status);
