// The consistency checker window and its four pages built offscreen: the
// objects each form makes, in order; the pages inside the window; sizes that
// hold as the window or a page is resized; fonts; the statistics grid and its
// Tab chain.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <algorithm>
#include <functional>
#include <memory>
#include <tuple>

#include "tests/viewers/checkertables.h"
#include "tests/viewers/formharness.h"
#include "viewers/checkerhead.h"
#include "viewers/checkername.h"
#include "viewers/checkerstatistics.h"
#include "viewers/checkerversion.h"
#include "viewers/forms/OTFChecker.h"

namespace checkerforms_test {

namespace {

using formtest::Member;
using formtest::policy;
using formtest::PropertyCase;

// Builds the checker window or one of its pages for each test, then holds the widget tree against
// tables kept here: object names and classes in creation order, property values, grid cells, Tab
// order. The layout tests show the form, measure it at one size, resize it and compare the new
// geometry with the first measurement, so the order of resizes matters. The member lists are
// shared: the window's serves again after retranslation, and the Header page's also yields the
// layouts whose spacing is checked.
class CheckerForms : public ::testing::Test {
 protected:
  // GoogleTest calls this once, before the first test of the suite, so the forms below are built
  // after the font is chosen. Widths and heights measured in the tests depend on the text's font.
  static void SetUpTestSuite() { formtest::useFormFont(); }
};

// The window class of the checker comes later; its form sits on the same base.
struct CheckerWindow {
  // The window owns the widgets that setupUi creates, while the form only holds pointers to them.
  // Those pointers are good from the constructor's setupUi call until the window is destroyed.
  OTFDisplay window;
  Ui::OTFChecker form;
  CheckerWindow() { form.setupUi(&window); }
};

// A QSpacerItem is a layout item and not a QObject, so it has no object name. The member lists
// therefore give it an empty name, and code that walks a list must expect one.
const Member spacer{QString(), "QSpacerItem"};

// The 29 value edits of the Statistics page, in row order.
QList<QLineEdit*> statisticsEdits(const OTFCheckerStatistics& page) {
  // The edits are found by object name, the row's stem plus "_edit", so the stems in the table of
  // rows have to match the names the form sets.
  QList<QLineEdit*> edits;
  for (const formtest::StatisticsRow& r : formtest::statisticsRows())
    edits << page.findChild<QLineEdit*>(QString(r.stem) + "_edit");
  return edits;
}

// ---- The objects of each form, in the order the form makes them ----

QList<Member> checkerMembers() {
  // The order counts, because the list is compared whole with what formMembers reports. A page
  // such as m_checkhead is a single entry: the objects its own form makes inside it are not listed
  // here, only in that page's own list. Nine pairs and the last page make 19 entries.
  return {{"verticalLayout_3", "QVBoxLayout"}, {"horizontalLayout", "QHBoxLayout"},
          {"m_headline_label", "QLabel"},      {"m_ttc_groupbox", "QGroupBox"},
          {"vboxLayout", "QVBoxLayout"},       {"m_ttc_combo", "QComboBox"},
          {"m_checker_tab", "QTabWidget"},     {"header", "QWidget"},
          {"vboxLayout1", "QVBoxLayout"},      {"m_checkhead", "OTFCheckerHead"},
          {"name", "QWidget"},                 {"verticalLayout", "QVBoxLayout"},
          {"m_checkname", "OTFCheckerName"},   {"version", "QWidget"},
          {"verticalLayout_2", "QVBoxLayout"}, {"m_checkversion", "OTFCheckerVersion"},
          {"statistics", "QWidget"},           {"verticalLayout_4", "QVBoxLayout"},
          {"m_checkstatistics", "OTFCheckerStatistics"}};
}

// The small helpers append the repeating groups in the order the form makes them: a layout first,
// then what stands in it. The total must come to 72, the count given for this form in the test
// below.
QList<Member> headMembers() {
  QList<Member> m;
  auto layout = [&](const char* name, bool vertical) { m << Member{name, vertical ? "QVBoxLayout" : "QHBoxLayout"}; };
  // A row with a gap has a spacer between label and field and adds four entries; without the gap
  // it adds three. The gap is what lets the weight and style fields move to the right edge while
  // their labels stay on the left.
  auto row = [&](const char* layoutName, const char* label, const char* edit, bool gap) {
    layout(layoutName, false);
    m << Member{label, "QLabel"};
    if (gap) m << spacer;
    m << Member{edit, "QLineEdit"};
  };
  // A button row adds three entries. The spacer comes before the button and so pushes it to the
  // right.
  auto check = [&](const char* layoutName, const char* button) {
    layout(layoutName, false);
    m << spacer << Member{button, "QPushButton"};
  };
  layout("vboxLayout", true);
  m << Member{"m_styleGroupBox", "QGroupBox"};
  layout("vboxLayout1", true);
  layout("vboxLayout2", true);
  row("hboxLayout", "m_fsSelectionLabel", "m_fsSelectionEdit", true);
  row("hboxLayout1", "m_usWeightClassLabel", "m_usWeightClassEdit", true);
  row("hboxLayout2", "m_macStyleLabel", "m_macStyleEdit", true);
  check("hboxLayout3", "m_wsCheckButton");
  m << Member{"m_fontMetricsGroupBox", "QGroupBox"};
  layout("vboxLayout3", true);
  layout("hboxLayout4", false);
  layout("vboxLayout4", true);
  row("hboxLayout5", "m_ascenderLabel", "m_ascenderEdit", false);
  row("hboxLayout6", "m_sTypoAscenderLabel", "m_sTypoAscenderEdit", false);
  row("hboxLayout7", "m_usWinAscentLabel", "m_usWinAscentEdit", false);
  m << spacer;
  layout("vboxLayout5", true);
  row("hboxLayout8", "m_descenderLabel", "m_descenderEdit", false);
  row("hboxLayout9", "m_sTypoDescenderLabel", "m_sTypoDescenderEdit", false);
  row("hboxLayout10", "m_usWinDescentLabel", "m_usWinDescentEdit", false);
  check("hboxLayout11", "m_fmCheckButton");
  m << Member{"m_ItalicAngleGroupBox", "QGroupBox"};
  layout("vboxLayout6", true);
  layout("hboxLayout12", false);
  layout("vboxLayout7", true);
  row("hboxLayout13", "m_post_italicAngle_label", "m_post_italicAngle_edit", false);
  row("hboxLayout14", "m_hhea_caretSlopeRise_label", "m_hhea_caretSlopeRise_edit", false);
  row("hboxLayout15", "m_hhea_caretSlopeRun_label", "m_hhea_caretSlopeRun_edit", false);
  m << spacer;
  layout("vboxLayout8", true);
  // This is the second spacer in succession, but it belongs to another layout: it is the first
  // item of vboxLayout8 and lowers the two 'vhea' rows. The Header page test checks its place and
  // its size.
  m << spacer;
  row("hboxLayout16", "m_vhea_caretSlopeRise_label", "m_vhea_caretSlopeRise_edit", false);
  row("hboxLayout17", "m_vhea_caretSlopeRun_label", "m_vhea_caretSlopeRun_edit", false);
  check("hboxLayout18", "m_itCheckButton");
  // Below the groups: what the last repair changed.
  m << Member{"m_checkMessageLabel", "QLabel"};
  return m;
}

QList<Member> statisticsMembers() {
  QList<Member> m{{"verticalLayout", "QVBoxLayout"}, {"gridLayout", "QGridLayout"}};
  // The form makes its rows kind by kind, not row by row: first the labels of the 29 rows, then
  // their edits, then their source labels. The outer loop must therefore run over the endings.
  // That gives 87 entries after the two layouts, and the 18 that follow bring the list to 107.
  for (const char* ending : {"_label", "_edit", "_gid"})
    for (const formtest::StatisticsRow& r : formtest::statisticsRows())
      m << Member{QString(r.stem) + ending, QString(ending) == "_edit" ? "QVYRffXLineEdit" : "QLabel"};
  for (const char* name : {"label", "label_2", "label_3", "label_4", "label_5"}) m << Member{name, "QLabel"};
  for (const char* name : {"line_2", "line_3", "line_4", "line_5", "line_6"}) m << Member{name, "QFrame"};
  // The heading of the right block, m_gid2_label, is made before that of the left one. The spacer
  // stands between the grid's last label and the button row's layout.
  m << Member{"m_gid2_label", "QLabel"} << Member{"m_gid1_label", "QLabel"} << spacer
    << Member{"horizontalLayout", "QHBoxLayout"} << Member{"m_message_label", "QLabel"}
    << Member{"m_check_button", "QPushButton"} << Member{"m_uncheck_button", "QPushButton"}
    << Member{"m_apply_button", "QPushButton"};
  return m;
}

// The single spacer comes ahead of the three buttons in hboxLayout1. It counts as one of the 11
// entries.
QList<Member> nameMembers() {
  return {{"vboxLayout", "QVBoxLayout"},    {"m_name_label", "QLabel"},        {"hboxLayout", "QHBoxLayout"},
          {"m_name_edit", "QTextEdit"},     {"m_name_scroll", "QScrollBar"},  {"m_check_label", "QLabel"},
          {"hboxLayout1", "QHBoxLayout"},   spacer,                           {"m_skip_button", "QPushButton"},
          {"m_check_button", "QPushButton"}, {"m_apply_button", "QPushButton"}};
}

// The number in a layout's name does not tell its place: verticalLayout_2 is made first, while
// verticalLayout is made later, right after the group box m_nameversion_group.
QList<Member> versionMembers() {
  return {{"verticalLayout_2", "QVBoxLayout"},
          {"gridLayout", "QGridLayout"},
          {"m_headfontrevision_label", "QLabel"},
          {"m_headfontrevision_edit", "QLineEdit"},
          {"line", "QFrame"},
          {"m_cffcidfontversion_label", "QLabel"},
          {"m_cffcidfontversion_edit", "QLineEdit"},
          {"m_cffcidfontrevision_label", "QLabel"},
          {"m_cffcidfontrevision_edit", "QLineEdit"},
          {"m_cffversion_label", "QLabel"},
          {"m_cffversion_edit", "QLineEdit"},
          {"m_nameversion_group", "QGroupBox"},
          {"verticalLayout", "QVBoxLayout"},
          {"m_nameversion_label", "QLabel"},
          {"m_nameversion_edit", "QLineEdit"},
          spacer};
}

TEST_F(CheckerForms, EachFormMakesItsMembersInOrder) {
  // Form, how to build it, its objects, and the size of its record, which
  // holds one pointer per member and nothing else.
  const QList<std::tuple<const char*, std::function<QWidget*()>, QList<Member>, size_t>> table = {
      {"OTFChecker",
       [] {
         // The pages set up their own forms when constructed, but the window needs a separate
         // widget and form record. The widget is returned bare, and the unique_ptr in the loop
         // below takes ownership of it.
         auto* w = new OTFDisplay;
         // Being static, the record still exists while the loop examines the window it filled. Its
         // pointers outlive the widgets once that window is deleted, and nothing reads them after
         // that.
         static Ui::OTFChecker form;
         form.setupUi(w);
         return w;
       },
       checkerMembers(), sizeof(Ui_OTFChecker)},
      {"OTFCheckerHead", [] { return new OTFCheckerHead; }, headMembers(), sizeof(Ui_OTFCheckerHead)},
      {"OTFCheckerStatistics", [] { return new OTFCheckerStatistics(nullptr); }, statisticsMembers(),
       sizeof(Ui_OTFCheckerStatistics)},
      {"OTFCheckerName", [] { return new OTFCheckerName; }, nameMembers(), sizeof(Ui_OTFCheckerName)},
      {"OTFCheckerVersion", [] { return new OTFCheckerVersion; }, versionMembers(), sizeof(Ui_OTFCheckerVersion)},
  };
  // The counts are written out a second time instead of being taken from the lists. An entry added
  // to a list alone then fails, and so does a member added to the form's record alone.
  const QMap<QString, int> counts = {{"OTFChecker", 19},
                                     {"OTFCheckerHead", 72},
                                     {"OTFCheckerStatistics", 107},
                                     {"OTFCheckerName", 11},
                                     {"OTFCheckerVersion", 16}};
  for (const auto& [form, build, members, recordSize] : table) {
    SCOPED_TRACE(form);
    std::unique_ptr<QWidget> w(build());
    EXPECT_EQ(w->objectName(), form);
    EXPECT_EQ(members.size(), counts[form]);
    // Spacers have a pointer in the record too, so they are part of the count. With 8-byte
    // pointers the Header page's 72 members make 576 bytes; one more data member in the record
    // would change the size and fail here.
    EXPECT_EQ(recordSize, size_t(counts[form]) * sizeof(void*));
    EXPECT_EQ(formtest::formMembers(w.get()), members);
  }
}

// ---- Checker window ----

TEST_F(CheckerForms, WindowHoldsTheFourPagesUnderTheirTabs) {
  CheckerWindow c;
  EXPECT_EQ(c.window.size(), QSize(690, 601));
  // An empty object name in a case stands for the form itself. The class name is given as well, so
  // a case states both what the object is and what value its property has.
  formtest::expectProperties(&c.window, {
      {"", "OTFDisplay", "sizePolicy", policy(QSizePolicy::Preferred, QSizePolicy::Preferred)},
      {"", "OTFDisplay", "minimumSize", QSize(616, 572)},
      {"", "OTFDisplay", "maximumSize", QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)},
      {"m_headline_label", "QLabel", "sizePolicy", policy(QSizePolicy::Preferred, QSizePolicy::Fixed, 5, 0)},
      {"m_headline_label", "QLabel", "alignment", QVariant::fromValue(Qt::Alignment(Qt::AlignCenter))},
      {"m_ttc_groupbox", "QGroupBox", "sizePolicy", policy(QSizePolicy::Preferred, QSizePolicy::Fixed, 0, 1)},
      {"vboxLayout", "QVBoxLayout", "spacing", 2},
      {"vboxLayout", "QVBoxLayout", "contentsMargins", QVariant::fromValue(QMargins(6, 0, 6, 6))},
      {"m_ttc_combo", "QComboBox", "minimumSize", QSize(0, 0)},
      {"m_ttc_combo", "QComboBox", "editable", false},
      {"m_ttc_combo", "QComboBox", "count", 0},
      {"m_checker_tab", "QTabWidget", "sizePolicy",
       policy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding)},
      {"m_checker_tab", "QTabWidget", "minimumSize", QSize(604, 516)},
      {"m_checker_tab", "QTabWidget", "currentIndex", 0},
      // The checker's form renames and resizes the pages after they built
      // their own forms; where it sets nothing, a page keeps its own.
      {"m_checkhead", "OTFCheckerHead", "sizePolicy", policy(QSizePolicy::Ignored, QSizePolicy::Ignored)},
      {"m_checkhead", "OTFCheckerHead", "minimumSize", QSize(0, 0)},
      {"m_checkname", "OTFCheckerName", "sizePolicy", policy(QSizePolicy::Expanding, QSizePolicy::Expanding)},
      {"m_checkversion", "OTFCheckerVersion", "sizePolicy", QVariant::fromValue(QWidget().sizePolicy())},
      {"m_checkstatistics", "OTFCheckerStatistics", "sizePolicy", QVariant::fromValue(QWidget().sizePolicy())},
  });

  const QFont headline = c.form.m_headline_label->font();
  EXPECT_EQ(headline.family(), "Sans Serif");
  EXPECT_EQ(headline.pointSize(), 18);
  EXPECT_EQ(headline.weight(), QFont::Normal);
  EXPECT_FALSE(headline.bold() || headline.italic() || headline.underline() || headline.strikeOut());

  // Four tabs, Header current; each tab page's layout holds its page alone.
  QTabWidget* tabs = c.form.m_checker_tab;
  // This has to be a fatal check, since the loop below looks up tabs 0 to 3 and uses their pages.
  // The same holds for the count of 1 in the loop, which must be right before item 0 is used.
  ASSERT_EQ(tabs->count(), 4);
  const QList<std::tuple<QWidget*, QWidget*, QString>> pages = {{c.form.header, c.form.m_checkhead, "Header"},
                                                                {c.form.name, c.form.m_checkname, "Name"},
                                                                {c.form.version, c.form.m_checkversion, "Version"},
                                                                {c.form.statistics, c.form.m_checkstatistics, "Statistics"}};
  for (int i = 0; i < 4; ++i) {
    const auto& [page, widget, text] = pages[i];
    SCOPED_TRACE(text.toStdString());
    EXPECT_EQ(tabs->widget(i), page);
    EXPECT_EQ(tabs->tabText(i), text);
    EXPECT_EQ(widget->parentWidget(), page);
    ASSERT_EQ(page->layout()->count(), 1);
    EXPECT_EQ(page->layout()->itemAt(0)->widget(), widget);
  }
  EXPECT_EQ(tabs->currentWidget(), c.form.header);
  EXPECT_EQ(c.form.m_checkhead->objectName(), "m_checkhead");
  EXPECT_EQ(c.form.m_checkname->objectName(), "m_checkname");
  EXPECT_EQ(c.form.m_checkversion->objectName(), "m_checkversion");
  EXPECT_EQ(c.form.m_checkstatistics->objectName(), "m_checkstatistics");
  // Each page built its own form inside: its own members are there under it.
  EXPECT_EQ(c.form.m_checkhead->m_itCheckButton->parentWidget(), c.form.m_checkhead->m_ItalicAngleGroupBox);
  EXPECT_EQ(c.form.m_checkstatistics->m_apply_button->parentWidget(), c.form.m_checkstatistics);

  formtest::showAndSettle(&c.window);
  // The size is asked for again after each change of tab, so that the four pictures are taken at
  // the same window size. The tab's text goes into the name, as in "OTFChecker-Header".
  for (int i = 0; i < 4; ++i) {
    tabs->setCurrentIndex(i);
    formtest::resizeAndSettle(&c.window, QSize(690, 601));
    formtest::writeGrab(&c.window, "OTFChecker-" + tabs->tabText(i));
  }
}

TEST_F(CheckerForms, WindowKeepsItsLeastSizeAndGivesWidthToTheHeadline) {
  CheckerWindow c;
  formtest::showAndSettle(&c.window);
  // The form's least size, wider where the pages' texts need it.
  const int least = std::max(616, c.window.layout()->totalMinimumSize().width());
  // Asking for 1 x 1 makes the window stop at its least size, and the helper returns the size it
  // really got. The height is the form's 572, while the width may exceed 616 when the layout needs
  // more for its texts.
  EXPECT_EQ(formtest::resizeAndSettle(&c.window, QSize(1, 1)), QSize(least, 572));
  EXPECT_GE(c.form.m_checker_tab->width(), 604);
  EXPECT_GE(c.form.m_checker_tab->height(), 516);
  // Inside the checker the Header page gives up its own least size.
  EXPECT_LT(c.form.m_checkhead->height(), 472);

  // The window has just been squeezed, so it is brought back to 690 x 601 before measuring. The
  // three values taken here are the base for the differences checked below.
  formtest::resizeAndSettle(&c.window, QSize(690, 601));
  const QRect headline = c.form.m_headline_label->geometry();
  const QRect group = c.form.m_ttc_groupbox->geometry();
  const QSize tab = c.form.m_checker_tab->size();

  // Wider: all the extra width goes to the headline.
  formtest::resizeAndSettle(&c.window, QSize(1400, 601));
  // The window grows from 690 to 1400, which is 710 more, and the group box beside the headline
  // keeps its width. Any share of the growth given to the group box would fail both checks.
  EXPECT_EQ(c.form.m_headline_label->width(), headline.width() + 710);
  EXPECT_EQ(c.form.m_ttc_groupbox->width(), group.width());
  // QRect::right() is the last pixel inside the rectangle, so the window's own last column is 689
  // at first and 1399 after. The distance from the group box to that column must stay the same.
  EXPECT_EQ(c.form.m_ttc_groupbox->geometry().right(), 1400 - 1 - (690 - 1 - group.right()));

  // Taller: the headline row keeps its height; the tabs take the growth.
  formtest::resizeAndSettle(&c.window, QSize(690, 1000));
  EXPECT_EQ(c.form.m_headline_label->geometry(), headline);
  EXPECT_EQ(c.form.m_ttc_groupbox->geometry(), group);
  // The height grows from 601 to 1000, and the whole 399 goes to the tab widget. The width is back
  // at 690, so it must equal the measured one.
  EXPECT_EQ(c.form.m_checker_tab->size(), tab + QSize(0, 399));
}

TEST_F(CheckerForms, RetranslatingTheWindowKeepsItsState) {
  CheckerWindow c;
  // Tab 2 is chosen because the form starts on tab 0: if retranslateUi set the current tab again,
  // staying on 0 would not show it. The added combo entry does the same for a retranslation that
  // refills the combo.
  c.form.m_checker_tab->setCurrentIndex(2);
  c.form.m_ttc_combo->addItem("font 1");
  // The texts are read after the tab and the combo were changed, so that the later comparison
  // covers the state retranslateUi is to keep and not the freshly built form.
  const QStringList once = formtest::shownTexts(&c.window);
  c.form.retranslateUi(&c.window);
  EXPECT_EQ(formtest::shownTexts(&c.window), once);
  EXPECT_EQ(c.form.m_checker_tab->currentIndex(), 2);
  EXPECT_EQ(c.form.m_ttc_combo->count(), 1);
  EXPECT_EQ(formtest::formMembers(&c.window), checkerMembers());
}

// ---- Header page ----

TEST_F(CheckerForms, HeaderPageKeepsItsFieldsEightyPixelsWide) {
  OTFCheckerHead page;
  EXPECT_EQ(page.size(), QSize(580, 472));
  const QVariant inGroup = QVariant::fromValue(QMargins(6, 0, 6, 6));
  QList<PropertyCase> cases = {
      {"", "OTFCheckerHead", "sizePolicy", policy(QSizePolicy::Minimum, QSizePolicy::Minimum)},
      {"", "OTFCheckerHead", "minimumSize", QSize(580, 472)},
      {"", "OTFCheckerHead", "maximumSize", QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)},
      {"vboxLayout", "QVBoxLayout", "spacing", 2},
      {"vboxLayout", "QVBoxLayout", "contentsMargins", QVariant::fromValue(QMargins(6, 6, 6, 6))},
  };
  // These three layouts sit directly inside the group boxes and have their own margins and a
  // spacing of 2. The loop after this one skips them, and the page's outer layout, because it
  // expects spacing 6 and no margins.
  for (const char* name : {"vboxLayout1", "vboxLayout3", "vboxLayout6"})
    cases << PropertyCase{name, "QVBoxLayout", "spacing", 2} << PropertyCase{name, "QVBoxLayout", "contentsMargins", inGroup};
  for (const Member& m : headMembers()) {
    if (m.name.isEmpty() || !m.className.endsWith("Layout") || m.name == "vboxLayout") continue;
    if (m.name == "vboxLayout1" || m.name == "vboxLayout3" || m.name == "vboxLayout6") continue;
    cases << PropertyCase{m.name, m.className, "spacing", 6}
          << PropertyCase{m.name, m.className, "contentsMargins", QVariant::fromValue(QMargins())};
  }
  formtest::expectProperties(&page, cases);

  const auto edits = page.findChildren<QLineEdit*>();
  const auto buttons = page.findChildren<QPushButton*>();
  // The 14 fields are 3 for weight and style, 6 for the font metrics and 5 for the italic angle.
  // The count is checked first, so that the loops over the fields cannot pass with too few of
  // them.
  ASSERT_EQ(edits.size(), 14);
  ASSERT_EQ(buttons.size(), 3);
  for (QLineEdit* e : edits) {
    EXPECT_TRUE(e->text().isEmpty()) << e->objectName().toStdString();
    EXPECT_EQ(e->sizePolicy(), QSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed));
  }
  for (QPushButton* b : buttons) EXPECT_EQ(b->sizePolicy(), QPushButton().sizePolicy());

  // The first label of each column group carries its own 9 point face.
  for (QLabel* label : page.findChildren<QLabel*>()) {
    SCOPED_TRACE(label->objectName().toStdString());
    const bool own = QStringList{"m_fsSelectionLabel", "m_ascenderLabel", "m_descenderLabel", "m_post_italicAngle_label"}
                         .contains(label->objectName());
    // Qt sets WA_SetFont on a widget that was given a font of its own. Testing the attribute tells
    // such a label from one that merely inherits a font that looks alike.
    EXPECT_EQ(label->testAttribute(Qt::WA_SetFont), own);
    if (own) {
      EXPECT_EQ(label->font().family(), "Sans Serif");
      EXPECT_EQ(label->font().pointSize(), 9);
      EXPECT_EQ(label->font().weight(), QFont::Normal);
    }
  }

  formtest::showAndSettle(&page);
  // The pass at 580 fills these values and the pass at 900 compares with them, so 580 has to come
  // first in the loop. The difference of 320 in the checks is 900 - 580.
  int gapAt580 = 0, labelAt580 = 0, editAt580 = 0;
  for (int width : {580, 900}) {
    SCOPED_TRACE(width);
    EXPECT_EQ(formtest::resizeAndSettle(&page, QSize(width, 472)).width(), width);
    for (QLineEdit* e : edits) EXPECT_EQ(e->width(), 80) << e->objectName().toStdString();
    for (QPushButton* b : buttons) EXPECT_EQ(b->width(), 80) << b->objectName().toStdString();
    // Weight and style: each field and the button keep to the right edge.
    for (QLineEdit* e : {page.m_fsSelectionEdit, page.m_usWeightClassEdit, page.m_macStyleEdit})
      EXPECT_EQ(e->geometry().right(), page.m_wsCheckButton->geometry().right());
    if (width == 580) {
      labelAt580 = page.m_fsSelectionLabel->x();
      editAt580 = page.m_fsSelectionEdit->x();
    } else {
      EXPECT_EQ(page.m_fsSelectionLabel->x(), labelAt580);
      EXPECT_EQ(page.m_fsSelectionEdit->x(), editAt580 + 320);
    }
    // Two columns: the right one keeps to the right edge, the gap grows.
    EXPECT_EQ(page.m_descenderEdit->geometry().right(), page.m_fmCheckButton->geometry().right());
    // right() + 1 is the first pixel after the label, and 6 is the spacing of the row's layout. A
    // label ending at pixel 99 puts the field at x = 106, so there is no stretch between the two.
    EXPECT_EQ(page.m_ascenderEdit->x(), page.m_ascenderLabel->geometry().right() + 1 + 6);
    // The value is one more than the number of free pixels, because right() is the last pixel of
    // the field. That does no harm, as both passes measure it the same way and only the difference
    // counts.
    const int gap = page.m_descenderLabel->x() - page.m_ascenderEdit->geometry().right();
    if (width == 580) gapAt580 = gap;
    else EXPECT_EQ(gap, gapAt580 + 320);
    formtest::writeGrab(&page, QString("OTFCheckerHead-%1").arg(width));
  }
  // The 'vhea' rows start below the 4 x 23 spacer, about a row lower.
  const int drop = page.m_vhea_caretSlopeRise_edit->y() - page.m_post_italicAngle_edit->y();
  // The lower bound is the spacer's height; the upper one is the distance between two rows on the
  // left plus 6. If the left rows stood 30 pixels apart, the drop could be from 23 to 35.
  EXPECT_GE(drop, 23);
  EXPECT_LT(drop, page.m_hhea_caretSlopeRise_edit->y() - page.m_post_italicAngle_edit->y() + 6);
  EXPECT_EQ(page.m_vhea_caretSlopeRise_label->y() - page.m_post_italicAngle_label->y(), drop);
  EXPECT_EQ(page.vboxLayout8->itemAt(0)->spacerItem(), page.spacerItem7);
  EXPECT_EQ(page.spacerItem7->sizeHint(), QSize(4, 23));
  EXPECT_EQ(page.spacerItem7->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
}

// ---- Statistics page ----

TEST_F(CheckerForms, StatisticsPagePlacesItsRowsInTheGrid) {
  OTFCheckerStatistics page(nullptr);
  EXPECT_EQ(page.size(), QSize(477, 468));
  formtest::expectProperties(&page, {
      {"", "OTFCheckerStatistics", "sizePolicy", QVariant::fromValue(QWidget().sizePolicy())},
      {"", "OTFCheckerStatistics", "minimumSize", QSize(0, 0)},
      {"gridLayout", "QGridLayout", "sizeConstraint", QVariant::fromValue(QLayout::SetDefaultConstraint)},
      {"horizontalLayout", "QHBoxLayout", "spacing", 2},
      {"m_gid1_label", "QLabel", "minimumSize", QSize(32, 0)},
      {"m_gid2_label", "QLabel", "minimumSize", QSize(32, 0)},
      {"m_gid1_label", "QLabel", "alignment", QVariant::fromValue(Qt::Alignment(Qt::AlignCenter))},
      {"m_gid2_label", "QLabel", "alignment", QVariant::fromValue(Qt::Alignment(Qt::AlignCenter))},
      {"m_message_label", "QLabel", "alignment", QVariant::fromValue(Qt::Alignment(Qt::AlignCenter))},
      {"m_message_label", "QLabel", "sizePolicy", policy(QSizePolicy::MinimumExpanding, QSizePolicy::Preferred)},
      {"m_check_button", "QPushButton", "sizePolicy", policy(QSizePolicy::Preferred, QSizePolicy::Fixed)},
      {"m_uncheck_button", "QPushButton", "sizePolicy", QVariant::fromValue(QPushButton().sizePolicy())},
  });

  QGridLayout* grid = page.gridLayout;
  // Room between a label's text and its field.
  EXPECT_EQ(grid->horizontalSpacing(), 6);
  EXPECT_EQ(grid->verticalSpacing(), 2);

  // Where each grid item stands: row, column, column span.
  auto expectCell = [&](const QString& name, int row, int column, int columnSpan) {
    // A failed ASSERT leaves only this lambda, so the remaining cells are still checked. The name
    // in the message tells which widget it was.
    QWidget* w = page.findChild<QWidget*>(name);
    ASSERT_NE(w, nullptr) << name.toStdString();
    // The start values match no expected cell: rows count from 0 and the row span must be 1. A
    // position that getItemPosition did not fill in therefore fails the comparison below.
    int r = -1, c = -1, rs = 0, cs = 0;
    grid->getItemPosition(grid->indexOf(w), &r, &c, &rs, &cs);
    EXPECT_EQ(std::tuple(r, c, rs, cs), std::tuple(row, column, 1, columnSpan)) << name.toStdString();
  };
  for (const formtest::StatisticsRow& r : formtest::statisticsRows()) {
    // Each block is three columns wide: label, edit, source label. The left block uses columns 0
    // to 2 and the right one 3 to 5, so a right-hand edit stands in column 4.
    const int block = r.right ? 3 : 0;
    expectCell(QString(r.stem) + "_label", r.gridRow, block, 1);
    expectCell(QString(r.stem) + "_edit", r.gridRow, block + 1, 1);
    expectCell(QString(r.stem) + "_gid", r.gridRow, block + 2, 1);
  }
  const QList<std::tuple<const char*, int, int, int>> fixed = {
      {"label", 0, 0, 2},   {"label_2", 0, 3, 2},  {"label_3", 12, 0, 5}, {"label_4", 6, 0, 2},
      {"label_5", 6, 3, 2}, {"line_2", 1, 0, 2},   {"line_3", 1, 3, 2},   {"line_4", 7, 0, 2},
      {"line_5", 7, 3, 2},  {"line_6", 13, 0, 5},  {"m_gid2_label", 0, 5, 1}, {"m_gid1_label", 0, 2, 1}};
  for (const auto& [name, row, column, span] : fixed) expectCell(name, row, column, span);
  // The 29 rows give 87 items, and the 12 cells listed above make it 99. count() includes spacers,
  // so this also shows that the page's vertical spacer is not in the grid.
  EXPECT_EQ(grid->count(), 29 * 3 + 12);
  // The heading in row 12 and the rule in row 13 span columns 0 to 4 and leave column 5 free. In
  // row 17 the right block has no entry, so its three cells are empty.
  for (auto [row, column] : {std::pair(12, 5), std::pair(13, 5), std::pair(17, 3), std::pair(17, 4), std::pair(17, 5)})
    EXPECT_EQ(grid->itemAtPosition(row, column), nullptr) << row << "," << column;

  // Headings, the two "GID" labels and the message line are bold; nothing else is.
  const QStringList bold = {"label", "label_2", "label_3", "label_4", "label_5", "m_gid2_label", "m_gid1_label",
                            "m_message_label"};
  for (QLabel* label : page.findChildren<QLabel*>()) {
    const bool expected = bold.contains(label->objectName());
    EXPECT_EQ(label->font().bold(), expected) << label->objectName().toStdString();
    EXPECT_EQ(label->testAttribute(Qt::WA_SetFont), expected) << label->objectName().toStdString();
    // Only the five headings have names that begin with "label". The labels of the value rows
    // begin with "m_" and are not held to this alignment.
    if (label->objectName().startsWith("label")) {
      EXPECT_EQ(label->alignment(), Qt::AlignLeading | Qt::AlignLeft | Qt::AlignVCenter);
    }
  }
  // QLabel is derived from QFrame, so a search by type alone would also return the labels. The
  // pattern narrows it to the five rules.
  for (QFrame* line : page.findChildren<QFrame*>(QRegularExpression("^line_"))) {
    EXPECT_EQ(line->frameShape(), QFrame::HLine);
    EXPECT_EQ(line->frameShadow(), QFrame::Sunken);
  }
  // The form sets no value text: each edit shows what an unbound edit shows,
  // and the source labels start empty.
  const QString unbound = formtest::unboundEditText();
  // The text of an unbound edit must not be empty; otherwise edits that show nothing at all would
  // pass the comparison below.
  EXPECT_FALSE(unbound.isEmpty());
  for (const formtest::StatisticsRow& r : formtest::statisticsRows()) {
    EXPECT_EQ(page.findChild<QLineEdit*>(QString(r.stem) + "_edit")->text(), unbound);
    EXPECT_TRUE(page.findChild<QLabel*>(QString(r.stem) + "_gid")->text().isEmpty());
  }
  EXPECT_TRUE(page.m_message_label->text().isEmpty());
}

TEST_F(CheckerForms, StatisticsPageGrowsBetweenGridAndButtons) {
  OTFCheckerStatistics page(nullptr);
  formtest::showAndSettle(&page);
  // The size the page takes when first shown is the base: the loop starts with it and then adds
  // 500 x 400. The rectangles below are measured before that growth.
  const QSize least = page.size();
  const QList<QLineEdit*> edits = statisticsEdits(page);
  ASSERT_EQ(edits.size(), 29);
  // The margin is read from the layout instead of being written as a number. The right margin
  // serves for the bottom edge as well.
  const int margin = page.layout()->contentsMargins().right();

  const QRect firstEdit = page.m_head_xMin_edit->geometry();
  const QRect lastEdit = page.m_maxp_maxComponentDepth_edit->geometry();
  const QRect message = page.m_message_label->geometry();
  const int gap = page.verticalSpacer->geometry().height();
  for (QSize size : {least, least + QSize(500, 400)}) {
    SCOPED_TRACE(size.width());
    formtest::resizeAndSettle(&page, size);
    for (QLineEdit* e : edits) EXPECT_EQ(e->width(), 80) << e->objectName().toStdString();
    // The buttons sit together at the bottom right, in Check, Uncheck, Apply order.
    const QRect check = page.m_check_button->geometry(), uncheck = page.m_uncheck_button->geometry(),
                apply = page.m_apply_button->geometry();
    // The last pixel of one button and the first of the next are compared, hence the - 1. If Check
    // ends at pixel 199 and Uncheck starts at 202, the gap is 2, which is the spacing of the
    // button row.
    EXPECT_EQ(uncheck.left() - check.right() - 1, 2);
    EXPECT_EQ(apply.left() - uncheck.right() - 1, 2);
    EXPECT_EQ(apply.right(), size.width() - 1 - margin);
    EXPECT_EQ(page.m_message_label->geometry().right() + 1 + 2, check.left());
    EXPECT_LE(apply.bottom(), size.height() - 1 - margin);
    // The button row need not touch the bottom margin exactly: up to 4 pixels above it are
    // accepted, but none below.
    EXPECT_GE(apply.bottom(), size.height() - 1 - margin - 4);
  }
  // The grid keeps its rows; the gap above the button row and the message
  // line take the growth.
  EXPECT_EQ(page.m_head_xMin_edit->geometry().top(), firstEdit.top());
  // The loop has left the page at its larger size, so these checks compare that state with the
  // first measurement. If the first and the last row keep their tops, the grid was not stretched.
  EXPECT_EQ(page.m_maxp_maxComponentDepth_edit->geometry().top(), lastEdit.top());
  EXPECT_EQ(page.m_message_label->width(), message.width() + 500);
  EXPECT_EQ(page.m_message_label->y(), message.y() + 400);
  EXPECT_EQ(page.verticalSpacer->geometry().height(), gap + 400);
  formtest::writeGrab(&page, "OTFCheckerStatistics");
}

TEST_F(CheckerForms, StatisticsPageTabsRowByRow) {
  OTFCheckerStatistics page(nullptr);
  // A bound window enables the edits and Apply; the chain is the form's
  // either way.
  for (QLineEdit* e : statisticsEdits(page)) e->setEnabled(true);
  page.m_apply_button->setEnabled(true);
  formtest::showAndSettle(&page);
  QStringList expected;
  // Rows 2 to 20 with two blocks give 38 places. Headings and rules take both places in rows 6, 7,
  // 12 and 13, and the right one in row 17 is empty, so 9 yield nothing and 29 edits remain. Going
  // left before right within a row gives the Tab order.
  for (int row = 2; row <= 20; ++row)
    for (bool right : {false, true})
      for (const formtest::StatisticsRow& r : formtest::statisticsRows())
        if (r.gridRow == row && r.right == right) expected << QString(r.stem) + "_edit";
  expected << "m_check_button" << "m_uncheck_button" << "m_apply_button";
  // 29 edits and 3 buttons. A row of the table placed outside rows 2 to 20 would be left out of
  // the list and show up here.
  ASSERT_EQ(expected.size(), 32);
  // Spot checks of what the list says: across the row first, and on past
  // the row whose right block is empty.
  EXPECT_EQ(expected.mid(0, 3), (QStringList{"m_head_xMin_edit", "m_cff_left_edit", "m_head_yMin_edit"}));
  // These two stand one below the other in the left block, with nothing to the right of the first.
  // The chain must therefore go straight down instead of crossing over.
  EXPECT_EQ(expected.indexOf("m_maxp_maxFunctionDefs_edit"), expected.indexOf("m_maxp_maxStorage_edit") + 1);
  EXPECT_EQ(formtest::focusChain(&page), expected);
}

// ---- Pages on their own ----

TEST_F(CheckerForms, PagesTakeTheirFormNamesAndStayChildren) {
  // The pages are temporaries without a parent, so the names seen here are the ones their own
  // forms set. Inside the checker window the same pages bear the names of the window's members,
  // such as m_checkhead.
  EXPECT_EQ(OTFCheckerHead().objectName(), "OTFCheckerHead");
  EXPECT_EQ(OTFCheckerName().objectName(), "OTFCheckerName");
  EXPECT_EQ(OTFCheckerVersion().objectName(), "OTFCheckerVersion");
  EXPECT_EQ(OTFCheckerStatistics(nullptr).objectName(), "OTFCheckerStatistics");
  // A page made as a child with window flags stays a child of its parent.
  QWidget parent;
  // The parent lives on the stack and deletes the page with itself, so the page must not be
  // deleted here. Empty flags lack Qt::Window, and that is why the page is no window of its own.
  auto* page = new OTFCheckerName(&parent, Qt::WindowFlags());
  EXPECT_EQ(page->parentWidget(), &parent);
  EXPECT_FALSE(page->isWindow());
  EXPECT_EQ(page->m_skip_button->parentWidget(), page);
}

}  // namespace

}  // namespace checkerforms_test
