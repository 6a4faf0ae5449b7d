// Box primitives: adding points and boxes to boxes, and the exact box of a
// circular arc from its end points, centre and signed radius.
#pragma once

#include "geometry/contour.h"

void TGF_BBox_Add_Point(TGF_BBox* box, float x, float y);
void TGF_BBox_D_Add_Point(TGF_BBox_D* box, double x, double y);
void TGF_BBox_Add_Box(TGF_BBox* result, const TGF_BBox* first, const TGF_BBox* second);
void TGF_Arc_BBox(TGF_BBox* result, float x1, float y1, float x2, float y2, float cx, float cy, float radius);
void TGF_Arc_BBox_D(TGF_BBox_D* result, double x1, double y1, double x2, double y2, double cx, double cy,
                    double radius);
