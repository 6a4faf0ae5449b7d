// The contour offset pass of contouring.
#include "outline/contouring/offsetpass.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "outline/contourdir.h"
#include "outline/contouring/cleanup.h"
#include "outline/contouring/contourstate.h"
#include "outline/contouring/mitre.h"
#include "outline/contouring/tidy.h"
#include "outline/ikgeometry.h"

namespace {

using namespace ContourLabel;

bool passIsControl(int16_t l, bool cubic) { return l == kCurve || (cubic && l == kRetracted); }

OffsetPoint passPoint(float x, float y, float tx, float ty, float aux, int16_t label) {
  OffsetPoint p;
  p.x = x, p.y = y, p.tx = tx, p.ty = ty, p.aux = aux, p.label = label;
  return p;
}

// A closed contour's points without the repeated start.
struct PassRing {
  std::vector<float> x, y;
  int size() const { return int(x.size()); }
  int wrap(int k) const { return ((k % size()) + size()) % size(); }
};

// Sharper than this cosine of the turn (135 degrees) a corner's mitre
// reaches more than 2.6 offsets out, and its tangents need more care.
constexpr float kSharpTurn = -0.7071f;
// Below this cross product of a sharp corner's tangents (about 6 degrees
// between its arms) its mitre reaches more than 19 offsets out.
constexpr float kNearReversalCross = 0.1f;

// A corner from (a, b) to (c, d) that does not nearly turn back on itself:
// blunter than 135 degrees, or sharper with its arms at least about 6
// degrees apart.
bool passClearOfReversal(float a, float b, float c, float d) {
  return a * c + b * d >= kSharpTurn || std::fabs(a * d - b * c) >= kNearReversalCross;
}

// Within this sine of turning straight back (two degrees) a corner is a
// needle or a spur (see passOffsetContour and passDropSpurs).
constexpr float kStraightBackSine = 0.0349f;

// Whether the corner `at` of the contour as it was, its tangents in (a, b)
// and out (c, d), is a needle: see passOffsetContour. The shorter side is
// taken by its chord, which must run within two degrees of the other
// side's tangent as well (the chord of a curve that leaves a cusp turns
// away from it by half the curve's turn) and end within the width.
bool passIsNeedle(const PassRing& r, int at, float a, float b, float c, float d, float touch) {
  if (r.size() < 3 || !(a * c + b * d < 0) || !(std::fabs(a * d - b * c) < kStraightBackSine)) return false;
  const int p = r.wrap(at - 1), n = r.wrap(at + 1), k = r.wrap(at);
  const float px = r.x[size_t(k)], py = r.y[size_t(k)];
  const float inx = px - r.x[size_t(p)], iny = py - r.y[size_t(p)];
  const float outx = r.x[size_t(n)] - px, outy = r.y[size_t(n)] - py;
  const float lin = std::hypot(inx, iny), lout = std::hypot(outx, outy);
  const float side = std::min(lin, lout);
  const float width = lin <= lout ? std::fabs(inx * d - iny * c) : std::fabs(a * outy - b * outx);
  return side > 0 && width < kStraightBackSine * side && width <= touch;
}

// The corner tangents of the cubic outline being contoured, by position.
std::vector<CornerTangent>& cornerTangents() {
  static std::vector<CornerTangent> list;
  return list;
}

// The end tangents of the cubic outline's curves at corner i (prev: the
// point before it) in place of the estimates (a, b) arriving and (c, d)
// leaving, for the sides that are curves; false when none are recorded.
bool passCurveTangents(const OffsetArrays& arr, int i, int prev, float& a, float& b, float& c, float& d) {
  const CornerTangent* t = cornertangents_find_(arr.x[i], arr.y[i], a, b, c, d);
  if (!t) return false;
  if (passIsControl(arr.labels[prev], true) && (t->inx != 0 || t->iny != 0)) a = t->inx, b = t->iny;
  if (passIsControl(arr.labels[i + 1], true) && (t->outx != 0 || t->outy != 0)) c = t->outx, d = t->outy;
  return true;
}

// A smooth point of the cubic outline (its curves arrive and leave in one
// direction, within about a degree) is offset along its curves' own
// normal, not along the estimate (ux, uy) of the spline through the
// working points, where the two lie within about 8 degrees of each other:
// shrunk to a remnant a few units across, a small round glyph's sides
// moved by a tenth of a unit with the estimate's fraction of a degree
// (1.2 % of a Malayalam colon's dots).
void passSmoothTangent(float x, float y, float& ux, float& uy) {
  const CornerTangent* ct = cornertangents_find_(x, y, ux, uy, ux, uy);
  if (!ct || (ct->inx == 0 && ct->iny == 0) || (ct->outx == 0 && ct->outy == 0) ||
      ct->inx * ct->outx + ct->iny * ct->outy <= 0.9998f)
    return;
  const float ex = ct->inx + ct->outx, ey = ct->iny + ct->outy, el = std::hypot(ex, ey);
  if (el > 0 && (ex * ux + ey * uy) / el > 0.99f) ux = ex / el, uy = ey / el;
}

// The directions from a corner to its two arms, each taken from the
// corner to the first point of its arm at least `reach` away (or the
// farthest of 64): false when an arm has no such point.
bool passArms(const PassRing& r, int at, float reach, float& ix, float& iy, float& ox, float& oy) {
  if (r.size() < 3 || at < 0 || at >= r.size()) return false;
  const float px = r.x[size_t(at)], py = r.y[size_t(at)];
  auto arm = [&](int step, float& ux, float& uy) {
    float best = 0;
    for (int k = 1; k <= std::min(64, r.size() - 1); ++k) {
      const int j = r.wrap(at + step * k);
      float len = 0, vx = 0, vy = 0;
      unit_vector_(px, py, r.x[size_t(j)], r.y[size_t(j)], len, vx, vy);
      if (len > best) best = len, ux = vx, uy = vy;
      if (len >= reach) break;
    }
    return best > 0;
  };
  return arm(-1, ix, iy) && arm(1, ox, oy);
}

// Cross product of the directions in which a corner's two arms run (see
// passArms): 0 when an arm has no point apart from the corner.
float passArmsCross(const PassRing& r, int at, float reach) {
  float ix = 0, iy = 0, ox = 0, oy = 0;
  if (!passArms(r, at, reach, ix, iy, ox, oy)) return 0;
  // The incoming arm runs towards the corner.
  return -ix * oy + iy * ox;
}

// How far the arm of corner `at` that leaves it by `step` runs along the
// direction (ux, uy) before it turns away, as far out as `reach`: the
// farthest of its points within reach, measured along the direction.
float passArmAlong(const PassRing& r, int at, int step, float ux, float uy, float reach) {
  const float px = r.x[size_t(at)], py = r.y[size_t(at)];
  float along = 0;
  for (int k = 1; k <= std::min(64, r.size() - 1); ++k) {
    const int j = r.wrap(at + step * k);
    const float vx = r.x[size_t(j)] - px, vy = r.y[size_t(j)] - py;
    along = std::max(along, vx * ux + vy * uy);
    if (std::hypot(vx, vy) >= reach) break;
  }
  return along;
}

// Whether a sharp corner of a growing contour, its tangents in (a, b) and
// out (c, d), has a mitre reaching farther than its arms allow: an arm
// runs along its end tangent for less than a twentieth of the offset
// before it turns away (the hook at the end of a stroke of a Ming face: a
// curve that leaves the hook's tip back along the edge that arrives there
// and turns round within a fifth of a unit), and the arms, seen from the
// corner as far out as the offset reaches, turn by less than a right angle
// where the tangents turn back by more than 135 degrees. The mitre along
// the tangents would reach ten offsets out, past the ground the offset of
// the arms covers; it is bevelled.
bool passMitrePastItsArms(const PassRing& r, int at, float reach, float a, float b, float c, float d) {
  if (!(a * c + b * d < kSharpTurn)) return false;
  float ix = 0, iy = 0, ox = 0, oy = 0;
  if (!passArms(r, at, reach, ix, iy, ox, oy) || -ix * ox - iy * oy < 0) return false;
  const float short_ = 0.05f * reach;
  return passArmAlong(r, at, -1, -a, -b, reach) < short_ || passArmAlong(r, at, 1, c, d, reach) < short_;
}

// A tangent point of a cubic outline where the curve's own end direction
// and the straight segment beside it part by more than two degrees is a
// corner: offset along the segment's normal alone, as the estimates take
// it, its offset point fell units behind the curve's last ones where the
// curve bends tightly (a line leaving a CJK comma's head at 5.7 degrees
// to its bowl), and the offset curve turned back on itself into the line.
// The same holds for a curve point where two curves of the cubic outline
// meet at an angle the conversion to curve points smooths over (a join
// turning by less than 10 degrees): taken as smooth, the spline through
// the points beside it bends round the kink and bows off both curves
// (the left side of a wheelchair symbol's head, where its long neck curve
// meets the head 6 degrees off, came out 5 units wide of the curve, 8 % of
// the remnant the head leaves at -60 per 1000 em).
void passKinkedCurvesAreCorners(OffsetArrays& arr, const int& first, const int& last, std::vector<int16_t>& kinks) {
  kinks.assign(size_t(std::max(0, last - first)), 0);
  for (int i = first; i < last; ++i) {
    const int k = i == first ? last : i;
    if (!passIsControl(arr.labels[k], true)) continue;
    int prev = i == first ? last - 1 : i - 1;
    if (prev == first) prev = last;
    if (!passIsControl(arr.labels[prev], true) || !passIsControl(arr.labels[i + 1], true)) continue;
    // The chord between the neighbours picks the join at this place that
    // runs the contour's way.
    float lx = 0, ly = 0, len = 0;
    unit_vector_(arr.x[prev], arr.y[prev], arr.x[i + 1], arr.y[i + 1], len, lx, ly);
    if (!(len > 0)) continue;
    const CornerTangent* t = cornertangents_find_(arr.x[i], arr.y[i], lx, ly, lx, ly);
    if (!t || (t->inx == 0 && t->iny == 0) || (t->outx == 0 && t->outy == 0)) continue;
    if (t->inx * t->outx + t->iny * t->outy <= 0) continue;
    const float kink = std::fabs(t->inx * t->outy - t->iny * t->outx);
    if (kink <= kStraightBackSine) continue;
    // Smoothed, the spline leaves the point along the mean of the two
    // tangents, half the kink off each curve's own, and strays from the
    // curve by up to 2/27 of its span times that angle. Within the
    // assembly's tolerance the kink stays smooth: a corner leaves the curves
    // beside it to end tangents estimated from their own points, a few
    // degrees off on a short curve (the shrunk petal tips of a flower
    // symbol grew by a quarter where a 3.6 degree kink was made a corner).
    const float span = std::max(std::hypot(arr.x[i] - arr.x[prev], arr.y[i] - arr.y[prev]),
                                std::hypot(arr.x[i + 1] - arr.x[i], arr.y[i + 1] - arr.y[i]));
    if (2.0f / 27.0f * span * kink > kAssemblyTolerance)
      kinks[size_t(i - first)] = arr.labels[k], arr.labels[k] = kCorner;
  }
}

void passKinkedTangentsAreCorners(OffsetArrays& arr, const int& first, const int& last, std::vector<int16_t>& kinks) {
  passKinkedCurvesAreCorners(arr, first, last, kinks);
  for (int i = first; i < last; ++i) {
    const int k = i == first ? last : i;
    if (arr.labels[k] != kTangent) continue;
    int prev = i == first ? last - 1 : i - 1;
    if (prev == first) prev = last;
    const int next = i + 1;
    const bool curveIn = passIsControl(arr.labels[prev], true), curveOut = passIsControl(arr.labels[next], true);
    if (curveIn == curveOut) continue;
    float lx = 0, ly = 0, len = 0;
    if (curveIn)
      unit_vector_(arr.x[i], arr.y[i], arr.x[next], arr.y[next], len, lx, ly);
    else
      unit_vector_(arr.x[prev], arr.y[prev], arr.x[i], arr.y[i], len, lx, ly);
    if (!(len > 0)) continue;
    const CornerTangent* t = cornertangents_find_(arr.x[i], arr.y[i], lx, ly, lx, ly);
    if (!t) continue;
    const float cx = curveIn ? t->inx : t->outx, cy = curveIn ? t->iny : t->outy;
    if ((cx == 0 && cy == 0) || cx * lx + cy * ly <= 0) continue;
    if (std::fabs(cx * ly - cy * lx) > kStraightBackSine) arr.labels[k] = kCorner;
  }
}

// A kink made a corner leaves the curves on either side to end tangents
// estimated from their own points alone: where a curve turns much over its
// first span (a stroke's long side that runs into its rounded foot), the
// estimate is farther off the curve's own tangent than the smoothed join
// is, and the cut between the stroke's sides went astray (a tapering
// stroke of a warning sign, shrunk, was lost). Such a kink stays smooth:
// it is a corner where the estimates, weighed by their spans, come closer
// than half the kink. True when a label went back.
bool passKeepKinksWhoseEndsFit(OffsetArrays& arr, const int& first, const int& last,
                               const std::vector<int16_t>& kinks) {
  bool changed = false;
  for (int i = first; i < last; ++i) {
    const size_t at = size_t(i - first);
    if (at >= kinks.size() || kinks[at] == 0) continue;
    int prev = i == first ? last - 1 : i - 1;
    if (prev == first) prev = last;
    if (prev < 2) continue;
    float a = arr.aux[prev - 1], b = arr.aux[prev], c = arr.tx[i], d = arr.ty[i];
    float ta = a, tb = b, tc = c, td = d;
    if (!passCurveTangents(arr, i, prev, ta, tb, tc, td)) continue;
    // The sine of an estimate's angle from the curve's tangent (1 beyond a
    // right angle).
    auto off = [](float ux, float uy, float vx, float vy) {
      const float l = std::hypot(ux, uy) * std::hypot(vx, vy);
      if (!(l > 0) || ux * vx + uy * vy <= 0) return 1.0f;
      return std::fabs(ux * vy - uy * vx) / l;
    };
    const float spanIn = std::hypot(arr.x[i] - arr.x[prev], arr.y[i] - arr.y[prev]);
    const float spanOut = std::hypot(arr.x[i + 1] - arr.x[i], arr.y[i + 1] - arr.y[i]);
    const float kink = std::fabs(ta * td - tb * tc);
    const float cornered = std::max(spanIn * off(a, b, ta, tb), spanOut * off(c, d, tc, td));
    const float smoothed = std::max(spanIn, spanOut) * kink / 2;
    if (cornered < smoothed) continue;
    arr.labels[i == first ? last : i] = kinks[at];
    changed = true;
  }
  return changed;
}

// Restores the pass's corner mode however the contour ends.
struct CornerModeScope {
  ContourState& state;
  int32_t saved;
  explicit CornerModeScope(ContourState& s) : state(s), saved(s.corner_mode) {}
  ~CornerModeScope() { state.corner_mode = saved; }
};

void passOffsetContour(OffsetArrays& arr, const int& first, int& last, const float& orientation,
                       const float& depth_sign, bool cubic, int& status) {
  status = 0;
  if (last < first) return;
  CornerModeScope mode(*arr.state);
  // The kinks between curves made corners, by their place in `source`
  // (their labels as they were, 0 elsewhere).
  std::vector<int16_t> kinks;
  if (cubic) passKinkedTangentsAreCorners(arr, first, last, kinks);
  if (arr.state->corner_mode == 0 && (arr.state->pass_dx < 80 || arr.state->pass_dy < 80)) arr.state->corner_mode = 1;
  const int n = last - first + 1;
  if (cubic) {
    // Tangents on a copy of the labels in which retracted points count as
    // ordinary control points.
    std::vector<int16_t> copy;
    auto tangents = [&] {
      try {
        copy.assign(arr.labels.data(), arr.labels.data() + arr.count);
        copy.push_back(0);
      } catch (const std::bad_alloc&) {
        return false;
      }
      IkArray<int16_t> view(copy);
      unretract_(arr.count, view);
      runtangents_(n, IkArray<const int16_t>(view).tail(first), arr.x.tail(first), arr.y.tail(first),
                   arr.tx.tail(first), arr.ty.tail(first), arr.aux.tail(first), arr.chord_len.tail(first),
                   arr.chord_x.tail(first), arr.chord_y.tail(first));
      return true;
    };
    if (!tangents()) {
      status = 1;
      return;
    }
    if (passKeepKinksWhoseEndsFit(arr, first, last, kinks) && !tangents()) {
      status = 1;
      return;
    }
  } else {
    runtangents_(n, IkArray<const int16_t>(arr.labels).tail(first), arr.x.tail(first), arr.y.tail(first),
                 arr.tx.tail(first), arr.ty.tail(first), arr.aux.tail(first), arr.chord_len.tail(first),
                 arr.chord_x.tail(first), arr.chord_y.tail(first));
  }
  const float s = -orientation * depth_sign * arr.state->pass_sign;
  const float dx = arr.state->pass_dx, dy = arr.state->pass_dy;
  arr.state->pass_grows = depth_sign * arr.state->pass_sign > 0;
  // The contour as it was: the points before a corner have moved by the
  // time it is joined. Positions first..last - 1 (the views count from 1).
  const PassRing source{std::vector<float>(arr.x.data() + first - 1, arr.x.data() + last - 1),
                        std::vector<float>(arr.y.data() + first - 1, arr.y.data() + last - 1)};
  const int last0 = last;
  float p0x = arr.x[last - 1], p0y = arr.y[last - 1];
  for (int i = first; i < last; ++i) {
    const bool corner = arr.labels[i] == kCorner || (i == first && arr.labels[last] == kCorner);
    if (!corner) {
      p0x = arr.x[i], p0y = arr.y[i];
      const int t = i == first ? last : i;
      float ux = arr.tx[t], uy = arr.ty[t];
      if (cubic) passSmoothTangent(arr.x[i], arr.y[i], ux, uy);
      offsetpoint_(arr.x[i], arr.y[i], ux, uy, dx, dy, s);
      continue;
    }
    int prev = i == first ? last - 1 : i - 1;
    if (prev == first) prev = last;
    float a = 0, b = 0, c = 0, d = 0, len = 0;
    if (passIsControl(arr.labels[prev], cubic) && prev >= 2) {
      a = arr.aux[prev - 1], b = arr.aux[prev];
    } else {
      unit_vector_(p0x, p0y, arr.x[i], arr.y[i], len, a, b);
    }
    if (passIsControl(arr.labels[i + 1], cubic)) {
      c = arr.tx[i], d = arr.ty[i];
    } else {
      unit_vector_(arr.x[i], arr.y[i], arr.x[i + 1], arr.y[i + 1], len, c, d);
    }
    const int at = i - (last - last0) - first;  // the corner in `source`
    // The directions the working points run into and out of the corner.
    const float ea = a, eb = b, ec = c, ed = d;
    // A kink between two curves is offset to the one point as far as the
    // offset from both curves' end tangents: where the offset lines cross
    // (turning towards the side offset to) or the tip of their mitre
    // (turning away), a fraction of a unit from either offset point. No
    // inner corner a few degrees wide is left to the loop cutting, whose
    // crossing of two offsets that part so slowly is ill-conditioned, and
    // no mitre arms a fraction of a unit long are drawn.
    if (at >= 0 && size_t(at) < kinks.size() && kinks[size_t(at)] != 0 && dx == dy) {
      float ra = a, rb = b, rc = c, rd = d;
      passCurveTangents(arr, i, prev, ra, rb, rc, rd);
      const float n1x = -s * rb, n1y = s * ra, n2x = -s * rd, n2y = s * rc;
      const float denom = 1 + n1x * n2x + n1y * n2y;
      if (denom > 1) {
        p0x = arr.x[i], p0y = arr.y[i];
        arr.x[i] += dx * (n1x + n2x) / denom;
        arr.y[i] += dx * (n1y + n2y) / denom;
        if (i == first) arr.x[last] = arr.x[i], arr.y[last] = arr.y[i];
        continue;
      }
    }
    // A sharp corner of a cubic outline is joined with its curves' own end
    // tangents; not where the outline nearly turns back on itself by
    // either, where the mitre reaches tens of offsets out either way. A
    // shrinking contour takes them there too where the two agree on the
    // side the corner turns to and the curves' arms are at least two
    // degrees apart: the estimates, a few degrees off where a curve bends
    // near a crack, shortened the crack's spike to less than half (a crack
    // of 2.5 degrees, taken for one of 6, cut 770 units into the ground
    // where its mitre reaches 1,880 and cuts through the stroke beyond).
    // Growing, such a corner is a crack the growth closes or a spike it
    // bevels where it is a needle, and keeps the estimates.
    if (cubic && a * c + b * d < kSharpTurn) {
      float ra = a, rb = b, rc = c, rd = d;
      const float rough = a * d - b * c;
      if (passCurveTangents(arr, i, prev, ra, rb, rc, rd) && ra * rc + rb * rd < kSharpTurn) {
        const float exact = ra * rd - rb * rc;
        if ((std::fabs(rough) >= kNearReversalCross && std::fabs(exact) >= kNearReversalCross) ||
            (!arr.state->pass_grows && exact * rough > 0 && std::fabs(exact) >= kStraightBackSine))
          a = ra, b = rb, c = rc, d = rd;
      }
    }
    float cross = a * d - b * c;
    // Where the outline nearly turns back on itself, the tangents' cross
    // product cannot tell a spike from a crack (a curve's end tangent is
    // only estimated, the sides of a crack can cross just short of its tip,
    // and a crack taken for a spike grows a mitre many times the offset
    // long): when the two arms, seen from the corner as far out as the
    // offset reaches, enclose the offset, it lies inside the turn.
    if (std::fabs(cross) < kNearReversalCross && a * c + b * d < 0) {
      const float arms = passArmsCross(source, at, std::max(dx, dy));
      if (arms * s > 0 && std::fabs(arms) > std::fabs(cross)) cross = arms;
    }
    p0x = arr.x[i], p0y = arr.y[i];
    int st = 0;
    if (cross * s > 0) {
      innercorner_(arr, i, last, a, b, c, d, s, st);
    } else if (arr.state->corner_mode == 0) {
      arcjoin_(arr, i, first, last, a, b, c, d, s, st);
    } else {
      // Blunter mitres between curves of a cubic outline follow the
      // curves' own end tangents too: the point lies d / cos(half the turn)
      // out, and the estimates, a degree or more off where a curve bends
      // near its end, move it by a unit or more (thin remnants between the
      // offsets of two bowls end in such mitres). An inner corner keeps the
      // estimates, which the offset pieces it crosses follow. So does the
      // mitre of a corner that the estimates put on one side of 135 degrees
      // and the curves' tangents on the other (a notch of 43 degrees
      // between two curves, 47 by the estimates, was mitred 5 units short),
      // but not of one that nearly turns back on itself by either.
      float ra = a, rb = b, rc = c, rd = d;
      if (cubic && passClearOfReversal(a, b, c, d) && passCurveTangents(arr, i, prev, ra, rb, rc, rd) &&
          (ra * rd - rb * rc) * s <= 0 && passClearOfReversal(ra, rb, rc, rd))
        a = ra, b = rb, c = rc, d = rd;
      // A needle that a growing contour holds (its sides within two
      // degrees of turning straight back, and closer than a fortieth of the
      // offset where the shorter one ends: a hairline spike) would be
      // mitred thousands of units out; it is bevelled. (The cracks
      // between strokes that a shrinking contour opens keep their mitres.)
      // A bevelled mitre whose curve's end tangent points more than a
      // right angle away from the way the working points run into the
      // corner (the curve turns round within a hair of its end, a
      // fortieth of a unit past a CJK stroke's edge) takes the working
      // points' direction on that side: offset along the end tangent, the
      // side's last point lay inside the ground, and the bevel from it
      // left a wedge of the grown band uncovered (its offset sweeps round
      // the point where it turns, which the mitre covers and its bevel
      // does not). The full mitre, a needle, keeps the curve's tangents.
      const int32_t mode = arr.state->corner_mode;
      if (arr.state->pass_grows && !passIsNeedle(source, at, a, b, c, d, arr.state->touch_reach()) &&
          passMitrePastItsArms(source, at, std::max(dx, dy), a, b, c, d)) {
        if (a * ea + b * eb < 0) a = ea, b = eb;
        if (c * ec + d * ed < 0) c = ec, d = ed;
      }
      if (arr.state->pass_grows && (passIsNeedle(source, at, a, b, c, d, arr.state->touch_reach()) ||
                                    passMitrePastItsArms(source, at, std::max(dx, dy), a, b, c, d)))
        arr.state->corner_mode = 2;
      mitrejoin_(arr, i, a, b, c, d, first, last, s, st);
      arr.state->corner_mode = mode;
    }
    if (st == 1) {
      status = 1;
      return;
    }
  }
  arr.x[last] = arr.x[first];
  arr.y[last] = arr.y[first];
}

// A corner where the contour runs straight back along the edge it came by
// (a spur of no width, such as a contour that retraces a unit of its own
// edge) would be mitred like a spike turning back by the smallest of
// angles, reaching thousands of units out: the spur goes, and the contour
// turns at the point where it left the edge. Both its edges are straight.
void passDropSpurs(OffsetArrays& arr, const int& first, int& last) {
  const float reach = arr.state->touch_reach();
  if (!(reach > 0)) return;
  auto straight = [&](int k) { return arr.labels[k] != kCurve && arr.labels[k] != kRetracted; };
  for (int i = first; i < last && last - first > 3;) {
    const int prev = i == first ? last - 1 : i - 1, next = i + 1;
    const double ax = arr.x[prev], ay = arr.y[prev], bx = arr.x[i], by = arr.y[i], cx = arr.x[next], cy = arr.y[next];
    const double e1x = bx - ax, e1y = by - ay, e2x = cx - bx, e2y = cy - by;
    const double l1 = std::hypot(e1x, e1y), l2 = std::hypot(e2x, e2y);
    bool spur = straight(prev) && straight(i) && straight(next) && l1 > 0 && l2 > 0 && e1x * e2x + e1y * e2y < 0;
    // Within two degrees of turning straight back, the shorter edge under
    // a fortieth of the offset long.
    spur = spur && std::min(l1, l2) <= reach && std::fabs(e1x * e2y - e1y * e2x) <= kStraightBackSine * l1 * l2;
    if (!spur) {
      ++i;
      continue;
    }
    if (i == first) {
      // The start moves on to the next point, which the closing point
      // repeats.
      arr.x[first] = arr.x[next], arr.y[first] = arr.y[next];
      arr.labels[last] = arr.labels[next];
      removerun_(next - 1, 1, arr);
      --last;
      arr.x[last] = arr.x[first], arr.y[last] = arr.y[first];
    } else {
      removerun_(i - 1, 1, arr);
      --last;
      if (i == last) arr.x[last] = arr.x[first], arr.y[last] = arr.y[first];
      i = std::max(first, i - 1);
    }
  }
}

// A curve that leaves a corner back along the way it came and turns round
// within a hair of it (a CJK stroke's head whose last curve starts with a
// control a unit behind its point, running back for a twenty-fifth of a
// unit) gives the corner an end tangent that holds for nothing: offset
// along it, the corner's outgoing offset point and the curve's first ones
// swept round the far side of the corner and left a pocket in the grown
// head, 85 units wide. The curve's points nearer the corner than a fortieth
// of the offset, where the curve beyond them runs away from them, go: the
// curve leaves the corner the way it runs. At least one curve point stays.
void passDropHooks(OffsetArrays& arr, const int& first, int& last) {
  const float reach = arr.state->touch_reach();
  if (!(reach > 0)) return;
  auto near = [&](int j, int c) { return std::hypot(arr.x[j] - arr.x[c], arr.y[j] - arr.y[c]) < reach; };
  for (int c = first; c < last; ++c) {
    const int16_t lc = c == first ? arr.labels[last] : arr.labels[c];
    if (lc != kCorner) continue;
    for (int step : {1, -1}) {
      // The curve points next to the corner on this side, up to the first
      // beyond reach.
      auto at = [&](int k) {
        int j = c + step * k;
        if (j >= last) j = first + (j - last);
        if (j < first) j = last - (first - j);
        return j;
      };
      int k = 1;
      while (k < last - first && arr.labels[at(k)] == kCurve && near(at(k), c)) ++k;
      const int beyond = at(k);
      if (k == 1 || arr.labels[beyond] != kCurve || beyond == c) continue;
      const float hx = arr.x[at(1)] - arr.x[c], hy = arr.y[at(1)] - arr.y[c];
      const float bx = arr.x[beyond] - arr.x[c], by = arr.y[beyond] - arr.y[c];
      if (hx * bx + hy * by >= 0) continue;
      // The hook's points, k - 1 of them, in a row of the arrays (not
      // across the contour's start).
      const int lo = step > 0 ? c + 1 : c - (k - 1), hi = step > 0 ? c + (k - 1) : c - 1;
      if (lo <= first || hi >= last) continue;
      removerun_(lo - 1, hi - lo + 1, arr);
      last -= hi - lo + 1;
      if (step < 0) c -= hi - lo + 1;
    }
  }
  arr.x[last] = arr.x[first], arr.y[last] = arr.y[first];
}

void passOffsetContours(OffsetArrays& arr, SplitWork& work, IkArray<int16_t> dir, IkArray<const int16_t> depths,
                        IkArray<int32_t> starts, bool cubic, int& status) {
  status = 0;
  const int contours = int((split_pair_read(dir[1], dir[2]) - 2) / 6);
  int shift = 0, pieces = 0;
  bool removed = false;
  for (int k = 1; k <= contours; ++k) {
    if (pieces > 1) shift += pieces - 1;
    if (removed) shift -= 1;
    pieces = 0;
    removed = false;
    int direction = 0, dirDepth = 0, first = 0, last = 0, st = 0;
    ik_contour_range_(dir, shift + k, direction, dirDepth, first, last, st);
    if (st != 0 || last > arr.count) break;
    if (last - first <= 2 || arr.x[last] != arr.x[first] || arr.y[last] != arr.y[first]) continue;
    const int depth = k <= depths.size() ? depths[k] : dirDepth;
    const float depthSign = depth % 2 == 0 ? 1.0f : -1.0f;
    if (arr.state->pass_sign * depthSign < 0) {
      dropsmallcontour_(arr, first, last);
      if (last < first) {
        removed = true;
        build_contour_dir_(arr.labels, arr.count, dir, int(dir.size()), st);
        continue;
      }
    }
    passDropSpurs(arr, first, last);
    if (cubic) passDropHooks(arr, first, last);
    float orientation = 1;
    contour_orientation_(arr.labels, arr.x, arr.y, first, last, orientation, st);
    work.source_x.assign(arr.x.data() + first - 1, arr.x.data() + last);
    work.source_y.assign(arr.y.data() + first - 1, arr.y.data() + last);
    if (arr.state->pass_dx != 0 || arr.state->pass_dy != 0) {
      passOffsetContour(arr, first, last, orientation, depthSign, cubic, status);
      if (cubic) {
        for (int i = first; i <= last; ++i) {
          if (arr.labels[i] != kRetracted) continue;
          arr.labels[i] = kCurve;
          arr.state->retracted.append(arr.x[i], arr.y[i]);
        }
      }
      if (status != 0) return;
      mergeclosepoints_(arr, first, last, arr.state->merge_tol_corner, arr.state->merge_tol_same);
      if (last < first) {
        removed = true;
        build_contour_dir_(arr.labels, arr.count, dir, int(dir.size()), st);
        continue;
      }
    }
    cleancontour_(arr, work, orientation, depth, k, first, last, pieces, starts, status);
    work.source_x.clear(), work.source_y.clear();
    if (status != 0) return;
    if (last < first) removed = true;
    build_contour_dir_(arr.labels, arr.count, dir, int(dir.size()), st);
  }
}

}  // namespace

void cornertangents_set_(std::vector<CornerTangent> tangents) {
  std::sort(tangents.begin(), tangents.end(),
            [](const CornerTangent& p, const CornerTangent& q) { return p.x < q.x || (p.x == q.x && p.y < q.y); });
  cornerTangents() = std::move(tangents);
}

void cornertangents_clear_() { cornerTangents().clear(); }

const CornerTangent* cornertangents_find_(float x, float y, float inx, float iny, float outx, float outy) {
  constexpr float kNear = 0.01f;
  const std::vector<CornerTangent>& list = cornerTangents();
  auto it = std::lower_bound(list.begin(), list.end(), x - kNear,
                             [](const CornerTangent& p, float v) { return p.x < v; });
  const CornerTangent* best = nullptr;
  float bestAgreement = 0;
  for (; it != list.end() && it->x <= x + kNear; ++it) {
    if (std::fabs(it->y - y) > kNear) continue;
    const float agreement = it->inx * inx + it->iny * iny + it->outx * outx + it->outy * outy;
    if (!best || agreement > bestAgreement) best = &*it, bestAgreement = agreement;
  }
  return best;
}

void dropsmallcontour_(OffsetArrays& arr, const int& first, int& last) {
  if (last < first) return;
  const int n = last - first + 1;
  float xmin = 0, xmax = 0, ymin = 0, ymax = 0;
  coord_minmax_(IkArray<const int16_t>(arr.labels).tail(first), IkArray<const float>(arr.x).tail(first), n, xmin,
                xmax);
  coord_minmax_(IkArray<const int16_t>(arr.labels).tail(first), IkArray<const float>(arr.y).tail(first), n, ymin,
                ymax);
  if (2 * arr.state->pass_dx < xmax - xmin && 2 * arr.state->pass_dy < ymax - ymin) return;
  removerun_(first - 1, n, arr);
  last = first - 1;
}

void offsetcontourbe_(OffsetArrays& arr, const int& first, int& last, const float& orientation,
                      const float& depth_sign, int& status) {
  passOffsetContour(arr, first, last, orientation, depth_sign, true, status);
}

void offsetcontourik_(OffsetArrays& arr, const int& first, int& last, const float& orientation,
                      const float& depth_sign, int& status) {
  passOffsetContour(arr, first, last, orientation, depth_sign, false, status);
}

void offsetcontoursbe_(OffsetArrays& arr, SplitWork& work, IkArray<int16_t> dir, IkArray<const int16_t> depths,
                       IkArray<int32_t> starts, int& status) {
  passOffsetContours(arr, work, dir, depths, starts, true, status);
}

void offsetcontoursik_(OffsetArrays& arr, SplitWork& work, IkArray<int16_t> dir, IkArray<const int16_t> depths,
                       IkArray<int32_t> starts, int& status) {
  passOffsetContours(arr, work, dir, depths, starts, false, status);
}

void innercorner_(OffsetArrays& arr, int& i, int& last, const float& a, const float& b, const float& c,
                  const float& d, const float& s, int& status) {
  const float dx = arr.state->pass_dx, dy = arr.state->pass_dy;
  const float cs = a * c + b * d, sn = a * d - b * c;
  const float h = dx + (dy - dx) * a * a, k = dx + (dy - dx) * c * c;
  float e1 = 0, e2 = 0;
  if (ik_round(dx) != ik_round(dy) && cs > 0 && std::fabs(sn) > 0.001f) {
    e1 = std::fabs(cs * h / sn);
    e2 = std::fabs(cs * k / sn);
  }
  const float px = arr.x[i], py = arr.y[i];
  const OffsetPoint q = passPoint(px - d * k * s - 1.1f * e2 * c, py + c * k * s - 1.1f * e2 * d, c, d, arr.aux[i],
                                  kInnerCorner);
  insertrun_(i, 1, arr, IkArray<const OffsetPoint>(&q, 1), status);
  if (status != 0) return;
  arr.x[i] = px - b * h * s + 1.1f * e1 * a;
  arr.y[i] = py + a * h * s + 1.1f * e1 * b;
  ++i, ++last;
}

void arcjoin_(OffsetArrays& arr, int& i, const int& first, int& last, const float& a, const float& b, const float& c,
              const float& d, const float& s, int& status) {
  status = 0;
  const float r = arr.state->pass_dx;
  const float px = arr.x[i], py = arr.y[i];
  const float aux = arr.aux[i];
  const float angle = angle_wrap_(std::atan2(a * d - b * c, a * c + b * d));
  const int n = int(std::fabs(angle) / (3.14159265358979f / 6) + 1);
  const float step = angle / float(n);
  const float mx = px + r * s * -b, my = py + r * s * a;
  std::vector<OffsetPoint> run;
  if (n > 1) {
    const float start = std::atan2(my - py, mx - px);
    for (int j = 1; j <= n - 1; ++j) {
      const float t = start + float(j) * step;
      run.push_back(passPoint(px + r * std::cos(t), py + r * std::sin(t), 0, 0, aux, kCurve));
    }
  }
  const int16_t after = i + 1 <= arr.count ? arr.labels[i + 1] : 0;
  run.push_back(passPoint(px + r * s * -d, py + r * s * c, c, d, aux,
                          after == kCurve || after == kRetracted ? kCurve : kTangent));
  // The corner itself ends the incoming piece.
  int before = i == first ? last - 1 : i - 1;
  if (i == first + 1) before = last;
  const int16_t lb = arr.labels[before];
  const int16_t label = lb == kCurve || lb == kRetracted ? kCurve : kTangent;
  insertrun_(i, int(run.size()), arr, run, status);
  if (status != 0) return;
  arr.labels[i == first ? last + int(run.size()) : i] = label;
  arr.x[i] = mx, arr.y[i] = my;
  arr.tx[i] = a, arr.ty[i] = b;
  i += int(run.size());
  last += int(run.size());
}
