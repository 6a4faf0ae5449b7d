// Path records, their constructors, curve polynomials and the
// path-construction operators.
#include "postscript/path.h"

#include <cmath>

#include "postscript/error.h"
#include "postscript/opsupport.h"
#include "postscript/routines.h"

using namespace psops;

namespace {

// Follows the links from anchor to the first null one and hooks the record in there, so a caller
// that passes the last segment's own link pays for no walk. The caller fills the part of the union
// that belongs to kind. Nothing here writes next, so the null that ends the chain has to come from
// PS_Get_Mem.
PS_Segment* newSegment(Environment* env, PS_Segment** anchor, int32_t kind, float x, float y) {
  PS_Segment** tail = anchor;
  while (*tail) tail = &(*tail)->next;
  PS_Segment* segment = nullptr;
  PS_Get_Mem(env, sizeof(PS_Segment), &segment);
  // The link is written after this test, so a refused record leaves the chain as it was.
  if (!segment) return nullptr;
  segment->kind = kind;
  segment->startX = x;
  segment->startY = y;
  *tail = segment;
  return segment;
}

PS_Segment* lineSegment(Environment* env, PS_Segment** anchor, int32_t kind, float x0, float y0, float x1,
                        float y1) {
  PS_Segment* segment = newSegment(env, anchor, kind, x0, y0);
  if (!segment) return nullptr;
  segment->u.line.endX = x1;
  segment->u.line.endY = y1;
  segment->u.line.x0 = x0;
  // The subtraction runs in double, so the difference of two large device coordinates is not
  // rounded to float. x0 + dx gives the end point again, which pathbbox relies on.
  segment->u.line.dx = static_cast<double>(x1) - x0;
  segment->u.line.y0 = y0;
  segment->u.line.dy = static_cast<double>(y1) - y0;
  return segment;
}

// Turns the four control values of one axis into the power form c0 + c1 t + c2 t^2 + c3 t^3. The
// order matters, as c[2] uses c[1] and c[3] uses both. The values 0, 0, 1, 1 give 0, 0, 3, -2,
// which is 0.5 at t = 0.5 and 1 at t = 1.
void coefficients(const double* p, double* c) {
  c[0] = p[0];
  c[1] = 3.0 * (p[1] - p[0]);
  c[2] = 3.0 * (p[2] - p[1]) - c[1];
  c[3] = p[3] - p[0] - c[2] - c[1];
}

}  // namespace

PS_Subpath* PS_Add_Subpath(Environment* env, PS_Subpath** anchor) {
  PS_Subpath** tail = anchor;
  while (*tail) tail = &(*tail)->next;
  PS_Subpath* subpath = nullptr;
  PS_Get_Mem(env, sizeof(PS_Subpath), &subpath);
  if (!subpath) return nullptr;
  // A width of 1 stands until the caller overwrites it; moveto, arc and clippath put in the
  // Line_Width of the graphics state.
  subpath->lineWidth = 1.0f;
  *tail = subpath;
  return subpath;
}

PS_Segment* PS_Add_Segment_Moveto(Environment* env, PS_Segment** anchor, float x, float y) {
  PS_Segment* last = *anchor;
  while (last && last->next) last = last->next;
  // Two movetos in a row collapse into one record, and the returned segment may therefore be an
  // old one. A chain that ends in any other kind gets a new record.
  if (last && last->kind == PS_SEG_MOVETO) {
    last->startX = x;
    last->startY = y;
    return last;
  }
  return newSegment(env, anchor, PS_SEG_MOVETO, x, y);
}

PS_Segment* PS_Add_Segment_Lineto(Environment* env, PS_Segment** anchor, float x0, float y0, float x1, float y1) {
  return lineSegment(env, anchor, PS_SEG_LINETO, x0, y0, x1, y1);
}

PS_Segment* PS_Add_Segment_Closepath(Environment* env, PS_Segment** anchor, float x0, float y0, float x1,
                                     float y1) {
  return lineSegment(env, anchor, PS_SEG_CLOSEPATH, x0, y0, x1, y1);
}

PS_Segment* PS_Add_Segment_Curveto(Environment* env, PS_Segment** anchor, float x0, float y0, float x1, float y1,
                                   float x2, float y2, float x3, float y3) {
  PS_Segment* segment = newSegment(env, anchor, PS_SEG_CURVETO, x0, y0);
  if (!segment) return nullptr;
  auto& c = segment->u.curve;
  c.x1 = x1, c.y1 = y1, c.x2 = x2, c.y2 = y2, c.x3 = x3, c.y3 = y3;
  // The control points are kept three ways: as floats for the end point and pathforall, as doubles
  // in x and y for the bounding box, and as polynomial coefficients in cx and cy. Code that moves
  // a point has to update all of them.
  const float xs[4] = {x0, x1, x2, x3}, ys[4] = {y0, y1, y2, y3};
  for (int i = 0; i < 4; ++i) {
    c.x[i] = xs[i];
    c.y[i] = ys[i];
  }
  coefficients(c.x, c.cx);
  coefficients(c.y, c.cy);
  return segment;
}

PS_Segment* PS_Add_Segment_Arc(Environment* env, PS_Segment** anchor, float startX, float startY, float Xa,
                               float Ya, float R1, float R2, float R3, float R4, float P1, float P2, uint8_t O) {
  PS_Segment* segment = newSegment(env, anchor, PS_SEG_ARC, startX, startY);
  if (!segment) return nullptr;
  segment->u.arc = {Xa, Ya, R1, R2, R3, R4, P1, P2, O};
  return segment;
}

// Nested multiplication, valid for the coefficient order that coefficients() writes: the constant
// first, the cubic term last.
double PS_Poly_Value(const double* c, double t) { return c[0] + t * (c[1] + t * (c[2] + t * c[3])); }
double PS_Poly_Derivative(const double* c, double t) { return t * (3.0 * t * c[3] + 2 * c[2]) + c[1]; }
double PS_Poly_Second_Derivative(const double* c, double t) { return 6.0 * t * c[3] + 2 * c[2]; }

// A circle under the CTM is an ellipse, so the point is the centre plus one device vector times
// the cosine and another times the sine. With a CTM that scales by 2 and a radius of 5, R1 and R4
// are 10 and R2 and R3 are 0, so 90 degrees gives (Xa, Ya + 10).
void PS_Arc_Point(const PS_Segment* arc, double degrees, float* x, float* y) {
  const auto& a = arc->u.arc;
  double theta = degrees * kPi / 180.0;
  double c = std::cos(theta), s = std::sin(theta);
  *x = static_cast<float>(a.Xa + a.R1 * c + a.R2 * s);
  *y = static_cast<float>(a.Ya + a.R3 * c + a.R4 * s);
}

void PS_Segment_End(const PS_Segment* segment, float* x, float* y) {
  switch (segment->kind) {
    case PS_SEG_LINETO:
    case PS_SEG_CLOSEPATH:
      *x = segment->u.line.endX;
      *y = segment->u.line.endY;
      break;
    case PS_SEG_CURVETO:
      *x = segment->u.curve.x3;
      *y = segment->u.curve.y3;
      break;
    // An arc stores its start but not its end, so the end is computed from the angle P2.
    case PS_SEG_ARC:
      PS_Arc_Point(segment, segment->u.arc.P2, x, y);
      break;
    // A moveto has one point, its start, which serves as its end too.
    default:
      *x = segment->startX;
      *y = segment->startY;
      break;
  }
}

// Moves both legs sideways by r towards the inside of the corner and intersects them; the crossing
// is the centre, and the parameters u and v along the legs give the tangent points. For P0 (0,0),
// P1 (10,0), P2 (10,10) and r = 2 this gives u = 0.8 and v = 0.2, tangent points (8,0) and (10,2),
// centre (8,2), and angles 270 and 0 counterclockwise.
bool PS_Arcto_Tangents(float x0, float y0, float x1, float y1, float x2, float y2, float r, PS_Arcto_Result* out) {
  float d1x = x1 - x0, d1y = y1 - y0, d2x = x2 - x1, d2y = y2 - y1;
  float w1 = static_cast<float>(std::sqrt(static_cast<double>(d1x) * d1x + static_cast<double>(d1y) * d1y));
  float w2 = static_cast<float>(std::sqrt(static_cast<double>(d2x) * d2x + static_cast<double>(d2y) * d2y));
  // Both lengths are divisors in the next step. *out is still untouched on this return.
  if (w1 == 0 || w2 == 0) return false;
  // Unit normals, each leg's direction turned 90 degrees to the left.
  float n1x = -d1y / w1, n1y = d1x / w1, n2x = -d2y / w2, n2y = d2x / w2;
  // P2 lies left of the first leg when its distance along n1 exceeds that of P0. The sign then
  // points both offsets to the side where the arc has to lie.
  bool left = (n1x * x2 + n1y * y2) - (n1x * x0 + n1y * y0) > 0;
  float sign = left ? 1.0f : -1.0f;
  // Right-hand side of u * d1 - v * d2 = q, which comes from setting the two shifted legs equal.
  // In the example above q is (8, -2).
  float qx = d1x + sign * r * (n2x - n1x), qy = d1y + sign * r * (n2y - n1y);
  float D = d1x * d2y - d2x * d1y;
  *out = {};
  out->direction = left ? 1 : 0;
  // D is the cross product of the legs and the divisor below. Zero means that they are parallel
  // and the shifted legs have no single crossing; the centre and angles then stay 0 from the reset
  // above.
  if (D == 0) {
    out->degenerate = true;
    out->t1x = out->t2x = x1;
    out->t1y = out->t2y = y1;
    return true;
  }
  float u = (d2y * qx - d2x * qy) / D, v = (d1y * qx - d1x * qy) / D;
  out->t1x = x0 + u * d1x;
  out->t1y = y0 + u * d1y;
  out->t2x = x1 + v * d2x;
  out->t2y = y1 + v * d2y;
  out->cx = out->t1x + sign * r * n1x;
  out->cy = out->t1y + sign * r * n1y;
  // atan2 delivers -180 to 180 degrees, and negative results are moved up by 360, so -90 becomes
  // 270.
  auto degrees = [](double y, double x) {
    float a = static_cast<float>(std::atan2(y, x));
    float d = static_cast<float>(a * 180.0 / kPi);
    return d < 0 ? d + 360.0f : d;
  };
  // The angles are those of the vectors from the centre to the tangent points. The centre lies
  // along +n for a left turn, so the way back is -n; for a right turn it is +n.
  out->angle1 = left ? degrees(-n1y, -n1x) : degrees(n1y, n1x);
  out->angle2 = left ? degrees(-n2y, -n2x) : degrees(n2y, n2x);
  return true;
}

// The path-construction operators.

namespace {

PS_GState* state(Environment* env) { return PS_Current_GState(env); }

void toDevice(const PS_GState* gs, float x, float y, float* X, float* Y) {
  *X = x;
  *Y = y;
  PS_MTH_Transform_Point(X, Y, gs->CTM);
}

// Each moveto opens a new subpath at the end of the path list, which leaves the earlier ones in
// place. The current point is kept twice, in user space for relative operators and arcto, and in
// device space for the segment records; both must change together.
PS_Item* moveto(Environment* env, bool relative) {
  PS_GState* gs = state(env);
  // Tested before the operands are popped, so they are still on the stack when the error is
  // raised.
  if (relative && !gs->Current_Point_Set) return PS_Error(env, "nocurrentpoint");
  if (PS_Item* error = PS_Check_Opers_2(env, PS_TYPE_INTEGER | PS_TYPE_REAL, PS_TYPE_INTEGER | PS_TYPE_REAL))
    return error;
  float v[2];
  popNumbers(env, v, 2);
  if (relative) {
    v[0] += gs->Current_Point_User[0];
    v[1] += gs->Current_Point_User[1];
  }
  PS_Subpath* subpath = PS_Add_Subpath(env, &gs->Path);
  if (!subpath) return PS_Error(env, "limitcheck");
  subpath->lineWidth = gs->Line_Width;
  gs->Current_Subpath = subpath;
  gs->Current_Point_User[0] = v[0];
  gs->Current_Point_User[1] = v[1];
  float X, Y;
  toDevice(gs, v[0], v[1], &X, &Y);
  gs->Current_Segment = PS_Add_Segment_Moveto(env, &subpath->segments, X, Y);
  gs->Current_Point_Device[0] = X;
  gs->Current_Point_Device[1] = Y;
  gs->Current_Point_Set = 1;
  return nullptr;
}

// The anchor of the current subpath's segment list (its last segment's
// link, or the head): appending there keeps the current segment last.
PS_Segment** segmentAnchor(PS_GState* gs) {
  // The current segment is the last of its subpath, so its link is the place to append without a
  // walk. The result is null when there is neither a segment nor a subpath, which lineto, curveto
  // and arcto test for.
  if (gs->Current_Segment) return &gs->Current_Segment->next;
  return gs->Current_Subpath ? &gs->Current_Subpath->segments : nullptr;
}

PS_Item* lineto(Environment* env, bool relative) {
  PS_GState* gs = state(env);
  if (!gs->Current_Point_Set || !segmentAnchor(gs)) return PS_Error(env, "nocurrentpoint");
  if (PS_Item* error = PS_Check_Opers_2(env, PS_TYPE_INTEGER | PS_TYPE_REAL, PS_TYPE_INTEGER | PS_TYPE_REAL))
    return error;
  float v[2];
  popNumbers(env, v, 2);
  if (relative) {
    v[0] += gs->Current_Point_User[0];
    v[1] += gs->Current_Point_User[1];
  }
  gs->Current_Point_User[0] = v[0];
  gs->Current_Point_User[1] = v[1];
  float X, Y;
  toDevice(gs, v[0], v[1], &X, &Y);
  // The line starts at the stored device point, not at a newly transformed user point, so it joins
  // the previous segment exactly even if the CTM has changed in between.
  PS_Segment* segment = PS_Add_Segment_Lineto(env, segmentAnchor(gs), gs->Current_Point_Device[0],
                                               gs->Current_Point_Device[1], X, Y);
  if (!segment) return PS_Error(env, "limitcheck");
  gs->Current_Segment = segment;
  gs->Current_Point_Device[0] = X;
  gs->Current_Point_Device[1] = Y;
  return nullptr;
}

PS_Item* curveto(Environment* env, bool relative) {
  PS_GState* gs = state(env);
  if (!gs->Current_Point_Set || !segmentAnchor(gs)) return PS_Error(env, "nocurrentpoint");
  constexpr uint16_t n = PS_TYPE_INTEGER | PS_TYPE_REAL;
  if (PS_Item* error = PS_Check_Opers_6(env, n, n, n, n, n, n)) return error;
  float v[6];
  popNumbers(env, v, 6);
  // All three points are offset from the same current point, not from one another; i % 2 picks x
  // or y. From (10,20) the operands 1 2 3 4 5 6 give (11,22), (13,24) and (15,26).
  if (relative)
    for (int i = 0; i < 6; ++i) v[i] += gs->Current_Point_User[i % 2];
  // The user point has to be saved here, because the loop below transforms v in place to device
  // space.
  gs->Current_Point_User[0] = v[4];
  gs->Current_Point_User[1] = v[5];
  for (int i = 0; i < 6; i += 2) PS_MTH_Transform_Point(&v[i], &v[i + 1], gs->CTM);
  PS_Segment* segment = PS_Add_Segment_Curveto(env, segmentAnchor(gs), gs->Current_Point_Device[0],
                                               gs->Current_Point_Device[1], v[0], v[1], v[2], v[3], v[4], v[5]);
  if (!segment) return PS_Error(env, "limitcheck");
  gs->Current_Segment = segment;
  gs->Current_Point_Device[0] = v[4];
  gs->Current_Point_Device[1] = v[5];
  return nullptr;
}

// The tolerance is relative for large coordinates and about 0.000001 near 0. For a target of 99 it
// is 0.0001.
bool beyondTolerance(float current, float target) {
  return std::fabs(current - target) > (std::fabs(target) + 1) * 0.000001;
}

}  // namespace

PS_Item* PS_Function_newpath(Environment* env) {
  PS_Clear_Current_Path(env);
  return nullptr;
}

PS_Item* PS_Function_currentpoint(Environment* env) {
  PS_GState* gs = state(env);
  if (!gs->Current_Point_Set) return PS_Error(env, "nocurrentpoint");
  // Derived from the device point through the present inverse matrix, so the answer is in the user
  // space that holds now, not the one in force when the point was set.
  float x = gs->Current_Point_Device[0], y = gs->Current_Point_Device[1];
  PS_MTH_Transform_Point(&x, &y, gs->Inverse_CTM);
  if (PS_Item* error = PS_Push_Result(env, PS_Create_Real_Item(env, x))) return error;
  return PS_Push_Result(env, PS_Create_Real_Item(env, y));
}

PS_Item* PS_Function_moveto(Environment* env) { return moveto(env, false); }
PS_Item* PS_Function_rmoveto(Environment* env) { return moveto(env, true); }
PS_Item* PS_Function_lineto(Environment* env) { return lineto(env, false); }
PS_Item* PS_Function_rlineto(Environment* env) { return lineto(env, true); }
PS_Item* PS_Function_curveto(Environment* env) { return curveto(env, false); }
PS_Item* PS_Function_rcurveto(Environment* env) { return curveto(env, true); }

PS_Item* PS_Function_arc(Environment* env) {
  constexpr uint16_t n = PS_TYPE_INTEGER | PS_TYPE_REAL;
  if (PS_Item* error = PS_Check_Opers_5(env, n, n, n, n, n)) return error;
  // Operands count from 1 at the top of the stack, so 3 is the radius below the two angles.
  if (PS_Real_Value(PS_Get_Oper(env, 3)) < 0) return PS_Error(env, "rangecheck");
  PS_GState* gs = state(env);
  float v[5];  // x y r ang1 ang2
  popNumbers(env, v, 5);
  float x = v[0], y = v[1], r = v[2];
  // An arc needs no current point: without a path it opens a subpath of its own, and
  // Current_Segment is cleared so that nothing is appended to an older chain.
  if (!gs->Path) {
    PS_Subpath* subpath = PS_Add_Subpath(env, &gs->Path);
    if (!subpath) return PS_Error(env, "limitcheck");
    subpath->lineWidth = gs->Line_Width;
    gs->Current_Subpath = subpath;
    gs->Current_Segment = nullptr;
  }
  double a1 = v[3] * kPi / 180.0, a2 = v[4] * kPi / 180.0;
  float sx = static_cast<float>(x + r * std::cos(a1)), sy = static_cast<float>(y + r * std::sin(a1));
  float ex = static_cast<float>(x + r * std::cos(a2)), ey = static_cast<float>(y + r * std::sin(a2));
  float SX, SY;
  toDevice(gs, sx, sy, &SX, &SY);
  PS_Subpath* subpath = gs->Current_Subpath;
  // An empty subpath starts at the arc's first point. Otherwise a line joins the current point to
  // it, unless the two agree within the tolerance, where the line would add nothing but rounding
  // noise.
  if (!subpath->segments) {
    gs->Current_Segment = PS_Add_Segment_Moveto(env, &subpath->segments, SX, SY);
  } else if (beyondTolerance(gs->Current_Point_Device[0], SX) || beyondTolerance(gs->Current_Point_Device[1], SY)) {
    if (PS_Segment* line = PS_Add_Segment_Lineto(env, segmentAnchor(gs), gs->Current_Point_Device[0],
                                                 gs->Current_Point_Device[1], SX, SY))
      gs->Current_Segment = line;
  }
  const float* m = gs->CTM;
  float CX, CY;
  toDevice(gs, x, y, &CX, &CY);
  // The four products are the linear part of the CTM times the radius, as PS_Arc_Point uses them;
  // the translation is already in the centre. The angles stay in user space degrees, and the final
  // 1 marks a counterclockwise arc.
  PS_Segment* arc = PS_Add_Segment_Arc(env, segmentAnchor(gs), SX, SY, CX, CY, m[0] * r, m[1] * r, m[3] * r,
                                       m[4] * r, v[3], v[4], 1);
  if (!arc) return PS_Error(env, "limitcheck");
  gs->Current_Segment = arc;
  gs->Current_Point_User[0] = ex;
  gs->Current_Point_User[1] = ey;
  toDevice(gs, ex, ey, &gs->Current_Point_Device[0], &gs->Current_Point_Device[1]);
  gs->Current_Point_Set = 1;
  return nullptr;
}

// The same construction as arc, with the angles unchanged and the direction flag cleared
// afterwards. This depends on arc leaving its new segment in Current_Segment, which holds when it
// returns without an error.
PS_Item* PS_Function_arcn(Environment* env) {
  PS_Item* error = PS_Function_arc(env);
  if (!error) state(env)->Current_Segment->u.arc.O = 0;
  return error;
}

PS_Item* PS_Function_arcto(Environment* env) {
  PS_GState* gs = state(env);
  if (!gs->Current_Point_Set || !segmentAnchor(gs)) return PS_Error(env, "nocurrentpoint");
  constexpr uint16_t n = PS_TYPE_INTEGER | PS_TYPE_REAL;
  if (PS_Item* error = PS_Check_Opers_5(env, n, n, n, n, n)) return error;
  if (PS_Real_Value(PS_Get_Oper(env, 1)) < 0) return PS_Error(env, "rangecheck");
  float v[5];  // x1 y1 x2 y2 r
  // The operands are read in place and popped once the tangents exist, so an undefinedresult
  // leaves them on the stack.
  for (int i = 0; i < 5; ++i) v[i] = PS_Real_Value(PS_Get_Oper(env, 5 - i));
  PS_Arcto_Result t;
  if (!PS_Arcto_Tangents(gs->Current_Point_User[0], gs->Current_Point_User[1], v[0], v[1], v[2], v[3], v[4], &t))
    return PS_Error(env, "undefinedresult");
  popNumbers(env, v, 5);
  float r = v[4];
  float T1X, T1Y;
  toDevice(gs, t.t1x, t.t1y, &T1X, &T1Y);
  PS_Segment* line =
      PS_Add_Segment_Lineto(env, segmentAnchor(gs), gs->Current_Point_Device[0], gs->Current_Point_Device[1], T1X, T1Y);
  if (!line) return PS_Error(env, "limitcheck");
  gs->Current_Segment = line;
  // With parallel legs the line to P1 is the whole result, and the tangent points returned below
  // both equal P1.
  if (!t.degenerate) {
    const float* m = gs->CTM;
    float CX, CY;
    toDevice(gs, t.cx, t.cy, &CX, &CY);
    PS_Segment* arc = PS_Add_Segment_Arc(env, segmentAnchor(gs), T1X, T1Y, CX, CY, m[0] * r, m[1] * r, m[3] * r,
                                         m[4] * r, t.angle1, t.angle2, t.direction);
    if (!arc) return PS_Error(env, "limitcheck");
    gs->Current_Segment = arc;
  }
  gs->Current_Point_User[0] = t.t2x;
  gs->Current_Point_User[1] = t.t2y;
  toDevice(gs, t.t2x, t.t2y, &gs->Current_Point_Device[0], &gs->Current_Point_Device[1]);
  for (float value : {t.t1x, t.t1y, t.t2x, t.t2y})
    if (PS_Item* error = PS_Push_Result(env, PS_Create_Real_Item(env, value))) return error;
  return nullptr;
}

// Draws back to the subpath's first point and then opens a new subpath there, so a following
// lineto starts from the closing point without touching the closed contour. Without a current
// subpath or segment it does nothing and reports no error.
PS_Item* PS_Function_closepath(Environment* env) {
  PS_GState* gs = state(env);
  if (!gs->Current_Subpath || !gs->Current_Segment) return nullptr;
  PS_Segment* first = gs->Current_Subpath->segments;
  float fx = first->startX, fy = first->startY;
  PS_Segment* close = PS_Add_Segment_Closepath(env, segmentAnchor(gs), gs->Current_Point_Device[0],
                                               gs->Current_Point_Device[1], fx, fy);
  if (!close) return PS_Error(env, "limitcheck");
  gs->Current_Segment = close;
  gs->Current_Point_Device[0] = fx;
  gs->Current_Point_Device[1] = fy;
  // The start is known in device space alone, so the user point is recovered through the inverse
  // matrix.
  float ux = fx, uy = fy;
  PS_MTH_Transform_Point(&ux, &uy, gs->Inverse_CTM);
  gs->Current_Point_User[0] = ux;
  gs->Current_Point_User[1] = uy;
  // The current subpath is the last in the list, so its own link is the anchor.
  PS_Subpath* next = PS_Add_Subpath(env, &gs->Current_Subpath->next);
  if (!next) return PS_Error(env, "limitcheck");
  gs->Current_Subpath = next;
  gs->Current_Segment = PS_Add_Segment_Moveto(env, &next->segments, fx, fy);
  return nullptr;
}
