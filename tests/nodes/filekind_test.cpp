// File kinds by suffix, the access test and the checks with their messages.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "nodes/filekind.h"
#include "tests/nodes/synthetic_tree.h"
#include "tests/support/testsupport.h"

namespace filekind_test {

namespace {

// Checks how QVYRff classifies a path, tests access to it and reports a refusal. The fixture fills
// a new temporary folder before each test, so a test may change permissions without disturbing the
// others. The first two tests ask fileType, isFileType and fileAccess directly; the last two go
// through checkFile, which joins both questions, and compare its result and the exact text it
// prints to standard output.
const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new synth::QtEnvironment);

QString qs(const std::string& s) { return QString::fromStdString(s); }

class FileKinds : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each file holds the same single zero byte, so a difference in kind can come only from the
    // name.
    for (const char* name : {"a.txt", "A.TTF", "x.ttc", "b.otf", "otf", "c.be", "d.IK", "e.sc", "f.ib", "g.ii",
                             "archive.ttf.gz", ".ttf"})
      ASSERT_TRUE(quilltest::writeFile(dir.file(name), {0}));
    // A folder with a font suffix shows that being a regular file counts before the suffix does.
    ASSERT_TRUE(QDir().mkpath(qs(dir.file("folder.ttf"))));
    ASSERT_TRUE(QFile::link(qs(dir.file("x.ttc")), qs(dir.file("link.otf"))));
  }
  quilltest::TempDir dir;
};

TEST_F(FileKinds, KindFollowsTheSuffixOfAnExistingRegularFile) {
  // Only the last suffix counts, in either case: "archive.ttf.gz" is unknown although it contains
  // ".ttf". A bare "otf" has no dot and so no suffix, while ".ttf" is all suffix and still a font.
  const std::vector<std::pair<std::string, int>> cases = {
      {"a.txt", FileKind::Unknown},     {"A.TTF", FileKind::Sfnt},       {"x.ttc", FileKind::Collection},
      {"b.otf", FileKind::Sfnt},        {"otf", FileKind::Unknown},      {"c.be", FileKind::IkBe},
      {"d.IK", FileKind::IkIk},         {"e.sc", FileKind::IkSc},        {"f.ib", FileKind::IkIb},
      {"g.ii", FileKind::IkIi},         {"archive.ttf.gz", FileKind::Unknown}, {".ttf", FileKind::Sfnt},
      {"missing.ttf", FileKind::Missing}, {"folder.ttf", FileKind::NotRegular},
      {"link.otf", FileKind::Collection},  // a link has the kind of its target
  };
  for (const auto& [name, kind] : cases) {
    EXPECT_EQ(QVYRff::fileType(qs(dir.file(name))), kind) << name;
    EXPECT_TRUE(QVYRff::isFileType(qs(dir.file(name)), kind)) << name;
  }
  EXPECT_EQ(QVYRff::fileType(QString()), FileKind::NoName);
}

TEST_F(FileKinds, AccessOfFilesAndOfTheFolderOfANewFile) {
  // An empty path is refused even when no access is asked, unlike the missing file below.
  EXPECT_FALSE(QVYRff::fileAccess(QString(), 0));
  EXPECT_TRUE(QVYRff::fileAccess(qs(dir.file("missing.ttf")), 0));  // nothing asked
  EXPECT_FALSE(QVYRff::fileAccess(qs(dir.file("missing.ttf")), FileAccess::Read));
  EXPECT_TRUE(QVYRff::fileAccess(qs(dir.file("missing.ttf")), FileAccess::Write));  // its folder is writable
  EXPECT_FALSE(QVYRff::fileAccess(qs(dir.file("no/such/missing.ttf")), FileAccess::Write));
  EXPECT_TRUE(QVYRff::fileAccess(qs(dir.file("b.otf")), FileAccess::Read | FileAccess::Write));
}

TEST_F(FileKinds, ChecksReportWhatIsWrongWithThePath) {
  struct Case {
    std::string name;
    int kind;
    std::string message;  // "%1" stands for the full path
  };
  const std::vector<Case> cases = {
      {"", FileKind::Sfnt, "[ERROR] File not specified."},
      {"missing.ttf", FileKind::Sfnt, "[ERROR] File \"%1\" does not exist."},
      {"folder.ttf", FileKind::Sfnt, "[ERROR] File \"%1\" is not a regular file."},
      {"a.txt", FileKind::Sfnt, "[ERROR] Format of file \"%1\" not supported."},
      {"x.ttc", FileKind::Sfnt, "[ERROR] Format of file \"%1\" not supported."},
      {"b.otf", FileKind::Sfnt, ""},
      {"x.ttc", FileKind::Collection, ""},
  };
  for (const Case& c : cases) {
    // An empty name stays an empty path instead of being joined to the folder, since that case is
    // about no path at all.
    const std::string path = c.name.empty() ? "" : dir.file(c.name);
    std::string expected = c.message;
    if (auto at = expected.find("%1"); at != std::string::npos) expected.replace(at, 2, path);
    // A printed message ends in a newline, while a passing check must print nothing, so the empty
    // expectation stays empty.
    if (!expected.empty()) expected += "\n";
    testing::internal::CaptureStdout();
    // An empty message in the table also means that the check should succeed.
    EXPECT_EQ(QVYRff::checkFile(qs(path), c.kind, FileAccess::Read), c.message.empty()) << c.name;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), expected) << c.name;
  }
}

TEST_F(FileKinds, AFileThatCannotBeReadIsDenied) {
  // Root may read and write any file: the access tests look at the owner's
  // permission bits instead, as an ordinary user's would, so the refusal is
  // checked whoever runs the tests.
  struct OwnerBits {
    OwnerBits() {
      QVYRff::setReadTest([](const QString& p) { return QFileInfo(p).permission(QFileDevice::ReadOwner); });
      QVYRff::setWriteTest([](const QString& p) { return QFileInfo(p).permission(QFileDevice::WriteOwner); });
    }
    // Runs even when a fatal check leaves the test early, so the replaced access tests do not leak
    // into later tests.
    ~OwnerBits() {
      QVYRff::setReadTest(nullptr);
      QVYRff::setWriteTest(nullptr);
    }
  } ownerBits;
  const std::string path = dir.file("b.otf");
  // Leaves the owner write permission only, so reading is refused below while writing is still
  // granted.
  ASSERT_TRUE(QFile::setPermissions(qs(path), QFileDevice::WriteOwner));
  testing::internal::CaptureStdout();
  EXPECT_FALSE(QVYRff::checkFile(qs(path), FileKind::Sfnt, FileAccess::Read));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "[ERROR] File \"" + path + "\" access denied.\n");
  // Write access is asked alone when both flags are given.
  EXPECT_TRUE(QVYRff::checkFile(qs(path), FileKind::Sfnt, FileAccess::Read | FileAccess::Write));
}

}  // namespace

}  // namespace filekind_test
