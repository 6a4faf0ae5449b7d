// Affine transforms of contour elements, contours, trees and Signets (with
// their boxes and side bearings), and the translations, scalings,
// rotations, shears and mirrors built on them. Matrices are 3x3 row-major
// floats applied to column vectors (x, y, 1).
#pragma once

#include "geometry/contour.h"

// Element data.
void TGF_Transform_Points(TGF_Point* points, int32_t count, const float* m);
void TGF_Transform_XY_Arrays(TGF_XY_Arrays* xy, int32_t count, const float* m);
void TGF_Transform_Line_Arc_List(TGF_Line_Arc* first, const float* m);
void TGF_Transform_Poly_Pieces(TGF_Poly_Piece* first, const float* m, VM_Zone zone);
void TGF_Transform_BSpline_Segment(TGF_BSpline_Segment* segment, const float* m);
void TGF_Transform_BSpline_List(TGF_BSpline_Segment* first, const float* m);

// One contour's element (not its inner contours or siblings), its box
// recomputed; a contour with its inner contours; a list with all inner
// contours; a whole Signet.
void TGF_Transform_Contour(const Signet* signet, TGF_Contour* contour, const float* m);
void TGF_Transform_Contour_Tree(const Signet* signet, TGF_Contour* contour, const float* m);
void TGF_Transform_Contour_List(const Signet* signet, TGF_Contour* first, const float* m);
void TGF_Transform_Signet(Signet* signet, const float* m);

void TGF_Translate_Signet(Signet* signet, float tx, float ty);
void TGF_Translate_Contour(const Signet* signet, TGF_Contour* contour, float tx, float ty);
void TGF_Scale_Signet(Signet* signet, float sx, float sy);
void TGF_Scale_Contour(const Signet* signet, TGF_Contour* contour, float sx, float sy);
void TGF_Rotate_Signet(Signet* signet, float a);
void TGF_Rotate_Contour(const Signet* signet, TGF_Contour* contour, float a);
void TGF_Shear_Signet(Signet* signet, float a);
void TGF_Shear_Contour(const Signet* signet, TGF_Contour* contour, float a);
void TGF_Mirror_Signet_X(Signet* signet);
void TGF_Mirror_Signet_Y(Signet* signet);
void TGF_Mirror_Signet_List_X(TGF_Signet_List* list);
void TGF_Mirror_Signet_List_Y(TGF_Signet_List* list);
