// Crossing cuts of the self-overlap splitting: where two elements of a chain
// cross, the chain is cut in two there.
#include "outline/contouring/split.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "outline/betoik.h"
#include "outline/boolean/boolrecords.h"
#include "outline/contouring/contourstate.h"
#include "outline/contouring/overlaps.h"
#include "outline/contouring/splitchain.h"
#include "outline/contouring/tidy.h"
#include "outline/contours.h"
#include "outline/ikgeometry.h"
#include "outline/intersect.h"
#include "outline/kxb.h"
#include "outline/splines.h"

namespace {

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

}  // namespace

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
  // The point of the chain beside X that the cut keeps, where no point of
  // its own is added on the cut arc between them: the joint of two arcs (no
  // point of the outline, dropped in the conversion back) becomes a curve
  // point, or the arc's rest to X, on which it lies, would be drawn as the
  // chord from the point before it (the shrunk stem of a circled f kept its
  // side a unit off the offset over sixty units).
  auto keepOnArc = [](ChainPt& p) {
    if (p.label % 16 == 0) p.label = int16_t(p.label + 14);
  };
  std::vector<ChainPt> piece1, piece2;
  for (int i = h; i <= a; ++i) piece1.push_back(chainGet(w, i));
  // Run 1: [A's arc before X], X, [B's arc after X].
  float sx = w.x[a], sy = w.y[a], ex = 0, ey = 0;
  ChainPt farD = chainGet(w, d);
  if (arcA && chainExtraPoint(cax, cay, ra, xx, xy, w.x[a], w.y[a], ex, ey)) {
    piece1.push_back(onA(KXB_CONTROL, ex, ey, sx, sy));
    sx = ex, sy = ey;
  } else if (arcA) {
    keepOnArc(piece1.back());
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
  if (arcB && !startExtra && c > b) keepOnArc(piece2.back());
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
        float xx = w.last_crossing.x, xy = w.last_crossing.y;
        int st = 1;
        elementcrossing_(w, ea - 1, ea, bs, eb, xx, xy, st);
        if (st != 0) continue;
        if (ea == bs - 1 && std::fabs(w.x[ea] - w.x[bs]) < 1.5f && std::fabs(w.y[ea] - w.y[bs]) < 1.5f) continue;
        if (eb == l && ea == h + 2 && std::fabs(w.x[h] - w.x[h + 1]) < 1.5f &&
            std::fabs(w.y[h] - w.y[h + 1]) < 1.5f)
          continue;
        if (std::fabs(xx - w.last_crossing.x) < 1 && std::fabs(xy - w.last_crossing.y) < 1) continue;
        w.last_crossing.x = xx, w.last_crossing.y = xy;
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
