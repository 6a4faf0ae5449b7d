// Curve-point and tangent routines on IK outlines: the point and tangent at a
// fraction of a segment, the signed distance from a line, a damped turn of a
// direction, the joint of a biarc and the ordered box of two points. Arrays
// from 1, arguments by reference as in the rest of the IK family.
#pragma once

#include <cstdint>

#include "outline/ikarray.h"

// The point (ox, oy) at fraction t (0..1 of the length) of the IK segment
// i -> i+1 of contour first..last, and the unit tangent there. tx, ty: the
// points' tangents; c: the corner tangents (the end tangent of a segment
// ending at corner e is (c[e-2], c[e-1])); ux, uy, len: the chord arrays. A
// negative t is set to 0 in the caller's variable as well.
void ik_point_at_(const int& i, const int& first, const int& last, float& t, IkArray<const int16_t> labels,
                  IkArray<const float> x, IkArray<const float> y, IkArray<const float> tx, IkArray<const float> ty,
                  IkArray<const float> c, IkArray<const float> ux, IkArray<const float> uy,
                  IkArray<const float> len, float& ox, float& oy, float& oty, float& otx);

// Unit direction u of A->B and the signed distance of P from that line,
// positive when P lies to the left of A->B.
void line_distance_(const float& px, const float& py, const float& ax, const float& ay, const float& bx,
                    const float& by, float& distance, float& ux, float& uy);

// Turns the direction (tx, ty) by a sine taken from the differences a1 - a2
// and b1 - b2, damped by 0.7 and ignored below 0.01. Returns 1 when it
// turned the direction, 0 when not. Every intermediate is a float.
int limited_turn_(int sense, const float& a1, const float& a2, const float& b1, const float& b2, float& tx,
                  float& ty);
// The same in double precision; 2023 when it turned, 2024 when not.
int limited_turn_d_(int16_t sense, double a1, double a2, double b1, double b2, double& tx, double& ty);

// Joint J of the biarc from P1 (unit tangent T1) to P2 (arriving along T2)
// and the distances d1 = |J - P1|, d2 = |P2 - J|. Coincident ends give
// J = (0, 0) with d1 and d2 untouched.
void biarc_joint_(const float& x1, const float& y1, const float& x2, const float& y2, const float& t1x,
                  const float& t1y, const float& t2x, const float& t2y, float& jx, float& jy, float& d1, float& d2);

// The coordinates of two points in increasing order.
void ordered_box_(const float& x1, const float& y1, const float& x2, const float& y2, float& xmin, float& ymin,
                  float& xmax, float& ymax);
