// Application base: the message function, its sinks and the log notes.
#include "nodes/application.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QStatusBar>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextStream>
#include <QTranslator>

#include <clocale>

#include "nodes/messenger.h"
#include "nodes/settings.h"

// Passes each program message to up to five attached outputs and looks after the Messages window
// and the translation. The static functions find the application object and call sendMessage,
// which offers the text to one writer per output; each writer checks its own pointer and the
// message level. Attaching and detaching go through the same writers for the open and close notes,
// so a note is written only while the pointer is set and the level allows it. The constructor sets
// the numeric locale after the base class has run, because on Unix Qt applies the environment's
// locale there.
QVYRApplication::QVYRApplication(int& argc, char** argv) : QApplication(argc, argv) {
  // The library layer formats and reads numbers with the C run time.
  std::setlocale(LC_NUMERIC, "C");
}

// The sinks are closed first, while the widgets still exist to take their close notes. The window
// is held by a guarded pointer, so if its parent has already destroyed it, the delete acts on
// null.
QVYRApplication::~QVYRApplication() {
  closeMessageSinks();
  delete translator;
  translator = nullptr;
  delete messengerWindow.data();
  QVYRSettings::instance().close();
}

// The cast holds because setMessenger is the only place that stores a window in this pointer.
QVYRMessenger* QVYRApplication::messenger() const {
  return static_cast<QVYRMessenger*>(messengerSink.data());
}

QVYRApplication* QVYRApplication::application() {
  return qobject_cast<QVYRApplication*>(QCoreApplication::instance());
}

// ---- static message entry points

void QVYRApplication::message(const QString& text, bool newline) {
  if (QVYRApplication* app = application()) {
    app->sendMessage(text, newline);
    return;
  }
  // Without an application object the text goes out by byte count in the local encoding, and is
  // flushed at once.
  const QByteArray bytes = text.toLocal8Bit();
  std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
  if (newline) std::fputc('\n', stdout);
  std::fflush(stdout);
}

int QVYRApplication::messageLine(const char* text, bool newline) {
  // A null text counts as an empty line. Only one line end is dropped: "a\n\n" with the newline
  // flag still gives a blank line after "a".
  QString line = QString::fromUtf8(text ? text : "");
  if (newline && line.endsWith(QLatin1Char('\n'))) line.chop(1);
  message(line, newline);
  return 0;
}

// A fragment keeps its text unchanged, including a line end of its own, since messageLine strips
// only when it ends the line.
int QVYRApplication::messageCallback(int partial, const char* text) {
  return messageLine(text, partial == 0);
}

void QVYRApplication::reopenMessageSinks() {
  if (QVYRApplication* app = application()) app->reattachMessageSinks();
}

void QVYRApplication::quietMessages() {
  if (QVYRApplication* app = application()) app->setMessageLevel(1);
}

void QVYRApplication::normalMessages() {
  if (QVYRApplication* app = application()) app->setMessageLevel(2);
}

bool QVYRApplication::canOpen(const QString&) { return false; }

void QVYRApplication::doPreferencesDialog() {}

// ---- writers

void QVYRApplication::sendMessage(const QString& text, bool newline) {
  writeToLogFile(text, newline);
  writeToStream(text, newline);
  writeToStatusBar(text, newline);
  writeToTextEdit(text, newline);
  writeToMessenger(text, newline);
}

void QVYRApplication::writeToLogFile(const QString& text, bool newline) {
  // The log file and the stream need level 1, the three widget sinks level 2; level 0 silences all
  // five.
  if (!logFileSink || messageLevel <= 0) return;
  QTextStream stream(logFileSink);
  stream.setEncoding(QStringConverter::System);
  stream << text;
  if (newline) stream << '\n';
  stream.flush();
}

void QVYRApplication::writeToStream(const QString& text, bool newline) {
  if (!streamSink || messageLevel <= 0) return;
  std::fputs(text.toLocal8Bit().constData(), streamSink);
  if (newline) std::fputs("\n", streamSink);
  std::fflush(streamSink);
}

void QVYRApplication::writeToStatusBar(const QString& text, bool) {
  if (!statusBarSink || messageLevel <= 1) return;
  // The text stays for 60000 ms, one minute. A status bar shows one message at a time, so a
  // fragment replaces the one before it.
  statusBarSink->showMessage(text, 60000);
}

void QVYRApplication::writeToTextEdit(const QString& text, bool newline) {
  if (!textEditSink || messageLevel <= 1) return;
  // The cursor is moved to the end first, because text is inserted at the cursor and the user may
  // have clicked elsewhere.
  QTextCursor cursor = textEditSink->textCursor();
  cursor.movePosition(QTextCursor::End);
  textEditSink->setTextCursor(cursor);
  textEditSink->insertPlainText(text);
  if (newline) textEditSink->insertPlainText(QStringLiteral("\n"));
  textEditSink->ensureCursorVisible();
  // Painting at once shows the message even while a long task keeps the event loop from running.
  textEditSink->viewport()->repaint();
}

void QVYRApplication::writeToMessenger(const QString& text, bool newline) {
  if (!messengerSink || messageLevel <= 1) return;
  if (newline)
    messenger()->addLine(text);
  else
    messenger()->addString(text);
}

// ---- notes and identity

QString QVYRApplication::identity() const {
  // Version and suffix are joined without a space, so "App", "2.1" and "b" give "App 2.1b";
  // trimming removes the space left by an empty note.
  return QString("%1 %2%3 %4")
      .arg(QCoreApplication::applicationName(), versionText, versionSuffixText, versionNoteText)
      .trimmed();
}

QString QVYRApplication::openLogNote() const {
  return tr("[NOTE] Open log for %1 on %2.")
      .arg(identity(), QDateTime::currentDateTime().toString(Qt::TextDate));
}

QString QVYRApplication::closeLogNote() const {
  return tr("[NOTE] Close log for %1 on %2.")
      .arg(identity(), QDateTime::currentDateTime().toString(Qt::TextDate));
}

// ---- attaching and detaching sinks

void QVYRApplication::openLogFile(const QString& path) {
  // The old log is closed before the new one is tried, so if opening fails no log is attached and
  // the error goes to the other sinks.
  if (logFileSink) closeLogFile(logFileSink->fileName());
  auto* file = new QFile(path);
  // A log starts empty each time it is attached.
  if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    // The reason is copied out before the file object that holds it is deleted.
    const QString reason = file->errorString();
    delete file;
    sendMessage(tr("[ERROR] Unable to open log file \"%1\": %2.").arg(path, reason), true);
    return;
  }
  logFileSink = file;
  writeToLogFile(openLogNote(), true);
}

void QVYRApplication::closeLogFile(const QString& path) {
  // Only the log attached under exactly this path is closed; any other path is ignored.
  if (!logFileSink || logFileSink->fileName() != path) return;
  writeToLogFile(closeLogNote(), true);
  delete logFileSink;
  logFileSink = nullptr;
}

void QVYRApplication::setMessageStream(FILE* stream) {
  if (streamSink) removeMessageStream(streamSink);
  streamSink = stream;
  writeToStream(openLogNote(), true);
}

void QVYRApplication::setMessageStatusBar(QStatusBar* bar) {
  if (statusBarSink) removeMessageStatusBar(statusBarSink);
  statusBarSink = bar;
  writeToStatusBar(openLogNote(), true);
}

void QVYRApplication::setMessageTextEdit(QTextEdit* edit) {
  if (textEditSink) removeMessageTextEdit(textEditSink);
  textEditSink = edit;
  // The widget is emptied before the open note is written, so the note becomes its first line.
  if (edit) edit->clear();
  writeToTextEdit(openLogNote(), true);
}

void QVYRApplication::setMessenger(QVYRMessenger* window) {
  if (messengerSink) removeMessenger(messenger());
  messengerSink = static_cast<QWidget*>(window);
  if (window) window->clear();
  writeToMessenger(openLogNote(), true);
}

// The note must be written before the pointer is cleared, or the writer would skip it. The stream
// itself is left open for its owner.
void QVYRApplication::removeMessageStream(FILE* stream) {
  if (!streamSink || stream != streamSink) return;
  writeToStream(closeLogNote(), true);
  streamSink = nullptr;
}

void QVYRApplication::removeMessageStatusBar(QStatusBar* bar) {
  if (!statusBarSink || bar != statusBarSink) return;
  writeToStatusBar(closeLogNote(), true);
  statusBarSink = nullptr;
}

void QVYRApplication::removeMessageTextEdit(QTextEdit* edit) {
  if (!textEditSink || edit != textEditSink) return;
  writeToTextEdit(closeLogNote(), true);
  textEditSink = nullptr;
}

void QVYRApplication::removeMessenger(QVYRMessenger* window) {
  if (!messengerSink || window != messenger()) return;
  writeToMessenger(closeLogNote(), true);
  messengerSink = nullptr;
}

void QVYRApplication::closeMessageSinks() {
  if (logFileSink) closeLogFile(logFileSink->fileName());
  if (streamSink) removeMessageStream(streamSink);
  if (statusBarSink) removeMessageStatusBar(statusBarSink);
  if (textEditSink) removeMessageTextEdit(textEditSink);
  if (messengerSink) removeMessenger(messenger());
}

// Each current sink is passed by value or as a temporary, so it outlives the detaching inside the
// call. The log file is emptied by this; null sinks stay detached.
void QVYRApplication::reattachMessageSinks() {
  if (logFileSink) openLogFile(logFileSink->fileName());
  setMessageStream(streamSink);
  setMessageStatusBar(statusBarSink);
  setMessageTextEdit(textEditSink);
  setMessenger(messenger());
}

// ---- Messages window and translation

void QVYRApplication::createMessenger(QWidget* parent) {
  // The guarded pointer becomes null when the window is destroyed, so a later call can make a new
  // one.
  if (messengerWindow) return;
  auto* window = new QVYRMessenger(parent, Qt::Window);
  if (!parent) window->setAttribute(Qt::WA_QuitOnClose, false);
  messengerWindow = window;
  setMessenger(window);
}

void QVYRApplication::showMessenger() {
  if (messengerSink) messenger()->activate();
}

void QVYRApplication::loadTranslation() {
  // A deleted QTranslator removes itself from the application, so repeated calls do not pile up
  // translators. The internal name must be set before this call, as the file name is built from
  // it.
  delete translator;
  translator = new QTranslator;
  QCoreApplication::installTranslator(translator);
  const QString name = QString(":/") + nameOfProgram +
                       (QLocale().language() == QLocale::German ? "_de" : "_en");
  if (!translator->load(name, QString(), QString(), QString()))
    message(tr("[ERROR] Unable to load internal translation file \"%1\".").arg(name), true);
}
