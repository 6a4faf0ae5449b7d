// Routines of the outline operations that the conversion kernel calls.
#include "outline/outlineops.h"

#include <cmath>

#include "outline/betoik.h"

void bezier_arc_length_(IkArray<const float> x, IkArray<const float> y, const int& k, float& length) {
  float px = 0, py = 0;
  bezier_point_(x, y, k, 0.0f, px, py);
  double sum = 0;
  // Each chord starts where the previous one ended, so 101 evaluated points give 100 chords; the
  // sum stays in double and is rounded to float once, at the end.
  for (int i = 1; i <= 100; ++i) {
    float qx = 0, qy = 0;
    bezier_point_(x, y, k, float(i) / 100.0f, qx, qy);
    const double dx = double(qx) - px, dy = double(qy) - py;
    sum += std::sqrt(dx * dx + dy * dy);
    px = qx;
    py = qy;
  }
  length = float(sum);
}
