// Area offset and stroke outlines on small fixtures whose results are known
// exactly: squares grown, shrunk and removed, circles scaled, arcs turned
// inside out, joint repair, lines and squares stroked under every cap,
// join and miter limit.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/contourbox.h"
#include "geometry/lcx.h"
#include "geometry/offset.h"
#include "geometry/orient.h"
#include "geometry/stroke.h"
#include "geometry/trace.h"
#include "tests/geometry/shapes.h"

namespace offset_test {

using namespace geomtest;

namespace {

const double kPi = std::acos(-1.0);

TGF_LCx_Segment* lineSegment(double x0, double y0, double x1, double y1) {
  TGF_LCx_Segment* s = nullptr;
  TGF_Create_LCx_Segment(&s, nullptr);
  s->L_C = LINE;
  s->start_x = x0;
  s->start_y = y0;
  s->end_x = x1;
  s->end_y = y1;
  TGF_LCx_Update(s);
  return s;
}

TGF_LCx_Segment* arcSegment(double x0, double y0, double x1, double y1, double cx, double cy, double r) {
  TGF_LCx_Segment* s = nullptr;
  TGF_Create_LCx_Segment(&s, nullptr);
  s->L_C = CIRCLE;
  s->start_x = x0;
  s->start_y = y0;
  s->end_x = x1;
  s->end_y = y1;
  s->u = cx;
  s->v = cy;
  s->radius = r;
  TGF_LCx_Update(s);
  return s;
}

// Segments linked in order into a ring (closed) or chain, as one contour.
TGF_Contour* lcxContour(const std::vector<TGF_LCx_Segment*>& segments, bool closed) {
  TGF_Contour* c = nullptr;
  TGF_Create_Contour(&c, TGF_KIND_LCX, nullptr);
  for (size_t i = 1; i < segments.size(); ++i) {
    segments[i - 1]->next = segments[i];
    segments[i]->prev = segments[i - 1];
  }
  if (closed && !segments.empty()) {
    segments.back()->next = segments.front();
    segments.front()->prev = segments.back();
  }
  c->data = segments.empty() ? nullptr : segments.front();
  c->N = int32_t(segments.size());
  c->Closed = closed;
  TGF_Contour_BBox(c);
  if (closed) TGF_Update_Orientation(c);
  return c;
}



int countContours(const TGF_Contour* tree) {
  int n = 0;
  TGF_For_Each_Contour(tree, [&n](const TGF_Contour*) { ++n; });
  return n;
}

void expectBox(const TGF_Contour* c, double x0, double x1, double y0, double y1, double tol = 1e-4) {
  ASSERT_NE(c, nullptr);
  EXPECT_NEAR(c->XMin, x0, tol);
  EXPECT_NEAR(c->XMax, x1, tol);
  EXPECT_NEAR(c->YMin, y0, tol);
  EXPECT_NEAR(c->YMax, y1, tol);
}

int countArcs(const TGF_Contour* c) {
  int n = 0;
  for (const TGF_Line_Arc* i = TGF_Line_Arcs(c); i; i = i->next) n += i->arc;
  return n;
}

}  // namespace

TEST(AreaOffset, SquareGrowsAndShrinks) {
  struct Case {
    double d, lo, hi;
  };
  for (const Case& k : {Case{1, -1, 11}, Case{-1, 1, 9}, Case{2.5, -2.5, 12.5}, Case{-4, 4, 6}}) {
    SCOPED_TRACE(k.d);
    for (bool ccw : {false, true}) {
      const int64_t before = VM_Bytes_In_Use();
      TGF_Contour* square = lineArcPolygon(ccw ? rect(0, 0, 10, 10) : reversed(rect(0, 0, 10, 10)));
      TGF_Contour* result = nullptr;
      TGF_Grow_Contour_Tree(square, &result, float(k.d), nullptr);
      ASSERT_NE(result, nullptr);
      EXPECT_EQ(countContours(result), 1);
      expectBox(result, k.lo, k.hi, k.lo, k.hi);
      EXPECT_NEAR(treeArea(result), (k.hi - k.lo) * (k.hi - k.lo), 1e-3);
      EXPECT_TRUE(result->Closed);
      EXPECT_EQ(result->orientation, TGF_CW_ORIENTED);
      EXPECT_EQ(result->kind, TGF_KIND_LINE_ARC);
      TGF_Free_Contour_List(&result, nullptr);
      TGF_Free_Contour_List(&square, nullptr);
      EXPECT_EQ(VM_Bytes_In_Use(), before);
    }
  }
}

TEST(AreaOffset, VanishingContourGivesWayToItsInnerContours) {
  // Outer [0,10], hole [2,8], island [4,6]; shrinking by 6 removes the outer
  // and the island, the hole is re-inserted at the top and offset once.
  TGF_Contour* tree = buildTree({rect(0, 0, 10, 10), rect(2, 2, 8, 8), rect(4, 4, 6, 6)});
  TGF_Contour* copy = TGF_Tree_To_LCx(tree, nullptr);
  TGF_Orient_Contour_Tree(copy, 1, 2);
  TGF_Offset_Tree(&copy, copy, -6, nullptr);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(countContours(copy), 1);
  EXPECT_EQ(copy->orientation, TGF_CCW_ORIENTED);
  // Each side moved 6 outwards exactly once (the corners are not repaired yet).
  for (TGF_LCx_Segment* s : segmentsOf(copy)) {
    const bool horizontal = std::fabs(s->start_y - s->end_y) < 1e-9;
    const double at = horizontal ? s->start_y : s->start_x;
    EXPECT_TRUE(std::fabs(at + 4) < 1e-9 || std::fabs(at - 14) < 1e-9) << at;
  }
  TGF_Free_Contour_List(&copy, nullptr);

  // The filled ring is 2 wide: the whole area vanishes (the hole alone at
  // the top is pruned).
  TGF_Contour* result = nullptr;
  TGF_Grow_Contour_Tree(tree, &result, -6, nullptr);
  EXPECT_EQ(result, nullptr);
  // A square hole in a square grown by 1: the hole shrinks to [3,7].
  TGF_Free_Contour_List(&tree, nullptr);
  tree = buildTree({rect(0, 0, 10, 10), rect(2, 2, 8, 8)});
  TGF_Grow_Contour_Tree(tree, &result, 1, nullptr);
  ASSERT_EQ(countContours(result), 2);
  expectBox(result, -1, 11, -1, 11);
  expectBox(result->inner, 3, 7, 3, 7);
  EXPECT_NEAR(treeArea(result), 144 - 16, 1e-3);
  expectAlternating(result, TGF_CW_ORIENTED);
  TGF_Free_Contour_List(&result, nullptr);
  TGF_Free_Contour_List(&tree, nullptr);
}

TEST(AreaOffset, CircleOfTwoArcsScales) {
  // Counter-clockwise circle of radius 3 as two half arcs; offset by -1
  // (outwards for a counter-clockwise ring) the arcs still meet.
  TGF_Contour* c = lcxContour({arcSegment(3, 0, -3, 0, 0, 0, 3), arcSegment(-3, 0, 3, 0, 0, 0, 3)}, true);
  TGF_Offset_Ring(c, -1);
  TGF_Repair_Joints(c, -1);
  const auto segments = segmentsOf(c);
  ASSERT_EQ(segments.size(), 2u);
  for (TGF_LCx_Segment* s : segments) {
    EXPECT_DOUBLE_EQ(s->radius, 4);
    EXPECT_EQ(s->cusp, 0);
    EXPECT_NEAR(std::hypot(s->start_x, s->start_y), 4, 1e-12);
    EXPECT_NEAR(s->u, 0, 1e-9);
    EXPECT_NEAR(s->v, 0, 1e-9);
  }
  TGF_Free_Contour(&c, nullptr);
  // Through the whole operation on a clockwise-grown line/arc circle.
  TGF_Contour* circle = lineArcCircle(5, 5, 3);
  TGF_Contour* result = nullptr;
  TGF_Grow_Contour_Tree(circle, &result, 1, nullptr);
  ASSERT_EQ(countContours(result), 1);
  EXPECT_NEAR(treeArea(result), kPi * 16, 1e-3);
  expectBox(result, 1, 9, 1, 9, 1e-3);
  TGF_Free_Contour_List(&result, nullptr);
  // Shrunk by more than its radius it is removed before it could turn.
  TGF_Grow_Contour_Tree(circle, &result, -3.5f, nullptr);
  EXPECT_EQ(result, nullptr);
  TGF_Free_Contour_List(&circle, nullptr);
}

TEST(AreaOffset, ArcOffsetRadiusAndCusp) {
  struct Case {
    double r, d, radius;
    int cusp;
  };
  for (const Case& k : {Case{2, 1, 1, 0}, Case{2, 3, -1, 1}, Case{2, 2, 0, 0}, Case{-2, 1, -3, 0},
                        Case{-2, -3, 1, 1}, Case{-2, -2, 0, 1}}) {
    SCOPED_TRACE(testing::Message() << k.r << " " << k.d);
    // A quarter arc about the origin in the radius's sense.
    TGF_LCx_Segment* s = k.r > 0 ? arcSegment(2, 0, 0, 2, 0, 0, k.r) : arcSegment(0, 2, 2, 0, 0, 0, k.r);
    const double te = s->Te, sx = s->start_x, sy = s->start_y;
    TGF_Offset_Segment(&s, k.d);
    EXPECT_DOUBLE_EQ(s->radius, k.radius);
    EXPECT_EQ(s->cusp, k.cusp);
    EXPECT_DOUBLE_EQ(s->Te, te);
    const double scale = k.radius / k.r;
    EXPECT_NEAR(s->start_x, sx * scale, 1e-12);
    EXPECT_NEAR(s->start_y, sy * scale, 1e-12);
    VM_Free_Mem(sizeof(TGF_LCx_Segment), &s, nullptr);
  }
  // Lines move to their left; a null line stays.
  TGF_LCx_Segment* l = lineSegment(0, 0, 10, 0);
  TGF_Offset_Line(l, 2);
  EXPECT_EQ(l->start_y, 2);
  EXPECT_EQ(l->bounds.YMin, 2);
  VM_Free_Mem(sizeof(TGF_LCx_Segment), &l, nullptr);
  l = lineSegment(1, 1, 1, 1);
  TGF_Offset_Line(l, 2);
  EXPECT_EQ(l->start_x, 1);
  EXPECT_EQ(l->start_y, 1);
  VM_Free_Mem(sizeof(TGF_LCx_Segment), &l, nullptr);
}

TEST(AreaOffset, CornerArcsTurnInsideOut) {
  // A clockwise rounded rectangle (corner radius 1) shrunk by 2: the corner
  // arcs turn inside out, the result is the plain rectangle [2,18]x[2,8].
  std::vector<ArcPt> items{{1, 0, 0},  {0, 1, -1},  {0, 9, 0},  {1, 10, -1}, {19, 10, 0},
                           {20, 9, -1}, {20, 1, 0}, {19, 0, -1}, {1, 0, 0}};
  TGF_Contour* rounded = lineArcItems(items, true);
  ASSERT_EQ(rounded->orientation, TGF_CW_ORIENTED);
  TGF_Contour* copy = TGF_Tree_To_LCx(rounded, nullptr);
  TGF_Offset_Tree(&copy, copy, -2, nullptr);
  int cusps = 0;
  for (TGF_LCx_Segment* s : segmentsOf(copy))
    if (s->L_C == CIRCLE) {
      EXPECT_DOUBLE_EQ(s->radius, 1);  // -1 - (-2)
      cusps += s->cusp;
    }
  EXPECT_EQ(cusps, 4);
  TGF_Free_Contour_List(&copy, nullptr);
  TGF_Contour* result = nullptr;
  TGF_Grow_Contour_Tree(rounded, &result, -2, nullptr);
  ASSERT_EQ(countContours(result), 1);
  expectBox(result, 2, 18, 2, 8, 1e-3);
  EXPECT_NEAR(treeArea(result), 16 * 6, 1e-2);
  TGF_Free_Contour_List(&result, nullptr);
  // Grown by 2 the corners become arcs of radius 3.
  TGF_Grow_Contour_Tree(rounded, &result, 2, nullptr);
  ASSERT_EQ(countContours(result), 1);
  expectBox(result, -2, 22, -2, 12, 1e-3);
  EXPECT_NEAR(treeArea(result), 24 * 14 - (4 - kPi) * 9, 1e-2);
  TGF_Free_Contour_List(&result, nullptr);
  TGF_Free_Contour_List(&rounded, nullptr);
}

TEST(AreaOffset, TinySegmentsRemoved) {
  // A degenerate first segment goes; its successor becomes the first.
  TGF_LCx_Segment* tiny = lineSegment(0, 0, 0, 5e-7);
  TGF_LCx_Segment* a = lineSegment(0, 5e-7, 10, 0);
  TGF_Contour* c = lcxContour({tiny, a, lineSegment(10, 0, 10, 10), lineSegment(10, 10, 0, 0)}, true);
  TGF_Remove_Tiny_Segments(c, nullptr);
  ASSERT_EQ(TGF_LCx(c), a);
  EXPECT_EQ(c->N, 3);
  EXPECT_EQ(segmentsOf(c).size(), 3u);
  EXPECT_EQ(a->prev->end_x, a->start_x);
  EXPECT_EQ(a->start_y, 0);
  expectBox(c, 0, 10, 0, 10);
  TGF_Free_Contour(&c, nullptr);
  // The only segment goes: the contour keeps no segments.
  c = lcxContour({lineSegment(3, 3, 3, 3)}, true);
  TGF_Remove_Tiny_Segments(c, nullptr);
  EXPECT_EQ(c->data, nullptr);
  EXPECT_EQ(c->N, 0);
  TGF_Free_Contour(&c, nullptr);
}

TEST(AreaOffset, JointRepairCases) {
  // Parallel lines get a joint line of colour 0.
  TGF_LCx_Segment* a = lineSegment(0, 0, 10, 0);
  TGF_LCx_Segment* b = lineSegment(10, 1, 0, 1);
  a->color_index = b->color_index = 7;
  a->next = b;
  b->prev = a;
  TGF_Repair_Joint(a, b, 1);
  ASSERT_NE(a->next, b);
  TGF_LCx_Segment* joint = a->next;
  EXPECT_EQ(joint->color_index, 0);
  EXPECT_EQ(joint->L_C, LINE);
  EXPECT_EQ(joint->next, b);
  EXPECT_EQ(b->prev, joint);
  EXPECT_EQ(joint->end_y, 1);
  // Circles apart: an arc joint of radius -1.1 d.
  TGF_LCx_Segment* c1 = arcSegment(1, 0, 0, 1, 0, 0, 1);
  TGF_LCx_Segment* c2 = arcSegment(10, 1, 11, 0, 10, 0, -1);
  c1->next = c2;
  c2->prev = c1;
  TGF_Repair_Joint(c1, c2, 5);
  ASSERT_NE(c1->next, c2);
  EXPECT_EQ(c1->next->L_C, CIRCLE);
  EXPECT_DOUBLE_EQ(c1->next->radius, -5.5);
  EXPECT_EQ(c1->next->color_index, 0);
  for (TGF_LCx_Segment* s : {a, joint, b, c1, c1->next, c2}) VM_Free_Mem(sizeof(TGF_LCx_Segment), &s, nullptr);
  // Line into an arc it crosses: the joint moves to the crossing.
  a = lineSegment(-5, 0, 2, 0);
  b = arcSegment(0, -1, 0, 1, 0, 0, 1);
  a->next = b;
  b->prev = a;
  TGF_Repair_Joint(a, b, 1);
  EXPECT_EQ(a->next, b);
  EXPECT_NEAR(a->end_x, 1, 1e-12);
  EXPECT_NEAR(b->start_x, 1, 1e-12);
  EXPECT_NEAR(b->start_y, 0, 1e-12);
  for (TGF_LCx_Segment* s : {a, b}) VM_Free_Mem(sizeof(TGF_LCx_Segment), &s, nullptr);
}

TEST(AreaOffset, NullInputs) {
  TGF_Contour* result = reinterpret_cast<TGF_Contour*>(1);
  TGF_Grow_Contour_Tree(nullptr, &result, 1, nullptr);
  EXPECT_EQ(result, nullptr);
  Signet* s = reinterpret_cast<Signet*>(1);
  TGF_Grow_Signet(nullptr, &s, 1);
  EXPECT_EQ(s, nullptr);
  EXPECT_EQ(TGF_Offset_Contour_Tree(nullptr, 1, 0, 0, 10, nullptr), nullptr);
  EXPECT_EQ(TGF_Resolve_Self_Overlaps(nullptr, nullptr), nullptr);
}

TEST(AreaOffset, SignetGrows) {
  Signet* s = nullptr;
  TGF_Create_Signet(&s, PS_String("Color", nullptr));
  s->root = buildTree({rect(0, 0, 10, 10), rect(20, 0, 30, 10)});
  Signet* grown = nullptr;
  TGF_Grow_Signet(s, &grown, 1);
  ASSERT_NE(grown, nullptr);
  EXPECT_EQ(countContours(grown->root), 2);
  EXPECT_NEAR(grown->EE.XMin, -1, 1e-4);
  EXPECT_NEAR(grown->EE.XMax, 31, 1e-4);
  // Grown by 5 the two squares merge into one.
  Signet* merged = nullptr;
  TGF_Grow_Signet(s, &merged, 5);
  EXPECT_EQ(countContours(merged->root), 1);
  EXPECT_NEAR(treeArea(merged->root), 40 * 20, 1e-2);
  TGF_Release_Signet(&merged);
  TGF_Release_Signet(&grown);
  TGF_Release_Signet(&s);
}

TEST(StrokeOutline, LineUnderEachCap) {
  struct Case {
    int cap;
    double x0, x1, area;
    int arcs;
  };
  for (const Case& k : {Case{0, 0, 10, 20, 0}, Case{1, -1, 11, 20 + kPi, 4}, Case{2, -1, 11, 24, 0}}) {
    SCOPED_TRACE(k.cap);
    const int64_t before = VM_Bytes_In_Use();
    TGF_Contour* line = lineArcPath({{0, 0}, {10, 0}});
    line->Color_Index = 3;
    TGF_Contour* outline = TGF_Offset_Contour_Tree(line, 1, k.cap, 0, 10, nullptr);
    ASSERT_EQ(countContours(outline), 1);
    expectBox(outline, k.x0, k.x1, -1, 1);
    EXPECT_NEAR(contourArea(outline), k.area, 1e-4);
    EXPECT_LT(signedArea(outline), 0);  // clockwise
    EXPECT_TRUE(outline->Closed);
    EXPECT_EQ(outline->Color_Index, 3);
    EXPECT_EQ(countArcs(outline), k.arcs);
    for (const TGF_Line_Arc* i = TGF_Line_Arcs(outline); i; i = i->next) {
      if (i->arc) {
        EXPECT_NEAR(std::fabs(i->radius), 1, 1e-6);
      }
    }
    TGF_Free_Contour_List(&outline, nullptr);
    TGF_Free_Contour_List(&line, nullptr);
    EXPECT_EQ(VM_Bytes_In_Use(), before);
  }
}

TEST(StrokeOutline, ClosedSquareGivesOutlineAndHole) {
  for (bool ccw : {false, true}) {
    TGF_Contour* square = lineArcPolygon(ccw ? rect(0, 0, 10, 10) : reversed(rect(0, 0, 10, 10)));
    TGF_Contour* outline = TGF_Offset_Contour_Tree(square, 1, 0, 0, 10, nullptr);
    ASSERT_EQ(countContours(outline), 2);
    expectBox(outline, -1, 11, -1, 11);
    ASSERT_NE(outline->inner, nullptr);
    expectBox(outline->inner, 1, 9, 1, 9);
    EXPECT_NEAR(treeArea(outline), 144 - 64, 1e-3);
    expectAlternating(outline, TGF_CW_ORIENTED);
    TGF_Free_Contour_List(&outline, nullptr);
    TGF_Free_Contour_List(&square, nullptr);
  }
}

TEST(StrokeOutline, JoinsAndMiterLimit) {
  // A right angle turning left at (10, 0): the outer corner square [10,11]x[-1,0]
  // is filled by a miter, halved by a bevel, a quarter disc by a round join.
  struct Case {
    int join;
    float limit;
    double area;
  };
  for (const Case& k : {Case{0, 1.4f, 39.5}, Case{0, 1.5f, 40}, Case{2, 10, 39.5}, Case{1, 10, 39 + kPi / 4}}) {
    SCOPED_TRACE(testing::Message() << k.join << " " << k.limit);
    for (bool reverse : {false, true}) {
      std::vector<Pt> path{{0, 0}, {10, 0}, {10, 10}};
      if (reverse) path = reversed(path);
      TGF_Contour* source = lineArcPath(path);
      TGF_Contour* outline = TGF_Offset_Contour_Tree(source, 1, 0, k.join, k.limit, nullptr);
      ASSERT_EQ(countContours(outline), 1);
      EXPECT_NEAR(contourArea(outline), k.area, 1e-4);
      EXPECT_LT(signedArea(outline), 0);
      TGF_Free_Contour_List(&outline, nullptr);
      TGF_Free_Contour_List(&source, nullptr);
    }
  }
}

TEST(StrokeOutline, CollinearAndTurningBack) {
  // Collinear pieces: no join piece, the outline is the plain rectangle.
  TGF_Contour* source = lineArcPath({{0, 0}, {5, 0}, {10, 0}});
  TGF_Contour* outline = TGF_Offset_Contour_Tree(source, 1, 0, 0, 10, nullptr);
  ASSERT_EQ(countContours(outline), 1);
  EXPECT_NEAR(contourArea(outline), 20, 1e-4);
  int items = 0;
  for (const TGF_Line_Arc* i = TGF_Line_Arcs(outline); i; i = i->next) ++items;
  EXPECT_LE(items, 7);  // start, two pieces a side, two ends
  TGF_Free_Contour_List(&outline, nullptr);
  TGF_Free_Contour_List(&source, nullptr);
  // Straight back (ends apart: a path whose ends meet is a closed ring): the
  // connectors are nudged apart and joined.
  struct Case {
    int join;
    double area;
  };
  for (const Case& k : {Case{0, 20}, Case{2, 20}, Case{1, 20 + kPi / 2}}) {
    SCOPED_TRACE(k.join);
    source = lineArcPath({{0, 0}, {10, 0}, {2, 0}});
    outline = TGF_Offset_Contour_Tree(source, 1, 0, k.join, 10, nullptr);
    ASSERT_GE(countContours(outline), 1);
    EXPECT_NEAR(treeArea(outline), k.area, 0.05);
    TGF_For_Each_Contour(outline, [](const TGF_Contour* c) { EXPECT_TRUE(c->Closed); });
    TGF_Free_Contour_List(&outline, nullptr);
    TGF_Free_Contour_List(&source, nullptr);
  }
}

TEST(StrokeOutline, ColourOnEveryPiece) {
  TGF_Contour* source = lineArcPath({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {5, 5}});
  source->Color_Index = 9;
  TGF_Contour* outline = TGF_Offset_Contour_Tree(source, 2, 1, 1, 10, nullptr);
  ASSERT_NE(outline, nullptr);
  TGF_For_Each_Contour(outline, [](const TGF_Contour* c) { EXPECT_EQ(c->Color_Index, 9); });
  TGF_Free_Contour_List(&outline, nullptr);
  TGF_Free_Contour_List(&source, nullptr);
}

TEST(StrokeOutline, UnknownCapAndJoinCodesLoseNothing) {
  // Codes outside 0 to 2 leave the outline open there; every piece still
  // belongs to a contour and is freed with it.
  const int64_t before = VM_Bytes_In_Use();
  for (int cap : {0, 7})
    for (int join : {0, -1}) {
      TGF_Contour* source = lineArcPath({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
      TGF_Contour* outline = TGF_Offset_Contour_Tree(source, 1, cap, join, 10, nullptr);
      EXPECT_NE(outline, nullptr);
      TGF_Free_Contour_List(&outline, nullptr);
      TGF_Free_Contour_List(&source, nullptr);
    }
  EXPECT_EQ(VM_Bytes_In_Use(), before);
}

}  // namespace offset_test
