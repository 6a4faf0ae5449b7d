// Zone and point preparation and the stem finder: pairs from the hint
// table, zone codes, the moved mark of a contour start, ghost stems at the
// alignment heights and overshoots, the sort and its renumbering, and the
// refusal of more pairs or stems than the lists hold.
#include "hinting/pshints/psstems.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hinting/truetype/hintlists.h"
#include "tests/hinting/truetype/records.h"

namespace psstems_test {

using namespace ttrecords_support;

struct Prepared {
  std::vector<int16_t> labels;
  std::vector<float> x, y;
  std::vector<uint16_t> flags;
  std::vector<int32_t> codes;
  ps_pair_list h{}, v{};
  int16_t status = 0;
  explicit Prepared(ik_char* ch) {
    const size_t n = size_t(ch->points.count);
    labels.resize(n), x.resize(n), y.resize(n), flags.resize(n), codes.resize(n);
    status = fogl2intbs(ch, labels.data(), x.data(), y.data(), flags.data(), codes.data(), 1, &h, &v);
  }
};

void add(Record& r, int type, std::vector<int16_t> item) { ASSERT_EQ(AppInst(type, item.data(), r.get()), 0); }

std::vector<Pt> nine() {
  return {{12, 0, 0}, {13, 100, 0}, {14, 150, 50}, {13, 100, 100}, {13, 50, 120},
          {13, 0, 100}, {13, -10, 50}, {13, -5, 10}, {13, 0, 0}};
}

TEST(HintZones, PairsAndZoneCodes) {
  Record r({nine()});
  add(r, 3, {7, 1});
  add(r, 3, {2, 0});  // off-curve: ignored
  add(r, 3, {4, 4});  // unknown zone index
  add(r, 8, {0, 2});  // moves to the closing point
  add(r, 8, {2, 1});  // off-curve: ignored without a message
  add(r, 4, {12, 30, -1});
  add(r, 9, {3, 5, -1});
  add(r, 11, {6, 7, 0});
  add(r, 5, {1, 6, -1});
  add(r, 10, {4, 5, -1});
  testing::internal::CaptureStdout();
  Prepared p(r.get());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "UNKNOWN FOGL INDEX 4\n");
  EXPECT_EQ(p.status, 0);
  ASSERT_EQ(p.h.count, 4);
  const uint16_t h[4][2] = {{7, 0xFFFD}, {30, 12}, {5, 3}, {7, 6}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(p.h.pairs[i][0], h[i][0]) << i;
    EXPECT_EQ(p.h.pairs[i][1], h[i][1]) << i;
  }
  ASSERT_EQ(p.v.count, 2);
  EXPECT_EQ(p.v.pairs[0][0], 6);
  EXPECT_EQ(p.v.pairs[1][0], 5);
  EXPECT_EQ(p.flags[8], 0x4048);
  EXPECT_EQ(p.codes[8], 0xFFFF);
  EXPECT_EQ(p.flags[0], 0);
  EXPECT_EQ(p.flags[2], PS_OFF_CURVE);
  EXPECT_EQ(p.codes[2], -1);
  // The stream carries the mark on the contour's start.
  std::vector<uint8_t> s(200);
  std::vector<int16_t> rx(9), ry(9);
  ASSERT_EQ(intbs2extbs(p.x.data(), p.y.data(), p.flags.data(), p.codes.data(), 9, s.data(), 200, PS_ZONE_THRESHOLD, 0,
                        rx.data(), ry.data()),
            0);
  std::vector<ps_point> rec(12);
  ps_decode_state st{3, 3, 1, 0, 0, 0, 0};
  ASSERT_EQ(extbs2points(s.data(), 200, rec.data(), 12, &st, 9, 4, getshort_le(s.data())), 9);
  EXPECT_EQ(uint16_t(rec[0].code), 0xFF);
}

TEST(HintZones, MorePairsThanTheListHoldsAreRefused) {
  std::vector<Pt> pts;
  for (int i = 0; i < 300; ++i) pts.push_back({i == 0 ? 12 : 13, float(i), float(i % 7)});
  pts.push_back({13, 0, 0});
  Record r({pts});
  for (int i = 0; i < 252; ++i) add(r, 4, {int16_t(i), int16_t(i + 1), -1});
  Prepared p(r.get());
  EXPECT_EQ(p.status, 4345);
  EXPECT_EQ(p.h.count, 251);
}

// Records of one contour at the given heights (x spread out), closed.
struct Glyph {
  std::vector<ps_point> r;
  ps_stem_metrics m{};
  ps_stem_zones z{700, 500, -200, 1000, 0};
  ps_pair_list h{}, v{};
  ps_stem_list hs{}, vs{};
  explicit Glyph(const std::vector<std::pair<int, int>>& pts) {
    for (size_t i = 0; i < pts.size(); ++i) {
      ps_point p{};
      p.x = int16_t(pts[i].first), p.y = int16_t(pts[i].second), p.label = i == 0 ? 12 : 13;
      r.push_back(p);
    }
    ps_point end = r[0];
    end.label = -1;
    r.push_back(end);
    int16_t lo = 32767, hi = -32768, left = 32767, right = -32768;
    for (const ps_point& p : r) {
      lo = std::min(lo, p.y), hi = std::max(hi, p.y), left = std::min(left, p.x), right = std::max(right, p.x);
    }
    m.values[1] = int16_t(r.size()), m.values[4] = int16_t(right - left), m.values[5] = lo, m.values[6] = hi;
  }
  void pair(ps_pair_list& l, int a, int b) {
    l.pairs[l.count][0] = uint16_t(a), l.pairs[l.count][1] = uint16_t(b);
    ++l.count;
  }
  int16_t run(int ignore = 0) { return psstemfind(r.data(), &m, &z, ignore, &h, &v, &hs, &vs); }
  std::vector<std::pair<int, int>> stems(const ps_stem_list& l) const {
    std::vector<std::pair<int, int>> out;
    for (int i = 0; i < l.count; ++i) out.push_back({l.position[i], l.width[i]});
    return out;
  }
};
using Stems = std::vector<std::pair<int, int>>;

TEST(HintStems, PairStemHidesTheBaselineGhost) {
  Glyph g({{0, 0}, {100, 0}, {100, 90}, {0, 90}, {0, 600}});
  g.pair(g.h, 2, 1);
  ASSERT_EQ(g.run(), 0);
  EXPECT_EQ(g.stems(g.hs), (Stems{{0, 90}}));
  // Both points, their neighbours on the line, the start and its end record.
  for (int i : {0, 1, 2, 3, 5}) EXPECT_EQ(g.r[size_t(i)].hstem, 1) << i;
  EXPECT_EQ(g.r[4].hstem, 0);
}

TEST(HintStems, StemAtTheXHeightWithoutOvershoot) {
  Glyph g({{0, 0}, {100, 0}, {100, 500}, {50, 520}});
  g.pair(g.h, 2, 3);
  ASSERT_EQ(g.run(), 0);
  EXPECT_EQ(g.stems(g.hs), (Stems{{0, 20}, {500, 20}}));  // the baseline ghost and the pair
}

TEST(HintStems, OvershootAboveTheCapHeight) {
  Glyph g({{0, 0}, {100, 0}, {100, 712}});
  ASSERT_EQ(g.run(), 0);
  EXPECT_EQ(g.stems(g.hs), (Stems{{0, 20}, {692, 20}}));
  EXPECT_EQ(g.r[2].hstem, 2);
}

TEST(HintStems, TopsJustUnderTheCapOrXHeightGetAGhost) {
  // Cap height 700, x height 500: a top less than a ghost's width under
  // either gets a ghost stem at its edge; one further down or at a stem's
  // edge gets none.
  const struct {
    int top;
    Stems stems;
  } cases[] = {{690, {{0, 20}, {670, 20}}}, {681, {{0, 20}, {661, 20}}}, {680, {{0, 20}}},
               {499, {{0, 20}, {479, 20}}}, {470, {{0, 20}}}};
  for (const auto& c : cases) {
    Glyph g({{0, 0}, {100, 0}, {100, c.top}});
    ASSERT_EQ(g.run(), 0);
    EXPECT_EQ(g.stems(g.hs), c.stems) << c.top;
    if (c.stems.size() > 1) EXPECT_EQ(g.r[2].hstem, 2) << c.top;
  }
  Glyph g({{0, 0}, {100, 0}, {100, 650}, {0, 690}});
  g.pair(g.h, 2, 3);
  ASSERT_EQ(g.run(), 0);
  EXPECT_EQ(g.stems(g.hs), (Stems{{0, 20}, {650, 40}}));
}

TEST(HintStems, AShoulderNearTheCapHeightGetsAGhostWhereTheInkLiesBelowIt) {
  // A shoulder at 690 beside a taller part (750, far from every zone):
  // drawn counter-clockwise the ink lies below the shoulder, which gets a
  // ghost stem at its edge, both its points on it; drawn the other way the
  // shoulder is the top of a counter and gets none.
  const std::vector<std::pair<int, int>> ink = {{0, 0}, {300, 0}, {300, 690}, {200, 690}, {200, 750}, {0, 750}};
  Glyph g(ink);
  ASSERT_EQ(g.run(), 0);
  EXPECT_EQ(g.stems(g.hs), (Stems{{0, 20}, {670, 20}}));
  EXPECT_EQ(g.r[2].hstem, 2);
  EXPECT_EQ(g.r[3].hstem, 2);
  std::vector<std::pair<int, int>> counter(ink.rbegin(), ink.rend() - 1);
  counter.insert(counter.begin(), ink[0]);
  Glyph c(counter);
  ASSERT_EQ(c.run(), 0);
  EXPECT_EQ(c.stems(c.hs), (Stems{{0, 20}}));
  // A bottom shoulder just under the baseline gets its ghost; one just over
  // it gets none, since a ghost's lower edge above 0 marks a top ghost, and
  // pairs with the top as a serif stem instead (as the bottom at -100 does).
  for (int y : {-5, 5}) {
    Glyph b({{0, -100}, {100, -100}, {100, y}, {300, y}, {300, 300}, {0, 300}});
    ASSERT_EQ(b.run(), 0);
    EXPECT_EQ(b.stems(b.hs), y < 0 ? (Stems{{-100, 400}, {-5, 20}, {0, 20}}) : (Stems{{-100, 400}, {0, 20}, {5, 295}}))
        << y;
  }
}

TEST(HintStems, ASerifEndPairsWithTheStrokesFarEdgeWithinReach) {
  // A stroke (x 100 to 190, a pair) with a top serif reaching right to x =
  // end: the serif's end runs up with the ink to its left and pairs with the
  // stroke's left side beside it, up to four stroke widths along a side
  // that runs the serif's whole height.
  const struct {
    int end;
    Stems stems;
  } cases[] = {{300, {{100, 90}, {100, 200}}}, {450, {{100, 90}, {100, 350}}}, {500, {{100, 90}}}};
  for (const auto& c : cases) {
    Glyph g({{100, 0}, {190, 0}, {190, 600}, {c.end, 600}, {c.end, 650}, {100, 650}});
    g.pair(g.v, 1, 0);
    ASSERT_EQ(g.run(), 0);
    EXPECT_EQ(g.stems(g.vs), c.stems) << c.end;
    EXPECT_EQ(g.r[3].vstem, c.stems.size() > 1 ? 2 : 0) << c.end;
    EXPECT_EQ(g.r[1].vstem, 1) << c.end;
  }
}

TEST(HintStems, AGhostStemTakesOnlyTheRecordsOnItsOneEdge) {
  // The baseline ghost (0 to 20) of a glyph standing at 20: its records lie
  // where the ghost has no edge, so none takes it and it is never written
  // off the outline; a glyph on the baseline has its records on it.
  for (int base : {20, 0}) {
    Glyph g({{0, base}, {100, base}, {100, 300}});
    ASSERT_EQ(g.run(), 0);
    EXPECT_EQ(g.stems(g.hs), (Stems{{0, 20}})) << base;
    for (int i : {0, 1}) EXPECT_EQ(g.r[size_t(i)].hstem, base == 0 ? 1 : 0) << base << " " << i;
  }
}

TEST(HintStems, ZonePairAtTheXHeightRaisesItsFlag) {
  // A point at the x height paired with the cap-height zone, no point at
  // the cap height: no stem from the baseline, the x-height ghost instead.
  Glyph g({{0, 0}, {100, 0}, {100, 500}, {0, 500}, {0, 300}});
  g.pair(g.h, 2, 0xFFFE);
  ASSERT_EQ(g.run(), 0);
  EXPECT_EQ(g.stems(g.hs), (Stems{{0, 20}, {480, 20}}));
  EXPECT_EQ(g.r[2].hstem, 2);
  EXPECT_EQ(g.r[4].hstem, 0);
}

TEST(HintStems, TallerThanTheGlyphIsNotAStem) {
  Glyph g({{0, 100}, {100, 100}, {100, 300}});
  g.pair(g.h, 0, 0xFFFC);  // the descender has no point: nothing
  g.r[2].y = 900;          // beyond the glyph's height
  g.pair(g.h, 0, 2);
  ASSERT_EQ(g.run(1), 0);
  EXPECT_EQ(g.stems(g.hs), (Stems{}));
}

TEST(HintStems, SortNarrowerFirstAboveZeroWiderFirstBelow) {
  EXPECT_LT(ps_stem_key(100, 20), ps_stem_key(100, 30));
  EXPECT_LT(ps_stem_key(-10, 30), ps_stem_key(-10, 20));
  Glyph g({{0, 100}, {10, 130}, {20, 120}, {30, -10}, {40, 20}, {50, 10}, {60, 0}});
  g.z = {900, 800, -300, 1000, 0};
  g.pair(g.h, 0, 1);  // (100, 30)
  g.pair(g.h, 0, 2);  // (100, 20)
  g.pair(g.h, 3, 4);  // (-10, 30)
  g.pair(g.h, 3, 5);  // (-10, 20)
  ASSERT_EQ(g.run(1), 0);
  EXPECT_EQ(g.stems(g.hs), (Stems{{-10, 30}, {-10, 20}, {100, 20}, {100, 30}}));
  // Records keep their stems under the new numbers (later pairs overwrite).
  EXPECT_EQ(g.r[1].hstem, 4);
  EXPECT_EQ(g.r[0].hstem, 3);
  EXPECT_EQ(g.r[5].hstem, 2);
}

TEST(HintStems, IgnoredBaselinesLeaveZoneOnlyGlyphsWithout) {
  Glyph g({{0, 0}, {100, 0}, {100, 712}});
  g.r[2].code = int16_t(0xFFFE);
  ASSERT_EQ(g.run(1), 0);
  EXPECT_EQ(g.hs.count, 0);
  ASSERT_EQ(g.run(0), 0);
  EXPECT_EQ(g.stems(g.hs), (Stems{{0, 20}, {692, 20}}));
}

TEST(HintStems, VerticalStemsFromPairsOnly) {
  Glyph g({{0, 0}, {80, 0}, {80, 700}, {0, 700}});
  g.pair(g.v, 1, 0);
  g.pair(g.v, 2, 1);  // width 0: kept in the list
  ASSERT_EQ(g.run(), 0);
  EXPECT_EQ(g.stems(g.vs), (Stems{{0, 80}, {80, 0}}));
  EXPECT_EQ(g.r[3].vstem, 1);  // by its edge
}

TEST(HintStems, MoreStemsThanTheListHoldsAreRefused) {
  // 251 pair stems fill the list; the baseline ghost would be the 252nd.
  std::vector<std::pair<int, int>> pts;
  for (int i = 0; i < 260; ++i) pts.push_back({i, i + 1});
  Glyph g(pts);
  g.m.values[6] = 30000;
  for (int i = 1; i <= 251; ++i) g.pair(g.h, 0, i);
  EXPECT_EQ(g.run(1), 0);
  EXPECT_EQ(g.hs.count, 251);
  EXPECT_EQ(g.run(0), 4345);
  Glyph v(pts);
  v.m.values[4] = 30000;
  for (int i = 1; i <= 251; ++i) v.pair(v.v, 0, i);
  EXPECT_EQ(v.run(1), 0);
  EXPECT_EQ(v.vs.count, 251);
}

}  // namespace psstems_test
