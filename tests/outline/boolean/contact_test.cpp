// Contact kernels of the boolean engine: the worked cases as tables, then a
// property test of random pairs against a double-precision oracle.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "outline/boolean/contact.h"
#include "tests/outline/boolean/contactcheck.h"

namespace contact_test {

using namespace contactoracle;
using contactcheck::finiteRecord;
using contactcheck::run;

namespace {

// One expected record entry: its kind and event id, then point, distance and code on the first
// segment, then the same on the second. Fields left out of an initializer stay 0, so {15, 1} is
// enough where only kinds and ids are compared.
struct Entry {
  int kind = 0, id = 0;
  float x1 = 0, y1 = 0, t1 = 0;
  int code1 = 0;
  float x2 = 0, y2 = 0, t2 = 0;
  int code2 = 0;
};

struct Row {
  const char* name;
  Seg a, b;
  std::vector<Entry> expect;  // empty: no contact
  // When set, only kinds and ids are compared (the codes and points are
  // checked by the row's own assertions or need not be pinned).
  bool kindsOnly = false;
};

// Leaves arc false, which is what makes run() pick a line kernel for this segment.
Seg L(float ax, float ay, float bx, float by) {
  Seg s;
  s.ax = ax, s.ay = ay, s.bx = bx, s.by = by;
  return s;
}
Seg A(float ax, float ay, float bx, float by, float cx, float cy, float r) {
  Seg s = L(ax, ay, bx, by);
  s.arc = true;
  s.cx = cx, s.cy = cy, s.r = r;
  return s;
}
// The arc of radius R about the origin from angle a0 to a1 (degrees).
Seg polarArc(double R, double a0, double a1) {
  double r0 = a0 * kPi / 180, r1 = a1 * kPi / 180;
  // The sign of the radius carries the direction: polarArc(10, 175, 5) has falling angles, so r is
  // -10 and the arc runs clockwise.
  return A(float(R * std::cos(r0)), float(R * std::sin(r0)), float(R * std::cos(r1)), float(R * std::sin(r1)), 0, 0,
           float(a1 > a0 ? R : -R));
}

// The ASSERTs return from this helper only, so a row that fails still lets the caller's loop go on
// to the next one.
void checkRow(const Row& row) {
  SCOPED_TRACE(row.name);
  ContactRecord rec;
  run(row.a, row.b, rec);
  ASSERT_TRUE(finiteRecord(rec)) << contact_record_dump(rec);
  // Must stay fatal: the loop below indexes row.expect by the record's count and would run past
  // its end if the two differed.
  ASSERT_EQ(rec.n, int(row.expect.size())) << contact_record_dump(rec);
  for (int i = 1; i <= rec.n; ++i) {
    // Record entries count from 1, the expected vector from 0.
    const Entry& e = row.expect[size_t(i - 1)];
    SCOPED_TRACE("entry " + std::to_string(i) + "\n" + contact_record_dump(rec));
    EXPECT_EQ(rec.kind(i), e.kind);
    EXPECT_EQ(rec.event(i), e.id);
    // Rows marked kindsOnly leave their points and codes at 0, so they have to stop before the
    // comparisons below.
    if (row.kindsOnly) continue;
    EXPECT_NEAR(rec.x(i, 1), e.x1, 1e-3);
    EXPECT_NEAR(rec.y(i, 1), e.y1, 1e-3);
    EXPECT_NEAR(rec.t(i, 1), e.t1, 1e-3);
    EXPECT_EQ(rec.code(i, 1), e.code1);
    EXPECT_NEAR(rec.x(i, 2), e.x2, 1e-3);
    EXPECT_NEAR(rec.y(i, 2), e.y2, 1e-3);
    EXPECT_NEAR(rec.t(i, 2), e.t2, 1e-3);
    EXPECT_EQ(rec.code(i, 2), e.code2);
  }
}

TEST(ContactLineLine, WorkedCasesAsOneTable) {
  // In the clean crossing the lines meet at (5, 0), and the zone's ends lie 0.1 to either side, at
  // 4.9 and 5.1. Entries 10 and 11 share the zone's id, while the crossing between them has its
  // own. For the point 0.05 above the line, the ends are where the line is 0.1 from the point: 5 ±
  // sqrt(0.01 - 0.0025), or 4.9134 and 5.0866. The reach is exclusive: 0.09 apart gives a contact,
  // 0.1 gives none.
  const std::vector<Row> rows = {
      {"a clean crossing", L(0, 0, 10, 0), L(5, -5, 5, 5),
       {{10, 1, 4.9f, 0, 4.9f, 1, 5, -0.1f, 4.9f, 2},
        {1, 2, 5, 0, 5, 0, 5, 0, 5, 0},
        {11, 1, 5.1f, 0, 5.1f, 2, 5, 0.1f, 5.1f, 1}}},
      {"collinear overlap: ends on caps or moved to segment ends", L(0, 0, 10, 0), L(5, 0, 15, 0),
       {{15, 1, 4.9f, 0, 4.9f, 3, 5, 0, 0, 13}, {16, 1, 10, 0, 10, 24, 10.1f, 0, 5.1f, 4}}},
      {"parallel 0.09 apart", L(0, 0, 10, 0), L(2, 0.09f, 8, 0.09f),
       {{15, 1, 1.9f, 0, 1.9f, 3, 2, 0.09f, 0, 13}, {16, 1, 8.1f, 0, 8.1f, 4, 8, 0.09f, 6, 24}}},
      {"parallel 0.1 apart", L(0, 0, 10, 0), L(2, 0.1f, 8, 0.1f), {}},
      {"antiparallel 0.05 apart", L(0, 0, 10, 0), L(8, 0.05f, 2, 0.05f),
       {{15, 1, 1.9f, 0, 1.9f, 4, 8, 0.05f, 0, 14}, {16, 1, 8.1f, 0, 8.1f, 3, 2, 0.05f, 6, 23}}},
      {"a T junction", L(0, 0, 10, 0), L(5, 0, 5, 5),
       {{15, 1, 4.9f, 0, 4.9f, 3, 5, 0, 0, 12}, {5, 2, 5, 0, 5, 0, 5, 0, 0, 0}, {16, 1, 5.1f, 0, 5.1f, 3, 5, 0.1f, 0.1f, 1}}},
      {"a right-angle corner", L(0, 0, 10, 0), L(10, 0, 10, 10),
       {{15, 1, 9.9f, 0, 9.9f, 3, 10, 0, 0, 14}, {5, 2, 10, 0, 10, 0, 10, 0, 0, 0}, {16, 1, 10, 0, 10, 23, 10, 0.1f, 0.1f, 4}}},
      {"a point near a line", L(0, 0, 10, 0), L(5, 0.05f, 5, 0.05f),
       {{15, 1, 4.9134f, 0, 4.9134f, 3, 5, 0.05f, 0, 11}, {16, 1, 5.0866f, 0, 5.0866f, 3, 5, 0.05f, 0, 22}}},
      {"a point near a line's start", L(5, 0.05f, 5, 0.05f), L(5, 0, 15, 0),
       {{15, 1, 5, 0.05f, 0, 11, 5, 0, 0, 13}, {16, 1, 5, 0.05f, 0, 22, 5.0866f, 0, 0.0866f, 3}}},
      {"a point 0.11 from a line", L(0, 0, 10, 0), L(5, 0.11f, 5, 0.11f), {}},
      {"two points 0.05 apart", L(1, 1, 1, 1), L(1.05f, 1, 1.05f, 1),
       {{15, 1, 1, 1, 0, 11, 1.05f, 1, 0, 11}, {16, 1, 1, 1, 0, 22, 1.05f, 1, 0, 22}}},
      {"two points 0.1 apart", L(1, 1, 1, 1), L(1.1f, 1, 1.1f, 1), {}},
      {"coincident lines", L(0, 0, 10, 0), L(0, 0, 10, 0),
       {{15, 1, 0, 0, 0, 13, 0, 0, 0, 13}, {16, 1, 10, 0, 10, 24, 10, 0, 10, 24}}},
      {"crossing beyond both ends", L(0, 0, 10, 0), L(12, -5, 12, 5), {}},
  };
  for (const Row& row : rows) checkRow(row);
}

TEST(ContactLineArc, WorkedCasesAsOneTable) {
  const Seg quarter = A(10, 0, 0, 10, 0, 0, 10);
  const Seg top = polarArc(10, 45, 135);  // from (7.07, 7.07) over (0, 10)
  // On an arc, t is the chord from the arc's start, not the length along it. The line y = 5 meets
  // the quarter circle at x = sqrt(75) = 8.6603, 30 degrees from the start, so t is 2 * 10 *
  // sin(15°) = 5.176, where the arc length would be 5.236. The zone's ends on the line lie at
  // radius 9.9 and 10.1; those on the arc lie at y = 4.9 and 5.1.
  std::vector<Row> rows = {
      {"the line y = 5 across a quarter circle", L(0, 5, 20, 5), quarter,
       {{10, 1, 8.5446f, 5, 8.5446f, 1, 8.7172f, 4.9f, 5.065f, 2},
        {1, 2, 8.6603f, 5, 8.6603f, 0, 8.6603f, 5, 5.176f, 0},
        {11, 1, 8.7755f, 5, 8.7755f, 2, 8.6017f, 5.1f, 5.288f, 1}}},
      {"a line cutting a nearly half circle twice", L(-20, 5, 20, 5), polarArc(10, 5, 175),
       {{10, 1}, {1, 2}, {11, 1}, {10, 3}, {1, 4}, {11, 3}}, true},
      {"a tangent line within the arc", L(-3, 10, 3, 10), top, {{15, 1}, {16, 1}}, true},
      {"a line 0.05 deep into the circle", L(-3, 9.95f, 3, 9.95f), top, {{15, 1}, {5, 2}, {5, 3}, {16, 1}}, true},
      {"a line inside the inner side circle", L(-3, 0, 3, 0), top, {}},
      {"a line outside the outer side circle, foot off the segment", L(20, 5, 30, 5), top, {}},
      {"a line farther than R + 0.1 from the centre", L(-5, 10.2f, 5, 10.2f), top, {}},
      {"a crossing outside the arc's window", L(-20, -5, -5, -5), top, {}},
      // The line passes within 1 of the centre and meets the circle again
      // opposite the arc; only the crossing of the arc itself counts.
      {"a line near the centre, its far crossing opposite the arc",
       L(3218.14185f, -3213.0603f, 4471.09863f, -3759.15112f),
       A(3467.51636f, -3320.85986f, 3466.46509f, -3324.13867f, 3479.66602f, -3326.56396f, 13.4218836f),
       {{10, 1}, {1, 2}, {11, 1}}, true},
  };
  for (const Row& row : rows) checkRow(row);

  // The half circle's zones hold its two crossings at x = ±8.66.
  ContactRecord rec;
  run(L(-20, 5, 20, 5), polarArc(10, 5, 175), rec);
  ASSERT_EQ(rec.n, 6);
  // Entries follow the first segment, which runs from x = -20 to 20, so the left crossing is entry
  // 2 and the right one entry 5.
  EXPECT_NEAR(rec.x(2, 1), -8.6603, 1e-3);
  EXPECT_NEAR(rec.x(5, 1), 8.6603, 1e-3);

  // A line that ends on the arc: its last entry moves to the line's end.
  const float yEnd = std::sqrt(91.0f);
  // The end (3, sqrt(91)) has radius sqrt(9 + 91) = 10 and so lies on the circle, at about 72.5
  // degrees, inside the arc's window.
  run(L(3, 0, 3, yEnd), top, rec);
  ASSERT_GE(rec.n, 2) << contact_record_dump(rec);
  // A code in the twenties marks a point at the segment's end, one in the tens a point at its
  // start.
  EXPECT_GE(rec.code(rec.n, 1), 20) << contact_record_dump(rec);
  EXPECT_FLOAT_EQ(rec.t(rec.n, 1), yEnd);

  // The same pair with the arc first: the caller swaps the columns.
  run(quarter, L(0, 5, 20, 5), rec);
  ASSERT_EQ(rec.n, 3);
  // Column 1 now belongs to the arc, so the chord 5.176 comes first and the line's 8.6603 second.
  EXPECT_NEAR(rec.t(2, 1), 5.176, 1e-3);
  EXPECT_NEAR(rec.t(2, 2), 8.6603, 1e-3);
}

TEST(ContactKernels, DegenerateInputsGiveFiniteRecords) {
  const Seg top = polarArc(10, 45, 135);
  struct Case {
    const char* name;
    Seg a, b;
    // Expected entry count; a negative value asks only for a finite record.
    int n;
  };
  // The line through the centre meets the circle at x = -10 and x = 10, but only the second lies
  // on the arc from -45 to 45 degrees, hence one crossing with its two zone ends: 3 entries.
  const std::vector<Case> cases = {
      {"zero-length lines far apart", L(0, 0, 0, 0), L(5, 5, 5, 5), 0},
      {"zero-length lines together", L(0, 0, 0, 0), L(0, 0, 0, 0), 2},
      {"a zero-chord arc on a line", L(-5, 10, 5, 10), A(0, 10, 0, 10, 0, 0, 10), 2},
      {"a zero-chord arc and a zero-length line", L(0, 10, 0, 10), A(0, 10, 0, 10, 0, 0, 10), 2},
      {"a zero-length line on the circle", L(0, 10, 0, 10), top, 2},
      {"a zero-length line at the centre", L(0, 0, 0, 0), top, 0},
      {"coincident lines", L(3, 4, 7, 9), L(3, 4, 7, 9), 2},
      {"a line through the centre", L(-20, 0, 20, 0), polarArc(10, -45, 45), 3},
      {"a line along a cap ray", L(0, 0, 20, 20), top, -1},
      {"a clockwise arc", L(-20, 5, 20, 5), polarArc(10, 175, 5), 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ContactRecord rec;
    run(c.a, c.b, rec);
    EXPECT_TRUE(finiteRecord(rec)) << contact_record_dump(rec);
    if (c.n >= 0) {
      EXPECT_EQ(rec.n, c.n) << contact_record_dump(rec);
    }
  }

  // The point on the circle gives two entries on the arc about 0.2 apart.
  ContactRecord rec;
  run(L(0, 10, 0, 10), top, rec);
  ASSERT_EQ(rec.n, 2);
  EXPECT_NEAR(std::hypot(rec.x(2, 2) - rec.x(1, 2), rec.y(2, 2) - rec.y(1, 2)), 0.2, 1e-3);
  // A zero-length line has its start and end at one point: the first entry is coded as the start,
  // the last as the end.
  EXPECT_EQ(rec.code(1, 1), 11);
  EXPECT_EQ(rec.code(2, 1), 22);
}

TEST(ContactKernels, RandomLineAndArcPairsAgreeWithTheOracle) {
  // The fixed seed repeats the same pairs on each run with a given standard library. All draws
  // share this one generator, so adding or reordering a draw changes the pairs that follow.
  Gen gen(20261217);
  contactcheck::Tally tally;
  std::string firstFailure;
  const double range = 20000;
  for (int i = 0; i < 200000; ++i) {
    // i % 4 picks the sort of pair: 0 is two lines close together, 1 a line with an arc close by,
    // 2 two lines anywhere, 3 a line and an arc anywhere with the arc passed first, which
    // exercises the column swap in run().
    const bool arcB = i % 2 == 1;
    const bool arcFirst = arcB && i % 4 == 3;
    Seg a = gen.any(false, range);
    // Offsets up to 0.3 fall on both sides of the limits checkPair applies, which wants a contact
    // below 0.09 and none beyond 0.15, give or take rounding.
    Seg b = i % 4 < 2 ? gen.nearTo(a, arcB, 0.3, range) : gen.any(arcB, range);
    if (arcFirst)
      contactcheck::checkPair(b, a, tally, firstFailure);
    else
      contactcheck::checkPair(a, b, tally, firstFailure);
  }
  std::printf(
      "line pairs %ld: %ld touching, %ld between 0.09 and 0.15, %ld clean crossings checked, %ld cap points beyond "
      "a corner, %ld failed\n",
      tally.pairs, tally.touching, tally.between, tally.crossingsChecked, tally.capBeyondCorner, tally.failures);
  // Failures are counted over the whole loop and reported once, with the coordinates and record of
  // a failing pair; the other tallies are only printed.
  EXPECT_EQ(tally.failures, 0) << firstFailure;
}

}  // namespace

}  // namespace contact_test
