// Boxes, areas, point location and nesting of the contours in the segment
// store of the boolean engine.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#include <xmmintrin.h>
#endif
#include <limits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "outline/boolean/boolpass.h"
#include "outline/boolean/boolsegments.h"
#include "outline/splines.h"

namespace boolnesting {
namespace {

constexpr float kBig = 1.0e20f;
constexpr double kOnContour = 0.05;

struct SegGeom {
  double ax, ay, bx, by, cx, cy, r;
  bool arc;
};

// Segment k of contour c: start, end (its successor's start), centre.
SegGeom segment(const BoolSegmentStore& st, int k, int first, int last) {
  const int next = k == last ? first : k + 1;
  SegGeom g;
  g.ax = st.x(k), g.ay = st.y(k), g.bx = st.x(next), g.by = st.y(next);
  g.cx = st.centre_x(k), g.cy = st.centre_y(k), g.r = st.radius(k);
  g.arc = bool_is_arc(st.kind(k)) && g.r != 0;
  return g;
}

// The angle swept from a to b about c along the arc's direction, in [0, 2π).
double sweepTo(const SegGeom& g, double px, double py) {
  const double a0 = std::atan2(g.ay - g.cy, g.ax - g.cx), a = std::atan2(py - g.cy, px - g.cx);
  double d = g.r > 0 ? a - a0 : a0 - a;
  while (d < 0) d += 2 * M_PI;
  while (d >= 2 * M_PI) d -= 2 * M_PI;
  return d;
}
bool onArcPart(const SegGeom& g, double px, double py) {
  return sweepTo(g, px, py) <= sweepTo(g, g.bx, g.by) + 1e-12;
}

double pointSegmentDistance(const SegGeom& g, double px, double py) {
  double best = std::min(std::hypot(px - g.ax, py - g.ay), std::hypot(px - g.bx, py - g.by));
  if (g.arc) {
    const double d = std::hypot(px - g.cx, py - g.cy);
    if (d > 0 && onArcPart(g, px, py)) best = std::min(best, std::fabs(d - std::fabs(g.r)));
    return best;
  }
  const double dx = g.bx - g.ax, dy = g.by - g.ay, l2 = dx * dx + dy * dy;
  if (l2 > 0) {
    const double t = std::clamp(((px - g.ax) * dx + (py - g.ay) * dy) / l2, 0.0, 1.0);
    best = std::min(best, std::hypot(px - (g.ax + t * dx), py - (g.ay + t * dy)));
  }
  return best;
}

// Crossings above P of the ray x = px with a piece from a to b that is
// monotone in x; y(x) gives its height at px. A point on the ray counts as
// being on its right (x >= px), so a crossing at a shared vertex counts once.
int monotoneCrossing(double ax, double bx, double px, double py, double yAt) {
  const bool ra = ax >= px, rb = bx >= px;
  if (ra == rb) return 0;
  return yAt > py ? 1 : 0;
}

int segmentCrossings(const SegGeom& g, double px, double py) {
  if (!g.arc) {
    const bool ra = g.ax >= px, rb = g.bx >= px;
    if (ra == rb) return 0;
    const double y = g.ay + (g.by - g.ay) * (px - g.ax) / (g.bx - g.ax);
    return y > py ? 1 : 0;
  }
  // An arc splits at the leftmost and rightmost points of its circle into
  // pieces monotone in x, each on one half of the circle.
  const double R = std::fabs(g.r);
  double cuts[4];
  int nc = 0;
  for (double ex : {g.cx - R, g.cx + R}) {
    const double s = sweepTo(g, ex, g.cy), end = sweepTo(g, g.bx, g.by);
    if (s > 0 && s < end) cuts[nc++] = s;
  }
  if (nc == 2 && cuts[0] > cuts[1]) std::swap(cuts[0], cuts[1]);
  const double a0 = std::atan2(g.ay - g.cy, g.ax - g.cx), dir = g.r > 0 ? 1 : -1;
  double sx = g.ax, sy = g.ay, prev = 0;
  int count = 0;
  auto piece = [&](double ex, double ey, double mid) {
    const double my = g.cy + R * std::sin(a0 + dir * mid);
    const double h = R * R - (px - g.cx) * (px - g.cx);
    const double yAt = g.cy + (my >= g.cy ? 1 : -1) * std::sqrt(std::max(0.0, h));
    count += monotoneCrossing(sx, ex, px, py, yAt);
    sx = ex, sy = ey;
  };
  for (int i = 0; i < nc; ++i) {
    const double ang = a0 + dir * cuts[i];
    piece(g.cx + R * std::cos(ang), g.cy + R * std::sin(ang), (prev + cuts[i]) / 2);
    prev = cuts[i];
  }
  piece(g.bx, g.by, (prev + sweepTo(g, g.bx, g.by)) / 2);
  (void)sy;
  return count;
}

void widen(float& xmin, float& xmax, float& ymin, float& ymax, float a, float b, float c, float d) {
  xmin = std::min(xmin, a), xmax = std::max(xmax, b), ymin = std::min(ymin, c), ymax = std::max(ymax, d);
}

bool boxesMeet(float axmin, float axmax, float aymin, float aymax, float bxmin, float bxmax, float bymin,
               float bymax) {
  return !(axmin > bxmax || bxmin > axmax || aymin > bymax || bymin > aymax);
}

}  // namespace
}  // namespace boolnesting

namespace boolnesting {
namespace {
// The store's arrays as plain ones, segment k at k - 1.
struct StoreArrays {
  const float *x, *y, *cx, *cy, *r;
  const int* kind;
  explicit StoreArrays(const BoolSegmentStore& st)
      : x(st.x.v.data()), y(st.y.v.data()), cx(st.centre_x.v.data()), cy(st.centre_y.v.data()),
        r(st.radius.v.data()), kind(st.kind.v.data()) {}
};

// segmentBoxIn on segments k and next that lie in the store (1 to
// kBoolMaxSegments); inline, as the boxes of every segment of a pass go
// through it.
BOOL_INLINE void segmentBoxOf(const StoreArrays& s, int k, int next, float& xmin, float& xmax, float& ymin, float& ymax) {
  const size_t i = size_t(k - 1), j = size_t(next - 1);
  const float ax = s.x[i], ay = s.y[i], bx = s.x[j], by = s.y[j];
  xmin = std::min(ax, bx), xmax = std::max(ax, bx), ymin = std::min(ay, by), ymax = std::max(ay, by);
  if (!bool_is_arc(s.kind[i])) return;
  const float cx = s.cx[i], cy = s.cy[i], r = s.r[i], R = std::fabs(r);
  const bool ccw = r > 0;
  const int sa = ax >= cx ? 1 : -1, sb = bx >= cx ? 1 : -1;
  if (sa == 1 && sb == -1) (ccw ? ymax : ymin) = ccw ? cy + R : cy - R;
  if (sa == -1 && sb == 1) (ccw ? ymin : ymax) = ccw ? cy - R : cy + R;
  const int ta = ay >= cy ? 1 : -1, tb = by >= cy ? 1 : -1;
  if (ta == 1 && tb == -1) (ccw ? xmin : xmax) = ccw ? cx - R : cx + R;
  if (ta == -1 && tb == 1) (ccw ? xmax : xmin) = ccw ? cx + R : cx - R;
}

void segmentBoxIn(const BoolSegmentStore& st, int k, int next, float& xmin, float& xmax, float& ymin, float& ymax) {
  (void)st.x(k), (void)st.x(next);
  segmentBoxOf(StoreArrays(st), k, next, xmin, xmax, ymin, ymax);
}

// The store's block_box started afresh if boolboxes_ ran since: each run's
// box is made when first asked for (blockAt), as the point location asks
// only after the runs of the contours it tries.
void startBlocks(BoolSegmentStore& st) {
  constexpr int B = BoolSegmentStore::kBoolBlockSegments;
  if (st.block_box_made) return;
  st.block_box_made = true;
  const size_t runs = (st.segment_box.size() + B - 1) / B;
  st.block_box.resize(runs);
  st.block_made.assign(runs, 0);
}

// Run j's box (after startBlocks).
const BoolSegmentStore::Box& blockAt(BoolSegmentStore& st, size_t j) {
  constexpr size_t B = BoolSegmentStore::kBoolBlockSegments;
  BoolSegmentStore::Box& u = st.block_box[j];
  if (st.block_made[j]) return u;
  st.block_made[j] = 1;
  const float inf = std::numeric_limits<float>::infinity();
  u = {inf, -inf, inf, -inf};
  for (size_t k = j * B; k < std::min(st.segment_box.size(), (j + 1) * B); ++k) {
    // std::min and std::max keep the first argument against a NaN.
    const BoolSegmentStore::Box& b = st.segment_box[k];
    u.xmin = std::min(u.xmin, b.xmin), u.xmax = std::max(u.xmax, b.xmax);
    u.ymin = std::min(u.ymin, b.ymin), u.ymax = std::max(u.ymax, b.ymax);
  }
  return u;
}
}  // namespace
}  // namespace boolnesting

namespace boolnesting {
namespace {

// The memos' hash of contour first..last, going on from h: its segment
// count and the starts of a few segments spread along it.
constexpr uint64_t kHashSeed = 0xcbf29ce484222325ull;
uint64_t hashWord(uint64_t h, uint32_t w) { return (h ^ w) * 0x100000001b3ull; }
uint64_t contourHash(uint64_t h, const StoreArrays& s, int first, int last) {
  constexpr int kHashedStarts = 8;
  const int n = last - first + 1;
  h = hashWord(h, uint32_t(n));
  for (int j = 0; j < kHashedStarts && n > 0; ++j) {
    const size_t i = size_t(first - 1 + int(int64_t(n - 1) * j / (kHashedStarts - 1)));
    h = hashWord(hashWord(h, std::bit_cast<uint32_t>(s.x[i])), std::bit_cast<uint32_t>(s.y[i]));
  }
  return h ^ (h >> 29);
}

// The segment boxes of contours met before, and their areas once worked
// out. The passes of an operation reload most contours unchanged (the
// components not yet combined, the result so far): a contour whose
// segments are the same, bit for bit, as one met before (starts, whether
// each is an arc, and an arc's centre and radius: all that the boxes read)
// has the boxes, the box and so the area that one had. The memo starts
// over when it has grown large (its generation counts the starts, so that
// an entry number kept from before is known as stale).
class ContourMemo {
 public:
  // The entry of contour first..last as the store holds it, or -1: the hash
  // takes the segment count and the starts of a few segments spread along
  // the contour, the comparison all the key.
  int recall(const StoreArrays& s, int first, int last) {
    hash_ = contourHash(kHashSeed, s, first, last);
    const auto range = index_.equal_range(hash_);
    for (auto it = range.first; it != range.second; ++it)
      if (same(entries_[size_t(it->second)], s, first, last)) return it->second;
    return -1;
  }
  // Keeps contour first..last, last looked up, with its segment boxes and
  // box; its entry.
  int keep(const StoreArrays& s, int first, int last, const BoolSegmentStore::Box* boxes, const float box[4]) {
    const size_t n = size_t(last - first + 1);
    if (xs_.size() + n > kMaxSegments) clear();
    const int entry = int(entries_.size());
    entries_.push_back({xs_.size(), n, {box[0], box[1], box[2], box[3]}, 0, false});
    index_.emplace(hash_, entry);
    for (const auto& [to, from] : {std::pair{&xs_, s.x}, {&ys_, s.y}, {&cxs_, s.cx}, {&cys_, s.cy}, {&rs_, s.r}})
      to->insert(to->end(), from + (first - 1), from + last);
    const size_t at = arcs_.size();
    arcs_.resize(at + n);
    uint8_t* __restrict arc = arcs_.data() + at;
    const int* kind = s.kind + (first - 1);
    for (size_t j = 0; j < n; ++j) arc[j] = uint8_t(bool_is_arc(kind[j]));
    boxes_.insert(boxes_.end(), boxes, boxes + n);
    return entry;
  }
  void clear() {
    for (std::vector<float>* v : {&xs_, &ys_, &cxs_, &cys_, &rs_}) v->clear();
    arcs_.clear(), boxes_.clear(), entries_.clear(), index_.clear(), ++generation_;
  }
  uint32_t generation() const { return generation_; }
  bool areaKnown(int entry) const { return entries_[size_t(entry)].areaKnown; }
  int length(int entry) const { return int(entries_[size_t(entry)].length); }
  const BoolSegmentStore::Box* boxes(int entry) const { return &boxes_[entries_[size_t(entry)].at]; }
  const float* box(int entry) const { return entries_[size_t(entry)].box; }
  // The entry's area, worked out by areaOf() when first asked for.
  template <class AreaOf>
  float area(int entry, const AreaOf& areaOf) {
    Entry& en = entries_[size_t(entry)];
    if (!en.areaKnown) en.area = areaOf(), en.areaKnown = true;
    return en.area;
  }

 private:
  static constexpr size_t kMaxSegments = size_t(1) << 18;
  struct Entry {
    size_t at, length;
    float box[4];
    float area;
    bool areaKnown;
  };
  // The key, bit for bit: the segments' starts, centres and radii (a
  // line's are 0 in the store as the loader writes them; a line with
  // others is kept as it stands) and whether each is an arc.
  bool same(const Entry& en, const StoreArrays& s, int first, int last) const {
    const size_t n = size_t(last - first + 1);
    if (en.length != n) return false;
    for (const auto& [kept, now] : {std::pair{&xs_, s.x}, {&ys_, s.y}, {&cxs_, s.cx}, {&cys_, s.cy}, {&rs_, s.r}})
      if (std::memcmp(kept->data() + en.at, now + (first - 1), n * sizeof(float)) != 0) return false;
    const int* kind = s.kind + (first - 1);
    const uint8_t* arc = arcs_.data() + en.at;
    unsigned differ = 0;
    for (size_t j = 0; j < n; ++j) differ |= unsigned(bool_is_arc(kind[j]) != (arc[j] != 0));
    return differ == 0;
  }
  std::vector<float> xs_, ys_, cxs_, cys_, rs_;
  std::vector<uint8_t> arcs_;
  std::vector<BoolSegmentStore::Box> boxes_;
  std::vector<Entry> entries_;
  std::unordered_multimap<uint64_t, int> index_;
  uint64_t hash_ = 0;
  uint32_t generation_ = 0;
};
ContourMemo contourMemo;
void followMemoScope();

// The memo entry of each contour as the last boolboxes_ found or kept it
// (contour c at c; -1 for none), with the memo's generation then; handed
// to the areas by the contourareas_ that follows (boxedOpen), for the
// areas it marks due.
struct MemoEntry {
  int entry = -1;
  uint32_t generation = 0;
};
MemoEntry boxedEntry[kBoolMaxContours + 1], areaEntry[kBoolMaxContours + 1];
bool boxedOpen = false;

#if defined(__SSE2__)
// segmentBoxOf on the four segments i to i + 3 of the arrays (each ending
// where the next starts), written to out[i] on, each widening its lane of
// l*: the same comparisons and
// float sums lane by lane, an arc's extremes taken by masks in place of
// branches (minps and maxps keep their second operand where one is not a
// number, as std::min and std::max keep their first).
BOOL_INLINE void segmentBoxesOfFour(const float* x, const float* y, const float* cx, const float* cy,
                                    const float* r, const int* kind, size_t i, BoolSegmentStore::Box* out,
                                    __m128& lxmin, __m128& lxmax, __m128& lymin, __m128& lymax) {
  const __m128 ax = _mm_loadu_ps(x + i), bx = _mm_loadu_ps(x + i + 1);
  const __m128 ay = _mm_loadu_ps(y + i), by = _mm_loadu_ps(y + i + 1);
  const __m128 gx = _mm_loadu_ps(cx + i), gy = _mm_loadu_ps(cy + i), gr = _mm_loadu_ps(r + i);
  const __m128i k = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kind + i));
  const __m128 arc = _mm_castsi128_ps(_mm_or_si128(_mm_cmpeq_epi32(k, _mm_set1_epi32(kBoolArc)),
                                                   _mm_cmpeq_epi32(k, _mm_set1_epi32(kBoolArc + kBoolNearMark))));
  __m128 xmin = _mm_min_ps(bx, ax), xmax = _mm_max_ps(bx, ax);
  __m128 ymin = _mm_min_ps(by, ay), ymax = _mm_max_ps(by, ay);
  const __m128 R = _mm_and_ps(gr, _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff)));
  const __m128 ccw = _mm_cmpgt_ps(gr, _mm_setzero_ps());
  const __m128 p = _mm_cmpge_ps(ax, gx), q = _mm_cmpge_ps(bx, gx);
  const __m128 u = _mm_cmpge_ps(ay, gy), v = _mm_cmpge_ps(by, gy);
  // Ends on either side of the centre in x: the arc passes its circle's
  // top (running from the right counter-clockwise, or from the left
  // clockwise) or bottom; in y, its left or right.
  const __m128 acrossX = _mm_and_ps(arc, _mm_xor_ps(p, q)), acrossY = _mm_and_ps(arc, _mm_xor_ps(u, v));
  const __m128 pc = _mm_xor_ps(p, ccw), uc = _mm_xor_ps(u, ccw);
  auto select = [](__m128 mask, __m128 yes, __m128 no) {
    return _mm_or_ps(_mm_and_ps(mask, yes), _mm_andnot_ps(mask, no));
  };
  ymax = select(_mm_andnot_ps(pc, acrossX), _mm_add_ps(gy, R), ymax);
  ymin = select(_mm_and_ps(pc, acrossX), _mm_sub_ps(gy, R), ymin);
  xmin = select(_mm_andnot_ps(uc, acrossY), _mm_sub_ps(gx, R), xmin);
  xmax = select(_mm_and_ps(uc, acrossY), _mm_add_ps(gx, R), xmax);
  // std::min(l, b) is (b < l ? b : l): minps(b, l).
  lxmin = _mm_min_ps(xmin, lxmin), lxmax = _mm_max_ps(xmax, lxmax);
  lymin = _mm_min_ps(ymin, lymin), lymax = _mm_max_ps(ymax, lymax);
  _MM_TRANSPOSE4_PS(xmin, xmax, ymin, ymax);
  float* o = &out[i].xmin;
  _mm_storeu_ps(o, xmin), _mm_storeu_ps(o + 4, xmax), _mm_storeu_ps(o + 8, ymin), _mm_storeu_ps(o + 12, ymax);
}
#endif

// The segment boxes and box of contour first..last (widening the box in
// segment order, as the group box is).
void contourBoxes(const StoreArrays& arrays, int first, int last, BoolSegmentStore::Box* boxes, float box[4]) {
  static_assert(sizeof(BoolSegmentStore::Box) == 4 * sizeof(float));
  float xmin = kBig, xmax = -kBig, ymin = kBig, ymax = -kBig;
  auto widenBy = [&](const BoolSegmentStore::Box& b) { widen(xmin, xmax, ymin, ymax, b.xmin, b.xmax, b.ymin, b.ymax); };
  int k = first;
#if defined(__SSE2__)
  // Four segments at a time while the fourth's end is not the contour's
  // first point, each lane widening a box of its own. A bound not a
  // number is passed over in any order; of bounds that compare equal the
  // first met is kept, which among numbers other than zero is the same
  // number whichever it is. A bound that comes out zero is widened again
  // in segment order below.
  const size_t at = size_t(first - 1);
  const float *x = arrays.x + at, *y = arrays.y + at, *cx = arrays.cx + at, *cy = arrays.cy + at, *r = arrays.r + at;
  BoolSegmentStore::Box* out = boxes + at;
  __m128 lxmin = _mm_set1_ps(kBig), lxmax = _mm_set1_ps(-kBig), lymin = _mm_set1_ps(kBig), lymax = _mm_set1_ps(-kBig);
  for (size_t i = 0; k + 4 <= last; i += 4, k += 4)
    segmentBoxesOfFour(x, y, cx, cy, r, arrays.kind + at, i, out, lxmin, lxmax, lymin, lymax);
  if (k > first) {
    float l[4][4];
    _mm_storeu_ps(l[0], lxmin), _mm_storeu_ps(l[1], lxmax), _mm_storeu_ps(l[2], lymin), _mm_storeu_ps(l[3], lymax);
    for (int j = 0; j < 4; ++j) widen(xmin, xmax, ymin, ymax, l[0][j], l[1][j], l[2][j], l[3][j]);
  }
  const int vectored = k;
#endif
  for (; k <= last; ++k) {
    float a, b, p, q;
    segmentBoxOf(arrays, k, k == last ? first : k + 1, a, b, p, q);
    boxes[k - 1] = {a, b, p, q};
    widenBy(boxes[k - 1]);
  }
#if defined(__SSE2__)
  if (vectored > first && (xmin == 0 || xmax == 0 || ymin == 0 || ymax == 0)) {
    xmin = kBig, xmax = -kBig, ymin = kBig, ymax = -kBig;
    for (int s = first; s <= last; ++s) widenBy(boxes[s - 1]);
  }
#endif
  box[0] = xmin, box[1] = xmax, box[2] = ymin, box[3] = ymax;
}

}  // namespace
}  // namespace boolnesting

void boolsegmentbox_(const int& k, const int& next, float& xmin, float& xmax, float& ymin, float& ymax) {
  boolnesting::segmentBoxIn(bool_engine().seg, k, next, xmin, xmax, ymin, ymax);
}

void boolboxes_() { boolboxes_(true); }

void boolboxes_(bool keepInMemo) {
  using namespace boolnesting;
  BoolEngine& e = bool_engine();
  BoolSegmentStore& st = e.seg;
  BoolNesting& ne = e.nest;
  followMemoScope();
  for (int g = 1; g <= 2; ++g) {
    const int c0 = g == 1 ? 1 : st.group_last(1) + 1, c1 = st.group_last(g);
    if (c1 < c0) continue;
    float gxmin = kBig, gxmax = -kBig, gymin = kBig, gymax = -kBig;
    const bool mark = g == 2 && st.group_last(1) >= 1;
    // Group 1's box, which group 2's segments are marked against.
    const float m0 = ne.group_xmin(1), m1 = ne.group_xmax(1), m2 = ne.group_ymin(1), m3 = ne.group_ymax(1);
    st.segment_box.resize(size_t(std::max(st.last_segment(c1), 0)));
    BoolSegmentStore::Box* boxes = st.segment_box.data();
    for (int c = c0; c <= c1; ++c) {
      const int first = st.first_segment(c), last = st.last_segment(c);
      if (first <= last) (void)st.x(first), (void)st.x(last);
      const StoreArrays arrays(st);
      float box[4] = {kBig, -kBig, kBig, -kBig};
      MemoEntry& kept = boxedEntry[c];
      kept.entry = first <= last ? contourMemo.recall(arrays, first, last) : -1;
      if (kept.entry >= 0) {
        std::copy_n(contourMemo.boxes(kept.entry), last - first + 1, boxes + (first - 1));
        std::copy_n(contourMemo.box(kept.entry), 4, box);
      } else if (first <= last) {
        contourBoxes(arrays, first, last, boxes, box);
        if (keepInMemo) kept.entry = contourMemo.keep(arrays, first, last, boxes + (first - 1), box);
      }
      kept.generation = contourMemo.generation();
      int* kind = st.kind.v.data();
      for (int k = first; mark && k <= last; ++k) {
        const BoolSegmentStore::Box& b = boxes[k - 1];
        if (boxesMeet(b.xmin, b.xmax, b.ymin, b.ymax, m0, m1, m2, m3))
          kind[k - 1] = kind[k - 1] % kBoolNearMark + kBoolNearMark;
      }
      st.box_xmin(c) = box[0], st.box_xmax(c) = box[1], st.box_ymin(c) = box[2], st.box_ymax(c) = box[3];
      widen(gxmin, gxmax, gymin, gymax, box[0], box[1], box[2], box[3]);
    }
    ne.group_xmin(g) = gxmin - 1, ne.group_xmax(g) = gxmax + 1;
    ne.group_ymin(g) = gymin - 1, ne.group_ymax(g) = gymax + 1;
  }
  st.block_box_made = false;
  boxedOpen = true;
}

namespace boolnesting {
namespace {

// Scratch of the areas: each segment's term of the polygon through the
// segment starts, and an arc's square radius, cross product and the sine
// its angle is taken from.
struct AreaTerms {
  std::vector<double> chord, r2, cr, sine;
};
AreaTerms areaTerms;

// The terms of the area of contour first..last about (ox, oy) in the
// scratch: a loop without calls, the same operations segment by segment.
void areaTermsOf(const StoreArrays& arrays, int first, int last, double ox, double oy) {
  const size_t n = size_t(last - first + 1), at = size_t(first - 1);
  AreaTerms& t = areaTerms;
  if (t.chord.size() < n)
    for (std::vector<double>* v : {&t.chord, &t.r2, &t.cr, &t.sine}) v->resize(n);
  double* __restrict chord = t.chord.data();
  double* __restrict r2s = t.r2.data();
  double* __restrict crs = t.cr.data();
  double* __restrict sines = t.sine.data();
  const float *x = arrays.x + at, *y = arrays.y + at, *cx = arrays.cx + at, *cy = arrays.cy + at,
              *r = arrays.r + at;
  auto terms = [&](size_t j, size_t next) {
    const double ax = x[j], ay = y[j], bx = x[next], by = y[next], gx = cx[j], gy = cy[j], gr = r[j];
    chord[j] = (ax - ox) * (by - oy) - (ay - oy) * (bx - ox);
    const double r2 = gr * gr;
    const double cr = (ax - gx) * (by - gy) - (ay - gy) * (bx - gx);
    r2s[j] = r2, crs[j] = cr, sines[j] = std::clamp(cr / r2, -1.0, 1.0);
  };
  for (size_t j = 0; j + 1 < n; ++j) terms(j, j + 1);
  terms(n - 1, 0);
}

// The area of contour first..last about (ox, oy), its box's centre: the
// terms of all segments first, then their sum in segment order, an arc's
// after its chord's.
float areaOf(const StoreArrays& arrays, int first, int last, double ox, double oy) {
  areaTermsOf(arrays, first, last, ox, oy);
  const size_t n = size_t(last - first + 1), at = size_t(first - 1);
  const AreaTerms& t = areaTerms;
  const int* kind = arrays.kind + at;
  const float* r = arrays.r + at;
  double sum = 0;
  for (size_t j = 0; j < n; ++j) {
    sum += t.chord[j];
    if (bool_is_arc(kind[j]) && r[j] != 0) sum += t.r2[j] * std::asin(t.sine[j]) - t.cr[j];
  }
  return float(sum);
}

// The sign of areaOf() about (oxd, oyd): the cross products of the segment
// ends about the centre, and for each arc r^2 asin(cr / r^2) - cr of the
// cross product cr of its ends about its centre, told from the ends' sum
// alone where that stands clear of all the arcs and the rounding may add:
// 1 or -1; 0 where it does not (or a value is not finite).
//  - |r^2 asin(s) - r^2 s| is at most (pi/2 - 1) r^2 |s|^3 for |s| <= 1,
//    0.571 |cr| s^2; a clamped arc adds at most |cr| + pi/2 r^2.
//  - Here in float, four segments at a time: a product's error is at most
//    3 2^-24 of its size, cr's at most 5 2^-24 of w (the sizes of its two
//    products), a sum's of n terms at most (n + 1) 2^-24 of their sizes;
//    the area's own rounding in double is smaller than 2^-52 (2n + 8) of
//    its terms' sizes, which (about its own centre) are at most n (X + dx)
//    (Y + dy), X and Y the largest distances of an end from the centre
//    here, dx and dy how far that centre is from the area's.
using V4 = float __attribute__((vector_size(16)));
using V4i = int __attribute__((vector_size(16)));

struct AreaParts {
  V4 sum{}, size{}, arcs{}, far_x{}, far_y{};
};

BOOL_INLINE V4 absOf(V4 v) { return (V4)((V4i)v & 0x7fffffff); }
BOOL_INLINE V4 pick(V4i mask, V4 yes, V4 no) { return (V4)(((V4i)yes & mask) | ((V4i)no & ~mask)); }
BOOL_INLINE V4 maxOf(V4 a, V4 b) { return pick(a > b, a, b); }

// Segments from (ax, ay) to (bx, by) with their centres, radii and kinds,
// four at a time (the lanes not used add nothing).
BOOL_INLINE void addSegments(AreaParts& in, V4 ox, V4 oy, V4 ax, V4 ay, V4 bx, V4 by, V4 cx, V4 cy, V4 r, V4i kind,
                             V4i used) {
  const V4 dax = ax - ox, day = ay - oy, dbx = bx - ox, dby = by - oy;
  const V4 p = dax * dby, q = day * dbx;
  in.sum += pick(used, p - q, V4{});
  in.size += pick(used, absOf(p) + absOf(q), V4{});
  in.far_x = maxOf(in.far_x, pick(used, absOf(dax), V4{}));
  in.far_y = maxOf(in.far_y, pick(used, absOf(day), V4{}));
  const V4 u = (ax - cx) * (by - cy), v = (ay - cy) * (bx - cx);
  const V4 w = absOf(u) + absOf(v);
  const V4 cr = absOf(u - v) + w * 0x1.4p-22f;  // 5 2^-24 w
  const V4 r2 = r * r, s = cr / r2 * 1.0001f;
  const V4 inside = cr * s * s * 0.6f + (cr + r2) * 1e-12f, clamped = cr + r2 * 2.01f;
  const V4i arc = ((kind == kBoolArc) | (kind == kBoolArc + kBoolNearMark)) & (r != 0) & used;
  in.arcs += pick(arc, pick(s <= 1, inside, clamped), V4{});
}

// The area about (oxd, oyd) lies within margin of sum; false where a value
// is not finite.
bool areaBoundsOf(const StoreArrays& arrays, int first, int last, double oxd, double oyd, double& sum,
                  double& margin) {
  const float oxf = float(oxd), oyf = float(oyd);
  const V4 ox = {oxf, oxf, oxf, oxf}, oy = {oyf, oyf, oyf, oyf};
  AreaParts in;
  auto load = [](const float* at) {
    V4 v;
    std::memcpy(&v, at, sizeof v);
    return v;
  };
  const float *xs = arrays.x, *ys = arrays.y, *cxs = arrays.cx, *cys = arrays.cy, *rs = arrays.r;
  const int* kinds = arrays.kind;
  // Segments i to i + 3 (from 0), none of them the contour's last.
  size_t i = size_t(first - 1);
  for (; i + 4 < size_t(last); i += 4) {
    V4i kind;
    std::memcpy(&kind, kinds + i, sizeof kind);
    addSegments(in, ox, oy, load(xs + i), load(ys + i), load(xs + i + 1), load(ys + i + 1), load(cxs + i),
                load(cys + i), load(rs + i), kind, V4i{-1, -1, -1, -1});
  }
  // The rest one lane at a time, the last closing on the first.
  for (; i < size_t(last); ++i) {
    const size_t j = i + 1 < size_t(last) ? i + 1 : size_t(first - 1);
    addSegments(in, ox, oy, V4{xs[i]}, V4{ys[i]}, V4{xs[j]}, V4{ys[j]}, V4{cxs[i]}, V4{cys[i]}, V4{rs[i]},
                V4i{kinds[i], 0, 0, 0}, V4i{-1, 0, 0, 0});
  }
  double size = 0, arcs = 0, far_x = 0, far_y = 0;
  sum = 0;
  for (int l = 0; l < 4; ++l) {
    sum += in.sum[l], size += in.size[l], arcs += in.arcs[l];
    far_x = std::max(far_x, double(in.far_x[l])), far_y = std::max(far_y, double(in.far_y[l]));
  }
  const double n = last - first + 1;
  const double dx = std::fabs(oxd - oxf), dy = std::fabs(oyd - oyf);
  const double own = (n + 16) * 0x1p-23 * size, theirs = (2 * n + 8) * 0x1p-52 * (n * 2.01 * (far_x + dx) * (far_y + dy) + arcs);
  const double bound = arcs * 1.0001 + own + theirs;
  if (!std::isfinite(sum) || !std::isfinite(bound)) return false;
  margin = bound * (1 + 1e-6) + 1e-30;
  return true;
}

// The memo serves one operation, from the beginning of the spline memo's
// outermost scope (the hidden-lines run holds one) to the next: a contour
// met in an earlier operation is worked out again, so that an operation
// costs what it would alone, whatever came before it. Outside any scope
// they keep what they hold.
void followMemoScope() {
  static uint32_t seen = 0;
  if (const uint32_t begun = spline_memo_scopes_begun(); begun != seen) contourMemo.clear(), seen = begun;
}

}  // namespace
}  // namespace boolnesting

namespace boolnesting {
namespace {
// Contour c of the store as its area reads it: its segments, the centre of
// its box and the memo entry that stands for it (-1 for none).
struct AreaSource {
  int first, last;
  double ox, oy;
  int entry;
};
AreaSource areaSource(const BoolSegmentStore& st, int c, const StoreArrays& arrays) {
  followMemoScope();
  const float box[4] = {st.box_xmin(c), st.box_xmax(c), st.box_ymin(c), st.box_ymax(c)};
  AreaSource a{st.first_segment(c), st.last_segment(c), (double(box[0]) + box[1]) / 2,
               (double(box[2]) + box[3]) / 2, -1};
  const int first = a.first, last = a.last;
  if (first <= last) (void)st.x(first), (void)st.x(last);
  // A memo entry stands for the contour when it has its segment count and,
  // bit for bit, its box (the area is taken about the box's centre): the
  // entry boolboxes_ found for it, of the memo's generation then, or else
  // (the store changed since) the one its segments find now.
  auto standsFor = [&](int entry) {
    if (entry < 0 || contourMemo.length(entry) != last - first + 1) return false;
    const float* b = contourMemo.box(entry);
    for (int i = 0; i < 4; ++i)
      if (std::bit_cast<uint32_t>(b[i]) != std::bit_cast<uint32_t>(box[i])) return false;
    return true;
  };
  const MemoEntry& m = areaEntry[c];
  int entry = m.generation == contourMemo.generation() ? m.entry : -1;
  if (!standsFor(entry)) entry = first <= last ? contourMemo.recall(arrays, first, last) : -1;
  a.entry = first <= last && standsFor(entry) ? entry : -1;
  return a;
}
}  // namespace
}  // namespace boolnesting

void boolcontourarea_(int c) {
  using namespace boolnesting;
  BoolEngine& e = bool_engine();
  const BoolSegmentStore& st = e.seg;
  BoolContourAreas& areas = e.nest.contour_area;
  areas.due(c) = 0;
  const StoreArrays arrays(st);
  const AreaSource a = areaSource(st, c, arrays);
  float area = 0;
  if (a.first <= a.last)
    area = a.entry >= 0 ? contourMemo.area(a.entry, [&]() { return areaOf(arrays, a.first, a.last, a.ox, a.oy); })
                        : areaOf(arrays, a.first, a.last, a.ox, a.oy);
  areas.value(c) = area;
}

namespace boolnesting {
namespace {
// Bounds on the due area of contour c: the area lies within margin of sum;
// false for a contour of no segments, one whose area the memo holds (it is
// read from there) and where a value is not finite.
bool dueAreaBounds(int c, double& sum, double& margin) {
  const BoolSegmentStore& st = bool_engine().seg;
  const StoreArrays arrays(st);
  const AreaSource a = areaSource(st, c, arrays);
  return a.first <= a.last && (a.entry < 0 || !contourMemo.areaKnown(a.entry)) &&
         areaBoundsOf(arrays, a.first, a.last, a.ox, a.oy, sum, margin);
}
}  // namespace
}  // namespace boolnesting

int boolcontourareasign_(int c) {
  BoolContourAreas& areas = bool_engine().nest.contour_area;
  if (areas.due(c)) {
    double sum = 0, margin = 0;
    if (boolnesting::dueAreaBounds(c, sum, margin) && (sum > margin || sum < -margin))
      return areas.due_sign(c) = int8_t(sum > margin ? 1 : -1);
    boolcontourarea_(c);
  }
  const float v = areas.value(c);
  return v > 0 ? 1 : v < 0 ? -1 : 0;
}

void boolcontourareabounds_(int c, double& lo, double& hi) {
  BoolContourAreas& areas = bool_engine().nest.contour_area;
  if (areas.due(c)) {
    double sum = 0, margin = 0;
    if (boolnesting::dueAreaBounds(c, sum, margin) && std::fabs(sum) + margin < 1e37) {
      if (sum > margin || sum < -margin) areas.due_sign(c) = int8_t(sum > margin ? 1 : -1);
      // The float the area is rounded to stays within 2^-24 of it.
      const double wide = margin + (std::fabs(sum) + margin) * 0x1p-22;
      lo = sum - wide, hi = sum + wide;
      return;
    }
    boolcontourarea_(c);
  }
  lo = hi = areas.value(c);
}

void boolcontourareasinorder_(const std::vector<int>& order) {
  using namespace boolnesting;
  BoolContourAreas& areas = bool_engine().nest.contour_area;
  struct Kept {
    float value;
    uint8_t due;
    int8_t sign;
    MemoEntry entry;
  };
  std::vector<Kept> kept;
  kept.reserve(order.size());
  for (int c : order) kept.push_back({areas.value(c), areas.due(c), areas.due_sign(c), areaEntry[c]});
  for (size_t k = 0; k < kept.size(); ++k) {
    const int c = int(k) + 1;
    areas.value(c) = kept[k].value, areas.due(c) = kept[k].due, areas.due_sign(c) = kept[k].sign;
    areaEntry[c] = kept[k].entry;
  }
}

void contourareas_() {
  BoolEngine& e = bool_engine();
  BoolContourAreas& areas = e.nest.contour_area;
  const int n = std::clamp(e.seg.group_last(2), 0, kBoolMaxContours);
  std::fill_n(areas.due.v.begin(), n, uint8_t(1));
  std::fill_n(areas.due_sign.v.begin(), n, BoolContourAreas::kSignUnknown);
  std::fill(areas.due.v.begin() + n, areas.due.v.end(), uint8_t(0));
  // The memo entries of the boxes just made, for these areas only: a store
  // changed since (and boxed again or not) finds its areas afresh.
  using namespace boolnesting;
  for (int c = 1; c <= n; ++c) areaEntry[c] = boxedOpen ? boxedEntry[c] : MemoEntry{};
  boxedOpen = false;
}

void segmentmidpoint_(const float& x1, const float& y1, const float& x2, const float& y2, const float& radius,
                      const int& kind, float& mx, float& my) {
  mx = (x1 + x2) / 2;
  my = (y1 + y2) / 2;
  if (!bool_is_arc(kind)) return;
  const float dx = x2 - x1, dy = y2 - y1, L2 = dx * dx + dy * dy;
  if (L2 < 1.0e-7f) return;
  const float L = std::sqrt(L2);
  const float ux = dx / L, uy = dy / L;
  const float R = std::fabs(radius);
  float s = R - 0.5f * std::sqrt(std::max(0.0f, 4 * radius * radius - L2));
  if (radius < 0) s = -s;
  mx += s * uy;
  my += s * -ux;
}

namespace boolnesting {
namespace {

// Scratch of the point location: the segments that lie near the point
// (bit 0: within reach of it, bit 1: in the way of the ray up from it).
std::vector<int> pointcontour_near_;
std::vector<uint8_t> pointcontour_bits_;

struct SegBox {
  float xmin, xmax, ymin, ymax;
};

constexpr float kSlack = 0.01f;
constexpr float kReach = float(kOnContour) + kSlack;

// The two tests of a segment's box against P (bits as above).
uint8_t nearBits(float px, float py, float xmin, float xmax, float ymin, float ymax) {
  const bool close = px >= xmin - kReach && px <= xmax + kReach && py >= ymin - kReach && py <= ymax + kReach;
  const bool ray = px >= xmin - kSlack && px <= xmax + kSlack && py <= ymax + kSlack;
  return uint8_t((close ? 1 : 0) | (ray ? 2 : 0));
}

// pointcontour_ with the boxes of contour c's segments from boxOf(k); with
// blocks (the store, its block_box over the boxes boxOf gives, started),
// the segments of a run whose box P misses are passed over together.
template <class BoxOf>
int locate(const BoolSegmentStore& st, float px, float py, int c, const BoxOf& boxOf,
           BoolSegmentStore* blocks = nullptr) {
  constexpr int B = BoolSegmentStore::kBoolBlockSegments;
  const int first = st.first_segment(c), last = st.last_segment(c);
  const double x = px, y = py;
  // Each segment's box first: a segment whose box lies clearly away from P
  // is neither near it nor crossed by the ray upwards from it, and the exact
  // tests (angles along arcs) run only for the others.
  std::vector<int>& near = pointcontour_near_;
  std::vector<uint8_t>& bits = pointcontour_bits_;
  near.clear(), bits.clear();
  for (int k = first; k <= last; ++k) {
    if (blocks && (k - 1) % B == 0) {
      const BoolSegmentStore::Box& q = blockAt(*blocks, size_t((k - 1) / B));
      if (nearBits(px, py, q.xmin, q.xmax, q.ymin, q.ymax) == 0) {
        k += B - 1;
        continue;
      }
    }
    const SegBox b = boxOf(k, k < last ? k + 1 : first);
    if (const uint8_t m = nearBits(px, py, b.xmin, b.xmax, b.ymin, b.ymax)) near.push_back(k), bits.push_back(m);
  }
  // On the contour: within 0.05 of one of its segments.
  for (size_t i = 0; i < near.size(); ++i)
    if ((bits[i] & 1) && pointSegmentDistance(segment(st, near[i], first, last), x, y) <= kOnContour) return 0;
  // Otherwise the parity of the crossings of the ray upwards from P.
  int n = 0;
  for (size_t i = 0; i < near.size(); ++i)
    if (bits[i] & 2) n += segmentCrossings(segment(st, near[i], first, last), x, y);
  return n % 2 == 1 ? -1 : 1;
}

}  // namespace
}  // namespace boolnesting

void pointcontour_(const float& px, const float& py, const int& c, int& result) {
  using namespace boolnesting;
  const BoolSegmentStore& st = bool_engine().seg;
  result = locate(st, px, py, c, [&](int k, int next) {
    SegBox b;
    segmentBoxIn(st, k, next, b.xmin, b.xmax, b.ymin, b.ymax);
    return b;
  });
}

void pointcontourmade_(const float& px, const float& py, const int& c, int& result) {
  using namespace boolnesting;
  BoolSegmentStore& st = bool_engine().seg;
  if (st.segment_box.size() < size_t(std::max(st.last_segment(c), 0))) return pointcontour_(px, py, c, result);
  result = locate(
      st, px, py, c,
      [&](int k, int) {
        const BoolSegmentStore::Box& q = st.segment_box[size_t(k - 1)];
        return SegBox{q.xmin, q.xmax, q.ymin, q.ymax};
      },
      (startBlocks(st), &st));
}

void contoursegmentboxes_(const int& c, std::vector<BoolSegmentStore::Box>& boxes) {
  using namespace boolnesting;
  const BoolSegmentStore& st = bool_engine().seg;
  const int first = st.first_segment(c), last = st.last_segment(c);
  boxes.clear();
  for (int k = first; k <= last; ++k) {
    BoolSegmentStore::Box b;
    segmentBoxIn(st, k, k < last ? k + 1 : first, b.xmin, b.xmax, b.ymin, b.ymax);
    boxes.push_back(b);
  }
}

void pointcontourboxed_(const float& px, const float& py, const int& c,
                        const std::vector<BoolSegmentStore::Box>& boxes, int& result) {
  using namespace boolnesting;
  const BoolSegmentStore& st = bool_engine().seg;
  const int first = st.first_segment(c);
  result = locate(st, px, py, c, [&](int k, int) {
    const BoolSegmentStore::Box& q = boxes[size_t(k - first)];
    return SegBox{q.xmin, q.xmax, q.ymin, q.ymax};
  });
}

void boolnesting_(int& status) {
  using namespace boolnesting;
  BoolEngine& e = bool_engine();
  const BoolSegmentStore& st = e.seg;
  BoolNesting& ne = e.nest;
  status = 0;
  // The segments' boxes boolboxes_ made, for the many point locations below.
  auto locateIn = [&](float px, float py, int b, int& r) {
    r = locate(
        st, px, py, b,
        [&](int k, int) {
          const BoolSegmentStore::Box& q = st.segment_box[size_t(k - 1)];
          return SegBox{q.xmin, q.xmax, q.ymin, q.ymax};
        },
        (startBlocks(e.seg), &e.seg));
  };
  for (int g = 1; g <= 2; ++g) {
    const int c0 = g == 1 ? 1 : st.group_last(1) + 1, c1 = st.group_last(g);
    for (int c = c0; c <= c1; ++c) {
      ne.container_count(c) = 0;
      ne.contour_parent(c) = 0;
      const int first = st.first_segment(c), last = st.last_segment(c);
      // The test point: the middle of the contour's second-to-last segment.
      const int q = std::max(first, last - 1);
      float qx, qy;
      segmentmidpoint_(st.x(q), st.y(q), st.x(q + 1 <= last ? q + 1 : first), st.y(q + 1 <= last ? q + 1 : first),
                       st.radius(q), st.kind(q), qx, qy);
      for (int b = c0; b <= c1; ++b) {
        if (b == c) continue;
        if (!(st.box_xmax(c) - 1 <= st.box_xmax(b) && st.box_xmin(b) <= st.box_xmin(c) + 1 &&
              st.box_ymax(c) - 1 <= st.box_ymax(b) && st.box_ymin(b) <= st.box_ymin(c) + 1))
          continue;
        int r;
        locateIn(qx, qy, b, r);
        for (int k = first; k <= last && r == 0; ++k) locateIn(st.x(k), st.y(k), b, r);
        if (r == 0) {
          // Every vertex lies on b: halve the longest segment towards its
          // start until a point off b turns up.
          int longest = first;
          float best = -1;
          for (int k = first; k <= last; ++k) {
            const int nx = k == last ? first : k + 1;
            const float d = std::hypot(st.x(nx) - st.x(k), st.y(nx) - st.y(k));
            if (d >= best) best = d, longest = k;
          }
          const int nx = longest == last ? first : longest + 1;
          float ex = st.x(nx), ey = st.y(nx);
          while (r == 0) {
            float mx, my;
            segmentmidpoint_(st.x(longest), st.y(longest), ex, ey, st.radius(longest), st.kind(longest), mx, my);
            const float dx = ex - mx, dy = ey - my;
            if (!(dx * dx + dy * dy >= 1)) return void(status = 1);
            locateIn(mx, my, b, r);
            ex = mx, ey = my;
          }
        }
        if (r == -1) {
          if (ne.container_count(c) >= kBoolMaxContainers) return void(status = 1);
          ++ne.container_count(c);
          ne.containers(ne.container_count(c), c) = b;
        }
      }
    }
    for (int c = c0; c <= c1; ++c) {
      const int n = ne.container_count(c);
      for (int i = 1; i <= n; ++i) {
        const int b = ne.containers(i, c);
        if (ne.container_count(b) >= n - 1) {
          ne.contour_parent(c) = b;
          break;
        }
      }
      const int N = std::max(1, ne.parity_modulus);
      ne.contour_sign(c) = (n / N) % 2 == 1 ? -1 : 1;
      const int level = (n + 1) % N;
      ne.contour_level(c) = level == 0 ? N : level;
    }
  }
}
