// Corner rounding of line/circle contours: every joint that turns by more
// than 2 degrees becomes a circular fillet touching both neighbours, of the
// left radius where the contour turns left and the right radius where it
// turns right (a radius of 0 keeps those corners sharp). Fillets are runs
// of arcs of at most about 15 degrees each.
#pragma once

#include "geometry/contour.h"

// Cuts A back to pa and B to pb, frees the segments between them and links
// arcs about (cx, cy) from pa to pb (radius -d) in their place.
void TGF_LCx_Insert_Fillet(TGF_LCx_Segment* a, double pax, double pay, double tax, double tay, TGF_LCx_Segment* b,
                           double pbx, double pby, double tbx, double tby, double cx, double cy, double d,
                           VM_Zone zone);
// A rounded copy (in the Signet's zone) of a line/circle contour; the
// source only gets its corners' cusp flags set. N of the copy is its
// segment count. Null for a missing contour or ring.
TGF_Contour* TGF_LCx_Round_Corners(const Signet* signet, TGF_Contour* contour, float rightRadius,
                                   float leftRadius);
// Rounds, in the target (a segment-for-segment copy of the source), the
// source's corners whose second segment carries round_mark.
void TGF_LCx_Round_Marked(VM_Zone zone, TGF_Contour* target, TGF_Contour* source, float rightRadius,
                          float leftRadius);
TGF_Contour* TGF_Round_Contour_List(const Signet* signet, TGF_Contour* first, float rightRadius, float leftRadius);
TGF_Contour* TGF_Round_Contour(const Signet* signet, TGF_Contour* contour, float rightRadius, float leftRadius);
Signet* TGF_Round_Signet(const Signet* source, float rightRadius, float leftRadius);

// The corner whose joint lies within 0.1 of (x, y).
bool TGF_LCx_Find_Corner(const TGF_Contour* contour, double x, double y, TGF_LCx_Segment** a, TGF_LCx_Segment** b);
// One fillet of radius r at the corner from A to B, nothing changed: its
// centre and its touching points on the (possibly widened) neighbours.
bool TGF_LCx_Fillet(const TGF_Contour* contour, TGF_LCx_Segment* a, TGF_LCx_Segment* b, float radius, double* cx,
                    double* cy, double* pax, double* pay, double* pbx, double* pby);
