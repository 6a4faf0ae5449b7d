// Small line/arc fixtures for the overlap tests and an independent measure
// of the results: areas from chords plus circular segments, and even-odd
// membership over densely sampled arcs.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/contour.h"
#include "geometry/contourbox.h"
#include "geometry/order.h"
#include "geometry/orient.h"

namespace geomtest {

struct Pt {
  double x, y;
};

inline std::vector<Pt> rect(double x0, double y0, double x1, double y1) {
  return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

inline std::vector<Pt> reversed(std::vector<Pt> p) { return {p.rbegin(), p.rend()}; }

// A contour of typed points as given, and one of plain x/y arrays.
inline TGF_Contour* typedPoints(const std::vector<TGF_Point>& p) {
  TGF_Contour* c = nullptr;
  TGF_Create_Contour(&c, TGF_KIND_POINT_LIST, nullptr);
  TGF_Alloc_Points(nullptr, c, int32_t(p.size()));
  for (size_t i = 0; i < p.size(); ++i) TGF_Points(c)[i] = p[i];
  TGF_Contour_BBox(c);
  return c;
}

inline TGF_Contour* xyContour(const std::vector<Pt>& p) {
  TGF_Contour* c = nullptr;
  TGF_Create_Contour(&c, TGF_KIND_XY_ARRAYS, nullptr);
  TGF_Alloc_XY(c, int32_t(p.size()), nullptr);
  for (size_t i = 0; i < p.size(); ++i) {
    TGF_XY(c)->x[i] = float(p[i].x);
    TGF_XY(c)->y[i] = float(p[i].y);
  }
  TGF_Contour_BBox(c);
  return c;
}

struct ArcPt {
  double x, y, radius;  // radius 0: a line to (x, y)
};

inline TGF_Contour* lineArcItems(const std::vector<ArcPt>& items, bool closed) {
  TGF_Contour* c = nullptr;
  TGF_Create_Contour(&c, TGF_KIND_LINE_ARC, nullptr);
  TGF_Line_Arc** tail = reinterpret_cast<TGF_Line_Arc**>(&c->data);
  for (const ArcPt& it : items) {
    TGF_Create_Line_Arc(tail, nullptr);
    (*tail)->x = float(it.x);
    (*tail)->y = float(it.y);
    (*tail)->radius = float(it.radius);
    (*tail)->arc = it.radius != 0;
    tail = &(*tail)->next;
    ++c->N;
  }
  c->Closed = closed;
  TGF_Contour_BBox(c);
  TGF_Update_Orientation(c);
  return c;
}

// A closed polygon (the closing point added).
inline TGF_Contour* lineArcPolygon(const std::vector<Pt>& p) {
  std::vector<ArcPt> items;
  for (const Pt& q : p) items.push_back({q.x, q.y, 0});
  items.push_back({p[0].x, p[0].y, 0});
  return lineArcItems(items, true);
}

inline TGF_Contour* lineArcPath(const std::vector<Pt>& p) {
  std::vector<ArcPt> items;
  for (const Pt& q : p) items.push_back({q.x, q.y, 0});
  return lineArcItems(items, false);
}

// A counter-clockwise circle of three arcs, starting at angle a (half arcs
// would be ill-conditioned once their ends are rounded to floats).
inline TGF_Contour* lineArcCircle(double cx, double cy, double r, double a = 0) {
  std::vector<ArcPt> items{{cx + r * std::cos(a), cy + r * std::sin(a), 0}};
  for (int k = 1; k <= 3; ++k) {
    const double b = a + k * 2 * std::acos(-1.0) / 3;
    items.push_back({cx + r * std::cos(b), cy + r * std::sin(b), r});
  }
  items.back().x = items.front().x;
  items.back().y = items.front().y;
  return lineArcItems(items, true);
}

inline TGF_Contour* buildTree(const std::vector<std::vector<Pt>>& contours) {
  TGF_Contour* tree = nullptr;
  for (const auto& p : contours) tree = TGF_Insert_Contour(tree, lineArcPolygon(p));
  return tree;
}

// The centre and sweep (radians, signed) of the short arc from p to q.
inline void arcGeometry(double px, double py, double qx, double qy, double r, double* cx, double* cy,
                        double* sweep) {
  const double dx = qx - px, dy = qy - py, c = std::hypot(dx, dy);
  const double h = std::sqrt(std::fmax(0.0, r * r - c * c / 4));
  const double nx = -dy / c, ny = dx / c;  // left normal
  const double s = r > 0 ? 1 : -1;
  *cx = (px + qx) / 2 + s * nx * h;
  *cy = (py + qy) / 2 + s * ny * h;
  double a = std::atan2(qy - *cy, qx - *cx) - std::atan2(py - *cy, px - *cx);
  const double pi = std::acos(-1.0);
  if (r > 0) {
    while (a <= 0) a += 2 * pi;
    while (a > 2 * pi) a -= 2 * pi;
    if (a > pi + 1e-9) a = 2 * pi - a;  // short arc always
  } else {
    while (a >= 0) a -= 2 * pi;
    while (a < -2 * pi) a += 2 * pi;
    if (a < -pi - 1e-9) a = -2 * pi - a;
  }
  *sweep = a;
}

// Signed area of a closed line/arc contour: shoelace over the chords plus
// each arc's circular segment.
inline double signedArea(const TGF_Contour* c) {
  double area = 0;
  const TGF_Line_Arc* first = TGF_Line_Arcs(c);
  if (!first) return 0;
  double px = first->x, py = first->y;
  for (const TGF_Line_Arc* i = first->next; i; i = i->next) {
    area += (px * i->y - i->x * py) / 2;
    if (i->arc && (px != i->x || py != i->y)) {
      double cx, cy, sweep;
      arcGeometry(px, py, i->x, i->y, i->radius, &cx, &cy, &sweep);
      const double r = i->radius, t = std::fabs(sweep);
      area += (r > 0 ? 1 : -1) * r * r / 2 * (t - std::sin(t));
    }
    px = i->x;
    py = i->y;
  }
  return area;
}

inline double contourArea(const TGF_Contour* c) { return std::fabs(signedArea(c)); }

// Area of a tree as filled by depth: outer minus holes plus islands.
inline double treeArea(const TGF_Contour* first, int depth = 0) {
  double a = 0;
  for (const TGF_Contour* c = first; c; c = c->next)
    a += (depth % 2 ? -1 : 1) * contourArea(c) + treeArea(c->inner, depth + 1);
  return a;
}

// The contour as a polygon, arcs sampled every few degrees.
inline std::vector<Pt> flatten(const TGF_Contour* c) {
  std::vector<Pt> out;
  const TGF_Line_Arc* first = TGF_Line_Arcs(c);
  if (!first) return out;
  double px = first->x, py = first->y;
  out.push_back({px, py});
  for (const TGF_Line_Arc* i = first->next; i; i = i->next) {
    if (i->arc && (px != i->x || py != i->y)) {
      double cx, cy, sweep;
      arcGeometry(px, py, i->x, i->y, i->radius, &cx, &cy, &sweep);
      const double a0 = std::atan2(py - cy, px - cx), r = std::hypot(px - cx, py - cy);
      for (int k = 1; k < 64; ++k)
        out.push_back({cx + r * std::cos(a0 + sweep * k / 64), cy + r * std::sin(a0 + sweep * k / 64)});
    }
    out.push_back({i->x, i->y});
    px = i->x;
    py = i->y;
  }
  return out;
}

// Even-odd membership over every contour of the tree.
inline bool evenOddInside(const TGF_Contour* tree, double x, double y) {
  bool inside = false;
  TGF_For_Each_Contour(tree, [&](const TGF_Contour* c) {
    const std::vector<Pt> p = flatten(c);
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
      if ((p[i].y > y) != (p[j].y > y) && x < (p[j].x - p[i].x) * (y - p[i].y) / (p[j].y - p[i].y) + p[i].x)
        inside = !inside;
    }
  });
  return inside;
}

// Orientation alternates with depth, starting at `top`.
inline void expectAlternating(const TGF_Contour* first, int32_t top) {
  for (const TGF_Contour* c = first; c; c = c->next) {
    EXPECT_EQ(c->orientation, top);
    EXPECT_EQ((signedArea(c) > 0) ? TGF_CCW_ORIENTED : TGF_CW_ORIENTED, top);
    expectAlternating(c->inner, top == TGF_CCW_ORIENTED ? TGF_CW_ORIENTED : TGF_CCW_ORIENTED);
  }
}

// The segments of a line/circle ring or chain from its first one, once each.
inline std::vector<TGF_LCx_Segment*> segmentsOf(TGF_LCx_Segment* first) {
  std::vector<TGF_LCx_Segment*> out;
  for (TGF_LCx_Segment* s = first; s; s = s->next == first ? nullptr : s->next) out.push_back(s);
  return out;
}
inline std::vector<TGF_LCx_Segment*> segmentsOf(const TGF_Contour* c) { return segmentsOf(TGF_LCx(c)); }

// Each segment linked both ways to the next and ending where it starts
// (round a closed contour, the last to the first too).
inline void expectLinked(const TGF_Contour* c) {
  const auto s = segmentsOf(c);
  for (size_t i = 0; i + 1 < s.size() || (c->Closed && i < s.size()); ++i) {
    const TGF_LCx_Segment* n = s[(i + 1) % s.size()];
    EXPECT_EQ(s[i]->next, n);
    EXPECT_EQ(n->prev, s[i]);
    EXPECT_NEAR(s[i]->end_x, n->start_x, 1e-9);
    EXPECT_NEAR(s[i]->end_y, n->start_y, 1e-9);
  }
}

}  // namespace geomtest
