// The hidden-lines engines on cubic and on IK points with the cut-outs of a
// shape that overlap one another made apart first, and the test the
// contouring uses to tell whether an outline's contours need uniting
// before it.
#pragma once

#include <utility>
#include <vector>

#include "outline/toolpoints.h"

namespace tooldrivers {

// A closed polyline: its points in order, the last one its first again.
using Polyline = std::vector<std::pair<double, double>>;

// Two closed polylines cross: a chord of one crosses a chord of the other
// properly (each chord's ends lie on either side of the other's line).
bool polylinesCross(const Polyline& a, const Polyline& b);

// Two contours of cubic points cross each other, or run along each other
// for a stretch (an accent drawn against a stem). Touching at a point is
// neither.
bool contoursCross(const Points& p);

// The hidden-lines engine (operation `mode`) on cubic points in the
// engine's units, whose overlapping cut-outs are made apart first: the
// result in `out` (its smooth points as anchors); the engine's status, or 1
// when the directory or the count does not fit or the rewrite fails.
int hiddenLinesCubic(Points& marked, int markedContours, long mode, Points& out);

// The IK hidden-lines engine (operation `mode`) on IK points in the
// engine's units, as they are: the result in `out`; the engine's status, or
// 1 when the count does not fit.
int hiddenLinesIkRun(const Points& marked, long mode, Points& out);
// The same with the overlapping cut-outs made apart first (as for cubic
// points, on the lines through the IK points).
int hiddenLinesIk(Points& marked, long mode, Points& out);

}  // namespace tooldrivers
