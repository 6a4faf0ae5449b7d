// Cubic outlines to IK point lists: one walk over contours and segments
// shared by six conversions (autohinting, arc-length sampling, the
// quadratic road, contouring, hidden lines and the T-disconnector), and the
// cubic-segment routines they use. A cubic segment k is points k..k+3.
#pragma once

#include <cstdint>

#include "outline/ikarray.h"
#include "outline/ikstatus.h"

// Every conversion: input contour directory, scale, input labels and
// coordinates (control tidying and dropped segments write into them),
// output labels and coordinates, output capacity, output count, status (0,
// or 17 when the output is full; the count then equals what was stored).
void beik121(IkArray<const int16_t> dir, const float& scale, IkArray<int16_t> labels, IkArray<float> x,
             IkArray<float> y, IkArray<int16_t> olabels, IkArray<float> ox, IkArray<float> oy, const int& capacity,
             int& count, int& status);
void betoik_bylength_(IkArray<const int16_t> dir, const float& scale, IkArray<int16_t> labels, IkArray<float> x,
             IkArray<float> y, IkArray<int16_t> olabels, IkArray<float> ox, IkArray<float> oy, const int& capacity,
             int& count, int& status);
void betoik_qq_(IkArray<const int16_t> dir, const float& scale, IkArray<int16_t> labels, IkArray<float> x,
             IkArray<float> y, IkArray<int16_t> olabels, IkArray<float> ox, IkArray<float> oy, const int& capacity,
             int& count, int& status);
void betoik_contouring_(IkArray<const int16_t> dir, const float& scale, IkArray<int16_t> labels, IkArray<float> x,
             IkArray<float> y, IkArray<int16_t> olabels, IkArray<float> ox, IkArray<float> oy, const int& capacity,
             int& count, int& status);
void betoik_hiddenlines_(IkArray<const int16_t> dir, const float& scale, IkArray<int16_t> labels, IkArray<float> x,
             IkArray<float> y, IkArray<int16_t> olabels, IkArray<float> ox, IkArray<float> oy, const int& capacity,
             int& count, int& status);
void betoiknostpcor_(IkArray<const int16_t> dir, const float& scale, IkArray<int16_t> labels, IkArray<float> x,
             IkArray<float> y, IkArray<int16_t> olabels, IkArray<float> ox, IkArray<float> oy, const int& capacity,
             int& count, int& status);

// Point of segment k at parameter t.
void bezier_point_(IkArray<const float> x, IkArray<const float> y, const int& k, const float& t, float& px,
                   float& py);
// Direction angle of the tangent at t; at t = 0 and t = 1 exactly it falls
// back to the next control point when the nearest one coincides.
void bezier_tangent_angle_(IkArray<const float> x, IkArray<const float> y, const int& k, const float& t,
                           float& angle);
// The derivative of segment k at t rounded to floats (the direction
// bezier_tangent_angle_ takes inside the segment).
void bezier_derivative_(IkArray<const float> x, IkArray<const float> y, const int& k, const float& t, float& dx,
                        float& dy);
// Snaps controls within 1 unit of their anchor onto it and spreads collinear
// controls that lie out of order along the chord to its thirds.
void normalize_cubic_controls_(float& x0, float& y0, float& x1, float& y1, float& x2, float& y2, float& x3,
                               float& y3);
// Stores one scaled point at count + 1, or sets status 17 and stores nothing
// when that is beyond the capacity (or beyond the output arrays).
// Inline: every output point of the conversions passes here.
inline void emit_point_(const int& capacity, const float& scale, const int& label, const float& px, const float& py,
                        int& count, IkArray<int16_t> olabels, IkArray<float> ox, IkArray<float> oy, int& status) {
  status = 0;
  int64_t room = capacity;
  if (olabels.size() < room) room = olabels.size();
  if (ox.size() < room) room = ox.size();
  if (oy.size() < room) room = oy.size();
  if (int64_t(count) + 1 > room) {
    status = IK_NO_ROOM;
    return;
  }
  // A negative count is a programming error, as the checked views treat it.
  if (count < 0) ik_index_fault(int64_t(count) + 1, olabels.size());
  // 0 <= count < room here: element count + 1 of each view is pointer
  // element count.
  olabels.data()[count] = int16_t(label);
  ox.data()[count] = px * scale;
  oy.data()[count] = py * scale;
  ++count;
}
// Bisection for the parameter in [low, high] where the tangent angle reaches
// target; the sign of reference says which way the tangent turns.
void find_tangent_angle_(IkArray<const float> x, IkArray<const float> y, const int& k, float& t, const float& low,
                         const float& high, const float& reference, const float& target);
// find_tangent_angle_ in [low, high] for the tangent turned half way from
// its direction at low to its direction at high (the target a(low) +
// angle_diff_(a(high), a(low)) / 2 of bezier_tangent_angle_'s angles there,
// the reference their angle_diff_), with every step told from directions
// alone; false, t left alone, where one is not sure (the search then needs
// the angles).
bool find_half_turn_(IkArray<const float> x, IkArray<const float> y, const int& k, const float& low,
                     const float& high, float& t);
// find_half_turn_ for each of n searches (segment k[i] over low[i] to
// high[i]) on one tangent memo, as the gap filling asks them, reset where
// the segment changes: t[i] as found, or -1 where not sure.
void find_half_turns_(IkArray<const float> x, IkArray<const float> y, int n, const int* k, const float* low,
                      const float* high, float* t);
// Signed turning of the tangent along the segment, summed over 100 steps.
void bezier_total_turn_(IkArray<const float> x, IkArray<const float> y, const int& k, float& turn);
// Shoelace area of first..last without the closing term; open = 1 when the
// first and last points differ.
void range_area_(IkArray<const float> x, IkArray<const float> y, const int& first, const int& last, float& area,
                 int& open);
// Copies |n| values, element 1 first when n > 0, element |n| first when
// n < 0 (so a list can shift up one place within itself).
void copy_floats_(IkArray<const float> source, const int& n, IkArray<float> destination);
