// Closing contours whose ends meet (both ends snapped to their midpoint),
// the Closed flag over trees, moving open contours into their own Signet,
// and joining open line/arc contours end to end.
#pragma once

#include "geometry/contour.h"

// The library-wide close tolerance, 1e-6 until set.
struct TGF_Close_State {
  float tolerance = 1e-6f;
};
extern TGF_Close_State TGF_Close;
float TGF_Set_Close_Tolerance(float tolerance);
void TGF_Reset_Close_Tolerance();

int TGF_Close_Points(TGF_Point* points, int32_t n);
int TGF_Close_Line_Arc(TGF_Line_Arc* first);
int TGF_Close_Contour(TGF_Contour* contour);
void TGF_Close_Tree(TGF_Contour* first);
void TGF_Close_Signet(Signet* signet);
Signet* TGF_Extract_Open_Contours(Signet* signet);
void TGF_Add_To_Color_Signet(Signet** color, const TGF_Contour* contour);
void TGF_Join_Open_Contours(Signet* signet, float tolerance);
void TGF_Close_Open_Line_Arcs(TGF_Contour* first, float tolerance);
void TGF_Line_Arc_Ends(const TGF_Contour* contour, TGF_Line_Arc** first, TGF_Line_Arc** last);
void TGF_Set_Closed(TGF_Contour* contour, uint8_t flag);
void TGF_Tree_Set_Closed(TGF_Contour* first, uint8_t flag);
void TGF_Signet_Set_Closed(Signet* signet, uint8_t flag);
