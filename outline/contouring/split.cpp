// Self-overlap splitting of an offset contour through a chain of lines and
// circular arcs.
#include "outline/contouring/split.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "outline/betoik.h"
#include "outline/boolean/boolrecords.h"
#include "outline/contouring/contourstate.h"
#include "outline/contouring/overlaps.h"
#include "outline/contouring/tidy.h"
#include "outline/contours.h"
#include "outline/ikgeometry.h"
#include "outline/intersect.h"
#include "outline/kxb.h"
#include "outline/splines.h"

SplitCrossing split_last_crossing;
bool split_keep_widest = false;

namespace {

// The converted points are assembled here before they replace the contour.
constexpr int kSplitScratch = 30000;

struct ChainPt {
  int16_t label = 0;
  float x = 0, y = 0, cox = 0, coy = 0, r = 0;
};

ChainPt chainGet(const SplitWork& w, int i) {
  return {w.labels[i], w.x[i], w.y[i], w.cox[i], w.coy[i], w.radius[i]};
}

void chainSet(SplitWork& w, int i, const ChainPt& p) {
  w.labels[i] = p.label;
  w.x[i] = p.x;
  w.y[i] = p.y;
  w.cox[i] = p.cox;
  w.coy[i] = p.coy;
  w.radius[i] = p.r;
}

// Appends one chain point; status 1 when the count would reach the capacity.
bool chainPush(SplitWork& w, const ChainPt& p) {
  if (w.count + 1 >= w.capacity) return false;
  chainSet(w, ++w.count, p);
  return true;
}

// Replaces points from..to of the chain arrays by `run`.
bool chainReplace(SplitWork& w, int from, int to, const std::vector<ChainPt>& run) {
  const int removed = to - from + 1, added = int(run.size());
  const int64_t count = int64_t(w.count) - removed + added;
  if (count >= w.capacity) return false;
  std::vector<ChainPt> tail;
  for (int i = to + 1; i <= w.count; ++i) tail.push_back(chainGet(w, i));
  int k = from;
  for (const ChainPt& p : run) chainSet(w, k++, p);
  for (const ChainPt& p : tail) chainSet(w, k++, p);
  w.count = int(count);
  return true;
}

int chainKind(int16_t label) { return label / 16; }

// Centre of the arc element that ends at e and starts at s.
void chainCentre(const SplitWork& w, int s, int e, float& cx, float& cy) {
  cx = w.x[s] - w.cox[e];
  cy = w.y[s] - w.coy[e];
}

bool chainIsArc(int16_t label) {
  const int k = chainKind(label);
  return k == ChainKind::kArcCw || k == ChainKind::kArcCcw;
}

// The point on the arc about C at about 2.5 degrees from X towards F, or
// none when the rest of the arc towards F is shorter than about 5 degrees.
bool chainExtraPoint(float cx, float cy, float r, float xx, float xy, float fx, float fy, float& ex, float& ey) {
  float l = 0, ux = 0, uy = 0, vx = 0, vy = 0;
  unit_vector_(cx, cy, xx, xy, l, ux, uy);
  unit_vector_(cx, cy, fx, fy, l, vx, vy);
  if (ux * vx + uy * vy >= 0.9962f) return false;
  const double half = std::acos(0.9962) / 2;
  const double t = std::atan2(uy, ux);
  double best = 1e300;
  for (double sgn : {1.0, -1.0}) {
    const double px = cx + r * std::cos(t + sgn * half), py = cy + r * std::sin(t + sgn * half);
    const double dist = std::hypot(px - fx, py - fy);
    if (dist < best) {
      best = dist;
      ex = float(px), ey = float(py);
    }
  }
  return true;
}

// Whether the ring of points from..to of xs, ys (the edge from `to` back to
// `from` included) holds the point, even-odd, and in `near` the point's
// distance from the ring's nearest edge. The crossing test runs in the
// point's own precision.
template <class Array, class T>
bool ringHolds(const Array& xs, const Array& ys, int from, int to, T px, T py, double& near) {
  bool odd = false;
  near = HUGE_VAL;
  for (int j = from, k = to; j <= to; k = j++) {
    if ((ys[j] > py) != (ys[k] > py) && px < xs[k] + (xs[j] - xs[k]) * (py - ys[k]) / (T(ys[j]) - ys[k]))
      odd = !odd;
    const double ex = double(xs[j]) - xs[k], ey = double(ys[j]) - ys[k], len2 = ex * ex + ey * ey;
    const double t = len2 > 0 ? std::clamp(((px - xs[k]) * ex + (py - ys[k]) * ey) / len2, 0.0, 1.0) : 0.0;
    near = std::min(near, std::hypot(xs[k] + t * ex - px, ys[k] + t * ey - py));
  }
  return odd;
}

// Whether the closed chain oh..ol holds the point more than a unit inside
// its edges (even-odd over its points).
bool chainHolds(const SplitWork& w, int oh, int ol, float px, float py) {
  double near = 0;
  return ringHolds(w.x, w.y, oh, ol, px, py, near) && near > 1.0;
}

// Whether the closed chain ah..al lies inside the closed chain oh..ol, for
// chains that do not cross (they may touch where they were cut): its points
// and points along its edges that lie clearly inside or outside the other
// chain tell, by their number and by the length of the chain each stands
// for (a chain drawn with many points along a short stretch of it that
// reaches into the other, and few along long edges outside it, is not
// inside).
bool chainWithin(const SplitWork& w, int ah, int al, int oh, int ol) {
  // Boxes more than a unit apart: every point lies clearly outside.
  float ax0 = HUGE_VALF, ax1 = -HUGE_VALF, ay0 = HUGE_VALF, ay1 = -HUGE_VALF;
  float ox0 = HUGE_VALF, ox1 = -HUGE_VALF, oy0 = HUGE_VALF, oy1 = -HUGE_VALF;
  for (int i = ah; i <= al; ++i)
    ax0 = std::min(ax0, w.x[i]), ax1 = std::max(ax1, w.x[i]), ay0 = std::min(ay0, w.y[i]), ay1 = std::max(ay1, w.y[i]);
  for (int j = oh; j <= ol; ++j)
    ox0 = std::min(ox0, w.x[j]), ox1 = std::max(ox1, w.x[j]), oy0 = std::min(oy0, w.y[j]), oy1 = std::max(oy1, w.y[j]);
  if (ax0 > ox1 + 2 || ax1 < ox0 - 2 || ay0 > oy1 + 2 || ay1 < oy0 - 2) return false;
  double inside = 0, outside = 0;
  int insidePoints = 0, outsidePoints = 0;
  for (int i = ah; i < al; ++i) {
    const double half = 0.5 * std::hypot(double(w.x[i + 1]) - w.x[i], double(w.y[i + 1]) - w.y[i]);
    for (const float t : {0.0f, 0.5f}) {
      const float px = w.x[i] + t * (w.x[i + 1] - w.x[i]), py = w.y[i] + t * (w.y[i + 1] - w.y[i]);
      if (chainHolds(w, oh, ol, px, py)) {
        inside += half;
        ++insidePoints;
        continue;
      }
      // Outside unless it lies near the other chain's edges.
      double near = HUGE_VAL;
      for (int j = oh, k = ol; j <= ol && near > 1.0; k = j++) {
        const double ex = double(w.x[j]) - w.x[k], ey = double(w.y[j]) - w.y[k], len2 = ex * ex + ey * ey;
        const double u = len2 > 0 ? std::clamp(((px - w.x[k]) * ex + (py - w.y[k]) * ey) / len2, 0.0, 1.0) : 0.0;
        near = std::min(near, std::hypot(w.x[k] + u * ex - px, w.y[k] + u * ey - py));
      }
      if (near > 1.0) outside += half, ++outsidePoints;
    }
  }
  return inside > outside && insidePoints > outsidePoints;
}

// Whether most of the points of chain h..l (`samples` of them, evenly
// spread) lie inside the contour the work holds as it was, at least `depth`
// from its edges.
bool chainDeepInSource(const SplitWork& w, int h, int l, float depth, int samples) {
  const int m = int(std::min(w.source_x.size(), w.source_y.size()));
  if (m < 3 || l <= h) return true;
  const int n = l - h, step = std::max(1, (n + samples - 1) / std::max(samples, 1));
  int deep = 0, shallow = 0;
  for (int i = h; i < l; i += step) {
    double near = 0;
    const bool inside = ringHolds(w.source_x, w.source_y, 0, m - 1, double(w.x[i]), double(w.y[i]), near);
    (inside && near >= depth ? deep : shallow) += 1;
  }
  return deep >= shallow;
}

}  // namespace

SplitStorage::SplitStorage(int chain_capacity, int pass_capacity, int contour_capacity) {
  const size_t n = size_t(std::max(chain_capacity, 1));
  labels_.assign(n, 0);
  for (auto* v : {&x_, &y_, &cox_, &coy_, &r_}) v->assign(n, 0.0f);
  scratch_.assign(size_t(std::max(pass_capacity, 1)), 0);
  work_.labels = labels_;
  work_.x = x_;
  work_.y = y_;
  work_.cox = cox_;
  work_.coy = coy_;
  work_.radius = r_;
  work_.capacity = int(n);
  work_.count = 0;
  work_.scratch = scratch_;
  work_.contour_capacity = contour_capacity;
}

void iktolinearc_(const OffsetArrays& arr, SplitWork& w, const int& first, const int& last, int& status) {
  status = 0;
  auto push = [&](const ChainPt& p) {
    if (!chainPush(w, p)) status = 1;
    return status == 0;
  };
  if (!push({int16_t(arr.labels[first] + 16), arr.x[first], arr.y[first], 0, 0, 0})) return;
  for (int j = first + 1; j <= last; ++j) {
    const int16_t lj = arr.labels[j], lp = arr.labels[j - 1];
    const ChainPt line{int16_t(lj + 32), arr.x[j], arr.y[j], 0, 0, 0};
    if (lj != ContourLabel::kCurve && lp != ContourLabel::kCurve) {
      if (!push(line)) return;
      continue;
    }
    float ex = arr.tx[j], ey = arr.ty[j];
    if (lj == ContourLabel::kCorner && j >= 3) ex = arr.aux[j - 2], ey = arr.aux[j - 1];
    const float tx = arr.tx[j - 1], ty = arr.ty[j - 1];
    float len = 0, cx = 0, cy = 0;
    unit_vector_(arr.x[j - 1], arr.y[j - 1], arr.x[j], arr.y[j], len, cx, cy);
    float s1 = 0, s2 = 0, c1 = 0, c2 = 0;
    int r = 0;
    chord_tangent_angles_(cx, cy, tx, ty, ex, ey, s1, s2, c1, c2, r);
    if (r == 0) {
      if (!push(line)) return;
      continue;
    }
    const double k = (1.0 - c2) / (1.0 - c1);
    double r2 = len / (k * s1 + s2);
    double r1 = k * r2;
    if (!(r1 >= 0) || !(r2 >= 0) || r1 > 5.0e15 || r2 > 5.0e15) {
      if (!push(line)) return;
      continue;
    }
    r1 *= r, r2 *= r;
    const double c1x = arr.x[j - 1] + r1 * -ty, c1y = arr.y[j - 1] + r1 * tx;
    const double jx = c1x + r1 * cy, jy = c1y - r1 * cx;
    const double c2x = arr.x[j] + r2 * -ey, c2y = arr.y[j] + r2 * ex;
    const int kind = r > 0 ? ChainKind::kArcCcw : ChainKind::kArcCw;
    if (!push({int16_t(kind * 16), float(jx), float(jy), float(arr.x[j - 1] - c1x), float(arr.y[j - 1] - c1y),
               float(std::fabs(r1))}))
      return;
    if (!push({int16_t(lj + kind * 16), arr.x[j], arr.y[j], float(jx - c2x), float(jy - c2y), float(std::fabs(r2))}))
      return;
  }
}

void tolinearc_(OffsetArrays& arr, SplitWork& w, const int& first, const int& last, int& status) {
  status = 0;
  w.count = 0;
  if (last <= first) {
    if (!chainPush(w, {ChainKind::kStartLabel, arr.x[first], arr.y[first], 0, 0, 0})) status = 1;
    return;
  }
  const int n = last - first + 1;
  runtangents_(n, arr.labels.tail(first), arr.x.tail(first), arr.y.tail(first), arr.tx.tail(first),
               arr.ty.tail(first), arr.aux.tail(first), arr.chord_len.tail(first), arr.chord_x.tail(first),
               arr.chord_y.tail(first));
  iktolinearc_(arr, w, first, last, status);
}

void nextchain_(const SplitWork& w, const int& after, int& first, int& last) {
  first = after + 1;
  while (first <= w.count && w.labels[first] != ChainKind::kStartLabel) ++first;
  last = first;
  while (last < w.count && w.labels[last + 1] != ChainKind::kStartLabel) ++last;
}

void elementcrossing_(const SplitWork& w, const int& a, const int& b, const int& c, const int& d, float& xx,
                      float& xy, int& status) {
  status = 1;
  const float px = xx, py = xy;
  auto same = [&](int i) { return w.x[i] == px && w.y[i] == py; };
  const bool straight = same(a) || same(b) || same(c) || same(d);
  const bool arcA = !straight && chainIsArc(w.labels[b]), arcB = !straight && chainIsArc(w.labels[d]);
  if (!arcA && !arcB) {
    int st = 0;
    segment_intersection_(w.x[a], w.y[a], w.x[b], w.y[b], w.x[c], w.y[c], w.x[d], w.y[d], xx, xy, st);
    if (st > 1) {
      status = 0;
    } else {
      xx = px, xy = py;
    }
    return;
  }
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  int st = 0;
  if (arcA != arcB) {
    const int s = arcA ? a : c, e = arcA ? b : d;
    const int ls = arcA ? c : a, le = arcA ? d : b;
    float cx = 0, cy = 0;
    chainCentre(w, s, e, cx, cy);
    circle_line_intersection_(cx, cy, w.radius[e], w.x[ls], w.y[ls], w.x[le], w.y[le], x1, y1, x2, y2, st);
    if (st < 1) return;
  } else {
    float c1x = 0, c1y = 0, c2x = 0, c2y = 0;
    chainCentre(w, a, b, c1x, c1y);
    chainCentre(w, c, d, c2x, c2y);
    const float sense = chainKind(w.labels[b]) == ChainKind::kArcCw ? -1.0f : 1.0f;
    circle_intersection_(c1x, c1y, w.radius[b], sense, c2x, c2y, w.radius[d], x1, y1, x2, y2, st);
    if (st != 2) return;
  }
  float ox = 0, oy = 0;
  int pick = 1;
  accept_arc_point_(w.x[a], w.y[a], w.x[b], w.y[b], w.x[c], w.y[c], w.x[d], w.y[d], x1, y1, x2, y2, ox, oy, pick);
  if (pick != 0) return;
  xx = ox, xy = oy;
  status = 0;
}

void cutchain_(SplitWork& w, const int& h, int& l, const int& a, const int& b, const int& c, const int& d,
               const float& xx, const float& xy, int& status) {
  status = 0;
  const int16_t lb = w.labels[b], ld = w.labels[d];
  const int kindA = chainKind(lb), kindB = chainKind(ld);
  const bool arcA = chainIsArc(lb), arcB = chainIsArc(ld);
  float cax = 0, cay = 0, cbx = 0, cby = 0;
  if (arcA) chainCentre(w, a, b, cax, cay);
  if (arcB) chainCentre(w, c, d, cbx, cby);
  const float ra = w.radius[b], rb = w.radius[d];
  // An element ending at p, drawn on the circle of A or B (or straight).
  auto onA = [&](int16_t base, float px, float py, float sx, float sy) {
    return ChainPt{int16_t(kindA * 16 + base), px, py, arcA ? sx - cax : 0, arcA ? sy - cay : 0, arcA ? ra : 0};
  };
  auto onB = [&](int16_t base, float px, float py, float sx, float sy) {
    return ChainPt{int16_t(kindB * 16 + base), px, py, arcB ? sx - cbx : 0, arcB ? sy - cby : 0, arcB ? rb : 0};
  };
  std::vector<ChainPt> piece1, piece2;
  for (int i = h; i <= a; ++i) piece1.push_back(chainGet(w, i));
  // Run 1: [A's arc before X], X, [B's arc after X].
  float sx = w.x[a], sy = w.y[a], ex = 0, ey = 0;
  ChainPt farD = chainGet(w, d);
  if (arcA && chainExtraPoint(cax, cay, ra, xx, xy, w.x[a], w.y[a], ex, ey)) {
    piece1.push_back(onA(KXB_CONTROL, ex, ey, sx, sy));
    sx = ex, sy = ey;
  }
  piece1.push_back(onA(KXB_ANCHOR, xx, xy, sx, sy));
  sx = xx, sy = xy;
  if (arcB && chainExtraPoint(cbx, cby, rb, xx, xy, w.x[d], w.y[d], ex, ey)) {
    piece1.push_back(onB(KXB_CONTROL, ex, ey, sx, sy));
    sx = ex, sy = ey;
  } else if (arcB && farD.label % 16 == 0) {
    farD.label = int16_t(kindB * 16 + 14);
  }
  const bool dropD = w.x[d] == xx && w.y[d] == xy;
  if (!dropD) {
    ChainPt pd = farD;
    if (arcB) pd.cox = sx - cbx, pd.coy = sy - cby;
    piece1.push_back(pd);
  }
  for (int i = d + 1; i <= l; ++i) piece1.push_back(chainGet(w, i));
  // Run 2: piece 2 starts on B's arc before X (or at X), runs through X
  // along A's rest to b .. c and closes.
  float s2x = xx, s2y = xy;
  bool startExtra = false;
  if (arcB && chainExtraPoint(cbx, cby, rb, xx, xy, w.x[c], w.y[c], ex, ey)) {
    s2x = ex, s2y = ey;
    startExtra = true;
  }
  piece2.push_back({ChainKind::kStartLabel, s2x, s2y, 0, 0, 0});
  sx = s2x, sy = s2y;
  if (startExtra) {
    piece2.push_back(onB(KXB_ANCHOR, xx, xy, sx, sy));
    sx = xx, sy = xy;
  }
  ChainPt pb = chainGet(w, b);
  if (arcA && chainExtraPoint(cax, cay, ra, xx, xy, w.x[b], w.y[b], ex, ey)) {
    piece2.push_back(onA(KXB_CONTROL, ex, ey, sx, sy));
    sx = ex, sy = ey;
  } else if (arcA && pb.label % 16 == 0) {
    pb.label = int16_t(kindA * 16 + 14);
  }
  if (arcA) pb.cox = sx - cax, pb.coy = sy - cay;
  const bool dropB = w.x[b] == xx && w.y[b] == xy;
  if (!dropB) piece2.push_back(pb);
  for (int i = b + 1; i <= c; ++i) piece2.push_back(chainGet(w, i));
  ChainPt close = onB(startExtra ? KXB_CONTROL : KXB_ANCHOR, s2x, s2y, w.x[c], w.y[c]);
  if (std::fabs(w.x[c] - s2x) <= 1 && std::fabs(w.y[c] - s2y) <= 1 && piece2.size() > 2) {
    const ChainPt& before = piece2[piece2.size() - 2];
    close = onB(startExtra ? KXB_CONTROL : KXB_ANCHOR, s2x, s2y, before.x, before.y);
    piece2.back() = close;
  } else {
    piece2.push_back(close);
  }
  std::vector<ChainPt> both(piece1);
  both.insert(both.end(), piece2.begin(), piece2.end());
  if (!chainReplace(w, h, l, both)) {
    status = 1;
    return;
  }
  l = h + int(piece1.size()) - 1;
}

namespace {

// A box that holds every crossing `elementcrossing_` can find between the
// element a..a+1 and any other: a straight crossing lies within the
// segment band of both elements' ends, one on an arc within the arc reach
// beyond the chord of both (as far from either end as the chord is long,
// and the reach). A little slack covers rounding.
struct ElementBox {
  float x0, y0, x1, y1;
};

ElementBox elementBox(const SplitWork& w, int a) {
  const double ax = w.x[a], ay = w.y[a], bx = w.x[a + 1], by = w.y[a + 1];
  const double e = contour_tolerances.segment_band;
  const double reach = std::hypot(bx - ax, by - ay) + contour_tolerances.arc_reach;
  const double slack = 1 + 1e-5 * (std::fabs(ax) + std::fabs(ay) + std::fabs(bx) + std::fabs(by) + reach);
  return {float(std::min(std::min(ax, bx) - e, std::max(ax, bx) - reach) - slack),
          float(std::min(std::min(ay, by) - e, std::max(ay, by) - reach) - slack),
          float(std::max(std::max(ax, bx) + e, std::min(ax, bx) + reach) + slack),
          float(std::max(std::max(ay, by) + e, std::min(ay, by) + reach) + slack)};
}

// False only where the boxes are apart (a box of undefined coordinates
// meets every other).
bool boxesMeet(const ElementBox& p, const ElementBox& q) {
  return !(p.x1 < q.x0 || q.x1 < p.x0 || p.y1 < q.y0 || q.y1 < p.y0);
}

}  // namespace

double segmentFoot(double px, double py, double ax, double ay, double bx, double by, double& qx, double& qy) {
  const double ex = bx - ax, ey = by - ay, len2 = ex * ex + ey * ey;
  const double u = len2 > 0 ? std::clamp(((px - ax) * ex + (py - ay) * ey) / len2, 0.0, 1.0) : 0.0;
  qx = ax + u * ex, qy = ay + u * ey;
  return std::hypot(qx - px, qy - py);
}

namespace {

// The point of element e - 1 .. e nearest to (px, py), and its distance.
double elementNearest(const SplitWork& w, int e, double px, double py, double& qx, double& qy) {
  const double sx = w.x[e - 1], sy = w.y[e - 1], ex = w.x[e], ey = w.y[e];
  auto toEnd = [&]() {
    const double ds = std::hypot(px - sx, py - sy), de = std::hypot(px - ex, py - ey);
    qx = ds <= de ? sx : ex, qy = ds <= de ? sy : ey;
    return std::min(ds, de);
  };
  if (chainIsArc(w.labels[e]) && w.radius[e] > 0) {
    const double cx = sx - w.cox[e], cy = sy - w.coy[e], r = w.radius[e];
    const double vx = px - cx, vy = py - cy, len = std::hypot(vx, vy);
    if (len == 0) return toEnd();
    const double sense = chainKind(w.labels[e]) == ChainKind::kArcCw ? -1.0 : 1.0;
    auto sweep = [&](double ax, double ay) {
      double t = std::atan2(sense * ((sx - cx) * ay - (sy - cy) * ax), (sx - cx) * ax + (sy - cy) * ay);
      return t < 0 ? t + 2 * M_PI : t;
    };
    if (sweep(vx, vy) > sweep(ex - cx, ey - cy)) return toEnd();
    qx = cx + r * vx / len, qy = cy + r * vy / len;
    return std::fabs(len - r);
  }
  return segmentFoot(px, py, sx, sy, ex, ey, qx, qy);
}

// Where a shrinking contour's chain comes back within a fortieth of the
// offset of one of its points without crossing itself there (two offset
// stretches that run along each other and only touch), the loop between
// the two visits can be turned inside out (the mitres of two notches that
// run along the same offset lines close such a loop) and hang on the piece,
// which the splitting never finds apart. Chain h..l is cut at the first
// such touch where the two loops run opposite ways: the point moves onto
// the nearest point of the element it touches, and each loop closes there
// (each keeps at least three elements; the keep rule then tells a cavity
// from a loop that goes). True when the chain was cut.
bool pinchcut(SplitWork& w, int h, int& l, int& status) {
  const double d = std::min(contour_state.pass_dx, contour_state.pass_dy);
  const double reach = contour_state.touch_reach(), least = 2 * (d / 4) * (d / 4);
  const int n = l - h;  // elements; element k (1..n) is stored at h + k and ends at vertex k % n
  if (!(reach > 0) || n < 6) return false;
  // The elements by the left of their boxes, widened by the reach (and an
  // arc's by half its chord, beyond which it does not bulge).
  struct Box {
    float x0, x1, y0, y1;
    int e;
  };
  std::vector<Box> boxes;
  for (int e = h + 1; e <= l; ++e) {
    const float bulge = chainIsArc(w.labels[e]) ? 0.5f * std::hypot(w.x[e] - w.x[e - 1], w.y[e] - w.y[e - 1]) : 0;
    const float m = float(reach) + bulge;
    boxes.push_back({std::min(w.x[e - 1], w.x[e]) - m, std::max(w.x[e - 1], w.x[e]) + m,
                     std::min(w.y[e - 1], w.y[e]) - m, std::max(w.y[e - 1], w.y[e]) + m, e});
  }
  std::sort(boxes.begin(), boxes.end(), [](const Box& p, const Box& q) { return p.x0 < q.x0; });
  std::vector<float> lefts;
  float widest = 0;
  for (const Box& b : boxes) lefts.push_back(b.x0), widest = std::max(widest, b.x1 - b.x0);
  auto element = [&](int k) { return h + (k - 1) % n + 1; };  // where element k (1..2n) is stored
  int tries = 0;
  for (int i = h + 1; i < l && tries < 32; ++i) {
    if (w.labels[i] % 16 == 0) continue;
    const float px = w.x[i], py = w.y[i];
    const int pi = i - h;
    for (auto it = std::lower_bound(lefts.begin(), lefts.end(), px - widest); it != lefts.end() && *it <= px; ++it) {
      const Box& b = boxes[size_t(it - lefts.begin())];
      if (px > b.x1 || py < b.y0 || py > b.y1) continue;
      const int ke = b.e - h;
      // Loop a: elements pi + 1 .. ke (the last up to the touch); loop b:
      // ke (from the touch) .. pi.
      const int na = ((ke - pi) % n + n) % n, nb = ((pi - ke) % n + n) % n + 1;
      if (na < 3 || nb < 3) continue;
      double qx = 0, qy = 0;
      if (elementNearest(w, b.e, px, py, qx, qy) > reach) continue;
      ++tries;
      const float tx = float(qx), ty = float(qy);
      auto atTouch = [&](int e) {
        ChainPt p = chainGet(w, e);
        p.label = int16_t(chainKind(p.label) * 16 + KXB_ANCHOR);
        p.x = tx, p.y = ty;
        return p;
      };
      // Each loop starts at the touch and closes there, its elements
      // keeping their circles.
      std::vector<ChainPt> runA{{ChainKind::kStartLabel, tx, ty, 0, 0, 0}}, runB(runA);
      for (int k = pi + 1; k <= pi + na - 1; ++k) {
        ChainPt p = chainGet(w, element(k));
        if (k == pi + 1 && chainIsArc(p.label)) p.cox += tx - px, p.coy += ty - py;
        runA.push_back(p);
      }
      runA.push_back(atTouch(b.e));
      ChainPt from = chainGet(w, b.e);
      if (chainIsArc(from.label)) from.cox += tx - w.x[b.e - 1], from.coy += ty - w.y[b.e - 1];
      runB.push_back(from);
      for (int k = ke + 1; k <= ke + nb - 2; ++k) runB.push_back(chainGet(w, element(k)));
      runB.push_back(atTouch(i));
      // Twice the signed areas of the two loops: one smaller than a square a
      // quarter of the offset wide (the zigzags of a thin remnant whose
      // sides run along each other) says nothing of its direction.
      auto twice = [](const std::vector<ChainPt>& run) {
        auto term = [&run](size_t j, size_t k) { return double(run[j].x) * run[k].y - double(run[k].x) * run[j].y; };
        // From the edge that closes the loop on.
        double sum = term(run.size() - 2, run.size() - 1);
        for (size_t k = 1; k + 1 < run.size(); ++k) sum += term(k - 1, k);
        return sum;
      };
      const double sa = twice(runA), sb = twice(runB);
      if (std::min(std::fabs(sa), std::fabs(sb)) < least || (sa > 0) == (sb > 0)) continue;
      // A touch at an end of the element leaves an element of no length,
      // which goes.
      auto loop = [](const std::vector<ChainPt>& run) {
        std::vector<ChainPt> kept{run[0]};
        for (size_t k = 1; k < run.size(); ++k)
          if (run[k].x != kept.back().x || run[k].y != kept.back().y) kept.push_back(run[k]);
        return kept;
      };
      std::vector<ChainPt> both = loop(runA);
      const int first = int(both.size());
      const std::vector<ChainPt> other = loop(runB);
      both.insert(both.end(), other.begin(), other.end());
      if (!chainReplace(w, h, l, both)) {
        status = 1;
        return true;
      }
      l = h + first - 1;
      return true;
    }
  }
  return false;
}

}  // namespace

void splitchain_(SplitWork& w, const int& h, int& l, int& made, int& status) {
  status = 0;
  made = 0;
  int bStart = h + 1;
  std::vector<ElementBox> boxes;
  while (l - h > 3) {
    bool cut = false;
    boxes.clear();
    for (int j = h; j < l; ++j) boxes.push_back(elementBox(w, j));
    for (int bs = bStart; bs + 1 <= l && !cut; ++bs) {
      const int eb = bs + 1;
      for (int ea = eb == l ? h + 2 : h + 1; ea <= bs - 1 && !cut; ++ea) {
        if (!boxesMeet(boxes[size_t(ea - 1 - h)], boxes[size_t(bs - h)])) continue;
        float xx = split_last_crossing.x, xy = split_last_crossing.y;
        int st = 1;
        elementcrossing_(w, ea - 1, ea, bs, eb, xx, xy, st);
        if (st != 0) continue;
        if (ea == bs - 1 && std::fabs(w.x[ea] - w.x[bs]) < 1.5f && std::fabs(w.y[ea] - w.y[bs]) < 1.5f) continue;
        if (eb == l && ea == h + 2 && std::fabs(w.x[h] - w.x[h + 1]) < 1.5f &&
            std::fabs(w.y[h] - w.y[h + 1]) < 1.5f)
          continue;
        if (std::fabs(xx - split_last_crossing.x) < 1 && std::fabs(xy - split_last_crossing.y) < 1) continue;
        split_last_crossing.x = xx, split_last_crossing.y = xy;
        cutchain_(w, h, l, ea - 1, ea, bs, eb, xx, xy, status);
        if (status != 0) return;
        ++made;
        bStart = ea == h + 1 ? h + 1 : std::max(ea - 2, h + 1);
        cut = true;
      }
    }
    if (!cut && !(w.cut_pinches && pinchcut(w, h, l, status))) break;
    if (status != 0) return;
    if (!cut) ++made;
  }
}

namespace {

// The first place where an element of chain h1..l1 crosses an element of
// chain h2..l2 (a..b of the first, c..d of the second), leaving aside the
// points where the two were cut apart, which they share; false when none.
bool chainPairCrossing(const SplitWork& w, int h1, int l1, int h2, int l2, int& a, int& c, float& xx, float& xy,
                       bool& atCut) {
  atCut = false;
  auto near = [](float px, float py, float qx, float qy) { return std::fabs(px - qx) < 1 && std::fabs(py - qy) < 1; };
  float bx0 = HUGE_VALF, bx1 = -HUGE_VALF, by0 = HUGE_VALF, by1 = -HUGE_VALF;
  for (int j = h2; j <= l2; ++j)
    bx0 = std::min(bx0, w.x[j]), bx1 = std::max(bx1, w.x[j]), by0 = std::min(by0, w.y[j]), by1 = std::max(by1, w.y[j]);
  // Arcs bulge beyond their ends by at most their radius' sagitta; a margin
  // of the chain's own size keeps every candidate.
  const float margin = std::max(bx1 - bx0, by1 - by0);
  bool found = false, shared = false;
  int fa = 0, fc = 0;
  float fx = 0, fy = 0;
  std::vector<ElementBox> boxes2;
  boxes2.reserve(size_t(std::max(l2 - h2, 0)));
  for (int j = h2; j < l2; ++j) boxes2.push_back(elementBox(w, j));
  for (a = h1; a < l1; ++a) {
    const float ax0 = std::min(w.x[a], w.x[a + 1]), ax1 = std::max(w.x[a], w.x[a + 1]);
    const float ay0 = std::min(w.y[a], w.y[a + 1]), ay1 = std::max(w.y[a], w.y[a + 1]);
    if (ax1 < bx0 - margin || ax0 > bx1 + margin || ay1 < by0 - margin || ay0 > by1 + margin) continue;
    const ElementBox boxA = elementBox(w, a);
    for (c = h2; c < l2; ++c) {
      if (!boxesMeet(boxA, boxes2[size_t(c - h2)])) continue;
      xx = HUGE_VALF, xy = HUGE_VALF;
      int st = 1;
      elementcrossing_(w, a, a + 1, c, c + 1, xx, xy, st);
      if (st != 0) continue;
      const bool atA = near(xx, xy, w.x[a], w.y[a]) || near(xx, xy, w.x[a + 1], w.y[a + 1]);
      const bool atC = near(xx, xy, w.x[c], w.y[c]) || near(xx, xy, w.x[c + 1], w.y[c + 1]);
      if (atA && atC) {
        shared = true;
        continue;
      }
      // Two closed chains cross an even number of times: a second, distinct
      // crossing confirms the first (a single one is a touch or a miss).
      if (!found) {
        found = true, fa = a, fc = c, fx = xx, fy = xy;
      } else if (!near(xx, xy, fx, fy)) {
        a = fa, c = fc, xx = fx, xy = fy;
        return true;
      }
    }
  }
  // One crossing and a point where the two were cut apart: they pass
  // through each other at that point as well (the second crossing), and
  // the piece that runs out across the other is still a part of its
  // ground or of its counter.
  if (found && shared) {
    a = fa, c = fc, xx = fx, xy = fy;
    atCut = true;
    return true;
  }
  return false;
}

// Joins chains h1..l1 and h2..l2 (h2 > l1) that cross at X, between a..b of
// the first and c..d of the second, into one chain: the first up to a, X,
// the second from d round to c, X, the first from b on. The joined chain
// crosses itself where the two crossed elsewhere, and splitting it again
// gives pieces that no longer cross.
bool joinchains_(SplitWork& w, int h1, int l1, int h2, int l2, int a, int c, float xx, float xy) {
  const int b = a + 1, d = c + 1;
  const bool arcA = chainIsArc(w.labels[b]), arcB = chainIsArc(w.labels[d]);
  float cax = 0, cay = 0, cbx = 0, cby = 0;
  if (arcA) chainCentre(w, a, b, cax, cay);
  if (arcB) chainCentre(w, c, d, cbx, cby);
  const int kindA = chainKind(w.labels[b]), kindB = chainKind(w.labels[d]);
  // An element ending at (px, py) from (sx, sy), on A's or B's circle.
  auto onA = [&](int16_t base, float px, float py, float sx, float sy) {
    return ChainPt{int16_t(kindA * 16 + base), px, py, arcA ? sx - cax : 0, arcA ? sy - cay : 0, arcA ? w.radius[b] : 0};
  };
  auto onB = [&](int16_t base, float px, float py, float sx, float sy) {
    return ChainPt{int16_t(kindB * 16 + base), px, py, arcB ? sx - cbx : 0, arcB ? sy - cby : 0, arcB ? w.radius[d] : 0};
  };
  // The element ending at point i re-started at (sx, sy) on its own circle.
  auto restarted = [&](int i, float sx, float sy, bool arc, float cx, float cy) {
    ChainPt p = chainGet(w, i);
    if (arc) {
      p.cox = sx - cx, p.coy = sy - cy;
      if (p.label % 16 == 0) p.label = int16_t(chainKind(p.label) * 16 + KXB_CONTROL);
    }
    return p;
  };
  std::vector<ChainPt> joined;
  for (int i = h1; i <= a; ++i) joined.push_back(chainGet(w, i));
  joined.push_back(onA(KXB_ANCHOR, xx, xy, w.x[a], w.y[a]));
  // The second chain from d round to c (its last point repeats its first).
  std::vector<int> round;
  for (int i = d; i <= l2; ++i) round.push_back(i);
  for (int i = h2 + 1; i <= c; ++i) round.push_back(i);
  float sx = xx, sy = xy;
  for (size_t k = 0; k < round.size(); ++k) {
    const int i = round[k];
    ChainPt p = k == 0 ? restarted(i, xx, xy, arcB, cbx, cby) : chainGet(w, i);
    if (p.label == ChainKind::kStartLabel) continue;
    joined.push_back(p);
    sx = p.x, sy = p.y;
  }
  joined.push_back(onB(KXB_ANCHOR, xx, xy, sx, sy));
  if (b <= l1) joined.push_back(restarted(b, xx, xy, arcA, cax, cay));
  for (int i = b + 1; i <= l1; ++i) joined.push_back(chainGet(w, i));
  // The joined chain in place of the first, the second removed.
  std::vector<ChainPt> between;
  for (int i = l1 + 1; i < h2; ++i) between.push_back(chainGet(w, i));
  std::vector<ChainPt> run(joined);
  run.insert(run.end(), between.begin(), between.end());
  return chainReplace(w, h1, l2, run);
}

}  // namespace

void splitallchains_(SplitWork& w, int& status, bool join, float orientation) {
  status = 0;
  int after = 0;
  while (after < w.count) {
    int h = 0, l = 0;
    nextchain_(w, after, h, l);
    if (h > w.count) break;
    int made = 0;
    splitchain_(w, h, l, made, status);
    if (status != 0) return;
    after = l;
  }
  // Pieces cut apart at one crossing can still cross each other where the
  // contour crossed itself more than once: such two are joined at one of
  // their crossings and the joined chain is split again, until no two
  // pieces cross (bounded, as every join removes a crossing). Each round
  // joins the first such pair; a pair found apart stays apart while
  // neither of its chains changes, and is not tried again (the pieces of a
  // joined chain are new, the chains round them move but keep their
  // points).
  struct Piece {
    int h, l, id;
  };
  auto pieces = [&w]() {
    std::vector<Piece> list;
    for (int after = 0; after < w.count;) {
      int h = 0, l = 0;
      nextchain_(w, after, h, l);
      if (h > w.count) break;
      list.push_back({h, l, -1});
      after = l;
    }
    return list;
  };
  // The points from `base` on as they were before a join, and whether
  // piece p now holds the points piece q held then.
  std::vector<float> beforeX, beforeY;
  int base = 1;
  auto same = [&](const Piece& p, const Piece& q) {
    if (p.l - p.h != q.l - q.h || q.h < base) return false;
    for (int k = 0; k <= p.l - p.h; ++k)
      if (beforeX[size_t(q.h - base + k)] != w.x[p.h + k] || beforeY[size_t(q.h - base + k)] != w.y[p.h + k])
        return false;
    return true;
  };
  std::vector<Piece> list = pieces();
  int nextId = 0;
  for (Piece& p : list) p.id = nextId++;
  std::vector<std::vector<bool>> apart;
  auto isApart = [&apart](int a, int b) {
    return size_t(a) < apart.size() && size_t(b) < apart[size_t(a)].size() && apart[size_t(a)][size_t(b)];
  };
  auto setApart = [&apart](int a, int b) {
    if (apart.size() <= size_t(a)) apart.resize(size_t(a) + 1);
    if (apart[size_t(a)].size() <= size_t(b)) apart[size_t(a)].resize(size_t(b) + 1, false);
    apart[size_t(a)][size_t(b)] = true;
  };
  for (int joins = 0; join && joins < 64; ++joins) {
    size_t ji = 0, jj = 0;
    bool joined = false;
    for (size_t i = 0; i < list.size() && !joined; ++i)
      for (size_t j = i + 1; j < list.size() && !joined; ++j) {
        const int h1 = list[i].h, l1 = list[i].l, h2 = list[j].h, l2 = list[j].l;
        if (isApart(list[i].id, list[j].id)) continue;
        int a = 0, c = 0;
        float xx = 0, xy = 0;
        bool atCut = false;
        // Crossing once besides a cut point: only two pieces that both run
        // the contour's way are joined (a counter touching a piece there
        // stays as it is).
        auto runs = [&](int h, int l) {
          float o = 0;
          int st = 0;
          contour_orientation_(w.labels, w.x, w.y, h, l, o, st);
          return st == 0 && o == orientation;
        };
        if (chainPairCrossing(w, h1, l1, h2, l2, a, c, xx, xy, atCut) &&
            (!atCut || (orientation != 0 && runs(h1, l1) && runs(h2, l2)))) {
          base = h1;
          beforeX.assign(w.x.data() + h1 - 1, w.x.data() + w.count);
          beforeY.assign(w.y.data() + h1 - 1, w.y.data() + w.count);
          if (!joinchains_(w, h1, l1, h2, l2, a, c, xx, xy)) return void(status = 1);
          int h = 0, l = 0;
          nextchain_(w, h1 - 1, h, l);
          split_last_crossing.x = xx, split_last_crossing.y = xy;
          int made = 0;
          splitchain_(w, h, l, made, status);
          if (status != 0) return;
          joined = true, ji = i, jj = j;
          // The chains before the joined ones keep their ids, and those
          // after them where their points are the same.
          std::vector<Piece> now = pieces();
          const size_t kept = list.size() - 2, fresh = now.size() >= kept ? now.size() - kept : 0;
          std::vector<Piece> old;
          for (size_t k = 0; k < list.size(); ++k)
            if (k != ji && k != jj) old.push_back(list[k]);
          for (size_t k = 0; k < now.size(); ++k) {
            const size_t o = k < ji ? k : k < ji + fresh ? SIZE_MAX : k - fresh;
            now[k].id = k < ji ? old[k].id : o < old.size() && same(now[k], old[o]) ? old[o].id : nextId++;
          }
          list = std::move(now);
        } else {
          setApart(list[i].id, list[j].id);
        }
      }
    if (!joined) break;
  }
}

void keeppieces_(SplitWork& w, const float& orientation, const int& depth, int& status) {
  status = 0;
  const float g = contour_state.pass_sign * (depth % 2 == 0 ? 1.0f : -1.0f);
  struct Chain {
    int h, l;
    float orientation;
    float size;  // area, of the pieces running the contour's way
    bool keep;
  };
  std::vector<Chain> chains;
  for (int after = 0; after < w.count;) {
    int h = 0, l = 0;
    nextchain_(w, after, h, l);
    if (h > w.count) break;
    chains.push_back({h, l, 0, 0, true});
    after = l;
  }
  if (int(chains.size()) > w.contour_capacity) {
    status = 2;
    return;
  }
  float largest = 0;
  std::vector<bool> large(chains.size(), false);
  for (size_t k = 0; k < chains.size(); ++k) {
    Chain& ch = chains[k];
    float o = 0;
    int st = 0;
    contour_orientation_(w.labels, w.x, w.y, ch.h, ch.l, o, st);
    ch.orientation = st == 0 ? o : 0;
    if (g <= 0) {
      float area = 0;
      int open = 0;
      range_area_(w.x, w.y, ch.h, ch.l, area, open);
      large[k] = area >= 100;
      ch.keep = ch.orientation == orientation && large[k];
    } else if (ch.orientation == orientation) {
      float area = 0;
      int open = 0;
      range_area_(w.x, w.y, ch.h, ch.l, area, open);
      ch.size = std::fabs(area);
      largest = std::max(largest, ch.size);
    }
  }
  // A growing contour keeps its largest piece that runs its way: once the
  // pieces no longer cross (see splitallchains_), that one is the outline
  // of all the ground the growth covers, and any other such piece lies
  // inside it. (Where pieces still overlap along a shared edge, a mitre
  // spike can make a smaller piece the widest; the largest one holds the
  // most ground.) A piece running the other way is a counter the growth closes
  // off where the ground round it is covered exactly once (the pieces
  // holding it, each counted by its direction); where it is covered twice
  // or not at all, the piece is a loop turned inside out and goes.
  if (g > 0) {
    std::vector<int> sign(chains.size(), 0);
    for (size_t k = 0; k < chains.size(); ++k)
      sign[k] = chains[k].orientation == 0 ? 0 : chains[k].orientation == orientation ? 1 : -1;
    for (size_t k = 0; k < chains.size(); ++k) {
      Chain& ch = chains[k];
      if (sign[k] >= 0) {
        ch.keep = sign[k] == 0 || ch.size >= largest;
        continue;
      }
      // A counter of no area (a piece running back along itself, as a join
      // can leave) holds no ground either way.
      float area = 0;
      int open = 0;
      range_area_(w.x, w.y, ch.h, ch.l, area, open);
      if (std::fabs(area) < 100) {
        ch.keep = false;
        continue;
      }
      int outside = 0;
      if (!split_keep_widest)
        for (size_t p = 0; p < chains.size(); ++p)
          if (p != k && sign[p] != 0 && chainWithin(w, ch.h, ch.l, chains[p].h, chains[p].l)) outside += sign[p];
      ch.keep = split_keep_widest || outside == 1;
    }
  }
  // Where a stroke is thinner than twice the offset, the offsets of its two
  // sides cross over: the side that ran the contour's way now lies inside
  // the loop of the other, which runs the other way round it. Such a piece
  // keeps the contour's direction but covers ground the offset does not
  // reach (the two loops cancel there), and goes: a piece of a shrinking
  // contour stays only where the pieces holding it, each counted by its
  // direction, cover its ground exactly once.
  if (g <= 0) {
    std::vector<size_t> others;
    for (size_t p = 0; p < chains.size(); ++p)
      if (large[p] && chains[p].orientation != 0) others.push_back(p);
    for (size_t k = 0; k < chains.size(); ++k) {
      if (!chains[k].keep) continue;
      int cover = 1;
      for (const size_t p : others)
        if (p != k && chainWithin(w, chains[k].h, chains[k].l, chains[p].h, chains[p].l))
          cover += chains[p].orientation == orientation ? 1 : -1;
      chains[k].keep = cover == 1;
    }
    // A shrunk contour lies inside the contour as it was, the offset away
    // from its edges. Where the offsets of strokes thinner than twice the
    // offset cross over beside a notch between them, they can close a
    // loop that runs the contour's way and lies in the notch, outside the
    // outline, with no other piece round it to cancel it: it goes. (Half
    // the offset leaves room for the chords between the contour's points.)
    // Up to 64 points a piece and about 4,096 in all (three a piece at the
    // least), each against every edge of the contour.
    const float reach = 0.5f * std::min(contour_state.pass_dx, contour_state.pass_dy);
    const int keptCount = int(std::count_if(chains.begin(), chains.end(), [](const Chain& c) { return c.keep; }));
    const int samples = std::clamp(4096 / std::max(keptCount, 1), 3, 64);
    for (size_t k = 0; k < chains.size(); ++k)
      if (chains[k].keep && !chainDeepInSource(w, chains[k].h, chains[k].l, reach, samples)) chains[k].keep = false;
  }
  // A shrinking contour that closes off a cavity of the outline runs around
  // the cavity the other way: that chain reaches into a kept piece (one of
  // its points other than where it was cut off, or a point along its edges,
  // lies inside it), and the cavity is cut from the pieces it reaches
  // afterwards. A loop turned inside out lies outside the pieces and goes.
  std::vector<bool> cavity(chains.size(), false), reached(chains.size(), false);
  if (g <= 0) {
    // The points where chains were cut apart, sorted by x: a chain's own
    // points among them say nothing about where it lies.
    std::vector<std::pair<float, float>> cuts;
    for (int i = 1; i <= w.count; ++i) cuts.emplace_back(w.x[i], w.y[i]);
    std::sort(cuts.begin(), cuts.end());
    auto cut = [&](float px, float py) {
      int seen = 0;
      for (auto it = std::lower_bound(cuts.begin(), cuts.end(), std::make_pair(px - 0.5f, -HUGE_VALF));
           it != cuts.end() && it->first <= px + 0.5f; ++it)
        seen += std::fabs(it->second - py) <= 0.5f;
      return seen > 1;
    };
    for (size_t k = 0; k < chains.size(); ++k) {
      const Chain& ch = chains[k];
      if (ch.keep || !large[k] || ch.orientation == 0 || ch.orientation == orientation) continue;
      for (size_t p = 0; p < chains.size(); ++p) {
        const Chain& piece = chains[p];
        if (!piece.keep || piece.orientation != orientation) continue;
        // Its points and points along its edges. A piece may hold several
        // cavities (a stroke with a slot at either end): each is kept.
        for (int i = ch.h; i < ch.l && !(cavity[k] && reached[p]); ++i)
          for (const float t : {0.0f, 0.25f, 0.5f, 0.75f}) {
            const float px = w.x[i] + t * (w.x[i + 1] - w.x[i]), py = w.y[i] + t * (w.y[i + 1] - w.y[i]);
            if ((t == 0 && cut(px, py)) || !chainHolds(w, piece.h, piece.l, px, py)) continue;
            cavity[k] = reached[p] = true;
            break;
          }
        // Or edges of it that cross the piece's edges twice, away from the
        // points where chains were cut apart: the side of a crack's mitre
        // spike runs hundreds of units between two points and passes
        // through a stroke between the points tried along it.
        int a = 0, c = 0;
        float xx = 0, xy = 0;
        bool atCut = false;
        if (!(cavity[k] && reached[p]) && chainPairCrossing(w, ch.h, ch.l, piece.h, piece.l, a, c, xx, xy, atCut) &&
            !atCut)
          cavity[k] = reached[p] = true;
      }
    }
  }
  // The pieces no cavity reaches, those it reaches, the cavities.
  std::vector<ChainPt> kept;
  w.cavity_chains = w.reached_chains = 0;
  for (int pass = 0; pass < 3; ++pass)
    for (size_t k = 0; k < chains.size(); ++k) {
      const bool take = pass == 0 ? chains[k].keep && !reached[k] : pass == 1 ? reached[k] : cavity[k];
      if (!take) continue;
      (pass == 1 ? w.reached_chains : w.cavity_chains) += pass > 0;
      for (int i = chains[k].h; i <= chains[k].l; ++i) kept.push_back(chainGet(w, i));
    }
  int k = 1;
  for (const ChainPt& p : kept) chainSet(w, k++, p);
  w.count = int(kept.size());
}

void cutcavities_(std::vector<int16_t>& labels, std::vector<float>& x, std::vector<float>& y, size_t from,
                  size_t split) {
  const size_t m = labels.size();
  if (from > split || split >= m) return;
  // The cavities are cut one at a time from what the earlier ones left:
  // two cavities of one piece may overlap each other (the slots at either
  // end of a stroke that the shrinking closes off), and the engine takes
  // the contours of a group to lie apart (given two that overlap, it fails
  // or cuts their shared ground twice). A cavity whose cut fails is left
  // out; the others are still cut.
  std::vector<int16_t> l(labels.begin() + long(from), labels.begin() + long(split));
  std::vector<float> xs(x.begin() + long(from), x.begin() + long(split)),
      ys(y.begin() + long(from), y.begin() + long(split)), extent(6, 0.0f);
  for (size_t c = split; c < m && !l.empty();) {
    size_t e = c + 1;
    while (e < m && labels[e] != ContourLabel::kStart) ++e;
    const size_t pieces = l.size(), n = pieces + (e - c);
    // Room for the result: the engine adds the points where the two groups
    // cross.
    const size_t room = std::max(std::min<size_t>(2 * n + 200, kSplitScratch), n);
    std::vector<int16_t> tl(l);
    std::vector<float> tx(xs), ty(ys);
    tl.insert(tl.end(), labels.begin() + long(c), labels.begin() + long(e));
    tx.insert(tx.end(), x.begin() + long(c), x.begin() + long(e));
    ty.insert(ty.end(), y.begin() + long(c), y.begin() + long(e));
    tl.resize(room), tx.resize(room), ty.resize(room);
    std::vector<std::vector<float>> work(6, std::vector<float>(room));
    const std::array<IkArray<float>, 6> views = {work[0], work[1], work[2], work[3], work[4], work[5]};
    int count = int(n), status = 0;
    contourcombine_(kBoolFirstMinusSecond, 1, int(room), count, extent, tl, tx, ty, views, int(pieces) + 1, status);
    if (status == 0 && count >= 0) {
      l.assign(tl.begin(), tl.begin() + count);
      xs.assign(tx.begin(), tx.begin() + count);
      ys.assign(ty.begin(), ty.begin() + count);
    }
    c = e;
  }
  labels.resize(from), x.resize(from), y.resize(from);
  labels.insert(labels.end(), l.begin(), l.end());
  x.insert(x.end(), xs.begin(), xs.end());
  y.insert(y.end(), ys.begin(), ys.end());
}

void splitchains_(SplitWork& w, const float& orientation, const int& depth, int& pieces, int& status) {
  pieces = 0;
  // A growing contour's pieces that still cross are joined (see above).
  const bool grows = contour_state.pass_sign * (depth % 2 == 0 ? 1.0f : -1.0f) > 0;
  w.cut_pinches = !grows;
  splitallchains_(w, status, grows && !split_keep_widest, orientation);
  w.cut_pinches = false;
  if (status != 0) return;
  keeppieces_(w, orientation, depth, status);
  if (status != 0) return;
  for (int i = 1; i <= w.count; ++i) pieces += w.labels[i] == ChainKind::kStartLabel;
}

void linearctoik_(const SplitWork& w, std::vector<int16_t>& labels, std::vector<float>& x, std::vector<float>& y,
                  int& status) {
  status = 0;
  labels.clear(), x.clear(), y.clear();
  for (int i = 1; i <= w.count; ++i) {
    if (w.labels[i] % 16 == 0) continue;
    // The scratch of converted points holds 30,000 entries.
    if (int(labels.size()) >= kSplitScratch) {
      status = 1;
      return;
    }
    labels.push_back(int16_t(w.labels[i] % 16));
    x.push_back(w.x[i]);
    y.push_back(w.y[i]);
  }
}

void restartcontours_(OffsetArrays& arr, const int& first, const int& last, const int& contour_capacity,
                      int& status) {
  status = 0;
  int contours = 0;
  for (int f = first; f <= last;) {
    int l = f;
    while (l < last && arr.labels[l + 1] != ContourLabel::kStart) ++l;
    if (++contours > contour_capacity) {
      status = 2;
      return;
    }
    if (l - f >= 2) contour_start_(f, l, arr.labels, arr.x, arr.y);
    f = l + 1;
  }
}

void mergeallclosepoints_(OffsetArrays& arr, const int& first, int& last) {
  for (int f = first; f <= last;) {
    int l = f;
    while (l < last && arr.labels[l + 1] != ContourLabel::kStart) ++l;
    const int before = l;
    if (l - f > 3) mergeclosepoints_(arr, f, l, contour_state.merge_tol_corner, contour_state.merge_tol_same);
    last -= before - l;
    // A contour merged away leaves the next one at f.
    if (l >= f) f = l + 1;
  }
}

void splitoverlaps_(OffsetArrays& arr, SplitWork& w, const int& first, int& last, const float& orientation,
                    const int& depth, int& pieces, int& status) {
  status = 0;
  pieces = 0;
  if (last < first) return;
  split_last_crossing = SplitCrossing{};
  tolinearc_(arr, w, first, last, status);
  if (status != 0) return;
  splitchains_(w, orientation, depth, pieces, status);
  if (status != 0) return;
  std::vector<int16_t> labels;
  std::vector<float> x, y;
  linearctoik_(w, labels, x, y, status);
  if (status != 0) return;
  if (w.cavity_chains > 0) {
    // The pieces the cavities reach, then the cavities, close the run.
    auto startOf = [&](int contour) {
      for (int seen = 0, k = 0; k < int(labels.size()); ++k)
        if (labels[size_t(k)] == ContourLabel::kStart && ++seen == contour) return size_t(k);
      return labels.size();
    };
    const size_t split = startOf(pieces - w.cavity_chains + 1);
    cutcavities_(labels, x, y, startOf(pieces - w.cavity_chains - w.reached_chains + 1), split);
    pieces = int(std::count(labels.begin(), labels.end(), int16_t(ContourLabel::kStart)));
  }
  const int n = last - first + 1, m = int(labels.size());
  if (int64_t(arr.count) - n + m >= arr.capacity) {
    status = 1;
    return;
  }
  removerun_(first - 1, n, arr);
  std::vector<OffsetPoint> pts(static_cast<size_t>(m));
  for (int k = 0; k < m; ++k) {
    pts[size_t(k)].x = x[size_t(k)];
    pts[size_t(k)].y = y[size_t(k)];
    pts[size_t(k)].label = labels[size_t(k)];
  }
  insertrun_(first - 1, m, arr, pts, status);
  if (status != 0) return;
  last = first + m - 1;
  restartcontours_(arr, first, last, w.contour_capacity, status);
  if (status != 0) return;
  for (int f = first; f <= last;) {
    int l = f;
    while (l < last && arr.labels[l + 1] != ContourLabel::kStart) ++l;
    if (l > f) spacecontrolpoints_(arr, f, l, 100);
    f = l + 1;
  }
  mergeallclosepoints_(arr, first, last);
}
