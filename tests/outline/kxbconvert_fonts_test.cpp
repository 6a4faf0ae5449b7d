// The IK road on real glyphs: the IK form (from beik121) of every glyph of
// lmroman10 converted back to cubic through the conic form. Every glyph
// converts at the work capacity, every contour comes out closed with its
// controls in pairs, and the bearings add up to the advance.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "outline/betoik.h"
#include "outline/kxb.h"
#include "outline/kxbconvert.h"
#include "tests/outline/testfonts.h"
#include "tests/support/testsupport.h"
#include "tools/outline-cli/ftload.h"

namespace kxbconvert_fonts_test {

namespace {

using outlinetest::testFont;

// The IK form of a loaded cubic glyph, in the buffer as kind 1.
bool toIk(kxb* b) {
  const int n = b->point_count;
  if (n == 0) return true;
  std::vector<int16_t> dir(b->contour_dir, b->contour_dir + b->contour_dir_size);
  std::vector<int16_t> l(b->labels, b->labels + n);
  std::vector<float> x(b->x, b->x + n), y(b->y, b->y + n);
  std::vector<int16_t> ol(static_cast<size_t>(n));
  std::vector<float> ox(static_cast<size_t>(n)), oy(static_cast<size_t>(n));
  int count = 0, status = -1;
  beik121(dir, 1.0f, l, x, y, ol, ox, oy, n, count, status);
  if (status || count != n) return false;
  const double advance = b->advance_width, lsb = b->lsb;
  if (kxb_set_points(b, count, ol.data(), ox.data(), oy.data())) return false;
  kxb_set_kind(b, KXB_KIND_IK);
  kxb_set_hmetrics(b, b->char_number, advance, lsb);
  return true;
}

TEST(IkToCubicFonts, LatinModern) {
  const std::string path = testFont("lmroman10-regular.otf");
  if (path.empty()) return;
  FtGlyphSource source;
  ASSERT_TRUE(source.open(path, 0)) << source.error();
  KxbPtr b;
  int converted = 0, faults = 0;
  long outPoints = 0;
  double slowest = 0, worstBox = 0;
  int slowestGlyph = -1;
  for (int gid = 0; gid < source.glyphCount() && faults < 5; ++gid) {
    ASSERT_EQ(source.load(unsigned(gid), b.get()), 0) << gid;
    if (b->point_count == 0) continue;
    double bx0, bx1, by0, by1;
    kxb_get_bbox(b.get(), &bx0, &bx1, &by0, &by1);
    ASSERT_TRUE(toIk(b.get())) << gid;
    const int upm = source.unitsPerEm();
    kxb_set_units_per_em(b.get(), upm);
    const auto t0 = std::chrono::steady_clock::now();
    const int status = kxb_convert(b.get(), upm, KXB_KIND_BE);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (took > slowest) slowest = took, slowestGlyph = gid;
    if (status != 0) {
      ADD_FAILURE() << "glyph " << gid << ": status " << status;
      ++faults;
      continue;
    }
    EXPECT_EQ(kxb_get_kind(b.get()), KXB_KIND_BE);
    ++converted;
    const int n = b->point_count;
    outPoints += n;
    int first = 0;
    for (int p = 1; p <= n; ++p) {
      if (p < n && b->labels[p] != 12) continue;
      const int last = p - 1;
      bool closed = last > first && b->x[first] == b->x[last] && b->y[first] == b->y[last];
      // Controls come in pairs between on-curve points.
      bool paired = true;
      int run = 0;
      for (int i = first + 1; i <= last; ++i) {
        if (b->labels[i] == 14) {
          ++run;
        } else {
          paired = paired && (run == 0 || run == 2) && b->labels[i] == 13;
          run = 0;
        }
      }
      if (!closed || !paired) {
        ADD_FAILURE() << "glyph " << gid << " contour at " << first << (closed ? "" : " not closed")
                      << (paired ? "" : " controls not paired");
        ++faults;
        break;
      }
      first = p;
    }
    // The shape stays where it was: the bounding box of the on-curve and
    // control points moves by at most 1 % of the em.
    double cx0, cx1, cy0, cy1;
    kxb_get_bbox(b.get(), &cx0, &cx1, &cy0, &cy1);
    const double box = std::max({std::fabs(cx0 - bx0), std::fabs(cx1 - bx1), std::fabs(cy0 - by0), std::fabs(cy1 - by1)});
    worstBox = std::max(worstBox, box);
    EXPECT_LT(box, 0.01 * upm) << "glyph " << gid;
    const float* h = b->header;
    EXPECT_EQ(h[9] + h[10] + h[11], h[8]) << gid;
  }
  std::printf("lmroman10: %d glyphs converted, %ld cubic points; bounding boxes within %.2f units; slowest glyph %d, "
              "%.2f ms\n",
              converted, outPoints, worstBox, slowestGlyph, slowest * 1e3);
  EXPECT_GT(converted, 700);
}

}  // namespace

}  // namespace kxbconvert_fonts_test
