// Shared pieces of the document tests: a Qt environment with private
// settings, a table node that shows a table as a list of 16-bit words (the
// smallest parsed table the framework can edit and write back), and the
// fontTools comparison of two font files table by table.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "document/mainnode.h"
#include "document/otf.h"
#include "document/tabnode.h"
#include "fontlib/basics.h"
#include "nodes/nodeutil.h"
#include "nodes/validator.h"
#include "nodes/value.h"
#include "tests/nodes/apptesting.h"
#include "tests/support/testsupport.h"

namespace doctest {

// What f writes to standard output; when the test has failed by then, the
// text goes to standard error as well, since failures inside f were
// printed to the captured stream.
template <class F>
std::string captured(F f) {
  testing::internal::CaptureStdout();
  f();
  std::string text = testing::internal::GetCapturedStdout();
  if (::testing::Test::HasFailure()) std::fputs(text.c_str(), stderr);
  return text;
}

// The output of a Python oracle script, which must end with exit code 0.
inline std::string python(const char* script, const std::vector<std::string>& args) {
  int code = -1;
  std::string out = quilltest::runPython(script, args, &code);
  EXPECT_EQ(code, 0) << out;
  return out;
}

class QtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    quilltest::isolateSettings();
    if (!QCoreApplication::instance()) {
      static int argc = 1;
      static char name[] = "document_test";
      static char* argv[] = {name, nullptr};
      app = new QCoreApplication(argc, argv);
    }
  }
  void TearDown() override {
    delete app;
    app = nullptr;
  }

 private:
  QCoreApplication* app = nullptr;
};

struct Words {
  std::vector<uint16_t> values;
};

// "Struct" with one value "w<i>" per big-endian word of the table.
class WordStruct : public QVYRffOTFTabStruct {
  Q_OBJECT
 public:
  WordStruct(void* record, QVYRffNode* parent, int access = 0) : QVYRffOTFTabStruct(record, parent, "Struct", access) {}
  Words* words() const { return static_cast<Words*>(intern()); }
  void updateChildren() override {
    markChildrenStale();
    if (Words* w = words())
      for (size_t i = 0; i < w->values.size(); ++i)
        setChildInteger(("w" + std::to_string(i)).c_str(), QVYRValidator::UShort, w->values[i], false, 2);
    deleteStaleChildren();
  }
  void commit() override {
    if (Words* w = words())
      for (size_t i = 0; i < w->values.size(); ++i)
        if (auto* v = child<QVYRffValue>(("w" + std::to_string(i)).c_str()))
          QVYRff::moveValue(&w->values[i], v, 2);
  }
};

// A table node over a table of 16-bit words; failBuild makes its build fail.
class WordTableNode : public QVYRffOTFTabNode {
  Q_OBJECT
 public:
  WordTableNode(QVYRffNode* parent, const char* name) : QVYRffOTFTabNode(parent, name) {
    tableTag = SfntStringToTag(name);
  }
  ~WordTableNode() override { WordTableNode::freeIntern(); }
  const void* intern() const override { return words; }
  SfntStatus parseExtern(const uint8_t* data, uint32_t size) override {
    if (size % 2) return SFNT_ERR_BAD_DATA;
    words = new Words;
    for (uint32_t i = 0; i < size; i += 2) words->values.push_back(SfntGetUShort(data + i));
    return SFNT_OK;
  }
  SfntStatus buildExtern(uint8_t** data, uint32_t* size) override {
    *data = nullptr;
    *size = 0;
    if (failBuild) return SFNT_ERR_UNSUPPORTED;
    if (!words) return SFNT_OK;
    const uint32_t n = uint32_t(words->values.size() * 2);
    *data = static_cast<uint8_t*>(std::calloc(SfntRound4(n) + 4, 1));
    for (size_t i = 0; i < words->values.size(); ++i) SfntPutUShort(words->values[i], *data + 2 * i);
    *size = n;
    return SFNT_OK;
  }
  void freeIntern() override {
    delete words;
    words = nullptr;
  }
  void updateChildren() override {
    loadIntern();
    markChildrenStale();
    if (words) {
      if (auto* s = child<WordStruct>("Struct")) {
        s->setIntern(words);
        keepChild(s);
      } else {
        new WordStruct(words, this, 0);
      }
    }
    deleteStaleChildren();
  }
  Words* words = nullptr;
  bool failBuild = false;
};

// Replaces the raw node of a table by a word node; the font node keeps it
// across rebuilds because it is a table node of that name.
inline WordTableNode* useWordNode(QVYRffOTFMainNode* font, const char* name) {
  font->ensureLoaded();
  delete font->child(name);
  auto* node = new WordTableNode(font, name);
  return node;
}

// Compares two font files (or collections) with fontTools: every table's
// bytes equal, except head checkSumAdjustment and modified; the new file
// must pass fontTools' checksum checks, and a single font's
// checkSumAdjustment must be the one fontTools computes for the written
// file. Prints "OK" or the differences.
inline std::string compareWithFontTools(const std::string& original, const std::string& written,
                                        const std::string& except = "") {
  static const char* script = R"PY(
import sys
from fontTools.ttLib import TTFont, TTCollection
a, b, skip = sys.argv[1], sys.argv[2], sys.argv[3]
def fonts(path, check):
    if path.endswith('.ttc'):
        return [f for f in TTCollection(path, lazy=True, checkChecksums=check).fonts]
    return [TTFont(path, lazy=True, checkChecksums=check)]
fa, fb = fonts(a, 0), fonts(b, 2)
bad = []
if len(fa) != len(fb): bad.append('font count')
for i, (x, y) in enumerate(zip(fa, fb)):
    ka, kb = sorted(x.reader.keys()), sorted(y.reader.keys())
    if ka != kb: bad.append('%d tags %s %s' % (i, ka, kb))
    for t in ka:
        if t not in kb: continue
        da, db = bytearray(x.reader[t]), bytearray(y.reader[t])
        if t == 'head':
            for d in (da, db):
                d[8:12] = b'\0' * 4
                d[28:36] = b'\0' * 8
        if t == skip: continue
        if da != db: bad.append('%d %s' % (i, t))
    for t in kb:
        y.reader[t]
if not b.endswith('.ttc') and 'head' in fb[0].reader.keys():
    from fontTools.ttLib.sfnt import calcChecksum
    data = bytearray(open(b, 'rb').read())
    at = fb[0].reader.tables['head'].offset
    stored = int.from_bytes(data[at + 8:at + 12], 'big')
    data[at + 8:at + 12] = b'\0' * 4
    if stored != (0xB1B0AFBA - calcChecksum(bytes(data))) & 0xFFFFFFFF: bad.append('checkSumAdjustment')
print('OK' if not bad else ' '.join(bad))
)PY";
  int code = -1;
  std::string out = quilltest::runPython(script, {original, written, except.empty() ? "-" : except}, &code);
  if (code != 0) return "python failed: " + out;
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

}  // namespace doctest
