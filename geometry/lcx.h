// Line/circle segments (the LCx kind): a chain or ring of straight and
// circular segments in double precision, with the point and tangent at a
// parameter, sweep and turn angles, and the meeting points of two segments
// offset by a distance (the centre of a fillet touching both).
#pragma once

#include "geometry/contour.h"

constexpr double TGF_PI = 3.141592654;

// Re-establishes a segment's invariants from its end points, kind, centre
// and radius: u, v for a line, Te and bounds for both kinds.
void TGF_LCx_Update(TGF_LCx_Segment* segment);

void TGF_LCx_Point(const TGF_LCx_Segment* segment, double t, double* x, double* y);
void TGF_LCx_Tangent(const TGF_LCx_Segment* segment, double t, double* tx, double* ty);
double TGF_Sweep_Angle(double ax, double ay, double bx, double by, double r);
double TGF_Turn_Angle(double ax, double ay, double bx, double by);
bool TGF_Meet_Line_Line(const TGF_LCx_Segment* a, const TGF_LCx_Segment* b, double d, double* s, double* r,
                        double* x, double* y);
bool TGF_Meet_Line_Circle(const TGF_LCx_Segment* line, const TGF_LCx_Segment* circle, double d, int32_t order,
                          double* s, double* r, double* x, double* y);
bool TGF_Circle_Intersections(double x1, double y1, double r1, double x2, double y2, double r2, double* px1,
                              double* py1, double* px2, double* py2);
// The same with centres 1e-6 apart on an axis still taken as distinct (the
// crossing search).
bool TGF_Circle_Circle_Points(double x1, double y1, double r1, double x2, double y2, double r2, double* px1,
                              double* py1, double* px2, double* py2);
bool TGF_Meet_Circle_Circle(const TGF_LCx_Segment* a, const TGF_LCx_Segment* b, double d, double* s, double* r,
                            double* x, double* y);
