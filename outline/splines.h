// Tangents of IK outlines and the biarcs they imply: an IK segment between
// two on-curve points is drawn as two circular arcs that leave and arrive
// along the points' tangents. Tangents of runs of curve points come from an
// interpolating spline weighted by inverse chord lengths.
#pragma once

#include <cstdint>
#include <vector>

#include "outline/ikarray.h"

using IkLab = IkArray<const int16_t>;
using IkPts = IkArray<const float>;
using IkVec = IkArray<float>;

// Classifies a segment by its unit chord u and end tangents t0, t1: sign +1
// (turns counter-clockwise), -1 (clockwise) or 0 (straight, S-shaped or
// reversing); s0, s1 the sines and c0, c1 the cosines between chord and
// tangents.
void chord_tangent_angles_(const float& ux, const float& uy, const float& t0x, const float& t0y, const float& t1x,
                           const float& t1y, float& s0, float& s1, float& c0, float& c1, int& sign);

// The biarc from P0 (tangent T0) to P1 (tangent T1): joint J, signed radii
// and centres of both arcs. Status 1 when the segment has none.
void biarc_(const float& p0x, const float& p0y, const float& t0x, const float& t0y, const float& p1x,
            const float& p1y, const float& t1x, const float& t1y, float& jx, float& jy, float& r0, float& q0x,
            float& q0y, float& r1, float& q1x, float& q1y, int& status);

// Unit direction and length of the chords of run [s, e] of contour
// [first, last], with the chords beyond tangent points at its ends.
void chord_vectors_(const int& s, const int& e, const int& first, const int& last, IkLab lab, IkPts x, IkPts y,
                    IkVec dx, IkVec dy, IkVec l);

void spline_tangents_(const int& s, const int& e, const int& first, const int& last, IkLab lab, IkPts x, IkPts y,
                      IkVec tx, IkVec ty, IkVec c, IkVec dx, IkVec dy, IkVec l);

void periodic_spline_tangents_(const int& s, const int& e, IkPts x, IkPts y, IkVec tx, IkVec ty, IkVec c, IkVec w);

void balance_tangents_(const int& s, const int& e, IkLab lab, IkPts x, IkPts y, IkVec tx, IkVec ty, IkVec c,
                       IkVec wx, IkVec wy);

void rotate_tangent_(const int& sign, const float& a1, const float& a2, const float& b1, const float& b2, float& tx,
                     float& ty, int& done);

// One element of the drawing of a smooth run: a line or an arc about (cx,
// cy) of signed radius r (> 0 counter-clockwise) from (x, y) to the start
// of the next element (the run's last point after the last element). It
// belongs to the run's chord from point chord - 1 to point chord; joint:
// its start is no point of the outline (a biarc's joint, or a point of a
// flat arc drawn as lines).
struct RunElement {
  int chord = 0;
  bool joint = false, arc = false;
  float x = 0, y = 0, cx = 0, cy = 0, r = 0;
};
// Radii of the arcs drawn as arcs. A chord whose biarc has a smaller one is
// drawn as a line; an arc of a larger one (single precision about a centre
// farther off does not hold a circle to the boolean engine's tenth of a
// unit) as lines whose ends lie on it, at most kRunFlatTolerance inside it:
// the chord of such a biarc can lie hundreds of units off it. A biarc of
// one such arc and one smaller (a tangent estimated close to the chord at
// one end, as where a curve leaves a corner) is still drawn as its chord
// where its joint lies within kRunChordTolerance of it, the distance within
// which a point stands in for an outline point where the engine writes its
// result: the thin remnants beside the mitre of a notch between two bowls
// end where the chord puts them, nearer the true offset than the biarc.
inline constexpr float kRunMinRadius = 10;
inline constexpr float kRunMaxRadius = 100000;
inline constexpr double kRunFlatTolerance = 1;
inline constexpr double kRunChordTolerance = 25;
// The drawing of the smooth run first..last (its inner points curve points)
// with unit tangents tx, ty, corrected in place where the chords beside a
// point bend the same way or one of them is straight: biarcs, lines where
// a chord has none. The boolean engine draws its contours so and the
// contouring splitter its chains, so that both find the same crossings.
void run_elements_(const int& first, const int& last, IkPts x, IkPts y, IkVec tx, IkVec ty,
                   std::vector<RunElement>& out);

// Every run of one contour, then the chord data of the whole contour.
void contour_spline_tangents_(const int& first, const int& last, IkLab lab, IkPts x, IkPts y, IkVec tx, IkVec ty,
                              IkVec c, IkVec dx, IkVec dy, IkVec l);
