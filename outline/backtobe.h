// IK outlines back to cubic form after an operation on their IK form: every
// stretch that still follows a segment of the source cubic outline is copied
// from it (whole, or the de Casteljau piece that remains), and only the rest
// is sampled along its biarcs and fitted with cubic segments.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "outline/ikarray.h"

using BkLab = IkArray<const int16_t>;
using BkPts = IkArray<const float>;
using BkVec = IkArray<float>;

// All contours of the IK outline (n points, directory dir) into olab/ox/oy
// (capacity points, onum written). The six arrays are the spline work
// arrays. Status 0, 1 for a contour of direction 0, 17 when the output or a
// span's samples (512) would overflow; nothing is written past capacity.
void backtobe_(const int& n, BkLab dir, IkArray<int16_t> lab, BkPts x, BkPts y, BkLab srcdir, BkLab srclab,
               BkPts srcx, BkPts srcy, const int& nsrc, IkArray<int16_t> olab, BkVec ox, BkVec oy,
               const int& capacity, int& onum, BkVec tx, BkVec ty, BkVec c, BkVec dx, BkVec dy, BkVec l,
               const float& tol, int& status);

void refit_contour_(const int& n, const int& first, const int& last, const int& direction, IkArray<int16_t> lab,
                    BkPts x, BkPts y, BkVec tx, BkVec ty, BkVec c, BkVec dx, BkVec dy, BkVec l, BkLab srcdir,
                    BkLab srclab, BkPts srcx, BkPts srcy, const int& nsrc, IkArray<int16_t> olab, BkVec ox,
                    BkVec oy, const int& capacity, int& onum, const float& tol, int& status);

// The source cubic segment that starts at IK point a and ends at an IK
// point of a..b: seg its first source point, next the IK point where it
// ends, reversed when it runs backwards in the source; extremum when the
// source point at a has a horizontal or vertical handle pair. seg -1: none.
// Every source on-curve point at a is tried, except one that a neighbour of
// a lies closer to; segments that end where they start are never found.
void find_source_segment_(BkLab lab, BkPts x, BkPts y, BkVec tx, BkVec ty, BkVec c, const int& a, const int& b,
                          const int& direction, BkLab srcdir, const int& nsrc, BkLab srclab, BkPts srcx, BkPts srcy,
                          int& seg, int& next, int& reversed, int& extremum);

// The on-curve points of a source outline (1..nsrc) by x: near(px, within)
// gives, in ascending order, those whose x lies within twice `within` of px
// (the list is reused by the next call).
class SourcePointIndex {
 public:
  // The source's on-curve points by x, and its contours' ranges from the
  // directory srcdir.
  SourcePointIndex(BkLab srcdir, BkLab srclab, BkPts srcx, const int& nsrc);
  const std::vector<int>& near(float px, float within) const;
  // Whether near(px, within) would offer any point (without listing them).
  bool anyNear(float px, float within) const;
  // With the ranges: true with the 1-based first and last point of the
  // source contour holding point i and its 0-based number, false when none
  // does; `known` false without them.
  bool contourOf(int i, int& first, int& last, int& k, bool& known) const;

 private:
  // The source contours' last points, ascending, and their first points.
  std::vector<int> lasts_, firsts_;
  bool ranges_ = false;
  // The on-curve points by x: their x values and numbers side by side.
  std::vector<float> xs_;
  std::vector<int> points_;
  mutable std::vector<int> near_;
  // The first x not below low.
  size_t firstFrom(float low) const;
  // Where the last call's points began.
  mutable size_t hint_ = 0;
};
// The same search over the points the index offers.
void find_source_segment_(BkLab lab, BkPts x, BkPts y, BkVec tx, BkVec ty, const int& a, const int& b,
                          BkLab srcdir, const int& nsrc, BkLab srclab, BkPts srcx, BkPts srcy,
                          const SourcePointIndex& index, int& seg, int& next, int& reversed, int& extremum);

// The piece of a source segment between A and B written after the output's
// element 1 (three points, nout 4, needfit 0), or needfit 1 when none. The
// segment starts or ends at a source point at A (or else at B) and passes
// within 5 units of the other end; the whole segment, exactly, when that end
// is its far end.
void reuse_source_piece_(BkLab srcdir, const int& nsrc, BkLab srclab, BkPts srcx, BkPts srcy, const float& ax,
                         const float& ay, const float& bx, const float& by, IkArray<int16_t> olab, BkVec ox,
                         BkVec oy, int& nout, int& needfit);
// The same with the source points at A or B looked up in the index.
void reuse_source_piece_(BkLab srcdir, const int& nsrc, BkLab srclab, BkPts srcx, BkPts srcy, const float& ax,
                         const float& ay, const float& bx, const float& by, IkArray<int16_t> olab, BkVec ox,
                         BkVec oy, int& nout, int& needfit, const SourcePointIndex* index);

// The segment of source contour k (from 0) nearest to P: seg its first
// point, t its parameter on a cubic; fail 1 when none.
void nearest_source_segment_(const int& k, const int& nsrc, BkLab srclab, BkPts srcx, BkPts srcy, const float& px,
                             const float& py, float& t, int& seg, float& dist, int& fail);

// Samples of the span a..b: 2(b - a) + 1 points with unit tangents and the
// arc length of the step after each.
void sample_biarc_joints_(BkPts x, BkPts y, BkVec tx, BkVec ty, BkVec dx, BkVec dy, BkVec l, const int& a,
                          const int& b, BkVec sx, BkVec sy, BkVec stx, BkVec sty, BkVec sl);

// Cubic segments through samples 1..m written after the output's element 1;
// nout counts that element and the points written. room: points the
// output may take after element 1. Status 17 when it would not fit.
void fit_cubics_(const int& m, const float& scale, const float& tol, BkVec sx, BkVec sy, BkVec stx, BkVec sty,
                 BkVec sl, int& nout, IkArray<int16_t> olab, BkVec ox, BkVec oy, const int& room, int& status);
void fit_two_samples_(const float& x0, const float& y0, const float& t0x, const float& t0y, const float& x1,
                      const float& y1, const float& t1x, const float& t1y, const float& length, float& c1x,
                      float& c1y, float& c2x, float& c2y);
// 0 with the two control points, 1 when no fit.
int fit_three_samples_(BkVec sx, BkVec sy, BkVec stx, BkVec sty, const int& a, const float& scale,
                       const float& tol, float& error, IkArray<float> ox, IkArray<float> oy, IkArray<int16_t> olab);

// Splits the fitted segments of points 1..nout at their inflections (room:
// the points the arrays can still take); status 1 when a split did not fit.
void split_inflections_(int& nout, IkArray<int16_t> olab, BkVec ox, BkVec oy, const int& room, const float& tol,
                        int& status);
