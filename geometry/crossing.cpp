// Crossings of line/circle segments and the crossing list.
#include "geometry/crossing.h"

#include <cmath>

#include "geometry/bbox.h"
#include "geometry/circle.h"
#include "geometry/lcx.h"

TGF_Crossing_List TGF_Crossings;

namespace {

template <class A, class B>
bool boxesOverlap(const A* a, const B* b) {
  if (!a || !b) return false;
  return !(a->XMin > b->XMax || b->XMin > a->XMax || a->YMin > b->YMax || b->YMin > a->YMax);
}

void putValue(double* target, double value) {
  if (target) *target = value;
}

// The tangent in the direction of travel at the segment's start or end,
// not normalised.
void travelTangent(const TGF_LCx_Segment* s, bool atEnd, double* tx, double* ty) {
  if (s->L_C == LINE) {
    *tx = s->u;
    *ty = s->v;
    return;
  }
  // The tangent is the radius vector turned by a quarter, and the signed radius gives it the
  // direction of travel. At (1, 0) on a circle around the origin, radius 1 gives (0, 1),
  // counterclockwise, and radius -1 gives (0, -1).
  const double px = atEnd ? s->end_x : s->start_x, py = atEnd ? s->end_y : s->start_y;
  *tx = s->radius * (s->v - py);
  *ty = s->radius * (px - s->u);
}

// A parameter on a circle segment from a point on its circle.
double arcParameter(const TGF_LCx_Segment* c, double x, double y) {
  // The angle swept from the start is scaled so that arcs are measured like lines, 0 at the start
  // and 1 at the end, and the tests below serve both.
  return TGF_Sweep_Angle(c->start_x - c->u, c->start_y - c->v, x - c->u, y - c->v, c->radius) / c->Te;
}

// The margin leaves out crossings at or next to an end; TGF_Intersect_Segments moves those off the
// end by stretching before it asks again.
bool interior(double t) { return t >= 1e-6 && t <= 0.999999; }

// Stretches A and B at the ends a crossing at (ta, tb) sits on.
void stretchAtCrossing(TGF_LCx_Segment* a, TGF_LCx_Segment* b, double ta, double tb) {
  if (std::fabs(ta) < 1e-6) TGF_Stretch_Segment(a, 0);
  else if (std::fabs(ta - 1) < 1e-6) TGF_Stretch_Segment(a, 1);
  if (std::fabs(tb) < 1e-6) TGF_Stretch_Segment(b, 0);
  else if (std::fabs(tb - 1) < 1e-6) TGF_Stretch_Segment(b, 1);
}

void recordPair(TGF_LCx_Segment* a, double ta, TGF_LCx_Segment* b, double tb, double x, double y) {
  TGF_Add_Crossing(a, ta, b, tb, x, y);
  TGF_Add_Crossing(b, tb, a, ta, x, y);
}

// The two crossing candidates of a pair with at least one circle, as
// parameters on A and B and points; -1 where a candidate does not exist.
struct Candidates {
  // A routine that finds no crossing writes nothing, so the -1 stays and fails both interior and
  // TGF_Crossing_At_End.
  double ta[2] = {-1, -1}, tb[2] = {-1, -1}, x[2] = {0, 0}, y[2] = {0, 0};
};

Candidates circleCandidates(const TGF_LCx_Segment* a, const TGF_LCx_Segment* b) {
  Candidates c;
  if (a->L_C == LINE) {
    TGF_Line_Circle_Params(a, b, &c.ta[0], &c.tb[0], &c.ta[1], &c.tb[1], &c.x[0], &c.y[0], &c.x[1], &c.y[1]);
  } else if (b->L_C == LINE) {
    // The circle comes first: its candidates in the opposite order.
    TGF_Line_Circle_Params(b, a, &c.tb[1], &c.ta[1], &c.tb[0], &c.ta[0], &c.x[1], &c.y[1], &c.x[0], &c.y[0]);
  } else {
    TGF_Circle_Circle_Params(a, b, &c.ta[0], &c.tb[0], &c.ta[1], &c.tb[1], &c.x[0], &c.y[0], &c.x[1], &c.y[1]);
  }
  return c;
}

bool onLineOf(const TGF_LCx_Segment* a, double px, double py) {
  return std::fabs(a->u * (a->start_y - py) - a->v * (a->start_x - px)) < 1e-6;
}

}  // namespace

bool TGF_BBox_Overlap(const TGF_BBox* a, const TGF_BBox* b) { return boxesOverlap(a, b); }
bool TGF_BBox_D_Overlap_BBox(const TGF_BBox_D* a, const TGF_BBox* b) { return boxesOverlap(a, b); }
bool TGF_BBox_D_Overlap(const TGF_BBox_D* a, const TGF_BBox_D* b) { return boxesOverlap(a, b); }

bool TGF_BBox_D_Near(const TGF_BBox_D* a, const TGF_BBox_D* b) {
  if (!a || !b) return false;
  return !(a->XMin - 1e-6 > b->XMax || b->XMin > a->XMax + 1e-6 || a->YMin - 1e-6 > b->YMax ||
           b->YMin > a->YMax + 1e-6);
}

bool TGF_Points_Coincide(double ax, double ay, double bx, double by) {
  return (std::fabs(ax) + 1) * 1e-6 > std::fabs(bx - ax) && (std::fabs(ay) + 1) * 1e-6 > std::fabs(by - ay);
}

bool TGF_Tangent_Meet(const TGF_LCx_Segment* a, const TGF_LCx_Segment* b, double* x, double* y) {
  if (!a || !b) return false;
  double ax, ay, bx, by;
  travelTangent(a, true, &ax, &ay);
  travelTangent(b, false, &bx, &by);
  // B's tangent is reversed to run back from its start, so the point counts when both factors are
  // at least zero, within 1e-6. With unit tangents, A ending at (10, 0) heading right and B
  // starting at (12, 2) heading up, both factors are 2 and the point is (12, 0).
  bx = -bx;
  by = -by;
  const double wx = a->end_x - b->start_x, wy = a->end_y - b->start_y;
  const double det = ax * by - ay * bx;
  if (!(std::fabs(det) > 1e-16)) return false;
  const double ta = (bx * wy - wx * by) / det;
  const double sb = (ax * wy - wx * ay) / det;
  putValue(x, a->end_x + ta * ax);
  putValue(y, a->end_y + ta * ay);
  return ta > -1e-6 && sb > -1e-6;
}

bool TGF_Line_Line_Params(const TGF_LCx_Segment* a, const TGF_LCx_Segment* b, double* ta, double* tb) {
  if (!a || !b) return false;
  const double wx = a->start_x - b->start_x, wy = a->start_y - b->start_y;
  // Sets the two lines equal and solves by cross products. For A from (0, 0) to (10, 0) and B from
  // (4, -2) to (4, 6) the determinant is -80, ta is 0.4 and tb is 0.25.
  const double det = a->v * b->u - a->u * b->v;
  // The determinant is not scaled by the lengths, so two very short lines count as parallel
  // whatever their angle.
  if (!(std::fabs(det) >= 1e-6)) return false;
  putValue(ta, (b->v * wx - b->u * wy) / det);
  putValue(tb, (a->v * wx - a->u * wy) / det);
  return true;
}

bool TGF_Line_Circle_Params(const TGF_LCx_Segment* line, const TGF_LCx_Segment* circle, double* t1, double* c1,
                            double* t2, double* c2, double* x1, double* y1, double* x2, double* y2) {
  if (!line || !circle) return false;
  const double dx = line->u, dy = line->v;
  const double qx = line->start_x - circle->u, qy = line->start_y - circle->v;
  const double r = circle->radius;
  const double a = dx * dx + dy * dy;
  if (!(a > 1e-6)) return false;
  // Points on the line are put into the circle's equation; g is the halved linear term over a, and
  // h is the value under the root. For a line from (-10, 0) to (10, 0) and radius 5 around the
  // origin, g is -0.5 and h is 0.0625, giving 0.75 and 0.25. The crossing farther along the line
  // comes first.
  const double g = (qx * dx + qy * dy) / a;
  const double h = g * g - (qx * qx + qy * qy - r * r) / a;
  if (!(h >= 0)) return false;
  const double roots[2] = {std::sqrt(h) - g, -std::sqrt(h) - g};
  double* ts[2] = {t1, t2};
  double* cs[2] = {c1, c2};
  double* xs[2] = {x1, x2};
  double* ys[2] = {y1, y2};
  for (int k = 0; k < 2; ++k) {
    const double px = line->start_x + roots[k] * dx, py = line->start_y + roots[k] * dy;
    putValue(ts[k], roots[k]);
    putValue(cs[k], arcParameter(circle, px, py));
    putValue(xs[k], px);
    putValue(ys[k], py);
  }
  return true;
}

bool TGF_Circle_Circle_Params(const TGF_LCx_Segment* a, const TGF_LCx_Segment* b, double* a1, double* b1,
                              double* a2, double* b2, double* x1, double* y1, double* x2, double* y2) {
  if (!a || !b) return false;
  double p[2][2];
  if (!TGF_Circle_Circle_Points(a->u, a->v, a->radius, b->u, b->v, b->radius, &p[0][0], &p[0][1], &p[1][0],
                                &p[1][1]))
    return false;
  putValue(a1, arcParameter(a, p[0][0], p[0][1]));
  putValue(b1, arcParameter(b, p[0][0], p[0][1]));
  putValue(a2, arcParameter(a, p[1][0], p[1][1]));
  putValue(b2, arcParameter(b, p[1][0], p[1][1]));
  putValue(x1, p[0][0]);
  putValue(y1, p[0][1]);
  putValue(x2, p[1][0]);
  putValue(y2, p[1][1]);
  return true;
}

void TGF_Refresh_Segment(TGF_LCx_Segment* s) {
  if (!s) return;
  if (s->L_C != LINE) TGF_Circle_Center_D(s->start_x, s->start_y, s->end_x, s->end_y, s->radius, &s->u, &s->v);
  TGF_LCx_Update(s);
}

bool TGF_Crossing_At_End(double ta, double tb, const TGF_LCx_Segment* a, const TGF_LCx_Segment* b) {
  if (!a || !b) return false;
  const auto near = [](double t, double at) { return std::fabs(t - at) < 1e-6; };
  // For consecutive segments the ranges cut off their common joint, here ta = 1 and tb = 0, and
  // only the outer ends count. Without this the joint itself would be stretched as if it were a
  // crossing.
  if (a->next == b) {
    if (!(ta >= -1e-6 && ta <= 0.999999 && tb >= 1e-6 && tb <= 1.000001)) return false;
    return near(ta, 0) || near(tb, 1);
  }
  if (a->prev == b) {
    if (!(ta >= 1e-6 && ta <= 1.000001 && tb >= -1e-6 && tb <= 0.999999)) return false;
    return near(ta, 1) || near(tb, 0);
  }
  if (!(ta >= -1e-6 && ta <= 1.000001 && tb >= -1e-6 && tb <= 1.000001)) return false;
  return near(ta, 0) || near(ta, 1) || near(tb, 0) || near(tb, 1);
}

void TGF_Stretch_Segment(TGF_LCx_Segment* s, int end) {
  if (!s) return;
  // The step is ten times the margin of interior: on a straight segment a crossing at t = 1 moves
  // to about 0.99999, which passes as interior.
  const double dx = 1e-5 * (s->end_x - s->start_x), dy = 1e-5 * (s->end_y - s->start_y);
  if (end == 0) {
    s->start_x -= dx;
    s->start_y -= dy;
    TGF_Refresh_Segment(s);
    if (s->prev) {
      s->prev->end_x -= dx;
      s->prev->end_y -= dy;
      TGF_Refresh_Segment(s->prev);
    }
  } else {
    s->end_x += dx;
    s->end_y += dy;
    TGF_Refresh_Segment(s);
    if (s->next) {
      s->next->start_x += dx;
      s->next->start_y += dy;
      TGF_Refresh_Segment(s->next);
    }
  }
}

bool TGF_Intersect_Segments(TGF_LCx_Segment* a, TGF_LCx_Segment* b) {
  if (!a || !b) return false;
  bool recorded = false;
  if (a->L_C == LINE && b->L_C == LINE) {
    // Lines that follow each other meet at their joint and cross nowhere else, so they are dropped
    // here. Neighbours with a circle among them go on, as they can meet a second time.
    if (a->next == b || a->prev == b || !TGF_BBox_D_Near(&a->bounds, &b->bounds)) return false;
    double ta = -1, tb = -1;
    // Each pass stretches the ends the crossing sits on and computes it anew, until it is off the
    // ends or at least four stretches are used up. A pass counts one stretch or two, so the loop
    // always comes to an end.
    for (int stretches = 0;;) {
      if (TGF_BBox_D_Near(&a->bounds, &b->bounds)) TGF_Line_Line_Params(a, b, &ta, &tb);
      if (stretches >= 4 || !TGF_Crossing_At_End(ta, tb, a, b)) break;
      const bool stretchA = std::fabs(ta) < 1e-6 || std::fabs(ta - 1) < 1e-6;
      const bool stretchB = std::fabs(tb) < 1e-6 || std::fabs(tb - 1) < 1e-6;
      stretchAtCrossing(a, b, ta, tb);
      stretches += int(stretchA) + int(stretchB);
    }
    if (interior(ta) && interior(tb)) {
      recordPair(a, ta, b, tb, a->start_x + ta * a->u, a->start_y + ta * a->v);
      recorded = true;
    }
    return recorded;
  }
  if (!TGF_BBox_D_Overlap(&a->bounds, &b->bounds)) return false;
  Candidates c = circleCandidates(a, b);
  for (int k = 0; k < 2; ++k) {
    if (interior(c.ta[k]) && interior(c.tb[k])) {
      recordPair(a, c.ta[k], b, c.tb[k], c.x[k], c.y[k]);
      recorded = true;
    } else if (TGF_Crossing_At_End(c.ta[k], c.tb[k], a, b)) {
      stretchAtCrossing(a, b, c.ta[k], c.tb[k]);
      // A stretch changes both candidates, so both are computed anew, and the next turn of the
      // loop reads the new set. Unlike the line case, a candidate gets a single try.
      c = circleCandidates(a, b);
      if (interior(c.ta[k]) && interior(c.tb[k])) {
        recordPair(a, c.ta[k], b, c.tb[k], c.x[k], c.y[k]);
        recorded = true;
      }
    }
  }
  return recorded;
}

bool TGF_Separate_Collinear(TGF_LCx_Segment* a, const TGF_LCx_Segment* b) {
  if (!a || !b || a->L_C != LINE || b->L_C != LINE) return false;
  if (a->next == b || a->prev == b || b->next == a || b->prev == a) return false;
  if (!TGF_BBox_D_Near(&a->bounds, &b->bounds)) return false;
  bool moved = false;
  // Where doubles are spaced wider than the shift, A never leaves B's line:
  // a few shifts are all that can help.
  for (int shifts = 0; shifts < 8; ++shifts) {
    // A line this short gives no usable direction, and a zero length would divide by zero below.
    if (std::fabs(a->u) <= 1e-6 && std::fabs(a->v) <= 1e-6) break;
    if (!onLineOf(a, b->start_x, b->start_y) || !onLineOf(a, b->end_x, b->end_y)) break;
    // Scales the normal (v, -u) to a length of 0.001. For a line from (0, 0) to (100, 0) n is
    // 0.00001, so the start drops by about 0.00099999 and the end by about 0.00099992; the unequal
    // factors tilt the line slightly.
    const double n = 0.001 / std::sqrt(a->u * a->u + a->v * a->v);
    a->start_x += a->v * n * 1.00001233123;
    a->start_y -= a->u * n * 0.99998783427;
    a->end_x += a->v * n * 1.00007217868;
    a->end_y -= a->u * n * 0.99991754667;
    TGF_Refresh_Segment(a);
    if (a->prev) {
      a->prev->end_x = a->start_x;
      a->prev->end_y = a->start_y;
      TGF_Refresh_Segment(a->prev);
    }
    if (a->next) {
      a->next->start_x = a->end_x;
      a->next->start_y = a->end_y;
      TGF_Refresh_Segment(a->next);
    }
    moved = true;
  }
  return moved;
}

void TGF_Add_Crossing(TGF_LCx_Segment* segment, double t, TGF_LCx_Segment* other, double tOther, double x, double y) {
  TGF_Crossing* c = nullptr;
  // The fields next, link and visited are not set here; walking the list relies on VM_Get_Mem
  // handing out a null next.
  VM_Get_Mem(sizeof(TGF_Crossing), &c, nullptr);
  if (!c) return;
  c->segment = segment;
  c->t = t;
  c->other = other;
  c->t_other = tOther;
  c->x = x;
  c->y = y;
  if (TGF_Crossings.last) TGF_Crossings.last->next = c;
  else TGF_Crossings.first = c;
  TGF_Crossings.last = c;
}

void TGF_Free_Crossings() {
  TGF_Crossing* c = TGF_Crossings.first;
  while (c) {
    TGF_Crossing* next = c->next;
    VM_Free_Mem(sizeof(TGF_Crossing), &c, nullptr);
    c = next;
  }
  // Without this reset the next append would write its link into a freed record.
  TGF_Crossings = {};
}
