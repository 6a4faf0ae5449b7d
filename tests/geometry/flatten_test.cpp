// Joint angles of line/arc lists and flattening into typed point lists:
// the angle rules by table, point typing of squares, circles and rounded
// rectangles, the deviation of the re-read arcs from the source circle
// (analytic), mode 'B' spacing and the skipping of item lists too short to
// copy.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "geometry/approx.h"
#include "geometry/circle.h"
#include "geometry/flatten.h"
#include "geometry/joints.h"
#include "tests/geometry/shapes.h"

namespace flatten_test {

using namespace geomtest;

namespace {

class Flatten : public ::testing::Test {
 protected:
  void SetUp() override { start_ = VM_Bytes_In_Use(); }
  void TearDown() override { EXPECT_EQ(VM_Bytes_In_Use(), start_); }
  int64_t start_ = 0;
};

const TGF_Line_Arc* itemAt(const TGF_Contour* c, int k) {
  const TGF_Line_Arc* i = TGF_Line_Arcs(c);
  while (k-- > 0 && i) i = i->next;
  return i;
}

std::vector<TGF_Point> pointsOf(const TGF_Contour* c) {
  return {TGF_Points(c), TGF_Points(c) + c->N};
}

TGF_Contour* roundedRect() {
  return lineArcItems({{2, 0, 0}, {8, 0, 0}, {10, 2, 2}, {10, 8, 0}, {8, 10, 2}, {2, 10, 0}, {0, 8, 2}, {0, 2, 0},
                       {2, 0, 2}},
                      true);
}

}  // namespace

TEST_F(Flatten, JointAngles) {
  struct Case {
    const char* name;
    std::vector<ArcPt> items;
    bool closed;
    int joint;  // item index
    float unsignedAngle, signedAngle;
  };
  const double pi = std::acos(-1.0);
  const float tangentDrift = float(std::fabs(180 / 3.141592654 - 180 / pi) * 90);
  (void)tangentDrift;
  const std::vector<Case> cases = {
      {"collinear", {{0, 0, 0}, {5, 0, 0}, {10, 0, 0}}, false, 1, 0, 0},
      {"left turn", {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, false, 1, 90, 90},
      {"right turn", {{0, 0, 0}, {10, 0, 0}, {10, -10, 0}}, false, 1, 90, -90},
      {"line into an arc tangentially", {{0, 0, 0}, {8, 0, 0}, {10, 2, 2}}, false, 1, 0, 0},
      {"open end", {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, false, 2, 90, 0},
      {"first item", {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, false, 0, 90, 0},
      {"closing joint of a square", {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}}, true, 4, 90, 90},
      {"closing joint of a circle", {{10, 0, 0}, {-10, 0, 10}, {10, 0, 10}}, true, 2, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TGF_Contour* contour = lineArcItems(c.items, c.closed);
    const TGF_Line_Arc* first = TGF_Line_Arcs(contour);
    const TGF_Line_Arc* q = itemAt(contour, c.joint);
    EXPECT_NEAR(TGF_Line_Arc_Joint_Angle(first, q, -1, nullptr, nullptr, nullptr), c.unsignedAngle, 1e-3);
    EXPECT_NEAR(TGF_Line_Arc_Turn_Angle(first, q), c.signedAngle, 1e-3);
    TGF_Free_Contour(&contour, nullptr);
  }
  // Flag and centre outputs: an arc whose chord is below the minimum gives
  // the chord's midpoint and the flag 0.
  TGF_Contour* arc = lineArcItems({{0, 0, 0}, {2, 0, 2}, {4, 0, 0}}, false);
  int32_t flag = -1;
  float cx = 0, cy = 0;
  TGF_Line_Arc_Joint_Angle(TGF_Line_Arcs(arc), itemAt(arc, 1), 0, &flag, &cx, &cy);
  EXPECT_EQ(flag, 1);
  EXPECT_NEAR(cx, 1, 1e-5);
  EXPECT_NEAR(cy, 1.7320508, 1e-5);
  TGF_Line_Arc_Joint_Angle(TGF_Line_Arcs(arc), itemAt(arc, 1), 3, &flag, &cx, &cy);
  EXPECT_EQ(flag, 0);
  EXPECT_NEAR(cx, 1, 1e-6);
  EXPECT_NEAR(cy, 0, 1e-6);
  float x = 5, y = 5, r = 5;
  TGF_Line_Arc_Item_Values(nullptr, &x, &y, &r);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(r, 1);
  TGF_Free_Contour(&arc, nullptr);
}

TEST_F(Flatten, SquareCircleAndRoundedRectangleTyping) {
  TGF_Contour* square = lineArcPolygon(rect(0, 0, 10, 10));
  TGF_Contour* flat = TGF_Flatten_Contour(nullptr, square, 0.1f, 0.01f, 'A');
  ASSERT_NE(flat, nullptr);
  const auto sq = pointsOf(flat);
  ASSERT_EQ(sq.size(), 5u);
  EXPECT_EQ(sq[0].type, TGF_POINT_START);
  for (size_t i = 1; i < 5; ++i) EXPECT_EQ(sq[i].type, TGF_POINT_CORNER);
  EXPECT_EQ(sq[4].x, 0);
  EXPECT_EQ(sq[4].y, 0);
  EXPECT_EQ(flat->Closed, 1);
  EXPECT_EQ(flat->XMax, square->XMax);
  TGF_Free_Contour(&flat, nullptr);
  TGF_Free_Contour(&square, nullptr);

  TGF_Contour* circle = lineArcItems({{10, 0, 0}, {-10, 0, 10}, {10, 0, 10}}, true);
  flat = TGF_Flatten_Contour(nullptr, circle, 0.1f, 0.01f, 'A');
  const auto ci = pointsOf(flat);
  ASSERT_GE(ci.size(), 4u);  // evenly spaced points on a circle re-read exactly
  EXPECT_EQ(ci.front().type, TGF_POINT_START);
  EXPECT_EQ(ci.back().type, TGF_POINT_CURVE);
  for (size_t i = 1; i < ci.size(); ++i) {
    EXPECT_EQ(ci[i].type, TGF_POINT_CURVE) << i;
    EXPECT_NEAR(std::hypot(ci[i].x, ci[i].y), 10, 1e-4);
  }
  TGF_Free_Contour(&flat, nullptr);
  TGF_Free_Contour(&circle, nullptr);

  TGF_Contour* rr = roundedRect();
  flat = TGF_Flatten_Contour(nullptr, rr, 0.1f, 0.01f, 'A');
  const auto pts = pointsOf(flat);
  int tangents = 0, corners = 0, curves = 0;
  for (size_t i = 1; i < pts.size(); ++i) {
    const TGF_Point& p = pts[i];
    const bool onStraight = (p.y == 0 || p.y == 10) ? (p.x >= 2 && p.x <= 8) : (p.x == 0 || p.x == 10) && p.y >= 2 && p.y <= 8;
    if (p.type == TGF_POINT_TANGENT) {
      ++tangents;
      EXPECT_TRUE(onStraight) << p.x << "," << p.y;
    } else if (p.type == TGF_POINT_CURVE) {
      ++curves;
      // On one of the corner circles.
      const float cx = p.x > 5 ? 8 : 2, cy = p.y > 5 ? 8 : 2;
      EXPECT_NEAR(std::hypot(p.x - cx, p.y - cy), 2, 1e-4);
    } else {
      ++corners;
    }
  }
  // Seven line/arc joints; the eighth is the closing point, the end of the
  // walk, which an arc run leaves a curve point.
  EXPECT_EQ(tangents, 7);
  EXPECT_EQ(pts.back().type, TGF_POINT_CURVE);
  EXPECT_GT(curves, 4);
  EXPECT_EQ(corners, 0) << "every joint of a rounded rectangle is smooth";
  TGF_Free_Contour(&flat, nullptr);
  TGF_Free_Contour(&rr, nullptr);
}

// Mode 'A' re-read as lines and arcs stays within the tolerance of the
// source circle.
TEST_F(Flatten, ReadBackStaysWithinToleranceOfCircles) {
  for (double r : {1.0, 7.5, 100.0, 1000.0, 10000.0}) {
    SCOPED_TRACE(r);
    TGF_Contour* circle = lineArcCircle(0, 0, r, 0.3);
    TGF_Contour* flat = TGF_Flatten_Contour(nullptr, circle, 0.1f, 0.01f, 'A');
    ASSERT_NE(flat, nullptr);
    int32_t n = 0;
    TGF_Line_Arc* items = TGF_Approx_Line_Arc_All(nullptr, TGF_Points(flat), flat->N, &n);
    TGF_Contour* back = nullptr;
    TGF_Create_Contour(&back, TGF_KIND_LINE_ARC, nullptr);
    back->data = items;
    back->Closed = 1;
    double worst = 0;
    for (const Pt& p : flatten(back)) worst = std::fmax(worst, std::fabs(std::hypot(p.x, p.y) - r));
    EXPECT_LT(worst, 0.01 + r * 2e-7);  // floats hold the points
    TGF_Free_Contour(&back, nullptr);
    TGF_Free_Contour(&flat, nullptr);
    TGF_Free_Contour(&circle, nullptr);
  }
}

// A closed run of arcs whose only corners lie inside the list: the walk
// starts at the first corner and goes once round back to it.
TEST_F(Flatten, WalkOnceRoundFromAnInnerCorner) {
  TGF_Contour* c = lineArcItems({{10, 0, 0}, {0, 10, 10}, {-10, 0, 10}, {0, -10, 20}, {10, 0, 10}}, true);
  const TGF_Line_Arc* p = nullptr;
  const TGF_Line_Arc* q = nullptr;
  TGF_Walk_Range(c, &p, &q);
  ASSERT_EQ(p, q);
  EXPECT_EQ(p->x, -10);
  TGF_Contour* flat = TGF_Flatten_Contour(nullptr, c, 0.1f, 0.01f, 'A');
  const auto pts = pointsOf(flat);
  ASSERT_GT(pts.size(), 6u);
  EXPECT_EQ(pts.front().type, TGF_POINT_START);
  EXPECT_EQ(pts.front().x, -10);
  EXPECT_EQ(pts.back().x, -10);
  EXPECT_EQ(pts.back().y, 0);
  int corners = 0;
  for (const TGF_Point& pt : pts) corners += pt.type == TGF_POINT_CORNER;
  EXPECT_EQ(corners, 2);  // at (0, -10) and back at (-10, 0)
  TGF_Free_Contour(&flat, nullptr);
  TGF_Free_Contour(&c, nullptr);
}

TEST_F(Flatten, ModeBSteps) {
  struct Case {
    float radius;  // sign gives the sense
    size_t points;
  };
  for (const Case& c : {Case{10, 4}, Case{-10, 3}}) {
    // A quarter arc from (10, 0) to (0, 10): counter-clockwise about the
    // origin with r > 0, the long way round the other side with r < 0.
    TGF_Contour* arc = lineArcItems({{10, 0, 0}, {0, 10, c.radius}}, false);
    TGF_Contour* flat = TGF_Flatten_Contour(nullptr, arc, 0.1f, 0.01f, 'B');
    const auto pts = pointsOf(flat);
    EXPECT_EQ(pts.size(), c.points) << c.radius;
    float cx = 0, cy = 0;
    TGF_Circle_Center(10, 0, 0, 10, c.radius, &cx, &cy);
    for (const TGF_Point& p : pts) EXPECT_NEAR(std::hypot(p.x - cx, p.y - cy), 10, 1e-4);
    EXPECT_EQ(pts.back().type, TGF_POINT_CORNER);
    TGF_Free_Contour(&flat, nullptr);
    TGF_Free_Contour(&arc, nullptr);
  }
}

TEST_F(Flatten, ShortListSkippedAloneInTrees) {
  TGF_Contour* first = lineArcPolygon(rect(0, 0, 10, 10));
  TGF_Contour* single = lineArcItems({{20, 0, 0}}, false);
  single->inner = lineArcPolygon(rect(21, 1, 22, 2));
  first->next = single;
  single->next = lineArcPolygon(rect(40, 0, 50, 10));
  EXPECT_EQ(TGF_Flatten_Contour(nullptr, single, 0.1f, 0.01f, 'A'), nullptr);
  TGF_Contour* flat = TGF_Flatten_Contour_Tree(nullptr, first, 0.1f, 0.01f, 'A');
  std::vector<float> xs;
  for (TGF_Contour* c = flat; c; c = c->next) xs.push_back(c->XMin);
  EXPECT_EQ(xs, (std::vector<float>{0, 21, 40}));
  TGF_Free_Contour_List(&flat, nullptr);
  TGF_Free_Contour_List(&first, nullptr);
  // A Signet keeps its header and its name.
  Signet* s = nullptr;
  TGF_Create_Signet(&s, PS_String("Color", nullptr));
  s->LSB = 12;
  s->root = roundedRect();
  Signet* f = TGF_Flatten_Signet(s, 0.1f, 0.01f, 'B');
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->LSB, 12);
  ASSERT_NE(f->root, nullptr);
  EXPECT_EQ(f->root->kind, TGF_KIND_POINT_LIST);
  TGF_Release_Signet(&f);
  TGF_Release_Signet(&s);
}

TEST_F(Flatten, HugeCircleEndsInBoundedRounds) {
  TGF_Contour* circle = lineArcCircle(0, 0, 1e6, 0.3);
  const auto start = std::chrono::steady_clock::now();
  TGF_Contour* flat = TGF_Flatten_Contour(nullptr, circle, 0.1f, 0.01f, 'A');
  ASSERT_NE(flat, nullptr);
  EXPECT_GT(flat->N, 3);
  RecordProperty("seconds", std::to_string(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()));
  TGF_Free_Contour(&flat, nullptr);
  TGF_Free_Contour(&circle, nullptr);
}

}  // namespace flatten_test
