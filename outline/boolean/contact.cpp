// The line–line and line–arc contact kernels and the contact record dump.
// Everything here is single precision: the 0.1 zone edges decide which zone
// ends move to segment ends, and wider arithmetic would move other ones.
#include "outline/boolean/contact.h"

#include <cmath>
#include <cstdio>
#include <utility>

namespace boolcontact {
namespace {

constexpr float kZone = 0.1f;       // half width of a tolerance zone
constexpr float kZoneSq = 0.01f;    // its square
constexpr float kFar = 1.0e20f;     // an unbounded window end

struct Vec {
  float x, y;
};
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
Vec operator*(float s, Vec a) { return {s * a.x, s * a.y}; }
float dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y; }
float cross(Vec a, Vec b) { return a.x * b.y - a.y * b.x; }
float normSq(Vec a) { return dot(a, a); }
Vec leftOf(Vec u) { return {-u.y, u.x}; }
Vec rightOf(Vec u) { return {u.y, -u.x}; }
float comp(Vec a, int row) { return row == 0 ? a.x : a.y; }

// Crossing of the line A + s·u with the line B + a·v, solved by elimination
// with the pivot row of u (x when |u.x| >= |u.y|). det is returned so that the
// caller decides about parallel lines.
struct Solve {
  float s = 0, a = 0, det = 0;
};
float pivotDet(Vec u, Vec v, int& p, int& q) {
  p = std::fabs(u.x) >= std::fabs(u.y) ? 0 : 1;
  q = 1 - p;
  return comp(v, p) * (comp(u, q) / comp(u, p)) - comp(v, q);
}
Solve solveLines(Vec A, Vec u, Vec B, Vec v) {
  Solve r;
  int p, q;
  r.det = pivotDet(u, v, p, q);
  Vec w = B - A;
  if (r.det == 0) return r;
  r.a = (comp(w, q) - (comp(u, q) / comp(u, p)) * comp(w, p)) / r.det;
  r.s = (comp(w, p) + r.a * comp(v, p)) / comp(u, p);
  return r;
}

void setEntry(ContactRecord& rec, int i, int j, Vec p, float t, int code) {
  rec.x(i, j) = p.x;
  rec.y(i, j) = p.y;
  rec.t(i, j) = t;
  rec.code(i, j) = code;
}

// Kind of a middle entry of a contact zone: 5 when it agrees with the zone's
// ends on both columns, else 0.
int middleKind(const ContactRecord& rec, int first, int mid, int last) {
  for (int j = 1; j <= 2; ++j) {
    int c = rec.code(mid, j);
    float t = rec.t(mid, j);
    float lo = std::fmin(rec.t(first, j), rec.t(last, j));
    float hi = std::fmax(rec.t(first, j), rec.t(last, j));
    if (c == 0) {
      if (t < lo || t > hi) return kContactDisagreeing;
    } else if (c != rec.code(first, j) / 10 && c != rec.code(last, j) / 10) {
      return kContactDisagreeing;
    }
  }
  return kContactAgreeing;
}

// The record of a point (a degenerate segment, column pc) within 0.1 of a
// proper segment (the other column) from S along u of length L: two entries
// around the foot of the perpendicular. Returns false for no contact.
bool pointOnSegment(ContactRecord& rec, Vec pnt, int pc, Vec S, Vec u, float L, Vec segEnd) {
  float d = cross(u, pnt - S);
  if (std::fabs(d) > kZone) return false;
  float h = std::sqrt(kZoneSq - d * d);
  float s = dot(u, pnt - S);
  if (s + h <= 0 || s - h >= L) return false;
  int sc = 3 - pc;
  if (s - h <= kZone)
    setEntry(rec, 1, sc, S, 0, 13);
  else
    setEntry(rec, 1, sc, S + (s - h) * u, s - h, 3);
  if (s + h >= L - kZone)
    setEntry(rec, 2, sc, segEnd, L, 23);
  else
    setEntry(rec, 2, sc, S + (s + h) * u, s + h, 3);
  setEntry(rec, 1, pc, pnt, 0, 11);
  setEntry(rec, 2, pc, pnt, 0, 22);
  rec.kind(1) = kContactZoneStart;
  rec.kind(2) = kContactZoneEnd;
  rec.event(1) = rec.event(2) = 1;
  rec.n = 2;
  return true;
}

void twoPoints(ContactRecord& rec, Vec a1, Vec a2, Vec b1, Vec b2) {
  setEntry(rec, 1, 1, a1, 0, 11);
  setEntry(rec, 1, 2, b1, 0, 11);
  setEntry(rec, 2, 1, a2, 0, 22);
  setEntry(rec, 2, 2, b2, 0, 22);
  rec.kind(1) = kContactZoneStart;
  rec.kind(2) = kContactZoneEnd;
  rec.event(1) = rec.event(2) = 1;
  rec.n = 2;
}

// Two proper segments P1 P2 and Q1 Q2 (unit directions u1, u2, lengths L1,
// L2) and where each one's zone sides cut the other: s along the first
// segment, t along the second, with the boundary codes of those points.
struct LineLine {
  Vec P1, P2, Q1, Q2, u1, u2;
  float L1, L2;
  Vec P1l, Q1l, Q1r, P1r;
  float s1 = 0, s2 = 0, t1 = 0, t2 = 0, sc = 0, tc = 0;
  bool A1 = false, A2 = false, C1 = false, C2 = false, B1 = false, B2 = false, D1 = false, D2 = false;
  int code1[2] = {1, 2}, code2[2] = {1, 2};  // boundary codes of the points from s1, s2 and t1, t2
  bool parallel = false;
};

// Where the zone sides cross the other segment; false when the zones do
// not meet.
bool zoneSideCrossings(LineLine& g) {
  int p, q;
  const float det = pivotDet(g.u1, g.u2, p, q);
  g.parallel = std::fabs(det) <= 1.0e-6f;
  if (g.parallel) {
    const float d = cross(g.Q1 - g.P1, g.u1);
    if (std::fabs(d) >= kZone) return false;
    g.A1 = g.C2 = g.B1 = g.D2 = true;
    return true;
  }
  const float L1 = g.L1, L2 = g.L2;
  Solve r1 = solveLines(g.P1, g.u1, g.Q1l, g.u2), r2 = solveLines(g.P1, g.u1, g.Q1r, g.u2);
  const float a1 = r1.a, a2 = r2.a;
  g.s1 = r1.s;
  g.s2 = r2.s;
  if ((a1 <= -kZone && a2 <= -kZone) || (a1 >= L2 + kZone && a2 >= L2 + kZone) || (g.s1 <= 0 && g.s2 <= 0) ||
      (g.s1 >= L1 && g.s2 >= L1))
    return false;
  Solve rc = solveLines(g.P1, g.u1, g.Q1, g.u2);
  g.sc = rc.s;
  g.tc = rc.a;
  Solve r4 = solveLines(g.P1l, g.u1, g.Q1, g.u2), r5 = solveLines(g.P1r, g.u1, g.Q1, g.u2);
  const float b1 = r4.s, b2 = r5.s;
  g.t1 = r4.a;
  g.t2 = r5.a;
  if ((b1 <= -kZone && b2 <= -kZone) || (b1 >= L1 + kZone && b2 >= L1 + kZone)) return false;
  g.A1 = a1 <= -kZone;
  g.A2 = a2 <= -kZone;
  g.C1 = a1 >= L2 + kZone;
  g.C2 = a2 >= L2 + kZone;
  g.B1 = b1 <= -kZone;
  g.B2 = b2 <= -kZone;
  g.D1 = b1 >= L1 + kZone;
  g.D2 = b2 >= L1 + kZone;
  auto boundary = [](float v, float len, int side) { return v <= 0 ? 3 : v >= len ? 4 : side; };
  g.code1[0] = boundary(a1, L2, 1);
  g.code1[1] = boundary(a2, L2, 2);
  g.code2[0] = boundary(b1, L1, 1);
  g.code2[1] = boundary(b2, L1, 2);
  return true;
}

// Points cut off by a cap of the other zone take their place on the cap;
// false when the segments are at right angles there.
bool onCaps(LineLine& g) {
  if (!(g.A1 || g.A2 || g.C1 || g.C2 || g.B1 || g.B2 || g.D1 || g.D2)) return true;
  const float c = dot(g.u1, g.u2);
  if (std::fabs(c) <= 1.0e-6f) return false;
  // The point of the pair the flags name (second or first) moves to cap `cap`.
  auto place = [](bool second, float v, int cap, float& first1, float& second1, int* codes) {
    if (second) {
      second1 = v;
      codes[1] = cap;
    } else {
      first1 = v;
      codes[0] = cap;
    }
  };
  if (g.A1 || g.A2) place(g.A2, dot(g.Q1l - kZone * g.u2 - g.P1, g.u2) / c, 3, g.s1, g.s2, g.code1);
  if (g.C1 || g.C2) place(g.C2, dot(g.Q1l + (g.L2 + kZone) * g.u2 - g.P1, g.u2) / c, 4, g.s1, g.s2, g.code1);
  if (g.B1 || g.B2) place(g.B2, dot(g.P1l - kZone * g.u1 - g.Q1, g.u1) / c, 3, g.t1, g.t2, g.code2);
  if (g.D1 || g.D2) place(g.D2, dot(g.P1l + (g.L1 + kZone) * g.u1 - g.Q1, g.u1) / c, 4, g.t1, g.t2, g.code2);
  return true;
}

// The entries: zone ends, moved to a segment end within 0.1 of it, the
// exact crossing between them, and their kinds.
void lineLineEntries(const LineLine& g, ContactRecord& rec) {
  bool moved = false;
  auto lower = [&](int j, float v, int bcode, Vec start, Vec u) {
    if (v < kZone) {
      setEntry(rec, 1, j, start, 0, 10 + bcode);
      moved = true;
    } else {
      setEntry(rec, 1, j, start + v * u, v, bcode);
    }
  };
  auto upper = [&](int at, int j, float v, int bcode, Vec start, Vec u, float len, Vec end) {
    if (v > len - kZone) {
      setEntry(rec, at, j, end, len, 20 + bcode);
      moved = true;
    } else {
      setEntry(rec, at, j, start + v * u, v, bcode);
    }
  };
  lower(1, g.s1, g.code1[0], g.P1, g.u1);
  lower(2, g.t1, g.code2[0], g.Q1, g.u2);
  int n = 2;
  if (!g.parallel) {
    const int m1 = g.sc < 0 ? 1 : g.sc > g.L1 ? 2 : 0;
    const int m2 = g.tc < 0 ? 1 : g.tc > g.L2 ? 2 : 0;
    if (m1 == 0 || m2 == 0) {
      Vec X = g.P1 + g.sc * g.u1;
      setEntry(rec, 2, 1, X, g.sc, m1);
      setEntry(rec, 2, 2, X, g.tc, m2);
      n = 3;
    }
  }
  upper(n, 1, g.s2, g.code1[1], g.P1, g.u1, g.L1, g.P2);
  upper(n, 2, g.t2, g.code2[1], g.Q1, g.u2, g.L2, g.Q2);
  rec.n = n;
  rec.event(1) = rec.event(n) = 1;
  if (n == 3) rec.event(2) = 2;

  bool onCap = false;
  for (int j = 1; j <= 2; ++j)
    for (int i : {1, n}) {
      int ones = rec.code(i, j) % 10;
      if (ones == 3 || ones == 4) onCap = true;
    }
  if (n == 3 && !moved && !onCap && rec.code(2, 1) == 0 && rec.code(2, 2) == 0) {
    rec.kind(1) = kCrossZoneStart;
    rec.kind(2) = kCrossExact;
    rec.kind(3) = kCrossZoneEnd;
    return;
  }
  rec.kind(1) = kContactZoneStart;
  rec.kind(n) = kContactZoneEnd;
  if (n == 3) rec.kind(2) = middleKind(rec, 1, 2, 3);
}

}  // namespace
}  // namespace boolcontact

void contactlineline_(const float& x1, const float& y1, const float& x2, const float& y2, const float& x3,
                      const float& y3, const float& x4, const float& y4, ContactRecord& rec) {
  using namespace boolcontact;
  rec.n = 0;
  const Vec P1{x1, y1}, P2{x2, y2}, Q1{x3, y3}, Q2{x4, y4};
  const float L1sq = normSq(P2 - P1), L2sq = normSq(Q2 - Q1);
  const bool deg1 = L1sq < 1.0e-4f, deg2 = L2sq <= 1.0e-4f;
  if (deg1 && deg2) {
    if (normSq(Q1 - P1) >= kZoneSq) return;
    twoPoints(rec, P1, P2, Q1, Q2);
    return;
  }
  const float L1 = std::sqrt(L1sq), L2 = std::sqrt(L2sq);
  if (deg1) {
    Vec u2 = (1 / L2) * (Q2 - Q1);
    pointOnSegment(rec, P1, 1, Q1, u2, L2, Q2);
    return;
  }
  const Vec u1 = (1 / L1) * (P2 - P1);
  if (deg2) {
    pointOnSegment(rec, Q1, 2, P1, u1, L1, P2);
    return;
  }
  const Vec u2 = (1 / L2) * (Q2 - Q1);

  // Zone sides: each start moved 0.1 to its left (side 1) and right (side 2).
  LineLine g{P1, P2, Q1, Q2, u1, u2, L1, L2, P1 + kZone * leftOf(u1), Q1 + kZone * leftOf(u2),
             Q1 + kZone * rightOf(u2), P1 + kZone * rightOf(u1)};
  if (!zoneSideCrossings(g) || !onCaps(g)) return;
  if (g.s1 > g.s2) {
    std::swap(g.s1, g.s2);
    std::swap(g.code1[0], g.code1[1]);
  }
  if (g.t1 > g.t2) {
    std::swap(g.t1, g.t2);
    std::swap(g.code2[0], g.code2[1]);
  }
  if (g.s2 <= 0 || g.s1 >= L1 || g.t2 <= 0 || g.t1 >= L2) return;
  lineLineEntries(g, rec);
}

namespace boolcontact {
namespace {

// v scaled to unit length; divided by r when v is zero.
Vec unitOr(Vec v, float r) {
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
    // The same rays in double precision, for the arc–arc cap corrections.
    double d1x = double(Q1.x) - C.x, d1y = double(Q1.y) - C.y, d2x = double(Q2.x) - C.x, d2y = double(Q2.y) - C.y;
    if (r <= 0) std::swap(d1x, d2x), std::swap(d1y, d2y);
    const double l1 = std::hypot(d1x, d1y), l2 = std::hypot(d2x, d2y);
    const double R64 = double(R), q64 = double(kZone) / R64, c64 = 1 - q64 * q64 / 2;
    d1x /= l1 > 0 ? l1 : R64, d1y /= l1 > 0 ? l1 : R64, d2x /= l2 > 0 ? l2 : R64, d2y /= l2 > 0 ? l2 : R64;
    e1d[0] = d1x * c64 + d1y * q64, e1d[1] = d1y * c64 - d1x * q64;
    e2d[0] = d2x * c64 - d2y * q64, e2d[1] = d2x * q64 + d2y * c64;
  }
  double e1d[2] = {0, 0}, e2d[2] = {0, 0};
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
bool pointNearArc(ContactRecord& rec, Vec p, Vec pEnd, int pc, const ArcGeom& arc) {
  const int ac = 3 - pc;
  const Vec w = p - arc.C;
  const float wsq = normSq(w);
  if (wsq < 1.0e-6f) return false;
  const float dw = std::sqrt(wsq);
  if (dw <= arc.R - kZone || dw >= arc.R + kZone) return false;
  if (cross(arc.e1, w) <= 0 || cross(arc.e2, w) >= 0) return false;
  const float d = std::fabs(arc.R - dw), gsq = kZoneSq - d * d;
  if (gsq <= 1.0e-6f) return false;
  const float g = std::sqrt(gsq);
  const Vec v = (1 / dw) * w;
  const Vec F = arc.C + arc.R * v;
  // Along a counter-clockwise arc the clockwise neighbour of F comes first.
  Vec f1 = F + g * rightOf(v), f2 = F - g * rightOf(v);
  if (!arc.ccw) std::swap(f1, f2);
  const float sp1 = arc.position(f1), sp2 = arc.position(f2);
  if (sp1 >= arc.Lc || (sp1 <= 0 && sp2 <= 0)) return false;
  if (sp1 <= kZone)
    setEntry(rec, 1, ac, arc.Q1, 0, 13);
  else
    setEntry(rec, 1, ac, f1, sp1, 3);
  if (sp2 >= arc.Lc - kZone || sp2 < 0)
    setEntry(rec, 2, ac, arc.Q2, arc.Lc, 23);
  else
    setEntry(rec, 2, ac, f2, sp2, 3);
  setEntry(rec, 1, pc, p, 0, 11);
  setEntry(rec, 2, pc, pEnd, 0, 22);
  rec.kind(1) = kContactZoneStart;
  rec.kind(2) = kContactZoneEnd;
  rec.event(1) = rec.event(2) = 1;
  rec.n = 2;
  return true;
}

// The frame of a line and an arc that contactlinearc_ walks through in
// steps; each step adds its own results.
struct LineArc {
  Vec P1, P2;
  ArcGeom arc;
  Vec C;
  float R, Ri, Ro, Lc;
  float L = 0;
  Vec u;
  float h = 0, p = 0, ah = 0, dAsq = 0, dBsq = 0;
  // Step 1: the window of the line inside the arc's angular range.
  float lo = -kFar, hi = kFar;
  int loCap = 0, hiCap = 0;
  bool windowed = false;
  // Step 2: the line's stretches in the side zones.
  bool twoZones = false;
  int zones = 1;
  float I[4] = {0, 0, 0, 0};
  int Icode[4] = {0, 0, 0, 0};
  bool lineZone[2] = {false, false};
  // Step 3: the arc's stretches in the line's zone.
  Vec Z[4];
  int Zcode[4] = {0, 0, 0, 0};
  float Zpos[4] = {0, 0, 0, 0};
  bool arcZone[2] = {false, false};
  // Step 4: exact crossings.
  int crossings = 0;
  float Xl[2] = {0, 0}, Xa[2] = {0, 0};
  Vec Xp[2];

  LineArc(Vec p1, Vec p2, const ArcGeom& a)
      : P1(p1), P2(p2), arc(a), C(a.C), R(a.R), Ri(a.R - kZone), Ro(a.R + kZone), Lc(a.Lc) {}
};

// Squares of half chords as products of sums and differences: the plain
// difference of two squares loses all its digits on large circles.
float diffSq(float a, float b) { return (a - b) * (a + b); }

// Step 1: the stretch of the line inside the arc's widened angular range.
// False when the line cannot come near the arc.
bool lineWindow(LineArc& f) {
  f.windowed = std::fabs(f.h) >= 1.0f;
  if (!f.windowed) return true;
  const float L = f.L, Ri = f.Ri, Ro = f.Ro;
  float d[2], S[2];
  const Vec e[2] = {f.arc.e1, f.arc.e2};
  for (int k = 0; k < 2; ++k) {
    Solve s = solveLines(f.P1, f.u, f.C, e[k]);
    if (std::fabs(s.det) >= 1.0e-6f) {
      d[k] = s.a;
      S[k] = s.s;
    } else {
      d[k] = -kFar;
      S[k] = dot(f.u, e[k]) > 0 ? -kFar : kFar;
    }
  }
  if (d[0] < 0 && d[1] < 0) return false;
  bool replaced = false;
  for (int k = 0; k < 2; ++k) {
    if (d[k] <= 0) {
      d[k] = kFar;
      S[k] = S[1 - k] < S[k] ? -kFar : kFar;
      replaced = true;
      break;
    }
  }
  if (!replaced && d[0] < Ri && d[1] < Ri) return false;
  const int cap1 = f.arc.ccw ? 3 : 4, cap2 = f.arc.ccw ? 4 : 3;
  if (S[0] <= S[1]) {
    f.lo = S[0], f.loCap = cap1, f.hi = S[1], f.hiCap = cap2;
  } else {
    f.lo = S[1], f.loCap = cap2, f.hi = S[0], f.hiCap = cap1;
  }
  if (f.hi <= 0 || f.lo >= L) return false;
  int kr = -1;
  for (int k = 0; k < 2; ++k)
    if (d[k] < Ri && S[k] > kZone && S[k] < L - kZone) kr = k;
  if (kr >= 0 && ((f.lo < 0 && f.dAsq < Ri * Ri) || (f.hi > L && f.dBsq < Ri * Ri))) return false;
  if (d[0] > Ro && d[1] > Ro && (f.hi < f.p || f.p < f.lo)) return false;
  return true;
}

// Step 2: the line's crossings of the arc's side circles. False when no
// stretch of the line lies in a zone.
bool lineZones(LineArc& f) {
  const ArcGeom& arc = f.arc;
  const float outSq = diffSq(f.Ro, f.ah);
  if (outSq <= kZoneSq) return false;
  const float ho = std::sqrt(outSq);
  const float inSq = diffSq(f.Ri, f.ah);
  f.twoZones = inSq > kZoneSq && diffSq(f.R, f.ah + kZone) > kZoneSq;
  f.zones = f.twoZones ? 2 : 1;
  float* I = f.I;
  int* Icode = f.Icode;
  const float p = f.p;
  if (f.twoZones) {
    const float hi2 = std::sqrt(inSq);
    I[0] = p - ho, I[1] = p - hi2, I[2] = p + hi2, I[3] = p + ho;
    Icode[0] = Icode[3] = arc.outerCode();
    Icode[1] = Icode[2] = arc.innerCode();
  } else {
    I[0] = p - ho, I[1] = p + ho;
    Icode[0] = Icode[1] = arc.outerCode();
  }
  for (int k = 0; k < f.zones; ++k) {
    float& a = I[2 * k];
    float& b = I[2 * k + 1];
    if (!(a < f.hi && f.lo < b)) continue;
    bool aSide = true, bSide = true;
    if (a < f.lo) a = f.lo, Icode[2 * k] = f.loCap, aSide = false;
    if (b > f.hi) b = f.hi, Icode[2 * k + 1] = f.hiCap, bSide = false;
    if (!(a < f.L && b > 0)) continue;
    // Without a window (a line through the centre) the line also meets the
    // circle on the side away from the arc; such a zone, with both ends
    // beyond one cap ray, touches nothing of the arc.
    if (!f.windowed) {
      const Vec A = f.P1 + a * f.u - f.C, B = f.P1 + b * f.u - f.C;
      if ((cross(arc.e1, A) <= 0 && cross(arc.e1, B) <= 0) || (cross(arc.e2, A) >= 0 && cross(arc.e2, B) >= 0))
        continue;
    }
    f.lineZone[k] = true;
    for (int e = 0; e < 2; ++e) {
      if (!(e == 0 ? aSide : bSide)) continue;
      const Vec X = f.P1 + I[2 * k + e] * f.u;
      int& cd = Icode[2 * k + e];
      if (cross(arc.a1, X - f.C) < 0) cd = arc.a1Cap();
      if (cross(arc.a2, X - f.C) > 0) cd = arc.a2Cap();
    }
  }
  return f.lineZone[0] || f.lineZone[1];
}

// Step 3: the arc's crossings of the line's zone sides, as points on the
// circle. False when no stretch of the arc lies in the line's zone.
bool arcZones(LineArc& f) {
  const float p = f.p, L = f.L, R = f.R, ah = f.ah;
  const Vec nv = f.h >= 0 ? rightOf(f.u) : leftOf(f.u);  // away from C
  const int nearCode = f.h >= 0 ? 1 : 2, farCode = 3 - nearCode;
  const float nearSq = diffSq(R, ah - kZone);
  if (nearSq <= kZoneSq) return false;
  const float hn = std::sqrt(nearSq);
  float J[4];
  int Jside[4];  // +1 far side line, -1 near side line
  if (f.twoZones) {
    const float hf = std::sqrt(diffSq(R, ah + kZone));
    J[0] = p - hn, J[1] = p - hf, J[2] = p + hf, J[3] = p + hn;
    Jside[0] = Jside[3] = -1;
    Jside[1] = Jside[2] = 1;
  } else {
    J[0] = p - hn, J[1] = p + hn;
    Jside[0] = Jside[1] = -1;
  }
  int lowIdx = -1, upIdx = -1;
  for (int k = 0; k < f.zones; ++k) {
    if (J[2 * k] >= L + kZone || J[2 * k + 1] <= -kZone) continue;
    f.arcZone[k] = true;
    if (J[2 * k] < -kZone) lowIdx = 2 * k;
    if (J[2 * k + 1] > L + kZone) upIdx = 2 * k + 1;
  }
  int onCap[4] = {0, 0, 0, 0};  // 3 start cap, 4 end cap
  auto capMove = [&](int idx, int cap) {
    if (idx < 0) return;
    const float m = cap == 3 ? p + kZone : p - L - kZone;
    const float gsq = diffSq(R, std::fabs(m));
    if (gsq > kZoneSq) {
      J[idx] = std::sqrt(gsq) - ah;
      onCap[idx] = cap;
    }
  };
  capMove(lowIdx, 3);
  capMove(upIdx, 4);
  Vec* Z = f.Z;
  int* Zcode = f.Zcode;
  float* Zpos = f.Zpos;
  for (int k = 0; k < f.zones; ++k) {
    if (!f.arcZone[k]) continue;
    for (int e = 0; e < 2; ++e) {
      const int i = 2 * k + e;
      if (onCap[i] == 3) {
        Z[i] = f.P1 - kZone * f.u + J[i] * nv;
        Zcode[i] = 3;
      } else if (onCap[i] == 4) {
        Z[i] = f.P2 + kZone * f.u + J[i] * nv;
        Zcode[i] = 4;
      } else {
        Z[i] = f.P1 + J[i] * f.u + (Jside[i] * kZone) * nv;
        Zcode[i] = Jside[i] > 0 ? farCode : nearCode;
        if (J[i] < 0)
          Zcode[i] = 3;
        else if (J[i] > L)
          Zcode[i] = 4;
      }
      Zpos[i] = f.arc.position(Z[i]);
    }
    const int i = 2 * k;
    if (Zpos[i + 1] < Zpos[i]) {
      std::swap(Z[i], Z[i + 1]);
      std::swap(Zcode[i], Zcode[i + 1]);
      std::swap(Zpos[i], Zpos[i + 1]);
    }
    if (Zpos[i] >= f.Lc || (Zpos[i] <= 0 && Zpos[i + 1] <= 0)) f.arcZone[k] = false;
  }
  return f.arcZone[0] || f.arcZone[1];
}

// Step 4: exact crossings of the line with the circle.
void exactCrossings(LineArc& f) {
  if (diffSq(f.R, f.ah) <= kZoneSq) return;
  const float e = std::sqrt(diffSq(f.R, f.ah));
  f.Xl[0] = f.p - e, f.Xl[1] = f.p + e;
  for (int c = 0; c < 2; ++c) {
    f.Xp[c] = f.P1 + f.Xl[c] * f.u;
    f.Xa[c] = f.arc.position(f.Xp[c]);
  }
  f.crossings = 2;
}

// Step 5: the entries of zone k from entry n + 1 on: its first entry, the
// exact crossings inside it, its last entry, then their kinds. Gives the
// last entry written.
int zoneEntries(const LineArc& f, int k, int n, ContactRecord& rec) {
  const float L = f.L, Lc = f.Lc;
  const int first = n + 1;
  bool moved = false;
  // First entry.
  {
    const float v = f.I[2 * k];
    if (v <= kZone)
      setEntry(rec, first, 1, f.P1, 0, f.Icode[2 * k] + 10), moved = true;
    else
      setEntry(rec, first, 1, f.P1 + v * f.u, v, f.Icode[2 * k]);
    const float a = f.Zpos[2 * k];
    if (a <= kZone)
      setEntry(rec, first, 2, f.arc.Q1, 0, f.Zcode[2 * k] + 10), moved = true;
    else
      setEntry(rec, first, 2, f.Z[2 * k], a, f.Zcode[2 * k]);
  }
  n = first;
  int middles = 0;
  for (int c = 0; c < f.crossings; ++c) {
    if (f.twoZones && c != k) continue;
    const int m1 = f.Xl[c] <= 0 ? 1 : f.Xl[c] >= L ? 2 : 0;
    const int m2 = f.Xa[c] <= 0 ? 1 : f.Xa[c] >= Lc ? 2 : 0;
    if (m1 != 0 && m2 != 0) continue;
    ++n;
    ++middles;
    setEntry(rec, n, 1, f.Xp[c], f.Xl[c], m1);
    setEntry(rec, n, 2, f.Xp[c], f.Xa[c], m2);
  }
  ++n;
  {
    const float v = f.I[2 * k + 1];
    if (v >= L - kZone || v <= 0)
      setEntry(rec, n, 1, f.P2, L, f.Icode[2 * k + 1] + 20), moved = true;
    else
      setEntry(rec, n, 1, f.P1 + v * f.u, v, f.Icode[2 * k + 1]);
    const float a = f.Zpos[2 * k + 1];
    if (a >= Lc - kZone || a <= 0)
      setEntry(rec, n, 2, f.arc.Q2, Lc, f.Zcode[2 * k + 1] + 20), moved = true;
    else
      setEntry(rec, n, 2, f.Z[2 * k + 1], a, f.Zcode[2 * k + 1]);
  }
  bool cap = false;
  for (int j = 1; j <= 2; ++j)
    for (int i : {first, n}) {
      const int ones = rec.code(i, j) % 10;
      if (ones == 3 || ones == 4) cap = true;
    }
  const int id = first == 1 ? 1 : first - 1;
  rec.event(first) = rec.event(n) = id;
  for (int i = first + 1; i < n; ++i) rec.event(i) = id + (i - first);
  if (f.twoZones && middles == 1 && !moved && !cap && rec.code(first + 1, 1) == 0 && rec.code(first + 1, 2) == 0) {
    rec.kind(first) = kCrossZoneStart;
    rec.kind(first + 1) = kCrossExact;
    rec.kind(n) = kCrossZoneEnd;
  } else {
    rec.kind(first) = kContactZoneStart;
    rec.kind(n) = kContactZoneEnd;
    for (int i = first + 1; i < n; ++i) rec.kind(i) = middleKind(rec, first, i, n);
  }
  return n;
}

}  // namespace
}  // namespace boolcontact

void contactlinearc_(const float& xl1, const float& yl1, const float& xl2, const float& yl2, const float& xa1,
                     const float& ya1, const float& xa2, const float& ya2, const float& xc, const float& yc,
                     const float& r, ContactRecord& rec) {
  using namespace boolcontact;
  rec.n = 0;
  LineArc f({xl1, yl1}, {xl2, yl2}, ArcGeom({xa1, ya1}, {xa2, ya2}, {xc, yc}, r));
  const Vec P1 = f.P1, P2 = f.P2;
  const ArcGeom& arc = f.arc;
  const float Ri = f.Ri, Ro = f.Ro;
  const float Lsq = normSq(P2 - P1);
  const bool lineProper = Lsq >= 1.0e-4f;
  f.L = std::sqrt(Lsq);
  f.u = lineProper ? (1 / f.L) * (P2 - P1) : Vec{1, 0};
  const Vec w = f.C - P1;
  f.h = cross(f.u, w), f.p = dot(f.u, w);
  f.ah = std::fabs(f.h);
  f.dAsq = normSq(f.C - P1), f.dBsq = normSq(f.C - P2);
  if (lineProper && std::fabs(f.h) >= Ro) return;
  const bool arcDegenerate = normSq(arc.Q2 - arc.Q1) < 1.0e-4f;

  if (!lineProper && !arcDegenerate) {
    pointNearArc(rec, P1, P2, 1, arc);
    return;
  }
  if (lineProper && arcDegenerate) {
    pointOnSegment(rec, arc.Q1, 2, P1, f.u, f.L, P2);
    if (rec.n == 2) setEntry(rec, 2, 2, arc.Q2, 0, 22);
    return;
  }
  if (!lineProper && arcDegenerate) {
    if (normSq(arc.Q1 - P1) >= kZoneSq) return;
    twoPoints(rec, P1, P2, arc.Q1, arc.Q2);
    return;
  }
  if (f.dAsq <= Ri * Ri && f.dBsq <= Ri * Ri) return;
  if ((f.p <= 0 || f.p >= f.L) && f.dAsq >= Ro * Ro && f.dBsq >= Ro * Ro) return;
  if (!lineWindow(f) || !lineZones(f) || !arcZones(f)) return;
  exactCrossings(f);
  int n = 0;
  for (int k = 0; k < f.zones; ++k)
    if (f.lineZone[k] && f.arcZone[k]) n = zoneEntries(f, k, n, rec);
  rec.n = n;
}

namespace boolcontact {
namespace {

// The thresholds of the cap corrections' side and mode rules: a ring
// crossing whose two abscissas lie further apart than 1.9 times the other
// radius sets mode 1 (the zone may not be split), and abscissas closer than
// 0.3 choose the side point by the turn between the two points.
constexpr double kModeSpan = 1.9;
constexpr double kSideNear = 0.3;

ArcArcState& lastArcArc() {
  static ArcArcState state;
  return state;
}

// Position of a direction against an arc's widened range: 1 inside, 2 before
// its first cap ray, 3 past its last, 4 both.
int rangePosition(const ArcGeom& o, Vec d) {
  const bool before = cross(o.e1, d) < 0, past = cross(o.e2, d) > 0;
  return before && past ? 4 : before ? 2 : past ? 3 : 1;
}

// The record writer of the arc–arc kernel, one call from its start to its
// end; st carries the work state the tests read.
class ArcArc {
 public:
  ArcArc(const ArcGeom& a1, const ArcGeom& a2, ContactRecord& rec, ArcArcState& st) : rec_(rec), st_(st) {
    A_[1] = &a1;
    A_[2] = &a2;
  }
  void run();

 private:
  const ArcGeom& arc(int j) const { return *A_[j]; }
  Vec z(int j, int h, int m) const { return {st_.zx[j][h][m], st_.zy[j][h][m]}; }
  void setZ(int j, int h, int m, Vec p, int code) {
    st_.zx[j][h][m] = p.x;
    st_.zy[j][h][m] = p.y;
    st_.k[j][h][m] = code;
  }
  bool classify();
  bool halves();
  bool degenerate(bool& done);
  bool ringCrossings();
  void points();
  void capCorrections();
  void capCorrection(int j, int h);
  int capSide(int j, int h);
  bool capChoice(int j, int h, int sel[3], bool& replace, bool& drop);
  void capReplace(int j, int h, const int sel[3]);
  bool splitAndCheck();
  bool orderPositions();
  void crossingsAndEntries();

  const ArcGeom* A_[3] = {nullptr, nullptr, nullptr};
  ContactRecord& rec_;
  ArcArcState& st_;
  double Rd_[3] = {}, Rod_[3] = {}, Rid_[3] = {};
  float Ro_[3] = {}, Ri_[3] = {}, RoSq_[3] = {}, RiSq_[3] = {};
  float Lc_[3] = {};
  int B_ = 1, M_ = 2;
  Vec D_{0, 0}, ud_{1, 0}, N_[3] = {};
  float dist_ = 0;
  float pos_[3][3][3] = {};  // arc position of Z(j, h, m)
};

bool ArcArc::classify() {
  const double zone = double(kZone);
  for (int k = 1; k <= 2; ++k) {
    Rd_[k] = double(arc(k).R);
    Rod_[k] = Rd_[k] + zone;
    Rid_[k] = Rd_[k] - zone;
    Ro_[k] = float(Rod_[k]);
    Ri_[k] = float(Rid_[k]);
    RoSq_[k] = float(Rod_[k] * Rod_[k]);
    RiSq_[k] = float(Rid_[k] * Rid_[k]);
    Lc_[k] = arc(k).Lc;
  }
  B_ = arc(1).R >= arc(2).R ? 1 : 2;
  M_ = 3 - B_;
  st_.big = B_;
  const float RB = arc(B_).R, RM = arc(M_).R;
  D_ = arc(M_).C - arc(B_).C;
  const float distSq = normSq(D_);
  if (distSq > 1.0e-4f) {
    dist_ = std::sqrt(distSq);
    if (dist_ >= Ro_[1] + arc(2).R) return false;
    if (RM + dist_ <= Ri_[B_]) return false;
    st_.cls = 0;
    if (Ri_[1] + arc(2).R <= dist_) st_.cls = 1;
    if (RM + dist_ <= Ro_[B_]) st_.cls = 2;
    if (Ri_[B_] + dist_ <= RM) st_.cls = 3;
    ud_ = (1 / dist_) * D_;
    N_[1] = leftOf(ud_);
    N_[2] = rightOf(ud_);
  } else {
    st_.cls = 4;
    dist_ = 0;
    if (RM <= Ri_[B_]) return false;
  }
  (void)RB;
  st_.proper = st_.cls == 0;
  return true;
}

bool ArcArc::halves() {
  bool nearLine[3] = {false, false, false};
  for (int j = 1; j <= 2; ++j) {
    const int o = 3 - j;
    const ArcGeom& a = arc(j);
    const float s1 = cross(a.a1, ud_), s2 = cross(a.a2, ud_);
    nearLine[j] = std::fabs(s1) <= 0.01f || std::fabs(s2) <= 0.01f;
    const Vec first = a.ccw ? a.Q1 : a.Q2, last = a.ccw ? a.Q2 : a.Q1;
    const Vec Co = arc(o).C;
    const double aSq = double(first.x - Co.x) * (first.x - Co.x) + double(first.y - Co.y) * (first.y - Co.y);
    const double bSq = double(last.x - Co.x) * (last.x - Co.x) + double(last.y - Co.y) * (last.y - Co.y);
    const int hf = s1 < 0 ? 1 : 2, hl = s2 < 0 ? 1 : 2;
    auto setPart = [&](int h, double u, double v) {
      st_.part[j][h] = true;
      st_.rangeLo[j][h] = std::min(u, v);
      st_.rangeHi[j][h] = std::max(u, v);
    };
    if (hf == hl) {
      setPart(hf, aSq, bSq);
    } else {
      const double R = Rd_[j], d = double(dist_);
      const double c = hf == 1 ? (j == B_ ? R + d : d - R) : (j == B_ ? d - R : R + d);
      setPart(hf, aSq, c * c);
      setPart(hl, c * c, bSq);
    }
  }
  bool shared = false;
  for (int h = 1; h <= 2; ++h) shared = shared || (st_.part[1][h] && st_.part[2][h]);
  if (st_.cls != 0 && !shared && nearLine[1] && nearLine[2]) return true;
  st_.halfChecked = true;
  bool any = false;
  for (int h = 1; h <= 2; ++h) {
    bool on = st_.part[1][h] && st_.part[2][h];
    for (int j = 1; j <= 2 && on; ++j) {
      const int o = 3 - j;
      if (float(st_.rangeLo[j][h]) >= RoSq_[o] || float(st_.rangeHi[j][h]) <= RiSq_[o]) on = false;
    }
    st_.active[h] = on;
    any = any || on;
  }
  return any;
}

bool ArcArc::degenerate(bool& done) {
  const bool d1 = Lc_[1] * Lc_[1] <= 1.0e-4f, d2 = Lc_[2] * Lc_[2] <= 1.0e-4f;
  done = d1 || d2;
  if (!done) return true;
  if (d1) Lc_[1] = 0;
  if (d2) Lc_[2] = 0;
  if (d1 && d2) {
    if (normSq(arc(2).Q1 - arc(1).Q1) >= kZoneSq) return false;
    twoPoints(rec_, arc(1).Q1, arc(1).Q2, arc(2).Q1, arc(2).Q2);
    return true;
  }
  const int dc = d1 ? 1 : 2;
  return pointNearArc(rec_, arc(dc).Q1, arc(dc).Q2, dc, arc(3 - dc));
}

bool ArcArc::ringCrossings() {
  const double d = double(dist_), RB = Rd_[B_], RM = Rd_[M_];
  const double RoB = Rod_[B_], RiB = Rid_[B_], RoM = Rod_[M_], RiM = Rid_[M_];
  int& cls = st_.cls;
  // B's circle against M's outer and inner side circles.
  double x = (RB * RB + d * d - RoM * RoM) / (2 * d);
  float y2 = float(RB * RB - x * x);
  st_.X[B_][1] = x;
  if (y2 > kZoneSq) {
    st_.Y[B_][1] = std::sqrt(double(y2));
    if (st_.proper) {
      x = (RB * RB + d * d - RiM * RiM) / (2 * d);
      y2 = float(RB * RB - x * x);
      st_.X[B_][2] = x;
      if (y2 > kZoneSq) {
        st_.Y[B_][2] = std::sqrt(double(y2));
      } else {
        cls = RB < d ? 1 : 2;
        st_.proper = false;
      }
    }
  } else {
    if (x > 0) return false;
    cls = 3;
    st_.proper = false;
  }
  // M's circle against B's outer and inner side circles.
  if (cls != 2) {
    x = (RoB * RoB + d * d - RM * RM) / (2 * d);
    y2 = float(RoB * RoB - x * x);
    st_.X[M_][1] = x;
    if (y2 > kZoneSq) {
      st_.Y[M_][1] = std::sqrt(double(y2));
    } else {
      if (cls == 1) return false;
      cls = 2;
      st_.proper = false;
    }
  }
  if (cls != 1) {
    x = (RiB * RiB + d * d - RM * RM) / (2 * d);
    y2 = float(RiB * RiB - x * x);
    st_.X[M_][2] = x;
    if (y2 > kZoneSq) {
      st_.Y[M_][2] = std::sqrt(double(y2));
    } else {
      if (cls == 2 && x > 0) return false;
      cls = x < 0 ? 3 : 1;
      st_.proper = false;
    }
  }
  return true;
}

void ArcArc::points() {
  if (!st_.proper) {
    st_.active[1] = true;
    st_.active[2] = false;
  }
  const Vec CB = arc(B_).C;
  for (int j : {B_, M_}) {
    const int o = 3 - j;
    const ArcGeom& other = arc(o);
    bool crosses[3] = {false, j == B_ || st_.cls != 2, j == B_ ? st_.proper : st_.cls != 1};
    for (int h = 1; h <= 2; ++h) {
      if (st_.proper && !st_.active[h]) continue;
      for (int m = 1; m <= 2; ++m) {
        if (!crosses[m]) continue;
        const Vec P = CB + float(st_.X[j][m]) * ud_ + float(st_.Y[j][m]) * N_[h];
        int code = m == 1 ? other.outerCode() : other.innerCode();
        if (cross(other.a1, P - other.C) < 0) code = other.a1Cap();
        if (cross(other.a2, P - other.C) > 0) code = other.a2Cap();
        if (st_.proper)
          setZ(j, h, m, P, code);
        else
          setZ(j, 1, h, P, code);
      }
    }
  }
}

void ArcArc::capCorrections() {
  for (int j = 1; j <= 2; ++j) {
    st_.split[j] = 0;
    st_.T[j] = 0;
    st_.mode[j] = -1;
    for (int h = 1; h <= 2; ++h)
      if (st_.active[h]) capCorrection(j, h);
  }
}

// The cap correction of zone h on arc j: which of its ends move to the cap
// rays of the other arc (sel), or whether the zone is dropped.
void ArcArc::capCorrection(int j, int h) {
  const ArcGeom& a = arc(j);
  const ArcGeom& other = arc(3 - j);
  if (st_.cls == 4) {
    for (int m = 1; m <= 2; ++m)
      setZ(j, h, m, a.C + a.R * (m == 1 ? other.e1 : other.e2), other.ccw ? m + 2 : 5 - m);
    return;
  }
  int sel[3] = {0, 0, 0};
  bool replace = false, drop = false;
  if (st_.cls == 3) {
    sel[1] = 1, sel[2] = 2;
    replace = true;
  } else if (!capChoice(j, h, sel, replace, drop)) {
    return;
  }
  if (drop) {
    st_.active[h] = false;
    return;
  }
  if (replace) capReplace(j, h, sel);
  st_.sel[j][1] = sel[1];
  st_.sel[j][2] = sel[2];
  if (st_.cls == 2) st_.T[j] = sel[1] + sel[2];
}

// The side of zone h on arc j whose end is looked at first; sets the mode
// of arc j on its first use.
int ArcArc::capSide(int j, int h) {
  const int o = 3 - j;
  const ArcGeom& other = arc(o);
  int& mode = st_.mode[j];
  if (!st_.proper) {
    mode = 0;
    if (st_.cls == 2 && ((j == M_ && st_.X[M_][2] < 0.1 * Rd_[B_]) ||
                         (j == B_ && st_.X[B_][1] - double(dist_) < 0.1 * Rd_[M_])))
      mode = 2;
    return st_.cls == 1 && j == B_ ? 1 : 2;
  }
  if (mode == -1) {
    st_.dx[j] = st_.X[j][1] - st_.X[j][2];
    mode = std::fabs(st_.dx[j]) > kModeSpan * Rd_[o] ? 1 : 0;
  }
  const double dx = st_.dx[j];
  if (std::fabs(dx) < kSideNear) return cross(z(j, h, 1) - other.C, z(j, h, 2) - other.C) < 0 ? 2 : 1;
  return (h == 1 && dx < 0) || (h == 2 && dx > 0) ? 2 : 1;
}

// The side and mode rules for classes 1 and 2. False when the zone stays
// as it is.
bool ArcArc::capChoice(int j, int h, int sel[3], bool& replace, bool& drop) {
  const int o = 3 - j;
  const ArcGeom& other = arc(o);
  if (st_.proper && ((float(st_.rangeLo[o][h]) <= RiSq_[j] && float(st_.rangeHi[o][h]) >= RoSq_[j]))) return false;
  int pos[3] = {0, rangePosition(other, z(j, h, 1) - other.C), rangePosition(other, z(j, h, 2) - other.C)};
  const int side = capSide(j, h);
  const int mode = st_.mode[j];
  const int oth = 3 - side;
  const bool bothInside = pos[1] == 1 && pos[2] == 1;
  bool gap = false;
  if (bothInside) {
    if (mode == 0) return false;
    gap = true;
  } else {
    sel[1] = side, sel[2] = oth;
    const int ps = pos[side], po = pos[oth];
    if (ps == 1) {
      if (po == 2 && mode == 0)
        drop = true;
      else
        sel[1] = 0, replace = true;
    } else if (po == 1) {
      if (ps == 3 && mode == 0)
        drop = true;
      else
        sel[2] = 0, replace = true;
    } else if (ps == 2 && po == 3) {
      replace = true;
    } else if (mode == 0) {
      drop = true;
    } else if ((ps == 4 && po == 3) || (ps == 2 && po == 4)) {
      replace = true;
    } else if ((ps != 3 || po == 3) && (po != 2 || ps == 2)) {
      gap = true;
    } else {
      drop = true;
    }
  }
  if (!gap) return true;
  const int gpos = rangePosition(other, mode == 2 ? ud_ : N_[h]);
  if (bothInside) {
    if (gpos == 1) return false;
    if (mode == 1) {
      drop = true;
    } else {
      st_.split[j] = 1;
      setZ(j, 2, 1, z(j, 1, 2), st_.k[j][1][2]);
      sel[1] = sel[2] = 2;
      replace = true;
    }
  } else if (pos[1] == gpos) {
    drop = true;
  } else {
    replace = true;
  }
  return true;
}

// The selected ends of zone h on arc j move to where the other arc's cap
// rays cross circle j.
void ArcArc::capReplace(int j, int h, const int sel[3]) {
  const int o = 3 - j;
  const ArcGeom& a = arc(j);
  const ArcGeom& other = arc(o);
  for (int b = 1; b <= 2; ++b) {
    if (sel[b] == 0) continue;
    // In double precision: the centres may lie 100,000 units from the
    // arcs, and the crossing of the ray with circle j is wanted to a
    // small part of the 0.1 zone.
    const double* e = b == 1 ? other.e1d : other.e2d;
    const double wx = double(a.C.x) - other.C.x, wy = double(a.C.y) - other.C.y;
    const double pr = wx * e[0] + wy * e[1], c = std::fabs(e[0] * wy - e[1] * wx);
    const double g2 = (double(a.R) - c) * (double(a.R) + c);
    if (!(float(g2) > kZoneSq)) continue;
    const double d1 = pr + std::sqrt(g2), d2 = pr - std::sqrt(g2);
    const bool use1 = st_.cls == 3 || st_.split[j] ? true : (Rid_[o] < d1 && d1 < Rod_[o]);
    const bool use2 = Rid_[o] < d2 && d2 < Rod_[o];
    if (use1 == use2) continue;
    const int hh = st_.split[j] ? b : h;
    const double d = use1 ? d1 : d2;
    setZ(j, hh, sel[b], Vec{float(other.C.x + d * e[0]), float(other.C.y + d * e[1])}, other.ccw ? b + 2 : 5 - b);
  }
}

bool ArcArc::splitAndCheck() {
  if (!st_.active[1] && !st_.active[2]) return false;
  if (st_.split[1] || st_.split[2]) {
    st_.active[2] = true;
    st_.proper = true;
    for (int j = 1; j <= 2; ++j) {
      if (st_.split[j]) continue;
      for (int m = 1; m <= 2; ++m) setZ(j, 2, m, z(j, 1, m), st_.k[j][1][m]);
      if (st_.T[j] == 1 || st_.T[j] == 2) st_.active[st_.T[j]] = false;
    }
  }
  return st_.active[1] || st_.active[2];
}

bool ArcArc::orderPositions() {
  for (int j = 1; j <= 2; ++j) {
    const ArcGeom& a = arc(j);
    for (int h = 1; h <= 2; ++h) {
      if (!st_.active[h]) continue;
      const float turn = cross(z(j, h, 1) - a.C, z(j, h, 2) - a.C);
      if (a.ccw ? turn < 0 : turn > 0) {
        std::swap(st_.zx[j][h][1], st_.zx[j][h][2]);
        std::swap(st_.zy[j][h][1], st_.zy[j][h][2]);
        std::swap(st_.k[j][h][1], st_.k[j][h][2]);
      }
      float q[3];
      for (int m = 1; m <= 2; ++m) {
        const Vec X = z(j, h, m);
        q[m] = normSq(X - a.Q1);
        const float side = cross(a.Q1 - a.C, X - a.C);
        if (a.ccw ? side < 0 : side > 0) q[m] = -q[m];
      }
      const float LcSq = Lc_[j] * Lc_[j];
      if ((q[2] > 0 && q[1] < LcSq) || (q[1] > 0 && q[1] < LcSq)) {
        for (int m = 1; m <= 2; ++m)
          pos_[j][h][m] = std::fabs(q[m]) < 1.0e-6f ? 0 : std::copysign(std::sqrt(std::fabs(q[m])), q[m]);
      } else {
        st_.active[h] = false;
      }
    }
  }
  return st_.active[1] || st_.active[2];
}

void ArcArc::crossingsAndEntries() {
  bool has[3] = {false, false, false};
  Vec cp[3] = {};
  float cpos[3][3] = {};  // [h][j]
  if (st_.cls != 4) {
    const double d = double(dist_), RB = Rd_[B_], RM = Rd_[M_];
    const double x0 = (RB * RB + d * d - RM * RM) / (2 * d);
    const float y2 = float(RB * RB - x0 * x0);
    if (y2 >= kZoneSq) {
      for (int h = 1; h <= 2; ++h) {
        if (st_.proper && !st_.active[h]) continue;
        has[h] = true;
        cp[h] = arc(B_).C + float(x0) * ud_ + std::sqrt(y2) * N_[h];
        for (int j = 1; j <= 2; ++j) cpos[h][j] = arc(j).position(cp[h]);
      }
    }
  }
  int n = 0;
  for (int h = 1; h <= 2; ++h) {
    if (!st_.active[h]) continue;
    if (n + 2 > kContactMaxEntries) break;
    const int first = n + 1;
    bool moved = false, crossOff = false;
    for (int j = 1; j <= 2; ++j) {
      const float p = pos_[j][h][1];
      if (p < kZone) {
        setEntry(rec_, first, j, arc(j).Q1, 0, 10 + st_.k[j][h][1]);
        moved = true;
      } else {
        setEntry(rec_, first, j, z(j, h, 1), p, st_.k[j][h][1]);
      }
    }
    n = first;
    // Both crossings of a touching zone go in their order along arc 1.
    int order[2] = {1, 2};
    if (has[1] && has[2] && cpos[2][1] < cpos[1][1]) order[0] = 2, order[1] = 1;
    for (int c : order) {
      if (!has[c] || (st_.proper && c != h)) continue;
      int code[3];
      for (int j = 1; j <= 2; ++j) code[j] = cpos[c][j] <= 0 ? 1 : cpos[c][j] >= Lc_[j] ? 2 : 0;
      if (code[1] != 0 || code[2] != 0) crossOff = true;
      if (code[1] != 0 && code[2] != 0) continue;
      if (n + 2 > kContactMaxEntries) break;
      ++n;
      for (int j = 1; j <= 2; ++j) setEntry(rec_, n, j, cp[c], cpos[c][j], code[j]);
    }
    ++n;
    for (int j = 1; j <= 2; ++j) {
      const float p = pos_[j][h][2];
      if (p > Lc_[j] - kZone || p < 0) {
        setEntry(rec_, n, j, arc(j).Q2, Lc_[j], 20 + st_.k[j][h][2]);
        moved = true;
      } else {
        setEntry(rec_, n, j, z(j, h, 2), p, st_.k[j][h][2]);
      }
    }
    bool cap = false;
    for (int j = 1; j <= 2; ++j)
      for (int i : {first, n}) {
        const int ones = rec_.code(i, j) % 10;
        if (ones == 3 || ones == 4) cap = true;
      }
    const int id = first == 1 ? 1 : first - 1;
    rec_.event(first) = rec_.event(n) = id;
    for (int i = first + 1; i < n; ++i) rec_.event(i) = id + (i - first);
    if (st_.proper && n - first == 2 && !moved && !cap && !crossOff) {
      rec_.kind(first) = kCrossZoneStart;
      rec_.kind(first + 1) = kCrossExact;
      rec_.kind(n) = kCrossZoneEnd;
    } else {
      rec_.kind(first) = kContactZoneStart;
      rec_.kind(n) = kContactZoneEnd;
      for (int i = first + 1; i < n; ++i) rec_.kind(i) = middleKind(rec_, first, i, n);
    }
  }
  rec_.n = n;
}

void ArcArc::run() {
  rec_.n = 0;
  if (!classify()) return void(st_.end = "class");
  if (st_.cls <= 2 && !halves()) return void(st_.end = "halves");
  bool done = false;
  if (!degenerate(done)) return void(st_.end = "degenerate");
  if (done) return void(st_.end = "degenerate entries");
  if (st_.cls <= 2 && !ringCrossings()) return void(st_.end = "ring crossings");
  if (st_.cls <= 2) {
    points();
  } else {
    st_.active[1] = true;
    st_.active[2] = false;
    // Class 3 places its points on the cap rays; a ray that misses leaves
    // the arc's own end in its place.
    for (int j = 1; j <= 2; ++j) setZ(j, 1, 1, arc(j).ccw ? arc(j).Q1 : arc(j).Q2, 0);
    for (int j = 1; j <= 2; ++j) setZ(j, 1, 2, arc(j).ccw ? arc(j).Q2 : arc(j).Q1, 0);
  }
  capCorrections();
  if (!splitAndCheck()) return void(st_.end = "cap corrections");
  if (!orderPositions()) return void(st_.end = "order");
  crossingsAndEntries();
  st_.end = "entries";
}

}  // namespace
}  // namespace boolcontact

void contactarcarc_(const float& xs1, const float& ys1, const float& xe1, const float& ye1, const float& xc1,
                    const float& yc1, const float& r1, const float& xs2, const float& ys2, const float& xe2,
                    const float& ye2, const float& xc2, const float& yc2, const float& r2, ContactRecord& rec) {
  using namespace boolcontact;
  const ArcGeom a1({xs1, ys1}, {xe1, ye1}, {xc1, yc1}, r1), a2({xs2, ys2}, {xe2, ye2}, {xc2, yc2}, r2);
  ArcArcState st;
  ArcArc(a1, a2, rec, st).run();
  lastArcArc() = st;
}

const ArcArcState& contactarcarc_state() { return boolcontact::lastArcArc(); }

std::string contact_record_dump(const ContactRecord& rec) {
  std::string out;
  char line[256];
  for (int i = 1; i <= rec.n; ++i) {
    std::snprintf(line, sizeof line, "%d kind %d id %d | %.3f %.3f t %.3f code %d | %.3f %.3f t %.3f code %d\n", i,
                  rec.kind(i), rec.event(i), double(rec.x(i, 1)), double(rec.y(i, 1)), double(rec.t(i, 1)),
                  rec.code(i, 1), double(rec.x(i, 2)), double(rec.y(i, 2)), double(rec.t(i, 2)), rec.code(i, 2));
    out += line;
  }
  return out;
}
