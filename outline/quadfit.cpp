// The quadratic road between quadratic and cubic outlines: the span fits
// of one or two quadratic controls to samples of a cubic curve, and
// quadratic segments to cubic ones. The outline conversions are in
// quadfitoutline.cpp, the rebuild after a tool in quadfitrebuild.cpp, the
// checks against the curve itself in quadfitcheck.cpp.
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
#include "outline/quadfitcheck.h"

namespace {

using quadfit::chordDeviation;
using quadfit::crossf;

// Step 2 of both span fits: one control, two, or none, from a conic with
// control (ax, ay).
void quadFromConic(int n, IkArray<const float> x, IkArray<const float> y, const float& t0x, const float& t0y,
                   const float& t1x, const float& t1y, float ax, float ay, float rho, float& c1x, float& c1y,
                   float& c2x, float& c2y, const float& tol, float& err, int16_t& count) {
  // A conic whose rho is not positive is taken as straight. The controls stay untouched, and
  // fit_quadratic_run_ still measures the samples against the chord before it accepts the line.
  if (rho <= 0) {
    count = 0;
    return;
  }
  // The conic itself misses the samples, so count and controls keep the caller's presets and the
  // large err tells the caller to cut the span.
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
  // The split writes to locals, so a failed one leaves the caller's controls as they were. Count
  // then keeps its preset, and fit_quadratic_run_ recognises the failure by the controls still
  // being NaN.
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
  // Written as a negation so that a NaN length is refused along with a zero chord.
  if (!(len > 0)) return 0;
  const float ux = dx / len, uy = dy / len;
  // For unit tangents these are sines of the angles to the chord; at 0.001 or less the tangent
  // practically runs along the chord and the meeting point would be ill-defined.
  if (std::fabs(crossf(t0x, t0y, ux, uy)) <= 0.001f || std::fabs(crossf(ux, uy, t1x, t1y)) <= 0.001f) return 0;
  const double d = double(t0x) * t1y - double(t0y) * t1x;
  if (d == 0) return 0;
  // From start + s * t0 = end + r * t1 follows s = m / d. With the chord (2, 0), t0 along (1, 1)
  // and t1 along (1, -1), d = -2, m = -2 and o = 2: the signs differ, s = 1, and the lines meet at
  // start + (1, 1).
  const double m = double(dx) * t1y - double(dy) * t1x, o = double(dx) * t0y - double(dy) * t0x;
  if (!((m > 0 && o < 0) || (m < 0 && o > 0))) return 0;
  ix = float(x[1] + m / d * t0x);
  iy = float(y[1] + m / d * t0y);
  w = 0.48f;
  return 1;
}

// When the lines do not meet, the control and count are left alone, so the caller has to set count
// to 0 itself.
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
  // Count and controls are still the caller's presets here, which lets fit_quadratic_run_ go on to
  // the fixed-tangent fit with the same variables.
  if (r == 0) return 0;
  quadFromConic(n, x, y, t0x, t0y, t1x, t1y, ax, ay, rho, c1x, c1y, c2x, c2y, tol, err, count);
  return r;
}

void quad_fit_tangents_(int n, IkArray<const float> x, IkArray<const float> y, const float& t0x, const float& t0y,
                        const float& t1x, const float& t1y, float& c1x, float& c1y, float& c2x, float& c2y,
                        const float& tol, float& err, int16_t& count) {
  // With rho starting at 0, a fit that does not set it ends as a straight span in quadFromConic.
  float ax = x[1], ay = y[1], rho = 0;
  conic_fit_tangents_(n, x, y, t0x, t0y, t1x, t1y, ax, ay, rho, err);
  quadFromConic(n, x, y, t0x, t0y, t1x, t1y, ax, ay, rho, c1x, c1y, c2x, c2y, tol, err, count);
}

void quadratic_controls_(const float& ax, const float& ay, const float& qx, const float& qy, const float& bx,
                         const float& by, float& c1x, float& c1y, float& c2x, float& c2y) {
  // A closed segment with A equal to B also gives 0 here, and both controls then fall on that
  // point.
  if (crossf(bx - ax, by - ay, qx - ax, qy - ay) == 0) {
    c1x = c2x = 0.5f * (ax + bx);
    c1y = c2y = 0.5f * (ay + by);
    return;
  }
  // Raising the degree puts each cubic control two thirds of the way from its end to Q: A (0, 0),
  // Q (3, 3), B (6, 0) give (2, 2) and (4, 2).
  const float k = 0.6666667f;
  c1x = ax + k * (qx - ax), c1y = ay + k * (qy - ay);
  c2x = bx + k * (qx - bx), c2y = by + k * (qy - by);
}

// Walks the contours until ik_contour_range_ reports a status. The first and last points of a
// contour are taken to be the same place, so the neighbour after last is first + 1. A full output
// ends the work at once, with status and count as emit_point_ left them.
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
    // A contour of one point, or one reaching past the labels, is skipped without raising status.
    if (last > labels.size() || last <= first) continue;
    // The start point carries 12 whatever it is: a contour that begins at an
    // off-curve point ends with it, so the closing label tells.
    auto offAt = [&](int i) { return i == first ? off(last) : off(i); };
    for (int i = first; i <= last; ++i) {
      if (i == first) {
        if (!off(last)) {
          if (!emit(KXB_START, x[i], y[i])) return;
        } else if (off(first + 1)) {
          // Two controls in a row imply an on-curve point midway between them; the last segment
          // comes back to this same midpoint.
          if (!emit(KXB_START, 0.5f * (x[first] + x[first + 1]), 0.5f * (y[first] + y[first + 1]))) return;
        } else {
          if (!emit(KXB_START, x[first + 1], y[first + 1])) return;
          ++i;  // the start point is passed over
        }
        continue;
      }
      if (!off(i)) {
        // The label depends on what came before: after a control this point ends a curve,
        // otherwise a line.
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
      // An on-curve end is normally written when the loop reaches it. An implied point has no
      // entry of its own, and after last the loop is over, so both are written here.
      if ((implied || i == last) && !emit(KXB_SOFT, bx, by)) return;
    }
  }
}

// Greedy: each piece first tries all the remaining samples, then ever shorter spans until one is
// accepted, and the next piece starts at its end. Sample j sits at index j + 1.
int fit_quadratic_run_(int n, const float& scale, const float& tolerance, IkArray<const float> x,
                       IkArray<const float> y, IkArray<const float> tx, IkArray<const float> ty,
                       IkArray<const int32_t> tags, int& count, IkArray<int16_t> olabels, IkArray<float> ox,
                       IkArray<float> oy, IkArray<int32_t> otags, int mode, int flag, const QuadPieceCheck& check) {
  const int64_t room = std::min({olabels.size(), ox.size(), oy.size(), otags.size()});
  auto store = [&](int16_t label, float px, float py, int32_t tag) {
    // Output counts from 1, so count may reach room but not pass it. Points already stored stay
    // counted when this fails.
    if (count >= room) return false;
    ++count;
    olabels[count] = label, ox[count] = px * scale, oy[count] = py * scale, otags[count] = tag;
    return true;
  };
  if (mode < 0 || mode > 2) mode = 0;
  int first = 0, last = n, k = 1;
  while (true) {
    const int m = last - first;
    // The fits may return without setting the count, so it must be preset for each attempt.
    int16_t controls = 1;
    // Controls start unset: a fit that keeps a count without computing its
    // control (a failed split) is no fit.
    const float unset = std::numeric_limits<float>::quiet_NaN();
    float c1x = unset, c1y = unset, c2x = unset, c2y = unset, err = 0;
    const IkArray<const float> px = x.tail(first + 1), py = y.tail(first + 1);
    const float t0x = tx[first + 1], t0y = ty[first + 1], t1x = tx[last + 1], t1y = ty[last + 1];
    // Two neighbouring samples are accepted without a tolerance test, as an apex curve or a line.
    // This is what ends the shortening below.
    if (m == 1) {
      if (!tangent_apex_(1, px, py, t0x, t0y, t1x, t1y, c1x, c1y, controls)) controls = 0;
    } else {
      const bool free = mode == 1 || (mode == 2 && flag == 0);
      if (!free || !quad_fit_free_(m, px, py, t0x, t0y, t1x, t1y, c1x, c1y, c2x, c2y, tolerance, err, controls))
        quad_fit_tangents_(m, px, py, t0x, t0y, t1x, t1y, c1x, c1y, c2x, c2y, tolerance, err, controls);
      // A piece taken as straight stays straight only when it is.
      const bool bent = controls == 0 && chordDeviation(x, y, first, last) > tolerance;
      const bool computed = !(controls >= 1 && std::isnan(c1x)) && !(controls >= 2 && std::isnan(c2x));
      // The error counts only for curves, since a straight piece is judged by its chord deviation.
      // The check comes last, so it is not handed controls that were never computed.
      if (bent || !computed || (err > tolerance && controls > 0) ||
          (check && !check(first, last, controls, c1x, c1y, c2x, c2y))) {
        ++k;
        // The span shrinks to about 1/k of the remaining samples, or by one sample once k - 1
        // reaches last. From first = 0 and n = 10, last runs 10, 5, 3, 2, 1.
        if (k - 1 >= last)
          last = last - 1;
        else
          last = first + int(std::floor(double(n - first) / k + 0.5));
        // Keeps at least one interval in the span, so the m == 1 case is reached at the latest
        // here.
        if (last <= first) last = first + 1;
        continue;
      }
    }
    if (controls >= 1 && !store(KXB_CONTROL, c1x, c1y, -1)) return IK_NO_ROOM;
    if (m > 1 && controls >= 2 && !store(KXB_CONTROL, c2x, c2y, -1)) return IK_NO_ROOM;
    // Pieces end exactly on a sample, so the next one, starting at that sample, joins without a
    // gap.
    if (!store(KXB_SOFT, x[last + 1], y[last + 1], tags[last + 1])) return IK_NO_ROOM;
    if (last >= n) return 0;
    first = last;
    last = n;
    k = 1;
  }
}
