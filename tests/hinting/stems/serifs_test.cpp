// The extended run's stages on glyphs built in code: serifs at the zones,
// contour start points and slanted corners; and the parameters from a
// settings block, zones from metrics and the IK exchange.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "hinting/stems/stemik.h"
#include "hinting/stems/stemserifs.h"
#include "tests/hinting/stems/stemfixture.h"

namespace stem_serifs_test {

using stemtest::Contour;
using stemtest::Pt;
using stemtest::StemGlyph;

namespace {

// A slab-serifed I, clockwise from its bottom left: stem 600..1400, serifs
// 0..2000 of height `h` on the baseline and under the cap height 5300.
Contour serifI(double h = 400, double stemLean = 0) {
  return {{0, 0},           {0, h},         {600, h},           {600 + stemLean, 5300 - h}, {0, 5300 - h},
          {0, 5300},        {2000, 5300},   {2000, 5300 - h},   {1400 + stemLean, 5300 - h}, {1400, h},
          {2000, h},        {2000, 0}};
}

// Zones (baseline and cap height) and the serif band of the extended run.
void prepare(StemGlyph& g, std::vector<std::tuple<double, double, uint16_t>> zones = {
                               {0, 0, STEM_ZONE_BOTTOM}, {5300, 5300, STEM_ZONE_TOP}}) {
  g.addZones(zones);
  stem_snap_table t;
  stem_snap_table_clear(&t);
  ASSERT_EQ(stem_snap_table_seed(&t, 100, 2000), 0);
  stem_band_from_table(g.params.serif_band, &t, g.params.flags);
  stem_snap_table_free(&t);
}

std::vector<int32_t> withFlag(const StemGlyph& g, uint32_t bit) {
  std::vector<int32_t> out;
  for (int32_t i = 0; i < g.n(); ++i)
    if (g.glyph.points.flags[i] & bit) out.push_back(i);
  return out;
}

}  // namespace

TEST(StemSerifs, SlabSerifsOfAnIAreFoundAndLinkedToTheirZones) {
  StemGlyph g({serifI()}, {0});
  ASSERT_EQ(g.status, 0);
  prepare(g);
  EXPECT_NEAR(g.params.serif_band[0], 1050, 1e-9);
  EXPECT_NEAR(g.params.serif_band[1], 950, 1e-9);
  ASSERT_EQ(stem_serif_stage(&g.glyph, &g.params, &g.counts), 0);
  EXPECT_EQ(g.counts.serifs, 4);
  EXPECT_EQ(g.counts.serifs_total, 4);
  // Tips: the four outer bottom and top corners (the closing point for the
  // first, with its start twin).
  EXPECT_EQ(withFlag(g, STEM_PT_SERIF_TIP), (std::vector<int32_t>{0, 5, 6, 11, 12}));
  EXPECT_EQ(withFlag(g, STEM_PT_SERIF_ROOT), (std::vector<int32_t>{2, 3, 8, 9}));
  for (int32_t tip : withFlag(g, STEM_PT_SERIF_TIP)) {
    EXPECT_TRUE(g.glyph.points.flags[tip] & STEM_PT_ZONE) << tip;
    const int32_t zone = 65535 - g.glyph.points.link[tip];
    ASSERT_TRUE(zone == 0 || zone == 1) << tip;
    EXPECT_LT(std::fabs(g.glyph.points.y[tip] - g.params.zones.entries[zone].value), g.params.zone_tolerance);
  }
  // Roots link to their tips; the serif's points are inside, roots not.
  EXPECT_EQ(g.glyph.points.link[2], 12);
  EXPECT_EQ(g.glyph.points.link[9], 11);
  for (int32_t i : {10, 11, 1, 12}) EXPECT_TRUE(g.glyph.points.flags[i] & STEM_PT_IN_SERIF) << i;
  for (int32_t i : {2, 9}) EXPECT_FALSE(g.glyph.points.flags[i] & STEM_PT_IN_SERIF) << i;
}

TEST(StemSerifs, CasesWithoutSerifs) {
  struct Case {
    const char* what;
    Contour contour;
    std::vector<std::tuple<double, double, uint16_t>> zones;
    double tolerance;  // 0: the setup's
  };
  const std::vector<Case> cases = {
      {"no zones", serifI(), {}, 0},
      // Serifs 100 units longer than the band's upper end (2000).
      {"serif band", {{0, 0}, {0, 400}, {2600, 400}, {2600, 4900}, {0, 4900}, {0, 5300}, {6000, 5300}, {6000, 4900},
                      {3400, 4900}, {3400, 400}, {6000, 400}, {6000, 0}},
       {{0, 0, STEM_ZONE_BOTTOM}, {5300, 5300, STEM_ZONE_TOP}}, 0},
      // The stem side leans by 2 degrees: no root within the walk.
      {"leaning stem side", serifI(400, 4500 * std::tan(2 * 3.14159265 / 180)),
       {{0, 0, STEM_ZONE_BOTTOM}, {5300, 5300, STEM_ZONE_TOP}}, 0},
      // The flat segments lie exactly T (the tolerance) from the zones.
      {"flat segment exactly T away", serifI(), {{-340, -340, STEM_ZONE_BOTTOM}, {5640, 5640, STEM_ZONE_TOP}}, 340},
  };
  for (const Case& c : cases) {
    StemGlyph g({c.contour}, {0});
    prepare(g, c.zones);
    if (c.tolerance) g.params.zone_tolerance = c.tolerance;
    ASSERT_EQ(stem_serif_stage(&g.glyph, &g.params, &g.counts), 0);
    if (std::string(c.what) == "leaning stem side") {
      // Only the top serifs, whose stem side stays vertical, are found.
      EXPECT_EQ(g.counts.serifs, 0) << c.what;
      continue;
    }
    EXPECT_EQ(g.counts.serifs, 0) << c.what;
    EXPECT_TRUE(withFlag(g, STEM_PT_SERIF_TIP).empty()) << c.what;
  }
}

TEST(StemSerifs, TopEdgeRisingExactlySevenTenthsIsFlat) {
  for (const double rise : {0.7, 0.75}) {
    // The bottom serif's top edge rises by `rise` times its run towards the
    // stem: 600 run from (0, 400) to (600, 400 + 600 rise).
    const double y = 400 + 600 * rise;
    StemGlyph g({{{0, 0}, {0, 400}, {600, y}, {600, 4900}, {1400, 4900}, {1400, y}, {2000, 400}, {2000, 0}}}, {0});
    prepare(g, {{0, 0, STEM_ZONE_BOTTOM}});
    g.params.serif_reach = 2500;  // the edge's top stays within H
    ASSERT_EQ(stem_serif_stage(&g.glyph, &g.params, &g.counts), 0);
    EXPECT_EQ(g.counts.serifs, rise == 0.7 ? 2 : 0) << rise;
  }
}

TEST(StemSerifs, PointsInsideAnEarlierSerifStopTheSearch) {
  StemGlyph g({serifI()}, {0});
  prepare(g);
  g.glyph.points.flags[10] |= STEM_PT_IN_SERIF;  // the bottom right serif's end
  ASSERT_EQ(stem_serif_stage(&g.glyph, &g.params, &g.counts), 0);
  EXPECT_EQ(g.counts.serifs, 3);
  EXPECT_FALSE(g.glyph.points.flags[9] & STEM_PT_SERIF_ROOT);
}

TEST(StemStartPoints, FindFlaggedPoint) {
  StemGlyph g({{{0, 0}, {0, 100}, {100, 100, 14}, {100, 0}}}, {0});
  int32_t k = -1;
  EXPECT_EQ(stem_find_flagged_point(&g.glyph.points, 1, 4, &k, STEM_PT_CURVE), 1);
  EXPECT_EQ(k, 2);
  EXPECT_EQ(stem_find_flagged_point(&g.glyph.points, 3, 4, &k, STEM_PT_CURVE), 0);
  EXPECT_EQ(k, 4);
  k = -1;
  EXPECT_EQ(stem_find_flagged_point(&g.glyph.points, 4, 3, &k, STEM_PT_CURVE), 0);
  EXPECT_EQ(k, -1);
}

TEST(StemStartPoints, ChoiceByCornersTangentsAndTopExtremum) {
  auto coordinates = [](const StemGlyph& g) {
    std::vector<std::pair<double, double>> out;
    for (int32_t i = 0; i < g.n(); ++i) out.emplace_back(g.glyph.points.x[i], g.glyph.points.y[i]);
    return out;
  };
  {
    // A corner start outside serifs is kept.
    StemGlyph g({serifI()}, {0});
    const auto before = coordinates(g);
    stem_choose_contour_starts(&g.glyph.points, g.glyph.contour_count, g.glyph.contour_last_point);
    EXPECT_EQ(coordinates(g), before);
  }
  {
    // After the serifs are found, the start (a serif tip) moves to the
    // first corner outside them: point 2, the root at the foot of the left
    // stem side.
    StemGlyph g({serifI()}, {0});
    prepare(g);
    ASSERT_EQ(stem_serif_stage(&g.glyph, &g.params, &g.counts), 0);
    stem_choose_contour_starts(&g.glyph.points, g.glyph.contour_count, g.glyph.contour_last_point);
    EXPECT_EQ(g.glyph.points.x[0], 600);
    EXPECT_EQ(g.glyph.points.y[0], 400);
    EXPECT_EQ(g.glyph.points.flags[0] & STEM_PT_TYPE_BITS, STEM_PT_START);
    EXPECT_TRUE(g.glyph.points.flags[12] & STEM_PT_CORNER);
    EXPECT_EQ(g.glyph.points.x[12], 600);
    // Root links still name their tips' coordinates.
    for (int32_t i = 0; i < g.n(); ++i) {
      if (!(g.glyph.points.flags[i] & STEM_PT_SERIF_ROOT)) continue;
      const int32_t tip = g.glyph.points.link[i];
      EXPECT_TRUE(g.glyph.points.flags[tip] & STEM_PT_SERIF_TIP) << i;
    }
  }
  {
    // Only serif corners: a tangent point leading into a straight piece.
    StemGlyph g({{{0, 0}, {0, 1000, 15}, {500, 1500, 14}, {1000, 1000, 15}, {1000, 0}}}, {0});
    // The closing corner and the first tangent point inside serifs; the
    // corner at 4 leads into one.
    for (int32_t i : {0, 1, 5}) g.glyph.points.flags[i] |= STEM_PT_IN_SERIF;
    stem_choose_contour_starts(&g.glyph.points, g.glyph.contour_count, g.glyph.contour_last_point);
    EXPECT_EQ(g.glyph.points.x[0], 1000);
    EXPECT_EQ(g.glyph.points.y[0], 1000);
  }
  {
    // Curve points only, the top extremum at first + 3: it comes first.
    Contour c;
    for (int i = 0; i < 12; ++i) {
      const double t = -3.14159265 / 2 - 2 * 3.14159265 * i / 12;  // clockwise from (0, -1000)... top at i = 3
      c.push_back({1000 * std::cos(t), 1000 * std::sin(t), 14});
    }
    // From the bottom clockwise: left at 3, top at 6. Start at 3 so the top
    // is at index 3.
    Contour rotated(c.begin() + 3, c.end());
    rotated.insert(rotated.end(), c.begin(), c.begin() + 3);
    StemGlyph g({rotated}, {0});
    ASSERT_TRUE(g.glyph.points.flags[3] & STEM_PT_Y_EXTREMUM_B);
    stem_choose_contour_starts(&g.glyph.points, g.glyph.contour_count, g.glyph.contour_last_point);
    EXPECT_NEAR(g.glyph.points.y[0], 1000, 1e-3);
    EXPECT_EQ(g.glyph.points.x[12], g.glyph.points.x[0]);
    EXPECT_EQ(g.glyph.points.y[12], g.glyph.points.y[0]);
    EXPECT_TRUE(g.glyph.points.flags[12] & STEM_PT_CURVE);
  }
}

TEST(StemStartPoints, RotationRenumbersLinks) {
  // Two contours: points 0..9 and 10..20.
  Contour a, b;
  for (int i = 0; i < 9; ++i) a.push_back({double(i * 100), double(i % 2 * 100)});
  for (int i = 0; i < 10; ++i) b.push_back({double(i * 100), 5000.0 + i % 3 * 100});
  StemGlyph g({a, b}, {0, 0});
  // The second contour is 10..20.
  int32_t r[2];
  stem_contour_range(g.glyph.contour_last_point, 1, r);
  const int32_t first = r[0], last = r[1], k = first + 3;
  ASSERT_EQ(first, 10);
  ASSERT_EQ(last, 20);
  stem_points& p = g.glyph.points;
  const std::vector<std::pair<int32_t, int32_t>> links = {
      {first + 5, first + 2}, {first + 3, last}, {first + 1, first + 8}, {4, 4}, {65535, 65535}};
  for (size_t i = 0; i < links.size(); ++i) p.link[i] = links[i].first;
  stem_rotate_contour(&p, first, last, k);
  for (size_t i = 0; i < links.size(); ++i) EXPECT_EQ(p.link[i], links[i].second) << i;
  EXPECT_EQ(p.x[first], 300);
  EXPECT_EQ(p.flags[first] & STEM_PT_TYPE_BITS, STEM_PT_START);
  EXPECT_EQ(p.x[last], 300);
  EXPECT_TRUE(p.flags[last] & STEM_PT_CORNER);
  // The old start point sits at last - 3 with its true type.
  EXPECT_EQ(p.x[last - 3], 0);
  EXPECT_TRUE(p.flags[last - 3] & STEM_PT_CORNER);
}

TEST(StemSlantedCorners, Classes) {
  struct Case {
    const char* what;
    Contour contour;
    int32_t point;
    uint32_t kind;  // 0: unmarked
  };
  const Case cases[] = {
      // Apex of a caret: reached rising, left falling, both towards +x.
      {"class 4", {{0, 0}, {500, 1500}, {1000, 0}, {500, -200}}, 1, STEM_PT_MARK_8000},
      {"incoming within a degree of vertical", {{0, 0}, {10, 1500}, {1000, 0}, {500, -200}}, 1, 0},
      {"class 1", {{0, 2000}, {-500, 1000}, {0, 0}, {500, 1000}}, 1, STEM_PT_MARK_4000},
      {"class 3", {{0, 1500}, {-500, 0}, {-1000, 1500}, {-500, 2000}}, 1, STEM_PT_MARK_8000},
  };
  for (const Case& c : cases) {
    StemGlyph g({c.contour}, {0});
    prepare(g);
    int32_t counters[2] = {0, 0};
    EXPECT_EQ(stem_mark_slanted_corners(&g.glyph, &g.params, counters), 1);
    const uint32_t f = g.glyph.points.flags[c.point] & (STEM_PT_MARK_4000 | STEM_PT_MARK_8000);
    EXPECT_EQ(f, c.kind) << c.what;
  }
  {
    // A point starting a horizontal straight segment is never marked.
    StemGlyph g({{{0, 0}, {500, 1500}, {1000, 0}, {500, -200}}}, {0});
    prepare(g);
    g.glyph.points.flags[1] |= STEM_PT_HORIZONTAL;
    int32_t counters[2] = {0, 0};
    int32_t a = 0, b = 1, c = 2;
    EXPECT_EQ(stem_classify_corner(&g.glyph, a, b, c, 0, counters, &g.params), 0);
    EXPECT_EQ(counters[0] + counters[1], 0);
  }
  {
    // A class 4 corner near a zone is attached to it.
    StemGlyph g({{{0, 5000}, {500, 5250}, {1000, 5000}, {500, 4000}}}, {0});
    prepare(g);
    int32_t counters[2] = {0, 0};
    ASSERT_EQ(stem_classify_corner(&g.glyph, 0, 1, 2, 0, counters, &g.params), 1);
    EXPECT_EQ(counters[1], 1);
    EXPECT_TRUE(g.glyph.points.flags[1] & STEM_PT_ZONE);
    EXPECT_EQ(g.glyph.points.link[1], 65535 - 1);
  }
}

// ---- Settings, zones and the IK exchange ----

namespace {

struct Settings {
  std::vector<std::vector<int32_t>> ints = std::vector<std::vector<int32_t>>(80);
  std::vector<std::vector<float>> floats = std::vector<std::vector<float>>(80);
  std::vector<stem_settings_slot> slots = std::vector<stem_settings_slot>(80);
  stem_settings_block block() {
    for (size_t i = 0; i < slots.size(); ++i) {
      slots[i].ints = ints[i].empty() ? nullptr : ints[i].data();
      slots[i].floats = floats[i].empty() ? nullptr : floats[i].data();
      slots[i].length = int32_t(std::max(ints[i].size(), floats[i].size()));
    }
    return {slots.data(), int32_t(slots.size())};
  }
};

}  // namespace

TEST(StemSettings, ModeCodesAndGrid) {
  const std::tuple<int32_t, int32_t, int32_t, int32_t, uint16_t> cases[] = {
      // mode, second mode, third mode, slot 74 -> flags
      {14, 0, 0, 0, 0x4009}, {11, 0, 0, 0, 0x5},   {24, 0, 0, 0, 0x8000}, {26, 0, 0, 0, 0xC000},
      {7, 11, 3, 1, 0x710},  {12, 1, 0, 0, 0x209}, {22, 10, 0, 0, 0x50}};
  for (const auto& [mode, second, third, s74, flags] : cases) {
    Settings s;
    s.ints[8] = {mode};
    s.ints[6] = {second};
    s.ints[19] = {third};
    s.ints[74] = {s74};
    const stem_settings_block b = s.block();
    stem_params p{};
    stem_params_flags_from_modes(&p, &b);
    EXPECT_EQ(uint16_t(p.flags), flags) << mode;
  }
  Settings s;
  s.ints[8] = {26};
  s.ints[33] = {100};
  s.ints[34] = {50};
  s.floats[16] = {2048.5f};
  s.floats[20] = {1700};
  s.floats[78] = {1.0f};
  const stem_settings_block b = s.block();
  stem_params p{};
  ASSERT_EQ(stem_params_from_settings(&p, &b), 0);
  EXPECT_EQ(p.em_int[0], 2048);
  EXPECT_EQ(p.em_int[1], 2048);
  EXPECT_DOUBLE_EQ(p.x_unit, 2048.5 / 2048);
  EXPECT_DOUBLE_EQ(p.zone_tolerance, 340);
  EXPECT_EQ(p.dot_distance, 0);
  EXPECT_DOUBLE_EQ(p.half_height, 2048.5 * 0.22);
}

TEST(StemSettings, ZonesFromMetrics) {
  Settings s;
  s.ints[3] = {7000, 10000, 3000};  // x height, cap height, descender
  s.floats[70] = {0.4f, -3000.2f, -500};
  s.ints[72] = {3};
  s.floats[69] = {10400, 7000.3f};
  s.ints[71] = {2};
  const stem_settings_block b = s.block();
  stem_params p{};
  stem_params_clear_arrays(&p);
  p.y_unit = 1;
  p.flags = 0x40;
  const uint8_t extra[] = {2, 0, 0x10, 0x27, 0xff};  // two zones claimed, one held: 10000
  ASSERT_EQ(stem_zones_from_metrics(&p, &b, extra, sizeof extra), 0);
  // Baseline, 7000, 10000, -3000, the extra 10000; the bottoms 0.4 (the
  // baseline's target) and -3000.2 (the descender's) mark those; -500 is
  // new; the tops 10400 new, 7000.3 marks the x height.
  ASSERT_EQ(p.zones.count, 7);
  const double values[] = {0, 7000, 10000, -3000, 10000, -500, 10400};
  const uint16_t kinds[] = {STEM_ZONE_BOTTOM, STEM_ZONE_TOP, STEM_ZONE_TOP, STEM_ZONE_BOTTOM, 0, STEM_ZONE_BOTTOM,
                            STEM_ZONE_TOP};
  for (int i = 0; i < 7; ++i) {
    EXPECT_NEAR(p.zones.entries[i].value, values[i], 1e-3) << i;
    EXPECT_EQ(p.zones.kinds[i], kinds[i]) << i;
  }
  stem_params_free_arrays(&p);
  EXPECT_EQ(p.zones.entries, nullptr);
  // Without metrics' kinds (slot 75) and without the 0x40 flag.
  s.ints[75] = {1};
  const stem_settings_block b2 = s.block();
  p.flags = 0;
  ASSERT_EQ(stem_zones_from_metrics(&p, &b2, extra, sizeof extra), 0);
  EXPECT_EQ(p.zones.count, 6);
  EXPECT_EQ(p.zones.kinds[2], 0);
  EXPECT_EQ(p.zones.kinds[1], STEM_ZONE_TOP);  // from the top value 7000.3
  EXPECT_EQ(p.zones.kinds[0], STEM_ZONE_BOTTOM);
  stem_params_free_arrays(&p);
}

namespace {

// An IK character of two contours (4 and 3 points) in the written layout.
struct IkChar {
  std::vector<int16_t> types = {12, 13, 14, 13, 12, 15, 13};
  std::vector<float> x = {0, 0, 100, 0, 500, 600, 500}, y = {0, 100, 100, 0, 0, 50, 0};
  std::vector<float> header = std::vector<float>(17, 0);
  std::vector<int16_t> directory = {0, 14, 0, 0, -1, 1, 7, 4, 0, 0, 1, 2, 8, 3};
  IkChar() {
    header[2] = 3;  // s = 2
    header[3] = 42;
    header[6] = 5;
    header[16] = 6;
    header[7] = 7;
    for (int k = 0; k < 8; ++k) header[size_t(8 + k)] = float(k * 10);
  }
  stem_ik_character view() {
    return {types.data(),  x.data(),         y.data(), int32_t(types.size()), header.data(), int32_t(header.size()),
            directory.data(), int32_t(directory.size())};
  }
};

}  // namespace

TEST(StemIkExchange, ReadsAndWritesBack) {
  IkChar c;
  stem_ik_character ik = c.view();
  stem_glyph g{};
  ASSERT_EQ(stem_glyph_from_ik(&g, &ik), 0);
  EXPECT_EQ(g.contour_count, 2);
  EXPECT_EQ(g.contour_last_point[0], 3);
  EXPECT_EQ(g.contour_last_point[1], 6);
  EXPECT_EQ(g.contour_flags[0], 0x1 | 0x4);  // sense 1, negative orientation
  EXPECT_EQ(g.contour_flags[1], 0x2 | 0x8);
  EXPECT_EQ(g.contour_sense[1], 2);
  EXPECT_EQ(g.contour_extra[0], 7);
  EXPECT_EQ(g.glyph_tag, 42);
  EXPECT_EQ(g.point_count, 7);
  EXPECT_EQ(g.word1, 5);
  EXPECT_EQ(g.word2, 6);
  EXPECT_EQ(g.y_max, 70);
  EXPECT_EQ(g.points.flags[2], STEM_PT_CURVE);
  EXPECT_EQ(g.points.flags[5], STEM_PT_TANGENT);

  IkChar out;
  std::fill(out.types.begin(), out.types.end(), 0);
  std::fill(out.x.begin(), out.x.end(), 0);
  std::fill(out.header.begin() + 3, out.header.end(), 0);
  std::fill(out.directory.begin() + 2, out.directory.end(), 0);
  stem_ik_character w = out.view();
  stem_glyph_header_to_ik(&g, &w);
  stem_contours_to_ik(&g, &w);
  stem_points_to_ik(&g, &w);
  EXPECT_EQ(out.types, c.types);
  EXPECT_EQ(out.x, c.x);
  EXPECT_EQ(out.header, c.header);
  stem_glyph back{};
  ASSERT_EQ(stem_glyph_from_ik(&back, &w), 0);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(back.contour_last_point[i], g.contour_last_point[i]);
    EXPECT_EQ(back.contour_sense[i], g.contour_sense[i]);
    EXPECT_EQ(back.contour_extra[i], g.contour_extra[i]);
    EXPECT_EQ(back.contour_flags[i] & 0xC, g.contour_flags[i] & 0xC);
  }
  stem_glyph_free(&g);
  stem_glyph_free(&back);
}

TEST(StemIkExchange, RefusesCharactersThatDoNotFit) {
  struct Case {
    const char* what;
    void (*spoil)(IkChar&);
    int16_t status;
  };
  const Case cases[] = {
      {"directory longer than given", [](IkChar& c) { c.directory[1] = 20; }, 7006},
      {"header offset past the header", [](IkChar& c) { c.header[2] = 5; }, 7006},
      {"negative header offset", [](IkChar& c) { c.header[2] = 0; }, 7006},
      {"contour counts not summing to the point count", [](IkChar& c) { c.directory[13] = 4; }, 7006},
      {"more points than the arrays", [](IkChar& c) { c.header[7] = 9, c.directory[13] = 5; }, 7006},
      {"negative contour count", [](IkChar& c) { c.directory[7] = -1, c.directory[13] = 8; }, 7006},
      {"empty contour", [](IkChar& c) { c.directory[7] = 0, c.directory[13] = 7; }, 7006},
      {"bad point type", [](IkChar& c) { c.types[4] = 16; }, 1012},
  };
  for (const Case& k : cases) {
    IkChar c;
    k.spoil(c);
    stem_ik_character ik = c.view();
    stem_glyph g{};
    EXPECT_EQ(stem_glyph_from_ik(&g, &ik), k.status) << k.what;
    if (k.status == 7006) {
      EXPECT_EQ(g.contour_flags, nullptr) << k.what;
      EXPECT_EQ(g.points.x, nullptr) << k.what;
    } else {
      EXPECT_EQ(g.points.flags[3], STEM_PT_CORNER);  // filled up to the bad type
    }
    stem_glyph_free(&g);
  }
}

TEST(StemIkExchange, ByteReaders) {
  const uint8_t bytes[] = {0x34, 0x12, 0xff, 0xff};
  int16_t v = 0;
  EXPECT_EQ(read_short_advance(&v, bytes), bytes + 2);
  int16_t expected;
  std::memcpy(&expected, bytes, 2);
  EXPECT_EQ(v, expected);
  EXPECT_EQ(read_host_short(bytes + 2), -1);
}

}  // namespace stem_serifs_test
