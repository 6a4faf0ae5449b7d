// Bezier and conic fitting against curves whose answer is known.
#include "outline/curvefit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace curvefit_test {

namespace {

// A cubic Bezier in double precision, used as the known answer: its samples go into the fit and
// its control points are compared with what comes back.
struct Cubic {
  double x[4], y[4];
  void at(double t, double& px, double& py) const {
    const double s = 1 - t;
    px = s * s * s * x[0] + 3 * s * s * t * x[1] + 3 * s * t * t * x[2] + t * t * t * x[3];
    py = s * s * s * y[0] + 3 * s * s * t * y[1] + 3 * s * t * t * y[2] + t * t * t * y[3];
  }
};

// Fits `samples` points of a cubic back; returns the error, outputs in o.
float fitCubic(const Cubic& c, int samples, std::vector<float>& ox, std::vector<float>& oy,
               std::vector<int16_t>& ol) {
  std::vector<float> x, y, d;
  // Parameters are evenly spaced and include both 0 and 1, so the first and last samples are the
  // end points themselves.
  for (int i = 0; i < samples; ++i) {
    double px, py;
    c.at(double(i) / (samples - 1), px, py);
    x.push_back(float(px)), y.push_back(float(py));
  }
  // d[i] is the distance from sample i to the next; the closing 0 gives it the same length as x
  // and y.
  for (int i = 0; i + 1 < samples; ++i) d.push_back(std::hypot(x[size_t(i + 1)] - x[size_t(i)], y[size_t(i + 1)] - y[size_t(i)]));
  d.push_back(0);
  // Both unit tangents point in the direction of travel, the second from the last control point to
  // the end. Dividing by the leg lengths requires that neither control point coincides with its
  // end point.
  const double l0 = std::hypot(c.x[1] - c.x[0], c.y[1] - c.y[0]), l1 = std::hypot(c.x[3] - c.x[2], c.y[3] - c.y[2]);
  const float t0x = float((c.x[1] - c.x[0]) / l0), t0y = float((c.y[1] - c.y[0]) / l0);
  const float t1x = float((c.x[3] - c.x[2]) / l1), t1y = float((c.y[3] - c.y[2]) / l1);
  // The -1 fill makes slots the fit doesn't write recognisable; the caller checks that index 0
  // still holds it.
  ox.assign(4, -1), oy.assign(4, -1), ol.assign(4, -1);
  float error = -1;
  bezier_fit_(samples, x, y, d, t0x, t0y, t1x, t1y, 1.0f, 0.1f, error, ox, oy, ol);
  return error;
}

TEST(BezierFit, SampledCubicsComeBack) {
  const Cubic cases[] = {
      {{0, 100, 300, 400}, {0, 200, 200, 0}},
      {{0, 0, 300, 300}, {0, 300, 300, 0}},
  };
  for (const Cubic& c : cases) {
    std::vector<float> ox, oy;
    std::vector<int16_t> ol;
    const float error = fitCubic(c, 21, ox, oy, ol);
    // A failed fit reports 32768, so anything below 32767 is a real error value; the reason text
    // is printed if this fails.
    ASSERT_LT(error, 32767) << bezier_fit_reason();
    EXPECT_EQ(ol, (std::vector<int16_t>{-1, 14, 14, 15}));
    for (int i = 1; i < 4; ++i) {
      EXPECT_NEAR(ox[size_t(i)], c.x[i], 0.5) << i;
      EXPECT_NEAR(oy[size_t(i)], c.y[i], 0.5) << i;
    }
    EXPECT_EQ(ox[0], -1);  // the start point is the caller's
  }
  // A pass ends when every parameter step is below 0.001, so an uneven
  // cubic can come back with an error above the tolerance: the error says so.
  std::vector<float> ox, oy;
  std::vector<int16_t> ol;
  // Unlike the cases above, this cubic isn't symmetric, so the check accepts either a reported
  // error above 0.5 or a first control point within 0.5 of the true one. What must not happen is a
  // poor fit with a small error.
  const Cubic uneven{{10, 60, 200, 250}, {20, 150, 160, 40}};
  const float error = fitCubic(uneven, 21, ox, oy, ol);
  const double deviation = std::max(std::fabs(ox[1] - 60), std::fabs(oy[1] - 150));
  EXPECT_TRUE(error > 0.5f || deviation < 0.5) << error << " " << deviation;
}

// Each failure must give the error 32768, leave a reason behind and write nothing to the output
// arrays, which still hold their 7s afterwards.
TEST(BezierFit, Failures) {
  struct Case {
    const char* what;
    std::vector<float> x, y;
    float t0x, t0y, t1x, t1y;
    const char* reason;
  };
  // In the second case the tangents leave the chord upwards and return downwards, while the middle
  // point lies at y = -40 below it. Only legs of negative length could reach it.
  const std::vector<Case> cases = {
      {"parallel tangents, three points", {0, 50, 100}, {0, 0, 0}, 1, 0, 1, 0, " dETERMINAT(a) -> 0  IN bezier"},
      {"points behind the tangents", {0, 50, 100}, {0, -40, 0}, 0.6f, 0.8f, 0.6f, -0.8f, " nEGATIVE LEG IN bezier"},
  };
  for (const Case& c : cases) {
    std::vector<float> d;
    for (size_t i = 0; i + 1 < c.x.size(); ++i) d.push_back(std::hypot(c.x[i + 1] - c.x[i], c.y[i + 1] - c.y[i]));
    d.push_back(0);
    std::vector<float> ox(4, 7), oy(4, 7);
    std::vector<int16_t> ol(4, 7);
    float error = 0;
    bezier_fit_(int(c.x.size()), c.x, c.y, d, c.t0x, c.t0y, c.t1x, c.t1y, 1, 0.1f, error, ox, oy, ol);
    EXPECT_EQ(error, 32768.0f) << c.what;
    // The reason text has a fixed width of 32 characters, so only as many characters as the table
    // gives are compared.
    EXPECT_EQ(std::string(bezier_fit_reason()).substr(0, std::string(c.reason).size()), c.reason) << c.what;
    EXPECT_EQ(std::string(bezier_fit_reason()).size(), 32u);
    EXPECT_EQ(ox, std::vector<float>(4, 7)) << c.what;
  }
}

TEST(BezierFit, ProjectionsAndInflection) {
  const Cubic c{{0, 100, 300, 400}, {0, 200, 200, 0}};
  double px, py;
  c.at(0.3, px, py);
  float t = 0, normal = 0, tangential = 0;
  // A point taken from the curve at 0.3 must project back to 0.3 with no normal offset. Points
  // beyond either end, as in the next two calls, must land at the nearest end of the parameter
  // range.
  bezier_foot_(float(px), float(py), 0, 0, 100, 200, 300, 200, 400, 0, t, normal, tangential);
  EXPECT_NEAR(t, 0.3f, 1e-5);
  EXPECT_NEAR(normal, 0, 1e-3);
  bezier_foot_(-50, -10, 0, 0, 100, 200, 300, 200, 400, 0, t, normal, tangential);
  EXPECT_LT(t, 0.01f);
  bezier_foot_(450, -10, 0, 0, 100, 200, 300, 200, 400, 0, t, normal, tangential);
  EXPECT_GT(t, 0.99f);
  // Left of the direction of travel is positive.
  bezier_offsets_(0, 100, 300, 400, 0, 200, 200, 0, 200, 200, 0.5f, normal, tangential);
  // At t = 0.5 the curve is at (200, 150) and heads along +x, so the point (200, 200) lies 50 to
  // its left.
  EXPECT_NEAR(normal, 50, 1e-3);
  EXPECT_NEAR(tangential, 0, 1e-3);
  // A vanishing derivative takes the direction towards the next control.
  bezier_offsets_(0, 0, 100, 100, 0, 0, 0, 0, 0, 10, 0.0f, normal, tangential);
  // The first two control points coincide, so the derivative at t = 0 is zero. The direction comes
  // from the third one at (100, 0), which puts (0, 10) exactly 10 to the left.
  EXPECT_EQ(normal, 10);
  EXPECT_FALSE(std::isnan(normal) || std::isnan(tangential));
  // With all four control points equal there is no direction to fall back on; the test only asks
  // that the results are numbers.
  bezier_offsets_(5, 5, 5, 5, 5, 5, 5, 5, 5, 10, 0.5f, normal, tangential);
  EXPECT_FALSE(std::isnan(normal) || std::isnan(tangential));

  float distance = 0, ux = 0, uy = 0;
  int outside = -1;
  segment_offsets_(50, 10, 0, 0, 100, 0, distance, ux, uy, outside);
  EXPECT_EQ(distance, 10);
  EXPECT_EQ(outside, 0);
  // The distance is measured to the infinite line: -10 here, although the end point is about 51
  // away. The flag tells that the foot lies beyond the segment.
  segment_offsets_(150, -10, 0, 0, 100, 0, distance, ux, uy, outside);
  EXPECT_EQ(distance, -10);
  EXPECT_EQ(outside, 1);
  // On a segment of zero length, a point straight above it counts as within, and one unit sideways
  // already counts as outside.
  segment_offsets_(0, 10, 0, 0, 0, 0, distance, ux, uy, outside);
  EXPECT_EQ(outside, 0);
  segment_offsets_(1, 10, 0, 0, 0, 0, distance, ux, uy, outside);
  EXPECT_EQ(outside, 1);

  std::vector<int16_t> labels = {12, 13, 13, 12, 13};
  int first = 0, last = 0;
  // These ranges are 0-based with an inclusive end, unlike the 1-based starts of contour_starts_.
  // The second contour has no following 12, so it ends with the array.
  next_contour_range_(5, labels, 0, first, last);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 2);
  next_contour_range_(5, labels, 3, first, last);
  EXPECT_EQ(first, 3);
  EXPECT_EQ(last, 4);

  struct Inflection {
    std::vector<float> x, y;
    int found;
    float t;
  };
  // For the first curve, the cross product of first and second derivative vanishes where 3t² + 5t
  // - 3 = 0, giving t = (√61 - 5) / 6 ≈ 0.4684. The last curve is an arch that bends one way
  // throughout, so it has no inflection.
  const Inflection inflections[] = {
      {{0, 100, 200, 400}, {0, 100, -100, 0}, 1, 0.4684f},
      {{0, 100, 200, 300}, {0, 100, -100, 0}, 0, 0},
      {{0, 100, 300, 400}, {0, 200, 200, 0}, 0, 0},
  };
  for (const Inflection& i : inflections) {
    int found = -1;
    float at = -1;
    bezier_inflection_(i.x, i.y, 1, found, at);
    EXPECT_EQ(found, i.found);
    EXPECT_NEAR(at, i.t, 1e-4);
  }
}

// ---- conics -------------------------------------------------------------------------------

struct Arc {
  // End points, control point and weight of a rational quadratic arc. A weight below 1 gives an
  // ellipse, 1 a parabola and above 1 a hyperbola.
  double x0, y0, cx, cy, x2, y2, w;
  void at(double t, double& px, double& py) const {
    const double s = 1 - t, den = s * s + 2 * w * s * t + t * t;
    px = (s * s * x0 + 2 * w * s * t * cx + t * t * x2) / den;
    py = (s * s * y0 + 2 * w * s * t * cy + t * t * y2) / den;
  }
  // An affine map moves the three points and leaves the weight alone, so the mapped arc is still
  // known exactly and the expected rho doesn't change.
  Arc mapped(double a, double b, double c, double d, double e, double f) const {
    auto mx = [&](double x, double y) { return a * x + c * y + e; };
    auto my = [&](double x, double y) { return b * x + d * y + f; };
    return {mx(x0, y0), my(x0, y0), mx(cx, cy), my(cx, cy), mx(x2, y2), my(x2, y2), w};
  }
};

TEST(ConicFit, AnalyticArcsComeBack) {
  std::vector<Arc> arcs;
  for (double deg = 10; deg <= 170; deg += 20) {
    // phi is half the arc's angle. For a circular arc the control point lies at r / cos(phi) and
    // the weight is cos(phi); at 180 degrees the control point would be at infinity, hence the
    // stop at 170.
    const double phi = deg / 2 * M_PI / 180, r = 1000;
    // Symmetric about the y axis; the apex lies on it.
    arcs.push_back({-r * std::sin(phi), r * std::cos(phi), 0, r / std::cos(phi), r * std::sin(phi), r * std::cos(phi),
                    std::cos(phi)});
  }
  arcs.push_back({0, 0, 500, 800, 1000, 0, 1.0});  // a parabola
  // The count is taken before the loop because the loop appends to the same vector.
  const size_t plain = arcs.size();
  for (size_t i = 0; i < plain; ++i) arcs.push_back(arcs[i].mapped(1.5, 0.3, -0.4, 0.8, 200, -100));
  int checked = 0;
  for (const Arc& arc : arcs) {
    // A control point whose projection falls beside the chord (the skewed
    // image of the widest arc) is refused by the free and tangent fits.
    const bool over = (arc.cx - arc.x0) * (arc.x2 - arc.x0) + (arc.cy - arc.y0) * (arc.y2 - arc.y0) >= 0 &&
                      (arc.x2 - arc.x0) * (arc.x2 - arc.cx) + (arc.y2 - arc.y0) * (arc.y2 - arc.cy) >= 0;
    const double chord = std::hypot(arc.x2 - arc.x0, arc.y2 - arc.y0);
    // rho is the weight in another form: a parabola has 0.5, and a quarter circle with w = 0.7071
    // has 0.4142.
    const double rho = arc.w / (1 + arc.w);
    for (int samples : {5, 12, 50}) {
      std::vector<float> x, y;
      for (int i = 0; i < samples; ++i) {
        double px, py;
        arc.at(double(i) / (samples - 1), px, py);
        x.push_back(float(px)), y.push_back(float(py));
      }
      // The free and tangent fits and parabola_error_ take the index of the last sample, while the
      // frame fit takes the number of samples.
      const int n = samples - 1;
      const double l0 = std::hypot(arc.cx - arc.x0, arc.cy - arc.y0), l1 = std::hypot(arc.x2 - arc.cx, arc.y2 - arc.cy);
      const float t0x = float((arc.cx - arc.x0) / l0), t0y = float((arc.cy - arc.y0) / l0);
      const float t1x = float((arc.x2 - arc.cx) / l1), t1y = float((arc.y2 - arc.cy) / l1);
      struct Result {
        const char* how;
        // rho and error start at -1, a value none of the checks below accept as a fit.
        float cx = 0, cy = 0, rho = -1, error = -1;
      } results[3] = {{"free"}, {"tangents"}, {"frame"}};
      EXPECT_EQ(conic_fit_free_(n, x, y, results[0].cx, results[0].cy, results[0].rho, results[0].error),
                over ? 1 : 0);
      conic_fit_tangents_(n, x, y, t0x, t0y, t1x, t1y, results[1].cx, results[1].cy, results[1].rho,
                          results[1].error);
      conic_fit_frame_(samples, x, y, t0x, t0y, t1x, t1y, results[2].cx, results[2].cy, results[2].rho,
                       results[2].error);
      for (const Result& r : results) {
        // The frame fit leaves arcs of 120 degrees and more (w <= 0.5) unfitted.
        if (std::string(r.how) == "frame" && arc.w <= 0.5) {
          // Among the circular arcs, 110 degrees (w = 0.574) is still fitted, while 130 degrees (w
          // = 0.423) is left with the error 1000.
          EXPECT_EQ(r.error, 1000.0f);
          continue;
        }
        // For a refused arc the control point and rho aren't compared; the free fit's refusal was
        // already checked through its return value, and the tangent fit shows it by the error 99.
        if (!over && std::string(r.how) != "frame") {
          if (std::string(r.how) == "tangents") {
            EXPECT_EQ(r.error, 99);
          }
          continue;
        }
        // The tolerance grows with the chord, since the arcs range from nearly flat to almost a
        // half circle.
        EXPECT_NEAR(r.cx, arc.cx, 1e-3 * chord) << r.how << " " << samples;
        EXPECT_NEAR(r.cy, arc.cy, 1e-3 * chord) << r.how << " " << samples;
        EXPECT_NEAR(r.rho, rho, 1e-3) << r.how << " " << samples << " w " << arc.w;
        EXPECT_LT(r.error, 1e-2 * chord) << r.how;
      }
      // Exact comparison works because the weight 1.0 is stored as a literal and copied unchanged
      // by mapped(). The control point is passed relative to the first sample.
      if (arc.w == 1.0) {
        float error = -1;
        EXPECT_EQ(parabola_error_(n, x, y, float(arc.cx - arc.x0), float(arc.cy - arc.y0), error), 1);
        EXPECT_NEAR(error, 0, 1e-3);
      }
      ++checked;
    }
  }
  // Nine circular arcs and one parabola, doubled by the affine images, times three sample counts
  // make 60. This guards against a loop that silently checks nothing.
  EXPECT_EQ(checked, 60);
}

TEST(ConicFit, SmallCases) {
  // Quarter circle from (0, 0) to (1, 1) with tangents (1, 0) and (0, 1).
  float cx = -1, cy = -1, rho = -1;
  int label = -1;
  conic_two_points_(0, 1, 0, 1, 1, 0, 0, 1, cx, cy, rho, label);
  EXPECT_EQ(label, 15);
  EXPECT_NEAR(cx, 1, 1e-6);
  EXPECT_NEAR(cy, 0, 1e-6);
  EXPECT_NEAR(rho, 0.41421, 1e-5);
  const float h = std::sqrt(0.5f);
  conic_two_points_(0, 1, 0, 1, h, h, h, h, cx, cy, rho, label);
  EXPECT_EQ(label, 0);  // along the chord
  conic_two_points_(0, 1, 0, 1, 1, 0, 1, 0, cx, cy, rho, label);
  EXPECT_EQ(label, 0);  // S-bend

  std::vector<float> x = {0, 50, 100}, y = {0, 10, 0};
  float error = -1;
  rho = -1;
  // Neither pair of tangents has a meeting point, but the outcomes differ: opposite directions
  // give rho 1 with the error 99, equal directions give rho 0.
  conic_fit_tangents_(2, x, y, 1, 0, -1, 0, cx, cy, rho, error);
  EXPECT_EQ(error, 99);
  EXPECT_EQ(rho, 1.0f);
  conic_fit_tangents_(2, x, y, 1, 0, 1, 0, cx, cy, rho, error);
  EXPECT_EQ(rho, 0);
  // A nearly pointed hyperbolic run: the fitted shape is held at 0.75.
  std::vector<float> hx = {0, 45, 48, 50, 52, 55, 100}, hy = {0, 45, 48, 49.5f, 48, 45, 0};
  conic_fit_tangents_(6, hx, hy, h, h, h, -h, cx, cy, rho, error);
  EXPECT_LE(rho, 0.75f);
  EXPECT_EQ(rho, 0.75f);

  error = -1;
  // The 45 degree tangents meet at (50, 50), above the chord's midpoint (50, 0). A conic whose rho
  // is 0.6 passes through (50, 30), so the three points can be met without error.
  std::vector<float> fy = {0, 30, 0};
  conic_fit_frame_(3, x, fy, h, h, h, -h, cx, cy, rho, error);
  EXPECT_EQ(error, 0);

  // The control point counts as between when its projection falls on the chord from 0 to 100: 50
  // does, -1 and 101 miss by one unit on either side.
  EXPECT_EQ(control_between_(50, 40, 100, 0), 1);
  EXPECT_EQ(control_between_(-1, 40, 100, 0), 0);
  EXPECT_EQ(control_between_(101, 40, 100, 0), 0);

  float mx = 0, my = 0;
  EXPECT_EQ(line_meet_(0, 10, 1, 1, -1, 0, mx, my), 1);
  EXPECT_NEAR(mx, 10, 1e-5);
  EXPECT_NEAR(my, 10, 1e-5);
  // Only the sign of the second direction changed, so the lines still cross at the same place. The
  // call must respect the sense of the directions, not just the crossing.
  EXPECT_EQ(line_meet_(0, 10, 1, 1, 1, 0, mx, my), 0);  // both on one side of A
  EXPECT_EQ(line_meet_(0, 10, 1, 0, 1, 0, mx, my), 0);  // parallel

  // A circular arc split at its shoulder into two quadratic arcs.
  const double phi = 60 * M_PI / 180;
  // For this 120 degree arc the weight is 0.5 and rho 1/3. The chord's midpoint is at (0, 500) and
  // the control point at (0, 2000), so the shoulder lies a third of the way up, at (0, 1000).
  Arc arc{-std::sin(phi) * 1000, std::cos(phi) * 1000, 0, 1000 / std::cos(phi), std::sin(phi) * 1000,
          std::cos(phi) * 1000, std::cos(phi)};
  std::vector<float> ax, ay;
  for (int i = 0; i <= 20; ++i) {
    double px, py;
    arc.at(i / 20.0, px, py);
    ax.push_back(float(px)), ay.push_back(float(py));
  }
  float c1x = 0, c1y = 0, c2x = 0, c2y = 0;
  const float r = float(arc.w / (1 + arc.w));
  EXPECT_EQ(conic_split_(20, ax, ay, float(arc.cx - arc.x0), float(arc.cy - arc.y0), r, std::cos(float(phi)),
                         std::sin(float(phi)), std::cos(float(phi)), -std::sin(float(phi)), 20.0f, c1x, c1y, c2x, c2y,
                         error),
            1);
  EXPECT_LT(error, 20);
  EXPECT_NEAR(c1x, -c2x, 1e-2);  // symmetric about the apex line
  EXPECT_NEAR(c1y, c2y, 1e-2);
  // No meeting point: no result.
  c1x = 123;
  // Both tangents are now (1, 0), hence parallel. The call must return 0 and leave the marker 123
  // in c1x, so a caller's earlier values survive a failed split.
  EXPECT_EQ(conic_split_(20, ax, ay, float(arc.cx - arc.x0), float(arc.cy - arc.y0), r, 1, 0, 1, 0, 20.0f, c1x, c1y,
                         c2x, c2y, error),
            0);
  EXPECT_EQ(c1x, 123);
}

}  // namespace

}  // namespace curvefit_test
