// A writable copy of a real font, opened as the glyph editor's tests open
// it, with the glyph of a code and a save under a new name.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "document/glyphservices.h"
#include "document/mainnode.h"
#include "document/otf.h"
#include "hinting/install.h"
#include "tests/support/testsupport.h"

namespace quilltest {

struct FontDoc {
  TempDir dir;
  std::string path;
  std::unique_ptr<QVYRffOTF> doc;
  explicit FontDoc(const std::string& font) : path(dir.file("font" + font.substr(font.rfind('.')))) {
    writeFile(path, readFile(font));
    testing::internal::CaptureStdout();
    doc = std::make_unique<QVYRffOTF>(QString::fromStdString(path), 3);
    testing::internal::GetCapturedStdout();
  }
  uint32_t gidOf(uint32_t code) { return doc->fontNode(0)->glyphServices()->gidOfUnicode(code); }
  // Saves under a new name in the folder; the new path, empty on failure.
  std::string saveAs(const std::string& name) {
    const std::string out = dir.file(name);
    hinting_install();  // the glyf writer's encoder, as the program installs it
    testing::internal::CaptureStdout();
    const int status = doc->setFilePath(QString::fromStdString(out));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 1) << log;
    return status == 1 ? out : std::string();
  }
};

}  // namespace quilltest
