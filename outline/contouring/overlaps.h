// Overlap removal of a contouring pass: after an outward pass the offset
// contours are united, after an inward pass the offset holes of every outer
// contour are subtracted from it, both through the boolean engine.
// Positions from 1.
#pragma once

#include <array>
#include <cstdint>

#include "outline/contouring/contourstate.h"
#include "outline/ikarray.h"

// The pass's point run with what the merge reads of the pass.
struct OverlapRun {
  IkArray<int16_t> labels;
  IkArray<float> x, y;
  int capacity = 0;
  int count = 0;
  IkArray<int16_t> scratch_labels;
  IkArray<float> scratch_x, scratch_y;
  int scratch_capacity = 0;
  std::array<IkArray<float>, 6> work;  // the engine loader's work arrays
  IkArray<float> extent;               // six values, filled by the engine
  int contours = 0;                    // contours of the pass's input
  IkArray<const int32_t> depths;       // nesting depth per input contour
  IkArray<const int32_t> starts;       // first position of each offset contour
};

// Union after an outward pass (pass_sign > 0), hole subtraction otherwise.
// Status 0, 20 (a group beyond the engine's limits, or a block that cannot
// be moved) or 22 (an engine stage failed).
void contouroverlaps_(const ContourState &state, OverlapRun &run, int &status);
void contourmergeoutward_(OverlapRun &run, int &status);
void contourmergeinward_(OverlapRun &run, int &status);

// Loads points 1..split-1 as group 1 and split..count as group 2, runs the
// operation and writes the result over the run; count becomes its count.
void contourcombine_(const int &mode, const int &parity_modulus, const int &capacity, int &count, IkArray<float> extent,
                     IkArray<int16_t> labels, IkArray<float> x, IkArray<float> y,
                     const std::array<IkArray<float>, 6> &work, const int &split, int &status);

// One boolean operation on the loaded groups, result within capacity;
// status 0 or 1.
void contourboolpass_(const int &capacity, int &count, IkArray<float> extent, IkArray<int16_t> labels, IkArray<float> x,
                      IkArray<float> y, int &status);
