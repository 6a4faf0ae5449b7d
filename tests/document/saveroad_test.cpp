// The save road against a changing file system and the values it writes: a
// file made read-only after opening, symbolic links that lead nowhere, a
// folder that is gone, a value change that keeps its shown text, and the
// head fields the write sets.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "nodes/dump.h"
#include "nodes/filekind.h"
#include "tests/document/document_fixture.h"
#include "tests/document/metricnodes_fixture.h"

namespace saveroad_test {

namespace {

namespace fs = std::filesystem;
using quilltest::FontDoc;

auto* const environment = ::testing::AddGlobalTestEnvironment(new doctest::QtEnvironment);

// The tests run as root, whom the file system lets write anything: the
// permission test sees the owner's bits, as an ordinary user would.
bool ownerMayWrite(const QString& path) { return QFileInfo(path).permission(QFileDevice::WriteOwner); }

struct OwnerWriteTest {
  OwnerWriteTest() { QVYRff::setWriteTest(ownerMayWrite); }
  ~OwnerWriteTest() { QVYRff::setWriteTest(nullptr); }
};

std::vector<std::string> namesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

mode_t modeOf(const std::string& path) {
  struct stat st {};
  lstat(path.c_str(), &st);
  return st.st_mode;
}

// head values as fontTools reads them from a file.
std::string headFields(const std::string& path) {
  return quilltest::runPython(
      "import sys\nfrom fontTools.ttLib import TTFont\nh = TTFont(sys.argv[1])['head']\n"
      "print(round(h.fontRevision * 65536), h.checkSumAdjustment, h.modified)\n",
      {path});
}

std::string commitCapturing(QVYRffOTF* doc) {
  testing::internal::CaptureStdout();
  doc->commit();
  return testing::internal::GetCapturedStdout();
}

TEST(SaveRoad, FileMadeReadOnlyAfterOpeningIsNotReplaced) {
  FontDoc f(quilltest::requireFont("DejaVuSans.ttf"));
  QVYRffValue* revision = f.value("head/Struct/fontRevision");
  ASSERT_NE(revision, nullptr);
  const int edited = revision->intValue() + 0x10000;
  testing::internal::CaptureStdout();
  revision->setIntValue(edited);
  testing::internal::GetCapturedStdout();
  ASSERT_TRUE(f.doc->isChanged());

  OwnerWriteTest ownerOnly;
  ASSERT_EQ(chmod(f.path.c_str(), 0444), 0);
  const auto bytes = quilltest::readFile(f.path);
  const std::string log = commitCapturing(f.doc.get());
  EXPECT_EQ(f.doc->status(), QVYRffNode::Status::Failed);
  EXPECT_NE(log.find("[ERROR] File \"" + f.path + "\" access denied."), std::string::npos) << log;
  EXPECT_EQ(quilltest::readFile(f.path), bytes);
  EXPECT_EQ(modeOf(f.path) & 07777, 0444u);
  EXPECT_EQ(namesIn(f.dir.path()), std::vector<std::string>{"font.ttf"}) << "no temporary file behind";
  EXPECT_TRUE(f.doc->isChanged());
  EXPECT_EQ(revision->intValue(), edited);

  // Writable again, the same edits are saved.
  ASSERT_EQ(chmod(f.path.c_str(), 0644), 0);
  commitCapturing(f.doc.get());
  EXPECT_EQ(f.doc->status(), QVYRffNode::Status::Ok);
  EXPECT_FALSE(f.doc->isChanged());
  const std::string fields = headFields(f.path);
  EXPECT_EQ(fields.substr(0, fields.find(' ')), std::to_string(edited)) << fields;
}

// Save As onto links and into a folder that is not there; every refusal
// names what is wrong and leaves the links as they were.
TEST(SaveRoad, LinksAreFollowedAndBrokenLinksAreRefused) {
  FontDoc f(quilltest::requireFont("DejaVuSans.ttf"));
  const std::string target = f.dir.file("target.ttf"), good = f.dir.file("good.ttf");
  const std::string dangling = f.dir.file("dangling.ttf"), loopA = f.dir.file("a.ttf"), loopB = f.dir.file("b.ttf");
  quilltest::writeFile(target, {1, 2, 3});
  fs::create_symlink(target, good);
  fs::create_symlink(f.dir.file("nowhere.ttf"), dangling);
  fs::create_symlink(loopB, loopA);
  fs::create_symlink(loopA, loopB);

  struct Case {
    std::string path, message;
  };
  const std::vector<Case> refused = {
      {dangling, "[ERROR] Symbolic link \"" + dangling + "\" does not lead to a file; nothing was written."},
      {loopA, "[ERROR] Symbolic link \"" + loopA + "\" does not lead to a file; nothing was written."},
      {f.dir.file("gone/font.ttf"), "[ERROR] Folder \"" + f.dir.file("gone") + "\" does not exist."},
  };
  for (const Case& c : refused) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(f.doc->setFilePath(QString::fromStdString(c.path)), QVYRffNode::Status::Failed) << c.path;
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find(c.message), std::string::npos) << log;
    EXPECT_EQ(f.doc->filePath().toStdString(), f.path);
  }
  EXPECT_TRUE(fs::is_symlink(dangling));
  EXPECT_EQ(fs::read_symlink(dangling), f.dir.file("nowhere.ttf"));
  EXPECT_EQ(fs::read_symlink(loopA), loopB);
  EXPECT_EQ(fs::read_symlink(loopB), loopA);
  EXPECT_FALSE(fs::exists(f.dir.file("nowhere.ttf")));

  // A link that leads to a file: the file is replaced, the link stays.
  testing::internal::CaptureStdout();
  EXPECT_EQ(f.doc->setFilePath(QString::fromStdString(good)), QVYRffNode::Status::Ok);
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(fs::is_symlink(good));
  EXPECT_GT(fs::file_size(target), 1000u);

  // The file the document came from becomes a dangling link: Save refuses.
  fs::remove(target);
  const std::string log = commitCapturing(f.doc.get());
  EXPECT_EQ(f.doc->status(), QVYRffNode::Status::Failed);
  EXPECT_NE(log.find("Symbolic link \"" + good + "\""), std::string::npos) << log;
  EXPECT_TRUE(fs::is_symlink(good));
  EXPECT_FALSE(fs::exists(target));
}

// fontRevision 0x00025EB9 and 0x00025EBA both show as "2.370": the change
// of the stored number still marks the file and reaches the saved bytes, also
// in a save made in the same second as the one before.
TEST(SaveRoad, ValueChangeThatKeepsItsTextIsSaved) {
  FontDoc f(quilltest::requireFont("DejaVuSans.ttf"));
  commitCapturing(f.doc.get());
  ASSERT_EQ(f.doc->status(), QVYRffNode::Status::Ok);
  QVYRffValue* revision = f.value("head/Struct/fontRevision");
  ASSERT_NE(revision, nullptr);
  const QString shown = revision->text();
  const int next = revision->intValue() + 1;
  testing::internal::CaptureStdout();
  revision->setIntValue(next);
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(revision->text(), shown) << "the case needs a change the text does not show";
  EXPECT_TRUE(f.doc->isChanged());
  EXPECT_TRUE(f.doc->findNode("/OTF/head")->isChanged());
  commitCapturing(f.doc.get());
  ASSERT_EQ(f.doc->status(), QVYRffNode::Status::Ok);
  const std::string fields = headFields(f.path);
  EXPECT_EQ(fields.substr(0, fields.find(' ')), std::to_string(next)) << fields;
}

// After a save the head struct shows the fields the write set.
TEST(SaveRoad, HeadShowsWhatTheSavedFileHolds) {
  FontDoc f(quilltest::requireFont("DejaVuSans.ttf"));
  QVYRffValue* revision = f.value("head/Struct/fontRevision");
  ASSERT_NE(revision, nullptr);
  testing::internal::CaptureStdout();
  revision->setIntValue(revision->intValue() + 0x10000);
  testing::internal::GetCapturedStdout();
  const uint32_t before = uint32_t(f.value("head/Struct/checkSumAdjustment")->intValue());
  commitCapturing(f.doc.get());
  ASSERT_EQ(f.doc->status(), QVYRffNode::Status::Ok);
  const std::string fields = headFields(f.path);
  const uint32_t adjustment = uint32_t(f.value("head/Struct/checkSumAdjustment")->intValue());
  EXPECT_NE(adjustment, before);
  EXPECT_EQ(fields,
            std::to_string(f.value("head/Struct/fontRevision")->intValue()) + " " + std::to_string(adjustment) + " " +
                std::to_string(f.value("head/Struct/modified")->longValue()) + "\n");
}

// The dump window shows and saves the XML dump of a list as one document:
// xmllint reads the hmtx list of a real font without complaint.
TEST(XmlDocument, ListDumpIsOneWellFormedDocument) {
  FontDoc f(quilltest::requireFont("DejaVuSans.ttf"));
  QVYRffNode* list = f.font()->findNode("hmtx/List");
  ASSERT_NE(list, nullptr);
  testing::internal::CaptureStdout();
  const QString xml = QVYRffDump::xmlDocument(list);
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(xml.startsWith("<?xml version=\"1.0\"?>\n<VYRFFL path=\"/OTF/hmtx/List\">\n")) << xml.left(200).toStdString();
  const std::string saved = f.dir.file("hmtx.xml");
  const QByteArray bytes = xml.toUtf8();
  quilltest::writeFile(saved, std::vector<uint8_t>(bytes.begin(), bytes.end()));
  const std::string command = "xmllint --noout '" + saved + "' 2>&1";
  FILE* p = popen(command.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char line[256];
  while (fgets(line, sizeof line, p)) out += line;
  const int rc = pclose(p);
  if (WIFEXITED(rc) && WEXITSTATUS(rc) == 127) GTEST_SKIP() << "no xmllint";
  EXPECT_EQ(rc, 0) << out;
  EXPECT_EQ(out, "");
}

}  // namespace

}  // namespace saveroad_test
