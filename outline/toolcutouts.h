// The hidden-lines engine on cubic points with the cut-outs of a shape
// that overlap one another made apart first, and the test the contouring
// uses to tell whether an outline's contours need uniting before it.
#pragma once

#include "outline/toolpoints.h"

namespace tooldrivers {

// Two contours of cubic points cross each other, or run along each other
// for a stretch (an accent drawn against a stem). Touching at a point is
// neither.
bool contoursCross(const Points& p);

// The hidden-lines engine (operation `mode`) on cubic points in the
// engine's units, whose overlapping cut-outs are made apart first: the
// result in `out` (its smooth points as anchors); the engine's status, or 1
// when the directory or the count does not fit or the rewrite fails.
int hiddenLinesCubic(Points& marked, int markedContours, long mode, Points& out);

}  // namespace tooldrivers
