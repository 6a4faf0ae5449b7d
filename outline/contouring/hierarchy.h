// Contour hierarchy for contouring: exact nesting depths computed on a dense
// polyline made from the outline's curves and copied into the standard IK
// contour directory, and the grouping of contours by depth so that every
// outer contour is directly followed by its holes. Positions from 1.
#pragma once

#include <cstdint>

#include "outline/ikarray.h"

// Cubic outline (12 start, 13/15 on-curve, 14 control points in pairs):
// dir from fkhik_, then its depths replaced by exact ones. The status is
// fkhik_'s; the exact stage never changes it and keeps the standard
// directory whenever it cannot finish.
void fkhbegenau(IkArray<const int16_t> labels, IkArray<const float> x, IkArray<const float> y, const int &count,
                IkArray<int16_t> dir, const int &dir_size, int &status);

// IK outline: dir from fkhik2_, then exact depths. Status fkhik2_'s, or 1
// when the flattened outline runs out of room (dir then stays standard).
void contourdepthik_(IkArray<const int16_t> labels, IkArray<const float> x, IkArray<const float> y, const int &count,
                     IkArray<int16_t> dir, const int &dir_size, int &status);

// A flattened outline under construction; append refuses beyond capacity.
struct FlatOutline {
  IkArray<int16_t> labels;
  IkArray<float> x, y;
  int count = 0;
  int capacity = 0;
  bool append(int16_t label, float px, float py);
};

// Appends IK contour first..last (tangents tx, ty of every point) to the
// flattened outline at spacing step; status 1 when it is full.
void flattenik_(IkArray<const int16_t> labels, IkArray<const float> x, IkArray<const float> y, IkArray<const float> tx,
                IkArray<const float> ty, const int &first, const int &last, FlatOutline &flat, const float &step,
                int &status);
// Appends the IK segments of run p..e (all but point e); status 1 when full.
void flattenrun_(IkArray<const float> x, IkArray<const float> y, IkArray<const float> tx, IkArray<const float> ty,
                 const int &p, const int &e, const int &first, FlatOutline &flat, const float &step, int &status);

// The complete IK directory of a polyline; status 17 when more contours than
// (dir_size - 2) / 6.
void polylinedir_(IkArray<const int16_t> labels, IkArray<const float> x, IkArray<const float> y, const int &count,
                  IkArray<int16_t> dir, const int &dir_size, int &status);
// Depth words of the polyline's contours from their temporary entries (box
// words and closed flag); base: the position before the first contour.
void polylinedepth_(IkArray<const float> x, IkArray<const float> y, const int &base, IkArray<int16_t> dir,
                    const int &contours);

// Reorders the contours of the outline: from the deepest even depth down to
// 0, every contour followed by its holes. scratch_* hold a moved contour.
// Status 2 when more contours than contour_capacity; 1 when a contour does
// not fit back (the outline then as it was before that move).
void groupcontours_(const int &capacity, const int &count, IkArray<float> x, IkArray<float> y, IkArray<int16_t> labels,
                    const int &scratch_capacity, IkArray<float> scratch_x, IkArray<float> scratch_y,
                    IkArray<int16_t> scratch_labels, const int &contour_capacity, int &contours,
                    IkArray<int32_t> starts, int &deepest_even, IkArray<int32_t> depths, IkArray<const int16_t> dir,
                    int &status);
