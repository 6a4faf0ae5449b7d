// Curve stems: run tangents, biarcs, curve segments, straight pieces and
// their pairing into stems.
#include "hinting/stems/stemcurves.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "hinting/stems/stemgeometry.h"
#include "hinting/stems/stemsetup.h"
#include "hinting/stems/stemwidth.h"
#include "outline/splines.h"

namespace {

bool isCurve(const stem_points* p, int32_t k) { return p->flags[k] & STEM_PT_CURVE; }
bool isCorner(const stem_points* p, int32_t k) { return p->flags[k] & STEM_PT_CORNER; }
bool isTangent(const stem_points* p, int32_t k) { return p->flags[k] & STEM_PT_TANGENT; }
bool isStart(const stem_points* p, int32_t k) { return p->flags[k] & STEM_PT_START; }

// b ends its contour: it is the closing point or the next point starts the
// next contour.
bool endsContour(const stem_points* p, int32_t b, int32_t last) {
  // The b == last test comes first, and b + 1 is held under p->count, so the flag of a point past
  // the array is not read.
  return b == last || (b + 1 < p->count && isStart(p, b + 1));
}

// Weights are inverse lengths, so short pieces pull harder on the spline: length 4 weighs 0.25. At
// 0.1 or less the weight is fixed at 1, which keeps coincident points from dividing by zero or
// swamping the system.
double weightOf(double length) { return length > 0.1 ? 1 / length : 1; }

void normalize(double& x, double& y) {
  const double l = std::sqrt(x * x + y * y);
  // A zero vector is left as it is, so no NaN enters the tangent arrays.
  if (l > 0) x /= l, y /= l;
}

// Unit direction of the piece between two points; zero length gives (1, 0).
void pieceDirection(const stem_points* p, int32_t i, int32_t j, double& ux, double& uy) {
  const double dx = p->x[j] - p->x[i], dy = p->y[j] - p->y[i];
  const double l = std::sqrt(dx * dx + dy * dy);
  if (l > 0) ux = dx / l, uy = dy / l;
  else ux = 1, uy = 0;
}

// The forward correction sweep over [a, b]. Point j of the sweep is point
// pointAt(j); in and out may be the same arrays (the sweep reads T(i + 1)
// before it writes W(i + 1)). Arriving tangents of corners are read only
// when corners is set.
template <class PointAt>
void correctionSweep(const stem_points* p, int32_t a, int32_t b, PointAt pointAt, const double* tx, const double* ty,
                     double* wx, double* wy, const double* c, bool corners) {
  // With a single point there is no piece to test, and the output arrays stay untouched.
  if (b - a < 1) return;
  double ux, uy, s1p, s2p, c1, c2;
  pieceDirection(p, pointAt(a), pointAt(a + 1), ux, uy);
  // The first piece only supplies the bend code and sines that the second is compared with. Each
  // later pass hands its own on in the same way.
  int16_t previous = stem_chord_tangent_test(ux, uy, tx[a], ty[a], tx[a + 1], ty[a + 1], &s1p, &s2p, &c1, &c2);
  double tcx = tx[a + 1], tcy = ty[a + 1];
  for (int32_t i = a + 1; i <= b - 1; ++i) {
    double tex = tx[i + 1], tey = ty[i + 1];
    const int32_t next = pointAt(i + 1);
    // At a corner the tangent that belongs to this piece is the arriving one, kept in the two c
    // slots below the corner's index. That is why next must be at least 2.
    if (corners && isCorner(p, next) && next >= 2) tex = c[next - 2], tey = c[next - 1];
    pieceDirection(p, pointAt(i), next, ux, uy);
    double s1, s2;
    int16_t code = stem_chord_tangent_test(ux, uy, tcx, tcy, tex, tey, &s1, &s2, &c1, &c2);
    if (previous != STEM_NOT_FOUND) {
      // A piece without a clear bend after one that had a bend is treated as straight: both its
      // ends take the chord direction. Setting tex as well carries that direction into the next
      // piece.
      if (code == STEM_NOT_FOUND) {
        tcx = tex = wx[i] = wx[i + 1] = ux;
        tcy = tey = wy[i] = wy[i + 1] = uy;
      } else if (code == previous) {
        const int sign = code == STEM_BEND_COUNTER_CLOCKWISE ? 1 : -1;
        float fx = float(tcx), fy = float(tcy);
        int done = 0;
        rotate_tangent_(sign, float(s1p), float(s2p), float(s1), float(s2), fx, fy, done);
        if (done) {
          tcx = fx, tcy = fy;
          // The shared tangent has moved, so the sines and code are taken again. Otherwise the
          // next piece would be compared with values of the old tangent.
          code = stem_chord_tangent_test(ux, uy, tcx, tcy, tex, tey, &s1, &s2, &c1, &c2);
          wx[i] = tcx, wy[i] = tcy;
        }
      }
    }
    previous = code;
    s1p = s1, s2p = s2;
    tcx = tex, tcy = tey;
  }
  // The loop writes a point only when it corrects it, so the last tangent, which may have been
  // replaced by a chord direction, is stored here.
  wx[b] = tcx, wy[b] = tcy;
}

}  // namespace

// Two angles on either side of the cut at pi are brought onto one branch before subtracting. For a
// = 3 and b = -3 the gap is 6, b becomes about 3.283, and the result is about -0.283 instead of 6.
double stem_angle_difference(double a, double b) {
  const double pi = 3.141592654, twoPi = 6.283185307;
  if (std::fabs(a - b) > pi) {
    if (a < 0) a += twoPi;
    if (b < 0) b += twoPi;
  }
  // This second wrap serves pairs the shift above did not settle, such as a = 5 and b = 1: neither
  // is negative, and 4 becomes about -2.283.
  double d = a - b;
  if (d < -pi) d += twoPi;
  else if (d > pi) d -= twoPi;
  return d;
}

// The sines are cross products of the chord with each tangent, the cosines dot products. With u =
// (1, 0), t1 = (0.8, 0.6) and t2 = (0.8, -0.6) the sines are 0.6 and -0.6, the cosines 0.8, and
// the bend is clockwise. All four outputs are set even when no bend is found, and the correction
// sweep relies on that.
int16_t stem_chord_tangent_test(double ux, double uy, double t1x, double t1y, double t2x, double t2y, double* s1,
                                double* s2, double* c1, double* c2) {
  *s1 = ux * t1y - uy * t1x;
  *s2 = ux * t2y - uy * t2x;
  *c1 = ux * t1x + uy * t1y;
  *c2 = ux * t2x + uy * t2y;
  // Sines of one sign mean both tangents lean to the same side of the chord, an S shape that no
  // single bend describes.
  if (*s1 * *s2 > 0) {
    *s1 = std::fabs(*s1), *s2 = std::fabs(*s2);
    return STEM_NOT_FOUND;
  }
  // The sign must be read before the absolute values replace it. A zero s1 lands in the
  // counter-clockwise branch but is turned away by the next threshold.
  const int16_t code = *s1 > 0 ? STEM_BEND_CLOCKWISE : STEM_BEND_COUNTER_CLOCKWISE;
  *s1 = std::fabs(*s1), *s2 = std::fabs(*s2);
  // Nearly straight ends (sine under 0.0015) and tangents almost square to the chord or pointing
  // back (cosine under 0.1) count as no bend. The biarc code depends on this, since it divides by
  // both sines.
  if (*s1 < 0.0015 || *s2 < 0.0015 || *c1 < 0.1 || *c2 < 0.1) return STEM_NOT_FOUND;
  return code;
}

// Entry i describes the piece from i to i + 1. A tangent point at either end also needs the piece
// just outside the run, because its tangent is taken from that neighbour.
void stem_run_chords(const stem_points* p, int32_t a, int32_t b, int32_t first, int32_t last, double* cx, double* cy,
                     double* cl) {
  const int32_t from = (isTangent(p, a) && a != first && a > 0) ? a - 1 : a;
  for (int32_t i = from; i < b; ++i) stem_unit_direction(p->x[i], p->y[i], p->x[i + 1], p->y[i + 1], &cl[i], &cx[i], &cy[i]);
  if (isTangent(p, b)) {
    // When b ends the contour, the following piece leads to first + 1 and not to first, which
    // treats the closing point and the first point as one place.
    const int32_t to = endsContour(p, b, last) ? first + 1 : b + 1;
    if (to <= last) stem_unit_direction(p->x[b], p->y[b], p->x[to], p->y[to], &cl[b], &cx[b], &cy[b]);
  }
}

// Solves for the tangents of a loop whose ends depend on each other. For a unit square from (0, 0)
// through (1, 0), (1, 1) and (0, 1), all weights are 1 and T(0) comes out as (0.75, -0.75),
// normalized to about (0.707, -0.707). The run must have at least one piece, since indices are
// taken modulo n.
void stem_closed_run_tangents(int32_t a, int32_t b, const double* x, const double* y, double* tx, double* ty,
                              double* c, double* q) {
  const int32_t n = b - a;  // unknowns a .. b - 1; b repeats a
  auto piece = [&](int32_t i, double& w, double& ux, double& uy) {
    // The double modulo brings negative indices round: with n = 4, piece -1 becomes piece 3, the
    // one that arrives at a.
    const int32_t k = a + ((i % n) + n) % n;
    double l;
    stem_unit_direction_single(&x[k], &y[k], &x[k + 1], &y[k + 1], &l, &ux, &uy);
    w = l >= 0.1 ? 1 / l : 1;
  };
  // One piece gives no cyclic system to solve, so both ends take its direction.
  if (n < 2) {
    double w, ux, uy;
    piece(0, w, ux, uy);
    tx[a] = tx[b] = ux;
    ty[a] = ty[b] = uy;
    return;
  }
  // Row i: w(i-1) T(i-1) + 2 (w(i-1) + w(i)) T(i) + w(i) T(i+1) = 3 w(i-1) u(i-1) + 3 w(i) u(i), indices
  // cyclic. Elimination keeps T(i) = d(i) - c(i) T(i+1) - q(i) T(n-1).
  for (int32_t i = 0; i <= n - 2; ++i) {
    double wp, upx, upy, w, ux, uy;
    piece(i - 1, wp, upx, upy);
    piece(i, w, ux, uy);
    const double rx = 3 * (wp * upx + w * ux), ry = 3 * (wp * upy + w * uy);
    const int32_t k = a + i;
    // In row 0 the previous unknown is already T(n-1), so its weight goes straight into the
    // coupling column q.
    if (i == 0) {
      const double m = 1 / (2 * (wp + w));
      c[k] = w * m;
      q[k] = wp * m;
      tx[k] = rx * m, ty[k] = ry * m;
    } else {
      // Putting the previous row in place of T(i-1) lowers the pivot by wp * c and passes the
      // coupling on with its sign flipped.
      const double m = 1 / (2 * (wp + w) - wp * c[k - 1]);
      c[k] = w * m;
      q[k] = -wp * q[k - 1] * m;
      tx[k] = (rx - wp * tx[k - 1]) * m, ty[k] = (ry - wp * ty[k - 1]) * m;
    }
  }
  // Backwards: T(i) = p(i) + q(i) T(n-1), p in T, q in the coupling column.
  const int32_t e = a + n - 2;
  // In row n-2 the next unknown is T(n-1) itself, so c and q merge. The sign turns because from
  // here on q is added instead of subtracted.
  q[e] = -(c[e] + q[e]);
  for (int32_t k = e - 1; k >= a; --k) {
    tx[k] -= c[k] * tx[k + 1];
    ty[k] -= c[k] * ty[k + 1];
    q[k] = -c[k] * q[k + 1] - q[k];
  }
  double wp, upx, upy, w, ux, uy;
  piece(n - 2, wp, upx, upy);
  piece(n - 1, w, ux, uy);
  const double rx = 3 * (wp * upx + w * ux), ry = 3 * (wp * upy + w * uy);
  // The last row has T(n-2) and T(0) replaced by their forms in T(n-1). Their q parts join the
  // denominator and their p parts move to the right-hand side below.
  const double denominator = 2 * (wp + w) + wp * q[e] + w * q[a];
  const int32_t l = a + n - 1;
  tx[l] = (rx - wp * tx[e] - w * tx[a]) / denominator;
  ty[l] = (ry - wp * ty[e] - w * ty[a]) / denominator;
  // With T(n-1) known, the other unknowns are completed from their two parts.
  for (int32_t k = a; k <= e; ++k) {
    tx[k] += q[k] * tx[l];
    ty[k] += q[k] * ty[l];
  }
  tx[b] = tx[a], ty[b] = ty[a];
  // Lengths are dropped only now, because the equations above are linear in the unnormalized
  // tangents.
  for (int32_t k = a; k <= b; ++k) normalize(tx[k], ty[k]);
}

// Sweeping one way favours the end it starts from, so the run is corrected in both directions and
// the two answers are averaged. The results replace T.
void stem_smooth_run_tangents(const stem_points* p, int32_t a, int32_t b, double* tx, double* ty, double* c,
                              double* wx, double* wy) {
  if (b - a < 1) return;
  // A sweep writes only some of the points, so the output has to start as a full copy of the
  // input.
  for (int32_t k = a; k <= b; ++k) wx[k] = tx[k], wy[k] = ty[k];
  correctionSweep(p, a, b, [](int32_t j) { return j; }, tx, ty, wx, wy, c, true);
  // Backward: the run reversed in place, swept forward, written into T.
  for (int32_t i = a, j = b; i <= j; ++i, --j) {
    const double x = -tx[i], y = -ty[i];
    tx[i] = -tx[j], ty[i] = -ty[j];
    tx[j] = x, ty[j] = y;
  }
  correctionSweep(p, a, b, [a, b](int32_t j) { return a + b - j; }, tx, ty, tx, ty, c, false);
  for (int32_t k = a; k <= b; ++k) {
    // Position a + b - k of the reversed run is point k. Its tangent points the opposite way, so
    // subtracting it adds the two directions, and normalizing gives their bisector.
    double x = wx[k] - tx[a + b - k], y = wy[k] - ty[a + b - k];
    const double l = std::sqrt(x * x + y * y);
    if (l > 0) x /= l, y /= l;
    else x = 0, y = 1;
    wx[k] = x, wy[k] = y;
  }
  for (int32_t k = a; k <= b; ++k) tx[k] = wx[k], ty[k] = wy[k];
  // These slots held elimination factors of points b - 2 and b - 1. They can be reused only
  // because the system has been solved by now.
  if (!isCurve(p, b) && b >= 2) c[b - 2] = tx[b], c[b - 1] = ty[b];
}

// Solves the spline, smooths it and leaves chords for the final geometry. An open run is a
// tridiagonal system swept forward and then backward, and its two ends may each be fixed or free.
// Runs without a piece are ignored.
void stem_run_tangents(const stem_points* p, int32_t a, int32_t b, int32_t first, int32_t last, stem_point_work* w) {
  if (b <= a) return;
  double* tx = w->tangent_x;
  double* ty = w->tangent_y;
  double* c = w->corner_tangent;
  double* ux = w->chord_x;
  double* uy = w->chord_y;
  double* len = w->chord_length;
  // A run counts as closed only if its end coordinates match exactly and b is a curve point. A
  // loop that meets at a corner is solved as an open run, which lets the two sides of the corner
  // differ.
  const bool closed = p->x[a] == p->x[b] && p->y[a] == p->y[b] && isCurve(p, b);
  if (closed) {
    // The chord length array serves as scratch here, so its contents are lost until the chords are
    // rebuilt below.
    stem_closed_run_tangents(a, b, p->x, p->y, tx, ty, c, len);
  } else {
    stem_run_chords(p, a, b, first, last, ux, uy, len);
    auto wt = [&](int32_t k) { return weightOf(len[k]); };
    int32_t firstSolved = a + 1;
    // A tangent start is fixed to the direction of the piece before it. The zero factor makes the
    // next row take it as a known value, and firstSolved keeps the backward pass off it.
    if (isTangent(p, a) && a != first && a > 0) {
      tx[a] = ux[a - 1], ty[a] = uy[a - 1];
      c[a] = 0;
    } else if (isCurve(p, a)) {
      c[a] = 0;
    } else {
      // A free start follows 2 T(a) + T(a+1) = 3 u(a), that is T(a) = 1.5 u(a) - 0.5 T(a+1), which
      // gives both constants.
      c[a] = 0.5;
      tx[a] = 1.5 * ux[a], ty[a] = 1.5 * uy[a];
      firstSolved = a;
    }
    for (int32_t i = a + 1; i <= b - 1; ++i) {
      const double w0 = wt(i - 1), w1 = wt(i);
      const double m = 1 / (2 * w0 + 2 * w1 - w0 * c[i - 1]);
      c[i] = m * w1;
      tx[i] = (3 * w0 * ux[i - 1] + 3 * w1 * ux[i] - w0 * tx[i - 1]) * m;
      ty[i] = (3 * w0 * uy[i - 1] + 3 * w1 * uy[i] - w0 * ty[i - 1]) * m;
    }
    int32_t lastSolved = b - 1;
    // A tangent end is fixed to the direction of the piece that leaves b. Being known, it is
    // substituted into b - 1 at once and is not solved.
    if (isTangent(p, b)) {
      tx[b] = ux[b], ty[b] = uy[b];
      tx[b - 1] -= c[b - 1] * tx[b], ty[b - 1] -= c[b - 1] * ty[b];
    } else if (isCurve(p, b) && !endsContour(p, b, last)) {
      tx[b - 1] -= c[b - 1] * tx[b], ty[b - 1] -= c[b - 1] * ty[b];
    } else {
      // A free end follows T(b-1) + 2 T(b) = 3 u(b-1). Replacing T(b-1) by its eliminated form
      // gives the divisor 2 - c.
      tx[b] = (3 * ux[b - 1] - tx[b - 1]) / (2 - c[b - 1]);
      ty[b] = (3 * uy[b - 1] - ty[b - 1]) / (2 - c[b - 1]);
      lastSolved = b;
    }
    for (int32_t i = lastSolved; i >= firstSolved; --i) {
      // The raw values are saved before normalizing, because the row for i - 1 was set up for the
      // unnormalized T(i).
      const double x = tx[i], y = ty[i];
      normalize(tx[i], ty[i]);
      if (i > firstSolved) tx[i - 1] -= c[i - 1] * x, ty[i - 1] -= c[i - 1] * y;
    }
  }
  // This has to come before smoothing, whose forward sweep reads the arriving tangent of a corner
  // from these slots.
  if (isCorner(p, b) && b >= 2) c[b - 2] = tx[b], c[b - 1] = ty[b];
  stem_smooth_run_tangents(p, a, b, tx, ty, c, ux, uy);
  // Smoothing used the chord arrays as working storage, so they are computed anew.
  stem_run_chords(p, a, b, first, last, ux, uy, len);
  // At a corner that closes the contour, T(b) becomes the tangent leaving the first point. The
  // arriving direction was put into corner_tangent before this.
  if (isCorner(p, b) && endsContour(p, b, last) && p->x[a] == p->x[b] && p->y[a] == p->y[b])
    tx[b] = tx[first], ty[b] = ty[first];
}

// Reads the plain tangent at j, unlike the biarc, which takes the arriving tangent when j is a
// corner.
int16_t stem_piece_bend(const stem_points* p, const stem_point_work* w, int32_t i, int32_t j) {
  double l, ux, uy, s1, s2, c1, c2;
  stem_unit_direction(p->x[i], p->y[i], p->x[j], p->y[j], &l, &ux, &uy);
  return stem_chord_tangent_test(ux, uy, w->tangent_x[i], w->tangent_y[i], w->tangent_x[j], w->tangent_y[j], &s1, &s2,
                                 &c1, &c2);
}

// Joins two arcs that meet where the tangent is parallel to the chord. For a chord of length 10
// from (0, 0) along x, with t1 = (0.8, 0.6) and t2 = (0.8, -0.6), m is 0.24, q and pp are 5, both
// radii are about -8.33, the centre is about (5, -6.67) and the junction about (5, 1.67). The
// outputs are set only on success.
int16_t stem_piece_biarc(const stem_points* p, const stem_point_work* w, int32_t i, int32_t j, double* jx,
                         double* jy, double* r1, double* r2, double* cx, double* cy) {
  double length, ux, uy, s1, s2, c1, c2;
  stem_unit_direction(p->x[i], p->y[i], p->x[j], p->y[j], &length, &ux, &uy);
  const double t1x = w->tangent_x[i], t1y = w->tangent_y[i];
  double t2x = w->tangent_x[j], t2y = w->tangent_y[j];
  if (isCorner(p, j) && j >= 2) t2x = w->corner_tangent[j - 2], t2y = w->corner_tangent[j - 1];
  const int16_t code = stem_chord_tangent_test(ux, uy, t1x, t1y, t2x, t2y, &s1, &s2, &c1, &c2);
  if (code == STEM_NOT_FOUND) return code;
  const double m = s1 * (1 - c2) + s2 * (1 - c1);
  if (float(m) == 0) return STEM_NOT_FOUND;
  // The junction's projection splits the chord into pp on the first arc and q on the second.
  const double q = length * s2 * (1 - c1) / m;
  const double pp = length - q;
  // A part that vanishes in float precision would leave an arc of no extent, so the piece is
  // reported as having no biarc.
  if (float(q) == 0 || float(pp) == 0) return STEM_NOT_FOUND;
  double a1 = pp / s1, a2 = q / s2;
  // Negative radii mark clockwise arcs. The sign also puts the centre to the right of the start
  // tangent in the formulas below.
  if (code == STEM_BEND_CLOCKWISE) a1 = -a1, a2 = -a2;
  *r1 = a1, *r2 = a2;
  *cx = p->x[i] - a1 * t1y;
  *cy = p->y[i] + a1 * t1x;
  *jx = *cx + a1 * uy;
  *jy = *cy - a1 * ux;
  return STEM_OK;
}

// ---- The stages ----

namespace {

// Calls f(group, contour, first, last) for every contour of every group.
template <class F>
void forContours(const stem_glyph* g, F&& f) {
  int32_t firstContour = 0;
  for (int32_t grp = 0; grp < g->group_count; ++grp) {
    // Each group owns the contours after the previous group's last one. The clamp keeps a too
    // large table entry within the contours that exist.
    const int32_t lastContour = std::min(g->group_last_contour[grp], g->contour_count - 1);
    for (int32_t c = firstContour; c <= lastContour; ++c) {
      int32_t r[2];
      stem_contour_range(g->contour_last_point, c, r);
      f(grp, c, r[0], r[1]);
    }
    firstContour = lastContour + 1;
  }
}

int32_t senseOf(const stem_glyph* g, int32_t contour) { return (g->contour_flags[contour] & 0x2) ? 1 : -1; }

}  // namespace

// Finds each stretch of curve points together with the non-curve point before it and the point
// after it. For a line point 0, curve points 1 and 2 and a line point 3, the run is [0, 3]. Curve
// points ahead of the contour's first non-curve point open no run.
void stem_curve_tangents(stem_glyph* g, stem_point_work* w) {
  const stem_points* p = &g->points;
  forContours(g, [&](int32_t, int32_t, int32_t first, int32_t last) {
    int32_t start = -1;
    for (int32_t k = first + 1; k < last; ++k) {
      if (!isCurve(p, k - 1) && isCurve(p, k)) start = k - 1;
      // The run ends at the last curve point before a non-curve point, or before the contour's
      // last point even if that one is a curve.
      if (!isCurve(p, k) || (isCurve(p, k + 1) && k + 1 != last) || start < 0) continue;
      const int32_t a = start, b = k + 1;
      start = -1;
      stem_run_tangents(p, a, b, first, last, w);
      int current = 0;
      // The last piece is left out, since it ends at b, where T may hold the leaving tangent.
      for (int32_t i = a; i <= b - 2; ++i) {
        const int16_t code = stem_piece_bend(p, w, i, i + 1);
        const int direction = code == STEM_BEND_COUNTER_CLOCKWISE ? 1 : code == STEM_BEND_CLOCKWISE ? -1 : 0;
        // Pieces without a bend leave current alone, so a change is noticed even across a straight
        // stretch between two opposite bends.
        if (current == 0) {
          current = direction;
        } else if (direction != 0 && direction != current) {
          // The mark goes on the far end of the piece that shows the new bend. The segment
          // collection later cuts there.
          g->points.flags[i + 1] |= STEM_PT_BEND_CHANGE;
          current = direction;
        }
      }
    }
  });
}

// Rebuilds the list and the marks from nothing, so it can be called again for each collection.
void stem_collect_link_partners(const stem_glyph* g, stem_curve_stems* s) {
  const stem_points& p = g->points;
  const int32_t n = std::min(g->point_count, s->capacity);
  for (int32_t k = 0; k < n; ++k) s->partner_mark[k] = 0;
  s->partner_count = 0;
  forContours(g, [&](int32_t, int32_t, int32_t first, int32_t last) {
    for (int32_t k = first + 1; k < last; ++k) {
      if (!(p.flags[k] & STEM_PT_LINKED) || s->partner_count >= s->capacity) continue;
      const int32_t partner = p.link[k];
      s->partners[s->partner_count++] = partner;
      // The list keeps the link as it stands, while the mark is set only for an index inside the
      // cleared range.
      if (partner >= 0 && partner < n) s->partner_mark[partner] = 1;
    }
  });
}

void stem_collect_curve_segments(const stem_glyph* g, stem_point_work*, stem_curve_stems* s) {
  stem_collect_link_partners(g, s);
  const stem_points* p = &g->points;
  // The mask includes STEM_PT_BEND_CHANGE, so the tangent pass must have run before the segments
  // are collected.
  constexpr uint32_t kCut = 0xC000078;
  s->segment_count = 0;
  for (int32_t grp = 0; grp < g->group_count; ++grp) s->segments_per_group[grp] = 0;
  forContours(g, [&](int32_t grp, int32_t c, int32_t first, int32_t last) {
    s->segments_per_contour[c] = 0;
    int32_t open = -1;
    auto close = [&](int32_t end) {
      // A segment that does not fit is dropped without being counted, which keeps the counts per
      // contour and per group in step with the arrays.
      if (open < 0 || s->segment_count >= s->capacity) return;
      const int32_t k = s->segment_count++;
      s->segment_first[k] = open;
      s->segment_last[k] = end;
      s->segment_contour[k] = c;
      ++s->segments_per_contour[c];
      ++s->segments_per_group[grp];
    };
    for (int32_t k = first + 1; k < last; ++k) {
      if (!isCurve(p, k - 1) && isCurve(p, k)) open = k - 1;
      // A cut closes one segment and opens the next at the same point, so neighbours share it.
      // With line points 0 and 4, curve points 1 to 3 and a cut at 2, the segments are [0, 2] and
      // [2, 4].
      if ((p->flags[k] & kCut) && open >= 0) {
        close(k);
        open = k;
      }
      if (isCurve(p, k) && (!isCurve(p, k + 1) || k + 1 == last)) {
        close(k + 1);
        open = -1;
      }
    }
  });
}

void stem_collect_line_pieces(const stem_glyph* g, stem_curve_stems* s) {
  stem_collect_link_partners(g, s);
  const stem_points* p = &g->points;
  constexpr uint32_t kTaken = 0xD0000;
  s->line_count = 0;
  for (int32_t grp = 0; grp < g->group_count; ++grp) s->lines_per_group[grp] = 0;
  auto partnered = [&](int32_t k) { return k < s->capacity && s->partner_mark[k]; };
  forContours(g, [&](int32_t grp, int32_t c, int32_t first, int32_t last) {
    s->lines_per_contour[c] = 0;
    for (int32_t k = first + 1; k <= last; ++k) {
      // The piece that starts the contour is tested with the flags of the closing point, but is
      // stored below with first as its start.
      const int32_t previous = k == first + 1 ? last : k - 1;
      if (isCurve(p, previous) || isCurve(p, k)) continue;
      // One taken or partnered end is enough to leave the piece out.
      if ((p->flags[previous] | p->flags[k]) & kTaken) continue;
      if (partnered(previous) || partnered(k)) continue;
      if (s->line_count >= s->capacity) continue;
      const int32_t i = s->line_count++;
      s->line_first[i] = previous == last ? first : previous;
      s->line_last[i] = k;
      s->line_contour[i] = c;
      ++s->lines_per_contour[c];
      ++s->lines_per_group[grp];
    }
  });
}

// Segments are stored in contour order, so one running index with the counts per contour finds
// each one's contour. The tangents are solved again over each segment alone, in that order,
// because a later segment may start from the tangent left at a shared cut.
int16_t stem_measure_curve_segments(const stem_glyph* g, stem_point_work* w, stem_curve_stems* s) {
  const stem_points* p = &g->points;
  int32_t k = 0;
  for (int32_t c = 0; c < g->contour_count; ++c) {
    int32_t r[2];
    stem_contour_range(g->contour_last_point, c, r);
    for (int32_t n = 0; n < s->segments_per_contour[c] && k < s->segment_count; ++n, ++k) {
      s->segment_rejected[k] = 0;
      s->segment_contour[k] = c;
      const int32_t a = s->segment_first[k], b = s->segment_last[k];
      double length, ux, uy;
      stem_unit_direction_single(&p->x[a], &p->y[a], &p->x[b], &p->y[b], &length, &ux, &uy);
      s->segment_chord_x[k] = ux, s->segment_chord_y[k] = uy;
      const double dx = p->x[b] - p->x[a], dy = p->y[b] - p->y[a];
      // A vertical chord gets the fixed slope 57.29 in place of a division by zero.
      s->segment_slope[k] = dx == 0 ? 57.29 : dy / dx;
      stem_run_tangents(p, a, b, r[0], r[1], w);
      const double sx = w->tangent_x[a], sy = w->tangent_y[a];
      double ex = w->tangent_x[b], ey = w->tangent_y[b];
      // The segment's end direction at a corner is the arriving tangent, as T(b) may describe the
      // outline beyond it.
      if (isCorner(p, b) && b >= 2) ex = w->corner_tangent[b - 2], ey = w->corner_tangent[b - 1];
      s->segment_start_tangent_x[k] = sx, s->segment_start_tangent_y[k] = sy;
      s->segment_end_tangent_x[k] = ex, s->segment_end_tangent_y[k] = ey;
      // Start minus end makes a clockwise turn positive. Only its size goes into the curvature.
      s->segment_turn[k] = stem_angle_difference(std::atan2(sy, sx), std::atan2(ey, ex));
      double sum = 0;
      for (int32_t i = a; i < b; ++i) {
        double jx, jy, r1, r2, cx, cy;
        const int16_t code = stem_piece_biarc(p, w, i, i + 1, &jx, &jy, &r1, &r2, &cx, &cy);
        // Where no biarc fits or a corner is involved, the straight distance stands in for the arc
        // length.
        if (code || isCorner(p, i) || isCorner(p, i + 1)) {
          const float ddx = float(p->x[i + 1] - p->x[i]), ddy = float(p->y[i + 1] - p->y[i]);
          sum += std::fabs(std::sqrt(double(ddx) * ddx + double(ddy) * ddy));
          continue;
        }
        if (r1 == 0 || r2 == 0) continue;
        const double d1 = (p->x[i] - jx) * (p->x[i] - jx) + (p->y[i] - jy) * (p->y[i] - jy);
        const double d2 = (p->x[i + 1] - jx) * (p->x[i + 1] - jx) + (p->y[i + 1] - jy) * (p->y[i + 1] - jy);
        // The angle of an arc follows from its chord by cos = 1 - d / (2 r r), with d the squared
        // chord. For r = 5 and d = 50 that is a right angle and an arc of about 7.85. The clamp
        // stops rounding from pushing the argument outside the range of acos.
        const double a1 = std::acos(std::clamp(1 - d1 / (2 * r1 * r1), -1.0, 1.0));
        const double a2 = std::acos(std::clamp(1 - d2 / (2 * r2 * r2), -1.0, 1.0));
        sum += std::fabs(r1 * a1) + std::fabs(r2 * a2);
      }
      if (sum != 0) {
        s->segment_length[k] = sum;
        // This is the mean curvature: a quarter circle of radius 100 turns by about 1.571 over
        // about 157.1, giving 0.01.
        s->segment_curvature[k] = std::fabs(s->segment_turn[k] / sum);
      } else {
        s->segment_length[k] = 0;
        s->segment_curvature[k] = 0;
        // A segment of no length has no curvature to compute and is kept out of the pairing.
        s->segment_rejected[k] = 1;
      }
    }
  }
  return STEM_OK;
}

int16_t stem_measure_line_pieces(const stem_glyph* g, stem_curve_stems* s) {
  const stem_points* p = &g->points;
  int32_t k = 0;
  for (int32_t c = 0; c < g->contour_count; ++c) {
    for (int32_t n = 0; n < s->lines_per_contour[c] && k < s->line_count; ++n, ++k) {
      s->line_rejected[k] = 0;
      s->line_contour[k] = c;
      const int32_t a = s->line_first[k], b = s->line_last[k];
      double length, ux, uy;
      stem_unit_direction_single(&p->x[a], &p->y[a], &p->x[b], &p->y[b], &length, &ux, &uy);
      s->line_chord_x[k] = ux, s->line_chord_y[k] = uy;
      const double dx = p->x[b] - p->x[a], dy = p->y[b] - p->y[a];
      s->line_slope[k] = dx == 0 ? 57.29 : dy / dx;
      s->line_length[k] = std::fabs(length);
      // Short pieces are flagged rather than removed, so indices and counts stay valid for the
      // pairing.
      if (s->line_length[k] < s->min_length) s->line_rejected[k] = 1;
    }
  }
  return STEM_OK;
}

namespace {

int16_t appendCurveStem(const stem_glyph* g, stem_curve_list& l, int32_t p1, int32_t p2, int32_t p3, int32_t p4,
                        int32_t width) {
  // Room is made before the count grows, so a failed reserve returns with no half-filled entry
  // counted.
  if (l.count >= l.capacity)
    if (const int16_t s = stem_curve_list_reserve(&l, l.count + 1)) return s;
  const stem_points& p = g->points;
  const int32_t k = l.count++;
  l.p1[k] = p1, l.p2[k] = p2, l.p3[k] = p3, l.p4[k] = p4;
  l.x1[k] = p.x[p1], l.y1[k] = p.y[p1];
  l.x2[k] = p.x[p2], l.y2[k] = p.y[p2];
  l.x3[k] = p.x[p3], l.y3[k] = p.y[p3];
  l.x4[k] = p.x[p4], l.y4[k] = p.y[p4];
  l.width[k] = width;
  return STEM_OK;
}

double cross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

// One side of a candidate stem: a curve segment or a straight piece, with
// its chord.
struct Side {
  int32_t first, last, contour, sense;
  double length;  // the measured length (absolute)
  double chord, ux, uy;
};

Side sideOf(const stem_glyph* g, const stem_curve_stems* s, int32_t k, bool line) {
  const stem_points* p = &g->points;
  Side d{};
  d.first = line ? s->line_first[k] : s->segment_first[k];
  d.last = line ? s->line_last[k] : s->segment_last[k];
  d.contour = line ? s->line_contour[k] : s->segment_contour[k];
  d.sense = senseOf(g, d.contour);
  // For a curve this is the length along the arc, while chord below is the straight distance. The
  // face test uses the first and the overlap test the second.
  d.length = std::fabs(line ? s->line_length[k] : s->segment_length[k]);
  stem_unit_direction_single(&p->x[d.first], &p->y[d.first], &p->x[d.last], &p->y[d.last], &d.chord, &d.ux, &d.uy);
  return d;
}

// Whether sides a and b lie across from each other as the two edges of one
// stem: alike in length and direction, each reaching over the other, near
// enough, and running the ways the contours' senses ask of a stem's edges.
// Sets the near limit the later tests read.
bool sidesFace(const stem_glyph* g, stem_curve_stems* s, const Side& a, const Side& b, bool lines) {
  const double* X = g->points.x;
  const double* Y = g->points.y;
  if (a.length == 0 || b.length == 0) return false;
  // The longer side may be up to twice max_length_ratio times the shorter. The zero test above
  // keeps this division defined.
  if (std::max(a.length, b.length) / std::min(a.length, b.length) > 2 * s->max_length_ratio) return false;
  const double dot = a.ux * b.ux + a.uy * b.uy;
  const double crossAB = a.ux * b.uy - b.ux * a.uy;
  // Absolute values fold the angle into 0 to 90 degrees, so sides running opposite ways still
  // count as parallel. The direction itself is judged further down.
  if (std::atan2(std::fabs(crossAB), std::fabs(dot)) > s->max_angle) return false;
  // K and L are the signed distances of a's ends from the line through b, D and E those of b's
  // ends from the line through a. Positive means left of the chord.
  const double K = cross(b.ux, b.uy, X[a.first] - X[b.first], Y[a.first] - Y[b.first]);
  const double L = cross(b.ux, b.uy, X[a.last] - X[b.first], Y[a.last] - Y[b.first]);
  const double D = cross(a.ux, a.uy, X[b.first] - X[a.first], Y[b.first] - Y[a.first]);
  const double E = cross(a.ux, a.uy, X[b.last] - X[a.first], Y[b.last] - Y[a.first]);
  // For lengths 100 and 80 the limit is 118.8.
  s->near_limit = (a.length + b.length) * 0.66;
  const double KL = K * L, DE = D * E;
  if (lines) {
    // A positive product means both ends lie on one side of the other's line. Straight pieces need
    // this both ways round.
    if (KL <= 0 || DE <= 0) return false;
  } else {
    if (KL <= 0 && DE <= 0) return false;
    // With two curves it is the shorter one that must lie wholly on one side of the longer one's
    // chord, since a bent side's chord may well cut the other line.
    if ((b.length >= a.length && KL <= 0) || (a.length > b.length && DE <= 0)) return false;
    if (KL == 0 || DE == 0) return false;
  }
  if (std::fabs(K) < 0.5 || std::fabs(L) < 0.5) return false;
  const double near = s->near_limit;
  // One distance within the limit is enough. Only when all four exceed it are the sides too far
  // apart.
  if (std::fabs(K) > near && std::fabs(L) > near && std::fabs(D) > near && std::fabs(E) > near) return false;
  // Two edges on one contour must run in opposite directions. On different contours, two of sense
  // 1 are refused, two of sense -1 must run opposite, and mixed senses must run alike.
  if (a.contour == b.contour) {
    if (dot >= 0) return false;
  } else if (a.sense == 1 && b.sense == 1) {
    return false;
  } else if (a.sense == -1 && b.sense == -1) {
    if (dot >= 0) return false;
  } else if (dot <= 0) {
    return false;
  }
  // D alone decides here, because E has the same sign once DE is positive. For curves the signs
  // may differ, so the last line refuses only when both ends are on the wrong side.
  if (lines) return !((a.sense == 1 && D > 0) || (a.sense == -1 && D < 0));
  return !((a.sense == 1 && D > 0 && E > 0) || (a.sense == -1 && D < 0 && E < 0));
}

// Whether the shorter side, projected on the longer chord, overlaps it by
// more than a third of its own extent at both ends. Sets the overlap margin.
bool sidesOverlap(const stem_glyph* g, stem_curve_stems* s, const Side& a, const Side& b) {
  const double* X = g->points.x;
  const double* Y = g->points.y;
  // The longer chord is the ruler, and equal chords choose b.
  const Side& r = b.chord >= a.chord ? b : a;
  const Side& o = b.chord >= a.chord ? a : b;
  const double t0 = (X[o.first] - X[r.first]) * r.ux + (Y[o.first] - Y[r.first]) * r.uy;
  const double t1 = (X[o.last] - X[r.first]) * r.ux + (Y[o.last] - Y[r.first]) * r.uy;
  double lo = std::min(t0, t1), hi = std::max(t0, t1);
  if ((X[r.last] - X[r.first]) * r.ux + (Y[r.last] - Y[r.first]) * r.uy < 0) {
    const double m = lo;
    lo = -hi, hi = -m;
  }
  // With a ruler of 90 and a projection from 60 to 120 the margin is 20, and the 30 left before
  // the ruler's end passes. A projection from 75 to 135 leaves 15 and fails. Exactly one third
  // still passes.
  s->overlap_margin = (hi - lo) / 3;
  return !(s->overlap_margin > hi || s->overlap_margin > r.chord - lo);
}

// Measures the stem between sides a and b and keeps it in the list its kind
// belongs to (curve to curve; curve to a vertical, horizontal or diagonal
// piece). Sides whose stem crosses the outline, or too long to sample, are
// passed over.
int16_t keepPair(const stem_glyph* g, const stem_point_work* w, stem_curve_stems* s, const Side& a, Side b,
                 bool lines) {
  const double* X = g->points.x;
  const double* Y = g->points.y;
  const int32_t a0 = a.first, a1 = a.last;
  double d00, d01, d10, d11, ux2, uy2;
  stem_unit_direction_single(&X[a0], &Y[a0], &X[b.first], &Y[b.first], &d00, &ux2, &uy2);
  stem_unit_direction_single(&X[a0], &Y[a0], &X[b.last], &Y[b.last], &d01, &ux2, &uy2);
  stem_unit_direction_single(&X[a1], &Y[a1], &X[b.first], &Y[b.first], &d10, &ux2, &uy2);
  stem_unit_direction_single(&X[a1], &Y[a1], &X[b.last], &Y[b.last], &d11, &ux2, &uy2);
  // Puts b's nearer end opposite a's start, so the width is measured between matching ends. Sides
  // of opposite direction need this swap, and b is a copy, so the caller's side is unchanged.
  if (d00 > d01 || d11 > d10) std::swap(b.first, b.last);
  const int32_t b0 = b.first, b1 = b.last;
  int32_t width = 0, crossings = 0;
  const int16_t status = stem_measure_stem_width(g, w, a0, a1, b0, b1, &width, &crossings);
  if (status == STEM_NOT_FOUND) return STEM_OK;  // a side too long to sample
  if (status) return status;
  if (crossings > 0) return STEM_OK;
  stem_curve_list* list = &s->curve_stems;
  if (lines) {
    // The straight side alone decides the list, and the vertical test comes first, so a piece
    // within tolerance both ways counts as vertical.
    if (std::fabs(X[b1] - X[b0]) <= s->line_tolerance) list = &s->vertical_line_stems;
    else if (std::fabs(Y[b1] - Y[b0]) <= s->line_tolerance) list = &s->horizontal_line_stems;
    else list = &s->diagonal_line_stems;
  }
  return appendCurveStem(g, *list, a0, a1, b0, b1, width);
}

// The pairing of curve segments (side A) with side B: later curve segments
// of the group, or all straight pieces of the group. Sides shorter than the
// least length are rejected for good when first met.
int16_t pairSides(const stem_glyph* g, const stem_point_work* w, stem_curve_stems* s, bool lines) {
  int32_t segBase = 0, lineBase = 0;
  for (int32_t grp = 0; grp < g->group_count; ++grp) {
    // The group's sides follow those of the group before, so the end of one range is the start of
    // the next. This holds only while the counts match the collected arrays.
    const int32_t segEnd = std::min(segBase + s->segments_per_group[grp], s->segment_count);
    const int32_t lineEnd = std::min(lineBase + s->lines_per_group[grp], s->line_count);
    for (int32_t ia = segBase; ia < segEnd; ++ia) {
      if (s->segment_rejected[ia]) continue;
      const Side a = sideOf(g, s, ia, false);
      if (a.length < s->min_length) {
        s->segment_rejected[ia] = 1;
        continue;
      }
      // Starting at ia + 1 visits each pair of curves once and never pairs a segment with itself.
      const int32_t bFrom = lines ? lineBase : ia + 1, bTo = lines ? lineEnd : segEnd;
      for (int32_t ib = bFrom; ib < bTo; ++ib) {
        // The reference reaches the flag of whichever table b comes from, so a rejection is also
        // seen by later a segments and by a later pairing.
        int32_t& rejectB = lines ? s->line_rejected[ib] : s->segment_rejected[ib];
        if (rejectB) continue;
        const Side b = sideOf(g, s, ib, lines);
        if (b.length < s->min_length) {
          rejectB = 1;
          continue;
        }
        // The geometric tests go first, so the width is measured only for pairs that pass both.
        if (!sidesFace(g, s, a, b, lines) || !sidesOverlap(g, s, a, b)) continue;
        if (const int16_t st = keepPair(g, w, s, a, b, lines)) return st;
      }
    }
    segBase = segEnd;
    lineBase = lineEnd;
  }
  return STEM_OK;
}

// Runs a pairing on one outline copy taken after the measurements.
int16_t pairOnCopy(const stem_glyph* g, const stem_point_work* w, stem_curve_stems* s, bool lines) {
  int16_t status = stem_outline_copy_build(g, w);
  if (!status) {
    stem_outline_copy_state().current = true;
    status = pairSides(g, w, s, lines);
  }
  // The mark is lowered on failure too, so it does not outlast this pairing.
  stem_outline_copy_state().current = false;
  return status;
}

}  // namespace

int16_t stem_pair_curve_curve(const stem_glyph* g, const stem_point_work* w, stem_curve_stems* s) {
  s->curve_stems.count = 0;
  return pairOnCopy(g, w, s, false);
}

int16_t stem_pair_curve_line(const stem_glyph* g, const stem_point_work* w, stem_curve_stems* s) {
  s->horizontal_line_stems.count = s->vertical_line_stems.count = s->diagonal_line_stems.count = 0;
  return pairOnCopy(g, w, s, true);
}

namespace {

// The order matters: tangents set the bend marks, collection cuts at them, measuring fills the
// lengths and flags, and pairing reads those. The first failing step ends the stage with its
// status.
int16_t runCurveStage(stem_glyph* g, stem_point_work* w, stem_curve_stems* s, bool curves, bool lines) {
  stem_curve_tangents(g, w);
  stem_collect_curve_segments(g, w, s);
  if (lines) stem_collect_line_pieces(g, s);
  if (const int16_t st = stem_measure_curve_segments(g, w, s)) return st;
  if (lines)
    if (const int16_t st = stem_measure_line_pieces(g, s)) return st;
  if (curves)
    if (const int16_t st = stem_pair_curve_curve(g, w, s)) return st;
  if (lines)
    if (const int16_t st = stem_pair_curve_line(g, w, s)) return st;
  return STEM_OK;
}

}  // namespace

int16_t stem_curve_stage_full(stem_glyph* g, stem_point_work* w, stem_curve_stems* s) {
  return runCurveStage(g, w, s, true, true);
}

// The three lists of stems with a straight side are neither filled nor emptied here, so they keep
// what they held before.
int16_t stem_curve_stage_curves(stem_glyph* g, stem_point_work* w, stem_curve_stems* s) {
  return runCurveStage(g, w, s, true, false);
}

// Curve segments are still collected and measured, since they form side a of these pairs. The
// curve to curve list is left as it was.
int16_t stem_curve_stage_lines(stem_glyph* g, stem_point_work* w, stem_curve_stems* s) {
  return runCurveStage(g, w, s, false, true);
}
