// Small numeric routines under every outline routine: coordinate range,
// unit direction, even-odd point-in-contour test, turning angle, angle
// wrapping and the closure and orientation test of a contour.
#pragma once

#include <cmath>

#include <cstdint>
#include <utility>

#include "outline/ikarray.h"

using IkLabels = IkArray<const int16_t>;
using IkCoords = IkArray<const float>;

// Smallest and largest coordinate of points 1..count whose label is not
// negative. Both start at 0 and take point 1's value only when it counts, so
// a range whose first point does not count always includes 0.
void coord_minmax_(IkLabels labels, IkCoords c, const int& count, float& min, float& max);

// Distance from point 1 to point 2 and the unit vector between them; below
// 0.1 the distance is 0 and the direction (1, 0). Inline: the boolean
// engine's chords ask for it a million times a bench run.
inline void unit_vector_(const float& x1, const float& y1, const float& x2, const float& y2, float& length,
                         float& ux, float& uy) {
  const float dx = x2 - x1, dy = y2 - y1;
  const float l = std::sqrt(dx * dx + dy * dy);
  if (!(l >= 0.1f)) {
    length = 0;
    ux = 1;
    uy = 0;
    return;
  }
  length = l;
  ux = dx / l;
  uy = dy / l;
}

// Crossings of the ray from (px, py) toward -x with the closed polygon of
// the n >= 2 points x[0..n-1], y[0..n-1] (a point on the ray counts where
// the contour passes across it). With `runs`, the least and greatest y of
// the points of each run of `runLength` edges (run r: points r * runLength
// to r * runLength + runLength), a run whose points all lie above or all
// below the ray's line is passed over: its edges neither cross the ray nor
// have a point on it.
int ray_crossings(const float* x, const float* y, int n, float px, float py,
                  const std::pair<float, float>* runs = nullptr, int runLength = 0);

// -1 when (px, py) lies inside the closed contour first..last (even-odd
// crossings of the ray towards smaller x), 1 otherwise; an open contour
// (first and last point not exactly equal) contains nothing.
void inside_contour_(IkCoords x, IkCoords y, const int& first, const int& last, const float& px, const float& py,
                     int& result);

// Unsigned angle in [0, pi] between the incoming direction at p and the
// outgoing direction at q (p = q at an inner point; p = last, q = first at a
// contour's start). A repeated point looks past two control points; a
// direction that stays undefined gives pi.
void turn_angle_(IkLabels labels, IkCoords x, IkCoords y, const int& p, const int& q, float& angle);

// turn_angle_'s directions at p and q, taken when made, with the angle
// worked out only where a comparison needs it: the angle is never negative,
// so against a negative threshold only a NaN tells, and against 0 only a
// cross product of 0 (or one too small beside the dot product to leave the
// angle above 0).
class IkTurn {
 public:
  IkTurn() = default;
  IkTurn(IkLabels labels, IkCoords x, IkCoords y, int p, int q);
  float angle() const {
    if (none_) return 3.14159265f;
    return std::fabs(std::atan2(cross_, dot_));
  }
  // angle() > threshold.
  bool above(float threshold) const {
    if (none_) return 3.14159265f > threshold;
    if (std::isnan(cross_) || std::isnan(dot_)) return false;
    if (threshold < 0) return true;
    if (threshold == 0 && cross_ != 0 && !(std::fabs(cross_) < std::fabs(dot_) * 1e-30f)) return true;
    return angle() > threshold;
  }
  // angle() <= threshold.
  bool atMost(float threshold) const {
    if (none_) return 3.14159265f <= threshold;
    if (std::isnan(cross_) || std::isnan(dot_)) return false;
    if (threshold < 0) return false;
    return angle() <= threshold;
  }

 private:
  float cross_ = 0, dot_ = 0;
  bool none_ = true;  // a direction stayed undefined
};

// The angle moved once by 2 pi towards the range of about +-pi.
inline float angle_wrap_(const float& a) {
  if (a + 3.14159f < 0) return a + 6.28318f;
  if (a - 3.14159f > 0) return a - 6.28318f;
  return a;
}
// a - b the shorter way round.
inline float angle_diff_(const float& a, const float& b) {
  float aa = a, bb = b;
  if (std::fabs(aa - bb) > 3.1415925f) {
    if (aa < 0) aa += 6.2831853f;
    if (bb < 0) bb += 6.2831853f;
  }
  return angle_wrap_(aa - bb);
}

// Closure and orientation of first..last: status 0 closed (first and last
// point within 0.01) with orientation +1 (counter-clockwise, y up) or -1,
// 1 open, 2 bad range; the orientation is left alone unless status is 0.
// Points with a negative label are stepped over.
void contour_orientation_(IkLabels labels, IkCoords x, IkCoords y, const int& first, const int& last,
                          float& orientation, int& status);
