// Clean-up of raw offset contours: sharp-turn marks, loop cutting, tidying
// and the hand-over to the splitting.
#include "outline/contouring/cleanup.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "outline/betoik.h"
#include "outline/contouring/contourstate.h"
#include "outline/contouring/tidy.h"
#include "outline/ikgeometry.h"
#include "outline/intersect.h"
#include "outline/splines.h"

namespace {

using namespace ContourLabel;

constexpr float kFiveDegrees = 0.08726646f;

struct CleanChord {
  float x = 1, y = 0;
};

CleanChord cleanChord(const OffsetArrays& arr, int j, int k) {
  CleanChord c;
  float len = 0;
  unit_vector_(arr.x[j], arr.y[j], arr.x[k], arr.y[k], len, c.x, c.y);
  return c;
}

// Positions inside a closed contour: stepping back from first + 1 continues
// at last, stepping forward past last continues at first + 1.
struct CleanRing {
  int first, last;
  int next(int j) const { return j >= last ? first + 1 : j + 1; }
  int prev(int j) const { return j <= first + 1 ? last : j - 1; }
};

// Tangents of first..last on the scratch labels (marks taken off).
void cleanTangents(OffsetArrays& arr, SplitWork& work, int first, int last) {
  for (int i = first; i <= last; ++i) {
    const int16_t l = arr.labels[i];
    work.scratch[i] = l > kMark ? int16_t(l - kMark) : l;
  }
  const int n = last - first + 1;
  runtangents_(n, IkArray<const int16_t>(work.scratch).tail(first), arr.x.tail(first), arr.y.tail(first),
               arr.tx.tail(first), arr.ty.tail(first), arr.aux.tail(first), arr.chord_len.tail(first),
               arr.chord_x.tail(first), arr.chord_y.tail(first));
}

// End tangent of segment j1..j2: the tangent at j2, or the arriving tangent
// before an anchor.
void cleanEndTangent(const OffsetArrays& arr, int j2, float& ex, float& ey) {
  ex = arr.tx[j2], ey = arr.ty[j2];
  if (std::abs(arr.labels[j2]) % kMark == kCorner && j2 >= 3) ex = arr.aux[j2 - 2], ey = arr.aux[j2 - 1];
}

struct CleanBiarc {
  float jx = 0, jy = 0, r0 = 0, q0x = 0, q0y = 0, r1 = 0, q1x = 0, q1y = 0;
  bool ok = false;
};

CleanBiarc cleanBiarc(const OffsetArrays& arr, int j1, int j2) {
  CleanBiarc b;
  float ex = 0, ey = 0;
  cleanEndTangent(arr, j2, ex, ey);
  int st = 1;
  biarc_(arr.x[j1], arr.y[j1], arr.tx[j1], arr.ty[j1], arr.x[j2], arr.y[j2], ex, ey, b.jx, b.jy, b.r0, b.q0x, b.q0y,
         b.r1, b.q1x, b.q1y, st);
  b.ok = st == 0;
  return b;
}

// Which arc of the biarc holds P, and the direction there.
bool cleanOnSecond(const CleanBiarc& b, float px, float py, float cx, float cy) {
  return (px - b.q0x) * cx + (py - b.q0y) * cy > 0;
}

void cleanArcDirection(const CleanBiarc& b, bool second, float px, float py, float& dx, float& dy) {
  const float qx = second ? b.q1x : b.q0x, qy = second ? b.q1y : b.q0y;
  float len = 0, ux = 0, uy = 0;
  unit_vector_(qx, qy, px, py, len, ux, uy);
  dx = -uy, dy = ux;
  if (b.r0 < 0) dx = -dx, dy = -dy;
}

// Snapshot of one point with its companions.
struct CleanPoint {
  int16_t label;
  float x, y, tx, ty, aux;
};

CleanPoint cleanGet(const OffsetArrays& arr, int i) {
  return {arr.labels[i], arr.x[i], arr.y[i], arr.tx[i], arr.ty[i], arr.aux[i]};
}

}  // namespace

void marksharpturns_(OffsetArrays& arr, const int& first, const int& last) {
  if (last - first < 2) return;
  const CleanRing ring{first, last};
  auto chord = [&](int j) { return cleanChord(arr, j == last ? first : j, j == last ? first + 1 : j + 1); };
  for (int i = first + 1; i <= last; ++i) {
    const int prev = i - 1 == first ? last : i - 1;
    const int next = ring.next(i);
    const int16_t l = arr.labels[i];
    bool test = l == kCurve;
    if (l == kTangent) {
      const int lp = std::abs(arr.labels[prev]);
      test = arr.labels[next] == kCurve || lp == kCurve || lp == kCurve + kMark;
    }
    if (!test) continue;
    const CleanChord ci = chord(i), cp = chord(prev);
    if (ci.x * cp.x + ci.y * cp.y < 0.342f) {
      const int16_t marked = int16_t(l + kMark);
      arr.labels[i] = cp.x * ci.y - cp.y * ci.x >= 0 ? marked : int16_t(-marked);
    }
  }
  // A mark stays only near another one.
  auto walk = [&](int i, bool forward) {
    int j = i;
    for (int steps = 0; steps < 8; ++steps) {
      j = forward ? ring.next(j) : ring.prev(j);
      if (j == i) return false;
      if (std::abs(arr.labels[j]) > kMark) return true;
      if (arr.labels[j] == kTangent) return false;
    }
    return false;
  };
  for (int i = first + 1; i <= last; ++i) {
    if (std::abs(arr.labels[i]) <= kMark) continue;
    if (walk(i, true) || walk(i, false)) continue;
    arr.labels[i] = int16_t(std::abs(arr.labels[i]) - kMark);
  }
  for (int i = first + 1; i <= last; ++i) arr.labels[i] = int16_t(std::abs(arr.labels[i]));
}

void segmentdirat_(const OffsetArrays& arr, IkArray<const int16_t> labels, const int& j1, const int& j2,
                   const float& px, const float& py, float& dx, float& dy) {
  if (labels[j1] != kCurve && labels[j2] != kCurve) return;
  const CleanBiarc b = cleanBiarc(arr, j1, j2);
  if (!b.ok) return;
  cleanArcDirection(b, cleanOnSecond(b, px, py, dx, dy), px, py, dx, dy);
}

// The loop that a cut at X would remove: X, c .. d along the contour
// (repeated points once).
std::vector<std::pair<double, double>> cleanLoop(const OffsetArrays& arr, const CleanRing& ring, int c, int d,
                                                 float xx, float xy) {
  std::vector<std::pair<double, double>> pts{{xx, xy}};
  for (int j = c;; j = ring.next(j)) {
    if (arr.x[j] != pts.back().first || arr.y[j] != pts.back().second) pts.emplace_back(arr.x[j], arr.y[j]);
    if (j == d) break;
  }
  if (pts.size() > 1 && pts.back() == pts.front()) pts.pop_back();
  return pts;
}

// Signed area of the loop (counter-clockwise positive).
double cleanLoopArea(const std::vector<std::pair<double, double>>& pts) {
  double sum = 0;
  for (size_t i = 0; i < pts.size(); ++i) {
    const auto &p = pts[i], &q = pts[(i + 1) % pts.size()];
    sum += p.first * q.second - q.first * p.second;
  }
  return sum / 2;
}

// The side of c from the line through a and b: 1 left, -1 right, 0 on it.
int cleanSide(const std::pair<double, double>& a, const std::pair<double, double>& b,
              const std::pair<double, double>& c) {
  const double v = (b.first - a.first) * (c.second - a.second) - (b.second - a.second) * (c.first - a.first);
  return v > 0 ? 1 : v < 0 ? -1 : 0;
}

// True when the loop holds a part of the outline itself rather than being
// a loop turned inside out: it turns the contour's own way (more than 100
// square units), or it crosses or touches itself, so that the wedge turned
// inside out only hangs on to a part turning the right way. Such a loop is
// left to the splitting, which keeps its parts by their turn.
bool cleanLoopHoldsPart(const std::vector<std::pair<double, double>>& pts, float orientation) {
  const size_t n = pts.size();
  if (n < 3) return false;
  if (cleanLoopArea(pts) * orientation >= 100) return true;
  auto within = [](const std::pair<double, double>& a, const std::pair<double, double>& b,
                   const std::pair<double, double>& c) {
    return std::min(a.first, b.first) <= c.first && c.first <= std::max(a.first, b.first) &&
           std::min(a.second, b.second) <= c.second && c.second <= std::max(a.second, b.second);
  };
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 2; j < n; ++j) {
      if (i == 0 && j == n - 1) continue;
      const auto &a = pts[i], &b = pts[i + 1], &c = pts[j], &d = pts[(j + 1) % n];
      const int s1 = cleanSide(a, b, c), s2 = cleanSide(a, b, d), s3 = cleanSide(c, d, a), s4 = cleanSide(c, d, b);
      if (s1 * s2 < 0 && s3 * s4 < 0) return true;
      if ((s1 == 0 && within(a, b, c)) || (s2 == 0 && within(a, b, d)) || (s3 == 0 && within(c, d, a)) ||
          (s4 == 0 && within(c, d, b)))
        return true;
    }
  return false;
}

// True when a growing contour's loop holds ground of the outline rather than
// being only the loop an inner corner leaves: it turns against the contour
// (a counter the growth closes off, more than 100 square units), or it
// crosses itself and a lobe of it turns against the contour (such a
// counter hangs inside the corner's loop), or it crosses itself and holds
// a sharp point (turning back by more than about 143 degrees: the mitre
// spike of an acute corner beside the inner corner, which reaches out of
// the loop). Such a loop is left to the splitting, which keeps that ground.
bool cleanLoopHoldsGrowth(const std::vector<std::pair<double, double>>& pts, float orientation) {
  const size_t n = pts.size();
  if (n < 3) return false;
  if (cleanLoopArea(pts) * orientation <= -100) return true;
  bool sharp = false;
  for (size_t k = 0; k < n && !sharp; ++k) {
    const auto &p0 = pts[(k + n - 1) % n], &p1 = pts[k], &p2 = pts[(k + 1) % n];
    const double ux = p1.first - p0.first, uy = p1.second - p0.second;
    const double vx = p2.first - p1.first, vy = p2.second - p1.second;
    const double lu = std::hypot(ux, uy), lv = std::hypot(vx, vy);
    sharp = lu > 0 && lv > 0 && (ux * vx + uy * vy) < -0.8 * lu * lv;
  }
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 2; j < n; ++j) {
      if (i == 0 && j == n - 1) continue;
      const auto &a = pts[i], &b = pts[i + 1], &c = pts[j], &d = pts[(j + 1) % n];
      const double ex = b.first - a.first, ey = b.second - a.second, fx = d.first - c.first, fy = d.second - c.second;
      const double den = ex * fy - ey * fx;
      if (den == 0) continue;
      const double t = ((c.first - a.first) * fy - (c.second - a.second) * fx) / den;
      const double u = ((c.first - a.first) * ey - (c.second - a.second) * ex) / den;
      if (t <= 0 || t >= 1 || u <= 0 || u >= 1) continue;
      if (sharp) return true;
      // The lobe from the crossing through points i + 1 .. j.
      std::vector<std::pair<double, double>> lobe{{a.first + t * ex, a.second + t * ey}};
      lobe.insert(lobe.end(), pts.begin() + long(i + 1), pts.begin() + long(j + 1));
      const double area = cleanLoopArea(lobe);
      if (area * orientation <= -100 || (cleanLoopArea(pts) - area) * orientation <= -100) return true;
    }
  return false;
}

// True when the rest of the contour, the chords from e round to b, runs
// through the loop. The loop an offset leaves at an inner corner or a
// tight curve lies off by itself; where another stretch of the contour
// runs through it (the offset of a stroke beside it that shrinks away, a
// mitre spike reaching across), the loop's edges also bound the pieces of
// that stretch, and cutting the loop would take those bounds away: a piece
// of the contour would then stand over a notch of the outline. Such a loop
// is left to the splitting. A loop below 100 square units bounds nothing
// of account (the knot of loops where a round end shrinks to a point) and
// is cut all the same.
bool cleanLoopCrossedByRest(const OffsetArrays& arr, const CleanRing& ring, int b, int e,
                            const std::vector<std::pair<double, double>>& loop) {
  const size_t n = loop.size();
  if (n < 3 || std::fabs(cleanLoopArea(loop)) < 100) return false;
  double x0 = HUGE_VAL, x1 = -HUGE_VAL, y0 = HUGE_VAL, y1 = -HUGE_VAL;
  for (const auto& p : loop)
    x0 = std::min(x0, p.first), x1 = std::max(x1, p.first), y0 = std::min(y0, p.second), y1 = std::max(y1, p.second);
  for (int j = e, steps = 0; j != b && steps <= ring.last - ring.first; j = ring.next(j), ++steps) {
    const int k = ring.next(j);
    const std::pair<double, double> p{arr.x[j], arr.y[j]}, q{arr.x[k], arr.y[k]};
    if (std::max(p.first, q.first) < x0 || std::min(p.first, q.first) > x1 || std::max(p.second, q.second) < y0 ||
        std::min(p.second, q.second) > y1)
      continue;
    for (size_t i = 0; i < n; ++i) {
      const auto &c = loop[i], &d = loop[(i + 1) % n];
      if (cleanSide(p, q, c) * cleanSide(p, q, d) < 0 && cleanSide(c, d, p) * cleanSide(c, d, q) < 0) return true;
    }
  }
  return false;
}

void findloop_(const OffsetArrays& arr, ContourRetry& retry, const int& m, const int& window, const int& first,
               const int& last, int& b, int& c, int& d, int& e, const float& orientation, const int& depth,
               float& xx, float& xy, int& status) {
  status = 1;
  const CleanRing ring{first, last};
  const float s = -orientation * arr.state->growth(depth);
  const int lo = ring.prev(ring.prev(m)), hi = ring.next(ring.next(m));
  const int c0 = arr.labels[m] == kInnerCorner ? m : ring.next(m);
  bool skipShort = false;
  for (int n = 1; n <= window; ++n) {
    int cc = c0;
    bool endRound = false;
    for (int k1 = 1; k1 <= n && !endRound; ++k1) {
      cc = ring.prev(cc);
      if (k1 < n && skipShort) continue;
      const int bb = ring.prev(cc);
      if (arr.labels[cc] == kInnerCorner) {
        if (cc == lo) continue;
        break;
      }
      const int k2lo = k1 < n ? n : 1;
      for (int k2 = k2lo; k2 <= n; ++k2) {
        int dd = m;
        for (int q = 1; q < k2; ++q) dd = ring.next(dd);
        const int ee = ring.next(dd);
        if (cc == dd) continue;
        if (ee == bb) return;
        // On a contour of few points the window reaches round to the far
        // side, where a crossing of two elements closes a loop that does not
        // hold m: the part from cc to dd then holds most of the contour, and
        // cutting it as m's loop would keep only that far loop.
        const int size = last - first, spans = ((dd - cc) % size + size) % size + 1;
        if (2 * spans > size) continue;
        if (arr.labels[ee] == kInnerCorner && ee != hi) {
          skipShort = true;
          endRound = true;
          break;
        }
        // The crossing is taken on the plain labels.
        const int16_t keep[4] = {arr.labels[bb], arr.labels[cc], arr.labels[dd], arr.labels[ee]};
        const int pos[4] = {bb, cc, dd, ee};
        for (int q = 0; q < 4; ++q)
          if (arr.labels[pos[q]] > kMark) arr.labels[pos[q]] = int16_t(arr.labels[pos[q]] - kMark);
        float ox = 0, oy = 0;
        int st = 1;
        ik_segment_intersection_(arr.labels, arr.x, arr.y, arr.tx, arr.ty, arr.aux, bb, cc, dd, ee, ox, oy, st);
        for (int q = 3; q >= 0; --q) arr.labels[pos[q]] = keep[q];
        if (st != 0) continue;
        CleanChord da = cleanChord(arr, bb, cc), db = cleanChord(arr, dd, ee);
        segmentdirat_(arr, arr.labels, bb, cc, ox, oy, da.x, da.y);
        segmentdirat_(arr, arr.labels, dd, ee, ox, oy, db.x, db.y);
        // Where a shrinking contour pinches, the "loop" can hold a part of
        // the outline itself, and where a growing contour closes a gap, it
        // can be the counter the growth closes off (it turns against the
        // contour, where the loops an inner corner leaves turn its way, or
        // hangs in such a loop as a lobe) or hold a mitre spike: neither is
        // a loop to cut.
        const float grows = arr.state->growth(depth);
        const auto loop = cleanLoop(arr, ring, cc, dd, ox, oy);
        const bool part = grows < 0 ? cleanLoopHoldsPart(loop, orientation) : cleanLoopHoldsGrowth(loop, orientation);
        // A growing contour's loop that another stretch of the contour runs
        // through is where a gap between strokes closes, and the ground it
        // holds beyond that stretch (the mitre of a corner beside a slot
        // that the growth fills) is ground the growth covers, which cutting
        // the loop at its crossing loses. Such loops are noted as they are
        // cut; on the second clean-up of a contour that lost ground so (see
        // cleancontour_) they are held back, and so is every later loop that
        // takes in one of their points (a wider loop round the held one, the
        // whole of a thin stroke beside a junction, would cut away that
        // ground and the stroke with it). Only the loops of a contour that
        // an inward pass shrinks are held back otherwise; those of a counter
        // that an outward pass shrinks are cut (held back, a small
        // counter's loops took the counter with them).
        const bool cuttable = (da.x * db.y - da.y * db.x) * s > 0 && !part;
        bool held = false;
        if (cuttable && grows > 0) {
          if (retry.hold_growth)
            for (const auto& q : loop)
              held = held || retry.held.count(q) > 0;
          if (!held && cleanLoopCrossedByRest(arr, ring, bb, ee, loop)) {
            if (retry.hold_growth)
              held = true, retry.held.insert(loop.begin() + 1, loop.end());
            else
              ++retry.cut_crossed;
          }
        }
        if (cuttable && !held &&
            !(grows < 0 && arr.state->pass_sign < 0 && cleanLoopCrossedByRest(arr, ring, bb, ee, loop))) {
          b = bb, c = cc, d = dd, e = ee, xx = ox, xy = oy;
          status = 0;
          return;
        }
        break;
      }
    }
  }
}

namespace {

// The point at angle t on the first or second circle of the arc onto
// `run`, its tangent pointing at X.
void cleanPushArcPoint(const CleanBiarc& arc, bool useSecond, float t, float xx, float xy,
                       std::vector<CleanPoint>& run) {
  const float r = useSecond ? arc.r1 : arc.r0;
  const float qx = useSecond ? arc.q1x : arc.q0x, qy = useSecond ? arc.q1y : arc.q0y;
  const float px = qx + r * std::sin(t), py = qy - r * std::cos(t);
  float len = 0, ux = 0, uy = 0;
  unit_vector_(px, py, xx, xy, len, ux, uy);
  run.push_back({kCurve, px, py, ux, uy, 0});
}

// Where a loop is cut at the crossing X and its arriving element b..c is an
// arc: X's arriving direction, and onto `run` the point of the arc that
// takes the turn into X (none within five degrees). False when the element
// is no arc.
bool cleanArcIntoCrossing(const OffsetArrays& arr, int b, int c, float xx, float xy, std::vector<CleanPoint>& run,
                          float& arriveX, float& arriveY) {
  const CleanBiarc arc = cleanBiarc(arr, b, c);
  if (!arc.ok) return false;
  const CleanChord ch = cleanChord(arr, b, c);
  const bool second = cleanOnSecond(arc, xx, xy, ch.x, ch.y);
  cleanArcDirection(arc, second, xx, xy, arriveX, arriveY);
  const float tb = std::atan2(arr.ty[b], arr.tx[b]);
  const float half = angle_diff_(std::atan2(arriveY, arriveX), tb) / 2;
  const float chordTurn = angle_diff_(std::atan2(ch.y, ch.x), tb);
  const bool useSecond = second && !(std::fabs(half) < std::fabs(chordTurn));
  if (std::fabs(half) > kFiveDegrees) cleanPushArcPoint(arc, useSecond, tb + half, xx, xy, run);
  return true;
}

// The same for the leaving element d..e: X's leaving direction, and the
// point of the arc that takes the turn out of X.
bool cleanArcOutOfCrossing(const OffsetArrays& arr, int d, int e, float xx, float xy, std::vector<CleanPoint>& run,
                           float& leaveX, float& leaveY) {
  const CleanBiarc arc = cleanBiarc(arr, d, e);
  if (!arc.ok) return false;
  const CleanChord ch = cleanChord(arr, d, e);
  const bool second = cleanOnSecond(arc, xx, xy, ch.x, ch.y);
  cleanArcDirection(arc, second, xx, xy, leaveX, leaveY);
  float ex = 0, ey = 0;
  cleanEndTangent(arr, e, ex, ey);
  const float te = std::atan2(ey, ex);
  const float half = angle_diff_(te, std::atan2(leaveY, leaveX)) / 2;
  const float chordTurn = angle_diff_(te, std::atan2(ch.y, ch.x));
  const bool useSecond = second || std::fabs(half) < std::fabs(chordTurn);
  if (std::fabs(half) > kFiveDegrees) cleanPushArcPoint(arc, useSecond, te - half, xx, xy, run);
  return true;
}

// The contour first..last as it will be with the loop c..e replaced by
// `run`, built aside so that nothing is removed before the replacement is
// known to fit; in newMarked the position the marked point moves to.
std::vector<CleanPoint> cleanContourWithout(const OffsetArrays& arr, int first, int last, int b, int c, int e,
                                            int marked, const std::vector<CleanPoint>& run, int& newMarked) {
  std::vector<CleanPoint> pts;
  if (c < e) {
    for (int i = first; i < c; ++i) pts.push_back(cleanGet(arr, i));
    for (const CleanPoint& p : run) pts.push_back(p);
    newMarked = first + int(pts.size()) - 1;
    for (int i = e; i <= last; ++i) pts.push_back(cleanGet(arr, i));
  } else {
    for (const CleanPoint& p : run) pts.push_back(p);
    for (int i = e; i <= b; ++i) pts.push_back(cleanGet(arr, i));
    CleanPoint close = pts.front();
    pts.push_back(close);
    pts.front().label = kStart;
    newMarked = e <= marked ? first + int(pts.size()) - 1 : first + int(run.size()) - 1;
  }
  return pts;
}

}  // namespace

void cutloop_(OffsetArrays& arr, const int& first, int& last, const int& b, const int& c, const int& d, const int& e,
              const float& xx, const float& xy, int& marked, int& status) {
  status = 0;
  auto plain = [&](int i) { return int16_t(arr.labels[i] > kMark ? arr.labels[i] - kMark : arr.labels[i]); };
  std::vector<CleanPoint> run;
  float arriveX = 0, arriveY = 0, leaveX = 0, leaveY = 0;
  const bool curvedA =
      (plain(b) == kCurve || plain(c) == kCurve) && cleanArcIntoCrossing(arr, b, c, xx, xy, run, arriveX, arriveY);
  run.push_back({kCorner, xx, xy, 0, 0, 0});
  const size_t xAt = run.size() - 1;
  const bool curvedB =
      (plain(d) == kCurve || plain(e) == kCurve) && cleanArcOutOfCrossing(arr, d, e, xx, xy, run, leaveX, leaveY);
  if (curvedB) run[xAt].tx = leaveX, run[xAt].ty = leaveY;
  int newMarked = 0;
  const std::vector<CleanPoint> pts = cleanContourWithout(arr, first, last, b, c, e, marked, run, newMarked);
  const int oldN = last - first + 1, newN = int(pts.size());
  if (int64_t(arr.count) - oldN + newN >= arr.capacity) {
    status = 1;
    return;
  }
  std::vector<OffsetPoint> ins(pts.size());
  for (size_t k = 0; k < pts.size(); ++k) {
    ins[k].label = pts[k].label;
    ins[k].x = pts[k].x, ins[k].y = pts[k].y;
    ins[k].tx = pts[k].tx, ins[k].ty = pts[k].ty, ins[k].aux = pts[k].aux;
  }
  removerun_(first - 1, oldN, arr);
  insertrun_(first - 1, newN, arr, ins, status);
  if (status != 0) return;
  last = first + newN - 1;
  // Arriving tangent of X when A is curved.
  int xPos = c < e ? first + (c - first) + int(xAt) : first + int(xAt);
  if (curvedA && xPos > 2) arr.aux[xPos - 2] = arriveX, arr.aux[xPos - 1] = arriveY;
  if (c >= e && xAt == 0) {
    if (curvedB) arr.tx[last] = leaveX, arr.ty[last] = leaveY;
    if (curvedA && last > 2) arr.aux[last - 2] = arriveX, arr.aux[last - 1] = arriveY;
  }
  marked = newMarked;
  if (marked >= first && marked <= last && arr.labels[marked] > kMark)
    arr.labels[marked] = int16_t(arr.labels[marked] - kMark);
}

void cutloops_(OffsetArrays& arr, SplitWork& work, const float& orientation, const int& depth, const int& first,
               int& last, int& status) {
  status = 0;
  if (arr.state->overlap_mode < 2 && last - first >= 3) {
    cleanTangents(arr, work, first, last);
    for (int window : {5, 15}) {
      for (int i = first + 1; i <= last; ++i) {
        if (arr.labels[i] <= kMark) continue;
        int b = 0, c = 0, d = 0, e = 0, st = 1;
        float xx = 0, xy = 0;
        findloop_(arr, work.retry, i, window, first, last, b, c, d, e, orientation, depth, xx, xy, st);
        if (st != 0) continue;
        int marked = i;
        cutloop_(arr, first, last, b, c, d, e, xx, xy, marked, st);
        if (st == 1) {
          cleanTangents(arr, work, first, last);
          continue;
        }
        i = marked;
        cleanTangents(arr, work, first, last);
      }
    }
  }
  for (int i = first; i <= last; ++i)
    if (arr.labels[i] > kMark) arr.labels[i] = int16_t(arr.labels[i] - kMark);
  removezigzags_(arr, first, last);
}

namespace {

// Points first..last of the pass, every field.
std::vector<OffsetPoint> cleanRun(const OffsetArrays& arr, int first, int last) {
  std::vector<OffsetPoint> run;
  for (int i = first; i <= last; ++i)
    run.push_back({arr.x[i], arr.y[i], arr.tx[i], arr.ty[i], arr.aux[i], arr.labels[i]});
  return run;
}

// Puts `run` in place of points first..last; false where it does not fit.
bool cleanPutRun(OffsetArrays& arr, int first, int& last, const std::vector<OffsetPoint>& run) {
  const int oldN = last - first + 1, newN = int(run.size());
  if (int64_t(arr.count) - oldN + newN >= arr.capacity) return false;
  removerun_(first - 1, oldN, arr);
  int st = 0;
  insertrun_(first - 1, newN, arr, run, st);
  if (st != 0) return false;
  last = first + newN - 1;
  return true;
}

// The distance from (px, py) to the segment from (ax, ay) to (bx, by).
double cleanSegmentDistance(double px, double py, double ax, double ay, double bx, double by) {
  double qx = 0, qy = 0;
  return segmentFoot(px, py, ax, ay, bx, by, qx, qy);
}

// Whether the ring of points first..last winds round (px, py), over its
// points (a growing contour's raw offset winds round every point of the
// ground the growth covers, round none outside it: the loops an inner
// corner leaves wind round their ground twice).
bool cleanWinds(IkArray<const float> x, IkArray<const float> y, int first, int last, double px, double py) {
  int winding = 0;
  for (int i = first, j = last; i <= last; j = i++) {
    const double ax = x[j], ay = y[j], bx = x[i], by = y[i];
    const double side = (bx - ax) * (py - ay) - (px - ax) * (by - ay);
    if (ay <= py && by > py && side > 0) ++winding;
    if (ay > py && by <= py && side < 0) --winding;
  }
  return winding != 0;
}

// A point well inside the ring of points first..last: of a grid over its
// box, the point inside it farthest from its edges; false where none is.
bool cleanInside(const OffsetArrays& arr, int first, int last, double& px, double& py) {
  double x0 = HUGE_VAL, x1 = -HUGE_VAL, y0 = HUGE_VAL, y1 = -HUGE_VAL;
  for (int i = first; i <= last; ++i)
    x0 = std::min(x0, double(arr.x[i])), x1 = std::max(x1, double(arr.x[i])), y0 = std::min(y0, double(arr.y[i])),
    y1 = std::max(y1, double(arr.y[i]));
  constexpr int kGrid = 12;
  double best = 0;
  for (int gx = 1; gx < kGrid; ++gx)
    for (int gy = 1; gy < kGrid; ++gy) {
      const double qx = x0 + (x1 - x0) * gx / kGrid, qy = y0 + (y1 - y0) * gy / kGrid;
      if (!cleanWinds(arr.x, arr.y, first, last, qx, qy)) continue;
      double near = HUGE_VAL;
      for (int i = first, j = last; i <= last; j = i++)
        near = std::min(near, cleanSegmentDistance(qx, qy, arr.x[j], arr.y[j], arr.x[i], arr.y[i]));
      if (near > best) best = near, px = qx, py = qy;
    }
  return best > 0;
}

// What the contours of points first..last hold, judged against the raw
// offset `source`: the ground their pieces cover that run the contour's
// way (over their points; range_area_ gives the area without its sign),
// and how many of the pieces that run the other way are counters the
// growth closes off (the raw offset winds round none of their ground) and
// how many are not.
struct CleanHolding {
  double ground = 0;
  int counters = 0, false_counters = 0;
  // The counters the growth closes off, each with a point of its ground.
  std::vector<std::vector<OffsetPoint>> closed;
  std::vector<std::pair<double, double>> inside;
};

CleanHolding cleanHolding(const OffsetArrays& arr, int first, int last, float orientation,
                          const std::vector<OffsetPoint>& source) {
  std::vector<float> sx, sy;
  for (const OffsetPoint& p : source) sx.push_back(p.x), sy.push_back(p.y);
  CleanHolding h;
  for (int f = first; f <= last;) {
    int l = f;
    while (l < last && arr.labels[l + 1] != kStart) ++l;
    float area = 0, o = 0;
    int open = 0, st = 0;
    if (l - f >= 2) {
      range_area_(arr.x, arr.y, f, l, area, open);
      contour_orientation_(arr.labels, arr.x, arr.y, f, l, o, st);
    }
    if (st == 0 && o == orientation) h.ground += area;
    double px = 0, py = 0;
    if (st == 0 && o != 0 && o != orientation && cleanInside(arr, f, l, px, py)) {
      const bool closed = !cleanWinds(sx, sy, 1, int(sx.size()), px, py);
      (closed ? h.counters : h.false_counters) += 1;
      if (closed) h.closed.push_back(cleanRun(arr, f, l)), h.inside.emplace_back(px, py);
    }
    f = l + 1;
  }
  return h;
}

// The contours of a run of points, ready for cover tests: their points and
// where each starts and ends, with its direction against the contour's.
struct CleanRings {
  std::vector<float> x, y;
  std::vector<int16_t> labels;
  std::vector<std::pair<int, int>> rings;
  std::vector<int> sign;
  CleanRings(const std::vector<OffsetPoint>& run, float orientation) {
    for (const OffsetPoint& p : run) x.push_back(p.x), y.push_back(p.y), labels.push_back(p.label);
    const int n = int(run.size());
    for (int f = 1; f <= n;) {
      int l = f;
      while (l < n && labels[size_t(l)] != kStart) ++l;
      float o = 0;
      int st = 0;
      if (l - f >= 2) contour_orientation_(labels, x, y, f, l, o, st);
      if (st == 0 && o != 0) rings.emplace_back(f, l), sign.push_back(o == orientation ? 1 : -1);
      f = l + 1;
    }
  }
  // Whether they cover (px, py), each counted by its direction.
  bool covers(double px, double py) const {
    int cover = 0;
    for (size_t r = 0; r < rings.size(); ++r)
      if (cleanWinds(x, y, rings[r].first, rings[r].second, px, py)) cover += sign[r];
    return cover > 0;
  }
};

void cleanOnce(OffsetArrays& arr, SplitWork& work, const float& orientation, const int& depth, const int& k,
               const int& first, int& last, int& pieces, IkArray<int32_t> starts, int& status) {
  if (first < last) {
    marksharpturns_(arr, first, last);
    cutloops_(arr, work, orientation, depth, first, last, status);
    if (status != 0) return;
    if (last > first) spacecontrolpoints_(arr, first, last, 100);
    mergeclosepoints_(arr, first, last, 1, 1);
  }
  if (arr.state->overlap_mode == 1 || arr.state->overlap_mode > 2) {
    splitoverlaps_(arr, work, first, last, orientation, depth, pieces, status);
    if (status == 0 && k >= 1 && k <= starts.size()) starts[k] = first;
  }
}

// Whether `run` leaves ground uncovered that the raw offset `source` holds:
// a point of the raw offset (its points and points along its chords, which
// lie on the ground the growth covers or at its edge) outside `run`, more
// than `reach` from its edges.
bool cleanLosesGround(const std::vector<OffsetPoint>& run, float orientation, const std::vector<OffsetPoint>& source,
                      double reach) {
  const CleanRings rings(run, orientation);
  for (size_t i = 0; i < source.size() * 4; ++i) {
    const OffsetPoint &p = source[i / 4], &q = source[(i / 4 + 1) % source.size()];
    const double t = double(i % 4) / 4, px = p.x + t * (q.x - p.x), py = p.y + t * (q.y - p.y);
    if (rings.covers(px, py)) continue;
    double near = HUGE_VAL;
    for (size_t j = 0, f = 0; j < run.size() && near > reach; ++j) {
      if (run[j].label == kStart) f = j;
      const bool closes = j + 1 == run.size() || run[j + 1].label == kStart;
      const OffsetPoint &a = run[j], &b = closes ? run[f] : run[j + 1];
      near = std::min(near, cleanSegmentDistance(px, py, a.x, a.y, b.x, b.y));
    }
    if (near > reach) return true;
  }
  return false;
}

}  // namespace

// A growing contour is cleaned with every loop cut. Where a loop that the
// rest of the contour runs through held ground that the result does not
// cover, or the result has a false counter (ground the raw offset winds
// round, bounded by that stretch), it is cleaned once more holding such
// loops back, and keeps whichever of the two the raw offset bears out.
// Holding a loop keeps the ground beyond the stretch, but the splitting
// then has to part pieces that can overlap along an edge they share (the
// offsets of two bars' ends in one line), which it cannot: it keeps the
// largest of them, and the ground of the others is lost, or it takes a
// counter to be covered twice and drops it. The one that covers more
// ground is kept; where both cover the same, the one cut unless holding
// leaves fewer false counters and as many true ones.
void cleancontour_(OffsetArrays& arr, SplitWork& work, const float& orientation, const int& depth, const int& k,
                   const int& first, int& last, int& pieces, IkArray<int32_t> starts, int& status) {
  status = 0;
  pieces = last >= first ? 1 : 0;
  if (arr.state->overlap_mode == 0) return;
  const bool grows = arr.state->growth(depth) > 0;
  ContourRetry& retry = work.retry;
  const bool splits = arr.state->overlap_mode == 1 || arr.state->overlap_mode > 2;
  const std::vector<OffsetPoint> source = grows && splits ? cleanRun(arr, first, last) : std::vector<OffsetPoint>{};
  retry.held.clear();
  retry.cut_crossed = 0;
  retry.hold_growth = false;
  cleanOnce(arr, work, orientation, depth, k, first, last, pieces, starts, status);
  if (status != 0 || !grows || !splits || retry.cut_crossed == 0) return;
  const std::vector<OffsetPoint> cut = cleanRun(arr, first, last);
  const CleanHolding byCutting = cleanHolding(arr, first, last, orientation, source);
  const double reach = 0.1 * std::min(arr.state->pass_dx, arr.state->pass_dy);
  if (byCutting.false_counters == 0 && !cleanLosesGround(cut, orientation, source, reach)) return;
  const int cutPieces = pieces;
  if (!cleanPutRun(arr, first, last, source)) return void(status = 1);
  retry.hold_growth = true;
  int st = 0;
  cleanOnce(arr, work, orientation, depth, k, first, last, pieces, starts, st);
  retry.hold_growth = false;
  bool hold = st == 0 && !retry.held.empty();
  std::vector<OffsetPoint> run;
  if (hold) {
    const CleanHolding byHolding = cleanHolding(arr, first, last, orientation, source);
    const double eps = 1e-5 * std::max(byHolding.ground, byCutting.ground);
    hold = byHolding.ground > byCutting.ground + eps ||
           (byHolding.ground >= byCutting.ground - eps && byHolding.false_counters < byCutting.false_counters &&
            byHolding.counters >= byCutting.counters);
  }
  if (hold) {
    // A counter that cutting closed off and holding covered is one the
    // splitting took to be covered twice: it is added to the pieces held.
    run = cleanRun(arr, first, last);
    const CleanRings held(run, orientation);
    for (size_t c = 0; c < byCutting.closed.size(); ++c)
      if (held.covers(byCutting.inside[c].first, byCutting.inside[c].second))
        run.insert(run.end(), byCutting.closed[c].begin(), byCutting.closed[c].end()), ++pieces;
  } else {
    run = cut;
    pieces = cutPieces;
  }
  if (!cleanPutRun(arr, first, last, run)) return void(status = 1);
  if (k >= 1 && k <= starts.size()) starts[k] = first;
}
