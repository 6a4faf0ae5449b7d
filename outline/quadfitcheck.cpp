// The fit against the curve itself: the tolerance checks of the quadratic
// road (see quadfitcheck.h), each a sure bound where it says a fit holds.
#include "outline/quadfitcheck.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quadfit {
namespace {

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

}  // namespace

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

bool quadraticWithin(const Pt c[4], Pt a, Pt q, Pt b, double tolerance) {
  const Pt e1 = a + (2.0 / 3) * (q - a), e2 = b + (2.0 / 3) * (q - b);
  return withinTolerance(c[0] - a, c[1] - e1, c[2] - e2, c[3] - b, tolerance, 0);
}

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

bool piecesWithin(const Pt c[4], Pt a, Pt q1, Pt m, Pt q2, Pt b, double tolerance, int depth) {
  const double t = nearestParameter(c, m);
  if (!(t > 0 && t < 1)) return false;
  Pt left[4], right[4];
  cubicPart(c, 0, t, left);
  cubicPart(c, t, 1, right);
  return quadraticWithinSplit(left, a, q1, m, tolerance, depth) &&
         quadraticWithinSplit(right, m, q2, b, tolerance, depth);
}

bool quadraticWithinSplit(const Pt c[4], Pt a, Pt q, Pt b, double tolerance, int depth) {
  if (quadraticWithinMatched(c, a, q, b, tolerance)) return true;
  if (depth <= 0) return false;
  const Pt q1 = 0.5 * (a + q), q2 = 0.5 * (q + b), m = 0.5 * (q1 + q2);
  return piecesWithin(c, a, q1, m, q2, b, tolerance, depth - 1);
}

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

}  // namespace quadfit
