// The records of contouring: the parameters and tolerances of the current
// pass with the retracted control points met during the passes (one record
// that each contouring entry makes for its call and hands down through the
// pass's work records), and the positions of the outline buffer header and
// contour directory that the contouring entries read and rewrite. The
// intersection tolerances the state reaches are shared by every caller of
// the intersection routines, so contouring is still not reentrant.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "outline/intersect.h"
#include "outline/kxb.h"

// Retracted control points (control points lying on their anchor) that the
// cubic-road pass turned back into ordinary control points.
struct RetractedHandles {
  std::vector<float> x, y;  // entries 0 .. count - 1 hold the positions
  int32_t count = 0;

  // Appends a position (the lists grow as the outline needs).
  bool append(float px, float py);
};

// How far the assembly's curves may stray from the offset points they are
// fitted through, in working units.
constexpr float kAssemblyTolerance = 25.0f;

// The state of one contouring call, which its passes read and set.
struct ContourState {
  float pass_dx = 0;     // x offset distance of the current pass, never negative
  float pass_dy = 0;     // y offset distance of the current pass, never negative
  float pass_sign = 1;   // +1 outward, -1 inward
  bool pass_grows = true;  // whether the contour being offset grows (an outline outward, a counter inward)
  int32_t corner_mode = 1;   // 0 arc joins, 1 mitres, 2 mitres bevelled beyond 135 degrees
  int32_t overlap_mode = 1;  // 0 no clean-up, 1 full clean-up and overlap removal, 3 clean-up without loop cutting
  int32_t snap_enabled = 0;
  float snap_angle = 0;  // radians
  float min_contour_area = 2000;
  float merge_tol_corner = 2;
  float merge_tol_same = 2;
  float collinear_tol = 5;
  // The four tolerances the intersection routines read live in their shared
  // record; the state reaches them there so that one store serves both.
  ContourTolerances& tolerances = contour_tolerances;
  // The retracted control points of the call (the cubic entry's).
  RetractedHandles retracted;

  // How near two stretches of an offset contour, or the two sides of a
  // needle or spur, count as touching: a fortieth of the offset.
  float touch_reach() const { return 0.025f * std::min(pass_dx, pass_dy); }

  // Whether a contour of the nesting depth grows in the current pass (an
  // outline outward, a counter inward): positive when it grows, negative
  // when it shrinks. Unlike pass_grows, which the offset sets, this holds
  // for contours that are only cleaned as well.
  float growth(int depth) const { return pass_sign * (depth % 2 == 0 ? 1.0f : -1.0f); }

  float& pick_tol() { return tolerances.arc_reach; }
  float& cross_margin() { return tolerances.parallel_offset; }
  float& cross_eps() { return tolerances.slope; }
  float& segment_cross_tol() { return tolerances.segment_band; }
};

// The values both contouring entries store at the start of a call (the pass
// fields are rewritten before every pass; corner and overlap mode are the
// caller's).
void contour_state_defaults_(ContourState& state, const int& corner_mode, const int& overlap_mode);

// Temporary labels of the contouring passes.
namespace ContourLabel {
constexpr int16_t kStart = KXB_START;
constexpr int16_t kCorner = KXB_ANCHOR;
constexpr int16_t kCurve = KXB_CONTROL;
constexpr int16_t kTangent = KXB_SOFT;
constexpr int16_t kRetracted = 10014;    // control point lying on its anchor
constexpr int16_t kInnerCorner = 1013;   // pending inner corner, resolved by loop cutting
constexpr int16_t kMark = 1000;          // added to a label at a sharp turn
}  // namespace ContourLabel

// Positions (from 0) of the outline buffer header that the cubic entry reads
// and rewrites; the second set is relative to the position base b held at
// kHeaderBase.
namespace ContourHeader {
constexpr int kHeaderBase = 2;
constexpr int kPointCount = 7;
constexpr int kAdvance = 8;
constexpr int kLsb = 9;
constexpr int kWidth = 10;
constexpr int kRsb = 11;
constexpr int kXMin = 12;
constexpr int kXMax = 13;
constexpr int kYMin = 14;
constexpr int kYMax = 15;
constexpr int kValues = 17;  // the IK entry's header array
// Relative to b: [b + kRelPointCount] ... [b + kRelYMax].
constexpr int kRelPointCount = 4;
constexpr int kRelAdvance = 5;
constexpr int kRelLsb = 6;
constexpr int kRelWidth = 7;
constexpr int kRelRsb = 8;
constexpr int kRelXMin = 9;
constexpr int kRelXMax = 10;
constexpr int kRelYMin = 11;
constexpr int kRelYMax = 12;
}  // namespace ContourHeader

// Words (from 1) of contour k's entry in the IK contour directory: two words
// of total length, then six per contour.
namespace ContourDirWord {
constexpr int kHeaderWords = 2;
constexpr int kWordsPerContour = 6;
constexpr int kStartHi = 1;
constexpr int kStartLo = 2;
constexpr int kDirection = 3;
constexpr int kDepth = 4;
constexpr int kPointCount = 6;
// Position (from 1) of word w of contour k's entry.
constexpr int of(int k, int w) { return kHeaderWords + kWordsPerContour * (k - 1) + w; }
}  // namespace ContourDirWord
