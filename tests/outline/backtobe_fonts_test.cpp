// IK to cubic back-conversion on real glyphs: the IK form (hidden-lines
// variant) of every glyph of two cubic fonts, converted back with its
// source outline, gives closed contours, and most contours come back with
// exactly the source's own points. The rest hold a source segment that
// turns by more than 95 degrees (a tight hook of a serif or a terminal):
// the segment search stops there by design and fits the span instead. The
// floors below hold the present figures against regressions.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "outline/backtobe.h"
#include "outline/betoik.h"
#include "outline/contourdir.h"
#include "outline/kxb.h"
#include "tests/outline/testfonts.h"
#include "tests/support/testsupport.h"
#include "tools/outline-cli/ftload.h"

namespace backtobe_fonts_test {

namespace {

using outlinetest::testFont;

struct Pt {
  bool on;
  float x, y;
  bool operator==(const Pt& o) const { return on == o.on && x == o.x && y == o.y; }
};

// Contours as rings without their closing points.
std::vector<std::vector<Pt>> rings(const int16_t* l, const float* x, const float* y, int n) {
  std::vector<std::vector<Pt>> out;
  for (int i = 0; i < n; ++i) {
    if (l[i] == 12) out.emplace_back();
    if (out.empty()) continue;
    out.back().push_back({l[i] != 14, x[i], y[i]});
  }
  for (auto& r : out)
    if (r.size() > 1 && r.front().x == r.back().x && r.front().y == r.back().y) r.pop_back();
  return out;
}

bool sameRing(const std::vector<Pt>& a, const std::vector<Pt>& b) {
  if (a.size() != b.size()) return false;
  for (size_t s = 0; s < a.size(); ++s) {
    bool all = true;
    for (size_t k = 0; k < a.size() && all; ++k) all = a[(s + k) % a.size()] == b[k];
    if (all) return true;
  }
  return false;
}

class BackToCubicFonts : public ::testing::TestWithParam<const char*> {};

TEST_P(BackToCubicFonts, UntouchedContoursComeBackExactly) {
  FtGlyphSource src;
  ASSERT_TRUE(src.open(testFont(GetParam())));
  ASSERT_EQ(src.kind(), KXB_KIND_BE);
  long contours = 0, exact = 0, direction0 = 0, glyphs = 0;
  std::vector<std::string> misses;
  for (int gid = 0; gid < src.glyphCount(); ++gid) {
    KxbPtr b;
    ASSERT_EQ(src.load(unsigned(gid), b.get()), 0);
    const int n = b->point_count;
    if (n == 0) continue;
    const int cap = 40 * n + 100;
    std::vector<int16_t> il(static_cast<size_t>(cap));
    std::vector<float> ix(il.size()), iy(il.size());
    int count = 0, status = 0;
    betoik_hiddenlines_(IkArray<const int16_t>(b->contour_dir, b->contour_dir_size), 1.0f,
                        IkArray<int16_t>(b->labels, n), IkArray<float>(b->x, n), IkArray<float>(b->y, n), il, ix, iy,
                        cap, count, status);
    ASSERT_EQ(status, 0) << gid;
    // The source as the conversion tidied it, with a fresh directory.
    kxb_build_contour_dir(b.get());
    std::vector<int16_t> idir(6000);
    fkhik_(IkArray<const int16_t>(il.data(), count), IkArray<const float>(ix.data(), count),
           IkArray<const float>(iy.data(), count), count, idir, 6000, status);
    ASSERT_EQ(status, 0);
    const int ocap = 4 * count + 100;
    std::vector<int16_t> ol(static_cast<size_t>(ocap));
    std::vector<float> ox(ol.size()), oy(ol.size());
    std::vector<float> w[6];
    for (auto& v : w) v.assign(size_t(count) + 2, 0);
    int onum = 0;
    backtobe_(count, idir, IkArray<int16_t>(il.data(), count), IkArray<const float>(ix.data(), count),
              IkArray<const float>(iy.data(), count), IkArray<const int16_t>(b->contour_dir, b->contour_dir_size),
              IkArray<const int16_t>(b->labels, n), IkArray<const float>(b->x, n), IkArray<const float>(b->y, n), n,
              ol, ox, oy, ocap, onum, w[0], w[1], w[2], w[3], w[4], w[5], 10.0f, status);
    ++glyphs;
    if (status == 1) {
      ++direction0;
      continue;
    }
    ASSERT_EQ(status, 0) << gid;
    const auto source = rings(b->labels, b->x, b->y, n);
    const auto result = rings(ol.data(), ox.data(), oy.data(), onum);
    for (const auto& r : result) {
      ++contours;
      bool found = false;
      for (const auto& s : source) found = found || sameRing(r, s);
      exact += found;
      if (!found && misses.size() < 10) misses.push_back(std::to_string(gid));
      if (!found && getenv("BKDBG")) {
        const std::vector<Pt>* best = nullptr;
        for (const auto& s : source) for (const auto& p : s) if (p.on && p.x == r[0].x && p.y == r[0].y) best = &s;
        std::printf("MISS gid %d out %zu pts src %zu\n", gid, r.size(), best ? best->size() : 0);
        if (best && getenv("BKFULL")) {
          std::printf("  src:"); for (auto& p : *best) std::printf(" %s(%.9g,%.9g)", p.on ? "A" : "c", p.x, p.y); std::printf("\n");
          std::printf("  out:"); for (auto& p : r) std::printf(" %s(%.9g,%.9g)", p.on ? "A" : "c", p.x, p.y); std::printf("\n");
          std::printf("  ik:"); for (int i = 0; i < count; ++i) std::printf(" %d(%.9g,%.9g)", il[size_t(i)], ix[size_t(i)], iy[size_t(i)]); std::printf("\n");
        }
        if (best) {
          size_t off = 0;
          while (off < best->size() && !((*best)[off].x == r[0].x && (*best)[off].y == r[0].y)) ++off;
          for (size_t k = 0; k < r.size() && k < best->size(); ++k) {
            const Pt& q = (*best)[(off + k) % best->size()];
            if (!(q == r[k])) { std::printf("  k %zu src %d(%.9g,%.9g) out %d(%.9g,%.9g)\n", k, q.on, q.x, q.y, r[k].on, r[k].x, r[k].y); }
          }
        }
      }
    }
    // Every output contour is closed on its start.
    for (int i = 0; i < onum; ++i) {
      int last = i + 1;
      while (last < onum && ol[size_t(last)] != 12) ++last;
      --last;
      EXPECT_EQ(ox[size_t(i)], ox[size_t(last)]) << gid;
      EXPECT_EQ(oy[size_t(i)], oy[size_t(last)]) << gid;
      i = last;
    }
  }
  std::string list;
  for (auto& m : misses) list += " " + m;
  std::printf("%s: %ld glyphs, %ld contours, %ld exact, %ld glyphs with a direction-0 contour; misses:%s\n",
              GetParam(), glyphs, contours, exact, direction0, list.c_str());
  const double floor = std::string(GetParam()).find("lmroman") != std::string::npos ? 0.995 : 0.875;
  EXPECT_GE(double(exact), floor * double(contours)) << list;
}

INSTANTIATE_TEST_SUITE_P(Fonts, BackToCubicFonts,
                         ::testing::Values("lmroman10-regular.otf", "EBGaramond12-Regular.otf"));

}  // namespace

}  // namespace backtobe_fonts_test
