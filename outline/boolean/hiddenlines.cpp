// The hidden-lines entries: the contours of the working outline divided into
// components, the components combined pass by pass, the result finished by
// a pass against an empty group; the cubic entry around the IK one.
#include "outline/boolean/hiddenlines.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "outline/backtobe.h"
#include "outline/betoik.h"
#include "outline/boolean/boolpass.h"
#include "outline/boolean/boolsegments.h"
#include "outline/contourdir.h"
#include "outline/ikgeometry.h"
#include "outline/ikstatus.h"
#include "outline/iktoconic.h"
#include "outline/kxb.h"
#include "outline/splines.h"
#include "outline/tooldrivers.h"

namespace hiddenlines {
namespace {

BoolEngine& E() { return bool_engine(); }

struct Box {
  float xmin, xmax, ymin, ymax;
};
Box boxOf(int c) {
  const BoolSegmentStore& st = E().seg;
  return {st.box_xmin(c), st.box_xmax(c), st.box_ymin(c), st.box_ymax(c)};
}
// Box a lies within box b (1 unit of slack).
bool within(const Box& a, const Box& b) {
  return b.xmin <= a.xmin + 1 && a.xmax - 1 <= b.xmax && b.ymin <= a.ymin + 1 && a.ymax - 1 <= b.ymax;
}
bool meetsWidened(const Box& a, const Box& b) {
  return a.xmin - 1 <= b.xmax && b.xmin <= a.xmax + 1 && a.ymin - 1 <= b.ymax && b.ymin <= a.ymax + 1;
}
// The tests below run while the contours are put in order and divided into
// components, each time after boolboxes_ has made the boxes of the segments
// in the store: they locate points and try segment pairs on those boxes.
// Where contour c's probe point (the start of its last segment) lies
// against d: -1 inside, 0 on its outline, 1 outside.
int probeOnce(int c, int d) {
  const BoolSegmentStore& st = E().seg;
  const int s = st.last_segment(c);
  int r;
  pointcontourmade_(st.x(s), st.y(s), d, r);
  return r;
}
bool touchOnce(int a, int b) {
  int t;
  boolcontourstouchmade_(a, b, t);
  return t == 1;
}
int sideOnce(int c, int d);

// The tests of pairs of contours of the outline in hand, by the contours'
// first numbers: a test depends on the two contours' segments and boxes
// alone (and on which is named first), which stay the same when the store
// is put in another order (storeInOrder), not when the outline is walked
// again.
class PairMemo {
 public:
  enum Test { kTouch, kProbe, kSide, kTests };
  // Contours 1 to n in their first order, none tried yet.
  void start(int n) {
    n_ = size_t(n) + 1;
    for (std::vector<int8_t>& known : known_) known.assign(n_ * n_, kUnknown);
    number_.resize(n_);
    for (size_t c = 0; c < n_; ++c) number_[c] = int(c);
  }
  // Contour k of the store is the one first numbered order[k - 1].
  void reorder(const std::vector<int>& order) {
    for (size_t k = 0; k < order.size() && k + 1 < n_; ++k) number_[k + 1] = order[k];
  }
  void stop() { n_ = 0; }
  int test(Test t, int a, int b) {
    if (size_t(std::max(a, b)) >= n_ || a < 1 || b < 1) return once(t, a, b);
    const size_t i = size_t(number_[size_t(a)]), j = size_t(number_[size_t(b)]);
    int8_t& known = known_[t][i * n_ + j];
    if (known == kUnknown) {
      known = int8_t(once(t, a, b));
      // Of contours of unlike segment counts the touch test takes the one
      // with more first, whichever is named first.
      if (t == kTouch && segments(a) != segments(b)) known_[t][j * n_ + i] = known;
    }
    return known;
  }

 private:
  static constexpr int8_t kUnknown = -2;
  static int once(Test t, int a, int b) {
    return t == kTouch ? (touchOnce(a, b) ? 1 : 0) : t == kProbe ? probeOnce(a, b) : sideOnce(a, b);
  }
  static int segments(int c) { return E().seg.last_segment(c) - E().seg.first_segment(c); }
  size_t n_ = 0;
  std::array<std::vector<int8_t>, kTests> known_;
  std::vector<int> number_;
};
PairMemo pairMemo_;

int probe(int c, int d) { return pairMemo_.test(PairMemo::kProbe, c, d); }
bool probeInside(int c, int d) { return probe(c, d) == -1; }
bool touch(int a, int b) { return pairMemo_.test(PairMemo::kTouch, a, b) == 1; }
int sideOf(int c, int d) { return pairMemo_.test(PairMemo::kSide, c, d); }

bool cross(int a, int b) {
  int t;
  boolcontourscrossmade_(a, b, t);
  return t == 1;
}
// Where contour c lies against d, judged by its points and its segments'
// midpoints: -1 in d, 1 outside d, each but at points where the two
// outlines meet; 0 where c has points on both sides (the two cross), none
// off d's outline, or a segment along d's (its midpoint on d).
int sideOnce(int c, int d) {
  const BoolSegmentStore& st = E().seg;
  const int first = st.first_segment(c), last = st.last_segment(c);
  bool in = false, out = false;
  for (int s = first; s <= last && !(in && out); ++s) {
    const int next = s < last ? s + 1 : first;
    float mx = 0, my = 0;
    segmentmidpoint_(st.x(s), st.y(s), st.x(next), st.y(next), st.radius(s), st.kind(s), mx, my);
    int r;
    pointcontourmade_(mx, my, d, r);
    if (r == 0) return 0;
    in = in || r == -1, out = out || r == 1;
    pointcontourmade_(st.x(s), st.y(s), d, r);
    in = in || r == -1, out = out || r == 1;
  }
  return in == out ? 0 : in ? -1 : 1;
}
// Two contours that meet only at points, side by side: neither crosses the
// other and each lies outside the other elsewhere (two counters of one
// shape on either side of a stroke that ends where they meet).
bool sideBySide(int a, int b) { return sideOf(a, b) == 1 && sideOf(b, a) == 1 && !cross(a, b); }
bool opposite(int a, int b) { return (E().nest.contour_area(a) < 0) != (E().nest.contour_area(b) < 0); }
// Contour c, running the other way from d, lies in d though they meet: it
// does not cross d and meets it only at points, from inside (a counter
// with a corner on a corner of its outer contour).
bool inThoughMeeting(int c, int d) { return opposite(c, d) && sideOf(c, d) == -1 && !cross(c, d); }
// Contour c lies in d: its probe point lies in d and the two do not meet,
// or they meet and c lies in d though they do.
bool heldBy(int c, int d) {
  const int r = probe(c, d);
  if (r == 1) return false;
  const bool meets = touch(c, d);
  return meets ? inThoughMeeting(c, d) : r == -1;
}

// The caller's work arrays for the tangent routines of the loader.
IkArray<float> aux_[3];

// Whether the outline in hand is a font's (the cubic entry's), filled
// non-zero as fonts are: its contours' directions tell counters from shapes
// even where all of them run one way. An outline of the IK entry whose
// contours all run one way is taken by nesting alone.
bool fontFill_ = false;

// Whether the directions of the outline's contours tell counters from
// shapes: some contours run each way, or the outline is a font's.
bool directionsTell(int contours) {
  if (fontFill_) return true;
  bool positive = false, negative = false;
  for (int c = 1; c <= contours; ++c)
    positive = positive || E().nest.contour_area(c) > 0, negative = negative || E().nest.contour_area(c) < 0;
  return positive && negative;
}

// The working outline as the loader takes it.
int loadWorking(int g) {
  HlInput& hl = E().hl;
  int status = 0;
  boolloadgroup_(g, hl.point_count, hl.extent_record.view(), hl.label.view(), hl.x.view(), hl.y.view(),
                 hl.work1.view(), hl.work2.view(), hl.work3.view(), aux_[0], aux_[1], aux_[2], status);
  return status;
}

int passWorking() {
  HlInput& hl = E().hl;
  int status = 0, n = 0;
  boolpass_(kBoolMaxInputPoints, n, hl.extent_record.view(), hl.label.view(), hl.x.view(), hl.y.view(), status);
  if (status == 0) hl.point_count = n;
  return status;
}

// The runs take a shape as an outer contour followed by the contours nested
// in it. Outlines that list a counter before its outer contour (TrueType
// glyphs do) are put in that order first: each contour goes right after its
// own container. A contour's container is one that holds it without touching
// it, or, running the other way, touching it only from inside (a counter
// with a corner on its outer contour); preferably one running the other way
// (a counter in its outer contour, a shape in a counter), the smallest of
// those. Where shapes overlap, as a glyph does with a shifted copy of
// itself, a counter lies in two outer contours and goes to one whose other
// holes it does not meet.
// The signed areas of the contours and, for each contour, the contours
// that hold it.
struct Holding {
  // Whether each contour's area is negative, and the size of its area
  // where asked for; bounds on each size (the size itself once known),
  // which settle most comparisons of two sizes without them.
  std::vector<uint8_t> negative;
  mutable std::vector<float> area;
  mutable std::vector<uint8_t> sized;
  mutable std::vector<double> least, most;
  float size(int c) const {
    if (!sized[size_t(c)]) {
      area[size_t(c)] = E().nest.contour_area(c), sized[size_t(c)] = 1;
      least[size_t(c)] = most[size_t(c)] = std::fabs(area[size_t(c)]);
    }
    return std::fabs(area[size_t(c)]);
  }
  // size(d) >= size(c).
  bool noSmaller(int d, int c) const {
    if (least[size_t(d)] >= most[size_t(c)]) return true;
    if (most[size_t(d)] < least[size_t(c)]) return false;
    return size(d) >= size(c);
  }
  // size(b) <= size(a) * (1 + 1.0e-3f): within the rounding of that
  // product the bounds settle it.
  bool aboutAsLarge(int b, int a) const {
    constexpr double k = double(1 + 1.0e-3f);
    if (most[size_t(b)] <= least[size_t(a)] * k * (1 - 0x1p-22)) return true;
    if (least[size_t(b)] > most[size_t(a)] * k * (1 + 0x1p-22)) return false;
    return size(b) <= size(a) * (1 + 1.0e-3f);
  }
  // size(a) < size(b).
  bool smaller(int a, int b) const {
    if (most[size_t(a)] < least[size_t(b)]) return true;
    if (least[size_t(a)] >= most[size_t(b)]) return false;
    return size(a) < size(b);
  }
  // The holders of each contour, in order: where the directions tell, only
  // those running the other way (all that the choice of parents looks at;
  // a holder running a contour's way is tried when asked, by holds).
  std::vector<std::vector<int>> holders;
  // The directions tell counters from shapes: some contours run each way,
  // or the outline is a font's.
  bool directed = false;
  size_t n = 0;
  // Whether d holds c, by rows of n (d * n + c): -1 where not yet tried.
  mutable std::vector<int8_t> known;

  bool opposite(int c, int d) const { return negative[size_t(d)] != negative[size_t(c)]; }
  // Contour d holds contour c: it is no smaller, c's box lies in d's and c
  // is held by d (heldBy).
  bool holds(int d, int c) const {
    int8_t& k = known[size_t(d) * n + size_t(c)];
    if (k < 0)
      k = d != c && within(boxOf(c), boxOf(d)) && noSmaller(d, c) &&
                  heldBy(c, d)
              ? 1
              : 0;
    return k == 1;
  }
  // Held by any contour.
  bool held(int c) const {
    if (!holders[size_t(c)].empty()) return true;
    if (!directed) return false;
    for (int d = 1; size_t(d) < n; ++d)
      if (!opposite(c, d) && holds(d, c)) return true;
    return false;
  }
  // Held by a contour running the other way.
  bool heldOpposite(int c) const {
    for (int d : holders[size_t(c)])
      if (opposite(c, d)) return true;
    return false;
  }
  // A counter: the smallest contour running the other way that holds it is
  // an outer contour (held by none).
  bool counter(int c) const {
    int smallest = 0;
    for (int d : holders[size_t(c)])
      if (opposite(c, d) && (smallest == 0 || smaller(d, smallest)))
        smallest = d;
    return smallest != 0 && !held(smallest);
  }
};

Holding holdingOf(int contours) {
  BoolEngine& e = E();
  Holding h;
  h.area.assign(size_t(contours) + 1, 0.f);
  h.sized.assign(size_t(contours) + 1, 0);
  h.negative.assign(size_t(contours) + 1, 0);
  h.least.assign(size_t(contours) + 1, 0);
  h.most.assign(size_t(contours) + 1, 0);
  for (int c = 1; c <= contours; ++c) {
    double lo = 0, hi = 0;
    boolcontourareabounds_(c, lo, hi);
    h.negative[size_t(c)] = e.nest.contour_area(c) < 0;
    h.least[size_t(c)] = std::isnan(lo + hi) ? lo + hi : lo > 0 ? lo : hi < 0 ? -hi : 0;
    h.most[size_t(c)] = std::max(std::fabs(lo), std::fabs(hi));
  }
  h.directed = directionsTell(contours);
  h.n = size_t(contours) + 1;
  h.known.assign(h.n * h.n, -1);
  h.holders.assign(size_t(contours) + 1, {});
  for (int c = 1; c <= contours; ++c)
    for (int d = 1; d <= contours; ++d)
      if ((!h.directed || h.opposite(c, d)) && h.holds(d, c)) h.holders[size_t(c)].push_back(d);
  return h;
}

// Whether the outline keeps its counters before the outer contours that
// hold them ([0]), and its inner shapes before the counters that hold them
// ([1]): as the first of each kind does.
std::array<bool, 2> leadingKinds(const Holding& hold, int contours) {
  std::array<bool, 2> leads{false, false}, seen{false, false};
  for (int c = 1; c <= contours; ++c) {
    if (!hold.heldOpposite(c)) continue;
    const int kind = hold.counter(c) ? 0 : 1;
    if (seen[size_t(kind)]) continue;
    seen[size_t(kind)] = true;
    leads[size_t(kind)] = true;
    for (int d : hold.holders[size_t(c)])
      if (hold.opposite(c, d)) leads[size_t(kind)] = leads[size_t(kind)] && d > c;
  }
  return leads;
}

// Each contour's candidate parents: the smallest first, those of about one
// size nearest first on the side where the outline keeps them.
std::vector<std::vector<int>> parentCandidates(const Holding& hold, int contours) {
  const std::array<bool, 2> leads = leadingKinds(hold, contours);
  std::vector<std::vector<int>> candidates(size_t(contours) + 1);
  for (int c = 1; c <= contours; ++c) {
    const bool opposite = hold.heldOpposite(c);
    const bool counterFirst = leads[opposite && !hold.counter(c) ? 1 : 0];
    auto key = [&](int d) { return std::abs(d - c) + ((d > c) == counterFirst ? 0 : contours); };
    // Where the directions tell, only a contour running the other way can
    // make a counter: one that runs the way of every contour holding it is
    // a shape of its own laid over them (filled as the font is filled,
    // non-zero), not a hole. A glyph whose contours all run one way has no
    // counters, and united with a shifted copy of itself, a part of the one
    // lying in a part of the other stays filled (a ray of a sun in the disk
    // of the other sun). Where they tell nothing (an IK outline whose
    // contours all run one way), nesting alone decides.
    std::vector<int>& list = candidates[size_t(c)];
    for (int d : hold.holders[size_t(c)])
      if (opposite ? hold.opposite(c, d) : !hold.directed) list.push_back(d);
    std::sort(list.begin(), list.end(),
              [&](int a, int b) { return hold.smaller(a, b); });
    for (size_t from = 0; from + 1 < list.size();) {
      size_t to = from + 1;
      while (to < list.size() && hold.aboutAsLarge(list[to], list[from])) ++to;
      std::stable_sort(list.begin() + long(from), list.begin() + long(to),
                       [&](int a, int b) { return key(a) < key(b); });
      from = to;
    }
  }
  return candidates;
}

// The parent search of the run in hand gave up (parentsOf).
bool nestingUndecided_ = false;

// The parents chosen so far, with the holes of each shape kept apart.
class ParentChoice {
 public:
  ParentChoice(const Holding& hold, int contours)
      : n_(size_t(contours) + 1),
        byDirection_(hold.directed),
        hold_(hold),
        touching_(n_ * n_, -1),
        parent_(n_, 0),
        hole_(n_, false),
        settled_(n_, false),
        holes_(n_) {}

  // Whether c may take d as its parent: d is settled and, as an outer
  // contour, its holes stay apart from c.
  bool fits(int c, int d) {
    if (!settled_[size_t(d)] || hole_[size_t(d)]) return settled_[size_t(d)];
    for (int e : holes_[size_t(d)])
      if (!apart(c, e)) return false;
    return true;
  }
  bool settled(int c) const { return settled_[size_t(c)]; }
  const std::vector<int>& parents() const { return parent_; }
  void settle(int c, int d) {
    parent_[size_t(c)] = d;
    hole_[size_t(c)] = d != 0 && !hole_[size_t(d)];
    if (hole_[size_t(c)]) holes_[size_t(d)].push_back(c);
    settled_[size_t(c)] = true;
  }
  void unsettle(int c) {
    const int d = parent_[size_t(c)];
    if (hole_[size_t(c)]) holes_[size_t(d)].pop_back();
    parent_[size_t(c)] = 0;
    hole_[size_t(c)] = settled_[size_t(c)] = false;
  }

 private:
  // Two contours that may be holes of one shape; touch tests are cached.
  bool apart(int c, int e) {
    if (hold_.holds(c, e) || hold_.holds(e, c)) return false;
    int8_t& t = touching_[size_t(std::min(c, e)) * n_ + size_t(std::max(c, e))];
    if (t < 0) t = meetsWidened(boxOf(c), boxOf(e)) && touch(c, e) && !(byDirection_ && sideBySide(c, e)) ? 1 : 0;
    return t == 0;
  }

  size_t n_;
  bool byDirection_;  // the directions tell: holes run against their shape
  const Holding& hold_;
  // By rows of n_: the pair's touch, the smaller first (-1 where not yet
  // tried).
  std::vector<int8_t> touching_;
  std::vector<int> parent_;
  std::vector<bool> hole_, settled_;
  std::vector<std::vector<int>> holes_;
};

// Backtracking over the candidates, bounded: a glyph goes back a few times
// at most. The number of contours of `sequence` settled: all of them unless
// the search gave up.
size_t searchParents(ParentChoice& choice, const std::vector<int>& sequence,
                     const std::vector<std::vector<int>>& candidates) {
  std::vector<size_t> tried(sequence.size(), 0);
  long steps = 0;
  size_t k = 0;
  while (k < sequence.size() && steps < 50000) {
    const int c = sequence[k];
    const std::vector<int>& list = candidates[size_t(c)];
    while (tried[k] < list.size() && (++steps, !choice.fits(c, list[tried[k]]))) ++tried[k];
    if (tried[k] < list.size()) {
      choice.settle(c, list[tried[k]]);
      ++k;
      continue;
    }
    tried[k] = 0;
    if (k == 0) break;
    --k;
    choice.unsettle(sequence[k]);
    ++tried[k];
  }
  return k;
}

// The parent of every contour. Each contour's candidates are its holders
// (those running the other way when there are any), the smallest first,
// holders of one size in the order the outline keeps (the nearest on the
// side where the outline keeps the holders of that kind of contour). A
// contour placed in a shape's outer contour is a hole of that shape, and
// the holes of one shape must lie apart: no two touch (but side by side,
// each outside the other, in an outline whose directions tell) and
// none holds another, or the runs would make the later one a shape of its
// own and fill it. Parents are chosen from the largest contour down, each
// taking its first candidate that keeps its shape's holes apart, going back
// to an earlier choice where none does. Any such choice unites the shapes
// as the non-zero fill of all contours does (a point is left out exactly
// where as many holes as outer contours hold it). Where the search gives
// up, each contour takes its first candidate that fits, else its first,
// and the run is marked undecided (see hiddenlines_nesting_undecided): that
// choice may give another fill.
std::vector<int> parentsOf(const Holding& hold, int contours) {
  const std::vector<std::vector<int>> candidates = parentCandidates(hold, contours);
  // Largest first, so that a parent is settled before its contours.
  std::vector<int> sequence;
  for (int c = 1; c <= contours; ++c)
    if (!candidates[size_t(c)].empty()) sequence.push_back(c);
  std::stable_sort(sequence.begin(), sequence.end(),
                   [&](int a, int b) { return hold.smaller(b, a); });
  ParentChoice choice(hold, contours);
  for (int c = 1; c <= contours; ++c)
    if (candidates[size_t(c)].empty()) choice.settle(c, 0);
  const size_t k = searchParents(choice, sequence, candidates);
  if (k < sequence.size()) {
    nestingUndecided_ = true;
    for (size_t j = 0; j < k; ++j) choice.unsettle(sequence[k - 1 - j]);
    for (int c : sequence) {
      const std::vector<int>& list = candidates[size_t(c)];
      int pick = list.front();
      for (int d : list)
        if (choice.fits(c, d)) {
          pick = d;
          break;
        }
      if (!choice.settled(pick)) pick = 0;
      choice.settle(c, pick);
    }
  }
  return choice.parents();
}

// Shapes in order: an outer contour, then its counters, then the shapes
// inside each counter in turn (depth first over shapes).
std::vector<int> shapeOrder(const std::vector<int>& parent, int contours) {
  std::vector<int> order, heads;
  std::vector<bool> placed(size_t(contours) + 1, false);
  auto place = [&](int c) {
    if (placed[size_t(c)]) return false;
    placed[size_t(c)] = true;
    order.push_back(c);
    return true;
  };
  for (int root = 1; root <= contours; ++root) {
    if (parent[size_t(root)] != 0) continue;
    heads.assign(1, root);
    while (!heads.empty()) {
      const int h = heads.back();
      heads.pop_back();
      if (!place(h)) continue;
      std::vector<int> inner;
      for (int d = 1; d <= contours; ++d)
        if (parent[size_t(d)] == h && place(d))
          for (int e = 1; e <= contours; ++e)
            if (parent[size_t(e)] == d && !placed[size_t(e)]) inner.push_back(e);
      for (auto it = inner.rbegin(); it != inner.rend(); ++it) heads.push_back(*it);
    }
  }
  for (int c = 1; c <= contours; ++c)
    if (!placed[size_t(c)]) order.push_back(c);
  return order;
}

// The saved outline and the input rewritten with its contours in order.
void rewriteOutline(const std::vector<int>& order, int contours) {
  BoolEngine& e = E();
  HlInput& hl = e.hl;
  HlSaved& sv = e.saved;
  std::vector<int16_t> l;
  std::vector<float> x, y;
  std::vector<int> firsts, lasts;
  for (std::vector<float>* v : {&x, &y}) v->reserve(size_t(std::max(sv.saved_count, 0)));
  l.reserve(size_t(std::max(sv.saved_count, 0)));
  for (int c : order) {
    const int first = sv.contour_first(c), last = sv.contour_last(c);
    firsts.push_back(int(l.size()) + 1);
    if (first <= last) {
      // Both ends checked, the run copied between them.
      (void)sv.saved_label(first), (void)sv.saved_label(last);
      const size_t from = size_t(first - 1), to = size_t(last);
      l.insert(l.end(), sv.saved_label.v.begin() + long(from), sv.saved_label.v.begin() + long(to));
      x.insert(x.end(), sv.saved_x.v.begin() + long(from), sv.saved_x.v.begin() + long(to));
      y.insert(y.end(), sv.saved_y.v.begin() + long(from), sv.saved_y.v.begin() + long(to));
    }
    lasts.push_back(int(l.size()));
  }
  const int n = int(l.size());
  if (n > 0) (void)sv.saved_label(n);
  std::copy_n(l.data(), n, sv.saved_label.v.data()), std::copy_n(l.data(), n, hl.label.v.data());
  std::copy_n(x.data(), n, sv.saved_x.v.data()), std::copy_n(x.data(), n, hl.x.v.data());
  std::copy_n(y.data(), n, sv.saved_y.v.data()), std::copy_n(y.data(), n, hl.y.v.data());
  sv.saved_count = hl.point_count = n;
  for (int k = 1; k <= contours; ++k) sv.contour_first(k) = firsts[size_t(k - 1)], sv.contour_last(k) = lasts[size_t(k - 1)];
}

// The saved outline and the input rewritten with its contours in order,
// then its segments, contours and boxes again.
void rewriteInOrder(const std::vector<int>& order, int contours, int& status) {
  BoolEngine& e = E();
  HlInput& hl = e.hl;
  BoolSegmentStore& st = e.seg;
  rewriteOutline(order, contours);
  const int n = hl.point_count;
  int segments = 0, count = 0;
  componentsegments_(n, hl.label.view(), hl.x.view(), hl.y.view(), hl.work1.view(), hl.work2.view(), hl.work3.view(),
                     1, segments, count, status);
  if (status != 0 || count != contours) return void(status = 1);
  st.segment_count = segments;
  st.contour_count = count;
  st.group_last(1) = st.group_last(2) = count;
  boolboxes_();
}

// Whether the segments, boxes and areas the walk of the outline made for
// each contour are those a walk of the contours in another order makes:
// the contours cover the outline one after another, each opens on a start
// point, closes on a point that is its start to the bit (the walk's move of
// a run's last point onto its contour's start moves nothing) and not on a
// smooth point (whose tangent the walk takes toward the next point of the
// outline when it has one).
bool walkMovesWithContours(int contours) {
  BoolEngine& e = E();
  const HlSaved& sv = e.saved;
  if (e.seg.contour_count != contours || e.hl.point_count != sv.saved_count) return false;
  int next = 1;
  for (int c = 1; c <= contours; ++c) {
    const int f = sv.contour_first(c), l = sv.contour_last(c);
    if (f != next || l <= f || sv.saved_label(f) != KXB_START || sv.saved_label(l) == KXB_SOFT) return false;
    if (std::bit_cast<uint32_t>(sv.saved_x(l)) != std::bit_cast<uint32_t>(sv.saved_x(f)) ||
        std::bit_cast<uint32_t>(sv.saved_y(l)) != std::bit_cast<uint32_t>(sv.saved_y(f)))
      return false;
    next = l + 1;
  }
  return next == sv.saved_count + 1;
}

// The segment store, its boxes and the contour areas put in `order`, as
// rewriteInOrder's walk and boxes make them where walkMovesWithContours.
void storeInOrder(const std::vector<int>& order, int contours) {
  BoolEngine& e = E();
  BoolSegmentStore& st = e.seg;
  struct Contour {
    float xmin, xmax, ymin, ymax;
  };
  std::vector<BoolSegmentStore::Segment> segs;
  std::vector<BoolSegmentStore::Box> boxes;
  std::vector<Contour> cs;
  std::vector<int> ends;
  for (int c : order) {
    for (int k = st.first_segment(c); k <= st.last_segment(c); ++k) {
      segs.push_back(st.segment(k));
      boxes.push_back(st.segment_box[size_t(k - 1)]);
    }
    ends.push_back(int(segs.size()));
    cs.push_back({st.box_xmin(c), st.box_xmax(c), st.box_ymin(c), st.box_ymax(c)});
  }
  for (size_t i = 0; i < segs.size(); ++i) {
    st.set_segment(int(i) + 1, segs[i]);
    st.segment_box[i] = boxes[i];
  }
  for (int k = 1; k <= contours; ++k) {
    const Contour& c = cs[size_t(k - 1)];
    st.contour_end(k) = ends[size_t(k - 1)];
    st.box_xmin(k) = c.xmin, st.box_xmax(k) = c.xmax, st.box_ymin(k) = c.ymin, st.box_ymax(k) = c.ymax;
  }
  boolcontourareasinorder_(order);
  st.block_box_made = false;
}

// areas_kept: the contour areas it leaves are those of the contours as they
// stand (none rewritten).
void reorderOuterFirst(int& contours, int& status, bool& areas_kept) {
  status = 0;
  areas_kept = false;
  if (contours != E().saved.saved_contours) return;
  contourareas_();
  const Holding hold = holdingOf(contours);
  const std::vector<int> order = shapeOrder(parentsOf(hold, contours), contours);
  bool same = true;
  for (int k = 0; k < contours; ++k) same = same && order[size_t(k)] == k + 1;
  areas_kept = same;
  if (same) return;
  if (!walkMovesWithContours(contours)) {
    pairMemo_.stop();
    return rewriteInOrder(order, contours, status);
  }
  storeInOrder(order, contours);
  pairMemo_.reorder(order);
  rewriteOutline(order, contours);
  areas_kept = true;
}

// Whether the directions of the outline in hand tell counters from shapes
// (Holding::directed).
bool directed_ = false;

// Whether contour i, after the run headed by h, starts a run of its own;
// `flag` gets the new run's flag.
bool startsRun(int i, int h, int& flag) {
  flag = 0;
  if (!within(boxOf(i), boxOf(h))) return true;
  if (touch(i, h)) {
    if (!inThoughMeeting(i, h)) return true;
  } else if (!probeInside(i, h)) {
    flag = within(boxOf(h), boxOf(i)) && probeInside(h, i) ? 0 : 1;
    return true;
  }
  for (int j = h + 1; j < i; ++j) {
    if (!meetsWidened(boxOf(i), boxOf(j))) continue;
    if (touch(i, j) && !(directed_ && opposite(i, h) && opposite(j, h) && sideBySide(i, j))) {
      flag = 0;
      return true;
    }
    if (within(boxOf(i), boxOf(j)) && probeInside(i, j)) {
      flag = 1;
      return true;
    }
    if (within(boxOf(j), boxOf(i)) && probeInside(j, i)) {
      flag = 0;
      return true;
    }
  }
  // Lying in the head and running its way, in an outline whose directions
  // tell: a shape laid over it, united with it in a later pass.
  if (directed_ && !opposite(i, h)) {
    flag = 0;
    return true;
  }
  return false;
}

// Runs: a head contour and the contours nested in it. The number of runs,
// -1 when there are too many.
int headRuns(HlSaved& sv, int contours) {
  int runs = 1, h = 1;
  sv.run_first(1) = sv.run_last(1) = 1;
  sv.run_flag(1) = 0;
  for (int i = 2; i <= contours; ++i) {
    int flag = 0;
    if (!startsRun(i, h, flag)) {
      sv.run_last(runs) = i;
      continue;
    }
    if (runs >= kBoolMaxInputContours) return -1;
    ++runs;
    sv.run_first(runs) = sv.run_last(runs) = i;
    sv.run_flag(runs) = flag;
    h = i;
  }
  return runs;
}

// Components: runs whose heads' boxes do not meet, deferring the others.
// 0, or 1 when the lists overflow.
int listComponents(HlSaved& sv, int runs) {
  int listed = 0;
  while (runs > 0) {
    for (int r = 1; r < runs; ++r) {
      if (sv.run_first(r) < 0) continue;
      const Box hb = boxOf(sv.run_first(r));
      for (int r2 = r + 1; r2 <= runs; ++r2) {
        if (sv.run_first(r2) < 0) continue;
        const int head2 = sv.run_first(r2);
        if (!meetsWidened(hb, boxOf(head2))) continue;
        if (head2 == sv.run_last(r) + 1 && sv.run_flag(r2) == 1) continue;
        sv.run_first(r2) = -head2;
      }
    }
    int kept = 0;
    for (int r = 1; r <= runs; ++r) {
      if (sv.run_first(r) < 0) {
        ++kept;
        sv.run_first(kept) = -sv.run_first(r);
        sv.run_last(kept) = sv.run_last(r);
        sv.run_flag(kept) = sv.run_flag(r);
        continue;
      }
      for (int c = sv.run_first(r); c <= sv.run_last(r); ++c) {
        if (listed >= kBoolMaxInputContours) return 1;
        sv.component_list(++listed) = c;
      }
    }
    if (sv.component_count >= kBoolMaxInputContours) return 1;
    sv.component_end(++sv.component_count) = listed;
    if (kept == runs) return 1;  // nothing taken: cannot happen, but never loop
    runs = kept;
  }
  return 0;
}

}  // namespace
}  // namespace hiddenlines

void hlcomponents_(int& status) {
  using namespace hiddenlines;
  BoolEngine& e = E();
  HlInput& hl = e.hl;
  HlSaved& sv = e.saved;
  BoolSegmentStore& st = e.seg;
  status = 0;
  sv.component_count = 0;
  st.segment_count = st.contour_count = 0;
  int segments = 0, contours = 0;
  if (hl.point_count > 0)
    componentsegments_(hl.point_count, hl.label.view(), hl.x.view(), hl.y.view(), hl.work1.view(), hl.work2.view(),
                       hl.work3.view(), 1, segments, contours, status);
  if (status != 0) return void(status = 1);
  st.segment_count = segments;
  st.contour_count = contours;
  if (contours < 2) return;
  st.group_last(1) = st.group_last(2) = contours;
  st.group_case = 2;
  boolboxes_();
  bool areasKept = false;
  pairMemo_.start(contours);
  reorderOuterFirst(contours, status, areasKept);
  if (status != 0) return void(status = 1);
  if (!areasKept) contourareas_();
  directed_ = directionsTell(contours);
  const int runs = headRuns(sv, contours);
  if (runs < 0) return void(status = 1);
  status = listComponents(sv, runs);
}

void hlloadcomponent_(const int& k) {
  BoolEngine& e = bool_engine();
  HlInput& hl = e.hl;
  const HlSaved& sv = e.saved;
  int n = 0;
  // On the whole units that every pass writes its result on: edges that the
  // components share (a glyph and its shifted copy touching) stay exactly
  // on the earlier passes' edges instead of a fraction of the engine's
  // tolerance beside them, where contact zones would overlap.
  const int from = k <= 1 ? 1 : sv.component_end(k - 1) + 1, to = sv.component_end(k);
  for (int m = from; m <= to; ++m) {
    const int c = sv.component_list(m);
    const int first = sv.contour_first(c), count = std::min(sv.contour_last(c) - first + 1, kBoolMaxInputPoints - n);
    if (count <= 0) continue;
    // Both ends checked, the run copied between them.
    (void)sv.saved_label(first), (void)sv.saved_label(first + count - 1);
    const int16_t* l = &sv.saved_label.v[size_t(first - 1)];
    const float *x = &sv.saved_x.v[size_t(first - 1)], *y = &sv.saved_y.v[size_t(first - 1)];
    int16_t* hlL = &hl.label.v[size_t(n)];
    float *hlX = &hl.x.v[size_t(n)], *hlY = &hl.y.v[size_t(n)];
    for (int i = 0; i < count; ++i) {
      hlL[i] = l[i];
      hlX[i] = float(ik_round(x[i]));
      hlY[i] = float(ik_round(y[i]));
    }
    n += count;
  }
  hl.point_count = n;
  for (int j = 1; j <= 6; ++j) hl.extent_record(j) = sv.saved_extent(j);
}

namespace hiddenlines {
namespace {

// The whole operation of the IK entry; fontFill: the outline is a font's
// (fontFill_).
void runHiddenLines(const int& mode, IkArray<int16_t> label, IkArray<float> x, IkArray<float> y, IkArray<float> aux1,
                    IkArray<float> aux2, IkArray<float> aux3, IkArray<float> record, bool fontFill, int& status) {
  BoolEngine& e = E();
  HlInput& hl = e.hl;
  e.seg.mode = mode;
  status = 0;
  fontFill_ = fontFill;
  nestingUndecided_ = false;
  e.nest.parity_modulus = 1;
  const float count = record[8];
  const int n = count > 0 ? int(count) : 0;
  if (!(count <= float(kBoolMaxInputPoints)) || n > label.size()) return void(status = 1);
  hl.point_count = n;
  if (n > 0) (void)x[n], (void)y[n];
  std::copy_n(label.data(), n, hl.label.v.data());
  std::copy_n(x.data(), n, hl.x.v.data());
  std::copy_n(y.data(), n, hl.y.v.data());
  hl.extent_record(1) = record[13];
  hl.extent_record(2) = record[14];
  hl.extent_record(3) = record[13] - record[10];
  hl.extent_record(4) = record[14] + record[12];
  hl.extent_record(5) = hl.extent_record(6) = 0;
  aux_[0] = aux1, aux_[1] = aux2, aux_[2] = aux3;
  hlsaveinput_(status);
  if (status != 0) return void(status = 1);
  hlcomponents_(status);
  if (status != 0) return void(status = 1);
  if (e.saved.component_count > 1) {
    hlloadcomponent_(1);
    for (int k = 2; k <= e.saved.component_count; ++k) {
      if (loadWorking(1) != 0) return void(status = 1);
      hlloadcomponent_(k);
      if (loadWorking(2) != 0 || passWorking() != 0) return void(status = 1);
    }
    const int kept = e.seg.mode;
    e.seg.mode = kBoolFirstMinusSecond;
    const int first = loadWorking(1);
    hl.point_count = 0;
    const int second = first == 0 ? loadWorking(2) : 1;
    const int pass = second == 0 ? passWorking() : 1;
    e.seg.mode = kept;
    if (pass != 0) return void(status = 1);
    record[8] = float(hl.point_count);
  }
  if (hl.point_count > label.size()) return void(status = 1);
  if (const int m = hl.point_count; m > 0) {
    (void)label[m], (void)x[m], (void)y[m];
    std::copy_n(hl.label.v.data(), m, label.data());
    std::copy_n(hl.x.v.data(), m, x.data());
    std::copy_n(hl.y.v.data(), m, y.data());
  }
}

}  // namespace
}  // namespace hiddenlines

bool hiddenlines_nesting_undecided() { return hiddenlines::nestingUndecided_; }

void hiddenlinesik_(const int& request, const int& flag, const int& mode, IkArray<int16_t> label, IkArray<float> x,
                    IkArray<float> y, IkArray<float> aux1, IkArray<float> aux2, IkArray<float> aux3,
                    IkArray<float> record, int& status) {
  (void)request;
  (void)flag;
  hiddenlines::runHiddenLines(mode, label, x, y, aux1, aux2, aux3, record, false, status);
}

void hiddenlinesbe_(IkArray<const int16_t> cubic_dir, IkArray<int16_t> cubic_label, IkArray<const float> cubic_x,
                    IkArray<const float> cubic_y, int& cubic_count, IkArray<int16_t> out_label,
                    IkArray<float> out_x, IkArray<float> out_y, const int& out_capacity, IkArray<int16_t> ik_dir,
                    const int& ik_dir_capacity, IkArray<int16_t> ik_label, IkArray<float> ik_x, IkArray<float> ik_y,
                    const int& ik_capacity, IkArray<float> work1, IkArray<float> work2, IkArray<float> work3,
                    IkArray<float> work4, IkArray<float> work5, IkArray<float> work6, const float& fit_tolerance,
                    const int& mode, int& status) {
  status = 0;
  // The engine's passes reload the contours the conversion made, and the
  // refit works on those the last pass loaded: one memo of their tangents
  // serves all three.
  const SplineMemoScope memo;
  // Tangent points that do not follow a control point are corners.
  if (cubic_dir.size() >= 2) {
    const int length = split_pair_read(cubic_dir[1], cubic_dir[2]);
    const int contours = (length - 2) / 6;
    if (contours > 0) {
      int direction, depth, first, last = 0, st = 0;
      ik_contour_range_(cubic_dir, contours, direction, depth, first, last, st);
      if (st == 0)
        for (int i = 1; i <= last && i <= cubic_label.size(); ++i)
          if (cubic_label[i] == KXB_SOFT && (i == 1 || cubic_label[i - 1] != KXB_CONTROL)) cubic_label[i] = KXB_ANCHOR;
    }
  }
  std::vector<int16_t> srcLabel(cubic_label.data(), cubic_label.data() + cubic_label.size());
  std::vector<float> srcX(cubic_x.data(), cubic_x.data() + cubic_x.size()),
      srcY(cubic_y.data(), cubic_y.data() + cubic_y.size());
  int m = 0;
  const float one = 1.0f;
  betoik_hiddenlines_(cubic_dir, one, srcLabel, srcX, srcY, ik_label, ik_x, ik_y, ik_capacity, m, status);
  if (status != 0) return;
  // The contours' point ranges as the directory lists them; the directory
  // itself is made after the run.
  std::vector<std::array<int, 2>> ranges;
  status = hiddenlines_ik_contour_ranges(ik_label, m, std::min<int64_t>(ik_dir_capacity, ik_dir.size()), ranges);
  if (status != 0) return;
  for (const auto& [first, last] : ranges) iklabelrepair_(first, last, ik_label);
  merge_near_points_(m, ik_label, ik_x, ik_y, one);
  float record[17] = {0};
  IkArray<float> rec(record, 17);
  rec[8] = float(m);
  minmax_(ik_x.data(), m, rec[13], rec[14]);
  hiddenlines::runHiddenLines(mode, ik_label, ik_x, ik_y, work4, work5, work6, rec, true, status);
  if (status != 0) return;
  m = int(ik_round(rec[8]));
  status = hiddenlines_ranges_directory(ik_label, ik_x, ik_y, m, ik_dir, std::min<int64_t>(ik_dir_capacity, ik_dir.size()));
  if (status != 0) return;
  int onum = 0;
  backtobe_(m, ik_dir, ik_label, ik_x, ik_y, cubic_dir, cubic_label, cubic_x, cubic_y, cubic_count, out_label, out_x,
            out_y, out_capacity, onum, work1, work2, work3, work4, work5, work6, fit_tolerance, status);
  if (status != 0) return;
  cubic_count = onum;
}

void hiddenlinesik_engine(int one_a, int one_b, long& mode, int16_t* labels, float* x, float* y, int capacity,
                          float* header, int& status) {
  static std::vector<float> aux1(30000), aux2(30000), aux3(30000);
  const int op = int(std::clamp(mode, -1000L, 1000L));
  hiddenlinesik_(one_a, one_b, op, IkArray<int16_t>(labels, capacity), IkArray<float>(x, capacity),
                 IkArray<float>(y, capacity), aux1, aux2, aux3, IkArray<float>(header, 17), status);
}

void hiddenlinesbe_engine(const int16_t* dir, const int16_t* labels, const float* x, const float* y, int& count,
                          int contours, int16_t* out_labels, float* out_x, float* out_y, int capacity,
                          int16_t* out_dir, int out_dir_size, float* const work[6], int ten, long& mode,
                          int& status) {
  (void)contours;
  if (count < 0) return void(status = 1);
  // The directory's words: its two length words give 6 per contour + 2.
  const int dirLength = dir ? std::clamp(int(split_pair_read(dir[0], dir[1])), 2, 6 * kBoolMaxInputContours + 2) : 0;
  std::vector<int16_t> cubicLabels(labels, labels + count);
  const size_t room = size_t(std::max(capacity, 0));
  // The IK points are written before they are read (the conversion writes
  // the points it counts, and each step after it reads no further than
  // the count): their room is left unfilled.
  // The IK directory likewise: made from the run's result before the refit
  // reads it, every word of its length and of the entries it counts.
  const int ikDirWords = std::max(out_dir_size, 1000);
  const std::unique_ptr<int16_t[]> ikDirRoom(new int16_t[size_t(ikDirWords)]);
  const IkArray<int16_t> ikDir(ikDirRoom.get(), ikDirWords);
  const std::unique_ptr<int16_t[]> ikLabelRoom(new int16_t[std::max<size_t>(room, 1)]);
  const std::unique_ptr<float[]> ikXRoom(new float[std::max<size_t>(room, 1)]),
      ikYRoom(new float[std::max<size_t>(room, 1)]);
  const IkArray<int16_t> ikLabels(ikLabelRoom.get(), int64_t(room));
  const IkArray<float> ikX(ikXRoom.get(), int64_t(room)), ikY(ikYRoom.get(), int64_t(room));
  const int op = int(std::clamp(mode, -1000L, 1000L));
  auto w = [&](int i) { return IkArray<float>(work[i], capacity); };
  hiddenlinesbe_(IkArray<const int16_t>(dir, dirLength), cubicLabels, IkArray<const float>(x, count),
                 IkArray<const float>(y, count), count, IkArray<int16_t>(out_labels, capacity),
                 IkArray<float>(out_x, capacity), IkArray<float>(out_y, capacity), capacity, ikDir, ikDirWords,
                 ikLabels, ikX, ikY, capacity, w(0), w(1), w(2), w(3), w(4), w(5), float(ten), op, status);
  (void)out_dir;
}
