// Classification of points and segments, the candidate operations, the
// blocking test and the segment stem stage, on glyphs built in code.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "hinting/stems/stemcandidates.h"
#include "hinting/stems/stemclassify.h"
#include "hinting/stems/stemsegments.h"
#include "tests/hinting/stems/stemfixture.h"

namespace stem_segments_test {

using stemtest::Contour;
using stemtest::pairsOf;
using stemtest::Pt;
using stemtest::StemGlyph;

namespace {

// Eight curve points round (cx, cy), clockwise from the left.
Contour octagon(double cx, double cy, double r) {
  const double d = r * 0.7;
  return {{cx - r, cy, 14}, {cx - d, cy + d, 14}, {cx, cy + r, 14}, {cx + d, cy + d, 14},
          {cx + r, cy, 14}, {cx + d, cy - d, 14}, {cx, cy - r, 14}, {cx - d, cy - d, 14}};
}

// A clockwise rectangle of corner points.
Contour box(double x0, double y0, double x1, double y1) { return {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}}; }

}  // namespace

TEST(StemClassification, ExtremaOfARoundContourAndItsSides) {
  // Outer contour (sign -1) and the same shape as a hole (sign +1).
  StemGlyph g({octagon(0, 0, 100), octagon(0, 0, 100)}, {0, 1});
  ASSERT_EQ(g.status, 0);
  const uint32_t* f = g.glyph.points.flags;
  // Points: 0 start, 1..7, 8 closing (the leftmost), then the hole 9..17.
  struct Case {
    int point;
    uint32_t bits;
  };
  const Case cases[] = {
      {8, 0x08 | 0x8000000 | 0x20000000},   {2, 0x40 | 0x8000000 | 0x80000000},
      {4, 0x10 | 0x8000000 | 0x10000000},   {6, 0x20 | 0x8000000 | 0x40000000},
      {17, 0x08 | 0x400000 | 0x10000000},   {11, 0x40 | 0x400000 | 0x40000000},
      {13, 0x10 | 0x400000 | 0x20000000},   {15, 0x20 | 0x400000 | 0x80000000},
      {1, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(f[c.point] & ~uint32_t(0x780), c.bits) << "point " << c.point;
  // The first point takes the closing point's bits with its own type.
  EXPECT_EQ(f[0], (f[8] & ~0x780u) | 0x80);
  EXPECT_EQ(f[9], (f[17] & ~0x780u) | 0x80);
  EXPECT_EQ(g.counts.x_extrema, 4);
  EXPECT_EQ(g.counts.y_extrema, 4);
  // Both contours are curves throughout: one run across the contour end.
  EXPECT_EQ(g.counts.curve_runs, 1);
}

TEST(StemClassification, ExtremumNeedsBothTurnAndRun) {
  struct Case {
    const char* name;
    Pt a, b, n;
    uint32_t bits;
  };
  const Case cases[] = {
      {"dx1 = 0", {0, 0}, {0, 10, 14}, {5, 20}, 0},
      {"dy1 = 0", {0, 0}, {10, 0, 14}, {0, 5}, 0},
      {"x maximum", {0, 0}, {10, 10, 14}, {0, 20}, 0x10},
      {"x minimum", {0, 20}, {-10, 10, 14}, {0, 0}, 0x08},
      {"y minimum", {0, 10}, {10, 0, 14}, {20, 10}, 0x20},
  };
  for (const Case& c : cases) {
    StemGlyph g({{c.a, c.b, c.n}}, {0});
    ASSERT_EQ(g.status, 0);
    EXPECT_EQ(g.glyph.points.flags[1] & 0x78u, c.bits) << c.name;
  }
}

TEST(StemClassification, SegmentsByTolerance) {
  // Tolerance 20: a segment 20 off vertical is vertical, 21 off is not.
  StemGlyph g({{{0, 0}, {20, 500}, {300, 500}, {321, 0}, {150, -200, 14}}}, {0}, 20, 100);
  ASSERT_EQ(g.status, 0);
  const uint32_t* f = g.glyph.points.flags;
  EXPECT_EQ(f[1] & 7u, 0x1u | 0x2u);
  EXPECT_EQ(f[2] & 7u, 0x2u | 0x4u);
  EXPECT_EQ(f[3] & 7u, 0x4u);
  EXPECT_EQ(g.counts.vertical_segments, 1);
  EXPECT_EQ(g.counts.horizontal_segments, 1);
  EXPECT_EQ(g.counts.diagonal_segments, 1);
  EXPECT_EQ(g.counts.curve_runs, 1);
  // The closing point (index 5) joins the curve point: no segment bits,
  // and the first point carries what the closing point carries.
  EXPECT_EQ(f[0], (f[5] & ~0x780u) | 0x80);
}

TEST(StemCandidates, SortReversesEqualPositions) {
  stem_candidate_table t{};
  ASSERT_EQ(stem_candidate_table_create(&t, 6), 0);
  const double positions[6] = {5, 3, 5, 1, 5, 3};
  for (int i = 0; i < 6; ++i) t.entries[i].position = positions[i], t.entries[i].point = i;
  t.entries[2].link_count = 2, t.entries[2].links[1] = 42;
  t.count = 6;
  ASSERT_EQ(stem_sort_candidates(&t), 0);
  const int order[6] = {3, 5, 1, 4, 2, 0};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(t.entries[i].point, order[i]) << i;
  EXPECT_EQ(t.entries[4].link_count, 2);
  EXPECT_EQ(t.entries[4].links[1], 42);
  stem_candidate_table_free(&t);
}

TEST(StemCandidates, IntervalsLinksZonesAndPushes) {
  double lo = -1, hi = -1;
  const double a[2] = {0, 10}, b[2] = {10, 20}, c[2] = {20, 0}, d[2] = {5, 30};
  EXPECT_EQ(stem_interval_overlap(a, b, &lo, &hi), 1007);
  EXPECT_EQ(lo, -1);
  EXPECT_EQ(stem_interval_overlap(c, d, &lo, &hi), 0);
  EXPECT_EQ(lo, 5);
  EXPECT_EQ(hi, 20);
  double span[2];
  stem_span_of_two(c, d, span);
  EXPECT_EQ(span[0], 0);
  EXPECT_EQ(span[1], 30);

  stem_candidate_table t{};
  ASSERT_EQ(stem_candidate_table_create(&t, 8), 0);
  t.count = 8;
  uint32_t flags[20] = {};
  int32_t links[20] = {};
  stem_points pts{20, flags, links, nullptr, nullptr};
  for (int i = 0; i < 8; ++i) t.entries[i].point = 10 + i;
  t.entries[0].target = 100;
  ASSERT_EQ(stem_link_candidate(&pts, &t, 0, 1, -3, 1.0, true), 0);
  EXPECT_EQ(t.entries[1].target, 97);
  EXPECT_EQ(t.entries[1].master, 0);
  EXPECT_EQ(t.entries[1].flags, 0x80 | 0x10);
  EXPECT_EQ(t.entries[0].flags, 0x20 | 0x40 | 0x80);
  EXPECT_EQ(flags[11] & 0x10000u, 0x10000u);
  EXPECT_EQ(links[11], 10);
  for (int child = 2; child <= 6; ++child) ASSERT_EQ(stem_link_append(child, 0, &t), 0);
  EXPECT_EQ(t.entries[0].link_count, 6);
  EXPECT_EQ(t.entries[0].link_capacity, 10);
  EXPECT_EQ(t.entries[0].links[5], 6);

  // Copying grows the destination's links to the source's capacity.
  ASSERT_EQ(stem_copy_candidate(&t.entries[7], &t.entries[0]), 0);
  EXPECT_EQ(t.entries[7].link_count, 6);
  EXPECT_EQ(t.entries[7].links[5], 6);
  EXPECT_NE(t.entries[7].links, t.entries[0].links);
  // The table grows by 30 once it holds more than its capacity.
  t.count = 9;
  ASSERT_EQ(stem_candidates_reserve(&t), 0);
  EXPECT_EQ(t.capacity, 38);
  EXPECT_EQ(t.entries[37].link_capacity, 5);
  t.count = 8;
  stem_candidate_table_free(&t);

  // The first zone within y_unit wins, not the nearest.
  stem_zone_entry zones[3] = {{99, 95}, {100, 101}, {100.5, 0}};
  uint16_t kinds[3] = {0, 2, 1};
  stem_params p{};
  p.y_unit = 1;
  p.zones = {3, 3, zones, kinds};
  stem_candidate cand{};
  cand.position = 100.5;
  EXPECT_EQ(stem_zone_of_candidate(&cand, &p), 1);
  stem_take_zone_target(&cand, &zones[1]);
  EXPECT_EQ(cand.target, 101);
  cand.position = 102;
  EXPECT_EQ(stem_zone_of_candidate(&cand, &p), -1);
  stem_snap_candidate(&cand, 1, false, &p);
  EXPECT_EQ(cand.target, 102);
}

TEST(StemCandidates, ValuePushCountsOnlyWhatItStored) {
  stem_value_list l;
  stem_value_list_clear(&l);
  ASSERT_EQ(stem_value_list_create(&l), 0);
  for (int i = 0; i < 50; ++i) ASSERT_EQ(stem_value_push(&l, i, 1), 0);
  stem_alloc_fail_at(0);
  EXPECT_EQ(stem_value_push(&l, 50, 1), 1004);
  stem_alloc_count();
  EXPECT_EQ(l.count, 50);
  EXPECT_EQ(stem_value_push(&l, 50, 7), 0);
  EXPECT_EQ(l.count, 51);
  EXPECT_EQ(l.capacity, 100);
  EXPECT_EQ(l.tags[50], 7);
  stem_value_list_free(&l);
}

TEST(StemCandidates, WidthUnitsFromTheTableOrTheScale) {
  stem_snap_table t{};
  ASSERT_EQ(stem_snap_table_seed(&t, 100, 200), 0);
  t.tolerance[0] = 5, t.tolerance[1] = 5;
  t.rounded[0] = 98, t.rounded[1] = 203;
  int32_t n = 0;
  stem_state_reset();  // mode flag 0x1: the table is not searched
  EXPECT_EQ(stem_width_units(&t, 101, 1, &n, 0, 1), 1007);
  EXPECT_EQ(n, 101);
  stem_module_state().mode_flags = 0;
  EXPECT_EQ(stem_width_units(&t, 101, 1, &n, 0, 1), 0);
  EXPECT_EQ(n, 98);
  EXPECT_EQ(stem_width_units(&t, 105, 1, &n, 0, 1), 1007);  // |105 - 100| is not below 5
  EXPECT_EQ(n, 105);
  stem_module_state().mode_flags = 0x2;  // x widths take only smaller entries
  EXPECT_EQ(stem_width_units(&t, 198, 1, &n, 0, 1), 1007);
  EXPECT_EQ(stem_width_units(&t, 198, 1, &n, 0, 0), 0);
  EXPECT_EQ(n, 203);
  stem_module_state().mode_flags = 0;
  EXPECT_EQ(stem_width_units(&t, 101, 1, &n, 0x4000 | 0x40, 1), 1007);
  stem_module_state().scale_x = 2;
  EXPECT_EQ(stem_width_units(&t, 50, 1, &n, 0, 1), 1007);
  EXPECT_EQ(n, 100);
  stem_module_state().scale_x = -70;
  EXPECT_EQ(stem_width_units(&t, -50, 1, &n, 0, 1), 1007);
  EXPECT_EQ(n, -70);
  stem_module_state().scale_x = -29990;
  EXPECT_EQ(stem_width_units(&t, 50, 1, &n, 0, 1), 1007);
  EXPECT_EQ(n, 60);
  stem_state_reset();
  stem_snap_table_free(&t);
}

TEST(StemBlocking, CrossLines) {
  // Three contours of one edge each: horizontal at y = 50 from x = 0 to
  // 100, vertical at x = 200 and at x = 400. The seam edges 1 -> 2 and
  // 3 -> 4 join contours and are no edges.
  double x[6] = {0, 100, 200, 200, 400, 400};
  double y[6] = {50, 50, 0, 100, 0, 100};
  uint32_t flags[6] = {0x80, 0, 0x80, 0, 0x80, 0};
  int32_t links[6] = {};
  stem_points p{6, flags, links, x, y};
  const int32_t range[2] = {0, 5};
  struct Case {
    const char* name;
    double x1, y1, x2, y2;
    int mode;
    int16_t status;
  };
  const Case cases[] = {
      {"crossing the horizontal edge", 50, 0, 50, 100, 10, 1007},
      {"ending on the edge", 50, 0, 50, 50, 10, 0},
      {"starting on the edge", 50, 50, 50, 90, 10, 0},
      {"through the edge's end point", 100, 0, 100, 100, 10, 1007},
      {"beside the edge", 150, 0, 150, 100, 10, 0},
      {"along the edge (parallel)", 0, 50, 100, 50, 11, 0},
      {"across the seam only", 300, 40, 300, 60, 10, 0},
      {"across the first seam only", 150, 10, 150, 40, 10, 0},
      {"across the vertical edge", 150, 60, 250, 60, 11, 1007},
      {"side line hits the edge", 110, 0, 150, 100, 0, 0},
      {"side line at x = 90 hits", 90, 0, 150, 100, 0, 1007},
      {"three lines in x", 210, 20, 390, 80, 1, 0},
      {"three lines in x, side y = 120 free", 150, 40, 199, 120, 1, 0},
      {"crossing x = 200", 150, 10, 250, 20, 1, 1007},
  };
  for (const Case& c : cases)
    EXPECT_EQ(stem_path_blocked(c.x1, c.y1, c.x2, c.y2, range, &p, c.mode), c.status) << c.name;
  // The line's end is an edge's end point: the intersection formula rounds
  // it to x = 4857.199999999999, inside the line; the shared point counts.
  double ex[2] = {4909.0, 4857.2}, ey[2] = {302.3, 1343.6};
  uint32_t ef[2] = {0x80, 0};
  stem_points edge{2, ef, links, ex, ey};
  const int32_t one[2] = {0, 1};
  EXPECT_EQ(stem_path_blocked(2542.3, 1343.6, 4857.2, 1343.6, one, &edge, 11), 0);
  EXPECT_EQ(stem_path_blocked(2542.3, 1343.6, 4857.3, 1343.6, one, &edge, 11), 1007);
  double ix, iy;
  ASSERT_EQ(stem_line_intersection(2542.3, 1343.6, 4857.2, 1343.6, 4909.0, 302.3, 4857.2, 1343.6, &ix, &iy), 0);
  EXPECT_LT(ix, 4857.2);
  EXPECT_EQ(stem_line_intersection(0, 0, 10, 10, 0, 10, 10, 0, &ix, &iy), 0);
  EXPECT_DOUBLE_EQ(ix, 5);
  EXPECT_DOUBLE_EQ(iy, 5);
  EXPECT_EQ(stem_line_intersection(0, 0, 10, 10, 0, 1, 10, 11, &ix, &iy), 1007);
}

TEST(StemSegmentStage, StraighteningRoundsAwayAndFollowsZonesAndTheClosingPoint) {
  struct Case {
    const char* name;
    double x0, x1;  // the left edge's ends (the closing edge)
    double yb0, yb1;  // the bottom edge's ends
    bool zone;
    double left, bottom;
  };
  const Case cases[] = {
      {"100 and 101", 100, 101, 0, 0, false, 101, 0},
      {"-100 and -101", -100, -101, 0, 0, false, -101, 0},
      {"bottom 10 and 13", 0, 0, 10, 13, false, 0, 12},
      {"bottom on a zone value", 0, 0, 10, 13, true, 0, 13},
  };
  for (const Case& c : cases) {
    // Clockwise: start at the top left, left edge last (it closes).
    StemGlyph g({{{c.x0 + 0.0, 1000}, {1000, 1000}, {1000, c.yb1}, {c.x1 + 0.0, c.yb0}}}, {0}, 20, 100);
    ASSERT_EQ(g.status, 0) << c.name;
    if (c.zone) g.addZones({{-500, -500, 1}, {13, 0, 1}});
    ASSERT_EQ(g.createTables(), 0);
    ASSERT_EQ(g.segmentStage(g.runs()[0]), 0) << c.name;
    const stem_points& p = g.glyph.points;
    // Points 3 (x1, yb0) and 4 (closing, = start) form the left edge;
    // straightening moves the start point too.
    EXPECT_EQ(p.x[3], c.left) << c.name;
    EXPECT_EQ(p.x[4], c.left) << c.name;
    EXPECT_EQ(p.x[0], c.left) << c.name;
    EXPECT_EQ(p.y[2], c.bottom) << c.name;
    EXPECT_EQ(p.y[3], c.bottom) << c.name;
  }
}

TEST(StemSegmentStage, SidesFollowTheContourSense) {
  // The same clockwise box as an outer contour (sign -1) and as a hole.
  for (int32_t depth : {0, 1}) {
    StemGlyph g({box(0, 0, 500, 800)}, {depth});
    ASSERT_EQ(g.createTables(), 0);
    ASSERT_EQ(g.segmentStage(g.runs()[0]), 0);
    const stem_candidate_table& v = g.vertical();
    ASSERT_EQ(v.count, 2);
    // Sorted: x = 0 first.
    EXPECT_EQ(v.entries[0].flags & 3, depth == 0 ? 0x2 : 0x1);
    EXPECT_EQ(v.entries[1].flags & 3, depth == 0 ? 0x1 : 0x2);
    const stem_candidate_table& h = g.horizontal();
    ASSERT_EQ(h.count, 2);
    EXPECT_EQ(h.entries[0].flags & 0xC, depth == 0 ? 0x4 : 0x8);
  }
}

TEST(StemSegmentStage, Pairing) {
  struct Case {
    const char* name;
    std::vector<Contour> contours;
    std::vector<int32_t> depths;
    std::vector<std::tuple<double, double, uint16_t>> zones;
    // expected (master position, child position, child target) per table
    std::vector<std::tuple<double, double, double>> vertical, horizontal;
  };
  const std::vector<Case> cases = {
      {"a box taller than wide: a vertical stem only", {box(0, 0, 500, 800)}, {0}, {}, {{0, 500, 500}}, {}},
      {"a box wider than tall: a horizontal stem only", {box(0, 0, 800, 500)}, {0}, {}, {}, {{0, 500, 500}}},
      {"equal lengths: the left edge is master, rounded to the grid",
       {box(0.4, 0, 300.2, 800)}, {0}, {}, {{0.4, 300.2, 300}}, {}},
      {"the longer edge is master",
       {{{100, 0}, {0, 100}, {0, 900}, {100, 1000}, {300, 1000}, {300, 0}}}, {0}, {}, {{300, 0, 0}},
       {{0, 1000, 1000}}},
      {"a bracket: the stroke beside the notch",
       {{{0, 0}, {0, 1000}, {300, 1000}, {300, 800}, {200, 800}, {200, 200}, {300, 200}, {300, 0}}},
       {0}, {}, {{0, 200, 200}}, {}},
      {"both horizontal edges in zones: nothing recorded",
       {box(0, 0, 800, 500)}, {0}, {{0, 0, 2}, {500, 510, 1}}, {}, {}},
      {"the bottom edge in a zone is master",
       {box(0, 0, 800, 500)}, {0}, {{0.5, -5, 2}}, {}, {{0, 500, 495}}},
      {"the top edge in a zone is master",
       {box(0, 0, 800, 500)}, {0}, {{500, 505, 1}}, {}, {{500, 0, 5}}},
      {"an outer contour and its hole: two stems each way",
       {box(0, 0, 1000, 1000), box(200, 200, 800, 800)}, {0, 1}, {},
       {{0, 200, 200}, {1000, 800, 800}}, {{0, 200, 200}, {1000, 800, 800}}},
  };
  for (const Case& c : cases) {
    StemGlyph g(c.contours, c.depths);
    ASSERT_EQ(g.status, 0) << c.name;
    if (!c.zones.empty()) g.addZones(c.zones);
    ASSERT_EQ(g.createTables(), 0);
    for (const auto& run : g.runs()) ASSERT_EQ(g.segmentStage(run), 0) << c.name;
    for (int dir = 0; dir < 2; ++dir) {
      const stem_candidate_table& t = dir ? g.horizontal() : g.vertical();
      const auto& want = dir ? c.horizontal : c.vertical;
      const auto got = pairsOf(t);
      ASSERT_EQ(got.size(), want.size()) << c.name << (dir ? " horizontal" : " vertical");
      for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(t.entries[got[i].first].position, std::get<0>(want[i]), 1e-4) << c.name;
        EXPECT_NEAR(t.entries[got[i].second].position, std::get<1>(want[i]), 1e-4) << c.name;
        EXPECT_EQ(t.entries[got[i].second].target, std::get<2>(want[i])) << c.name;
      }
    }
  }
}

TEST(StemSegmentStage, NearerLeftEdgeWinsAndTheOuterOneIsAttached) {
  // Left edges at x = 0 (y 0..1000) and x = 100 (y 1100..2000), one right
  // edge at x = 300 (y 0..2000): both left edges pair with it; the nearer
  // one is recorded, and the outer one joins the right edge (the longer,
  // so the master) as a second child.
  StemGlyph g({{{0, 0}, {0, 1000}, {100, 1100}, {100, 2000}, {300, 2000}, {300, 0}}}, {0});
  ASSERT_EQ(g.createTables(), 0);
  ASSERT_EQ(g.segmentStage(g.runs()[0]), 0);
  const stem_candidate_table& v = g.vertical();
  ASSERT_EQ(v.count, 3);
  const auto pairs = pairsOf(v);
  ASSERT_EQ(pairs.size(), 2u);
  EXPECT_EQ(v.entries[pairs[0].first].position, 300);
  EXPECT_EQ(v.entries[pairs[0].second].position, 100);
  EXPECT_EQ(v.entries[pairs[0].second].target, 100);
  EXPECT_EQ(v.entries[pairs[1].second].position, 0);
  EXPECT_EQ(v.entries[pairs[1].second].target, 0);
}

TEST(StemSegmentStage, ShortEdgesAgainstTheWidth) {
  // A left edge x = 0 (y 1000..2000) and a right edge x = 1000 ending at
  // y = 2000, 200 long (0.2 x the width) or 199.
  for (double len : {200.0, 199.0}) {
    StemGlyph g({{{200, 0}, {0, 1000}, {0, 2000}, {1000, 2000}, {1000, 2000 - len}, {400, 0}}}, {0});
    ASSERT_EQ(g.createTables(), 0);
    ASSERT_EQ(g.segmentStage(g.runs()[0]), 0);
    ASSERT_EQ(g.vertical().count, 2);
    EXPECT_EQ(pairsOf(g.vertical()).size(), len == 200.0 ? 1u : 0u) << len;
  }
}

namespace {

// A staircase of six left edges, each 250 long, against one right edge:
// the right edge gets six children, so its link list grows.
std::vector<Contour> staircase() {
  Contour c;
  for (int i = 0; i < 6; ++i) {
    c.push_back({20.0 * i, 300.0 * i});
    c.push_back({20.0 * i, 300.0 * i + 250});
  }
  c.push_back({1000, 1800});
  c.push_back({1000, 0});
  return {c};
}

}  // namespace

TEST(StemSegmentStage, OneMasterCollectsSeveralChildren) {
  StemGlyph g(staircase(), {0});
  ASSERT_EQ(g.createTables(), 0);
  ASSERT_EQ(g.segmentStage(g.runs()[0]), 0);
  const stem_candidate_table& v = g.vertical();
  ASSERT_EQ(v.count, 7);
  EXPECT_EQ(v.entries[6].position, 1000);
  EXPECT_EQ(v.entries[6].link_count, 6);
  EXPECT_EQ(v.entries[6].link_capacity, 10);
  EXPECT_EQ(v.entries[6].links[0], 5);  // the nearest step first
}

TEST(StemSegmentStage, EveryAllocationFailureGives1004AndFreesCleanly) {
  // The sort of a table never allocates; the links of a master with more
  // than five children grow.
  const std::vector<Contour> contours = staircase();
  int64_t total = 0;
  {
    StemGlyph g(contours, {0});
    ASSERT_EQ(g.createTables(), 0);
    stem_alloc_count();
    ASSERT_EQ(g.segmentStage(g.runs()[0]), 0);
    total = stem_alloc_count();
  }
  for (int64_t k = 0; k < total; ++k) {
    StemGlyph g(contours, {0});
    ASSERT_EQ(g.createTables(), 0);
    stem_alloc_fail_at(k);
    EXPECT_EQ(g.segmentStage(g.runs()[0]), 1004) << k;
    stem_alloc_count();
  }
}

}  // namespace stem_segments_test
