// The editable outline on real glyphs: selection modes on DejaVuSans "B"
// and "O", cubic drags on Latin Modern "o", contours of the quadratic "O"
// appended to a cubic glyph against fontTools' cubic elevation, and removal
// of the whole glyph.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "outline/kxb.h"
#include "outlinemodel/coordinatetransform.h"
#include "outlinemodel/glyphoutline.h"
#include "tests/outline/testfonts.h"
#include "tests/support/testsupport.h"
#include "tools/outline-cli/ftload.h"

namespace glyphoutline_fonts_test {
namespace {

// Glyph ids of characters, and with "elevate" the glyph's contours with
// every quadratic segment raised to a cubic one, scaled by a factor: one
// line per contour, "x,y" points, on-curve and control points in order,
// without the closing repetition.
const char* kScript = R"PY(
import sys
from fontTools.ttLib import TTFont
from fontTools.pens.basePen import BasePen
font = TTFont(sys.argv[1])
cmap = font.getBestCmap()
if sys.argv[2] == "gid":
    print(" ".join(str(font.getGlyphID(cmap[ord(c)])) for c in sys.argv[3]))
    sys.exit(0)
scale = float(sys.argv[4])
class Pen(BasePen):
    def __init__(self, gs):
        BasePen.__init__(self, gs)
        self.contours = []
    def _moveTo(self, p):
        self.contours.append([p])
    def _lineTo(self, p):
        self.contours[-1].append(p)
    def _curveToOne(self, a, b, c):
        self.contours[-1] += [a, b, c]
    def _closePath(self):
        c = self.contours[-1]
        if len(c) > 1 and c[-1] == c[0]:
            c.pop()
gs = font.getGlyphSet()
pen = Pen(gs)
gs[cmap[ord(sys.argv[3])]].draw(pen)
for c in pen.contours:
    print(" ".join("%.4f,%.4f" % (x * scale, y * scale) for x, y in c))
)PY";

std::vector<unsigned> gidsOf(const std::string& font, const std::string& chars) {
  int code = -1;
  std::istringstream in(quilltest::runPython(kScript, {font, "gid", chars}, &code));
  EXPECT_EQ(code, 0);
  std::vector<unsigned> gids;
  unsigned g;
  while (in >> g) gids.push_back(g);
  EXPECT_EQ(gids.size(), chars.size());
  return gids;
}

std::unique_ptr<QVYROutline> load(FtGlyphSource& src, unsigned gid) {
  KxbPtr b;
  EXPECT_EQ(src.load(gid, b.get()), 0);
  return std::unique_ptr<QVYROutline>(QVYROutline::fromKxb(b.get()));
}

std::string captured(const std::function<void()>& f) {
  testing::internal::CaptureStdout();
  f();
  return testing::internal::GetCapturedStdout();
}

TEST(GlyphOutlineFonts, SelectionModesOnBAndO) {
  const std::string font = outlinetest::testFont("DejaVuSans.ttf");
  const std::vector<unsigned> gids = gidsOf(font, "BO");
  ASSERT_EQ(gids.size(), 2u);
  FtGlyphSource src;
  ASSERT_TRUE(src.open(font));
  std::unique_ptr<QVYROutline> b = load(src, gids[0]);
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(b->outlineType(), 1);
  ASSERT_EQ(b->contourCount(), 3);
  // The outer contour of "B" holds both counters.
  int outer = -1;
  for (int i = 0; i < 3; ++i) {
    int inside = 0;
    for (int j = 0; j < 3; ++j) inside += j != i && b->contourInside(j, i);
    if (inside == 2) outer = i;
  }
  ASSERT_NE(outer, -1);
  int first, last;
  ASSERT_TRUE(b->contourRange(outer, &first, &last));
  // One point selects its whole contour in mode 2; mode 3 adds the counters.
  b->setSelection(QVYROutlineSelection(uint32_t(first + 1), uint32_t(first + 1), QVYROutlineSelection::Contours));
  EXPECT_EQ(b->selectedContours(), QVYROutlineSelection(uint32_t(outer), uint32_t(outer), 1));
  EXPECT_EQ(b->selectedPoints(), QVYROutlineSelection(uint32_t(first), uint32_t(last), 1));
  b->selection().setMode(QVYROutlineSelection::ContoursInside);
  EXPECT_EQ(b->selectedContours(), QVYROutlineSelection(0, 2, 1));
  // A counter in mode 3 is only itself.
  const int counter = outer == 0 ? 1 : 0;
  int cf, cl;
  ASSERT_TRUE(b->contourRange(counter, &cf, &cl));
  b->setSelection(QVYROutlineSelection(uint32_t(cf), uint32_t(cf), QVYROutlineSelection::ContoursInside));
  EXPECT_EQ(b->selectedContours(), QVYROutlineSelection(uint32_t(counter), uint32_t(counter), 1));
  // Mode 4 takes everything without any range.
  b->setSelection(QVYROutlineSelection(QVYROutlineSelection::WholeGlyph));
  EXPECT_EQ(b->selectedContours(), QVYROutlineSelection(0, 2, 1));
  const int* flags = b->selectedPointFlags();
  int ones = 0;
  for (int i = 0; i < b->pointCount(); ++i) ones += flags[i];
  EXPECT_EQ(ones, b->pointCount());

  // "O": the counter beside nothing else; removal in mode 4 empties it.
  std::unique_ptr<QVYROutline> o = load(src, gids[1]);
  ASSERT_NE(o, nullptr);
  ASSERT_EQ(o->contourCount(), 2);
  o->setSelection(QVYROutlineSelection(QVYROutlineSelection::WholeGlyph));
  EXPECT_TRUE(captured([&] { o->removeSelected(); }).find("[ERROR]") == std::string::npos);
  EXPECT_EQ(o->contourCount(), 0);
  EXPECT_EQ(o->selection().rangeCount(), 0u);
  EXPECT_EQ(o->selection().mode(), QVYROutlineSelection::WholeGlyph);
}

TEST(GlyphOutlineFonts, CubicDragsOnLatinModernO) {
  const std::string font = outlinetest::testFont("lmroman10-regular.otf");
  FtGlyphSource src;
  ASSERT_TRUE(src.open(font));
  std::unique_ptr<QVYROutline> o = load(src, gidsOf(font, "o")[0]);
  ASSERT_NE(o, nullptr);
  ASSERT_EQ(o->outlineType(), 2);
  QVYRCoordinateTransform t;
  auto dragBy = [&](QVYROutline& g, int i, double dx, double dy) {
    double X = 0, Y = 0;
    t.toDevice(g.xCoordinates()[i] + dx, g.yCoordinates()[i] + dy, &X, &Y);
    return captured([&] { g.movePoint(i, X, Y, t); });
  };
  const int16_t* l = o->labels();
  // A control point whose anchor has a control point on its other side.
  int first, last, control = -1, anchor = -1, opposite = -1;
  ASSERT_TRUE(o->contourRange(0, &first, &last));
  for (int i = first + 1; i < last - 2 && control < 0; ++i)
    if (l[i] == KXB_CONTROL && l[i + 1] != KXB_CONTROL && l[i + 2] == KXB_CONTROL) {
      control = i, anchor = i + 1, opposite = i + 2;
    }
  ASSERT_GE(control, 0);
  const float* x = o->xCoordinates();
  const float* y = o->yCoordinates();
  const double ax = x[anchor], ay = y[anchor];
  const double m = std::hypot(x[opposite] - ax, y[opposite] - ay);
  EXPECT_EQ(dragBy(*o, control, 13, -7), "");
  x = o->xCoordinates();
  y = o->yCoordinates();
  const double ux = x[control] - ax, uy = y[control] - ay, vx = x[opposite] - ax, vy = y[opposite] - ay;
  EXPECT_NEAR(std::hypot(vx, vy), m, 1e-4 * std::max(1.0, m));
  // On the line through the anchor, on the other side.
  EXPECT_NEAR(ux * vy - uy * vx, 0, 1e-4 * std::hypot(ux, uy) * std::max(1.0, m));
  EXPECT_LT(ux * vx + uy * vy, 0);

  // A soft anchor moved by (5, -3) takes both neighbours along.
  std::unique_ptr<QVYROutline> s = load(src, gidsOf(font, "o")[0]);
  int soft = -1;
  for (int i = first + 3; i < last - 3 && soft < 0; ++i)
    if (s->labels()[i] == KXB_SOFT) soft = i;
  if (soft < 0) {
    // Mark one: the library keeps the label as given.
    for (int i = first + 3; i < last - 3 && soft < 0; ++i)
      if (s->labels()[i] == KXB_ANCHOR && s->labels()[i - 1] == KXB_CONTROL && s->labels()[i + 1] == KXB_CONTROL)
        soft = i;
    ASSERT_GE(soft, 0);
    s->labels()[soft] = KXB_SOFT;
  }
  const float px = s->xCoordinates()[soft - 1], nx = s->xCoordinates()[soft + 1];
  const float py = s->yCoordinates()[soft - 1], ny = s->yCoordinates()[soft + 1];
  EXPECT_EQ(dragBy(*s, soft, 5, -3), "");
  EXPECT_NEAR(s->xCoordinates()[soft - 1], px + 5, 1e-3);
  EXPECT_NEAR(s->yCoordinates()[soft - 1], py - 3, 1e-3);
  EXPECT_NEAR(s->xCoordinates()[soft + 1], nx + 5, 1e-3);
  EXPECT_NEAR(s->yCoordinates()[soft + 1], ny - 3, 1e-3);

  // The three warnings: a control point at the contour's end, a soft
  // anchor next to the start, the start point.
  std::unique_ptr<QVYROutline> w = load(src, gidsOf(font, "o")[0]);
  const int n = w->charNumber();
  const std::string order = "[WARNING] invalid bezier point order in character " + std::to_string(n) + ".";
  w->labels()[last] = KXB_CONTROL;
  EXPECT_NE(dragBy(*w, last, 1, 1).find(order), std::string::npos);
  w->labels()[last] = KXB_ANCHOR;
  w->labels()[first + 1] = KXB_SOFT;
  const float keep = w->xCoordinates()[first + 2];
  EXPECT_NE(dragBy(*w, first + 1, 1, 1).find(order), std::string::npos);
  EXPECT_EQ(w->xCoordinates()[first + 2], keep);
  EXPECT_NE(dragBy(*w, first, 1, 1).find("[WARNING] possibly open contour in character " + std::to_string(n) + "."),
            std::string::npos);
}

TEST(GlyphOutlineFonts, QuadraticContoursAppendedToACubicGlyph) {
  const std::string dejavu = outlinetest::testFont("DejaVuSans.ttf");
  const std::string lm = outlinetest::testFont("lmroman10-regular.otf");
  FtGlyphSource q, c;
  ASSERT_TRUE(q.open(dejavu));
  ASSERT_TRUE(c.open(lm));
  std::unique_ptr<QVYROutline> o = load(q, gidsOf(dejavu, "O")[0]);
  std::unique_ptr<QVYROutline> target = load(c, gidsOf(lm, "l")[0]);
  ASSERT_NE(o, nullptr);
  ASSERT_NE(target, nullptr);
  ASSERT_TRUE(target->acceptsType(o->typeName()));
  const int before = target->contourCount();
  o->setSelection(QVYROutlineSelection(QVYROutlineSelection::WholeGlyph));
  EXPECT_EQ(captured([&] { target->appendSelectedContours(o.get()); }), "");
  ASSERT_EQ(target->contourCount(), before + 2);
  EXPECT_EQ(target->unitsPerEm(), 1000);
  // The appended contours are the selection.
  int f0, l0, f1, l1;
  ASSERT_TRUE(target->contourRange(before, &f0, nullptr));
  ASSERT_TRUE(target->contourRange(before + 1, nullptr, &l1));
  ASSERT_TRUE(target->contourRange(before, nullptr, &l0));
  ASSERT_TRUE(target->contourRange(before + 1, &f1, nullptr));
  EXPECT_EQ(target->selectedPoints(), QVYROutlineSelection(uint32_t(f0), uint32_t(l1), 1));

  int code = -1;
  std::istringstream want(quilltest::runPython(kScript, {dejavu, "elevate", "O", std::to_string(1000.0 / 2048)}, &code));
  ASSERT_EQ(code, 0);
  std::string line;
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    ASSERT_TRUE(std::getline(want, line));
    std::vector<std::pair<double, double>> expected;
    std::istringstream in(line);
    std::string item;
    while (in >> item) {
      double px, py;
      ASSERT_EQ(std::sscanf(item.c_str(), "%lf,%lf", &px, &py), 2);
      expected.emplace_back(px, py);
    }
    const int f = k == 0 ? f0 : f1, e = k == 0 ? l0 : l1;
    std::vector<std::pair<double, double>> ours;
    for (int i = f; i < e; ++i) ours.emplace_back(target->xCoordinates()[i], target->yCoordinates()[i]);
    ASSERT_EQ(ours.size(), expected.size());
    // The same cycle, possibly from another start.
    bool found = false;
    for (size_t shift = 0; shift < ours.size() && !found; ++shift) {
      bool same = true;
      for (size_t i = 0; i < ours.size() && same; ++i) {
        const auto& a = ours[(i + shift) % ours.size()];
        same = std::fabs(a.first - expected[i].first) <= 1e-3 && std::fabs(a.second - expected[i].second) <= 1e-3;
      }
      found = same;
    }
    EXPECT_TRUE(found) << line;
  }
}

}  // namespace
}  // namespace glyphoutline_fonts_test
