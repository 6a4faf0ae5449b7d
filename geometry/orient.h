// Contour orientation: the sign of the total turning of a closed line/arc
// list or line/circle ring (y up: counter-clockwise is positive), its cache
// in the contour, reversal of the elements, and orienting whole trees so
// that the sense alternates with depth.
#pragma once

#include "geometry/contour.h"

int32_t TGF_Line_Arc_Orientation(const TGF_Line_Arc* first);
int32_t TGF_LCx_Orientation(const TGF_LCx_Segment* first);
int32_t TGF_Contour_Orientation(const TGF_Contour* contour);
void TGF_Update_Orientation(TGF_Contour* contour);
void TGF_Update_Orientation_Tree(TGF_Contour* first);
void TGF_Update_Orientation_Contour(TGF_Contour* contour);
void TGF_Update_Orientation_Signet(Signet* signet);
void TGF_Reverse_Line_Arc(TGF_Line_Arc** first);
void TGF_Reverse_LCx(TGF_LCx_Segment** first);
void TGF_Set_Orientation(TGF_Contour* contour, int32_t wanted);
void TGF_Orient_Contour_Tree(TGF_Contour* first, int32_t a, int32_t b);
void TGF_Orient_Contour(TGF_Contour* contour, int32_t a, int32_t b);
void TGF_Orient_Signet(Signet* signet, int32_t a, int32_t b);
