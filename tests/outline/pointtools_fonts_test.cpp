// Stretching real contours: every anchor of lmroman10 and of 1,000 CJK
// glyphs moved (cubic runs), and every point of their IK forms (curve-point
// runs). Each stretched run keeps its far end, its points follow the moved
// point by one linear scale in x and in y, exactly the moved points are
// marked, and start and closing point stay equal.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "outline/betoik.h"
#include "outline/contourdir.h"
#include "outline/kxb.h"
#include "outline/pointtools.h"
#include "tests/outline/testfonts.h"
#include "tests/support/testsupport.h"
#include "tools/outline-cli/ftload.h"

namespace pointtools_fonts_test {

namespace {

using outlinetest::testFont;

// Holds one glyph's points in 0-based arrays, while the checks below number points from 1. For
// each glyph, sweep keeps an untouched cubic outline and its IK form, stretches a fresh copy for
// each point it tries, and hands the untouched and the stretched one to checkStretch with a
// 1-based map of the moved points.
struct Outline {
  std::vector<int16_t> l;
  std::vector<float> x, y;
};

// Checks one stretch of point i (1-based) of contour first..last to (nx, ny).
// moved[j] says which points the routine reports as moved (marks, or the
// runs between lowest and highest). Returns an empty text or the fault.
std::string checkStretch(const Outline& before, const Outline& after, int first, int last, int i, float nx, float ny,
                         const std::vector<char>& moved) {
  auto at = [](const std::vector<float>& v, int j) { return v[size_t(j - 1)]; };
  if (at(after.x, first) != at(after.x, last) || at(after.y, first) != at(after.y, last))
    return "start and closing point differ";
  // The start repeats the closing point and cyclic steps pass over it: in 5..9 a step forward from
  // 9 gives 6, a step back from 6 gives 9. When the start is the point moved, the walk therefore
  // has to begin at the closing point.
  const int ii = i == first ? last : i;
  if (at(after.x, ii) != nx || at(after.y, ii) != ny) return "the point is not at its new place";
  std::vector<char> seen(moved.size(), 0);
  seen[size_t(ii)] = seen[size_t(first)] = seen[size_t(last)] = 1;
  for (int direction : {-1, 1}) {
    // The run: moved points from the point on; its end is the first one not.
    std::vector<int> run;
    int j = ii;
    // The guard allows one full turn, so the walk also ends on a contour whose points are all
    // marked.
    for (int guard = 0; guard <= last - first; ++guard) {
      cyclic_step_(first, last, direction, j, j);
      if (j == ii || !moved[size_t(j)]) break;
      run.push_back(j);
    }
    if (run.empty()) continue;
    const int e = j;
    // With every other point marked there is no fixed end left to scale about.
    if (e == ii) return "a run closes on itself";
    if (at(after.x, e) != at(before.x, e) || at(after.y, e) != at(before.y, e)) return "the far end moved";
    const double ex = at(before.x, e), ey = at(before.y, e);
    // The factor that carries the old point to the new one while e stays put. With e at x = 200
    // and the point moved from 100 to 110, fx is 90 / 100 = 0.9, so a run point at 150 must land
    // on 200 - 50 * 0.9 = 155.
    const double fx = (ex - nx) / (ex - at(before.x, ii)), fy = (ey - ny) / (ey - at(before.y, ii));
    for (int k : run) {
      seen[size_t(k)] = 1;
      if (k == last) seen[size_t(first)] = 1;
      const double wx = ex + (at(before.x, k) - ex) * fx, wy = ey + (at(before.y, k) - ey) * fy;
      // The tolerance grows with the coordinates because the stretched values are floats: around
      // (500, 300) it is 0.801 units.
      const double tol = 1e-3 * (1 + std::fabs(wx) + std::fabs(wy));
      if (std::fabs(at(after.x, k) - wx) > tol || std::fabs(at(after.y, k) - wy) > tol)
        return "point " + std::to_string(k) + " is not scaled about the run's end " + std::to_string(e);
    }
  }
  // What neither walk reached must be unmarked and exactly where it was, so a stray mark and a
  // stray move are both faults.
  for (int k = first; k <= last; ++k) {
    if (seen[size_t(k)]) continue;
    if (moved[size_t(k)]) return "point " + std::to_string(k) + " is marked outside the runs";
    if (at(after.x, k) != at(before.x, k) || at(after.y, k) != at(before.y, k))
      return "unmarked point " + std::to_string(k) + " moved";
  }
  return {};
}

// runs counts the points carried along by cubic stretches, without the moved point itself, not the
// number of runs.
struct Tally {
  long stretches = 0, runs = 0;
  int failures = 0;
};

// A glyphs value of 0 takes the whole font; a positive one takes that many glyphs spread over it,
// or all of them if the font has fewer.
void sweep(const std::string& file, int index, int glyphs) {
  const std::string path = testFont(file);
  if (path.empty()) return;
  FtGlyphSource source;
  ASSERT_TRUE(source.open(path, index)) << source.error();
  ASSERT_EQ(source.kind(), KXB_KIND_BE);
  const int total = source.glyphCount();
  const int take = glyphs > 0 ? std::min(glyphs, total) : total;
  KxbPtr b;
  Tally cubic, ik;
  // The limit is tested between glyphs, so one bad glyph can report more than five faults before
  // the sweep ends.
  for (int g = 0; g < take && cubic.failures + ik.failures < 5; ++g) {
    // Spreads the picks evenly: with 65535 glyphs and 1000 wanted, g = 500 gives glyph 32767. In a
    // whole-font sweep the product nears the square of the glyph count, which can exceed 32 bits,
    // hence the 64-bit step.
    const int gid = int(int64_t(g) * total / take);
    ASSERT_EQ(source.load(unsigned(gid), b.get()), 0) << gid;
    const int n = b->point_count;
    if (n == 0) continue;
    const std::vector<int16_t> dir(b->contour_dir, b->contour_dir + b->contour_dir_size);
    Outline be{std::vector<int16_t>(b->labels, b->labels + n), std::vector<float>(b->x, b->x + n),
               std::vector<float>(b->y, b->y + n)};
    Outline ikf{std::vector<int16_t>(size_t(n)), std::vector<float>(size_t(n)), std::vector<float>(size_t(n))};
    {
      Outline work = be;
      int count = 0, status = -1;
      beik121(dir, 1.0f, work.l, work.x, work.y, ikf.l, ikf.x, ikf.y, n, count, status);
      ASSERT_EQ(status, 0) << gid;
      // The contour ranges read from dir are used for both forms below, which holds only while the
      // IK form has the source's point count.
      ASSERT_EQ(count, n) << gid;
    }
    for (int k = 1;; ++k) {
      int direction = 0, depth = 0, first = 0, last = 0, st = 0;
      ik_contour_range_(dir, k, direction, depth, first, last, st);
      if (st) break;
      for (int i = first; i <= last; ++i) {
        const float nx = be.x[size_t(i - 1)] + 13.5f, ny = be.y[size_t(i - 1)] - 7.25f;
        // Label 14 is a control point. The cubic stretch is tried from the other points only, the
        // IK stretch below from every point.
        if (be.l[size_t(i - 1)] != 14) {
          Outline after = be;
          // The marks start at 5, so an entry of this contour that the routine leaves unwritten
          // fails the 0-or-1 test.
          std::vector<int32_t> marks(size_t(n) + 1, 5);
          stretch_smooth_run_(after.l, after.x, after.y, first, last, nx, ny, i, marks);
          std::vector<char> moved(size_t(n) + 2, 0);
          for (int j = first; j <= last; ++j) moved[size_t(j)] = marks[size_t(j - 1)] == 1;
          bool clean = true;
          for (int j = first; j <= last; ++j) clean = clean && (marks[size_t(j - 1)] == 0 || marks[size_t(j - 1)] == 1);
          std::string fault = clean ? checkStretch(be, after, first, last, i, nx, ny, moved) : "marks not 0 or 1";
          ++cubic.stretches;
          for (int j = first + 1; j < last; ++j) cubic.runs += moved[size_t(j)] && j != i;
          if (!fault.empty()) {
            ADD_FAILURE() << file << " glyph " << gid << " cubic point " << i << ": " << fault;
            ++cubic.failures;
          }
        }
        Outline after = ikf;
        const float mx = ikf.x[size_t(i - 1)] + 13.5f, my = ikf.y[size_t(i - 1)] - 7.25f;
        int lowest = 0, highest = 0;
        stretch_controls_(after.l, after.x, after.y, first, last, mx, my, i, lowest, highest);
        // The runs reach from the point to lowest and highest.
        std::vector<char> moved(size_t(n) + 2, 0);
        const int ii = i == first ? last : i;
        for (int direction : {-1, 1}) {
          const int end = direction < 0 ? lowest : highest;
          // A side on which nothing stretches reports the point itself as its end. For the start
          // that is the start's own number, so the comparison is with i and not with ii.
          if (end == i) continue;
          int j = ii;
          for (int guard = 0; guard <= last - first; ++guard) {
            cyclic_step_(first, last, direction, j, j);
            // The end stays in place and is left out of moved; checkStretch then finds it as the
            // first unmarked point of its walk.
            if (j == end || j == ii) break;
            moved[size_t(j)] = 1;
          }
        }
        std::string fault = checkStretch(ikf, after, first, last, i, mx, my, moved);
        ++ik.stretches;
        if (!fault.empty()) {
          ADD_FAILURE() << file << " glyph " << gid << " IK point " << i << ": " << fault;
          ++ik.failures;
        }
      }
    }
  }
  std::printf("%s: %ld cubic stretches (%ld points carried), %ld IK stretches\n", file.c_str(), cubic.stretches,
              cubic.runs, ik.stretches);
}

TEST(StretchFonts, LatinModern) { sweep("lmroman10-regular.otf", 0, 0); }
TEST(StretchFonts, NotoSansCJK) { sweep("NotoSansCJK-Regular.ttc", 0, 1000); }

}  // namespace

}  // namespace pointtools_fonts_test
