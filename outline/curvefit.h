// Fitting curves to runs of points: one cubic segment with fixed ends and
// end directions (bezier_fit_), projections onto cubics and segments, the
// inflection of a cubic, and conic arcs (rational quadratics given by a
// control point and a shape factor rho = w / (1 + w)) with their error
// measures and the split of a conic into two quadratic arcs.
#pragma once

#include <cstdint>

#include "outline/ikarray.h"

using FitPts = IkArray<const float>;

// Points 1..n (1 and n fixed), chord lengths d(1..n-1), unit end tangents.
// On success writes elements 2..4 of the outputs (scale * P1, P2, P3, labels
// 14, 14, 15) and the largest normal distance as error; on failure error
// 32768 and no output.
void bezier_fit_(const int& n, FitPts x, FitPts y, FitPts d, const float& t0x, const float& t0y, const float& t1x,
                 const float& t1y, const float& scale, const float& tolerance, float& error, IkArray<float> ox,
                 IkArray<float> oy, IkArray<int16_t> olab);
// The reason text of the last failed fit, and how the last call ended: 0
// fitted, 1 iteration limit (which keeps the previous text), 2 any reason.
const char* bezier_fit_reason();
int bezier_fit_outcome();

void bezier_offsets_(const float& x0, const float& x1, const float& x2, const float& x3, const float& y0,
                     const float& y1, const float& y2, const float& y3, const float& qx, const float& qy,
                     const float& t, float& normal, float& tangential);
void bezier_foot_(const float& qx, const float& qy, const float& x0, const float& y0, const float& x1,
                  const float& y1, const float& x2, const float& y2, const float& x3, const float& y3, float& t,
                  float& normal, float& tangential);
void segment_offsets_(const float& qx, const float& qy, const float& ax, const float& ay, const float& bx,
                      const float& by, float& distance, float& ux, float& uy, int& outside);
// 0-based over labels 0..n-1.
void next_contour_range_(int n, IkArray<const int16_t> labels, int start, int& first, int& last);
void bezier_inflection_(FitPts x, FitPts y, const int& k, int& found, float& t);

// Conic fits over points 0..n (arrays indexed from 0 through the view's
// element j + 1), except conic_fit_frame_ (points 1..n).
int conic_fit_free_(int n, FitPts x, FitPts y, float& cx, float& cy, float& rho, float& error);
void conic_fit_tangents_(int n, FitPts x, FitPts y, const float& t0x, const float& t0y, const float& t1x,
                         const float& t1y, float& cx, float& cy, float& rho, float& error);
void conic_fit_frame_(const int& n, FitPts x, FitPts y, const float& t0x, const float& t0y, const float& t1x,
                      const float& t1y, float& cx, float& cy, float& rho, float& error);
void conic_two_points_(const float& x0, const float& x2, const float& y0, const float& y2, const float& t0x,
                       const float& t0y, const float& t1x, const float& t1y, float& cx, float& cy, float& rho,
                       int& label);
// Returns 1 when both halves fit and the controls were written.
int conic_split_(int n, FitPts x, FitPts y, float cx, float cy, float rho, const float& t0x, const float& t0y,
                 const float& t1x, const float& t1y, const float& tolerance, float& c1x, float& c1y, float& c2x,
                 float& c2y, float& error);
int parabola_error_(int n, FitPts x, FitPts y, float cx, float cy, float& error);
void conic_error_(int n, FitPts x, FitPts y, float cx, float cy, float w, float& error);
int line_meet_(float ax, float ay, float cx, float cy, float ex, float ey, float& x, float& y);
int control_between_(float cx, float cy, float dx, float dy);
void conic_normal_equations_(int n, FitPts x, FitPts y, double m[9], double v[3]);
