// The module-wide records of contouring.
#include "outline/contouring/contourstate.h"

// Sets the starting values of the contouring state, with the two modes from the caller, and stores
// retracted handle points in a list that grows as needed.
void contour_state_defaults_(ContourState& state, const int& corner_mode, const int& overlap_mode) {
  state.pass_dx = 0;
  state.pass_dy = 0;
  state.pass_sign = 1;
  state.corner_mode = corner_mode;
  state.overlap_mode = overlap_mode;
  state.snap_enabled = 0;
  state.snap_angle = 0;
  state.min_contour_area = 2000;
  state.pick_tol() = 0.1f;
  state.merge_tol_corner = 2;
  state.merge_tol_same = 2;
  state.collinear_tol = 5;
  state.cross_margin() = 0.1f;
  state.cross_eps() = 1.0e-5f;
  state.segment_cross_tol() = 0.1f;
}

// A negative count refuses the point. Entries beyond the count are overwritten, so lowering it
// discards them.
bool RetractedHandles::append(float px, float py) {
  if (count < 0) return false;
  if (size_t(count) >= x.size()) x.resize(size_t(count) + 1), y.resize(size_t(count) + 1);
  x[size_t(count)] = px;
  y[size_t(count)] = py;
  ++count;
  return true;
}
