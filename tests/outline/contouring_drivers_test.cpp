// The cubic contouring driver on small outlines with known offsets, and
// through the contouring tool.
#include "outline/contouring/drivers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "outline/contourdir.h"
#include "outline/tooldrivers.h"

namespace contouring_drivers_test {

namespace {

// An outline with its directory and metrics in the form contourbe_ takes, which also writes its
// result back into it. Only the first n entries of the point arrays count; the rest is room for
// results to grow. Points are added first, then finish derives the directory and the header from
// them, and only then may run be called.
struct Glyph {
  std::vector<int16_t> l = std::vector<int16_t>(30000);
  std::vector<float> x = std::vector<float>(30000), y = std::vector<float>(30000);
  // Two words of head and six per contour, so 6002 words hold 1000 contours.
  std::vector<int16_t> dir = std::vector<int16_t>(6002);
  std::vector<float> header = std::vector<float>(17);
  int n = 0;
  // There is no bounds check, so a test must stay within the 30,000 points of the arrays.
  void add(int16_t label, float px, float py) { l[size_t(n)] = label, x[size_t(n)] = px, y[size_t(n)] = py, ++n; }
  // Square from (x0, y0), counter-clockwise when ccw.
  void square(float x0, float y0, float side, bool ccw = false) {
    add(12, x0, y0);
    if (ccw) {
      add(13, x0 + side, y0), add(13, x0 + side, y0 + side), add(13, x0, y0 + side);
    } else {
      add(13, x0, y0 + side), add(13, x0 + side, y0 + side), add(13, x0 + side, y0);
    }
    // The start is repeated to close the contour, so a square takes five points.
    add(13, x0, y0);
  }
  // Circle of radius r about (cx, cy) in cubic quarters.
  void circle(float cx, float cy, float r) {
    // The usual handle length for a quarter circle, 4/3 * (sqrt(2) - 1) of the radius: about 552
    // for a radius of 1000. The four quarters and the start make 13 points.
    const float k = 0.5522847f * r;
    add(12, cx + r, cy);
    add(14, cx + r, cy + k), add(14, cx + k, cy + r), add(13, cx, cy + r);
    add(14, cx - k, cy + r), add(14, cx - r, cy + k), add(13, cx - r, cy);
    add(14, cx - r, cy - k), add(14, cx - k, cy - r), add(13, cx, cy - r);
    add(14, cx + k, cy - r), add(14, cx + r, cy - k), add(13, cx + r, cy);
  }
  void finish(float advance, float lsb, float rsb) {
    int st = 0;
    // The directory describes the points present at this moment; points added later would not be
    // in it.
    fkhik_(l, x, y, n, dir, int(dir.size()), st);
    ASSERT_EQ(st, 0);
    // The base of the working metrics: they start at base + 4, so with 3 the point count stands at
    // index 7, where the next line puts it.
    header[2] = 3;
    header[7] = float(n);
    header[8] = advance, header[9] = lsb, header[11] = rsb;
    // Taken over all points, controls included, and only over the first n, since the unused zeros
    // behind them would distort the box. At least one point is required.
    float x0 = *std::min_element(x.begin(), x.begin() + n), x1 = *std::max_element(x.begin(), x.begin() + n);
    header[10] = x1 - x0;
  }
};

// The arguments of contourbe_ with defaults for a plain mitred offset. Slots 0 to 5 of offsets are
// x distances and 6 to 11 the matching y distances, so slot k pairs with k + 6. The driver may
// write back into em and keep, which is why run takes the struct by reference.
struct Call {
  float em = 1000, fx = 1, fy = 1;
  float offsets[12] = {0};
  int no_cut = 1, keep = 0, mode = 1, no_baseline = 1, metric = 0;
};

int run(Glyph &g, Call &c, int capacity = 30000) {
  // Starts as a failure, so a driver that left the status alone would not count as successful.
  int status = -1;
  contourbe_(g.header, g.dir, int(g.dir.size()), g.l, g.x, g.y, capacity, c.em, c.fx, c.fy,
             IkArray<const float>(c.offsets, 12), c.no_cut, c.keep, c.mode, c.no_baseline, c.metric, status);
  // The count follows the result only on success; after a failure n still describes the outline
  // that went in.
  if (status == 0) g.n = int(g.header[7]);
  return status;
}

struct Ring {
  std::vector<double> x, y;
  // Shoelace sum, positive for counter-clockwise rings. The square (0, 0), (0, 1), (1, 1), (1, 0)
  // runs clockwise and gives -1. The index wraps round, so the ring needs no closing point.
  double area() const {
    double a = 0;
    for (size_t i = 0; i < x.size(); ++i) {
      const size_t j = (i + 1) % x.size();
      a += x[i] * y[j] - x[j] * y[i];
    }
    return a / 2;
  }
};

// Contours of the result with cubic segments sampled.
std::vector<Ring> rings(const Glyph &g) {
  std::vector<Ring> out;
  for (int i = 0; i < g.n; ++i) {
    if (g.l[size_t(i)] == 12) out.emplace_back();
    if (out.empty()) continue;
    if (g.l[size_t(i)] == 14 && i + 2 < g.n) {
      // The last point of the ring is the start of the curve; it exists because a ring is given
      // its label 12 point as soon as it is opened.
      const double p0x = out.back().x.back(), p0y = out.back().y.back();
      for (int k = 1; k <= 16; ++k) {
        const double t = k / 16.0, u = 1 - t;
        out.back().x.push_back(u * u * u * p0x + 3 * u * u * t * g.x[size_t(i)] + 3 * u * t * t * g.x[size_t(i + 1)] +
                               t * t * t * g.x[size_t(i + 2)]);
        out.back().y.push_back(u * u * u * p0y + 3 * u * u * t * g.y[size_t(i)] + 3 * u * t * t * g.y[size_t(i + 1)] +
                               t * t * t * g.y[size_t(i + 2)]);
      }
      i += 2;
      continue;
    }
    out.back().x.push_back(g.x[size_t(i)]);
    out.back().y.push_back(g.y[size_t(i)]);
  }
  // Without the repeated start point a square has exactly four points, which the tests count on.
  for (Ring &r : out)
    if (r.x.size() > 1 && r.x.back() == r.x.front() && r.y.back() == r.y.front()) r.x.pop_back(), r.y.pop_back();
  return out;
}

// The ring must have at least one point, since the extremes are dereferenced directly.
void box(const Ring &r, double &x0, double &x1, double &y0, double &y1) {
  x0 = *std::min_element(r.x.begin(), r.x.end()), x1 = *std::max_element(r.x.begin(), r.x.end());
  y0 = *std::min_element(r.y.begin(), r.y.end()), y1 = *std::max_element(r.y.begin(), r.y.end());
}

}  // namespace

TEST(ContourDrivers, SquareWithMitresIsTheExactLargerOrSmallerSquare) {
  // The second case shows that a negative x distance takes y inward as well: -20 and 20 give 20 to
  // 980 on both axes. The third gives each axis its own distance.
  struct Case {
    float dx, dy;
    double x0, x1, y0, y1;
  };
  const Case cases[] = {{20, 20, -20, 1020, -20, 1020}, {-20, 20, 20, 980, 20, 980}, {10, 30, -10, 1010, -30, 1030}};
  for (const Case &k : cases) {
    // The direction of the input must not matter: both squares have to grow alike and come back
    // clockwise.
    for (bool ccw : {false, true}) {
      Glyph g;
      g.square(0, 0, 1000, ccw);
      g.finish(1100, 50, 50);
      Call c;
      c.offsets[0] = k.dx, c.offsets[6] = k.dy;
      ASSERT_EQ(run(g, c), 0) << k.dx << " " << ccw;
      const std::vector<Ring> rs = rings(g);
      ASSERT_EQ(rs.size(), 1u);
      ASSERT_EQ(rs[0].x.size(), 4u);
      double x0, x1, y0, y1;
      box(rs[0], x0, x1, y0, y1);
      // Exact comparison is intended: offsets of whole units on axis-parallel sides leave no
      // rounding error to allow for.
      EXPECT_EQ(x0, k.x0); EXPECT_EQ(x1, k.x1); EXPECT_EQ(y0, k.y0); EXPECT_EQ(y1, k.y1);
      EXPECT_NEAR(std::fabs(rs[0].area()), (k.x1 - k.x0) * (k.y1 - k.y0), 1e-6);
      // Outer contour with direction -1: negative signed area.
      EXPECT_LT(rs[0].area(), 0);
      // Metric mode 0 keeps the advance.
      EXPECT_EQ(g.header[8], 1100);
    }
  }
}

TEST(ContourDrivers, CircleStaysNearTheLargerCircle) {
  // Both conversions: the standard one and the one by length (mode 99).
  for (int mode : {1, 99}) {
    Glyph g;
    g.circle(2000, 2000, 1000);
    g.finish(4000, 1000, 1000);
    Call c;
    c.mode = mode;
    c.offsets[0] = c.offsets[6] = 20;
    ASSERT_EQ(run(g, c), 0);
    const std::vector<Ring> rs = rings(g);
    ASSERT_EQ(rs.size(), 1u);
    // The samples taken along the curves are tested too, so a bulge between on-curve points would
    // show.
    for (size_t i = 0; i < rs[0].x.size(); ++i)
      EXPECT_NEAR(std::hypot(rs[0].x[i] - 2000, rs[0].y[i] - 2000), 1020, 2) << mode << " " << i;
  }
}

// Polygons of 100 points about centres 1000 apart, count of them.
void polygons(Glyph &g, int count) {
  for (int k = 0; k < count; ++k) {
    // Ten polygons to a row. With a radius of 400 and centres 1000 apart, neighbours stay 200
    // apart and do not merge at the offsets used here.
    const float cx = float(k % 10) * 1000 + 500, cy = float(k / 10) * 1000 + 500;
    for (int i = 0; i <= 100; ++i) {
      // The remainder makes point 100 repeat point 0 exactly, so each contour has 101 points; the
      // minus sign makes it run clockwise.
      const double a = -2 * M_PI * (i % 100) / 100;
      g.add(int16_t(i == 0 ? 12 : 13), cx + float(std::round(400 * std::cos(a))), cy + float(std::round(400 * std::sin(a))));
    }
  }
}

TEST(ContourDrivers, ResultBeyondTheCallersRoomFailsWithTheOutlineKept) {
  // 60 polygons of 100 points: one pass fits 10,000 points, the second's
  // result does not fit behind the first's.
  Glyph g;
  // 60 * 101 = 6060 points, so one result fits in 10,000 and two do not.
  polygons(g, 60);
  g.finish(10000, 0, 0);
  const std::vector<float> x0(g.x), y0(g.y);
  const int n0 = g.n;
  Call one;
  one.offsets[0] = one.offsets[6] = 10;
  // run overwrites its glyph, so each attempt needs a fresh copy of the source.
  Glyph copy = g;
  EXPECT_EQ(run(copy, one, 10000), 0);
  Call two = one;
  // Slots 1 and 7 form the second pass, at twice the distance of the first.
  two.offsets[1] = two.offsets[7] = 20;
  copy = g;
  // With full room the same call succeeds with more than 10,000 points, which shows that the
  // failure below is due to room alone.
  EXPECT_EQ(run(copy, two), 0);
  EXPECT_GT(copy.n, 10000);
  // The first pass would fit, yet its points must not be left behind in the glyph: the old
  // coordinates and the old count are expected after the failure.
  EXPECT_EQ(run(g, two, 10000), 17);
  EXPECT_EQ(g.x, x0);
  EXPECT_EQ(g.y, y0);
  EXPECT_EQ(g.header[7], float(n0));
}

// A glyph of more points than the driver's arrays once held (10,000) is
// offset whole: every polygon grows by the offset.
TEST(ContourDrivers, GlyphOfMoreThanTenThousandPointsIsOffsetWhole) {
  Glyph g;
  // 120 * 101 = 12,120 points.
  polygons(g, 120);
  g.finish(10000, 0, 0);
  ASSERT_GT(g.n, 12000);
  Call c;
  c.offsets[0] = c.offsets[6] = 10;
  ASSERT_EQ(run(g, c), 0);
  const std::vector<Ring> rs = rings(g);
  ASSERT_EQ(rs.size(), 120u);
  for (const Ring &r : rs) {
    double x0, x1, y0, y1;
    box(r, x0, x1, y0, y1);
    const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    // Twice the grown radius: 2 * (400 + 10).
    EXPECT_NEAR(x1 - x0, 820, 2);
    for (size_t i = 0; i < r.x.size(); ++i) EXPECT_NEAR(std::hypot(r.x[i] - cx, r.y[i] - cy), 410, 2);
  }
}

TEST(ContourDrivers, PrepareByLengthAndHeaderBase) {
  // The alternative preparation: IK points by length, the directory and
  // the point count of the working outline.
  {
    Glyph g;
    g.circle(0, 0, 1000);
    g.finish(2000, 0, 0);
    std::vector<int16_t> wl(10000);
    std::vector<float> wx(10000), wy(10000);
    float m = 3;
    int status = -1;
    contourprepare99_(g.header, g.dir, int(g.dir.size()), m, g.l, g.x, g.y, wl, wx, wy, 10000, status);
    ASSERT_EQ(status, 0);
    // m goes in as 3 and has to come back as 1, so it is also an output.
    EXPECT_EQ(m, 1.0f);
    const int n = int(g.header[7]);
    // The circle had 13 points, so a larger count shows that the curves were divided.
    ASSERT_GT(n, 13);
    int d = 0, depth = 0, first = 0, last = 0, st = 0;
    ik_contour_range_(g.dir, 1, d, depth, first, last, st);
    EXPECT_EQ(st, 0);
    // First and last are positions counted from 1, both included, so the single contour spans 1 to
    // n.
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, n);
    for (int i = 0; i < n; ++i) EXPECT_NEAR(std::hypot(wx[size_t(i)], wy[size_t(i)]), 1000, 1.0) << i;
    // Too little room: 17.
    contourprepare99_(g.header, g.dir, int(g.dir.size()), m, g.l, g.x, g.y, wl, wx, wy, 8, status);
    EXPECT_EQ(status, 17);
  }
  // The working metrics go to [b+4] .. [b+12]: a base that puts them
  // outside the header fails with everything unchanged; mode 99 offsets as
  // mode 1 does.
  for (float base : {-1.f, 5.f, 3.f}) {
    for (int mode : {1, 99}) {
      Glyph g;
      g.circle(0, 0, 1000);
      g.finish(2200, 100, 100);
      // The header has 17 entries, 0 to 16. Base 3 puts the metrics at 7 to 15, which fits; base 5
      // would end at 17, one past the end.
      g.header[2] = base;
      const std::vector<float> x0(g.x), h0(g.header);
      Call c;
      c.offsets[0] = c.offsets[6] = 20;
      c.mode = mode;
      const int status = run(g, c);
      if (base != 3) {
        EXPECT_EQ(status, 1) << base;
        EXPECT_EQ(g.x, x0);
        EXPECT_EQ(g.header, h0);
        continue;
      }
      ASSERT_EQ(status, 0) << mode;
      // Only on-curve points are measured, because the controls of a curve lie outside its circle.
      for (int i = 0; i < g.n; ++i)
        if (g.l[size_t(i)] != 14) EXPECT_NEAR(std::hypot(g.x[size_t(i)], g.y[size_t(i)]), 1020, 2.0) << mode << " " << i;
      EXPECT_EQ(g.header[8], 2200) << mode;
      EXPECT_EQ(g.header[12], -1020) << mode;
      // The left bearing shrinks by the offset, 100 - 20, while the advance stays; the left edge
      // moves from -1000 to -1020.
      EXPECT_EQ(g.header[9], 80) << mode;
    }
  }
}

TEST(ContourDrivers, IkCopiesBeyondTheCapacityFail) {
  Glyph g;
  g.square(0, 0, 1000);
  g.square(2000, 0, 1000);
  g.finish(3000, 0, 0);
  const float offsets[14] = {20, 0, 0, 0, 0, 0, 20, 0, 0, 0, 0, 0, 1, 1};
  const int32_t selection[2] = {1, 1};
  // One square alone takes five points, so eight hold the first offset square but not the second.
  for (int capacity : {8, 30000}) {
    std::vector<int16_t> ol(static_cast<size_t>(capacity)), odir(1000);
    std::vector<float> ox(static_cast<size_t>(capacity)), oy(static_cast<size_t>(capacity)), header(17);
    int status = -1;
    contourik_(IkArray<const int16_t>(g.l.data(), g.n), IkArray<const float>(g.x.data(), g.n),
               IkArray<const float>(g.y.data(), g.n), ol, ox, oy, capacity, header, g.dir, odir, 1000,
               IkArray<const float>(offsets, 14), 1, 31, IkArray<const int32_t>(selection, 2), status);
    if (capacity == 8) {
      EXPECT_NE(status, 0);
      continue;
    }
    ASSERT_EQ(status, 0);
    // Two offset squares, then both originals (keep original).
    EXPECT_EQ(header[7], 20);
    EXPECT_EQ(ox[0], -20);
    EXPECT_EQ(ol[10], 12);
    EXPECT_EQ(ox[10], 0);
  }
}

TEST(ContourDrivers, ArcJoinsRoundTheCorners) {
  Glyph g;
  g.square(0, 0, 1000);
  g.finish(1100, 50, 50);
  Call c;
  // Clearing no_cut asks for round joins instead of mitres.
  c.no_cut = 0;
  c.offsets[0] = c.offsets[6] = 100;
  ASSERT_EQ(run(g, c), 0);
  const std::vector<Ring> rs = rings(g);
  ASSERT_EQ(rs.size(), 1u);
  int nearCorner = 0;
  for (size_t i = 0; i < rs[0].x.size(); ++i) {
    const double px = rs[0].x[i], py = rs[0].y[i];
    // Clamping gives the nearest point of the source square, so d is the true distance to it. A
    // sample at (-60, -80) is 100 from the corner (0, 0), whereas a mitre's tip at (-100, -100)
    // would be about 141 away.
    const double cx = std::clamp(px, 0.0, 1000.0), cy = std::clamp(py, 0.0, 1000.0);
    const double d = std::hypot(px - cx, py - cy);
    EXPECT_NEAR(d, 100, 1) << px << " " << py;
    // Counts samples outside the square on both axes, which only the corner arcs have; a count
    // above 8 rules out corners that were merely cut.
    nearCorner += (px < 0 || px > 1000) && (py < 0 || py > 1000);
  }
  EXPECT_GT(nearCorner, 8);
}

TEST(ContourDrivers, HoleIsOffsetTheOtherWayAndOrientedPositive) {
  Glyph g;
  g.square(0, 0, 1000);
  // The inner square runs against the outer one and lies wholly inside it, at depth 1.
  g.square(300, 300, 400, true);
  g.finish(1100, 50, 50);
  Call c;
  c.offsets[0] = c.offsets[6] = 20;
  ASSERT_EQ(run(g, c), 0);
  const std::vector<Ring> rs = rings(g);
  ASSERT_EQ(rs.size(), 2u);
  double x0, x1, y0, y1;
  box(rs[0], x0, x1, y0, y1);
  EXPECT_EQ(x0, -20); EXPECT_EQ(x1, 1020);
  EXPECT_LT(rs[0].area(), 0);
  box(rs[1], x0, x1, y0, y1);
  // Growing the glyph narrows the hole: 300 to 700 becomes 320 to 680.
  EXPECT_EQ(x0, 320); EXPECT_EQ(x1, 680); EXPECT_EQ(y0, 320); EXPECT_EQ(y1, 680);
  EXPECT_GT(rs[1].area(), 0);
}

TEST(ContourDrivers, SlotsVisitedUpToTheLastNonEmptyOne) {
  // Offsets 10, (empty), 20: both outlines, the original after them.
  Glyph g;
  g.square(0, 0, 1000);
  g.finish(1100, 50, 50);
  Call c;
  // Slots 0 and 2 with their y partners 6 and 8 are set and slot 1 stays empty, so a driver that
  // stopped at the first empty slot would miss the 20.
  c.offsets[0] = c.offsets[6] = 10;
  c.offsets[2] = c.offsets[8] = 20;
  ASSERT_EQ(run(g, c), 0);
  // keep went in as 0 and comes back as 1: with several offsets the driver turns it on itself,
  // which accounts for the third ring.
  EXPECT_EQ(c.keep, 1);
  const std::vector<Ring> rs = rings(g);
  ASSERT_EQ(rs.size(), 3u);
  double x0, x1, y0, y1;
  // Containment order: the 20 square, the 10 square, then the original.
  const double want[3] = {-20, -10, 0};
  for (size_t k = 0; k < 3; ++k) {
    box(rs[k], x0, x1, y0, y1);
    EXPECT_EQ(x0, want[k]) << k;
    // For the outermost square this is 1000 + 20 = 1020, and for the original 1000.
    EXPECT_EQ(y1, 1000 - want[k]) << k;
  }
}

TEST(ContourDrivers, XZeroYTwentyGoesInward) {
  Glyph g;
  g.square(0, 0, 1000);
  g.finish(1100, 50, 50);
  Call c;
  // The x distance stays 0. On this cubic road a zero x with a positive y shrinks the outline
  // vertically, to 20 and 980.
  c.offsets[6] = 20;
  ASSERT_EQ(run(g, c), 0);
  const std::vector<Ring> rs = rings(g);
  ASSERT_EQ(rs.size(), 1u);
  double x0, x1, y0, y1;
  box(rs[0], x0, x1, y0, y1);
  EXPECT_EQ(y0, 20); EXPECT_EQ(y1, 980);
}

TEST(ContourDrivers, KeepBaselineAndMetricModes) {
  for (int metric : {0, 1}) {
    Glyph g;
    g.square(100, 0, 800);
    g.finish(1000, 100, 100);
    Call c;
    c.offsets[0] = c.offsets[6] = 20;
    // With the baseline kept, the grown outline is raised by 20: its bottom returns from -20 to 0
    // and its top goes from 820 to 840.
    c.no_baseline = 0;
    c.metric = metric;
    ASSERT_EQ(run(g, c), 0);
    const std::vector<Ring> rs = rings(g);
    ASSERT_EQ(rs.size(), 1u);
    double x0, x1, y0, y1;
    box(rs[0], x0, x1, y0, y1);
    EXPECT_EQ(y0, 0);
    EXPECT_EQ(y1, 840);
    EXPECT_EQ(g.header[12], 80);
    if (metric == 0) {
      // The advance holds and the bearings give way: 80 + 840 + 80 = 1000.
      EXPECT_EQ(g.header[8], 1000);
      EXPECT_EQ(g.header[9], 80);
      EXPECT_EQ(g.header[11], 80);
    } else {
      // The bearings hold and the advance gives way: 100 + 840 + 100 = 1040.
      EXPECT_EQ(g.header[9], 100);
      EXPECT_EQ(g.header[11], 100);
      EXPECT_EQ(g.header[8], 1040);
    }
  }
}

// Results come back on sixteenths of the caller's units (whole units made
// a stroke shrunk to a unit or two some per cent wider or narrower).
TEST(ContourDrivers, EmZeroAndCoordinatesOnSixteenths) {
  Glyph g;
  g.circle(7000, 7000, 3333.3f);
  g.finish(15000, 3000, 3000);
  Call c;
  c.em = 0;
  c.offsets[0] = c.offsets[6] = 123.4f;
  ASSERT_EQ(run(g, c), 0);
  // An em of 0 is replaced by 15,000, and the caller sees the value used.
  EXPECT_EQ(c.em, 15000);
  ASSERT_GT(g.n, 4);
  for (int i = 0; i < g.n; ++i) {
    // Multiplying a float by 16 changes only its exponent, so the comparison is exact.
    EXPECT_EQ(16 * g.x[size_t(i)], std::round(16 * g.x[size_t(i)]));
    EXPECT_EQ(16 * g.y[size_t(i)], std::round(16 * g.y[size_t(i)]));
  }
}

TEST(ContourDrivers, StatusesLeaveTheOutline) {
  struct Case {
    int contours, points;  // squares, or a run of single points
    bool zero;
    int status;
  };
  // The last claims more points than the arrays hold.
  const Case cases[] = {{1, 0, true, 11}, {301, 0, false, 1}, {0, 10, false, 17}};
  for (const Case &k : cases) {
    Glyph g;
    for (int i = 0; i < k.contours; ++i) g.square(float(i % 20) * 200, float(i / 20) * 200, 100);
    if (k.points) {
      g.add(12, 0, 0);
      for (int i = 1; i < k.points; ++i) g.add(13, float(i % 100) * 10, float(i / 100) * 10);
    }
    // The run of single points gets no directory; its false count has to be refused before one is
    // needed.
    if (k.contours) g.finish(1000, 0, 0);
    // For status 17 the claim is 30,001 points, one more than the arrays hold.
    g.header[7] = float(k.status == 17 ? g.x.size() + 1 : size_t(g.n));
    const std::vector<float> x0(g.x), y0(g.y);
    Call c;
    if (!k.zero) c.offsets[0] = c.offsets[6] = 10;
    EXPECT_EQ(run(g, c), k.status) << k.contours;
    EXPECT_EQ(g.x, x0);
    EXPECT_EQ(g.y, y0);
    // The header must keep even the false count, since a refused call may change nothing.
    EXPECT_EQ(g.header[7], k.status == 17 ? float(g.x.size() + 1) : float(g.n));
  }
}

TEST(ContourDrivers, EmptyOutlineOnlyScalesTheMetrics) {
  for (int metric : {0, 1}) {
    Glyph g;
    g.header[7] = 1;
    // A lone point counts as an empty outline: the driver sets the count to 0 and deals only with
    // the metrics.
    g.add(12, 5, 5);
    g.header[9] = 10, g.header[10] = 0, g.header[11] = 30;
    Call c;
    c.fx = 2;
    c.metric = metric;
    c.offsets[0] = 15, c.offsets[1] = -40;
    ASSERT_EQ(run(g, c), 0);
    EXPECT_EQ(g.header[7], 0);
    // In metric mode 1 the bearings grow by 15 and not by the larger but negative 40. With the
    // factor 2 that gives 50 and 90 and an advance of 140; in mode 0 it gives 20, 60 and 80.
    const float shift = metric == 1 ? 15 : 0;
    EXPECT_EQ(g.header[9], (10 + shift) * 2);
    EXPECT_EQ(g.header[11], (30 + shift) * 2);
    EXPECT_EQ(g.header[8], g.header[9] + g.header[11]);
  }
}

// A TrueType circle: eight controls in a row, every on-curve point but the
// start implied. Through the tool the offset follows the circle, not the
// control polygon, and comes back quadratic.
TEST(ContourDrivers, ToolOffsetsQuadraticCurvesWithImpliedPoints) {
  // The controls are 45 degrees apart at about 1082.4, so the midpoint of two neighbours lies at R
  // * cos(22.5 degrees) = 1000, exactly on the circle.
  const double r = 1000, R = r / std::cos(M_PI / 8);
  std::vector<int16_t> l = {12};
  std::vector<float> x = {float(r)}, y = {0};
  for (int k = 0; k < 8; ++k) {
    const double a = M_PI / 8 + k * M_PI / 4;
    l.push_back(14), x.push_back(float(R * std::cos(a))), y.push_back(float(R * std::sin(a)));
  }
  l.push_back(13), x.push_back(float(r)), y.push_back(0);
  KxbPtr b;
  kxb_set_kind(b.get(), KXB_KIND_QQ);
  kxb_set_units_per_em(b.get(), 1000);
  ASSERT_EQ(kxb_set_points(b.get(), int(l.size()), l.data(), x.data(), y.data()), 0);
  CN_PARAM params = {{20, 0, 0}, {20, 0, 0}, 1, 1, 0, 0, 0, 0};
  const int32_t flags[] = {1};
  ASSERT_EQ(kxb_contour_tool(b.get(), 0, &params, flags), 0);
  EXPECT_EQ(kxb_get_kind(b.get()), KXB_KIND_QQ);
  // Every quadratic segment, implied points included, near radius 1,020
  // (the source's own segments bulge 3.2 units past its circle).
  const int n = b->point_count;
  ASSERT_GT(n, 4);
  int controls = 0;
  for (int i = 0; i < n; ++i) {
    if (b->labels[i] != 14) {
      EXPECT_NEAR(std::hypot(b->x[i], b->y[i]), r + 20, 3) << i;
      continue;
    }
    ++controls;
    // Neighbours wrap round the whole array, which is right only because the outline has a single
    // contour.
    const int prev = i == 0 ? n - 1 : i - 1, next = i + 1 < n ? i + 1 : 0;
    // Gives the end of the segment on one side: the neighbour itself if it is on the curve,
    // otherwise the implied point halfway to the current control.
    auto onCurve = [&](int k, int toward) -> std::pair<double, double> {
      if (b->labels[k] != 14) return {b->x[k], b->y[k]};
      return {(double(b->x[k]) + b->x[toward]) / 2, (double(b->y[k]) + b->y[toward]) / 2};
    };
    const auto a = onCurve(prev, i), e = onCurve(next, i);
    // The curve's point at t = 0.5, with weights 1/4, 1/2 and 1/4. For the source this is 0.5 *
    // 923.9 + 0.5 * 1082.4, about 1003.2, which is why the tolerance is wider here.
    const double mx = 0.25 * a.first + 0.5 * b->x[i] + 0.25 * e.first, my = 0.25 * a.second + 0.5 * b->y[i] + 0.25 * e.second;
    EXPECT_NEAR(std::hypot(mx, my), r + 20, 5) << i;
  }
  // Guards against an outline that came back with straight sides only and would have passed the
  // loop untested.
  EXPECT_GT(controls, 0);
}

// A drop whose two curves leave its tip at an angle either side of the
// axis and bend away at once: grown by d, its mitre reaches d / sin of that
// angle out along the axis. The curves' end tangents came from the run's
// spline, a degree or two off here, and moved the mitre by units: at the
// sharp tip (15 degrees either side) and at a blunt one (40 degrees, where
// the offset curves of thin remnants meet in such mitres).
TEST(ContourDrivers, MitreAtATipBetweenCurvesFollowsTheirTangents) {
  for (const double degrees : {15.0, 40.0}) {
    const double c = 150, a = degrees * M_PI / 180;
    // The first handle has length 150 and leaves the tip at the chosen angle; its mirror image
    // arrives there, so the two tangents enclose twice that angle.
    const float cx = float(c * std::cos(a)), cy = float(c * std::sin(a));
    // Label 15 stands at (600, 0), where both handles lie on one vertical line; the only sharp
    // corner is the tip at the origin.
    const std::vector<int16_t> l = {12, 14, 14, 15, 14, 14, 13};
    const std::vector<float> x = {0, cx, 600, 600, 600, cx, 0}, y = {0, cy, 250, 0, -250, -cy, 0};
    for (const float d : {20.f, 40.f}) {
      KxbPtr b;
      kxb_set_kind(b.get(), KXB_KIND_BE);
      kxb_set_units_per_em(b.get(), 1000);
      ASSERT_EQ(kxb_set_points(b.get(), int(l.size()), l.data(), x.data(), y.data()), 0);
      CN_PARAM params = {{d, 0, 0}, {d, 0, 0}, 1, 1, 0, 0, 1, 0};
      const int32_t flags[] = {1};
      ASSERT_EQ(kxb_contour_tool(b.get(), 0, &params, flags), 0) << degrees << " " << d;
      // The mitre's point: the leftmost on-curve point.
      int tip = -1;
      for (int i = 0; i < b->point_count; ++i)
        if (b->labels[i] != 14 && (tip < 0 || b->x[i] < b->x[tip])) tip = i;
      ASSERT_GE(tip, 0);
      // The mitre's reach is d / sin(a): 20 at 15 degrees gives about 77.3, and 40 at 40 degrees
      // about 62.2.
      EXPECT_NEAR(b->x[tip], -d / std::sin(a), 0.5) << degrees << " " << d;
      EXPECT_NEAR(b->y[tip], 0, 0.5) << degrees << " " << d;
    }
  }
}

// Through the contouring tool: both roads, offsets in font units.
TEST(ContourDrivers, ToolOffsetsCubicAndIkSquares) {
  struct Case {
    int kind;
    float dx, dy;
    int keep;
    float x0, x1, y0, y1;
    int contours;
  };
  // With x = 0 and y = 20 the roads differ: the IK road grows the square to -20 and 1020 in y,
  // while the cubic one shrinks it to 20 and 980. Both results are fixed here, so the two must not
  // be unified by accident.
  const Case cases[] = {
      {KXB_KIND_BE, 20, 20, 0, -20, 1020, -20, 1020, 1},  {KXB_KIND_BE, -10, -10, 0, 10, 990, 10, 990, 1},
      {KXB_KIND_QQ, 20, 20, 0, -20, 1020, -20, 1020, 1},  {KXB_KIND_IK, 20, 20, 0, -20, 1020, -20, 1020, 1},
      {KXB_KIND_IK, -10, -10, 0, 10, 990, 10, 990, 1},    {KXB_KIND_IK, 0, 20, 0, 0, 1000, -20, 1020, 1},
      {KXB_KIND_BE, 0, 20, 0, 0, 1000, 20, 980, 1},       {KXB_KIND_IK, 20, 20, 1, -20, 1020, -20, 1020, 2},
      {KXB_KIND_BE, 20, 20, 1, -20, 1020, -20, 1020, 2},
  };
  for (const Case &k : cases) {
    KxbPtr b;
    const std::vector<int16_t> l = {12, 13, 13, 13, 13};
    const std::vector<float> x = {0, 0, 1000, 1000, 0}, y = {0, 1000, 1000, 0, 0};
    kxb_set_kind(b.get(), k.kind);
    kxb_set_units_per_em(b.get(), 1000);
    ASSERT_EQ(kxb_set_points(b.get(), 5, l.data(), x.data(), y.data()), 0);
    ASSERT_EQ(kxb_set_hmetrics(b.get(), 0, 1300, 0), 0);
    CN_PARAM params = {{k.dx, 0, 0}, {k.dy, 0, 0}, 1, 1, k.keep, 0, 0, 0};
    const int32_t flags[] = {1};
    ASSERT_EQ(kxb_contour_tool(b.get(), 0, &params, flags), 0) << k.kind << " " << k.dx;
    // The advance and the origin stay; the side bearings follow the box.
    EXPECT_EQ(b->advance_width, 1300) << k.kind << " " << k.dx;
    EXPECT_EQ(b->header[8], 1300) << k.kind << " " << k.dx;
    // With the original kept, the box covers both outlines, so the bearing follows whichever
    // reaches further left.
    EXPECT_NEAR(b->header[9], k.keep ? std::min(k.x0, 0.f) : k.x0, 0.5) << k.kind;
    // Left bearing, box width and right bearing must add up to the advance; growing by 20 gives
    // -20 + 1040 + 280 = 1300.
    EXPECT_NEAR(b->header[9] + b->header[10] + b->header[11], 1300, 0.01) << k.kind;
    // Only the points are filled in, without finish, since rings reads neither the directory nor
    // the header.
    Glyph g;
    for (int i = 0; i < b->point_count; ++i) g.add(b->labels[i], b->x[i], b->y[i]);
    const std::vector<Ring> rs = rings(g);
    ASSERT_EQ(int(rs.size()), k.contours) << k.kind << " " << k.dx;
    double x0, x1, y0, y1;
    box(rs[0], x0, x1, y0, y1);
    EXPECT_NEAR(x0, k.x0, 0.5) << k.kind << " " << k.dx << " " << k.dy;
    EXPECT_NEAR(x1, k.x1, 0.5) << k.kind << " " << k.dx << " " << k.dy;
    EXPECT_NEAR(y0, k.y0, 0.5) << k.kind << " " << k.dx << " " << k.dy;
    EXPECT_NEAR(y1, k.y1, 0.5) << k.kind << " " << k.dx << " " << k.dy;
    // The kept original comes second, behind the offset outline that contains it.
    if (k.contours == 2) {
      box(rs[1], x0, x1, y0, y1);
      EXPECT_NEAR(x0, 0, 0.5);
      EXPECT_NEAR(x1, 1000, 0.5);
    }
  }
}

}  // namespace contouring_drivers_test
