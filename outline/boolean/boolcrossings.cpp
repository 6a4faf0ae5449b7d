// The crossing collection of a boolean pass and the contour touch test:
// pairs of segments pruned by their boxes, handed to the contact kernels.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "outline/boolean/boolsegments.h"
#include "outline/boolean/contact.h"

namespace boolcrossings {
namespace {

struct Box {
  float xmin, xmax, ymin, ymax;
  bool meets(const Box& o) const { return !(xmin > o.xmax || o.xmin > xmax || ymin > o.ymax || o.ymin > ymax); }
  Box widened() const { return {xmin - 1, xmax + 1, ymin - 1, ymax + 1}; }
  void include(const Box& o) {
    xmin = std::min(xmin, o.xmin), xmax = std::max(xmax, o.xmax);
    ymin = std::min(ymin, o.ymin), ymax = std::max(ymax, o.ymax);
  }
};

// Segments a run box of the crossing collection covers, and a block box
// (of kBlock runs).
constexpr int kRun = 8;
constexpr int kBlock = 8 * kRun;
constexpr int kRunsPerBlock = kBlock / kRun;

// The boxes of a chain of segments (a contour's in order, segment j at j),
// of its runs of kRun and its blocks of kBlock. clean: no bound of its
// segment boxes is not a number (or infinite bounds that cancel), so that a
// run's or a block's box meets whatever a box of its segments meets.
struct Chain {
  const Box* boxes;
  const Box* runs;
  const Box* blocks;
  int count;
  bool clean;
};

// Appends a segment's box to the boxes of a chain and of its runs and
// blocks, kept in arrays of their own.
void addToChain(std::vector<Box>& boxes, std::vector<Box>& runs, std::vector<Box>& blocks, const Box& b, int j) {
  boxes.push_back(b);
  if (j % kRun == 0)
    runs.push_back(b);
  else
    runs.back().include(b);
  if (j % kBlock == 0)
    blocks.push_back(b);
  else
    blocks.back().include(b);
}

// A box holding each of boxes[0..n): each bound infinite when a bound of
// theirs is not a number (such a box meets where the bounds that are
// numbers meet), so whatever one of them meets, it meets.
Box boxAround(const Box* boxes, int n) {
  Box u = boxes[0];
  float sum = 0;  // not a number when a bound is one (or where infinite bounds cancel)
  for (int i = 0; i < n; ++i) {
    u.include(boxes[i]);
    sum += (boxes[i].xmin + boxes[i].xmax) + (boxes[i].ymin + boxes[i].ymax);
  }
  if (std::isnan(sum)) return {-INFINITY, INFINITY, -INFINITY, INFINITY};
  return u;
}

// The runs of chain ch whose boxes meet w (their blocks' first), in order.
void runsMeeting(const Chain& ch, const Box& w, std::vector<int>& out) {
  const int runs = (ch.count + kRun - 1) / kRun;
  for (int b = 0; b * kRunsPerBlock < runs; ++b) {
    if (!ch.blocks[b].meets(w)) continue;
    const int last = std::min(runs, (b + 1) * kRunsPerBlock);
    for (int r = b * kRunsPerBlock; r < last; ++r)
      if (ch.runs[r].meets(w)) out.push_back(r);
  }
}

// Visits in order the segments j of chain ch whose own box, their run's
// and their block's meet w, looking only in the runs listed (those whose
// boxes meet a box around w); true as soon as a visit returns true.
template <class Visit>
bool visitMeeting(const Chain& ch, const int* run, const int* runEnd, const Box& w, const Visit& visit) {
  for (; run != runEnd; ++run) {
    const int r = *run;
    if (!ch.blocks[r / kRunsPerBlock].meets(w) || !ch.runs[r].meets(w)) continue;
    const int last = std::min((r + 1) * kRun, ch.count);
    for (int j = r * kRun; j < last; ++j)
      if (ch.boxes[j].meets(w) && visit(j)) return true;
  }
  return false;
}

// Visits in order the segments j listed whose boxes meet w, of a clean
// chain; true as soon as a visit returns true.
template <class Visit>
bool visitListed(const Chain& ch, const int* j, const int* jEnd, const Box& w, const Visit& visit) {
  for (; j != jEnd; ++j)
    if (ch.boxes[*j].meets(w) && visit(*j)) return true;
  return false;
}

Box segmentBox(int k, int next) {
  Box b;
  boolsegmentbox_(k, next, b.xmin, b.xmax, b.ymin, b.ymax);
  return b;
}
// Segment k's box as boolboxes_ made it.
Box madeBox(const BoolSegmentStore& st, int k) {
  const BoolSegmentStore::Box& b = st.segment_box[size_t(k - 1)];
  return {b.xmin, b.xmax, b.ymin, b.ymax};
}
Box contourBox(const BoolSegmentStore& st, int c) {
  return {st.box_xmin(c), st.box_xmax(c), st.box_ymin(c), st.box_ymax(c)};
}
BOOL_INLINE int successor(const BoolSegmentStore& st, int k, int c) { return k == st.last_segment(c) ? st.first_segment(c) : k + 1; }

// Runs the kernel for segments K (ending at kn) and L (ending at ln); swapped
// is set when the line–arc kernel took L as its line, so that its columns
// belong the other way round.
void contact(const BoolSegmentStore& st, int K, int kn, int L, int ln, ContactRecord& rec, bool& swapped) {
  swapped = false;
  const bool kArc = bool_is_arc(st.kind(K)), lArc = bool_is_arc(st.kind(L));
  if (kArc || lArc) {
    if (!kArc) {
      contactlinearc_(st.x(K), st.y(K), st.x(kn), st.y(kn), st.x(L), st.y(L), st.x(ln), st.y(ln), st.centre_x(L),
                      st.centre_y(L), st.radius(L), rec);
    } else if (!lArc) {
      contactlinearc_(st.x(L), st.y(L), st.x(ln), st.y(ln), st.x(K), st.y(K), st.x(kn), st.y(kn), st.centre_x(K),
                      st.centre_y(K), st.radius(K), rec);
      swapped = true;
    } else {
      contactarcarc_(st.x(K), st.y(K), st.x(kn), st.y(kn), st.centre_x(K), st.centre_y(K), st.radius(K), st.x(L),
                     st.y(L), st.x(ln), st.y(ln), st.centre_x(L), st.centre_y(L), st.radius(L), rec);
    }
  } else {
    contactlineline_(st.x(K), st.y(K), st.x(kn), st.y(kn), st.x(L), st.y(L), st.x(ln), st.y(ln), rec);
  }
}

// The nesting filter of a contour pair when the parity modulus exceeds 1.
bool nestingPasses(const BoolEngine& e, int c1, int c2) {
  const int N = e.nest.parity_modulus;
  if (N <= 1) return true;
  const int s1 = e.nest.contour_sign(c1), s2 = e.nest.contour_sign(c2);
  const int k1 = e.nest.contour_level(c1), k2 = e.nest.contour_level(c2);
  const bool difference = e.seg.mode == kBoolFirstMinusSecond || e.seg.mode == kBoolSecondMinusFirst;
  if (difference) return (s1 == s2 && k1 + k2 == N + 1) || (s1 != s2 && k1 == k2);
  return (s1 == s2 && k1 == k2) || (s1 != s2 && k1 + k2 == N + 1);
}

// The crossing collection of one pass: group 2's boxes, made once, and for
// each run of kRun segments of a contour of group 1 the runs of each
// candidate contour of group 2 that the run's box meets. Every segment K of
// group 1 is then tried against the runs listed for its run, each run's
// block, run and segment boxes as before, so the pairs are tried in segment
// order as they would be against every segment.
class Collection {
 public:
  Collection(BoolEngine& e, int& status) : e_(e), st_(e.seg), cr_(e.cross), status_(status) {}
  void run();

 private:
  void makeGroup2();
  Chain chainOf(int c2) const {
    const size_t i = size_t(c2 - st_.group_last(1) - 1);
    return {&w_.boxes2[size_t(w_.boxBase[i])], &w_.runs2[size_t(w_.runBase[i])], &w_.blocks2[size_t(w_.blockBase[i])],
            st_.last_segment(c2) - st_.first_segment(c2) + 1, w_.clean2[i] != 0};
  }
  bool contourRun(int c1, int K0, int K1, int candidates);
  bool segmentPairs(int c1, int K, const Box& box, int candidates);
  void listed(int ci, int& from, int& to);
  bool record(int K, int L, int c1, int c2, bool swapped);

  // A candidate contour of group 2: its segments, box and chain.
  struct Candidate {
    int c2, first, last;
    Box box;
    Chain chain;
  };
  // The arrays of the collection, kept from pass to pass.
  struct Work {
    std::vector<Box> boxes2, runs2, blocks2;
    // The first segment box, run and block of each contour of group 2.
    std::vector<int> boxBase, runBase, blockBase;
    // Whether each contour's chain is clean.
    std::vector<uint8_t> clean2;
    // The runs listed for the run of group 1 at hand, candidate by
    // candidate (candidate ci's from near[nearStart[2 ci - 2]] to before
    // nearStart[2 ci - 1], -1 while not listed); of a clean chain, the
    // segments of those runs whose boxes meet the run's box instead (a
    // segment box that meets a box of the run at hand meets that box, and
    // its run's and block's boxes meet it too). runs: scratch.
    std::vector<int> near, nearStart, runs;
    // The candidates of the contour of group 1 at hand (candidate ci at
    // ci - 1, as in the record's candidate list).
    std::vector<Candidate> cand;
  };
  static Work& work() {
    static Work w;
    return w;
  }

  BoolEngine& e_;
  const BoolSegmentStore& st_;
  BoolCrossings& cr_;
  Work& w_ = work();
  int& status_;
  Box g2_{};
  Box runBox_{};  // the widened box of the run of group 1 at hand
  ContactRecord rec_;
  int offset_ = 0;
};

void Collection::makeGroup2() {
  w_.boxes2.clear(), w_.runs2.clear(), w_.blocks2.clear(), w_.boxBase.clear(), w_.runBase.clear(), w_.blockBase.clear();
  w_.clean2.clear();
  for (int c2 = st_.group_last(1) + 1; c2 <= st_.group_last(2); ++c2) {
    w_.boxBase.push_back(int(w_.boxes2.size()));
    w_.runBase.push_back(int(w_.runs2.size()));
    w_.blockBase.push_back(int(w_.blocks2.size()));
    const int f2 = st_.first_segment(c2);
    float sum = 0;  // not a number when a bound is one (or where infinite bounds cancel)
    for (int L = f2; L <= st_.last_segment(c2); ++L) {
      const Box b = madeBox(st_, L);
      addToChain(w_.boxes2, w_.runs2, w_.blocks2, b, L - f2);
      sum += (b.xmin + b.xmax) + (b.ymin + b.ymax);
    }
    w_.clean2.push_back(!std::isnan(sum));
  }
}

void Collection::run() {
  status_ = 0;
  cr_.cross_count = 0;
  if (st_.group_case != 0) return;
  g2_ = {e_.nest.group_xmin(2), e_.nest.group_xmax(2), e_.nest.group_ymin(2), e_.nest.group_ymax(2)};
  makeGroup2();
  for (int c1 = 1; c1 <= st_.group_last(1); ++c1) {
    if (!contourBox(st_, c1).meets(g2_)) continue;
    const Box w1 = contourBox(st_, c1).widened();
    int candidates = 0;
    w_.cand.clear();
    for (int c2 = st_.group_last(1) + 1; c2 <= st_.group_last(2); ++c2) {
      if (!contourBox(st_, c2).meets(w1) || !nestingPasses(e_, c1, c2)) continue;
      cr_.candidates(++candidates) = c2;
      w_.cand.push_back({c2, st_.first_segment(c2), st_.last_segment(c2), contourBox(st_, c2), chainOf(c2)});
    }
    if (candidates == 0) continue;
    for (int K0 = st_.first_segment(c1); K0 <= st_.last_segment(c1); K0 += kRun)
      if (!contourRun(c1, K0, std::min(K0 + kRun - 1, st_.last_segment(c1)), candidates)) return void(status_ = 1);
  }
}

// Segments K0..K1 of contour c1; false when the list is full.
bool Collection::contourRun(int c1, int K0, int K1, int candidates) {
  Box kb[kRun]{};
  for (int K = K0; K <= K1; ++K) kb[K - K0] = madeBox(st_, K);
  const Box around = boxAround(kb, K1 - K0 + 1);
  // A run whose box misses group 2's has no segment that meets it.
  if (!around.meets(g2_)) return true;
  runBox_ = around.widened();
  w_.near.clear();
  w_.nearStart.assign(size_t(candidates) * 2, -1);
  for (int K = K0; K <= K1; ++K)
    if (kb[K - K0].meets(g2_) && !segmentPairs(c1, K, kb[K - K0], candidates)) return false;
  return true;
}

// The runs of candidate ci listed for the run at hand, listed when first
// asked for: from and to in the near list.
void Collection::listed(int ci, int& from, int& to) {
  int* ends = &w_.nearStart[size_t(ci - 1) * 2];
  if (ends[0] < 0) {
    const Chain& ch = w_.cand[size_t(ci - 1)].chain;
    ends[0] = int(w_.near.size());
    if (ch.clean) {
      w_.runs.clear();
      runsMeeting(ch, runBox_, w_.runs);
      for (const int r : w_.runs)
        for (int j = r * kRun, last = std::min((r + 1) * kRun, ch.count); j < last; ++j)
          if (ch.boxes[j].meets(runBox_)) w_.near.push_back(j);
    } else {
      runsMeeting(ch, runBox_, w_.near);
    }
    ends[1] = int(w_.near.size());
  }
  from = ends[0], to = ends[1];
}

// Segment K of contour c1 (its box as boolboxes_ made it) against the
// candidates; false when the list is full.
bool Collection::segmentPairs(int c1, int K, const Box& box, int candidates) {
  const int kn = successor(st_, K, c1);
  const Box kw = box.widened();
  for (int ci = 1; ci <= candidates; ++ci) {
    const Candidate& cand = w_.cand[size_t(ci - 1)];
    if (!cand.box.meets(kw)) continue;
    int from, to;
    listed(ci, from, to);
    const int* near = w_.near.data();
    const auto visit = [&](int j) {
      const int L = cand.first + j;
      if (st_.kind(L) <= 9) return false;
      bool swapped;
      contact(st_, K, kn, L, L == cand.last ? cand.first : L + 1, rec_, swapped);
      return rec_.n != 0 && !record(K, L, c1, cand.c2, swapped);
    };
    const bool full = cand.chain.clean ? visitListed(cand.chain, near + from, near + to, kw, visit)
                                       : visitMeeting(cand.chain, near + from, near + to, kw, visit);
    if (full) return false;
  }
  return true;
}

// The entries of the contact record of segments K and L; false when the
// list is full.
bool Collection::record(int K, int L, int c1, int c2, bool swapped) {
  ContactRecord& rec = rec_;
  cr_.cross_maxid = 0;
  for (int i = 1; i <= rec.n; ++i) {
    const int kind = rec.kind(i);
    if (kind == kContactDisagreeing || kind == kContactAgreeing) {
      // The ids of the entries after the dropped one close up.
      if (i + 3 <= rec.n)
        for (int j = i + 2; j <= rec.n; ++j) --rec.event(j);
      continue;
    }
    if (cr_.cross_count >= kBoolMaxCrossings) return false;
    const int n = ++cr_.cross_count;
    const int id = offset_ + rec.event(i);
    cr_.cross_maxid = std::max(cr_.cross_maxid, id);
    for (int g = 1; g <= 2; ++g) {
      const int col = swapped ? 3 - g : g;
      cr_.cross_x(n, g) = rec.x(i, col);
      cr_.cross_y(n, g) = rec.y(i, col);
      cr_.cross_t(n, g) = rec.t(i, col);
      cr_.cross_code(n, g) = rec.code(i, col);
      cr_.cross_kind(n, g) = kind;
      cr_.cross_id(n, g) = id;
    }
    cr_.cross_segment(n, 1) = K, cr_.cross_segment(n, 2) = L;
    cr_.cross_contour(n, 1) = c1, cr_.cross_contour(n, 2) = c2;
  }
  offset_ = cr_.cross_maxid;
  return true;
}

}  // namespace
}  // namespace boolcrossings

void boolcrossings_(int& status) {
  using namespace boolcrossings;
  Collection(bool_engine(), status).run();
}

namespace boolcrossings {
namespace {

// Whether some pair of segments of the two contours has a contact record
// that `wanted` accepts.
template <class Wanted, class BoxOf>
bool contactOfContours(int contour_a, int contour_b, const Wanted& wanted, const BoxOf& boxOf) {
  const BoolSegmentStore& st = bool_engine().seg;
  auto count = [&](int c) { return st.last_segment(c) - st.first_segment(c) + 1; };
  const int F = count(contour_b) < count(contour_a) ? contour_a : contour_b;
  const int S = F == contour_a ? contour_b : contour_a;
  const Box sw = contourBox(st, S).widened();
  // S's segment boxes, made once, and the boxes of its runs of kRun and
  // blocks of kBlock (in arrays kept from call to call: the nesting tests
  // ask for thousands of pairs a glyph).
  const int sf = st.first_segment(S), sl = st.last_segment(S);
  static std::vector<Box> boxes, runs, blocks;
  boxes.clear(), runs.clear(), blocks.clear();
  // The successor asked for only by boxes made here.
  auto boxAt = [&](int k, int c) { return boxOf(st, k, BoxOf::kUsesNext ? successor(st, k, c) : 0); };
  for (int j = sf; j <= sl; ++j) {
    boxes.push_back(boxAt(j, S));
    if ((j - sf) % kRun == 0)
      runs.push_back(boxes.back());
    else
      runs.back().include(boxes.back());
    if ((j - sf) % kBlock == 0)
      blocks.push_back(boxes.back());
    else
      blocks.back().include(boxes.back());
  }
  ContactRecord rec;
  for (int i = st.first_segment(F); i <= st.last_segment(F); ++i) {
    const Box ib = boxAt(i, F);
    if (!ib.meets(sw)) continue;
    const int in = successor(st, i, F);
    const Box iw = ib.widened();
    for (int j = sf; j <= sl; ++j) {
      if ((j - sf) % kBlock == 0 && !blocks[size_t((j - sf) / kBlock)].meets(iw)) {
        j = std::min(j + kBlock, sl + 1) - 1;
        continue;
      }
      if ((j - sf) % kRun == 0 && !runs[size_t((j - sf) / kRun)].meets(iw)) {
        j = std::min(j + kRun, sl + 1) - 1;
        continue;
      }
      if (!boxes[size_t(j - sf)].meets(iw)) continue;
      bool swapped;
      contact(st, i, in, j, successor(st, j, S), rec, swapped);
      if (rec.n > 0 && wanted(rec)) return true;
    }
  }
  return false;
}

}  // namespace
}  // namespace boolcrossings

namespace boolcrossings {
namespace {

// The tests and the segment boxes of contactOfContours, as function
// objects that it inlines.
struct AnyContact {
  bool operator()(const ContactRecord&) const { return true; }
};
struct ExactCrossing {
  bool operator()(const ContactRecord& rec) const {
    for (int i = 1; i <= rec.n; ++i)
      if (rec.kind(i) == kCrossExact) return true;
    return false;
  }
};
// A segment's box made here, or as boolboxes_ made it.
struct BoxMadeHere {
  static constexpr bool kUsesNext = true;
  Box operator()(const BoolSegmentStore&, int k, int next) const { return segmentBox(k, next); }
};
struct BoxMadeBefore {
  static constexpr bool kUsesNext = false;
  Box operator()(const BoolSegmentStore& st, int k, int) const { return madeBox(st, k); }
};

}  // namespace
}  // namespace boolcrossings

void boolcontourstouch_(const int& contour_a, const int& contour_b, int& touches) {
  using namespace boolcrossings;
  touches = contactOfContours(contour_a, contour_b, AnyContact(), BoxMadeHere()) ? 1 : 0;
}

void boolcontourscross_(const int& contour_a, const int& contour_b, int& crosses) {
  using namespace boolcrossings;
  crosses = contactOfContours(contour_a, contour_b, ExactCrossing(), BoxMadeHere()) ? 1 : 0;
}

namespace boolcrossings {
namespace {
// The boxes boolboxes_ made reach both contours' segments.
bool boxesMade(int contour_a, int contour_b) {
  const BoolSegmentStore& st = bool_engine().seg;
  return st.segment_box.size() >= size_t(std::max({st.last_segment(contour_a), st.last_segment(contour_b), 0}));
}
}  // namespace
}  // namespace boolcrossings

void boolcontourstouchmade_(const int& contour_a, const int& contour_b, int& touches) {
  using namespace boolcrossings;
  if (!boxesMade(contour_a, contour_b)) return boolcontourstouch_(contour_a, contour_b, touches);
  touches = contactOfContours(contour_a, contour_b, AnyContact(), BoxMadeBefore()) ? 1 : 0;
}

void boolcontourscrossmade_(const int& contour_a, const int& contour_b, int& crosses) {
  using namespace boolcrossings;
  if (!boxesMade(contour_a, contour_b)) return boolcontourscross_(contour_a, contour_b, crosses);
  crosses = contactOfContours(contour_a, contour_b, ExactCrossing(), BoxMadeBefore()) ? 1 : 0;
}
