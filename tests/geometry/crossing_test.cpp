// Segment crossings: box pre-tests, tangent meets, the crossing formulas,
// stretching off segment ends, collinear separation and the crossing list;
// random line/circle and circle/circle pairs against closed forms (numpy).
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>
#include <vector>

#include "geometry/circle.h"
#include "geometry/crossing.h"
#include "geometry/lcx.h"
#include "tests/support/testsupport.h"

namespace crossing_test {

namespace {

// Segments on the general heap, freed with the holder.
class Segments {
 public:
  // The crossing records hold pointers to segments, so they go first, while the segments are still
  // alive. The list is global, so destroying a holder empties it for the whole program. The loop
  // walks all_ and not the next links, which is why a ring is freed once and not for ever.
  ~Segments() {
    TGF_Free_Crossings();
    for (TGF_LCx_Segment* s : all_) VM_Free_Mem(sizeof(TGF_LCx_Segment), &s, nullptr);
  }
  TGF_LCx_Segment* line(double x1, double y1, double x2, double y2) { return make(x1, y1, x2, y2, 0); }
  // The sign of r chooses the sense of travel, positive being counter-clockwise: from (1, 0) to
  // (-1, 0) with r = 1 is the upper half circle. A radius of 0 would come out as a line.
  TGF_LCx_Segment* arc(double x1, double y1, double x2, double y2, double r) { return make(x1, y1, x2, y2, r); }
  // Links the segments in order; a ring when asked.
  static void chain(std::vector<TGF_LCx_Segment*> s, bool ring) {
    // Comparing i + 1 with the size keeps an empty list from wrapping around below zero. A ring,
    // however, needs at least one segment for front and back.
    for (size_t i = 0; i + 1 < s.size(); ++i) {
      s[i]->next = s[i + 1];
      s[i + 1]->prev = s[i];
    }
    if (ring) {
      s.back()->next = s.front();
      s.front()->prev = s.back();
    }
  }

 private:
  // The ends, kind and radius must be set before the refresh, which derives u and v from them: the
  // end minus the start for a line, the centre for an arc. The pointer is kept in all_, so the
  // holder owns the segment and callers must not free it.
  TGF_LCx_Segment* make(double x1, double y1, double x2, double y2, double r) {
    TGF_LCx_Segment* s = nullptr;
    TGF_Create_LCx_Segment(&s, nullptr);
    s->start_x = x1;
    s->start_y = y1;
    s->end_x = x2;
    s->end_y = y2;
    s->L_C = r != 0 ? CIRCLE : LINE;
    s->radius = r;
    TGF_Refresh_Segment(s);
    all_.push_back(s);
    return s;
  }
  std::vector<TGF_LCx_Segment*> all_;
};

// Copies the pointers and not the records, so a snapshot is dead once TGF_Free_Crossings runs. An
// empty list gives an empty vector.
std::vector<TGF_Crossing*> crossings() {
  std::vector<TGF_Crossing*> out;
  for (TGF_Crossing* c = TGF_Crossings.first; c; c = c->next) out.push_back(c);
  return out;
}

}  // namespace

TEST(SegmentCrossing, BoxTestsCountTouchingAsOverlap) {
  // The members run XMin, XMax, YMin, YMax, so the first case below shares only the edge x = 10
  // with this box and still overlaps.
  const TGF_BBox a{0, 10, 0, 10};
  struct Case {
    TGF_BBox b;
    bool overlap;
  };
  for (const Case& c : {Case{{10, 20, 0, 10}, true}, Case{{10.001f, 20, 0, 10}, false}, Case{{-5, -0.001f, 0, 1}, false},
                        Case{{2, 3, 10, 11}, true}, Case{{2, 3, -3, -0.5f}, false}, Case{{-1, 11, -1, 11}, true}}) {
    EXPECT_EQ(TGF_BBox_Overlap(&a, &c.b), c.overlap) << c.b.XMin << " " << c.b.YMin;
    // Swapping the boxes must not change the answer.
    EXPECT_EQ(TGF_BBox_Overlap(&c.b, &a), c.overlap);
    const TGF_BBox_D d{c.b.XMin, c.b.XMax, c.b.YMin, c.b.YMax};
    EXPECT_EQ(TGF_BBox_D_Overlap_BBox(&d, &a), c.overlap);
  }
  const TGF_BBox_D d1{0, 1, 0, 1};
  // The first two boxes start 5e-7 and 2e-6 right of d1, and the third ends 2e-6 under it. Only
  // the smaller gap counts as near, though even that one is no overlap.
  const TGF_BBox_D apart{1 + 5e-7, 2, 0, 1}, farther{1 + 2e-6, 2, 0, 1}, below{0, 1, -2, -2e-6};
  EXPECT_FALSE(TGF_BBox_D_Overlap(&d1, &apart));
  EXPECT_TRUE(TGF_BBox_D_Near(&d1, &apart));
  EXPECT_TRUE(TGF_BBox_D_Near(&apart, &d1));
  EXPECT_FALSE(TGF_BBox_D_Near(&d1, &farther));
  EXPECT_FALSE(TGF_BBox_D_Near(&below, &d1));
  EXPECT_FALSE(TGF_BBox_Overlap(nullptr, &a));
  // Relative closeness: 1e-6 per unit of the first point's size plus one.
  EXPECT_TRUE(TGF_Points_Coincide(1000, 0, 1000.0009, 0.0000009));
  // At (1000, 0) the allowance is 1e-6 * 1001 = 0.001001, so 0.0009 passes and 0.0011 does not. At
  // the origin it is 1e-6, and a distance of exactly that much already counts as apart.
  EXPECT_FALSE(TGF_Points_Coincide(1000, 0, 1000.0011, 0));
  EXPECT_FALSE(TGF_Points_Coincide(0, 0, 0, 1e-6));
}

TEST(SegmentCrossing, TangentMeetIsAMiterPointOnlyAheadOfBothEnds) {
  Segments s;
  TGF_LCx_Segment* a = s.line(0, 0, 10, 0);
  // y starts at 7 so that the expected 0 can only come from a write.
  double x = 0, y = 7;
  // The first line runs right along y = 0 and ends at x = 10, so (12, 0) is ahead of it. The
  // second starts at (12, 2) and goes up, so the same point lies behind its start, as a miter
  // needs.
  EXPECT_TRUE(TGF_Tangent_Meet(a, s.line(12, 2, 12, 10), &x, &y));
  EXPECT_DOUBLE_EQ(x, 12);
  EXPECT_DOUBLE_EQ(y, 0);
  x = 0, y = 7;
  // Turned downwards, the second line has (12, 0) ahead of its start, so the answer is false. The
  // point is written all the same, so callers must go by the return value and not by whether x and
  // y changed.
  EXPECT_FALSE(TGF_Tangent_Meet(a, s.line(12, 2, 12, -10), &x, &y));
  EXPECT_DOUBLE_EQ(x, 12);
  EXPECT_DOUBLE_EQ(y, 0);
  // An arc's tangent: the quarter circle about (10, 0) ends at (10, 10)
  // heading left along y = 10, which the upward line from (5, 20) meets
  // behind its start, at (5, 10).
  TGF_LCx_Segment* quarter = s.arc(20, 0, 10, 10, 10);
  EXPECT_TRUE(TGF_Tangent_Meet(quarter, s.line(5, 20, 5, 30), &x, &y));
  EXPECT_NEAR(x, 5, 1e-12);
  EXPECT_NEAR(y, 10, 1e-12);
  // Parallel tangents write nothing.
  x = 3, y = 4;
  EXPECT_FALSE(TGF_Tangent_Meet(a, s.line(20, 5, 30, 5), &x, &y));
  EXPECT_EQ(x, 3);
  EXPECT_EQ(y, 4);
}

TEST(SegmentCrossing, LinesCrossingAtTheirMiddlesRecordOnePairOfRecords) {
  Segments s;
  TGF_LCx_Segment* a = s.line(0, 0, 2, 2);
  TGF_LCx_Segment* b = s.line(0, 2, 2, 0);
  ASSERT_TRUE(TGF_Intersect_Segments(a, b));
  const auto list = crossings();
  ASSERT_EQ(list.size(), 2u);
  // Each crossing is stored twice in a row, first as seen from the first argument and then from
  // the second. Later tests rely on this when they step through the list by two.
  EXPECT_EQ(list[0]->segment, a);
  EXPECT_EQ(list[0]->other, b);
  EXPECT_EQ(list[1]->segment, b);
  EXPECT_EQ(list[1]->other, a);
  for (TGF_Crossing* c : list) {
    EXPECT_DOUBLE_EQ(c->t, 0.5);
    EXPECT_DOUBLE_EQ(c->t_other, 0.5);
    EXPECT_DOUBLE_EQ(c->x, 1);
    EXPECT_DOUBLE_EQ(c->y, 1);
    EXPECT_EQ(c->link, nullptr);
    EXPECT_EQ(c->visited, 0);
  }
  EXPECT_EQ(TGF_Crossings.last, list[1]);
  const int64_t before = VM_Bytes_In_Use();
  TGF_Free_Crossings();
  EXPECT_EQ(TGF_Crossings.first, nullptr);
  EXPECT_EQ(TGF_Crossings.last, nullptr);
  // The count drops by exactly two records, so a leaked or doubly counted record would show here.
  EXPECT_EQ(VM_Bytes_In_Use(), before - 2 * int64_t(sizeof(TGF_Crossing)));
}

TEST(SegmentCrossing, StemEndingOnABarIsStretchedOntoIt) {
  Segments s;
  TGF_LCx_Segment* stem = s.line(0, -10, 0, 0);
  TGF_LCx_Segment* after = s.line(0, 0, 3, 0);
  Segments::chain({stem, after}, false);
  TGF_LCx_Segment* bar = s.line(-5, 0, 5, 0);
  // The stem's end only touches the bar. Its chord is 10, so stretching adds 10 * 1e-5 = 1e-4 and
  // the end goes past the bar to y = 1e-4. The next segment now runs from (0, 1e-4) to (3, 0),
  // hence its v of -1e-4.
  ASSERT_TRUE(TGF_Intersect_Segments(stem, bar));
  // Lengthened by 1e-5 of its chord, the joint moved along.
  EXPECT_DOUBLE_EQ(stem->end_y, 1e-4);
  EXPECT_DOUBLE_EQ(after->start_y, 1e-4);
  EXPECT_DOUBLE_EQ(after->v, -1e-4);
  const auto list = crossings();
  ASSERT_EQ(list.size(), 2u);
  // Parameters refer to the stretched stem: the bar is met after 10 of its 10.0001 units.
  EXPECT_NEAR(list[0]->t, 10 / 10.0001, 1e-12);
  EXPECT_DOUBLE_EQ(list[0]->t_other, 0.5);
  EXPECT_NEAR(list[0]->y, 0, 1e-15);
  TGF_Free_Crossings();
  // A stem 0.01 short of the bar stays as it is.
  TGF_LCx_Segment* shortStem = s.line(1, -10, 1, -0.01);
  // Stretching would add only about 1e-4 here, far less than the gap of 0.01, so the end must keep
  // its exact value.
  EXPECT_FALSE(TGF_Intersect_Segments(shortStem, bar));
  EXPECT_EQ(shortStem->end_y, -0.01);
  EXPECT_EQ(TGF_Crossings.first, nullptr);
}

TEST(SegmentCrossing, NeighboursNeverRecordTheirJoint) {
  struct Case {
    const char* name;
    double r1, r2;  // 0 for a line
  };
  // Half the chords are about 2.06 and 2.12, so even the smallest radius, 3, is large enough for a
  // circle through both ends.
  for (const Case& c : {Case{"line line", 0, 0}, Case{"line arc", 0, 4}, Case{"arc line", -6, 0},
                        Case{"arc arc", 5, -3}, Case{"arc arc same sense", 5, 5}}) {
    // A fresh holder for each case clears the crossing list when it goes, so no case sees records
    // of the one before.
    Segments s;
    TGF_LCx_Segment* a = c.r1 ? s.arc(0, 0, 4, 1, c.r1) : s.line(0, 0, 4, 1);
    TGF_LCx_Segment* b = c.r2 ? s.arc(4, 1, 7, 4, c.r2) : s.line(4, 1, 7, 4);
    Segments::chain({a, b}, false);
    EXPECT_FALSE(TGF_Intersect_Segments(a, b)) << c.name;
    // With the arguments swapped the joint is at the start of the first segment and not at its
    // end, so both orders are tried.
    EXPECT_FALSE(TGF_Intersect_Segments(b, a)) << c.name;
    EXPECT_EQ(TGF_Crossings.first, nullptr) << c.name;
  }
}

TEST(SegmentCrossing, NoCrossingsForParallelLinesAndConcentricCircles) {
  Segments s;
  struct Case {
    const char* name;
    TGF_LCx_Segment *a, *b;
  };
  // In the last case both arcs lie on the circle of radius 2 about the origin and share its upper
  // left quarter. Such an overlap has no single crossing point and records nothing, as with the
  // collinear lines.
  for (const Case& c : {Case{"parallel", s.line(0, 0, 10, 0), s.line(0, 1, 10, 1)},
                        Case{"overlapping collinear", s.line(0, 0, 10, 0), s.line(5, 0, 15, 0)},
                        Case{"concentric", s.arc(2, 0, -2, 0, 2), s.arc(0, 3, 0, -3, 3)},
                        Case{"one circle twice", s.arc(2, 0, -2, 0, 2), s.arc(0, 2, 0, -2, 2)}}) {
    EXPECT_FALSE(TGF_Intersect_Segments(c.a, c.b)) << c.name;
    EXPECT_EQ(TGF_Crossings.first, nullptr) << c.name;
  }
  double ta = 5, tb = 6;
  // A slope of 1e-7 still counts as parallel, and then neither parameter is written.
  EXPECT_FALSE(TGF_Line_Line_Params(s.line(0, 0, 1, 0), s.line(0, 1, 1, 1.0000001), &ta, &tb));
  EXPECT_EQ(ta, 5);
  EXPECT_EQ(tb, 6);
}

TEST(SegmentCrossing, TangentLineGivesTwoEqualCandidates) {
  Segments s;
  TGF_LCx_Segment* line = s.line(-2, 1, 2, 1);
  TGF_LCx_Segment* half = s.arc(1, 0, -1, 0, 1);  // upper half circle, counter-clockwise
  // The 9s lie outside the range 0 to 1 of a segment, so a parameter left unwritten cannot pass
  // for a result.
  double t1 = 9, c1 = 9, t2 = 9, c2 = 9, x1, y1, x2, y2;
  ASSERT_TRUE(TGF_Line_Circle_Params(line, half, &t1, &c1, &t2, &c2, &x1, &y1, &x2, &y2));
  EXPECT_DOUBLE_EQ(t1, 0.5);
  EXPECT_DOUBLE_EQ(t2, 0.5);
  EXPECT_NEAR(c1, 0.5, 1e-12);
  ASSERT_TRUE(TGF_Intersect_Segments(line, half));
  const auto list = crossings();
  // The line touches the circle at (0, 1) only, but both equal roots are recorded, two records
  // each. Code using the list has to expect the same point twice.
  ASSERT_EQ(list.size(), 4u);
  for (TGF_Crossing* c : list) {
    EXPECT_NEAR(c->x, 0, 1e-12);
    EXPECT_NEAR(c->y, 1, 1e-12);
  }
  TGF_Free_Crossings();
  // The circle first: the same pair seen from the arc.
  TGF_LCx_Segment* chord = s.line(-2, 0.5, 2, 0.5);
  // The line y = 0.5 cuts the unit circle at 150 and 30 degrees, x being about -0.866 and 0.866.
  ASSERT_TRUE(TGF_Intersect_Segments(half, chord));
  const auto seen = crossings();
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0]->segment, half);
  // The root -sqrt(h) - g comes first: the left crossing along the chord.
  EXPECT_LT(seen[0]->x, 0);
  // Index 2 is the second crossing, since index 1 holds the chord's own record of the first.
  EXPECT_GT(seen[2]->x, 0);
  EXPECT_NEAR(seen[0]->t, 5.0 / 6.0, 1e-9);  // at 150 degrees of 180
}

TEST(SegmentCrossing, CrossingAtEndByRelationOfTheSegments) {
  Segments s;
  TGF_LCx_Segment* a = s.line(0, 0, 1, 0);
  TGF_LCx_Segment* b = s.line(1, 0, 1, 1);
  TGF_LCx_Segment* far = s.line(5, 5, 6, 6);
  Segments::chain({a, b}, false);
  struct Case {
    double ta, tb;
    const TGF_LCx_Segment *x, *y;
    bool atEnd;
  };
  for (const Case& c : {// Neighbours: the shared joint never counts, other ends do.
                        // ta belongs to the first segment given and tb to the second. For b, a the
                        // joint is ta = 0, and it gives false even with tb = 0, the free start of
                        // a; that start does count when ta is 0.5.
                        Case{1, 0, a, b, false}, Case{0, 0.5, a, b, true}, Case{0.5, 1, a, b, true},
                        Case{0.5, 0.5, a, b, false}, Case{0, 0, b, a, false}, Case{1, 0.5, b, a, true},
                        Case{0.5, 0, b, a, true},
                        // Strangers: any end within 1e-6, range [-1e-6, 1 + 1e-6].
                        Case{0, 0.5, a, far, true}, Case{0.5, 1 + 5e-7, a, far, true},
                        Case{-2e-6, 0.5, a, far, false}, Case{0.5, 0.5, a, far, false},
                        Case{0.5, -1, a, far, false}}) {
    EXPECT_EQ(TGF_Crossing_At_End(c.ta, c.tb, c.x, c.y), c.atEnd) << c.ta << " " << c.tb;
  }
}

TEST(SegmentCrossing, StretchingAnArcKeepsItsRadiusAndMovesItsCentre) {
  Segments s;
  TGF_LCx_Segment* before = s.line(-10, 0, 0, 0);
  TGF_LCx_Segment* arc = s.arc(0, 0, 10, 0, -5);  // half circle below... centre (5, 0)
  Segments::chain({before, arc}, false);
  // The 0 selects the start. The chord of 10 grows by 1e-4 to 10.0001, whose half is just above
  // the radius of 5, and the end of the segment before must follow.
  TGF_Stretch_Segment(arc, 0);
  EXPECT_DOUBLE_EQ(arc->start_x, -1e-4);
  EXPECT_DOUBLE_EQ(before->end_x, -1e-4);
  EXPECT_DOUBLE_EQ(before->u, 10 - 1e-4);
  EXPECT_EQ(arc->radius, -5);
  // The chord is now longer than the diameter: the centre comes by the side
  // rule, and both ends stay on the circle.
  EXPECT_NEAR(std::hypot(arc->start_x - arc->u, arc->start_y - arc->v), std::hypot(arc->end_x - arc->u, arc->end_y - arc->v),
              1e-9);
  // This is the middle of the new chord, halfway between -1e-4 and 10.
  EXPECT_NEAR(arc->u, 4.99995, 1e-9);
  EXPECT_GT(arc->Te, 0);
  EXPECT_LT(arc->Te, 360);
}

TEST(SegmentCrossing, CollinearLineIsMovedSidewaysUntilOffTheOtherLine) {
  Segments s;
  TGF_LCx_Segment* prev = s.line(0, -5, 0, 0);
  TGF_LCx_Segment* a = s.line(0, 0, 10, 0);
  TGF_LCx_Segment* next = s.line(10, 0, 10, 5);
  Segments::chain({prev, a, next}, false);
  TGF_LCx_Segment* b = s.line(2, 0, 5, 0);
  EXPECT_TRUE(TGF_Separate_Collinear(a, b));
  // Moved to the right of its direction (down), by about 0.001.
  EXPECT_NEAR(a->start_y, -0.001, 1e-7);
  EXPECT_NEAR(a->end_y, -0.001, 1e-6);
  EXPECT_NE(a->start_y, a->end_y);  // turned a little as well
  // Exact equality: both segments at a joint must hold the same coordinates, or the outline would
  // open by a rounding error.
  EXPECT_EQ(prev->end_y, a->start_y);
  EXPECT_EQ(next->start_x, a->end_x);
  EXPECT_EQ(a->v, a->end_y - a->start_y);
  // Once off the line nothing more happens; neighbours are never moved.
  EXPECT_FALSE(TGF_Separate_Collinear(a, b));
  EXPECT_FALSE(TGF_Separate_Collinear(a, next));
}

TEST(SegmentCrossing, CollinearSeparationStopsWhereTheShiftIsBelowTheSpacingOfDoubles) {
  Segments s;
  // Near 1e14 neighbouring doubles are 1/64 apart, so a sideways shift of about 0.001 rounds back
  // to the old value. The result is true even so, and a true result therefore does not prove that
  // the line has left the other.
  TGF_LCx_Segment* a = s.line(1e14, 1e14, 2e14, 1e14);
  TGF_LCx_Segment* b = s.line(1.2e14, 1e14, 1.5e14, 1e14);
  // The shift is lost in rounding, so the line never leaves; eight tries.
  EXPECT_TRUE(TGF_Separate_Collinear(a, b));
  EXPECT_EQ(a->start_y, 1e14);
  EXPECT_EQ(a->end_y, 1e14);
}

// Random line/circle and circle/circle pairs: the crossings found agree
// with the closed forms computed independently by numpy.
TEST(SegmentCrossing, RandomPairsAgreeWithClosedForms) {
  // Each input row holds two segments of eight numbers: kind, both ends, centre and signed radius.
  // The answer is a count followed by x, y and both parameters for each crossing. Pairs that meet
  // within 1e-3 of an end, or in two points closer than 1e-3, are answered with skip, because
  // there small tolerances decide whether a crossing counts.
  const char* script = R"(
import sys
import numpy as np
def arcparam(seg, px, py):
    x1, y1, x2, y2, cx, cy, r = seg[1:]
    a0 = np.degrees(np.arctan2(y1 - cy, x1 - cx)) % 360
    a1 = np.degrees(np.arctan2(y2 - cy, x2 - cx)) % 360
    ap = np.degrees(np.arctan2(py - cy, px - cx)) % 360
    span = (a1 - a0) % 360 if r > 0 else (a0 - a1) % 360
    part = (ap - a0) % 360 if r > 0 else (a0 - ap) % 360
    return part / span
def param(seg, px, py):
    if seg[0] == 0:
        x1, y1, x2, y2 = seg[1:5]
        d = np.array([x2 - x1, y2 - y1])
        return float(np.dot([px - x1, py - y1], d) / np.dot(d, d))
    return arcparam(seg, px, py)
def circle_points(c1, r1, c2, r2):
    c1 = np.array(c1); c2 = np.array(c2)
    d = np.linalg.norm(c2 - c1)
    if d < 1e-9 or d > r1 + r2 or d < abs(r1 - r2): return []
    a = (r1 * r1 - r2 * r2 + d * d) / (2 * d)
    h = np.sqrt(max(r1 * r1 - a * a, 0))
    m = c1 + a * (c2 - c1) / d
    n = np.array([-(c2 - c1)[1], (c2 - c1)[0]]) / d
    return [m + h * n, m - h * n]
def line_points(seg, c, r):
    x1, y1, x2, y2 = seg[1:5]
    p = np.array([x1, y1]); d = np.array([x2 - x1, y2 - y1])
    q = p - np.array(c)
    A = d @ d; B = 2 * q @ d; C = q @ q - r * r
    D = B * B - 4 * A * C
    if D < 0: return []
    return [p + t * d for t in ((-B + np.sqrt(D)) / (2 * A), (-B - np.sqrt(D)) / (2 * A))]
for row in sys.stdin:
    v = [float(x) for x in row.split()]
    a, b = v[:8], v[8:]
    if a[0] == 0: pts = line_points(a, b[5:7], abs(b[7]))
    elif b[0] == 0: pts = line_points(b, a[5:7], abs(a[7]))
    else: pts = circle_points(a[5:7], abs(a[7]), b[5:7], abs(b[7]))
    out = []
    for p in pts:
        ta, tb = param(a, *p), param(b, *p)
        if min(ta, tb) < 1e-3 or max(ta, tb) > 1 - 1e-3:
            if min(ta, tb) > -1e-3 and max(ta, tb) < 1 + 1e-3: out = None; break
            continue
        out.append('%r %r %r %r' % (p[0], p[1], ta, tb))
    if out is not None and len(pts) == 2 and np.linalg.norm(pts[0] - pts[1]) < 1e-3: out = None
    print('skip' if out is None else '%d %s' % (len(out), ' '.join(out)))
)";
  std::mt19937 rng(111);
  std::uniform_real_distribution<double> coord(-10, 10), radius(1, 12);
  Segments s;
  std::vector<std::pair<TGF_LCx_Segment*, TGF_LCx_Segment*>> pairs;
  std::ostringstream input;
  // Seventeen significant digits bring a double back unchanged, so numpy works on the very same
  // segments.
  input.precision(17);
  // For a line, u and v are its direction and not a centre; the script does not read them there.
  auto describe = [&](TGF_LCx_Segment* g) {
    input << g->L_C << ' ' << g->start_x << ' ' << g->start_y << ' ' << g->end_x << ' ' << g->end_y << ' ' << g->u
          << ' ' << g->v << ' ' << g->radius << ' ';
  };
  auto randomSegment = [&](bool circle) {
    // Separate declarators are drawn from left to right, whereas the order among arguments of a
    // single call would be up to the compiler.
    const double x1 = coord(rng), y1 = coord(rng), x2 = coord(rng), y2 = coord(rng);
    if (!circle) return s.line(x1, y1, x2, y2);
    const double half = std::hypot(x2 - x1, y2 - y1) / 2;
    // The radius exceeds half the chord by at least 1, so a circle through both ends exists: a
    // chord of 8 gives radii from 5 to 16.
    double r = half + radius(rng);
    if (rng() & 1) r = -r;
    return s.arc(x1, y1, x2, y2, r);
  };
  for (int i = 0; i < 1000; ++i) {
    const int kind = i % 3;  // line-circle, circle-line, circle-circle
    // No pair is line with line; the script has no branch for it and would take the second line
    // for a circle.
    TGF_LCx_Segment* a = randomSegment(kind != 0);
    TGF_LCx_Segment* b = randomSegment(kind != 1);
    pairs.push_back({a, b});
    describe(a);
    describe(b);
    input << '\n';
  }
  quilltest::TempDir dir;
  const std::string text = input.str();
  ASSERT_TRUE(quilltest::writeFile(dir.file("pairs.txt"), std::vector<uint8_t>(text.begin(), text.end())));
  int rc = -1;
  const std::string oracle = quilltest::runPython(
      std::string("import sys\nsys.stdin = open(sys.argv[1])\n") + script, {dir.file("pairs.txt")}, &rc);
  ASSERT_EQ(rc, 0);
  std::istringstream lines(oracle);
  int compared = 0, found = 0;
  for (auto [a, b] : pairs) {
    std::string line;
    // The script prints one line for each pair, skipped ones included, so a line must be read
    // before the skip test to stay in step.
    ASSERT_TRUE(std::getline(lines, line));
    if (line == "skip") continue;
    std::istringstream row(line);
    size_t n;
    row >> n;
    // Records would otherwise pile up from pair to pair and spoil the count below.
    TGF_Free_Crossings();
    TGF_Intersect_Segments(a, b);
    const auto list = crossings();
    ASSERT_EQ(list.size(), 2 * n) << line;
    for (size_t k = 0; k < n; ++k) {
      double x, y, ta, tb;
      row >> x >> y >> ta >> tb;
      bool matched = false;
      // The script may list two crossings in the other order, so they are matched by position. The
      // step of two visits only the records seen from a.
      for (size_t j = 0; j < list.size(); j += 2) {
        const TGF_Crossing* c = list[j];
        if (std::hypot(c->x - x, c->y - y) < 1e-6) {
          matched = true;
          EXPECT_EQ(c->segment, a);
          EXPECT_NEAR(c->t, ta, 1e-6);
          EXPECT_NEAR(c->t_other, tb, 1e-6);
          EXPECT_EQ(list[j + 1]->segment, b);
          EXPECT_EQ(list[j + 1]->t, c->t_other);
        }
      }
      EXPECT_TRUE(matched) << line;
    }
    ++compared;
    found += int(n);
  }
  // Guards against an empty success: at most 99 of the 1000 pairs may be skipped, and enough real
  // crossings must have been compared.
  EXPECT_GT(compared, 900);
  EXPECT_GT(found, 200);
}

}  // namespace crossing_test
