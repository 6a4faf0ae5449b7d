// The hint point byte stream: flag bytes and deltas, the fold of closing
// points into contour starts, narrow and wide codes, the length and its
// padding, and decoding back into one record per point.
#include "hinting/pshints/psstream.h"

#include <gtest/gtest.h>

#include <vector>

namespace psstream_test {

// Points of closed contours (each ending with a repeat of its start) with
// their flag words and codes, packed and unpacked.
struct Outline {
  std::vector<float> x, y;
  std::vector<uint16_t> flags;
  std::vector<int32_t> codes;
  void contour(const std::vector<std::pair<float, float>>& pts) {
    for (size_t i = 0; i <= pts.size(); ++i) {
      const auto& p = pts[i % pts.size()];
      x.push_back(p.first);
      y.push_back(p.second);
      flags.push_back(i == 0 ? 0 : PS_ON_CURVE);
      codes.push_back(-1);
    }
  }
  int n() const { return int(x.size()); }
  int16_t pack(std::vector<uint8_t>& stream) {
    stream.assign(size_t(9 * n() + 4), 0xEE);
    rx.assign(size_t(n()), 0);
    ry.assign(size_t(n()), 0);
    return intbs2extbs(x.data(), y.data(), flags.data(), codes.data(), n(), stream.data(), int32_t(stream.size()),
                       PS_ZONE_THRESHOLD, n() > 251, rx.data(), ry.data());
  }
  std::vector<ps_point> unpack(const std::vector<uint8_t>& stream) {
    std::vector<ps_point> records(size_t(n()) + 4, ps_point{});
    ps_decode_state st{3, 3, 1, 0, 0, 0, 0};
    const int32_t length = uint16_t(getshort_le(stream.data()));
    records.resize(size_t(extbs2points(stream.data(), int32_t(stream.size()), records.data(), int32_t(records.size()),
                                       &st, n(), 4, length)));
    return records;
  }
  std::vector<int16_t> rx, ry;
};

TEST(HintStream, FlagsAndDeltas) {
  int32_t dx = 0, dy = 300;
  uint16_t f = extbsflags(PS_ON_CURVE, &dx, &dy);
  EXPECT_EQ(f, 0x09);
  uint8_t out[16];
  int16_t status = -1;
  uint8_t* end = extbsputpoint(f, 0, dx, dy, 0, 0, out, PS_ZONE_THRESHOLD, &status);
  EXPECT_EQ(std::vector<uint8_t>(out, end), (std::vector<uint8_t>{0x09, 0x2C, 0x01}));
  EXPECT_EQ(status, 0);
  dx = -5, dy = 0;
  f = extbsflags(PS_ON_CURVE, &dx, &dy);
  EXPECT_EQ(f, 0x12);
  EXPECT_EQ(dx, 5);
  // A contour start is announced by 0xFF; an off-curve point by 0x80; an
  // extra byte with a code follows the deltas (a point's code less one).
  dx = 1, dy = 2;
  f = extbsflags(PS_ZONE_MARK, &dx, &dy);
  EXPECT_EQ(f, 0xFF40);
  end = extbsputpoint(f, 0x48, dx, dy, 7, 1, out, PS_ZONE_THRESHOLD, &status);
  EXPECT_EQ(std::vector<uint8_t>(out, end), (std::vector<uint8_t>{0xFF, 0x40, 1, 2, 0x48, 6, 0}));
  dx = 0, dy = 0;
  EXPECT_EQ(extbsflags(PS_OFF_CURVE, &dx, &dy), 0x83);
  end = extbsputpoint(0x03, 0x48, 0, 0, 0, 0, out, PS_ZONE_THRESHOLD, &status);
  EXPECT_EQ(status, 15);  // a code of 0
  EXPECT_EQ(roundshort(2.5f), 3);
  EXPECT_EQ(roundshort(-2.5f), -3);
  EXPECT_EQ(roundshort(2.49f), 2);
  const uint8_t le[2] = {0x2C, 0x81};
  EXPECT_EQ(getshort_le(le), int16_t(0x812C));
  int16_t v = 0;
  EXPECT_EQ(readshort_le(&v, le), le + 2);
  EXPECT_EQ(v, int16_t(0x812C));
}

TEST(HintStream, SquareRoundTrip) {
  Outline o;
  o.contour({{100, 5}, {600, 5}, {600, 105}, {100, 105}});
  std::vector<uint8_t> s;
  ASSERT_EQ(o.pack(s), 0);
  // Four points written: 0xFF, (0x01, 5), (0x02, 0xF4 0x01), (0x01, 100), (0x12, 0xF4 0x01).
  EXPECT_EQ(getshort_le(s.data()), 13);
  EXPECT_EQ(std::vector<uint8_t>(s.begin() + 2, s.begin() + 14),
            (std::vector<uint8_t>{0xFF, 0x01, 5, 0x06, 0xF4, 0x01, 0x01, 100, 0x16, 0xF4, 0x01, 0}));
  const std::vector<ps_point> r = o.unpack(s);
  ASSERT_EQ(r.size(), 5u);
  const int16_t xs[5] = {0, 500, 500, 0, 0}, ys[5] = {5, 5, 105, 105, 5}, labels[5] = {12, 13, 13, 13, -1};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(r[size_t(i)].x, xs[i]) << i;
    EXPECT_EQ(r[size_t(i)].y, ys[i]) << i;
    EXPECT_EQ(r[size_t(i)].label, labels[i]) << i;
  }
}

TEST(HintStream, OddLengthIsPadded) {
  Outline o;
  o.contour({{0, 5}, {100, 5}, {100, 105}, {0, 105}});
  std::vector<uint8_t> s;
  ASSERT_EQ(o.pack(s), 0);
  EXPECT_EQ(getshort_le(s.data()), 11);
  EXPECT_EQ(s[11], 0);
}

TEST(HintStream, ClosingMarksFoldIntoTheStart) {
  Outline o;
  o.contour({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
  o.contour({{20, 20}, {80, 20}, {50, 80}});
  o.flags[4] |= PS_ZONE_MARK;  // the first contour's closing point
  o.codes[4] = 0xFFFF;
  o.flags[6] |= PS_ZONE_MARK;
  o.codes[6] = 2;  // a partner point
  std::vector<uint8_t> s;
  ASSERT_EQ(o.pack(s), 0);
  EXPECT_EQ(o.flags[0] & PS_ZONE_MARK, PS_ZONE_MARK);
  EXPECT_EQ(o.codes[0], 0xFFFF);
  const std::vector<ps_point> r = o.unpack(s);
  ASSERT_EQ(r.size(), 9u);
  EXPECT_EQ(uint16_t(r[0].code), 0xFF);  // narrow: the low byte
  EXPECT_EQ(r[6].code, 2);
  EXPECT_EQ(r[4].label, -1);
  EXPECT_EQ(r[5].label, 12);
  EXPECT_EQ(r[5].x, 20);
  EXPECT_EQ(r[8].label, -1);
  EXPECT_EQ(r[8].y, 20);
  // Different codes on a start and its closing point: 13, nothing written.
  Outline bad;
  bad.contour({{0, 0}, {100, 0}, {100, 100}});
  bad.flags[0] |= PS_ZONE_MARK, bad.codes[0] = 0xFFFE;
  bad.flags[3] |= PS_ZONE_MARK, bad.codes[3] = 0xFFFF;
  testing::internal::CaptureStdout();
  EXPECT_EQ(bad.pack(s), 13);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "intbs2extbs: returning bad status 13\n");
  bad.flags[3] = 0x0100;
  testing::internal::CaptureStdout();
  EXPECT_EQ(bad.pack(s), 11);
  testing::internal::GetCapturedStdout();
}

TEST(HintStream, CodesAreWideFrom252Points) {
  for (int points : {251, 252}) {
    Outline o;
    std::vector<std::pair<float, float>> line;
    for (int i = 0; i < points - 1; ++i) line.push_back({float(i), float(i % 2)});
    o.contour(line);
    ASSERT_EQ(o.n(), points);
    o.flags[5] |= PS_ZONE_MARK, o.codes[5] = 0xFFFD;
    o.flags[9] |= PS_ZONE_MARK, o.codes[9] = 200;
    std::vector<uint8_t> s;
    ASSERT_EQ(o.pack(s), 0);
    const std::vector<ps_point> r = o.unpack(s);
    ASSERT_EQ(int(r.size()), points);
    EXPECT_EQ(uint16_t(r[5].code), points > 251 ? 0xFFFD : 0xFD) << points;
    EXPECT_EQ(r[9].code, 200) << points;
    EXPECT_EQ(r[size_t(points) - 1].label, -1);
  }
}

TEST(HintStream, DecoderStaysWithinItsRecords) {
  Outline o;
  o.contour({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
  std::vector<uint8_t> s;
  ASSERT_EQ(o.pack(s), 0);
  std::vector<ps_point> records(3);
  ps_decode_state st{3, 3, 1, 0, 0, 0, 0};
  EXPECT_EQ(extbs2points(s.data(), int32_t(s.size()), records.data(), 3, &st, 5, 4, getshort_le(s.data())), 3);
  // A length beyond the bytes reads nothing past them.
  std::vector<uint8_t> cut(s.begin(), s.begin() + 6);
  std::vector<ps_point> more(40);
  ps_decode_state st2{3, 3, 1, 0, 0, 0, 0};
  EXPECT_LE(extbs2points(cut.data(), 6, more.data(), 40, &st2, 5, 4, 30), 40);
  // Too small a stream buffer is refused.
  uint8_t tiny[8];
  EXPECT_EQ(intbs2extbs(o.x.data(), o.y.data(), o.flags.data(), o.codes.data(), o.n(), tiny, 8, PS_ZONE_THRESHOLD, 0,
                        o.rx.data(), o.ry.data()),
            4345);
}

}  // namespace psstream_test
