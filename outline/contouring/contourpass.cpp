/*
 * Runs one offset pass over an outline: offset geometry first, then a clean-up of tiny contours,
 * overlap removal where the mode asks for it, and the finish. The cubic road goes through passOnce
 * and may run twice, with PassInput putting the input back in between; the IK road runs once and
 * uses the upper half of its own arrays as scratch. Both share the ContourState behind p.arr,
 * whose settings some steps change for the steps after them. Contour starts are filled in right
 * after the geometry, before the overlap removal receives them.
 */
#include "outline/contouring/contourpass.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "outline/betoik.h"
#include "outline/contourdir.h"
#include "outline/contouring/contourstate.h"
#include "outline/contouring/offsetpass.h"
#include "outline/contouring/overlaps.h"
#include "outline/contouring/split.h"
#include "outline/contours.h"
#include "outline/ikgeometry.h"

namespace {

// The directory's leading pair holds its length: 2 entries, then 6 per contour, so 14 means 2
// contours. A shorter value gives 0.
int passDirContours(IkArray<const int16_t> dir) { return std::max(0, (split_pair_read(dir[1], dir[2]) - 2) / 6); }

// The small-offset clean-up: contours below 100 square units go when both
// distances are below 10. True when it removed a point.
bool passSmallOffsetCleanup(OffsetArrays &a, int &status) {
  ContourState &state = *a.state;
  if (!(state.pass_dx < 10.0f && state.pass_dy < 10.0f)) return false;
  // The limit is lowered only for this call; passfinish_ later reads the same field and needs the
  // usual value back.
  const float kept = state.min_contour_area;
  state.min_contour_area = 100.0f;
  const int before = a.count;
  dropsmallcontours_(state, a.labels, a.x, a.y, a.count, status);
  state.min_contour_area = kept;
  return a.count < before;
}

// Every input contour without an offset contour starts where the next one
// does, so that equal neighbouring starts mean "no points".
void passFillStarts(ContourPass &p, int n) {
  // Backwards, because each start is checked against the next one, which must already be settled.
  // With 30 points and starts 1, 0, 12 the second becomes 12, equal to the third, and so reads as
  // empty.
  for (int k = n; k >= 1; --k) {
    const int next = k < n ? p.starts[k + 1] : p.arr->count + 1;
    if (p.starts[k] < 1 || p.starts[k] > next) p.starts[k] = next;
  }
}

void passOverlaps(ContourPass &p, int capacity, int &status) {
  OffsetArrays &a = *p.arr;
  OverlapRun run{a.labels,           a.x,    a.y,      capacity,   a.count,  p.scratch_labels, p.scratch_x, p.scratch_y,
                 p.scratch_capacity, p.work, p.extent, p.contours, p.depths, p.starts};
  contouroverlaps_(*a.state, run, status);
  a.count = run.count;
}

std::vector<int16_t> passShortDepths(const ContourPass &p, int n) {
  // Holds at least one entry even for no contours; a contour beyond the end of depths keeps depth
  // 0.
  std::vector<int16_t> d(size_t(std::max(n, 1)), 0);
  for (int k = 1; k <= n && k <= p.depths.size(); ++k) d[size_t(k - 1)] = int16_t(p.depths[k]);
  return d;
}

}  // namespace

namespace {

constexpr int kOverlapMergeFailed = 22;  // the overlap removal's boolean pass failed

void passOnce(ContourPass &p, int &status);

// What a pass changes of its input, kept so that it can run again.
struct PassInput {
  // Only the first count points are copied. The contour starts are left out because passOnce
  // clears them itself.
  std::vector<int16_t> labels, dir;
  std::vector<float> x, y;
  std::vector<int32_t> depths;
  std::vector<float> extent;
  float pass_dx, pass_dy, pass_sign, min_area;
  int32_t corner_mode, overlap_mode;
  int count = 0, status = 0, retracted = 0;
  explicit PassInput(const ContourPass &p, int st)
      : labels(p.arr->labels.data(), p.arr->labels.data() + p.arr->count),
        dir(p.dir.data(), p.dir.data() + p.dir.size()),
        x(p.arr->x.data(), p.arr->x.data() + p.arr->count),
        y(p.arr->y.data(), p.arr->y.data() + p.arr->count),
        depths(p.depths.data(), p.depths.data() + p.depths.size()),
        extent(p.extent.data(), p.extent.data() + p.extent.size()),
        pass_dx(p.arr->state->pass_dx),
        pass_dy(p.arr->state->pass_dy),
        pass_sign(p.arr->state->pass_sign),
        min_area(p.arr->state->min_contour_area),
        corner_mode(p.arr->state->corner_mode),
        overlap_mode(p.arr->state->overlap_mode),
        count(p.arr->count),
        status(st),
        retracted(p.arr->state->retracted.count) {}
  void restore(ContourPass &p, int &st) const {
    OffsetArrays &a = *p.arr;
    std::copy(labels.begin(), labels.end(), a.labels.data());
    std::copy(x.begin(), x.end(), a.x.data());
    std::copy(y.begin(), y.end(), a.y.data());
    std::copy(dir.begin(), dir.end(), p.dir.data());
    std::copy(depths.begin(), depths.end(), p.depths.data());
    std::copy(extent.begin(), extent.end(), p.extent.data());
    a.count = count;
    ContourState &state = *a.state;
    state.pass_dx = pass_dx, state.pass_dy = pass_dy, state.pass_sign = pass_sign;
    state.min_contour_area = min_area;
    state.corner_mode = corner_mode, state.overlap_mode = overlap_mode;
    // Resetting the count is enough: append writes at the count and beyond, so the earlier entries
    // are still in place.
    state.retracted.count = retracted;
    st = status;
  }
};

}  // namespace

// Should the overlap removal fail on the pieces that growing contours keep,
// the pass runs once more keeping only the widest of them.
void contourpassbe_(ContourPass &p, int &status) {
  const PassInput input(p, status);
  passOnce(p, status);
  // A second run happens only for this one status, and not when keep_widest was already on, so
  // there are at most two.
  if (status != kOverlapMergeFailed || p.split->retry.keep_widest) return;
  // passOnce has overwritten the points and reduced pass_sign to 1 or -1, so without this the
  // second run would offset an offset outline and lose a request of -2.
  input.restore(p, status);
  p.split->retry.keep_widest = true;
  passOnce(p, status);
  p.split->retry.keep_widest = false;
}

namespace {

void passOnce(ContourPass &p, int &status) {
  OffsetArrays &a = *p.arr;
  ContourState &state = *a.state;
  // Must be read before pass_sign is normalised below: -2 becomes -1 for the geometry and is
  // turned to 1 after it, for the overlap removal.
  const bool f = state.pass_sign == -2.0f;
  state.pass_dx = std::fabs(state.pass_dx);
  state.pass_dy = std::fabs(state.pass_dy);
  state.pass_sign = state.pass_sign >= 0 ? 1.0f : -1.0f;
  if (status == 0) {
    p.contours = passDirContours(p.dir);
    const int n = std::min<int>(p.contours, int(p.starts.size()));
    for (int k = 1; k <= n; ++k) p.starts[k] = 0;
    const std::vector<int16_t> depths = passShortDepths(p, p.contours);
    offsetcontoursbe_(a, *p.split, p.dir, depths, p.starts, status);
    if (f) state.pass_sign = 1.0f;
    if (status == 0) {
      passFillStarts(p, n);
      p.contours = n;
      // Once the clean-up has removed points, overlap removal is skipped for this pass. The mode
      // stays 0 in the state afterwards.
      if (passSmallOffsetCleanup(a, status)) state.overlap_mode = 0;
      if (state.overlap_mode == 1) passOverlaps(p, a.capacity, status);
      if (status == 0 && a.count > 0)
        passfinish_(state, a.count, a.labels, a.x, a.y, p.contour_capacity, p.contour_starts);
    }
  }
  // Applies also when a nonzero status on entry skipped the work: an empty outline reports 1
  // whatever the status was.
  if (a.count <= 0) a.count = 0, status = 1;
}

}  // namespace

void contourpassik_(ContourPass &p, int &status) {
  OffsetArrays &a = *p.arr;
  // With a capacity of 20,000 the run may hold 10,000 points, and the scratch outline starts at
  // position 10,001.
  const int half = a.capacity / 2;
  if (half < a.count) return void(status = 1);
  status = 0;
  // The second half of the arrays is the scratch outline.
  p.scratch_labels = a.labels.tail(half + 1);
  p.scratch_x = a.x.tail(half + 1);
  p.scratch_y = a.y.tail(half + 1);
  p.scratch_capacity = half;
  const int kept_capacity = a.capacity;
  // The geometry must see only the first half, or it could write into the scratch outline. Each
  // exit from here on has to put the full capacity back.
  a.capacity = half;
  p.contours = std::min<int>(passDirContours(p.dir), int(std::min(p.depths.size(), p.starts.size())));
  for (int k = 1; k <= p.contours; ++k) {
    int direction = 0, depth = 0, first = 0, last = 0, st = 0;
    ik_contour_range_(p.dir, k, direction, depth, first, last, st);
    // A contour whose range cannot be read counts as depth 0 and does not stop the pass.
    p.depths[k] = st == 0 ? depth : 0;
    p.starts[k] = 0;
  }
  const std::vector<int16_t> depths = passShortDepths(p, p.contours);
  const int before = a.count;
  offsetcontoursik_(a, *p.split, p.dir, depths, p.starts, status);
  if (status != 0) {
    a.capacity = kept_capacity;
    // A failed geometry step may have left no count; the caller then gets the input count back
    // along with the status.
    if (a.count <= 0) a.count = before;
    return;
  }
  passFillStarts(p, p.contours);
  passSmallOffsetCleanup(a, status);
  // Modes above 3 also remove overlaps here, while passOnce does so for mode 1 alone.
  if (a.state->overlap_mode == 1 || a.state->overlap_mode > 3) {
    passOverlaps(p, half, status);
    if (status != 0) return void(a.capacity = kept_capacity);
  }
  if (a.count > 0) passfinish_(*a.state, a.count, a.labels, a.x, a.y, p.contour_capacity, p.contour_starts);
  a.capacity = kept_capacity;
  if (a.count <= 0) a.count = 0, status = 1;
}

void dropsmallcontours_(const ContourState &state, IkArray<int16_t> labels, IkArray<float> x, IkArray<float> y,
                        int &count, int &status) {
  status = 0;
  int last = 0;
  while (true) {
    int first = 0, l = 0;
    nextcontour_(last, count, labels, first, l);
    // No further contour was found, which ends the scan.
    if (first <= last || first > count) return;
    float area = 0;
    int open = 0;
    range_area_(x, y, first, l, area, open);
    // An open contour is kept and reported, and the scan goes on, so later small contours are
    // still removed.
    if (open != 0) {
      status = 1;
      last = l;
      continue;
    }
    if (area < state.min_contour_area) {
      removepoints_(first - 1, l - first + 1, x, y, labels, count);
      // The following contour has moved up to first, so the search resumes just before it; going
      // on from l would jump over points.
      last = first - 1;
    } else {
      last = l;
    }
  }
}

void passfinish_(const ContourState &state, int &count, IkArray<int16_t> labels, IkArray<float> x, IkArray<float> y,
                 const int &contour_capacity, IkArray<int32_t> starts) {
  // This status stays local: a failing step ends the finish early, but the caller's status does
  // not change.
  int status = 0;
  straightsmooth_(labels, count, contour_capacity, starts, status);
  if (status == 0) dropcollinear_(state, count, x, y, labels, starts, contour_capacity, status);
  if (status == 0) dropsmallcontours_(state, labels, x, y, count, status);
}

void straightsmooth_(IkArray<int16_t> labels, const int &count, const int &contour_capacity, IkArray<int32_t> starts,
                     int &status) {
  int found = 0;
  contour_starts_(labels, count, contour_capacity, found, starts, status);
  if (status != 0) return;
  auto onCurve = [&](int i) { return labels[i] == ContourLabel::kCorner || labels[i] == ContourLabel::kTangent; };
  for (int c = 1; c <= found; ++c) {
    const int first = starts[c], last = c < found ? starts[c + 1] - 1 : count;
    for (int i = first + 1; i <= last; ++i) {
      // The start point repeats the last point, so neighbours wrap past it. For positions 1 to 5,
      // point 2 has neighbours 5 and 3, and point 5 has 4 and 2. Turning a tangent point into a
      // corner keeps it on-curve, so the order of the changes does not matter.
      const int prev = i - 1 == first ? last : i - 1;
      const int next = i + 1 > last ? first + 1 : i + 1;
      if (next > last) continue;
      if (labels[i] == ContourLabel::kTangent && onCurve(prev) && onCurve(next)) labels[i] = ContourLabel::kCorner;
    }
  }
}

void dropcollinear_(const ContourState &state, int &count, IkArray<float> x, IkArray<float> y, IkArray<int16_t> labels,
                    IkArray<int32_t> starts, const int &contour_capacity, int &status) {
  int found = 0;
  contour_starts_(labels, count, contour_capacity, found, starts, status);
  if (status != 0) return;
  const float tol = state.collinear_tol;
  std::vector<std::pair<float, float>> dropped;
  int last = 0;
  for (int c = 1; c <= found; ++c) {
    int first = 0;
    // Contours are looked up afresh because removals shift positions and make the list in starts
    // out of date; only its count is used.
    nextcontour_(last, count, labels, first, last);
    if (first < 1 || last - first <= 2) continue;
    int i = first + 1;
    // Points removed since the last point kept: a removal must keep them
    // within the tolerance too, or a gentle curve would be worn down point by
    // point far beyond it.
    dropped.clear();
    while (true) {
      if (i > last) {
        // The last point may have been removed, so the start is set again to the point that now
        // closes the contour.
        x[first] = x[last];
        y[first] = y[last];
        contour_start_(first, last, labels, x, y);
        break;
      }
      const int prev = i - 1 == first ? last : i - 1;
      const int next = i + 1 > last ? first + 1 : i + 1;
      // A point beside a control point shapes a curve, so it is kept, and the record of removed
      // points starts over.
      if (labels[i] == ContourLabel::kCurve || labels[prev] == ContourLabel::kCurve ||
          labels[next] == ContourLabel::kCurve || prev == i || next == i) {
        ++i;
        dropped.clear();
        continue;
      }
      float len = 0, ux = 1, uy = 0;
      unit_vector_(x[prev], y[prev], x[next], y[next], len, ux, uy);
      // dist is measured square to the line from prev to next, along from the point forward to
      // next. With prev (0, 0), next (100, 0), the point (40, 3) and a tolerance of 5, dist is 3
      // and along is 60, so the point goes.
      const float dist = std::fabs((y[i] - y[next]) * ux - (x[i] - x[next]) * uy);
      const float along = (y[next] - y[i]) * uy + (x[next] - x[i]) * ux;
      bool near = dist <= tol;
      for (size_t k = 0; k < dropped.size() && near; ++k)
        near = std::fabs((dropped[k].second - y[next]) * ux - (dropped[k].first - x[next]) * uy) <= tol;
      // The point must also lie between its neighbours, which keeps the tip of a spike that
      // doubles back. The count test leaves at least three points besides the start.
      if (near && along > tol && along < len && last - first > 3) {
        dropped.push_back({x[i], y[i]});
        removepoints_(i - 1, 1, x, y, labels, count);
        // i stays as it is, since the next point has moved into its place; last must shrink with
        // the contour or the scan would run into the next one.
        --last;
      } else {
        ++i;
        dropped.clear();
      }
    }
  }
}
