// Point-in-contour and contour-in-contour tests: the worked walks, vertices
// on the ray's line in every drawn direction, the box and kind rules, and
// the generator's seed.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/inside.h"
#include "geometry/contourbox.h"
#include "geometry/lcx.h"
#include "psbase/numeric.h"
#include "tests/psbase/capture.h"

namespace inside_test {

namespace {

struct Owned {
  TGF_Contour* c = nullptr;
  explicit Owned(TGF_Contour* contour) : c(contour) {}
  ~Owned() { TGF_Free_Contour(&c, nullptr); }
  Owned(const Owned&) = delete;
  TGF_Contour* operator->() const { return c; }
  operator TGF_Contour*() const { return c; }
};

// A closed kind 2 or kind 0 contour through the points, closing point added.
TGF_Contour* polygon(const std::vector<std::pair<float, float>>& pts, int kind = TGF_KIND_XY_ARRAYS) {
  TGF_Contour* c = nullptr;
  TGF_Create_Contour(&c, kind, nullptr);
  const int n = int(pts.size()) + 1;
  if (kind == TGF_KIND_XY_ARRAYS) {
    TGF_Alloc_XY(c, n, nullptr);
    for (int i = 0; i < n; ++i) {
      TGF_XY(c)->x[i] = pts[i % pts.size()].first;
      TGF_XY(c)->y[i] = pts[i % pts.size()].second;
    }
  } else {
    TGF_Alloc_Points(nullptr, c, n);
    for (int i = 0; i < n; ++i) TGF_Points(c)[i] = {i ? 2 : 1, pts[i % pts.size()].first, pts[i % pts.size()].second};
  }
  c->Closed = 1;
  TGF_Contour_BBox(c);
  return c;
}

TGF_Contour* lcxPolygon(const std::vector<std::pair<double, double>>& pts) {
  TGF_Contour* c = nullptr;
  TGF_Create_Contour(&c, TGF_KIND_LCX, nullptr);
  TGF_LCx_Segment* first = nullptr;
  TGF_LCx_Segment* last = nullptr;
  for (size_t i = 0; i < pts.size(); ++i) {
    TGF_LCx_Segment* s = nullptr;
    TGF_Create_LCx_Segment(&s, nullptr);
    s->L_C = LINE;
    s->start_x = pts[i].first;
    s->start_y = pts[i].second;
    s->end_x = pts[(i + 1) % pts.size()].first;
    s->end_y = pts[(i + 1) % pts.size()].second;
    TGF_LCx_Update(s);
    if (last) {
      last->next = s;
      s->prev = last;
    } else {
      first = s;
    }
    last = s;
  }
  last->next = first;
  first->prev = last;
  c->data = first;
  c->N = int32_t(pts.size());
  c->Closed = 1;
  TGF_Contour_BBox(c);
  return c;
}

uint32_t seedAfterDraws(uint32_t seed, int draws) {
  for (int i = 0; i < draws; ++i) PS_Random(&seed);
  return seed;
}

}  // namespace

TEST(PointInContour, SquareWalkWithEdgeAndVertexPoints) {
  TGF_Reset_Ray_Seed();
  Owned square(polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
  Owned points(polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, TGF_KIND_POINT_LIST));
  struct Case {
    float x, y;
    int expected;
  };
  for (int round = 0; round < 50; ++round) {
    for (const Case& c : {Case{5, 5, 4}, Case{10, 5, 4}, Case{0, 0, 4}, Case{10, 10, 4}, Case{5, 0, 4},
                          Case{5, 12, 0}, Case{9.99f, 0.01f, 4}, Case{10.01f, 5, 0}}) {
      EXPECT_EQ(TGF_Point_Inside(c.x, c.y, square), c.expected) << c.x << "," << c.y << " seed " << TGF_Ray.seed;
      EXPECT_EQ(TGF_Point_Inside(c.x, c.y, points), c.expected) << c.x << "," << c.y;
    }
  }
  // Outside the box no direction is drawn; on its border the walk runs.
  const uint32_t seed = TGF_Ray.seed;
  EXPECT_EQ(TGF_Point_Inside(-1, 5, square), 0);
  EXPECT_EQ(TGF_Ray.seed, seed);
  EXPECT_EQ(TGF_Point_Inside(0, 5, square), 4);
  EXPECT_EQ(TGF_Ray.seed, seedAfterDraws(seed, 2));
}

TEST(PointInContour, VerticesOnTheRaysLineCountOnlyTrueCrossings) {
  // The worked walk from (5, 5) over a vertex at (5, 10).
  Owned walk(polygon({{0, 0}, {10, 0}, {10, 10}, {5, 10}, {0, 10}}));
  for (uint32_t seed = 0; seed < 2000; seed += 7) {
    TGF_Reset_Ray_Seed(seed);
    EXPECT_EQ(TGF_Point_Inside(5, 5, walk), 4) << seed;
  }
  // For each drawn direction e1 (the ray) with normal e2, a diamond whose
  // vertices 4 e1 (on the ray) and -4 e1 (on its line behind the query
  // point, class 7) lie exactly on the ray's line.
  for (uint32_t seed = 1; seed < 400; ++seed) {
    TGF_Reset_Ray_Seed(seed * 2654435761u);
    float p, q;
    TGF_Random_Direction(&p, &q);
    const float e1x = q, e1y = -p, e2x = p, e2y = q;
    Owned diamond(polygon({{2 * e2x, 2 * e2y}, {-4 * e1x, -4 * e1y}, {-2 * e2x, -2 * e2y}, {4 * e1x, 4 * e1y}}));
    TGF_Reset_Ray_Seed(seed * 2654435761u);
    EXPECT_EQ(TGF_Point_Inside(0, 0, diamond), 4) << seed;
    // The same diamond walked from its vertex on the ray: the crossing
    // through the start vertex counts as well.
    Owned fromRay(polygon({{4 * e1x, 4 * e1y}, {2 * e2x, 2 * e2y}, {-4 * e1x, -4 * e1y}, {-2 * e2x, -2 * e2y}}));
    TGF_Reset_Ray_Seed(seed * 2654435761u);
    EXPECT_EQ(TGF_Point_Inside(0, 0, fromRay), 4) << seed;
    Owned fromBehind(polygon({{-4 * e1x, -4 * e1y}, {-2 * e2x, -2 * e2y}, {4 * e1x, 4 * e1y}, {2 * e2x, 2 * e2y}}));
    TGF_Reset_Ray_Seed(seed * 2654435761u);
    EXPECT_EQ(TGF_Point_Inside(0, 0, fromBehind), 4) << seed;
  }
}

TEST(PointInContour, PrimitivesAndTables) {
  EXPECT_EQ(TGF_Ray_Class(-1, -1), 0);
  EXPECT_EQ(TGF_Ray_Class(0, -1), 6);
  EXPECT_EQ(TGF_Ray_Class(0, 1), 7);
  EXPECT_EQ(TGF_Ray_Class(0, 0), 8);
  EXPECT_EQ(TGF_Ray_Class_D(1, 0), 5);
  EXPECT_EQ(TGF_Side(-0.0), 0);
  EXPECT_EQ(TGF_CCW(0, 0, 1, 0, 1, 1), 1);
  EXPECT_EQ(TGF_CCW(0, 0, 1, 0, 1, -1), -1);
  EXPECT_EQ(TGF_CCW(0, 0, 2, 0, 1, 0), 0);   // on the segment
  EXPECT_EQ(TGF_CCW(0, 0, 2, 0, 3, 0), 1);   // beyond
  EXPECT_EQ(TGF_CCW(0, 0, 2, 0, -1, 0), -1);  // behind
  EXPECT_EQ(TGF_Segments_Cross(0, 0, 2, 2, 0, 2, 2, 0), -1);
  EXPECT_EQ(TGF_Segments_Cross_D(0, 0, 1, 0, 0, 1, 1, 1), 1);
  EXPECT_EQ(TGF_Segments_Cross(0, 0, 2, 0, 1, 0, 1, 1), 0);
  for (int row = 0; row < 9; ++row) EXPECT_EQ(TGF_Ray_Table[8][row], 4);
  TGF_Reset_Ray_Seed();
  for (int i = 0; i < 1000; ++i) {
    double p, q;
    TGF_Random_Direction_D(&p, &q);
    EXPECT_GE(std::max(std::fabs(p), std::fabs(q)), 1.0);
  }
}

TEST(ContourInContour, KindsBoxesAndOpenContours) {
  TGF_Reset_Ray_Seed();
  Owned big(polygon({{0, 0}, {100, 0}, {100, 100}, {0, 100}}));
  Owned twin(polygon({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, TGF_KIND_POINT_LIST));
  Owned small(polygon({{10, 10}, {20, 10}, {20, 20}}, TGF_KIND_POINT_LIST));
  Owned sticking(polygon({{50, 50}, {120, 50}, {50, 60}}));
  EXPECT_TRUE(TGF_Contour_Inside(big, big));
  EXPECT_TRUE(TGF_Contour_Inside(big, twin));
  EXPECT_TRUE(TGF_Contour_Inside(twin, big));
  EXPECT_TRUE(TGF_Contour_Inside(big, small));
  EXPECT_FALSE(TGF_Contour_Inside(small, big));
  EXPECT_FALSE(TGF_Contour_Inside(nullptr, small));
  EXPECT_FALSE(TGF_Contour_Inside(big, nullptr));
  const uint32_t seed = TGF_Ray.seed;
  EXPECT_FALSE(TGF_Contour_Inside(big, sticking));  // box sticks out: no point test
  EXPECT_EQ(TGF_Ray.seed, seed);
  big->Closed = 0;
  EXPECT_FALSE(TGF_Contour_Inside(big, small));
  big->Closed = 1;
  TGF_Contour* curve = nullptr;
  TGF_Create_Contour(&curve, TGF_KIND_BSPLINE, nullptr);
  Owned spline(curve);
  spline->XMin = spline->YMin = 10;
  spline->XMax = spline->YMax = 20;
  EXPECT_FALSE(TGF_Contour_Inside(big, spline));

  // A line/arc candidate whose first point is outside: one test, false.
  TGF_Contour* la = nullptr;
  TGF_Create_Contour(&la, TGF_KIND_LINE_ARC, nullptr);
  Owned lineArc(la);
  const float xy[4][2] = {{50, 150}, {60, 160}, {70, 150}, {50, 150}};
  TGF_Line_Arc** tail = reinterpret_cast<TGF_Line_Arc**>(&la->data);
  for (const auto& p : xy) {
    TGF_Create_Line_Arc(tail, nullptr);
    (*tail)->x = p[0];
    (*tail)->y = p[1];
    tail = &(*tail)->next;
  }
  TGF_Contour_BBox(la);
  Owned tall(polygon({{0, 0}, {100, 0}, {100, 200}, {60, 100}, {0, 200}}));
  const uint32_t before = TGF_Ray.seed;
  EXPECT_FALSE(TGF_Contour_Inside(tall, lineArc));
  EXPECT_EQ(TGF_Ray.seed, seedAfterDraws(before, 2));
}

TEST(ContourInContour, LineCircleRings) {
  TGF_Reset_Ray_Seed();
  OutputCapture out;
  Owned ring(lcxPolygon({{0, 0}, {100, 0}, {100, 100}, {0, 100}}));
  Owned inner(lcxPolygon({{10, 10}, {20, 10}, {20, 20}}));
  Owned points(polygon({{10, 10}, {20, 10}, {20, 20}}));
  EXPECT_TRUE(TGF_Contour_Inside(ring, inner));
  EXPECT_FALSE(TGF_Contour_Inside(inner, ring));
  EXPECT_TRUE(TGF_Contour_Inside(ring, ring));
  EXPECT_EQ(TGF_Point_Inside_LCx(50, 50, ring), 4);
  EXPECT_EQ(TGF_Point_Inside_LCx(50, 150, ring), 0);
  EXPECT_EQ(out.text(), "");
  // A ring as container of a point list: the fatal line once, false.
  EXPECT_FALSE(TGF_Contour_Inside(ring, points));
  EXPECT_EQ(out.take(), " FATAL ERROR TGF_INSIDE use TGF_Point_Inside_LCx\n");
  EXPECT_EQ(TGF_Point_Inside(50, 50, ring), 0);
  EXPECT_EQ(out.take(), " FATAL ERROR TGF_INSIDE use TGF_Point_Inside_LCx\n");
  // A ring candidate is only tested against a ring.
  Owned square(polygon({{0, 0}, {100, 0}, {100, 100}, {0, 100}}));
  EXPECT_FALSE(TGF_Contour_Inside(square, inner));
}

}  // namespace inside_test
