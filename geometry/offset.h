// Area offset: every contour of a tree moved parallel by a distance (to the
// left of its direction of travel), the joints repaired, contours that
// would vanish removed, self-overlaps cut away per contour and the contours
// resolved against each other into one overlap-free line/arc tree. A
// positive distance grows the filled area, a negative one shrinks it.
#pragma once

#include "geometry/contour.h"

// Single segments and rings.
void TGF_Offset_Line(TGF_LCx_Segment* segment, double d);
void TGF_Offset_Circle(TGF_LCx_Segment* segment, double d);
void TGF_Offset_Segment(TGF_LCx_Segment** segment, double d);
void TGF_Offset_Ring(TGF_Contour* contour, double d);
// Offsets every contour of the list under *tree (the root of the tree the
// list belongs to), removing shrinking contours narrower than 2 |d|; their
// inner contours are re-inserted into *tree by containment.
void TGF_Offset_Tree(TGF_Contour** tree, TGF_Contour* first, double d, VM_Zone zone);

// Joint repair after an offset.
void TGF_Move_Joint(TGF_LCx_Segment* a, TGF_LCx_Segment* b, double x, double y);
void TGF_Insert_Line_Joint(TGF_LCx_Segment* a, TGF_LCx_Segment* b);
void TGF_Insert_Arc_Joint(TGF_LCx_Segment* a, TGF_LCx_Segment* b, double d);
void TGF_Repair_Joint(TGF_LCx_Segment* a, TGF_LCx_Segment* b, double d);
void TGF_Repair_Joints(TGF_Contour* contour, double d);
void TGF_Repair_Joints_Tree(TGF_Contour* first, double d);
void TGF_Join_Start_To_End(TGF_LCx_Segment* a, TGF_LCx_Segment* b);

// Segments whose bounds are at most 1e-6 wide and high.
void TGF_Remove_Tiny_Segments(TGF_Contour* contour, VM_Zone zone);
void TGF_Remove_Tiny_Segments_Tree(TGF_Contour* first, VM_Zone zone);

// A new line/circle tree (general heap) holding each contour's loops that
// run its own way; the input contours are freed.
TGF_Contour* TGF_Resolve_Self_Overlaps(TGF_Contour* first, VM_Zone zone);

// The area offset proper; sources are never changed, results are line/arc
// trees in the zone (a null source gives null).
void TGF_Grow_Contour_Tree(const TGF_Contour* first, TGF_Contour** result, float d, VM_Zone zone);
void TGF_Grow_Contour(const TGF_Contour* contour, TGF_Contour** result, float d, VM_Zone zone);
void TGF_Grow_Single_Contour(const Signet* signet, const TGF_Contour* contour, TGF_Contour** result, float d);
void TGF_Grow_Signet(const Signet* source, Signet** out, float d);
