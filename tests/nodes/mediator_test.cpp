// Value mediators: a line edit bound to a value node shows its value, filters
// keystrokes by the value's type, writes on finishing, stages proposals that
// are committed or dropped, and follows the file's change reports.
#include "nodes/mediator.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "tests/nodes/apptesting.h"
#include "tests/nodes/filenode_fixture.h"

namespace mediator_test {

namespace {

auto* const environment = ::testing::AddGlobalTestEnvironment(new quilltest::ApplicationEnvironment);

using fixture::MetricTableNode;
using fixture::TestFile;

class ValueMediator : public ::testing::Test {
 protected:
  ValueMediator() {
    file = new TestFile(QString(), 3);
    table = new MetricTableNode(file, "hmtx", fixture::metrics({{500, 10}, {600, 20}, {700, 30}}));
    mediator.attach(file, "/hmtx/List#1/advanceWidth", &edit);
  }
  ~ValueMediator() override { delete file; }

  QVYRffValue* bound() { return fixture::valueAt(file, "/hmtx/List#1/advanceWidth"); }
  QColor textColor() const { return edit.palette().color(QPalette::Active, QPalette::Text); }
  // What the table stores for row 1 once the list writes its row back.
  int stored() {
    file->commit();
    return table->table.rows[1].advanceWidth;
  }
  void finishWith(const QString& text) {
    edit.selectAll();
    QTest::keyClicks(&edit, text);
    QTest::keyClick(&edit, Qt::Key_Return);
  }

  TestFile* file;
  MetricTableNode* table;
  QLineEdit edit;
  QVYRffValueMediator mediator;
};

TEST_F(ValueMediator, ShowsTheBoundValueRightAligned) {
  EXPECT_EQ(edit.text(), "600");
  EXPECT_TRUE(edit.isEnabled());
  EXPECT_TRUE(edit.alignment() & Qt::AlignRight);
  EXPECT_EQ(edit.cursorPosition(), 3);
  EXPECT_EQ(mediator.validator().type(), QVYRValidator::UFWord);
  EXPECT_EQ(mediator.state(), 0u);

  // An unresolved path leaves the field disabled, showing "none".
  QLineEdit other;
  QVYRffValueMediator unbound;
  unbound.attach(file, "/hmtx/List#1/missing", &other);
  EXPECT_EQ(other.text(), "none");
  EXPECT_FALSE(other.isEnabled());
  EXPECT_EQ(unbound.validator().type(), QVYRValidator::FreeText);
}

TEST_F(ValueMediator, InvalidKeystrokeIsUndoneInPlace) {
  edit.setCursorPosition(1);
  QTest::keyClicks(&edit, "g");
  EXPECT_EQ(edit.text(), "600");
  EXPECT_EQ(edit.cursorPosition(), 1);
  EXPECT_TRUE(mediator.isEdited());
  EXPECT_EQ(textColor(), QColor(Qt::red));

  edit.end(false);
  QTest::keyClicks(&edit, "f");  // a hexadecimal digit
  EXPECT_EQ(edit.text(), "600f");
  EXPECT_EQ(mediator.savedText(), "600f");
  EXPECT_EQ(stored(), 600);  // nothing written while typing
}

TEST_F(ValueMediator, FinishingWritesTheValueOrKeepsTheOldOne) {
  QSignalSpy changes(file, qOverload<const char*>(&QVYRffFile::formatChanged));
  finishWith("650");
  EXPECT_EQ(bound()->intValue(), 650);
  EXPECT_EQ(stored(), 650);
  EXPECT_EQ(changes.count(), 1);
  EXPECT_EQ(edit.text(), "650");
  EXPECT_FALSE(mediator.isEdited());
  EXPECT_EQ(textColor(), QColor(Qt::black));

  finishWith("70000");  // beyond UFWORD: the node refuses it
  EXPECT_EQ(bound()->intValue(), 650);
  EXPECT_EQ(edit.text(), "650");
  EXPECT_EQ(textColor(), QColor(Qt::black));
  EXPECT_EQ(changes.count(), 1);
}

TEST_F(ValueMediator, StagedValueIsCommittedOrDropped) {
  EXPECT_FALSE(mediator.stageInt(600));  // already stored
  EXPECT_EQ(edit.text(), "600");
  EXPECT_FALSE(mediator.isStaged());

  ASSERT_TRUE(mediator.stageInt(777));
  EXPECT_EQ(edit.text(), "777");
  EXPECT_TRUE(edit.isReadOnly());
  EXPECT_EQ(textColor(), QColor(Qt::red));
  QTest::keyClick(&edit, Qt::Key_Return);  // finishing an edit writes nothing while staged
  EXPECT_EQ(bound()->intValue(), 600);

  QSignalSpy changes(file, qOverload<const char*>(&QVYRffFile::formatChanged));
  mediator.commitStaged(true);
  EXPECT_EQ(bound()->intValue(), 777);
  EXPECT_EQ(stored(), 777);
  EXPECT_EQ(changes.count(), 1);
  EXPECT_FALSE(edit.isReadOnly());
  EXPECT_EQ(textColor(), QColor(Qt::black));

  ASSERT_TRUE(mediator.stageText("5"));
  mediator.commitStaged(false);
  EXPECT_EQ(edit.text(), "777");
  EXPECT_FALSE(mediator.isStaged());
  EXPECT_EQ(bound()->intValue(), 777);
}

TEST_F(ValueMediator, ChangesAtOrAboveTheNodeRefreshTheField) {
  bound()->assignInt(123);  // silently, as a table refresh does
  file->notifyFormatChange("/hmtx/List#1/advanceWidth/below");
  EXPECT_EQ(edit.text(), "600");
  file->notifyFormatChange("/");
  EXPECT_EQ(edit.text(), "123");

  ASSERT_TRUE(mediator.stageInt(9));
  file->notifyFormatChange("/hmtx");  // drops the proposal
  EXPECT_FALSE(mediator.isStaged());
  EXPECT_EQ(edit.text(), "123");

  delete file;  // closing the file leaves the field showing nothing
  file = nullptr;
  EXPECT_EQ(edit.text(), "none");
  EXPECT_FALSE(edit.isEnabled());
}

TEST_F(ValueMediator, OnlyALineEditIsBound) {
  QObject notAWidget;
  mediator.setWidget(&notAWidget);
  EXPECT_EQ(mediator.widget(), nullptr);
  QTest::keyClicks(&edit, "1");
  QTest::keyClick(&edit, Qt::Key_Return);
  EXPECT_EQ(bound()->intValue(), 600);  // the released field writes nothing
}

}  // namespace

}  // namespace mediator_test
