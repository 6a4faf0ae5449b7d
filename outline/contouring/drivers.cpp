// The contouring drivers. contourbe_ works on copies of the caller's outline
// and writes back only a complete result, so a failing call leaves the
// caller's arrays as they were.
#include "outline/contouring/drivers.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "outline/betoik.h"
#include "outline/contourdir.h"
#include "outline/contouring/assemble.h"
#include "outline/contouring/contourpass.h"
#include "outline/contouring/contourstate.h"
#include "outline/contouring/hierarchy.h"
#include "outline/contouring/offsetarrays.h"
#include "outline/contouring/offsetpass.h"
#include "outline/contouring/prepare.h"
#include "outline/contouring/split.h"
#include "outline/contours.h"
#include "outline/ikstatus.h"

namespace {

constexpr int kMaxInputContours = 300;
constexpr float kWorkEm = 15000;
// Results are rounded to sixteenths of the caller's units: the tool hands
// the engine units of the 15,000-unit em, and whole ones (0.14 font units
// at 2,048 units per em) made what is left of a stroke a unit or two wide
// some per cent wider or narrower.
constexpr double kResultSteps = 16;

// Room of the working arrays, sized to the glyph: points of the working
// outline and of each pass's result, and entries of the contour lists. A
// call starts with room for 16 working points per point of the glyph (at
// least 10,000) and runs again with four times the room when a step runs out
// of it, up to kMaxRoomPoints.
struct Room {
  int points = 0;
  int contours = 0;
  int dirWords() const { return 2 + 6 * contours; }
  static Room of(int64_t points) {
    Room r;
    r.points = int(std::clamp<int64_t>(points, 10000, kMaxRoomPoints));
    r.contours = std::max(1000, r.points / 10);
    return r;
  }
  static constexpr int64_t kMaxRoomPoints = int64_t(1) << 20;
};
// The containment matrix holds a cell for every pair of result contours;
// more contours than this fail rather than take gigabytes.
constexpr int64_t kMaxMatrixCells = int64_t(4096) * 4096;

struct Outline {
  std::vector<int16_t> l;
  std::vector<float> x, y;
  int n = 0;
  explicit Outline(int room) : l(size_t(room), 0), x(size_t(room), 0), y(size_t(room), 0) {}
  bool push(int16_t label, float px, float py) {
    if (n >= int(l.size())) return false;
    l[size_t(n)] = label, x[size_t(n)] = px, y[size_t(n)] = py;
    ++n;
    return true;
  }
};

int contourCount(IkArray<const int16_t> dir) {
  int k = 0;
  for (;;) {
    int d = 0, depth = 0, first = 0, last = 0, st = 0;
    ik_contour_range_(dir, k + 1, d, depth, first, last, st);
    if (st != 0) return k;
    ++k;
  }
}

void bounds(const Outline &o, float &x0, float &x1, float &y0, float &y1) {
  x0 = x1 = y0 = y1 = 0;
  for (int i = 0; i < o.n; ++i) {
    if (i == 0) x0 = x1 = o.x[0], y0 = y1 = o.y[0];
    x0 = std::min(x0, o.x[size_t(i)]), x1 = std::max(x1, o.x[size_t(i)]);
    y0 = std::min(y0, o.y[size_t(i)]), y1 = std::max(y1, o.y[size_t(i)]);
  }
}

// Outer contours (even depth) run with direction -1, holes with +1.
void orient(Outline &o, IkArray<int16_t> dir, std::vector<int32_t> *ends) {
  const int contours = contourCount(dir);
  for (int k = 1; k <= contours; ++k) {
    int d = 0, depth = 0, first = 0, last = 0, st = 0;
    ik_contour_range_(dir, k, d, depth, first, last, st);
    if (st != 0 || first < 1 || last > o.n) continue;
    if (ends) {
      ends->push_back(last - 1);
      contour_start_(first, last, o.l, o.x, o.y);
    }
    const int want = depth % 2 == 0 ? -1 : 1;
    if (d != 0 && d != want) {
      reverse_range_(first, last, o.l, o.x, o.y);
      dir[ContourDirWord::of(k, ContourDirWord::kDirection)] = int16_t(-d);
    }
  }
}

}  // namespace

void contourscale_(const float &factor, const int &n, IkArray<float> x, IkArray<float> y, IkArray<float> header) {
  for (int i = 1; i <= n; ++i) x[i] *= factor, y[i] *= factor;
  for (int i = 8; i <= 15; ++i) header[i + 1] *= factor;
}

void contourprepare99_(IkArray<float> header, IkArray<int16_t> dir, const int &dir_size, float &m,
                       IkArray<int16_t> labels, IkArray<float> x, IkArray<float> y, IkArray<int16_t> work_labels,
                       IkArray<float> work_x, IkArray<float> work_y, const int &capacity, int &status) {
  m = 1.0f;
  int n = 0;
  status = 0;
  betoik_bylength_(dir, m, labels, x, y, work_labels, work_x, work_y, capacity, n, status);
  if (status != 0) return;
  fkhik_(work_labels, work_x, work_y, n, dir, dir_size, status);
  if (status != 0) return;
  header[ContourHeader::kPointCount + 1] = float(n);
}

namespace {

// The six offset slots in working units: sign 0 marks an empty slot.
struct Slots {
  float sign[7] = {0}, dx[7] = {0}, dy[7] = {0};
  int last = 0;  // the last non-empty slot, 0 for none
};

Slots readSlots(IkArray<const float> offsets, float s) {
  Slots slots;
  for (int k = 1; k <= 6; ++k) {
    const float ox = offsets[k], oy = offsets[6 + k];
    slots.dx[k] = std::fabs(ox) * s, slots.dy[k] = std::fabs(oy) * s;
    slots.sign[k] = (ox == 0 && oy == 0) ? 0.f : (ox > 0 ? 1.f : -1.f);
    if (slots.sign[k] != 0) slots.last = k;
  }
  return slots;
}

// An outline of at most one point has no contours: only the metrics move,
// by the largest outward offset in metric mode 1.
void emptyOutlineMetrics(IkArray<float> header, const float *hdr, const Slots &slots, IkArray<const float> offsets,
                         IkArray<int16_t> dir, int dir_size, int metric_mode, float factor_x) {
  auto H = [&](int i) -> float & { return header[i + 1]; };
  float shift = 0;
  if (metric_mode == 1) {
    shift = -15000;
    for (int k = 1; k <= 6; ++k)
      if (slots.sign[k] != 0) shift = std::max(shift, slots.sign[k] * std::fabs(offsets[k]));
    if (shift == -15000) shift = 0;
  }
  H(ContourHeader::kLsb) = (hdr[ContourHeader::kLsb] + shift) * factor_x;
  H(ContourHeader::kWidth) = hdr[ContourHeader::kWidth] * factor_x;
  H(ContourHeader::kRsb) = (hdr[ContourHeader::kRsb] + shift) * factor_x;
  H(ContourHeader::kAdvance) = H(ContourHeader::kLsb) + H(ContourHeader::kWidth) + H(ContourHeader::kRsb);
  H(ContourHeader::kPointCount) = 0;
  if (dir_size >= 2) dir[1] = 0, dir[2] = 2;
}

// On-curve points of the working outline that repeat the point before
// them dropped (a corner keeps its label over a smooth point there): the
// segment of no length between them gave the corner a made-up direction,
// (1, 0), and its join a wrong side (a cusp of an Arabic tail left a wedge
// of its inward offset standing outside the glyph). The closing point of
// a contour stays, with its label.
void dropRepeatedPoints(Outline &work) {
  using namespace ContourLabel;
  auto onCurve = [](int16_t l) { return l == kStart || l == kCorner || l == kTangent; };
  int out = 0;
  for (int i = 0; i < work.n; ++i) {
    const size_t k = size_t(i);
    const bool closing = i + 1 >= work.n || work.l[k + 1] == kStart;
    if (out > 0 && !closing && work.l[k] != kStart && onCurve(work.l[k]) && onCurve(work.l[size_t(out - 1)]) &&
        work.x[k] == work.x[size_t(out - 1)] && work.y[k] == work.y[size_t(out - 1)]) {
      if (work.l[k] == kCorner && work.l[size_t(out - 1)] == kTangent) work.l[size_t(out - 1)] = kCorner;
      continue;
    }
    // A last point in the place of the closing one goes for it.
    if (out > 0 && closing && work.l[k] != kStart && work.l[size_t(out - 1)] != kStart &&
        onCurve(work.l[size_t(out - 1)]) && work.x[k] == work.x[size_t(out - 1)] &&
        work.y[k] == work.y[size_t(out - 1)])
      --out;
    work.l[size_t(out)] = work.l[k], work.x[size_t(out)] = work.x[k], work.y[size_t(out)] = work.y[k];
    ++out;
  }
  work.n = out;
}

// The cubic outline prepared in the working space (scaled, flat controls
// dropped, contours starting at a line), then the working IK outline made
// from it. Returns the status of the first failing step.
int prepareWorking(const Room &room, float s, int mode, int dir_size, std::vector<float> &h, Outline &cubic,
                   Outline &work, float &m) {
  contourscale_(s, cubic.n, cubic.x, cubic.y, h);
  int cn = cubic.n;
  dropflatcontrols_(cn, cubic.l, cubic.x, cubic.y);
  cubic.n = cn;
  std::vector<int16_t> cdir(size_t(std::max(dir_size, room.dirWords())), 0);
  int st = 0;
  fkhbegenau(cubic.l, cubic.x, cubic.y, cubic.n, cdir, int(cdir.size()), st);
  if (st != 0) return st;
  startatline_(cdir, cubic.l, cubic.x, cubic.y);
  m = 1.0f;
  if (mode == 99) {
    contourprepare99_(h, cdir, int(cdir.size()), m, cubic.l, cubic.x, cubic.y, work.l, work.x, work.y, room.points,
                      st);
    if (st == 0) work.n = int(std::trunc(h[ContourHeader::kPointCount]));
  } else {
    betoik_contouring_(cdir, m, cubic.l, cubic.x, cubic.y, work.l, work.x, work.y, room.points, work.n, st);
  }
  if (st == 0) dropRepeatedPoints(work);
  return st;
}

// Metrics of the working outline, at the positions the header's base b
// names. When the rounded advance no longer equals lsb + width + rsb, the
// origin and the advance position stay where the prepared cubic outline
// had them. Gives the origin and the advance position, then scales the
// working outline by the factors.
void workingMetrics(std::vector<float> &h, Outline &work, const Outline &cubic, float m, float factor_x,
                    float factor_y, float &origin, float &advance_pos) {
  using namespace ContourHeader;
  const int b = int(std::trunc(h[kHeaderBase]));
  h[kPointCount] = float(work.n);
  float wx0, wx1, wy0, wy1;
  bounds(work, wx0, wx1, wy0, wy1);
  h[size_t(b + kRelLsb)] = float(ik_round(h[size_t(b + kRelLsb)] * m));
  h[size_t(b + kRelRsb)] = float(ik_round(h[size_t(b + kRelRsb)] * m));
  h[size_t(b + kRelXMin)] = wx0, h[size_t(b + kRelXMax)] = wx1;
  h[size_t(b + kRelYMin)] = wy0, h[size_t(b + kRelYMax)] = wy1;
  h[size_t(b + kRelPointCount)] = float(work.n);
  h[size_t(b + kRelWidth)] = wx1 - wx0;
  if (float(ik_round(h[size_t(b + kRelAdvance)] * m)) !=
      h[size_t(b + kRelLsb)] + h[size_t(b + kRelWidth)] + h[size_t(b + kRelRsb)]) {
    float cx0, cx1, cy0, cy1;
    bounds(cubic, cx0, cx1, cy0, cy1);
    h[size_t(b + kRelLsb)] += wx0 - m * cx0;
    h[size_t(b + kRelRsb)] = m * cx1 + h[size_t(b + kRelRsb)] - wx1;
  }
  h[size_t(b + kRelAdvance)] = h[size_t(b + kRelLsb)] + h[size_t(b + kRelWidth)] + h[size_t(b + kRelRsb)];
  origin = (h[size_t(b + kRelXMin)] - h[size_t(b + kRelLsb)]) * factor_x;
  advance_pos = (h[size_t(b + kRelXMax)] + h[size_t(b + kRelRsb)]) * factor_x;
  for (int i = 0; i < work.n; ++i) work.x[size_t(i)] *= factor_x, work.y[size_t(i)] *= factor_y;
}

// The end tangents of the prepared cubic outline's curves at its on-curve
// points, at their places in the working outline (scaled by m and the
// factors, as the working outline was).
std::vector<CornerTangent> cubicCornerTangents(const Outline &cubic, float m, float factor_x, float factor_y) {
  std::vector<CornerTangent> out;
  auto direction = [&](int from, int to, float &ux, float &uy) {
    const double dx = double(cubic.x[size_t(to)] - cubic.x[size_t(from)]) * factor_x;
    const double dy = double(cubic.y[size_t(to)] - cubic.y[size_t(from)]) * factor_y;
    const double len = std::hypot(dx, dy);
    if (!(len > 0)) return false;
    ux = float(dx / len), uy = float(dy / len);
    return true;
  };
  const auto control = [&](int k) { return cubic.l[size_t(k)] == ContourLabel::kCurve; };
  for (int first = 0; first < cubic.n;) {
    int last = first + 1;
    while (last < cubic.n && cubic.l[size_t(last)] != ContourLabel::kStart) ++last;
    --last;
    // A contour that closes on its start repeats it as its last point.
    const bool closed = last > first && cubic.x[size_t(last)] == cubic.x[size_t(first)] &&
                        cubic.y[size_t(last)] == cubic.y[size_t(first)];
    const int end = closed ? last - 1 : last, n = end - first + 1;
    if (n >= 3) {
      auto at = [&](int k) { return first + ((k - first) % n + n) % n; };
      for (int k = first; k <= end; ++k) {
        if (control(k)) continue;
        CornerTangent t;
        t.x = cubic.x[size_t(k)] * m * factor_x, t.y = cubic.y[size_t(k)] * m * factor_y;
        // A control lying on its point gives way to the one beyond it.
        for (int step : {-1, -2}) {
          if (!control(at(k + step)) || !control(at(k - 1))) break;
          if (direction(at(k + step), k, t.inx, t.iny)) break;
        }
        for (int step : {1, 2}) {
          if (!control(at(k + step)) || !control(at(k + 1))) break;
          if (direction(k, at(k + step), t.outx, t.outy)) break;
        }
        if (t.inx != 0 || t.iny != 0 || t.outx != 0 || t.outy != 0) out.push_back(t);
      }
    }
    first = last + 1;
  }
  return out;
}

// The corner tangents of a cubic outline held while its passes run.
struct CornerTangentScope {
  explicit CornerTangentScope(std::vector<CornerTangent> tangents) { cornertangents_set_(std::move(tangents)); }
  ~CornerTangentScope() { cornertangents_clear_(); }
  CornerTangentScope(const CornerTangentScope &) = delete;
  CornerTangentScope &operator=(const CornerTangentScope &) = delete;
};

// Directory, depths and groups of the working outline, and the scratch
// arrays the passes share.
struct Grouping {
  Room room;
  std::vector<int16_t> wdir, sl;
  std::vector<float> sx, sy;
  std::vector<int32_t> depths, gstarts;
  explicit Grouping(const Room &r)
      : room(r),
        wdir(size_t(r.dirWords()), 0),
        sl(size_t(r.points)),
        sx(size_t(r.points)),
        sy(size_t(r.points)),
        depths(size_t(r.contours)),
        gstarts(size_t(r.contours)) {}
};

int groupWorking(Outline &work, Grouping &g) {
  int st = 0;
  const Room &r = g.room;
  contourdepthik_(work.l, work.x, work.y, work.n, g.wdir, r.dirWords(), st);
  if (st != 0) return st;
  int contours = 0, deepest = 0;
  groupcontours_(r.points, work.n, work.x, work.y, work.l, r.points, g.sx, g.sy, g.sl, r.contours, contours,
                 g.gstarts, deepest, g.depths, g.wdir, st);
  return st;
}

// One pass per slot up to the last non-empty one; every pass starts from
// the prepared working outline and its result goes behind the earlier ones.
// An empty slot before the last keeps the original; baseline is the largest
// signed vertical offset.
int runPasses(ContourState &state, const Slots &slots, const Outline &work, Grouping &g, Outline &total, int &keep,
              float &baseline) {
  const Room &r = g.room;
  OffsetStorage store(r.points);
  SplitStorage split(2 * r.points, r.points, r.contours);
  store.arrays().state = &state;
  split.work().state = &state;
  std::vector<int32_t> starts(2 * size_t(r.contours)), cstarts(size_t(r.contours));
  std::vector<float> extent(6);
  std::vector<std::vector<float>> pw(6, std::vector<float>(size_t(r.points)));
  int st = 0;
  for (int j = 1; j <= slots.last; ++j) {
    if (slots.sign[j] == 0) {
      keep = 1;
      continue;
    }
    baseline = std::max(baseline, slots.sign[j] * slots.dy[j]);
    OffsetArrays &a = store.arrays();
    for (int i = 1; i <= work.n; ++i)
      a.labels[i] = work.l[size_t(i - 1)], a.x[i] = work.x[size_t(i - 1)], a.y[i] = work.y[size_t(i - 1)];
    a.count = work.n;
    contourdepthik_(a.labels, a.x, a.y, a.count, g.wdir, r.dirWords(), st);
    if (st != 0) return st;
    state.pass_sign = slots.sign[j];
    state.pass_dx = slots.dx[j];
    state.pass_dy = slots.dy[j];
    std::fill(extent.begin(), extent.end(), 0.f);
    std::fill(starts.begin(), starts.begin() + r.contours, 0);
    ContourPass p;
    p.arr = &a;
    p.split = &split.work();
    p.dir = g.wdir;
    p.depths = g.depths;
    p.starts = starts;
    p.contour_starts = cstarts;
    p.contour_capacity = r.contours;
    p.scratch_labels = g.sl;
    p.scratch_x = g.sx;
    p.scratch_y = g.sy;
    p.scratch_capacity = r.points;
    for (size_t k = 0; k < 6; ++k) p.work[k] = pw[k];
    p.extent = extent;
    contourpassbe_(p, st);
    // An inward pass that leaves nothing (every stroke thinner than twice
    // the offset) has an empty outline as its result, not a failure.
    if (st == 1 && a.count == 0 && slots.sign[j] < 0) {
      st = 0;
      continue;
    }
    if (st != 0) return st;
    for (int i = 1; i <= a.count; ++i)
      if (!total.push(a.labels[i], a.x[i], a.y[i])) return IK_NO_ROOM;
  }
  return 0;
}

// Containment order of all passes' contours.
int orderContours(Outline &total, Grouping &g) {
  const int contours = g.room.contours;
  std::vector<int32_t> starts(static_cast<size_t>(contours)), mdepths(static_cast<size_t>(contours));
  std::vector<int16_t> order(static_cast<size_t>(contours));
  int found = 0, st = 0;
  contour_starts_(total.l, total.n, contours, found, starts, st);
  if (st != 0) return st == 2 ? 1 : st;
  // A cell for every pair of the contours found (and a row and a column
  // more, which the matrix clears when it has room for them).
  const int64_t cells = int64_t(found + 1) * (found + 1);
  if (cells > kMaxMatrixCells || found >= std::numeric_limits<int16_t>::max()) return 1;
  std::vector<int16_t> matrix(static_cast<size_t>(cells));
  contour_matrix_(total.x, total.y, starts, found, total.n, int(matrix.size()), matrix, mdepths, order, st);
  if (st == 4) {
    reorder_contours_(total.l, total.x, total.y, starts, found, total.n, order, g.sx, g.sy, g.sl);
  } else if (st != 0) {
    return st;
  }
  return 0;
}

// Orientation, then the cubic result (with the original behind it when it
// is kept) and its directory, oriented again.
int assembleResult(const RetractedHandles &retracted, Outline &total, Grouping &g, float m, bool keep,
                   const Outline &original, float s, float factor_x, float factor_y, float lift, int dir_size,
                   Outline &result, std::vector<int16_t> &rdir) {
  int st = 0;
  contourdepthik_(total.l, total.x, total.y, total.n, g.wdir, g.room.dirWords(), st);
  if (st != 0) return st;
  AssemblyInput in;
  orient(total, g.wdir, &in.ends);
  markretracted_(retracted, total.n, total.l, total.x, total.y);
  in.labels.assign(total.l.begin(), total.l.begin() + total.n);
  in.x.assign(total.x.begin(), total.x.begin() + total.n);
  in.y.assign(total.y.begin(), total.y.begin() + total.n);
  AssemblyWork aw(size_t(total.n));
  ContourResult res;
  res.capacity = g.room.points;
  st = contourassemble_(in, aw, m, kAssemblyTolerance, res, 0);
  if (st != 0) return st;
  for (int i = 0; i < res.count; ++i) result.push(res.labels[size_t(i)], res.x[size_t(i)], res.y[size_t(i)]);
  if (keep)
    for (int i = 0; i < original.n; ++i)
      result.push(original.l[size_t(i)], original.x[size_t(i)] * s * factor_x,
                  original.y[size_t(i)] * s * factor_y + lift);
  rdir.assign(size_t(std::max(dir_size, 2)), 0);
  fkhbegenau(result.l, result.x, result.y, result.n, rdir, int(rdir.size()), st);
  if (st != 0) return st;
  orient(result, rdir, nullptr);
  return 0;
}

}  // namespace

namespace {

// contourbe_ with the working arrays of the given room; callerFull is set
// when the result does not fit the caller's arrays (more room inside would
// not help).
// The result back in the caller's units, on sixteenths of a unit, with its
// bounds and side bearings: metric mode 0 keeps the advance, 1 the side
// bearings (scaled by factor_x), others the origin and advance position.
struct PlacedResult {
  float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  float lsb = 0, rsb = 0, adv = 0;
};

PlacedResult placeResult(Outline &result, float s, float factor_x, int metric_mode, float origin, float advance_pos,
                         float advance0, float lsb0, float rsb0) {
  for (int i = 0; i < result.n; ++i) {
    result.x[size_t(i)] = float(ik_round(result.x[size_t(i)] / s * kResultSteps) / kResultSteps);
    result.y[size_t(i)] = float(ik_round(result.y[size_t(i)] / s * kResultSteps) / kResultSteps);
  }
  PlacedResult r;
  bounds(result, r.x0, r.x1, r.y0, r.y1);
  r.lsb = lsb0 * factor_x, r.rsb = rsb0 * factor_x;
  if (metric_mode != 1) {
    // The origin and the advance position stay where they were.
    r.lsb = r.x0 - origin / s;
    r.rsb = advance_pos / s - r.x1;
  }
  r.adv = r.lsb + (r.x1 - r.x0) + r.rsb;
  if (metric_mode == 0) {
    const float d = r.adv - advance0;
    if (d != 0) r.rsb -= d, r.adv -= d;
  } else {
    r.lsb = lsb0, r.rsb = rsb0;
    r.adv = (r.x1 - r.x0) + r.lsb + r.rsb;
  }
  return r;
}

// The placed result into the caller's arrays, directory and header.
void copyResultOut(const Outline &result, const std::vector<int16_t> &rdir, const PlacedResult &r,
                   IkArray<float> header, IkArray<int16_t> dir, int dir_size, IkArray<int16_t> labels,
                   IkArray<float> x, IkArray<float> y) {
  auto H = [&](int i) -> float & { return header[i + 1]; };
  for (int i = 0; i < result.n; ++i) labels[i + 1] = result.l[size_t(i)], x[i + 1] = result.x[size_t(i)],
                                     y[i + 1] = result.y[size_t(i)];
  for (int i = 1; i <= std::min<int64_t>(dir_size, dir.size()); ++i) dir[i] = rdir[size_t(i - 1)];
  H(ContourHeader::kPointCount) = float(result.n);
  H(ContourHeader::kXMin) = r.x0, H(ContourHeader::kXMax) = r.x1;
  H(ContourHeader::kYMin) = r.y0, H(ContourHeader::kYMax) = r.y1;
  H(ContourHeader::kWidth) = r.x1 - r.x0;
  H(ContourHeader::kLsb) = r.lsb, H(ContourHeader::kRsb) = r.rsb, H(ContourHeader::kAdvance) = r.adv;
}

// The passes' contours and retracted handles moved up by the baseline.
void raiseToBaseline(Outline &total, RetractedHandles &retracted, float baseline) {
  for (int i = 0; i < total.n; ++i) total.y[size_t(i)] += baseline;
  for (int i = 0; i < retracted.count; ++i) retracted.y[size_t(i)] += baseline;
}

// The caller's header into hdr; false when its position base is out of
// range (the metrics of the working outline go to positions b + 4 .. b + 12).
bool readHeader(IkArray<float> header, float (&hdr)[17]) {
  for (int i = 0; i < 17; ++i) hdr[i] = header[i + 1];
  const float base = hdr[ContourHeader::kHeaderBase];
  return base >= 0 && base < 17 - ContourHeader::kRelYMax;
}

// Whether the outline has room for n points in the caller's arrays.
bool callerHolds(int64_t n, int64_t capacity, IkArray<int16_t> labels, IkArray<float> x, IkArray<float> y) {
  return n <= capacity && n <= labels.size() && n <= x.size() && n <= y.size();
}

void contourWithRoom(const Room &room, IkArray<float> header, IkArray<int16_t> dir, const int &dir_size,
                     IkArray<int16_t> labels, IkArray<float> x, IkArray<float> y, const int &capacity, float em,
                     const float &factor_x, const float &factor_y, IkArray<const float> offsets, const int &no_cut,
                     int &keep_original, const int &mode, const int &no_baseline, const int &metric_mode,
                     int &status, bool &callerFull) {
  auto H = [&](int i) -> float & { return header[i + 1]; };
  ContourState state;
  contour_state_defaults_(state, no_cut == 1 ? 1 : 0, 1);
  const float s = kWorkEm / em;
  const Slots slots = readSlots(offsets, s);
  status = 0;
  const int n0 = int(std::trunc(H(ContourHeader::kPointCount)));
  if (!callerHolds(n0, n0, labels, x, y)) {
    callerFull = true;
    status = IK_NO_ROOM;
    return;
  }
  float hdr[17];
  if (!readHeader(header, hdr)) {
    status = 1;
    return;
  }
  const float advance0 = hdr[ContourHeader::kAdvance], lsb0 = hdr[ContourHeader::kLsb],
              rsb0 = hdr[ContourHeader::kRsb];
  if (contourCount(dir) > kMaxInputContours) {
    status = 1;
    return;
  }
  if (n0 <= 1) {
    emptyOutlineMetrics(header, hdr, slots, offsets, dir, dir_size, metric_mode, factor_x);
    return;
  }

  // The caller's outline, its copy for keep original, and the cubic outline
  // prepared in the working space; from it the working IK outline.
  Outline original(n0), cubic(room.points);
  for (int i = 1; i <= n0; ++i) original.push(labels[i], x[i], y[i]);
  cubic = original;
  cubic.l.resize(size_t(room.points)), cubic.x.resize(size_t(room.points)), cubic.y.resize(size_t(room.points));
  std::vector<float> h(hdr, hdr + 17);
  Outline work(room.points);
  float m = 1.0f;
  int st = prepareWorking(room, s, mode, dir_size, h, cubic, work, m);
  if (st != 0) {
    status = st;
    return;
  }
  float origin = 0, advance_pos = 0;
  workingMetrics(h, work, cubic, m, factor_x, factor_y, origin, advance_pos);

  Grouping g(room);
  st = groupWorking(work, g);
  if (st != 0) {
    status = st;
    return;
  }
  if (slots.last == 0) {
    status = 11;
    return;
  }
  markcoincident_(work.n, work.l, work.x, work.y, cubic.n, cubic.l, cubic.x, cubic.y);
  const CornerTangentScope tangents(cubicCornerTangents(cubic, m, factor_x, factor_y));

  Outline total(room.points);
  int keep = keep_original;
  float baseline = -200000.0f;
  st = runPasses(state, slots, work, g, total, keep, baseline);
  if (st == 0 && total.n == 0 && keep == 0) {
    emptyOutlineMetrics(header, hdr, slots, offsets, dir, dir_size, metric_mode, factor_x);
    return;
  }
  if (st == 0) st = orderContours(total, g);
  if (st != 0) {
    status = st;
    return;
  }
  const bool keepBaseline = no_baseline < 1;
  if (keepBaseline) raiseToBaseline(total, state.retracted, baseline);

  Outline result(room.points + n0);
  std::vector<int16_t> rdir;
  st = assembleResult(state.retracted, total, g, m, keep == 1, original, s, factor_x, factor_y,
                      keepBaseline ? baseline : 0.f, dir_size, result, rdir);
  if (st != 0) {
    status = st;
    return;
  }
  if (!callerHolds(result.n, capacity, labels, x, y)) {
    callerFull = true;
    status = IK_NO_ROOM;
    return;
  }

  const PlacedResult placed =
      placeResult(result, s, factor_x, metric_mode, origin, advance_pos, advance0, lsb0, rsb0);
  copyResultOut(result, rdir, placed, header, dir, dir_size, labels, x, y);
  keep_original = keep;
  status = 0;
}

}  // namespace

void contourbe_(IkArray<float> header, IkArray<int16_t> dir, const int &dir_size, IkArray<int16_t> labels,
                IkArray<float> x, IkArray<float> y, const int &capacity, float &em, const float &factor_x,
                const float &factor_y, IkArray<const float> offsets, const int &no_cut, int &keep_original,
                const int &mode, const int &no_baseline, const int &metric_mode, int &status) {
  if (em == 0) em = kWorkEm;
  const int64_t n0 = std::max<int64_t>(0, int64_t(std::trunc(header[ContourHeader::kPointCount + 1])));
  // Every attempt starts from the caller's arrays, which only a complete
  // result changes.
  for (Room room = Room::of(16 * n0 + 1024);; room = Room::of(4 * int64_t(room.points))) {
    bool callerFull = false;
    contourWithRoom(room, header, dir, dir_size, labels, x, y, capacity, em, factor_x, factor_y, offsets, no_cut,
                    keep_original, mode, no_baseline, metric_mode, status, callerFull);
    if (status != IK_NO_ROOM || callerFull || room.points >= Room::kMaxRoomPoints) return;
  }
}

void contourbe_engine(float *header, const int16_t *dir, int dir_size, int16_t *labels, float *x, float *y,
                      int capacity, float units_per_em, float factor_x, float factor_y, const float *offsets,
                      int rounded_corners, int keep_source, int one, int no_baseline, int zero, int &status) {
  std::vector<int16_t> d(dir, dir + std::max(dir_size, 0));
  float em = units_per_em;
  int keep = keep_source;
  contourbe_(IkArray<float>(header, 17), IkArray<int16_t>(d), dir_size, IkArray<int16_t>(labels, capacity),
             IkArray<float>(x, capacity), IkArray<float>(y, capacity), capacity, em, factor_x, factor_y,
             IkArray<const float>(offsets, 12), rounded_corners, keep, one, no_baseline, zero, status);
}

namespace {

// The caller's outline of contourik_ and the points made so far (from 0;
// the caller's output is written from 1).
struct IkContourRun {
  IkArray<const int16_t> labels;
  IkArray<const float> x, y;
  IkArray<const int16_t> dir;
  float fx, fy;
  int room;
  Outline out;

  // Appends contour k of the caller's outline, scaled, closed if asked.
  int copyContour(int k, bool close) {
    int d = 0, depth = 0, first = 0, last = 0, st = 0;
    ik_contour_range_(dir, k, d, depth, first, last, st);
    if (st != 0) return st;
    if (last > labels.size() || last > x.size() || last > y.size()) return 1;
    const int at = out.n + 1;
    for (int i = first; i <= last; ++i)
      if (!out.push(labels[i], x[i] * fx, y[i] * fy)) return 1;
    if (close) {
      int f = at, l = out.n, used = out.n;
      closeopencontour_(f, l, used, out.l, out.x, out.y, room, st);
      if (st != 0) return st;
      out.n = used;
    }
    return 0;
  }
};

// The work arrays of the passes of contourik_. A contour has two points at
// least, so the lists never run out before the points do.
struct IkPassStorage {
  explicit IkPassStorage(int room, int dir_size)
      : wdir(size_t(std::max(dir_size, 2)), 0),
        store(room + 1),
        contourRoom(std::max(1000, room / 2 + 1)),
        split(2 * room, room, contourRoom),
        depths(static_cast<size_t>(contourRoom)),
        starts(2 * static_cast<size_t>(contourRoom)),
        cstarts(static_cast<size_t>(contourRoom)),
        extent(6) {}
  std::vector<int16_t> wdir;
  OffsetStorage store;
  int contourRoom;
  SplitStorage split;
  std::vector<int32_t> depths, starts, cstarts;
  std::vector<float> extent;
};

// One offset slot (ox, oy) over the selected contours: they are copied,
// closed, offset by one pass and put in place of their copies.
int offsetSelectedIk(IkContourRun &run, IkPassStorage &ps, float ox, float oy, int contours,
                     IkArray<const int32_t> selection) {
  Outline &out = run.out;
  const int room = run.room;
  const int e = out.n;
  for (int c = 1; c <= contours; ++c) {
    if (c > selection.size() || selection[c] == 0) continue;
    const int st = run.copyContour(c, true);
    if (st != 0) return st;
  }
  const int count = out.n - e;
  int st = 0;
  fkhik_(IkArray<const int16_t>(out.l.data() + e, count), IkArray<const float>(out.x.data() + e, count),
         IkArray<const float>(out.y.data() + e, count), count, ps.wdir, int(ps.wdir.size()), st);
  if (st != 0) return st;
  ContourState &state = *ps.store.arrays().state;
  state.pass_dx = std::fabs(ox);
  state.pass_dy = std::fabs(oy);
  state.pass_sign = ox < 0 ? -1.f : 1.f;
  OffsetArrays &a = ps.store.arrays();
  for (int i = 1; i <= count; ++i)
    a.labels[i] = out.l[size_t(e + i - 1)], a.x[i] = out.x[size_t(e + i - 1)], a.y[i] = out.y[size_t(e + i - 1)];
  a.count = count;
  a.capacity = room - e;
  std::fill(ps.extent.begin(), ps.extent.end(), 0.f);
  ContourPass p;
  p.arr = &a;
  p.split = &ps.split.work();
  p.dir = ps.wdir;
  p.depths = ps.depths;
  p.starts = ps.starts;
  p.contour_starts = ps.cstarts;
  p.contour_capacity = ps.contourRoom;
  p.extent = ps.extent;
  std::vector<std::vector<float>> pw(6, std::vector<float>(size_t(room) + 1));
  for (size_t w = 0; w < 6; ++w) p.work[w] = pw[w];
  contourpassik_(p, st);
  if (st != 0) return st;
  out.n = e;
  for (int i = 1; i <= a.count; ++i)
    if (!out.push(a.labels[i], a.x[i], a.y[i])) return IK_NO_ROOM;
  return 0;
}

}  // namespace

void contourik_(IkArray<const int16_t> labels, IkArray<const float> x, IkArray<const float> y,
                IkArray<int16_t> out_labels, IkArray<float> out_x, IkArray<float> out_y, const int &capacity,
                IkArray<float> header, IkArray<const int16_t> dir, IkArray<int16_t> out_dir, const int &dir_size,
                IkArray<const float> offsets, const int &keep_original, const int &mode,
                IkArray<const int32_t> selection, int &status) {
  ContourState state;
  contour_state_defaults_(state, mode % 10, mode / 10);
  status = 0;
  const int room = int(std::min<int64_t>({capacity, out_labels.size(), out_x.size(), out_y.size()}));
  const int contours = contourCount(dir);
  IkContourRun run{labels, x, y, dir, offsets[13], offsets[14], room, Outline(room)};
  Outline &out = run.out;
  IkPassStorage ps(room, dir_size);
  ps.store.arrays().state = &state;
  ps.split.work().state = &state;
  for (int k = 1; k <= 6; ++k) {
    const float ox = offsets[k], oy = offsets[6 + k];
    if (ox == 0 && oy == 0) continue;
    if (const int st = offsetSelectedIk(run, ps, ox, oy, contours, selection)) return void(status = st);
  }
  for (int c = 1; c <= contours; ++c) {
    if (!keep_original && c <= selection.size() && selection[c] != 0) continue;
    const int st = run.copyContour(c, false);
    if (st != 0) return void(status = st);
  }
  int st = 0;
  std::vector<int16_t> rdir(size_t(std::max(dir_size, 2)), 0);
  if (out.n > 0) {
    contourdepthik_(out.l, out.x, out.y, out.n, rdir, int(rdir.size()), st);
    if (st != 0) return void(status = st);
    orient(out, rdir, nullptr);
  } else {
    rdir[0] = 0, rdir[1] = 2;
  }
  for (int i = 0; i < out.n; ++i)
    out_labels[i + 1] = out.l[size_t(i)], out_x[i + 1] = out.x[size_t(i)], out_y[i + 1] = out.y[size_t(i)];
  for (int i = 1; i <= std::min<int64_t>(dir_size, out_dir.size()); ++i) out_dir[i] = rdir[size_t(i - 1)];
  header[8] = float(out.n);
  status = 0;
}

void contourik_engine(const int16_t *labels, const float *x, const float *y, int16_t *out_labels, float *out_x,
                      float *out_y, float *const work[6], int capacity, float *header, const int16_t *dir,
                      int16_t *out_dir, int out_dir_size, const float *offsets, int keep_source, int mode,
                      int pair_second, const int32_t *contour_flags, int &status) {
  (void)work, (void)pair_second;
  const int n = int(std::trunc(header[7]));
  if (n < 0 || n > capacity) return void(status = 1);
  int dirWords = 2;
  if (dir) dirWords = std::max(2, int(split_pair_read(dir[0], dir[1])));
  const int contours = contourCount(IkArray<const int16_t>(dir, dirWords));
  contourik_(IkArray<const int16_t>(labels, n), IkArray<const float>(x, n), IkArray<const float>(y, n),
             IkArray<int16_t>(out_labels, capacity), IkArray<float>(out_x, capacity), IkArray<float>(out_y, capacity),
             capacity, IkArray<float>(header, 17), IkArray<const int16_t>(dir, dirWords),
             IkArray<int16_t>(out_dir, out_dir_size), out_dir_size, IkArray<const float>(offsets, 14), keep_source,
             mode, IkArray<const int32_t>(contour_flags, std::max(contours, 1)), status);
}
