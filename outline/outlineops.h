// Routines of the outline operations that the conversion kernel calls.
#pragma once

#include "outline/ikarray.h"

// Length of cubic segment k (points k..k+3) as the sum of 100 chords between
// its points at t = i / 100.
void bezier_arc_length_(IkArray<const float> x, IkArray<const float> y, const int& k, float& length);
