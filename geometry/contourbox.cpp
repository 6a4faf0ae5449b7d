// Bounding boxes of contour elements and trees. Curves of the polynomial
// and B-spline kinds are boxed by sampling, arcs exactly.
#include "geometry/contourbox.h"

#include <algorithm>

#include "geometry/bbox.h"
#include "geometry/bspline.h"
#include "geometry/circle.h"
#include "geometry/poly.h"

namespace {

// Works out boxes from the bottom up: element data gives a contour's box, contour boxes give the
// Signet's EE, and EE boxes give those of lists and image sets. The upper steps read stored boxes
// and do not look at the elements again, so after a change TGF_Contour_BBox must run before
// TGF_Signet_BBox, as TGF_Signet_Update_BBoxes arranges. The element functions give the inverted
// empty box when there is nothing to measure, while the upper ones turn bounds still empty into
// numbers.
void merge(TGF_BBox* box, float xmin, float xmax, float ymin, float ymax) {
  box->XMin = std::min(box->XMin, xmin);
  box->XMax = std::max(box->XMax, xmax);
  box->YMin = std::min(box->YMin, ymin);
  box->YMax = std::max(box->YMax, ymax);
}

}  // namespace

void TGF_Points_BBox(TGF_BBox* box, const TGF_Point* points, int32_t n) {
  if (!box) return;
  TGF_Init_BBox(box);
  if (!points) return;
  for (int32_t i = 0; i < n; ++i) TGF_BBox_Add_Point(box, points[i].x, points[i].y);
}

void TGF_XY_BBox(TGF_BBox* box, const TGF_XY_Arrays* xy, int32_t n) {
  if (!box) return;
  TGF_Init_BBox(box);
  if (!xy || !xy->x || !xy->y) return;
  for (int32_t i = 0; i < n; ++i) TGF_BBox_Add_Point(box, xy->x[i], xy->y[i]);
}

void TGF_Line_Arc_BBox(TGF_BBox* box, const TGF_Line_Arc* first) {
  if (!box) return;
  TGF_Init_BBox(box);
  if (!first) return;
  *box = {first->x, first->x, first->y, first->y};
  // The current position: the first item is only a start point, whatever its arc value, and each
  // later item runs from here to its own x, y.
  float px = first->x, py = first->y;
  for (const TGF_Line_Arc* item = first->next; item; item = item->next) {
    if (item->arc == 0) {
      TGF_BBox_Add_Point(box, item->x, item->y);
    } else if (item->arc == 1) {
      float cx, cy;
      if (TGF_Circle_Center(px, py, item->x, item->y, item->radius, &cx, &cy)) {
        TGF_BBox arc;
        TGF_Arc_BBox(&arc, px, py, item->x, item->y, cx, cy, item->radius);
        merge(box, arc.XMin, arc.XMax, arc.YMin, arc.YMax);
      } else {
        // Without a centre the arc cannot be measured, so its end point alone counts.
        TGF_BBox_Add_Point(box, item->x, item->y);
      }
    } else {
      // An unknown arc value adds nothing and leaves the position where it was, so the next item
      // starts from the last one that counted.
      continue;
    }
    px = item->x;
    py = item->y;
  }
}

void TGF_Poly_Point(float t, const TGF_Poly_Piece* p, float* x, float* y) {
  if (!p || !x || !y) return;
  float px = TGF_Poly_Eval(&p->x, p->degree_x, t);
  float py = TGF_Poly_Eval(&p->y, p->degree_y, t);
  if (p->w && p->degree_w >= 0) {
    const float w = TGF_Poly_Eval(&p->w, p->degree_w, t);
    // With x = 6 and w = 2 the point lies at 3; a zero weight leaves the coordinates undivided.
    if (w != 0) {
      px /= w;
      py /= w;
    }
  }
  *x = px;
  *y = py;
}

void TGF_Poly_BBox(TGF_BBox* box, const TGF_Poly_Piece* first) {
  if (!box) return;
  TGF_Init_BBox(box);
  for (const TGF_Poly_Piece* p = first; p; p = p->next) {
    float x, y;
    // Stopping at 0.95 rather than 1 absorbs rounding in the sum: t takes ten values from 0 to
    // about 0.9, and the exact end 1 is added after the loop.
    for (float t = 0; t < 1.0f - 0.05f; t += 0.1f) {
      TGF_Poly_Point(t, p, &x, &y);
      TGF_BBox_Add_Point(box, x, y);
    }
    TGF_Poly_Point(1.0f, p, &x, &y);
    TGF_BBox_Add_Point(box, x, y);
  }
}

void TGF_BSpline_Point(float t, const TGF_BSpline_Segment* s, float* x, float* y) {
  if (!s || !x || !y) return;
  float px = TGF_BSpline_Value(s->knots, s->x, s->Dimension, s->Order, t, 0);
  float py = TGF_BSpline_Value(s->knots, s->y, s->Dimension, s->Order, t, 0);
  if (s->w) {
    const float w = TGF_BSpline_Value(s->knots, s->w, s->Dimension, s->Order, t, 0);
    if (w != 0) {
      px /= w;
      py /= w;
    }
  }
  *x = px;
  *y = py;
}

void TGF_BSpline_BBox(TGF_BBox* box, const TGF_BSpline_Segment* first) {
  if (!box) return;
  TGF_Init_BBox(box);
  for (const TGF_BSpline_Segment* s = first; s; s = s->next) {
    // Order and Dimension of at least 1 also keep the index in knots[Dimension] below within the
    // Order + Dimension knots.
    if (!s->knots || !s->x || !s->y || s->Order < 1 || s->Dimension < 1) continue;
    // Ten steps per knot: Order 3 and Dimension 4 over the range 0 to 1 give 70 steps of 1/70. The
    // loop stops half a step before Te, so rounding cannot add a sample there that the exact end
    // repeats.
    const float step = (s->Te - s->Ta) / (static_cast<float>(int64_t{s->Order} + s->Dimension) * 10.0f);
    float x, y;
    for (float t = s->Ta; t < s->Te - step / 2; t += step) {
      TGF_BSpline_Point(t, s, &x, &y);
      TGF_BBox_Add_Point(box, x, y);
      // A step too small to move t (or a non-finite one) ends the walk.
      if (!(t + step > t)) break;
    }
    if (!(s->Periodic && s->Te == s->knots[s->Dimension])) {
      TGF_BSpline_Point(s->Te, s, &x, &y);
      TGF_BBox_Add_Point(box, x, y);
    }
  }
}

void TGF_LCx_BBox(TGF_BBox* box, TGF_LCx_Segment* first) {
  if (!box) return;
  TGF_Init_BBox(box);
  TGF_LCx_Segment* s = first;
  while (s) {
    if (s->L_C == LINE) {
      // The bounds are written back into the segment, where later overlap tests such as the one in
      // separatePair read them.
      s->bounds = {std::min(s->start_x, s->end_x), std::max(s->start_x, s->end_x), std::min(s->start_y, s->end_y),
                   std::max(s->start_y, s->end_y)};
    } else {
      TGF_Arc_BBox_D(&s->bounds, s->start_x, s->start_y, s->end_x, s->end_y, s->u, s->v, s->radius);
    }
    merge(box, static_cast<float>(s->bounds.XMin), static_cast<float>(s->bounds.XMax),
          static_cast<float>(s->bounds.YMin), static_cast<float>(s->bounds.YMax));
    s = s->next;
    // Ends a closed ring; the while test ends a chain whose last next is null.
    if (s == first) break;
  }
}

void TGF_Contour_BBox(TGF_Contour* c) {
  if (!c) return;
  TGF_BBox box;
  switch (c->kind) {
    case TGF_KIND_POINT_LIST:
      if (c->line_arc) TGF_Line_Arc_BBox(&box, c->line_arc);
      else TGF_Points_BBox(&box, TGF_Points(c), c->N);
      break;
    case TGF_KIND_LINE_ARC: TGF_Line_Arc_BBox(&box, TGF_Line_Arcs(c)); break;
    case TGF_KIND_XY_ARRAYS: TGF_XY_BBox(&box, TGF_XY(c), c->N); break;
    case TGF_KIND_POLYNOMIAL: TGF_Poly_BBox(&box, TGF_Polys(c)); break;
    case TGF_KIND_BSPLINE: TGF_BSpline_BBox(&box, TGF_BSplines(c)); break;
    case TGF_KIND_LCX: TGF_LCx_BBox(&box, TGF_LCx(c)); break;
    // An unknown kind keeps the box it already had.
    default: return;
  }
  c->XMin = box.XMin;
  c->XMax = box.XMax;
  c->YMin = box.YMin;
  c->YMax = box.YMax;
}

void TGF_Signet_BBox(Signet* signet, const TGF_Contour* root) {
  if (!signet) return;
  TGF_BBox& box = signet->EE;
  TGF_Init_BBox(&box);
  TGF_For_Each_Contour(root, [&](const TGF_Contour* c) {
    TGF_BBox_Add_Point(&box, c->XMin, c->YMin);
    TGF_BBox_Add_Point(&box, c->XMax, c->YMax);
  });
  // With no contours at all the four bounds are still empty, and the box becomes 0, 0, 0, 0.
  if (box.XMin == TGF_EMPTY_LOW) box.XMin = 0;
  if (box.YMin == TGF_EMPTY_LOW) box.YMin = 0;
  if (box.XMax == TGF_EMPTY_HIGH) box.XMax = 0;
  if (box.YMax == TGF_EMPTY_HIGH) box.YMax = 0;
}

void TGF_Tree_BBoxes(TGF_Contour* root) {
  TGF_For_Each_Contour(root, [](TGF_Contour* c) { TGF_Contour_BBox(c); });
}

void TGF_Signet_Update_BBoxes(Signet* signet) {
  if (!signet) return;
  TGF_Tree_BBoxes(signet->root);
  TGF_Signet_BBox(signet, signet->root);
}

namespace {

void settleEmptyBounds(TGF_BBox* box) {
  // Each minimum is settled before its maximum, which borrows it: an untouched box becomes all
  // zero, and XMin = 5 without a maximum gives XMax = 5.
  if (box->XMin == TGF_EMPTY_LOW) box->XMin = 0;
  if (box->XMax == TGF_EMPTY_HIGH) box->XMax = box->XMin;
  if (box->YMin == TGF_EMPTY_LOW) box->YMin = 0;
  if (box->YMax == TGF_EMPTY_HIGH) box->YMax = box->YMin;
}

}  // namespace

void TGF_Signet_List_BBox(const TGF_Signet_List* list, TGF_BBox* box) {
  if (!box) return;
  TGF_Init_BBox(box);
  for (const TGF_Signet_List* cell = list; cell; cell = cell->next) {
    if (!cell->signet) continue;
    TGF_BBox_Add_Point(box, cell->signet->EE.XMin, cell->signet->EE.YMin);
    TGF_BBox_Add_Point(box, cell->signet->EE.XMax, cell->signet->EE.YMax);
  }
  settleEmptyBounds(box);
  if (box->YMin > box->YMax) *box = {0, 0, 0, 0};
}

// Covers the images array alone, from the EE boxes already stored; Signets in further do not
// count.
void TGF_Char_Image_Set_BBox(PS_Char_Image_Set* set) {
  if (!set) return;
  TGF_Init_BBox(&set->box);
  for (const Signet* s : set->images) {
    if (!s) continue;
    TGF_BBox_Add_Point(&set->box, s->EE.XMin, s->EE.YMin);
    TGF_BBox_Add_Point(&set->box, s->EE.XMax, s->EE.YMax);
  }
  settleEmptyBounds(&set->box);
}
