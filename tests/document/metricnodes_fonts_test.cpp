// The metric table nodes over installed fonts: every value of head, hhea,
// maxp, OS/2, vhea, hmtx, vmtx, VORG and gasp as fontTools reads it, and one
// edit in each table saved and read back by fontTools, changing exactly the
// edited values.
#include <gtest/gtest.h>

#include <QFile>

#include <string>
#include <vector>

#include "grx/grx.h"
#include "tests/document/metricnodes_fixture.h"

namespace metricnodes_fonts_test {

namespace {

using metrictest::differences;
using metrictest::fontToolsLines;
using metrictest::Lines;
using metrictest::nodeLines;
using quilltest::FontDoc;

const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new doctest::QtEnvironment);

struct Font {
  std::string path;
  const char* copyName;
};

std::vector<Font> fonts() {
  std::vector<Font> out;
  for (const char* name : {"DejaVuSans.ttf", "NotoSans-Regular.ttf", "NotoSansCJK-Regular.ttc"}) {
    const std::string path = quilltest::findFont(name);
    if (!path.empty()) out.push_back({path, path.back() == 'c' ? "font.ttc" : "font.ttf"});
  }
  return out;
}

// One edit per table: the value's path under the font node and its label.
struct Edit {
  const char* path;
  const char* label;
};

const Edit kEdits[] = {
    {"head/Struct/lowestRecPPEM", "head.13"},      {"hhea/Struct/lineGap", "hhea.3"},
    {"maxp/Struct/maxComponentDepth", "maxp.14"},  {"OS2/Struct/sTypoLineGap", "OS2.36"},
    {"vhea/Struct/lineGap", "vhea.3"},             {"hmtx/List#1/leftSideBearing", "hmtx#1.1"},
    {"vmtx/List#1/topSideBearing", "vmtx#1.1"},    {"VORG/Header/defaultVerticalOrigin", "VORG.Header.2"},
    {"gasp/List#0/rangeGaspBehaviour", "gasp#0.1"},
};

TEST(MetricNodeFonts, EveryValueShowsWhatFontToolsReads) {
  const std::vector<Font> all = fonts();
  ASSERT_FALSE(all.empty());
  for (const Font& font : all) {
    FontDoc f(font.path, font.copyName);
    ASSERT_NE(f.font(), nullptr) << font.path;
    const Lines oracle = fontToolsLines(font.path);
    ASSERT_GT(oracle.size(), 100u) << font.path;
    testing::internal::CaptureStdout();
    const Lines nodes = nodeLines(f.font());
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(differences(oracle, nodes), "") << font.path;
  }
}

TEST(MetricNodeFonts, OneEditPerTableChangesExactlyThatValue) {
  for (const Font& font : fonts()) {
    FontDoc f(font.path, font.copyName);
    Lines expected = fontToolsLines(font.path);
    testing::internal::CaptureStdout();
    int edits = 0;
    for (const Edit& e : kEdits) {
      QVYRffValue* v = f.value(e.path);
      if (!v || v->isReadOnly()) continue;
      const int next = e.label[0] == 'g' ? (v->intValue() ^ 1) : v->intValue() + 1;
      v->setIntValue(next);
      expected[e.label] = std::to_string(next);
      ++edits;
    }
    testing::internal::GetCapturedStdout();
    EXPECT_GE(edits, 5) << font.path;
    const std::string out = f.saveAs(font.path.back() == 'c' ? "saved.ttc" : "saved.ttf");
    ASSERT_FALSE(out.empty()) << font.path;
    Lines saved = fontToolsLines(out);
    for (const char* label : {"head.2", "head.7"}) saved[label] = expected[label];
    EXPECT_EQ(differences(expected, saved), "") << font.path;
  }
}

// The glyph repository keeps its own copy of the metrics, from which the
// editor, the viewers and the checker read: a row typed in reaches it before
// any save. In the CFF collection only the vertical rows of unchanged glyphs
// can be typed in.
TEST(MetricNodeFonts, TypedMetricRowsReachTheGlyphRepositoryAtOnce) {
  struct Case {
    const char* font;
    const char* copyName;
    const char* row;
    const char* column;
    bool vertical;
  };
  const Case cases[] = {
      {"DejaVuSans.ttf", "font.ttf", "hmtx/List#36", "advanceWidth", false},
      {"DejaVuSans.ttf", "font.ttf", "hmtx/List#36", "leftSideBearing", false},
      {"NotoSansCJK-Regular.ttc", "font.ttc", "vmtx/List#36", "advanceHeight", true},
      {"NotoSansCJK-Regular.ttc", "font.ttc", "vmtx/List#36", "topSideBearing", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.font) + " " + c.row + "/" + c.column);
    const std::string path = quilltest::findFont(c.font);
    if (path.empty()) continue;
    FontDoc f(path, c.copyName);
    GRX* repository = f.font()->glyphRepository();
    ASSERT_NE(repository, nullptr);
    QVYRffValue* v = f.value((std::string(c.row) + "/" + c.column).c_str());
    ASSERT_NE(v, nullptr);
    const int typed = v->intValue() + 17;
    testing::internal::CaptureStdout();
    v->setIntValue(typed);
    testing::internal::GetCapturedStdout();
    const GRXGlyph* g = grxGlyph(repository, 36);
    ASSERT_NE(g, nullptr);
    const bool advance = std::string(c.column).rfind("advance", 0) == 0;
    const int held = c.vertical ? (advance ? g->advanceHeight : g->tsb) : (advance ? g->advanceWidth : g->lsb);
    EXPECT_EQ(held, typed);
  }
}

}  // namespace

}  // namespace metricnodes_fonts_test
