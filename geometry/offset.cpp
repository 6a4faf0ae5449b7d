// Area offset of contour trees.
#include "geometry/offset.h"

#include <cmath>
#include <unordered_set>
#include <vector>

#include "geometry/bbox.h"
#include "geometry/close.h"
#include "geometry/contourbox.h"
#include "geometry/crossing.h"
#include "geometry/edit.h"
#include "geometry/lcx.h"
#include "geometry/order.h"
#include "geometry/orient.h"
#include "geometry/trace.h"

namespace {

bool crossesInside(double t) { return t >= 1e-6 && t <= 0.999999; }
bool nearUnit(double t) { return t >= -1e-6 && t <= 1.000001; }

double sq(double x) { return x * x; }

// A joint segment: a zeroed record of the general heap, colour index 0.
TGF_LCx_Segment* newJoint(TGF_LCx_Segment* a, TGF_LCx_Segment* b, int32_t kind, double radius) {
  TGF_LCx_Segment* s = nullptr;
  TGF_Create_LCx_Segment(&s, nullptr);
  if (!s) return nullptr;
  s->L_C = kind;
  s->radius = radius;
  s->start_x = a->end_x;
  s->start_y = a->end_y;
  s->end_x = b->start_x;
  s->end_y = b->start_y;
  TGF_Refresh_Segment(s);
  // The links between a and b are overwritten, so b must directly follow a; segments between them
  // would drop out of the list.
  s->prev = a;
  s->next = b;
  a->next = s;
  b->prev = s;
  return s;
}

// Where the tangent lines of A's end and B's start meet; `parallel` tells
// whether they meet at all.
bool tangentMeet(const TGF_LCx_Segment* a, const TGF_LCx_Segment* b, double* x, double* y, bool* parallel) {
  *x = *y = NAN;
  // x was preset to NaN, so a value that is still NaN afterwards means the tangents have no
  // meeting point. The returned flag is a separate answer, and callers use both.
  const bool holds = TGF_Tangent_Meet(a, b, x, y);
  *parallel = std::isnan(*x);
  return holds;
}

// Tries the two line/circle crossings in falling order of preference: one inside both segments,
// then one past the line's end, and last a new straight segment. The t values run along the line,
// the c values along the circle.
void repairLineCircle(TGF_LCx_Segment* a, TGF_LCx_Segment* b) {
  // With -1 as the start value, a crossing that is not reported fails every test below, and
  // control falls through to the line joint.
  double t1 = -1, c1 = -1, t2 = -1, c2 = -1, x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  TGF_Line_Circle_Params(a, b, &t1, &c1, &t2, &c2, &x1, &y1, &x2, &y2);
  if (crossesInside(t1) && crossesInside(c1)) return TGF_Move_Joint(a, b, x1, y1);
  if (crossesInside(t2) && crossesInside(c2)) return TGF_Move_Joint(a, b, x2, y2);
  double tx, ty;
  bool parallel;
  if (tangentMeet(a, b, &tx, &ty, &parallel)) {
    if (t1 > 0.999999 && t2 > 0.999999) {
      // Both crossings lie beyond the line's end, so the smaller parameter is the shorter
      // extension: t1 = 1.2 and t2 = 1.8 choose the first point.
      if (t2 > t1) return TGF_Move_Joint(a, b, x1, y1);
      return TGF_Move_Joint(a, b, x2, y2);
    }
    if (t1 > 0.999999) return TGF_Move_Joint(a, b, x1, y1);
    if (t2 > 0.999999) return TGF_Move_Joint(a, b, x2, y2);
    TGF_Insert_Line_Joint(a, b);
    // After the insertion a->next is the new joint, so this extends a to the tangent meeting point
    // and starts the joint there. If no joint could be created, a->next is still b and nothing may
    // be moved.
    if (a->next != b) TGF_Move_Joint(a, a->next, tx, ty);
    return;
  }
  TGF_Insert_Line_Joint(a, b);
  // Without a usable tangent meeting, the corner is extended only where the offset turned the
  // circle inside out; otherwise the straight bridge stays as inserted.
  if (b->cusp && !parallel && a->next != b) TGF_Move_Joint(a, a->next, tx, ty);
}

void repairCircleLine(TGF_LCx_Segment* a, TGF_LCx_Segment* b) {
  // The line comes second here, so its start is what gets extended, and t begins at 1 to fail the
  // tests for a crossing before that start. The -1 in c1 and c2 keeps nearUnit from accepting an
  // unreported crossing.
  double t1 = 1, c1 = -1, t2 = 1, c2 = -1, x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  TGF_Line_Circle_Params(b, a, &t1, &c1, &t2, &c2, &x1, &y1, &x2, &y2);
  if (nearUnit(t1) && nearUnit(c1)) return TGF_Move_Joint(a, b, x1, y1);
  if (nearUnit(t2) && nearUnit(c2)) return TGF_Move_Joint(a, b, x2, y2);
  double tx, ty;
  bool parallel;
  if (tangentMeet(a, b, &tx, &ty, &parallel)) {
    if (t1 < 1e-6 && t2 < 1e-6) {
      // Both crossings lie before the line's start, so the larger parameter is nearer: t1 = -0.5
      // and t2 = -0.1 choose the second point.
      if (t2 > t1) return TGF_Move_Joint(a, b, x2, y2);
      return TGF_Move_Joint(a, b, x1, y1);
    }
    if (t1 < 1e-6) return TGF_Move_Joint(a, b, x1, y1);
    if (t2 < 1e-6) return TGF_Move_Joint(a, b, x2, y2);
    TGF_Insert_Line_Joint(a, b);
    // Here the joint's far end is moved: b->prev is the new segment, and it and b come to share
    // the tangent meeting point.
    if (b->prev != a) TGF_Move_Joint(b->prev, b, tx, ty);
    return;
  }
  TGF_Insert_Line_Joint(a, b);
  if (a->cusp && !parallel && b->prev != a) TGF_Move_Joint(b->prev, b, tx, ty);
}

void repairCircleCircle(TGF_LCx_Segment* a, TGF_LCx_Segment* b, double d) {
  double a1 = -1, b1 = -1, a2 = -1, b2 = -1, x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  TGF_Circle_Circle_Params(a, b, &a1, &b1, &a2, &b2, &x1, &y1, &x2, &y2);
  if (crossesInside(a1) && crossesInside(b1)) return TGF_Move_Joint(a, b, x1, y1);
  if (crossesInside(a2) && crossesInside(b2)) return TGF_Move_Joint(a, b, x2, y2);
  // a1 starts at -1, so circles without a reported crossing skip this branch and get an arc joint.
  if (a1 > 0) {
    double tx, ty;
    bool parallel;
    if (tangentMeet(a, b, &tx, &ty, &parallel)) {
      // Neither crossing lies inside both arcs, so the one closer to the middle of the gap wins.
      // Squared distances are enough for the comparison, and a tie takes the second point.
      const double mx = (a->end_x + b->start_x) / 2, my = (a->end_y + b->start_y) / 2;
      if (sq(x1 - mx) + sq(y1 - my) < sq(x2 - mx) + sq(y2 - my)) return TGF_Move_Joint(a, b, x1, y1);
      return TGF_Move_Joint(a, b, x2, y2);
    }
    TGF_Insert_Line_Joint(a, b);
    return;
  }
  TGF_Insert_Arc_Joint(a, b, d);
}

// The segments of a ring or chain once each, in order.
std::vector<TGF_LCx_Segment*> segmentsOf(TGF_LCx_Segment* first) {
  // Collecting the pointers up front lets callers relink or free segments while they iterate.
  std::vector<TGF_LCx_Segment*> out;
  // A chain ends at a null link and a ring on its return to the first segment, so a segment linked
  // to itself is listed once.
  for (TGF_LCx_Segment* s = first; s; s = s->next == first ? nullptr : s->next) out.push_back(s);
  return out;
}

int32_t countSegments(TGF_LCx_Segment* first) { return int32_t(segmentsOf(first).size()); }

// The link that holds a list's first contour.
TGF_Contour** listLink(TGF_Contour** tree, TGF_Contour* parent, int32_t index) {
  if (!parent) return tree;
  // Index 0 means the list hangs below the parent; for other values `parent` is the contour whose
  // next link leads to the list.
  return index == 0 ? &parent->inner : &parent->next;
}

// Offsets go to the left of travel, so a clockwise contour gets smaller for negative d and a
// counter-clockwise one, such as a hole, for positive d. Zero shrinks neither.
bool shrinks(const TGF_Contour* c, double d) {
  return (c->orientation == TGF_CW_ORIENTED && d < 0) || (c->orientation == TGF_CCW_ORIENTED && d > 0);
}

bool vanishes(const TGF_Contour* c, double d) {
  // Both opposite sides move inwards by |d|. A contour 10 wide vanishes at d = -6, since 12 > 10,
  // but stays at d = -5, since equality does not count.
  const double span = 2 * std::fabs(d);
  return span > double(c->XMax) - double(c->XMin) || span > double(c->YMax) - double(c->YMin);
}

// Steps 1 to 4 of the self-overlap removal for one contour, then frees it.
TGF_Contour* resolveOne(TGF_Contour* c, VM_Zone zone) {
  TGF_Remove_Tiny_Segments(c, zone);
  // The crossing calls take no list argument and work on shared state, so it is emptied before
  // this contour's crossings are gathered and again once they have been traced.
  TGF_Free_Crossings();
  TGF_Add_Vertex_Crossings(c);
  TGF_Separate_Collinear_Contour(c);
  TGF_Self_Intersect_Contour(c);
  TGF_Link_Crossings();
  TGF_Contour* r = nullptr;
  TGF_Trace_LCx(&r, nullptr);
  TGF_Free_Crossings();
  // The orientation is read before c is freed; it selects the loops that run the same way as the
  // source contour.
  const int32_t m = c->orientation;
  r = TGF_Prune_Contours(r, m, nullptr);
  r = TGF_Prune_Contours(r, m, nullptr);
  r = TGF_Prune_Subtrees(r, m, nullptr);
  TGF_Free_Contour(&c, zone);
  return r;
}

// The offset of a line/circle working copy on the general heap, resolved
// into a line/arc tree in the zone; consumes the copy.
TGF_Contour* growCopy(TGF_Contour* copy, double d, VM_Zone zone) {
  // The copy is passed both as the tree and as the list to walk, so if its first contour is
  // removed the new head is written back to `copy`.
  TGF_Offset_Tree(&copy, copy, d, nullptr);
  TGF_Repair_Joints_Tree(copy, d);
  copy = TGF_Resolve_Self_Overlaps(copy, nullptr);
  TGF_Free_Crossings();
  TGF_Intersect_Siblings(copy);
  TGF_Link_Crossings();
  TGF_Contour* result = nullptr;
  TGF_Trace_Line_Arc(&result, zone);
  TGF_Free_Crossings();
  // Contours without crossings do not come out of the trace and are taken from the copy, which
  // therefore must not be freed before this call.
  result = TGF_Add_Uncut_Line_Arc(result, copy, zone);
  TGF_Free_Contour_List(&copy, nullptr);
  result = TGF_Prune_Contours(result, 1, zone);
  result = TGF_Prune_Subtrees(result, 1, zone);
  TGF_Close_Tree(result);
  return result;
}

}  // namespace

void TGF_Offset_Line(TGF_LCx_Segment* s, double d) {
  if (!s) return;
  const double len = std::sqrt(s->u * s->u + s->v * s->v);
  // A zero-length line has no direction to offset along; the negated test also turns away NaN.
  if (!(len > 0)) return;
  // (-v, u) / len is the unit normal to the left of travel. For u = 3, v = 4 and d = 10 the shift
  // is (-8, 6).
  const double dx = -d * s->v / len, dy = d * s->u / len;
  s->start_x += dx;
  s->start_y += dy;
  s->end_x += dx;
  s->end_y += dy;
  TGF_LCx_Update(s);
}

void TGF_Offset_Circle(TGF_LCx_Segment* s, double d) {
  if (!s) return;
  const double r = s->radius;
  if (r == 0) return;
  // The centre stays put and the ends move along their radii. The radius is signed: with d = 2, a
  // radius of 10 gives c = 0.8 and becomes 8, while -10 gives c = 1.2 and becomes -12.
  const double c = (r - d) / r;
  s->start_x = s->u + c * (s->start_x - s->u);
  s->start_y = s->v + c * (s->start_y - s->v);
  s->end_x = s->u + c * (s->end_x - s->u);
  s->end_y = s->v + c * (s->end_y - s->v);
  // A change of sign means the offset passed through the centre: r = 2 and d = 5 leave -3, with
  // the ends on the opposite side. Joint repair reads this flag.
  s->cusp = ((r - d) < 0) != (r < 0);
  s->radius = r - d;
  TGF_Arc_BBox_D(&s->bounds, s->start_x, s->start_y, s->end_x, s->end_y, s->u, s->v, s->radius);
}

void TGF_Offset_Segment(TGF_LCx_Segment** segment, double d) {
  if (!segment || !*segment) return;
  if ((*segment)->L_C == LINE) TGF_Offset_Line(*segment, d);
  else if ((*segment)->L_C == CIRCLE) TGF_Offset_Circle(*segment, d);
}

void TGF_Offset_Ring(TGF_Contour* contour, double d) {
  if (!contour || contour->kind != TGF_KIND_LCX) return;
  for (TGF_LCx_Segment* s : segmentsOf(TGF_LCx(contour))) TGF_Offset_Segment(&s, d);
}

void TGF_Offset_Tree(TGF_Contour** tree, TGF_Contour* first, double d, VM_Zone zone) {
  if (!tree || !first) return;
  TGF_Contour* parent = nullptr;
  int32_t index = 1;
  const bool inTree = TGF_Find_Parent_In_Tree(*tree, first, &parent, &index);
  // Every contour is visited once; a removal re-inserts inner contours
  // anywhere in the tree, so the walk starts again from the list's link.
  std::unordered_set<const TGF_Contour*> visited;
  TGF_Contour* head = first;
  for (bool restart = true; restart;) {
    restart = false;
    std::vector<TGF_Contour*> pending{head};
    while (!pending.empty() && !restart) {
      TGF_Contour* c = pending.back();
      pending.pop_back();
      if (!c) continue;
      // A contour already handled is not offset again after a restart, but its links are still
      // followed, because re-inserted contours may now hang below it.
      if (visited.count(c)) {
        pending.push_back(c->next);
        pending.push_back(c->inner);
        continue;
      }
      visited.insert(c);
      // The test uses the contour's box from before the offset, so it has to come ahead of
      // TGF_Offset_Ring.
      if (inTree && shrinks(c, d) && vanishes(c, d)) {
        *tree = TGF_Remove_Contour_From_Tree(*tree, c, zone);
        // The removed contour may have been the head itself, so the head is read again through the
        // link that holds the list.
        head = *listLink(tree, parent, index);
        restart = true;
        continue;
      }
      TGF_Offset_Ring(c, d);
      pending.push_back(c->next);
      pending.push_back(c->inner);
    }
    if (!head) break;
  }
}

void TGF_Move_Joint(TGF_LCx_Segment* a, TGF_LCx_Segment* b, double x, double y) {
  if (!a || !b) return;
  a->end_x = b->start_x = x;
  a->end_y = b->start_y = y;
  TGF_Refresh_Segment(a);
  TGF_Refresh_Segment(b);
}

void TGF_Insert_Line_Joint(TGF_LCx_Segment* a, TGF_LCx_Segment* b) {
  if (a && b) newJoint(a, b, LINE, 0);
}

void TGF_Insert_Arc_Joint(TGF_LCx_Segment* a, TGF_LCx_Segment* b, double d) {
  // The radius is a tenth larger than the offset distance and opposite in sign, so d = 5 gives
  // -5.5, an arc slightly flatter than one of radius 5.
  if (a && b) newJoint(a, b, CIRCLE, -1.1 * d);
}

void TGF_Repair_Joint(TGF_LCx_Segment* a, TGF_LCx_Segment* b, double d) {
  if (!a || !b) return;
  if (TGF_Points_Coincide(a->end_x, a->end_y, b->start_x, b->start_y))
    return TGF_Move_Joint(a, b, (a->end_x + b->start_x) / 2, (a->end_y + b->start_y) / 2);
  if (a->L_C == LINE && b->L_C == LINE) {
    // These start values fail both tests below, so lines without a reported crossing are bridged
    // by a line joint.
    double ta = -1, tb = 1;
    TGF_Line_Line_Params(a, b, &ta, &tb);
    // Either both lines must be extended to meet, as with ta = 1.3 and tb = -0.2, or they cross
    // within their own lengths and are trimmed. A mixed case such as ta = 1.3, tb = 0.5 gets a
    // line joint.
    if ((ta > 0.999999 && tb < 1e-6) || (nearUnit(ta) && nearUnit(tb)))
      return TGF_Move_Joint(a, b, a->start_x + ta * a->u, a->start_y + ta * a->v);
    return TGF_Insert_Line_Joint(a, b);
  }
  if (a->L_C == LINE && b->L_C == CIRCLE) return repairLineCircle(a, b);
  if (a->L_C == CIRCLE && b->L_C == LINE) return repairCircleLine(a, b);
  if (a->L_C == CIRCLE && b->L_C == CIRCLE) return repairCircleCircle(a, b, d);
}

void TGF_Repair_Joints(TGF_Contour* contour, double d) {
  if (!contour || contour->kind != TGF_KIND_LCX) return;
  TGF_LCx_Segment* first = TGF_LCx(contour);
  if (!first || !first->next || first->next == first) return;
  for (TGF_LCx_Segment* a = first; a;) {
    // b is fetched before the repair, so the walk steps over a joint inserted between a and b
    // instead of repairing it in turn.
    TGF_LCx_Segment* b = a->next;
    if (!b) break;
    TGF_Repair_Joint(a, b, d);
    if (b == first) break;
    a = b;
  }
  // Repairs may have added segments, so the stored count is renewed.
  contour->N = countSegments(TGF_LCx(contour));
}

void TGF_Repair_Joints_Tree(TGF_Contour* first, double d) {
  TGF_For_Each_Contour(first, [d](TGF_Contour* c) { TGF_Repair_Joints(c, d); });
}

void TGF_Join_Start_To_End(TGF_LCx_Segment* a, TGF_LCx_Segment* b) {
  if (!a || !b) return;
  b->start_x = a->end_x;
  b->start_y = a->end_y;
  TGF_Refresh_Segment(b);
}

void TGF_Remove_Tiny_Segments(TGF_Contour* contour, VM_Zone zone) {
  if (!contour || contour->kind != TGF_KIND_LCX) return;
  TGF_LCx_Segment* first = TGF_LCx(contour);
  for (TGF_LCx_Segment* s : segmentsOf(first)) {
    // Written as a negation so that a segment with NaN bounds is kept.
    if (!(s->bounds.XMax - s->bounds.XMin <= 1e-6 && s->bounds.YMax - s->bounds.YMin <= 1e-6)) continue;
    // A segment linked to itself has no real neighbours; treating those links as null keeps the
    // code below from writing to the segment about to be freed.
    TGF_LCx_Segment* before = s->prev == s ? nullptr : s->prev;
    TGF_LCx_Segment* after = s->next == s ? nullptr : s->next;
    if (before) before->next = after;
    if (after) after->prev = before;
    // Closes the gap by pulling the next segment's start back to the previous end; the previous
    // segment keeps its shape.
    if (before && after) TGF_Join_Start_To_End(before, after);
    if (s == first) first = after;
    VM_Free_Mem(sizeof(TGF_LCx_Segment), &s, zone);
  }
  contour->data = first;
  contour->N = countSegments(first);
  TGF_Contour_BBox(contour);
}

void TGF_Remove_Tiny_Segments_Tree(TGF_Contour* first, VM_Zone zone) {
  TGF_For_Each_Contour(first, [zone](TGF_Contour* c) { TGF_Remove_Tiny_Segments(c, zone); });
}

TGF_Contour* TGF_Resolve_Self_Overlaps(TGF_Contour* first, VM_Zone zone) {
  // Siblings from the last, so each result is inserted together with the
  // results of its later siblings; only inner levels recurse.
  std::vector<TGF_Contour*> list;
  for (TGF_Contour* c = first; c; c = c->next) list.push_back(c);
  TGF_Contour* later = nullptr;
  for (size_t i = list.size(); i-- > 0;) {
    TGF_Contour* c = list[i];
    TGF_Contour* inner = c->inner;
    // The contour is cut loose first because resolveOne frees it; its inner list was saved above
    // and is resolved separately.
    c->inner = c->next = nullptr;
    TGF_Contour* r = resolveOne(c, zone);
    r = TGF_Insert_Contour(r, TGF_Resolve_Self_Overlaps(inner, zone));
    later = TGF_Insert_Contour(r, later);
  }
  return later;
}

void TGF_Grow_Contour_Tree(const TGF_Contour* first, TGF_Contour** result, float d, VM_Zone zone) {
  if (!result) return;
  *result = nullptr;
  if (!first) return;
  TGF_Free_Crossings();
  TGF_Contour* copy = TGF_Tree_To_LCx(first, nullptr);
  // The direction must be settled before the offset, since it decides which side counts as left
  // and so whether d grows or shrinks a contour.
  TGF_Orient_Contour_Tree(copy, 1, 2);
  *result = growCopy(copy, d, zone);
}

void TGF_Grow_Contour(const TGF_Contour* contour, TGF_Contour** result, float d, VM_Zone zone) {
  if (!result) return;
  *result = nullptr;
  if (!contour) return;
  TGF_Free_Crossings();
  TGF_Contour* copy = TGF_Contour_Inner_To_LCx(contour, nullptr);
  TGF_Orient_Contour_Tree(copy, 1, 2);
  *result = growCopy(copy, d, zone);
}

void TGF_Grow_Single_Contour(const Signet* signet, const TGF_Contour* contour, TGF_Contour** result, float d) {
  if (!result) return;
  *result = nullptr;
  if (!contour) return;
  TGF_Free_Crossings();
  TGF_Contour* copy = TGF_Contour_To_LCx(contour, nullptr);
  if (copy) copy->inner = copy->next = nullptr;
  // Even a contour that runs as a hole in its source is turned clockwise here, so a positive d
  // enlarges it.
  TGF_Set_Orientation(copy, TGF_CW_ORIENTED);
  *result = growCopy(copy, d, TGF_Zone_Of(signet));
}

void TGF_Grow_Signet(const Signet* source, Signet** out, float d) {
  if (!out) return;
  *out = nullptr;
  if (!source) return;
  Signet* s = nullptr;
  TGF_Create_Signet(&s, source->name);
  if (!s) return;
  // The result is built in the new signet's own zone, and its box is then taken from the grown
  // tree rather than from the source.
  TGF_Grow_Contour_Tree(source->root, &s->root, d, s->zone);
  TGF_Signet_BBox(s, s->root);
  *out = s;
}
