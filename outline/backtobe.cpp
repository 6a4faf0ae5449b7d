// IK to cubic back-conversion: copied source segments where the IK contour
// still follows the source outline, pieces of source segments where a cut
// runs through one, and cubic fits through biarc samples elsewhere.
#include "outline/backtobe.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "outline/contourdir.h"
#include "outline/curvefit.h"
#include "outline/curvepoints.h"
#include "outline/ikgeometry.h"
#include "outline/ikstatus.h"
#include "outline/kxb.h"
#include "outline/splines.h"

namespace {

constexpr int kMaxSpanSamples = 512;
constexpr float kSegmentMatch = 0.4f;  // coincidence in the segment search
constexpr float kPieceMatch = 1.0f;    // coincidence in the piece reuse
constexpr float kTurnStop = 1.6580628f;  // 95 degrees
constexpr double kSteadyDistance = 1.0;  // run points nearer to the start have unsteady tangents

// The sample buffers of the span being fitted.
struct SpanSamples {
  std::vector<float> x = std::vector<float>(kMaxSpanSamples, 0), y = x, tx = x, ty = x, l = x;
} g_samples;

bool coincide(float ax, float ay, float bx, float by, float within) {
  return std::fabs(ax - bx) < within && std::fabs(ay - by) < within;
}

bool onCurve(int16_t label) { return label == KXB_START || label == KXB_ANCHOR || label == KXB_SOFT; }

// 1-based first and last point of the source contour holding point i, and
// its 0-based number; false when none does.
bool sourceContour(BkLab srcdir, int i, int& first, int& last, int& k, const SourcePointIndex* index = nullptr) {
  bool known = false;
  if (index) {
    const bool found = index->contourOf(i, first, last, k, known);
    if (known) return found;
  }
  for (int c = 1;; ++c) {
    int direction = 0, depth = 0, f = 0, l = 0, st = 0;
    ik_contour_range_(srcdir, c, direction, depth, f, l, st);
    if (st) return false;
    if (i >= f && i <= l) {
      first = f;
      last = l;
      k = c - 1;
      return true;
    }
  }
}

void splitCubic(const float* px, const float* py, float t, float* ox, float* oy) {
  // de Casteljau: L1, L2, S, R1, R2.
  const double u = t;
  auto lerp = [u](double a, double b) { return a + (b - a) * u; };
  const double ax = lerp(px[0], px[1]), ay = lerp(py[0], py[1]);
  const double bx = lerp(px[1], px[2]), by = lerp(py[1], py[2]);
  const double cx = lerp(px[2], px[3]), cy = lerp(py[2], py[3]);
  const double dx = lerp(ax, bx), dy = lerp(ay, by), ex = lerp(bx, cx), ey = lerp(by, cy);
  const double sx = lerp(dx, ex), sy = lerp(dy, ey);
  const double outX[5] = {ax, dx, sx, ex, cx}, outY[5] = {ay, dy, sy, ey, cy};
  for (int k = 0; k < 5; ++k) {
    ox[k] = float(outX[k]);
    oy[k] = float(outY[k]);
  }
}

// Signed distance of q from the line a -> b (0 when a and b coincide).
double chordDistance(float qx, float qy, float ax, float ay, float bx, float by) {
  const double ux = double(bx) - ax, uy = double(by) - ay, len = std::hypot(ux, uy);
  if (!(len > 0)) return std::hypot(double(qx) - ax, double(qy) - ay);
  return (ux * (double(qy) - ay) - uy * (double(qx) - ax)) / len;
}

// The directions of the tangents of one curve run, each worked out when a
// segment search first asks for it: the searches from the run's successive
// points walk over the same points again and again.
class RunAngles {
 public:
  void reset(int a, int b) {
    a_ = a;
    known_.assign(size_t(b - a + 1), 0);
    angle_.resize(known_.size());
  }
  float at(BkVec tx, BkVec ty, int j) {
    if (j < a_ || j - a_ >= int(known_.size())) return std::atan2(ty[j], tx[j]);
    const size_t i = size_t(j - a_);
    if (!known_[i]) angle_[i] = std::atan2(ty[j], tx[j]), known_[i] = 1;
    return angle_[i];
  }

 private:
  int a_ = 0;
  std::vector<char> known_;
  std::vector<float> angle_;
};

void findSourceSegmentIn(BkLab lab, BkPts x, BkPts y, BkVec tx, BkVec ty, int a, int b, BkLab srcdir, int nsrc,
                         BkLab srclab, BkPts srcx, BkPts srcy, const SourcePointIndex& index, RunAngles* angles,
                         int& seg, int& next, int& reversed, int& extremum);

void refitWith(const SourcePointIndex& sources, int first, int last, int direction, IkArray<int16_t> lab, BkPts x,
               BkPts y, BkVec tx, BkVec ty, BkVec c, BkVec dx, BkVec dy, BkVec l, BkLab srcdir, BkLab srclab,
               BkPts srcx, BkPts srcy, int nsrc, IkArray<int16_t> olab, BkVec ox, BkVec oy, int capacity, int& onum,
               float tol, int& status);

}  // namespace

// ---- the whole outline ----------------------------------------------------------------------

void backtobe_(const int& n, BkLab dir, IkArray<int16_t> lab, BkPts x, BkPts y, BkLab srcdir, BkLab srclab,
               BkPts srcx, BkPts srcy, const int& nsrc, IkArray<int16_t> olab, BkVec ox, BkVec oy,
               const int& capacity, int& onum, BkVec tx, BkVec ty, BkVec c, BkVec dx, BkVec dy, BkVec l,
               const float& tol, int& status) {
  // The tangents kept since the caller's scope began (the conversion and
  // the engine's passes) serve this refit.
  const SplineMemoScope memo;
  onum = 0;
  status = 0;
  if (n <= 1) return;
  // The source's on-curve points by x, once for every contour's search.
  const SourcePointIndex sources(srcdir, srclab, srcx, nsrc);
  for (int k = 1;; ++k) {
    int direction = 0, depth = 0, first = 0, last = 0, st = 0;
    ik_contour_range_(dir, k, direction, depth, first, last, st);
    if (st) break;
    if (last > n) break;
    if (direction == 0) {
      status = 1;
      return;
    }
    refitWith(sources, first, last, direction, lab, x, y, tx, ty, c, dx, dy, l, srcdir, srclab, srcx, srcy, nsrc,
              olab, ox, oy, capacity, onum, tol, status);
    if (status) return;
  }
}

namespace {

// One contour's refit: the IK points first..last written to the output,
// each curve run as the source segments it follows and cubic fits of the
// spans between them.
struct Refit {
  int first, last, direction;
  IkArray<int16_t> lab;
  BkPts x, y;
  BkVec tx, ty, c, dx, dy, l;
  BkLab srcdir, srclab;
  BkPts srcx, srcy;
  int nsrc;
  IkArray<int16_t> olab;
  BkVec ox, oy;
  int capacity;
  int& onum;
  float tol;
  int& status;
  const SourcePointIndex& sources;
  RunAngles angles{};

  // The capacity is tested before a point is stored.
  bool store(int16_t label, float px, float py) {
    if (onum >= capacity || onum >= olab.size()) {
      status = IK_NO_ROOM;
      return false;
    }
    ++onum;
    olab[onum] = label;
    ox[onum] = px;
    oy[onum] = py;
    return true;
  }

  // The span a..b that follows no source segment: a reused source piece,
  // else cubics fitted to samples of its biarcs.
  void flush(int a, int b) {
    SpanSamples& sm = g_samples;
    const int m = 2 * (b - a + 1) - 1;
    if (m > kMaxSpanSamples) {
      status = IK_NO_ROOM;
      return;
    }
    if (onum + 3 > capacity) {
      status = IK_NO_ROOM;
      return;
    }
    const int64_t viewSize = std::min<int64_t>(capacity, olab.size()) - onum + 1;
    IkArray<int16_t> vl(olab.data() + onum - 1, viewSize);
    IkArray<float> vx(ox.data() + onum - 1, viewSize), vy(oy.data() + onum - 1, viewSize);
    int nout = 1, needfit = 1;
    reuse_source_piece_(srcdir, nsrc, srclab, srcx, srcy, x[a], y[a], x[b], y[b], vl, vx, vy, nout, needfit, &sources);
    if (needfit) {
      IkArray<float> sx(sm.x), sy(sm.y), stx(sm.tx), sty(sm.ty), sl(sm.l);
      sample_biarc_joints_(x, y, tx, ty, dx, dy, l, a, b, sx, sy, stx, sty, sl);
      nout = 1;
      fit_cubics_(m, 1.0f, tol, sx, sy, stx, sty, sl, nout, vl, vx, vy, int(viewSize - 1), status);
      if (status) return;
      split_inflections_(nout, vl, vx, vy, int(viewSize), 0.0f, status);
    }
    onum += nout - 1;
  }

  // The curve run rs..re: source segments where it follows them, fitted
  // spans between. False when the output is full or a fit fails.
  bool curveRun(int rs, int re) {
    spline_tangents_(rs, re, first, last, lab, x, y, tx, ty, c, dx, dy, l);
    angles.reset(rs, re);
    int spanA = 0, spanB = 0;
    for (int s = rs; s < re && !status;) {
      int seg = -1, next = -1, reversed = 0, extremum = 0;
      // Most run points have no source point to try: the search would
      // find no segment there.
      if (sources.anyNear(x[s], kSegmentMatch))
        findSourceSegmentIn(lab, x, y, tx, ty, s, re, srcdir, nsrc, srclab, srcx, srcy, sources, &angles, seg, next,
                            reversed, extremum);
      if (!spanA) extremum = 0;
      if (seg < 0 && !extremum) {
        if (!spanA) spanA = s;
        spanB = s + 1;
        ++s;
        continue;
      }
      if (spanA) {
        flush(spanA, spanB);
        spanA = spanB = 0;
        if (status) return false;
      }
      if (seg >= 0) {
        const int step = reversed ? -1 : 1;
        for (int k = 1; k <= 3; ++k)
          if (!store(k == 3 ? KXB_ANCHOR : KXB_CONTROL, srcx[seg + step * k], srcy[seg + step * k])) return false;
        s = next;
      }
    }
    if (spanA && !status) flush(spanA, spanB);
    return true;
  }

  void run() {
    float startX = x[first], startY = y[first];
    for (int cur = first; cur <= last && !status;) {
      if (lab[cur] != KXB_CONTROL || cur == first) {
        const int16_t label = lab[cur] == KXB_START ? KXB_START : KXB_ANCHOR;
        if (!store(label, x[cur], y[cur])) return;
        if (label == KXB_START) startX = x[cur], startY = y[cur];
        ++cur;
        continue;
      }
      const int rs = cur - 1;
      while (cur < last && lab[cur] == KXB_CONTROL) ++cur;
      const int re = cur;
      if (re - rs == 1) {
        // A lone curve point at the contour's end is a corner.
        lab[cur] = KXB_ANCHOR;
        continue;
      }
      if (!curveRun(rs, re)) return;
      cur = re + 1;
    }
    if (!status && onum >= 1) {
      ox[onum] = startX;
      oy[onum] = startY;
    }
  }
};

}  // namespace

void refit_contour_(const int& n, const int& first, const int& last, const int& direction, IkArray<int16_t> lab,
                    BkPts x, BkPts y, BkVec tx, BkVec ty, BkVec c, BkVec dx, BkVec dy, BkVec l, BkLab srcdir,
                    BkLab srclab, BkPts srcx, BkPts srcy, const int& nsrc, IkArray<int16_t> olab, BkVec ox,
                    BkVec oy, const int& capacity, int& onum, const float& tol, int& status) {
  (void)n;
  status = 0;
  const SourcePointIndex sources(srcdir, srclab, srcx, nsrc);
  Refit r{first, last, direction, lab, x, y, tx, ty, c, dx, dy, l, srcdir, srclab, srcx, srcy, nsrc, olab, ox, oy,
          capacity, onum, tol, status, sources};
  r.run();
}

namespace {
void refitWith(const SourcePointIndex& sources, int first, int last, int direction, IkArray<int16_t> lab, BkPts x,
               BkPts y, BkVec tx, BkVec ty, BkVec c, BkVec dx, BkVec dy, BkVec l, BkLab srcdir, BkLab srclab,
               BkPts srcx, BkPts srcy, int nsrc, IkArray<int16_t> olab, BkVec ox, BkVec oy, int capacity, int& onum,
               float tol, int& status) {
  status = 0;
  Refit r{first, last, direction, lab, x, y, tx, ty, c, dx, dy, l, srcdir, srclab, srcx, srcy, nsrc, olab, ox, oy,
          capacity, onum, tol, status, sources};
  r.run();
}
}  // namespace

// ---- source segments -----------------------------------------------------------------------------

namespace {

// The IK run a..b beside the source outline whose segment it may follow.
struct SourceRun {
  BkLab lab;
  BkPts x, y;
  BkVec tx, ty;
  int a, b;
  BkLab srclab;
  BkPts srcx, srcy;
  int nsrc;
  RunAngles* angles = nullptr;  // the run's tangent directions, when kept
  // The run's direction where it is steady, measured when a search first
  // needs it (most run points have no source point to try).
  mutable float alpha = 0;
  mutable double cosAlpha = 1, sinAlpha = 0;
  mutable bool measured = false;

  bool away(int j) const { return awayBy(double(x[j]) - x[a], double(y[j]) - y[a]); }
  static bool awayBy(double ex, double ey) {
    // The square tells all but the points at the steady distance itself,
    // which are measured as before.
    const double e2 = ex * ex + ey * ey;
    if (e2 > 1.000001 * kSteadyDistance * kSteadyDistance) return true;
    if (e2 < 0.999999 * kSteadyDistance * kSteadyDistance) return false;
    return std::hypot(ex, ey) >= kSteadyDistance;
  }

  float angleAt(int j) const { return angles ? angles->at(tx, ty, j) : std::atan2(ty[j], tx[j]); }

  // The tangent at j has turned more than kTurnStop from the run's
  // direction. The cosine of the turn tells all but the turns within a
  // thousandth of the limit (and tangents far from unit length), which are
  // measured by their angles as before.
  bool turnedAway(int j) const { return turnedAwayBy(tx[j], ty[j], j); }
  // The same with the tangent (ux, uy) at j given.
  bool turnedAwayBy(double ux, double uy, int j) const {
    const float a = direction();
    const double n2 = ux * ux + uy * uy;
    if (n2 > 0.98 && n2 < 1.02) {
      static const double cosStop = std::cos(double(kTurnStop));
      const double cosTurn = (ux * cosAlpha + uy * sinAlpha) / std::sqrt(n2);
      if (cosTurn < cosStop - 1e-3) return true;
      if (cosTurn > cosStop + 1e-3) return false;
    }
    return std::fabs(angle_diff_(angleAt(j), a)) > kTurnStop;
  }

  // The turn is measured from the first run point a unit or more away from
  // a: points closer than that (where a source handle starts on its anchor,
  // the IK form samples in clusters of hundredths) have unsteady tangents,
  // often reversed, which would end the search before the segment's end.
  float direction() const {
    if (!measured) {
      int steady = a;
      while (steady < b && !away(steady)) ++steady;
      alpha = angleAt(steady);
      cosAlpha = std::cos(double(alpha)), sinAlpha = std::sin(double(alpha));
      measured = true;
    }
    return alpha;
  }

  // The run point where the segment ending at source point `end` ends, -1
  // when the run turns away first.
  int search(int end) const {
    // The walk reads run points a..b and their tangents from plain
    // pointers (element k is point a + k), checked at both ends.
    if (b <= a) return -1;
    const float *px = x.range(a, b), *py = y.range(a, b), *pu = tx.range(a, b), *pv = ty.range(a, b);
    const float ex = srcx[end], ey = srcy[end];
    // The search ends at the first run point at the segment's end, unless
    // the run turns away before it: with no such point (most segments
    // tried) it fails whatever the turns, which are then not measured.
    int at = 1;
    while (at <= b - a && !coincide(px[at], py[at], ex, ey, kSegmentMatch)) ++at;
    if (at > b - a) return -1;
    for (int k = 1; k < at; ++k)
      if (awayBy(double(px[k]) - px[0], double(py[k]) - py[0]) && turnedAwayBy(pu[k], pv[k], a + k)) return -1;
    // Where the IK form clusters points at the segment's end, the segment
    // ends at the nearest of them, not at the first.
    auto gap = [&](int k) { return std::hypot(double(x[k]) - srcx[end], double(y[k]) - srcy[end]); };
    int j = a + at;
    while (j < b && coincide(x[j + 1], y[j + 1], srcx[end], srcy[end], kSegmentMatch) && gap(j + 1) <= gap(j)) ++j;
    return j;
  }

  // An IK point next to a (in the same contour) that lies closer to a
  // source point is that point's image; a is only one of the samples the
  // IK form clusters around it.
  bool closerNeighbour(int i) const {
    const double d = std::hypot(double(x[a]) - srcx[i], double(y[a]) - srcy[i]);
    auto closer = [&](int j) { return std::hypot(double(x[j]) - srcx[i], double(y[j]) - srcy[i]) < d; };
    return (a < b && closer(a + 1)) || (lab[a] != KXB_START && a > 1 && closer(a - 1));
  }

  // A segment that ends exactly where it starts has no IK form (the
  // conversions drop it), so no run follows it.
  bool returnsToStart(int s) const { return srcx[s + 3] == srcx[s] && srcy[s + 3] == srcy[s]; }

  // Source point i of the contour first..last is an extremum: its two
  // handles lie on one horizontal or vertical line.
  bool extremumAt(int i, int first, int last) const {
    const int after = i < last ? i + 1 : first + 1;
    const int before = i > first ? i - 1 : last - 1;
    return after >= 1 && after <= nsrc && before >= 1 && before <= nsrc && srclab[after] == KXB_CONTROL &&
           srclab[before] == KXB_CONTROL &&
           (std::fabs(srcx[after] - srcx[before]) < kSegmentMatch ||
            std::fabs(srcy[after] - srcy[before]) < kSegmentMatch);
  }

  // The segment forwards from source point i, when the run follows it.
  bool followsForwards(int i, int& next) const {
    if (!(i < nsrc && i + 3 <= nsrc && srclab[i + 1] == KXB_CONTROL && srclab[i + 2] == KXB_CONTROL &&
          !returnsToStart(i)))
      return false;
    next = search(i + 3);
    return next > 0;
  }

  // The segment backwards from source point i, when the run follows it.
  bool followsBackwards(int i, int& next) const {
    if (!(i > 3 && srclab[i - 1] == KXB_CONTROL && srclab[i - 2] == KXB_CONTROL && !returnsToStart(i - 3)))
      return false;
    next = search(i - 3);
    return next > 0;
  }
};

}  // namespace

namespace {

// The search of find_source_segment_ over the source points that may start
// the segment (every on-curve source point at a, in ascending order).
template <class Candidates>
void findSourceSegment(BkLab lab, BkPts x, BkPts y, BkVec tx, BkVec ty, int a, int b, BkLab srcdir, int nsrc,
                       BkLab srclab, BkPts srcx, BkPts srcy, const Candidates& candidates, int& seg, int& next,
                       int& reversed, int& extremum, RunAngles* angles = nullptr,
                       const SourcePointIndex* index = nullptr) {
  seg = -1;
  next = -1;
  reversed = 0;
  extremum = 0;
  SourceRun run{lab, x, y, tx, ty, a, b, srclab, srcx, srcy, nsrc, angles};
  // Every source on-curve point at a is tried in turn: where contours touch,
  // or points lie closer than the coincidence distance, the first one found
  // need not be the one whose segments the run follows.
  bool firstCandidate = true;
  candidates([&](int p) {
    if (run.closerNeighbour(p)) return false;
    int i = p;
    int first = 0, last = 0, k = 0;
    if (!sourceContour(srcdir, i, first, last, k, index)) first = 1, last = nsrc;
    if (firstCandidate) {
      firstCandidate = false;
      if (run.extremumAt(i, first, last)) extremum = 1;
    }
    int j = 0;
    if (run.followsForwards(i, j)) {
      seg = i;
      next = j;
      extremum = 0;
      return true;
    }
    if (i == first) i = last;
    if (run.followsBackwards(i, j)) {
      seg = i;
      next = j;
      reversed = 1;
      extremum = 0;
      return true;
    }
    return false;
  });
}

}  // namespace

SourcePointIndex::SourcePointIndex(BkLab srcdir, BkLab srclab, BkPts srcx, const int& nsrc) {
  std::vector<std::pair<float, int>> byX;
  byX.reserve(size_t(std::max(nsrc, 0)));
  for (int p = 1; p <= nsrc; ++p)
    if (onCurve(srclab[p]) && !std::isnan(srcx[p])) byX.push_back({srcx[p], p});
  // By x, then by number (the numbers differ, so the order is one).
  std::sort(byX.begin(), byX.end(), [](const std::pair<float, int>& a, const std::pair<float, int>& b) {
    return a.first < b.first || (!(b.first < a.first) && a.second < b.second);
  });
  xs_.reserve(byX.size());
  points_.reserve(byX.size());
  for (const auto& [px, p] : byX) xs_.push_back(px), points_.push_back(p);
  // The ranges as ik_contour_range_ gives them, contour by contour.
  for (int c = 1;; ++c) {
    int direction = 0, depth = 0, f = 0, l = 0, st = 0;
    ik_contour_range_(srcdir, c, direction, depth, f, l, st);
    if (st) break;
    firsts_.push_back(f);
    lasts_.push_back(l);
  }
  ranges_ = std::is_sorted(lasts_.begin(), lasts_.end());
}

bool SourcePointIndex::contourOf(int i, int& first, int& last, int& k, bool& known) const {
  known = ranges_;
  if (!ranges_) return false;
  // The ranges follow one another: the first contour reaching i is the only
  // one that may hold it (one without points ends where the one before
  // ended and starts after that).
  const size_t c = size_t(std::lower_bound(lasts_.begin(), lasts_.end(), i) - lasts_.begin());
  if (c == lasts_.size() || firsts_[c] > i) return false;
  first = firsts_[c];
  last = lasts_[c];
  k = int(c);
  return true;
}

size_t SourcePointIndex::firstFrom(float low) const {
  // Found from where the last call found its own: the points asked about
  // follow one another.
  size_t from = std::min(hint_, xs_.size());
  for (int steps = 0;; ++steps) {
    if (steps == 8) {
      from = size_t(std::lower_bound(xs_.begin(), xs_.end(), low) - xs_.begin());
      break;
    }
    if (from > 0 && !(xs_[from - 1] < low))
      --from;
    else if (from < xs_.size() && xs_[from] < low)
      ++from;
    else
      break;
  }
  hint_ = from;
  return from;
}

bool SourcePointIndex::anyNear(float px, float within) const {
  const float margin = 2 * within;
  const size_t from = firstFrom(px - margin);
  return from < xs_.size() && xs_[from] <= px + margin;
}

const std::vector<int>& SourcePointIndex::near(float px, float within) const {
  // Twice the distance: the caller tests coincidence itself, the index only
  // passes over points clearly too far left or right.
  const float margin = 2 * within;
  std::vector<int>& out = near_;
  out.clear();
  const size_t from = firstFrom(px - margin);
  for (size_t j = from; j < xs_.size() && xs_[j] <= px + margin; ++j) out.push_back(points_[j]);
  if (out.size() > 1) std::sort(out.begin(), out.end());
  return out;
}

void find_source_segment_(BkLab lab, BkPts x, BkPts y, BkVec tx, BkVec ty, BkVec c, const int& a, const int& b,
                          const int& direction, BkLab srcdir, const int& nsrc, BkLab srclab, BkPts srcx, BkPts srcy,
                          int& seg, int& next, int& reversed, int& extremum) {
  (void)c;
  (void)direction;
  findSourceSegment(lab, x, y, tx, ty, a, b, srcdir, nsrc, srclab, srcx, srcy,
                    [&](auto&& tryPoint) {
                      for (int p = 1; p <= nsrc; ++p)
                        if (onCurve(srclab[p]) && coincide(srcx[p], srcy[p], x[a], y[a], kSegmentMatch) &&
                            tryPoint(p))
                          return;
                    },
                    seg, next, reversed, extremum);
}

void find_source_segment_(BkLab lab, BkPts x, BkPts y, BkVec tx, BkVec ty, const int& a, const int& b,
                          BkLab srcdir, const int& nsrc, BkLab srclab, BkPts srcx, BkPts srcy,
                          const SourcePointIndex& index, int& seg, int& next, int& reversed, int& extremum) {
  findSourceSegmentIn(lab, x, y, tx, ty, a, b, srcdir, nsrc, srclab, srcx, srcy, index, nullptr, seg, next, reversed,
                      extremum);
}

namespace {
void findSourceSegmentIn(BkLab lab, BkPts x, BkPts y, BkVec tx, BkVec ty, int a, int b, BkLab srcdir, int nsrc,
                         BkLab srclab, BkPts srcx, BkPts srcy, const SourcePointIndex& index, RunAngles* angles,
                         int& seg, int& next, int& reversed, int& extremum) {
  const std::vector<int>& near = index.near(x[a], kSegmentMatch);
  if (near.empty()) {
    // No source point to try.
    seg = next = -1;
    reversed = extremum = 0;
    return;
  }
  findSourceSegment(lab, x, y, tx, ty, a, b, srcdir, nsrc, srclab, srcx, srcy,
                    [&](auto&& tryPoint) {
                      for (int p : near)
                        if (coincide(srcx[p], srcy[p], x[a], y[a], kSegmentMatch) && tryPoint(p)) return;
                    },
                    seg, next, reversed, extremum, angles, &index);
}

// How far (qx, qy) lies outside the box of the control points of the source
// segment from point s, across and up (0 where it lies within the box's
// width or height).
struct BoxGap {
  double dx, dy;
};
BoxGap boxGap(BkPts srcx, BkPts srcy, int s, float qx, float qy) {
  const float bx0 = std::min({srcx[s], srcx[s + 1], srcx[s + 2], srcx[s + 3]});
  const float bx1 = std::max({srcx[s], srcx[s + 1], srcx[s + 2], srcx[s + 3]});
  const float by0 = std::min({srcy[s], srcy[s + 1], srcy[s + 2], srcy[s + 3]});
  const float by1 = std::max({srcy[s], srcy[s + 1], srcy[s + 2], srcy[s + 3]});
  return {std::max({double(bx0) - qx, 0.0, double(qx) - bx1}), std::max({double(by0) - qy, 0.0, double(qy) - by1})};
}

}  // namespace

void nearest_source_segment_(const int& k, const int& nsrc, BkLab srclab, BkPts srcx, BkPts srcy, const float& px,
                             const float& py, float& t, int& seg, float& dist, int& fail) {
  fail = 1;
  seg = -1;
  t = 0;
  dist = 1e10f;
  // Contour k (from 0) by its start labels.
  int first = 0, count = -1;
  for (int p = 1; p <= nsrc; ++p)
    if (srclab[p] == KXB_START && ++count == k) {
      first = p;
      break;
    }
  if (!first) return;
  int last = first;
  while (last < nsrc && srclab[last + 1] != KXB_START) ++last;
  double best = 1e20;
  for (int p = first; p < last;) {
    if (srclab[p + 1] == KXB_CONTROL && p + 3 <= last && srclab[p + 2] == KXB_CONTROL) {
      const BoxGap gap = boxGap(srcx, srcy, p, px, py);
      if (gap.dx * gap.dx <= best || gap.dy * gap.dy <= best) {
        float u = 0, normal = 0, tangential = 0;
        bezier_foot_(px, py, srcx[p], srcy[p], srcx[p + 1], srcy[p + 1], srcx[p + 2], srcy[p + 2], srcx[p + 3],
                     srcy[p + 3], u, normal, tangential);
        const double d2 = double(normal) * normal;
        if (std::fabs(tangential) < 0.01f && d2 < best) {
          best = d2;
          seg = p;
          t = u;
        }
      }
      p += 3;
      continue;
    }
    const double ux = double(srcx[p + 1]) - srcx[p], uy = double(srcy[p + 1]) - srcy[p];
    const double len2 = ux * ux + uy * uy;
    if (len2 > 0) {
      const double along = ((double(px) - srcx[p]) * ux + (double(py) - srcy[p]) * uy) / len2;
      const double cross = ((double(py) - srcy[p]) * ux - (double(px) - srcx[p]) * uy);
      const double d2 = cross * cross / len2;
      if (along >= 0 && along <= 1 && d2 < best) {
        best = d2;
        seg = p;
        t = 0;
      }
    }
    ++p;
  }
  if (seg < 0) return;
  fail = 0;
  dist = float(std::sqrt(best));
}

namespace {

// The source piece nearest to a run end: the segment, its split parameter,
// whether it starts at the source point g.
struct SourcePiece {
  int g = 0, seg = -1;
  bool starts = false;
  float t = 0;
};

// A cubic source segment from point s that does not end where it starts.
bool isSourceCubic(int nsrc, BkLab srclab, BkPts srcx, BkPts srcy, int s) {
  return s >= 1 && s + 3 <= nsrc && srclab[s + 1] == KXB_CONTROL && srclab[s + 2] == KXB_CONTROL &&
         onCurve(srclab[s + 3]) && !(srcx[s + 3] == srcx[s] && srcy[s + 3] == srcy[s]);
}

// The squared distance from (qx, qy) to the box of the control points of the
// source segment from point s, 0 inside it.
double boxDistanceSquared(BkPts srcx, BkPts srcy, int s, float qx, float qy) {
  const BoxGap gap = boxGap(srcx, srcy, s, qx, qy);
  return gap.dx * gap.dx + gap.dy * gap.dy;
}

// Of the cubic segments starting or ending at a source point at (mx, my),
// the one whose foot from (qx, qy) lies nearest, within 5 units.
// near: the on-curve source points that may lie at M in ascending order
// (all points when null).
SourcePiece nearestPiece(BkLab srcdir, int nsrc, BkLab srclab, BkPts srcx, BkPts srcy, float mx, float my, float qx,
                         float qy, const std::vector<int>* near, const SourcePointIndex* index) {
  auto isCubic = [&](int s) { return isSourceCubic(nsrc, srclab, srcx, srcy, s); };
  SourcePiece piece;
  float best = 5.0f;
  const int count = near ? int(near->size()) : nsrc;
  for (int at = 1; at <= count; ++at) {
    const int g = near ? (*near)[size_t(at - 1)] : at;
    if (!onCurve(srclab[g]) || !coincide(srcx[g], srcy[g], mx, my, kPieceMatch)) continue;
    int first = 0, last = 0, k = 0;
    if (!sourceContour(srcdir, g, first, last, k, index)) continue;
    const int from = g == last ? first : g;       // the segment starting at g
    const int into = (g == first ? last : g) - 3;  // the segment ending at g
    for (const int s : {from, into}) {
      if (s < first || s + 3 > last || !isCubic(s) || (s == into && s == from)) continue;
      const bool fromG = s == from;
      float u = 0, distance = 0;
      // The far end itself: the whole segment, its points as they stand.
      const int far = fromG ? s + 3 : s;
      if (coincide(srcx[far], srcy[far], qx, qy, kSegmentMatch)) {
        u = fromG ? 1.0f : 0.0f;
        distance = float(std::hypot(double(srcx[far]) - qx, double(srcy[far]) - qy));
      } else {
        // The curve lies inside its control points' box: a box farther from
        // Q than the best distance and a unit of slack for rounding holds
        // no foot nearer than the best.
        if (boxDistanceSquared(srcx, srcy, s, qx, qy) > (double(best) + 1) * (double(best) + 1)) continue;
        float normal = 0, tangential = 0;
        bezier_foot_(qx, qy, srcx[s], srcy[s], srcx[s + 1], srcy[s + 1], srcx[s + 2], srcy[s + 2], srcx[s + 3],
                     srcy[s + 3], u, normal, tangential);
        if (!(std::fabs(tangential) < 0.01f)) continue;
        distance = std::fabs(normal);
      }
      if (distance < best) {
        best = distance;
        piece.g = g, piece.seg = s, piece.starts = fromG, piece.t = u;
      }
    }
  }
  return piece;
}

}  // namespace

void reuse_source_piece_(BkLab srcdir, const int& nsrc, BkLab srclab, BkPts srcx, BkPts srcy, const float& ax,
                         const float& ay, const float& bx, const float& by, IkArray<int16_t> olab, BkVec ox,
                         BkVec oy, int& nout, int& needfit) {
  reuse_source_piece_(srcdir, nsrc, srclab, srcx, srcy, ax, ay, bx, by, olab, ox, oy, nout, needfit, nullptr);
}

void reuse_source_piece_(BkLab srcdir, const int& nsrc, BkLab srclab, BkPts srcx, BkPts srcy, const float& ax,
                         const float& ay, const float& bx, const float& by, IkArray<int16_t> olab, BkVec ox,
                         BkVec oy, int& nout, int& needfit, const SourcePointIndex* index) {
  needfit = 1;
  auto put = [&](int k, int16_t label, float px, float py) {
    olab[k] = label;
    ox[k] = px;
    oy[k] = py;
  };
  for (int pass = 0; pass < 2; ++pass) {
    // Pass 0: a source point g at A and the piece of one of its segments up
    // to B; pass 1 the other way round. Only the cubic segments that start
    // or end at g can give the piece: searching g's whole contour lets a
    // neighbouring segment that shares the far end win at distance 0, and an
    // untouched segment would be re-fitted. Of all the points g (contours
    // may touch there), the piece that ends nearest to the other point wins.
    const float mx = pass ? bx : ax, my = pass ? by : ay, qx = pass ? ax : bx, qy = pass ? ay : by;
    const SourcePiece piece =
        nearestPiece(srcdir, nsrc, srclab, srcx, srcy, mx, my, qx, qy, index ? &index->near(mx, kPieceMatch) : nullptr,
                     index);
    const int seg = piece.seg;
    if (seg < 0) continue;
    const float px[4] = {srcx[seg], srcx[seg + 1], srcx[seg + 2], srcx[seg + 3]};
    const float py[4] = {srcy[seg], srcy[seg + 1], srcy[seg + 2], srcy[seg + 3]};
    float sx[5], sy[5];
    splitCubic(px, py, piece.t, sx, sy);
    if (pass == 0 && piece.starts) {
      put(2, KXB_CONTROL, sx[0], sy[0]);
      put(3, KXB_CONTROL, sx[1], sy[1]);
      put(4, KXB_ANCHOR, sx[2], sy[2]);
    } else if (pass == 0) {
      put(2, KXB_CONTROL, sx[4], sy[4]);
      put(3, KXB_CONTROL, sx[3], sy[3]);
      put(4, KXB_ANCHOR, sx[2], sy[2]);
    } else if (piece.starts) {
      put(2, KXB_CONTROL, sx[1], sy[1]);
      put(3, KXB_CONTROL, sx[0], sy[0]);
      put(4, KXB_ANCHOR, srcx[piece.g], srcy[piece.g]);
    } else {
      put(2, KXB_CONTROL, sx[3], sy[3]);
      put(3, KXB_CONTROL, sx[4], sy[4]);
      put(4, KXB_ANCHOR, bx, by);
    }
    nout = 4;
    needfit = 0;
    return;
  }
}

// ---- sampling and fitting ---------------------------------------------------------------------------

void sample_biarc_joints_(BkPts x, BkPts y, BkVec tx, BkVec ty, BkVec dx, BkVec dy, BkVec l, const int& a,
                          const int& b, BkVec sx, BkVec sy, BkVec stx, BkVec sty, BkVec sl) {
  for (int i = a; i < b; ++i) {
    const int f = 2 * (i - a) + 1;
    sx[f] = x[i];
    sy[f] = y[i];
    stx[f] = tx[i];
    sty[f] = ty[i];
    stx[f + 1] = dx[i];
    sty[f + 1] = dy[i];
    float s0 = 0, s1 = 0, c0 = 0, c1 = 0;
    int sign = 0;
    chord_tangent_angles_(dx[i], dy[i], tx[i], ty[i], tx[i + 1], ty[i + 1], s0, s1, c0, c1, sign);
    const float q = (1 - c1) / (1 - c0);
    const float r1 = l[i] / (q * s0 + s1), r0 = q * r1;
    if (sign == 0 || !(r1 >= 1) || !(r0 >= 1) || !std::isfinite(r0) || !std::isfinite(r1)) {
      sx[f + 1] = float((double(x[i]) + x[i + 1]) / 2);
      sy[f + 1] = float((double(y[i]) + y[i + 1]) / 2);
      sl[f] = sl[f + 1] = l[i] / 2;
      continue;
    }
    const float phi0 = angle_wrap_(std::atan2(s0, c0)), phi1 = angle_wrap_(std::atan2(s1, c1));
    sl[f] = r0 * phi0;
    sl[f + 1] = r1 * phi1;
    const float rr0 = sign < 0 ? -r0 : r0;
    const float qx = x[i] - ty[i] * rr0, qy = y[i] + tx[i] * rr0;
    sx[f + 1] = qx + rr0 * dy[i];
    sy[f + 1] = qy - rr0 * dx[i];
  }
  const int last = 2 * (b - a) + 1;
  sx[last] = x[b];
  sy[last] = y[b];
  stx[last] = tx[b];
  sty[last] = ty[b];
  sl[last] = 0;
}

void fit_two_samples_(const float& x0, const float& y0, const float& t0x, const float& t0y, const float& x1,
                      const float& y1, const float& t1x, const float& t1y, const float& length, float& c1x,
                      float& c1y, float& c2x, float& c2y) {
  double d = length / 3.0;
  for (int round = 0; round <= 3; ++round) {
    c1x = float(x0 + d * t0x);
    c1y = float(y0 + d * t0y);
    c2x = float(x1 - d * t1x);
    c2y = float(y1 - d * t1y);
    if (round == 3) break;
    double len = 0, px = x0, py = y0;
    for (int k = 1; k <= 8; ++k) {
      const double t = k / 8.0, u = 1 - t;
      const double qx = u * u * u * x0 + 3 * u * u * t * c1x + 3 * u * t * t * c2x + t * t * t * x1;
      const double qy = u * u * u * y0 + 3 * u * u * t * c1y + 3 * u * t * t * c2y + t * t * t * y1;
      len += std::hypot(qx - px, qy - py);
      px = qx;
      py = qy;
    }
    d = len / 3.0;
  }
}

int fit_three_samples_(BkVec sx, BkVec sy, BkVec stx, BkVec sty, const int& a, const float& scale,
                       const float& tol, float& error, IkArray<float> ox, IkArray<float> oy,
                       IkArray<int16_t> olab) {
  std::vector<float> px, py;
  for (int k = 0; k < 3; ++k) {
    px.push_back(sx[a + k]);
    py.push_back(sy[a + k]);
    if (k < 2) {
      float jx = 0, jy = 0, d1 = 0, d2 = 0;
      biarc_joint_(sx[a + k], sy[a + k], sx[a + k + 1], sy[a + k + 1], stx[a + k], sty[a + k], stx[a + k + 1],
                   sty[a + k + 1], jx, jy, d1, d2);
      px.push_back(jx);
      py.push_back(jy);
    }
  }
  std::vector<float> d;
  for (size_t k = 0; k + 1 < px.size(); ++k) d.push_back(float(std::hypot(px[k + 1] - px[k], py[k + 1] - py[k])));
  bezier_fit_(int(px.size()), px, py, d, stx[a], sty[a], stx[a + 2], sty[a + 2], scale, tol, error, ox, oy, olab);
  return error < 32768.0f ? 0 : 1;
}

void fit_cubics_(const int& m, const float& scale, const float& tol, BkVec sx, BkVec sy, BkVec stx, BkVec sty,
                 BkVec sl, int& nout, IkArray<int16_t> olab, BkVec ox, BkVec oy, const int& room, int& status) {
  int a = 1, b = m, k = 1;
  std::vector<float> fx(4, 0), fy(4, 0);
  std::vector<int16_t> fl(4, 0);
  while (a < m) {
    const int h = b - a + 1;
    bool fitted = false;
    float deviation = 0;
    float c1x = 0, c1y = 0, c2x = 0, c2y = 0;
    if (h <= 256 && !(sx[a] == sx[b] && sy[a] == sy[b])) {
      if (h == 2) {
        fit_two_samples_(sx[a], sy[a], stx[a], sty[a], sx[b], sy[b], stx[b], sty[b], sl[a], c1x, c1y, c2x, c2y);
        fitted = true;
      } else {
        float error = 32768.0f;
        if (h == 3)
          fit_three_samples_(sx, sy, stx, sty, a, 1.0f, tol, error, fx, fy, fl);
        else
          bezier_fit_(h, BkPts(sx.tail(a)), BkPts(sy.tail(a)), BkPts(sl.tail(a)), stx[a], sty[a], stx[b], sty[b],
                      1.0f, tol, error, fx, fy, fl);
        if (error < 32768.0f) {
          fitted = true;
          deviation = error;
          c1x = fx[1], c1y = fy[1], c2x = fx[2], c2y = fy[2];
        }
      }
    } else if (h == 2) {
      // Two samples at one place add nothing: the output already ends there.
      if (b >= m) break;
      a = b;
      b = m;
      k = 1;
      continue;
    }
    if (!fitted || deviation > tol) {
      const int oldB = b;
      ++k;
      b = a + int(ik_round(double(m - a) / k));
      if (k >= oldB) b = oldB - 1;
      if (b <= a) b = a + 1;
      continue;
    }
    if (nout + 3 > room + 1 || nout + 3 > olab.size()) {
      status = IK_NO_ROOM;
      return;
    }
    olab[nout + 1] = KXB_CONTROL;
    ox[nout + 1] = scale * c1x;
    oy[nout + 1] = scale * c1y;
    olab[nout + 2] = KXB_CONTROL;
    ox[nout + 2] = scale * c2x;
    oy[nout + 2] = scale * c2y;
    olab[nout + 3] = KXB_SOFT;
    ox[nout + 3] = scale * sx[b];
    oy[nout + 3] = scale * sy[b];
    nout += 3;
    if (b >= m) break;
    a = b;
    b = m;
    k = 1;
  }
}

void split_inflections_(int& nout, IkArray<int16_t> olab, BkVec ox, BkVec oy, const int& room, const float& tol,
                        int& status) {
  status = 0;
  auto shift = [&](int from, int by) {
    // Moves points from..nout by `by` places (negative: down).
    if (by > 0)
      for (int k = nout; k >= from; --k) olab[k + by] = olab[k], ox[k + by] = ox[k], oy[k + by] = oy[k];
    else
      for (int k = from; k <= nout; ++k) olab[k + by] = olab[k], ox[k + by] = ox[k], oy[k + by] = oy[k];
    nout += by;
  };
  auto flat = [&](int i) {
    return std::fabs(chordDistance(ox[i + 1], oy[i + 1], ox[i], oy[i], ox[i + 3], oy[i + 3])) <= tol &&
           std::fabs(chordDistance(ox[i + 2], oy[i + 2], ox[i], oy[i], ox[i + 3], oy[i + 3])) <= tol;
  };
  for (int i = 1; i + 3 <= nout;) {
    if (olab[i + 1] != KXB_CONTROL || olab[i + 2] != KXB_CONTROL) {
      ++i;
      continue;
    }
    int found = 0;
    float t = 0;
    bezier_inflection_(BkPts(ox), BkPts(oy), i, found, t);
    if (!found) {
      i += 3;
      continue;
    }
    if (flat(i)) {
      shift(i + 3, -2);
      i += 1;
      continue;
    }
    if (nout + 3 > room || nout + 3 > olab.size()) {
      status = 1;
      return;
    }
    const float px[4] = {ox[i], ox[i + 1], ox[i + 2], ox[i + 3]}, py[4] = {oy[i], oy[i + 1], oy[i + 2], oy[i + 3]};
    float sx[5], sy[5];
    splitCubic(px, py, t, sx, sy);
    shift(i + 3, 3);
    const int16_t labels[5] = {KXB_CONTROL, KXB_CONTROL, KXB_ANCHOR, KXB_CONTROL, KXB_CONTROL};
    for (int k = 0; k < 5; ++k) olab[i + 1 + k] = labels[k], ox[i + 1 + k] = sx[k], oy[i + 1 + k] = sy[k];
    // Halves whose controls lie on their chords become lines.
    int next = i + 6;
    if (flat(i + 3)) {
      shift(i + 6, -2);
      next -= 2;
    }
    if (flat(i)) {
      shift(i + 3, -2);
      next -= 2;
    }
    i = next;
  }
}
