// Crafted fonts opened as documents: a directory that lists one tag 65,532
// times is reported once per tag with its count, a directory beyond the
// file's limit is refused with one error, and a font whose rows share one
// buffer is edited and saved without touching the rows it shares with.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "document/mainnode.h"
#include "document/otf.h"
#include "fontlib/sfnt.h"
#include "tests/document/document_fixture.h"
#include "tests/support/hostilefonts.h"

namespace hostile_test {

namespace {

const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new doctest::QtEnvironment);

int countOf(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

struct Opened {
  quilltest::TempDir dir;
  std::string path;
  std::unique_ptr<QVYRffOTF> doc;
  std::string messages;
  explicit Opened(const hostile::Bytes& bytes) : path(dir.file("font.ttf")) {
    quilltest::writeFile(path, bytes);
    testing::internal::CaptureStdout();
    doc = std::make_unique<QVYRffOTF>(QString::fromStdString(path), 3);
    // Showing the font's nodes, twice as the browser may.
    if (QVYRffOTFMainNode* font = doc->fontNode(0)) {
      font->children(QVYRffNode::LoadFirst);
      font->invalidateChildren();
      font->children(QVYRffNode::LoadFirst);
    }
    messages = testing::internal::GetCapturedStdout();
  }
};

TEST(HostileDocument, RepeatedTagIsReportedOnceWithItsCount) {
  Opened f(hostile::duplicateRows());
  QVYRffOTFMainNode* font = f.doc->fontNode(0);
  ASSERT_NE(font, nullptr);
  EXPECT_NE(font->child("dupe"), nullptr);
  EXPECT_EQ(countOf(f.messages, "[WARNING] Table 'dupe' is listed 65532 times in the directory"), 1) << f.messages;
  EXPECT_EQ(countOf(f.messages, "\n"), 1) << f.messages;
}

TEST(HostileDocument, DirectoryBeyondTheFileLimitIsRefusedWithOneError) {
  Opened f(hostile::overlappingRows());
  EXPECT_EQ(countOf(f.messages, "[ERROR] SfntRead() failed with error code 7006."), 1) << f.messages;
  EXPECT_EQ(f.doc->fontNode(0), nullptr);
}

TEST(HostileDocument, ReplacingATableKeepsTheBufferAnotherRowShares) {
  // 'head' and 'zhed' name the same bytes; pasting a new 'zhed' over it and
  // saving keeps head whole.
  hostile::Bytes b(12 + 16 * 4, 0);
  std::vector<hostile::Row> rows = hostile::appendBasics(b);
  rows.push_back({hostile::tag("zhed"), rows[0].offset, rows[0].length});
  hostile::putDirectory(b, 0, rows);
  Opened f(b);
  QVYRffOTFMainNode* font = f.doc->fontNode(0);
  ASSERT_NE(font, nullptr);
  QVYRClipboard clip;
  const uint8_t replacement[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  clip.setEntry(replacement, 8, (font->path() + "/zhed").constData());
  testing::internal::CaptureStdout();
  font->pasteClipboard(&clip, QVYRffSelection(font->path().constData()));
  f.doc->commit();
  const std::string messages = testing::internal::GetCapturedStdout();
  EXPECT_EQ(messages.find("[ERROR]"), std::string::npos) << messages;

  SfntFont* saved = nullptr;
  ASSERT_EQ(SfntRead(&saved, f.path.c_str()), SFNT_OK);
  TDEntry *head = nullptr, *zhed = nullptr;
  ASSERT_TRUE(SfntFindTable(saved, hostile::tag("head"), &head));
  ASSERT_TRUE(SfntFindTable(saved, hostile::tag("zhed"), &zhed));
  EXPECT_EQ(head->length, 54u);
  EXPECT_EQ(SfntGetULong(head->data + 12), 0x5F0F3CF5u);
  ASSERT_EQ(zhed->length, 8u);
  EXPECT_EQ(zhed->data[7], 8);
  SfntFree(&saved);
}

}  // namespace

}  // namespace hostile_test
