// SVG import against independent views: the SVG exports of real glyphs come
// back with their points and metrics, and the hand-written drawings import
// as rsvg-convert renders them.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "fontlib/owner.h"
#include "outline/kxbexport.h"
#include "outline/kxbsvgimport.h"
#include "tests/outline/testfonts.h"
#include "tests/support/testsupport.h"
#include "tools/outline-cli/ftload.h"

namespace kxbsvgimport_fonts_test {

namespace {

using outlinetest::testFont;

using Imported = SfntOwner<kxb, kxb_delete>;

bool onCurve(int16_t l) { return l != KXB_CONTROL; }

class SvgRoundTrip : public ::testing::TestWithParam<const char*> {};

// Every glyph (a fixed sample unless QUILL_FULL_SWEEPS is set) exported in
// both forms and imported again.
TEST_P(SvgRoundTrip, ExportsImportWithTheirPointsAndMetrics) {
  const std::string path = testFont(GetParam());
  FtGlyphSource src;
  ASSERT_TRUE(src.open(path));
  const std::string dir = quilltest::outputDir() + "/kxbsvgimport_fonts";
  ASSERT_EQ(std::system(("mkdir -p '" + dir + "'").c_str()), 0);
  const int n = src.glyphCount();
  const int upm = src.unitsPerEm();
  int glyphs = 0, pointsSeen = 0;
  double worst = 0;
  for (int g = 0; g < n; ++g) {
    if (!quilltest::inSweep(size_t(g), size_t(n), 400)) continue;
    KxbPtr b;
    ASSERT_EQ(src.load(unsigned(g), b.get()), 0) << g;
    if (b->point_count == 0) continue;
    // The source as the exporter writes it: implied points explicit, each
    // contour starting on the curve.
    const int kind = kxb_get_kind(b.get());
    KxbPtr want(b);
    ASSERT_EQ(kxb_export_outline_form(want.get(), kind), 0);
    ++glyphs;
    // A drawing of lines only says nothing of its kind: it comes back cubic.
    bool curves = false;
    for (int32_t i = 0; i < want->point_count; ++i) curves = curves || want->labels[i] == KXB_CONTROL;
    for (int form : {1, 2}) {
      SCOPED_TRACE("glyph " + std::to_string(g) + " form " + std::to_string(form));
      const std::string file = dir + "/g.svg";
      ASSERT_EQ(kxb_export_svg(b.get(), form, src.ascender(), src.descender(), "F", "g", file.c_str()), 0);
      Imported got(kxb_import_svg(file.c_str()));
      ASSERT_TRUE(got);
      ASSERT_EQ(kxb_get_status(got.get()), 0);
      EXPECT_EQ(kxb_get_kind(got.get()), curves ? kind : KXB_KIND_BE);
      ASSERT_EQ(got->point_count, want->point_count);
      for (int32_t i = 0; i < want->point_count; ++i) {
        EXPECT_EQ(got->labels[i] == KXB_START, want->labels[i] == KXB_START) << i;
        EXPECT_EQ(onCurve(got->labels[i]), onCurve(want->labels[i])) << i;
        const double d = std::max(std::fabs(got->x[i] - want->x[i]), std::fabs(got->y[i] - want->y[i]));
        worst = std::max(worst, d);
        ASSERT_LE(d, 0.5) << i;
      }
      pointsSeen += want->point_count;
      EXPECT_EQ(got->units_per_em, upm);
      // Form 1 carries the glyph's own origin and advance; form 2's font
      // element comes first and gives 0 and the units per em.
      EXPECT_NEAR(got->lsb, form == 1 ? b->lsb : kxb_get_xmin(got.get()), 0.5);
      EXPECT_NEAR(got->advance_width, form == 1 ? b->advance_width : upm, 0.5);
      EXPECT_NEAR(got->advance_height, b->advance_height, 0.5);
      EXPECT_NEAR(got->tsb, b->tsb, 1.0);  // the vertical origin is written rounded, as is yMax
    }
  }
  std::printf("%s: %d glyphs, %d points per form, worst %.3f units\n", GetParam(), glyphs, pointsSeen / 2, worst);
  EXPECT_GT(glyphs, 100);
}

INSTANTIATE_TEST_SUITE_P(Fonts, SvgRoundTrip, ::testing::Values("DejaVuSans.ttf", "lmroman10-regular.otf"));

std::string run(const std::string& cmd, int* status) {
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  if (!p) return out;
  char buf[4096];
  size_t k;
  while ((k = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, k);
  *status = pclose(p);
  return out;
}

// The transform-free drawings, imported and filled (nonzero, as SVG fills),
// against rsvg-convert's render of the file, 4 pixels per unit.
TEST(SvgImportRender, DrawingsMatchRsvg) {
  int status = 0;
  if (run("command -v rsvg-convert", &status).empty()) GTEST_SKIP() << "rsvg-convert is not installed";
  const std::string dir = quilltest::outputDir() + "/kxbsvgimport_render";
  ASSERT_EQ(std::system(("mkdir -p '" + dir + "'").c_str()), 0);
  const int S = 4, P = 200 * S;
  for (const char* name : {"grammar-cubic.svg", "grammar-quad.svg", "rect.svg"}) {
    SCOPED_TRACE(name);
    const std::string svg = quilltest::dataPath(std::string("svg/") + name), png = dir + "/" + name + ".png";
    const std::string out = run("rsvg-convert -w " + std::to_string(P) + " -h " + std::to_string(P) + " -o '" + png +
                                    "' '" + svg + "' 2>&1",
                                &status);
    ASSERT_EQ(status, 0) << out;
    QImage theirs(QString::fromStdString(png));
    ASSERT_FALSE(theirs.isNull());
    theirs = theirs.convertToFormat(QImage::Format_ARGB32);

    Imported b(kxb_import_svg(svg.c_str()));
    ASSERT_TRUE(b);
    ASSERT_EQ(kxb_get_status(b.get()), 0);
    const bool quad = kxb_get_kind(b.get()) == KXB_KIND_QQ;
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    const int16_t* l = b->labels;
    const float* x = b->x;
    const float* y = b->y;
    for (int32_t i = 0; i < b->point_count; ++i) {
      if (l[i] == KXB_START) {
        path.moveTo(x[i], y[i]);
      } else if (l[i] != KXB_CONTROL) {
        path.lineTo(x[i], y[i]);
      } else if (quad && i + 1 < b->point_count) {
        path.quadTo(x[i], y[i], x[i + 1], y[i + 1]);
        ++i;
      } else if (i + 2 < b->point_count) {
        path.cubicTo(x[i], y[i], x[i + 1], y[i + 1], x[i + 2], y[i + 2]);
        i += 2;
      }
    }
    QImage ours(P, P, QImage::Format_ARGB32);
    ours.fill(Qt::transparent);
    {
      QPainter p(&ours);
      p.setRenderHint(QPainter::Antialiasing);
      p.scale(S, S);
      p.fillPath(path, Qt::black);
    }
    long ink = 0, differ = 0;
    for (int py = 0; py < P; ++py)
      for (int px = 0; px < P; ++px) {
        const bool a = qAlpha(theirs.pixel(px, py)) >= 128, c = qAlpha(ours.pixel(px, py)) >= 128;
        ink += a;
        differ += a != c;
      }
    ASSERT_GT(ink, 1000);
    EXPECT_LT(double(differ), 0.01 * double(ink)) << differ << " of " << ink;
  }
}

}  // namespace

}  // namespace kxbsvgimport_fonts_test
