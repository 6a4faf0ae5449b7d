// The glyph text line, its widget and the text scroll area: the numeric
// cases of placing, zooming, bounds and centring; runs built at the pen on
// real fonts against fontTools' metrics and pixel probes of grabs; picking
// and dragging an outline point through the widget with QTest, stored into
// the font and read back by fontTools; the scroll area's centre point.
#include <gtest/gtest.h>

#include <QImage>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "document/glyphservices.h"
#include "document/mainnode.h"
#include "document/otf.h"
#include "glyphmodel/character.h"
#include "outlinemodel/glyphoutline.h"
#include "tests/nodes/apptesting.h"
#include "tests/support/testsupport.h"
#include "tests/viewers/formharness.h"
#include "viewers/charscrollarea.h"
#include "viewers/textwidget.h"

namespace textline_test {

namespace {

auto* const environment = ::testing::AddGlobalTestEnvironment(new quilltest::ApplicationEnvironment);

// A font file copied into a private folder and opened as a document.
struct Doc {
  quilltest::TempDir dir;
  std::string path;
  std::unique_ptr<QVYRffOTF> doc;
  explicit Doc(const std::string& font, int access = 3) : path(dir.file(font.substr(font.rfind('/') + 1))) {
    quilltest::writeFile(path, quilltest::readFile(font));
    testing::internal::CaptureStdout();
    doc = std::make_unique<QVYRffOTF>(QString::fromStdString(path), access);
    testing::internal::GetCapturedStdout();
  }
  uint32_t gidOf(uint32_t code, uint32_t font = 0) {
    return doc->fontNode(font)->glyphServices()->gidOfUnicode(code);
  }
};

std::vector<std::string> pythonLines(const std::string& script, const std::vector<std::string>& args) {
  int code = -1;
  const std::string out = quilltest::runPython(script, args, &code);
  EXPECT_EQ(code, 0) << out;
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<double> numbers(const std::string& line) {
  std::vector<double> v;
  std::istringstream in(line);
  for (double d; in >> d;) v.push_back(d);
  return v;
}

// A text widget that counts its repaint requests and places entries for the
// tests.
class ProbeText : public QVYRffTextWidget {
 public:
  using QVYRffTextWidget::QVYRffTextWidget;
  void requestUpdate() override {
    ++requests;
    QVYRffTextWidget::requestUpdate();
  }
  QVYRffCharacter* placed(int i) { return place(glyph(i), displayRect().left(), displayRect().top()); }
  int requests = 0;
};

// The device position of outline point i of a placed character.
QPointF pointAt(QVYRffCharacter* c, int i) {
  QVYROutline* o = c->outline();
  double x = 0, y = 0;
  c->transform().toDevice(o->xCoordinates()[i], o->yCoordinates()[i], &x, &y);
  return QPointF(x, y);
}

// The leftmost column of a grab holding a dark pixel, -1 for none.
int leftmostInk(const QImage& image) {
  for (int x = 0; x < image.width(); ++x)
    for (int y = 0; y < image.height(); ++y)
      if (qGray(image.pixel(x, y)) < 128) return x;
  return -1;
}

// Pixels differing from the background inside a rectangle.
int marked(const QImage& image, const QRect& r) {
  int n = 0;
  for (int y = std::max(0, r.top()); y <= std::min(image.height() - 1, r.bottom()); ++y)
    for (int x = std::max(0, r.left()); x <= std::min(image.width() - 1, r.right()); ++x)
      if (image.pixel(x, y) != qRgb(255, 255, 255)) ++n;
  return n;
}

// ---- numbers ----

TEST(TextLine, PlacingZoomBoundsAndCentring) {
  QVYRffText line;
  EXPECT_EQ(line.contentBounds(), QRectF(0, 0, 1, 1));
  EXPECT_EQ(line.displayRect(), QRectF(-3, -3, 7, 7));
  line.setCentering(3);
  line.setViewSize(QSizeF(200, 100));
  EXPECT_EQ(line.displayRect(), QRectF(-99.5, -49.5, 200, 100));

  struct AddCase {
    int pixels;
    double dx, dy;
    double x, y;
  };
  const AddCase cases[] = {{64, 0.5, -0.25, 32, -16}, {10, 0.25, 0, 3, 0}, {10, -0.25, -0.05, -3, -1}};
  for (const AddCase& c : cases) {
    line.setPixelSize(c.pixels);
    line.addGlyph(7, c.dx, c.dy, 0, 0, 0, 0);
    EXPECT_EQ(line.glyph(line.count() - 1).x, c.x) << c.dx;
    EXPECT_EQ(line.glyph(line.count() - 1).y, c.y) << c.dy;
    EXPECT_EQ(line.glyph(line.count() - 1).scaleX, c.pixels);
  }
  // Without a font every entry still exists; the line keeps one character.
  EXPECT_EQ(line.count(), 3);
  EXPECT_EQ(line.cachedCharacterCount(), 1);
  EXPECT_EQ(line.glyph(0).showFlags, 0x200001u);
  EXPECT_EQ(line.glyph(0).alpha, 192);

  line.setZoomFactor(150);
  EXPECT_EQ(line.scaled(64), 96);
  EXPECT_EQ(line.scaled(33), 50);
  EXPECT_EQ(line.scaled(-33), -50);
  EXPECT_DOUBLE_EQ(line.unscaled(96), 64);
  line.setCentre(96, 48);
  EXPECT_EQ(line.centreInPixels(), QPoint(96, 48));
  line.setZoomFactor(0);
  EXPECT_EQ(line.unscaled(10), 0);
  line.setZoomFactor(100);
  line.setCentre(64, 32);
  line.setPixelSize(64);
  line.rescaleCentre(128);
  EXPECT_EQ(line.centreInPixels(), QPoint(128, 64));

  // clear keeps the pen; the selection survives it too.
  line.setPenPosition(1.5, 0.25);
  line.clear();
  EXPECT_EQ(line.count(), 0);
  EXPECT_EQ(line.cachedCharacterCount(), 0);
  EXPECT_EQ(line.penX(), 1.5);
  line.setGlyph(0, QVYRffTextGlyph());  // out of range: nothing
  line.storeOutline(4);
  EXPECT_EQ(line.count(), 0);
}

TEST(TextLine, CaptionsInEmAndTheDemoLine) {
  QVYRffText line;
  line.setPixelSize(100);
  line.addCaption(QStringLiteral("x"), 1, 2, 0.5, 0.25);
  EXPECT_DOUBLE_EQ(line.penX(), 1.5);
  EXPECT_DOUBLE_EQ(line.penY(), 2.25);
  EXPECT_EQ(line.contentBounds(), QRectF(0, 0, 150, 225));
  line.addCaption(QStringLiteral("measured"), 0, 0, 0, 0);
  // A measured height starts one height above y.
  EXPECT_LT(line.penY(), 1);
  EXPECT_GT(line.penX(), 0);
  EXPECT_LT(line.contentBounds().top(), 0);

  QVYRffText demo;
  demo.fillDemoLine();
  EXPECT_EQ(demo.count(), 78);
  EXPECT_EQ(demo.backgroundColor(), QColor(QStringLiteral("#ccaa00")));
  EXPECT_EQ(demo.glyph(0).colour, QColor(255, 0, 0));
  EXPECT_EQ(demo.glyph(1).colour, QColor(53, 99, 75));
  EXPECT_EQ(demo.glyph(3).scaleX, 65);
  EXPECT_EQ(demo.glyph(3).scaleY, 110);
  EXPECT_EQ(demo.glyph(77).gid, 59u);
}

// ---- runs at the pen on real fonts ----

TEST(TextLine, AHorizontalRunFollowsTheAdvancesAndInksAtTheSideBearings) {
  Doc f(quilltest::requireFont("DejaVuSans.ttf"));
  const std::string word = "Typeface";
  std::vector<std::string> args{f.path};
  const std::vector<std::string> lines = pythonLines(
      "import sys\nfrom fontTools.ttLib import TTFont\nf = TTFont(sys.argv[1])\n"
      "m = f.getBestCmap()\nh = f['hmtx']\n"
      "print(f['head'].unitsPerEm)\n"
      "print(' '.join(str(h[m[ord(c)]][0]) for c in sys.argv[2]))\n"
      "print(' '.join(str(h[m[ord(c)]][1]) for c in sys.argv[2]))\n",
      {f.path, word});
  ASSERT_EQ(lines.size(), 3u);
  const double upem = std::stod(lines[0]);
  const std::vector<double> advances = numbers(lines[1]), lsbs = numbers(lines[2]);
  ASSERT_EQ(advances.size(), word.size());

  ProbeText text;
  text.setFontInfo(f.doc.get(), 0);
  text.setPixelSize(64);
  std::vector<uint32_t> gids;
  for (char ch : word) {
    gids.push_back(f.gidOf(uint32_t(ch)));
    text.setPenPosition(text.penX(), 0);
    text.addGlyphAtPen(gids.back(), 0, 0, 0, 0);
  }
  double sum = 0;
  for (size_t i = 0; i < word.size(); ++i) {
    EXPECT_EQ(text.glyph(int(i)).x, std::round(sum * 64 / upem)) << word[i];
    EXPECT_EQ(text.glyph(int(i)).y, 0);
    sum += advances[i];
  }
  EXPECT_NEAR(text.penX(), sum / upem, 1e-9);
  text.show();
  formtest::writeGrab(&text, "textline-typeface");

  // Each glyph alone at its place: its leftmost ink lies at its origin plus
  // its left side bearing.
  for (size_t i = 0; i < word.size(); ++i) {
    const QVYRffTextGlyph entry = text.glyph(int(i));
    ProbeText one;
    one.setFontInfo(f.doc.get(), 0);
    one.addGlyph(entry.gid, 0, 0, 0, 0, 0, 0);
    QVYRffTextGlyph moved = one.glyph(0);
    moved.x = entry.x;
    one.setGlyph(0, moved);
    const QImage image = one.grab().toImage();
    const double expected = entry.x + lsbs[i] * 64 / upem - one.displayRect().left();
    EXPECT_NEAR(leftmostInk(image), expected, 1.0) << word[i];
  }
}

TEST(TextLine, AVerticalRunAdvancesByTheVerticalMetrics) {
  Doc f(quilltest::requireFont("NotoSansCJK-Regular.ttc"), 1);
  const std::vector<uint32_t> codes = {0x6C38, 0x3042, 0x9F8D, 0x4E00};
  std::vector<std::string> args{f.path};
  for (uint32_t c : codes) args.push_back(std::to_string(c));
  const std::vector<std::string> lines = pythonLines(
      "import sys\nfrom fontTools.ttLib import TTFont\nf = TTFont(sys.argv[1], fontNumber=0, lazy=True)\n"
      "m = f.getBestCmap()\nv = f['vmtx']\nprint(f['head'].unitsPerEm)\n"
      "print(' '.join(str(v[m[int(c)]][0]) for c in sys.argv[2:]))\n",
      args);
  ASSERT_EQ(lines.size(), 2u);
  const double upem = std::stod(lines[0]);
  const std::vector<double> heights = numbers(lines[1]);
  QVYRffText text;
  text.setFontInfo(f.doc.get(), 0);
  text.setPixelSize(48);
  for (uint32_t c : codes) {
    text.setPenPosition(0, text.penY());
    text.addGlyphAtPen(f.gidOf(c), 0, 0, 0, 0);
  }
  double sum = 0;
  for (size_t i = 0; i < codes.size(); ++i) {
    EXPECT_EQ(text.glyph(int(i)).x, 0);
    EXPECT_EQ(text.glyph(int(i)).y, std::round(sum * 48 / upem)) << i;
    sum += heights[i];
  }
}

// ---- picking and dragging through the widget ----

TEST(TextWidget, TheLaterOfTwoOverlappingGlyphsIsPickedAndADragIsStored) {
  Doc f(quilltest::requireFont("DejaVuSans.ttf"));
  const uint32_t a = f.gidOf('A');
  ProbeText text;
  QObject::connect(&text, &QVYRffTextWidget::mousePressed, &text, &QVYRffTextWidget::selectPointOrMetrics);
  QObject::connect(&text, &QVYRffTextWidget::mouseMoved, &text, &QVYRffTextWidget::movePointOrMetrics);
  text.setFontInfo(f.doc.get(), 0);
  text.setPixelSize(256);
  text.setShowFlags(0x200007);  // image, outline and points
  text.addGlyph(a, 0, 0, 0, 0, 0, 0);
  text.addGlyph(a, 0, 0, 0, 0, 0, 0);
  text.show();
  QCoreApplication::processEvents();

  // The move without a selection asks for no repaint.
  text.requests = 0;
  text.movePointOrMetrics(10, 10);
  EXPECT_EQ(text.requests, 0);

  // The apex: the highest point of the outline.
  QVYRffCharacter* c = text.placed(1);
  QVYROutline* outline = c->outline();
  ASSERT_NE(outline, nullptr);
  int apex = 0;
  for (int i = 1; i < outline->pointCount(); ++i)
    if (outline->yCoordinates()[i] >= outline->yCoordinates()[apex]) apex = i;
  const double apexX = outline->xCoordinates()[apex], apexY = outline->yCoordinates()[apex];
  const QPoint press = pointAt(c, apex).toPoint();
  QTest::mousePress(&text, Qt::LeftButton, {}, press);
  EXPECT_EQ(text.selectedGlyph(), 1);
  EXPECT_EQ(text.selectedPoint(), apex);
  EXPECT_GT(text.requests, 0);

  // Dragged 10 pixels down: 80 units at 2,048 units an em and 256 pixels.
  const QPoint to = press + QPoint(0, 10);
  QMouseEvent move(QEvent::MouseMove, QPointF(to), text.mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QCoreApplication::sendEvent(&text, &move);
  QTest::mouseRelease(&text, Qt::LeftButton, {}, to);
  double fx = 0, fy = 0;
  text.placed(1)->transform().toFont(to.x(), to.y(), &fx, &fy);
  EXPECT_NEAR(text.placed(1)->outline()->yCoordinates()[apex], fy, 0.01);
  // One pixel of the press's rounding at 8 units a pixel.
  EXPECT_NEAR(fy, apexY - 80, 8.0);
  text.storeOutline(1);
  // The font holds the moved apex: a fresh character reads it back. (Saving
  // the edited glyph to a file belongs to the glyph table node, which this
  // build does not write yet.)
  QVYRffCharacter fresh;
  fresh.setFont(f.doc.get(), 0);
  fresh.setGlyph(a);
  QVYROutline* stored = fresh.outline();
  ASSERT_NE(stored, nullptr);
  ASSERT_GT(stored->pointCount(), apex);
  EXPECT_NEAR(stored->xCoordinates()[apex], fx, 0.01);
  EXPECT_NEAR(fx, apexX, 8.0);
  EXPECT_NEAR(stored->yCoordinates()[apex], fy, 1.0);
  EXPECT_EQ(f.doc->glyphFlags(0, a) & 1u, 1u);
}

// ---- the scroll area ----

TEST(TextScrollArea, BarsCentreAndZoom) {
  QVYRffTextScrollArea area;
  area.setFrameShape(QFrame::NoFrame);
  QVYRffTextWidget* text = area.text();
  // A line whose display rectangle is 500 x 100.
  text->addCaption(QString(), QRectF(0, 0, 494, 94));
  ASSERT_EQ(text->displayRect().size(), QSizeF(500, 100));
  area.resize(300, 200);
  area.show();
  QCoreApplication::processEvents();
  ASSERT_EQ(area.maximumViewportSize(), QSize(300, 200));
  EXPECT_EQ(text->size(), QSize(500, 100));
  const int extent = area.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &area);
  EXPECT_EQ(area.horizontalScrollBar()->maximum(), 200 + extent);

  // A scroll records the centre; the next resize keeps that point in the middle.
  area.horizontalScrollBar()->setValue(120);
  EXPECT_EQ(text->centreInPixels(), QPoint(150 + 120, 100));
  area.resize(240, 200);
  QCoreApplication::processEvents();
  EXPECT_EQ(area.horizontalScrollBar()->value(), 270 - 120);
  EXPECT_EQ(text->centreInPixels().x(), 270);

  // A centre beyond the bar's reach scrolls to 0.
  text->setCentre(5000, 0);
  area.resize(250, 200);
  QCoreApplication::processEvents();
  EXPECT_EQ(area.horizontalScrollBar()->value(), 0);

  // setZoomFactor resizes the text widget at once.
  area.setZoomFactor(200);
  EXPECT_EQ(text->size(), QSize(994, 194));
}

TEST(TextScrollArea, AnchorsOfOneGidShowOnEveryEntryAndAnotherFontIndexRebinds) {
  Doc f(quilltest::requireFont("DejaVuSans.ttf"));
  QVYRffTextScrollArea area;
  area.setFontInfo(f.doc.get());
  area.setPixelSize(64);
  area.setShowFlags(0x200001 | 0x10000);
  const uint32_t o = f.gidOf('o');
  area.addGlyph(o, 0, 0, 0, 0, 0, 0);
  area.addGlyph(o, 2, 0, 0, 0, 0, 0);
  EXPECT_EQ(area.text()->cachedCharacterCount(), 1);
  area.resize(300, 200);
  area.show();
  QCoreApplication::processEvents();
  const QRect first(area.text()->glyph(0).x - area.text()->displayRect().left() - 6, 0, 12, 200);
  const QRect second(area.text()->glyph(1).x - area.text()->displayRect().left() - 6, 0, 12, 200);
  const QImage before = area.text()->grab().toImage();
  area.addGlyphAnchor(o, 0, 0, 3, 0, 0xFFFF);  // at each entry's origin
  area.text()->update();
  const QImage after = area.text()->grab().toImage();
  EXPECT_GT(marked(after, first), marked(before, first));
  EXPECT_GT(marked(after, second), marked(before, second));
  formtest::writeGrab(area.text(), "textline-anchors");

  // The font file goes: the entries stay without a font.
  testing::internal::CaptureStdout();
  f.doc.reset();
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(area.fontNode(), nullptr);
  EXPECT_EQ(area.glyphCount(), 2);
}

TEST(TextScrollArea, AnotherFontIndexRedrawsTheSameGids) {
  Doc f(quilltest::requireFont("NotoSansCJK-Regular.ttc"), 1);
  QVYRffTextScrollArea area;
  area.setFontInfo(f.doc.get(), 0);
  area.setPixelSize(48);
  const uint32_t gid = f.gidOf(0x9AA8);
  area.addGlyphAtPen(gid, 0, 0, 0, 0);
  area.show();
  QCoreApplication::processEvents();
  (void)area.text()->grab();
  area.setFontIndex(1);
  EXPECT_EQ(area.fontIndex(), 1u);
  ASSERT_EQ(area.glyphCount(), 1);
  EXPECT_EQ(area.glyphEntry(0).gid, gid);
  QVYRffCharacter* c = area.text()->characterFor(gid);
  EXPECT_EQ(c->fontIndex(), 1u);
  EXPECT_EQ(c->status(), QVYRffCharacter::Shown);
}

// ---- the single-glyph scroll area ----

TEST(CharScrollArea, EntryZeroFollowsTheSlots) {
  QVYRffCharScrollArea area;
  QSignalSpy gids(&area, &QVYRffCharScrollArea::gidChanged);
  EXPECT_EQ(area.gid(), QVYRff::noindex);
  area.setCharInfo(QVYRff::noindex);
  EXPECT_EQ(gids.count(), 0);
  EXPECT_EQ(area.glyphCount(), 0);
  // Flags set on an empty line reach the entry made next.
  area.setShowGridFit(true);
  area.setCharInfo(7);
  ASSERT_EQ(area.glyphCount(), 1);
  EXPECT_EQ(area.glyphEntry(0).showFlags, 0x204091u | 0x100000u);
  EXPECT_EQ(area.glyphEntry(0).alpha, 255);
  area.setCharInfo(7);
  ASSERT_EQ(gids.count(), 1);
  EXPECT_EQ(gids.at(0).at(0).toInt(), 7);
  area.setCharInfo(QVYRff::noindex);
  ASSERT_EQ(gids.count(), 2);
  EXPECT_EQ(gids.at(1).at(0).toInt(), -1);
  EXPECT_EQ(area.glyphCount(), 1);
  area.setCharInfo(7);

  area.setShowPoints(true);
  EXPECT_EQ(area.glyphEntry(0).showFlags, area.showFlags());
  EXPECT_TRUE(area.glyphEntry(0).showFlags & 0x4u);
  area.setShowFontBox(false);
  EXPECT_EQ(area.glyphEntry(0).showFlags & 0xC090u, 0u);

  area.setGlyphCode(0x41, 0, 2, 0, true);
  EXPECT_EQ(area.glyphEntry(0).codeWidth, 2);
  area.setGlyphName(QStringLiteral("A"));
  EXPECT_EQ(area.glyphEntry(0).codeWidth, 0);
  EXPECT_EQ(area.glyphEntry(0).label, QStringLiteral("A"));

  // 64 then 128 pixels an em double the centre.
  area.setPixelSize(64);
  area.text()->setCentre(30, 20);
  area.setPixelSize(128);
  EXPECT_EQ(area.text()->centreInPixels(), QPoint(60, 40));
  EXPECT_EQ(area.glyphEntry(0).scaleX, 128);
  EXPECT_EQ(area.glyphEntry(0).scaleY, 128);
  area.setPixelSize(0);  // ignored
  EXPECT_EQ(area.glyphEntry(0).scaleX, 128);

  // No selected point: saveOutline does nothing.
  area.saveOutline();
  EXPECT_EQ(area.text()->selectedGlyph(), -1);
}

TEST(CharScrollArea, TheFileWatchRebindsOnlyForItsGlyph) {
  Doc f(quilltest::requireFont("DejaVuSans.ttf"));
  QVYRffCharScrollArea area;
  area.setFontInfo(f.doc.get(), 0);
  const uint32_t g = f.gidOf('g');
  area.setCharInfo(g);
  // Anchors belong to the line's characters: a rebind drops them.
  area.addGlyphAnchor(g, 0, 0, 1, 0, 0xFFFF);
  auto marks = [&] { return area.text()->characterFor(g)->markList().size(); };
  ASSERT_EQ(marks(), 1);
  const std::string other = "/OTF/hmtx/List#" + std::to_string(g + 1) + "/advanceWidth";
  area.watchFormat(other.c_str());
  area.watchFormat("/OTF/name/List#3");
  EXPECT_EQ(marks(), 1);
  area.watchFormat(f.doc->glyphPath(0, g).constData());
  EXPECT_EQ(marks(), 0);
  area.addGlyphAnchor(g, 0, 0, 1, 0, 0xFFFF);
  const std::string own = "/OTF/hmtx/List#" + std::to_string(g) + "/advanceWidth";
  area.watchFormat(own.c_str());
  EXPECT_EQ(marks(), 0);
  area.addGlyphAnchor(g, 0, 0, 1, 0, 0xFFFF);
  area.watchFormat("/OTF");
  EXPECT_EQ(marks(), 0);
  EXPECT_EQ(area.gid(), g);

  // The picture the glyph viewer will show: "g" at 160 pixels an em with
  // its points and their numbers.
  area.setPixelSize(160);
  area.setShowOutline(true);
  area.setShowPoints(true);
  area.setShowNumbers(true);
  area.resize(420, 360);
  area.show();
  QCoreApplication::processEvents();
  formtest::useFormFont();
  const QString path = formtest::writeGrab(&area, "charscrollarea-g");
  EXPECT_GT(marked(QImage(path), QRect(0, 0, 400, 340)), 500);
}

// ---- pictures ----

TEST(TextWidget, GrabsOfATwoRowLineWithCodeCaptionsAndTheDemoLine) {
  formtest::useFormFont();
  Doc f(quilltest::requireFont("DejaVuSans.ttf"));
  QVYRffTextWidget text;
  text.setFontInfo(f.doc.get(), 0);
  text.setPixelSize(72);
  text.setShowFlags(0x200001 | 0x80 | 0x10);
  const char* rows[] = {"Quill", "fonts"};
  for (int row = 0; row < 2; ++row) {
    text.setPenPosition(0, 1.4 * row);
    for (const char* p = rows[row]; *p; ++p) {
      text.setGlyphCode(uint(*p), 0, 2, 0, true);
      const double y = text.penY();
      text.addGlyphAtPen(f.gidOf(uint32_t(*p)), 0, 0, 0, 0);
      text.setPenPosition(text.penX(), y);
    }
  }
  text.addCaption(QStringLiteral("two rows"), 0, 3.2, 0, 0);
  text.show();
  const QString path = formtest::writeGrab(&text, "textline-two-rows");
  const QImage image(path);
  EXPECT_GT(image.height(), 2 * 72);
  EXPECT_GT(leftmostInk(image), -1);

  QVYRffTextWidget demo;
  demo.setFontInfo(f.doc.get(), 0);
  demo.fillDemoLine();
  demo.show();
  const QImage demoImage = demo.grab().toImage();
  formtest::writeGrab(&demo, "textline-demo");
  // The largest group (GID 59 at 425 x 350 pixels an em) sets the size.
  EXPECT_GT(demoImage.width(), 300);
  EXPECT_EQ(demoImage.pixel(1, 1), QColor(QStringLiteral("#ccaa00")).rgb());
}

}  // namespace

}  // namespace textline_test
