// The CFF writer: glyphs played straight into its callbacks read back the
// same (widths, paths, flex, seac, hint sets, counters), refusals leave the
// destination empty, hand-built tables survive a copy with their charset
// (a repeated name too), encoding, FDSelect and dictionaries, and copies are
// deterministic.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <tuple>

#include "platform/cff/cffdump.h"
#include "platform/cff/cffparse.h"
#include "platform/cff/cffsubr.h"
#include "platform/cff/cffwrite.h"
#include "tests/platform/cffbuilder.h"
#include "tests/platform/cffsupport.h"

namespace cff_writer_test {

using namespace cfftest;

namespace {

const char* kBox = "100 0 0 rmoveto 500 hlineto 700 vlineto -500 hlineto endchar";

// A writer over its own streams; write() runs begin set/font, the glyph
// plays, end font and end set, and keeps what reached stream 11.
struct Writer {
  CffMemory mem;
  SfntHeld<CffMemStreams, cffMemStreamsFree> streams;
  SfntOwner<CffWriter, cffWriterFree> owner;  // freed first: it closes its streams
  CffWriter* w;
  CffGlyphCallbacks cb;
  Writer() {
    cffDefaultMemory(&mem);
    cffMemStreamsInit(streams.get(), nullptr, 0);
    owner.reset(cffWriterNew(&mem, &streams->callbacks, CFF_WRITER_VERSION));
    w = owner.get();
    cb = cffWriterGlyphCallbacks;
    cb.direct = w;
  }
  Bytes output() const {
    const char* p = streams->destination.owned;
    return p ? Bytes(p, p + streams->destination.length) : Bytes();
  }
};

CffGlyphInfo named(const char* name, std::initializer_list<uint32_t> codes = {}) {
  static CffCode extra[8];
  CffGlyphInfo gi;
  cffInitGlyphInfo(&gi);
  gi.name = name;
  size_t i = 0;
  for (uint32_t c : codes) {
    if (i == 0) gi.codes.code = c;
    else {
      extra[i - 1] = CffCode{nullptr, c};
      (i == 1 ? gi.codes.next : extra[i - 2].next) = &extra[i - 1];
    }
    ++i;
  }
  return gi;
}

CffGlyphInfo cidInfo(uint16_t cid, uint8_t fd = 0) {
  CffGlyphInfo gi;
  cffInitGlyphInfo(&gi);
  gi.flags = CFF_GLYPH_CID;
  gi.cid = cid;
  gi.fd = fd;
  return gi;
}

// A top dictionary of one font dictionary (name-keyed) or n (CID-keyed).
struct Top {
  CffTopDict top;
  CffFontDict fds[4];
  explicit Top(bool cid = false, int n = 1) {
    top.FDArray.count = n;
    top.FDArray.array = fds;
    cffInitTopDict(&top);
    fds[0].FontName = const_cast<char*>("Written");
    if (cid) {
      top.flags = CFF_TOP_CID;
      top.CIDFontName = const_cast<char*>("WrittenCID");
    }
  }
};

TEST(CffWriter, GlyphsPlayedIntoTheWriterReadBackTheSame) {
  Writer wr;
  Top t;
  ASSERT_EQ(cffWriterBeginSet(wr.w, 0x70), CFF_OK);
  ASSERT_EQ(cffWriterBeginFont(wr.w, nullptr), CFF_OK);
  CffGlyphCallbacks* cb = &wr.cb;
  auto glyph = [&](CffGlyphInfo gi, float width, const std::function<void()>& body) {
    ASSERT_EQ(cb->begin(cb, &gi), CFF_BEGIN_CONTINUE);
    cb->width(cb, width);
    body();
    cb->end(cb);
  };
  glyph(named(".notdef"), 500, [] {});
  glyph(named("a", {97}), 600.5f, [&] {
    cb->stem(cb, 0, 400, 450);
    cb->stem(cb, 0, 0, 50);
    cb->stem(cb, 0, 0, 50);  // a duplicate goes
    cb->stem(cb, CFF_STEM_VERT, 10, 60);
    cb->move(cb, 10, 0);
    cb->line(cb, 300.25f, 0);
    cb->line(cb, 300.25f, 400);
    cb->stem(cb, CFF_STEM_NEW_SET, 0, 50);
    cb->stem(cb, CFF_STEM_VERT, 250, 300);
    cb->curve(cb, 200, 500, 100, 500, 10, 400);
    cb->line(cb, 0, 0);
  });
  glyph(named("b", {98, 200}), 250, [&] {
    cb->stem(cb, CFF_STEM_CNTR | CFF_STEM_NEW_SET, 0, 10);
    cb->stem(cb, CFF_STEM_CNTR, 20, 30);
    cb->stem(cb, 0, 0, 10);
    cb->move(cb, 0, 0);
    cb->flex(cb, 50, 10, 20, 40, 60, 90, 120, 160, 200, 250, 100, 360, -20);
    cb->line(cb, 0, 0);
  });
  glyph(named("c"), 500, [&] { cb->seac(cb, 150, 80, 97, 98); });
  ASSERT_EQ(cffWriterEndFont(wr.w, &t.top), CFF_OK);
  ASSERT_EQ(cffWriterEndSet(wr.w), CFF_OK);

  Reader rd(wr.output());
  ASSERT_EQ(rd.status, CFF_OK);
  Recorder rec;
  const std::vector<std::string> expect = {
    "begin width 500 end",
    "begin width 600.5 stem 0 0 50 stem 0 400 450 stem 1 10 60 move 10 0 line 300.25 0 line 300.25 400 "
    "stem 8 0 50 stem 1 250 300 curve 200 500 100 500 10 400 line 0 0 end",
    "begin width 250 stem 10 0 10 stem 2 20 30 stem 0 0 10 move 0 0 "
    "flex 50 10 20 40 60 90 120 160 200 250 100 360 -20 line 0 0 end",
    "begin width 500 seac 150 80 97 98 end",
  };
  for (uint16_t g = 0; g < 4; ++g) EXPECT_EQ(play(rd, g, rec), expect[g]) << g;
  EXPECT_EQ(cffReaderGlyphInfo(rd.r(), 2)->codes.code, 98u);
  ASSERT_NE(cffReaderGlyphInfo(rd.r(), 2)->codes.next, nullptr);
  EXPECT_EQ(cffReaderGlyphInfo(rd.r(), 2)->codes.next->code, 200u);
}

TEST(CffWriter, RefusalsFailWithTheirCodeAndWriteNothing) {
  struct Case {
    const char* what;
    std::vector<CffGlyphInfo> glyphs;
    bool cid;
    int code;
  };
  const std::vector<Case> cases = {
    {"second .notdef", {named(".notdef"), named("a"), named(".notdef")}, false, CFF_ERR_DUP_NOTDEF},
    {"duplicate name", {named(".notdef"), named("a"), named("b"), named("a")}, false, CFF_ERR_DUP_NAME},
    {"glyph 0 not .notdef", {named("a")}, false, CFF_ERR_GLYPH0},
    {"duplicate CID", {cidInfo(0), cidInfo(7), cidInfo(7)}, true, CFF_ERR_DUP_CID},
    {"glyph 0 not CID 0", {cidInfo(3)}, true, CFF_ERR_GLYPH0},
    {"CID glyph in a name-keyed font", {named(".notdef"), cidInfo(4)}, false, CFF_ERR_GLYPH_KIND},
    {"FD beyond the FDArray", {cidInfo(0), cidInfo(1, 3)}, true, CFF_ERR_BAD_FDSELECT},
    {"no glyphs", {}, false, CFF_ERR_NO_GLYPHS},
  };
  for (const Case& c : cases) {
    Writer wr;
    Top t(c.cid, 2);
    ASSERT_EQ(cffWriterBeginSet(wr.w, 0x70), CFF_OK);
    ASSERT_EQ(cffWriterBeginFont(wr.w, nullptr), CFF_OK);
    int answers = 0;
    for (CffGlyphInfo gi : c.glyphs) {
      const int a = wr.cb.begin(&wr.cb, &gi);
      answers |= a == CFF_BEGIN_FAIL;
      if (a == CFF_BEGIN_CONTINUE) {
        wr.cb.width(&wr.cb, 500);
        wr.cb.end(&wr.cb);
      }
    }
    EXPECT_EQ(cffWriterEndFont(wr.w, &t.top), c.code) << c.what;
    EXPECT_EQ(cffWriterEndSet(wr.w), CFF_OK) << c.what;
    EXPECT_TRUE(wr.output().empty()) << c.what;
  }
  // Calls out of order and a null top dictionary (abandon) write nothing.
  Writer wr;
  CffGlyphInfo gi = named(".notdef");
  EXPECT_EQ(wr.cb.begin(&wr.cb, &gi), CFF_BEGIN_FAIL);
  EXPECT_EQ(cffWriterBeginFont(wr.w, nullptr), CFF_ERR_CALL_ORDER);
  ASSERT_EQ(cffWriterBeginSet(wr.w, 0x70), CFF_OK);
  ASSERT_EQ(cffWriterBeginFont(wr.w, nullptr), CFF_OK);
  EXPECT_EQ(wr.cb.begin(&wr.cb, &gi), CFF_BEGIN_CONTINUE);
  wr.cb.end(&wr.cb);
  EXPECT_EQ(cffWriterEndFont(wr.w, nullptr), CFF_OK);
  EXPECT_EQ(cffWriterEndSet(wr.w), CFF_OK);
  EXPECT_TRUE(wr.output().empty());
}

Bytes copyOf(const Bytes& cff) {
  char* out = nullptr;
  size_t len = 0;
  EXPECT_EQ(cffCopyTable(cff.data(), cff.size(), &out, &len), CFF_OK);
  Bytes b(out, out + len);
  std::free(out);
  return b;
}

// Operators of the top DICT of a table, with their first operand.
std::map<int, double> topOps(const Bytes& cff) {
  std::map<int, double> ops;
  cffparse::Index names, tops;
  if (!cffparse::openIndex(cff.data(), cff.size(), cff[2], &names) ||
      !cffparse::openIndex(cff.data(), cff.size(), names.end, &tops))
    return ops;
  uint64_t b, e;
  cffparse::indexEntry(cff.data(), tops, 0, &b, &e);
  cffparse::walkDict(cff.data(), b, e, [&](const cffparse::DictOp& d) {
    ops[d.op] = d.count ? d.args[0] : 0;
    return true;
  });
  return ops;
}

Font nameKeyed(std::vector<std::string> names, std::vector<std::string> programs) {
  Font f;
  f.names = std::move(names);
  for (const std::string& p : programs) f.glyphs.push_back(charstring(p));
  return f;
}

TEST(CffWriter, CopiesKeepGlyphsCharsetEncodingAndFdSelect) {
  std::vector<std::string> iso;
  for (uint16_t i = 0; i < 40; ++i) iso.push_back(CffIsoAdobeName(i));
  Font isoFont = nameKeyed(iso, std::vector<std::string>(40, kBox));
  isoFont.charsetPredefined = 0;
  Font supplements = nameKeyed({".notdef", "A", "B", "C", "D"}, {kBox, kBox, kBox, kBox, kBox});
  supplements.encodingPredefined = -1;
  supplements.encoding = {0x81, 2, 97, 1, 120, 1, 1, 250, 0, 34};
  Font seacFlex = nameKeyed({".notdef", "A", "acute", "Aacute", "f"},
                            {kBox, "600 0 0 rmoveto 300 700 rlineto 300 -700 rlineto endchar",
                             "200 0 500 rmoveto 100 200 rlineto 20 -10 rlineto endchar", "600 150 80 65 194 endchar",
                             "0 0 rmoveto 10 20 30 40 50 60 70 80 90 -100 110 -120 50 flex 10 20 30 40 50 60 70 hflex "
                             "endchar"});
  // A font that came with one name on two glyphs keeps both.
  Font repeated = nameKeyed({".notdef", "acute.cap", "b", "acute.cap"},
                            {kBox, "200 0 500 rmoveto 100 200 rlineto 20 -10 rlineto endchar", kBox,
                             "210 0 520 rmoveto 90 190 rlineto 20 -10 rlineto endchar"});
  Font cid;
  cid.cid = true;
  cid.cids = {0, 5, 6, 900, 901};
  cid.glyphs = std::vector<Bytes>(5, charstring(kBox));
  cid.fdCount = 3;
  cid.fdSelect = {0, 0, 2, 1, 2, 2};
  Font cidRuns = cid;
  cidRuns.cids = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  cidRuns.glyphs = std::vector<Bytes>(10, charstring(kBox));
  cidRuns.fdSelect = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  struct Case {
    const char* what;
    Font font;
    std::map<int, bool> present;  // top DICT operators that must (not) be there
    int fdSelectFormat;
  };
  const std::vector<Case> cases = {
    {"ISOAdobe names, Standard encoding", isoFont, {{15, false}, {16, false}}, -1},
    {"custom encoding with supplements", supplements, {{15, true}, {16, true}}, -1},
    {"seac and flex", seacFlex, {{16, false}}, -1},
    {"a name repeated", repeated, {}, -1},
    {"CID-keyed, mixed FDs", cid, {{1236, true}, {1237, true}}, 0},
    {"CID-keyed, one FD", cidRuns, {{1237, true}}, 3},
  };
  for (const Case& c : cases) {
    const Bytes original = build(c.font);
    const Bytes copy = copyOf(original);
    ASSERT_FALSE(copy.empty()) << c.what;
    EXPECT_EQ(compareDumps(dumpOf(copy), dumpOf(original), c.what), 0);
    EXPECT_EQ(copyOf(copy), copy) << c.what << ": a copy of the copy differs";
    const auto ops = topOps(copy);
    for (const auto& [op, there] : c.present) EXPECT_EQ(ops.count(op) == 1, there) << c.what << " op " << op;
    if (c.fdSelectFormat >= 0) {
      ASSERT_TRUE(ops.count(1237));
      EXPECT_EQ(copy[size_t(ops.at(1237))], c.fdSelectFormat) << c.what;
    }
  }
}

Bytes subrCopyOf(const Bytes& cff) {
  char* out = nullptr;
  size_t len = 0;
  EXPECT_EQ(cffCopyTable(cff.data(), cff.size(), &out, &len, 0x70 | CFF_SET_SUBRS), CFF_OK);
  Bytes b(out, out + len);
  std::free(out);
  return b;
}

// "global N B" and "local K N B" lines of a table's subroutines, as counts.
std::map<std::string, uint32_t> subrCounts(const Bytes& cff) {
  std::string summary;
  EXPECT_EQ(cffSubrSummary(cff.data(), cff.size(), &summary), CFF_OK);
  std::map<std::string, uint32_t> counts;
  for (const std::string& line : lines(summary)) {
    const auto f = split(line, '\t');
    if (f.size() == 3) counts[f[0]] = uint32_t(std::atoi(f[1].c_str()));
  }
  return counts;
}

// Subroutinised copies read back as the flat ones, hint masks, flex, seac
// and widths included; a run shared by the glyphs of two font DICTs is a
// global subroutine, one used inside one font DICT a local one of it.
TEST(CffWriter, SubroutinesReadBackTheSameInTheIndexTheirCallersReach) {
  const std::string serif = " 20 -5 30 0 40 5 rrcurveto 10 20 rlineto -60 30 -70 -20 -80 10 rrcurveto ";
  const std::string bowl = " 33 44 55 66 77 88 rrcurveto -11 -22 -33 -44 -55 -66 rrcurveto 9 -9 rlineto ";
  std::vector<std::string> names = {".notdef"}, programs = {kBox};
  for (int g = 0; g < 12; ++g) {
    names.push_back("g" + std::to_string(g));
    const std::string hints = g % 2 ? "0 50 400 50 hstemhm 10 60 hintmask mask:E0 " : "";
    const std::string swap = g % 2 ? " hintmask mask:A0 " : "";
    programs.push_back(std::to_string(100 + g) + " " + hints + std::to_string(g * 7) + " 0 rmoveto" + serif + swap +
                       bowl + std::to_string(g) + " 300 rlineto" + serif +
                       (g % 3 ? " 10 20 30 40 50 60 70 80 90 -100 110 -120 50 flex" : "") + " endchar");
  }
  names.push_back("Acomposite");
  programs.push_back("600 150 80 65 194 endchar");
  Font latin = nameKeyed(names, programs);
  // CID-keyed: the serif in both font DICTs, the bowl in font DICT 1 only.
  // A font that came with one name on two glyphs keeps both.
  Font repeated = nameKeyed({".notdef", "acute.cap", "b", "acute.cap"},
                            {kBox, "200 0 500 rmoveto 100 200 rlineto 20 -10 rlineto endchar", kBox,
                             "210 0 520 rmoveto 90 190 rlineto 20 -10 rlineto endchar"});
  Font cid;
  cid.cid = true;
  cid.fdCount = 2;
  cid.fdSelect = {0};
  for (uint16_t c = 0; c < 12; ++c) {
    cid.cids.push_back(c);
    const bool second = c >= 6;
    cid.fdSelect.push_back(second ? 1 : 0);
    cid.glyphs.push_back(charstring(std::to_string(c * 3) + " " + std::to_string(c) + " rmoveto" + serif +
                                    std::to_string(c * 11 + 1) + " " + std::to_string(c * 13 + 2) + " rlineto" +
                                    (second ? bowl : std::string()) + " endchar"));
  }
  cid.glyphs[0] = charstring(kBox);
  for (const auto& [what, font, fd1Local] : {std::tuple<const char*, Font, bool>{"name-keyed", latin, false},
                                             std::tuple<const char*, Font, bool>{"CID-keyed", cid, true}}) {
    const Bytes original = build(font);
    const Bytes flat = copyOf(original), subrs = subrCopyOf(original);
    ASSERT_FALSE(subrs.empty()) << what;
    EXPECT_EQ(compareDumps(dumpOf(subrs), dumpOf(original), what), 0);
    EXPECT_LT(subrs.size(), flat.size()) << what;
    EXPECT_EQ(subrCopyOf(subrs), subrs) << what << ": subroutinising the copy again changed bytes";
    const auto counts = subrCounts(subrs);
    EXPECT_GT(counts.at("global"), 0u) << what;
    if (fd1Local) {
      EXPECT_GT(counts.at("local 1"), 0u) << what;
      EXPECT_EQ(counts.at("local 0"), 0u) << what;
    }
  }
}

// Runs nested inside runs inside runs: the subroutines nest, but no deeper
// than 10 calls, and a parse error or a program that already calls
// subroutines leaves the charstrings to the flat writer.
TEST(CffWriter, SubroutinesNestNoDeeperThanTen) {
  // Level k + 1 wraps level k in two segments of its own, and every level
  // is a glyph (twice): each level would call the one below it.
  std::vector<std::string> level = {" 3 5 rlineto"};
  for (int k = 0; k < 16; ++k)
    level.push_back(" " + std::to_string(200 + k) + " -" + std::to_string(300 + k) + " rlineto 7 " +
                    std::to_string(k + 9) + " 11 13 15 17 rrcurveto" + level.back() + " -" + std::to_string(400 + k) + " " +
                    std::to_string(500 + k) + " rlineto");
  std::vector<Bytes> programs;
  for (size_t k = 1; k < level.size(); ++k)
    for (int copy = 0; copy < 2; ++copy)
      programs.push_back(charstring(std::to_string(k + size_t(copy) * 20) + " 0 rmoveto" + level[k] + " endchar"));
  std::vector<const uint8_t*> starts;
  std::vector<uint32_t> lengths;
  for (const Bytes& p : programs) {
    starts.push_back(p.data());
    lengths.push_back(uint32_t(p.size()));
  }
  CffSubrResult result;
  CffSubrStats stats;
  ASSERT_TRUE(cffSubroutinise(starts.data(), lengths.data(), nullptr, programs.size(), 1, &result, &stats));
  EXPECT_GE(stats.nesting, 8);
  EXPECT_LE(stats.nesting, kCffMaxSubrNesting);
  EXPECT_LT(stats.after, stats.before / 2);
  // The copy through the writer reads back in our reader, which refuses
  // nesting deeper than 10.
  Font f;
  f.names = {".notdef"};
  f.glyphs = {charstring(kBox)};
  for (size_t i = 0; i < programs.size(); ++i) {
    f.names.push_back("n" + std::to_string(i));
    f.glyphs.push_back(programs[i]);
  }
  const Bytes original = build(f);
  EXPECT_EQ(compareDumps(dumpOf(subrCopyOf(original)), dumpOf(original), "nested runs"), 0);
  // A run repeated within itself (one segment thousands of times over)
  // stays within its work bound and still shrinks.
  for (int copies : {3000, 30000}) {
    std::string same = "0 0 rmoveto";
    for (int i = 0; i < copies; ++i) same += " 1 1 rlineto";
    const Bytes program = charstring(same + " endchar");
    const uint8_t* p = program.data();
    const uint32_t n = uint32_t(program.size());
    ASSERT_TRUE(cffSubroutinise(&p, &n, nullptr, 1, 1, &result, &stats)) << copies;
    EXPECT_LT(stats.after, stats.before) << copies;
    EXPECT_LE(stats.nesting, kCffMaxSubrNesting) << copies;
  }
  // Refused input: a program that calls a subroutine, one cut in a number.
  for (const Bytes& bad : {charstring("0 0 rmoveto 5 callgsubr endchar"), Bytes{28, 1}}) {
    const uint8_t* p = bad.data();
    const uint32_t n = uint32_t(bad.size());
    EXPECT_FALSE(cffSubroutinise(&p, &n, nullptr, 1, 1, &result, &stats));
  }
}

// A small table whose global subroutines play out to hundreds of times its
// size (each calls the one below four times) is copied flat, as the
// subroutiniser's work follows the flat charstrings; it reads back the same.
TEST(CffWriter, SubroutinesPlayedOutFarPastTheSourceAreCopiedFlat) {
  Font f;
  f.names = {".notdef"};
  f.glyphs = {charstring(kBox)};
  f.gsubrs = {charstring("5 7 rlineto -3 11 rlineto 13 -17 rlineto 2 -19 rlineto return")};
  for (int k = 1; k < 5; ++k) {
    const std::string below = std::to_string(k - 1 - 107) + " callgsubr";
    f.gsubrs.push_back(charstring(below + " " + below + " " + below + " " + below + " return"));
  }
  for (int i = 0; i < 200; ++i) {
    f.names.push_back("g" + std::to_string(i));
    f.glyphs.push_back(charstring(std::to_string(i) + " 0 rmoveto " + std::to_string(4 - 107) + " callgsubr endchar"));
  }
  const Bytes original = build(f);
  const Bytes copy = subrCopyOf(original);
  ASSERT_FALSE(copy.empty());
  EXPECT_GT(copy.size(), 2 * original.size() + (1u << 18));
  EXPECT_EQ(subrCounts(copy)["global"], 0u);
  EXPECT_EQ(compareDumps(dumpOf(copy), dumpOf(original), "played-out subroutines"), 0);
}

TEST(CffWriter, DictionaryValuesAndEditsReachTheTable) {
  Font f = nameKeyed({".notdef"}, {kBox});
  auto sidOp = [&](const char* text, int op) {
    f.strings.push_back(text);
    putNumber(f.topExtra, double(390 + f.strings.size()), false);
    dictOp(f.topExtra, op);
  };
  sidOp("1.002", 0);
  sidOp("/OrigFontType /TrueType def /FSType 8 def", 1221);
  for (double v : {0.0005, 0.0, 0.0001, 0.0005, 0.0, 0.0}) putNumber(f.topExtra, v, false);
  dictOp(f.topExtra, 1207);
  putNumber(f.topExtra, -12.5, false);
  dictOp(f.topExtra, 1202);
  for (double v : {-20, 20, 430, 20}) putNumber(f.privateExtra, v, false);
  dictOp(f.privateExtra, 6);
  putNumber(f.privateExtra, 0.0625, false);
  dictOp(f.privateExtra, 1209);
  const Bytes original = build(f);
  Reader src(original);
  ASSERT_EQ(src.status, CFF_OK);
  // Edit the reader's dictionary before writing, as the dictionary nodes do.
  src.top->FontBBox[2] = 1234.5f;
  src.top->Notice = const_cast<char*>("Edited notice");
  src.top->FSType = 4;
  src.top->FDArray.array[0].Private.BlueScale = 0.05f;
  src.top->FDArray.array[0].Private.StdVW = 77;
  Writer wr;
  ASSERT_EQ(cffWriterBeginSet(wr.w, 0x70), CFF_OK);
  ASSERT_EQ(cffWriterBeginFont(wr.w, nullptr), CFF_OK);
  ASSERT_EQ(cffReaderIterateGlyphs(src.r(), &wr.cb), CFF_OK);
  ASSERT_EQ(cffWriterEndFont(wr.w, src.top), CFF_OK);
  ASSERT_EQ(cffWriterEndSet(wr.w), CFF_OK);
  Reader rd(wr.output());
  ASSERT_EQ(rd.status, CFF_OK);
  const CffTopDict* t = rd.top;
  EXPECT_STREQ(t->version, "1.002");
  EXPECT_STREQ(t->Notice, "Edited notice");
  EXPECT_EQ(t->FSType, 4);
  EXPECT_STREQ(t->PostScript, "/OrigFontType /TrueType def");
  EXPECT_FLOAT_EQ(t->ItalicAngle, -12.5f);
  EXPECT_FLOAT_EQ(t->FontBBox[2], 1234.5f);
  const CffFontDict& fd = t->FDArray.array[0];
  EXPECT_STREQ(fd.FontName, "Fixture");
  ASSERT_EQ(fd.FontMatrix.count, 6);
  EXPECT_EQ(fd.FontMatrix.array[0], 0.0005f);
  EXPECT_EQ(fd.FontMatrix.array[2], 0.0001f);
  ASSERT_EQ(fd.Private.BlueValues.count, 4);
  EXPECT_EQ(fd.Private.BlueValues.array[3], 450);
  EXPECT_EQ(fd.Private.BlueScale, 0.05f);
  EXPECT_EQ(fd.Private.StdVW, 77);
  EXPECT_EQ(fd.Private.StdHW, CFF_UNSET_REAL);
}

// An allocator that fails from the n-th request on: every step reports
// CFF_ERR_NO_MEMORY (or a null object) and leaks nothing (the sanitizer run
// checks that).
struct FailingMemory {
  CffMemory mem;
  int left;
  explicit FailingMemory(int n) : left(n) {
    mem.ctx = this;
    mem.manage = [](CffMemory* m, void* p, size_t size) -> void* {
      auto* self = static_cast<FailingMemory*>(m->ctx);
      if (size == 0) {
        std::free(p);
        return nullptr;
      }
      if (self->left-- <= 0) return nullptr;
      return p ? std::realloc(p, size) : std::calloc(1, size);
    };
  }
};

TEST(CffWriter, RunningOutOfMemoryFailsCleanly) {
  Font f = nameKeyed({".notdef", "A", "B"}, {kBox, kBox, "0 10 hstem 0 0 rmoveto 5 5 rlineto endchar"});
  f.encodingPredefined = -1;
  f.encoding = {0, 2, 65, 200};
  const Bytes cff = build(f);
  bool sawSuccess = false;
  for (int n = 0; n < 200 && !sawSuccess; ++n) {
    FailingMemory fm(n);
    SfntHeld<CffMemStreams, cffMemStreamsFree> held;
    CffMemStreams& streams = *held;
    cffMemStreamsInit(&streams, cff.data(), cff.size());
    SfntOwner<CffReader, cffReaderFree> reader(cffReaderNew(&fm.mem, &streams.callbacks, CFF_READER_VERSION));
    SfntOwner<CffWriter, cffWriterFree> writer(cffWriterNew(&fm.mem, &streams.callbacks, CFF_WRITER_VERSION));
    CffReader* r = reader.get();
    CffWriter* w = writer.get();
    CffTopDict* top = nullptr;
    int s = r && w ? cffReaderBeginFont(r, 0, 0, &top) : CFF_ERR_NO_MEMORY;
    if (!s) {
      cffWriterBeginSet(w, 0x70);
      cffWriterBeginFont(w, nullptr);
      CffGlyphCallbacks cb = cffWriterGlyphCallbacks;
      cb.direct = w;
      s = cffReaderIterateGlyphs(r, &cb);
      const int e = cffWriterEndFont(w, s ? nullptr : top);
      if (!s) s = e;
      cffWriterEndSet(w);
      cffReaderEndFont(r);
    }
    EXPECT_TRUE(s == CFF_OK || s == CFF_ERR_NO_MEMORY || s == CFF_ERR_CALLBACK_FAIL) << n << ": " << s;
    if (s == CFF_OK) {
      sawSuccess = true;
      EXPECT_EQ(dumpOf(Bytes(streams.destination.owned, streams.destination.owned + streams.destination.length)),
                dumpOf(cff));
    }
  }
  EXPECT_TRUE(sawSuccess);
  // A caller built against another major version gets no object.
  CffMemory mem;
  cffDefaultMemory(&mem);
  CffMemStreams streams;
  cffMemStreamsInit(&streams, nullptr, 0);
  EXPECT_EQ(cffReaderNew(&mem, &streams.callbacks, 0x030000), nullptr);
  EXPECT_EQ(cffWriterNew(&mem, &streams.callbacks, 0x020000), nullptr);
}

}  // namespace

}  // namespace cff_writer_test
