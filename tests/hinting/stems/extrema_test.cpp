// The extremum stem stage, single extrema matched to segments, the stem
// rows and the point links, on glyphs and tables built in code.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "hinting/stems/stemextrema.h"
#include "hinting/stems/stemoutput.h"
#include "tests/hinting/stems/stemfixture.h"

namespace stem_extrema_test {

using stemtest::Contour;
using stemtest::pairsOf;
using stemtest::Pt;
using stemtest::StemGlyph;

namespace {

// Eight curve points on an ellipse round (cx, cy), clockwise from the left
// (counter-clockwise when ccw is set).
Contour oval(double cx, double cy, double rx, double ry, bool ccw = false) {
  const double k = 0.7;
  Contour c = {{cx - rx, cy, 14},          {cx - k * rx, cy + k * ry, 14}, {cx, cy + ry, 14},
               {cx + k * rx, cy + k * ry, 14}, {cx + rx, cy, 14},              {cx + k * rx, cy - k * ry, 14},
               {cx, cy - ry, 14},          {cx - k * rx, cy - k * ry, 14}};
  if (ccw) std::reverse(c.begin() + 1, c.end());
  return c;
}

// Four curve points, clockwise from the left.
Contour diamond(double rx, double ry) { return {{-rx, 0, 14}, {0, ry, 14}, {rx, 0, 14}, {0, -ry, 14}}; }

// (lower, upper) positions of every pair of a table.
std::vector<std::pair<double, double>> spans(const stem_candidate_table& t) {
  std::vector<std::pair<double, double>> out;
  for (const auto& [m, c] : pairsOf(t))
    out.emplace_back(std::min(t.entries[m].position, t.entries[c].position),
                     std::max(t.entries[m].position, t.entries[c].position));
  return out;
}

bool hasSpan(const stem_candidate_table& t, double lo, double hi) {
  for (const auto& [a, b] : spans(t))
    if (std::fabs(a - lo) < 0.5 && std::fabs(b - hi) < 0.5) return true;
  return false;
}

}  // namespace

TEST(StemExtremumStage, ARoundDotGetsAStemEachWayLikeANearlyRoundOne) {
  for (double h : {900.0, 899.0}) {
    StemGlyph g({diamond(500, h / 2)}, {0});
    ASSERT_EQ(g.status, 0);
    ASSERT_EQ(g.createTables(), 0);
    ASSERT_EQ(g.runAll(), 0);
    int32_t dot[4];
    const int32_t range[2] = {0, 4};
    const bool isDot = h == 900.0;
    EXPECT_EQ(stem_is_circular_dot(&g.glyph.points, range, dot), isDot ? 0 : 1007) << h;
    // Width 1000 against a height of 900 (a dot) or 899: either way one stem
    // across the whole shape in each direction.
    EXPECT_EQ(spans(g.xExtrema()).size(), 1u) << h;
    EXPECT_TRUE(hasSpan(g.xExtrema(), -500, 500)) << h;
    EXPECT_EQ(spans(g.yExtrema()).size(), 1u) << h;
    EXPECT_TRUE(hasSpan(g.yExtrema(), -h / 2, h / 2)) << h;
  }
}

TEST(StemExtremumStage, TheBarBetweenTwoCountersIsAStem) {
  // A B's shape: two counters stacked in one bowl; the ink between the
  // lower counter's top and the upper counter's bottom is a stem, as are
  // the bowl's strokes beside a counter. Side by side, the same across x.
  for (int direction : {0, 1}) {
    auto at = [&](double along, double across, double r_along, double r_across) {
      return direction == 0 ? oval(across, along, r_across, r_along) : oval(along, across, r_along, r_across);
    };
    StemGlyph g({at(0, 0, 5000, 3000), at(-2000, 0, 1500, 2000), at(2000, 0, 1500, 2000)}, {0, 1, 1});
    ASSERT_EQ(g.status, 0);
    ASSERT_EQ(g.createTables(), 0);
    ASSERT_EQ(g.runAll(), 0);
    const stem_candidate_table& t = direction == 0 ? g.yExtrema() : g.xExtrema();
    EXPECT_TRUE(hasSpan(t, -500, 500)) << direction;
    EXPECT_TRUE(hasSpan(t, -5000, -3500)) << direction;
    EXPECT_TRUE(hasSpan(t, 3500, 5000)) << direction;
  }
}

TEST(StemExtremumStage, WidthsBetween100And4000) {
  for (double d : {99.0, 100.0, 4000.0, 4001.0}) {
    StemGlyph g({oval(0, 0, 5000, 5000), oval(0, 0, 5000 - d, 5000 - d)}, {0, 1});
    ASSERT_EQ(g.createTables(), 0);
    ASSERT_EQ(g.runAll(), 0);
    const bool pairs = d >= 100 && d <= 4000;
    EXPECT_EQ(hasSpan(g.yExtrema(), -5000, -5000 + d), pairs) << d;
    EXPECT_EQ(hasSpan(g.xExtrema(), 5000 - d, 5000), pairs) << d;
  }
}

TEST(StemExtremumStage, ExtremaTooFarApartAlongTheStem) {
  // Left extrema 100 apart in x; the hole's centre raised by 300 or 301.
  for (double shift : {300.0, 301.0}) {
    StemGlyph g({oval(0, 0, 1000, 3000), oval(0, shift, 900, 2000)}, {0, 1});
    ASSERT_EQ(g.createTables(), 0);
    ASSERT_EQ(g.runAll(), 0);
    EXPECT_EQ(hasSpan(g.xExtrema(), -1000, -900), shift == 300.0) << shift;
  }
}

TEST(StemExtremumStage, TheEarlierOfTwoInnerExtremaIsMaster) {
  // A hole drawn the other way round: its extrema bulge against its sense
  // as well, so both ends of each stem carry the inner mark.
  StemGlyph g({oval(0, 0, 1000, 1000), oval(0, 0, 700, 700, true)}, {0, 1});
  ASSERT_EQ(g.createTables(), 0);
  ASSERT_EQ(g.runAll(), 0);
  const stem_candidate_table& x = g.xExtrema();
  ASSERT_EQ(x.count, 4);
  const auto pairs = pairsOf(x);
  ASSERT_EQ(pairs.size(), 2u);
  EXPECT_EQ(x.entries[pairs[0].first].position, -1000);
  EXPECT_EQ(x.entries[pairs[0].second].position, -700);
  EXPECT_EQ(x.entries[pairs[1].first].position, 700);
  EXPECT_EQ(x.entries[pairs[1].second].position, 1000);
  // The child's point is linked to the master's.
  const stem_points& p = g.glyph.points;
  const int32_t child = x.entries[pairs[1].second].point;
  EXPECT_TRUE(p.flags[child] & STEM_PT_LINKED);
  EXPECT_EQ(p.link[child], x.entries[pairs[1].first].point);
}

TEST(StemExtremumStage, ZonesOfSingleAndPairedYExtrema) {
  struct Case {
    const char* name;
    double ringWidth;  // 0: a lone oval too tall to pair
    std::vector<std::tuple<double, double, uint16_t>> zones;
    double y;   // the extremum looked at
    int zone;   // expected zone index, -1 none
  };
  const Case cases[] = {
      {"the nearer zone", 0, {{2600, 0, 1}, {2300, 0, 1}}, 2500, 0},
      {"equal distance: the later zone", 0, {{2600, 0, 1}, {2400, 0, 1}}, 2500, 1},
      {"beyond 375", 0, {{2876, 0, 3}}, 2500, -1},
      {"within 375", 0, {{2875, 0, 3}}, 2500, 0},
      {"the zone between the pair's points wins", 500, {{-2700, 0, 2}, {-2200, 0, 2}}, -2500, 1},
      {"no zone between: the nearest", 500, {{-2700, 0, 2}, {-2850, 0, 2}}, -2500, 0},
  };
  for (const Case& c : cases) {
    std::vector<Contour> contours = {oval(0, 0, 1000, 2500)};
    if (c.ringWidth) contours.push_back(oval(0, 0, 1000 - c.ringWidth, 2500 - c.ringWidth));
    StemGlyph g(contours, {0, 1});
    g.addZones(c.zones);
    ASSERT_EQ(g.createTables(), 0);
    ASSERT_EQ(g.runAll(), 0);
    const stem_points& p = g.glyph.points;
    int32_t point = -1;
    for (int32_t i = 0; i < g.yExtrema().count; ++i)
      if (g.yExtrema().entries[i].position == c.y) point = g.yExtrema().entries[i].point;
    ASSERT_GE(point, 0) << c.name;
    if (c.zone < 0) {
      EXPECT_FALSE(p.flags[point] & STEM_PT_ZONE) << c.name;
    } else {
      EXPECT_TRUE(p.flags[point] & STEM_PT_ZONE) << c.name;
      EXPECT_FALSE(p.flags[point] & STEM_PT_LINKED) << c.name;
      EXPECT_EQ(p.link[point], 65535 - c.zone) << c.name;
    }
  }
}

namespace {

// A table of candidates (position, extent, flags, point, next point).
struct Table {
  stem_candidate_table t{};
  explicit Table(const std::vector<std::tuple<double, double, double, int16_t>>& rows) {
    EXPECT_EQ(stem_candidate_table_create(&t, int32_t(rows.size()) + 1), 0);
    t.count = int32_t(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
      stem_candidate& c = t.entries[i];
      c.position = std::get<0>(rows[i]);
      c.extent[0] = std::get<1>(rows[i]);
      c.extent[1] = std::get<2>(rows[i]);
      c.flags = std::get<3>(rows[i]);
      c.point = int32_t(2 * i);
      c.next_point = int32_t(2 * i + 1);
    }
  }
  ~Table() { stem_candidate_table_free(&t); }
};

struct Points {
  std::vector<uint32_t> flags = std::vector<uint32_t>(64, 0);
  std::vector<int32_t> link = std::vector<int32_t>(64, 0);
  std::vector<double> x = std::vector<double>(64, 0), y = std::vector<double>(64, 0);
  stem_points p{64, flags.data(), link.data(), x.data(), y.data()};
};

stem_params singleParams() {
  stem_params p{};
  p.flags = 0x14;
  p.x_unit = p.y_unit = 1;
  p.h_single_band[0] = p.v_single_band[0] = 2050;
  p.h_single_band[1] = p.v_single_band[1] = 1950;
  return p;
}

}  // namespace

TEST(StemSingleExtrema, MatchingToSegments) {
  struct Case {
    const char* name;
    std::vector<std::tuple<double, double, double, int16_t>> segments;  // horizontal, direction 0
    double extremumY, extremumX;
    int16_t extremumFlags;
    int matched;  // segment index, -1 none
  };
  const int16_t single = STEM_CAND_MASTER | STEM_CAND_TAKEN;
  const Case cases[] = {
      {"equal distances: the earlier segment", {{0, 0, 1000, 4}, {600, 0, 1000, 8}}, 300, 500, single, 0},
      {"the nearer segment", {{0, 0, 1000, 4}, {500, 0, 1000, 8}}, 300, 500, single, 1},
      {"a segment of d / 5", {{0, 400, 460, 4}}, 300, 430, single, 0},
      {"shorter than d / 5", {{0, 400, 459, 4}}, 300, 430, single, -1},
      {"cross coordinate on a segment end", {{0, 0, 1000, 4}}, 300, 1000, single, -1},
      {"both bottom edges", {{0, 0, 1000, 4}}, 300, 500, int16_t(single | 4), -1},
      {"a top extremum above the segment", {{0, 0, 1000, 4}}, 300, 500, int16_t(single | 8), 0},
      {"a top extremum below the segment", {{600, 0, 1000, 4}}, 300, 500, int16_t(single | 8), -1},
      {"a paired extremum", {{0, 0, 1000, 4}}, 300, 500, int16_t(single | STEM_CAND_HAS_CHILD), -1},
      {"closer than the band", {{250, 0, 1000, 4}}, 300, 500, single, -1},
  };
  const stem_params params = singleParams();
  for (const Case& c : cases) {
    Table segs(c.segments);
    Table ext({{c.extremumY, c.extremumX, 0, c.extremumFlags}});
    ext.t.entries[0].point = 40;
    Points pts;
    stem_glyph g{};
    g.points = pts.p;
    const int32_t range[2] = {0, -1};  // no edges to block
    ASSERT_EQ(stem_match_single_extrema(&segs.t, &ext.t, &g, &params, 0, range, false, nullptr, nullptr), 0);
    for (int32_t s = 0; s < segs.t.count; ++s) {
      const bool want = s == c.matched;
      EXPECT_EQ((segs.t.entries[s].flags & STEM_CAND_MATCHED) != 0, want) << c.name << " " << s;
      EXPECT_EQ((segs.t.entries[s].flags & STEM_CAND_TAKEN) != 0, want) << c.name << " " << s;
      if (want) {
        EXPECT_EQ(segs.t.entries[s].extremum, 0) << c.name;
      }
    }
  }
}

TEST(StemSingleExtrema, RowsAndPointLinks) {
  // Vertical segments: 0 master with one child (1); 2 matched to an
  // extremum; 3 free. Horizontal: 0 master with three children; 4 matched.
  Points pts;
  for (int i = 0; i < 64; ++i) pts.x[size_t(i)] = 10.0 * i, pts.y[size_t(i)] = 1000.0 + i;
  Table v({{0, 0, 500, 2}, {200, 0, 500, 1}, {400, 0, 500, 2}, {600, 0, 500, 1}});
  v.t.entries[0].flags |= STEM_CAND_MASTER | STEM_CAND_HAS_CHILD;
  ASSERT_EQ(stem_link_append(1, 0, &v.t), 0);
  v.t.entries[1].flags |= STEM_CAND_CHILD;
  v.t.entries[2].flags |= STEM_CAND_MATCHED;
  Table h({{0, 0, 500, 4}, {100, 0, 500, 8}, {200, 0, 500, 8}, {300, 0, 500, 8}, {400, 0, 500, 8}});
  for (int32_t c = 1; c <= 3; ++c) {
    ASSERT_EQ(stem_link_append(c, 0, &h.t), 0);
    h.t.entries[c].flags |= STEM_CAND_CHILD;
  }
  h.t.entries[4].flags |= STEM_CAND_MATCHED;
  stem_glyph g{};
  g.points = pts.p;
  stem_hv_stems rows{};
  ASSERT_EQ(stem_hv_stems_alloc(&rows, 2), 0);  // fewer rows than needed: the lists grow
  ASSERT_EQ(stem_copy_hv_stems(&g, &rows, &h.t, &v.t), 0);
  ASSERT_EQ(rows.h_count, 3);
  for (int r = 0; r < 3; ++r) {
    EXPECT_EQ(rows.h.p1[r], 0);
    EXPECT_EQ(rows.h.p2[r], 1);
    EXPECT_EQ(rows.h.p3[r], 2 * (r + 1));
    EXPECT_EQ(rows.h.y2[r], pts.y[0]);  // both points of an edge at its first point's y
    EXPECT_EQ(rows.h.y4[r], pts.y[size_t(2 * (r + 1))]);
  }
  ASSERT_EQ(rows.v_count, 3);
  EXPECT_EQ(rows.v.p3[0], 2);  // the child's ends at the child's x
  EXPECT_EQ(rows.v.p4[0], 3);
  EXPECT_EQ(rows.v.x3[0], pts.x[2]);
  EXPECT_EQ(rows.v.x4[0], pts.x[2]);
  EXPECT_EQ(rows.v.y4[0], pts.y[3]);
  EXPECT_EQ(rows.v.p1[1], 4);  // the matched segment alone
  EXPECT_EQ(rows.v.p3[1], 4);
  EXPECT_EQ(rows.v.p1[2], 6);  // the free one alone
  EXPECT_EQ(rows.v.p3[2], 6);
  stem_hv_stems_free(&rows);

  // Band coordinate 500: the lower member at 400 takes the link from the
  // upper one; at 500 the lower one is linked to the upper.
  for (double lower : {400.0, 500.0}) {
    Points lp;
    Table segs({{lower, 0, 100, 4}});
    segs.t.entries[0].flags |= STEM_CAND_MATCHED;
    segs.t.entries[0].extremum = 0;
    segs.t.entries[0].point = 3;
    Table ext({{lower + 200, 50, 0, 8}});
    ext.t.entries[0].point = 9;
    stem_link_extremum_points(&lp.p, &segs.t, &ext.t, 500, 0);
    EXPECT_TRUE(lp.flags[3] & STEM_PT_Y_MATCHED);
    EXPECT_TRUE(lp.flags[9] & STEM_PT_Y_MATCHED);
    const int32_t from = lower < 500 ? 9 : 3, to = lower < 500 ? 3 : 9;
    EXPECT_TRUE(lp.flags[size_t(from)] & STEM_PT_LINKED) << lower;
    EXPECT_FALSE(lp.flags[size_t(to)] & STEM_PT_LINKED) << lower;
    EXPECT_EQ(lp.link[size_t(from)], to) << lower;
  }
}

TEST(StemSingleExtrema, InsertingKeepsMastersAndLinks) {
  std::vector<std::tuple<double, double, double, int16_t>> rows;
  for (int i = 0; i < 40; ++i) rows.emplace_back(10.0 * i, 0, 100, 0);
  Table t(rows);
  // Masters at every fourth entry with the next three as children.
  for (int32_t m = 0; m < 40; m += 4) {
    for (int32_t c = m + 1; c < m + 4; ++c) {
      ASSERT_EQ(stem_link_append(c, m, &t.t), 0);
      t.t.entries[c].master = m;
    }
  }
  auto snapshot = [&]() {
    std::vector<std::pair<double, std::vector<double>>> out;
    for (int32_t i = 0; i < t.t.count; ++i) {
      const stem_candidate& c = t.t.entries[i];
      std::vector<double> named = {t.t.entries[c.master].position};
      for (int32_t k = 0; k < c.link_count; ++k) named.push_back(t.t.entries[c.links[k]].position);
      out.emplace_back(c.position, named);
    }
    return out;
  };
  const auto before = snapshot();
  stem_candidate record{};
  record.position = 155;
  record.flags = 0x7F;
  int32_t index = 20, place = -1;
  ASSERT_EQ(stem_insert_candidate(&t.t, &record, &index, &place), 0);
  EXPECT_EQ(place, 16);
  EXPECT_EQ(index, 21);
  EXPECT_EQ(t.t.count, 41);
  EXPECT_EQ(t.t.entries[16].flags, 0xF | 0x800);
  EXPECT_EQ(t.t.entries[16].link_count, 0);
  auto after = snapshot();
  after.erase(after.begin() + 16);
  EXPECT_EQ(after, before);
  // At the end, and when the table must grow.
  record.position = 1e6;
  index = 3;
  ASSERT_EQ(stem_insert_candidate(&t.t, &record, &index, &place), 0);
  EXPECT_EQ(place, 41);
  EXPECT_EQ(index, 3);
  EXPECT_GE(t.t.capacity, 42);
}

}  // namespace stem_extrema_test
