// The quadratic road between quadratic and cubic outlines.
#include "outline/quadfit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <new>
#include <vector>

#include "outline/betoik.h"
#include "outline/contourdir.h"
#include "outline/curvefit.h"
#include "outline/ikgeometry.h"
#include "outline/ikstatus.h"
#include "outline/kxb.h"
#include "outline/pointtools.h"

namespace {

inline float crossf(float ax, float ay, float bx, float by) { return ax * by - ay * bx; }

// Largest distance of samples a..b (0-based) from the chord between them.
float chordDeviation(IkArray<const float> x, IkArray<const float> y, int a, int b) {
  const float ax = x[a + 1], ay = y[a + 1], dx = x[b + 1] - ax, dy = y[b + 1] - ay;
  const float len = std::sqrt(dx * dx + dy * dy);
  float worst = 0;
  for (int j = a + 1; j < b; ++j) {
    const float px = x[j + 1] - ax, py = y[j + 1] - ay;
    const float d = len > 0 ? std::fabs(crossf(dx, dy, px, py)) / len : std::sqrt(px * px + py * py);
    worst = std::max(worst, d);
  }
  return worst;
}

// ---- the fit against the curve itself ------------------------------------------------------

struct Pt {
  double x, y;
};
inline Pt operator+(Pt a, Pt b) { return {a.x + b.x, a.y + b.y}; }
inline Pt operator-(Pt a, Pt b) { return {a.x - b.x, a.y - b.y}; }
inline Pt operator*(double k, Pt a) { return {k * a.x, k * a.y}; }
// Font coordinates are far from overflow: sqrt is exact enough and much faster than hypot.
inline double length(Pt a) { return std::sqrt(a.x * a.x + a.y * a.y); }

// The part of the cubic p between parameters a and b, as a cubic.
void cubicPart(const Pt p[4], double a, double b, Pt out[4]) {
  auto at = [&](double t) {
    const double u = 1 - t;
    return (u * u * u) * p[0] + (3 * u * u * t) * p[1] + (3 * u * t * t) * p[2] + (t * t * t) * p[3];
  };
  auto derivative = [&](double t) {
    const double u = 1 - t;
    return (3 * u * u) * (p[1] - p[0]) + (6 * u * t) * (p[2] - p[1]) + (3 * t * t) * (p[3] - p[2]);
  };
  const double h = (b - a) / 3;
  out[0] = at(a);
  out[3] = at(b);
  out[1] = out[0] + h * derivative(a);
  out[2] = out[3] - h * derivative(b);
}

// True when the cubic with control points p0..p3 (a difference of two
// curves at equal parameters) stays within the tolerance of the origin:
// inside once its control points are, outside once a point is; else halved.
bool withinTolerance(Pt p0, Pt p1, Pt p2, Pt p3, double tolerance, int depth) {
  if (length(p1) <= tolerance && length(p2) <= tolerance) return true;
  const Pt mid = 0.125 * (p0 + 3.0 * (p1 + p2) + p3);
  if (length(mid) > tolerance) return false;
  if (depth >= 16) return true;
  const Pt d = 0.125 * (p3 + p2 - p1 - p0);
  return withinTolerance(p0, 0.5 * (p0 + p1), mid - d, mid, tolerance, depth + 1) &&
         withinTolerance(mid, mid + d, 0.5 * (p2 + p3), p3, tolerance, depth + 1);
}

// True when the quadratic a, q, b stays within the tolerance of the cubic c
// at every parameter (so also as point sets, both ways).
bool quadraticWithin(const Pt c[4], Pt a, Pt q, Pt b, double tolerance) {
  const Pt e1 = a + (2.0 / 3) * (q - a), e2 = b + (2.0 / 3) * (q - b);
  return withinTolerance(c[0] - a, c[1] - e1, c[2] - e2, c[3] - b, tolerance, 0);
}

// True when the degree-6 curve with control points d (a difference of two
// curves at corresponding parameters) stays within the tolerance of the
// origin: inside once its control points are; halved while its midpoint is
// inside, a few times, before it gives up (false: not shown, not refuted).
bool sexticWithin(const Pt d[7], double tolerance, int depth) {
  const double t2 = tolerance * tolerance;
  auto inside = [&](Pt p) { return p.x * p.x + p.y * p.y <= t2; };
  bool all = true;
  for (int k = 0; k <= 6 && all; ++k) all = inside(d[k]);
  if (all) return true;
  if (depth >= 3 || !inside(d[0]) || !inside(d[6])) return false;
  // de Casteljau at one half: the left half's points are the first of each
  // row, the right half's the last.
  Pt row[7], left[7], right[7];
  for (int k = 0; k <= 6; ++k) row[k] = d[k];
  left[0] = row[0], right[6] = row[6];
  for (int r = 1; r <= 6; ++r) {
    for (int k = 0; k + r <= 6; ++k) row[k] = 0.5 * (row[k] + row[k + 1]);
    left[r] = row[0], right[6 - r] = row[6 - r];
  }
  if (!inside(left[6])) return false;
  return sexticWithin(left, tolerance, depth + 1) && sexticWithin(right, tolerance, depth + 1);
}

// True when the quadratic a, q, b, run at the parameter phi(t) of a cubic
// (0, u, v, 1) that matches the cubic c's speed at both ends, stays within
// the tolerance of c(t) for every t. phi runs from 0 to 1 inside [0, 1], so
// every point of either curve has a point of the other that near: a sure
// bound that holds where the fit's parameters do not follow the cubic's.
bool quadraticWithinMatched(const Pt c[4], Pt a, Pt q, Pt b, double tolerance) {
  const double qa = length(q - a), qb = length(b - q);
  const double u = qa > 0 ? std::clamp(length(c[1] - c[0]) / (2 * qa), 0.0, 1.0) : 1.0 / 3;
  const double v = qb > 0 ? std::clamp(1 - length(c[3] - c[2]) / (2 * qb), 0.0, 1.0) : 2.0 / 3;
  // In degree 6: the cubic raised, and the Bernstein coefficients of
  // (1 - phi) phi and phi^2 (those of (1 - phi)^2 make the sum 1).
  const double fg[7] = {0,
                        0.5 * u,
                        0.2 * v + 0.6 * (1 - u) * u,
                        0.05 + 0.45 * ((1 - u) * v + (1 - v) * u),
                        0.2 * (1 - u) + 0.6 * (1 - v) * v,
                        0.5 * (1 - v),
                        0};
  const double gg[7] = {0, 0, 0.6 * u * u, 0.9 * u * v, 0.4 * u + 0.6 * v * v, v, 1};
  const Pt raised[7] = {c[0],
                        0.5 * (c[0] + c[1]),
                        0.2 * (c[0] + c[2]) + 0.6 * c[1],
                        0.05 * (c[0] + c[3]) + 0.45 * (c[1] + c[2]),
                        0.2 * (c[1] + c[3]) + 0.6 * c[2],
                        0.5 * (c[2] + c[3]),
                        c[3]};
  const Pt qa2 = 2.0 * (q - a), ba = b - a;
  Pt d[7];
  for (int k = 0; k <= 6; ++k) d[k] = raised[k] - (a + fg[k] * qa2 + gg[k] * ba);
  return sexticWithin(d, tolerance, 0);
}

// True when the cubic c stays within the tolerance of the segment a b: its
// control points do, so its hull does, and running from one end to the
// other it passes every point of the segment within the tolerance too.
bool lineWithin(const Pt c[4], Pt a, Pt b, double tolerance) {
  auto distance = [&](Pt p) {
    const Pt d = b - a;
    const double l2 = d.x * d.x + d.y * d.y;
    const double t = l2 > 0 ? std::clamp(((p.x - a.x) * d.x + (p.y - a.y) * d.y) / l2, 0.0, 1.0) : 0.0;
    return length(p - (a + t * d));
  };
  return distance(c[0]) <= tolerance && distance(c[1]) <= tolerance && distance(c[2]) <= tolerance &&
         distance(c[3]) <= tolerance;
}

// A polynomial curve piece for the distance measure: position, first and
// second derivative at a parameter of [0, 1].
struct Piece {
  int degree;  // 1, 2 or 3
  Pt p[4];
  Pt at(double t) const {
    const double u = 1 - t;
    if (degree == 1) return u * p[0] + t * p[1];
    if (degree == 2) return (u * u) * p[0] + (2 * u * t) * p[1] + (t * t) * p[2];
    return (u * u * u) * p[0] + (3 * u * u * t) * p[1] + (3 * u * t * t) * p[2] + (t * t * t) * p[3];
  }
  Pt d1(double t) const {
    const double u = 1 - t;
    if (degree == 1) return p[1] - p[0];
    if (degree == 2) return (2 * u) * (p[1] - p[0]) + (2 * t) * (p[2] - p[1]);
    return (3 * u * u) * (p[1] - p[0]) + (6 * u * t) * (p[2] - p[1]) + (3 * t * t) * (p[3] - p[2]);
  }
  Pt d2(double t) const {
    if (degree == 1) return {0, 0};
    if (degree == 2) return 2.0 * (p[2] - 2.0 * p[1] + p[0]);
    return (6 * (1 - t)) * (p[2] - 2.0 * p[1] + p[0]) + (6 * t) * (p[3] - 2.0 * p[2] + p[1]);
  }
};

// The parameter of the cubic c nearest m: the nearest of a few samples,
// then Newton steps on the squared distance.
double nearestParameter(const Pt c[4], Pt m) {
  const Piece curve{3, {c[0], c[1], c[2], c[3]}};
  double t = 0.5, best = std::numeric_limits<double>::infinity();
  for (int k = 1; k < 8; ++k) {
    const Pt r = curve.at(k / 8.0) - m;
    if (const double d = r.x * r.x + r.y * r.y; d < best) best = d, t = k / 8.0;
  }
  for (int step = 0; step < 3; ++step) {
    const Pt r = curve.at(t) - m, v = curve.d1(t), w = curve.d2(t);
    const double df = v.x * v.x + v.y * v.y + r.x * w.x + r.y * w.y;
    if (!(df > 0)) break;
    t = std::clamp(t - (r.x * v.x + r.y * v.y) / df, 0.0, 1.0);
  }
  return t;
}

bool quadraticWithinSplit(const Pt c[4], Pt a, Pt q, Pt b, double tolerance, int depth);

// True when the quadratics a, q1, m and m, q2, b stay within the tolerance
// of the cubic c split where it comes nearest m, each half against its
// piece (the correspondence of parameters runs on through the joint).
bool piecesWithin(const Pt c[4], Pt a, Pt q1, Pt m, Pt q2, Pt b, double tolerance, int depth) {
  const double t = nearestParameter(c, m);
  if (!(t > 0 && t < 1)) return false;
  Pt left[4], right[4];
  cubicPart(c, 0, t, left);
  cubicPart(c, t, 1, right);
  return quadraticWithinSplit(left, a, q1, m, tolerance, depth) &&
         quadraticWithinSplit(right, m, q2, b, tolerance, depth);
}

// As quadraticWithinMatched; where that shows nothing, the quadratic is
// halved and each half held against its part of the cubic (depth times).
bool quadraticWithinSplit(const Pt c[4], Pt a, Pt q, Pt b, double tolerance, int depth) {
  if (quadraticWithinMatched(c, a, q, b, tolerance)) return true;
  if (depth <= 0) return false;
  const Pt q1 = 0.5 * (a + q), q2 = 0.5 * (q + b), m = 0.5 * (q1 + q2);
  return piecesWithin(c, a, q1, m, q2, b, tolerance, depth - 1);
}

// Distance from m to the nearest point of the pieces (one after the other,
// the chain's parameter running over [0, 1]): Newton steps on the squared
// distance from the chain parameter guess, and the pieces' ends.
double distanceTo(const Piece* pieces, int count, Pt m, double guess) {
  const int k = std::min(count - 1, int(guess * count));
  const Piece& c = pieces[k];
  double t = std::clamp(guess * count - k, 0.0, 1.0);
  for (int step = 0; step < 3; ++step) {
    const Pt r = c.at(t) - m, v = c.d1(t), w = c.d2(t);
    const double f = r.x * v.x + r.y * v.y, df = v.x * v.x + v.y * v.y + r.x * w.x + r.y * w.y;
    if (!(df > 0)) break;
    t = std::clamp(t - f / df, 0.0, 1.0);
  }
  double best = length(c.at(t) - m);
  for (int j = 0; j < count; ++j) best = std::min({best, length(pieces[j].p[0] - m), length(pieces[j].at(1) - m)});
  return best;
}

// Largest distance of the points of `from` from the pieces `to`: on samples,
// then refined around the worst one.
double farthest(const Piece& from, const Piece* to, int count) {
  constexpr int kSamples = 8;
  int worstAt = 0;
  double worst = -1;
  auto at = [&](double s) { return distanceTo(to, count, from.at(s), s); };
  for (int j = 1; j < kSamples; ++j)
    if (const double d = at(double(j) / kSamples); d > worst) worst = d, worstAt = j;
  double lo = (worstAt - 1) / double(kSamples), hi = (worstAt + 1) / double(kSamples);
  for (int k = 0; k < 5; ++k) {
    const double l = lo + (hi - lo) / 3, r = hi - (hi - lo) / 3;
    if (at(l) > at(r))
      hi = r;
    else
      lo = l;
  }
  return std::max(worst, at(0.5 * (lo + hi)));
}

// Step 2 of both span fits: one control, two, or none, from a conic with
// control (ax, ay).
void quadFromConic(int n, IkArray<const float> x, IkArray<const float> y, const float& t0x, const float& t0y,
                   const float& t1x, const float& t1y, float ax, float ay, float rho, float& c1x, float& c1y,
                   float& c2x, float& c2y, const float& tol, float& err, int16_t& count) {
  if (rho <= 0) {
    count = 0;
    return;
  }
  if (err > tol) return;
  const float rx = ax - x[1], ry = ay - y[1];
  if (!parabola_error_(n, x, y, rx, ry, err)) {
    count = 0;
    return;
  }
  if (err <= tol) {
    count = 1;
    c1x = ax, c1y = ay;
    return;
  }
  float k1x = 0, k1y = 0, k2x = 0, k2y = 0;
  if (conic_split_(n, x, y, rx, ry, rho, t0x, t0y, t1x, t1y, tol, k1x, k1y, k2x, k2y, err) && err <= tol) {
    count = 2;
    c1x = k1x, c1y = k1y, c2x = k2x, c2y = k2y;
  }
}

}  // namespace

int tangent_lines_meet_(int n, IkArray<const float> x, IkArray<const float> y, const float& t0x, const float& t0y,
                        const float& t1x, const float& t1y, float& ix, float& iy, float& w) {
  const float dx = x[n + 1] - x[1], dy = y[n + 1] - y[1];
  const float len = std::sqrt(dx * dx + dy * dy);
  if (!(len > 0)) return 0;
  const float ux = dx / len, uy = dy / len;
  if (std::fabs(crossf(t0x, t0y, ux, uy)) <= 0.001f || std::fabs(crossf(ux, uy, t1x, t1y)) <= 0.001f) return 0;
  const double d = double(t0x) * t1y - double(t0y) * t1x;
  if (d == 0) return 0;
  const double m = double(dx) * t1y - double(dy) * t1x, o = double(dx) * t0y - double(dy) * t0x;
  if (!((m > 0 && o < 0) || (m < 0 && o > 0))) return 0;
  ix = float(x[1] + m / d * t0x);
  iy = float(y[1] + m / d * t0y);
  w = 0.48f;
  return 1;
}

int tangent_apex_(int n, IkArray<const float> x, IkArray<const float> y, const float& t0x, const float& t0y,
                  const float& t1x, const float& t1y, float& cx, float& cy, int16_t& count) {
  float ix = 0, iy = 0, w = 0;
  const int r = tangent_lines_meet_(n, x, y, t0x, t0y, t1x, t1y, ix, iy, w);
  if (r) {
    cx = ix, cy = iy;
    count = 1;
  }
  return r;
}

int16_t quad_fit_free_(int n, IkArray<const float> x, IkArray<const float> y, const float& t0x, const float& t0y,
                       const float& t1x, const float& t1y, float& c1x, float& c1y, float& c2x, float& c2y,
                       const float& tol, float& err, int16_t& count) {
  float ax = 0, ay = 0, rho = 0;
  const int16_t r = int16_t(conic_fit_free_(n, x, y, ax, ay, rho, err));
  if (r == 0) return 0;
  quadFromConic(n, x, y, t0x, t0y, t1x, t1y, ax, ay, rho, c1x, c1y, c2x, c2y, tol, err, count);
  return r;
}

void quad_fit_tangents_(int n, IkArray<const float> x, IkArray<const float> y, const float& t0x, const float& t0y,
                        const float& t1x, const float& t1y, float& c1x, float& c1y, float& c2x, float& c2y,
                        const float& tol, float& err, int16_t& count) {
  float ax = x[1], ay = y[1], rho = 0;
  conic_fit_tangents_(n, x, y, t0x, t0y, t1x, t1y, ax, ay, rho, err);
  quadFromConic(n, x, y, t0x, t0y, t1x, t1y, ax, ay, rho, c1x, c1y, c2x, c2y, tol, err, count);
}

void quadratic_controls_(const float& ax, const float& ay, const float& qx, const float& qy, const float& bx,
                         const float& by, float& c1x, float& c1y, float& c2x, float& c2y) {
  if (crossf(bx - ax, by - ay, qx - ax, qy - ay) == 0) {
    c1x = c2x = 0.5f * (ax + bx);
    c1y = c2y = 0.5f * (ay + by);
    return;
  }
  const float k = 0.6666667f;
  c1x = ax + k * (qx - ax), c1y = ay + k * (qy - ay);
  c2x = bx + k * (qx - bx), c2y = by + k * (qy - by);
}

void quadratic_to_cubic_(IkArray<const int16_t> dir, IkArray<const int16_t> labels, IkArray<const float> x,
                         IkArray<const float> y, IkArray<int16_t> olabels, IkArray<float> ox, IkArray<float> oy,
                         const int& capacity, int& count, int& status) {
  status = 0;
  count = 0;
  auto off = [&](int i) { return labels[i] == KXB_CONTROL; };
  auto emit = [&](int label, float px, float py) {
    emit_point_(capacity, 1.0f, label, px, py, count, olabels, ox, oy, status);
    return status == 0;
  };
  for (int k = 1;; ++k) {
    int direction = 0, depth = 0, first = 0, last = 0, st = 0;
    ik_contour_range_(dir, k, direction, depth, first, last, st);
    if (st) break;
    if (last > labels.size() || last <= first) continue;
    // The start point carries 12 whatever it is: a contour that begins at an
    // off-curve point ends with it, so the closing label tells.
    auto offAt = [&](int i) { return i == first ? off(last) : off(i); };
    for (int i = first; i <= last; ++i) {
      if (i == first) {
        if (!off(last)) {
          if (!emit(KXB_START, x[i], y[i])) return;
        } else if (off(first + 1)) {
          if (!emit(KXB_START, 0.5f * (x[first] + x[first + 1]), 0.5f * (y[first] + y[first + 1]))) return;
        } else {
          if (!emit(KXB_START, x[first + 1], y[first + 1])) return;
          ++i;  // the start point is passed over
        }
        continue;
      }
      if (!off(i)) {
        if (!emit(offAt(i - 1) ? KXB_SOFT : KXB_ANCHOR, x[i], y[i])) return;
        continue;
      }
      float ax = x[i - 1], ay = y[i - 1];
      if (offAt(i - 1)) ax = 0.5f * (ax + x[i]), ay = 0.5f * (ay + y[i]);
      const int j = i == last ? first + 1 : i + 1;
      float bx = x[j], by = y[j];
      const bool implied = offAt(j);
      if (implied) bx = 0.5f * (bx + x[i]), by = 0.5f * (by + y[i]);
      float c1x, c1y, c2x, c2y;
      quadratic_controls_(ax, ay, x[i], y[i], bx, by, c1x, c1y, c2x, c2y);
      if (!emit(KXB_CONTROL, c1x, c1y) || !emit(KXB_CONTROL, c2x, c2y)) return;
      if ((implied || i == last) && !emit(KXB_SOFT, bx, by)) return;
    }
  }
}

int fit_quadratic_run_(int n, const float& scale, const float& tolerance, IkArray<const float> x,
                       IkArray<const float> y, IkArray<const float> tx, IkArray<const float> ty,
                       IkArray<const int32_t> tags, int& count, IkArray<int16_t> olabels, IkArray<float> ox,
                       IkArray<float> oy, IkArray<int32_t> otags, int mode, int flag, const QuadPieceCheck& check) {
  const int64_t room = std::min({olabels.size(), ox.size(), oy.size(), otags.size()});
  auto store = [&](int16_t label, float px, float py, int32_t tag) {
    if (count >= room) return false;
    ++count;
    olabels[count] = label, ox[count] = px * scale, oy[count] = py * scale, otags[count] = tag;
    return true;
  };
  if (mode < 0 || mode > 2) mode = 0;
  int first = 0, last = n, k = 1;
  while (true) {
    const int m = last - first;
    int16_t controls = 1;
    // Controls start unset: a fit that keeps a count without computing its
    // control (a failed split) is no fit.
    const float unset = std::numeric_limits<float>::quiet_NaN();
    float c1x = unset, c1y = unset, c2x = unset, c2y = unset, err = 0;
    const IkArray<const float> px = x.tail(first + 1), py = y.tail(first + 1);
    const float t0x = tx[first + 1], t0y = ty[first + 1], t1x = tx[last + 1], t1y = ty[last + 1];
    if (m == 1) {
      if (!tangent_apex_(1, px, py, t0x, t0y, t1x, t1y, c1x, c1y, controls)) controls = 0;
    } else {
      const bool free = mode == 1 || (mode == 2 && flag == 0);
      if (!free || !quad_fit_free_(m, px, py, t0x, t0y, t1x, t1y, c1x, c1y, c2x, c2y, tolerance, err, controls))
        quad_fit_tangents_(m, px, py, t0x, t0y, t1x, t1y, c1x, c1y, c2x, c2y, tolerance, err, controls);
      // A piece taken as straight stays straight only when it is.
      const bool bent = controls == 0 && chordDeviation(x, y, first, last) > tolerance;
      const bool computed = !(controls >= 1 && std::isnan(c1x)) && !(controls >= 2 && std::isnan(c2x));
      if (bent || !computed || (err > tolerance && controls > 0) ||
          (check && !check(first, last, controls, c1x, c1y, c2x, c2y))) {
        ++k;
        if (k - 1 >= last)
          last = last - 1;
        else
          last = first + int(std::floor(double(n - first) / k + 0.5));
        if (last <= first) last = first + 1;
        continue;
      }
    }
    if (controls >= 1 && !store(KXB_CONTROL, c1x, c1y, -1)) return IK_NO_ROOM;
    if (m > 1 && controls >= 2 && !store(KXB_CONTROL, c2x, c2y, -1)) return IK_NO_ROOM;
    if (!store(KXB_SOFT, x[last + 1], y[last + 1], tags[last + 1])) return IK_NO_ROOM;
    if (last >= n) return 0;
    first = last;
    last = n;
    k = 1;
  }
}

// ---- outlines ------------------------------------------------------------------------------

int next_contour_span_(int count, IkArray<const int16_t> labels, int from, int& first, int& last) {
  int i = from;
  while (i < count && labels[i + 1] != KXB_START) ++i;
  if (i >= count) return 0;
  first = i;
  last = i + 1;
  while (last < count && labels[last + 1] != KXB_START) ++last;
  --last;
  return 1;
}

namespace {

// The walk of one contour: position q of the walk is point at(q). A
// quadratic contour that starts at a control point (its closing point says
// 14) is walked from the on-curve point after the start round to it, so that
// the start's control joins the last segment; the cubic form starts there
// too.
struct ContourWalk {
  int first, last, size;
  bool rotated;
  int at(int q) const { return !rotated ? first + q : q < size - 1 ? first + 1 + q : first + 1; }
};

ContourWalk walkOf(IkArray<const int16_t> labels, int first, int last, bool rotateOffStart) {
  const int size = last - first + 1;
  const bool rotated =
      rotateOffStart && size >= 3 && labels[last + 1] == KXB_CONTROL && labels[first + 2] != KXB_CONTROL && labels[last] != KXB_CONTROL;
  return {first, last, size, rotated};
}

template <class Seg, class Fill>
int segmentsOf(int count, IkArray<const int16_t> labels, IkArray<Seg> out, int step, Fill fill) {
  int n = 0, first = 0, last = 0, from = 0;
  while (next_contour_span_(count, labels, from, first, last)) {
    const int start = n;
    const ContourWalk w = walkOf(labels, first, last, step == 2);
    if (w.size == 1 && n < out.size()) {
      // A lone point: a segment of its own, so that it comes back.
      Seg& s = out[++n];
      s = Seg{};
      s.type = 0;
      fill(s, first, first, -1);
    }
    int q = 0;
    while (q < w.size - 1 && n < out.size()) {
      Seg& s = out[++n];
      s = Seg{};
      if (labels[w.at(q + 1) + 1] != KXB_CONTROL || q + step > w.size - 1) {
        // A line to the next point (anything but a control point).
        s.type = 1;
        fill(s, w.at(q), w.at(q + 1), -1);
        q += 1;
      } else {
        s.type = 2;
        fill(s, w.at(q), w.at(q + step), w.at(q + 1));
        if (w.rotated && w.at(q + 1) == last) s.flags |= 4;
        q += step;
      }
    }
    if (n > start) {
      out[start + 1].flags |= 1;
      out[n].flags |= 2;
    }
    from = last + 1;
  }
  return n;
}

}  // namespace

int be_segments_(int count, IkArray<const int16_t> labels, IkArray<const float> x, IkArray<const float> y,
                 IkArray<be_segment> out) {
  return segmentsOf(count, labels, out, 3, [&](be_segment& s, int a, int e, int c) {
    s.xa = x[a + 1], s.ya = y[a + 1], s.xe = x[e + 1], s.ye = y[e + 1];
    if (c >= 0) s.xc1 = x[c + 1], s.yc1 = y[c + 1], s.xc2 = x[c + 2], s.yc2 = y[c + 2];
  });
}

int qq_segments_(int count, IkArray<const int16_t> labels, IkArray<const float> x, IkArray<const float> y,
                 IkArray<qq_segment> out) {
  return segmentsOf(count, labels, out, 2, [&](qq_segment& s, int a, int e, int c) {
    s.xa = x[a + 1], s.ya = y[a + 1], s.xe = x[e + 1], s.ye = y[e + 1];
    if (c >= 0) s.xc = x[c + 1], s.yc = y[c + 1];
  });
}

namespace {

// Work arrays of the quadratic road, kept between calls.
struct QuadWork {
  std::vector<int16_t> labels;
  std::vector<float> x, y;
};
QuadWork quadWork;

}  // namespace

void qq_to_be_outline_(IkArray<int16_t> labels, IkArray<float> x, IkArray<float> y, int& count, const int& capacity,
                       const int& char_number, const float& width, float* header, IkArray<int16_t> dir,
                       const int& dir_size, const char& target, int target_em, int source_em, int& status) {
  if (target_em <= 0) target_em = 15000;
  if (source_em <= 0) source_em = 2048;
  const float s = float(target_em) / float(source_em);
  // Each quadratic point gives at most three cubic points.
  const size_t room = std::max<size_t>(60000, size_t(3) * size_t(std::max(count, 0)) + 8);
  try {
    if (quadWork.labels.size() < room) {
      quadWork.labels.resize(room);
      quadWork.x.resize(room);
      quadWork.y.resize(room);
    }
  } catch (const std::bad_alloc&) {
    status = IK_NO_ROOM;
    return;
  }
  const int workCap = int(room);
  IkArray<int16_t> wl(quadWork.labels.data(), workCap);
  IkArray<float> wx(quadWork.x.data(), workCap), wy(quadWork.y.data(), workCap);
  fkhik_(labels, x, y, count, dir, dir_size, status);
  if (status) return;
  if (count < 2) {
    if (count == 1) x[1] *= s, y[1] *= s;
  } else {
    int n = 0;
    quadratic_to_cubic_(dir, labels, x, y, wl, wx, wy, workCap, n, status);
    if (status) return;
    fkhik_(wl, wx, wy, n, dir, dir_size, status);
    if (status) return;
    if (target == 'i') {
      betoik_qq_(dir, s, wl, wx, wy, labels, x, y, capacity, count, status);
      if (status) return;
    } else {
      if (n > capacity || n > labels.size()) {
        status = IK_NO_ROOM;
        return;
      }
      for (int i = 1; i <= n; ++i) labels[i] = wl[i], x[i] = wx[i] * s, y[i] = wy[i] * s;
      count = n;
    }
  }
  float* h = header;
  h[2] = 3;
  h[3] = float(char_number);
  h[5] = 12;
  h[7] = float(count);
  coord_minmax_(labels, x, count, h[12], h[13]);
  coord_minmax_(labels, y, count, h[14], h[15]);
  h[8] = width * s;
  h[9] = h[12];
  h[10] = h[13] - h[12];
  h[11] = h[8] - h[9] - h[10];
  if (count == 0) h[9] = h[11] = h[8] / 2;
  const float xMin = h[12];
  h[12] = 0;
  h[13] = h[10];
  for (int i = 1; i <= count; ++i) x[i] -= xMin;
}

namespace {

// Sixteen samples of the cubic from point i: points, unit tangents, and
// the tag of the cubic's end on the last.
void sampleCubic(IkArray<const float> x, IkArray<const float> y, int i, float* sx, float* sy, float* stx, float* sty,
                 int32_t* tags) {
  for (int k = 0; k <= 15; ++k) {
    const float t = float(k) / 15;
    bezier_point_(x, y, i, t, sx[k], sy[k]);
    float angle = 0;
    bezier_tangent_angle_(x, y, i, t, angle);
    stx[k] = std::cos(angle);
    sty[k] = std::sin(angle);
    tags[k] = k == 15 ? i + 2 : -1;
  }
}

// The cubic within the tolerance of its chord (or of the quadratic over
// it).
bool straightWithin(const Pt cubic[4], float tolerance) {
  const Piece curve{3, {cubic[0], cubic[1], cubic[2], cubic[3]}}, chord{1, {cubic[0], cubic[3]}};
  return lineWithin(cubic, cubic[0], cubic[3], tolerance) ||
         quadraticWithinSplit(cubic, cubic[0], 0.5 * (cubic[0] + cubic[3]), cubic[3], tolerance, 2) ||
         (farthest(curve, &chord, 1) <= tolerance && farthest(chord, &curve, 1) <= tolerance);
}

// The fitted pieces over samples a..b (a line, one quadratic with control
// c1, or two meeting between c1 and c2) held against the cubic itself: the
// samples alone let a piece pass that leaves the curve between them.
bool piecesHoldCubic(const Pt cubic[4], const float* sx, const float* sy, float tolerance, int a, int b, int controls,
                     float c1x, float c1y, float c2x, float c2y) {
  const double t0 = a / 15.0, t1 = b / 15.0;
  const Pt start{sx[a], sy[a]}, end{sx[b], sy[b]};
  Piece part{3, {}};
  cubicPart(cubic, t0, t1, part.p);
  // Sure bounds first, and cheap: the pieces against the cubic at
  // parameters matched at the ends (halved where that shows nothing),
  // then at equal parameters; most fits pass here.
  if (controls <= 0) return lineWithin(part.p, start, end, tolerance);
  const Pt c1{c1x, c1y}, c2{c2x, c2y}, mid = 0.5 * (c1 + c2);
  if (controls == 1 && (quadraticWithinSplit(part.p, start, c1, end, tolerance, 2) ||
                        quadraticWithin(part.p, start, c1, end, tolerance)))
    return true;
  if (controls == 2 && piecesWithin(part.p, start, c1, mid, c2, end, tolerance, 1)) return true;
  // Else, sampled: every point of the pieces near the cubic; the
  // cubic's samples near the pieces the fit's own error holds.
  const Piece pieces[2] = {{2, {start, c1, controls == 2 ? mid : end}}, {2, {mid, c2, end}}};
  for (int k = 0; k < (controls == 2 ? 2 : 1); ++k)
    if (farthest(pieces[k], &part, 1) > tolerance) return false;
  return true;
}

}  // namespace

int be_to_qq_contour_(IkArray<const int16_t> labels, IkArray<const float> x, IkArray<const float> y, int first,
                      int last, float scale, float tolerance, IkArray<int16_t> olabels, IkArray<float> ox,
                      IkArray<float> oy, IkArray<int32_t> sources, int& ocount, int capacity, int mode) {
  const int64_t room = std::min<int64_t>({int64_t(capacity), olabels.size(), ox.size(), oy.size(), sources.size()});
  auto store = [&](int16_t label, float px, float py, int32_t source) {
    if (ocount >= room) return false;
    ++ocount;
    olabels[ocount] = label, ox[ocount] = px * scale, oy[ocount] = py * scale, sources[ocount] = source;
    return true;
  };
  float sx[16], sy[16], stx[16], sty[16];
  int32_t tags[16];
  int i = first;
  while (i <= last) {
    const int16_t label = labels[i + 1];
    if (label == KXB_CONTROL && i >= first + 1 && i + 2 <= last) {
      // Curve i - 1 .. i + 2 (point j is element j + 1 of the views).
      sampleCubic(x, y, i, sx, sy, stx, sty, tags);
      const IkArray<const float> vx(sx, 16), vy(sy, 16);
      // The samples alone let a piece pass that leaves the curve between
      // them: each piece is held against the cubic itself.
      const Pt cubic[4] = {{x[i], y[i]}, {x[i + 1], y[i + 1]}, {x[i + 2], y[i + 2]}, {x[i + 3], y[i + 3]}};
      if (stx[0] == stx[15] && sty[0] == sty[15] && chordDeviation(vx, vy, 0, 15) <= tolerance &&
          straightWithin(cubic, tolerance)) {
        if (!store(KXB_SOFT, x[i + 3], y[i + 3], i + 2)) return IK_NO_ROOM;
      } else {
        (void)mode;  // the curves always take mode 2 with the flag set
        auto check = [&](int a, int b, int controls, float c1x, float c1y, float c2x, float c2y) {
          return piecesHoldCubic(cubic, sx, sy, tolerance, a, b, controls, c1x, c1y, c2x, c2y);
        };
        const int status = fit_quadratic_run_(
            15, scale, tolerance, vx, vy, IkArray<const float>(stx, 16), IkArray<const float>(sty, 16),
            IkArray<const int32_t>(tags, 16), ocount, IkArray<int16_t>(olabels.data(), room),
            IkArray<float>(ox.data(), room), IkArray<float>(oy.data(), room), IkArray<int32_t>(sources.data(), room),
            2, 1, check);
        if (status) return status;
      }
      i += 3;
      continue;
    }
    if (label == KXB_START) {
      if (!store(KXB_START, x[i + 1], y[i + 1], i)) return IK_NO_ROOM;
    } else if (label == KXB_ANCHOR || label == KXB_SOFT) {
      if (!store(KXB_SOFT, x[i + 1], y[i + 1], i)) return IK_NO_ROOM;
    }
    ++i;
  }
  return 0;
}

int be_to_qq_outline_(IkArray<const int16_t> labels, IkArray<const float> x, IkArray<const float> y, int count,
                      int contours, IkArray<const int32_t> ends, float scale, float tolerance,
                      IkArray<int16_t> olabels, IkArray<float> ox, IkArray<float> oy, IkArray<int32_t> sources,
                      int& ocount, int capacity, int mode) {
  ocount = 0;
  const int64_t room = std::min<int64_t>({int64_t(capacity), olabels.size(), ox.size(), oy.size(), sources.size()});
  if (count <= 1) {
    if (room < 1) return IK_NO_ROOM;
    olabels[1] = count == 0 ? int16_t(KXB_START) : labels[1];
    ox[1] = count == 0 ? 0 : x[1] * scale;
    oy[1] = count == 0 ? 0 : y[1] * scale;
    sources[1] = 0;
    ocount = 1;
    return 0;
  }
  int previous = -1;
  for (int k = 1; k <= contours; ++k) {
    const int first = previous + 1, last = ends[k];
    previous = last;
    if (last >= count || last - first + 1 < 4) continue;
    const int status =
        be_to_qq_contour_(labels, x, y, first, last, scale, tolerance, olabels, ox, oy, sources, ocount, capacity, mode);
    if (status) return status;
  }
  return 0;
}

void qq_drop_implied_(int& count, IkArray<int16_t> labels, IkArray<float> x, IkArray<float> y, float within) {
  bool marked = false;
  for (int i = 2; i <= count - 1; ++i) {
    if (labels[i] != KXB_ANCHOR || labels[i - 1] != KXB_CONTROL || labels[i + 1] != KXB_CONTROL) continue;
    const float mx = (x[i - 1] + x[i + 1]) / 2, my = (y[i - 1] + y[i + 1]) / 2;
    if (std::fabs(x[i] - mx) < within && std::fabs(y[i] - my) < within) {
      labels[i] = 0;
      marked = true;
    }
  }
  if (marked) compact_points_(count, labels, x, y);
}

void conic_to_cubic_(float ax, float ay, float qx, float qy, float bx, float by, float& c1x, float& c1y, float& c2x,
                     float& c2y) {
  quadratic_controls_(ax, ay, qx, qy, bx, by, c1x, c1y, c2x, c2y);
}

int conic2bezier_contour(IkArray<const int16_t> labels, IkArray<const float> x, IkArray<const float> y, int first,
                         int last, IkArray<int16_t> olabels, IkArray<float> ox, IkArray<float> oy, int& ocount,
                         int capacity) {
  const int64_t room = std::min<int64_t>({int64_t(capacity), olabels.size(), ox.size(), oy.size()});
  auto store = [&](int16_t label, float px, float py) {
    if (ocount >= room) return false;
    ++ocount;
    olabels[ocount] = label, ox[ocount] = px, oy[ocount] = py;
    return true;
  };
  // A contour that starts at a control point starts its cubic form at the
  // on-curve point after it and ends with the start's control, the way the
  // segment walk reads it.
  const ContourWalk w = walkOf(labels, first, last, true);
  if (!store(KXB_START, x[w.at(0) + 1], y[w.at(0) + 1])) return IK_NO_ROOM;
  for (int q = 1; q < w.size; ++q) {
    const int p = w.at(q);
    if (labels[p + 1] != KXB_CONTROL || q == w.size - 1) {
      if (!store(KXB_ANCHOR, x[p + 1], y[p + 1])) return IK_NO_ROOM;
      continue;
    }
    // Control p of a quadratic from the last output point to the next one.
    const int e = w.at(q + 1);
    float c1x, c1y, c2x, c2y;
    conic_to_cubic_(ox[ocount], oy[ocount], x[p + 1], y[p + 1], x[e + 1], y[e + 1], c1x, c1y, c2x, c2y);
    if (!store(KXB_CONTROL, c1x, c1y) || !store(KXB_CONTROL, c2x, c2y) || !store(KXB_ANCHOR, x[e + 1], y[e + 1])) return IK_NO_ROOM;
    ++q;
  }
  return 0;
}

int conic2bezier_outline(IkArray<const int16_t> labels, IkArray<const float> x, IkArray<const float> y, int count,
                         IkArray<int16_t> olabels, IkArray<float> ox, IkArray<float> oy, int& ocount, int capacity) {
  ocount = 0;
  int first = 0, last = 0, from = 0;
  while (next_contour_span_(count, labels, from, first, last)) {
    std::printf("calling conic2bezier_contour iktotqq %d koanf %d koend %d\n", count, first, last);
    if (conic2bezier_contour(labels, x, y, first, last, olabels, ox, oy, ocount, capacity)) return IK_NO_ROOM;
    from = last + 1;
  }
  return 0;
}

int be_segment_match_(const be_segment& r, const be_segment& u) {
  auto near = [](float a, float b) { return std::fabs(a - b) < 1; };
  if (r.type != u.type) return 0;
  if (near(r.xa, u.xa) && near(r.ya, u.ya) && near(r.xe, u.xe) && near(r.ye, u.ye) && near(r.xc1, u.xc1) &&
      near(r.yc1, u.yc1) && near(r.xc2, u.xc2) && near(r.yc2, u.yc2))
    return 1;
  if (near(r.xa, u.xe) && near(r.ya, u.ye) && near(r.xe, u.xa) && near(r.ye, u.ya) && near(r.xc1, u.xc2) &&
      near(r.yc1, u.yc2) && near(r.xc2, u.xc1) && near(r.yc2, u.yc1))
    return -1;
  return 0;
}

namespace {

// The control of the quadratic segment o: where its end tangents meet
// (tangent_apex_), or the chord's midpoint when they do not.
void apexControl(qq_segment& o, float t0x, float t0y, float t1x, float t1y) {
  const float px[2] = {o.xa, o.xe}, py[2] = {o.ya, o.ye};
  int16_t count = 0;
  if (!tangent_apex_(1, IkArray<const float>(px, 2), IkArray<const float>(py, 2), t0x, t0y, t1x, t1y, o.xc, o.yc,
                     count)) {
    o.xc = (o.xa + o.xe) / 2;
    o.yc = (o.ya + o.ye) / 2;
  }
}

}  // namespace

void qq_match_segments_(int nresult, IkArray<const be_segment> result, int nunedited,
                        IkArray<const be_segment> unedited, IkArray<const qq_segment> quads, IkArray<qq_segment> out) {
  for (int i = 1; i <= nresult; ++i) {
    const be_segment& r = result[i];
    qq_segment& o = out[i];
    int found = 0, j = 1;
    for (; j <= nunedited && !found; ++j) found = be_segment_match_(r, unedited[j]);
    if (found) {
      o = quads[j - 1];
      if (found < 0) {
        std::swap(o.xa, o.xe);
        std::swap(o.ya, o.ye);
      }
      o.flags = r.flags | (quads[j - 1].flags & 4);
      continue;
    }
    o = qq_segment{};
    o.type = r.type, o.flags = r.flags, o.xa = r.xa, o.ya = r.ya, o.xe = r.xe, o.ye = r.ye;
    if (r.type != 2) continue;
    float l = 0, t0x = 1, t0y = 0, t1x = 1, t1y = 0;
    unit_vector_(r.xa, r.ya, r.xc1, r.yc1, l, t0x, t0y);
    unit_vector_(r.xc2, r.yc2, r.xe, r.ye, l, t1x, t1y);
    apexControl(o, t0x, t0y, t1x, t1y);
  }
}

namespace {

// The unit direction of a curve's end from its nearest control point, or
// from the farther one where the nearest lies on the end.
void endTangent(Pt end, Pt near, Pt far, float& ux, float& uy) {
  float l = 0;
  const Pt from = length(near - end) >= 0.1 ? near : far;
  unit_vector_(float(end.x), float(end.y), float(from.x), float(from.y), l, ux, uy);
}

// The quadratic the rebuild takes for a cubic: its control where the end
// tangents meet, or the chord's midpoint when they do not.
qq_segment apexQuadratic(const Pt c[4]) {
  qq_segment o{};
  o.type = 2;
  o.xa = float(c[0].x), o.ya = float(c[0].y), o.xe = float(c[3].x), o.ye = float(c[3].y);
  float t0x = 1, t0y = 0, t1x = 1, t1y = 0;
  endTangent(c[0], c[1], c[2], t0x, t0y);
  endTangent(c[3], c[2], c[1], t1x, t1y);
  t1x = -t1x, t1y = -t1y;
  apexControl(o, t0x, t0y, t1x, t1y);
  return o;
}

// Twice the signed area the curve sweeps about the origin (the integral of
// x dy - y dx): three Gauss points are exact up to a cubic's degree 5.
double sweptArea(const Piece& p) {
  static constexpr double kT[3] = {0.1127016653792583, 0.5, 0.8872983346207417};
  static constexpr double kW[3] = {5.0 / 18, 8.0 / 18, 5.0 / 18};
  double sum = 0;
  for (int k = 0; k < 3; ++k) {
    const Pt at = p.at(kT[k]), d = p.d1(kT[k]);
    sum += kW[k] * (at.x * d.y - at.y * d.x);
  }
  return sum;
}

// True when the quadratic stays within the tolerance of the cubic: sure
// bounds first, then both curves sampled against each other. The
// quadratic of the tangent apex lies on one side of a curve that bends one
// way, so that a run of them would shift a small round shape as a whole
// (a 35-unit dot lost 1.5 % of its area within a tolerance of half a
// unit): the area between the two, over the curve's length, must also stay
// within an eighth of the tolerance.
bool quadraticHolds(const Pt c[4], const qq_segment& q, double tolerance) {
  const Pt a{q.xa, q.ya}, m{q.xc, q.yc}, b{q.xe, q.ye};
  const Piece curve{3, {c[0], c[1], c[2], c[3]}}, quad{2, {a, m, b}};
  const double span = 0.5 * (length(c[3] - c[0]) + length(c[1] - c[0]) + length(c[2] - c[1]) + length(c[3] - c[2]));
  if (0.5 * std::fabs(sweptArea(curve) - sweptArea(quad)) > tolerance / 8 * span) return false;
  if (quadraticWithinSplit(c, a, m, b, tolerance, 2) || quadraticWithin(c, a, m, b, tolerance)) return true;
  return farthest(quad, &curve, 1) <= tolerance && farthest(curve, &quad, 1) <= tolerance;
}

// Quadratics for the cubic c: the one of the tangent apex where it holds
// within the tolerance, else those of its halves (down to 1/64 of the
// curve the rebuild started from).
void quadraticsFor(const Pt c[4], double tolerance, int depth, std::vector<qq_segment>& out) {
  const qq_segment single = apexQuadratic(c);
  if (tolerance <= 0 || depth >= 6 || quadraticHolds(c, single, tolerance)) {
    out.push_back(single);
    return;
  }
  Pt left[4], right[4];
  cubicPart(c, 0, 0.5, left);
  cubicPart(c, 0.5, 1, right);
  quadraticsFor(left, tolerance, depth + 1, out);
  quadraticsFor(right, tolerance, depth + 1, out);
}

// The matched segments as they are; every other curve as the quadratics
// that follow it within the tolerance (one, as matched, when it is 0),
// the first keeping the curve's "first" flag and the last its "last".
void rebuildUnmatched(int nr, const std::vector<be_segment>& result, const std::vector<qq_segment>& matched,
                      int nunedited, const std::vector<be_segment>& unedited, float tolerance,
                      std::vector<qq_segment>& out) {
  out.clear();
  out.reserve(size_t(nr));
  for (int i = 0; i < nr; ++i) {
    const be_segment& r = result[size_t(i)];
    bool found = tolerance <= 0 || r.type != 2;
    for (int j = 0; j < nunedited && !found; ++j) found = be_segment_match_(r, unedited[size_t(j)]) != 0;
    if (found) {
      out.push_back(matched[size_t(i)]);
      continue;
    }
    const Pt c[4] = {{r.xa, r.ya}, {r.xc1, r.yc1}, {r.xc2, r.yc2}, {r.xe, r.ye}};
    if (quadraticHolds(c, matched[size_t(i)], tolerance)) {
      out.push_back(matched[size_t(i)]);
      continue;
    }
    const size_t from = out.size();
    Pt left[4], right[4];
    cubicPart(c, 0, 0.5, left);
    cubicPart(c, 0.5, 1, right);
    quadraticsFor(left, tolerance, 1, out);
    quadraticsFor(right, tolerance, 1, out);
    for (size_t k = from; k < out.size(); ++k) {
      out[k].flags = r.flags & ~3;
      if (k == from) out[k].flags |= r.flags & 1;
      if (k + 1 == out.size()) out[k].flags |= r.flags & 2;
    }
    // The ends exactly where the result has them.
    out[from].xa = r.xa, out[from].ya = r.ya;
    out.back().xe = r.xe, out.back().ye = r.ye;
  }
}

}  // namespace

int qq_rebuild(int rcount, IkArray<const int16_t> rlabels, IkArray<const float> rx, IkArray<const float> ry,
               int qcount, IkArray<const int16_t> qlabels, IkArray<const float> qx, IkArray<const float> qy,
               int bcount, IkArray<const int16_t> blabels, IkArray<const float> bx, IkArray<const float> by,
               int& ocount, IkArray<int16_t> olabels, IkArray<float> ox, IkArray<float> oy, int capacity,
               float tolerance) {
  ocount = 0;
  std::vector<qq_segment> quads, matched, out;
  std::vector<be_segment> unedited, result;
  try {
    quads.resize(size_t(std::max(qcount, 1)));
    unedited.resize(size_t(std::max(bcount, 1)));
    result.resize(size_t(std::max(rcount, 1)));
    matched.resize(size_t(std::max(rcount, 1)));
  } catch (const std::bad_alloc&) {
    return 100;
  }
  const int nq = qq_segments_(qcount, qlabels, qx, qy, quads);
  const int nb = be_segments_(bcount, blabels, bx, by, unedited);
  int nr = be_segments_(rcount, rlabels, rx, ry, result);
  qq_match_segments_(nr, result, std::min(nq, nb), unedited, quads, matched);
  try {
    rebuildUnmatched(nr, result, matched, std::min(nq, nb), unedited, tolerance, out);
  } catch (const std::bad_alloc&) {
    return 100;
  }
  nr = int(out.size());
  const int64_t room = std::min<int64_t>({int64_t(capacity), olabels.size(), ox.size(), oy.size()});
  auto store = [&](int16_t label, float px, float py) {
    if (ocount >= room) return false;
    ++ocount;
    olabels[ocount] = label, ox[ocount] = px, oy[ocount] = py;
    return true;
  };
  // Contours end where the result's contours end (a zero-length segment
  // back at the start closes nothing). A contour whose unedited form starts
  // at a control point turns back to start there.
  int start = 0, offStart = 0;
  bool newContour = true;
  for (int i = 0; i < nr; ++i) {
    const qq_segment& s = out[size_t(i)];
    if (newContour) {
      if (!store(KXB_START, s.xa, s.ya)) return IK_NO_ROOM;
      start = ocount;
      offStart = 0;
      newContour = false;
    }
    if (s.type == 0) {
      newContour = true;  // a lone point
      continue;
    }
    if (s.type != 1) {
      if (!store(KXB_CONTROL, s.xc, s.yc)) return IK_NO_ROOM;
      if (s.flags & 4) offStart = ocount;
    }
    const bool closes = (s.flags & 2) || i == nr - 1;
    float ex = s.xe, ey = s.ye;
    if (closes && std::fabs(ex - ox[start]) < 1 && std::fabs(ey - oy[start]) < 1) ex = ox[start], ey = oy[start];
    if (!store(KXB_ANCHOR, ex, ey)) return IK_NO_ROOM;
    if (!closes) continue;
    newContour = true;
    if (offStart && ex == ox[start] && ey == oy[start]) {
      olabels[start] = KXB_ANCHOR;
      std::rotate(olabels.data() + start - 1, olabels.data() + offStart - 1, olabels.data() + ocount - 1);
      std::rotate(ox.data() + start - 1, ox.data() + offStart - 1, ox.data() + ocount - 1);
      std::rotate(oy.data() + start - 1, oy.data() + offStart - 1, oy.data() + ocount - 1);
      olabels[start] = KXB_START;
      olabels[ocount] = KXB_CONTROL, ox[ocount] = ox[start], oy[ocount] = oy[start];
    }
  }
  return 0;
}
