// Self-overlap splitting of an offset contour through a chain of lines and
// circular arcs.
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

// Cuts an offset contour free of its self-crossings by way of a chain of lines and arcs held in
// one shared SplitWork. splitoverlaps_ drives the steps in a fixed order: tolinearc_ fills the
// chain, splitchains_ cuts it and keeps the wanted pieces, linearctoik_ turns them back into
// points, and cavities are cut out where there are some. The result then replaces the old contour
// in the pass arrays, where it is restarted, respaced and merged. A nonzero status ends the
// sequence at once.
SplitStorage::SplitStorage(int chain_capacity, int pass_capacity, int contour_capacity) {
  const size_t n = size_t(std::max(chain_capacity, 1));
  labels_.assign(n, 0);
  for (auto* v : {&x_, &y_, &cox_, &coy_, &r_}) v->assign(n, 0.0f);
  scratch_.assign(size_t(std::max(pass_capacity, 1)), 0);
  // The work record views the vectors sized above, so they must not be resized afterwards. Its
  // state pointer stays null here and has to be set before splitchains_ reads it.
  work_.labels = labels_;
  work_.x = x_;
  work_.y = y_;
  work_.cox = cox_;
  work_.coy = coy_;
  work_.radius = r_;
  work_.capacity = int(n);
  work_.count = 0;
  work_.scratch = scratch_;
  work_.contour_capacity = contour_capacity;
}

void iktolinearc_(const OffsetArrays& arr, SplitWork& w, const int& first, const int& last, int& status) {
  status = 0;
  auto push = [&](const ChainPt& p) {
    if (!chainPush(w, p)) status = 1;
    return status == 0;
  };
  if (!push({int16_t(arr.labels[first] + 16), arr.x[first], arr.y[first], 0, 0, 0})) return;
  for (int j = first + 1; j <= last; ++j) {
    const int16_t lj = arr.labels[j], lp = arr.labels[j - 1];
    const ChainPt line{int16_t(lj + 32), arr.x[j], arr.y[j], 0, 0, 0};
    if (lj != ContourLabel::kCurve && lp != ContourLabel::kCurve) {
      if (!push(line)) return;
      continue;
    }
    float ex = arr.tx[j], ey = arr.ty[j];
    // tx, ty at a point is the direction in which the next piece leaves. At a corner the arriving
    // direction differs, and it is taken from the pair in aux instead.
    if (lj == ContourLabel::kCorner && j >= 3) ex = arr.aux[j - 2], ey = arr.aux[j - 1];
    const float tx = arr.tx[j - 1], ty = arr.ty[j - 1];
    float len = 0, cx = 0, cy = 0;
    unit_vector_(arr.x[j - 1], arr.y[j - 1], arr.x[j], arr.y[j], len, cx, cy);
    float s1 = 0, s2 = 0, c1 = 0, c2 = 0;
    int r = 0;
    chord_tangent_angles_(cx, cy, tx, ty, ex, ey, s1, s2, c1, c2, r);
    if (r == 0) {
      if (!push(line)) return;
      continue;
    }
    // The two arcs meet where their tangent is parallel to the chord, so they rise equally, r1(1 -
    // c1) = r2(1 - c2), and together span it, r1 s1 + r2 s2 = len. With len 10, c1 0.8, s1 0.6, c2
    // 0.6 and s2 0.8, k is 2, r2 is 5 and r1 is 10: both rise 2 and they span 6 + 4.
    const double k = (1.0 - c2) / (1.0 - c1);
    double r2 = len / (k * s1 + s2);
    double r1 = k * r2;
    // The negated comparisons also catch NaN, which arises when c1 is 1 and the division above
    // breaks down; such a piece is drawn as a line.
    if (!(r1 >= 0) || !(r2 >= 0) || r1 > 5.0e15 || r2 > 5.0e15) {
      if (!push(line)) return;
      continue;
    }
    // The sign of r puts the centres to the left of the tangents for a positive turn and to the
    // right for a negative one; the chain stores the radius without it.
    r1 *= r, r2 *= r;
    const double c1x = arr.x[j - 1] + r1 * -ty, c1y = arr.y[j - 1] + r1 * tx;
    const double jx = c1x + r1 * cy, jy = c1y - r1 * cx;
    const double c2x = arr.x[j] + r2 * -ey, c2y = arr.y[j] + r2 * ex;
    const int kind = r > 0 ? ChainKind::kArcCcw : ChainKind::kArcCw;
    if (!push({int16_t(kind * 16), float(jx), float(jy), float(arr.x[j - 1] - c1x), float(arr.y[j - 1] - c1y),
               float(std::fabs(r1))}))
      return;
    if (!push({int16_t(lj + kind * 16), arr.x[j], arr.y[j], float(jx - c2x), float(jy - c2y), float(std::fabs(r2))}))
      return;
  }
}

void tolinearc_(OffsetArrays& arr, SplitWork& w, const int& first, const int& last, int& status) {
  status = 0;
  w.count = 0;
  if (last <= first) {
    if (!chainPush(w, {ChainKind::kStartLabel, arr.x[first], arr.y[first], 0, 0, 0})) status = 1;
    return;
  }
  const int n = last - first + 1;
  // This has to run before iktolinearc_, which reads tx, ty and aux. The tails make the contour's
  // first point position 1 for this call, while iktolinearc_ indexes the whole arrays.
  runtangents_(n, arr.labels.tail(first), arr.x.tail(first), arr.y.tail(first), arr.tx.tail(first),
               arr.ty.tail(first), arr.aux.tail(first), arr.chord_len.tail(first), arr.chord_x.tail(first),
               arr.chord_y.tail(first));
  iktolinearc_(arr, w, first, last, status);
}

void nextchain_(const SplitWork& w, const int& after, int& first, int& last) {
  // When no chain follows, first ends up beyond w.count, which is how a caller can tell the end.
  first = after + 1;
  while (first <= w.count && w.labels[first] != ChainKind::kStartLabel) ++first;
  last = first;
  while (last < w.count && w.labels[last + 1] != ChainKind::kStartLabel) ++last;
}

void splitchains_(SplitWork& w, const float& orientation, const int& depth, int& pieces, int& status) {
  pieces = 0;
  // A growing contour's pieces that still cross are joined (see above).
  const bool grows = w.state->growth(depth) > 0;
  w.cut_pinches = !grows;
  splitallchains_(w, status, grows && !w.retry.keep_widest, orientation);
  // Cleared before the status is looked at, so a failed split does not leave the flag set for the
  // next contour.
  w.cut_pinches = false;
  if (status != 0) return;
  keeppieces_(w, orientation, depth, status);
  if (status != 0) return;
  for (int i = 1; i <= w.count; ++i) pieces += w.labels[i] == ChainKind::kStartLabel;
}

void linearctoik_(const SplitWork& w, std::vector<int16_t>& labels, std::vector<float>& x, std::vector<float>& y,
                  int& status) {
  status = 0;
  labels.clear(), x.clear(), y.clear();
  for (int i = 1; i <= w.count; ++i) {
    // Arc joints have base 0 and vanish here, while other points get their base label back: 64 is
    // skipped and 28 becomes 12, the contour start.
    if (w.labels[i] % 16 == 0) continue;
    // The scratch of converted points holds 30,000 entries.
    if (int(labels.size()) >= kSplitScratch) {
      status = 1;
      return;
    }
    labels.push_back(int16_t(w.labels[i] % 16));
    x.push_back(w.x[i]);
    y.push_back(w.y[i]);
  }
}

void restartcontours_(OffsetArrays& arr, const int& first, const int& last, const int& contour_capacity,
                      int& status) {
  status = 0;
  int contours = 0;
  for (int f = first; f <= last;) {
    int l = f;
    while (l < last && arr.labels[l + 1] != ContourLabel::kStart) ++l;
    if (++contours > contour_capacity) {
      status = 2;
      return;
    }
    if (l - f >= 2) contour_start_(f, l, arr.labels, arr.x, arr.y);
    f = l + 1;
  }
}

void mergeallclosepoints_(OffsetArrays& arr, const int& first, int& last) {
  for (int f = first; f <= last;) {
    int l = f;
    while (l < last && arr.labels[l + 1] != ContourLabel::kStart) ++l;
    const int before = l;
    if (l - f > 3) mergeclosepoints_(arr, f, l, arr.state->merge_tol_corner, arr.state->merge_tol_same);
    // Points merged away pull the later contours down by as many positions: if l goes from 12 to
    // 10, last drops by 2 and the next contour begins at 11.
    last -= before - l;
    // A contour merged away leaves the next one at f.
    if (l >= f) f = l + 1;
  }
}

void splitoverlaps_(OffsetArrays& arr, SplitWork& w, const int& first, int& last, const float& orientation,
                    const int& depth, int& pieces, int& status) {
  status = 0;
  pieces = 0;
  if (last < first) return;
  w.last_crossing = SplitCrossing{};
  tolinearc_(arr, w, first, last, status);
  if (status != 0) return;
  splitchains_(w, orientation, depth, pieces, status);
  if (status != 0) return;
  std::vector<int16_t> labels;
  std::vector<float> x, y;
  linearctoik_(w, labels, x, y, status);
  if (status != 0) return;
  if (w.cavity_chains > 0) {
    // The pieces the cavities reach, then the cavities, close the run.
    auto startOf = [&](int contour) {
      for (int seen = 0, k = 0; k < int(labels.size()); ++k)
        if (labels[size_t(k)] == ContourLabel::kStart && ++seen == contour) return size_t(k);
      return labels.size();
    };
    // The order is untouched pieces, reached pieces, cavities. With 6 pieces, 2 of them cavities
    // and 1 reached, the cavities begin at contour 5 and the reached piece is contour 4.
    const size_t split = startOf(pieces - w.cavity_chains + 1);
    cutcavities_(labels, x, y, startOf(pieces - w.cavity_chains - w.reached_chains + 1), split);
    pieces = int(std::count(labels.begin(), labels.end(), int16_t(ContourLabel::kStart)));
  }
  const int n = last - first + 1, m = int(labels.size());
  // Checked before the old contour is removed, so a result that does not fit leaves its points in
  // place.
  if (int64_t(arr.count) - n + m >= arr.capacity) {
    status = 1;
    return;
  }
  removerun_(first - 1, n, arr);
  std::vector<OffsetPoint> pts(static_cast<size_t>(m));
  for (int k = 0; k < m; ++k) {
    pts[size_t(k)].x = x[size_t(k)];
    pts[size_t(k)].y = y[size_t(k)];
    pts[size_t(k)].label = labels[size_t(k)];
  }
  insertrun_(first - 1, m, arr, pts, status);
  if (status != 0) return;
  // With no points left, last becomes first - 1 and the loops below do nothing.
  last = first + m - 1;
  restartcontours_(arr, first, last, w.contour_capacity, status);
  if (status != 0) return;
  for (int f = first; f <= last;) {
    int l = f;
    while (l < last && arr.labels[l + 1] != ContourLabel::kStart) ++l;
    if (l > f) spacecontrolpoints_(arr, f, l, 100);
    f = l + 1;
  }
  // Merging comes last because it shortens the run, whereas the steps before it walk the contours
  // up to a fixed last.
  mergeallclosepoints_(arr, first, last);
}
