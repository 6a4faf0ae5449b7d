// Bezier and conic curve fitting.
#include "outline/curvefit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "outline/ikgeometry.h"
#include "outline/kxb.h"

namespace {

// Work values of the fits.
struct FitScratch {
  // u and next hold point parameters indexed from 1, with element 0 unused; hx and hy collect the
  // points of one half for conic_split_. The vectors live on between calls, so assign and clear
  // can reuse their storage.
  std::vector<float> u, next, hx, hy;
  char reason[33] = "";
  int outcome = 0;
};
FitScratch fitScratch;

// Set as the error on entry to bezier_fit_, so that its early returns need no assignment of their
// own.
constexpr float kFailed = 32768.0f;

// Keeps the text at a fixed 32 characters plus terminator: a shorter text is padded with blanks, a
// longer one cut. The negative leg text has 23 characters and gets 9 blanks.
void setReason(const char* text) {
  fitScratch.outcome = 2;
  std::memset(fitScratch.reason, ' ', 32);
  std::memcpy(fitScratch.reason, text, std::min<size_t>(32, std::strlen(text)));
  fitScratch.reason[32] = 0;
}

// Positive when b points counterclockwise of a, with y upwards; the side tests and signed areas
// below rest on this sign.
inline float cross(float ax, float ay, float bx, float by) { return ax * by - ay * bx; }
inline float dot(float ax, float ay, float bx, float by) { return ax * bx + ay * by; }

}  // namespace

// The pointer leads into the shared scratch, so the next fit that sets a reason changes the text
// behind it.
const char* bezier_fit_reason() { return fitScratch.reason; }
int bezier_fit_outcome() { return fitScratch.outcome; }

namespace {

// bezier_offsets_ taking its values by copy, so that the foot search keeps
// the segment in registers over its rounds.
inline void offsetsAt(float x0, float x1, float x2, float x3, float y0, float y1, float y2, float y3, float qx,
                      float qy, float t, float& normal, float& tangential) {
  const float s = 1 - t;
  const float bx = s * s * s * x0 + 3 * s * s * t * x1 + 3 * s * t * t * x2 + t * t * t * x3;
  const float by = s * s * s * y0 + 3 * s * s * t * y1 + 3 * s * t * t * y2 + t * t * t * y3;
  // The derivative's common factor 3 is dropped, since the vector is normalised below and just its
  // direction counts.
  float dx = s * s * (x1 - x0) + 2 * s * t * (x2 - x1) + t * t * (x3 - x2);
  float dy = s * s * (y1 - y0) + 2 * s * t * (y2 - y1) + t * t * (y3 - y2);
  // Reached for instance at t = 0 when the first two control points coincide; the division by len
  // would then give NaN.
  if (dx == 0 && dy == 0) {
    // No derivative here: the direction towards the next distinct control
    // point (forwards in the first half, arriving in the second).
    const float fx[] = {x1 - x0, x2 - x0, x3 - x0}, fy[] = {y1 - y0, y2 - y0, y3 - y0};
    const float gx[] = {x3 - x2, x3 - x1, x3 - x0}, gy[] = {y3 - y2, y3 - y1, y3 - y0};
    const float* cx = t < 0.5f ? fx : gx;
    const float* cy = t < 0.5f ? fy : gy;
    // Stays in force when all four control points coincide, so that len is 1 and not 0.
    dx = 1, dy = 0;
    for (int i = 0; i < 3; ++i)
      if (cx[i] != 0 || cy[i] != 0) {
        dx = cx[i], dy = cy[i];
        break;
      }
  }
  const float len = std::sqrt(dx * dx + dy * dy);
  const float tx = dx / len, ty = dy / len;
  const float rx = qx - bx, ry = qy - by;
  // The vector from curve to query point is split along the unit tangent: normal is positive to
  // the left of travel, tangential is positive when the query lies ahead of the curve point.
  normal = tx * ry - ty * rx;
  tangential = tx * rx + ty * ry;
}

}  // namespace

void bezier_offsets_(const float& x0, const float& x1, const float& x2, const float& x3, const float& y0,
                     const float& y1, const float& y2, const float& y3, const float& qx, const float& qy,
                     const float& t, float& normal, float& tangential) {
  offsetsAt(x0, x1, x2, x3, y0, y1, y2, y3, qx, qy, t, normal, tangential);
}

void bezier_foot_(const float& qx, const float& qy, const float& x0, const float& y0, const float& x1,
                  const float& y1, const float& x2, const float& y2, const float& x3, const float& y3, float& t,
                  float& normal, float& tangential) {
  // Bisection on the sign of the tangential offset: a positive one means the foot lies later, so
  // low moves up; otherwise high comes down. This relies on a single sign change over [0, 1]. A
  // query beyond the far end gives u = 0.5, 0.75, 0.875 and so on towards 1.
  float low = 0, high = 1, u = 0.5f, n = 0, g = 0;
  for (int i = 0; i < 49; ++i) {
    offsetsAt(x0, x1, x2, x3, y0, y1, y2, y3, qx, qy, u, n, g);
    if (g <= 0)
      high = u;
    else
      low = u;
    // Once the midpoint stays where it is, the offsets there are the ones
    // just found.
    const float mid = (low + high) / 2;
    // Towards 1 the floats run out after some two dozen halvings and this test ends the loop.
    // Towards 0 they grow ever finer, so there the limit of 49 rounds ends it.
    if (mid == u) break;
    u = mid;
  }
  t = u;
  normal = n;
  tangential = g;
}

void segment_offsets_(const float& qx, const float& qy, const float& ax, const float& ay, const float& bx,
                      const float& by, float& distance, float& ux, float& uy, int& outside) {
  float len = 0;
  unit_vector_(ax, ay, bx, by, len, ux, uy);
  const float dx = qx - ax, dy = qy - ay;
  // Measured to the infinite line and positive to the left of a to b; outside tells separately
  // whether the foot misses the segment. With a = (0, 0), b = (10, 0), q = (12, 3) distance is 3,
  // along is 12 and outside is 1. A foot exactly on an end counts as inside.
  distance = ux * dy - uy * dx;
  const float along = dot(ux, uy, dx, dy);
  outside = along < 0 || along > len ? 1 : 0;
}

// Point i has its label in labels[i + 1]. A start inside a contour skips ahead to the next
// KXB_START; when there is none, both results stay -1. With starts at points 0 and 3 of n = 5,
// start 0 gives 0..2 and start 1 gives 3..4.
void next_contour_range_(int n, IkArray<const int16_t> labels, int start, int& first, int& last) {
  first = -1;
  last = -1;
  for (int i = std::max(start, 0); i < n; ++i)
    if (labels[i + 1] == KXB_START) {
      first = i;
      break;
    }
  if (first < 0) return;
  last = first;
  while (last < n - 1 && labels[last + 2] != KXB_START) ++last;
}

void bezier_inflection_(FitPts x, FitPts y, const int& k, int& found, float& t) {
  found = 0;
  t = 0;
  // First and second derivative are parallel at an inflection. With the coefficient vectors a, b,
  // c that condition is cross(b, c) t^2 + cross(a, c) t + cross(a, b) = 0; dividing by d leaves
  // t^2 + 2pt + q = 0.
  const float ax = x[k + 1] - x[k], ay = y[k + 1] - y[k];
  const float bx = x[k] - 2 * x[k + 1] + x[k + 2], by = y[k] - 2 * y[k + 1] + y[k + 2];
  const float cx = 3 * x[k + 1] - x[k] - 3 * x[k + 2] + x[k + 3], cy = 3 * y[k + 1] - y[k] - 3 * y[k + 2] + y[k + 3];
  const float d = cross(bx, by, cx, cy);
  if (d == 0) return;
  const float p = 0.5f * cross(ax, ay, cx, cy) / d, q = cross(ax, ay, bx, by) / d;
  const float disc = p * p - q;
  // Written as a negation so that a NaN leaves here as well.
  if (!(disc >= 0)) return;
  const float r = std::sqrt(disc);
  const float roots[2] = {-p - r, -p + r};
  float candidate = -1;
  for (float root : roots)
    if (root > 0 && root < 1 && (candidate < 0 || root < candidate)) candidate = root;
  // The smallest root inside (0, 1) decides alone. Roots at 0.05 and 0.5 therefore report nothing,
  // since the first is too near the start and the second was passed over.
  if (candidate >= 0.1f && candidate <= 0.9f) {
    found = 1;
    t = candidate;
  }
}

// ---- bezier_fit_ ------------------------------------------------------------------------

namespace {

// Control points in the input's own units; scale enters when bezier_fit_ writes its result.
struct FitCurve {
  float p0x, p0y, p1x, p1y, p2x, p2y, p3x, p3y;
};

// The two leg lengths along the end tangents that fit points 2..n-1 at
// parameters u best (least squares); null, or why no curve fits.
const char* fitLegs(int n, FitPts x, FitPts y, const std::vector<float>& u, float t0x, float t0y, float t1x,
                    float t1y, float c, float s, float& alpha, float& beta) {
  // With P1 = P0 + alpha * t0 and P2 = P3 - beta * t1 the cubic is linear in alpha and beta, which
  // leaves two normal equations. The a terms are their matrix, r the points' share, and c1..c4 the
  // share of the fixed ends. A common factor 9 is taken out, hence the thirds.
  const float p0x = x[1], p0y = y[1], p3x = x[n], p3y = y[n];
  double a11 = 0, a12 = 0, a21 = 0, a22 = 0, r1 = 0, r2 = 0, c1 = 0, c2 = 0, c3 = 0, c4 = 0;
  for (int i = 2; i <= n - 1; ++i) {
    const double t = u[size_t(i)], sp = 1 - t, b = sp * t;
    a11 += sp * sp * b * b;
    a12 -= b * b * b * c;
    a21 += b * b * b * c;
    a22 -= t * t * b * b;
    r1 += b * sp * dot(t0x, t0y, x[i], y[i]);
    r2 += b * t * dot(t1x, t1y, x[i], y[i]);
    const double w1 = (sp / 3 + t) * b, w2 = (t / 3 + sp) * b;
    c1 += w1 * sp * sp * sp;
    c2 += w2 * b * t;
    c3 += w1 * b * sp;
    c4 += w2 * t * t * t;
  }
  const double det = a11 * a22 - a12 * a21;
  // Without inner points (n = 2) the sums are all zero and the fit ends here. A single inner point
  // also does so when the end tangents are parallel, because both equations then say the same; at
  // u = 0.5 with perpendicular tangents det is about -0.00024 and passes.
  if (std::fabs(det) < 1e-8) return " dETERMINAT(a) -> 0  IN bezier";
  const double q1 = r1 / 3 - dot(t0x, t0y, p0x, p0y) * c1 - dot(t0x, t0y, p3x, p3y) * c2;
  const double q2 = r2 / 3 - dot(t1x, t1y, p0x, p0y) * c3 - dot(t1x, t1y, p3x, p3y) * c4;
  alpha = float((a22 * q1 - a12 * q2) / det), beta = float((a11 * q2 - a21 * q1) / det);
  // A negative leg would put a control point behind its end, against the given tangent.
  if (alpha < 0 || beta < 0) return " nEGATIVE LEG IN bezier";
  if (s != 0) {
    const float dx = p3x - p0x, dy = p3y - p0y;
    // Distances from each end to the meeting point of the tangent lines; parallel tangents have
    // none, hence the test on s. For ends (0, 0) and (10, 10) with tangents (1, 0) and (0, 1) both
    // are 10, so legs of 12 cross and are refused while legs of 6 pass.
    const float s0 = (t1y * dx - t1x * dy) / s, s1 = (t0x * dy - t0y * dx) / s;
    if (s0 >= 0 && s0 <= alpha && s1 >= 0 && s1 <= beta) return " cROSSING LEGS IN bezier";
  }
  return nullptr;
}

// Each inner point's parameter moved towards its nearest point on the
// curve (into `next`); `worst` gets the largest normal offset, `converged`
// false where a point still moved. Null, or why the fit fails.
const char* correctParameters(int n, FitPts x, FitPts y, FitPts d, const FitCurve& b, float tolerance,
                              const std::vector<float>& u, std::vector<float>& next, float& worst, bool& converged) {
  for (int i = 2; i <= n - 1; ++i) {
    float t = u[size_t(i)], remembered = 0;
    for (int correction = 1;; ++correction) {
      if (correction == 10) return " nO CONVERGENCE IN bezier";
      float normal = 0, g = 0;
      bezier_offsets_(b.p0x, b.p1x, b.p2x, b.p3x, b.p0y, b.p1y, b.p2y, b.p3y, x[i], y[i], t, normal, g);
      float dt = 0;
      // Turns the tangential offset into a parameter step at the rate of the neighbouring chord. A
      // parameter interval of 0.2 over a chord of 50 with g = -5 gives dt = -0.02. A chord of
      // length zero gives no step, so coinciding points do not divide by zero.
      if (g < 0 && d[i - 1] > 0) dt = (u[size_t(i)] - u[size_t(i - 1)]) * g / d[i - 1];
      if (g > 0 && d[i] > 0) dt = (u[size_t(i + 1)] - u[size_t(i)]) * g / d[i];
      if (dt != 0) {
        if (remembered == 0) {
          remembered = dt;
        } else if ((dt > 0) != (remembered > 0)) {
          // A step against the remembered direction means the point was overshot, so it is halved
          // to damp the swing. Clearing the memory lets the following step set a new direction.
          dt *= 0.5f;
          remembered = 0;
        }
      }
      t += dt;
      if (t <= 0 || t >= 1) return " t OUTSIDE UNIT RANGE IN bezier";
      worst = std::max(worst, std::fabs(normal));
      // A small step is enough to settle a point even if its normal offset exceeds the tolerance.
      // A successful fit can thus return an error above tolerance, and the caller has to compare
      // the two.
      if (std::fabs(dt) <= 0.001f || std::fabs(normal) <= tolerance) break;
      converged = false;
    }
    // Kept apart from u, because the next point's step still reads this point's old parameter.
    next[size_t(i)] = t;
  }
  return nullptr;
}

}  // namespace

void bezier_fit_(const int& n, FitPts x, FitPts y, FitPts d, const float& t0x, const float& t0y, const float& t1x,
                 const float& t1y, const float& scale, const float& tolerance, float& error, IkArray<float> ox,
                 IkArray<float> oy, IkArray<int16_t> olab) {
  // Alternates two steps: fitLegs finds the best legs for fixed parameters, then correctParameters
  // moves the parameters for that fixed curve. Outcome 1 is set in advance, so running out of
  // passes needs no further bookkeeping.
  error = kFailed;
  fitScratch.outcome = 1;
  if (n < 2) {
    setReason(" dETERMINAT(a) -> 0  IN bezier");
    return;
  }
  auto& u = fitScratch.u;
  auto& next = fitScratch.next;
  u.assign(size_t(n) + 1, 0);
  for (int i = 1; i < n; ++i) u[size_t(i + 1)] = u[size_t(i)] + d[i];
  const float total = u[size_t(n)];
  // Parameters follow the chord lengths: d = 10, 30, 60 gives 0, 0.1, 0.4, 1. If the chords add up
  // to zero, the points are spread evenly instead, for n = 5 as 0, 0.25, 0.5, 0.75, 1.
  for (int i = 1; i <= n; ++i) u[size_t(i)] = total > 0 ? u[size_t(i)] / total : float(i - 1) / float(n - 1);
  // Gives next its size before correctParameters writes into it by index.
  next = u;
  const float c = dot(t0x, t0y, t1x, t1y), s = cross(t0x, t0y, t1x, t1y);
  const float p0x = x[1], p0y = y[1], p3x = x[n], p3y = y[n];
  for (int pass = 1;; ++pass) {
    if (pass > 25) return;
    float alpha = 0, beta = 0;
    if (const char* reason = fitLegs(n, x, y, u, t0x, t0y, t1x, t1y, c, s, alpha, beta)) {
      setReason(reason);
      return;
    }
    const float p1x = p0x + alpha * t0x, p1y = p0y + alpha * t0y;
    const float p2x = p3x - beta * t1x, p2y = p3y - beta * t1y;
    const FitCurve curve{p0x, p0y, p1x, p1y, p2x, p2y, p3x, p3y};
    float worst = 0;
    bool converged = true;
    if (const char* reason = correctParameters(n, x, y, d, curve, tolerance, u, next, worst, converged)) {
      setReason(reason);
      return;
    }
    // True when no point needed a second correction round. Each inner point was then measured
    // once, against this very curve, so worst belongs to the curve being written.
    if (converged) {
      fitScratch.outcome = 0;
      // Element 1, the start point, is left to the caller. The coordinates are scaled but error
      // stays in the input's units.
      ox[2] = scale * p1x, oy[2] = scale * p1y, olab[2] = KXB_CONTROL;
      ox[3] = scale * p2x, oy[3] = scale * p2y, olab[3] = KXB_CONTROL;
      ox[4] = scale * p3x, oy[4] = scale * p3y, olab[4] = KXB_SOFT;
      error = worst;
      return;
    }
    for (int i = 2; i <= n - 1; ++i) u[size_t(i)] = next[size_t(i)];
  }
}

// ---- conics ---------------------------------------------------------------------------------

int line_meet_(float ax, float ay, float cx, float cy, float ex, float ey, float& x, float& y) {
  // Meets the line from the origin along c with the line through a along e. The sign test asks for
  // a meeting forward along one direction and backward along the other. With a = (4, 3), c = (1,
  // 0), e = (0, 1) the result is (4, 0). On 0, x and y are not written.
  const float ce = cross(cx, cy, ex, ey);
  const float ae = cross(ax, ay, ex, ey), ac = cross(ax, ay, cx, cy);
  if (ce == 0 || !((ae > 0 && ac < 0) || (ae < 0 && ac > 0))) return 0;
  const float lambda = ae / ce;
  x = lambda * cx;
  y = lambda * cy;
  return 1;
}

int control_between_(float cx, float cy, float dx, float dy) {
  // Tests whether the control's foot falls on the chord from the origin to d, ends included. For d
  // = (10, 0) the control (4, 7) passes and (12, 7) does not.
  return dot(cx, cy, dx, dy) >= 0 && dot(dx, dy, dx - cx, dy - cy) >= 0 ? 1 : 0;
}

namespace {

// Largest distance of points 0..n-1 (relative to point 0) from the arc with
// control C and conic factor g; 0 when the control lies on the chord line.
float arcError(int n, FitPts x, FitPts y, float cx, float cy, float g, bool& onChord) {
  const float dxx = x[n + 1] - x[1], dyy = y[n + 1] - y[1];
  const float ax = dxx - 2 * cx, ay = dyy - 2 * cy;
  // Twice the cross product of chord and control, the divisor of the implicit equation below. It
  // is zero when the control lies on the chord line or the ends coincide, and there is no arc to
  // measure then.
  const float kappa = 2 * cross(dxx, dyy, cx, cy);
  onChord = kappa == 0;
  if (onChord) return 0;
  float worst = 0;
  // Samples 1..n + 1 lie inside the views (checked above): plain pointers.
  const float *sx = &x[1], *sy = &y[1];
  for (int j = 0; j <= n - 1; ++j) {
    const float px = sx[j] - sx[0], py = sy[j] - sy[0];
    const float dp = cross(dxx, dyy, px, py), ap = cross(ax, ay, px, py);
    // f is zero on the conic through both ends with the control's tangents. Dividing |f| by the
    // length of its gradient gives the distance to first order, which is accurate for points near
    // the arc.
    const float f = (g * dp * dp + ap * ap) / kappa + 2 * cross(cx, cy, px, py);
    const float gx = (2 * g * dp * -dyy + 2 * ap * -ay) / kappa - 2 * cy;
    const float gy = (2 * g * dp * dxx + 2 * ap * ax) / kappa + 2 * cx;
    const float grad = std::sqrt(gx * gx + gy * gy);
    const float e = grad > 0 ? std::fabs(f) / grad : std::fabs(f);
    worst = std::max(worst, e);
  }
  return worst;
}

}  // namespace

int parabola_error_(int n, FitPts x, FitPts y, float cx, float cy, float& error) {
  bool onChord = false;
  error = arcError(n, x, y, cx, cy, 0, onChord);
  // The return value has to be read with error: 0 means nothing was measured, although error is
  // then 0 too.
  return onChord ? 0 : 1;
}

void conic_error_(int n, FitPts x, FitPts y, float cx, float cy, float w, float& error) {
  bool onChord = false;
  // Maps the middle weight to the conic factor and needs w other than 0. w = 1 gives 0, the
  // parabola; w = 0.5 gives 3 and w = 3 gives -8/9.
  error = arcError(n, x, y, cx, cy, (1 - w * w) / (w * w), onChord);
}

void conic_normal_equations_(int n, FitPts x, FitPts y, double m[9], double v[3]) {
  for (int i = 0; i < 9; ++i) m[i] = 0;
  for (int i = 0; i < 3; ++i) v[i] = 0;
  const double dx = double(x[n + 1]) - x[1], dy = double(y[n + 1]) - y[1];
  for (int j = 0; j <= n - 1; ++j) {
    const double px = double(x[j + 1]) - x[1], py = double(y[j + 1]) - y[1];
    // The three terms and val are all zero at both chord ends, so whatever coefficients the
    // equations yield, the conic runs through the ends exactly. m is filled row by row and
    // symmetric.
    const double r[3] = {py * (dy - py), px * (dx - px), dx * py + dy * px - 2 * px * py};
    const double val = dx * py - dy * px;
    for (int a = 0; a < 3; ++a) {
      v[a] += val * r[a];
      for (int b = 0; b < 3; ++b) m[3 * a + b] += r[a] * r[b];
    }
  }
}

int conic_fit_free_(int n, FitPts x, FitPts y, float& cx, float& cy, float& rho, float& error) {
  double m[9], v[3];
  conic_normal_equations_(n, x, y, m, v);
  const double dx = double(x[n + 1]) - x[1], dy = double(y[n + 1]) - y[1];
  const double dd = dx * dx + dy * dy;
  if (dd == 0) return 0;  // both ends together: no chord to fit over
  // Dividing both sides alike leaves the solution unchanged but sets the size of det that the
  // threshold below meets.
  for (double& e : m) e /= dd;
  for (double& e : v) e /= dd;
  auto det3 = [](const double a[9]) {
    return a[0] * (a[4] * a[8] - a[5] * a[7]) - a[1] * (a[3] * a[8] - a[5] * a[6]) +
           a[2] * (a[3] * a[7] - a[4] * a[6]);
  };
  const double det = det3(m);
  // Points on one straight line make the three terms proportional, and fewer than three inner
  // points cannot fix three unknowns. Both are answered with rho = 0, a flat arc; cx and cy are
  // not written, so the caller must look at rho first.
  if (std::fabs(det) <= 1e-7) {
    rho = 0;
    error = 0;
    return 1;
  }
  double sol[3];
  // Cramer's rule: v replaces one column of the matrix at a time.
  for (int col = 0; col < 3; ++col) {
    double a[9];
    std::memcpy(a, m, sizeof a);
    for (int row = 0; row < 3; ++row) a[3 * row + col] = v[row];
    sol[col] = det3(a) / det;
  }
  const double a = sol[0], b = sol[1], c = sol[2];
  // The meeting point of the conic's tangents at the two ends, relative to point 0.
  const float ccx = float(0.5 * (dx - c * dx - a * dy)), ccy = float(0.5 * (dy + c * dy + b * dx));
  if (!control_between_(ccx, ccy, float(dx), float(dy))) return 0;
  // a = b = 1 and c = 0 is a quarter circle: q = 2, w = 0.7071 and rho = 0.4142. With q at or
  // below zero the root does not exist and a parabola, w = 1, is taken.
  const double q = 1 + a * b - c * c;
  const float w = q <= 0 ? 1.0f : float(1 / std::sqrt(q));
  conic_error_(n, x, y, ccx, ccy, w, error);
  cx = x[1] + ccx;
  cy = y[1] + ccy;
  rho = w / (w + 1);
  return 1;
}

void conic_fit_tangents_(int n, FitPts x, FitPts y, const float& t0x, const float& t0y, const float& t1x,
                         const float& t1y, float& cx, float& cy, float& rho, float& error) {
  error = 0;
  const float s = cross(t0x, t0y, t1x, t1y);
  // Parallel tangents have no meeting point for a control. Pointing the same way they count as a
  // straight piece, rho 0; pointing opposite ways they are refused through error 99. cx and cy are
  // not written.
  if (std::fabs(s) <= 0.001f) {
    if (dot(t0x, t0y, t1x, t1y) >= 0) {
      rho = 0;
    } else {
      error = 99;
      rho = 1.0f;
    }
    return;
  }
  const float dx = x[n + 1] - x[1], dy = y[n + 1] - y[1];
  const float lambda = (t1y * dx - t1x * dy) / s;
  const float ccx = lambda * t0x, ccy = lambda * t0y;
  const float k = 0.5f * cross(dx, dy, ccx, ccy);
  double s1 = 0, s2 = 0;
  for (int j = 1; j <= n - 1; ++j) {
    const float px = x[j + 1] - x[1], py = y[j + 1] - y[1];
    // Signed triangle areas that place the point relative to the two ends and the control. On the
    // conic b * b = 4 * w * w * a * c holds, so the ratio of the two sums gives the squared
    // weight.
    const float a = 0.5f * cross(px, py, ccx, ccy), b = 0.5f * cross(dx, dy, px, py), c = k - a - b;
    s1 += double(b) * b;
    s2 += 4.0 * a * c;
  }
  if (s1 != 0 && s2 != 0) {
    const double w2 = s1 / s2;
    float w = w2 < 0 ? 1.0f : float(std::sqrt(w2));
    if (w > 0.001f) {
      conic_error_(n, x, y, ccx, ccy, w, error);
      cx = x[1] + ccx;
      cy = y[1] + ccy;
      rho = w / (w + 1);
      // The cap matches w = 3, since 3 / (3 + 1) = 0.75. The arc changes with it, so its error has
      // to be measured again.
      if (rho > 0.75f) {
        w = 3;
        conic_error_(n, x, y, ccx, ccy, w, error);
        rho = 0.75f;
      }
    }
  }
  if (!control_between_(ccx, ccy, dx, dy)) {
    // With at most two inner points the piece is flattened to a straight one; longer runs are
    // refused.
    if (n <= 3)
      rho = 0;
    else
      error = 99;
  }
}

void conic_fit_frame_(const int& n, FitPts x, FitPts y, const float& t0x, const float& t0y, const float& t1x,
                      const float& t1y, float& cx, float& cy, float& rho, float& error) {
  error = 1000.0f;
  const float s = cross(t0x, t0y, t1x, t1y);
  if (std::fabs(s) < 0.001f) return;
  const float dx = x[n] - x[1], dy = y[n] - y[1];
  const float lambda = (t1y * dx - t1x * dy) / s;
  cx = x[1] + lambda * t0x;
  cy = y[1] + lambda * t0y;
  // q is the fourth corner of the parallelogram over both ends and the control. In coordinates a,
  // b along e1 and e2 from there, the first point is (0, 1), the last (1, 0) and the control (1,
  // 1).
  const float qx = x[1] + x[n] - cx, qy = y[1] + y[n] - cy;
  const float e1x = cx - x[1], e1y = cy - y[1], e2x = cx - x[n], e2y = cy - y[n];
  const float delta = cross(e1x, e1y, e2x, e2y);
  if (delta == 0) return;
  auto coords = [&](int i, float& a, float& b) {
    const float rx = x[i] - qx, ry = y[i] - qy;
    a = (e2y * rx - e2x * ry) / delta;
    b = (e1x * ry - e1y * rx) / delta;
  };
  double s1 = 0, s2 = 0;
  for (int i = 2; i <= n - 1; ++i) {
    float a, b;
    coords(i, a, b);
    s1 += 1 - a * a - b * b;
    s2 += a + b - a * b - 1;
  }
  if (s2 == 0) return;
  // The arc satisfies 1 - a^2 - b^2 = 2k(a + b - ab - 1), and k is taken from the sums of both
  // sides. k = 0 gives a^2 + b^2 = 1 and rho = 0.4142.
  const float k = float(s1 / (2 * s2));
  // At k = -0.5 the conic runs through q itself, the origin of the rays used below.
  if (k <= -0.5f) return;
  const float m = 1 - k;
  // The exact formula is 0/0 at k = 1, the parabola, so close to it the linear expansion around
  // 0.5 takes over.
  rho = std::fabs(m) >= 0.01f ? (std::sqrt(2 * (k + 1)) - (k + 1)) / m : 0.5f - 0.0625f * m;
  error = 0;
  // A single inner point determines k by itself, so the arc passes through it and the error is
  // zero.
  if (n <= 3) return;
  for (int i = 2; i <= n - 1; ++i) {
    float a, b;
    coords(i, a, b);
    const float l = std::sqrt(a * a + b * b);
    if (l == 0) continue;
    const float ah = a / l, bh = b / l;
    const float h = 1 - 2 * k * ah * bh;
    float r = 0;
    if (std::fabs(h) < 1e-4f) {
      // h vanishes on the axis of a parabola: the radial equation is then
      // linear, and the quadratic's roots would only carry rounding noise.
      const float den = 2 * k * (ah + bh);
      if (den == 0) continue;
      r = (2 * k + 1) / den;
    } else {
      const float p = (ah + bh) * k / h, g = p * p + (2 * k + 1) / h;
      if (g < 0) continue;  // no arc point along this direction
      const float r1 = std::sqrt(g) - p, r2 = -p - std::sqrt(g);
      // The ray's line meets the conic twice; the root nearer to the point's own distance is on
      // its side. The error is measured along this ray and so is never below the perpendicular
      // distance.
      r = std::fabs(r1 - l) <= std::fabs(r2 - l) ? r1 : r2;
    }
    const float px = qx + r * (ah * e1x + bh * e2x), py = qy + r * (ah * e1y + bh * e2y);
    error = std::max(error, std::hypot(x[i] - px, y[i] - py));
  }
}

void conic_two_points_(const float& x0, const float& x2, const float& y0, const float& y2, const float& t0x,
                       const float& t0y, const float& t1x, const float& t1y, float& cx, float& cy, float& rho,
                       int& label) {
  label = 0;
  float len = 0, ux = 0, uy = 0;
  unit_vector_(x0, y0, x2, y2, len, ux, uy);
  const float s0 = cross(ux, uy, t0x, t0y), s1 = cross(ux, uy, t1x, t1y);
  // An arc without inflection needs the tangents on opposite sides of the chord. A label of 0
  // means no arc, with cx, cy and rho not written.
  if (std::fabs(s0) + std::fabs(s1) < 0.001f || s0 * s1 >= 0) return;
  const float c = cross(t0x, t0y, t1x, t1y);
  if (std::fabs(c) < 0.001f) return;
  label = KXB_SOFT;
  const float lambda = (t1y * (x2 - x0) - t1x * (y2 - y0)) / c;
  cx = x0 + lambda * t0x;
  cy = y0 + lambda * t0y;
  const float k = dot(t0x, t0y, t1x, t1y) + 1;
  // k is 1 plus the cosine of the turn; perpendicular tangents give k = 1 and rho = 0.4142, and
  // equal legs then form a circular arc. Near k = 2 the quotient tends to 0/0, so a line reaching
  // 0.5 there replaces it.
  rho = k > 1.99f ? 0.37468f + 0.06266f * k : (std::sqrt(2 * k) - k) / (2 - k);
}

int conic_split_(int n, FitPts x, FitPts y, float cx, float cy, float rho, const float& t0x, const float& t0y,
                 const float& t1x, const float& t1y, const float& tolerance, float& c1x, float& c1y, float& c2x,
                 float& c2y, float& error) {
  error = 0;
  if (n < 1 || !(rho < 1)) return 0;
  const float w = rho / (1 - rho);
  const float dx = x[n + 1] - x[1], dy = y[n + 1] - y[1];
  // The conic's middle point M, where its tangent is parallel to the chord. cx and cy are taken
  // relative to point 0, unlike the absolute controls written at the end. With rho = 0.5, control
  // (5, 5) and chord (10, 0), M is (5, 2.5).
  const float mx = (w * cx / 2 + dx / 4) / ((w + 1) / 2), my = (w * cy / 2 + dy / 4) / ((w + 1) / 2);
  float len = 0, ux = 0, uy = 0;
  unit_vector_(0, 0, dx, dy, len, ux, uy);
  float k1x, k1y, k2x, k2y;
  // The new controls are where M's tangent meets the two end tangents; k1 is relative to point 0,
  // k2 to M.
  if (!line_meet_(mx, my, t0x, t0y, ux, uy, k1x, k1y) || !line_meet_(dx - mx, dy - my, ux, uy, t1x, t1y, k2x, k2y))
    return 0;
  auto& hx = fitScratch.hx;
  auto& hy = fitScratch.hy;
  // First half: the points nearer to P0 than M, then M itself.
  const float mm = mx * mx + my * my;
  hx.clear(), hy.clear();
  int j = 0;
  for (; j <= n - 1; ++j) {
    const float px = x[j + 1] - x[1], py = y[j + 1] - y[1];
    if (px * px + py * py >= mm || j == n - 1) break;
    hx.push_back(px), hy.push_back(py);
  }
  hx.push_back(mx), hy.push_back(my);
  float e1 = 0;
  parabola_error_(int(hx.size()) - 1, IkArray<const float>(hx), IkArray<const float>(hy), k1x, k1y, e1);
  error = e1;
  if (e1 > tolerance) return 0;
  // M becomes the origin of the second half, matching k2, hence the subtraction of mx and my
  // below.
  hx.assign(1, 0), hy.assign(1, 0);
  for (int i = j + 1; i <= n; ++i) hx.push_back(x[i + 1] - x[1] - mx), hy.push_back(y[i + 1] - y[1] - my);
  float e2 = 0;
  parabola_error_(int(hx.size()) - 1, IkArray<const float>(hx), IkArray<const float>(hy), k2x, k2y, e2);
  error = std::max(e1, e2);
  if (e2 > tolerance) return 0;
  // Reached when both halves fit, so a failed split leaves the caller's controls untouched; the
  // offsets become absolute coordinates again.
  c1x = x[1] + k1x, c1y = y[1] + k1y;
  c2x = x[1] + mx + k2x, c2y = y[1] + my + k2y;
  return 1;
}
