// Shared set-up for the application service tests: settings in a private
// temporary folder, a workbench application object with the program's names,
// and a prompt with scripted answers.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "nodes/application.h"
#include "nodes/prompt.h"

namespace quilltest {

// Points every settings store of this process at a private temporary
// folder, before any store is made. Safe to call more than once.
// The folder is removed when the test program ends.
inline QString isolateSettings() {
  static QTemporaryDir dir;
  static const bool pointed = [] {
    ::setenv("XDG_CONFIG_HOME", dir.path().toLocal8Bit().constData(), 1);
    QStandardPaths::setTestModeEnabled(true);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
    return true;
  }();
  (void)pointed;
  return dir.path();
}

// Makes a workbench application object named as the program names itself.
// A new application object of class T made from a one-word command line,
// with the settings store isolated first.
template <class T>
T* newApplication() {
  isolateSettings();
  static int argc = 1;
  static char name[] = "quilltest";
  static char* argv[] = {name, nullptr};
  return new T(argc, argv);
}

inline QVYRApplication* makeApplication() {
  auto* app = newApplication<QVYRApplication>();
  QCoreApplication::setOrganizationName("VYR++");
  QCoreApplication::setApplicationName("PXM Rediv");
  app->setInternalName("quill");
  app->setVersion("1.000");
  return app;
}

// One application object for a whole test program. Test files that share a
// program each register one; the first makes the application, the others
// find it there.
class ApplicationEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (!QCoreApplication::instance()) app = makeApplication();
  }
  void TearDown() override {
    delete app;
    app = nullptr;
  }
  QVYRApplication* app = nullptr;
};

// Everything written to a C stream sink, read back from a temporary file.
class StreamCapture {
 public:
  StreamCapture() : file(std::tmpfile()) {}
  ~StreamCapture() {
    if (file) std::fclose(file);
  }
  StreamCapture(const StreamCapture&) = delete;
  StreamCapture& operator=(const StreamCapture&) = delete;
  FILE* stream() const { return file; }
  std::string text() const {
    std::fflush(file);
    long end = std::ftell(file);
    std::string out(size_t(end > 0 ? end : 0), '\0');
    std::rewind(file);
    size_t got = std::fread(out.data(), 1, out.size(), file);
    out.resize(got);
    std::fseek(file, 0, SEEK_END);
    return out;
  }

 private:
  FILE* file;
};

// A prompt that answers file dialogs from a list and records what it was asked.
class ScriptedPrompt : public QVYRPrompt {
 public:
  ScriptedPrompt() { QVYRPrompt::setInstance(this); }
  ~ScriptedPrompt() override { QVYRPrompt::setInstance(nullptr); }
  QString getSaveFileName(QWidget*, const QString& caption, const QString& dir,
                          const QString& filter) override {
    asked.append(caption + "|" + dir + "|" + filter);
    return fileNames.isEmpty() ? QString() : fileNames.takeFirst();
  }
  QString getOpenFileName(QWidget*, const QString& caption, const QString& dir,
                          const QString& filter) override {
    asked.append(caption + "|" + dir + "|" + filter);
    return fileNames.isEmpty() ? QString() : fileNames.takeFirst();
  }
  QMessageBox::StandardButton question(QWidget*, const QString&, const QString& text,
                                       QMessageBox::StandardButtons,
                                       QMessageBox::StandardButton) override {
    asked.append(text);
    return answer;
  }
  void information(QWidget*, const QString&, const QString& text) override { asked.append(text); }
  void warning(QWidget*, const QString&, const QString& text) override { asked.append(text); }

  // The filtered dialogs record "caption|dir|filter|filter shown first";
  // a scripted filter choice (when any is left) replaces the one shown.
  QStringList getOpenFileNames(QWidget*, const QString& caption, const QString& dir, const QString& filter,
                               QString* selectedFilter) override {
    const QString name = filtered(caption, dir, filter, selectedFilter);
    return name.isEmpty() ? QStringList() : name.split(QLatin1Char('\n'));
  }
  QString getFilteredOpenFileName(QWidget*, const QString& caption, const QString& dir, const QString& filter,
                                  QString* selectedFilter) override {
    return filtered(caption, dir, filter, selectedFilter);
  }
  QString getFilteredSaveFileName(QWidget*, const QString& caption, const QString& dir, const QString& filter,
                                  QString* selectedFilter) override {
    return filtered(caption, dir, filter, selectedFilter);
  }
  // Records the dialog's class name and answers dialogResult.
  int execDialog(QDialog* dialog) override {
    asked.append(dialog ? QString::fromLatin1(dialog->metaObject()->className()) : QString());
    if (onDialog && dialog) onDialog(dialog);
    return dialogResult;
  }

  // One answer per dialog; a multi-file answer holds its names joined by "\n".
  QStringList fileNames;
  QStringList filterChoices;
  QStringList asked;
  QMessageBox::StandardButton answer = QMessageBox::Yes;
  int dialogResult = 0;
  std::function<void(QDialog*)> onDialog;

 private:
  QString filtered(const QString& caption, const QString& dir, const QString& filter, QString* selectedFilter) {
    asked.append(caption + "|" + dir + "|" + filter + "|" + (selectedFilter ? *selectedFilter : QString()));
    const QString name = fileNames.isEmpty() ? QString() : fileNames.takeFirst();
    const QString choice = filterChoices.isEmpty() ? QString() : filterChoices.takeFirst();
    if (!name.isEmpty() && selectedFilter && !choice.isEmpty()) *selectedFilter = choice;
    return name;
  }
};

}  // namespace quilltest
