// Joins of the self-overlap splitting: pieces of a contour that still cross
// each other after the crossing cuts are joined at a crossing and cut again.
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

// Joins chains h1..l1 and h2..l2 (h2 > l1) that cross at X, between a..b of
// the first and c..d of the second, into one chain: the first up to a, X,
// the second from d round to c, X, the first from b on. The joined chain
// crosses itself where the two crossed elsewhere, and splitting it again
// gives pieces that no longer cross.
bool joinchains_(SplitWork& w, int h1, int l1, int h2, int l2, int a, int c, float xx, float xy) {
  const int b = a + 1, d = c + 1;
  const bool arcA = chainIsArc(w.labels[b]), arcB = chainIsArc(w.labels[d]);
  float cax = 0, cay = 0, cbx = 0, cby = 0;
  if (arcA) chainCentre(w, a, b, cax, cay);
  if (arcB) chainCentre(w, c, d, cbx, cby);
  const int kindA = chainKind(w.labels[b]), kindB = chainKind(w.labels[d]);
  // An element ending at (px, py) from (sx, sy), on A's or B's circle.
  auto onA = [&](int16_t base, float px, float py, float sx, float sy) {
    return ChainPt{int16_t(kindA * 16 + base), px, py, arcA ? sx - cax : 0, arcA ? sy - cay : 0, arcA ? w.radius[b] : 0};
  };
  auto onB = [&](int16_t base, float px, float py, float sx, float sy) {
    return ChainPt{int16_t(kindB * 16 + base), px, py, arcB ? sx - cbx : 0, arcB ? sy - cby : 0, arcB ? w.radius[d] : 0};
  };
  // The element ending at point i re-started at (sx, sy) on its own circle.
  auto restarted = [&](int i, float sx, float sy, bool arc, float cx, float cy) {
    ChainPt p = chainGet(w, i);
    if (arc) {
      p.cox = sx - cx, p.coy = sy - cy;
      if (p.label % 16 == 0) p.label = int16_t(chainKind(p.label) * 16 + KXB_CONTROL);
    }
    return p;
  };
  std::vector<ChainPt> joined;
  for (int i = h1; i <= a; ++i) joined.push_back(chainGet(w, i));
  joined.push_back(onA(KXB_ANCHOR, xx, xy, w.x[a], w.y[a]));
  // The second chain from d round to c (its last point repeats its first).
  std::vector<int> round;
  for (int i = d; i <= l2; ++i) round.push_back(i);
  for (int i = h2 + 1; i <= c; ++i) round.push_back(i);
  float sx = xx, sy = xy;
  for (size_t k = 0; k < round.size(); ++k) {
    const int i = round[k];
    ChainPt p = k == 0 ? restarted(i, xx, xy, arcB, cbx, cby) : chainGet(w, i);
    if (p.label == ChainKind::kStartLabel) continue;
    joined.push_back(p);
    sx = p.x, sy = p.y;
  }
  joined.push_back(onB(KXB_ANCHOR, xx, xy, sx, sy));
  if (b <= l1) joined.push_back(restarted(b, xx, xy, arcA, cax, cay));
  for (int i = b + 1; i <= l1; ++i) joined.push_back(chainGet(w, i));
  // The joined chain in place of the first, the second removed.
  std::vector<ChainPt> between;
  for (int i = l1 + 1; i < h2; ++i) between.push_back(chainGet(w, i));
  std::vector<ChainPt> run(joined);
  run.insert(run.end(), between.begin(), between.end());
  return chainReplace(w, h1, l2, run);
}

}  // namespace

namespace {

// Pieces cut apart at one crossing can still cross each other where the
// contour crossed itself more than once: such two are joined at one of
// their crossings and the joined chain is split again, until no two
// pieces cross (bounded, as every join removes a crossing). Each round
// joins the first such pair; a pair found apart stays apart while
// neither of its chains changes, and is not tried again (the pieces of a
// joined chain are new, the chains round them move but keep their
// points).
class PieceJoiner {
 public:
  PieceJoiner(SplitWork& w, float orientation) : w_(w), orientation_(orientation) {
    list_ = pieces();
    for (Piece& p : list_) p.id = nextId_++;
  }

  // Joins and splits again the first pair of pieces that cross; false in
  // `joined` when none do. Status 1 when a join finds no room.
  void joinFirstPair(bool& joined, int& status) {
    joined = false;
    for (size_t i = 0; i < list_.size(); ++i)
      for (size_t j = i + 1; j < list_.size(); ++j) {
        if (isApart(list_[i].id, list_[j].id)) continue;
        int a = 0, c = 0;
        float xx = 0, xy = 0;
        if (!crossingToJoin(list_[i], list_[j], a, c, xx, xy)) {
          int kp[2], kq[2];
          if (passThroughTwice(list_[i], list_[j], kp, kq)) {
            joined = true;
            if (!exchangeRuns(i, j, kp, kq)) status = 1;
            return;
          }
          setApart(list_[i].id, list_[j].id);
          continue;
        }
        joined = true;
        joinAndSplit(i, j, a, c, xx, xy, status);
        return;
      }
  }

 private:
  struct Piece {
    int h, l, id;
  };

  std::vector<Piece> pieces() const {
    std::vector<Piece> list;
    for (int after = 0; after < w_.count;) {
      int h = 0, l = 0;
      nextchain_(w_, after, h, l);
      if (h > w_.count) break;
      list.push_back({h, l, -1});
      after = l;
    }
    return list;
  }

  // Whether piece p now holds the points piece q held before the join.
  bool same(const Piece& p, const Piece& q) const {
    if (p.l - p.h != q.l - q.h || q.h < base_) return false;
    for (int k = 0; k <= p.l - p.h; ++k)
      if (beforeX_[size_t(q.h - base_ + k)] != w_.x[p.h + k] || beforeY_[size_t(q.h - base_ + k)] != w_.y[p.h + k])
        return false;
    return true;
  }

  bool isApart(int a, int b) const {
    return size_t(a) < apart_.size() && size_t(b) < apart_[size_t(a)].size() && apart_[size_t(a)][size_t(b)];
  }
  void setApart(int a, int b) {
    if (apart_.size() <= size_t(a)) apart_.resize(size_t(a) + 1);
    if (apart_[size_t(a)].size() <= size_t(b)) apart_[size_t(a)].resize(size_t(b) + 1, false);
    apart_[size_t(a)][size_t(b)] = true;
  }

  bool runsTheContoursWay(int h, int l) const {
    float o = 0;
    int st = 0;
    contour_orientation_(w_.labels, w_.x, w_.y, h, l, o, st);
    return st == 0 && o == orientation_;
  }

  // A crossing of the two pieces at which they are joined. Crossing once
  // besides a cut point: only two pieces that both run the contour's way
  // are joined (a counter touching a piece there stays as it is).
  bool crossingToJoin(const Piece& p, const Piece& q, int& a, int& c, float& xx, float& xy) const {
    bool atCut = false;
    return chainPairCrossing(w_, p.h, p.l, q.h, q.l, a, c, xx, xy, atCut) &&
           (!atCut || (orientation_ != 0 && runsTheContoursWay(p.h, p.l) && runsTheContoursWay(q.h, q.l)));
  }

  // The points of piece p round from its first element's end to its last
  // point (which repeats its first).
  std::vector<int> cycle(const Piece& p) const {
    std::vector<int> out;
    for (int i = p.h + 1; i <= p.l; ++i) out.push_back(i);
    return out;
  }

  // The nearest point of the cycle before (step -1) or after (step 1)
  // position k that lies clear of point i, as a direction from it.
  bool rayFrom(const std::vector<int>& cyc, size_t k, int step, double& angle) const {
    const int n = int(cyc.size()), i = cyc[k];
    for (int m = 1; m < n; ++m) {
      const int j = cyc[size_t(((int(k) + step * m) % n + n) % n)];
      const double dx = double(w_.x[j]) - w_.x[i], dy = double(w_.y[j]) - w_.y[i];
      if (std::hypot(dx, dy) > 1) {
        angle = std::atan2(dy, dx);
        return true;
      }
    }
    return false;
  }

  // Two pieces that both run the contour's way and pass through each
  // other at two points they share (points where the contour was cut
  // apart, where each piece has the other's sides on either hand) and
  // cross nowhere else: the crossings lie at the cuts, which the search
  // for a crossing leaves aside, and the pieces would stay overlapping.
  // Their positions in each piece's cycle.
  bool passThroughTwice(const Piece& p, const Piece& q, int kp[2], int kq[2]) const {
    if (orientation_ == 0 || !runsTheContoursWay(p.h, p.l) || !runsTheContoursWay(q.h, q.l)) return false;
    const std::vector<int> cp = cycle(p), cq = cycle(q);
    if (cp.size() < 3 || cq.size() < 3) return false;
    const double tau = 2 * M_PI, eps = 1e-3;
    auto wrap = [&](double v) { return std::fmod(std::fmod(v, tau) + tau, tau); };
    int found = 0;
    for (size_t a = 0; a < cp.size(); ++a) {
      const int i = cp[a];
      size_t b = cq.size();
      for (size_t k = 0; k < cq.size() && b == cq.size(); ++k)
        if (std::fabs(w_.x[cq[k]] - w_.x[i]) < 1 && std::fabs(w_.y[cq[k]] - w_.y[i]) < 1) b = k;
      if (b == cq.size()) continue;
      // One meeting place is counted once.
      bool seen = false;
      for (int f = 0; f < found; ++f)
        seen = seen || (std::fabs(w_.x[cp[size_t(kp[f])]] - w_.x[i]) < 1 && std::fabs(w_.y[cp[size_t(kp[f])]] - w_.y[i]) < 1);
      if (seen) continue;
      double r1 = 0, r2 = 0, s1 = 0, s2 = 0;
      if (!rayFrom(cp, a, -1, r1) || !rayFrom(cp, a, 1, r2) || !rayFrom(cq, b, -1, s1) || !rayFrom(cq, b, 1, s2))
        return false;
      // The sector turning counter-clockwise from p's way back to its way on.
      const double span = wrap(r2 - r1), t1 = wrap(s1 - r1), t2 = wrap(s2 - r1);
      // A side of q along a side of p tells nothing: left alone.
      for (const double t : {t1, t2})
        if (t < eps || std::fabs(t - span) < eps || t > tau - eps) return false;
      if ((t1 < span) == (t2 < span)) continue;
      if (found == 2) return false;
      kp[found] = int(a), kq[found] = int(b), ++found;
    }
    return found == 2;
  }

  // Pieces p and q passing through each other at their shared points A
  // and B exchange their runs from B to A: p's run from A to B with q's
  // from B to A, and q's from A to B with p's from B to A. Each side keeps
  // its direction, so the ground they cover is the same, and the two no
  // longer cross (where they overlapped, one holds the outline of both
  // and the other lies inside it).
  bool exchangeRuns(size_t ji, size_t jj, const int kp[2], const int kq[2]) {
    const Piece p = list_[ji], q = list_[jj];
    const std::vector<int> cp = cycle(p), cq = cycle(q);
    auto run = [&](const std::vector<int>& cyc, int from, int to, std::vector<ChainPt>& out) {
      const int n = int(cyc.size());
      for (int k = (from + 1) % n;; k = (k + 1) % n) {
        out.push_back(chainGet(w_, cyc[size_t(k)]));
        if (k == to) break;
      }
    };
    auto piece = [&](const std::vector<int>& c1, int a1, int b1, const std::vector<int>& c2, int b2, int a2,
                     std::vector<ChainPt>& out) {
      const ChainPt start = chainGet(w_, c1[size_t(a1)]);
      out.push_back({ChainKind::kStartLabel, start.x, start.y, 0, 0, 0});
      run(c1, a1, b1, out);
      run(c2, b2, a2, out);
      // The last point repeats the first.
      out.back().x = start.x, out.back().y = start.y;
    };
    std::vector<ChainPt> both;
    piece(cp, kp[0], kp[1], cq, kq[1], kq[0], both);
    piece(cq, kq[0], kq[1], cp, kp[1], kp[0], both);
    for (int i = p.l + 1; i < q.h; ++i) both.push_back(chainGet(w_, i));
    base_ = p.h;
    beforeX_.assign(w_.x.data() + p.h - 1, w_.x.data() + w_.count);
    beforeY_.assign(w_.y.data() + p.h - 1, w_.y.data() + w_.count);
    if (!chainReplace(w_, p.h, q.l, both)) return false;
    renumber(ji, jj);
    return true;
  }

  void joinAndSplit(size_t ji, size_t jj, int a, int c, float xx, float xy, int& status) {
    const int h1 = list_[ji].h, l1 = list_[ji].l, h2 = list_[jj].h, l2 = list_[jj].l;
    base_ = h1;
    beforeX_.assign(w_.x.data() + h1 - 1, w_.x.data() + w_.count);
    beforeY_.assign(w_.y.data() + h1 - 1, w_.y.data() + w_.count);
    if (!joinchains_(w_, h1, l1, h2, l2, a, c, xx, xy)) return void(status = 1);
    int h = 0, l = 0;
    nextchain_(w_, h1 - 1, h, l);
    w_.last_crossing.x = xx, w_.last_crossing.y = xy;
    int made = 0;
    splitchain_(w_, h, l, made, status);
    if (status != 0) return;
    renumber(ji, jj);
  }

  // The chains before the joined ones keep their ids, and those after
  // them where their points are the same.
  void renumber(size_t ji, size_t jj) {
    std::vector<Piece> now = pieces();
    const size_t kept = list_.size() - 2, fresh = now.size() >= kept ? now.size() - kept : 0;
    std::vector<Piece> old;
    for (size_t k = 0; k < list_.size(); ++k)
      if (k != ji && k != jj) old.push_back(list_[k]);
    for (size_t k = 0; k < now.size(); ++k) {
      const size_t o = k < ji ? k : k < ji + fresh ? SIZE_MAX : k - fresh;
      now[k].id = k < ji ? old[k].id : o < old.size() && same(now[k], old[o]) ? old[o].id : nextId_++;
    }
    list_ = std::move(now);
  }

  SplitWork& w_;
  const float orientation_;
  std::vector<Piece> list_;
  int nextId_ = 0;
  std::vector<std::vector<bool>> apart_;
  // The points from `base_` on as they were before a join.
  std::vector<float> beforeX_, beforeY_;
  int base_ = 1;
};

}  // namespace

void splitallchains_(SplitWork& w, int& status, bool join, float orientation) {
  status = 0;
  int after = 0;
  while (after < w.count) {
    int h = 0, l = 0;
    nextchain_(w, after, h, l);
    if (h > w.count) break;
    int made = 0;
    splitchain_(w, h, l, made, status);
    if (status != 0) return;
    after = l;
  }
  if (!join) return;
  PieceJoiner joiner(w, orientation);
  for (int joins = 0; joins < 64; ++joins) {
    bool joined = false;
    joiner.joinFirstPair(joined, status);
    if (status != 0 || !joined) return;
  }
}
