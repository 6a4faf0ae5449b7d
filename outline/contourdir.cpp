// The IK contour directory: its builders, the nesting depths, the range
// reader and the outline buffer's view of it; with smooth-anchor marking,
// implied quadratic points and free_and_null.
#include "outline/contourdir.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>
#include <vector>

#include "fontlib/basics.h"
#include "outline/ikgeometry.h"
#include "outline/ikstatus.h"
#include "outline/kxb.h"

namespace {

// Work values of this file's routines.
struct DirScratch {
  // One contour of the directory: 1-based first and last point, the box
  // words, whether it is left open, and its exact extent.
  struct Box {
    int32_t first = 0, last = 0;
    int16_t x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    bool open = false;
    float xLow = 0, yLow = 0, yHigh = 0, xHigh = 0;
    // Where its runs' y extents start in DirScratch::runs, once made (-1
    // before); whether its points lie in the views (the runs are made only
    // then).
    int32_t runFrom = -1;
    bool inViews = false;
  };
  std::vector<Box> boxes;
  // The least and greatest y of the points of each run of kDepthRun edges
  // of a contour (run r: points r * kDepthRun to r * kDepthRun + kDepthRun).
  std::vector<std::pair<float, float>> runs;
  std::vector<int32_t> samples;
  // Per contour (from 1, kExtentWords each): the least x, least y and
  // greatest y of its points, as the directory's walk finds them; the
  // greatest x where no point is NaN (infinity else); the greatest x as
  // std::max finds it.
  std::vector<float> extents;
  // The contours' first points, and the point after the last contour.
  std::vector<int32_t> starts;
};
DirScratch dirScratch;

constexpr int kDepthRun = 8;
constexpr int kExtentWords = 5;

// 1-based word of word w (0..5) of entry k (1-based).
inline int64_t entryWord(int64_t k, int w) { return 6 * k - 3 + w; }

void writeEmpty(IkArray<int16_t> dir) {
  dir[1] = 0;
  dir[2] = 2;
}

void contourDepths(IkArray<const float> x, IkArray<const float> y, int start_offset, IkArray<int16_t> dir,
                   int contours, const float* known);

// The contours of points fs..n (labels l from point 1): their first points,
// and the point after the last, into DirScratch::starts, their extents
// into DirScratch::extents. False when the directory's room (or a count's
// word) ends the walk before the last contour; unitScale true when every
// point 1..n lies within the range that keeps the box words' scale 1, no
// NaN among them (then coord_minmax_ would find no more).
bool walkContours(const int16_t* l, IkArray<const float> x, IkArray<const float> y, int n, int fs, int64_t room,
                  bool& unitScale) {
  std::vector<float>& extents = dirScratch.extents;
  extents.assign(kExtentWords, 0.0f);
  std::vector<int32_t>& starts = dirScratch.starts;
  starts.clear();
  float low = 0, high = 0, sum = 0;
  for (int p = 1; p < fs; ++p) low = std::min({low, x[p], y[p]}), high = std::max({high, x[p], y[p]}), sum += x[p] + y[p];
  int i = fs;
  for (; i <= n;) {
    int j = i + 1;
    while (j <= n && l[j - 1] != KXB_START) ++j;
    // A count above 65535 does not fit its word either.
    if (int64_t(starts.size()) >= room || j - i > 0xFFFF) break;
    starts.push_back(i);
    float cxMin = x[i], cxMax = x[i], cyMin = y[i], cyMax = y[i];
    (void)x[j - 1], (void)y[j - 1];  // the whole contour lies inside the views
    const float *px = &x[i], *py = &y[i];
    // A NaN makes the sum NaN (infinities may too).
    float contourSum = px[0] + py[0];
    for (int p = 1; p < j - i; ++p) {
      cxMin = std::min(cxMin, px[p]);
      cxMax = std::max(cxMax, px[p]);
      cyMin = std::min(cyMin, py[p]);
      cyMax = std::max(cyMax, py[p]);
      contourSum += px[p] + py[p];
    }
    const float right = std::isnan(contourSum) ? std::numeric_limits<float>::infinity() : cxMax;
    extents.insert(extents.end(), {cxMin, cyMin, cyMax, right, cxMax});
    low = std::min({low, cxMin, cyMin}), high = std::max({high, cxMax, cyMax}), sum += contourSum;
    i = j;
  }
  starts.push_back(i);
  unitScale = !std::isnan(sum) && low >= -30000 && high <= 30000;
  return i > n;
}

// The box words' scale: 1, or what brings the largest coordinate to 30000.
double wordScale(IkArray<const int16_t> labels, IkArray<const float> x, IkArray<const float> y, int n) {
  float xMin, xMax, yMin, yMax;
  coord_minmax_(labels, x, n, xMin, xMax);
  coord_minmax_(labels, y, n, yMin, yMax);
  const double scale =
      std::max({double(xMax), std::fabs(double(xMin)), double(yMax), std::fabs(double(yMin))}) / 30000.0;
  return scale > 1 ? scale : 1;
}

}  // namespace

void split_pair_write(int32_t v, int16_t& hi, int16_t& lo) {
  if (v < 1) v = 1;
  const int32_t h = (v - 1) / 2048;
  hi = int16_t(h);
  lo = int16_t(v - 2048 * h);
}

void fkhik_(IkArray<const int16_t> labels, IkArray<const float> x, IkArray<const float> y, const int& n,
            IkArray<int16_t> dir, const int& dir_size, int& status) {
  status = 0;
  const int64_t size = std::min<int64_t>(dir_size, dir.size());
  const int64_t room = size >= 2 ? (size - 2) / 6 : 0;
  if (size < 2) {
    status = IK_NO_ROOM;
    return;
  }
  if (n <= 0) {
    writeEmpty(dir);
    return;
  }
  if (n == 1) {
    if (room < 1) {
      status = IK_NO_ROOM;
      return;
    }
    dir[1] = 0;
    dir[2] = 8;
    dir[3] = 0;
    dir[4] = 3;
    dir[5] = 0;
    dir[6] = 0;
    dir[7] = 0;
    dir[8] = 1;
    return;
  }
  // Labels 1..n lie inside their view (element p of l is label p + 1).
  (void)labels[n];
  const int16_t* l = &labels[1];
  int fs = 1;
  while (fs <= n && l[fs - 1] != KXB_START) ++fs;
  if (fs > n) {
    writeEmpty(dir);
    return;
  }
  // The contours' first points and extents first: the box words need the
  // scale.
  bool unitScale = false;
  const bool full = !walkContours(l, x, y, n, fs, room, unitScale);
  const std::vector<int32_t>& starts = dirScratch.starts;
  const std::vector<float>& extents = dirScratch.extents;
  const double scale = unitScale && !full ? 1.0 : wordScale(labels, x, y, n);
  auto word = [&](double v) { return ik_round_to<int16_t>(v / scale); };
  const int64_t contours = int64_t(starts.size()) - 1;
  for (int64_t k = 1; k <= contours; ++k) {
    const int first = starts[size_t(k - 1)], last = starts[size_t(k)] - 1;
    const float* e = &extents[size_t(kExtentWords * k)];
    dir[entryWord(k, 0)] = int16_t(uint16_t(last - first + 1));
    dir[entryWord(k, 1)] = word(e[0]);
    dir[entryWord(k, 2)] = word(e[4]);
    dir[entryWord(k, 3)] = (x[first] == x[last] && y[first] == y[last]) ? -1 : -2;
    dir[entryWord(k, 4)] = word(e[1]);
    dir[entryWord(k, 5)] = word(e[2]);
  }
  if (full) {
    status = IK_NO_ROOM;
    return;
  }
  split_pair_write(int32_t(6 * contours + 2), dir[1], dir[2]);
  const int offset = fs - 1, count = int(contours);
  contourDepths(x, y, offset, dir, count, extents.data());
  int first = fs;
  for (int64_t k = 1; k <= contours; ++k) {
    const int pointCount = uint16_t(dir[entryWord(k, 0)]);
    const int last = first + pointCount - 1;
    split_pair_write(2 * first + 1, dir[entryWord(k, 0)], dir[entryWord(k, 1)]);
    float orientation = 0;
    int closed = 1;
    contour_orientation_(labels, x, y, first, last, orientation, closed);
    dir[entryWord(k, 2)] = closed == 0 ? int16_t(orientation) : 0;
    dir[entryWord(k, 4)] = 0;
    dir[entryWord(k, 5)] = int16_t(uint16_t(pointCount));
    first = last + 1;
  }
}

void contour_depths_(IkArray<const float> x, IkArray<const float> y, const int& start_offset, IkArray<int16_t> dir,
                     const int& contours) {
  contourDepths(x, y, start_offset, dir, contours, nullptr);
}

namespace {

// The y extents of the runs of contour b's edges, in DirScratch::runs from
// b.runFrom. std::min and std::max keep the first argument against a NaN,
// which crosses nothing.
void makeRuns(IkArray<const float> y, DirScratch::Box& b) {
  auto& runs = dirScratch.runs;
  b.runFrom = int32_t(runs.size());
  const float inf = std::numeric_limits<float>::infinity();
  const float* p = &y[b.first];
  const int n = b.last - b.first + 1;
  for (int r = 0; r * kDepthRun < n - 1; ++r) {
    std::pair<float, float> e{inf, -inf};
    for (int i = r * kDepthRun; i <= std::min(r * kDepthRun + kDepthRun, n - 1); ++i)
      e.first = std::min(e.first, p[i]), e.second = std::max(e.second, p[i]);
    runs.push_back(e);
  }
}

// inside_contour_ on contour b, passing over each run of its edges whose
// points all lie above or all below the ray's line: such edges neither
// cross the ray nor have a point on it.
int insideByRuns(IkArray<const float> x, IkArray<const float> y, DirScratch::Box& b, float px, float py) {
  if (!b.inViews) {
    int r = 1;
    inside_contour_(x, y, b.first, b.last, px, py, r);
    return r;
  }
  if (b.last <= b.first || x[b.first] != x[b.last] || y[b.first] != y[b.last]) return 1;
  if (b.runFrom < 0) makeRuns(y, b);
  const int n = b.last - b.first + 1;
  const int crossings =
      ray_crossings(&x[b.first], &y[b.first], n, px, py, &dirScratch.runs[size_t(b.runFrom)], kDepthRun);
  return crossings & 1 ? -1 : 1;
}

// known, when given, holds each contour's extents (DirScratch::extents) as
// the caller found them over the same points.
void contourDepths(IkArray<const float> x, IkArray<const float> y, int start_offset, IkArray<int16_t> dir,
                   int contours, const float* known) {
  auto& boxes = dirScratch.boxes;
  auto& samples = dirScratch.samples;
  boxes.assign(size_t(std::max(contours, 0)) + 1, DirScratch::Box{});
  dirScratch.runs.clear();
  // Each contour's words as the walk below reads them; only the closure
  // words change there, and a contour left open (-2) stays so until the end.
  // A point above, below or left of every point of a contour is outside it
  // (the crossing test finds no crossing, rounding included): the test is
  // skipped for it. A contour the views do not hold gets extents that skip
  // nothing.
  const float inf = std::numeric_limits<float>::infinity();
  int64_t next = int64_t(start_offset) + 1;
  for (int c = 1; c <= contours; ++c) {
    DirScratch::Box& b = boxes[size_t(c)];
    b.first = int32_t(next);
    b.last = int32_t(next + uint16_t(dir[entryWord(c, 0)]) - 1);
    next += uint16_t(dir[entryWord(c, 0)]);
    b.x0 = dir[entryWord(c, 1)];
    b.x1 = dir[entryWord(c, 2)];
    b.open = dir[entryWord(c, 3)] == -2;
    b.y0 = dir[entryWord(c, 4)];
    b.y1 = dir[entryWord(c, 5)];
    b.xLow = b.yLow = -inf;
    b.yHigh = b.xHigh = inf;
    if (b.open || b.first < 1 || b.last < b.first || b.last > x.size() || b.last > y.size()) continue;
    b.inViews = true;
    if (known) {
      const float* e = known + kExtentWords * c;
      b.xLow = e[0], b.yLow = e[1], b.yHigh = e[2], b.xHigh = e[3];
      continue;
    }
    float lo = y[b.first], hi = lo, left = x[b.first];
    for (const float *p = &y[b.first], *q = &x[b.first], *e = p + (b.last - b.first + 1); p != e; ++p, ++q) {
      lo = *p < lo ? *p : lo;
      hi = *p > hi ? *p : hi;
      left = *q < left ? *q : left;
    }
    b.xLow = left;
    b.yLow = lo;
    b.yHigh = hi;
  }
  for (int c = 1; c <= contours; ++c) {
    const DirScratch::Box& bc = boxes[size_t(c)];
    if (bc.open) continue;
    const int first = bc.first;
    const int last = bc.last;
    const int span = last - first;
    const int s = std::min(span, 5);
    const int h = s / 2;
    samples.clear();
    for (int q = 1; q <= s; ++q) samples.push_back(first + int(ik_round(double(span) * (q - 1) / s)));
    int depth = 0;
    for (int d = 1; d <= contours; ++d) {
      DirScratch::Box& bd = boxes[size_t(d)];
      if (d == c || bd.open) continue;
      if (bc.x0 > bd.x1 || bd.x0 > bc.x1) continue;
      if (bc.y0 > bd.y1 || bd.y0 > bc.y1) continue;
      // More than h of the samples inside: the walk stops as soon as the
      // count is settled either way.
      int inside = 0, left = int(samples.size());
      for (int p : samples) {
        if (inside > h || inside + left <= h) break;
        --left;
        const float px = x[p], py = y[p];
        if (py < bd.yLow || py > bd.yHigh || px < bd.xLow || px > bd.xHigh) continue;
        if (insideByRuns(x, y, bd, px, py) != 1) ++inside;
      }
      if (inside > h) ++depth;
    }
    dir[entryWord(c, 3)] = int16_t(std::min(depth, 0x7FFF));
  }
  for (int c = 1; c <= contours; ++c)
    if (boxes[size_t(c)].open) dir[entryWord(c, 3)] = 0;
}

}  // namespace

void build_contour_dir_(IkArray<const int16_t> labels, const int& n, IkArray<int16_t> dir, const int& dir_size,
                        int& status) {
  status = 0;
  const int64_t size = std::min<int64_t>(dir_size, dir.size());
  if (size < 2) {
    status = IK_NO_ROOM;
    return;
  }
  const int64_t room = (size - 2) / 6;
  int fs = 1;
  while (fs <= n && labels[fs] != KXB_START) ++fs;
  int64_t contours = 0;
  std::vector<float>& extents = dirScratch.extents;
  extents.assign(3, 0.0f);
  for (int i = fs; i <= n;) {
    int j = i + 1;
    while (j <= n && labels[j] != KXB_START) ++j;
    ++contours;
    if (contours > room || j - i > 0xFFFF) {
      status = IK_NO_ROOM;
      return;
    }
    split_pair_write(2 * i + 1, dir[entryWord(contours, 0)], dir[entryWord(contours, 1)]);
    dir[entryWord(contours, 5)] = int16_t(uint16_t(j - i));
    i = j;
  }
  split_pair_write(int32_t(6 * contours + 2), dir[1], dir[2]);
}

int ik_directory_contours(IkArray<const int16_t> dir) {
  if (dir.size() < 2) return 0;
  int64_t n = (split_pair_read(dir[1], dir[2]) - 2) / 6;
  if (n > (dir.size() - 2) / 6) n = (dir.size() - 2) / 6;
  return n < 0 ? 0 : int(n);
}

void ik_contour_range_(IkArray<const int16_t> dir, const int& k, int& direction, int& depth, int& first, int& last,
                       int& status) {
  int64_t contours = (split_pair_read(dir[1], dir[2]) - 2) / 6;
  // A length beyond the array counts only the entries it holds.
  contours = std::min<int64_t>(contours, (dir.size() - 2) / 6);
  if (k < 1 || k > contours) {
    status = 1;
    return;
  }
  int64_t before = 0;
  for (int c = 1; c < k; ++c) before += uint16_t(dir[entryWord(c, 5)]);
  status = 0;
  direction = dir[entryWord(k, 2)];
  depth = dir[entryWord(k, 3)];
  first = int(before + 1);
  last = int(before + uint16_t(dir[entryWord(k, 5)]));
}

void mark_smooth_anchors_(IkArray<int16_t> labels, IkArray<const float> x, IkArray<const float> y,
                          IkArray<const int16_t> dir) {
  for (int k = 1;; ++k) {
    int direction = 0, depth = 0, f = 0, l = 0, status = 0;
    ik_contour_range_(dir, k, direction, depth, f, l, status);
    if (status) break;
    if (l > labels.size()) break;
    for (int i = f + 1; i <= l; ++i) {
      if (labels[i] != KXB_ANCHOR) continue;
      const int next = i == l ? f + 1 : i + 1;
      if (labels[i - 1] != KXB_CONTROL && labels[next] != KXB_CONTROL) continue;
      float angle = 0;
      if (i == l)
        turn_angle_(labels, x, y, l, f, angle);
      else
        turn_angle_(labels, x, y, i, i, angle);
      if (std::fabs(angle) * 180.0f / 3.1415f < 5.0f) labels[i] = KXB_SOFT;
    }
  }
}

int qq_insert_implied_(int& n, IkArray<int16_t> labels, IkArray<float> x, IkArray<float> y, const int& capacity) {
  if (n <= 0) return 0;
  const int64_t room = 2 * int64_t(n);
  int16_t* wl = static_cast<int16_t*>(vyrmalloc(int32_t(std::min<int64_t>(room * 2, INT32_MAX))));
  float* wx = static_cast<float*>(vyrmalloc(int32_t(std::min<int64_t>(room * 4, INT32_MAX))));
  float* wy = static_cast<float*>(vyrmalloc(int32_t(std::min<int64_t>(room * 4, INT32_MAX))));
  int result = 0;
  if (!wl || !wx || !wy || room * 4 > INT32_MAX) {
    result = 1;
  } else {
    int64_t m = 0;
    int contourLast = 0;
    for (int i = 1; i <= n; ++i) {
      if (labels[i] == KXB_START) {
        int j = i + 1;
        while (j <= n && labels[j] != KXB_START) ++j;
        contourLast = j - 1;
      }
      wl[m] = labels[i];
      wx[m] = x[i];
      wy[m] = y[i];
      ++m;
      if (i == n) break;
      const bool bothOff = labels[i] == KXB_CONTROL && labels[i + 1] == KXB_CONTROL;
      const bool offStart = labels[i] == KXB_START && labels[i + 1] == KXB_CONTROL && contourLast > i && labels[contourLast] == KXB_CONTROL;
      if (bothOff || offStart) {
        wl[m] = KXB_ANCHOR;
        wx[m] = float((double(x[i]) + double(x[i + 1])) / 2.0);
        wy[m] = float((double(y[i]) + double(y[i + 1])) / 2.0);
        ++m;
      }
    }
    if (m > capacity || m > labels.size() || m > x.size() || m > y.size()) {
      result = 2;
    } else {
      std::copy(wl, wl + m, labels.data());
      std::copy(wx, wx + m, x.data());
      std::copy(wy, wy + m, y.data());
      n = int(m);
    }
  }
  free_and_null(reinterpret_cast<void**>(&wl));
  free_and_null(reinterpret_cast<void**>(&wx));
  free_and_null(reinterpret_cast<void**>(&wy));
  return result;
}

// ---- the outline buffer's view ---------------------------------------------------------

int kxb_build_contour_dir(kxb* b) {
  const int s = kxb_alloc(b);
  if (s) return s;
  const int n = b->point_count;
  int status = 0;
  fkhik_(IkArray<const int16_t>(b->labels, n), IkArray<const float>(b->x, n), IkArray<const float>(b->y, n), n,
         IkArray<int16_t>(b->contour_dir, b->contour_dir_size), b->contour_dir_size, status);
  b->status = status;
  return status;
}

int16_t* kxb_contour_entry(kxb* b, int32_t i, int32_t* points_before, int32_t* contours) {
  if (points_before) *points_before = 0;
  if (contours) *contours = 0;
  if (!b || !b->contour_dir || b->contour_dir_size <= 1) return nullptr;
  const int16_t* d = b->contour_dir;
  const int32_t length = split_pair_read(d[0], d[1]);
  if (length <= 1) return nullptr;
  const int32_t count = (length - 2) / 6;
  if (int64_t(b->contour_dir_size) < 6 * int64_t(count) + 2) return nullptr;
  if (contours) *contours = count;
  if (i < 0 || i >= count) return nullptr;
  int32_t before = 0;
  for (int32_t c = 0; c < i; ++c) before += uint16_t(d[7 + 6 * c]);
  if (points_before) *points_before = before;
  return b->contour_dir + 2 + 6 * i;
}

int32_t kxb_contour_count(kxb* b) {
  int32_t contours = 0;
  kxb_contour_entry(b, 0, nullptr, &contours);
  return contours;
}

int16_t* kxb_contour_info(kxb* b, int32_t i, int set, int16_t* direction, uint16_t* depth, int16_t* reserved,
                          uint16_t* count, uint16_t* first) {
  int32_t before = 0;
  int16_t* e = kxb_contour_entry(b, i, &before, nullptr);
  if (set) {
    if (e) {
      if (direction) e[2] = *direction;
      if (depth) e[3] = int16_t(*depth);
      if (reserved) e[4] = *reserved;
    }
    return e;
  }
  if (direction) *direction = e ? e[2] : 0;
  if (depth) *depth = e ? uint16_t(e[3]) : 0;
  if (reserved) *reserved = e ? e[4] : 0;
  if (count) *count = e ? uint16_t(e[5]) : 0;
  if (first) *first = e ? uint16_t(before) : 0;
  return e;
}

int32_t kxb_contour_of_point(kxb* b, int32_t p) {
  int32_t contours = kxb_contour_count(b);
  if (p < 0) return -1;
  int64_t before = 0;
  for (int32_t c = 0; c < contours; ++c) {
    const int64_t count = uint16_t(b->contour_dir[7 + 6 * c]);
    if (p < before + count) return c;
    before += count;
  }
  return -1;
}

int kxb_contour_relation(kxb* b, int32_t a, int32_t c) {
  int32_t beforeA = 0, beforeC = 0;
  const int16_t* ea = kxb_contour_entry(b, a, &beforeA, nullptr);
  const int16_t* ec = kxb_contour_entry(b, c, &beforeC, nullptr);
  if (!ea || !ec || ea[5] == 0 || ec[5] == 0) return 0;
  const int64_t n = b->point_count;
  const int first = beforeC + 1, last = beforeC + uint16_t(ec[5]);
  if (beforeA >= n || last > n) return 0;
  int result = 1;
  inside_contour_(IkArray<const float>(b->x, n), IkArray<const float>(b->y, n), first, last, b->x[beforeA],
                  b->y[beforeA], result);
  return result;
}

int kxb_mark_smooth_anchors(kxb* b) {
  if (!b) return KXB_ERR_NO_BUFFER;
  if (kxb_get_kind(b) != KXB_KIND_BE || b->point_count <= 0 || !b->labels) return KXB_OK;
  const int n = b->point_count;
  mark_smooth_anchors_(IkArray<int16_t>(b->labels, n), IkArray<const float>(b->x, n),
                       IkArray<const float>(b->y, n), IkArray<const int16_t>(b->contour_dir, b->contour_dir_size));
  return KXB_OK;
}
