#include "outline/contouring/overlaps.h"

#include <algorithm>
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

}  // namespace

void contouroverlaps_(OverlapRun &run, int &status) {
  status = 0;
  if (contour_state.pass_sign > 0)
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
  int st = 0;
  boolloadgroup_(1, split - 1, extent, labels, x, y, work[0], work[1], work[2], work[3], work[4], work[5], st);
  if (st != 0) return void(status = 20);
  const int n2 = count - split + 1;
  for (int i = 1; i <= n2; ++i) {
    labels[i] = labels[split + i - 1];
    x[i] = x[split + i - 1];
    y[i] = y[split + i - 1];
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
