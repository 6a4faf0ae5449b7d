// The outline buffer: life cycle, sizing, header, copy and compare, flags,
// status and metrics.
#include "outline/kxb.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "fontlib/basics.h"

namespace kxb_test {

namespace {

// Fills a buffer with closed squares side by side (five points each).
void setSquares(kxb* b, int squares, float x0 = 0) {
  // A square has four corners but gets five points, because the last one repeats the first to
  // close the contour. Two squares from x0 = 37 cover x 37 to 137 and 237 to 337, both with y from
  // 0 to 100.
  std::vector<int16_t> l;
  std::vector<float> x, y;
  for (int s = 0; s < squares; ++s) {
    const float o = x0 + 200.0f * s;
    const float px[] = {o, o + 100, o + 100, o, o}, py[] = {0, 0, 100, 100, 0};
    for (int i = 0; i < 5; ++i) {
      l.push_back(i == 0 ? KXB_START : KXB_ANCHOR);
      x.push_back(px[i]);
      y.push_back(py[i]);
    }
  }
  ASSERT_EQ(kxb_set_points(b, int32_t(l.size()), l.data(), x.data(), y.data()), 0);
}

TEST(OutlineBuffer, FreshBufferAllocatesOnFirstUse) {
  KxbPtr b;
  EXPECT_EQ(kxb_get_char_number(b.get()), -1);
  EXPECT_EQ(kxb_get_kind(b.get()), 0);
  EXPECT_EQ(kxb_get_advance_width(b.get()), 0);
  // The fields are read directly here. kxb_get_x below is the call that sets up the arrays, and
  // these lines pin down that the getters before it did not.
  EXPECT_EQ(b->header, nullptr);
  EXPECT_EQ(b->labels, nullptr);
  ASSERT_NE(kxb_get_x(b.get()), nullptr);
  EXPECT_EQ(kxb_get_point_capacity(b.get()), 30000);
  EXPECT_EQ(*kxb_get_contour_dir_size(b.get()), 6000);
  EXPECT_EQ(b->sc_word_capacity, 60000);
  EXPECT_EQ(b->sc_extra_capacity, 30000);
  EXPECT_EQ(kxb_get_units_per_em(b.get(), 2048), 2048);
}

TEST(OutlineBuffer, NullBufferGivesNeutralValues) {
  EXPECT_EQ(kxb_alloc(nullptr), KXB_ERR_NO_BUFFER);
  EXPECT_EQ(kxb_clear(nullptr), KXB_ERR_NO_BUFFER);
  EXPECT_EQ(kxb_set_char_number(nullptr, 3), KXB_ERR_NO_BUFFER);
  EXPECT_EQ(kxb_get_status(nullptr), KXB_ERR_NO_BUFFER);
  EXPECT_EQ(kxb_get_x(nullptr), nullptr);
  EXPECT_EQ(kxb_get_char_number(nullptr), -1);
  EXPECT_EQ(kxb_get_units_per_em(nullptr, 1000), 1000);
  EXPECT_EQ(kxb_compare(nullptr, nullptr, 1), 1);
  kxb_set_flag(nullptr, KXB_AUTOHINT, 1);
  kxb* p = nullptr;
  kxb_delete(&p);
}

TEST(OutlineBuffer, HeaderOfEmptyOutline) {
  KxbPtr b;
  kxb_set_advance_width(b.get(), 500);
  ASSERT_EQ(kxb_update_header(b.get(), 0, 1), 0);
  const float* h = b->header;
  // Without points the box in [12] to [15] and the width in [10] are 0, so the advance of 500 in
  // [8] splits into 250 on the left in [9] and 250 on the right in [11]. The -1 in [3] is the
  // unset character number.
  const float expect[17] = {0, 0, 3, -1, 0, 12, 1, 0, 500, 250, 0, 250, 0, 0, 0, 0, 1};
  for (int i = 0; i < 17; ++i) EXPECT_EQ(h[i], expect[i]) << i;
  EXPECT_EQ(kxb_get_lsb(b.get()), 0);  // the field itself is untouched
  // An odd advance leaves one unit over on the right.
  kxb_set_advance_width(b.get(), 501);
  kxb_update_header(b.get(), 0, 0);
  // 501 / 2 is kept as a fraction, 250.5 on both sides. h still shows live values because the
  // update rewrites the same array.
  EXPECT_EQ(h[9], 250.5f);
  EXPECT_EQ(h[11], 250.5f);
}

TEST(OutlineBuffer, HeaderBoxAndShift) {
  KxbPtr b;
  kxb_set_hmetrics(b.get(), 65, 600, 37);
  setSquares(b.get(), 2, 37);
  // kxb_set_points has already refreshed the header: [7] counts the ten points and the box spans
  // 37 to 337, with no kxb_update_header call in this test so far.
  const float* h = b->header;
  EXPECT_EQ(h[3], 65);
  EXPECT_EQ(h[7], 10);
  EXPECT_EQ(h[12], 37);
  EXPECT_EQ(h[13], 337);
  EXPECT_EQ(h[10], 300);
  EXPECT_EQ(h[11], 600 - 37 - 300);
  // A 1 as second argument moves the outline so that its box starts at 0: x[0] goes from 37 to 0
  // and x[6] from 337 to 300. The lsb field keeps 37.
  ASSERT_EQ(kxb_update_header(b.get(), 1, 0), 0);
  EXPECT_EQ(h[12], 0);
  EXPECT_EQ(h[13], 300);
  EXPECT_EQ(b->x[0], 0);
  EXPECT_EQ(b->x[6], 300);
  EXPECT_EQ(kxb_get_lsb(b.get()), 37);
  // A negative label does not count for the box.
  b->labels[6] = -1;
  // Point 6 would push the box to 5000 if it counted. The maximum stays 300 because point 7, the
  // next corner, lies at the x that point 6 had.
  b->x[6] = 5000;
  kxb_update_header(b.get(), 0, 0);
  EXPECT_EQ(h[13], 300);
}

TEST(OutlineBuffer, CopyAndCompare) {
  KxbPtr a;
  kxb_set_metrics(a.get(), 7, 600, 20, 1000, 880);
  kxb_set_units_per_em(a.get(), 2048);
  kxb_set_kind(a.get(), KXB_KIND_QQ);
  kxb_set_autohint_flag(a.get(), 1);
  setSquares(a.get(), 3);
  int32_t sel[15] = {};
  sel[4] = 1;
  ASSERT_EQ(kxb_set_selection(a.get(), sel, KXB_SELECT_POINTS), 0);

  KxbPtr b;
  ASSERT_EQ(kxb_copy(b.get(), a.get()), 0);
  EXPECT_EQ(kxb_compare(a.get(), b.get(), 1), 0);
  EXPECT_EQ(kxb_contour_count(b.get()), 3);
  ASSERT_NE(b->selection, nullptr);
  EXPECT_EQ(b->selection[4], 1);
  EXPECT_EQ(kxb_get_flags(b.get()), kxb_get_flags(a.get()));

  // Only the selection differs: equal. Any y differs: not equal.
  b->selection[4] = 0;
  EXPECT_EQ(kxb_compare(a.get(), b.get(), 1), 0);
  KxbPtr c(a);  // the owner copies through kxb_copy
  // Point 7 has y = 100, and 100.001 is still a different float, so this checks that the
  // comparison has no tolerance of that size.
  c->y[7] += 0.001f;
  EXPECT_EQ(kxb_compare(a.get(), c.get(), 1), 1);

  // Each compared field on its own.
  struct Case {
    const char* what;
    void (*change)(kxb*);
    int withNumber;
    int expect;
  };
  // The change is made to the second buffer of the comparison. Kind and autohint flag count
  // although the selection mode in the same flag word does not, and an altered header entry is
  // ignored.
  const Case cases[] = {
      {"units per em unset on b counts as a's", [](kxb* k) { k->units_per_em = 0; }, 1, 0},
      {"units per em", [](kxb* k) { k->units_per_em = 1000; }, 1, 1},
      {"advance", [](kxb* k) { k->advance_width = 1; }, 1, 1},
      {"tsb", [](kxb* k) { k->tsb = 1; }, 1, 1},
      {"number compared", [](kxb* k) { k->char_number = 8; }, 1, 1},
      {"number ignored", [](kxb* k) { k->char_number = 8; }, 0, 0},
      {"kind", [](kxb* k) { kxb_set_kind(k, KXB_KIND_BE); }, 1, 1},
      {"autohint", [](kxb* k) { kxb_set_autohint_flag(k, 0); }, 1, 1},
      {"other flag bits", [](kxb* k) { kxb_set_selection_mode(k, KXB_SELECT_CONTOURS); }, 1, 0},
      {"label", [](kxb* k) { k->labels[3] = KXB_CONTROL; }, 1, 1},
      {"header", [](kxb* k) { k->header[40] = 1; }, 1, 0},
  };
  for (const Case& t : cases) {
    KxbPtr d(a);
    t.change(d.get());
    EXPECT_EQ(kxb_compare(a.get(), d.get(), t.withNumber), t.expect) << t.what;
  }

  // A NaN metric (as a blob can carry) still equals itself in a copy.
  KxbPtr nan(a);
  // A NaN is unequal to itself under ==, so a plain field test would report this copy as
  // different.
  nan->tsb = std::nan("");
  KxbPtr nanCopy(nan);
  EXPECT_EQ(kxb_compare(nan.get(), nanCopy.get(), 1), 0);
  EXPECT_EQ(kxb_compare(a.get(), nan.get(), 1), 1);

  // A null source clears.
  ASSERT_EQ(kxb_copy(b.get(), nullptr), 0);
  EXPECT_EQ(kxb_get_point_count(b.get()), 0);
  EXPECT_EQ(kxb_get_char_number(b.get()), -1);
  EXPECT_EQ(kxb_get_flags(b.get()), 0u);
  EXPECT_EQ(b->selection, nullptr);
}

TEST(OutlineBuffer, PointCapacity) {
  KxbPtr b;
  std::vector<int16_t> l(30001, KXB_ANCHOR);
  std::vector<float> x(30001, 1), y(30001, 2);
  l[0] = KXB_START;
  EXPECT_EQ(kxb_set_points(b.get(), 30001, l.data(), x.data(), y.data()), KXB_ERR_CAPACITY);
  EXPECT_EQ(kxb_get_point_count(b.get()), 0);
  EXPECT_EQ(kxb_grow(b.get(), 0, 30001), KXB_ERR_CAPACITY);  // no matching bit: only checks
  ASSERT_EQ(kxb_grow(b.get(), 1, 60000), 0);
  EXPECT_EQ(kxb_get_point_capacity(b.get()), 60000);
  EXPECT_EQ(kxb_set_points(b.get(), 30001, l.data(), x.data(), y.data()), 0);
  // Shrinking needs bit 2.
  EXPECT_EQ(kxb_grow(b.get(), 1, 40000), 0);
  // With bit 1 alone a smaller size is accepted with status 0 but changes nothing; bit 2 then sets
  // the size asked for.
  EXPECT_EQ(kxb_get_point_capacity(b.get()), 60000);
  EXPECT_EQ(kxb_grow(b.get(), 2, 40000), 0);
  EXPECT_EQ(kxb_get_point_capacity(b.get()), 40000);
  EXPECT_EQ(b->x[30000], 1);
}

TEST(OutlineBuffer, ExtendingThePointCountGivesZeroPoints) {
  KxbPtr b;
  setSquares(b.get(), 1);
  kxb_set_point_count(b.get(), 3);
  EXPECT_EQ(kxb_get_point_count(b.get()), 3);
  // Beyond what was ever written the arrays hold zeros, also after growth.
  kxb_grow(b.get(), 1, 30005);
  kxb_set_point_count(b.get(), 30005);
  for (int i = 5; i < 30005; i += 4999) {
    EXPECT_EQ(b->labels[i], 0) << i;
    EXPECT_EQ(b->x[i], 0) << i;
    EXPECT_EQ(b->y[i], 0) << i;
  }
}

// The allocation hook takes only a size, so its budget lives outside the function. It must be set
// before the hook is used: with 2, two allocations succeed and the third gets null.
int g_allowed = 0;
void* failingAfter(size_t size) { return g_allowed-- > 0 ? std::malloc(size) : nullptr; }

TEST(OutlineBuffer, FailedGrowthChangesNoArray) {
  KxbPtr b;
  setSquares(b.get(), 1);
  // With a selection present, growth has four per-point arrays to replace: labels, x, y and
  // selection. The loop lets 0, 1, 2 and 3 allocations through, so the failure falls on a
  // different one each time.
  ASSERT_NE(kxb_selection_array(b.get(), 1), nullptr);
  for (int allowed = 0; allowed < 4; ++allowed) {
    int16_t* labels = b->labels;
    float* x = b->x;
    int32_t* sel = b->selection;
    g_allowed = allowed;
    SfntSetAllocHook(failingAfter);
    const int s = kxb_grow(b.get(), 1, 90000);
    // The hook is global state, so it is taken out right after the one call under test and before
    // the checks run.
    SfntSetAllocHook(nullptr);
    EXPECT_EQ(s, KXB_ERR_MEMORY) << allowed;
    // Unchanged pointers mean that no new array is swapped in until all allocations have
    // succeeded; otherwise arrays of different capacity could sit in one buffer.
    EXPECT_EQ(b->labels, labels);
    EXPECT_EQ(b->x, x);
    EXPECT_EQ(b->selection, sel);
    EXPECT_EQ(kxb_get_point_capacity(b.get()), 30000);
    EXPECT_EQ(kxb_get_point_count(b.get()), 5);
  }
  // A failed first allocation leaves a re-initialised record.
  KxbPtr c;
  kxb_set_char_number(c.get(), 5);
  kxb_free_arrays(c.get());
  // Two allocations succeed before the third fails, yet header and labels are null afterwards: a
  // partly built set of arrays is not kept. The error stays readable in the status.
  g_allowed = 2;
  SfntSetAllocHook(failingAfter);
  EXPECT_EQ(kxb_alloc(c.get()), KXB_ERR_MEMORY);
  SfntSetAllocHook(nullptr);
  EXPECT_EQ(c->header, nullptr);
  EXPECT_EQ(c->labels, nullptr);
  EXPECT_EQ(kxb_get_status(c.get()), KXB_ERR_MEMORY);
}

TEST(OutlineBuffer, FlagsStatusAndMetrics) {
  KxbPtr b;
  kxb_set_kind(b.get(), KXB_KIND_IK);
  kxb_set_selection_mode(b.get(), KXB_SELECT_CONTOURS);
  kxb_set_autohint_flag(b.get(), 1);
  // 0x1000 autohint + 0x0020 contour selection + 0x0001 IK kind. The next call replaces just the
  // kind with 4 and must leave the other two as they are.
  EXPECT_EQ(kxb_get_flags(b.get()), 0x1021u);
  kxb_set_kind(b.get(), KXB_KIND_QQ);
  EXPECT_EQ(kxb_get_kind(b.get()), 4);
  EXPECT_EQ(kxb_get_selection_mode(b.get()), 32);
  EXPECT_EQ(kxb_get_autohint_flag(b.get()), 0x1000u);
  kxb_set_user_status(b.get(), 5);
  // User codes are stored with an offset of 1000, so 5 becomes status 1005; the status 18 set
  // below reads back as user status 0.
  EXPECT_EQ(kxb_get_status(b.get()), 1005);
  EXPECT_EQ(kxb_get_user_status(b.get()), 5);
  b->status = 18;
  EXPECT_EQ(kxb_status_is_18(b.get()), 1);
  EXPECT_EQ(kxb_get_user_status(b.get()), 0);
  EXPECT_EQ(kxb_set_flags(b.get(), 0x0002), 0);
  EXPECT_EQ(kxb_get_status(b.get()), 0);

  kxb_set_metrics(b.get(), 9, 700, 30, 1000, 800);
  const float* h = kxb_get_header(b.get());
  EXPECT_EQ(h[3], 9);
  EXPECT_EQ(h[8], 700);
  EXPECT_EQ(h[9], 30);
  // The outline is empty and has width 0, so the right side is 700 - 30 = 670. The bottom bearing
  // below follows in the same way, 1000 - 800 = 200.
  EXPECT_EQ(h[11], 670);
  EXPECT_EQ(kxb_get_bsb(b.get()), 200);
  int32_t number = 0, count = 0, h16 = 0;
  double advance = 0;
  kxb_get_header(b.get())[16] = -2.5f;
  ASSERT_EQ(kxb_header_fields(b.get(), 0, &number, nullptr, nullptr, &count, &advance, nullptr, nullptr, nullptr,
                              nullptr, nullptr, nullptr, nullptr, &h16),
            0);
  EXPECT_EQ(number, 9);
  EXPECT_EQ(advance, 700);
  EXPECT_EQ(h16, -3);  // halves away from zero
  EXPECT_EQ(kxb_get_header16(b.get()), -3);
  int32_t newNumber = 44, newCount = 3;
  kxb_header_fields(b.get(), 1, &newNumber, nullptr, nullptr, &newCount, nullptr, nullptr, nullptr, nullptr,
                    nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(h[3], 9);  // [3] and [7] only in mode 2
  kxb_header_fields(b.get(), 2, &newNumber, nullptr, nullptr, &newCount, nullptr, nullptr, nullptr, nullptr,
                    nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(h[3], 44);
  EXPECT_EQ(h[7], 3);
}

}  // namespace

}  // namespace kxb_test
