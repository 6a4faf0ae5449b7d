// Clean-up of a raw offset contour: sharp turns marked, the small loops of
// inner corners and tight curves cut, points tidied, and the contour handed
// to the self-overlap splitting.
#pragma once

#include "outline/contouring/offsetarrays.h"
#include "outline/contouring/split.h"

// The clean-up of contour k (first..last) in the order overlap_mode asks;
// pieces: the contours it became. Status 1 or 2 from the splitting.
void cleancontour_(OffsetArrays& arr, SplitWork& work, const float& orientation, const int& depth, const int& k,
                   const int& first, int& last, int& pieces, IkArray<int32_t> starts, int& status);

// Marks control and tangent points where the contour turns by more than
// about 70 degrees (label + 1000); a mark without another within 8 points
// goes again.
void marksharpturns_(OffsetArrays& arr, const int& first, const int& last);

// Cuts the loops near marked points (windows of 5, then 15 segments).
void cutloops_(OffsetArrays& arr, SplitWork& work, const float& orientation, const int& depth, const int& first,
               int& last, int& status);

// Looks for two segments near the marked point m that cross with the turn
// of a real overlap: status 0 found (segments b..c and d..e, crossing X).
// retry: the clean-up's record of held loops (see cleancontour_).
void findloop_(const OffsetArrays& arr, ContourRetry& retry, const int& m, const int& window, const int& first,
               const int& last, int& b, int& c, int& d, int& e, const float& orientation, const int& depth,
               float& xx, float& xy, int& status);

// Direction of segment j1..j2 at the point P on it: (dx, dy) in the chord
// direction, out the direction at P.
void segmentdirat_(const OffsetArrays& arr, IkArray<const int16_t> labels, const int& j1, const int& j2,
                   const float& px, const float& py, float& dx, float& dy);

// Replaces the loop between segments b..c and d..e by the crossing X (with
// up to two points on the arcs beside it). Status 1, contour unchanged, when
// the replacement does not fit.
void cutloop_(OffsetArrays& arr, const int& first, int& last, const int& b, const int& c, const int& d, const int& e,
              const float& xx, const float& xy, int& marked, int& status);
