// Segment edits on real cubic glyphs (lmroman10 and EB Garamond 12): a point
// inserted into every curve splits it into two halves that trace it; two
// halves re-fitted as one stay within the fit's tolerance; the nearest
// segment of random clicks agrees with a brute-force search.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "outline/curvefit.h"
#include "outline/kxb.h"
#include "outline/pointtools.h"
#include "outline/segments.h"
#include "tests/outline/testfonts.h"
#include "tests/support/testsupport.h"
#include "tools/outline-cli/ftload.h"

namespace segments_fonts_test {

namespace {

using outlinetest::testFont;

// A copy of one glyph's points as parallel arrays: entry k of l labels the point (x[k], y[k]).
// Label 12 starts a contour, 14 marks a curve's control point, and 13 and 15 are corner and soft
// anchors. All indices in these tests are 0-based.
struct Outline {
  std::vector<int16_t> l;
  std::vector<float> x, y;
  int n() const { return int(l.size()); }
};

void cubicAt(const double* x, const double* y, double t, double& px, double& py) {
  const double u = 1 - t;
  // Bernstein form: at t = 0.5 the four points weigh 1/8, 3/8, 3/8 and 1/8, and t = 0 or 1 gives
  // the end points exactly.
  px = u * u * u * x[0] + 3 * u * u * t * x[1] + 3 * u * t * t * x[2] + t * t * t * x[3];
  py = u * u * u * y[0] + 3 * u * u * t * y[1] + 3 * u * t * t * y[2] + t * t * t * y[3];
}

// Points 0-based a..a+3 of an outline in double precision.
void cubicOf(const Outline& o, int a, double* x, double* y) {
  for (int k = 0; k < 4; ++k) x[k] = o.x[size_t(a + k)], y[k] = o.y[size_t(a + k)];
}

// Largest distance from cubic a to the union of the given cubics.
double distanceToCurves(const double* ax, const double* ay, const std::vector<std::array<double, 8>>& curves) {
  // Each target curve becomes 501 samples, and 51 points of cubic a look for their nearest sample.
  // The measure runs one way only: a stretch of the target curves that a never comes near does not
  // raise the result.
  std::vector<double> sx, sy;
  for (const auto& c : curves)
    for (int k = 0; k <= 500; ++k) {
      double px = 0, py = 0;
      cubicAt(c.data(), c.data() + 4, k / 500.0, px, py);
      sx.push_back(px), sy.push_back(py);
    }
  double worst = 0;
  for (int k = 0; k <= 50; ++k) {
    double px = 0, py = 0;
    cubicAt(ax, ay, k / 50.0, px, py);
    double best = 1e30;
    for (size_t j = 0; j < sx.size(); ++j) best = std::min(best, std::hypot(px - sx[j], py - sy[j]));
    worst = std::max(worst, best);
  }
  return worst;
}

// The layout distanceToCurves unpacks: x in slots 0 to 3, y in slots 4 to 7.
std::array<double, 8> packCubic(const double* x, const double* y) {
  return {x[0], x[1], x[2], x[3], y[0], y[1], y[2], y[3]};
}

// Curve segments of an outline: 0-based start indices.
std::vector<int> curveStarts(const Outline& o) {
  std::vector<int> out;
  for (int from = 0;;) {
    int first = -1, last = -1;
    next_contour_range_(o.n(), o.l, from, first, last);
    if (first < 0) break;
    // The label after an on-curve point decides the step: an anchor ends a straight side, one
    // point on; otherwise two controls and an end follow, three points on. Labels 12 14 14 13 13
    // give a curve at 0, then a side from 3 to 4. The bound i < last keeps i + 1 readable.
    for (int i = first; i < last;) {
      const int16_t next = o.l[size_t(i + 1)];
      if (next == 13 || next == 15) {
        ++i;
      } else {
        // Only a curve whose end lies in this contour is recorded, so callers may read a..a+3
        // without a check of their own.
        if (i + 3 <= last) out.push_back(i);
        i += 3;
      }
    }
    from = last + 1;
  }
  return out;
}

// Totals over one font. The worst distances are in glyph units, and failures counts the reported
// faults that make sweep stop at five; fatal assertions do not raise it.
struct Tally {
  long inserts = 0, elsewhere = 0, refits = 0, refitFailures = 0, corners = 0, cornerFits = 0;
  double worstRefit = 0, worstCorner = 0;
  int failures = 0;
};

void checkInsert(const std::string& file, int gid, const Outline& o, int a, Tally& tally) {
  double cx[4], cy[4];
  cubicOf(o, a, cx, cy);
  double qx = 0, qy = 0;
  // At 0.3 the two halves differ in length, so mixing up t and 1 - t would show in the comparison
  // below.
  cubicAt(cx, cy, 0.3, qx, qy);
  float t = 0;
  int segment = -1, none = 1;
  // The insertion reports neither segment nor parameter, so the same click is searched here first.
  // The checks below follow the segment found, which need not be a.
  nearest_cubic_segment_(o.n(), o.l, o.x, o.y, float(qx), float(qy), t, segment, none);
  ASSERT_EQ(none, 0) << file << " glyph " << gid << " segment " << a;
  if (segment != a) ++tally.elsewhere;  // another segment passes as near (touching contours)
  Outline after = o;
  // A curve split adds three points and one slot must stay free, hence room for four more.
  after.l.resize(size_t(o.n() + 4));
  after.x.resize(size_t(o.n() + 4));
  after.y.resize(size_t(o.n() + 4));
  int count = o.n();
  ASSERT_EQ(cubic_insert_point_(count, o.n() + 4, after.l, after.x, after.y, float(qx), float(qy)), 0);
  ++tally.inserts;
  // When the nearest segment is a straight side, there are no halves to trace, and only the
  // successful return has been checked.
  if (!o.l.empty() && (o.l[size_t(segment + 1)] == 13 || o.l[size_t(segment + 1)] == 15)) return;
  double sx[4], sy[4];
  cubicOf(o, segment, sx, sy);
  double h1x[4], h1y[4], h2x[4], h2y[4];
  // After the split the old start stays at segment, the new anchor sits at segment + 3 and the old
  // end moves to segment + 6. The halves share the middle anchor.
  cubicOf(after, segment, h1x, h1y);
  cubicOf(after, segment + 3, h2x, h2y);
  std::string fault;
  if (after.l[size_t(segment + 3)] != 15) fault = "the split point is not a soft anchor";
  // Splitting a cubic keeps its parameter up to scale, so the halves can be compared point by
  // point. With t = 0.3 and u = 0.5, the first half must meet the old curve at 0.15 and the second
  // at 0.65.
  for (int k = 0; k <= 10 && fault.empty(); ++k) {
    const double u = k / 10.0;
    double ax = 0, ay = 0, bx = 0, by = 0;
    cubicAt(h1x, h1y, u, ax, ay);
    cubicAt(sx, sy, u * t, bx, by);
    if (std::hypot(ax - bx, ay - by) > 1e-3) fault = "the first half leaves the curve at " + std::to_string(u);
    cubicAt(h2x, h2y, u, ax, ay);
    cubicAt(sx, sy, t + u * (1 - t), bx, by);
    if (std::hypot(ax - bx, ay - by) > 1e-3) fault = "the second half leaves the curve at " + std::to_string(u);
  }
  // Cross product over both lengths is the sine of the angle between the handles. A sine near zero
  // also fits handles folded back on each other, so the dot product must not be negative. Handles
  // of 0.01 or less are skipped, as rounding would govern their direction.
  const double ix = h1x[3] - h1x[2], iy = h1y[3] - h1y[2], ox = h2x[1] - h2x[0], oy = h2y[1] - h2y[0];
  const double li = std::hypot(ix, iy), lo = std::hypot(ox, oy);
  if (fault.empty() && li > 0.01 && lo > 0.01 && (std::fabs(ix * oy - iy * ox) / (li * lo) > 1e-3 || ix * ox + iy * oy < 0))
    fault = "the handles at the split point are not collinear";
  if (!fault.empty()) {
    ADD_FAILURE() << file << " glyph " << gid << " segment " << segment << " t " << t << ": " << fault;
    ++tally.failures;
  }
}

void checkRefit(const std::string& file, int gid, const Outline& o, int a, Tally& tally) {
  // The two halves of the segment at t = 0.5 fitted as one.
  std::vector<float> px(7), py(7), half(5), halfY(5);
  for (int k = 0; k < 4; ++k) px[size_t(k)] = o.x[size_t(a + k)], py[size_t(k)] = o.y[size_t(a + k)];
  // The split returns only the five inner points: two controls, the joint, two controls. The outer
  // ends are added back below to form the seven points that the re-fit takes.
  split_cubic_(px, py, 0.5f, half, halfY);
  const std::vector<float> x = {px[0], half[0], half[1], half[2], half[3], half[4], px[3]};
  const std::vector<float> y = {py[0], halfY[0], halfY[1], halfY[2], halfY[3], halfY[4], py[3]};
  std::vector<float> ox(4), oy(4);
  int status = -1;
  refit_cubic_pair_(x, y, ox, oy, status);
  ++tally.refits;
  // A fit that gives up is counted and printed with its reason, but does not fail the test.
  if (status != 0) {
    ++tally.refitFailures;
    std::printf("%s glyph %d segment %d: no re-fit (%s) %g %g %g %g %g %g %g %g\n", file.c_str(), gid, a,
                bezier_fit_reason(), px[0], py[0], px[1], py[1], px[2], py[2], px[3], py[3]);
    return;
  }
  double sx[4], sy[4], fx[4], fy[4];
  cubicOf(o, a, sx, sy);
  for (int k = 0; k < 4; ++k) fx[k] = ox[size_t(k)], fy[k] = oy[size_t(k)];
  const double d = distanceToCurves(fx, fy, {packCubic(sx, sy)});
  tally.worstRefit = std::max(tally.worstRefit, d);
  // The bound leaves half a unit above the fit's tolerance of 15.
  if (d > 15.5) {
    ADD_FAILURE() << file << " glyph " << gid << " segment " << a << ": re-fit " << d << " units off";
    ++tally.failures;
  }
}

void checkCorner(const std::string& file, int gid, const Outline& o, int a, Tally& tally) {
  // Curve a..a+3 followed by the curve a+3..a+6 across a corner anchor.
  std::vector<float> x(7), y(7);
  for (int k = 0; k < 7; ++k) x[size_t(k)] = o.x[size_t(a + k)], y[size_t(k)] = o.y[size_t(a + k)];
  // The fill value -7 shows whether a failed fit touched its output; the first x stands for all
  // eight values.
  std::vector<float> ox(4, -7), oy(4, -7);
  int status = -1;
  refit_cubic_pair_(x, y, ox, oy, status);
  ++tally.corners;
  if (status == 1) {
    if (ox[0] != -7) {
      ADD_FAILURE() << file << " glyph " << gid << ": a failed re-fit wrote its output";
      ++tally.failures;
    }
    return;
  }
  ++tally.cornerFits;
  double s1x[4], s1y[4], s2x[4], s2y[4], fx[4], fy[4];
  cubicOf(o, a, s1x, s1y);
  cubicOf(o, a + 3, s2x, s2y);
  for (int k = 0; k < 4; ++k) fx[k] = ox[size_t(k)], fy[k] = oy[size_t(k)];
  const double d = distanceToCurves(fx, fy, {packCubic(s1x, s1y), packCubic(s2x, s2y)});
  // This distance is only reported in the summary, never held against a limit.
  tally.worstCorner = std::max(tally.worstCorner, d);
  // A fit across a corner may stray beyond the tolerance (the fit reports
  // failure only when it does not converge); it keeps the ends and leaves
  // and arrives along the outer handles' directions.
  auto along = [](double ax, double ay, double bx, double by) {
    // A vector shorter than 1e-3 has no usable direction and passes. Otherwise the sine must be at
    // most 1e-3 and the dot product positive, so an opposite direction fails.
    const double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
    return la < 1e-3 || lb < 1e-3 || (std::fabs(ax * by - ay * bx) <= 1e-3 * la * lb && ax * bx + ay * by > 0);
  };
  // The ends are compared exactly: they must be carried over, not computed, and widening float to
  // double loses nothing.
  const bool ends = fx[0] == s1x[0] && fy[0] == s1y[0] && fx[3] == s2x[3] && fy[3] == s2y[3];
  // A handle lying on its own end point gives no tangent to keep, so that side passes.
  const bool t0 = s1x[1] == s1x[0] && s1y[1] == s1y[0] ? true : along(fx[1] - fx[0], fy[1] - fy[0], s1x[1] - s1x[0], s1y[1] - s1y[0]);
  const bool t1 = s2x[3] == s2x[2] && s2y[3] == s2y[2] ? true : along(fx[3] - fx[2], fy[3] - fy[2], s2x[3] - s2x[2], s2y[3] - s2y[2]);
  if (!ends || !t0 || !t1) {
    ADD_FAILURE() << file << " glyph " << gid << " corner at " << a + 3 << ": the fit moved its ends or tangents";
    ++tally.failures;
  }
}

void sweep(const std::string& file) {
  const std::string path = testFont(file);
  // Without the font file the test ends quietly and passes.
  if (path.empty()) return;
  FtGlyphSource source;
  ASSERT_TRUE(source.open(path, 0)) << source.error();
  // The walks and checks here read two controls per curve, so a font of another kind stops the
  // sweep before a glyph is loaded.
  ASSERT_EQ(source.kind(), KXB_KIND_BE);
  const int total = source.glyphCount();
  KxbPtr b;
  Tally tally;
  for (int gid = 0; gid < total && tally.failures < 5; ++gid) {
    if (!quilltest::inSweep(size_t(gid), size_t(total), 60)) continue;
    ASSERT_EQ(source.load(unsigned(gid), b.get()), 0) << gid;
    const int n = b->point_count;
    if (n == 0) continue;
    // The buffer b is filled again for the next glyph, so the points are copied out and the checks
    // work on the copy.
    const Outline o{std::vector<int16_t>(b->labels, b->labels + n), std::vector<float>(b->x, b->x + n),
                    std::vector<float>(b->y, b->y + n)};
    const std::vector<int> curves = curveStarts(o);
    for (int a : curves) {
      checkInsert(file, gid, o, a, tally);
      checkRefit(file, gid, o, a, tally);
      // A corner pair needs a corner anchor at a + 3 with two controls behind it, as in 12 14 14
      // 13 14 14 13. The bound is tested before those labels are read, and a following contour
      // cannot match because it starts with 12.
      if (o.l[size_t(a + 3)] == 13 && a + 6 < n && o.l[size_t(a + 4)] == 14 && o.l[size_t(a + 5)] == 14)
        checkCorner(file, gid, o, a, tally);
    }
    if (!curves.empty()) {
      // A full buffer: one slot stays free, so three points need count + 4.
      Outline full = o;
      int count = n;
      double cx[4], cy[4], qx = 0, qy = 0;
      cubicOf(o, curves.front(), cx, cy);
      cubicAt(cx, cy, 0.3, qx, qy);
      // With n = 10 the capacity is 13: three more points would fill it and leave no free slot, so
      // the call must refuse.
      EXPECT_EQ(cubic_insert_point_(count, n + 3, full.l, full.x, full.y, float(qx), float(qy)), 1);
      full.l.resize(size_t(n + 3), 0), full.x.resize(size_t(n + 3), 0), full.y.resize(size_t(n + 3), 0);
      // A refusal must leave the count and the coordinates as they were.
      EXPECT_EQ(count, n);
      EXPECT_TRUE(std::equal(o.x.begin(), o.x.end(), full.x.begin()));
    }
  }
  std::printf("%s: %ld curves split (%ld found another segment as near), %ld re-fits (%ld failed, worst %.3f), "
              "%ld corners (%ld fitted, worst %.3f)\n",
              file.c_str(), tally.inserts, tally.elsewhere, tally.refits, tally.refitFailures, tally.worstRefit,
              tally.corners, tally.cornerFits, tally.worstCorner);
}

TEST(SegmentFonts, InsertAndRefitLatinModern) { sweep("lmroman10-regular.otf"); }
TEST(SegmentFonts, InsertAndRefitGaramond) { sweep("EBGaramond12-Regular.otf"); }

// Brute force: the nearest of 1,000 samples on every segment.
TEST(SegmentFonts, NearestSegmentAgreesWithBruteForce) {
  const std::string file = "lmroman10-regular.otf";
  const std::string path = testFont(file);
  if (path.empty()) return;
  FtGlyphSource source;
  ASSERT_TRUE(source.open(path, 0)) << source.error();
  const int total = source.glyphCount();
  KxbPtr b;
  // The fixed seed repeats the same clicks on every run with the same standard library, so a
  // reported mismatch can be reproduced. Changing which glyphs are visited shifts the clicks of
  // those after them.
  std::mt19937 random(12345);
  long clicks = 0, compared = 0, mismatched = 0;
  for (int gid = 0; gid < total; ++gid) {
    if (!quilltest::inSweep(size_t(gid), size_t(total), 40)) continue;
    ASSERT_EQ(source.load(unsigned(gid), b.get()), 0) << gid;
    const int n = b->point_count;
    if (n == 0) continue;
    const Outline o{std::vector<int16_t>(b->labels, b->labels + n), std::vector<float>(b->x, b->x + n),
                    std::vector<float>(b->y, b->y + n)};
    // The box reaches 50 units beyond the points, so some clicks fall outside the glyph.
    const float xmin = *std::min_element(o.x.begin(), o.x.end()) - 50, xmax = *std::max_element(o.x.begin(), o.x.end()) + 50;
    const float ymin = *std::min_element(o.y.begin(), o.y.end()) - 50, ymax = *std::max_element(o.y.begin(), o.y.end()) + 50;
    // Segments: 0-based start and whether curved.
    std::vector<std::pair<int, bool>> segments;
    // The same walk as in curveStarts, but straight sides are kept too, since a click may be
    // nearest to one.
    for (int from = 0;;) {
      int first = -1, last = -1;
      next_contour_range_(n, o.l, from, first, last);
      if (first < 0) break;
      for (int i = first; i < last;) {
        const bool straight = o.l[size_t(i + 1)] == 13 || o.l[size_t(i + 1)] == 15;
        if (!straight && i + 3 > last) break;
        segments.emplace_back(i, !straight);
        i += straight ? 1 : 3;
      }
      from = last + 1;
    }
    for (int click = 0; click < 20; ++click) {
      const float px = std::uniform_real_distribution<float>(xmin, xmax)(random);
      const float py = std::uniform_real_distribution<float>(ymin, ymax)(random);
      ++clicks;
      double best = 1e30;
      int bestSegment = -1;
      bool inside = false;
      for (const auto& [a, curved] : segments) {
        double sx[4], sy[4];
        if (curved) {
          cubicOf(o, a, sx, sy);
        } else {
          sx[0] = o.x[size_t(a)], sy[0] = o.y[size_t(a)], sx[3] = o.x[size_t(a + 1)], sy[3] = o.y[size_t(a + 1)];
          // Controls at the thirds make a straight side a cubic that moves evenly in t: from x = 0
          // to 300 they lie at 100 and 200, and t = 0.5 gives 150. One sampling loop then serves
          // both kinds.
          sx[1] = sx[0] + (sx[3] - sx[0]) / 3, sy[1] = sy[0] + (sy[3] - sy[0]) / 3;
          sx[2] = sx[0] + 2 * (sx[3] - sx[0]) / 3, sy[2] = sy[0] + 2 * (sy[3] - sy[0]) / 3;
        }
        for (int k = 0; k <= 1000; ++k) {
          double qx = 0, qy = 0;
          cubicAt(sx, sy, k / 1000.0, qx, qy);
          const double d = std::hypot(qx - px, qy - py);
          // The strict comparison leaves a tie, such as a shared end, with the earlier segment.
          // The flag inside is false when the winning sample is an end of its segment.
          if (d < best) best = d, bestSegment = a, inside = k > 0 && k < 1000;
        }
      }
      // The search accepts a segment only where the click projects inside it, so a click nearest
      // to an end has no comparable answer. Beyond a line from (0, 0) to (100, 0), a click at
      // (150, 0) finds nothing.
      if (!inside) continue;
      ++compared;
      float t = 0;
      int segment = -1, none = 1;
      nearest_cubic_segment_(n, o.l, o.x, o.y, px, py, t, segment, none);
      if (segment == bestSegment) continue;
      // Another segment at the same distance (a shared end, touching
      // contours) is as good an answer.
      double found = 1e30;
      if (segment >= 0) {
        const bool curved = !(o.l[size_t(segment + 1)] == 13 || o.l[size_t(segment + 1)] == 15);
        double sx[4], sy[4];
        if (curved) {
          cubicOf(o, segment, sx, sy);
          double qx = 0, qy = 0;
          cubicAt(sx, sy, t, qx, qy);
          found = std::hypot(qx - px, qy - py);
        } else {
          const double ax = o.x[size_t(segment)], ay = o.y[size_t(segment)];
          const double dx = o.x[size_t(segment + 1)] - ax, dy = o.y[size_t(segment + 1)] - ay;
          // Distance to the line through both ends: for (0, 0) to (100, 0) and a click at (50, 10)
          // it is 1000 / 100 = 10. It equals the distance to the side only because the foot point
          // lies within it.
          found = std::fabs((px - ax) * dy - (py - ay) * dx) / std::hypot(dx, dy);
        }
      }
      // Samples miss the true nearest point slightly, so the brute-force distance comes out a
      // little large. The margin grows with distance: at 100 units it is 0.06.
      if (std::fabs(found - best) > 0.05 + 1e-4 * best) {
        ++mismatched;
        ADD_FAILURE() << file << " glyph " << gid << " click (" << px << ", " << py << "): segment " << segment
                      << " at " << found << ", brute force " << bestSegment << " at " << best;
        if (mismatched >= 5) return;
      }
    }
  }
  std::printf("%s: %ld clicks, %ld nearest points inside a segment compared, %ld mismatched\n", file.c_str(), clicks,
              compared, mismatched);
}

}  // namespace

}  // namespace segments_fonts_test
