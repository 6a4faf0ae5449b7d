// Overlap removal on whole trees: line/circle copies run through the
// crossing engine in a fixed order of steps and come back as a new
// overlap-free tree of line/arc contours. The sources never change.
#pragma once

#include "geometry/contour.h"

// The union of trees A and B (either may be empty) in the zone, oriented
// counter-clockwise at the top and alternating inwards.
void TGF_Merge_Contour_Trees(const TGF_Contour* a, const TGF_Contour* b, TGF_Contour** result, VM_Zone zone);

// New Signets on the general heap, named like the (first) source; a null
// source gives a null result.
void TGF_Combine_Signets(const Signet* a, const Signet* b, int32_t mode, Signet** out);
void TGF_Retrace_Signets(const Signet* a, const Signet* b, Signet** out);
void TGF_Union_Signet(const Signet* s, Signet** out);
void TGF_Normalize_Signet(const Signet* s, Signet** out);
void TGF_Union_Signet_Subtrees(const Signet* s, Signet** out);
