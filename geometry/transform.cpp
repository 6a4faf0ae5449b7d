// Affine transforms of contours and Signets.
//
// An arc item keeps the sign of its radius (negated under a matrix that
// reverses orientation) and takes |r| * sqrt(|det|) as its radius: the
// image circle's radius under rotations, mirrors and uniform scales. Under
// shear or unequal scale the item stays an arc through its transformed end
// points with that radius.
#include "geometry/transform.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/approx.h"
#include "geometry/circle.h"
#include "geometry/contourbox.h"
#include "geometry/matrix.h"

namespace {

// Treats the pair as the point (x, y, 1) and drops the third result, so there is no division by w:
// only affine matrices, with a last row of 0 0 1, give correct points here.
void apply(const float* m, float* x, float* y) {
  float ox, oy, oz;
  TGF_Mat3_Transform(m, *x, *y, 1, &ox, &oy, &oz);
  *x = ox;
  *y = oy;
}

// Determinant of the upper-left 2x2 part, since translation changes neither area nor orientation.
// Scaling by 2 and 3 gives 6; a mirror in x gives -1, and the negative sign is what flips arc
// radii.
float determinant(const float* m) { return m[0] * m[4] - m[1] * m[3]; }

// New coefficient arrays of a polynomial piece: row r of the matrix over
// the x, y and w arrays (a missing w counts as the constant 1).
std::vector<float> combine(const TGF_Poly_Piece* p, const float* row, int32_t n) {
  // The result has n + 1 coefficients, so n must be at least the degree of each array read below.
  // Shorter arrays add nothing to the higher slots, which amounts to padding them with zeros.
  std::vector<float> out(size_t(n) + 1, 0.0f);
  for (int32_t i = 0; i <= p->degree_x && p->x; ++i) out[size_t(i)] += row[0] * p->x[i];
  for (int32_t i = 0; i <= p->degree_y && p->y; ++i) out[size_t(i)] += row[1] * p->y[i];
  if (p->w && p->degree_w >= 0) {
    for (int32_t i = 0; i <= p->degree_w; ++i) out[size_t(i)] += row[2] * p->w[i];
  } else {
    // A constant 1 has only a coefficient of index 0, so the translation lands there alone: x = 3
    // + 2t under the row (1, 0, 10) becomes 13 + 2t.
    out[0] += row[2];
  }
  return out;
}

// Allocates and fills the new array before it frees the old one, so on failure the caller still
// has the old array and must keep its old degree. The freed size is rebuilt from oldDegree, which
// therefore has to match the array as it was allocated; a negative degree means there is nothing
// to free.
bool replaceArray(float** array, int32_t oldDegree, const std::vector<float>& values, VM_Zone zone) {
  float* fresh = nullptr;
  VM_Get_Mem(int64_t(values.size()) * 4, &fresh, zone);
  if (!fresh) return false;
  std::copy(values.begin(), values.end(), fresh);
  if (oldDegree >= 0) VM_Free_Mem((int64_t{oldDegree} + 1) * 4, array, zone);
  *array = fresh;
  return true;
}

void transformPiece(TGF_Poly_Piece* p, const float* m, VM_Zone zone) {
  const bool rational = p->w && p->degree_w >= 0;
  // Each output mixes x and y (and w when rational), so the arrays all grow to the highest degree:
  // x of degree 1 and y of degree 3 both end with degree 3.
  const int32_t n = std::max({p->degree_x, p->degree_y, rational ? p->degree_w : 0});
  if (n < 0) return;
  // All the combinations are computed from the old arrays before any of them is replaced, because
  // each row of the matrix reads x, y and w together.
  const std::vector<float> x = combine(p, m, n), y = combine(p, m + 3, n);
  if (rational) {
    const std::vector<float> w = combine(p, m + 6, n);
    if (!replaceArray(&p->w, p->degree_w, w, zone)) return;
    p->degree_w = n;
  }
  if (replaceArray(&p->x, p->degree_x, x, zone)) p->degree_x = n;
  if (replaceArray(&p->y, p->degree_y, y, zone)) p->degree_y = n;
}

void transformSignetBy(Signet* s, const float* m) { TGF_Transform_Signet(s, m); }

// Fills the two upper rows; the last row stays as the identity left it, which keeps the matrix
// affine.
void withMatrix(float m00, float m01, float m02, float m10, float m11, float m12, float* m) {
  TGF_Mat3_Identity(m);
  m[0] = m00;
  m[1] = m01;
  m[2] = m02;
  m[3] = m10;
  m[4] = m11;
  m[5] = m12;
}

// Mirrors the whole list about the centre of its common box, so the Signets also trade places
// instead of each flipping where it stands. The matrix is built once, before the loop, because the
// transforms move the outlines that the box was measured from. With x from 100 to 300 the map is
// x' = 400 - x.
void mirrorList(TGF_Signet_List* list, bool inX) {
  TGF_BBox box;
  TGF_Signet_List_BBox(list, &box);
  float m[9];
  if (inX) withMatrix(-1, 0, 2 * float((box.XMin + box.XMax) * 0.5), 0, 1, 0, m);
  else withMatrix(1, 0, 0, 0, -1, 2 * float((box.YMin + box.YMax) * 0.5), m);
  for (TGF_Signet_List* cell = list; cell; cell = cell->next) transformSignetBy(cell->signet, m);
}

}  // namespace

void TGF_Transform_Points(TGF_Point* points, int32_t count, const float* m) {
  if (!points || !m) return;
  for (int32_t i = 0; i < count; ++i) apply(m, &points[i].x, &points[i].y);
}

void TGF_Transform_XY_Arrays(TGF_XY_Arrays* xy, int32_t count, const float* m) {
  if (!xy || !xy->x || !xy->y || !m) return;
  for (int32_t i = 0; i < count; ++i) apply(m, &xy->x[i], &xy->y[i]);
}

void TGF_Transform_Line_Arc_List(TGF_Line_Arc* first, const float* m) {
  if (!m) return;
  const float det = determinant(m);
  const float scale = std::sqrt(std::fabs(det));
  for (TGF_Line_Arc* item = first; item; item = item->next) {
    apply(m, &item->x, &item->y);
    if (item->arc) {
      // A reversed orientation swaps the side on which the arc bulges, hence the sign change.
      // Scaling by (-2, 2) has determinant -4 and scale 2, so a radius of 5 becomes -10.
      float sign = TGF_Sign(item->radius);
      if (det < 0) sign = -sign;
      item->radius = sign * std::fabs(item->radius) * scale;
    }
  }
}

// The zone must be the one that the coefficient arrays were allocated from, since the old arrays
// are released to it and the new ones taken from it.
void TGF_Transform_Poly_Pieces(TGF_Poly_Piece* first, const float* m, VM_Zone zone) {
  if (!m) return;
  for (TGF_Poly_Piece* p = first; p; p = p->next) transformPiece(p, m, zone);
}

void TGF_Transform_BSpline_Segment(TGF_BSpline_Segment* s, const float* m) {
  // A segment without a positive order, two points or both coordinate arrays is left as it is.
  if (!s || !m || s->Order <= 0 || s->Dimension < 2 || !s->x || !s->y) return;
  // De Boor points are Cartesian; weights (when present) stay as they are.
  for (int32_t i = 0; i < s->Dimension; ++i) apply(m, &s->x[i], &s->y[i]);
}

void TGF_Transform_BSpline_List(TGF_BSpline_Segment* first, const float* m) {
  for (TGF_BSpline_Segment* s = first; s; s = s->next) TGF_Transform_BSpline_Segment(s, m);
}

void TGF_Transform_Contour(const Signet* signet, TGF_Contour* c, const float* m) {
  if (!c || !m) return;
  const VM_Zone zone = TGF_Zone_Of(signet);
  switch (c->kind) {
    case TGF_KIND_POINT_LIST:
      TGF_Transform_Points(TGF_Points(c), c->N, m);
      // The line/arc list of a point-list contour is derived from its points. If one exists, it is
      // freed and approximated again from the points already moved, rather than transformed
      // itself; if none exists, none is made.
      if (c->line_arc) {
        TGF_Free_Line_Arc_List(&c->line_arc, zone);
        int32_t n = 0;
        c->line_arc = TGF_Approx_Line_Arc_All(signet, TGF_Points(c), c->N, &n);
      }
      break;
    case TGF_KIND_LINE_ARC: TGF_Transform_Line_Arc_List(TGF_Line_Arcs(c), m); break;
    case TGF_KIND_XY_ARRAYS: TGF_Transform_XY_Arrays(TGF_XY(c), c->N, m); break;
    case TGF_KIND_POLYNOMIAL: TGF_Transform_Poly_Pieces(TGF_Polys(c), m, zone); break;
    case TGF_KIND_BSPLINE: TGF_Transform_BSpline_List(TGF_BSplines(c), m); break;
    default: break;
  }
  // Measured again from the moved element, not mapped from the old box, whose turned corners could
  // enclose more than the outline does.
  TGF_Contour_BBox(c);
}

void TGF_Transform_Contour_List(const Signet* signet, TGF_Contour* first, const float* m) {
  TGF_For_Each_Contour(first, [signet, m](TGF_Contour* c) { TGF_Transform_Contour(signet, c, m); });
}

// Siblings of the contour stay where they are; only the contour itself and everything below its
// inner list move.
void TGF_Transform_Contour_Tree(const Signet* signet, TGF_Contour* contour, const float* m) {
  if (!contour) return;
  TGF_Transform_Contour(signet, contour, m);
  TGF_Transform_Contour_List(signet, contour->inner, m);
}

void TGF_Transform_Signet(Signet* s, const float* m) {
  if (!s || !m) return;
  TGF_Transform_Contour_List(s, s->root, m);
  // Must follow the contour transforms, so that the box is taken from the moved outline; LMin and
  // RMax below then read EE.
  TGF_Signet_BBox(s, s->root);
  float unused = 0;
  // A side bearing is moved as the point (LSB, 0), so a shear leaves it unchanged and a
  // translation by 50 takes 20 to 70. The empty marker is not a coordinate and must not be
  // transformed.
  if (s->LSB != TGF_EMPTY_LOW) apply(m, &s->LSB, &unused);
  // The previous call may have written a y value here, and the right bearing has to start from y =
  // 0 as well.
  unused = 0;
  if (s->RSB != TGF_EMPTY_HIGH) apply(m, &s->RSB, &unused);
  s->LMin = std::min(s->LSB, s->EE.XMin);
  s->RMax = std::max(s->RSB, s->EE.XMax);
  TGF_BBox& bb = s->BB;
  // A BB without positive width and height is left untouched. Otherwise its four corners are
  // copied out, moved and enclosed again, because a rotation can exchange the extremes: a box from
  // (0, 0) to (10, 20) turned by a quarter becomes x 0 to 20 and y -10 to 0.
  if (bb.XMax > bb.XMin && bb.YMax > bb.YMin) {
    float xs[4] = {bb.XMin, bb.XMax, bb.XMin, bb.XMax};
    float ys[4] = {bb.YMin, bb.YMin, bb.YMax, bb.YMax};
    for (int i = 0; i < 4; ++i) apply(m, &xs[i], &ys[i]);
    bb = {*std::min_element(xs, xs + 4), *std::max_element(xs, xs + 4), *std::min_element(ys, ys + 4),
          *std::max_element(ys, ys + 4)};
  }
}

void TGF_Translate_Signet(Signet* s, float tx, float ty) {
  float m[9];
  withMatrix(1, 0, tx, 0, 1, ty, m);
  TGF_Transform_Signet(s, m);
}

void TGF_Translate_Contour(const Signet* s, TGF_Contour* c, float tx, float ty) {
  float m[9];
  withMatrix(1, 0, tx, 0, 1, ty, m);
  TGF_Transform_Contour(s, c, m);
}

// Scales about the origin, so an outline away from it also moves. One negative factor mirrors the
// outline and flips the arc signs.
void TGF_Scale_Signet(Signet* s, float sx, float sy) {
  float m[9];
  withMatrix(sx, 0, 0, 0, sy, 0, m);
  TGF_Transform_Signet(s, m);
}

void TGF_Scale_Contour(const Signet* s, TGF_Contour* c, float sx, float sy) {
  float m[9];
  withMatrix(sx, 0, 0, 0, sy, 0, m);
  TGF_Transform_Contour(s, c, m);
}

void TGF_Rotate_Signet(Signet* s, float a) {
  float m[9];
  // The angle is in radians, and a positive one turns the x axis towards negative y: at a quarter
  // turn (1, 0) goes to (0, -1).
  withMatrix(std::cos(a), std::sin(a), 0, -std::sin(a), std::cos(a), 0, m);
  TGF_Transform_Signet(s, m);
}

void TGF_Rotate_Contour(const Signet* s, TGF_Contour* c, float a) {
  float m[9];
  withMatrix(std::cos(a), std::sin(a), 0, -std::sin(a), std::cos(a), 0, m);
  TGF_Transform_Contour(s, c, m);
}

void TGF_Shear_Signet(Signet* s, float a) {
  float m[9];
  // Gives x' = x + y * tan(a) with y unchanged, so points on the baseline y = 0 stay put; at a =
  // pi/4 the point (0, 100) goes to (100, 100).
  withMatrix(1, std::tan(a), 0, 0, 1, 0, m);
  TGF_Transform_Signet(s, m);
}

void TGF_Shear_Contour(const Signet* s, TGF_Contour* c, float a) {
  float m[9];
  withMatrix(1, std::tan(a), 0, 0, 1, 0, m);
  TGF_Transform_Contour(s, c, m);
}

void TGF_Mirror_Signet_X(Signet* s) {
  // Checked here as well as in TGF_Transform_Signet, because EE is read to build the matrix first.
  if (!s) return;
  float m[9];
  // The offset is twice the centre of EE, so the outline flips in place. EE must match the current
  // outline, or the result is shifted.
  withMatrix(-1, 0, 2 * float((s->EE.XMin + s->EE.XMax) * 0.5), 0, 1, 0, m);
  TGF_Transform_Signet(s, m);
}

void TGF_Mirror_Signet_Y(Signet* s) {
  if (!s) return;
  float m[9];
  withMatrix(1, 0, 0, 0, -1, 2 * float((s->EE.YMin + s->EE.YMax) * 0.5), m);
  TGF_Transform_Signet(s, m);
}

void TGF_Mirror_Signet_List_X(TGF_Signet_List* list) { mirrorList(list, true); }
void TGF_Mirror_Signet_List_Y(TGF_Signet_List* list) { mirrorList(list, false); }
