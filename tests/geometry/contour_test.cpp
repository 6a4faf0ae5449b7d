// Contour trees: creation defaults, growth of element data, release of
// Signets, contours, lists and rings with every byte given back.
#include <gtest/gtest.h>

#include "geometry/contour.h"
#include "tests/psbase/capture.h"

namespace contour_test {

namespace {

// Builds contour trees by hand, then resizes, copies and frees them, checking both the fields and
// the memory returned. The fixture records the VM byte count before each test and compares it
// afterwards, so a test has to free all it makes and a leak fails in TearDown even if the body
// passes. Ownership runs from a Signet through root to a contour, then through next to siblings
// and inner to nested contours. Each contour also owns the element data that suits its kind.
class ContourTree : public ::testing::Test {
 protected:
  void SetUp() override { start_ = VM_Bytes_In_Use(); }
  void TearDown() override { EXPECT_EQ(VM_Bytes_In_Use(), start_) << "bytes in use changed"; }
  int64_t start_ = 0;
};

// The temporary Signet serves only to carry the zone into TGF_Alloc_Points, so the header and its
// points come from the same zone. The caller owns the result.
TGF_Contour* pointContour(int n, VM_Zone zone = nullptr) {
  TGF_Contour* c = nullptr;
  TGF_Create_Contour(&c, TGF_KIND_POINT_LIST, zone);
  Signet holder{};
  holder.zone = zone;
  TGF_Alloc_Points(&holder, c, n);
  return c;
}

}  // namespace

TEST_F(ContourTree, NewSignetAndContourHoldTheirDefaults) {
  Signet* s = nullptr;
  TGF_Create_Signet(&s, PS_String("Color"));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->name, "Color");
  EXPECT_EQ(s->ref_count, 1);
  EXPECT_EQ(s->copy_on_ref, 1);
  EXPECT_EQ(s->root, nullptr);
  // An empty box is stored inverted, minimum above maximum, so that the first ordinary coordinate
  // taken in by min and max replaces both sides.
  EXPECT_EQ(s->EE.XMin, 1e35f);
  EXPECT_EQ(s->EE.XMax, -1e35f);
  EXPECT_EQ(s->BB.YMin, 1e35f);
  EXPECT_EQ(s->Color_Index, -1);
  EXPECT_EQ(s->LSB, 1e35f);
  EXPECT_EQ(s->RSB, -1e35f);
  EXPECT_EQ(s->LMin, 0.0f);

  TGF_Contour* c = nullptr;
  TGF_Create_Contour(&c, 9, nullptr);  // an unknown kind is kept and freed bare
  EXPECT_EQ(c->kind, 9);
  EXPECT_EQ(c->Color_Index, -1);
  EXPECT_EQ(c->XMin, 1e35f);
  EXPECT_EQ(c->YMax, -1e35f);
  EXPECT_EQ(c->inner, nullptr);
  EXPECT_EQ(c->Closed, 0);
  TGF_Free_Contour(&c, nullptr);
  EXPECT_EQ(c, nullptr);
  TGF_Release_Signet(&s);
  EXPECT_EQ(s, nullptr);
}

TEST_F(ContourTree, ReleaseFreesOnlyAtTheLastReference) {
  Signet* s = nullptr;
  TGF_Create_Signet(&s, PS_String("PS_To_BE"));
  s->root = pointContour(4);
  s->root->inner = pointContour(3);
  // The count is raised by hand to stand for a second holder; no second pointer is registered
  // anywhere.
  s->ref_count = 2;
  Signet* held = s;
  TGF_Release_Signet(&held);
  EXPECT_EQ(held, s);
  EXPECT_EQ(s->ref_count, 1);
  // The last release frees the record with both contours and clears held only. s still has the old
  // address and must not be read after this.
  TGF_Release_Signet(&held);
  EXPECT_EQ(held, nullptr);
  Signet* none = nullptr;
  TGF_Release_Signet(&none);
  TGF_Release_Signet(nullptr);
}

TEST_F(ContourTree, ResizingPointsKeepsThePrefixAndZeroesTheRest) {
  TGF_Contour* c = pointContour(5);
  // Point i holds (i + 1, 10 * (i + 1)), so index 2 is (3, 30), the last point to survive the cut
  // to three.
  for (int i = 0; i < 5; ++i) TGF_Points(c)[i] = {2, float(i + 1), float(10 * (i + 1))};
  TGF_Resize_Points(nullptr, c, 3);
  ASSERT_EQ(c->N, 3);
  EXPECT_EQ(TGF_Points(c)[2].x, 3.0f);
  TGF_Resize_Points(nullptr, c, 7);
  ASSERT_EQ(c->N, 7);
  EXPECT_EQ(TGF_Points(c)[2].y, 30.0f);
  // Indexes 3 and 4 held values before the cut, so zeros here show that growing clears the new
  // part instead of bringing old points back.
  for (int i = 3; i < 7; ++i) {
    EXPECT_EQ(TGF_Points(c)[i].type, 0);
    EXPECT_EQ(TGF_Points(c)[i].x, 0.0f);
  }
  // A negative count acts as zero: the data is released and the pointer cleared, which lets the
  // contour be allocated or freed again.
  TGF_Resize_Points(nullptr, c, -2);
  EXPECT_EQ(c->N, 0);
  EXPECT_EQ(c->data, nullptr);
  TGF_Alloc_Points(nullptr, c, 0);
  EXPECT_EQ(c->N, 0);
  TGF_Free_Contour(&c, nullptr);
}

TEST_F(ContourTree, XyArraysResizeToNothingOnANegativeCount) {
  TGF_Contour* c = nullptr;
  TGF_Create_Contour(&c, TGF_KIND_XY_ARRAYS, nullptr);
  TGF_Alloc_XY(c, 4, nullptr);
  ASSERT_EQ(c->N, 4);
  TGF_XY(c)->x[3] = 7;
  TGF_Resize_XY(c, 6, nullptr);
  EXPECT_EQ(TGF_XY(c)->x[3], 7.0f);
  EXPECT_EQ(TGF_XY(c)->y[5], 0.0f);
  TGF_Resize_XY(c, -1, nullptr);
  // Only the two arrays go. The record that holds them stays, since x and y are still read through
  // it below.
  EXPECT_EQ(c->N, 0);
  EXPECT_EQ(TGF_XY(c)->x, nullptr);
  EXPECT_EQ(TGF_XY(c)->y, nullptr);
  TGF_Free_Contour(&c, nullptr);
}

TEST_F(ContourTree, PolynomialAndBSplineElementsAllocateByDegreeAndDimension) {
  Signet owner{};
  TGF_Poly_Piece* p = nullptr;
  // The four numbers are the degrees of x, y, z and w. Degree -1 means the coordinate is absent
  // and its array stays null.
  TGF_Create_Poly(&owner, &p, 3, 3, -1, -1);
  ASSERT_NE(p->x, nullptr);
  p->x[3] = 1;  // four coefficients
  p->y[3] = 1;
  EXPECT_EQ(p->z, nullptr);
  EXPECT_EQ(p->w, nullptr);
  TGF_Create_Poly(&owner, &p->next, 1, 1, 0, 2);
  TGF_Contour* c = nullptr;
  TGF_Create_Contour(&c, TGF_KIND_POLYNOMIAL, nullptr);
  // The contour takes over the whole chain of pieces here, so p is not freed on its own.
  c->data = p;
  TGF_Free_Contour(&c, nullptr);

  TGF_Create_Contour(&c, TGF_KIND_BSPLINE, nullptr);
  TGF_Alloc_BSpline(&owner, c, 4, 4);
  auto* s = TGF_BSplines(c);
  ASSERT_NE(s->knots, nullptr);
  // Index 7 is the last of 4 + 4 knots and index 3 the last of four weights; writing both ends
  // exercises the full size of the arrays.
  s->knots[7] = 1;
  s->w[3] = 1;
  TGF_Create_BSpline(&owner, &s->next, 0, 3);
  EXPECT_EQ(s->next->knots, nullptr);
  TGF_Free_Contour(&c, nullptr);
}

TEST_F(ContourTree, LcxRingsAndChainsAreFreedOnce) {
  // The open chain ends at a null next while the ring leads back to its first segment. Closed
  // stays 0 in both passes, so the free must tell them apart by the links, or it would run round
  // the ring into freed segments.
  for (bool closed : {false, true}) {
    TGF_Contour* c = nullptr;
    TGF_Create_Contour(&c, TGF_KIND_LCX, nullptr);
    TGF_LCx_Segment* first = nullptr;
    TGF_LCx_Segment* last = nullptr;
    for (int i = 0; i < 4; ++i) {
      TGF_LCx_Segment* s = nullptr;
      TGF_Create_LCx_Segment(&s, nullptr);
      if (last) {
        last->next = s;
        s->prev = last;
      } else {
        first = s;
      }
      last = s;
    }
    if (closed) {
      last->next = first;
      first->prev = last;
    }
    c->data = first;
    c->N = 4;
    TGF_Free_Contour(&c, nullptr);
  }
}

TEST_F(ContourTree, ListsFreeEveryDepthAndDeepNestingNeedsNoStack) {
  // Siblings with inner contours two levels down, then a chain of 200,000
  // nested contours.
  TGF_Contour* list = pointContour(3);
  list->next = pointContour(3);
  list->inner = pointContour(2);
  list->inner->inner = pointContour(2);
  list->inner->next = pointContour(1);
  TGF_Contour* lineArc = nullptr;
  TGF_Create_Contour(&lineArc, TGF_KIND_LINE_ARC, nullptr);
  TGF_Create_Line_Arc(reinterpret_cast<TGF_Line_Arc**>(&lineArc->data), nullptr);
  TGF_Create_Line_Arc(&TGF_Line_Arcs(lineArc)->next, nullptr);
  list->next->inner = lineArc;
  // A point list may carry a line/arc list beside its points, and freeing the contour has to
  // release both.
  TGF_Create_Line_Arc(&list->line_arc, nullptr);
  TGF_Free_Contour_List(&list, nullptr);
  EXPECT_EQ(list, nullptr);

  TGF_Contour* deep = pointContour(1);
  TGF_Contour* at = deep;
  // One call frame per level, even at 100 bytes, would take 20 MB for this depth, so the free has
  // to walk the tree without recursion.
  for (int i = 0; i < 200000; ++i) {
    at->inner = pointContour(1);
    at = at->inner;
  }
  TGF_Free_Contour_List(&deep, nullptr);

  TGF_Contour* tree = pointContour(2);
  tree->inner = pointContour(2);
  TGF_Contour* sibling = pointContour(2);
  tree->next = sibling;
  // Unlike the list form, this frees the contour and what is nested in it but leaves next alone.
  // The separate sibling pointer is what still reaches the other contour.
  TGF_Free_Contour_Tree(&tree, nullptr);
  EXPECT_EQ(tree, nullptr);
  TGF_Free_Contour(&sibling, nullptr);
}

TEST_F(ContourTree, SignetListsAndCharacterImageSetsReleaseTheirSignets) {
  TGF_Signet_List* list = nullptr;
  for (int i = 0; i < 3; ++i) {
    TGF_Signet_List* cell = nullptr;
    VM_Get_Mem(sizeof(TGF_Signet_List), &cell);
    TGF_Create_Signet(&cell->signet, PS_String("Color"));
    cell->signet->root = pointContour(2);
    cell->next = list;
    list = cell;
  }
  TGF_Release_Signet_List(&list, nullptr);
  EXPECT_EQ(list, nullptr);

  PS_Char_Image_Set* set = nullptr;
  TGF_Create_Char_Image_Set(&set);
  EXPECT_EQ(set->box.XMax, 0.0f);
  TGF_Create_Signet(&set->images[0], PS_String("space"));
  TGF_Create_Signet(&set->images[222], PS_String("ydieresis"));
  set->images[222]->root = pointContour(5);
  // This cell's next is not set here, so the release relies on VM_Get_Mem handing out zeroed
  // memory to find the end of the list.
  VM_Get_Mem(sizeof(TGF_Signet_List), &set->further);
  TGF_Create_Signet(&set->further->signet, PS_String("extra"));
  TGF_Free_Char_Image_Set(&set);
  EXPECT_EQ(set, nullptr);
}

TEST_F(ContourTree, HeadersCopyTheirAttributesOnly) {
  Signet* a = nullptr;
  Signet* b = nullptr;
  TGF_Create_Signet(&a, PS_String("A"));
  TGF_Create_Signet(&b, PS_String("B"));
  a->copy_on_ref = 0;
  a->EE = {1, 2, 3, 4};
  a->BB = {5, 6, 7, 8};
  a->Color_Index = 77;
  a->LSB = 9;
  a->RMax = 10;
  a->extra2 = 11;
  // The count and the name belong to the record itself. Had the 5 been copied, a single release of
  // b would leave it allocated.
  a->ref_count = 5;
  TGF_Copy_Signet_Header(a, b);
  EXPECT_EQ(b->copy_on_ref, 0);
  EXPECT_EQ(b->EE.YMax, 4.0f);
  EXPECT_EQ(b->BB.XMin, 5.0f);
  EXPECT_EQ(b->Color_Index, 77);
  EXPECT_EQ(b->LSB, 9.0f);
  EXPECT_EQ(b->RMax, 10.0f);
  EXPECT_EQ(b->extra2, 11.0f);
  EXPECT_EQ(b->ref_count, 1);
  EXPECT_EQ(b->name, "B");
  // Back to one reference, so that the release below really frees a.
  a->ref_count = 1;
  TGF_Release_Signet(&a);
  TGF_Release_Signet(&b);

  TGF_Contour* c = pointContour(2);
  TGF_Contour* d = pointContour(3);
  c->Closed = 1;
  c->XMin = -1;
  c->mark = 4;
  c->weight = 0.5f;
  c->orientation = TGF_CCW_ORIENTED;
  c->Color_Index = 3;
  TGF_Copy_Contour_Header(c, d);
  EXPECT_EQ(d->Closed, 1);
  EXPECT_EQ(d->XMin, -1.0f);
  EXPECT_EQ(d->mark, 4);
  EXPECT_EQ(d->weight, 0.5f);
  EXPECT_EQ(d->orientation, TGF_CCW_ORIENTED);
  EXPECT_EQ(d->Color_Index, 3);
  // N describes d's own three points. Copying the 2 from c would make the count disagree with the
  // data.
  EXPECT_EQ(d->N, 3);
  TGF_Free_Contour(&c, nullptr);
  TGF_Free_Contour(&d, nullptr);
}

TEST_F(ContourTree, AZoneRefusesPastItsCapAndItsDestructionFreesTheTree) {
  OutputCapture out;
  VM_Zone zone = VM_Create_Zone(1 << 20);
  Signet* s = nullptr;
  TGF_Create_Signet(&s, PS_String("Color"));
  // The record was created outside the zone and only its contours go inside, so the two are given
  // back separately.
  s->zone = zone;
  TGF_Contour** tail = &s->root;
  int made = 0;
  while (!VM_Zone_Exhausted(zone)) {
    TGF_Contour* c = nullptr;
    TGF_Create_Contour(&c, TGF_KIND_POINT_LIST, zone);
    if (!c) break;
    // This request may be the one that the zone refuses. The contour is linked all the same and
    // the loop condition then stops the filling.
    TGF_Alloc_Points(s, c, 1000);
    *tail = c;
    tail = &c->next;
    ++made;
  }
  // At 12 bytes a point, 1000 points take 12,000 bytes and the cap of 1,048,576 holds about 87
  // such blocks; 80 leaves room for headers.
  EXPECT_GT(made, 80);
  EXPECT_LE(VM_Zone_Bytes(zone), 1 << 20);
  EXPECT_NE(out.text().find("LIB_Signal -> 0\n"), std::string::npos);
  // The zone owns the tree: release drops only the record.
  TGF_Release_Signet(&s);
  VM_Destroy_Zone(&zone);
}

}  // namespace contour_test
