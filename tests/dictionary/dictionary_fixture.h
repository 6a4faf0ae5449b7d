// Shared pieces of the node dictionary tests: one workbench application for
// the test program (its translations are the program's embedded ones) and a
// capture of Qt's warning lines.
#pragma once

#include <gtest/gtest.h>

#include <QLocale>
#include <QStringList>

#include <ostream>

#include "dictionary/otfnodedict.h"
#include "tests/nodes/apptesting.h"

// Readable failure output for texts.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace dicttest {

inline quilltest::ApplicationEnvironment* appEnvironment() {
  static auto* env = static_cast<quilltest::ApplicationEnvironment*>(
      ::testing::AddGlobalTestEnvironment(new quilltest::ApplicationEnvironment));
  return env;
}

// Installs the embedded translation of a language ("de" or "en"); any other
// name installs the empty translator that a failed load leaves.
inline void useTranslation(const char* language) {
  QVYRApplication* app = appEnvironment()->app;
  app->setMessageStream(nullptr);
  const bool german = qstrcmp(language, "de") == 0;
  const bool known = german || qstrcmp(language, "en") == 0;
  const QLocale saved;
  QLocale::setDefault(german ? QLocale(QLocale::German, QLocale::Germany) : QLocale(QLocale::English));
  app->setInternalName(known ? "quill" : "nosuch");
  app->loadTranslation();
  app->setInternalName("quill");
  QLocale::setDefault(saved);
}

// Collects the lines written on Qt's warning channel while it lives.
class WarningCapture {
 public:
  WarningCapture() { previous = qInstallMessageHandler(&WarningCapture::handle); }
  ~WarningCapture() { qInstallMessageHandler(previous); }
  static QStringList& lines() {
    static QStringList all;
    return all;
  }

 private:
  static void handle(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtWarningMsg) lines().append(text);
  }
  QtMessageHandler previous = nullptr;
};

}  // namespace dicttest
