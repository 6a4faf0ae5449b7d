// Outline kind conversion: IK to cubic (through the conic form), cubic to
// quadratic and back, rescaling to a target em, and the clean-ups of
// quadratic outlines.
#pragma once

#include <cstdint>

#include "outline/ikarray.h"
#include "outline/iktoconic.h"

// Prepares every curve run of an IK outline for the conic conversion:
// tangents, wide segments split, extremum points placed (tolerance in
// percent of a chord), contour starts; then the header's extremes, bearings
// and point count. header is the outline's 100-float header (0-based words
// as the buffer keeps them). Returns 0.
int ik_prepare_runs_(IkArray<float> x, IkArray<float> y, IkArray<int16_t> labels, const IkWork& w, float* header,
                     IkArray<int16_t> dir, const int& capacity, const int& mode, int& n, const float& tolerance);
