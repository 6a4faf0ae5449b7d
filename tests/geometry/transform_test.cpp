// Affine transforms of contours and Signets: side bearings and boxes, the
// mirrors, per-kind element transforms (arc radii, rebuilt line/arc forms,
// homogeneous polynomials, kind 5 left alone).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/approx.h"
#include "geometry/circle.h"
#include "geometry/contourbox.h"
#include "geometry/lcx.h"
#include "geometry/transform.h"
#include "tests/geometry/shapes.h"

namespace transform_test {

using namespace geomtest;

namespace {

const float kPiF = 3.14159265f;

// Hangs the contour under a new Signet and computes its boxes, which the tests read at once. The
// tests release just the Signet and never the root separately.
Signet* signetWith(TGF_Contour* root) {
  Signet* s = nullptr;
  TGF_Create_Signet(&s, PS_String("Glyph", nullptr));
  s->root = root;
  TGF_Signet_BBox(s, s->root);
  return s;
}

// Stores the points exactly as given, so callers that want the first point repeated at the end
// pass it twice.
TGF_Contour* pointContour(const std::vector<Pt>& p, VM_Zone zone = nullptr) {
  TGF_Contour* c = nullptr;
  TGF_Create_Contour(&c, TGF_KIND_POINT_LIST, zone);
  Signet owner{};
  owner.zone = zone;
  TGF_Alloc_Points(&owner, c, int32_t(p.size()));
  for (size_t i = 0; i < p.size(); ++i)
    TGF_Points(c)[i] = {i ? TGF_POINT_CORNER : TGF_POINT_START, float(p[i].x), float(p[i].y)};
  c->Closed = 1;
  TGF_Contour_BBox(c);
  return c;
}


}  // namespace

TEST(Transform, TranslateByMinusLeftSideBearing) {
  Signet* s = signetWith(lineArcPolygon(rect(60, 0, 500, 700)));
  s->LSB = 50;
  s->RSB = 550;
  // A shift of -50 moves the box from 60..500 to 10..450 and the bearings from 50 and 550 to 0 and
  // 500. LMin and RMax are the outer limits of both, hence 0 from the bearing and not 10 from the
  // box.
  TGF_Translate_Signet(s, -s->LSB, 0);
  EXPECT_EQ(s->EE.XMin, 10);
  EXPECT_EQ(s->EE.XMax, 450);
  EXPECT_EQ(s->root->XMin, 10);
  EXPECT_EQ(s->LSB, 0);
  EXPECT_EQ(s->RSB, 500);
  EXPECT_EQ(s->LMin, 0);
  EXPECT_EQ(s->RMax, 500);
  TGF_Release_Signet(&s);
}

TEST(Transform, UnsetSideBearingsStayUnset) {
  Signet* s = signetWith(lineArcPolygon(rect(100, 0, 300, 50)));
  ASSERT_EQ(s->LSB, TGF_EMPTY_LOW);
  ASSERT_EQ(s->RSB, TGF_EMPTY_HIGH);
  // The markers for unset bearings must not be scaled like coordinates. LMin and RMax then come
  // from the box alone: 100 and 300 doubled give 200 and 600.
  TGF_Scale_Signet(s, 2, 2);
  EXPECT_EQ(s->LSB, TGF_EMPTY_LOW);
  EXPECT_EQ(s->RSB, TGF_EMPTY_HIGH);
  EXPECT_EQ(s->LMin, 200);
  EXPECT_EQ(s->RMax, 600);
  TGF_Mirror_Signet_X(s);
  EXPECT_EQ(s->LSB, TGF_EMPTY_LOW);
  EXPECT_EQ(s->RSB, TGF_EMPTY_HIGH);
  EXPECT_EQ(s->LMin, s->EE.XMin);
  EXPECT_EQ(s->RMax, s->EE.XMax);
  TGF_Release_Signet(&s);
}

TEST(Transform, BBBoxFollowsItsCorners) {
  Signet* s = signetWith(lineArcPolygon(rect(0, 100, 500, 700)));
  s->BB = {0, 500, 100, 700};
  TGF_Translate_Signet(s, 10, 0);
  EXPECT_EQ(s->BB.XMin, 10);
  EXPECT_EQ(s->BB.XMax, 510);
  EXPECT_EQ(s->BB.YMin, 100);
  EXPECT_EQ(s->BB.YMax, 700);
  TGF_Translate_Signet(s, -10, 0);
  // A positive angle turns clockwise: (x, y) goes to (y, -x). So x takes the old y range 100..700,
  // and y becomes -500..0. The comparison is approximate because the float cosine of a quarter
  // turn is not exactly zero.
  TGF_Rotate_Signet(s, kPiF / 2);
  EXPECT_NEAR(s->BB.XMin, 100, 1e-3);
  EXPECT_NEAR(s->BB.XMax, 700, 1e-3);
  EXPECT_NEAR(s->BB.YMin, -500, 1e-3);
  EXPECT_NEAR(s->BB.YMax, 0, 1e-3);
  // The tree turned the same way.
  EXPECT_NEAR(s->EE.XMin, 100, 1e-3);
  EXPECT_NEAR(s->EE.YMin, -500, 1e-3);
  // An unset BB box stays as it is.
  s->BB = {1e35f, -1e35f, 1e35f, -1e35f};
  // Low above high marks the box as unset. Scaled as ordinary corners it would become 3e35 and
  // -3e35 and no longer equal the marker.
  TGF_Scale_Signet(s, 3, 3);
  EXPECT_EQ(s->BB.XMin, 1e35f);
  EXPECT_EQ(s->BB.XMax, -1e35f);
  TGF_Release_Signet(&s);
}

TEST(Transform, MirrorsAboutTheBoxCentre) {
  Signet* s = signetWith(pointContour({{100, 0}, {120, 50}, {300, 10}, {100, 0}}));
  // The centre is (100 + 300) / 2 = 200, so x = 120 goes to 280 while the box keeps its limits.
  // The vertical mirror below works about 25 and takes y = 50 to 0.
  TGF_Mirror_Signet_X(s);
  EXPECT_EQ(TGF_Points(s->root)[1].x, 280);
  EXPECT_EQ(TGF_Points(s->root)[1].y, 50);
  EXPECT_EQ(s->EE.XMin, 100);
  EXPECT_EQ(s->EE.XMax, 300);
  TGF_Mirror_Signet_Y(s);
  EXPECT_EQ(TGF_Points(s->root)[1].y, 0);
  EXPECT_EQ(s->EE.YMax, 50);
  // A list mirrors about the centre of all its Signets together.
  Signet* t = signetWith(pointContour({{500, 0}, {700, 0}, {700, 10}, {500, 0}}));
  TGF_Signet_List second{t, nullptr};
  TGF_Signet_List first{s, &second};
  // The joint box runs from 100 to 700. Mirrored about 400, the first Signet's 100..300 becomes
  // 500..700 and the second takes its old place. Separate centres would have left both where they
  // were.
  TGF_Mirror_Signet_List_X(&first);  // centre 400
  EXPECT_EQ(s->EE.XMin, 500);
  EXPECT_EQ(s->EE.XMax, 700);
  EXPECT_EQ(t->EE.XMin, 100);
  TGF_Release_Signet(&s);
  TGF_Release_Signet(&t);
}

TEST(Transform, PerKindElements) {
  // Kind 5 keeps its segments; the box is recomputed from them.
  TGF_Contour* ring = nullptr;
  TGF_Create_Contour(&ring, TGF_KIND_LCX, nullptr);
  TGF_LCx_Segment* seg = nullptr;
  TGF_Create_LCx_Segment(&seg, nullptr);
  *seg = {};
  seg->L_C = LINE;
  seg->end_x = 4;
  seg->end_y = 2;
  TGF_LCx_Update(seg);
  ring->data = seg;
  ring->N = 1;
  // The segment end stays at (4, 2), so the box must read 4 and 2 again. A box that was merely
  // scaled would say 40 and 20.
  TGF_Scale_Contour(nullptr, ring, 10, 10);
  EXPECT_EQ(seg->end_x, 4);
  EXPECT_EQ(ring->XMax, 4);
  EXPECT_EQ(ring->YMax, 2);
  TGF_Free_Contour(&ring, nullptr);

  // A point list's line/arc form is rebuilt from the moved points.
  TGF_Contour* p = pointContour({{0, 0}, {10, 0}, {10, 10}, {0, 0}});
  int32_t n = 0;
  p->line_arc = TGF_Approx_Line_Arc_All(nullptr, TGF_Points(p), p->N, &n);
  ASSERT_NE(p->line_arc, nullptr);
  // The pointer to the line/arc form is read anew after this call, since a rebuild may replace the
  // list. The source starts at (0, 0) and has no smaller coordinate, so no item may lie below 5 or
  // 7.
  TGF_Translate_Contour(nullptr, p, 5, 7);
  EXPECT_EQ(TGF_Points(p)[1].x, 15);
  ASSERT_NE(p->line_arc, nullptr);
  int items = 0;
  for (const TGF_Line_Arc* i = p->line_arc; i; i = i->next, ++items) {
    EXPECT_GE(i->x, 5);
    EXPECT_GE(i->y, 7);
  }
  EXPECT_EQ(items, n);
  EXPECT_EQ(p->line_arc->x, 5);
  EXPECT_EQ(p->line_arc->y, 7);
  EXPECT_EQ(p->XMin, 5);
  TGF_Free_Contour(&p, nullptr);

  // Only the given contour's element: its inner contour stays.
  TGF_Contour* outer = lineArcPolygon(rect(0, 0, 10, 10));
  outer->inner = lineArcPolygon(rect(2, 2, 4, 4));
  TGF_Scale_Contour(nullptr, outer, 2, 2);
  EXPECT_EQ(outer->XMax, 20);
  EXPECT_EQ(outer->inner->XMax, 4);
  // The tree call also reaches the inner contour: a shift of 1 takes the maxima from 20 and 4 to
  // 21 and 5. The temporary vector lives until the whole statement ends, so its data pointer stays
  // valid during the call.
  TGF_Transform_Contour_Tree(nullptr, outer, std::vector<float>{1, 0, 1, 0, 1, 0, 0, 0, 1}.data());
  EXPECT_EQ(outer->XMax, 21);
  EXPECT_EQ(outer->inner->XMax, 5);
  TGF_Free_Contour_List(&outer, nullptr);
}

TEST(Transform, ArcItemsKeepTheirImageCircles) {
  // A quarter arc of radius 5 about (1, 2) from (6, 2) to (1, 7).
  struct Case {
    const char* name;
    float m[9];
  };
  const float c = std::cos(0.7f), s = std::sin(0.7f);
  const Case cases[] = {{"rotation", {c, s, 3, -s, c, -4, 0, 0, 1}},
                        {"mirror", {-1, 0, 10, 0, 1, 0, 0, 0, 1}},
                        {"scale", {2.5f, 0, 0, 0, 2.5f, 1, 0, 0, 1}},
                        {"turned mirror", {-c, s, 0, s, c, 0, 0, 0, 1}}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // An item's third number is the radius of the arc that ends there, coming from the item before
    // it. The first item has 0 because it only sets the start.
    TGF_Contour* arc = lineArcItems({{6, 2, 0}, {1, 7, 5}}, false);
    TGF_Transform_Contour(nullptr, arc, k.m);
    const TGF_Line_Arc* a = TGF_Line_Arcs(arc);
    const TGF_Line_Arc* b = a->next;
    const float det = k.m[0] * k.m[4] - k.m[1] * k.m[3];
    // These matrices scale both axes alike, so an arc stays circular and its radius grows by the
    // root of the determinant's size. Scale 2.5 has determinant 6.25 and gives 12.5. A mirror has
    // -1 and gives -5, the sign recording that the arc now runs the other way round.
    EXPECT_NEAR(b->radius, (det < 0 ? -5 : 5) * std::sqrt(std::fabs(det)), 1e-5);
    float cx, cy;
    ASSERT_TRUE(TGF_Circle_Center(a->x, a->y, b->x, b->y, b->radius, &cx, &cy));
    // The centre found from the moved ends and radius must be the image of (1, 2). The plain
    // mirror, for instance, gives (9, 2). A radius of the wrong sign would put it on the other
    // side of the chord.
    EXPECT_NEAR(cx, k.m[0] * 1 + k.m[1] * 2 + k.m[2], 1e-4);
    EXPECT_NEAR(cy, k.m[3] * 1 + k.m[4] * 2 + k.m[5], 1e-4);
    TGF_Free_Contour(&arc, nullptr);
  }
}

TEST(Transform, PolynomialPieces) {
  const float m[9] = {2, 1, 5, 0, 3, -1, 0, 0, 1};
  // A rational piece: homogeneous arrays, all degrees raised to the largest.
  TGF_Poly_Piece* p = nullptr;
  // A degree of -1 leaves that array out. The index of a coefficient is its power, so this piece
  // is x = 1 + 2t, y = 3, w = 1.
  TGF_Create_Poly(nullptr, &p, 1, 0, -1, 0);
  p->x[0] = 1;
  p->x[1] = 2;
  p->y[0] = 3;
  p->w[0] = 1;
  // The shift is multiplied by w: x becomes 2(1 + 2t) + 3 + 5 = 10 + 4t, and y becomes 9 - 1 = 8.
  // Raising y and w to degree 1 must fill their new coefficients with zero.
  TGF_Transform_Poly_Pieces(p, m, nullptr);
  ASSERT_EQ(p->degree_x, 1);
  ASSERT_EQ(p->degree_y, 1);
  ASSERT_EQ(p->degree_w, 1);
  EXPECT_EQ(p->x[0], 2 * 1 + 1 * 3 + 5 * 1);
  EXPECT_EQ(p->x[1], 2 * 2);
  EXPECT_EQ(p->y[0], 3 * 3 - 1);
  EXPECT_EQ(p->y[1], 0);
  EXPECT_EQ(p->w[0], 1);
  EXPECT_EQ(p->w[1], 0);
  // Without w the translation goes into the constant terms.
  TGF_Poly_Piece* q = nullptr;
  TGF_Create_Poly(nullptr, &q, 1, 1, -1, -1);
  q->x[1] = 1;
  q->y[1] = 1;
  // From x = t and y = t this gives x = 5 + 3t and y = -1 + 3t, and no w array may appear.
  TGF_Transform_Poly_Pieces(q, m, nullptr);
  EXPECT_EQ(q->w, nullptr);
  EXPECT_EQ(q->x[0], 5);
  EXPECT_EQ(q->x[1], 3);
  EXPECT_EQ(q->y[0], -1);
  EXPECT_EQ(q->y[1], 3);
  TGF_Free_Poly_List(&p, nullptr);
  TGF_Free_Poly_List(&q, nullptr);
}

// Nothing is asserted: the test passes if each call returns. The matrix is a valid identity, so
// the null object is the one unusual argument.
TEST(Transform, NullsDoNothing) {
  const float m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  TGF_Transform_Signet(nullptr, m);
  TGF_Transform_Contour(nullptr, nullptr, m);
  TGF_Mirror_Signet_X(nullptr);
  TGF_Mirror_Signet_List_Y(nullptr);
  TGF_Translate_Contour(nullptr, nullptr, 1, 1);
}

}  // namespace transform_test
