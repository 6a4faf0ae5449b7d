// Keep rules of the self-overlap splitting: which of the pieces a chain was
// cut into belong to the offset outline, and the cavities cut from them.
#include "outline/contouring/split.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "outline/betoik.h"
#include "outline/boolean/boolrecords.h"
#include "outline/contouring/contourstate.h"
#include "outline/contouring/overlaps.h"
#include "outline/contouring/splitchain.h"
#include "outline/contouring/tidy.h"
#include "outline/contours.h"
#include "outline/ikgeometry.h"
#include "outline/intersect.h"
#include "outline/kxb.h"
#include "outline/splines.h"

namespace {

// A chain of the pass as the keep rule sees it.
struct KeepChain {
  int h, l;
  float orientation;
  float size;  // area, of the pieces running the contour's way
  bool keep;
  bool large;  // of a shrinking contour: area of at least 100
};

std::vector<KeepChain> keepChainsOf(const SplitWork& w) {
  std::vector<KeepChain> chains;
  for (int after = 0; after < w.count;) {
    int h = 0, l = 0;
    nextchain_(w, after, h, l);
    if (h > w.count) break;
    chains.push_back({h, l, 0, 0, true, false});
    after = l;
  }
  return chains;
}

// Each chain's orientation and area, and the first keep: of a shrinking
// contour (g <= 0) its large pieces running its way. The area of the
// largest piece running a growing contour's way.
float measureKeepChains(const SplitWork& w, std::vector<KeepChain>& chains, float orientation, float g) {
  float largest = 0;
  for (KeepChain& ch : chains) {
    float o = 0;
    int st = 0;
    contour_orientation_(w.labels, w.x, w.y, ch.h, ch.l, o, st);
    ch.orientation = st == 0 ? o : 0;
    if (g <= 0) {
      float area = 0;
      int open = 0;
      range_area_(w.x, w.y, ch.h, ch.l, area, open);
      ch.large = area >= 100;
      ch.keep = ch.orientation == orientation && ch.large;
    } else if (ch.orientation == orientation) {
      float area = 0;
      int open = 0;
      range_area_(w.x, w.y, ch.h, ch.l, area, open);
      ch.size = std::fabs(area);
      largest = std::max(largest, ch.size);
    }
  }
  return largest;
}

// A growing contour keeps its largest piece that runs its way: once the
// pieces no longer cross (see splitallchains_), that one is the outline
// of all the ground the growth covers, and any other such piece lies
// inside it. (Where pieces still overlap along a shared edge, a mitre
// spike can make a smaller piece the widest; the largest one holds the
// most ground.) A piece running the other way is a counter the growth closes
// off where the ground round it is covered exactly once (the pieces
// holding it, each counted by its direction); where it is covered twice
// or not at all, the piece is a loop turned inside out and goes.
void keepGrowingPieces(const SplitWork& w, std::vector<KeepChain>& chains, float orientation, float largest) {
  std::vector<int> sign(chains.size(), 0);
  for (size_t k = 0; k < chains.size(); ++k)
    sign[k] = chains[k].orientation == 0 ? 0 : chains[k].orientation == orientation ? 1 : -1;
  for (size_t k = 0; k < chains.size(); ++k) {
    KeepChain& ch = chains[k];
    if (sign[k] >= 0) {
      ch.keep = sign[k] == 0 || ch.size >= largest;
      continue;
    }
    // A counter of no area (a piece running back along itself, as a join
    // can leave) holds no ground either way.
    float area = 0;
    int open = 0;
    range_area_(w.x, w.y, ch.h, ch.l, area, open);
    if (std::fabs(area) < 100) {
      ch.keep = false;
      continue;
    }
    int outside = 0;
    if (!w.retry.keep_widest)
      for (size_t p = 0; p < chains.size(); ++p)
        if (p != k && sign[p] != 0 && chainWithin(w, ch.h, ch.l, chains[p].h, chains[p].l)) outside += sign[p];
    ch.keep = w.retry.keep_widest || outside == 1;
  }
}

// Where a stroke is thinner than twice the offset, the offsets of its two
// sides cross over: the side that ran the contour's way now lies inside
// the loop of the other, which runs the other way round it. Such a piece
// keeps the contour's direction but covers ground the offset does not
// reach (the two loops cancel there), and goes: a piece of a shrinking
// contour stays only where the pieces holding it, each counted by its
// direction, cover its ground exactly once.
void keepCoveredOnce(const SplitWork& w, std::vector<KeepChain>& chains, float orientation) {
  std::vector<size_t> others;
  for (size_t p = 0; p < chains.size(); ++p)
    if (chains[p].large && chains[p].orientation != 0) others.push_back(p);
  for (size_t k = 0; k < chains.size(); ++k) {
    if (!chains[k].keep) continue;
    int cover = 1;
    for (const size_t p : others)
      if (p != k && chainWithin(w, chains[k].h, chains[k].l, chains[p].h, chains[p].l))
        cover += chains[p].orientation == orientation ? 1 : -1;
    chains[k].keep = cover == 1;
  }
}

// A shrunk contour lies inside the contour as it was, the offset away
// from its edges. Where the offsets of strokes thinner than twice the
// offset cross over beside a notch between them, they can close a
// loop that runs the contour's way and lies in the notch, outside the
// outline, with no other piece round it to cancel it: it goes. (Half
// the offset leaves room for the chords between the contour's points.)
// Up to 64 points a piece and about 4,096 in all (three a piece at the
// least), each against every edge of the contour.
void keepInsideSource(const SplitWork& w, std::vector<KeepChain>& chains) {
  const float reach = 0.5f * std::min(w.state->pass_dx, w.state->pass_dy);
  const int keptCount = int(std::count_if(chains.begin(), chains.end(), [](const KeepChain& c) { return c.keep; }));
  const int samples = std::clamp(4096 / std::max(keptCount, 1), 3, 64);
  for (KeepChain& ch : chains)
    if (ch.keep && !chainDeepInSource(w, ch.h, ch.l, reach, samples)) ch.keep = false;
}

// The points where chains were cut apart, sorted by x: a chain's own
// points among them say nothing about where it lies.
class CutPoints {
 public:
  explicit CutPoints(const SplitWork& w) {
    for (int i = 1; i <= w.count; ++i) cuts_.emplace_back(w.x[i], w.y[i]);
    std::sort(cuts_.begin(), cuts_.end());
  }
  // Whether more than one chain point lies within half a unit of the point.
  bool shared(float px, float py) const {
    int seen = 0;
    for (auto it = std::lower_bound(cuts_.begin(), cuts_.end(), std::make_pair(px - 0.5f, -HUGE_VALF));
         it != cuts_.end() && it->first <= px + 0.5f; ++it)
      seen += std::fabs(it->second - py) <= 0.5f;
    return seen > 1;
  }

 private:
  std::vector<std::pair<float, float>> cuts_;
};

// Whether chain ch reaches into the kept piece: one of its points other
// than where it was cut off, or a point along its edges, lies inside it,
// or edges of it cross the piece's edges twice, away from the points
// where chains were cut apart (the side of a crack's mitre spike runs
// hundreds of units between two points and passes through a stroke
// between the points tried along it).
bool cavityReaches(const SplitWork& w, const KeepChain& ch, const KeepChain& piece, const CutPoints& cuts) {
  for (int i = ch.h; i < ch.l; ++i)
    for (const float t : {0.0f, 0.25f, 0.5f, 0.75f}) {
      const float px = w.x[i] + t * (w.x[i + 1] - w.x[i]), py = w.y[i] + t * (w.y[i + 1] - w.y[i]);
      if ((t == 0 && cuts.shared(px, py)) || !chainHolds(w, piece.h, piece.l, px, py)) continue;
      return true;
    }
  int a = 0, c = 0;
  float xx = 0, xy = 0;
  bool atCut = false;
  return chainPairCrossing(w, ch.h, ch.l, piece.h, piece.l, a, c, xx, xy, atCut) && !atCut;
}

// A shrinking contour that closes off a cavity of the outline runs around
// the cavity the other way: that chain reaches into a kept piece, and the
// cavity is cut from the pieces it reaches afterwards. A loop turned
// inside out lies outside the pieces and goes. A piece may hold several
// cavities (a stroke with a slot at either end): each is kept.
void findCavities(const SplitWork& w, const std::vector<KeepChain>& chains, float orientation,
                  std::vector<bool>& cavity, std::vector<bool>& reached) {
  const CutPoints cuts(w);
  for (size_t k = 0; k < chains.size(); ++k) {
    const KeepChain& ch = chains[k];
    if (ch.keep || !ch.large || ch.orientation == 0 || ch.orientation == orientation) continue;
    for (size_t p = 0; p < chains.size(); ++p) {
      const KeepChain& piece = chains[p];
      if (!piece.keep || piece.orientation != orientation) continue;
      if (!(cavity[k] && reached[p]) && cavityReaches(w, ch, piece, cuts)) cavity[k] = reached[p] = true;
    }
  }
}

// The pieces no cavity reaches, those it reaches, the cavities, in place
// of the chains.
void gatherKeptChains(SplitWork& w, const std::vector<KeepChain>& chains, const std::vector<bool>& cavity,
                      const std::vector<bool>& reached) {
  std::vector<ChainPt> kept;
  w.cavity_chains = w.reached_chains = 0;
  for (int pass = 0; pass < 3; ++pass)
    for (size_t k = 0; k < chains.size(); ++k) {
      const bool take = pass == 0 ? chains[k].keep && !reached[k] : pass == 1 ? reached[k] : cavity[k];
      if (!take) continue;
      (pass == 1 ? w.reached_chains : w.cavity_chains) += pass > 0;
      for (int i = chains[k].h; i <= chains[k].l; ++i) kept.push_back(chainGet(w, i));
    }
  int k = 1;
  for (const ChainPt& p : kept) chainSet(w, k++, p);
  w.count = int(kept.size());
}

}  // namespace

void keeppieces_(SplitWork& w, const float& orientation, const int& depth, int& status) {
  status = 0;
  const float g = w.state->growth(depth);
  std::vector<KeepChain> chains = keepChainsOf(w);
  if (int(chains.size()) > w.contour_capacity) {
    status = 2;
    return;
  }
  const float largest = measureKeepChains(w, chains, orientation, g);
  if (g > 0) keepGrowingPieces(w, chains, orientation, largest);
  std::vector<bool> cavity(chains.size(), false), reached(chains.size(), false);
  if (g <= 0) {
    keepCoveredOnce(w, chains, orientation);
    keepInsideSource(w, chains);
    findCavities(w, chains, orientation, cavity, reached);
  }
  gatherKeptChains(w, chains, cavity, reached);
}

void cutcavities_(std::vector<int16_t>& labels, std::vector<float>& x, std::vector<float>& y, size_t from,
                  size_t split) {
  const size_t m = labels.size();
  if (from > split || split >= m) return;
  // The cavities are cut one at a time from what the earlier ones left:
  // two cavities of one piece may overlap each other (the slots at either
  // end of a stroke that the shrinking closes off), and the engine takes
  // the contours of a group to lie apart (given two that overlap, it fails
  // or cuts their shared ground twice). A cavity whose cut fails is left
  // out; the others are still cut.
  std::vector<int16_t> l(labels.begin() + long(from), labels.begin() + long(split));
  std::vector<float> xs(x.begin() + long(from), x.begin() + long(split)),
      ys(y.begin() + long(from), y.begin() + long(split)), extent(6, 0.0f);
  for (size_t c = split; c < m && !l.empty();) {
    size_t e = c + 1;
    while (e < m && labels[e] != ContourLabel::kStart) ++e;
    const size_t pieces = l.size(), n = pieces + (e - c);
    // Room for the result: the engine adds the points where the two groups
    // cross.
    const size_t room = std::max(std::min<size_t>(2 * n + 200, kSplitScratch), n);
    std::vector<int16_t> tl(l);
    std::vector<float> tx(xs), ty(ys);
    tl.insert(tl.end(), labels.begin() + long(c), labels.begin() + long(e));
    tx.insert(tx.end(), x.begin() + long(c), x.begin() + long(e));
    ty.insert(ty.end(), y.begin() + long(c), y.begin() + long(e));
    tl.resize(room), tx.resize(room), ty.resize(room);
    std::vector<std::vector<float>> work(6, std::vector<float>(room));
    const std::array<IkArray<float>, 6> views = {work[0], work[1], work[2], work[3], work[4], work[5]};
    int count = int(n), status = 0;
    contourcombine_(kBoolFirstMinusSecond, 1, int(room), count, extent, tl, tx, ty, views, int(pieces) + 1, status);
    if (status == 0 && count >= 0) {
      l.assign(tl.begin(), tl.begin() + count);
      xs.assign(tx.begin(), tx.begin() + count);
      ys.assign(ty.begin(), ty.begin() + count);
    }
    c = e;
  }
  labels.resize(from), x.resize(from), y.resize(from);
  labels.insert(labels.end(), l.begin(), l.end());
  x.insert(x.end(), xs.begin(), xs.end());
  y.insert(y.end(), ys.begin(), ys.end());
}
