// Point-in-contour and contour-in-contour tests.
#include "geometry/inside.h"

#include <algorithm>
#include <cmath>

#include "psbase/numeric.h"
#include "psbase/vm.h"

// Actions by [class of the previous vertex][class of the current vertex]:
// 0 nothing, 1 a crossing, 2 a crossing when the side changed strictly,
// 3 the exact segment test decides, 4 the query point is on the boundary.
const int TGF_Ray_Table[9][9] = {
    {0, 0, 0, 1, 3, 1, 0, 0, 4}, {0, 0, 0, 3, 0, 0, 0, 0, 4}, {0, 0, 0, 1, 0, 4, 0, 0, 4},
    {1, 3, 1, 0, 0, 0, 0, 0, 4}, {3, 0, 0, 0, 0, 0, 0, 0, 4}, {1, 0, 4, 0, 0, 0, 0, 0, 4},
    {2, 2, 2, 2, 2, 2, 0, 4, 4}, {0, 0, 0, 0, 0, 0, 4, 0, 4}, {4, 4, 4, 4, 4, 4, 4, 4, 4},
};

// The ray walks draw their directions from this one shared seed, so a direction depends on the
// tests made before it. TGF_Reset_Ray_Seed makes a sequence repeatable.
TGF_Ray_State TGF_Ray;

void TGF_Reset_Ray_Seed(uint32_t seed) { TGF_Ray.seed = seed; }

namespace {

// Keeps the larger of |p| and |q| at 1 or more, given random values from 0 to 1, so the direction
// is never close to zero. Draws of 0.5 and 0.25 give p = 0 and q = -0.5, which is moved out to
// -1.5. rayWalk relies on this for the length of its ray.
template <class T>
void randomDirection(T* p, T* q) {
  T pv, qv;
  do {
    pv = static_cast<T>(4 * static_cast<T>(PS_Random(&TGF_Ray.seed)) - 2);
    if (std::abs(pv) < 1) {
      qv = static_cast<T>(2 * static_cast<T>(PS_Random(&TGF_Ray.seed)) - 1);
      qv = qv < 0 ? static_cast<T>(qv - 1) : static_cast<T>(qv + 1);
    } else {
      qv = static_cast<T>(4 * static_cast<T>(PS_Random(&TGF_Ray.seed)) - 2);
    }
  } while (pv == 0 && qv == 0);
  *p = pv;
  *q = qv;
}

// Gives 1 for a left turn and -1 for a right turn. For points on one line the place of the third
// decides: along (0, 0) to (2, 0), the point (1, 0) gives 0, (-1, 0) gives -1 and (3, 0) gives 1.
// So 0 means that the point lies on the segment.
template <class T>
int ccw(T x0, T y0, T x1, T y1, T x2, T y2) {
  const T d1x = x1 - x0, d1y = y1 - y0, d2x = x2 - x0, d2y = y2 - y0;
  const T a = d1x * d2y, b = d2x * d1y;
  if (a > b) return 1;
  if (a < b) return -1;
  if (d1x * d2x < 0 || d1y * d2y < 0) return -1;
  if (d1x * d1x + d1y * d1y >= d2x * d2x + d2y * d2y) return 0;
  return 1;
}

// Gives -1 for a true crossing, 0 when an end point of one segment lies on the other, and 1 when
// they stay apart. Each segment must have the other's ends on opposite sides, which makes both
// products negative.
template <class T>
int segmentsCross(T ax, T ay, T bx, T by, T cx, T cy, T dx, T dy) {
  const int l = ccw(ax, ay, bx, by, cx, cy);
  if (l == 0) return 0;
  const int lm = l * ccw(ax, ay, bx, by, dx, dy);
  if (lm == 0) return 0;
  const int o = ccw(cx, cy, dx, dy, ax, ay);
  if (o == 0) return 0;
  const int oo = o * ccw(cx, cy, dx, dy, bx, by);
  if (oo == 0) return 0;
  return (lm > 0 || oo > 0) ? 1 : -1;
}

// The ray walk in precision T over the vertices that next() hands out.
template <class T, class Next>
int rayWalk(T x0, T y0, const TGF_BBox& box, Next next) {
  // Returns 4 for a point inside or on the boundary and 0 for one outside. No closing edge is
  // added between the last and first vertex, so the source must come back to its start by itself.
  Next rescan = next;  // vertex sources copy as independent cursors
  T vx, vy;
  if (!next(&vx, &vy)) return 0;
  T p, q;
  randomDirection(&p, &q);
  // All in the walk's own precision and in this order, so that the query
  // point itself gets s = 0 and a = 0 exactly.
  const T c0 = -(p * x0 + q * y0);
  const T c1 = x0 * q - p * y0;
  const T w = box.XMax - box.XMin, h = box.YMax - box.YMin;
  // The ray's end lies 1.5 times the larger box side away on at least one axis, because |p| or |q|
  // is at least 1. For a query point within the box, that is outside the box.
  const T L = w > h ? static_cast<T>(1.5) * w : static_cast<T>(1.5) * h;
  const T fx = x0 + q * L, fy = y0 - p * L;
  // s tells on which side of the ray's line a vertex lies, and a where it lies along that line.
  // The far end (fx, fy) has s = 0 and a negative a, so a vertex on the line with a < 0 is on the
  // ray's half and one with a > 0 is behind the query point.
  auto sOf = [&](T x, T y) -> T { return p * x + q * y + c0; };
  auto aOf = [&](T x, T y) -> T { return p * y - q * x + c1; };

  T ps = sOf(vx, vy), pa = aOf(vx, vy), px = vx, py = vy;
  int u = TGF_Side(ps);
  if (u == 0) {
    // The walk starts on the ray's line: take the side of the last vertex
    // off the line, as if the walk came from there, so that passing the
    // ray through the start vertex counts. The loop keeps the last value
    // off the line, not its sign: GCC 12 at -O3 vectorizes a loop keeping
    // the last nonzero sign of floats wrongly (it returns an earlier one).
    T sx, sy, off = 0;
    while (rescan(&sx, &sy))
      if (const T s = sOf(sx, sy); s != 0) off = s;
    u = TGF_Side(off);
  }
  int64_t count = 0;
  bool boundary = false;
  while (!boundary && next(&vx, &vy)) {
    const T s = sOf(vx, vy), a = aOf(vx, vy);
    const int sigma = TGF_Side(s);
    // u is the last side off the line. An edge that ends on that same side is skipped, so a walk
    // that only touches the ray and turns back adds no crossing.
    if (sigma != u) {
      switch (TGF_Ray_Table[TGF_Ray_Class(ps, pa)][TGF_Ray_Class(s, a)]) {
        case 1: ++count; break;
        // The previous vertex lay on the ray. Arriving there was not counted, so the crossing is
        // settled on leaving: sides -1, 0, 1 count once in all.
        case 2:
          if ((u < 0 && sigma > 0) || (sigma < 0 && u > 0)) ++count;
          break;
        // The ends lie on opposite sides of the line, but one is ahead of the query point and the
        // other behind it. The signs alone cannot tell whether the edge meets the ray, so the
        // segments are tested; 0 is read as the query point lying on the edge.
        case 3: {
          const int r = segmentsCross<T>(x0, y0, fx, fy, px, py, vx, vy);
          if (r == -1) ++count;
          else if (r == 0) boundary = true;
          break;
        }
        case 4: boundary = true; break;
        default: break;
      }
      // A vertex on the line leaves u alone, so several of them in a row still remember the side
      // the walk came from.
      if (sigma != 0) u = sigma;
    }
    ps = s;
    pa = a;
    px = vx;
    py = vy;
  }
  // An odd number of crossings means inside; the boundary counts as inside too.
  return (boundary || (count & 1)) ? 4 : 0;
}

TGF_BBox boxOf(const TGF_Contour* c) { return {c->XMin, c->XMax, c->YMin, c->YMax}; }

}  // namespace

void TGF_Random_Direction(float* p, float* q) {
  if (p && q) randomDirection(p, q);
}
void TGF_Random_Direction_D(double* p, double* q) {
  if (p && q) randomDirection(p, q);
}
int TGF_CCW(float x0, float y0, float x1, float y1, float x2, float y2) { return ccw(x0, y0, x1, y1, x2, y2); }
int TGF_CCW_D(double x0, double y0, double x1, double y1, double x2, double y2) {
  return ccw(x0, y0, x1, y1, x2, y2);
}
int TGF_Segments_Cross(float ax, float ay, float bx, float by, float cx, float cy, float dx, float dy) {
  return segmentsCross(ax, ay, bx, by, cx, cy, dx, dy);
}
int TGF_Segments_Cross_D(double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy) {
  return segmentsCross(ax, ay, bx, by, cx, cy, dx, dy);
}
int TGF_Side(double value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); }
int TGF_Side_D(double value) { return TGF_Side(value); }
// Numbers the sign pair from 0 to 8 as an index into TGF_Ray_Table, in the order negative,
// positive, zero, with s as the leading digit. s < 0 with a > 0 gives 1; both zero, the query
// point itself, gives 8.
int TGF_Ray_Class(double s, double a) {
  return 3 * (s < 0 ? 0 : (s > 0 ? 1 : 2)) + (a < 0 ? 0 : (a > 0 ? 1 : 2));
}
int TGF_Ray_Class_D(double s, double a) { return TGF_Ray_Class(s, a); }

bool TGF_Point_In_BBox(float x, float y, const TGF_Contour* c) {
  return c && c->XMin <= x && x <= c->XMax && c->YMin <= y && y <= c->YMax;
}
bool TGF_Point_In_BBox_D(double x, double y, const TGF_Contour* c) {
  return c && c->XMin <= x && x <= c->XMax && c->YMin <= y && y <= c->YMax;
}
// Equal edges are allowed, so two contours with the same box contain each other by this test.
bool TGF_BBox_Contains(const TGF_Contour* a, const TGF_Contour* b) {
  return a && b && b->XMin >= a->XMin && a->XMax >= b->XMax && b->YMin >= a->YMin && a->YMax >= b->YMax;
}
bool TGF_Contour_BBox_Contains(const TGF_Contour* a, const TGF_Contour* b) { return TGF_BBox_Contains(a, b); }
// Boxes that merely touch are not apart. A null contour counts as apart, which lets the callers
// give up before reading it.
bool TGF_BBoxes_Apart(const TGF_Contour* a, const TGF_Contour* b) {
  if (!a || !b) return true;
  return a->XMax < b->XMin || b->XMax < a->XMin || a->YMax < b->YMin || b->YMax < a->YMin;
}

int TGF_Point_Inside_Point_Data(float x, float y, const TGF_BBox& box, const TGF_Point* points, int32_t n) {
  if (!points || n <= 0) return 0;
  // The position i is held by value in the lambda, so the copy made in rayWalk can scan all
  // vertices without moving the main walk.
  return rayWalk<float>(x, y, box, [points, n, i = int32_t{0}](float* vx, float* vy) mutable {
    if (i >= n) return false;
    *vx = points[i].x;
    *vy = points[i].y;
    ++i;
    return true;
  });
}

// Only end points are handed out, so an arc is tested as its chord. Items whose arc is neither 0
// nor 1 are passed over.
int TGF_Point_Inside_Line_Arc_Data(float x, float y, const TGF_BBox& box, const TGF_Line_Arc* first) {
  if (!first) return 0;
  return rayWalk<float>(x, y, box, [item = first](float* vx, float* vy) mutable {
    while (item && item->arc != 0 && item->arc != 1) item = item->next;
    if (!item) return false;
    *vx = item->x;
    *vy = item->y;
    item = item->next;
    return true;
  });
}

int TGF_Point_Inside_XY_Data(float x, float y, const TGF_BBox& box, const TGF_XY_Arrays* xy, int32_t n) {
  if (!xy || !xy->x || !xy->y || n <= 0) return 0;
  return rayWalk<float>(x, y, box, [xy, n, i = int32_t{0}](float* vx, float* vy) mutable {
    if (i >= n) return false;
    *vx = xy->x[i];
    *vy = xy->y[i];
    ++i;
    return true;
  });
}

int TGF_Point_Inside_LCx_Data(double x, double y, const TGF_BBox& box, const TGF_LCx_Segment* first) {
  if (!first) return 0;
  // Gives the start of the first segment and then the end of each one. The list may be a ring or
  // end in null: both stop the walk.
  return rayWalk<double>(x, y, box, [first, seg = first, started = false](double* vx, double* vy) mutable {
    if (!started) {
      started = true;
      *vx = first->start_x;
      *vy = first->start_y;
      return true;
    }
    if (!seg) return false;
    *vx = seg->end_x;
    *vy = seg->end_y;
    seg = seg->next;
    if (seg == first) seg = nullptr;
    return true;
  });
}

int TGF_Point_Inside_Point_List(float x, float y, const TGF_Contour* c) {
  if (!TGF_Point_In_BBox(x, y, c)) return 0;
  // A line/arc list attached to a point list contour takes precedence over its points.
  if (c->line_arc) return TGF_Point_Inside_Line_Arc_Data(x, y, boxOf(c), c->line_arc);
  return TGF_Point_Inside_Point_Data(x, y, boxOf(c), TGF_Points(c), c->N);
}

int TGF_Point_Inside_Line_Arc(float x, float y, const TGF_Contour* c) {
  if (!TGF_Point_In_BBox(x, y, c)) return 0;
  return TGF_Point_Inside_Line_Arc_Data(x, y, boxOf(c), TGF_Line_Arcs(c));
}

int TGF_Point_Inside_XY_Arrays(float x, float y, const TGF_Contour* c) {
  if (!TGF_Point_In_BBox(x, y, c)) return 0;
  return TGF_Point_Inside_XY_Data(x, y, boxOf(c), TGF_XY(c), c->N);
}

int TGF_Point_Inside_LCx(double x, double y, const TGF_Contour* c) {
  // Only a line/circle ring is read as one.
  if (!TGF_Point_In_BBox_D(x, y, c) || c->kind != TGF_KIND_LCX) return 0;
  return TGF_Point_Inside_LCx_Data(x, y, boxOf(c), TGF_LCx(c));
}

int TGF_Point_Inside(float x, float y, const TGF_Contour* c) {
  if (!c) return 0;
  switch (c->kind) {
    case TGF_KIND_POINT_LIST: return TGF_Point_Inside_Point_List(x, y, c);
    case TGF_KIND_LINE_ARC: return TGF_Point_Inside_Line_Arc(x, y, c);
    case TGF_KIND_XY_ARRAYS: return TGF_Point_Inside_XY_Arrays(x, y, c);
    // This entry point takes float coordinates and refuses line/circle rings: it prints the
    // message and answers outside.
    case TGF_KIND_LCX: PS_Printf(" FATAL ERROR TGF_INSIDE use TGF_Point_Inside_LCx\n"); return 0;
    default: return 0;
  }
}

// v keeps the lowest answer, so the first point outside ends the loop. A count of zero with a
// non-null array leaves v at 4 and gives true.
bool TGF_Point_Array_Inside(const TGF_Contour* a, const TGF_Point* points, int32_t n) {
  if (!points) return false;
  int v = 4;
  for (int32_t i = 0; i < n && v > 0; ++i) v = std::min(v, TGF_Point_Inside(points[i].x, points[i].y, a));
  return v > 2;
}

bool TGF_XY_Arrays_Inside(const TGF_Contour* a, const TGF_XY_Arrays* xy, int32_t n) {
  if (!xy || !xy->x || !xy->y) return false;
  int v = 4;
  for (int32_t i = 0; i < n && v > 0; ++i) v = std::min(v, TGF_Point_Inside(xy->x[i], xy->y[i], a));
  return v > 2;
}

bool TGF_Line_Arc_Inside(const TGF_Contour* a, const TGF_Line_Arc* first) {
  if (!first) return false;
  int v = TGF_Point_Inside(first->x, first->y, a);
  double px = first->x, py = first->y;
  for (const TGF_Line_Arc* item = first->next; item && v != 0; item = item->next) {
    if (item->arc != 0 && item->arc != 1) continue;
    // Tests a point 1 percent along each chord instead of the vertex. From (0, 0) to (100, 0) that
    // is (1, 0), which shows to which side the edge leaves when the vertex itself lies on the
    // boundary of a.
    const double sx = px + 0.01 * (item->x - px), sy = py + 0.01 * (item->y - py);
    v = std::min(v, TGF_Point_Inside(static_cast<float>(sx), static_cast<float>(sy), a));
    px = item->x;
    py = item->y;
  }
  return v > 2;
}

bool TGF_LCx_Ring_Inside(const TGF_Contour* a, const TGF_LCx_Segment* first) {
  if (!first || !a || a->kind != TGF_KIND_LCX) return false;
  int v = TGF_Point_Inside_LCx(first->start_x, first->start_y, a);
  if (v <= 0) return false;
  int c = v;
  const TGF_LCx_Segment* seg = first;
  // For each segment, a point 1 percent before its end and then the middle of its chord must be
  // inside. v carries the lowest answer on to the next segment, and the loop stops at the first 0.
  do {
    c = std::min(v, TGF_Point_Inside_LCx(0.99 * seg->end_x + 0.01 * seg->start_x,
                                         0.99 * seg->end_y + 0.01 * seg->start_y, a));
    if (c > 0)
      c = std::min(c, TGF_Point_Inside_LCx((seg->start_x + seg->end_x) * 0.5, (seg->start_y + seg->end_y) * 0.5, a));
    v = c;
    seg = seg->next;
  } while (seg && seg != first && c != 0);
  return c > 2;
}

bool TGF_Point_List_Contour_Inside(const TGF_Contour* a, const TGF_Contour* b) {
  if (TGF_BBoxes_Apart(a, b)) return false;
  if (b->line_arc) return TGF_Line_Arc_Inside(a, b->line_arc);
  return TGF_Point_Array_Inside(a, TGF_Points(b), b->N);
}

bool TGF_Line_Arc_Contour_Inside(const TGF_Contour* a, const TGF_Contour* b) {
  if (TGF_BBoxes_Apart(a, b)) return false;
  return TGF_Line_Arc_Inside(a, TGF_Line_Arcs(b));
}

bool TGF_XY_Contour_Inside(const TGF_Contour* a, const TGF_Contour* b) {
  if (TGF_BBoxes_Apart(a, b)) return false;
  return TGF_XY_Arrays_Inside(a, TGF_XY(b), b->N);
}

bool TGF_LCx_Contour_Inside(const TGF_Contour* a, const TGF_Contour* b) {
  if (TGF_BBoxes_Apart(a, b)) return false;
  return TGF_LCx_Ring_Inside(a, TGF_LCx(b));
}

// Cheap tests come first: a must be closed and its box must contain the box of b. Then the kind of
// b picks how its points are read. A line/circle ring as a can hold only another such ring; with
// other kinds of b the answer is false.
bool TGF_Contour_Inside(const TGF_Contour* a, const TGF_Contour* b) {
  if (!a || !b || !a->Closed || !TGF_BBox_Contains(a, b)) return false;
  switch (b->kind) {
    case TGF_KIND_POINT_LIST: return TGF_Point_List_Contour_Inside(a, b);
    case TGF_KIND_LINE_ARC: return TGF_Line_Arc_Contour_Inside(a, b);
    case TGF_KIND_XY_ARRAYS: return TGF_XY_Contour_Inside(a, b);
    case TGF_KIND_LCX: return TGF_LCx_Contour_Inside(a, b);
    default: return false;
  }
}
