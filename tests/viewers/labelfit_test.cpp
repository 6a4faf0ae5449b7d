// Every viewer form laid out at its default size in English and German:
// each label, check box, radio button, push button and combo box shows its
// text whole in the room its widget gets. Grabs go to the test output.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QComboBox>
#include <QDir>
#include <functional>
#include <memory>

#include "dictionary/otfnodedict.h"
#include "document/otf.h"
#include "tests/nodes/apptesting.h"
#include "tests/support/testsupport.h"
#include "tests/viewers/viewertesting.h"
#include "tests/viewers/formharness.h"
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

INSTANTIATE_TEST_SUITE_P(Languages, LabelFit, ::testing::Values("en", "de"));

}  // namespace

}  // namespace labelfit_test
