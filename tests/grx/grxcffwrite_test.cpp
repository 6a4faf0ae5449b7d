// The repository's CFF writer, autohinting decisions and statistics on
// fixtures built in code: a glyph range written as a new font, FD indices
// cut to the FDArray, names and CIDs given to glyphs without them, several
// codes of one glyph, hints dropped, a glyph of other units played from its
// outline, the writer's glyph infos held only while a write runs, and the
// composite statistics.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "fontlib/maxpstats.h"
#include "fontlib/owner.h"
#include "grx/grx.h"
#include "grx/grxautohint.h"
#include "grx/grxcff.h"
#include "grx/grxcffwrite.h"
#include "hinting/install.h"
#include "tests/platform/cffbuilder.h"
#include "tests/platform/cffsupport.h"

namespace grxcffwrite_test {

namespace {

using cfftest::Bytes;

std::string quiet(const std::function<void()>& f) {
  testing::internal::CaptureStdout();
  f();
  return testing::internal::GetCapturedStdout();
}

const char* kStemmed = "500 10 20 hstem 30 40 vstem 50 0 rmoveto 400 0 rlineto 0 700 rlineto -400 0 rlineto endchar";

Bytes nameKeyed(const std::vector<std::string>& names, const char* program = kStemmed, const Bytes& top = {}) {
  cfftest::Font f;
  f.names = names;
  for (size_t i = 0; i < names.size(); ++i) f.glyphs.push_back(cfftest::charstring(program));
  f.topExtra = top;
  return cfftest::build(f);
}

Bytes matrix(double v) {
  Bytes d;
  for (double x : {v, 0.0, 0.0, v, 0.0, 0.0}) cfftest::putNumber(d, x, false);
  cfftest::dictOp(d, 1207);
  return d;
}

struct Repo {
  SfntOwner<GRX, grxFreeTable> g;
  explicit Repo(const Bytes& cff) {
    quiet([&] { EXPECT_EQ(grxReadCffTable(cff.data(), uint32_t(cff.size()), g.out()), 0); });
  }
};

// Writes and reads back: every glyph's callbacks as text.
struct Written {
  int status = -1;
  std::vector<uint8_t> bytes;
  std::string log;
  Written(GRX* g, uint32_t options, int32_t count = 0, const int32_t* list = nullptr) {
    uint8_t* out = nullptr;
    uint32_t length = 0;
    log = quiet([&] { status = grxWriteCff(g, list ? count : 0, list, options, &out, &length); });
    if (out) bytes.assign(out, out + length);
    std::free(out);
  }
  std::string glyph(uint16_t gid) {
    cfftest::Reader rd(bytes);
    if (rd.status) return "unreadable";
    cfftest::Recorder rec;
    int st = 0;
    std::string text = cfftest::play(rd, gid, rec, &st);
    const CffGlyphInfo* info = cffReaderGlyphInfo(rd.r(), gid);
    if (info) {
      text = std::string(info->flags & CFF_GLYPH_CID ? "cid " + std::to_string(info->cid) + " fd " +
                                                            std::to_string(info->fd)
                                                      : std::string(info->name ? info->name : "?")) +
             ": " + text;
      for (const CffCode* c = &info->codes; c; c = c->next)
        if (c->code != CFF_NO_CODE) text += " code " + std::to_string(c->code);
    }
    return text;
  }
  int32_t glyphCount() {
    cfftest::Reader rd(bytes);
    return rd.status ? -1 : rd.top->glyphCount;
  }
};

const auto* const kAutohinter = [] {
  hinting_install();
  return &hinting_kernel();
}();

}  // namespace

TEST(GrxCffWrite, ARangeWrittenAsANewFont) {
  Repo r(nameKeyed({".notdef", "A", "B", "C", "D"}));
  const int32_t range[2] = {3, 4};
  Written w(r.g.get(), GRX_OPT_NEWFONT, 2, range);
  ASSERT_EQ(w.status, 0) << w.log;
  EXPECT_EQ(w.bytes.size() % 4, 0u);
  EXPECT_EQ(w.glyphCount(), 3);
  EXPECT_EQ(w.glyph(0), ".notdef: begin width 1000 end");
  EXPECT_EQ(w.glyph(1).substr(0, 14), "C: begin width");
  EXPECT_NE(w.glyph(2).find("stem"), std::string::npos) << w.glyph(2);
  // Glyph 0 keeps its name; the options word is clear again.
  const char* name = nullptr;
  grxIndexGlyphInfo(r.g.get(), 0, nullptr, nullptr, &name, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_STREQ(name, ".notdef");
  EXPECT_EQ(grxIndexName(r.g.get(), 0), nullptr);
  EXPECT_EQ(r.g->options, 0u);
  // Without hints the copied charstrings lose their stems.
  Written bare(r.g.get(), GRX_OPT_NOHINTS);
  ASSERT_EQ(bare.status, 0) << bare.log;
  EXPECT_EQ(bare.glyph(1).find("stem"), std::string::npos) << bare.glyph(1);
  EXPECT_NE(bare.glyph(1).find("line"), std::string::npos) << bare.glyph(1);
  // A list of no glyphs writes nothing.
  const int32_t none[1] = {0};
  Written empty(r.g.get(), 0, 0, none);
  EXPECT_EQ(empty.status, 0);
  EXPECT_TRUE(empty.bytes.empty());
}

TEST(GrxCffWrite, CodesNamesAndUnits) {
  Repo r(nameKeyed({".notdef", "A", "B"}));
  // Two codes of glyph 1; written twice, the spare nodes are used again.
  for (int32_t& slot : r.g->encoding) slot = -1;
  r.g->encoding[65] = 1;
  r.g->encoding[97] = 1;
  r.g->encoding[66] = 2;
  for (int round = 0; round < 2; ++round) {
    Written w(r.g.get(), 0);
    ASSERT_EQ(w.status, 0) << w.log;
    EXPECT_NE(w.glyph(1).find("code 65 code 97"), std::string::npos) << w.glyph(1);
    EXPECT_NE(w.glyph(2).find("code 66"), std::string::npos) << w.glyph(2);
  }
  // A glyph of a 2048-unit font: played from its converted outline (no
  // stems), with its source's name.
  const Bytes big = nameKeyed({".notdef", "X"}, "1000 10 20 hstem 0 0 rmoveto 1024 0 rlineto 0 2048 rlineto endchar",
                              matrix(1.0 / 2048));
  GRXCff* context = nullptr;
  ASSERT_EQ(grxCffNew(big.data(), uint32_t(big.size()), &context), 0);
  ASSERT_EQ(grxAddSource(r.g.get(), context, GRX_SOURCE_CFF), 0);
  ASSERT_EQ(grxInsertGlyphs(r.g.get(), 3, 1), 0);
  GRXGlyph* e = grxGlyph(r.g.get(), 3);
  e->source = &r.g->sources[1];
  e->key = 1;
  e->fd = -1;
  e->advanceWidth = 488;
  ASSERT_EQ(grxIndexSetNameAndFd(r.g.get(), 3, "X", -1), 0);
  ASSERT_EQ(grxIndexSetNameAndFd(r.g.get(), 3, nullptr, -1), 0);
  Written w(r.g.get(), 0);
  ASSERT_EQ(w.status, 0) << w.log;
  EXPECT_EQ(w.glyph(3), "X: begin width 488 move 0 0 line 500 0 line 500 1000 line 0 0 end") << w.glyph(3);
  EXPECT_EQ(grxIndexName(r.g.get(), 3), nullptr);
  // A glyph pasted from a glyf font has no name: written as GID4, for good.
  const Bytes glyf = {0, 1, 0, 0, 0, 0, 0, 100, 0, 100, 0, 2, 0, 0, 1, 1, 1, 0, 0, 0, 100, 0, 0, 0, 0, 0, 100, 0, 0};
  const Bytes loca = {0, 0, 0, 0, 0, 0, 0, uint8_t(glyf.size())};
  ASSERT_EQ(grxPasteGlyf(r.g.get(), 4, glyf.data(), uint32_t(glyf.size()), loca.data(), uint32_t(loca.size()), 1, 1000,
                         nullptr, 0),
            0);
  grxGlyph(r.g.get(), 4)->advanceWidth = 300;
  Written again(r.g.get(), 0);
  ASSERT_EQ(again.status, 0) << again.log;
  EXPECT_EQ(again.glyph(4).substr(0, 20), "GID4: begin width 30") << again.glyph(4);
  EXPECT_STREQ(grxIndexName(r.g.get(), 4), "GID4");
}

// The writer's glyph infos live from the begin of a write to its end: none
// after a whole write or a failed glyph list, and a write left unended goes
// with the repository (the sanitizers' leak check sees the rest).
TEST(GrxCffWrite, TheWritersGlyphInfosLiveOnlyWhileAWriteRuns) {
  Repo r(nameKeyed({".notdef", "A", "B"}));
  Written w(r.g.get(), 0);
  ASSERT_EQ(w.status, 0) << w.log;
  EXPECT_EQ(r.g->writeInfos, nullptr);
  const int32_t beyond[1] = {7};
  Written none(r.g.get(), 0, 1, beyond);
  EXPECT_NE(none.status, 0);
  EXPECT_EQ(r.g->writeInfos, nullptr);
  // Begun, one glyph written, never ended: the glyph's info is there until
  // the repository goes.
  quiet([&] {
    ASSERT_EQ(grxWriteCffBegin(r.g.get(), 0, nullptr, 0), 0);
    EXPECT_EQ(grxWriteCffGlyph(r.g.get(), 0), 0);
  });
  ASSERT_NE(grxCffBeginGlyph(r.g.get(), 1), nullptr);
  EXPECT_STREQ(r.g->writeInfos[1].name, "A");
  EXPECT_EQ(grxCffBeginGlyph(r.g.get(), 3), nullptr);
}

TEST(GrxCffWrite, CidTargetsCutFdsAndGiveFreeCids) {
  cfftest::Font f;
  f.cid = true;
  f.cids = {0, 5, 6};
  for (int i = 0; i < 3; ++i) f.glyphs.push_back(cfftest::charstring(kStemmed));
  f.fdCount = 3;
  f.fdSelect = {0, 0, 1, 2};
  Repo r(cfftest::build(f));
  ASSERT_NE(r.g.get(), nullptr);
  ASSERT_EQ(grxIndexSetNameAndFd(r.g.get(), 1, nullptr, 7), 0);
  // A glyph of a name-keyed font without CID: the lowest free CID.
  const Bytes named = nameKeyed({".notdef", "Q"});
  GRXCff* context = nullptr;
  ASSERT_EQ(grxCffNew(named.data(), uint32_t(named.size()), &context), 0);
  ASSERT_EQ(grxAddSource(r.g.get(), context, GRX_SOURCE_CFF), 0);
  ASSERT_EQ(grxInsertGlyphs(r.g.get(), 3, 1), 0);
  GRXGlyph* e = grxGlyph(r.g.get(), 3);
  e->source = &r.g->sources[1];
  e->key = 1;
  e->fd = -1;
  Written w(r.g.get(), 0);
  ASSERT_EQ(w.status, 0) << w.log;
  EXPECT_EQ(w.glyph(1).substr(0, 10), "cid 5 fd 2");
  EXPECT_EQ(w.glyph(2).substr(0, 10), "cid 6 fd 2");
  EXPECT_EQ(w.glyph(3).substr(0, 10), "cid 1 fd 0");
  EXPECT_STREQ(grxIndexName(r.g.get(), 3), "CID1");
}

TEST(GrxAutohint, DecisionsAndParameters) {
  Repo r(nameKeyed({".notdef", "A", "B"}));
  // Glyphs with stems of their own are hinted and stay so under AUTOHINT.
  EXPECT_EQ(grxIndexIsHinted(r.g.get(), 1), 1);
  r.g->options = GRX_OPT_AUTOHINT;
  EXPECT_EQ(grxNeedsAutohint(r.g.get(), 1), 0);
  // An edited glyph: autohinted only with the flag, never without hints.
  kxb* b = grxIndexOutline(r.g.get(), 2, 0);
  kxb_set_autohint_flag(b, 0);
  ASSERT_EQ(grxIndexSetKxb(r.g.get(), 2, b, 1), 0);
  EXPECT_EQ(grxIndexIsHinted(r.g.get(), 2), 0);
  EXPECT_EQ(grxNeedsAutohint(r.g.get(), 2), 1);  // AUTOHINT and not hinted
  r.g->options = 0;
  EXPECT_EQ(grxNeedsAutohint(r.g.get(), 2), 0);
  kxb_set_autohint_flag(b, 1);
  ASSERT_EQ(grxIndexSetKxb(r.g.get(), 2, b, 1), 0);
  EXPECT_EQ(grxNeedsAutohint(r.g.get(), 2), 1);
  EXPECT_EQ(grxAnyAutohintFlag(r.g.get()), 1);
  r.g->options = GRX_OPT_NOHINTS;
  EXPECT_EQ(grxNeedsAutohint(r.g.get(), 2), 0);
  r.g->options = 0;
  grxIndexReleaseOutline(r.g.get(), 2, &b);
  // The autohinted glyph is written.
  Written w(r.g.get(), 0);
  ASSERT_EQ(w.status, 0) << w.log;
  EXPECT_NE(w.log.find("single glyph or font autohinting for glyph 2"), std::string::npos) << w.log;
  GRXStems* s = nullptr;
  quiet([&] { EXPECT_EQ(grxIndexStems(r.g.get(), 1, &s), 0); });
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(grxStemsHCount(s), 2u);
  grxStemsDelete(&s);
  // Body size 0 keeps the stem values; the body size becomes the em.
  grxSetAutohintParameters(r.g.get(), 15000, 3, 20, 30, 0);
  EXPECT_FLOAT_EQ(r.g->autohint.stem_tolerance, 20);
  EXPECT_FLOAT_EQ(r.g->autohint.body_size, 15000);
  grxSetAutohintParameters(r.g.get(), 15000, 3, 20, 30, 1000);
  EXPECT_FLOAT_EQ(r.g->autohint.stem_length, 450);
  // A missing key glyph reports 0 and clears its guideline: a height left
  // from an earlier font (or save) is no height of this one.
  r.g->autohint.guidelines[3] = 77;
  const int32_t gids[11] = {1, -1, 1, -1, -1, -1, -1, -1, -1, -1, -1};
  float heights[11];
  quiet([&] { grxEvalAutohintingGuidelines(r.g.get(), 15000, gids, heights); });
  EXPECT_FLOAT_EQ(heights[3], 0);
  EXPECT_FLOAT_EQ(r.g->autohint.guidelines[3], 0);
  EXPECT_FLOAT_EQ(heights[2], 700 * 15);
}

// Guidelines without a key glyph come from the font's own letters (heights
// in the 15000-unit em): a letter is {top, bottom, flat top, flat bottom}.
// Line metrics never enter; a height no letters give stays 0 (no zone).
TEST(GrxAutohint, GuidelinesMeasuredFromTheFontsOwnLetters) {
  using L = GRXLetterExtremes;
  // Thai-like letters: flat tops at 8220, round ones at 8370, round
  // bottoms at -150, a few tall ones at 11175 and descenders at -3015.
  std::vector<L> script;
  for (int i = 0; i < 12; ++i) script.push_back({8220, 0, true, true});
  for (int i = 0; i < 30; ++i) script.push_back({8370, -150, false, false});
  for (int i = 0; i < 3; ++i) script.push_back({11175, 0, true, true});
  for (int i = 0; i < 4; ++i) script.push_back({8220, -3015, true, true});
  const std::vector<L> latin = {{7800, 0, true, true}, {7950, -150, false, false}, {10800, 0, true, true}};
  const std::vector<L> ascenders = {{11100, -150, true, false}, {11130, 0, true, true}, {11100, 0, true, true}};
  struct Case {
    const char* what;
    float given[11];
    float xHeight, capHeight;
    const std::vector<L>* letters;
    const std::vector<L>* ascenders;
    float want[11];
  };
  const std::vector<L> none;
  const Case cases[] = {
      {"key glyphs given: only the ascender, the tallest ascender letter",
       {0, -150, 0, 0, 7800, 7950, 10800, 10950, 10500, 10650, -3000}, 7900, 10700, &latin, &ascenders,
       {0, -150, 11130, 0, 7800, 7950, 10800, 10950, 10500, 10650, -3000}},
      {"no key glyphs, the font's x and cap heights",
       {}, 8340, 10710, &script, &none,
       {0, -150, 11175, 0, 8340, 8370, 10710, 0, 0, 0, -3015}},
      {"no key glyphs and no x or cap height: the most frequent flat tops",
       {}, 0, 0, &script, &none,
       {0, -150, 0, 0, 8220, 8370, 11175, 0, 0, 0, -3015}},
      {"no letters: no zones", {}, 0, 0, &none, &none, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    float g[11];
    std::memcpy(g, c.given, sizeof g);
    grxMeasureAutohintGuidelines(g, c.xHeight, c.capHeight, *c.letters, *c.ascenders);
    for (int slot = 0; slot < 11; ++slot) EXPECT_FLOAT_EQ(g[slot], c.want[slot]) << slot;
  }
}

TEST(GrxStatistics, CompositesOfCompositesAndEmptyGlyphs) {
  auto put16 = [](Bytes& b, int v) {
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
  };
  auto box = [&](int x0, int y0, int x1, int y1) {
    Bytes b;
    for (int v : {1, x0, y0, x1, y1, 3, 0}) put16(b, v);
    for (int i = 0; i < 4; ++i) b.push_back(1);
    for (int v : {x0, 0, x1 - x0, 0}) put16(b, v);
    for (int v : {y0, y1 - y0, 0, y0 - y1}) put16(b, v);
    return b;
  };
  auto composite = [&](std::vector<int> parts) {
    Bytes b;
    for (int v : {-1, 0, 0, 0, 0}) put16(b, v);
    for (size_t i = 0; i < parts.size(); ++i) {
      put16(b, 0x0003 | (i + 1 < parts.size() ? 0x0020 : 0));
      put16(b, parts[i]);
      put16(b, int(100 * i));
      put16(b, 0);
    }
    return b;
  };
  // 0 empty; 1, 2 boxes; 3 and 4 composites of both; 5 a composite of 3, 4.
  std::vector<Bytes> glyphs = {Bytes(), box(0, 0, 100, 100), box(10, -20, 50, 50), composite({1, 2}),
                               composite({2, 1}), composite({3, 4})};
  Bytes glyf, loca = {0, 0, 0, 0};
  for (const Bytes& gl : glyphs) {
    glyf.insert(glyf.end(), gl.begin(), gl.end());
    const uint32_t end = uint32_t(glyf.size());
    loca.insert(loca.end(), {uint8_t(end >> 24), uint8_t(end >> 16), uint8_t(end >> 8), uint8_t(end)});
  }
  GRX* g = nullptr;
  ASSERT_EQ(grxReadGlyfTable(glyf.data(), uint32_t(glyf.size()), loca.data(), uint32_t(loca.size()), 1, 1000, &g), 0);
  const GRXMetric m[6] = {{3000, 0}, {600, 0}, {600, 10}, {600, 0}, {600, 0}, {700, 0}};
  grxIndexSetHorizontalMetrics(g, 0, m, 6);
  int32_t values[MAXPSTAT_COUNT], gids[MAXPSTAT_COUNT];
  ASSERT_EQ(grxStatistics(g, 0, values, gids), 0);
  // Glyph 5 nests two levels of composites (it meets three of them).
  EXPECT_EQ(values[MAXPSTAT_MAX_COMPONENT_RECURSION], 2);
  EXPECT_EQ(gids[MAXPSTAT_MAX_COMPONENT_RECURSION], 5);
  EXPECT_EQ(values[MAXPSTAT_MAX_COMPONENTS], 2);
  EXPECT_EQ(values[MAXPSTAT_MAX_COMPOSITE_POINTS], 16);
  EXPECT_EQ(values[MAXPSTAT_MAX_POINTS], 4);
  // The empty glyph 0 gives the widest advance, and no box or bearing.
  EXPECT_EQ(values[MAXPSTAT_ADVANCE_WIDTH_MAX], 3000);
  EXPECT_EQ(gids[MAXPSTAT_ADVANCE_WIDTH_MAX], 0);
  EXPECT_EQ(values[MAXPSTAT_X_MIN], 0);
  EXPECT_EQ(gids[MAXPSTAT_X_MIN], 1);
  EXPECT_EQ(values[MAXPSTAT_Y_MIN], -20);
  EXPECT_EQ(values[MAXPSTAT_MIN_LEFT_SIDE_BEARING], 0);
  EXPECT_EQ(gids[MAXPSTAT_MIN_LEFT_SIDE_BEARING], 1);
  EXPECT_EQ(grxIndexUsesGlyph(g, 5, 1), 1);
  EXPECT_EQ(grxIndexUsesGlyph(g, 3, 4), 0);
  EXPECT_EQ(grxIndexUsesGlyph(g, 1, 1), 0);
  grxFreeTable(&g);
}

}  // namespace grxcffwrite_test
