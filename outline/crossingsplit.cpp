// Self-crossing contours cut into loops: each contour as a ring of lines
// and cubic segments, flattened to find where two of its segments cross,
// the crossing refined on the curves themselves, the two segments cut there
// and the ring parted into the two loops the crossing closes, each loop cut
// again until none crosses itself. An IK contour is taken as the ring of
// lines through its points.
#include "outline/crossingsplit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

#include "outline/cubicsegment.h"
#include "outline/kxb.h"

namespace crossingsplit {
namespace {

using cubicsegment::at;
using cubicsegment::cross;
using cubicsegment::cut;
using cubicsegment::derivative;
using cubicsegment::P;
using cubicsegment::Seg;

struct Box {
  double x0, x1, y0, y1;
};
Box boxOf(const Seg& s) {
  double x0 = s.p[0].x, x1 = x0, y0 = s.p[0].y, y1 = y0;
  for (const P& q : s.p) {
    x0 = std::min(x0, q.x), x1 = std::max(x1, q.x);
    y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
  }
  return {x0, x1, y0, y1};
}
bool meet(const Box& a, const Box& b) { return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1; }

constexpr int kChords = cubicsegment::kCubicChords;

// The ends of the segment's chords (kChords of a curve, one of a line),
// into `out`; their count.
int chordsOf(const Seg& s, P* out) {
  if (!s.curve) {
    out[0] = at(s, 0.0), out[1] = at(s, 1.0);
    return 2;
  }
  const P* p = s.p.data();
  for (const std::array<double, 4>& w : cubicsegment::kCubicChordEnds)
    *out++ = {w[0] * p[0].x + w[1] * p[1].x + w[2] * p[2].x + w[3] * p[3].x,
              w[0] * p[0].y + w[1] * p[1].y + w[2] * p[2].y + w[3] * p[3].y};
  return kChords + 1;
}

// How a segment's chord ends run: kOneWay where they never turn back in x
// nor in y (no end is not a number), kRightward and kUpward where x and y
// do not fall. Such a segment's chords that meet a box are one run of them.
enum : uint8_t { kOneWay = 1, kRightward = 2, kUpward = 4 };
uint8_t wayOf(const P* c, size_t n) {
  bool up = true, down = true, right = true, left = true;
  for (size_t i = 0; i + 1 < n; ++i) {
    right &= c[i].x <= c[i + 1].x, left &= c[i].x >= c[i + 1].x;
    up &= c[i].y <= c[i + 1].y, down &= c[i].y >= c[i + 1].y;
  }
  if (!(right || left) || !(up || down)) return 0;
  return uint8_t(kOneWay | (right ? kRightward : 0) | (up ? kUpward : 0));
}

// The ends of each segment's chords, one after another: segment k's lie
// from first[k] to first[k + 1].
struct ChordEnds {
  std::vector<P> ends;
  std::vector<size_t> first;
  const P* of(size_t k) const { return ends.data() + first[k]; }
  size_t count(size_t k) const { return first[k + 1] - first[k]; }
};

// A proper crossing of chords p0-p1 and q0-q1 (no end of either on the
// other): the fractions along each.
bool chordCrossing(const P& p0, const P& p1, const P& q0, const P& q1, double& u, double& v) {
  const double d1 = cross(p0, p1, q0), d2 = cross(p0, p1, q1), d3 = cross(q0, q1, p0), d4 = cross(q0, q1, p1);
  if (!((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) || !((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return false;
  u = d3 / (d3 - d4);
  v = d1 / (d1 - d2);
  return true;
}

// The crossing refined on the two segments by Newton's method from the
// chords' estimate; false where the method does not settle on a point of
// both within a thousandth of a unit.
bool refine(const Seg& a, const Seg& b, double& t, double& s) {
  double ta = t, sb = s;
  for (int k = 0; k < 16; ++k) {
    const P pa = at(a, ta), pb = at(b, sb), da = derivative(a, ta), db = derivative(b, sb);
    const double fx = pa.x - pb.x, fy = pa.y - pb.y;
    const double det = -da.x * db.y + db.x * da.y;
    if (std::fabs(det) < 1e-12) return false;
    const double dt = (-db.y * fx + db.x * fy) / det, ds = (da.x * fy - da.y * fx) / det;
    ta -= dt, sb -= ds;
    if (!(ta > 0 && ta < 1 && sb > 0 && sb < 1)) return false;
    if (std::fabs(dt) < 1e-12 && std::fabs(ds) < 1e-12) break;
  }
  const P pa = at(a, ta), pb = at(b, sb);
  if (!(std::hypot(pa.x - pb.x, pa.y - pb.y) < 1e-3)) return false;
  t = ta, s = sb;
  return true;
}

struct Crossing {
  size_t a, b;  // segments, a < b
  double t, s;
};

// The sine of the smallest angle at which two segments may cross to be cut
// there (10 degrees): sides that cross at a flatter angle (the sides of a
// crack just short of its tip) are left to the offset and the engine, which
// take them as they stand.
constexpr double kCrossingSine = 0.17365;

// The crossings of two segments of the ring, in the ring's order: proper
// crossings of their chords that settle on both curves, at an angle of 10
// degrees or more.
// Chord pairs tried for one contour, at most: a contour of thousands of
// segments laid over one another is left as it is past that.
constexpr long kChordPairBudget = 4000000;

// The box of a run of chords (a point that is not a number left out: no
// chord through it crosses anything).
Box spanOf(const P* c, size_t n) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  Box b{inf, -inf, inf, -inf};
  for (size_t k = 0; k < n; ++k) {
    const P& q = c[k];
    if (q.x < b.x0) b.x0 = q.x;
    if (q.x > b.x1) b.x1 = q.x;
    if (q.y < b.y0) b.y0 = q.y;
    if (q.y > b.y1) b.y1 = q.y;
  }
  return b;
}

// The chords of c (by their first point; n ends, kChords + 1 at most)
// whose box meets `box` (as meet tests it), in order, into `out`; their
// count.
size_t reaching(const P* c, size_t n, const Box& box, size_t* out) {
  size_t k = 0;
  const double bx0 = box.x0, bx1 = box.x1, by0 = box.y0, by1 = box.y1;
  for (size_t i = 0; i + 1 < n; ++i) {
    const double x0 = std::min(c[i].x, c[i + 1].x), x1 = std::max(c[i].x, c[i + 1].x),
                 y0 = std::min(c[i].y, c[i + 1].y), y1 = std::max(c[i].y, c[i + 1].y);
    if (x0 <= bx1 && bx0 <= x1 && y0 <= by1 && by0 <= y1) out[k++] = i;
  }
  return k;
}

// The box of chord ends that run one way: that of the first and last.
Box spanOfOneWay(const P* c, size_t n) {
  const P &a = c[0], &b = c[n - 1];
  return {std::min(a.x, b.x), std::max(a.x, b.x), std::min(a.y, b.y), std::max(a.y, b.y)};
}

// reaching for chord ends that run one way (wayOf): along x, a chord's box
// is from its first end to its second (or back), so the chords whose box
// starts at or before the box's end run from the first chord on, and those
// whose box ends at or after its start run to the last: the chords that
// meet it in x are where the two runs overlap, each found by bisection;
// likewise in y.
size_t reachingOneWay(const P* c, size_t n, const Box& box, uint8_t way, size_t* out) {
  const size_t chords = n - 1;
  size_t from = 0, to = chords;
  // The first chord from which `after` holds (it holds for every chord
  // after one where it holds), or `chords` where it holds for none.
  auto firstOf = [chords](auto after) {
    if (after(0)) return size_t(0);
    if (!after(chords - 1)) return chords;
    size_t lo = 1, hi = chords - 1;
    while (lo < hi) {
      const size_t mid = (lo + hi) / 2;
      if (after(mid))
        hi = mid;
      else
        lo = mid + 1;
    }
    return lo;
  };
  auto axis = [&](double P::*v, double low, double high, bool rising) {
    // A chord's box along the axis: from c[i] to c[i + 1] rising, else
    // from c[i + 1] to c[i].
    if (rising) {
      from = std::max(from, firstOf([&](size_t i) { return low <= c[i + 1].*v; }));
      to = std::min(to, firstOf([&](size_t i) { return !(c[i].*v <= high); }));
    } else {
      from = std::max(from, firstOf([&](size_t i) { return c[i + 1].*v <= high; }));
      to = std::min(to, firstOf([&](size_t i) { return !(low <= c[i].*v); }));
    }
  };
  axis(&P::x, box.x0, box.x1, way & kRightward);
  if (from < to) axis(&P::y, box.y0, box.y1, way & kUpward);
  size_t k = 0;
  for (size_t i = from; i < to; ++i) out[k++] = i;
  return k;
}

std::vector<Crossing> crossingsOf(const std::vector<Seg>& ring, long& budget) {
  const size_t n = ring.size();
  std::vector<Crossing> found;
  // Arrays kept from call to call (a call ends before the next begins: the
  // caller goes on with `found` alone).
  thread_local std::vector<Box> keptBoxes, keptSpans;
  thread_local ChordEnds keptChords;
  thread_local std::vector<uint8_t> keptWays;
  // Taken once: each use of a thread_local object goes through its
  // wrapper, and the loops below use them for every pair.
  std::vector<Box>& boxes = keptBoxes;
  std::vector<Box>& spans = keptSpans;
  ChordEnds& chords = keptChords;
  std::vector<uint8_t>& ways = keptWays;
  boxes.clear(), spans.clear(), ways.clear();
  chords.ends.resize(ring.size() * (kChords + 1));
  chords.first.assign(1, 0);
  for (const Seg& s : ring) {
    const P* const ends = chords.ends.data() + chords.first.back();
    const size_t count = size_t(chordsOf(s, chords.ends.data() + chords.first.back()));
    chords.first.push_back(chords.first.back() + count);
    const uint8_t way = wayOf(ends, count);
    boxes.push_back(boxOf(s)), ways.push_back(way);
    spans.push_back(way ? spanOfOneWay(ends, count) : spanOf(ends, count));
  }
  auto reachingOf = [&](size_t k, const P* c, size_t n, const Box& box, size_t* out) {
    return ways[k] ? reachingOneWay(c, n, box, ways[k], out) : reaching(c, n, box, out);
  };
  // The chords of each segment of a pair that reach into the other's
  // chords' box: only those can cross one of its chords.
  size_t ia[kChords], jb[kChords];
  // Each pair tried costs the budget one, and the chords of a pair whose
  // boxes meet their product: the pairs whose boxes do not meet are paid
  // for together, up to the next pair that meets, leaving the budget as
  // one at a time would (-1 where it runs out, one less where it is
  // already spent).
  auto spend = [&](size_t pairs) {
    if (budget >= long(pairs)) return budget -= long(pairs), true;
    budget = budget >= 0 ? -1 : budget - 1;
    return false;
  };
  const Box* const box = boxes.data();
  for (size_t a = 0; a < n; ++a) {
    size_t paid = a;  // the pairs (a, b) up to b = paid are paid for
    const Box boxA = box[a];
    for (size_t b = a + 1; b < n; ++b) {
      if (!meet(boxA, box[b])) continue;
      if (!spend(b - paid)) return found;
      paid = b;
      const P *ca = chords.of(a), *cb = chords.of(b);
      const size_t na = chords.count(a), nb = chords.count(b);
      budget -= long(na * nb);
      const size_t ra = reachingOf(a, ca, na, spans[b], ia);
      if (ra == 0) continue;
      const size_t rb = reachingOf(b, cb, nb, spans[a], jb);
      for (size_t m = 0; m < ra; ++m)
        for (size_t q = 0; q < rb; ++q) {
          const size_t i = ia[m], j = jb[q];
          double u = 0, v = 0;
          if (!chordCrossing(ca[i], ca[i + 1], cb[j], cb[j + 1], u, v)) continue;
          const double ka = double(na - 1), kb = double(nb - 1);
          Crossing c{a, b, (double(i) + u) / ka, (double(j) + v) / kb};
          if (!refine(ring[a], ring[b], c.t, c.s)) continue;
          const P da = derivative(ring[a], c.t), db = derivative(ring[b], c.s);
          const double la = std::hypot(da.x, da.y), lb = std::hypot(db.x, db.y);
          if (!(la > 0 && lb > 0) || std::fabs(da.x * db.y - da.y * db.x) < kCrossingSine * la * lb) continue;
          found.push_back(c);
          if (found.size() >= 64) return found;
        }
    }
    if (n - 1 > paid && !spend(n - 1 - paid)) return found;
  }
  return found;
}

double areaOf(const std::vector<Seg>& ring) {
  double twice = 0;
  P c[kChords + 1];
  for (const Seg& s : ring) {
    const int n = chordsOf(s, c);
    for (int i = 0; i + 1 < n; ++i) twice += c[i].x * c[i + 1].y - c[i + 1].x * c[i].y;
  }
  return twice / 2;
}

double lengthOf(const Seg& s) {
  double l = 0;
  P c[kChords + 1];
  const int n = chordsOf(s, c);
  for (int i = 0; i + 1 < n; ++i) l += std::hypot(c[i + 1].x - c[i].x, c[i + 1].y - c[i].y);
  return l;
}

// The ring cut at its first crossing into two loops.
void cutRing(const std::vector<Seg>& ring, const Crossing& c, std::vector<Seg>& one, std::vector<Seg>& two) {
  Seg aBefore, aAfter, bBefore, bAfter;
  cut(ring[c.a], c.t, aBefore, aAfter);
  cut(ring[c.b], c.s, bBefore, bAfter);
  // Both loops meet at one point: where the first segment was cut.
  const P x = aAfter.p[0];
  aAfter.p[0] = bBefore.p[3] = bAfter.p[0] = aBefore.p[3] = x;
  if (!aAfter.curve) aAfter.p[1] = aAfter.p[0];
  if (!bBefore.curve) bBefore.p[2] = bBefore.p[3];
  if (!bAfter.curve) bAfter.p[1] = bAfter.p[0];
  if (!aBefore.curve) aBefore.p[2] = aBefore.p[3];
  aBefore.endLabel = bBefore.endLabel = KXB_ANCHOR;
  auto keep = [](std::vector<Seg>& loop, const Seg& s) {
    if (lengthOf(s) > 1e-6) loop.push_back(s);
  };
  one.clear(), two.clear();
  keep(one, aAfter);
  for (size_t k = c.a + 1; k < c.b; ++k) one.push_back(ring[k]);
  keep(one, bBefore);
  keep(two, bAfter);
  for (size_t k = c.b + 1; k < ring.size(); ++k) two.push_back(ring[k]);
  for (size_t k = 0; k < c.a; ++k) two.push_back(ring[k]);
  keep(two, aBefore);
}

// The ring cut at its crossings into loops, appended to `out`. A crossing
// is cut only where each of its two loops holds ground of its own (a
// hundredth of the ring's box or more): a loop smaller than that (a hair
// where two sides cross beside a corner) stays with the contour.
// `found`: the ring's crossings where they are already known.
void loopsOf(std::vector<Seg> ring, std::vector<std::vector<Seg>>& out, double least, int depth, long& budget,
             const std::vector<Crossing>* found = nullptr) {
  if (depth <= 64 && ring.size() >= 2 && budget > 0)
    for (const Crossing& c : found ? *found : crossingsOf(ring, budget)) {
      std::vector<Seg> one, two;
      cutRing(ring, c, one, two);
      if (one.size() < 2 || two.size() < 2 || std::fabs(areaOf(one)) < least || std::fabs(areaOf(two)) < least)
        continue;
      loopsOf(std::move(one), out, least, depth + 1, budget);
      loopsOf(std::move(two), out, least, depth + 1, budget);
      return;
    }
  out.push_back(std::move(ring));
}

}  // namespace
}  // namespace crossingsplit

namespace crossingsplit {
namespace {

// Both forms: cubic points (anchors and pairs of controls), or IK points
// (each on the contour, the contour taken as the ring of lines through
// them).
bool splitContours(std::vector<int16_t>& labels, std::vector<float>& x, std::vector<float>& y, bool ik) {
  const size_t n = std::min({labels.size(), x.size(), y.size()});
  // The points out, made from the first contour that is cut on: until then
  // they are the points in.
  std::vector<int16_t> ol;
  std::vector<float> ox, oy;
  bool changed = false;
  std::vector<Seg> ring;
  std::vector<std::vector<Seg>> loops;
  for (size_t f = 0; f < n;) {
    size_t e = f + 1;
    while (e < n && labels[e] != KXB_START) ++e;
    // The contour as a ring of segments; left as it is where its points
    // are not a plain run of anchors and pairs of controls.
    ring.clear();
    bool plain = labels[f] == KXB_START || f == 0;
    P cur{x[f], y[f]};
    for (size_t j = f + 1; plain && j < e;) {
      Seg s;
      s.p[0] = cur;
      if (labels[j] == KXB_CONTROL && !ik) {
        if (j + 2 >= e || labels[j + 1] != KXB_CONTROL || labels[j + 2] == KXB_CONTROL) {
          plain = false;
          break;
        }
        s.curve = true;
        s.p[1] = {x[j], y[j]}, s.p[2] = {x[j + 1], y[j + 1]}, s.p[3] = {x[j + 2], y[j + 2]};
        s.endLabel = labels[j + 2];
        j += 3;
      } else {
        s.p[3] = {x[j], y[j]};
        s.p[1] = s.p[0], s.p[2] = s.p[3];
        s.endLabel = labels[j];
        j += 1;
      }
      cur = s.p[3];
      if (s.curve || s.p[3].x != s.p[0].x || s.p[3].y != s.p[0].y) ring.push_back(s);
    }
    const bool closed = cur.x == x[f] && cur.y == y[f];
    loops.clear();
    bool uncut = false;
    if (plain && closed && ring.size() >= 2) {
      // Most contours do not cross themselves: the ring is handed on only
      // where it does (with its box, for the least ground of a loop).
      long budget = kChordPairBudget;
      const std::vector<Crossing> found = crossingsOf(ring, budget);
      if (found.empty()) {
        uncut = true;
      } else {
        crossingsplit::Box b = boxOf(ring[0]);
        for (const Seg& sg : ring) {
          const crossingsplit::Box e = boxOf(sg);
          b = {std::min(b.x0, e.x0), std::max(b.x1, e.x1), std::min(b.y0, e.y0), std::max(b.y1, e.y1)};
        }
        loopsOf(ring, loops, 0.01 * (b.x1 - b.x0) * (b.y1 - b.y0), 0, budget, &found);
      }
    }
    const bool split = plain && closed && !uncut && !(loops.size() == 1 && loops[0].size() == ring.size());
    if (!split) {
      if (changed)
        for (size_t j = f; j < e; ++j) ol.push_back(labels[j]), ox.push_back(x[j]), oy.push_back(y[j]);
    } else {
      if (!changed) {
        ol.reserve(n), ox.reserve(n), oy.reserve(n);
        ol.assign(labels.begin(), labels.begin() + long(f));
        ox.assign(x.begin(), x.begin() + long(f)), oy.assign(y.begin(), y.begin() + long(f));
      }
      changed = true;
      for (const std::vector<Seg>& loop : loops) {
        ol.push_back(KXB_START), ox.push_back(float(loop[0].p[0].x)), oy.push_back(float(loop[0].p[0].y));
        for (size_t k = 0; k < loop.size(); ++k) {
          const Seg& s = loop[k];
          if (s.curve)
            for (int m = 1; m <= 2; ++m)
              ol.push_back(KXB_CONTROL), ox.push_back(float(s.p[size_t(m)].x)), oy.push_back(float(s.p[size_t(m)].y));
          // The loop ends on its start again, as every contour does.
          const P end = k + 1 < loop.size() ? s.p[3] : loop[0].p[0];
          ol.push_back(k + 1 < loop.size() ? s.endLabel : int16_t(KXB_ANCHOR));
          ox.push_back(float(end.x)), oy.push_back(float(end.y));
        }
      }
    }
    f = e;
  }
  if (!changed) return false;
  labels = std::move(ol), x = std::move(ox), y = std::move(oy);
  return true;
}

}  // namespace
}  // namespace crossingsplit

bool split_self_crossings(std::vector<int16_t>& labels, std::vector<float>& x, std::vector<float>& y) {
  return crossingsplit::splitContours(labels, x, y, false);
}

bool split_self_crossings_ik(std::vector<int16_t>& labels, std::vector<float>& x, std::vector<float>& y) {
  return crossingsplit::splitContours(labels, x, y, true);
}
