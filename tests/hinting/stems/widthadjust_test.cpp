// The stem width adjustment on glyphs built in code: the mode check and
// its messages (golden text), the shifts of each mode, shared edges, the
// moved ends sliding along their neighbours or kept by the cross limit,
// and a glyph of more points than 16 bits count.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "hinting/stems/stemsetup.h"
#include "hinting/stems/stemwidthadjust.h"
#include "tests/hinting/stems/stemfixture.h"

namespace stem_widthadjust_test {

using stemtest::Contour;
using stemtest::StemGlyph;

namespace {

const double kRoot2 = std::sqrt(2.0);

// A bar slanted at 45 degrees, 30 wide: its left edge from (0, 0) to
// (1000, 1000), the right one back down, joined by horizontal pieces.
Contour slantedBar(double w = 30, double x0 = 0) {
  const double dx = w * kRoot2;
  return {{x0, 0}, {x0 + 1000, 1000}, {x0 + 1000 + dx, 1000}, {x0 + dx, 0}};
}

struct Stem {
  int32_t kind, p1, p2, p3, p4;
  double width;
};

// A result holding the given stems.
struct Result {
  stem_result r{};
  explicit Result(const std::vector<Stem>& stems) {
    EXPECT_EQ(stem_result_alloc(&r, int32_t(stems.size()) + 1), 0);
    for (const Stem& s : stems) {
      const int32_t k = r.stem_count++;
      r.kind[k] = s.kind, r.p1[k] = s.p1, r.p2[k] = s.p2, r.p3[k] = s.p3, r.p4[k] = s.p4, r.width[k] = s.width;
      if (s.kind == 5) ++r.diag_count;
      if (s.kind == 11) ++r.kind11_count;
    }
  }
  ~Result() { stem_result_free(&r); }
};

// Mean perpendicular distance of edge (c, d)'s ends from the line of
// edge (a, b).
double edgeDistance(const StemGlyph& g, int32_t a, int32_t b, int32_t c, int32_t d) {
  const stem_points& p = g.glyph.points;
  const double ux = p.x[b] - p.x[a], uy = p.y[b] - p.y[a], l = std::hypot(ux, uy);
  auto dist = [&](int32_t k) { return std::fabs((p.x[k] - p.x[a]) * uy / l - (p.y[k] - p.y[a]) * ux / l); };
  return (dist(c) + dist(d)) / 2;
}

std::string captured(const std::function<void()>& f) {
  testing::internal::CaptureStdout();
  f();
  return testing::internal::GetCapturedStdout();
}

std::string padded(const std::string& s, size_t n) { return s + std::string(n - s.size(), ' ') + "\n"; }

}  // namespace

TEST(StemWidthAdjust, ModeChecksAndMessages) {
  StemGlyph g({slantedBar()}, {0});
  Result one({{5, 0, 1, 3, 2, 30}});
  Result none({{1, 0, 1, 3, 2, 30}});
  struct Case {
    int32_t mode;
    float amount;
    bool stems;
    int32_t status;
    std::string out;
  };
  const std::string wrong = padded(" Wrong data in diagonalstem-administration ", 79);
  const Case cases[] = {
      {0, 1.005f, true, 0, ""},     {2, 0.005f, true, 0, ""},     {1, 0, true, 2, wrong},
      {1, 15000, true, 2, wrong},   {0, -1, true, 2, wrong},      {2, 15000, true, 2, wrong},
      {1, 40, false, 2, padded(" There are no diagonal stems in the current character ", 79)},
  };
  for (const Case& c : cases) {
    const std::vector<double> x(g.glyph.points.x, g.glyph.points.x + g.n());
    int32_t status = -1;
    const std::string out = captured([&] { stem_width_adjust(c.mode, c.amount, &g.glyph, c.stems ? &one.r : &none.r, &status); });
    EXPECT_EQ(status, c.status) << c.mode << " " << c.amount;
    EXPECT_EQ(out, c.out) << c.mode << " " << c.amount;
    EXPECT_EQ(std::vector<double>(g.glyph.points.x, g.glyph.points.x + g.n()), x);
    EXPECT_EQ(stem_module_state().adjust_stems.block, nullptr);
    EXPECT_EQ(stem_module_state().adjust_points.block, nullptr);
  }
  // The report pads to 78; codes outside the table take the generic text.
  EXPECT_EQ(captured([] { EXPECT_EQ(stem_width_adjust_report(5), 1000); }), padded(" ecd error:    5 ", 78));
  EXPECT_EQ(captured([] { EXPECT_EQ(stem_width_adjust_report(1011), 1000); }),
            padded(" Buffer overflow by memory allocation for XECS_POINT-buffer ", 78));
  EXPECT_EQ(captured([] { EXPECT_EQ(stem_width_adjust_report(1), 1); }), "");
  EXPECT_EQ(std::string(stem_width_adjust_message(6)), " Failure in stem-administration ");
}

TEST(StemWidthAdjust, ShiftsOfEachMode) {
  struct Case {
    int32_t mode;
    float amount;
    float shift;
  };
  for (const Case& c : {Case{1, 40, 5}, Case{0, 1.5f, 7.5f}, Case{2, 10, 5}, Case{3, 99, 0}}) {
    StemGlyph g({slantedBar()}, {0});
    Result one({{5, 0, 1, 3, 2, 30}});
    ASSERT_EQ(stem_width_adjust_alloc(&g.glyph, &one.r), 1);
    ASSERT_EQ(stem_width_adjust_collect(&g.glyph, &one.r), 1);
    ASSERT_EQ(stem_module_state().adjust_stem_count, 1);
    ASSERT_EQ(stem_width_adjust_amounts(&g.glyph, 0, c.mode, c.amount), 1);
    EXPECT_NEAR(stem_adjust_records()[0].edge1.shift, c.shift, 1e-4) << c.mode;
    EXPECT_NEAR(stem_adjust_records()[0].edge2.shift, c.shift, 1e-4) << c.mode;
    stem_width_adjust_release();
  }
}

TEST(StemWidthAdjust, EdgesMoveApartAndEndsSlideAlongTheirNeighbours) {
  for (const float amount : {40.0f, 20.0f}) {
    StemGlyph g({slantedBar()}, {0});
    Result one({{5, 0, 1, 3, 2, 30}});
    int32_t status = -1;
    stem_width_adjust(1, amount, &g.glyph, &one.r, &status);
    ASSERT_EQ(status, 0);
    EXPECT_NEAR(edgeDistance(g, 0, 1, 3, 2), amount, 0.01);
    // The ends stay on the horizontal pieces; the closing point follows
    // the first.
    for (int32_t k : {0, 3}) EXPECT_NEAR(g.glyph.points.y[k], 0, 1e-3) << k;
    for (int32_t k : {1, 2}) EXPECT_NEAR(g.glyph.points.y[k], 1000, 1e-3) << k;
    EXPECT_EQ(g.glyph.points.x[4], g.glyph.points.x[0]);
    EXPECT_EQ(g.glyph.points.y[4], g.glyph.points.y[0]);
    // Both edges moved by the same amount.
    EXPECT_NEAR(g.glyph.points.x[0], -(amount - 30) / 2 * kRoot2, 0.01) << amount;
  }
}

TEST(StemWidthAdjust, SharedEdges) {
  // One bar, two stems on its left edge: the second pairs it with a second
  // bar's right edge 30 further right (measured 60 + 30).
  StemGlyph g({slantedBar(), slantedBar(30, 60 * kRoot2)}, {0, 0});
  Result two({{5, 0, 1, 3, 2, 30}, {5, 0, 1, 8, 7, 90}});
  ASSERT_EQ(stem_width_adjust_alloc(&g.glyph, &two.r), 1);
  ASSERT_EQ(stem_width_adjust_collect(&g.glyph, &two.r), 1);
  stem_adjust_record* recs = stem_adjust_records();
  EXPECT_EQ(recs[1].edge1.flags & 0x103, 0x103);
  EXPECT_EQ(recs[1].edge1.link, 0u);
  ASSERT_EQ(stem_width_adjust_amounts(&g.glyph, 0, 1, 40), 1);
  ASSERT_EQ(stem_width_adjust_amounts(&g.glyph, 1, 1, 100), 1);
  EXPECT_NEAR(recs[0].edge1.shift, 5, 1e-4);
  // The shared edge stays where the first stem put it; the other edge
  // moves twice the change (2 x 5) minus what the shared edge moved (5).
  EXPECT_EQ(recs[1].edge1.shift, 0);
  EXPECT_NEAR(recs[1].edge2.shift, 2 * 5 - 5, 1e-3);
  stem_width_adjust_release();

  // Mode 2: every stem's shifts are half the amount, and the shared edge
  // still stays.
  StemGlyph h({slantedBar(), slantedBar(30, 60 * kRoot2)}, {0, 0});
  int32_t status = -1;
  const double before = h.glyph.points.x[1];
  stem_width_adjust(2, 10, &h.glyph, &two.r, &status);
  ASSERT_EQ(status, 0);
  EXPECT_NEAR(edgeDistance(h, 0, 1, 3, 2), 40, 0.01);
  EXPECT_NE(h.glyph.points.x[1], before);
}

TEST(StemWidthAdjust, CrossLimitKeepsAnEnd) {
  // The piece after the left edge's top continues almost along the edge.
  Contour c = {{0, 0}, {1000, 1000}, {1500, 1502}, {1542.43, 1502}, {42.43, 0}};
  StemGlyph g({c}, {0});
  Result one({{5, 0, 1, 4, 3, 30}});
  int32_t status = -1;
  stem_width_adjust(1, 40, &g.glyph, &one.r, &status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(g.glyph.points.x[1], 1000);
  EXPECT_EQ(g.glyph.points.y[1], 1000);
  EXPECT_NE(g.glyph.points.x[0], 0);
}

TEST(StemWidthAdjust, GlyphAboveSixteenBitPointCounts) {
  // 70,000 points: a long serrated contour first, then the bar.
  Contour saw;
  for (int i = 0; i < 35000; ++i) {
    saw.push_back({double(i * 10), 5000});
    saw.push_back({double(i * 10 + 5), 5010});
  }
  saw.push_back({350000, 4000});
  StemGlyph g({saw, slantedBar()}, {0, 0});
  ASSERT_EQ(g.status, 0);
  int32_t r[2];
  stem_contour_range(g.glyph.contour_last_point, 1, r);
  ASSERT_GT(r[0], 65535);
  const int32_t b = r[0];
  Result one({{5, b, b + 1, b + 3, b + 2, 30}});
  int32_t status = -1;
  stem_width_adjust(1, 40, &g.glyph, &one.r, &status);
  ASSERT_EQ(status, 0);
  EXPECT_NEAR(edgeDistance(g, b, b + 1, b + 3, b + 2), 40, 0.01);
  EXPECT_EQ(g.glyph.points.x[5], 25);  // the first contour untouched
}

}  // namespace stem_widthadjust_test
