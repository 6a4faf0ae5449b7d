// The line–arc contact kernel: the window of the line in the arc's range,
// the stretches of each in the other's zones, the exact crossings and the
// entries of each zone, in that order.
#include "outline/boolean/contact.h"

#include <cmath>
#include <utility>

#include "outline/boolean/contactgeom.h"

namespace boolcontact {
namespace {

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

// Where the line crosses the arc's two cap rays: d[k] along ray k from the
// centre (-kFar where the two run parallel), S[k] along the line (then
// beyond the end of the line that the ray points away from).
void capRayCrossings(const LineArc& f, float d[2], float S[2]) {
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
}

// Whether the line, windowed, still cannot come near the arc: a cap ray
// crossed inside the inner side circle within the line while an end of the
// line beyond the window lies inside it, or both rays crossed beyond the
// outer side circle and the line's foot lies outside the window.
bool windowMissesArc(const LineArc& f, const float d[2], const float S[2]) {
  const float L = f.L, Ri = f.Ri, Ro = f.Ro;
  int kr = -1;
  for (int k = 0; k < 2; ++k)
    if (d[k] < Ri && S[k] > kZone && S[k] < L - kZone) kr = k;
  if (kr >= 0 && ((f.lo < 0 && f.dAsq < Ri * Ri) || (f.hi > L && f.dBsq < Ri * Ri))) return true;
  return d[0] > Ro && d[1] > Ro && (f.hi < f.p || f.p < f.lo);
}

// Step 1: the stretch of the line inside the arc's widened angular range.
// False when the line cannot come near the arc.
bool lineWindow(LineArc& f) {
  f.windowed = std::fabs(f.h) >= 1.0f;
  if (!f.windowed) return true;
  float d[2], S[2];
  capRayCrossings(f, d, S);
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
  if (!replaced && d[0] < f.Ri && d[1] < f.Ri) return false;
  const int cap1 = f.arc.ccw ? 3 : 4, cap2 = f.arc.ccw ? 4 : 3;
  if (S[0] <= S[1]) {
    f.lo = S[0], f.loCap = cap1, f.hi = S[1], f.hiCap = cap2;
  } else {
    f.lo = S[1], f.loCap = cap2, f.hi = S[0], f.hiCap = cap1;
  }
  if (f.hi <= 0 || f.lo >= f.L) return false;
  return !windowMissesArc(f, d, S);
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
