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
// status of a failing preparation, grouping, pass, listing or ordering; 1
// when header[2], the base b of the working metrics [b+4] .. [b+12], lies
// outside 0..4. On
// a nonzero status the caller's arrays, header and dir are unchanged.
void contourbe_(IkArray<float> header, IkArray<int16_t> dir, const int &dir_size, IkArray<int16_t> labels,
                IkArray<float> x, IkArray<float> y, const int &capacity, float &em, const float &factor_x,
                const float &factor_y, IkArray<const float> offsets, const int &no_cut, int &keep_original,
                const int &mode, const int &no_baseline, const int &metric_mode, int &status);

// x[1..n], y[1..n] and header positions 8..15 times the factor.
void contourscale_(const float &factor, const int &n, IkArray<float> x, IkArray<float> y, IkArray<float> header);

// The alternative preparation (mode 99): m becomes 1.0; the cubic outline
// (labels, x, y; directory dir) is converted with IK points placed by length
// into the working outline (capacity points), whose directory fkhik_ writes
// into dir; header[7] (from 0) receives its point count. Status that of the
// conversion (17 no room) or of the directory.
void contourprepare99_(IkArray<float> header, IkArray<int16_t> dir, const int &dir_size, float &m,
                       IkArray<int16_t> labels, IkArray<float> x, IkArray<float> y, IkArray<int16_t> work_labels,
                       IkArray<float> work_x, IkArray<float> work_y, const int &capacity, int &status);

// The engine-table form of contourbe_ (arrays from 0).
void contourbe_engine(float *header, const int16_t *dir, int dir_size, int16_t *labels, float *x, float *y,
                      int capacity, float units_per_em, float factor_x, float factor_y, const float *offsets,
                      int rounded_corners, int keep_source, int one, int no_baseline, int zero, int &status);

// IK road: the selected contours (selection: one entry per contour of dir)
// offset by every non-empty slot, in IK units, behind one another; then the
// unselected contours, or every contour with keep_original. offsets: x of
// slots 1..6, y of slots 1..6, factor x, factor y. corner_mode is mode mod
// 10, overlap_mode mode / 10. header[7] receives the count, dir the
// output's directory (dir_size words). Status 0; that of a failing contour
// range, directory or pass; 1 or 17 when the output does not fit.
void contourik_(IkArray<const int16_t> labels, IkArray<const float> x, IkArray<const float> y,
                IkArray<int16_t> out_labels, IkArray<float> out_x, IkArray<float> out_y, const int &capacity,
                IkArray<float> header, IkArray<const int16_t> dir, IkArray<int16_t> out_dir, const int &dir_size,
                IkArray<const float> offsets, const int &keep_original, const int &mode,
                IkArray<const int32_t> selection, int &status);

void contourik_engine(const int16_t *labels, const float *x, const float *y, int16_t *out_labels, float *out_x,
                      float *out_y, float *const work[6], int capacity, float *header, const int16_t *dir,
                      int16_t *out_dir, int out_dir_size, const float *offsets, int keep_source, int mode,
                      int pair_second, const int32_t *contour_flags, int &status);
