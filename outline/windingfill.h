// The non-zero fill of an outline's contours, traced from the contours
// themselves: every contour cut where it crosses another or itself, the
// pieces that lie between filled and empty ground kept and joined into
// contours that do not cross. It serves where the hidden-lines engine
// cannot tell how an outline's contours nest.
#pragma once

#include "outline/toolpoints.h"

namespace tooldrivers {

// The non-zero fill of the contours of `drawn`, each counted the way it
// runs, as contours that do not cross one another, into `out`: outer
// contours clockwise and holes counter-clockwise (the filled side on the
// right), every point an anchor but the controls. `ik`: IK points, each
// contour taken as the ring of lines through its points (a crossing added
// as a corner), else cubic points (curves cut at their crossings stay
// curves). False, with `out` empty, where the pieces do not close into
// contours (a crossing not found), where a point is not a number, or where
// there are more segments than it traces or points than the engines take.
bool windingFillOf(const Points& drawn, bool ik, Points& out);

}  // namespace tooldrivers
