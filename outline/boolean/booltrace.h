// The trace of a boolean pass: the crossing list ordered along each group's
// contours, the contact zones of every contour pair joined, each zone
// entry given its side of the other group, junctions chosen, and the result
// contours traced through them or taken over whole.
#pragma once

#include <string>

#include "outline/boolean/boolrecords.h"

// The whole trace stage; status 1 when a stage fails.
void booltrace_(int& status);
// Orders group g's entries by segment and position, zone by zone.
void boolorder_(const int& g);

// Contact zones of a contour pair.
void boolshared_(const int& c1, const int& c2, int& status);
void zonerelation_(const int& a_open, const int& a_close, const int& b_open, const int& b_close,
                   const int& a_close_seg, const float& a_open_t, const float& a_close_t, const int& a_open_moved,
                   const int& a_close_at_end, const int& g, const int& first_seg, const int& last_seg, int& related,
                   int& b_open_covered, int& b_close_covered);
void crossdistance_(const int& p, const int& q, const int& g, float& d);

// Intervals and sides.
void boolintervals_(int& status);
void boolclassify_();
void boolresolve_(int& status);
void crosstangents_(const int& c, const int& v, float& tin_x, float& tin_y, float& tout_x, float& tout_y,
                    int& status);
void intervalside_(const int& g, const int& j, int& side);

// Contact decisions and trace kinds.
void boolcontactflags_();
void boolcontactsides_();
void boolcontactchoice_();
void booltracekinds_();
void setzonekinds_(const int& id, const int (&values)[2], const int& clear);
void contourancestry_(const int& a, const int& b, int& res);
void zonegap_(const int& a, const int& b, const int& g, const int& sel, int& res);
void zonesort_(const int& g, const int& j, const int& choice);

// Result tracing.
void booltracecontours_(int& status);
void boolwholecontours_(int& status);

// One line per result contour: "traced i: k(kind x y) ..." with the trace
// entries of group 1 and 2 alternately, or "whole i: contour c".
std::string bool_trace_dump();
