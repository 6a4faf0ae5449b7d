// Crossing tracing, linking, pruning and tree combination on small
// fixtures whose union is known: areas from the traced lines and arcs
// (chords plus circular segments) and point membership by an even-odd
// count over the result, both computed here independently of the library.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/combine.h"
#include "geometry/contourbox.h"
#include "geometry/crossing.h"
#include "geometry/inside.h"
#include "geometry/order.h"
#include "geometry/orient.h"
#include "geometry/trace.h"
#include "tests/geometry/shapes.h"

namespace combine_test {

using namespace geomtest;

namespace {

class Combine : public ::testing::Test {
 protected:
  void SetUp() override {
    TGF_Reset_Ray_Seed();
    start_ = VM_Bytes_In_Use();
  }
  void TearDown() override {
    TGF_Free_Crossings();
    TGF_Free_Work_List();
    EXPECT_EQ(VM_Bytes_In_Use(), start_);
  }
  int64_t start_ = 0;
};

std::vector<TGF_Contour*> levelOf(TGF_Contour* first) {
  std::vector<TGF_Contour*> out;
  for (TGF_Contour* c = first; c; c = c->next) out.push_back(c);
  return out;
}

}  // namespace

TEST_F(Combine, CornerOverlapTracesUnionAndOverlapThenPrunesToUnion) {
  TGF_Contour* a = lineArcPolygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  TGF_Contour* b = lineArcPolygon({{5, 5}, {15, 5}, {15, 15}, {5, 15}});
  TGF_Contour* ca = TGF_Contour_To_LCx(a, nullptr);
  TGF_Contour* cb = TGF_Contour_To_LCx(b, nullptr);
  ASSERT_EQ(ca->orientation, TGF_CCW_ORIENTED);
  EXPECT_TRUE(TGF_Intersect_Contours(ca, cb));
  EXPECT_EQ(ca->mark, 1);
  EXPECT_EQ(cb->mark, 1);
  int records = 0;
  for (TGF_Crossing* c = TGF_Crossings.first; c; c = c->next) ++records;
  EXPECT_EQ(records, 4 + 4 + 4);  // two crossing pairs, four joints each
  TGF_Link_Crossings();
  TGF_Contour* traced = nullptr;
  TGF_Trace_Line_Arc(&traced, nullptr);
  TGF_Free_Crossings();
  ASSERT_NE(traced, nullptr);
  ASSERT_EQ(levelOf(traced).size(), 1u);
  ASSERT_EQ(levelOf(traced->inner).size(), 1u);
  EXPECT_TRUE(traced->Closed);
  EXPECT_EQ(traced->orientation, TGF_CCW_ORIENTED);
  EXPECT_EQ(traced->inner->orientation, TGF_CCW_ORIENTED);
  EXPECT_NEAR(contourArea(traced), 175, 1e-3);
  EXPECT_NEAR(contourArea(traced->inner), 25, 1e-3);
  // A second pass finds every record visited.
  TGF_Contour* again = nullptr;
  TGF_Trace_Line_Arc(&again, nullptr);
  EXPECT_EQ(again, nullptr);
  traced = TGF_Prune_Contours(traced, 2, nullptr);
  ASSERT_NE(traced, nullptr);
  EXPECT_EQ(traced->inner, nullptr);
  EXPECT_NEAR(contourArea(traced), 175, 1e-3);
  TGF_Free_Contour_List(&traced, nullptr);
  for (TGF_Contour* c : {a, b, ca, cb}) TGF_Free_Contour(&c, nullptr);
}

TEST_F(Combine, PruneKeepsWantedSensePerDepth) {
  // outer CCW > {CCW [50,90]x[10,40] > island CCW, hole CW [10,60]x[10,40]}
  // The island lies inside both depth-1 contours; a dropped contour's inner
  // contours are inserted among its later siblings.
  TGF_Contour* outer = lineArcPolygon(rect(0, 0, 100, 100));
  TGF_Contour* hole = lineArcPolygon(reversed(rect(10, 10, 60, 40)));
  TGF_Contour* same = lineArcPolygon(rect(50, 10, 90, 40));
  TGF_Contour* island = lineArcPolygon(rect(52, 20, 58, 30));
  for (TGF_Contour* c : {outer, hole, same, island}) TGF_Update_Orientation(c);
  const auto build = [&] {
    outer->inner = same;
    outer->next = nullptr;
    same->next = hole;
    hole->inner = nullptr;
    hole->next = nullptr;
    same->inner = island;
    island->next = island->inner = nullptr;
    return outer;
  };
  {
    // Subtrees: the same-sense contour goes with its island.
    TGF_Contour* copy = TGF_Tree_To_LCx(build(), nullptr);
    copy = TGF_Prune_Subtrees(copy, 2, nullptr);
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(levelOf(copy->inner).size(), 1u);
    EXPECT_EQ(copy->inner->orientation, TGF_CW_ORIENTED);
    EXPECT_EQ(copy->inner->inner, nullptr);
    TGF_Free_Contour_List(&copy, nullptr);
  }
  {
    // Contours: the island takes the dropped contour's place and lands in
    // the hole it also lies in.
    TGF_Contour* copy = TGF_Tree_To_LCx(build(), nullptr);
    copy = TGF_Prune_Contours(copy, 2, nullptr);
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(levelOf(copy->inner).size(), 1u);
    TGF_Contour* h = copy->inner;
    EXPECT_EQ(h->orientation, TGF_CW_ORIENTED);
    ASSERT_NE(h->inner, nullptr);
    EXPECT_NEAR(h->inner->XMin, 52, 1e-4);
    EXPECT_EQ(h->inner->orientation, TGF_CCW_ORIENTED);
    TGF_Free_Contour_List(&copy, nullptr);
  }
  {
    // Mode 1 wants clockwise at the top: the outer goes and the hole with
    // it (clockwise at depth 1, where mode 2 wants counter-clockwise); the
    // counter-clockwise contour it promotes to the top goes in the next
    // pass, and so does its island: nothing suits.
    TGF_Contour* copy = TGF_Tree_To_LCx(build(), nullptr);
    copy = TGF_Prune_Contours(copy, 1, nullptr);
    EXPECT_EQ(copy, nullptr);
    TGF_Free_Contour_List(&copy, nullptr);
  }
  {
    // Promoted contours are judged again where they land: an island of
    // the dropped contour that lands beside the hole (not in it) is
    // counter-clockwise at depth 1 and goes in the next pass.
    TGF_Contour* copy = TGF_Tree_To_LCx(build(), nullptr);
    TGF_Contour* far = lineArcPolygon(rect(70, 20, 80, 30));
    copy->inner->inner->next = TGF_Contour_To_LCx(far, nullptr);  // beside the island
    TGF_Free_Contour(&far, nullptr);
    copy = TGF_Prune_Contours(copy, 2, nullptr);
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(levelOf(copy->inner).size(), 1u);
    EXPECT_EQ(copy->inner->orientation, TGF_CW_ORIENTED);
    ASSERT_EQ(levelOf(copy->inner->inner).size(), 1u);
    EXPECT_NEAR(copy->inner->inner->XMin, 52, 1e-4);
    TGF_Free_Contour_List(&copy, nullptr);
  }
  build();
  TGF_Free_Contour_List(&outer, nullptr);
}

TEST_F(Combine, PruneTableAndModes) {
  const uint8_t expected[3][3] = {{0, 1, 1}, {0, 0, 1}, {0, 1, 0}};
  for (int m = 0; m < 3; ++m)
    for (int o = 0; o < 3; ++o) EXPECT_EQ(TGF_Prune_Table[m][o], expected[m][o]);
  EXPECT_EQ(TGF_Prune_Next_Mode(0), 0);
  EXPECT_EQ(TGF_Prune_Next_Mode(1), 2);
  EXPECT_EQ(TGF_Prune_Next_Mode(2), 1);
}

TEST_F(Combine, OpenChainCrossedByClosedContourTracesOpenPiecesThatSurvive) {
  TGF_Contour* sq = lineArcPolygon(rect(0, 0, 10, 10));
  TGF_Contour* chain = lineArcPath({{-5, 5}, {15, 5}});
  TGF_Contour* cs = TGF_Contour_To_LCx(sq, nullptr);
  TGF_Contour* cc = TGF_Contour_To_LCx(chain, nullptr);
  ASSERT_FALSE(cc->Closed);
  TGF_Add_Vertex_Crossings(cs);
  TGF_Add_Vertex_Crossings(cc);
  // The chain's first record has no arriving segment, its last no other.
  bool nullSegment = false, nullOther = false;
  for (TGF_Crossing* c = TGF_Crossings.first; c; c = c->next) {
    nullSegment |= c->segment == nullptr;
    nullOther |= c->other == nullptr;
  }
  EXPECT_TRUE(nullSegment && nullOther);
  TGF_Push_Work_Copy(nullptr);  // nothing
  for (TGF_LCx_Segment* s = TGF_LCx(cs);;) {
    TGF_Intersect_Segments(s, TGF_LCx(cc));
    s = s->next;
    if (s == TGF_LCx(cs)) break;
  }
  TGF_Link_Crossings();
  TGF_Contour* traced = nullptr;
  TGF_Trace_Line_Arc(&traced, nullptr);
  TGF_Free_Crossings();
  int open = 0, closed = 0;
  TGF_For_Each_Contour(traced, [&](TGF_Contour* c) { (c->Closed ? closed : open)++; });
  EXPECT_GE(open, 1);
  EXPECT_GE(open + closed, 2);
  int openAfter = 0;
  traced = TGF_Prune_Contours(traced, 2, nullptr);
  TGF_For_Each_Contour(traced, [&](TGF_Contour* c) { openAfter += !c->Closed; });
  EXPECT_EQ(openAfter, open);
  TGF_Free_Contour_List(&traced, nullptr);
  for (TGF_Contour* c : {sq, chain, cs, cc}) TGF_Free_Contour(&c, nullptr);
}

TEST_F(Combine, LinkTakesNearestAheadAndEarlierOnTies) {
  TGF_LCx_Segment s1{}, s2{};
  TGF_Add_Crossing(&s1, 0.5, &s2, 0.2, 0, 0);   // q: continues on s2 from 0.2
  TGF_Add_Crossing(&s2, 0.7, &s1, 0.9, 0, 0);   // a
  TGF_Add_Crossing(&s2, 0.4, &s1, 0.1, 0, 0);   // b: nearest ahead
  TGF_Add_Crossing(&s2, 0.4, &s1, 0.1, 0, 0);   // c: tie with b, later
  TGF_Add_Crossing(&s1, 0.1, &s2, 0.7, 0, 0);   // r: at a's parameter: none ahead
  TGF_Add_Crossing(&s2, 0.7, &s1, 0.9, 0, 0);   // e: same as a, later
  TGF_Add_Crossing(&s1, 0.2, nullptr, 0, 0, 0);  // end of a chain
  TGF_Link_Crossings();
  std::vector<TGF_Crossing*> r;
  for (TGF_Crossing* c = TGF_Crossings.first; c; c = c->next) r.push_back(c);
  EXPECT_EQ(r[0]->link, r[2]);
  EXPECT_EQ(r[4]->link, r[1]);  // second pass: first in list order just short
  EXPECT_EQ(r[1]->link, nullptr) << "0.9 on s1: nothing ahead";
  EXPECT_EQ(r[6]->link, nullptr);
  TGF_Free_Crossings();
}

TEST_F(Combine, TreeCopySkipsAnUncopyableContourAlone) {
  TGF_Contour* first = lineArcPolygon(rect(0, 0, 10, 10));
  first->inner = lineArcPolygon(rect(2, 2, 4, 4));
  TGF_Contour* xy = nullptr;
  TGF_Create_Contour(&xy, TGF_KIND_XY_ARRAYS, nullptr);
  first->next = xy;
  xy->inner = lineArcPolygon(rect(20, 0, 30, 10));
  xy->next = lineArcPolygon(rect(40, 0, 50, 10));
  TGF_Contour* copy = TGF_Tree_To_LCx(first, nullptr);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->kind, TGF_KIND_LCX);
  ASSERT_NE(copy->inner, nullptr);
  const auto level = levelOf(copy);
  ASSERT_EQ(level.size(), 3u);  // the kind-2 contour gives way to its inner one
  EXPECT_NEAR(level[1]->XMin, 20, 1e-5);
  EXPECT_NEAR(level[2]->XMin, 40, 1e-5);
  for (TGF_Contour* c : level) EXPECT_EQ(c->mark, 0);
  TGF_Free_Contour_List(&copy, nullptr);
  TGF_Free_Contour_List(&first, nullptr);
}

struct MergeCase {
  const char* name;
  std::vector<std::vector<Pt>> a, b;  // top-level contours (holes given inside by orientation/containment)
  double area;
  std::vector<Pt> insidePts, outsidePts;
  int topLevel;
  double tolerance = 1e-2;
};

TEST_F(Combine, MergeTable) {
  const std::vector<MergeCase> cases = {
      {"corner overlap", {rect(0, 0, 10, 10)}, {rect(5, 5, 15, 15)}, 175, {{12, 12}, {2, 2}}, {{12, 2}, {2, 12}}, 1},
      {"square with hole and a patch over the hole's edge",
       {rect(0, 0, 10, 10), rect(3, 3, 7, 7)},
       {rect(2, 4, 5, 6)},
       100 - 16 + 4,
       {{4, 5}, {1, 1}, {2.5, 5}},
       {{6, 5}, {4, 3.5}, {4, 6.5}},
       1},
      {"disjoint", {rect(0, 0, 10, 10)}, {rect(20, 0, 30, 10)}, 200, {{25, 5}, {5, 5}}, {{15, 5}}, 2},
      {"empty B", {rect(0, 0, 10, 10), rect(3, 3, 7, 7)}, {}, 84, {{1, 1}}, {{5, 5}}, 1},
      {"empty A", {}, {rect(0, 0, 10, 10)}, 100, {{1, 1}}, {{11, 5}}, 1},
      {"B inside A", {rect(0, 0, 10, 10)}, {rect(2, 2, 4, 4)}, 100, {{3, 3}}, {{11, 5}}, 1},
            // Shared lines move apart by 0.001 to cross properly.
      {"identical edges shared", {rect(0, 0, 10, 10)}, {rect(10, 0, 20, 10)}, 200, {{5, 5}, {15, 5}, {10, 5}},
       {{25, 5}}, 1, 0.05},
      {"coincident bottom edges", {rect(0, 0, 10, 10)}, {rect(5, 0, 15, 5)}, 125, {{12, 2}, {2, 2}}, {{12, 7}}, 1,
       0.05},
      {"degenerate zero-length edge", {{{0, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 10}}}, {rect(5, 5, 15, 15)}, 175,
       {{12, 12}}, {{12, 2}}, 1},
      {"cross", {rect(0, 4, 10, 6)}, {rect(4, 0, 6, 10)}, 36, {{1, 5}, {5, 1}, {5, 5}}, {{1, 1}, {9, 9}}, 1},
  };
  for (const MergeCase& mc : cases) {
    SCOPED_TRACE(mc.name);
    TGF_Contour* a = buildTree(mc.a);
    TGF_Contour* b = buildTree(mc.b);
    const double sourceArea = treeArea(a);
    TGF_Contour* result = nullptr;
    const int64_t before = VM_Bytes_In_Use();
    TGF_Merge_Contour_Trees(a, b, &result, nullptr);
    EXPECT_NEAR(treeArea(result), mc.area, mc.tolerance);
    for (const Pt& p : mc.insidePts) EXPECT_TRUE(evenOddInside(result, p.x, p.y)) << p.x << "," << p.y;
    for (const Pt& p : mc.outsidePts) EXPECT_FALSE(evenOddInside(result, p.x, p.y)) << p.x << "," << p.y;
    if (mc.topLevel > 0) { EXPECT_EQ(int(levelOf(result).size()), mc.topLevel); }
    expectAlternating(result, TGF_CCW_ORIENTED);
    TGF_For_Each_Contour(result, [](TGF_Contour* c) {
      EXPECT_EQ(c->kind, TGF_KIND_LINE_ARC);
      EXPECT_TRUE(c->Closed);
    });
    TGF_Free_Contour_List(&result, nullptr);
    EXPECT_EQ(VM_Bytes_In_Use(), before);
    // Sources unchanged.
    EXPECT_NEAR(treeArea(a), sourceArea, 1e-9);
    TGF_Free_Contour_List(&a, nullptr);
    TGF_Free_Contour_List(&b, nullptr);
  }
}

TEST_F(Combine, MergeWithArcsKeepsExactArea) {
  // A disc of radius 5 (three arcs) over a square's corner. Its joints
  // lie off the square's edges: a crossing exactly at the joint of two half
  // arcs whose chord runs along the crossed edge cannot be stretched off
  // the joint (the stretched end stays on the edge).
  TGF_Contour* disc = lineArcCircle(10, 10, 5, 0.7);
  TGF_Contour* sq = lineArcPolygon(rect(0, 0, 10, 10));
  TGF_Contour* result = nullptr;
  TGF_Merge_Contour_Trees(sq, disc, &result, nullptr);
  const double pi = std::acos(-1.0);
  EXPECT_NEAR(treeArea(result), 100 + 25 * pi * 0.75, 1e-3);
  EXPECT_TRUE(evenOddInside(result, 13, 13));
  EXPECT_FALSE(evenOddInside(result, 14, 14));
  TGF_Free_Contour_List(&result, nullptr);
  TGF_Free_Contour_List(&disc, nullptr);
  TGF_Free_Contour_List(&sq, nullptr);
}

TEST_F(Combine, SignetOperations) {
  PS_String name("Color", nullptr);
  const auto signetOf = [&](std::vector<std::vector<Pt>> contours) {
    Signet* s = nullptr;
    TGF_Create_Signet(&s, name);
    s->root = buildTree(contours);
    return s;
  };
  // Figure eight: one contour crossing itself at (5, 5); one lobe runs
  // clockwise.
  Signet* eight = signetOf({{{0, 0}, {10, 10}, {10, 0}, {0, 10}}});
  Signet* u = nullptr;
  TGF_Union_Signet(eight, &u);
  ASSERT_NE(u, nullptr);
  ASSERT_EQ(levelOf(u->root).size(), 1u) << "the clockwise lobe is dropped";
  EXPECT_NEAR(treeArea(u->root), 25, 1e-3);
  EXPECT_EQ(u->root->orientation, TGF_CCW_ORIENTED);
  TGF_Release_Signet(&u);
  // Self-overlapping union: two squares in one Signet.
  Signet* two = signetOf({rect(0, 0, 10, 10), rect(5, 5, 15, 15)});
  TGF_Union_Signet(two, &u);
  ASSERT_NE(u, nullptr);
  EXPECT_NEAR(treeArea(u->root), 175, 1e-3);
  EXPECT_EQ(levelOf(u->root).size(), 1u);
  EXPECT_NEAR(u->EE.XMax, 15, 1e-4);
  TGF_Release_Signet(&u);
  Signet* other = signetOf({rect(5, 5, 15, 15)});
  Signet* sq = signetOf({rect(0, 0, 10, 10)});
  Signet* r = nullptr;
  TGF_Retrace_Signets(sq, other, &r);
  ASSERT_NE(r, nullptr);
  int loops = 0;
  TGF_For_Each_Contour(r->root, [&](TGF_Contour*) { ++loops; });
  EXPECT_EQ(loops, 2) << "union outline and overlap square";
  TGF_Release_Signet(&r);
  TGF_Combine_Signets(sq, other, 2, &r);
  ASSERT_NE(r, nullptr);
  EXPECT_NEAR(treeArea(r->root), 175, 1e-3);
  TGF_Release_Signet(&r);
  // Square with a same-sense square inside: union drops the inner one,
  // normalize makes it a hole, subtrees drop as well.
  Signet* nested = signetOf({rect(0, 0, 10, 10), rect(3, 3, 7, 7)});
  TGF_Union_Signet(nested, &r);
  EXPECT_NEAR(treeArea(r->root), 100, 1e-3);
  TGF_Release_Signet(&r);
  TGF_Normalize_Signet(nested, &r);
  EXPECT_NEAR(treeArea(r->root), 84, 1e-3);
  TGF_Release_Signet(&r);
  TGF_Union_Signet_Subtrees(nested, &r);
  EXPECT_NEAR(treeArea(r->root), 100, 1e-3);
  TGF_Release_Signet(&r);
  TGF_Union_Signet(nullptr, &r);
  EXPECT_EQ(r, nullptr);
  for (Signet* s : {eight, two, other, sq, nested}) TGF_Release_Signet(&s);
}

}  // namespace combine_test
