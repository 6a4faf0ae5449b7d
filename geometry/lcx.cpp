// Line/circle segments.
#include "geometry/lcx.h"

#include <cmath>

#include "geometry/bbox.h"
#include "geometry/circle.h"
#include "psbase/vm.h"

// Evaluates straight and circular segments and finds where two of them meet once both are shifted
// sideways by one signed distance. TGF_LCx_Update derives the fields the other functions read, so
// it must run after a segment's end points, kind, centre or radius change. In a line u, v is the
// vector from start to end; in a circle it is the centre, and a positive radius means
// counterclockwise with y up. The meeting functions give parameters that run from 0 at a segment's
// start to 1 at its end, or 1e35 and -1e35 when there is no meeting.
void TGF_LCx_Update(TGF_LCx_Segment* s) {
  if (!s) return;
  if (s->L_C == LINE) {
    s->u = s->end_x - s->start_x;
    s->v = s->end_y - s->start_y;
    s->Te = 1;
    s->radius = 0;
    s->bounds = {std::fmin(s->start_x, s->end_x), std::fmax(s->start_x, s->end_x), std::fmin(s->start_y, s->end_y),
                 std::fmax(s->start_y, s->end_y)};
  } else {
    s->Te = TGF_Sweep_Angle(s->start_x - s->u, s->start_y - s->v, s->end_x - s->u, s->end_y - s->v, s->radius);
    TGF_Arc_BBox_D(&s->bounds, s->start_x, s->start_y, s->end_x, s->end_y, s->u, s->v, s->radius);
  }
}

namespace {

// The start point turned about the centre by t * Te degrees in the arc's sense.
void circlePoint(const TGF_LCx_Segment* s, double t, double* x, double* y) {
  // Te carries no sign, so the radius supplies the direction: Te 90 and t 0.5 turn the start by 45
  // degrees, clockwise if the radius is negative.
  double a = t * s->Te * TGF_PI / 180.0;
  if (s->radius < 0) a = -a;
  const double c = std::cos(a), sn = std::sin(a);
  const double px = s->start_x - s->u, py = s->start_y - s->v;
  *x = s->u + px * c - py * sn;
  *y = s->v + px * sn + py * c;
}

// The right-hand unit normal of a line segment, (0, 0) for a null vector.
void rightNormal(const TGF_LCx_Segment* s, double* nx, double* ny) {
  const double len = std::sqrt(s->u * s->u + s->v * s->v);
  if (len > 0) {
    *nx = s->v / len;
    *ny = -s->u / len;
  } else {
    *nx = *ny = 0;
  }
}

void store(double* target, double value) {
  if (target) *target = value;
}

}  // namespace

void TGF_LCx_Point(const TGF_LCx_Segment* s, double t, double* x, double* y) {
  if (!s || !x || !y) return;
  if (s->L_C == LINE) {
    *x = s->start_x + t * s->u;
    *y = s->start_y + t * s->v;
  } else {
    circlePoint(s, t, x, y);
  }
}

// A line's tangent is its whole vector, not a unit one. A circle's points along the travel because
// it is divided by the signed radius: one unit right of the centre, radius 1 gives (0, 1) and
// radius -1 gives (0, -1).
void TGF_LCx_Tangent(const TGF_LCx_Segment* s, double t, double* tx, double* ty) {
  if (!s || !tx || !ty) return;
  if (s->L_C == LINE) {
    *tx = s->u;
    *ty = s->v;
  } else if (s->L_C == CIRCLE) {
    const double r = s->radius;
    if (r == 0) {
      *tx = *ty = 0;
      return;
    }
    double px, py;
    circlePoint(s, t, &px, &py);
    *tx = (s->v - py) / r;
    *ty = (px - s->u) / r;
  } else {
    PS_Printf("LCx^.L_C : CIRCLE\n");
  }
}

// Degrees from a to b, counterclockwise for r >= 0 and clockwise otherwise, from 0 up to but not
// including 360. (1, 0) to (0, 1) is 90 for r = 1 and 0 - 90 + 360 = 270 for r = -1. Equal
// directions give 0, not a full turn.
double TGF_Sweep_Angle(double ax, double ay, double bx, double by, double r) {
  auto direction = [](double x, double y) {
    if (x == 0 && y == 0) return 0.0;
    double a = std::atan2(y, x) * 180.0 / TGF_PI;
    return a < 0 ? a + 360.0 : a;
  };
  const double alpha = direction(ax, ay), beta = direction(bx, by);
  double result = r >= 0 ? beta - alpha : alpha - beta;
  if (result < 0) result += 360.0;
  // Rounding may land exactly on a full turn.
  if (result >= 360.0) result -= 360.0;
  return result;
}

// Signed, positive counterclockwise: (1, 0) to (0, -1) has cross -1 and dot 0, hence -90. A null
// vector gives 0.
double TGF_Turn_Angle(double ax, double ay, double bx, double by) {
  const double cross = ax * by - ay * bx, dot = ax * bx + ay * by;
  if (cross == 0 && dot == 0) return 0;
  return std::atan2(cross, dot) * 180.0 / TGF_PI;
}

// Solves A + s * a = B + r * b after moving both starts by d along the right-hand normals. For a
// from (0, 0) to (10, 0), b from (10, 0) to (10, 10) and d = -1 the starts become (0, 1) and (9,
// 0), and the meeting is (9, 1) with s = 0.9 and r = 0.1.
bool TGF_Meet_Line_Line(const TGF_LCx_Segment* a, const TGF_LCx_Segment* b, double d, double* s, double* r,
                        double* x, double* y) {
  if (!a || !b) return false;
  const double det = b->u * a->v - a->u * b->v;
  if (std::fabs(det) <= 1e-16 || !std::isfinite(det)) {
    store(s, 1e35);
    store(r, -1e35);
    return false;
  }
  double nax, nay, nbx, nby;
  rightNormal(a, &nax, &nay);
  rightNormal(b, &nbx, &nby);
  const double ax = a->start_x + d * nax, ay = a->start_y + d * nay;
  const double bx = b->start_x + d * nbx, by = b->start_y + d * nby;
  const double wx = bx - ax, wy = by - ay;
  const double sv = (b->u * wy - wx * b->v) / det;
  const double rv = (a->u * wy - a->v * wx) / det;
  // The results are stored even when the meeting lies beyond a segment's end; only the return
  // value tells. For parallel lines x and y stay untouched.
  store(s, sv);
  store(r, rv);
  store(x, bx + rv * b->u);
  store(y, by + rv * b->v);
  return sv > 0 && sv < 1 && rv > 0 && rv < 1;
}

bool TGF_Meet_Line_Circle(const TGF_LCx_Segment* line, const TGF_LCx_Segment* circle, double d, int32_t order,
                          double* s, double* r, double* x, double* y) {
  if (!line || !circle) return false;
  double sv = 1e35, rv = -1e35;
  // Adding d to the signed radius moves the arc to the same side as the line: for d = 1, radius 5
  // becomes 6 and -5 becomes -4. A flipped sign means the arc has shrunk past its centre, so there
  // is no meeting.
  const double R = circle->radius + d;
  if (TGF_Sign_D(R) == TGF_Sign_D(circle->radius)) {
    double nx, ny;
    rightNormal(line, &nx, &ny);
    const double lx = line->start_x + d * nx, ly = line->start_y + d * ny;
    const double px = lx - circle->u, py = ly - circle->v;
    const double a = line->u * line->u + line->v * line->v;
    const double b = line->u * px + line->v * py;
    const double c = px * px + py * py - R * R;
    bool found = false;
    if (std::fabs(a) > 1e-16) {
      const double disc = b * b - a * c;
      if (disc > 1e-16) {
        const double root1 = (-b + std::sqrt(disc)) / a, root2 = (-b - std::sqrt(disc)) / a;
        const bool sameSign = TGF_Sign_D(d) == TGF_Sign_D(R);
        // As a is positive, root2 comes first along the line. Orders 0 and 1 choose opposite
        // roots, and the choice swaps when d and R differ in sign.
        const bool smaller = (order == 0 && sameSign) || (order == 1 && !sameSign);
        sv = smaller ? std::fmin(root1, root2) : std::fmax(root1, root2);
        found = true;
      }
    } else if (b != 0) {
      sv = c / (-2 * b);
      found = true;
    }
    if (found) {
      const double qx = lx + sv * line->u, qy = ly + sv * line->v;
      store(x, qx);
      store(y, qy);
      // The shifted arc keeps its centre, so the angle can be measured from the unshifted start. A
      // point on the centre has no direction, and r stays -1e35.
      if (qx != circle->u || qy != circle->v)
        rv = TGF_Sweep_Angle(circle->start_x - circle->u, circle->start_y - circle->v, qx - circle->u,
                             qy - circle->v, circle->radius) /
             circle->Te;
    }
  }
  store(s, sv);
  store(r, rv);
  return sv > 0 && sv < 1 && rv > 0 && rv < 1;
}

namespace {

// Two circles' meeting points on their radical line; centres closer than
// `apart` on both axes count as concentric. Where the centres lie more than
// `apart` apart in y the first point is the one of larger x. The points are
// taken from the foot of the radical line on the line of centres and the
// half chord: solving the radical line for x through its slope -dx / dy
// loses every digit once the centres lie nearly level (a few units off at
// dy = 1e-4 for glyph-sized circles).
bool circleMeets(double x1, double y1, double r1, double x2, double y2, double r2, double apart, double* px1,
                 double* py1, double* px2, double* py2) {
  const double dx = x2 - x1, dy = y2 - y1;
  double ax, ay, bx, by;
  if (std::fabs(dy) > apart) {
    const double dist = std::hypot(dx, dy);
    // foot is the distance from the first centre to the radical line. Centres (0, 0) and (0, 6)
    // with radii 5 give foot = 36 / 12 = 3, h2 = 2 * 8 = 16 and the points (4, 3) and (-4, 3).
    const double foot = ((r1 - r2) * (r1 + r2) + dist * dist) / (2 * dist);
    const double h2 = (r1 - foot) * (r1 + foot);
    // The negated test also refuses NaN. Touching circles have h2 = 0 and yield the same point
    // twice.
    if (!(h2 >= 0)) return false;
    const double h = std::sqrt(h2) / dist, side = dy > 0 ? h : -h;
    const double mx = x1 + foot * dx / dist, my = y1 + foot * dy / dist;
    ax = mx + side * dy;
    ay = my - side * dx;
    bx = mx - side * dy;
    by = my + side * dx;
  } else if (std::fabs(dx) > apart) {
    // Level centres make the radical line vertical at xx, and the point of smaller y comes first.
    const double xx = (r1 * r1 + x2 * x2 - x1 * x1 - r2 * r2) / (2 * dx);
    const double A = r1 * r1 - (x1 - xx) * (x1 - xx);
    if (!(A >= 0)) return false;
    ax = bx = xx;
    ay = y1 - std::sqrt(A);
    by = y1 + std::sqrt(A);
  } else {
    return false;
  }
  store(px1, ax);
  store(py1, ay);
  store(px2, bx);
  store(py2, by);
  return true;
}

}  // namespace

bool TGF_Circle_Intersections(double x1, double y1, double r1, double x2, double y2, double r2, double* px1,
                              double* py1, double* px2, double* py2) {
  return circleMeets(x1, y1, r1, x2, y2, r2, 1e-5, px1, py1, px2, py2);
}

bool TGF_Circle_Circle_Points(double x1, double y1, double r1, double x2, double y2, double r2, double* px1,
                              double* py1, double* px2, double* py2) {
  return circleMeets(x1, y1, r1, x2, y2, r2, 1e-6, px1, py1, px2, py2);
}

bool TGF_Meet_Circle_Circle(const TGF_LCx_Segment* a, const TGF_LCx_Segment* b, double d, double* s, double* r,
                            double* x, double* y) {
  if (!a || !b) return false;
  double sv = 1e35, rv = -1e35;
  const double ra = a->radius + d, rb = b->radius + d;
  double p[2][2];
  if (TGF_Sign_D(ra) == TGF_Sign_D(a->radius) && TGF_Sign_D(rb) == TGF_Sign_D(b->radius) &&
      TGF_Circle_Intersections(a->u, a->v, ra, b->u, b->v, rb, &p[0][0], &p[0][1], &p[1][0], &p[1][1])) {
    double onA[2], onB[2];
    bool valid[2];
    for (int i = 0; i < 2; ++i) {
      onA[i] = TGF_Sweep_Angle(a->start_x - a->u, a->start_y - a->v, p[i][0] - a->u, p[i][1] - a->v, ra) / a->Te;
      onB[i] = TGF_Sweep_Angle(b->start_x - b->u, b->start_y - b->v, p[i][0] - b->u, p[i][1] - b->v, rb) / b->Te;
      valid[i] = onA[i] > 0 && onA[i] < 1 && onB[i] > 0 && onB[i] < 1;
    }
    int take = -1;
    // When both points lie on both arcs, the one further along a wins: of 0.3 and 0.8 it is 0.8.
    if (valid[0]) take = (valid[1] && onA[1] > onA[0]) ? 1 : 0;
    else if (valid[1]) take = 1;
    if (take >= 0) {
      sv = onA[take];
      rv = onB[take];
      store(x, p[take][0]);
      store(y, p[take][1]);
    }
  }
  store(s, sv);
  store(r, rv);
  // The limit 0.001 is stricter than the 0 used for choosing, so a meeting right at an arc's start
  // is stored but still returns false.
  return sv > 0.001 && sv < 1 && rv > 0.001 && rv < 1;
}
