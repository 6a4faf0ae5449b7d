// Glyph painting on real fonts through the font document: grabs of DejaVu
// Sans "g" and Latin Modern "a" at 300 pixels an em with the parts the show
// flags choose (left in the test output folder to be looked at), the
// statuses with and without the placeholder, and hint lines of unedited
// Latin Modern glyphs against the stems afdko's tx dumps.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>

#include "document/glyphservices.h"
#include "document/mainnode.h"
#include "document/otf.h"
#include "glyphmodel/character.h"
#include "outlinemodel/glyphoutline.h"
#include "tests/glyphmodel/fakefont.h"
#include "tests/nodes/apptesting.h"
#include "tests/outlinemodel/recordingdevice.h"
#include "tests/support/testsupport.h"
#include "tests/document/fontdoc.h"

namespace characterpaint_fonts_test {

namespace {

// Initializing this namespace-scope variable registers the environment before main runs.
// GoogleTest then owns the object and deletes it, so no test may do so.
auto* const environment = ::testing::AddGlobalTestEnvironment(new quilltest::ApplicationEnvironment);

using Settings = QVYRCharDisplaySettings;

using Doc = quilltest::FontDoc;

// Paints the character at 300 pixels an em on a white 420 x 520 image and
// keeps the picture as <name>.png; standard output (the stem dump) is
// swallowed.
QImage grab(QVYRffCharacter& c, const std::string& name) {
  QImage image(420, 520, QImage::Format_RGB32);
  image.fill(Qt::white);
  // The glyph origin goes to x 60 and the baseline to y 380, at 300 pixels an em. That leaves 380
  // pixels, about 1.27 em, above the baseline and 140, about 0.47 em, below it for the descender
  // of "g".
  c.setDisplayTransform(60, 380, 300, 300);
  QPainter p(&image);
  // GoogleTest allows one capture of standard output at a time, so a caller of grab must not hold
  // a capture of its own.
  testing::internal::CaptureStdout();
  c.paint(&p, QPalette());
  testing::internal::GetCapturedStdout();
  p.end();
  image.save(QString::fromStdString(quilltest::outputDir() + "/" + name + ".png"));
  return image;
}

int pixelsOf(const QImage& image, const QColor& colour) {
  int n = 0;
  // The comparison is exact, so an antialiased pixel that mixes two colours is not counted. Pixels
  // of an RGB32 image read as opaque; a colour with alpha below 255 would never match.
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += QColor(image.pixel(x, y)) == colour;
  return n;
}

}  // namespace

TEST(GlyphPaintingGrabs, DejaVuSansGAndLatinModernA) {
  const struct {
    const char* font;
    uint32_t code;
    const char* name;
  } glyphs[] = {{"DejaVuSans.ttf", 'g', "dejavu-g"}, {"lmroman10-regular.otf", 'a', "lmroman-a"}};
  for (const auto& g : glyphs) {
    SCOPED_TRACE(g.name);
    Doc d(quilltest::requireFont(g.font));
    QVYRffCharacter c;
    const Settings foreground(Settings::Foreground);
    c.setDisplaySettings(foreground);
    c.setFont(d.doc.get(), 0);
    c.setGlyph(d.gidOf(g.code));
    c.updateGlyphCaption(QString(QChar(g.code)));
    // setShowFlags replaces the whole set, so the defaults are kept here and each later picture
    // adds its own parts to them. The parts of one picture thus do not carry over into the next.
    const unsigned base = foreground.showFlags();

    const QImage plain = grab(c, std::string(g.name) + "-defaults");
    int dark = 0;
    for (int y = 0; y < plain.height(); ++y)
      for (int x = 0; x < plain.width(); ++x) dark += qGray(plain.pixel(x, y)) < 128;
    EXPECT_GT(dark, 3000);

    c.setShowFlags(base | Settings::ShowPoints | Settings::ShowNumbers);
    const QImage points = grab(c, std::string(g.name) + "-points");
    // Which kinds of point show depends on the outline, so one pure pixel in either marker colour
    // is enough.
    EXPECT_GT(pixelsOf(points, foreground.color(Settings::AnchorPointColor)) +
                  pixelsOf(points, foreground.color(Settings::ControlPointColor)),
              0);

    c.setShowFlags(base | Settings::ShowFontBox | Settings::ShowAscender | Settings::ShowDescender |
                   Settings::ShowTypoAscender | Settings::ShowTypoDescender | Settings::ShowWinAscender |
                   Settings::ShowWinDescender | Settings::ShowSideBearings | Settings::ShowInfoText);
    const QImage lines = grab(c, std::string(g.name) + "-metric-lines");
    EXPECT_GT(pixelsOf(lines, foreground.color(Settings::WinAscDscColor)), 100);

    c.setShowFlags(base);
    QVYROutline* o = c.outline();
    ASSERT_NE(o, nullptr);
    o->setSelection(QVYROutlineSelection(0, 0, QVYROutlineSelection::Contours));
    const QImage selected = grab(c, std::string(g.name) + "-contour-selected");
    EXPECT_GT(pixelsOf(selected, foreground.color(Settings::SelectionColor)), 100);
    o->setSelection(QVYROutlineSelection());
  }
}

TEST(GlyphPaintingGrabs, StatusesWithAndWithoutThePlaceholder) {
  quilltest::FakeFont font;
  // 4u is unsigned so that both pairs have the same type, which the braced list needs. Glyph 4 is
  // the one this fake font fails to load.
  for (const auto& [glyph, name] : {std::pair{QVYRffCharacter::noindex, "status2"}, std::pair{4u, "status4"}}) {
    for (bool placeholder : {true, false}) {
      QVYRffCharacter c;
      c.setDisplaySettings(Settings(Settings::Foreground));
      c.setFont(&font, 0);
      c.setGlyph(glyph);
      c.setShowFlag(placeholder, Settings::ShowPlaceholder | Settings::ShowSmoothFill);
      const QImage image = grab(c, std::string(name) + (placeholder ? "-placeholder" : "-text"));
      const QColor colour = c.displaySettings().color(glyph == 4u ? Settings::ErrorTextColor : Settings::WarnTextColor);
      // rgb() drops the alpha of the setting, since the pixels it is compared with are opaque.
      const int painted = pixelsOf(image, QColor(colour.rgb()));
      if (placeholder)
        EXPECT_GT(painted, 3000);
      else
        EXPECT_LT(painted, 1000);
    }
  }
}

// The hint lines of unedited glyphs stand at the stems afdko's tx dumps
// from the font file.
TEST(GlyphPaintingHints, LatinModernStemsWhereTxPutsThem) {
  const std::string font = quilltest::requireFont("lmroman10-regular.otf");
  const QString tx = "/usr/libexec/afdko/tx";
  if (!QFile::exists(tx)) GTEST_SKIP() << "afdko's tx is not installed";
  Doc d(font);
  for (const char* name : {"a", "H", "o", "m"}) {
    SCOPED_TRACE(name);
    QProcess dump;
    dump.start(tx, {"-dump", "-6", "-g", name, QString::fromStdString(font)});
    // The wait also returns false when the process could not be started, so the output is read
    // only after a run that ended within 30 seconds.
    ASSERT_TRUE(dump.waitForFinished(30000));
    const QString text = QString::fromUtf8(dump.readAllStandardOutput());
    std::set<int> hEdges, vEdges;
    // A line such as "  0 22 hstem" gives the edges 0 and 22 to hEdges. The multiline option lets
    // ^ and $ match at the ends of each line; without it they would match only at the ends of the
    // whole dump.
    static const QRegularExpression stem(R"(^\s+(-?\d+) (-?\d+) ([hv])stem3?$)", QRegularExpression::MultilineOption);
    for (auto it = stem.globalMatch(text); it.hasNext();) {
      const auto m = it.next();
      auto& edges = m.captured(3) == "h" ? hEdges : vEdges;
      edges.insert(m.captured(1).toInt());
      edges.insert(m.captured(2).toInt());
    }
    // Both sets must hold something, or the comparison at the end would also succeed when neither
    // tx nor the painter gave a stem.
    ASSERT_FALSE(hEdges.empty());
    ASSERT_FALSE(vEdges.empty()) << text.toStdString();

    QVYRffCharacter c;
    c.setFont(d.doc.get(), 0);
    // The first letter of the glyph name serves as the character code, so the list above can take
    // only glyphs whose name is the character itself.
    c.setGlyph(d.gidOf(uint32_t(name[0])));
    c.setShowFlags(Settings::ShowHinting);
    c.setDisplayTransform(60, 300, 300, 300);
    quilltest::Device device;
    QPainter p(&device);
    testing::internal::CaptureStdout();  // the stem dump
    c.paint(&p, QPalette());
    testing::internal::GetCapturedStdout();
    p.end();
    std::set<int> hDrawn, vDrawn;
    const QColor hint = c.displaySettings().color(Settings::HintingColor);
    for (const auto& l : device.engine.lines) {
      if (l.color != hint) continue;
      double fx, fy;
      // The recorded position is turned back into font units. At 0.3 pixels a unit an edge at 22
      // is drawn 6.6 pixels above the baseline, and rounding the returned value removes the
      // floating-point error of the round trip.
      c.transform().toFont(l.line.x1(), l.line.y1(), &fx, &fy);
      if (l.line.dy() == 0) {
        EXPECT_NEAR(l.line.length(), 2 * 300, 1e-6);  // an em and a half on either side
        hDrawn.insert(int(std::lround(fy)));
      } else {
        EXPECT_EQ(l.line.dx(), 0);
        vDrawn.insert(int(std::lround(fx)));
      }
    }
    // Equal sets mean that no stem edge is missing and no extra hint line was drawn. An edge
    // shared by several stems counts once on both sides.
    EXPECT_EQ(hDrawn, hEdges);
    EXPECT_EQ(vDrawn, vEdges);
  }
  // A grab to look at.
  QVYRffCharacter c;
  c.setDisplaySettings(Settings(Settings::Foreground));
  c.setFont(d.doc.get(), 0);
  c.setGlyph(d.gidOf('H'));
  c.setShowFlags(c.showFlags() | Settings::ShowHinting);
  // This picture is also left out when tx is not installed, because the skip above ends the whole
  // test.
  grab(c, "lmroman-H-hints");
}

}  // namespace characterpaint_fonts_test
