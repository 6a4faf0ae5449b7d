// The chain points of the self-overlap splitting, shared by its rule files
// (the crossing cuts, the pinch cuts, the piece nesting and the keep rule).
#pragma once

#include <cstdint>
#include <vector>

#include "outline/contouring/split.h"

// The converted points are assembled here before they replace the contour.
inline constexpr int kSplitScratch = 30000;

struct ChainPt {
  int16_t label = 0;
  float x = 0, y = 0, cox = 0, coy = 0, r = 0;
};

inline ChainPt chainGet(const SplitWork& w, int i) {
  return {w.labels[i], w.x[i], w.y[i], w.cox[i], w.coy[i], w.radius[i]};
}

inline void chainSet(SplitWork& w, int i, const ChainPt& p) {
  w.labels[i] = p.label;
  w.x[i] = p.x;
  w.y[i] = p.y;
  w.cox[i] = p.cox;
  w.coy[i] = p.coy;
  w.radius[i] = p.r;
}

// Appends one chain point; status 1 when the count would reach the capacity.
inline bool chainPush(SplitWork& w, const ChainPt& p) {
  if (w.count + 1 >= w.capacity) return false;
  chainSet(w, ++w.count, p);
  return true;
}

// Replaces points from..to of the chain arrays by `run`.
inline bool chainReplace(SplitWork& w, int from, int to, const std::vector<ChainPt>& run) {
  const int removed = to - from + 1, added = int(run.size());
  const int64_t count = int64_t(w.count) - removed + added;
  if (count >= w.capacity) return false;
  std::vector<ChainPt> tail;
  for (int i = to + 1; i <= w.count; ++i) tail.push_back(chainGet(w, i));
  int k = from;
  for (const ChainPt& p : run) chainSet(w, k++, p);
  for (const ChainPt& p : tail) chainSet(w, k++, p);
  w.count = int(count);
  return true;
}

inline int chainKind(int16_t label) { return label / 16; }

// Centre of the arc element that ends at e and starts at s.
inline void chainCentre(const SplitWork& w, int s, int e, float& cx, float& cy) {
  cx = w.x[s] - w.cox[e];
  cy = w.y[s] - w.coy[e];
}

inline bool chainIsArc(int16_t label) {
  const int k = chainKind(label);
  return k == ChainKind::kArcCw || k == ChainKind::kArcCcw;
}

// Cuts chain h..l at the first place it comes back to touch itself with the
// loop between the two visits turned inside out (splitpinch.cpp).
bool pinchcut(SplitWork& w, int h, int& l, int& status);

// The first crossing of chains h1..l1 and h2..l2 (splitcross.cpp).
bool chainPairCrossing(const SplitWork& w, int h1, int l1, int h2, int l2, int& a, int& c, float& xx, float& xy,
                       bool& atCut);

// Piece nesting (splitnest.cpp).
bool chainHolds(const SplitWork& w, int oh, int ol, float px, float py);
bool chainWithin(const SplitWork& w, int ah, int al, int oh, int ol);
bool chainDeepInSource(const SplitWork& w, int h, int l, float depth, int samples);
