// The point edits the glyph editor applies to an outline's arrays: sense of
// rotation, relabelling, inserting, moving (plainly or fitted) and removing
// points, for IK (1), cubic (2) and quadratic (4) outlines. Indices from 0.
#pragma once

#include <cstdint>

// The curve geometry the edits lean on: segment search and insertion, handle
// selection, run stretching, cubic point removal and the quadratic road's
// exact cubic form and rebuild. The table starts filled with this library's
// routines; an edit whose entry is cleared reports failure (1) and leaves the
// outline as it was. Indices from 0; counts by reference where a routine
// changes them; capacities are the arrays' room.
struct PointEditKernel {
  // Adds the handles of selected anchors, the closing point of a selected
  // start point and soft anchors between selected points.
  void (*select_handles)(int count, const int16_t* labels, const float* x, const float* y, const int16_t* dir,
                         int dir_capacity, int32_t* selection) = nullptr;
  // Toggles the smoothness of a cubic point; 0.
  int (*toggle_smooth_point)(int count, int16_t* labels, float* x, float* y, const int16_t* dir, int dir_capacity,
                             int index) = nullptr;
  // Straight segment to curve or curve to straight for the nearest cubic
  // segment; 0, or 1 when nothing was changed.
  int (*toggle_segment)(int& count, int capacity, int16_t* labels, float* x, float* y, float px, float py) = nullptr;
  // Splits the nearest cubic curve or straight segment at (px, py); 0 when it
  // inserted, 1 when not.
  int (*cubic_insert_point)(int& count, int capacity, int16_t* labels, float* x, float* y, float px,
                            float py) = nullptr;
  // The IK point after which a new curve point through (px, py) goes; 0 with
  // after set, 1 when there is no position.
  int (*ik_insert_position)(int count, const int16_t* labels, const float* x, const float* y, const int16_t* dir,
                            int dir_capacity, float px, float py, int& after) = nullptr;
  // Moves point `point` of the cubic contour first..last to (nx, ny),
  // stretching the curve runs beside it; marks[first..last] 1 for every
  // point moved.
  void (*stretch_smooth_run)(int16_t* labels, float* x, float* y, int first, int last, float nx, float ny, int point,
                             int32_t* marks) = nullptr;
  // Re-smooths a soft anchor of the cubic contour first..last.
  void (*smooth_point)(int16_t* labels, float* x, float* y, int point, int first, int last) = nullptr;
  // Moves point `point` of the IK contour first..last to (nx, ny),
  // stretching the curve points beside it.
  void (*stretch_controls)(int16_t* labels, float* x, float* y, int first, int last, float nx, float ny,
                           int point) = nullptr;
  // The cubic outline without its selected points, written to the out
  // arrays (room out_capacity); 0, or nonzero when it does not fit.
  int (*cubic_remove_points)(int count, const int16_t* labels, const float* x, const float* y, const int16_t* dir,
                             int dir_capacity, const int32_t* selection, int16_t* out_labels, float* out_x,
                             float* out_y, int& out_count, int out_capacity) = nullptr;
  // The exact cubic form of a quadratic outline; 0, or nonzero when it does
  // not fit out_capacity.
  int (*conic2bezier_outline)(int count, const int16_t* labels, const float* x, const float* y,
                              int16_t* out_labels, float* out_x, float* out_y, int& out_count,
                              int out_capacity) = nullptr;
  // The quadratic outline of an edited cubic one, reusing every segment the
  // edit left as the unedited cubic form had it; any other curve one
  // quadratic, or (tolerance above 0) as many as keep within the tolerance
  // of it; 0, or nonzero on failure.
  int (*qq_rebuild)(int count, const int16_t* labels, const float* x, const float* y, int qq_count,
                    const int16_t* qq_labels, const float* qq_x, const float* qq_y, int be_count,
                    const int16_t* be_labels, const float* be_x, const float* be_y, int16_t* out_labels, float* out_x,
                    float* out_y, int& out_count, int out_capacity, float tolerance) = nullptr;
  // Removes the implied on-curve points of a quadratic outline again.
  void (*qq_drop_implied)(int& count, int16_t* labels, float* x, float* y) = nullptr;
};

// The table the edits use; it starts as the installed routines.
PointEditKernel& point_edit_kernel();
// The routines of this library, as the table holds them from the start.
PointEditKernel point_edit_kernel_installed();

// Sense of rotation of the selected contours (one flag per contour): mode 0
// reverse, 1 clockwise, 2 counter-clockwise, 3 outer contours clockwise and
// holes counter-clockwise, 4 the opposite of 3, 5 automatic (3 for IK and
// quadratic outlines, 4 for cubic ones). 0, or 1 for another kind or a mode
// above 5 meeting a selected contour.
int edit_set_orientation(int kind, int16_t* labels, float* x, float* y, int16_t* dir, int dir_capacity,
                         const int32_t* contour_selection, int mode);

// Relabels the point or segment under (px, py).
int edit_change_label(int kind, int& count, int16_t* labels, float* x, float* y, int capacity, int16_t* dir,
                      int dir_capacity, float px, float py);

// Inserts a point at (px, py).
int edit_insert_point(int kind, int& count, int16_t* labels, float* x, float* y, int capacity, int16_t* dir,
                      int dir_capacity, float px, float py);

// Moves the selected points (one flag per point) by (dx, dy); cubic
// outlines keep their soft anchors smooth and extend the selection.
int edit_shift_points(int kind, int& count, int16_t* labels, float* x, float* y, int capacity, float dx, float dy,
                      int16_t* dir, int dir_capacity, int32_t* selection);

// Moves the selected points with the curve fitted around them.
int edit_shift_fit(int kind, int& count, int16_t* labels, float* x, float* y, int capacity, float dx, float dy,
                   int16_t* dir, int dir_capacity, int32_t* selection);
int edit_shift_fit_one(int kind, int& count, int16_t* labels, float* x, float* y, int capacity, float dx, float dy,
                       int16_t* dir, int dir_capacity, int index);

// Removes the selected points (one flag per point).
int edit_remove_points(int kind, int& count, int16_t* labels, float* x, float* y, int capacity, int16_t* dir,
                       int dir_capacity, int32_t* selection);
