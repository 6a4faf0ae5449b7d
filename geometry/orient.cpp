// Contour orientation.
//
// An arc's own turn is its signed sweep angle (from its centre and the sign
// of its radius), so that arcs of more than half a turn count in full; the
// turn at each joint is the angle between the tangents that meet there.
#include "geometry/orient.h"

#include <cmath>
#include <vector>

#include "geometry/circle.h"
#include "geometry/lcx.h"

namespace {

struct Vec {
  double x = 0, y = 0;
};

double cross(Vec a, Vec b) { return a.x * b.y - a.y * b.x; }
double dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y; }

// The signed angle from a to b in radians, between -pi and pi, positive for a left turn with y up.
// Only the ratio of cross and dot matters, so tangents need no unit length: from (1, 0) to (0, 3)
// gives atan2(3, 0), a quarter turn. A zero vector gives 0 and adds nothing to the sum.
double turn(Vec a, Vec b) {
  const double c = cross(a, b), d = dot(a, b);
  if (c == 0 && d == 0) return 0;
  return std::atan2(c, d);
}

// A piece from p to q: straight, or an arc about (cx, cy) with radius r.
struct Piece {
  Vec start, end;
  double ownTurn = 0;
};

Piece straight(Vec p, Vec q) {
  const Vec t{q.x - p.x, q.y - p.y};
  return {t, t, 0};
}

// The tangents are the radius vectors turned by 90 degrees, and s flips them for a negative
// radius, which runs clockwise. About (0, 0) from p = (1, 0), r = 1 starts along (0, 1) and r = -1
// along (0, -1). The same s gives the sweep its sign after the conversion to radians.
Piece arc(Vec p, Vec q, double cx, double cy, double r) {
  const double s = r < 0 ? -1 : 1;
  Piece piece;
  piece.start = {s * (cy - p.y), s * (p.x - cx)};
  piece.end = {s * (cy - q.y), s * (q.x - cx)};
  const double sweep = TGF_Sweep_Angle(p.x - cx, p.y - cy, q.x - cx, q.y - cy, r) * TGF_PI / 180.0;
  piece.ownTurn = s * sweep;
  return piece;
}

// An item holds the end of its piece, so the start p has to come from the item before. An arc for
// which no centre is found counts as its chord.
Piece lineArcPiece(Vec p, const TGF_Line_Arc* item) {
  const Vec q{item->x, item->y};
  if (item->arc == 1) {
    float cx, cy;
    if (TGF_Circle_Center(float(p.x), float(p.y), item->x, item->y, item->radius, &cx, &cy))
      return arc(p, q, cx, cy, item->radius);
  }
  return straight(p, q);
}

Piece lcxPiece(const TGF_LCx_Segment* s) {
  const Vec p{s->start_x, s->start_y}, q{s->end_x, s->end_y};
  if (s->L_C == CIRCLE) return arc(p, q, s->u, s->v, s->radius);
  Piece piece;
  // For a line (u, v) is its direction, the same at both ends; for a circle the same fields hold
  // the centre.
  piece.start = piece.end = {s->u, s->v};
  return piece;
}

// The tolerance grows with the coordinate: 1e-6 near 0, about 0.001 at 999.
bool meets(double first, double last) { return (std::fabs(last) + 1) * 1e-6 > std::fabs(first - last); }

int32_t code(double sum) {
  // Written as a negated comparison so that a NaN sum also ends here. A simple closed curve sums
  // to plus or minus 2 pi, while the two loops of a figure eight cancel to about 0.
  if (!(std::fabs(sum) >= 1e-6)) return TGF_UNKNOWN_ORIENTED;
  return sum > 0 ? TGF_CCW_ORIENTED : TGF_CW_ORIENTED;
}

}  // namespace

int32_t TGF_Line_Arc_Orientation(const TGF_Line_Arc* first) {
  // The first item only gives the start point, so a list of one item has no piece.
  if (!first || !first->next) return TGF_UNKNOWN_ORIENTED;
  const TGF_Line_Arc* last = first;
  Vec beforeLast{first->x, first->y};
  while (last->next) {
    beforeLast = {last->x, last->y};
    last = last->next;
  }
  if (!meets(first->x, last->x) || !meets(first->y, last->y)) return TGF_UNKNOWN_ORIENTED;
  // Starting with the closing piece's end tangent lets the first round of the loop count the joint
  // at the start point. A counter-clockwise square then gets all four quarter turns, 2 pi.
  Vec previousEnd = lineArcPiece(beforeLast, last).end;
  Vec current{last->x, last->y};
  double sum = 0;
  for (const TGF_Line_Arc* item = first->next; item; item = item->next) {
    const Piece piece = lineArcPiece(current, item);
    current = {item->x, item->y};
    sum += piece.ownTurn;
    sum += turn(previousEnd, piece.start);
    previousEnd = piece.end;
  }
  return code(sum);
}

int32_t TGF_LCx_Orientation(const TGF_LCx_Segment* first) {
  // In a ring first->prev is the last segment; an open chain has none there and no orientation.
  if (!first || !first->prev) return TGF_UNKNOWN_ORIENTED;
  const TGF_LCx_Segment* last = first->prev;
  if (!meets(first->start_x, last->end_x) || !meets(first->start_y, last->end_y)) return TGF_UNKNOWN_ORIENTED;
  Vec previousEnd = lcxPiece(last).end;
  double sum = 0;
  const TGF_LCx_Segment* s = first;
  do {
    const Piece piece = lcxPiece(s);
    sum += piece.ownTurn;
    sum += turn(previousEnd, piece.start);
    previousEnd = piece.end;
    s = s->next;
  } while (s && s != first);
  return code(sum);
}

int32_t TGF_Contour_Orientation(const TGF_Contour* c) {
  if (!c || !c->Closed) return TGF_UNKNOWN_ORIENTED;
  if (c->kind == TGF_KIND_LINE_ARC) return TGF_Line_Arc_Orientation(TGF_Line_Arcs(c));
  if (c->kind == TGF_KIND_LCX) return TGF_LCx_Orientation(TGF_LCx(c));
  return TGF_UNKNOWN_ORIENTED;
}

void TGF_Update_Orientation(TGF_Contour* c) {
  if (c) c->orientation = TGF_Contour_Orientation(c);
}

namespace {

// Every contour of the sibling list `first` and of all inner levels.
template <class Visit>
void eachInList(TGF_Contour* first, Visit visit) {
  // Heads of lists still to be walked. The explicit stack keeps deep nesting off the call stack;
  // the visiting order is not by depth.
  std::vector<TGF_Contour*> pending;
  if (first) pending.push_back(first);
  while (!pending.empty()) {
    TGF_Contour* c = pending.back();
    pending.pop_back();
    for (; c; c = c->next) {
      visit(c);
      if (c->inner) pending.push_back(c->inner);
    }
  }
}

}  // namespace

void TGF_Update_Orientation_Tree(TGF_Contour* first) { eachInList(first, TGF_Update_Orientation); }

// Covers c and what lies inside it, but not its siblings, unlike the tree version.
void TGF_Update_Orientation_Contour(TGF_Contour* c) {
  if (!c) return;
  TGF_Update_Orientation(c);
  TGF_Update_Orientation_Tree(c->inner);
}

void TGF_Update_Orientation_Signet(Signet* s) {
  if (s) TGF_Update_Orientation_Tree(s->root);
}

void TGF_Reverse_Line_Arc(TGF_Line_Arc** first) {
  if (!first || !*first) return;
  TGF_Line_Arc* previous = nullptr;
  TGF_Line_Arc* item = *first;
  while (item) {
    TGF_Line_Arc* next = item->next;
    // The piece that used to end at `next` now ends at `item`.
    if (next) {
      // Both fields are taken from `next` before its own turn overwrites them. For A, B (arc,
      // radius 5), C (line) the result is C, B (line), A (arc, radius -5).
      item->arc = next->arc;
      if (next->arc == 1) item->radius = -next->radius;
    }
    item->next = previous;
    previous = item;
    item = next;
  }
  // The old last item now starts the list, and no piece ends at a start point.
  if (previous->arc != 0) {
    previous->arc = 0;
    previous->radius = 0;
  }
  *first = previous;
}

void TGF_Reverse_LCx(TGF_LCx_Segment** first) {
  if (!first || !*first) return;
  TGF_LCx_Segment* const start = *first;
  TGF_LCx_Segment* s = start;
  for (;;) {
    // Has to be saved before the swap, after which s->next leads backwards.
    TGF_LCx_Segment* oldNext = s->next;
    std::swap(s->start_x, s->end_x);
    std::swap(s->start_y, s->end_y);
    std::swap(s->next, s->prev);
    // A line turns round by negating its direction. A circle keeps its centre, and its sense lies
    // in the sign of the radius.
    if (s->L_C == LINE) {
      s->u = -s->u;
      s->v = -s->v;
    } else {
      s->radius = -s->radius;
    }
    // s stops on the old last segment, which becomes the head; its new start is the old end, so a
    // closed ring still begins at the same point.
    if (!oldNext || oldNext == start) break;
    s = oldNext;
  }
  *first = s;
}

void TGF_Set_Orientation(TGF_Contour* c, int32_t wanted) {
  if (!c || !c->Closed || (c->kind != TGF_KIND_LINE_ARC && c->kind != TGF_KIND_LCX)) return;
  // A cached value is used without measuring again, so after a change of the geometry
  // TGF_Update_Orientation has to run before this.
  const int32_t current = c->orientation != 0 ? c->orientation : TGF_Contour_Orientation(c);
  if (current != wanted) {
    if (c->kind == TGF_KIND_LINE_ARC) {
      TGF_Line_Arc* list = TGF_Line_Arcs(c);
      TGF_Reverse_Line_Arc(&list);
      // Reversal changes the head, so the contour must be given the new one.
      c->data = list;
    } else {
      TGF_LCx_Segment* ring = TGF_LCx(c);
      TGF_Reverse_LCx(&ring);
      c->data = ring;
    }
  }
  c->orientation = wanted;
}

// The two codes swap with each level: with counter-clockwise and clockwise, outer contours run
// counter-clockwise, holes clockwise and islands in the holes counter-clockwise again.
void TGF_Orient_Contour_Tree(TGF_Contour* first, int32_t a, int32_t b) {
  struct Level {
    TGF_Contour* first;
    int32_t code, other;
  };
  std::vector<Level> pending;
  if (first) pending.push_back({first, a, b});
  while (!pending.empty()) {
    const Level level = pending.back();
    pending.pop_back();
    for (TGF_Contour* c = level.first; c; c = c->next) {
      TGF_Set_Orientation(c, level.code);
      if (c->inner) pending.push_back({c->inner, level.other, level.code});
    }
  }
}

void TGF_Orient_Contour(TGF_Contour* c, int32_t a, int32_t b) {
  if (!c) return;
  TGF_Set_Orientation(c, a);
  // The codes go in swapped because the inner list is already one level down.
  TGF_Orient_Contour_Tree(c->inner, b, a);
}

void TGF_Orient_Signet(Signet* s, int32_t a, int32_t b) {
  if (s) TGF_Orient_Contour_Tree(s->root, a, b);
}
