// The autohint drivers with recording fakes of the autohinter's routines:
// what stem recognition receives, how stems become hint items, the pair
// lists, the renumbering failure, the Type 1 record and the hint table
// dump; and both drivers over the installed table.
#include "outline/autohint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "hinting/install.h"
#include "hinting/truetype/hintlists.h"
#include "outline/contourdir.h"
#include "outline/kxb.h"

namespace autohint_test {

namespace {

struct Stem {
  int kind;
  int first, second;  // IK point numbers, 0-based
};

// What the fakes saw and what they answer.
struct Script {
  std::vector<Stem> stems;
  std::vector<std::pair<int, int>> curves[2];
  int16_t reinstrStatus = -1;  // -1: the installed reinstr's
  // seen by stem recognition
  std::vector<int16_t> labels;
  std::vector<float> x, y;
  std::vector<int32_t> depths;
  int pshintCalls = 0;
  float metrics[4] = {};
  int ignoreBaselines = -1;
};
Script* g_script = nullptr;

int16_t fakeStems(int16_t*, int32_t n, const int32_t* depths, int32_t contours, const int16_t* labels, const float* x,
                  const float* y, int32_t* count, stem_records* s, float, const autohint_params*,
                  curve_stem_lists* curves) {
  Script& sc = *g_script;
  sc.labels.assign(labels, labels + n);
  sc.x.assign(x, x + n);
  sc.y.assign(y, y + n);
  sc.depths.assign(depths, depths + contours);
  *count = int32_t(sc.stems.size());
  for (size_t i = 0; i < sc.stems.size(); ++i) {
    s->kinds[i] = sc.stems[i].kind;
    s->widths[i] = 10;
    s->points[4 * i] = sc.stems[i].first;
    s->points[4 * i + 2] = sc.stems[i].second;
  }
  for (int l = 0; l < 2; ++l) {
    curves->count[l] = int32_t(sc.curves[l].size());
    curves->pairs[l] = static_cast<int32_t*>(std::malloc(sizeof(int32_t) * 2 * (sc.curves[l].size() + 1)));
    for (size_t i = 0; i < sc.curves[l].size(); ++i) {
      curves->pairs[l][2 * i] = sc.curves[l][i].first;
      curves->pairs[l][2 * i + 1] = sc.curves[l][i].second;
    }
  }
  return 0;
}

int16_t fakeReinstr(const hint_list* source, hint_list** dest, int32_t n, const int32_t* map) {
  if (g_script->reinstrStatus >= 0) return g_script->reinstrStatus;
  return reinstr(source, dest, n, map);
}

int16_t fakePshint(ik_char*, float em, float cap, float xh, float desc, int32_t* hints, int32_t* groups,
                   int32_t* const arrays[6], void**, void** kept, int32_t* const[4], int ignore) {
  Script& sc = *g_script;
  ++sc.pshintCalls;
  sc.metrics[0] = em, sc.metrics[1] = cap, sc.metrics[2] = xh, sc.metrics[3] = desc;
  sc.ignoreBaselines = ignore;
  *hints = 3;
  *groups = 1;
  arrays[1][0] = 2;
  *kept = &sc;
  return 0;
}

class Drivers : public ::testing::Test {
 protected:
  void SetUp() override {
    g_script = &script_;
    HintKernel k = hinting_kernel();
    k.lgestem1 = fakeStems;
    k.reinstr = fakeReinstr;
    k.pshintgen = fakePshint;
    set_hint_kernel(&k);
  }
  void TearDown() override {
    set_hint_kernel(nullptr);
    g_script = nullptr;
  }
  Script script_;
};

// Two squares side by side turning opposite ways and one inside the first;
// start points at a corner.
void square(std::vector<int16_t>& l, std::vector<float>& x, std::vector<float>& y, float x0, float y0, float s,
            bool ccw) {
  const float px[4] = {x0, x0 + s, x0 + s, x0}, py[4] = {y0, y0, y0 + s, y0 + s};
  for (int i = 0; i <= 4; ++i) {
    const int k = ccw ? i % 4 : (4 - i) % 4;
    l.push_back(int16_t(i == 0 ? 12 : 13));
    x.push_back(px[k]);
    y.push_back(py[k]);
  }
}

struct Sq {
  float x0, y0, size;
  bool ccw;
};

struct Glyph {
  KxbPtr b;
  explicit Glyph(const std::vector<Sq>& squares, int kind = KXB_KIND_BE) {
    std::vector<int16_t> l;
    std::vector<float> x, y;
    for (const Sq& q : squares) square(l, x, y, q.x0, q.y0, q.size, q.ccw);
    kxb_set_kind(b.get(), kind);
    kxb_set_units_per_em(b.get(), 15000);
    EXPECT_EQ(kxb_set_points(b.get(), int32_t(l.size()), l.data(), x.data(), y.data()), 0);
    kxb_update_header(b.get(), 0, 1);
    EXPECT_EQ(kxb_build_contour_dir(b.get()), 0);
  }
};

autohint_params params(uint32_t flags) {
  autohint_params p{};
  p.flags = flags;
  p.guidelines[4] = 7000.9f;   // x-height
  p.guidelines[6] = 10000.5f;  // cap height
  p.guidelines[10] = -3000.7f;
  return p;
}

// Signed area of a contour of the points seen, by the shoelace sum.
std::vector<double> areas(const Script& s) {
  std::vector<double> out;
  for (size_t i = 0; i < s.labels.size();) {
    size_t j = i + 1;
    while (j < s.labels.size() && s.labels[j] != 12) ++j;
    double a = 0;
    for (size_t k = i; k + 1 < j; ++k) a += double(s.x[k]) * s.y[k + 1] - double(s.x[k + 1]) * s.y[k];
    out.push_back(a / 2);
    i = j;
  }
  return out;
}

std::vector<int16_t> items(const ik_char* c, int type) {
  const hint_list& l = c->hints[type - 1];
  return std::vector<int16_t>(l.items, l.items + l.usNumOfInstr * l.usNumOfBytes / 2);
}

TEST_F(Drivers, StemRecognitionSeesEveryContourTurnedOneWay) {
  // Contour 0 (outer) and 1 (hole) turn the same way: one of them is
  // reversed for stem recognition, and the caller's outline is sorted but
  // not reversed.
  Glyph g({{0, 0, 4000, true}, {1000, 1000, 2000, true}, {8000, 0, 4000, false}});
  KxbPtr before(g.b);
  t1hints* h = t1hints_alloc();
  ASSERT_NE(h, nullptr);
  const autohint_params p = params(0);
  ASSERT_EQ(autohint(g.b->header, g.b->contour_dir, g.b->contour_dir_size, g.b->labels, g.b->x, g.b->y, 15000, &p, h),
            0);
  const std::vector<double> a = areas(script_);
  ASSERT_EQ(a.size(), 3u);
  for (double v : a) EXPECT_EQ(v > 0, a[0] > 0);
  // Depths per contour: the hole is inside one contour.
  std::vector<int32_t> d = script_.depths;
  std::sort(d.begin(), d.end());
  EXPECT_EQ(d, (std::vector<int32_t>{0, 0, 1}));
  // Flags 0: no items; the hint generation still runs and gives the count.
  EXPECT_EQ(script_.pshintCalls, 1);
  EXPECT_EQ(h->hint_count, 3);
  EXPECT_EQ(h->group_count, 1);
  EXPECT_EQ(h->direction[0], 2);
  EXPECT_EQ(h->generated, &script_);
  EXPECT_FLOAT_EQ(script_.metrics[0], 15000);
  EXPECT_FLOAT_EQ(script_.metrics[1], 10000.5f);
  EXPECT_EQ(script_.ignoreBaselines, 0);
  t1hints_free(&h);
  EXPECT_EQ(h, nullptr);
  t1hints_free(&h);
  t1hints_free(nullptr);
  // A null record is refused before anything is done.
  EXPECT_EQ(autohint(g.b->header, g.b->contour_dir, g.b->contour_dir_size, g.b->labels, g.b->x, g.b->y, 15000, &p,
                     nullptr),
            1);
}

TEST_F(Drivers, ItemsNumberTheUnreversedOutline) {
  // One contour at +1 (reversed for recognition), 5 points: IK point 1 of
  // the reversed copy is point 3 of the outline.
  Glyph probe({{0, 0, 4000, true}});
  int direction = 0, depth = 0, first = 0, last = 0, status = 0;
  ik_contour_range_(IkArray<const int16_t>(probe.b->contour_dir, probe.b->contour_dir_size), 1, direction, depth,
                    first, last, status);
  const bool ccwIsReversed = direction != -1;
  Glyph g({{0, 0, 4000, ccwIsReversed}});
  // The square's flat bottom lies on the baseline: a zone anchor (type 3)
  // whatever the stems.
  const struct {
    uint32_t flags;
    std::vector<int> types;  // lists that get items
  } cases[] = {
      {0, {3}},
      {AUTOHINT_STRAIGHT_STEMS, {1, 2, 3, 4, 5}},
      {AUTOHINT_CURVE_STEMS, {3, 9, 10}},
      {AUTOHINT_STRAIGHT_STEMS | AUTOHINT_CURVE_STEMS, {1, 2, 3, 4, 5, 9, 10}},
  };
  script_.stems = {{1, 1, 2}, {2, 0, 1}, {3, 2, 3}};  // kind 3 is not a straight stem
  script_.curves[0] = {{1, 3}};
  script_.curves[1] = {{2, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    KxbPtr b(g.b);
    const autohint_params p = params(c.flags);
    ik_char* rec = nullptr;
    hint_pair_lists* lists = nullptr;
    kxb_set_kind(b.get(), KXB_KIND_QQ);
    ASSERT_EQ(autohintqq(b->header, b->contour_dir, b->contour_dir_size, b->labels, b->x, b->y, 15000, &p, &lists,
                         &rec),
              0);
    ASSERT_NE(rec, nullptr);
    ASSERT_NE(lists, nullptr);
    for (int t = 1; t <= HINT_LIST_TYPES; ++t) {
      const bool want = std::find(c.types.begin(), c.types.end(), t) != c.types.end();
      EXPECT_EQ(rec->hints && rec->hints[t - 1].usNumOfInstr > 0, want) << t;
    }
    if (c.flags & AUTOHINT_STRAIGHT_STEMS) {
      // p -> 0 + 4 - p in the reversed five-point contour.
      EXPECT_EQ(items(rec, 4), (std::vector<int16_t>{3, 2, 0}));
      EXPECT_EQ(items(rec, 5), (std::vector<int16_t>{4, 3, 0}));
      EXPECT_EQ(items(rec, 1), (std::vector<int16_t>{2}));
      EXPECT_EQ(items(rec, 2), (std::vector<int16_t>{3}));
    }
    if (c.flags & AUTOHINT_CURVE_STEMS) {
      EXPECT_EQ(items(rec, 9), (std::vector<int16_t>{3, 1, 0}));
      EXPECT_EQ(items(rec, 10), (std::vector<int16_t>{2, 3, 0}));
    }
    hint_pair_lists_delete(&lists);
    ik_char_delete(&rec);
  }
}

TEST_F(Drivers, PairListsAndRenumberingFailure) {
  Glyph g({{0, 0, 4000, true}, {8000, 0, 4000, true}}, KXB_KIND_QQ);
  for (const bool ignore : {false, true}) {
    KxbPtr b(g.b);
    const autohint_params p = params(ignore ? uint32_t(AUTOHINT_IGNORE_BASELINES) : 0u);
    hint_pair_lists* lists = nullptr;
    ik_char* rec = nullptr;
    ASSERT_EQ(autohintqq(b->header, b->contour_dir, b->contour_dir_size, b->labels, b->x, b->y, 15000, &p, &lists,
                         &rec),
              0);
    const hint_pair_list& fort = lists->lists[0];
    const hint_pair_list& fogl = lists->lists[1];
    EXPECT_EQ(fort.capacity, 4);
    EXPECT_EQ(fort.count, 0);
    EXPECT_EQ(std::vector<int16_t>(fort.first, fort.first + 4), (std::vector<int16_t>{1200, 1200, 64, 64}));
    EXPECT_EQ(std::vector<int16_t>(fort.second, fort.second + 4), (std::vector<int16_t>{48, 48, 0, 0}));
    // Cap height, x height, baseline and descender, then the overshoots,
    // ascender and figure heights (0 here: their guidelines are unset).
    EXPECT_EQ(fogl.capacity, AUTOHINT_ZONE_COUNT);
    EXPECT_EQ(fogl.count, ignore ? 0 : AUTOHINT_ZONE_COUNT);
    EXPECT_EQ(std::vector<int16_t>(fogl.first, fogl.first + AUTOHINT_ZONE_COUNT),
              (std::vector<int16_t>{10000, 7000, 0, -3000, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(rec->points.count, b->point_count);
    EXPECT_EQ(rec->contours.count, 2);
    hint_pair_lists_delete(&lists);
    ik_char_delete(&rec);
  }
  // A renumbering that fails hands nothing over.
  script_.stems = {{1, 1, 2}};
  script_.reinstrStatus = 2;
  KxbPtr b(g.b);
  const autohint_params p = params(AUTOHINT_STRAIGHT_STEMS);
  hint_pair_lists* lists = nullptr;
  ik_char* rec = nullptr;
  testing::internal::CaptureStdout();
  EXPECT_EQ(autohintqq(b->header, b->contour_dir, b->contour_dir_size, b->labels, b->x, b->y, 15000, &p, &lists,
                       &rec),
            1);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("Bad status reinstr 2"), std::string::npos);
  EXPECT_EQ(lists, nullptr);
  EXPECT_EQ(rec, nullptr);
}

TEST_F(Drivers, GlyphsOfManyContours) {
  // 150 contours: the contour matrix follows the glyph.
  std::vector<int16_t> l;
  std::vector<float> x, y;
  for (int i = 0; i < 150; ++i) square(l, x, y, float(i % 15) * 1000, float(i / 15) * 1000, 500, i % 2 == 0);
  KxbPtr b;
  kxb_set_kind(b.get(), KXB_KIND_BE);
  ASSERT_EQ(kxb_set_points(b.get(), int32_t(l.size()), l.data(), x.data(), y.data()), 0);
  kxb_update_header(b.get(), 0, 1);
  ASSERT_EQ(kxb_build_contour_dir(b.get()), 0);
  script_.stems = {{1, 700, 701}};
  t1hints* h = t1hints_alloc();
  const autohint_params p = params(AUTOHINT_STRAIGHT_STEMS);
  EXPECT_EQ(autohint(b->header, b->contour_dir, b->contour_dir_size, b->labels, b->x, b->y, 15000, &p, h), 0);
  EXPECT_EQ(script_.depths.size(), 150u);
  t1hints_free(&h);
}

TEST(HintTableDump, FreshTable) {
  hint_list* t = hint_table_new();
  testing::internal::CaptureStdout();
  hint_table_dump(t);
  hint_table_dump(nullptr);
  const std::string out = testing::internal::GetCapturedStdout();
  const char* names[] = {"ABSHORIZLINE", "ABSVERTLINE",  "RELLINEFOGL", "RELHORIZLINE", "RELVERTLINE",
                         "HORCURVEXTR",  "VERTCURVEXTR", "RELCURVFOGL", "RELHORCURVE",  "RELVERTCURVE",
                         "RELHORPOINT",  "RELVERTPOINT", "HORPEAK",     "VERTPEAK",     "HORIZSERIF",
                         "SPUR",         "FLEX",         "HORCOUNTER",  "VERTCOUNTER",  "LEFTSPOT",
                         "RIGHTSPOT",    "DIAGONAL",     "GENCUR",      "HORLGENCUR",   "VERTLGENCUR",
                         "DIAGLGENCUR"};
  std::string want;
  for (int i = 0; i < 26; ++i)
    want += "\nInstructionCode #" + std::to_string(i) + " ---> " + std::to_string(i + 1) + " " + names[i] +
            "\n----------------------------------\n    usNumOfInstr 0\n    usNumOfBytes " +
            std::to_string(hint_item_size(i + 1)) + "\n";
  EXPECT_EQ(out, want);
  // Items print one word a line.
  ik_char c{};
  c.hints = t;
  const int16_t item[3] = {4, 5, -1};
  EXPECT_EQ(insinsbe_stripped(&c, 6, item, 4), 0);
  EXPECT_EQ(insinsbe_stripped(&c, 6, item, 4), 998);  // same first point: not added again
  EXPECT_EQ(insinsbe_stripped(&c, 5, item, 4), 998);
  EXPECT_EQ(insinsbe_stripped(&c, 6, item, 27), 999);
  testing::internal::CaptureStdout();
  hint_table_dump(t);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("usNumOfInstr 1\n    usNumOfBytes 6\n--->4 \n--->5 \n--->-1 \n"),
            std::string::npos);
  hint_table_delete(&t);
}

// Vertical stems come back where the glyph has them: a frame standing 1500
// units (100 in the 1000-unit em) right of the origin has its stems there,
// not at the generator's own left edge.
TEST(InstalledTable, VerticalStemsInGlyphCoordinates) {
  hinting_install();
  Glyph g({{1500, 0, 4000, true}, {2500, 1000, 2000, false}});
  const autohint_params p = params(AUTOHINT_STRAIGHT_STEMS | AUTOHINT_CURVE_STEMS);
  t1hints* h = t1hints_alloc();
  ASSERT_EQ(autohint(g.b->header, g.b->contour_dir, g.b->contour_dir_size, g.b->labels, g.b->x, g.b->y, 15000, &p, h),
            0);
  std::vector<std::pair<int32_t, int32_t>> vertical, horizontal;
  for (int i = 0; i < h->hint_count; ++i)
    (h->direction[i] == 2 ? vertical : horizontal).push_back({h->edge1[i], h->edge2[i]});
  EXPECT_EQ(vertical, (std::vector<std::pair<int32_t, int32_t>>{{100, 167}, {300, 367}}));
  EXPECT_EQ(horizontal, (std::vector<std::pair<int32_t, int32_t>>{{0, 67}, {200, 267}}));
  t1hints_free(&h);
}

TEST(InstalledTable, DriversRunWithIt) {
  hinting_install();
  Glyph g({{0, 0, 4000, true}, {1000, 1000, 2000, false}});
  const autohint_params p = params(AUTOHINT_STRAIGHT_STEMS | AUTOHINT_CURVE_STEMS);
  t1hints* h = t1hints_alloc();
  KxbPtr b(g.b);
  EXPECT_EQ(autohint(b->header, b->contour_dir, b->contour_dir_size, b->labels, b->x, b->y, 15000, &p, h), 0);
  // The frame (a square with a square hole) has two stems each way, each as
  // thick as the frame's side (1000 of 15000 units, 67 in the 1000-unit em);
  // the baseline stem makes the ghost stem needless. One group holds them all.
  const int32_t want[4][3] = {{1, 0, 67}, {1, 200, 267}, {2, 0, 67}, {2, 200, 267}};
  ASSERT_EQ(h->hint_count, 4);
  EXPECT_EQ(h->group_count, 1);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(h->group[i], 0) << i;
    EXPECT_EQ(h->direction[i], want[i][0]) << i;
    EXPECT_EQ(h->edge1[i], want[i][1]) << i;
    EXPECT_EQ(h->edge2[i], want[i][2]) << i;
  }
  t1hints_free(&h);
  KxbPtr q(g.b);
  kxb_set_kind(q.get(), KXB_KIND_QQ);
  ik_char* rec = nullptr;
  EXPECT_EQ(autohintqq(q->header, q->contour_dir, q->contour_dir_size, q->labels, q->x, q->y, 15000, &p, nullptr, &rec),
            0);
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->points.count, q->point_count);
  ik_char_delete(&rec);
  // Without an autohinter the drivers refuse.
  set_hint_kernel(nullptr);
  KxbPtr c(g.b);
  EXPECT_EQ(autohintqq(c->header, c->contour_dir, c->contour_dir_size, c->labels, c->x, c->y, 15000, &p, nullptr,
                       nullptr),
            1);
}

// A ring of two circles of four cubic quarters each, its on-curve points
// turned round from the extrema, so that a quarter's extremum lies between
// its points (at about four fifths of the way at 20 degrees, a fifth at
// 70). The round sides' stems have their edges on the extrema (the ring is
// 1500 units thick, 100 in the 1000-unit em), not at the points of the IK
// copy two thirds or a third of the way along (5 units inside).
TEST(InstalledTable, RoundStemEdgesLieOnExtremaBetweenPoints) {
  hinting_install();
  const double kPi = 3.14159265358979323846, cx = 6000, cy = 5000, radii[2] = {4500, 3000};
  for (double degrees : {0.0, 20.0, 70.0}) {
    const double turn = degrees * kPi / 180;
    std::vector<int16_t> l;
    std::vector<float> x, y;
    for (int c = 0; c < 2; ++c) {
      // The outer circle counter-clockwise, the inner one clockwise.
      const double r = radii[c], sense = c == 0 ? 1 : -1, k = r * 4.0 / 3.0 * std::tan(kPi / 8);
      for (int q = 0; q <= 4; ++q) {
        // The closing point repeats the first exactly.
        const double a = turn + sense * (q % 4) * kPi / 2, b = turn + sense * ((q + 1) % 4) * kPi / 2;
        const double ax = cx + r * std::cos(a), ay = cy + r * std::sin(a);
        l.push_back(int16_t(q == 0 ? KXB_START : KXB_ANCHOR));
        x.push_back(float(ax));
        y.push_back(float(ay));
        if (q == 4) break;
        const double bx = cx + r * std::cos(b), by = cy + r * std::sin(b);
        l.insert(l.end(), {KXB_CONTROL, KXB_CONTROL});
        x.insert(x.end(), {float(ax - sense * k * std::sin(a)), float(bx + sense * k * std::sin(b))});
        y.insert(y.end(), {float(ay + sense * k * std::cos(a)), float(by - sense * k * std::cos(b))});
      }
    }
    KxbPtr b;
    kxb_set_kind(b.get(), KXB_KIND_BE);
    kxb_set_units_per_em(b.get(), 15000);
    ASSERT_EQ(kxb_set_points(b.get(), int32_t(l.size()), l.data(), x.data(), y.data()), 0);
    kxb_update_header(b.get(), 0, 1);
    ASSERT_EQ(kxb_build_contour_dir(b.get()), 0);
    const autohint_params p = params(AUTOHINT_STRAIGHT_STEMS | AUTOHINT_CURVE_STEMS);
    t1hints* h = t1hints_alloc();
    ASSERT_EQ(autohint(b->header, b->contour_dir, b->contour_dir_size, b->labels, b->x, b->y, 15000, &p, h), 0);
    // The extrema in the 1000-unit em, x of the sides and y of top and bottom.
    const double sides[4] = {(cx - radii[0]) / 15, (cx - radii[1]) / 15, (cx + radii[1]) / 15, (cx + radii[0]) / 15};
    const double ends[4] = {(cy - radii[0]) / 15, (cy - radii[1]) / 15, (cy + radii[1]) / 15, (cy + radii[0]) / 15};
    int counted[2] = {0, 0};
    for (int i = 0; i < h->hint_count; ++i) {
      const bool vertical = h->direction[i] == 2;
      const double* at = vertical ? sides : ends;
      for (int32_t e : {h->edge1[i], h->edge2[i]}) {
        // A ghost stem's other edge lies 20 units off.
        if (!vertical && h->edge2[i] - h->edge1[i] == 20 && e == (h->edge1[i] > 0 ? h->edge1[i] : h->edge2[i]))
          continue;
        double nearest = 1e9;
        for (int j = 0; j < 4; ++j) nearest = std::min(nearest, std::fabs(e - at[j]));
        EXPECT_LE(nearest, 2) << degrees << " degrees, " << (vertical ? "v " : "h ") << h->edge1[i] << " "
                              << h->edge2[i];
      }
      ++counted[vertical];
    }
    EXPECT_GE(counted[0], 2) << degrees << " degrees";
    EXPECT_GE(counted[1], 2) << degrees << " degrees";
    t1hints_free(&h);
  }
}

TEST(InstalledTable, AContourOfOnePointIsRefused) {
  // The IK copy drops the lone point, so items found on it would name the
  // wrong points: both drivers refuse the glyph, which stays unhinted.
  hinting_install();
  std::vector<int16_t> l = {12};
  std::vector<float> x = {500}, y = {500};
  square(l, x, y, 0, 0, 4000, true);
  square(l, x, y, 1000, 1000, 2000, false);
  const autohint_params p = params(AUTOHINT_STRAIGHT_STEMS | AUTOHINT_CURVE_STEMS);
  for (int kind : {KXB_KIND_BE, KXB_KIND_QQ}) {
    KxbPtr b;
    kxb_set_kind(b.get(), kind);
    kxb_set_units_per_em(b.get(), 15000);
    ASSERT_EQ(kxb_set_points(b.get(), int32_t(l.size()), l.data(), x.data(), y.data()), 0);
    kxb_update_header(b.get(), 0, 1);
    ASSERT_EQ(kxb_build_contour_dir(b.get()), 0);
    testing::internal::CaptureStderr();
    if (kind == KXB_KIND_BE) {
      t1hints* h = t1hints_alloc();
      EXPECT_EQ(autohint(b->header, b->contour_dir, b->contour_dir_size, b->labels, b->x, b->y, 15000, &p, h), 1);
      t1hints_free(&h);
    } else {
      ik_char* rec = nullptr;
      EXPECT_EQ(autohintqq(b->header, b->contour_dir, b->contour_dir_size, b->labels, b->x, b->y, 15000, &p, nullptr,
                           &rec),
                1);
      EXPECT_EQ(rec, nullptr);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "status beik121: 10 of 11 points\n") << kind;
  }
}

}  // namespace

}  // namespace autohint_test
