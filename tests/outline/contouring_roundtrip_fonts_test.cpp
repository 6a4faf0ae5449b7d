// Round trip of the result assembly: glyphs of two CFF fonts turned into IK
// outlines at the IK scale and assembled back into cubic outlines with the
// contouring tolerance (25); the result stays within twice the tolerance of
// the source both ways, and its area close to fontTools' AreaPen.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "outline/betoik.h"
#include "outline/contouring/assemble.h"
#include "outline/kxb.h"
#include "tests/outline/testfonts.h"
#include "tests/support/testsupport.h"
#include "tools/outline-cli/ftload.h"

namespace contouring_roundtrip_fonts_test {

namespace {

using Polyline = std::vector<std::pair<double, double>>;

// A cubic outline (labels 12 start, 14 control, else on-curve; contours
// closed by their start or by a closing point) drawn densely.
std::vector<Polyline> drawCubic(const std::vector<int16_t>& l, const std::vector<float>& x,
                                const std::vector<float>& y, int n, double scale, int steps = 16) {
  std::vector<Polyline> out;
  for (int i = 0; i < n;) {
    int e = i;
    while (e + 1 < n && l[size_t(e) + 1] != 12) ++e;
    Polyline p;
    auto P = [&](int k) { return std::pair<double, double>{x[size_t(k)] * scale, y[size_t(k)] * scale}; };
    p.push_back(P(i));
    for (int k = i; k < e;) {
      if (l[size_t(k) + 1] == 14 && k + 3 <= e) {
        const auto a = P(k), b = P(k + 1), c = P(k + 2), d = P(k + 3);
        for (int s = 1; s <= steps; ++s) {
          const double t = double(s) / steps, u = 1 - t;
          p.push_back({u * u * u * a.first + 3 * u * u * t * b.first + 3 * u * t * t * c.first + t * t * t * d.first,
                       u * u * u * a.second + 3 * u * u * t * b.second + 3 * u * t * t * c.second +
                           t * t * t * d.second});
        }
        k += 3;
      } else {
        p.push_back(P(k + 1));
        ++k;
      }
    }
    if (p.front() != p.back()) p.push_back(p.front());
    out.push_back(p);
    i = e + 1;
  }
  return out;
}

double segDistance(const std::pair<double, double>& q, const std::pair<double, double>& a,
                   const std::pair<double, double>& b) {
  const double dx = b.first - a.first, dy = b.second - a.second, l2 = dx * dx + dy * dy;
  double t = l2 > 0 ? ((q.first - a.first) * dx + (q.second - a.second) * dy) / l2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(q.first - a.first - t * dx, q.second - a.second - t * dy);
}

// Largest distance from a point of `from` to the nearest piece of `to`.
double farthest(const std::vector<Polyline>& from, const std::vector<Polyline>& to) {
  double worst = 0;
  for (const Polyline& f : from)
    for (const auto& q : f) {
      double best = 1e300;
      for (const Polyline& t : to)
        for (size_t k = 0; k + 1 < t.size() && best > 0.5; ++k) best = std::min(best, segDistance(q, t[k], t[k + 1]));
      worst = std::max(worst, best);
    }
  return worst;
}

double area(const std::vector<Polyline>& contours) {
  double total = 0;
  for (const Polyline& p : contours)
    for (size_t k = 0; k + 1 < p.size(); ++k)
      total += p[k].first * p[k + 1].second - p[k + 1].first * p[k].second;
  return total / 2;
}

void roundTrip(const std::string& file) {
  const std::string path = outlinetest::testFont(file);
  if (path.empty()) return;
  FtGlyphSource source;
  ASSERT_TRUE(source.open(path)) << source.error();
  ASSERT_EQ(source.kind(), KXB_KIND_BE);
  const float scale = 15000.0f / float(source.unitsPerEm());
  const int total = source.glyphCount();
  KxbPtr b;
  std::vector<int> gids;
  std::vector<double> ours;
  double worstOut = 0, worstBack = 0;
  int glyphs = 0, failures = 0;
  for (int gid = 0; gid < total && failures < 5; ++gid) {
    if (!quilltest::inSweep(size_t(gid), size_t(total), 120)) continue;
    ASSERT_EQ(source.load(unsigned(gid), b.get()), 0);
    const int n = b->point_count;
    if (n == 0) continue;
    std::vector<int16_t> labels(b->labels, b->labels + n);
    std::vector<float> x(b->x, b->x + n), y(b->y, b->y + n);
    const int cap = 20 * n + 100;
    std::vector<int16_t> ol(size_t(cap), 0);
    std::vector<float> ox(size_t(cap), 0), oy(size_t(cap), 0);
    int count = 0, status = -1;
    std::vector<int16_t> wl = labels;
    std::vector<float> wx = x, wy = y;
    betoik_contouring_(IkArray<const int16_t>(b->contour_dir, b->contour_dir_size), scale, wl, wx, wy, ol, ox, oy,
                       cap, count, status);
    ASSERT_EQ(status, 0) << gid;
    AssemblyInput in;
    in.labels.assign(ol.begin(), ol.begin() + count);
    in.x.assign(ox.begin(), ox.begin() + count);
    in.y.assign(oy.begin(), oy.begin() + count);
    for (int i = 1; i <= count; ++i)
      if (i == count || in.labels[size_t(i)] == 12) in.ends.push_back(i - 1);
    AssemblyWork w;
    ContourResult res;
    ASSERT_EQ(contourassemble_(in, w, 1, 25, res, 0), 0) << gid;
    std::vector<int16_t> rl(res.labels.begin(), res.labels.begin() + res.count);
    std::vector<float> rx(res.x.begin(), res.x.begin() + res.count), ry(res.y.begin(), res.y.begin() + res.count);
    const auto src = drawCubic(labels, x, y, n, scale);
    const auto out = drawCubic(rl, rx, ry, res.count, 1.0);
    const double d1 = farthest(src, out), d2 = farthest(out, src);
    worstOut = std::max(worstOut, d1), worstBack = std::max(worstBack, d2);
    if (d1 > 50 || d2 > 50) {
      ADD_FAILURE() << file << " glyph " << gid << ": " << d1 << " from the source, " << d2 << " back";
      ++failures;
    }
    gids.push_back(gid);
    // Area from a drawing fine enough that the chords lose nothing measurable.
    ours.push_back(area(drawCubic(rl, rx, ry, res.count, 1.0, 512)) / (double(scale) * scale));
    ++glyphs;
  }
  // fontTools' areas of the same glyphs, in font units.
  std::ostringstream ids;
  for (int g : gids) ids << g << " ";
  int exit = -1;
  const std::string text = quilltest::runPython(R"PY(
import sys
from fontTools.ttLib import TTFont
from fontTools.pens.areaPen import AreaPen
f = TTFont(sys.argv[1]); order = f.getGlyphOrder(); gs = f.getGlyphSet()
for g in sys.argv[2].split():
    p = AreaPen(gs); gs[order[int(g)]].draw(p); print(p.value)
)PY",
                                                {path, ids.str()}, &exit);
  ASSERT_EQ(exit, 0) << text;
  std::istringstream lines(text);
  double worstArea = 0;
  int within = 0, measured = 0;
  for (size_t k = 0; k < gids.size(); ++k) {
    double a = 0;
    ASSERT_TRUE(lines >> a);
    if (std::fabs(a) < 1000) continue;  // marks of a few units: relative error is noise
    const double rel = std::fabs(std::fabs(ours[k]) - std::fabs(a)) / std::fabs(a);
    worstArea = std::max(worstArea, rel);
    // The fitting tolerance of 25 IK units is 1.7 font units at an em of
    // 1000: small glyphs come back within 1 %, most within 0.2 %.
    EXPECT_LT(rel, 0.01) << file << " glyph " << gids[size_t(k)] << " area " << ours[k] << " vs " << a;
    within += rel < 0.002;
    ++measured;
  }
  std::printf("%s: %d glyphs, worst distance %.2f out and %.2f back, worst area %.5f, %d of %d areas within 0.2 %%\n",
              file.c_str(), glyphs, worstOut, worstBack, worstArea, within, measured);
}

TEST(ContouringRoundTrip, LatinModern) { roundTrip("lmroman10-regular.otf"); }
TEST(ContouringRoundTrip, EBGaramond) { roundTrip("EBGaramond12-Regular.otf"); }

}  // namespace

}  // namespace contouring_roundtrip_fonts_test
