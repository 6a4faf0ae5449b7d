// The glyph under edit on a font made in code: its statuses and the
// placeholder face, captions, placing and fitting, what each operation marks
// stale, taking over outlines and the hit state without a font.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <functional>
#include <tuple>
#include <memory>

#include "document/glyphfont.h"
#include "glyphmodel/character.h"
#include "nodes/file.h"
#include "outline/kxb.h"
#include "outlinemodel/glyphoutline.h"
#include "tests/glyphmodel/fakefont.h"
#include "tests/nodes/apptesting.h"
#include "tests/support/testsupport.h"

namespace character_test {

namespace {

using quilltest::FakeFont;
using quilltest::square;

// Registered while the file's globals are initialised, so the environment is in place before the
// tests run; GoogleTest owns the object from then on and nothing here deletes it.
auto* const environment = ::testing::AddGlobalTestEnvironment(new quilltest::ApplicationEnvironment);

using Settings = QVYRCharDisplaySettings;
constexpr uint32_t kNo = QVYRffCharacter::noindex;

// The three flags are compared as one value, so a single EXPECT_EQ also catches a flag that was
// set without need.
struct Stale {
  bool outline, image, path;
  bool operator==(const Stale& o) const { return outline == o.outline && image == o.image && path == o.path; }
};
Stale staleOf(const QVYRffCharacter& c) { return {c.isOutlineStale(), c.isImageStale(), c.isPathStale()}; }
// Painting makes image and path fresh; this character does it by hand.
class Probe : public QVYRffCharacter {
 public:
  // The outline flag is cleared by a real outline() request, and only the other two by hand.
  // Without that call the tests could not tell a newly marked outline from one that was not loaded
  // yet.
  void freshen() {
    outline();
    imageStale = pathStale = false;
  }
};

// Extents of contour i of an outline's bezier data.
QRectF contourBox(const QVYROutline& o, int i) {
  int first, last;
  // The bezier data has its own index range, separate from contourRange(). A contour without one
  // gives a null rectangle instead of the inverted start extents below.
  if (!o.bezierContourRange(i, &first, &last)) return QRectF();
  double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
  for (int k = first; k <= last; ++k) {
    x0 = std::min<double>(x0, o.bezierXCoordinates()[k]);
    x1 = std::max<double>(x1, o.bezierXCoordinates()[k]);
    y0 = std::min<double>(y0, o.bezierYCoordinates()[k]);
    y1 = std::max<double>(y1, o.bezierYCoordinates()[k]);
  }
  // Font y grows upwards, so top() of this rectangle holds the lowest y and bottom() the highest.
  // The expected boxes of the placeholder test use the same convention.
  return QRectF(QPointF(x0, y0), QPointF(x1, y1));
}

}  // namespace

// Walks one character through its statuses: 1 without a font, 2 without a glyph, 3 for an id
// outside the font, 4 for a failed load and 0 when usable. The steps build on each other, because
// the font's request counter runs on through the test.
TEST(CharacterStatus, FollowsFontGlyphMetricsAndOutline) {
  QVYRffCharacter c;
  EXPECT_EQ(c.status(), 1);
  EXPECT_EQ(c.caption(), "");
  EXPECT_EQ(c.unitsPerEm(), 1000);
  EXPECT_EQ(c.glyphId(), kNo);
  EXPECT_EQ(c.outline(), nullptr);
  EXPECT_EQ(c.statusText(), "no font selected");

  FakeFont font;
  c.setFont(&font, 0);
  EXPECT_EQ(c.status(), 2);
  EXPECT_EQ(c.caption(), "");
  // heldOutline() returns what the character has at hand without loading anything, which is how
  // the placeholder can be seen although outline() returns null.
  ASSERT_NE(c.heldOutline(), nullptr);
  EXPECT_EQ(c.heldOutline()->pointCount(), 142);
  EXPECT_EQ(c.statusText(), "no glyph selected");

  c.setGlyph(12);
  EXPECT_EQ(c.status(), 3);
  EXPECT_EQ(c.caption(), "12");
  EXPECT_EQ(c.statusText(), "glyph 12 not in font");
  EXPECT_NE(c.heldOutline(), nullptr);

  c.setGlyph(4);
  EXPECT_EQ(c.status(), 4);
  EXPECT_EQ(c.statusText(), "failed to load glyph 4");
  EXPECT_NE(c.heldOutline(), nullptr);
  // The placeholder stays in the statuses 1 to 4 when the outline is asked for.
  EXPECT_EQ(c.outline(), nullptr);
  EXPECT_EQ(c.heldOutline()->pointCount(), 142);
  // Glyph 4 already failed before its outline was needed, so outline() returns without asking the
  // font.
  EXPECT_EQ(font.outlineRequests, 0);

  // Metrics but no outline: 4 once the outline is asked for, no placeholder.
  c.setGlyph(5);
  // Loading is lazy: usable metrics alone give status 0, and the missing outline shows only when
  // outline() is called. That call is the first one the font counts.
  EXPECT_EQ(c.status(), 0);
  EXPECT_EQ(c.heldOutline(), nullptr);
  EXPECT_EQ(c.outline(), nullptr);
  EXPECT_EQ(c.status(), 4);
  EXPECT_EQ(c.heldOutline(), nullptr);
  EXPECT_EQ(font.outlineRequests, 1);

  c.setGlyph(3);
  ASSERT_NE(c.outline(), nullptr);
  EXPECT_EQ(c.status(), 0);
  // No painter and no view size: one pixel a font unit (grey levels, as
  // the base defaults show them); nothing asked twice.
  ASSERT_TRUE(c.showFlags() & Settings::ShowGrayScale);
  EXPECT_EQ(font.lastRequest, (std::vector<double>{1000, 1000, 1, 1, 4}));
  c.outline();
  // One request for glyph 5 and one for glyph 3; the repeated outline() calls are answered from
  // the held outline.
  EXPECT_EQ(font.outlineRequests, 2);
  c.setViewSize(40, 50);
  c.setShowFlags(Settings::ShowGridFit | Settings::ShowGrayScale);
  c.outline();
  // The third and fourth values are font units per pixel: 1000 / 40 = 25 across and 1000 / 50 = 20
  // up. The last value is 6 with grid fit and grey levels together, where grey levels alone gave
  // 4.
  EXPECT_EQ(font.lastRequest, (std::vector<double>{40, 50, 25, 20, 6}));
}

TEST(CharacterStatus, PlaceholderIsTheFaceOnTheEm) {
  FakeFont font;
  QVYRffCharacter c;
  c.setFont(&font, 0);
  const QVYROutline* face = c.heldOutline();
  ASSERT_NE(face, nullptr);
  ASSERT_EQ(face->contourCount(), 10);
  // The face is laid out on a grid of 15000 to the em, so its width of 9999 becomes 9999 * 1000 /
  // 15000 = 666.6 font units. The advance is the same, which leaves no space on the right.
  EXPECT_EQ(c.glyphXMax(), 9999 / 15.0);
  EXPECT_EQ(c.advanceWidth(), 9999 / 15.0);
  const double k = 1000 / 15000.0;
  // Each entry is x, y, width and height on the 15000 grid, in contour order. The mouth, for
  // example, ends at 3153 + 3694 = 6847, which k turns into about 456.5 font units.
  const QRectF want[] = {{0, 0, 9999, 9999},       {3153, 2043, 3694, 1208},  {2067, 5723, 1916, 630},
                         {6017, 5723, 1916, 630},  {500, 500, 9000, 9000},    {6413, 4178, 403, 524},
                         {6085, 4733, 403, 524},   {5770, 3812, 403, 524},    {3312, 4821, 403, 524},
                         {2505, 4178, 403, 524}};
  // The counts include the point that closes each contour by repeating its start; together they
  // make the 142 points checked in the status test.
  const int counts[] = {13, 15, 18, 18, 13, 13, 13, 13, 13, 13};
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    int first, last;
    ASSERT_TRUE(face->contourRange(i, &first, &last));
    EXPECT_EQ(last - first + 1, counts[i]);
    EXPECT_EQ(face->labels()[first], KXB_START);
    EXPECT_EQ(face->xCoordinates()[first], face->xCoordinates()[last]);
    EXPECT_EQ(face->yCoordinates()[first], face->yCoordinates()[last]);
    const QRectF box = contourBox(*face, i);
    EXPECT_NEAR(box.left(), want[i].left() * k, 0.01);
    EXPECT_NEAR(box.right(), want[i].right() * k, 0.01);
    EXPECT_NEAR(box.top(), want[i].top() * k, 0.01);
    EXPECT_NEAR(box.bottom(), want[i].bottom() * k, 0.01);
  }
  // Painted with the even-odd rule the ring, the mouth, the eyes and the
  // tears are ink and the rest of the face paper.
  QVYRCoordinateTransform t;
  // At 0.3 pixels a font unit the face is about 200 pixels wide and fits the 210 pixel image. The
  // negative y scale turns it upright, with font y 0 at the lower edge.
  t.setViewScale(0.3, -0.3);
  t.setViewOffset(0, 210);
  QImage image(210, 210, QImage::Format_Grayscale8);
  image.fill(255);
  QPainter p(&image);
  QPainterPath path = face->painterPath(t);
  // The rule counts the contours around a spot: 1 in the ring is ink, 2 inside the inner circle is
  // paper, and 3 inside a mouth, eye or tear is ink again.
  path.setFillRule(Qt::OddEvenFill);
  p.fillPath(path, Qt::black);
  p.end();
  // Kept for looking at by eye; the result of save() is not checked, so an unwritable folder does
  // not fail the test.
  image.save(QString::fromStdString(quilltest::outputDir() + "/placeholder.png"));
  // Takes a spot on the 15000 grid, scales it to font units with k and then to a pixel. (5000,
  // 3000) becomes (333.3, 200) and lands near column 100, row 150.
  auto ink = [&](double fx, double fy) {
    double X, Y;
    t.toDevice(fx * k, fy * k, &X, &Y);
    return qGray(image.pixel(int(X), int(Y))) < 128;
  };
  EXPECT_TRUE(ink(5000, 9750));   // ring
  EXPECT_FALSE(ink(5000, 5000));  // between the features
  EXPECT_TRUE(ink(5000, 3000));   // mouth
  EXPECT_TRUE(ink(3025, 6000));   // left eye
  EXPECT_TRUE(ink(6614, 4300));   // a tear
}

TEST(CharacterCaptions, CodesGlyphIdAndName) {
  FakeFont font;
  QVYRffCharacter c;
  c.setFont(&font, 0);
  c.setGlyph(36);  // not in the font: the caption still shows the id
  EXPECT_EQ(c.caption(), "36");
  // The result tells whether the caption changed: the identical call two lines below returns
  // false.
  EXPECT_TRUE(c.setCodeCaption(65, 0, 1, 0, false));
  EXPECT_EQ(c.caption(), "65:36");
  EXPECT_FALSE(c.setCodeCaption(65, 0, 1, 0, false));
  c.setCodeCaption(65, 0, 1, 0, true);
  EXPECT_EQ(c.caption(), "0x41:36");
  c.setCodeCaption(0x41, 0x20AC, 1, 2, true);
  EXPECT_EQ(c.caption(), "0x41:0x20ac:36");
  c.setCodeCaption(0, 0, 0, 0, false);
  EXPECT_EQ(c.caption(), "36");
  EXPECT_TRUE(c.updateGlyphCaption("A"));
  EXPECT_EQ(c.caption(), "36 (A)");
  // Without a glyph the caption is empty, even though a name was set just before.
  c.setGlyph(kNo);
  EXPECT_EQ(c.caption(), "");
}

TEST(CharacterGeometry, FitToRectTakesTheSmallerScale) {
  // The margin takes 10 from the 100 pixel side and leaves 90. A font box 1200 units high allows
  // 90 * 1000 / 1200 = 75 pixels an em. One 500 high would allow 180, so the smaller limit of 90
  // applies.
  for (const auto& [bottom, top, scale] : {std::tuple{-200.0, 1000.0, 75.0}, std::tuple{-100.0, 400.0, 90.0}}) {
    FakeFont font(bottom, top);
    QVYRffCharacter c;
    c.setFont(&font, 0);
    c.setGlyph(3);
    c.fitToRect(QRectF(0, 0, 100, 100), 10);
    c.resetUnitTransform();
    // The view scale counts pixels per em, hence 75 and not 0.075, while toDevice() below still
    // takes font units.
    EXPECT_DOUBLE_EQ(c.transform().viewScaleX(), scale);
    EXPECT_DOUBLE_EQ(c.transform().viewScaleY(), -scale);
    // The middle of the font box lands on the rectangle's middle.
    double X, Y;
    c.transform().toDevice(0, (top + bottom) / 2, nullptr, &Y);
    EXPECT_NEAR(Y, 50, 1e-9);
    // The glyph's extent (origin 0 to advance 620) is centred.
    c.transform().toDevice(0, 0, &X, nullptr);
    double X2;
    c.transform().toDevice(620, 0, &X2, nullptr);
    EXPECT_NEAR((X + X2) / 2, 50, 1e-9);
  }
}

TEST(CharacterGeometry, DisplayTransformPutsTheOriginAtThePosition) {
  FakeFont font;
  QVYRffCharacter c;
  c.setFont(&font, 0);
  c.setGlyph(3);
  c.setMetricOffsets(10, 20, 5, 0);
  c.setDisplayTransform(30, 200, 100, 100);
  double X, Y;
  c.transform().toDevice(c.originX(), c.baseLineY(), &X, &Y);
  EXPECT_NEAR(X, 30, 1e-9);
  EXPECT_NEAR(Y, 200, 1e-9);
  // Left bearing, box width and right bearing, plus the third metric offset of 5. At 100 pixels an
  // em these 625 units give the 62.5 device pixels below.
  EXPECT_DOUBLE_EQ(c.advanceWidth(), 50 + 500 + 70 + 5);
  EXPECT_NEAR(c.deviceAdvanceWidth(), 62.5, 1e-9);
  // With the advance box shown the origin is the vertical origin.
  c.setShowFlag(true, Settings::ShowAdvanceBox);
  c.setDisplayTransform(30, 200, 100, 100);
  c.transform().toDevice(c.originX(), c.advanceTopY(), &X, &Y);
  EXPECT_NEAR(Y, 200, 1e-9);
}

TEST(CharacterStale, EachOperationMarksWhatDependsOnIt) {
  FakeFont font;  // flags 0x10002: outlines follow the pixel size
  Probe c;
  c.setFont(&font, 0);
  c.setGlyph(3);
  EXPECT_EQ(staleOf(c), (Stale{true, true, true}));
  c.freshen();
  EXPECT_EQ(staleOf(c), (Stale{false, false, false}));

  struct Step {
    const char* what;
    std::function<void(QVYRffCharacter&)> run;
    Stale want;
  };
  // The steps share one character and run in this order, so each inherits the flags and view size
  // left by those before it. Grid fit is off for the first view size change and on for the second,
  // which is why only the second makes the outline stale.
  const Step steps[] = {
      {"only ShowImage changes", [](QVYRffCharacter& x) { x.setShowFlags(x.showFlags() ^ Settings::ShowImage); },
       {false, false, false}},
      {"metric offsets", [](QVYRffCharacter& x) { x.setMetricOffsets(1, 2, 3, 4); }, {false, false, false}},
      {"unit transform", [](QVYRffCharacter& x) { x.resetUnitTransform(); }, {false, false, false}},
      {"colour", [](QVYRffCharacter& x) { x.setImageColor(Qt::red); }, {false, false, false}},
      {"mark", [](QVYRffCharacter& x) { x.addMark(1, 2, 3, 4); }, {false, false, false}},
      {"view size without grid fit", [](QVYRffCharacter& x) { x.setViewSize(10, 10); }, {false, true, true}},
      {"display transform with a view size", [](QVYRffCharacter& x) { x.setDisplayTransform(0, 0, 10, 10); },
       {false, true, true}},
      {"ShowGridFit changes", [](QVYRffCharacter& x) { x.setShowFlags(x.showFlags() | Settings::ShowGridFit); },
       {true, true, true}},
      {"view size with grid fit", [](QVYRffCharacter& x) { x.setViewSize(20, 20); }, {true, true, true}},
      {"fit without a view size, grid fit", [](QVYRffCharacter& x) { x.setViewSize(0, 0); x.outline(); x.fitToRect(QRectF(0, 0, 9, 9), 0); },
       {true, true, true}},
      {"set outline", [](QVYRffCharacter& x) { x.setOutline(square(0, 0, 10, 20)); }, {false, false, true}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    // Clearing the flags before each step leaves only that step's marks to compare. The fit step
    // also reloads the outline after zeroing the view size, so its stale outline comes from
    // fitToRect() itself.
    c.freshen();
    s.run(c);
    EXPECT_EQ(staleOf(c), s.want);
  }

  // A font whose outlines do not depend on the size: grid fit marks nothing.
  FakeFont fixed(-200, 1000, 0x2);
  // These font flags lack the 0x10000 that the first font has. Grid fit and a new view size are
  // both applied, yet only image and path go stale.
  Probe d;
  d.setFont(&fixed, 0);
  d.setGlyph(3);
  d.freshen();
  d.setShowFlags(d.showFlags() ^ Settings::ShowGridFit);
  d.setViewSize(30, 30);
  EXPECT_EQ(staleOf(d), (Stale{false, true, true}));
}

TEST(CharacterOutline, TakingOverOutlinesKeepsOrFollowsTheAdvances) {
  FakeFont font;
  QVYRffCharacter c;
  c.setFont(&font, 0);
  c.setGlyph(3);
  QVYROutline* held = c.outline();
  ASSERT_NE(held, nullptr);
  // The same outline again is kept.
  c.setOutline(held);
  EXPECT_EQ(c.outline(), held);
  EXPECT_EQ(held->pointCount(), 5);

  // The advance follows the new outline, from 620 down to 100 + 200 + 100 = 400.
  c.setOutline(square(100, 0, 200, 400));
  EXPECT_DOUBLE_EQ(c.glyphXMin(), 100);
  EXPECT_DOUBLE_EQ(c.glyphXMax(), 300);
  EXPECT_DOUBLE_EQ(c.lsbValue(), 100);
  EXPECT_DOUBLE_EQ(c.rsbValue(), 100);
  EXPECT_DOUBLE_EQ(c.advanceWidth(), 400);

  // Null: the box goes, both advances stay.
  const double tsb = c.tsbValue();
  // Summed up before the outline goes, because the glyph box it needs is zero afterwards.
  const double advanceHeight = c.tsbValue() + c.glyphYMax() - c.glyphYMin() + c.bsbValue();
  c.setOutline(nullptr);
  EXPECT_EQ(c.glyphXMax(), 0);
  EXPECT_DOUBLE_EQ(c.lsbValue(), 100);
  // With the box width at 0 the right bearing takes up the rest of the kept advance: 400 - 100 - 0
  // = 300.
  EXPECT_DOUBLE_EQ(c.rsbValue(), 300);
  EXPECT_DOUBLE_EQ(c.advanceWidth(), 400);
  EXPECT_DOUBLE_EQ(c.tsbValue(), tsb);
  EXPECT_DOUBLE_EQ(c.bsbValue(), advanceHeight - tsb);

  // Point marks need a point of the outline.
  c.setGlyph(3);
  c.addPointMark(2, 7, 8);
  // The outline has five points, so index 5 is one past the end. It and -1 are dropped without a
  // mark, and only the first call counts.
  c.addPointMark(5, 0, 0);
  c.addPointMark(-1, 0, 0);
  ASSERT_EQ(c.markList().size(), 1);
  EXPECT_EQ(c.markList()[0].x, 550);
  EXPECT_EQ(c.markList()[0].y, 600);
  EXPECT_EQ(c.markList()[0].number, 7);
}

TEST(CharacterHits, LinesOnlyWithTheFontBoxAndPointsOnlyWhenShown) {
  FakeFont font;
  QVYRffCharacter c;
  c.setFont(&font, 0);
  c.setGlyph(3);
  c.outline();
  c.setDisplayTransform(100, 300, 200, 200);
  QImage image(10, 10, QImage::Format_ARGB32);
  QPainter painter(&image);
  // The painter supplies the line width that hit testing of the metric lines depends on, so it has
  // to be set before hitTest().
  c.transform().setPainter(&painter);
  auto device = [&](double fx, double fy) {
    double X, Y;
    c.transform().toDevice(fx, fy, &X, &Y);
    return QPointF(X, Y);
  };
  c.setShowFlags(Settings::ShowOutline);
  const QPointF corner = device(550, 600);
  c.hitTest(corner.x() + 1, corner.y());
  EXPECT_EQ(c.hitPoint(), 2);
  EXPECT_EQ(c.hitLine(), 0);
  // x 700 lies beyond the advance of 620, 30 pixels from the corner at 550, so neither a point nor
  // the advance line competes with the baseline here.
  const QPointF base = device(700, 0);
  c.hitTest(base.x(), base.y());
  EXPECT_FALSE(c.hasHit());  // no font box shown: no line

  c.setShowFlags(Settings::ShowFontBox);
  c.hitTest(corner.x(), corner.y());
  EXPECT_EQ(c.hitPoint(), -1);
  c.hitTest(base.x(), base.y() + 2);
  EXPECT_EQ(c.hitLine(), 3);
  // A hit is either a point or a line, so setting the point drops the line found just before.
  c.setHitPoint(4);
  EXPECT_EQ(c.hitLine(), 0);
  c.clearHit();
  EXPECT_FALSE(c.hasHit());
  // The character is declared before the painter and outlives it, so the pointer is taken back
  // before the painter is destroyed.
  c.transform().setPainter(nullptr);
}

}  // namespace character_test
