// Real fonts through the document: every font of fonts-dejavu-core and every
// CJK collection is opened, saved unchanged under a new name and compared
// with the original by fontTools, table by table. The normal run takes two
// DejaVu fonts and one collection; QUILL_FULL_SWEEPS=1 takes them all.
#include <gtest/gtest.h>

#include <cstring>

#include "nodes/clipboard.h"
#include "tests/document/document_fixture.h"

namespace document_fonts_test {

namespace {

const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new doctest::QtEnvironment);

std::vector<std::string> realFonts() {
  std::vector<std::string> out;
  for (const char* name : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf",
                           "DejaVuSerif.ttf", "DejaVuSerif-Bold.ttf"}) {
    const std::string p = quilltest::findFont(name);
    if (!p.empty()) out.push_back(p);
  }
  for (const std::string& p : quilltest::fontsUnder("opentype/noto", {".ttc"})) out.push_back(p);
  if (quilltest::fullSweeps()) return out;
  std::vector<std::string> sample;
  for (const std::string& p : out)
    for (const char* name : {"/DejaVuSans.ttf", "/DejaVuSerif-Bold.ttf", "/NotoSansCJK-Regular.ttc"})
      if (p.size() > std::strlen(name) && p.compare(p.size() - std::strlen(name), std::string::npos, name) == 0)
        sample.push_back(p);
  return sample;
}

class SavedUnchanged : public ::testing::TestWithParam<std::string> {};

TEST_P(SavedUnchanged, EveryTableIsByteIdenticalAndChecksumsHold) {
  const std::string original = GetParam();
  quilltest::TempDir dir;
  const bool collection = original.size() > 4 && original.substr(original.size() - 4) == ".ttc";
  const std::string out = dir.file(collection ? "saved.ttc" : "saved.ttf");
  testing::internal::CaptureStdout();
  QVYRffOTF doc(QString::fromStdString(original), 1);
  ASSERT_NE(doc.fontNode(0), nullptr);
  // Open every font's tree, as a browser showing it would.
  const int n = doc.ttcFontCount() < 0 ? 1 : doc.ttcFontCount();
  for (int i = 0; i < n; ++i) doc.fontNode(uint32_t(i))->ensureLoaded();
  doc.setAccess(3);
  EXPECT_EQ(doc.setFilePath(QString::fromStdString(out)), QVYRffNode::Status::Ok);
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(log.find("[ERROR]"), std::string::npos) << log;
  EXPECT_EQ(doctest::compareWithFontTools(original, out), "OK") << original;

  if (collection) {
    // After the save every font owns its bytes again: copying each table
    // reads them, and a second save writes the same file.
    QVYRClipboard clip;
    for (int i = 0; i < n; ++i)
      for (QVYRffNode* c : doc.fontNode(uint32_t(i))->children(QVYRffNode::Always))
        if (qobject_cast<QVYRffOTFTabNode*>(c)) c->copyToClipboard(&clip);
    testing::internal::CaptureStdout();
    doc.commit();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(doc.status(), QVYRffNode::Status::Ok);
    EXPECT_EQ(doctest::compareWithFontTools(original, out), "OK") << original;
  }
}

INSTANTIATE_TEST_SUITE_P(Fonts, SavedUnchanged, ::testing::ValuesIn(realFonts()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string name = info.param.substr(info.param.rfind('/') + 1);
                           for (char& c : name)
                             if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

}  // namespace

}  // namespace document_fonts_test
