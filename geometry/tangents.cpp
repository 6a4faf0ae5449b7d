// Spline tangents for runs of curve points. The solvers here are this
// library's own: their end conditions and limits differ from the tangent
// estimation of the stem recogniser and of the outline conversion kernel.
#include "geometry/tangents.h"

#include <cmath>
#include <vector>

namespace {

struct SplineVector {
  double x = 0, y = 0;
};

// Weight and right-hand side of the chord from point i to point i + 1.
struct SplineChord {
  double w;
  SplineVector r;
};

SplineChord splineChord(const TGF_Point* points, int32_t i, int32_t j) {
  const double dx = double(points[j - 1].x) - points[i - 1].x, dy = double(points[j - 1].y) - points[i - 1].y;
  const double h2 = dx * dx + dy * dy;
  if (!(h2 > 1e-12)) return {1, {3, 0}};
  return {1 / std::sqrt(h2), {3 * dx / h2, 3 * dy / h2}};
}

// The unit direction of the chord from point i to point j, (1, 0) for a
// chord of at most 1e-6.
SplineVector chordDirection(const TGF_Point* points, int32_t i, int32_t j) {
  const double dx = double(points[j - 1].x) - points[i - 1].x, dy = double(points[j - 1].y) - points[i - 1].y;
  const double h = std::sqrt(dx * dx + dy * dy);
  if (!(h > 1e-6)) return {1, 0};
  return {dx / h, dy / h};
}

double limitFactor(double f) {
  if (f > 1e15) return 1e15;
  if (f < -1e15) return -1e15;
  return f;
}

void normalise(double* x, double* y) {
  const double len = std::sqrt(*x * *x + *y * *y);
  if (len > 0) {
    *x /= len;
    *y /= len;
  }
}

// The tridiagonal system over points s .. e with the given or free ends,
// by forward elimination and back substitution.
void solveOpen(const TGF_Point* points, int32_t s, int32_t e, const SplineVector* startGiven,
               const SplineVector* endGiven, double* tx, double* ty) {
  const int32_t n = e - s + 1;
  std::vector<SplineChord> chord(static_cast<size_t>(n - 1));
  for (int32_t k = 0; k + 1 < n; ++k) chord[size_t(k)] = splineChord(points, s + k, s + k + 1);
  std::vector<double> lower(size_t(n), 0.0), diag(size_t(n), 0.0), upper(size_t(n), 0.0);
  std::vector<SplineVector> rhs(static_cast<size_t>(n));
  for (int32_t k = 0; k < n; ++k) {
    const size_t i = size_t(k);
    if (k == 0) {
      if (startGiven) {
        diag[i] = 1;
        rhs[i] = *startGiven;
      } else {
        diag[i] = 2 * chord[0].w;
        upper[i] = chord[0].w;
        rhs[i] = chord[0].r;
      }
    } else if (k == n - 1) {
      if (endGiven) {
        diag[i] = 1;
        rhs[i] = *endGiven;
      } else {
        lower[i] = chord[i - 1].w;
        diag[i] = 2 * chord[i - 1].w;
        rhs[i] = chord[i - 1].r;
      }
    } else {
      lower[i] = chord[i - 1].w;
      diag[i] = 2 * (chord[i - 1].w + chord[i].w);
      upper[i] = chord[i].w;
      rhs[i] = {chord[i - 1].r.x + chord[i].r.x, chord[i - 1].r.y + chord[i].r.y};
    }
  }
  for (size_t i = 1; i < size_t(n); ++i) {
    const double f = lower[i] / diag[i - 1];
    diag[i] -= f * upper[i - 1];
    rhs[i].x -= f * rhs[i - 1].x;
    rhs[i].y -= f * rhs[i - 1].y;
  }
  std::vector<SplineVector> t(static_cast<size_t>(n));
  for (size_t i = size_t(n); i-- > 0;) {
    double x = rhs[i].x, y = rhs[i].y;
    if (i + 1 < size_t(n)) {
      x -= upper[i] * t[i + 1].x;
      y -= upper[i] * t[i + 1].y;
    }
    t[i] = {x / diag[i], y / diag[i]};
  }
  for (int32_t k = 0; k < n; ++k) {
    double x = t[size_t(k)].x, y = t[size_t(k)].y;
    normalise(&x, &y);
    tx[s + k] = x;
    ty[s + k] = y;
  }
}

// The whole closed contour 1 .. count as a periodic spline (point count is
// point 1): Gaussian elimination of the symmetric cyclic system, keeping
// the fill of the last column (equal to that of the last row), with the
// elimination factors limited to 1e15.
void solvePeriodic(const TGF_Point* points, int32_t count, double* tx, double* ty) {
  const int32_t m = count - 1;  // unknowns: points 1 .. count - 1
  std::vector<SplineChord> chord(static_cast<size_t>(m));
  for (int32_t k = 0; k < m; ++k) chord[size_t(k)] = splineChord(points, k + 1, k + 2);
  const auto prevChord = [&](int32_t k) -> const SplineChord& { return chord[size_t(k == 0 ? m - 1 : k - 1)]; };
  std::vector<double> diag(size_t(m), 0.0), upper(size_t(m), 0.0), column(size_t(m), 0.0);
  std::vector<SplineVector> rhs(static_cast<size_t>(m));
  for (int32_t k = 0; k < m; ++k) {
    const SplineChord& before = prevChord(k);
    const SplineChord& after = chord[size_t(k)];
    diag[size_t(k)] = 2 * (before.w + after.w);
    rhs[size_t(k)] = {before.r.x + after.r.x, before.r.y + after.r.y};
    if (k + 2 < m) upper[size_t(k)] = after.w;
  }
  // Row 0 reaches back to the last unknown; row m - 2 reaches forward to it.
  column[0] += chord[size_t(m - 1)].w;
  column[size_t(m - 2)] += chord[size_t(m - 2)].w;
  const size_t last = size_t(m - 1);
  for (size_t j = 0; j + 1 < last; ++j) {
    // Row j + 1 below the diagonal holds the weight of chord j.
    const double f = limitFactor(chord[j].w / diag[j]);
    diag[j + 1] -= f * upper[j];
    column[j + 1] -= f * column[j];
    rhs[j + 1].x -= f * rhs[j].x;
    rhs[j + 1].y -= f * rhs[j].y;
    // The last row: its entry at j equals column[j] (the matrix stays
    // symmetric), and its entry at j + 1 becomes column[j + 1] as updated.
    const double g = limitFactor(column[j] / diag[j]);
    diag[last] -= g * column[j];
    rhs[last].x -= g * rhs[j].x;
    rhs[last].y -= g * rhs[j].y;
  }
  const double g = limitFactor(column[last - 1] / diag[last - 1]);
  diag[last] -= g * column[last - 1];
  rhs[last].x -= g * rhs[last - 1].x;
  rhs[last].y -= g * rhs[last - 1].y;
  std::vector<SplineVector> t(static_cast<size_t>(m));
  t[last] = {rhs[last].x / diag[last], rhs[last].y / diag[last]};
  for (size_t j = last; j-- > 0;) {
    double x = rhs[j].x - column[j] * t[last].x, y = rhs[j].y - column[j] * t[last].y;
    if (j + 1 < last) {
      x -= upper[j] * t[j + 1].x;
      y -= upper[j] * t[j + 1].y;
    }
    t[j] = {x / diag[j], y / diag[j]};
  }
  for (int32_t k = 0; k < m; ++k) {
    double x = t[size_t(k)].x, y = t[size_t(k)].y;
    normalise(&x, &y);
    tx[k + 1] = x;
    ty[k + 1] = y;
  }
  tx[count] = tx[1];
  ty[count] = ty[1];
}

}  // namespace

void TGF_Run_Tangents(const TGF_Point* points, int32_t s, int32_t e, int32_t count, double* tx, double* ty) {
  if (!points || !tx || !ty || s < 1 || e > count || e - s < 2) return;
  const TGF_Point& first = points[0];
  const TGF_Point& lastPoint = points[count - 1];
  const bool closed = std::fabs(double(lastPoint.x) - first.x) <= (std::fabs(double(first.x)) + 1) * 1e-6 &&
                      std::fabs(double(lastPoint.y) - first.y) <= (std::fabs(double(first.y)) + 1) * 1e-6;
  const auto isTangent = [&](int32_t i) { return points[i - 1].type == TGF_POINT_TANGENT; };
  const bool lastIsCurve = lastPoint.type == TGF_POINT_CURVE;
  SplineVector startDir, endDir;
  bool startGiven = false, endGiven = false;
  if (closed && s == 1 && e == count) {
    if (lastIsCurve) {
      solvePeriodic(points, count, tx, ty);
      return;
    }
  } else if (closed) {
    if (isTangent(s) || (s == 1 && isTangent(count))) {
      startGiven = true;
      startDir = s == 1 ? chordDirection(points, count - 1, count) : chordDirection(points, s - 1, s);
    }
    if (isTangent(e)) {
      endGiven = true;
      endDir = e == count ? chordDirection(points, 1, 2) : chordDirection(points, e, e + 1);
    }
  } else {
    if (isTangent(s) && s > 1) {
      startGiven = true;
      startDir = chordDirection(points, s - 1, s);
    }
    if (isTangent(e) && e < count) {
      endGiven = true;
      endDir = chordDirection(points, e, e + 1);
    }
  }
  solveOpen(points, s, e, startGiven ? &startDir : nullptr, endGiven ? &endDir : nullptr, tx, ty);
  // A free end on a closed contour: the closing curve point continues the
  // tangent of point 1 (once point 1 has one).
  if (closed && !(s == 1 && e == count) && !endGiven && lastIsCurve && (tx[1] != 0 || ty[1] != 0)) {
    tx[count] = tx[1];
    ty[count] = ty[1];
  }
}
