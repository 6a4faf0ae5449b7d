// The point edits on an outline's arrays. Every edit ends with a fresh
// contour directory where it changed points; work arrays come from vyrmalloc
// and are released on every return.
#include "outline/pointedit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "fontlib/basics.h"
#include "outline/contourdir.h"
#include "outline/contours.h"
#include "outline/ikarray.h"
#include "outline/ikgeometry.h"
#include "outline/kxb.h"

PointEditKernel& point_edit_kernel() {
  static PointEditKernel table = point_edit_kernel_installed();
  return table;
}

namespace {

// A contour's 0-based first point (its start) and last point (its closing
// point).
struct Range {
  int first;
  int last;
  int direction;
  int depth;
};

std::vector<Range> contourRanges(const int16_t* dir, int dir_capacity) {
  std::vector<Range> out;
  if (!dir || dir_capacity < 3) return out;
  IkArray<const int16_t> d(dir, dir_capacity);
  for (int k = 1;; ++k) {
    int direction = 0, depth = 0, f = 0, l = 0, status = 0;
    ik_contour_range_(d, k, direction, depth, f, l, status);
    if (status) break;
    out.push_back({f - 1, l - 1, direction, depth});
  }
  return out;
}

int rebuild(int count, const int16_t* labels, const float* x, const float* y, int16_t* dir, int dir_capacity) {
  int status = 0;
  fkhik_(IkArray<const int16_t>(labels, count), IkArray<const float>(x, count), IkArray<const float>(y, count),
         count, IkArray<int16_t>(dir, dir_capacity), dir_capacity, status);
  return status;
}

// Work arrays of one outline copy, released when the copy goes.
struct WorkPoints {
  int16_t* labels = nullptr;
  float* x = nullptr;
  float* y = nullptr;
  int capacity = 0;
  int count = 0;
  explicit WorkPoints(int64_t room) {
    if (room <= 0 || room > INT32_MAX / 4) return;
    labels = static_cast<int16_t*>(vyrmalloc(int32_t(room * 2)));
    x = static_cast<float*>(vyrmalloc(int32_t(room * 4)));
    y = static_cast<float*>(vyrmalloc(int32_t(room * 4)));
    if (labels && x && y) capacity = int(room);
  }
  ~WorkPoints() {
    free_and_null(reinterpret_cast<void**>(&labels));
    free_and_null(reinterpret_cast<void**>(&x));
    free_and_null(reinterpret_cast<void**>(&y));
  }
  bool ok() const { return capacity > 0; }
  void assign(int n, const int16_t* l, const float* px, const float* py) {
    count = n;
    std::copy(l, l + n, labels);
    std::copy(px, px + n, x);
    std::copy(py, py + n, y);
  }
};

// Room for the cubic form of a quadratic outline: at most three points for
// every input point, with a margin for the edit.
int64_t cubicRoom(int count) { return 3 * int64_t(count) + 16; }

// The neighbours of a point of the closed contour first..last; the start
// point stands for the closing point, so the walk never stops on the start.
int nextOf(const Range& r, int i) { return r.first == r.last ? r.first : (i == r.first || i == r.last) ? r.first + 1 : i + 1; }
int prevOf(const Range& r, int i) {
  if (r.first == r.last) return r.first;
  if (i == r.first || i == r.last) return r.last - 1;
  if (i == r.first + 1) return r.last;
  return i - 1;
}

int contourOfPoint(const std::vector<Range>& ranges, int i) {
  for (size_t k = 0; k < ranges.size(); ++k)
    if (i >= ranges[k].first && i <= ranges[k].last) return int(k);
  return -1;
}

// Index of the point nearest to (px, py), -1 when none lies within the
// search radius (squared distance below 1e9); the first of equals wins.
int nearestIndex(int count, const float* x, const float* y, float px, float py) {
  int best = -1;
  double bestD = 1e9;
  for (int i = 0; i < count; ++i) {
    const double dx = double(x[i]) - px, dy = double(y[i]) - py;
    const double d = dx * dx + dy * dy;
    if (d < bestD) {
      bestD = d;
      best = i;
    }
  }
  return best;
}

// Drops the points labelled 0, keeping the order.
int compactPoints(int count, int16_t* labels, float* x, float* y) {
  int m = 0;
  for (int i = 0; i < count; ++i) {
    if (labels[i] == 0) continue;
    labels[m] = labels[i];
    x[m] = x[i];
    y[m] = y[i];
    ++m;
  }
  return m;
}

// Foot of the perpendicular from p onto the line through a and b; p itself
// when a and b coincide.
void footOnLine(float& px, float& py, float ax, float ay, float bx, float by) {
  const double ux = double(bx) - ax, uy = double(by) - ay;
  const double len2 = ux * ux + uy * uy;
  if (len2 <= 0) return;
  const double t = ((double(px) - ax) * ux + (double(py) - ay) * uy) / len2;
  px = float(ax + t * ux);
  py = float(ay + t * uy);
}

// Puts point q on the ray from `from` through `through`, beyond `through`,
// at distance `dist` from it. Nothing when from and through coincide.
void placeBeyond(float& qx, float& qy, float fromX, float fromY, float thrX, float thrY, double dist) {
  const double ux = double(thrX) - fromX, uy = double(thrY) - fromY;
  const double len = std::hypot(ux, uy);
  if (!(len > 0)) return;
  qx = float(thrX + ux / len * dist);
  qy = float(thrY + uy / len * dist);
}

// Keeps the start and closing point of a contour at one place after one of
// them moved.
void syncEnds(const Range& r, int moved, float* x, float* y) {
  if (moved == r.last) {
    x[r.first] = x[r.last];
    y[r.first] = y[r.last];
  } else if (moved == r.first) {
    x[r.last] = x[r.first];
    y[r.last] = y[r.first];
  }
}

// Replaces the outline by a work copy when it fits.
bool takeWork(const WorkPoints& w, int& count, int16_t* labels, float* x, float* y, int capacity) {
  if (w.count > capacity) return false;
  std::copy(w.labels, w.labels + w.count, labels);
  std::copy(w.x, w.x + w.count, x);
  std::copy(w.y, w.y + w.count, y);
  count = w.count;
  return true;
}

// The quadratic road: the outline's exact cubic form, an edit on a copy of
// it, and the quadratic outline rebuilt from the edited copy. 0 with the
// rebuilt outline in place, else the outline as it was.
template <class Edit>
int quadraticRoad(int& count, int16_t* labels, float* x, float* y, int capacity, int16_t* dir, int dir_capacity,
                  Edit edit) {
  const PointEditKernel& k = point_edit_kernel();
  if (!k.conic2bezier_outline || !k.qq_rebuild) return 1;
  const int64_t room = cubicRoom(count);
  WorkPoints cubic(room), edited(room), rebuilt(room);
  if (!cubic.ok() || !edited.ok() || !rebuilt.ok()) return 1;
  if (k.conic2bezier_outline(count, labels, x, y, cubic.labels, cubic.x, cubic.y, cubic.count, cubic.capacity))
    return 1;
  edited.assign(cubic.count, cubic.labels, cubic.x, cubic.y);
  edit(edited);
  const int s = k.qq_rebuild(edited.count, edited.labels, edited.x, edited.y, count, labels, x, y, cubic.count,
                             cubic.labels, cubic.x, cubic.y, rebuilt.labels, rebuilt.x, rebuilt.y, rebuilt.count,
                             rebuilt.capacity, 0);
  if (s) return s;
  if (!takeWork(rebuilt, count, labels, x, y, capacity)) return 1;
  rebuild(count, labels, x, y, dir, dir_capacity);
  return 0;
}

bool editableKind(int kind) { return kind == KXB_KIND_IK || kind == KXB_KIND_BE || kind == KXB_KIND_QQ; }

}  // namespace

// ---- sense of rotation -----------------------------------------------------------------

int edit_set_orientation(int kind, int16_t* labels, float* x, float* y, int16_t* dir, int dir_capacity,
                         const int32_t* contour_selection, int mode) {
  if (!editableKind(kind)) return 1;
  const std::vector<Range> ranges = contourRanges(dir, dir_capacity);
  if (ranges.empty() || !contour_selection) return 0;
  const int n = ranges.back().last + 1;
  IkArray<int16_t> l(labels, n);
  IkArray<float> xs(x, n), ys(y, n);
  const int automatic = kind == KXB_KIND_BE ? 4 : 3;
  bool reversed = false;
  for (size_t k = 0; k < ranges.size(); ++k) {
    if (!contour_selection[k]) continue;
    const Range& r = ranges[k];
    const int m = mode == 5 ? automatic : mode;
    int want = 0;
    switch (m) {
      case 0: want = -r.direction; break;
      case 1: want = -1; break;
      case 2: want = 1; break;
      case 3: want = r.depth % 2 == 0 ? -1 : 1; break;
      case 4: want = r.depth % 2 == 0 ? 1 : -1; break;
      default: return 1;
    }
    if (want == r.direction) continue;
    reverse_range_(r.first + 1, r.last + 1, l, xs, ys);
    reversed = true;
  }
  if (reversed) rebuild(n, labels, x, y, dir, dir_capacity);
  return 0;
}

// ---- relabelling ------------------------------------------------------------------------

int edit_change_label(int kind, int& count, int16_t* labels, float* x, float* y, int capacity, int16_t* dir,
                      int dir_capacity, float px, float py) {
  const PointEditKernel& k = point_edit_kernel();
  switch (kind) {
    case KXB_KIND_IK: {
      int i = nearestIndex(count, x, y, px, py);
      if (i < 0) return 1;
      if (labels[i] == KXB_START) {
        // The start's own kind is read at its closing point.
        const std::vector<Range> ranges = contourRanges(dir, dir_capacity);
        const int c = contourOfPoint(ranges, i);
        if (c < 0) return 1;
        i = ranges[c].last;
      }
      if (labels[i] == KXB_CONTROL)
        labels[i] = KXB_SOFT;
      else if (labels[i] == KXB_SOFT)
        labels[i] = KXB_ANCHOR;
      else if (labels[i] == KXB_ANCHOR)
        labels[i] = KXB_CONTROL;
      return 0;
    }
    case KXB_KIND_BE: {
      const int i = nearestIndex(count, x, y, px, py);
      if (i < 0) return 1;
      if (!k.toggle_smooth_point) return 1;
      k.toggle_smooth_point(count, labels, x, y, dir, dir_capacity, i);
      rebuild(count, labels, x, y, dir, dir_capacity);
      return 0;
    }
    case KXB_KIND_QQ: {
      if (!k.toggle_segment || !k.conic2bezier_outline || !k.qq_rebuild) return 1;
      // The exact cubic form reads every on-curve point from the arrays.
      int n = count;
      if (qq_insert_implied_(n, IkArray<int16_t>(labels, capacity), IkArray<float>(x, capacity),
                             IkArray<float>(y, capacity), capacity))
        return 1;
      count = n;
      return quadraticRoad(count, labels, x, y, capacity, dir, dir_capacity, [&](WorkPoints& w) {
        k.toggle_segment(w.count, w.capacity, w.labels, w.x, w.y, px, py);
      });
    }
    default:
      return 1;
  }
}

// ---- insertion ----------------------------------------------------------------------------

int edit_insert_point(int kind, int& count, int16_t* labels, float* x, float* y, int capacity, int16_t* dir,
                      int dir_capacity, float px, float py) {
  const PointEditKernel& k = point_edit_kernel();
  switch (kind) {
    case KXB_KIND_BE: {
      if (!k.cubic_insert_point) return 1;
      const int s = k.cubic_insert_point(count, capacity, labels, x, y, px, py);
      rebuild(count, labels, x, y, dir, dir_capacity);
      return s ? 1 : 0;
    }
    case KXB_KIND_IK: {
      int after = -1;
      int result = 1;
      if (k.ik_insert_position && count + 1 < capacity &&
          k.ik_insert_position(count, labels, x, y, dir, dir_capacity, px, py, after) == 0 && after >= 0 &&
          after < count) {
        // The new curve point goes between `after` and its successor.
        std::memmove(labels + after + 2, labels + after + 1, size_t(count - after - 1) * sizeof(int16_t));
        std::memmove(x + after + 2, x + after + 1, size_t(count - after - 1) * sizeof(float));
        std::memmove(y + after + 2, y + after + 1, size_t(count - after - 1) * sizeof(float));
        labels[after + 1] = KXB_CONTROL;
        x[after + 1] = px;
        y[after + 1] = py;
        ++count;
        result = 0;
      }
      rebuild(count, labels, x, y, dir, dir_capacity);
      return result;
    }
    case KXB_KIND_QQ: {
      if (!k.cubic_insert_point || !k.conic2bezier_outline || !k.qq_rebuild) return 1;
      int n = count;
      if (qq_insert_implied_(n, IkArray<int16_t>(labels, capacity), IkArray<float>(x, capacity),
                             IkArray<float>(y, capacity), capacity))
        return 1;
      count = n;
      return quadraticRoad(count, labels, x, y, capacity, dir, dir_capacity, [&](WorkPoints& w) {
        k.cubic_insert_point(w.count, w.capacity, w.labels, w.x, w.y, px, py);
      });
    }
    default:
      return 1;
  }
}

// ---- moves --------------------------------------------------------------------------------

namespace {

// Keeps the soft anchors around the moved cubic point i smooth. old[XY] is
// i's position before the move.
void smoothAround(const Range& r, int i, float oldX, float oldY, int16_t* labels, float* x, float* y,
                  int32_t* sel) {
  auto label = [&](int j) { return j == r.first ? labels[r.last] : labels[j]; };
  // A start point is what its closing point says it is.
  const int16_t li = label(i);
  if (li == KXB_CONTROL || li == KXB_ANCHOR) {
    // Towards each side: a soft anchor beyond i keeps the line through it.
    for (int side = 0; side < 2; ++side) {
      const int n = side == 0 ? nextOf(r, i) : prevOf(r, i);
      const int nn = side == 0 ? nextOf(r, n) : prevOf(r, n);
      if (n == i || label(n) != KXB_SOFT || sel[n]) continue;
      if (sel[nn]) {
        sel[n] = 1;
      } else if (label(nn) != KXB_CONTROL) {
        footOnLine(x[i], y[i], x[n], y[n], x[nn], y[nn]);
        syncEnds(r, i, x, y);
      } else {
        // The far handle swings round n at its own length; nothing when the
        // moved point sits on the anchor and gives no direction.
        const double far = std::hypot(double(x[nn]) - x[n], double(y[nn]) - y[n]);
        placeBeyond(x[nn], y[nn], x[i], y[i], x[n], y[n], far);
        syncEnds(r, nn, x, y);
      }
    }
    return;
  }
  if (li != KXB_SOFT) return;
  const int n = nextOf(r, i), p = prevOf(r, i);
  const bool nc = label(n) == KXB_CONTROL, pc = label(p) == KXB_CONTROL;
  if (nc == pc) return;
  const int c = nc ? n : p;       // the handle
  const int s = nc ? p : n;       // the straight side
  if (!sel[c] && !sel[s]) {
    const double len = std::hypot(double(x[c]) - oldX, double(y[c]) - oldY);
    placeBeyond(x[c], y[c], x[s], y[s], x[i], y[i], len);
    syncEnds(r, c, x, y);
    // A soft anchor at the straight side's far end keeps its own handle on
    // the same line.
    const int ss = nc ? prevOf(r, s) : nextOf(r, s);
    if (label(s) == KXB_SOFT && label(ss) == KXB_CONTROL) {
      const double far = std::hypot(double(x[ss]) - x[s], double(y[ss]) - y[s]);
      placeBeyond(x[ss], y[ss], x[i], y[i], x[s], y[s], far);
      syncEnds(r, ss, x, y);
    }
  } else if (sel[s] && !sel[c]) {
    sel[c] = 1;  // moves with the anchor when the walk reaches it
  }
}

// Every selected point of a plain move, a start point and its closing point
// counted once.
void unifyEnds(const std::vector<Range>& ranges, int32_t* sel) {
  for (const Range& r : ranges) {
    if (r.first == r.last) continue;
    if (sel[r.first] || sel[r.last]) sel[r.first] = sel[r.last] = 1;
  }
}

}  // namespace

int edit_shift_points(int kind, int& count, int16_t* labels, float* x, float* y, int capacity, float dx, float dy,
                      int16_t* dir, int dir_capacity, int32_t* selection) {
  (void)capacity;
  if (!editableKind(kind)) return 1;
  if (!selection || count <= 0) return 0;
  const std::vector<Range> ranges = contourRanges(dir, dir_capacity);
  if (kind != KXB_KIND_BE) {
    unifyEnds(ranges, selection);
    for (int i = 0; i < count; ++i)
      if (selection[i]) {
        x[i] += dx;
        y[i] += dy;
      }
    rebuild(count, labels, x, y, dir, dir_capacity);
    return 0;
  }
  const PointEditKernel& k = point_edit_kernel();
  if (!k.select_handles) return 1;
  k.select_handles(count, labels, x, y, dir, dir_capacity, selection);
  unifyEnds(ranges, selection);
  // Marks the points already moved, so a handle that joins the selection
  // behind the walk still moves once.
  std::vector<char> moved(size_t(count), 0);
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < count; ++i) {
      if (!selection[i] || moved[size_t(i)]) continue;
      const int c = contourOfPoint(ranges, i);
      if (c < 0) continue;
      const Range& r = ranges[size_t(c)];
      const float ox = x[i], oy = y[i];
      x[i] += dx;
      y[i] += dy;
      moved[size_t(i)] = 1;
      // The closing point is the start's twin: it moves with the start and
      // the smoothing runs once for the pair.
      if (i == r.first && r.last != r.first) {
        x[r.last] += dx;
        y[r.last] += dy;
        moved[size_t(r.last)] = 1;
      }
      smoothAround(r, i, ox, oy, labels, x, y, selection);
    }
  }
  rebuild(count, labels, x, y, dir, dir_capacity);
  return 0;
}

namespace {

// The stretching move of one cubic point and the re-smoothing of what the
// stretch moved.
void stretchCubic(const PointEditKernel& k, const Range& r, int i, float dx, float dy, int16_t* labels, float* x,
                  float* y, int32_t* marks) {
  std::fill(marks + r.first, marks + r.last + 1, 0);
  k.stretch_smooth_run(labels, x, y, r.first, r.last, x[i] + dx, y[i] + dy, i, marks);
  for (int j = r.first; j <= r.last; ++j) {
    if (!marks[j]) continue;
    if (labels[j] == KXB_SOFT) {
      k.smooth_point(labels, x, y, j, r.first, r.last);
    } else if (labels[j] == KXB_CONTROL) {
      for (int nb : {nextOf(r, j), prevOf(r, j)})
        if (labels[nb] == KXB_SOFT) k.smooth_point(labels, x, y, nb, r.first, r.last);
    }
  }
}

}  // namespace

int edit_shift_fit(int kind, int& count, int16_t* labels, float* x, float* y, int capacity, float dx, float dy,
                   int16_t* dir, int dir_capacity, int32_t* selection) {
  const PointEditKernel& k = point_edit_kernel();
  int result = 0;
  if (!editableKind(kind) || !selection) {
    result = editableKind(kind) ? 0 : 1;
  } else if (kind == KXB_KIND_QQ) {
    if (!k.select_handles) return 1;
    k.select_handles(count, labels, x, y, dir, dir_capacity, selection);
    result = edit_shift_points(KXB_KIND_IK, count, labels, x, y, capacity, dx, dy, dir, dir_capacity, selection);
  } else {
    const std::vector<Range> ranges = contourRanges(dir, dir_capacity);
    if (kind == KXB_KIND_BE) {
      if (!k.select_handles || !k.stretch_smooth_run || !k.smooth_point) return 1;
      int32_t* marks = static_cast<int32_t*>(vyrmalloc(int32_t(std::max(1, count) * 4)));
      if (!marks) return 1;
      k.select_handles(count, labels, x, y, dir, dir_capacity, selection);
      for (size_t c = 0; c < ranges.size(); ++c) {
        const Range& r = ranges[c];
        for (int i = r.first + 1; i <= r.last && i < count; ++i)
          if (selection[i] && labels[i] != KXB_CONTROL) stretchCubic(k, r, i, dx, dy, labels, x, y, marks);
      }
      free_and_null(reinterpret_cast<void**>(&marks));
    } else {
      if (!k.stretch_controls) return 1;
      for (const Range& r : ranges)
        for (int i = r.first + 1; i <= r.last && i < count; ++i)
          if (selection[i]) k.stretch_controls(labels, x, y, r.first, r.last, x[i] + dx, y[i] + dy, i);
    }
  }
  rebuild(count, labels, x, y, dir, dir_capacity);
  return result;
}

int edit_shift_fit_one(int kind, int& count, int16_t* labels, float* x, float* y, int capacity, float dx, float dy,
                       int16_t* dir, int dir_capacity, int index) {
  (void)capacity;
  if (!editableKind(kind)) return 1;
  const PointEditKernel& k = point_edit_kernel();
  const std::vector<Range> ranges = contourRanges(dir, dir_capacity);
  const int c = contourOfPoint(ranges, index);
  if (c < 0 || index >= count) return 1;
  const Range& r = ranges[size_t(c)];
  if (kind == KXB_KIND_IK) {
    if (!k.stretch_controls) return 1;
    k.stretch_controls(labels, x, y, r.first, r.last, x[index] + dx, y[index] + dy, index);
    return 0;
  }
  if (!k.stretch_smooth_run || !k.smooth_point) return 1;
  int32_t* marks = static_cast<int32_t*>(vyrmalloc(int32_t(std::max(1, count) * 4)));
  if (!marks) return 1;
  stretchCubic(k, r, index, dx, dy, labels, x, y, marks);
  free_and_null(reinterpret_cast<void**>(&marks));
  return 0;
}

// ---- removal --------------------------------------------------------------------------------

namespace {

void removeIk(const std::vector<Range>& ranges, int16_t* labels, float* x, float* y, const int32_t* sel) {
  for (const Range& r : ranges) {
    const bool any = std::any_of(sel + r.first, sel + r.last + 1, [](int32_t v) { return v != 0; });
    if (!any) continue;
    if (r.last - r.first + 1 < 3) {
      for (int i = r.first; i <= r.last; ++i) labels[i] = 0;
      continue;
    }
    const bool startGoes = sel[r.first] || sel[r.last];
    int kept = -1;
    for (int i = r.first; i < r.last; ++i) {
      if ((i == r.first && startGoes) || (i != r.first && sel[i]))
        labels[i] = 0;
      else
        kept = i;
    }
    if (!startGoes) continue;
    labels[r.last] = 0;
    if (kept >= 0) {
      labels[r.first] = KXB_START;
      x[r.first] = x[kept];
      y[r.first] = y[kept];
    }
  }
}

// Quadratic removal of one contour; out receives the kept points in their
// final order (start first, closing point last).
void removeQqContour(const Range& r, const int16_t* labels, float* x, float* y, const int32_t* sel,
                     std::vector<int>& out) {
  const int size = r.last - r.first + 1;
  auto on = [&](int j) { return (j == r.first ? labels[r.last] : labels[j]) != KXB_CONTROL; };
  auto selected = [&](int j) { return sel[j] != 0 || (j == r.first && sel[r.last] != 0); };
  const bool any = std::any_of(sel + r.first, sel + r.last + 1, [](int32_t v) { return v != 0; });
  std::vector<char> gone(size_t(size), 0);
  auto drop = [&](int j) { gone[size_t(j == r.last ? 0 : j - r.first)] = 1; };
  if (any && size < 3) return;
  for (int i = r.first; i < r.last && any; ++i) {
    const int n = nextOf(r, i), p = prevOf(r, i);
    const int nn = n == r.last ? r.first : n, pp = p == r.last ? r.first : p;
    if (!selected(i)) {
      if (!on(i) && selected(nn) && selected(pp)) drop(i);
      continue;
    }
    drop(i);
    if (i == r.first) {
      if (!on(nn)) drop(nn);
      if (!on(pp)) drop(pp);
    } else if (on(i) && !on(nn) && !on(pp) && !selected(nn) && !selected(pp) && nn != pp) {
      // Two handles of a removed on-curve point merge at their midpoint.
      drop(pp);
      x[nn] = float((double(x[nn]) + x[pp]) / 2);
      y[nn] = float((double(y[nn]) + y[pp]) / 2);
      syncEnds(r, nn, x, y);
    }
  }
  // The kept points from the first kept on-curve point after the start,
  // cyclically, closed on it.
  std::vector<int> kept;
  for (int i = r.first; i < r.last; ++i)
    if (!gone[size_t(i - r.first)]) kept.push_back(i);
  if (!gone[0]) {
    for (int i : kept) out.push_back(i);
    out.push_back(r.last);
    return;
  }
  int lastOn = -1;
  for (size_t j = 0; j < kept.size(); ++j)
    if (on(kept[j])) lastOn = int(j);
  if (lastOn < 0) return;  // nothing on the curve is left: the contour goes
  // The last kept on-curve point becomes start and closing point; the kept
  // points after it lead round to those before it.
  const size_t m = kept.size();
  out.push_back(~kept[size_t(lastOn)]);  // marked: relabelled as start
  for (size_t j = 1; j <= m; ++j) out.push_back(kept[(size_t(lastOn) + j) % m]);
}

}  // namespace

int edit_remove_points(int kind, int& count, int16_t* labels, float* x, float* y, int capacity, int16_t* dir,
                       int dir_capacity, int32_t* selection) {
  const PointEditKernel& k = point_edit_kernel();
  if (!editableKind(kind)) {
    rebuild(count, labels, x, y, dir, dir_capacity);
    return 1;
  }
  if (!selection || count <= 0) {
    rebuild(count, labels, x, y, dir, dir_capacity);
    return 0;
  }
  const std::vector<Range> ranges = contourRanges(dir, dir_capacity);
  if (kind == KXB_KIND_BE) {
    if (!k.cubic_remove_points) return 1;
    WorkPoints out(2 * int64_t(count) + 2);
    if (!out.ok()) return 1;
    if (k.cubic_remove_points(count, labels, x, y, dir, dir_capacity, selection, out.labels, out.x, out.y,
                              out.count, out.capacity) ||
        !takeWork(out, count, labels, x, y, capacity))
      return 1;
  } else if (kind == KXB_KIND_IK) {
    removeIk(ranges, labels, x, y, selection);
    count = compactPoints(count, labels, x, y);
    rebuild(count, labels, x, y, dir, dir_capacity);
    for (const Range& r : contourRanges(dir, dir_capacity))
      contour_start_(r.first + 1, r.last + 1, IkArray<int16_t>(labels, count), IkArray<float>(x, count),
                     IkArray<float>(y, count));
  } else {
    WorkPoints out(int64_t(count) + 1);
    if (!out.ok()) return 1;
    int covered = 0;
    for (const Range& r : ranges) {
      std::vector<int> order;
      removeQqContour(r, labels, x, y, selection, order);
      for (size_t j = 0; j < order.size(); ++j) {
        const bool start = order[j] < 0;
        const int i = start ? ~order[j] : order[j];
        out.labels[out.count] = j == 0 ? int16_t(KXB_START) : labels[i];
        out.x[out.count] = x[i];
        out.y[out.count] = y[i];
        ++out.count;
      }
      covered = r.last + 1;
    }
    // Points after the directory's last contour stay as they were.
    for (int i = covered; i < count && out.count < out.capacity; ++i) {
      out.labels[out.count] = labels[i];
      out.x[out.count] = x[i];
      out.y[out.count] = y[i];
      ++out.count;
    }
    takeWork(out, count, labels, x, y, capacity);
  }
  rebuild(count, labels, x, y, dir, dir_capacity);
  return 0;
}
