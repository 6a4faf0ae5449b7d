// Intersections and distances of the outline kernel: two lines, two straight
// segments, a circle and a line, two circles, two IK segments (each a pair of
// circular arcs) and a line against every segment of an IK contour; with them
// the point distance and whether a point lies on a segment's extent.
#pragma once

#include <cstdint>

#include "outline/ikarray.h"

// The tolerances shared by the intersection routines and the contour
// operations built on them. Every writer stores the same values; the
// contour operations append fields of their own after these.
struct ContourTolerances {
  float slope = 1e-5f;           // line_intersection_: slopes this close are parallel
  float parallel_offset = 0.1f;  // line_intersection_: parallel lines this close coincide
  float arc_reach = 0.1f;        // accept_arc_point_: slack beyond an arc's chord
  float segment_band = 0.1f;     // segment_intersection_: band around the ends
};
extern ContourTolerances contour_tolerances;

// Crossing of the infinite lines P1P2 and P3P4: status 0 found, -1 P1 = P2,
// -2 P3 = P4, 1 parallel and apart, 2 coincident steep, 3 coincident flat.
void line_intersection_(const float& x1, const float& y1, const float& x2, const float& y2, const float& x3,
                        const float& y3, const float& x4, const float& y4, float& x, float& y, int& status);

// Segments A->B and C->D: 0 none, 1 parallel, -1/-2 degenerate, 2 crossing
// inside both, 3/4 within the band of A/B, 5/7 within the band of C/D and
// their sums 8..11 near an end of both, 6 overlapping collinear segments.
void segment_intersection_(const float& ax, const float& ay, const float& bx, const float& by, const float& cx,
                           const float& cy, const float& dx, const float& dy, float& x, float& y, int& status);

// Circle of radius |r| about C and the line through A and B: -1 degenerate,
// 0 none, 1 two points (the + root first), 2 touching (the same point twice).
void circle_line_intersection_(const float& cx, const float& cy, const float& r, const float& ax, const float& ay,
                               const float& bx, const float& by, float& x1, float& y1, float& x2, float& y2,
                               int& status);

// Two circles, in double precision: -1 same circle, 0 apart, 1 one inside the
// other, 2 two points (ordered by the sense, or by the sign of r1 when the
// sense is 0), 3 touching from outside, 4 from inside, 5 concentric.
void circle_intersection_(const float& c1x, const float& c1y, const float& r1, const float& sense, const float& c2x,
                          const float& c2y, const float& r2, float& x1, float& y1, float& x2, float& y2,
                          int& status);

// The first of two candidates within reach of both arcs A1->B1 and A2->B2;
// status 0 found, 1 none.
void accept_arc_point_(const float& a1x, const float& a1y, const float& b1x, const float& b1y, const float& a2x,
                       const float& a2y, const float& b2x, const float& b2y, const float& p1x, const float& p1y,
                       const float& p2x, const float& p2y, float& x, float& y, int& status);

// IK segments: labels, points, unit tangents per point and the corner
// tangents c (a segment ending at corner e arrives along (c[e-2], c[e-1])).
// First crossing of segment j1->j2 with segment k1->k2: status 0 found, 1 none.
void ik_segment_intersection_(IkArray<const int16_t> labels, IkArray<const float> x, IkArray<const float> y,
                              IkArray<const float> tx, IkArray<const float> ty, IkArray<const float> c, const int& j1,
                              const int& j2, const int& k1, const int& k2, float& ox, float& oy, int& status);

// Every crossing of the line through A and B with the segments first..last:
// segment start index and point, at most `max` entries. Status 0, 1 when
// last <= first, 2 when the list overflowed (the first max entries kept).
// The start point's label reads as the closing point's while it works and is
// put back before every return.
void line_contour_intersections_(IkArray<int16_t> labels, IkArray<const float> x, IkArray<const float> y,
                                 IkArray<const float> tx, IkArray<const float> ty, IkArray<const float> c,
                                 const int& first, const int& last, const float& ax, const float& ay, const float& bx,
                                 const float& by, IkArray<int32_t> segments, IkArray<float> xs, IkArray<float> ys,
                                 const int& max, int& count, int& status);

void point_distance_(const float& x1, const float& y1, const float& x2, const float& y2, float& distance);

// 0 when P lies on the extent of A->B (or shares the integer parts of A's or
// B's coordinates), else 1.
void within_segment_(const float& ax, const float& ay, const float& bx, const float& by, const float& px,
                     const float& py, int& status);

// Copies n values from the first on (n > 0) or |n| values from the last down
// (n < 0), so overlapping shifts work either way.
void copy_ints_(IkArray<const int32_t> source, const int& n, IkArray<int32_t> target);
