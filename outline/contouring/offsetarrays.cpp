// Pass arrays and point operations of the contouring geometry.
#include "outline/contouring/offsetarrays.h"

#include <cmath>

#include "outline/contouring/contourstate.h"
#include "outline/splines.h"

// Keeps a pass's points in parallel arrays counted from 1 and supplies the operations that
// displace, edit and walk them. OffsetStorage owns the memory and hands out views of it, so the
// free functions change its points in place. Inserting or removing shifts every later position, so
// callers must adjust their own contour bounds afterwards.
OffsetStorage::OffsetStorage(int capacity) {
  const size_t n = size_t(capacity > 0 ? capacity : 1);
  labels_.assign(n, 0);
  for (auto* v : {&x_, &y_, &tx_, &ty_, &aux_, &len_, &cx_, &cy_}) v->assign(n, 0.0f);
  arrays_.labels = labels_;
  arrays_.x = x_;
  arrays_.y = y_;
  arrays_.tx = tx_;
  arrays_.ty = ty_;
  arrays_.aux = aux_;
  arrays_.chord_len = len_;
  arrays_.chord_x = cx_;
  arrays_.chord_y = cy_;
  arrays_.count = 0;
  arrays_.capacity = int(n);
}

void OffsetStorage::push(int16_t label, float x, float y) {
  const int i = ++arrays_.count;
  arrays_.labels[i] = label;
  arrays_.x[i] = x;
  arrays_.y[i] = y;
}

void offsetpoint_(float& x, float& y, const float& tx, const float& ty, const float& dx, const float& dy,
                  const float& s) {
  if (dx == dy) {
    x += -dx * ty * s;
    y += dy * tx * s;
    return;
  }
  // The root loses the tangent's signs, so they are taken separately. With dx 10, dy 20, s 1 and
  // tangent (0.6, 0.8) the shift is about (-8.9, 15.5).
  const float sy = ty >= 0 ? 1.0f : -1.0f, sx = tx >= 0 ? 1.0f : -1.0f;
  x += -dx * s * sy * std::sqrt(std::fabs(ty));
  y += dy * s * sx * std::sqrt(std::fabs(tx));
}

float sidefactor_(const float& orientation, const int& depth, const float& pass_sign) {
  // With orientation and pass_sign both 1, depth 0 gives -1 and depth 1 gives 1.
  const float depthSign = depth % 2 == 0 ? 1.0f : -1.0f;
  return -orientation * depthSign * pass_sign;
}

void runtangents_(const int& count, IkArray<const int16_t> labels, IkArray<const float> x, IkArray<const float> y,
                  IkArray<float> tx, IkArray<float> ty, IkArray<float> aux, IkArray<float> chord_len,
                  IkArray<float> chord_x, IkArray<float> chord_y) {
  int first = 1, last = count;
  int j = 1;
  while (j <= count) {
    if (labels[j] == ContourLabel::kStart) {
      first = j;
      last = j;
      while (last < count && labels[last + 1] != ContourLabel::kStart) ++last;
    }
    if (labels[j] != ContourLabel::kCurve || j == 1) {
      ++j;
      continue;
    }
    // The run starts from the point before it. With a start at 1, curve points at 2 and 3 and an
    // anchor at 4, s is 1 and e is 4; a curve point at 5 then starts its run from 4, so
    // neighbouring runs share that anchor.
    const int s = j - 1;
    int e = j;
    while (e < count && labels[e + 1] == ContourLabel::kCurve) ++e;
    // The run takes the anchor after it unless that point opens the next
    // contour (or is no outline point at all).
    if (e < count && labels[e + 1] > ContourLabel::kStart) ++e;
    if (e > s) spline_tangents_(s, e, first, last, labels, x, y, tx, ty, aux, chord_x, chord_y, chord_len);
    j = e + 1;
  }
}

void unretract_(const int& count, IkArray<int16_t> labels) {
  for (int i = 1; i <= count; ++i)
    if (labels[i] == ContourLabel::kRetracted) labels[i] = ContourLabel::kCurve;
}

void insertrun_(const int& position, const int& n, OffsetArrays& a, IkArray<const OffsetPoint> points, int& status) {
  status = 0;
  if (n <= 0) return;
  // The sum is taken in 64 bits so that a large n cannot overflow it. With capacity 10 and count
  // 8, one point fits and two are refused.
  if (int64_t(a.count) + n >= a.capacity || n > points.size() || position < 0 || position > a.count) {
    status = 1;
    return;
  }
  // Runs from the end down because source and target overlap; going up would overwrite points not
  // yet moved.
  for (int k = a.count; k > position; --k) {
    a.labels[k + n] = a.labels[k];
    a.x[k + n] = a.x[k];
    a.y[k + n] = a.y[k];
    a.tx[k + n] = a.tx[k];
    a.ty[k + n] = a.ty[k];
    a.aux[k + n] = a.aux[k];
  }
  for (int m = 1; m <= n; ++m) {
    const OffsetPoint& p = points[m];
    const int k = position + m;
    a.labels[k] = p.label;
    a.x[k] = p.x;
    a.y[k] = p.y;
    a.tx[k] = p.tx;
    a.ty[k] = p.ty;
    a.aux[k] = p.aux;
  }
  a.count += n;
}

void removerun_(const int& position, const int& n, OffsetArrays& a) {
  if (n <= 0 || position < 0 || position + n > a.count) return;
  // Each target lies below its source, so going up reads a point before overwriting it: with count
  // 6, position 2 and n 2, points 5 and 6 land on 3 and 4.
  for (int k = position + 1; k + n <= a.count; ++k) {
    a.labels[k] = a.labels[k + n];
    a.x[k] = a.x[k + n];
    a.y[k] = a.y[k + n];
    a.tx[k] = a.tx[k + n];
    a.ty[k] = a.ty[k + n];
    a.aux[k] = a.aux[k + n];
  }
  a.count -= n;
}

void removepoints_(const int& p, const int& q, IkArray<float> x, IkArray<float> y, IkArray<int16_t> labels,
                   int& count) {
  if (q <= 0 || p < 0 || p + q > count) return;
  for (int j = 1; j <= count - q - p; ++j) {
    x[p + j] = x[p + q + j];
    y[p + j] = y[p + q + j];
    labels[p + j] = labels[p + q + j];
  }
  count -= q;
}

void nextcontour_(const int& after, const int& count, IkArray<const int16_t> labels, int& first, int& last) {
  int f = after + 1;
  while (f <= count && labels[f] != ContourLabel::kStart) ++f;
  // Only last is set here, so a caller walking the contours must notice that first did not
  // advance.
  if (f > count) {
    last = count;
    return;
  }
  first = f;
  last = f;
  while (last < count && labels[last + 1] != ContourLabel::kStart) ++last;
}
