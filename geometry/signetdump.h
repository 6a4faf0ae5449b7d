// Diagnostic text dumps of Signets and contour trees (the library's output
// sink, standard output by default) and counts of contours and points. The
// labels, German words included, belong to the format.
#pragma once

#include "geometry/contour.h"

void TGF_Dump_Signet(const Signet* signet, bool verbose);
void TGF_Dump_Contour_Tree(const TGF_Contour* first, bool outer, int32_t indent, bool verbose);
void TGF_Dump_Contour_With_Inner(const TGF_Contour* contour, bool outer, int32_t indent, bool verbose);
void TGF_Dump_Contour(const TGF_Contour* contour, bool outer, int32_t indent, bool verbose);

// Element data of one contour by kind.
void TGF_Dump_Points(const TGF_Contour* contour, int32_t indent, bool verbose);
void TGF_Dump_Line_Arc(const TGF_Contour* contour, int32_t indent, bool verbose);
void TGF_Dump_XY(const TGF_Contour* contour, int32_t indent, bool verbose);
void TGF_Dump_Poly(const TGF_Contour* contour, int32_t indent, bool verbose);
void TGF_Dump_BSpline(const TGF_Contour* contour, int32_t indent, bool verbose);
void TGF_Dump_LCx(const TGF_Contour* contour, int32_t indent, bool verbose);

// Counts over a Signet's tree (the top level is outer, the sense flips with
// each depth) and per contour.
void TGF_Signet_Statistics(const Signet* signet, int32_t* contours, int32_t* inner, int32_t* outer, int32_t* points,
                           int32_t* corners, int32_t* curves, int32_t* tangents);
void TGF_Contour_Counts(const TGF_Contour* contour, int32_t* points, int32_t* corners, int32_t* curves,
                        int32_t* tangents);
