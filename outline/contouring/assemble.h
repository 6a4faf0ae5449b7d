// Result assembly of contouring: the working IK outline after the passes
// turned into a cubic outline. On-curve points are copied; every run of
// curve points gets tangents, is cut at inflections, at horizontal and
// vertical extremes and at retracted control points, and each piece is
// fitted with cubic segments. Positions from 0.
#pragma once

#include <cstdint>
#include <vector>

#include "outline/contouring/conicfit.h"

// The working outline: labels, x, y and the last position of every contour.
struct AssemblyInput {
  std::vector<int16_t> labels;
  std::vector<float> x, y;
  std::vector<int32_t> ends;
  int count() const { return int(labels.size()); }
};

// Assembles every contour of more than three points; status 0, or 17 when
// the result does not fit (or a piece needs more than 511 samples).
int contourassemble_(AssemblyInput& in, AssemblyWork& w, float m, float tol, ContourResult& result, int mode);
int assemblecontour_(AssemblyInput& in, AssemblyWork& w, float m, float tol, ContourResult& result, int first,
                     int last);

// Chords of run C..D of contour first..last, and one chord i -> j stored at i.
void runchords_(int C, int D, int first, int last, const AssemblyInput& in, AssemblyWork& w);
void chordvector_(int i, int j, const AssemblyInput& in, AssemblyWork& w);

// Tangents of run C..D: the interpolating spline (cyclic when the run closes
// on itself), evened out by two sweeps.
void runtangentspline_(int C, int D, int first, int last, const AssemblyInput& in, AssemblyWork& w);
void tangentback_(int r0, int i, AssemblyWork& w);
void straightruntangents_(int C, int D, const AssemblyInput& in, AssemblyWork& w);
void smoothruntangents_(int C, int D, const AssemblyInput& in, AssemblyWork& w);

// Turn direction of the IK segment i -> i + 1; 0 when straight.
int arcsign_(int i, const AssemblyInput& in, const AssemblyWork& w);
