// Point lists as lines and arcs: every run of curve points of a point-list
// contour becomes pairs of circular arcs (biarcs) that follow the spline
// tangents at its points, everything else straight segments. The result is
// a chain or ring of line/circle segments, or a line/arc item list; the
// walkers convert lists, trees and whole Signets.
#pragma once

#include "geometry/contour.h"

// Points are numbered 1 .. count; f .. l is the stretch converted.

// Line/circle segments (colour index and, for a closed source, the ring
// closure from the source contour); tangent scratch from the zone.
TGF_LCx_Segment* TGF_Approx_LCx(const TGF_Contour* source, const TGF_Point* points, int32_t count, int32_t f,
                                int32_t l, int32_t* segmentCount, VM_Zone zone);
TGF_LCx_Segment* TGF_Approx_LCx_All(const TGF_Contour* source, const TGF_Point* points, int32_t count,
                                    int32_t* segmentCount, VM_Zone zone);
TGF_Contour* TGF_Point_Contour_To_LCx(const TGF_Contour* contour, VM_Zone zone);
TGF_Contour* TGF_Point_Contour_List_To_LCx(const TGF_Contour* first, VM_Zone zone);
TGF_Contour* TGF_Point_Contour_Tree_To_LCx(const TGF_Contour* contour, VM_Zone zone);
Signet* TGF_Point_Signet_To_LCx(const Signet* source);

// Line/arc items in the Signet's zone, the start item counted. These forms
// keep their tangent arrays in module state for the length of a call: one
// call at a time.
TGF_Line_Arc* TGF_Approx_Line_Arc(const Signet* signet, const TGF_Point* points, int32_t count, int32_t f,
                                  int32_t l, int32_t* itemCount);
TGF_Line_Arc* TGF_Approx_Line_Arc_All(const Signet* signet, const TGF_Point* points, int32_t count,
                                      int32_t* itemCount);
// The items of points from .. to of a list fitted as a whole, so that the
// part is exactly that piece of the whole list's approximation.
TGF_Line_Arc* TGF_Approx_Line_Arc_Range(VM_Zone zone, const TGF_Point* points, int32_t count, int32_t from,
                                        int32_t to, int32_t* itemCount);
TGF_Contour* TGF_Point_Contour_To_Line_Arc(const Signet* signet, const TGF_Contour* contour);
TGF_Contour* TGF_Point_Contour_List_To_Line_Arc(const Signet* signet, const TGF_Contour* first);
TGF_Contour* TGF_Point_Contour_Tree_To_Line_Arc(const Signet* signet, const TGF_Contour* contour);
Signet* TGF_Point_Signet_To_Line_Arc(const Signet* source);

// True while a line/arc approximation holds its tangent arrays (only during
// a call).
bool TGF_Approx_Tangents_Held();
