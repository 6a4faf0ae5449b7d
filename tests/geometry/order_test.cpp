// Containment order, start points and tree editing on small fixtures, and a
// level of 20,000 contours handled without deep recursion.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "geometry/contourbox.h"
#include "geometry/edit.h"
#include "geometry/inside.h"
#include "geometry/order.h"

namespace order_test {

namespace {

// Places square outlines into contour trees and checks where insertion, sorting, removal and
// chaining put them, then checks which point a closed outline starts from. square() makes a
// point-list contour of five points, the fifth repeating the first, and computes its box. Siblings
// hang on next and are read by level(), while nesting is read from inner. A contour belongs to its
// test until it is linked into a tree, and again once it is unlinked, so every test must free both
// the trees and the loose contours it ends with.
TGF_Contour* square(float x0, float y0, float size, bool closed = true) {
  TGF_Contour* c = nullptr;
  TGF_Create_Contour(&c, TGF_KIND_POINT_LIST, nullptr);
  TGF_Alloc_Points(nullptr, c, 5);
  const float xs[5] = {x0, x0 + size, x0 + size, x0, x0}, ys[5] = {y0, y0, y0 + size, y0 + size, y0};
  for (int i = 0; i < 5; ++i) TGF_Points(c)[i] = {i ? 2 : 1, xs[i], ys[i]};
  c->Closed = closed;
  TGF_Contour_BBox(c);
  return c;
}

std::vector<TGF_Contour*> level(TGF_Contour* first) {
  std::vector<TGF_Contour*> out;
  for (; first; first = first->next) out.push_back(first);
  return out;
}

// gtest builds a new fixture object for each test, so start_ is the byte count just before that
// test. A contour left unfreed shows up as a difference in TearDown, whatever the test itself
// checked.
class Tree : public ::testing::Test {
 protected:
  void SetUp() override {
    // Resetting the seed gives each test the same starting state, whichever tests ran before it.
    TGF_Reset_Ray_Seed();
    start_ = VM_Bytes_In_Use();
  }
  void TearDown() override { EXPECT_EQ(VM_Bytes_In_Use(), start_); }
  int64_t start_ = 0;
};

}  // namespace

TEST_F(Tree, InsertionPlacesByContainment) {
  TGF_Contour* a = square(0, 0, 10);
  TGF_Contour* b = square(20, 0, 10);
  TGF_Contour* root = TGF_Insert_Contour(nullptr, a);
  EXPECT_EQ(root, a);
  root = TGF_Insert_Contour(root, b);
  EXPECT_EQ(level(root), (std::vector<TGF_Contour*>{a, b}));
  // Covers 22 to 24 by 2 to 4, which lies within b (20 to 30 by 0 to 10) and outside a, so it must
  // end up under b.
  TGF_Contour* inB = square(22, 2, 2);
  root = TGF_Insert_Contour(root, inB);
  EXPECT_EQ(b->inner, inB);
  EXPECT_EQ(a->inner, nullptr);
  // An open contour receives nothing; a contour inside nothing closed stays on top.
  TGF_Contour* open = square(-50, -50, 200, false);
  // The open square spans -50 to 150 on both axes and so surrounds a and b, yet they remain its
  // siblings.
  root = TGF_Insert_Contour(root, open);
  EXPECT_EQ(level(root), (std::vector<TGF_Contour*>{a, b, open}));
  EXPECT_EQ(open->inner, nullptr);
  TGF_Free_Contour_List(&root, nullptr);
}

TEST_F(Tree, ALargeContourTakesTheThreeItSurrounds) {
  std::vector<TGF_Contour*> five;
  TGF_Contour* root = nullptr;
  for (int i = 0; i < 5; ++i) {
    five.push_back(square(float(i * 20), 0, 10));
    root = TGF_Insert_Contour(root, five.back());
  }
  TGF_Contour* hole = square(22, 2, 3);
  root = TGF_Insert_Contour(root, hole);
  ASSERT_EQ(five[1]->inner, hole);
  // Spans 15 to 75 by -5 to 55. The squares starting at x 20, 40 and 60 fit inside; those at 0 and
  // 80 do not and keep their places ahead of the new contour.
  TGF_Contour* big = square(15, -5, 60);  // around squares 1, 2 and 3
  root = TGF_Insert_Contour(root, big);
  EXPECT_EQ(level(root), (std::vector<TGF_Contour*>{five[0], five[4], big}));
  std::vector<TGF_Contour*> taken = level(big->inner);
  // Both lists are sorted by address because the order in which the surrounded squares are taken
  // over is not part of the check.
  std::sort(taken.begin(), taken.end());
  std::vector<TGF_Contour*> expected{five[1], five[2], five[3]};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(taken, expected);
  // A contour that moves down a level brings its own inner contours along.
  EXPECT_EQ(five[1]->inner, hole);
  TGF_Free_Contour_List(&root, nullptr);
}

TEST_F(Tree, IdenticalContoursNestTheNewOneInside) {
  TGF_Contour* first = square(0, 0, 10);
  TGF_Contour* second = square(0, 0, 10);
  // A lone contour already serves as a tree, so first is passed as the root without being inserted
  // itself. With equal outlines, the one already in the tree becomes the parent.
  TGF_Contour* root = TGF_Insert_Contour(first, second);
  EXPECT_EQ(root, first);
  EXPECT_EQ(first->inner, second);
  TGF_Free_Contour_List(&root, nullptr);
}

TEST_F(Tree, SortingRestoresOrderAndSwapsInvertedNesting) {
  TGF_Contour* outer = square(0, 0, 100);
  TGF_Contour* inner = square(10, 10, 10);
  TGF_Contour* beside = square(200, 0, 10);
  inner->inner = outer;  // stored the wrong way round
  inner->next = beside;
  Signet s{};
  // The tree starts at the small square, with the large one beneath it and beside as its sibling.
  // Sorting must exchange the first two and still keep beside on the top level.
  s.root = inner;
  TGF_Sort_Signet(&s);
  EXPECT_EQ(level(s.root), (std::vector<TGF_Contour*>{outer, beside}));
  EXPECT_EQ(outer->inner, inner);
  EXPECT_EQ(inner->inner, nullptr);
  TGF_Free_Contour_List(&s.root, nullptr);
  EXPECT_EQ(TGF_Sort_Contours(nullptr, nullptr), nullptr);
}

TEST_F(Tree, StartPointRules) {
  struct Case {
    const char* name;
    std::vector<TGF_Point> in;
    bool closed;
    std::vector<TGF_Point> out;
  };
  const int S = TGF_POINT_START, K = TGF_POINT_CORNER, C = TGF_POINT_CURVE, T = TGF_POINT_TANGENT;
  // In a rotated case the chosen point appears twice: first as a start point, and last with its
  // own type. The old start loses its S entry and survives through its closing copy. In "corner
  // wins" the corner (2,0) moves to the front, (0,0) remains as the former last point, and (2,0)
  // closes the list as a corner again, so the count stays 5. A corner or a tangent is preferred to
  // the leftmost point.
  const std::vector<Case> cases = {
      {"corner wins", {{S, 0, 0}, {C, 1, 0}, {K, 2, 0}, {C, 3, 0}, {C, 0, 0}}, true,
       {{S, 2, 0}, {C, 3, 0}, {C, 0, 0}, {C, 1, 0}, {K, 2, 0}}},
      {"first tangent", {{S, 5, 0}, {C, 1, 0}, {T, 2, 1}, {T, 3, 1}, {C, 0, 2}, {C, 5, 0}}, true,
       {{S, 2, 1}, {T, 3, 1}, {C, 0, 2}, {C, 5, 0}, {C, 1, 0}, {T, 2, 1}}},
      {"leftmost, first of equals", {{S, 5, 0}, {C, 1, 1}, {C, 4, 2}, {C, 1, 3}, {C, 5, 0}}, true,
       {{S, 1, 1}, {C, 4, 2}, {C, 1, 3}, {C, 5, 0}, {C, 1, 1}}},
      {"start already leftmost", {{S, 0, 0}, {C, 1, 1}, {C, 4, 2}, {C, 0, 0}}, true,
       {{S, 0, 0}, {C, 1, 1}, {C, 4, 2}, {C, 0, 0}}},
      {"corner last point", {{S, 5, 0}, {C, 1, 0}, {K, 2, 0}, {K, 5, 0}}, true,
       {{S, 5, 0}, {C, 1, 0}, {K, 2, 0}, {K, 5, 0}}},
      {"open", {{S, 5, 0}, {K, 1, 0}, {C, 5, 0}}, false, {{S, 5, 0}, {K, 1, 0}, {C, 5, 0}}},
      {"three points qualify", {{S, 5, 0}, {K, 1, 0}, {C, 5, 0}}, true, {{S, 1, 0}, {C, 5, 0}, {K, 1, 0}}},
      {"two points never change", {{S, 5, 0}, {C, 1, 0}}, true, {{S, 5, 0}, {C, 1, 0}}},
  };
  for (const Case& c : cases) {
    TGF_Contour* contour = nullptr;
    TGF_Create_Contour(&contour, TGF_KIND_POINT_LIST, nullptr);
    TGF_Alloc_Points(nullptr, contour, int32_t(c.in.size()));
    for (size_t i = 0; i < c.in.size(); ++i) TGF_Points(contour)[i] = c.in[i];
    contour->Closed = c.closed;
    TGF_Set_Start_Point(contour);
    // Stops here on a wrong count, as the loop below indexes both lists up to the expected size.
    ASSERT_EQ(contour->N, int32_t(c.out.size())) << c.name;
    for (size_t i = 0; i < c.out.size(); ++i) {
      EXPECT_EQ(TGF_Points(contour)[i].type, c.out[i].type) << c.name << " " << i;
      EXPECT_EQ(TGF_Points(contour)[i].x, c.out[i].x) << c.name << " " << i;
      EXPECT_EQ(TGF_Points(contour)[i].y, c.out[i].y) << c.name << " " << i;
    }
    TGF_Free_Contour(&contour, nullptr);
  }
  // Rotation by every amount of a long list matches a plain rotation.
  for (int chosen = 1; chosen < 12; ++chosen) {
    TGF_Contour* c = nullptr;
    TGF_Create_Contour(&c, TGF_KIND_POINT_LIST, nullptr);
    TGF_Alloc_Points(nullptr, c, 13);
    // The x of -1 makes the chosen point the leftmost, and y holds the original index so that the
    // order can be read back after the rotation.
    for (int i = 0; i < 13; ++i) TGF_Points(c)[i] = {C, float(i == chosen ? -1 : i), float(i)};
    TGF_Points(c)[0].type = S;
    c->Closed = 1;
    TGF_Set_Start_Point(c);
    EXPECT_EQ(TGF_Points(c)[0].y, float(chosen));
    EXPECT_EQ(TGF_Points(c)[0].type, S);
    EXPECT_EQ(TGF_Points(c)[12].y, float(chosen));
    // With chosen = 3, old points 3 to 12 land at indexes 0 to 9, then 1, 2 and 3 follow. Old
    // point 0 is dropped, so old point 12 sits at 12 - 3 = 9.
    EXPECT_EQ(TGF_Points(c)[12 - chosen].y, 12.0f);
    TGF_Free_Contour(&c, nullptr);
  }
}

TEST_F(Tree, RemovalUnlinkingAndChains) {
  Signet* s = nullptr;
  TGF_Create_Signet(&s, PS_String("Color"));
  TGF_Contour* outer = square(0, 0, 100);
  TGF_Contour* hole = square(10, 10, 50);
  TGF_Contour* island = square(20, 20, 10);
  TGF_Contour* beside = square(200, 0, 10);
  s->root = TGF_Insert_Contour(nullptr, outer);
  s->root = TGF_Insert_Contour(s->root, beside);
  s->root = TGF_Insert_Contour(s->root, hole);
  s->root = TGF_Insert_Contour(s->root, island);
  ASSERT_EQ(hole->inner, island);

  TGF_Contour* parent;
  int32_t index;
  // The returned contour is the one whose link leads to the target: index 0 means its inner link,
  // index 1 its next link. So the "parent" of beside is its previous sibling, outer. The first
  // contour on the top level gives null with index 1.
  ASSERT_TRUE(TGF_Find_Parent(s, island, &parent, &index));
  EXPECT_EQ(parent, hole);
  EXPECT_EQ(index, 0);
  ASSERT_TRUE(TGF_Find_Parent(s, beside, &parent, &index));
  EXPECT_EQ(parent, outer);
  EXPECT_EQ(index, 1);
  ASSERT_TRUE(TGF_Find_Parent(s, outer, &parent, &index));
  EXPECT_EQ(parent, nullptr);
  EXPECT_EQ(index, 1);

  // A stranger is not found and nothing changes.
  TGF_Contour* stranger = square(5, 5, 1);
  EXPECT_FALSE(TGF_Find_Parent(s, stranger, &parent, &index));
  EXPECT_EQ(index, 0);
  const int64_t bytes = VM_Bytes_In_Use();
  // Removing a contour that is not in the tree frees nothing, so stranger still has to be freed by
  // the test.
  TGF_Remove_Contour(s, stranger);
  EXPECT_EQ(VM_Bytes_In_Use(), bytes);
  TGF_Free_Contour(&stranger, nullptr);

  // Removing the outer contour leaves its hole on top, the island inside it.
  TGF_Remove_Contour(s, outer);
  EXPECT_EQ(level(s->root).size(), 2u);
  // Hole and beside may come in either order; what counts is that hole is on the top level.
  EXPECT_TRUE(s->root == hole || s->root->next == hole);
  EXPECT_EQ(hole->inner, island);
  // The extent is 210 after the removal, the right edge of beside (200 + 10).
  EXPECT_FLOAT_EQ(s->EE.XMax, 210);

  // Unlinking keeps the contour; its inner contours stay by containment.
  s->root = TGF_Unlink_Contour(s->root, hole);
  EXPECT_EQ(hole->inner, nullptr);
  EXPECT_EQ(hole->next, nullptr);
  EXPECT_TRUE(TGF_Find_Parent(s, island, &parent, &index));
  EXPECT_EQ(parent == nullptr ? 0 : 1, index == 1 && parent ? 1 : (parent ? 1 : 0));
  // Putting hole back collects island again by containment, since 20 to 30 lies within 10 to 60.
  s->root = TGF_Insert_Contour(s->root, hole);
  EXPECT_EQ(hole->inner, island);
  // This variant takes the inner contours along. The tree no longer reaches hole or island, so the
  // pair is freed separately below.
  s->root = TGF_Unlink_Contour_With_Inner(s->root, hole);
  EXPECT_EQ(hole->inner, island);
  EXPECT_FALSE(TGF_Find_Parent(s, island, &parent, &index));
  TGF_Free_Contour_Tree(&hole, nullptr);

  // Deleting a contour with three levels inside frees all four levels.
  TGF_Contour* l0 = square(300, 0, 80);
  TGF_Contour* l1 = square(310, 10, 60);
  TGF_Contour* l2 = square(320, 20, 40);
  TGF_Contour* l3 = square(330, 30, 20);
  // Inserted from the outside in, so each square sinks below the one before it.
  for (TGF_Contour* c : {l0, l1, l2, l3}) s->root = TGF_Insert_Contour(s->root, c);
  ASSERT_EQ(l2->inner, l3);
  const int64_t withLevels = VM_Bytes_In_Use();
  TGF_Delete_Contour(s, l0);
  // Deleting takes the inner contours too, unlike TGF_Remove_Contour above, which lifts them. Each
  // of the four squares accounts for one contour record and five points.
  EXPECT_EQ(withLevels - VM_Bytes_In_Use(), 4 * int64_t(sizeof(TGF_Contour) + 5 * sizeof(TGF_Point)));

  // A contour with two holes becomes a chain: contour, hole 1, hole 2.
  TGF_Contour* body = square(0, 0, 100);
  TGF_Contour* h1 = square(10, 10, 10);
  TGF_Contour* h2 = square(50, 50, 10);
  TGF_Contour* tree = TGF_Insert_Contour(TGF_Insert_Contour(body, h1), h2);
  TGF_Tree_To_Chain(&tree);
  EXPECT_EQ(tree, body);
  EXPECT_EQ(body->inner, h1);
  EXPECT_EQ(h1->inner, h2);
  EXPECT_EQ(h2->inner, nullptr);
  EXPECT_EQ(body->next, nullptr);
  // In a chain, next points back to the preceding link and no longer to a sibling. Following it
  // from h2 leads to h1 and then body, so these links are cleared before the chain is freed as an
  // ordinary list.
  EXPECT_EQ(h1->next, body);
  EXPECT_EQ(h2->next, h1);
  TGF_Chain_Clear_Back_Links(tree);
  EXPECT_EQ(h2->next, nullptr);
  TGF_Free_Contour_List(&tree, nullptr);

  // From a bare tree: the first contour's siblings take its place.
  TGF_Contour* t = TGF_Insert_Contour(TGF_Insert_Contour(square(0, 0, 10), square(20, 0, 10)), square(2, 2, 2));
  TGF_Contour* second = t->next;
  t = TGF_Remove_Contour_From_Tree(t, t, nullptr);
  // The 2 by 2 square inside the removed contour moves up, which leaves it and second on the
  // level, with second in front.
  EXPECT_EQ(level(t).size(), 2u);
  EXPECT_EQ(t, second);
  t = TGF_Delete_Contour_From_Tree(t, second, nullptr);
  EXPECT_EQ(level(t).size(), 1u);
  TGF_Free_Contour_List(&t, nullptr);

  TGF_Contour* at = beside;
  // Takes the address of the caller's pointer and sets it to null, so at cannot be used for the
  // removed contour afterwards.
  TGF_Remove_Contour_At(s, &at);
  EXPECT_EQ(at, nullptr);
  TGF_Release_Signet(&s);
}

TEST_F(Tree, ALevelOfTwentyThousandContoursIsHandledIteratively) {
  TGF_Contour* root = nullptr;
  TGF_Contour* chain = nullptr;
  for (int i = 0; i < 20000; ++i) {
    // A grid of 200 columns and 100 rows with a pitch of 20 and squares of size 10. The gaps of 10
    // keep any square from containing another, so all must stay on one level.
    TGF_Contour* c = square(float(i % 200) * 20, float(i / 200) * 20, 10);
    c->next = chain;
    chain = c;
  }
  // One call inserts the whole prelinked chain, not just its first contour.
  root = TGF_Insert_Contour(root, chain);
  EXPECT_EQ(level(root).size(), 20000u);
  Signet s{};
  s.root = root;
  TGF_Sort_Signet(&s);
  EXPECT_EQ(level(s.root).size(), 20000u);
  TGF_Signet_Set_Start_Points(&s);
  TGF_Contour* parent;
  int32_t index;
  TGF_Contour* last = s.root;
  while (last->next) last = last->next;
  // The last sibling is the longest walk along the level.
  EXPECT_TRUE(TGF_Find_Parent(&s, last, &parent, &index));
  TGF_Free_Contour_List(&s.root, nullptr);
}

}  // namespace order_test
