// Pinch cuts of the self-overlap splitting: a chain that comes back to touch
// itself is cut where it touches.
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

}  // namespace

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
  const double d = std::min(w.state->pass_dx, w.state->pass_dy);
  const double reach = w.state->touch_reach(), least = 2 * (d / 4) * (d / 4);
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
