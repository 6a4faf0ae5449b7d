// Crossings of line/circle segments: the box pre-tests, the line/line,
// line/circle and circle/circle crossing parameters, the stretching that
// keeps crossings off segment ends, the separation of collinear lines, and
// the crossing list that the overlap-resolving operations trace through.
#pragma once

#include "geometry/contour.h"

// One crossing: a trace arriving along `segment` at parameter t turns onto
// `other` at t_other. Every proper crossing of two segments is recorded
// twice, once from each side.
struct TGF_Crossing {
  TGF_Crossing* next;
  TGF_LCx_Segment* segment;
  double t;
  TGF_LCx_Segment* other;
  double t_other;
  TGF_Crossing* link;
  uint8_t visited;
  double x, y;
};

// The crossing list of the overlap operation in progress (one at a time),
// records in append order on the general heap.
struct TGF_Crossing_List {
  TGF_Crossing* first = nullptr;
  TGF_Crossing* last = nullptr;
};
extern TGF_Crossing_List TGF_Crossings;

// Box pre-tests; touching boxes overlap.
bool TGF_BBox_Overlap(const TGF_BBox* a, const TGF_BBox* b);
bool TGF_BBox_D_Overlap_BBox(const TGF_BBox_D* a, const TGF_BBox* b);
bool TGF_BBox_D_Overlap(const TGF_BBox_D* a, const TGF_BBox_D* b);
bool TGF_BBox_D_Near(const TGF_BBox_D* a, const TGF_BBox_D* b);
bool TGF_Points_Coincide(double ax, double ay, double bx, double by);

// Where the tangent line at A's end meets the tangent line at B's start;
// true when that point lies ahead of A's end and behind B's start (a miter
// point). Nothing is written for parallel tangents.
bool TGF_Tangent_Meet(const TGF_LCx_Segment* a, const TGF_LCx_Segment* b, double* x, double* y);

// Crossing parameters, unbounded; outputs are written only when a crossing
// exists (the result says whether it does).
bool TGF_Line_Line_Params(const TGF_LCx_Segment* a, const TGF_LCx_Segment* b, double* ta, double* tb);
bool TGF_Line_Circle_Params(const TGF_LCx_Segment* line, const TGF_LCx_Segment* circle, double* t1, double* c1,
                            double* t2, double* c2, double* x1, double* y1, double* x2, double* y2);
bool TGF_Circle_Circle_Params(const TGF_LCx_Segment* a, const TGF_LCx_Segment* b, double* a1, double* b1,
                              double* a2, double* b2, double* x1, double* y1, double* x2, double* y2);

// Re-establishes a segment after an end point moved; a circle keeps its
// signed radius and gets a new centre.
void TGF_Refresh_Segment(TGF_LCx_Segment* segment);
// True when the crossing at (ta, tb) lies at an end of A or B other than a
// joint the two share.
bool TGF_Crossing_At_End(double ta, double tb, const TGF_LCx_Segment* a, const TGF_LCx_Segment* b);
// Lengthens the segment at its start (end 0) or end (end 1) by 1e-5 of its
// chord, moving the neighbour's joint along.
void TGF_Stretch_Segment(TGF_LCx_Segment* segment, int end);
// Records the interior crossings of A and B; true when any were recorded.
bool TGF_Intersect_Segments(TGF_LCx_Segment* a, TGF_LCx_Segment* b);
// Moves line A sideways by about 0.001 while line B lies on A's line (at
// most eight times); true when A was moved.
bool TGF_Separate_Collinear(TGF_LCx_Segment* a, const TGF_LCx_Segment* b);

void TGF_Add_Crossing(TGF_LCx_Segment* segment, double t, TGF_LCx_Segment* other, double tOther, double x, double y);
void TGF_Free_Crossings();
