// The contour offset pass: every contour of a pass moved sideways by the
// pass's distances, contours an inward offset would make vanish removed,
// corners joined by mitres, arcs or inner-corner loops, and each displaced
// contour handed to the clean-up. Two variants: outlines that came from
// cubic curves (retracted control points) and IK outlines.
#pragma once

#include "outline/contouring/offsetarrays.h"
#include "outline/contouring/split.h"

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
