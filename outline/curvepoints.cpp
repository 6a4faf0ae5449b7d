// Points, tangents and joints along IK segments, and the small direction
// helpers the outline operations and the stem finder share.
#include "outline/curvepoints.h"

#include <algorithm>
#include <cmath>

#include "outline/ikgeometry.h"
#include "outline/kxb.h"
#include "outline/splines.h"

void ik_point_at_(const int& i, const int& first, const int& last, float& t, IkArray<const int16_t> labels,
                  IkArray<const float> x, IkArray<const float> y, IkArray<const float> tx, IkArray<const float> ty,
                  IkArray<const float> c, IkArray<const float> ux, IkArray<const float> uy,
                  IkArray<const float> len, float& ox, float& oy, float& oty, float& otx) {
  // t is a reference, so the clamped value goes back to the caller. There is no upper clamp.
  if (t < 0) t = 0;
  const int e = i + 1;
  const float p1x = x[i], p1y = y[i], p2x = x[e], p2y = y[e];
  const float cux = ux[i], cuy = uy[i], lc = len[i];
  auto straight = [&] {
    ox = p1x + (p2x - p1x) * t;
    oy = p1y + (p2y - p1y) * t;
    otx = cux;
    oty = cuy;
  };
  // The start point's kind is read at its closing point.
  const int16_t startLabel = i == first ? labels[last] : labels[i];
  // An index before first counts as curved whatever its labels say.
  const bool curved = i < first || startLabel == KXB_CONTROL || labels[e] == KXB_CONTROL;
  if (!curved) return straight();
  const float t1x = tx[i], t1y = ty[i];
  float t2x = tx[e], t2y = ty[e];
  // An anchor's end tangent comes from the two c values before it; the index test keeps the read
  // from going below element 1.
  if (labels[e] == KXB_ANCHOR && e - 2 >= 1) t2x = c[e - 2], t2y = c[e - 1];
  float s1 = 0, s2 = 0, c1 = 0, c2 = 0;
  int sigma = 0;
  chord_tangent_angles_(cux, cuy, t1x, t1y, t2x, t2y, s1, s2, c1, c2, sigma);
  if (sigma == 0) return straight();
  // The segment is two circular arcs joined where the tangent is parallel to the chord. Equal
  // heights over the chord give the ratio q = r1 / r2, and the widths adding up to lc give r2.
  // With both angles at 90 degrees and lc = 100, q is 1 and both radii are 50, a half circle.
  const float q = (1 - c2) / (1 - c1);
  float r2 = lc / (q * s1 + s2);
  float r1 = q * r2;
  // Radii below a unit (or undefined ones) draw nothing a chord would not.
  if (!(r1 >= 1) || !(r2 >= 1) || !std::isfinite(r1) || !std::isfinite(r2)) return straight();
  const float phi1 = std::atan2(s1, c1), phi2 = std::atan2(s2, c2);
  const float l1 = r1 * phi1, l2 = r2 * phi2;
  // A negative radius moves the centres to the right of the tangents, for clockwise turns.
  if (sigma < 0) r1 = -r1, r2 = -r2;
  // t is a fraction of the arc length over both arcs, not of the chord.
  const float s = t * (l1 + l2);
  float theta = 0, cx = 0, cy = 0, r = 0;
  if (s <= l1) {
    theta = angle_wrap_(std::atan2(t1y, t1x) + float(sigma) * (l1 > 0 ? s / l1 : 0.0f) * phi1);
    cx = p1x - r1 * t1y, cy = p1y + r1 * t1x, r = r1;
  } else {
    theta = angle_wrap_(std::atan2(cuy, cux) + float(sigma) * ((s - l1) / l2) * phi2);
    cx = p2x - r2 * t2y, cy = p2y + r2 * t2x, r = r2;
  }
  ox = cx + r * std::sin(theta);
  oy = cy - r * std::cos(theta);
  otx = std::cos(theta);
  oty = std::sin(theta);
}

void line_distance_(const float& px, const float& py, const float& ax, const float& ay, const float& bx,
                    const float& by, float& distance, float& ux, float& uy) {
  // Positive to the left of a to b, and measured to the infinite line: a foot beyond either end is
  // not noticed.
  float length = 0;
  unit_vector_(ax, ay, bx, by, length, ux, uy);
  distance = (py - ay) * ux - (px - ax) * uy;
}

namespace {

// One rule for both precisions. The sine is kept within [-1, 1] so that a
// large difference turns the direction a quarter at most instead of leaving
// it undefined.
template <class F>
bool limitedTurn(int sense, F a1, F a2, F b1, F b2, F& tx, F& ty) {
  const F k = F(0.7) * F(sense);
  const F a = k * (a1 - a2), b = k * (b1 - b2);
  // With sense 1 and differences 0.2 and 0.1, a is 0.14, b is 0.07 and mid is 0.147. That exceeds
  // b, so the sine is cut to 0.07. Values of m under 0.01 in size, as with sense 0, leave the
  // direction as it is.
  const F mid = F(0.7) * (a + b);
  const F m = k * mid;
  F sine = mid;
  if (m >= 0) {
    if (m < F(0.01)) return false;
    if (m > k * b) sine = b;
  } else {
    if (m > F(-0.01)) return false;
    if (m < k * a) sine = a;
  }
  sine = std::clamp(sine, F(-1), F(1));
  const F cosine = std::sqrt(F(1) - sine * sine);
  // Both components need the old direction, so tx is overwritten after ny is computed.
  const F nx = tx * cosine - ty * sine, ny = tx * sine + ty * cosine;
  tx = nx;
  ty = ny;
  return true;
}

}  // namespace

int limited_turn_(int sense, const float& a1, const float& a2, const float& b1, const float& b2, float& tx,
                  float& ty) {
  return limitedTurn<float>(sense, a1, a2, b1, b2, tx, ty) ? 1 : 0;
}

int limited_turn_d_(int16_t sense, double a1, double a2, double b1, double b2, double& tx, double& ty) {
  // Both codes are nonzero, so callers must compare with the value: 2023 means turned, 2024
  // unchanged.
  return limitedTurn<double>(sense, a1, a2, b1, b2, tx, ty) ? 2023 : 2024;
}

void biarc_joint_(const float& x1, const float& y1, const float& x2, const float& y2, const float& t1x,
                  const float& t1y, const float& t2x, const float& t2y, float& jx, float& jy, float& d1, float& d2) {
  const float dx = x2 - x1, dy = y2 - y1;
  const float length = std::sqrt(dx * dx + dy * dy);
  // For coinciding ends d1 and d2 are not written.
  if (length == 0) {
    jx = 0;
    jy = 0;
    return;
  }
  auto offsetMidpoint = [&] {
    jx = (x1 + x2) / 2 + (t1x - t2x) * length / 4;
    jy = (y1 + y2) / 2 + (t1y - t2y) * length / 4;
  };
  const float side1 = dx * t1y - dy * t1x, side2 = dx * t2y - dy * t2x;
  // Tangents on the same side of the chord make an S shape, which has no tangent triangle.
  if ((side1 >= 0) == (side2 >= 0)) {
    offsetMidpoint();
  } else {
    // Bisectors of each tangent with the chord meet at the incentre of the
    // tangent triangle.
    const float ux = dx / length, uy = dy / length;
    const float ax = t1x + ux, ay = t1y + uy, bx = t2x + ux, by = t2y + uy;
    const float det = ax * by - ay * bx;
    if (det == 0) {
      jx = (x1 + x2) / 2;
      jy = (y1 + y2) / 2;
    } else {
      // Ends (0, 0) and (8, 0) with tangents (0, 1) and (0, -1) give s = 4 and the joint (4, 4),
      // the top of the half circle.
      const float s = (dx * by - dy * bx) / det;
      jx = x1 + s * ax;
      jy = y1 + s * ay;
    }
  }
  d1 = std::hypot(jx - x1, jy - y1);
  d2 = std::hypot(x2 - jx, y2 - jy);
  // A joint closer to an end than 1/1024 of the chord would leave a vanishing arc, so the offset
  // midpoint replaces it.
  for (int round = 0; round < 10000 && (length > 1024 * d1 || length > 1024 * d2); ++round) {
    const float oldX = jx, oldY = jy;
    offsetMidpoint();
    d1 = std::hypot(jx - x1, jy - y1);
    d2 = std::hypot(x2 - jx, y2 - jy);
    if (jx == oldX && jy == oldY) break;  // the same point again: nothing further changes
  }
}

void ordered_box_(const float& x1, const float& y1, const float& x2, const float& y2, float& xmin, float& ymin,
                  float& xmax, float& ymax) {
  xmin = std::min(x1, x2);
  xmax = std::max(x1, x2);
  ymin = std::min(y1, y2);
  ymax = std::max(y1, y2);
}
