// The cmap, name, post and kern nodes over installed fonts: what they show
// equals fontTools' reading, one edit in each table saved and read back by
// fontTools changes exactly that entry, and the name texts of every
// installed font decode as fontTools decodes them.
#include <gtest/gtest.h>

#include <QDirIterator>

#include <string>
#include <vector>

#include "document/cmapnode.h"
#include "document/ebdtnode.h"
#include "document/eblcnode.h"
#include "document/namenode.h"
#include "document/postnode.h"
#include "fontlib/basics.h"
#include "nodes/clipboard.h"
#include "nodes/struct.h"
#include "tests/document/document_fixture.h"
#include "tests/document/textnodes_fixture.h"

namespace textnodes_fonts_test {

namespace {

using textnodes::differences;
using textnodes::fontToolsLines;
using textnodes::Lines;
using quilltest::FontDoc;

// Runs during static initialization, since an environment must be registered before the tests
// start. GoogleTest takes ownership of the object and deletes it, so it has to come from new.
const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new doctest::QtEnvironment);

// One face to compare: index picks the font inside a collection and is 0 for a single font.
// copyName is the file name the working copy gets, with the suffix that fits the kind of file.
struct Font {
  std::string path;
  int index;
  const char* copyName;
};

// A font that is not installed is left out, so the result may be empty; the caller has to check
// for that.
std::vector<Font> fonts() {
  std::vector<Font> out;
  const std::string dejavu = quilltest::findFont("DejaVuSans.ttf");
  if (!dejavu.empty()) out.push_back({dejavu, 0, "font.ttf"});
  const std::string cjk = quilltest::findFont("NotoSansCJK-Regular.ttc");
  if (!cjk.empty()) out.push_back({cjk, 2, "font.ttc"});
  return out;
}

// The nodes read a working copy while fontTools reads the installed file, and both readings are
// reduced to the same line format. An empty difference therefore means equal entries, repeats
// included.
TEST(TextNodeFonts, NodesShowWhatFontToolsReads) {
  const std::vector<Font> all = fonts();
  ASSERT_FALSE(all.empty());
  for (const Font& f : all) {
    FontDoc copy(f.path, f.copyName);
    QVYRffOTFMainNode* font = copy.font(uint32_t(f.index));
    ASSERT_NE(font, nullptr) << f.path;
    // Loading the nodes may print messages, which are kept out of the test output. GoogleTest
    // allows one stdout capture at a time, so this one is closed before the next font opens its
    // own.
    testing::internal::CaptureStdout();
    const Lines cmap = textnodes::nodeCmapLines(font);
    const Lines name = textnodes::nodeNameLines(font);
    const Lines post = textnodes::nodePostLines(font);
    const Lines kern = textnodes::nodeKernLines(font);
    testing::internal::GetCapturedStdout();
    // Two empty readings would also compare as equal, so the sizes prove that something was read.
    // No such bound is set for post and kern, which a font may lack.
    EXPECT_GT(cmap.size(), 1000u) << f.path;
    EXPECT_GT(name.size(), 10u) << f.path;
    EXPECT_EQ(differences(cmap, fontToolsLines(f.path, f.index, "cmap")), "") << f.path;
    EXPECT_EQ(differences(name, fontToolsLines(f.path, f.index, "name")), "") << f.path;
    EXPECT_EQ(differences(post, fontToolsLines(f.path, f.index, "post")), "") << f.path;
    EXPECT_EQ(differences(kern, fontToolsLines(f.path, f.index, "kern")), "") << f.path;
  }
}

// Value paths of one edit per table, the text typed, and the one line that
// must replace one line of fontTools' reading after the save.
struct Edit {
  // A number after "#" selects a row, counted from 0: "cmap/List#1/GlyphMapping#40/GID" is the GID
  // in row 40 of the mapping list that belongs to row 1 of the cmap list.
  const char* path;
  const char* text;
};

// The four edits go through the value nodes, as typed text, into one document that is saved once.
// Comparing fontTools' readings from before and after then shows side effects in the four tables
// as well as the edits.
TEST(TextNodeFonts, OneEditPerTableChangesExactlyThatEntry) {
  const std::string path = quilltest::requireFont("DejaVuSans.ttf");
  FontDoc copy(path);
  QVYRffOTFMainNode* font = copy.font();
  ASSERT_NE(font, nullptr);
  // Read from the installed font and not from the copy, so the edits cannot reach this side of the
  // comparison.
  const Lines before = fontToolsLines(path, 0, "cmap name post kern");
  // Row 1 of the cmap list of DejaVu Sans is its 3/1 format 4 subtable.
  const Edit edits[] = {
      {"cmap/List#1/GlyphMapping#40/GID", "7"},
      {"name/List#1/nameString", "Quill Sans"},
      {"post/List#5/names", "renamed"},
      {"kern/List#0/KerningPairs#3/value", "-123"},
  };
  testing::internal::CaptureStdout();
  const Lines cmapBefore = textnodes::nodeCmapLines(font);
  for (const Edit& e : edits) {
    QVYRffValue* v = copy.value(e.path);
    ASSERT_NE(v, nullptr) << e.path;
    v->setText(QString::fromLatin1(e.text));
  }
  testing::internal::GetCapturedStdout();
  const std::string saved = copy.saveAs("edited.ttf");
  ASSERT_FALSE(saved.empty());
  const Lines after = fontToolsLines(saved, 0, "cmap name post kern");
  // Four lines per side are expected. The limit of 40 leaves room for unwanted changes to be
  // counted and printed.
  const std::string diff = differences(before, after, 40);
  // Exactly four lines out and four lines in, one per table.
  int out = 0, in = 0;
  // A replaced entry gives one "-" line and one "+" line. Counting per table catches the case
  // where one table changes twice and another not at all, which the total alone would miss.
  for (const std::string table : {"cmap", "name", "post", "kern"}) {
    int o = 0, i = 0;
    std::istringstream lines(diff);
    std::string line;
    while (std::getline(lines, line)) {
      // The first two characters are the sign and a space, so the table name starts at position 2,
      // as in "+ post 5 renamed".
      if (line.compare(2, table.size(), table) != 0) continue;
      (line[0] == '-' ? o : i)++;
    }
    EXPECT_EQ(o, 1) << table << "\n" << diff;
    EXPECT_EQ(i, 1) << table << "\n" << diff;
    out += o;
    in += i;
  }
  EXPECT_EQ(out + in, 8) << diff;
  // The glyph is the last field of a cmap line. The space before and the line break after keep 7
  // from matching inside 17 or 70; the kern value below is matched the same way.
  EXPECT_NE(diff.find(" 7\n"), std::string::npos) << diff;
  EXPECT_NE(diff.find("+ post 5 renamed"), std::string::npos) << diff;
  EXPECT_NE(diff.find(QByteArray("Quill Sans").toHex().toStdString()), std::string::npos) << diff;
  EXPECT_NE(diff.find(" -123\n"), std::string::npos) << diff;
}

// A record of each encoding the installed fonts use (Unicode 3/1 and
// Macintosh Roman 1/0) keeps a typed text through save and fontTools.
TEST(TextNodeFonts, NameRecordTextRoundTripsInEachEncoding) {
  const std::string path = quilltest::requireFont("DejaVuSans.ttf");
  FontDoc copy(path);
  QVYRffOTFMainNode* font = copy.font();
  ASSERT_NE(font, nullptr);
  auto* list = textnodes::listAt(font, "name/List");
  ASSERT_NE(list, nullptr);
  // The text for the Unicode record includes a character beyond U+FFFF, which UTF-16 stores as a
  // surrogate pair: U+1D11E becomes D834 DD1E. The Macintosh text needs characters beyond ASCII
  // that Mac Roman has, such as é, Œ and ∑.
  const QString unicodeText = QString::fromUtf8("Ünïcode ✓ 漢字 𝄞");
  const QString macText = QString::fromUtf8("Café Œuvre ∑ fi");
  int unicodeRow = -1, macRow = -1;
  testing::internal::CaptureStdout();
  // Takes the first row of each encoding; -1 means that none was found, and the checks after the
  // loop stop the test in that case.
  for (int i = 0; i < list->count(); ++i) {
    list->selectRow(i);
    const int p = textnodes::intAt(list, "platformID"), e = textnodes::intAt(list, "encodingID");
    if (p == 3 && e == 1 && unicodeRow < 0) unicodeRow = i;
    if (p == 1 && e == 0 && macRow < 0) macRow = i;
  }
  ASSERT_GE(unicodeRow, 0);
  ASSERT_GE(macRow, 0);
  // The row must be selected before nameString is fetched, as the child belongs to the current
  // row. Moving on to the second row also tests that the first edit outlives the change of row.
  list->selectRow(unicodeRow);
  list->child<QVYRffValue>("nameString")->setText(unicodeText);
  list->selectRow(macRow);
  list->child<QVYRffValue>("nameString")->setText(macText);
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(log.find("Cannot fully encode"), std::string::npos) << log;
  const std::string saved = copy.saveAs("names.ttf");
  ASSERT_FALSE(saved.empty());
  const Lines names = fontToolsLines(saved, 0, "name");
  // The hex text is the last field of a name line, so comparing the line's end finds the text
  // whatever the record's IDs are.
  auto has = [&](const QString& text) {
    const std::string hex = text.toUtf8().toHex().toStdString();
    for (const std::string& l : names)
      if (l.size() > hex.size() && l.compare(l.size() - hex.size(), hex.size(), hex) == 0) return true;
    return false;
  };
  EXPECT_TRUE(has(unicodeText));
  EXPECT_TRUE(has(macText));
}

// Every test font's name records decode as fontTools decodes them.
TEST(TextNodeFonts, EveryInstalledNameTextDecodesWithoutLoss) {
  // Tabs set off the file path and the font index from the record's fields, so a path with spaces
  // can still be split. Files that fontTools cannot open are skipped, and so are records whose
  // text it cannot decode.
  static const char* script = R"PY(
import sys
from fontTools.ttLib import TTFont, TTCollection
files = sorted(f for f in sys.argv[1:] if f.rsplit('.', 1)[-1] in ('ttf', 'otf', 'ttc', 'otb'))
for f in files:
    try:
        fonts = TTCollection(f, lazy=True).fonts if f.endswith('.ttc') else [TTFont(f, lazy=True)]
    except Exception:
        continue
    for i, font in enumerate(fonts):
        if 'name' not in font.reader.keys(): continue
        for r in font['name'].names:
            try: text = r.toUnicode()
            except Exception: continue
            print('%s\t%d\t%d %d %d %d %s' % (f, i, r.platformID, r.platEncID, r.langID, r.nameID,
                                              text.encode('utf-8').hex()))
)PY";
  int code = -1;
  const std::string out = quilltest::runPython(script, quilltest::testFonts(), &code);
  ASSERT_EQ(code, 0) << out;
  // Oracle lines by font file and index.
  std::map<std::pair<std::string, int>, Lines> oracle;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    // Without a first tab, a is npos and a + 1 wraps to 0, so the second search is still valid and
    // finds nothing either. Such a line is dropped by the check below.
    const size_t a = line.find('\t'), b = line.find('\t', a + 1);
    if (a == std::string::npos || b == std::string::npos) continue;
    // A line "x.ttc", tab, "2", tab, "3 1 1033 1 41" goes under the key {x.ttc, 2} as "name 3 1
    // 1033 1 41", the form nodeNameLines builds.
    oracle[{line.substr(0, a), std::stoi(line.substr(a + 1, b - a - 1))}].insert("name " + line.substr(b + 1));
  }
  // A machine with few fonts fails here instead of passing with hardly anything compared.
  ASSERT_GT(oracle.size(), 100u);
  std::string file;
  std::unique_ptr<FontDoc> copy;
  int fonts = 0;
  // The map is sorted by path and then by index, so the faces of a collection follow one another
  // and share a single opened copy. A font without decoded name records has no key and is not
  // visited.
  for (const auto& [key, expected] : oracle) {
    if (key.first != file) {
      file = key.first;
      copy = std::make_unique<FontDoc>(file, file.size() > 4 && file.substr(file.size() - 4) == ".ttc" ? "f.ttc"
                                                                                                       : "f.ttf");
    }
    QVYRffOTFMainNode* font = copy->font(uint32_t(key.second));
    ASSERT_NE(font, nullptr) << file;
    testing::internal::CaptureStdout();
    const Lines shown = textnodes::nodeNameLines(font);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(differences(shown, expected), "") << file << " #" << key.second;
    ++fonts;
  }
  EXPECT_GT(fonts, 100);
}

// Row operations through the selection keep the counts of other nodes and
// the subtable length up to date; a merged name table replaces records.
TEST(TextNodeFonts, RowOperationsKeepDependentValuesUpToDate) {
  FontDoc copy(quilltest::requireFont("DejaVuSans.ttf"));
  QVYRffOTFMainNode* font = copy.font();
  ASSERT_NE(font, nullptr);
  // Filled from the serif font before the edits start and used only by the merge at the end. The
  // results are stored in variables and checked after the capture closes, since failure messages
  // printed during it would land in the captured text.
  QVYRClipboard other;
  FontDoc serifCopy(quilltest::requireFont("DejaVuSerif.ttf"));
  testing::internal::CaptureStdout();
  serifCopy.font()->findNode("name")->copyToClipboard(&other);
  // A GID edit gives the row the length its subtable is built with.
  auto* subs = textnodes::listAt(font, "cmap/List");
  // Read before the GID edit, so that the check below can tell a length that was recomputed from
  // one that merely stayed as it was.
  const int lengthBefore = copy.value("cmap/List#1/length")->intValue();
  copy.value("cmap/List#1/GlyphMapping#40/GID")->setIntValue(7);
  const int lengthAfter = copy.value("cmap/List#1/length")->intValue();
  CmapTable* cmap = qobject_cast<QVYRffCmapNode*>(font->findNode("cmap"))->cmapTable();
  // The length is computed from the table record directly, with the font's glyph count set first.
  // Index 1 is the same subtable as row 1 of the list, and the call has to come before the rows
  // are removed below.
  cmap->numGlyphs = font->numGlyphs();
  uint32_t built = 0;
  const SfntStatus lengthStatus = SfntCmapSubtblLength(cmap, 1, &built);
  // The path is kept in a variable so that the pointer handed to the selection stays valid during
  // the call.
  const QByteArray subsPath = subs->path();
  // The range 0 to 99 is wide enough to cover all subtables of this font, so the header must show
  // 0 tables afterwards.
  subs->removeSelection(QVYRffSelection(subsPath.constData(), 0, 99), 1, true);
  const int cmapTables = copy.value("cmap/Header/NumTables")->intValue();
  // Pasted pairs lengthen the subtable row.
  auto* pairs = textnodes::listAt(font, "kern/List#0/KerningPairs");
  const int pairCount = pairs->count();
  QVYRClipboard clip;
  // Both ends of the range count, so rows 0 and 1 are copied and the paste adds two pairs.
  pairs->copyRange(&clip, 0, 1);
  const QByteArray pairsPath = pairs->path();
  pairs->pasteSelection(&clip, QVYRffSelection(pairsPath.constData()), 1, true);
  const int kernLength = copy.value("kern/List#0/length")->intValue();
  // Grown records raise the record count.
  auto* names = textnodes::listAt(font, "name/List");
  const int records = names->count();
  const QByteArray namesPath = names->path();
  names->growSelection(QVYRffSelection(namesPath.constData(), 0), 1, true);
  const int recordsShown = copy.value("name/Header/numberOfRecords")->intValue();
  // Merging another font's name table in replace mode takes its names.
  auto* naming = qobject_cast<QVYRffNamingNode*>(font->findNode("name"));
  naming->mergeExtern(&other, true);
  const Lines merged = textnodes::nodeNameLines(font);
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(log.find("[ERROR]"), std::string::npos) << log;
  EXPECT_EQ(lengthStatus, SFNT_OK);
  EXPECT_EQ(uint32_t(lengthAfter), built);
  EXPECT_NE(lengthAfter, lengthBefore);
  EXPECT_EQ(cmapTables, 0);
  // A format 0 subtable has 14 bytes before its pairs, and a pair takes 6: two glyph indices and a
  // value of 2 bytes each. With 10 pairs before the paste the length is 6 * 12 + 14 = 86.
  EXPECT_EQ(kernLength, 6 * (pairCount + 2) + 14);
  EXPECT_EQ(recordsShown, records + 1);
  // The Windows record (3/1) in US English (1033) with name ID 1, the family name. A count of 1
  // shows that the merge brought it in and did not double it.
  const std::string serifFamily = "name 3 1 1033 1 " + QByteArray("DejaVu Serif").toHex().toStdString();
  EXPECT_EQ(merged.count(serifFamily), 1u);
}

// The version change of 'post' fits the name list to the glyph count.
TEST(TextNodeFonts, PostVersionTwoFitsTheNameListToTheGlyphs) {
  FontDoc copy(quilltest::requireFont("DejaVuSans.ttf"));
  QVYRffOTFMainNode* font = copy.font();
  ASSERT_NE(font, nullptr);
  const int glyphs = font->numGlyphs();
  auto* list = qobject_cast<QVYRffPostNameList*>(font->findNode("post/List"));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->count(), glyphs);
  testing::internal::CaptureStdout();
  // Both ends count, so ten names go and the list is shorter than the glyph count when the version
  // changes.
  EXPECT_TRUE(list->removeNames(0, 9));
  EXPECT_EQ(list->count(), glyphs - 10);
  // The version is a 16.16 number: 0x30000 is 3.0, which has no names, and 0x20000 is 2.0. Going
  // through 3.0 and back makes the node build its name list anew.
  copy.value("post/Header/formatType")->setIntValue(0x30000);
  // Noted while version 3.0 is set, because the next change brings the list back. The old list
  // pointer is not used again after this; the list is looked up afresh below.
  const bool listGone = font->findNode("post/List") == nullptr;
  copy.value("post/Header/formatType")->setIntValue(0x20000);
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(listGone);
  list = qobject_cast<QVYRffPostNameList*>(font->findNode("post/List"));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->count(), glyphs);
  // With 100 glyphs, 90 names are left in rows 0 to 89 and rows 90 to 99 are filled with
  // ".notdef". The three checks look at the last filled row, the first filled row and the last row
  // that kept a name.
  EXPECT_EQ(list->rowText(glyphs - 1, "names"), QString(".notdef"));
  EXPECT_EQ(list->rowText(glyphs - 10, "names"), QString(".notdef"));
  EXPECT_NE(list->rowText(glyphs - 11, "names"), QString(".notdef"));
}

// A stand-in 'CFF ' node that shows the font name the lock compares with.
class KeepAll : public QVYRffStruct {
 public:
  KeepAll(QVYRffNode* parent, const char* name) : QVYRffStruct(parent, name) {}
  // Marks the children as stale and keeps each of them again, so the final delete finds nothing to
  // remove. A child added by hand thus survives a refresh. The list is taken before the marking
  // starts.
  void updateChildren() override {
    const QList<QVYRffNode*> kids = children(Always);
    markChildrenStale();
    for (QVYRffNode* c : kids) keepChild(c);
    deleteStaleChildren();
  }
};

// Builds the branch "CFF /FontInfo/FontName" by hand, with the given name as the value's text. Its
// updateChildren keeps what is there, for the same reason as in KeepAll.
class FakeCff : public QVYRffOTFTabNode {
 public:
  FakeCff(QVYRffNode* parent, const QString& fontName) : QVYRffOTFTabNode(parent, "CFF ") {
    tableTag = SFNT_TAG('C', 'F', 'F', ' ');
    new QVYRffValue(new KeepAll(this, "FontInfo"), fontName, "FontName", 1);
  }
  void updateChildren() override {
    const QList<QVYRffNode*> kids = children(Always);
    markChildrenStale();
    for (QVYRffNode* c : kids) keepChild(c);
    deleteStaleChildren();
  }
};

// Whether the 3/1/0x409 nameID 6 text is read-only with a CFF FontName;
// the text it shows in *shown (empty without such a record).
bool postScriptNameLocked(FontDoc& copy, const QString& cffName, QString* shown) {
  // The test passes the same string to several calls, so a text from an earlier call must not
  // remain when no record matches.
  shown->clear();
  QVYRffOTFMainNode* font = copy.font();
  if (!font) return false;
  testing::internal::CaptureStdout();
  // The font's own table nodes have to exist before the 'CFF ' child can be replaced.
  font->ensureLoaded();
  // The outline kind comes from the real table's glyph repository; the
  // stand-in below only carries the dictionary's FontName.
  font->outlineFormat();
  delete font->child("CFF ");
  new FakeCff(font, cffName);
  bool locked = false;
  auto* list = textnodes::listAt(font, "name/List");
  for (int i = 0; list && i < list->count(); ++i) {
    list->selectRow(i);
    if (textnodes::intAt(list, "platformID") == 3 && textnodes::intAt(list, "encodingID") == 1 &&
        textnodes::intAt(list, "languageID") == 0x409 && textnodes::intAt(list, "nameID") == 6) {
      // Text and lock state are read while the row is still selected, as the value node shows the
      // current row.
      auto* v = list->child<QVYRffValue>("nameString");
      *shown = v->text();
      locked = v->isReadOnly();
      break;
    }
  }
  testing::internal::GetCapturedStdout();
  return locked;
}

// The lock needs two things at once: CFF outlines and a FontName equal to the record's text. The
// first case has equal names but TrueType outlines, the second meets both conditions, and the
// third has a different FontName.
TEST(TextNodeFonts, PostScriptNameOfCffFontsIsLocked) {
  QString shown;
  {
    FontDoc ttf(quilltest::requireFont("DejaVuSans.ttf"));
    EXPECT_FALSE(postScriptNameLocked(ttf, QStringLiteral("DejaVuSans"), &shown));
    EXPECT_EQ(shown, QStringLiteral("DejaVuSans"));
  }
  const std::string lm = "/usr/share/texmf/fonts/opentype/public/lm/lmroman10-regular.otf";
  ASSERT_FALSE(quilltest::readFile(lm).empty()) << "no " << lm;
  {
    // Confirms that the font has CFF outlines and is not CID-keyed, so that a failure below points
    // at the lock and not at the font. It uses its own copy, because the helper replaces nodes in
    // the document it gets.
    FontDoc probe(lm, "font.otf");
    testing::internal::CaptureStdout();
    const bool cff = probe.font() && otfIsCFF(probe.font()) && !otfIsCID(probe.font());
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(cff) << lm;
  }
  {
    FontDoc cff(lm, "font.otf");
    EXPECT_TRUE(postScriptNameLocked(cff, QStringLiteral("LMRoman10-Regular"), &shown));
    EXPECT_EQ(shown, QStringLiteral("LMRoman10-Regular"));
  }
  {
    FontDoc cff(lm, "font.otf");
    EXPECT_FALSE(postScriptNameLocked(cff, QStringLiteral("SomethingElse"), &shown));
    EXPECT_EQ(shown, QStringLiteral("LMRoman10-Regular"));
  }
}

// ---- embedded bitmaps ----------------------------------------------------------------

// "strike <i> <ppemX> <ppemY> <gid> <imageSize>" for every glyph image.
Lines fontToolsStrikes(const std::string& path) {
  // A location is a pair of start and end offsets in the bitmap data, so the image size is their
  // difference: 4 and 20 give 16 bytes.
  static const char* script = R"PY(
import sys
from fontTools.ttLib import TTFont
font = TTFont(sys.argv[1])
for i, s in enumerate(font['EBLC'].strikes):
    b = s.bitmapSizeTable
    for ist in s.indexSubTables:
        for name, (start, end) in zip(ist.names, ist.locations):
            print('strike %d %d %d %d %d' % (i, b.ppemX, b.ppemY, font.getGlyphID(name), end - start))
)PY";
  int code = -1;
  const std::string out = quilltest::runPython(script, {path}, &code);
  EXPECT_EQ(code, 0) << out;
  return textnodes::toLines(out);
}

// The same lines and one "metrics <i> <gid> <8 values>" line per image.
Lines nodeStrikes(QVYRffOTFMainNode* font, Lines* metrics) {
  // Two levels of rows: the selected strike supplies the ppem values and the glyph list, and the
  // selected glyph row supplies the image size and the metrics. The metrics lines are added to the
  // caller's set.
  Lines out;
  QVYRffList* sizes = textnodes::listAt(font, "EBLC/bitmapSizeTable");
  for (int i = 0; sizes && i < sizes->count(); ++i) {
    sizes->selectRow(i);
    auto* strike = sizes->child<QVYRffList>("strike");
    for (int r = 0; strike && r < strike->count(); ++r) {
      strike->selectRow(r);
      const int gid = textnodes::intAt(strike, "GID");
      out.insert("strike " + std::to_string(i) + " " + std::to_string(textnodes::intAt(sizes, "ppemX")) + " " +
                 std::to_string(textnodes::intAt(sizes, "ppemY")) + " " + std::to_string(gid) + " " +
                 std::to_string(textnodes::intAt(strike, "imageSize")));
      std::string m = "metrics " + std::to_string(i) + " " + std::to_string(gid);
      QVYRffNode* values = strike->child("metrics");
      for (QVYRffNode* v : values->children(QVYRffNode::LoadFirst))
        m += " " + std::to_string(qobject_cast<QVYRffValue*>(v)->intValue());
      metrics->insert(m);
    }
  }
  return out;
}

// Every image reference lies in the bitmap data record at its offset.
int linkedEntries(QVYRffOTFMainNode* font) {
  // Gives -1 when either table has no parsed record, -2 at the first entry that points to the
  // wrong place, and otherwise the number of linked entries.
  auto* eblc = qobject_cast<QVYRffEBLCNode*>(font->child("EBLC"));
  auto* ebdt = qobject_cast<QVYRffEBDTNode*>(font->child("EBDT"));
  if (!eblc || !eblc->location() || !ebdt || !ebdt->bitmapData()) return -1;
  int linked = 0;
  const SfntEblc* r = eblc->location();
  for (uint32_t i = 0; i < r->count; ++i)
    for (uint32_t k = 0; k < r->strikes[i].glyphs.count; ++k) {
      const SfntEblcGlyph& g = r->strikes[i].glyphs.entries[k];
      if (!g.data) continue;
      // Comparing addresses instead of bytes proves that the entry points into the table's own
      // buffer and not to a copy. Metric edits rely on this to reach the bytes that are saved.
      if (g.data != ebdt->bitmapData()->data + g.offset) return -2;
      ++linked;
    }
  return linked;
}

TEST(TextNodeFonts, BitmapStrikesLinkIntoTheirDataInEitherOrder) {
  const std::string path = quilltest::findFont("terminus-normal.otb");
  if (path.empty()) GTEST_SKIP() << "no terminus bitmap font";
  const Lines oracle = fontToolsStrikes(path);
  ASSERT_GT(oracle.size(), 100u);
  // Two copies of one font: the first reads the strikes at once, the second looks up the bitmap
  // data before them. Both orders must give the same lines, metrics and links.
  FontDoc locationFirst(path, "a.ttf"), dataFirst(path, "b.ttf");
  ASSERT_NE(locationFirst.font(), nullptr);
  ASSERT_NE(dataFirst.font(), nullptr);
  testing::internal::CaptureStdout();
  Lines metricsA, metricsB;
  const Lines a = nodeStrikes(locationFirst.font(), &metricsA);
  const bool dataShown = dataFirst.font()->findNode("EBDT/Data") != nullptr;
  const Lines b = nodeStrikes(dataFirst.font(), &metricsB);
  const int linked = linkedEntries(locationFirst.font());
  // A new parse of the data table relinks the location table's entries.
  auto* ebdt = qobject_cast<QVYRffOTFTabNode*>(locationFirst.font()->child("EBDT"));
  // -3 is a value linkedEntries does not return, so it shows that the block below was not run.
  int afterDiscard = -3, relinked = -3;
  if (ebdt) {
    // Dropping the parsed data makes the count -1, and loading it again has to point the existing
    // location entries into the new buffer.
    ebdt->discardIntern();
    afterDiscard = linkedEntries(locationFirst.font());
    ebdt->ensureLoaded();
    relinked = linkedEntries(locationFirst.font());
  }
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(dataShown);
  EXPECT_EQ(log.find("[ERROR]"), std::string::npos) << log;
  EXPECT_EQ(textnodes::differences(a, oracle), "");
  EXPECT_EQ(a, b);
  EXPECT_EQ(metricsA, metricsB);
  EXPECT_EQ(linked, int(oracle.size()));
  EXPECT_EQ(afterDiscard, -1);
  EXPECT_EQ(relinked, linked);
  // The data list shows the bytes after the version; browsing changes nothing.
  const std::vector<uint8_t> bytes = quilltest::readFile(path);
  auto* data = textnodes::listAt(dataFirst.font(), "EBDT/Data");
  ASSERT_NE(data, nullptr);
  EXPECT_GT(data->count(), 0);
  // Showing a row must not change the table, so the file saved after this has to compare equal to
  // the source font.
  EXPECT_TRUE(data->selectRow(0));
  const std::string saved = dataFirst.saveAs("saved.ttf");
  ASSERT_FALSE(saved.empty());
  EXPECT_EQ(doctest::compareWithFontTools(path, saved), "OK");
}

// A glyph metric the image carries is written into the image bytes at once
// and saved with the bitmap data table; without those bytes it is refused.
TEST(TextNodeFonts, BitmapMetricEditsGoIntoTheImageBytes) {
  const std::string path = quilltest::findFont("terminus-normal.otb");
  if (path.empty()) GTEST_SKIP() << "no terminus bitmap font";
  FontDoc copy(path, "m.ttf");
  // Strike 2, row 0: GID 0 with small metrics (height, width, bearings, advance).
  QVYRffValue* advance = copy.value("EBLC/bitmapSizeTable#2/strike#0/metrics/horiAdvance");
  QVYRffValue* vertical = copy.value("EBLC/bitmapSizeTable#2/strike#0/metrics/vertAdvance");
  ASSERT_NE(advance, nullptr);
  ASSERT_NE(vertical, nullptr);
  // The small metrics of this image hold one advance and no vertical values, so only the
  // horizontal advance can be edited.
  EXPECT_FALSE(advance->isReadOnly());
  EXPECT_TRUE(vertical->isReadOnly());
  const int before = advance->intValue();
  auto* eblc = qobject_cast<QVYRffEBLCNode*>(copy.font()->child("EBLC"));
  auto* ebdt = qobject_cast<QVYRffEBDTNode*>(copy.font()->child("EBDT"));
  ASSERT_TRUE(eblc && ebdt && eblc->location());
  const SfntEblcGlyph* glyph = &eblc->location()->strikes[2].glyphs.entries[0];
  ASSERT_EQ(glyph->glyphID, 0);
  // Five bytes in the order height, width, X bearing, Y bearing, advance, which puts the advance
  // at the glyph's offset + 4.
  ASSERT_EQ(glyph->metricsSize, 5u);
  testing::internal::CaptureStdout();
  advance->setText(QString::number(before + 3));
  std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(log.find("[ERROR]"), std::string::npos) << log;
  EXPECT_TRUE(ebdt->isChanged());
  // Checked before the save: an advance of 8 must already read 11 in the table's buffer.
  EXPECT_EQ(ebdt->bitmapData()->data[glyph->offset + 4], before + 3);
  const std::string saved = copy.saveAs("saved.ttf");
  ASSERT_FALSE(saved.empty());
  int code = -1;
  const std::string read = quilltest::runPython(
      "import sys\nfrom fontTools.ttLib import TTFont\nf = TTFont(sys.argv[1])\n"
      "print(f['EBDT'].strikeData[2][f.getGlyphOrder()[0]].metrics.Advance)",
      {saved}, &code);
  EXPECT_EQ(code, 0) << read;
  EXPECT_EQ(read, std::to_string(before + 3) + "\n");

  // The data table dropped: the entry has no bytes to take an edit.
  ebdt->discardIntern();
  testing::internal::CaptureStdout();
  advance->setText(QString::number(before));
  log = testing::internal::GetCapturedStdout();
  // The edit is refused as a whole: the message names the glyph, and the value node goes on
  // showing the number from the accepted edit.
  EXPECT_NE(log.find("[ERROR] The bitmap data of glyph 0 is not loaded; its metrics stay as they were."),
            std::string::npos)
      << log;
  EXPECT_EQ(advance->intValue(), before + 3);
}

// The data table's byte list keeps the row it last showed; moving to another
// row or saving must not put that row's old byte back over an edited metric.
TEST(TextNodeFonts, BitmapMetricEditsOutliveTheDataRowShown) {
  const std::string path = quilltest::findFont("terminus-normal.otb");
  if (path.empty()) GTEST_SKIP() << "no terminus bitmap font";
  FontDoc copy(path, "m.ttf");
  QVYRffValue* advance = copy.value("EBLC/bitmapSizeTable#2/strike#0/metrics/horiAdvance");
  ASSERT_NE(advance, nullptr);
  auto* eblc = qobject_cast<QVYRffEBLCNode*>(copy.font()->child("EBLC"));
  auto* ebdt = qobject_cast<QVYRffEBDTNode*>(copy.font()->child("EBDT"));
  ASSERT_TRUE(eblc && ebdt && eblc->location());
  const SfntEblcGlyph* glyph = &eblc->location()->strikes[2].glyphs.entries[0];
  ASSERT_EQ(glyph->metricsSize, 5u);
  const int before = advance->intValue();
  // The advance byte shown in the data list before the edit.
  QVYRffList* data = textnodes::listAt(copy.font(), "EBDT/Data");
  ASSERT_NE(data, nullptr);
  // Makes the list hold the old advance byte as its current row; the row number is the index used
  // for the buffer below.
  ASSERT_TRUE(data->selectRow(int(glyph->offset + 4)));
  testing::internal::CaptureStdout();
  advance->setText(QString::number(before + 3));
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(log.find("[ERROR]"), std::string::npos) << log;
  // Leaving the row is the first moment at which its old byte could be written back over the new
  // metric.
  EXPECT_TRUE(data->selectRow(0));
  EXPECT_EQ(ebdt->bitmapData()->data[glyph->offset + 4], before + 3);
  // Selected again so that the save runs with this row current, which is the second moment at
  // which a stale byte could return.
  ASSERT_TRUE(data->selectRow(int(glyph->offset + 4)));
  const std::string saved = copy.saveAs("saved.ttf");
  ASSERT_FALSE(saved.empty());
  int code = -1;
  // Reading the saved file with fontTools checks the bytes on disk, independent of what the nodes
  // show.
  const std::string read = quilltest::runPython(
      "import sys\nfrom fontTools.ttLib import TTFont\nf = TTFont(sys.argv[1])\n"
      "print(f['EBDT'].strikeData[2][f.getGlyphOrder()[0]].metrics.Advance)",
      {saved}, &code);
  EXPECT_EQ(code, 0) << read;
  EXPECT_EQ(read, std::to_string(before + 3) + "\n");
}

}  // namespace

}  // namespace textnodes_fonts_test
