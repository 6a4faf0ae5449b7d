// The painted-path converter: subpaths to point-list contours (start,
// corner, control and tangent points), collinear line ends merged, arcs as
// cubic segments, and the per-colour contour trees of an EPS import.
#include "postscript/paintconv.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "geometry/contourbox.h"
#include "geometry/order.h"
#include "psbase/numeric.h"
#include "postscript/routines.h"

namespace pspaintconv {

// Turns the current path of a paint into contours filed under the current fill colour.
// PS_Collect_Paint drives it: each subpath goes through PS_Segments_To_Contour, which drops
// degenerate segments, gathers points in a builder and copies them to a TGF contour, and the
// result joins the signet PS_Get_Color_Signet finds or makes. While points are gathered, a
// PS_Join_State carries the first and last travel directions from segment to segment, so that each
// joint can be typed as smooth or corner. Point totals and the dropped mark live in the
// Environment, and the angle warning is kept per thread until PS_Reset_Angle_Warning clears it.
constexpr double kConvEps = 1e-5;
constexpr double kAnglePi = 3.141592654;
// Slightly over 30 degrees so that rounding of an exact multiple adds no extra piece: a 90 degree
// sweep gives 90 / 30.003 = 2.9997, cut to 2 steps, hence 3 cubics of 30 degrees; a full turn
// gives 12.
constexpr double kArcStep = 30.003;
constexpr double kMeasureLimit = 1e11;

// The angle warning of the current import.
thread_local bool angleWarning = false;

// The tolerance scales with the second argument, the reference, and the added 1 keeps it from
// vanishing near zero: against 0 it is 0.00001, against 99 it is 0.001.
bool near(double a, double b) { return std::fabs(a - b) < kConvEps * (std::fabs(b) + 1); }
bool samePoint(double x, double y, double refX, double refY) { return near(x, refX) && near(y, refY); }

double radians(double degrees) { return degrees * kAnglePi / 180.0; }

// The four R values form a matrix applied to (cos, sin), so a circle under any linear transform,
// an ellipse included, is evaluated the same way; Xa, Ya is the centre.
void arcPoint(const PS_Segment* arc, double degrees, double* x, double* y) {
  const auto& a = arc->u.arc;
  double t = radians(degrees), c = std::cos(t), s = std::sin(t);
  *x = a.Xa + a.R1 * c + a.R2 * s;
  *y = a.Ya + a.R3 * c + a.R4 * s;
}

// dP/dtheta per radian: the tangent of counter-clockwise travel.
void arcDerivative(const PS_Segment* arc, double degrees, double* x, double* y) {
  const auto& a = arc->u.arc;
  double t = radians(degrees), c = std::cos(t), s = std::sin(t);
  *x = a.R2 * c - a.R1 * s;
  *y = a.R4 * c - a.R3 * s;
}

// The tangent in the direction of travel.
void arcTangent(const PS_Segment* arc, double degrees, double* x, double* y) {
  // With O equal to 0 the angle decreases along the arc, so the derivative by angle points
  // backwards and both parts change sign.
  arcDerivative(arc, degrees, x, y);
  if (arc->u.arc.O == 0) {
    *x = -*x;
    *y = -*y;
  }
}

// Needs the subpath's first segment because a closepath ends at the subpath's start, not at a
// point of its own. Kinds without an end, such as a moveto, report their start.
void segmentEnd(const PS_Segment* s, const PS_Segment* first, double* x, double* y) {
  switch (s->kind) {
    case PS_SEG_ARC:
      arcPoint(s, s->u.arc.P2, x, y);
      break;
    case PS_SEG_LINETO:
      *x = s->u.line.x0 + s->u.line.dx;
      *y = s->u.line.y0 + s->u.line.dy;
      break;
    case PS_SEG_CURVETO:
      *x = s->u.curve.x3;
      *y = s->u.curve.y3;
      break;
    case PS_SEG_CLOSEPATH:
      *x = first->startX;
      *y = first->startY;
      break;
    default:
      *x = s->startX;
      *y = s->startY;
      break;
  }
}

// The sweep of an arc in degrees, signed by its direction.
double arcSweep(const PS_Segment* arc, double* end) {
  // One turn is added or taken off when the end angle lies on the wrong side of the start. From 10
  // to 350 with O equal to 0, the end becomes -10 and the sweep -20; with O set, 350 to 10 becomes
  // 370 and +20.
  double p1 = arc->u.arc.P1, p2 = arc->u.arc.P2;
  if (arc->u.arc.O == 0 && p2 > p1) p2 -= 360;
  if (arc->u.arc.O != 0 && p2 < p1) p2 += 360;
  *end = p2;
  return p2 - p1;
}

// The segment's kind selects the union member to read, and closepath shares the line's fields.
// Kinds not listed have only their start checked.
bool finiteSegment(const PS_Segment* s) {
  auto finite = [](std::initializer_list<double> values) {
    for (double v : values)
      if (!std::isfinite(v)) return false;
    return true;
  };
  if (!finite({s->startX, s->startY})) return false;
  switch (s->kind) {
    case PS_SEG_LINETO:
    case PS_SEG_CLOSEPATH:
      return finite({s->u.line.endX, s->u.line.endY, s->u.line.dx, s->u.line.dy});
    case PS_SEG_CURVETO: {
      const auto& c = s->u.curve;
      return finite({c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, c.cx[0], c.cx[1], c.cx[2], c.cx[3], c.cy[0], c.cy[1],
                     c.cy[2], c.cy[3]});
    }
    case PS_SEG_ARC: {
      const auto& a = s->u.arc;
      return finite({a.Xa, a.Ya, a.R1, a.R2, a.R3, a.R4, a.P1, a.P2});
    }
    default:
      return true;
  }
}

// Packs the colour with red in the lowest byte, so pure red gives 255 and pure blue 255 << 16.
// Colours that agree in all three bytes get the same key and therefore share a signet.
int32_t colorKey(const PS_GState* gs) {
  auto byte = [](float value) { return PS_Real_To_Int32(static_cast<double>(value) * 255.0) & 255; };
  return byte(gs->Color_Red) | byte(gs->Color_Green) << 8 | byte(gs->Color_Blue) << 16;
}

}  // namespace pspaintconv

using namespace pspaintconv;

void PS_Reset_Angle_Warning() { angleWarning = false; }
bool PS_Angle_Warning_Given() { return angleWarning; }

// Gives the unsigned angle between two directions, 0 to 180 degrees. A zero-length vector, or one
// at or beyond the measuring limit, yields 0, so callers see it as running in the same direction;
// the limit case prints once and then stays quiet until the warning is reset.
double PS_A_E(double x1, double y1, double x2, double y2) {
  double c = 1;
  if (std::fabs(x1) + std::fabs(y1) < kMeasureLimit && std::fabs(x2) + std::fabs(y2) < kMeasureLimit) {
    double m = std::sqrt((x1 * x1 + y1 * y1) * (x2 * x2 + y2 * y2));
    if (m > 0) c = (x1 * x2 + y1 * y2) / m;
  } else if (!angleWarning) {
    PS_Printf("PS_A_E : XD1,Y,XD2,Y :% .5E% .5E% .5E% .5E\n", x1, y1, x2, y2);
    angleWarning = true;
  }
  // Rounding can push the cosine just past -1 or 1, where acos has no value. The negated test also
  // catches a NaN, which counts as no turn.
  if (!(c >= -1)) c = std::isnan(c) ? 1 : -1;
  if (c > 1) c = 1;
  return std::acos(c) * 180.0 / kAnglePi;
}

bool PS_Same_Direction(double x1, double y1, double x2, double y2) { return PS_A_E(x1, y1, x2, y2) <= 10; }

// The arrays hold power-basis coefficients, index 3 being the cubic term. The sign is that of the
// cross product of first and second derivative: for x = t, y = t * t it is 1 * 2 - 0 * 2 = 2, so
// 1, a left bend. A straight stretch also gives 1.
int32_t PS_Curvature_Sign(const double* x, const double* y, double t) {
  double dx = 3 * x[3] * t * t + 2 * x[2] * t + x[1], dy = 3 * y[3] * t * t + 2 * y[2] * t + y[1];
  double ddx = 6 * x[3] * t + 2 * x[2], ddy = 6 * y[3] * t + 2 * y[2];
  return dx * ddy - ddx * dy >= 0 ? 1 : -1;
}

bool PS_Opposite_Bend(double a, double b, double c, double d, const double* x, const double* y, double t) {
  // The determinant of the arc's matrix has the sign of its bend for travel by growing angle; a
  // mirrored matrix makes it negative.
  int32_t sign = a * d - b * c >= 0 ? 1 : -1;
  return sign != PS_Curvature_Sign(x, y, t);
}

void PS_Append_Point(PS_Point_Builder* contour, int32_t type, double x, double y) {
  auto& p = contour->points;
  const float fx = static_cast<float>(x), fy = static_cast<float>(y);
  // The limit is tested before merging, so a full builder refuses even a point that would only
  // move the last one. The overflow mark makes PS_Segments_To_Contour discard the whole subpath.
  if (p.size() >= static_cast<size_t>(PS_PAINT_POINT_LIMIT)) {
    contour->overflow = true;
    return;
  }
  if (p.empty()) {
    // Whatever type the caller passes, the first point becomes the start point.
    p.push_back({TGF_POINT_START, fx, fy});
    return;
  }
  size_t n = p.size();
  auto lineEnd = [](int32_t t) { return t == TGF_POINT_CORNER || t == TGF_POINT_TANGENT; };
  // Merging needs two straight pieces in a row, hence the checks on the last two points as well as
  // the new type. With start (0,0) and corner (100,0), a new end (200,1) turns by about 0.6
  // degrees, so the corner moves to (200,1) and keeps its type.
  if (n >= 2 && lineEnd(type) && (p[n - 2].type == TGF_POINT_START || lineEnd(p[n - 2].type)) &&
      lineEnd(p[n - 1].type) &&
      PS_A_E(double{p[n - 1].x} - p[n - 2].x, double{p[n - 1].y} - p[n - 2].y, double{fx} - p[n - 1].x,
             double{fy} - p[n - 1].y) <= 2) {
    // Nearly collinear line ends merge: the last point moves on.
    p[n - 1].x = fx;
    p[n - 1].y = fy;
    return;
  }
  p.push_back({type, fx, fy});
}

// Position counts from 1, and a position out of range changes nothing. A closed contour repeats
// its first point at the end, so removing either copy moves the other onto its new partner: A B C
// D A without point 1 becomes B C D B.
void PS_Remove_Point(PS_Point_Builder* contour, bool closed, int32_t position) {
  if (!contour) return;
  auto& p = contour->points;
  if (position < 1 || position > static_cast<int32_t>(p.size())) return;
  bool wasLast = position == static_cast<int32_t>(p.size());
  p.erase(p.begin() + (position - 1));
  if (p.empty()) return;
  if (closed && position == 1) {
    p.back().x = p.front().x;
    p.back().y = p.front().y;
  }
  if (closed && wasLast) {
    p.front().x = p.back().x;
    p.front().y = p.back().y;
  }
}

// The end is entered as a tangent point after two controls. A line that follows cannot merge into
// it, since PS_Append_Point then finds a control point second from the end.
void PS_Curve_To_Points(PS_Point_Builder* contour, const PS_Segment* curve) {
  const auto& c = curve->u.curve;
  PS_Append_Point(contour, TGF_POINT_CURVE, c.x1, c.y1);
  PS_Append_Point(contour, TGF_POINT_CURVE, c.x2, c.y2);
  PS_Append_Point(contour, TGF_POINT_TANGENT, c.x3, c.y3);
}

// Compares the arc's end tangent with the direction in which the path goes on and stores the point
// type: curve for a smooth run into a curve or back into the start, tangent for a smooth run into
// a line, corner otherwise. The result is true for a corner and for a smooth joint where the bend
// changes. The contour must already hold its start point.
bool PS_Arc_End_Type(PS_Point_Builder* contour, const PS_Segment* arc, float endX, float endY, double tangentX,
                     double tangentY, const PS_Join_State* join, int32_t* type) {
  const PS_Segment* next = arc->next;
  const TGF_Point& first = contour->points.front();
  bool extra = false;
  if (!next) {
    if (PS_Same_Direction(tangentX, tangentY, join->firstX, join->firstY) && samePoint(endX, endY, first.x, first.y)) {
      *type = TGF_POINT_CURVE;
    } else {
      *type = TGF_POINT_CORNER;
      extra = true;
    }
    return extra;
  }
  switch (next->kind) {
    case PS_SEG_LINETO:
      if (PS_Same_Direction(tangentX, tangentY, next->u.line.dx, next->u.line.dy)) {
        *type = TGF_POINT_TANGENT;
      } else {
        *type = TGF_POINT_CORNER;
        extra = true;
      }
      break;
    case PS_SEG_ARC: {
      double tx, ty;
      arcTangent(next, next->u.arc.P1, &tx, &ty);
      if (PS_Same_Direction(tangentX, tangentY, tx, ty)) {
        *type = TGF_POINT_CURVE;
        extra = next->u.arc.O != arc->u.arc.O;
      } else {
        *type = TGF_POINT_CORNER;
        extra = true;
      }
      break;
    }
    case PS_SEG_CURVETO: {
      const auto& c = next->u.curve;
      double dx = c.cx[1], dy = c.cy[1];
      // When the first control point sits on the curve's start, the derivative at t = 0 vanishes
      // and gives no direction, so it is taken a little way in.
      if (dx == 0 && dy == 0) {
        const double t = 1e-5;
        dx = 3 * c.cx[3] * t * t + 2 * c.cx[2] * t + c.cx[1];
        dy = 3 * c.cy[3] * t * t + 2 * c.cy[2] * t + c.cy[1];
      }
      *type = PS_Same_Direction(tangentX, tangentY, dx, dy) ? TGF_POINT_CURVE : TGF_POINT_CORNER;
      const auto& a = arc->u.arc;
      extra = *type == TGF_POINT_CORNER || PS_Opposite_Bend(a.R1, a.R2, a.R3, a.R4, c.cx, c.cy, 0);
      break;
    }
    case PS_SEG_CLOSEPATH:
      // If the arc stops short of the start, the closepath draws a line, and that line's direction
      // decides. Otherwise the arc meets the contour's first piece directly.
      if (!samePoint(endX, endY, first.x, first.y)) {
        if (PS_Same_Direction(tangentX, tangentY, double{first.x} - endX, double{first.y} - endY)) {
          *type = TGF_POINT_TANGENT;
        } else {
          *type = TGF_POINT_CORNER;
          extra = true;
        }
      } else if (PS_Same_Direction(tangentX, tangentY, join->firstX, join->firstY)) {
        *type = TGF_POINT_CURVE;
      } else {
        *type = TGF_POINT_CORNER;
        extra = true;
      }
      break;
    default:
      *type = TGF_POINT_CORNER;
      extra = true;
      break;
  }
  return extra;
}

void PS_Arc_To_Points(PS_Point_Builder* contour, const PS_Segment* arc, PS_Join_State* join) {
  auto& p = contour->points;
  double t1x, t1y;
  arcTangent(arc, arc->u.arc.P1, &t1x, &t1y);
  // With only a start point present, this arc sets the direction that the closing joint is later
  // compared with. Otherwise the previous end point is retyped, as its smoothness is known only
  // now.
  if (p.size() <= 1) {
    join->firstX = t1x;
    join->firstY = t1y;
  } else if (!PS_Same_Direction(join->lastX, join->lastY, t1x, t1y)) {
    p.back().type = TGF_POINT_CORNER;
  } else if (p.back().type == TGF_POINT_CORNER) {
    p.back().type = TGF_POINT_TANGENT;
  }
  // The sampled form's step count; each step becomes one cubic whose
  // controls lie on the end tangents at 4/3 tan(h/4) of the derivative.
  double end = 0;
  double sweep = arcSweep(arc, &end);
  // The comparison is written negated so that a NaN also stops here, before the conversion to an
  // integer.
  double stepCount = std::fabs(sweep) / kArcStep;
  // A sweep of many turns gives more points than any contour may hold.
  if (!(stepCount < PS_PAINT_POINT_LIMIT)) {
    contour->overflow = true;
    return;
  }
  auto steps = static_cast<int64_t>(stepCount);
  double h = sweep / static_cast<double>(steps + 1);
  // For a 30 degree step this is 4/3 * tan(7.5 degrees), about 0.1755. It turns negative with a
  // negative sweep, which is why the loop uses arcDerivative and not arcTangent: the two signs
  // together already point the controls along the travel.
  double kappa = 4.0 / 3.0 * std::tan(radians(h) / 4);
  const double p1 = arc->u.arc.P1;
  for (int64_t k = 0; k <= steps; ++k) {
    double a = p1 + static_cast<double>(k) * h;
    // The last step takes the exact end angle, so rounding in the multiples of h does not shift
    // the arc's end.
    double b = k == steps ? end : p1 + static_cast<double>(k + 1) * h;
    double ax, ay, bx, by, dax, day, dbx, dby;
    arcPoint(arc, a, &ax, &ay);
    arcPoint(arc, b, &bx, &by);
    arcDerivative(arc, a, &dax, &day);
    arcDerivative(arc, b, &dbx, &dby);
    PS_Append_Point(contour, TGF_POINT_CURVE, ax + kappa * dax, ay + kappa * day);
    PS_Append_Point(contour, TGF_POINT_CURVE, bx - kappa * dbx, by - kappa * dby);
    // The final end point is left out here because its type depends on the segment that follows;
    // it is appended after the loop.
    if (k < steps) PS_Append_Point(contour, TGF_POINT_TANGENT, bx, by);
  }
  double ex, ey, t2x, t2y;
  arcPoint(arc, arc->u.arc.P2, &ex, &ey);
  arcTangent(arc, arc->u.arc.P2, &t2x, &t2y);
  join->lastX = t2x;
  join->lastY = t2y;
  int32_t type = TGF_POINT_CORNER;
  PS_Arc_End_Type(contour, arc, static_cast<float>(ex), static_cast<float>(ey), t2x, t2y, join, &type);
  // An end that runs on smoothly is an on-curve tangent point here: a
  // point of type 3 is a control point of the cubic buffer.
  if (type == TGF_POINT_CURVE) type = TGF_POINT_TANGENT;
  PS_Append_Point(contour, type, ex, ey);
}

// Leaves *out null whenever no contour results. The segment list is edited in place: dropped
// segments are freed and unlinked, but the first one stays, so the caller's pointer remains valid.
void PS_Segments_To_Contour(Environment* env, PS_Segment* first, Signet* owner, TGF_Contour** out) {
  *out = nullptr;
  if (!first) return;
  for (const PS_Segment* s = first; s; s = s->next) {
    if (!finiteSegment(s)) {
      PS_Printf(">>> PS (paint) subpath with a coordinate that is not finite dropped\n");
      return;
    }
  }
  // Zero-length lines and curves that end where they start leave the path.
  double prevX = first->startX, prevY = first->startY;
  // Walking by the address of the link lets a segment be unlinked without tracking its
  // predecessor. The end point is read before the segment is freed, since it becomes the next
  // segment's start.
  for (PS_Segment** link = &first->next; *link;) {
    PS_Segment* s = *link;
    double ex, ey;
    segmentEnd(s, first, &ex, &ey);
    if ((s->kind == PS_SEG_LINETO || s->kind == PS_SEG_CURVETO) && samePoint(ex, ey, prevX, prevY)) {
      *link = s->next;
      PS_Free_Segment(env, &s);
    } else {
      link = &s->next;
    }
    prevX = ex;
    prevY = ey;
  }

  PS_Join_State join;
  PS_Point_Builder b;
  auto& p = b.points;
  for (PS_Segment* s = first; s; s = s->next) {
    switch (s->kind) {
      case PS_SEG_MOVETO:
        join = PS_Join_State{};
        PS_Append_Point(&b, TGF_POINT_START, s->startX, s->startY);
        break;
      case PS_SEG_LINETO: {
        const auto& l = s->u.line;
        if (!(std::fabs(l.dx) > kConvEps * (std::fabs(l.endX) + 1) || std::fabs(l.dy) > kConvEps * (std::fabs(l.endY) + 1)))
          break;
        if (!p.empty() && p.back().type == TGF_POINT_CURVE)
          p.back().type = PS_Same_Direction(join.lastX, join.lastY, l.dx, l.dy) ? TGF_POINT_TANGENT : TGF_POINT_CORNER;
        PS_Append_Point(&b, TGF_POINT_CORNER, l.endX, l.endY);
        join.lastX = l.dx;
        join.lastY = l.dy;
        // Only the first drawn piece may set the opening direction; it is needed at the closepath
        // to type the joint there.
        if (join.firstX == 0 && join.firstY == 0) {
          join.firstX = l.dx;
          join.firstY = l.dy;
        }
        break;
      }
      case PS_SEG_CURVETO:
        PS_Curve_To_Points(&b, s);
        break;
      case PS_SEG_ARC:
        // An arc may come without a moveto before it, and PS_Arc_End_Type reads the front point,
        // so a start must exist first.
        if (p.empty()) PS_Append_Point(&b, TGF_POINT_START, s->startX, s->startY);
        PS_Arc_To_Points(&b, s, &join);
        break;
      case PS_SEG_CLOSEPATH: {
        // One or two points enclose nothing, so there is no closing line to add.
        if (p.size() <= 2) break;
        const TGF_Point f = p.front(), l = p.back();
        if (!samePoint(f.x, f.y, l.x, l.y)) {
          bool same = PS_Same_Direction(join.firstX, join.firstY, double{f.x} - l.x, double{f.y} - l.y);
          // Appending the start again makes closed contours end on their first point, which the
          // later closed test relies on. The joint is smooth if the closing line runs on into the
          // first piece.
          PS_Append_Point(&b, same ? TGF_POINT_TANGENT : TGF_POINT_CORNER, f.x, f.y);
        } else if (PS_Same_Direction(join.firstX, join.firstY, join.lastX, join.lastY) &&
                   l.type == TGF_POINT_CORNER) {
          p.back().type = TGF_POINT_TANGENT;
        }
        break;
      }
      default:
        break;
    }
  }
  if (b.overflow) {
    env->Paint_Dropped = 1;
    return;
  }
  if (p.size() < 2) return;
  // Finite segments can still reach beyond a float (an arc's radius).
  for (const TGF_Point& point : p) {
    if (!std::isfinite(point.x) || !std::isfinite(point.y)) {
      PS_Printf(">>> PS (paint) subpath with a coordinate that is not finite dropped\n");
      return;
    }
  }
  const TGF_Point f = p.front(), l = p.back();
  auto within = [](double a, double ref) { return std::fabs(a - ref) <= kConvEps * (std::fabs(ref) + 1); };
  // Closure is judged by coordinates alone, so a path that returns to its start counts as closed
  // even without a closepath.
  bool closed = within(f.x, l.x) && within(f.y, l.y);
  size_t n = p.size();
  if (closed && n >= 3 && p[n - 1].type == TGF_POINT_CURVE) {
    auto lineEnd = [](int32_t t) { return t == TGF_POINT_CORNER || t == TGF_POINT_TANGENT; };
    if (lineEnd(p[1].type) || lineEnd(p[n - 2].type)) p[n - 1].type = TGF_POINT_TANGENT;
  }

  Signet* temporary = nullptr;
  // Creating the contour and its points takes a signet and its zone, so a temporary one stands in
  // when the caller has none.
  if (!owner) {
    TGF_Create_Signet(&temporary, PS_String("PS_To_BE"));
    owner = temporary;
  }
  TGF_Contour* contour = nullptr;
  TGF_Create_Contour(&contour, TGF_KIND_POINT_LIST, TGF_Zone_Of(owner));
  if (contour) {
    TGF_Alloc_Points(owner, contour, static_cast<int32_t>(n));
    // The point count shows whether the allocation succeeded; otherwise the contour is freed and
    // the caller gets null.
    if (contour->N == static_cast<int32_t>(n)) {
      std::copy(p.begin(), p.end(), TGF_Points(contour));
      contour->Closed = closed ? 1 : 0;
      TGF_Contour_BBox(contour);
      TGF_Set_Start_Point(contour);
      *out = contour;
    } else {
      TGF_Free_Contour(&contour, TGF_Zone_Of(owner));
    }
  }
  TGF_Release_Signet(&temporary);
}

Signet* PS_Get_Color_Signet(Environment* env) {
  PS_GState* gs = PS_Current_GState(env);
  if (!gs) return nullptr;
  int32_t key = colorKey(gs);
  // The link ends at the last cell's next pointer, so a new colour is appended and the list keeps
  // the order of first use. The cell is linked only once its signet exists, and a failure leaves
  // the list unchanged.
  TGF_Signet_List** link = &env->Color_Signet_List;
  for (; *link; link = &(*link)->next)
    if ((*link)->signet && (*link)->signet->Color_Index == key) return (*link)->signet;
  TGF_Signet_List* cell = nullptr;
  VM_Get_Mem(sizeof(TGF_Signet_List), &cell);
  if (!cell) return nullptr;
  cell->next = nullptr;
  cell->signet = nullptr;
  TGF_Create_Signet(&cell->signet, PS_String("Color"));
  if (!cell->signet) {
    VM_Free_Mem(sizeof(TGF_Signet_List), &cell);
    return nullptr;
  }
  cell->signet->Color_Index = key;
  *link = cell;
  return cell->signet;
}

void PS_Add_To_Signet(Signet* signet, TGF_Contour* contour) {
  if (!signet || !contour) return;
  // Must be read before the insertion, which sets the root. The contour's own box must be computed
  // beforehand, as PS_Segments_To_Contour does, because the widening below reads it.
  bool first = !signet->root;
  signet->root = TGF_Insert_Contour(signet->root, contour);
  // The tree's box only grows: widen it by the new contour instead of
  // walking the whole tree for every paint.
  if (first) {
    TGF_Signet_BBox(signet, signet->root);
  } else {
    TGF_BBox& box = signet->EE;
    box.XMin = std::min(box.XMin, contour->XMin);
    box.XMax = std::max(box.XMax, contour->XMax);
    box.YMin = std::min(box.YMin, contour->YMin);
    box.YMax = std::max(box.YMax, contour->YMax);
  }
  // The bearings follow the box's left and right edges, so they have to be renewed after each
  // widening.
  signet->LSB = signet->LMin = signet->EE.XMin;
  signet->RSB = signet->RMax = signet->EE.XMax;
  signet->BB = signet->EE;
}

// Counts a paint only if there is a path, and returns null in every case, so dropped subpaths show
// only in Paint_Dropped or the printed notes.
PS_Item* PS_Collect_Paint(Environment* env) {
  PS_GState* gs = PS_Current_GState(env);
  if (!gs || !gs->Path) return nullptr;
  env->Paint_Count++;
  for (PS_Subpath* subpath = gs->Path; subpath; subpath = subpath->next) {
    TGF_Contour* contour = nullptr;
    PS_Segments_To_Contour(env, subpath->segments, env->Char_Signet, &contour);
    if (!contour) continue;
    // The trees take no more than the import can deliver.
    if (int64_t{env->Paint_Points} + contour->N >= PS_PAINT_POINT_LIMIT) {
      env->Paint_Dropped = 1;
      TGF_Free_Contour(&contour, TGF_Zone_Of(env->Char_Signet));
      continue;
    }
    // The signet is fetched only once a contour exists, so a paint that yields nothing adds no
    // empty colour to the list.
    Signet* signet = PS_Get_Color_Signet(env);
    if (!signet) {
      TGF_Free_Contour(&contour, TGF_Zone_Of(env->Char_Signet));
      continue;
    }
    env->Paint_Points += contour->N;
    PS_Add_To_Signet(signet, contour);
  }
  // The path is cleared only after the loop, which still walks its subpaths, and clearing it keeps
  // a following paint from collecting them again.
  PS_Function_newpath(env);
  if (angleWarning) env->Trace_Enabled = 1;
  return nullptr;
}
