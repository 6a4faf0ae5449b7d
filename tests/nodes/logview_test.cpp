// Log view: the line model, status texts, search from match to match, mouse
// clicks, the status timer, saving as text and the bound on appended lines.
#include "nodes/logview.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <sys/stat.h>

#include "nodes/settings.h"
#include "tests/nodes/apptesting.h"

namespace logview_test {

namespace {

// The environment is registered before any test runs because the tests build widgets, and Qt needs
// an application object to exist before the first widget.
auto* const environment = ::testing::AddGlobalTestEnvironment(new quilltest::ApplicationEnvironment);

// A view with every control, as the Messages window places it.
struct ViewWithControls {
  // All members are constructed by the time this body runs, so their addresses are valid. Members
  // are destroyed in reverse order, so the controls go away while the view still exists.
  ViewWithControls() {
    view.setControls(&clearButton, &saveButton, &findButton, &field, &label, "Save Log Messages");
    view.resize(400, 300);
  }
  QVYRLogView view;
  QPushButton clearButton, saveButton, findButton;
  QLineEdit field;
  QLabel label;
};

// The last line of the model can be open. addLine ends the open line and leaves a new empty one
// behind it, while addString only extends the open line: "abc" as a line and "def" as a string
// give "abc", "def", and a further line "ghi" completes "defghi".
TEST(LogView, LineModel) {
  struct Step {
    char op;  // s setText, l addLine, a addString, c clearText
    const char* text;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    QStringList lines;
  };
  // Line breaks split the text first. "a\nb\n" has the parts "a", "b" and an empty one, and the
  // new open line adds a second empty entry. An empty line on an empty view gives just one entry,
  // not two.
  const Case cases[] = {
      {"line on empty view", {{'l', "abc"}}, {"abc", ""}},
      {"string continues the open line", {{'l', "abc"}, {'a', "def"}}, {"abc", "def"}},
      {"line after a string closes it", {{'l', "abc"}, {'a', "def"}, {'l', "ghi"}}, {"abc", "defghi", ""}},
      {"every part is a line", {{'l', "a\nb\n"}}, {"a", "b", "", ""}},
      {"empty line", {{'l', ""}}, {""}},
      {"empty line after text", {{'l', "x"}, {'l', ""}}, {"x", "", ""}},
      {"string on empty view", {{'a', "p\nq"}}, {"p", "q"}},
      {"empty string changes nothing", {{'l', "x"}, {'a', ""}}, {"x", ""}},
      {"set text keeps empty parts", {{'l', "old"}, {'s', "a\n\nb"}}, {"a", "", "b"}},
      {"set empty text", {{'l', "old"}, {'s', ""}}, {}},
      {"clear", {{'l', "old"}, {'c', ""}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QVYRLogView view;
    for (const Step& s : c.steps) {
      switch (s.op) {
        case 's': view.setText(s.text); break;
        case 'l': view.addLine(s.text); break;
        case 'a': view.addString(s.text); break;
        case 'c': view.clearText(); break;
      }
    }
    EXPECT_EQ(view.lines(), c.lines);
  }
}

// The open line counts in the totals. One added line therefore reads as 2, and a hundred more make
// 102.
TEST(LogView, StatusTextsAndLastLineKeptVisible) {
  ViewWithControls v;
  v.view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&v.view));
  EXPECT_EQ(v.label.text(), "no lines of nothing");
  v.view.addLine("abc");
  EXPECT_EQ(v.label.text(), "line 1-2 of 2");

  QSignalSpy range(&v.view, &QVYRLogView::lineRangeChanged);
  for (int i = 0; i < 100; ++i) v.view.addLine(QString("line %1").arg(i));
  EXPECT_GE(range.count(), 100);
  const int visible = v.view.visibleLineCount();
  ASSERT_GT(visible, 2);
  EXPECT_EQ(v.view.lastVisibleLine(), v.view.lineCount() - 1);
  EXPECT_EQ(v.view.firstVisibleLine(), v.view.lineCount() - visible);
  EXPECT_EQ(v.label.text(), QString("line %1-%2 of 102").arg(102 - visible + 1).arg(102));
  EXPECT_EQ(v.view.verticalScrollBar()->maximum(), 102 - visible);
  EXPECT_EQ(v.view.verticalScrollBar()->pageStep(), visible - 1);

  // Scrolling by hand updates the line range.
  v.view.verticalScrollBar()->setValue(0);
  EXPECT_EQ(v.label.text(), QString("line 1-%1 of 102").arg(visible));
}

// The scroll range depends on the lines in view, not on the whole text, so it can shrink again
// when a wide line scrolls away.
TEST(LogView, HorizontalRangeFollowsTheWidestVisibleLineInTheViewFont) {
  QVYRLogView view;
  view.resize(300, 200);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  view.addLine("short");
  EXPECT_EQ(view.horizontalScrollBar()->maximum(), 0);
  view.addLine(QString(200, 'W'));
  const int wide = view.horizontalScrollBar()->maximum();
  EXPECT_GT(wide, 0);
  QFont bigger = view.viewport()->font();
  bigger.setPointSize(20);
  view.viewport()->setFont(bigger);  // lines measured before are measured again
  view.addLine("x");
  EXPECT_GT(view.horizontalScrollBar()->maximum(), wide);
  // A wide line scrolled out of sight no longer counts.
  for (int i = 0; i < 50; ++i) view.addLine("x");
  EXPECT_EQ(view.horizontalScrollBar()->maximum(), 0);
}

TEST(LogView, SearchWalksFromMatchToMatchAndWraps) {
  ViewWithControls v;
  QStringList text;
  for (int i = 1; i <= 10; ++i) text << QString("line %1").arg(i);
  text[3] = "xa one xa two";  // line 4: two matches
  text[7] = "and xa";        // line 8: one match
  v.view.setText(text.join('\n'));
  v.field.setText("x[a]");
  QSignalSpy found(&v.view, &QVYRLogView::lineFound);

  struct Expect {
    int signal;
    int position;
    QString status;
  };
  const Expect steps[] = {
      {3, 0, "expression found at line 4 of 10"},
      {3, 7, "expression found at line 4 of 10"},
      {7, 4, "expression found at line 8 of 10"},
      {-8, 0, "expression not found starting from line 8"},
      {3, 0, "expression found at line 4 of 10"},  // starts again from the top
  };
  for (const Expect& e : steps) {
    SCOPED_TRACE(e.status.toStdString());
    v.findButton.click();
    ASSERT_FALSE(found.isEmpty());
    // Taking the signal out empties the spy, so a click that emits nothing is caught by the
    // assertion in the next round.
    EXPECT_EQ(found.takeLast().at(0).toInt(), e.signal);
    EXPECT_EQ(v.label.text(), e.status);
    if (e.signal >= 0) {
      EXPECT_EQ(v.view.currentLine(), e.signal);
      EXPECT_EQ(v.view.matchPosition(), e.position);
      EXPECT_EQ(v.view.matchLength(), 2);
    } else {
      EXPECT_EQ(v.view.matchLength(), 0);
    }
  }
}

// The pattern "x*" matches the empty string at every position. A search that resumed at the end of
// such a match would find it again for ever, so it has to step on by one character.
TEST(LogView, EmptyMatchesMoveOn) {
  QVYRLogView view;
  view.setText("ab\ncd");
  QSignalSpy found(&view, &QVYRLogView::lineFound);
  QList<int> lines;
  for (int i = 0; i < 8; ++i) {
    view.find("x*");
    lines << found.takeLast().at(0).toInt();
  }
  // Three empty matches per line (before, between and after the letters),
  // then not found starting from line 2, then the top again.
  EXPECT_EQ(lines, (QList<int>{0, 0, 0, 1, 1, 1, -2, 0}));
}

TEST(LogView, FindButtonFollowsTheSearchField) {
  ViewWithControls v;
  v.field.setText("abc");
  EXPECT_TRUE(v.findButton.isEnabled());
  v.field.clear();
  EXPECT_FALSE(v.findButton.isEnabled());

  // New controls replace the old ones; the old field no longer drives the view.
  QPushButton otherFind;
  QLineEdit otherField;
  // Controls may be left out as null pointers. Here only the button and field for searching are
  // replaced.
  v.view.setControls(nullptr, nullptr, &otherFind, &otherField, nullptr, "caption");
  v.field.setText("abc");
  EXPECT_FALSE(v.findButton.isEnabled());
  otherField.setText("q");
  EXPECT_TRUE(otherFind.isEnabled());
  v.clearButton.click();  // disconnected: the text stays
  // The added line and the open line behind it make two, and both must survive the second click on
  // the old button.
  v.view.addLine("kept");
  v.clearButton.click();
  EXPECT_EQ(v.view.lineCount(), 2);
}

TEST(LogView, ClickSetsTheSearchStartAndTheStatusComesBack) {
  ViewWithControls v;
  v.view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&v.view));
  // setText adds no open line at the end, so these five parts are exactly five lines.
  v.view.setText("xa\nb\nc\nxa\ne");
  QSignalSpy clicked(&v.view, &QVYRLogView::lineClicked);
  // Adding half a line height aims at the middle of a line: 2 * h + h / 2 hits index 2, while 7 *
  // h lies below the last index, 4.
  const int h = v.view.lineHeight();

  // Below the last line: nothing.
  QTest::mouseClick(v.view.viewport(), Qt::LeftButton, {}, QPoint(5, h * 7 + h / 2));
  EXPECT_TRUE(clicked.isEmpty());
  const QString range = v.label.text();

  QTest::mouseClick(v.view.viewport(), Qt::RightButton, {}, QPoint(5, h * 2 + h / 2));
  ASSERT_EQ(clicked.size(), 1);
  EXPECT_EQ(clicked.at(0).at(0).toInt(), 2);
  EXPECT_EQ(v.label.text(), "mouse button pressed at line 3 of 5");

  v.view.find("xa");
  // Index 0 matches as well, but lies before the clicked index 2, so the next match is index 3.
  EXPECT_EQ(v.view.currentLine(), 3);  // the search started at the clicked line
  const QString foundText = v.label.text();
  EXPECT_EQ(foundText, "expression found at line 4 of 5");

  // The line range returns 3000 ms after the last message, not before.
  QTest::qWait(2500);
  EXPECT_EQ(v.label.text(), foundText);
  QTest::qWait(800);
  EXPECT_EQ(v.label.text(), range);
}

TEST(LogView, SaveWritesLinesAndRemembersTheFolder) {
  quilltest::ScriptedPrompt prompt;
  QTemporaryDir dir;
  const QString target = dir.filePath("log.txt");
  ViewWithControls v;
  QVYRSettings::instance().setValue("/directory/text", "/start/here");
  v.view.addLine("abc");
  v.view.addLine("täst");

  // An existing file is replaced by a new one, never rewritten in place.
  {
    // The inner scope closes the file, so its content is written out before the inode is read and
    // the view saves over it.
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("previous content that is longer");
  }
  // The inode number identifies the file behind the name. A different number after saving shows
  // that a new file took the place of the old one.
  struct stat before {};
  ASSERT_EQ(::stat(target.toLocal8Bit().constData(), &before), 0);

  prompt.fileNames << target;
  v.saveButton.click();
  ASSERT_EQ(prompt.asked.size(), 1);
  EXPECT_EQ(prompt.asked[0], "Save Log Messages|/start/here|text file (*.txt)");
  QFile saved(target);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromLocal8Bit(saved.readAll()), "abc\ntäst\n");
  struct stat after {};
  ASSERT_EQ(::stat(target.toLocal8Bit().constData(), &after), 0);
  EXPECT_NE(before.st_ino, after.st_ino);
  EXPECT_EQ(QVYRSettings::instance().value("/directory/text").toString(),
            QFileInfo(dir.path()).absoluteFilePath());
  // The target must be the only file left, so a temporary file used while saving may not remain.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"log.txt"});

  // Cancelled: nothing written, the folder stays.
  QVYRSettings::instance().setValue("/directory/text", "/start/here");
  v.view.saveText();
  EXPECT_EQ(QVYRSettings::instance().value("/directory/text").toString(), "/start/here");
}

// The folder "missing" is never created, so the file cannot be written. The chosen folder is
// remembered all the same.
TEST(LogView, SaveFailureIsReportedAndTheFolderStillKept) {
  quilltest::ScriptedPrompt prompt;
  quilltest::StreamCapture stream;
  QVYRApplication::application()->setMessageStream(stream.stream());
  QTemporaryDir dir;
  const QString target = dir.filePath("missing/log.txt");
  QVYRLogView view;
  view.addLine("abc");
  prompt.fileNames << target;
  view.saveText();
  // The application outlives this test, so the stream has to be removed before the capture goes
  // out of scope.
  QVYRApplication::application()->removeMessageStream(stream.stream());
  EXPECT_FALSE(QFile::exists(target));
  EXPECT_NE(stream.text().find("[ERROR] Unable to save text to file \"" + target.toStdString() + "\""),
            std::string::npos)
      << stream.text();
  EXPECT_EQ(QVYRSettings::instance().value("/directory/text").toString(), dir.filePath("missing"));
}

// The open line counts towards the limit. Of 5000 messages the last 999 stay, 4001 to 4999, and
// the open line is the thousandth entry at index 999.
TEST(LogView, AppendedLinesAreBoundedOldestDropped) {
  QVYRLogView view;
  view.setMaximumLineCount(1000);
  for (int i = 0; i < 5000; ++i) view.addLine(QString("message %1").arg(i));
  ASSERT_EQ(view.lineCount(), 1000);
  EXPECT_EQ(view.lines().first(), "message 4001");
  EXPECT_EQ(view.lines().at(998), "message 4999");
  EXPECT_EQ(view.lines().last(), "");
  // A string fills the open line instead of adding one, so nothing is dropped.
  view.addString("tail");
  EXPECT_EQ(view.lines().last(), "tail");
  EXPECT_EQ(view.lineCount(), 1000);
  EXPECT_GE(QVYRLogView::kDefaultMaximumLines, 100000);

  // Whole text given by setText (a dump) is never cut.
  view.setText(QString("x\n").repeated(3000));
  EXPECT_EQ(view.lineCount(), 3001);
}

}  // namespace

}  // namespace logview_test
