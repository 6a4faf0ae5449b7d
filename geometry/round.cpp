// Corner rounding of line/circle contours.
#include "geometry/round.h"

#include <cmath>
#include <unordered_map>
#include <vector>

#include "geometry/bbox.h"
#include "geometry/contourbox.h"
#include "geometry/convert.h"
#include "geometry/lcx.h"
#include "geometry/simplify.h"
#include "geometry/treecopy.h"

namespace {

// Compares the tangent at the end of a (parameter 1) with that at the start of b (parameter 0);
// the result is in degrees, positive to the left.
double turnAt(const TGF_LCx_Segment* a, const TGF_LCx_Segment* b) {
  double ax = 0, ay = 0, bx = 0, by = 0;
  TGF_LCx_Tangent(a, 1, &ax, &ay);
  TGF_LCx_Tangent(b, 0, &bx, &by);
  return TGF_Turn_Angle(ax, ay, bx, by);
}

bool isCorner(const TGF_LCx_Segment* a, const TGF_LCx_Segment* b) { return a && b && std::fabs(turnAt(a, b)) > 2; }

// The centre of the fillet of offset d between A and B, and its parameters.
bool filletMeet(const TGF_LCx_Segment* a, const TGF_LCx_Segment* b, double d, double* s, double* r, double* x, double* y) {
  if (a->L_C == LINE && b->L_C == LINE) return TGF_Meet_Line_Line(a, b, d, s, r, x, y);
  if (a->L_C == LINE && b->L_C == CIRCLE) return TGF_Meet_Line_Circle(a, b, d, 0, s, r, x, y);
  if (a->L_C == CIRCLE && b->L_C == LINE) return TGF_Meet_Line_Circle(b, a, d, 1, r, s, x, y);
  if (a->L_C == CIRCLE && b->L_C == CIRCLE) return TGF_Meet_Circle_Circle(a, b, d, s, r, x, y);
  return false;
}

// The sign of d tells the side: a left turn with left = 5 gives -5, and the fillet's radius -d is
// then +5, a counter-clockwise arc. The signs of the given radii do not matter.
double offsetFor(double turn, float right, float left) {
  return turn > 0 ? -std::fabs(double(left)) : std::fabs(double(right));
}

// Counts rings and open chains alike: the walk ends on returning to the first segment or at a null
// link.
int32_t segmentTotal(TGF_LCx_Segment* first) {
  int32_t n = 0;
  for (TGF_LCx_Segment* s = first; s; s = s->next == first ? nullptr : s->next) ++n;
  return n;
}

// A pair whose B' lies just before A' takes in the whole ring: its fillet
// would free every other segment, and its meet is merely the fillet of the
// joint from B' to A' (often the one just made) found again. The widening
// never steps onto such a pair.
bool wholeRing(const TGF_LCx_Segment* wa, const TGF_LCx_Segment* wb) { return wb->next == wa; }

// The second pass shared by the rounding of all corners and of marked
// ones: fillets are written into `target`, whose segments correspond one
// for one to the source's.
void roundInto(TGF_Contour* source, TGF_Contour* target, float right, float left, bool marked, VM_Zone zone) {
  TGF_LCx_Segment* first = TGF_LCx(source);
  if (!first || !target || !TGF_LCx(target)) return;
  // Pairs the segments by walking both lists in step. Meets are computed on the unchanged source
  // and cuts are made in the target, so one fillet does not disturb the geometry the next is
  // computed from.
  std::unordered_map<const TGF_LCx_Segment*, TGF_LCx_Segment*> copyOf;
  {
    TGF_LCx_Segment* t = TGF_LCx(target);
    TGF_LCx_Segment* tFirst = t;
    for (TGF_LCx_Segment* s = first; s && t; s = s->next == first ? nullptr : s->next) {
      copyOf[s] = t;
      t = t->next == tFirst ? nullptr : t->next;
    }
  }
  const bool closed = first->prev != nullptr;
  const size_t ringLength = copyOf.size();
  // The guards keep a widened pair from running into fillets already made. They are moved after
  // each fillet: the back one follows the last fillet, the front one is set by the first.
  TGF_LCx_Segment* backGuard = closed ? first->next : nullptr;
  TGF_LCx_Segment* frontGuard = closed ? first : nullptr;
  bool firstFillet = true;
  bool passedFirst = false;
  TGF_LCx_Segment* a = first;
  for (size_t joints = 0; a && joints <= 2 * ringLength; ++joints) {
    TGF_LCx_Segment* b = a->next;
    if (!b) break;
    TGF_LCx_Segment* next = b;
    bool wanted = isCorner(a, b);
    // Here the cusp flags are set joint by joint; for the rounding of all corners
    // TGF_LCx_Round_Corners has set them beforehand.
    if (marked) {
      wanted = wanted && b->round_mark;
      if (wanted) a->cusp = b->cusp = 1;
    }
    const double turn = wanted ? turnAt(a, b) : 0;
    const double d = wanted ? offsetFor(turn, right, left) : 0;
    // d is 0 for a zero radius on this side, and the joint stays sharp.
    if (wanted && d != 0) {
      TGF_LCx_Segment* wa = a;
      TGF_LCx_Segment* wb = b;
      // Each step moves one end of the working pair; the guards (or a
      // chain's ends) stop it within one round of the ring.
      for (size_t steps = 0; steps <= 2 * ringLength; ++steps) {
        double s = 0, r = 0, cx = 0, cy = 0;
        if (filletMeet(wa, wb, d, &s, &r, &cx, &cy)) {
          auto ca = copyOf.find(wa), cb = copyOf.find(wb);
          // An earlier fillet may have freed one of the two copies; this joint is then left alone.
          if (ca == copyOf.end() || cb == copyOf.end()) break;
          double pax, pay, tax, tay, pbx, pby, tbx, tby;
          TGF_LCx_Point(wa, s, &pax, &pay);
          TGF_LCx_Tangent(wa, s, &tax, &tay);
          TGF_LCx_Point(wb, r, &pbx, &pby);
          TGF_LCx_Tangent(wb, r, &tbx, &tby);
          // The copies between the pair are freed: forget them.
          for (TGF_LCx_Segment* x = wa->next; x && x != wb; x = x->next) copyOf.erase(x);
          // Erasing other keys from the map leaves ca and cb valid, so their copies can still be
          // used here.
          TGF_LCx_Insert_Fillet(ca->second, pax, pay, tax, tay, cb->second, pbx, pby, tbx, tby, cx, cy, d, zone);
          // The segment that target->data points to may be among those just freed, so the ring
          // gets a head that survives. An open chain needs none: what is freed lies after wa, and
          // so after its head.
          if (closed && firstFillet) {
            target->data = ca->second;
            frontGuard = wa->next;
          }
          firstFillet = false;
          backGuard = wb->prev;
          // The walk goes on from the far side of the fillet, past the joints it swallowed.
          next = wb;
          break;
        }
        if (marked ? wa == backGuard && wb == frontGuard
                   : backGuard && frontGuard && backGuard->next == wa && frontGuard->prev == wb)
          break;
        const bool backBlocked = marked ? wa == backGuard : wa->prev == backGuard;
        const bool frontBlocked = marked ? (wb == frontGuard || wb->next == a) : (wb->next == frontGuard || wb->next == a);
        // The back end moves first. When it can go no further, the front end moves one segment and
        // the back end returns to a, so the pairs tried are (a, b), (a-1, b), (a-2, b), then (a,
        // b+1), (a-1, b+1) and so on.
        if (wa->prev && !backBlocked && wa->prev != wb && !wholeRing(wa->prev, wb) &&
            !(a->cusp && a->prev && a->prev->cusp)) {
          wa = wa->prev;
        } else if (wb->next && !frontBlocked && !wholeRing(a, wb->next) && !(b->cusp && b->next && b->next->cusp)) {
          // The front end has crossed the start of the list, so the joints from there on have had
          // their turn, and the outer loop ends after this one.
          if (wb == first) passedFirst = true;
          wb = wb->next;
          wa = a;
        } else {
          break;
        }
      }
    }
    if (passedFirst || next == first) break;
    a = next;
  }
}

}  // namespace

// The order matters: A is cut, the segments between are freed, B is cut, and then the arcs are
// linked from A towards B. The source of the points is not touched, so pa, pb and both tangents
// must be computed before the call.
void TGF_LCx_Insert_Fillet(TGF_LCx_Segment* a, double pax, double pay, double tax, double tay, TGF_LCx_Segment* b,
                           double pbx, double pby, double tbx, double tby, double cx, double cy, double d,
                           VM_Zone zone) {
  if (!a || !b) return;
  a->end_x = pax;
  a->end_y = pay;
  TGF_LCx_Update(a);
  for (TGF_LCx_Segment* s = a->next; s && s != b && s != a;) {
    // Read before the segment is freed. If B directly follows A the loop does nothing.
    TGF_LCx_Segment* following = s->next;
    VM_Free_Mem(sizeof(TGF_LCx_Segment), &s, zone);
    s = following;
  }
  b->start_x = pbx;
  b->start_y = pby;
  TGF_LCx_Update(b);
  const double turn = TGF_Turn_Angle(tax, tay, tbx, tby);
  // Rounds to the nearest number of 15 degree pieces: 90 degrees gives 6 pieces of 15, 20 degrees
  // gives a single piece of 20. Small turns still get one.
  int n = int(std::floor(std::fabs(turn) / 15 + 0.5));
  if (n < 1) n = 1;
  const double step = turn * TGF_PI / (180.0 * n), c = std::cos(step), sn = std::sin(step);
  double vx = pax - cx, vy = pay - cy;
  TGF_LCx_Segment* at = a;
  for (int k = 0; k < n; ++k) {
    TGF_LCx_Segment* f = nullptr;
    TGF_Create_LCx_Segment(&f, zone);
    // The run ends early when no segment is to be had; the list is still joined to B below.
    if (!f) break;
    f->L_C = CIRCLE;
    f->start_x = cx + vx;
    f->start_y = cy + vy;
    // Both new components are computed before either is stored, since each needs the old pair.
    const double rx = vx * c - vy * sn, ry = vx * sn + vy * c;
    vx = rx;
    vy = ry;
    // The last piece ends exactly where B starts: the rotations leave
    // it a few 1e-12 relative away, a gap in the ring.
    f->end_x = k + 1 == n ? pbx : cx + vx;
    f->end_y = k + 1 == n ? pby : cy + vy;
    f->u = cx;
    f->v = cy;
    f->radius = -d;
    TGF_LCx_Update(f);
    at->next = f;
    f->prev = at;
    at = f;
  }
  at->next = b;
  b->prev = at;
}

TGF_Contour* TGF_LCx_Round_Corners(const Signet* signet, TGF_Contour* k, float right, float left) {
  if (!k || k->kind != TGF_KIND_LCX || !TGF_LCx(k)) return nullptr;
  TGF_LCx_Segment* first = TGF_LCx(k);
  // The flags have to be complete before roundInto starts, because its widening also looks at the
  // flags of joints further on. In a ring the closing joint is marked before the loop ends.
  for (TGF_LCx_Segment* a = first; a;) {
    TGF_LCx_Segment* b = a->next;
    if (!b) break;
    if (isCorner(a, b)) a->cusp = b->cusp = 1;
    if (b == first) break;
    a = b;
  }
  const VM_Zone zone = TGF_Zone_Of(signet);
  TGF_Contour* copy = TGF_Copy_Contour_Into(signet, k);
  if (!copy) return nullptr;
  // The copy stands alone; the callers that copy whole trees attach siblings and inner contours.
  copy->inner = copy->next = nullptr;
  roundInto(k, copy, right, left, false, zone);
  TGF_Simplify_LCx_Ring(copy, 1e-12, zone);
  // Counted after the simplification, which can change the number of segments.
  copy->N = segmentTotal(TGF_LCx(copy));
  TGF_Contour_BBox(copy);
  return copy;
}

// Works in place on the target, which must still match the source segment for segment; a target
// already rounded no longer does.
void TGF_LCx_Round_Marked(VM_Zone zone, TGF_Contour* target, TGF_Contour* source, float right, float left) {
  if (!target || !source || source->kind != TGF_KIND_LCX || target->kind != TGF_KIND_LCX) return;
  roundInto(source, target, right, left, true, zone);
  TGF_Simplify_LCx_Ring(target, 1e-12, zone);
  target->N = segmentTotal(TGF_LCx(target));
  TGF_Contour_BBox(target);
}

TGF_Contour* TGF_Round_Contour_List(const Signet* signet, TGF_Contour* first, float right, float left) {
  // The const_cast is needed because rounding sets cusp flags on the source.
  return tgf_tree::copyLevel(first, [&](const TGF_Contour* c) {
    return TGF_LCx_Round_Corners(signet, const_cast<TGF_Contour*>(c), right, left);
  });
}

TGF_Contour* TGF_Round_Contour(const Signet* signet, TGF_Contour* contour, float right, float left) {
  return tgf_tree::copyWithInner(contour, [&](const TGF_Contour* c) {
    return TGF_LCx_Round_Corners(signet, const_cast<TGF_Contour*>(c), right, left);
  });
}

Signet* TGF_Round_Signet(const Signet* source, float right, float left) {
  if (!source) return nullptr;
  Signet* s = tgf_tree::signetForCopy(source);
  if (!s) return nullptr;
  // The new Signet is passed on, so the contours are made in its zone and not in that of the
  // source.
  s->root = TGF_Round_Contour_List(s, source->root, right, left);
  return s;
}

bool TGF_LCx_Find_Corner(const TGF_Contour* k, double x, double y, TGF_LCx_Segment** a, TGF_LCx_Segment** b) {
  if (!k || k->kind != TGF_KIND_LCX) return false;
  TGF_LCx_Segment* first = TGF_LCx(k);
  if (!first || !first->next || first->next == first) return false;
  for (TGF_LCx_Segment* s = first; s && s->next;) {
    const double dx = s->end_x - x, dy = s->end_y - y;
    // The squared distance is compared, 0.01 being 0.1 squared. The first joint near enough
    // decides: a and b are set even if it turns too little and the result is false.
    if (dx * dx + dy * dy < 0.01) {
      if (a) *a = s;
      if (b) *b = s->next;
      return isCorner(s, s->next);
    }
    s = s->next;
    if (s == first) break;
  }
  return false;
}

bool TGF_LCx_Fillet(const TGF_Contour* k, TGF_LCx_Segment* a, TGF_LCx_Segment* b, float radius, double* cx,
                    double* cy, double* pax, double* pay, double* pbx, double* pby) {
  if (!k || !TGF_LCx(k) || !a || !b || a == b) return false;
  if (!isCorner(a, b)) return false;
  // One radius serves both sides; the turn only chooses the sign.
  const double d = offsetFor(turnAt(a, b), radius, radius);
  if (d == 0) return false;
  TGF_LCx_Segment* wa = a;
  TGF_LCx_Segment* wb = b;
  const size_t limit = 2 * size_t(segmentTotal(TGF_LCx(k))) + 2;
  // The same search as in roundInto, back end first, but without guards. Where that one looks at
  // cusp flags, this one measures the turn and does not widen across a joint of 2 degrees or more,
  // so it works on contours without flags.
  for (size_t steps = 0; steps <= limit; ++steps) {
    double s = 0, r = 0, x = 0, y = 0;
    if (filletMeet(wa, wb, d, &s, &r, &x, &y)) {
      if (cx) *cx = x;
      if (cy) *cy = y;
      double px = 0, py = 0;
      TGF_LCx_Point(wa, s, &px, &py);
      if (pax) *pax = px;
      if (pay) *pay = py;
      TGF_LCx_Point(wb, r, &px, &py);
      if (pbx) *pbx = px;
      if (pby) *pby = py;
      return true;
    }
    // Both ends have gone round the ring and passed each other's start.
    if (wa == b->next && wb == a->prev) return false;
    if (wa->prev && wa->prev != b && wa->prev != wb && !wholeRing(wa->prev, wb) &&
        !(std::fabs(turnAt(wa->prev, wa)) >= 2)) {
      wa = wa->prev;
    } else if (wb->next && wb->next != a && !wholeRing(a, wb->next) && std::fabs(turnAt(wb, wb->next)) < 2) {
      wb = wb->next;
      wa = a;
    } else {
      return false;
    }
  }
  return false;
}
