// The application base of the workbench: the one program-wide message
// function with its five sinks (log file, text stream, status bar, text edit,
// Messages window), the program's identity, its translation, the Messages
// window and the application clipboard. Without an application object
// messages go to standard output.
#pragma once

#include <QApplication>
#include <QPointer>
#include <QStatusBar>
#include <QString>
#include <QTextEdit>

#include <cstdio>

#include "nodes/clipboard.h"

class QFile;
class QTranslator;
class QVYRMessenger;

class QVYRApplication : public QApplication {
  Q_OBJECT

 public:
  QVYRApplication(int& argc, char** argv);
  ~QVYRApplication() override;

  // The application object, or null when there is none or it is of another class.
  static QVYRApplication* application();

  // The one message function of the interface layer: texts beginning
  // "[NOTE] ", "[WARNING] " or "[ERROR] ".
  static void message(const QString& text, bool newline = true);
  // A message from a C string; with the newline flag one trailing "\n" is dropped.
  static int messageLine(const char* text, bool newline = true);
  // Line callback for tools that report line fragments: partial 0 ends the line.
  static int messageCallback(int partial, const char* text);
  static void reopenMessageSinks();
  // Level 1 (log file and stream only) and level 2 (every sink).
  static void quietMessages();
  static void normalMessages();

  // Whether the application can open the file at path.
  virtual bool canOpen(const QString& path);

  void sendMessage(const QString& text, bool newline = true);
  void setMessageLevel(int level) { messageLevel = level; }
  int level() const { return messageLevel; }

  // Sinks. Attaching detaches the sink of the same kind first (with its
  // close note) and gives the new sink the open note; null only detaches.
  void openLogFile(const QString& path);
  void closeLogFile(const QString& path);
  void setMessageStream(FILE* stream);
  void setMessageStatusBar(QStatusBar* bar);
  void setMessageTextEdit(QTextEdit* edit);
  void setMessenger(QVYRMessenger* window);
  void removeMessageStream(FILE* stream);
  void removeMessageStatusBar(QStatusBar* bar);
  void removeMessageTextEdit(QTextEdit* edit);
  void removeMessenger(QVYRMessenger* window);
  void closeMessageSinks();
  void reattachMessageSinks();

  // The attached sinks (null when none).
  QFile* logFile() const { return logFileSink; }
  FILE* messageStream() const { return streamSink; }
  QStatusBar* messageStatusBar() const { return statusBarSink; }
  QTextEdit* messageTextEdit() const { return textEditSink; }
  QVYRMessenger* messenger() const;

  void writeToLogFile(const QString& text, bool newline);
  void writeToStream(const QString& text, bool newline);
  void writeToStatusBar(const QString& text, bool newline);
  void writeToTextEdit(const QString& text, bool newline);
  void writeToMessenger(const QString& text, bool newline);

  QString openLogNote() const;
  QString closeLogNote() const;
  // Application name, version, suffix and note, trimmed.
  QString identity() const;

  void setInternalName(const QString& name) { nameOfProgram = name; }
  void setVersion(const QString& text) { versionText = text; }
  void setVersionSuffix(const QString& text) { versionSuffixText = text; }
  void setVersionNote(const QString& text) { versionNoteText = text; }
  QString internalName() const { return nameOfProgram; }
  QString version() const { return versionText; }
  QString versionSuffix() const { return versionSuffixText; }
  QString versionNote() const { return versionNoteText; }

  // The application clipboard for node data (not the system clipboard).
  QVYRClipboard* clipboard() { return &appClipboard; }

  // Makes the Messages window once (a window of its own; without a parent
  // closing it does not end the program) and attaches it as a sink.
  void createMessenger(QWidget* parent = nullptr);
  // Loads ":/<internal name>_de" or "_en" by the default locale's language.
  void loadTranslation();

 signals:
  void prefsChanged();

 public slots:
  virtual void doPreferencesDialog();
  void showMessenger();

 private:
  QFile* logFileSink = nullptr;
  FILE* streamSink = nullptr;
  QPointer<QStatusBar> statusBarSink;
  QPointer<QTextEdit> textEditSink;
  // Widget sinks are watched, so a window destroyed while attached is
  // simply no longer written to.
  QPointer<QWidget> messengerSink;
  int messageLevel = 2;
  QString nameOfProgram;
  QString versionText;
  QString versionSuffixText;
  QString versionNoteText;
  QVYRClipboard appClipboard;
  QTranslator* translator = nullptr;
  QPointer<QWidget> messengerWindow;
};
