// The recogniser's setup on real glyphs: the IK outlines the autohint
// driver hands to stem recognition (every glyph of DejaVuSans and of the
// first CJK face, at 15000 units per em) give the contour ranges, depths
// and contour flags of the contour directory the driver built for them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hinting/install.h"
#include "hinting/stems/stemsetup.h"
#include "outline/autohint.h"
#include "outline/contourdir.h"
#include "outline/kxbconvert.h"
#include "tests/support/testsupport.h"
#include "tools/outline-cli/ftload.h"

namespace stem_setup_fonts_test {

namespace {

struct Tally {
  long glyphs = 0, contours = 0, failures = 0;
  std::string first;
};
Tally* g_tally = nullptr;
int g_gid = 0;

void fail(const std::string& what) {
  if (g_tally->failures++ == 0) g_tally->first = "glyph " + std::to_string(g_gid) + ": " + what;
}

// What the setup made of the outline the driver passed.
struct Seen {
  bool called = false;
  std::vector<int32_t> last, depthsGiven;
  std::vector<int16_t> sense, flags;
};
Seen* g_seen = nullptr;

// Runs the setup on what the driver passes and keeps its contour table and
// point flags for the comparison with the driver's directory.
int16_t checkingStems(int16_t* value, int32_t n, const int32_t* depths, int32_t contours, const int16_t* labels,
                      const float* x, const float* y, int32_t* stem_count, stem_records* stems, float em,
                      const autohint_params* params, curve_stem_lists* curves) {
  ++g_tally->glyphs;
  stem_glyph g{};
  stem_curve_stems cs{};
  stem_diagonals d{};
  stem_hv_stems hv{};
  stem_result r{};
  stem_params p{};
  const std::vector<int32_t> words(size_t(contours) + 1, 0);
  if (stem_glyph_alloc(&g, n) || stem_curve_stems_alloc(&cs, n) || stem_diagonals_alloc(&d, n) ||
      stem_hv_stems_alloc(&hv, n) || stem_result_alloc(&r, n)) {
    fail("allocation");
  } else if (const int16_t s = stem_setup(&g, &cs, &d, &hv, &r, &p, n, labels, x, y, depths, words.data(), contours,
                                          stem_tolerances{params->stem_tolerance, params->stem_length}, em)) {
    fail("setup status " + std::to_string(s));
  } else {
    Seen& seen = *g_seen;
    seen.called = true;
    seen.last.assign(g.contour_last_point, g.contour_last_point + g.contour_count);
    seen.sense.assign(g.contour_sense, g.contour_sense + g.contour_count);
    seen.flags.assign(g.contour_flags, g.contour_flags + g.contour_count);
    seen.depthsGiven.assign(depths, depths + contours);
    for (int32_t i = 0; i < n; ++i) {
      const uint32_t want = labels[i] == 12 ? 0x80 : labels[i] == 13 ? 0x100 : labels[i] == 14 ? 0x200 : 0x400;
      if (g.points.flags[i] != want || g.points.x[i] != x[i] || g.points.y[i] != y[i]) {
        fail("point " + std::to_string(i));
        break;
      }
    }
  }
  stem_glyph_free(&g);
  stem_curve_stems_free(&cs);
  stem_diagonals_free(&d);
  stem_hv_stems_free(&hv);
  stem_result_free(&r);
  // Only the input matters here: no stems.
  *stem_count = 0;
  if (curves) *curves = curve_stem_lists{};
  (void)value, (void)stems, (void)em, (void)params;
  return 0;
}

// Compares the setup's contour table with the directory the driver built
// for the outline (fkhik_ of the contours as it sorted them; the IK form
// has the same points).
void compare(const Seen& seen, IkArray<const int16_t> dir) {
  size_t k = 0;
  for (;; ++k) {
    int direction = 0, depth = 0, first = 0, last = 0, st = 0;
    ik_contour_range_(dir, int(k) + 1, direction, depth, first, last, st);
    if (st) break;
    ++g_tally->contours;
    const int32_t wantFirst = k == 0 ? 0 : seen.last[k - 1] + 1;
    const int16_t wantFlags = int16_t((depth % 2 ? 1 : 2) | 4);
    if (k >= seen.last.size() || seen.last[k] != last - 1 || wantFirst != first - 1 || seen.sense[k] != depth ||
        seen.depthsGiven[k] != depth || seen.flags[k] != wantFlags) {
      fail("contour " + std::to_string(k + 1));
      return;
    }
  }
  if (k != seen.last.size()) fail("contour count " + std::to_string(seen.last.size()) + " for " + std::to_string(k));
}

std::string packageFont(const std::string& folder, const std::string& name) {
  for (const std::string& path : quilltest::fontsUnder(folder))
    if (path.size() >= name.size() && path.compare(path.size() - name.size(), name.size(), name) == 0) return path;
  ADD_FAILURE() << name << " is not installed under " << folder << " (run scripts/setup.sh)";
  return {};
}

void sweep(const std::string& path, size_t limit) {
  if (path.empty()) return;
  FtGlyphSource source;
  ASSERT_TRUE(source.open(path, 0)) << source.error();
  HintKernel kernel = hinting_kernel();
  kernel.lgestem1 = checkingStems;
  set_hint_kernel(&kernel);
  Tally tally;
  g_tally = &tally;
  autohint_params params{};
  params.flags = AUTOHINT_STRAIGHT_STEMS | AUTOHINT_CURVE_STEMS;
  params.stem_tolerance = 40;
  params.stem_length = 300;
  const size_t n = size_t(source.glyphCount());
  KxbPtr b;
  long called = 0;
  for (size_t gid = 0; gid < n; ++gid) {
    if (!quilltest::inSweep(gid, n, limit)) continue;
    if (source.load(unsigned(gid), b.get()) || b->point_count == 0) continue;
    if (kxb_convert(b.get(), 15000, KXB_KIND_BE)) continue;
    kxb_build_contour_dir(b.get());
    g_gid = int(gid);
    Seen seen;
    g_seen = &seen;
    t1hints* h = t1hints_alloc();
    autohint(b->header, b->contour_dir, b->contour_dir_size, b->labels, b->x, b->y, 15000, &params, h);
    t1hints_free(&h);
    if (seen.called) compare(seen, IkArray<const int16_t>(b->contour_dir, b->contour_dir_size));
    ++called;
  }
  set_hint_kernel(nullptr);
  g_tally = nullptr;
  std::printf("%s: %ld glyphs reached stem recognition (of %ld converted), %ld contours, %ld failures\n",
              path.c_str(), tally.glyphs, called, tally.contours, tally.failures);
  EXPECT_EQ(tally.failures, 0) << tally.first;
  EXPECT_GT(tally.glyphs, called * 9 / 10);
}

}  // namespace

TEST(StemSetupFonts, DejaVuSansAgreesWithTheContourDirectory) {
  sweep(packageFont("truetype/dejavu", "/DejaVuSans.ttf"), 0);
}

TEST(StemSetupFonts, NotoSansCJKAgreesWithTheContourDirectory) {
  sweep(packageFont("opentype/noto", "/NotoSansCJK-Regular.ttc"), 8000);
}

}  // namespace stem_setup_fonts_test
