// SVG glyph import: the hand-written drawings of tests/data/svg (path
// grammar, arcs, mixed segments, rectangles, shapes that add nothing,
// Illustrator drawings with nested transforms and a frame), the metric
// attributes and their 49-byte window, and the reader's failures.
#include "fontlib/owner.h"
#include "outline/kxbsvgimport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/testsupport.h"

namespace kxbsvgimport_test {

namespace {

struct P {
  int16_t l;
  float x, y;
  bool operator==(const P& o) const { return l == o.l && x == o.x && y == o.y; }
};

void PrintTo(const P& p, std::ostream* os) { *os << "{" << p.l << ", " << p.x << ", " << p.y << "}"; }

using Imported = SfntOwner<kxb, kxb_delete>;

Imported importFile(const std::string& path) { return Imported(kxb_import_svg(path.c_str())); }
Imported importData(const std::string& name) { return importFile(quilltest::dataPath("svg/" + name)); }

Imported importText(const std::string& name, const std::string& text) {
  const std::string path = quilltest::outputDir() + "/kxbsvgimport-" + name;
  std::ofstream(path, std::ios::binary) << text;
  return importFile(path);
}

std::vector<P> points(const kxb* b) {
  std::vector<P> out;
  for (int32_t i = 0; i < b->point_count; ++i) out.push_back({b->labels[i], b->x[i], b->y[i]});
  return out;
}

const char kHead[] = "<svg xmlns=\"http://www.w3.org/2000/svg\"";

TEST(SvgImport, Drawings) {
  const struct {
    const char* file;
    int user;  // user status
    int kind;
    std::vector<P> points;
  } cases[] = {
      {"grammar-cubic.svg", 0, KXB_KIND_BE,
       {{12, 10, 10},   {13, 60, 10},    {13, 60, 30},     {13, 10, 30},   {13, 10, 10},  // H, V, h, v
        {12, 110, 10},  {13, 130, 10},   {13, 150, 30},    {13, 110, 30},  {13, 110, 10},  // m after z, repeats
        {12, 10, 100},  {14, 10, 80},    {14, 40, 80},     {13, 40, 100},  {14, 40, 120},  // S reflects
        {14, 70, 120},  {13, 70, 100},   {13, 70, 150},    {13, 10, 150},  {13, 10, 100},  // exponents
        {12, 100, 100}, {13, 150.5f, 100.5f}, {13, 151, 130}, {13, 100, 100}}},            // "50.5.5"
      {"grammar-quad.svg", 0, KXB_KIND_QQ,
       {{12, 10, 10},  {14, 30, 0},    {13, 50, 10},   {14, 70, 20},  {13, 90, 10},  {14, 110, 20},
        {13, 90, 30},  {14, 70, 40},   {13, 50, 30},   {13, 10, 10},  {12, 20, 100}, {14, 60, 40},
        {13, 100, 100}, {14, 140, 160}, {13, 180, 100}, {13, 20, 100}}},
      {"arc.svg", 101, KXB_KIND_BE, {{12, 10, 10}, {13, 100, 10}, {13, 10, 90}, {13, 10, 10}}},
      {"mixed.svg", 100, 0, {}},
      {"rect.svg", 0, KXB_KIND_BE, {{12, 20, 30}, {13, 20, 150}, {13, 170, 150}, {13, 170, 30}, {13, 20, 30}}},
      {"shapes.svg", 0, KXB_KIND_BE,
       {{12, 10, 120}, {13, 50, 120}, {13, 50, 160}, {13, 10, 120},  // polygon
        {12, 100, 120}, {13, 140, 120}, {13, 140, 160}, {13, 100, 120},  // polyline, closed by the builder
        {12, 0, 0}, {13, 10, 0}, {13, 10, 10}, {13, 0, 0}}},  // use: moves followed only in Illustrator files
      // Illustrator: child transforms inside their parents' (rotate inside
      // translate, translate inside scale), then flipped about the frame.
      {"ai-rotated.svg", 0, KXB_KIND_BE,
       {{12, 0, 200}, {13, 0, 0}, {13, 200, 0}, {13, 200, 200}, {13, 0, 200},
        {12, 100, 150}, {13, 100, 110}, {13, 80, 110}, {13, 100, 150},
        {12, 20, 200}, {13, 30, 200}, {13, 30, 190}, {13, 20, 200}}},
      {"ai-noframe.svg", 1, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    Imported b = importData(c.file);
    ASSERT_TRUE(b);
    EXPECT_EQ(kxb_get_user_status(b.get()), c.user);
    if (c.kind) {
      EXPECT_EQ(kxb_get_kind(b.get()), c.kind);
    }
    EXPECT_EQ(points(b.get()), c.points);
  }
}

TEST(SvgImport, NestingPastTheStackRefusesPushesAndStaysBalanced) {
  testing::internal::CaptureStderr();
  Imported b = importData("ai-nested.svg");
  const std::string err = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(b);
  EXPECT_EQ(kxb_get_status(b.get()), 0);
  // svg, the outer group and 16 inner groups fill the stack; two groups and
  // the path inside them are refused.
  size_t refused = 0;
  for (size_t at = err.find("Max. nesting"); at != std::string::npos; at = err.find("Max. nesting", at + 1))
    ++refused;
  EXPECT_EQ(refused, 3u);
  EXPECT_EQ(err.find("without"), std::string::npos) << err;
  // The deep path keeps the moves that were taken (16 and the outer 100);
  // its sibling after the nest still gets the outer group's move.
  const std::vector<P> got = points(b.get());
  ASSERT_EQ(got.size(), 13u);
  EXPECT_EQ(std::vector<P>(got.begin() + 5, got.end()),
            (std::vector<P>{{12, 16, 100}, {13, 26, 100}, {13, 26, 90}, {13, 16, 100},
                            {12, 50, 100}, {13, 60, 100}, {13, 60, 90}, {13, 50, 100}}));
}

TEST(SvgImport, MetricAttributes) {
  const std::string path = "<path d=\"M10 20L110 20L110 220z\"/></svg>";
  const struct {
    const char* name;
    std::string text;
    int upm;
    double advance, lsb, advanceHeight, tsb;
  } cases[] = {
      {"upm", std::string(kHead) + "><font horiz-origin-x=\"4\" horiz-adv-x=\"600\"/>"
                                   "<font-face units-per-em=\"2048\"/><glyph vert-origin-y=\"900\" vert-adv-y=\"1100\"/>" +
                  path,
       2048, 600, 6, 1100, 680},
      {"viewbox", std::string(kHead) + " viewBox=\"0 0 1000 2048\">" + path, 2048, 2048, 10, 2048, -220},
      {"none", std::string(kHead) + ">" + path, 1000, 1000, 10, 1000, -220},
      {"halves", std::string(kHead) + "><font-face units-per-em=\"999.5\"/>" + path, 1000, 999.5, 10, 999.5, -220},
      // Values in single quotes, or ending past the 49-byte window, are not
      // found.
      {"quotes", std::string(kHead) + "><font-face units-per-em='2048'/>" + path, 1000, 1000, 10, 1000, -220},
      {"window", std::string(kHead) + "><font horiz-adv-x=\"                                    600\"/>" + path,
       1000, 1000, 10, 1000, -220},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Imported b = importText(std::string(c.name) + ".svg", c.text);
    ASSERT_TRUE(b);
    EXPECT_EQ(kxb_get_status(b.get()), 0);
    EXPECT_EQ(b->units_per_em, c.upm);
    EXPECT_DOUBLE_EQ(b->advance_width, c.advance);
    EXPECT_DOUBLE_EQ(b->lsb, c.lsb);
    EXPECT_DOUBLE_EQ(b->advance_height, c.advanceHeight);
    EXPECT_DOUBLE_EQ(b->tsb, c.tsb);
  }
}

TEST(SvgImport, AttributeWindow) {
  const struct {
    std::string text;
    const char* value;  // null: not found
  } cases[] = {
      {"font-family=\"Serif\" ", "Serif"},
      {"font-family=\"" + std::string(35, 'a') + "\" ", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"},  // quote at 48
      {"font-family=\"" + std::string(36, 'a') + "\" ", nullptr},  // closing quote at 49
      {"font-family=\"Serif\"", nullptr},                            // nothing follows the closing quote
      {"font-family='Serif' ", nullptr},
      {"font-family=\"\" ", ""},
      {"font-family=\"Seri", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    size_t len = 0;
    const char* v = kxb_svg_attribute_value(c.text.data(), c.text.data() + c.text.size(), &len);
    if (!c.value) {
      EXPECT_EQ(v, nullptr);
      continue;
    }
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(std::string(v, len), c.value);
  }
  EXPECT_EQ(kxb_svg_copy_text("abc", 0), nullptr);
  EXPECT_EQ(kxb_svg_copy_text(std::string(32768, 'a').c_str(), 32768), nullptr);
  char* t = kxb_svg_copy_text(std::string(32767, 'a').c_str(), 32767);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(std::string(t).size(), 32767u);
  std::free(t);
  const char data[] = "abcabd";
  EXPECT_EQ(kxb_svg_find(data, 6, "abd", 3), data + 3);
  EXPECT_EQ(kxb_svg_find(data, 5, "abd", 3), nullptr);  // would end past the data
}

TEST(SvgImport, ReaderFailuresEmptyTheOutline) {
  const std::string ok = "<path d=\"M0 0L10 0L10 10z\"/>";
  const struct {
    const char* name;
    std::string text;
    int user;
  } cases[] = {
      {"malformed", std::string(kHead) + ">" + ok, 14},  // no end tag
      {"badpath", std::string(kHead) + "><path d=\"M0 0L10 0L10 10zQ\"/></svg>", 14},
      {"infinite", std::string(kHead) + "><path d=\"M0 0L1e39 0L10 10z\"/></svg>", 14},
      {"notfloat", std::string(kHead) + "><path d=\"M0 0L4e38 0L10 10z\"/></svg>", 14},
      {"unclosed", "<svg><defs><glyph\td=\"M0 0L10 0L10 10z\"", 13},
      {"empty", "", 14},
      // Illustrator transforms that leave the float range.
      {"overflow",
       "<!-- Adobe Illustrator -->" + std::string(kHead) +
           "><rect width=\"1\" height=\"1\"/><g transform=\"scale(1e30)\"><path d=\"M0 0L1e30 0L1 1z\"/></g></svg>",
       14},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::internal::CaptureStderr();
    Imported b = importText(std::string(c.name) + ".svg", c.text);
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(b);
    EXPECT_EQ(kxb_get_user_status(b.get()), c.user);
    EXPECT_EQ(b->point_count, 0);
  }
  testing::internal::CaptureStderr();
  Imported missing = importFile(quilltest::outputDir() + "/no/such/file.svg");
  EXPECT_NE(testing::internal::GetCapturedStderr().find(">>> ERROR: Cannot open"), std::string::npos);
  EXPECT_EQ(kxb_get_user_status(missing.get()), 11);
}

TEST(SvgImport, SvgFontDocumentWithoutPathDataIsEmpty) {
  Imported b = importText("nopath.svg", std::string(kHead) + "><defs><font horiz-adv-x=\"500\"/></defs></svg>");
  ASSERT_TRUE(b);
  EXPECT_EQ(kxb_get_status(b.get()), 0);
  EXPECT_EQ(b->point_count, 0);
  EXPECT_EQ(kxb_get_kind(b.get()), KXB_KIND_BE);
  EXPECT_DOUBLE_EQ(b->advance_width, 500);
}

TEST(SvgImport, EntitiesAndExternalDocumentsAreNotRead) {
  // An entity defined in the document is left as a reference (its path data
  // never reaches the outline); an external entity is not fetched.
  const std::string text =
      "<?xml version=\"1.0\"?>\n<!DOCTYPE svg [<!ENTITY d \"M0 0L10 0L10 10z\">"
      "<!ENTITY x SYSTEM \"file:///etc/passwd\">]>\n" +
      std::string(kHead) + "><path d=\"&d;\"/><text>&x;</text></svg>";
  Imported b = importText("entities.svg", text);
  ASSERT_TRUE(b);
  EXPECT_EQ(kxb_get_status(b.get()), 0);
  EXPECT_EQ(b->point_count, 0);
}

}  // namespace

}  // namespace kxbsvgimport_test
