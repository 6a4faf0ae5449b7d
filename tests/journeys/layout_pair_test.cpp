// Journey "layout_pair": the GPOS/GSUB viewer opened from the Tools menu on a
// Latin font, its kerning pair lookup chosen in the combos and shown on the
// Image page, the pair A V picked and its first glyph's XAdvance typed anew:
// the preview draws the V that many pixels further left (a pixel probe of
// the adjusted line), and after Save As hb-shape gives A the new advance.
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "app/quillmainwindow.h"
#include "nodes/file.h"
#include "tests/journeys/journey.h"
#include "tests/viewers/viewertesting.h"
#include "viewers/gposadjustdisplay.h"
#include "viewers/layoutdisplay.h"
#include "viewers/textwidget.h"

namespace journey_layout_pair_test {

namespace {

using quilltest::gposAdjustOracle;
using quilltest::splitFields;

class Journey_layout_pair : public journey::Journey {
 protected:
  Journey_layout_pair() : Journey("layout_pair") {}

  // Picks a combo item by typing its start, as the keyboard search does.
  static void typeInto(QComboBox* combo, const QString& start) {
    combo->setFocus();
    QTest::keyClicks(combo, start);
    QApplication::processEvents();
  }
  static void retype(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
    QApplication::processEvents();
  }
};

// The rightmost column holding a black pixel (the adjusted line is drawn in
// black, the unadjusted one in grey).
int rightmostBlack(const QImage& image) {
  for (int x = image.width() - 1; x >= 0; --x)
    for (int y = 0; y < image.height(); ++y)
      if (qGray(image.pixel(x, y)) < 90) return x;
  return -1;
}

}  // namespace

TEST_F(Journey_layout_pair, ChangeAKerningPairInTheLayoutViewerAndSave) {
  const std::string font = quilltest::requireFont("DejaVuSans.ttf");
  const int lookup = 14;  // DejaVu Sans's class kerning, the second 'kern' feature's first lookup
  step("open the font and Tools > 'GPOS'/'GSUB' Table Viewer");
  QVYRffFile* file = openThroughMenu(copyFont("DejaVuSans.ttf"));
  ASSERT_NE(file, nullptr);
  clickInBrowser(file, "/OTF");
  trigger(window, {"&Tools", "'GPOS'/'GSUB' Table Viewer"});
  auto* viewer = topLevel<OTFLayoutDisplay>();
  ASSERT_NE(viewer, nullptr);
  viewer->resize(1000, 800);
  QApplication::processEvents();

  step("choose GPOS, the script 'latn', its feature (1) 'kern' and the lookup (14) in the combos");
  typeInto(viewer->m_layout_combo, "'GPOS'");
  ASSERT_EQ(viewer->tableTag, "GPOS");
  typeInto(viewer->m_script_combo, "'latn'");
  ASSERT_TRUE(viewer->m_script_combo->currentText().startsWith("'latn'"));
  typeInto(viewer->m_feature_combo, "(1)");
  ASSERT_TRUE(viewer->m_feature_combo->currentText().startsWith("(1) 'kern'"))
      << viewer->m_feature_combo->currentText().toStdString();
  typeInto(viewer->m_lookup_combo, "(14)");
  ASSERT_EQ(viewer->currentLookup(), lookup) << viewer->m_lookup_combo->currentText().toStdString();

  step("the Image page shows the pair adjustment view");
  QTabBar* tabs = viewer->m_subtable_tab->tabBar();
  QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(OTFLayoutDisplay::ImagePage).center());
  ASSERT_EQ(viewer->m_subtable_tab->currentIndex(), int(OTFLayoutDisplay::ImagePage));
  auto* pairs = qobject_cast<OTFGPOSDisplay1*>(viewer->lookupView());
  ASSERT_NE(pairs, nullptr);
  retype(pairs->m_ppem_spinbox->findChild<QLineEdit*>(), "160");
  ASSERT_EQ(pairs->m_ppem_spinbox->value(), 160);

  step("the class pair of A and V: the scroll bar to its entry, A and V in their classes");
  std::vector<std::string> rows = gposAdjustOracle({"rows", font, "0", std::to_string(lookup)}, "A,V");
  int entry = -1, kern = 0;
  for (const std::string& line : rows) {
    const auto f = splitFields(line);
    if (f[0] == "P") entry = std::stoi(f[3]);
  }
  ASSERT_GE(entry, 0);
  pairs->m_scrollBar->setFocus();
  pairs->m_scrollBar->setValue(entry);  // as the slider dragged there
  // A class combo offers a choice (and takes the keyboard) only when its
  // class holds more than one glyph.
  if (pairs->m_glyph1_combo->isEnabled()) typeInto(pairs->m_glyph1_combo, "A");
  if (pairs->m_glyph2_combo->isEnabled()) typeInto(pairs->m_glyph2_combo, "V");
  ASSERT_EQ(pairs->records().glyph1, 36);
  ASSERT_EQ(pairs->records().glyph2, 57);
  kern = pairs->m_xadv1_edit->text().toInt();
  ASSERT_LT(kern, 0) << "A V is kerned closer";
  QApplication::processEvents();
  const QImage before = pairs->m_textarea->viewport()->grab().toImage();
  milestone(viewer, "pair_shown");

  step("type a new XAdvance for A: the preview moves the V");
  const int tighter = kern - 100;
  retype(pairs->m_xadv1_edit, QString::number(tighter));
  EXPECT_EQ(pairs->records().value1[2], tighter);
  const QImage after = pairs->m_textarea->viewport()->grab().toImage();
  milestone(viewer, "pair_changed");
  // 100 units at 160 pixels per em of 2048 units: 7.8 pixels left.
  EXPECT_NEAR(rightmostBlack(before) - rightmostBlack(after), 100 * 160.0 / 2048.0, 1.5);

  step("File > Save As, and hb-shape gives A the new advance before V");
  const std::string saved = saveAs(file, "kerned.ttf");
  EXPECT_EQ(errors(), QStringList());
  const auto original = gposAdjustOracle({"hb", font, "AV"}), shaped = gposAdjustOracle({"hb", saved, "AV"});
  ASSERT_EQ(original.size(), 2u);
  ASSERT_EQ(shaped.size(), 2u);
  EXPECT_EQ(std::stoi(splitFields(shaped[0])[2]) - std::stoi(splitFields(original[0])[2]), tighter - kern);
  EXPECT_EQ(splitFields(shaped[1])[2], splitFields(original[1])[2]);
}

}  // namespace journey_layout_pair_test
