// A contour's segment as the steps that cut contours at their crossings
// take it (the self-crossing split, the traced fill): a line or a cubic in
// double precision, with the labels of the points it starts and ends on,
// its point and derivative at a parameter and its two parts at one.
#pragma once

#include <array>
#include <cstdint>

#include "outline/kxb.h"

namespace cubicsegment {

struct P {
  double x, y;
};

inline P lerp(const P& a, const P& b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

// Twice the signed area of the triangle a, b, c: positive where c lies to
// the left of a to b.
inline double cross(const P& a, const P& b, const P& c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// A cubic flattened into kCubicChords chords of equal parameter steps: the
// Bernstein weights of its chord ends, t = k / kCubicChords for k = 0 to
// kCubicChords, each worked out as u * u * u, 3 * u * u * t, 3 * u * t * t,
// t * t * t, so that the ends come out the same bit for bit wherever a
// curve is flattened this way (the self-crossing split, the cut-outs'
// polylines).
inline constexpr int kCubicChords = 16;
inline const std::array<std::array<double, 4>, kCubicChords + 1> kCubicChordEnds = [] {
  std::array<std::array<double, 4>, kCubicChords + 1> w{};
  for (int k = 0; k <= kCubicChords; ++k) {
    const double t = double(k) / kCubicChords, u = 1 - t;
    w[size_t(k)] = {u * u * u, 3 * u * u * t, 3 * u * t * t, t * t * t};
  }
  return w;
}();

struct Seg {
  std::array<P, 4> p;  // a line uses p[0] and p[3], its p[1] and p[2] on them
  bool curve = false;
  // The labels of the points it starts and ends on (IK points: a corner,
  // a curve or a tangent point).
  int16_t startLabel = KXB_ANCHOR, endLabel = KXB_ANCHOR;
};

inline P at(const Seg& s, double t) {
  if (!s.curve) return lerp(s.p[0], s.p[3], t);
  const double u = 1 - t, a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
  return {a * s.p[0].x + b * s.p[1].x + c * s.p[2].x + d * s.p[3].x,
          a * s.p[0].y + b * s.p[1].y + c * s.p[2].y + d * s.p[3].y};
}

inline P derivative(const Seg& s, double t) {
  if (!s.curve) return {s.p[3].x - s.p[0].x, s.p[3].y - s.p[0].y};
  const double u = 1 - t, a = 3 * u * u, b = 6 * u * t, c = 3 * t * t;
  return {a * (s.p[1].x - s.p[0].x) + b * (s.p[2].x - s.p[1].x) + c * (s.p[3].x - s.p[2].x),
          a * (s.p[1].y - s.p[0].y) + b * (s.p[2].y - s.p[1].y) + c * (s.p[3].y - s.p[2].y)};
}

// The segment cut at t: the part before and the part after (a line's
// inner points on its ends, a curve's by de Casteljau's construction).
inline void cut(const Seg& s, double t, Seg& before, Seg& after) {
  before = after = s;
  if (!s.curve) {
    const P m = at(s, t);
    before.p[3] = after.p[0] = m;
    before.p[1] = before.p[0], before.p[2] = before.p[3];
    after.p[1] = after.p[0], after.p[2] = after.p[3];
    return;
  }
  const P a = lerp(s.p[0], s.p[1], t), b = lerp(s.p[1], s.p[2], t), c = lerp(s.p[2], s.p[3], t);
  const P d = lerp(a, b, t), e = lerp(b, c, t), m = lerp(d, e, t);
  before.p = {s.p[0], a, d, m};
  after.p = {m, e, c, s.p[3]};
}

}  // namespace cubicsegment
