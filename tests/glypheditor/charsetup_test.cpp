// The character settings page: its form, the show-flag words it composes
// from the words it shows, the colours it writes back, and colour buttons
// answered through the prompt.
#include "glypheditor/charsetup.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <vector>

#include "tests/nodes/apptesting.h"

namespace charsetup_test {

namespace {

using Settings = QVYRCharDisplaySettings;

// Googletest owns the registered environment. The pointer is there so that the registration runs
// before the tests start.
const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new quilltest::ApplicationEnvironment);

TEST(CharSettingsPage, ComposesWordsFromTheWordsItShows) {
  struct Case {
    const char* what;
    // The word given to setShowFlags, and the word showFlags then builds from the ticked boxes
    // alone.
    unsigned shown, composed;
  };
  // One bit can tick a box, and the box gives back its whole group. So 0x10 and 0x40 both come out
  // as 0x80C0A0, and 0x1 gains 0x060000. The foreground word loses 0x200000, which no box stands
  // for, and gains 0x8000. Bit 0x800000 is in every result.
  const std::vector<Case> cases = {
      {"the font box alone ticks Box", 0x10, 0x80C0A0},
      {"foreground defaults", 0xA643AF, 0x86C3AF},
      {"background defaults", 0xA600A3, 0x86C0A3},
      {"image without fill gains fill and smooth fill", 0x1, 0x860001},
      {"an advance box ticks Box", 0x40, 0x80C0A0},
      {"one descender ticks the pair", 0x200 | 0x800 | 0x2000, 0x803F00},
      {"bits no box composes are dropped", 0x80000 | 0x100000 | 0x10000 | 0x1000000, 0x800000},
      {"hints and points", 0x400000 | 0x4 | 0x8, 0xC0000C},
  };
  // One page serves all rows, so setShowFlags must also clear the ticks left by the row before.
  QVYRCharSettingsSetup page;
  for (const Case& c : cases) {
    page.setShowFlags(c.shown);
    EXPECT_EQ(page.showFlags(), c.composed) << c.what;
    // Showing the composed word again changes nothing.
    EXPECT_FALSE(page.setShowFlags(c.composed)) << c.what;
  }
  for (QCheckBox* box : page.findChildren<QCheckBox*>()) box->setChecked(false);
  // Even with all boxes unticked the word isn't zero: 0x800000 is added regardless of the ticks.
  EXPECT_EQ(page.showFlags(), 0x800000u);
  EXPECT_FALSE(page.setShowFlags(0x800000));
  // The result tells whether a tick changed: ticking the image box does, while the call above
  // matched the empty form.
  EXPECT_TRUE(page.setShowFlags(0x1));
}

TEST(CharSettingsPage, WritesItsColoursAndLeavesTheOthers) {
  QVYRCharSettingsSetup page;
  Settings shown(Settings::Background);
  // The red part differs for each index, so a colour written to the wrong place can't pass
  // unnoticed. Index 20, for example, gets (200, 55, 7).
  for (int i = 0; i < Settings::colorCount; ++i) shown.setColor(i, QColor(i * 10, 255 - i * 10, 7));
  page.setDisplaySettings(shown);
  for (int p = 0; p < QVYRCharSettingsSetup::buttonCount; ++p)
    EXPECT_EQ(QVYRCharSettingsSetup::buttonColor(page.colorButton(p)),
              shown.color(QVYRCharSettingsSetup::buttonColorIndex[p]))
        << p;

  Settings target(Settings::Foreground);
  // The target starts from the other defaults, and this copy shows which entries the page left
  // alone.
  const Settings before = target;
  page.displaySettings(target);
  for (int i = 0; i < Settings::colorCount; ++i) {
    // These six indices have no button on the page, so their colours must come through unchanged.
    const bool onPage = i != 0 && i != 8 && i != 9 && i != 16 && i != 19 && i != 20;
    EXPECT_EQ(target.color(i), onPage ? shown.color(i) : before.color(i)) << i;
  }
  // The flags are written as well, and in composed form: the background word 0xA600A3 comes back
  // as 0x86C0A3, as in the table of the first test.
  EXPECT_EQ(target.showFlags(), 0x86C0A3u);
}

TEST(CharSettingsPage, ButtonColours) {
  QPushButton button;
  const QColor start = QVYRCharSettingsSetup::buttonColor(&button);
  // Setting the colour a button already has returns false, so callers can tell a real change.
  EXPECT_FALSE(QVYRCharSettingsSetup::setButtonColor(&button, start));
  EXPECT_TRUE(QVYRCharSettingsSetup::setButtonColor(&button, QColor(1, 2, 3, 4)));
  // The inactive colour group must be set too, or the button would show another colour when its
  // window loses the focus.
  EXPECT_EQ(button.palette().color(QPalette::Inactive, QPalette::Button), QColor(1, 2, 3, 4));
  EXPECT_FALSE(QVYRCharSettingsSetup::setButtonColor(nullptr, QColor(1, 2, 3)));
  // Without a button the default palette's button colour is the answer, so a null pointer is
  // allowed here.
  EXPECT_EQ(QVYRCharSettingsSetup::buttonColor(nullptr), QPalette().color(QPalette::Active, QPalette::Button));
}

// Answers colour questions from a list; an empty list cancels.
class ColourPrompt : public quilltest::ScriptedPrompt {
 public:
  QRgb getRgba(QRgb initial, bool* ok, QWidget* parent) override {
    // Recorded before the answer is chosen, so cancelled questions are counted as well.
    askedFrom.push_back(initial);
    parents.push_back(parent);
    const bool answered = !answers.empty();
    if (ok) *ok = answered;
    // On a cancel the starting colour goes back along with ok set to false, so even a caller that
    // ignores ok sees no new colour.
    if (!answered) return initial;
    const QRgb answer = answers.front();
    // Each answer is used once; when the list runs out, further questions count as cancelled.
    answers.erase(answers.begin());
    return answer;
  }
  std::vector<QRgb> answers;
  std::vector<QRgb> askedFrom;
  std::vector<QWidget*> parents;
};

TEST(CharSettingsPage, AColourAnswerChangesExactlyOneButton) {
  ColourPrompt prompt;
  QVYRCharSettingsSetup page;
  page.setDisplaySettings(Settings(Settings::Foreground));
  page.show();
  // Colours are copied before the first click, so that the 14 buttons not clicked can be compared
  // afterwards.
  std::vector<QColor> before;
  for (int p = 0; p < QVYRCharSettingsSetup::buttonCount; ++p)
    before.push_back(QVYRCharSettingsSetup::buttonColor(page.colorButton(p)));

  // The selection button (position 14): an answer with alpha.
  prompt.answers = {qRgba(12, 34, 56, 78)};
  QTest::mouseClick(page.m_selection_color_button, Qt::LeftButton);
  ASSERT_EQ(prompt.askedFrom.size(), 1u);
  EXPECT_EQ(prompt.askedFrom[0], QColor(255, 192, 0).rgba());  // asked starting from the button's colour
  EXPECT_EQ(prompt.parents[0], nullptr);
  for (int p = 0; p < QVYRCharSettingsSetup::buttonCount; ++p)
    EXPECT_EQ(QVYRCharSettingsSetup::buttonColor(page.colorButton(p)),
              p == 14 ? QColor(12, 34, 56, 78) : before[size_t(p)])
        << p;

  // A cancelled question leaves the outline button as it was.
  QTest::mouseClick(page.m_contour_color_button, Qt::LeftButton);
  ASSERT_EQ(prompt.askedFrom.size(), 2u);
  EXPECT_EQ(prompt.askedFrom[1], QColor(255, 0, 0).rgba());
  EXPECT_EQ(QVYRCharSettingsSetup::buttonColor(page.m_contour_color_button), QColor(255, 0, 0));

  // Every button asks for its own colour.
  for (int p = 0; p < QVYRCharSettingsSetup::buttonCount; ++p) {
    // The position goes into the red part, so each button gets a colour of its own and a mixed-up
    // connection would show.
    prompt.answers = {qRgba(p, 1, 2, 255)};
    page.colorButton(p)->click();
    EXPECT_EQ(QVYRCharSettingsSetup::buttonColor(page.colorButton(p)), QColor(p, 1, 2)) << p;
  }
  Settings written(Settings::Foreground);
  // Written into fresh settings, which shows that each button's colour also reaches the index it
  // stands for.
  page.displaySettings(written);
  for (int p = 0; p < QVYRCharSettingsSetup::buttonCount; ++p)
    EXPECT_EQ(written.color(QVYRCharSettingsSetup::buttonColorIndex[p]), QColor(p, 1, 2)) << p;
}

TEST(CharSettingsPage, FormTree) {
  QVYRCharSettingsSetup page;
  EXPECT_EQ(page.objectName(), "QVYRCharSettingsSetup");
  EXPECT_EQ(page.size(), QSize(549, 348));
  EXPECT_EQ(page.windowTitle(), "Form");
  ASSERT_EQ(page.layout(), page.vboxLayout);
  ASSERT_EQ(page.vboxLayout->count(), 2);
  EXPECT_EQ(page.vboxLayout->itemAt(0)->layout(), page.hboxLayout);
  ASSERT_NE(page.vboxLayout->itemAt(1)->spacerItem(), nullptr);
  EXPECT_EQ(page.vboxLayout->itemAt(1)->spacerItem()->sizeHint(), QSize(420, 2));
  EXPECT_EQ(page.hboxLayout->itemAt(0)->widget(), page.m_showflags_groupbox);
  EXPECT_EQ(page.hboxLayout->itemAt(1)->widget(), page.m_colors_groupbox);
  EXPECT_EQ(page.m_showflags_groupbox->title(), "Show Flags");
  EXPECT_EQ(page.m_showflags_groupbox->sizePolicy().horizontalStretch(), 1);
  EXPECT_EQ(page.m_colors_groupbox->title(), "Colors");
  EXPECT_EQ(page.m_colors_groupbox->sizePolicy().horizontalStretch(), 3);
  EXPECT_EQ(page.vboxLayout1->spacing(), 6);
  EXPECT_EQ(page.vboxLayout1->contentsMargins(), QMargins(6, 4, 6, 6));
  EXPECT_EQ(page.vboxLayout2->spacing(), 2);
  EXPECT_EQ(page.vboxLayout2->contentsMargins(), QMargins(6, 0, 6, 6));
  EXPECT_EQ(page.gridLayout->horizontalSpacing(), 6);
  EXPECT_EQ(page.gridLayout->verticalSpacing(), 2);

  struct Box {
    QCheckBox* box;
    const char* text;
    bool checked;
  };
  // The order is that of the layout, since the loop below uses the position in this list as the
  // layout index.
  const std::vector<Box> boxes = {
      {page.m_image_checkbox, "Image", true},         {page.m_outline_checkbox, "Outline", false},
      {page.m_points_checkbox, "Points", false},      {page.m_numbers_checkbox, "Indices", false},
      {page.m_fontbox_checkbox, "Box", true},         {page.m_adsc_checkbox, "hhea asc/dsc", true},
      {page.m_typoadsc_checkbox, "typo asc/dsc", false}, {page.m_winadsc_checkbox, "win asc/dsc", false},
      {page.m_hinting_checkbox, "Hints", false},
  };
  // Nine boxes and the spacer at index 9.
  ASSERT_EQ(page.vboxLayout1->count(), 10);
  for (size_t i = 0; i < boxes.size(); ++i) {
    EXPECT_EQ(page.vboxLayout1->itemAt(int(i))->widget(), boxes[i].box) << i;
    EXPECT_EQ(boxes[i].box->text(), boxes[i].text) << i;
    EXPECT_EQ(boxes[i].box->isChecked(), boxes[i].checked) << i;
  }
  EXPECT_EQ(page.vboxLayout1->itemAt(9)->spacerItem()->sizeHint(), QSize(20, 2));
  // The form's ticks compose this word.
  EXPECT_EQ(page.showFlags(), 0x86C3A1u);

  struct Row {
    QLabel* label;
    const char* text;
    int row, column;
    // The index into the display settings' colours, compared with buttonColorIndex below.
    int colour;
  };
  // Ordered by button position and not by place in the grid: Selection comes last, at position 14,
  // though it sits in the first column. A button added to the page needs a row here, since the
  // loop runs to buttonCount.
  const std::vector<Row> rows = {
      {page.m_image_color_label, "Image", 0, 0, 1},
      {page.m_contour_color_label, "Outline", 1, 0, 2},
      {page.m_start_point_color_label, "Start Points", 2, 0, 3},
      {page.m_anchor_point_color_label, "Anchor Points", 4, 0, 4},
      {page.m_soft_anchor_point_color_label, "Soft Anchors", 5, 0, 5},
      {page.m_control_point_color_label, "Control Points", 6, 0, 6},
      {page.m_point_number_color_label, "Point Indices", 7, 0, 7},
      {page.m_side_bearings_color_label, "Side Bearings", 2, 2, 10},
      {page.m_base_line_color_label, "Base Line", 4, 2, 11},
      {page.m_adsc_color_label, "hhea asc/dsc", 5, 2, 12},
      {page.m_typoadsc_color_label, "typo asc/dsc", 6, 2, 13},
      {page.m_winadsc_color_label, "win asc/dsc", 7, 2, 14},
      {page.m_charbox_color_label, "Box", 0, 2, 15},
      {page.m_infotext_color_label, "Info Text", 1, 2, 18},
      {page.m_selection_color_label, "Selection", 8, 0, 17},
  };
  for (int p = 0; p < QVYRCharSettingsSetup::buttonCount; ++p) {
    const Row& r = rows[size_t(p)];
    SCOPED_TRACE(r.text);
    EXPECT_EQ(r.label->text(), r.text);
    EXPECT_EQ(r.label->parent(), page.m_colors_groupbox);
    EXPECT_EQ(page.gridLayout->itemAtPosition(r.row, r.column)->widget(), r.label);
    QPushButton* button = page.colorButton(p);
    // Each button sits directly to the right of its label, so labels take columns 0 and 2 and
    // buttons 1 and 3.
    EXPECT_EQ(page.gridLayout->itemAtPosition(r.row, r.column + 1)->widget(), button);
    EXPECT_EQ(button->parent(), page.m_colors_groupbox);
    EXPECT_TRUE(button->isFlat());
    // A flat button paints no panel of its own, so the filled background is what makes the palette
    // colour visible.
    EXPECT_TRUE(button->autoFillBackground());
    EXPECT_TRUE(button->text().isEmpty());
    EXPECT_EQ(QVYRCharSettingsSetup::buttonColorIndex[p], r.colour);
  }
  // Row 3 stays empty.
  for (int column = 0; column < 4; ++column) EXPECT_EQ(page.gridLayout->itemAtPosition(3, column), nullptr);
}

}  // namespace

}  // namespace charsetup_test
