// The steps of the tangent-angle bisections of the cubic walk: from a
// tangent angle, or from the derivative's direction alone where that is sure.
#pragma once

#include <cmath>

#include "outline/ikgeometry.h"

namespace tangentstep {

// The bisection's step at a tangent angle a: 0 when it lies within 0.005
// of the target (the search ends), 1 when the parameter becomes the lower
// bound, 2 the upper.
inline int stepAt(float a, float target, float direction) {
  const float d = angle_diff_(a, target);
  if (std::fabs(d) < 0.005f) return 0;
  return d * direction < 0 ? 1 : 2;
}

// The bisection's step told from the derivative's direction without its
// angle, where that is sure: the angle's difference from the target, as
// angle_diff_ takes it from atan2's float result, is the true difference of
// the two directions within a few units of 1e-6 (atan2's error, the
// rounding of the difference and the constants standing for 2 pi), as long
// as the target lies within [-3.1, 3.1] and the difference stays clear of
// +-pi. Differences within 1e-4 of the end's 0.005, or within 1e-3 of
// +-pi, are left to the angle (as are a zero or unbounded derivative).
class StepTest {
 public:
  StepTest(float target, float direction) : usable_(std::fabs(target) <= 3.1f), forward_(direction > 0) {
    if (usable_) sinCos(target, sin_, cos_);
  }
  // The test towards the unit direction (cosine, sine), which lies within a
  // few units of 1e-6 of a target within [-3.1, 3.1].
  StepTest(double cosine, double sine, float direction)
      : usable_(true), forward_(direction > 0), cos_(cosine), sin_(sine) {}
  // stepAt's value for the derivative (fx, fy), or -1 when not sure (the
  // derivative's floats, or a direction within 1e-7 of theirs).
  int step(double fx, double fy) const {
    if (!usable_ || !std::isfinite(fx) || !std::isfinite(fy)) return -1;
    const double cr = cos_ * fy - sin_ * fx, dt = cos_ * fx + sin_ * fy;
    const double across = std::fabs(cr);
    if (dt > 0 && across < kNear * dt) return 0;
    if (dt > 0 ? across > kFar * dt : across > kBack * -dt) return (cr < 0) == forward_ ? 1 : 2;
    return -1;
  }

 private:
  // The sine and cosine of |a| <= 3.1 within 1e-8: a quarter turn brought
  // back to [-pi/4, pi/4] and the series to its 10th power (the steps need
  // them within 1e-6 only).
  static void sinCos(double a, double& sine, double& cosine) {
    constexpr double kQuarterHigh = 1.5707963267948966, kQuarterLow = 6.123233995736766e-17;
    const double q = double(int(a * (2 / 3.141592653589793) + (a < 0 ? -0.5 : 0.5)));
    const double r = (a - q * kQuarterHigh) - q * kQuarterLow, r2 = r * r;
    const double sr = r + r * r2 * (-1.0 / 6 + r2 * (1.0 / 120 + r2 * (-1.0 / 5040 + r2 * (1.0 / 362880))));
    const double cr =
        1 + r2 * (-0.5 + r2 * (1.0 / 24 + r2 * (-1.0 / 720 + r2 * (1.0 / 40320 + r2 * (-1.0 / 3628800)))));
    switch (int(q) & 3) {
      case 0: sine = sr, cosine = cr; break;
      case 1: sine = cr, cosine = -sr; break;
      case 2: sine = -sr, cosine = -cr; break;
      default: sine = -cr, cosine = sr; break;
    }
  }
  // tan(0.0049), tan(0.0051), tan(0.001).
  static constexpr double kNear = 0.0049000392167, kFar = 0.0051000442175, kBack = 0.0010000003333;
  bool usable_, forward_;
  double cos_ = 1, sin_ = 0;
};

}  // namespace tangentstep
