// Glyph painting on a font made in code: the coverage blend, status colours,
// pens by device resolution, marker shapes, point numbers and the device
// rectangles of the glyph, its box and its selection.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <limits>
#include <memory>

#include "glyphmodel/character.h"
#include "outline/kxb.h"
#include "outlinemodel/glyphoutline.h"
#include "tests/glyphmodel/fakefont.h"
#include "tests/nodes/apptesting.h"
#include "tests/outlinemodel/recordingdevice.h"

namespace characterpaint_test {

namespace {

// QPixmap and painted text need a Qt application object, so the environment is registered during
// static initialization and set up before the first test runs.
auto* const environment = ::testing::AddGlobalTestEnvironment(new quilltest::ApplicationEnvironment);

using quilltest::FakeFont;
using Settings = QVYRCharDisplaySettings;

// An 8-bit glyph image as the font document makes them: the index is the
// coverage, the colour table runs from white to black.
QImage coverageImage(const std::vector<int>& coverage) {
  QImage image(int(coverage.size()), 1, QImage::Format_Indexed8);
  // The table inverts the index: coverage 0 is white, 255 is black and 100 is the grey 155. A
  // blend that read colours instead of indices would therefore get the opposite weights.
  QList<QRgb> table(256);
  for (int i = 0; i < 256; ++i) table[i] = qRgb(255 - i, 255 - i, 255 - i);
  image.setColorTable(table);
  // The image has one row with a pixel for each value. Values must lie in 0 to 255, as the cast to
  // uchar would wrap anything else.
  for (size_t i = 0; i < coverage.size(); ++i) image.scanLine(0)[i] = uchar(coverage[i]);
  return image;
}

// Two contours of 4 and 3 points, each ending on a copy of its start point.
QVYRBezierOutline* twoContours() {
  // Points 0 to 3 are the first contour, where point 3 repeats (0, 0); points 4 to 6 are the
  // second, where point 6 repeats (200, 0). The numbering test relies on these two closing copies.
  const float x[] = {0, 100, 100, 0, 200, 300, 200};
  const float y[] = {0, 0, 100, 0, 0, 0, 0};
  const int16_t l[] = {KXB_START, KXB_ANCHOR, KXB_ANCHOR, KXB_ANCHOR, KXB_START, KXB_ANCHOR, KXB_ANCHOR};
  return new QVYRBezierOutline(7, x, y, l, 400, 0, 1000, 0, 1000);
}

}  // namespace

TEST(CoverageBlend, AlphaIsOpacityAndCoverageIsAntialiasing) {
  QVYRffCharacter c;
  const QImage glyph = coverageImage({255, 0, 100});
  const QColor colour(200, 100, 50);

  QImage bare(6, 4, QImage::Format_ARGB32_Premultiplied);
  bare.fill(Qt::transparent);
  QPainter p(&bare);
  // Without a background the blend writes premultiplied colour onto the transparent target. Colour
  // (200, 100, 50) at alpha 128 and full coverage becomes (100, 50, 25) with alpha 128.
  c.DrawCoverageImage(&p, colour, 128, QPointF(1.5, 2.4), &glyph, nullptr);
  p.end();
  // The corner rounds to (2, 2); premultiplied channels.
  const QRgb* row = reinterpret_cast<const QRgb*>(bare.constScanLine(2));
  EXPECT_EQ(row[2], qRgba(200 * 128 / 255, 100 * 128 / 255, 50 * 128 / 255, 128));
  EXPECT_EQ(row[3], qRgba(0, 0, 0, 0));
  // Opacity and coverage multiply into one weight with integer division: 128 * 100 / 255 is 50.
  // The channels are then scaled by that weight, which gives 39, 19 and 9 for the third pixel.
  const int w = 128 * 100 / 255;
  EXPECT_EQ(row[4], qRgba(200 * w / 255, 100 * w / 255, 50 * w / 255, w));
  // The row above stays empty, which shows that the y of 2.4 went down to 2 and that the one-row
  // image did not spread.
  EXPECT_EQ(reinterpret_cast<const QRgb*>(bare.constScanLine(1))[2], 0u);

  // Over a background: each channel blends the background by integer steps.
  QPixmap background(6, 4);
  // The background differs from the white target, so the result tells which of the two the glyph
  // was blended with.
  background.fill(QColor(10, 20, 240));
  QImage over(6, 4, QImage::Format_ARGB32_Premultiplied);
  over.fill(Qt::white);
  QPainter q(&over);
  c.DrawCoverageImage(&q, colour, 128, QPointF(2, 2), &glyph, &background);
  q.end();
  const QRgb* blended = reinterpret_cast<const QRgb*>(over.constScanLine(2));
  for (int i = 0; i < 3; ++i) {
    const int weight = 128 * QVYRffCharacter::coverageAt(glyph, i, 0) / 255;
    // The two products are divided separately and each is cut to a whole number. For red at weight
    // 128 this is 10 * 127 / 255 = 4 plus 200 * 128 / 255 = 100, so 104; one division of the sum
    // would give 105. At weight 0 the pixel takes the background colour, not the white of the
    // target.
    auto mix = [&](int under, int mine) { return under * (255 - weight) / 255 + mine * weight / 255; };
    EXPECT_EQ(blended[2 + i], qRgb(mix(10, 200), mix(20, 100), mix(240, 50))) << i;
  }
  // Outside the image the target keeps its pixels.
  EXPECT_EQ(blended[5], qRgb(255, 255, 255));
  // Only 8-bit images are blended.
  const QImage deep(2, 2, QImage::Format_RGB32);
  // The pixels of this image are never set, which does not matter because the call must draw
  // nothing. Pixel (0, 0) was not touched by the blend above, so it is still white.
  QPainter r(&over);
  c.DrawCoverageImage(&r, colour, 128, QPointF(0, 0), &deep, nullptr);
  r.end();
  EXPECT_EQ(over.pixel(0, 0), qRgb(255, 255, 255));
}

TEST(StatusColours, WarningsInColour19FailuresIn20BlackWhenMonochrome) {
  FakeFont font;
  QVYRffCharacter c;
  Settings settings(Settings::Foreground);
  // Blue and red are set by hand so that a warning and a failure cannot be mistaken for each
  // other, whatever the default colours are.
  settings.setColor(Settings::WarnTextColor, QColor(0, 0, 255));
  settings.setColor(Settings::ErrorTextColor, QColor(255, 0, 0));
  c.setDisplaySettings(settings);
  // The cases must run in this order, because they all change the same character: the font set in
  // the second is the one in which glyphs 20 and 4 are looked up afterwards.
  const struct {
    const char* what;
    std::function<void()> set;
    int status;
    QColor colour;
  } cases[] = {
      {"no font", [&] { c.setFont(nullptr, 0); }, 1, QColor(0, 0, 255)},
      {"no glyph", [&] { c.setFont(&font, 0); }, 2, QColor(0, 0, 255)},
      {"not in font", [&] { c.setGlyph(20); }, 3, QColor(0, 0, 255)},
      {"failed", [&] { c.setGlyph(4); }, 4, QColor(255, 0, 0)},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    k.set();
    ASSERT_EQ(c.status(), k.status);
    c.setShowFlags(Settings::ShowPlaceholder);
    EXPECT_EQ(c.selectPen(QVYRffCharacter::StatusTextElement).color(), k.colour);
    EXPECT_EQ(c.selectBrush(QVYRffCharacter::FillElement).color(), k.colour);
    // The placeholder face is filled in that colour: its outer ring.
    c.fitToRect(QRectF(0, 0, 200, 200), 0);
    c.resetUnitTransform();
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    c.paint(&p, QPalette());
    p.end();
    double X, Y;
    // The sampled point lies at half the width and one hundredth below the top, just inside the
    // upper edge of the face. A thinner ring or a different face could move the filled area away
    // from it.
    c.transform().toDevice(c.glyphXMax() / 2, c.glyphYMax() * 0.99, &X, &Y);
    EXPECT_EQ(QColor(image.pixel(int(X), int(Y))), k.colour);
    c.setShowFlags(Settings::ShowPlaceholder | Settings::ShowMonochrome);
    EXPECT_EQ(c.selectPen(QVYRffCharacter::StatusTextElement).color(), QColor(Qt::black));
    EXPECT_EQ(c.selectBrush(QVYRffCharacter::FillElement).color(), QColor(Qt::black));
  }
  // In status 0 the fill is the image colour, also when monochrome.
  c.setGlyph(3);
  EXPECT_EQ(c.selectBrush(QVYRffCharacter::FillElement).color(), settings.color(Settings::ImageColor));
  EXPECT_EQ(c.selectBrush(QVYRffCharacter::OutlineElement).style(), Qt::NoBrush);
}

TEST(Pens, PrintersGetThinLinesScreensCosmeticOnes) {
  QVYRffCharacter c;
  c.setDisplayTransform(0, 0, 100, 100);
  // The outline pen is 0.3 points wide on the 600 dpi device, which is 2.5 dots. At 96 dpi the
  // expected width is 0, which Qt draws as a cosmetic line one pixel wide at any scale.
  for (const auto& [dpi, width] : {std::pair{600, 0.3 * 600 / 72}, std::pair{96, 0.0}}) {
    SCOPED_TRACE(dpi);
    QImage image(10, 10, QImage::Format_RGB32);
    // QImage holds its resolution in whole dots a metre, so 96 dpi becomes 3780, or 96.012 dpi.
    // The tolerance of 1e-3 in the checks is wider than the error this can cause.
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    QPainter p(&image);
    c.transform().setPainter(&p);
    EXPECT_NEAR(c.selectPen(QVYRffCharacter::OutlineElement).widthF(), width, 1e-3);
    // The selection pen is two points wide on both devices, 16.67 dots at 600 dpi and 2.67 at 96,
    // so it does not turn cosmetic on the screen.
    EXPECT_NEAR(c.selectPen(QVYRffCharacter::SelectionElement).widthF(), 2.0 * dpi / 72, 1e-3);
    // The painter ends with this pass of the loop while the character lives on, so the transform
    // must let go of it first.
    c.transform().setPainter(nullptr);
  }
  const QPen dashed = c.selectPen(QVYRffCharacter::TypoAscDscElement);
  EXPECT_EQ(dashed.style(), Qt::DashLine);
  EXPECT_EQ(dashed.capStyle(), Qt::SquareCap);
  EXPECT_EQ(dashed.joinStyle(), Qt::BevelJoin);
  EXPECT_EQ(c.selectPen(QVYRffCharacter::BoxElement).style(), Qt::SolidLine);
  // An element number without a pen of its own takes colour 0 and does not fail.
  EXPECT_EQ(c.selectPen(99).color(), c.displaySettings().color(0));
}

TEST(Markers, SquaresCirclesAndCrossesBySizeOfTheLineWidth) {
  QVYRffCharacter c;
  c.setDisplayTransform(0, 0, 1000, 1000);
  for (bool whole : {false, true}) {
    SCOPED_TRACE(whole ? "whole pixels" : "scaled");
    quilltest::Device device;
    QPainter p(&device);
    if (!whole) p.scale(2, 2);
    c.transform().setPainter(&p);
    // Marker sizes are multiples of twice the line width. The value must exceed 1, or rounding to
    // whole pixels could bring the expected size down to nothing.
    const double h = 2 * c.transform().lineWidth();
    ASSERT_GT(h, 1);
    // An unscaled painter gets markers rounded to whole pixels, while under a scale the exact
    // value is kept. The transform has to be given the painter after p.scale for this to be seen.
    const double q = whole ? QVYRCoordinateTransform::roundToInt(h) : h;
    c.DrawPointMarker(&p, 0, 0, KXB_START);
    c.DrawPointMarker(&p, 0, 0, KXB_ANCHOR);
    c.DrawPointMarker(&p, 0, 0, KXB_SOFT);
    c.DrawPointMarker(&p, 0, 0, KXB_CONTROL);
    c.DrawPointMarker(&p, 0, 0, QVYRffCharacter::MarkMarker);
    c.transform().setPainter(nullptr);
    p.end();
    // The engine takes the world matrix itself: logical sizes.
    const double f = 1;
    const auto& rects = device.engine.rects;
    ASSERT_EQ(rects.size(), 3u);
    EXPECT_NEAR(rects[0].width(), 4 * q * f, 1e-9);
    EXPECT_NEAR(rects[1].width(), 2 * q * f, 1e-9);
    EXPECT_NEAR(rects[2].height(), 2 * q * f, 1e-9);
    ASSERT_EQ(device.engine.ellipses.size(), 2u);
    EXPECT_NEAR(device.engine.ellipses[0].width(), 2 * q * f, 1e-9);
    ASSERT_EQ(device.engine.lines.size(), 2u);
    EXPECT_NEAR(device.engine.lines[0].line.length(), 4 * q * f, 1e-9);
  }
}

TEST(PointNumbers, SkipTheClosingPointsAndCountThemWithFlag8) {
  // Both outlines have points 3 and 6 as closing copies, and neither gets a number. With 0x2 the
  // count ignores them, so the second contour starts at 3. With 0xA, which adds bit 8, point 3
  // uses up a number and the second contour starts at 4.
  for (const auto& [flags, expected] :
       {std::pair{0x2u, std::vector<QString>{"0", "1", "2", "3", "4"}},
        std::pair{0xAu, std::vector<QString>{"0", "1", "2", "4", "5"}}}) {
    FakeFont font(-200, 1000, flags);
    QVYRffCharacter c;
    c.setFont(&font, 0);
    c.setGlyph(3);
    c.setOutline(twoContours());
    c.setShowFlags(Settings::ShowNumbers);
    c.setDisplayTransform(10, 500, 500, 500);
    quilltest::Device device;
    QPainter p(&device);
    c.paint(&p, QPalette());
    p.end();
    std::vector<QString> drawn;
    for (const auto& t : device.engine.texts) drawn.push_back(t.text);
    EXPECT_EQ(drawn, expected);
    // The count is asserted because texts[1] is read next and would lie outside a shorter list.
    ASSERT_EQ(device.engine.texts.size(), 5u);
    // Number 1 stands at the second point.
    double X, Y;
    c.transform().toDevice(100, 0, &X, &Y);
    EXPECT_NEAR(device.engine.texts[1].position.x(), X, 1);
  }
}

TEST(PaintingRectangles, MarginsAndSelectionFallbacks) {
  FakeFont font;
  QVYRffCharacter c;
  c.setFont(&font, 0);
  c.setGlyph(3);
  c.outline();
  c.setShowFlags(Settings::ShowImage);
  c.setDisplayTransform(0, 200, 100, 100);  // one em = 100 device units
  const QRectF plain = c.boundingRect();
  EXPECT_EQ(plain, c.glyphRect().united(c.charBoxRect()));
  c.setShowFlags(Settings::ShowImage | Settings::ShowPoints);
  // At 100 device units an em, showing points widens the rectangle by 20 units on each side, while
  // the outline alone needs 2. Too small a margin would leave parts of markers behind when the
  // item is redrawn.
  EXPECT_EQ(c.boundingRect(), plain.adjusted(-20, -20, 20, 20));
  c.setShowFlags(Settings::ShowOutline);
  EXPECT_EQ(c.boundingRect(), plain.adjusted(-2, -2, 2, 2));
  // Metric lines and marks reach beyond the box.
  c.setShowFlags(Settings::ShowWinDescender | Settings::ShowMarks);
  c.addMark(-500, 0, 1, 0);
  // The baseline is at y 200 and device y grows downwards, so the descender line lies 30 units, or
  // 0.3 em, below it.
  EXPECT_NEAR(c.metricLinesRect().bottom(), 200 + 30, 1e-9);
  EXPECT_NEAR(c.marksRect().left(), c.glyphRect().left() - 55, 1e-9);
  EXPECT_NEAR(c.boundingRect().left(), c.marksRect().left() - 20, 1e-9);
  c.clearMarks();

  // Nothing selected: the glyph; a point: its contour; nothing at all: the box.
  QVYROutline* o = c.outline();
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(c.selectionRect(), c.glyphRect());
  o->setSelection(QVYROutlineSelection(1, 1, QVYROutlineSelection::Points));
  EXPECT_EQ(c.selectionRect(), c.glyphRect());
  // Asking for the rectangle must leave the selection as it was, even where the answer falls back
  // to something larger.
  EXPECT_EQ(o->selection().mode(), QVYROutlineSelection::Points);
  o->setSelection(QVYROutlineSelection(1, 2, QVYROutlineSelection::Points));
  const QRectF edge = c.selectionRect();
  // With points 1 and 2 selected the rectangle is that of the edge between them, half an em or 50
  // device units high.
  EXPECT_NEAR(edge.height(), 50, 1e-9);
  c.setOutline(nullptr);
  EXPECT_EQ(c.selectionRect(), c.charBoxRect());
}

TEST(Painting, NullPainterAndStatusTextPlacement) {
  FakeFont font;
  QVYRffCharacter c;
  c.setFont(&font, 0);
  // A null painter must simply be accepted. The status stays at 2, as a font is set but no glyph.
  c.paint(nullptr, QPalette());
  EXPECT_EQ(c.status(), 2);
  c.fitToRect(QRectF(0, 0, 300, 300), 0);
  c.resetUnitTransform();
  for (bool placeholder : {true, false}) {
    // With no flags at all the status text is still drawn, so the placeholder flag decides only
    // about the face and the place of the text.
    c.setShowFlags(placeholder ? Settings::ShowPlaceholder : 0);
    quilltest::Device device;
    QPainter p(&device);
    c.paint(&p, QPalette());
    p.end();
    ASSERT_EQ(device.engine.texts.size(), 1u);
    EXPECT_EQ(device.engine.texts[0].text, "no glyph selected");
    // At the bottom of the box under the face, else in its middle.
    const QRectF box = c.charBoxRect();
    if (placeholder)
      EXPECT_GT(device.engine.texts[0].position.y(), box.bottom() - 40);
    else
      EXPECT_NEAR(device.engine.texts[0].position.y(), box.center().y(), 20);
    // The face is a single path, and without the placeholder no path may reach the engine.
    EXPECT_EQ(device.engine.paths.size(), placeholder ? 1u : 0u);
  }
}

TEST(Painting, FastDisplayModeFillsWithoutAntialiasing) {
  FakeFont font;
  QVYRffCharacter c;
  c.setFont(&font, 0);
  c.setGlyph(3);
  const float x[] = {0, 500, 250, 0};
  const float y[] = {0, 0, 600, 0};
  const int16_t l[] = {KXB_START, KXB_ANCHOR, KXB_ANCHOR, KXB_ANCHOR};
  // Flags first: leaving grey levels makes the font's outline stale.
  c.setShowFlags(Settings::ShowFilled | Settings::ShowSmoothFill | Settings::ShowImage);
  c.setOutline(new QVYRBezierOutline(4, x, y, l, 600, 0, 1000, 0, 1000));
  // With opaque black on white, a grey pixel can come only from smoothing at the edges.
  c.setImageRgba(QColor(0, 0, 0, 255));
  c.setDisplayTransform(20, 180, 200, 200);
  // Counts the pixels that are neither black nor white. The check for black pixels inside keeps a
  // count of 0 from being accepted when nothing was painted.
  auto greys = [&] {
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    c.paint(&p, QPalette());
    p.end();
    int n = 0, black = 0;
    for (int yy = 0; yy < 200; ++yy)
      for (int xx = 0; xx < 200; ++xx) {
        const int g = qGray(image.pixel(xx, yy));
        n += g > 0 && g < 255;
        black += g == 0;
      }
    EXPECT_GT(black, 1000);
    return n;
  };
  EXPECT_GT(greys(), 20);
  QVYRffCharacter::setFastDisplayMode(true);
  EXPECT_EQ(greys(), 0);
  // The mode is static and applies to all characters, so it is switched off again for the tests
  // that follow. The checks before it are EXPECTs, which do not leave the test early.
  QVYRffCharacter::setFastDisplayMode(false);
}

}  // namespace characterpaint_test
