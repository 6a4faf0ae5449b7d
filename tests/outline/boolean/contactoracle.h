// Double-precision geometry of line and arc segments for the contact kernel
// tests: distances in closed form, exact crossings, and random segments of
// the shapes the engine builds (arcs of 1 to 89 degrees, radii 10..100,000).
#pragma once

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace contactoracle {

struct P {
  double x, y;
};
inline P operator+(P a, P b) { return {a.x + b.x, a.y + b.y}; }
inline P operator-(P a, P b) { return {a.x - b.x, a.y - b.y}; }
inline P operator*(double s, P a) { return {s * a.x, s * a.y}; }
inline double dot(P a, P b) { return a.x * b.x + a.y * b.y; }
inline double crs(P a, P b) { return a.x * b.y - a.y * b.x; }
inline double len(P a) { return std::hypot(a.x, a.y); }

// A segment as the kernels take it, in floats: a line, or an arc from a to b
// about c with signed radius r (> 0 counter-clockwise).
struct Seg {
  bool arc = false;
  float ax = 0, ay = 0, bx = 0, by = 0, cx = 0, cy = 0, r = 0;
  P a() const { return {ax, ay}; }
  P b() const { return {bx, by}; }
  P c() const { return {cx, cy}; }
  double R() const { return std::fabs(double(r)); }
};

constexpr double kPi = 3.14159265358979323846;

// Angle of q about the arc's centre measured from its start in its own
// direction, in [0, 2π).
inline double arcAngle(const Seg& s, P q) {
  P c = s.c();
  double a0 = std::atan2(s.ay - c.y, s.ax - c.x), a = std::atan2(q.y - c.y, q.x - c.x);
  double d = s.r > 0 ? a - a0 : a0 - a;
  while (d < 0) d += 2 * kPi;
  while (d >= 2 * kPi) d -= 2 * kPi;
  return d;
}
inline double sweep(const Seg& s) { return arcAngle(s, s.b()); }
inline bool inArcRange(const Seg& s, P q) {
  double a = arcAngle(s, q);
  return a <= sweep(s) + 1e-12;
}
// The point of the arc's circle in the direction of q.
inline P onCircle(const Seg& s, P q) {
  P c = s.c(), d = q - c;
  double l = len(d);
  return l == 0 ? s.a() : c + (s.R() / l) * d;
}

inline double pointSegDist(P p, P a, P b) {
  P d = b - a;
  double l2 = dot(d, d);
  double t = l2 > 0 ? std::clamp(dot(p - a, d) / l2, 0.0, 1.0) : 0;
  return len(p - (a + t * d));
}
inline double pointArcDist(P p, const Seg& s) {
  P c = s.c();
  double best = std::min(len(p - s.a()), len(p - s.b()));
  if (len(p - c) > 0 && inArcRange(s, p)) best = std::min(best, std::fabs(len(p - c) - s.R()));
  return best;
}
inline double pointDist(P p, const Seg& s) { return s.arc ? pointArcDist(p, s) : pointSegDist(p, s.a(), s.b()); }

// Crossings of the line through a, b with the circle of s, as parameters
// along a..b (0..1 on the segment).
inline std::vector<double> lineCircle(P a, P b, const Seg& s) {
  P d = b - a, f = a - s.c();
  double A = dot(d, d), B = 2 * dot(f, d), C = dot(f, f) - s.R() * s.R();
  std::vector<double> out;
  if (A == 0) return out;
  double disc = B * B - 4 * A * C;
  if (disc < 0) return out;
  double sq = std::sqrt(disc);
  out.push_back((-B - sq) / (2 * A));
  out.push_back((-B + sq) / (2 * A));
  return out;
}

// Crossings of two circles.
inline std::vector<P> circleCircle(const Seg& s, const Seg& t) {
  P c1 = s.c(), c2 = t.c();
  double d = len(c2 - c1), r1 = s.R(), r2 = t.R();
  std::vector<P> out;
  if (d == 0 || d > r1 + r2 || d < std::fabs(r1 - r2)) return out;
  double a = (r1 * r1 - r2 * r2 + d * d) / (2 * d);
  double h2 = r1 * r1 - a * a;
  double h = h2 > 0 ? std::sqrt(h2) : 0;
  P u = (1 / d) * (c2 - c1), m = c1 + a * u, n{-u.y, u.x};
  out.push_back(m + h * n);
  out.push_back(m - h * n);
  return out;
}

// Exact crossing points of the two segments.
inline std::vector<P> crossings(const Seg& s, const Seg& t) {
  std::vector<P> out;
  if (!s.arc && !t.arc) {
    P a = s.a(), b = s.b(), c = t.a(), d = t.b();
    double den = crs(b - a, d - c);
    if (den == 0) return out;
    double u = crs(c - a, d - c) / den, v = crs(c - a, b - a) / den;
    if (u >= 0 && u <= 1 && v >= 0 && v <= 1) out.push_back(a + u * (b - a));
    return out;
  }
  if (s.arc && !t.arc) return crossings(t, s);
  if (!s.arc) {
    for (double u : lineCircle(s.a(), s.b(), t)) {
      if (u < 0 || u > 1) continue;
      P q = s.a() + u * (s.b() - s.a());
      if (inArcRange(t, q)) out.push_back(q);
    }
    return out;
  }
  for (P q : circleCircle(s, t))
    if (inArcRange(s, q) && inArcRange(t, q)) out.push_back(q);
  return out;
}

// Crossings of the segments' carriers (whole lines and circles).
inline std::vector<P> carrierCrossings(const Seg& s, const Seg& t) {
  std::vector<P> out;
  if (s.arc && t.arc) return circleCircle(s, t);
  if (!s.arc && !t.arc) return crossings(s, t);
  const Seg& l = s.arc ? t : s;
  const Seg& a = s.arc ? s : t;
  for (double u : lineCircle(l.a(), l.b(), a)) out.push_back(l.a() + u * (l.b() - l.a()));
  return out;
}

// Distance between two segments: the ends of each against the other, the
// points where the connecting line is normal to both, and crossings.
inline double segDist(const Seg& s, const Seg& t) {
  if (!crossings(s, t).empty()) return 0;
  double best = std::min({pointDist(s.a(), t), pointDist(s.b(), t), pointDist(t.a(), s), pointDist(t.b(), s)});
  auto lineArc = [&](const Seg& l, const Seg& a) {
    P d = l.b() - l.a();
    double l2 = dot(d, d);
    if (l2 == 0) return;
    double u = dot(a.c() - l.a(), d) / l2;
    if (u < 0 || u > 1) return;
    P f = l.a() + u * d;
    if (len(f - a.c()) == 0) return;
    P q = onCircle(a, f);
    if (inArcRange(a, q)) best = std::min(best, len(q - f));
  };
  if (s.arc && t.arc) {
    P c1 = s.c(), c2 = t.c(), d = c2 - c1;
    double l = len(d);
    if (l > 0) {
      P u = (1 / l) * d;
      for (double a : {1.0, -1.0})
        for (double b : {1.0, -1.0}) {
          P q1 = c1 + (a * s.R()) * u, q2 = c2 + (b * t.R()) * u;
          if (inArcRange(s, q1) && inArcRange(t, q2)) best = std::min(best, len(q1 - q2));
        }
    }
  } else if (s.arc) {
    lineArc(t, s);
  } else if (t.arc) {
    lineArc(s, t);
  }
  return best;
}

// Angle between the two segments' directions at q, in degrees (0..90).
inline double crossingAngle(const Seg& s, const Seg& t, P q) {
  auto dir = [&](const Seg& g) {
    if (!g.arc) return g.b() - g.a();
    P r = q - g.c();
    return P{-r.y, r.x};
  };
  P a = dir(s), b = dir(t);
  double c = std::fabs(dot(a, b)) / (len(a) * len(b));
  return std::acos(std::min(1.0, c)) * 180 / kPi;
}

// Random segments.
struct Gen {
  std::mt19937_64 rng;
  explicit Gen(uint64_t seed) : rng(seed) {}
  double uni(double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); }
  double logUni(double a, double b) { return std::exp(uni(std::log(a), std::log(b))); }

  Seg line(P a, P b) {
    Seg s;
    s.ax = float(a.x), s.ay = float(a.y), s.bx = float(b.x), s.by = float(b.y);
    return s;
  }
  // An arc through q (at fraction f of its sweep) with the tangent direction
  // angle th at q.
  Seg arcThrough(P q, double th, double R, double sweepDeg, double f, bool ccw) {
    double sw = sweepDeg * kPi / 180;
    P t{std::cos(th), std::sin(th)};
    P n = ccw ? P{-t.y, t.x} : P{t.y, -t.x};  // toward the centre
    P c = q + R * n;
    double aq = std::atan2(q.y - c.y, q.x - c.x);
    double sgn = ccw ? 1 : -1;
    double a0 = aq - sgn * f * sw, a1 = a0 + sgn * sw;
    Seg s;
    s.arc = true;
    s.cx = float(c.x), s.cy = float(c.y);
    s.r = float(ccw ? R : -R);
    s.ax = float(c.x + R * std::cos(a0)), s.ay = float(c.y + R * std::sin(a0));
    s.bx = float(c.x + R * std::cos(a1)), s.by = float(c.y + R * std::sin(a1));
    return s;
  }
  // Sweep in degrees with the chord kept inside the coordinate range.
  double sweepFor(double R, double maxChord) {
    double limit = 89;
    if (2 * R > maxChord) limit = std::min(limit, 2 * std::asin(maxChord / (2 * R)) * 180 / kPi);
    return uni(1, std::max(1.0, limit));
  }
  P point(double range) { return {uni(-range, range), uni(-range, range)}; }

  // A random segment of the given sort anywhere in ±range.
  Seg any(bool arc, double range) {
    P q = point(range);
    if (!arc) {
      double l = logUni(0.05, range);
      double th = uni(0, 2 * kPi);
      return line(q, q + l * P{std::cos(th), std::sin(th)});
    }
    double R = logUni(10, 100000);
    return arcThrough(q, uni(0, 2 * kPi), R, sweepFor(R, range), uni(0, 1), uni(0, 1) < 0.5);
  }
  // A segment of the given sort passing within `near` of a point of s.
  Seg nearTo(const Seg& s, bool arc, double near, double range) {
    double f = uni(0, 1);
    P q;
    if (!s.arc) {
      q = s.a() + f * (s.b() - s.a());
    } else {
      double a0 = std::atan2(s.ay - s.cy, s.ax - s.cx), sw = sweep(s) * (s.r > 0 ? 1 : -1);
      double a = a0 + f * sw;
      q = s.c() + s.R() * P{std::cos(a), std::sin(a)};
    }
    double th = uni(0, 2 * kPi), d = uni(0, near);
    q = q + d * P{std::cos(th), std::sin(th)};
    double dir = uni(0, 2 * kPi), g = uni(0, 1);
    if (!arc) {
      double l = logUni(0.05, range / 4);
      P u{std::cos(dir), std::sin(dir)};
      return line(q - (g * l) * u, q + ((1 - g) * l) * u);
    }
    double R = logUni(10, 100000);
    return arcThrough(q, dir, R, sweepFor(R, range / 4), g, uni(0, 1) < 0.5);
  }

  static Seg reversed(Seg s) {
    std::swap(s.ax, s.bx);
    std::swap(s.ay, s.by);
    s.r = -s.r;
    return s;
  }
  // The point and the direction of travel at fraction f of arc s.
  static void along(const Seg& s, double f, P& q, double& th, P& radial) {
    double a0 = std::atan2(s.ay - s.cy, s.ax - s.cx), sw = sweep(s) * (s.r > 0 ? 1 : -1);
    double a = a0 + f * sw;
    radial = {std::cos(a), std::sin(a)};
    q = s.c() + s.R() * radial;
    th = a + (s.r > 0 ? kPi / 2 : -kPi / 2);
  }
  // An arc touching arc s from inside or outside near one of its points,
  // its circle within `near` of s's circle there.
  Seg tangentTo(const Seg& s, bool inside, double near, double range) {
    P q, radial;
    double th;
    along(s, uni(0, 1), q, th, radial);
    q = q + uni(-near, near) * radial;
    double R = logUni(10, 100000);
    Seg t = arcThrough(q, th, R, sweepFor(R, range / 4), uni(0, 1), inside ? s.r > 0 : s.r < 0);
    return uni(0, 1) < 0.5 ? reversed(t) : t;
  }
  // An arc about s's own centre with a radius within `near` of s's.
  Seg concentricTo(const Seg& s, double near) {
    double R = s.R() + uni(-near, near);
    double a0 = std::atan2(s.ay - s.cy, s.ax - s.cx) + uni(-1, 1) * sweep(s);
    double sw = sweepFor(R, 20000) * kPi / 180 * (uni(0, 1) < 0.5 ? 1 : -1);
    Seg t;
    t.arc = true;
    t.cx = s.cx, t.cy = s.cy;
    t.r = float(sw > 0 ? R : -R);
    t.ax = float(s.cx + R * std::cos(a0)), t.ay = float(s.cy + R * std::sin(a0));
    t.bx = float(s.cx + R * std::cos(a0 + sw)), t.by = float(s.cy + R * std::sin(a0 + sw));
    return t;
  }
  // An arc starting where s ends.
  Seg fromEndOf(const Seg& s, double range) {
    double R = logUni(10, 100000);
    Seg t = arcThrough(s.b(), uni(0, 2 * kPi), R, sweepFor(R, range / 4), 0, uni(0, 1) < 0.5);
    t.ax = s.bx, t.ay = s.by;
    return t;
  }
};

}  // namespace contactoracle
