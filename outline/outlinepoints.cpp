/*
 * Splits a labelled point array into contours at its start labels and uses that split to write a
 * contour directory or to add midpoints to the array. The smoothing pass takes its contour ranges
 * from such a directory, not from the labels, so after an insertion has shifted the points the
 * directory has to be built again before smoothing. Two small accessors handle one bit of a
 * buffer's flags word.
 */
#include "outline/outlinepoints.h"

#include <cmath>
#include <vector>

void kxb_set_autohint_flag(KxbBuffer* buffer, int flag) {
  if (!buffer) return;
  if (flag)
    buffer->flags |= kKxbAutohintFlag;
  else
    buffer->flags &= ~kKxbAutohintFlag;
}

uint32_t kxb_get_autohint_flag(const KxbBuffer* buffer) { return buffer ? (buffer->flags & kKxbAutohintFlag) : 0; }

namespace {

// [start, end) of every contour: a contour runs from a label 12 to the point
// before the next label 12.
std::vector<std::pair<int, int>> contours(const int16_t* labels, int count) {
  std::vector<std::pair<int, int>> out;
  int start = -1;
  for (int i = 0; i < count; ++i) {
    if (labels[i] == kPointStart) {
      if (start >= 0) out.emplace_back(start, i);
      start = i;
    }
  }
  if (start >= 0) out.emplace_back(start, count);
  return out;
}

}  // namespace

void fkhik_(const int16_t* labels, const float* x, const float* y, int count, int16_t* directory, int capacity,
            int* status) {
  auto cs = contours(labels, count);
  // Two contours need 8 words: the contour count, two triples and the closing point count.
  int64_t need = 2 + 3 * int64_t(cs.size());
  if (!directory || need > capacity || cs.size() > 0x7FFF) {
    if (status) *status = 17;
    return;
  }
  directory[0] = int16_t(cs.size());
  for (size_t c = 0; c < cs.size(); ++c) {
    double area = 0;
    // Twice the signed area; the repeated closing point supplies the last edge. A unit square
    // walked counter-clockwise sums to 2, and a zero area counts as +1.
    for (int i = cs[c].first; i + 1 < cs[c].second; ++i) area += double(x[i]) * y[i + 1] - double(x[i + 1]) * y[i];
    directory[1 + 3 * c] = int16_t(cs[c].first);
    directory[2 + 3 * c] = area >= 0 ? 1 : -1;
    directory[3 + 3 * c] = 0;
  }
  directory[1 + 3 * cs.size()] = int16_t(count);
  if (status) *status = 0;
}

int insert_implied_points(int* count, int16_t* labels, float* x, float* y, int capacity) {
  if (!count || *count <= 0) return 0;
  const int n = *count;
  auto cs = contours(labels, n);
  auto offAt = [&](int i, int closing) {
    if (labels[i] == kPointStart) return labels[closing] == kPointOff;
    return labels[i] == kPointOff;
  };
  // The result grows in separate arrays, because inserting in place would overwrite points not yet
  // read.
  std::vector<int16_t> nl;
  std::vector<float> nx, ny;
  try {
    nl.reserve(size_t(n) + n / 2);
    nx.reserve(nl.capacity());
    ny.reserve(nl.capacity());
  } catch (...) {
    return 1;
  }
  int done = 0;
  // Points before the first contour start are copied as they are.
  int first = cs.empty() ? n : cs[0].first;
  for (; done < first; ++done) nl.push_back(labels[done]), nx.push_back(x[done]), ny.push_back(y[done]);
  for (auto [s, e] : cs) {
    int closing = e - 1;
    for (int i = s; i < e; ++i) {
      nl.push_back(labels[i]), nx.push_back(x[i]), ny.push_back(y[i]);
      if (i + 1 < e && offAt(i, closing) && offAt(i + 1, closing)) {
        nl.push_back(kPointOn);
        nx.push_back((x[i] + x[i + 1]) / 2);
        ny.push_back((y[i] + y[i + 1]) / 2);
      }
    }
  }
  // Checked before the first write back, so the caller's arrays are still intact on this return.
  if (int64_t(nl.size()) > capacity) return 2;
  for (size_t i = 0; i < nl.size(); ++i) labels[i] = nl[i], x[i] = nx[i], y[i] = ny[i];
  *count = int(nl.size());
  return 0;
}

void mark_smooth_points(int16_t* labels, const float* x, const float* y, const int16_t* directory) {
  if (!directory) return;
  int c = directory[0];
  for (int k = 0; k < c; ++k) {
    int s = directory[1 + 3 * k];
    int e = directory[1 + 3 * (k + 1)];  // next start, or the point count
    // The closing point repeats the start: the ring is [s, e - 1).
    int ring = e - 1 - s;
    if (ring < 3) continue;
    // Wraps an index round the ring; adding ring first is needed because -1 % ring is negative in
    // C++.
    auto at = [&](int i) { return s + ((i % ring) + ring) % ring; };
    auto off = [&](int i) { return labels[i] == kPointOff; };
    for (int i = 0; i < ring; ++i) {
      int p = at(i), a = at(i - 1), b = at(i + 1);
      if (labels[p] != kPointOn) continue;
      if (!off(a) && !off(b)) continue;
      double ax = x[p] - x[a], ay = y[p] - y[a], bx = x[b] - x[p], by = y[b] - y[p];
      // A neighbour on the same spot gives no direction, and atan2(0, 0) would pass as a smooth 0
      // degrees.
      if ((ax == 0 && ay == 0) || (bx == 0 && by == 0)) continue;
      // Signed turn from cross and dot product: (10, 0) followed by (10, 0.5) gives atan2(5, 100),
      // about 2.9 degrees, hence smooth.
      double angle = std::atan2(ax * by - ay * bx, ax * bx + ay * by);
      if (std::fabs(angle) * 180.0 / 3.1415 < 5.0) labels[p] = kPointSmooth;
    }
  }
}
