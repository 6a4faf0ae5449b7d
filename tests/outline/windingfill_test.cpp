// The non-zero fill traced from an outline's contours, judged by the
// winding number of the contours as drawn on a grid of points (counted
// here on the curves flattened finely, independently of the tracing), and
// by the traced contours' own shape: they do not cross (their even-odd
// fill is their non-zero fill), the filled side lies on their right, and
// curves come back as curves.
#include "outline/windingfill.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace windingfill_test {

namespace {

using tooldrivers::Points;
using Ring = std::vector<std::pair<double, double>>;

void addPolygon(Points& p, const std::vector<std::pair<float, float>>& corners) {
  p.add(KXB_START, corners[0].first, corners[0].second);
  for (size_t k = 1; k < corners.size(); ++k) p.add(KXB_ANCHOR, corners[k].first, corners[k].second);
  p.add(KXB_ANCHOR, corners[0].first, corners[0].second);
}

void addSquare(Points& p, float x0, float y0, float side, bool clockwise) {
  if (clockwise)
    addPolygon(p, {{x0, y0}, {x0, y0 + side}, {x0 + side, y0 + side}, {x0 + side, y0}});
  else
    addPolygon(p, {{x0, y0}, {x0 + side, y0}, {x0 + side, y0 + side}, {x0, y0 + side}});
}

// A circle of four cubic arcs, counter-clockwise.
void addCircle(Points& p, float cx, float cy, float r) {
  const float k = 0.5523f * r;
  p.add(KXB_START, cx + r, cy);
  const float arcs[4][6] = {{cx + r, cy + k, cx + k, cy + r, cx, cy + r},
                            {cx - k, cy + r, cx - r, cy + k, cx - r, cy},
                            {cx - r, cy - k, cx - k, cy - r, cx, cy - r},
                            {cx + k, cy - r, cx + r, cy - k, cx + r, cy}};
  for (const auto& a : arcs) {
    p.add(KXB_CONTROL, a[0], a[1]);
    p.add(KXB_CONTROL, a[2], a[3]);
    p.add(KXB_ANCHOR, a[4], a[5]);
  }
}

// The contours as closed polylines, each cubic in 256 chords.
std::vector<Ring> ringsOf(const Points& p) {
  std::vector<Ring> out;
  for (int i = 0; i < p.count(); ++i) {
    const size_t k = size_t(i);
    if (p.l[k] == KXB_START) {
      out.emplace_back();
      out.back().emplace_back(p.x[k], p.y[k]);
      continue;
    }
    Ring& r = out.back();
    if (p.l[k] == KXB_CONTROL) {
      const auto [x0, y0] = r.back();
      for (int j = 1; j <= 256; ++j) {
        const double t = j / 256.0, u = 1 - t;
        r.emplace_back(u * u * u * x0 + 3 * u * u * t * p.x[k] + 3 * u * t * t * p.x[k + 1] + t * t * t * p.x[k + 2],
                       u * u * u * y0 + 3 * u * u * t * p.y[k] + 3 * u * t * t * p.y[k + 1] + t * t * t * p.y[k + 2]);
      }
      i += 2;
      continue;
    }
    r.emplace_back(p.x[k], p.y[k]);
  }
  return out;
}

int winding(const std::vector<Ring>& rings, double px, double py) {
  int w = 0;
  for (const Ring& r : rings)
    for (size_t i = 0; i + 1 < r.size(); ++i) {
      const auto [x0, y0] = r[i];
      const auto [x1, y1] = r[i + 1];
      if ((y0 > py) != (y1 > py) && x0 + (x1 - x0) * (py - y0) / (y1 - y0) > px) w += y1 > y0 ? 1 : -1;
    }
  return w;
}

double signedArea(const std::vector<Ring>& rings) {
  double twice = 0;
  for (const Ring& r : rings)
    for (size_t i = 0; i + 1 < r.size(); ++i) twice += r[i].first * r[i + 1].second - r[i + 1].first * r[i].second;
  return twice / 2;
}

struct Case {
  std::string name;
  Points drawn;
  double area;  // of the fill
  int contours;  // the traced fill's
};

std::vector<Case> cases() {
  std::vector<Case> out;
  auto add = [&](std::string name, double area, int contours, auto draw) {
    Case c{std::move(name), {}, area, contours};
    draw(c.drawn);
    out.push_back(std::move(c));
  };
  add("two squares overlapping", 2 * 10000 - 2500, 1, [](Points& p) {
    addSquare(p, 0, 0, 100, false);
    addSquare(p, 50, 50, 100, false);
  });
  // Drawn the other way, the second square is filled outside the first and
  // cancels it where they overlap.
  add("a square across another drawn the other way", 2 * 10000 - 2 * 2500, 2, [](Points& p) {
    addSquare(p, 0, 0, 100, false);
    addSquare(p, 50, 50, 100, true);
  });
  add("a square with a hole and a square across the hole", 10000 - 3600 + 1500 + 600, 2, [](Points& p) {
    addSquare(p, 0, 0, 100, false);
    addSquare(p, 20, 20, 60, true);
    addSquare(p, 50, 30, 60, false);
  });
  // One contour crossing itself: its two lobes run opposite ways, both
  // filled.
  add("a figure eight", 2 * 2500, 2, [](Points& p) {
    addPolygon(p, {{0, 0}, {100, 100}, {100, 0}, {0, 100}});
  });
  add("two squares drawn over each other", 10000, 1, [](Points& p) {
    addSquare(p, 0, 0, 100, false);
    addSquare(p, 0, 0, 100, false);
  });
  // The top edges a thirtieth of a unit apart: the points beside the lower
  // one are taken nearer than the other curve.
  add("two squares whose top edges run a hair apart", 20000 - 50 * 99.97, 1, [](Points& p) {
    addSquare(p, 0, 0, 100, false);
    addSquare(p, 50, 0.03f, 100, false);
  });
  // Touching at a corner: two contours, each simple.
  add("two squares meeting at a corner", 2 * 10000, 2, [](Points& p) {
    addSquare(p, 0, 0, 100, false);
    addSquare(p, 100, 100, 100, false);
  });
  add("a circle crossed by a square", M_PI * 100 * 100 + 40000 - 10000 * M_PI / 4, 1, [](Points& p) {
    addCircle(p, 0, 0, 100);
    addSquare(p, 0, 0, 200, false);
  });
  add("a circle cut out of a square across its edge", 40000 - M_PI * 2500 / 2 + M_PI * 2500 / 2, 2, [](Points& p) {
    addSquare(p, -100, -100, 200, false);
    Points c;
    addCircle(c, 100, 0, 50);
    // The circle drawn the other way round.
    p.add(KXB_START, c.x[0], c.y[0]);
    for (int i = c.count() - 2; i >= 0; --i) {
      const size_t k = size_t(i);
      p.add(c.l[k] == KXB_START ? int16_t(KXB_ANCHOR) : c.l[k], c.x[k], c.y[k]);
    }
  });
  return out;
}

}  // namespace

TEST(WindingFill, TracedFillIsTheNonZeroFillOfTheContoursAsDrawn) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    Points traced;
    ASSERT_TRUE(tooldrivers::windingFillOf(c.drawn, false, traced));
    const std::vector<Ring> drawn = ringsOf(c.drawn), out = ringsOf(traced);
    EXPECT_EQ(int(out.size()), c.contours);
    // Filled on the right: outer contours clockwise.
    EXPECT_NEAR(signedArea(out), -c.area, 0.01 * c.area);
    int differ = 0, crossed = 0;
    for (int i = 0; i < 97; ++i)
      for (int j = 0; j < 97; ++j) {
        const double px = -151.3 + 3.7 * i, py = -150.7 + 3.7 * j;
        const int w = winding(out, px, py);
        differ += (winding(drawn, px, py) != 0) != (w != 0);
        crossed += w != 0 && w != -1;
      }
    EXPECT_EQ(differ, 0);
    EXPECT_EQ(crossed, 0) << "the traced contours overlap";
    // Each contour ends on its start.
    for (const Ring& r : out) {
      ASSERT_GE(r.size(), 3u);
      EXPECT_EQ(r.front(), r.back());
    }
  }
}

// Curves stay curves: a circle united with a square over a quarter of it
// comes back as the three arcs outside the square, whole, and the square's
// edges cut where the circle meets them; no chords.
TEST(WindingFill, CurvesAreCutAtTheirCrossingsNotFlattened) {
  Points drawn, traced;
  addCircle(drawn, 0, 0, 100);
  addSquare(drawn, 0, 0, 200, false);
  ASSERT_TRUE(tooldrivers::windingFillOf(drawn, false, traced));
  int controls = 0;
  for (const int16_t l : traced.l) controls += l == KXB_CONTROL;
  EXPECT_EQ(controls, 6);
  EXPECT_LE(traced.count(), 14);
  // Every traced point lies on the circle or the square.
  for (int i = 0; i < traced.count(); ++i) {
    if (traced.l[size_t(i)] == KXB_CONTROL) continue;
    const double x = traced.x[size_t(i)], y = traced.y[size_t(i)];
    const bool onCircle = std::fabs(std::hypot(x, y) - 100) < 0.1;
    const bool onSquare = (std::fabs(x) < 1e-3 || std::fabs(x - 200) < 1e-3 || std::fabs(y) < 1e-3 ||
                           std::fabs(y - 200) < 1e-3);
    EXPECT_TRUE(onCircle || onSquare) << x << " " << y;
  }
}

// IK points: each contour the ring of lines through its points, a crossing
// added as a corner between them.
TEST(WindingFill, IkContoursAreTakenAsLinesThroughTheirPoints) {
  Points drawn, traced;
  addSquare(drawn, 0, 0, 100, false);
  addSquare(drawn, 50, 50, 100, false);
  for (int16_t& l : drawn.l)
    if (l == KXB_ANCHOR) l = KXB_CONTROL;
  ASSERT_TRUE(tooldrivers::windingFillOf(drawn, true, traced));
  int corners = 0, curvePoints = 0;
  for (const int16_t l : traced.l) corners += l == KXB_ANCHOR, curvePoints += l == KXB_CONTROL;
  // Six points of the drawn squares kept as they were, and the two
  // crossings (one of them the start) as corners; the last repeats the start.
  EXPECT_EQ(traced.count(), 9);
  EXPECT_EQ(curvePoints, 6);
  EXPECT_EQ(corners, 2);
}

}  // namespace windingfill_test
