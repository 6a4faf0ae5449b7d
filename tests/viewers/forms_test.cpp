// The viewer forms built on fresh widgets: object names, sizes, policies and
// stretches, dialog endings, the layout viewer's tabs and rows, and the form
// texts against the translation files.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QGroupBox>
#include <QPushButton>
#include <QSizePolicy>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <memory>
#include <tuple>

#include "tests/nodes/apptesting.h"
#include "tests/viewers/checkertables.h"
#include "tests/viewers/formharness.h"
#include "viewers/checkerhead.h"
#include "viewers/checkername.h"
#include "viewers/checkerstatistics.h"
#include "viewers/checkerversion.h"
#include "viewers/forms/OTFChecker.h"
#include "viewers/forms/OTFFeatureExportDialog.h"
#include "viewers/forms/OTFFeatureImportDialog.h"
#include "viewers/forms/QVYRCharImportDialog.h"
#include "viewers/forms/OTFLayoutDisplay.h"
#include "viewers/forms/OTFBitmapDisplay.h"
#include "viewers/forms/OTFFontDisplay.h"
#include "viewers/forms/OTFGlyfCopyTool.h"
#include "viewers/forms/OTFGlyfDisplay.h"
#include "viewers/forms/OTFKernDisplay.h"
#include "viewers/forms/OTFContextualDisplay.h"
#include "viewers/forms/OTFGPOSDisplay1.h"
#include "viewers/forms/OTFGPOSDisplay2.h"
#include "viewers/forms/OTFGPOSDisplay3.h"
#include "viewers/forms/OTFGPOSDisplay4.h"
#include "viewers/forms/OTFGSUBDisplay1.h"
#include "viewers/forms/OTFGSUBDisplay4.h"

namespace forms_test {

namespace {

// Registration happens during static initialisation, so the environment is known before the test
// runner starts and its set-up runs before the first test. GoogleTest takes ownership of the
// pointer; nothing here deletes it.
auto* const environment = ::testing::AddGlobalTestEnvironment(new quilltest::ApplicationEnvironment);

using formtest::PropertyCase;

using formtest::policy;

// Read anew on each call. If the variable is unset the result is empty, and paths built on it
// begin at the root of the file system.
QString sourceDir() { return QString::fromLocal8Bit(qgetenv("QUILL_SOURCE_DIR")); }

// Every form of viewers/forms: how to build it, the texts its retranslateUi
// sets, in order, and the forms of pages it holds, whose texts show in it too.
struct FormEntry {
  // The same name serves as the .ui file's base name, as the translation context and as the key by
  // which pages refers to an entry, so it must match all three exactly.
  QString name;
  std::function<QWidget*()> build;
  // The order counts for the translation files, while the comparison with the shown texts sorts
  // both sides. The window title comes first, because a page's first text is dropped when it is
  // shown inside another form. A text used by several widgets is listed once for each.
  QStringList texts;
  // Each name must have an entry of its own in the table, or the lookup fails the test. Just one
  // level is followed: pages of pages are not looked up.
  QStringList pages = {};
  // The count also applies to a form holding the page: OTFChecker has 0 of its own and takes 29
  // from OTFCheckerStatistics.
  int boundEdits = 0;  // edits that show the unbound value text until a font comes
};

template <class Page>
QWidget* buildPage() {
  return new Page(nullptr);
}

// For bare Ui classes: the form is set up on a new Base, which receives the object tree. Each pair
// of Form and Base has one static form, so a second call for the same pair redirects its pointers
// to the newer widget.
template <class Form, class Base>
QWidget* buildOn() {
  auto* w = new Base;
  static Form form;  // the record owns nothing; only the pointers matter here
  form.setupUi(w);
  return w;
}

// Built on the first call and shared afterwards. Returning the same list by reference is what lets
// begin() and end() from separate calls form one range in the page search.
const QList<FormEntry>& formTable() {
  static const QList<FormEntry> table = {
      {"OTFChecker",
       buildOn<Ui::OTFChecker, OTFDisplay>,
       {"Form", "OTF Consistency Checker", "TTC Selector", "Header", "Name", "Version", "Statistics"},
       {"OTFCheckerHead", "OTFCheckerName", "OTFCheckerVersion", "OTFCheckerStatistics"}},
      {"OTFCheckerHead",
       buildPage<OTFCheckerHead>,
       {"Form", "Weight and Style", "'OS/2' table : fsSelection", "'OS/2' table : usWeightClass",
        "'head' table : macStyle", "Check", "Font Metrics", "'hhea' table : ascender", "'OS/2' table : sTypoAscender",
        "'OS/2' table : usWinAscent", "'hhea' table : descender", "'OS/2' table : sTypoDescender",
        "'OS/2' table : usWinDescent", "Check", "Italic Angle", "'post' table : italicAngle",
        "'hhea' table : caretSlopeRise", "'hhea' table : caretSlopeRun", "'vhea' table : caretSlopeRise",
        "'vhea' table : caretSlopeRun", "Check"}},
      {"OTFCheckerStatistics", buildPage<OTFCheckerStatistics>, formtest::statisticsTexts(), {}, 29},
      {"OTFCheckerName",
       buildPage<OTFCheckerName>,
       {"OTFCheckerName", "'name' table string info", "checker's big blah blah blah", "Skip", "Check", "Apply"}},
      {"OTFCheckerVersion",
       buildPage<OTFCheckerVersion>,
       {"Form", "'head' table : fontRevision", "'CFF ' table : CIDFontVersion", "'CFF ' table : CIDFontRevision ",
        "'CFF ' table : version", "'name' table nameID 5 Version strings",
        "(5) [1;0;0;5] Macintosh; Roman; English; Version string"}},
      {"OTFFeatureExportDialog",
       buildOn<Ui::OTFFeatureExportDialog, QDialog>,
       {"Feature Export Dialog", "Choose which of the existing layout tables you wish to export:",
        "Export 'BASE' table.", "Export 'GDEF' table.", "Export 'GPOS' table.", "Export 'GSUB' table."}},
      {"QVYRCharImportDialog",
       buildOn<Ui::QVYRCharImportDialog, QDialog>,
       {"Character Import Dialog", "Choose treatment of character metrics.", "Use metrics of imported character.",
        "Use metrics of original character."}},
      {"OTFFeatureImportDialog",
       buildOn<Ui::OTFFeatureImportDialog, QDialog>,
       {"Feature Import Dialog",
        "Choose which of the imported layout tables you wish to add, replace, or merge:",
        "Add imported version of 'BASE' table.", "Add imported version of 'GDEF' table.",
        "Add imported version of 'GPOS' table.", "Add imported version of 'GSUB' table.",
        "Add imported version of 'name' table."}},
      {"OTFLayoutDisplay",
       buildOn<Ui::OTFLayoutDisplay, QWidget>,
       {"OTFLayoutDisplay", "TTC Selector", "Layout Table", "Script", "Language", "Feature", "Lookup",
        "Subtable View", "Data", "Report", "Image"}},
      {"OTFFontDisplay",
       buildOn<Ui::OTFFontDisplay, QWidget>,
       {"Form", "Glyph Set and Code Ranges", "TTC Selector", "View", "Image", "Outline", "Points", "Indices", "Box",
        "hhea asc/dsc", "typo asc/dsc", "win asc/dsc", "Gridfit", "Grayscale", "Dist:", "Split:", "Print..."}},
      {"OTFKernDisplay", buildOn<Ui::OTFKernDisplay, QWidget>, {"Form", "TTC Selector", "ppem", "Subtable"}},
      {"OTFGlyfDisplay",
       buildOn<Ui::OTFGlyfDisplay, QWidget>,
       {"OTFGlyfDisplay", "TTC Selector", "Glyph Set and Code Selector", "GID:", "Enter", "Glyph Encoding Editor",
        "PostScript Name:", "View", "Image", "Outline", "Points", "Indices", "Box", "hhea asc/dsc", "typo asc/dsc",
        "win asc/dsc", "Hints", "Gridfit", "Grayscale", "ppem:", "Zoom:", "Bounding Box", "xMin:", "yMin:", "xMax:",
        "yMax:", "Metrics Editor", "LSB:", "ADW:", "TSB:", "ADH:", "Print ..."}},
      {"OTFBitmapDisplay",
       buildOn<Ui::OTFBitmapDisplay, QWidget>,
       {"OTF Bitmap Display", "Glyph Metrics", "width", "horiBearingX", "vertBearingX", "height", "horiBearingY",
        "vertBearingY", "horiAdvance", "vertAdvance", "TTC Selector", "View", "Tables:", "Sizes:", "Glyphs:", "Zoom:",
        "Outline"}},
      {"OTFGlyfCopyTool",
       buildOn<Ui::OTFGlyfCopyTool, QWidget>,
       {"OTFGlyfCopyTool", "Glyph Copy Tool", "Select Source Glyph", "Source Font:", "Source Glyph Index (GID):",
        "Source Unicode:", "Select Target Glyph", "Target Font:", "same as source font", "Target Glyph Index (GID):",
        "Supersede Existing Glyph", "Target Unicode:", "Copy Instructions", "Save Target Font after Copy",
        "Open Fonts ...", "Copy Source Glyph To Target Glyph"}},
      {"OTFGPOSDisplay1",
       buildOn<Ui::OTFGPOSDisplay1, QWidget>,
       {"OTFGPOSDisplay1", "Single Adjustment Lookup", "Subtable information display.", "View", "ppem:", "write horizontally",
        "write vertically", "Glyph 1", "Glyph Index:", "XPlacement:", "YPlacement:", "XAdvance:", "YAdvance:", "Glyph 2",
        "Glyph Index:", "XPlacement:", "YPlacement:", "XAdvance:", "YAdvance:"}},
      {"OTFGPOSDisplay3",
       buildOn<Ui::OTFGPOSDisplay3, QWidget>,
       {"OTFGPOSDisplay3", "Single Adjustment Lookup", "Subtable information display.", "View", "ppem:", "write horizontally",
        "write vertically", "Glyph 1", "Glyph Index:", "XPlacement:", "YPlacement:", "XAdvance:", "YAdvance:", "Glyph 2",
        "Glyph Index:", "XPlacement:", "YPlacement:", "XAdvance:", "YAdvance:"}},
      {"OTFGPOSDisplay2",
       buildOn<Ui::OTFGPOSDisplay2, QWidget>,
       {"OTFGPOSDisplay2", "Mark To Base Attachment Lookup", "ppem:"}},
      {"OTFGPOSDisplay4",
       buildOn<Ui::OTFGPOSDisplay4, QWidget>,
       {"Form", "ppem", "Mark Glyph", "X", "Y", "Base Glyph", "Component", "X", "Y"}},
      {"OTFGSUBDisplay1",
       buildOn<Ui::OTFGSUBDisplay1, QWidget>,
       {"OTFGSUBDisplay1", "Single Substitution Lookup", "replace glyph", "with glyph"}},
      {"OTFGSUBDisplay4",
       buildOn<Ui::OTFGSUBDisplay4, QWidget>,
       {"OTFContextualDisplay", "Substitution Lookup", "Subtable information display.", "ppem:"}},
      {"OTFContextualDisplay",
       buildOn<Ui::OTFContextualDisplay, QWidget>,
       {"OTFContextualDisplay", "Contextual Lookup", "Subtable information display.", "ppem", "Backtrack", "Input",
        "Lookahead"}},
  };
  return table;
}

class Forms : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite, when the environment has already been set up, so
  // the font is in place before a test builds its widgets.
  static void SetUpTestSuite() { formtest::useFormFont(); }
};

// ---- Feature table choice dialogs ----

template <class Form>
struct DialogFixture {
  QDialog dialog;
  Form form;
  DialogFixture() { form.setupUi(&dialog); }
};

struct DialogCase {
  const char* name;
  QSize size;
  QStringList boxes;
};

// Form must offer verticalLayout and m_button_box, and the boxes must be found by name. Properties
// are read before the first show, sizes after it, and the dialog is brought back to its opening
// size before the grab.
template <class Form>
void checkDialog(const DialogCase& c) {
  SCOPED_TRACE(c.name);
  DialogFixture<Form> f;
  EXPECT_EQ(f.dialog.objectName(), c.name);
  // As the form leaves them, before the layout sets the least size it needs.
  formtest::expectProperties(&f.dialog, {
      {"", "QDialog", "sizePolicy", policy(QSizePolicy::Preferred, QSizePolicy::Preferred)},
      {"", "QDialog", "minimumSize", QSize(0, 0)},
      {"", "QDialog", "maximumSize", QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)},
      {"label", "QLabel", "wordWrap", false},
      {"m_button_box", "QDialogButtonBox", "orientation", QVariant::fromValue(Qt::Horizontal)},
      {"m_button_box", "QDialogButtonBox", "standardButtons",
       QVariant::fromValue(QDialogButtonBox::Ok | QDialogButtonBox::Cancel)},
  });

  formtest::showAndSettle(&f.dialog);
  EXPECT_EQ(f.dialog.size(), c.size);

  // The layout holds the label, the boxes and the button box, in this order.
  QStringList items;
  for (int i = 0; i < f.form.verticalLayout->count(); ++i)
    items << f.form.verticalLayout->itemAt(i)->widget()->objectName();
  EXPECT_EQ(items, QStringList{"label"} + c.boxes + QStringList{"m_button_box"});
  EXPECT_EQ(f.form.verticalLayout->objectName(), "verticalLayout");

  for (const QString& box : c.boxes) {
    auto* check = static_cast<QDialog&>(f.dialog).findChild<QCheckBox*>(box);
    // ASSERT ends this function before the null pointer would be used; the test that called
    // checkDialog goes on with its next dialog.
    ASSERT_NE(check, nullptr) << box.toStdString();
    EXPECT_EQ(check->checkState(), Qt::Unchecked);
    EXPECT_TRUE(check->isEnabled());
  }
  // Together with the loop above this proves that the dialog has no check box beyond the listed
  // ones.
  EXPECT_EQ(static_cast<QDialog&>(f.dialog).findChildren<QCheckBox*>().size(), c.boxes.size());
  EXPECT_TRUE(f.form.m_button_box->button(QDialogButtonBox::Ok)->isEnabled());
  EXPECT_TRUE(f.form.m_button_box->button(QDialogButtonBox::Cancel)->isEnabled());

  // Tab walks the boxes in order before the buttons.
  formtest::expectTabOrder(&f.dialog, c.boxes);

  // It can be made smaller than it opens, down to what its layout needs.
  const QSize small = formtest::resizeAndSettle(&f.dialog, QSize(1, 1));
  EXPECT_LT(small.width(), c.size.width());
  EXPECT_LT(small.height(), c.size.height());
  // A request for 1 by 1 is raised to the least size the layout allows, which for a top-level
  // widget is its minimumSizeHint.
  EXPECT_EQ(small, f.dialog.minimumSizeHint());
  formtest::resizeAndSettle(&f.dialog, c.size);
  formtest::writeGrab(&f.dialog, c.name);
}

TEST_F(Forms, FeatureDialogsBuildTheirTrees) {
  checkDialog<Ui::OTFFeatureExportDialog>(
      {"OTFFeatureExportDialog", {503, 233}, {"m_checkbox_BASE", "m_checkbox_GDEF", "m_checkbox_GPOS", "m_checkbox_GSUB"}});
  checkDialog<Ui::OTFFeatureImportDialog>({"OTFFeatureImportDialog",
                                           {571, 202},
                                           {"m_checkbox_BASE", "m_checkbox_GDEF", "m_checkbox_GPOS",
                                            "m_checkbox_GSUB", "m_checkbox_name"}});
}

// Each ending gets a fresh dialog, so the GPOS box starts unticked and one click ticks it; a
// dialog reused for the second round would have it unticked again.
template <class Form>
void checkDialogEndings() {
  struct Ending {
    QDialogButtonBox::StandardButton button;
    int result;
  };
  for (const Ending& e : {Ending{QDialogButtonBox::Ok, QDialog::Accepted}, Ending{QDialogButtonBox::Cancel, QDialog::Rejected}}) {
    DialogFixture<Form> f;
    bool stillOpenAfterBox = false;
    // exec() blocks, so the clicks are queued first and run once its event loop starts. The lambda
    // holds references to locals, which stay alive because exec() returns within the same round.
    QTimer::singleShot(0, &f.dialog, [&] {
      // A check box does not end the dialog; only the button box does.
      f.form.m_checkbox_GPOS->click();
      // Read before the button is pressed, since the dialog is hidden by the time exec() returns.
      stillOpenAfterBox = f.dialog.isVisible();
      // This click has to end the dialog; if it did not, exec() would keep the test waiting.
      QTest::mouseClick(f.form.m_button_box->button(e.button), Qt::LeftButton);
    });
    EXPECT_EQ(f.dialog.exec(), e.result);
    EXPECT_TRUE(stillOpenAfterBox);
    // The tick survives both endings, Cancel included, so the boxes alone do not tell whether the
    // choice was accepted.
    EXPECT_TRUE(f.form.m_checkbox_GPOS->isChecked());
  }
}

TEST_F(Forms, FeatureDialogsEndOnlyThroughTheirButtons) {
  checkDialogEndings<Ui::OTFFeatureExportDialog>();
  checkDialogEndings<Ui::OTFFeatureImportDialog>();
}

TEST_F(Forms, OnlyTheImportDialogHasANameBox) {
  DialogFixture<Ui::OTFFeatureExportDialog> exporter;
  DialogFixture<Ui::OTFFeatureImportDialog> importer;
  EXPECT_EQ(exporter.dialog.findChild<QCheckBox*>("m_checkbox_name"), nullptr);
  EXPECT_EQ(importer.dialog.findChild<QCheckBox*>("m_checkbox_name"), importer.form.m_checkbox_name);
}

TEST_F(Forms, RetranslatingChangesNeitherTextsNorChecks) {
  DialogFixture<Ui::OTFFeatureImportDialog> f;
  // A tick and a changed text are the two kinds of state under test: retranslateUi must keep the
  // first and set the second back to the form's own wording.
  f.form.m_checkbox_GDEF->setChecked(true);
  f.form.m_checkbox_name->setText("Replace 'name' table.");  // as the dialog's code may do
  f.form.retranslateUi(&f.dialog);
  EXPECT_TRUE(f.form.m_checkbox_GDEF->isChecked());
  EXPECT_FALSE(f.form.m_checkbox_BASE->isChecked());
  // Window title, label and five boxes make 7; the Ok and Cancel texts are left out.
  EXPECT_EQ(formtest::shownTexts(&f.dialog).size(), 7);
  EXPECT_EQ(f.form.m_checkbox_name->text(), "Add imported version of 'name' table.");
  const QStringList once = formtest::shownTexts(&f.dialog);
  f.form.retranslateUi(&f.dialog);
  EXPECT_EQ(formtest::shownTexts(&f.dialog), once);
}

TEST_F(Forms, ANamedWindowKeepsItsName) {
  QDialog dialog;
  // An unnamed dialog gets the form's name from setupUi, as checkDialog sees; a name set
  // beforehand, as here, has to survive the call.
  dialog.setObjectName("chooser");
  Ui::OTFFeatureExportDialog form;
  form.setupUi(&dialog);
  EXPECT_EQ(dialog.objectName(), "chooser");

  QWidget viewer;
  viewer.setObjectName("viewer");
  Ui::OTFLayoutDisplay layout;
  layout.setupUi(&viewer);
  EXPECT_EQ(viewer.objectName(), "viewer");
}

// ---- Layout viewer ----

struct LayoutViewer {
  // The form points to children of this window, so its pointers are valid for as long as the two
  // live together in this struct.
  QWidget window;
  Ui::OTFLayoutDisplay form;
  LayoutViewer() { form.setupUi(&window); }
};

TEST_F(Forms, LayoutViewerBuildsItsTree) {
  LayoutViewer v;
  formtest::showAndSettle(&v.window);
  EXPECT_EQ(v.window.objectName(), "OTFLayoutDisplay");
  EXPECT_EQ(v.window.size(), QSize(680, 680));

  const auto stretch1 = policy(QSizePolicy::Preferred, QSizePolicy::Preferred, 1);
  const auto stretch2 = policy(QSizePolicy::Preferred, QSizePolicy::Preferred, 2);
  const auto combo = policy(QSizePolicy::Minimum, QSizePolicy::Fixed);
  // Left, top, right, bottom: the top margin is 0, under the group box's title.
  const QVariant inGroup = QVariant::fromValue(QMargins(6, 0, 6, 6));
  // Where a freshly built widget supplies the expected value, the form is expected to leave Qt's
  // default alone, so no number is fixed here.
  QList<PropertyCase> cases = {
      {"", "QWidget", "minimumSize", QSize(680, 680)},
      {"", "QWidget", "maximumSize", QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)},
      {"vboxLayout", "QVBoxLayout", "spacing", 2},
      {"vboxLayout", "QVBoxLayout", "contentsMargins", QVariant::fromValue(QMargins(6, 6, 6, 6))},
      {"hboxLayout", "QHBoxLayout", "spacing", 2},
      {"hboxLayout", "QHBoxLayout", "contentsMargins", QVariant::fromValue(QMargins())},
      {"hboxLayout1", "QHBoxLayout", "spacing", 2},
      {"hboxLayout1", "QHBoxLayout", "contentsMargins", QVariant::fromValue(QMargins())},
      {"vboxLayout8", "QVBoxLayout", "spacing", 6},
      {"vboxLayout8", "QVBoxLayout", "contentsMargins", QVariant::fromValue(QMargins(9, 9, 9, 9))},
      {"vboxLayout9", "QVBoxLayout", "spacing", 6},
      {"vboxLayout9", "QVBoxLayout", "contentsMargins", QVariant::fromValue(QMargins(9, 9, 9, 9))},
      {"m_ttc_group", "QGroupBox", "sizePolicy", stretch1},
      {"m_layout_group", "QGroupBox", "sizePolicy", stretch1},
      {"m_feature_group", "QGroupBox", "sizePolicy", stretch1},
      {"m_script_group", "QGroupBox", "sizePolicy", stretch2},
      {"m_language_group", "QGroupBox", "sizePolicy", stretch2},
      {"m_lookup_group", "QGroupBox", "sizePolicy", stretch2},
      {"m_layout_combo", "QComboBox", "sizePolicy", combo},
      {"m_script_combo", "QComboBox", "sizePolicy", combo},
      {"m_ttc_combo", "QComboBox", "sizePolicy", QVariant::fromValue(QComboBox().sizePolicy())},
      {"m_subtable_group", "QGroupBox", "sizePolicy", QVariant::fromValue(QGroupBox().sizePolicy())},
      {"m_subtable_tab", "QTabWidget", "currentIndex", 2},
      {"m_qvyrff_widget", "QVYRffWidget", "sizePolicy",
       policy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding)},
      {"m_qvyrff_widget", "QVYRffWidget", "frameShape", QVariant::fromValue(QFrame::StyledPanel)},
      {"m_qvyrff_widget", "QVYRffWidget", "frameShadow", QVariant::fromValue(QFrame::Raised)},
      {"m_subtable_browser", "QTextBrowser", "readOnly", true},
      {"m_subtable_browser", "QTextBrowser", "openExternalLinks", false},
      {"m_subtable_browser", "QTextBrowser", "openLinks", true},
  };
  // Adds 14 cases, spacing and margins for vboxLayout1 to vboxLayout7. vboxLayout8 and vboxLayout9
  // have wider values and are listed above by hand.
  for (int i = 1; i <= 7; ++i) {
    const QString name = QString("vboxLayout%1").arg(i);
    cases << PropertyCase{name, "QVBoxLayout", "spacing", 2} << PropertyCase{name, "QVBoxLayout", "contentsMargins", inGroup};
  }
  formtest::expectProperties(&v.window, cases);

  // Parents and places.
  EXPECT_EQ(v.form.m_qvyrff_widget->parentWidget(), v.form.tableview);
  EXPECT_EQ(v.form.m_subtable_browser->parentWidget(), v.form.reportview);
  // Two rows of choices, then the subtable box. The indices count from 0, so place 3 in the first
  // row is its fourth item and place 1 in the second row its second.
  EXPECT_EQ(v.form.vboxLayout->itemAt(0)->layout(), v.form.hboxLayout);
  EXPECT_EQ(v.form.vboxLayout->itemAt(1)->layout(), v.form.hboxLayout1);
  EXPECT_EQ(v.form.vboxLayout->itemAt(2)->widget(), v.form.m_subtable_group);
  EXPECT_EQ(v.form.hboxLayout->itemAt(3)->widget(), v.form.m_language_group);
  EXPECT_EQ(v.form.hboxLayout1->itemAt(1)->widget(), v.form.m_lookup_group);

  // Three pages with "Image" current and bare.
  ASSERT_EQ(v.form.m_subtable_tab->count(), 3);
  EXPECT_EQ(v.form.m_subtable_tab->widget(0), v.form.tableview);
  EXPECT_EQ(v.form.m_subtable_tab->widget(1), v.form.reportview);
  EXPECT_EQ(v.form.m_subtable_tab->widget(2), v.form.imageview);
  EXPECT_EQ(v.form.m_subtable_tab->currentWidget(), v.form.imageview);
  EXPECT_EQ(v.form.imageview->layout(), nullptr);
  EXPECT_TRUE(v.form.imageview->children().isEmpty());

  // Six empty, fixed choices.
  const auto combos = v.window.findChildren<QComboBox*>();
  // findChildren also looks into the tab pages, so a combo box on one of them would raise the
  // count.
  EXPECT_EQ(combos.size(), 6);
  for (QComboBox* c : combos) {
    EXPECT_EQ(c->count(), 0) << c->objectName().toStdString();
    EXPECT_FALSE(c->isEditable()) << c->objectName().toStdString();
    EXPECT_EQ(c->maxVisibleItems(), QComboBox().maxVisibleItems());
  }

  // Tab walks the choices row by row.
  formtest::expectTabOrder(&v.window, {"m_ttc_combo", "m_layout_combo", "m_script_combo", "m_language_combo",
                                       "m_feature_combo", "m_lookup_combo"});
  formtest::writeGrab(&v.window, "OTFLayoutDisplay");
}

TEST_F(Forms, LayoutViewerSizesAndStretches) {
  LayoutViewer v;
  formtest::showAndSettle(&v.window);
  // The 680 by 680 minimum lifts both sides here. In the next line just the width is one pixel
  // short, so 679 becomes 680 while the height of 2000 is taken as asked.
  EXPECT_EQ(formtest::resizeAndSettle(&v.window, QSize(100, 100)), QSize(680, 680));
  EXPECT_EQ(formtest::resizeAndSettle(&v.window, QSize(679, 2000)), QSize(680, 2000));

  // At 1400 pixels the first row has 1400 - 12 for the margins - 6 for three gaps = 1382 to share
  // in 6 parts, so the groups come to about 230, 230, 461 and 461. The second row shares 1386 in 3
  // parts: 462 and 924.
  formtest::resizeAndSettle(&v.window, QSize(1400, 900));
  formtest::expectWidthRatios({v.form.m_ttc_group, v.form.m_layout_group, v.form.m_script_group, v.form.m_language_group},
                              {1, 1, 2, 2});
  formtest::expectWidthRatios({v.form.m_feature_group, v.form.m_lookup_group}, {1, 2});
  // The rows fill the window and the subtable box takes the growth.
  EXPECT_EQ(v.form.m_subtable_group->width(), 1400 - 12);
  // The window is 220 taller than its minimum, and the subtable box must be taller than this
  // growth alone, while the first row stays at its size hint.
  EXPECT_GT(v.form.m_subtable_group->height(), 900 - 680);
  EXPECT_EQ(v.form.m_ttc_group->height(), v.form.m_ttc_group->sizeHint().height());
  formtest::writeGrab(&v.window, "OTFLayoutDisplay-wide");
}

TEST_F(Forms, LayoutViewerRetranslatesInPlace) {
  LayoutViewer v;
  // The form opens on page 2, so page 1 and the added item would be lost if retranslateUi built
  // the tabs or choices anew.
  v.form.m_subtable_tab->setCurrentIndex(1);
  v.form.m_lookup_combo->addItem("0");
  const QStringList once = formtest::shownTexts(&v.window);
  v.form.retranslateUi(&v.window);
  EXPECT_EQ(formtest::shownTexts(&v.window), once);
  EXPECT_EQ(v.form.m_subtable_tab->currentIndex(), 1);
  EXPECT_EQ(v.form.m_lookup_combo->count(), 1);
}

// ---- Checker name page ----

TEST_F(Forms, NamePageKeepsTheVerdictHeightAndButtonsRight) {
  OTFCheckerName page;
  // The page doubles as its own Ui form, so this reference reaches the form's pointers without a
  // second object.
  Ui::OTFCheckerName& form = page;
  formtest::showAndSettle(&page);
  EXPECT_EQ(page.objectName(), "OTFCheckerName");
  EXPECT_EQ(page.size(), QSize(599, 358));
  formtest::expectProperties(&page, {
      {"", "OTFCheckerName", "sizePolicy", policy(QSizePolicy::Expanding, QSizePolicy::Expanding)},
      {"hboxLayout", "QHBoxLayout", "spacing", 2},
      {"hboxLayout1", "QHBoxLayout", "spacing", 2},
      {"hboxLayout1", "QHBoxLayout", "contentsMargins", QVariant::fromValue(QMargins())},
      {"m_name_scroll", "QScrollBar", "orientation", QVariant::fromValue(Qt::Vertical)},
      {"m_name_edit", "QTextEdit", "readOnly", false},
      {"m_check_label", "QLabel", "wordWrap", true},
      {"m_check_label", "QLabel", "alignment", QVariant::fromValue(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignTop)},
  });

  // A long verdict wraps within the label; the label's height never moves.
  form.m_check_label->setText(QString("A verdict that goes on. ").repeated(40));
  // The text is 24 characters repeated 40 times, 960 in all, which cannot fit on one line of a
  // page 599 pixels wide.
  for (int height : {358, 700}) {
    SCOPED_TRACE(height);
    formtest::resizeAndSettle(&page, QSize(599, height));
    EXPECT_EQ(form.m_check_label->height(), 180);
    EXPECT_LE(form.m_check_label->sizeHint().width(), form.m_check_label->width());
  }
  // Taken at 700, the last height of the loop. Going back to 358 removes 342 pixels, and the edit
  // field must give up every one of them.
  const int editTall = form.m_name_edit->height();
  formtest::resizeAndSettle(&page, QSize(599, 358));
  EXPECT_EQ(form.m_name_edit->height(), editTall - (700 - 358));
  EXPECT_EQ(form.m_name_scroll->geometry().top(), form.m_name_edit->geometry().top());
  EXPECT_GT(form.m_name_scroll->geometry().left(), form.m_name_edit->geometry().right());

  // Wider: the buttons stay together at the right in Skip, Check, Apply order.
  formtest::resizeAndSettle(&page, QSize(1200, 358));
  const QRect skip = form.m_skip_button->geometry(), check = form.m_check_button->geometry(),
              apply = form.m_apply_button->geometry();
  // QRect::right() is the last pixel inside, so the free pixels between two buttons are left -
  // right - 1. With one button's right at 100 and the next one's left at 103 that is 2, the
  // layout's spacing.
  EXPECT_EQ(check.left() - skip.right() - 1, 2);
  EXPECT_EQ(apply.left() - check.right() - 1, 2);
  // Lining up with the label's right edge shows that the extra width goes to the left of the
  // buttons.
  EXPECT_EQ(apply.right(), form.m_check_label->geometry().right());
  formtest::writeGrab(&page, "OTFCheckerName");
}

// ---- Checker version page ----

TEST_F(Forms, VersionPageKeepsItsContentAtTheTop) {
  OTFCheckerVersion page;
  Ui::OTFCheckerVersion& form = page;
  formtest::showAndSettle(&page);
  EXPECT_EQ(page.objectName(), "OTFCheckerVersion");
  EXPECT_EQ(page.size(), QSize(525, 300));
  formtest::expectProperties(&page, {
      {"line", "QFrame", "frameShape", QVariant::fromValue(QFrame::VLine)},
      {"line", "QFrame", "frameShadow", QVariant::fromValue(QFrame::Sunken)},
      {"", "OTFCheckerVersion", "sizePolicy", QVariant::fromValue(QWidget().sizePolicy())},
  });

  // The grid: captions and edits in two column pairs, the line across both rows.
  struct Cell {
    QWidget* widget;
    int row, column, rowSpan;
  };
  for (const Cell& c : {Cell{form.m_headfontrevision_label, 0, 0, 1}, Cell{form.m_headfontrevision_edit, 0, 1, 1},
                        Cell{form.line, 0, 2, 2}, Cell{form.m_cffcidfontrevision_label, 0, 3, 1},
                        Cell{form.m_cffcidfontrevision_edit, 0, 4, 1}, Cell{form.m_cffversion_label, 1, 0, 1},
                        Cell{form.m_cffversion_edit, 1, 1, 1}, Cell{form.m_cffcidfontversion_label, 1, 3, 1},
                        Cell{form.m_cffcidfontversion_edit, 1, 4, 1}}) {
    // A widget that is not in the grid has index -1, and getItemPosition then leaves these values
    // alone, so it shows up as a mismatch at row -1.
    int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
    form.gridLayout->getItemPosition(form.gridLayout->indexOf(c.widget), &row, &column, &rowSpan, &columnSpan);
    EXPECT_EQ(std::tuple(row, column, rowSpan, columnSpan), std::tuple(c.row, c.column, c.rowSpan, 1))
        << c.widget->objectName().toStdString();
  }
  EXPECT_EQ(form.line->geometry().top(), form.m_headfontrevision_edit->geometry().top());
  EXPECT_EQ(form.line->geometry().bottom(), form.m_cffversion_edit->geometry().bottom());
  EXPECT_EQ(form.verticalLayout_2->itemAt(2)->spacerItem(), form.verticalSpacer);
  EXPECT_EQ(form.verticalSpacer->sizeHint(), QSize(20, 110));
  EXPECT_EQ(form.verticalSpacer->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);

  // Growing taller leaves grid and group where they are; the spacer takes it.
  const QRect group = form.m_nameversion_group->geometry();
  const QRect edit = form.m_headfontrevision_edit->geometry();
  formtest::resizeAndSettle(&page, QSize(525, 700));
  EXPECT_EQ(form.m_nameversion_group->geometry(), group);
  EXPECT_EQ(form.m_headfontrevision_edit->geometry(), edit);
  // Going from 300 to 700 is a growth of 400, which added to the spacer's hint of 110 gives a
  // least height of 510.
  EXPECT_GE(form.verticalSpacer->geometry().height(), 110 + 400);

  // Tab follows the captions' meaning, not the grid's rows.
  EXPECT_EQ(formtest::focusChain(&page),
            (QStringList{"m_headfontrevision_edit", "m_cffversion_edit", "m_cffcidfontrevision_edit",
                         "m_cffcidfontversion_edit", "m_nameversion_edit"}));
  formtest::writeGrab(&page, "OTFCheckerVersion");
}

// ---- All forms: texts and translation files ----

TEST_F(Forms, EveryFormShowsItsSourceTextsAndTheGermanFileTranslatesThem) {
  // The test has three steps: the .ui files on disk must match the table, each built form must
  // show the table's texts, and both translation files must hold these texts in the table's order.
  // Adding a form therefore means a table entry and a context in each file.
  const QDir forms(sourceDir() + "/viewers/forms");
  const QStringList uiFiles = forms.entryList({"*.ui"}, QDir::Files, QDir::Name);
  // An empty list, as from a wrong source directory, ends the test here with the path in the
  // message.
  ASSERT_FALSE(uiFiles.isEmpty()) << forms.path().toStdString();
  QStringList known;
  for (const FormEntry& e : formTable()) known << e.name + ".ui";
  known.sort();
  EXPECT_EQ(uiFiles, known) << "every form needs an entry in formTable()";

  for (const FormEntry& e : formTable()) {
    SCOPED_TRACE(e.name.toStdString());
    // The widget is never shown, which is enough because shownTexts does not ask for visibility.
    // It is freed at the end of the round.
    std::unique_ptr<QWidget> w(e.build());
    QStringList shown = formtest::shownTexts(w.get());
    QStringList expected = e.texts;
    for (const QString& page : e.pages) {
      const auto found = std::find_if(formTable().begin(), formTable().end(),
                                      [&](const FormEntry& p) { return p.name == page; });
      ASSERT_NE(found, formTable().end()) << page.toStdString();
      expected << found->texts.mid(1);  // a page's title never shows
      for (int i = 0; i < found->boundEdits; ++i) expected << formtest::unboundEditText();
    }
    for (int i = 0; i < e.boundEdits; ++i) expected << formtest::unboundEditText();
    // Widgets are found in tree order, not in the order of the table, so both sides are sorted.
    // Repeats stay and must match in number: OTFCheckerHead needs "Check" three times.
    shown.sort();
    expected.sort();
    EXPECT_EQ(shown, expected);
    // The translation files hold each text of a form once, first in its
    // context; a page's own texts (verdicts, messages) follow them.
    QStringList once = e.texts;
    // The first of equal texts stays in place, so the order is kept: the three "Check" entries of
    // OTFCheckerHead become one, at the place of the first.
    once.removeDuplicates();
    for (const char* ts : {"/resources/quill_en.ts", "/resources/quill_de.ts"}) {
      SCOPED_TRACE(ts);
      // English shows the source text; German has a text of its own for
      // every message (a name or number may read the same).
      const bool english = QString::fromLatin1(ts).endsWith("_en.ts");
      QStringList sources;
      // The form's name selects the context. A file that cannot be read or lacks the context gives
      // no messages, and the comparison of sources after the loop then fails.
      for (const formtest::TsMessage& m : formtest::tsContext(sourceDir() + ts, e.name)) {
        sources << m.source;
        if (english)
          EXPECT_EQ(m.translation, m.source) << m.source.toStdString();
        else
          EXPECT_FALSE(m.translation.isEmpty()) << m.source.toStdString();
      }
      // mid() cuts at the list's end, so a context with too few messages gives a shorter list and
      // a mismatch. Messages after the form's texts may come in whatever order.
      EXPECT_EQ(sources.mid(0, once.size()), once);
    }
  }
}

}  // namespace

}  // namespace forms_test
