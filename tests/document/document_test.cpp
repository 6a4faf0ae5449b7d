// The font document and its nodes over real fonts: the tree an opened font
// or collection shows, lazy parsing, write-back of an edited table, the save
// road and its failures, whole tables through the clipboard, removal and the
// directory fix-up, the text dump, and the list range operations.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <cstring>
#include <fstream>

#include "document/dirnodes.h"
#include "document/grxnodes.h"
#include "document/mainnode.h"
#include "document/otf.h"
#include "document/tabfactory.h"
#include "document/tabnode.h"
#include "document/ttcnodes.h"
#include "fontlib/basics.h"
#include "grx/grx.h"
#include "grx/grxautohint.h"
#include "grx/grxcff.h"
#include "listing/ttdump.h"
#include "nodes/clipboard.h"
#include "nodes/selection.h"
#include "tests/document/document_fixture.h"
#include "tests/document/fontdoc.h"

namespace document_test {

namespace {

using doctest::compareWithFontTools;
using doctest::useWordNode;
using quilltest::FontDoc;
using doctest::WordTableNode;

// The initializer runs before main, so the Qt environment is registered by the time the tests
// start. GoogleTest takes ownership of the object, which is why it must not be deleted here.
const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new doctest::QtEnvironment);

// An absolute path to a system font. The collection test checks for it and skips on machines that
// lack it.
const char* const kCjk = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

// LoadFirst makes the node read its children before they are listed. The children themselves stay
// unloaded, which the laziness check in the first test relies on.
std::vector<std::string> childNames(QVYRffNode* node) {
  std::vector<std::string> out;
  for (QVYRffNode* c : node->children(QVYRffNode::LoadFirst | QVYRffNode::Always)) out.push_back(c->name());
  return out;
}

// Gives null both for a path that leads nowhere and for a node that is not a value. Many callers
// dereference the result directly, so a mistyped path crashes the test instead of failing an
// assertion. Paths starting with a slash are looked up from the document, the others from a font
// node.
QVYRffValue* value(QVYRffNode* from, const char* path) { return qobject_cast<QVYRffValue*>(from->findNode(path)); }

TEST(FontDocument, SingleFontShowsDirectoryNodesThenOneNodePerTableInTagOrder) {
  // The tests that save use f.path as the document's own file, and f.dir as the folder for
  // additional output.
  FontDoc f(quilltest::requireFont("DejaVuSans.ttf"));
  ASSERT_EQ(childNames(f.doc.get()), (std::vector<std::string>{"OTF"}));
  EXPECT_EQ(f.doc->fileType(), 9);
  QVYRffOTFMainNode* font = f.font();
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(f.doc->fontNode(5), font);  // a single font is "/OTF" whatever the index

  const std::vector<std::string> names = childNames(font);
  // Two directory nodes come first, then the 20 tables that numTables reports below. Tag order is
  // byte order, so the capitals come before the small letters and OS2 stands ahead of cmap.
  const std::vector<std::string> expected{"TDHeader", "TDEntry", "FFTM", "GDEF", "GPOS", "GSUB", "MATH", "OS2",
                                          "cmap",     "cvt ",    "fpgm", "gasp", "glyf", "head", "hhea", "hmtx",
                                          "kern",     "loca",    "maxp", "name", "post", "prep"};
  EXPECT_EQ(names, expected);

  // Opening parsed nothing: no table node has loaded its children.
  for (QVYRffNode* c : font->children(QVYRffNode::Always)) {
    // The cast picks out the table nodes; other children may be loaded already without breaking
    // the rule tested here.
    if (qobject_cast<QVYRffOTFTabNode*>(c)) { EXPECT_FALSE(c->isLoaded()) << c->name(); }
  }

  // The directory, read only.
  EXPECT_EQ(value(font, "TDHeader/version")->intValue(), 0x00010000);
  EXPECT_TRUE(value(font, "TDHeader/version")->isHex());
  EXPECT_EQ(value(font, "TDHeader/numTables")->intValue(), 20);
  auto* list = qobject_cast<QVYRffOTFTDList*>(font->child("TDEntry"));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->count(), 20);
  // Rows count from zero in tag order: FFTM is 0, GDEF 1, GPOS 2, GSUB 3, and further down cmap is
  // 6 and 'cvt ' 7. The cast makes the signed value comparable with the unsigned tag.
  EXPECT_EQ(uint32_t(value(font, "TDEntry#3/tag")->intValue()), SFNT_TAG('G', 'S', 'U', 'B'));
  EXPECT_EQ(uint32_t(value(font, "TDEntry#7/tag")->intValue()), SFNT_TAG('c', 'v', 't', ' '));
  for (const char* p : {"TDHeader/version", "TDHeader/rangeShift", "TDEntry#0/tag", "TDEntry#0/checkSum",
                        "TDEntry#0/offset", "TDEntry#0/length"})
    EXPECT_TRUE(value(font, p)->isReadOnly()) << p;

  // Node classes by tag; 'OS/2' keeps its tag under the name "OS2".
  auto* os2 = qobject_cast<QVYRffOTFTabNode*>(font->child("OS2"));
  ASSERT_NE(os2, nullptr);
  EXPECT_EQ(os2->tag(), SFNT_TAG('O', 'S', '/', '2'));
  EXPECT_NE(qobject_cast<QVYRffOTFExtTable*>(font->child("MATH")), nullptr);
  // Tags are four bytes long, and the trailing space is part of both the tag and the node name. A
  // lookup for "cvt" without it would not match.
  EXPECT_EQ(qobject_cast<QVYRffOTFTabNode*>(font->child("cvt "))->tag(), SFNT_TAG('c', 'v', 't', ' '));
}

TEST(FontDocument, LoadFailuresAndOtherKindsLeaveNoChild) {
  quilltest::TempDir dir;
  const std::string junk = dir.file("junk.ttf");
  // Six bytes hold a valid version and a table count of 9, then the file ends. The header
  // therefore promises a directory that is not there, and the read has to fail.
  quilltest::writeFile(junk, {0, 1, 0, 0, 0, 9});
  testing::internal::CaptureStdout();
  // The constructor itself reads the file and prints the errors, so the capture has to start
  // before this line.
  QVYRffOTF bad(QString::fromStdString(junk));
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("[ERROR] SfntRead() failed with error code"), std::string::npos) << log;
  EXPECT_NE(log.find("[ERROR] Failed to read sfnt font file \"" + junk + "\"."), std::string::npos) << log;
  EXPECT_TRUE(childNames(&bad).empty());
  EXPECT_EQ(bad.fontNode(0), nullptr);

  testing::internal::CaptureStdout();
  // No file of this name is ever written to the folder. A kind of file the document does not
  // handle is turned down with an error code alone, without a message.
  QVYRffOTF other(QString::fromStdString(dir.file("notes.txt")));
  EXPECT_EQ(other.load(), SFNT_ERR_BAD_DATA);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_TRUE(childNames(&other).empty());
}

TEST(FontDocument, CollectionShowsHeaderAndOneFontNodePerFont) {
  if (!QFile::exists(kCjk)) GTEST_SKIP() << "no CJK collection";
  testing::internal::CaptureStdout();
  QVYRffOTF doc(QString::fromLatin1(kCjk), 1);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(doc.fileType(), 10);
  ASSERT_EQ(childNames(&doc), (std::vector<std::string>{"TTC"}));
  QVYRffNode* ttc = doc.child("TTC");
  const std::vector<std::string> names = childNames(ttc);
  // One header node plus ten fonts. Node names count from 1 while font indices count from 0, so
  // fontNode(2) below is OTF3 and OTF10 has index 9.
  ASSERT_EQ(names.size(), 11u);
  EXPECT_EQ(names[0], "TTCHeader");
  EXPECT_EQ(names[1], "OTF1");
  EXPECT_EQ(names[10], "OTF10");
  EXPECT_EQ(value(ttc, "TTCHeader/numFonts")->intValue(), 10);
  EXPECT_TRUE(value(ttc, "TTCHeader/Version")->isReadOnly());

  QVYRffOTFMainNode* third = doc.fontNode(2);
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->path(), "/TTC/OTF3");
  EXPECT_EQ(third->fontIndex(), 2u);
  EXPECT_EQ(otfMainNode(&doc, 2), third);
  // Below a font node the font is that one, whatever index is asked for.
  EXPECT_EQ(otfMainNode(doc.findNode("/TTC/OTF2/TDEntry"), 7)->path(), "/TTC/OTF2");
  // A font with CFF outlines carries the tag 'OTTO' where a TrueType font has 0x00010000.
  EXPECT_EQ(uint32_t(value(third, "TDHeader/version")->intValue()), SFNT_TAG('O', 'T', 'T', 'O'));

  // Opening copied no shared table; removing a shared table from one font
  // leaves the others sharing the same bytes.
  TDEntry* base1 = nullptr;
  ASSERT_EQ(doc.fontNode(0)->findTable(SFNT_TAG('B', 'A', 'S', 'E'), &base1), SFNT_OK);
  ASSERT_TRUE(doc.tableShared(doc.fontNode(0)->sfntFont(), SFNT_TAG('B', 'A', 'S', 'E')));
  // Both the address and a copy of the bytes are kept. The address shows that the other fonts
  // still share one block, and the copy shows that the removal did not alter what is in it.
  const uint8_t* sharedBase = base1->data;
  const std::vector<uint8_t> baseBytes(base1->data, base1->data + base1->length);
  testing::internal::CaptureStdout();
  doc.setAccess(3);
  doc.removeSelection(QVYRffSelection("/TTC/OTF2/BASE"), 1, true);
  testing::internal::GetCapturedStdout();
  TDEntry* base = nullptr;
  // OTF2 is index 1, so this is the one font that lost its entry.
  EXPECT_EQ(doc.fontNode(1)->findTable(SFNT_TAG('B', 'A', 'S', 'E'), &base), kTableNotFound);
  // The neighbours on both sides of the changed font, and the last font of the collection.
  for (uint32_t i : {0u, 2u, 9u}) {
    ASSERT_EQ(doc.fontNode(i)->findTable(SFNT_TAG('B', 'A', 'S', 'E'), &base), SFNT_OK) << i;
    EXPECT_EQ(base->data, sharedBase) << i;
    EXPECT_EQ(std::vector<uint8_t>(base->data, base->data + base->length), baseBytes) << i;
  }

  // A rebuild keeps the font node objects.
  QVYRffNode* before = doc.findNode("/TTC/OTF2");
  // The same pointer must come back after the rebuild, so code that holds a font node across a
  // reload does not end up with a dangling one.
  ttc->invalidateChildren();
  ttc->ensureLoaded();
  EXPECT_EQ(doc.findNode("/TTC/OTF2"), before);
}

TEST(TableNodes, EditedTableIsWrittenBackAndOnlyThatValueChanges) {
  FontDoc f(quilltest::requireFont("DejaVuSans.ttf"));
  // The word node shows the table as 16-bit words w0, w1, w2 and so on below Struct. It has to be
  // in place before such a path is looked up.
  WordTableNode* gasp = useWordNode(f.font(), "gasp");
  QVYRffValue* w2 = value(f.doc.get(), "/OTF/gasp/Struct/w2");
  ASSERT_NE(w2, nullptr);
  const int old = w2->intValue();
  testing::internal::CaptureStdout();
  w2->setIntValue(old + 1);
  EXPECT_TRUE(gasp->isChanged());
  const std::string out = f.dir.file("edited.ttf");
  // Setting a new path also saves the document there. The file at f.path stays as it was and
  // serves as the reference for the comparisons below.
  EXPECT_EQ(f.doc->setFilePath(QString::fromStdString(out)), QVYRffNode::Status::Ok);
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("[NOTE] Intern to extern conversion of 'gasp' table successfully done."), std::string::npos);
  // A successful save clears the change mark on the table as well as on the document.
  EXPECT_FALSE(gasp->isChanged());
  EXPECT_FALSE(f.doc->isChanged());

  // The table named last is the one allowed to differ; the verdict is still OK although gasp was
  // edited.
  EXPECT_EQ(compareWithFontTools(f.path, out, "gasp"), "OK");
  int code = -1;
  // The reader hands out the raw table bytes, so the comparison does not depend on how fontTools
  // interprets gasp. Word w2 occupies bytes 4 and 5, high byte first. Adding one changes byte 5
  // alone, unless that byte was 0xFF and carried into byte 4.
  const std::string ranges = quilltest::runPython(
      "import sys\nfrom fontTools.ttLib import TTFont\n"
      "a, b = TTFont(sys.argv[1]).reader['gasp'], TTFont(sys.argv[2]).reader['gasp']\n"
      "print(len(a) == len(b), [i for i in range(len(a)) if a[i] != b[i]])\n",
      {f.path, out}, &code);
  EXPECT_EQ(ranges, "True [5]\n");  // only the low byte of the third word
}

TEST(TableNodes, UneditedTablesAreWrittenByteForByteWithoutConversion) {
  FontDoc f(quilltest::requireFont("DejaVuSans.ttf"));
  useWordNode(f.font(), "gasp");
  // Looking up the value forces the table to be parsed. That separates a parsed table from an
  // edited one: reading must not be enough to cause a conversion.
  ASSERT_NE(value(f.doc.get(), "/OTF/gasp/Struct/w0"), nullptr);  // parsed, not edited
  f.doc->findNode("/OTF/MATH")->ensureLoaded();
  const std::string out = f.dir.file("same.ttf");
  testing::internal::CaptureStdout();
  EXPECT_EQ(f.doc->setFilePath(QString::fromStdString(out)), QVYRffNode::Status::Ok);
  const std::string log = testing::internal::GetCapturedStdout();
  // Equal bytes alone would not prove the point, since a conversion could happen to give the same
  // result. The missing log line shows that no conversion took place.
  EXPECT_EQ(log.find("Intern to extern conversion of 'gasp'"), std::string::npos) << log;
  EXPECT_EQ(log.find("Intern to extern conversion of 'MATH'"), std::string::npos) << log;
  EXPECT_EQ(compareWithFontTools(f.path, out), "OK");
}

TEST(SaveRoad, FailedRebuildStopsTheSaveAndKeepsTheEdits) {
  FontDoc f(quilltest::requireFont("DejaVuSans.ttf"));
  WordTableNode* gasp = useWordNode(f.font(), "gasp");
  // Taken before the commit, because commit writes to f.path itself.
  const std::vector<uint8_t> before = quilltest::readFile(f.path);
  testing::internal::CaptureStdout();
  // The edit is needed for the failure to occur at all: a table without changes is saved without
  // being rebuilt, and failBuild would have no effect.
  value(f.doc.get(), "/OTF/gasp/Struct/w2")->setIntValue(7);
  gasp->failBuild = true;
  f.doc->commit();
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("[ERROR] Intern to extern conversion of 'gasp' table failed with error code 7022."),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("was not written"), std::string::npos) << log;
  EXPECT_EQ(f.doc->status(), QVYRffNode::Status::Failed);
  // A failed save leaves the old file byte for byte and loses nothing in memory. The document and
  // the table both stay marked as changed and the typed value is still there, so the user can try
  // again.
  EXPECT_EQ(quilltest::readFile(f.path), before);
  EXPECT_TRUE(f.doc->isChanged());
  EXPECT_TRUE(gasp->isChanged());
  EXPECT_EQ(value(f.doc.get(), "/OTF/gasp/Struct/w2")->intValue(), 7);

  // Once the table builds again the same edit is saved.
  gasp->failBuild = false;
  testing::internal::CaptureStdout();
  f.doc->commit();
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(f.doc->status(), QVYRffNode::Status::Ok);
  // The commit has just overwritten f.path, so the reference has to be the font that requireFont
  // finds.
  EXPECT_EQ(compareWithFontTools(quilltest::requireFont("DejaVuSans.ttf"), f.path, "gasp"), "OK");
}

TEST(SaveRoad, WriteFailureIsReportedAndTheFileNodeKeepsItsPath) {
  FontDoc f(quilltest::requireFont("DejaVuSans.ttf"));
  const auto before = quilltest::readFile(f.path);
  // The target passes the checks made before the save; the disk then fails
  // the writing itself.
  SfntSetWriteHook([](const void*, size_t, FILE*) -> size_t { return 0; });
  // The hook stands in for the file write and reports zero items written each time, as a full disk
  // would.
  testing::internal::CaptureStdout();
  f.doc->commit();
  const std::string log = testing::internal::GetCapturedStdout();
  // The hook is shared by the whole process. It is taken out right after the commit, before the
  // checks, so that no later save in this run fails because of it.
  SfntSetWriteHook(nullptr);
  EXPECT_NE(log.find("[ERROR] SfntWrite() failed with error code"), std::string::npos) << log;
  EXPECT_NE(log.find("[ERROR] Failed to write OpenType font file"), std::string::npos) << log;
  EXPECT_EQ(f.doc->status(), QVYRffNode::Status::Failed);
  EXPECT_EQ(f.doc->filePath().toStdString(), f.path);
  // The target must not be truncated or half written when the writing breaks off.
  EXPECT_EQ(quilltest::readFile(f.path), before);
}

TEST(SaveRoad, RenameToEmptyPathFailsTheNextWriteBeforeTouchingFiles) {
  FontDoc f(quilltest::requireFont("DejaVuSans.ttf"));
  // An empty name ends up as a null path in the font structure, and write() then refuses with
  // SFNT_ERR_BAD_DATA.
  f.doc->setFileName(QString());
  EXPECT_EQ(f.doc->sfntFont()->path, nullptr);
  testing::internal::CaptureStdout();
  EXPECT_EQ(f.doc->write(), SFNT_ERR_BAD_DATA);
  testing::internal::GetCapturedStdout();
}

TEST(SaveRoad, ModifiedStampIsNowUnlessTheUserTypedADate) {
  FontDoc f(quilltest::requireFont("DejaVuSans.ttf"));
  // Taken before the commit, so it is the lower bound for the stamp. The upper bound allows 60
  // seconds for a slow machine.
  const qint64 before = QVYRffOTF::currentLongDateTime();
  testing::internal::CaptureStdout();
  f.doc->commit();
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(f.doc->status(), QVYRffNode::Status::Ok);
  int code = -1;
  const std::string stamp = quilltest::runPython(
      "import sys\nfrom fontTools.ttLib import TTFont\nprint(TTFont(sys.argv[1])['head'].modified)\n", {f.path},
      &code);
  // stoll throws if Python printed something other than a number, so a broken script fails the
  // test here instead of passing as a zero date.
  const qint64 written = std::stoll(stamp);
  EXPECT_GE(written, before);
  EXPECT_LE(written, before + 60);

  // A font whose date the user typed keeps it, save after save.
  QVYRffValue* modified = value(f.doc.get(), "/OTF/head/Struct/modified");
  if (!modified) GTEST_SKIP() << "head has no record node";
  testing::internal::CaptureStdout();
  // The value needs more than 32 bits: the high word is 1 and the low word is E0123456. A path
  // that cut the date to 32 bits would lose the leading 1.
  modified->setLongValue(0x00000001E0123456LL);
  EXPECT_TRUE(f.font()->isModifiedByUser());
  f.doc->commit();
  // The second commit shows that the first one did not clear the mark set by typing the date. If
  // it had, this save would put the current time in its place.
  f.doc->commit();
  testing::internal::GetCapturedStdout();
  // Bytes 28 to 35 of head hold the modified date. They are read raw and printed as hex, so the
  // full stored width is compared.
  const std::string kept = quilltest::runPython(
      "import sys\nfrom fontTools.ttLib import TTFont\nprint(TTFont(sys.argv[1]).reader['head'][28:36].hex())\n",
      {f.path}, &code);
  EXPECT_EQ(kept, "00000001e0123456\n");  // all 64 bits
}

TEST(Clipboard, TableCopiedFromOneFontLandsInTagOrderInAnother) {
  FontDoc source(quilltest::requireFont("DejaVuSans.ttf"));
  const std::string libPath = quilltest::findFont("LiberationSans-Regular.ttf");
  if (libPath.empty()) GTEST_SKIP() << "no Liberation Sans";
  FontDoc target(libPath);
  QVYRClipboard clip;
  testing::internal::CaptureStdout();
  // The clipboard entry is named with the path of the copied node, and pasting goes by that name
  // to tell what the entry holds.
  source.doc->copySelection(&clip, QVYRffSelection("/OTF/MATH"));
  ASSERT_EQ(clip.count(), 1);
  EXPECT_STREQ(clip.lastName(), "/OTF/MATH");

  // Rows of a list are no table; a table pastes on any font node.
  QVYRffOTFMainNode* font = target.font();
  EXPECT_TRUE(font->canPaste(&clip, QVYRffSelection("/OTF")));
  // The target must not have the table beforehand, or the test would show a replacement and not an
  // insertion.
  EXPECT_EQ(font->child("MATH"), nullptr);
  target.doc->pasteSelection(&clip, QVYRffSelection("/OTF"), 1, true);
  testing::internal::GetCapturedStdout();
  std::vector<std::string> names = childNames(font);
  // MATH belongs between GSUB and OS2, since M lies between G and O. Appending the new entry at
  // the end of the directory would break the tag order.
  auto at = std::find(names.begin(), names.end(), "MATH");
  ASSERT_NE(at, names.end());
  EXPECT_EQ(*(at - 1), "GSUB");
  EXPECT_EQ(*(at + 1), "OS2");
  // The fix-up of the paste computed the entry's checksum and offset.
  EXPECT_NE(value(font, "TDEntry#4/checkSum")->intValue(), 0);

  const std::string out = target.dir.file("with-math.ttf");
  testing::internal::CaptureStdout();
  EXPECT_EQ(target.doc->setFilePath(QString::fromStdString(out)), QVYRffNode::Status::Ok);
  testing::internal::GetCapturedStdout();
  int code = -1;
  // With checkChecksums=2 fontTools raises an error on a wrong checksum instead of logging it. A
  // bad entry for MATH would therefore leave the expected line unprinted.
  const std::string same = quilltest::runPython(
      "import sys\nfrom fontTools.ttLib import TTFont\n"
      "a, b = TTFont(sys.argv[1]), TTFont(sys.argv[2], checkChecksums=2)\n"
      "print(a.reader['MATH'] == b.reader['MATH'], list(b.reader.keys()).index('MATH'))\n",
      {source.path, out}, &code);
  EXPECT_EQ(same, "True 4\n");
}

TEST(Clipboard, PastedBytesReplaceAnOpenTableWhichParsesThemAnew) {
  FontDoc a(quilltest::requireFont("DejaVuSans.ttf"));
  FontDoc b(quilltest::requireFont("DejaVuSerif.ttf"));
  WordTableNode* gaspA = useWordNode(a.font(), "gasp");
  WordTableNode* gaspB = useWordNode(b.font(), "gasp");
  // This makes b parse its own gasp before the paste. Without it the test would not show that data
  // already parsed is dropped when new bytes arrive.
  ASSERT_NE(value(b.doc.get(), "/OTF/gasp/Struct/w0"), nullptr);
  testing::internal::CaptureStdout();
  value(a.doc.get(), "/OTF/gasp/Struct/w3")->setIntValue(4);
  QVYRClipboard clip;
  // The copy commits first, so the clipboard holds the edited table.
  a.doc->copySelection(&clip, QVYRffSelection("/OTF/gasp"));
  b.doc->pasteSelection(&clip, QVYRffSelection("/OTF"), 1, true);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(b.font()->child("gasp"), gaspB);  // the node stays, with new data
  // The value is looked up again after the paste instead of being held across it, because the
  // nodes below the table are rebuilt from the new bytes.
  EXPECT_EQ(value(b.doc.get(), "/OTF/gasp/Struct/w3")->intValue(), 4);
  EXPECT_EQ(gaspA->words->values, gaspB->words->values);
}

TEST(FontNode, RemovingATableDropsItsEntryAndNodeAndFixesTheDirectory) {
  FontDoc f(quilltest::requireFont("DejaVuSans.ttf"));
  QVYRffOTFMainNode* font = f.font();
  font->ensureLoaded();
  ASSERT_NE(font->child("FFTM"), nullptr);
  EXPECT_TRUE(font->child("FFTM")->canRemove(nullptr, QVYRffSelection("/OTF/FFTM")));
  testing::internal::CaptureStdout();
  f.doc->removeSelection(QVYRffSelection("/OTF/FFTM"), 1, true);
  testing::internal::GetCapturedStdout();
  font->ensureLoaded();
  EXPECT_EQ(font->child("FFTM"), nullptr);
  EXPECT_EQ(value(font, "TDHeader/numTables")->intValue(), 19);
  TDHeader* h = font->sfntFont()->header;
  // The first table follows the directory directly: 12 header bytes plus 16 for each of 19 entries
  // gives 316, where 20 entries gave 332. FFTM was row 0, so entries[0] is now GDEF.
  EXPECT_EQ(h->entries[0].offset, 12u + 16u * 19u);
  EXPECT_EQ(h->entries[0].checkSum, SfntCalcTableChecksum(h->entries[0].data, h->entries[0].length));
  // Tables start on four-byte boundaries, so the next offset adds the rounded length: a table of 5
  // bytes would take up 8. The stored length itself stays unrounded.
  EXPECT_EQ(h->entries[1].offset, h->entries[0].offset + uint32_t(SfntRound4(h->entries[0].length)));
}

TEST(FontNode, TextDumpListsTheDirectoryAndTablesWithoutListingSayNotYet) {
  FontDoc f(quilltest::requireFont("DejaVuSans.ttf"));
  const std::string file = f.dir.file("dump.txt");
  // The file is opened anew on each call, because every dump below writes to the same name.
  auto readText = [&] {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  ASSERT_TRUE(f.doc->dumpText(file.c_str()));
  std::string text = readText();
  EXPECT_NE(text.find("True Type Table Listing"), std::string::npos);
  EXPECT_NE(text.find("\n   MATH    "), std::string::npos);

  ASSERT_TRUE(f.doc->findNode("/OTF/MATH")->dumpText(file.c_str()));
  text = readText();
  EXPECT_NE(text.find("True Type Table Listing"), std::string::npos);
  const std::string note = "[NOTE] ttdump( /OTF/MATH ) not yet implemented";
  // The note has to be the very end of the text. This check must stop the test if the text is
  // shorter, since the subtraction below would wrap around and substr would throw.
  ASSERT_GE(text.size(), note.size());
  EXPECT_EQ(text.substr(text.size() - note.size()), note);

  ASSERT_TRUE(f.doc->findNode("/OTF/gasp")->dumpText(file.c_str()));
  EXPECT_NE(readText().find("'gasp'"), std::string::npos);

  testing::internal::CaptureStdout();
  // The folder does not exist, so the file cannot be created. The dump returns false and prints
  // the error code.
  EXPECT_FALSE(f.font()->dumpText("/nonexistent-folder/x.txt"));
  EXPECT_NE(testing::internal::GetCapturedStdout().find("failed with error code 10."), std::string::npos);
}

TEST(FontNode, TextDumpAfterASaveListsTheSavedFilesDirectory) {
  FontDoc f(quilltest::requireFont("DejaVuSans.ttf"));
  useWordNode(f.font(), "gasp");
  // The edit makes the saved directory differ from the one first read, at least in the checksum of
  // gasp. A dump that still showed the old directory would be caught.
  value(f.doc.get(), "/OTF/gasp/Struct/w2")->setIntValue(9);
  const std::string saved = f.dir.file("saved.ttf");
  testing::internal::CaptureStdout();
  EXPECT_EQ(f.doc->setFilePath(QString::fromStdString(saved)), QVYRffNode::Status::Ok);
  testing::internal::GetCapturedStdout();
  const std::string file = f.dir.file("dump.txt");
  ASSERT_TRUE(f.doc->dumpText(file.c_str()));
  // The directory rows of the dump against fontTools' reading of the file.
  int code = -1;
  // A directory row is three spaces, the tag, offset and length in decimal, and the checksum in
  // capital hex digits. Tags are stripped before the lookup because the pattern drops the space in
  // 'cvt '. Comparing the row count also catches rows for tables that the file does not have.
  const std::string out = quilltest::runPython(
      "import sys, re\nfrom fontTools.ttLib import TTFont\n"
      "tables = TTFont(sys.argv[1]).reader.tables\n"
      "rows = {}\n"
      "for line in open(sys.argv[2], encoding='latin-1'):\n"
      "    m = re.match(r'^   (\\S{1,4}) *\\s+(\\d+)\\s+(\\d+)\\s+([0-9A-F]+)$', line)\n"
      "    if m: rows[m.group(1)] = (int(m.group(2)), int(m.group(3)), int(m.group(4), 16))\n"
      "bad = [t for t, e in tables.items() if rows.get(t.strip()) != (e.offset, e.length, e.checkSum)]\n"
      "print('OK' if not bad and len(rows) == len(tables) else 'differ: %s (%d rows)' % (bad, len(rows)))\n",
      {saved, file}, &code);
  EXPECT_EQ(out, "OK\n");
}

TEST(FontNode, LayoutListingsNameGlyphsAsTheFontDoes) {
  FontDoc f(quilltest::requireFont("DejaVuSans.ttf"));
  const std::string file = f.dir.file("gpos.txt");
  ASSERT_TRUE(f.doc->findNode("/OTF/GPOS")->dumpText(file.c_str()));
  std::ifstream in(file);
  const std::string text(std::istreambuf_iterator<char>(in), {});
  // Glyph 36 is 'A' in the font's post table; the table is gone afterwards.
  EXPECT_NE(text.find(" 36 <A>"), std::string::npos);
  // The numbered form must be absent too, so a listing that uses the name in one place and falls
  // back to the number in another fails.
  EXPECT_EQ(text.find("<GID36>"), std::string::npos);
  EXPECT_EQ(listingGlyphNames, nullptr);
}

TEST(KeptBytes, BuildPadsToFourBytesAndReportsTheUnpaddedLength) {
  // The node works without a document: it has no parent and takes its tag from its name.
  QVYRffOTFExtTable node(nullptr, "DSIG");
  EXPECT_EQ(node.tag(), SFNT_TAG('D', 'S', 'I', 'G'));
  const uint8_t five[] = {1, 2, 3, 4, 5};
  ASSERT_EQ(node.parseExtern(five, 5), SFNT_OK);
  uint8_t* data = nullptr;
  uint32_t size = 0;
  ASSERT_EQ(node.buildExtern(&data, &size), SFNT_OK);
  EXPECT_EQ(size, 5u);
  // Eight bytes are read although the reported size is 5. This relies on the block being filled up
  // with zeros to a multiple of four.
  EXPECT_EQ(std::vector<uint8_t>(data, data + 8), (std::vector<uint8_t>{1, 2, 3, 4, 5, 0, 0, 0}));
  // The caller owns the block that buildExtern returns and releases it with free.
  std::free(data);
  node.freeIntern();
  // Building with nothing held is no error. The pointer still has the address freed above, so the
  // null check below also shows that buildExtern sets it itself.
  ASSERT_EQ(node.buildExtern(&data, &size), SFNT_OK);
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(size, 0u);
}

// A table handed over unpadded (the glyph table's writer makes glyf tables
// of any length) is taken as a padded copy: the file writer sums and writes
// whole words and must not read past the block.
TEST(KeptBytes, ReplacedTableOfOddLengthIsPaddedForTheWriter) {
  FontDoc f(quilltest::requireFont("DejaVuSans.ttf"));
  f.font()->ensureLoaded();
  auto* gasp = qobject_cast<QVYRffOTFTabNode*>(f.font()->child("gasp"));
  ASSERT_NE(gasp, nullptr);
  // Nine bytes: version 1, one range, its limit 0xFFFF and flags 0x000F, then one extra byte that
  // makes the length odd.
  const uint8_t table[] = {0, 1, 0, 1, 0xFF, 0xFF, 0, 0x0F, 9};  // one range, one trailing byte
  auto* block = static_cast<uint8_t*>(std::malloc(sizeof table));
  std::memcpy(block, table, sizeof table);
  testing::internal::CaptureStdout();
  // The node takes over the malloc'd block, so the test does not free it. Its size is exactly 9
  // bytes, with no room for padding.
  ASSERT_EQ(gasp->replaceExternTable(SFNT_TAG('g', 'a', 's', 'p'), block, sizeof table), SFNT_OK);
  const uint8_t* data = nullptr;
  uint32_t size = 0;
  ASSERT_EQ(gasp->externTableData(&data, &size), SFNT_OK);
  EXPECT_EQ(size, sizeof table);
  // Twelve bytes are read, 9 rounded up to a multiple of four. The size checked above is still 9,
  // so the padding does not count as table data.
  EXPECT_EQ(std::vector<uint8_t>(data, data + 12), (std::vector<uint8_t>{0, 1, 0, 1, 0xFF, 0xFF, 0, 0x0F, 9, 0, 0, 0}));
  const std::string out = f.dir.file("odd.ttf");
  EXPECT_EQ(f.doc->setFilePath(QString::fromStdString(out)), QVYRffNode::Status::Ok);
  testing::internal::GetCapturedStdout();
  const std::vector<std::vector<uint8_t>> written = quilltest::tablesOf(out, SFNT_TAG('g', 'a', 's', 'p'));
  ASSERT_EQ(written.size(), 1u);
  // The length in the saved directory is the unpadded one, so the table reads back with its 9
  // bytes and no zeros added.
  EXPECT_EQ(written[0], std::vector<uint8_t>(table, table + sizeof table));
}

TEST(TableNodes, DamagedTableReportsOnceShowsNothingAndKeepsItsBytes) {
  FontDoc f(quilltest::requireFont("DejaVuSans.ttf"));
  // An odd length cannot be read as words.
  TDEntry* fftm = nullptr;
  ASSERT_EQ(f.font()->findTable(SFNT_TAG('F', 'F', 'T', 'M'), &fftm), SFNT_OK);
  // The length must be even to begin with; otherwise taking one off would make it readable as
  // words again.
  ASSERT_EQ(fftm->length % 2, 0u);
  // The entry in memory is shortened before the word node parses the table; the file on disk is
  // not touched.
  fftm->length -= 1;
  WordTableNode* node = useWordNode(f.font(), "FFTM");
  testing::internal::CaptureStdout();
  node->ensureLoaded();
  const std::string log = testing::internal::GetCapturedStdout();
  // The whole output is compared, not searched, so a second report of the same failure would break
  // the test.
  EXPECT_EQ(log, "[ERROR] Extern to intern conversion of 'FFTM' table failed with error code 7006.\n");
  EXPECT_EQ(node->status(), QVYRffNode::Status::Failed);
  EXPECT_TRUE(childNames(node).empty());
  EXPECT_EQ(node->intern(), nullptr);
}

TEST(Paths, FontPartsAndTableTags) {
  struct Case {
    const char* path;
    uint32_t tag;
  };
  // Tag 0 means that the path does not name a whole table: it goes deeper, lacks the font number
  // below TTC, or has a name that is no tag. Each tag has one accepted spelling. "he%61d" fails
  // because 'a' needs no escape, "%2f" because the digits must be capitals, and "OS%2F2" because
  // that table is named OS2. The leading slash may be missing.
  for (const Case& c : std::vector<Case>{{"/TTC/OTF2/OS2", SFNT_TAG('O', 'S', '/', '2')},
                                         {"OTF/cvt ", SFNT_TAG('c', 'v', 't', ' ')},
                                         {"/OTF/head", SFNT_TAG('h', 'e', 'a', 'd')},
                                         {"/OTF/head/Struct", 0},
                                         {"/OTF/hmtx/List#3", 0},
                                         {"/TTC/OTF/head", 0},
                                         {"/OTF/ab", 0},
                                         // Bytes a path cannot hold are written "%XX", once.
                                         {"/OTF/OS%2Fg", SFNT_TAG('O', 'S', '/', 'g')},
                                         {"/OTF/a%23b%25", SFNT_TAG('a', '#', 'b', '%')},
                                         {"/OTF/OS%2fg", 0},
                                         {"/OTF/he%61d", 0},
                                         {"/OTF/OS%2F2", 0},
                                         {"/OTF/head%20", 0},
                                         {"/OTF/%0", 0}})
    EXPECT_EQ(tagOfTablePath(c.path), c.tag) << c.path;

  // The collection prefix with its font number becomes "/OTF", and the rest, row number included,
  // stays. Paths that do not begin with a numbered font of a collection come back unchanged.
  EXPECT_EQ(normalizeFontPath("/TTC/OTF12/hmtx/List#5"), "/OTF/hmtx/List#5");
  EXPECT_EQ(normalizeFontPath("/OTF/head"), "/OTF/head");
  EXPECT_EQ(normalizeFontPath("/TTC/TTCHeader"), "/TTC/TTCHeader");
  EXPECT_EQ(normalizeFontPath("x/OTF/head"), "x/OTF/head");

  // The slash in this tag would split a path, so the table has a name of its own. An ordinary tag
  // serves as the name as it is.
  EXPECT_EQ(tableNodeName(SFNT_TAG('O', 'S', '/', '2')), "OS2");
  EXPECT_EQ(tableNodeName(SFNT_TAG('D', 'S', 'I', 'G')), "DSIG");
}

TEST(Bitmaps, OneBitRowsBecomeGreyIndicesTopDownOrBottomUp) {
  const uint8_t bits[] = {0xA5, 0x0F};
  // The caller owns the returned image, hence the unique_ptr.
  std::unique_ptr<QImage> img(glyphBitmapToImage(8, 2, bits, 1, 1, 8, 1, 1.0, 1.0));
  ASSERT_NE(img, nullptr);
  std::vector<int> row;
  for (int x = 0; x < 8; ++x) row.push_back(img->pixelIndex(x, 0));
  // 0xA5 is 10100101 in binary. The highest bit is the leftmost pixel, a set bit gives index 255
  // and a clear one 0.
  EXPECT_EQ(row, (std::vector<int>{255, 0, 255, 0, 0, 255, 0, 255}));
  std::unique_ptr<QImage> flipped(glyphBitmapToImage(8, 2, bits, 1, 1, 8, -1, 1.0, 1.0));
  // With -1 the rows are turned over, so the top row now comes from 0x0F, which is 00001111: the
  // first pixel is clear and the last one set.
  EXPECT_EQ(flipped->pixelIndex(0, 0), 0);
  EXPECT_EQ(flipped->pixelIndex(7, 0), 255);
  std::unique_ptr<QImage> scaled(glyphBitmapToImage(8, 2, bits, 1, 1, 8, 1, 1.5, 2.0));
  // The two factors apply to width and height separately: 8 times 1.5 is 12 and 2 times 2.0 is 4.
  EXPECT_EQ(scaled->size(), QSize(12, 4));
  // Arguments that make no usable bitmap, here and with a width of zero below, give null and not
  // an empty image.
  EXPECT_EQ(glyphBitmapToImage(8, 2, bits, 9, 9, 8, 1, 1.0, 1.0), nullptr);
  EXPECT_EQ(glyphBitmapToImage(0, 2, bits, 1, 1, 8, 1, 1.0, 1.0), nullptr);
}

// A list over a block of 8-byte records for the range operations.
class Rows : public QVYRffOTFTabList {
 public:
  // The fixed name is what gives the list the path "/kern/List" that the messages and selections
  // below use.
  explicit Rows(QVYRffNode* parent) : QVYRffOTFTabList(parent, "List") {}
};

// The members are initialized in the order they are declared, and each node needs its parent, so
// file must come before table and table before list. Each row holds its own index, so the values
// left after an operation tell which rows survived. The list functions get the addresses of count
// and block and may change both; the destructor frees whichever block is current.
struct RangeFixture {
  QVYRffFile file{QString()};
  QVYRffOTFTabNode* table = new QVYRffOTFTabNode(&file, "kern");
  Rows* list = new Rows(table);
  uint32_t count = 10;
  void* block = nullptr;
  RangeFixture() {
    block = std::calloc(count, 8);
    for (uint32_t i = 0; i < count; ++i) static_cast<uint64_t*>(block)[i] = i;
  }
  ~RangeFixture() { std::free(block); }
  std::vector<uint64_t> values() const {
    const auto* v = static_cast<const uint64_t*>(block);
    return std::vector<uint64_t>(v, v + count);
  }
};

// A table is read from the file when first asked for. When the file was
// changed on disk meanwhile, the table is reported as unreadable rather
// than read from the new bytes, and a save that needs it fails, naming the
// read, with nothing written.
TEST(LazyTables, ATableOfAFileChangedOnDiskIsReportedAndNotSaved) {
  FontDoc f(quilltest::requireFont("DejaVuSans.ttf"));
  // This reads cmap into memory while the file is still unchanged. It is the counterpart to GSUB,
  // which has not been asked for yet.
  ASSERT_EQ(f.font()->findTable(SFNT_TAG('c', 'm', 'a', 'p'), nullptr), SFNT_OK);
  // The access time is left alone and the modification time is set to one second after the epoch.
  // The contents stay the same, so the timestamp alone must be enough for the file to count as
  // changed.
  const struct timespec later[2] = {{0, UTIME_OMIT}, {1, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, f.path.c_str(), later, 0), 0);
  TDEntry* entry = nullptr;
  testing::internal::CaptureStdout();
  EXPECT_EQ(f.font()->findTable(SFNT_TAG('G', 'S', 'U', 'B'), &entry), SFNT_ERR_READ);
  EXPECT_EQ(f.font()->findTable(SFNT_TAG('c', 'm', 'a', 'p'), &entry), SFNT_OK) << "read before the change";
  const std::string said = testing::internal::GetCapturedStdout();
  EXPECT_NE(said.find("Table 'GSUB' could not be read"), std::string::npos) << said;
  std::string log;
  // An empty result is what a failed save gives here. The save needs tables that were not read in
  // time, so having cmap in memory does not help.
  EXPECT_EQ(f.saveAs("copy.ttf", &log), "");
  EXPECT_NE(log.find("SfntWrite() failed"), std::string::npos) << log;
  // The failure must not leave a partial copy behind.
  EXPECT_FALSE(QFile::exists(QString::fromStdString(f.dir.file("copy.ttf"))));
}

// The outline kind of an unedited font comes from its stored glyph table
// without reading the glyph repository, and it is the kind the repository
// gives once read.
TEST(GlyphRepository, OutlineKindWithoutReadingTheRepository) {
  using Main = QVYRffOTFMainNode;
  // One font for each kind: CFF with CID keys, where two flags are combined, plain CFF, and
  // TrueType.
  const std::vector<std::pair<std::string, uint32_t>> cases = {
    {quilltest::requireFont("NotoSansCJK-Regular.ttc"), Main::CffOutlines | Main::CidKeyed},
    {quilltest::requireFont("lmroman10-regular.otf"), Main::CffOutlines},
    {quilltest::requireFont("DejaVuSans.ttf"), Main::TrueTypeOutlines},
  };
  for (const auto& [path, kind] : cases) {
    SCOPED_TRACE(path);
    FontDoc f(path);
    EXPECT_EQ(f.font()->outlineFormat(), kind);
    QVYRffGRXNode* node = f.font()->glyphTableNode();
    ASSERT_NE(node, nullptr);
    // Checked after the kind was asked for, so it proves that the answer did not come from reading
    // the repository.
    EXPECT_EQ(node->repository(), nullptr);
    testing::internal::CaptureStdout();
    EXPECT_NE(f.font()->glyphRepository(), nullptr);
    testing::internal::GetCapturedStdout();
    // This drops the answer already given. Without it the next call could repeat the earlier
    // result, and the comparison would say nothing about the repository.
    f.font()->resetOutlineFormat();
    EXPECT_EQ(f.font()->outlineFormat(), kind);
  }
}

// Glyph 'a' of the repository: contours, points and box.
std::vector<int32_t> glyphFigures(GRX* r, int32_t gid) {
  // A non-zero return means failure and gives an empty vector, so callers check for six figures
  // before they index. Figure 1 is the number of points.
  std::vector<int32_t> v(6, 0);
  if (grxIndexOutlineStatistics(r, gid, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5])) v.clear();
  return v;
}

// The repository reads the font's own CFF bytes in place. When the font
// lets them go (another table put in, the document closed) while the
// repository still reads them, they stay until the repository goes: this
// tree runs under the sanitizers, which report a read of freed bytes or a
// buffer never freed.
TEST(GlyphRepository, StoredCffBytesAreReadInPlaceAndOutliveTheirTable) {
  constexpr uint32_t kCff = SFNT_TAG('C', 'F', 'F', ' ');
  FontDoc f(quilltest::requireFont("lmroman10-regular.otf"));
  TDEntry* entry = nullptr;
  ASSERT_EQ(f.font()->findTable(kCff, &entry), SFNT_OK);
  // The address is kept as well as the length, because the checks below are about which block is
  // read and not just about its contents.
  const uint8_t* stored = entry->data;
  const uint32_t length = entry->length;
  GRX* r = f.font()->glyphRepository();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(grxTargetCff(r)->heldSource, stored);
  const int32_t glyph = int32_t(f.gidOf('a'));
  const std::vector<int32_t> figures = glyphFigures(r, glyph);
  ASSERT_EQ(figures.size(), 6u);
  // The glyph must have points. Comparing the figures of an empty glyph later would succeed
  // whatever bytes were read.
  EXPECT_GT(figures[1], 0);

  // Another table takes the place of the stored one, as a save puts in the
  // table it wrote: the old bytes are released while the repository reads them.
  QVYRffGRXNode* node = f.font()->glyphTableNode();
  // The block is allocated and copied at the rounded length, because the writer handles whole
  // words. The table length passed on below is the unrounded one.
  auto* copy = static_cast<uint8_t*>(std::malloc(SfntRound4(length)));
  std::memcpy(copy, stored, SfntRound4(length));
  ASSERT_EQ(node->replaceExternTable(kCff, copy, length), SFNT_OK);
  ASSERT_EQ(f.font()->findTable(kCff, &entry), SFNT_OK);
  // The node takes over this very block, so the test neither copies nor frees it again.
  EXPECT_EQ(entry->data, copy);
  // The old repository still answers from the replaced bytes. Had they been freed with the swap,
  // this would read released memory.
  EXPECT_EQ(glyphFigures(r, glyph), figures);

  // Read anew, the repository holds the new bytes; the old ones go.
  node->discardIntern();
  GRX* fresh = f.font()->glyphRepository();
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(grxTargetCff(fresh)->heldSource, copy);
  EXPECT_EQ(glyphFigures(fresh, glyph), figures);
  // Closing the document lets the font's bytes and the repository go, in
  // whichever order.
  f.doc.reset();
}

// Bytes handed to the node that are not the font's own are copied.
TEST(GlyphRepository, BytesOtherThanTheStoredTableAreCopied) {
  constexpr uint32_t kCff = SFNT_TAG('C', 'F', 'F', ' ');
  FontDoc f(quilltest::requireFont("lmroman10-regular.otf"));
  TDEntry* entry = nullptr;
  ASSERT_EQ(f.font()->findTable(kCff, &entry), SFNT_OK);
  // A separate buffer with the same contents as the stored table. The node has to tell the two
  // apart by address, since the bytes are equal.
  std::vector<uint8_t> bytes(entry->data, entry->data + entry->length);
  QVYRffGRXNode* node = f.font()->glyphTableNode();
  ASSERT_EQ(node->parseExtern(bytes.data(), uint32_t(bytes.size())), SFNT_OK);
  GRX* r = node->repository();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(grxTargetCff(r)->heldSource, nullptr);
  // The buffer keeps its place but is filled with zeros. A repository that still read from it
  // would not find the glyph's points any more.
  bytes.assign(bytes.size(), 0);
  const std::vector<int32_t> figures = glyphFigures(r, int32_t(f.gidOf('a')));
  ASSERT_EQ(figures.size(), 6u);
  EXPECT_GT(figures[1], 0);
}

TEST(ListRanges, RemoveKeepsTheRowsAroundTheRange) {
  struct Case {
    uint32_t first, last;
    std::vector<uint64_t> left;
  };
  // Both ends of the range are included: 3 to 7 removes five rows and 0 to 0 removes one. An end
  // past the last row is cut back, so 3 to 20 leaves rows 0 to 2.
  for (const Case& c : std::vector<Case>{{3, 7, {0, 1, 2, 8, 9}}, {3, 20, {0, 1, 2}}, {0, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9}}}) {
    RangeFixture r;
    EXPECT_TRUE(r.list->removeItems(&r.count, &r.block, 8, 0, 0, 0, c.first, c.last));
    EXPECT_EQ(r.values(), c.left) << c.first << ".." << c.last;
  }
  RangeFixture r;
  testing::internal::CaptureStdout();
  // The list has ten rows, so a first row of 10 is already past the end. Unlike a last row that is
  // too high, this is an error and changes nothing.
  EXPECT_FALSE(r.list->removeItems(&r.count, &r.block, 8, 0, 0, 0, 10, 12));
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "[ERROR] Invalid internal data while removing items 10 to 12 from list node \"/kern/List\".\n");
  EXPECT_EQ(r.count, 10u);
}

TEST(ListRanges, InsertCopyAndTheirFailures) {
  RangeFixture r;
  const uint64_t extra[] = {100, 101};
  // The new rows go in front of the selected row 2. The last argument is a size in bytes: 16 bytes
  // at 8 per record make two rows.
  EXPECT_TRUE(r.list->insertItems(&r.count, &r.block, 8, 0, 0, 0, QVYRffSelection("/kern/List", 2), extra, 16));
  EXPECT_EQ(r.values(), (std::vector<uint64_t>{0, 1, 100, 101, 2, 3, 4, 5, 6, 7, 8, 9}));
  // No selected row appends.
  EXPECT_TRUE(r.list->insertItems(&r.count, &r.block, 8, 0, 0, 0, QVYRffSelection("/kern/List"), extra, 8));
  EXPECT_EQ(r.values().back(), 100u);

  testing::internal::CaptureStdout();
  // Twelve bytes are not a whole number of 8-byte records, so nothing is inserted.
  EXPECT_FALSE(r.list->insertItems(&r.count, &r.block, 8, 0, 0, 0, QVYRffSelection("/kern/List"), extra, 12));
  // The data is fine here, but allocation type 2 is unknown. The growth of the block fails and is
  // reported as lack of memory as well.
  EXPECT_FALSE(r.list->insertItems(&r.count, &r.block, 8, 0, 0, 2, QVYRffSelection("/kern/List"), extra, 8));
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("[ERROR] Invalid clipboard data while pasting new items to list node \"/kern/List\"."),
            std::string::npos);
  EXPECT_NE(log.find("[ERROR] Unknown memory allocation type 2."), std::string::npos);
  EXPECT_NE(log.find("[ERROR] Out of memory while pasting"), std::string::npos);
  // Ten rows, plus two, plus the one appended; neither of the failed calls changed the count.
  EXPECT_EQ(r.count, 13u);

  QVYRClipboard clip;
  // The list now ends with 9 and 100 in rows 11 and 12. The end of 40 is cut back to 12, so two
  // records, 16 bytes, reach the clipboard.
  EXPECT_TRUE(r.list->copyItemsToClipboard(&clip, r.count, r.block, 8, 0, 11, 40));
  uint8_t* bytes = nullptr;
  int size = 0;
  clip.lastData(&bytes, &size);
  ASSERT_EQ(size, 16);
  uint64_t copied[2];
  // The clipboard hands out a byte pointer with no promise of alignment, so the values are copied
  // out instead of read through a cast.
  std::memcpy(copied, bytes, 16);
  EXPECT_EQ(copied[0], 9u);
  EXPECT_EQ(copied[1], 100u);
  // Selecting row 0 puts the rows at the front, so the first copied value, 9, becomes row 0.
  EXPECT_TRUE(r.list->pasteClipboardItems(&r.count, &r.block, 8, 0, 0, 0, QVYRffSelection("/kern/List", 0), &clip, 0));
  EXPECT_EQ(r.values()[0], 9u);
}

TEST(ListRanges, PasteAcceptsRowsOfTheSameListOfAnyFont) {
  FontDoc f(quilltest::requireFont("DejaVuSans.ttf"));
  auto* table = new QVYRffOTFTabNode(f.font(), "hmtx");
  auto* list = new Rows(table);
  auto* vlist = new Rows(new QVYRffOTFTabNode(f.font(), "vmtx"));
  QVYRClipboard clip;
  // The entry claims to be row 5 of hmtx in the second font of a collection. Neither the font nor
  // the row number matters for the match, while the table does: the hmtx list accepts the entry
  // and the vmtx list refuses it.
  clip.setEntry("12345678", 8, "/TTC/OTF2/hmtx/List#5");
  EXPECT_TRUE(list->canPaste(&clip, QVYRffSelection("/OTF/hmtx/List#0")));
  EXPECT_FALSE(vlist->canPaste(&clip, QVYRffSelection("/OTF/vmtx/List")));
  // A font node takes whole tables, and the name of this entry leads to a row inside one.
  EXPECT_FALSE(f.font()->canPaste(&clip, QVYRffSelection("/OTF")));
}

}  // namespace

}  // namespace document_test
