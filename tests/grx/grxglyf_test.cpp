// glyf and loca coding of the glyph repository on glyph bytes built in
// code: checked loca ranges, instructions stripped and found, composite
// cycles, empty glyphs, the glyph-count limit of a paste, pasted glyphs
// behind the target's end, and a failing autohinter that leaves the glyph
// unhinted.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "fontlib/maxpstats.h"
#include "fontlib/owner.h"
#include "grx/grx.h"
#include "grx/grxautohint.h"
#include "grx/grxglyf.h"
#include "hinting/install.h"
#include "outline/hintkernel.h"

namespace grxglyf_test {

namespace {

using Bytes = std::vector<uint8_t>;

std::string quiet(const std::function<void()>& f) {
  testing::internal::CaptureStdout();
  f();
  return testing::internal::GetCapturedStdout();
}

void put16(Bytes& b, int v) {
  b.push_back(uint8_t(v >> 8));
  b.push_back(uint8_t(v));
}

// A one-contour box x0,y0 .. x1,y1 with the given instruction bytes.
Bytes box(int x0, int y0, int x1, int y1, const Bytes& instructions = {}) {
  Bytes b;
  for (int v : {1, x0, y0, x1, y1, 3}) put16(b, v);
  put16(b, int(instructions.size()));
  b.insert(b.end(), instructions.begin(), instructions.end());
  for (int i = 0; i < 4; ++i) b.push_back(1);  // on-curve, word deltas
  for (int v : {x0, 0, x1 - x0, 0}) put16(b, v);
  for (int v : {y0, y1 - y0, 0, y0 - y1}) put16(b, v);
  return b;
}

// A composite of one component at offset (dx, dy); flags 0x0100 adds its
// own instructions.
Bytes composite(int glyph, int dx, int dy, bool instructions = false) {
  Bytes b;
  for (int v : {-1, 0, 0, 100, 100}) put16(b, v);
  put16(b, 0x0003 | (instructions ? 0x0100 : 0));  // word xy arguments
  put16(b, glyph);
  put16(b, dx);
  put16(b, dy);
  if (instructions) {
    put16(b, 1);
    b.push_back(0xB0);
  }
  return b;
}

struct Table {
  Bytes glyf, loca;
  explicit Table(const std::vector<Bytes>& glyphs) {
    uint32_t at = 0;
    auto offset = [&] {
      for (int s = 24; s >= 0; s -= 8) loca.push_back(uint8_t(at >> s));
    };
    offset();
    for (const Bytes& g : glyphs) {
      glyf.insert(glyf.end(), g.begin(), g.end());
      at += uint32_t(g.size());
      offset();
    }
  }
};

struct Repo {
  SfntOwner<GRX, grxFreeTable> g;
  int status = -1;
  std::string log;
  Repo(const Table& t, uint16_t em = 1000) {
    log = quiet([&] {
      status = grxReadGlyfTable(t.glyf.data(), uint32_t(t.glyf.size()), t.loca.data(), uint32_t(t.loca.size()), 1, em, g.out());
    });
  }
  int32_t points(int32_t i) {
    kxb* b = grxIndexOutline(g.get(), i, 0);
    const int32_t n = kxb_get_point_count(b);
    grxIndexReleaseOutline(g.get(), i, &b);
    return n;
  }
};

const auto* const kAutohinter = [] {
  hinting_install();
  return &hinting_kernel();
}();

}  // namespace

TEST(GrxGlyf, LocaRangesThatDoNotFitMakeEmptyGlyphsWithOneWarning) {
  Table t({box(0, 0, 100, 100), box(0, 0, 50, 50), box(0, 0, 20, 20)});
  // Glyph 1 ends before it starts; glyph 2 runs past the glyf bytes.
  t.loca[4 * 2 + 3] = 10;
  t.loca[4 * 3 + 2] = 0x7F;
  Repo r(t);
  ASSERT_EQ(r.status, 0) << r.log;
  EXPECT_EQ(grxGlyphCount(r.g.get()), 3);
  size_t warnings = 0;
  for (size_t at = r.log.find("[WARNING]"); at != std::string::npos; at = r.log.find("[WARNING]", at + 1)) ++warnings;
  EXPECT_EQ(warnings, 1u) << r.log;
  EXPECT_EQ(r.points(0), 5);
  EXPECT_EQ(r.points(1), 0);
  EXPECT_EQ(r.points(2), 0);
  uint32_t length = 7, offset = 0;
  EXPECT_EQ(grxIndexGlyfLength(r.g.get(), 2, &offset, &length), 0);
  EXPECT_EQ(length, 0u);
  // A source without loca bytes is refused.
  GRX* g = nullptr;
  EXPECT_EQ(grxReadGlyfTable(t.glyf.data(), uint32_t(t.glyf.size()), nullptr, 0, 1, 1000, &g), 1);
  grxFreeTable(&g);
}

TEST(GrxGlyf, InstructionsAreFoundStrippedAndTheLengthKeptEven) {
  Table t({box(0, 0, 100, 100), box(0, 0, 50, 50, {0xB0, 1, 0x2C}), composite(0, 10, 0, true), composite(1, 5, 5),
           composite(4, 0, 0), Bytes()});
  Repo r(t);
  ASSERT_EQ(r.status, 0);
  struct Case {
    int32_t glyph;
    int has;
  };
  // 4 refers to itself: the walk ends; 5 is empty.
  for (const Case& c : {Case{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 0}, {5, 0}})
    EXPECT_EQ(grxIndexHasInstructions(r.g.get(), c.glyph), c.has) << c.glyph;
  uint8_t *glyf = nullptr, *loca = nullptr;
  uint32_t glyfLength = 0, locaLength = 0;
  int16_t format = -1;
  uint16_t em = 0;
  ASSERT_EQ(grxWriteGlyfTable(r.g.get(), GRX_OPT_NOHINTS, &glyf, &glyfLength, &loca, &locaLength, &format, &em), 0);
  EXPECT_EQ(em, 1000);
  Table written({});
  written.glyf.assign(glyf, glyf + glyfLength);
  written.loca.clear();
  GRX* w = nullptr;
  ASSERT_EQ(grxReadGlyfTable(glyf, glyfLength, loca, locaLength, format, em, &w), 0);
  for (int32_t i = 0; i < 6; ++i) {
    EXPECT_EQ(grxIndexHasInstructions(w, i), 0) << i;
    uint32_t length = 1, offset = 0;
    grxIndexGlyfLength(w, i, &offset, &length);
    EXPECT_EQ(length % 2, 0u) << i;
  }
  uint32_t length = 0, offset = 0;
  grxIndexGlyfLength(w, 1, &offset, &length);
  EXPECT_EQ(length, 34u);  // 37 bytes less the three instructions
  grxIndexGlyfLength(w, 5, &offset, &length);
  EXPECT_EQ(length, 0u);
  // Drawing the self-referring composite stops with a warning.
  const std::string log = quiet([&] { EXPECT_EQ(r.points(4), 0); });
  EXPECT_NE(log.find("refers back to a glyph being drawn"), std::string::npos) << log;
  EXPECT_EQ(r.points(3), 5);
  grxFreeTable(&w);
  std::free(glyf);
  std::free(loca);
}

// A composite of count components, all of glyph, at no offset.
Bytes fan(int glyph, int count) {
  Bytes b;
  for (int v : {-1, 0, 0, 100, 100}) put16(b, v);
  for (int i = 0; i < count; ++i) {
    put16(b, 0x0003 | (i + 1 < count ? 0x0020 : 0));  // word xy arguments, more components
    put16(b, glyph);
    put16(b, 0);
    put16(b, 0);
  }
  return b;
}

TEST(GrxGlyf, GlyphsOverTheCompositeBoundsAreRefusedOnce) {
  // Each level holds four of the level below, ten levels over a box: glyph
  // 10 would draw 4 + 16 + ... + 4^10 components (8 and 9 too many as
  // well); glyphs 11 to 28 form a chain down to glyph 29, three boxes, so
  // that glyph 14 nests 16 levels and glyphs 11 to 13 deeper.
  std::vector<Bytes> glyphs = {box(0, 0, 10, 10)};
  for (int level = 1; level <= 10; ++level) glyphs.push_back(fan(level - 1, 4));
  for (int link = 11; link <= 28; ++link) glyphs.push_back(fan(link + 1, 1));
  glyphs.push_back(fan(0, 3));
  Table t(glyphs);
  Repo r(t);
  ASSERT_EQ(r.status, 0);
  struct Case {
    int32_t glyph;
    const char* message;  // null: drawn
    int32_t points;
  };
  for (const Case& c : {Case{10, "[ERROR] Glyph 10 draws more than 65536 components in all: not drawn.", 0},
                        Case{11, "[ERROR] Glyph 11 nests its components deeper than 16 levels: not drawn.", 0},
                        Case{14, nullptr, 15}, Case{29, nullptr, 15}, Case{2, nullptr, 80}}) {
    int32_t points = -1;
    std::string log = quiet([&] { points = r.points(c.glyph); });
    EXPECT_EQ(points, c.points) << c.glyph;
    if (c.message) {
      EXPECT_NE(log.find(c.message), std::string::npos) << log;
      // Refused once: drawing it again says nothing more.
      log = quiet([&] { r.points(c.glyph); });
    }
    EXPECT_EQ(log.find("[ERROR]"), std::string::npos) << c.glyph << log;
  }
  // The statistics leave the refused glyphs out, with one line.
  int32_t values[MAXPSTAT_COUNT], gids[MAXPSTAT_COUNT];
  int status = -1;
  const std::string log = quiet([&] { status = grxStatistics(r.g.get(), 0, values, gids); });
  EXPECT_EQ(status, 0);
  EXPECT_NE(log.find("[WARNING] 6 glyph(s) from glyph 8 on nest their components deeper than 16 levels or draw "
                     "more than 65536 components: left out of the statistics."),
            std::string::npos)
      << log;
  EXPECT_EQ(values[MAXPSTAT_MAX_COMPONENT_RECURSION], 16);
}

TEST(GrxGlyf, PastesStopAtTheGlyphLimitAndAppendBehindTheEnd) {
  Table src({box(0, 0, 100, 100), box(0, 0, 50, 50)});
  Table big({box(0, 0, 10, 10)});
  Repo r(big);
  ASSERT_EQ(r.status, 0);
  // Past 65,535 glyphs nothing is inserted.
  ASSERT_EQ(grxInsertGlyphs(r.g.get(), 1, 65533), 0);
  EXPECT_EQ(quiet([&] {
              EXPECT_EQ(grxPasteGlyf(r.g.get(), 0, src.glyf.data(), uint32_t(src.glyf.size()), src.loca.data(),
                                     uint32_t(src.loca.size()), 1, 1000, nullptr, 0),
                        3);
            }),
            "");
  EXPECT_EQ(grxGlyphCount(r.g.get()), 65534);
  EXPECT_EQ(grxRemoveGlyphs(r.g.get(), 1, 65533), 0);
  // An index beyond the glyph count appends; such a glyph has nothing to be
  // reverted to.
  ASSERT_EQ(grxPasteGlyf(r.g.get(), 99, src.glyf.data(), uint32_t(src.glyf.size()), src.loca.data(),
                         uint32_t(src.loca.size()), 1, 2000, nullptr, 0),
            0);
  ASSERT_EQ(grxGlyphCount(r.g.get()), 3);
  EXPECT_EQ(grxIndexSourceKey(r.g.get(), 2), 1);
  EXPECT_EQ(grxIndexChanged(r.g.get(), 1, 0), -1);
  EXPECT_EQ(grxIndexRevertGlyph(r.g.get(), 1), -1);
  // Drawn at the target's units: 100 at 2000 units is 50 here.
  kxb* b = grxIndexOutline(r.g.get(), 1, 0);
  EXPECT_FLOAT_EQ(float(kxb_get_xmax(b)), 50.0f);
  grxIndexReleaseOutline(r.g.get(), 1, &b);
  // Names go with grxClearNames.
  ASSERT_EQ(grxIndexSetNameAndFd(r.g.get(), 2, "two", -1), 0);
  EXPECT_STREQ(grxIndexName(r.g.get(), 2), "two");
  EXPECT_EQ(grxClearNames(r.g.get(), 1, 10), 3);
  EXPECT_EQ(grxIndexName(r.g.get(), 2), nullptr);
  EXPECT_EQ(grxClearNames(r.g.get(), 5, 10), 0);
}

TEST(GrxGlyf, AFailingAutohinterLeavesTheGlyphUnhinted) {
  Table t({box(0, 0, 100, 100), box(0, 0, 50, 50)});
  Repo r(t);
  ASSERT_EQ(r.status, 0);
  kxb* b = grxIndexOutline(r.g.get(), 1, 0);
  kxb_set_autohint_flag(b, 1);
  ASSERT_EQ(grxIndexSetKxb(r.g.get(), 1, b, 1), 0);
  grxIndexReleaseOutline(r.g.get(), 1, &b);
  // An encoder without an autohinter.
  HintKernel encoderOnly{};
  encoderOnly.ttglyfencode = hinting_kernel().ttglyfencode;
  set_hint_kernel(&encoderOnly);
  uint8_t *glyf = nullptr, *loca = nullptr;
  uint32_t glyfLength = 0, locaLength = 0;
  int16_t format = -1;
  uint16_t em = 0;
  int status = -1;
  const std::string log =
      quiet([&] { status = grxWriteGlyfTable(r.g.get(), 0, &glyf, &glyfLength, &loca, &locaLength, &format, &em); });
  hinting_install();
  EXPECT_EQ(status, 0) << log;
  EXPECT_NE(log.find("single glyph or font autohinting for glyph 1, iktot = 5"), std::string::npos) << log;
  EXPECT_NE(log.find("[WARNING] autohintqq() failed with error code 1 for glyph 1"), std::string::npos) << log;
  GRX* w = nullptr;
  ASSERT_EQ(grxReadGlyfTable(glyf, glyfLength, loca, locaLength, format, em, &w), 0);
  b = grxIndexOutline(w, 1, 0);
  EXPECT_FLOAT_EQ(float(kxb_get_xmax(b)), 50.0f);
  EXPECT_EQ(kxb_get_point_count(b), 5);
  grxIndexReleaseOutline(w, 1, &b);
  grxFreeTable(&w);
  std::free(glyf);
  std::free(loca);
}

}  // namespace grxglyf_test
