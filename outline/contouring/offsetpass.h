// The contour offset pass: every contour of a pass moved sideways by the
// pass's distances, contours an inward offset would make vanish removed,
// corners joined by mitres, arcs or inner-corner loops, and each displaced
// contour handed to the clean-up. Two variants: outlines that came from
// cubic curves (retracted control points) and IK outlines.
#pragma once

#include <vector>

#include "outline/contouring/offsetarrays.h"
#include "outline/contouring/split.h"

// The end tangents of the curves at the on-curve points of a cubic outline
// being contoured, as its control points give them, at the points'
// positions in the working outline. The working outline's splines only
// estimate a curve's tangent where it meets a corner (a degree or two off
// where it bends near the corner), and a sharp corner's mitre, several
// offsets long, turns with it. The cubic entry sets them before its passes
// and clears them after; the cubic offset pass joins sharp corners with them.
struct CornerTangent {
  float x = 0, y = 0;        // the point in the working outline
  float inx = 0, iny = 0;    // arriving unit direction; (0, 0) after a straight segment
  float outx = 0, outy = 0;  // leaving unit direction; (0, 0) before a straight segment
};
void cornertangents_set_(std::vector<CornerTangent> tangents);
void cornertangents_clear_();
// The tangents of the corner at (x, y) (within a hundredth of a unit), or
// none. Where contours meet at the point (a sliver filling a notch of
// another contour up to its corner), each has its own corner there: the
// one whose tangents agree best with the estimates (inx, iny) arriving and
// (outx, outy) leaving.
const CornerTangent* cornertangents_find_(float x, float y, float inx, float iny, float outx, float outy);

// The pass over every contour of the directory. depths: nesting depth per
// contour (the directory's numbering before the pass); starts: the first
// position of every finished contour. Status 0, 1 capacity exhausted, 2 from
// the splitting.
void offsetcontoursbe_(OffsetArrays& arr, SplitWork& work, IkArray<int16_t> dir, IkArray<const int16_t> depths,
                       IkArray<int32_t> starts, int& status);
void offsetcontoursik_(OffsetArrays& arr, SplitWork& work, IkArray<int16_t> dir, IkArray<const int16_t> depths,
                       IkArray<int32_t> starts, int& status);

// Removes contour first..last (last = first - 1) when twice the distances
// reach its width or height.
void dropsmallcontour_(OffsetArrays& arr, const int& first, int& last);

// Displaces one contour; last grows by the points inserted. Status 1 when an
// insertion does not fit (or, on the cubic road, the label copy cannot be
// made).
void offsetcontourbe_(OffsetArrays& arr, const int& first, int& last, const float& orientation,
                      const float& depth_sign, int& status);
void offsetcontourik_(OffsetArrays& arr, const int& first, int& last, const float& orientation,
                      const float& depth_sign, int& status);

// A corner on the inside of its turn: the end of the incoming offset piece
// and, labelled 1013, the start of the outgoing one.
void innercorner_(OffsetArrays& arr, int& i, int& last, const float& a, const float& b, const float& c,
                  const float& d, const float& s, int& status);

// A corner on the outside of its turn: an arc of radius pass_dx in steps of
// at most 30 degrees.
void arcjoin_(OffsetArrays& arr, int& i, const int& first, int& last, const float& a, const float& b, const float& c,
              const float& d, const float& s, int& status);
