// Stroke outlines of line/circle contours.
#include "geometry/stroke.h"

#include <cmath>
#include <unordered_set>
#include <vector>

#include "geometry/contourbox.h"
#include "geometry/convert.h"
#include "geometry/crossing.h"
#include "geometry/lcx.h"
#include "geometry/offset.h"
#include "geometry/orient.h"
#include "geometry/trace.h"

namespace {

// While a stroke is built, every piece made or freed here is recorded, so
// that pieces a cap or join code outside 0 to 2 leaves unconnected are
// still found (and freed with the outline) instead of being lost.
std::unordered_set<TGF_LCx_Segment*>* g_made = nullptr;

// Points g_made at its own set for its lifetime and clears it on every way out. Scopes must not
// nest, since the inner one would leave g_made null for the outer.
struct MadeScope {
  std::unordered_set<TGF_LCx_Segment*> made;
  MadeScope() { g_made = &made; }
  ~MadeScope() { g_made = nullptr; }
  MadeScope(const MadeScope&) = delete;
  MadeScope& operator=(const MadeScope&) = delete;
};

TGF_LCx_Segment* newPiece(int32_t kind, VM_Zone zone) {
  TGF_LCx_Segment* s = nullptr;
  TGF_Create_LCx_Segment(&s, zone);
  if (!s) return nullptr;
  s->L_C = kind;
  s->Te = 1;
  if (g_made) g_made->insert(s);
  return s;
}

void freePiece(TGF_LCx_Segment* s, VM_Zone zone) {
  if (!s) return;
  // Taken out of the record first, or settleRuns would later follow a freed piece.
  if (g_made) g_made->erase(s);
  VM_Free_Mem(sizeof(TGF_LCx_Segment), &s, zone);
}

TGF_LCx_Segment* newLine(double x0, double y0, double x1, double y1, VM_Zone zone) {
  TGF_LCx_Segment* s = newPiece(LINE, zone);
  if (!s) return nullptr;
  s->start_x = x0;
  s->start_y = y0;
  s->end_x = x1;
  s->end_y = y1;
  TGF_LCx_Update(s);
  return s;
}

void linkPieces(TGF_LCx_Segment* a, TGF_LCx_Segment* b) {
  if (a) a->next = b;
  if (b) b->prev = a;
}

// The last piece of a chain (following next) and the first (following
// prev); a ring gives the piece on the other side of the given one.
TGF_LCx_Segment* lastOf(TGF_LCx_Segment* s) {
  if (!s) return nullptr;
  TGF_LCx_Segment* at = s;
  while (at->next && at->next != s) at = at->next;
  return at;
}

TGF_LCx_Segment* firstOf(TGF_LCx_Segment* s) {
  if (!s) return nullptr;
  TGF_LCx_Segment* at = s;
  while (at->prev && at->prev != s) at = at->prev;
  return at;
}

void moveStart(TGF_LCx_Segment* s, double x, double y) {
  s->start_x = x;
  s->start_y = y;
  TGF_LCx_Update(s);
}

void moveEnd(TGF_LCx_Segment* s, double x, double y) {
  s->end_x = x;
  s->end_y = y;
  TGF_LCx_Update(s);
}

void unitTangent(const TGF_LCx_Segment* s, double t, double* x, double* y) {
  *x = *y = 0;
  TGF_LCx_Tangent(s, t, x, y);
  const double len = std::sqrt(*x * *x + *y * *y);
  if (len > 0) {
    *x /= len;
    *y /= len;
  }
}

// One connected run of pieces: its first piece and whether it is a ring.
struct Run {
  TGF_LCx_Segment* head = nullptr;
  bool ring = false;
  int32_t count = 0;
};

Run runOf(TGF_LCx_Segment* s, std::unordered_set<TGF_LCx_Segment*>* seen) {
  Run run;
  if (!s) return run;
  run.head = firstOf(s);
  run.ring = run.head->prev != nullptr;
  for (TGF_LCx_Segment* p = run.head; p; p = p->next == run.head ? nullptr : p->next) {
    seen->insert(p);
    ++run.count;
  }
  return run;
}

void takeRun(TGF_Contour* c, const Run& run) {
  c->data = run.head;
  c->N = run.count;
  c->Closed = run.ring;
  // An open run has no inside, so the orientation set by the caller is dropped; a ring keeps it.
  if (!run.ring) c->orientation = TGF_UNKNOWN_ORIENTED;
}

// Gives the outline contours their runs' first pieces and adds every run
// no contour reaches as an open contour of its own.
void settleRuns(TGF_Contour* o, const std::unordered_set<TGF_LCx_Segment*>& made, VM_Zone zone) {
  std::unordered_set<TGF_LCx_Segment*> seen;
  takeRun(o, runOf(TGF_LCx(o), &seen));
  TGF_Contour* tail = o;
  if (TGF_Contour* o2 = o->next) {
    // Both contours lead into the same run. The second gives up its data before it is freed, so
    // the pieces stay with the first.
    if (o2->data && seen.count(TGF_LCx(o2))) {
      o2->data = nullptr;
      o->next = nullptr;
      TGF_Free_Contour(&o2, zone);
    } else {
      takeRun(o2, runOf(TGF_LCx(o2), &seen));
      tail = o2;
    }
  }
  for (TGF_LCx_Segment* s : made) {
    if (seen.count(s)) continue;
    TGF_Contour* c = nullptr;
    TGF_Create_Contour(&c, TGF_KIND_LCX, zone);
    const Run run = runOf(s, &seen);
    if (!c) {
      TGF_LCx_Segment* head = run.head;
      TGF_Free_LCx_Ring(&head, zone);
      continue;
    }
    c->Color_Index = o->Color_Index;
    takeRun(c, run);
    if (run.ring) TGF_Update_Orientation(c);
    tail->next = c;
    tail = c;
  }
}

}  // namespace

// The side lies w to the left of the segment (y up); a negative w gives the right side, run
// backwards so that both sides can form one loop. For (0,0) to (10,0), w = 1 gives (0,1) to (10,1)
// and w = -1 gives (10,-1) to (0,-1). A segment without length is not shifted.
TGF_LCx_Segment* TGF_Stroke_Side_Line(const TGF_LCx_Segment* s, double w, VM_Zone zone) {
  if (!s) return nullptr;
  const double len = std::sqrt(s->u * s->u + s->v * s->v);
  const double k = len > 0 ? w / len : 0;
  const double du = w > 0 ? s->u : -s->u, dv = w > 0 ? s->v : -s->v;
  const double bx = w > 0 ? s->start_x : s->end_x, by = w > 0 ? s->start_y : s->end_y;
  const double x0 = bx - k * s->v, y0 = by + k * s->u;
  return newLine(x0, y0, x0 + du, y0 + dv, zone);
}

// With a signed radius the left side of an arc has radius r - w: for r = 10, w = 2 gives 8, and w
// = -2 gives 12, stored as -12 because the right side runs backwards. The ends are scaled from the
// centre by q, here 0.8 and 1.2.
TGF_LCx_Segment* TGF_Stroke_Side_Circle(const TGF_LCx_Segment* s, double w, VM_Zone zone) {
  if (!s) return nullptr;
  TGF_LCx_Segment* c = newPiece(CIRCLE, zone);
  if (!c) return nullptr;
  const double r = s->radius;
  double r2 = r - w;
  // A w beyond the radius would turn the arc inside out, as with r = 1 and w = 2. The side shrinks
  // to the centre instead and is marked as a cusp.
  if ((r2 < 0) != (r < 0)) r2 = 0;
  const double q = r != 0 ? r2 / r : 0;
  c->cusp = q == 0;
  c->u = s->u;
  c->v = s->v;
  const double sx = s->u + q * (s->start_x - s->u), sy = s->v + q * (s->start_y - s->v);
  const double ex = s->u + q * (s->end_x - s->u), ey = s->v + q * (s->end_y - s->v);
  if (w > 0) {
    c->start_x = sx, c->start_y = sy, c->end_x = ex, c->end_y = ey;
    c->radius = r2;
  } else {
    c->start_x = ex, c->start_y = ey, c->end_x = sx, c->end_y = sy;
    c->radius = -r2;
  }
  c->Te = TGF_Sweep_Angle(c->start_x - c->u, c->start_y - c->v, c->end_x - c->u, c->end_y - c->v, c->radius);
  return c;
}

TGF_LCx_Segment* TGF_Stroke_Side(const TGF_LCx_Segment* s, double w, VM_Zone zone) {
  if (!s) return nullptr;
  if (s->L_C == LINE) return TGF_Stroke_Side_Line(s, w, zone);
  if (s->L_C == CIRCLE) return TGF_Stroke_Side_Circle(s, w, zone);
  return nullptr;
}

// Either argument may be any piece of its open chain; the line runs from the end of the first
// chain to the start of the second. Passing two pieces of one chain closes it to a ring.
TGF_LCx_Segment* TGF_Connect_Straight(TGF_LCx_Segment* a, TGF_LCx_Segment* b, VM_Zone zone) {
  a = lastOf(a);
  b = firstOf(b);
  if (!a || !b) return nullptr;
  TGF_LCx_Segment* s = newLine(a->end_x, a->end_y, b->start_x, b->start_y, zone);
  if (!s) return nullptr;
  linkPieces(a, s);
  linkPieces(s, b);
  return s;
}

void TGF_Connect_Round(TGF_LCx_Segment* a, TGF_LCx_Segment* b, double cx, double cy, double w, double d,
                       VM_Zone zone) {
  a = lastOf(a);
  b = firstOf(b);
  if (!a || !b) return;
  double vx = a->end_x - cx, vy = a->end_y - cy;
  int n = 1;
  // One arc serves up to a quarter turn, and each further half turn begun adds one, up to four. A
  // cap with d = pi gets two quarter arcs, clockwise with y up: from (10,1) around (10,0) they end
  // at (11,0) and (10,-1).
  for (double rest = std::fabs(d); rest > 1.5707963267949 && n < 4; rest -= 3.1415926535898) ++n;
  const double step = -std::fabs(d) / n, c = std::cos(step), sn = std::sin(step);
  TGF_LCx_Segment* at = a;
  for (int k = 0; k < n; ++k) {
    const double rx = vx * c - vy * sn, ry = vx * sn + vy * c;
    vx = rx;
    vy = ry;
    TGF_LCx_Segment* p = newPiece(CIRCLE, zone);
    if (!p) break;
    p->start_x = at->end_x;
    p->start_y = at->end_y;
    p->end_x = cx + vx;
    p->end_y = cy + vy;
    p->u = cx;
    p->v = cy;
    p->radius = -w;
    p->Te = TGF_Sweep_Angle(p->start_x - cx, p->start_y - cy, p->end_x - cx, p->end_y - cy, -w);
    linkPieces(at, p);
    at = p;
  }
  linkPieces(at, b);
}

// Extends both ends along their tangents to the point where these meet: an end at (10,1) going
// (1,0) and a start at (11,0) going (0,-1) give det = 1, o = 1 and the corner (11,1). Nearly
// parallel tangents have no usable corner and get a straight connection.
void TGF_Connect_Miter(TGF_LCx_Segment* a, TGF_LCx_Segment* b, VM_Zone zone) {
  TGF_LCx_Segment* la = lastOf(a);
  TGF_LCx_Segment* fb = firstOf(b);
  if (!la || !fb) return;
  double ax = 0, ay = 0, bx = 0, by = 0;
  TGF_LCx_Tangent(la, 1, &ax, &ay);
  TGF_LCx_Tangent(fb, 0, &bx, &by);
  const double det = bx * ay - ax * by;
  if (!(std::fabs(det) > 1e-6)) {
    TGF_Connect_Straight(la, fb, zone);
    return;
  }
  const double wx = la->end_x - fb->start_x, wy = la->end_y - fb->start_y;
  const double o = (by * wx - bx * wy) / det;
  const double mx = la->end_x + o * ax, my = la->end_y + o * ay;
  TGF_LCx_Segment* from = la;
  // An arc cannot follow its tangent, so a separate line leads to the corner; a line just has its
  // end moved.
  if (la->L_C == CIRCLE) {
    TGF_LCx_Segment* s = newLine(la->end_x, la->end_y, mx, my, zone);
    if (s) {
      linkPieces(la, s);
      from = s;
    }
  } else {
    moveEnd(la, mx, my);
  }
  TGF_LCx_Segment* to = fb;
  if (fb->L_C == CIRCLE) {
    TGF_LCx_Segment* s = newLine(mx, my, fb->start_x, fb->start_y, zone);
    if (s) {
      linkPieces(s, fb);
      to = s;
    }
  } else {
    moveStart(fb, mx, my);
  }
  linkPieces(from, to);
}

// The sign of w picks what grows by |w|: the end if positive, the start if negative. A line of
// length 10 with w = 2 is scaled by 1.2 from its other end; an arc gets a tangent line added.
void TGF_Extend_Square(TGF_LCx_Segment* s, double w, VM_Zone zone) {
  if (!s) return;
  const double aw = std::fabs(w);
  if (s->L_C == LINE) {
    const double len = std::sqrt(s->u * s->u + s->v * s->v);
    if (!(len > 0)) return;
    const double f = (len + aw) / len, u = s->u * f, v = s->v * f;
    if (w > 0) moveEnd(s, s->start_x + u, s->start_y + v);
    else moveStart(s, s->end_x - u, s->end_y - v);
    return;
  }
  if (s->L_C != CIRCLE) return;
  double tx, ty;
  unitTangent(s, w > 0 ? 1 : 0, &tx, &ty);
  if (tx == 0 && ty == 0) return;
  if (w > 0) {
    TGF_LCx_Segment* l = newLine(s->end_x, s->end_y, s->end_x + aw * tx, s->end_y + aw * ty, zone);
    if (!l) return;
    TGF_LCx_Segment* after = s->next;
    linkPieces(s, l);
    if (after) linkPieces(l, after);
  } else {
    TGF_LCx_Segment* l = newLine(s->start_x - aw * tx, s->start_y - aw * ty, s->start_x, s->start_y, zone);
    if (!l) return;
    TGF_LCx_Segment* before = s->prev;
    linkPieces(l, s);
    if (before) linkPieces(before, l);
  }
}

// Builds the loop of left side, end connector, right side and start connector, and returns the
// piece before the left side. TGF_Stroke_Join relies on this order: two steps along next from the
// returned piece reach the end connector.
TGF_LCx_Segment* TGF_Stroke_Segment_Outline(const TGF_LCx_Segment* s, double w, int32_t cap, VM_Zone zone) {
  if (!s) return nullptr;
  TGF_LCx_Segment* left = TGF_Stroke_Side(s, w, zone);
  TGF_LCx_Segment* right = TGF_Stroke_Side(s, -w, zone);
  if (!left || !right) {
    freePiece(left, zone);
    freePiece(right, zone);
    return nullptr;
  }
  // At an inner joint the cap is ignored: the straight connector is provisional, and
  // TGF_Stroke_Join removes or bends it.
  if (s->next) {
    TGF_Connect_Straight(left, right, zone);
  } else if (cap == 0) {
    TGF_Connect_Straight(left, right, zone);
  } else if (cap == 1) {
    TGF_Connect_Round(left, right, s->end_x, s->end_y, w, 3.1415926535898, zone);
  } else if (cap == 2) {
    TGF_Extend_Square(left, w, zone);
    TGF_Extend_Square(right, -w, zone);
    TGF_Connect_Straight(left, right, zone);
  }
  if (s->prev) {
    TGF_Connect_Straight(right, left, zone);
  } else if (cap == 0) {
    TGF_Connect_Straight(right, left, zone);
  } else if (cap == 1) {
    TGF_Connect_Round(right, left, s->start_x, s->start_y, w, 3.1415926535898, zone);
  } else if (cap == 2) {
    // The right side runs backwards, so at the start of the path its end is what grows; the signs
    // are swapped against the end cap.
    TGF_Extend_Square(left, -w, zone);
    TGF_Extend_Square(right, w, zone);
    TGF_Connect_Straight(right, left, zone);
  }
  return left->prev;
}

// Shifts the joint after a by 0.005 * w, 0.01 for w = 2, along the change of direction, to part
// connectors lying on each other. The next piece's start moves along, so no gap opens.
void TGF_Nudge_Joint(double w, TGF_LCx_Segment* a) {
  if (!a || !a->next) return;
  TGF_LCx_Segment* n = a->next;
  double ox, oy, ix, iy;
  unitTangent(n, 0, &ox, &oy);
  unitTangent(a, 1, &ix, &iy);
  const double cx = ox - ix, cy = oy - iy, len = std::sqrt(cx * cx + cy * cy);
  if (len > 0) {
    a->end_x += cx * (0.005 * w / len);
    a->end_y += cy * (0.005 * w / len);
    if (a->L_C == LINE) TGF_LCx_Update(a);
  }
  n->start_x = a->end_x;
  n->start_y = a->end_y;
  if (n->L_C == LINE) TGF_LCx_Update(n);
}

// a is the end connector of the outline so far, b the start connector of the outline of s, and the
// result is the a of the next call. A null a means the first segment, with nothing to join yet.
TGF_LCx_Segment* TGF_Stroke_Join(TGF_LCx_Segment* a, TGF_LCx_Segment* b, const TGF_LCx_Segment* s, double w,
                                 int32_t join, double limit, VM_Zone zone) {
  if (!a) return b && b->next ? b->next->next : nullptr;
  if (!b || !s) return a;
  TGF_LCx_Segment* next = b->next ? b->next->next : nullptr;
  const double vx = s->start_x, vy = s->start_y;
  if (TGF_Points_Coincide(a->start_x, a->start_y, b->end_x, b->end_y) &&
      TGF_Points_Coincide(a->end_x, a->end_y, b->start_x, b->start_y)) {
    // A smooth joint: both connectors go, the sides run on.
    TGF_LCx_Segment *ap = a->prev, *an = a->next, *bp = b->prev, *bn = b->next;
    // Where the connectors are neighbours, the new links have to skip both, or they would lead to
    // a freed piece.
    if (ap == b) ap = bp;
    if (bn == a) bn = an;
    if (an == b) an = bn;
    if (bp == a) bp = ap;
    linkPieces(ap, bn);
    linkPieces(bp, an);
    if (!ap && bn) bn->prev = nullptr;
    if (!bp && an) an->prev = nullptr;
    // A ring closing on itself (one whole circle) hands on its left side.
    if (next == a) next = ap;
    if (next == b) next = bn;
    freePiece(a, zone);
    freePiece(b, zone);
    return next;
  }
  double theta;
  if (TGF_Points_Coincide(a->start_x, a->start_y, b->start_x, b->start_y) &&
      TGF_Points_Coincide(a->end_x, a->end_y, b->end_x, b->end_y)) {
    // The path turns back on itself: the coinciding connectors move apart.
    TGF_Nudge_Joint(w, a);
    TGF_Nudge_Joint(w, b->prev);
    theta = -3.141592654;
  } else {
    double ax = 0, ay = 0, bx = 0, by = 0;
    TGF_LCx_Tangent(s->prev, 1, &ax, &ay);
    TGF_LCx_Tangent(s, 0, &bx, &by);
    const double cross = ax * by - bx * ay, dot = ax * bx + ay * by;
    // A positive angle is a left turn with y up. If one side has no direction, the joint is
    // treated as a full turn back.
    theta = cross == 0 && dot == 0 ? -3.141592654 : std::atan2(cross, dot);
  }
  TGF_LCx_Segment* first;
  TGF_LCx_Segment* second;
  if (theta >= 0) {
    // A left turn: the left side runs through the vertex.
    TGF_LCx_Segment* aNext = a->next;
    TGF_LCx_Segment* bPrev = b->prev;
    // On the inner side both connectors are bent to meet at the vertex, so that side stays linked;
    // its overlaps are left to TGF_Clean_Stroke_Outline. first and second become the loose ends on
    // the outer side, in the order of travel.
    moveEnd(a, vx, vy);
    moveStart(b, vx, vy);
    linkPieces(a, b);
    if (bPrev && bPrev != a) bPrev->next = nullptr;
    if (aNext && aNext != b) aNext->prev = nullptr;
    first = bPrev != a ? bPrev : nullptr;
    second = aNext != b ? aNext : nullptr;
  } else {
    TGF_LCx_Segment* aPrev = a->prev;
    TGF_LCx_Segment* bNext = b->next;
    moveStart(a, vx, vy);
    moveEnd(b, vx, vy);
    linkPieces(b, a);
    if (aPrev && aPrev != b) aPrev->next = nullptr;
    if (bNext && bNext != a) bNext->prev = nullptr;
    first = aPrev != b ? aPrev : nullptr;
    second = bNext != a ? bNext : nullptr;
  }
  if (!first || !second) return next;
  switch (join) {
    case 0: {
      // The miter ratio is 1 / sin of half the angle between the segments. A right angle gives sin
      // = 0.707 and a ratio of 1.414, so a limit of 2 allows the miter and a limit of 1 does not.
      const double sn = std::sin(std::fabs(3.141592654 - theta) * 0.5);
      if (1 / sn <= limit) TGF_Connect_Miter(first, second, zone);
      else TGF_Connect_Straight(first, second, zone);
      break;
    }
    case 1: TGF_Connect_Round(first, second, vx, vy, w, theta, zone); break;
    case 2: TGF_Connect_Straight(first, second, zone); break;
    default: break;
  }
  return next;
}

// A closed source, known by the predecessor of its first segment, gives two outlines, the left
// side in o and the right side in o2. An open one gives a single loop around the path.
TGF_Contour* TGF_Stroke_Contour(const TGF_Contour* source, double w, int32_t cap, int32_t join, double limit,
                                VM_Zone zone) {
  if (!source || source->kind != TGF_KIND_LCX) return nullptr;
  TGF_LCx_Segment* first = TGF_LCx(source);
  if (!first) return nullptr;
  TGF_Contour* o = nullptr;
  TGF_Create_Contour(&o, TGF_KIND_LCX, zone);
  if (!o) return nullptr;
  o->Color_Index = source->Color_Index;
  {
    MadeScope scope;
    TGF_LCx_Segment* firstHandle = nullptr;
    std::unordered_set<const TGF_LCx_Segment*> walked;
    for (TGF_LCx_Segment* s = first; s && walked.insert(s).second; s = s->next == first ? nullptr : s->next) {
      TGF_LCx_Segment* h = TGF_Stroke_Segment_Outline(s, w, cap, zone);
      if (s == first) firstHandle = h;
      o->data = TGF_Stroke_Join(TGF_LCx(o), h, s, w, join, limit, zone);
    }
    if (first->prev) {
      TGF_Contour* o2 = nullptr;
      TGF_Create_Contour(&o2, TGF_KIND_LCX, zone);
      if (o2) {
        o2->Color_Index = source->Color_Index;
        // Taken before the closing join, which cuts the first connector out of its place between
        // the two sides.
        o2->data = firstHandle ? firstHandle->prev : nullptr;
        o2->orientation = TGF_CW_ORIENTED;
        o2->Closed = 1;
        o->next = o2;
      }
      o->data = TGF_Stroke_Join(TGF_LCx(o), firstHandle, first, w, join, limit, zone);
    }
    o->orientation = TGF_CW_ORIENTED;
    o->Closed = 1;
    // Has to run after the last join, when the links are final, and while the scope still holds
    // the record.
    settleRuns(o, scope.made, zone);
  }
  TGF_Tree_BBoxes(o);
  return TGF_Clean_Stroke_Outline(o, zone);
}

// Splits the raw outline at its crossings and traces new contours from the parts, so that overlaps
// can be pruned. Crossings must be collected before they are linked, and linked before the trace.
// The tree passed in is freed; the caller keeps only the result.
TGF_Contour* TGF_Clean_Stroke_Outline(TGF_Contour* tree, VM_Zone zone) {
  if (!tree) return nullptr;
  TGF_Remove_Tiny_Segments_Tree(tree, zone);
  // The crossings are shared state, so leftovers are cleared here and this call's own ones after
  // the trace.
  TGF_Free_Crossings();
  // The outline and its hole (an open part left by an unknown cap or join
  // code runs as a further sibling).
  std::vector<TGF_Contour*> parts;
  for (TGF_Contour* c = tree; c; c = c->next) parts.push_back(c);
  if (tree->inner) parts.push_back(tree->inner);
  for (TGF_Contour* c : parts) {
    TGF_Separate_Collinear_Contour(c);
    TGF_Add_Vertex_Crossings(c);
  }
  TGF_Self_Intersect_Tree(tree);
  TGF_Intersect_Siblings(tree);
  TGF_Link_Crossings();
  TGF_Contour* result = nullptr;
  TGF_Trace_LCx(&result, zone);
  TGF_Free_Crossings();
  result = TGF_Prune_Subtrees(result, 1, zone);
  TGF_Free_Contour_List(&tree, zone);
  return result;
}

void TGF_Set_Color_Tree(TGF_Contour* first, int32_t color) {
  TGF_For_Each_Contour(first, [color](TGF_Contour* c) { c->Color_Index = color; });
}

// Strokes this one contour w to each side, so the band is 2 * w wide. Stroking works on line and
// circle segments, hence the conversion before it and the one back to lines and arcs after it.
TGF_Contour* TGF_Offset_Contour_Tree(const TGF_Contour* contour, float w, int32_t cap, int32_t join, float limit,
                                     VM_Zone zone) {
  if (!contour) return nullptr;
  TGF_Contour* line = TGF_Contour_To_LCx(contour, zone);
  if (!line) return nullptr;
  line->inner = line->next = nullptr;
  TGF_Contour* outline = TGF_Stroke_Contour(line, w, cap, join, limit, zone);
  TGF_Free_Contour(&line, zone);
  TGF_Contour* result = TGF_LCx_To_Line_Arc_Tree(outline, zone);
  TGF_Free_Contour_List(&outline, zone);
  TGF_Set_Color_Tree(result, contour->Color_Index);
  return result;
}
