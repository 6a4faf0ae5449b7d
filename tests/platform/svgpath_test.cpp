// SVG path data and transform lists: the grammar's corners (relative forms,
// implicit repeats, reflections, exponents, run-together numbers, arc
// flags) and the composition of transforms.
#include "platform/svg/svgpath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>
#include <string>

namespace svgpath_test {

namespace {

// Writes every call as one short line with rounded numbers.
class Recorder : public SvgPathSink {
 public:
  std::ostringstream out;
  // Rounds to three decimals so that the text can be compared exactly despite small floating-point
  // differences.
  void put(const char* op, std::initializer_list<double> v) {
    out << op;
    for (double d : v) out << ' ' << std::round(d * 1000) / 1000;
    out << ';';
  }
  void moveTo(double x, double y) override { put("M", {x, y}); }
  void lineTo(double x, double y) override { put("L", {x, y}); }
  void curveTo(double a, double b, double c, double d, double e, double f) override { put("C", {a, b, c, d, e, f}); }
  void quadTo(double a, double b, double c, double d) override { put("Q", {a, b, c, d}); }
  void arcTo(double rx, double ry, double rot, bool large, bool sweep, double x, double y) override {
    // The two flags are recorded as 0 or 1 between the rotation and the end point.
    put("A", {rx, ry, rot, double(large), double(sweep), x, y});
  }
  void closePath() override { out << "Z;"; }
};

// Expected calls of a failing case are those delivered before the error, so "M0 0 L5" still
// records its move. T and S reflect the last control point about the current point: after Q 5 10
// 10 0, T gets 2*10-5 = 15 and 2*0-10 = -10. With no matching curve before, the current point
// itself is used. Arc flags are single digits, so "0110 10" reads as 0, 1, 10, 10.
TEST(SvgPath, Grammar) {
  struct Case {
    const char* data;
    int status;
    const char* calls;
  } cases[] = {
      {"M10 20L30 40Z", 0, "M 10 20;L 30 40;Z;"},
      {"m10 20 l5 5 5 -5z", 0, "M 10 20;L 15 25;L 20 20;Z;"},
      {"M0 0 10 0 10 10", 0, "M 0 0;L 10 0;L 10 10;"},
      {"m5 5 10 0", 0, "M 5 5;L 15 5;"},
      {"M0 0H10V20h-5v-5", 0, "M 0 0;L 10 0;L 10 20;L 5 20;L 5 15;"},
      {"M0 0C0 10 10 10 10 0S20 -10 20 0", 0, "M 0 0;C 0 10 10 10 10 0;C 10 -10 20 -10 20 0;"},
      {"M0 0S10 10 20 0", 0, "M 0 0;C 0 0 10 10 20 0;"},
      {"M0 0Q5 10 10 0T20 0", 0, "M 0 0;Q 5 10 10 0;Q 15 -10 20 0;"},
      {"M0 0q5 10 10 0t10 0", 0, "M 0 0;Q 5 10 10 0;Q 15 -10 20 0;"},
      {"M0 0T10 0", 0, "M 0 0;Q 0 0 10 0;"},
      {"M1e1 2.5E-1L-1.5.5", 0, "M 10 0.25;L -1.5 0.5;"},
      {"M1.5.5.25.75", 0, "M 1.5 0.5;L 0.25 0.75;"},
      {"M0,0,L,10,10", 1, "M 0 0;"},
      {"M 0 , 0 L 10 , 10", 0, "M 0 0;L 10 10;"},
      {"M0 0A10 20 30 1 0 40 50", 0, "M 0 0;A 10 20 30 1 0 40 50;"},
      {"M0 0a10 10 0 0110 10", 0, "M 0 0;A 10 10 0 0 1 10 10;"},
      {"M0 0Z L5 5", 0, "M 0 0;Z;L 5 5;"},
      {"M0 0 L5", 1, "M 0 0;"},
      {"L5 5", 0, "L 5 5;"},
      {"5 5", 1, ""},
      {"M0 0 X 1", 1, "M 0 0;"},
      {"M1e39 0", 1, ""},
      {"M0 0A10 10 0 2 0 5 5", 1, "M 0 0;"},
      {"", 0, ""},
      {"M0 0e", 1, "M 0 0;"},
  };
  for (const Case& c : cases) {
    Recorder r;
    EXPECT_EQ(svg_parse_path(c.data, std::strlen(c.data), r), c.status) << c.data;
    EXPECT_EQ(r.out.str(), c.calls) << c.data;
  }
}

TEST(SvgPath, ReadsOnlyWithinTheLength) {
  const char data[] = {'M', '1', ' ', '2', 'L', '3'};  // no terminator
  Recorder r;
  // Four bytes end after "M1 2", a complete path. All six bytes leave L with an x but no y, which
  // is an error.
  EXPECT_EQ(svg_parse_path(data, 4, r), 0);
  EXPECT_EQ(r.out.str(), "M 1 2;");
  EXPECT_EQ(svg_parse_path(data, sizeof data, r), 1);
}

// m holds a, b, c, d, e, f with x' = a*x + c*y + e and y' = b*x + d*y + f. The last transform in
// the list applies to a point first, so scale(1,-1) turns the later translate(0,-880) into +880.
// rotate(90 10 10) sends the origin to (-10,-10), then (10,-10), then (20,0).
TEST(SvgTransform, ListsComposeFirstOutermost) {
  struct Case {
    const char* text;
    int status;
    double m[6];
  } cases[] = {
      {"", 0, {1, 0, 0, 1, 0, 0}},
      {"translate(10 20)", 0, {1, 0, 0, 1, 10, 20}},
      {"translate(10)", 0, {1, 0, 0, 1, 10, 0}},
      {"scale(2)", 0, {2, 0, 0, 2, 0, 0}},
      {"scale(1,-1) translate(0,-880)", 0, {1, 0, 0, -1, 0, 880}},
      {"translate(5,0) scale(2)", 0, {2, 0, 0, 2, 5, 0}},
      {"rotate(90)", 0, {0, 1, -1, 0, 0, 0}},
      {"rotate(90 10 10)", 0, {0, 1, -1, 0, 20, 0}},
      {"matrix(1 2 3 4 5 6)", 0, {1, 2, 3, 4, 5, 6}},
      {"skewX(45)", 0, {1, 0, 1, 1, 0, 0}},
      {"skewY(45)", 0, {1, 1, 0, 1, 0, 0}},
      {"scale(2", 1, {1, 0, 0, 1, 0, 0}},
      {"spin(3)", 1, {1, 0, 0, 1, 0, 0}},
      {"matrix(1 2 3)", 1, {1, 0, 0, 1, 0, 0}},
  };
  for (const Case& c : cases) {
    // Left unset on purpose of the check below: the failing cases expect the identity, so the
    // parser must fill m even when it returns 1.
    double m[6];
    EXPECT_EQ(svg_parse_transform(c.text, std::strlen(c.text), m), c.status) << c.text;
    // A tolerance is needed because sines and cosines of converted degrees are not exact.
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(m[i], c.m[i], 1e-9) << c.text << " " << i;
  }
}

}  // namespace

}  // namespace svgpath_test
