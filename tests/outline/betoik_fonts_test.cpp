// Cubic to IK conversion on every glyph of two CFF fonts and on 2,000 glyphs
// of a CJK font: each output contour is closed, every on-curve point of the
// input comes out bit for bit, and every curve point lies on its source
// cubic (as tidied) within 0.01 units times the scale.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "outline/betoik.h"
#include "outline/contourdir.h"
#include "outline/kxb.h"
#include "tests/outline/testfonts.h"
#include "tests/support/testsupport.h"
#include "tools/outline-cli/ftload.h"

namespace betoik_fonts_test {

namespace {

using Conversion = void (*)(IkArray<const int16_t>, const float&, IkArray<int16_t>, IkArray<float>, IkArray<float>,
                            IkArray<int16_t>, IkArray<float>, IkArray<float>, const int&, int&, int&);
// One conversion to test. With drops set, degenerate input contours and zero-length cubics may be
// absent from the output; with scaled set, the glyph is converted at 15000 units per em instead of
// at scale 1.
struct Named {
  const char* name;
  Conversion convert;
  bool drops;
  bool scaled;
};
// sweep() keeps its tallies in an array of six and loops to a literal 6, so adding or removing an
// entry here means changing those numbers too.
const Named kAll[] = {{"beik121", beik121, false, false},
                      {"betoik_bylength_", betoik_bylength_, false, false},
                      {"betoik_qq_", betoik_qq_, false, true},
                      {"betoik_contouring_", betoik_contouring_, true, false},
                      {"betoik_hiddenlines_", betoik_hiddenlines_, true, false},
                      {"betoiknostpcor_", betoiknostpcor_, true, false}};

// Test fonts, Latin Modern included (it lives in the TeX tree).
using outlinetest::testFont;

// Packs the bit patterns of both coordinates, x in the high half, so equal keys mean bit-for-bit
// equal points: (1, 2) gives 0x3F80000040000000. Unlike ==, this tells 0 from -0.
uint64_t key(float x, float y) {
  uint32_t a, b;
  std::memcpy(&a, &x, 4);
  std::memcpy(&b, &y, 4);
  return uint64_t(a) << 32 | b;
}

// Distance in double from (px, py) to the cubic at points k..k+3 (0-based).
double cubicDistance(const std::vector<float>& x, const std::vector<float>& y, size_t k, double px, double py) {
  auto at = [&](double t) {
    const double u = 1 - t;
    const double b[4] = {u * u * u, 3 * u * u * t, 3 * u * t * t, t * t * t};
    double qx = 0, qy = 0;
    for (size_t i = 0; i < 4; ++i) {
      qx += b[i] * x[k + i];
      qy += b[i] * y[k + i];
    }
    return std::hypot(qx - px, qy - py);
  };
  // A cubic's distance curve can have several minima, so 33 even samples first pick the
  // neighbourhood, and the search below then stays within 1/32 of the best one.
  double best = 0, bestD = 1e300;
  for (int i = 0; i <= 32; ++i)
    if (const double d = at(i / 32.0); d < bestD) bestD = d, best = i / 32.0;
  double lo = std::max(0.0, best - 1 / 32.0), hi = std::min(1.0, best + 1 / 32.0);
  // Ternary search: each round keeps two thirds of the bracket, so 60 rounds shrink a width of at
  // most 1/16 to about 2e-12.
  for (int i = 0; i < 60; ++i) {
    const double a = lo + (hi - lo) / 3, b = hi - (hi - lo) / 3;
    if (at(a) < at(b))
      hi = b;
    else
      lo = a;
  }
  // Taking the smaller value means the refinement can't give a worse answer than the coarse scan.
  return std::min(bestD, at((lo + hi) / 2));
}

// Totals for one conversion over one font. Samples are output points that coincide with no
// on-curve input point; failures counts glyphs, since checkGlyph stops at its first fault.
struct Tally {
  long glyphs = 0, samples = 0, failures = 0;
};

// Checks one conversion of one glyph; returns false (after reporting) on
// the first fault.
bool checkGlyph(const Named& v, const kxb* b, int gid, Tally& tally) {
  const int n = b->point_count;
  // The conversion tidies controls in place and the same glyph goes through all six conversions,
  // so each works on its own copy. Afterwards l, x and y serve as the tidied reference for the
  // checks below.
  std::vector<int16_t> l(b->labels, b->labels + n);
  std::vector<float> x(b->x, b->x + n), y(b->y, b->y + n);
  const std::vector<int16_t> dir(b->contour_dir, b->contour_dir + b->contour_dir_size);
  // An em of 1000 units gives scale 15.
  const float scale = v.scaled ? 15000.0f / float(b->units_per_em) : 1.0f;
  const int capacity = 60 * n + 100;
  std::vector<int16_t> ol(static_cast<size_t>(capacity));
  std::vector<float> ox(static_cast<size_t>(capacity)), oy(static_cast<size_t>(capacity));
  int count = 0, status = -1;
  v.convert(dir, scale, l, x, y, ol, ox, oy, capacity, count, status);
  const std::string where = std::string(v.name) + " glyph " + std::to_string(gid);
  if (status != 0) {
    ADD_FAILURE() << where << ": status " << status;
    return false;
  }
  // Input on-curve points (as scaled) and the cubic segments that start at
  // each; x and y now hold the tidied input.
  std::unordered_map<uint64_t, std::vector<size_t>> onCurve;
  int contours = 0;
  // Contour numbers and the first..last range count from 1, hence the i - 1 on array access. A
  // nonzero st means there is no contour k and ends the loop.
  for (int k = 1;; ++k) {
    int direction = 0, depth = 0, first = 0, last = 0, st = 0;
    ik_contour_range_(dir, k, direction, depth, first, last, st);
    if (st) break;
    ++contours;
    for (int i = first; i <= last; ++i) {
      if (l[size_t(i - 1)] == 14) continue;
      // The key is taken after the float multiplication by scale, since it must match the output's
      // bits. Using [] makes an entry even for a point that starts no cubic, so later lookups
      // still recognise it as an input point; points at the same place share one entry.
      auto& starts = onCurve[key(x[size_t(i - 1)] * scale, y[size_t(i - 1)] * scale)];
      // l[i] is the label of the point after i. For labels 12 14 14 13 13 13, point 1 records a
      // cubic at index 0, while point 4 is followed by a 13 and records none.
      if (i + 3 <= last && l[size_t(i)] == 14) starts.push_back(size_t(i - 1));
    }
  }
  if (v.convert == beik121 && count != n) {
    ADD_FAILURE() << where << ": " << count << " points for " << n;
    return false;
  }
  // Every input on-curve point comes out unchanged, unless it was dropped.
  std::unordered_map<uint64_t, int> emitted;
  for (int i = 0; i < count; ++i) ++emitted[key(ox[size_t(i)], oy[size_t(i)])];
  for (int k = 1;; ++k) {
    int direction = 0, depth = 0, first = 0, last = 0, st = 0;
    ik_contour_range_(dir, k, direction, depth, first, last, st);
    if (st) break;
    // Excuses a closed contour of at most five points, the closing one included, whose shoelace
    // sum is exactly zero, such as a line out and straight back.
    if (v.drops && last - first <= 4) {
      double sum = 0;
      for (int i = first; i < last; ++i)
        sum += double(x[size_t(i - 1)]) * y[size_t(i)] - double(x[size_t(i)]) * y[size_t(i - 1)];
      if (sum == 0 && x[size_t(first - 1)] == x[size_t(last - 1)] && y[size_t(first - 1)] == y[size_t(last - 1)])
        continue;
    }
    for (int i = first; i < last; ++i) {
      const size_t p = size_t(i - 1);
      if (l[p] == 14) continue;
      // A cubic whose end equals its start exactly may be dropped by these conversions, so its
      // start point is not demanded. One that ends even slightly away is still checked.
      if (v.drops && i + 3 <= last && l[p + 1] == 14 && x[p] == x[p + 3] && y[p] == y[p + 3]) continue;
      if (!emitted.count(key(x[p] * scale, y[p] * scale))) {
        ADD_FAILURE() << where << ": input point " << i << " (" << x[p] << ", " << y[p] << ") is missing";
        return false;
      }
    }
  }
  // Closed contours, and curve points on their cubics.
  int first = 0;
  // p runs one past the last index so that the final contour is closed off too; the test p < count
  // comes first and keeps ol[p] within the output.
  for (int p = 1; p <= count; ++p) {
    if (p < count && ol[size_t(p)] != 12) continue;
    const int last = p - 1;
    if (last <= first || ox[size_t(first)] != ox[size_t(last)] || oy[size_t(first)] != oy[size_t(last)]) {
      ADD_FAILURE() << where << ": output contour " << first << ".." << last << " is not closed";
      return false;
    }
    const int len = last - first;  // the closing point repeats the first
    // An output contour may begin at a curve sample, whose source cubic can't be known yet. The
    // walk therefore starts at the first input point and wraps round: with len 6 and anchor 4 it
    // visits 4, 5, 0, 1, 2, 3.
    int anchor = -1;
    for (int i = 0; i < len && anchor < 0; ++i)
      if (onCurve.count(key(ox[size_t(first + i)], oy[size_t(first + i)]))) anchor = i;
    if (anchor < 0) {
      ADD_FAILURE() << where << ": output contour " << first << " holds no input point";
      return false;
    }
    // Cubics leaving the latest input point that has some. The pointer stays valid because onCurve
    // is not modified during the walk.
    const std::vector<size_t>* segments = nullptr;
    for (int s = 0; s < len; ++s) {
      const size_t q = size_t(first + (anchor + s) % len);
      const auto it = onCurve.find(key(ox[q], oy[q]));
      if (it != onCurve.end()) {
        if (!it->second.empty()) segments = &it->second;
        continue;
      }
      ++tally.samples;
      bool near = false;
      // Dividing by scale returns to source units, so 0.01 here allows 0.15 in the output at scale
      // 15. Where several cubics start at one place, lying on one of them is enough.
      if (segments)
        for (size_t k : *segments)
          near = near || cubicDistance(x, y, k, double(ox[q]) / scale, double(oy[q]) / scale) <= 0.01;
      // Position alone is not enough: a sample must also be labelled as a curve point, or as a
      // start when the contour begins on it.
      if (ol[q] != 14 && ol[q] != 12) near = false;
      if (!near) {
        ADD_FAILURE() << where << ": output point " << q << " (" << ox[q] << ", " << oy[q] << ") label " << ol[q]
                      << " is off its cubic";
        return false;
      }
    }
    first = p;
  }
  (void)contours;
  return true;
}

// Runs all six conversions over one face of a font file; glyphs caps how many are taken, 0 meaning
// the whole font. An empty path from testFont returns with nothing checked.
void sweep(const std::string& file, int index, int glyphs) {
  const std::string path = testFont(file);
  if (path.empty()) return;
  FtGlyphSource source;
  ASSERT_TRUE(source.open(path, index)) << source.error();
  ASSERT_EQ(source.kind(), KXB_KIND_BE);
  const int total = source.glyphCount();
  // Up to 400 glyphs spread over the font in the normal run; the whole font
  // (or the given number) with QUILL_FULL_SWEEPS=1.
  int take = glyphs > 0 ? std::min(glyphs, total) : total;
  if (!quilltest::fullSweeps()) take = std::min(take, 400);
  KxbPtr b;
  Tally tally[6];
  for (int g = 0; g < take; ++g) {
    // Spreads the picks evenly: 400 out of 1000 gives 0, 2, 5, 7 and so on, without repeats
    // because take never exceeds total. The 64-bit product avoids overflow in fonts with tens of
    // thousands of glyphs.
    const int gid = int(int64_t(g) * total / take);
    ASSERT_EQ(source.load(unsigned(gid), b.get()), 0) << gid;
    for (int v = 0; v < 6; ++v) {
      // After three failed glyphs a conversion is left out for the rest of the font, which limits
      // the output while the others carry on.
      if (tally[v].failures >= 3) continue;
      ++tally[v].glyphs;
      if (!checkGlyph(kAll[v], b.get(), gid, tally[v])) ++tally[v].failures;
    }
  }
  for (int v = 0; v < 6; ++v)
    std::printf("%s %s: %ld glyphs, %ld curve points checked\n", file.c_str(), kAll[v].name, tally[v].glyphs,
                tally[v].samples);
}

TEST(CubicToIkFonts, LatinModern) { sweep("lmroman10-regular.otf", 0, 0); }
TEST(CubicToIkFonts, EBGaramond) { sweep("EBGaramond12-Regular.otf", 0, 0); }
TEST(CubicToIkFonts, NotoSansCJK) { sweep("NotoSansCJK-Regular.ttc", 0, 2000); }

// beik121 keeps one output point per input point, so the input's contour
// directory still describes its output.
TEST(CubicToIkFonts, Beik121KeepsTheContourDirectory) {
  const std::string path = testFont("lmroman10-regular.otf");
  FtGlyphSource source;
  ASSERT_TRUE(source.open(path, 0));
  KxbPtr b;
  int checked = 0;
  for (int gid = 0; gid < source.glyphCount(); ++gid) {
    if (source.load(unsigned(gid), b.get()) || b->point_count == 0) continue;
    const int n = b->point_count;
    const std::vector<int16_t> dir(b->contour_dir, b->contour_dir + b->contour_dir_size);
    std::vector<int16_t> ol(static_cast<size_t>(n));
    std::vector<float> ox(static_cast<size_t>(n)), oy(static_cast<size_t>(n));
    int count = 0, status = -1;
    // The capacity is exactly n, leaving no room for an extra point. Tidying the loaded glyph
    // itself does no harm, as each one is converted once.
    beik121(dir, 1.0f, IkArray<int16_t>(b->labels, n), IkArray<float>(b->x, n), IkArray<float>(b->y, n), ol, ox, oy,
            n, count, status);
    ASSERT_EQ(status, 0) << gid;
    ASSERT_EQ(count, n) << gid;
    for (int k = 1;; ++k) {
      int direction = 0, depth = 0, first = 0, last = 0, st = 0;
      ik_contour_range_(dir, k, direction, depth, first, last, st);
      if (st) break;
      EXPECT_EQ(ol[size_t(first - 1)], 12) << gid;
      EXPECT_EQ(ox[size_t(first - 1)], ox[size_t(last - 1)]) << gid;
      EXPECT_EQ(oy[size_t(first - 1)], oy[size_t(last - 1)]) << gid;
      for (int i = first + 1; i <= last; ++i) EXPECT_NE(ol[size_t(i - 1)], 12) << gid;
    }
    ++checked;
  }
  // Glyphs that fail to load or are empty are skipped above, so this floor keeps the test from
  // passing with little or nothing checked.
  EXPECT_GT(checked, 500);
}

// Returns the command's standard output. exitCode receives the raw wait status from pclose, so
// compare it with zero and not with a particular code; it is left untouched if popen fails.
std::string capture(const std::string& command, int& exitCode) {
  FILE* p = popen(command.c_str(), "r");
  std::string out;
  if (!p) return out;
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  exitCode = pclose(p);
  return out;
}

// The command line prints what the library computes, point for point.
TEST(CubicToIkFonts, CommandLine) {
  const char* cli = std::getenv("OUTLINE_CLI");
  const std::string path = testFont("lmroman10-regular.otf");
  if (!cli || path.empty()) GTEST_SKIP() << "no outline-cli";
  FtGlyphSource source;
  ASSERT_TRUE(source.open(path, 0));
  KxbPtr b;
  ASSERT_EQ(source.load(20, b.get()), 0);
  const int n = b->point_count;
  std::vector<int16_t> ol(4000);
  std::vector<float> ox(4000), oy(4000);
  int count = 0, status = -1;
  betoik_contouring_(IkArray<const int16_t>(b->contour_dir, b->contour_dir_size), 1.0f,
                     IkArray<int16_t>(b->labels, n), IkArray<float>(b->x, n), IkArray<float>(b->y, n), ol, ox, oy,
                     4000, count, status);
  ASSERT_EQ(status, 0);
  int exitCode = -1;
  const std::string out = capture(std::string(cli) + " be2ik --variant contouring '" + path + "' 20", exitCode);
  EXPECT_EQ(exitCode, 0);
  std::string expected = "glyph 20 variant contouring scale 1 input-points " + std::to_string(n) + " points " +
                         std::to_string(count) + "\n";
  // Indexed by label minus 12, so label 13 prints as "corner".
  const char* names[] = {"start", "corner", "curve", "tangent"};
  char line[128];
  for (int i = 0; i < count; ++i) {
    // Nine significant digits identify a float uniquely, so comparing the text compares the
    // coordinates exactly.
    std::snprintf(line, sizeof line, "%d %s %.9g %.9g\n", i, names[ol[size_t(i)] - 12], double(ox[size_t(i)]),
                  double(oy[size_t(i)]));
    expected += line;
  }
  EXPECT_EQ(out, expected);
  capture(std::string(cli) + " be2ik --variant nosuch '" + path + "' 20 2>/dev/null", exitCode);
  EXPECT_NE(exitCode, 0);
  const std::string ttf = quilltest::findFont("DejaVuSans.ttf");
  if (!ttf.empty()) {
    capture(std::string(cli) + " be2ik --variant beik121 '" + ttf + "' 20 2>/dev/null", exitCode);
    EXPECT_NE(exitCode, 0);  // quadratic outlines are refused
  }
}

}  // namespace

}  // namespace betoik_fonts_test
