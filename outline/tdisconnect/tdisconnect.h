// The T-disconnector: a contour cut in two along the line between two of its
// points, or two contours joined through such a line, each cut closed by a
// bridge that runs a little past the cut so that the pieces still overlap.
#pragma once

#include <cstdint>

#include "outline/ikarray.h"

// One end of a bridge: the anchor, its label and the directions in which the
// outline arrives at it and leaves it in walking order.
struct DiscoEnd {
  float x = 0, y = 0;
  int16_t label = 0;
  float in_x = 1, in_y = 0;    // dir_in
  float out_x = 1, out_y = 0;  // dir_out
  int before = 0, at = 0, after = 0;
  int16_t curved_before = 0, curved_after = 0;
  float dot = 0, cross = 0;
};

// The IK outline of a cut with its contour table and tangents (positions
// from 1; the contour table indexed by contour from 1).
struct DiscoContext {
  int capacity = 0;
  IkArray<int16_t> labels;
  IkArray<float> x, y;
  int count = 0;  // input points; the bridge run is written behind them
  IkArray<int16_t> out_labels;
  IkArray<float> out_x, out_y;
  int out_count = 0;
  int contours = 0;
  IkArray<const int32_t> lasts;  // last point of each contour
  IkArray<const int32_t> dir, flag;
  IkArray<const float> xmin, xmax, ymin, ymax;
  IkArray<float> tx, ty, aux, dx, dy, len;
  int flags = 0;
  int overlap = 0;
  // +1 for a cut: the bridges run on past the chord, so that the two pieces
  // overlap. -1 for a join of two contours: they start back along the edges
  // that meet the anchors, so that the joining strip overlaps each contour
  // along an edge instead of touching it at the anchor.
  float side = 1;
  int run = 0;      // points of the bridge under construction
  int resume = 1;   // contour where the last crossing test stopped
};

// Fills the descriptor of the anchor at position `anchor` (from 1) of the
// contour first..last walking forwards (direction >= 0) or backwards.
void discoendinfo(const DiscoContext& c, int anchor, int first, int last, DiscoEnd& e, int direction);

// Builds the bridge from S to F into the run behind the input points: 0, -3
// beyond the capacity, -127 when a distance ray fails.
int discobridge(DiscoContext& c, DiscoEnd& s, DiscoEnd& f, float ux, float uy);

// Crossing of the line through p1 along d1 with the line through p2 along
// d2; status 1 (no point) when they are parallel.
void tangent_crossing(float p1x, float p1y, float d1x, float d1y, float p2x, float p2y, float d2x, float d2y,
                      float& ox, float& oy, int& status);

// The cut core on an IK outline; the output arrays receive the new outline.
// Status 0, -1 the same point, -2 neighbours, -3 capacity, -127 a failed
// distance ray, -128 a mode not handled; on a negative status the output is
// the input unchanged.
void discosub_(int capacity, const int32_t* lasts, const int32_t* orientation, const int32_t* flags,
               const float* ymin, const float* ymax, const float* xmin, const float* xmax, const int16_t* labels,
               int16_t* out_labels, const float* x, float* out_x, const float* y, float* out_y,
               float* const tangents[6], int& count, int contours, int option, int overlap, int anchor1, int anchor2,
               int contour1, int contour2, int& status);

// The driver on a cubic outline in place: converted to IK form, cut, and
// converted back; status (failed) 1 on any failure with the outline
// unchanged.
void discosubprepare(int capacity, int16_t* dir_work, int dir_size, int16_t* labels, float* x, float* y, int& count,
                     int contours, int option, int overlap, int anchor1, int anchor2, int contour1, int contour2,
                     int& failed);
