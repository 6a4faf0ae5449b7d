// IK outlines to conic form: extremum placement, wide segments, merging of
// near points, and whole contours (circles, ellipses, rounded rectangles)
// checked against their analytic shapes.
#include "outline/iktoconic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "outline/contourdir.h"
#include "outline/ikextrema.h"
#include "outline/kxbconvert.h"
#include "outline/splines.h"

namespace iktoconic_test {

namespace {

// An IK outline with room to grow and the work arrays of the conversion.
struct Ik {
  int capacity;
  std::vector<int16_t> l;
  std::vector<float> x, y;
  std::vector<float> tx, ty, c, dx, dy, len;
  std::vector<int16_t> dir = std::vector<int16_t>(6000);
  std::vector<float> header = std::vector<float>(100);
  int n = 0;
  explicit Ik(int cap = 400)
      : capacity(cap), l(size_t(cap)), x(size_t(cap)), y(size_t(cap)), tx(size_t(cap)), ty(size_t(cap)),
        c(size_t(cap)), dx(size_t(cap)), dy(size_t(cap)), len(size_t(cap)) {
    header[2] = 3;
  }
  void add(int16_t label, double px, double py) {
    l[size_t(n)] = label;
    x[size_t(n)] = float(px);
    y[size_t(n)] = float(py);
    ++n;
  }
  IkWork work() { return IkWork{tx, ty, c, dx, dy, len}; }
  void directory() {
    int status = 0;
    fkhik_(IkArray<const int16_t>(l.data(), n), IkArray<const float>(x.data(), n), IkArray<const float>(y.data(), n),
           n, dir, int(dir.size()), status);
    ASSERT_EQ(status, 0);
    header[7] = float(n);
  }
  // The conversion's preparation of every run.
  void prepare() {
    directory();
    ik_prepare_runs_(x, y, l, work(), header.data(), dir, capacity, 2, n, 30.0f);
    int status = 0;
    build_contour_dir_(l, n, dir, int(dir.size()), status);
  }
  // Tangents and extremum points of a contour that is one closed run, with
  // no wide-segment split.
  void extremaOnly() {
    directory();
    int e = n, first = 1, last = n;
    spline_tangents_(1, e, 1, last, l, x, y, tx, ty, c, dx, dy, len);
    insert_extrema_(1, e, first, last, l, x, y, tx, ty, c, dx, dy, len, 1, dir, n, capacity, 30.0f, 2);
    int status = 0;
    build_contour_dir_(l, n, dir, int(dir.size()), status);
  }
};

// Counter-clockwise (or clockwise) circle of curve points starting at a0.
void circle(Ik& k, double cx, double cy, double r, int points, double a0, bool clockwise) {
  for (int i = 0; i <= points; ++i) {
    const double a = a0 + (clockwise ? -1 : 1) * 2 * M_PI * (i % points) / points;
    k.add(int16_t(i == 0 ? 12 : 14), cx + r * std::cos(a), cy + r * std::sin(a));
  }
}

struct Conic {
  double x0, y0, cx, cy, rho, x2, y2;
  double px(double t) const { return at(t, x0, cx, x2); }
  double py(double t) const { return at(t, y0, cy, y2); }
  double at(double t, double a, double b, double c) const {
    const double w = rho / (1 - rho), u = 1 - t;
    return (u * u * a + 2 * w * t * u * b + t * t * c) / (u * u + 2 * w * t * u + t * t);
  }
};

// The conic form of one output contour as segments (straight pieces as
// conics with rho 0.5 and the apex at the midpoint).
struct Output {
  std::vector<int16_t> l;
  std::vector<float> x, y;
  int count = 0, status = -1;
  std::vector<Conic> conics;
  int lines = 0;
  void read() {
    conics.clear();
    lines = 0;
    for (int i = 1; i < count; ++i) {
      const size_t p = size_t(i);
      if (l[p] == 13) {
        conics.push_back({x[p - 1], y[p - 1], x[p], y[p], x[p + 1], x[p + 2], y[p + 2]});
        i += 2;
      } else if (l[p] == 15) {
        ++lines;
      }
    }
  }
};

Output convert(Ik& k, int capacity = -1, int mode = 0) {
  Output o;
  const int cap = capacity < 0 ? k.capacity : capacity;
  o.l.assign(size_t(cap) + 8, -7);
  o.x.assign(size_t(cap) + 8, -7);
  o.y.assign(size_t(cap) + 8, -7);
  k.header[7] = float(k.n);
  ik_to_conic_(k.header, k.dir, 1.0f, k.l, k.x, k.y, o.l, o.x, o.y, cap, o.count, k.work(), 15.0f, mode, o.status);
  o.read();
  return o;
}

TEST(IkExtrema, AngleWraps) {
  struct Case {
    float a, b, d;
  };
  for (const Case& c : std::vector<Case>{{3.0f, -3.0f, 6.0f - 6.28318f}, {-3.0f, 3.0f, 6.28318f - 6.0f},
                                         {1.0f, 0.5f, 0.5f}, {0.1f, -0.2f, 0.3f}}) {
    float d = 0;
    angle_delta_(c.a, c.b, d);
    EXPECT_NEAR(d, c.d, 1e-5) << c.a << " - " << c.b;
  }
  float out = 0;
  normalise_angle_(4.0f, out);
  EXPECT_FLOAT_EQ(out, 4.0f - 6.28318f);
  normalise_angle_(-4.0f, out);
  EXPECT_FLOAT_EQ(out, -4.0f + 6.28318f);
  normalise_angle_(3.0f, out);
  EXPECT_EQ(out, 3.0f);
}

TEST(IkExtrema, BiarcExtremumOfAQuarterCircle) {
  // Points at 45 and 135 degrees of a circle of radius 1000 about (0, 0):
  // the top (0, 1000) lies inside.
  Ik k;
  circle(k, 0, 0, 1000, 4, M_PI / 4, false);
  k.directory();
  spline_tangents_(1, 5, 1, 5, k.l, k.x, k.y, k.tx, k.ty, k.c, k.dx, k.dy, k.len);
  float ex = 0, ey = 0;
  int flag = 0;
  biarc_extremum_(k.l, k.x, k.y, k.tx, k.ty, k.dx, k.dy, k.len, 1, ex, ey, flag);
  EXPECT_EQ(flag, 2);
  EXPECT_NEAR(ex, 0, 0.05);
  EXPECT_NEAR(ey, 1000, 0.05);
  biarc_extremum_(k.l, k.x, k.y, k.tx, k.ty, k.dx, k.dy, k.len, 2, ex, ey, flag);
  EXPECT_EQ(flag, 1);
  EXPECT_NEAR(ex, -1000, 0.05);
  EXPECT_NEAR(ey, 0, 0.05);
}

TEST(IkExtrema, PlaceExtremum) {
  enum What { Nothing, MovedStart, MovedEnd, Inserted };
  struct Case {
    const char* what;
    int16_t startLabel, endLabel;
    float ex, ey;
    int mode;
    What expect;
  };
  // Segment 2 -> 3 from (0, 0) to (1000, 0); tolerance 30 %.
  const std::vector<Case> cases = {
      {"4 % after a corner", 13, 13, 40, -300, 0, Nothing},
      {"10 % after a corner", 13, 13, 100, -300, 0, Inserted},
      {"10 % after a curve point", 14, 13, 100, -300, 0, MovedStart},
      {"50 %", 13, 13, 500, -300, 0, Inserted},
      {"50 % at an end point's level", 13, 13, 500, 0.3f, 0, Nothing},
      {"50 % in mode 1", 13, 13, 500, -300, 1, Nothing},
      {"90 % before a curve point", 13, 14, 900, -300, 0, MovedEnd},
      {"96 % before a corner", 13, 13, 960, -300, 0, Nothing},
  };
  for (const Case& c : cases) {
    Ik k;
    k.add(12, 0, 500);
    k.add(c.startLabel, 0, 0);
    k.add(c.endLabel, 1000, 0);
    k.add(13, 1000, 500);
    k.add(13, 0, 500);
    k.directory();
    const Ik old = k;
    float ex = c.ex, ey = c.ey;
    int n = k.n, e = 3, first = 1, last = 5;
    place_extremum_(k.l, k.x, k.y, ex, ey, 2, k.capacity, n, k.dir, 2, e, 1, first, last, 30.0f, c.mode);
    k.n = n;
    switch (c.expect) {
      case Nothing:
        EXPECT_EQ(n, 5) << c.what;
        EXPECT_EQ(k.x, old.x) << c.what;
        EXPECT_EQ(k.y, old.y) << c.what;
        break;
      case MovedStart:
      case MovedEnd: {
        EXPECT_EQ(n, 5) << c.what;
        const size_t p = c.expect == MovedStart ? 1 : 2;
        EXPECT_EQ(k.x[p], c.ex) << c.what;
        EXPECT_EQ(k.y[p], c.ey) << c.what;
        break;
      }
      case Inserted:
        EXPECT_EQ(n, 6) << c.what;
        EXPECT_EQ(e, 4) << c.what;
        EXPECT_EQ(last, 6) << c.what;
        EXPECT_EQ(k.l[2], 14) << c.what;
        EXPECT_EQ(k.x[2], c.ex) << c.what;
        EXPECT_EQ(k.x[3], 1000) << c.what;
        break;
    }
  }
  // Nudging: an extremum at an end point's rounded x moves one unit off it.
  Ik k;
  k.add(12, 0, 500);
  k.add(13, 0, 0);
  k.add(13, 1000, 0);
  k.add(13, 1000, 500);
  k.add(13, 0, 500);
  k.directory();
  float ex = 0.2f, ey = -300;
  int n = 5, e = 3, first = 1, last = 5;
  place_extremum_(k.l, k.x, k.y, ex, ey, 2, k.capacity, n, k.dir, 2, e, 1, first, last, 30.0f, 1);
  EXPECT_EQ(ex, 1);
}

TEST(IkExtrema, SplitWideSegments) {
  for (double turn : {0.72, 0.70}) {
    Ik k;
    // Corner, a symmetric arc to a curve point, then straight back.
    k.add(12, 0, 0);
    k.add(14, 1000, 0);
    k.add(13, 500, -800);
    k.add(13, 0, 0);
    k.directory();
    k.tx[0] = float(std::cos(-turn / 2)), k.ty[0] = float(std::sin(-turn / 2));
    k.tx[1] = float(std::cos(turn / 2)), k.ty[1] = float(std::sin(turn / 2));
    int e = 2, last = 4, n = 4;
    split_wide_segments_(1, e, 1, last, k.l, k.x, k.y, k.tx, k.ty, k.c, k.dx, k.dy, k.len, n, k.capacity);
    if (turn > 0.71) {
      // The halves are examined again with the run's recomputed tangents,
      // which may split the second half once more.
      ASSERT_GE(n, 5);
      EXPECT_EQ(e, n - 2);
      EXPECT_EQ(last, n);
      EXPECT_EQ(k.l[1], 14);
      EXPECT_NEAR(k.x[1], 500, 1e-3);
      // The joint of a symmetric arc lies on it, below the chord.
      const double r = 500 / std::sin(turn / 2);
      EXPECT_NEAR(k.y[1], -(r - r * std::cos(turn / 2)), 1e-2);
    } else {
      EXPECT_EQ(n, 4);
    }
  }
}

TEST(IkToConic, MergeNearPoints) {
  struct P {
    int16_t l;
    float x, y;
  };
  struct Case {
    const char* what;
    std::vector<P> in, out;
  };
  const std::vector<Case> cases = {
      {"equal labels 0.5 apart",
       {{12, 0, 0}, {14, 10, 0}, {14, 10.5f, 0}, {13, 20, 20}, {13, 0, 0}},
       {{12, 0, 0}, {14, 10.25f, 0}, {13, 20, 20}, {13, 0, 0}}},
      {"corner after a curve point",
       {{12, 0, 0}, {14, 10, 0}, {13, 10.5f, 0}, {13, 20, 20}, {13, 0, 0}},
       {{12, 0, 0}, {13, 10.25f, 0}, {13, 20, 20}, {13, 0, 0}}},
      {"two tangent points",
       {{12, 0, 0}, {15, 10, 0}, {15, 10.5f, 0}, {13, 20, 20}, {13, 0, 0}},
       {{12, 0, 0}, {14, 10.25f, 0}, {13, 20, 20}, {13, 0, 0}}},
      {"curve and tangent point",
       {{12, 0, 0}, {14, 10, 0}, {15, 10.5f, 0}, {13, 20, 20}, {13, 0, 0}},
       {{12, 0, 0}, {15, 10.25f, 0}, {13, 20, 20}, {13, 0, 0}}},
      {"start followed by a corner",
       {{12, 0, 0}, {13, 0.5f, 0}, {13, 20, 20}, {13, 0, 0}},
       {{12, 0, 0}, {13, 0.5f, 0}, {13, 20, 20}, {13, 0, 0}}},
      {"start followed by a curve point: the closing point follows",
       {{12, 0, 0}, {14, 0.5f, 0}, {13, 20, 20}, {13, 0, 0}},
       {{12, 0.25f, 0}, {13, 20, 20}, {13, 0.25f, 0}}},
      {"end of a contour and the next start",
       {{12, 0, 0}, {13, 20, 20}, {13, 0, 0}, {12, 0.5f, 0}, {13, 30, 30}, {13, 0.5f, 0}},
       {{12, 0, 0}, {13, 20, 20}, {13, 0, 0}, {12, 0.5f, 0}, {13, 30, 30}, {13, 0.5f, 0}}},
      {"last point merged into the one before: the start follows",
       {{12, 0, 0}, {13, 20, 20}, {14, 1, 0}, {14, 1.5f, 0}},
       {{12, 1.25f, 0}, {13, 20, 20}, {14, 1.25f, 0}}},
      {"exactly the tolerance apart, different labels",
       {{12, 0, 0}, {14, 10, 0}, {13, 11, 0}, {13, 0, 0}},
       {{12, 0, 0}, {13, 10.5f, 0}, {13, 0, 0}}},
      {"farther than the tolerance",
       {{12, 0, 0}, {14, 10, 0}, {14, 11.1f, 0}, {13, 0, 0}},
       {{12, 0, 0}, {14, 10, 0}, {14, 11.1f, 0}, {13, 0, 0}}},
  };
  for (const Case& c : cases) {
    std::vector<int16_t> l;
    std::vector<float> x, y;
    for (const P& p : c.in) l.push_back(p.l), x.push_back(p.x), y.push_back(p.y);
    int n = int(l.size());
    EXPECT_EQ(merge_near_points_(n, l, x, y, 1.0f), 0);
    ASSERT_EQ(n, int(c.out.size())) << c.what;
    for (size_t i = 0; i < c.out.size(); ++i) {
      EXPECT_EQ(l[i], c.out[i].l) << c.what << " point " << i;
      EXPECT_FLOAT_EQ(x[i], c.out[i].x) << c.what << " point " << i;
      EXPECT_FLOAT_EQ(y[i], c.out[i].y) << c.what << " point " << i;
    }
  }
}

// Largest relative distance of the cubic made from each conic (k = 4/3 rho)
// from the circle.
double cubicCircleError(const Output& o, double cx, double cy, double r) {
  double worst = 0;
  for (const Conic& q : o.conics) {
    const double k = 1.3333333333 * q.rho;
    const double p[4][2] = {{q.x0, q.y0},
                            {q.x0 + k * (q.cx - q.x0), q.y0 + k * (q.cy - q.y0)},
                            {q.x2 + k * (q.cx - q.x2), q.y2 + k * (q.cy - q.y2)},
                            {q.x2, q.y2}};
    for (int i = 0; i <= 100; ++i) {
      const double t = i / 100.0, u = 1 - t;
      const double b[4] = {u * u * u, 3 * u * u * t, 3 * u * t * t, t * t * t};
      double px = 0, py = 0;
      for (int j = 0; j < 4; ++j) px += b[j] * p[j][0], py += b[j] * p[j][1];
      worst = std::max(worst, std::fabs(std::hypot(px - cx, py - cy) - r) / r);
    }
  }
  return worst;
}

TEST(IkToConic, Circles) {
  // Started at the extrema or at 45 degrees, with the extremum loop alone
  // or through the conversion's whole preparation (wide segments split
  // first): the same four quarter conics.
  for (double r : {100.0, 1000.0, 7000.0}) {
    for (bool clockwise : {false, true}) {
      for (double a0 : {0.0, M_PI / 4}) {
        for (bool whole : {false, true}) {
          const double cx = r + 300, cy = r + 200;
          Ik k;
          circle(k, cx, cy, r, 4, a0, clockwise);
          if (whole)
            k.prepare();
          else
            k.extremaOnly();
          Output o = convert(k);
          const std::string what = "r " + std::to_string(r) + (clockwise ? " cw" : " ccw") + " start " +
                                   std::to_string(a0) + (whole ? " prepared" : " extrema");
          ASSERT_EQ(o.status, 0) << what;
          ASSERT_EQ(o.conics.size(), 4u) << what;
          EXPECT_EQ(o.lines, 0) << what;
          EXPECT_EQ(o.count, 13) << what;
          EXPECT_EQ(o.l[0], 12);
          // An outer contour comes out clockwise (negative area).
          double area = 0;
          for (const Conic& q : o.conics) area += q.x0 * q.y2 - q.x2 * q.y0;
          EXPECT_LT(area, 0) << what;
          for (const Conic& q : o.conics) {
            EXPECT_NEAR(q.rho, 0.41421, 1e-4) << what;
            // On-curve points at the extrema with axis-parallel tangents.
            EXPECT_TRUE((q.cy == q.y0) != (q.cx == q.x0)) << what;
            EXPECT_TRUE((q.cy == q.y2) != (q.cx == q.x2)) << what;
            EXPECT_NEAR(std::fabs(q.x0 - cx) + std::fabs(q.y0 - cy), r, 0.0005 * r) << what;
          }
          EXPECT_LT(cubicCircleError(o, cx, cy, r), 0.0005) << what;
        }
      }
    }
  }
}

TEST(IkExtrema, LoopEndsAfterTenPasses) {
  // A bump whose top lies between two curve points 10 units apart and 0.4
  // units apart in height: its extremum, in the middle of their chord, has
  // the rounded level of an end point, so it is never placed, and the
  // tangent there never turns axis-parallel.
  Ik k;
  const double pts[][3] = {{12, 0, 0}, {14, 3000, 3000}, {14, 3010, 2999.6}, {13, 7000, 0}, {13, 0, 0}};
  for (const auto& p : pts) k.add(int16_t(p[0]), p[1], p[2]);
  k.directory();
  const std::vector<float> x0 = k.x, y0 = k.y;
  int e = 4, first = 1, last = 5;
  spline_tangents_(1, e, first, last, k.l, k.x, k.y, k.tx, k.ty, k.c, k.dx, k.dy, k.len);
  EXPECT_EQ(insert_extrema_(1, e, first, last, k.l, k.x, k.y, k.tx, k.ty, k.c, k.dx, k.dy, k.len, 1, k.dir, k.n,
                            k.capacity, 30.0f, 2),
            10);
  EXPECT_EQ(k.n, 5);
  EXPECT_EQ(k.x, x0);
  EXPECT_EQ(k.y, y0);
}

// Distance from (px, py) to the nearest of the output conics, sampled densely.
double conicDistance(const Output& o, double px, double py) {
  double best = 1e300;
  for (const Conic& q : o.conics)
    for (int i = 0; i <= 400; ++i) best = std::min(best, std::hypot(q.px(i / 400.0) - px, q.py(i / 400.0) - py));
  for (int i = 1; i < o.count; ++i) {
    if (o.l[size_t(i)] != 15 || o.l[size_t(i - 1)] == 14) continue;
    // Straight piece from the previous on-curve point.
    const double ax = o.x[size_t(i - 1)], ay = o.y[size_t(i - 1)], bx = o.x[size_t(i)], by = o.y[size_t(i)];
    const double vx = bx - ax, vy = by - ay, ll = vx * vx + vy * vy;
    double t = ll > 0 ? ((px - ax) * vx + (py - ay) * vy) / ll : 0;
    t = std::clamp(t, 0.0, 1.0);
    best = std::min(best, std::hypot(ax + t * vx - px, ay + t * vy - py));
  }
  return best;
}

// The biarc samples of every run of a prepared outline.
std::vector<std::pair<float, float>> biarcSamples(Ik& k) {
  std::vector<std::pair<float, float>> out;
  for (int c = 1;; ++c) {
    int direction = 0, depth = 0, first = 0, last = 0, st = 0;
    ik_contour_range_(k.dir, c, direction, depth, first, last, st);
    if (st) break;
    int i = first;
    while (i < last) {
      int j = i + 1;
      while (j < last && k.l[size_t(j - 1)] == 14) ++j;
      if (k.l[size_t(j - 2)] == 14) {
        spline_tangents_(i, j, first, last, k.l, k.x, k.y, k.tx, k.ty, k.c, k.dx, k.dy, k.len);
        std::vector<float> sx(600), sy(600), stx(600), sty(600), sl(600);
        sample_biarcs_(k.x, k.y, k.tx, k.ty, k.dx, k.dy, k.len, i, j, sx, sy, stx, sty, sl);
        for (int s = 0; s < 5 * (j - i) + 1; ++s) out.emplace_back(sx[size_t(s)], sy[size_t(s)]);
      }
      i = j;
    }
  }
  return out;
}

// How far an apex reaches beyond its segment's end points in x or y: 0 when
// every control triangle is monotone (no extremum inside a segment).
double extremumOvershoot(const Output& o) {
  double worst = 0;
  for (const Conic& q : o.conics) {
    worst = std::max(worst, q.cx - std::max(q.x0, q.x2));
    worst = std::max(worst, std::min(q.x0, q.x2) - q.cx);
    worst = std::max(worst, q.cy - std::max(q.y0, q.y2));
    worst = std::max(worst, std::min(q.y0, q.y2) - q.cy);
  }
  return worst;
}

TEST(IkToConic, EllipsesAndRoundedRectangles) {
  struct Shape {
    const char* what;
    void (*build)(Ik&);
  };
  const std::vector<Shape> shapes = {
      {"ellipse 8 points", [](Ik& k) {
         for (int i = 0; i <= 8; ++i) {
           const double a = 0.3 + 2 * M_PI * (i % 8) / 8;
           k.add(int16_t(i == 0 ? 12 : 14), 6000 + 5000 * std::cos(a), 4000 + 2500 * std::sin(a));
         }
       }},
      {"ellipse 5 points", [](Ik& k) {
         for (int i = 0; i <= 5; ++i) {
           const double a = 1 + 2 * M_PI * (i % 5) / 5;
           k.add(int16_t(i == 0 ? 12 : 14), 6000 + 3000 * std::cos(a), 4000 + 5000 * std::sin(a));
         }
       }},
      {"rounded rectangle", [](Ik& k) {
         // Straight sides between tangent points, a curve point in every
         // corner, corner radius 1000.
         const double w = 8000, h = 5000, r = 1000, s = r * (1 - std::sqrt(0.5));
         const double pts[][3] = {{12, r, 0},     {15, w - r, 0}, {14, w - s, s},     {15, w, r},
                                  {15, w, h - r}, {14, w - s, h - s}, {15, w - r, h}, {15, r, h},
                                  {14, s, h - s}, {15, 0, h - r}, {15, 0, r},         {14, s, s},
                                  {15, r, 0}};
         for (const auto& p : pts) k.add(int16_t(p[0]), p[1] + 500, p[2] + 500);
       }},
      {"tilted rounded shape with a corner", [](Ik& k) {
         const double pts[][3] = {{12, 1000, 1000}, {14, 4000, 1500}, {14, 6000, 3500}, {15, 6500, 6000},
                                  {13, 1000, 6000}, {13, 1000, 1000}};
         for (const auto& p : pts) k.add(int16_t(p[0]), p[1], p[2]);
       }},
  };
  for (const Shape& s : shapes) {
    Ik k;
    s.build(k);
    k.prepare();
    Ik sampled = k;
    const auto samples = biarcSamples(sampled);
    Output o = convert(k);
    ASSERT_EQ(o.status, 0) << s.what;
    double worst = 0;
    for (const auto& p : samples) worst = std::max(worst, conicDistance(o, p.first, p.second));
    EXPECT_LT(worst, 15.0) << s.what;
    EXPECT_LE(extremumOvershoot(o), 0.01) << s.what;
    if (getenv("IKDUMP")) {
      for (int i = 0; i < k.n; ++i) printf("in %d %d %.3f %.3f\n", i + 1, k.l[size_t(i)], k.x[size_t(i)], k.y[size_t(i)]);
      for (int i = 0; i < o.count; ++i) printf("out %d %d %.3f %.3f\n", i + 1, o.l[size_t(i)], o.x[size_t(i)], o.y[size_t(i)]);
    }
    // Closed, and a capacity one point too small stops with 17 and writes
    // nothing past it.
    EXPECT_EQ(o.x[0], o.x[size_t(o.count - 1)]) << s.what;
    EXPECT_EQ(o.y[0], o.y[size_t(o.count - 1)]) << s.what;
    Ik again = sampled;
    again.prepare();
    Output small = convert(again, o.count - 1);
    EXPECT_EQ(small.status, 17) << s.what;
    for (size_t i = size_t(o.count - 1); i < small.l.size(); ++i) {
      EXPECT_EQ(small.l[i], -7) << s.what << " slot " << i;
      EXPECT_EQ(small.x[i], -7) << s.what << " slot " << i;
    }
  }
}

TEST(IkToConic, DirectionsAndDroppedContours) {
  // An outer square given either way, a hole inside it, and a degenerate
  // contour (all points on a line: direction 0).
  for (bool clockwise : {false, true}) {
    Ik k;
    std::vector<std::pair<double, double>> sq = {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}};
    if (clockwise) std::reverse(sq.begin(), sq.end());
    for (int i = 0; i <= 4; ++i) k.add(int16_t(i == 0 ? 12 : 13), sq[size_t(i % 4)].first, sq[size_t(i % 4)].second);
    std::vector<std::pair<double, double>> hole = {{200, 200}, {800, 200}, {800, 800}, {200, 800}};
    for (int i = 0; i <= 4; ++i) k.add(int16_t(i == 0 ? 12 : 13), hole[size_t(i % 4)].first, hole[size_t(i % 4)].second);
    // An open contour has direction 0.
    k.add(12, 2000, 0);
    k.add(13, 3000, 0);
    k.add(13, 3000, 500);
    k.prepare();
    Output o = convert(k);
    ASSERT_EQ(o.status, 0);
    ASSERT_EQ(o.count, 10);
    auto area = [&](int from) {
      double a = 0;
      for (int i = from; i < from + 4; ++i)
        a += double(o.x[size_t(i)]) * o.y[size_t(i + 1)] - double(o.x[size_t(i + 1)]) * o.y[size_t(i)];
      return a;
    };
    EXPECT_LT(area(0), 0) << "outer contour clockwise";
    EXPECT_GT(area(5), 0) << "hole counter-clockwise";
  }
}

TEST(IkToConic, PieceSampleLimit) {
  for (int points : {103, 104}) {
    Ik k(1000);
    // A corner at the centre, then an arc of `points` points within one
    // quadrant (no extremum of the point polygon, one turning direction).
    k.add(12, 0, 0);
    for (int i = 0; i < points; ++i) {
      const double a = 1.3 * i / (points - 1);
      k.add(int16_t(i == 0 || i == points - 1 ? 13 : 14), 10000 * std::cos(a), 10000 * std::sin(a));
    }
    k.add(13, 0, 0);
    k.directory();
    Output o = convert(k);
    EXPECT_EQ(o.status, points > 103 ? 17 : 0) << points;
  }
}

}  // namespace

}  // namespace iktoconic_test
