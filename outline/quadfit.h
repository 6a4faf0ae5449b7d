// The quadratic road: span fits of one or two quadratic controls to samples
// of a cubic curve, quadratic segments to cubic ones and back at segment and
// outline level, and the rebuild of a quadratic outline after a tool worked
// on its cubic form.
//
// Span fits and the outline routines index from 0 (element j + 1 of a view
// is point j); quadratic_to_cubic_ counts from 1 like the IK routines.
#pragma once

#include <cstdint>
#include <functional>

#include "outline/ikarray.h"

// ---- span fits (samples 0..n) -----------------------------------------------------------

// 1 with the meeting point I of the end tangent lines when they lie on
// opposite sides of the chord and neither runs along it; w := 0.48.
int tangent_lines_meet_(int n, IkArray<const float> x, IkArray<const float> y, const float& t0x, const float& t0y,
                        const float& t1x, const float& t1y, float& ix, float& iy, float& w);
int tangent_apex_(int n, IkArray<const float> x, IkArray<const float> y, const float& t0x, const float& t0y,
                  const float& t1x, const float& t1y, float& cx, float& cy, int16_t& count);
// count (preset by the caller): 0 straight, 1 or 2 controls; error above the
// tolerance while count is positive means the span must be cut.
int16_t quad_fit_free_(int n, IkArray<const float> x, IkArray<const float> y, const float& t0x, const float& t0y,
                       const float& t1x, const float& t1y, float& c1x, float& c1y, float& c2x, float& c2y,
                       const float& tol, float& err, int16_t& count);
void quad_fit_tangents_(int n, IkArray<const float> x, IkArray<const float> y, const float& t0x, const float& t0y,
                        const float& t1x, const float& t1y, float& c1x, float& c1y, float& c2x, float& c2y,
                        const float& tol, float& err, int16_t& count);

// ---- segments -------------------------------------------------------------------------------

// Cubic controls of the quadratic A, Q, B (both at the chord's midpoint when
// Q lies exactly on the chord line).
void quadratic_controls_(const float& ax, const float& ay, const float& qx, const float& qy, const float& bx,
                         const float& by, float& c1x, float& c1y, float& c2x, float& c2y);
// Every contour of a quadratic outline as cubic segments (labels 12, 13 after
// a line, 15 after a curve, 14 controls). Status 0 or 17 (output full).
void quadratic_to_cubic_(IkArray<const int16_t> dir, IkArray<const int16_t> labels, IkArray<const float> x,
                         IkArray<const float> y, IkArray<int16_t> olabels, IkArray<float> ox, IkArray<float> oy,
                         const int& capacity, int& count, int& status);
// Quadratic pieces for samples 0..n of one cubic curve (unit tangents and
// tags per sample), appended at output index count (raised per point):
// controls 14 with tag -1, piece ends 15 with their sample's tag; scaled.
// Mode 0 fixed-tangent fits, 1 free fits first, 2 as 1 while flag is 0;
// other modes act as 0. Returns 0, or 17 when the output views are full.
// A fit is taken only with every control computed and, when check is given,
// when check (samples first..last, control count, controls) says the pieces
// stay within the tolerance of the curve itself; otherwise the run splits.
using QuadPieceCheck = std::function<bool(int first, int last, int controls, float c1x, float c1y, float c2x,
                                          float c2y)>;
int fit_quadratic_run_(int n, const float& scale, const float& tolerance, IkArray<const float> x,
                       IkArray<const float> y, IkArray<const float> tx, IkArray<const float> ty,
                       IkArray<const int32_t> tags, int& count, IkArray<int16_t> olabels, IkArray<float> ox,
                       IkArray<float> oy, IkArray<int32_t> otags, int mode, int flag,
                       const QuadPieceCheck& check = nullptr);

// ---- outlines -------------------------------------------------------------------------------

struct be_segment {
  int32_t type;   // 1 line, 2 curve, 0 a contour of one point
  int32_t flags;  // bit 1 first of its contour, bit 2 last, bit 4 (quadratic)
                  // the control is the contour's start point
  float xa, ya, xe, ye, xc1, yc1, xc2, yc2;
};
struct qq_segment {
  int32_t type;
  int32_t flags;
  float xa, ya, xe, ye, xc, yc;
};

// Contour spans: from the point labelled 12 at or after `from` to the point
// before the next 12 (or the last point). 0 when there is none.
int next_contour_span_(int count, IkArray<const int16_t> labels, int from, int& first, int& last);
// Segments of every contour; the lists must hold count entries. A
// quadratic contour that starts at a control point (closing label 14) is
// read from the on-curve point after its start, its last segment running
// through the start's control.
int be_segments_(int count, IkArray<const int16_t> labels, IkArray<const float> x, IkArray<const float> y,
                 IkArray<be_segment> out);
int qq_segments_(int count, IkArray<const int16_t> labels, IkArray<const float> x, IkArray<const float> y,
                 IkArray<qq_segment> out);

// Quadratic outline to cubic (target other than 'i') or IK ('i'), scaled by
// target em / source em, with the header rebuilt (xMin moved into the left
// bearing). capacity: room of the caller's arrays. Status as the kernels'.
void qq_to_be_outline_(IkArray<int16_t> labels, IkArray<float> x, IkArray<float> y, int& count, const int& capacity,
                       const int& char_number, const float& width, float* header, IkArray<int16_t> dir,
                       const int& dir_size, const char& target, int target_em, int source_em, int& status);

// Cubic outline to quadratic, contour by contour; scale applies to the
// output, tolerance to the sampled curves (input units). Returns 0 or 17.
int be_to_qq_outline_(IkArray<const int16_t> labels, IkArray<const float> x, IkArray<const float> y, int count,
                      int contours, IkArray<const int32_t> ends, float scale, float tolerance,
                      IkArray<int16_t> olabels, IkArray<float> ox, IkArray<float> oy, IkArray<int32_t> sources,
                      int& ocount, int capacity, int mode);
int be_to_qq_contour_(IkArray<const int16_t> labels, IkArray<const float> x, IkArray<const float> y, int first,
                      int last, float scale, float tolerance, IkArray<int16_t> olabels, IkArray<float> ox,
                      IkArray<float> oy, IkArray<int32_t> sources, int& ocount, int capacity, int mode);

// Marks and removes the on-curve points (13) lying within `within` (1 unit
// unless given) of the midpoint of two control neighbours.
void qq_drop_implied_(int& count, IkArray<int16_t> labels, IkArray<float> x, IkArray<float> y, float within = 1);

// Quadratic outline (implied points explicit) to cubic, exactly. Returns 0,
// or 17 when the output would pass capacity (output count then = stored).
// A contour that starts at a control point starts its cubic form at the
// on-curve point after it, as the segment lists read it.
int conic2bezier_outline(IkArray<const int16_t> labels, IkArray<const float> x, IkArray<const float> y, int count,
                         IkArray<int16_t> olabels, IkArray<float> ox, IkArray<float> oy, int& ocount, int capacity);
int conic2bezier_contour(IkArray<const int16_t> labels, IkArray<const float> x, IkArray<const float> y, int first,
                         int last, IkArray<int16_t> olabels, IkArray<float> ox, IkArray<float> oy, int& ocount,
                         int capacity);
void conic_to_cubic_(float ax, float ay, float qx, float qy, float bx, float by, float& c1x, float& c1y, float& c2x,
                     float& c2y);

// The quadratic outline of a tool's cubic result: every result segment that
// matches a segment of the unedited cubic outline (within 1 unit, either
// direction) takes back its unedited quadratic segment. Contours end where
// the result's contours end; lone points come back; a contour whose start
// control comes back starts there again. Any other curve becomes the
// quadratic whose control is where its end tangents meet; with a tolerance
// above 0 (font units), a curve that quadratic strays from by more, or
// whose area it changes by more than an eighth of the tolerance times the
// curve's length (the quadratic lies to one side of a curve that bends one
// way), is rebuilt from its halves, halved again where needed, so that a
// tool's result is not moved by the rebuild. Returns 0, 17 when the output would
// pass capacity, 100 when work memory is short.
int qq_rebuild(int rcount, IkArray<const int16_t> rlabels, IkArray<const float> rx, IkArray<const float> ry,
               int qcount, IkArray<const int16_t> qlabels, IkArray<const float> qx, IkArray<const float> qy,
               int bcount, IkArray<const int16_t> blabels, IkArray<const float> bx, IkArray<const float> by,
               int& ocount, IkArray<int16_t> olabels, IkArray<float> ox, IkArray<float> oy, int capacity,
               float tolerance = 0);
// 1 same direction, -1 reversed, 0 no match.
int be_segment_match_(const be_segment& result, const be_segment& unedited);
// Output segments for the result list: unedited quadratic segments where a
// cubic one matches, else a tangent-apex curve or the line.
void qq_match_segments_(int nresult, IkArray<const be_segment> result, int nunedited,
                        IkArray<const be_segment> unedited, IkArray<const qq_segment> quads, IkArray<qq_segment> out);
