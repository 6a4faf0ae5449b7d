// Extremum points and wide segments of IK curve runs.
#include "outline/ikextrema.h"

#include <cmath>
#include <vector>

#include "outline/contourdir.h"
#include "outline/ikgeometry.h"
#include "outline/intersect.h"
#include "outline/kxb.h"
#include "outline/pointtools.h"
#include "outline/splines.h"

void biarc_extremum_(IkArray<const int16_t> lab, IkArray<const float> x, IkArray<const float> y,
                     IkArray<const float> tx, IkArray<const float> ty, IkArray<const float> dx,
                     IkArray<const float> dy, IkArray<const float> l, const int& i, float& ex, float& ey, int& flag) {
  (void)lab;
  (void)l;
  const int j = i + 1;
  flag = 0;
  if (tx[i] * tx[j] < 0) flag = 1;
  if (ty[i] * ty[j] < 0) flag += 2;
  if (flag == 0) return;
  float jx, jy, r0, q0x, q0y, r1, q1x, q1y;
  int status = 1;
  biarc_(x[i], y[i], tx[i], ty[i], x[j], y[j], tx[j], ty[j], jx, jy, r0, q0x, q0y, r1, q1x, q1y, status);
  if (status) {
    flag = 0;
    return;
  }
  if (flag == 1) {
    if (tx[i] * dx[i] <= 0) {
      const float sigma = ty[i] < 0 ? -1.0f : 1.0f;
      ex = q0x + sigma * r0, ey = q0y;
    } else {
      const float sigma = dy[i] < 0 ? -1.0f : 1.0f;
      ex = q1x + sigma * r1, ey = q1y;
    }
  } else if (ty[i] * dy[i] <= 0) {
    const float sigma = tx[i] < 0 ? -1.0f : 1.0f;
    ex = q0x, ey = q0y - sigma * r0;
  } else {
    const float sigma = dx[i] < 0 ? -1.0f : 1.0f;
    ex = q1x, ey = q1y - sigma * r1;
  }
}

void place_extremum_(IkArray<int16_t> lab, IkArray<float> x, IkArray<float> y, float& ex, float& ey, const int& i,
                     const int& capacity, int& n, IkArray<int16_t> dir, const int& s, int& e, const int& k, int& first,
                     int& last, const float& tol, const int& mode) {
  (void)s;
  const int j = i + 1;
  float len = 0, ux = 0, uy = 0;
  unit_vector_(x[i], y[i], x[j], y[j], len, ux, uy);
  if (len <= 0) return;
  const float fx = ex + 5000 * uy, fy = ey - 5000 * ux;
  float qx = 0, qy = 0;
  int status = 0;
  line_intersection_(x[i], y[i], x[j], y[j], ex, ey, fx, fy, qx, qy, status);
  if (status != 0) return;
  const float t = std::hypot(qx - x[i], qy - y[i]) * 100 / len;
  const float band = tol > 50 ? 100 - tol : tol;
  if (band <= t && t <= 100 - band) {
    const double rx = ik_round(ex), ry = ik_round(ey);
    if (ik_round(x[i]) == rx || ik_round(x[j]) == rx || ik_round(y[i]) == ry || ik_round(y[j]) == ry) return;
  }
  // What happens to E: a curve point at the near end moves onto it, or it
  // becomes a new point.
  enum { Keep, MoveStart, MoveStartAndClosing, MoveEnd, Insert } action = Insert;
  if (t < band) {
    if (lab[i] == KXB_CONTROL)
      action = MoveStart;
    else if (lab[i] == KXB_START && lab[last] == KXB_CONTROL)
      action = MoveStartAndClosing;
    else if (t < 5)
      action = Keep;
  } else if (t > 100 - band) {
    if (lab[j] == KXB_CONTROL)
      action = MoveEnd;
    else if (t > 95)
      action = Keep;
  }
  // Off the levels of the end points that stay where they are (a point that
  // moves onto E is no reason to move E).
  for (int p : {i, j}) {
    if ((p == i && (action == MoveStart || action == MoveStartAndClosing)) || (p == j && action == MoveEnd)) continue;
    if (ik_round(x[p]) == ik_round(ex)) ex = ex > x[p] ? x[p] + 1 : x[p] - 1;
    if (ik_round(y[p]) == ik_round(ey)) ey = ey > y[p] ? y[p] + 1 : y[p] - 1;
  }
  if (mode == 1) return;
  switch (action) {
    case Keep:
      return;
    case MoveStart:
      x[i] = ex, y[i] = ey;
      return;
    case MoveStartAndClosing:
      x[i] = x[last] = ex;
      y[i] = y[last] = ey;
      return;
    case MoveEnd:
      x[j] = ex, y[j] = ey;
      if (j == last) x[first] = ex, y[first] = ey;
      return;
    case Insert:
      break;
  }
  const float nx[1] = {ex}, ny[1] = {ey};
  const int16_t nl[1] = {14};
  insert_points_(i, 1, n, capacity, IkArray<const float>(nx, 1), IkArray<const float>(ny, 1),
                 IkArray<const int16_t>(nl, 1), x, y, lab, status);
  if (status) return;
  ++e;
  build_contour_dir_(lab, n, dir, int(dir.size()), status);
  int direction = 0, depth = 0;
  ik_contour_range_(dir, k, direction, depth, first, last, status);
}

namespace {

// An extremum found in one pass, placed once the pass has found them all.
struct FoundExtremum {
  int segment;
  float ex, ey, tol;
};
std::vector<FoundExtremum> foundExtrema;

}  // namespace

int insert_extrema_(const int& s, int& e, int& first, int& last, IkArray<int16_t> lab, IkArray<float> x,
                    IkArray<float> y, IkArray<float> tx, IkArray<float> ty, IkArray<float> c, IkArray<float> dx,
                    IkArray<float> dy, IkArray<float> l, const int& k, IkArray<int16_t> dir, int& n,
                    const int& capacity, const float& tol, const int& mode) {
  if (e - s == 2 && x[e] == x[s] && y[e] == y[s]) return 0;
  const bool whole = s == first && e == last;
  for (int pass = 1; pass <= 10; ++pass) {
    // Every extremum of the pass comes from the curve as it stands: an
    // inserted point changes the tangents of the whole run, and extrema
    // taken from the changed curve land off the shape (a circle started at
    // 45 degrees lost 1 % of its radius that way). Points are then placed
    // from the run's end back, so the segments still to place keep their
    // indices, and the tangents are solved once for the new points.
    foundExtrema.clear();
    for (int i = s; i < e; ++i) {
      float ex = 0, ey = 0;
      int flag = 0;
      biarc_extremum_(lab, x, y, tx, ty, dx, dy, l, i, ex, ey, flag);
      if (flag) foundExtrema.push_back({i, ex, ey, tol});
    }
    // A whole contour puts extrema of its first and last segments, which
    // meet at the start, in as new points.
    if (pass == 1 && whole && foundExtrema.size() >= 2 && foundExtrema.front().segment == s &&
        foundExtrema.back().segment == e - 1)
      foundExtrema.front().tol = foundExtrema.back().tol = 0.0f;
    const int before = n;
    for (auto f = foundExtrema.rbegin(); f != foundExtrema.rend(); ++f)
      place_extremum_(lab, x, y, f->ex, f->ey, f->segment, capacity, n, dir, s, e, k, first, last, f->tol, mode);
    if (mode == 1) return pass;
    if (!foundExtrema.empty()) spline_tangents_(s, e, first, last, lab, x, y, tx, ty, c, dx, dy, l);
    // Points inserted in this pass were placed on biarcs of the spacing
    // before them: one more pass places them on the new ones.
    bool again = n != before;
    for (int m = s + 1; m < e && !again; ++m) {
      const float ax = x[m] - x[m - 1], ay = y[m] - y[m - 1], bx = x[m + 1] - x[m], by = y[m + 1] - y[m];
      if (ax * bx < 0 || ay * by < 0) {
        const float a = std::fabs(tx[m]);
        again = 0.0447f < a && a < 0.999f;
      }
    }
    if (!again) return pass;
  }
  return 10;
}

namespace {

// A joint found in one pass of the wide-segment split.
struct FoundJoint {
  int segment;
  float jx, jy;
};
std::vector<FoundJoint> foundJoints;

}  // namespace

void split_wide_segments_(const int& s, int& e, const int& first, int& last, IkArray<int16_t> lab, IkArray<float> x,
                          IkArray<float> y, IkArray<float> tx, IkArray<float> ty, IkArray<float> c,
                          IkArray<float> dx, IkArray<float> dy, IkArray<float> l, int& n, const int& capacity) {
  // Joints are taken from the curve as it stands and inserted from the
  // run's end back, then the tangents are solved once; splitting one
  // segment at a time re-solved the run between splits over ever more
  // uneven spacing, and a circle came out 2 % small. Halves still too wide
  // are split in the next pass.
  for (int pass = 0; pass < 8; ++pass) {
    foundJoints.clear();
    for (int i = s; i < e; ++i) {
      const int j = i + 1;
      float t1x = tx[j], t1y = ty[j];
      if (lab[j] != KXB_CONTROL && j - 2 >= 1) t1x = c[j - 2], t1y = c[j - 1];
      float jx, jy, r0, q0x, q0y, r1, q1x, q1y;
      int status = 1;
      biarc_(x[i], y[i], tx[i], ty[i], x[j], y[j], t1x, t1y, jx, jy, r0, q0x, q0y, r1, q1x, q1y, status);
      if (status) continue;
      float a = 0, b = 0, d = 0;
      normalise_angle_(std::atan2(ty[i], tx[i]), a);
      normalise_angle_(std::atan2(t1y, t1x), b);
      angle_delta_(b, a, d);
      if (std::fabs(d) > 0.71f) foundJoints.push_back({i, jx, jy});
    }
    int inserted = 0;
    for (auto f = foundJoints.rbegin(); f != foundJoints.rend(); ++f) {
      const float nx[1] = {f->jx}, ny[1] = {f->jy};
      const int16_t nl[1] = {14};
      int status = 0;
      insert_points_(f->segment, 1, n, capacity, IkArray<const float>(nx, 1), IkArray<const float>(ny, 1),
                     IkArray<const int16_t>(nl, 1), x, y, lab, status);
      if (status) continue;
      ++e;
      ++last;
      ++inserted;
    }
    if (!inserted) return;
    spline_tangents_(s, e, first, last, lab, x, y, tx, ty, c, dx, dy, l);
  }
}

void angle_delta_(const float& a, const float& b, float& d) {
  const double pi = 3.1415926, twoPi = 6.28318;
  double aa = a, bb = b;
  if (std::fabs(aa - bb) > pi) {
    if (aa < 0) aa += twoPi;
    if (bb < 0) bb += twoPi;
  }
  double r = aa - bb;
  if (r + pi < 0) r += twoPi;
  if (r - pi > 0) r -= twoPi;
  d = float(r);
}

void normalise_angle_(const float& a, float& out) {
  if (a + 3.14159f < 0)
    out = a + 6.28318f;
  else if (a - 3.14159f > 0)
    out = a - 6.28318f;
  else
    out = a;
}
