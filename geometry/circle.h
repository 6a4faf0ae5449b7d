// Circle geometry: the signed-radius convention (a positive radius puts the
// centre left of the chord, so the short arc runs counter-clockwise), arc
// centres from end points, the side test and tangent rotation of the curve
// approximation, and the depth parity of a contour in its tree.
#pragma once

#include "geometry/contour.h"

float TGF_Sign(float x);
double TGF_Sign_D(double x);
bool TGF_Circle_Center(float x1, float y1, float x2, float y2, float r, float* cx, float* cy);
bool TGF_Circle_Center_Min(float x1, float y1, float x2, float y2, float r, float minChord, float* cx, float* cy);
bool TGF_Circle_Center_D(double x1, double y1, double x2, double y2, double r, double* cx, double* cy);
bool TGF_Circle_Center_Height_D(double x1, double y1, double x2, double y2, double r, double* cx, double* cy,
                                double* height);
void TGF_Opposite_Sides(double ax, double ay, double bx, double by, double cx, double cy, double* crossB,
                        double* crossC, double* dotB, double* dotC, int32_t* side);
bool TGF_Rotate_Tangent(int32_t k, double b1, double c1, double b2, double c2, double* vx, double* vy);
int TGF_Is_Outer_Contour(const Signet* signet, const TGF_Contour* contour);
