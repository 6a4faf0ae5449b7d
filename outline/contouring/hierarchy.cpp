/*
 * Works out how deeply the contours of an outline nest and sorts the contours by that depth.
 * fkhbegenau (cubic) and contourdepthik_ (IK) make a standard directory, sample the curves into a
 * FlatOutline, let polylinedir_ build a second directory from those points, and copy its depth
 * words back into the first. Inside polylinedir_, temporary box entries are written,
 * polylinedepth_ turns them into depths, and then the final words replace them. groupcontours_
 * needs a finished directory matching the outline's present order; it moves the points themselves
 * and keeps starts and depths in step with them.
 */
#include "outline/contouring/hierarchy.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <vector>

#include "outline/contourdir.h"
#include "outline/contouring/contourstate.h"
#include "outline/contouring/offsetarrays.h"
#include "outline/contours.h"
#include "outline/ikgeometry.h"
#include "outline/ikstatus.h"
#include "outline/pointtools.h"
#include "outline/splines.h"

namespace {

// The first two words hold the directory's length in words: 2 for the header plus 6 per contour. A
// length of 14 gives (14 - 2) / 6 = 2 contours; a directory too short to hold the length counts as
// empty.
int hierDirContours(IkArray<const int16_t> dir) {
  if (dir.size() < 2) return 0;
  return std::max(0, (split_pair_read(dir[1], dir[2]) - 2) / 6);
}

// Larger extent of points 1..count and the flattening step.
float hierOutlineExtent(IkArray<const float> x, IkArray<const float> y, const int &count) {
  // Point 1 is read unconditionally, so count must be at least 1; both callers return earlier for
  // count <= 1.
  float xmin = x[1], xmax = x[1], ymin = y[1], ymax = y[1];
  for (int i = 2; i <= count; ++i) {
    xmin = std::min(xmin, x[i]), xmax = std::max(xmax, x[i]);
    ymin = std::min(ymin, y[i]), ymax = std::max(ymax, y[i]);
  }
  return std::max(xmax - xmin, ymax - ymin);
}

// Appends the straight piece from the last flattened point to (px, py) at
// spacing step, then the point itself.
bool hierAppendLine(FlatOutline &flat, int16_t label, float px, float py, float step) {
  if (flat.count > 0) {
    float len = 0, ux = 1, uy = 0;
    const float ax = flat.x[flat.count], ay = flat.y[flat.count];
    unit_vector_(ax, ay, px, py, len, ux, uy);
    // The strict comparison keeps the end point out of the loop, as it is appended below. With
    // step 10, a length of 25 gives points at 10 and 20, and a length of 20 gives just the one at
    // 10.
    for (int k = 1; float(k) * step < len; ++k)
      if (!flat.append(ContourLabel::kCorner, ax + float(k) * step * ux, ay + float(k) * step * uy)) return false;
  }
  return flat.append(label, px, py);
}

// Copies the polyline's depths into dir when both describe as many
// contours; false otherwise.
bool hierCopyDepths(IkArray<int16_t> dir, IkArray<const int16_t> dir2) {
  const int n = hierDirContours(dir);
  // A different contour count means entry k need not describe the same contour in both
  // directories, so nothing is copied.
  if (n != hierDirContours(dir2)) return false;
  for (int k = 1; k <= n; ++k) {
    const int w = ContourDirWord::of(k, ContourDirWord::kDepth);
    if (dir[w] != dir2[w]) dir[w] = dir2[w];
  }
  return true;
}

}  // namespace

bool FlatOutline::append(int16_t label, float px, float py) {
  // The arrays are checked as well as capacity, and a refused point leaves count and contents
  // untouched. Because positions start at 1, count is raised before the write and is itself the
  // position of the last point.
  if (count >= capacity || count >= labels.size() || count >= x.size() || count >= y.size()) return false;
  ++count;
  labels[count] = label;
  x[count] = px;
  y[count] = py;
  return true;
}

void fkhbegenau(IkArray<const int16_t> labels, IkArray<const float> x, IkArray<const float> y, const int &count,
                IkArray<int16_t> dir, const int &dir_size, int &status) {
  fkhik_(labels, x, y, count, dir, dir_size, status);
  if (status != 0 || count <= 1) return;
  const int contours = hierDirContours(dir);
  std::vector<int16_t> fl, dir2;
  std::vector<float> fx, fy;
  try {
    const size_t cap = size_t(count) * 100;
    fl.resize(cap), fx.resize(cap), fy.resize(cap);
    // Room for one contour more than the standard directory has: (6n + 12 - 2) / 6 is n + 1. A
    // polyline with one extra contour thus still gets a directory, and hierCopyDepths then rejects
    // it by its count.
    dir2.resize(size_t(6 * contours + 12));
  } catch (const std::bad_alloc &) {
    std::printf("info: fkhbegenau giving up (malloc failed), using standard result \n");
    return;
  }
  const float step = hierOutlineExtent(x, y, count) / 100.0f;
  // Outlines less than 10 units across keep the standard directory. An extent of 1000 gives a step
  // of 10.
  if (step * 100.0f < 10.0f) return;
  // flat writes into these vectors and polylinedir_ reads them afterwards, so they must not be
  // resized in between.
  FlatOutline flat{fl, fx, fy, 0, int(fl.size())};
  // The flattened outline holds 100 points per input point; a run that
  // needs more (long diagonal lines) keeps the standard directory.
  if (!flat.append(labels[1], x[1], y[1])) return;
  for (int i = 2; i <= count; ++i) {
    if (labels[i] == ContourLabel::kCurve) {
      // p is the on-curve point before the control points. The loop below stops behind them, and i
      // steps back when what follows is not an on-curve point of the same contour. With p = 4 and
      // controls 5 and 6, a corner at 7 gives e = 7 and a difference of 3; a start label at 7
      // gives e = 6 and ends the exact stage.
      const int p = i - 1;
      while (i <= count && labels[i] == ContourLabel::kCurve) ++i;
      if (i > count || labels[i] < ContourLabel::kCorner || labels[i] > ContourLabel::kTangent) --i;
      const int e = i;
      if (e - p != 3) {
        flat.append(ContourLabel::kCorner, x[e], y[e]);
        std::printf("fkkbegenau: strange data\n");
        return;
      }
      float len = 0, ux = 1, uy = 0;
      unit_vector_(x[p], y[p], x[e], y[e], len, ux, uy);
      if (len > 0) {
        // The parameter step comes from the chord, not from the curve's length: step 10 and a
        // chord of 40 give dt = 0.25 and samples at 0.25, 0.5 and 0.75. The end point is appended
        // separately below, and a chord of length 0 gets no samples between its ends.
        const double dt = double(step) / len;
        for (double t = dt; t < 1.0; t += dt) {
          const double u = 1 - t;
          const double b0 = u * u * u, b1 = 3 * u * u * t, b2 = 3 * u * t * t, b3 = t * t * t;
          if (!flat.append(ContourLabel::kCorner, float(b0 * x[p] + b1 * x[p + 1] + b2 * x[p + 2] + b3 * x[e]),
                           float(b0 * y[p] + b1 * y[p + 1] + b2 * y[p + 2] + b3 * y[e])))
            return;
        }
      }
      if (!flat.append(ContourLabel::kCorner, x[e], y[e])) return;
    } else if (labels[i] == ContourLabel::kStart) {
      // A start point is appended without a joining line, otherwise the gap between two contours
      // would be filled with points.
      if (!flat.append(ContourLabel::kStart, x[i], y[i])) return;
    } else if (!hierAppendLine(flat, ContourLabel::kCorner, x[i], y[i], step)) {
      return;
    }
  }
  // The polyline's result goes into a status of its own, so a failure here leaves the caller with
  // the successful status of fkhik_ and its directory.
  int st = 0;
  polylinedir_(fl, fx, fy, flat.count, dir2, int(dir2.size()), st);
  if (st != 0) {
    std::printf("fkhbegenau: bad status fkhik %d \n", st);
    return;
  }
  hierCopyDepths(dir, dir2);
}

void contourdepthik_(IkArray<const int16_t> labels, IkArray<const float> x, IkArray<const float> y, const int &count,
                     IkArray<int16_t> dir, const int &dir_size, int &status) {
  // The contour ranges used below are read from this directory, so it has to exist before
  // flattening can begin.
  fkhik2_(labels, x, y, count, dir, dir_size, status);
  if (status != 0 || count <= 1) return;
  const int contours = hierDirContours(dir);
  std::vector<int16_t> cl, fl, dir2;
  std::vector<float> cx, cy, tx, ty, c, dx, dy, l, fx, fy;
  try {
    const size_t n = size_t(count) + 10, cap = size_t(count) * 100;
    cl.assign(labels.data(), labels.data() + count), cx.assign(x.data(), x.data() + count);
    cy.assign(y.data(), y.data() + count);
    cl.resize(n), cx.resize(n), cy.resize(n);
    tx.resize(n), ty.resize(n), c.resize(n), dx.resize(n), dy.resize(n), l.resize(n);
    fl.resize(cap), fx.resize(cap), fy.resize(cap);
    dir2.resize(size_t(6 * contours + 12));
  } catch (const std::bad_alloc &) {
    // Running out of memory keeps the fkhik2_ directory and its status of 0.
    return;
  }
  const float step = hierOutlineExtent(x, y, count) / 100.0f;
  if (step * 100.0f < 10.0f) return;
  FlatOutline flat{fl, fx, fy, 0, int(fl.size())};
  for (int k = 1; k <= contours; ++k) {
    int direction = 0, depth = 0, first = 0, last = 0, st = 0;
    ik_contour_range_(dir, k, direction, depth, first, last, st);
    // A contour range that cannot be read or leaves 1..count ends the exact stage with status 0
    // and the standard depths in place.
    if (st != 0 || first < 1 || last > count || last < first) return;
    // The tangents must be ready before flattenik_, which hands them to flattenrun_ for building
    // the arcs.
    contour_spline_tangents_(first, last, cl, cx, cy, tx, ty, c, dx, dy, l);
    flattenik_(cl, cx, cy, tx, ty, first, last, flat, step, st);
    // Unlike the other early exits, a full flattened outline is reported to the caller. The depths
    // are copied after the loop, so dir still holds the standard ones.
    if (st != 0) return void(status = st);
  }
  int st = 0;
  polylinedir_(fl, fx, fy, flat.count, dir2, int(dir2.size()), st);
  if (st == 0) hierCopyDepths(dir, dir2);
}

void flattenik_(IkArray<const int16_t> labels, IkArray<const float> x, IkArray<const float> y, IkArray<const float> tx,
                IkArray<const float> ty, const int &first, const int &last, FlatOutline &flat, const float &step,
                int &status) {
  status = 0;
  // i is the end point of the current segment. A segment appends its start and the points between,
  // leaving its end to the next segment; the contour's last point is therefore appended after the
  // loop.
  int i = first + 1;
  while (i <= last) {
    if (labels[i] == ContourLabel::kCurve && i < last) {
      const int p = i - 1;
      while (i < last && labels[i] == ContourLabel::kCurve) ++i;
      // The run ends at i, the first point after p that is not a curve point, or at the contour's
      // last point. That end becomes the start of the next segment through the increment below.
      flattenrun_(x, y, tx, ty, p, i, first, flat, step, status);
      if (status != 0) return;
      ++i;
      continue;
    }
    // The first point keeps its own label because polylinedir_ recognises a new contour by the
    // start label; later points become corners.
    const int16_t lab = i - 1 == first ? labels[first] : ContourLabel::kCorner;
    if (!flat.append(lab, x[i - 1], y[i - 1])) return void(status = 1);
    float len = 0, ux = 1, uy = 0;
    unit_vector_(x[i - 1], y[i - 1], x[i], y[i], len, ux, uy);
    // The segment is divided evenly instead of at exact multiples of step: length 26 and step 10
    // give n = 3 and points at one and two thirds. When the length rounds to n = 0 the loop does
    // not run, so there is no division by zero.
    const int n = int(ik_round(len / step));
    for (int k = 1; k <= n && float(k) * step < len; ++k) {
      const float t = float(k) / float(n);
      if (!flat.append(ContourLabel::kCorner, x[i - 1] + t * (x[i] - x[i - 1]), y[i - 1] + t * (y[i] - y[i - 1])))
        return void(status = 1);
    }
    ++i;
  }
  if (!flat.append(ContourLabel::kCorner, x[last], y[last])) status = 1;
}

namespace {

// Points along the arc from (ax, ay) around centre (cx, cy) over angle
// sweep, spaced step apart, excluding both ends.
bool hierAppendArc(FlatOutline &flat, float ax, float ay, float cx, float cy, double sweep, float step) {
  const double r = std::hypot(double(ax) - cx, double(ay) - cy);
  const double length = std::fabs(r * sweep);
  if (r <= 0 || length <= step) return true;
  // Points lie at distances step, 2 * step and so on along the arc, and the break keeps the end
  // out when the length is an exact multiple. A length of 30 with step 10 gives n = 3 but points
  // at 10 and 20 only. The sign of sweep sets the direction of travel.
  const int n = int(length / step);
  const double a0 = std::atan2(double(ay) - cy, double(ax) - cx);
  for (int k = 1; k <= n; ++k) {
    const double s = double(k) * step;
    if (s >= length) break;
    const double a = a0 + sweep * s / length;
    if (!flat.append(ContourLabel::kCorner, float(cx + r * std::cos(a)), float(cy + r * std::sin(a)))) return false;
  }
  return true;
}

double hierSweepOf(float ax, float ay, float bx, float by, float cx, float cy, float tx, float ty) {
  const double a0 = std::atan2(double(ay) - cy, double(ax) - cx), a1 = std::atan2(double(by) - cy, double(bx) - cx);
  double d = a1 - a0;
  // The arc leaves A along the tangent: counter-clockwise when the tangent
  // turns left of the radius.
  const double cross = (double(ax) - cx) * ty - (double(ay) - cy) * tx;
  const double pi2 = 2 * 3.14159265358979323846;
  if (cross >= 0) {
    while (d < 0) d += pi2;
  } else {
    while (d > 0) d -= pi2;
  }
  return d;
}

}  // namespace

void flattenrun_(IkArray<const float> x, IkArray<const float> y, IkArray<const float> tx, IkArray<const float> ty,
                 const int &p, const int &e, const int &first, FlatOutline &flat, const float &step, int &status) {
  status = 0;
  for (int j = p; j < e; ++j) {
    if (!flat.append(j == first ? ContourLabel::kStart : ContourLabel::kCorner, x[j], y[j])) return void(status = 1);
    float len = 0, ux = 1, uy = 0;
    unit_vector_(x[j], y[j], x[j + 1], y[j + 1], len, ux, uy);
    float s0 = 0, s1 = 0, c0 = 0, c1 = 0;
    int sign = 0;
    chord_tangent_angles_(ux, uy, tx[j], ty[j], tx[j + 1], ty[j + 1], s0, s1, c0, c1, sign);
    float jx = 0, jy = 0, r0 = 0, q0x = 0, q0y = 0, r1 = 0, q1x = 0, q1y = 0;
    // Starting at 1 makes a skipped biarc_ call count as a failed one, so the segment takes the
    // straight branch.
    int st = 1;
    if (sign != 0)
      biarc_(x[j], y[j], tx[j], ty[j], x[j + 1], y[j + 1], tx[j + 1], ty[j + 1], jx, jy, r0, q0x, q0y, r1, q1x, q1y,
             st);
    // Without a usable pair of arcs, the segment is sampled along its chord. The loop stops before
    // n, which leaves the end point to the next segment or to flattenik_.
    if (sign == 0 || st != 0 || r0 == 0 || r1 == 0) {
      const int n = int(ik_round(len / step));
      for (int k = 1; k < n; ++k) {
        const float t = float(k) / float(n);
        if (!flat.append(ContourLabel::kCorner, x[j] + t * (x[j + 1] - x[j]), y[j] + t * (y[j + 1] - y[j])))
          return void(status = 1);
      }
      continue;
    }
    const double sw0 = hierSweepOf(x[j], y[j], jx, jy, q0x, q0y, tx[j], ty[j]);
    if (!hierAppendArc(flat, x[j], y[j], q0x, q0y, sw0, step)) return void(status = 1);
    if (!flat.append(ContourLabel::kCorner, jx, jy)) return void(status = 1);
    const double a = std::atan2(double(jy) - q0y, double(jx) - q0x);
    // The direction of travel at the joint is perpendicular to the first arc's radius, turned
    // according to the sign of its sweep. At angle 0 it is (0, 1) for a positive sweep and (0, -1)
    // for a negative one. The second arc needs it to continue the same way instead of running back
    // round its circle.
    const float jtx = float(sw0 >= 0 ? -std::sin(a) : std::sin(a)), jty = float(sw0 >= 0 ? std::cos(a) : -std::cos(a));
    const double sw1 = hierSweepOf(jx, jy, x[j + 1], y[j + 1], q1x, q1y, jtx, jty);
    if (!hierAppendArc(flat, jx, jy, q1x, q1y, sw1, step)) return void(status = 1);
  }
}

void polylinedir_(IkArray<const int16_t> labels, IkArray<const float> x, IkArray<const float> y, const int &count,
                  IkArray<int16_t> dir, const int &dir_size, int &status) {
  status = 0;
  if (count == 0) {
    dir[1] = 0, dir[2] = 2;
    return;
  }
  if (count == 1) {
    // The finished directory of a single point: length 8, then one entry with position word 2 * 1
    // + 1 = 3, orientation and depth 0, and a count of 1, the same layout as the last loop below
    // writes.
    const int16_t words[8] = {0, 8, 0, 3, 0, 0, 0, 1};
    if (dir_size < 8) return void(status = IK_NO_ROOM);
    for (int w = 0; w < 8; ++w) dir[w + 1] = words[w];
    return;
  }
  float s = 0;
  for (int i = 1; i <= count; ++i) s = std::max({s, std::fabs(x[i]), std::fabs(y[i])});
  // Scales box coordinates to about 30000 at most so that they fit 16-bit words. A largest
  // coordinate of 60000 gives s = 2; up to 30000 the scale stays 1.
  s = std::max(1.0f, s / 30000.0f);
  std::vector<int> firsts;
  for (int i = 1; i <= count; ++i)
    if (labels[i] == ContourLabel::kStart) firsts.push_back(i);
  if (firsts.empty()) {
    dir[1] = 0, dir[2] = 2;
    return;
  }
  const int n = int(firsts.size());
  if (n > (dir_size - 2) / 6) return void(status = IK_NO_ROOM);
  auto word = [&](int k, int w) -> int16_t & { return dir[ContourDirWord::of(k, w)]; };
  for (int k = 1; k <= n; ++k) {
    const int first = firsts[size_t(k - 1)], last = k < n ? firsts[size_t(k)] - 1 : count;
    float xmin = x[first], xmax = xmin, ymin = y[first], ymax = ymin;
    for (int i = first + 1; i <= last; ++i) {
      xmin = std::min(xmin, x[i]), xmax = std::max(xmax, x[i]);
      ymin = std::min(ymin, y[i]), ymax = std::max(ymax, y[i]);
    }
    // Temporary entry for polylinedepth_: word 1 the point count, 2 and 3 the x range, 4 the
    // closed flag, 5 and 6 the y range.
    word(k, 1) = int16_t(last - first + 1);
    word(k, 2) = ik_round_to<int16_t>(xmin / s);
    word(k, 3) = ik_round_to<int16_t>(xmax / s);
    // Closed (-1) requires the first and last points to be exactly equal. An open contour (-2)
    // gets depth 0 and is not counted as containing others.
    word(k, 4) = x[first] == x[last] && y[first] == y[last] ? -1 : -2;
    word(k, 5) = ik_round_to<int16_t>(ymin / s);
    word(k, 6) = ik_round_to<int16_t>(ymax / s);
  }
  split_pair_write(6 * n + 2, dir[1], dir[2]);
  // This must come between the two loops: it reads the box words that the next loop overwrites,
  // and it replaces the closed flag in word 4 with the depth kept there.
  polylinedepth_(x, y, firsts[0] - 1, dir, n);
  for (int k = 1; k <= n; ++k) {
    const int first = firsts[size_t(k - 1)], last = k < n ? firsts[size_t(k)] - 1 : count;
    const int16_t depth = word(k, 4);
    float orientation = 0;
    int st = 0;
    contour_orientation_(labels, x, y, first, last, orientation, st);
    split_pair_write(2 * first + 1, word(k, 1), word(k, 2));
    // A contour whose orientation cannot be determined is stored with 0 and does not fail the
    // directory.
    word(k, 3) = st == 0 ? int16_t(ik_round(orientation)) : int16_t(0);
    word(k, 4) = depth;
    word(k, 5) = 0;
    word(k, 6) = int16_t(std::min(last - first + 1, 32767));
  }
}

// The depth of a closed contour is the number of other closed contours that hold more than half of
// its sample points. A majority is used so that a few points on or across a neighbour's edge do
// not decide the result.
void polylinedepth_(IkArray<const float> x, IkArray<const float> y, const int &base, IkArray<int16_t> dir,
                    const int &contours) {
  auto word = [&](int k, int w) -> int16_t & { return dir[ContourDirWord::of(k, w)]; };
  // Temporary entries hold counts; the contours follow one another from base.
  std::vector<int> first(size_t(contours) + 1), last(size_t(contours) + 1);
  std::vector<int16_t> depth(size_t(contours) + 1, 0);
  int at = base;
  for (int k = 1; k <= contours; ++k) {
    first[size_t(k)] = at + 1;
    at += word(k, 1);
    last[size_t(k)] = at;
  }
  for (int i = 1; i <= contours; ++i) {
    if (word(i, 4) != -1) continue;
    const int n = last[size_t(i)] - first[size_t(i)];
    // n leaves out the closing point, which repeats the first. Up to 20 samples are spread evenly:
    // n = 100 takes every fifth point from first to first + 95, and at least 11 of the 20 must be
    // inside.
    const int m = std::min(n, 20), half = m / 2;
    for (int j = 1; j <= contours; ++j) {
      if (j == i || word(j, 4) != -1) continue;
      // Contours whose boxes do not overlap cannot contain one another, which saves the point
      // tests. Boxes that merely touch are still tested, since their edges are rounded.
      if (!(word(i, 2) <= word(j, 3) && word(j, 2) <= word(i, 3) && word(i, 5) <= word(j, 6) &&
            word(j, 5) <= word(i, 6)))
        continue;
      int inside = 0;
      for (int k = 1; k <= m; ++k) {
        const int p = first[size_t(i)] + int(ik_round(double(n) * (k - 1) / m));
        int res = 1;
        inside_contour_(x, y, first[size_t(j)], last[size_t(j)], x[p], y[p], res);
        // Any result but 1 counts as inside here, while groupcontours_ accepts just -1.
        if (res != 1) ++inside;
      }
      if (inside > half) ++depth[size_t(i)];
    }
  }
  // Depths are collected separately and stored last because word 4 still serves as the closed flag
  // throughout the loops above.
  for (int k = 1; k <= contours; ++k) word(k, 4) = word(k, 4) == -1 ? depth[size_t(k)] : int16_t(0);
}

void groupcontours_(const int &capacity, const int &count, IkArray<float> x, IkArray<float> y, IkArray<int16_t> labels,
                    const int &scratch_capacity, IkArray<float> scratch_x, IkArray<float> scratch_y,
                    IkArray<int16_t> scratch_labels, const int &contour_capacity, int &contours,
                    IkArray<int32_t> starts, int &deepest_even, IkArray<int32_t> depths, IkArray<const int16_t> dir,
                    int &status) {
  status = 0;
  contours = 0;
  deepest_even = 0;
  contour_starts_(labels, count, contour_capacity, contours, starts, status);
  if (status == 1) return void(status = 2);
  // Any other failure to list the contours is reported as success, with the outline left in its
  // order.
  if (status != 0) return void(status = 0);
  int D = 0;
  for (int k = 1; k <= contours; ++k) {
    int direction = 0, depth = 0, f = 0, l = 0, st = 0;
    ik_contour_range_(dir, k, direction, depth, f, l, st);
    // dir is read just here, while its entries still match the outline's order. Later moves
    // reorder depths but not dir.
    depths[k] = st == 0 ? depth : 0;
    D = std::max(D, int(depths[k]));
  }
  // Outer contours have even depths and their holes are one deeper, so a deepest depth of 3 starts
  // the grouping at 2.
  if (D % 2 != 0) --D;
  deepest_even = D;
  auto lastOf = [&](int c) { return c < contours ? starts[c + 1] - 1 : count; };
  // P is the next place to fill and E the last point already grouped: contours 1..P-1 occupy
  // points 1..E.
  int P = 1, E = 0;
  // Moves contour c to the points after E and its depth entry to place P.
  auto move = [&](int c) -> bool {
    const int first = starts[c], last = lastOf(c), n = last - first + 1;
    if (first != E + 1) {
      // The block must fit the scratch outline and the run afterwards, so
      // that a removed contour always goes back in.
      if (n >= scratch_capacity || count >= capacity) return false;
      // The contour is copied out, removed, and inserted after E, in that order. It lies behind E,
      // so its removal does not shift the grouped points. With contours of 4, 5 and 6 points,
      // moving the third to the front gives starts 1, 7 and 11.
      int used = 0, st = 0;
      insert_points_(0, n, used, scratch_capacity, IkArray<const float>(x).tail(first),
                     IkArray<const float>(y).tail(first), IkArray<const int16_t>(labels).tail(first), scratch_x,
                     scratch_y, scratch_labels, st);
      if (st != 0) return false;
      int total = count;
      removepoints_(first - 1, n, x, y, labels, total);
      insert_points_(E, n, total, capacity, scratch_x, scratch_y, scratch_labels, x, y, labels, st);
      if (st != 0) return false;
      int found = 0;
      // The starts have changed with the move and must be listed again, because lastOf and the
      // next move read them.
      contour_starts_(labels, count, contour_capacity, found, starts, st);
    }
    const int32_t d = depths[c];
    // The contours passed over moved back one place, so their depths shift with them and keep
    // their relative order.
    for (int q = c; q > P; --q) depths[q] = depths[q - 1];
    depths[P] = d;
    E += n, ++P;
    return true;
  };
  // Takes the first remaining contour of depth D, gathers its holes behind it, and goes two levels
  // up when none is left. An outer contour, its hole and an island in that hole, with depths 0, 1
  // and 2, end up as 2, 0, 1. Contours of odd depth that match no outer contour stay behind the
  // grouped ones.
  while (P <= contours) {
    int c = 0;
    for (int q = P; q <= contours && c == 0; ++q)
      if (depths[q] == D) c = q;
    if (c == 0) {
      D -= 2;
      if (D < 0) break;
      continue;
    }
    if (!move(c)) return void(status = 1);
    const int outer = P - 1;
    bool more = true;
    while (more && P <= contours) {
      more = false;
      for (int q = P; q <= contours; ++q) {
        if (depths[q] != D + 1) continue;
        // One point decides whether the hole belongs to this outer contour: its third, or its last
        // when it has fewer than three.
        const int probe = std::min(starts[q] + 2, lastOf(q));
        int res = 1;
        inside_contour_(x, y, starts[outer], lastOf(outer), x[probe], y[probe], res);
        if (res != -1) continue;
        if (!move(q)) return void(status = 1);
        // The move has changed places and starts, so the search begins again from the new P.
        more = true;
        break;
      }
    }
  }
}
