// Kind conversions between line/arc lists and line/circle rings, copies of
// point-list, line/arc and line/circle contours, trees and Signets, and
// copies of mixed-kind contours between Signets. A contour of a kind that a
// copy cannot take is skipped alone: its inner contours take its place and
// its later siblings are copied as well.
#pragma once

#include "geometry/contour.h"

// Line/circle to line/arc.
TGF_Line_Arc* TGF_LCx_To_Line_Arc_List(const TGF_LCx_Segment* ring, VM_Zone zone);
TGF_Contour* TGF_LCx_To_Line_Arc(const TGF_Contour* contour, VM_Zone zone);
TGF_Contour* TGF_LCx_To_Line_Arc_Tree(const TGF_Contour* contour, VM_Zone zone);
Signet* TGF_LCx_To_Line_Arc_Signet(const Signet* source);

// Line/arc to line/circle (ends meeting within 1e-6 relative close the ring).
TGF_LCx_Segment* TGF_Line_Arc_To_LCx_Ring(const TGF_Line_Arc* first, VM_Zone zone);
TGF_Contour* TGF_Line_Arc_To_LCx(const TGF_Contour* contour, VM_Zone zone);
TGF_Contour* TGF_Line_Arc_To_LCx_Tree(const TGF_Contour* contour, VM_Zone zone);
Signet* TGF_Line_Arc_To_LCx_Signet(const Signet* source);

// Line/circle copies (ring or chain kept).
TGF_LCx_Segment* TGF_Copy_LCx_Ring(const TGF_LCx_Segment* first, VM_Zone zone);
TGF_Contour* TGF_Copy_LCx(const TGF_Contour* contour, VM_Zone zone);
TGF_Contour* TGF_Copy_LCx_Tree(const TGF_Contour* contour, VM_Zone zone);
TGF_Contour* TGF_Copy_LCx_With_Inner(const TGF_Contour* contour, VM_Zone zone);
Signet* TGF_Copy_LCx_Signet(const Signet* source);

// Line/arc copies in a Signet's zone.
void TGF_Copy_Line_Arc_List(const Signet* target, const TGF_Line_Arc* first, TGF_Line_Arc** out);
TGF_Contour* TGF_Copy_Line_Arc(const Signet* target, const TGF_Contour* contour);
void TGF_Copy_Line_Arc_Tree(const Signet* target, const TGF_Contour* contour, TGF_Contour** out);
void TGF_Copy_Line_Arc_Signet(const Signet* source, Signet** out);

// Point-list copies in a Signet's zone.
TGF_Contour* TGF_Copy_Points(const Signet* target, const TGF_Contour* contour);
TGF_Contour* TGF_Copy_Points_Tree(const Signet* target, const TGF_Contour* contour);
TGF_Contour* TGF_Copy_Points_With_Inner(const Signet* target, const TGF_Contour* contour);
Signet* TGF_Copy_Points_Signet(const Signet* source);

// Mixed kinds between Signets.
TGF_Contour* TGF_Copy_Contour_Into(const Signet* target, const TGF_Contour* contour);
TGF_Contour* TGF_Copy_Contour_List(const Signet* target, const TGF_Contour* contour);
TGF_Contour* TGF_Copy_Contour_With_Inner(const Signet* target, const TGF_Contour* contour);
Signet* TGF_Copy_Signet(const Signet* source);
void TGF_Merge_Signet_Copy(Signet** target, const Signet* source);
void TGF_Append_Signet_Copy(Signet** target, const Signet* source);
