// Glyph variations: each glyph's data read within the table's bytes, the
// table rebuilt for a new glyph order (data byte for byte, offsets in the
// old format where they fit), the refusals of tables that do not read, and
// which glyph data number their points alike; 'cvar' made to fit a longer
// 'cvt '.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "fontlib/gvar.h"

namespace gvar_test {

namespace {

using Bytes = std::vector<uint8_t>;

void put16(Bytes& b, uint32_t v) { b.insert(b.end(), {uint8_t(v >> 8), uint8_t(v)}); }
void put32(Bytes& b, uint32_t v) {
  put16(b, v >> 16);
  put16(b, v & 0xFFFF);
}

// A table of two axes and one shared tuple whose glyphs carry the given
// data (short offsets need even lengths).
Bytes table(const std::vector<Bytes>& glyphs, bool longOffsets) {
  const uint32_t count = uint32_t(glyphs.size());
  const uint32_t offsets = (count + 1) * (longOffsets ? 4 : 2);
  Bytes b;
  put32(b, 0x00010000);
  put16(b, 2);                 // axes
  put16(b, 1);                 // shared tuples
  put32(b, 20 + offsets);      // shared tuples' offset
  put16(b, uint16_t(count));
  put16(b, longOffsets ? 1 : 0);
  put32(b, 20 + offsets + 4);  // data
  uint32_t at = 0;
  for (uint32_t i = 0; i <= count; ++i) {
    longOffsets ? put32(b, at) : put16(b, at / 2);
    if (i < count) at += uint32_t(glyphs[i].size());
  }
  put16(b, 0x4000);
  put16(b, 0xC000);
  for (const Bytes& g : glyphs) b.insert(b.end(), g.begin(), g.end());
  return b;
}

Bytes dataOf(const Bytes& t, uint32_t gid) {
  const uint8_t* data = nullptr;
  uint32_t size = 0;
  EXPECT_EQ(SfntGvarGlyphData(t.data(), uint32_t(t.size()), gid, &data, &size), SFNT_OK) << gid;
  return data ? Bytes(data, data + size) : Bytes();
}

TEST(Gvar, RebuiltGlyphsKeepTheirDataByteForByte) {
  const std::vector<Bytes> glyphs = {{1, 2, 3, 4}, {}, {9, 8, 7, 6, 5, 4}};
  for (bool longOffsets : {false, true}) {
    SCOPED_TRACE(longOffsets);
    const Bytes old = table(glyphs, longOffsets);
    ASSERT_EQ(SfntGvarGlyphCount(old.data(), uint32_t(old.size())), 3u);
    // New order: the last glyph first, a glyph of no old one, glyph 0, and
    // an index past the old glyphs.
    const int32_t from[] = {2, -1, 0, 7};
    uint8_t* out = nullptr;
    uint32_t length = 0;
    ASSERT_EQ(SfntGvarRebuild(old.data(), uint32_t(old.size()), 4, from, &out, &length), SFNT_OK);
    const Bytes rebuilt(out, out + length);
    std::free(out);
    EXPECT_EQ(SfntGvarGlyphCount(rebuilt.data(), length), 4u);
    EXPECT_EQ(dataOf(rebuilt, 0), glyphs[2]);
    EXPECT_EQ(dataOf(rebuilt, 1), Bytes());
    EXPECT_EQ(dataOf(rebuilt, 2), glyphs[0]);
    EXPECT_EQ(dataOf(rebuilt, 3), Bytes());
    // Version, axes, shared tuples and the offset format stay.
    EXPECT_EQ(Bytes(rebuilt.begin(), rebuilt.begin() + 8), Bytes(old.begin(), old.begin() + 8));
    EXPECT_EQ(rebuilt[15] & 1, longOffsets ? 1 : 0);
    const uint32_t shared = uint32_t(rebuilt[8]) << 24 | uint32_t(rebuilt[9]) << 16 | rebuilt[10] << 8 | rebuilt[11];
    EXPECT_EQ(Bytes(rebuilt.begin() + shared, rebuilt.begin() + shared + 4), (Bytes{0x40, 0x00, 0xC0, 0x00}));
  }
  // Odd lengths keep their long offsets.
  const Bytes odd = table({{1, 2, 3}, {4}}, true);
  const int32_t same[] = {0, 1};
  uint8_t* out = nullptr;
  uint32_t length = 0;
  ASSERT_EQ(SfntGvarRebuild(odd.data(), uint32_t(odd.size()), 2, same, &out, &length), SFNT_OK);
  const Bytes rebuilt(out, out + length);
  std::free(out);
  EXPECT_EQ(dataOf(rebuilt, 0), (Bytes{1, 2, 3}));
  EXPECT_EQ(dataOf(rebuilt, 1), (Bytes{4}));
}

TEST(Gvar, TablesThatDoNotReadAreRefused) {
  const Bytes good = table({{1, 2}, {3, 4}}, false);
  const int32_t from[] = {0, 1};
  struct Case {
    const char* what;
    Bytes bytes;
  };
  Bytes past = good;
  past[22] = 0x40;  // glyph 1 ends far past the bytes
  Bytes falling = good;
  falling[21] = 2, falling[23] = 1;  // glyph 1 ends before it starts
  Bytes shared = good;
  shared[11] = 0xF0;  // shared tuples past the end
  const Case cases[] = {{"short header", Bytes(good.begin(), good.begin() + 19)},
                        {"offsets cut", Bytes(good.begin(), good.begin() + 23)},
                        {"data past the end", past},
                        {"offsets falling", falling},
                        {"shared tuples past the end", shared}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    uint8_t* out = reinterpret_cast<uint8_t*>(1);
    uint32_t length = 1;
    EXPECT_EQ(SfntGvarRebuild(c.bytes.data(), uint32_t(c.bytes.size()), 2, from, &out, &length), SFNT_ERR_BAD_DATA);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(length, 0u);
  }
  uint8_t* out = nullptr;
  uint32_t length = 0;
  std::vector<int32_t> many(70000, -1);
  EXPECT_EQ(SfntGvarRebuild(good.data(), uint32_t(good.size()), 70000, many.data(), &out, &length), SFNT_ERR_BAD_DATA);
  const uint8_t* data = nullptr;
  uint32_t size = 0;
  EXPECT_EQ(SfntGvarGlyphData(past.data(), uint32_t(past.size()), 1, &data, &size), SFNT_ERR_BAD_DATA);
  EXPECT_EQ(SfntGvarGlyphData(good.data(), uint32_t(good.size()), 9, &data, &size), SFNT_OK);
  EXPECT_EQ(size, 0u);
}

// Glyph data: a simple glyph with the given contour ends, or a composite of
// n components (each glyph 1 at 0,0, the last without MORE_COMPONENTS).
Bytes simple(const std::vector<uint16_t>& ends, int16_t firstX = 0) {
  Bytes b;
  put16(b, uint16_t(ends.size()));
  for (int k = 0; k < 4; ++k) put16(b, uint16_t(firstX));
  for (uint16_t e : ends) put16(b, e);
  put16(b, 0);  // no instructions
  const uint32_t points = ends.empty() ? 0 : ends.back() + 1u;
  for (uint32_t p = 0; p < points; ++p) b.push_back(0x31);  // on curve, x and y the same as before
  return b;
}
Bytes composite(int n) {
  Bytes b;
  put16(b, 0xFFFF);
  for (int k = 0; k < 4; ++k) put16(b, 0);
  for (int i = 0; i < n; ++i) {
    put16(b, i + 1 < n ? 0x0020 : 0x0000);  // MORE_COMPONENTS, byte arguments
    put16(b, 1);
    b.insert(b.end(), {0, 0});
  }
  return b;
}

TEST(Gvar, GlyphDataNumberTheirPointsAlikeByContoursOrComponents) {
  struct Case {
    const char* what;
    Bytes a, b;
    bool alike;
  };
  const Case cases[] = {
      {"both empty", {}, {}, true},
      {"empty and simple", {}, simple({2}), false},
      {"same ends, other coordinates", simple({2, 5}, 0), simple({2, 5}, 40), true},
      {"a point more", simple({2, 5}), simple({2, 6}), false},
      {"a contour more", simple({5}), simple({2, 5}), false},
      {"same component count", composite(2), composite(2), true},
      {"a component more", composite(2), composite(3), false},
      {"simple and composite", simple({0, 1}), composite(2), false},
      {"too short for a header", Bytes{0, 1, 0}, Bytes{0, 1, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(SfntGlyfSamePointNumbers(c.a.data(), uint32_t(c.a.size()), c.b.data(), uint32_t(c.b.size())), c.alike);
  }
}

// A 'cvar' of one axis: tuple 0 varies every control value (shared points
// "all" when shared is set, else no point numbers), tuple 1 only value 1
// (private points).
Bytes cvarTable(bool shared) {
  Bytes data;
  if (shared) data.push_back(0);  // shared points: all
  const Bytes all = {0x02, 5, 6, 7};               // three byte deltas
  const Bytes one = {0x01, 0x00, 0x01, 0x00, 4};   // points: 1 point, run of 1, point 1; one delta
  Bytes b;
  put16(b, 1);
  put16(b, 0);
  put16(b, (shared ? 0x8000 : 0) | 2);
  put16(b, 8 + 6 + 6);  // headers: size, index, one peak each
  put16(b, uint16_t(all.size()));
  put16(b, 0x8000);  // embedded peak
  put16(b, 0x4000);
  put16(b, uint16_t(one.size()));
  put16(b, 0x8000 | 0x2000);  // embedded peak, private points
  put16(b, 0xC000);
  b.insert(b.end(), data.begin(), data.end());
  b.insert(b.end(), all.begin(), all.end());
  b.insert(b.end(), one.begin(), one.end());
  return b;
}

TEST(Cvar, TuplesOfAllControlValuesGetZeroDeltasForNewOnes) {
  for (bool shared : {false, true}) {
    SCOPED_TRACE(shared);
    const Bytes old = cvarTable(shared);
    uint8_t* out = nullptr;
    uint32_t length = 0;
    // 3 values become 3 + 70: a run of 64 zeros and one of 6.
    ASSERT_EQ(SfntCvarExtend(old.data(), uint32_t(old.size()), 1, 3, 73, &out, &length), SFNT_OK);
    const Bytes now(out, out + length);
    std::free(out);
    const size_t data = 20 + (shared ? 1 : 0);
    // The headers and shared points stay but for tuple 0's size: its 4
    // bytes and two runs.
    EXPECT_EQ(Bytes(now.begin(), now.begin() + 8), Bytes(old.begin(), old.begin() + 8));
    EXPECT_EQ(Bytes(now.begin() + 10, now.begin() + long(data)), Bytes(old.begin() + 10, old.begin() + long(data)));
    EXPECT_EQ(now[8] << 8 | now[9], 6);
    EXPECT_EQ(Bytes(now.begin() + long(data), now.end()),
              (Bytes{0x02, 5, 6, 7, 0x80 | 63, 0x80 | 5, 0x01, 0x00, 0x01, 0x00, 4}));
    EXPECT_EQ(now[14] << 8 | now[15], 5);  // tuple 1 as it was
  }
  // Nothing added: the table as it was.
  const Bytes old = cvarTable(false);
  uint8_t* out = nullptr;
  uint32_t length = 0;
  ASSERT_EQ(SfntCvarExtend(old.data(), uint32_t(old.size()), 1, 3, 3, &out, &length), SFNT_OK);
  EXPECT_EQ(Bytes(out, out + length), old);
  std::free(out);
  // Refused: deltas that run past their tuple, data past the table.
  Bytes short1 = old;
  short1[20] = 0x05;  // six deltas announced in four bytes
  Bytes cut(old.begin(), old.end() - 2);
  for (const Bytes& bad : {short1, cut, Bytes(old.begin(), old.begin() + 7)}) {
    EXPECT_EQ(SfntCvarExtend(bad.data(), uint32_t(bad.size()), 1, 3, 10, &out, &length), SFNT_ERR_BAD_DATA);
    EXPECT_EQ(out, nullptr);
  }
}

}  // namespace

}  // namespace gvar_test
