// Geometry primitives of the outline library. They keep nothing between
// calls.
#include "outline/ikgeometry.h"
#include "outline/kxb.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

void ik_index_fault(int64_t index, int64_t size) {
  std::fprintf(stderr, "outline: index %lld outside an array of %lld entries\n", (long long)index,
               (long long)size);
  std::abort();
}

void coord_minmax_(IkLabels labels, IkCoords c, const int& count, float& min, float& max) {
  min = 0;
  max = 0;
  if (count < 1) return;
  if (count > labels.size() || count > c.size()) {
    // The checked views fault on the first element beyond them.
    if (labels[1] >= 0) min = max = c[1];
    for (int i = 2; i <= count; ++i) {
      if (labels[i] < 0) continue;
      if (c[i] < min) min = c[i];
      if (c[i] > max) max = c[i];
    }
    return;
  }
  const int16_t* l = labels.data();
  const float* v = c.data();
  float lo = 0, hi = 0;
  if (l[0] >= 0) lo = hi = v[0];
  for (int i = 1; i < count; ++i) {
    if (l[i] < 0) continue;
    lo = v[i] < lo ? v[i] : lo;
    hi = v[i] > hi ? v[i] : hi;
  }
  min = lo;
  max = hi;
}

namespace {

// The crossings of the ray with the edges i..end - 1 (i > 0 where the
// start point lies on the ray).
inline int edgeCrossings(const float* x, const float* y, int i, int end, float px, float py) {
  int crossings = 0;
  for (; i < end; ++i) {
    const float yi = y[i], yj = y[i + 1];
    if ((yi < py && py < yj) || (yj < py && py < yi)) {
      const float xi = x[i], xj = x[i + 1];
      if (px > xi && px > xj) {
        ++crossings;
      } else {
        const float c = (yj - yi) * (px - xi) - (py - yi) * (xj - xi);
        if ((py > yi && c > 0) || (py < yi && c < 0)) ++crossings;
      }
    } else if (yi == py && x[i] < px) {
      // i > 0 here: the start point on the ray was handled by the caller.
      const float prev = y[i - 1];
      if ((yj < py && py <= prev) || (yj >= py && py > prev)) ++crossings;
    }
  }
  return crossings;
}

}  // namespace

int ray_crossings(const float* x, const float* y, int n, float px, float py, const std::pair<float, float>* runs,
                  int runLength) {
  int crossings = 0;
  int from = 0;
  if (y[0] == py && x[0] < px) {
    const float next = y[1], prev = y[n - 2];
    if ((next < py && py <= prev) || (next >= py && py > prev)) ++crossings;
    from = 1;
  }
  if (!runs) return crossings + edgeCrossings(x, y, from, n - 1, px, py);
  // Run by run. The first run holds the start point, which lies on the
  // ray's line when it was handled above: that run is never passed over.
  for (int r = 0, begin = 0; begin < n - 1; ++r, begin += runLength) {
    if (runs[r].first > py || runs[r].second < py) continue;
    crossings += edgeCrossings(x, y, std::max(begin, from), std::min(begin + runLength, n - 1), px, py);
  }
  return crossings;
}

void inside_contour_(IkCoords x, IkCoords y, const int& first, const int& last, const float& px, const float& py,
                     int& result) {
  result = 1;
  // A single point (or a reversed range) encloses nothing.
  if (last <= first) return;
  if (x[first] != x[last] || y[first] != y[last]) return;
  // Both ends lie inside the views now: the walk runs on plain pointers.
  const int n = last - first + 1;
  if (ray_crossings(&x[first], &y[first], n, px, py) & 1) result = -1;
}

IkTurn::IkTurn(IkLabels labels, IkCoords x, IkCoords y, int p, int q) {
  float ix = x[p] - x[p - 1], iy = y[p] - y[p - 1];
  if (ix == 0 && iy == 0 && p - 2 >= 1 && labels[p - 1] == KXB_CONTROL && labels[p - 2] == KXB_CONTROL) {
    ix = x[p] - x[p - 2];
    iy = y[p] - y[p - 2];
  }
  float ox = x[q + 1] - x[q], oy = y[q + 1] - y[q];
  if (ox == 0 && oy == 0 && q + 2 <= labels.size() && labels[q + 1] == KXB_CONTROL && labels[q + 2] == KXB_CONTROL) {
    ox = x[q + 2] - x[q];
    oy = y[q + 2] - y[q];
  }
  none_ = (ix == 0 && iy == 0) || (ox == 0 && oy == 0);
  if (none_) return;
  cross_ = ix * oy - iy * ox;
  dot_ = ix * ox + iy * oy;
}

void turn_angle_(IkLabels labels, IkCoords x, IkCoords y, const int& p, const int& q, float& angle) {
  angle = IkTurn(labels, x, y, p, q).angle();
}

namespace {

// contour_orientation_'s sum over the points l[0..end] (plain pointers, a
// negative label a point to step over). Most contours have no such point:
// their sum, term for term the same, needs no look at the labels.
double orientationSum(const int16_t* l, const float* px, const float* py, int end) {
  double sum = 0;
  int16_t marks = 0;
  for (int i = 0; i <= end; ++i) marks |= l[i];
  if (marks >= 0) {
    for (int i = 0; i <= end - 1; ++i) sum += double(px[i]) * py[i + 1] - double(px[i + 1]) * py[i];
    return sum;
  }
  for (int i = 0; i <= end - 1; ++i) {
    if (l[i] < 0) continue;
    int j = i + 1;
    if (l[j] < 0 && j < end) j = i + 2;
    sum += double(px[i]) * py[j] - double(px[j]) * py[i];
  }
  return sum;
}

}  // namespace

void contour_orientation_(IkLabels labels, IkCoords x, IkCoords y, const int& first, const int& last,
                          float& orientation, int& status) {
  if (first >= last) {
    status = 2;
    return;
  }
  const float dx = x[first] - x[last], dy = y[first] - y[last];
  if (std::fabs(dx) > 0.01f || std::fabs(dy) > 0.01f) {
    status = 1;
    return;
  }
  status = 0;
  // The sum is taken in double: only its sign matters, and large outlines
  // lose it in single precision.
  double sum = 0;
  if (first >= 1 && last <= labels.size() && last <= x.size() && last <= y.size()) {
    // The walk reads points first..last only: plain pointers from the
    // first (element k is point first + k).
    sum = orientationSum(&labels[first], &x[first], &y[first], last - first);
  } else {
    for (int i = first; i <= last - 1; ++i) {
      if (labels[i] < 0) continue;
      int j = i + 1;
      if (labels[j] < 0 && j < last) j = i + 2;
      sum += double(x[i]) * y[j] - double(x[j]) * y[i];
    }
  }
  orientation = sum < 0 ? -1.0f : 1.0f;
}
