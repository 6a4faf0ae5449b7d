// Conic fitting of curve pieces of the contouring result.
#include "outline/contouring/conicfit.h"

#include <cmath>

#include "outline/betoik.h"
#include "outline/kxb.h"
#include "outline/quadfit.h"

namespace {

// Turns a run of working points into cubic segments for the contour result. samplerun_ lays
// samples with tangents along the run, on two arcs per step where arcshape_ finds the step
// arc-shaped and on the chord otherwise. fitrun_ then walks the samples from the start, shortening
// each stretch until fitsegment_ stays within tolerance and leaving a single step to
// fitsegmentalt_. Both take their control points from conicarms_, and fitsegment_ gets the conic
// and its error from conicfit_. The samples must be filled before the fit, and PieceSamples needs
// room for them beforehand.
float fitCross(float ax, float ay, float bx, float by) { return ax * by - ay * bx; }

// Largest first-order distance of the inner samples from the conic
// b^2 = 4 k^2 a c' of the triangle P0, A, Pe.
float conicError(int n, int t, const PieceSamples& s, float vx, float vy, float cx, float cy, double k) {
  // a, b and c below are the signed areas a sample forms with the sides P0-A, P0-Pe and A-Pe, so
  // they add up to this area. The gradients of a and b are constant, and that of c is minus their
  // sum.
  const double area = 0.5 * (double(cx) * vy - double(cy) * vx);
  const double gax = 0.5 * vy, gay = -0.5 * vx, gbx = -0.5 * cy, gby = 0.5 * cx;
  double worst = 0;
  for (int j = 1; j < n; ++j) {
    const double px = double(s.x[size_t(t + j)]) - s.x[size_t(t)], py = double(s.y[size_t(t + j)]) - s.y[size_t(t)];
    const double a = 0.5 * (px * vy - py * vx), b = 0.5 * (cx * py - cy * px), c = area - a - b;
    const double f = b * b - 4 * k * k * a * c;
    const double gx = 2 * b * gbx - 4 * k * k * (c * gax + a * (-gax - gbx));
    const double gy = 2 * b * gby - 4 * k * k * (c * gay + a * (-gay - gby));
    const double g = std::hypot(gx, gy);
    if (g > 0) worst = std::max(worst, std::fabs(f) / g);
  }
  return float(worst);
}

}  // namespace

bool ContourResult::push(int16_t label, float px, float py, int32_t from) {
  // A refused point leaves count unchanged. The size of labels stands for all four arrays, so they
  // must grow together.
  if (count >= capacity) return false;
  if (size_t(count) >= labels.size()) {
    const size_t n = size_t(count) + 1;
    labels.resize(n), x.resize(n), y.resize(n), index.resize(n);
  }
  labels[size_t(count)] = label;
  x[size_t(count)] = px;
  y[size_t(count)] = py;
  index[size_t(count)] = from;
  ++count;
  return true;
}

int arcshape_(float cx, float cy, float t0x, float t0y, float t1x, float t1y, float& s0, float& s1, float& d0,
              float& d1) {
  s0 = cx * t0y - t0x * cy;
  s1 = cx * t1y - t1x * cy;
  // The end tangents must lie on opposite sides of the chord. A positive s0 has the start tangent
  // counter-clockwise of the chord, so the curve turns back clockwise, hence -1.
  if (s0 * s1 > 0) return 0;
  const int dir = s0 > 0 ? -1 : 1;
  s0 = std::fabs(s0);
  s1 = std::fabs(s1);
  // From here s0 and s1 are sines without sign. The floor of 0.1 on the cosines keeps each tangent
  // within about 84 degrees of the chord. A return of 0 may leave d0 and d1 unwritten.
  if (s0 < 0.0015f || s1 < 0.0015f) return 0;
  d0 = cx * t0x + cy * t0y;
  d1 = cx * t1x + cy * t1y;
  if (d0 < 0.1f || d1 < 0.1f) return 0;
  return dir;
}

void unitvec_(float a, float b, float c, float d, float& length, float& ux, float& uy) {
  const float dx = c - a, dy = d - b;
  const float l = std::sqrt(dx * dx + dy * dy);
  // The negated test also catches a NaN length, which then gets length 0 and direction (1, 0).
  if (!(l >= 0.1f)) {
    length = 0, ux = 1, uy = 0;
    return;
  }
  length = l, ux = dx / l, uy = dy / l;
}

void roundhalf_(float v, float& out) { out = v >= 0 ? std::trunc(v + 0.5f) : std::trunc(v - 0.5f); }

void wrapangle_(float a, float& out) {
  if (a + 3.14159f < 0) {
    out = a + 6.28318f;
  } else if (a - 3.14159f > 0) {
    out = a - 6.28318f;
  } else {
    out = a;
  }
}

void samplerun_(const std::vector<float>& x, const std::vector<float>& y, const AssemblyWork& w, int F, int H,
                PieceSamples& s, int per) {
  const int step = per + 1;
  bool lastArc = false;
  for (int p = F; p < H; ++p) {
    const size_t b = size_t(step * (p - F));
    const size_t q = size_t(p);
    s.x[b] = x[q], s.y[b] = y[q], s.tx[b] = w.tx[q], s.ty[b] = w.ty[q], s.index[b] = p;
    for (int j = 1; j <= per; ++j) s.index[b + size_t(j)] = -1;
    float s0 = 0, s1 = 0, d0 = 0, d1 = 0;
    const int dir = arcshape_(w.sx[q], w.sy[q], w.tx[q], w.ty[q], w.tx[q + 1], w.ty[q + 1], s0, s1, d0, d1);
    lastArc = false;
    if (dir != 0) {
      // The two arcs join where the tangent is parallel to the chord. Equal heights over the
      // chord, r1 (1 - d0) = r2 (1 - d1), give the ratio g, and r1 s0 + r2 s1 must equal the chord
      // length. With both sines 0.6, both cosines 0.8 and a chord of 12, g is 1 and both radii are
      // 10.
      const float g = (1 - d1) / (1 - d0);
      float r2 = w.cl[q] / (g * s0 + s1), r1 = g * r2;
      if (r1 != 0 && r2 != 0 && std::isfinite(r1) && std::isfinite(r2)) {
        lastArc = true;
        const float a1 = std::atan2(s0, d0), a2 = std::atan2(s1, d1);
        const float l1 = r1 * a1, l2 = r2 * a2, total = l1 + l2;
        // The arc lengths are taken before this sign change and stay positive. A negative radius
        // moves the centre to the other side of the tangent, so one point formula serves both
        // turns.
        if (dir < 0) r1 = -r1, r2 = -r2;
        const float c1x = x[q] + r1 * -w.ty[q], c1y = y[q] + r1 * w.tx[q];
        const float c2x = x[q + 1] + r2 * -w.ty[q + 1], c2y = y[q + 1] + r2 * w.tx[q + 1];
        const float t0 = std::atan2(w.ty[q], w.tx[q]), tc = std::atan2(w.sy[q], w.sx[q]);
        for (int j = 1; j <= per; ++j) {
          const float f = float(j) * total / float(step);
          float angle = 0;
          float cx = c1x, cy = c1y, r = r1;
          if (f <= l1) {
            angle = float(dir) * (f / l1) * a1 + t0;
          } else {
            angle = float(dir) * ((f - l1) / l2) * a2 + tc;
            cx = c2x, cy = c2y, r = r2;
          }
          wrapangle_(angle, angle);
          s.x[b + size_t(j)] = cx + r * std::sin(angle);
          s.y[b + size_t(j)] = cy - r * std::cos(angle);
          s.tx[b + size_t(j)] = std::cos(angle);
          s.ty[b + size_t(j)] = std::sin(angle);
        }
        continue;
      }
    }
    // Also reached by an arc-shaped step whose radii came out zero or not finite.
    for (int j = 1; j <= per; ++j) {
      const float f = float(j) / float(step);
      s.x[b + size_t(j)] = x[q] + (x[q + 1] - x[q]) * f;
      s.y[b + size_t(j)] = y[q] + (y[q + 1] - y[q]) * f;
      s.tx[b + size_t(j)] = w.sx[q];
      s.ty[b + size_t(j)] = w.sy[q];
    }
  }
  const size_t e = size_t(step * (H - F));
  s.x[e] = x[size_t(H)], s.y[e] = y[size_t(H)], s.index[e] = H;
  // After a straight step the end repeats the tangent of the sample before it, not the working
  // tangent at H, which may belong to a curve going on beyond the piece.
  if (lastArc || e == 0) {
    s.tx[e] = w.tx[size_t(H)], s.ty[e] = w.ty[size_t(H)];
  } else {
    s.tx[e] = s.tx[e - 1], s.ty[e] = s.ty[e - 1];
  }
}

void conicarms_(float p0x, float p0y, float ax, float ay, float rho, float ex, float ey, float& c1x, float& c1y,
                float& c2x, float& c2y) {
  // f is the share of the way from each end to the apex: rho 0.5, a parabola, gives 2/3, and rho
  // 0.75 gives 1, with both control points on the apex.
  const float f = 4 * rho / 3;
  c1x = p0x + f * ax, c1y = p0y + f * ay;
  c2x = p0x + ex + f * (ax - ex), c2y = p0y + ey + f * (ay - ey);
}

void conicfit_(int n, int t, const PieceSamples& s, float t0x, float t0y, float t1x, float t1y, float& ax,
               float& ay, float& rho, float& error) {
  error = 0;
  const float p0x = s.x[size_t(t)], p0y = s.y[size_t(t)];
  const float cx = s.x[size_t(t + n)] - p0x, cy = s.y[size_t(t + n)] - p0y;
  const float tt = fitCross(t0x, t0y, t1x, t1y);
  // Nearly parallel tangents have no usable apex, so ax and ay stay unwritten. Rho 0 reports a
  // straight piece; rho 1, for opposite tangents, makes fitsegment_ ask for a cut.
  if (std::fabs(tt) <= 0.001f) {
    if (t0x * t1x + t0y * t1y >= 0) {
      rho = 0;
    } else {
      rho = 1.0f;
      error = 99.0f;
    }
    return;
  }
  const float u = fitCross(cx, cy, t1x, t1y) / tt;
  const float vx = u * t0x, vy = u * t0y;
  ax = p0x + vx, ay = p0y + vy;
  const double area = 0.5 * (double(cx) * vy - double(cy) * vx);
  double s1 = 0, s2 = 0;
  for (int j = 1; j < n; ++j) {
    const double px = double(s.x[size_t(t + j)]) - p0x, py = double(s.y[size_t(t + j)]) - p0y;
    const double a = 0.5 * (px * vy - py * vx), b = 0.5 * (cx * py - cy * px), c = area - a - b;
    s1 += b * b;
    s2 += 4 * a * c;
  }
  rho = 0;
  // The square of k is the sum of b^2 over the sum of 4ac; a negative ratio falls back to the
  // parabola, k = 1. Since rho is k / (k + 1), the cap k = 3 matches rho 0.75, and the error is
  // measured again for the capped conic.
  if (s1 != 0 && s2 != 0) {
    const double r = s1 / s2;
    double k = r < 0 ? 1.0 : std::sqrt(r);
    if (k > 0.001) {
      error = conicError(n, t, s, vx, vy, cx, cy, k);
      rho = float(k / (k + 1));
      if (rho > 0.75f) {
        k = 3.0;
        error = conicError(n, t, s, vx, vy, cx, cy, k);
        rho = 0.75f;
      }
    }
  }
  // The apex must project onto the chord between its ends.
  const bool over = vx * cx + vy * cy >= 0 && cx * (cx - vx) + cy * (cy - vy) >= 0;
  if (!over) {
    if (n < 4) {
      rho = 0;
    } else {
      error = 99.0f;
    }
  }
}

void fitsegment_(int n, int t, const PieceSamples& s, float t0x, float t0y, float t1x, float t1y, float& c1x,
                 float& c1y, float& c2x, float& c2y, float tol, float m, float& error) {
  float ax = 0, ay = 0, rho = 0;
  conicfit_(n, t, s, t0x, t0y, t1x, t1y, ax, ay, rho, error);
  // rho is tested before the error, so rho 0 means straight even when conicfit_ set the error to
  // 99. The early returns leave the control points unwritten.
  if (rho <= 0) {
    error = -1;
    return;
  }
  if (rho > 0.75f) {
    error = tol + 1;
    return;
  }
  if (error > tol) return;
  const float p0x = s.x[size_t(t)], p0y = s.y[size_t(t)];
  const float ex = s.x[size_t(t + n)], ey = s.y[size_t(t + n)];
  conicarms_(p0x, p0y, ax - p0x, ay - p0y, rho, ex - p0x, ey - p0y, c1x, c1y, c2x, c2y);
  // The rounded segment as it will be written.
  float q[8];
  const float raw[8] = {p0x * m, p0y * m, c1x * m, c1y * m, c2x * m, c2y * m, ex * m, ey * m};
  for (int k = 0; k < 8; ++k) roundhalf_(raw[k], q[k]);
  float l = 0, ux = 0, uy = 0, l1 = 0, v1x = 0, v1y = 0, l2 = 0, v2x = 0, v2y = 0;
  unitvec_(q[0], q[1], q[6], q[7], l, ux, uy);
  unitvec_(q[0], q[1], q[2], q[3], l1, v1x, v1y);
  unitvec_(q[0], q[1], q[4], q[5], l2, v2x, v2y);
  const bool onChord = std::fabs(fitCross(ux, uy, v1x, v1y)) < 0.001f && std::fabs(fitCross(ux, uy, v2x, v2y)) < 0.001f;
  const float qx[4] = {q[0], q[2], q[4], q[6]}, qy[4] = {q[1], q[3], q[5], q[7]};
  float turn = 0;
  bezier_total_turn_(IkArray<const float>(qx, 4), IkArray<const float>(qy, 4), 1, turn);
  if (onChord || std::fabs(turn) < 0.001f) error = -1;
}

int fitsegmentalt_(int t, const PieceSamples& s, float t0x, float t0y, float t1x, float t1y, float& c1x,
                   float& c1y, float& c2x, float& c2y) {
  float ax = 0, ay = 0;
  int16_t count = 0;
  const IkArray<const float> xs(s.x.data() + t, 2), ys(s.y.data() + t, 2);
  if (!tangent_apex_(1, xs, ys, t0x, t0y, t1x, t1y, ax, ay, count)) return 1;
  const float p0x = s.x[size_t(t)], p0y = s.y[size_t(t)];
  // rho 0.48 puts each control point 0.64 of the way to the apex.
  conicarms_(p0x, p0y, ax - p0x, ay - p0y, 0.48f, s.x[size_t(t + 1)] - p0x, s.y[size_t(t + 1)] - p0y, c1x, c1y, c2x,
             c2y);
  return 0;
}

bool fitrun_(int N, float m, float tol, const PieceSamples& s, int& added, ContourResult& result) {
  added = 0;
  // e is the end being tried and i the divisor of the remaining stretch. With 20 steps left, the
  // tries reach 20, 10, 7 and then 5 steps ahead.
  int t = 0, e = N, i = 1;
  while (t < N) {
    float c1x = 0, c1y = 0, c2x = 0, c2y = 0;
    bool controls = false;
    const size_t ts = size_t(t), es = size_t(e);
    if (e - t == 1) {
      controls = fitsegmentalt_(t, s, s.tx[ts], s.ty[ts], s.tx[es], s.ty[es], c1x, c1y, c2x, c2y) == 0;
    } else {
      float error = 0;
      fitsegment_(e - t, t, s, s.tx[ts], s.ty[ts], s.tx[es], s.ty[es], c1x, c1y, c2x, c2y, tol, m, error);
      if (error > tol) {
        ++i;
        int next = t + int(float(N - t) / float(i) + 0.5f);
        // The two limits make each try shorter than the last but at least one step long. A single
        // step has no tolerance test, so the loop ends.
        if (next >= e) next = e - 1;
        if (next <= t) next = t + 1;
        e = next;
        continue;
      }
      controls = error >= 0;
    }
    if (controls) {
      if (!result.push(KXB_CONTROL, c1x * m, c1y * m, -1) || !result.push(KXB_CONTROL, c2x * m, c2y * m, -1)) return false;
      added += 2;
    }
    // Only segment ends are pushed, not the start of the run. An end between two working points
    // carries index -1.
    if (!result.push(KXB_SOFT, s.x[es] * m, s.y[es] * m, s.index[es])) return false;
    ++added;
    t = e, e = N, i = 1;
  }
  return true;
}
