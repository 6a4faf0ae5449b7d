// Groups of IK contours loaded into the boolean engine's segment store for
// the engine tests, before the engine's own group loader runs them.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "outline/boolean/boolsegments.h"

namespace boolgroups {

// An IK outline: labels and coordinates, each contour closed by a point
// repeating its start.
struct Ik {
  std::vector<int16_t> l;
  std::vector<float> x, y;
  void add(int16_t label, float px, float py) {
    l.push_back(label);
    x.push_back(px);
    y.push_back(py);
  }
  int n() const { return int(l.size()); }
  // A contour of corners through the given points, closed.
  void polygon(const std::vector<std::pair<float, float>>& pts) {
    for (size_t i = 0; i < pts.size(); ++i) add(i == 0 ? 12 : 13, pts[i].first, pts[i].second);
    add(13, pts[0].first, pts[0].second);
  }
  // An axis-parallel rectangle, counter-clockwise unless reversed.
  void rect(float x0, float y0, float x1, float y1, bool reversed = false) {
    if (reversed)
      polygon({{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}});
    else
      polygon({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
  }
  // A circle of n smooth points (one 12, then 14s, the closing 14 on the
  // start).
  void circle(float cx, float cy, float r, int n) {
    for (int i = 0; i <= n; ++i) {
      const double a = 2 * M_PI * (i % n) / n;
      add(i == 0 ? 12 : 14, float(cx + r * std::cos(a)), float(cy + r * std::sin(a)));
    }
  }
};

// Loads group g (1 or 2; group 1 empties the store) from an outline through
// outlinesegments_, and sets the group bookkeeping as the pass does.
inline int load(int g, Ik& ik) {
  BoolEngine& e = bool_engine();
  if (g == 1) {
    e.seg.segment_count = 0;
    e.seg.contour_count = 0;
    e.seg.group_last(1) = e.seg.group_last(2) = 0;
  }
  const size_t n = ik.l.size() + 1;
  std::vector<float> w1(n), w2(n), w3(n), a1(n), a2(n), a3(n);
  int status = 0;
  if (ik.n() > 0)
    outlinesegments_(ik.n(), ik.l, ik.x, ik.y, w1, w2, w3, a1, a2, a3, 1, e.seg.segment_count, e.seg.contour_count,
                     status);
  e.seg.group_last(g) = e.seg.contour_count;
  if (g == 1) e.seg.group_last(2) = e.seg.contour_count;
  const bool empty1 = e.seg.group_last(1) == 0, empty2 = e.seg.group_last(2) == e.seg.group_last(1);
  e.seg.group_case = empty1 ? 1 : empty2 ? 2 : 0;
  return status;
}

// Boxes, areas and nesting of what is loaded.
inline int measure(int parity = 1) {
  BoolEngine& e = bool_engine();
  e.nest.parity_modulus = parity;
  boolboxes_();
  contourareas_();
  int status = 0;
  boolnesting_(status);
  return status;
}

}  // namespace boolgroups
