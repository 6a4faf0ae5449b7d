// Node titles, node descriptions and the value text builders of the node
// dictionary, on small trees named and classed as the table nodes name and
// class theirs, on real fonts and on CFF fonts made with fontTools.
#include <gtest/gtest.h>

#include <QFile>

#include "document/otf.h"
#include "document/tabnode.h"
#include "fontlib/basics.h"
#include "fontlib/cffencodings.h"
#include "tests/dictionary/dictionary_fixture.h"
#include "tests/dictionary/rowlist.h"
#include "tests/nodes/filenode_fixture.h"
#include "tests/support/testsupport.h"

namespace {

// Stand-ins named as the layout and glyph-data node classes are; local to
// this file, so they never meet the node classes of the same names.
// The file compiles on its own, outside the unity batches, so that
// the stand-ins keep their plain class names without meeting another
// file's.
class QVYRffGlyfCompositeStruct : public fixture::Folder {
  Q_OBJECT
 public:
  using fixture::Folder::Folder;
};
// The test gives this node the name "x6", which says nothing about its content, so the title
// "chaining context" can come only from the class.
class QVYRffGSUBLut6Fmt3Struct : public fixture::Folder {
  Q_OBJECT
 public:
  using fixture::Folder::Folder;
};
class QVYRffGSUBLut1GIDSUBList : public dicttest::RowList {
  Q_OBJECT
 public:
  using dicttest::RowList::RowList;
};
class QVYRffGSUBLut3GIDALTList : public dicttest::RowList {
  Q_OBJECT
 public:
  using dicttest::RowList::RowList;
};
class QVYRffGSUBLut4LigatureList : public dicttest::RowList {
  Q_OBJECT
 public:
  using dicttest::RowList::RowList;
};

}  // namespace

namespace {

using dicttest::useTranslation;

// Evaluated during static initialisation, ahead of the tests, which build dictionaries and open
// documents straight away.
const auto* const kEnv = dicttest::appEnvironment();

// A list whose rows hold one integer value each.
class Rows : public QVYRffList {
 public:
  Rows(QVYRffNode* parent, const char* name, std::vector<int> values, const char* column = "GID")
      : QVYRffList(parent, name), values(std::move(values)), column(column) {
    // The parameter has the same name as the member and has already been moved from, so the count
    // must be taken through this->values.
    setRowCount(int(this->values.size()));
  }
  // The first row loaded creates the value child; later rows assign to that same child, so a list
  // has one value node however many rows are visited.
  bool loadRow(int row) override {
    if (auto* v = child<QVYRffValue>(column))
      v->assignInt(values[size_t(row)]);
    else
      new QVYRffValue(this, QVYRValidator::UShort, values[size_t(row)], false, column);
    return true;
  }
  // Open to the tests so they can change the rows. setRowCount has to follow each change, because
  // loadRow indexes the vector by row without checking the range.
  std::vector<int> values;
  // Only the pointer is kept, so the name must outlive the list; the string literals passed here
  // do.
  const char* column;
};

class TableNode : public QVYRffOTFTabNode {
 public:
  // The tag is given apart from the node name because the title is built from the tag: the node
  // "OS2" with the tag "OS/2" reads "'OS/2' table".
  TableNode(QVYRffNode* parent, const char* name, uint32_t tag) : QVYRffOTFTabNode(parent, name) { tableTag = tag; }
};

TEST(NodeTitles, FollowTheRulesInOrder) {
  useTranslation("en");
  QVYRffOTFNodeDict dict;
  fixture::TestFile file;
  auto* otf = new fixture::Folder(&file, "OTF");
  auto* os2 = new TableNode(otf, "OS2", SFNT_TAG('O', 'S', '/', '2'));
  auto* cff = new TableNode(otf, "CFF ", SFNT_TAG('C', 'F', 'F', ' '));
  auto* zzzz = new TableNode(otf, "zzzz", SFNT_TAG('z', 'z', 'z', 'z'));
  // "Struct" says nothing by itself, so its title borrows the tag of the table above it: "'head'
  // entries".
  auto* headStruct = new fixture::Folder(new TableNode(otf, "head", SFNT_TAG('h', 'e', 'a', 'd')), "Struct");
  auto* glyph = new QVYRffGlyfCompositeStruct(otf, "glyphData");
  // The number in a composite glyph's title is read from this child. With 2 the title is "2
  // Components"; the node "glyphData2" has no such child and reads "0 Components".
  new QVYRffValue(glyph, QVYRValidator::Short, 2, false, "numberOfParts");
  auto* bare = new QVYRffGlyfCompositeStruct(otf, "glyphData2");
  auto* components = new fixture::Folder(glyph, "Components");
  auto* gsub = new fixture::Folder(otf, "GSUB");
  auto* lookups = new fixture::Folder(gsub, "LookupList");
  auto* backtrack = new QVYRffList(
      new fixture::Folder(new fixture::Folder(lookups, "SubTable"), "Substitution"), "Backtrack");
  // Sets the row count without selecting a row. No title rule fits this node, so it shows its
  // description, and that ends in the count, "(3 positions)".
  backtrack->setRowCount(3);
  auto* empty = new fixture::Folder(otf, "");
  // The null node comes first and reads "void". Collection fonts are counted from 1 in titles, so
  // index 0 gives "TTFont 1". "xOTF3" must not be taken for a font because of its ending; its
  // unknown key "/xOTF3" comes back as the text.
  const std::vector<std::pair<QVYRffNode*, QString>> cases = {
      {static_cast<QVYRffNode*>(nullptr), "void"},
      {&file, "Root"},
      {os2, "'OS/2' table"},
      {cff, "'CFF ' table"},
      {zzzz, "'zzzz' table"},
      {headStruct, "'head' entries"},
      {glyph, "2 Components"},
      {bare, "0 Components"},
      {components, "Components"},
      {new QVYRffGSUBLut1GIDSUBList(gsub, "x1"), "GID to SUB list"},
      {new QVYRffGSUBLut3GIDALTList(gsub, "x3"), "GID alternate list"},
      {new QVYRffGSUBLut4LigatureList(gsub, "x4"), "ligature component list"},
      {new QVYRffGSUBLut6Fmt3Struct(gsub, "x6"), "chaining context"},
      {otf, "OpenType Font Format"},
      {new fixture::Folder(otf, "TDHeader"), "Offset Table"},
      {new fixture::Folder(otf, "TDEntry"), "Table Directory"},
      {new fixture::Folder(glyph, "Points"), "Point List"},
      {new fixture::Folder(glyph, "Contours"), "Contour List"},
      {new fixture::Folder(&file, "TTC"), "TrueType Collection Format"},
      {new fixture::Folder(&file, "OTF3"), "TTFont 1"},  // no font main node: index 0
      {new fixture::Folder(&file, "TTCHeader"), "TTC Header"},
      {new fixture::Folder(&file, "xOTF3"), "/xOTF3"},  // falls to its description
      {backtrack, "Glyphs of the backtracking sequence, in reverse order. (3 positions)"},
      {empty, "???"},
  };
  for (const auto& [node, title] : cases)
    EXPECT_EQ(dict.nodeTitle(node), title) << (node ? node->path().constData() : "null");
}

TEST(NodeDescriptions, SequenceListsCountTheirPositions) {
  QVYRffOTFNodeDict dict;
  fixture::TestFile file;
  // The chain is built from the inside out to give the path
  // /OTF/GSUB/LookupList/SubTable/Substitution, whose key is the one the help texts for the
  // sequences are filed under.
  auto* substitution = new fixture::Folder(
      new fixture::Folder(new fixture::Folder(new fixture::Folder(new fixture::Folder(&file, "OTF"), "GSUB"),
                                              "LookupList"),
                          "SubTable"),
      "Substitution");
  const QString help = "Glyphs of the backtracking sequence, in reverse order.";
  auto* none = new Rows(substitution, "Backtrack", {});
  EXPECT_EQ(dict.nodeDescription(none), help + " (empty)");
  // The values are replaced before the row count is raised, so no row can be loaded that the
  // vector does not hold yet.
  none->values = {5};
  none->setRowCount(1);
  EXPECT_EQ(dict.nodeDescription(none), help + " (a single position)");
  none->values = {5, 6, 7, 8};
  none->setRowCount(4);
  EXPECT_EQ(dict.nodeDescription(none), help + " (4 positions)");
  ASSERT_TRUE(none->selectRow(2));
  EXPECT_EQ(dict.nodeDescription(none), help);  // a loaded row ends the path in "#2"
  auto* input = new fixture::Folder(substitution, "Input");
  // A plain folder has no rows to count, so it is described as empty in the same way as a list
  // with none.
  EXPECT_EQ(dict.nodeDescription(input), "Glyphs of the input sequence. (empty)");
  // The answer for a null node differs from nodeTitle, which says "void".
  EXPECT_EQ(dict.nodeDescription(nullptr), "node is empty");
}

TEST(NodeDescriptions, CoverageTextsFollowTheLookupType) {
  QVYRffOTFNodeDict dict;
  fixture::TestFile file;
  auto* otf = new fixture::Folder(&file, "OTF");
  struct Case {
    const char* table;
    int type;
    QString expected;  // empty: the plain help text
  };
  const std::vector<Case> cases = {
      {"GPOS", 1, ""},
      {"GPOS", 2, "Indices of first glyphs that may appear in each glyph pair."},
      {"GPOS", 7, "Indices of first glyphs in any input sequence."},
      {"GPOS", 8, "Indices of first glyphs in any input sequence."},
      {"GSUB", 1, ""},
      {"GSUB", 5, "Indices of first glyphs in any input sequence."},
      {"GSUB", 6, "Indices of first glyphs in any input sequence."},
  };
  for (const Case& c : cases) {
    auto* table = new fixture::Folder(otf, c.table);
    // The lookup type is a value inside the current row of this list, so the row must be selected
    // before the coverage text can depend on it. Selecting it is also what makes loadRow create
    // the LookupType child.
    auto* lookups = new Rows(table, "LookupList", {c.type}, "LookupType");
    ASSERT_TRUE(lookups->selectRow(0));
    auto* subtables = new Rows(lookups, "SubTable", {1}, "SubstFormat");
    ASSERT_TRUE(subtables->selectRow(0));
    // The table name decides the folder name, because the help keys differ:
    // "GPOS/LookupList/SubTable/Positioning/Coverage" as against "Substitution" for GSUB.
    auto* data = new fixture::Folder(subtables, std::strcmp(c.table, "GPOS") == 0 ? "Positioning" : "Substitution");
    auto* coverage = new Rows(data, "Coverage", {3, 4});
    // Taken from the path alone, this is the text without regard to the lookup type. It is what
    // type 1 must show, and what remains for the other types once no lookup is current.
    const QString plain = dict.pathDescription(QString::fromLatin1(coverage->path()));
    EXPECT_EQ(dict.nodeDescription(coverage), c.expected.isEmpty() ? plain : c.expected) << c.table << c.type;
    ASSERT_TRUE(coverage->selectRow(1));  // a row suffix still matches
    EXPECT_EQ(dict.nodeDescription(coverage), c.expected.isEmpty() ? plain : c.expected) << c.table << c.type;
    lookups->deselectRow();  // no current lookup: lookup type 0
    EXPECT_EQ(dict.nodeDescription(coverage), dict.pathDescription(QString::fromLatin1(coverage->path())));
    // The whole subtree goes before the next case, which adds a table under the same parent, often
    // with the same name. Leaving it would put several "GPOS" nodes side by side.
    delete table;
  }
}

TEST(TextBuilders, GlyphsOfAListAreCutBeforeTheMaximum) {
  QVYRffOTFNodeDict dict;
  fixture::TestFile file;
  auto* ten = new Rows(&file, "ten", {10, 11, 12, 13, 14, 15, 16, 17, 18, 19});
  auto* one = new Rows(&file, "one", {7});
  auto* two = new Rows(&file, "two", {1, 2});
  auto* none = new Rows(&file, "none", {});
  struct Case {
    QVYRffList* list;
    QString before;
    uint max;
    QString expected;
  };
  // The cut comes before a row when the text so far plus 13 reaches the maximum, and the text
  // passed in counts: 60 + 13 is past 64, so nothing is added but the remark. With a maximum of
  // 19, "GID1, " makes 6 + 13 = 19, yet GID2 still goes in because it is the last row.
  const std::vector<Case> cases = {
      // "GIDnn, " is 7 characters: four fit in 28 + 13, the fifth not.
      {ten, "", 41, "GID10, GID11, GID12, GID13, ... (6 more)"},
      {ten, "", 1000, "GID10, GID11, GID12, GID13, GID14, GID15, GID16, GID17, GID18, GID19"},
      {two, "", 10, "... (2 more)"},
      {one, "", 0, "GID7"},
      {none, "x", 64, "x"},
      {two, QString(60, 'a'), 64, QString(60, 'a') + "... (2 more)"},
      {two, "", 19, "GID1, GID2"},  // the last row is appended past the maximum
  };
  for (const Case& c : cases) {
    QString text = c.before;
    // Lists with several rows start on row 1, the others on no row. Building the text has to visit
    // the rows, so the row current beforehand is noted and compared afterwards.
    c.list->selectRow(c.list->count() > 1 ? 1 : -1);
    const int row = c.list->currentRow();
    dict.listText(text, c.list, "GID", c.max);
    EXPECT_EQ(text, c.expected) << c.list->name() << " " << c.max;
    EXPECT_EQ(c.list->currentRow(), row) << "the list keeps its row";
  }
  QString text;
  // A null list adds nothing, not even a remark about missing rows.
  dict.listText(text, nullptr, "GID", 64);
  EXPECT_EQ(text, "");

  // Glyph fields outside a font.
  text.clear();
  // Both forms append to the text, so the two results stand side by side. Without a font there are
  // no names and the number is written; a child that does not exist reads as 4294967295, the
  // largest 32-bit value.
  dict.glyphText(text, nullptr, 7u, false);
  dict.glyphText(text, ten, "nothing", false);
  EXPECT_EQ(text, "GID7GID4294967295");
}

TEST(TextBuilders, LanguagesAndNameIds) {
  QVYRffOTFNodeDict dict;
  // The same number means different things per platform: language 0 is English on platform 1 and
  // unknown on platform 3, where English, United States is 1033, or 0x0409. Platform 0 has no
  // names here.
  const std::vector<std::tuple<int, int, QString>> languages = {
      {3, 1033, "English, United States"}, {1, 0, "English"}, {0, 0, "unknown language"},
      {3, 0, "unknown language"}, {1, 151, "unknown language"}};
  for (const auto& [platform, language, expected] : languages) {
    // The leading ">" shows that the name is appended and that text already present is kept.
    QString text = ">";
    dict.languageName(text, platform, language);
    EXPECT_EQ(text, ">" + expected) << platform << " " << language;
  }
  // These ids mark the borders of the ranges: 23 to 255 without a row read "Reserved", 256 and up
  // belong to the font, and a negative id is invalid. Id 15 has a row of its own with the same
  // word.
  const std::vector<std::pair<int, QString>> nameIds = {
      {1, "Font Family name"}, {15, "Reserved"}, {23, "Reserved"}, {255, "Reserved"},
      {256, "font-specific name"}, {65535, "font-specific name"}, {-1, "invalid name ID"}};
  for (const auto& [id, expected] : nameIds) {
    QString text;
    dict.nameIdText(text, id);
    EXPECT_EQ(text, expected) << id;
  }
}

TEST(TextBuilders, GlyphTextsNameTheGlyphsOfTheFont) {
  const std::string path = quilltest::requireFont("DejaVuSans.ttf");
  int exitCode = 1;
  const std::string order = quilltest::runPython(
      "import sys\nfrom fontTools.ttLib import TTFont\nprint('\\n'.join(TTFont(sys.argv[1]).getGlyphOrder()))\n",
      {path}, &exitCode);
  ASSERT_EQ(exitCode, 0);
  // The glyph order is printed one name per line, so the position in this list is the glyph id.
  // Skipping empty parts drops the one after the final line break, which would otherwise count as
  // an extra glyph.
  const QStringList names = QString::fromStdString(order).split('\n', Qt::SkipEmptyParts);
  QVYRffOTF doc(QString::fromStdString(path), 1);
  // The node only gives glyphText a place inside the font to start from; with a null node the same
  // call writes "GID" and the number.
  QVYRffNode* font = doc.findNode("/OTF/hmtx", 3);
  ASSERT_NE(font, nullptr);
  QVYRffOTFNodeDict dict;
  // The program reads three Macintosh standard names by their Unicode values.
  const QHash<QString, QString> readAs = {
      {".null", "uni0000"}, {"nonmarkingreturn", "uni000D"}, {"nonbreakingspace", "uni00A0"}};
  for (int gid = 0; gid < names.size(); ++gid) {
    QString text;
    dict.glyphText(text, font, uint32_t(gid), false);
    // Names without an entry in the map are expected as fontTools prints them. ASSERT stops at the
    // first difference, since one shifted name would otherwise report thousands of glyphs.
    ASSERT_EQ(text, readAs.value(names[gid], names[gid])) << gid;
  }
  QString text;
  // Inside a font a missing child reads as ".noindex.", not as the large number that appears
  // outside one.
  dict.glyphText(text, font, "nothing", false);
  EXPECT_EQ(text, ".noindex.");
}

// CFF fonts made with fontTools' FontBuilder: glyph names by argument, the
// Standard Encoding when the first argument is "standard".
const char* const kCffFont = R"py(
import sys
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.t2CharStringPen import T2CharStringPen
from fontTools.encodings.StandardEncoding import StandardEncoding
out, kind = sys.argv[1], sys.argv[2]
if kind == "standard":
    names = [".notdef"] + sorted({n for n in StandardEncoding if n != ".notdef"})
elif kind == "many":
    names = [".notdef"] + ["g%d" % i for i in range(229)]
else:
    names = sys.argv[3:]
fb = FontBuilder(1000, isTTF=False)
fb.setupGlyphOrder(names)
fb.setupCharacterMap({})
strings = {}
for n in names:
    pen = T2CharStringPen(500, None)
    strings[n] = pen.getCharString()
fb.setupCFF("Fixture", {"FullName": "Fixture"}, strings, {})
fb.setupHorizontalMetrics({n: (500, 0) for n in names})
fb.setupHorizontalHeader()
fb.setupNameTable({"familyName": "Fixture", "styleName": "Regular"})
fb.setupOS2()
fb.setupPost()
fb.save(out)
)py";

TEST(NodeDescriptions, CffFontsGetCharsetAndEncodingRemarks) {
  quilltest::TempDir dir;
  QVYRffOTFNodeDict dict;
  struct Case {
    std::vector<std::string> args;
    QString charset, encoding;
  };
  // The charset remark follows the glyph order. All three predefined charsets begin with ".notdef"
  // and "space", so two glyphs cannot tell them apart; "exclam" as the third leaves only ISOAdobe.
  // "many" makes 1 + 229 = 230 glyphs with names of its own. "standard" sorts its names
  // alphabetically, so the charset is custom although the encoding is the standard one.
  const std::vector<Case> cases = {
      {{"names", ".notdef", "space", "exclam"}, ", ISOAdobe charset", ", custom-encoding"},
      {{"names", ".notdef", "space"}, ", ISOAdobe or Expert or Expert Subset charset", ", custom-encoding"},
      {{"many"}, ", custom-charset", ", custom-encoding"},
      {{"standard"}, ", custom-charset", ", Standard Encoding"},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Each case writes to a file of its own, so a font from an earlier case is never read again.
    const std::string file = dir.file("f" + std::to_string(n++) + ".otf");
    // The output path has to come first: the script takes it as its first argument, the kind as
    // its second and any glyph names after that.
    std::vector<std::string> args = {file};
    args.insert(args.end(), c.args.begin(), c.args.end());
    int exitCode = 1;
    const std::string out = quilltest::runPython(kCffFont, args, &exitCode);
    ASSERT_EQ(exitCode, 0) << out;
    QVYRffOTF doc(QString::fromStdString(file), 1);
    QVYRffNode* cff = doc.findNode("/OTF/CFF ", 3);
    ASSERT_NE(cff, nullptr);
    // Plain nodes under the table until the CFF nodes name them.
    auto* glyphs = new fixture::Folder(cff, "GlyphInfo");
    auto* encoding = new fixture::Folder(cff, "Encoding");
    auto* info = new fixture::Folder(cff, "FontInfo");
    // The remark is added to the plain help text of the node, so both parts are checked at once.
    // FontInfo, under the same table, gets none.
    EXPECT_EQ(dict.nodeDescription(glyphs), "'CFF ' glyph list" + c.charset) << c.args[0];
    EXPECT_EQ(dict.nodeDescription(encoding), "'CFF ' encoding vector" + c.encoding) << c.args[0];
    EXPECT_EQ(dict.nodeDescription(info), "'CFF ' top dictionary");
    // The remark belongs to the description only; the title of the same node stays without it.
    EXPECT_EQ(dict.nodeTitle(glyphs), "'CFF ' glyph list");
    delete glyphs;
    delete encoding;
    delete info;
  }
  // A CID-keyed font gets no remark.
  QVYRffOTF cjk(QString::fromStdString(quilltest::requireFont("NotoSansCJK-Regular.ttc")), 1);
  // The font is a member of a collection, so the table is found below "OTF1" and its key loses the
  // numbered prefix, which gives the same help text as for a single font.
  QVYRffNode* cff = cjk.findNode("/TTC/OTF1/CFF ", 3);
  ASSERT_NE(cff, nullptr);
  auto* glyphs = new fixture::Folder(cff, "GlyphInfo");
  EXPECT_EQ(dict.nodeDescription(glyphs), "'CFF ' glyph list");
  delete glyphs;
}

TEST(CffEncodings, PredefinedTablesAgreeWithFontTools) {
  int exitCode = 1;
  const std::string out = quilltest::runPython(R"py(
from fontTools.encodings.StandardEncoding import StandardEncoding
from fontTools.cffLib import cffIExpertStrings
print(" ".join(StandardEncoding))
print(" ".join(cffIExpertStrings))
)py", {}, &exitCode);
  ASSERT_EQ(exitCode, 0);
  const QStringList lines = QString::fromStdString(out).split('\n');
  ASSERT_GE(lines.size(), 2);
  const QStringList standard = lines[0].split(' ');
  const QStringList expert = lines[1].split(' ');
  // The standard list is indexed by character code, so it needs exactly 256 entries before the
  // loop may read it.
  ASSERT_EQ(standard.size(), 256);
  int expertNames = 0;
  for (uint32_t code = 0; code < 256; ++code) {
    EXPECT_EQ(QString::fromLatin1(CffStandardEncodingName(code)), standard[int(code)]) << code;
    const QString name = QString::fromLatin1(CffExpertEncodingName(code));
    if (name == ".notdef") continue;
    // The expert strings are a plain list of names, not ordered by code, so only membership can be
    // checked, not the position. Codes without a glyph answer ".notdef" and were skipped above.
    EXPECT_TRUE(expert.contains(name)) << code << " " << name.toStdString();
    ++expertNames;
  }
  // Without this count a table that answered ".notdef" for each code would pass the loop.
  EXPECT_GT(expertNames, 150);
  // 256 is the first value past the 8-bit codes and must give ".notdef" as an unassigned code
  // does.
  EXPECT_STREQ(CffStandardEncodingName(256), ".notdef");
}

}  // namespace

#include "titles_test.moc"
