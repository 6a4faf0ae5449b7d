// Outline kind conversion drivers: rescaling, refused pairs, the conic
// triple, the IK circle and the failure rules of the IK and quadratic roads.
#include "outline/kxbconvert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>
#include <vector>

#include "outline/kxb.h"

namespace kxbconvert_test {

namespace {

void fill(kxb* b, const std::vector<int16_t>& l, const std::vector<float>& x, const std::vector<float>& y) {
  ASSERT_EQ(kxb_set_points(b, int32_t(l.size()), l.data(), x.data(), y.data()), 0);
}

TEST(KindConversion, ConicTriple) {
  // The three middle entries form one conic: control (50, 50), an entry whose x of 0.5 is a shape
  // value and not a position, and end point (100, 0). With 0.5 the cubic controls land two thirds
  // of the way from the ends to the control: 2/3 * 50 = 33.333 and 100 - 2/3 * 50 = 66.667.
  std::vector<int16_t> l = {12, 13, 14, 15, 15};
  std::vector<float> x = {0, 50, 0.5f, 100, 0}, y = {0, 50, 0, 0, 0};
  KxbPtr b;
  fill(b.get(), l, x, y);
  // The triple is rewritten in place, three entries for three, so the arrays keep their five
  // points; labels 13, 14, 15 become 14, 14, 13.
  kxb_cntobe(b.get());
  EXPECT_EQ(kxb_get_kind(b.get()), KXB_KIND_BE);
  EXPECT_EQ(std::vector<int16_t>(b->labels, b->labels + 5), (std::vector<int16_t>{12, 14, 14, 13, 13}));
  EXPECT_NEAR(b->x[1], 33.333, 1e-3);
  EXPECT_NEAR(b->y[1], 33.333, 1e-3);
  EXPECT_NEAR(b->x[2], 66.667, 1e-3);
  EXPECT_NEAR(b->y[2], 33.333, 1e-3);
  // Any other label is reported and left alone.
  std::vector<int16_t> bad = {12, 16, 15};
  std::vector<float> bx = {0, 5, 0}, by = {0, 5, 0};
  fill(b.get(), bad, bx, by);
  testing::internal::CaptureStdout();
  kxb_cntobe(b.get());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "[ERROR] kxb_cntobe() : unexpected point type 16 at index 1.");
  EXPECT_EQ(b->labels[1], 16);
}

TEST(KindConversion, RescaleAndRefusedPairs) {
  KxbPtr b;
  fill(b.get(), {12, 13, 13, 13}, {0, 2048, 2048, 0}, {0, 0, 1024, 0});
  kxb_set_kind(b.get(), KXB_KIND_BE);
  kxb_set_units_per_em(b.get(), 2048);
  kxb_set_metrics(b.get(), 65, 2048, 100, 4096, 200);
  // The kind is the same before and after, so only the factor 1000 / 2048 acts: x 2048 becomes
  // 1000, y 1024 becomes 500 and the lsb of 100 becomes 48.83. The character number is not a
  // length and stays 65.
  EXPECT_EQ(kxb_convert(b.get(), 1000, KXB_KIND_BE), 0);
  EXPECT_EQ(b->units_per_em, 1000);
  EXPECT_NEAR(b->x[1], 1000, 1e-3);
  EXPECT_NEAR(b->y[2], 500, 1e-3);
  EXPECT_NEAR(b->advance_width, 1000, 1e-3);
  EXPECT_NEAR(b->lsb, 100 * 1000.0 / 2048, 1e-3);
  EXPECT_NEAR(b->advance_height, 2000, 1e-3);
  EXPECT_NEAR(b->tsb, 200 * 1000.0 / 2048, 1e-3);
  EXPECT_EQ(b->char_number, 65);
  // Target kind 1 is refused and the outline stays.
  KxbPtr before(b);
  EXPECT_EQ(kxb_convert(b.get(), 1000, KXB_KIND_IK), KXB_ERR_NOT_POSSIBLE);
  EXPECT_EQ(b->point_count, 4);
  EXPECT_EQ(kxb_compare(b.get(), before.get(), 1), 0);
  // A target of 0 units per em converts without rescaling.
  EXPECT_EQ(kxb_convert(b.get(), 0, KXB_KIND_BE), 0);
  EXPECT_EQ(b->units_per_em, 1000);
  EXPECT_EQ(kxb_convert(nullptr, 1000, KXB_KIND_BE), KXB_ERR_NO_BUFFER);
}

TEST(KindConversion, IkCircle) {
  // Four curve points at the extrema or at 45 degrees: four cubic quarters
  // with their anchors on the extrema, within 0.05 % of the radius.
  for (double a0 : {0.0, M_PI / 4}) {
    KxbPtr b;
    std::vector<int16_t> l;
    std::vector<float> x, y;
    for (int i = 0; i <= 4; ++i) {
      // i % 4 gives the fifth point the same angle as the first, so both come out as identical
      // floats and the contour is exactly closed.
      const double a = a0 + M_PI / 2 * (i % 4);
      l.push_back(int16_t(i == 0 ? 12 : 14));
      x.push_back(float(500 + 400 * std::cos(a)));
      y.push_back(float(450 + 400 * std::sin(a)));
    }
    fill(b.get(), l, x, y);
    kxb_set_kind(b.get(), KXB_KIND_IK);
    kxb_set_units_per_em(b.get(), 1000);
    kxb_set_hmetrics(b.get(), 79, 1000.4, 100.3);
    kxb_update_header(b.get(), 0, 1);
    ASSERT_EQ(kxb_convert(b.get(), 1000, KXB_KIND_BE), 0) << a0;
    // One start point plus four quarters of two controls and an anchor: 1 + 4 * 3 = 13.
    ASSERT_EQ(b->point_count, 13) << a0;
    EXPECT_EQ(std::vector<int16_t>(b->labels, b->labels + 13),
              (std::vector<int16_t>{12, 14, 14, 13, 14, 14, 13, 14, 14, 13, 14, 14, 13}));
    for (int i = 0; i < 13; i += 3) {
      // Anchors on the extrema, with axis-parallel tangents.
      const double dx = b->x[i] - 500, dy = b->y[i] - 450;
      // On an extremum one offset is 400 and the other 0, so the sum is 400; at 45 degrees it
      // would be about 566. The tolerance of 0.2 is 0.05 % of the radius.
      EXPECT_NEAR(std::fabs(dx) + std::fabs(dy), 400, 0.2) << a0 << " anchor " << i;
      EXPECT_NEAR(std::min(std::fabs(dx), std::fabs(dy)), 0, 0.2) << a0 << " anchor " << i;
      // The last anchor has no control after it, so its incoming one at index 11 is used.
      const int c = i == 12 ? 11 : i + 1;
      EXPECT_TRUE(b->x[c] == b->x[i] || b->y[c] == b->y[i]) << i;
    }
    // Every cubic quarter stays on the circle.
    for (int i = 0; i + 3 < 13; i += 3) {
      for (int k = 0; k <= 50; ++k) {
        const double t = k / 50.0, u = 1 - t;
        // Bernstein weights of the cubic; the distance of the sampled point from the centre (500,
        // 450) must be the radius.
        const double w[4] = {u * u * u, 3 * u * u * t, 3 * u * t * t, t * t * t};
        double px = 0, py = 0;
        for (int j = 0; j < 4; ++j) px += w[j] * b->x[i + j], py += w[j] * b->y[i + j];
        EXPECT_NEAR(std::hypot(px - 500, py - 450), 400, 0.2) << a0 << " quarter " << i / 3;
      }
    }
    const float* h = b->header;
    EXPECT_FLOAT_EQ(h[9] + h[10] + h[11], h[8]);
  }
}

TEST(KindConversion, CubicOfThreeThousandPointsToQuadratic) {
  // One contour of 1,000 cubic curves (3,001 points) in a buffer of the
  // default capacity: the buffer grows to the room the result needs.
  KxbPtr b;
  std::vector<int16_t> l = {12};
  std::vector<float> x = {900}, y = {500};
  for (int i = 0; i < 1000; ++i) {
    auto at = [](double a, double r) { return std::pair<float, float>(float(500 + r * std::cos(a)), float(500 + r * std::sin(a))); };
    const double a = 2 * M_PI * i / 1000, step = 2 * M_PI / 1000;
    // j = 1 and 2 are controls at radius 430, a little outside the circle, and j = 3 is the anchor
    // at radius 400 that the next curve starts from.
    for (int j = 1; j <= 3; ++j) {
      const auto p = at(a + step * j / 3, j == 3 ? 400 : 430);
      l.push_back(int16_t(j == 3 ? 13 : 14));
      x.push_back(p.first);
      y.push_back(p.second);
    }
  }
  // An end computed from the angle 2 pi can round differently from the start, so the start is
  // copied to close the contour exactly.
  x.back() = x.front(), y.back() = y.front();
  ASSERT_EQ(l.size(), 3001u);
  fill(b.get(), l, x, y);
  kxb_set_kind(b.get(), KXB_KIND_BE);
  kxb_set_units_per_em(b.get(), 1000);
  ASSERT_EQ(kxb_convert(b.get(), 1000, KXB_KIND_QQ), 0);
  EXPECT_EQ(kxb_get_kind(b.get()), KXB_KIND_QQ);
  // The least a curve can turn into is one control and one anchor, so 1 + 1000 * 2 = 2001 points
  // and 1000 controls are lower bounds.
  EXPECT_GE(b->point_count, 2001);
  int controls = 0;
  for (int i = 0; i < b->point_count; ++i) controls += b->labels[i] == 14;
  EXPECT_GE(controls, 1000);
}

TEST(KindConversion, IkFailureLeavesTheOutline) {
  // A single piece of 120 curve points (more than the sample buffer holds).
  KxbPtr b;
  std::vector<int16_t> l = {12};
  std::vector<float> x = {0}, y = {0};
  for (int i = 0; i < 120; ++i) {
    const double a = 1.3 * i / 119;
    // Label 13 at both ends and 14 between them makes the arc one unbroken piece. With the start
    // and closing point at the origin, the outline is a pie slice of radius 800.
    l.push_back(int16_t(i == 0 || i == 119 ? 13 : 14));
    x.push_back(float(800 * std::cos(a)));
    y.push_back(float(800 * std::sin(a)));
  }
  l.push_back(13);
  x.push_back(0);
  y.push_back(0);
  fill(b.get(), l, x, y);
  kxb_set_kind(b.get(), KXB_KIND_IK);
  kxb_set_units_per_em(b.get(), 1000);
  KxbPtr before(b);
  EXPECT_EQ(kxb_convert(b.get(), 1000, KXB_KIND_BE), 17);
  // The kind must stay IK along with the points, or a caller would read IK data as cubic.
  EXPECT_EQ(kxb_get_kind(b.get()), KXB_KIND_IK);
  EXPECT_EQ(b->point_count, before->point_count);
  for (int i = 0; i < b->point_count; ++i) {
    EXPECT_EQ(b->x[i], before->x[i]);
    EXPECT_EQ(b->labels[i], before->labels[i]);
  }
}

TEST(KindConversion, QuadraticFailureLeavesTheOutline) {
  // 1,000 closed quadratic contours: one more than the contour directory
  // holds, so the conversion to cubic stops with 17.
  KxbPtr b;
  std::vector<int16_t> l;
  std::vector<float> x, y;
  // The contour directory takes 2 words plus 6 per contour: 999 contours need 5996 of the 6000
  // words, 1000 would need 6002.
  for (int c = 0; c < 1000; ++c) {
    const float x0 = float(10 * (c % 40)), y0 = float(10 * (c / 40));
    using Point = std::tuple<int16_t, float, float>;
    for (const auto& [label, dx, dy] : {Point{12, 0, 0}, Point{14, 4, 8}, Point{13, 8, 0}, Point{13, 0, 0}}) {
      l.push_back(label);
      x.push_back(x0 + dx);
      y.push_back(y0 + dy);
    }
  }
  kxb_set_points(b.get(), int32_t(l.size()), l.data(), x.data(), y.data());
  kxb_set_kind(b.get(), KXB_KIND_QQ);
  kxb_set_units_per_em(b.get(), 1000);
  KxbPtr before(b);
  EXPECT_EQ(kxb_convert(b.get(), 1000, KXB_KIND_BE), 17);
  EXPECT_EQ(kxb_get_kind(b.get()), KXB_KIND_QQ);
  ASSERT_EQ(b->point_count, before->point_count);
  for (int i = 0; i < b->point_count; ++i) {
    EXPECT_EQ(b->labels[i], before->labels[i]);
    EXPECT_EQ(b->x[i], before->x[i]);
    EXPECT_EQ(b->y[i], before->y[i]);
  }
  ASSERT_EQ(b->contour_dir_size, before->contour_dir_size);
  // The directory is compared too, since it is where the conversion ran out of room, and a
  // half-written one would no longer match the points.
  for (int i = 0; i < b->contour_dir_size; ++i) EXPECT_EQ(b->contour_dir[i], before->contour_dir[i]) << "word " << i;
}

}  // namespace

}  // namespace kxbconvert_test
