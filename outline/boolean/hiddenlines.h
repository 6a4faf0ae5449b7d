// The hidden-lines entries of the boolean engine: the selected contours of a
// glyph divided into components of shapes that do not overlap, combined one
// after another by the chosen operation, for IK and for cubic outlines.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "outline/boolean/boolrecords.h"
#include "outline/ikarray.h"

// The IK entry: request 1 runs the whole operation; the outline (record
// element 8 its point count, elements 10, 12, 13 and 14 margins and x range)
// is replaced by the result; status 1 leaves it as it was.
void hiddenlinesik_(const int& request, const int& flag, const int& mode, IkArray<int16_t> label, IkArray<float> x,
                    IkArray<float> y, IkArray<float> aux1, IkArray<float> aux2, IkArray<float> aux3,
                    IkArray<float> record, int& status);
// The cubic entry: the cubic outline (with its contour directory) through
// its IK form and back; the result in out_*, its point count in cubic_count.
// The outline is a font's, filled non-zero: a contour running the way of
// every contour that holds it is a shape laid over them, not a counter, even
// where all contours run one way (the IK entry takes such an outline by
// nesting alone).
void hiddenlinesbe_(IkArray<const int16_t> cubic_dir, IkArray<int16_t> cubic_label, IkArray<const float> cubic_x,
                    IkArray<const float> cubic_y, int& cubic_count, IkArray<int16_t> out_label,
                    IkArray<float> out_x, IkArray<float> out_y, const int& out_capacity, IkArray<int16_t> ik_dir,
                    const int& ik_dir_capacity, IkArray<int16_t> ik_label, IkArray<float> ik_x, IkArray<float> ik_y,
                    const int& ik_capacity, IkArray<float> work1, IkArray<float> work2, IkArray<float> work3,
                    IkArray<float> work4, IkArray<float> work5, IkArray<float> work6, const float& fit_tolerance,
                    const int& mode, int& status);

// Whether the last run of either entry could not tell how some of its
// contours nest (a shape whose holes all overlap the contour that must go
// in one of them): its result may then not be the fill of its contours.
bool hiddenlines_nesting_undecided();

void hlsaveinput_(int& status);
void hlcomponents_(int& status);
void hlloadcomponent_(const int& k);
void iklabelrepair_(const int& first, const int& last, IkArray<int16_t> label);
// The point ranges (first, last) of the contours of IK points 1..n as
// fkhik_'s directory of dir_words words lists them (ik_contour_range_), and
// its status: IK_NO_ROOM where they do not fit, else 0.
int hiddenlines_ik_contour_ranges(IkArray<const int16_t> label, int n, int64_t dir_words,
                                  std::vector<std::array<int, 2>>& ranges);
// The contour directory of points 1..n as the cubic entry, its conversion
// and the refit read it (ik_contour_range_): each contour's points and
// direction as fkhik_ gives them, without the extents and depths it works
// out as well (left 0 here); fkhik_'s status.
int hiddenlines_ranges_directory(IkArray<const int16_t> label, IkArray<const float> x, IkArray<const float> y, int n,
                                IkArray<int16_t> dir, int64_t words);

// The engine table's adapters (0-based arrays, see outline/tooldrivers.h).
void hiddenlinesik_engine(int one_a, int one_b, long& mode, int16_t* labels, float* x, float* y, int capacity,
                          float* header, int& status);
void hiddenlinesbe_engine(const int16_t* dir, const int16_t* labels, const float* x, const float* y, int& count,
                          int contours, int16_t* out_labels, float* out_x, float* out_y, int capacity,
                          int16_t* out_dir, int out_dir_size, float* const work[6], int ten, long& mode,
                          int& status);
