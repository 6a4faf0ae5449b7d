// Message function and application base: which sinks each level reaches,
// the open and close notes, the log file's life, the C-string entry points,
// the Messages window's creation and the embedded translations.
#include "nodes/application.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTextEdit>

#include <clocale>
#include <cstdio>
#include <memory>

#include "nodes/logview.h"
#include "nodes/messenger.h"
#include "tests/nodes/apptesting.h"
#include "tests/support/testsupport.h"

namespace application_test {

namespace {

using quilltest::StreamCapture;

// Returns a null string when the file can't be opened, which compares equal to an empty one. The
// file is read through a handle of its own while the application may still hold it open, so a test
// sees only text that has already been flushed.
QString readText(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromLocal8Bit(file.readAll());
}

// An application without a Messages window gives the same empty list as a window that was just
// cleared, so tests that care about the difference check messenger() first.
QStringList messengerLines(QVYRApplication* app) {
  return app->messenger() ? app->messenger()->m_logview->lines() : QStringList();
}

// The pattern is anchored at both ends and has no room for a version suffix or note, so it matches
// only the plain identity. Its one capture is the date text.
const QRegularExpression kOpenNote(R"(^\[NOTE\] Open log for PXM Rediv 1\.000 on (.+)\.$)");
const QRegularExpression kCloseNote(R"(^\[NOTE\] Close log for PXM Rediv 1\.000 on (.+)\.$)");

// Each test gets its own application object with every sink attached.
class ApplicationTest : public ::testing::Test {
 protected:
  // The application object must come first, because Qt widgets can't be constructed without one.
  void SetUp() override {
    app.reset(quilltest::makeApplication());
    logPath = dir.filePath("run.log");
    statusBar = std::make_unique<QStatusBar>();
    textEdit = std::make_unique<QTextEdit>();
  }
  // The application goes first because its destructor still writes close notes to the sinks
  // attached to it. The widgets have to outlive that.
  void TearDown() override {
    app.reset();
    statusBar.reset();
    textEdit.reset();
  }
  // Each call writes an open note to the sink it attaches, so after this every sink starts with
  // one note of its own and none from the others.
  void attachAll() {
    app->openLogFile(logPath);
    app->setMessageStream(stream.stream());
    app->setMessageStatusBar(statusBar.get());
    app->setMessageTextEdit(textEdit.get());
    app->createMessenger(nullptr);
  }

  // Removed with the fixture object, which is after TearDown has destroyed the application and so
  // closed the log.
  QTemporaryDir dir;
  QString logPath;
  StreamCapture stream;
  std::unique_ptr<QVYRApplication> app;
  std::unique_ptr<QStatusBar> statusBar;
  std::unique_ptr<QTextEdit> textEdit;
};

// The suffix follows the version directly, while the note is set off by a space: "1.000" with "b"
// and "(test)" gives "1.000b (test)". With both empty no trailing space may remain.
TEST_F(ApplicationTest, IdentityAndNotes) {
  EXPECT_EQ(app->identity(), "PXM Rediv 1.000");
  app->setVersionSuffix("b");
  app->setVersionNote("(test)");
  EXPECT_EQ(app->identity(), "PXM Rediv 1.000b (test)");
  // Both are cleared again because the note patterns below accept only the bare "PXM Rediv 1.000".
  app->setVersionSuffix("");
  app->setVersionNote("");

  for (const auto& [note, pattern] : {std::pair{app->openLogNote(), kOpenNote},
                                      std::pair{app->closeLogNote(), kCloseNote}}) {
    QRegularExpressionMatch m = pattern.match(note);
    ASSERT_TRUE(m.hasMatch()) << note.toStdString();
    // The captured date must parse back as Qt's text format. That format holds whole seconds only,
    // so the comparison with the current time needs some tolerance.
    QDateTime when = QDateTime::fromString(m.captured(1), Qt::TextDate);
    ASSERT_TRUE(when.isValid()) << m.captured(1).toStdString();
    EXPECT_LE(qAbs(when.secsTo(QDateTime::currentDateTime())), 5);
  }
}

// Level 2 reaches all five sinks, level 1 only the log file and the stream, and 0 or a negative
// level none. The level is changed with the sinks still attached, so it filters messages without
// detaching anything.
TEST_F(ApplicationTest, LevelsReachExactlyTheirSinks) {
  attachAll();
  struct Case {
    int level;
    bool files;    // log file and stream
    bool widgets;  // status bar, text edit, Messages window
  };
  const Case cases[] = {{2, true, true}, {1, true, false}, {0, false, false}, {-3, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    if (c.level == 2)
      QVYRApplication::normalMessages();
    else if (c.level == 1)
      QVYRApplication::quietMessages();
    else
      app->setMessageLevel(c.level);
    // The widgets can be emptied for each round, but the log and the stream keep growing. For
    // those two the text so far is remembered and only the addition is checked.
    statusBar->clearMessage();
    textEdit->clear();
    app->messenger()->clear();
    const std::string streamBefore = stream.text();
    const QString logBefore = readText(logPath);

    const QString text = QString("level %1 ").arg(c.level);
    // One line is built from two calls: the first leaves it open, the second ends it. At level 2
    // this gives "level 2 abcdef" and a line end.
    QVYRApplication::message(text + "abc", false);
    QVYRApplication::message("def", true);

    const QString line = text + "abcdef\n";
    EXPECT_EQ(readText(logPath), logBefore + (c.files ? line : QString()));
    EXPECT_EQ(stream.text(), streamBefore + (c.files ? line.toStdString() : std::string()));
    // A status bar replaces its text instead of joining pieces, so only the second piece, "def",
    // is left.
    EXPECT_EQ(statusBar->currentMessage(), c.widgets ? "def" : "");
    EXPECT_EQ(textEdit->toPlainText(), c.widgets ? line : "");
    // The line end opens a new, empty line in the window, hence the second entry.
    EXPECT_EQ(messengerLines(app.get()),
              c.widgets ? QStringList({text + "abcdef", ""}) : QStringList());
  }
}

TEST_F(ApplicationTest, AttachingGivesTheOpenNoteToTheNewSinkAlone) {
  app->setMessageStream(stream.stream());
  const QStringList streamLines = QString::fromStdString(stream.text()).split('\n');
  // The note and its line end split into two parts, the second one empty.
  ASSERT_EQ(streamLines.size(), 2);
  EXPECT_TRUE(kOpenNote.match(streamLines[0]).hasMatch());

  textEdit->setPlainText("old text");
  app->setMessageTextEdit(textEdit.get());
  // The pattern must match the whole trimmed content, so this also proves that "old text" was
  // replaced and not added to.
  EXPECT_TRUE(kOpenNote.match(textEdit->toPlainText().trimmed()).hasMatch())
      << textEdit->toPlainText().toStdString();
  app->setMessageStatusBar(statusBar.get());
  EXPECT_TRUE(kOpenNote.match(statusBar->currentMessage()).hasMatch());
  // Still one note: attaching the text edit and the status bar wrote nothing to the stream.
  EXPECT_EQ(QString::fromStdString(stream.text()).count("[NOTE]"), 1);

  // Re-attaching the Messages window leaves it holding exactly the open note.
  app->createMessenger(nullptr);
  QVYRApplication::message("before");
  // Passing the window that is already attached still runs a full detach and attach, which drops
  // "before" along with the earlier notes.
  app->setMessenger(app->messenger());
  QStringList lines = messengerLines(app.get());
  ASSERT_EQ(lines.size(), 2);
  EXPECT_TRUE(kOpenNote.match(lines[0]).hasMatch());
  EXPECT_EQ(lines[1], "");
}

TEST_F(ApplicationTest, LogFileIsRewrittenFromItsStartWhenAttached) {
  ASSERT_TRUE(quilltest::writeFile(logPath.toStdString(), {'o', 'l', 'd', '\n'}));
  app->openLogFile(logPath);
  ASSERT_NE(app->logFile(), nullptr);
  QVYRApplication::message("first");
  QStringList lines = readText(logPath).split('\n');
  // Three parts: the open note, "first" and the empty rest after the last line end. The "old" line
  // is gone.
  ASSERT_EQ(lines.size(), 3);
  EXPECT_TRUE(kOpenNote.match(lines[0]).hasMatch());
  EXPECT_EQ(lines[1], "first");

  // The same path again: closed with its note, then reopened empty.
  const QString otherPath = dir.filePath("other.log");
  app->openLogFile(logPath);
  lines = readText(logPath).split('\n');
  // Only the new open note is left. Reopening truncates the file, so "first" and the close note
  // vanish with the old content.
  ASSERT_EQ(lines.size(), 2);
  EXPECT_TRUE(kOpenNote.match(lines[0]).hasMatch());

  // Another path: the attached file gets its close note first.
  app->openLogFile(otherPath);
  lines = readText(logPath).split('\n');
  ASSERT_EQ(lines.size(), 3);
  EXPECT_TRUE(kCloseNote.match(lines[1]).hasMatch());
  EXPECT_EQ(app->logFile()->fileName(), otherPath);

  // Closing by another name does nothing; by its own name detaches it.
  app->closeLogFile(logPath);
  // The attached file is now otherPath, so the call with logPath must leave it alone. The
  // assertion stops the test here if it was detached.
  ASSERT_NE(app->logFile(), nullptr);
  app->closeLogFile(otherPath);
  EXPECT_EQ(app->logFile(), nullptr);
  lines = readText(otherPath).split('\n');
  ASSERT_EQ(lines.size(), 3);
  EXPECT_TRUE(kCloseNote.match(lines[1]).hasMatch());
}

// The parent folder doesn't exist, so opening fails. The stream has to be attached beforehand,
// since the error is reported through the message sinks.
TEST_F(ApplicationTest, LogFileThatCannotBeOpenedIsReported) {
  app->setMessageStream(stream.stream());
  const QString badPath = dir.filePath("no such folder/run.log");
  app->openLogFile(badPath);
  EXPECT_EQ(app->logFile(), nullptr);
  const QString out = QString::fromStdString(stream.text());
  EXPECT_TRUE(out.contains("[ERROR] Unable to open log file \"" + badPath + "\"")) << out.toStdString();
}

TEST_F(ApplicationTest, DetachingOnlyTheAttachedSink) {
  attachAll();
  QStatusBar otherBar;
  app->removeMessageStatusBar(&otherBar);
  EXPECT_EQ(app->messageStatusBar(), statusBar.get());
  app->removeMessageStatusBar(statusBar.get());
  EXPECT_EQ(app->messageStatusBar(), nullptr);
  // The close note is the last text the detached bar receives. It stays there, and the message
  // sent next must not replace it.
  EXPECT_TRUE(kCloseNote.match(statusBar->currentMessage()).hasMatch());
  QVYRApplication::message("after");
  EXPECT_TRUE(kCloseNote.match(statusBar->currentMessage()).hasMatch());

  // Attaching null only detaches.
  app->setMessageTextEdit(nullptr);
  EXPECT_EQ(app->messageTextEdit(), nullptr);
  // Index 2 follows from the text edit's history: open note, "after", close note. The status bar's
  // own close note was not copied here. If the line is missing, value() gives an empty string and
  // the match fails.
  EXPECT_TRUE(kCloseNote.match(textEdit->toPlainText().split('\n').value(2)).hasMatch())
      << textEdit->toPlainText().toStdString();
}

// Sinks that are emptied on attaching (log file, text edit, Messages window) end up with the open
// note alone. The stream can't be emptied and shows the full sequence.
TEST_F(ApplicationTest, ReattachingGivesEverySinkCloseAndOpenNotes) {
  attachAll();
  QVYRApplication::message("old");
  QVYRApplication::reopenMessageSinks();
  QStringList log = readText(logPath).split('\n');
  ASSERT_EQ(log.size(), 2);
  EXPECT_TRUE(kOpenNote.match(log[0]).hasMatch());
  QStringList out = QString::fromStdString(stream.text()).split('\n');
  // Open note, "old", close note, open note and the empty rest after the last line end make five
  // parts.
  ASSERT_EQ(out.size(), 5);
  EXPECT_EQ(out[1], "old");
  EXPECT_TRUE(kCloseNote.match(out[2]).hasMatch());
  EXPECT_TRUE(kOpenNote.match(out[3]).hasMatch());
  EXPECT_EQ(messengerLines(app.get()).size(), 2);
  EXPECT_FALSE(textEdit->toPlainText().contains("old"));
}

// The status bar is detached before the application is destroyed, so its text must stay as it was.
// The log and the stream are still attached and each get a close note.
TEST_F(ApplicationTest, DestructionClosesOnlyTheSinksStillAttached) {
  app->openLogFile(logPath);
  app->setMessageStream(stream.stream());
  app->setMessageStatusBar(statusBar.get());
  app->removeMessageStatusBar(statusBar.get());
  const QString barText = statusBar->currentMessage();
  app.reset();
  QStringList log = readText(logPath).split('\n');
  ASSERT_EQ(log.size(), 3);
  EXPECT_TRUE(kCloseNote.match(log[1]).hasMatch());
  QStringList out = QString::fromStdString(stream.text()).split('\n');
  ASSERT_EQ(out.size(), 3);
  EXPECT_TRUE(kCloseNote.match(out[1]).hasMatch());
  EXPECT_EQ(statusBar->currentMessage(), barText);
}

TEST_F(ApplicationTest, CStringEntryPoints) {
  app->setMessageStream(stream.stream());
  app->createMessenger(nullptr);
  // Skips the open note that attaching wrote to the stream.
  const size_t start = stream.text().size();
  QVYRApplication::messageLine("one\n", true);     // trailing line end dropped
  QVYRApplication::messageLine("two\n", false);    // kept as it is
  QVYRApplication::messageLine("", true);          // an empty line
  QVYRApplication::messageCallback(1, "par");      // continues the line
  QVYRApplication::messageCallback(0, "tial\n");   // ends it
  // The pieces join as "one\n", "two\n", "\n", "par" and "tial\n". The first call drops the given
  // line end and adds its own, so no blank line follows "one".
  EXPECT_EQ(stream.text().substr(start), "one\ntwo\n\npartial\n");
  QStringList lines = messengerLines(app.get());
  // mid(1) leaves out the window's open note. The last empty entry is the line opened after
  // "partial".
  EXPECT_EQ(lines.mid(1), (QStringList{"one", "two", "", "partial", ""}));
}

TEST_F(ApplicationTest, MessagesWindowIsMadeOnceAndDoesNotEndTheProgram) {
  app->createMessenger(nullptr);
  QVYRMessenger* first = app->messenger();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->isWindow());
  // With this attribute off, closing the window doesn't count towards Qt's quitting when the last
  // window is closed.
  EXPECT_FALSE(first->testAttribute(Qt::WA_QuitOnClose));
  EXPECT_FALSE(first->isVisible());
  app->createMessenger(nullptr);
  EXPECT_EQ(app->messenger(), first);
  app->showMessenger();
  EXPECT_TRUE(first->isVisible());
  // Closing must only hide the window. The same pointer is used below, so deleting on close would
  // leave it dangling.
  first->close();
  EXPECT_FALSE(first->isVisible());
  app->showMessenger();
  EXPECT_TRUE(first->isVisible());
}

TEST_F(ApplicationTest, ClipboardBelongsToTheApplication) {
  QVYRClipboard* clip = app->clipboard();
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->parent(), nullptr);
  clip->setEntry("x", 1, "n");
  // The entry made through the first pointer is counted through a fresh call, so both calls reach
  // the same clipboard.
  EXPECT_EQ(app->clipboard()->count(), 1);
}

// On Unix, Qt's application constructor adopts the user's locale, and one with a decimal comma
// would print "1,5". The numeric category must therefore be back at "C" afterwards. Passing null
// to setlocale only asks for the current value.
TEST_F(ApplicationTest, NumbersUseThePointAfterConstruction) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.1f", 1.5);
  EXPECT_STREQ(buffer, "1.5");
  EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
}

TEST_F(ApplicationTest, EmbeddedTranslationsLoadByLanguage) {
  app->setMessageStream(stream.stream());
  const size_t start = stream.text().size();
  // The default locale is shared by the whole process, so it is kept here and restored at the end
  // for the tests that follow.
  const QLocale saved;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  app->loadTranslation();
  EXPECT_EQ(QCoreApplication::translate("QVYRMessenger", "Messages"), "Meldungen");
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  app->loadTranslation();
  // Loading again must replace the German texts, otherwise "Meldungen" would still be returned.
  EXPECT_EQ(QCoreApplication::translate("QVYRMessenger", "Messages"), "Messages");
  // Successful loads write no message.
  EXPECT_EQ(stream.text().substr(start), "");

  // The resource name is the internal name, an underscore and the language code. The locale is
  // still English here, which gives ":/nosuch_en".
  app->setInternalName("nosuch");
  app->loadTranslation();
  EXPECT_EQ(stream.text().substr(start),
            "[ERROR] Unable to load internal translation file \":/nosuch_en\".\n");
  QLocale::setDefault(saved);
}

// Uses no fixture, so that no application object exists. The assertion also requires earlier tests
// to have destroyed theirs.
TEST(MessageWithoutApplication, GoesToStandardOutput) {
  ASSERT_EQ(QCoreApplication::instance(), nullptr);
  testing::internal::CaptureStdout();
  QVYRApplication::message("x", true);
  QVYRApplication::message("y", false);
  QVYRApplication::reopenMessageSinks();  // nothing to do without an application
  QVYRApplication::quietMessages();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "x\ny");
}

}  // namespace

}  // namespace application_test
