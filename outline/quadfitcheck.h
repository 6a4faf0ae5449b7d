// The checks of the quadratic road that hold a fit against the curve
// itself (not only against samples of it): the distance of samples from a
// chord, the part of a cubic between two parameters, whether a quadratic or
// a line stays within a tolerance of a cubic, and the largest distance
// between polynomial pieces; and the sink the conversions write their
// points into. Private to the quadratic road's files.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "outline/ikarray.h"

namespace quadfit {

// Appends points to 1-based output arrays, as far as the capacity and the
// arrays allow: a call past the room writes nothing and returns false.
struct PointSink {
  IkArray<int16_t> labels;
  IkArray<float> x, y;
  int& count;
  int64_t room;
  PointSink(IkArray<int16_t> l, IkArray<float> px, IkArray<float> py, int& c, int capacity)
      : labels(l), x(px), y(py), count(c), room(std::min<int64_t>({int64_t(capacity), l.size(), px.size(), py.size()})) {}
  bool operator()(int16_t label, float px, float py) {
    if (count >= room) return false;
    ++count;
    labels[count] = label, x[count] = px, y[count] = py;
    return true;
  }
};

inline float crossf(float ax, float ay, float bx, float by) { return ax * by - ay * bx; }

// Largest distance of samples a..b (0-based) from the chord between them.
float chordDeviation(IkArray<const float> x, IkArray<const float> y, int a, int b);

struct Pt {
  double x, y;
};
inline Pt operator+(Pt a, Pt b) { return {a.x + b.x, a.y + b.y}; }
inline Pt operator-(Pt a, Pt b) { return {a.x - b.x, a.y - b.y}; }
inline Pt operator*(double k, Pt a) { return {k * a.x, k * a.y}; }
// Font coordinates are far from overflow: sqrt is exact enough and much faster than hypot.
inline double length(Pt a) { return std::sqrt(a.x * a.x + a.y * a.y); }

// A polynomial curve piece for the distance measure: position, first and
// second derivative at a parameter of [0, 1].
struct Piece {
  int degree;  // 1, 2 or 3
  Pt p[4];
  Pt at(double t) const {
    const double u = 1 - t;
    if (degree == 1) return u * p[0] + t * p[1];
    if (degree == 2) return (u * u) * p[0] + (2 * u * t) * p[1] + (t * t) * p[2];
    return (u * u * u) * p[0] + (3 * u * u * t) * p[1] + (3 * u * t * t) * p[2] + (t * t * t) * p[3];
  }
  Pt d1(double t) const {
    const double u = 1 - t;
    if (degree == 1) return p[1] - p[0];
    if (degree == 2) return (2 * u) * (p[1] - p[0]) + (2 * t) * (p[2] - p[1]);
    return (3 * u * u) * (p[1] - p[0]) + (6 * u * t) * (p[2] - p[1]) + (3 * t * t) * (p[3] - p[2]);
  }
  Pt d2(double t) const {
    if (degree == 1) return {0, 0};
    if (degree == 2) return 2.0 * (p[2] - 2.0 * p[1] + p[0]);
    return (6 * (1 - t)) * (p[2] - 2.0 * p[1] + p[0]) + (6 * t) * (p[3] - 2.0 * p[2] + p[1]);
  }
};

// The part of the cubic p between parameters a and b, as a cubic.
void cubicPart(const Pt p[4], double a, double b, Pt out[4]);

// True when the quadratic a, q, b stays within the tolerance of the cubic c
// at every parameter (so also as point sets, both ways).
bool quadraticWithin(const Pt c[4], Pt a, Pt q, Pt b, double tolerance);

// True when the cubic c stays within the tolerance of the segment a b: its
// control points do, so its hull does, and running from one end to the
// other it passes every point of the segment within the tolerance too.
bool lineWithin(const Pt c[4], Pt a, Pt b, double tolerance);

// True when the quadratics a, q1, m and m, q2, b stay within the tolerance
// of the cubic c split where it comes nearest m, each half against its
// piece (the correspondence of parameters runs on through the joint).
bool piecesWithin(const Pt c[4], Pt a, Pt q1, Pt m, Pt q2, Pt b, double tolerance, int depth);

// True when the quadratic a, q, b, run at parameters that follow the cubic
// c's speed at both ends, stays within the tolerance of c; where that shows
// nothing, the quadratic is halved and each half held against its part of
// the cubic (depth times).
bool quadraticWithinSplit(const Pt c[4], Pt a, Pt q, Pt b, double tolerance, int depth);

// Largest distance of the points of `from` from the pieces `to`: on samples,
// then refined around the worst one.
double farthest(const Piece& from, const Piece* to, int count);

}  // namespace quadfit
