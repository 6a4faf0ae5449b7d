// Drivers of the glyph editor's outline tools: contouring (offsetting),
// hidden lines (boolean operations between contours) and the T-disconnector.
// They pick out the points to work on, bring them into the units and the
// outline kind the engines take, run the engine and write its result back.
#pragma once

#include <cstdint>

#include "outline/kxb.h"

// The contouring tool's parameters.
struct CN_PARAM {
  float offset_x[3];  // contours 1 to 3, paired with offset_y
  float offset_y[3];
  float factor_x;
  float factor_y;
  int32_t keep_source;
  int32_t cut_corners;
  int32_t remove_overlaps;
  int32_t keep_baseline;
};

// The engines of the outline operations, behind one table. Arrays are
// indexed from 0; `capacity` is the room of the arrays an engine writes;
// status 0 is success. The hidden-lines entries are the boolean engine's,
// the T-disconnector's its own; the contouring entries report failure
// (status 1) until the contouring drivers fill the table.
struct OutlineEngines {
  // IK offsetting: marked points in, result in the out arrays; header[7]
  // holds the count in and out. offsets: 14 floats (12 offsets and the two
  // factors).
  void (*contourik)(const int16_t* labels, const float* x, const float* y, int16_t* out_labels, float* out_x,
                    float* out_y, float* const work[6], int capacity, float* header, const int16_t* dir,
                    int16_t* out_dir, int out_dir_size, const float* offsets, int keep_source, int corner_pair,
                    int pair_second, const int32_t* contour_flags, int& status);
  // Cubic offsetting in place (labels 12, 13, 14; IK units); header[7]
  // holds the count in and out.
  void (*contourbe)(float* header, const int16_t* dir, int dir_size, int16_t* labels, float* x, float* y,
                    int capacity, float units_per_em, float factor_x, float factor_y, const float* offsets,
                    int rounded_corners, int keep_source, int one, int no_baseline, int zero, int& status);
  // Cubic boolean operation of the marked contours; result in the out
  // arrays with its count in `count`.
  void (*hiddenlinesbe)(const int16_t* dir, const int16_t* labels, const float* x, const float* y, int& count,
                        int contours, int16_t* out_labels, float* out_x, float* out_y, int capacity,
                        int16_t* out_dir, int out_dir_size, float* const work[6], int ten, long& mode, int& status);
  // IK boolean operation in place; header[7] the count in and out,
  // header[12] and [13] the x range.
  void (*hiddenlinesik)(int one_a, int one_b, long& mode, int16_t* labels, float* x, float* y, int capacity,
                        float* header, int& status);
  // The T-disconnector on a cubic outline in place (anchors and contours
  // counted from 1).
  void (*discosubprepare)(int capacity, int16_t* dir_work, int dir_size, int16_t* labels, float* x, float* y,
                          int& count, int contours, int option, int overlap, int anchor1, int anchor2,
                          int contour1, int contour2, int& status);
  // The T-disconnector on an IK outline: per contour its last point (from
  // 1), orientation, flag and ranges; result in the out arrays.
  void (*discosub)(int capacity, const int32_t* lasts, const int32_t* orientation, const int32_t* flags,
                   const float* ymin, const float* ymax, const float* xmin, const float* xmax,
                   const int16_t* labels, int16_t* out_labels, const float* x, float* out_x, const float* y,
                   float* out_y, float* const tangents[6], int& count, int contours, int option, int overlap,
                   int anchor1, int anchor2, int contour1, int contour2, int& status);
};

OutlineEngines& outline_engines();
// Restores the installed engines.
void outline_engines_reset();

// Minimum and maximum of count values; 0 and 0 for none.
void minmax_(const float* values, const int& count, float& minimum, float& maximum);

// 0, 1 on failure, or kContourWithheld where the result would lose a
// piece of the exact offset (the outline is then left as it was).
constexpr int kContourWithheld = 2;
int kxb_contour_tool(kxb* b, int unused, const CN_PARAM* params, const int32_t* contour_flags);
int kxb_hidden_lines_tool(kxb* b, long mode);
// Returns 0, 1 or 2 (bad selection); count receives the new point count.
int kxb_tdisconnect_tool(int kind, int& count, int16_t* labels, float* x, float* y, int capacity,
                         const int32_t* point_flags, int overlap, int units_per_em);
