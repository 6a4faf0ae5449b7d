// The IK contour directory, its buffer views, smooth anchors, implied
// quadratic points and the geometry primitives underneath.
#include "outline/contourdir.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "outline/ikgeometry.h"
#include "outline/kxb.h"

namespace contourdir_test {

namespace {

struct Outline {
  std::vector<int16_t> l;
  std::vector<float> x, y;
  // A closed polygon; the closing point is added.
  Outline& poly(std::vector<std::pair<float, float>> pts, int16_t label = KXB_ANCHOR) {
    for (size_t i = 0; i <= pts.size(); ++i) {
      const auto& p = pts[i % pts.size()];
      l.push_back(i == 0 ? int16_t(KXB_START) : label);
      x.push_back(p.first);
      y.push_back(p.second);
    }
    return *this;
  }
  Outline& square(float x0, float y0, float size, bool clockwise = false) {
    if (clockwise) return poly({{x0, y0}, {x0, y0 + size}, {x0 + size, y0 + size}, {x0 + size, y0}});
    return poly({{x0, y0}, {x0 + size, y0}, {x0 + size, y0 + size}, {x0, y0 + size}});
  }
  int n() const { return int(l.size()); }
};

struct Dir {
  std::vector<int16_t> words;
  int status = -1;
  explicit Dir(const Outline& o, int size = 6000) : words(size_t(size), 0) {
    fkhik_(o.l, o.x, o.y, o.n(), words, size, status);
  }
  int length() const { return split_pair_read(words[0], words[1]); }
  int start(int k) const { return split_pair_read(words[2 + 6 * k], words[3 + 6 * k]); }
  int direction(int k) const { return words[4 + 6 * k]; }
  int depth(int k) const { return words[5 + 6 * k]; }
  int count(int k) const { return words[7 + 6 * k]; }
};

TEST(ContourDirectory, SmallOutlines) {
  Outline none;
  Dir d0(none);
  EXPECT_EQ(d0.status, 0);
  EXPECT_EQ(d0.words[0], 0);
  EXPECT_EQ(d0.words[1], 2);

  for (int16_t label : {int16_t(12), int16_t(13), int16_t(-1)}) {
    Outline one;
    one.l = {label};
    one.x = {5};
    one.y = {6};
    Dir d(one);
    EXPECT_EQ(d.length(), 8) << label;
    EXPECT_EQ(d.start(0), 3);
    EXPECT_EQ(d.count(0), 1);
    EXPECT_EQ(d.direction(0), 0);
  }

  // Two contours of 5 and 4 points, the second clockwise.
  Outline two;
  two.square(0, 0, 100).poly({{300, 0}, {300, 50}, {350, 0}});
  Dir d(two);
  EXPECT_EQ(d.length(), 14);
  EXPECT_EQ(d.start(0), 3);
  EXPECT_EQ(d.count(0), 5);
  EXPECT_EQ(d.direction(0), 1);
  EXPECT_EQ(d.start(1), 13);
  EXPECT_EQ(d.count(1), 4);
  EXPECT_EQ(d.direction(1), -1);
  int direction = 9, depth = 9, first = 0, last = 0, status = -1;
  ik_contour_range_(d.words, 2, direction, depth, first, last, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(first, 6);
  EXPECT_EQ(last, 9);
  EXPECT_EQ(direction, -1);
  EXPECT_EQ(depth, 0);
  for (int k : {0, 3}) {
    first = last = -7;
    ik_contour_range_(d.words, k, direction, depth, first, last, status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(first, -7);
  }

  // Points ahead of the first start belong to no contour; no start at all
  // gives the empty directory.
  Outline loose;
  loose.l = {13, 13};
  loose.x = {0, 1};
  loose.y = {0, 1};
  EXPECT_EQ(Dir(loose).length(), 2);
}

TEST(ContourDirectory, SplitPairsAndCapacity) {
  struct Case {
    int contours;
    int status;
    int hi, lo;
  };
  const Case cases[] = {{341, 0, 0, 2048}, {342, 0, 1, 6}, {999, 0, 2, 1900}, {1000, 17, 0, 0}};
  for (const Case& c : cases) {
    Outline o;
    for (int i = 0; i < c.contours; ++i) o.square(float(i % 40) * 200, float(i / 40) * 200, 100);
    KxbPtr b;
    kxb_set_points(b.get(), o.n(), o.l.data(), o.x.data(), o.y.data());
    EXPECT_EQ(kxb_get_status(b.get()), c.status) << c.contours;
    if (c.status) continue;
    EXPECT_EQ(b->contour_dir[0], c.hi) << c.contours;
    EXPECT_EQ(b->contour_dir[1], c.lo) << c.contours;
    EXPECT_EQ(kxb_contour_count(b.get()), c.contours);
    int direction = 0, depth = 0, first = 0, last = 0, status = -1;
    ik_contour_range_(IkArray<const int16_t>(b->contour_dir, 6000), c.contours, direction, depth, first, last,
                      status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(first, 5 * c.contours - 4);
    EXPECT_EQ(last, 5 * c.contours);
    uint16_t count = 0, firstPoint = 0;
    kxb_contour_info(b.get(), c.contours - 1, 0, nullptr, nullptr, nullptr, &count, &firstPoint);
    EXPECT_EQ(count, 5);
    EXPECT_EQ(firstPoint, 5 * c.contours - 5);
  }

  // The positions-only builder reports 17 at the same bound instead of
  // writing past the directory.
  Outline o;
  for (int i = 0; i < 1000; ++i) o.square(0, 0, 10);
  std::vector<int16_t> words(6000 + 6, 0x5555);
  int status = -1;
  build_contour_dir_(o.l, o.n(), IkArray<int16_t>(words.data(), 6000), 6000, status);
  EXPECT_EQ(status, 17);
  for (int i = 6000; i < 6006; ++i) EXPECT_EQ(words[size_t(i)], 0x5555);
  words.assign(6000, 7);
  build_contour_dir_(o.l, 20, words, 6000, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(split_pair_read(words[0], words[1]), 26);
  EXPECT_EQ(words[2 + 6 * 3 + 1], 2 * 16 + 1);
  EXPECT_EQ(words[7 + 6 * 3], 5);
  EXPECT_EQ(words[4 + 6 * 3], 7);  // direction and depth words untouched
}

TEST(ContourDirectory, NestingDepthAndClosure) {
  // Four squares nested in each other, one square apart, and an open
  // contour that is never counted.
  Outline o;
  o.square(0, 0, 1000).square(100, 100, 800, true).square(200, 200, 600).square(5000, 0, 10);
  o.l.insert(o.l.end(), {12, 13, 13});
  o.x.insert(o.x.end(), {300, 700, 300.02f});
  o.y.insert(o.y.end(), {300, 300, 300});
  Dir d(o);
  ASSERT_EQ(d.status, 0);
  EXPECT_EQ(d.depth(0), 0);
  EXPECT_EQ(d.depth(1), 1);
  EXPECT_EQ(d.depth(2), 2);
  EXPECT_EQ(d.depth(3), 0);
  EXPECT_EQ(d.depth(4), 0);      // open
  EXPECT_EQ(d.direction(4), 0);  // 0.02 apart is open
  EXPECT_EQ(d.direction(1), -1);

  // Samples decide by majority: a contour of two points is tested with one
  // sample; five samples of a contour straddling the edge need three inside.
  Outline pair;
  pair.square(0, 0, 100);
  pair.l.insert(pair.l.end(), {12, 13});
  pair.x.insert(pair.x.end(), {50, 50});
  pair.y.insert(pair.y.end(), {50, 50});
  EXPECT_EQ(Dir(pair).depth(1), 1);
  pair.x.back() = pair.x[5] = 150;
  EXPECT_EQ(Dir(pair).depth(1), 0);

  // A hexagon sampled at its points 1, 2, 3, 5, 6 (span 6): three of them
  // (2, 3, 5) inside the square, so it counts as enclosed.
  Outline part;
  part.square(0, 0, 100);
  part.poly({{150, 50}, {50, 50}, {60, 50}, {150, 60}, {50, 60}, {150, 70}});
  EXPECT_EQ(Dir(part).depth(1), 1);
  part.x[9] = 160;  // point 5 now outside: two of five
  EXPECT_EQ(Dir(part).depth(1), 0);

  // Large coordinates are scaled into the box words without changing depth.
  Outline big;
  big.square(-90000, -90000, 180000).square(-1000, -1000, 2000);
  Dir db(big);
  EXPECT_EQ(db.depth(1), 1);
}

// A polygon of 96 corners about the origin (its edges tried run by run,
// each run lying in a band of heights) and small squares in it and outside
// it, some with corners at the heights of its corners.
TEST(ContourDirectory, NestingDepthInAContourOfManyPoints) {
  std::vector<std::pair<float, float>> ring;
  for (int k = 0; k < 96; ++k)
    ring.push_back({float(1000 * std::cos(2 * M_PI * k / 96)), float(1000 * std::sin(2 * M_PI * k / 96))});
  Outline o;
  o.poly(ring);
  struct Case {
    float x, y;
    int depth;
  };
  std::vector<Case> cases = {{-2, -2, 1},   {-980, 0, 1},  {-700, 600, 1}, {-700, -705, 1}, {600, -700, 1},
                             {900, 900, 0}, {-900, 900, 0}, {-990, -500, 0}, {-995, 80, 1}};
  for (int k : {3, 17, 29, 40, 52, 66, 80, 95}) cases.push_back({ring[size_t(k)].first * 0.9f, ring[size_t(k)].second, 1});
  for (int k : {20, 44, 70}) cases.push_back({ring[size_t(k)].first * 1.1f, ring[size_t(k)].second, 0});
  for (const Case& c : cases) o.square(c.x, c.y, 4);
  Dir d(o);
  ASSERT_EQ(d.status, 0);
  EXPECT_EQ(d.depth(0), 0);
  for (size_t k = 0; k < cases.size(); ++k)
    EXPECT_EQ(d.depth(int(k) + 1), cases[k].depth) << cases[k].x << " " << cases[k].y;
}

// Samples right of every point of a contour are outside it, and the depth
// walk passes them over; a sample on its rightmost edge is not (the ray
// test counts it inside), nor one beside a contour with a NaN point, whose
// crossings can be odd there. The samples lie within a unit of the box
// words, which overlap.
TEST(ContourDirectory, NestingDepthBesideTheRightmostPoints) {
  Outline edge;
  edge.square(0, 0, 100).poly({{100, 10}, {100, 90}, {100.4f, 50}});
  EXPECT_EQ(Dir(edge).depth(1), 1);
  edge.x[5] = edge.x[6] = edge.x[8] = 100.3f;
  EXPECT_EQ(Dir(edge).depth(1), 0);

  Outline nan;
  nan.poly({{0, 0}, {100, 0}, {100, 100}, {std::nanf(""), 100}}).poly({{100.2f, 40}, {100.4f, 50}, {100.2f, 60}});
  Dir d(nan);
  ASSERT_EQ(d.status, 0);
  EXPECT_EQ(d.depth(1), 1);
}

TEST(ContourDirectory, BufferViews) {
  Outline o;
  o.square(0, 0, 1000).square(100, 100, 200).square(2000, 0, 100);
  KxbPtr b;
  ASSERT_EQ(kxb_set_points(b.get(), o.n(), o.l.data(), o.x.data(), o.y.data()), 0);
  EXPECT_EQ(kxb_contour_count(b.get()), 3);
  int32_t before = -1, contours = -1;
  EXPECT_NE(kxb_contour_entry(b.get(), 2, &before, &contours), nullptr);
  EXPECT_EQ(before, 10);
  EXPECT_EQ(contours, 3);
  EXPECT_EQ(kxb_contour_entry(b.get(), 3, nullptr, nullptr), nullptr);
  EXPECT_EQ(kxb_contour_entry(b.get(), -1, nullptr, nullptr), nullptr);
  const struct {
    int point, contour;
  } points[] = {{0, 0}, {4, 0}, {5, 1}, {14, 2}, {15, -1}, {-1, -1}};
  for (auto p : points) EXPECT_EQ(kxb_contour_of_point(b.get(), p.point), p.contour) << p.point;
  EXPECT_EQ(kxb_contour_relation(b.get(), 1, 0), -1);
  EXPECT_EQ(kxb_contour_relation(b.get(), 0, 1), 1);
  EXPECT_EQ(kxb_contour_relation(b.get(), 2, 0), 1);
  EXPECT_EQ(kxb_contour_relation(b.get(), 5, 0), 0);

  int16_t direction = 0, reserved = 0;
  uint16_t depth = 0;
  kxb_contour_info(b.get(), 1, 0, &direction, &depth, &reserved, nullptr, nullptr);
  EXPECT_EQ(direction, 1);
  EXPECT_EQ(depth, 1);
  direction = -1;
  depth = 4;
  reserved = 9;
  uint16_t count = 77;
  kxb_contour_info(b.get(), 1, 1, &direction, &depth, &reserved, &count, nullptr);
  direction = 0, depth = 0, reserved = 0, count = 0;
  kxb_contour_info(b.get(), 1, 0, &direction, &depth, &reserved, &count, nullptr);
  EXPECT_EQ(direction, -1);
  EXPECT_EQ(depth, 4);
  EXPECT_EQ(reserved, 9);
  EXPECT_EQ(count, 5);  // never written
  EXPECT_EQ(kxb_contour_info(b.get(), 9, 0, &direction, nullptr, nullptr, &count, nullptr), nullptr);
  EXPECT_EQ(direction, 0);
  EXPECT_EQ(count, 0);

  // A directory whose length claims more than its capacity holds nothing.
  b->contour_dir_size = 10;
  EXPECT_EQ(kxb_contour_count(b.get()), 0);
}

TEST(ContourDirectory, SmoothAnchors) {
  // Cubic contour: 1 anchor between collinear handles, 4 a 10-degree corner
  // beside a control point, 7 between two lines.
  Outline o;
  o.l = {12, 14, 13, 14, 14, 13, 14, 14, 13, 13, 13, 13};
  o.x = {0, 100, 200, 300, 400, 500, 600, 700, 800, 800, 0, 0};
  o.y = {0, 0, 0, 0, 50, 100, 100 + 100 * std::tan(10 * 3.14159265f / 180), 300, 400, 500, 500, 0};
  o.y[3] = 0;
  o.y[4] = 0;
  o.y[5] = 0;
  o.y[6] = 100 * std::tan(10 * 3.14159265f / 180);
  o.y[7] = 100;
  o.y[8] = 200;
  KxbPtr b;
  kxb_set_kind(b.get(), KXB_KIND_BE);
  ASSERT_EQ(kxb_set_points(b.get(), o.n(), o.l.data(), o.x.data(), o.y.data()), 0);
  ASSERT_EQ(kxb_mark_smooth_anchors(b.get()), 0);
  const std::vector<int16_t> labels(b->labels, b->labels + o.n());
  EXPECT_EQ(labels, (std::vector<int16_t>{12, 14, 15, 14, 14, 13, 14, 14, 13, 13, 13, 13}));

  // The closing point and the start count as one point.
  Outline ring;
  ring.l = {12, 14, 14, 13, 14, 14, 13};
  ring.x = {0, 100, 100, 0, -100, -100, 0};
  ring.y = {-100, -100, 100, 100, 100, -100, -100};
  ring.x[0] = ring.x[6] = 0;
  KxbPtr r;
  kxb_set_kind(r.get(), KXB_KIND_BE);
  kxb_set_points(r.get(), ring.n(), ring.l.data(), ring.x.data(), ring.y.data());
  kxb_mark_smooth_anchors(r.get());
  EXPECT_EQ(r->labels[3], 15);
  EXPECT_EQ(r->labels[6], 15);
  EXPECT_EQ(r->labels[0], 12);

  // Other kinds are left alone.
  KxbPtr q;
  kxb_set_kind(q.get(), KXB_KIND_QQ);
  kxb_set_points(q.get(), ring.n(), ring.l.data(), ring.x.data(), ring.y.data());
  kxb_mark_smooth_anchors(q.get());
  EXPECT_EQ(q->labels[3], 13);
  EXPECT_EQ(kxb_mark_smooth_anchors(nullptr), KXB_ERR_NO_BUFFER);
}

TEST(ImpliedPoints, QuadraticContours) {
  struct Case {
    const char* what;
    std::vector<int16_t> labels;
    std::vector<float> x;
    std::vector<int16_t> expectLabels;
    std::vector<float> expectX;
  };
  const std::vector<Case> cases = {
      {"no two controls", {12, 14, 13, 13}, {0, 10, 20, 0}, {12, 14, 13, 13}, {0, 10, 20, 0}},
      {"two controls", {12, 14, 14, 13}, {0, 10, 30, 0}, {12, 14, 13, 14, 13}, {0, 10, 20, 30, 0}},
      {"closing point off the curve", {12, 14, 14, 13, 14}, {0, 10, 30, 40, 0},
       {12, 13, 14, 13, 14, 13, 14}, {0, 5, 10, 20, 30, 40, 0}},
      {"none across contours", {12, 13, 14, 12, 14, 13}, {0, 1, 2, 3, 4, 3}, {12, 13, 14, 12, 14, 13},
       {0, 1, 2, 3, 4, 3}},
  };
  for (const Case& c : cases) {
    std::vector<int16_t> labels = c.labels;
    std::vector<float> x = c.x, y(c.x.size(), 0);
    labels.resize(16), x.resize(16), y.resize(16);
    int n = int(c.labels.size());
    ASSERT_EQ(qq_insert_implied_(n, labels, x, y, 16), 0) << c.what;
    labels.resize(size_t(n)), x.resize(size_t(n));
    EXPECT_EQ(labels, c.expectLabels) << c.what;
    EXPECT_EQ(x, c.expectX) << c.what;
  }
  std::vector<int16_t> labels = {12, 14, 14, 13};
  std::vector<float> x = {0, 10, 30, 0}, y(4, 0);
  int n = 4;
  EXPECT_EQ(qq_insert_implied_(n, labels, x, y, 4), 2);
  EXPECT_EQ(n, 4);
  EXPECT_EQ(labels, (std::vector<int16_t>{12, 14, 14, 13}));
}

// ---- geometry primitives -------------------------------------------------------------

TEST(Geometry, UnitVectorAndRange) {
  float length = -1, ux = 0, uy = 0;
  unit_vector_(0, 0, 0.03f, 0.04f, length, ux, uy);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(ux, 1);
  EXPECT_EQ(uy, 0);
  unit_vector_(0, 0, 0.06f, 0.08f, length, ux, uy);
  EXPECT_NEAR(length, 0.1f, 1e-6);
  EXPECT_NEAR(ux, 0.6f, 1e-6);
  EXPECT_NEAR(uy, 0.8f, 1e-6);

  float lo = 9, hi = 9;
  std::vector<int16_t> l = {-1, 13, 13};
  std::vector<float> c = {-900, 100, 500};
  coord_minmax_(l, c, 0, lo, hi);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 0);
  coord_minmax_(l, c, 3, lo, hi);
  EXPECT_EQ(lo, 0);  // point 1 does not count, so 0 stays in range
  EXPECT_EQ(hi, 500);
  l[0] = 13;
  coord_minmax_(l, c, 3, lo, hi);
  EXPECT_EQ(lo, -900);
}

TEST(Geometry, InsideContour) {
  struct Case {
    const char* what;
    std::vector<float> x, y;
    float px, py;
    int expect;
  };
  const std::vector<Case> cases = {
      {"square centre", {0, 100, 100, 0, 0}, {0, 0, 100, 100, 0}, 50, 50, -1},
      {"square right", {0, 100, 100, 0, 0}, {0, 0, 100, 100, 0}, 150, 50, 1},
      {"level with the bottom edge", {0, 100, 100, 0, 0}, {0, 0, 100, 100, 0}, 150, 0, 1},
      {"diamond through a vertex", {50, 100, 50, 0, 50}, {0, 50, 100, 50, 0}, 50, 50, -1},
      {"diamond, start on the ray", {0, 50, 100, 50, 0}, {50, 0, 50, 100, 50}, 50, 50, -1},
      {"diamond outside on the ray", {0, 50, 100, 50, 0}, {50, 0, 50, 100, 50}, 150, 50, 1},
      {"open contour", {0, 100, 100, 0, 0}, {0, 0, 100, 100, 1}, 50, 50, 1},
      {"slanted edge", {0, 100, 0, 0}, {0, 0, 100, 0}, 40, 50, -1},
      {"slanted edge, right of it", {0, 100, 0, 0}, {0, 0, 100, 0}, 60, 50, 1},
  };
  for (const Case& c : cases) {
    int result = 0;
    inside_contour_(c.x, c.y, 1, int(c.x.size()), c.px, c.py, result);
    EXPECT_EQ(result, c.expect) << c.what;
  }
}

TEST(Geometry, TurnAngleAndOrientation) {
  const float pi = 3.14159265f;
  std::vector<int16_t> l = {13, 13, 13, 13};
  struct Case {
    std::vector<float> x, y;
    float expect;
  };
  const Case cases[] = {
      {{0, 10, 20, 30}, {0, 0, 0, 0}, 0},
      {{0, 10, 10, 10}, {0, 0, 10, 20}, pi / 2},
      {{0, 10, 10, 20}, {0, 0, 0, 0}, pi},  // repeats its predecessor
  };
  for (const Case& c : cases) {
    float angle = -1;
    turn_angle_(l, c.x, c.y, c.x[2] == c.x[1] && c.y[2] == c.y[1] ? 3 : 2,
                c.x[2] == c.x[1] && c.y[2] == c.y[1] ? 3 : 2, angle);
    EXPECT_NEAR(angle, c.expect, 1e-5);
  }
  // A repeated point looks past two control points.
  std::vector<int16_t> lc = {13, 14, 14, 13, 13};
  std::vector<float> x = {0, 10, 20, 20, 30}, y = {0, 0, 0, 0, 10};
  float angle = 0;
  turn_angle_(lc, x, y, 4, 4, angle);
  EXPECT_NEAR(angle, pi / 4, 1e-5);

  EXPECT_NEAR(angle_diff_(3.0f, -3.0f), -0.2832f, 1e-3);
  EXPECT_NEAR(angle_diff_(-3.0f, 3.0f), 0.2832f, 1e-3);
  EXPECT_NEAR(angle_diff_(1.0f, 0.5f), 0.5f, 1e-6);
  EXPECT_NEAR(angle_wrap_(4.0f), 4.0f - 6.28318f, 1e-6);
  EXPECT_NEAR(angle_wrap_(-4.0f), -4.0f + 6.28318f, 1e-6);

  struct Orient {
    const char* what;
    std::vector<int16_t> l;
    std::vector<float> x, y;
    int status;
    float orientation;
  };
  const std::vector<Orient> orients = {
      {"ccw", {12, 13, 13, 13, 13}, {0, 100, 100, 0, 0}, {0, 0, 100, 100, 0}, 0, 1},
      {"cw", {12, 13, 13, 13, 13}, {0, 0, 100, 100, 0}, {0, 100, 100, 0, 0}, 0, -1},
      {"0.005 apart is closed", {12, 13, 13, 13, 13}, {0, 0, 100, 100, 0.005f}, {0, 100, 100, 0, 0}, 0, -1},
      {"0.02 apart is open", {12, 13, 13, 13, 13}, {0, 0, 100, 100, 0.02f}, {0, 100, 100, 0, 0}, 1, 7},
      {"a marker point is stepped over", {12, 13, -1, 13, 13, 13}, {0, 0, -5000, 100, 100, 0},
       {0, 100, 5000, 100, 0, 0}, 0, -1},
  };
  for (const Orient& o : orients) {
    float orientation = 7;
    int status = -1;
    contour_orientation_(o.l, o.x, o.y, 1, int(o.x.size()), orientation, status);
    EXPECT_EQ(status, o.status) << o.what;
    EXPECT_EQ(orientation, o.orientation) << o.what;
  }
  float orientation = 7;
  int status = -1;
  contour_orientation_(orients[0].l, orients[0].x, orients[0].y, 3, 3, orientation, status);
  EXPECT_EQ(status, 2);
}

// The join's comparisons without its angle give what the angle gives, on
// the joins where a shortcut could go wrong: straight on (a cross product of
// 0, either sign), straight back, a turn too small beside the dot product to
// leave the angle above 0, NaN and undefined directions.
TEST(Geometry, TurnComparisonsAgreeWithTheAngle) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<int16_t> l = {13, 13, 13};
  struct Join {
    const char* what;
    std::vector<float> x, y;
  };
  const Join joins[] = {
      {"straight on", {0, 10, 20}, {0, 0, 0}},
      {"straight on, downwards", {0, 0, 0}, {10, 0, -10}},
      {"straight back", {0, 10, 0}, {0, 0, 0}},
      {"a slight turn", {0, 10, 20}, {0, 0, 0.001f}},
      {"a right angle", {0, 10, 10}, {0, 0, 10}},
      {"a turn lost beside an unbounded dot product", {0, 1e20f, 2e20f}, {0, 0, 1e-10f}},
      {"a NaN", {0, 10, nan}, {0, 0, 5}},
      {"a repeated point", {0, 10, 10}, {0, 0, 0}},
  };
  const float thresholds[] = {-0.1f * 0.0174532905f, 0, 1e-6f, 0.1745329f, 3.14159265f};
  for (const Join& j : joins) {
    float angle = 0;
    turn_angle_(l, j.x, j.y, 2, 2, angle);
    const IkTurn turn(l, j.x, j.y, 2, 2);
    const float again = turn.angle();
    EXPECT_EQ(std::memcmp(&angle, &again, sizeof angle), 0) << j.what;
    for (const float t : thresholds) {
      EXPECT_EQ(turn.above(t), angle > t) << j.what << " against " << t;
      EXPECT_EQ(turn.atMost(t), angle <= t) << j.what << " against " << t;
    }
  }
}

TEST(IkArrayDeathTest, IndexOutsideTheArrayStops) {
  std::vector<float> v(3, 0);
  IkArray<float> a(v);
  a[3] = 1;
  EXPECT_DEATH(a[0] = 1, "outside");
  EXPECT_DEATH(a[4] = 1, "outside");
  // A run of elements: both ends checked, a pointer to the first.
  EXPECT_EQ(a.range(1, 3), v.data());
  EXPECT_EQ(a.range(3, 3), v.data() + 2);
  EXPECT_DEATH((void)a.range(0, 2), "outside");
  EXPECT_DEATH((void)a.range(2, 4), "outside");
  EXPECT_DEATH((void)a.range(3, 2), "outside");
}

// Rounding half away from zero gives, bit for bit, the truncation toward
// zero of the value moved half a unit away from zero: the sign of a zero
// result, the halves, the doubles that moving by a half rounds, the
// threshold where every double is whole, the infinities and not-a-number.
TEST(IkRound, MatchesTruncationOfTheHalfStepBitForBit) {
  auto reference = [](double v) { return v >= 0 ? std::trunc(v + 0.5) : std::trunc(v - 0.5); };
  auto bits = [](double v) { return std::bit_cast<uint64_t>(v); };
  const double whole = 4503599627370496.0;  // 2^52
  std::vector<double> values = {0.0, -0.0, 0.2, -0.2, 0.5, -0.5, 0.49999999999999994, -0.49999999999999994,
                                1.5, -1.5, 2.5, -2.5, 1e-300, -1e-300, whole - 0.5, -(whole - 0.5), whole - 1,
                                -(whole - 1), whole, -whole, whole + 1, -(whole + 1), 2 * whole + 2, 1e19, -1e19,
                                1e300, -1e300, std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(),
                                -std::numeric_limits<double>::quiet_NaN()};
  // Every double near each whole and half number of a span of coordinates.
  for (int k = -4000; k <= 4000; ++k)
    for (const double at : {k * 0.5, k * 0.5 + 1e6})
      for (double v = at, w = at, i = 0; i < 3; ++i, v = std::nextafter(v, 1e300), w = std::nextafter(w, -1e300))
        values.push_back(v), values.push_back(w);
  for (const double v : values) EXPECT_EQ(bits(ik_round(v)), bits(reference(v))) << v;
}

}  // namespace

}  // namespace contourdir_test
