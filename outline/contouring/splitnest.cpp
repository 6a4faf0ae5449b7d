// Piece nesting of the self-overlap splitting: whether a point or a chain lies
// inside another chain or inside the contour as it was before its offset.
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

}  // namespace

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
