// The glyf bridge: simple glyphs drawn into the outline buffer, component
// transforms, and glyph data made by the glyph encoder read back by
// fontTools.
#include "outline/glyfbridge.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "hinting/install.h"
#include "tests/hinting/glyffont.h"
#include "outline/kxbpath.h"
#include "tests/support/testsupport.h"

namespace glyfbridge_test {

namespace {

struct P {
  int16_t l;
  float x, y;
  bool operator==(const P& o) const { return l == o.l && x == o.x && y == o.y; }
};
void PrintTo(const P& p, std::ostream* os) { *os << "{" << p.l << ", " << p.x << ", " << p.y << "}"; }

std::vector<P> draw(std::vector<SfntGlyfContour> contours, std::vector<SfntGlyfPoint> points, KxbPtr& b) {
  SfntGlyfSimple g{};
  g.numberOfContours = uint16_t(contours.size());
  g.Contours = contours.data();
  g.numberOfPoints = uint16_t(points.size());
  g.Points = points.data();
  kxb_set_kind(b.get(), KXB_KIND_QQ);
  kxb_path_begin(b.get());
  EXPECT_EQ(kxb_draw_glyf_simple(b.get(), &g), 0);
  kxb_path_end(b.get());
  std::vector<P> out;
  for (int32_t i = 0; i < b->point_count; ++i) out.push_back({b->labels[i], b->x[i], b->y[i]});
  return out;
}

TEST(GlyfBridge, SimpleGlyphs) {
  const struct {
    const char* name;
    std::vector<SfntGlyfContour> contours;
    std::vector<SfntGlyfPoint> points;
    std::vector<P> want;
  } cases[] = {
      {"triangle", {{0, 2}}, {{0, 0, 1}, {100, 0, 1}, {-50, 100, 1}},
       {{12, 0, 0}, {13, 100, 0}, {13, 50, 100}, {13, 0, 0}}},
      // Off-curve start: closed by a control point at the start.
      {"off start", {{0, 2}}, {{10, 0, 0}, {90, 0, 1}, {0, 100, 1}},
       {{12, 10, 0}, {13, 100, 0}, {13, 100, 100}, {14, 10, 0}}},
      // The position runs on across contours.
      {"two contours", {{0, 1}, {2, 3}}, {{10, 10, 1}, {10, 0, 1}, {5, 5, 1}, {0, 10, 0}},
       {{12, 10, 10}, {13, 20, 10}, {13, 10, 10}, {12, 25, 15}, {14, 25, 25}, {13, 25, 15}}},
      // A range ending at the point count stops the drawing; so does a
      // range that runs backwards.
      {"bad last", {{0, 1}, {2, 4}}, {{0, 0, 1}, {10, 0, 1}, {0, 10, 1}, {0, 10, 1}},
       {{12, 0, 0}, {13, 10, 0}, {13, 0, 0}}},
      {"backwards", {{0, 1}, {3, 2}}, {{0, 0, 1}, {10, 0, 1}, {0, 10, 1}, {0, 10, 1}},
       {{12, 0, 0}, {13, 10, 0}, {13, 0, 0}}},
      {"no points", {}, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    KxbPtr b;
    EXPECT_EQ(draw(c.contours, c.points, b), c.want);
  }
}

TEST(GlyfBridge, ComponentTransforms) {
  const struct {
    const char* name;
    SfntGlyfComponent comp;
    float want[6];
  } cases[] = {
      {"offsets", {SFNT_COMP_ARGS_ARE_XY, 3, 50, -20, 16384, 0, 0, 16384}, {1, 0, 0, 1, 50, -20}},
      {"point matching", {0, 3, 50, -20, 16384, 0, 0, 16384}, {1, 0, 0, 1, 0, 0}},
      {"mirror", {SFNT_COMP_ARGS_ARE_XY, 3, 0, 0, 16384, 0, 0, -16384}, {1, 0, 0, -1, 0, 0}},
      {"2x2", {SFNT_COMP_ARGS_ARE_XY, 3, 1, 2, 8192, 4096, -4096, 16384}, {0.5f, 0.25f, -0.25f, 1, 1, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    float v[6] = {9, 9, 9, 9, 9, 9};
    EXPECT_EQ(kxb_glyf_component_transform(&c.comp, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]), 0);
    for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(v[i], c.want[i]) << i;
  }
  float a = 0, e = 9;
  EXPECT_EQ(kxb_glyf_component_transform(nullptr, &a, nullptr, nullptr, nullptr, &e, nullptr), 0);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(e, 0);
}

TEST(GlyfBridge, EncodedDataReadsBackInFontTools) {
  hinting_install();
  // An empty buffer encodes as an empty glyph.
  KxbPtr empty;
  uint8_t* data = reinterpret_cast<uint8_t*>(1);
  uint32_t length = 7;
  EXPECT_EQ(kxb_glyf_data(empty.get(), &data, &length), 0);
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(length, 0u);

  // Two contours, one starting off the curve, coordinates to round, a long
  // run of equal flags and deltas beyond a byte.
  KxbPtr b;
  std::vector<SfntGlyfPoint> pts = {{10, 0, 0}, {90, 0, 1}, {0, 100, 1}, {0, 0, 1}};
  for (int i = 0; i < 300; ++i) pts.push_back({int16_t(i % 2 ? -397 : 400), int16_t(i % 2 ? -299 : 300), 1});
  draw({{0, 2}, {3, 303}}, pts, b);
  b->x[1] += 0.5f;  // rounds away from zero
  b->y[2] -= 0.4f;
  hintingtest::keepLeftEdge(b.get());
  ASSERT_EQ(kxb_glyf_data(b.get(), &data, &length), 0);
  ASSERT_NE(data, nullptr);
  const std::string file = quilltest::outputDir() + "/glyfbridge.bin";
  ASSERT_TRUE(quilltest::writeFile(file, std::vector<uint8_t>(data, data + length)));
  std::free(data);
  const char* script = R"(
import sys
from fontTools.ttLib.tables._g_l_y_f import Glyph
g = Glyph(open(sys.argv[1], 'rb').read())
g.expand(None)
print(g.numberOfContours, list(g.endPtsOfContours), len(g.program.getBytecode()))
c = g.coordinates
print(' '.join('%d,%d,%d' % (c[i][0], c[i][1], g.flags[i] & 1) for i in range(len(c))))
print(g.xMin, g.yMin, g.xMax, g.yMax)
)";
  int code = -1;
  const std::string out = quilltest::runPython(script, {file}, &code);
  ASSERT_EQ(code, 0) << out;
  // Expected: the drawn points without each contour's closing repeat, a
  // start off the curve when its closing point is a control.
  std::string pointsText, endsText;
  int written = 0;
  for (int32_t first = 0; first < b->point_count;) {
    int32_t close = first + 1;
    while (close + 1 < b->point_count && b->labels[close + 1] != KXB_START) ++close;
    for (int32_t i = first; i < close; ++i) {
      const bool on = i == first ? b->labels[close] != KXB_CONTROL : b->labels[i] != KXB_CONTROL;
      if (!pointsText.empty()) pointsText += ' ';
      pointsText += std::to_string(std::lround(b->x[i])) + "," + std::to_string(std::lround(b->y[i])) + "," +
                    (on ? "1" : "0");
      ++written;
    }
    endsText += (endsText.empty() ? "" : ", ") + std::to_string(written - 1);
    first = close + 1;
  }
  std::istringstream lines(out);
  std::string header, coords;
  std::getline(lines, header);
  std::getline(lines, coords);
  EXPECT_EQ(header, "2 [" + endsText + "] 0");
  EXPECT_EQ(coords, pointsText);
  EXPECT_NE(pointsText.find("101,0,1 100,100,1"), std::string::npos);
}

}  // namespace

}  // namespace glyfbridge_test
