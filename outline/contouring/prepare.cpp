// Outline preparation and retracted control points of contouring.
#include "outline/contouring/prepare.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "outline/contourdir.h"
#include "outline/contouring/contourstate.h"
#include "outline/contours.h"
#include "outline/curvepoints.h"
#include "outline/ikgeometry.h"
#include "outline/outlineops.h"
#include "outline/pointtools.h"

// Readies runs of labels, x and y, counted from 1, for the contour offset by editing them in
// place. Nearly straight curves lose their handles, closed contours are rotated to begin at a
// straight segment, and an open contour gets its own points appended in reverse until it closes.
// Two further passes only relabel curve control points as retracted. The functions share nothing
// but the arrays passed in.
void dropflatcontrols_(int& count, IkArray<int16_t> labels, IkArray<float> x, IkArray<float> y) {
  bool dropped = false;
  for (int i = 2; i <= count - 2; ++i) {
    if (labels[i] != ContourLabel::kCurve || labels[i + 1] != ContourLabel::kCurve) continue;
    float d1 = 0, d2 = 0, ux = 0, uy = 0;
    line_distance_(x[i], y[i], x[i - 1], y[i - 1], x[i + 2], y[i + 2], d1, ux, uy);
    line_distance_(x[i + 1], y[i + 1], x[i - 1], y[i - 1], x[i + 2], y[i + 2], d2, ux, uy);
    // Both handles have to be close, on either side. Zeroing the labels only marks the points; the
    // compaction waits until the loop is over, so positions stay valid while i runs.
    if (std::abs(d1) <= 1.0f && std::abs(d2) <= 1.0f) {
      labels[i] = 0;
      labels[i + 1] = 0;
      dropped = true;
    }
  }
  if (dropped) compact_points_(count, labels, x, y);
}

void startatline_(IkArray<const int16_t> dir, IkArray<int16_t> labels, IkArray<float> x, IkArray<float> y) {
  auto onCurve = [](int16_t l) { return l == ContourLabel::kCorner || l == ContourLabel::kTangent; };
  for (int k = 1;; ++k) {
    int direction = 0, depth = 0, first = 0, last = 0, st = 0;
    ik_contour_range_(dir, k, direction, depth, first, last, st);
    if (st != 0 || last > labels.size()) break;
    if (last - first <= 4 || labels[first + 1] != ContourLabel::kCurve) continue;
    if (!onCurve(labels[last - 1]) || !onCurve(labels[last])) continue;
    // The closing point's label replaces the start label, because the old start becomes an inner
    // point. With first 1 and last 6, points 1 2 3 4 5 become 5 1 2 3 4 and position 6 repeats the
    // new first, so the range in the directory still holds.
    labels[first] = labels[last];
    rotate_shorts_(first, last - 1, last - 1, labels);
    rotate_floats_(first, last - 1, last - 1, x);
    rotate_floats_(first, last - 1, last - 1, y);
    labels[last] = labels[first];
    x[last] = x[first];
    y[last] = y[first];
    labels[first] = ContourLabel::kStart;
  }
}

void closeopencontour_(int& first, int& last, int& used, IkArray<int16_t> labels, IkArray<float> x,
                       IkArray<float> y, const int& capacity, int& status) {
  status = 0;
  // Room for every point once more plus a closing point: A B C at 1..3 gives n = 4 and the run A B
  // C C' B A' A at 1..7, C' and A' being the displaced copies.
  const int n = last - first + 2;
  if (int64_t(used) + n > capacity || used + n > labels.size()) {
    status = 1;
    return;
  }
  if (x[first] == x[last] && y[first] == y[last]) return;
  labels[last] = ContourLabel::kCorner;
  // Later contours move up from the far end downwards, so no point is overwritten before it has
  // been copied.
  for (int i = used; i > last; --i) {
    labels[i + n] = labels[i];
    x[i + n] = x[i];
    y[i + n] = y[i];
  }
  for (int k = 0; k < n - 1; ++k) {
    labels[last + 1 + k] = labels[last - k];
    x[last + 1 + k] = x[last - k];
    y[last + 1 + k] = y[last - k];
  }
  // The copy of first, then the closing point.
  const int copyFirst = last + n - 1, closing = last + n;
  labels[copyFirst] = ContourLabel::kCorner;
  labels[closing] = ContourLabel::kCorner;
  x[closing] = x[first];
  y[closing] = y[first];
  float len = 0, ux = 0, uy = 0;
  unit_vector_(x[last - 1], y[last - 1], x[last], y[last], len, ux, uy);
  // Both copies shift along (-uy, ux) of the outgoing direction, which puts the two ends of the
  // way back on the same side.
  x[last + 1] += 2 * -uy;
  y[last + 1] += 2 * ux;
  unit_vector_(x[first], y[first], x[first + 1], y[first + 1], len, ux, uy);
  x[copyFirst] += 2 * -uy;
  y[copyFirst] += 2 * ux;
  used += n;
  last += n;
}

void markcoincident_(const int& count, IkArray<int16_t> labels, IkArray<const float> x, IkArray<const float> y,
                     const int& n, IkArray<const int16_t> cubic_labels, IkArray<const float> cubic_x,
                     IkArray<const float> cubic_y) {
  // The on-curve positions, sorted, so that every control point is looked up
  // once.
  std::vector<std::pair<float, float>> anchors;
  for (int i = 1; i <= n; ++i)
    if (cubic_labels[i] != ContourLabel::kCurve) anchors.push_back({cubic_x[i], cubic_y[i]});
  std::sort(anchors.begin(), anchors.end());
  // The match is exact in both coordinates; a control point merely near an anchor keeps its label.
  for (int j = 1; j <= count; ++j)
    if (labels[j] == ContourLabel::kCurve && std::binary_search(anchors.begin(), anchors.end(), std::pair{x[j], y[j]}))
      labels[j] = ContourLabel::kRetracted;
}

void markretracted_(const RetractedHandles& h, const int& count, IkArray<int16_t> labels, IkArray<const float> x,
                    IkArray<const float> y) {
  std::vector<std::pair<float, float>> handles;
  for (int k = 0; k < h.count; ++k) handles.push_back({h.x[size_t(k)], h.y[size_t(k)]});
  std::sort(handles.begin(), handles.end());
  for (int j = 1; j <= count; ++j) {
    if (labels[j] != ContourLabel::kCurve) continue;
    // Handles are sorted by x, so only those from x - 1 to x + 1 are measured. The very low y
    // makes the search land on the window's first handle whatever its y.
    auto it = std::lower_bound(handles.begin(), handles.end(), std::pair{x[j] - 1.0f, -3.0e38f});
    for (; it != handles.end() && it->first <= x[j] + 1.0f; ++it) {
      float len = 0, ux = 0, uy = 0;
      unit_vector_(x[j], y[j], it->first, it->second, len, ux, uy);
      // unit_vector_ reports lengths below 0.1 as 0: still closer than 1.
      if (len < 1.0f) {
        labels[j] = ContourLabel::kRetracted;
        break;
      }
    }
  }
}

void segmentlength_(IkArray<const float> x, IkArray<const float> y, const int& i, float& length) {
  bezier_arc_length_(x, y, i, length);
}
