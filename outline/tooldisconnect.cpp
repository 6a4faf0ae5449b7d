// The T-disconnector's driver: the two marked anchors found, the engine
// run on a copy of the outline (a quadratic one through its cubic form, an
// IK one with the contour table the engine takes) and the result copied out.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "outline/contourdir.h"
#include "outline/contours.h"
#include "outline/ikgeometry.h"
#include "outline/splines.h"
#include "outline/tdisconnect/tdisconnect.h"
#include "outline/toolpoints.h"
#include "outline/tooldrivers.h"

using namespace tooldrivers;

namespace {

constexpr int kDiscoOption = 4424;

// One of the two anchors of a T-disconnection: its point (1-based), its
// contour and its place.
struct ToolAnchor {
  int index, contour;
  float x, y;
};

// The two anchors: marked on-curve points other than contour starts.
// 0 when there are exactly two, 2 when there are not or a control point is
// marked.
int discoAnchorsOf(int count, const int16_t* labels, const float* x, const float* y, const int32_t* point_flags,
                   ToolAnchor anchors[2]) {
  int found = 0, contour = 0;
  for (int i = 0; i < count; ++i) {
    if (labels[i] == KXB_START) ++contour;
    if (!point_flags[i] || labels[i] == KXB_START) continue;
    if (labels[i] == KXB_CONTROL) return 2;
    if (labels[i] != KXB_ANCHOR && labels[i] != KXB_SOFT) continue;
    if (found == 2) {
      found = 3;
      break;
    }
    anchors[found++] = {i + 1, contour, x[i], y[i]};
  }
  return found == 2 ? 0 : 2;
}

// The caller's arrays and count receive the first n points of p.
struct DiscoOutput {
  int& count;
  int16_t* labels;
  float *x, *y;
  int capacity;
  bool copyOut(const Points& p, int n) const {
    if (n < 0 || n > capacity || n > p.count()) return false;
    std::copy(p.l.begin(), p.l.begin() + n, labels);
    std::copy(p.x.begin(), p.x.begin() + n, x);
    std::copy(p.y.begin(), p.y.begin() + n, y);
    count = n;
    return true;
  }
};

// A quadratic outline: disconnected in its explicit cubic form, then
// rebuilt as quadratic.
int disconnectQuadratic(const Points& all, const ToolAnchor anchors[2], int contours, int overlap,
                        const DiscoOutput& out) {
  const OutlineEngines& e = outline_engines();
  const int count = out.count, capacity = out.capacity;
  Points quad, cubic;
  if (!explicitCubicForm(all, quad, cubic, std::max(2 * count + 2, capacity))) return 1;
  std::vector<int16_t> cdir;
  if (!directoryOf(cubic, cdir, kDiscoDirWords)) return 1;
  int a[2] = {0, 0};
  for (int k = 0; k < 2; ++k)
    for (int i = 0; i < cubic.count() && !a[k]; ++i)
      if (cubic.l[size_t(i)] == KXB_ANCHOR && cubic.x[size_t(i)] == anchors[k].x && cubic.y[size_t(i)] == anchors[k].y)
        a[k] = i + 1;
  if (!a[0] || !a[1]) return 1;
  // The engine's copies hold as many points as the capacity it is told.
  Points copy = cubic;
  copy.reserveRoom(capacity);
  int n = cubic.count(), status = 0;
  std::vector<int16_t> work(kDiscoDirWords, 0);
  e.discosubprepare(capacity, work.data(), kDiscoDirWords, copy.l.data(), copy.x.data(), copy.y.data(), n, contours,
                    kDiscoOption, overlap, a[0], a[1], anchors[0].contour, anchors[1].contour, status);
  if (status || n < 0 || n > capacity) return 1;
  copy.truncate(n);
  Points rebuilt;
  if (!quadraticRebuild(copy, n, quad, cubic, rebuilt, 3 * std::max(n, count) + 16)) return 1;
  orientByDepth(rebuilt);
  dropImplied(rebuilt);
  return out.copyOut(rebuilt, rebuilt.count()) ? 0 : 1;
}

// An IK outline: the contour table built here, then the engine's own
// disconnection.
int disconnectIk(Points& all, const std::vector<int16_t>& dir, const ToolAnchor anchors[2], int overlap,
                 const DiscoOutput& out) {
  const OutlineEngines& e = outline_engines();
  const int count = out.count, capacity = out.capacity;
  const std::vector<PointRange> rs = rangesOf(dir.data(), kDiscoDirWords);
  const size_t nc = rs.size();
  std::vector<int32_t> lasts(nc), orient(nc), flags(nc, 1);
  std::vector<float> ymin(nc), ymax(nc), xmin(nc), xmax(nc);
  std::vector<std::vector<float>> tan(6, std::vector<float>(size_t(count) + 1, 0));
  IkArray<const int16_t> l(all.l);
  IkArray<const float> px(all.x), py(all.y);
  for (size_t k = 0; k < nc; ++k) {
    const int f = rs[k].first + 1, last = rs[k].last + 1;
    lasts[k] = last;
    float o = 0;
    int st = 0;
    contour_orientation_(l, px, py, f, last, o, st);
    orient[k] = int32_t(ik_round(o));
    const int m = last - f + 1;
    coord_minmax_(IkArray<const int16_t>(all.l.data() + f - 1, m), IkArray<const float>(all.x.data() + f - 1, m), m,
                  xmin[k], xmax[k]);
    coord_minmax_(IkArray<const int16_t>(all.l.data() + f - 1, m), IkArray<const float>(all.y.data() + f - 1, m), m,
                  ymin[k], ymax[k]);
    contour_spline_tangents_(f, last, l, px, py, tan[0], tan[1], tan[2], tan[3], tan[4], tan[5]);
  }
  float* t[6];
  for (int i = 0; i < 6; ++i) t[i] = tan[size_t(i)].data();
  Points result;
  result.reserveRoom(capacity);
  int n = 0, status = 0;
  e.discosub(capacity, lasts.data(), orient.data(), flags.data(), ymin.data(), ymax.data(), xmin.data(), xmax.data(),
             all.l.data(), result.l.data(), all.x.data(), result.x.data(), all.y.data(), result.y.data(), t, n, int(nc),
             kDiscoOption, overlap, anchors[0].index, anchors[1].index, anchors[0].contour, anchors[1].contour, status);
  if (status) {
    std::printf("status discosubprepare = %d\n", status);
    return 1;
  }
  return out.copyOut(result, n) ? 0 : 1;
}

// Cubic and others: in place on copies of the caller's arrays, so a
// failure leaves them as they were.
int disconnectCubic(const Points& all, const ToolAnchor anchors[2], int contours, int overlap,
                    const DiscoOutput& out) {
  const OutlineEngines& e = outline_engines();
  const int capacity = out.capacity;
  Points copy = all;
  copy.reserveRoom(capacity);
  int n = out.count, status = 0;
  std::vector<int16_t> work(kDiscoDirWords, 0);
  e.discosubprepare(capacity, work.data(), kDiscoDirWords, copy.l.data(), copy.x.data(), copy.y.data(), n, contours,
                    kDiscoOption, overlap, anchors[0].index, anchors[1].index, anchors[0].contour,
                    anchors[1].contour, status);
  if (status) {
    std::printf("status discosubprepare = %d\n", status);
    return 1;
  }
  if (n < 0 || n > capacity) return 1;
  copy.truncate(n);
  std::vector<int16_t> rdir;
  if (directoryOf(copy, rdir, kDiscoDirWords))
    mark_smooth_anchors_(IkArray<int16_t>(copy.l), IkArray<const float>(copy.x), IkArray<const float>(copy.y),
                         IkArray<const int16_t>(rdir));
  return out.copyOut(copy, n) ? 0 : 1;
}

}  // namespace

int kxb_tdisconnect_tool(int kind, int& count, int16_t* labels, float* x, float* y, int capacity,
                         const int32_t* point_flags, int overlap, int units_per_em) {
  (void)units_per_em;
  if (count < 0 || !labels || !x || !y || !point_flags || count > capacity) return 1;
  Points all;
  for (int i = 0; i < count; ++i) all.add(labels[i], x[i], y[i]);
  std::vector<int16_t> dir;
  if (!directoryOf(all, dir, kDiscoDirWords)) return 1;
  ToolAnchor anchors[2];
  if (discoAnchorsOf(count, labels, x, y, point_flags, anchors) != 0) return 2;
  const int contours = int(rangesOf(dir.data(), kDiscoDirWords).size());
  const DiscoOutput out{count, labels, x, y, capacity};
  if (kind == KXB_KIND_QQ) return disconnectQuadratic(all, anchors, contours, overlap, out);
  if (kind == KXB_KIND_IK) return disconnectIk(all, dir, anchors, overlap, out);
  return disconnectCubic(all, anchors, contours, overlap, out);
}
