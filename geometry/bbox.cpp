// Box primitives and arc boxes.
#include "geometry/bbox.h"

#include <algorithm>

#include "psbase/numeric.h"

// Grows boxes by points or by other boxes, and derives the box of a circular arc from the
// quadrants its two ends lie in. Adding a box comes down to adding its two extreme corners, and
// the float and double arc functions share one template, differing in the quadrant test they pass
// in. The tests for minimum and maximum are independent, so one point can set both bounds of an
// axis. Null boxes are ignored.
void TGF_BBox_Add_Point(TGF_BBox* box, float x, float y) {
  if (!box) return;
  if (box->XMin > x) box->XMin = x;
  if (x > box->XMax) box->XMax = x;
  if (box->YMin > y) box->YMin = y;
  if (y > box->YMax) box->YMax = y;
}

void TGF_BBox_D_Add_Point(TGF_BBox_D* box, double x, double y) {
  if (!box) return;
  if (box->XMin > x) box->XMin = x;
  if (x > box->XMax) box->XMax = x;
  if (box->YMin > y) box->YMin = y;
  if (y > box->YMax) box->YMax = y;
}

void TGF_BBox_Add_Box(TGF_BBox* result, const TGF_BBox* first, const TGF_BBox* second) {
  if (!result || !first || !second) return;
  // The union is built in a copy, so result may be the same box as first or second.
  TGF_BBox box = *first;
  TGF_BBox_Add_Point(&box, second->XMin, second->YMin);
  TGF_BBox_Add_Point(&box, second->XMax, second->YMax);
  *result = box;
}

namespace {

// The counter-clockwise arc from (x1, y1) to (x2, y2): the box of its end
// points widened on every axis the sweep crosses between their quadrants.
template <class T, class Box>
void arcBox(Box* out, T x1, T y1, T x2, T y2, T cx, T cy, T radius, int (*quadrant)(T, T, T, T)) {
  if (!out) return;
  T r = radius;
  // A clockwise arc covers the same points as the counter-clockwise arc with its ends exchanged,
  // so the table below needs one direction only.
  if (!(radius > 0)) {
    std::swap(x1, x2);
    std::swap(y1, y2);
    r = -radius;
  }
  const T left = cx - r, right = cx + r, bottom = cy - r, top = cy + r;
  const int qs = quadrant(x1, y1, cx, cy);
  const int qe = quadrant(x2, y2, cx, cy);
  T b[4];
  auto set = [&](T a0, T a1, T a2, T a3) {
    b[0] = a0;
    b[1] = a1;
    b[2] = a2;
    b[3] = a3;
  };
  // The code is ten times the start quadrant plus the end quadrant. On the unit circle, (0.8, 0.6)
  // to (-0.6, 0.8) gives 12 and crosses only the top: x runs from -0.6 to 0.8, y from 0.6 to 1.
  // Equal quadrants are taken as a short sweep inside that quadrant, not as a nearly full turn.
  switch (qs * 10 + qe) {
    case 11: set(x2, x1, y1, y2); break;
    case 12: set(x2, x1, std::min(y1, y2), top); break;
    case 13: set(left, x1, y2, top); break;
    case 14: set(left, std::max(x1, x2), bottom, top); break;
    case 21: set(left, right, bottom, std::max(y1, y2)); break;
    case 22: set(x2, x1, y2, y1); break;
    case 23: set(left, std::max(x1, x2), y2, y1); break;
    case 24: set(left, x2, bottom, y1); break;
    case 31: set(x1, right, bottom, y2); break;
    case 32: set(std::min(x1, x2), right, bottom, top); break;
    case 33: set(x1, x2, y2, y1); break;
    case 34: set(x1, x2, bottom, std::max(y1, y2)); break;
    case 41: set(std::min(x1, x2), right, y1, y2); break;
    case 42: set(x2, right, y1, top); break;
    case 43: set(left, right, std::min(y1, y2), top); break;
    default: set(x1, x2, y1, y2); break;
  }
  out->XMin = b[0];
  out->XMax = b[1];
  out->YMin = b[2];
  out->YMax = b[3];
}

}  // namespace

void TGF_Arc_BBox(TGF_BBox* result, float x1, float y1, float x2, float y2, float cx, float cy, float radius) {
  arcBox<float>(result, x1, y1, x2, y2, cx, cy, radius, TGF_Quadrant_Float);
}

void TGF_Arc_BBox_D(TGF_BBox_D* result, double x1, double y1, double x2, double y2, double cx, double cy,
                    double radius) {
  arcBox<double>(result, x1, y1, x2, y2, cx, cy, radius, TGF_Quadrant);
}
