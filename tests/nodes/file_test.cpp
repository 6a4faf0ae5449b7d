// The file node: change notification and its signals, options, access from
// the file system, save as through a temporary file, and a real font opened
// under a file node with its hmtx records shown by a list node, edited,
// copied, pasted and saved, checked against fontTools.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include "fontlib/basics.h"
#include "fontlib/sfnt.h"
#include "nodes/application.h"
#include "nodes/clipboard.h"
#include "nodes/filekind.h"
#include "tests/nodes/filenode_fixture.h"
#include "tests/support/testsupport.h"

namespace file_test {

namespace {

using fixture::MetricTableNode;
using fixture::TestFile;

const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new synth::QtEnvironment);

QString qs(const std::string& s) { return QString::fromStdString(s); }

// Root may write any file and folder: while one of these lives, the write
// test looks at the owner's permission bit instead, as an ordinary user's
// would, so refusals are checked whoever runs the tests.
struct OwnerWriteBits {
  OwnerWriteBits() {
    QVYRff::setWriteTest([](const QString& p) { return QFileInfo(p).permission(QFileDevice::WriteOwner); });
  }
  ~OwnerWriteBits() { QVYRff::setWriteTest(nullptr); }
};

TEST(FileNode, NotifiedEditsAreLoggedRememberedAndSignalled) {
  TestFile file;
  auto* table = new MetricTableNode(&file, "hmtx", fixture::metrics({{1, 1}, {2, 2}}));
  QSignalSpy paths(&file, qOverload<const char*>(&QVYRffFile::formatChanged));
  QSignalSpy plain(&file, qOverload<>(&QVYRffFile::formatChanged));
  QSignalSpy changed(&file, &QVYRffFile::changedFlagChanged);
  EXPECT_EQ(file.lastChange(), nullptr);
  EXPECT_EQ(file.changeRecord2(), nullptr);

  testing::internal::CaptureStdout();
  fixture::valueAt(&file, "/hmtx/List#0/advanceWidth")->setIntValue(5);
  fixture::valueAt(&file, "/hmtx/List#1/advanceWidth")->setIntValue(6);
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(log,
            "[NOTE] Format has been changed at \"/hmtx/List#0/advanceWidth\".\n"
            "[NOTE] Format has been changed at \"/hmtx/List#1/advanceWidth\".\n");
  EXPECT_EQ(paths.count(), 2);
  EXPECT_EQ(plain.count(), 2);
  EXPECT_EQ(changed.count(), 1);
  ASSERT_NE(file.lastChange(), nullptr);
  EXPECT_STREQ(file.lastChange()->nodepath(), "/hmtx/List#1/advanceWidth");
  EXPECT_FALSE(file.lastChange()->hasRows());
  EXPECT_EQ(table->lastChange(), file.lastChange());
  EXPECT_TRUE(file.isChanged());

  file.resetChangedFlag();
  file.resetChangedFlag();
  EXPECT_EQ(changed.count(), 2);
  EXPECT_FALSE(file.isChanged());

  file.blockSignals(true);
  testing::internal::CaptureStdout();
  file.notifyFormatChange("/hmtx");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "[NOTE] Format has been changed at \"/hmtx\" (signals blocked).\n");
  EXPECT_EQ(paths.count(), 2);
}

TEST(FileNode, OptionsAreCommaSeparatedWordsFoundByAnyPart) {
  TestFile file;
  file.addOption("grxautohint");
  EXPECT_EQ(file.options(), "grxautohint");  // no leading comma
  file.addOption(nullptr);
  file.addOption("grxnohints");
  EXPECT_EQ(file.options(), "grxautohint,grxnohints");
  for (const char* word : {"grxauto", "hint", "grxnohints", "t,g"}) EXPECT_TRUE(file.hasOption(word)) << word;
  EXPECT_FALSE(file.hasOption("grxnocomposite"));
  EXPECT_FALSE(file.hasOption(nullptr));
  file.clearOptions();
  EXPECT_FALSE(file.hasOption("grx"));
}

TEST(FileNode, PathKindAndAccess) {
  quilltest::TempDir dir;
  const std::string path = dir.file("font.otf");
  ASSERT_TRUE(quilltest::writeFile(path, {1, 2, 3, 4}));

  TestFile file(qs(dir.path() + "/./font.otf"), 0);
  EXPECT_EQ(file.filePath(), qs(path));  // absolute and clean
  EXPECT_STREQ(file.localPath(), path.c_str());
  EXPECT_EQ(file.fileName(), "font.otf");
  EXPECT_EQ(file.fileType(), 0);  // until the subclass stores the kind
  file.setFileType(QVYRff::fileType(file.filePath()));
  EXPECT_EQ(file.fileType(), FileKind::Sfnt);
  EXPECT_EQ(file.rootNode(), &file);
  EXPECT_EQ(file.path(), "/");

  EXPECT_EQ(file.access(), 2u);  // access word 0: what the file system allows
  TestFile missing(qs(dir.file("no/such/font.otf")), 0);
  EXPECT_EQ(missing.access(), 0u);
  TestFile fixed(qs(dir.file("no/such/font.otf")), 1);
  EXPECT_EQ(fixed.access(), 1u);  // a set word is not checked against the disk
  EXPECT_TRUE(fixed.isReadOnly());

  // A file its owner may only read: read access alone (also for root, whom
  // the owner-bits test treats as the owner).
  OwnerWriteBits ownerBits;
  ASSERT_TRUE(QFile::setPermissions(file.filePath(), QFileDevice::ReadOwner));
  EXPECT_EQ(file.access(), 1u);
}

TEST(FileNode, ClearDeletesTheTreeAndResetsTheStatus) {
  TestFile file;
  new MetricTableNode(&file, "hmtx", {});
  file.setStatus(QVYRffNode::Status::Failed);
  EXPECT_TRUE(file.clear());
  EXPECT_EQ(file.status(), QVYRffNode::Status::Ok);
  EXPECT_EQ(file.child("hmtx"), nullptr);
  EXPECT_EQ(file.children(QVYRffNode::Always).size(), 0);
}

TEST(FileSaveAs, WritesTheNewFileAndMovesTheNode) {
  quilltest::TempDir dir;
  const std::string original = dir.file("a.otf");
  ASSERT_TRUE(quilltest::writeFile(original, {'o', 'l', 'd'}));
  TestFile file(qs(original), 0);
  file.ensureLoaded();
  file.contents = "new";
  QSignalSpy moved(&file, &QVYRffFile::filePathChanged);

  EXPECT_EQ(file.setFilePath(qs(dir.file("b.otf"))), QVYRffNode::Status::Ok);
  EXPECT_EQ(moved.count(), 1);
  EXPECT_EQ(file.fileName(), "b.otf");
  EXPECT_EQ(quilltest::readFile(dir.file("b.otf")), (std::vector<uint8_t>{'n', 'e', 'w'}));
  EXPECT_EQ(quilltest::readFile(original), (std::vector<uint8_t>{'o', 'l', 'd'}));
  // Nothing but the two files is left in the folder.
  EXPECT_EQ(QDir(qs(dir.path())).entryList(QDir::Files | QDir::Hidden).size(), 2);

  // Replacing an existing file.
  file.contents = "newer";
  EXPECT_EQ(file.setFilePath(qs(original)), QVYRffNode::Status::Ok);
  EXPECT_EQ(quilltest::readFile(original), (std::vector<uint8_t>{'n', 'e', 'w', 'e', 'r'}));
}

TEST(FileSaveAs, AFailedSaveKeepsTheOldPathAndReportsIt) {
  quilltest::TempDir dir;
  TestFile file(qs(dir.file("a.otf")), 3);
  file.ensureLoaded();
  file.contents = "data";
  QSignalSpy moved(&file, &QVYRffFile::filePathChanged);

  // A target in a folder that does not exist: said so, nothing tried.
  const QString nowhere = qs(dir.file("missing/b.otf"));
  testing::internal::CaptureStdout();
  EXPECT_EQ(file.setFilePath(nowhere), QVYRffNode::Status::Failed);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "[ERROR] Folder \"" + dir.file("missing") + "\" does not exist.\n");
  EXPECT_EQ(file.commits, 0);
  EXPECT_EQ(file.fileName(), "a.otf");

  // A target that is no file (a folder): refused with that reason, and the
  // node stays with its file.
  const std::string folder = dir.file("c.otf");
  ASSERT_TRUE(QDir().mkpath(qs(folder)));
  testing::internal::CaptureStdout();
  EXPECT_EQ(file.setFilePath(qs(folder)), QVYRffNode::Status::Failed);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "[ERROR] File \"" + folder + "\" is not a regular file.\n");
  EXPECT_EQ(file.fileName(), "a.otf");
  EXPECT_EQ(moved.count(), 0);
  EXPECT_TRUE(QFileInfo(qs(folder)).isDir());
  EXPECT_EQ(QDir(qs(dir.path())).entryList(QDir::Files | QDir::Hidden).size(), 0);  // no temporary left
}

TEST(FileSaveAs, AReadOnlyFolderIsRefused) {
  OwnerWriteBits ownerBits;
  quilltest::TempDir dir;
  const std::string locked = dir.file("locked");
  ASSERT_TRUE(QDir().mkpath(qs(locked)));
  ASSERT_TRUE(QFile::setPermissions(qs(locked), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
  TestFile file(qs(dir.file("a.otf")), 3);
  testing::internal::CaptureStdout();
  EXPECT_EQ(file.setFilePath(qs(locked + "/b.otf")), QVYRffNode::Status::Failed);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "[ERROR] File \"" + locked + "/b.otf\" access denied.\n");
  EXPECT_EQ(file.fileName(), "a.otf");
  EXPECT_EQ(file.commits, 0);
  EXPECT_FALSE(QFileInfo::exists(qs(locked + "/b.otf")));
  QFile::setPermissions(qs(locked), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// A font opened with the library's reader under a file node; saving writes
// the edited hmtx back with the library's writer.
class FontFile : public TestFile {
 public:
  explicit FontFile(const QString& path) : TestFile(path, 0) {
    setFileType(QVYRff::fileType(path));
    readStatus = SfntRead(&font, localPath());
    TDEntry* entry = nullptr;
    if (readStatus == 0 && SfntFindTable(font, SFNT_TAG('h', 'm', 't', 'x'), &entry)) {
      HmtxMetric* rows = nullptr;
      readStatus = SfntExtIntHmtx(entry->data, font->info->numGlyphs, font->info->numberLongMetrics, &rows,
                                  entry->length);
      if (readStatus == 0) {
        hmtx = new MetricTableNode(this, "hmtx", std::vector<HmtxMetric>(rows, rows + font->info->numGlyphs));
        SfntFreeHmtx(&rows);
      }
    }
    resetChangedFlag();
  }
  ~FontFile() override {
    deleteChildren();
    SfntFree(&font);
  }
  void commit() override {
    QVYRffNode::commit();
    if (!hmtx || !hmtx->isChanged()) return;
    uint8_t* bytes = nullptr;
    uint32_t length = 0;
    SfntStatus s = SfntIntExtHmtx(hmtx->table.rows, uint16_t(hmtx->table.count), font->info->numberLongMetrics,
                                  &bytes, &length);
    if (s == 0) {
      SfntRemoveTable(font, SFNT_TAG('h', 'm', 't', 'x'));
      const TDEntry entry{bytes, SFNT_TAG('h', 'm', 't', 'x'), 0, 0, length};
      s = SfntAddTable(font, &entry);
      if (s != 0) std::free(bytes);
    }
    if (s == 0) s = SfntWrite(font, localPath());
    if (s != 0) {
      QVYRApplication::message(QStringLiteral("[ERROR] SfntWrite() failed with error code %1.").arg(s), true);
      setStatus(Status::Failed);
      return;
    }
    hmtx->setChanged(false);
  }
  SfntFont* font = nullptr;
  SfntStatus readStatus = 0;
  MetricTableNode* hmtx = nullptr;
};

const char* const kAdvanceScript = R"(
import sys
from fontTools.ttLib import TTFont
font = TTFont(sys.argv[1])
order = font.getGlyphOrder()
print(" ".join(str(font['hmtx'].metrics[order[int(i)]][0]) for i in sys.argv[2:]))
)";

std::string advances(const std::string& path, const std::vector<std::string>& glyphs) {
  std::vector<std::string> args{path};
  args.insert(args.end(), glyphs.begin(), glyphs.end());
  int exitCode = -1;
  std::string out = quilltest::runPython(kAdvanceScript, args, &exitCode);
  EXPECT_EQ(exitCode, 0) << out;
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

TEST(FontUnderFileNode, HmtxRowsReadEditCopyPasteAndSaveAgreeWithFontTools) {
  const std::string source = quilltest::requireFont("DejaVuSans.ttf");
  if (source.empty()) return;
  quilltest::TempDir dir;
  const std::string copy = dir.file("DejaVuSans.ttf");
  ASSERT_TRUE(quilltest::writeFile(copy, quilltest::readFile(source)));

  FontFile file(qs(copy));
  ASSERT_EQ(file.readStatus, 0);
  ASSERT_NE(file.hmtx, nullptr);
  EXPECT_EQ(file.fileType(), FileKind::Sfnt);
  EXPECT_FALSE(file.isChanged());

  QVYRffValue* value = fixture::valueAt(&file, "/hmtx/List#12/advanceWidth");
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->text().toStdString(), advances(copy, {"12"}));
  fixture::MetricList* list = file.hmtx->list;
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->count(), int(file.font->info->numGlyphs));
  EXPECT_EQ(list->path(), "/hmtx/List#12");

  // One edit: one notification at the value's path, changed flags set up to
  // the file node.
  QSignalSpy paths(&file, qOverload<const char*>(&QVYRffFile::formatChanged));
  QSignalSpy changed(&file, &QVYRffFile::changedFlagChanged);
  std::vector<QByteArray> seen;
  QObject::connect(&file, qOverload<const char*>(&QVYRffFile::formatChanged),
                   [&](const char* p) { seen.push_back(QByteArray(p)); });
  auto* width = list->child<QVYRffValue>("advanceWidth");
  testing::internal::CaptureStdout();
  width->setIntValue(777);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(paths.count(), 1);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], "/hmtx/List#12/advanceWidth");
  EXPECT_EQ(changed.count(), 1);
  EXPECT_TRUE(file.isChanged());
  for (QVYRffNode* n : std::vector<QVYRffNode*>{width, list, file.hmtx, &file}) EXPECT_TRUE(n->isChanged()) << n->path().constData();

  // Copy rows 10 to 12 through the application clipboard; the copy commits
  // the edit first.
  QVYRClipboard clip;
  list->copySelection(&clip, QVYRffSelection(list->path().constData(), 10, 12));
  ASSERT_EQ(clip.count(), 1);
  const std::vector<HmtxMetric> before = file.hmtx->table.values();
  EXPECT_EQ(before[12].advanceWidth, 777);
  // Without selected rows the rows go to the end.
  testing::internal::CaptureStdout();
  list->pasteSelection(&clip, QVYRffSelection("/hmtx/List"), 1, true);
  std::vector<HmtxMetric> after = file.hmtx->table.values();
  ASSERT_EQ(after.size(), before.size() + 3);
  EXPECT_TRUE(std::equal(after.end() - 3, after.end(), before.begin() + 10));
  EXPECT_EQ(list->count(), int(after.size()));
  list->removeSelection(QVYRffSelection("/hmtx/List", unsigned(before.size()), unsigned(before.size()) + 2), 1, false);
  // With rows selected the pasted rows replace them: rows 10..12 over 0..2.
  list->pasteSelection(&clip, QVYRffSelection("/hmtx/List", 0, 2), 1, false);
  testing::internal::GetCapturedStdout();
  after = file.hmtx->table.values();
  ASSERT_EQ(after.size(), before.size());
  EXPECT_TRUE(std::equal(after.begin(), after.begin() + 3, before.begin() + 10));
  EXPECT_TRUE(std::equal(after.begin() + 3, after.end(), before.begin() + 3));

  // Save as: the library writes the font; fontTools reads the new widths.
  const std::string saved = dir.file("saved.ttf");
  EXPECT_EQ(file.setFilePath(qs(saved)), QVYRffNode::Status::Ok);
  EXPECT_EQ(advances(saved, {"0", "2", "12", "13"}),
            std::to_string(before[10].advanceWidth) + " 777 777 " + std::to_string(before[13].advanceWidth));
  EXPECT_EQ(quilltest::readFile(copy), quilltest::readFile(source));  // the opened file is untouched
}

}  // namespace

}  // namespace file_test
