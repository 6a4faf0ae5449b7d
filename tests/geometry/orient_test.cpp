// Orientation, kind conversions, copies and closing on small fixtures.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/close.h"
#include "geometry/contourbox.h"
#include "geometry/convert.h"
#include "geometry/inside.h"
#include "geometry/lcx.h"
#include "geometry/order.h"
#include "geometry/orient.h"

namespace orient_test {

namespace {

// Builds contours from short item lists and checks their winding, their conversion between
// line/arc lists and segment rings, deep copies, and the closing and joining of open strokes.
// lineArc() turns items into a contour and itemsOf() reads them back, so results can be compared
// as plain numbers. An item holds the end of a piece and the radius of the arc arriving there; the
// first item is just the start point. A positive radius runs counter-clockwise, a negative one
// clockwise. The cached orientation field is separate from the winding computed from the geometry,
// and the tests tell the two apart.
struct Item {
  float x, y, radius;  // radius 0: a line
};

TGF_Contour* lineArc(const std::vector<Item>& items, bool closed = true, VM_Zone zone = nullptr) {
  TGF_Contour* c = nullptr;
  TGF_Create_Contour(&c, TGF_KIND_LINE_ARC, zone);
  // tail is the link to fill next: first the contour's data pointer, then the next field of the
  // item just made. This appends in order without a special case for the first item.
  TGF_Line_Arc** tail = reinterpret_cast<TGF_Line_Arc**>(&c->data);
  for (const Item& it : items) {
    TGF_Create_Line_Arc(tail, zone);
    (*tail)->x = it.x;
    (*tail)->y = it.y;
    (*tail)->radius = it.radius;
    (*tail)->arc = it.radius != 0;
    // The contour is not passed to TGF_Create_Line_Arc, so its item count has to be kept here.
    tail = &(*tail)->next;
    ++c->N;
  }
  c->Closed = closed;
  TGF_Contour_BBox(c);
  return c;
}

std::vector<Item> itemsOf(const TGF_Contour* c) {
  std::vector<Item> out;
  // An item without the arc flag is reported with radius 0 whatever its radius field holds. A test
  // that cares about the field itself must read it directly.
  for (const TGF_Line_Arc* i = TGF_Line_Arcs(c); i; i = i->next) out.push_back({i->x, i->y, i->arc ? i->radius : 0});
  return out;
}

// Runs counter-clockwise, and the fifth item repeats the first so that the ends meet exactly.
std::vector<Item> square(float x0, float y0, float size) {
  return {{x0, y0, 0}, {x0 + size, y0, 0}, {x0 + size, y0 + size, 0}, {x0, y0 + size, 0}, {x0, y0, 0}};
}

class Fixture : public ::testing::Test {
 protected:
  void SetUp() override {
    TGF_Reset_Ray_Seed();
    // The closing test changes this shared tolerance, so it is put back before each test.
    TGF_Reset_Close_Tolerance();
    start_ = VM_Bytes_In_Use();
  }
  void TearDown() override { EXPECT_EQ(VM_Bytes_In_Use(), start_); }
  int64_t start_ = 0;
};

}  // namespace

TEST_F(Fixture, OrientationOfLineArcListsAndRings) {
  struct Case {
    const char* name;
    std::vector<Item> items;
    int32_t expected;
  };
  const float r = 1;
  // "near closed" ends 0.01 away from its start and so has no orientation. In "figure eight" the
  // right loop runs counter-clockwise and the left one clockwise, with areas of +2 and -2 that
  // cancel.
  const std::vector<Case> cases = {
      {"unit square", square(0, 0, 1), TGF_CCW_ORIENTED},
      {"reversed square", {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {0, 0, 0}}, TGF_CW_ORIENTED},
      {"near closed", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0.01f, 0}}, TGF_UNKNOWN_ORIENTED},
      {"figure eight",
       {{0, 0, 0}, {1, -1, 0}, {2, 0, 0}, {1, 1, 0}, {0, 0, 0}, {-1, -1, 0}, {-2, 0, 0}, {-1, 1, 0}, {0, 0, 0}},
       TGF_UNKNOWN_ORIENTED},
      {"circle of two arcs", {{r, 0, 0}, {-r, 0, r}, {r, 0, r}}, TGF_CCW_ORIENTED},
      {"circle of two arcs, clockwise", {{r, 0, 0}, {-r, 0, -r}, {r, 0, -r}}, TGF_CW_ORIENTED},
      {"circle of three arcs", {{r, 0, 0}, {-0.5f, 0.8660254f, r}, {-0.5f, -0.8660254f, r}, {r, 0, r}},
       TGF_CCW_ORIENTED},
      // 270 + 90 degrees: the long arc turns more than half a turn.
      {"circle split 270 + 90", {{r, 0, 0}, {0, -r, r}, {r, 0, r}}, TGF_CCW_ORIENTED},
      {"circle split 270 + 90, clockwise", {{r, 0, 0}, {0, r, -r}, {r, 0, -r}}, TGF_CW_ORIENTED},
      {"circle of four arcs", {{r, 0, 0}, {0, r, r}, {-r, 0, r}, {0, -r, r}, {r, 0, r}}, TGF_CCW_ORIENTED},
      {"one item", {{3, 3, 0}}, TGF_UNKNOWN_ORIENTED},
  };
  for (const Case& c : cases) {
    TGF_Contour* la = lineArc(c.items);
    EXPECT_EQ(TGF_Contour_Orientation(la), c.expected) << c.name;
    TGF_Contour* ring = TGF_Line_Arc_To_LCx(la, nullptr);
    // A single item is a start point with no piece after it, so there is no ring to test.
    if (c.items.size() > 1) {
      EXPECT_EQ(TGF_LCx_Orientation(TGF_LCx(ring)), c.expected) << c.name << " as a ring";
    }
    if (c.expected != TGF_UNKNOWN_ORIENTED) {
      TGF_Line_Arc* list = TGF_Line_Arcs(la);
      TGF_Reverse_Line_Arc(&list);
      // Reversal changes which item comes first, so the new head must be stored back in the
      // contour.
      la->data = list;
      // The two direction values add up to 3, so subtracting from 3 gives the opposite one.
      EXPECT_EQ(TGF_Contour_Orientation(la), 3 - c.expected) << c.name << " reversed";
      TGF_LCx_Segment* segs = TGF_LCx(ring);
      TGF_Reverse_LCx(&segs);
      ring->data = segs;
      EXPECT_EQ(TGF_Contour_Orientation(ring), 3 - c.expected) << c.name << " ring reversed";
    }
    TGF_Free_Contour(&la, nullptr);
    TGF_Free_Contour(&ring, nullptr);
  }
}

TEST_F(Fixture, ReversalTurnsTheLastArcIntoTheFirstPiece) {
  // The arc from (10,0) to (10,10) has a chord of 10 and radius 5, a half circle. Since a radius
  // is stored with the end of its piece, reversal has to move it to the item (10,0) and flip its
  // sign, and (10,10) becomes a plain start.
  TGF_Contour* c = lineArc({{0, 0, 0}, {10, 0, 0}, {10, 10, 5}}, false);
  TGF_Line_Arc* list = TGF_Line_Arcs(c);
  TGF_Reverse_Line_Arc(&list);
  c->data = list;
  const std::vector<Item> got = itemsOf(c);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].x, 10.0f);
  EXPECT_EQ(got[0].y, 10.0f);
  // Reads the fields directly, because itemsOf() would hide a radius left behind on a line item.
  EXPECT_EQ(TGF_Line_Arcs(c)->arc, 0);
  EXPECT_EQ(TGF_Line_Arcs(c)->radius, 0.0f);
  EXPECT_EQ(got[1].x, 10.0f);
  EXPECT_EQ(got[1].y, 0.0f);
  EXPECT_EQ(got[1].radius, -5.0f);
  EXPECT_EQ(got[2].radius, 0.0f);
  TGF_Free_Contour(&c, nullptr);
}

TEST_F(Fixture, OrientingATreeAlternatesByDepthAndTrustsTheCache) {
  TGF_Contour* outer = lineArc({{0, 0, 0}, {0, 100, 0}, {100, 100, 0}, {100, 0, 0}, {0, 0, 0}});  // clockwise
  TGF_Contour* hole = lineArc(square(10, 10, 80));
  TGF_Contour* island = lineArc(square(20, 20, 10));
  // Inserted from the inside out, so each larger contour has to take over the tree built so far.
  TGF_Contour* root = TGF_Insert_Contour(TGF_Insert_Contour(TGF_Insert_Contour(nullptr, island), hole), outer);
  ASSERT_EQ(root, outer);
  // The first direction applies to the top level and alternates with the second by depth. Here
  // outer and hole have to be reversed, while island is already right.
  TGF_Orient_Contour_Tree(root, TGF_CCW_ORIENTED, TGF_CW_ORIENTED);
  EXPECT_EQ(TGF_Contour_Orientation(outer), TGF_CCW_ORIENTED);
  EXPECT_EQ(TGF_Contour_Orientation(hole), TGF_CW_ORIENTED);
  EXPECT_EQ(TGF_Contour_Orientation(island), TGF_CCW_ORIENTED);
  EXPECT_EQ(island->orientation, TGF_CCW_ORIENTED);
  // A stale cache is trusted: the island claims clockwise, so it is reversed.
  island->orientation = TGF_CW_ORIENTED;
  TGF_Set_Orientation(island, TGF_CCW_ORIENTED);
  EXPECT_EQ(TGF_Contour_Orientation(island), TGF_CW_ORIENTED);
  // Recomputes the cache from the geometry, so it now agrees with the reversed island.
  TGF_Update_Orientation_Tree(root);
  EXPECT_EQ(island->orientation, TGF_CW_ORIENTED);
  // Open contours and other kinds are left alone, cache included.
  outer->Closed = 0;
  // 7 is a marker that is neither direction, so a write to the field would show.
  outer->orientation = 7;
  TGF_Set_Orientation(outer, TGF_CW_ORIENTED);
  EXPECT_EQ(outer->orientation, 7);
  TGF_Update_Orientation(outer);
  // Unlike TGF_Set_Orientation, the update does write to an open contour: it sets the cache to 0.
  EXPECT_EQ(outer->orientation, 0);
  TGF_Free_Contour_List(&root, nullptr);
}

TEST_F(Fixture, ConversionsKeepItemsAndSkipRepeatedPoints) {
  const std::vector<Item> items = {{0, 0, 0}, {10, 0, 0}, {10, 0, 0}, {10, 10, 5}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}};
  TGF_Contour* la = lineArc(items);
  TGF_Contour* ring = TGF_Line_Arc_To_LCx(la, nullptr);
  // Seven items make six pieces, and the two of zero length are dropped.
  EXPECT_EQ(ring->N, 4);  // the repeated points make no segment
  EXPECT_EQ(ring->Closed, 1);
  ASSERT_NE(TGF_LCx(ring)->prev, nullptr);
  EXPECT_EQ(TGF_LCx(ring)->next->L_C, CIRCLE);
  // The chord of 10 is twice the radius of 5, so the arc turns 180 degrees. Its centre is (10,5),
  // which puts the right edge of the box at 15.
  EXPECT_NEAR(TGF_LCx(ring)->next->Te, 180, 1e-6);
  EXPECT_FLOAT_EQ(ring->XMax, 15);
  TGF_Contour* back = TGF_LCx_To_Line_Arc(ring, nullptr);
  // Four segments give five items: the start point and one end for each segment.
  EXPECT_EQ(back->N, 5);
  const std::vector<Item> got = itemsOf(back);
  const std::vector<Item> want = {{0, 0, 0}, {10, 0, 0}, {10, 10, 5}, {0, 10, 0}, {0, 0, 0}};
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[i].x, want[i].x) << i;
    EXPECT_EQ(got[i].y, want[i].y) << i;
    EXPECT_EQ(got[i].radius, want[i].radius) << i;
  }
  TGF_Free_Contour(&back, nullptr);
  TGF_Free_Contour(&ring, nullptr);
  TGF_Free_Contour(&la, nullptr);

  // A radius below half the chord puts the centre across; an open ring.
  TGF_Contour* small = lineArc({{0, 0, 0}, {2, 0, 0.5f}, {0, 3, 0}}, true);
  ring = TGF_Line_Arc_To_LCx(small, nullptr);
  // The list was flagged closed, but it ends at (0,3) and starts at (0,0). The ring follows the
  // geometry, so it is open and its first segment has no prev.
  EXPECT_EQ(ring->Closed, 0);
  EXPECT_EQ(TGF_LCx(ring)->prev, nullptr);
  EXPECT_EQ(TGF_LCx(ring)->L_C, CIRCLE);
  // Half the chord is 1 and the radius 0.5, and the distance of 0.8660254 is the square root of 1
  // - 0.25.
  EXPECT_NEAR(TGF_LCx(ring)->v, -0.8660254, 1e-6);
  TGF_Free_Contour(&ring, nullptr);
  TGF_Free_Contour(&small, nullptr);
}

namespace {

// The intermediate list is freed at once, so the caller owns just the ring.
TGF_Contour* ringOf(const std::vector<Item>& items) {
  TGF_Contour* la = lineArc(items);
  TGF_Contour* ring = TGF_Line_Arc_To_LCx(la, nullptr);
  TGF_Free_Contour(&la, nullptr);
  return ring;
}

}  // namespace

TEST_F(Fixture, CopiesAreDeepAndSkipWhatCannotBeCopied) {
  Signet* s = nullptr;
  TGF_Create_Signet(&s, PS_String("Source"));
  TGF_Contour* outer = lineArc(square(0, 0, 100));
  TGF_Contour* hole = lineArc(square(10, 10, 50));
  TGF_Contour* island = ringOf(square(20, 20, 10));
  TGF_Contour* xy = nullptr;
  TGF_Create_Contour(&xy, TGF_KIND_XY_ARRAYS, nullptr);
  TGF_Alloc_XY(xy, 3, nullptr);
  TGF_Contour* besideXY = lineArc(square(300, 0, 10));
  TGF_Contour* insideXY = lineArc(square(210, 10, 10));
  TGF_Contour* last = lineArc(square(400, 0, 10));
  // Linked by hand, so the tree has this shape whatever the boxes say; the x/y contour never gets
  // coordinates.
  s->root = outer;
  outer->inner = hole;
  hole->inner = island;
  outer->next = xy;
  xy->inner = insideXY;
  xy->next = besideXY;
  besideXY->next = last;
  s->ref_count = 3;
  s->EE = {0, 410, 0, 100};
  s->LSB = 5;
  s->BB = {1, 2, 3, 4};

  Signet* copy = TGF_Copy_Signet(s);
  // The copy does not inherit the count of 3. Extent, LSB and name are carried over, but BB is
  // not: its XMin differs from the 1 set above.
  EXPECT_EQ(copy->ref_count, 0);
  EXPECT_EQ(copy->EE.XMax, 410.0f);
  EXPECT_EQ(copy->LSB, 5.0f);
  EXPECT_EQ(copy->BB.XMin, 1e35f);
  EXPECT_EQ(copy->name, "Source");
  // The x/y contour is skipped alone: its inner contour takes its place.
  std::vector<TGF_Contour*> top;
  for (TGF_Contour* c = copy->root; c; c = c->next) top.push_back(c);
  ASSERT_EQ(top.size(), 4u);
  // The expected top level is outer, then insideXY lifted into the gap, then besideXY and last.
  EXPECT_EQ(top[1]->XMin, 210.0f);
  EXPECT_EQ(top[2]->XMin, 300.0f);
  EXPECT_EQ(top[3]->XMin, 400.0f);
  ASSERT_NE(top[0]->inner, nullptr);
  ASSERT_NE(top[0]->inner->inner, nullptr);
  EXPECT_EQ(top[0]->inner->inner->kind, TGF_KIND_LCX);
  // A different data pointer shows that the segments were duplicated and are not shared.
  EXPECT_NE(top[0]->inner->inner->data, island->data);
  EXPECT_EQ(TGF_Copy_Contour_Into(copy, xy), nullptr);

  // Freeing the source leaves the copy intact.
  s->ref_count = 1;
  TGF_Release_Signet(&s);
  EXPECT_EQ(TGF_Contour_Orientation(top[0]), TGF_CCW_ORIENTED);
  EXPECT_EQ(TGF_LCx_Orientation(TGF_LCx(top[0]->inner->inner)), TGF_CCW_ORIENTED);

  // Merging into a null target and appending below the innermost first contour.
  Signet* merged = nullptr;
  TGF_Merge_Signet_Copy(&merged, copy);
  EXPECT_EQ(merged->name, "Source");
  EXPECT_EQ(merged->LSB, 5.0f);
  EXPECT_FLOAT_EQ(merged->EE.XMax, 410);
  Signet* small = nullptr;
  TGF_Create_Signet(&small, PS_String("Small"));
  small->root = lineArc(square(1000, 1000, 5));
  small->LSB = 2;
  // The new contour goes below the end of the inner chain that starts at the root: outer, hole,
  // island, then the square at 1000. It is nested there even though no box contains it.
  TGF_Append_Signet_Copy(&merged, small);
  TGF_Contour* innermost = merged->root;
  while (innermost->inner && innermost->inner->XMin != 1000.0f) innermost = innermost->inner;
  ASSERT_NE(innermost->inner, nullptr);
  EXPECT_EQ(innermost->inner->XMin, 1000.0f);
  EXPECT_FLOAT_EQ(merged->EE.XMax, 1005);
  // LSB drops from 5 to the 2 of the appended signet.
  EXPECT_EQ(merged->LSB, 2.0f);

  Signet* temp = nullptr;
  TGF_Copy_Line_Arc_Signet(small, &temp);
  // This copy gets a fixed name instead of the source's name.
  EXPECT_EQ(temp->name, "Temporaer");
  Signet* points = TGF_Copy_Points_Signet(small);  // no point lists: nothing copied
  EXPECT_EQ(points->root, nullptr);
  for (Signet* x : {copy, merged, small, temp, points}) {
    // Gives every signet exactly one reference whatever it had before, as a fresh copy starts at
    // 0.
    x->ref_count = 1;
    TGF_Release_Signet(&x);
  }
}

TEST_F(Fixture, ClosingSnapsEndsToTheirMidpoint) {
  // The ends are 0.0000005 apart, so both y values become the midpoint, 0.00000025.
  TGF_Point pts[4] = {{1, 0, 0}, {2, 10, 0}, {2, 10, 10}, {2, 0, 0.0000005f}};
  EXPECT_EQ(TGF_Close_Points(pts, 4), 1);
  EXPECT_FLOAT_EQ(pts[0].y, 0.00000025f);
  EXPECT_EQ(pts[0].y, pts[3].y);
  TGF_Point two[2] = {{1, 0, 0}, {2, 0, 0}};
  // Two points are too few to close, even when they coincide.
  EXPECT_EQ(TGF_Close_Points(two, 2), 0);
  TGF_Contour* one = lineArc({{5, 5, 0}}, false);
  // A contour with a single item, by contrast, does count as closed.
  EXPECT_EQ(TGF_Close_Contour(one), 1);
  TGF_Contour* ring = ringOf(square(0, 0, 1));
  ASSERT_EQ(ring->Closed, 1);
  one->next = ring;
  // The pass goes on to the sibling, where the ring's flag turns from 1 to 0 while the single item
  // stays closed.
  TGF_Close_Tree(one);
  EXPECT_EQ(one->Closed, 1);
  EXPECT_EQ(ring->Closed, 0);
  // The sign is dropped, so the tolerance becomes 0.5 and stays in force until the next reset.
  EXPECT_EQ(TGF_Set_Close_Tolerance(-0.5f), 0.5f);
  TGF_Free_Contour_List(&one, nullptr);
}

TEST_F(Fixture, ExtractionMovesOpenContoursAndLiftsTheirInnerOnes) {
  Signet* s = nullptr;
  TGF_Create_Signet(&s, PS_String("Source"));
  TGF_Contour* first = lineArc(square(0, 0, 10));
  TGF_Contour* open = lineArc(square(100, 0, 100), false);
  TGF_Contour* a = lineArc(square(110, 10, 10));
  TGF_Contour* b = lineArc(square(150, 10, 10));
  TGF_Contour* lastOne = lineArc(square(300, 0, 10));
  s->root = first;
  first->next = open;
  open->next = lastOne;
  open->inner = a;
  a->next = b;
  Signet* color = TGF_Extract_Open_Contours(s);
  ASSERT_NE(color, nullptr);
  EXPECT_EQ(color->name, "Color");
  EXPECT_NE(color->root, nullptr);
  std::vector<TGF_Contour*> level;
  for (TGF_Contour* c = s->root; c; c = c->next) level.push_back(c);
  // The closed contours keep their order, and the two lifted out of the open one follow at the end
  // of the level.
  EXPECT_EQ(level, (std::vector<TGF_Contour*>{first, lastOne, a, b}));
  TGF_Release_Signet(&s);
  TGF_Release_Signet(&color);
}

TEST_F(Fixture, JoiningStrokes) {
  Signet* s = nullptr;
  TGF_Create_Signet(&s, PS_String("Strokes"));
  TGF_Contour* A = lineArc({{0, 0, 0}, {10, 0, 0}}, false);
  TGF_Contour* B = lineArc({{20, 0, 0}, {10, 0, 0}}, false);
  TGF_Contour* C = lineArc({{20, 0, 0}, {20, 10, 0}}, false);
  s->root = A;
  A->next = B;
  B->next = C;
  // A and B meet at their ends in (10,0), so B has to be reversed before its other end can meet C
  // at (20,0). Three strokes of two items share two joints, which leaves 6 - 2 = 4 items, all in
  // A.
  TGF_Join_Open_Contours(s, 0);
  ASSERT_EQ(s->root, A);
  EXPECT_EQ(A->next, nullptr);
  EXPECT_EQ(A->Closed, 0);
  const std::vector<Item> got = itemsOf(A);
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].x, 0.0f);
  EXPECT_EQ(got[2].x, 20.0f);
  EXPECT_EQ(got[3].y, 10.0f);
  EXPECT_EQ(A->N, 4);
  TGF_Release_Signet(&s);

  // Two strokes forming a loop join closed.
  TGF_Create_Signet(&s, PS_String("Loop"));
  s->root = lineArc({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, false);
  // Both strokes start at (0,0) and end at (10,10), so one of them must be reversed to make a
  // loop.
  s->root->next = lineArc({{0, 0, 0}, {0, 10, 0}, {10, 10, 0}}, false);
  TGF_Join_Open_Contours(s, 0);
  ASSERT_NE(s->root, nullptr);
  EXPECT_EQ(s->root->next, nullptr);
  EXPECT_EQ(s->root->Closed, 1);
  // Either direction is accepted, since it depends on which stroke gets reversed.
  EXPECT_NE(TGF_Contour_Orientation(s->root), TGF_UNKNOWN_ORIENTED);
  TGF_Release_Signet(&s);
}

}  // namespace orient_test
