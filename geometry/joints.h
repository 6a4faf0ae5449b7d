// Direction changes at the joints of line/arc item lists: the unsigned
// angle between the arriving and leaving directions (smooth joints versus
// corners) and the signed turning angle. A closed list's closing joint is
// measured against its first piece.
#pragma once

#include "geometry/contour.h"

void TGF_Line_Arc_Item_Values(const TGF_Line_Arc* item, float* x, float* y, float* radius);
float TGF_Line_Arc_Joint_Angle(const TGF_Line_Arc* first, const TGF_Line_Arc* q, float minChord, int32_t* flag,
                               float* cx, float* cy);
float TGF_Line_Arc_Turn_Angle(const TGF_Line_Arc* first, const TGF_Line_Arc* q);
