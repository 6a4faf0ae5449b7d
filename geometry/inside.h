// Point-in-contour and contour-in-contour tests: a ray-crossing walk with a
// pseudo-random ray direction and a 9 x 9 table for vertices near the ray,
// and containment of a whole contour by sample points. Results: 0 outside,
// 4 inside or on the boundary. Arcs count as their chords.
#pragma once

#include "geometry/contour.h"

extern const int TGF_Ray_Table[9][9];

// The ray directions' seed: 0 at start; tests and every import reset it.
struct TGF_Ray_State {
  uint32_t seed = 0;
};
extern TGF_Ray_State TGF_Ray;
void TGF_Reset_Ray_Seed(uint32_t seed = 0);

void TGF_Random_Direction(float* p, float* q);
void TGF_Random_Direction_D(double* p, double* q);
int TGF_CCW(float x0, float y0, float x1, float y1, float x2, float y2);
int TGF_CCW_D(double x0, double y0, double x1, double y1, double x2, double y2);
int TGF_Segments_Cross(float ax, float ay, float bx, float by, float cx, float cy, float dx, float dy);
int TGF_Segments_Cross_D(double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy);
int TGF_Side(double value);
int TGF_Side_D(double value);
int TGF_Ray_Class(double s, double a);
int TGF_Ray_Class_D(double s, double a);

bool TGF_Point_In_BBox(float x, float y, const TGF_Contour* contour);
bool TGF_Point_In_BBox_D(double x, double y, const TGF_Contour* contour);
bool TGF_BBox_Contains(const TGF_Contour* a, const TGF_Contour* b);
bool TGF_Contour_BBox_Contains(const TGF_Contour* a, const TGF_Contour* b);
bool TGF_BBoxes_Apart(const TGF_Contour* a, const TGF_Contour* b);

// The ray walks over vertex data.
int TGF_Point_Inside_Point_Data(float x, float y, const TGF_BBox& box, const TGF_Point* points, int32_t n);
int TGF_Point_Inside_Line_Arc_Data(float x, float y, const TGF_BBox& box, const TGF_Line_Arc* first);
int TGF_Point_Inside_XY_Data(float x, float y, const TGF_BBox& box, const TGF_XY_Arrays* xy, int32_t n);
int TGF_Point_Inside_LCx_Data(double x, double y, const TGF_BBox& box, const TGF_LCx_Segment* first);

// Point tests by kind (0 outside the contour's box).
int TGF_Point_Inside(float x, float y, const TGF_Contour* contour);
int TGF_Point_Inside_Point_List(float x, float y, const TGF_Contour* contour);
int TGF_Point_Inside_Line_Arc(float x, float y, const TGF_Contour* contour);
int TGF_Point_Inside_XY_Arrays(float x, float y, const TGF_Contour* contour);
int TGF_Point_Inside_LCx(double x, double y, const TGF_Contour* contour);

// Contour B inside closed contour A.
bool TGF_Contour_Inside(const TGF_Contour* a, const TGF_Contour* b);
bool TGF_Point_List_Contour_Inside(const TGF_Contour* a, const TGF_Contour* b);
bool TGF_Line_Arc_Contour_Inside(const TGF_Contour* a, const TGF_Contour* b);
bool TGF_XY_Contour_Inside(const TGF_Contour* a, const TGF_Contour* b);
bool TGF_LCx_Contour_Inside(const TGF_Contour* a, const TGF_Contour* b);
bool TGF_Point_Array_Inside(const TGF_Contour* a, const TGF_Point* points, int32_t n);
bool TGF_Line_Arc_Inside(const TGF_Contour* a, const TGF_Line_Arc* first);
bool TGF_XY_Arrays_Inside(const TGF_Contour* a, const TGF_XY_Arrays* xy, int32_t n);
bool TGF_LCx_Ring_Inside(const TGF_Contour* a, const TGF_LCx_Segment* first);
