// The points the outline tool drivers hand to their engines, and the
// helpers they share: room for the engines' runs, contour directories, the
// engines' units, and a quadratic outline's way to cubic form and back.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "outline/kxb.h"
#include "outline/tooldrivers.h"

namespace tooldrivers {

constexpr int kWork = 30000;       // the most points the engines see and return
constexpr int kDirWords = 1000;    // the least room of the engines' directories
constexpr int kDiscoDirWords = 10000;

struct Points {
  std::vector<int16_t> l;
  std::vector<float> x, y;
  int count() const { return int(l.size()); }
  void add(int16_t label, float px, float py) {
    l.push_back(label);
    x.push_back(px);
    y.push_back(py);
  }
  // Room for `room` points, the first count() in use.
  void reserveRoom(int room) {
    l.resize(size_t(std::max(room, count())));
    x.resize(l.size());
    y.resize(l.size());
  }
  void truncate(int n) {
    l.resize(size_t(n));
    x.resize(size_t(n));
    y.resize(size_t(n));
  }
};

// Room for the engines' results and work: a few times the outline's own
// points to start with, grown (up to kWork) while an engine reports that a
// run did not fit; small glyphs never pay for the largest one.
int firstRoom(int points);
bool growRoom(int& room);

// Words of a directory with room for every contour of `points` points (a
// contour has two points at least): an outline of many contours (a shade
// glyph united with its copy has 168) is not refused for its directory.
int dirWordsFor(int points);

// Six float work arrays of one size, in one allocation, zeroed unless
// `zeroed` is false: an engine that writes each element of its work before
// it reads it (the hidden-lines engine) needs no fill of the whole room, six
// times the points, on every run.
struct WorkArrays {
  std::unique_ptr<float[]> pool;
  float* w[6] = {};
  explicit WorkArrays(int room, bool zeroed = true)
      : pool(zeroed ? new float[size_t(6) * size_t(room)]() : new float[size_t(6) * size_t(room)]) {
    for (size_t i = 0; i < 6; ++i) w[i] = pool.get() + i * size_t(room);
  }
};

struct PointRange {
  int first, last;  // from 0
};

std::vector<PointRange> rangesOf(const int16_t* dir, int dir_size);
bool directoryOf(const Points& p, std::vector<int16_t>& dir, int words);
double ikScale(int upm);
void scalePoints(Points& p, double s, bool soft_to_anchor);

// Marked contours into `marked`, the rest into `kept`, in order.
void split(kxb* b, const std::vector<bool>& mark, Points& marked, Points& kept);

// The engine's result followed by the kept points, when it fits.
bool writeBack(kxb* b, const Points& result, int resultCount, const Points& kept, bool markSmooth);

// The exact cubic form of quadratic points; false when the kernel is not
// linked in or the result does not fit `room`.
bool cubicForm(const Points& q, Points& c, int room);

// A quadratic outline with its implied on-curve points made explicit, and
// its exact cubic form: the conversion reads every control point as one
// segment's, so that two controls in a row need the point between them.
bool explicitCubicForm(const Points& q, Points& explicitQ, Points& c, int room);

// The implied on-curve points of a rebuilt quadratic outline dropped again.
void dropImplied(Points& p);

// The on-curve points of a rebuilt quadratic outline that lie within
// `within` of the midpoint of their two controls dropped as implied:
// dropping one moves the curve there by that much (the kernel's drop takes
// a whole unit, which moved small offset curves by half a unit and more).
void dropImpliedWithin(Points& p, float within);

// The quadratic form of a tool's cubic result (quadratics within
// `tolerance` of a changed curve, one a curve when it is 0).
bool quadraticRebuild(const Points& result, int resultCount, const Points& q, const Points& c, Points& out,
                      int room, float tolerance = 0);

// Outer contours clockwise (-1), holes counter-clockwise, alternating.
void orientByDepth(Points& p);

// The text printf's "%f" gives for v (six places, halves to even, "-" on
// every negative value, negative zero included), written from `at`
// without a terminating zero; the end of what was written. Room for 64
// characters is enough.
char* fixedSix(char* at, float v);

}  // namespace tooldrivers
