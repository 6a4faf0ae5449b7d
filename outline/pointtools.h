// Point-list tools under the outline editor: the contour of a point, copying,
// inserting and compacting points, cyclic steps through a closed contour,
// nearest and foot points, splitting a cubic, smoothing an anchor, and the
// stretching of the curve runs beside a moved point.
//
// Two index conventions meet here. contour_of_point, copy_points,
// nearest_point and select_handles_ count points from 0 (element i of a view
// is point i - 1); every other routine counts from 1 like the IK routines.
#pragma once

#include <cstdint>

#include "outline/ikarray.h"

// ---- indices from 0 -------------------------------------------------------------------

// The contour holding point `index`: 0-based first and last point and
// contour number. Returns 0, or 1 when no contour holds the index.
int contour_of_point(int index, IkArray<const int16_t> dir, int& first, int& last, int& contour);

// Copies points 0..count-1 and sets the target count.
void copy_points(int count, IkArray<const int16_t> labels, IkArray<const float> x, IkArray<const float> y,
                 int& out_count, IkArray<int16_t> to_labels, IkArray<float> to_x, IkArray<float> to_y);

// Index of the point nearest (px, py) whatever its label, among points whose
// squared distance is below 1e9; the first of equally near points wins. -1
// when none qualifies. distance: the root of the best squared distance, or
// sqrt(1e9).
int nearest_point(int count, IkArray<const int16_t> labels, IkArray<const float> x, IkArray<const float> y, float px,
                  float py, float& distance);

// Extends a per-point selection (nonzero = selected) to the handles a move
// drags along: start and closing point together, the control points beside
// a selected anchor, both controls of a selected soft anchor; a soft anchor
// with one control that is selected while the other side is not has that
// control deselected (the move realigns it).
void select_handles_(IkArray<const int16_t> labels, IkArray<const float> x, IkArray<const float> y,
                     IkArray<const int16_t> dir, IkArray<int32_t> selection);

// ---- indices from 1 -------------------------------------------------------------------

// Inserts m points after point `position` (0 puts them first); the count
// grows by m. Status 1 and nothing changed when count + m reaches the
// capacity (one slot always stays free) or the arrays are shorter.
void insert_points_(const int& position, const int& m, int& count, const int& capacity, IkArray<const float> new_x,
                    IkArray<const float> new_y, IkArray<const int16_t> new_labels, IkArray<float> x, IkArray<float> y,
                    IkArray<int16_t> labels, int& status);

// Removes the points labelled 0, keeping the order.
void compact_points_(int& count, IkArray<int16_t> labels, IkArray<float> x, IkArray<float> y);

// The neighbour of `index` in the closed contour first..last in direction 1
// or -1, never the start point. A bad index or direction is reported on
// standard output and gives last.
int nextind(int first, int last, int direction, int index);

// The same walk without checks.
void cyclic_step_(const int& first, const int& last, const int& direction, const int& from, int& to);

// Number of contours of a directory and the last point of its last contour
// (0 and 0 for an empty directory).
void contour_count_(IkArray<const int16_t> dir, int& count, int& last);

// Foot Q of the perpendicular from P on the line A->B, the unit direction of
// A->B, the signed distance (positive left of A->B) and status 0 when Q lies
// within A..B, 1 before A, 2 beyond B.
void foot_point_(const float& px, const float& py, const float& ax, const float& ay, const float& bx,
                 const float& by, float& distance, float& ux, float& uy, float& qx, float& qy, int& status);

// De Casteljau split of the cubic x[1..4], y[1..4] at t: the first half's two
// controls, the split point, the second half's two controls.
void split_cubic_(IkArray<const float> x, IkArray<const float> y, const float& t, IkArray<float> ox,
                  IkArray<float> oy);

// Makes a point of a cubic contour a soft anchor. smooth_point_ projects its
// control points onto the new tangent; make_smooth_point_ keeps their
// distances. Status 1 when the point does not qualify (nothing changed),
// 0 otherwise (also when a handle is shorter than 1 unit, then unchanged).
void smooth_point_(IkArray<int16_t> labels, IkArray<float> x, IkArray<float> y, const int& point, const int& first,
                   const int& last, int& status);
void make_smooth_point_(IkArray<int16_t> labels, IkArray<float> x, IkArray<float> y, const int& point,
                        const int& first, const int& last, const int& allow_anchors, int& status);

// Moves point `point` of the IK contour first..last to (nx, ny); the curve
// points beside it follow, scaled about the far ends of their runs. lowest and
// highest: the far ends of the runs backwards and forwards (the point itself
// on a side that did not stretch).
void stretch_controls_(IkArray<const int16_t> labels, IkArray<float> x, IkArray<float> y, const int& first,
                       const int& last, const float& nx, const float& ny, const int& point, int& lowest,
                       int& highest);

// The same over whole curve segments of a cubic contour; marks[i] is 1 for the
// moved point and every point it moved, 0 for the rest of the contour.
void stretch_smooth_run_(IkArray<const int16_t> labels, IkArray<float> x, IkArray<float> y, const int& first,
                         const int& last, const float& nx, const float& ny, const int& point,
                         IkArray<int32_t> marks);
