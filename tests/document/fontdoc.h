// A writable copy of a real font in a private folder, opened as a document:
// how the document, glyph model, glyph editor and checker tests edit a font
// without touching the installed file, with the nodes and values at a path,
// the glyph of a code and a save under a new name.
#pragma once

#include <gtest/gtest.h>

#include <QString>

#include <memory>
#include <string>

#include "document/glyphservices.h"
#include "document/mainnode.h"
#include "document/otf.h"
#include "hinting/install.h"
#include "nodes/value.h"
#include "tests/support/testsupport.h"

namespace quilltest {

struct FontDoc {
  TempDir dir;
  std::string path;
  std::unique_ptr<QVYRffOTF> doc;
  // The copy is named name plus the font's suffix, which tells a
  // collection; a name with a suffix of its own keeps it (a bitmap font
  // opened as ".ttf"). Access 3 reads and writes, 1 only reads.
  explicit FontDoc(const std::string& font, int access = 3, const std::string& name = "font")
      : path(dir.file(name.find('.') != std::string::npos ? name : name + font.substr(font.rfind('.')))) {
    writeFile(path, readFile(font));
    open(access);
  }
  FontDoc(const std::string& font, const char* name) : FontDoc(font, 3, name) {}
  // Opens the copy (again) as a new document; what opening prints is dropped.
  void open(int access = 3) {
    testing::internal::CaptureStdout();
    doc = std::make_unique<QVYRffOTF>(QString::fromStdString(path), access);
    testing::internal::GetCapturedStdout();
  }
  QVYRffOTFMainNode* font(uint32_t face = 0) { return doc->fontNode(face); }
  uint32_t gidOf(uint32_t code, uint32_t face = 0) { return font(face)->glyphServices()->gidOfUnicode(code); }
  // The node at a path below a font as the path lookup finds it; nothing
  // else is loaded.
  QVYRffNode* nodeAt(const char* p, uint32_t face = 0) { return font(face)->findNode(p); }
  QVYRffValue* value(const char* p, uint32_t face = 0) { return qobject_cast<QVYRffValue*>(nodeAt(p, face)); }
  // The node at a path below a font, of that class and loaded; null when
  // there is none.
  template <class T>
  T* node(const char* p, uint32_t face = 0) {
    testing::internal::CaptureStdout();
    auto* n = qobject_cast<T*>(nodeAt(p, face));
    if (n) n->ensureLoaded();
    testing::internal::GetCapturedStdout();
    return n;
  }
  // Saves under a new name in the folder; the new path, empty on failure.
  // What the save prints goes to *log; without a log a failed save fails
  // the test with it.
  std::string saveAs(const std::string& name, std::string* log = nullptr) {
    const std::string out = dir.file(name);
    hinting_install();  // the glyf writer's encoder, as the program installs it
    testing::internal::CaptureStdout();
    const QVYRffNode::Status status = doc->setFilePath(QString::fromStdString(out));
    const std::string text = testing::internal::GetCapturedStdout();
    if (log)
      *log = text;
    else
      EXPECT_EQ(status, QVYRffNode::Status::Ok) << text;
    return status == QVYRffNode::Status::Ok ? out : std::string();
  }
};

}  // namespace quilltest
