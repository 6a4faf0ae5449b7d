// The line–line contact kernel, the record writers the kernels share and
// the contact record dump. Everything in the kernels is single precision:
// the 0.1 zone edges decide which zone ends move to segment ends, and wider
// arithmetic would move other ones.
#include "outline/boolean/contact.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "outline/boolean/contactgeom.h"

namespace boolcontact {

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
  closeTwoEntryZone(rec);
  return true;
}

void twoPoints(ContactRecord& rec, Vec a1, Vec a2, Vec b1, Vec b2) {
  setEntry(rec, 1, 1, a1, 0, 11);
  setEntry(rec, 1, 2, b1, 0, 11);
  setEntry(rec, 2, 1, a2, 0, 22);
  setEntry(rec, 2, 2, b2, 0, 22);
  closeTwoEntryZone(rec);
}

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
  closeTwoEntryZone(rec);
  return true;
}

namespace {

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
