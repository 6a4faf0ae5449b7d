// The outline tool drivers' shared helpers: room for the engines' runs,
// contour directories, the engines' units, and a quadratic outline's way to
// cubic form and back.
#include "outline/toolpoints.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "outline/contourdir.h"
#include "outline/contours.h"
#include "outline/ikgeometry.h"
#include "outline/pointedit.h"
#include "outline/quadfit.h"
#include "outline/splines.h"

namespace tooldrivers {

int firstRoom(int points) { return std::clamp(4 * points + 256, 256, kWork); }
bool growRoom(int& room) {
  if (room >= kWork) return false;
  room = std::min(kWork, 4 * room);
  return true;
}

int dirWordsFor(int points) { return std::max(kDirWords, 2 + 6 * (std::max(points, 0) / 2 + 1)); }

// The ranges ik_contour_range_ gives for contour 1, 2 and on, in one pass
// over the directory: each contour starts after the points of those before
// it (its sixth word counts its own).
std::vector<PointRange> rangesOf(const int16_t* dir, int dir_size) {
  const IkArray<const int16_t> d(dir, dir_size);
  const int contours = ik_directory_contours(d);
  std::vector<PointRange> out;
  out.reserve(size_t(contours));
  int64_t before = 0;
  for (int64_t k = 1; k <= contours; ++k) {
    const int64_t count = uint16_t(d[6 * k + 2]);
    out.push_back({int(before + 1) - 1, int(before + count) - 1});
    before += count;
  }
  return out;
}

bool directoryOf(const Points& p, std::vector<int16_t>& dir, int words) {
  dir.assign(size_t(words), 0);
  int status = 0;
  fkhik_(IkArray<const int16_t>(p.l.data(), p.count()), IkArray<const float>(p.x.data(), p.count()),
         IkArray<const float>(p.y.data(), p.count()), p.count(), dir, words, status);
  return status == 0;
}

double ikScale(int upm) { return 15000.0 / (upm > 0 ? upm : 15000); }

void scalePoints(Points& p, double s, bool soft_to_anchor) {
  for (int i = 0; i < p.count(); ++i) {
    p.x[size_t(i)] = float(p.x[size_t(i)] * s);
    p.y[size_t(i)] = float(p.y[size_t(i)] * s);
    if (soft_to_anchor && p.l[size_t(i)] == KXB_SOFT) p.l[size_t(i)] = KXB_ANCHOR;
  }
}

// Marked contours into `marked`, the rest into `kept`, in order.
void split(kxb* b, const std::vector<bool>& mark, Points& marked, Points& kept) {
  const std::vector<PointRange> rs = rangesOf(b->contour_dir, b->contour_dir_size);
  // Each side's room made once.
  size_t counts[2] = {0, 0};
  for (size_t k = 0; k < rs.size(); ++k) {
    const int last = std::min(rs[k].last, b->point_count - 1);
    if (last >= rs[k].first) counts[k < mark.size() && mark[k] ? 0 : 1] += size_t(last - rs[k].first + 1);
  }
  Points* sides[2] = {&marked, &kept};
  for (int side = 0; side < 2; ++side) {
    Points& p = *sides[side];
    p.l.reserve(p.l.size() + counts[side]), p.x.reserve(p.x.size() + counts[side]),
        p.y.reserve(p.y.size() + counts[side]);
  }
  // Each contour's points go over together.
  for (size_t k = 0; k < rs.size(); ++k) {
    const int first = rs[k].first, last = std::min(rs[k].last, b->point_count - 1);
    if (first < 0 || last < first) continue;
    Points& p = k < mark.size() && mark[k] ? marked : kept;
    p.l.insert(p.l.end(), b->labels + first, b->labels + last + 1);
    p.x.insert(p.x.end(), b->x + first, b->x + last + 1);
    p.y.insert(p.y.end(), b->y + first, b->y + last + 1);
  }
}

// The engine's result followed by the kept points, when it fits.
bool writeBack(kxb* b, const Points& result, int resultCount, const Points& kept, bool markSmooth) {
  const int64_t total = int64_t(resultCount) + kept.count();
  if (resultCount < 0 || resultCount > result.count() || total > b->point_capacity) return false;
  std::copy(result.l.begin(), result.l.begin() + resultCount, b->labels);
  std::copy(result.x.begin(), result.x.begin() + resultCount, b->x);
  std::copy(result.y.begin(), result.y.begin() + resultCount, b->y);
  std::copy(kept.l.begin(), kept.l.end(), b->labels + resultCount);
  std::copy(kept.x.begin(), kept.x.end(), b->x + resultCount);
  std::copy(kept.y.begin(), kept.y.end(), b->y + resultCount);
  b->point_count = int32_t(total);
  kxb_build_contour_dir(b);
  if (markSmooth) kxb_mark_smooth_anchors(b);
  return true;
}

// The exact cubic form of quadratic points; false when the kernel is not
// linked in or the result does not fit `room`.
bool cubicForm(const Points& q, Points& c, int room) {
  const PointEditKernel& k = point_edit_kernel();
  if (!k.conic2bezier_outline) return false;
  c.truncate(0);
  c.reserveRoom(room);
  int n = 0;
  if (k.conic2bezier_outline(q.count(), q.l.data(), q.x.data(), q.y.data(), c.l.data(), c.x.data(), c.y.data(), n,
                             room))
    return false;
  c.truncate(n);
  return true;
}

// A quadratic outline with its implied on-curve points made explicit, and
// its exact cubic form: the conversion reads every control point as one
// segment's, so that two controls in a row need the point between them.
bool explicitCubicForm(const Points& q, Points& explicitQ, Points& c, int room) {
  explicitQ = q;
  int n = q.count();
  explicitQ.reserveRoom(2 * n + 2);
  if (qq_insert_implied_(n, IkArray<int16_t>(explicitQ.l), IkArray<float>(explicitQ.x), IkArray<float>(explicitQ.y),
                         int(explicitQ.l.size())))
    return false;
  explicitQ.truncate(n);
  return cubicForm(explicitQ, c, std::max(room, 2 * n + 2));
}

// The implied on-curve points of a rebuilt quadratic outline dropped again.
void dropImplied(Points& p) {
  const PointEditKernel& k = point_edit_kernel();
  if (!k.qq_drop_implied) return;
  int n = p.count();
  k.qq_drop_implied(n, p.l.data(), p.x.data(), p.y.data());
  p.truncate(n);
}

// The on-curve points of a rebuilt quadratic outline that lie within
// `within` of the midpoint of their two controls dropped as implied:
// dropping one moves the curve there by that much (the kernel's drop takes
// a whole unit, which moved small offset curves by half a unit and more).
void dropImpliedWithin(Points& p, float within) {
  int n = p.count();
  qq_drop_implied_(n, IkArray<int16_t>(p.l), IkArray<float>(p.x), IkArray<float>(p.y), within);
  p.truncate(n);
}

// The quadratic form of a tool's cubic result (quadratics within
// `tolerance` of a changed curve, one a curve when it is 0).
bool quadraticRebuild(const Points& result, int resultCount, const Points& q, const Points& c, Points& out,
                      int room, float tolerance) {
  const PointEditKernel& k = point_edit_kernel();
  if (!k.qq_rebuild) return false;
  // Room for a few quadratic pieces a cubic one, more when that is short.
  for (int tried = std::min(room, 3 * resultCount + 256);; tried = std::min(room, 4 * tried)) {
    out.truncate(0);
    out.reserveRoom(tried);
    int n = 0;
    if (!k.qq_rebuild(resultCount, result.l.data(), result.x.data(), result.y.data(), q.count(), q.l.data(),
                      q.x.data(), q.y.data(), c.count(), c.l.data(), c.x.data(), c.y.data(), out.l.data(),
                      out.x.data(), out.y.data(), n, tried, tolerance)) {
      out.truncate(n);
      return true;
    }
    if (tried >= room) return false;
  }
}

// Outer contours clockwise (-1), holes counter-clockwise, alternating.
void orientByDepth(Points& p) {
  // The directory's room left unfilled: fkhik_ writes its length and every
  // word of the entries it counts before reading any, and only those are
  // read here.
  const std::unique_ptr<int16_t[]> room(new int16_t[size_t(kDiscoDirWords)]);
  IkArray<int16_t> d(room.get(), kDiscoDirWords);
  int status = 0;
  fkhik_(IkArray<const int16_t>(p.l.data(), p.count()), IkArray<const float>(p.x.data(), p.count()),
         IkArray<const float>(p.y.data(), p.count()), p.count(), d, kDiscoDirWords, status);
  if (status != 0) return;
  IkArray<int16_t> l(p.l);
  IkArray<float> x(p.x), y(p.y);
  for (int k = 1;; ++k) {
    int direction = 0, depth = 0, f = 0, last = 0, st = 0;
    ik_contour_range_(d, k, direction, depth, f, last, st);
    if (st) break;
    const int want = depth % 2 == 0 ? -1 : 1;
    if (direction != 0 && direction != want) reverse_range_(f, last, l, x, y);
  }
}

char* fixedSix(char* at, float v) {
  // A float times 10^6 is exact in a double (24 bits of the float's times
  // 14 of 5^6, the rest a power of two), and printf rounds that exact value
  // to an integer in the current rounding mode, as rint does: the
  // digits are the integer's. Values too large for that (and NaN or the
  // infinities) take printf's own way.
  const double scaled = double(v) * 1e6;
  if (!(std::fabs(scaled) < 1e15)) {
    char text[64];
    const int n = std::snprintf(text, sizeof text, "%f", double(v));
    const size_t length = n > 0 ? std::min(size_t(n), sizeof text - 1) : 0;
    std::memcpy(at, text, length);
    return at + length;
  }
  // rint by the sum with 2^52 (exact for these values: its ulp is 1, so
  // the sum rounds to an integer in the current rounding mode as rint does).
  constexpr double kTwo52 = 4503599627370496.0;
  const double rounded = scaled >= 0 ? (scaled + kTwo52) - kTwo52 : (scaled - kTwo52) + kTwo52;
  // A whole number under 10^15: its signed conversion is exact.
  const uint64_t m = uint64_t(int64_t(std::fabs(rounded)));
  if (std::signbit(v)) *at++ = '-';
  // The digits in pairs from the last, written in place: six places, the
  // point, then the whole part (at least one digit).
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  static constexpr uint32_t kTens[] = {10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};
  uint32_t whole = uint32_t(m / 1000000);
  const uint32_t places = uint32_t(m - uint64_t(whole) * 1000000);
  int wholeDigits = 1;
  while (wholeDigits < 10 && whole >= kTens[wholeDigits - 1]) ++wholeDigits;
  char* const end = at + wholeDigits + 7;
  auto pair = [](char* to, uint32_t two) { std::memcpy(to, kPairs + 2 * two, 2); };
  // The places as three pairs: the first two, the middle two, the last two.
  const uint32_t high = places / 10000, rest = places - high * 10000, middle = rest / 100;
  pair(end - 6, high), pair(end - 4, middle), pair(end - 2, rest - middle * 100);
  end[-7] = '.';
  char* d = end - 7;
  for (; whole >= 100; whole /= 100) pair(d -= 2, whole % 100);
  if (whole >= 10)
    pair(d - 2, whole);
  else
    d[-1] = char('0' + whole);
  return end;
}

}  // namespace tooldrivers
