// Cubic outlines to IK point lists. The walk visits each contour's straight
// steps and cubic runs, labels every on-curve point by its turning angle and
// replaces each cubic segment by curve points sampled on it; the six
// conversions differ only in the settings of the table below.
#include "outline/betoik.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "outline/contourdir.h"
#include "outline/contours.h"
#include "outline/curvefit.h"
#include "outline/ikgeometry.h"
#include "outline/kxb.h"
#include "outline/outlineops.h"
#include "outline/splines.h"
#include "outline/tangentstep.h"

namespace {

constexpr float kDegree = 0.0174532905f;
// One segment never gets more curve points than this.
constexpr int kMaxSamples = 20;

enum class Sampling { Thirds, ByLength, ByTurning };
enum class StartRule { Plain, Quadratic, Inflection };

struct Variant {
  bool tidy;
  bool drop;  // zero-area contours and zero-chord segments
  Sampling sampling;
  StartRule rule;
  float threshold;     // corner when the turning angle exceeds it
  float step;          // turning per curve point
  bool shortcut;       // a nearly straight segment with an inflection gets one point
  float endThreshold;  // a join turning more than this asks for an end sample
  float gap;           // largest parameter gap, 0 for none
  bool correctStarts;
};

// Contouring takes no shortcut: a nearly straight segment that bends both
// ways, given one point at its inflection, is drawn by arcs through it that
// stray from the segment by a unit or two, and a stroke shrunk to a thin
// remnant took that along its side (4 % too much ground on a circled V).
// clang-format off
// The six conversions:        tidy   drop   sampling              start rule             corner threshold  turning step  shortcut end threshold     gap   starts
const Variant kBeik121 =      {true,  false, Sampling::Thirds,    StartRule::Plain,      0.1745329f,       0,            false, 0,                0,    false};
const Variant kByLength =     {true,  false, Sampling::ByLength,  StartRule::Plain,      0.17f,            0,            false, 0,                0,    false};
const Variant kQuadratic =    {false, false, Sampling::ByTurning, StartRule::Quadratic,  10 * kDegree,     30 * kDegree, false, 10 * kDegree,     0,    true};
const Variant kContouring =   {true,  true,  Sampling::ByTurning, StartRule::Inflection, 10 * kDegree,     30 * kDegree, false, 10 * kDegree,     0.3f, true};
const Variant kHiddenLines =  {true,  true,  Sampling::ByTurning, StartRule::Inflection, -0.1f * kDegree,  15 * kDegree, false, -0.1f * kDegree,  0.1f, false};
const Variant kDisconnector = {true,  true,  Sampling::ByTurning, StartRule::Inflection, -0.1f * kDegree,  10 * kDegree, false, -0.1f * kDegree,  0.1f, false};
// clang-format on

// The ascending sample parameters of one segment; additions beyond the
// limit are refused.
struct Samples {
  float t[kMaxSamples];
  int n = 0;
  bool full() const { return n >= kMaxSamples; }
  int room() const { return kMaxSamples - n; }
  void append(float v) {
    if (!full()) t[n++] = v;
  }
  // Inserts v at 0-based position pos.
  void insert(int pos, float v) {
    if (full()) return;
    for (int j = n; j > pos; --j) t[j] = t[j - 1];
    t[pos] = v;
    ++n;
  }
};

// bezier_point_ on the segment's points sx[0..3], sy[0..3].
inline void pointAt(const float* sx, const float* sy, float t, float& px, float& py) {
  const double u = 1.0 - t, tt = t;
  const double b0 = u * u * u, b1 = 3 * u * u * tt, b2 = 3 * u * tt * tt, b3 = tt * tt * tt;
  px = float(b0 * sx[0] + b1 * sx[1] + b2 * sx[2] + b3 * sx[3]);
  py = float(b0 * sy[0] + b1 * sy[1] + b2 * sy[2] + b3 * sy[3]);
}

// The four points of cubic segment k, checked once: the whole segment lies
// inside the arrays.
struct SegmentPoints {
  SegmentPoints(IkArray<const float> xs, IkArray<const float> ys, int k) : x(&xs[k]), y(&ys[k]) {
    (void)xs[k + 3], (void)ys[k + 3];
  }
  const float *x, *y;
};

// bezier_derivative_ on the segment's points sx[0..3], sy[0..3] (floats,
// or the same values in doubles).
template <class Coord>
inline void derivativeAt(const Coord* sx, const Coord* sy, float t, float& dx, float& dy) {
  const double u = 1.0 - t, tt = t;
  const double c0 = -3 * u * u, c1 = 3 * u * (1 - 3 * tt), c2 = 3 * tt * (2 - 3 * tt), c3 = 3 * tt * tt;
  dx = float(c0 * sx[0] + c1 * sx[1] + c2 * sx[2] + c3 * sx[3]);
  dy = float(c0 * sy[0] + c1 * sy[1] + c2 * sy[2] + c3 * sy[3]);
}

using tangentstep::StepTest;
using tangentstep::stepAt;

// The tangent angles of one segment at the parameters asked for so far: the
// sampling asks for many of them twice (each bisection starts at the same
// midpoint, a gap is measured from samples and ends already found).
class TangentMemo {
 public:
  void reset(IkArray<const float> x, IkArray<const float> y, int k) {
    const SegmentPoints seg(x, y, k);
    // In doubles once, as every derivative takes them.
    for (int j = 0; j < 4; ++j) px_[j] = seg.x[j], py_[j] = seg.y[j];
    powerForm(px_, ax_);
    powerForm(py_, ay_);
    unsure_ = 1e-6 * (ax_[3] + ay_[3]);
    n_ = 0;
    highKnown_ = false;
    // A new stamp empties every slot at once.
    if (++stamp_ == 0) {
      for (Slot& s : slots_) s.stamp = 0;
      stamp_ = 1;
    }
  }
  float at(float t) {
    uint32_t bits = 0, i = 0;
    if (const Slot* known = find(t, bits, i)) return known->angle;
    const float a = angleAt(t);
    keep(i, bits, a);
    return a;
  }
  // bezier_tangent_angle_ of the segment at t, from the points in doubles.
  float angleAt(float t) const {
    float vx = 0, vy = 0;
    directionAt(t, vx, vy);
    return std::atan2(vy, vx);
  }
  // The direction whose angle angleAt(t) takes.
  void directionAt(float t, float& vx, float& vy) const {
    double dx = 0, dy = 0;
    if (t == 0 || t == 1) {
      const int a = t == 0 ? 0 : 2, b = a + 1;
      dx = px_[b] - px_[a], dy = py_[b] - py_[a];
      if (dx == 0 && dy == 0) {
        const int c = t == 0 ? 0 : 1, d = c + 2;
        dx = px_[d] - px_[c], dy = py_[d] - py_[c];
      }
    } else {
      float fx = 0, fy = 0;
      derivativeAt(px_, py_, t, fx, fy);
      dx = fx, dy = fy;
    }
    vx = float(dx), vy = float(dy);
  }
  // findTangentAngle between lo and hi for the tangent turned half way from
  // lo's (the target alo + turn / 2 of the angles at lo and hi, turn their
  // angle_diff_), told from the directions alone: their bisector lies within
  // a few units of 1e-6 of that target, and the turn's sign is their cross
  // product's. False, with nothing found, where that is not sure (a turn
  // near 0 or +-pi, a target near or beyond +-3.1) or a step is not sure:
  // the search then goes by the angles.
  bool halfTurn(float lo, float hi, float& t) const {
    double lx = 0, ly = 0;
    endDirection(lo, lx, ly);
    // The gap filling asks again with the same upper end, from the
    // parameter just found: that end's direction is kept for the segment.
    if (!highKnown_ || !(highT_ == hi)) {
      endDirection(hi, highX_, highY_);
      highLength_ = std::sqrt(double(highX_) * highX_ + double(highY_) * highY_);
      highT_ = hi, highKnown_ = true;
    }
    const double hx = highX_, hy = highY_, lh = highLength_;
    const double ll = std::sqrt(double(lx) * lx + double(ly) * ly);
    if (!(ll > 0 && lh > 0 && ll < kHuge && lh < kHuge)) return false;
    const double ux = lx / ll, uy = ly / ll, wx = hx / lh, wy = hy / lh;
    const double cr = ux * wy - uy * wx, dt = ux * wx + uy * wy;
    if (!(dt > -0.9) || std::fabs(cr) < 1e-5) return false;
    const double lb = std::sqrt((ux + wx) * (ux + wx) + (uy + wy) * (uy + wy));
    const double bx = (ux + wx) / lb, by = (uy + wy) / lb;
    if (bx <= 0) {
      // Within about pi - 3.1 + 1e-3 of +-pi: near the end of the usable
      // targets or beyond it.
      if (std::fabs(by) < 0.0426) return false;
      // lo's angle and the target on either side of +-pi: the target is
      // carried past it.
      if (lx < 0 && std::signbit(ly) != std::signbit(by)) return false;
    }
    const float direction = cr < 0 ? -1.0f : 1.0f;
    const StepTest test(bx, by, direction);
    float a = lo, b = hi;
    t = (a + b) / 2;
    for (int round = 0; round < 1000; ++round) {
      t = (a + b) / 2;
      if (t == a || t == b) return true;
      double fx = 0, fy = 0;
      if (!nearDerivative(t, fx, fy)) return false;
      const int step = test.step(fx, fy);
      if (step < 0) return false;
      if (step == 0) return true;
      if (step == 1)
        a = t;
      else
        b = t;
    }
    return true;
  }
  // The bisection's step at 0 < t < 1 (see stepAt): from the derivative
  // where the test is sure (it then gives what the angle gives, kept or
  // not; a bisection seldom meets a kept parameter), else from the angle.
  int step(float t, const StepTest& test, float target, float direction) {
    double ex = 0, ey = 0;
    if (nearDerivative(t, ex, ey))
      if (const int sure = test.step(ex, ey); sure >= 0) return sure;
    float fx = 0, fy = 0;
    derivativeAt(px_, py_, t, fx, fy);
    if (const int sure = test.step(fx, fy); sure >= 0) return sure;
    uint32_t bits = 0, i = 0;
    if (const Slot* known = find(t, bits, i)) return stepAt(known->angle, target, direction);
    const float a = std::atan2(fy, fx);
    keep(i, bits, a);
    return stepAt(a, target, direction);
  }

 private:
  // The derivative's coefficients of 1, t and t^2, and the scale of the
  // errors: their size, for the sum by them, and a hundredth of the largest
  // coordinate, for derivativeAt's own sum of the points.
  static void powerForm(const double* p, double* a) {
    a[0] = 3 * (p[1] - p[0]);
    a[1] = 6 * (p[0] - 2 * p[1] + p[2]);
    a[2] = 3 * (p[3] - 3 * p[2] + 3 * p[1] - p[0]);
    const double largest = std::max({std::fabs(p[0]), std::fabs(p[1]), std::fabs(p[2]), std::fabs(p[3])});
    a[3] = std::fabs(a[0]) + std::fabs(a[1]) + std::fabs(a[2]) + 0.01 * largest;
  }
  // The derivative at 0 < t < 1 from the coefficients, off by a few units of
  // 1e-16 of their size. True where both it and derivativeAt's rounded to
  // floats lie within about 1e-7 of their length of the derivative (the
  // step test allows 1e-4); false near a cusp, or where not a number.
  bool nearDerivative(float t, double& dx, double& dy) const {
    const double u = t;
    dx = ax_[0] + u * (ax_[1] + u * ax_[2]);
    dy = ay_[0] + u * (ay_[1] + u * ay_[2]);
    return std::fabs(dx) + std::fabs(dy) > unsure_;
  }
  // A search end's direction for the bisector: directionAt's, or one within
  // about 1e-7 of it.
  void endDirection(float t, double& vx, double& vy) const {
    if (t != 0 && t != 1 && nearDerivative(t, vx, vy)) return;
    float fx = 0, fy = 0;
    directionAt(t, fx, fy);
    vx = fx, vy = fy;
  }
  double ax_[4] = {}, ay_[4] = {};
  double unsure_ = 0;  // nearDerivative's bound: 1e-6 of the scales of both
  static constexpr int kBits = 7, kSlots = 1 << kBits;
  static constexpr double kHuge = 1e30;
  struct Slot {
    uint32_t stamp = 0, bits = 0;
    float angle = 0;
  };
  // The slot of t, or null with the empty slot where it goes in i.
  const Slot* find(float t, uint32_t& bits, uint32_t& i) const {
    std::memcpy(&bits, &t, sizeof bits);
    i = (bits * 0x9e3779b1u) >> (32 - kBits);
    for (; slots_[i].stamp == stamp_; i = (i + 1) & (kSlots - 1))
      if (slots_[i].bits == bits) return &slots_[i];
    return nullptr;
  }
  void keep(uint32_t i, uint32_t bits, float a) {
    // Half the slots at most, so that every search soon meets an empty one.
    if (n_ < kSlots / 2) slots_[i] = {stamp_, bits, a}, ++n_;
  }
  double px_[4] = {}, py_[4] = {};
  // halfTurn's last upper end and its direction.
  mutable double highX_ = 0, highY_ = 0, highLength_ = 0;
  mutable float highT_ = 0;
  mutable bool highKnown_ = false;
  int n_ = 0;
  uint32_t stamp_ = 0;
  Slot slots_[kSlots];
};

// find_tangent_angle_ with the steps taken from `stepAt(t, test, target,
// direction)` (see stepAt).
template <class StepAt>
void findTangentAngle(StepAt&& stepAt, float& t, float low, float high, float reference, float target) {
  const float direction = reference < 0 ? -1.0f : 1.0f;
  const StepTest test(target, direction);
  float lo = low, hi = high;
  t = (lo + hi) / 2;
  for (int round = 0; round < 1000; ++round) {
    t = (lo + hi) / 2;
    // Once the midpoint meets a bound every further midpoint is this one:
    // the search ends there whatever the angle, which is not needed.
    if (t == lo || t == hi) return;
    const int step = stepAt(t, test, target, direction);
    if (step == 0) return;
    if (step == 1)
      lo = t;
    else
      hi = t;
  }
}

// The total turning of a segment is asked for up to three times (as the
// segment itself and as the neighbour of the segments before and after it);
// the last few results are kept with the points they were computed from.
class TurnCache {
 public:
  float get(IkArray<const float> x, IkArray<const float> y, int k) {
    const SegmentPoints seg(x, y, k);
    const float *sx = seg.x, *sy = seg.y;
    float p[8];
    for (int j = 0; j < 4; ++j) {
      p[2 * j] = sx[j];
      p[2 * j + 1] = sy[j];
    }
    for (const Entry& e : entries_)
      if (e.k == k && std::equal(p, p + 8, e.p)) return e.turn;
    Entry& e = entries_[next_];
    next_ = (next_ + 1) % kEntries;
    e.k = k;
    std::copy(p, p + 8, e.p);
    bezier_total_turn_(x, y, k, e.turn);
    return e.turn;
  }

 private:
  static constexpr int kEntries = 4;
  struct Entry {
    int k = 0;
    float p[8] = {};
    float turn = 0;
  };
  Entry entries_[kEntries];
  int next_ = 0;
};

// n - 1 parameters where the tangent has turned by m / n of theta from a0,
// searched in [low, high].
void searchEvenTurning(TangentMemo& tangents, float a0, float theta, int n, float low, float high, Samples& s) {
  for (int m = 1; m < n; ++m) {
    const float target = a0 + float(m) * theta / float(n);
    float t = 0;
    findTangentAngle([&](float u, const StepTest& test, float aim, float direction) {
      return tangents.step(u, test, aim, direction);
    }, t, low, high, theta, target);
    s.append(t);
  }
}

class Walk {
 public:
  Walk(const Variant& v, IkArray<const int16_t> dir, float scale, IkArray<int16_t> labels, IkArray<float> x,
       IkArray<float> y, IkArray<int16_t> olabels, IkArray<float> ox, IkArray<float> oy, int capacity, int& count,
       int& status)
      : v_(v),
        dir_(dir),
        scale_(scale),
        lab_(labels),
        x_(x),
        y_(y),
        cx_(x),
        cy_(y),
        olab_(olabels),
        ox_(ox),
        oy_(oy),
        capacity_(capacity),
        count_(count),
        status_(status) {}

  void run() {
    count_ = 0;
    status_ = 0;
    const int64_t points = std::min({lab_.size(), x_.size(), y_.size()});
    for (int k = 1; status_ == 0; ++k) {
      int direction = 0, depth = 0, first = 0, last = 0, st = 0;
      ik_contour_range_(dir_, k, direction, depth, first, last, st);
      if (st) break;
      // A directory that describes more points than the arrays hold ends
      // the walk; a contour without a closing point has nothing to convert.
      if (last > points) break;
      if (last <= first) continue;
      contour(first, last);
    }
    if (v_.correctStarts && count_ > 1) correctStarts();
  }

 private:
  bool emit(int label, float px, float py) {
    emit_point_(capacity_, scale_, label, px, py, count_, olab_, ox_, oy_, status_);
    return status_ == 0;
  }
  bool emitPoint(int i, int label) { return emit(label, x_[i], y_[i]); }

  bool cubicAt(int i) const { return i + 3 <= last_ && lab_[i + 1] == KXB_CONTROL; }

  // Turning angle at on-curve point j of the contour; the last point joins
  // the first.
  IkTurn turnAt(int j) const { return j == last_ ? IkTurn(lab_, cx_, cy_, last_, first_) : IkTurn(lab_, cx_, cy_, j, j); }

  bool inflection(int k, float& t) const {
    int found = 0;
    bezier_inflection_(cx_, cy_, k, found, t);
    return found != 0;
  }

  // True when the controls stayed as they were, bit for bit (the ends never
  // move).
  bool tidy(int i) {
    const float before[4] = {x_[i + 1], y_[i + 1], x_[i + 2], y_[i + 2]};
    normalize_cubic_controls_(x_[i], y_[i], x_[i + 1], y_[i + 1], x_[i + 2], y_[i + 2], x_[i + 3], y_[i + 3]);
    const float after[4] = {x_[i + 1], y_[i + 1], x_[i + 2], y_[i + 2]};
    return std::memcmp(before, after, sizeof before) == 0;
  }

  void contour(int first, int last) {
    first_ = first;
    last_ = last;
    contourStart_ = count_;
    ahead_.at = 0;
    if (v_.drop && last - first <= 4) {
      float area = 0;
      int open = 0;
      range_area_(cx_, cy_, first, last, area, open);
      if (!open && area == 0) return;
    }
    int i = first;
    while (i < last) {
      if (!cubicAt(i)) {
        if (!emitPoint(i, i == first_ ? KXB_START : KXB_ANCHOR)) return;
        ++i;
        continue;
      }
      if (!cubicRun(i)) return;
    }
    closing();
  }

  // Treats the cubic run that starts at i; i ends on the point after the
  // run's end, or on the contour's last point. False when the output filled.
  bool cubicRun(int& i) {
    bool prevInflection = false;
    while (true) {
      const bool untouched = !v_.tidy || tidy(i);
      // The turning at i and the inflection of the segment from i, found
      // while the segment before looked ahead, hold while the tidying left
      // the segment's controls where they were.
      const bool known = ahead_.at == i && untouched;
      ahead_.at = 0;
      if (v_.drop && x_[i + 3] == x_[i] && y_[i + 3] == y_[i]) {
        if (i == first_) {
          lab_[i + 3] = KXB_START;
          first_ = i + 3;
        }
        i += 3;
        prevInflection = false;
        if (i == last_) return true;
        if (cubicAt(i)) continue;
        if (!emitPoint(i, i == first_ ? KXB_START : KXB_ANCHOR)) return false;
        ++i;
        return true;
      }
      float ti = known ? ahead_.t : 0;
      const bool hasInflection =
          v_.rule == StartRule::Inflection && (known ? ahead_.inflection : inflection(i, ti));
      const int label = startLabel(i, hasInflection, known ? &ahead_.turn : nullptr);
      if (!emitPoint(i, label)) return false;
      const int j = i + 3;
      const IkTurn aj = turnAt(j);
      // The segment after this one: from j, or the contour's first when j
      // closes the contour.
      int next = 0;
      if (j < last_ && cubicAt(j)) next = j;
      if (j == last_ && cubicAt(first_)) next = first_;
      float nextT = 0;
      const bool nextInflection = v_.rule == StartRule::Inflection && next && inflection(next, nextT);
      if (next == j) ahead_ = {j, aj, nextInflection, nextT};

      Samples s;
      switch (v_.sampling) {
        case Sampling::Thirds:
          s.append(0.33333334f);
          s.append(0.6666667f);
          break;
        case Sampling::ByLength:
          sampleByLength(i, s);
          break;
        case Sampling::ByTurning:
          sampleByTurning(i, label, aj, hasInflection, ti, next, nextInflection, prevInflection, s);
          break;
      }
      const float *sx = &cx_[i], *sy = &cy_[i];
      (void)cx_[i + 3], (void)cy_[i + 3];  // the whole segment lies inside the arrays
      for (int m = 0; m < s.n; ++m) {
        float px = 0, py = 0;
        pointAt(sx, sy, s.t[m], px, py);
        if (!emit(KXB_CONTROL, px, py)) return false;
      }
      prevInflection = hasInflection;
      i = j;
      if (i == last_) return true;
      if (cubicAt(i)) continue;
      if (!emitPoint(i, aj.atMost(v_.threshold) ? KXB_SOFT : KXB_ANCHOR)) return false;
      ++i;
      return true;
    }
  }

  // knownTurn: turnAt(i) when already found.
  int startLabel(int i, bool hasInflection, const IkTurn* knownTurn) const {
    if (i == first_) return KXB_START;
    const IkTurn a = knownTurn ? *knownTurn : turnAt(i);
    switch (v_.rule) {
      case StartRule::Plain:
        if (a.above(v_.threshold)) return KXB_ANCHOR;
        return lab_[i - 1] == KXB_CONTROL ? KXB_CONTROL : KXB_SOFT;
      case StartRule::Quadratic:
        if (a.above(v_.threshold)) return KXB_ANCHOR;
        return lab_[i] == KXB_SOFT ? KXB_CONTROL : KXB_SOFT;
      case StartRule::Inflection:
        if ((!hasInflection && a.above(v_.threshold)) || (hasInflection && a.above(0))) return KXB_ANCHOR;
        return count_ >= 1 && olab_[count_] == KXB_CONTROL ? KXB_CONTROL : KXB_SOFT;
    }
    return KXB_ANCHOR;
  }

  void sampleByLength(int i, Samples& s) const {
    float length = 0;
    bezier_arc_length_(cx_, cy_, i, length);
    const float r = 20.0f / length;
    float m = length / 500.0f;
    if (!(m >= 2)) m = 2;  // also a length that is not a number
    if (m > 9) m = 9;
    const bool ends = r < 0.1f;
    const float step = ends ? (1 - 2 * r) / (m + 1) : 1 / (m + 1);
    const int n = ik_round_to<int>(m);
    const float base = ends ? r : 0.0f;
    if (ends) s.append(r);
    for (int q = 1; q <= n; ++q) s.append(base + float(q) * step);
    if (ends) s.append(1 - r);
  }

  void sampleByTurning(int i, int label, const IkTurn& aj, bool hasInflection, float ti, int next, bool nextInflection,
                       bool prevInflection, Samples& s) {
    tangents_.reset(cx_, cy_, i);
    // The end angles only where a rule asks for them (the memo keeps them).
    auto a0 = [this] { return tangents_.at(0); };
    auto a1 = [this] { return tangents_.at(1); };
    const float ai = hasInflection ? tangents_.at(ti) : 0.0f;
    if (v_.shortcut && hasInflection && std::fabs(angle_diff_(a1(), a0())) < 0.1f &&
        std::fabs(angle_diff_(ai, a0())) < 0.1f && std::fabs(angle_diff_(ai, a1())) < 0.1f &&
        (label == KXB_ANCHOR || aj.above(10 * kDegree))) {
      s.append(ti);
      return;
    }
    float theta = 0, low = 0, high = 1;
    if (hasInflection) {
      theta = angle_diff_(ai, a0());
      high = ti;
    } else {
      theta = turns_.get(cx_, cy_, i);
    }
    // Where the turning changes sign at a smooth join the join gets
    // samples close to it on both sides.
    const bool inflections = v_.rule == StartRule::Inflection;
    bool ahead = false, behind = false;
    if (next && (!inflections || (!hasInflection && !nextInflection)))
      ahead = theta * turns_.get(cx_, cy_, next) < 0;
    if (i != first_ && lab_[i - 1] == KXB_CONTROL && label == KXB_CONTROL && (!inflections || (!hasInflection && !prevInflection)))
      behind = theta * turns_.get(cx_, cy_, i - 3) < 0;

    int n = ik_round_to<int>(std::fabs(theta) / v_.step);
    if (!inflections) {
      n = std::clamp(n, 2, kMaxSamples + 1);
      searchEvenTurning(tangents_, a0(), theta, n, 0, 1, s);
    } else if (n > 2) {
      n = std::min(n, kMaxSamples + 1);
      searchEvenTurning(tangents_, a0(), theta, n, low, high, s);
      bool atEnd = false;
      for (int m = 0; m < s.n; ++m) atEnd = atEnd || s.t[m] == low || s.t[m] == high;
      if (atEnd)
        for (int m = 1; m < n; ++m) s.t[m - 1] = low + float(m) * (high - low) / float(n);
    } else {
      n = 2;
      s.append(high / 2);
    }

    if ((label == KXB_START || label == KXB_ANCHOR || behind) && s.n > 0 && s.t[0] > 0.12f)
      s.insert(0, std::min(s.t[0] / 2, 0.12f));

    if (hasInflection) {
      s.append(ti);
      const float theta2 = angle_diff_(a1(), ai);
      int n2 = std::max(ik_round_to<int>(std::fabs(theta2) / v_.step), 2);
      n2 = std::min(n2, s.room() + 1);
      searchEvenTurning(tangents_, ai, theta2, n2, ti, 1, s);
    }

    if ((aj.above(v_.endThreshold) || nextInflection || ahead) && s.n > 0 && s.t[s.n - 1] < 0.88f)
      s.append(std::max((s.t[s.n - 1] + 1) / 2, 0.88f));

    if (v_.gap > 0) fillGaps(n > 3 ? 1.0f / float(n) : v_.gap, s);
  }

  // Splits every gap between successive parameters (0 and 1 at the ends)
  // wider than g at the parameter where the tangent has turned half way,
  // then tests the part above it again, until the list is full. The list
  // is written afresh in order (the parameters already placed, the ones
  // still to come from the old list) rather than shifted up at each split.
  void fillGaps(float g, Samples& s) {
    Samples in;
    std::copy(s.t, s.t + s.n, in.t);
    in.n = s.n;
    s.n = 0;
    int r = 0;  // the next parameter of the old list
    while (s.n + (in.n - r) < kMaxSamples) {
      const bool first = s.n == 0, last = r == in.n;
      bool gap = false;
      if (first)
        gap = in.t[0] > g;
      else if (last)
        gap = s.t[s.n - 1] < 1 - g;
      else
        gap = in.t[r] - s.t[s.n - 1] > g;
      if (!gap) {
        if (last) break;
        s.t[s.n++] = in.t[r++];
        continue;
      }
      const float lo = first ? 0.0f : s.t[s.n - 1];
      const float hi = last ? 1.0f : in.t[r];
      float t = 0;
      if (!tangents_.halfTurn(lo, hi, t)) {
        const float alo = tangents_.at(lo), ahi = tangents_.at(hi);
        const float turn = angle_diff_(ahi, alo);
        findTangentAngle([&](float u, const StepTest& test, float aim, float direction) {
          return tangents_.step(u, test, aim, direction);
        }, t, lo, hi, turn, alo + turn / 2);
      }
      s.t[s.n++] = t;
    }
    while (r < in.n) s.t[s.n++] = in.t[r++];
  }

  void closing() {
    // A contour whose every segment was dropped leaves nothing behind.
    if (count_ == contourStart_) return;
    int label = KXB_ANCHOR;
    const bool firstCubic = cubicAt(first_);
    const bool lastCubic = last_ - 3 >= first_ && lab_[last_ - 1] == KXB_CONTROL;
    if ((firstCubic || lastCubic) && turnAt(last_).atMost(v_.threshold)) label = firstCubic && lastCubic ? KXB_CONTROL : KXB_SOFT;
    emitPoint(last_, label);
  }

  void correctStarts() {
    int first = 1;
    for (int p = 2; p <= count_ + 1; ++p) {
      if (p <= count_ && olab_[p] != KXB_START) continue;
      contour_start_(first, p - 1, olab_, ox_, oy_);
      first = p;
    }
  }

  const Variant& v_;
  IkArray<const int16_t> dir_;
  float scale_;
  IkArray<int16_t> lab_;
  IkArray<float> x_, y_;
  IkArray<const float> cx_, cy_;
  IkArray<int16_t> olab_;
  IkArray<float> ox_, oy_;
  int capacity_;
  int& count_;
  int& status_;
  int first_ = 0, last_ = 0;
  int contourStart_ = 0;
  TurnCache turns_;
  TangentMemo tangents_;
  // What the segment before found of the segment from `at` (0: nothing).
  struct Ahead {
    int at = 0;
    IkTurn turn;
    bool inflection = false;
    float t = 0;
  } ahead_;
};

}  // namespace

// ---- cubic segment routines -----------------------------------------------------------

void bezier_point_(IkArray<const float> x, IkArray<const float> y, const int& k, const float& t, float& px,
                   float& py) {
  const SegmentPoints seg(x, y, k);
  pointAt(seg.x, seg.y, t, px, py);
}

void bezier_tangent_angle_(IkArray<const float> x, IkArray<const float> y, const int& k, const float& t,
                           float& angle) {
  double dx = 0, dy = 0;
  if (t == 0) {
    dx = double(x[k + 1]) - x[k];
    dy = double(y[k + 1]) - y[k];
    if (dx == 0 && dy == 0) {
      dx = double(x[k + 2]) - x[k];
      dy = double(y[k + 2]) - y[k];
    }
  } else if (t == 1) {
    dx = double(x[k + 3]) - x[k + 2];
    dy = double(y[k + 3]) - y[k + 2];
    if (dx == 0 && dy == 0) {
      dx = double(x[k + 3]) - x[k + 1];
      dy = double(y[k + 3]) - y[k + 1];
    }
  } else {
    const SegmentPoints seg(x, y, k);
    float fx = 0, fy = 0;
    derivativeAt(seg.x, seg.y, t, fx, fy);
    dx = fx, dy = fy;
  }
  angle = std::atan2(float(dy), float(dx));
}

void bezier_derivative_(IkArray<const float> x, IkArray<const float> y, const int& k, const float& t, float& dx,
                        float& dy) {
  const SegmentPoints seg(x, y, k);
  derivativeAt(seg.x, seg.y, t, dx, dy);
}

void normalize_cubic_controls_(float& x0, float& y0, float& x1, float& y1, float& x2, float& y2, float& x3,
                               float& y3) {
  // Differences are taken before snapping; a snapped control only zeroes
  // its own difference.
  double d01x = double(x1) - x0, d01y = double(y1) - y0;
  double d23x = double(x3) - x2, d23y = double(y3) - y2;
  const double d03x = double(x3) - x0, d03y = double(y3) - y0;
  const double d02x = double(x2) - x0, d02y = double(y2) - y0;
  const double d12x = double(x2) - x1, d12y = double(y2) - y1;
  const double d13x = double(x3) - x1, d13y = double(y3) - y1;
  if (std::fabs(d01x) <= 1 && std::fabs(d01y) <= 1) {
    x1 = x0;
    y1 = y0;
    d01x = d01y = 0;
  }
  if (std::fabs(d23x) <= 1 && std::fabs(d23y) <= 1) {
    x2 = x3;
    y2 = y3;
    d23x = d23y = 0;
  }
  auto cross = [&](double ax, double ay) { return d03x * ay - d03y * ax; };
  auto dot = [&](double ax, double ay) { return d03x * ax + d03y * ay; };
  if (cross(d01x, d01y) != 0 || cross(d02x, d02y) != 0) return;
  if (d03x == 0 && d03y == 0) return;
  if (dot(d01x, d01y) <= 0 || dot(d02x, d02y) <= 0 || dot(d12x, d12y) <= 0 || dot(d13x, d13y) <= 0 ||
      dot(d23x, d23y) <= 0) {
    x1 = float(x0 + d03x / 3);
    y1 = float(y0 + d03y / 3);
    x2 = float(x0 + 2 * d03x / 3);
    y2 = float(y0 + 2 * d03y / 3);
  }
}

void find_tangent_angle_(IkArray<const float> x, IkArray<const float> y, const int& k, float& t, const float& low,
                         const float& high, const float& reference, const float& target) {
  findTangentAngle(
      [&](float u, const StepTest& test, float aim, float direction) {
        float fx = 0, fy = 0;
        bezier_derivative_(x, y, k, u, fx, fy);
        if (const int sure = test.step(fx, fy); sure >= 0) return sure;
        return stepAt(std::atan2(fy, fx), aim, direction);
      },
      t, low, high, reference, target);
}

bool find_half_turn_(IkArray<const float> x, IkArray<const float> y, const int& k, const float& low,
                     const float& high, float& t) {
  TangentMemo memo;
  memo.reset(x, y, k);
  float found = 0;
  if (!memo.halfTurn(low, high, found)) return false;
  t = found;
  return true;
}

void find_half_turns_(IkArray<const float> x, IkArray<const float> y, int n, const int* k, const float* low,
                      const float* high, float* t) {
  TangentMemo memo;
  for (int i = 0; i < n; ++i) {
    if (i == 0 || k[i] != k[i - 1]) memo.reset(x, y, k[i]);
    float found = 0;
    t[i] = memo.halfTurn(low[i], high[i], found) ? found : -1.0f;
  }
}

namespace {

// The tangent direction as bezier_tangent_angle_ takes its angle: the
// derivative rounded to floats, a zero one pointing along x (the angle 0,
// or pi where x is a negative zero).
struct Direction {
  double x, y;
};
Direction directionOf(double dx, double dy) {
  const float fx = float(dx), fy = float(dy);
  if (fx == 0 && fy == 0) return {std::signbit(fx) ? -1.0 : 1.0, 0.0};
  return {fx, fy};
}
Direction endDirection(IkArray<const float> x, IkArray<const float> y, int k, bool end) {
  // The chords bezier_tangent_angle_ takes at t = 0 and t = 1.
  const int a = end ? k + 2 : k, b = end ? k + 3 : k + 1;
  double dx = double(x[b]) - x[a], dy = double(y[b]) - y[a];
  if (dx == 0 && dy == 0) {
    const int c = end ? k + 1 : k, d = end ? k + 3 : k + 2;
    dx = double(x[d]) - x[c], dy = double(y[d]) - y[c];
  }
  return directionOf(dx, dy);
}

// The angle the direction turns from a to b, in (-pi, pi]. A step between
// two of the hundred samples is nearly always small: there the odd series
// of atan to its r^7 term (off by less than 2e-12 for |r| <= 1/16) takes
// the place of atan2.
double stepTurn(const Direction& a, const Direction& b) {
  const double cr = a.x * b.y - a.y * b.x, dt = a.x * b.x + a.y * b.y;
  if (dt > 0 && std::fabs(cr) <= 0.0625 * dt) {
    const double r = cr / dt, r2 = r * r;
    return r * (1 - r2 * (1.0 / 3 - r2 * (1.0 / 5 - r2 * (1.0 / 7))));
  }
  return std::atan2(cr, dt);
}

// Whether the three differences d lie strictly on one side of the line
// through the origin across the middle direction of the first and the last
// (see bezier_total_turn_).
bool oneSide(const double d[3][2]) {
  const double l0 = std::hypot(d[0][0], d[0][1]), l2 = std::hypot(d[2][0], d[2][1]);
  if (!(l0 > 0 && l2 > 0)) return false;
  const double ux = d[0][0] / l0 + d[2][0] / l2, uy = d[0][1] / l0 + d[2][1] / l2;
  const double lu = std::hypot(ux, uy);
  bool side = lu > 1e-3;
  for (int j = 0; j < 3 && side; ++j) side = ux * d[j][0] + uy * d[j][1] > 1e-6 * lu * std::hypot(d[j][0], d[j][1]);
  return side;
}

// oneSide's answer with square roots of sums of squares in place of hypot,
// where that is sure: 1 or 0, -1 when not. Differences of floats square
// without overflow or underflow, so the lengths come within a few units of
// 1e-16 of hypot's, and each of oneSide's comparisons is taken as it stands
// only when its two sides lie further apart than 1e-12 of their size (a
// false one settles the answer, all true ones give it).
int oneSideBySquares(const double d[3][2]) {
  double q[3];
  for (int j = 0; j < 3; ++j) q[j] = d[j][0] * d[j][0] + d[j][1] * d[j][1];
  if (!std::isfinite(q[0]) || !std::isfinite(q[1]) || !std::isfinite(q[2])) return -1;
  if (!(q[0] > 0 && q[2] > 0)) return 0;
  const double l0 = std::sqrt(q[0]), l2 = std::sqrt(q[2]);
  const double ux = d[0][0] / l0 + d[2][0] / l2, uy = d[0][1] / l0 + d[2][1] / l2;
  const double lu = std::sqrt(ux * ux + uy * uy);
  constexpr double kSlack = 1e-12;
  int answer = 1;
  if (lu < 1e-3 * (1 - kSlack)) return 0;
  if (!(lu > 1e-3 * (1 + kSlack))) answer = -1;
  for (int j = 0; j < 3; ++j) {
    const double lhs = ux * d[j][0] + uy * d[j][1], rhs = 1e-6 * lu * std::sqrt(q[j]);
    const double slack = kSlack * (std::fabs(d[j][0]) + std::fabs(d[j][1]) + rhs);
    if (lhs - rhs < -slack) return 0;
    if (!(lhs - rhs > slack)) answer = -1;
  }
  return answer;
}

}  // namespace

void bezier_total_turn_(IkArray<const float> x, IkArray<const float> y, const int& k, float& turn) {
  turn = 0;
  if (x[k + 1] == x[k] && y[k + 1] == y[k] && x[k + 2] == x[k] && y[k + 2] == y[k]) return;
  if (x[k + 3] == x[k + 2] && y[k + 3] == y[k + 2] && x[k + 3] == x[k + 1] && y[k + 3] == y[k + 1]) return;
  // The derivative's weights at t = i / 100, inside the segment, made
  // once: the tangent there as bezier_tangent_angle_ takes it.
  struct Weights {
    double c[99][4];
    Weights() {
      for (int i = 1; i <= 99; ++i) {
        const float t = float(i) / 100.0f;
        const double u = 1.0 - t, tt = t;
        double* w = c[i - 1];
        w[0] = -3 * u * u, w[1] = 3 * u * (1 - 3 * tt), w[2] = 3 * tt * (2 - 3 * tt), w[3] = 3 * tt * tt;
      }
    }
  };
  static const Weights weights;
  const SegmentPoints seg(x, y, k);
  const float *sx = seg.x, *sy = seg.y;
  // The turning between successive samples, each the shorter way round,
  // summed; the angle of each step from its two directions, so that no
  // sample's own angle is needed. The steps' angles add up to the angle
  // from the first direction to the last, taken the way the tangent turns.
  Direction previous = endDirection(x, y, k, false);
  const Direction last = endDirection(x, y, k, true);
  // The derivative is a mix, with weights that are never negative, of the
  // three differences of successive points. Where all three lie strictly on
  // one side of a line through the origin (the middle direction between
  // the first and the last difference), so does every tangent: the tangent
  // turns by less than half a turn, and the sum is the shorter angle from
  // the first direction to the last, which is taken at once.
  {
    const double d[3][2] = {{double(sx[1]) - sx[0], double(sy[1]) - sy[0]},
                            {double(sx[2]) - sx[1], double(sy[2]) - sy[1]},
                            {double(sx[3]) - sx[2], double(sy[3]) - sy[2]}};
    int side = oneSideBySquares(d);
    if (side < 0) side = oneSide(d);
    if (side) {
      turn = float(stepTurn(previous, last));
      return;
    }
  }
  double sum = 0;
  for (int i = 1; i <= 99; ++i) {
    const double* w = weights.c[i - 1];
    const double dx = w[0] * sx[0] + w[1] * sx[1] + w[2] * sx[2] + w[3] * sx[3];
    const double dy = w[0] * sy[0] + w[1] * sy[1] + w[2] * sy[2] + w[3] * sy[3];
    const Direction d = directionOf(dx, dy);
    sum += stepTurn(previous, d);
    previous = d;
  }
  sum += stepTurn(previous, last);
  turn = float(sum);
}

void range_area_(IkArray<const float> x, IkArray<const float> y, const int& first, const int& last, float& area,
                 int& open) {
  double sum = 0;
  for (int i = first; i <= last - 1; ++i) sum += double(x[i]) * y[i + 1] - double(x[i + 1]) * y[i];
  area = float(std::fabs(sum) / 2);
  open = x[first] != x[last] || y[first] != y[last] ? 1 : 0;
}

void copy_floats_(IkArray<const float> source, const int& n, IkArray<float> destination) {
  if (n > 0) {
    for (int64_t i = 1; i <= n; ++i) destination[i] = source[i];
  } else if (n < 0) {
    for (int64_t i = -int64_t(n); i >= 1; --i) destination[i] = source[i];
  }
}

// ---- the six conversions ------------------------------------------------------------------

#define QUILL_BETOIK(name, variant)                                                                              \
  void name(IkArray<const int16_t> dir, const float& scale, IkArray<int16_t> labels, IkArray<float> x,          \
            IkArray<float> y, IkArray<int16_t> olabels, IkArray<float> ox, IkArray<float> oy, const int& capacity, \
            int& count, int& status) {                                                                           \
    const SplineMemoScope memo;                                                                                  \
    Walk(variant, dir, scale, labels, x, y, olabels, ox, oy, capacity, count, status).run();                      \
  }
QUILL_BETOIK(beik121, kBeik121)
QUILL_BETOIK(betoik_bylength_, kByLength)
QUILL_BETOIK(betoik_qq_, kQuadratic)
QUILL_BETOIK(betoik_contouring_, kContouring)
QUILL_BETOIK(betoik_hiddenlines_, kHiddenLines)
QUILL_BETOIK(betoiknostpcor_, kDisconnector)
#undef QUILL_BETOIK
