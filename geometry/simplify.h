// Contour clean-up: repeated points, zero-length pieces and joints that run
// straight on or straight back are removed kind by kind at a relative
// tolerance, and contours left degenerate are taken out of their tree.
#pragma once

#include "geometry/contour.h"

// The removal list of the tree clean-up in progress (one at a time): cells
// on the general heap.
struct TGF_Contour_Cell {
  TGF_Contour_Cell* next;
  TGF_Contour* contour;
};
struct TGF_Removal_List {
  TGF_Contour_Cell* first = nullptr;
};
extern TGF_Removal_List TGF_Removals;
void TGF_Append_Contour_Cell(TGF_Contour_Cell** head, TGF_Contour* contour);

// Same point: |a - b| <= tol * (|b| + 1) in x and in y (b the later point).
bool TGF_Points_Near(TGF_Point a, TGF_Point b, float tol);

void TGF_Simplify_Signet(Signet* signet, float tol);
void TGF_Simplify_Contour_Tree(TGF_Contour** root, float tol, VM_Zone zone);
void TGF_Remove_Outer_Contours(Signet* signet);
void TGF_Simplify_Tree_Walk(TGF_Contour* contour, float tol, VM_Zone zone);
void TGF_Simplify_Tree_Contour(TGF_Contour* contour, float tol, VM_Zone zone);
// A contour left degenerate is freed and the pointer nulled.
void TGF_Simplify_Contour(TGF_Contour** contour, float tol, VM_Zone zone);

// Per kind.
void TGF_Simplify_Point_List(TGF_Contour* contour, float tol, VM_Zone zone);
void TGF_Simplify_Line_Arc_Chain(TGF_Contour* contour, float tol, VM_Zone zone);
void TGF_Simplify_XY_Arrays(TGF_Contour* contour, float tol, VM_Zone zone);
void TGF_Drop_Empty_Poly_Pieces(TGF_Contour* contour, VM_Zone zone);
void TGF_Drop_Empty_BSpline_Segments(TGF_Contour* contour, VM_Zone zone);
void TGF_Simplify_LCx_Ring(TGF_Contour* contour, double tol, VM_Zone zone);
// Removes *segment, merging it into its successor; *segment receives the
// segment to examine next (null: the walk ends).
void TGF_LCx_Remove_Segment(TGF_Contour* contour, VM_Zone zone, TGF_LCx_Segment** segment);
void TGF_Refresh_Segment_Or_Line(TGF_LCx_Segment* segment);
