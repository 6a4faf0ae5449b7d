// Contour start, reversal, nesting order and reordering.
#include "outline/contours.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "outline/contourdir.h"
#include "outline/ikgeometry.h"
#include "outline/kxb.h"

namespace {

// Follows the cycles of the shift, so one saved element per cycle is the only extra storage. There
// are gcd(len, shift) cycles: for len 6 and shift 4, positions 0, 4, 2 form one and 1, 5, 3 the
// other.
template <class T>
void rotate(int a, int b, int k, IkArray<T> v) {
  if (!(a < k && k <= b)) return;
  const int len = b - a + 1, shift = k - a;
  const int cycles = std::gcd(len, shift);
  for (int j = 0; j < cycles; ++j) {
    const T first = v[a + j];
    int cur = j;
    while (true) {
      const int next = (cur + shift) % len;
      if (next == j) break;
      v[a + cur] = v[a + next];
      cur = next;
    }
    v[a + cur] = first;
  }
}

// Last point of contour d of the start table.
int contourLast(IkArray<const int32_t> starts, int d, int n, int points) {
  // The start table is 1-based and holds starts only, so a contour ends just before the next
  // start, and contour n ends at points.
  return d < n ? starts[d + 1] - 1 : points;
}

}  // namespace

void rotate_floats_(const int& a, const int& b, const int& k, IkArray<float> v) { rotate(a, b, k, v); }
void rotate_shorts_(const int& a, const int& b, const int& k, IkArray<int16_t> v) { rotate(a, b, k, v); }

int contour_start_(const int& first, const int& last, IkArray<int16_t> lab, IkArray<float> x, IkArray<float> y) {
  if (last <= first) return 0;
  if (x[last] != x[first] || y[last] != y[first]) return 0;
  // The start point's own label is read at last, its repeat, because first carries KXB_START; a
  // corner there needs no move.
  if (lab[last] == KXB_ANCHOR) return 0;
  int k = 0;
  for (int i = first + 1; i <= last - 1 && !k; ++i)
    if (lab[i] == KXB_ANCHOR) k = i;
  if (!k) {
    if (lab[last] == KXB_SOFT && lab[first + 1] == KXB_SOFT) return 0;
    // i + 1 may reach last, so the segment closing back onto the start point is tested too.
    for (int i = first + 1; i <= last - 1 && !k; ++i)
      if (lab[i] == KXB_SOFT && lab[i + 1] == KXB_SOFT) k = i;
  }
  if (!k) {
    for (int i = first; i <= last; ++i)
      if (lab[i] < 0) return 0;
    const float d0x = x[last] - x[last - 1], d0y = y[last] - y[last - 1];
    const float d1x = x[first + 1] - x[first], d1y = y[first + 1] - y[first];
    // The chords into and out of the start point already turn in x or y, so the start stays. The
    // comparison is strict: a zero product is no turn.
    if (d0x * d1x < 0 || d0y * d1y < 0) return 0;
    float px = d1x, py = d1y;
    for (int i = first + 1; i < last && !k; ++i) {
      const float dx = x[i + 1] - x[i], dy = y[i + 1] - y[i];
      if (px * dx < 0 || py * dy < 0)
        k = i;
      else
        px = dx, py = dy;
    }
    if (!k) return 0;
  }
  // Order matters from here. The start point gets its real label back so that it travels with the
  // point, and only the distinct points first..last-1 are rotated. The new first point is then
  // repeated at last before KXB_START overwrites its label. With k at C, A B C D A becomes C D A B
  // C.
  lab[first] = lab[last];
  const int end = last - 1;
  rotate_shorts_(first, end, k, lab);
  rotate_floats_(first, end, k, x);
  rotate_floats_(first, end, k, y);
  lab[last] = lab[first];
  x[last] = x[first];
  y[last] = y[first];
  lab[first] = KXB_START;
  return 0;
}

void reverse_range_(const int& first, const int& last, IkArray<int16_t> labels, IkArray<float> x, IkArray<float> y) {
  if (first >= last) return;
  for (int i = first; i <= (first + last - 1) / 2; ++i) {
    const int j = first + last - i;
    std::swap(labels[i], labels[j]);
    std::swap(x[i], x[j]);
    std::swap(y[i], y[j]);
  }
  // The loop swapped the end labels along with the points; swapping them back keeps a start label
  // at first.
  std::swap(labels[first], labels[last]);
}

void contour_starts_(IkArray<const int16_t> labels, const int& points, const int& maximum, int& found,
                     IkArray<int32_t> starts, int& status) {
  status = 0;
  found = 0;
  for (int i = 1; i <= maximum; ++i) starts[i] = 0;
  bool any = false;
  for (int i = 1; i <= points; ++i) {
    if (labels[i] != KXB_START) continue;
    any = true;
    if (found >= maximum) {
      status = 1;
      continue;
    }
    starts[++found] = i;
  }
  if (!any) status = 2;
}

void take_contour_(int32_t& depth, IkArray<int16_t> order, int& count, const int& v, const int& n,
                   IkArray<int16_t> matrix) {
  ++count;
  order[count] = int16_t(v);
  // The mapping is its own inverse and turns every count from 0 up negative: 0 becomes -2 and 3
  // becomes -5. A negative entry therefore means taken, and the count can still be recovered.
  depth = -2 - depth;
  for (int64_t i = int64_t(n) * (v - 1) + 1; i <= int64_t(n) * v; ++i) matrix[i] = 0;
}

void contour_matrix_(IkArray<const float> x, IkArray<const float> y, IkArray<const int32_t> starts, const int& n,
                     const int& points, const int& capacity, IkArray<int16_t> matrix, IkArray<int32_t> depths,
                     IkArray<int16_t> order, int& status) {
  status = 0;
  if (n < 0 || int64_t(capacity) < int64_t(n) * n) {
    status = 1;
    return;
  }
  // The check above makes the root of capacity at least n, so only the array sizes can hold this
  // below n entries.
  const int64_t clear = std::min<int64_t>({int64_t(n) + 10, int64_t(std::sqrt(double(capacity))),
                                           depths.size(), order.size()});
  for (int64_t i = 1; i <= clear; ++i) depths[i] = 0, order[i] = 0;
  const int64_t cells = int64_t(capacity) < int64_t(n + 1) * (n + 1) ? int64_t(n) * n : int64_t(n + 1) * (n + 1);
  for (int64_t i = 1; i <= std::min<int64_t>(cells, matrix.size()); ++i) matrix[i] = 0;
  auto cell = [&](int d, int k) -> int16_t& { return matrix[int64_t(d - 1) * n + k]; };

  for (int d = 1; d <= n; ++d) {
    const int f = starts[d], l = contourLast(starts, d, n, points);
    const int span = l - f, m = std::min(span, 5);
    for (int k = 1; k <= n; ++k) {
      if (k == d) continue;
      const int kf = starts[k], kl = contourLast(starts, k, n, points);
      int inside = 0;
      for (int c = 1; c <= m; ++c) {
        // Samples are spread by index and stop short of the closing repeat: a span of 12 gives
        // offsets 0, 2.4, 4.8, 7.2 and 9.6 before rounding. A span of 0 gives no samples, so that
        // contour counts as inside nothing.
        const int p = f + int(ik_round(float(c - 1) * float(span) / float(m)));
        int r = 1;
        inside_contour_(x, y, kf, kl, x[p], y[p], r);
        if (r == -1) ++inside;
      }
      // A strict majority is needed: 3 of 5 samples, 3 of 4, or 2 of 2.
      if (inside > m / 2) {
        cell(d, k) = 1;
        ++depths[d];
      }
    }
  }

  int count = 0;
  auto takeWithInner = [&](int v) {
    take_contour_(depths[v], order, count, v, n, matrix);
    for (int j = 1; j <= n; ++j)
      if (depths[j] >= 0 && cell(j, v) == 1) take_contour_(depths[j], order, count, j, n, matrix);
  };
  // Each outermost contour opens a region. The deepest untaken contours of even depth inside it go
  // first, each followed by what is still untaken within it, then the outermost one with the rest.
  // Four contours nested 1 to 4 have depths 0 to 3 and come out as 3, 4, 1, 2. Every round marks
  // its pick as taken, which ends the inner loop.
  for (int i = 1; i <= n && count < n; ++i) {
    if (depths[i] != 0) continue;
    while (true) {
      int best = 0;
      for (int j = 1; j <= n; ++j)
        if (j != i && depths[j] >= 0 && depths[j] % 2 == 0 && cell(j, i) == 1 && (!best || depths[j] > depths[best]))
          best = j;
      if (!best) break;
      takeWithInner(best);
    }
    takeWithInner(i);
  }
  bool inOrder = count == n;
  for (int j = 1; j <= count && inOrder; ++j) inOrder = order[j] == j;
  if (!inOrder) status = 4;
  // Contours no region took, such as two that each test as inside the other, are appended by
  // number; status 2 then replaces a 4 set above.
  for (int j = 1; j <= n; ++j) {
    if (depths[j] < 0) continue;
    if (count >= n) {
      status = 3;
      break;
    }
    order[++count] = int16_t(j);
    status = 2;
  }
  if (count != n) status = 3;
  // Undoes the taken marks so that the caller gets plain nesting counts.
  for (int j = 1; j <= n; ++j)
    if (depths[j] < 0) depths[j] = -2 - depths[j];
}

void reorder_contours_(IkArray<int16_t> labels, IkArray<float> x, IkArray<float> y, IkArray<const int32_t> starts,
                       const int& n, const int& points, IkArray<const int16_t> order, IkArray<float> sx,
                       IkArray<float> sy, IkArray<int16_t> sl) {
  int out = 0;
  for (int j = 1; j <= n; ++j) {
    const int v = order[j];
    // An entry outside 1..n is skipped, and out then counts only the points copied.
    if (v < 1 || v > n) continue;
    for (int p = starts[v]; p <= contourLast(starts, v, n, points); ++p) {
      ++out;
      sx[out] = x[p], sy[out] = y[p], sl[out] = labels[p];
    }
  }
  // The copy back waits until all contours are gathered, since writing in place would overwrite
  // points of contours still to be read.
  for (int p = 1; p <= out; ++p) x[p] = sx[p], y[p] = sy[p], labels[p] = sl[p];
}

void fkhik2_(IkArray<const int16_t> labels, IkArray<const float> x, IkArray<const float> y, const int& n,
             IkArray<int16_t> dir, const int& dir_size, int& status) {
  fkhik_(labels, x, y, n, dir, dir_size, status);
}
