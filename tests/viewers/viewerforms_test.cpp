// The font, 'kern', glyph and bitmap viewer forms and the glyph copy tool's
// form built offscreen: the objects each form makes, in order; starting
// states; sizes that hold as the window is resized; and the glyph widgets
// the forms place.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QVBoxLayout>
#include <memory>

#include "tests/nodes/apptesting.h"
#include "tests/viewers/formharness.h"
#include "viewers/charscrollarea.h"
#include "viewers/forms/OTFBitmapDisplay.h"
#include "viewers/forms/OTFFontDisplay.h"
#include "viewers/forms/OTFGlyfCopyTool.h"
#include "viewers/forms/OTFGlyfDisplay.h"
#include "viewers/forms/OTFKernDisplay.h"
#include "viewers/charwidget.h"
#include "viewers/fontwidget.h"
#include "viewers/codewidget.h"

namespace viewerforms_test {

namespace {

// Static initialisation registers the environment before any test can run, so the application
// object exists by the time the first widget is made. gtest owns the pointer and deletes it;
// nothing here may.
auto* const environment = ::testing::AddGlobalTestEnvironment(new quilltest::ApplicationEnvironment);

using formtest::Member;
using formtest::policy;

class ViewerForms : public ::testing::Test {
 protected:
  // Runs once, before the first form is built. Minimum sizes come out of the layouts and so out of
  // the text metrics, and the pixel sizes checked below hold only with this font set first.
  static void SetUpTestSuite() { formtest::useFormFont(); }
};

// A form built on a plain widget, as the window classes build theirs.
template <class Form>
struct Built {
  // The widgets that setupUi makes become descendants of window and are deleted with it, while
  // form merely holds pointers to them. Those pointers are therefore good for as long as the Built
  // object lives.
  QWidget window;
  Form form;
  Built() { form.setupUi(&window); }
};

// "Class name" pairs separated by commas; "-" names a spacer.
QList<Member> members(const char* text) {
  QList<Member> out;
  // Skipping empty parts allows a trailing comma, which the lists put together from generated rows
  // rely on at their joints.
  for (const QString& entry : QString(text).split(',', Qt::SkipEmptyParts)) {
    // simplified() folds the whitespace round an entry, so lists can be broken across string
    // literals anywhere between entries. Each entry must have exactly a class and a name: parts[1]
    // is read without a check.
    const QStringList parts = entry.simplified().split(' ');
    // The order turns round here: the text has the class first, Member the name first. "QLabel
    // m_zoom_label" becomes {"m_zoom_label", "QLabel"}, and "QSpacerItem -" becomes {"",
    // "QSpacerItem"}, since a spacer is no QObject and has no object name.
    out << Member{parts[1] == "-" ? QString() : parts[1], parts[0]};
  }
  return out;
}

// Asks for 1 x 1, far below what the forms allow, so the size that comes back is the smallest the
// window accepts.
QSize shrunk(QWidget* window) { return formtest::resizeAndSettle(window, QSize(1, 1)); }

// Names of the checked boxes at any depth below the window. They are sorted, so the result does
// not depend on the order of creation, and the lists it is compared with must be in alphabetical
// order.
QStringList checkedBoxes(QWidget* window) {
  QStringList out;
  for (QCheckBox* box : window->findChildren<QCheckBox*>())
    if (box->isChecked()) out << box->objectName();
  out.sort();
  return out;
}

// Spin box range, step and value.
struct Spin {
  // The order of the fields is the order of the braces in the tests: Spin{-20, 80, 5, 20} runs
  // from -20 to 80 in steps of 5 and stands at 20. The defaulted comparison covers all four, so
  // one EXPECT_EQ checks a box whole.
  int minimum, maximum, step, value;
  bool operator==(const Spin&) const = default;
};
// Copies the four numbers out, so the result stays valid after the box is gone or has changed.
Spin spinOf(const QSpinBox* box) { return {box->minimum(), box->maximum(), box->singleStep(), box->value()}; }
// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of Spin. A
// failure then reads "4..4000 step 8 at 160" instead of a dump of bytes.
void PrintTo(const Spin& s, std::ostream* os) {
  *os << s.minimum << ".." << s.maximum << " step " << s.step << " at " << s.value;
}

// Combos are filled from a font at run time; the form itself must not bring any entries. A combo
// that does is named in the failure, and the loop still goes on to the others.
void expectEmptyCombos(QWidget* window) {
  for (QComboBox* combo : window->findChildren<QComboBox*>())
    EXPECT_EQ(combo->count(), 0) << combo->objectName().toStdString();
}

// The ASSERT keeps a missing layout from being dereferenced, but it leaves this helper alone: the
// calling test goes on with its next line. Margins are given as left, top, right, bottom.
void expectMargins(QLayout* layout, int spacing, QMargins margins) {
  ASSERT_NE(layout, nullptr);
  EXPECT_EQ(layout->spacing(), spacing) << layout->objectName().toStdString();
  EXPECT_EQ(layout->contentsMargins(), margins) << layout->objectName().toStdString();
}

// ---- Font viewer ----

TEST_F(ViewerForms, FontViewer) {
  Built<Ui::OTFFontDisplay> b;
  Ui::OTFFontDisplay& f = b.form;
  // The comparison covers class, name and order, so a widget that is renamed, moved or added in
  // the form needs the same change in this list.
  EXPECT_EQ(formtest::formMembers(&b.window),
            members("QHBoxLayout hboxLayout, QVBoxLayout vboxLayout, QGroupBox m_code_gid_groupbox,"
                    "QHBoxLayout hboxLayout1, QComboBox m_code_combo, QComboBox m_coderange_combo,"
                    "QComboBox m_varselrange_combo, QLabel m_coderange_message, QVYRffFontWidget m_fontwidget,"
                    "QVBoxLayout vboxLayout1,"
                    "QGroupBox m_ttc_groupbox, QVBoxLayout vboxLayout2, QComboBox m_ttc_combo,"
                    "QGroupBox m_show_groupbox, QVBoxLayout vboxLayout3, QCheckBox m_image_checkbox,"
                    "QCheckBox m_outline_checkbox, QCheckBox m_points_checkbox, QCheckBox m_numbers_checkbox,"
                    "QCheckBox m_fontbox_checkbox, QCheckBox m_hhea_checkbox, QCheckBox m_typo_checkbox,"
                    "QCheckBox m_win_checkbox, QCheckBox m_gridfit_checkbox, QCheckBox m_grayscale_checkbox,"
                    "QHBoxLayout hboxLayout2, QLabel m_zoom_label, QSpinBox m_zoom_spinbox, QHBoxLayout hboxLayout3,"
                    "QLabel m_split_label, QSpinBox m_split_spinbox, QSpacerItem -, QPushButton m_button_print"));
  // One pointer for each of the 33 entries above, spacers included. A member added to the form
  // class without an entry in the list changes the size and fails here.
  EXPECT_EQ(sizeof(Ui_OTFFontDisplay), 33 * sizeof(void*));
  // The last two numbers are the horizontal and vertical stretch. Equal horizontal stretches of 1
  // are what make the three combos share the row evenly in the ratio check further down.
  const QVariant comboPolicy = policy(QSizePolicy::Minimum, QSizePolicy::Fixed, 1, 0);
  // Each row gives object name, class, property and expected value. An empty name stands for the
  // window the form was built on.
  formtest::expectProperties(&b.window, {
      {"", "QWidget", "sizePolicy", policy(QSizePolicy::Preferred, QSizePolicy::Preferred)},
      {"m_code_combo", "QComboBox", "sizePolicy", comboPolicy},
      {"m_code_combo", "QComboBox", "editable", false},
      {"m_coderange_combo", "QComboBox", "sizePolicy", comboPolicy},
      {"m_coderange_combo", "QComboBox", "editable", true},
      {"m_varselrange_combo", "QComboBox", "sizePolicy", comboPolicy},
      {"m_varselrange_combo", "QComboBox", "editable", true},
      {"m_fontwidget", "QVYRffFontWidget", "sizePolicy",
       policy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding)},
      {"m_fontwidget", "QVYRffFontWidget", "frameShape", QVariant::fromValue(QFrame::StyledPanel)},
      {"m_fontwidget", "QVYRffFontWidget", "frameShadow", QVariant::fromValue(QFrame::Raised)},
  });
  EXPECT_EQ(f.vboxLayout->spacing(), 2);
  expectMargins(f.hboxLayout1, 2, {6, 0, 6, 6});
  expectMargins(f.vboxLayout1, 2, {0, 0, 0, 0});
  expectMargins(f.vboxLayout3, 2, {6, 0, 6, 6});
  expectMargins(f.hboxLayout3, 2, {0, 0, 0, 0});
  // In alphabetical order, because checkedBoxes sorts; the remaining seven boxes must start
  // unchecked.
  EXPECT_EQ(checkedBoxes(&b.window), (QStringList{"m_fontbox_checkbox", "m_grayscale_checkbox", "m_image_checkbox"}));
  EXPECT_EQ(spinOf(f.m_zoom_spinbox), (Spin{-20, 80, 5, 5}));
  EXPECT_EQ(spinOf(f.m_split_spinbox), (Spin{1, 42, 1, 8}));
  expectEmptyCombos(&b.window);
  EXPECT_EQ(f.spacerItem->sizeHint(), QSize(4, 4));

  // The size checks wait until the window has been shown and has settled, because only then have
  // the layouts given their widgets a final geometry.
  formtest::showAndSettle(&b.window);
  // The window opens at 480 x 480 and cannot be made smaller, so this is both its starting size
  // and its minimum.
  EXPECT_EQ(b.window.size(), QSize(480, 480));
  EXPECT_EQ(shrunk(&b.window), QSize(480, 480));
  // Both measures are taken at the minimum size and are the base for the growth checked after the
  // resize.
  const QSize grid = f.m_fontwidget->size();
  const int column = f.m_show_groupbox->width();
  formtest::resizeAndSettle(&b.window, QSize(1400, 900));
  // The window grows by 1400 - 480 = 920 and 900 - 480 = 420, and the font widget must take all of
  // it. A second widget that also stretched would take a share and break this sum.
  EXPECT_EQ(f.m_fontwidget->size(), grid + QSize(920, 420));
  EXPECT_EQ(f.m_show_groupbox->width(), column);
  formtest::expectWidthRatios({f.m_code_combo, f.m_coderange_combo, f.m_varselrange_combo}, {1, 1, 1});
  // The print button sits at the bottom of the right column.
  EXPECT_EQ(f.m_button_print->geometry().bottom(), f.m_fontwidget->geometry().bottom());
  // Taken last, so the picture shows the enlarged window.
  formtest::writeGrab(&b.window, "OTFFontDisplay");
}

// ---- 'kern' viewer ----

// Drags a splitter handle by dy pixels, as the user would.
void dragHandle(QSplitter* splitter, int dy) {
  // QSplitter numbers a handle by the widget that follows it. Handle 0 stands before the first
  // widget and is hidden; handle 1 is the bar between the two panes.
  QSplitterHandle* handle = splitter->handle(1);
  const QPoint from = handle->rect().center();
  // The target lies dy below the press in the handle's own coordinates. It may be far outside the
  // window: the splitter then stops at the minimum sizes of its panes.
  const QPoint to = from + QPoint(0, dy);
  // The events go straight to the handle, so no window under the cursor has to be found. Each one
  // carries the button that changed and then the buttons held: left and left for the press, none
  // and left for the move, left and none for the release. Without the held button in the move, the
  // handle would not see a drag.
  QMouseEvent press(QEvent::MouseButtonPress, from, handle->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton, {});
  QApplication::sendEvent(handle, &press);
  QMouseEvent move(QEvent::MouseMove, to, handle->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
  QApplication::sendEvent(handle, &move);
  QMouseEvent release(QEvent::MouseButtonRelease, to, handle->mapToGlobal(to), Qt::LeftButton, Qt::NoButton, {});
  QApplication::sendEvent(handle, &release);
}

TEST_F(ViewerForms, KernViewer) {
  Built<Ui::OTFKernDisplay> b;
  Ui::OTFKernDisplay& f = b.form;
  EXPECT_EQ(formtest::formMembers(&b.window),
            members("QHBoxLayout hboxLayout, QSplitter m_splitter, QWidget layoutWidget, QHBoxLayout hboxLayout1,"
                    "QVYRffTextView m_text_view, QVBoxLayout vboxLayout, QGroupBox m_ttc_group,"
                    "QVBoxLayout vboxLayout1, QComboBox m_ttc_combo, QGroupBox m_zoom_group,"
                    "QVBoxLayout vboxLayout2, QSpinBox m_ppem_spinbox, QSpacerItem -, QGroupBox m_subtable_group,"
                    "QVBoxLayout vboxLayout3, QComboBox m_subtable_combo, QVYRffWidget m_table_widget"));
  // Counts one pointer for each of the 17 entries, among them layoutWidget, the plain widget that
  // carries the splitter's upper pane.
  EXPECT_EQ(sizeof(Ui_OTFKernDisplay), 17 * sizeof(void*));
  // An untouched widget supplies the default policy, which the window must still have after
  // setupUi.
  const QWidget plain;
  // The Ignored policies make the layouts disregard the size hints of the two views, so that their
  // minimum heights of 240 and 120 are what bounds the splitter. The frame shape of the text view
  // is compared with that of a fresh QGraphicsView, because the form leaves it alone.
  formtest::expectProperties(&b.window, {
      {"", "QWidget", "sizePolicy", QVariant::fromValue(plain.sizePolicy())},
      {"m_splitter", "QSplitter", "orientation", QVariant::fromValue(Qt::Vertical)},
      {"m_splitter", "QSplitter", "childrenCollapsible", false},
      {"m_text_view", "QVYRffTextView", "sizePolicy", policy(QSizePolicy::Ignored, QSizePolicy::Ignored, 1, 1)},
      {"m_text_view", "QVYRffTextView", "minimumSize", QSize(0, 240)},
      {"m_text_view", "QVYRffTextView", "frameShadow", QVariant::fromValue(QFrame::Raised)},
      {"m_text_view", "QVYRffTextView", "frameShape", QVariant::fromValue(QGraphicsView().frameShape())},
      {"m_ttc_group", "QGroupBox", "sizePolicy", policy(QSizePolicy::Preferred, QSizePolicy::Preferred, 1, 0)},
      {"m_subtable_group", "QGroupBox", "sizePolicy", policy(QSizePolicy::Preferred, QSizePolicy::Preferred, 1, 0)},
      {"m_table_widget", "QVYRffWidget", "sizePolicy", policy(QSizePolicy::Ignored, QSizePolicy::Ignored)},
      {"m_table_widget", "QVYRffWidget", "minimumSize", QSize(0, 120)},
      {"m_table_widget", "QVYRffWidget", "frameShape", QVariant::fromValue(QFrame::StyledPanel)},
      {"m_table_widget", "QVYRffWidget", "frameShadow", QVariant::fromValue(QFrame::Raised)},
  });
  expectMargins(f.hboxLayout, 2, {6, 6, 6, 6});
  EXPECT_EQ(f.hboxLayout1->contentsMargins(), QMargins(0, 0, 0, 0));
  expectMargins(f.vboxLayout2, 2, {6, 0, 6, 6});
  EXPECT_EQ(spinOf(f.m_ppem_spinbox), (Spin{4, 4000, 8, 160}));
  // One step from 160 gives 160 + 8 = 168; the value is not rounded to a multiple counted from the
  // minimum of 4.
  f.m_ppem_spinbox->stepUp();
  EXPECT_EQ(f.m_ppem_spinbox->value(), 168);
  expectEmptyCombos(&b.window);
  // The text view starts with an empty scene of its own.
  ASSERT_NE(f.m_text_view->scene(), nullptr);
  // QGraphicsView does not take ownership of a scene set on it, so the parent is what gets this
  // one deleted together with the view.
  EXPECT_EQ(f.m_text_view->scene()->parent(), f.m_text_view);
  EXPECT_TRUE(f.m_text_view->scene()->items().isEmpty());

  formtest::showAndSettle(&b.window);
  EXPECT_EQ(b.window.size(), QSize(480, 480));
  EXPECT_EQ(shrunk(&b.window), QSize(480, 480));
  // Neither pane can be dragged away.
  dragHandle(f.m_splitter, -1000);
  // A drag of 1000 pixels upwards is more than the 480 pixel window holds, so it ends at the
  // minimum height of the text view. If the panes could collapse, the height would be 0.
  EXPECT_EQ(f.m_text_view->height(), 240);
  dragHandle(f.m_splitter, 2000);
  // The same downwards: the table keeps its minimum of 120, and the space gained goes to the text
  // view.
  EXPECT_EQ(f.m_table_widget->height(), 120);
  EXPECT_GT(f.m_text_view->height(), 240);
  // Wider, the preview takes the width; the control column keeps its own.
  const int preview = f.m_text_view->width(), column = f.m_ttc_group->width();
  formtest::resizeAndSettle(&b.window, QSize(1080, 480));
  // The window widens from 480 to 1080, and the whole 600 pixels must reach the text view.
  EXPECT_EQ(f.m_text_view->width(), preview + 600);
  EXPECT_EQ(f.m_ttc_group->width(), column);
  // QRect::bottom() is top + height - 1, so a group that reaches the lower edge of a pane 300
  // pixels high has its bottom at 299. Equality means no gap is left below the group.
  EXPECT_EQ(f.m_subtable_group->geometry().bottom(), f.layoutWidget->height() - 1);
  formtest::writeGrab(&b.window, "OTFKernDisplay");
}

// ---- Glyph viewer ----

TEST_F(ViewerForms, GlyphViewer) {
  Built<Ui::OTFGlyfDisplay> b;
  Ui::OTFGlyfDisplay& f = b.form;
  QString rows;
  // Each pair holds the number of a row's layout and the middle part of its widget names. The
  // numbers carry on from hboxLayout6 and run through both tables, from 7 to 14.
  const char* const rowStems[][2] = {{"7", "xmin"}, {"8", "ymin"}, {"9", "xmax"}, {"10", "ymax"}};
  const char* const metricStems[][2] = {{"11", "lsb"}, {"12", "advw"}, {"13", "tsb"}, {"14", "advh"}};
  // Writes the entries of four rows. {"7", "xmin"} gives "QHBoxLayout hboxLayout7, QLabel
  // m_xmin_label, QLineEdit m_xmin_edit," where the second argument fills both places marked %2.
  // The comma at the end lets the next literal follow directly. The count of four is fixed, so a
  // table passed in must have at least four pairs.
  const auto valueRows = [](const char* const (*stems)[2]) {
    QString out;
    for (int i = 0; i < 4; ++i)
      out += QString("QHBoxLayout hboxLayout%1, QLabel m_%2_label, QLineEdit m_%2_edit,").arg(stems[i][0], stems[i][1]);
    return out;
  };
  const QString expected =
      "QHBoxLayout hboxLayout, QVBoxLayout vboxLayout, QHBoxLayout hboxLayout1, QGroupBox m_ttc_groupbox,"
      "QVBoxLayout vboxLayout1, QComboBox m_ttc_combo, QGroupBox m_codegid_groupbox, QVBoxLayout vboxLayout2,"
      "QHBoxLayout hboxLayout2, QComboBox m_code_combo, QLineEdit m_code_edit, QLineEdit m_varsel_edit,"
      "QHBoxLayout hboxLayout3, QLabel m_glyph_label, QSpinBox m_gidSpinBox, QPushButton m_button_map,"
      "QHBoxLayout hboxLayout4, QVYRffCharScrollArea m_CharScroll, QScrollBar m_codeScroll,"
      "QGroupBox m_encoding_groupbox, QVBoxLayout vboxLayout3, QHBoxLayout hboxLayout5, QLabel m_psname_label,"
      "QLineEdit m_psname_edit, QVYRffCodeWidget m_CodeWidget, QVBoxLayout vboxLayout4, QGroupBox m_showGroupBox,"
      "QVBoxLayout vboxLayout5, QCheckBox m_image_checkbox, QCheckBox m_outline_checkbox,"
      "QCheckBox m_points_checkbox, QCheckBox m_numbers_checkbox, QCheckBox m_fontbox_checkbox,"
      "QCheckBox m_hhea_checkbox, QCheckBox m_typo_checkbox, QCheckBox m_win_checkbox,"
      "QCheckBox m_hinting_checkbox, QCheckBox m_gridfit_checkbox, QCheckBox m_grayscale_checkbox,"
      "QHBoxLayout hboxLayout6, QVBoxLayout vboxLayout6, QLabel m_ppem_label, QLabel m_zoom_label,"
      "QVBoxLayout vboxLayout7, QSpinBox m_ppem_spinbox, QSpinBox m_zoom_spinbox, QSpacerItem -,"
      "QGroupBox m_bboxGroupBox, QVBoxLayout vboxLayout8," +
      valueRows(rowStems) + "QGroupBox m_metricsGroupBox, QVBoxLayout vboxLayout9," + valueRows(metricStems) +
      "QPushButton m_button_print";
  // The byte array made by toLatin1 lives until the end of the whole expression, so the pointer
  // stays valid while members reads it.
  EXPECT_EQ(formtest::formMembers(&b.window), members(expected.toLatin1().constData()));
  EXPECT_EQ(sizeof(Ui_OTFGlyfDisplay), 76 * sizeof(void*));
  // The minimum of 540 x 660 is set on the window itself, and QWIDGETSIZE_MAX is Qt's value for no
  // upper limit. The stretches of 1 and 3 divide the top row between the two group boxes.
  formtest::expectProperties(&b.window, {
      {"", "QWidget", "minimumSize", QSize(540, 660)},
      {"", "QWidget", "maximumSize", QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)},
      {"m_ttc_groupbox", "QGroupBox", "sizePolicy", policy(QSizePolicy::Minimum, QSizePolicy::Fixed, 1, 0)},
      {"m_codegid_groupbox", "QGroupBox", "sizePolicy", policy(QSizePolicy::Minimum, QSizePolicy::Fixed, 3, 0)},
      {"m_code_combo", "QComboBox", "sizePolicy", policy(QSizePolicy::Expanding, QSizePolicy::Fixed)},
      {"m_varsel_edit", "QLineEdit", "maximumSize", QSize(80, 80)},
      {"m_glyph_label", "QLabel", "sizePolicy", policy(QSizePolicy::Preferred, QSizePolicy::Preferred, 1, 0)},
      {"m_gidSpinBox", "QSpinBox", "sizePolicy", policy(QSizePolicy::Minimum, QSizePolicy::Fixed, 3, 0)},
      {"m_button_map", "QPushButton", "sizePolicy", policy(QSizePolicy::Minimum, QSizePolicy::Fixed, 1, 0)},
      {"m_CharScroll", "QVYRffCharScrollArea", "sizePolicy",
       policy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding)},
      {"m_CharScroll", "QVYRffCharScrollArea", "focusPolicy", QVariant::fromValue(Qt::StrongFocus)},
      {"m_CharScroll", "QVYRffCharScrollArea", "frameShape", QVariant::fromValue(QFrame::StyledPanel)},
      {"m_CharScroll", "QVYRffCharScrollArea", "frameShadow", QVariant::fromValue(QFrame::Raised)},
      {"m_codeScroll", "QScrollBar", "sizePolicy", policy(QSizePolicy::Fixed, QSizePolicy::Ignored)},
      {"m_codeScroll", "QScrollBar", "focusPolicy", QVariant::fromValue(Qt::StrongFocus)},
      {"m_codeScroll", "QScrollBar", "orientation", QVariant::fromValue(Qt::Vertical)},
      {"m_CodeWidget", "QVYRffCodeWidget", "frameShape", QVariant::fromValue(QFrame::NoFrame)},
      {"m_CodeWidget", "QVYRffCodeWidget", "frameShadow", QVariant::fromValue(QFrame::Raised)},
      {"m_ppem_spinbox", "QSpinBox", "sizePolicy", policy(QSizePolicy::Preferred, QSizePolicy::Fixed)},
  });
  // Every layout has spacing 2; the group boxes' layouts margins 6, 0, 6, 6.
  for (QLayout* layout : b.window.findChildren<QLayout*>(QRegularExpression("^[hv]boxLayout"))) {
    // A layout set directly on a group box has the box as its parent, while a nested one has the
    // layout round it. The name pattern of the loop matters too: the code widget brings a layout
    // of its own with a spacing of 3, which would fail the check for 2.
    const bool onGroup = qobject_cast<QGroupBox*>(layout->parent());
    // Three cases: the outermost layout has 6 on all sides, vboxLayout1 on m_ttc_groupbox has 6,
    // 0, 6, 6, and a nested one such as hboxLayout2 has none, so that margins do not add up with
    // depth.
    const QMargins margins = layout == f.hboxLayout ? QMargins(6, 6, 6, 6) : onGroup ? QMargins(6, 0, 6, 6) : QMargins();
    expectMargins(layout, 2, margins);
  }
  EXPECT_EQ(checkedBoxes(&b.window),
            (QStringList{"m_fontbox_checkbox", "m_grayscale_checkbox", "m_hhea_checkbox", "m_image_checkbox"}));
  EXPECT_EQ(spinOf(f.m_ppem_spinbox), (Spin{4, 4000, 8, 160}));
  EXPECT_EQ(spinOf(f.m_zoom_spinbox), (Spin{1, 10000, 5, 100}));
  // A fresh QSpinBox provides the expected values, because the form leaves range, step and value
  // at Qt's defaults. The range has to be set by the code that knows the font.
  EXPECT_EQ(spinOf(f.m_gidSpinBox), spinOf(std::make_unique<QSpinBox>().get()));
  f.m_ppem_spinbox->stepUp();
  EXPECT_EQ(f.m_ppem_spinbox->value(), 168);
  expectEmptyCombos(&b.window);
  const QList<QLineEdit*> valueEdits = {f.m_xmin_edit, f.m_ymin_edit, f.m_xmax_edit, f.m_ymax_edit,
                                        f.m_lsb_edit,  f.m_advw_edit, f.m_tsb_edit,  f.m_advh_edit};

  formtest::showAndSettle(&b.window);
  EXPECT_EQ(b.window.size(), QSize(540, 660));
  EXPECT_EQ(shrunk(&b.window), QSize(540, 660));
  // Taken at the minimum size, before the loop. The loop's first round asks for that same size
  // again, and its second leaves the window at 1200 x 1000, the state the checks after it depend
  // on.
  const QRect glyph = f.m_CharScroll->geometry();
  const int right = f.m_showGroupBox->width();
  const QRect view = f.m_showGroupBox->geometry();
  // Measured from the lower edge of the window, so it stays the same only if the button moves down
  // with that edge.
  const int printToBottom = b.window.height() - f.m_button_print->geometry().top();
  for (const QSize size : {QSize(540, 660), QSize(1200, 1000)}) {
    // Adds the window width to each failure message inside the round; without it, a failure would
    // not tell which of the two sizes broke.
    SCOPED_TRACE(size.width());
    formtest::resizeAndSettle(&b.window, size);
    EXPECT_EQ(f.m_code_edit->width(), 90);
    EXPECT_LE(f.m_varsel_edit->width(), 80);
    EXPECT_LE(f.m_varsel_edit->height(), 80);
    for (QLineEdit* edit : valueEdits) EXPECT_LE(edit->width(), 52) << edit->objectName().toStdString();
    // The code scroll bar has to start level with the glyph area and be as high, at either size.
    EXPECT_EQ(f.m_codeScroll->geometry().top(), f.m_CharScroll->geometry().top());
    EXPECT_EQ(f.m_codeScroll->height(), f.m_CharScroll->height());
  }
  // Grown by 660 x 340: the glyph takes it all; the right column stays put
  // apart from its lower groups, which keep to the bottom.
  EXPECT_EQ(f.m_CharScroll->size(), glyph.size() + QSize(660, 340));
  EXPECT_EQ(f.m_showGroupBox->width(), right);
  // The group moves right by the 660 pixels gained and not down at all, so the right column stays
  // aligned to the top edge.
  EXPECT_EQ(f.m_showGroupBox->geometry().topLeft(), view.topLeft() + QPoint(660, 0));
  EXPECT_EQ(b.window.height() - f.m_button_print->geometry().top(), printToBottom);
  formtest::writeGrab(&b.window, "OTFGlyfDisplay");
}

// ---- Bitmap viewer ----

TEST_F(ViewerForms, BitmapViewer) {
  Built<Ui::OTFBitmapDisplay> b;
  Ui::OTFBitmapDisplay& f = b.form;
  QString columns;
  // Each entry holds a layout number and the middle part of the widget names, listed column by
  // column from top to bottom. The layout number is the index plus 3.
  const char* const stems[][3] = {{"3", "width"},        {"4", "horiBearingX"}, {"5", "vertBearingX"},
                                  {"6", "height"},       {"7", "horiBearingY"}, {"8", "vertBearingY"},
                                  {"9", "horiAdvance"},  {"10", "vertAdvance"}};
  for (int i = 0; i < 8; ++i) {
    // A new column begins at indices 0, 3 and 6, and i / 3 + 1 turns these into vboxLayout1, 2 and
    // 3, so the last column has two rows. The spacer comes first in each column and pushes the
    // rows to the bottom, which the y comparisons below check.
    if (i == 0 || i == 3 || i == 6) columns += QString("QVBoxLayout vboxLayout%1, QSpacerItem -,").arg(i / 3 + 1);
    columns += QString("QHBoxLayout hboxLayout%1, QLabel m_%2_label, QLineEdit m_%2_edit,").arg(stems[i][0], stems[i][1]);
  }
  const QString expected =
      "QHBoxLayout hboxLayout, QVBoxLayout vboxLayout, QHBoxLayout hboxLayout1, QVYRffCharWidget m_CharWidget,"
      "QScrollBar m_strike_scroll, QGroupBox m_glyphmetrics_groupbox, QHBoxLayout hboxLayout2," +
      columns +
      "QVBoxLayout vboxLayout4, QGroupBox m_ttc_groupbox, QVBoxLayout vboxLayout5, QComboBox m_ttc_combo,"
      "QGroupBox m_view_groupbox, QVBoxLayout vboxLayout6, QLabel m_ebdtbdat_label, QComboBox m_ebdtbdat_combo,"
      "QLabel m_size_label, QComboBox m_size_combo, QLabel m_gid_label, QSpinBox m_gid_spinbox,"
      "QLabel m_zoom_label, QSpinBox m_zoom_spinbox, QCheckBox m_outline_checkbox, QSpacerItem -";
  EXPECT_EQ(formtest::formMembers(&b.window), members(expected.toLatin1().constData()));
  EXPECT_EQ(sizeof(Ui_OTFBitmapDisplay), 53 * sizeof(void*));
  // Supplies the default policy of a label. m_height_label must still have it, whereas
  // m_width_label is checked against an explicit one.
  const QLabel plainLabel;
  formtest::expectProperties(&b.window, {
      {"m_CharWidget", "QVYRffCharWidget", "sizePolicy",
       policy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding)},
      {"m_CharWidget", "QVYRffCharWidget", "frameShape", QVariant::fromValue(QFrame::StyledPanel)},
      {"m_strike_scroll", "QScrollBar", "focusPolicy", QVariant::fromValue(Qt::StrongFocus)},
      {"m_strike_scroll", "QScrollBar", "orientation", QVariant::fromValue(Qt::Vertical)},
      {"m_glyphmetrics_groupbox", "QGroupBox", "sizePolicy", policy(QSizePolicy::Preferred, QSizePolicy::Maximum)},
      {"m_width_label", "QLabel", "sizePolicy", policy(QSizePolicy::Preferred, QSizePolicy::Preferred)},
      {"m_height_label", "QLabel", "sizePolicy", QVariant::fromValue(plainLabel.sizePolicy())},
      {"m_vertAdvance_label", "QLabel", "alignment",
       QVariant::fromValue(Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter)},
      {"m_ebdtbdat_combo", "QComboBox", "sizePolicy", policy(QSizePolicy::Preferred, QSizePolicy::Fixed)},
      {"m_size_combo", "QComboBox", "maxVisibleItems", 25},
      {"m_outline_checkbox", "QCheckBox", "checked", false},
  });
  expectMargins(f.hboxLayout, 2, {6, 6, 6, 6});
  expectMargins(f.hboxLayout2, 2, {6, 0, 6, 6});
  expectMargins(f.hboxLayout10, 2, {0, 0, 0, 0});
  EXPECT_EQ(spinOf(f.m_zoom_spinbox), (Spin{-20, 80, 5, 20}));
  EXPECT_EQ(spinOf(f.m_gid_spinbox), (Spin{0, 65535, 1, 0}));
  // setValue clamps to the range instead of refusing, so 95 ends at the maximum of 80.
  f.m_zoom_spinbox->setValue(95);
  EXPECT_EQ(f.m_zoom_spinbox->value(), 80);
  expectEmptyCombos(&b.window);
  // A spin box contains a line edit of its own, which a search by type alone would find as well.
  // The pattern keeps the list to the fields named by the form.
  const QList<QLineEdit*> edits = b.window.findChildren<QLineEdit*>(QRegularExpression("_edit$"));
  // Stops the test on a wrong count; the width loops below would pass without checking anything if
  // the list were empty.
  ASSERT_EQ(edits.size(), 8);

  formtest::showAndSettle(&b.window);
  EXPECT_EQ(b.window.size(), QSize(600, 360));
  EXPECT_EQ(shrunk(&b.window), QSize(600, 360));
  const QSize cell = f.m_CharWidget->size();
  const int metrics = f.m_glyphmetrics_groupbox->height();
  for (QLineEdit* edit : edits) EXPECT_EQ(edit->width(), 60);
  // The rows sit at the bottom of their columns: the third column's two rows
  // line up with the two lower rows of the others.
  EXPECT_EQ(f.m_horiAdvance_edit->y(), f.m_horiBearingX_edit->y());
  // The advance in the third column stands level with the third row of the second column. The y
  // values can be compared directly because the fields share one parent, the metrics group box.
  EXPECT_EQ(f.m_vertAdvance_edit->y(), f.m_vertBearingY_edit->y());
  const QPoint ttc = f.m_ttc_groupbox->pos();
  formtest::resizeAndSettle(&b.window, QSize(1000, 800));
  // The window grows from 600 x 360 to 1000 x 800, by 400 and 440, and the glyph widget takes both
  // in full. The metrics group keeps its height because its vertical policy, Maximum, does not let
  // it grow past its size hint.
  EXPECT_EQ(f.m_CharWidget->size(), cell + QSize(400, 440));
  EXPECT_EQ(f.m_glyphmetrics_groupbox->height(), metrics);
  for (QLineEdit* edit : edits) EXPECT_EQ(edit->width(), 60);
  EXPECT_EQ(f.m_ttc_groupbox->pos(), ttc + QPoint(400, 0));
  formtest::writeGrab(&b.window, "OTFBitmapDisplay");
}

// ---- Glyph copy tool ----

TEST_F(ViewerForms, GlyphCopyTool) {
  Built<Ui::OTFGlyfCopyTool> b;
  Ui::OTFGlyfCopyTool& f = b.form;
  EXPECT_EQ(formtest::formMembers(&b.window),
            members("QVBoxLayout vboxLayout, QLabel m_tool_title_label, QGroupBox m_source_groupbox,"
                    "QVBoxLayout vboxLayout1, QLabel m_source_font_label, QHBoxLayout hboxLayout,"
                    "QComboBox m_source_font_combo, QComboBox m_source_ttc_combo, QHBoxLayout hboxLayout1,"
                    "QVBoxLayout vboxLayout2, QLabel m_source_gid_label, QLineEdit m_source_gid_edit,"
                    "QLabel m_source_unicode_label, QLineEdit m_source_unicode_edit, QSpacerItem -,"
                    "QVYRffCharWidget m_source_charwidget, QScrollBar m_source_scroll, QGroupBox m_target_groupbox,"
                    "QVBoxLayout vboxLayout3, QHBoxLayout hboxLayout2, QLabel m_target_font_label,"
                    "QCheckBox m_same_as_source_checkbox, QSpacerItem -, QHBoxLayout hboxLayout3,"
                    "QComboBox m_target_font_combo, QComboBox m_target_ttc_combo, QHBoxLayout hboxLayout4,"
                    "QVBoxLayout vboxLayout4, QLabel m_target_gid_label, QLineEdit m_target_gid_edit,"
                    "QCheckBox m_supersede_checkbox, QLabel m_target_unicode_label, QLineEdit m_target_unicode_edit,"
                    "QCheckBox m_copy_instructions_checkbox, QSpacerItem -, QCheckBox m_save_target_checkbox,"
                    "QVYRffCharWidget m_target_charwidget, QScrollBar m_target_scroll, QHBoxLayout hboxLayout5,"
                    "QPushButton m_open_button, QSpacerItem -, QPushButton m_copy_button"));
  EXPECT_EQ(sizeof(Ui_OTFGlyfCopyTool), 42 * sizeof(void*));
  const QVariant editPolicy = policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // The horizontal stretch of 1 lets the glyph widgets take the extra width, so the edits beside
  // them can keep theirs.
  const QVariant cellPolicy = policy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding, 1, 0);
  // The alignment property has the type Qt::Alignment. AlignCenter on its own is a plain enum
  // value and would make a QVariant of another type, hence the explicit conversion; flags joined
  // with | already have the right type.
  formtest::expectProperties(&b.window, {
      {"m_tool_title_label", "QLabel", "alignment", QVariant::fromValue(Qt::Alignment(Qt::AlignCenter))},
      {"m_source_font_combo", "QComboBox", "sizePolicy", policy(QSizePolicy::Minimum, QSizePolicy::Fixed, 4, 0)},
      {"m_target_ttc_combo", "QComboBox", "sizePolicy", policy(QSizePolicy::Minimum, QSizePolicy::Fixed, 1, 0)},
      {"m_source_gid_edit", "QLineEdit", "sizePolicy", editPolicy},
      {"m_target_unicode_edit", "QLineEdit", "sizePolicy", editPolicy},
      {"m_target_gid_edit", "QLineEdit", "alignment",
       QVariant::fromValue(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignVCenter)},
      {"m_source_charwidget", "QVYRffCharWidget", "sizePolicy", cellPolicy},
      {"m_target_charwidget", "QVYRffCharWidget", "minimumSize", QSize(160, 160)},
      {"m_target_charwidget", "QVYRffCharWidget", "frameShadow", QVariant::fromValue(QFrame::Raised)},
      {"m_source_scroll", "QScrollBar", "focusPolicy", QVariant::fromValue(Qt::StrongFocus)},
  });
  const QFont headline = f.m_tool_title_label->font();
  // family() returns the name that was asked for, not the font the system picks for it, so this
  // holds on machines without a font of that name.
  EXPECT_EQ(headline.family(), "Sans Serif");
  EXPECT_EQ(headline.pointSize(), 18);
  EXPECT_EQ(headline.weight(), QFont::Normal);
  EXPECT_FALSE(headline.italic() || headline.underline() || headline.strikeOut());
  // The glyph widgets and scroll bars must be children of their group boxes, so their positions
  // are relative to the box and they are hidden or disabled together with it.
  EXPECT_EQ(f.m_source_charwidget->parentWidget(), f.m_source_groupbox);
  EXPECT_EQ(f.m_target_scroll->parentWidget(), f.m_target_groupbox);
  EXPECT_EQ(checkedBoxes(&b.window), QStringList{"m_save_target_checkbox"});
  expectEmptyCombos(&b.window);
  EXPECT_EQ(f.spacerItem->sizeHint(), QSize(160, 0));
  expectMargins(f.hboxLayout, 2, {0, 0, 0, 0});
  expectMargins(f.vboxLayout3, 2, {6, 0, 6, 6});

  // A second translation empties the source edits alone.
  for (QLineEdit* edit : b.window.findChildren<QLineEdit*>(QRegularExpression("_edit$"))) edit->setText("41");
  // The source edits get their text from this call, the target edits do not. Calling it again
  // while the form is in use, for a change of language say, therefore drops whatever was typed
  // into the source fields.
  f.retranslateUi(&b.window);
  EXPECT_EQ(f.m_source_gid_edit->text(), "");
  EXPECT_EQ(f.m_source_unicode_edit->text(), "");
  EXPECT_EQ(f.m_target_gid_edit->text(), "41");
  EXPECT_EQ(f.m_target_unicode_edit->text(), "41");

  formtest::showAndSettle(&b.window);
  EXPECT_EQ(b.window.size(), QSize(420, 580));
  EXPECT_EQ(shrunk(&b.window), QSize(420, 580));
  // The Tab order matches the order of creation in the member list above, which is also Qt's
  // default, so moving a widget in the form can move its Tab stop. The two glyph widgets are not
  // stops.
  EXPECT_EQ(formtest::focusChain(&b.window),
            (QStringList{"m_source_font_combo", "m_source_ttc_combo", "m_source_gid_edit", "m_source_unicode_edit",
                         "m_source_scroll", "m_same_as_source_checkbox", "m_target_font_combo", "m_target_ttc_combo",
                         "m_target_gid_edit", "m_supersede_checkbox", "m_target_unicode_edit",
                         "m_copy_instructions_checkbox", "m_save_target_checkbox", "m_target_scroll", "m_open_button",
                         "m_copy_button"}));
  for (QWidget* cell : {static_cast<QWidget*>(f.m_source_charwidget), static_cast<QWidget*>(f.m_target_charwidget)}) {
    EXPECT_GE(cell->width(), 160);
    EXPECT_GE(cell->height(), 160);
  }
  // Taken at the minimum of 420 x 580 and used as the base for the growth to 1400 x 980, which is
  // 980 in width and 400 in height.
  const QSize source = f.m_source_charwidget->size(), target = f.m_target_charwidget->size();
  const int title = f.m_tool_title_label->height(), buttons = f.m_copy_button->height();
  const int gidEdit = f.m_source_gid_edit->width();
  formtest::resizeAndSettle(&b.window, QSize(1400, 980));
  formtest::expectWidthRatios({f.m_source_font_combo, f.m_source_ttc_combo}, {4, 1});
  formtest::expectWidthRatios({f.m_target_font_combo, f.m_target_ttc_combo}, {4, 1});
  // The two groups stand one above the other, so each glyph widget gains the full 980 pixels of
  // width and their sum gains twice that, 1960.
  EXPECT_EQ(f.m_source_charwidget->width() + f.m_target_charwidget->width(), source.width() + target.width() + 2 * 980);
  EXPECT_EQ(f.m_source_gid_edit->width(), gidEdit);
  // The height is shared between the groups, so together they gain just the 400 pixels. Checking
  // the sum leaves open how an odd pixel is divided between them.
  EXPECT_EQ(f.m_source_charwidget->height() + f.m_target_charwidget->height(), source.height() + target.height() + 400);
  EXPECT_EQ(f.m_tool_title_label->height(), title);
  EXPECT_EQ(f.m_copy_button->height(), buttons);
  formtest::writeGrab(&b.window, "OTFGlyfCopyTool");
}

// ---- The glyph widgets the forms place ----

TEST_F(ViewerForms, GlyphWidgetsStartEmpty) {
  QVYRffFontWidget grid;
  // The cast gives null for any layout that is not a box layout, and the ASSERT then stops the
  // test before the pointer is used.
  auto* gridLayout = qobject_cast<QBoxLayout*>(grid.layout());
  ASSERT_NE(gridLayout, nullptr);
  ASSERT_EQ(gridLayout->count(), 2);
  EXPECT_EQ(gridLayout->itemAt(0)->widget(), grid.cellContainer());
  // Item 0 holds the cells and takes the spare room, leaving the scroll bar at its own width.
  EXPECT_EQ(gridLayout->stretch(0), 1);
  EXPECT_EQ(grid.scrollBar()->orientation(), Qt::Vertical);
  // Focus given to the grid is passed on to its scroll bar, so the bar is what receives the keys.
  EXPECT_EQ(grid.focusProxy(), grid.scrollBar());

  QVYRffCodeWidget code;
  // The spacing here is 3, unlike the 2 of the form layouts. The layout starts without items; rows
  // are added later.
  expectMargins(code.layout(), 3, {0, 0, 0, 0});
  EXPECT_EQ(code.layout()->count(), 0);
  EXPECT_TRUE(qobject_cast<QVBoxLayout*>(code.layout()));

  QVYRffCharWidget cell;
  // Without the automatic fill the white Window colour checked next would be set but not painted
  // by Qt.
  EXPECT_TRUE(cell.autoFillBackground());
  // The QWidget:: qualifier reads the palette of the base class, whatever the class itself
  // declares under that name. Active and Inactive are separate colour groups, and both must be
  // white or the cell would change colour when its window loses focus.
  EXPECT_EQ(cell.QWidget::palette().color(QPalette::Active, QPalette::Window), QColor(Qt::white));
  EXPECT_EQ(cell.QWidget::palette().color(QPalette::Inactive, QPalette::Window), QColor(Qt::white));

  QVYRffCharScrollArea area;
  EXPECT_TRUE(qobject_cast<QScrollArea*>(&area));
  EXPECT_EQ(area.fontNode(), nullptr);
  // noindex stands for no glyph chosen, so a new area has neither a font nor a glyph until it is
  // given them.
  EXPECT_EQ(area.gid(), QVYRff::noindex);
}

}  // namespace

}  // namespace viewerforms_test
