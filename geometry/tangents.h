// Unit tangents at the points of a run of curve points: the end tangents of
// the interpolating cubic spline through the points, parametrised by chord
// length, with end conditions chosen by the point types (a tangent point
// takes the direction of its straight neighbour, other ends are free, a
// closed contour of curve points is solved as a periodic spline).
#pragma once

#include "geometry/contour.h"

// Points are numbered 1 .. count (points[0] is point 1); tx and ty are
// indexed by point number and hold count + 1 entries. Fills the tangents of
// points s .. e (and for a closed contour the closing point's); does
// nothing when e - s < 2 or the run lies outside 1 .. count.
void TGF_Run_Tangents(const TGF_Point* points, int32_t s, int32_t e, int32_t count, double* tx, double* ty);
