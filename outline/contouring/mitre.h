// Mitre joins of the contouring geometry: the outside of a corner joined by
// extending the two offset lines to their crossing, the neighbouring offset
// pieces trimmed when that crossing lies behind the end of one of them, and
// mitres sharper than 135 degrees cut by a bevel in corner mode 2.
#pragma once

#include "outline/contouring/contourstate.h"
#include "outline/contouring/offsetarrays.h"

// Effective offset distance of a piece whose unit direction has x part u.
float effectivedistance_(const ContourState& state, const float& u);

// The join at corner i (position before it moves P = (x[i], y[i])), incoming
// direction (a, b), outgoing (c, d); i and last advance past every point it
// inserts. Status 1 when an insertion does not fit.
void mitrejoin_(OffsetArrays& arr, int& i, const float& a, const float& b, const float& c, const float& d,
                const int& first, int& last, const float& s, int& status);

// Trims the incoming offset side back to the outgoing offset line (l1, l2);
// status 2 when no crossing lies within 10 segments.
void trimincoming_(OffsetArrays& arr, int& i, const int& first, int& last, const float& l1x, const float& l1y,
                   const float& l2x, const float& l2y, const float& s, const float& a, const float& b, int& status);

// Trims the outgoing offset side forward to the incoming offset line (l1, l2);
// status 2 when no crossing lies within 4 segments.
void trimoutgoing_(OffsetArrays& arr, int& i, const int& first, int& last, const float& l1x, const float& l1y,
                   const float& l2x, const float& l2y, const float& s, int& status);

// Crossing of the line (l1, l2) with the offset of segment j1 -> j2 (points
// before the corner i are already displaced); status 1 found, 2 not.
void offsetsegmentcross_(const OffsetArrays& arr, const int& i, const int& j1, const int& j2, const float& s,
                         const float& a, const float& b, const float& l1x, const float& l1y, const float& l2x,
                         const float& l2y, float& xx, float& xy, float& dirx, float& diry, int& status);

// Cuts the mitre point at position m (corner P, mitre point M) by a bevel.
void beveljoin_(OffsetArrays& arr, int& m, const float& px, const float& py, const float& mx, const float& my,
                const float& a, const float& b, const float& c, const float& d, const float& hin, const float& hout,
                const float& s, int& status);

// Unit direction of the bevel line of a turn from (a, b) to (c, d).
void beveldirection_(const float& a, const float& b, const float& c, const float& d, float& bx, float& by);

// Angle at point 2 between the directions to points 1 and 3, in radians.
float pointangle_(const float& x1, const float& y1, const float& x2, const float& y2, const float& x3,
                  const float& y3);
