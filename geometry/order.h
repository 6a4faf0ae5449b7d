// Containment order of contour trees (a contour inside another hangs on its
// inner list; no two contours of one level lie inside each other) and the
// start points of closed point lists. Sibling chains are walked by
// iteration; only inner levels recurse, so a level of any length is safe.
#pragma once

#include "geometry/contour.h"

TGF_Contour* TGF_Insert_Contour(TGF_Contour* level, TGF_Contour* chain);
// The same insertion with another test of "b lies inside a".
TGF_Contour* TGF_Insert_Contour_By(TGF_Contour* level, TGF_Contour* chain,
                                   bool (*inside)(const TGF_Contour* a, const TGF_Contour* b));
TGF_Contour* TGF_Sort_Contours(TGF_Contour* level, TGF_Contour* tree);
void TGF_Sort_Signet(Signet* signet);
void TGF_Set_Start_Point(TGF_Contour* contour);
void TGF_Tree_Set_Start_Points(TGF_Contour* root);
void TGF_Signet_Set_Start_Points(Signet* signet);
