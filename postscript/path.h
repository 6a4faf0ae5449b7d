// Path records and their constructors, the cubic polynomials of curve
// segments, and the matrix helpers the path, painting and font operators
// share. All path coordinates are device space.
#pragma once

#include "postscript/item.h"

// Constructors: walk from the anchor (a list head or a record's link) to the
// end of the chain and link the new record there. Null when the zone
// refuses a record.
PS_Subpath* PS_Add_Subpath(Environment* env, PS_Subpath** anchor);
// A chain that ends in a moveto gets that moveto's point overwritten.
PS_Segment* PS_Add_Segment_Moveto(Environment* env, PS_Segment** anchor, float x, float y);
PS_Segment* PS_Add_Segment_Lineto(Environment* env, PS_Segment** anchor, float x0, float y0, float x1, float y1);
PS_Segment* PS_Add_Segment_Closepath(Environment* env, PS_Segment** anchor, float x0, float y0, float x1,
                                     float y1);
PS_Segment* PS_Add_Segment_Curveto(Environment* env, PS_Segment** anchor, float x0, float y0, float x1, float y1,
                                   float x2, float y2, float x3, float y3);
PS_Segment* PS_Add_Segment_Arc(Environment* env, PS_Segment** anchor, float startX, float startY, float Xa,
                               float Ya, float R1, float R2, float R3, float R4, float P1, float P2, uint8_t O);

double PS_Poly_Value(const double* c, double t);
double PS_Poly_Derivative(const double* c, double t);
double PS_Poly_Second_Derivative(const double* c, double t);

// The device point of an arc segment at an angle in degrees.
void PS_Arc_Point(const PS_Segment* arc, double degrees, float* x, float* y);
// The end point of any segment (an arc's at P2).
void PS_Segment_End(const PS_Segment* segment, float* x, float* y);

// Tangent geometry of arcto in user space: from P0 over P1 towards P2 with
// radius r. False for a leg of length 0. Collinear legs give both tangent
// points at P1 and no arc (degenerate).
struct PS_Arcto_Result {
  float t1x, t1y, t2x, t2y;  // tangent points
  float cx, cy;              // centre
  float angle1, angle2;      // degrees in [0, 360)
  uint8_t direction;         // 1 left (counterclockwise), 0 right
  bool degenerate;
};
bool PS_Arcto_Tangents(float x0, float y0, float x1, float y1, float x2, float y2, float r, PS_Arcto_Result* out);

// Matrices: [a b c d tx ty] array items and nine row-major floats.
PS_Item* PS_MTH_Check_Matrix_Item(Environment* env, PS_Item* item);
void PS_MTH_Matrix_Item_To_Matrix(PS_Item* item, float* m);
void PS_MTH_Matrix_To_Matrix_Item(Environment* env, const float* m, PS_Item* item);
void PS_MTH_Transform_Point(float* x, float* y, const float* m);
void PS_MTH_Transform_Delta(float* dx, float* dy, const float* m);
void PS_MTH_Transform_Items(Environment* env, PS_Item* x, PS_Item* y, const float* m, PS_Item** rx, PS_Item** ry);
void PS_MTH_Transform_Delta_Items(Environment* env, PS_Item* x, PS_Item* y, const float* m, PS_Item** rx,
                                  PS_Item** ry);
PS_Item* PS_MTH_Create_Matrix_Item(Environment* env);
void PS_MTH_Load_Default_Matrix(Environment* env, PS_GState* state);
// After a change of the CTM: the inverse again, and the user current point
// from the device current point.
void PS_MTH_CTM_Changed(PS_GState* state);
