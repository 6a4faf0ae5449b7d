// The contouring pass: one outline turned into its offset outline for one
// slot (the offset geometry, a clean-up of tiny contours for small offsets,
// overlap removal and the pass finish), with the small contour routines of
// the finish. Positions from 1.
#pragma once

#include <array>
#include <cstdint>

#include "outline/contouring/contourstate.h"
#include "outline/contouring/offsetarrays.h"
#include "outline/contouring/split.h"
#include "outline/ikarray.h"

// What a pass works on. arr holds the run (count in and out, capacity) with
// the tangent and chord arrays and the call's state (arr->state, which
// split->state must be as well); dir the run's IK contour directory.
struct ContourPass {
  OffsetArrays *arr = nullptr;
  SplitWork *split = nullptr;
  IkArray<int16_t> dir;
  IkArray<int32_t> depths;          // nesting depth per contour (grouped order on the cubic road)
  IkArray<int32_t> starts;          // first position of each offset contour
  IkArray<int32_t> contour_starts;  // contour start list of the finish
  int contour_capacity = 1000;
  IkArray<int16_t> scratch_labels;
  IkArray<float> scratch_x, scratch_y;
  int scratch_capacity = 0;
  std::array<IkArray<float>, 6> work;
  IkArray<float> extent;
  int contours = 0;  // out: contours of the pass's input
};

// Cubic road. pass_sign -2.0 runs the geometry inward and the overlap
// removal as for an outward pass. A nonzero status on entry skips the pass.
// Status 1 when no point is left, else that of the geometry or the merge.
void contourpassbe_(ContourPass &p, int &status);
// IK road: the second half of the arrays (at most 10,000 points from the
// first) serves as scratch; status 1 when the input does not fit the first
// half or no point is left.
void contourpassik_(ContourPass &p, int &status);

// Removes closed contours whose absolute area is below min_contour_area;
// status 1 when a contour is open (it stays).
void dropsmallcontours_(const ContourState &state, IkArray<int16_t> labels, IkArray<float> x, IkArray<float> y,
                        int &count, int &status);
// straightsmooth_, dropcollinear_ and dropsmallcontours_, each after a
// previous status 0.
void passfinish_(const ContourState &state, int &count, IkArray<int16_t> labels, IkArray<float> x, IkArray<float> y,
                 const int &contour_capacity, IkArray<int32_t> starts);
// A smooth point (15) between two on-curve points becomes a corner (13).
void straightsmooth_(IkArray<int16_t> labels, const int &count, const int &contour_capacity, IkArray<int32_t> starts,
                     int &status);
// Removes on-curve points within collinear_tol of the line through their
// neighbours.
void dropcollinear_(const ContourState &state, int &count, IkArray<float> x, IkArray<float> y, IkArray<int16_t> labels,
                    IkArray<int32_t> starts, const int &contour_capacity, int &status);
