// Overlap resolution on line/circle contours: crossing records at the
// joints and between segments, links from each record to the next one met
// along its continuing segment, tracing of new contours by following the
// links, and pruning of the traced tree by orientation per depth. Also the
// line/circle working copies and the drivers that pair contours for the
// crossing search.
#pragma once

#include "geometry/contour.h"

// Recording and tracing.
void TGF_Add_Vertex_Crossings(TGF_Contour* contour);
void TGF_Add_Vertex_Crossings_Work();
void TGF_Link_Crossings();
void TGF_Trace_Line_Arc(TGF_Contour** result, VM_Zone zone);
void TGF_Trace_LCx(TGF_Contour** result, VM_Zone zone);
TGF_Contour* TGF_Add_Uncut_Line_Arc(TGF_Contour* result, const TGF_Contour* tree, VM_Zone zone);
TGF_Contour* TGF_Add_Uncut_LCx(TGF_Contour* result, const TGF_Contour* tree, VM_Zone zone);

// Pruning by orientation. The table holds 1 where a contour of the column's
// orientation is dropped at the row's mode; the next depth's mode follows.
extern const uint8_t TGF_Prune_Table[3][3];
int32_t TGF_Prune_Next_Mode(int32_t mode);
TGF_Contour* TGF_Prune_Subtrees(TGF_Contour* tree, int32_t mode, VM_Zone zone);
TGF_Contour* TGF_Prune_Contours(TGF_Contour* tree, int32_t mode, VM_Zone zone);

// Line/circle working copies of point-list, line/arc and line/circle
// contours (other kinds give none): header kept, orientation known for
// closed ones, box computed, mark cleared.
TGF_Contour* TGF_Contour_To_LCx(const TGF_Contour* contour, VM_Zone zone);
// A contour that gives no copy is skipped alone: its inner contours take
// its place and its later siblings are still copied.
TGF_Contour* TGF_Tree_To_LCx(const TGF_Contour* first, VM_Zone zone);
TGF_Contour* TGF_Contour_Inner_To_LCx(const TGF_Contour* contour, VM_Zone zone);

// The work list of the operation in progress (one at a time): copies on the
// general heap, newest first; `inner` leads to the next older copy, `next`
// back to the newer one.
struct TGF_Work_List {
  TGF_Contour* head = nullptr;
};
extern TGF_Work_List TGF_Work;
void TGF_Push_Work_Copy(const TGF_Contour* contour);
void TGF_Push_Work_Tree(const TGF_Contour* first);
void TGF_Free_Work_List();

// Pairing for the crossing search. A contour is never paired with the
// contours inside it.
void TGF_Self_Intersect_Contour(TGF_Contour* contour);
void TGF_Self_Intersect_Tree(TGF_Contour* first);
void TGF_Self_Intersect_Work();
void TGF_Separate_Collinear_Contour(TGF_Contour* contour);
void TGF_Intersect_Work_Pairs();
bool TGF_Intersect_Contours(TGF_Contour* a, TGF_Contour* b);
void TGF_Intersect_Contour_List(TGF_Contour* c, TGF_Contour* first);
void TGF_Intersect_Contour_Tree(TGF_Contour* c, TGF_Contour* d);
void TGF_Intersect_Siblings(TGF_Contour* first);
void TGF_Intersect_Trees(TGF_Contour* first1, TGF_Contour* first2);
