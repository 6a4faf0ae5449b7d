// The glyph editor's tool panels at the size their docks give them, in
// English and German: each label, check box, radio button and push button
// shows its text whole. Grabs go to the test output.
#include <gtest/gtest.h>

#include <QDir>
#include <QDockWidget>
#include <functional>
#include <memory>

#include "glypheditor/tools/charhinting.h"
#include "glypheditor/tools/charmetrics.h"
#include "glypheditor/tools/contouring.h"
#include "glypheditor/tools/contoursequence.h"
#include "glypheditor/tools/displaytools.h"
#include "glypheditor/tools/hiddenlines.h"
#include "glypheditor/tools/italic.h"
#include "glypheditor/tools/merge.h"
#include "glypheditor/tools/mirror.h"
#include "glypheditor/tools/review.h"
#include "glypheditor/tools/senseofrotation.h"
#include "glypheditor/tools/tdisconnector.h"
#include "glypheditor/tools/transformtools.h"
#include "tests/nodes/apptesting.h"
#include "tests/viewers/formharness.h"

namespace panellabels_test {

namespace {

// Builds the tool panels one after another from a table of factories, sizes each to its own hint,
// and asks the form harness for texts that are cut off. The language is the test parameter, so the
// whole table runs once per language. The same table is compared with the form files on disk,
// which makes a new form fail the test until it is listed.
auto* const environment = ::testing::AddGlobalTestEnvironment(new quilltest::ApplicationEnvironment);

// The widget has no parent, so the caller must delete it.
template <class Panel>
QWidget* panel() {
  return new Panel(nullptr);
}
template <class Dock>
QWidget* dock() {
  return new Dock(QStringLiteral("Dock"), nullptr);
}

// Pairs a form's file name, without its ending, with the factory for the widget that shows it.
struct Panel {
  const char* form;
  std::function<QWidget*()> build;
};

class PanelLabels : public ::testing::TestWithParam<const char*> {
 protected:
  // Runs once before the first language, so the text widths in both languages are measured with
  // the same font.
  static void SetUpTestSuite() { formtest::useFormFont(); }
};

TEST_P(PanelLabels, EveryToolPanelShowsItsTextsWhole) {
  const QString language = QString::fromLatin1(GetParam());
  // Must exist before the panels are built and stay until the end of the test, as the texts are
  // made in the language set at that time.
  formtest::Language use(language);
  // Keep the entries in the order of the sorted directory listing below, since the two lists are
  // compared element by element.
  const QList<Panel> panels = {
      {"QVYRBkgCharSetup", dock<QVYRffBkgCharSetupDockWidget>},
      {"QVYRFrgCharSetup", dock<QVYRffFrgCharSetupDockWidget>},
      {"QVYRffAffineSetup", dock<QVYRffAffineDockWidget>},
      {"QVYRffCharMetricsSetup", panel<QVYRffCharMetricsParamWidget>},
      {"QVYRffCnSetup", panel<QVYRffCnParamWidget>},
      {"QVYRffContourSequenceSetup", panel<QVYRffContourSequenceParamWidget>},
      {"QVYRffHintingSetup", panel<QVYRffHintingWidget>},
      {"QVYRffHlSetup", panel<QVYRffHlParamWidget>},
      {"QVYRffItalicSetup", panel<QVYRffItalicParamWidget>},
      {"QVYRffMergeSetup", panel<QVYRffMergeParamWidget>},
      {"QVYRffMirrorSetup", dock<QVYRffMirrorDockWidget>},
      {"QVYRffReviewSetup", panel<QVYRffReviewWidget>},
      {"QVYRffRotateSetup", dock<QVYRffRotateDockWidget>},
      {"QVYRffScaleSetup", dock<QVYRffScaleDockWidget>},
      {"QVYRffSenseOfRotationSetup", panel<QVYRffSenseOfRotationParamWidget>},
      {"QVYRffTDisconSetup", panel<QVYRffTDisconParamWidget>},
  };
  // The list covers every tool form there is.
  QStringList uiFiles = QDir(QString::fromLocal8Bit(qgetenv("QUILL_SOURCE_DIR")) + "/glypheditor/tools/forms")
                            .entryList({"*.ui"}, QDir::Files, QDir::Name);
  QStringList known;
  for (const Panel& p : panels) known << QString::fromLatin1(p.form) + ".ui";
  // Fails for a form missing here, an entry without a file, or a different order. An unset source
  // directory variable also fails, as no forms are then found.
  EXPECT_EQ(uiFiles, known);

  for (const Panel& p : panels) {
    SCOPED_TRACE(p.form);
    // Deleted at the end of each round, before the next panel is built.
    std::unique_ptr<QWidget> w(p.build());
    // A dock shows its panel at the panel's size hint.
    w->resize(w->sizeHint());
    formtest::showAndSettle(w.get());
    EXPECT_EQ(formtest::clippedOnEveryTab(w.get()), QStringList());
    formtest::writeGrab(w.get(), QString::fromLatin1(p.form) + "-" + language);
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, PanelLabels, ::testing::Values("en", "de"));

}  // namespace

}  // namespace panellabels_test
