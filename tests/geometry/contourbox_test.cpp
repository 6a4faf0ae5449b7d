// Boxes of contour elements and trees: line/arc and line/circle shapes
// against their analytic boxes, every glyph of two fonts as point lists
// against fontTools' control bounds, and the empty-tree and list rules.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "geometry/circle.h"
#include "geometry/contourbox.h"
#include "geometry/lcx.h"
#include "tests/geometry/fontcontours.h"

namespace contourbox_test {

namespace {

// Checks bounding boxes of contours, Signets, Signet lists and image sets against values known
// beforehand. Shapes are written as item lists in which the first item is the start point and each
// later one ends a segment, its radius describing that segment: zero for a line, positive for
// counter-clockwise, negative for clockwise. The same list can be turned into a line/arc contour
// or a ring of LCx segments, so both kinds are held to one expected box. Sampled curves, empty
// trees and real font glyphs follow, and the tests free the contours they build.
struct Item {
  double x, y, radius;  // radius 0: a line
};

// Appends one element per item through a pointer to the slot to fill next, which starts at the
// contour's data and so needs no special case for the first. N counts the items, start point
// included.
TGF_Contour* lineArcContour(const std::vector<Item>& items) {
  TGF_Contour* c = nullptr;
  TGF_Create_Contour(&c, TGF_KIND_LINE_ARC, nullptr);
  TGF_Line_Arc** tail = reinterpret_cast<TGF_Line_Arc**>(&c->data);
  for (const Item& it : items) {
    TGF_Create_Line_Arc(tail, nullptr);
    (*tail)->x = float(it.x);
    (*tail)->y = float(it.y);
    (*tail)->radius = float(it.radius);
    (*tail)->arc = it.radius != 0;
    tail = &(*tail)->next;
    ++c->N;
  }
  c->Closed = 1;
  return c;
}

// Makes one segment from each pair of neighbouring items, so n items give n - 1 segments. At least
// two items are needed, because the ring is closed through last, which stays null otherwise.
TGF_Contour* lcxContour(const std::vector<Item>& items) {
  TGF_Contour* c = nullptr;
  TGF_Create_Contour(&c, TGF_KIND_LCX, nullptr);
  TGF_LCx_Segment* first = nullptr;
  TGF_LCx_Segment* last = nullptr;
  for (size_t i = 1; i < items.size(); ++i) {
    TGF_LCx_Segment* s = nullptr;
    TGF_Create_LCx_Segment(&s, nullptr);
    s->start_x = items[i - 1].x;
    s->start_y = items[i - 1].y;
    s->end_x = items[i].x;
    s->end_y = items[i].y;
    if (items[i].radius != 0) {
      s->L_C = CIRCLE;
      s->radius = items[i].radius;
      // The centre follows from the two ends and the signed radius. It is stored before
      // TGF_LCx_Update, which works on the finished segment.
      TGF_Circle_Center_D(s->start_x, s->start_y, s->end_x, s->end_y, s->radius, &s->u, &s->v);
    }
    TGF_LCx_Update(s);
    s->bounds = {0, 0, 0, 0};  // stale: the box computation refreshes it
    if (last) {
      last->next = s;
      s->prev = last;
    } else {
      first = s;
    }
    last = s;
  }
  // The links form a ring even for an open shape such as a quarter arc. No joining segment is
  // added, so the box covers only the listed ones.
  last->next = first;
  first->prev = last;
  c->data = first;
  c->N = int32_t(items.size() - 1);
  c->Closed = 1;
  return c;
}

// Four quarter arcs starting and ending at the rightmost point. With centre (0, 0) and radius 10,
// the counter-clockwise form goes from (10, 0) to (0, 10) first, the clockwise one to (0, -10).
std::vector<Item> circle(double cx, double cy, double r, bool ccw) {
  const double s = ccw ? r : -r;
  if (ccw) return {{cx + r, cy, 0}, {cx, cy + r, s}, {cx - r, cy, s}, {cx, cy - r, s}, {cx + r, cy, s}};
  return {{cx + r, cy, 0}, {cx, cy - r, s}, {cx - r, cy, s}, {cx, cy + r, s}, {cx + r, cy, s}};
}

// Runs counter-clockwise from the bottom edge, with corner radius q, and ends on its start point.
// The corners themselves are not on the outline, yet the box is still the full x0 to x1 by y0 to
// y1.
std::vector<Item> roundedRectangle(double x0, double y0, double x1, double y1, double q) {
  return {{x0 + q, y0, 0},     {x1 - q, y0, 0}, {x1, y0 + q, q}, {x1, y1 - q, 0}, {x1 - q, y1, q},
          {x0 + q, y1, 0},     {x0, y1 - q, q}, {x0, y0 + q, 0}, {x0 + q, y0, q}};
}

// A radius belongs to the segment that ends at its item, so walking backwards moves it to the
// other end and flips its sign: (10, 0), (0, 10) radius 10 becomes (0, 10), (10, 0) radius -10.
// The list must not be empty.
std::vector<Item> reversed(const std::vector<Item>& items) {
  std::vector<Item> out{{items.back().x, items.back().y, 0}};
  for (size_t i = items.size() - 1; i > 0; --i) out.push_back({items[i - 1].x, items[i - 1].y, -items[i].radius});
  return out;
}

}  // namespace

TEST(ContourBoxes, ArcShapesGetTheirAnalyticBoxes) {
  struct Shape {
    const char* name;
    std::vector<Item> items;
    TGF_BBox box;
  };
  // Boxes are given as XMin, XMax, YMin, YMax. The first circle has centre (3, -2) and radius 5,
  // hence -2 to 8 and -7 to 3. The half circle has both ends at y = 0 but passes through (0, 10),
  // so a box of end points alone would fail.
  const std::vector<Shape> shapes = {
      {"circle ccw", circle(3, -2, 5, true), {-2, 8, -7, 3}},
      {"circle cw", circle(100, 50, 0.5, false), {99.5, 100.5, 49.5, 50.5}},
      {"quarter q1", {{10, 0, 0}, {0, 10, 10}}, {0, 10, 0, 10}},
      {"quarter q3 cw", {{0, -10, 0}, {-10, 0, -10}}, {-10, 0, -10, 0}},
      {"half over the top", {{10, 0, 0}, {-10, 0, 10}}, {-10, 10, 0, 10}},
      {"three quarters", {{10, 0, 0}, {-10, 0, 10}, {0, -10, 10}}, {-10, 10, -10, 10}},
      {"rounded rectangle", roundedRectangle(-20, 5, 40, 35, 6), {-20, 40, 5, 35}},
      {"rounded rectangle cw", reversed(roundedRectangle(-20, 5, 40, 35, 6)), {-20, 40, 5, 35}},
  };
  for (const Shape& shape : shapes) {
    for (TGF_Contour* c : {lineArcContour(shape.items), lcxContour(shape.items)}) {
      TGF_Contour_BBox(c);
      // The tolerance grows with the coordinates because boxes are stored as floats: about 1.5e-3
      // for the circle at (100, 50), about 1.2e-4 for the one at (3, -2).
      const double tol = 1e-5 * (1 + std::fabs(shape.box.XMax) + std::fabs(shape.box.YMax));
      EXPECT_NEAR(c->XMin, shape.box.XMin, tol) << shape.name << " kind " << c->kind;
      EXPECT_NEAR(c->XMax, shape.box.XMax, tol) << shape.name << " kind " << c->kind;
      EXPECT_NEAR(c->YMin, shape.box.YMin, tol) << shape.name << " kind " << c->kind;
      EXPECT_NEAR(c->YMax, shape.box.YMax, tol) << shape.name << " kind " << c->kind;
      if (c->kind == TGF_KIND_LCX) {
        // Every segment's own bounds were refreshed.
        const TGF_LCx_Segment* s = TGF_LCx(c);
        // A ring has no null end and the walk starts where it must stop, so the test comes after
        // the step.
        do {
          EXPECT_LE(s->bounds.XMin, std::fmin(s->start_x, s->end_x) + 1e-12);
          EXPECT_GE(s->bounds.XMax, std::fmax(s->start_x, s->end_x) - 1e-12);
          s = s->next;
        } while (s != TGF_LCx(c));
      }
      TGF_Free_Contour(&c, nullptr);
    }
  }
}

TEST(ContourBoxes, LineArcEdgeRules) {
  TGF_Contour* one = lineArcContour({{4, 5, 0}});
  TGF_Contour_BBox(one);
  EXPECT_EQ(one->XMin, 4.0f);
  EXPECT_EQ(one->XMax, 4.0f);
  EXPECT_EQ(one->YMax, 5.0f);
  TGF_Free_Contour(&one, nullptr);
  // An arc item back to the current point has no circle: only its end point.
  TGF_Contour* degenerate = lineArcContour({{1, 1, 0}, {1, 1, 5}, {3, 1, 0}});
  TGF_Contour_BBox(degenerate);
  EXPECT_EQ(degenerate->XMin, 1.0f);
  EXPECT_EQ(degenerate->XMax, 3.0f);
  // Both y sides stay at 1: the middle item's radius of 5 adds nothing to the box.
  EXPECT_EQ(degenerate->YMin, 1.0f);
  EXPECT_EQ(degenerate->YMax, 1.0f);
  TGF_Free_Contour(&degenerate, nullptr);
  // A point list with a line/arc list is boxed through the list.
  TGF_Contour* points = nullptr;
  TGF_Create_Contour(&points, TGF_KIND_POINT_LIST, nullptr);
  TGF_Alloc_Points(nullptr, points, 2);
  // This point lies far outside the arc, so an XMax of 10 below proves that the points were not
  // used.
  TGF_Points(points)[1] = {2, 50, 50};
  TGF_Contour* arcs = lineArcContour({{10, 0, 0}, {0, 10, 10}});
  points->line_arc = TGF_Line_Arcs(arcs);
  // The list now belongs to points. Clearing data keeps the next free from releasing it a second
  // time.
  arcs->data = nullptr;
  TGF_Free_Contour(&arcs, nullptr);
  TGF_Contour_BBox(points);
  EXPECT_EQ(points->XMax, 10.0f);
  TGF_Free_Contour(&points, nullptr);
}

TEST(ContourBoxes, SampledCurveKinds) {
  Signet owner{};
  TGF_Contour* c = nullptr;
  TGF_Create_Contour(&c, TGF_KIND_POLYNOMIAL, nullptr);
  TGF_Poly_Piece* p = nullptr;
  // x = t, y = 4 t (1 - t), w = 1 - t: rational, w = 0 at t = 1.
  TGF_Create_Poly(&owner, &p, 1, 2, -1, 1);
  p->x[1] = 1;
  // The index is the power of t, so 4 and -4 at indexes 1 and 2 give 4t - 4t². Coefficients left
  // unset are expected to be zero.
  p->y[1] = 4;
  p->y[2] = -4;
  p->w[0] = 1;
  p->w[1] = -1;
  c->data = p;
  TGF_Contour_BBox(c);
  // At t = 1 w vanishes: the undivided point (1, 0); at t = 0.9 the last
  // divided sample is (9, 3.6).
  EXPECT_NEAR(c->XMax, 9, 1e-4);
  EXPECT_NEAR(c->YMax, 3.6, 1e-4);
  EXPECT_EQ(c->XMin, 0.0f);
  float x, y;
  TGF_Poly_Point(1.0f, p, &x, &y);
  EXPECT_EQ(x, 1.0f);
  EXPECT_EQ(y, 0.0f);
  TGF_Free_Contour(&c, nullptr);

  TGF_Create_Contour(&c, TGF_KIND_BSPLINE, nullptr);
  TGF_Alloc_BSpline(&owner, c, 4, 4);
  TGF_BSpline_Segment* s = TGF_BSplines(c);
  // With these clamped knots and equal weights the curve is a cubic Bezier. At t = 0.5 its height
  // is (0 + 3 * 3 + 3 * 3 + 0) / 8 = 2.25.
  const float knots[8] = {0, 0, 0, 0, 1, 1, 1, 1}, xs[4] = {0, 1, 3, 4}, ys[4] = {0, 3, 3, 0};
  for (int i = 0; i < 8; ++i) s->knots[i] = knots[i];
  for (int i = 0; i < 4; ++i) {
    s->x[i] = xs[i];
    s->y[i] = ys[i];
    s->w[i] = 1;
  }
  s->Ta = 0;
  s->Te = 1;
  TGF_Contour_BBox(c);
  EXPECT_NEAR(c->YMax, 2.25, 1e-3);  // the Bezier's peak
  EXPECT_EQ(c->XMax, 4.0f);
  // Degenerate or non-finite spans end the sampling.
  for (float te : {std::numeric_limits<float>::quiet_NaN(), 1e30f, std::numeric_limits<float>::infinity()}) {
    s->Ta = 1e-30f;
    s->Te = te;
    TGF_Contour_BBox(c);
  }
  s->Ta = 1e20f;
  s->Te = 1e20f * (1 + 1e-7f);  // the step is smaller than the spacing of floats there
  // No expectation follows because returning is the test: adding so small a step leaves t
  // unchanged, and a loop that waits for t to reach Te would not end.
  TGF_Contour_BBox(c);
  TGF_Free_Contour(&c, nullptr);
}

TEST(ContourBoxes, TreeListAndSetBoxesWithTheirEmptyRules) {
  Signet* s = nullptr;
  TGF_Create_Signet(&s, PS_String("Color"));
  TGF_Signet_Update_BBoxes(s);
  // A tree without contours gets an all-zero box, not the inverted 1e35 box that a new Signet
  // starts with.
  EXPECT_EQ(s->EE.XMin, 0.0f);
  EXPECT_EQ(s->EE.XMax, 0.0f);
  EXPECT_EQ(s->EE.YMin, 0.0f);
  EXPECT_EQ(s->EE.YMax, 0.0f);

  s->root = lineArcContour(circle(0, 0, 10, true));
  s->root->inner = lineArcContour(circle(0, 0, 5, false));
  s->root->inner->next = lineArcContour(circle(30, 0, 2, true));  // outside its parent: still boxed
  TGF_Signet_Update_BBoxes(s);
  // The small circle reaches 30 + 2 = 32; its parent alone would end at 10.
  EXPECT_NEAR(s->EE.XMax, 32, 1e-4);
  EXPECT_NEAR(s->EE.YMin, -10, 1e-4);
  // A contour with an empty stored box widens the tree box to everything.
  TGF_Contour* empty = nullptr;
  TGF_Create_Contour(&empty, TGF_KIND_POINT_LIST, nullptr);
  s->root->next = empty;
  // This call uses the boxes already stored in the contours, where the update call above computes
  // them first. The outcome is the empty contour's box with its sides swapped.
  TGF_Signet_BBox(s, s->root);
  EXPECT_EQ(s->EE.XMin, -1e35f);
  EXPECT_EQ(s->EE.XMax, 1e35f);

  // Filled with other values first, so the zeros below must have been written by the call for a
  // null list.
  TGF_BBox box{1, 2, 3, 4};
  TGF_Signet_List_BBox(nullptr, &box);
  EXPECT_EQ(box.XMin, 0.0f);
  EXPECT_EQ(box.XMax, 0.0f);
  EXPECT_EQ(box.YMin, 0.0f);
  EXPECT_EQ(box.YMax, 0.0f);
  TGF_Signet_Update_BBoxes(s);  // the empty point list keeps its empty box
  Signet* other = nullptr;
  TGF_Create_Signet(&other, PS_String("Color"));
  // The EE boxes are set by hand and other has no root at all, so the list box must come from the
  // stored EE values. Their union is -3 to 5 by -1 to 9.
  other->EE = {-3, 1, 2, 9};
  s->EE = {0, 5, -1, 1};
  TGF_Signet_List cells[2] = {{s, &cells[1]}, {other, nullptr}};
  TGF_Signet_List_BBox(cells, &box);
  EXPECT_EQ(box.XMin, -3.0f);
  EXPECT_EQ(box.XMax, 5.0f);
  EXPECT_EQ(box.YMin, -1.0f);
  EXPECT_EQ(box.YMax, 9.0f);

  PS_Char_Image_Set set{};
  // The set is a local that borrows other for one slot. Its remaining slots are null and have to
  // be skipped, and other is still released on its own at the end.
  set.images[10] = other;
  TGF_Char_Image_Set_BBox(&set);
  EXPECT_EQ(set.box.XMin, -3.0f);
  EXPECT_EQ(set.box.YMax, 9.0f);
  PS_Char_Image_Set none{};
  TGF_Char_Image_Set_BBox(&none);
  EXPECT_EQ(none.box.XMax, 0.0f);
  TGF_Release_Signet(&s);
  TGF_Release_Signet(&other);
}

TEST(ContourBoxes, GlyphPointListsMatchFontToolsControlBounds) {
  for (const std::string& path : geometryTestFonts()) {
    const std::vector<FontGlyph> glyphs = fontGlyphs(path, 0);
    // Guards against a font that failed to load, which would otherwise let the loop below pass
    // without checking anything.
    ASSERT_GT(glyphs.size(), 100u) << path;
    for (const FontGlyph& g : glyphs) {
      Signet* s = nullptr;
      TGF_Create_Signet(&s, PS_String(g.name.c_str()));
      TGF_Contour** tail = &s->root;
      // Contours are appended in font order, and the points of each are unpacked from a flat array
      // of x, y pairs. Every listed point counts towards the box, curve control points included,
      // which is why control bounds are the right reference.
      for (const FontContour& fc : g.contours) {
        TGF_Contour* c = nullptr;
        TGF_Create_Contour(&c, TGF_KIND_POINT_LIST, nullptr);
        TGF_Alloc_Points(s, c, int32_t(fc.size()));
        for (size_t i = 0; i < fc.size(); ++i)
          TGF_Points(c)[i] = {i ? 2 : 1, float(fc.xy[2 * i]), float(fc.xy[2 * i + 1])};
        *tail = c;
        tail = &c->next;
      }
      TGF_Signet_Update_BBoxes(s);
      if (g.hasBounds) {
        // The reference order is XMin, YMin, XMax, YMax, unlike TGF_BBox, which keeps the two x
        // sides together.
        EXPECT_NEAR(s->EE.XMin, g.bounds[0], 1e-3) << path << " " << g.name;
        EXPECT_NEAR(s->EE.YMin, g.bounds[1], 1e-3) << path << " " << g.name;
        EXPECT_NEAR(s->EE.XMax, g.bounds[2], 1e-3) << path << " " << g.name;
        EXPECT_NEAR(s->EE.YMax, g.bounds[3], 1e-3) << path << " " << g.name;
      } else {
        // A glyph without bounds falls under the empty-tree rule, so its box is zero.
        EXPECT_EQ(s->EE.XMax, 0.0f) << g.name;
      }
      TGF_Release_Signet(&s);
    }
  }
}

}  // namespace contourbox_test
