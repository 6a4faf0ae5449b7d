// The contouring drivers: a cubic outline (or the selected contours of an IK
// outline) turned into its offset outlines, one per non-empty slot, as one
// outline with contours in containment order, outer contours running with
// direction -1 and holes with +1. Positions from 1; header positions from 0.
#pragma once

#include <cstdint>

#include "outline/ikarray.h"

// Cubic road. header: 17 values, [7] the point count in and out; dir: the
// input directory in, the result's out; labels, x, y: the outline in and the
// result out (`capacity` points of room). offsets: x offsets of slots 1..6
// then y offsets, in the caller's units. Status 0; 1 more than 300 contours
// or more than 10,000 points; 11 every slot empty; 17 no room; or the
// status of a failing preparation, grouping, pass, listing or ordering. On
// a nonzero status the caller's arrays, header and dir are unchanged.
void contourbe_(IkArray<float> header, IkArray<int16_t> dir, const int &dir_size, IkArray<int16_t> labels,
                IkArray<float> x, IkArray<float> y, const int &capacity, float &em, const float &factor_x,
                const float &factor_y, IkArray<const float> offsets, const int &no_cut, int &keep_original,
                const int &mode, const int &no_baseline, const int &metric_mode, int &status);

// x[1..n], y[1..n] and header positions 8..15 times the factor.
void contourscale_(const float &factor, const int &n, IkArray<float> x, IkArray<float> y, IkArray<float> header);

// The engine-table form of contourbe_ (arrays from 0).
void contourbe_engine(float *header, const int16_t *dir, int dir_size, int16_t *labels, float *x, float *y,
                      int capacity, float units_per_em, float factor_x, float factor_y, const float *offsets,
                      int rounded_corners, int keep_source, int one, int no_baseline, int zero, int &status);
