// Every viewer form laid out at its default size in English and German:
// each label, check box, radio button, push button and combo box shows its
// text whole in the room its widget gets. Grabs go to the test output.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QComboBox>
#include <QHelpEvent>
#include <QSpinBox>
#include <QToolTip>
#include <QDir>
#include <functional>
#include <memory>

#include "dictionary/otfnodedict.h"
#include "document/otf.h"
#include "tests/nodes/apptesting.h"
#include "tests/support/testsupport.h"
#include "tests/viewers/viewertesting.h"
#include "tests/viewers/formharness.h"
#include "viewers/charwidget.h"
#include "viewers/checkerhead.h"
#include "viewers/checkername.h"
#include "viewers/checkerstatistics.h"
#include "viewers/checkerversion.h"
#include "viewers/forms/OTFBitmapDisplay.h"
#include "viewers/forms/OTFChecker.h"
#include "viewers/forms/OTFContextualDisplay.h"
#include "viewers/forms/OTFFeatureExportDialog.h"
#include "viewers/forms/OTFFeatureImportDialog.h"
#include "viewers/forms/OTFFontDisplay.h"
#include "viewers/forms/OTFGPOSDisplay1.h"
#include "viewers/forms/OTFGPOSDisplay2.h"
#include "viewers/forms/OTFGPOSDisplay3.h"
#include "viewers/forms/OTFGPOSDisplay4.h"
#include "viewers/forms/OTFGSUBDisplay1.h"
#include "viewers/forms/OTFGSUBDisplay4.h"
#include "viewers/forms/OTFGlyfCopyTool.h"
#include "viewers/forms/OTFGlyfDisplay.h"
#include "viewers/forms/OTFKernDisplay.h"
#include "viewers/forms/OTFLayoutDisplay.h"
#include "viewers/forms/QVYRCharImportDialog.h"
#include "viewers/fontdisplay.h"
#include "viewers/fontwidget.h"
#include "viewers/glyfcopytool.h"
#include "viewers/glyfdisplay.h"
#include "viewers/otfdisplay.h"

namespace labelfit_test {

namespace {

auto* const environment = ::testing::AddGlobalTestEnvironment(new quilltest::ApplicationEnvironment);

template <class Form, class Base>
QWidget* formOn() {
  auto* w = new Base;
  static Form form;  // only the widgets matter here
  form.setupUi(w);
  return w;
}
template <class Page>
QWidget* page() {
  return new Page(nullptr);
}

struct Form {
  const char* name;
  std::function<QWidget*()> build;
};
const QList<Form>& forms() {
  static const QList<Form> table = {
      {"OTFBitmapDisplay", formOn<Ui::OTFBitmapDisplay, QWidget>},
      {"OTFChecker", formOn<Ui::OTFChecker, OTFDisplay>},
      {"OTFCheckerHead", page<OTFCheckerHead>},
      {"OTFCheckerName", page<OTFCheckerName>},
      {"OTFCheckerStatistics", page<OTFCheckerStatistics>},
      {"OTFCheckerVersion", page<OTFCheckerVersion>},
      {"OTFContextualDisplay", formOn<Ui::OTFContextualDisplay, QWidget>},
      {"OTFFeatureExportDialog", formOn<Ui::OTFFeatureExportDialog, QDialog>},
      {"OTFFeatureImportDialog", formOn<Ui::OTFFeatureImportDialog, QDialog>},
      {"OTFFontDisplay", formOn<Ui::OTFFontDisplay, QWidget>},
      {"OTFGPOSDisplay1", formOn<Ui::OTFGPOSDisplay1, QWidget>},
      {"OTFGPOSDisplay2", formOn<Ui::OTFGPOSDisplay2, QWidget>},
      {"OTFGPOSDisplay3", formOn<Ui::OTFGPOSDisplay3, QWidget>},
      {"OTFGPOSDisplay4", formOn<Ui::OTFGPOSDisplay4, QWidget>},
      {"OTFGSUBDisplay1", formOn<Ui::OTFGSUBDisplay1, QWidget>},
      {"OTFGSUBDisplay4", formOn<Ui::OTFGSUBDisplay4, QWidget>},
      // The tool's window raises the form's fixed least size where the
      // texts of a language need more.
      {"OTFGlyfCopyTool", page<OTFGlyfCopyTool>},
      {"OTFGlyfDisplay", formOn<Ui::OTFGlyfDisplay, QWidget>},
      {"OTFKernDisplay", formOn<Ui::OTFKernDisplay, QWidget>},
      {"OTFLayoutDisplay", formOn<Ui::OTFLayoutDisplay, QWidget>},
      {"QVYRCharImportDialog", formOn<Ui::QVYRCharImportDialog, QDialog>},
  };
  return table;
}

class LabelFit : public ::testing::TestWithParam<const char*> {
 protected:
  static void SetUpTestSuite() { formtest::useFormFont(); }
};

TEST_P(LabelFit, EveryViewerFormShowsItsTextsWhole) {
  const QString language = QString::fromLatin1(GetParam());
  formtest::Language use(language);
  // The table covers every form there is.
  QStringList uiFiles = QDir(QString::fromLocal8Bit(qgetenv("QUILL_SOURCE_DIR")) + "/viewers/forms")
                            .entryList({"*.ui"}, QDir::Files, QDir::Name);
  QStringList known;
  for (const Form& f : forms()) known << QString::fromLatin1(f.name) + ".ui";
  known.sort();
  EXPECT_EQ(uiFiles, known);

  for (const Form& f : forms()) {
    SCOPED_TRACE(f.name);
    std::unique_ptr<QWidget> w(f.build());
    formtest::showAndSettle(w.get());
    EXPECT_EQ(formtest::clippedOnEveryTab(w.get()), QStringList());
    formtest::writeGrab(w.get(), QString::fromLatin1(f.name) + "-" + language);
  }
}

// The viewers that show texts of the font and the node dictionary: every
// entry of their encoding combo reads whole, as the window opens.
TEST_P(LabelFit, TheViewersShowEveryEncodingWhole) {
  const QString language = QString::fromLatin1(GetParam());
  formtest::Language use(language);
  QVYRffOTFNodeDict dict;
  QVYRff::nodeDictionary = &dict;
  quilltest::FontCopy font(quilltest::requireFont("DejaVuSans.ttf"));
  OTFGlyfDisplay glyphs;
  glyphs.setOTF(font.doc.get(), 0);
  OTFFontDisplay overview;
  overview.setOTF(font.doc.get(), 0);
  for (auto [window, combo] : {std::pair<QWidget*, QComboBox*>(&glyphs, glyphs.m_code_combo),
                               std::pair<QWidget*, QComboBox*>(&overview, overview.m_code_combo)}) {
    SCOPED_TRACE(window->metaObject()->className());
    formtest::showAndSettle(window);
    EXPECT_GT(combo->count(), 3);
    for (int i = 0; i < combo->count(); ++i) {
      combo->setCurrentIndex(i);
      formtest::resizeAndSettle(window, window->size());
      EXPECT_EQ(formtest::clippedTexts(window), QStringList()) << i;
    }
    formtest::writeGrab(window, QString::fromLatin1(window->metaObject()->className()) + "-window-" + language);
  }
  QVYRff::nodeDictionary = nullptr;
}

// A font whose 'cmap' has subtables of formats 4, 12 and 14, so that the
// font viewer's captions run from "0x0628:3" to a 4-byte code with a
// 3-byte variation selector, and long glyph names.
constexpr const char* kCaptionFont = R"PY(
import sys
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
names = ["uni0628064A.fina", "uni0628064A.medi", "u1F600.alternate", "uni4E00.jp"]
order = [".notdef"] + names
fb = FontBuilder(1000, isTTF=True)
fb.setupGlyphOrder(order)
fb.setupCharacterMap({0x0628: names[0], 0x064A: names[1], 0x1F600: names[2], 0x4E00: names[3]},
                     uvs=[(0x4E00, 0xE0100, names[3])])
pen = TTGlyphPen(None)
pen.moveTo((0, 0)); pen.lineTo((0, 700)); pen.lineTo((500, 700)); pen.lineTo((500, 0)); pen.closePath()
box = pen.glyph()
fb.setupGlyf({g: box for g in order})
# A mark without advance: its box has no width for a caption.
fb.setupHorizontalMetrics({g: (0 if g == names[1] else 600, 0) for g in order})
fb.setupHorizontalHeader(ascent=800, descent=-200)
fb.setupNameTable({"familyName": "Captions", "styleName": "Regular"})
fb.setupOS2()
fb.setupPost()
fb.font.save(sys.argv[1])
)PY";

// The captions of the visible cells that are drawn elided.
QStringList elidedCaptions(OTFFontDisplay& viewer) {
  QStringList elided;
  for (auto* cell : viewer.m_fontwidget->cellContainer()->findChildren<QVYRffCharWidget*>())
    if (cell->isVisible() && cell->captionElided(cell)) elided << cell->caption();
  return elided;
}

// The font viewer's cells: at the window's size every caption of every
// encoding shows whole (cells as wide as the longest, also a mark's without
// advance); in a window too narrow for one caption it is elided, and the
// cell's tool tip shows it whole.
TEST_P(LabelFit, TheFontViewersCaptionsShowWholeOrElidedWithATip) {
  const QString language = QString::fromLatin1(GetParam());
  formtest::Language use(language);
  QVYRffOTFNodeDict dict;
  QVYRff::nodeDictionary = &dict;
  quilltest::TempDir dir;
  const std::string path = dir.file("captions.ttf");
  quilltest::runPython(kCaptionFont, {path});
  quilltest::FontCopy font(path);
  OTFFontDisplay viewer;
  viewer.setOTF(font.doc.get(), 0);
  formtest::showAndSettle(&viewer);
  ASSERT_GE(viewer.m_code_combo->count(), 4);
  QStringList longest;
  int longestIndex = 0;
  for (int i = 0; i < viewer.m_code_combo->count(); ++i) {
    viewer.m_code_combo->setCurrentIndex(i);
    QApplication::processEvents();
    SCOPED_TRACE(viewer.m_code_combo->currentText().toStdString());
    QStringList captions;
    for (auto* cell : viewer.m_fontwidget->cellContainer()->findChildren<QVYRffCharWidget*>())
      if (cell->isVisible()) captions << cell->caption();
    EXPECT_FALSE(captions.isEmpty());
    EXPECT_EQ(elidedCaptions(viewer), QStringList());
    if (!captions.isEmpty() && captions.first().size() > (longest.isEmpty() ? 0 : longest.first().size())) {
      longest = captions;
      longestIndex = i;
    }
    formtest::writeGrab(&viewer, QStringLiteral("OTFFontDisplay-captions-%1-%2").arg(i).arg(language));
  }
  // The subtable of format 14: code, selector and glyph.
  EXPECT_TRUE(longest.contains(QStringLiteral("0x004e00:0x0e0100:4"))) << longest.join(' ').toStdString();

  // Split to the most columns: the cells stay as wide as their captions.
  viewer.m_split_spinbox->setValue(viewer.m_split_spinbox->maximum());
  QApplication::processEvents();
  EXPECT_EQ(elidedCaptions(viewer), QStringList());

  // A grid narrower than a caption: one column, the caption elided and
  // whole in the tool tip.
  QVYRffFontWidget grid;
  grid.setFontInfo(font.doc.get(), 0);
  grid.setCmapSubtable(longestIndex);
  grid.resize(110, 200);
  formtest::showAndSettle(&grid);
  QVYRffCharWidget* cut = nullptr;
  for (auto* cell : grid.cellContainer()->findChildren<QVYRffCharWidget*>())
    if (cell->isVisible() && cell->captionElided(cell)) cut = cell;
  formtest::writeGrab(&grid, QStringLiteral("OTFFontDisplay-captions-elided-%1").arg(language));
  ASSERT_NE(cut, nullptr) << grid.width() << " " << grid.cellWidth() << " " << grid.columnCount();
  EXPECT_EQ(grid.columnCount(), 1);
  QHelpEvent tip(QEvent::ToolTip, QPoint(5, 5), cut->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(cut, &tip);
  EXPECT_EQ(QToolTip::text(), cut->caption());
  QToolTip::hideText();
  QVYRff::nodeDictionary = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Languages, LabelFit, ::testing::Values("en", "de"));

}  // namespace

}  // namespace labelfit_test
