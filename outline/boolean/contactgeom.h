// The shared geometry of the contact kernels: the single-precision vector
// arithmetic, the line solve, the record writers every kernel uses and the
// arc frame of the line–arc and arc–arc kernels. Private to the kernels.
#pragma once

#include <cmath>
#include <utility>

#include "outline/boolean/contact.h"

namespace boolcontact {

constexpr float kZone = 0.1f;       // half width of a tolerance zone
constexpr float kZoneSq = 0.01f;    // its square
constexpr float kFar = 1.0e20f;     // an unbounded window end

struct Vec {
  float x, y;
};
inline Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
inline Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
inline Vec operator*(float s, Vec a) { return {s * a.x, s * a.y}; }
inline float dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y; }
inline float cross(Vec a, Vec b) { return a.x * b.y - a.y * b.x; }
inline float normSq(Vec a) { return dot(a, a); }
inline Vec leftOf(Vec u) { return {-u.y, u.x}; }
inline Vec rightOf(Vec u) { return {u.y, -u.x}; }
inline float comp(Vec a, int row) { return row == 0 ? a.x : a.y; }

// Crossing of the line A + s·u with the line B + a·v, solved by elimination
// with the pivot row of u (x when |u.x| >= |u.y|). det is returned so that the
// caller decides about parallel lines.
struct Solve {
  float s = 0, a = 0, det = 0;
};
inline float pivotDet(Vec u, Vec v, int& p, int& q) {
  p = std::fabs(u.x) >= std::fabs(u.y) ? 0 : 1;
  q = 1 - p;
  return comp(v, p) * (comp(u, q) / comp(u, p)) - comp(v, q);
}
inline Solve solveLines(Vec A, Vec u, Vec B, Vec v) {
  Solve r;
  int p, q;
  r.det = pivotDet(u, v, p, q);
  Vec w = B - A;
  if (r.det == 0) return r;
  r.a = (comp(w, q) - (comp(u, q) / comp(u, p)) * comp(w, p)) / r.det;
  r.s = (comp(w, p) + r.a * comp(v, p)) / comp(u, p);
  return r;
}

inline void setEntry(ContactRecord& rec, int i, int j, Vec p, float t, int code) {
  rec.x(i, j) = p.x;
  rec.y(i, j) = p.y;
  rec.t(i, j) = t;
  rec.code(i, j) = code;
}

// A contact zone of two entries, its start and its end, both events.
inline void closeTwoEntryZone(ContactRecord& rec) {
  rec.kind(1) = kContactZoneStart;
  rec.kind(2) = kContactZoneEnd;
  rec.event(1) = rec.event(2) = 1;
  rec.n = 2;
}

// Kind of a middle entry of a contact zone: 5 when it agrees with the zone's
// ends on both columns, else 0.
int middleKind(const ContactRecord& rec, int first, int mid, int last);

// The record of a point (a degenerate segment, column pc) within 0.1 of a
// proper segment (the other column) from S along u of length L: two entries
// around the foot of the perpendicular. Returns false for no contact.
bool pointOnSegment(ContactRecord& rec, Vec pnt, int pc, Vec S, Vec u, float L, Vec segEnd);

// Two degenerate segments within 0.1 of each other: one zone of their ends.
void twoPoints(ContactRecord& rec, Vec a1, Vec a2, Vec b1, Vec b2);

// v scaled to unit length; divided by r when v is zero.
inline Vec unitOr(Vec v, float r) {
  const float l = std::sqrt(normSq(v));
  return (1 / (l > 0 ? l : r)) * v;
}

// The arc of a line–arc or arc–arc pair: its ends, centre, radius, direction
// and the end directions ordered counter-clockwise.
struct ArcGeom {
  Vec Q1, Q2, C;
  float r, R, Lc;
  bool ccw;
  Vec a1, a2;  // end directions, counter-clockwise order
  Vec e1, e2;  // cap rays: a1 turned clockwise, a2 counter-clockwise by 0.1 / R

  ArcGeom(Vec q1, Vec q2, Vec c, float radius) : Q1(q1), Q2(q2), C(c), r(radius) {
    R = std::fabs(r);
    ccw = r > 0;
    Lc = std::sqrt(normSq(Q2 - Q1));
    // Unit end directions: an end stored in floats lies off the circle by its
    // rounding, and dividing by R would leave the directions that much off
    // unit length, an error that the cap rays carry to the far centre.
    a1 = unitOr(Q1 - C, R);
    a2 = unitOr(Q2 - C, R);
    if (r <= 0) std::swap(a1, a2);
    const float qa = kZone / R, ca = 1 - qa * qa / 2;
    e1 = {a1.x * ca + a1.y * qa, a1.y * ca - a1.x * qa};
    e2 = {a2.x * ca - a2.y * qa, a2.x * qa + a2.y * ca};
  }
  // The cap rays in double precision, for the arc–arc cap corrections (e1
  // for which 1, else e2), worked out when asked: few calls need them.
  void capRayDouble(int which, double e[2]) const {
    double d1x = double(Q1.x) - C.x, d1y = double(Q1.y) - C.y, d2x = double(Q2.x) - C.x, d2y = double(Q2.y) - C.y;
    if (r <= 0) std::swap(d1x, d2x), std::swap(d1y, d2y);
    const double l1 = std::hypot(d1x, d1y), l2 = std::hypot(d2x, d2y);
    const double R64 = double(R), q64 = double(kZone) / R64, c64 = 1 - q64 * q64 / 2;
    d1x /= l1 > 0 ? l1 : R64, d1y /= l1 > 0 ? l1 : R64, d2x /= l2 > 0 ? l2 : R64, d2y /= l2 > 0 ? l2 : R64;
    if (which == 1)
      e[0] = d1x * c64 + d1y * q64, e[1] = d1y * c64 - d1x * q64;
    else
      e[0] = d2x * c64 - d2y * q64, e[1] = d2x * q64 + d2y * c64;
  }
  // Chord distance from the start, negative before it along the arc.
  float position(Vec X) const {
    float dsq = normSq(X - Q1);
    if (dsq < 1.0e-6f) return 0;
    float side = cross(Q1 - C, X - C);
    float d = std::sqrt(dsq);
    return (ccw ? side < 0 : side > 0) ? -d : d;
  }
  int innerCode() const { return ccw ? 1 : 2; }
  int outerCode() const { return ccw ? 2 : 1; }
  int a1Cap() const { return ccw ? 3 : 4; }  // cap code of the end a1 points to
  int a2Cap() const { return ccw ? 4 : 3; }
};

// A point p (a degenerate segment from p to pEnd, column pc) against a
// proper arc (the other column): two entries on the circle around the foot
// of p, when p lies within 0.1 of the arc inside its widened angular range.
bool pointNearArc(ContactRecord& rec, Vec p, Vec pEnd, int pc, const ArcGeom& arc);

}  // namespace boolcontact
