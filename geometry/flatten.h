// Flattening line/arc contours into typed point lists. Straight pieces
// become corner points; arcs become curve points placed so that reading
// them back as lines and arcs reproduces the source within a tolerance
// (mode 'A', refined round by round), or evenly spaced points at most about
// 30 degrees apart (mode 'B'). The source is never changed.
#pragma once

#include <vector>

#include "geometry/contour.h"

// A contour that gives no copy (fewer than two items) is skipped alone: its
// inner contours take its place and its later siblings are copied.
TGF_Contour* TGF_Flatten_Contour_Tree(const Signet* signet, const TGF_Contour* first, float step, float tolerance,
                                      char mode);
TGF_Contour* TGF_Flatten_Contour(const Signet* signet, const TGF_Contour* contour, float step, float tolerance,
                                 char mode);
Signet* TGF_Flatten_Signet(const Signet* source, float step, float tolerance, char mode);

float TGF_Point_Angle(float x1, float y1, float x2, float y2, float cx, float cy);
void TGF_Item_Geometry(const TGF_Line_Arc* item, float* x, float* y, float* radius);
const TGF_Line_Arc* TGF_Cyclic_Next(const TGF_Contour* contour, const TGF_Line_Arc* walkStart,
                                    const TGF_Line_Arc* walkEnd, const TGF_Line_Arc* item);
void TGF_Drop_Last_Point(const Signet* signet, TGF_Contour* contour);
bool TGF_Joint_Is_Smooth(const TGF_Line_Arc* first, const TGF_Line_Arc* item);

// The steps of mode 'A'.
struct TGF_Length_Record {
  int32_t count;
  float error;
  float s0, s1;
  float start_x, start_y;
  float end_x, end_y;
  int32_t arc;
  float centre_x, centre_y;
  float radius;
  TGF_Length_Record* next;
};

// The point list being built, with its capacity kept apart from its size.
using TGF_Point_Buffer = std::vector<TGF_Point>;

void TGF_Walk_Range(const TGF_Contour* contour, const TGF_Line_Arc** walkStart, const TGF_Line_Arc** walkEnd);
const TGF_Line_Arc* TGF_Next_Run(const TGF_Contour* contour, const TGF_Line_Arc* walkStart,
                                 const TGF_Line_Arc* walkEnd, const TGF_Line_Arc* r);
TGF_Length_Record* TGF_Add_Length_Record(TGF_Length_Record** first, TGF_Length_Record* previous, float sx, float sy,
                                         float ex, float ey, int32_t arc, float radius);
// Records of the pieces after `from` up to and including `to` (walked with
// TGF_Cyclic_Next when a contour is given, else along `next`).
TGF_Length_Record* TGF_Length_Records(const TGF_Contour* contour, const TGF_Line_Arc* walkStart,
                                      const TGF_Line_Arc* walkEnd, const TGF_Line_Arc* from, const TGF_Line_Arc* to);
void TGF_Emit_Line_Run(const TGF_Contour* contour, const TGF_Line_Arc* walkStart, const TGF_Line_Arc* walkEnd,
                       const TGF_Line_Arc* r, const TGF_Line_Arc* s, TGF_Point_Buffer* points);
// True when a lookahead point was appended.
bool TGF_Emit_Arc_Run(const TGF_Contour* contour, const TGF_Line_Arc* walkStart, const TGF_Line_Arc* walkEnd,
                      const TGF_Line_Arc* s, const TGF_Length_Record* records, size_t len,
                      TGF_Point_Buffer* points);
void TGF_Length_Point(const TGF_Length_Record* records, double s, double* x, double* y);
void TGF_Note_Error(TGF_Length_Record* records, double s, float d2);
void TGF_Reset_Errors(TGF_Length_Record* records);
float TGF_Compare_Runs(TGF_Length_Record* run, const TGF_Length_Record* fit, float step, float tol);
// True when any count changed.
bool TGF_Refine_Counts(TGF_Length_Record* records, float tol);
void TGF_Drop_Last_Record(TGF_Length_Record** records);
void TGF_Free_Length_Records(TGF_Length_Record** records);
void TGF_Flatten_Run(const TGF_Contour* contour, const TGF_Line_Arc* walkStart, const TGF_Line_Arc* walkEnd,
                     const TGF_Line_Arc* r, const TGF_Line_Arc* s, float step, float tol, TGF_Point_Buffer* points);

// Refinement rounds of one arc run at most (coordinates whose float spacing
// exceeds the tolerance never settle).
constexpr int TGF_FLATTEN_MAX_ROUNDS = 30;
// Samples of one comparison at most.
constexpr double TGF_FLATTEN_MAX_SAMPLES = 65536;
