// Tangents of IK outlines and the biarcs they imply: an IK segment between
// two on-curve points is drawn as two circular arcs that leave and arrive
// along the points' tangents. Tangents of runs of curve points come from an
// interpolating spline weighted by inverse chord lengths.
#pragma once

#include <cmath>
#include <cstdint>

#include "outline/ikarray.h"

using IkLab = IkArray<const int16_t>;
using IkPts = IkArray<const float>;
using IkVec = IkArray<float>;

// Classifies a segment by its unit chord u and end tangents t0, t1: sign +1
// (turns counter-clockwise), -1 (clockwise) or 0 (straight, S-shaped or
// reversing); s0, s1 the sines and c0, c1 the cosines between chord and
// tangents.
// Defined here, always inlined: the segment loader and the balance pass call
// it for every chord of every run, and the loader compiles in a unity batch
// of its own where a call would stay out of line (every caller compiles
// with -ffp-contract=off, so each inlined copy computes the same values).
[[gnu::always_inline]] inline void chord_tangent_angles_(const float& ux, const float& uy, const float& t0x,
                                                         const float& t0y, const float& t1x, const float& t1y,
                                                         float& s0, float& s1, float& c0, float& c1, int& sign) {
  sign = 1;
  s0 = ux * t0y - t0x * uy;
  s1 = ux * t1y - t1x * uy;
  if (s0 * s1 > 0) {
    sign = 0;
    return;
  }
  if (s0 > 0) sign = -1;
  s0 = std::fabs(s0);
  s1 = std::fabs(s1);
  if (s0 < 0.0015f || s1 < 0.0015f) {
    sign = 0;
    return;
  }
  c0 = ux * t0x + uy * t0y;
  c1 = ux * t1x + uy * t1y;
  if (c0 < 0.1f || c1 < 0.1f) sign = 0;
}

// The biarc from P0 (tangent T0) to P1 (tangent T1): joint J, signed radii
// and centres of both arcs. Status 1 when the segment has none.
void biarc_(const float& p0x, const float& p0y, const float& t0x, const float& t0y, const float& p1x,
            const float& p1y, const float& t1x, const float& t1y, float& jx, float& jy, float& r0, float& q0x,
            float& q0y, float& r1, float& q1x, float& q1y, int& status);

// Unit direction and length of the chords of run [s, e] of contour
// [first, last], with the chords beyond tangent points at its ends.
void chord_vectors_(const int& s, const int& e, const int& first, const int& last, IkLab lab, IkPts x, IkPts y,
                    IkVec dx, IkVec dy, IkVec l);

void spline_tangents_(const int& s, const int& e, const int& first, const int& last, IkLab lab, IkPts x, IkPts y,
                      IkVec tx, IkVec ty, IkVec c, IkVec dx, IkVec dy, IkVec l);
// While a SplineMemoScope lives, spline_tangents_ keeps the tangents of
// every run it works out and gives a run met again the values it wrote the
// first time (the same to the bit). Scopes nest: the outermost one begins
// the memo empty and its end ends it, so a conversion of a cubic outline
// and the refit back to cubics, each with a scope of its own, share the
// memo of a caller whose scope spans both, and leave nothing behind.
class SplineMemoScope {
 public:
  SplineMemoScope();
  ~SplineMemoScope();
  SplineMemoScope(const SplineMemoScope&) = delete;
  SplineMemoScope& operator=(const SplineMemoScope&) = delete;
};
// How many outermost SplineMemoScopes have begun: the other stages' memos
// of one operation start over when it changes.
uint32_t spline_memo_scopes_begun();
// The memo's mark of the run the last spline_tangents_ worked out or gave
// back: two calls with the same mark had the same run (labels, points and
// the tangents it takes) and wrote the same values; 0 when the memo is off.
uint64_t spline_memo_mark();

void periodic_spline_tangents_(const int& s, const int& e, IkPts x, IkPts y, IkVec tx, IkVec ty, IkVec c, IkVec w);

void balance_tangents_(const int& s, const int& e, IkLab lab, IkPts x, IkPts y, IkVec tx, IkVec ty, IkVec c,
                       IkVec wx, IkVec wy);

// Inlined as chord_tangent_angles_ is, for the same callers.
[[gnu::always_inline]] inline void rotate_tangent_(const int& sign, const float& a1, const float& a2, const float& b1,
                                                   const float& b2, float& tx, float& ty, int& done) {
  done = 0;
  const float k = 0.7f * float(sign);
  const float a = k * (a1 - a2), b = k * (b1 - b2);
  float s = 0.7f * (a + b);
  const float v = k * s;
  if (v >= 0) {
    if (v < 0.01f) return;
    if (v > k * b) s = b;
  } else {
    if (v > -0.01f) return;
    if (k * a > v) s = a;
  }
  if (s > 1) s = 1;
  if (s < -1) s = -1;
  const float c = std::sqrt(1 - s * s);
  const float nx = tx * c - ty * s, ny = tx * s + ty * c;
  tx = nx;
  ty = ny;
  done = 1;
}

// Every run of one contour, then the chord data of the whole contour.
void contour_spline_tangents_(const int& first, const int& last, IkLab lab, IkPts x, IkPts y, IkVec tx, IkVec ty,
                              IkVec c, IkVec dx, IkVec dy, IkVec l);
