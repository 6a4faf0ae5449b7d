// Contour and selection operations of the outline buffer and the point edits
// behind them: neighbours, boxes, selection, removing, appending and sorting
// contours, sense of rotation, relabelling, plain moves and point removal.
#include "outline/kxbedit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "outline/pointedit.h"

namespace kxbedit_test {

namespace {

// A contour ends with a repeat of its start position, so a square takes five of these entries.
struct P {
  int16_t l;
  float x, y;
};
using Contour = std::vector<P>;

// A closed square contour with corners (x0, y0) and (x1, y1); counter-
// clockwise unless cw.
Contour square(float x0, float y0, float x1, float y1, bool cw = false, int16_t corner = KXB_ANCHOR) {
  Contour c = {{KXB_START, x0, y0}, {corner, x1, y0}, {corner, x1, y1}, {corner, x0, y1}, {corner, x0, y0}};
  // Both entries carry the same label, so swapping them just reverses the path: (x0, y0), (x0,
  // y1), (x1, y1), (x1, y0), (x0, y0).
  if (cw) std::swap(c[1], c[3]);
  return c;
}

// Contours are joined into one run of points, where nothing but the start labels marks a new
// contour. A failing ASSERT here leaves this helper but not the calling test, which goes on with
// whatever b holds.
void setContours(kxb* b, const std::vector<Contour>& cs, int kind) {
  std::vector<int16_t> l;
  std::vector<float> x, y;
  for (const Contour& c : cs)
    for (const P& p : c) {
      l.push_back(p.l);
      x.push_back(p.x);
      y.push_back(p.y);
    }
  kxb_set_kind(b, kind);
  ASSERT_EQ(kxb_set_points(b, int32_t(l.size()), l.data(), x.data(), y.data()), 0);
}

// Copies the points out, so a later edit of the buffer cannot change the snapshot a test compares
// against.
std::vector<P> pointsOf(kxb* b) {
  std::vector<P> out;
  for (int i = 0; i < b->point_count; ++i) out.push_back({b->labels[i], b->x[i], b->y[i]});
  return out;
}

// Gives 1 for a counter-clockwise contour and -1 for a clockwise one. It stays 0 if the call
// writes nothing, which matches neither.
int direction(kxb* b, int k) {
  int16_t d = 0;
  kxb_contour_info(b, k, 0, &d, nullptr, nullptr, nullptr, nullptr);
  return d;
}

// Exact comparison without a tolerance: callers expect coordinates carried over unchanged or a
// midpoint that a float holds exactly.
bool same(const std::vector<P>& a, const std::vector<P>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].l != b[i].l || a[i].x != b[i].x || a[i].y != b[i].y) return false;
  return true;
}

// Four squares side by side, 100 units apart, each 50 wide.
void fourSquares(kxb* b) {
  // Contour k starts at (100k, 10k) and owns points 5k to 5k + 4, so point 16 is the second point
  // of contour 3, at (350, 30).
  setContours(b, {square(0, 0, 50, 50), square(100, 10, 150, 60), square(200, 20, 250, 70), square(300, 30, 350, 80)},
              KXB_KIND_BE);
}

TEST(KxbContours, NeighboursOnAClosedSquare) {
  KxbPtr b;
  // Point 4 repeats point 0, so the neighbours of both are 3 and 1, not one another. Indices 5 and
  // -1 lie outside the outline and make the call return 1.
  setContours(b.get(), {square(0, 0, 100, 100)}, KXB_KIND_BE);
  struct Case {
    int i, prev, next, result;
  } cases[] = {{0, 3, 1, 0}, {2, 1, 3, 0}, {4, 3, 1, 0}, {5, -1, -1, 1}, {-1, -1, -1, 1}};
  for (const Case& c : cases) {
    // The value 7 is expected in none of the cases, so finding -1 for a bad index shows that the
    // outputs are written on failure too.
    int32_t p = 7, n = 7;
    EXPECT_EQ(kxb_point_neighbours(b.get(), c.i, &p, &n), c.result) << c.i;
    EXPECT_EQ(p, c.prev) << c.i;
    EXPECT_EQ(n, c.next) << c.i;
  }
}

TEST(KxbContours, TangentsAndEffectiveOrientation) {
  KxbPtr b;
  // Outer clockwise, the hole counter-clockwise (depth 1).
  setContours(b.get(), {square(0, 0, 100, 100, true), square(20, 20, 80, 80)}, KXB_KIND_BE);
  ASSERT_EQ(direction(b.get(), 1), 1);
  float ix, iy, ox, oy;
  // Contour 1 begins at point 5, so point 6 is the hole's corner (80, 20). The result is -1
  // although the hole runs in direction 1, because the sign is turned round at depth 1. The
  // clockwise outer contour gives -1 as well: both have the filled area on the same side.
  EXPECT_EQ(kxb_point_tangents(b.get(), 6, &ix, &iy, &ox, &oy), -1);
  EXPECT_FLOAT_EQ(ix, 1);  // from (20, 20) to (80, 20)
  EXPECT_FLOAT_EQ(oy, 1);  // then up
  EXPECT_EQ(kxb_point_tangents(b.get(), 0, nullptr, nullptr, nullptr, nullptr), -1);
  EXPECT_EQ(kxb_point_tangents(b.get(), 99, &ix, &iy, &ox, &oy), 0);
  EXPECT_EQ(ix, 1);
  // oy held 1 from the call for point 6, so the 0 shows that an index out of range resets the
  // tangents.
  EXPECT_EQ(oy, 0);
}

TEST(KxbContours, BoxesAndSelection) {
  KxbPtr b;
  fourSquares(b.get());
  double x0, x1, y0, y1;
  kxb_contour_bbox(b.get(), 1, &x0, &x1, &y0, &y1);
  EXPECT_EQ(x0, 100);
  EXPECT_EQ(y1, 60);
  // The last contour is 3. A missing one gives four zeros instead of keeping the values of contour
  // 1, whose sum would be 100 + 150 + 10 + 60 = 320.
  kxb_contour_bbox(b.get(), 4, &x0, &x1, &y0, &y1);
  EXPECT_EQ(x0 + x1 + y0 + y1, 0);

  kxb_selection_bbox(b.get(), &x0, &x1, &y0, &y1);  // no selection
  EXPECT_EQ(x0 + x1 + y0 + y1, 0);
  // Contours 0 and 2 cover x 0 to 50 and 200 to 250, y 0 to 50 and 20 to 70, which joins to 0,
  // 250, 0, 70. In this mode the selection has one entry per contour, hence the size 4.
  const int32_t sel[] = {1, 0, 1, 0};
  ASSERT_EQ(kxb_set_selection(b.get(), sel, KXB_SELECT_CONTOURS), 0);
  EXPECT_EQ(kxb_selection_size(b.get()), 4);
  kxb_selection_bbox(b.get(), &x0, &x1, &y0, &y1);
  EXPECT_EQ(x0, 0);
  EXPECT_EQ(x1, 250);
  EXPECT_EQ(y0, 0);
  EXPECT_EQ(y1, 70);

  kxb_invert_selection(b.get());
  EXPECT_EQ(b->selection[0], 0);
  EXPECT_EQ(b->selection[1], 1);
  kxb_invert_selection(b.get());
  EXPECT_EQ(std::vector<int32_t>(b->selection, b->selection + 4), std::vector<int32_t>(sel, sel + 4));

  // Points mode: the box of the selected points.
  std::vector<int32_t> ps(20, 0);
  // Point 7 is (150, 60) and point 16 is (350, 30). A box taken from their whole contours would
  // start at x 100 instead of 150.
  ps[7] = ps[16] = 1;
  ASSERT_EQ(kxb_set_selection(b.get(), ps.data(), KXB_SELECT_POINTS), 0);
  kxb_selection_bbox(b.get(), &x0, &x1, &y0, nullptr);
  EXPECT_EQ(x0, 150);
  EXPECT_EQ(x1, 350);
  EXPECT_EQ(y0, 30);
}

TEST(KxbContours, RemovingSelectedContoursKeepsTheOrigin) {
  KxbPtr b;
  // Contour 1 lies leftmost, so removing it moves xMin.
  setContours(b.get(), {square(100, 0, 150, 50), square(-40, 0, 0, 50), square(200, 0, 250, 90), square(300, 0, 350, 50)},
              KXB_KIND_BE);
  kxb_set_hmetrics(b.get(), 0, 500, -30);
  kxb_update_header(b.get(), 0, 1);
  // The origin is xMin less the left side bearing. With xMin -40 and a bearing of -30 it lies at
  // -10; once xMin is 100, the bearing has to become 110 to keep it there, or the glyph would
  // shift sideways.
  const double originX = kxb_get_xmin(b.get()) - b->lsb;
  const int32_t sel[] = {0, 1, 1, 0};
  kxb_set_selection(b.get(), sel, KXB_SELECT_CONTOURS);
  ASSERT_EQ(kxb_remove_selected_contours(b.get()), 0);
  EXPECT_EQ(kxb_contour_count(b.get()), 2);
  EXPECT_EQ(b->point_count, 10);
  // Contours 0 and 3 close up, so the former point 15 is now point 5.
  EXPECT_EQ(b->x[0], 100);
  EXPECT_EQ(b->x[5], 300);
  EXPECT_EQ(kxb_selection_size(b.get()), 2);
  EXPECT_EQ(b->selection[0], 0);
  EXPECT_EQ(b->selection[1], 0);
  EXPECT_EQ(kxb_get_xmin(b.get()), 100);
  EXPECT_DOUBLE_EQ(kxb_get_xmin(b.get()) - b->lsb, originX);
}

TEST(KxbContours, AppendingFollowsPositionAndRefusesItself) {
  KxbPtr a, b;
  fourSquares(a.get());
  setContours(b.get(), {square(0, 500, 10, 510)}, KXB_KIND_BE);
  const auto before = pointsOf(a.get());
  // Making room in the target would shift the points still to be read from the source, so a buffer
  // cannot be appended to itself.
  EXPECT_EQ(kxb_append_contour(a.get(), a.get(), 0, 0), KXB_ERR_NOT_POSSIBLE);
  EXPECT_TRUE(same(pointsOf(a.get()), before));

  // Before contour 1, with the point selection following the points.
  std::vector<int32_t> ps(20, 0);
  // Point 5 starts contour 1. Five new points go in ahead of it, so its selection entry has to
  // move to index 10, while the new point 5 comes in unselected.
  ps[5] = 1;
  kxb_set_selection(a.get(), ps.data(), KXB_SELECT_POINTS);
  ASSERT_EQ(kxb_append_contour(a.get(), b.get(), 1, 0), 0);
  EXPECT_EQ(kxb_contour_count(a.get()), 5);
  EXPECT_EQ(a->y[5], 500);
  EXPECT_EQ(a->selection[5], 0);
  EXPECT_EQ(a->selection[10], 1);
  // A missing target contour appends at the end.
  ASSERT_EQ(kxb_append_contour(a.get(), b.get(), 99, 0), 0);
  // The five contours held 25 points, so the appended start is point 25.
  EXPECT_EQ(a->y[25], 500);

  // Selected contours of a source: appended in order and selected alone.
  KxbPtr c;
  setContours(c.get(), {square(0, 0, 5, 5)}, KXB_KIND_BE);
  const int32_t sel[] = {0, 1, 0, 1};
  KxbPtr d;
  fourSquares(d.get());
  kxb_set_selection(d.get(), sel, KXB_SELECT_CONTOURS);
  ASSERT_EQ(kxb_append_selected_contours(c.get(), d.get()), 0);
  EXPECT_EQ(kxb_contour_count(c.get()), 3);
  // The target already had points 0 to 4, so contours 1 and 3 of the source start at 5 and 10.
  EXPECT_EQ(c->x[5], 100);
  EXPECT_EQ(c->x[10], 300);
  EXPECT_EQ(kxb_get_selection_mode(c.get()), KXB_SELECT_CONTOURS);
  EXPECT_EQ(std::vector<int32_t>(c->selection, c->selection + 3), (std::vector<int32_t>{0, 1, 1}));
  const auto dBefore = pointsOf(d.get());
  EXPECT_EQ(kxb_append_selected_contours(d.get(), d.get()), KXB_ERR_NOT_POSSIBLE);
  EXPECT_TRUE(same(pointsOf(d.get()), dBefore));
  EXPECT_EQ(d->selection[1], 1);
}

TEST(KxbContours, SortingPutsOuterContoursFirst) {
  KxbPtr b;
  // A hole stored first, then its outer contour, then a second island.
  setContours(b.get(), {square(20, 20, 80, 80, true), square(0, 0, 100, 100), square(200, 0, 300, 100),
                        square(220, 20, 240, 40, true)},
              KXB_KIND_QQ);
  kxb_set_hmetrics(b.get(), 0, 400, 10);
  kxb_update_header(b.get(), 0, 1);
  const double originX = kxb_get_xmin(b.get()) - b->lsb;
  EXPECT_EQ(kxb_sort_contours(b.get(), 1), KXB_ERR_NOT_POSSIBLE);
  ASSERT_EQ(kxb_sort_contours(b.get(), 0), 0);
  ASSERT_EQ(kxb_contour_count(b.get()), 4);
  // The stored order 20, 0, 200, 220 becomes 0, 200, 20, 220: the two contours at depth 0, then
  // the two holes. Squares have five points, hence the index 5 * k.
  const float firstX[] = {0, 200, 20, 220};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(b->x[5 * k], firstX[k]) << k;
  EXPECT_DOUBLE_EQ(kxb_get_xmin(b.get()) - b->lsb, originX);
  EXPECT_EQ(kxb_get_kind(b.get()), KXB_KIND_QQ);
}

TEST(KxbContours, InsertAndRemoveArrayStep) {
  KxbPtr b;
  setContours(b.get(), {square(0, 0, 10, 10)}, KXB_KIND_BE);
  // A variable is needed because the call writes back how many points it really inserted or, as a
  // negative number, removed.
  int32_t n = 3;
  // An index before the first point counts as 0. The three new entries come in ahead of the
  // square, and the old start moves to index 3.
  ASSERT_EQ(kxb_insert_points(b.get(), -4, n), 0);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(b->point_count, 8);
  EXPECT_EQ(b->labels[0], 0);
  EXPECT_EQ(b->labels[3], KXB_START);
  // Of the 8 points two lie at or after index 6, so the request is cut from -100 to -2 and 6
  // points remain.
  n = -100;
  ASSERT_EQ(kxb_insert_points(b.get(), 6, n), 0);
  EXPECT_EQ(n, -2);
  EXPECT_EQ(b->point_count, 6);
  // Growing beyond the capacity grows every array.
  n = 30000;
  ASSERT_EQ(kxb_insert_points(b.get(), 6, n), 0);
  EXPECT_EQ(b->point_count, 30006);
  EXPECT_GE(b->point_capacity, 30006);
}

// ---- sense of rotation ---------------------------------------------------------------------

TEST(PointEdit, OrientationModes) {
  // The outer contour counter-clockwise, its hole clockwise.
  const std::vector<Contour> shape = {square(0, 0, 100, 100), square(20, 20, 80, 80, true)};
  // The shape starts with directions 1 and -1. Rows expecting -1, 1 turn both contours and rows
  // expecting 1, -1 turn neither. Modes 1 and 2 give both the same direction, so one of the two is
  // turned. Mode 5 depends on the kind: it leaves KXB_KIND_BE as it is but turns the other two
  // kinds.
  struct Case {
    int kind, mode;
    int outer, hole;  // directions after
  } cases[] = {
      {KXB_KIND_QQ, 3, -1, 1}, {KXB_KIND_BE, 3, -1, 1}, {KXB_KIND_BE, 5, 1, -1}, {KXB_KIND_QQ, 5, -1, 1},
      {KXB_KIND_IK, 5, -1, 1}, {KXB_KIND_BE, 4, 1, -1}, {KXB_KIND_BE, 0, -1, 1}, {KXB_KIND_BE, 1, -1, -1},
      {KXB_KIND_BE, 2, 1, 1},
  };
  for (const Case& c : cases) {
    KxbPtr b;
    setContours(b.get(), shape, c.kind);
    const int32_t all[] = {1, 1};
    kxb_set_selection(b.get(), all, KXB_SELECT_CONTOURS);
    ASSERT_EQ(kxb_set_orientation(b.get(), c.mode), 0);
    EXPECT_EQ(direction(b.get(), 0), c.outer) << c.kind << " " << c.mode;
    EXPECT_EQ(direction(b.get(), 1), c.hole) << c.kind << " " << c.mode;
    // A turned contour must still begin with its start label and end on its start position, or it
    // would no longer be closed.
    EXPECT_EQ(b->labels[0], KXB_START);
    EXPECT_EQ(b->x[0], b->x[4]);
  }
  KxbPtr b;
  setContours(b.get(), shape, KXB_KIND_BE);
  const auto before = pointsOf(b.get());
  // With nothing selected even mode 6 returns 0; with one contour selected it fails with 1. Mode
  // 0, which worked above, fails as well once the kind is KXB_KIND_SC. None of these calls may
  // move a point.
  const int32_t none[] = {0, 0}, one[] = {0, 1};
  kxb_set_selection(b.get(), none, KXB_SELECT_CONTOURS);
  EXPECT_EQ(kxb_set_orientation(b.get(), 6), 0);
  kxb_set_selection(b.get(), one, KXB_SELECT_CONTOURS);
  EXPECT_EQ(kxb_set_orientation(b.get(), 6), 1);
  kxb_set_kind(b.get(), KXB_KIND_SC);
  EXPECT_EQ(kxb_set_orientation(b.get(), 0), 1);
  EXPECT_TRUE(same(pointsOf(b.get()), before));
}

// ---- relabelling and removal on IK and quadratic outlines ------------------------------------

TEST(PointEdit, IkLabelAtTheStartChangesTheClosingPoint) {
  KxbPtr b;
  setContours(b.get(), {{{KXB_START, 0, 0}, {14, 100, 0}, {14, 100, 100}, {14, 0, 100}, {14, 0, 0}}}, KXB_KIND_IK);
  // The arguments are a position: (1, 1) picks the start at (0, 0). The start has to keep its
  // label, so the step from 14 to 15 goes to point 4, which lies in the same place.
  ASSERT_EQ(kxb_change_point_label(b.get(), 1, 1), 0);
  EXPECT_EQ(b->labels[0], KXB_START);
  EXPECT_EQ(b->labels[4], 15);
  // Position (99, 2) picks point 1 at (100, 0). Three calls take its label from 14 through 15 and
  // 13 back to 14.
  ASSERT_EQ(kxb_change_point_label(b.get(), 99, 2), 0);
  EXPECT_EQ(b->labels[1], 15);
  kxb_change_point_label(b.get(), 99, 2);
  EXPECT_EQ(b->labels[1], 13);
  kxb_change_point_label(b.get(), 99, 2);
  EXPECT_EQ(b->labels[1], 14);
  KxbPtr empty;
  kxb_set_kind(empty.get(), KXB_KIND_IK);
  EXPECT_EQ(kxb_change_point_label(empty.get(), 0, 0), 1);
}

TEST(PointEdit, IkRemoval) {
  KxbPtr b;
  const Contour ring = {{KXB_START, 0, 0}, {14, 100, 0}, {13, 100, 100}, {14, 0, 100}, {14, 0, 0}};
  setContours(b.get(), {ring, square(200, 0, 300, 100, false, 13)}, KXB_KIND_IK);
  // Every point of contour 1, and the start point of contour 0.
  std::vector<int32_t> sel(10, 0);
  // Closing point 4 is not selected but has to go with its start. Points 1 to 3 remain, one of
  // them becomes the new start and is repeated at the end, which makes the four points expected.
  sel[0] = 1;
  for (int i = 5; i < 10; ++i) sel[i] = 1;
  kxb_set_selection(b.get(), sel.data(), KXB_SELECT_POINTS);
  ASSERT_EQ(kxb_remove_selected_points(b.get()), 0);
  ASSERT_EQ(kxb_contour_count(b.get()), 1);
  ASSERT_EQ(b->point_count, 4);
  EXPECT_EQ(b->labels[0], KXB_START);
  EXPECT_EQ(b->x[0], b->x[3]);
  EXPECT_EQ(b->y[0], b->y[3]);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(b->selection[i], 0);
}

TEST(PointEdit, QuadraticRemoval) {
  // Label 13 marks on-curve points here and 14 controls. In the first case point 2 lies between
  // the controls (50, -20) and (150, 20), which give way to one control at ((50 + 150) / 2, (-20 +
  // 20) / 2) = (100, 0).
  struct Case {
    const char* what;
    Contour in;
    std::vector<int> selected;
    // When the start is removed, the last on-curve point left becomes the new start and is
    // repeated at the end. In the fourth case that is (100, 100): control 4 goes with the old
    // start, control 3 now follows the new one, and the contour runs on through (100, 0) back to
    // (100, 100).
    Contour out;
  } cases[] = {
      {"on-curve between two controls leaves their midpoint",
       {{12, 0, 0}, {14, 50, -20}, {13, 100, 0}, {14, 150, 20}, {13, 200, 0}, {13, 100, 200}, {13, 0, 0}},
       {2},
       {{12, 0, 0}, {14, 100, 0}, {13, 200, 0}, {13, 100, 200}, {13, 0, 0}}},
      {"a selected control goes alone",
       {{12, 0, 0}, {14, 100, -50}, {13, 200, 0}, {13, 100, 200}, {13, 0, 0}},
       {1},
       {{12, 0, 0}, {13, 200, 0}, {13, 100, 200}, {13, 0, 0}}},
      {"a selected start takes its controls and the closing point",
       {{12, 0, 0}, {14, 50, -50}, {13, 100, 0}, {13, 100, 100}, {13, 50, 100}, {14, -50, 50}, {13, 0, 0}},
       {0},
       {{12, 50, 100}, {13, 100, 0}, {13, 100, 100}, {13, 50, 100}}},
      {"kept controls after the last on-curve point lead round to the start",
       {{12, 0, 0}, {13, 100, 0}, {13, 100, 100}, {14, 50, 150}, {14, 0, 100}, {13, 0, 0}},
       {0},
       {{12, 100, 100}, {14, 50, 150}, {13, 100, 0}, {13, 100, 100}}},
      {"a control between two removed points goes too",
       {{12, 0, 0}, {13, 100, 0}, {14, 150, 50}, {13, 100, 100}, {13, 0, 100}, {13, 0, 0}},
       {1, 3},
       {{12, 0, 0}, {13, 0, 100}, {13, 0, 0}}},
      {"no on-curve point left removes the contour",
       {{12, 0, 0}, {14, 100, 0}, {13, 100, 100}, {14, 0, 100}, {13, 0, 0}},
       {0, 2},
       {}},
  };
  for (const Case& c : cases) {
    KxbPtr b;
    // The square behind has no selected point and must come through unchanged, which also catches
    // a removal that shifts the following points wrongly. It accounts for the five extra selection
    // entries.
    setContours(b.get(), {c.in, square(500, 0, 600, 100)}, KXB_KIND_QQ);
    std::vector<int32_t> sel(c.in.size() + 5, 0);
    for (int i : c.selected) sel[size_t(i)] = 1;
    kxb_set_selection(b.get(), sel.data(), KXB_SELECT_POINTS);
    ASSERT_EQ(kxb_remove_selected_points(b.get()), 0) << c.what;
    std::vector<P> want = c.out;
    for (const P& p : square(500, 0, 600, 100)) want.push_back(p);
    EXPECT_TRUE(same(pointsOf(b.get()), want)) << c.what;
  }
}

// ---- cubic plain moves around soft anchors -------------------------------------------------

// Stand-in handle selection: a selected start point takes its closing point.
void closingOnly(int count, const int16_t* labels, const float*, const float*, const int16_t*, int, int32_t* sel) {
  for (int i = 0; i < count; ++i) {
    if (labels[i] != KXB_START || !sel[i]) continue;
    // The closing point is the last one before the next start label or the end of the outline. It
    // has to move with its start, or the contour would open.
    int l = i + 1;
    while (l < count && labels[l] != KXB_START) ++l;
    sel[l - 1] = 1;
  }
}

// The kernel is shared state reached by reference. It is copied here and put back by the
// destructor, also when an ASSERT leaves the test early, so a scope must be created ahead of the
// first change to the kernel.
struct KernelScope {
  PointEditKernel saved = point_edit_kernel();
  ~KernelScope() { point_edit_kernel() = saved; }
};

TEST(PointEdit, CubicPlainMoveKeepsSoftAnchorsSmooth) {
  KernelScope scope;
  point_edit_kernel().select_handles = closingOnly;
  // A straight line into soft anchor 2, then a curve 2-3-4-5 with soft anchor
  // 5 leading into a straight side to 6 and a curve back.
  const Contour shape = {{12, 0, 0},   {13, 100, 0},   {15, 200, 0}, {14, 300, 0},   {14, 400, 100},
                         {15, 400, 200}, {13, 400, 300}, {14, 0, 300}, {14, -50, 100}, {13, 0, 0}};
  struct Case {
    const char* what;
    // In the first case control 3 goes to (300, 30) but comes back to (300, 0), because the
    // straight side from (100, 0) to (200, 0) fixes the line y = 0.
    int moved;
    float dx, dy;
    // In the second case anchor 6 goes to (420, 300). From there to soft anchor 5 at (400, 200)
    // the direction is (-20, -100), of length sqrt(10400), about 101.98. Handle 4 keeps its length
    // 100 along it: (400 - 19.61, 200 - 98.06) = (380.39, 101.94).
    std::vector<std::pair<int, P>> expect;  // index, label ignored
  } cases[] = {
      {"a control beside a soft anchor slides onto the straight side's line", 3, 0, 30, {{3, {0, 300, 0}}}},
      {"an anchor beside a soft anchor swings its far handle", 6, 20, 0,
       {{6, {0, 420, 300}}, {4, {0, float(400 - 2000 / std::sqrt(10400.0)), float(200 - 10000 / std::sqrt(10400.0))}}}},
      {"a soft anchor re-aims its handle along the straight side", 2, 0, 100,
       {{2, {0, 200, 100}}, {3, {0, float(200 + 100 / std::sqrt(2.0)), float(100 + 100 / std::sqrt(2.0))}}}},
  };
  // In the third case anchor 2 goes to (200, 100), so the side from (100, 0) runs at 45 degrees.
  // Handle 3 keeps the length 100 it had before the move, 70.71 along x and y, and ends at
  // (270.71, 170.71).
  for (const Case& c : cases) {
    KxbPtr b;
    setContours(b.get(), {shape}, KXB_KIND_BE);
    std::vector<int32_t> sel(shape.size(), 0);
    sel[size_t(c.moved)] = 1;
    kxb_set_selection(b.get(), sel.data(), KXB_SELECT_POINTS);
    ASSERT_EQ(kxb_shift_selected_points(b.get(), c.dx, c.dy), 0) << c.what;
    for (const auto& [i, p] : c.expect) {
      EXPECT_NEAR(b->x[i], p.x, 1e-3) << c.what << " point " << i;
      EXPECT_NEAR(b->y[i], p.y, 1e-3) << c.what << " point " << i;
    }
    // This covers the points a case does not list: a direction divided by a zero length would show
    // up as NaN or infinity.
    for (int i = 0; i < b->point_count; ++i) EXPECT_TRUE(std::isfinite(b->x[i]) && std::isfinite(b->y[i]));
  }
}

TEST(PointEdit, CubicHandleSwingsTheOppositeHandle) {
  KernelScope scope;
  point_edit_kernel().select_handles = closingOnly;
  // Soft anchor 3 between handles 2 and 4.
  const Contour shape = {{12, 0, 0},     {14, 0, 100},  {14, 50, 200}, {15, 150, 200}, {14, 250, 200},
                         {14, 300, 100}, {13, 300, 0},  {13, 0, 0}};
  KxbPtr b;
  setContours(b.get(), {shape}, KXB_KIND_BE);
  std::vector<int32_t> sel(shape.size(), 0);
  sel[2] = 1;
  kxb_set_selection(b.get(), sel.data(), KXB_SELECT_POINTS);
  ASSERT_EQ(kxb_shift_selected_points(b.get(), 0, -100), 0);
  // Handle 2 now points from (50, 100) through (150, 200): handle 4 keeps
  // its length 100 on that line beyond the anchor.
  const double r = 100 / std::sqrt(2.0);
  EXPECT_NEAR(b->x[4], 150 + r, 1e-3);
  EXPECT_NEAR(b->y[4], 200 + r, 1e-3);
  EXPECT_EQ(b->x[3], 150);

  // The handle moved onto its anchor gives no direction: the far handle
  // stays where it was.
  setContours(b.get(), {shape}, KXB_KIND_BE);
  kxb_set_selection(b.get(), sel.data(), KXB_SELECT_POINTS);
  // Handle 2 goes from (50, 200) to (150, 200), at distance zero from the anchor.
  ASSERT_EQ(kxb_shift_selected_points(b.get(), 100, 0), 0);
  EXPECT_EQ(b->x[4], 250);
  EXPECT_EQ(b->y[4], 200);
}

TEST(PointEdit, CubicAnchorSlidesOntoTheStraightLine) {
  KernelScope scope;
  point_edit_kernel().select_handles = closingOnly;
  KxbPtr b;
  setContours(b.get(), {{{12, 0, 0}, {13, 100, 0}, {15, 200, 0}, {13, 300, 0}, {13, 300, 100}, {13, 0, 100}, {13, 0, 0}}},
              KXB_KIND_BE);
  std::vector<int32_t> sel(7, 0);
  sel[1] = 1;
  kxb_set_selection(b.get(), sel.data(), KXB_SELECT_POINTS);
  // Anchor 1 goes to (100, 20). Beyond soft anchor 2 the side from (200, 0) to (300, 0) is
  // straight, so the anchor drops back onto the line y = 0 and the move is undone.
  ASSERT_EQ(kxb_shift_selected_points(b.get(), 0, 20), 0);
  EXPECT_EQ(b->x[1], 100);
  EXPECT_EQ(b->y[1], 0);
}

TEST(PointEdit, FailuresLeaveTheOutline) {
  KernelScope scope;
  // An empty kernel makes the cubic edits below return 1. The scope above has already saved the
  // earlier one.
  point_edit_kernel() = PointEditKernel{};
  KxbPtr b;
  setContours(b.get(), {square(0, 0, 100, 100)}, KXB_KIND_BE);
  const auto before = pointsOf(b.get());
  // No per-point selection: a fitted move moves nothing.
  EXPECT_EQ(kxb_shift_selected_points_fit(b.get(), 10, 10), 0);
  // Routines that are not linked in make their edits fail.
  EXPECT_EQ(kxb_insert_point(b.get(), 50, 0), 1);
  EXPECT_EQ(kxb_change_point_label(b.get(), 50, 0), 1);
  std::vector<int32_t> sel(5, 1);
  kxb_set_selection(b.get(), sel.data(), KXB_SELECT_POINTS);
  // Unlike for the fitted move, points are selected now, so the call gets as far as the missing
  // routines.
  EXPECT_EQ(kxb_shift_selected_points(b.get(), 5, 5), 1);
  EXPECT_TRUE(same(pointsOf(b.get()), before));
  // Plain moves of IK and quadratic outlines need nothing further; the
  // closing point follows its start.
  kxb_set_kind(b.get(), KXB_KIND_QQ);
  sel.assign(5, 0);
  // Point 4 is not selected but has to move by (5, 7) with its start. This works while the kernel
  // is still empty.
  sel[0] = 1;
  kxb_set_selection(b.get(), sel.data(), KXB_SELECT_POINTS);
  ASSERT_EQ(kxb_shift_selected_points(b.get(), 5, 7), 0);
  EXPECT_EQ(b->x[0], 5);
  EXPECT_EQ(b->x[4], 5);
  EXPECT_EQ(b->y[4], 7);
}

}  // namespace

}  // namespace kxbedit_test
