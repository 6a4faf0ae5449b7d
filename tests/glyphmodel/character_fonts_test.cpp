// The glyph under edit through the font document on real fonts: hit tests
// and selections on DejaVuSans "O", points and metric lines of "A" with a
// drag and the store-and-revert road, and outline paths filled beside
// FreeType's rendering of the same glyphs.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <memory>
#include <string>

#include "document/glyphservices.h"
#include "document/mainnode.h"
#include "document/otf.h"
#include "glyphmodel/character.h"
#include "outline/kxb.h"
#include "outlinemodel/glyphoutline.h"
#include "tests/nodes/apptesting.h"
#include "tests/support/testsupport.h"
#include "tests/document/fontdoc.h"

namespace character_fonts_test {

namespace {

auto* const environment = ::testing::AddGlobalTestEnvironment(new quilltest::ApplicationEnvironment);

using Settings = QVYRCharDisplaySettings;

// A copy of a font in a private folder, opened as a document.
using Doc = quilltest::FontDoc;

QPointF deviceOf(const QVYRCoordinateTransform& t, double x, double y) {
  double X, Y;
  t.toDevice(x, y, &X, &Y);
  return QPointF(X, Y);
}

std::string rangesOf(vyrselection<unsigned long> s) { return s.toString(-1); }

// The point with the largest y, the first of equals.
int topPoint(const QVYROutline& o) {
  int best = 0;
  for (int i = 1; i < o.pointCount(); ++i)
    if (o.yCoordinates()[i] > o.yCoordinates()[best]) best = i;
  return best;
}

}  // namespace

TEST(OutlineHits, DejaVuSansO) {
  Doc d(quilltest::requireFont("DejaVuSans.ttf"));
  QVYRffCharacter c;
  c.setFont(d.doc.get(), 0);
  c.setGlyph(d.gidOf('O'));
  c.setShowFlags(Settings::ShowOutline);
  QVYROutline* o = c.outline();
  ASSERT_NE(o, nullptr);
  ASSERT_EQ(o->contourCount(), 2);
  // Half a device unit a font unit: the tolerance of 5 is 10 font units.
  QVYRCoordinateTransform t;
  t.setViewScale(0.5, -0.5);
  t.setViewOffset(100, 1000);

  int first, last;
  ASSERT_TRUE(o->contourRange(0, &first, &last));
  const QPointF start = deviceOf(t, o->xCoordinates()[first], o->yCoordinates()[first]);
  // The start and its closing repetition tie: the higher index wins, and a
  // click there selects both ends of the contour.
  EXPECT_EQ(o->nearestPoint(start.x(), start.y(), t, 5.0), last);
  vyrselection<unsigned long> picked;
  o->selectPointAt(start, t, picked, 5.0);
  EXPECT_EQ(rangesOf(picked), std::to_string(first) + ", " + std::to_string(last));
  o->selectContourAt(start, t, picked, 5.0);
  EXPECT_EQ(rangesOf(picked), std::to_string(first) + " - " + std::to_string(last));

  // The tolerance edge, straight up from the top of the glyph.
  const int top = topPoint(*o);
  const QPointF p = deviceOf(t, o->xCoordinates()[top], o->yCoordinates()[top]);
  int topSame = top;  // the last point at the same place wins the tie
  for (int i = 0; i < o->pointCount(); ++i)
    if (o->xCoordinates()[i] == o->xCoordinates()[top] && o->yCoordinates()[i] == o->yCoordinates()[top]) topSame = i;
  EXPECT_EQ(o->nearestPoint(p.x(), p.y() - 5.0, t, 5.0), topSame);
  EXPECT_EQ(o->nearestPoint(p.x(), p.y() - 5.0 - 1e-9, t, 5.0), -1);
  EXPECT_EQ(o->nearestPoint(p.x(), p.y() - 5.0, t, 4.9), -1);
  o->selectPointAt(QPointF(p.x(), p.y() - 6), t, picked, 5.0);
  EXPECT_EQ(picked.rangeCount(), 0u);
  // An invalid transform finds nothing.
  QVYRCoordinateTransform flat;
  flat.setViewScale(0, 1);
  EXPECT_EQ(o->nearestPoint(p.x(), p.y(), flat, 5.0), -1);

  // A rubber band over the upper half, dragged either way.
  const QPointF a = deviceOf(t, -100, 800), b = deviceOf(t, 2000, 2000);
  vyrselection<unsigned long> forward, backward;
  o->selectPointsInRect(QRectF(a, b), t, forward, 5.0);
  o->selectPointsInRect(QRectF(b, a), t, backward, 5.0);
  EXPECT_GT(forward.size(), 10);
  EXPECT_LT(forward.size(), o->pointCount());
  EXPECT_EQ(rangesOf(forward), rangesOf(backward));
  for (int i = 0; i < o->pointCount(); ++i)
    EXPECT_EQ(forward.contains(uint32_t(i)), o->yCoordinates()[i] >= 800 - 10) << i;
  // Near a point: the square of half side 10 font units around it.
  o->selectPointsNear(QPointF(p.x() + 4, p.y() + 4), t, picked, 5.0);
  EXPECT_TRUE(picked.contains(uint32_t(top)));

  // Masks and clips.
  const int onlyFirst[] = {1, 0}, onlySecond[] = {0, 1};
  const QPainterPath whole = o->painterPath(t);
  const QPainterPath firstPath = o->painterPath(t, onlyFirst);
  const QPainterPath secondPath = o->painterPath(t, onlySecond);
  EXPECT_EQ(firstPath.elementCount(), o->contourPath(0, t).elementCount());
  EXPECT_EQ(secondPath.elementCount(), o->contourPath(1, t).elementCount());
  EXPECT_EQ(whole.elementCount(), firstPath.elementCount() + secondPath.elementCount());
  // The two rings of the "O", one inside the other.
  EXPECT_NE(firstPath.boundingRect().contains(secondPath.boundingRect()),
            secondPath.boundingRect().contains(firstPath.boundingRect()));
  const QRectF off(5000, 5000, 10, 10);
  EXPECT_TRUE(o->painterPath(t, nullptr, &off).isEmpty());
  const QRectF upperHalf(0, 0, 2000, deviceOf(t, 0, 750).y());
  const QRectF clipped = o->painterPath(t, nullptr, &upperHalf).boundingRect();
  EXPECT_NEAR(clipped.bottom(), upperHalf.bottom(), 0.01);
  EXPECT_NEAR(clipped.top(), whole.boundingRect().top(), 0.01);

  // The box of the selected points.
  o->setSelection(QVYROutlineSelection(uint32_t(top), uint32_t(top), QVYROutlineSelection::Points));
  double x0, x1, y0, y1;
  o->selectionBounds(&x0, &x1, &y0, &y1);
  EXPECT_EQ(x0, o->xCoordinates()[top]);
  EXPECT_EQ(x1, x0);
  EXPECT_EQ(y0, o->yCoordinates()[top]);
  o->setSelection(QVYROutlineSelection());
  o->selectionBounds(&x0, nullptr, nullptr, &y1);
  EXPECT_EQ(x0, 0);
  EXPECT_EQ(y1, 0);
}

TEST(CharacterThroughTheDocument, HitsMovesStoresAndRevertsDejaVuSansA) {
  Doc d(quilltest::requireFont("DejaVuSans.ttf"));
  QVYRffOTF& doc = *d.doc;
  const uint32_t gid = d.gidOf('A');
  QVYRffCharacter c;
  c.setFont(&doc, 0);
  c.setGlyph(gid);
  c.setShowFlags(Settings::ShowOutline | Settings::ShowFontBox);
  ASSERT_EQ(c.status(), 0);
  QVYROutline* o = c.outline();
  ASSERT_NE(o, nullptr);
  c.setDisplayTransform(50, 600, 400, 400);
  // A painter gives the line width that sets the baseline band.
  QImage image(10, 10, QImage::Format_ARGB32);
  QPainter painter(&image);
  c.transform().setPainter(&painter);
  ASSERT_GT(c.tickLength(), 0);

  const int apex = topPoint(*o);
  const float apexX = o->xCoordinates()[apex], apexY = o->yCoordinates()[apex];
  const QPointF at = deviceOf(c.transform(), apexX, apexY);
  c.hitTest(at.x() + 1, at.y() - 1);
  ASSERT_GE(c.hitPoint(), 0);
  EXPECT_EQ(o->xCoordinates()[c.hitPoint()], apexX);
  EXPECT_EQ(o->yCoordinates()[c.hitPoint()], apexY);

  // The metric lines, with the points hidden.
  c.setShowFlags(Settings::ShowFontBox);
  const double middle = (c.originX() + c.advanceX()) / 2;
  const struct {
    double fx, fy;
    int line;
  } lines[] = {
      {middle, c.hheaAscenderY(), 2}, {middle, 0, 3},       {c.originX(), 0, 4},  {c.advanceX(), 0, 5},
      {c.originX(), 700, 0},          {middle, 300, 0},     {c.advanceX(), -5, 5},
  };
  for (const auto& l : lines) {
    SCOPED_TRACE(std::to_string(l.fx) + "," + std::to_string(l.fy));
    const QPointF p = deviceOf(c.transform(), l.fx, l.fy);
    c.hitTest(p.x() + 0.5, p.y() + 0.5);
    EXPECT_EQ(c.hitPoint(), -1);
    EXPECT_EQ(c.hitLine(), l.line);
  }

  // Dragging the apex up by 40 device units raises the glyph's top.
  c.setShowFlags(Settings::ShowOutline | Settings::ShowFontBox);
  c.hitTest(at.x(), at.y());
  const int hit = c.hitPoint();
  ASSERT_GE(hit, 0);
  const double yMax = c.glyphYMax(), advance = c.advanceWidth(), lsb = c.leftSideBearing();
  c.moveHit(at.x(), at.y() - 40);
  EXPECT_NEAR(o->yCoordinates()[hit], apexY + 40 / 400.0 * 2048, 0.01);
  EXPECT_NEAR(c.glyphYMax(), yMax + 204.8, 0.01);
  EXPECT_NEAR(c.advanceWidth(), advance, 1e-6);
  EXPECT_NEAR(c.leftSideBearing(), lsb, 1e-6);
  // A drag past the left edge moves the edge; the outline keeps its left
  // side bearing and advance, so the right side bearing takes the change.
  const double xMin = c.glyphXMin(), xMax = c.glyphXMax();
  c.setHitPoint(hit);
  c.moveHit(deviceOf(c.transform(), xMin - 100, apexY).x(), at.y());
  EXPECT_NEAR(c.glyphXMin(), xMin - 100, 0.01);
  EXPECT_NEAR(c.glyphXMax(), xMax, 0.01);
  EXPECT_NEAR(c.advanceWidth(), advance, 1e-6);
  EXPECT_NEAR(c.rightSideBearing(), advance - c.leftSideBearing() - (xMax - xMin + 100), 0.01);
  c.transform().setPainter(nullptr);

  // Into the font and back to the saved glyph.
  const int32_t version = doc.glyphVersionOriginal(0, gid);
  testing::internal::CaptureStdout();
  c.storeOutline();
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(doc.glyphVersionCurrent(0, gid), -1);
  EXPECT_EQ(doc.glyphChanged(0, gid, 0), gid);
  testing::internal::CaptureStdout();
  c.restoreOriginal();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("restore original glyph, fontindex=0, charindex=" + std::to_string(gid) + "\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(doc.glyphChanged(0, gid, 0), QVYRffFont::noindex);
  EXPECT_EQ(doc.glyphVersionCurrent(0, gid), version);
  ASSERT_NE(c.outline(), nullptr);
  EXPECT_EQ(c.outline()->yCoordinates()[apex], apexY);
  EXPECT_EQ(c.glyphYMax(), yMax);
}

TEST(CharacterThroughTheDocument, RestoreWithoutGlyphDoesNothing) {
  Doc d(quilltest::requireFont("DejaVuSans.ttf"));
  QVYRffCharacter c;
  c.setFont(d.doc.get(), 0);
  testing::internal::CaptureStdout();
  c.restoreOriginal();
  c.storeOutline();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// Filled at 256 px/em, the outline path covers what FreeType renders
// unhinted from the file, but for the anti-aliased edge pixels.
TEST(CharacterThroughTheDocument, OutlinePathMatchesFreeTypeRendering) {
  const struct {
    const char* font;
    uint32_t code;
  } glyphs[] = {{"DejaVuSans.ttf", 'g'}, {"lmroman10-regular.otf", 'a'}};
  for (const auto& g : glyphs) {
    SCOPED_TRACE(g.font);
    Doc d(quilltest::requireFont(g.font));
    const uint32_t gid = d.gidOf(g.code);
    QVYRffCharacter c;
    c.setFont(d.doc.get(), 0);
    c.setGlyph(gid);
    c.setShowFlags(Settings::ShowOutline);
    QVYROutline* o = c.outline();
    ASSERT_NE(o, nullptr);
    double ox = 0, oy = 0;
    std::unique_ptr<QImage> ft(d.doc->glyphImage(0, gid, 256, 256, 1, 1, 0x4, &ox, &oy));
    ASSERT_NE(ft, nullptr);
    ASSERT_EQ(ft->format(), QImage::Format_Indexed8);

    QVYRCoordinateTransform t;
    const double scale = 256.0 / c.unitsPerEm();
    t.setViewScale(scale, -scale);
    t.setViewOffset(-ox, oy);
    QImage ours(ft->size(), QImage::Format_Grayscale8);
    ours.fill(255);
    QPainter p(&ours);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path = o->painterPath(t);
    path.setFillRule(Qt::WindingFill);
    p.fillPath(path, Qt::black);
    p.end();

    int ink = 0, differing = 0;
    for (int y = 0; y < ft->height(); ++y) {
      for (int x = 0; x < ft->width(); ++x) {
        const bool theirs = ft->pixelIndex(x, y) >= 128;  // coverage
        const bool mine = qGray(ours.pixel(x, y)) < 128;
        ink += theirs;
        differing += theirs != mine;
      }
    }
    ASSERT_GT(ink, 1000);
    std::printf("%s U+%04X: %d of %d ink pixels differ\n", g.font, g.code, differing, ink);
    EXPECT_LT(differing, ink / 100);
  }
}

}  // namespace character_fonts_test
