// The autohinting page: its form and tab order, the value formats of its
// edits, the flag boxes, and a record shown and read back.
#include "glypheditor/autohintsetup.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QTest>

#include <vector>

#include "nodes/lineedit.h"
#include "nodes/validator.h"
#include "tests/nodes/apptesting.h"

namespace autohintsetup_test {

namespace {

using Params = QVYRAutohintingParameters;

// Widgets need a running application object. The initialiser registers the environment before main
// runs the tests, and googletest then owns and deletes it. The pointer exists only so that the
// call happens.
const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new quilltest::ApplicationEnvironment);

TEST(AutohintingPage, FormTreeAndFormats) {
  QVYRAutohintingSetup page;
  EXPECT_EQ(page.objectName(), "QVYRAutohintingSetup");
  EXPECT_EQ(page.size(), QSize(466, 447));
  EXPECT_EQ(page.windowTitle(), "Form");
  EXPECT_EQ(page.layout(), page.verticalLayout_2);
  EXPECT_EQ(page.verticalLayout_2->itemAt(0)->layout(), page.horizontalLayout);
  EXPECT_EQ(page.verticalLayout_2->itemAt(1)->widget(), page.m_autohint_all_unhinted_checkbox);
  EXPECT_EQ(page.m_stemrecognition_group->title(), "Recognition of Stems");
  EXPECT_EQ(page.m_stemrecognition_group->sizePolicy().verticalPolicy(), QSizePolicy::Minimum);
  EXPECT_EQ(page.m_keycharacters_group->title(), "Key Characters");
  EXPECT_EQ(page.m_keycharacters_group->sizePolicy().verticalPolicy(), QSizePolicy::MinimumExpanding);
  EXPECT_EQ(page.m_stemtol_label->text(), "Tolerance for Recognition of Straight Stems [units]:");
  EXPECT_TRUE(page.m_stemtol_label->wordWrap());
  EXPECT_EQ(page.m_stemlen_label->text(), "Minimum Length of Straight Stems [units]");
  EXPECT_EQ(page.m_bodysize_label->text(), "Base Size [unitsPerEm]:");
  EXPECT_EQ(page.m_autohint_all_unhinted_checkbox->text(), "Autohint all unhinted glyphs when saving font.");
  for (QLabel* header : {page.m_key_label, page.m_unicode_label, page.m_gid_label}) {
    EXPECT_TRUE(header->font().bold());
    EXPECT_EQ(header->alignment(), Qt::AlignCenter);
  }
  // Row 0 holds the headers and the eleven keys fill rows 1 to 11, so the line and the checkbox
  // follow in rows 12 and 13. Adding a key moves both.
  EXPECT_EQ(page.gridLayout->itemAtPosition(12, 2)->widget(), page.line);
  EXPECT_EQ(page.gridLayout->itemAtPosition(13, 0)->widget(), page.m_ignore_baselines_checkbox);

  // The number edits and the 22 key edits carry a format; every edit is right-aligned.
  struct Format {
    QVYRLineEdit* edit;
    int type, mode;
  };
  std::vector<Format> formats = {
      {page.m_stemtol_edit, 19, 1}, {page.m_stemlen_edit, 19, 1}, {page.m_bodysize_edit, 19, 1}};
  // The order is the key index used throughout the page and the record: 3 is the ascender
  // overshoot, 6 the capheight and 10 the descender.
  const char* const labels[] = {"baseline:",           "baseline overshoot:",    "ascender:",
                                "ascender overshoot:", "xheight:",               "xheight overshoot:",
                                "capheight:",          "capheight overshoot:",   "figureheight:",
                                "figureheight overshoot:", "descender:"};
  for (int i = 0; i < QVYRAutohintingSetup::keyCount; ++i) {
    formats.push_back({page.unicodeEdit(i), 17, 6});
    formats.push_back({page.gidEdit(i), 10, 9});
    // The cast gives null when the cell holds some other widget, and the assertion then stops the
    // test before the text is read.
    auto* label = qobject_cast<QLabel*>(page.gridLayout->itemAtPosition(i + 1, 0)->widget());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), labels[i]);
    EXPECT_EQ(page.gridLayout->itemAtPosition(i + 1, 1)->widget(), page.unicodeEdit(i));
    EXPECT_EQ(page.gridLayout->itemAtPosition(i + 1, 2)->widget(), page.gidEdit(i));
  }
  for (const Format& f : formats) {
    SCOPED_TRACE(f.edit->objectName().toStdString());
    ASSERT_NE(f.edit->valueType(), nullptr);
    EXPECT_EQ(f.edit->valueType()->type(), f.type);
    EXPECT_EQ(f.edit->valueType()->mode(), f.mode);
    EXPECT_EQ(f.edit->valueType()->length(), 4u);
    // As a child of the page, the format object is deleted together with it.
    EXPECT_EQ(f.edit->valueType()->parent(), &page);
    EXPECT_TRUE(f.edit->alignment() & Qt::AlignRight);
  }
  EXPECT_EQ(page.m_baseline_gid_edit->objectName(), "m_baseline_gid_edit");
  EXPECT_EQ(page.m_descender_unicode_edit, page.unicodeEdit(10));
}

TEST(AutohintingPage, FocusFollowsTheTabOrder) {
  QVYRAutohintingSetup page;
  page.show();
  QApplication::setActiveWindow(&page);
  // Keyboard focus is only reported inside the active window, so the test cannot go on until the
  // window system has activated the page.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
  std::vector<QWidget*> order = {page.m_straightstems_checkbox, page.m_curvestems_checkbox,
                                 page.m_diagonalstems_checkbox, page.m_stemtol_edit,
                                 page.m_stemlen_edit,           page.m_bodysize_edit};
  for (int i = 0; i < QVYRAutohintingSetup::keyCount; ++i) {
    order.push_back(page.unicodeEdit(i));
    order.push_back(page.gidEdit(i));
  }
  order.push_back(page.m_ignore_baselines_checkbox);
  order.front()->setFocus();
  for (size_t i = 0; i < order.size(); ++i) {
    EXPECT_EQ(QApplication::focusWidget(), order[i]) << i << " " << order[i]->objectName().toStdString();
    // The key goes to whichever widget has focus, not to the expected one. One wrong step
    // therefore shifts the comparisons that follow, and the first failure is the one to look at.
    // The Tab after the last widget is sent but not checked.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
}

TEST(AutohintingPage, FlagBoxes) {
  QVYRAutohintingSetup page;
  // Listed in bit order, so the position gives the flag: Ignore Baselines at index 3 is 8, and the
  // last box at index 4 is 16. The loop clears the boxes before setting one, so a box wired to two
  // bits or to the wrong one fails.
  const std::vector<QCheckBox*> boxes = {page.m_straightstems_checkbox, page.m_curvestems_checkbox,
                                         page.m_diagonalstems_checkbox, page.m_ignore_baselines_checkbox,
                                         page.m_autohint_all_unhinted_checkbox};
  const char* const texts[] = {"Straight Stems", "Curve Stems", "Diagonal Stems", "Ignore Baselines",
                               "Autohint all unhinted glyphs when saving font."};
  for (size_t i = 0; i < boxes.size(); ++i) {
    EXPECT_EQ(boxes[i]->text(), texts[i]);
    for (QCheckBox* b : boxes) b->setChecked(false);
    boxes[i]->setChecked(true);
    EXPECT_EQ(page.flags(), 1 << i);
  }
  EXPECT_TRUE(page.setFlags(0x0B));
  EXPECT_EQ(page.flags(), 0x0B);
  // False means that the given value already equals flags(). It is the value that counts, not
  // whether a box moves: 0x12B below returns true although the boxes stay at 0x0B.
  EXPECT_FALSE(page.setFlags(0x0B));
  // Bits above 0x10 reach no box.
  EXPECT_TRUE(page.setFlags(0x0B | 0x20 | 0x100));
  EXPECT_EQ(page.flags(), 0x0B);
  // 0x31 is 0x01 + 0x10 + 0x20. The last part has no box, so 0x11 is read back.
  EXPECT_TRUE(page.setFlags(0x31));
  EXPECT_EQ(page.flags(), 0x11);
}

TEST(AutohintingPage, EditsShowValuesInTheirFormats) {
  QVYRAutohintingSetup page;
  QVYRLineEdit* tol = page.m_stemtol_edit;
  // The edit keeps ten significant digits, and reading goes through that text. The value that
  // comes back is therefore 0.6666666667 and not two thirds. The reset value follows the shown
  // text too.
  EXPECT_TRUE(page.setEditDouble(tol, 2.0 / 3.0));
  EXPECT_EQ(tol->text(), "0.6666666667");
  EXPECT_EQ(tol->resetValue(), "0.6666666667");
  EXPECT_FALSE(tol->isModified());
  // The same text again only clears the modified mark.
  tol->setModified(true);
  EXPECT_FALSE(page.setEditDouble(tol, 2.0 / 3.0));
  EXPECT_FALSE(tol->isModified());
  EXPECT_DOUBLE_EQ(page.editDouble(tol, 5), 0.6666666667);
  tol->setText("");
  // The second argument is the fallback, returned when the text holds no number.
  EXPECT_EQ(page.editDouble(tol, 5), 5);
  tol->setText("12.5");
  EXPECT_EQ(page.editDouble(tol, 5), 12.5);

  EXPECT_TRUE(page.setEditInteger(page.unicodeEdit(1), 0x4F));
  EXPECT_EQ(page.unicodeEdit(1)->text(), "0x0000004f");
  EXPECT_TRUE(page.setEditInteger(page.unicodeEdit(1), 0));
  EXPECT_EQ(page.unicodeEdit(1)->text(), "none");
  EXPECT_EQ(page.editInteger(page.unicodeEdit(1), 9), 0);
  // Both kinds of edit show "none", but for different numbers: 0 in a unicode edit and -1 in a
  // glyph index edit. Reading it back must give the edit's own number and not the fallback 9.
  EXPECT_TRUE(page.setEditInteger(page.gidEdit(1), -1));
  EXPECT_EQ(page.gidEdit(1)->text(), "none");
  EXPECT_EQ(page.editInteger(page.gidEdit(1), 9), -1);
  page.gidEdit(1)->setText("x");
  EXPECT_EQ(page.editInteger(page.gidEdit(1), 9), 9);

  // Showing a value sends no signal of the edit.
  int edits = 0;
  // The text does change to 77 while the counter stays at 0, so the signal is held back during the
  // update and not merely missing because nothing changed.
  QObject::connect(page.gidEdit(2), &QLineEdit::textChanged, [&edits] { ++edits; });
  page.setEditInteger(page.gidEdit(2), 77);
  EXPECT_EQ(edits, 0);
  EXPECT_EQ(page.gidEdit(2)->text(), "77");

  // An edit without a format is left alone.
  QVYRLineEdit plain;
  plain.setText("keep");
  // Without a format the setters return false and the getters hand back the fallback, even though
  // the edit has text.
  EXPECT_FALSE(page.setEditDouble(&plain, 1));
  EXPECT_FALSE(page.setEditInteger(&plain, 1));
  EXPECT_EQ(plain.text(), "keep");
  EXPECT_EQ(page.editDouble(&plain, 3), 3);
  EXPECT_EQ(page.editInteger(&plain, 4), 4);
}

TEST(AutohintingPage, RecordShownAndReadBack) {
  QVYRAutohintingSetup page;
  Params shown(2048);
  shown.setFlags(0x1D);
  // This is a copy, so the changed list has to be set again before the record sees index 120.
  Params::KeyValues gids = shown.gids();
  gids[3] = 120;
  shown.setGids(gids);
  page.setParameters(shown);
  // 0x1D is 1 + 4 + 8 + 16, which leaves only the curve stem box unchecked.
  EXPECT_EQ(page.flags(), 0x1D);
  EXPECT_EQ(page.m_bodysize_edit->text(), "2048");
  EXPECT_EQ(page.gidEdit(3)->text(), "120");
  EXPECT_EQ(page.gidEdit(4)->text(), "none");
  // Key 6 was never set here, so this is the record's own default, the code of the letter H. The
  // glyph indices default to -1 instead and show "none".
  EXPECT_EQ(page.unicodeEdit(6)->text(), "0x00000048");

  // Read back: every field from the page; unreadable ones keep the record's value.
  page.m_stemlen_edit->setText("");
  page.gidEdit(0)->setText("?");
  // Starting from a different size separates the two sources: the body size must turn into 2048
  // from the page, while the stem length, whose edit is empty, must stay at the value for 1000.
  // The unreadable index of key 0 likewise keeps its -1.
  Params read(1000);
  page.getParameters(read);
  EXPECT_EQ(read.flags(), 0x1Du);
  EXPECT_EQ(read.bodySize(), 2048);
  EXPECT_DOUBLE_EQ(read.stemTolerance(), 1.365333333);  // as shown: ten digits
  EXPECT_DOUBLE_EQ(read.stemLength(), Params(1000).stemLength());
  EXPECT_EQ(read.gids()[3], 120);
  EXPECT_EQ(read.gids()[0], -1);
  EXPECT_EQ(read.unicodes(), shown.unicodes());
}

}  // namespace

}  // namespace autohintsetup_test
