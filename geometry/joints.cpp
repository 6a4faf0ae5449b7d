// Joint angles of line/arc lists.
#include "geometry/joints.h"

#include <cmath>

#include "geometry/circle.h"

namespace {

constexpr double kJointPi = 3.141592654;

// The item before q, walking from first; null when q does not follow first.
const TGF_Line_Arc* predecessor(const TGF_Line_Arc* first, const TGF_Line_Arc* q) {
  for (const TGF_Line_Arc* i = first; i; i = i->next)
    if (i->next == q) return i;
  return nullptr;
}

// The item after q; for the last item of a list that ends where it starts,
// the list's second item (the first piece).
const TGF_Line_Arc* following(const TGF_Line_Arc* first, const TGF_Line_Arc* q) {
  if (q->next) return q->next;
  if (std::fabs(q->x - first->x) <= (std::fabs(q->x) + 1) * 1e-5f &&
      std::fabs(q->y - first->y) <= (std::fabs(q->y) + 1) * 1e-5f)
    return first->next;
  return nullptr;
}

// The arc tangent at (qx, qy) for a centre, in the arc's sense.
void arcTangent(float r, float cx, float cy, float qx, float qy, float* dx, float* dy) {
  const float s = TGF_Sign(r);
  *dx = s * (cy - qy);
  *dy = s * (qx - cx);
}

// Arriving and leaving directions at q's end; false when q has no
// predecessor or nothing follows it. `useMin` picks the centre routine.
bool directions(const TGF_Line_Arc* first, const TGF_Line_Arc* q, bool useMin, float minChord, float* ax,
                float* ay, float* bx, float* by, int32_t* flag, float* cxOut, float* cyOut) {
  const TGF_Line_Arc* pred = predecessor(first, q);
  if (!pred) return false;
  const TGF_Line_Arc* after = following(first, q);
  if (!after) return false;
  const auto centre = [&](float x1, float y1, float x2, float y2, float r, float* cx, float* cy) {
    return useMin ? TGF_Circle_Center_Min(x1, y1, x2, y2, r, minChord, cx, cy)
                  : TGF_Circle_Center(x1, y1, x2, y2, r, cx, cy);
  };
  if (q->arc) {
    float cx = 0, cy = 0;
    const bool found = centre(pred->x, pred->y, q->x, q->y, q->radius, &cx, &cy);
    if (flag) *flag = found;
    if (cxOut) *cxOut = found ? cx : (pred->x + q->x) * 0.5f;
    if (cyOut) *cyOut = found ? cy : (pred->y + q->y) * 0.5f;
    if (found) arcTangent(q->radius, cx, cy, q->x, q->y, ax, ay);
    else {
      *ax = q->x - pred->x;
      *ay = q->y - pred->y;
    }
  } else {
    if (flag) *flag = 1;
    *ax = q->x - pred->x;
    *ay = q->y - pred->y;
  }
  float cx = 0, cy = 0;
  if (after->arc && centre(q->x, q->y, after->x, after->y, after->radius, &cx, &cy)) {
    arcTangent(after->radius, cx, cy, q->x, q->y, bx, by);
  } else {
    *bx = after->x - q->x;
    *by = after->y - q->y;
  }
  return true;
}

}  // namespace

void TGF_Line_Arc_Item_Values(const TGF_Line_Arc* item, float* x, float* y, float* radius) {
  if (!item) {
    if (x) *x = 0;
    if (y) *y = 0;
    if (radius) *radius = 1;
    return;
  }
  if (x) *x = item->x;
  if (y) *y = item->y;
  if (item->arc && radius) *radius = item->radius;
}

float TGF_Line_Arc_Joint_Angle(const TGF_Line_Arc* first, const TGF_Line_Arc* q, float minChord, int32_t* flag,
                               float* cx, float* cy) {
  if (!first || !q || first == q) return 90;
  if (minChord < 0) minChord = 0;
  float ax, ay, bx, by;
  if (!directions(first, q, true, minChord, &ax, &ay, &bx, &by, flag, cx, cy)) return 90;
  // The directions are floats; the cosine is formed in double, since a
  // float cosine cannot tell angles below 0.02 degrees from 0.
  const double product = (double(ax) * ax + double(ay) * ay) * (double(bx) * bx + double(by) * by);
  double c = product == 0 ? 1.0 : (double(ax) * bx + double(ay) * by) / std::sqrt(product);
  if (!(c >= -1)) c = -1;
  if (c > 1) c = 1;
  return float(std::acos(c) * 180 / kJointPi);
}

float TGF_Line_Arc_Turn_Angle(const TGF_Line_Arc* first, const TGF_Line_Arc* q) {
  if (!first || !q || first == q) return 0;
  float ax, ay, bx, by;
  if (!directions(first, q, false, 0, &ax, &ay, &bx, &by, nullptr, nullptr, nullptr)) return 0;
  if (!(ax * ax + ay * ay > 0) || !(bx * bx + by * by > 0)) return 0;
  return float(std::atan2(ax * by - ay * bx, ax * bx + ay * by) * 180 / kJointPi);
}
