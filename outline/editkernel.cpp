// The curve routines the point edits use, behind the point-edit table: each
// entry turns the edits' 0-based pointers into the checked views of the
// routine it calls (segment edits, point-list tools, the quadratic road).
#include <vector>

#include "outline/contourdir.h"
#include "outline/pointedit.h"
#include "outline/pointtools.h"
#include "outline/quadfit.h"
#include "outline/segments.h"
#include "outline/splines.h"

namespace {

// Adapts the curve routines to the plain function signatures of the point-edit table. An edit
// calls an entry with raw pointers and counts; the entry gives each array a view of explicit size,
// shifts indexes where the routine counts from 1, and hands counts and results back through its
// own arguments. Scratch arrays and copies live only for the duration of one call, so the entries
// share no state. The function at the end gathers them into the table that callers receive.
template <class T>
IkArray<T> view(T* data, int64_t size) {
  return IkArray<T>(data, size);
}

// The directory view is sized by dir_capacity and the others by count, since the directory is
// measured in words, not points. selection needs room for count entries.
void selectHandles(int count, const int16_t* labels, const float* x, const float* y, const int16_t* dir,
                   int dir_capacity, int32_t* selection) {
  select_handles_(view(labels, count), view(x, count), view(y, count), view(dir, dir_capacity),
                  view(selection, count));
}

// index is handed on as it came, without the +1 that the contour entries further down apply to
// point.
int toggleSmooth(int count, int16_t* labels, float* x, float* y, const int16_t* dir, int dir_capacity, int index) {
  return toggle_smooth_point(view(labels, count), view(x, count), view(y, count), view(dir, dir_capacity), index, 1);
}

// The views span capacity, not count: the routine may change count through the reference, and
// added points must still lie inside the views.
int toggleSegment(int& count, int capacity, int16_t* labels, float* x, float* y, float px, float py) {
  return toggle_segment_(count, capacity, view(labels, capacity), view(x, capacity), view(y, capacity), px, py);
}

int cubicInsert(int& count, int capacity, int16_t* labels, float* x, float* y, float px, float py) {
  return cubic_insert_point_(count, capacity, view(labels, capacity), view(x, capacity), view(y, capacity), px, py);
}

// The tangents and chords of every contour, then the nearest segment.
int ikInsertPosition(int count, const int16_t* labels, const float* x, const float* y, const int16_t* dir,
                     int dir_capacity, float px, float py, int& after) {
  // An empty outline has no segment to insert into; after stays untouched here, as on each path
  // that returns 1.
  if (count <= 0) return 1;
  const size_t n = size_t(count);
  // Zero-filled, one element per point, so points of contours that the loop does not reach keep
  // chords of length 0.
  std::vector<float> tx(n), ty(n), c(n), dx(n), dy(n), l(n);
  const IkArray<const int16_t> lab = view(labels, count), d = view(dir, dir_capacity);
  const IkArray<const float> xs = view(x, count), ys = view(y, count);
  // k numbers the contours from 1 and has no bound of its own. The loop ends when the directory
  // reports a status or when a range falls outside 1..count, which keeps the tangent routine
  // inside the arrays.
  for (int k = 1;; ++k) {
    int direction = 0, depth = 0, first = 0, last = 0, status = 0;
    ik_contour_range_(d, k, direction, depth, first, last, status);
    if (status || first < 1 || last > count || last < first) break;
    contour_spline_tangents_(first, last, lab, xs, ys, tx, ty, c, dx, dy, l);
  }
  int position = 0, contour = 0, found = 0, status = 1;
  ik_insert_position_(lab, xs, ys, dx, dy, l, d, px, py, position, contour, found, status);
  if (status || !found) return 1;
  // position counts from 1 and after from 0, so position 5 gives after 4.
  after = position - 1;
  return 0;
}

// The table's contour routines take 0-based first, last and point; the
// views end with the contour.
void stretchSmoothRun(int16_t* labels, float* x, float* y, int first, int last, float nx, float ny, int point,
                      int32_t* marks) {
  // last is 0-based and inclusive, so one number serves as view size and as 1-based last point:
  // last 9 gives n = 10 and points 1..10.
  const int n = last + 1;
  stretch_smooth_run_(view(labels, n), view(x, n), view(y, n), first + 1, last + 1, nx, ny, point + 1,
                      view(marks, n));
}

void smoothPoint(int16_t* labels, float* x, float* y, int point, int first, int last) {
  const int n = last + 1;
  // The status ends here because this table entry returns nothing.
  int status = 0;
  smooth_point_(view(labels, n), view(x, n), view(y, n), point + 1, first + 1, last + 1, status);
}

void stretchControls(int16_t* labels, float* x, float* y, int first, int last, float nx, float ny, int point) {
  const int n = last + 1;
  int lowest = 0, highest = 0;
  stretch_controls_(view(labels, n), view(x, n), view(y, n), first + 1, last + 1, nx, ny, point + 1, lowest,
                    highest);
}

// Removal works on copies of the directory and the selection: the table
// gives both read-only.
int cubicRemove(int count, const int16_t* labels, const float* x, const float* y, const int16_t* dir,
                int dir_capacity, const int32_t* selection, int16_t* out_labels, float* out_x, float* out_y,
                int& out_count, int out_capacity) {
  // The output must be able to hold all count points, as a removal may take none away, and the
  // directory needs at least its two leading words.
  if (count < 0 || out_capacity < count || dir_capacity < 2) return 1;
  std::vector<int16_t> d(dir, dir + dir_capacity);
  std::vector<int32_t> sel(selection, selection + count);
  // n goes in as the full count and comes back as the number of points left; out_count receives it
  // only on success.
  int n = count;
  const int status = cubic_remove_points_(0, n, view(labels, count), view(x, count), view(y, count), d,
                                          dir_capacity, sel, view(out_labels, out_capacity),
                                          view(out_x, out_capacity), view(out_y, out_capacity));
  if (status) return status;
  out_count = n;
  return 0;
}

int cubicForm(int count, const int16_t* labels, const float* x, const float* y, int16_t* out_labels, float* out_x,
              float* out_y, int& out_count, int out_capacity) {
  return conic2bezier_outline(view(labels, count), view(x, count), view(y, count), count,
                              view(out_labels, out_capacity), view(out_x, out_capacity), view(out_y, out_capacity),
                              out_count, out_capacity);
}

int rebuildQuadratic(int count, const int16_t* labels, const float* x, const float* y, int qq_count,
                     const int16_t* qq_labels, const float* qq_x, const float* qq_y, int be_count,
                     const int16_t* be_labels, const float* be_x, const float* be_y, int16_t* out_labels,
                     float* out_x, float* out_y, int& out_count, int out_capacity, float tolerance) {
  // Each of the three input outlines has views of its own count, so they need not match point for
  // point; only the output is bounded by out_capacity.
  return qq_rebuild(count, view(labels, count), view(x, count), view(y, count), qq_count, view(qq_labels, qq_count),
                    view(qq_x, qq_count), view(qq_y, qq_count), be_count, view(be_labels, be_count),
                    view(be_x, be_count), view(be_y, be_count), out_count, view(out_labels, out_capacity),
                    view(out_x, out_capacity), view(out_y, out_capacity), out_capacity, tolerance);
}

// The views are made before the routine runs, so they keep the old count even when count is
// lowered during the call.
void dropImplied(int& count, int16_t* labels, float* x, float* y) {
  qq_drop_implied_(count, view(labels, count), view(x, count), view(y, count));
}

}  // namespace

// Each adapter must fit the signature of its field, so a change to a table entry has to be made in
// both places.
PointEditKernel point_edit_kernel_installed() {
  PointEditKernel k;
  k.select_handles = selectHandles;
  k.toggle_smooth_point = toggleSmooth;
  k.toggle_segment = toggleSegment;
  k.cubic_insert_point = cubicInsert;
  k.ik_insert_position = ikInsertPosition;
  k.stretch_smooth_run = stretchSmoothRun;
  k.smooth_point = smoothPoint;
  k.stretch_controls = stretchControls;
  k.cubic_remove_points = cubicRemove;
  k.conic2bezier_outline = cubicForm;
  k.qq_rebuild = rebuildQuadratic;
  k.qq_drop_implied = dropImplied;
  return k;
}
