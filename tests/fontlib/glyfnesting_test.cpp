// Composite nesting measured once per glyph: levels and components of
// chains, fan-outs and cycles, a chain of 65,535 composites walked without
// recursion, and each glyph's component list read once.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "fontlib/glyfnesting.h"

namespace glyfnesting_test {

namespace {

using Bytes = std::vector<uint8_t>;

void put16(Bytes& b, uint32_t v) {
  b.push_back(uint8_t(v >> 8));
  b.push_back(uint8_t(v));
}

// A composite header and its components, each unshifted; empty for a
// simple glyph stand-in (its first byte clear).
Bytes composite(const std::vector<uint32_t>& kids) {
  Bytes b;
  for (uint32_t v : {0xFFFFu, 0u, 0u, 100u, 100u}) put16(b, v);
  for (size_t i = 0; i < kids.size(); ++i) {
    put16(b, 0x0003 | (i + 1 < kids.size() ? 0x0020 : 0));
    put16(b, kids[i]);
    put16(b, 0);
    put16(b, 0);
  }
  return b;
}

Bytes simple() { return Bytes(12, 0); }

struct Font {
  std::vector<Bytes> glyphs;
  std::vector<int> reads;
  SfntGlyfNesting nesting;
  explicit Font(std::vector<Bytes> g)
      : glyphs(std::move(g)), reads(glyphs.size(), 0),
        nesting(uint32_t(glyphs.size()), [this](uint32_t gid, const uint8_t** data, uint32_t* length) {
          ++reads[gid];
          *data = glyphs[gid].data();
          *length = uint32_t(glyphs[gid].size());
        }) {}
};

}  // namespace

TEST(GlyfNesting, ChainsFanOutsAndCyclesAreMeasuredOnce) {
  // 0 simple; 1 = 0 0; 2 = 1 1 1 1; 3 = 3 (itself); 4 = 2 9999 (out of range);
  // 5 = 6, 6 = 5 (a cycle of two).
  Font f({simple(), composite({0, 0}), composite({1, 1, 1, 1}), composite({3}), composite({2, 9999}),
          composite({6}), composite({5})});
  struct Case {
    uint32_t glyph, components, levels;
    bool cycle;
  };
  for (const Case& c : {Case{0, 0, 0, false}, Case{1, 2, 1, false}, Case{2, 12, 2, false}, Case{3, 0, 1, true},
                        Case{4, 13, 3, false}, Case{5, 1, 2, true}, Case{9999, 0, 0, false}}) {
    const SfntGlyfNesting::Measure m = f.nesting.measure(c.glyph);
    EXPECT_EQ(m.components, c.components) << c.glyph;
    EXPECT_EQ(m.levels, c.levels) << c.glyph;
    EXPECT_EQ(m.cycle, c.cycle) << c.glyph;
  }
  for (size_t g = 0; g < f.reads.size(); ++g) EXPECT_EQ(f.reads[g], 1) << g;
  EXPECT_EQ(SfntGlyfNestingRefusal(f.nesting.measure(3), false), 0);
  EXPECT_EQ(SfntGlyfNestingRefusal(f.nesting.measure(3), true), 3);
  EXPECT_TRUE(f.nesting.firstReport(3));
  EXPECT_FALSE(f.nesting.firstReport(3));
}

TEST(GlyfNesting, LongChainsAndWideFanOutsMeetTheBounds) {
  std::vector<Bytes> glyphs = {simple()};
  for (uint32_t i = 1; i < 65535; ++i) glyphs.push_back(composite({i - 1}));
  Font chain(glyphs);
  EXPECT_EQ(chain.nesting.measure(65534).levels, 65534u);
  EXPECT_EQ(SfntGlyfNestingRefusal(chain.nesting.measure(16), true), 0);
  EXPECT_EQ(SfntGlyfNestingRefusal(chain.nesting.measure(17), true), 1);

  // Sixteen of the glyph below at every level: the count saturates.
  glyphs = {simple()};
  for (uint32_t i = 1; i < 12; ++i) glyphs.push_back(composite(std::vector<uint32_t>(16, i - 1)));
  Font fan(glyphs);
  EXPECT_EQ(fan.nesting.measure(4).components, 16u + 256u + 4096u + 65536u);
  EXPECT_EQ(SfntGlyfNestingRefusal(fan.nesting.measure(3), false), 0);
  EXPECT_EQ(SfntGlyfNestingRefusal(fan.nesting.measure(4), false), 2);
  EXPECT_EQ(fan.nesting.measure(11).components, 0xFFFFFFFFu);
}

}  // namespace glyfnesting_test
