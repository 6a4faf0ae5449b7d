// The crossing collection of a boolean pass and the contour touch test:
// pairs of segments pruned by their boxes, handed to the contact kernels.
#include <algorithm>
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
int successor(const BoolSegmentStore& st, int k, int c) { return k == st.last_segment(c) ? st.first_segment(c) : k + 1; }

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

}  // namespace
}  // namespace boolcrossings

void boolcrossings_(int& status) {
  using namespace boolcrossings;
  BoolEngine& e = bool_engine();
  const BoolSegmentStore& st = e.seg;
  BoolCrossings& cr = e.cross;
  status = 0;
  cr.cross_count = 0;
  if (st.group_case != 0) return;
  int offset = 0;
  const Box g2{e.nest.group_xmin(2), e.nest.group_xmax(2), e.nest.group_ymin(2), e.nest.group_ymax(2)};
  ContactRecord rec;
  // The boxes of group 2's segments, each made once, and the boxes of runs
  // of kRun consecutive segments of a contour: every segment of group 1 is
  // tried against a run's box first, and against its segments only where
  // that box meets it. Consecutive segments lie together, so most runs are
  // passed over whole, and the pairs are still tried in segment order.
  const int firstOf2 = st.group_last(2) > st.group_last(1) ? st.first_segment(st.group_last(1) + 1) : 1;
  // (In arrays kept from pass to pass.)
  static std::vector<Box> boxes2, runs2, blocks2;
  static std::vector<int> runBase, blockBase;  // the first run and block of each contour of group 2
  boxes2.clear(), runs2.clear(), blocks2.clear(), runBase.clear(), blockBase.clear();
  for (int c2 = st.group_last(1) + 1; c2 <= st.group_last(2); ++c2) {
    runBase.push_back(int(runs2.size()));
    blockBase.push_back(int(blocks2.size()));
    for (int L = st.first_segment(c2); L <= st.last_segment(c2); ++L) {
      const Box b = madeBox(st, L);
      boxes2.push_back(b);
      if ((L - st.first_segment(c2)) % kRun == 0)
        runs2.push_back(b);
      else
        runs2.back().include(b);
      if ((L - st.first_segment(c2)) % kBlock == 0)
        blocks2.push_back(b);
      else
        blocks2.back().include(b);
    }
  }
  for (int c1 = 1; c1 <= st.group_last(1); ++c1) {
    if (!contourBox(st, c1).meets(g2)) continue;
    const Box w1 = contourBox(st, c1).widened();
    int candidates = 0;
    for (int c2 = st.group_last(1) + 1; c2 <= st.group_last(2); ++c2)
      if (contourBox(st, c2).meets(w1) && nestingPasses(e, c1, c2)) cr.candidates(++candidates) = c2;
    if (candidates == 0) continue;
    for (int K = st.first_segment(c1); K <= st.last_segment(c1); ++K) {
      const int kn = successor(st, K, c1);
      const Box kb = madeBox(st, K);
      if (!kb.meets(g2)) continue;
      const Box kw = kb.widened();
      for (int ci = 1; ci <= candidates; ++ci) {
        const int c2 = cr.candidates(ci);
        if (!contourBox(st, c2).meets(kw)) continue;
        const int f2 = st.first_segment(c2), l2 = st.last_segment(c2);
        const Box* run = &runs2[size_t(runBase[size_t(c2 - st.group_last(1) - 1)])];
        const Box* block = &blocks2[size_t(blockBase[size_t(c2 - st.group_last(1) - 1)])];
        for (int L = f2; L <= l2; ++L) {
          if ((L - f2) % kBlock == 0 && !block[(L - f2) / kBlock].meets(kw)) {
            L = std::min(L + kBlock, l2 + 1) - 1;
            continue;
          }
          if ((L - f2) % kRun == 0 && !run[(L - f2) / kRun].meets(kw)) {
            L = std::min(L + kRun, l2 + 1) - 1;
            continue;
          }
          if (st.kind(L) <= 9) continue;
          const int ln = successor(st, L, c2);
          if (!boxes2[size_t(L - firstOf2)].meets(kw)) continue;
          bool swapped;
          contact(st, K, kn, L, ln, rec, swapped);
          if (rec.n == 0) continue;
          cr.cross_maxid = 0;
          for (int i = 1; i <= rec.n; ++i) {
            const int kind = rec.kind(i);
            if (kind == kContactDisagreeing || kind == kContactAgreeing) {
              // The ids of the entries after the dropped one close up.
              if (i + 3 <= rec.n)
                for (int j = i + 2; j <= rec.n; ++j) --rec.event(j);
              continue;
            }
            if (cr.cross_count >= kBoolMaxCrossings) return void(status = 1);
            const int n = ++cr.cross_count;
            const int id = offset + rec.event(i);
            cr.cross_maxid = std::max(cr.cross_maxid, id);
            for (int g = 1; g <= 2; ++g) {
              const int col = swapped ? 3 - g : g;
              cr.cross_x(n, g) = rec.x(i, col);
              cr.cross_y(n, g) = rec.y(i, col);
              cr.cross_t(n, g) = rec.t(i, col);
              cr.cross_code(n, g) = rec.code(i, col);
              cr.cross_kind(n, g) = kind;
              cr.cross_id(n, g) = id;
            }
            cr.cross_segment(n, 1) = K, cr.cross_segment(n, 2) = L;
            cr.cross_contour(n, 1) = c1, cr.cross_contour(n, 2) = c2;
          }
          offset = cr.cross_maxid;
        }
      }
    }
  }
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
  for (int j = sf; j <= sl; ++j) {
    boxes.push_back(boxOf(st, j, successor(st, j, S)));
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
    const int in = successor(st, i, F);
    const Box ib = boxOf(st, i, in);
    if (!ib.meets(sw)) continue;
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
      const int jn = successor(st, j, S);
      if (!boxes[size_t(j - sf)].meets(iw)) continue;
      bool swapped;
      contact(st, i, in, j, jn, rec, swapped);
      if (rec.n > 0 && wanted(rec)) return true;
    }
  }
  return false;
}

}  // namespace
}  // namespace boolcrossings

namespace boolcrossings {
namespace {

bool anyContact(const ContactRecord&) { return true; }
bool exactCrossing(const ContactRecord& rec) {
  for (int i = 1; i <= rec.n; ++i)
    if (rec.kind(i) == kCrossExact) return true;
  return false;
}
// A segment's box made here, or as boolboxes_ made it.
Box boxMadeHere(const BoolSegmentStore& st, int k, int next) {
  (void)st;
  return segmentBox(k, next);
}
Box boxMadeBefore(const BoolSegmentStore& st, int k, int) { return madeBox(st, k); }

}  // namespace
}  // namespace boolcrossings

void boolcontourstouch_(const int& contour_a, const int& contour_b, int& touches) {
  using namespace boolcrossings;
  touches = contactOfContours(contour_a, contour_b, anyContact, boxMadeHere) ? 1 : 0;
}

void boolcontourscross_(const int& contour_a, const int& contour_b, int& crosses) {
  using namespace boolcrossings;
  crosses = contactOfContours(contour_a, contour_b, exactCrossing, boxMadeHere) ? 1 : 0;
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
  touches = contactOfContours(contour_a, contour_b, anyContact, boxMadeBefore) ? 1 : 0;
}

void boolcontourscrossmade_(const int& contour_a, const int& contour_b, int& crosses) {
  using namespace boolcrossings;
  if (!boxesMade(contour_a, contour_b)) return boolcontourscross_(contour_a, contour_b, crosses);
  crosses = contactOfContours(contour_a, contour_b, exactCrossing, boxMadeBefore) ? 1 : 0;
}
