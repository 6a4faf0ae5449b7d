// Mitre joins, trimming and bevels of the contouring geometry.
#include "outline/contouring/mitre.h"

#include <algorithm>
#include <cmath>

#include "outline/contouring/contourstate.h"
#include "outline/ikgeometry.h"
#include "outline/intersect.h"
#include "outline/splines.h"

namespace {

using namespace ContourLabel;

bool ctrIsControl(int16_t label) { return label == kCurve || label == kRetracted; }

float ctrSign(float v) { return v >= 0 ? 1.0f : -1.0f; }

// Crossing of the line through A along (ux, uy) with the line through B
// along (vx, vy). The neighbour's rules, on A, A + 10 u, B and B + 10 v,
// decide whether they cross at all; the point itself is computed in double
// precision from the directions, since a short direction vector rounded to
// the em's float coordinates would move a far mitre point by tenths of a unit.
bool ctrCrossingDirD(double ax, double ay, float ux, float uy, double bx, double by, float vx, float vy, float& x,
                     float& y) {
  int status = 0;
  float fx = 0, fy = 0;
  const float fax = float(ax), fay = float(ay), fbx = float(bx), fby = float(by);
  line_intersection_(fax, fay, fax + 10 * ux, fay + 10 * uy, fbx, fby, fbx + 10 * vx, fby + 10 * vy, fx, fy, status);
  if (status != 0) return false;
  const double den = double(ux) * vy - double(uy) * vx;
  if (den == 0) {
    x = fx, y = fy;
    return true;
  }
  const double t = ((bx - ax) * vy - (by - ay) * vx) / den;
  x = float(ax + t * ux);
  y = float(ay + t * uy);
  return true;
}

bool ctrCrossingDir(float ax, float ay, float ux, float uy, float bx, float by, float vx, float vy, float& x,
                    float& y) {
  return ctrCrossingDirD(ax, ay, ux, uy, bx, by, vx, vy, x, y);
}

// The displacement of offsetpoint_ in double precision, for the points
// whose crossing is taken.
void ctrOffsetD(const ContourState& state, float px, float py, float u, float v, float s, double& x, double& y) {
  const double dx = state.pass_dx, dy = state.pass_dy;
  if (dx == dy) {
    x = px - dx * v * s;
    y = py + dy * u * s;
    return;
  }
  x = px - dx * s * (v >= 0 ? 1 : -1) * std::sqrt(std::fabs(double(v)));
  y = py + dy * s * (u >= 0 ? 1 : -1) * std::sqrt(std::fabs(double(u)));
}

// The same for lines given by two points each.
bool ctrCrossingD(double ax, double ay, double a2x, double a2y, double bx, double by, double b2x, double b2y,
                  float& x, float& y) {
  int status = 0;
  float fx = 0, fy = 0;
  line_intersection_(float(ax), float(ay), float(a2x), float(a2y), float(bx), float(by), float(b2x), float(b2y), fx,
                     fy, status);
  if (status != 0) return false;
  const double ux = a2x - ax, uy = a2y - ay, vx = b2x - bx, vy = b2y - by;
  const double den = ux * vy - uy * vx;
  if (den == 0) {
    x = fx, y = fy;
    return true;
  }
  const double t = ((bx - ax) * vy - (by - ay) * vx) / den;
  x = float(ax + t * ux);
  y = float(ay + t * uy);
  return true;
}

float ctrDot(float ax, float ay, float bx, float by) { return ax * bx + ay * by; }

void ctrUnit(float x1, float y1, float x2, float y2, float& ux, float& uy, float& len) {
  unit_vector_(x1, y1, x2, y2, len, ux, uy);
}

OffsetPoint ctrPoint(float x, float y, float tx, float ty, float aux, int16_t label) {
  OffsetPoint p;
  p.x = x, p.y = y, p.tx = tx, p.ty = ty, p.aux = aux, p.label = label;
  return p;
}

void ctrInsert(OffsetArrays& arr, int position, const OffsetPoint& p, int& status) {
  insertrun_(position, 1, arr, IkArray<const OffsetPoint>(&p, 1), status);
}

}  // namespace

float effectivedistance_(const ContourState& state, const float& u) {
  return state.pass_dx + (state.pass_dy - state.pass_dx) * u * u;
}

float pointangle_(const float& x1, const float& y1, const float& x2, const float& y2, const float& x3,
                  const float& y3) {
  const double ax = double(x1) - x2, ay = double(y1) - y2, bx = double(x3) - x2, by = double(y3) - y2;
  const double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
  if (la == 0 || lb == 0) return 0;
  const double c = std::clamp((ax * bx + ay * by) / (la * lb), -1.0, 1.0);
  return float(std::acos(c));
}

void beveldirection_(const float& a, const float& b, const float& c, const float& d, float& bx, float& by) {
  const float cross = a * d - b * c;
  const float sc = ctrSign(cross);
  if (std::fabs(a) >= 0.99f) {
    bx = 0, by = ctrSign(a) * sc;
  } else if (std::fabs(b) >= 0.99f) {
    bx = -ctrSign(b) * sc, by = 0;
  } else if (std::fabs(c) >= 0.99f) {
    bx = 0, by = -ctrSign(c) * sc;
  } else if (std::fabs(d) >= 0.99f) {
    bx = ctrSign(d) * sc, by = 0;
  } else {
    const float angle = angle_wrap_(std::atan2(b, a)) + angle_wrap_(std::atan2(cross, a * c + b * d)) / 2;
    bx = std::cos(angle);
    by = std::sin(angle);
    if (std::fabs(bx) >= 0.99f) {
      bx = ctrSign(bx), by = 0;
    } else if (std::fabs(by) >= 0.99f) {
      bx = 0, by = ctrSign(by);
    }
  }
}

void beveljoin_(OffsetArrays& arr, int& m, const float& px, const float& py, const float& mx, const float& my,
                const float& a, const float& b, const float& c, const float& d, const float& hin, const float& hout,
                const float& s, int& status) {
  status = 0;
  float bx = 0, by = 0;
  beveldirection_(a, b, c, d, bx, by);
  float ux = 0, uy = 0, len = 0;
  ctrUnit(px, py, mx, my, ux, uy, len);
  const float h = std::max(hin, hout);
  const float cx = px + h * ux, cy = py + h * uy;
  const float ainx = px + hin * s * -b, ainy = py + hin * s * a;
  const float boutx = px + hout * s * -d, bouty = py + hout * s * c;
  float y1x = mx, y1y = my, y2x = mx, y2y = my;
  if (!ctrCrossingDir(ainx, ainy, mx - ainx, my - ainy, cx, cy, bx, by, y1x, y1y)) y1x = mx, y1y = my;
  if (!ctrCrossingDir(mx, my, boutx - mx, bouty - my, cx, cy, bx, by, y2x, y2y)) y2x = mx, y2y = my;
  const OffsetPoint y2 = ctrPoint(y2x, y2y, bx, by, 0, kCorner);
  ctrInsert(arr, m, y2, status);
  if (status != 0) return;
  arr.x[m] = y1x;
  arr.y[m] = y1y;
  ++m;
}

void offsetsegmentcross_(const OffsetArrays& arr, const int& i, const int& j1, const int& j2, const float& s,
                         const float& a, const float& b, const float& l1x, const float& l1y, const float& l2x,
                         const float& l2y, float& xx, float& xy, float& dirx, float& diry, int& status) {
  status = 2;
  float cux = 0, cuy = 0, clen = 0;
  ctrUnit(arr.x[j1], arr.y[j1], arr.x[j2], arr.y[j2], cux, cuy, clen);
  // Start direction and point.
  float d1x = cux, d1y = cuy;
  if (ctrIsControl(arr.labels[j1])) d1x = arr.tx[j1], d1y = arr.ty[j1];
  double s1xd = arr.x[j1], s1yd = arr.y[j1];
  if (j1 >= i) ctrOffsetD(*arr.state, arr.x[j1], arr.y[j1], d1x, d1y, s, s1xd, s1yd);
  const float s1x = float(s1xd), s1y = float(s1yd);
  // End direction and point.
  float d2x = cux, d2y = cuy;
  const int16_t l2 = arr.labels[j2];
  if (l2 != kCorner && l2 != kInnerCorner) {
    d2x = arr.tx[j2], d2y = arr.ty[j2];
  } else if (ctrIsControl(arr.labels[j1]) && j2 >= 3) {
    d2x = arr.aux[j2 - 2], d2y = arr.aux[j2 - 1];
  } else if (j2 == i) {
    d2x = a, d2y = b;
  }
  double s2xd = arr.x[j2], s2yd = arr.y[j2];
  if (j2 >= i) ctrOffsetD(*arr.state, arr.x[j2], arr.y[j2], d2x, d2y, s, s2xd, s2yd);
  const float s2x = float(s2xd), s2y = float(s2yd);

  auto accept = [&](float px, float py, float qx, float qy) {
    float ux = 0, uy = 0, l = 0;
    ctrUnit(px, py, qx, qy, ux, uy, l);
    return ctrDot(ux, uy, d1x, d1y) > 0;
  };
  const bool curved = ctrIsControl(arr.labels[j1]) || ctrIsControl(l2);
  if (curved) {
    float jx = 0, jy = 0, r0 = 0, q0x = 0, q0y = 0, r1 = 0, q1x = 0, q1y = 0;
    int bs = 1;
    biarc_(s1x, s1y, d1x, d1y, s2x, s2y, d2x, d2y, jx, jy, r0, q0x, q0y, r1, q1x, q1y, bs);
    if (bs == 0) {
      // Candidate on a circle: the crossing nearer S1.
      auto onCircle = [&](float qx, float qy, float r, float& cx, float& cy) {
        float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        int cs = 0;
        circle_line_intersection_(qx, qy, r, l1x, l1y, l2x, l2y, x1, y1, x2, y2, cs);
        if (cs < 1) return false;
        const double e1 = std::hypot(double(x1) - s1x, double(y1) - s1y);
        const double e2 = std::hypot(double(x2) - s1x, double(y2) - s1y);
        if (e2 < e1) x1 = x2, y1 = y2;
        cx = x1, cy = y1;
        return true;
      };
      auto finish = [&](float qx, float qy, float cx, float cy) {
        float ux = 0, uy = 0, l = 0;
        ctrUnit(qx, qy, cx, cy, ux, uy, l);
        float tx = -uy, ty = ux;
        if (ctrDot(tx, ty, d1x, d1y) < 0) tx = -tx, ty = -ty;
        xx = cx, xy = cy, dirx = tx, diry = ty;
        status = 1;
      };
      float cx = 0, cy = 0;
      if (onCircle(q0x, q0y, r0, cx, cy) && accept(s1x, s1y, cx, cy) && accept(cx, cy, jx, jy)) {
        finish(q0x, q0y, cx, cy);
        return;
      }
      if (onCircle(q1x, q1y, r1, cx, cy) && accept(jx, jy, cx, cy) && accept(cx, cy, s2x, s2y)) {
        finish(q1x, q1y, cx, cy);
        return;
      }
    }
  }
  float cx = 0, cy = 0;
  if (!ctrCrossingD(s1xd, s1yd, s2xd, s2yd, l1x, l1y, l2x, l2y, cx, cy)) return;
  if (!accept(s1x, s1y, cx, cy) || !accept(cx, cy, s2x, s2y)) return;
  float ux = 0, uy = 0, l = 0;
  ctrUnit(s1x, s1y, cx, cy, ux, uy, l);
  xx = cx, xy = cy, dirx = ux, diry = uy;
  status = 1;
}

void trimincoming_(OffsetArrays& arr, int& i, const int& first, int& last, const float& l1x, const float& l1y,
                   const float& l2x, const float& l2y, const float& s, const float& a, const float& b, int& status) {
  status = 2;
  // Step back round the closed contour: the start point stands at last.
  auto before = [&](int j) { return j == first ? last - 1 : j == first + 1 ? last : j - 1; };
  // A corner at the start arrives at its closing point.
  int j2 = i == first ? last : i, j1 = before(j2);
  float cx = 0, cy = 0, tx = 0, ty = 0;
  int found = 2;
  for (int tries = 0; tries < 10; ++tries) {
    offsetsegmentcross_(arr, i, j1, j2, s, a, b, l1x, l1y, l2x, l2y, cx, cy, tx, ty, found);
    if (found == 1) break;
    j2 = j1;
    j1 = before(j2);
  }
  if (found != 1) return;
  // Every point from j2 round to i lands on the crossing; those after i in
  // array order are placed so that their own displacement brings them there.
  const float h = effectivedistance_(*arr.state, tx);
  const float backx = cx - h * s * -ty, backy = cy - h * s * tx;
  for (int k = j2;;) {
    arr.labels[k] = kCorner;
    if (k > i) {
      arr.x[k] = backx, arr.y[k] = backy;
    } else {
      arr.x[k] = cx, arr.y[k] = cy;
    }
    if (k == i) break;
    if (k == last) {
      arr.x[first] = cx, arr.y[first] = cy;
      if (first == i) break;
      k = first + 1;
    } else {
      ++k;
    }
  }
  const float aux = arr.aux[i];
  if (ctrIsControl(arr.labels[j1])) {
    const int at = j2 == first ? last : j2;
    const float ex = cx + 5 * tx, ey = cy + 5 * ty;
    arr.labels[at] = std::fabs(ex - arr.x[at]) < 5 && std::fabs(ey - arr.y[at]) < 5 ? kCorner : kTangent;
    int st = 0;
    ctrInsert(arr, i, ctrPoint(ex, ey, tx, ty, aux, kCorner), st);
    if (st != 0) {
      status = 1;
      return;
    }
    ++i, ++last;
  }
  if (i + 1 <= arr.count && ctrIsControl(arr.labels[i + 1])) {
    float ux = 0, uy = 0, l = 0;
    ctrUnit(l1x, l1y, l2x, l2y, ux, uy, l);
    int st = 0;
    ctrInsert(arr, i, ctrPoint(l1x, l1y, ux, uy, aux, kTangent), st);
    if (st != 0) {
      status = 1;
      return;
    }
    ++i, ++last;
  }
  status = 0;
}

void trimoutgoing_(OffsetArrays& arr, int& i, const int& first, int& last, const float& l1x, const float& l1y,
                   const float& l2x, const float& l2y, const float& s, int& status) {
  status = 2;
  // The crossed segment j1 -> j1 + 1 stays within the contour's array order.
  int j1 = i;
  float cx = 0, cy = 0, tx = 0, ty = 0;
  int found = 2;
  for (int tries = 0; tries < 4 && j1 < last; ++tries) {
    offsetsegmentcross_(arr, i, j1, j1 + 1, s, 0, 0, l1x, l1y, l2x, l2y, cx, cy, tx, ty, found);
    if (found == 1) break;
    ++j1;
  }
  if (found != 1) return;
  const int j2 = j1 + 1;
  const float fx = cx - 5 * tx, fy = cy - 5 * ty;
  const float aux = arr.aux[i];
  const int prev = i == first ? last - 1 : i - 1;
  if (ctrIsControl(arr.labels[prev == first ? last : prev])) {
    arr.labels[i == first ? last : i] = kTangent;
    arr.x[i] = l1x, arr.y[i] = l1y;
  } else {
    arr.x[i] = fx, arr.y[i] = fy;
  }
  // The points from i up to the start of the crossed segment all land on F:
  // none of them is displaced later, so the segment's own start must not be
  // left where it was.
  for (int k = i + 1; k <= j1; ++k) {
    arr.x[k] = fx, arr.y[k] = fy;
    arr.labels[k] = kCorner;
  }
  if (j1 > i) {
    arr.x[i] = fx, arr.y[i] = fy;
    arr.labels[i == first ? last : i] = kCorner;
  }
  const bool curvedEnd = ctrIsControl(arr.labels[j2]);
  int st = 0;
  ctrInsert(arr, j1, ctrPoint(fx, fy, tx, ty, aux, kCorner), st);
  if (st != 0) {
    status = 1;
    return;
  }
  ++last;
  int lastInserted = j1 + 1;
  if (curvedEnd) {
    const int follow = lastInserted + 1 <= arr.count ? lastInserted + 1 : lastInserted;
    const float angle = pointangle_(arr.x[j1], arr.y[j1], fx, fy, arr.x[follow], arr.y[follow]);
    if (std::fabs(3.14f - angle) < 2.09f) {
      ctrInsert(arr, lastInserted, ctrPoint(cx, cy, tx, ty, aux, kTangent), st);
      if (st != 0) {
        status = 1;
        return;
      }
      ++last;
      ++lastInserted;
    }
  }
  i = lastInserted;
  status = 0;
}

void mitrejoin_(OffsetArrays& arr, int& i, const float& a, const float& b, const float& c, const float& d,
                const int& first, int& last, const float& s, int& status) {
  status = 0;
  const float px = arr.x[i], py = arr.y[i];
  const float aux = arr.aux[i];
  double axd = 0, ayd = 0, bxd = 0, byd = 0;
  ctrOffsetD(*arr.state, px, py, a, b, s, axd, ayd);
  ctrOffsetD(*arr.state, px, py, c, d, s, bxd, byd);
  const float ax = float(axd), ay = float(ayd), bx = float(bxd), by = float(byd);
  // The offset lines handed to the trimming, each through its offset point
  // and a second point far along it, so that rounding the second point to a
  // float turns the line by no more than a few millionths.
  constexpr double kReach = 4096;
  const float a2x = float(axd + kReach * a), a2y = float(ayd + kReach * b);
  const float b2x = float(bxd + kReach * c), b2y = float(byd + kReach * d);
  float xx = 0, xy = 0;
  if (!ctrCrossingDirD(axd, ayd, a, b, bxd, byd, c, d, xx, xy)) {
    arr.x[i] = ax, arr.y[i] = ay;
    int st = 0;
    ctrInsert(arr, i, ctrPoint(bx, by, c, d, aux, kCorner), st);
    if (st != 0) {
      status = 1;
      return;
    }
    ++i, ++last;
    return;
  }
  const float dx = arr.state->pass_dx, dy = arr.state->pass_dy;
  if (dx * dy != 0) {
    float ux = 0, uy = 0, l = 0;
    ctrUnit(xx, xy, ax, ay, ux, uy, l);
    if (ctrDot(ux, uy, a, b) > 0 && l > 2) {
      int st = 0;
      trimincoming_(arr, i, first, last, bx, by, b2x, b2y, s, a, b, st);
      if (st == 1) {
        status = 1;
        return;
      }
      if (st == 0) return;
    }
    ctrUnit(bx, by, xx, xy, ux, uy, l);
    if (ctrDot(ux, uy, c, d) > 0 && l > 2) {
      int st = 0;
      trimoutgoing_(arr, i, first, last, ax, ay, a2x, a2y, s, st);
      if (st == 1) {
        status = 1;
        return;
      }
      if (st == 0) return;
    }
  }
  // Plain mitre.
  int prev = i == first ? last - 1 : i - 1;
  if (prev == first) prev = last;
  int mitre = i;
  // The arms of a growing contour's mitre beside a curve are straight: its
  // offset points are tangent points, where the curve's offset runs into
  // the arm (as curve points the arm bowed off its line by up to ten
  // units beside a curve that bends near its end, and left a pocket in a
  // counter the growth closes). So are a shrinking contour's at a notch
  // blunter than 135 degrees (drawn with the curve, the arm of a loop's
  // right-angled notch bowed with the curve's offset, a few units in
  // radius, and tilted the remnant's side by 3 degrees) and where they
  // reach more than four offsets out (a notch sharper than about 28
  // degrees): the spline through the far mitre point and the curve's first
  // points bows off the arm by tens of units there, and at a crack a few
  // degrees wide the two arms of its spike, tens of offsets long, crossed
  // each other. Between the two, the arms are drawn with the curve beside
  // them: there the arm meets the offset of a curve that bends tightly
  // beside the notch (a hamza's), and straight, the loop cut where they
  // cross split the stroke beyond it off as a piece of its own.
  const float arm_reach = std::max(std::hypot(xx - ax, xy - ay), std::hypot(xx - bx, xy - by));
  const bool long_arms = arm_reach > 4 * std::max(arr.state->pass_dx, arr.state->pass_dy);
  const bool blunt = a * c + b * d >= -0.7071f;
  const int16_t arm = arr.state->pass_grows || long_arms || blunt ? kTangent : kCurve;
  if (ctrIsControl(arr.labels[prev])) {
    arr.labels[i == first ? last : i] = arm;
    arr.x[i] = ax, arr.y[i] = ay;
    int st = 0;
    ctrInsert(arr, i, ctrPoint(xx, xy, c, d, aux, kCorner), st);
    if (st != 0) {
      status = 1;
      return;
    }
    ++i, ++last;
    mitre = i;
  } else {
    arr.x[i] = xx, arr.y[i] = xy;
  }
  if (i + 1 <= arr.count && ctrIsControl(arr.labels[i + 1])) {
    int st = 0;
    ctrInsert(arr, i, ctrPoint(bx, by, c, d, aux, arm), st);
    if (st != 0) {
      status = 1;
      return;
    }
    ++i, ++last;
  }
  if (arr.state->corner_mode == 2 && a * c + b * d < -0.7071f) {
    int m = mitre, st = 0;
    beveljoin_(arr, m, px, py, xx, xy, a, b, c, d, effectivedistance_(*arr.state, a), effectivedistance_(*arr.state, c),
               s, st);
    if (st != 0) {
      status = 1;
      return;
    }
    ++i, ++last;
  }
}
