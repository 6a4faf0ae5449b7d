// The arc–arc contact kernel: the classes of two circles and the zones of
// their arcs, then random arc pairs against the double-precision oracle.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "outline/boolean/contact.h"
#include "tests/outline/boolean/contactcheck.h"

namespace contactarcarc_test {

using namespace contactoracle;

namespace {

Seg arcAbout(double cx, double cy, double R, double a0, double a1) {
  const double r0 = a0 * kPi / 180, r1 = a1 * kPi / 180;
  Seg s;
  s.arc = true;
  s.ax = float(cx + R * std::cos(r0)), s.ay = float(cy + R * std::sin(r0));
  s.bx = float(cx + R * std::cos(r1)), s.by = float(cy + R * std::sin(r1));
  s.cx = float(cx), s.cy = float(cy);
  s.r = float(a1 > a0 ? R : -R);
  return s;
}

void arcArc(const Seg& a, const Seg& b, ContactRecord& rec) {
  contactarcarc_(a.ax, a.ay, a.bx, a.by, a.cx, a.cy, a.r, b.ax, b.ay, b.bx, b.by, b.cx, b.cy, b.r, rec);
}

std::vector<int> kinds(const ContactRecord& rec) {
  std::vector<int> k;
  for (int i = 1; i <= rec.n; ++i) k.push_back(rec.kind(i));
  return k;
}
std::vector<int> ids(const ContactRecord& rec) {
  std::vector<int> k;
  for (int i = 1; i <= rec.n; ++i) k.push_back(rec.event(i));
  return k;
}

TEST(ContactArcArc, ClassesAndZonesAsOneTable) {
  struct Case {
    const char* name;
    Seg a, b;
    int cls;                 // expected class, -1 when the call ends before it is set
    std::vector<int> kinds;  // expected entry kinds (empty: no contact)
    std::vector<int> ids;    // expected event ids, when given
  };
  const std::vector<Case> cases = {
      {"radius 10, centres 30 apart", arcAbout(0, 0, 10, -30, 30), arcAbout(30, 0, 10, 150, 210), -1, {}, {}},
      {"radius 10, centres 20.05 apart", arcAbout(0, 0, 10, -30, 30), arcAbout(20.05, 0, 10, 150, 210), 1,
       {15, 16}, {1, 1}},
      // The small circle reaches 0.05 beyond the big one: both crossings lie
      // inside the one contact zone, in their order along arc 1.
      {"radius 5 inside radius 20 at 15.05", arcAbout(0, 0, 20, -30, 30), arcAbout(15.05, 0, 5, -60, 60), 2,
       {15, 5, 5, 16}, {1, 2, 3, 1}},
      {"radius 5 inside radius 20 at 14.95", arcAbout(0, 0, 20, -30, 30), arcAbout(14.95, 0, 5, -60, 60), 2,
       {15, 16}, {1, 1}},
      {"concentric radii 10 and 10.05", arcAbout(0, 0, 10, 0, 60), arcAbout(0, 0, 10.05, 30, 90), 4, {15, 16},
       {1, 1}},
      {"concentric radii 10 and 10.2", arcAbout(0, 0, 10, 0, 60), arcAbout(0, 0, 10.2, 30, 90), 4, {}, {}},
      {"arcs in opposite halves", arcAbout(0, 0, 10, 20, 60), arcAbout(15, 0, 10, 200, 240), 0, {}, {}},
      {"arcs covering both crossings", arcAbout(0, 0, 10, -60, 60), arcAbout(15, 0, 10, 120, 240), 0,
       {10, 1, 11, 10, 1, 11}, {1, 2, 1, 3, 4, 3}},
      {"a single crossing", arcAbout(0, 0, 10, 0, 60), arcAbout(15, 0, 10, 120, 170), 0, {10, 1, 11}, {1, 2, 1}},
      {"a single crossing, clockwise arcs", arcAbout(0, 0, 10, 60, 0), arcAbout(15, 0, 10, 170, 120), 0,
       {10, 1, 11}, {1, 2, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ContactRecord rec;
    arcArc(c.a, c.b, rec);
    const ArcArcState& st = contactarcarc_state();
    SCOPED_TRACE(std::string("ended at ") + st.end + "\n" + contact_record_dump(rec));
    if (c.cls >= 0) {
      EXPECT_EQ(st.cls, c.cls);
    }
    EXPECT_EQ(kinds(rec), c.kinds);
    if (!c.ids.empty()) {
      EXPECT_EQ(ids(rec), c.ids);
    }
  }

  ContactRecord rec;
  // Centres 30 apart: rejected by the class test, before any other work.
  arcArc(arcAbout(0, 0, 10, -30, 30), arcAbout(30, 0, 10, 150, 210), rec);
  EXPECT_STREQ(contactarcarc_state().end, "class");
  // Opposite halves: rejected by the half check.
  arcArc(arcAbout(0, 0, 10, 20, 60), arcAbout(15, 0, 10, 200, 240), rec);
  EXPECT_STREQ(contactarcarc_state().end, "halves");

  // The concentric zone ends lie on the other arc's cap rays (codes 3, 4) or
  // are moved to the arc's own ends (1x, 2x).
  arcArc(arcAbout(0, 0, 10, 0, 60), arcAbout(0, 0, 10.05, 30, 90), rec);
  ASSERT_EQ(rec.n, 2);
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 2; ++j) {
      const int code = rec.code(i, j);
      EXPECT_TRUE(code == 3 || code == 4 || code / 10 == 1 || code / 10 == 2) << contact_record_dump(rec);
    }
  EXPECT_NEAR(std::atan2(rec.y(1, 1), rec.x(1, 1)) * 180 / kPi, 30, 1.0);
  EXPECT_NEAR(std::atan2(rec.y(2, 2), rec.x(2, 2)) * 180 / kPi, 60, 1.0);

  // The crossings lie where the circles cross.
  arcArc(arcAbout(0, 0, 10, -60, 60), arcAbout(15, 0, 10, 120, 240), rec);
  ASSERT_EQ(rec.n, 6);
  EXPECT_NEAR(rec.x(2, 1), 7.5, 1e-3);
  EXPECT_NEAR(std::fabs(rec.y(2, 1)), std::sqrt(100 - 56.25), 1e-3);
  EXPECT_NEAR(rec.y(2, 1), -rec.y(5, 1), 1e-3);

  // An arc ending within 0.1 of the other: a zone end moved to its end.
  const double a = std::atan2(std::sqrt(100 - 56.25), 7.5) * 180 / kPi;
  arcArc(arcAbout(0, 0, 10, 0, a + 0.3), arcAbout(15, 0, 10, 120, 170), rec);
  ASSERT_GE(rec.n, 2) << contact_record_dump(rec);
  EXPECT_EQ(rec.kind(1), 15);
  EXPECT_EQ(rec.code(rec.n, 1) / 10, 2) << contact_record_dump(rec);
}

TEST(ContactArcArc, DegenerateArcOnTheOtherCircle) {
  ContactRecord rec;
  const Seg point = arcAbout(0, 0, 10, 90, 90);
  arcArc(point, arcAbout(0, 0, 10, 45, 135), rec);
  ASSERT_EQ(rec.n, 2) << contact_record_dump(rec);
  EXPECT_NEAR(std::hypot(rec.x(2, 2) - rec.x(1, 2), rec.y(2, 2) - rec.y(1, 2)), 0.2, 1e-3);
  EXPECT_EQ(rec.code(1, 1), 11);
  EXPECT_EQ(rec.code(2, 1), 22);
  // Both degenerate and together.
  arcArc(point, arcAbout(0, 0, 10.05, 90, 90), rec);
  EXPECT_EQ(rec.n, 2);
}

TEST(ContactArcArc, InputsAtTheLimitsGiveFiniteRecords) {
  auto raw = [](float sx, float sy, float ex, float ey, float cx, float cy, float r) {
    Seg g;
    g.arc = true;
    g.ax = sx, g.ay = sy, g.bx = ex, g.by = ey, g.cx = cx, g.cy = cy, g.r = r;
    return g;
  };
  const Seg base = arcAbout(0, 0, 10, 30, 80);
  const std::vector<std::pair<const char*, Seg>> others = {
      {"chord 0.01 (square 1e-4)", raw(0, 10, 0.01f, 10, 0, 0, 10)},
      {"chord just above 0.01", raw(0, 10, 0.0101f, 10, 0, 0, 10)},
      {"centres 0.01 apart (square 1e-4)", arcAbout(0.01, 0, 10.05, 40, 70)},
      {"centres just over 0.01 apart", arcAbout(0.0101, 0, 10.05, 40, 70)},
      {"a point 0.001 from the centre", raw(0.001f, 0, 0.001f, 0, 5, 5, 7)},
      {"radii differing by exactly 0.1", arcAbout(0, 0, 10.1, 40, 70)},
      {"circles meeting at exactly 0.1", arcAbout(20.1, 0, 10, 150, 210)},
      {"an arc ending on the other's end", arcAbout(0, 20, 10, 260, 300)},
      {"an equal arc", base},
      {"the same arc reversed", arcAbout(0, 0, 10, 80, 30)},
      {"a zero-length arc at the centre", raw(0, 0, 0, 0, 0, 0, 10)},
  };
  for (const auto& [name, other] : others) {
    SCOPED_TRACE(name);
    for (int swap = 0; swap < 2; ++swap) {
      ContactRecord rec;
      if (swap)
        arcArc(other, base, rec);
      else
        arcArc(base, other, rec);
      EXPECT_TRUE(contactcheck::finiteRecord(rec)) << contact_record_dump(rec);
    }
  }
  // The equal arcs touch along their whole length.
  ContactRecord rec;
  arcArc(base, base, rec);
  EXPECT_GE(rec.n, 2) << contact_record_dump(rec);
}

TEST(ContactArcArc, ClassTwoModeTwoZoneIsSplit) {
  // Nearly equal circles 0.1 apart: the small one lies within 0.1 of the big
  // one over the front and sinks 0.15 inside it at the back. Arcs round the
  // back meet only near the small arc's two ends: the one zone that the
  // ring crossings give is split in two.
  ContactRecord rec;
  arcArc(arcAbout(0, 0, 10, 100, 260), arcAbout(0.1, 0, 9.95, 118, 242), rec);
  const ArcArcState& st = contactarcarc_state();
  SCOPED_TRACE(std::string("ended at ") + st.end + "\n" + contact_record_dump(rec));
  EXPECT_EQ(st.cls, 2);
  EXPECT_EQ(st.mode[1], 2);
  EXPECT_EQ(st.split[1], 1);
  EXPECT_EQ(kinds(rec), (std::vector<int>{15, 16, 15, 16}));
  EXPECT_EQ(ids(rec), (std::vector<int>{1, 1, 2, 2}));
  // Each zone lies at one end of the small arc.
  EXPECT_NEAR(rec.y(1, 2), 8.79, 0.2);
  EXPECT_NEAR(rec.y(4, 2), -8.79, 0.2);
}

TEST(ContactArcArc, RandomArcPairsAgreeWithTheOracle) {
  Gen gen(146146146);
  contactcheck::Tally tally;
  std::string firstFailure;
  const double range = 20000;
  long kindsSeen[4] = {0, 0, 0, 0};
  for (int i = 0; i < 200000; ++i) {
    const Seg a = gen.any(true, range);
    Seg b;
    const int sort = i % 30;
    if (sort < 10) {
      b = gen.tangentTo(a, sort % 2 == 0, 0.3, range);  // a third near tangency
      ++kindsSeen[0];
    } else if (sort < 13) {
      b = sort == 12 ? gen.fromEndOf(a, range) : gen.concentricTo(a, 0.3);  // a tenth
      ++kindsSeen[1];
    } else if (sort < 22) {
      b = gen.nearTo(a, true, 0.3, range);
      ++kindsSeen[2];
    } else {
      b = gen.any(true, range);
      ++kindsSeen[3];
    }
    contactcheck::checkPair(a, b, tally, firstFailure);
  }
  std::printf(
      "arc pairs %ld (%ld near tangency, %ld concentric or sharing an end, %ld near, %ld anywhere): %ld touching, "
      "%ld between 0.09 and 0.15, %ld clean crossings checked, %ld cap points beyond a corner, %ld ring points "
      "beyond a cap, %ld failed\n",
      tally.pairs, kindsSeen[0], kindsSeen[1], kindsSeen[2], kindsSeen[3], tally.touching, tally.between,
      tally.crossingsChecked, tally.capBeyondCorner, tally.ringBeyondCap, tally.failures);
  EXPECT_EQ(tally.failures, 0) << firstFailure;
}

}  // namespace

}  // namespace contactarcarc_test
