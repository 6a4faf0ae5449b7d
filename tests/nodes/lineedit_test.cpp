// The value line edit driven by typed keys: invalid keystrokes are undone
// with the cursor in place, edited text is red, and editing that ends on an
// unacceptable text falls back to the last reset text in normalised form.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include "nodes/lineedit.h"
#include "nodes/validator.h"

namespace lineedit_test {

namespace {

class QtWidgetsEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "lineedit_test";
    static char* argv[] = {name, nullptr};
    app = new QApplication(argc, argv);
  }
  void TearDown() override { delete app; }
  QApplication* app = nullptr;
};
auto* const environment = ::testing::AddGlobalTestEnvironment(new QtWidgetsEnvironment);

QColor textColour(const QLineEdit& e) { return e.palette().color(QPalette::Active, QPalette::Text); }

class LineEdit : public ::testing::Test {
 protected:
  QVYRValidator ushort{nullptr, QVYRValidator::UShort, QVYRValidator::Decimal, 4};
  QVYRLineEdit edit{nullptr};
};

TEST_F(LineEdit, InvalidKeystrokeIsUndoneWithTheCursorInPlace) {
  edit.setValueType(&ushort);
  edit.setTag(7);
  QSignalSpy edited(&edit, qOverload<int, const QString&>(&QVYRLineEdit::textEdited));
  edit.resetText("12");
  EXPECT_FALSE(edit.isModified());
  QTest::keyClick(&edit, Qt::Key_End);
  QTest::keyClick(&edit, Qt::Key_G);
  EXPECT_EQ(edit.text(), "12");
  EXPECT_EQ(edit.cursorPosition(), 2);
  EXPECT_TRUE(edit.isModified());
  EXPECT_EQ(textColour(edit), QColor(Qt::red));
  ASSERT_EQ(edited.size(), 1);
  EXPECT_EQ(edited[0][0].toInt(), 7);
  EXPECT_EQ(edited[0][1].toString(), "12");

  // In the middle the same number of characters stays after the cursor.
  edit.setCursorPosition(1);
  QTest::keyClick(&edit, Qt::Key_Minus);
  EXPECT_EQ(edit.text(), "12");
  EXPECT_EQ(edit.cursorPosition(), 1);
  QTest::keyClick(&edit, Qt::Key_5);
  EXPECT_EQ(edit.text(), "152");
  EXPECT_EQ(edit.acceptedText(), "152");
}

TEST_F(LineEdit, FinishingFallsBackOrNormalises) {
  edit.setValueType(&ushort);
  edit.setTag(3);
  QSignalSpy finished(&edit, qOverload<int>(&QVYRLineEdit::editingFinished));
  edit.resetText("12");
  edit.selectAll();
  QTest::keyClicks(&edit, "70000");
  EXPECT_EQ(edit.text(), "70000");  // out of range, but kept while typing
  QTest::keyClick(&edit, Qt::Key_Return);
  EXPECT_EQ(edit.text(), "12");
  ASSERT_EQ(finished.size(), 1);
  EXPECT_EQ(finished[0][0].toInt(), 3);

  edit.selectAll();
  QTest::keyClicks(&edit, "0x1f");
  QTest::keyClick(&edit, Qt::Key_Return);
  EXPECT_EQ(edit.text(), "31");
  EXPECT_EQ(edit.resetValue(), "31");
  EXPECT_TRUE(edit.isModified());  // red until the owner takes the value
  edit.resetText();
  EXPECT_FALSE(edit.isModified());
  EXPECT_EQ(textColour(edit), QColor(Qt::black));
  EXPECT_EQ(edit.text(), "31");
}

TEST_F(LineEdit, EmptyDoubleFallsBackToTheResetText) {
  QVYRValidator real(nullptr, QVYRValidator::Double, QVYRValidator::Decimal, 4);
  edit.setValueType(&real);
  edit.resetText("2.5");
  edit.selectAll();
  QTest::keyClick(&edit, Qt::Key_Backspace);
  EXPECT_EQ(edit.text(), "");
  QTest::keyClick(&edit, Qt::Key_Return);
  EXPECT_EQ(edit.text(), "2.5");
}

TEST_F(LineEdit, WithoutValueTypeEveryTextIsTaken) {
  QSignalSpy finished(&edit, qOverload<int>(&QVYRLineEdit::editingFinished));
  QTest::keyClicks(&edit, "any 0x text");
  QTest::keyClick(&edit, Qt::Key_Return);
  EXPECT_EQ(edit.text(), "any 0x text");
  ASSERT_EQ(finished.size(), 1);
  EXPECT_EQ(finished[0][0].toInt(), 0);
}

}  // namespace

}  // namespace lineedit_test
