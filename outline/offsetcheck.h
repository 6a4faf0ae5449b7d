// A check of a contouring result against the exact offset of its source,
// both filled non-zero: no piece of the offset wider than a tolerance is
// missing from the result. Growing, every point of the source and every
// point nearer to it than the offset less the tolerance is covered (the
// round offset, which every mitred one holds); a crack of the result
// thinner than the tolerance, where two of its curves nearly meet inside
// the grown band, loses nothing. Shrinking, every point of
// the source deeper than the offset and the tolerance is covered, but
// where a mitre at a notch of the source cuts deeper than that. The check
// samples the source's box on a grid, so it may miss a thin piece; what it
// finds missing is missing.
#pragma once

#include <cstdint>
#include <vector>

// Cubic points (12 starts a contour, 14 a control point, two between
// anchors), in one set of units. d: the offset, positive to grow. False
// when a piece is missing, or a point of the result is not a finite
// number; true also when the outlines are too large to check in a bounded
// time.
bool offset_keeps_pieces(const std::vector<int16_t>& source_labels, const std::vector<float>& source_x,
                         const std::vector<float>& source_y, const std::vector<int16_t>& result_labels,
                         const std::vector<float>& result_x, const std::vector<float>& result_y, double d,
                         double tolerance);
