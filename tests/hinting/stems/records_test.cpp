// The stem recogniser's records: width clustering, candidate tables, packed
// deltas and comparisons, the geometry routines and zone lookup, width
// bands from seeds and from settings, the setup, and every allocation
// under a failing heap.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "hinting/stems/stemgeometry.h"
#include "hinting/stems/stemrecords.h"
#include "hinting/stems/stemsetup.h"

namespace stem_records_test {

namespace {

// Restores the heap hook whatever a test does.
struct HookGuard {
  // Calling stem_alloc_count() also disarms a pending stem_alloc_fail_at(). It sits in a
  // destructor because a failed ASSERT returns from the test early, and an armed failure would
  // then hit the next test's allocations.
  ~HookGuard() { stem_alloc_count(); }
};

// Builds a stem_value_list from plain numbers and owns it for the length of a test. The input
// order is kept, so a case can hand over unsorted widths.
struct ValueList {
  stem_value_list list{};
  explicit ValueList(const std::vector<double>& values) {
    EXPECT_EQ(stem_value_list_create(&list), 0);
    for (double v : values) {
      // Room is made before the write, since index count is valid only while count is below
      // capacity. With 120 widths and a first capacity of 50, this grows the list at 50 and again
      // at 100.
      if (list.count == list.capacity) {
        EXPECT_EQ(stem_value_list_grow(&list, 50), 0);
      }
      list.values[list.count] = v;
      // The count moves only here, after the value is stored, so values and tags are written at
      // the same index.
      list.tags[list.count++] = 1;
    }
  }
  ~ValueList() { stem_value_list_free(&list); }
};

// One expected row of a snap table, in the order of its three parallel arrays.
struct Entry {
  double value, tolerance;
  int32_t rounded;
};

}  // namespace

// A merged row holds the midpoint of its widths and half their range plus 1: 100 to 124 gives 112
// and 12 + 1 = 13, and 100 to 101 followed by 300 gives 100.5 and 1.5. When a single class runs to
// the end of the list, the row is the first width with tolerance 1 instead. Status 2010 comes back
// for the cases that join different classes, and 0 otherwise.
TEST(StemWidthClusters, MeasuredWidthsBecomeStandardWidths) {
  struct Case {
    const char* name;
    std::vector<double> widths;
    int16_t status;
    std::vector<Entry> entries;
  };
  const Case cases[] = {
      {"neighbouring classes merge", {100, 101, 124}, 2010, {{112, 13, 101}}},
      {"far classes stay apart", {100, 200}, 0, {{100, 1, 100}, {200, 1, 200}}},
      {"one class reaching the end", {100, 101}, 0, {{100, 1, 100}}},
      {"classes two apart merge", {100, 150}, 2010, {{125, 26, 125}}},
      {"three neighbouring classes", {100, 125, 150, 300}, 2010, {{125, 26, 125}, {300, 1, 300}}},
      {"a run of one class", {100, 100, 101, 300}, 0, {{100.5, 1.5, 101}, {300, 1, 300}}},
      {"unsorted input", {200, 100}, 0, {{100, 1, 100}, {200, 1, 200}}},
  };
  for (const Case& c : cases) {
    ValueList l(c.widths);
    stem_snap_table t{};
    ASSERT_EQ(stem_snap_table_create(&t), 0);
    t.count = 3;  // emptied first when more than one width is given
    EXPECT_EQ(stem_snap_table_from_widths(&l.list, &t, nullptr, 0, 0), c.status) << c.name;
    // This has to be an ASSERT: the loop below indexes the table by the expected row count, so a
    // shorter table must stop the test here.
    ASSERT_EQ(t.count, int32_t(c.entries.size())) << c.name;
    for (size_t i = 0; i < c.entries.size(); ++i) {
      EXPECT_DOUBLE_EQ(t.value[i], c.entries[i].value) << c.name << " " << i;
      EXPECT_DOUBLE_EQ(t.tolerance[i], c.entries[i].tolerance) << c.name << " " << i;
      EXPECT_EQ(t.rounded[i], c.entries[i].rounded) << c.name << " " << i;
    }
    stem_snap_table_free(&t);
  }
}

// Start index 1 skips 999 and leaves a single width. One width alone does not empty the table, so
// the row already there stays and 37.5 goes in behind it with tolerance 1, rounded up to 38.
TEST(StemWidthClusters, SingleWidthIsAppendedAndStartIndexSkips) {
  ValueList l({999, 37.5});
  stem_snap_table t{};
  ASSERT_EQ(stem_snap_table_create(&t), 0);
  t.count = 1;
  t.value[0] = 5, t.tolerance[0] = 1, t.rounded[0] = 5;
  EXPECT_EQ(stem_snap_table_from_widths(&l.list, &t, nullptr, 1, 0), 0);
  ASSERT_EQ(t.count, 2);
  EXPECT_EQ(t.value[0], 5);
  EXPECT_EQ(t.value[1], 37.5);
  EXPECT_EQ(t.tolerance[1], 1);
  EXPECT_EQ(t.rounded[1], 38);
  // Nothing from the start index on: the table stays.
  EXPECT_EQ(stem_snap_table_from_widths(&l.list, &t, nullptr, 2, 0), 0);
  EXPECT_EQ(t.count, 2);
  stem_snap_table_free(&t);
}

// Widths 100 apart do not merge, so 120 widths need 120 rows, more than the 50 a new table holds.
// The last row, 100 * 120 = 12000, shows that rows written after the growth are right too.
TEST(StemWidthClusters, ManyClassesGrowTheTable) {
  std::vector<double> widths;
  for (int i = 0; i < 120; ++i) widths.push_back(100.0 * (i + 1));
  ValueList l(widths);
  stem_snap_table t{};
  ASSERT_EQ(stem_snap_table_create(&t), 0);
  EXPECT_EQ(stem_snap_table_from_widths(&l.list, &t, nullptr, 0, 0), 0);
  ASSERT_EQ(t.count, 120);
  EXPECT_GE(t.capacity, 120);
  EXPECT_EQ(t.rounded[119], 12000);
  stem_snap_table_free(&t);
}

TEST(StemCandidateTable, CreateAndFreeUnderFailures) {
  HookGuard guard;
  stem_candidate_table t{};
  // A size of zero is a success with no entry array, and freeing such a table must work as well.
  EXPECT_EQ(stem_candidate_table_create(&t, 0), 0);
  EXPECT_EQ(t.capacity, 0);
  EXPECT_EQ(t.entries, nullptr);
  stem_candidate_table_free(&t);

  ASSERT_EQ(stem_candidate_table_create(&t, 4), 0);
  EXPECT_EQ(t.capacity, 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(t.entries[i].link_capacity, 5);
  t.entries[2].link_count = 3;
  // Only the counts go back to zero here; the link arrays belong to the table until it is freed.
  stem_candidate_table_reset_links(&t);
  EXPECT_EQ(t.entries[2].link_count, 0);
  stem_candidate_table_free(&t);
  EXPECT_EQ(t.entries, nullptr);

  // Allocation 0 is the entry array, 1.. the link arrays: the third link
  // array fails.
  stem_alloc_fail_at(3);
  // Allocation 3 is the link array of entry 2, so entries 0 and 1 have theirs and entries 2 to 5
  // do not.
  EXPECT_EQ(stem_candidate_table_create(&t, 6), 1004);
  stem_alloc_count();
  // The capacity stays at 6 after the failure, with null pointers in the entries that got no
  // array. The caller still has to free the table, which releases the entry array and the link
  // arrays that were made.
  EXPECT_EQ(t.capacity, 6);
  EXPECT_EQ(t.entries[1].link_capacity, 5);
  EXPECT_EQ(t.entries[2].link_capacity, 0);
  EXPECT_EQ(t.entries[2].links, nullptr);
  EXPECT_EQ(t.entries[5].links, nullptr);
  stem_candidate_table_free(&t);

  // Here the entry array itself fails, so the capacity must be 0: there are no entries for the
  // free to walk through.
  stem_alloc_fail_at(0);
  EXPECT_EQ(stem_candidate_table_create(&t, 6), 1004);
  stem_alloc_count();
  EXPECT_EQ(t.capacity, 0);
  stem_candidate_table_free(&t);
}

TEST(StemCandidateTable, FourTablesSizedByTheCounts) {
  stem_group_counts counts{};
  // The tables come in the order vertical segments, horizontal segments, x extrema, y extrema.
  // Only the horizontal one gets extra room, one entry for each zone: 2 + 5 = 7.
  counts.vertical_segments = 3, counts.horizontal_segments = 2, counts.x_extrema = 0, counts.y_extrema = 4;
  stem_params params{};
  params.zones.count = 5;
  stem_candidate_table a{}, b{}, c{}, d{};
  stem_candidate_table* tables[4] = {&a, &b, &c, &d};
  EXPECT_EQ(stem_candidate_tables_create(&counts, tables, &params), 0);
  EXPECT_EQ(a.capacity, 3);
  EXPECT_EQ(b.capacity, 7);
  EXPECT_EQ(c.capacity, 0);
  EXPECT_EQ(d.capacity, 4);
  for (auto* t : tables) stem_candidate_table_free(t);
  stem_group_counts_clear(&counts);
  EXPECT_EQ(counts.y_extrema, 0);
}

TEST(StemByteReaders, PackedDeltas) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    int16_t value, cursor;
  };
  // Flag at 0, cursor 0: the value follows the cursor. Masks of x: 1 zero,
  // 4 word, 16 negative.
  const Case cases[] = {
      {"zero and negative", {0x11, 0x7F, 0x7F}, 0, 0},
      {"byte", {0x00, 0xC8, 0x00}, 200, 1},
      {"negative byte", {0x10, 0xC8, 0x00}, -200, 1},
      {"word low byte first", {0x04, 0x34, 0x12}, 0x1234, 2},
      {"negative word", {0x14, 0xE8, 0x03}, -1000, 2},
      {"word with the high bit", {0x04, 0x00, 0x80}, -32768, 2},
  };
  for (const Case& c : cases) {
    // The value starts at 99 so that the zero case proves a 0 was written, not just left in place.
    // In that case the zero mask wins over the negative one and no byte is consumed.
    int16_t cursor = 0, value = 99;
    stem_read_packed_delta(c.bytes.data(), 1, 4, 16, 0, &cursor, &value);
    EXPECT_EQ(value, c.value) << c.name;
    EXPECT_EQ(cursor, c.cursor) << c.name;
  }
  // y masks on a shared flag byte.
  const uint8_t stream[] = {0x08, 0x00, 0x10, 0x00, 0x05};
  int16_t cursor = 0, y = 0;
  // The y masks are 2 for zero, 8 for a word and 32 for negative. Flag 0x08 therefore reads the
  // two bytes after the cursor, 0x00 and 0x10, as 0x1000, and leaves the cursor on the second of
  // them.
  stem_read_packed_delta(stream, 2, 8, 32, 0, &cursor, &y);
  EXPECT_EQ(y, 0x1000);
  EXPECT_EQ(cursor, 2);
}

TEST(StemComparisons, UnsignedDoublesAndInts) {
  // As signed numbers 0xFFFFFFFF would be -1 and sort below 1; the expected 1 pins the unsigned
  // order.
  EXPECT_EQ(stem_compare_unsigned(0xFFFFFFFFu, 1), 1);
  EXPECT_EQ(stem_compare_unsigned(1, 0xFFFFFFFFu), -1);
  // Equal values give -1, not 0, unlike the double comparison below, so a caller cannot detect
  // equality with this function.
  EXPECT_EQ(stem_compare_unsigned(7, 7), -1);
  std::vector<uint32_t> v = {5, 0xFFFFFFFFu, 1, 5};
  const int32_t n = int32_t(v.size());
  // The element count is passed by address, and the duplicate 5 must survive the sort.
  stem_sort_unsigned(v.data(), &n);
  EXPECT_EQ(v, (std::vector<uint32_t>{1, 5, 5, 0xFFFFFFFFu}));
  EXPECT_EQ(stem_compare_doubles(1.5, 1.5), 0);
  EXPECT_EQ(stem_compare_doubles(-1, 1), -1);
  EXPECT_EQ(stem_compare_ints(3, 2), 1);
  const uint8_t src[3] = {1, 2, 3};
  uint8_t dst[3] = {};
  EXPECT_EQ(stem_copy_bytes(src, dst, 3), dst);
  EXPECT_EQ(stem_compare_bytes(src, dst, 3), 0);
}

TEST(StemLists, GrowthFailureKeepsTheOldArrays) {
  HookGuard guard;
  stem_value_list l{};
  stem_value_list_clear(&l);
  ASSERT_EQ(stem_value_list_create(&l), 0);
  for (int i = 0; i < 50; ++i) l.values[i] = i, l.tags[i] = i;
  l.count = 50;
  // The second array's reallocation fails: the list keeps capacity 50 and
  // every entry.
  stem_alloc_fail_at(1);
  // Allocation 0, the values array, has already succeeded when the tags array fails. Capacity may
  // rise only once both arrays are large enough, so it must still read 50 and the old entries must
  // be readable through the list.
  EXPECT_EQ(stem_value_list_grow(&l, 50), 1004);
  stem_alloc_count();
  EXPECT_EQ(l.capacity, 50);
  for (int i = 0; i < 50; ++i) ASSERT_EQ(l.values[i], i);
  EXPECT_EQ(l.tags[49], 49);
  EXPECT_EQ(stem_value_list_grow(&l, 50), 0);
  EXPECT_EQ(l.capacity, 100);
  EXPECT_EQ(l.tags[49], 49);
  int32_t first = -1, number = -1;
  // Two entries get the tag so that the search must report both the first index, 7, and the number
  // of matches, 2. The returned 50 equals the list's count, although its capacity is 100 by now.
  l.tags[7] = l.tags[9] = 1000;
  EXPECT_EQ(stem_value_list_find_tag(&l, 1000, &first, &number), 50);
  EXPECT_EQ(first, 7);
  EXPECT_EQ(number, 2);
  stem_value_list_free(&l);
  EXPECT_EQ(l.values, nullptr);

  stem_snap_table t{};
  ASSERT_EQ(stem_snap_table_create(&t), 0);
  t.count = 50;
  for (int i = 0; i < 50; ++i) t.value[i] = i, t.tolerance[i] = 1, t.rounded[i] = i;
  // The table has three parallel arrays, so growth makes three allocations, and each one fails in
  // turn. Whichever fails, the capacity must stay at 50 and the rows must be intact for the next
  // attempt.
  for (int k = 0; k < 3; ++k) {
    stem_alloc_fail_at(k);
    EXPECT_EQ(stem_snap_table_grow(&t), 1004);
    stem_alloc_count();
    EXPECT_EQ(t.capacity, 50);
    EXPECT_EQ(t.value[49], 49);
    EXPECT_EQ(t.rounded[49], 49);
  }
  stem_snap_table copy{};
  stem_snap_table_clear(&copy);
  // The source comes first and the destination second. The destination starts cleared and receives
  // arrays of its own, which is why both tables are freed.
  EXPECT_EQ(stem_snap_table_assign(&t, &copy), 0);
  EXPECT_EQ(copy.count, 50);
  EXPECT_EQ(copy.value[49], 49);
  stem_snap_table_free(&copy);
  stem_snap_table_free(&t);
}

// Below a minimum length the result is length 0 with the direction (1, 0), whatever way the points
// lie: an offset of (0, 0.099) is vertical and still gives (1, 0). The minimum is 1 for the plain
// routine and 0.1 for the single one, and a length exactly at it counts as a real direction.
TEST(StemGeometry, UnitDirectionsAndDistances) {
  struct Case {
    double dx, dy;
    bool single;
    double length, ux, uy;
  };
  const Case cases[] = {
      {0.99, 0, false, 0, 1, 0},  {0, 1, false, 1, 0, 1},     {3, -4, false, 5, 0.6, -0.8},
      {0, 0.099, true, 0, 1, 0},  {0, 0.1, true, 0.1, 0, 1}, {0.6, 0.8, true, 1, 0.6, 0.8},
  };
  for (const Case& c : cases) {
    double l, ux, uy;
    const double x1 = 100, y1 = -50, x2 = 100 + c.dx, y2 = -50 + c.dy;
    if (c.single)
      stem_unit_direction_single(&x1, &y1, &x2, &y2, &l, &ux, &uy);
    else
      stem_unit_direction(x1, y1, x2, y2, &l, &ux, &uy);
    EXPECT_NEAR(l, c.length, 1e-6) << c.dx << " " << c.dy;
    EXPECT_NEAR(ux, c.ux, 1e-6) << c.dx << " " << c.dy;
    EXPECT_NEAR(uy, c.uy, 1e-6) << c.dx << " " << c.dy;
  }
  double d, ux, uy;
  stem_line_distance(5, 0, 0, 0, 10, 0, &d, &ux, &uy);
  EXPECT_EQ(d, 0);
  // The distance is signed. The point (5, 3) lies to the left of the line from (0, 0) to (10, 0)
  // and gives 3; with the line's ends swapped it lies to the right and gives -3.
  stem_line_distance(5, 3, 0, 0, 10, 0, &d, &ux, &uy);
  EXPECT_EQ(d, 3);
  stem_line_distance(5, 3, 10, 0, 0, 0, &d, &ux, &uy);
  EXPECT_EQ(d, -3);
}

TEST(StemGeometry, RangesMinMaxAndRounding) {
  // Each entry is the last point of its contour, inclusive, and the next contour starts one after
  // it. Contour 2 therefore covers 10 to 15, and point 16 belongs to none.
  const int32_t ends[3] = {4, 9, 15};
  int32_t r[2];
  stem_contour_range(ends, 0, r);
  EXPECT_EQ(r[0], 0); EXPECT_EQ(r[1], 4);
  stem_contour_range(ends, 2, r);
  EXPECT_EQ(r[0], 10); EXPECT_EQ(r[1], 15);
  EXPECT_EQ(stem_contour_holding_point(3, ends, 5), 1);
  EXPECT_EQ(stem_contour_holding_point(3, ends, 4), 0);
  EXPECT_EQ(stem_contour_holding_point(3, ends, 16), -1);

  // Both results start at 1 so that an empty input is seen to write zeros. The null array must not
  // be read when the count is 0.
  double lo = 1, hi = 1;
  stem_min_max(nullptr, 0, &lo, &hi);
  EXPECT_EQ(lo, 0); EXPECT_EQ(hi, 0);
  const double v[4] = {3, -2, 8, 1};
  stem_min_max(v, 4, &lo, &hi);
  EXPECT_EQ(lo, -2); EXPECT_EQ(hi, 8);

  // Halves round away from zero: -7 / 2 = -3.5 gives -4 and 3.5 gives 4, while 6.9 / 2 = 3.45
  // gives 3. The rounding functions below follow the same rule, and also clamp to the short range
  // and turn NaN into 0.
  EXPECT_EQ(stem_count_units(-7, 2), -4);
  EXPECT_EQ(stem_count_units(7, 2), 4);
  EXPECT_EQ(stem_count_units(6.9, 2), 3);
  EXPECT_EQ(stem_round_int(2.5), 3);
  EXPECT_EQ(stem_round_int(-2.5), -3);
  EXPECT_EQ(stem_round_short(1e9), 32767);
  EXPECT_EQ(stem_round_int(NAN), 0);

  int32_t ints[6] = {0, 1, 2, 3, 4, 5};
  double a[6] = {0, 1, 2, 3, 4, 5}, b[6] = {0, 10, 20, 30, 40, 50};
  EXPECT_EQ(stem_reverse_triples(3, 3, ints, a, b), 3);
  // The two end positions stay where they are and only those between them are reversed, in all
  // three arrays alike: 1 swaps with 4 and 2 with 3, while 5 keeps its value.
  stem_reverse_triples(0, 5, ints, a, b);
  EXPECT_EQ(ints[1], 4); EXPECT_EQ(ints[4], 1); EXPECT_EQ(a[2], 3); EXPECT_EQ(b[3], 20); EXPECT_EQ(ints[5], 5);

  uint32_t flags[3] = {STEM_PT_START | 1, 0, STEM_PT_CURVE | STEM_PT_TANGENT | STEM_PT_X_EXTREMUM_A | 0x10000};
  int32_t links[3] = {0, 0, 42};
  stem_points pts{3, flags, links, nullptr, nullptr};
  const int32_t range[2] = {0, 2};
  // The start point takes over the last point's extremum mark, its higher bits and its link. It
  // keeps its own start mark, does not receive the curve and tangent marks, and loses the low bit
  // it had before.
  stem_sync_contour_start(range, &pts);
  EXPECT_EQ(flags[0], uint32_t(STEM_PT_START | STEM_PT_X_EXTREMUM_A | 0x10000));
  EXPECT_EQ(links[0], 42);
  // The second argument chooses the axis: an x extremum counts with 1 and not with 0. The last
  // check passes an extremum bit without the curve bit, which does not count.
  EXPECT_EQ(stem_point_is_extremum(STEM_PT_CURVE | STEM_PT_X_EXTREMUM_B, 1), 1);
  EXPECT_EQ(stem_point_is_extremum(STEM_PT_CURVE | STEM_PT_X_EXTREMUM_B, 0), 0);
  EXPECT_EQ(stem_point_is_extremum(STEM_PT_Y_EXTREMUM_A, 0), 0);
}

TEST(StemGeometry, ZoneLookup) {
  stem_zone_entry entries[4] = {{0, 0}, {10, 12}, {-10, -12}, {30, 30}};
  uint16_t kinds[4] = {STEM_ZONE_BOTTOM, STEM_ZONE_TOP, STEM_ZONE_TOP | STEM_ZONE_BOTTOM, STEM_ZONE_TOP};
  stem_zone_list zones{4, 4, entries, kinds};
  struct Case {
    double v, t;
    uint16_t mask;
    int16_t zone;
  };
  // Distance is measured to the first number of a zone entry: from 5 the zone {10, 12} is 5 away,
  // which a tolerance of 5 just accepts. A zone of both kinds matches either mask, as zone 2 does
  // in the last case.
  const Case cases[] = {
      {0, 10, 3, 0},    // the exact zone
      {0, 10, 1, 2},    // top zones 10 and -10 at equal distance: the later wins
      {5, 5, 1, 1},     // exactly the tolerance
      {5, 4.9, 1, -1},  // beyond it
      {29, 2, 2, -1},   // the near zone is of the other kind
      {-9, 2, 2, 2},
  };
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i)
    EXPECT_EQ(stem_find_zone(cases[i].v, &zones, cases[i].t, cases[i].mask), cases[i].zone) << i;
  // 0 and 20 at equal distance from 10, both bottom zones: the later wins.
  stem_zone_entry tie[2] = {{0, 0}, {20, 20}};
  uint16_t tieKinds[2] = {STEM_ZONE_BOTTOM, STEM_ZONE_BOTTOM};
  stem_zone_list tied{2, 2, tie, tieKinds};
  EXPECT_EQ(stem_find_zone(10, &tied, 10, 2), 1);
  stem_zone_list empty{};
  EXPECT_EQ(stem_find_zone(0, &empty, 100, 3), -1);
  // The zone is given by index and again measured from its first number: 11 is 1 away from 10 and
  // passes, while 11.5 is 1.5 away and fails although it is close to the second number, 12.
  EXPECT_EQ(stem_zone_near(1, 11, &zones, 1), 1);
  EXPECT_EQ(stem_zone_near(1, 11.5, &zones, 1), 0);
}

TEST(StemGeometry, IntervalRelations) {
  stem_params params{};
  params.overlap_ratio = 10;
  struct Case {
    double p[2], q[2];
    int relation;
  };
  // Relation 0 is a real overlap, 1 an overlap too small for the span, and 2 none. With a ratio of
  // 10, {0, 100} and {-100, 5} overlap by 5 over a span of 200, which is more than 50, so the
  // result is 1. An overlap of 95 over the same span gives 0.
  const Case cases[] = {
      {{0, 10}, {10, 20}, 2},     // touching is not overlapping
      {{0, 10}, {11, 20}, 2},     // disjoint
      {{20, 0}, {5, 30}, 0},      // reordered; overlap 15 of a span 30
      {{0, 100}, {99, 200}, 1},   // span more than ten times the overlap
      {{0, 100}, {10, 50}, 0},    // Q inside P
      {{0, 100}, {-100, 5}, 1},   // the same with P's lower end inside Q
      {{0, 100}, {-100, 95}, 0},
  };
  for (const Case& c : cases) {
    // The call sorts both intervals in place, so it works on copies of the constant case. The
    // checks after it make sure the ends come back in ascending order.
    double p[2] = {c.p[0], c.p[1]}, q[2] = {c.q[0], c.q[1]};
    EXPECT_EQ(stem_interval_relation(p, q, &params), c.relation) << c.p[0] << " " << c.q[0];
    EXPECT_LE(p[0], p[1]);
    EXPECT_LE(q[0], q[1]);
  }
}

TEST(StemWidthBands, SeededTables) {
  struct Case {
    double w1, w2;
    int16_t flags;
    double centre, half, tolerance;
  };
  // The band is the midpoint and half range of the two widths: 100 and 4000 give 2050 and 1950.
  // With bit 4 or bit 8 in the flags, the half range is also written back as the tolerance of both
  // rows; with flags 0 the tolerances stay 0.
  const Case cases[] = {
      {100, 4000, 0x4, 2050, 1950, 1950},
      {100, 4000, 0x8, 2050, 1950, 1950},
      {100, 4000, 0, 2050, 1950, 0},
      {100, 2000, 0x14, 1050, 950, 950},
      {200, 8000, 0x14, 4100, 3900, 3900},
  };
  for (const Case& c : cases) {
    stem_snap_table t{};
    ASSERT_EQ(stem_snap_table_seed(&t, c.w1, c.w2), 0);
    EXPECT_EQ(t.capacity, 2);
    double band[2] = {-1, -1};
    stem_band_from_table(band, &t, c.flags);
    EXPECT_EQ(band[0], c.centre);
    EXPECT_EQ(band[1], c.half);
    EXPECT_EQ(t.tolerance[0], c.tolerance);
    EXPECT_EQ(t.tolerance[1], c.tolerance);
    EXPECT_EQ(t.rounded[0], 0);
    stem_snap_table_free(&t);
  }
  stem_snap_table empty{};
  double band[2] = {5, 5};
  // An empty table must still overwrite both numbers with 0, because the caller's band may hold
  // old values.
  stem_band_from_table(band, &empty, 0x4);
  EXPECT_EQ(band[0], 0);
  EXPECT_EQ(band[1], 0);
  double mid = 1, half = 1;
  stem_mid_half_range(nullptr, 0, &mid, &half);
  EXPECT_EQ(mid, 0); EXPECT_EQ(half, 0);
  // A spread of tolerances adds its mean and half range.
  stem_snap_table t{};
  ASSERT_EQ(stem_snap_table_seed(&t, 100, 300), 0);
  // Tolerances 2 and 6 have mean 4 and half range 2, which are added to the widths' own half range
  // of 100, giving 106. The centre, 200, does not depend on them.
  t.tolerance[0] = 2, t.tolerance[1] = 6;
  stem_band_from_table(band, &t, 0);
  EXPECT_EQ(band[0], 200);
  EXPECT_EQ(band[1], 100 + 4 + 2);
  stem_snap_table_free(&t);
}

TEST(StemWidthBands, TablesFromSettings) {
  // Slot 35 holds the common capacity; table 1 reads slots 37, 23, 52, 24.
  std::vector<stem_settings_slot> slots(64, stem_settings_slot{nullptr, nullptr, 0});
  int32_t capacity = 3, countBig = 5, countSmall = 2, zero = 0;
  const float values[5] = {100, 150, 200, 250, 300};
  const float tolerances[5] = {1, 2, 3, 4, 5};
  const int32_t rounded[5] = {100, 150, 200, 250, 300};
  slots[35] = {&capacity, nullptr, 1};
  slots[23] = {nullptr, values, 5};
  slots[52] = {nullptr, tolerances, 5};
  slots[24] = {rounded, nullptr, 5};
  // These slots hold a zero count, so the other six tables load as empty when all seven are read
  // further down.
  for (int s : {36, 38, 39, 40, 62, 63}) slots[size_t(s)] = {&zero, nullptr, 1};
  // The block points into the vector, so later changes to slots[37] are seen by the loader. The
  // vector must not be resized from here on.
  stem_settings_block block{slots.data(), int32_t(slots.size())};

  struct Case {
    int32_t* count;
    int32_t wantCapacity, wantCount;
  };
  // The capacity is the larger of the common capacity and the table's own count: 5 against 3 gives
  // 5, and 2 against 3 gives 3 with the spare row zeroed.
  for (const Case& c : {Case{&countBig, 5, 5}, Case{&countSmall, 3, 2}}) {
    slots[37] = {c.count, nullptr, 1};
    stem_snap_table t{};
    ASSERT_EQ(stem_load_snap_table(&t, &block, 1), 0);
    EXPECT_EQ(t.capacity, c.wantCapacity);
    EXPECT_EQ(t.count, c.wantCount);
    for (int32_t i = 0; i < t.capacity; ++i) {
      const bool held = i < t.count;
      EXPECT_EQ(t.value[i], held ? values[i] : 0) << i;
      EXPECT_EQ(t.tolerance[i], held ? tolerances[i] : 0) << i;
      EXPECT_EQ(t.rounded[i], held ? rounded[i] : 0) << i;
    }
    // This reads one element past the capacity, so the value array must hold capacity + 1 elements
    // with a zero at the end.
    EXPECT_EQ(t.value[t.capacity], 0);
    stem_snap_table_free(&t);
  }
  stem_snap_table untouched{};
  untouched.count = 9;
  // Tables are numbered 1 to 7. A number outside that range returns 0 and leaves the record alone,
  // so the made-up count of 9 survives and nothing needs freeing.
  EXPECT_EQ(stem_load_snap_table(&untouched, &block, 0), 0);
  EXPECT_EQ(stem_load_snap_table(&untouched, &block, 8), 0);
  EXPECT_EQ(untouched.count, 9);
  EXPECT_EQ(untouched.value, nullptr);

  // All seven tables and their bands: table 1 gives the horizontal segment
  // band, the others are empty.
  slots[37] = {&countSmall, nullptr, 1};
  stem_snap_table tables[7] = {};
  stem_snap_table* ptrs[7];
  for (int i = 0; i < 7; ++i) ptrs[i] = &tables[i];
  stem_params params{};
  params.flags = 0x14;
  ASSERT_EQ(stem_tables_from_settings(&params, ptrs, &block), 0);
  // Table 1 holds widths 100 and 150 with tolerances 1 and 2. The centre is 125; the half width is
  // 25 plus the mean tolerance 1.5 plus their half range 0.5, so 27. Since the flags contain bit
  // 4, that 27 also replaces the tolerances in tables[0], which is table 1.
  EXPECT_EQ(params.h_segment_band[0], 125);
  EXPECT_EQ(params.h_segment_band[1], 25 + 1.5 + 0.5);
  EXPECT_EQ(tables[0].tolerance[1], 27);
  EXPECT_EQ(params.v_segment_band[1], 0);
  for (auto& t : tables) stem_snap_table_free(&t);
}

namespace {

// The records of one recognition, freed whatever happened.
struct Records {
  // Every record starts zeroed because the destructor frees all of them, including those that
  // allocate() never reached after an earlier failure.
  stem_glyph glyph{};
  stem_result result{};
  stem_hv_stems stems{};
  stem_diagonals diagonals{};
  stem_curve_stems curves{};
  stem_point_work work{};
  stem_params params{};
  // Stops at the first failure and returns its status. The point work needs its init call before
  // its allocation; the other records start from their zeroed state.
  int16_t allocate(int32_t n) {
    if (int16_t s = stem_glyph_alloc(&glyph, n)) return s;
    if (int16_t s = stem_curve_stems_alloc(&curves, n)) return s;
    if (int16_t s = stem_diagonals_alloc(&diagonals, n)) return s;
    if (int16_t s = stem_result_alloc(&result, n)) return s;
    if (int16_t s = stem_hv_stems_alloc(&stems, n)) return s;
    stem_point_work_init(&work);
    return stem_point_work_alloc(&work, n);
  }
  ~Records() {
    stem_glyph_free(&glyph);
    stem_curve_stems_free(&curves);
    stem_diagonals_free(&diagonals);
    stem_result_free(&result);
    stem_hv_stems_free(&stems);
    stem_point_work_free(&work);
  }
};

}  // namespace

TEST(StemSetup, ContoursFlagsAndParameters) {
  // Three squares, depths 0, 1, 2; the caller's words pass through.
  std::vector<int16_t> labels;
  std::vector<float> x, y;
  for (int c = 0; c < 3; ++c) {
    const float d = float(100 * c);
    const float xs[5] = {d, 1000 - d, 1000 - d, d, d}, ys[5] = {d, d, 800 - d, 800 - d, d};
    for (int i = 0; i < 5; ++i) {
      // Label 12 starts a contour, and 13, 14 and 15 become corner, curve and tangent flags. The
      // single 14 lands on point 5 + 2 = 7 and the single 15 on point 10 + 3 = 13, which are the
      // indices checked below.
      labels.push_back(i == 0 ? 12 : (c == 1 && i == 2 ? 14 : (c == 2 && i == 3 ? 15 : 13)));
      x.push_back(xs[i]);
      // The shift makes the lower bound negative, so y runs from -200 to 600. The half height must
      // then come from the extent, 800 / 2 = 400, and not from the maximum.
      y.push_back(ys[i] - 200);
    }
  }
  const int32_t depths[3] = {0, 1, 2}, words[3] = {7, 8, 9};
  struct Case {
    float body;
    double em, serif, zone, dot, diagonal;
  };
  // A body size of zero or less falls back to 15000. The reaches grow in proportion to the body:
  // 30000 doubles 1700 to 3400 and 340 to 680.
  for (const Case& c : {Case{15000, 15000, 1700, 340, 100, 250}, Case{0, 15000, 1700, 340, 100, 250},
                        Case{-3, 15000, 1700, 340, 100, 250}, Case{30000, 30000, 3400, 680, 200, 500}}) {
    Records r;
    ASSERT_EQ(r.allocate(15), 0);
    // Both numbers are exact in binary, so the float values can be compared for equality with
    // doubles after the setup has widened them.
    const stem_tolerances tol{3.5f, 250.25f};
    ASSERT_EQ(stem_setup(&r.glyph, &r.curves, &r.diagonals, &r.stems, &r.result, &r.params, 15, labels.data(),
                         x.data(), y.data(), depths, words, 3, tol, c.body),
              0);
    const stem_glyph& g = r.glyph;
    EXPECT_EQ(g.contour_count, 3);
    EXPECT_EQ(g.contour_last_point[0], 4);
    EXPECT_EQ(g.contour_last_point[1], 9);
    EXPECT_EQ(g.contour_last_point[2], 14);
    // The flags follow the parity of the depth: even depths 0 and 2 give 2 | 4, the odd depth 1
    // gives 1 | 4.
    EXPECT_EQ(g.contour_flags[0], 2 | 4);
    EXPECT_EQ(g.contour_flags[1], 1 | 4);
    EXPECT_EQ(g.contour_flags[2], 2 | 4);
    EXPECT_EQ(g.contour_sense[1], 1);
    EXPECT_EQ(g.contour_extra[2], 9);
    EXPECT_EQ(g.points.flags[0], uint32_t(STEM_PT_START));
    EXPECT_EQ(g.points.flags[7], uint32_t(STEM_PT_CURVE));
    EXPECT_EQ(g.points.flags[13], uint32_t(STEM_PT_TANGENT));
    EXPECT_EQ(g.points.flags[1], uint32_t(STEM_PT_CORNER));
    EXPECT_EQ(g.point_count, 15);
    EXPECT_EQ(g.points.count, 15);
    EXPECT_EQ(g.x_min, 0); EXPECT_EQ(g.x_max, 1000); EXPECT_EQ(g.x_max2, 1000); EXPECT_EQ(g.x_extent, 1000);
    EXPECT_EQ(g.y_min, -200); EXPECT_EQ(g.y_max, 600);
    EXPECT_EQ(g.glyph_tag, 1);
    EXPECT_EQ(g.group_count, 0);
    const stem_params& p = r.params;
    EXPECT_EQ(p.flags, 0x14);
    EXPECT_EQ(p.tolerance, 3.5);  // not scaled by the body size
    EXPECT_EQ(p.min_segment_length, 250.25);
    EXPECT_EQ(p.half_width, 500);
    EXPECT_EQ(p.half_height, 400);
    EXPECT_EQ(p.overlap_ratio, 10);
    EXPECT_EQ(p.em, c.em);
    EXPECT_EQ(p.em_int[0], int32_t(c.em));
    EXPECT_EQ(p.em_int[1], int32_t(c.em));
    EXPECT_DOUBLE_EQ(p.serif_reach, c.serif);
    EXPECT_DOUBLE_EQ(p.zone_tolerance, c.zone);
    EXPECT_DOUBLE_EQ(p.dot_distance, c.dot);
    EXPECT_EQ(p.zones.count, 0);
    EXPECT_NEAR(p.cos_1_degree, 0.9998476952, 1e-9);
    EXPECT_NEAR(p.cos_89_degrees, 0.0174524064, 1e-9);
    EXPECT_DOUBLE_EQ(r.diagonals.min_length, c.diagonal);
    EXPECT_EQ(r.diagonals.max_angle, 0.6);
    EXPECT_DOUBLE_EQ(r.curves.min_length, c.diagonal);
    EXPECT_EQ(r.curves.line_tolerance, 3.5);
    EXPECT_EQ(r.result.stem_count, 0);
  }
}

TEST(StemSetup, OutlinesWithoutAContourStartAreRefused) {
  struct Case {
    const char* name;
    std::vector<int16_t> labels;
    int16_t status;
    int32_t contours;
  };
  // One bad label refuses the whole outline with 1012 and leaves no contours, even if a valid
  // contour start came before it. A single point that starts a contour is accepted.
  const Case cases[] = {
      {"one point", {12}, 0, 1},
      {"first point no start", {13, 12, 13}, 1012, 0},
      {"a label outside 12..15", {12, 13, 16, 12}, 1012, 0},
      {"a zero label", {12, 0}, 1012, 0},
      {"more contours than depths", {12, 13, 12, 13, 12}, 0, 3},
  };
  for (const Case& c : cases) {
    const int32_t n = int32_t(c.labels.size());
    std::vector<float> x(size_t(n), 1.0f), y(size_t(n), 2.0f);
    Records r;
    ASSERT_EQ(r.allocate(n), 0);
    const int32_t depth[1] = {1};
    EXPECT_EQ(stem_setup(&r.glyph, &r.curves, &r.diagonals, &r.stems, &r.result, &r.params, n, c.labels.data(),
                         x.data(), y.data(), depth, nullptr, 1, stem_tolerances{1, 1}, 15000),
              c.status)
        << c.name;
    EXPECT_EQ(r.glyph.contour_count, c.contours) << c.name;
    if (c.contours == 3) {
      // Only one depth was passed for three contours. The third has none of its own and gets the
      // flags of an even depth.
      EXPECT_EQ(r.glyph.contour_flags[2], 2 | 4) << c.name;
    }
  }
}

TEST(StemRecordsHeap, EveryAllocationMayFail) {
  HookGuard guard;
  struct Target {
    const char* name;
    int16_t status;  // -1: 1 while creating, 1004 while growing
    // Returns the record's status after freeing it, so that a run leaves nothing behind whether or
    // not it failed. The argument is the record size, which some targets ignore.
    std::function<int16_t(int32_t)> run;
  };
  // Each target allocates, then frees, its record; the failing hook makes
  // each allocation fail in turn.
  const Target targets[] = {
      {"glyph", 1, [](int32_t n) { stem_glyph g{}; int16_t s = stem_glyph_alloc(&g, n); stem_glyph_free(&g); return s; }},
      {"result", 1, [](int32_t n) { stem_result g{}; int16_t s = stem_result_alloc(&g, n); stem_result_free(&g); return s; }},
      {"hv stems", 1, [](int32_t n) { stem_hv_stems g{}; int16_t s = stem_hv_stems_alloc(&g, n); stem_hv_stems_free(&g); return s; }},
      {"diagonals", 1, [](int32_t n) { stem_diagonals g{}; int16_t s = stem_diagonals_alloc(&g, n); stem_diagonals_free(&g); return s; }},
      {"curve stems", 1, [](int32_t n) { stem_curve_stems g{}; int16_t s = stem_curve_stems_alloc(&g, n); stem_curve_stems_free(&g); return s; }},
      {"point work", 1004, [](int32_t n) { stem_point_work g; stem_point_work_init(&g); int16_t s = stem_point_work_alloc(&g, n); stem_point_work_free(&g); return s; }},
      {"value list", 1004, [](int32_t) { stem_value_list g; stem_value_list_clear(&g); int16_t s = stem_value_list_create(&g); stem_value_list_free(&g); return s; }},
      {"short list", 1004, [](int32_t) { stem_short_list g{}; int16_t s = stem_short_list_create(&g); stem_short_list_free(&g); return s; }},
      {"snap table", 1004, [](int32_t) { stem_snap_table g{}; int16_t s = stem_snap_table_create(&g); stem_snap_table_free(&g); return s; }},
      {"snap seed", 1004, [](int32_t) { stem_snap_table g{}; int16_t s = stem_snap_table_seed(&g, 1, 2); stem_snap_table_free(&g); return s; }},
      {"candidates", 1004, [](int32_t n) { stem_candidate_table g{}; int16_t s = stem_candidate_table_create(&g, n); stem_candidate_table_free(&g); return s; }},
      {"result growth", -1, [](int32_t n) {
         stem_result g{}; int16_t s = stem_result_alloc(&g, n);
         // The marker is written only after a successful allocation. A failed growth must leave
         // the capacity at n and the marker in place; otherwise s becomes -1 or -2, which the loop
         // below does not accept. The clean run checks the marker as well.
         if (!s) { g.p1[n - 1] = 77; s = stem_result_reserve(&g, 4 * n); if (s && g.capacity != n) s = -1; if (g.p1[n - 1] != 77) s = -2; }
         stem_result_free(&g); return s; }},
      {"hv growth", -1, [](int32_t n) {
         stem_hv_stems g{}; int16_t s = stem_hv_stems_alloc(&g, n);
         // The marker sits in the last row of one of the vertical stem arrays and must survive
         // both a completed and a failed growth.
         if (!s) { g.v.y4[n - 1] = 5; s = stem_hv_stems_reserve(&g, 2 * n); if (g.v.y4[n - 1] != 5) s = -2; }
         stem_hv_stems_free(&g); return s; }},
      {"diagonal growth", -1, [](int32_t n) {
         stem_diagonals g{}; int16_t s = stem_diagonals_alloc(&g, n);
         if (!s) s = stem_diagonals_reserve(&g, 2 * n);
         stem_diagonals_free(&g); return s; }},
      {"widths", 1004, [](int32_t) {
         stem_value_list l; stem_value_list_clear(&l); int16_t s = stem_value_list_create(&l);
         // The table is zeroed before anything can fail, because it is freed below even when
         // creating the list failed and the table was never made.
         stem_snap_table t{};
         if (!s) s = stem_snap_table_create(&t);
         // Fifty widths 100 apart fill the list exactly to its first capacity, so the test needs
         // no list growth. The clustering call's own allocations are counted and failed like the
         // others.
         if (!s) { for (int i = 0; i < 50; ++i) l.values[i] = 100.0 * (i + 1); l.count = 50; s = stem_snap_table_from_widths(&l, &t, nullptr, 0, 0); }
         stem_snap_table_free(&t); stem_value_list_free(&l); return s; }},
  };
  for (const Target& t : targets) {
    // The first call resets the counter; after one clean run the second returns how many
    // allocations that run made. Each of them then fails once, with the same size, so that
    // allocation k is the same one every time.
    stem_alloc_count();
    ASSERT_EQ(t.run(6), 0) << t.name;
    const int64_t total = stem_alloc_count();
    // A count of zero would skip the loop below and let the target pass without testing anything.
    ASSERT_GT(total, 0) << t.name;
    for (int64_t k = 0; k < total; ++k) {
      stem_alloc_fail_at(k);
      const int16_t s = t.run(6);
      // The hook is disarmed before the result is judged, so that the failure cannot carry over
      // into the next run.
      stem_alloc_count();
      if (t.status == -1) {
        // Failing while the record is first allocated gives 1 and failing while it grows gives
        // 1004. Which of them applies depends on k, so both are accepted.
        EXPECT_TRUE(s == 1 || s == 1004) << t.name << " allocation " << k << ": " << s;
      } else {
        EXPECT_EQ(s, t.status) << t.name << " allocation " << k;
      }
    }
  }
}

TEST(StemModuleState, ResetGivesTheRunDefaults) {
  // The state is shared by the whole module, so values from one run stay until a reset. The
  // default for mode_flags is 1 rather than 0, and the old 0x40 must be gone, not combined with
  // it.
  stem_module_state().mode_flags = 0x40;
  stem_module_state().scale_x = 2;
  stem_state_reset();
  EXPECT_EQ(stem_module_state().mode_flags, 1);
  EXPECT_EQ(stem_module_state().scale_x, 0);
  EXPECT_EQ(stem_module_state().scale_y, 0);
}

}  // namespace stem_records_test
