// Contour clean-up.
#include "geometry/simplify.h"

#include <cmath>
#include <vector>

#include "geometry/bbox.h"
#include "geometry/circle.h"
#include "geometry/contourbox.h"
#include "geometry/edit.h"
#include "geometry/joints.h"
#include "geometry/lcx.h"
#include "geometry/order.h"

// Strips contours of repeated points, empty pieces and joints without a real turn, then takes out
// of their tree those with too little left. Both tree clean-ups empty the shared list
// TGF_Removals, walk the tree cleaning each contour in place by its kind, and note the degenerate
// ones in the list. Contours are removed only after the walk, so its links do not change underway,
// and the tree is then sorted again. The list is one global, so two tree clean-ups must not
// overlap. TGF_Simplify_Contour, for a single contour, skips the list and frees directly.
TGF_Removal_List TGF_Removals;

namespace {

// The allowance grows with b: tol 0.01 allows a difference of 1 at b = 99 and of 0.01 at b = 0.
// Only b sets the scale, so swapping the arguments can change the answer.
bool nearValue(double a, double b, double tol) { return std::fabs(a - b) <= tol * (std::fabs(b) + 1); }

bool nearXY(double ax, double ay, double bx, double by, double tol) {
  return nearValue(ax, bx, tol) && nearValue(ay, by, tol);
}

// Corner wins over tangent and tangent over curve, in either order; any other pair keeps the kept
// point's type.
int32_t mergedType(int32_t kept, int32_t dropped) {
  const auto pair = [&](int32_t a, int32_t b) { return (kept == a && dropped == b) || (kept == b && dropped == a); };
  if (pair(TGF_POINT_CURVE, TGF_POINT_CORNER)) return TGF_POINT_CORNER;
  if (pair(TGF_POINT_CURVE, TGF_POINT_TANGENT)) return TGF_POINT_TANGENT;
  if (pair(TGF_POINT_TANGENT, TGF_POINT_CORNER)) return TGF_POINT_CORNER;
  return kept;
}

bool straightOrBack(double angle) { return angle < 0.001 || std::fabs(angle - 3.141592654) < 0.001; }

void freeCells() {
  TGF_Contour_Cell* c = TGF_Removals.first;
  TGF_Removals.first = nullptr;
  while (c) {
    TGF_Contour_Cell* next = c->next;
    VM_Free_Mem(sizeof(TGF_Contour_Cell), &c, nullptr);
    c = next;
  }
}

// A closed line/arc chain ends on a node repeating the first, so two nodes enclose nothing. An LCx
// segment carries both its ends, so there the closed limit is one.
bool degenerate(const TGF_Contour* c) {
  switch (c->kind) {
    case TGF_KIND_POINT_LIST:
    case TGF_KIND_XY_ARRAYS: return c->N <= 1;
    case TGF_KIND_LINE_ARC: return c->N <= 1 || (c->Closed && c->N == 2);
    case TGF_KIND_POLYNOMIAL:
    case TGF_KIND_BSPLINE: return c->N == 0;
    case TGF_KIND_LCX: return c->N <= 0 || (c->Closed && c->N == 1);
    default: return false;
  }
}

// The clean-up of one contour's kind; true when it ends degenerate.
bool cleanByKind(TGF_Contour* c, float tol, VM_Zone zone) {
  switch (c->kind) {
    case TGF_KIND_POINT_LIST: TGF_Simplify_Point_List(c, tol, zone); break;
    case TGF_KIND_LINE_ARC: TGF_Simplify_Line_Arc_Chain(c, tol, zone); break;
    case TGF_KIND_XY_ARRAYS: TGF_Simplify_XY_Arrays(c, tol, zone); break;
    case TGF_KIND_POLYNOMIAL: TGF_Drop_Empty_Poly_Pieces(c, zone); break;
    case TGF_KIND_BSPLINE: TGF_Drop_Empty_BSpline_Segments(c, zone); break;
    case TGF_KIND_LCX: TGF_Simplify_LCx_Ring(c, double(tol), zone); break;
    default: return false;
  }
  return degenerate(c);
}

// Collected contours taken out of the tree (their inner contours inserted
// again by containment); true when any were collected.
bool removeCollected(TGF_Contour** root, VM_Zone zone) {
  if (!TGF_Removals.first) return false;
  while (TGF_Contour_Cell* cell = TGF_Removals.first) {
    TGF_Removals.first = cell->next;
    *root = TGF_Remove_Contour_From_Tree(*root, cell->contour, zone);
    VM_Free_Mem(sizeof(TGF_Contour_Cell), &cell, nullptr);
  }
  return true;
}

// The direction of travel at a segment's start (atEnd false) or end.
void travelDirection(const TGF_LCx_Segment* s, bool atEnd, double* dx, double* dy) {
  // A line keeps its direction in u and v, a circle its centre. On a circle the direction is the
  // radius vector turned by 90 degrees, the radius sign choosing the sense: centre (0,0), point
  // (1,0) and a positive radius give (0,1). The length is not normalised, as the caller needs only
  // the angle.
  if (s->L_C == LINE) {
    *dx = s->u;
    *dy = s->v;
    return;
  }
  const double x = atEnd ? s->end_x : s->start_x, y = atEnd ? s->end_y : s->start_y;
  const double sign = TGF_Sign_D(s->radius);
  *dx = sign * (s->v - y);
  *dy = sign * (x - s->u);
}

int32_t countRingSegments(TGF_LCx_Segment* first) {
  int32_t n = 0;
  for (TGF_LCx_Segment* s = first; s; s = s->next == first ? nullptr : s->next) ++n;
  return n;
}

double chord(double ax, double ay, double bx, double by) { return std::hypot(bx - ax, by - ay); }

}  // namespace

// The cell goes to the tail, so contours are removed in the order they were noted. If no cell can
// be had, the contour is not noted and stays in the tree.
void TGF_Append_Contour_Cell(TGF_Contour_Cell** head, TGF_Contour* contour) {
  if (!head) return;
  TGF_Contour_Cell* cell = nullptr;
  VM_Get_Mem(sizeof(TGF_Contour_Cell), &cell, nullptr);
  if (!cell) return;
  cell->contour = contour;
  TGF_Contour_Cell** at = head;
  while (*at) at = &(*at)->next;
  *at = cell;
}

bool TGF_Points_Near(TGF_Point a, TGF_Point b, float tol) { return nearXY(a.x, a.y, b.x, b.y, tol); }

// Compacts in place, r reading and w writing. Each run is measured against its kept first point,
// not between neighbours, so a slow drift cannot swallow a long chain. A A B C becomes A B C with
// w = 3.
void TGF_Simplify_Point_List(TGF_Contour* c, float tol, VM_Zone zone) {
  if (!c || c->kind != TGF_KIND_POINT_LIST || c->N <= 1 || !c->data) return;
  TGF_Point* p = TGF_Points(c);
  const int32_t n = c->N;
  int32_t w = 0, r = 0;
  bool lastDropped = false;
  while (r < n - 1) {
    p[w] = p[r++];
    while (r < n && TGF_Points_Near(p[w], p[r], tol)) {
      p[w].type = mergedType(p[w].type, p[r].type);
      if (r == n - 1) lastDropped = true;
      ++r;
    }
    ++w;
  }
  if (!lastDropped) p[w++] = p[n - 1];
  if (w != n) {
    Signet owner{};
    owner.zone = zone;
    TGF_Resize_Points(&owner, c, w);
  }
}

// w is the index of the last kept point; the final point is handled after the loop, so the
// straight-run test cannot lose it. From (0,0) (1,0) (2,0) (2,2), the turn at r = 2 is 0, so (2,0)
// overwrites (1,0) and three points remain.
void TGF_Simplify_XY_Arrays(TGF_Contour* c, float tol, VM_Zone zone) {
  if (!c || c->kind != TGF_KIND_XY_ARRAYS || c->N <= 1 || !c->data) return;
  TGF_XY_Arrays* xy = TGF_XY(c);
  if (!xy->x || !xy->y) return;
  float* x = xy->x;
  float* y = xy->y;
  const int32_t n = c->N;
  const auto same = [&](int32_t a, int32_t b) { return nearXY(x[a], y[a], x[b], y[b], tol); };
  int32_t w = 0;
  for (int32_t r = 1; r < n - 1; ++r) {
    if (same(w, r)) continue;
    if (w > 0) {
      const double ux = double(x[w]) - x[w - 1], uy = double(y[w]) - y[w - 1];
      const double vx = double(x[r]) - x[w], vy = double(y[r]) - y[w];
      const double cross = ux * vy - uy * vx, dot = ux * vx + uy * vy;
      if (!(cross == 0 && dot == 0) && straightOrBack(std::fabs(std::atan2(cross, dot)))) {
        // The kept point lies in a straight or reversing run: it goes.
        --w;
        // After a step back the new point may lie on the one before the dropped point, as in A B
        // A; then it goes as well.
        if (same(w, r)) continue;
        x[w + 1] = x[r];
        y[w + 1] = y[r];
        ++w;
        continue;
      }
    }
    ++w;
    x[w] = x[r];
    y[w] = y[r];
  }
  if (!same(w, n - 1)) {
    ++w;
    x[w] = x[n - 1];
    y[w] = y[n - 1];
  }
  const int32_t count = w + 1;
  if (count != n) TGF_Resize_XY(c, count, zone);
}

void TGF_Simplify_Line_Arc_Chain(TGF_Contour* c, float tol, VM_Zone zone) {
  if (!c || c->kind != TGF_KIND_LINE_ARC) return;
  TGF_Line_Arc* first = TGF_Line_Arcs(c);
  if (!first) return;
  TGF_Line_Arc* prev = first;
  TGF_Line_Arc* cur = first->next;
  while (cur) {
    TGF_Line_Arc* next = cur->next;
    float a = 90;
    if (!cur->arc) {
      if (next && !next->arc) a = std::fabs(TGF_Line_Arc_Turn_Angle(first, cur));
    } else if (next && next->arc &&
               (std::fabs(cur->radius) + 1) * 22.5f * tol > std::fabs(cur->radius + next->radius)) {
      // Arcs go only when the path turns back with radii that nearly cancel: 10 and -10 at tol
      // 0.001 give 0 against 11 * 22.5 * 0.001, about 0.25. Angles are in degrees, and 90 is a
      // neutral value that keeps the node.
      const float t = std::fabs(TGF_Line_Arc_Turn_Angle(first, cur));
      a = t >= 90 ? t : 90;
    }
    bool drop = false;
    if (a < 0.35f || std::fabs(a - 180) < 0.35f) {
      // When the first arc is the longer one, what remains after the way back runs in its sense,
      // so the surviving arc changes sign.
      if (std::fabs(a - 180) < 0.35f && cur->arc && next && next->arc &&
          chord(prev->x, prev->y, cur->x, cur->y) > chord(cur->x, cur->y, next->x, next->y))
        next->radius = -next->radius;
      drop = true;
    } else if (nearXY(prev->x, prev->y, cur->x, cur->y, tol)) {
      drop = true;
    }
    if (drop) {
      prev->next = next;
      VM_Free_Mem(sizeof(TGF_Line_Arc), &cur, zone);
      --c->N;
      // A removal changes the turn at the joint before it, so the scan starts over; it ends
      // because each restart has one node fewer.
      prev = first;
      cur = first->next;
      continue;
    }
    prev = cur;
    cur = next;
  }
  // If the closing node was dropped as a near repeat, the new last node is only close to the
  // start; copying the coordinates closes the chain exactly.
  if (c->Closed) {
    TGF_Line_Arc* last = first;
    while (last->next) last = last->next;
    last->x = first->x;
    last->y = first->y;
  }
}

// link points at the pointer leading to the current piece, at first c->data itself, so removing
// the head needs no case of its own.
void TGF_Drop_Empty_Poly_Pieces(TGF_Contour* c, VM_Zone zone) {
  if (!c || c->kind != TGF_KIND_POLYNOMIAL) return;
  TGF_Poly_Piece** link = reinterpret_cast<TGF_Poly_Piece**>(&c->data);
  while (*link) {
    TGF_Poly_Piece* p = *link;
    if (p->PA >= p->PE) {
      *link = p->next;
      p->next = nullptr;
      TGF_Free_Poly_List(&p, zone);
      --c->N;
    } else {
      link = &p->next;
    }
  }
}

void TGF_Drop_Empty_BSpline_Segments(TGF_Contour* c, VM_Zone zone) {
  if (!c || c->kind != TGF_KIND_BSPLINE) return;
  TGF_BSpline_Segment** link = reinterpret_cast<TGF_BSpline_Segment**>(&c->data);
  while (*link) {
    TGF_BSpline_Segment* s = *link;
    if (s->Ta >= s->Te) {
      *link = s->next;
      s->next = nullptr;
      TGF_Free_BSpline_List(&s, zone);
      --c->N;
    } else {
      link = &s->next;
    }
  }
}

// Rebuilds the derived values after an end or the radius changed. An arc for which no centre is
// found becomes a line.
void TGF_Refresh_Segment_Or_Line(TGF_LCx_Segment* s) {
  if (!s) return;
  if (s->L_C != LINE) {
    double cx, cy;
    if (TGF_Circle_Center_D(s->start_x, s->start_y, s->end_x, s->end_y, s->radius, &cx, &cy)) {
      s->u = cx;
      s->v = cy;
      TGF_Arc_BBox_D(&s->bounds, s->start_x, s->start_y, s->end_x, s->end_y, cx, cy, s->radius);
      s->Te = TGF_Sweep_Angle(s->start_x - cx, s->start_y - cy, s->end_x - cx, s->end_y - cy, s->radius);
      return;
    }
    s->L_C = LINE;
  }
  TGF_LCx_Update(s);
}

void TGF_LCx_Remove_Segment(TGF_Contour* c, VM_Zone zone, TGF_LCx_Segment** segment) {
  if (!c || !segment || !*segment) return;
  TGF_LCx_Segment* s = *segment;
  TGF_LCx_Segment* t = s->next == s ? nullptr : s->next;
  TGF_LCx_Segment* p = s->prev == s ? nullptr : s->prev;
  if (t) {
    t->prev = p;
    t->start_x = s->start_x;
    t->start_y = s->start_y;
    // Of two arcs in opposite senses the one with the larger Te decides the direction of the
    // remainder, so the successor may have to flip its radius before it is rebuilt.
    if (s->L_C == CIRCLE && t->L_C == CIRCLE && (s->radius < 0) != (t->radius < 0) && s->Te > t->Te)
      t->radius = -t->radius;
    TGF_Refresh_Segment_Or_Line(t);
  }
  if (p) p->next = t;
  --c->N;
  // Going back to the predecessor lets its new joint be tested; at the head the successor takes
  // over as head instead.
  if (s != TGF_LCx(c)) {
    *segment = p;
  } else if (t) {
    c->data = t;
    *segment = t;
  } else {
    c->data = nullptr;
    c->N = 0;
    *segment = nullptr;
  }
  VM_Free_Mem(sizeof(TGF_LCx_Segment), &s, zone);
}

void TGF_Simplify_LCx_Ring(TGF_Contour* c, double tol, VM_Zone zone) {
  if (!c || c->kind != TGF_KIND_LCX) return;
  c->N = countRingSegments(TGF_LCx(c));
  TGF_LCx_Segment* s = TGF_LCx(c);
  while (s) {
    bool remove = nearXY(s->start_x, s->start_y, s->end_x, s->end_y, tol);
    TGF_LCx_Segment* t = s->next;
    if (!remove && t) {
      double ax, ay, bx, by;
      travelDirection(s, true, &ax, &ay);
      travelDirection(t, false, &bx, &by);
      const double cross = ax * by - ay * bx, dot = ax * bx + ay * by;
      if (cross == 0 && dot == 0) {
        remove = true;
      } else {
        const double angle = std::fabs(std::atan2(cross, dot));
        // Two lines merge when running straight on or back, two arcs only when running back with
        // nearly cancelling radii; a line beside an arc stays.
        if (s->L_C == LINE && t->L_C == LINE) remove = straightOrBack(angle);
        else if (s->L_C == CIRCLE && t->L_C == CIRCLE)
          remove = std::fabs(angle - 3.141592654) < 0.001 &&
                   (std::fabs(s->radius) + 1) * tol > std::fabs(s->radius + t->radius);
      }
    }
    if (remove) {
      TGF_LCx_Remove_Segment(c, zone, &s);
      continue;
    }
    s = s->next == TGF_LCx(c) ? nullptr : s->next;
  }
}

void TGF_Simplify_Tree_Contour(TGF_Contour* c, float tol, VM_Zone zone) {
  if (c && cleanByKind(c, tol, zone)) TGF_Append_Contour_Cell(&TGF_Removals.first, c);
}

void TGF_Simplify_Contour(TGF_Contour** c, float tol, VM_Zone zone) {
  if (c && *c && cleanByKind(*c, tol, zone)) TGF_Free_Contour(c, zone);
}

void TGF_Simplify_Tree_Walk(TGF_Contour* contour, float tol, VM_Zone zone) {
  // Pre-order: a contour, its inner contours, then its next sibling.
  std::vector<TGF_Contour*> pending;
  if (contour) pending.push_back(contour);
  while (!pending.empty()) {
    TGF_Contour* c = pending.back();
    pending.pop_back();
    TGF_Simplify_Tree_Contour(c, tol, zone);
    if (c->next) pending.push_back(c->next);
    if (c->inner) pending.push_back(c->inner);
  }
}

void TGF_Simplify_Signet(Signet* s, float tol) {
  if (!s) return;
  // Cells left by a direct call of the walk must not cause removals in this tree.
  freeCells();
  TGF_Simplify_Tree_Walk(s->root, tol, s->zone);
  if (!removeCollected(&s->root, s->zone)) return;
  TGF_Signet_BBox(s, s->root);
  TGF_Sort_Signet(s);
}

void TGF_Simplify_Contour_Tree(TGF_Contour** root, float tol, VM_Zone zone) {
  if (!root) return;
  freeCells();
  TGF_Simplify_Tree_Walk(*root, tol, zone);
  if (!removeCollected(root, zone)) return;
  *root = TGF_Sort_Contours(nullptr, *root);
}

void TGF_Remove_Outer_Contours(Signet* s) {
  if (!s || !s->root) return;
  freeCells();
  // The whole top level is listed before anything is removed, because removal inserts inner
  // contours again and these must not be taken for outer ones.
  for (TGF_Contour* c = s->root; c; c = c->next) TGF_Append_Contour_Cell(&TGF_Removals.first, c);
  removeCollected(&s->root, s->zone);
  TGF_Signet_BBox(s, s->root);
  TGF_Sort_Signet(s);
}
