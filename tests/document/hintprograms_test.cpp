// Autohinting through the save road gives hints a rasteriser uses: a
// TrueType font whose hints were stripped (maxp limits all 0, no 'cvt ')
// comes back with limits that cover its glyph programs, the control values
// they read, and heights on the pixel grid (read back with FreeType); a CFF
// font's stems lie on the edges of its outlines (read back with fontTools).
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_DRIVER_H
#include FT_MODULE_H

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <QString>

#include "document/grxnodes.h"
#include "document/mainnode.h"
#include "document/otf.h"
#include "hinting/install.h"
#include "nodes/autohintparams.h"
#include "tests/document/document_fixture.h"
#include "tests/support/testsupport.h"

namespace hintprograms_test {

namespace {

const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new doctest::QtEnvironment);

// The letters and digits whose flat tops and bottoms are the font's key
// heights, and a few round ones.
const char kGlyphs[] = "HEFILTZxzvwOo0123456789";

// A copy of the font cut to the glyphs of text with every hint gone: no
// 'fpgm', 'prep', 'cvt ' or glyph program, maxp's limits from maxZones on
// at 0.
void strip(const std::string& font, const std::string& out, const char* text) {
  const char* root = std::getenv("QUILL_SOURCE_DIR");
  ASSERT_NE(root, nullptr) << "run through ctest";
  int code = -1;
  const std::string log = quilltest::runPythonFile({std::string(root) + "/scripts/strip_hints.py", font, out, text}, &code);
  ASSERT_EQ(code, 0) << log;
}

// Opens path as a document with autohinting on save and saves it in place.
void autohintOnSave(const std::string& path) {
  QVYRAutohintingParameters params(1000.0);
  params.setFlags(QVYRAutohintingParameters::StraightStems | QVYRAutohintingParameters::CurveStems |
                  QVYRAutohintingParameters::AutohintOnSave);
  params.sync(QStringLiteral("/tool/gedt/func"), true);
  hinting_install();
  const std::string log = doctest::captured([&] {
    QVYRffOTF doc(QString::fromStdString(path), 3);
    // Autohinting on save comes with the glyph table's next write, as
    // after an edit.
    QVYRffOTFMainNode* font = doc.fontNode(0);
    ASSERT_NE(font->glyphRepository(), nullptr);
    font->glyphTableNode()->ensureLoaded();
    font->glyphTableNode()->setChanged(true);
    doc.commit();
  });
  EXPECT_EQ(log.find("[ERROR]"), std::string::npos) << log.substr(0, 2000);
  if (std::getenv("HINT_LOG")) std::fputs(log.substr(0, 3000).c_str(), stderr);
  params.setFlags(QVYRAutohintingParameters::StraightStems | QVYRAutohintingParameters::CurveStems);
  params.sync(QStringLiteral("/tool/gedt/func"), true);
}

// The font cut to text with its hints stripped, then autohinted on save.
std::string autohintedCopy(quilltest::TempDir& dir, const std::string& font, const char* text = kGlyphs,
                           const char* name = "stripped.ttf") {
  const std::string path = dir.file(name);
  strip(font, path, text);
  autohintOnSave(path);
  return path;
}

struct FreeType {
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  explicit FreeType(const std::string& path, FT_UInt interpreter = TT_INTERPRETER_VERSION_40) {
    EXPECT_EQ(FT_Init_FreeType(&lib), 0);
    FT_Property_Set(lib, "truetype", "interpreter-version", &interpreter);
    EXPECT_EQ(FT_New_Face(lib, path.c_str(), 0, &face), 0);
  }
  ~FreeType() {
    if (face) FT_Done_Face(face);
    FT_Done_FreeType(lib);
  }
};

}  // namespace

// Without raised limits every program overflows a stack of 0 and the
// pedantic load fails on every glyph; the default load quietly skips the
// program.
TEST(AutohintedTrueType, GlyphProgramsRunUnderThePedanticLoad) {
  const std::string font = quilltest::requireFont("LiberationSans-Regular.ttf");
  quilltest::TempDir dir;
  const std::string path = autohintedCopy(dir, font);
  const std::string maxp = doctest::python(R"PY(
import sys
from fontTools.ttLib import TTFont
f = TTFont(sys.argv[1])
m = f['maxp']
print(m.maxZones, m.maxStackElements, m.maxSizeOfInstructions,
      max(len(f['glyf'][g].program.getBytecode()) for g in f.getGlyphOrder() if hasattr(f['glyf'][g], 'program')),
      len(f['cvt '].values) if 'cvt ' in f else 0)
)PY",
                                           {path});
  std::istringstream in(maxp);
  int zones = 0, stack = 0, size = 0, longest = 0, cvt = 0;
  in >> zones >> stack >> size >> longest >> cvt;
  EXPECT_GE(zones, 1) << maxp;
  EXPECT_GT(stack, 0) << maxp;
  EXPECT_GT(longest, 0) << maxp;
  EXPECT_EQ(size, longest) << maxp;
  EXPECT_GT(cvt, 0) << maxp;
  for (FT_UInt interpreter : {TT_INTERPRETER_VERSION_35, TT_INTERPRETER_VERSION_40}) {
    FreeType ft(path, interpreter);
    ASSERT_NE(ft.face, nullptr);
    int failures = 0, loads = 0;
    std::string first;
    for (int ppem = 9; ppem <= 36; ++ppem) {
      FT_Set_Pixel_Sizes(ft.face, 0, FT_UInt(ppem));
      for (FT_Long g = 0; g < ft.face->num_glyphs; ++g) {
        ++loads;
        const FT_Error e = FT_Load_Glyph(ft.face, FT_UInt(g), FT_LOAD_PEDANTIC | FT_LOAD_NO_AUTOHINT);
        if (e && !failures++) first = "glyph " + std::to_string(g) + " at " + std::to_string(ppem) + ": " +
                                      std::to_string(e);
      }
    }
    EXPECT_EQ(failures, 0) << "interpreter " << interpreter << ", " << loads << " loads, first " << first;
  }
}

// Flat tops and bottoms of the key letters and digits land on whole pixels:
// the glyph programs put them on the zones (MIAP) whose control values the
// save wrote. Checked at 12 ppem, where a cap height of 1409 units lies at
// 8.26 pixels, and over 9 to 36 ppem as a share.
TEST(AutohintedTrueType, KeyHeightsSitOnThePixelGrid) {
  const std::string font = quilltest::requireFont("LiberationSans-Regular.ttf");
  quilltest::TempDir dir;
  const std::string path = autohintedCopy(dir, font);
  FreeType ft(path);
  ASSERT_NE(ft.face, nullptr);
  long onGrid = 0, heights = 0;
  std::string off;
  for (int ppem = 9; ppem <= 36; ++ppem) {
    FT_Set_Pixel_Sizes(ft.face, 0, FT_UInt(ppem));
    for (const char* c = kGlyphs; *c; ++c) {
      if (*c == 'O' || *c == 'o') continue;  // round: no flat height
      const FT_UInt gid = FT_Get_Char_Index(ft.face, FT_ULong(*c));
      ASSERT_EQ(FT_Load_Glyph(ft.face, gid, FT_LOAD_NO_AUTOHINT), 0);
      const FT_Outline& o = ft.face->glyph->outline;
      // The highest and lowest points, where they are the ends of a
      // horizontal segment (round tops and bottoms have their stems).
      FT_Pos top = -100000, bottom = 100000;
      bool flatTop = false, flatBottom = false;
      for (int k = 0, start = 0; k < o.n_contours; start = o.contours[k] + 1, ++k)
        for (int p = start; p <= o.contours[k]; ++p) {
          const int q = p == o.contours[k] ? start : p + 1;
          const bool flat = (o.tags[p] & 1) && (o.tags[q] & 1) && o.points[p].y == o.points[q].y;
          const FT_Pos y = o.points[p].y;
          if (y > top || (y == top && flat)) flatTop = flat || (y == top && flatTop), top = y;
          if (y < bottom || (y == bottom && flat)) flatBottom = flat || (y == bottom && flatBottom), bottom = y;
        }
      for (FT_Pos y : {top, bottom}) {
        if (!(y == top ? flatTop : flatBottom)) continue;
        ++heights;
        if (y % 64 == 0) ++onGrid;
        else if (ppem == 12) off += std::string(1, *c) + (y == top ? " top " : " bottom ") + std::to_string(y) + "; ";
      }
    }
  }
  EXPECT_EQ(off, "") << "off the grid at 12 ppem";
  EXPECT_GE(double(onGrid) / double(heights), 0.95) << onGrid << " of " << heights;
  // H at 12 ppem: its top on round(cap height) and its baseline at 0.
  FT_Set_Pixel_Sizes(ft.face, 0, 12);
  ASSERT_EQ(FT_Load_Glyph(ft.face, FT_Get_Char_Index(ft.face, 'H'), FT_LOAD_NO_AUTOHINT), 0);
  FT_Pos top = -100000, bottom = 100000;
  const FT_Outline& o = ft.face->glyph->outline;
  for (int p = 0; p < o.n_points; ++p) top = std::max(top, o.points[p].y), bottom = std::min(bottom, o.points[p].y);
  EXPECT_EQ(top, 8 * 64);
  EXPECT_EQ(bottom, 0);
}

// The tops and bottoms of the font's own letters land on whole pixels,
// round ones and those of fonts without the Latin key letters too. The save
// took the ascender zone from the font's typographic ascender (Liberation
// Sans: 1491 where b, d, h top out at 1484; in a font whose line height
// lies further off, no ascender reached the zone at all), anchored no round top or
// bottom (o and O were only linked, the top of o stood at 5.047 px at 9
// ppem), and gave a font without x, o, H, O and p no zones of its own (Thai
// and Malayalam tops between pixels). Each letter's highest and lowest
// point at 9 to 36 ppem under both interpreters (x and H, flat and with key
// letters, stand beside them).
TEST(AutohintedTrueType, TopsAndBottomsOfTheFontsOwnLettersSitOnThePixelGrid) {
  struct Case {
    const char* font;
    const char* text;  // UTF-8
  };
  const Case cases[] = {
      {"LiberationSans-Regular.ttf", "bdhoxHO"},
      {"NotoSansThai-Regular.ttf", "\u0E01\u0E14\u0E1A\u0E2D"},         // ko kai, do dek, bo baimai, o ang
      {"NotoSansMalayalam-Regular.ttf", "\u0D15\u0D2E\u0D30\u0D35"},    // ka, ma, ra, va
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.font);
    const std::string font = quilltest::requireFont(c.font);
    quilltest::TempDir dir;
    const std::string path = autohintedCopy(dir, font, c.text);
    if (std::string(c.font) == "LiberationSans-Regular.ttf") {
      // The control values of the zones: the ascender zone (the eighth) at
      // the top of b, d and h, 1484; no zone at the typographic ascender.
      const std::string cvt = doctest::python(R"PY(
import sys
from fontTools.ttLib import TTFont
print(' '.join(str(v) for v in TTFont(sys.argv[1])['cvt '].values))
)PY",
                                              {path});
      std::istringstream in(cvt);
      std::vector<int> values{std::istream_iterator<int>(in), std::istream_iterator<int>()};
      ASSERT_GE(values.size(), 11u) << cvt;
      EXPECT_EQ(values[7], 1484) << cvt;
      EXPECT_EQ(std::count(values.begin(), values.end(), 1491), 0) << cvt;
    }
    const std::u32string text = QString::fromUtf8(c.text).toStdU32String();
    for (FT_UInt interpreter : {TT_INTERPRETER_VERSION_35, TT_INTERPRETER_VERSION_40}) {
      FreeType ft(path, interpreter);
      ASSERT_NE(ft.face, nullptr);
      std::string off;
      for (char32_t ch : text) {
        const FT_UInt gid = FT_Get_Char_Index(ft.face, FT_ULong(ch));
        ASSERT_NE(gid, 0u) << unsigned(ch);
        // The highest and lowest on-curve points of the unhinted outline.
        ASSERT_EQ(FT_Load_Glyph(ft.face, gid, FT_LOAD_NO_SCALE), 0);
        const FT_Outline& u = ft.face->glyph->outline;
        int top = -1, bottom = -1;
        for (int p = 0; p < u.n_points; ++p) {
          if (!(u.tags[p] & 1)) continue;
          if (top < 0 || u.points[p].y > u.points[top].y) top = p;
          if (bottom < 0 || u.points[p].y < u.points[bottom].y) bottom = p;
        }
        ASSERT_GE(top, 0);
        for (int ppem = 9; ppem <= 36; ++ppem) {
          FT_Set_Pixel_Sizes(ft.face, 0, FT_UInt(ppem));
          ASSERT_EQ(FT_Load_Glyph(ft.face, gid, FT_LOAD_PEDANTIC | FT_LOAD_NO_AUTOHINT), 0);
          const FT_Outline& o = ft.face->glyph->outline;
          for (int p : {top, bottom})
            if (o.points[p].y % 64)
              off += "U+" + QString::number(uint(ch), 16).toStdString() + (p == top ? " top " : " bottom ") +
                     std::to_string(o.points[p].y) + "/64 at " + std::to_string(ppem) + "; ";
        }
      }
      EXPECT_EQ(off, "") << "interpreter " << interpreter;
    }
  }
}

namespace {

// The vertical spans of an outline as a reader sees them: each straight
// vertical segment with the nearest opposite one to its right that overlaps
// it in y (point numbers and unhinted width). They are the stems, the
// counters between them and the spans of serifs. With inY, the same across
// y: the horizontal segments, each with the nearest opposite one above it.
struct Span {
  int a, b;
  FT_Pos width;
};

std::vector<Span> spansOf(const FT_Outline& o, bool inY = false) {
  struct Segment {
    int p;
    FT_Pos x, y0, y1;
    bool up;
  };
  auto across = [&](int p) { return inY ? o.points[p].y : o.points[p].x; };
  auto along = [&](int p) { return inY ? o.points[p].x : o.points[p].y; };
  std::vector<Segment> segments;
  for (int k = 0, start = 0; k < o.n_contours; start = o.contours[k] + 1, ++k)
    for (int p = start; p <= o.contours[k]; ++p) {
      const int q = p == o.contours[k] ? start : p + 1;
      if ((o.tags[p] & 1) && (o.tags[q] & 1) && across(p) == across(q) && along(p) != along(q))
        segments.push_back({p, across(p), std::min(along(p), along(q)), std::max(along(p), along(q)), along(q) > along(p)});
    }
  std::vector<Span> spans;
  for (const Segment& s : segments) {
    const Segment* best = nullptr;
    for (const Segment& t : segments)
      if (t.up != s.up && t.x > s.x && std::min(s.y1, t.y1) > std::max(s.y0, t.y0) && (!best || t.x < best->x))
        best = &t;
    if (best) spans.push_back({s.p, best->p, best->x - s.x});
  }
  return spans;
}

// The glyphs of text in the autohinted font at path, loaded pedantically at
// 9 to 20 ppem: per ppem where the spans of one unhinted width (those keep
// takes) come out with hinted widths more than slack apart, a line with
// every span's hinted width. With together, all the spans taken count as
// one width too.
std::string splitWidths(const std::string& path, const std::u32string& text, FT_UInt interpreter, FT_Pos slack,
                        const std::function<bool(FT_Pos)>& keep, bool together = false, bool inY = false) {
  FreeType ft(path, interpreter);
  if (!ft.face) return "cannot open";
  std::vector<std::pair<FT_UInt, std::vector<Span>>> glyphs;
  std::vector<std::string> names;
  for (char32_t c : text) {
    char name[16];
    std::snprintf(name, sizeof name, c < 0x80 ? "%c" : "U+%04X", unsigned(c));
    names.push_back(name);
    const FT_UInt gid = FT_Get_Char_Index(ft.face, FT_ULong(c));
    if (FT_Load_Glyph(ft.face, gid, FT_LOAD_NO_SCALE)) return "cannot load " + names.back();
    std::vector<Span> spans;
    for (const Span& s : spansOf(ft.face->glyph->outline, inY))
      if (keep(s.width)) spans.push_back(s);
    if (spans.empty()) return "no spans in " + names.back();
    glyphs.push_back({gid, spans});
  }
  std::string differ;
  for (int ppem = 9; ppem <= 20; ++ppem) {
    FT_Set_Pixel_Sizes(ft.face, 0, FT_UInt(ppem));
    // Per unhinted width (0: all together) the narrowest and widest hinted
    // width.
    std::map<FT_Pos, std::pair<FT_Pos, FT_Pos>> range;
    std::string seen;
    for (size_t g = 0; g < glyphs.size(); ++g) {
      if (FT_Load_Glyph(ft.face, glyphs[g].first, FT_LOAD_PEDANTIC | FT_LOAD_NO_AUTOHINT))
        return names[g] + " fails at " + std::to_string(ppem);
      const FT_Outline& o = ft.face->glyph->outline;
      for (const Span& s : glyphs[g].second) {
        const FT_Pos w = inY ? o.points[s.b].y - o.points[s.a].y : o.points[s.b].x - o.points[s.a].x;
        for (FT_Pos key : {s.width, FT_Pos(0)}) {
          if (!key && !together) continue;
          auto& r = range.try_emplace(key, w, w).first->second;
          r.first = std::min(r.first, w), r.second = std::max(r.second, w);
        }
        seen += names[g] + " " + std::to_string(s.width) + ":" + std::to_string(w) + "; ";
      }
    }
    for (const auto& [width, r] : range)
      if (r.second - r.first > slack) {
        differ += "at " + std::to_string(ppem) + ", width " + std::to_string(width) + ": " + seen + "\n";
        break;
      }
  }
  return differ;
}

}  // namespace

// Stems of one unhinted width keep one hinted width. The save writes the
// font's standard stem widths as control values and links stems near one
// with MIRP against it: without them, a link drawn leftwards lost the single
// width that FreeType's MDRP gives rightward ones only, and the two stems of
// Noto Serif's H came out 2 and 1 pixels wide at 15 ppem. The upper and
// lower case stems (101 and 94 units) share the standard width and so one
// hinted width too. Interpreter 40 leaves x as scaled: there the widths may
// differ by the 64th of a pixel that scaling each point gives.
TEST(AutohintedTrueType, StemsOfOneWidthKeepOneHintedWidth) {
  const std::string font = quilltest::requireFont("NotoSerif-Regular.ttf");
  quilltest::TempDir dir;
  const std::string path = autohintedCopy(dir, font, "HIEFLhnmu");
  auto stem = [](FT_Pos w) { return w == 94 || w == 101; };
  EXPECT_EQ(splitWidths(path, U"HIEFLhnmu", TT_INTERPRETER_VERSION_35, 0, stem, true), "");
  EXPECT_EQ(splitWidths(path, U"HIEFLhnmu", TT_INTERPRETER_VERSION_40, 1, stem), "");
}

// Not only the stems: the counters between them, the spans of serifs and
// the gaps between two serifs keep one hinted width per unhinted width
// across glyphs. The points between and beside the rounded stems were
// interpolated between them, so a serif's span took the rounding of the
// stem it holds: the spans of H, I and K (536 and 537 units) came out 160
// and 164 64ths of a pixel at 9 ppem. Each is now placed from the edge it
// makes its span with. (Left out: m, whose counters lie between stems that
// are each rounded where they are.)
TEST(AutohintedTrueType, SpansOfOneWidthKeepOneHintedWidth) {
  const std::string font = quilltest::requireFont("LiberationSerif-Regular.ttf");
  quilltest::TempDir dir;
  const std::string path = autohintedCopy(dir, font, "HIKLEFTilhnu");
  auto any = [](FT_Pos) { return true; };
  EXPECT_EQ(splitWidths(path, U"HIKLEFTilhnu", TT_INTERPRETER_VERSION_35, 0, any), "");
  EXPECT_EQ(splitWidths(path, U"HIKLEFTilhnu", TT_INTERPRETER_VERSION_40, 1, any), "");
}

// A stroke at the font's standard width that the stem finder passes over in
// one glyph keeps the width of the linked stems of the others: Liberation
// Sans's h, n and u are linked at 181 units, the stem of U+02AE (a turned h
// with a fishhook) is not; placed from its other edge unrounded, it came
// out 74 64ths of a pixel at 13 ppem beside their 64.
TEST(AutohintedTrueType, UnlinkedStrokesAtTheStandardWidthKeepIt) {
  const std::string font = quilltest::requireFont("LiberationSans-Regular.ttf");
  quilltest::TempDir dir;
  const std::string path = autohintedCopy(dir, font, "hnu\u02AE");
  auto stroke = [](FT_Pos w) { return w == 181; };
  EXPECT_EQ(splitWidths(path, U"hnu\u02AE", TT_INTERPRETER_VERSION_35, 0, stroke), "");
}

// Across y too, the spans between straight edges that no stem link holds
// keep one width where a zone and a round extreme anchored on its own zone
// enclose them: interpolated between the two, they took each glyph's own
// fraction. The gap from the hook's end to the baseline in Liberation
// Serif's U+0452 and U+04FB (219 units) came out 64 and 47 64ths of a pixel
// at 9 ppem; the stroke under the notch of Noto Sans Thai's U+0E05, U+0E12
// and U+0E15 (82 units), between the rounded top and the baseline, 56 and
// 58 at 10 ppem.
TEST(AutohintedTrueType, SpansAcrossYBetweenAZoneAndARoundExtremeKeepOneWidth) {
  struct Case {
    const char* font;
    const char* text;  // UTF-8
    FT_Pos width;
  };
  const Case cases[] = {
      {"LiberationSerif-Regular.ttf", "\u0452\u04FB", 219},
      {"NotoSansThai-Regular.ttf", "\u0E05\u0E12\u0E15", 82},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.font);
    quilltest::TempDir dir;
    const std::string path = autohintedCopy(dir, quilltest::requireFont(c.font), c.text);
    const std::u32string text = QString::fromUtf8(c.text).toStdU32String();
    auto span = [&](FT_Pos w) { return w == c.width; };
    EXPECT_EQ(splitWidths(path, text, TT_INTERPRETER_VERSION_40, 0, span, false, true), "");
    EXPECT_EQ(splitWidths(path, text, TT_INTERPRETER_VERSION_35, 0, span, false, true), "");
  }
}

// About count glyphs spread over the first face of the CJK collection, with
// every hint gone and made quadratic, autohinted on save.
std::string autohintedCjk(quilltest::TempDir& dir, const char* count) {
  const std::string sample = dir.file("sample.otf"), path = dir.file("cjk.ttf");
  const std::string scripts = std::string(std::getenv("QUILL_SOURCE_DIR")) + "/scripts/";
  int code = -1;
  std::string log = quilltest::runPythonFile(
      {scripts + "strip_hints.py", quilltest::requireFont("NotoSansCJK-Regular.ttc"), sample, "", count}, &code);
  EXPECT_EQ(code, 0) << log;
  log = quilltest::runPythonFile({scripts + "cjk_truetype.py", sample, path}, &code);
  EXPECT_EQ(code, 0) << log;
  autohintOnSave(path);
  return path;
}

// The share of unhinted widths (spans under 15 % of the em) that keep one
// hinted width at a ppem, over the glyphs of text, loaded
// pedantically at 9 to 36 ppem; -1 where a glyph fails to load.
double keptShare(const std::string& path, const std::u32string& text, FT_UInt interpreter) {
  FreeType ft(path, interpreter);
  if (!ft.face) return -1;
  const FT_Pos limit = FT_Pos(ft.face->units_per_EM) * 15 / 100;
  std::vector<std::pair<FT_UInt, std::vector<Span>>> glyphs;
  for (char32_t c : text) {
    const FT_UInt gid = FT_Get_Char_Index(ft.face, FT_ULong(c));
    if (!gid || FT_Load_Glyph(ft.face, gid, FT_LOAD_NO_SCALE)) return -1;
    glyphs.push_back({gid, spansOf(ft.face->glyph->outline)});
  }
  long groups = 0, kept = 0;
  for (int ppem = 9; ppem <= 36; ++ppem) {
    FT_Set_Pixel_Sizes(ft.face, 0, FT_UInt(ppem));
    std::map<FT_Pos, std::set<FT_Pos>> widths;  // unhinted width: hinted widths
    for (const auto& [gid, spans] : glyphs) {
      if (FT_Load_Glyph(ft.face, gid, FT_LOAD_PEDANTIC | FT_LOAD_NO_AUTOHINT)) return -1;
      const FT_Outline& o = ft.face->glyph->outline;
      for (const Span& s : spans)
        if (s.width <= limit) widths[s.width].insert(o.points[s.b].x - o.points[s.a].x);
    }
    for (const auto& [width, hinted] : widths) ++groups, kept += hinted.size() == 1;
  }
  return groups ? double(kept) / double(groups) : -1;
}

// CJK strokes are short and many, and the white between two of them is
// often no wider than a stroke. Across x each anchor was rounded where it
// was, so the white between two stems took the rounding of both and closed
// up in one glyph and not in the next, and the points no link held were
// placed unrounded beside rounded ones: of about 75 glyphs spread over the
// face, fewer strokes and gaps kept one width under interpreter 35 (57 %)
// than with x left as scaled under interpreter 40 (60 %), where only the
// 64th of a pixel from scaling each point tells them apart. Now the hinted
// edges go from the edges they make spans with and the other points at
// rounded distances from theirs.
TEST(AutohintedTrueType, CjkStrokesAndGapsKeepOneHintedWidth) {
  quilltest::TempDir dir;
  const std::string path = autohintedCjk(dir, "120");
  FreeType ft(path);
  ASSERT_NE(ft.face, nullptr);
  std::u32string text;
  FT_UInt gid = 0;
  for (FT_ULong c = FT_Get_First_Char(ft.face, &gid); gid; c = FT_Get_Next_Char(ft.face, c, &gid))
    if (c >= 0x3000) text += char32_t(c);
  const double hinted = keptShare(path, text, TT_INTERPRETER_VERSION_35);
  const double scaled = keptShare(path, text, TT_INTERPRETER_VERSION_40);
  std::printf("%zu CJK glyphs: spans under 15 %% of the em keeping one width %.1f %% (interpreter 35), %.1f %% (40)\n",
              text.size(), 100 * hinted, 100 * scaled);
  ASSERT_GT(scaled, 0);
  EXPECT_GE(hinted, scaled);
}

// A composite glyph stays a composite of its hinted components: the
// rasteriser places each component on whole pixels, so a "u" inside "ü"
// keeps the hinted shape of "u" itself. Drawn out into one outline (as it
// was), its points were scaled at other offsets and its stems came out a
// 64th of a pixel wider or narrower than the same stems elsewhere.
TEST(AutohintedTrueType, CompositeGlyphsKeepTheirHintedComponents) {
  const std::string font = quilltest::requireFont("LiberationSans-Regular.ttf");
  quilltest::TempDir dir;
  const std::string path = autohintedCopy(dir, font, "HEFILTZxzvwun\xC3\xBC\xC3\xB1");
  const std::string components = doctest::python(R"PY(
import sys
from fontTools.ttLib import TTFont
f = TTFont(sys.argv[1])
for name in ('udieresis', 'ntilde'):
    g = f['glyf'][name]
    print(name, ' '.join('%s@%d,%d' % (c.glyphName, c.x, c.y) for c in g.components) if g.isComposite() else 'simple')
)PY",
                                                  {path});
  EXPECT_EQ(components, "udieresis u@6,0 dieresis@237,0\nntilde n@4,0 tilde@245,0\n");
  for (FT_UInt interpreter : {TT_INTERPRETER_VERSION_35, TT_INTERPRETER_VERSION_40}) {
    FreeType ft(path, interpreter);
    ASSERT_NE(ft.face, nullptr);
    std::string differ;
    for (int ppem = 9; ppem <= 36; ++ppem) {
      FT_Set_Pixel_Sizes(ft.face, 0, FT_UInt(ppem));
      for (const auto& [base, composite] : {std::pair<FT_ULong, FT_ULong>{'u', 0xFC}, {'n', 0xF1}}) {
        // The base glyph's hinted points, relative to its first point.
        auto shape = [&](FT_ULong c, int points) {
          std::vector<FT_Vector> out;
          if (FT_Load_Glyph(ft.face, FT_Get_Char_Index(ft.face, c), FT_LOAD_PEDANTIC | FT_LOAD_NO_AUTOHINT)) return out;
          const FT_Outline& o = ft.face->glyph->outline;
          for (int p = 0; p < points && p < o.n_points; ++p)
            out.push_back({o.points[p].x - o.points[0].x, o.points[p].y - o.points[0].y});
          return out;
        };
        const std::vector<FT_Vector> alone = shape(base, 1 << 16);
        const std::vector<FT_Vector> inside = shape(composite, int(alone.size()));
        ASSERT_FALSE(alone.empty());
        ASSERT_EQ(inside.size(), alone.size());
        for (size_t p = 0; p < alone.size(); ++p)
          if (alone[p].x != inside[p].x || alone[p].y != inside[p].y) {
            differ += std::string(1, char(base)) + " at " + std::to_string(ppem) + " point " + std::to_string(p) + "; ";
            break;
          }
      }
    }
    EXPECT_EQ(differ, "") << "interpreter " << interpreter;
  }
}

// The stems a CFF glyph gets on save lie on the edges of its outline in the
// glyph's own coordinates (the vertical ones sat at x - xMin before); ghost
// stems count by their zone edge.
TEST(AutohintedCff, StemsLieOnTheOutlineEdges) {
  const std::string font = quilltest::requireFont("FreeSerif.otf");
  quilltest::TempDir dir;
  const std::string path = autohintedCopy(dir, font, "HEFILTZxzvwOo0123456789dbnmBijae", "stripped.otf");
  const std::string report = doctest::python(R"PY(
import sys
from fontTools.ttLib import TTFont
from fontTools.pens.recordingPen import RecordingPen
f = TTFont(sys.argv[1])
cff = f['CFF '].cff
# The writer may move hint operators into subroutines: read them inline.
cff.desubroutinize()
top = cff.topDictIndex[0]
gs = f.getGlyphSet()
stems = off = vertical = 0
bad = []
for name in f.getGlyphOrder():
    pen = RecordingPen()
    gs[name].draw(pen)
    xs, ys = set(), set()
    for op, args in pen.value:
        if args:
            xs.add(round(args[-1][0])); ys.add(round(args[-1][1]))
    c = top.CharStrings[name]
    c.decompile()
    args, first = [], True
    for tok in c.program:
        if not isinstance(tok, str):
            args.append(tok)
            continue
        if tok in ('hstem', 'hstemhm', 'vstem', 'vstemhm') or (tok in ('hintmask', 'cntrmask') and args):
            if first and len(args) % 2:
                args = args[1:]
            first = False
            # Stems before a hint mask are vertical stems whose operator the
            # mask stands for.
            d = 'h' if tok in ('hstem', 'hstemhm') else 'v'
            pos = 0
            for i in range(0, len(args) - 1, 2):
                lo = pos + args[i]; hi = lo + args[i + 1]; pos = hi
                edges = ys if d == 'h' else xs
                near = lambda v: any(abs(v - e) <= 2 for e in edges)
                if d == 'h' and args[i + 1] in (-20, -21):
                    ok = near(lo if args[i + 1] == -20 else hi)
                else:
                    ok = near(lo) and near(hi)
                stems += 1
                vertical += d == 'v'
                if not ok:
                    off += 1
                    bad.append('%s %s %g %g' % (name, d, lo, hi))
        args = []
        if tok in ('rmoveto', 'hmoveto', 'vmoveto', 'endchar'):
            first = False
print(stems, vertical, off, ' | '.join(bad[:8]))
)PY",
                                             {path});
  std::istringstream in(report);
  int stems = 0, vertical = 0, off = 0;
  in >> stems >> vertical >> off;
  EXPECT_GT(stems, 60) << report;
  EXPECT_GT(vertical, 20) << report;
  EXPECT_EQ(off, 0) << report;
}

// Autohinted on save, CFF glyphs keep their coordinates exactly as the font
// had them (whole units stay whole, fractions keep every digit), and the
// stems of a glyph on whole units are whole: a fixture in 1000 and 2048
// units per em, and FreeSerif with its hints stripped.
TEST(AutohintedCff, CoordinatesStayAsTheFontHadThem) {
  quilltest::TempDir dir;
  std::vector<std::pair<std::string, std::string>> fonts;  // original, autohinted
  for (const char* upm : {"1000", "2048"}) {
    const std::string original = dir.file(std::string("fraction") + upm + ".otf");
    int code = -1;
    const std::string log = quilltest::runPythonFile(
        {quilltest::dataPath("document/cff_fraction_fixture.py"), original, upm}, &code);
    ASSERT_EQ(code, 0) << log;
    const std::string hinted = dir.file(std::string("hinted") + upm + ".otf");
    quilltest::writeFile(hinted, quilltest::readFile(original));
    autohintOnSave(hinted);
    fonts.emplace_back(original, hinted);
  }
  const std::string serif = dir.file("serif.otf");
  strip(quilltest::requireFont("FreeSerif.otf"), serif, "HEFILTZxzvwOo0123456789dbnmBijae");
  const std::string hintedSerif = dir.file("hintedserif.otf");
  quilltest::writeFile(hintedSerif, quilltest::readFile(serif));
  autohintOnSave(hintedSerif);
  fonts.emplace_back(serif, hintedSerif);
  for (const auto& [original, hinted] : fonts) {
    SCOPED_TRACE(original);
    const std::string report = doctest::python(R"PY(
import sys
from fontTools.ttLib import TTFont
from fontTools.pens.recordingPen import RecordingPen
# Per glyph its contours, sorted (the hinter orders them its own way),
# each without an explicit line back to its start (it draws nothing).
def points(f):
    gs = f.getGlyphSet()
    out = {}
    for name in f.getGlyphOrder():
        pen = RecordingPen()
        gs[name].draw(pen)
        contours, contour = [], []
        for op, args in pen.value + [('moveTo', ())]:
            if op == 'moveTo':
                if len(contour) > 1 and contour[-1] == contour[0]:
                    contour.pop()
                if contour:
                    contours.append(tuple(contour))
                contour = list(args)
            elif op != 'closePath':
                contour += list(args)
        out[name] = sorted(contours)
    return out
a, b = TTFont(sys.argv[1]), TTFont(sys.argv[2])
before, after = points(a), points(b)
cff = b['CFF '].cff
cff.desubroutinize()
top = cff.topDictIndex[0]
glyphs = moved = whole = fractional = stems = 0
bad = []
for name, pts in before.items():
    glyphs += 1
    if after.get(name) != pts:
        moved += 1
        bad.append('%s %r' % (name, [q for c, d in zip(pts, after.get(name, [])) for p, q in zip(c, d) if p != q][:2]))
    if not all(float(v).is_integer() for c in pts for p in c for v in p):
        continue
    whole += 1
    if not all(float(v).is_integer() for c in after.get(name, []) for p in c for v in p):
        fractional += 1
    c = top.CharStrings[name]
    c.decompile()
    args = []
    for tok in c.program:
        if not isinstance(tok, str):
            args.append(tok)
            continue
        if tok in ('hstem', 'hstemhm', 'vstem', 'vstemhm', 'hintmask', 'cntrmask'):
            stems += len(args)
            if not all(float(v).is_integer() for v in args):
                bad.append('%s %s %r' % (name, tok, args))
        args = []
print(glyphs, moved, whole, fractional, stems, ' | '.join(bad[:6]))
)PY",
                                               {original, hinted});
    std::istringstream in(report);
    int glyphs = 0, moved = -1, whole = 0, fractional = -1, stems = 0;
    std::string bad;
    in >> glyphs >> moved >> whole >> fractional >> stems;
    std::getline(in >> std::ws, bad);
    EXPECT_GT(glyphs, 4) << report;
    EXPECT_EQ(moved, 0) << report;
    EXPECT_GT(whole, 3) << report;
    EXPECT_EQ(fractional, 0) << report;
    EXPECT_GT(stems, 8) << report;
    EXPECT_EQ(bad, "") << report;
  }
}

}  // namespace hintprograms_test
