// Preparation of an outline for contouring: flat control points dropped,
// contours restarted at a straight segment, open IK contours closed, and the
// retracted control points (control points lying on their anchor) marked.
#pragma once

#include <cstdint>

#include "outline/contouring/contourstate.h"
#include "outline/ikarray.h"

// Control-point pairs within 1.0 of their chord become a straight segment.
void dropflatcontrols_(int& count, IkArray<int16_t> labels, IkArray<float> x, IkArray<float> y);

// Contours that begin with a curve and end with a straight segment start at
// that segment instead.
void startatline_(IkArray<const int16_t> dir, IkArray<int16_t> labels, IkArray<float> x, IkArray<float> y);

// An open contour first..last runs out and back, its ends 2 units apart;
// status 1 and nothing changed when it would not fit.
void closeopencontour_(int& first, int& last, int& used, IkArray<int16_t> labels, IkArray<float> x,
                       IkArray<float> y, const int& capacity, int& status);

// Control points of the working IK outline on an on-curve point of the
// prepared cubic outline get 10014.
void markcoincident_(const int& count, IkArray<int16_t> labels, IkArray<const float> x, IkArray<const float> y,
                     const int& n, IkArray<const int16_t> cubic_labels, IkArray<const float> cubic_x,
                     IkArray<const float> cubic_y);

// Control points within 1.0 of a recorded retracted position get 10014.
void markretracted_(const RetractedHandles& h, const int& count, IkArray<int16_t> labels, IkArray<const float> x,
                    IkArray<const float> y);

// Length of the cubic segment starting at point i (100 chords).
void segmentlength_(IkArray<const float> x, IkArray<const float> y, const int& i, float& length);
