// The stages of a boolean pass that measure and compare its contours: IK
// outlines turned into chains of lines and biarcs in the segment store, the
// boxes, areas, point location and nesting of the contours, the crossing
// list of the two groups and the contour touch test. They work on the
// engine object of the run (bool_engine()).
#pragma once

#include <cstdint>
#include <vector>

#include "outline/boolean/boolrecords.h"
#include "outline/ikarray.h"

// Appends the contours of the IK outline 1..n to the segment store. Tangents
// of smooth runs from the outline library's splines; work1..work3 and
// aux1..aux3 as long as the outline. The first label is set to 12 when the
// store is empty, and the closing point of a run that closes its contour is
// moved onto the contour's start. Status 1 when the store overflows.
void outlinesegments_(const int& n, IkArray<int16_t> label, IkArray<float> x, IkArray<float> y,
                      IkArray<float> work1, IkArray<float> work2, IkArray<float> work3, IkArray<float> aux1,
                      IkArray<float> aux2, IkArray<float> aux3, const int& close, int& segment_count,
                      int& contour_count, int& status);
// The same with the tangents of a natural spline through each run.
void componentsegments_(const int& n, IkArray<int16_t> label, IkArray<float> x, IkArray<float> y,
                        IkArray<float> work1, IkArray<float> work2, IkArray<float> work3, const int& close,
                        int& segment_count, int& contour_count, int& status);
// Lines and biarcs for the run first..last with unit tangents tx, ty (which
// it may correct).
void arcsegments_(const int& first, const int& last, IkArray<const int16_t> label, IkArray<const float> x,
                  IkArray<const float> y, IkArray<float> tx, IkArray<float> ty, int& segment_count, int& status);
void naturaltangents_(const int& first, const int& last, IkArray<const int16_t> label, IkArray<const float> x,
                      IkArray<const float> y, IkArray<float> tx, IkArray<float> ty, IkArray<float> scratch,
                      const int& start);
// The second derivatives and then the unit tangents of the natural spline
// through the run first..last (nothing for first >= last).
void splinesecondderivs_(const int& first, const int& last, IkArray<const float> x, IkArray<const float> y,
                         IkArray<float> mx, IkArray<float> my, IkArray<float> scratch);
void splineunittangents_(const int& first, const int& last, IkArray<const float> x, IkArray<const float> y,
                         IkArray<float> tx, IkArray<float> ty);

// Boxes of the contours and groups; group-2 segments near group 1 marked.
void boolboxes_();
// Twice the signed area of every contour.
void contourareas_();
// -1 inside contour c, +1 outside, 0 within 0.05 of it.
void pointcontour_(const float& px, const float& py, const int& c, int& result);
// The boxes of contour c's segments, as pointcontour_ makes them, for many
// point locations in one contour; and pointcontour_ with those boxes.
void contoursegmentboxes_(const int& c, std::vector<BoolSegmentStore::Box>& boxes);
void pointcontourboxed_(const float& px, const float& py, const int& c,
                        const std::vector<BoolSegmentStore::Box>& boxes, int& result);
void segmentmidpoint_(const float& x1, const float& y1, const float& x2, const float& y2, const float& radius,
                      const int& kind, float& mx, float& my);
// Containers, parents, signs and levels of the contours of each group.
void boolnesting_(int& status);

// The box of segment k ending at the start of segment next (its end points,
// widened to the extremes of an arc's circle that the arc passes).
void boolsegmentbox_(const int& k, const int& next, float& xmin, float& xmax, float& ymin, float& ymax);
// The crossing list of the two groups; status 1 past 2,000 entries.
void boolcrossings_(int& status);
// 1 when the two contours come within 0.1 of each other.
void boolcontourstouch_(const int& contour_a, const int& contour_b, int& touches);
// 1 when a segment of one contour crosses a segment of the other (an exact
// crossing inside their contact zone).
void boolcontourscross_(const int& contour_a, const int& contour_b, int& crosses);
// The same three tests on the segment boxes boolboxes_ made, for callers
// that know them to be those of the segments in the store.
void pointcontourmade_(const float& px, const float& py, const int& c, int& result);
void boolcontourstouchmade_(const int& contour_a, const int& contour_b, int& touches);
void boolcontourscrossmade_(const int& contour_a, const int& contour_b, int& crosses);
