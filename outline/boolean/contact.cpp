// The line–line and line–arc contact kernels and the contact record dump.
// Everything here is single precision: the 0.1 zone edges decide which zone
// ends move to segment ends, and wider arithmetic would move other ones.
#include "outline/boolean/contact.h"

#include <cmath>
#include <cstdio>
#include <utility>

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

}  // namespace

void contactlineline_(const float& x1, const float& y1, const float& x2, const float& y2, const float& x3,
                      const float& y3, const float& x4, const float& y4, ContactRecord& rec) {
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
  const Vec P1l = P1 + kZone * leftOf(u1), P1r = P1 + kZone * rightOf(u1);
  const Vec Q1l = Q1 + kZone * leftOf(u2), Q1r = Q1 + kZone * rightOf(u2);

  float s1 = 0, s2 = 0, t1 = 0, t2 = 0, sc = 0, tc = 0;
  bool A1 = false, A2 = false, C1 = false, C2 = false, B1 = false, B2 = false, D1 = false, D2 = false;
  int code1[2] = {1, 2}, code2[2] = {1, 2};  // boundary codes of the points from s1, s2 and t1, t2
  int p, q;
  const float det = pivotDet(u1, u2, p, q);
  const bool parallel = std::fabs(det) <= 1.0e-6f;
  if (!parallel) {
    Solve r1 = solveLines(P1, u1, Q1l, u2), r2 = solveLines(P1, u1, Q1r, u2);
    const float a1 = r1.a, a2 = r2.a;
    s1 = r1.s;
    s2 = r2.s;
    if ((a1 <= -kZone && a2 <= -kZone) || (a1 >= L2 + kZone && a2 >= L2 + kZone) || (s1 <= 0 && s2 <= 0) ||
        (s1 >= L1 && s2 >= L1))
      return;
    Solve rc = solveLines(P1, u1, Q1, u2);
    sc = rc.s;
    tc = rc.a;
    Solve r4 = solveLines(P1l, u1, Q1, u2), r5 = solveLines(P1r, u1, Q1, u2);
    const float b1 = r4.s, b2 = r5.s;
    t1 = r4.a;
    t2 = r5.a;
    if ((b1 <= -kZone && b2 <= -kZone) || (b1 >= L1 + kZone && b2 >= L1 + kZone)) return;
    A1 = a1 <= -kZone;
    A2 = a2 <= -kZone;
    C1 = a1 >= L2 + kZone;
    C2 = a2 >= L2 + kZone;
    B1 = b1 <= -kZone;
    B2 = b2 <= -kZone;
    D1 = b1 >= L1 + kZone;
    D2 = b2 >= L1 + kZone;
    auto boundary = [](float v, float len, int side) { return v <= 0 ? 3 : v >= len ? 4 : side; };
    code1[0] = boundary(a1, L2, 1);
    code1[1] = boundary(a2, L2, 2);
    code2[0] = boundary(b1, L1, 1);
    code2[1] = boundary(b2, L1, 2);
  } else {
    const float d = cross(Q1 - P1, u1);
    if (std::fabs(d) >= kZone) return;
    A1 = C2 = B1 = D2 = true;
  }

  // Points cut off by a cap of the other zone take their place on the cap.
  if (A1 || A2 || C1 || C2 || B1 || B2 || D1 || D2) {
    const float c = dot(u1, u2);
    if (std::fabs(c) <= 1.0e-6f) return;
    if (A1 || A2) {
      Vec p0 = Q1l - kZone * u2;
      float s = dot(p0 - P1, u2) / c;
      if (A2) {
        s2 = s;
        code1[1] = 3;
      } else {
        s1 = s;
        code1[0] = 3;
      }
    }
    if (C1 || C2) {
      Vec p0 = Q1l + (L2 + kZone) * u2;
      float s = dot(p0 - P1, u2) / c;
      if (C2) {
        s2 = s;
        code1[1] = 4;
      } else {
        s1 = s;
        code1[0] = 4;
      }
    }
    if (B1 || B2) {
      Vec p0 = P1l - kZone * u1;
      float t = dot(p0 - Q1, u1) / c;
      if (B2) {
        t2 = t;
        code2[1] = 3;
      } else {
        t1 = t;
        code2[0] = 3;
      }
    }
    if (D1 || D2) {
      Vec p0 = P1l + (L1 + kZone) * u1;
      float t = dot(p0 - Q1, u1) / c;
      if (D2) {
        t2 = t;
        code2[1] = 4;
      } else {
        t1 = t;
        code2[0] = 4;
      }
    }
  }

  if (s1 > s2) {
    std::swap(s1, s2);
    std::swap(code1[0], code1[1]);
  }
  if (t1 > t2) {
    std::swap(t1, t2);
    std::swap(code2[0], code2[1]);
  }
  if (s2 <= 0 || s1 >= L1 || t2 <= 0 || t1 >= L2) return;

  // Zone ends, moved to a segment end within 0.1 of it.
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
  lower(1, s1, code1[0], P1, u1);
  lower(2, t1, code2[0], Q1, u2);
  int n = 2;
  if (!parallel) {
    const int m1 = sc < 0 ? 1 : sc > L1 ? 2 : 0;
    const int m2 = tc < 0 ? 1 : tc > L2 ? 2 : 0;
    if (m1 == 0 || m2 == 0) {
      Vec X = P1 + sc * u1;
      setEntry(rec, 2, 1, X, sc, m1);
      setEntry(rec, 2, 2, X, tc, m2);
      n = 3;
    }
  }
  upper(n, 1, s2, code1[1], P1, u1, L1, P2);
  upper(n, 2, t2, code2[1], Q1, u2, L2, Q2);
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

namespace {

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
    a1 = (1 / R) * (Q1 - C);
    a2 = (1 / R) * (Q2 - C);
    if (r <= 0) std::swap(a1, a2);
    const float qa = kZone / R, ca = 1 - qa * qa / 2;
    e1 = {a1.x * ca + a1.y * qa, a1.y * ca - a1.x * qa};
    e2 = {a2.x * ca - a2.y * qa, a2.x * qa + a2.y * ca};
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

}  // namespace

void contactlinearc_(const float& xl1, const float& yl1, const float& xl2, const float& yl2, const float& xa1,
                     const float& ya1, const float& xa2, const float& ya2, const float& xc, const float& yc,
                     const float& r, ContactRecord& rec) {
  rec.n = 0;
  const Vec P1{xl1, yl1}, P2{xl2, yl2};
  const ArcGeom arc({xa1, ya1}, {xa2, ya2}, {xc, yc}, r);
  const Vec C = arc.C;
  const float R = arc.R, Ri = R - kZone, Ro = R + kZone, Lc = arc.Lc;
  const float Lsq = normSq(P2 - P1);
  const bool lineProper = Lsq >= 1.0e-4f;
  const float L = std::sqrt(Lsq);
  const Vec u = lineProper ? (1 / L) * (P2 - P1) : Vec{1, 0};
  const Vec w = C - P1;
  const float h = cross(u, w), p = dot(u, w);
  const float dAsq = normSq(C - P1), dBsq = normSq(C - P2);
  if (lineProper && std::fabs(h) >= Ro) return;
  const bool arcDegenerate = normSq(arc.Q2 - arc.Q1) < 1.0e-4f;

  if (!lineProper && !arcDegenerate) {
    // A point against the arc: two entries on the circle around its foot.
    if (dAsq < 1.0e-6f) return;
    const float dA = std::sqrt(dAsq);
    if (dA <= Ri || dA >= Ro) return;
    if (cross(arc.e1, P1 - C) <= 0 || cross(arc.e2, P1 - C) >= 0) return;
    const float d = std::fabs(R - dA), gsq = kZoneSq - d * d;
    if (gsq <= 1.0e-6f) return;
    const float g = std::sqrt(gsq);
    const Vec v = (1 / dA) * (P1 - C);
    const Vec F = C + R * v;
    Vec f1 = F + g * rightOf(v), f2 = F - g * rightOf(v);
    if (!arc.ccw) std::swap(f1, f2);
    const float sp1 = arc.position(f1), sp2 = arc.position(f2);
    if (sp1 >= Lc || (sp1 <= 0 && sp2 <= 0)) return;
    if (sp1 <= kZone)
      setEntry(rec, 1, 2, arc.Q1, 0, 13);
    else
      setEntry(rec, 1, 2, f1, sp1, 3);
    if (sp2 >= Lc - kZone || sp2 < 0)
      setEntry(rec, 2, 2, arc.Q2, Lc, 23);
    else
      setEntry(rec, 2, 2, f2, sp2, 3);
    setEntry(rec, 1, 1, P1, 0, 11);
    setEntry(rec, 2, 1, P2, 0, 22);
    rec.kind(1) = kContactZoneStart;
    rec.kind(2) = kContactZoneEnd;
    rec.event(1) = rec.event(2) = 1;
    rec.n = 2;
    return;
  }
  if (lineProper && arcDegenerate) {
    pointOnSegment(rec, arc.Q1, 2, P1, u, L, P2);
    if (rec.n == 2) setEntry(rec, 2, 2, arc.Q2, 0, 22);
    return;
  }
  if (!lineProper && arcDegenerate) {
    if (normSq(arc.Q1 - P1) >= kZoneSq) return;
    twoPoints(rec, P1, P2, arc.Q1, arc.Q2);
    return;
  }
  if (dAsq <= Ri * Ri && dBsq <= Ri * Ri) return;
  if ((p <= 0 || p >= L) && dAsq >= Ro * Ro && dBsq >= Ro * Ro) return;

  // Step 1: the stretch of the line inside the arc's widened angular range.
  float lo = -kFar, hi = kFar;
  int loCap = 0, hiCap = 0;
  const bool windowed = std::fabs(h) >= 1.0f;
  if (windowed) {
    float d[2], S[2];
    const Vec e[2] = {arc.e1, arc.e2};
    for (int k = 0; k < 2; ++k) {
      Solve s = solveLines(P1, u, C, e[k]);
      if (std::fabs(s.det) >= 1.0e-6f) {
        d[k] = s.a;
        S[k] = s.s;
      } else {
        d[k] = -kFar;
        S[k] = dot(u, e[k]) > 0 ? -kFar : kFar;
      }
    }
    if (d[0] < 0 && d[1] < 0) return;
    bool replaced = false;
    for (int k = 0; k < 2; ++k) {
      if (d[k] <= 0) {
        d[k] = kFar;
        S[k] = S[1 - k] < S[k] ? -kFar : kFar;
        replaced = true;
        break;
      }
    }
    if (!replaced && d[0] < Ri && d[1] < Ri) return;
    const int cap1 = arc.ccw ? 3 : 4, cap2 = arc.ccw ? 4 : 3;
    if (S[0] <= S[1]) {
      lo = S[0], loCap = cap1, hi = S[1], hiCap = cap2;
    } else {
      lo = S[1], loCap = cap2, hi = S[0], hiCap = cap1;
    }
    if (hi <= 0 || lo >= L) return;
    int kr = -1;
    for (int k = 0; k < 2; ++k)
      if (d[k] < Ri && S[k] > kZone && S[k] < L - kZone) kr = k;
    if (kr >= 0 && ((lo < 0 && dAsq < Ri * Ri) || (hi > L && dBsq < Ri * Ri))) return;
    if (d[0] > Ro && d[1] > Ro && (hi < p || p < lo)) return;
  }

  // Step 2: the line's crossings of the arc's side circles.
  // Squares of half chords as products of sums and differences: the plain
  // difference of two squares loses all its digits on large circles.
  const float ah = std::fabs(h);
  auto diffSq = [](float a, float b) { return (a - b) * (a + b); };
  const float outSq = diffSq(Ro, ah);
  if (outSq <= kZoneSq) return;
  const float ho = std::sqrt(outSq);
  const float inSq = diffSq(Ri, ah);
  const bool twoZones = inSq > kZoneSq && diffSq(R, ah + kZone) > kZoneSq;
  const int zones = twoZones ? 2 : 1;
  float I[4];
  int Icode[4];
  if (twoZones) {
    const float hi2 = std::sqrt(inSq);
    I[0] = p - ho, I[1] = p - hi2, I[2] = p + hi2, I[3] = p + ho;
    Icode[0] = Icode[3] = arc.outerCode();
    Icode[1] = Icode[2] = arc.innerCode();
  } else {
    I[0] = p - ho, I[1] = p + ho;
    Icode[0] = Icode[1] = arc.outerCode();
  }
  bool lineZone[2] = {false, false};
  for (int k = 0; k < zones; ++k) {
    float& a = I[2 * k];
    float& b = I[2 * k + 1];
    if (!(a < hi && lo < b)) continue;
    bool aSide = true, bSide = true;
    if (a < lo) a = lo, Icode[2 * k] = loCap, aSide = false;
    if (b > hi) b = hi, Icode[2 * k + 1] = hiCap, bSide = false;
    if (!(a < L && b > 0)) continue;
    // Without a window (a line through the centre) the line also meets the
    // circle on the side away from the arc; such a zone, with both ends
    // beyond one cap ray, touches nothing of the arc.
    if (!windowed) {
      const Vec A = P1 + a * u - C, B = P1 + b * u - C;
      if ((cross(arc.e1, A) <= 0 && cross(arc.e1, B) <= 0) || (cross(arc.e2, A) >= 0 && cross(arc.e2, B) >= 0))
        continue;
    }
    lineZone[k] = true;
    for (int e = 0; e < 2; ++e) {
      if (!(e == 0 ? aSide : bSide)) continue;
      const Vec X = P1 + I[2 * k + e] * u;
      int& cd = Icode[2 * k + e];
      if (cross(arc.a1, X - C) < 0) cd = arc.a1Cap();
      if (cross(arc.a2, X - C) > 0) cd = arc.a2Cap();
    }
  }
  if (!lineZone[0] && !lineZone[1]) return;

  // Step 3: the arc's crossings of the line's zone sides, as points on the
  // circle.
  const Vec nv = h >= 0 ? rightOf(u) : leftOf(u);  // away from C
  const int nearCode = h >= 0 ? 1 : 2, farCode = 3 - nearCode;
  const float nearSq = diffSq(R, ah - kZone);
  if (nearSq <= kZoneSq) return;
  const float hn = std::sqrt(nearSq);
  float J[4];
  int Jside[4];  // +1 far side line, -1 near side line
  if (twoZones) {
    const float hf = std::sqrt(diffSq(R, ah + kZone));
    J[0] = p - hn, J[1] = p - hf, J[2] = p + hf, J[3] = p + hn;
    Jside[0] = Jside[3] = -1;
    Jside[1] = Jside[2] = 1;
  } else {
    J[0] = p - hn, J[1] = p + hn;
    Jside[0] = Jside[1] = -1;
  }
  bool arcZone[2] = {false, false};
  int lowIdx = -1, upIdx = -1;
  for (int k = 0; k < zones; ++k) {
    if (J[2 * k] >= L + kZone || J[2 * k + 1] <= -kZone) continue;
    arcZone[k] = true;
    if (J[2 * k] < -kZone) lowIdx = 2 * k;
    if (J[2 * k + 1] > L + kZone) upIdx = 2 * k + 1;
  }
  Vec Z[4];
  int Zcode[4];
  float Zpos[4];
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
  for (int k = 0; k < zones; ++k) {
    if (!arcZone[k]) continue;
    for (int e = 0; e < 2; ++e) {
      const int i = 2 * k + e;
      if (onCap[i] == 3) {
        Z[i] = P1 - kZone * u + J[i] * nv;
        Zcode[i] = 3;
      } else if (onCap[i] == 4) {
        Z[i] = P2 + kZone * u + J[i] * nv;
        Zcode[i] = 4;
      } else {
        Z[i] = P1 + J[i] * u + (Jside[i] * kZone) * nv;
        Zcode[i] = Jside[i] > 0 ? farCode : nearCode;
        if (J[i] < 0)
          Zcode[i] = 3;
        else if (J[i] > L)
          Zcode[i] = 4;
      }
      Zpos[i] = arc.position(Z[i]);
    }
    const int i = 2 * k;
    if (Zpos[i + 1] < Zpos[i]) {
      std::swap(Z[i], Z[i + 1]);
      std::swap(Zcode[i], Zcode[i + 1]);
      std::swap(Zpos[i], Zpos[i + 1]);
    }
    if (Zpos[i] >= Lc || (Zpos[i] <= 0 && Zpos[i + 1] <= 0)) arcZone[k] = false;
  }
  if (!arcZone[0] && !arcZone[1]) return;

  // Step 4: exact crossings of the line with the circle.
  int crossings = 0;
  float Xl[2];
  Vec Xp[2];
  float Xa[2];
  if (diffSq(R, ah) > kZoneSq) {
    const float e = std::sqrt(diffSq(R, ah));
    Xl[0] = p - e, Xl[1] = p + e;
    for (int c = 0; c < 2; ++c) {
      Xp[c] = P1 + Xl[c] * u;
      Xa[c] = arc.position(Xp[c]);
    }
    crossings = 2;
  }

  // Step 5: the entries, zone by zone.
  int n = 0;
  for (int k = 0; k < zones; ++k) {
    if (!lineZone[k] || !arcZone[k]) continue;
    const int first = n + 1;
    bool moved = false;
    // First entry.
    {
      const float v = I[2 * k];
      if (v <= kZone)
        setEntry(rec, first, 1, P1, 0, Icode[2 * k] + 10), moved = true;
      else
        setEntry(rec, first, 1, P1 + v * u, v, Icode[2 * k]);
      const float a = Zpos[2 * k];
      if (a <= kZone)
        setEntry(rec, first, 2, arc.Q1, 0, Zcode[2 * k] + 10), moved = true;
      else
        setEntry(rec, first, 2, Z[2 * k], a, Zcode[2 * k]);
    }
    n = first;
    int middles = 0;
    for (int c = 0; c < crossings; ++c) {
      if (twoZones && c != k) continue;
      const int m1 = Xl[c] <= 0 ? 1 : Xl[c] >= L ? 2 : 0;
      const int m2 = Xa[c] <= 0 ? 1 : Xa[c] >= Lc ? 2 : 0;
      if (m1 != 0 && m2 != 0) continue;
      ++n;
      ++middles;
      setEntry(rec, n, 1, Xp[c], Xl[c], m1);
      setEntry(rec, n, 2, Xp[c], Xa[c], m2);
    }
    ++n;
    {
      const float v = I[2 * k + 1];
      if (v >= L - kZone || v <= 0)
        setEntry(rec, n, 1, P2, L, Icode[2 * k + 1] + 20), moved = true;
      else
        setEntry(rec, n, 1, P1 + v * u, v, Icode[2 * k + 1]);
      const float a = Zpos[2 * k + 1];
      if (a >= Lc - kZone || a <= 0)
        setEntry(rec, n, 2, arc.Q2, Lc, Zcode[2 * k + 1] + 20), moved = true;
      else
        setEntry(rec, n, 2, Z[2 * k + 1], a, Zcode[2 * k + 1]);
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
    if (twoZones && middles == 1 && !moved && !cap && rec.code(first + 1, 1) == 0 && rec.code(first + 1, 2) == 0) {
      rec.kind(first) = kCrossZoneStart;
      rec.kind(first + 1) = kCrossExact;
      rec.kind(n) = kCrossZoneEnd;
    } else {
      rec.kind(first) = kContactZoneStart;
      rec.kind(n) = kContactZoneEnd;
      for (int i = first + 1; i < n; ++i) rec.kind(i) = middleKind(rec, first, i, n);
    }
  }
  rec.n = n;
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
