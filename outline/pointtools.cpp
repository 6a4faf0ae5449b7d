// Point-list tools of the outline editor. Nothing is kept between calls and
// nothing is allocated; every write stays inside the views it is given.
#include "outline/pointtools.h"

#include <cmath>
#include <cstdio>

#include "outline/contourdir.h"
#include "outline/ikgeometry.h"
#include "outline/kxb.h"

namespace {

bool isControl(int16_t label) { return label == KXB_CONTROL; }

}  // namespace

int contour_of_point(int index, IkArray<const int16_t> dir, int& first, int& last, int& contour) {
  const int n = ik_directory_contours(dir);
  for (int k = 1; k <= n; ++k) {
    int direction = 0, depth = 0, f = 0, l = 0, status = 0;
    ik_contour_range_(dir, k, direction, depth, f, l, status);
    if (status) break;
    if (index >= f - 1 && index <= l - 1) {
      first = f - 1;
      last = l - 1;
      contour = k - 1;
      return 0;
    }
  }
  return 1;
}

void copy_points(int count, IkArray<const int16_t> labels, IkArray<const float> x, IkArray<const float> y,
                 int& out_count, IkArray<int16_t> to_labels, IkArray<float> to_x, IkArray<float> to_y) {
  for (int i = 1; i <= count; ++i) {
    to_labels[i] = labels[i];
    to_x[i] = x[i];
    to_y[i] = y[i];
  }
  out_count = count < 0 ? 0 : count;
}

int nearest_point(int count, IkArray<const int16_t> labels, IkArray<const float> x, IkArray<const float> y, float px,
                  float py, float& distance) {
  (void)labels;  // every point counts whatever its label
  // This is a squared distance, so the search reaches about 31623 units. The strict comparison
  // below keeps the earlier of two equal points and passes over coordinates that are not numbers.
  float best = 1e9f;
  int found = -1;
  for (int i = 0; i < count; ++i) {
    const float dx = x[i + 1] - px, dy = y[i + 1] - py;
    const float d2 = dx * dx + dy * dy;
    if (d2 < best) {
      best = d2;
      found = i;
    }
  }
  distance = std::sqrt(best);
  return found;
}

void select_handles_(IkArray<const int16_t> labels, IkArray<const float> x, IkArray<const float> y,
                     IkArray<const int16_t> dir, IkArray<int32_t> selection) {
  (void)x;
  (void)y;
  const int n = ik_directory_contours(dir);
  // Element i + 1 of a view is point i.
  auto lab = [&](int i) { return labels[i + 1]; };
  auto sel = [&](int i) -> int32_t& { return selection[i + 1]; };
  for (int k = 1; k <= n; ++k) {
    int direction = 0, depth = 0, f = 0, l = 0, status = 0;
    ik_contour_range_(dir, k, direction, depth, f, l, status);
    // A contour reaching past either view ends the whole pass, so no flag outside the arrays is
    // touched. Contours already handled keep their extended selection.
    if (status || l > labels.size() || l > selection.size()) break;
    const int first = f - 1, last = l - 1;
    if (last <= first) continue;
    // The start point and the closing point are the same place stored twice. Their flags are
    // joined before the walk, because the walk begins at first + 1 and sees the start only through
    // its closing copy.
    if (sel(first)) sel(last) = 1;
    if (sel(last)) sel(first) = 1;
    for (int i = first + 1; i <= last; ++i) {
      if (!sel(i)) continue;
      // Past the closing point the neighbour is first + 1, since first would be the same place
      // again. Backwards no wrap is needed: the predecessor of first + 1 is first, the copy of
      // last.
      const int next = i == last ? first + 1 : i + 1;
      const int prev = i - 1;
      const bool pc = isControl(lab(prev)), nc = isControl(lab(next));
      if (lab(i) == KXB_ANCHOR) {
        if (pc) sel(prev) = 1;
        if (nc) sel(next) = 1;
      } else if (lab(i) == KXB_SOFT) {
        if (pc && nc) {
          sel(prev) = 1;
          sel(next) = 1;
        } else if (pc && sel(prev) && !sel(next)) {
          // Only the previous side is a curve here. If its control is selected but the next point
          // is not, the control is dropped from the selection; if both are selected, the control
          // stays and all three move together.
          sel(prev) = 0;
        } else if (nc && sel(next) && !sel(prev)) {
          sel(next) = 0;
        }
      }
    }
  }
}

// Every check comes before the first write, so a refusal leaves arrays and count as they were. The
// new points are read after the tail has moved, so their views must not overlap the part of the
// outline being shifted.
void insert_points_(const int& position, const int& m, int& count, const int& capacity, IkArray<const float> new_x,
                    IkArray<const float> new_y, IkArray<const int16_t> new_labels, IkArray<float> x, IkArray<float> y,
                    IkArray<int16_t> labels, int& status) {
  status = 1;
  if (m < 0 || position < 0 || position > count) return;
  // The sum is formed in 64 bits so that a large m cannot overflow and slip past the limits.
  const int64_t total = int64_t(count) + m;
  // Equality is refused as well: with capacity 10 and 7 points, 2 more fit but 3 do not. A full
  // array is therefore refused even when m is 0.
  if (total >= capacity) return;
  if (total > x.size() || total > y.size() || total > labels.size()) return;
  if (m > new_x.size() || m > new_y.size() || m > new_labels.size()) return;
  status = 0;
  if (m == 0) return;
  // The tail moves from its end downwards because source and target overlap. With 4 points,
  // position 2 and m = 2, point 4 goes to 6, then 3 to 5, which frees slots 3 and 4; going upwards
  // would overwrite points not yet moved when the tail is longer than m.
  for (int j = count; j >= position + 1; --j) {
    x[j + m] = x[j];
    y[j + m] = y[j];
    labels[j + m] = labels[j];
  }
  for (int j = 1; j <= m; ++j) {
    x[position + j] = new_x[j];
    y[position + j] = new_y[j];
    labels[position + j] = new_labels[j];
  }
  count = int(total);
}

// Label 0 serves as the deletion mark, so callers can mark points first and close the gaps in one
// pass. The write index never passes the read index, which makes the forward copy in place work.
// Slots beyond the new count keep their old contents.
void compact_points_(int& count, IkArray<int16_t> labels, IkArray<float> x, IkArray<float> y) {
  int kept = 0;
  for (int i = 1; i <= count; ++i) {
    if (labels[i] == 0) continue;
    ++kept;
    if (kept != i) {
      labels[kept] = labels[i];
      x[kept] = x[i];
      y[kept] = y[i];
    }
  }
  count = kept;
}

// In a contour 1..5, points 1 and 5 coincide, so the walk forwards runs 4, 5, 2 and the walk
// backwards 2, 5, 4. A one-point contour returns its only point, before the direction is looked
// at.
int nextind(int first, int last, int direction, int index) {
  if (index < first || index > last) {
    std::printf("nextind bad index %d %d %d\n", index, first, last);
    return last;
  }
  if (first == last) return first;
  if (direction == 1) return index == first || index == last ? first + 1 : index + 1;
  if (direction == -1) {
    if (index == first || index == last) return last - 1;
    if (index == first + 1) return last;
    return index - 1;
  }
  std::printf("nextind bad function switch %d\n", direction);
  return last;
}

// Any direction other than 1 walks backwards, and a position not strictly inside the contour is
// treated as the closing point. The target is written once, after the last read of from, so
// callers may pass the same variable for both, as scaleRun does.
void cyclic_step_(const int& first, const int& last, const int& direction, const int& from, int& to) {
  const bool inner = first < from && from < last;
  if (direction == 1) {
    to = inner ? from + 1 : first + 1;
  } else {
    to = inner ? (from - 1 == first ? last : from - 1) : last - 1;
  }
}

void contour_count_(IkArray<const int16_t> dir, int& count, int& last) {
  count = ik_directory_contours(dir);
  last = 0;
  if (count == 0) return;
  int direction = 0, depth = 0, f = 0, status = 0;
  ik_contour_range_(dir, count, direction, depth, f, last, status);
}

// The foot is not clamped to the segment; status tells where it fell. For A (0, 0), B (10, 0) and
// P (3, 4), t is 3, Q is (3, 0), the distance is 4 and status is 0. With P at (12, 4) Q becomes
// (12, 0) and status 2. A foot exactly on A or B counts as within.
void foot_point_(const float& px, const float& py, const float& ax, const float& ay, const float& bx,
                 const float& by, float& distance, float& ux, float& uy, float& qx, float& qy, int& status) {
  float length = 0;
  unit_vector_(ax, ay, bx, by, length, ux, uy);
  const float t = ux * (px - ax) + uy * (py - ay);
  qx = ax + ux * t;
  qy = ay + uy * t;
  distance = ux * (py - ay) - uy * (px - ax);
  status = t < 0 ? 1 : t > length ? 2 : 0;
}

// The outer end points are not written, since they stay as they are; the output needs room for
// five values. Coordinates 0, 0, 8, 8 split at 0.5 give 0, 2, 4, 6, 8. The work is done in double
// and rounded once per result.
void split_cubic_(IkArray<const float> x, IkArray<const float> y, const float& t, IkArray<float> ox,
                  IkArray<float> oy) {
  const double s = t, r = 1.0 - s;
  auto split = [&](IkArray<const float> c, IkArray<float> o) {
    const double p01 = r * c[1] + s * c[2], p12 = r * c[2] + s * c[3], p23 = r * c[3] + s * c[4];
    const double p012 = r * p01 + s * p12, p123 = r * p12 + s * p23;
    o[1] = float(p01);
    o[2] = float(p012);
    o[3] = float(r * p012 + s * p123);
    o[4] = float(p123);
    o[5] = float(p23);
  };
  split(x, ox);
  split(y, oy);
}

namespace {

// The shared method of smooth_point_ (project = true) and
// make_smooth_point_.
void smoothen(IkArray<int16_t> labels, IkArray<float> x, IkArray<float> y, int point, int first, int last,
              bool project, bool allow_anchors, int& status) {
  status = 1;
  if (first >= last || point < first || point > last) return;
  // Working on the closing copy guarantees that s - 1 lies inside the contour, while the successor
  // wraps to first + 1.
  const int s = point == first ? last : point;
  const int p = s - 1;
  const int n = s == last ? first + 1 : s + 1;
  const bool pc = isControl(labels[p]), nc = isControl(labels[n]);
  const bool anchor = labels[s] == KXB_ANCHOR || labels[s] == KXB_SOFT;
  // Either way at least one neighbour must be a control point. With projection, anchors and soft
  // anchors both qualify and allow_anchors plays no part; without it, a plain anchor needs
  // allow_anchors.
  const bool qualifies = project ? anchor && (pc || nc) : (labels[s] == KXB_SOFT || (labels[s] == KXB_ANCHOR && allow_anchors)) &&
                                                               (pc || nc);
  if (!qualifies) return;
  status = 0;
  const float ix = x[s] - x[p], iy = y[s] - y[p];
  const float ox = x[n] - x[s], oy = y[n] - y[s];
  const float li = std::sqrt(ix * ix + iy * iy), lo = std::sqrt(ox * ox + oy * oy);
  // Both lengths are divisors below, so the straight side is held to the same minimum as a handle.
  // Status is already 0 here, yet the label stays unchanged too.
  if (li < 1 || lo < 1) return;
  float dx = 0, dy = 1;
  // With two handles the tangent is the bisector, the sum of the incoming and outgoing unit
  // vectors. If they point in opposite directions the sum vanishes and the preset (0, 1) remains.
  // With one handle the straight side gives the direction, because its far point must not move.
  if (pc && nc) {
    const float sx = ix / li + ox / lo, sy = iy / li + oy / lo;
    const float ls = std::sqrt(sx * sx + sy * sy);
    if (ls >= 0.001f) dx = sx / ls, dy = sy / ls;
  } else if (pc) {
    dx = ox / lo, dy = oy / lo;
  } else {
    dx = ix / li, dy = iy / li;
  }
  labels[s] = KXB_SOFT;
  float fi = li, fo = lo;
  // Projection keeps only the part of a handle lying along the tangent: a handle of length 10 at
  // 60 degrees to it becomes 5 long. Otherwise the full length is swung onto the tangent.
  if (project) {
    const float ad = std::atan2(dy, dx);
    fi = li * std::cos(angle_diff_(std::atan2(iy, ix), ad));
    fo = lo * std::cos(angle_diff_(std::atan2(oy, ox), ad));
  }
  if (pc) {
    x[p] = x[s] - dx * fi;
    y[p] = y[s] - dy * fi;
  }
  if (nc) {
    x[n] = x[s] + dx * fo;
    y[n] = y[s] + dy * fo;
  }
}

// Old and new position of the moved point, captured before the outline is changed, so that both
// sides scale from the same starting state.
struct Stretch {
  float oldX, oldY, newX, newY;
};

// Scales the points strictly between `from` and `end` (walking `direction`)
// about the end: the run follows the moved point with its far end fixed.
// Returns false when the side stays (the run's chord has a zero component).
template <class Mark>
bool scaleRun(int first, int last, int direction, int from, int end, IkArray<float> x, IkArray<float> y,
              const Stretch& m, Mark mark) {
  const float Dx = x[end] - m.oldX, Dy = y[end] - m.oldY;
  const float Nx = x[end] - m.newX, Ny = y[end] - m.newY;
  // Each axis has its own factor, so a zero component would divide by zero. The test precedes any
  // write, so a refused side is left whole. Example: end 100, old 0 and new 20 give 0.8, which
  // takes a point at 50 to 60.
  if (Dx == 0 || Dy == 0) return false;
  const float fx = Nx / Dx, fy = Ny / Dy;
  int j = from;
  for (int guard = 0; guard <= last - first; ++guard) {
    cyclic_step_(first, last, direction, j, j);
    if (j == end) break;
    x[j] = x[end] + (x[j] - x[end]) * fx;
    y[j] = y[end] + (y[j] - y[end]) * fy;
    mark(j);
    // The walk visits the closing point but never the start, so the start copy is updated here to
    // keep the contour closed.
    if (j == last) {
      x[first] = x[last];
      y[first] = y[last];
      mark(first);
    }
  }
  return true;
}

void place(IkArray<float> x, IkArray<float> y, int first, int last, int point, float nx, float ny) {
  x[point] = nx;
  y[point] = ny;
  if (point == first || point == last) {
    x[first] = x[last] = nx;
    y[first] = y[last] = ny;
  }
}

}  // namespace

void smooth_point_(IkArray<int16_t> labels, IkArray<float> x, IkArray<float> y, const int& point, const int& first,
                   const int& last, int& status) {
  smoothen(labels, x, y, point, first, last, true, false, status);
}

void make_smooth_point_(IkArray<int16_t> labels, IkArray<float> x, IkArray<float> y, const int& point,
                        const int& first, const int& last, const int& allow_anchors, int& status) {
  smoothen(labels, x, y, point, first, last, false, allow_anchors != 0, status);
}

void stretch_controls_(IkArray<const int16_t> labels, IkArray<float> x, IkArray<float> y, const int& first,
                       const int& last, const float& nx, const float& ny, const int& point, int& lowest,
                       int& highest) {
  // These limits hold for every early return and for a side that does not stretch. They follow the
  // walking direction, so after a wrap highest can be a smaller index than lowest.
  lowest = highest = point;
  if (first >= last || point < first || point > last) return;
  const int i = point == first ? last : point;
  const Stretch m{x[i], y[i], nx, ny};
  for (int direction : {-1, 1}) {
    int nb = 0;
    cyclic_step_(first, last, direction, i, nb);
    if (nb == i || labels[nb] != KXB_CONTROL) continue;
    const float c0x = x[nb] - m.oldX, c0y = y[nb] - m.oldY;
    int a = nb, e = nb;
    for (int guard = 0; guard <= last - first; ++guard) {
      int b = 0;
      cyclic_step_(first, last, direction, a, b);
      if (b == i) break;
      const float cx = x[b] - x[a], cy = y[b] - y[a];
      // The run goes on only while each step keeps the sign of the first step in both x and y.
      // After a first step of (3, 2), a step of (4, 1) extends it, while (4, -1) or (4, 0) leaves
      // the previous point as the fixed end.
      if (cx * c0x <= 0 || cy * c0y <= 0) break;
      e = b;
      // The first point that is not a control still joins the run, as its fixed end.
      if (labels[b] != KXB_CONTROL) break;
      a = b;
    }
    if (scaleRun(first, last, direction, i, e, x, y, m, [](int) {})) (direction < 0 ? lowest : highest) = e;
  }
  place(x, y, first, last, i, nx, ny);
}

void stretch_smooth_run_(IkArray<const int16_t> labels, IkArray<float> x, IkArray<float> y, const int& first,
                         const int& last, const float& nx, const float& ny, const int& point,
                         IkArray<int32_t> marks) {
  if (first > last || point < first || point > last) return;
  // Only this contour's marks are cleared; entries outside first..last are left to the caller.
  for (int j = first; j <= last; ++j) marks[j] = 0;
  marks[point] = 1;
  if (first == last) return;
  const int i = point == first ? last : point;
  if (point == first || point == last) marks[first] = marks[last] = 1;
  const Stretch m{x[i], y[i], nx, ny};
  const int span = last - first;
  // The anchor reached from `from` past its control points; i when the walk
  // comes back to the moved point.
  auto nextAnchor = [&](int from, int direction) {
    int a = from;
    for (int guard = 0; guard <= span; ++guard) {
      cyclic_step_(first, last, direction, a, a);
      if (a == i || labels[a] != KXB_CONTROL) return a;
    }
    return i;
  };
  auto straightAfter = [&](int a, int direction) {
    int b = 0;
    cyclic_step_(first, last, direction, a, b);
    return labels[b] != KXB_CONTROL;
  };
  for (int direction : {-1, 1}) {
    int nb = 0;
    cyclic_step_(first, last, direction, i, nb);
    if (labels[nb] != KXB_CONTROL) continue;
    const int a1 = nextAnchor(i, direction);
    // No other anchor exists in this direction, so there is no fixed end to scale about.
    if (a1 == i) continue;
    const float c0x = x[a1] - m.oldX, c0y = y[a1] - m.oldY;
    int end = a1;
    for (int guard = 0; guard <= span; ++guard) {
      if (straightAfter(end, direction)) break;
      const int b = nextAnchor(end, direction);
      if (b == i) break;
      const float cx = x[b] - x[end], cy = y[b] - y[end];
      // The chord from anchor to anchor must keep the direction of the first chord in both axes.
      // This is tested before end advances, so a segment that turns back is left out of the run.
      if (cx * c0x <= 0 || cy * c0y <= 0) break;
      end = b;
      if (straightAfter(b, direction)) break;
      float turn = 0;
      // The closing point is stored twice: its incoming side belongs to last and its outgoing side
      // to first, so both indices are passed.
      if (b == last)
        turn_angle_(labels, x, y, last, first, turn);
      else
        turn_angle_(labels, x, y, b, b, turn);
      // The end has already advanced to b, so a sharp turn there makes b the fixed end and still
      // stretches the segment leading to it. The turn at the first anchor a1 is not tested.
      if (turn > 0.1745329f) break;
    }
    // A side whose chord has a zero component moves nothing and so sets no marks; the fixed end
    // itself is not marked either.
    scaleRun(first, last, direction, i, end, x, y, m, [&](int j) { marks[j] = 1; });
  }
  place(x, y, first, last, i, nx, ny);
}
