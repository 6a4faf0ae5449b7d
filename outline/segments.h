// Segment-level edits behind the outline editor's point tools: the cubic
// segment nearest a position, straight/curve and smooth/corner toggles,
// inserting points into cubic and IK contours, removing selected cubic
// points, and re-fitting two cubic segments as one.
//
// nearest_cubic_segment_ and toggle_smooth_point count points from 0
// (element i of a view is point i - 1); the rest count from 1.
#pragma once

#include <cstdint>

#include "outline/ikarray.h"

// ---- indices from 0 -------------------------------------------------------------------

// Start index of the segment nearest (px, py) (-1 and none = 1 when no
// segment qualifies) and the curve parameter of the nearest point on it
// (left alone for straight segments). A straight segment qualifies only
// where the position projects inside it, a curve only where the foot point
// lies inside it.
void nearest_cubic_segment_(int count, IkArray<const int16_t> labels, IkArray<const float> x,
                            IkArray<const float> y, float px, float py, float& t, int& segment, int& none);

// A soft anchor becomes an anchor (also through the start point, whose
// kind is its closing point's), any other point a soft anchor with its
// control points aligned at their full distances. Returns 0.
int toggle_smooth_point(IkArray<int16_t> labels, IkArray<float> x, IkArray<float> y, IkArray<const int16_t> dir,
                        int index, int allow_anchors);

// ---- indices from 1 -------------------------------------------------------------------

// The nearest segment turned straight (its control points removed) or
// curved (controls at a third and two thirds). 0, or 1 when the two new
// points would not fit the capacity (nothing changed then).
int toggle_segment_(int& count, const int& capacity, IkArray<int16_t> labels, IkArray<float> x, IkArray<float> y,
                    const float& px, const float& py);

// Splits the nearest curve at the parameter nearest (px, py) into two
// meeting at a soft anchor, or puts an anchor on the nearest straight
// segment at the foot point. 0 when it inserted; 1 when no segment
// qualified, the foot point falls outside, or the points would not fit.
int cubic_insert_point_(int& count, const int& capacity, IkArray<int16_t> labels, IkArray<float> x,
                        IkArray<float> y, const float& px, const float& py);

// Within contour first..last of an IK outline: the segment (or point) nearest
// (px, py). index: the segment's first point, side 1 when its end is the
// nearer one, 0 when its start is; a point nearer than every segment gives
// its own index with side -1. ux, uy, len: the chord arrays.
void ik_nearest_segment_(const int& first, const int& last, IkArray<const int16_t> labels, IkArray<const float> x,
                         IkArray<const float> y, IkArray<const float> ux, IkArray<const float> uy,
                         IkArray<const float> len, const float& px, const float& py, float& distance, int& index,
                         int& side);

// The point after which a new IK point through (px, py) goes: the nearest
// segment over every contour of the directory. status 1 and found 0 when
// nothing qualifies.
void ik_insert_position_(IkArray<const int16_t> labels, IkArray<const float> x, IkArray<const float> y,
                         IkArray<const float> ux, IkArray<const float> uy, IkArray<const float> len,
                         IkArray<const int16_t> dir, const float& px, const float& py, int& position, int& contour,
                         int& found, int& status);

// The outline without its selected points (the selection grows to partner
// control points and to the controls of removed anchors between curves)
// written to the out arrays; count becomes theirs and dir is rebuilt for
// them. refit 1 re-fits the merged curve when a single anchor goes. The out
// arrays need room for count points. Returns 0, or 17 when the directory
// does not fit dir_size.
int cubic_remove_points_(const int& refit, int& count, IkArray<const int16_t> labels, IkArray<const float> x,
                         IkArray<const float> y, IkArray<int16_t> dir, const int& dir_size,
                         IkArray<int32_t> selection, IkArray<int16_t> out_labels, IkArray<float> out_x,
                         IkArray<float> out_y);

// One cubic segment for the adjacent segments P1..P4 and P4..P7 (x[1..7]):
// out[1..4] its points. status 1 when the fit error exceeds 32767 (out
// untouched then).
void refit_cubic_pair_(IkArray<const float> x, IkArray<const float> y, IkArray<float> ox, IkArray<float> oy,
                       int& status);
