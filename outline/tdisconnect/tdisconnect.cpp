// The T-disconnector: bridges, the cut core and the driver.
#include "outline/tdisconnect/tdisconnect.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "fontlib/basics.h"
#include "outline/backtobe.h"
#include "outline/betoik.h"
#include "outline/contourdir.h"
#include "outline/contours.h"
#include "outline/ikgeometry.h"
#include "outline/ikstatus.h"
#include "outline/intersect.h"
#include "outline/kxb.h"
#include "outline/splines.h"

namespace {

// Room in each contour table. discoContourTable refuses an outline that would need a further row.
constexpr int kDiscoContours = 7000;
// Entries in the directory block that discosubprepare fills for the IK outline after the cut.
constexpr int kDiscoDirectory = 100000;
// Cosine of about 0.007 radians (0.4 degrees): an end this close to the chord counts as running
// along it. It is the same tolerance as the sine 0.007 that discobridge uses for the straddle
// test.
constexpr float kAligned = 0.9999755f;

float discoDot(float ax, float ay, float bx, float by) { return ax * bx + ay * by; }
float discoCross(float ax, float ay, float bx, float by) { return ax * by - ay * bx; }

void discoUnit(float x1, float y1, float x2, float y2, float& ux, float& uy) {
  float len = 0;
  unit_vector_(x1, y1, x2, y2, len, ux, uy);
}

// Appends one point to the bridge run (behind the input points, after the
// slot of the copied point before S).
bool discoRunPush(DiscoContext& c, int16_t label, float px, float py) {
  // With count 10, position 11 holds the copied point before S, and the first push lands on 12.
  // Run points share the arrays of the input, so discoaddout can copy either kind by position.
  const int pos = c.count + 2 + c.run;
  // This keeps one position free behind the run, where bridgeAttempt puts the copy of F's next
  // point.
  if (pos + 1 > c.capacity) return false;
  c.labels[pos] = label;
  c.x[pos] = px;
  c.y[pos] = py;
  ++c.run;
  return true;
}

int discoRunFirst(const DiscoContext& c) { return c.count + 2; }
// With an empty run this is one less than discoRunFirst, so loops from first to last do nothing.
int discoRunLast(const DiscoContext& c) { return c.count + 1 + c.run; }

// The corner join of length e.
bool discoCornerJoin(DiscoContext& c, const DiscoEnd& s, const DiscoEnd& f, float e) {
  // A straight side always gives KXB_ANCHOR. On a curved side the label depends on the neighbour:
  // KXB_SOFT next to a KXB_CONTROL, otherwise KXB_CONTROL. The same choice is made for F at the
  // end.
  int16_t ls = KXB_ANCHOR;
  if (s.curved_before) ls = c.labels[s.before] == KXB_CONTROL ? KXB_SOFT : KXB_CONTROL;
  if (!discoRunPush(c, ls, s.x, s.y)) return false;
  // The extension point P lies e along S's arriving tangent: beyond S when side is +1 (one
  // contour), back along the tangent when side is -1 (two contours).
  const float px = s.x + c.side * e * s.in_x, py = s.y + c.side * e * s.in_y;
  float wx = 0, wy = 0;
  discoUnit(s.x, s.y, f.x, f.y, wx, wy);
  const float den = f.out_y * wx - f.out_x * wy;
  // Solves for the point P + t * w on F's tangent line, w being the chord direction. For S (0,0)
  // arriving (0,1), F (10,0) leaving (0,-1) and e = 2 with side 1, P is (0,2), den is -1 and t is
  // 10, so the second corner is (10,2). A zero den means the line never meets F's tangent and
  // takes the negative branch.
  const float t = den != 0 ? ((py - f.y) * f.out_x - (px - f.x) * f.out_y) / den : -1;
  if (t >= 0) {
    const float qx = px + t * wx, qy = py + t * wy;
    // Two corners no more than 0.1 apart would leave a tiny edge, so their midpoint replaces them.
    if (t > 0.1f) {
      if (!discoRunPush(c, 13, px, py) || !discoRunPush(c, 13, qx, qy)) return false;
    } else if (!discoRunPush(c, 13, (px + qx) / 2, (py + qy) / 2)) {
      return false;
    }
  } else {
    float ox = 0, oy = 0;
    int st = 0;
    // The tangents meet before the strip reaches its length, so their crossing is the only corner.
    // Parallel tangents give no corner and leave just S and F.
    tangent_crossing(s.x, s.y, s.in_x, s.in_y, f.x, f.y, f.out_x, f.out_y, ox, oy, st);
    if (st == 0 && !discoRunPush(c, 13, ox, oy)) return false;
  }
  int16_t lf = KXB_ANCHOR;
  if (f.curved_after) lf = c.labels[f.after] == KXB_CONTROL ? KXB_SOFT : KXB_CONTROL;
  return discoRunPush(c, lf, f.x, f.y);
}

// The curved join of length e: a quadratic from S over the tangent crossing
// to F, cut by the line through the extension point along the chord.
bool discoCurvedJoin(DiscoContext& c, const DiscoEnd& s, const DiscoEnd& f, float e) {
  // P is the same extension point as in discoCornerJoin. The line through it along the chord
  // flattens the top of the quadratic, so the run follows the curve, goes straight between the two
  // meeting points and follows the curve again.
  const float px = s.x + c.side * e * s.in_x, py = s.y + c.side * e * s.in_y;
  float wx = 0, wy = 0;
  discoUnit(s.x, s.y, f.x, f.y, wx, wy);
  float cx = 0, cy = 0;
  int st = 0;
  tangent_crossing(s.x, s.y, s.in_x, s.in_y, f.x, f.y, f.out_x, f.out_y, cx, cy, st);
  // Parallel tangents have no crossing to serve as the quadratic's middle point.
  if (st != 0) return discoCornerJoin(c, s, f, e);
  auto q = [&](double t, float& ox, float& oy) {
    const double u = 1 - t;
    ox = float(u * u * s.x + 2 * t * u * cx + t * t * f.x);
    oy = float(u * u * s.y + 2 * t * u * cy + t * t * f.y);
  };
  const double dX = s.x - cx, dY = s.y - cy;
  const double gX = double(s.x) - 2 * cx + f.x, gY = double(s.y) - 2 * cy + f.y;
  // The curve is S - 2t * d + t * t * g. Its cross product with the chord direction, set equal to
  // P's and divided by k, gives t * t - 2h * t + cc = 0. For S (0,0), crossing (0,10), F (10,0)
  // and P (0,3.2): k = 20, h = 0.5, cc = 0.16, so the roots are 0.2 and 0.8.
  const double k = wy * gX - wx * gY;
  std::vector<double> meet;
  if (k != 0) {
    const double cc = ((double(s.x) - px) * wy - (double(s.y) - py) * wx) / k;
    const double h = (wy * dX - wx * dY) / k;
    const double disc = h * h - cc;
    // A negative value means the line passes clear of the curve; meet stays empty and the whole
    // quadratic is kept.
    if (disc >= 0) {
      const double r = std::sqrt(disc);
      meet.push_back(h - r);
      // When the line only touches the curve there is one root, and pushing it twice would double
      // the point. The smaller root goes first because front() and back() below rely on that
      // order.
      if (r > 0) meet.push_back(h + r);
    }
  }
  // The clamp matters because the dot product of two rounded unit vectors can slightly exceed 1,
  // for which acos gives NaN.
  const double angle = std::acos(std::clamp(double(discoDot(s.in_x, s.in_y, f.out_x, f.out_y)), -1.0, 1.0));
  // One parameter step per half radian of turn. A quarter turn gives a step of 0.318, so the full
  // span gets int(3.14 + 0.1) = 3 inner points, at 0.25, 0.5 and 0.75. Without a turn the huge
  // step yields no inner points.
  const double step = angle > 0 ? 0.5 / angle : 1e9;
  auto stretch = [&](double t0, double t1, int& n) {
    n = int((t1 - t0) / step + 0.1);
    for (int j = 1; j <= n; ++j) {
      float ox = 0, oy = 0;
      q(t0 + (t1 - t0) * j / (n + 1), ox, oy);
      if (!discoRunPush(c, 14, ox, oy)) return false;
    }
    return true;
  };
  const double t1 = meet.empty() ? 1.0 : meet.front();
  // The label of S depends on the number of inner points after it, so the count is worked out
  // here, before stretch repeats the same sum.
  int n = int((t1 - 0) / step + 0.1);
  if (!discoRunPush(c, n < 1 || s.curved_before ? KXB_CONTROL : KXB_SOFT, s.x, s.y)) return false;
  if (!stretch(0, t1, n)) return false;
  if (!meet.empty()) {
    for (double t : meet) {
      float ox = 0, oy = 0;
      q(t, ox, oy);
      if (!discoRunPush(c, 13, ox, oy)) return false;
    }
    // No points are added between the two meeting points, which leaves that part straight. The
    // call also resets n to the count of this last stretch, which the label of F then uses.
    if (!stretch(meet.back(), 1.0, n)) return false;
  }
  return discoRunPush(c, n < 1 || f.curved_after ? KXB_CONTROL : KXB_SOFT, f.x, f.y);
}

// Crossings of the run with contour k, those at the run's own ends aside.
int discoCrossings(DiscoContext& c, int k, float bx0, float by0, float bx1, float by1) {
  // Contours whose box misses the run's box are skipped before the pairwise segment tests.
  if (c.xmax[k] < bx0 || c.xmin[k] > bx1 || c.ymax[k] < by0 || c.ymin[k] > by1) return 0;
  // A contour starts right behind the end of the one before it, and its last point repeats its
  // first, so the segments j, j + 1 up to last cover the closed outline.
  const int first = k == 1 ? 1 : c.lasts[k - 1] + 1, last = c.lasts[k];
  const int r0 = discoRunFirst(c), r1 = discoRunLast(c);
  int found = 0;
  for (int r = r0; r < r1 && found < 100; ++r) {
    for (int j = first; j < last && found < 100; ++j) {
      float ox = 0, oy = 0;
      int st = 1;
      ik_segment_intersection_(c.labels, c.x, c.y, c.tx, c.ty, c.aux, r, r + 1, j, j + 1, ox, oy, st);
      if (st != 0) continue;
      const int endPoint = r == r0 ? r0 : r + 1 == r1 ? r1 : 0;
      if (endPoint) {
        const float ex = ox - c.x[endPoint], ey = oy - c.y[endPoint];
        // Squared distance: a hit within 0.1 of the run's end is the bridge meeting the contour it
        // belongs to.
        if (ex * ex + ey * ey <= 0.01f) continue;
      }
      // A bridge that carries an edge on touches that edge at its extension
      // point; touching at a corner of the run is no crossing.
      bool atCorner = false;
      for (int q : {r, r + 1}) {
        const float ex = ox - c.x[q], ey = oy - c.y[q];
        atCorner = atCorner || ex * ex + ey * ey <= 0.01f;
      }
      if (atCorner) continue;
      ++found;
    }
  }
  return found;
}

// Distance from P along d to the nearest crossing with the outline; 0 for
// none, -1 when a ray fails.
float discoRay(DiscoContext& c, float px, float py, float dxv, float dyv) {
  // Larger than any hit can be, as the ray ends 15100 from P when d is a unit vector.
  float best = 30200;
  bool any = false;
  std::vector<int32_t> segs(101);
  std::vector<float> xs(101), ys(101);
  for (int k = 1; k <= c.contours; ++k) {
    const int first = k == 1 ? 1 : c.lasts[k - 1] + 1, last = c.lasts[k];
    int count = 0, st = 0;
    line_contour_intersections_(c.labels, c.x, c.y, c.tx, c.ty, c.aux, first, last, px, py, px + 15100 * dxv,
                                py + 15100 * dyv, segs, xs, ys, 100, count, st);
    if (st == 2) return -1;
    for (int i = 1; i <= count; ++i) {
      const float ex = xs[size_t(i - 1)] - px, ey = ys[size_t(i - 1)] - py;
      const float d = std::sqrt(ex * ex + ey * ey);
      // The 0.1 limit drops the hit at P itself, which lies on the outline, and the dot product
      // drops hits behind P.
      if (d > 0.1f && ex * dxv + ey * dyv > 0 && d < best) best = d, any = true;
    }
  }
  return any ? best : 0;
}

}  // namespace

void tangent_crossing(float p1x, float p1y, float d1x, float d1y, float p2x, float p2y, float d2x, float d2y,
                      float& ox, float& oy, int& status) {
  // Puts P1 + t * d1 on the line through P2 along d2. For P1 (0,0) with (0,1) and P2 (10,0) with
  // (1,-1), den is -1 and t is 10, giving (0,10). A negative t is accepted, so the crossing may
  // lie behind P1. With parallel directions status is 1 and ox, oy keep their old values.
  const double den = double(d1x) * d2y - double(d2x) * d1y;
  if (den == 0) {
    status = 1;
    return;
  }
  const double t = (double(d2y) * (double(p2x) - p1x) - double(d2x) * (double(p2y) - p1y)) / den;
  ox = float(p1x + t * d1x);
  oy = float(p1y + t * d1y);
  status = 0;
}

// Describes an anchor as it is met when walking its contour forwards (direction 1) or backwards
// (-1): its neighbours, the arriving and leaving unit tangents, and whether each side is curved.
// It reads tx, ty and aux, so the contour's spline tangents must be in place.
void discoendinfo(const DiscoContext& c, int anchor, int first, int last, DiscoEnd& e, int direction) {
  e = DiscoEnd{};
  // The last point repeats the first, so both stand for one anchor. Its position is taken from the
  // first and its label from the last, since the first carries the start mark.
  e.at = anchor == last ? first : anchor;
  const int labelAt = anchor == first ? last : anchor;
  e.label = c.labels[labelAt];
  int after = e.at + 1;
  int before = e.at == first ? last - 1 : e.at - 1;
  // Same coordinates, but the closing repeat holds the point's real label, which the tests for
  // KXB_CONTROL below need. In a contour 1..5 the point before 2 is thus read from 5.
  if (before == first) before = last;
  const int auxAt = e.at == first ? last : e.at;  // the arriving tangent sits before the closing repeat
  // Walking backwards exchanges the neighbours; the spline tangents still point forwards and are
  // negated below.
  if (direction < 0) std::swap(before, after);
  e.before = before, e.after = after;
  e.x = c.x[e.at], e.y = c.y[e.at];
  const bool offBefore = c.labels[before] == KXB_CONTROL, offAfter = c.labels[after] == KXB_CONTROL;
  if (e.label == KXB_ANCHOR) {
    // A KXB_ANCHOR may be a corner, so its two tangents are found separately: from the spline on a
    // curved side, from the edge itself on a straight one. The leaving tangent is in tx, ty and
    // the arriving one in aux, and the two swap roles when the walk is backwards.
    if (direction >= 0) {
      if (offBefore && auxAt >= 3) {
        e.in_x = c.aux[auxAt - 2], e.in_y = c.aux[auxAt - 1];
      } else {
        discoUnit(c.x[before], c.y[before], e.x, e.y, e.in_x, e.in_y);
      }
      if (offAfter) {
        e.out_x = c.tx[e.at], e.out_y = c.ty[e.at];
      } else {
        discoUnit(e.x, e.y, c.x[after], c.y[after], e.out_x, e.out_y);
      }
    } else {
      if (offBefore) {
        e.in_x = -c.tx[e.at], e.in_y = -c.ty[e.at];
      } else {
        discoUnit(c.x[before], c.y[before], e.x, e.y, e.in_x, e.in_y);
      }
      if (offAfter && auxAt >= 3) {
        e.out_x = -c.aux[auxAt - 2], e.out_y = -c.aux[auxAt - 1];
      } else {
        discoUnit(e.x, e.y, c.x[after], c.y[after], e.out_x, e.out_y);
      }
    }
  } else {
    // Any other label has a single tangent that serves both sides.
    const float sgn = direction >= 0 ? 1.0f : -1.0f;
    e.in_x = e.out_x = sgn * c.tx[e.at];
    e.in_y = e.out_y = sgn * c.ty[e.at];
  }
  e.curved_before = e.label == KXB_CONTROL || offBefore ? 1 : 0;
  e.curved_after = e.label == KXB_CONTROL || offAfter ? 1 : 0;
}

namespace {

// The labels of the chord when an end runs along the join direction.
int16_t alignedLabel(float dot, int16_t curved) { return dot >= kAligned && curved ? KXB_CONTROL : KXB_ANCHOR; }
int16_t otherLabel(float dot, int16_t curved) {
  if (!curved) return KXB_ANCHOR;
  // 0.96891 is the cosine of 0.25 radians, about 14 degrees: a larger bend makes a corner.
  return dot >= 0.96891f ? KXB_CONTROL : KXB_ANCHOR;
}

// How far the join reaches past the ends: by the rays from the ends to the
// nearest contour (option 1) or by the overlap over the sideways part.
// Negative when a ray meets nothing.
float bridgeOverlap(DiscoContext& c, const DiscoEnd& s, const DiscoEnd& f, int options) {
  if (c.overlap < 1) return 0;
  // s.cross is the sine between S's tangent and the chord, so this reach makes the join stand out
  // sideways by exactly the overlap: overlap 10 at sine 0.5 gives 20. The sine cannot be near zero
  // here, because discobridge handles aligned ends before it calls this.
  if (!(options & 0x1)) return std::fabs(float(c.overlap) / s.cross);
  const float dS = discoRay(c, s.x, s.y, s.in_x, s.in_y), dF = discoRay(c, f.x, f.y, -f.out_x, -f.out_y);
  if (dS < 0 || dF < 0) return -1;
  // A distance of 0 means that ray met nothing, and the other one decides. If both are 0 the reach
  // is 0 and discobridge lays the plain chord.
  const float d = dS == 0 ? dF : dF == 0 ? dS : std::min(dS, dF);
  // Below 100 the overlap is a percentage of the distance: 50 with a distance of 40 gives 20. From
  // 100 on the full distance is used.
  return c.overlap < 100 ? float(c.overlap) * d / 100 : d;
}

// One join reaching e past the ends: 0 built (and, with option 2, clear of
// every contour), 1 built but crossing a contour, -3 no room.
int bridgeAttempt(DiscoContext& c, DiscoEnd& s, DiscoEnd& f, float ux, float uy, float e, int method, int options) {
  // Each attempt overwrites the run of the one before.
  c.run = 0;
  const bool built = method == 2 ? discoCurvedJoin(c, s, f, e) : discoCornerJoin(c, s, f, e);
  if (!built) return -3;
  if (!(options & 0x2)) return 0;
  const int r0 = discoRunFirst(c), r1 = discoRunLast(c);
  // Both ends are drawn 0.1 inwards along the chord for the test, so that the run does not start
  // and end exactly on the contours it joins. They are put back only on success; after a crossing
  // the run is rebuilt anyway.
  c.x[r1] -= 0.1f * ux, c.y[r1] -= 0.1f * uy;
  c.x[r0] += 0.1f * ux, c.y[r0] += 0.1f * uy;
  float bx0 = c.x[r0], bx1 = c.x[r0], by0 = c.y[r0], by1 = c.y[r0];
  for (int r = r0; r <= r1; ++r) {
    bx0 = std::min(bx0, c.x[r]), bx1 = std::max(bx1, c.x[r]);
    by0 = std::min(by0, c.y[r]), by1 = std::max(by1, c.y[r]);
  }
  // Tangents of the run with a copy of F's next point behind it.
  if (r1 + 1 > c.capacity) return -3;
  c.labels[r1 + 1] = KXB_ANCHOR;
  c.x[r1 + 1] = c.x[f.after], c.y[r1 + 1] = c.y[f.after];
  const int16_t startLabel = c.labels[r0];
  // The run is passed to the spline as a contour of its own, which needs a start mark. The real
  // label must come back afterwards, as it goes to the output. The tangents are worked out because
  // the intersection test takes them for curved segments.
  c.labels[r0] = KXB_START;
  contour_spline_tangents_(r0, r1 + 1, c.labels, c.x, c.y, c.tx, c.ty, c.aux, c.dx, c.dy, c.len);
  c.labels[r0] = startLabel;
  // A shorter retry goes on from the contour that stopped the longer one; those before it had
  // already let the longer join pass.
  for (int k = c.resume; k <= c.contours; ++k) {
    if (!c.flag[k]) continue;
    if (discoCrossings(c, k, bx0, by0, bx1, by1) > 0) {
      c.resume = k;
      return 1;
    }
  }
  c.x[r0] = s.x, c.y[r0] = s.y;
  c.x[r1] = f.x, c.y[r1] = f.y;
  return 0;
}

}  // namespace

// Builds the join from S to F as a run behind the input points and returns 0, -3 when there is no
// room or -127 when a ray fails. (ux, uy) is the unit chord from S to F. The run lives only until
// the next call, so the caller must copy it out first.
int discobridge(DiscoContext& c, DiscoEnd& s, DiscoEnd& f, float ux, float uy) {
  c.run = 0;
  const int slot = c.count + 1;
  if (slot + 1 > c.capacity) return -3;
  c.labels[slot] = KXB_ANCHOR;
  c.x[slot] = c.x[s.before];
  c.y[slot] = c.y[s.before];
  // The cosine and sine between each end's tangent and the chord; the choices below rest on these
  // four values.
  s.dot = discoDot(s.in_x, s.in_y, ux, uy), s.cross = discoCross(s.in_x, s.in_y, ux, uy);
  f.dot = discoDot(f.out_x, f.out_y, ux, uy), f.cross = discoCross(f.out_x, f.out_y, ux, uy);
  auto chord = [&](int16_t ls, int16_t lf) {
    return discoRunPush(c, ls, s.x, s.y) && discoRunPush(c, lf, f.x, f.y) ? 0 : -3;
  };
  const bool sAligned = std::fabs(s.dot) >= kAligned, fAligned = std::fabs(f.dot) >= kAligned;
  // An end that runs along the chord, either way, gives a join no width to stand out sideways, so
  // the two points are connected directly.
  if (sAligned || fAligned) {
    const int16_t ls = sAligned ? alignedLabel(s.dot, s.curved_before) : otherLabel(s.dot, s.curved_before);
    const int16_t lf = fAligned ? alignedLabel(f.dot, f.curved_after) : otherLabel(f.dot, f.curved_after);
    return chord(ls, lf);
  }
  // True when the tangents turn to opposite sides of the chord, by more than 0.007 each. Arriving
  // (0,1) and leaving (0,-1) over a chord (1,0) give sines -1 and 1: the join rises on one side of
  // the chord and comes back down to it.
  const bool straddle = (s.cross >= 0.007f && f.cross <= -0.007f) || (s.cross <= -0.007f && f.cross >= 0.007f);
  // A join needs a strip of some width whichever sides its ends turn to: the
  // plain chord back and forth would touch both contours at their anchors.
  if (!straddle && c.side > 0) return chord(KXB_ANCHOR, KXB_ANCHOR);
  // The join method and its options from the flags.
  const bool bothCurved = s.curved_before && f.curved_after;
  const bool bothStraight = !s.curved_before && !f.curved_after;
  // The flags hold two groups of five bits: the low one for straight ends, the next for curved
  // ones, with 0x400 choosing the curved group when the ends differ. In a group the lowest two
  // bits are the method and the rest the options: 14 means method 2 with options 3, rays and
  // crossing test both on.
  const int bits = bothCurved || (!bothStraight && (c.flags & 0x400)) ? (c.flags >> 5) & 0x1F : c.flags & 0x1F;
  int method = bits & 0x3;
  const int options = bits >> 2;
  if (method == 2) {
    const float bend = discoCross(s.in_x, s.in_y, f.out_x, f.out_y);
    // The quadratic fits only if the turn from S's tangent to F's goes the same way as the turn
    // from S's tangent to the chord. Otherwise the corner join is used, as it is for every method
    // but 2.
    if (!((s.cross < 0 && bend < -0.007f) || (s.cross > 0 && bend > 0.007f))) method = 0;
  } else {
    method = 0;
  }
  float e = bridgeOverlap(c, s, f, options);
  if (e < 0) return -127;
  // Shorter joins, a tenth of the first reach less each time, while they
  // cross a contour.
  const float e0 = e;
  while (e > 0) {
    const int r = bridgeAttempt(c, s, f, ux, uy, e, method, options);
    // Both 0 and -3 end the search; only a crossing is worth a shorter try.
    if (r <= 0) return r;
    e -= 0.1f * e0;
    // After ten steps rounding can leave a tiny rest instead of 0, and this keeps it from counting
    // as another reach.
    if (e <= 1e-4f * e0) break;
  }
  c.run = 0;
  return chord(KXB_ANCHOR, KXB_ANCHOR);
}

namespace {

struct DiscoAnchor {
  int at = 0;       // position from 1
  int contour = 0;  // from 1
  int first = 0, last = 0;
  int16_t label = 0;
};

// Copies one input or run point to the output. Label 0 means the point keeps its own label. The
// last position of the output always stays unused, so out_count remains below capacity.
int discoaddout(DiscoContext& c, int point, int16_t label) {
  if (c.out_count + 1 >= c.capacity) return -3;
  ++c.out_count;
  c.out_labels[c.out_count] = label ? label : c.labels[point];
  c.out_x[c.out_count] = c.x[point];
  c.out_y[c.out_count] = c.y[point];
  return 0;
}

// Both ends are included, and a first above last copies backwards.
int discocopyrange(DiscoContext& c, int first, int last) {
  const int step = last >= first ? 1 : -1;
  for (int i = first;; i += step) {
    if (discoaddout(c, i, 0) != 0) return -3;
    if (i == last) break;
  }
  return 0;
}

// Points of the anchor's contour strictly between the anchor and stop.
int discocopyaround(DiscoContext& c, const DiscoAnchor& a, int stop, int direction) {
  auto norm = [&](int p) { return p == a.last ? a.first : p; };
  const int from = norm(a.at), to = norm(stop);
  int p = from;
  const int span = a.last - a.first;
  // The ring has last - first points, so the guard ends the walk even if stop is never met.
  for (int guard = 0; guard <= span + 1; ++guard) {
    if (direction >= 0) {
      p = p + 1 > a.last - 1 ? a.first : p + 1;
    } else {
      p = p - 1 < a.first ? a.last - 1 : p - 1;
    }
    if (p == to) return 0;
    // The first point carries KXB_START, which would begin a new contour in the middle of the
    // output, so it takes the label of the closing repeat.
    if (discoaddout(c, p, p == a.first ? int16_t(c.labels[a.last]) : int16_t(0)) != 0) return -3;
  }
  return 0;
}

int discoRunOut(DiscoContext& c, bool startLabel) {
  const int r0 = discoRunFirst(c), r1 = discoRunLast(c);
  for (int r = r0; r <= r1; ++r)
    if (discoaddout(c, r, r == r0 && startLabel ? int16_t(KXB_START) : int16_t(0)) != 0) return -3;
  return 0;
}

// Cuts one contour in two, or joins two into one, by two bridges between A and B. It needs a.at <=
// b.at, which discoAnchors provides. With a contour 1..9, anchors 2 and 6 and plain chords, the
// output is 2 6 7 8 1 2 and 6 2 3 4 5 6. On a negative result the output may be half written, and
// discosub_ replaces it.
int discocut(DiscoContext& c, const DiscoAnchor& a, const DiscoAnchor& b, bool same_dir, bool inside) {
  const bool one = a.contour == b.contour;
  if (one) {
    // The same point twice, also as start and closing repeat, gives -1. Neighbours give -2, as
    // there is nothing between them to cut off; in a contour 1..5 that includes 1 with 4 and 2
    // with 5.
    if (a.at == b.at || (a.at == a.first && b.at == a.last)) return -1;
    if (b.at - a.at == 1 || (a.at == a.first && b.at == a.last - 1) || (a.at == a.first + 1 && b.at == a.last))
      return -2;
  }
  // The second contour is walked backwards when that is needed for the joined outline to keep one
  // sense: for separate contours that turn opposite ways, or nested ones that turn the same way.
  const int dirB = one || inside != same_dir ? 1 : -1;
  c.side = one ? 1.0f : -1.0f;
  DiscoEnd s, f;
  discoendinfo(c, a.at, a.first, a.last, s, 1);
  discoendinfo(c, b.at, b.first, b.last, f, dirB);
  float ux = 0, uy = 0;
  discoUnit(s.x, s.y, f.x, f.y, ux, uy);
  int st = discobridge(c, s, f, ux, uy);
  if (st != 0) return st;
  const int firstOut = c.out_count + 1;
  // The run must be copied now, because the second discobridge writes over the same positions.
  if (discoRunOut(c, true) != 0) return -3;
  const int bridgeStart = discoRunFirst(c);
  if (one) {
    if (discocopyaround(c, b, a.at, 1) != 0) return -3;
    // Closes the first new contour by repeating its start. It is read from the run, so it has the
    // bridge end's label and not the start mark.
    if (discoaddout(c, bridgeStart, 0) != 0) return -3;
  } else {
    if (discocopyaround(c, b, b.at, inside == same_dir ? -1 : 1) != 0) return -3;
  }
  // The second bridge, from B back to A.
  DiscoEnd s2, f2;
  discoendinfo(c, b.at, b.first, b.last, s2, dirB);
  discoendinfo(c, a.at, a.first, a.last, f2, 1);
  // The way back has the opposite chord direction. S and F change places, and each keeps the
  // walking direction its contour had in the first bridge.
  st = discobridge(c, s2, f2, -ux, -uy);
  if (st != 0) return st;
  if (one) {
    if (discoRunOut(c, true) != 0) return -3;
    const int start2 = discoRunFirst(c);
    if (discocopyaround(c, a, b.at, 1) != 0) return -3;
    if (discoaddout(c, start2, 0) != 0) return -3;
    // The closing points carry the label of the bridge end they repeat.
  } else {
    // No start mark here: the second bridge continues the contour begun by the first, so two
    // contours become one.
    if (discoRunOut(c, false) != 0) return -3;
    if (discocopyaround(c, a, a.at, 1) != 0) return -3;
    if (c.out_count + 1 >= c.capacity) return -3;
    ++c.out_count;
    c.out_labels[c.out_count] = KXB_ANCHOR;
    c.out_x[c.out_count] = c.out_x[firstOut];
    c.out_y[c.out_count] = c.out_y[firstOut];
  }
  return 0;
}

// Start moved to a corner and collinear on-curve points removed, for the
// contour first..last of the output; returns its new last position.
int discoTidy(DiscoContext& c, int first, int last) {
  if (last - first >= 2) contour_start_(first, last, c.out_labels, c.out_x, c.out_y);
  int i = first + 1;
  // At least four positions are kept, three points and the closing repeat, so a contour never
  // shrinks below a triangle.
  while (i <= last && last - first > 3) {
    // Behind the closing point comes first + 1, as first is the same point.
    const int prev = i - 1, next = i == last ? first + 1 : i + 1;
    const bool curved = c.out_labels[prev] == KXB_CONTROL || c.out_labels[i] == KXB_CONTROL || c.out_labels[next] == KXB_CONTROL;
    double ax = double(c.out_x[i]) - c.out_x[prev], ay = double(c.out_y[i]) - c.out_y[prev];
    double bx = double(c.out_x[next]) - c.out_x[i], by = double(c.out_y[next]) - c.out_y[i];
    double cr = ax * by - ay * bx;
    const double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
    // Dividing by both lengths turns the cross product into the sine of the turn; 0.01 is about
    // 0.6 degrees. A repeated point has a zero length and a zero product, so it is removed as
    // well.
    if (la > 0) cr /= la;
    if (lb > 0) cr /= lb;
    if (curved || std::fabs(cr) > 0.01) {
      ++i;
      continue;
    }
    const bool closing = i == last;
    // The shift moves everything behind the point, including later contours not yet tidied. i
    // stays where it is, so the point that moved in is tested against its new neighbours.
    for (int k = i; k < c.out_count; ++k) {
      c.out_labels[k] = c.out_labels[k + 1];
      c.out_x[k] = c.out_x[k + 1];
      c.out_y[k] = c.out_y[k + 1];
    }
    --c.out_count;
    --last;
    // With the closing point gone the one before it closes the contour, and the first must take
    // its coordinates to stay a repeat of it.
    if (closing) {
      c.out_x[first] = c.out_x[last];
      c.out_y[first] = c.out_y[last];
      c.out_labels[last] = c.out_labels[last] == KXB_START ? int16_t(KXB_ANCHOR) : c.out_labels[last];
      break;
    }
  }
  return last;
}

// The two anchors, the lower first, each with its contour's bounds: -1
// when one lies outside its contour.
int discoAnchors(const DiscoContext& c, int anchor1, int contour1, int anchor2, int contour2, DiscoAnchor& a,
                 DiscoAnchor& b) {
  auto fill = [&](int at, int k) {
    DiscoAnchor r;
    r.at = at, r.contour = k;
    r.first = k == 1 ? 1 : c.lasts[k - 1] + 1;
    r.last = c.lasts[k];
    r.label = c.labels[at];
    return r;
  };
  a = fill(anchor1, contour1), b = fill(anchor2, contour2);
  // discocut tells neighbours and equal points apart by position and relies on this order.
  if (b.at < a.at) std::swap(a, b);
  if (a.at < a.first || a.at > a.last || b.at < b.first || b.at > b.last) return -1;
  return 0;
}

// The cut or join in the mode of the option's high bits; between two
// contours, whether they turn the same way and whether one holds the other.
int discoCutByMode(DiscoContext& c, const DiscoAnchor& a, const DiscoAnchor& b, int mode) {
  bool same_dir = false, inside = false;
  if (a.contour != b.contour) {
    same_dir = c.dir[a.contour] == c.dir[b.contour];
    // inside_contour_ reports inside as -1. Either contour may hold the other, so the second test
    // runs when the first finds nothing.
    int r = 1;
    inside_contour_(c.x, c.y, a.first, a.last, c.x[b.at], c.y[b.at], r);
    if (r != -1) inside_contour_(c.x, c.y, b.first, b.last, c.x[a.at], c.y[a.at], r);
    inside = r == -1;
  }
  if (mode == 0x1000) return discocut(c, a, b, same_dir, inside);
  if (mode == 0) {
    // With overlap 0 bridgeOverlap returns 0, so the bridges never reach past their ends.
    c.overlap = 0;
    return discocut(c, a, b, same_dir, inside);
  }
  return -128;
}

// The output made the input unchanged.
void discoCopyInput(DiscoContext& c, int count) {
  c.out_count = 0;
  for (int i = 1; i <= count && i < c.capacity; ++i) discoaddout(c, i, 0);
}

// Tidy each new contour, then append the untouched ones in input order: 0,
// or -3 (the output the input unchanged) when they do not fit.
int discoFinish(DiscoContext& c, const DiscoAnchor& a, const DiscoAnchor& b, int count) {
  // Contours are told apart by KXB_START. discoTidy may shorten the one it gets, so the next start
  // is taken from the last position it returns.
  for (int f = 1; f <= c.out_count;) {
    int l = f;
    while (l < c.out_count && c.out_labels[l + 1] != KXB_START) ++l;
    l = discoTidy(c, f, l);
    f = l + 1;
  }
  for (int k = 1; k <= c.contours; ++k) {
    if (k == a.contour || k == b.contour) continue;
    const int f = k == 1 ? 1 : c.lasts[k - 1] + 1, l = c.lasts[k];
    // discocut and discoTidy read only the input copies and the output, so the input is still
    // whole and can replace a partial result.
    if (discocopyrange(c, f, l) != 0) {
      discoCopyInput(c, count);
      return -3;
    }
  }
  return 0;
}

}  // namespace

// Works on an IK outline with positions from 1; count goes in as the input's size and comes out as
// the output's. The output arrays need capacity entries. Status is 0, -1 for bad anchors, -2 for
// neighbours, -3 for no room, -127 for a failed ray or -128 for an unknown mode. On failure the
// output is the input unchanged, except when the sizes are bad: then count is 0.
void discosub_(int capacity, const int32_t* lasts, const int32_t* orientation, const int32_t* flags,
               const float* ymin, const float* ymax, const float* xmin, const float* xmax, const int16_t* labels,
               int16_t* out_labels, const float* x, float* out_x, const float* y, float* out_y,
               float* const tangents[6], int& count, int contours, int option, int overlap, int anchor1, int anchor2,
               int contour1, int contour2, int& status) {
  DiscoContext c;
  c.capacity = capacity;
  status = 0;
  if (capacity < 2 || count < 1 || count >= capacity) {
    status = -3;
    count = 0;
    return;
  }
  // Working copies of the input with room behind it for the bridge run, so
  // that the caller's arrays need hold no more than its points.
  std::vector<int16_t> wl(labels, labels + count);
  std::vector<float> wx(x, x + count), wy(y, y + count);
  wl.resize(size_t(capacity), 0), wx.resize(size_t(capacity), 0), wy.resize(size_t(capacity), 0);
  std::vector<std::vector<float>> wt(6);
  for (int i = 0; i < 6; ++i) {
    wt[size_t(i)].assign(tangents[i], tangents[i] + count);
    wt[size_t(i)].resize(size_t(capacity), 0);
  }
  c.labels = IkArray<int16_t>(wl);
  c.x = IkArray<float>(wx);
  c.y = IkArray<float>(wy);
  c.count = count;
  c.out_labels = IkArray<int16_t>(out_labels, capacity);
  c.out_x = IkArray<float>(out_x, capacity);
  c.out_y = IkArray<float>(out_y, capacity);
  c.contours = contours;
  c.lasts = IkArray<const int32_t>(lasts, contours);
  c.dir = IkArray<const int32_t>(orientation, contours);
  c.flag = IkArray<const int32_t>(flags, contours);
  c.xmin = IkArray<const float>(xmin, contours);
  c.xmax = IkArray<const float>(xmax, contours);
  c.ymin = IkArray<const float>(ymin, contours);
  c.ymax = IkArray<const float>(ymax, contours);
  c.tx = IkArray<float>(wt[0]);
  c.ty = IkArray<float>(wt[1]);
  c.aux = IkArray<float>(wt[2]);
  c.dx = IkArray<float>(wt[3]);
  c.dy = IkArray<float>(wt[4]);
  c.len = IkArray<float>(wt[5]);
  // The low twelve bits choose the bridge's method and options; the bits above them are the mode
  // for discoCutByMode.
  c.flags = option & 0xFFF;
  c.overlap = overlap;
  if (contours < 1 || contour1 < 1 || contour2 < 1 || contour1 > contours ||
      contour2 > contours || anchor1 < 1 || anchor2 < 1 || anchor1 > count || anchor2 > count) {
    status = -1;
  }
  DiscoAnchor a, b;
  if (status == 0) status = discoAnchors(c, anchor1, contour1, anchor2, contour2, a, b);
  if (status == 0) status = discoCutByMode(c, a, b, option & ~0xFFF);
  if (status < 0) {
    discoCopyInput(c, count);
    count = c.out_count;
    return;
  }
  if (const int st = discoFinish(c, a, b, count)) status = st;
  count = c.out_count;
}

namespace {

// The blocks come from vyrmalloc and are given back with free, so the default delete[] must not be
// used.
struct DiscoFree {
  void operator()(void* p) const { std::free(p); }
};
template <class T>
using DiscoBlock = std::unique_ptr<T[], DiscoFree>;

template <class T>
DiscoBlock<T> discoAlloc(int64_t n) {
  // vyrmalloc takes a 32-bit byte count, so larger requests are turned into a null block here
  // instead of being cut short by the cast.
  if (n <= 0 || n * int64_t(sizeof(T)) > INT32_MAX) return DiscoBlock<T>();
  return DiscoBlock<T>(static_cast<T*>(vyrmalloc(int32_t(n * int64_t(sizeof(T))))));
}

// The working blocks of one preparation: tangents, the contour table and
// the IK outline in, out and copied.
struct DiscoWork {
  DiscoBlock<float> tan[6];
  DiscoBlock<int32_t> ends, dirs, flags;
  DiscoBlock<float> xmin, xmax, ymin, ymax;
  DiscoBlock<int16_t> il, ol, cl;
  DiscoBlock<float> ix, iy, ox, oy, cx, cy;
  DiscoBlock<int16_t> ikdir;

  // A failed allocation leaves a null block and is not reported here, so ok() must be asked before
  // any block is used.
  explicit DiscoWork(int64_t cap)
      : ends(discoAlloc<int32_t>(kDiscoContours)), dirs(discoAlloc<int32_t>(kDiscoContours)),
        flags(discoAlloc<int32_t>(kDiscoContours)), xmin(discoAlloc<float>(kDiscoContours)),
        xmax(discoAlloc<float>(kDiscoContours)), ymin(discoAlloc<float>(kDiscoContours)),
        ymax(discoAlloc<float>(kDiscoContours)), il(discoAlloc<int16_t>(cap)), ol(discoAlloc<int16_t>(cap)),
        cl(discoAlloc<int16_t>(cap)), ix(discoAlloc<float>(cap)), iy(discoAlloc<float>(cap)),
        ox(discoAlloc<float>(cap)), oy(discoAlloc<float>(cap)), cx(discoAlloc<float>(cap)), cy(discoAlloc<float>(cap)),
        ikdir(discoAlloc<int16_t>(kDiscoDirectory)) {
    for (auto& b : tan) b = discoAlloc<float>(cap);
  }
  bool ok() const {
    bool all = ends && dirs && flags && xmin && xmax && ymin && ymax && il && ol && cl && ix && iy && ox && oy && cx &&
               cy && ikdir;
    for (auto& b : tan) all = all && b;
    return all;
  }
};

// The anchors of the cubic outline in the IK outline of n points, by exact
// coordinates; the last match wins. 0 for one not found.
void discoAnchors(const DiscoWork& w, int n, const float* x, const float* y, int count, int anchor1, int anchor2,
                  int& ik1, int& ik2) {
  ik1 = ik2 = 0;
  for (int i = 0; i < n; ++i) {
    // The comparison is exact, so an anchor is found only if the conversion kept its coordinates
    // to the bit. An anchor at a contour's start also matches the closing repeat, which wins;
    // discoendinfo maps it back to the first point.
    if (anchor1 >= 1 && anchor1 <= count && w.ix[size_t(i)] == x[anchor1 - 1] && w.iy[size_t(i)] == y[anchor1 - 1])
      ik1 = i + 1;
    if (anchor2 >= 1 && anchor2 <= count && w.ix[size_t(i)] == x[anchor2 - 1] && w.iy[size_t(i)] == y[anchor2 - 1])
      ik2 = i + 1;
  }
}

// The contour table of the IK outline: ends, directions, boxes, flags and
// the spline tangents. False when there are too many contours.
bool discoContourTable(DiscoWork& w, int n, int64_t cap, int& nc) {
  nc = 0;
  for (int i = 1; i < n; ++i) {
    if (w.il[size_t(i)] != KXB_START) continue;
    if (nc >= kDiscoContours) return false;
    // The index i from 0 of a start mark equals the position from 1 of the point before it. Starts
    // at index 0 and 5 with n = 12 give the ends 5 and 12.
    w.ends[size_t(nc++)] = i;
  }
  if (nc >= kDiscoContours) return false;
  w.ends[size_t(nc++)] = n;
  IkArray<const int16_t> L(w.il.get(), cap);
  IkArray<const float> X(w.ix.get(), cap), Y(w.iy.get(), cap);
  for (int k = 0; k < nc; ++k) {
    const int f = k == 0 ? 1 : w.ends[size_t(k - 1)] + 1, l = w.ends[size_t(k)];
    float o = 0;
    int s2 = 0;
    contour_orientation_(L, X, Y, f, l, o, s2);
    // The direction is only compared for equality later, so rounding to a whole number is enough.
    w.dirs[size_t(k)] = int32_t(ik_round(o));
    const int m = l - f + 1;
    coord_minmax_(IkArray<const int16_t>(w.il.get() + f - 1, m), IkArray<const float>(w.ix.get() + f - 1, m), m,
                  w.xmin[size_t(k)], w.xmax[size_t(k)]);
    coord_minmax_(IkArray<const int16_t>(w.il.get() + f - 1, m), IkArray<const float>(w.iy.get() + f - 1, m), m,
                  w.ymin[size_t(k)], w.ymax[size_t(k)]);
    // Every contour takes part in the crossing test of bridgeAttempt.
    w.flags[size_t(k)] = 1;
    contour_spline_tangents_(f, l, L, X, Y, IkArray<float>(w.tan[0].get(), cap), IkArray<float>(w.tan[1].get(), cap),
                             IkArray<float>(w.tan[2].get(), cap), IkArray<float>(w.tan[3].get(), cap),
                             IkArray<float>(w.tan[4].get(), cap), IkArray<float>(w.tan[5].get(), cap));
  }
  return true;
}

}  // namespace

// Takes the cubic outline to IK form, lets discosub_ cut or join it there, and refits the result
// to cubics. labels, x, y and count are written only after every step has succeeded, so a failure
// leaves them as they were, though dir_work is overwritten. contour1 and contour2 count the
// contours in the order of the IK outline. The arrays must hold capacity entries, since the result
// can be longer than the input.
void discosubprepare(int capacity, int16_t* dir_work, int dir_size, int16_t* labels, float* x, float* y, int& count,
                     int contours, int option, int overlap, int anchor1, int anchor2, int contour1, int contour2,
                     int& failed) {
  (void)contours;
  failed = 0;
  auto noMemory = [&] {
    std::printf("discosubprepare: not enough memory.\n");
    failed = 1;
  };
  if (capacity < 2 || count < 1 || count > capacity) return noMemory();
  const int64_t cap = capacity;
  DiscoWork w(cap);
  if (!w.ok() || !dir_work || dir_size < 8) return noMemory();
  auto fail = [&](const char* format, int st) {
    std::printf(format, st);
    failed = 1;
  };
  // The cubic outline's directory, then its IK form.
  IkArray<int16_t> sdir(dir_work, dir_size);
  int st = 0;
  fkhik_(IkArray<const int16_t>(labels, count), IkArray<const float>(x, count), IkArray<const float>(y, count), count,
         sdir, dir_size, st);
  if (st != 0) return fail("discosubprepare: bad status betoiknostpcor_ %d\n", st);
  // The conversion gets copies it may change; the originals are needed unchanged to find the
  // anchors and for the refit.
  std::copy(labels, labels + count, w.cl.get());
  std::copy(x, x + count, w.cx.get());
  std::copy(y, y + count, w.cy.get());
  // The refit below draws on the tangents the conversion keeps.
  const SplineMemoScope memo;
  int n = 0;
  betoiknostpcor_(IkArray<const int16_t>(dir_work, dir_size), 1.0f, IkArray<int16_t>(w.cl.get(), cap),
                  IkArray<float>(w.cx.get(), cap), IkArray<float>(w.cy.get(), cap), IkArray<int16_t>(w.il.get(), cap),
                  IkArray<float>(w.ix.get(), cap), IkArray<float>(w.iy.get(), cap), capacity, n, st);
  if (st != 0) return fail("discosubprepare: bad status betoiknostpcor_ %d\n", st);
  // discosub_ needs at least one position behind its points, so a full outline is refused here.
  if (n < 1 || n >= capacity) return noMemory();
  int ik1 = 0, ik2 = 0;
  discoAnchors(w, n, x, y, count, anchor1, anchor2, ik1, ik2);
  if (!ik1 || !ik2) {
    std::printf("cannot find digs in ik format !\n");
    failed = 1;
    return;
  }
  int nc = 0;
  if (!discoContourTable(w, n, cap, nc)) return noMemory();
  float* t6[6];
  for (int i = 0; i < 6; ++i) t6[i] = w.tan[i].get();
  // Goes in as the input's point count and comes back as the output's.
  int outn = n;
  discosub_(capacity, w.ends.get(), w.dirs.get(), w.flags.get(), w.ymin.get(), w.ymax.get(), w.xmin.get(),
            w.xmax.get(), w.il.get(), w.ol.get(), w.ix.get(), w.ox.get(), w.iy.get(), w.oy.get(), t6, outn, nc, option,
            overlap, ik1, ik2, contour1, contour2, st);
  if (st != 0) return fail("discosubprepare: bad status discosub_ %d\n", st);
  fkhik_(IkArray<const int16_t>(w.ol.get(), cap), IkArray<const float>(w.ox.get(), cap),
         IkArray<const float>(w.oy.get(), cap), outn, IkArray<int16_t>(w.ikdir.get(), kDiscoDirectory),
         kDiscoDirectory, st);
  if (st != 0) return fail("discosubprepare: bad status fkhik_ %d\n", st);
  int onum = 0;
  // The conversion had write access to cl, so the labels are copied afresh for the refit.
  std::copy(labels, labels + count, w.cl.get());
  // The refit takes the new IK outline together with the old cubic one and its directory. It
  // writes to il, ix and iy, whose input discosub_ has finished with, and uses the tangent blocks
  // again.
  backtobe_(outn, IkArray<const int16_t>(w.ikdir.get(), kDiscoDirectory), IkArray<int16_t>(w.ol.get(), cap),
            IkArray<const float>(w.ox.get(), cap), IkArray<const float>(w.oy.get(), cap),
            IkArray<const int16_t>(dir_work, dir_size), IkArray<const int16_t>(w.cl.get(), cap),
            IkArray<const float>(x, count), IkArray<const float>(y, count), count, IkArray<int16_t>(w.il.get(), cap),
            IkArray<float>(w.ix.get(), cap), IkArray<float>(w.iy.get(), cap), capacity, onum,
            IkArray<float>(w.tan[0].get(), cap), IkArray<float>(w.tan[1].get(), cap),
            IkArray<float>(w.tan[2].get(), cap), IkArray<float>(w.tan[3].get(), cap),
            IkArray<float>(w.tan[4].get(), cap), IkArray<float>(w.tan[5].get(), cap), 10.0f, st);
  if (st != 0) return fail("discosubprepare: bad status backtobe_ %d\n", st);
  if (onum < 1 || onum > capacity) return fail("discosubprepare: bad status backtobe_ %d\n", IK_NO_ROOM);
  std::copy(w.il.get(), w.il.get() + onum, labels);
  std::copy(w.ix.get(), w.ix.get() + onum, x);
  std::copy(w.iy.get(), w.iy.get() + onum, y);
  count = onum;
}
