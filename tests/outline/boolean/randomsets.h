// Random sets of IK contours for the hidden-lines property tests: simple
// polygons, squares sharing vertices and edges, tangent circles, repeated
// points and self-overlapping contours, within the IK em.
#pragma once

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "tests/outline/boolean/boolgroups.h"

namespace randomsets {

struct Set {
  boolgroups::Ik ik;
  bool simple = true;    // every contour a simple polygon of corners
  bool polygons = true;  // corners only (no smooth runs)
};

inline Set make(std::mt19937& rng) {
  auto uni = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
  auto pick = [&](int n) { return int(rng() % unsigned(n)); };
  Set s;
  const int shapes = 1 + pick(5);
  for (int k = 0; k < shapes; ++k) {
    const double cx = uni(2000, 13000), cy = uni(2000, 13000);
    switch (pick(5)) {
      case 0: {  // a star-shaped simple polygon
        const int n = 3 + pick(12);
        std::vector<double> a(static_cast<size_t>(n), 0.0);
        for (double& v : a) v = uni(0, 2 * M_PI);
        std::sort(a.begin(), a.end());
        std::vector<std::pair<float, float>> pts;
        for (double v : a) {
          const double r = uni(300, 2000);
          pts.push_back({float(std::round(cx + r * std::cos(v))), float(std::round(cy + r * std::sin(v)))});
        }
        s.ik.polygon(pts);
        break;
      }
      case 1: {  // squares on a grid of 500: shared vertices and edges
        const float x0 = float(500 * (4 + pick(16))), y0 = float(500 * (4 + pick(16)));
        s.ik.rect(x0, y0, x0 + 500.0f * float(1 + pick(3)), y0 + 500.0f * float(1 + pick(3)));
        break;
      }
      case 2: {  // two circles touching
        const double r1 = uni(300, 1500), r2 = uni(300, 1500), a = uni(0, 2 * M_PI);
        const bool inside = pick(2) == 0 && r2 < r1;
        const double d = inside ? r1 - r2 : r1 + r2;
        s.ik.circle(float(cx), float(cy), float(r1), 12);
        s.ik.circle(float(cx + d * std::cos(a)), float(cy + d * std::sin(a)), float(r2), 12);
        s.polygons = false;
        break;
      }
      case 3: {  // a polygon with repeated points
        const float r = float(uni(300, 1500));
        const float x = float(std::round(cx)), y = float(std::round(cy));
        s.ik.polygon({{x, y}, {x, y}, {x + r, y}, {x + r, y + r}, {x + r, y + r}, {x, y + r}});
        break;
      }
      default: {  // a self-overlapping contour (a bow tie)
        const float r = float(uni(300, 1500));
        const float x = float(std::round(cx)), y = float(std::round(cy));
        s.ik.polygon({{x, y}, {x + r, y + r}, {x + r, y}, {x, y + r}});
        s.simple = false;
        break;
      }
    }
  }
  return s;
}

}  // namespace randomsets
