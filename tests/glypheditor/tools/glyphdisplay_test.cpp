// The glyph editor's display tools in an offscreen window: the show-flag
// words both setup docks compose, the foreground defaults reaching the
// edited glyph, the background glyph copied, frozen, kept across glyphs and
// aligned by its five rules against fontTools' metrics, the settings read on
// a preferences change, the window title, and grabs of docks and editor.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDockWidget>
#include <QFile>
#include <QImage>
#include <QMenuBar>
#include <QPainter>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>

#include "document/glyphservices.h"
#include "document/mainnode.h"
#include "document/otf.h"
#include "glypheditor/charactermainwindow.h"
#include "glypheditor/tools/displaytools.h"
#include "glyphmodel/characterscene.h"
#include "nodes/settings.h"
#include "outlinemodel/glyphoutline.h"
#include "tests/nodes/apptesting.h"
#include "tests/support/testsupport.h"

namespace glyphdisplay_test {

namespace {

auto* const environment = ::testing::AddGlobalTestEnvironment(new quilltest::ApplicationEnvironment);

// A copy of a font under a name of its own, open in a glyph editor window.
struct Window {
  quilltest::TempDir dir;
  std::string path;
  std::unique_ptr<QVYRffOTF> doc;
  QVYRffCharacterMainWindow window;
  explicit Window(const std::string& name = "Sample.ttf", bool readOnly = false) {
    path = dir.file(name);
    quilltest::writeFile(path, quilltest::readFile(quilltest::requireFont("DejaVuSans.ttf")));
    if (readOnly) QFile::setPermissions(QString::fromStdString(path), QFile::ReadOwner | QFile::ReadGroup);
    testing::internal::CaptureStdout();
    doc = std::make_unique<QVYRffOTF>(QString::fromStdString(path), readOnly ? 1 : 3);
    testing::internal::GetCapturedStdout();
    window.resize(900, 700);
  }
  void show(uint32_t code) {
    testing::internal::CaptureStdout();
    window.setFontInfo(doc.get());
    window.setCharInfo(doc->fontNode(0)->glyphServices()->gidOfUnicode(code));
    testing::internal::GetCapturedStdout();
  }
  QVYRffCharacterItem* item() { return window.characterItem(); }
  template <class Tool>
  Tool* attach() {
    auto* tool = new Tool(item());
    window.scene()->addFunction(tool);
    return tool;
  }
  template <class Dock>
  Dock* dock() {
    const auto docks = window.findChildren<Dock*>();
    return docks.isEmpty() ? nullptr : docks.first();
  }
  QAction* menuAction(const QString& text) {
    for (QAction* a : window.findChildren<QAction*>())
      if (a->text() == text) return a;
    return nullptr;
  }
};

void clearDisplaySettings() {
  QVYRSettings::instance().close();
  QSettings store;
  store.remove("/tool/gedt/frg");
  store.remove("/tool/gedt/bkg");
  store.sync();
}

void saveGrab(QWidget* widget, const std::string& name) {
  widget->show();
  QApplication::processEvents();
  const QString path = QString::fromStdString(quilltest::outputDir() + "/" + name);
  EXPECT_TRUE(widget->grab().save(path)) << path.toStdString();
}

// hmtx advance and glyf box of a glyph, as fontTools reads them.
struct Metrics {
  double advance = 0, xMin = 0, xMax = 0;
};

Metrics fontToolsMetrics(const std::string& font, uint32_t code) {
  int exit = -1;
  const std::string out = quilltest::runPython(
      "import sys\nfrom fontTools.ttLib import TTFont\nf = TTFont(sys.argv[1])\n"
      "n = f.getBestCmap()[int(sys.argv[2])]\ng = f['glyf'][n]\ng.recalcBounds(f['glyf'])\n"
      "print(f['hmtx'][n][0], g.xMin, g.xMax)\n",
      {font, std::to_string(code)}, &exit);
  EXPECT_EQ(exit, 0) << out;
  Metrics m;
  std::istringstream(out) >> m.advance >> m.xMin >> m.xMax;
  return m;
}

// The scene drawn without the edited glyph: what shows of the background.
QImage backgroundPixels(Window& w) {
  w.item()->setVisible(false);
  QImage image(400, 400, QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  w.window.scene()->render(&p, QRectF(0, 0, 400, 400), w.window.scene()->itemsBoundingRect());
  p.end();
  w.item()->setVisible(true);
  return image;
}

}  // namespace

TEST(GlyphSetupDocks, ShowFlagWordsOfBothDocks) {
  QVYRffBkgCharSetupDockWidget bkg("Background Character");
  QVYRffFrgCharSetupDockWidget frg("Foreground Character");
  EXPECT_EQ(bkg.form()->m_image_checkbox->text(), "Image");
  EXPECT_EQ(frg.form()->m_hinting_checkbox->text(), "Hints");

  // The background defaults show Image, Outline and Box; Points then gives
  // the word of the checked boxes alone.
  bkg.setShowflags(0xA600A3);
  auto* b = bkg.form();
  EXPECT_TRUE(b->m_image_checkbox->isChecked());
  EXPECT_TRUE(b->m_outline_checkbox->isChecked());
  EXPECT_TRUE(b->m_fontbox_checkbox->isChecked());
  EXPECT_FALSE(b->m_points_checkbox->isChecked());
  EXPECT_FALSE(b->m_adsc_checkbox->isChecked());
  QSignalSpy words(&bkg, &QVYRffBkgCharSetupDockWidget::showflagsChanged);
  b->m_points_checkbox->click();
  ASSERT_EQ(words.count(), 1);  // one click, one word
  EXPECT_EQ(words.at(0).at(0).toInt(), 0x86C0A7);

  // Only 0x10 among the box bits shows Box; unchecking and checking it
  // gives 0xC0A0 in its place.
  for (QVYRffBkgCharSetupDockWidget* d : {&bkg}) {
    d->setShowflags(0x800012);
    EXPECT_TRUE(d->form()->m_fontbox_checkbox->isChecked());
    d->form()->m_fontbox_checkbox->click();
    d->form()->m_fontbox_checkbox->click();
    EXPECT_EQ(d->showflags(), 0x80C0A2);
  }
  frg.setShowflags(0x800012);
  EXPECT_TRUE(frg.form()->m_fontbox_checkbox->isChecked());
  frg.form()->m_fontbox_checkbox->click();
  frg.form()->m_fontbox_checkbox->click();
  EXPECT_EQ(frg.showflags(), 0x80C0A2);

  // Hints adds and removes 0x400000; the foreground defaults compose to
  // 0x86C3AF.
  frg.setShowflags(0xA643AF);
  EXPECT_EQ(frg.showflags(), 0x86C3AF);
  QSignalSpy frgWords(&frg, &QVYRffFrgCharSetupDockWidget::showFlagsChanged);
  frg.form()->m_hinting_checkbox->click();
  ASSERT_EQ(frgWords.count(), 1);
  EXPECT_EQ(frgWords.at(0).at(0).toInt(), 0xC6C3AF);
  frg.form()->m_hinting_checkbox->click();
  EXPECT_EQ(frg.showflags(), 0x86C3AF);

  // Without an OpenType file: "Font Metrics", the typo and win boxes hidden
  // and their bits out of every word.
  bkg.setShowflags(static_cast<QVYRffCharacterItem*>(nullptr));
  frg.setShowflags(static_cast<QVYRffCharacterItem*>(nullptr));
  EXPECT_EQ(b->m_adsc_checkbox->text(), "Font Metrics");
  EXPECT_TRUE(b->m_typoadsc_checkbox->isHidden());
  EXPECT_TRUE(frg.form()->m_winadsc_checkbox->isHidden());
  bkg.setShowflags(0x80FFFF);
  frg.setShowflags(0x80FFFF);
  EXPECT_EQ(bkg.showflags() & 0x3C00, 0);
  EXPECT_EQ(frg.showflags() & 0x3C00, 0);
  EXPECT_EQ(bkg.showflags() & 0x300, 0x300);
}

TEST(GlyphSetupDocks, ForegroundDefaultsAndSettingsReachTheGlyphs) {
  clearDisplaySettings();
  Window w;
  auto* setup = w.attach<QVYRffFuncCharSetup>();
  auto* load = w.attach<QVYRffFuncCharLoad>();
  (void)setup;
  // Foreground defaults, composed by the dock when the glyph is loaded.
  w.show('A');
  auto* frg = w.dock<QVYRffFrgCharSetupDockWidget>();
  ASSERT_NE(frg, nullptr);
  EXPECT_EQ(frg->QDockWidget::windowTitle(), "Foreground Character");
  EXPECT_EQ(w.item()->showFlags(), 0x86C3AFu);
  EXPECT_EQ(frg->form()->m_adsc_checkbox->text(), "hhea asc/dsc");
  // Hints from the dock reach the glyph.
  frg->form()->m_hinting_checkbox->click();
  EXPECT_EQ(w.item()->showFlags(), 0xC6C3AFu);

  // Values in the store reach both glyphs on a preferences change.
  load->toggleBackgroundCharacter();
  ASSERT_NE(load->backgroundItem(), nullptr);
  EXPECT_EQ(load->backgroundItem()->showFlags(), 0xA600A3u);  // the background defaults
  QVYRSettings::instance().setValue("/tool/gedt/frg/char/showflags", 0x80000B);
  QVYRSettings::instance().setValue("/tool/gedt/bkg/char/showflags", 0x800006);
  emit QVYRApplication::application()->prefsChanged();
  EXPECT_EQ(w.item()->showFlags(), 0x86000Bu);
  EXPECT_EQ(load->backgroundItem()->showFlags(), 0x800006u);
  EXPECT_TRUE(w.dock<QVYRffBkgCharSetupDockWidget>()->form()->m_points_checkbox->isChecked());
  clearDisplaySettings();
}

TEST(GlyphBackground, FrozenKeptAndAlignedByItsRules) {
  Window w;
  w.show('A');
  auto* load = w.attach<QVYRffFuncCharLoad>();
  QAction* toggle = w.menuAction("Copy to &Background");
  ASSERT_NE(toggle, nullptr);
  toggle->trigger();
  QVYRffCharacterItem* bg = load->backgroundItem();
  ASSERT_NE(bg, nullptr);
  EXPECT_EQ(bg->zValue(), 1000.0);
  EXPECT_EQ(toggle->text(), "Remove &Background");
  EXPECT_TRUE(toggle->isChecked());
  auto* dock = w.dock<QVYRffBkgCharSetupDockWidget>();
  ASSERT_NE(dock, nullptr);
  EXPECT_EQ(dock->QDockWidget::windowTitle(), "Background Character");
  EXPECT_EQ(bg->pos(), w.item()->pos());
  saveGrab(&w.window, "glyph_editor_background.png");
  saveGrab(dock, "glyph_background_dock.png");

  // Moving the edited points leaves the background's pixels as they were.
  const QImage before = backgroundPixels(w);
  QVYROutline* o = load->beginEdit("move");
  ASSERT_NE(o, nullptr);
  o->translate(300, 0);
  load->endEdit(o);
  EXPECT_EQ(backgroundPixels(w), before);
  EXPECT_EQ(bg->pos(), w.item()->pos());

  // Next keeps "A" behind "B", aligned again.
  const uint32_t gidA = bg->glyphId();
  load->loadNextCharacter();
  EXPECT_EQ(bg->glyphId(), gidA);
  EXPECT_NE(w.item()->glyphId(), gidA);
  const QPointF origin = bg->pos();
  EXPECT_EQ(origin, w.item()->pos());

  // Rules 1 to 4 against fontTools' metrics of "A" and "B", in item units.
  const Metrics a = fontToolsMetrics(w.path, 'A'), b = fontToolsMetrics(w.path, 'B');
  const double s = w.item()->deviceAdvanceWidth() / b.advance;
  const double expected[] = {0, (b.advance - a.advance) * s, (b.xMin - a.xMin) * s, (b.xMax - a.xMax) * s,
                             ((b.xMin + b.xMax) - (a.xMin + a.xMax)) / 2 * s};
  QSignalSpy positions(load, &QVYRffFuncCharLoad::positionChanged);
  for (int rule = 1; rule <= 4; ++rule) {
    SCOPED_TRACE(rule);
    QRadioButton* radios[] = {dock->form()->m_lsb_radio, dock->form()->m_rsb_radio, dock->form()->m_xmin_radio,
                              dock->form()->m_xmax_radio, dock->form()->m_xcenter_radio};
    radios[rule]->click();
    EXPECT_EQ(load->storedPosition(), rule);
    EXPECT_NEAR(bg->pos().x() - origin.x(), expected[rule], 1e-3 * s);
    EXPECT_EQ(bg->pos().y(), origin.y());
  }
  EXPECT_EQ(positions.count(), 4);  // once per click
  EXPECT_EQ(dock->position(), 4);

  // Removing deletes item and dock; so does detaching the tool.
  toggle->trigger();
  EXPECT_EQ(load->backgroundItem(), nullptr);
  EXPECT_EQ(toggle->text(), "Copy to &Background");
  EXPECT_EQ(w.dock<QVYRffBkgCharSetupDockWidget>(), nullptr);
  toggle->trigger();
  ASSERT_NE(load->backgroundItem(), nullptr);
  w.window.scene()->removeFunction(load);
  EXPECT_EQ(load->backgroundItem(), nullptr);
  EXPECT_EQ(w.dock<QVYRffBkgCharSetupDockWidget>(), nullptr);
  delete load;
}

TEST(GlyphWindowTitle, FileAccessAndGlyph) {
  for (bool readOnly : {false, true}) {
    SCOPED_TRACE(readOnly);
    Window w("Sample.ttf", readOnly);
    w.attach<QVYRffFuncMainWindowTitleSetup>();
    EXPECT_EQ(w.window.QWidget::windowTitle(), "PXM Rediv Glyph Editor - no file");
    w.show('A');
    const QString file = QStringLiteral("Sample.ttf") + (readOnly ? " (read only)" : "");
    EXPECT_EQ(w.item()->glyphId(), 36u);
    EXPECT_EQ(w.window.QWidget::windowTitle(), "PXM Rediv Glyph Editor - " + file + " - 36 - A");
  }
}

TEST(GlyphSetupDocks, Grabs) {
  Window w;
  w.show('g');
  w.attach<QVYRffFuncCharSetup>();
  auto* frg = w.dock<QVYRffFrgCharSetupDockWidget>();
  ASSERT_NE(frg, nullptr);
  saveGrab(frg, "glyph_foreground_dock.png");
}

}  // namespace glyphdisplay_test
