// Stroke outlining: the outline of the area a pen of half width w paints
// along a contour, with the line caps (0 butt, 1 round, 2 projecting
// square), line joins (0 miter, 1 round, 2 bevel) and miter limit of the
// PostScript graphics state. Every source segment gets a closed ring (left
// side, end connector, right side, start connector); the rings are joined
// at the source's vertices and the self-overlaps traced away.
#pragma once

#include "geometry/contour.h"

// The stroke outline of one contour (not its siblings or inner contours):
// a new line/arc tree in the zone whose contours carry the source's colour
// index; null for a null contour.
TGF_Contour* TGF_Offset_Contour_Tree(const TGF_Contour* contour, float w, int32_t cap, int32_t join, float limit,
                                     VM_Zone zone);
// The same on a line/circle contour, giving a line/circle tree.
TGF_Contour* TGF_Stroke_Contour(const TGF_Contour* contour, double w, int32_t cap, int32_t join, double limit,
                                VM_Zone zone);

// Sides: the segment moved by w to its left in its own direction (w > 0)
// or by |w| to its right in the opposite direction (w <= 0).
TGF_LCx_Segment* TGF_Stroke_Side_Line(const TGF_LCx_Segment* s, double w, VM_Zone zone);
TGF_LCx_Segment* TGF_Stroke_Side_Circle(const TGF_LCx_Segment* s, double w, VM_Zone zone);
TGF_LCx_Segment* TGF_Stroke_Side(const TGF_LCx_Segment* s, double w, VM_Zone zone);

// Connectors from the last piece of chain A to the first piece of chain B.
TGF_LCx_Segment* TGF_Connect_Straight(TGF_LCx_Segment* a, TGF_LCx_Segment* b, VM_Zone zone);
void TGF_Connect_Round(TGF_LCx_Segment* a, TGF_LCx_Segment* b, double cx, double cy, double w, double angle,
                       VM_Zone zone);
void TGF_Connect_Miter(TGF_LCx_Segment* a, TGF_LCx_Segment* b, VM_Zone zone);
void TGF_Extend_Square(TGF_LCx_Segment* side, double w, VM_Zone zone);

// The closed ring round one source segment; returns the piece just before
// the left side (the handle).
TGF_LCx_Segment* TGF_Stroke_Segment_Outline(const TGF_LCx_Segment* s, double w, int32_t cap, VM_Zone zone);
void TGF_Nudge_Joint(double w, TGF_LCx_Segment* a);
// Joins the outline so far (open end connector A) with the ring of source
// segment S (handle B) at S's start; returns the new open end connector.
TGF_LCx_Segment* TGF_Stroke_Join(TGF_LCx_Segment* a, TGF_LCx_Segment* b, const TGF_LCx_Segment* s, double w,
                                 int32_t join, double limit, VM_Zone zone);
// A new line/circle tree without self-overlaps; frees the input tree.
TGF_Contour* TGF_Clean_Stroke_Outline(TGF_Contour* tree, VM_Zone zone);
void TGF_Set_Color_Tree(TGF_Contour* first, int32_t color);
