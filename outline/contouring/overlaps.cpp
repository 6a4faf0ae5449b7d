#include "outline/contouring/overlaps.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "outline/boolean/boolpass.h"
#include "outline/boolean/boolrecords.h"
#include "outline/contouring/contourstate.h"
#include "outline/contouring/offsetarrays.h"
#include "outline/pointtools.h"

namespace {

// First position of input contour k and the position after its points.
int ovStartOf(const OverlapRun &r, int k) { return r.starts[k]; }
int ovEndOf(const OverlapRun &r, int k) { return k < r.contours ? r.starts[k + 1] : r.count + 1; }
bool ovHasPoints(const OverlapRun &r, int k) { return ovStartOf(r, k) >= 1 && ovStartOf(r, k) < ovEndOf(r, k); }

// Runs the combination on the run from position s to the end.
void ovCombineTail(OverlapRun &r, int mode, int s, int split, int &status) {
  int n = r.count - s + 1;
  contourcombine_(mode, 1, r.capacity - s + 1, n, r.extent, r.labels.tail(s), r.x.tail(s), r.y.tail(s), r.work, split,
                  status);
  if (status == 0) r.count = s - 1 + n;
}

// A spur: a corner where a straight chord turns straight back along the
// one that came into it (the far end within kSpurWidth of the other chord,
// both ways). An inward offset leaves one where a stroke is exactly twice
// the offset thick: the contour then runs back along its own edge, which
// the boolean engine, made for contours that do not overlap themselves,
// cannot trace. A spur bounds no ground.
constexpr double kSpurWidth = 0.05;
bool ovSpur(float ax, float ay, float bx, float by, float cx, float cy) {
  const double ux = double(bx) - ax, uy = double(by) - ay, wx = double(cx) - bx, wy = double(cy) - by;
  const double lu = std::hypot(ux, uy), lw = std::hypot(wx, wy);
  if (!(lu > 0) || !(lw > 0) || ux * wx + uy * wy >= 0) return false;
  return std::fabs(ux * wy - uy * wx) <= kSpurWidth * std::min(lu, lw);
}

// A cusp: a point of a smooth run where the run turns back by more than
// 150 degrees (the cosine between its chords below kCuspCos), as a growing
// offset leaves a unit or two long. The boolean engine draws the chords
// beside it as lines, and where two such points follow one another the run
// crosses itself there. No smooth run of an outline turns so sharply at a
// point.
constexpr double kCuspCos = -0.866;
bool ovCusp(float ax, float ay, float bx, float by, float cx, float cy) {
  const double ux = double(bx) - ax, uy = double(by) - ay, wx = double(cx) - bx, wy = double(cy) - by;
  const double lu = std::hypot(ux, uy), lw = std::hypot(wx, wy);
  return lu > 0 && lw > 0 && ux * wx + uy * wy < kCuspCos * lu * lw;
}

// Drops the spurs and cusps of the contours of positions 1..count, point
// by point until none is left (a chord is straight when neither end is a
// point of a smooth run); split, the first position of group 2, follows
// its contour.
void ovDropSpurs(IkArray<int16_t> labels, IkArray<float> x, IkArray<float> y, int &count, int &split) {
  struct Pt {
    int16_t l;
    float x, y;
  };
  std::vector<Pt> out;
  int newSplit = 0;
  for (int s = 1; s <= count;) {
    int e = s;
    while (e < count && labels[e + 1] != ContourLabel::kStart) ++e;
    if (s == split) newSplit = int(out.size()) + 1;
    std::vector<Pt> ring;
    for (int i = s; i < e; ++i) ring.push_back({i == s ? labels[e] : labels[i], x[i], y[i]});
    bool dropped = false;
    for (bool again = e - s >= 4; again;) {
      again = false;
      for (size_t i = 0; i < ring.size() && ring.size() > 3; ++i) {
        const size_t n = ring.size();
        const Pt &a = ring[(i + n - 1) % n], &b = ring[i], &c = ring[(i + 1) % n];
        const bool straight = a.l != ContourLabel::kCurve && b.l != ContourLabel::kCurve && c.l != ContourLabel::kCurve;
        if (!(straight ? ovSpur(a.x, a.y, b.x, b.y, c.x, c.y)
                       : b.l == ContourLabel::kCurve && ovCusp(a.x, a.y, b.x, b.y, c.x, c.y)))
          continue;
        ring.erase(ring.begin() + std::ptrdiff_t(i));
        again = dropped = true;
        if (i > 0) --i;
      }
    }
    if (!dropped) {
      for (int i = s; i <= e; ++i) out.push_back({labels[i], x[i], y[i]});
    } else {
      for (size_t i = 0; i < ring.size(); ++i)
        out.push_back({i == 0 ? int16_t(ContourLabel::kStart) : ring[i].l, ring[i].x, ring[i].y});
      out.push_back(ring[0]);
    }
    s = e + 1;
  }
  if (int(out.size()) == count) return;
  if (newSplit == 0) newSplit = int(out.size()) + 1;  // an empty group 2
  for (size_t i = 0; i < out.size(); ++i) {
    const int k = int(i) + 1;
    labels[k] = out[i].l, x[k] = out[i].x, y[k] = out[i].y;
  }
  count = int(out.size());
  split = newSplit;
}

}  // namespace

void contouroverlaps_(const ContourState &state, OverlapRun &run, int &status) {
  status = 0;
  if (state.pass_sign > 0)
    contourmergeoutward_(run, status);
  else
    contourmergeinward_(run, status);
}

void contourmergeoutward_(OverlapRun &run, int &status) {
  status = 0;
  int prev = 0;
  for (int k = run.contours; k >= 1; --k) {
    if (!ovHasPoints(run, k) || run.depths[k] % 2 != 0) continue;
    const int s = ovStartOf(run, k);
    if (prev == 0) {
      prev = s;
      continue;
    }
    ovCombineTail(run, kBoolUnion, s, prev - s + 1, status);
    if (status != 0) return;
    prev = s;
  }
}

void contourmergeinward_(OverlapRun &run, int &status) {
  status = 0;
  std::vector<int> holes;  // starts of the pending holes, last first
  int e = 0;
  for (int k = run.contours; k >= 1; --k) {
    if (run.depths[k] % 2 != 0) {
      if (!ovHasPoints(run, k)) continue;
      if (holes.empty()) e = ovEndOf(run, k) - 1;
      holes.push_back(ovStartOf(run, k));
      continue;
    }
    if (holes.empty()) continue;
    // The outer contour and its holes, s..e, move to the end of the run.
    const bool outer = ovHasPoints(run, k);
    const int s = outer ? ovStartOf(run, k) : holes.back();
    const int len = e - s + 1;
    if (len >= run.scratch_capacity || run.count >= run.capacity) return void(status = 20);
    int used = 0, st = 0;
    insert_points_(0, len, used, run.scratch_capacity, IkArray<const float>(run.x).tail(s),
                   IkArray<const float>(run.y).tail(s), IkArray<const int16_t>(run.labels).tail(s), run.scratch_x,
                   run.scratch_y, run.scratch_labels, st);
    if (st != 0) return void(status = 20);
    removepoints_(s - 1, len, run.x, run.y, run.labels, run.count);
    if (!outer) {
      // An outer contour that vanished leaves nothing for its holes to cut.
      holes.clear();
      continue;
    }
    insert_points_(run.count, len, run.count, run.capacity, run.scratch_x, run.scratch_y, run.scratch_labels, run.x,
                   run.y, run.labels, st);
    if (st != 0) return void(status = 20);
    const int shift = run.count - len - s + 1;
    const int o = s + shift;
    std::vector<int> h(holes.rbegin(), holes.rend());
    for (int &p : h) p += shift;
    for (int j = int(h.size()) - 2; j >= 0; --j) {
      ovCombineTail(run, kBoolUnion, h[size_t(j)], h[size_t(j) + 1] - h[size_t(j)] + 1, status);
      if (status != 0) return;
    }
    ovCombineTail(run, kBoolFirstMinusSecond, o, h[0] - o + 1, status);
    if (status != 0) return;
    holes.clear();
  }
}

void contourcombine_(const int &mode, const int &parity_modulus, const int &capacity, int &count, IkArray<float> extent,
                     IkArray<int16_t> labels, IkArray<float> x, IkArray<float> y,
                     const std::array<IkArray<float>, 6> &work, const int &split, int &status) {
  status = 0;
  BoolEngine &e = bool_engine();
  e.seg.mode = mode;
  e.nest.parity_modulus = parity_modulus;
  int st = 0, from = split;
  ovDropSpurs(labels, x, y, count, from);
  boolloadgroup_(1, from - 1, extent, labels, x, y, work[0], work[1], work[2], work[3], work[4], work[5], st);
  if (st != 0) return void(status = 20);
  const int n2 = count - from + 1;
  for (int i = 1; i <= n2; ++i) {
    labels[i] = labels[from + i - 1];
    x[i] = x[from + i - 1];
    y[i] = y[from + i - 1];
  }
  boolloadgroup_(2, n2, extent, labels, x, y, work[0], work[1], work[2], work[3], work[4], work[5], st);
  if (st != 0) return void(status = 20);
  contourboolpass_(capacity, count, extent, labels, x, y, st);
  if (st != 0) status = 22;
}

void contourboolpass_(const int &capacity, int &count, IkArray<float> extent, IkArray<int16_t> labels, IkArray<float> x,
                      IkArray<float> y, int &status) {
  // The engine's own pass driver runs exactly the stages contouring needs,
  // in the same order and with the same failure rule; contouring differs
  // only in how it sets the operation and loads the groups.
  boolpass_(capacity, count, extent, labels, x, y, status);
}
