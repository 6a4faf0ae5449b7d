// Path building, transforms, outline blobs and the segment walker.
#include "outline/kxbpath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "outline/kxbblob.h"

namespace kxbpath_test {

namespace {

// Copies the labels in use, so that a whole sequence can be compared at once and the failure
// message prints it.
std::vector<int16_t> labelsOf(kxb* b) { return {b->labels, b->labels + b->point_count}; }

TEST(PathBuilder, ContoursGetClosingPoints) {
  KxbPtr b;
  kxb_path_begin(b.get());
  kxb_path_moveto(b.get(), 0, 0);
  kxb_path_lineto(b.get(), 100, 0);
  kxb_path_lineto(b.get(), 100, 100);
  kxb_path_end(b.get());
  ASSERT_EQ(kxb_get_status(b.get()), 0);
  // Three points were drawn; ending the path adds the fourth, a line back to (0, 0).
  EXPECT_EQ(labelsOf(b.get()), (std::vector<int16_t>{12, 13, 13, 13}));
  EXPECT_EQ(b->x[3], 0);
  EXPECT_EQ(b->y[3], 0);
  EXPECT_EQ(kxb_get_flags(b.get()) & KXB_BUILD_STATE, 0u);
  EXPECT_EQ(kxb_contour_count(b.get()), 1);
  // The bounds are already current when the path ends; no separate header update is called for.
  EXPECT_EQ(kxb_get_xmax(b.get()), 100);

  // Already closed: no extra point. Two contours without an explicit close:
  // the second move-to closes the first. A lone move-to stays one point.
  kxb_path_begin(b.get());
  kxb_path_moveto(b.get(), 0, 0);
  kxb_path_lineto(b.get(), 100, 0);
  kxb_path_lineto(b.get(), 0, 0);
  kxb_path_moveto(b.get(), 200, 0);
  kxb_path_curveto(b.get(), 250, 50, 300, 50, 350, 0);
  kxb_path_moveto(b.get(), 500, 500);
  kxb_path_end(b.get());
  ASSERT_EQ(kxb_get_status(b.get()), 0);
  // The first contour has 3 points, as its last line already returns to the start. The second has
  // 5, with the closing point at index 7 back at x 200, and the lone move-to is index 8 and counts
  // as a contour.
  EXPECT_EQ(labelsOf(b.get()), (std::vector<int16_t>{12, 13, 13, 12, 14, 14, 13, 13, 12}));
  EXPECT_EQ(b->x[7], 200);
  EXPECT_EQ(kxb_contour_count(b.get()), 3);
}

TEST(PathBuilder, WrongStateIsSticky) {
  KxbPtr b;
  kxb_path_begin(b.get());
  kxb_path_moveto(b.get(), 0, 0);
  kxb_path_lineto(b.get(), 10, 0);
  kxb_path_close(b.get());
  kxb_path_curveto(b.get(), 1, 1, 2, 2, 3, 3);  // no open contour
  EXPECT_EQ(kxb_get_status(b.get()), KXB_ERR_PATH_STATE);
  // Two drawn points and the closing one; the refused curve has added nothing.
  EXPECT_EQ(kxb_get_point_count(b.get()), 3);
  // A move-to would be valid after a close, but the earlier error is still set, so the call is
  // ignored and the count stays at 3.
  kxb_path_moveto(b.get(), 5, 5);
  EXPECT_EQ(kxb_get_status(b.get()), KXB_ERR_PATH_STATE);
  EXPECT_EQ(kxb_get_point_count(b.get()), 3);
  EXPECT_EQ(kxb_path_reserve(b.get(), 1, KXB_BUILDING), KXB_ERR_PATH_STATE);
  // Begin resets the status.
  kxb_path_begin(b.get());
  EXPECT_EQ(kxb_get_status(b.get()), 0);
  EXPECT_EQ(kxb_get_point_count(b.get()), 0);

  // A line-to before any move-to, and any call outside building.
  KxbPtr c;
  kxb_path_begin(c.get());
  kxb_path_lineto(c.get(), 1, 1);
  EXPECT_EQ(kxb_get_status(c.get()), KXB_ERR_PATH_STATE);
  KxbPtr d;
  kxb_path_moveto(d.get(), 1, 1);
  EXPECT_EQ(kxb_get_status(d.get()), KXB_ERR_PATH_STATE);
  // There is no result to check here: a null outline must simply be ignored without a crash.
  kxb_path_moveto(nullptr, 1, 1);
}

TEST(PathBuilder, GrowsInStepsOf30000) {
  KxbPtr b;
  kxb_path_begin(b.get());
  kxb_path_moveto(b.get(), 0, 0);
  const struct {
    int points, capacity;
  } steps[] = {{30000, 30000}, {30001, 60000}, {60000, 60000}, {60001, 90000}};
  // Counts the points so far, beginning with the move-to, and carries on through all steps. Each
  // step adds just the missing points, so the capacity is read when the buffer is exactly full and
  // again one point later.
  int drawn = 1;
  for (auto s : steps) {
    for (; drawn < s.points; ++drawn) kxb_path_lineto(b.get(), float(drawn), float(drawn % 7));
    EXPECT_EQ(kxb_get_point_capacity(b.get()), s.capacity) << s.points;
  }
  kxb_path_end(b.get());
  // The last step leaves 60001 points, and the end adds the closing one because the path stopped
  // away from (0, 0).
  EXPECT_EQ(kxb_get_point_count(b.get()), 60002);
  // Each x equals its point's index, so this value shows that the points survived the later
  // growth.
  EXPECT_EQ(b->x[59999], 59999);
  EXPECT_EQ(b->x[60001], 0);
  // Three points at once at the edge.
  EXPECT_EQ(kxb_path_reserve(b.get(), 0, 0), 0);
}

TEST(PathBuilder, Transforms) {
  KxbPtr b;
  kxb_set_advance_width(b.get(), 500);
  kxb_path_begin(b.get());
  kxb_path_moveto(b.get(), 0, 0);
  kxb_path_lineto(b.get(), 100, 0);
  kxb_path_lineto(b.get(), 100, 50);
  kxb_path_end(b.get());
  kxb_translate(b.get(), 1, 10, 0);
  EXPECT_EQ(kxb_get_xmin(b.get()), 10);
  EXPECT_EQ(kxb_get_xmax(b.get()), 110);
  // First and last index are both 1, so one point alone moves, its y from 0 to 5.
  kxb_translate_range(b.get(), 1, 1, 0, 0, 5);
  EXPECT_EQ(b->y[1], 5);
  // The outline has 4 points, and a range reaching past them is dropped as a whole, not cut short:
  // point 2 is inside the range and still stays at 110.
  kxb_translate_range(b.get(), 2, 9, 0, 1000, 0);  // out of range: nothing
  EXPECT_EQ(b->x[2], 110);
  // x' = a x + c y + e and y' = b x + d y + f from the old values: a rotation.
  kxb_transform(b.get(), 0, 0, 1, -1, 0, 0, 0);
  EXPECT_EQ(b->x[2], -50);
  EXPECT_EQ(b->y[2], 110);
  kxb_translate(b.get(), 1, 0, 0);
  float before[17];
  std::copy(b->header, b->header + 17, before);
  kxb_scale(b.get(), 1, 2, 2);
  // Header entries 8 to 15 grow with the points, but the advance width set before the path was
  // begun stays at 500.
  for (int i = 8; i <= 15; ++i) EXPECT_EQ(b->header[i], 2 * before[i]) << i;
  EXPECT_EQ(kxb_get_advance_width(b.get()), 500);
  EXPECT_EQ(b->x[2], -100);
}

// ---- blobs --------------------------------------------------------------------------------

void fill(kxb* b, int points, int number) {
  // Clearing first lets a test fill the same outline again with another size. The metrics depend
  // on the number, and the coordinates are multiples of a quarter, which floats hold exactly.
  kxb_clear(b);
  kxb_set_metrics(b, number, 500 + number, 20, 1000, 880.5);
  kxb_set_units_per_em(b, 2048);
  kxb_set_kind(b, KXB_KIND_QQ);
  kxb_set_autohint_flag(b, 1);
  kxb_path_begin(b);
  if (points) kxb_path_moveto(b, 0, 0);
  for (int i = 1; i < points; ++i) kxb_path_point(b, float(i) * 1.5f, float(i % 3) - 0.25f, i % 2 ? 13 : 14);
  // With the flag set, ending the path could add a closing point, and the blob sizes expected
  // below rely on exactly the requested number of points.
  b->flags &= ~KXB_CONTOUR_OPEN;  // leave the contour as drawn
  kxb_path_end(b);
}

// The first call passes no buffer and gets the length needed; the second takes that length as the
// room available. The checks are EXPECT because ASSERT cannot be used in a function that returns a
// value.
std::vector<uint8_t> serialize(kxb* b) {
  int64_t len = 0;
  EXPECT_EQ(kxb_serialize(b, nullptr, &len), 0);
  std::vector<uint8_t> out(static_cast<size_t>(len));
  EXPECT_EQ(kxb_serialize(b, out.data(), &len), 0);
  return out;
}

TEST(OutlineBlob, SizesAndRoundTrip) {
  KxbPtr b, back;
  fill(b.get(), 0, 7);
  std::vector<uint8_t> empty = serialize(b.get());
  EXPECT_EQ(empty.size(), 48u);
  int64_t len = 48;
  ASSERT_EQ(kxb_deserialize(back.get(), empty.data(), &len), 0);
  EXPECT_EQ(len, 48);
  EXPECT_EQ(kxb_compare(b.get(), back.get(), 1), 0);
  EXPECT_EQ(kxb_get_char_number(back.get()), 7);
  EXPECT_EQ(kxb_get_tsb(back.get()), 880.5);
  EXPECT_EQ(kxb_get_flags(back.get()), kxb_get_flags(b.get()));

  // Field by field, little-endian.
  fill(b.get(), 3, 258);
  std::vector<uint8_t> three = serialize(b.get());
  // The header takes 48 bytes and each point 10, a two-byte label and two four-byte floats: 48 + 3
  // * 10 = 78.
  ASSERT_EQ(three.size(), 78u);
  EXPECT_EQ(three[0], 3);
  // The character number 258 is 0x0102, so its low byte 2 comes first. The labels begin right
  // after the header, at byte 48.
  EXPECT_EQ(three[8], 2);
  EXPECT_EQ(three[9], 1);
  EXPECT_EQ(three[48], 12);
  EXPECT_EQ(three[49], 0);

  // One byte short: 108 and length 0, nothing written.
  std::vector<uint8_t> small(77, 0xAB);
  len = 77;
  EXPECT_EQ(kxb_serialize(b.get(), small.data(), &len), KXB_ERR_DEST_SMALL);
  EXPECT_EQ(len, 0);
  EXPECT_EQ(small[0], 0xAB);

  // Bad blobs: short header, negative count, ten points in 100 bytes.
  std::vector<uint8_t> bad(100, 0);
  // Ten points would need 148 bytes, so 100 are too few; 47 do not even hold the header.
  bad[0] = 10;
  for (int64_t l : {int64_t(100), int64_t(47)}) {
    len = l;
    EXPECT_EQ(kxb_deserialize(back.get(), bad.data(), &len), KXB_ERR_BAD_BLOB) << l;
    EXPECT_EQ(len, 0);
  }
  // Byte 3 is the highest byte of the little-endian count, so this sets its sign bit. The header
  // reader has to refuse it even when no output is asked for.
  bad[3] = 0x80;
  len = 100;
  EXPECT_EQ(kxb_blob_header(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, bad.data(), &len),
            KXB_ERR_BAD_BLOB);

  // Labels no outline writes (clipboard or undo bytes gone bad) are refused
  // before any contour is walked over them: the conversions index their
  // arrays by those labels' contours.
  struct Label {
    int point;
    int16_t label;
    int status;
  };
  for (const Label& c : {Label{1, KXB_CONTROL, 0}, Label{1, 5, KXB_ERR_BAD_BLOB}, Label{2, -1, KXB_ERR_BAD_BLOB},
                         Label{1, KXB_SVG_QUAD, KXB_ERR_BAD_BLOB}, Label{0, KXB_ANCHOR, KXB_ERR_BAD_BLOB}}) {
    // Each case changes one label in a fresh copy of the good blob, low byte first, so an earlier
    // case cannot affect the next. The control label is accepted at the same point where 5 is
    // refused.
    std::vector<uint8_t> blob = three;
    blob[48 + 2 * c.point] = uint8_t(c.label);
    blob[49 + 2 * c.point] = uint8_t(uint16_t(c.label) >> 8);
    len = int64_t(blob.size());
    EXPECT_EQ(kxb_deserialize(back.get(), blob.data(), &len), c.status) << c.point << " " << c.label;
    EXPECT_EQ(len, c.status ? 0 : int64_t(blob.size()));
  }
}

TEST(OutlineBlob, AboveThirtyThousandPointsReadsBack) {
  KxbPtr b, back;
  // More points than one growth step of 30000, so reading back has to make room for more than a
  // single step.
  fill(b.get(), 40000, 3);
  ASSERT_EQ(kxb_get_point_count(b.get()), 40000);
  std::vector<uint8_t> blob = serialize(b.get());
  EXPECT_EQ(blob.size(), 48u + 400000u);
  int64_t len = int64_t(blob.size());
  ASSERT_EQ(kxb_deserialize(back.get(), blob.data(), &len), 0);
  EXPECT_EQ(len, int64_t(blob.size()));
  EXPECT_EQ(kxb_compare(b.get(), back.get(), 1), 0);
}

TEST(OutlineBlob, Concatenations) {
  KxbPtr b;
  std::vector<uint8_t> all;
  const int counts[] = {3, 0, 5}, numbers[] = {65, 66, 90};
  for (int i = 0; i < 3; ++i) {
    fill(b.get(), counts[i], numbers[i]);
    auto one = serialize(b.get());
    all.insert(all.end(), one.begin(), one.end());
  }
  // The blobs take 78, 48 and 98 bytes and so begin at 0, 78 and 126. With one byte less the last
  // is incomplete and is not counted.
  ASSERT_EQ(all.size(), 224u);
  EXPECT_EQ(kxb_blob_count(all.data(), 224), 3);
  EXPECT_EQ(kxb_blob_count(all.data(), 223), 2);

  int32_t key = 1;
  const uint8_t* p = all.data();
  int64_t len = 224;
  // In mode 0 the key goes in as an index and comes back as the character number. The pointer
  // moves to that blob, and the length becomes what remains from there: 224 - 78 = 146.
  ASSERT_EQ(kxb_blob_find(0, &key, &p, &len), 0);
  EXPECT_EQ(key, 66);
  EXPECT_EQ(p, all.data() + 78);
  EXPECT_EQ(len, 146);
  key = 90;
  p = all.data();
  len = 224;
  // Mode 1 works the other way round: character number 90 goes in and its index 2 comes back.
  ASSERT_EQ(kxb_blob_find(1, &key, &p, &len), 0);
  EXPECT_EQ(key, 2);
  EXPECT_EQ(p, all.data() + 126);
  // Not found: 109 with both outputs cleared; odd modes change nothing.
  key = 3;
  p = all.data();
  len = 224;
  EXPECT_EQ(kxb_blob_find(0, &key, &p, &len), KXB_ERR_BAD_BLOB);
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(len, 0);
  key = -5;
  p = all.data();
  len = 224;
  EXPECT_EQ(kxb_blob_find(1, &key, &p, &len), 0);
  EXPECT_EQ(p, all.data());
  EXPECT_EQ(kxb_blob_find(7, &key, &p, &len), 0);
  EXPECT_EQ(kxb_blob_find(0, nullptr, &p, &len), KXB_ERR_BAD_BLOB);

  EXPECT_EQ(kxb_blob_index(all.data(), 224, 90), 2);
  EXPECT_EQ(kxb_blob_index(all.data(), 224, 91), -1);
  EXPECT_EQ(kxb_blob_char_number(all.data(), 224, 0), 65);
  EXPECT_EQ(kxb_blob_char_number(all.data(), 224, 3), -1);

  KxbPtr back;
  len = 224;
  ASSERT_EQ(kxb_read_blob(back.get(), 1, 90, all.data(), &len), 0);
  // The length returned is the end of the blob read, counted from the start of the data: 126 + 98.
  // It is not the size of that blob alone.
  EXPECT_EQ(len, 224);
  EXPECT_EQ(kxb_get_point_count(back.get()), 5);
  int32_t n = 0, number = 0;
  len = 224;
  ASSERT_EQ(kxb_blob_info(&n, nullptr, &number, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 1, all.data(), &len),
            0);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(number, 66);
  EXPECT_EQ(len, 78 + 48);
}

// ---- walker -------------------------------------------------------------------------------

struct Call {
  int contour, index, label;
  float x, y, t1x, t1y, t2x, t2y, orientation;
};
// A plain function, with the list of calls passed through the user pointer, which must therefore
// point to a vector of Call.
void record(void* user, int32_t contour, int32_t index, int16_t label, float x, float y, float t1x, float t1y,
            float t2x, float t2y, float orientation) {
  static_cast<std::vector<Call>*>(user)->push_back({contour, index, label, x, y, t1x, t1y, t2x, t2y, orientation});
}

TEST(SegmentWalker, ClosedSquare) {
  KxbPtr b;
  kxb_set_kind(b.get(), KXB_KIND_IK);
  kxb_path_begin(b.get());
  kxb_path_moveto(b.get(), 0, 0);
  kxb_path_lineto(b.get(), 100, 0);
  kxb_path_lineto(b.get(), 100, 100);
  kxb_path_lineto(b.get(), 0, 100);
  kxb_path_end(b.get());
  std::vector<Call> calls;
  ASSERT_EQ(kxb_walk_segments(b.get(), &calls, record), 0);
  // Four corners and the closing point, which is reported as a call of its own.
  ASSERT_EQ(calls.size(), 5u);
  const float h = std::sqrt(0.5f);
  for (int i : {0, 4}) {
    // The square arrives at this corner in direction (0, -1) and leaves in (1, 0); their sum (1,
    // -1) at unit length is (h, -h). Calls 0 and 4 are the same corner and must agree, and the
    // second tangent is the direction of leaving.
    EXPECT_NEAR(calls[size_t(i)].t1x, h, 1e-6) << i;  // bisector of the corner at (0, 0)
    EXPECT_NEAR(calls[size_t(i)].t1y, -h, 1e-6) << i;
    EXPECT_EQ(calls[size_t(i)].t2x, 1) << i;
    EXPECT_EQ(calls[size_t(i)].t2y, 0) << i;
  }
  EXPECT_EQ(calls[0].orientation, 1);
  EXPECT_EQ(calls[2].orientation, 1);
  // The closing point is told apart by its orientation of -1, although its tangents equal those of
  // the start.
  EXPECT_EQ(calls[4].orientation, -1);
  EXPECT_EQ(calls[2].index, 2);
  EXPECT_NEAR(calls[2].t1x, -h, 1e-6);
  EXPECT_NEAR(calls[2].t1y, h, 1e-6);
  EXPECT_EQ(kxb_walk_segments(nullptr, &calls, record), KXB_ERR_MEMORY);
  float v = 3;
  clamp_unit(&v);
  EXPECT_EQ(v, 1);
}

}  // namespace

}  // namespace kxbpath_test
