// The outline tool drivers with fake engines: an identity engine, one that
// returns more points than the room it was given and one that fails.
#include "outline/tooldrivers.h"

#include "outline/contourdir.h"
#include "outline/pointedit.h"
#include "outline/toolpoints.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace tooldrivers_test {

namespace {

struct P {
  int16_t l;
  float x, y;
};

void setPoints(kxb* b, const std::vector<P>& ps, int kind, int upm) {
  std::vector<int16_t> l;
  std::vector<float> x, y;
  for (const P& p : ps) l.push_back(p.l), x.push_back(p.x), y.push_back(p.y);
  kxb_set_kind(b, kind);
  kxb_set_units_per_em(b, upm);
  ASSERT_EQ(kxb_set_points(b, int32_t(l.size()), l.data(), x.data(), y.data()), 0);
}

std::vector<P> square(float x0, float y0, float side) {
  return {{12, x0, y0}, {13, x0 + side, y0}, {13, x0 + side, y0 + side}, {13, x0, y0 + side}, {13, x0, y0}};
}

// A contour with a smooth join: anchor 3 between two collinear handles.
std::vector<P> rounded(float x0) {
  return {{12, x0, 0},        {13, x0 + 100, 0}, {14, x0 + 150, 0},  {14, x0 + 200, 50},
          {13, x0 + 200, 100}, {14, x0 + 200, 150}, {14, x0 + 150, 200}, {13, x0 + 100, 200},
          {13, x0, 200},      {13, x0, 0}};
}

std::vector<P> pointsOf(kxb* b) {
  std::vector<P> out;
  for (int i = 0; i < b->point_count; ++i) out.push_back({b->labels[i], b->x[i], b->y[i]});
  return out;
}

bool same(const std::vector<P>& a, const std::vector<P>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].l != b[i].l || a[i].x != b[i].x || a[i].y != b[i].y) return false;
  return true;
}

std::vector<float> g_offsets;
std::vector<P> g_seen;

void identityContourBe(float* header, const int16_t*, int, int16_t* l, float* x, float* y, int, float, float, float,
                       const float* offsets, int, int, int, int, int, int& status) {
  g_offsets.assign(offsets, offsets + 12);
  g_seen.clear();
  for (int i = 0; i < int(header[7]); ++i) g_seen.push_back({l[i], x[i], y[i]});
  status = 0;
}
void overflowContourBe(float* header, const int16_t*, int, int16_t*, float*, float*, int capacity, float, float,
                       float, const float*, int, int, int, int, int, int& status) {
  header[7] = float(capacity + 1);
  status = 0;
}
void failingContourBe(float*, const int16_t*, int, int16_t*, float*, float*, int, float, float, float, const float*,
                      int, int, int, int, int, int& status) {
  status = 17;
}
void overflowHiddenBe(const int16_t*, const int16_t*, const float*, const float*, int& count, int, int16_t*, float*,
                      float*, int capacity, int16_t*, int, float* const*, int, long&, int& status) {
  count = capacity + 1;
  status = 0;
}
void failingHiddenBe(const int16_t*, const int16_t*, const float*, const float*, int&, int, int16_t*, float*, float*,
                     int, int16_t*, int, float* const*, int, long&, int& status) {
  status = 7;
}
void identityHiddenIk(int, int, long&, int16_t*, float*, float*, int, float*, int& status) { status = 0; }
int g_disco[4];
void identityDisco(int, int16_t*, int, int16_t*, float*, float*, int&, int, int, int, int a1, int a2, int c1, int c2,
                   int& status) {
  g_disco[0] = a1, g_disco[1] = a2, g_disco[2] = c1, g_disco[3] = c2;
  status = 0;
}

struct EngineScope {
  ~EngineScope() { outline_engines_reset(); }
};

TEST(ToolDrivers, ContouringReturnsEngineContoursFirst) {
  EngineScope scope;
  outline_engines().contourbe = identityContourBe;
  KxbPtr b;
  std::vector<P> pts = rounded(0);
  for (const P& p : square(500, 0, 100)) pts.push_back(p);
  for (const P& p : square(800, 0, 50)) pts.push_back(p);
  setPoints(b.get(), pts, KXB_KIND_BE, 2048);
  kxb_mark_smooth_anchors(b.get());
  ASSERT_EQ(b->labels[4], 15);
  CN_PARAM params = {{10, 20, 30}, {1, 2, 3}, 1, 1, 0, 0, 0, 1};
  const int32_t flags[] = {1, 0, 1};
  ASSERT_EQ(kxb_contour_tool(b.get(), 0, &params, flags), 0);
  // The engine saw contours 0 and 2 in IK units, soft anchors as anchors.
  ASSERT_EQ(g_seen.size(), 15u);
  EXPECT_EQ(g_seen[4].l, 13);
  EXPECT_FLOAT_EQ(g_seen[1].x, 100 * 15000.0f / 2048);
  const float s = 15000.0f / 2048;
  const float want[12] = {10 * s, 20 * s, 30 * s, 0, 0, 0, 1 * s, 2 * s, 3 * s, 0, 0, 0};
  for (int i = 0; i < 12; ++i) EXPECT_FLOAT_EQ(g_offsets[size_t(i)], want[i]) << i;
  // Engine contours first, the kept square after them, unchanged; the
  // smooth point marked again.
  ASSERT_EQ(b->point_count, 20);
  EXPECT_FLOAT_EQ(b->x[1], 100);
  EXPECT_EQ(b->labels[4], 15);
  EXPECT_EQ(b->x[10], 800);
  EXPECT_EQ(b->x[15], 500);
  EXPECT_EQ(b->labels[15], 12);
}

TEST(ToolDrivers, FailuresLeaveTheOutline) {
  EngineScope scope;
  KxbPtr b;
  std::vector<P> pts = square(0, 0, 100);
  for (const P& p : square(200, 0, 100)) pts.push_back(p);
  setPoints(b.get(), pts, KXB_KIND_BE, 1000);
  const auto before = pointsOf(b.get());
  CN_PARAM params = {{10, 0, 0}, {10, 0, 0}, 1, 1, 0, 0, 0, 0};
  const int32_t flags[] = {1, 1};
  outline_engines().contourbe = failingContourBe;
  EXPECT_EQ(kxb_contour_tool(b.get(), 0, &params, flags), 1);
  outline_engines().contourbe = overflowContourBe;
  EXPECT_EQ(kxb_contour_tool(b.get(), 0, &params, flags), 1);
  EXPECT_TRUE(same(pointsOf(b.get()), before));

  const int32_t sel[] = {1, 1};
  kxb_set_selection(b.get(), sel, KXB_SELECT_CONTOURS);
  outline_engines().hiddenlinesbe = failingHiddenBe;
  EXPECT_EQ(kxb_hidden_lines_tool(b.get(), 3), 7);
  outline_engines().hiddenlinesbe = overflowHiddenBe;
  EXPECT_EQ(kxb_hidden_lines_tool(b.get(), 3), 1);
  EXPECT_TRUE(same(pointsOf(b.get()), before));

  // Hidden lines on IK points through the IK engine.
  kxb_set_kind(b.get(), KXB_KIND_IK);
  kxb_set_units_per_em(b.get(), 15000);
  outline_engines().hiddenlinesik = identityHiddenIk;
  EXPECT_EQ(kxb_hidden_lines_tool(b.get(), 0), 0);
  EXPECT_TRUE(same(pointsOf(b.get()), before));
}

TEST(ToolDrivers, TDisconnectorSelection) {
  EngineScope scope;
  outline_engines().discosubprepare = identityDisco;
  std::vector<P> pts = square(0, 0, 100);
  pts.insert(pts.begin() + 2, {14, 120, 50});  // a control point in contour 1
  for (const P& p : square(200, 0, 100)) pts.push_back(p);
  std::vector<int16_t> l;
  std::vector<float> x, y;
  for (const P& p : pts) l.push_back(p.l), x.push_back(p.x), y.push_back(p.y);
  struct Case {
    std::vector<int> selected;
    int result;
  } cases[] = {
      {{1}, 2}, {{1, 3, 7}, 2}, {{1, 2, 7}, 2}, {{0, 1, 8}, 0}, {{1, 8}, 0},
  };
  for (const Case& c : cases) {
    std::vector<int32_t> flags(pts.size(), 0);
    for (int i : c.selected) flags[size_t(i)] = 1;
    int count = int(pts.size());
    EXPECT_EQ(kxb_tdisconnect_tool(KXB_KIND_BE, count, l.data(), x.data(), y.data(), 100, flags.data(), 20, 1000),
              c.result);
    EXPECT_EQ(count, int(pts.size()));
    if (c.result == 0) {
      // Anchors and contours counted from 1; a selected start is no anchor.
      EXPECT_EQ(g_disco[0], 2);
      EXPECT_EQ(g_disco[1], 9);
      EXPECT_EQ(g_disco[2], 1);
      EXPECT_EQ(g_disco[3], 2);
    }
  }
  // The installed engine joins the two squares through the two corners
  // into one contour.
  outline_engines_reset();
  std::vector<int32_t> flags(pts.size(), 0);
  flags[1] = flags[8] = 1;
  int count = int(pts.size());
  l.resize(100), x.resize(100), y.resize(100);
  EXPECT_EQ(kxb_tdisconnect_tool(KXB_KIND_BE, count, l.data(), x.data(), y.data(), 100, flags.data(), 20, 1000), 0);
  EXPECT_EQ(std::count(l.begin(), l.begin() + count, int16_t(12)), 1);
}

// Stand-ins for the quadratic road's conversions: the cubic form is the
// points themselves and the rebuild hands the result back.
int copyForm(int count, const int16_t* l, const float* x, const float* y, int16_t* ol, float* ox, float* oy,
             int& n, int cap) {
  if (count > cap) return 1;
  std::copy(l, l + count, ol);
  std::copy(x, x + count, ox);
  std::copy(y, y + count, oy);
  n = count;
  return 0;
}
int copyRebuild(int count, const int16_t* l, const float* x, const float* y, int, const int16_t*, const float*,
                const float*, int, const int16_t*, const float*, const float*, int16_t* ol, float* ox, float* oy,
                int& n, int cap, float) {
  return copyForm(count, l, x, y, ol, ox, oy, n, cap);
}

TEST(ToolDrivers, QuadraticOutlinesComeBackQuadratic) {
  EngineScope scope;
  const PointEditKernel saved = point_edit_kernel();
  point_edit_kernel().conic2bezier_outline = copyForm;
  point_edit_kernel().qq_rebuild = copyRebuild;
  outline_engines().contourbe = identityContourBe;
  KxbPtr b;
  std::vector<P> pts = {{12, 0, 0}, {14, 50, -20}, {13, 100, 0}, {13, 100, 100}, {13, 0, 0}};
  for (const P& p : square(300, 0, 100)) pts.push_back(p);
  setPoints(b.get(), pts, KXB_KIND_QQ, 1000);
  // Grown by 3, under what the check of a grown result counts as lost (4
  // units per 1000 em): the engine hands the contour back as it was.
  CN_PARAM params = {{3, 0, 0}, {3, 0, 0}, 1, 1, 0, 0, 0, 0};
  const int32_t flags[] = {1, 0};
  ASSERT_EQ(kxb_contour_tool(b.get(), 0, &params, flags), 0);
  EXPECT_EQ(kxb_get_kind(b.get()), KXB_KIND_QQ);
  // The engine saw the first contour at 15000 / 1000 times its size; both
  // come back point for point, the untouched square after it.
  ASSERT_EQ(g_seen.size(), 5u);
  EXPECT_FLOAT_EQ(g_seen[2].x, 1500);
  EXPECT_TRUE(same(pointsOf(b.get()), pts));
  // Without the conversions the quadratic road fails and changes nothing.
  point_edit_kernel() = PointEditKernel{};
  EXPECT_EQ(kxb_contour_tool(b.get(), 0, &params, flags), 1);
  EXPECT_TRUE(same(pointsOf(b.get()), pts));
  point_edit_kernel() = saved;
}

void identityHiddenBe(const int16_t*, const int16_t* l, const float* x, const float* y, int& count, int,
                      int16_t* ol, float* ox, float* oy, int capacity, int16_t*, int, float* const*, int, long&,
                      int& status) {
  status = count > capacity ? 1 : 0;
  std::copy(l, l + count, ol);
  std::copy(x, x + count, ox);
  std::copy(y, y + count, oy);
}

TEST(ToolDrivers, HiddenLinesPrintsEveryQuadraticResultPoint) {
  EngineScope scope;
  const PointEditKernel saved = point_edit_kernel();
  point_edit_kernel().conic2bezier_outline = copyForm;
  point_edit_kernel().qq_rebuild = copyRebuild;
  outline_engines().hiddenlinesbe = identityHiddenBe;
  KxbPtr b;
  setPoints(b.get(), square(0, 0, 100), KXB_KIND_QQ, 1000);
  const int32_t sel[] = {1};
  kxb_set_selection(b.get(), sel, KXB_SELECT_CONTOURS);
  testing::internal::CaptureStdout();
  ASSERT_EQ(kxb_hidden_lines_tool(b.get(), 3), 0);
  const std::string out = testing::internal::GetCapturedStdout();
  size_t lines = 0;
  for (size_t p = out.find("bezier nach hl "); p != std::string::npos; p = out.find("bezier nach hl ", p + 1)) ++lines;
  EXPECT_EQ(lines, 5u);
  EXPECT_NE(out.find("bezier nach hl 1: k 13 x 1500.000000 y 0.000000\n"), std::string::npos) << out;
  EXPECT_EQ(b->point_count, 5);
  point_edit_kernel() = saved;
}

// Outlines of more contours than a directory of 1,000 words holds (166): the
// union of 85 squares with their shifted copies, and an offset of 200
// squares, through the installed engines.
TEST(ToolDrivers, OutlinesOfManyContoursAreNotRefused) {
  auto grid = [](int count, float dx) {
    std::vector<P> pts;
    for (int k = 0; k < count; ++k)
      for (float shift : {0.f, dx})
        if (shift >= 0)
          for (const P& p : square(float(k % 15) * 300 + shift, float(k / 15) * 300, 100)) pts.push_back(p);
    return pts;
  };
  KxbPtr b;
  setPoints(b.get(), grid(85, 40), KXB_KIND_BE, 1000);
  std::vector<int32_t> sel(170, 1);
  kxb_set_selection(b.get(), sel.data(), KXB_SELECT_CONTOURS);
  ASSERT_EQ(kxb_hidden_lines_tool(b.get(), 3), 0);
  std::vector<P> out = pointsOf(b.get());
  EXPECT_EQ(std::count_if(out.begin(), out.end(), [](const P& p) { return p.l == 12; }), 85);
  double area = 0;
  for (size_t i = 0; i + 1 < out.size(); ++i)
    if (out[i + 1].l != 12) area += double(out[i].x) * out[i + 1].y - double(out[i + 1].x) * out[i].y;
  EXPECT_NEAR(std::fabs(area) / 2, 85 * 140.0 * 100, 1);

  setPoints(b.get(), grid(200, -1), KXB_KIND_BE, 1000);
  CN_PARAM params = {{10, 0, 0}, {10, 0, 0}, 1, 1, 0, 0, 0, 0};
  std::vector<int32_t> flags(200, 1);
  ASSERT_EQ(kxb_contour_tool(b.get(), 0, &params, flags.data()), 0);
  out = pointsOf(b.get());
  EXPECT_EQ(std::count_if(out.begin(), out.end(), [](const P& p) { return p.l == 12; }), 200);
  const auto [x0, x1] = std::minmax_element(out.begin(), out.end(), [](const P& a, const P& c) { return a.x < c.x; });
  EXPECT_EQ(x0->x, -10);
  EXPECT_EQ(x1->x, 14 * 300 + 110);
}

// A ring with a bar laid over it, offset by 5 with "remove overlaps": the
// offset of their union (one outer contour round both, the counter's two
// parts beside the bar as holes), rectilinear, so its area is exact. Each
// contour offset on its own by its nesting came to 68,500.
TEST(ToolDrivers, RemoveOverlapsOffsetsTheUnionOfContoursLaidOverOneAnother) {
  std::vector<P> pts = square(0, 0, 300);
  for (const P& p : std::vector<P>{{12, 100, 100}, {13, 100, 200}, {13, 200, 200}, {13, 200, 100}, {13, 100, 100},
                                   {12, 120, -50}, {13, 180, -50}, {13, 180, 350}, {13, 120, 350}, {13, 120, -50}})
    pts.push_back(p);
  KxbPtr b;
  setPoints(b.get(), pts, KXB_KIND_BE, 1000);
  CN_PARAM params = {{5, 0, 0}, {5, 0, 0}, 1, 1, 0, 0, 1, 0};
  const int32_t flags[] = {1, 1, 1};
  ASSERT_EQ(kxb_contour_tool(b.get(), 0, &params, flags), 0);
  const std::vector<P> out = pointsOf(b.get());
  EXPECT_EQ(std::count_if(out.begin(), out.end(), [](const P& p) { return p.l == 12; }), 3);
  double area = 0;
  for (size_t i = 0; i + 1 < out.size(); ++i)
    if (out[i + 1].l != 12) area += double(out[i].x) * out[i + 1].y - double(out[i + 1].x) * out[i].y;
  EXPECT_NEAR(std::fabs(area) / 2, 310.0 * 310 + 70.0 * 100 - 2 * 10.0 * 90, 1);
}

// Winding number of the closed polylines through the points at (px, py).
int windingOf(const std::vector<P>& pts, double px, double py) {
  int w = 0;
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    if (pts[i + 1].l == 12) continue;
    const P &a = pts[i], &c = pts[i + 1];
    const double side = (c.x - a.x) * (py - a.y) - (c.y - a.y) * (px - a.x);
    if (a.y <= py && c.y > py && side > 0) ++w;
    if (a.y > py && c.y <= py && side < 0) --w;
  }
  return w;
}

// Some contour of the points has two edges that cross each other.
bool someContourCrossesItself(const std::vector<P>& pts) {
  auto side = [](const P& a, const P& c, const P& q) {
    const double v = double(c.x - a.x) * (q.y - a.y) - double(c.y - a.y) * (q.x - a.x);
    return (v > 0) - (v < 0);
  };
  for (size_t i = 0; i + 1 < pts.size(); ++i)
    for (size_t j = i + 1; pts[i + 1].l != 12 && j + 1 < pts.size() && pts[j + 1].l != 12; ++j)
      if (side(pts[i], pts[i + 1], pts[j]) * side(pts[i], pts[i + 1], pts[j + 1]) < 0 &&
          side(pts[j], pts[j + 1], pts[i]) * side(pts[j], pts[j + 1], pts[i + 1]) < 0)
        return true;
  return false;
}

// Hidden lines on IK outlines of corners give the non-zero fill of the
// contours as drawn: a figure eight (its lobes run opposite ways, both
// filled), and a square with two cut-outs that overlap (filled where both
// are). Compared on a grid off every edge: the source filled non-zero, the
// result, whose contours must not cross themselves, even-odd. Before, the
// IK engine took the eight and the cut-outs as they stood: the eight came
// back crossing itself, and the overlap of the cut-outs empty.
TEST(ToolDrivers, IkHiddenLinesFillNonZero) {
  auto polygon = [](std::vector<P>& into, std::vector<std::pair<float, float>> c) {
    for (size_t i = 0; i <= c.size(); ++i) into.push_back({int16_t(i == 0 ? 12 : 13), c[i % c.size()].first,
                                                           c[i % c.size()].second});
  };
  std::vector<P> eight, cutouts;
  polygon(eight, {{0, 0}, {800, 800}, {800, 0}, {0, 800}});
  polygon(cutouts, {{0, 0}, {800, 0}, {800, 800}, {0, 800}});
  polygon(cutouts, {{100, 350}, {100, 450}, {600, 450}, {600, 350}});
  polygon(cutouts, {{400, 200}, {400, 600}, {700, 600}, {700, 200}});
  for (const std::vector<P>& source : {eight, cutouts}) {
    KxbPtr b;
    setPoints(b.get(), source, KXB_KIND_IK, 1000);
    const int contours = int(std::count_if(source.begin(), source.end(), [](const P& p) { return p.l == 12; }));
    const std::vector<int32_t> sel(size_t(contours), 1);
    kxb_set_selection(b.get(), sel.data(), KXB_SELECT_CONTOURS);
    ASSERT_EQ(kxb_hidden_lines_tool(b.get(), 3), 0) << contours;
    const std::vector<P> out = pointsOf(b.get());
    int wrong = 0;
    for (double x = 12.5; x < 800; x += 25)
      for (double y = 6.25; y < 800; y += 25) wrong += (windingOf(source, x, y) != 0) != (windingOf(out, x, y) % 2 != 0);
    EXPECT_EQ(wrong, 0) << contours;
    EXPECT_FALSE(someContourCrossesItself(out)) << contours;
  }
}

// The point trace's numbers against printf's "%f": values on the halves
// between six-place decimals (odd multiples of 1/128 are such halves, and
// every other float from 65536 up to 131072 is one), signed zeros and
// tiny negatives, the edge of the integer route and what lies beyond it;
// then a sweep over the float bit patterns.
TEST(ToolDrivers, TraceNumbersAreThoseOfPrintf) {
  auto mismatch = [](float v) {
    char ours[80], theirs[80];
    *tooldrivers::fixedSix(ours, v) = 0;
    std::snprintf(theirs, sizeof theirs, "%f", double(v));
    return std::strcmp(ours, theirs) != 0 ? std::string(theirs) + " as " + ours : std::string();
  };
  const float inf = std::numeric_limits<float>::infinity();
  const float table[] = {0.0f, -0.0f, 1.0f / 128, -1.0f / 128, 3.0f / 128, 0.0234375f, -5.0f / 128, 65536.0078125f,
                         65536.0234375f, -131071.9921875f, 5e-7f, -5e-7f, 1.5e-6f, 2.5e-6f, -1e-9f, 1e-45f, -1e-45f,
                         0.4999995f, 0.9999995f, 9.9999995f, 999999.94f, 1e9f, -1e9f, 999999936.0f, 1.0000001e9f,
                         3.4e38f, -3.4e38f, inf, -inf, std::numeric_limits<float>::quiet_NaN(),
                         -std::numeric_limits<float>::quiet_NaN(), 1234.5678f, -0.1f, 100.000001f};
  for (const float v : table) EXPECT_EQ(mismatch(v), "") << v;
  int wrong = 0;
  std::string first;
  auto check = [&](uint32_t bits) {
    float v = 0;
    std::memcpy(&v, &bits, sizeof v);
    const std::string m = mismatch(v);
    if (!m.empty() && wrong++ == 0) first = m;
  };
  for (uint64_t bits = 0; bits < (uint64_t(1) << 32); bits += 2011) check(uint32_t(bits));
  uint32_t from = 0;
  const float halves = 65536.0f;
  std::memcpy(&from, &halves, sizeof from);
  for (uint32_t k = 0; k < 200000; ++k) check(from + k), check((from + k) | 0x80000000u);
  EXPECT_EQ(wrong, 0) << first;
}

// The contours' ranges, read in one pass over the directory, are those
// ik_contour_range_ gives one contour at a time: the directory whole, and
// cut short of its last entry (its length word then claims more).
TEST(ToolDrivers, ContourRangesFollowTheDirectory) {
  const std::vector<P> triangle = {{12, 0, 0}, {13, 40, 0}, {13, 0, 40}, {13, 0, 0}};
  tooldrivers::Points p;
  for (const std::vector<P>& c : {square(10, 10, 10), triangle, square(100, 0, 50)})
    for (const P& q : c) p.add(q.l, q.x, q.y);
  std::vector<int16_t> dir;
  ASSERT_TRUE(tooldrivers::directoryOf(p, dir, 1000));
  for (const int size : {1000, 2 + 6 * 2}) {
    std::vector<std::pair<int, int>> want, got;
    for (int k = 1;; ++k) {
      int direction = 0, depth = 0, f = 0, l = 0, st = 0;
      ik_contour_range_(IkArray<const int16_t>(dir.data(), size), k, direction, depth, f, l, st);
      if (st) break;
      want.emplace_back(f - 1, l - 1);
    }
    for (const tooldrivers::PointRange& r : tooldrivers::rangesOf(dir.data(), size)) got.emplace_back(r.first, r.last);
    EXPECT_EQ(got, want) << size;
    EXPECT_EQ(got.size(), size == 1000 ? 3u : 2u);
  }
}

TEST(ToolDrivers, MinMax) {
  const float v[] = {3, -2, 7};
  float lo = 1, hi = 1;
  minmax_(v, 3, lo, hi);
  EXPECT_EQ(lo, -2);
  EXPECT_EQ(hi, 7);
  minmax_(v, 0, lo, hi);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 0);
}

}  // namespace

}  // namespace tooldrivers_test
