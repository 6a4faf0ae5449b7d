// Contours of cubic or IK points that cross themselves, cut at their crossings
// into loops that do not: each loop keeps the direction its part of the
// contour was drawn in, so that the loops fill non-zero as the contour did
// (the two lobes of a figure eight run opposite ways and are both filled).
// The boolean engine takes a contour to be simple; its passes and the
// contouring's removal of overlaps work on the loops.
#pragma once

#include <cstdint>
#include <vector>

// Cubic points (12 starts a contour, 14 a control point, two controls
// between anchors; each contour ends on its start repeated). Every contour
// that crosses itself is replaced, in its place, by its loops; the other
// contours stay as they are. Returns whether anything changed.
bool split_self_crossings(std::vector<int16_t>& labels, std::vector<float>& x, std::vector<float>& y);
// The same on IK points (12 starts a contour, the others lie on it; each
// contour ends on its start repeated), the contour taken as the ring of
// lines through its points: a loop starts and ends at its crossing, a
// corner (13).
bool split_self_crossings_ik(std::vector<int16_t>& labels, std::vector<float>& x, std::vector<float>& y);
