// Contour clean-up: type merges of repeated points, straight and reversing
// runs of coordinate arrays, merged line items and opposite arcs, closing
// points snapped, degenerate contours taken out of their trees, and the
// removal of the top level.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/contourbox.h"
#include "geometry/lcx.h"
#include "geometry/order.h"
#include "geometry/simplify.h"
#include "tests/geometry/shapes.h"

namespace simplify_test {

using namespace geomtest;

namespace {

std::vector<Pt> xyPoints(const TGF_Contour* c) {
  std::vector<Pt> out;
  for (int32_t i = 0; i < c->N; ++i) out.push_back({TGF_XY(c)->x[i], TGF_XY(c)->y[i]});
  return out;
}

std::vector<ArcPt> items(const TGF_Contour* c) {
  std::vector<ArcPt> out;
  for (const TGF_Line_Arc* i = TGF_Line_Arcs(c); i; i = i->next) out.push_back({i->x, i->y, i->arc ? i->radius : 0});
  return out;
}

TGF_LCx_Segment* segment(int32_t kind, double x0, double y0, double x1, double y1, double radius) {
  TGF_LCx_Segment* s = nullptr;
  TGF_Create_LCx_Segment(&s, nullptr);
  s->L_C = kind;
  s->start_x = x0;
  s->start_y = y0;
  s->end_x = x1;
  s->end_y = y1;
  s->radius = radius;
  TGF_Refresh_Segment_Or_Line(s);
  return s;
}

TGF_Contour* ring(const std::vector<TGF_LCx_Segment*>& s) {
  TGF_Contour* c = nullptr;
  TGF_Create_Contour(&c, TGF_KIND_LCX, nullptr);
  for (size_t i = 0; i < s.size(); ++i) {
    s[i]->next = s[(i + 1) % s.size()];
    s[(i + 1) % s.size()]->prev = s[i];
  }
  c->data = s.front();
  c->N = int32_t(s.size());
  c->Closed = 1;
  TGF_Contour_BBox(c);
  return c;
}

int count(const TGF_Contour* tree) {
  int n = 0;
  TGF_For_Each_Contour(tree, [&n](const TGF_Contour*) { ++n; });
  return n;
}

}  // namespace

TEST(Simplify, RepeatedPointsMergeTheirTypes) {
  struct Case {
    int32_t kept, dropped, result;
  };
  const int32_t corner = TGF_POINT_CORNER, curve = TGF_POINT_CURVE, tangent = TGF_POINT_TANGENT;
  for (const Case& k : {Case{corner, curve, corner}, Case{curve, corner, corner}, Case{curve, tangent, tangent},
                        Case{tangent, curve, tangent}, Case{tangent, corner, corner}, Case{corner, tangent, corner},
                        Case{TGF_POINT_START, corner, TGF_POINT_START}, Case{curve, curve, curve}}) {
    SCOPED_TRACE(testing::Message() << k.kept << " " << k.dropped);
    TGF_Contour* c = typedPoints({{k.kept, 0, 0}, {k.dropped, 0, 0}, {curve, 5, 0}});
    TGF_Simplify_Point_List(c, 1e-6f, nullptr);
    ASSERT_EQ(c->N, 2);
    EXPECT_EQ(TGF_Points(c)[0].type, k.result);
    EXPECT_EQ(TGF_Points(c)[1].x, 5);
    TGF_Free_Contour(&c, nullptr);
  }
  // The last point dropped into the kept one; a lone repeated list.
  TGF_Contour* c = typedPoints({{corner, 0, 0}, {curve, 5, 0}, {corner, 5, 1e-7f}});
  TGF_Simplify_Point_List(c, 1e-6f, nullptr);
  ASSERT_EQ(c->N, 2);
  EXPECT_EQ(TGF_Points(c)[1].type, corner);
  TGF_Free_Contour(&c, nullptr);
  c = typedPoints({{corner, 3, 3}, {curve, 3, 3}, {curve, 3, 3}});
  TGF_Simplify_Contour(&c, 1e-6f, nullptr);
  EXPECT_EQ(c, nullptr);
}

TEST(Simplify, CoordinateArraysDropStraightAndReversingRuns) {
  struct Case {
    std::vector<Pt> in, out;
  };
  const Case cases[] = {
      {{{0, 0}, {5, 0}, {10, 0}, {10, 10}}, {{0, 0}, {10, 0}, {10, 10}}},
      {{{0, 0}, {5, 0}, {2, 0}, {10, 10}}, {{0, 0}, {2, 0}, {10, 10}}},
      {{{0, 0}, {0, 0}, {5, 0}, {5, 0}, {10, 0}, {10, 10}, {10, 10}}, {{0, 0}, {10, 0}, {10, 10}}},
      {{{0, 0}, {5, 5}, {10, 0}, {10, 0}}, {{0, 0}, {5, 5}, {10, 0}}},
      {{{0, 0}, {5, 0}, {0, 0}, {0, 10}}, {{0, 0}, {0, 10}}},
  };
  for (const Case& k : cases) {
    TGF_Contour* c = xyContour(k.in);
    TGF_Simplify_XY_Arrays(c, 1e-6f, nullptr);
    const std::vector<Pt> got = xyPoints(c);
    ASSERT_EQ(got.size(), k.out.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].x, k.out[i].x) << i;
      EXPECT_EQ(got[i].y, k.out[i].y) << i;
    }
    TGF_Free_Contour(&c, nullptr);
  }
  // All points coincide: N = 1, and the contour leaves its tree.
  TGF_Contour* tree = lineArcPolygon(rect(0, 0, 10, 10));
  tree->inner = xyContour({{4, 4}, {4, 4}, {4, 4}});
  TGF_Simplify_Contour_Tree(&tree, 1e-6f, nullptr);
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->inner, nullptr);
  EXPECT_EQ(count(tree), 1);
  TGF_Free_Contour_List(&tree, nullptr);
}

TEST(Simplify, LineArcItems) {
  // Straight line items merge; a line followed by an arc stays.
  TGF_Contour* c = lineArcItems({{0, 0, 0}, {5, 0, 0}, {10, 0, 0}, {10, 10, 0}}, false);
  TGF_Simplify_Line_Arc_Chain(c, 1e-6f, nullptr);
  std::vector<ArcPt> got = items(c);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[1].x, 10);
  EXPECT_EQ(c->N, 3);
  TGF_Free_Contour(&c, nullptr);
  c = lineArcItems({{0, 0, 0}, {5, 0, 0}, {10, 0, 100}, {15, 0, 0}}, false);
  TGF_Simplify_Line_Arc_Chain(c, 1e-6f, nullptr);
  EXPECT_EQ(items(c).size(), 4u);
  TGF_Free_Contour(&c, nullptr);
  // Zero-length items go.
  c = lineArcItems({{0, 0, 0}, {0, 0, 0}, {5, 0, 0}, {5, 5, 0}, {5, 5, 3}}, false);
  TGF_Simplify_Line_Arc_Chain(c, 1e-6f, nullptr);
  EXPECT_EQ(items(c).size(), 3u);
  TGF_Free_Contour(&c, nullptr);
  // A closed list ending 1e-7 away from its start is snapped onto it.
  c = lineArcItems({{1, 1, 0}, {10, 1, 0}, {10, 10, 0}, {1.0000001f, 1, 0}}, true);
  TGF_Simplify_Line_Arc_Chain(c, 1e-6f, nullptr);
  got = items(c);
  EXPECT_EQ(got.back().x, 1);
  EXPECT_EQ(got.back().y, 1);
  TGF_Free_Contour(&c, nullptr);
  // An arc of radius 10 and one running back a shorter way on the same
  // circle (radius -10) become one arc of radius 10.
  const float h = 10 * std::sqrt(0.5f);
  c = lineArcItems({{10, 0, 0}, {0, 10, 10}, {h, h, -10}}, false);
  TGF_Simplify_Line_Arc_Chain(c, 1e-6f, nullptr);
  got = items(c);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[1].x, h);
  EXPECT_EQ(got[1].radius, 10);
  TGF_Free_Contour(&c, nullptr);
  // Two items closed: degenerate; open: kept.
  c = lineArcItems({{0, 0, 0}, {10, 0, 0}}, true);
  TGF_Simplify_Contour(&c, 1e-6f, nullptr);
  EXPECT_EQ(c, nullptr);
  c = lineArcItems({{0, 0, 0}, {10, 0, 0}}, false);
  TGF_Simplify_Contour(&c, 1e-6f, nullptr);
  ASSERT_NE(c, nullptr);
  TGF_Free_Contour(&c, nullptr);
}

TEST(Simplify, LineCircleRings) {
  // Collinear lines merge; a zero-length segment goes.
  TGF_Contour* c = ring({segment(LINE, 0, 0, 5, 0, 0), segment(LINE, 5, 0, 10, 0, 0), segment(LINE, 10, 0, 10, 0, 0),
                         segment(LINE, 10, 0, 10, 10, 0), segment(LINE, 10, 10, 0, 0, 0)});
  TGF_Simplify_LCx_Ring(c, 1e-6, nullptr);
  EXPECT_EQ(c->N, 3);
  TGF_LCx_Segment* first = TGF_LCx(c);
  int n = 0;
  for (TGF_LCx_Segment* s = first; s; s = s->next == first ? nullptr : s->next, ++n) {
    EXPECT_EQ(s->prev->end_x, s->start_x);
    EXPECT_EQ(s->prev->end_y, s->start_y);
  }
  EXPECT_EQ(n, 3);
  TGF_Free_Contour(&c, nullptr);
  // Opposite arcs on one circle merge; the longer one's sense is kept.
  const double h = 10 * std::sqrt(0.5);
  c = ring({segment(CIRCLE, 10, 0, 0, 10, 10), segment(CIRCLE, 0, 10, h, h, -10), segment(LINE, h, h, 10, 0, 0)});
  TGF_Simplify_LCx_Ring(c, 1e-6, nullptr);
  ASSERT_EQ(c->N, 2);
  TGF_LCx_Segment* arc = TGF_LCx(c)->L_C == CIRCLE ? TGF_LCx(c) : TGF_LCx(c)->next;
  EXPECT_EQ(arc->radius, 10);
  EXPECT_NEAR(arc->u, 0, 1e-9);
  EXPECT_NEAR(arc->v, 0, 1e-9);
  TGF_Free_Contour(&c, nullptr);
  // A ring of one zero-length segment empties and leaves its tree.
  TGF_Contour* tree = lineArcPolygon(rect(0, 0, 10, 10));
  tree->inner = ring({segment(LINE, 3, 3, 3, 3, 0)});
  TGF_Simplify_Tree_Contour(tree->inner, 1e-6f, nullptr);
  EXPECT_EQ(tree->inner->data, nullptr);
  EXPECT_EQ(tree->inner->N, 0);
  TGF_Simplify_Contour_Tree(&tree, 1e-6f, nullptr);
  EXPECT_EQ(count(tree), 1);
  TGF_Free_Contour_List(&tree, nullptr);
}

TEST(Simplify, SignetsAndTopLevelRemoval) {
  // Nothing to clean: tree order and box untouched.
  Signet* s = nullptr;
  TGF_Create_Signet(&s, PS_String("Color", nullptr));
  s->root = buildTree({rect(0, 0, 10, 10), rect(20, 0, 30, 10), rect(2, 2, 8, 8)});
  TGF_Signet_BBox(s, s->root);
  s->EE.XMax = 99;  // a box that a recomputation would change
  std::vector<const TGF_Contour*> order;
  TGF_For_Each_Contour(s->root, [&](const TGF_Contour* c) { order.push_back(c); });
  TGF_Simplify_Signet(s, 1e-6f);
  EXPECT_EQ(s->EE.XMax, 99);
  std::vector<const TGF_Contour*> after;
  TGF_For_Each_Contour(s->root, [&](const TGF_Contour* c) { after.push_back(c); });
  EXPECT_EQ(after, order);
  TGF_Release_Signet(&s);
  // Outer > hole > island: the hole rises to the top with the island in it.
  TGF_Create_Signet(&s, PS_String("Color", nullptr));
  s->root = buildTree({rect(0, 0, 10, 10), rect(2, 2, 8, 8), rect(4, 4, 6, 6)});
  TGF_Remove_Outer_Contours(s);
  ASSERT_NE(s->root, nullptr);
  EXPECT_EQ(s->root->XMin, 2);
  EXPECT_EQ(s->root->next, nullptr);
  ASSERT_NE(s->root->inner, nullptr);
  EXPECT_EQ(s->root->inner->XMin, 4);
  EXPECT_EQ(s->EE.XMin, 2);
  EXPECT_EQ(TGF_Removals.first, nullptr);
  TGF_Release_Signet(&s);
  TGF_Remove_Outer_Contours(nullptr);
  TGF_Simplify_Signet(nullptr, 1e-6f);
}

}  // namespace simplify_test
