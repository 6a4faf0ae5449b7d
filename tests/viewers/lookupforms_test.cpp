// The lookup views of the layout viewer built offscreen on plain widgets:
// the objects each form makes, in order; starting states; sizes that hold as
// a view is resized; and a second translation.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QGraphicsView>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSpinBox>
#include <functional>
#include <memory>

#include "tests/nodes/apptesting.h"
#include "tests/viewers/formharness.h"
#include "viewers/charscrollarea.h"
#include "viewers/forms/OTFContextualDisplay.h"
#include "viewers/forms/OTFGPOSDisplay1.h"
#include "viewers/forms/OTFGPOSDisplay2.h"
#include "viewers/forms/OTFGPOSDisplay3.h"
#include "viewers/forms/OTFGPOSDisplay4.h"
#include "viewers/forms/OTFGSUBDisplay1.h"
#include "viewers/forms/OTFGSUBDisplay4.h"
#include "viewers/charwidget.h"

namespace lookupforms_test {

namespace {

// The initialiser runs before main, so the environment is registered before the first test starts.
// gtest takes ownership of the object and deletes it after the run, so nothing here may delete it.
auto* const environment = ::testing::AddGlobalTestEnvironment(new quilltest::ApplicationEnvironment);

using formtest::Member;
using formtest::policy;

// The views are measured in exact pixels below and text sizes depend on the font, so the font is
// set once for the suite, before the first form is built. A test that builds a form outside this
// fixture would not get that step.
class LookupForms : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { formtest::useFormFont(); }
};

// Builds one form on a plain widget. The form holds pointers to objects that belong to the window,
// so they are valid only as long as the Built object lives. The window is declared first and is
// therefore destroyed last, taking its children with it.
template <class Form>
struct Built {
  QWidget window;
  Form form;
  Built() { form.setupUi(&window); }
};

// "Class name" pairs separated by commas; "-" names a spacer.
QList<Member> members(const QString& text) {
  QList<Member> out;
  // Skipping empty parts lets a list end in a comma, as the rows joined in adjustmentMembers do.
  // Without it the last, empty entry would have no second word to read.
  for (const QString& entry : text.split(',', Qt::SkipEmptyParts)) {
    // An entry after ", " starts with a blank, and split would then return an empty first part;
    // simplified() removes it and reduces inner runs of blanks to one.
    const QStringList parts = entry.simplified().split(' ');
    // The text gives the class first, but Member takes the name first, so the parts are swapped:
    // "QLabel m_title_label" becomes {m_title_label, QLabel}. Every entry must have both words,
    // because parts[1] is read without a check.
    out << Member{parts[1] == "-" ? QString() : parts[1], parts[0]};
  }
  return out;
}

// The four settings of a spin box as one value, so that a single EXPECT_EQ covers them all and a
// failure shows them together.
struct Spin {
  int minimum, maximum, step, value;
  bool operator==(const Spin&) const = default;
};
Spin spinOf(const QSpinBox* box) { return {box->minimum(), box->maximum(), box->singleStep(), box->value()}; }
// gtest finds this overload by argument-dependent lookup, so it has to stay in the namespace of
// Spin. A ppem box of the adjustment views prints as "8..1024 step 8 at 160".
void PrintTo(const Spin& s, std::ostream* os) {
  *os << s.minimum << ".." << s.maximum << " step " << s.step << " at " << s.value;
}

void expectHeadline(const QLabel* label) {
  const QFont font = label->font();
  // family() gives the name the font was asked for, not that of the font the system matched to it,
  // so the check does not depend on the installed fonts.
  EXPECT_EQ(font.family(), "Sans Serif");
  EXPECT_EQ(font.pointSize(), 18);
  EXPECT_EQ(font.weight(), QFont::Normal);
  EXPECT_FALSE(font.bold() || font.italic() || font.underline() || font.strikeOut());
  EXPECT_EQ(label->alignment(), Qt::AlignCenter);
}

// The ASSERT leaves only this helper when the layout is null; the calling test goes on with its
// next line.
void expectLayout(QLayout* layout, int spacing, QMargins margins) {
  ASSERT_NE(layout, nullptr);
  EXPECT_EQ(layout->spacing(), spacing) << layout->objectName().toStdString();
  EXPECT_EQ(layout->contentsMargins(), margins) << layout->objectName().toStdString();
}

// Every widget, layout and text of the window, to see that a second
// translation changes nothing but texts it sets again.
QStringList snapshot(QWidget* window) {
  QStringList out;
  // The search is recursive and includes layouts, which are QObjects, but not spacer items, which
  // are not. The order is the same for an unchanged tree, so two snapshots can be compared line by
  // line.
  for (QObject* o : window->findChildren<QObject*>()) {
    QString line = o->objectName() + " " + o->metaObject()->className();
    // isVisibleTo asks whether the widget would show if the window did, so the answer does not
    // depend on the window being on screen.
    if (auto* w = qobject_cast<QWidget*>(o))
      line += QString(" %1,%2 %3").arg(w->width()).arg(w->height()).arg(w->isVisibleTo(window));
    if (auto* l = qobject_cast<QLabel*>(o)) line += " " + l->text();
    if (auto* s = qobject_cast<QSpinBox*>(o)) line += " " + QString::number(s->value());
    out << line;
  }
  return out;
}

// ---- Adjustment views: one tree under two records ----

QString adjustmentMembers(const char* previewClass, const char* preview) {
  // The expected members of both adjustment forms, which differ only in the class and name of the
  // preview. Each glyph has five rows of a layout, a label and an edit, generated here because
  // their names follow a pattern.
  QString rows[2];
  const char* const stems[] = {"glyph", "xplc", "yplc", "xadv", "yadv"};
  // The row layouts are numbered on from hboxLayout2: glyph 1 takes 3 to 7 and glyph 2 takes 8 to
  // 12. For g = 1 and r = 4 the entry reads hboxLayout12, m_yadv2_label, m_yadv2_edit. The order
  // of the stems is the order in which the form must create the rows.
  for (int g = 0; g < 2; ++g)
    for (int r = 0; r < 5; ++r)
      rows[g] += QString("QHBoxLayout hboxLayout%1, QLabel m_%2%3_label, QLineEdit m_%2%3_edit,")
                     .arg(3 + 5 * g + r)
                     .arg(stems[r])
                     .arg(g + 1);
  // The arg call applies to the first literal alone, before the rows are appended. Each block of
  // rows ends in a comma, so the next entry can follow directly.
  return QString("QHBoxLayout hboxLayout, QVBoxLayout vboxLayout, QLabel m_title_label, QHBoxLayout hboxLayout1,"
                 "QVBoxLayout vboxLayout1, QLabel m_subtitle_label, %1 %2, QScrollBar m_scrollBar,"
                 "QVBoxLayout vboxLayout2, QGroupBox m_direction_group, QVBoxLayout vboxLayout3,"
                 "QHBoxLayout hboxLayout2, QLabel m_ppem_label, QSpinBox m_ppem_spinbox, QRadioButton m_hor_radio,"
                 "QRadioButton m_ver_radio, QSpacerItem -, QGroupBox m_glyph1_group, QVBoxLayout vboxLayout4,"
                 "QComboBox m_glyph1_combo,")
             .arg(previewClass, preview) +
         rows[0] + "QGroupBox m_glyph2_group, QVBoxLayout vboxLayout5, QComboBox m_glyph2_combo," + rows[1];
}

// Runs the same checks on either adjustment form. The steps share one window and depend on their
// order: the starting state is read first, then the controls are changed, and sizes are measured
// only once the window has been shown.
template <class Form>
void checkAdjustmentView(const char* name, const char* previewClass, const char* preview) {
  SCOPED_TRACE(name);
  Built<Form> b;
  Form& f = b.form;
  EXPECT_EQ(b.window.objectName(), name);
  EXPECT_EQ(b.window.windowTitle(), name);
  EXPECT_EQ(formtest::formMembers(&b.window), members(adjustmentMembers(previewClass, preview)));
  // The form is nothing but pointers, one for each listed member: 23 outside the glyph rows and 2
  // x 5 x 3 = 30 in them make 53. A member added to the form without an entry in the list changes
  // the size and fails here.
  EXPECT_EQ(sizeof(Form), 53 * sizeof(void*));
  formtest::expectProperties(&b.window, {
      {preview, previewClass, "sizePolicy", policy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding)},
      {preview, previewClass, "frameShape", QVariant::fromValue(QFrame::StyledPanel)},
      {preview, previewClass, "frameShadow", QVariant::fromValue(QFrame::Raised)},
      {"m_subtitle_label", "QLabel", "alignment", QVariant::fromValue(Qt::Alignment(Qt::AlignCenter))},
      {"m_scrollBar", "QScrollBar", "focusPolicy", QVariant::fromValue(Qt::StrongFocus)},
      {"m_scrollBar", "QScrollBar", "orientation", QVariant::fromValue(Qt::Vertical)},
      {"m_ppem_spinbox", "QSpinBox", "sizePolicy", policy(QSizePolicy::Fixed, QSizePolicy::Fixed)},
      {"m_ppem_spinbox", "QSpinBox", "maximumSize", QSize(64, QWIDGETSIZE_MAX)},
      {"m_glyph2_combo", "QComboBox", "editable", false},
  });
  expectHeadline(f.m_title_label);
  EXPECT_EQ(f.m_title_label->text(), "Single Adjustment Lookup");
  // The template keyword is needed because the type of b depends on Form; without it the "<" would
  // be parsed as a comparison.
  for (QLayout* layout : b.window.template findChildren<QLayout*>(QRegularExpression("^[hv]boxLayout")))
    EXPECT_EQ(layout->spacing(), 2) << layout->objectName().toStdString();
  expectLayout(f.hboxLayout, 2, {6, 6, 6, 6});
  expectLayout(f.vboxLayout2, 2, {0, 0, 0, 0});
  expectLayout(f.vboxLayout5, 2, {6, 0, 6, 6});
  expectLayout(f.hboxLayout12, 2, {0, 0, 0, 0});
  const QList<QLineEdit*> edits = b.window.template findChildren<QLineEdit*>(QRegularExpression("_edit$"));
  // Five edits for each of the two glyphs. The loops over the list would pass without checking
  // anything if the pattern found none, so the count has to be asserted first.
  ASSERT_EQ(edits.size(), 10);
  for (QLineEdit* edit : edits) {
    EXPECT_EQ(edit->sizePolicy(), QSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed)) << edit->objectName().toStdString();
    EXPECT_TRUE(edit->text().isEmpty());
    EXPECT_FALSE(edit->isReadOnly());
  }
  // Counts cannot be negative, so a sum of 0 means that both boxes start empty.
  EXPECT_EQ(f.m_glyph1_combo->count() + f.m_glyph2_combo->count(), 0);

  // ppem 8..1024 by 8 from 160.
  EXPECT_EQ(spinOf(f.m_ppem_spinbox), (Spin{8, 1024, 8, 160}));
  f.m_ppem_spinbox->stepUp();
  EXPECT_EQ(f.m_ppem_spinbox->value(), 168);
  f.m_ppem_spinbox->setValue(160);
  f.m_ppem_spinbox->stepDown();
  EXPECT_EQ(f.m_ppem_spinbox->value(), 152);
  // setValue clamps to the range instead of refusing the value, so 2000 ends at the maximum of
  // 1024.
  f.m_ppem_spinbox->setValue(2000);
  EXPECT_EQ(f.m_ppem_spinbox->value(), 1024);
  f.m_ppem_spinbox->setValue(160);

  // The radio buttons start unchecked and exclude each other in the group.
  EXPECT_FALSE(f.m_hor_radio->isChecked() || f.m_ver_radio->isChecked());
  // Radio buttons exclude each other only among those with the same parent, or in an explicit
  // button group, so the parent matters for the behaviour tested next.
  EXPECT_EQ(f.m_hor_radio->parentWidget(), f.m_direction_group);
  f.m_hor_radio->setChecked(true);
  f.m_ver_radio->setChecked(true);
  EXPECT_FALSE(f.m_hor_radio->isChecked());

  formtest::showAndSettle(&b.window);
  EXPECT_EQ(b.window.size(), QSize(640, 500));
  // Asking for 1 x 1 and getting the starting size back shows that the starting size is also the
  // smallest one.
  EXPECT_EQ(formtest::resizeAndSettle(&b.window, QSize(1, 1)), QSize(640, 500));
  // The preview is looked up by name because its member is called m_textarea in one form and
  // m_text_view in the other, so this template cannot name it directly.
  QWidget* previewWidget = b.window.template findChild<QWidget*>(preview);
  const QSize previewSize = previewWidget->size();
  const int column = f.m_glyph1_group->width();
  // The larger size must come last, since the checks after the loop read the window as it was
  // left. From 640 x 500 to 1300 x 900 the window gains 660 x 400, and the preview must take all
  // of it while the column of controls keeps its width.
  for (const QSize size : {QSize(640, 500), QSize(1300, 900)}) {
    formtest::resizeAndSettle(&b.window, size);
    EXPECT_LE(f.m_ppem_spinbox->width(), 64);
    for (QLineEdit* edit : edits) EXPECT_LE(edit->width(), 64) << edit->objectName().toStdString();
  }
  EXPECT_EQ(previewWidget->size(), previewSize + QSize(660, 400));
  EXPECT_EQ(f.m_glyph1_group->width(), column);
  // Both widgets are children of the window, as layouts are not parents of widgets, so their
  // geometries share one origin and can be compared. The bar starts beside the subtitle, not
  // beside the preview.
  EXPECT_EQ(f.m_scrollBar->geometry().top(), f.m_subtitle_label->geometry().top());
  formtest::writeGrab(&b.window, name);
}

TEST_F(LookupForms, AdjustmentViews) {
  checkAdjustmentView<Ui::OTFGPOSDisplay1>("OTFGPOSDisplay1", "QVYRffTextScrollArea", "m_textarea");
  checkAdjustmentView<Ui::OTFGPOSDisplay3>("OTFGPOSDisplay3", "QVYRffTextView", "m_text_view");
}

// ---- Attachment text view ----

TEST_F(LookupForms, AttachmentTextView) {
  Built<Ui::OTFGPOSDisplay2> b;
  Ui::OTFGPOSDisplay2& f = b.form;
  EXPECT_EQ(formtest::formMembers(&b.window),
            members("QVBoxLayout vboxLayout, QHBoxLayout hboxLayout, QLabel m_title_label, QLabel m_ppem_label,"
                    "QSpinBox m_ppem_spinbox, QVYRffTextScrollArea m_textarea"));
  EXPECT_EQ(sizeof(Ui_OTFGPOSDisplay2), 6 * sizeof(void*));
  formtest::expectProperties(&b.window, {
      {"m_title_label", "QLabel", "sizePolicy", policy(QSizePolicy::Expanding, QSizePolicy::Preferred)},
      {"m_textarea", "QVYRffTextScrollArea", "sizePolicy",
       policy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding)},
      {"m_textarea", "QVYRffTextScrollArea", "frameShape", QVariant::fromValue(QFrame::StyledPanel)},
      {"m_textarea", "QVYRffTextScrollArea", "frameShadow", QVariant::fromValue(QFrame::Raised)},
  });
  expectHeadline(f.m_title_label);
  expectLayout(f.vboxLayout, 2, {6, 6, 6, 6});
  EXPECT_EQ(f.hboxLayout->spacing(), 2);
  EXPECT_EQ(spinOf(f.m_ppem_spinbox), (Spin{4, 4000, 8, 160}));
  f.m_ppem_spinbox->stepUp();
  EXPECT_EQ(f.m_ppem_spinbox->value(), 168);
  // Translating sets the headline again whatever it held before. Code that shows another lookup
  // type in this view has to set its own headline after retranslateUi, not before it.
  f.m_title_label->setText("Mark To Ligature Attachment Lookup");
  f.retranslateUi(&b.window);
  EXPECT_EQ(f.m_title_label->text(), "Mark To Base Attachment Lookup");

  formtest::showAndSettle(&b.window);
  EXPECT_EQ(b.window.size(), QSize(600, 440));
  EXPECT_EQ(formtest::resizeAndSettle(&b.window, QSize(1, 1)), QSize(600, 440));
  const QSize area = f.m_textarea->size();
  formtest::resizeAndSettle(&b.window, QSize(1000, 800));
  // The window grows from 600 x 440 to 1000 x 800, and the text area has to receive the whole 400
  // x 360.
  EXPECT_EQ(f.m_textarea->size(), area + QSize(400, 360));
  formtest::writeGrab(&b.window, "OTFGPOSDisplay2");
}

// ---- Mark attachment view ----

TEST_F(LookupForms, MarkAttachmentView) {
  Built<Ui::OTFGPOSDisplay4> b;
  Ui::OTFGPOSDisplay4& f = b.form;
  EXPECT_EQ(formtest::formMembers(&b.window),
            members("QHBoxLayout horizontalLayout_2, QVYRffTextView m_text_view, QVBoxLayout verticalLayout_3,"
                    "QGroupBox m_zoom_group, QVBoxLayout _2, QSpinBox m_ppem_spin, QGroupBox m_mark_group,"
                    "QVBoxLayout verticalLayout_2, QComboBox m_mark_combo, QFrame line_2, QGridLayout gridLayout_2,"
                    "QLabel m_xmark_label, QLineEdit m_xmark_edit, QLabel m_ymark_label, QLineEdit m_ymark_edit,"
                    "QGroupBox m_base_group, QVBoxLayout verticalLayout, QComboBox m_base_combo,"
                    "QHBoxLayout horizontalLayout, QLabel m_component_label, QSpinBox m_component_spin,"
                    "QFrame line, QGridLayout gridLayout, QLabel m_xbase_label, QLineEdit m_xbase_edit,"
                    "QLabel m_ybase_label, QLineEdit m_ybase_edit, QSpacerItem -"));
  EXPECT_EQ(sizeof(Ui_OTFGPOSDisplay4), 28 * sizeof(void*));
  const QVariant right = QVariant::fromValue(Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
  const QVariant left = QVariant::fromValue(Qt::AlignLeft | Qt::AlignLeading | Qt::AlignVCenter);
  // A fresh label supplies the default policy, so the check on m_ymark_label below says "left as
  // Qt makes it" without spelling out the values.
  const QLabel plain;
  formtest::expectProperties(&b.window, {
      {"", "QWidget", "minimumSize", QSize(0, 0)},
      {"", "QWidget", "windowTitle", "Form"},
      {"m_text_view", "QVYRffTextView", "sizePolicy",
       policy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding, 2, 0)},
      {"m_text_view", "QVYRffTextView", "frameShape", QVariant::fromValue(QFrame::StyledPanel)},
      {"m_ppem_spin", "QSpinBox", "alignment", right},
      {"m_component_spin", "QSpinBox", "alignment", right},
      {"m_mark_group", "QGroupBox", "sizePolicy", policy(QSizePolicy::Preferred, QSizePolicy::Preferred, 1, 0)},
      {"m_base_group", "QGroupBox", "sizePolicy", policy(QSizePolicy::Preferred, QSizePolicy::Minimum, 1, 0)},
      {"m_component_label", "QLabel", "sizePolicy", policy(QSizePolicy::Preferred, QSizePolicy::Fixed)},
      {"line", "QFrame", "frameShape", QVariant::fromValue(QFrame::HLine)},
      {"line_2", "QFrame", "frameShadow", QVariant::fromValue(QFrame::Sunken)},
      {"m_xmark_label", "QLabel", "alignment", left},
      {"m_ybase_label", "QLabel", "alignment", left},
      {"m_xbase_label", "QLabel", "sizePolicy", policy(QSizePolicy::Preferred, QSizePolicy::Preferred)},
      {"m_ymark_label", "QLabel", "sizePolicy", QVariant::fromValue(plain.sizePolicy())},
  });
  // Only the text view has a stretch in the top layout.
  EXPECT_EQ(f.horizontalLayout_2->stretch(0), 0);
  // With both layout factors at 0, a box layout falls back on the stretch in the widgets' size
  // policies. The text view has 2 there and the two groups have 1, which is what makes it the
  // wider side in the width check at the end.
  EXPECT_EQ(f.horizontalLayout_2->stretch(1), 0);
  expectLayout(f.horizontalLayout_2, 2, {6, 6, 6, 6});
  expectLayout(f.verticalLayout_3, 2, {0, 0, 0, 0});
  ASSERT_EQ(b.window.findChild<QLayout*>("_2"), f._2);
  expectLayout(f._2, 2, {6, 0, 6, 6});
  expectLayout(f.verticalLayout, 2, {6, 0, 6, 6});
  for (QGridLayout* grid : {f.gridLayout, f.gridLayout_2}) {
    EXPECT_EQ(grid->horizontalSpacing(), 2);
    EXPECT_EQ(grid->verticalSpacing(), 2);
  }
  struct Cell {
    QGridLayout* grid;
    QWidget* widget;
    int row, column;
  };
  for (const Cell& c : {Cell{f.gridLayout_2, f.m_xmark_label, 0, 0}, Cell{f.gridLayout_2, f.m_xmark_edit, 0, 1},
                        Cell{f.gridLayout_2, f.m_ymark_label, 1, 0}, Cell{f.gridLayout_2, f.m_ymark_edit, 1, 1},
                        Cell{f.gridLayout, f.m_xbase_label, 0, 0}, Cell{f.gridLayout, f.m_xbase_edit, 0, 1},
                        Cell{f.gridLayout, f.m_ybase_label, 1, 0}, Cell{f.gridLayout, f.m_ybase_edit, 1, 1}}) {
    // The starting values cannot match any expected cell. If the widget is not in the grid,
    // indexOf returns -1, getItemPosition leaves the variables alone and the comparison fails.
    int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
    c.grid->getItemPosition(c.grid->indexOf(c.widget), &row, &column, &rowSpan, &columnSpan);
    EXPECT_EQ(std::tuple(row, column, rowSpan, columnSpan), std::tuple(c.row, c.column, 1, 1))
        << c.widget->objectName().toStdString();
  }
  EXPECT_EQ(f.verticalSpacer->sizeHint(), QSize(154, 138));
  EXPECT_EQ(spinOf(f.m_ppem_spin), (Spin{4, 4000, 8, 160}));
  // The component box has no range of its own, so it is compared with an untouched spin box
  // instead of with numbers.
  const QSpinBox plainSpin;
  EXPECT_EQ(spinOf(f.m_component_spin), spinOf(&plainSpin));
  for (QLineEdit* edit : {f.m_xmark_edit, f.m_ymark_edit, f.m_xbase_edit, f.m_ybase_edit}) {
    EXPECT_TRUE(edit->text().isEmpty());
    EXPECT_FALSE(edit->isReadOnly());
    EXPECT_EQ(edit->validator(), nullptr);
  }

  formtest::showAndSettle(&b.window);
  EXPECT_EQ(b.window.size(), QSize(587, 458));
  // Unlike the other views, this one may shrink below its starting size. Its lower limit comes
  // from the layout, hence the comparison with minimumSizeHint instead of with a fixed size.
  const QSize least = formtest::resizeAndSettle(&b.window, QSize(1, 1));
  EXPECT_LT(least.width(), 587);
  EXPECT_LT(least.height(), 458);
  EXPECT_EQ(least, b.window.minimumSizeHint());
  formtest::resizeAndSettle(&b.window, QSize(1200, 700));
  EXPECT_GT(f.m_text_view->width(), f.m_mark_group->width());
  formtest::writeGrab(&b.window, "OTFGPOSDisplay4");
}

// ---- Substitution views ----

TEST_F(LookupForms, SubstitutionView) {
  Built<Ui::OTFGSUBDisplay1> b;
  Ui::OTFGSUBDisplay1& f = b.form;
  EXPECT_EQ(formtest::formMembers(&b.window),
            members("QVBoxLayout vboxLayout, QLabel m_title_label, QHBoxLayout hboxLayout, QGroupBox m_charGroup1,"
                    "QVBoxLayout vboxLayout1, QHBoxLayout hboxLayout1, QVYRffCharWidget m_CharWidget1,"
                    "QScrollBar m_scrollBar1, QGroupBox m_charGroup2, QVBoxLayout vboxLayout2,"
                    "QHBoxLayout hboxLayout2, QVYRffCharWidget m_CharWidget2, QScrollBar m_scrollBar2"));
  EXPECT_EQ(sizeof(Ui_OTFGSUBDisplay1), 13 * sizeof(void*));
  expectHeadline(f.m_title_label);
  EXPECT_EQ(f.m_title_label->sizePolicy(), QLabel().sizePolicy());
  for (QLayout* layout : {f.vboxLayout, f.vboxLayout1, f.vboxLayout2}) expectLayout(layout, 6, {9, 9, 9, 9});
  for (QLayout* layout : {f.hboxLayout, f.hboxLayout1, f.hboxLayout2}) expectLayout(layout, 6, {0, 0, 0, 0});
  // Finding the widgets by object name instead of through the form's members also checks the
  // names, which must follow the numbering of the two groups.
  for (int n : {1, 2}) {
    auto* cell = b.window.findChild<QVYRffCharWidget*>(QString("m_CharWidget%1").arg(n));
    auto* bar = b.window.findChild<QScrollBar*>(QString("m_scrollBar%1").arg(n));
    ASSERT_TRUE(cell && bar);
    EXPECT_EQ(cell->parentWidget()->objectName(), QString("m_charGroup%1").arg(n));
    EXPECT_EQ(cell->sizePolicy(), QSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding));
    EXPECT_EQ(cell->frameShape(), QFrame::StyledPanel);
    EXPECT_EQ(bar->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(bar->orientation(), Qt::Vertical);
  }

  formtest::showAndSettle(&b.window);
  EXPECT_EQ(b.window.size(), QSize(600, 440));
  EXPECT_EQ(formtest::resizeAndSettle(&b.window, QSize(1, 1)), QSize(600, 440));
  // Only the scroll bars are reached with the Tab key, the first group's before the second's; the
  // character widgets are not stops in the chain.
  EXPECT_EQ(formtest::focusChain(&b.window), (QStringList{"m_scrollBar1", "m_scrollBar2"}));
  formtest::writeGrab(&b.window, "OTFGSUBDisplay1");
}

TEST_F(LookupForms, SubstitutionTextView) {
  Built<Ui::OTFGSUBDisplay4> b;
  Ui::OTFGSUBDisplay4& f = b.form;
  EXPECT_EQ(formtest::formMembers(&b.window),
            members("QVBoxLayout vboxLayout, QLabel m_title_label, QHBoxLayout hboxLayout, QVBoxLayout vboxLayout1,"
                    "QHBoxLayout hboxLayout1, QLabel m_subtitle_label, QSpacerItem -, QLabel m_ppem_label,"
                    "QSpinBox m_ppem_spinbox, QVYRffTextView m_text_view, QScrollBar m_text_scroll"));
  EXPECT_EQ(sizeof(Ui_OTFGSUBDisplay4), 11 * sizeof(void*));
  EXPECT_EQ(b.window.objectName(), "OTFGSUBDisplay4");
  EXPECT_EQ(b.window.windowTitle(), "OTFContextualDisplay");
  expectHeadline(f.m_title_label);
  EXPECT_EQ(f.m_title_label->sizePolicy(), QSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed));
  const QGraphicsView plainView;  // the text view keeps a graphics view's own policy and frame
  EXPECT_EQ(f.m_text_view->sizePolicy(), plainView.sizePolicy());
  EXPECT_EQ(f.m_text_view->frameShape(), plainView.frameShape());
  expectLayout(f.vboxLayout, 2, {6, 6, 6, 6});
  EXPECT_EQ(spinOf(f.m_ppem_spinbox), (Spin{4, 4000, 8, 160}));
  EXPECT_EQ(f.m_text_scroll->focusPolicy(), Qt::StrongFocus);

  formtest::showAndSettle(&b.window);
  EXPECT_EQ(b.window.size(), QSize(600, 440));
  EXPECT_EQ(formtest::resizeAndSettle(&b.window, QSize(1, 1)), QSize(600, 440));
  for (const int width : {600, 1100}) {
    formtest::resizeAndSettle(&b.window, QSize(width, 440));
    // The ppem choice keeps to the right end of the subtitle row.
    EXPECT_EQ(f.m_ppem_spinbox->geometry().right(), f.m_text_view->geometry().right());
    // The spacer between the subtitle and the ppem label takes up the spare width, which keeps the
    // ppem box at the right end at both window widths.
    EXPECT_GT(f.spacerItem->geometry().width(), 0);
    // The scroll bar runs from the subtitle row to the bottom of the text view.
    EXPECT_EQ(f.m_text_scroll->geometry().top(), f.hboxLayout1->geometry().top());
    EXPECT_EQ(f.m_text_scroll->geometry().bottom(), f.m_text_view->geometry().bottom());
  }
  formtest::writeGrab(&b.window, "OTFGSUBDisplay4");
}

// ---- Contextual view ----

TEST_F(LookupForms, ContextualView) {
  Built<Ui::OTFContextualDisplay> b;
  Ui::OTFContextualDisplay& f = b.form;
  EXPECT_EQ(formtest::formMembers(&b.window),
            members("QHBoxLayout hboxLayout, QVBoxLayout vboxLayout, QLabel m_title_label, QHBoxLayout hboxLayout1,"
                    "QVBoxLayout vboxLayout1, QLabel m_subtitle_label, QVYRffTextView m_text_view,"
                    "QScrollBar m_text_scroll, QVBoxLayout vboxLayout2, QGroupBox m_zoom_group,"
                    "QVBoxLayout vboxLayout3, QSpinBox m_ppem_spinbox, QSpacerItem -,"
                    "QGroupBox m_backtrack_groupbox, QGridLayout gridLayout, QGroupBox m_input_groupbox,"
                    "QGridLayout gridLayout1, QGroupBox m_lookahead_groupbox, QGridLayout gridLayout2"));
  EXPECT_EQ(sizeof(Ui_OTFContextualDisplay), 19 * sizeof(void*));
  expectHeadline(f.m_title_label);
  EXPECT_EQ(f.m_title_label->text(), "Contextual Lookup");
  EXPECT_EQ(f.m_text_scroll->focusPolicy(), QScrollBar().focusPolicy());
  EXPECT_EQ(f.m_ppem_spinbox->parentWidget(), f.m_zoom_group);
  EXPECT_EQ(spinOf(f.m_ppem_spinbox), (Spin{4, 4000, 8, 160}));
  expectLayout(f.vboxLayout2, 2, {0, 0, 0, 0});
  expectLayout(f.vboxLayout3, 2, {6, 0, 6, 6});
  // The two spacings differ here, and QGridLayout::spacing() returns -1 in that case, so each
  // direction is read separately.
  for (QGridLayout* grid : {f.gridLayout, f.gridLayout1, f.gridLayout2}) {
    EXPECT_EQ(grid->horizontalSpacing(), 2);
    EXPECT_EQ(grid->verticalSpacing(), 6);
    EXPECT_EQ(grid->contentsMargins(), QMargins(6, 0, 6, 6));
    EXPECT_EQ(grid->count(), 0);
  }
  // spacerItem() returns null for an item that is not a spacer, so this fixes both the kind and
  // the place: second in the column, right after the ppem group.
  EXPECT_EQ(f.vboxLayout2->itemAt(1)->spacerItem(), f.spacerItem);
  EXPECT_EQ(f.spacerItem->sizeHint(), QSize(120, 4));

  formtest::showAndSettle(&b.window);
  EXPECT_EQ(b.window.size(), QSize(640, 400));
  EXPECT_EQ(formtest::resizeAndSettle(&b.window, QSize(1, 1)), QSize(640, 400));
  // The groups show their titles alone: each is as tall as an empty group.
  QGroupBox empty("Input");
  empty.setLayout(new QGridLayout);
  // The reference group needs the same margins as the form's grids, or its height would differ
  // from theirs for that reason alone.
  empty.layout()->setContentsMargins(6, 0, 6, 6);
  for (QGroupBox* group : {f.m_backtrack_groupbox, f.m_input_groupbox, f.m_lookahead_groupbox})
    EXPECT_EQ(group->height(), empty.minimumSizeHint().height()) << group->objectName().toStdString();
  // Taller, the room opens below the ppem group.
  const QRect zoom = f.m_zoom_group->geometry();
  // The distance is taken from the bottom edge, because the lookahead group is expected to move
  // down with that edge while the ppem group stays where it is.
  const int lookaheadToBottom = b.window.height() - f.m_lookahead_groupbox->geometry().top();
  formtest::resizeAndSettle(&b.window, QSize(640, 900));
  EXPECT_EQ(f.m_zoom_group->geometry(), zoom);
  EXPECT_EQ(b.window.height() - f.m_lookahead_groupbox->geometry().top(), lookaheadToBottom);
  // The window grew from 400 to 900, so if the groups keep their heights the spacer gains the full
  // 500 on top of what it had.
  EXPECT_GE(f.spacerItem->geometry().height(), 500);
  formtest::writeGrab(&b.window, "OTFContextualDisplay");
}

// ---- A second translation restores the headlines and nothing else ----

template <class Form>
void checkRetranslation(const char* name, const char* headline) {
  // The same lines run for several forms, so the trace adds the form's name to each failure
  // message.
  SCOPED_TRACE(name);
  Built<Form> b;
  formtest::showAndSettle(&b.window);
  auto* title = b.window.template findChild<QLabel*>("m_title_label");
  ASSERT_NE(title, nullptr);
  // The snapshot is taken after the window has settled, because it records widget sizes, and
  // before the headline is replaced, so that equality at the end means the original text is back
  // and nothing else has moved.
  const QStringList before = snapshot(&b.window);
  title->setText("Pair Adjustment Lookup");
  b.form.retranslateUi(&b.window);
  EXPECT_EQ(title->text(), headline);
  EXPECT_EQ(snapshot(&b.window), before);
}

// OTFGPOSDisplay4 is not in this list because it has no m_title_label, which checkRetranslation
// needs. Display1 and Display3 share one headline in their forms, so the same text is expected for
// both.
TEST_F(LookupForms, SecondTranslationRestoresTheHeadlines) {
  checkRetranslation<Ui::OTFGPOSDisplay1>("OTFGPOSDisplay1", "Single Adjustment Lookup");
  checkRetranslation<Ui::OTFGPOSDisplay3>("OTFGPOSDisplay3", "Single Adjustment Lookup");
  checkRetranslation<Ui::OTFGPOSDisplay2>("OTFGPOSDisplay2", "Mark To Base Attachment Lookup");
  checkRetranslation<Ui::OTFGSUBDisplay1>("OTFGSUBDisplay1", "Single Substitution Lookup");
  checkRetranslation<Ui::OTFGSUBDisplay4>("OTFGSUBDisplay4", "Substitution Lookup");
  checkRetranslation<Ui::OTFContextualDisplay>("OTFContextualDisplay", "Contextual Lookup");
}

}  // namespace

}  // namespace lookupforms_test
