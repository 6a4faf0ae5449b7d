// The quadratic outline of a tool's cubic result: matched segments take
// back their unedited quadratic form, the rest are rebuilt as quadratics
// held within the tolerance of the result's curves.
#include "outline/quadfit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <new>
#include <vector>

#include "outline/betoik.h"
#include "outline/contourdir.h"
#include "outline/curvefit.h"
#include "outline/ikgeometry.h"
#include "outline/ikstatus.h"
#include "outline/kxb.h"
#include "outline/pointtools.h"
#include "outline/quadfitcheck.h"

int be_segment_match_(const be_segment& r, const be_segment& u) {
  auto near = [](float a, float b) { return std::fabs(a - b) < 1; };
  if (r.type != u.type) return 0;
  if (near(r.xa, u.xa) && near(r.ya, u.ya) && near(r.xe, u.xe) && near(r.ye, u.ye) && near(r.xc1, u.xc1) &&
      near(r.yc1, u.yc1) && near(r.xc2, u.xc2) && near(r.yc2, u.yc2))
    return 1;
  if (near(r.xa, u.xe) && near(r.ya, u.ye) && near(r.xe, u.xa) && near(r.ye, u.ya) && near(r.xc1, u.xc2) &&
      near(r.yc1, u.yc2) && near(r.xc2, u.xc1) && near(r.yc2, u.yc1))
    return -1;
  return 0;
}

namespace {

// The control of the quadratic segment o: where its end tangents meet
// (tangent_apex_), or the chord's midpoint when they do not.
void apexControl(qq_segment& o, float t0x, float t0y, float t1x, float t1y) {
  const float px[2] = {o.xa, o.xe}, py[2] = {o.ya, o.ye};
  int16_t count = 0;
  if (!tangent_apex_(1, IkArray<const float>(px, 2), IkArray<const float>(py, 2), t0x, t0y, t1x, t1y, o.xc, o.yc,
                     count)) {
    o.xc = (o.xa + o.xe) / 2;
    o.yc = (o.ya + o.ye) / 2;
  }
}

}  // namespace

namespace {

// The unedited segments by the x of their start and of their end: a
// result segment matches only those whose start (or, backwards, whose end)
// lies within a unit of its start in x.
class UneditedIndex {
 public:
  UneditedIndex(int n, IkArray<const be_segment> unedited) : unedited_(unedited) {
    for (int j = 1; j <= n; ++j) {
      const be_segment& u = unedited[j];
      if (!std::isnan(u.xa)) starts_.push_back({u.xa, j});
      if (!std::isnan(u.xe)) ends_.push_back({u.xe, j});
    }
    std::sort(starts_.begin(), starts_.end());
    std::sort(ends_.begin(), ends_.end());
  }
  // be_segment_match_ of r with the first unedited segment it matches
  // (its number in j), 0 when none. Where two floats differ by 2 or more
  // their rounded difference does too: the segments outside twice the
  // distance the match allows never match.
  int firstMatch(const be_segment& r, int& j) const {
    j = 0;
    int found = 0;
    auto scan = [&](const std::vector<std::pair<float, int>>& by) {
      const double lo = double(r.xa) - 2, hi = double(r.xa) + 2;
      auto k = std::lower_bound(by.begin(), by.end(), lo, [](const std::pair<float, int>& e, double v) {
        return double(e.first) < v;
      });
      for (; k != by.end() && double(k->first) <= hi; ++k) {
        if (j && k->second > j) continue;
        if (const int m = be_segment_match_(r, unedited_[k->second])) found = m, j = k->second;
      }
    };
    scan(starts_);
    scan(ends_);
    return found;
  }

 private:
  IkArray<const be_segment> unedited_;
  std::vector<std::pair<float, int>> starts_, ends_;
};

// qq_match_segments_ through the index; whether each result segment
// matched an unedited one into `found` (from 0).
void matchSegments(int nresult, IkArray<const be_segment> result, const UneditedIndex& index,
                   IkArray<const qq_segment> quads, IkArray<qq_segment> out, std::vector<char>* matched) {
  if (matched) matched->assign(size_t(std::max(nresult, 0)), 0);
  for (int i = 1; i <= nresult; ++i) {
    const be_segment& r = result[i];
    qq_segment& o = out[i];
    int j = 0;
    const int found = index.firstMatch(r, j);
    if (found) {
      if (matched) (*matched)[size_t(i - 1)] = 1;
      o = quads[j];
      if (found < 0) {
        std::swap(o.xa, o.xe);
        std::swap(o.ya, o.ye);
      }
      o.flags = r.flags | (quads[j].flags & 4);
      continue;
    }
    o = qq_segment{};
    o.type = r.type, o.flags = r.flags, o.xa = r.xa, o.ya = r.ya, o.xe = r.xe, o.ye = r.ye;
    if (r.type != 2) continue;
    float l = 0, t0x = 1, t0y = 0, t1x = 1, t1y = 0;
    unit_vector_(r.xa, r.ya, r.xc1, r.yc1, l, t0x, t0y);
    unit_vector_(r.xc2, r.yc2, r.xe, r.ye, l, t1x, t1y);
    apexControl(o, t0x, t0y, t1x, t1y);
  }
}

}  // namespace

void qq_match_segments_(int nresult, IkArray<const be_segment> result, int nunedited,
                        IkArray<const be_segment> unedited, IkArray<const qq_segment> quads, IkArray<qq_segment> out) {
  matchSegments(nresult, result, UneditedIndex(nunedited, unedited), quads, out, nullptr);
}

namespace {

using quadfit::cubicPart;
using quadfit::farthest;
using quadfit::length;
using quadfit::Piece;
using quadfit::Pt;
using quadfit::quadraticWithin;
using quadfit::quadraticWithinSplit;

// The unit direction of a curve's end from its nearest control point, or
// from the farther one where the nearest lies on the end.
void endTangent(Pt end, Pt near, Pt far, float& ux, float& uy) {
  float l = 0;
  const Pt from = length(near - end) >= 0.1 ? near : far;
  unit_vector_(float(end.x), float(end.y), float(from.x), float(from.y), l, ux, uy);
}

// The quadratic the rebuild takes for a cubic: its control where the end
// tangents meet, or the chord's midpoint when they do not.
qq_segment apexQuadratic(const Pt c[4]) {
  qq_segment o{};
  o.type = 2;
  o.xa = float(c[0].x), o.ya = float(c[0].y), o.xe = float(c[3].x), o.ye = float(c[3].y);
  float t0x = 1, t0y = 0, t1x = 1, t1y = 0;
  endTangent(c[0], c[1], c[2], t0x, t0y);
  endTangent(c[3], c[2], c[1], t1x, t1y);
  t1x = -t1x, t1y = -t1y;
  apexControl(o, t0x, t0y, t1x, t1y);
  return o;
}

// Twice the signed area the curve sweeps about the origin (the integral of
// x dy - y dx): three Gauss points are exact up to a cubic's degree 5.
double sweptArea(const Piece& p) {
  static constexpr double kT[3] = {0.1127016653792583, 0.5, 0.8872983346207417};
  static constexpr double kW[3] = {5.0 / 18, 8.0 / 18, 5.0 / 18};
  double sum = 0;
  for (int k = 0; k < 3; ++k) {
    const Pt at = p.at(kT[k]), d = p.d1(kT[k]);
    sum += kW[k] * (at.x * d.y - at.y * d.x);
  }
  return sum;
}

// True when the quadratic stays within the tolerance of the cubic: sure
// bounds first, then both curves sampled against each other. The
// quadratic of the tangent apex lies on one side of a curve that bends one
// way, so that a run of them would shift a small round shape as a whole
// (a 35-unit dot lost 1.5 % of its area within a tolerance of half a
// unit): the area between the two, over the curve's length, must also stay
// within an eighth of the tolerance.
bool quadraticHolds(const Pt c[4], const qq_segment& q, double tolerance) {
  const Pt a{q.xa, q.ya}, m{q.xc, q.yc}, b{q.xe, q.ye};
  const Piece curve{3, {c[0], c[1], c[2], c[3]}}, quad{2, {a, m, b}};
  const double span = 0.5 * (length(c[3] - c[0]) + length(c[1] - c[0]) + length(c[2] - c[1]) + length(c[3] - c[2]));
  if (0.5 * std::fabs(sweptArea(curve) - sweptArea(quad)) > tolerance / 8 * span) return false;
  if (quadraticWithinSplit(c, a, m, b, tolerance, 2) || quadraticWithin(c, a, m, b, tolerance)) return true;
  return farthest(quad, &curve, 1) <= tolerance && farthest(curve, &quad, 1) <= tolerance;
}

// Quadratics for the cubic c: the one of the tangent apex where it holds
// within the tolerance, else those of its halves (down to 1/64 of the
// curve the rebuild started from).
void quadraticsFor(const Pt c[4], double tolerance, int depth, std::vector<qq_segment>& out) {
  const qq_segment single = apexQuadratic(c);
  if (tolerance <= 0 || depth >= 6 || quadraticHolds(c, single, tolerance)) {
    out.push_back(single);
    return;
  }
  Pt left[4], right[4];
  cubicPart(c, 0, 0.5, left);
  cubicPart(c, 0.5, 1, right);
  quadraticsFor(left, tolerance, depth + 1, out);
  quadraticsFor(right, tolerance, depth + 1, out);
}

// The matched segments as they are; every other curve as the quadratics
// that follow it within the tolerance (one, as matched, when it is 0),
// the first keeping the curve's "first" flag and the last its "last".
void rebuildUnmatched(int nr, const std::vector<be_segment>& result, const std::vector<qq_segment>& matched,
                      const std::vector<char>& fromUnedited, float tolerance, std::vector<qq_segment>& out) {
  out.clear();
  out.reserve(size_t(nr));
  for (int i = 0; i < nr; ++i) {
    const be_segment& r = result[size_t(i)];
    const bool found = tolerance <= 0 || r.type != 2 || fromUnedited[size_t(i)];
    if (found) {
      out.push_back(matched[size_t(i)]);
      continue;
    }
    const Pt c[4] = {{r.xa, r.ya}, {r.xc1, r.yc1}, {r.xc2, r.yc2}, {r.xe, r.ye}};
    if (quadraticHolds(c, matched[size_t(i)], tolerance)) {
      out.push_back(matched[size_t(i)]);
      continue;
    }
    const size_t from = out.size();
    Pt left[4], right[4];
    cubicPart(c, 0, 0.5, left);
    cubicPart(c, 0.5, 1, right);
    quadraticsFor(left, tolerance, 1, out);
    quadraticsFor(right, tolerance, 1, out);
    for (size_t k = from; k < out.size(); ++k) {
      out[k].flags = r.flags & ~3;
      if (k == from) out[k].flags |= r.flags & 1;
      if (k + 1 == out.size()) out[k].flags |= r.flags & 2;
    }
    // The ends exactly where the result has them.
    out[from].xa = r.xa, out[from].ya = r.ya;
    out.back().xe = r.xe, out.back().ye = r.ye;
  }
}

}  // namespace

int qq_rebuild(int rcount, IkArray<const int16_t> rlabels, IkArray<const float> rx, IkArray<const float> ry,
               int qcount, IkArray<const int16_t> qlabels, IkArray<const float> qx, IkArray<const float> qy,
               int bcount, IkArray<const int16_t> blabels, IkArray<const float> bx, IkArray<const float> by,
               int& ocount, IkArray<int16_t> olabels, IkArray<float> ox, IkArray<float> oy, int capacity,
               float tolerance) {
  ocount = 0;
  std::vector<qq_segment> quads, matched, out;
  std::vector<be_segment> unedited, result;
  try {
    quads.resize(size_t(std::max(qcount, 1)));
    unedited.resize(size_t(std::max(bcount, 1)));
    result.resize(size_t(std::max(rcount, 1)));
    matched.resize(size_t(std::max(rcount, 1)));
  } catch (const std::bad_alloc&) {
    return 100;
  }
  const int nq = qq_segments_(qcount, qlabels, qx, qy, quads);
  const int nb = be_segments_(bcount, blabels, bx, by, unedited);
  int nr = be_segments_(rcount, rlabels, rx, ry, result);
  std::vector<char> fromUnedited;
  try {
    matchSegments(nr, result, UneditedIndex(std::min(nq, nb), unedited), quads, matched, &fromUnedited);
    rebuildUnmatched(nr, result, matched, fromUnedited, tolerance, out);
  } catch (const std::bad_alloc&) {
    return 100;
  }
  nr = int(out.size());
  quadfit::PointSink store{olabels, ox, oy, ocount, capacity};
  // Contours end where the result's contours end (a zero-length segment
  // back at the start closes nothing). A contour whose unedited form starts
  // at a control point turns back to start there.
  int start = 0, offStart = 0;
  bool newContour = true;
  for (int i = 0; i < nr; ++i) {
    const qq_segment& s = out[size_t(i)];
    if (newContour) {
      if (!store(KXB_START, s.xa, s.ya)) return IK_NO_ROOM;
      start = ocount;
      offStart = 0;
      newContour = false;
    }
    if (s.type == 0) {
      newContour = true;  // a lone point
      continue;
    }
    if (s.type != 1) {
      if (!store(KXB_CONTROL, s.xc, s.yc)) return IK_NO_ROOM;
      if (s.flags & 4) offStart = ocount;
    }
    const bool closes = (s.flags & 2) || i == nr - 1;
    float ex = s.xe, ey = s.ye;
    if (closes && std::fabs(ex - ox[start]) < 1 && std::fabs(ey - oy[start]) < 1) ex = ox[start], ey = oy[start];
    if (!store(KXB_ANCHOR, ex, ey)) return IK_NO_ROOM;
    if (!closes) continue;
    newContour = true;
    if (offStart && ex == ox[start] && ey == oy[start]) {
      olabels[start] = KXB_ANCHOR;
      std::rotate(olabels.data() + start - 1, olabels.data() + offStart - 1, olabels.data() + ocount - 1);
      std::rotate(ox.data() + start - 1, ox.data() + offStart - 1, ox.data() + ocount - 1);
      std::rotate(oy.data() + start - 1, oy.data() + offStart - 1, oy.data() + ocount - 1);
      olabels[start] = KXB_START;
      olabels[ocount] = KXB_CONTROL, ox[ocount] = ox[start], oy[ocount] = oy[start];
    }
  }
  return 0;
}
