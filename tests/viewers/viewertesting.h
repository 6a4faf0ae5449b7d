// Helpers the viewer tests (and the journeys through the viewers) share: the
// Python oracles under tests/data/viewers and the fonts they make, oracle
// scripts' lines, copies of fonts opened as documents, lookup list rows
// chosen as a lookup view is given them, the program's message log and the
// user moving on to another window.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <QTest>
#include <QTextEdit>
#include <QWidget>
#include <QtGlobal>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "document/otf.h"
#include "nodes/application.h"
#include "nodes/list.h"
#include "tests/support/testsupport.h"

namespace quilltest {

// The lines of a text, without their line ends.
inline std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The fields of a line between separators (a trailing separator adds no
// empty field).
inline std::vector<std::string> splitFields(const std::string& line, char sep = '|') {
  std::vector<std::string> out;
  std::istringstream in(line);
  for (std::string f; std::getline(in, f, sep);) out.push_back(f);
  return out;
}

// Runs the oracle tests/data/viewers/<script> with the arguments and returns
// the lines it printed; a nonzero exit fails the running test.
inline std::vector<std::string> viewerOracle(const std::string& script, const std::vector<std::string>& args) {
  std::vector<std::string> full{dataPath("viewers/" + script)};
  full.insert(full.end(), args.begin(), args.end());
  int code = -1;
  const std::string out = runPythonFile(full, &code);
  EXPECT_EQ(code, 0) << out;
  return splitLines(out);
}

// Runs a Python script text with the arguments and returns the lines it
// printed; a nonzero exit fails the running test.
inline std::vector<std::string> pythonLines(const std::string& script, const std::vector<std::string>& args) {
  int code = -1;
  const std::string out = runPython(script, args, &code);
  EXPECT_EQ(code, 0) << out;
  return splitLines(out);
}

// The oracle of the GPOS adjustment views (hb-shape's or fontTools' lines);
// `pair`, when given, is the text hb-shape shapes (GPOS_PAIR).
inline std::vector<std::string> gposAdjustOracle(const std::vector<std::string>& args, const char* pair = nullptr) {
  if (pair) qputenv("GPOS_PAIR", pair);
  std::vector<std::string> lines = viewerOracle("gposadjust_oracle.py", args);
  qunsetenv("GPOS_PAIR");
  return lines;
}

// A font an oracle script writes, made once per test program: the script
// runs with the arguments and then the path of a file of that name in a
// folder of its own, kept until the program ends.
inline const std::string& oracleFont(const std::string& script, const std::vector<std::string>& args,
                                     const std::string& name) {
  struct Made {
    TempDir dir;
    std::string path;
  };
  static std::map<std::string, std::unique_ptr<Made>> made;
  std::string key = script;
  for (const std::string& a : args) key += '\n' + a;
  key += '\n' + name;
  std::unique_ptr<Made>& m = made[key];
  if (!m) {
    m = std::make_unique<Made>();
    m->path = m->dir.file(name);
    std::vector<std::string> full = args;
    full.push_back(m->path);
    viewerOracle(script, full);
  }
  return m->path;
}

// The path of a layout table's LookupList ("GPOS", "GSUB"): of the font, or
// of font fontIndex (from 0) of a collection.
inline std::string lookupListPath(const char* table, int fontIndex = -1) {
  const std::string font = fontIndex < 0 ? std::string("/OTF") : "/TTC/OTF" + std::to_string(fontIndex + 1);
  return font + "/" + table + "/LookupList";
}

// The lookup list at that path with the row selected, as a lookup view
// takes it; null when the list or the row is missing.
inline QVYRffList* lookupRow(QVYRffOTF& doc, const std::string& list, int row) {
  auto* lookups = qobject_cast<QVYRffList*>(doc.findNode(list.c_str()));
  return lookups && lookups->selectRow(row) ? lookups : nullptr;
}

// A copy of a font in a private folder, opened as a document, read-write
// by default (the notes loading prints kept out of the test's output).
struct FontCopy {
  TempDir dir;
  std::string path;
  std::unique_ptr<QVYRffOTF> doc;

  // `name` is the copy's file name, the font's own when empty (the
  // document knows an sfnt file by its suffix); `access` is the
  // document's access word (1 read, 3 read and write).
  explicit FontCopy(const std::string& font, const std::string& name = std::string(), int access = 3)
      : path(dir.file(name.empty() ? font.substr(font.rfind('/') + 1) : name)) {
    writeFile(path, readFile(font));
    testing::internal::CaptureStdout();
    doc = std::make_unique<QVYRffOTF>(QString::fromStdString(path), access);
    testing::internal::GetCapturedStdout();
  }

  // Lookup `index` of the table, selected in its list (see lookupRow).
  QVYRffList* lookup(const char* table, int index, int fontIndex = -1) {
    return lookupRow(*doc, lookupListPath(table, fontIndex), index);
  }

  // Save As to a file of that name in the folder; the path written. A save
  // that fails fails the test, with what the document printed.
  std::string saveAs(const char* name) {
    const std::string out = dir.file(name);
    testing::internal::CaptureStdout();
    const QVYRffNode::Status status = doc->setFilePath(QString::fromStdString(out));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, QVYRffNode::Status::Ok) << log;
    return out;
  }
};

// The user moving on to another window: `window` is made active, then a
// plain window of this object's (open while it lives), so that `window` is
// deactivated as a viewer is when its settings are written. `active` says
// whether the other window became the active one.
struct FocusElsewhere {
  QWidget other;
  bool active = false;
  explicit FocusElsewhere(QWidget* window) {
    window->activateWindow();
    (void)QTest::qWaitForWindowActive(window);
    other.show();
    other.activateWindow();
    active = QTest::qWaitForWindowActive(&other);
  }
};

// The program's messages while the object lives, written to a text edit of
// its own.
class MessageLog {
 public:
  // Notes ("[NOTE]" lines) that hold `keptNote` are kept by take(); it
  // leaves the other notes out.
  explicit MessageLog(const QString& keptNote = QString()) : keptNote_(keptNote) {
    QVYRApplication::application()->setMessageTextEdit(&log_);
  }
  ~MessageLog() { QVYRApplication::application()->removeMessageTextEdit(&log_); }
  MessageLog(const MessageLog&) = delete;
  MessageLog& operator=(const MessageLog&) = delete;

  // Everything written so far.
  std::string text() const { return log_.toPlainText().toStdString(); }
  // The lines written since the last call, notes left out as said above.
  QStringList take() {
    QStringList lines;
    for (const QString& line : log_.toPlainText().split('\n', Qt::SkipEmptyParts))
      if (!line.startsWith("[NOTE]") || (!keptNote_.isEmpty() && line.contains(keptNote_))) lines << line;
    log_.clear();
    return lines;
  }

 private:
  QTextEdit log_;
  QString keptNote_;
};

}  // namespace quilltest
