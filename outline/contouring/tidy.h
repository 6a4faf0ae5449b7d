// Point tidying of offset contours: zigzags of neighbouring curve points
// flattened, control points crowded against their anchors spaced along their
// segments, and points closer than a tolerance merged.
#pragma once

#include "outline/contouring/offsetarrays.h"

// Chords of contour first..last into the chord arrays (the chord of last
// equal to that of first).
void contourchords_(OffsetArrays& arr, const int& first, const int& last);

// Flattens zigzags of curve and tangent points; contours of more than six
// points beyond the first only. last shrinks by the points removed.
void removezigzags_(OffsetArrays& arr, const int& first, int& last);

// Moves a control point whose chord to its neighbour is shorter than the
// limit to 0.3 (after the run's first anchor) or 0.7 (before its last) of
// its IK segment.
void spacecontrolpoints_(OffsetArrays& arr, const int& first, const int& last, const float& limit);

// Merges points closer than a unit, anchors closer than tc across a zigzag
// and points of another equal label closer than ts at a turn. A contour left
// with two points is removed (last = first - 1).
void mergeclosepoints_(OffsetArrays& arr, const int& first, int& last, const float& tc, const float& ts);
