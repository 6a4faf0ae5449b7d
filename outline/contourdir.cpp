// The IK contour directory: its builders, the nesting depths, the range
// reader and the outline buffer's view of it; with smooth-anchor marking,
// implied quadratic points and free_and_null.
#include "outline/contourdir.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "fontlib/basics.h"
#include "outline/ikgeometry.h"
#include "outline/kxb.h"

namespace {

// Work values of this file's routines.
struct DirScratch {
  std::vector<int32_t> firsts;  // 1-based first point of each contour
  std::vector<int32_t> samples;
};
DirScratch dirScratch;

// 1-based word of word w (0..5) of entry k (1-based).
inline int64_t entryWord(int64_t k, int w) { return 6 * k - 3 + w; }

void writeEmpty(IkArray<int16_t> dir) {
  dir[1] = 0;
  dir[2] = 2;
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
    status = 17;
    return;
  }
  if (n <= 0) {
    writeEmpty(dir);
    return;
  }
  if (n == 1) {
    if (room < 1) {
      status = 17;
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
  float xMin, xMax, yMin, yMax;
  coord_minmax_(labels, x, n, xMin, xMax);
  coord_minmax_(labels, y, n, yMin, yMax);
  double scale = std::max({double(xMax), std::fabs(double(xMin)), double(yMax), std::fabs(double(yMin))}) / 30000.0;
  if (!(scale > 1)) scale = 1;

  int fs = 1;
  while (fs <= n && labels[fs] != 12) ++fs;
  if (fs > n) {
    writeEmpty(dir);
    return;
  }
  auto word = [&](double v) { return ik_round_to<int16_t>(v / scale); };
  int64_t contours = 0;
  for (int i = fs; i <= n;) {
    int j = i + 1;
    while (j <= n && labels[j] != 12) ++j;
    ++contours;
    // A count above 65535 does not fit its word either.
    if (contours > room || j - i > 0xFFFF) {
      status = 17;
      return;
    }
    float cxMin = x[i], cxMax = x[i], cyMin = y[i], cyMax = y[i];
    for (int p = i + 1; p < j; ++p) {
      cxMin = std::min(cxMin, x[p]);
      cxMax = std::max(cxMax, x[p]);
      cyMin = std::min(cyMin, y[p]);
      cyMax = std::max(cyMax, y[p]);
    }
    dir[entryWord(contours, 0)] = int16_t(uint16_t(j - i));
    dir[entryWord(contours, 1)] = word(cxMin);
    dir[entryWord(contours, 2)] = word(cxMax);
    dir[entryWord(contours, 3)] = (x[i] == x[j - 1] && y[i] == y[j - 1]) ? -1 : -2;
    dir[entryWord(contours, 4)] = word(cyMin);
    dir[entryWord(contours, 5)] = word(cyMax);
    i = j;
  }
  split_pair_write(int32_t(6 * contours + 2), dir[1], dir[2]);
  const int offset = fs - 1, count = int(contours);
  contour_depths_(x, y, offset, dir, count);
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
  auto& firsts = dirScratch.firsts;
  auto& samples = dirScratch.samples;
  firsts.assign(size_t(std::max(contours, 0)) + 1, 0);
  int64_t next = int64_t(start_offset) + 1;
  for (int c = 1; c <= contours; ++c) {
    firsts[size_t(c)] = int32_t(next);
    next += uint16_t(dir[entryWord(c, 0)]);
  }
  auto closure = [&](int c) -> int16_t& { return dir[entryWord(c, 3)]; };
  for (int c = 1; c <= contours; ++c) {
    if (closure(c) == -2) continue;
    const int first = firsts[size_t(c)];
    const int last = first + uint16_t(dir[entryWord(c, 0)]) - 1;
    const int span = last - first;
    const int s = std::min(span, 5);
    const int h = s / 2;
    samples.clear();
    for (int q = 1; q <= s; ++q) samples.push_back(first + int(ik_round(double(span) * (q - 1) / s)));
    const int16_t cx0 = dir[entryWord(c, 1)], cx1 = dir[entryWord(c, 2)];
    const int16_t cy0 = dir[entryWord(c, 4)], cy1 = dir[entryWord(c, 5)];
    int depth = 0;
    for (int d = 1; d <= contours; ++d) {
      if (d == c || closure(d) == -2) continue;
      if (cx0 > dir[entryWord(d, 2)] || dir[entryWord(d, 1)] > cx1) continue;
      if (cy0 > dir[entryWord(d, 5)] || dir[entryWord(d, 4)] > cy1) continue;
      const int dFirst = firsts[size_t(d)];
      const int dLast = dFirst + uint16_t(dir[entryWord(d, 0)]) - 1;
      int inside = 0;
      for (int p : samples) {
        int r = 1;
        inside_contour_(x, y, dFirst, dLast, x[p], y[p], r);
        if (r != 1) ++inside;
      }
      if (inside > h) ++depth;
    }
    closure(c) = int16_t(std::min(depth, 0x7FFF));
  }
  for (int c = 1; c <= contours; ++c)
    if (closure(c) == -2) closure(c) = 0;
}

void build_contour_dir_(IkArray<const int16_t> labels, const int& n, IkArray<int16_t> dir, const int& dir_size,
                        int& status) {
  status = 0;
  const int64_t size = std::min<int64_t>(dir_size, dir.size());
  if (size < 2) {
    status = 17;
    return;
  }
  const int64_t room = (size - 2) / 6;
  int fs = 1;
  while (fs <= n && labels[fs] != 12) ++fs;
  int64_t contours = 0;
  for (int i = fs; i <= n;) {
    int j = i + 1;
    while (j <= n && labels[j] != 12) ++j;
    ++contours;
    if (contours > room || j - i > 0xFFFF) {
      status = 17;
      return;
    }
    split_pair_write(2 * i + 1, dir[entryWord(contours, 0)], dir[entryWord(contours, 1)]);
    dir[entryWord(contours, 5)] = int16_t(uint16_t(j - i));
    i = j;
  }
  split_pair_write(int32_t(6 * contours + 2), dir[1], dir[2]);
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
      if (labels[i] != 13) continue;
      const int next = i == l ? f + 1 : i + 1;
      if (labels[i - 1] != 14 && labels[next] != 14) continue;
      float angle = 0;
      if (i == l)
        turn_angle_(labels, x, y, l, f, angle);
      else
        turn_angle_(labels, x, y, i, i, angle);
      if (std::fabs(angle) * 180.0f / 3.1415f < 5.0f) labels[i] = 15;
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
      if (labels[i] == 12) {
        int j = i + 1;
        while (j <= n && labels[j] != 12) ++j;
        contourLast = j - 1;
      }
      wl[m] = labels[i];
      wx[m] = x[i];
      wy[m] = y[i];
      ++m;
      if (i == n) break;
      const bool bothOff = labels[i] == 14 && labels[i + 1] == 14;
      const bool offStart = labels[i] == 12 && labels[i + 1] == 14 && contourLast > i && labels[contourLast] == 14;
      if (bothOff || offStart) {
        wl[m] = 13;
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
