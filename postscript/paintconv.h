// The painted-path converter of the EPS import: fill, eofill and stroke
// turn every subpath of the current path into a contour of labelled points
// and file it by containment into a contour tree of the current colour.
// Arcs come out as cubic segments, so every point of type 3 is a control
// point and every other point lies on the outline.
#pragma once

#include <vector>

#include "geometry/contour.h"
#include "postscript/item.h"

// The most points the colour trees of one import hold: what the import can
// deliver (29,999). A contour that would reach it is dropped.
constexpr int32_t PS_PAINT_POINT_LIMIT = 30000;

// The points of one contour while it is built; stored once at the end.
struct PS_Point_Builder {
  std::vector<TGF_Point> points;
  // Set when the contour would reach PS_PAINT_POINT_LIMIT points: it can
  // never be delivered, so building stops there.
  bool overflow = false;
};

// Join state of one subpath conversion.
struct PS_Join_State {
  double firstX = 0, firstY = 0;  // direction of the first line, or start tangent of a first arc
  double lastX = 0, lastY = 0;    // end direction of the latest line or arc
};

// The callback on stroke, fill and eofill; always null.
PS_Item* PS_Collect_Paint(Environment* env);
// The Signet of the current colour, found in Color_Signet_List or appended.
Signet* PS_Get_Color_Signet(Environment* env);
void PS_Add_To_Signet(Signet* signet, TGF_Contour* contour);
// One subpath to a point-list contour in the owner's zone (a temporary
// owner without one); *out is null when fewer than two points result or a
// coordinate is not finite.
void PS_Segments_To_Contour(Environment* env, PS_Segment* first, Signet* owner, TGF_Contour** out);
void PS_Append_Point(PS_Point_Builder* contour, int32_t type, double x, double y);
void PS_Curve_To_Points(PS_Point_Builder* contour, const PS_Segment* curve);
void PS_Arc_To_Points(PS_Point_Builder* contour, const PS_Segment* arc, PS_Join_State* join);
// The type of an arc's end point by the segment that follows it (null at
// the end of the subpath); true when the sampled form would want an extra
// point before the end.
bool PS_Arc_End_Type(PS_Point_Builder* contour, const PS_Segment* arc, float endX, float endY, double tangentX,
                     double tangentY, const PS_Join_State* join, int32_t* type);
// Removes the point at a 1-based position; a closed contour keeps its
// first and last points equal.
void PS_Remove_Point(PS_Point_Builder* contour, bool closed, int32_t position);
// The angle between two vectors in degrees (0 for a zero vector, and for a
// vector too large to measure, which prints one warning per import).
double PS_A_E(double x1, double y1, double x2, double y2);
bool PS_Same_Direction(double x1, double y1, double x2, double y2);
int32_t PS_Curvature_Sign(const double* x, const double* y, double t);
bool PS_Opposite_Bend(double a, double b, double c, double d, const double* x, const double* y, double t);
// The angle warning starts again with every import; true once it printed.
void PS_Reset_Angle_Warning();
bool PS_Angle_Warning_Given();
