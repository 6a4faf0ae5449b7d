// Value explanations of the node dictionary: the rules on small trees named
// as the table nodes name theirs, and on the rows of real fonts against
// fontTools.
#include <gtest/gtest.h>

#include <QHash>

#include <map>
#include <set>
#include <sstream>

#include "document/cmapnode.h"
#include "document/glyfnodes.h"
#include "document/mainnode.h"
#include "document/otf.h"
#include "tests/dictionary/dictionary_fixture.h"
#include "tests/nodes/filenode_fixture.h"
#include "tests/support/testsupport.h"

namespace information_test {

namespace {

using dicttest::useTranslation;

// Checks the one-line texts that the node dictionary gives for list rows. The first two tests
// build small trees whose folder and list names form the paths the dictionary's rules look at; the
// later ones open installed fonts and compare the rows with facts a Python script prints through
// fontTools, or with what the nodes themselves report. The dictionary explains the row a list
// currently has loaded, so a row is selected before each question about it. The constant below
// registers the application environment during static initialisation, which has to happen before
// the test run starts.
const auto* const kEnv = dicttest::appEnvironment();

// A list whose rows hold named integer values.
class Rows : public QVYRffList {
 public:
  Rows(QVYRffNode* parent, const char* name, std::vector<std::map<std::string, int>> rows)
      : QVYRffList(parent, name), data(std::move(rows)) {
    // The count is set only once data holds the rows, because loadRow indexes data with the row
    // number it is given.
    setRowCount(int(data.size()));
  }
  // The first load creates one child per column and later loads overwrite those same children, so
  // no column appears twice. A column missing from a row would keep the value of the row loaded
  // before it, which is why the rows of one list all name the same columns here.
  bool loadRow(int row) override {
    for (const auto& [column, value] : data[size_t(row)]) {
      if (auto* v = child<QVYRffValue>(column.c_str()))
        v->assignInt(value);
      else
        new QVYRffValue(this, QVYRValidator::Short, value, false, column.c_str());
    }
    return true;
  }
  std::vector<std::map<std::string, int>> data;
};

// A list whose rows hold one text value "id".
class NameRows : public QVYRffList {
 public:
  // In the body, names is the parameter, which still holds its texts because the member was copied
  // from it and not moved.
  NameRows(QVYRffNode* parent, const char* name, QStringList names) : QVYRffList(parent, name), names(names) {
    setRowCount(int(names.size()));
  }
  bool loadRow(int row) override {
    if (auto* v = child<QVYRffValue>("id"))
      v->assignText(names[row]);
    else
      new QVYRffValue(this, names[row], "id");
    return true;
  }
  // May be replaced after construction, as the Encoding test does, but setRowCount must follow,
  // since loadRow uses the row as an index without a check.
  QStringList names;
};

// Loads the row first and asks afterwards, so the list stays on that row when the call returns.
// Callers rely on this when they read values or children of the same row next.
QString info(QVYRffOTFNodeDict& dict, QVYRffList* list, int row) {
  list->selectRow(row);
  return dict.nodeInformation(list);
}

// Each block builds one table folder under "OTF" and a list with the name that table uses. The
// tree has no font data behind it, so the texts can come only from the node names and the row
// values.
TEST(ValueExplanations, BasicTableRowsOutsideAFont) {
  useTranslation("en");
  QVYRffOTFNodeDict dict;
  fixture::TestFile file;
  auto* otf = new fixture::Folder(&file, "OTF");
  // A null node is valid input and has a text of its own, different from the one for a node
  // without a rule.
  EXPECT_EQ(dict.nodeInformation(nullptr), "node is empty");
  EXPECT_EQ(dict.nodeInformation(new QVYRffValue(new fixture::Folder(new fixture::Folder(otf, "head"), "Struct"),
                                                 QVYRValidator::UShort, 3, false, "flags")),
            "no further information");

  // The three rows cover no bit set, all four low bits set, and a bit outside those four. 0x000F
  // gives the four behaviour names in bit order, while 0x0010 sets none of them and reads as
  // unknown. The ppem value is written as a signed number, so -1 stays -1.
  auto* gasp = new Rows(new fixture::Folder(otf, "gasp"), "List",
                        {{{"rangeGaspBehaviour", 0}, {"rangeMaxPPEM", 8}},
                         {{"rangeGaspBehaviour", 0x000F}, {"rangeMaxPPEM", -1}},
                         {{"rangeGaspBehaviour", 0x0010}, {"rangeMaxPPEM", 9}}});
  EXPECT_EQ(dict.nodeInformation(gasp), "no further information");  // no row loaded
  EXPECT_EQ(info(dict, gasp, 0), "no gridfit, no grayscale, no smoothing, ppem<=8");
  EXPECT_EQ(info(dict, gasp, 1),
            "gridfit, grayscale, gridfit with symmetric smoothing, multiple axis smoothing, ppem<=-1");
  EXPECT_EQ(info(dict, gasp, 2), "unknown behaviour, ppem<=9");

  // The Macintosh set has 258 names with indices 0 to 257, so 257 and 258 lie on the two sides of
  // the limit.
  auto* post = new Rows(new fixture::Folder(otf, "post"), "List",
                        {{{"glyphNameIndex", 257}}, {{"glyphNameIndex", 258}}, {{"glyphNameIndex", -1}}});
  EXPECT_EQ(info(dict, post, 0), "Macintosh standard name");
  EXPECT_EQ(info(dict, post, 1), "Font specific name");
  EXPECT_EQ(info(dict, post, 2), "Font specific name");  // read as 65535

  // Besides known pairs, the rows cover a known platform with an unknown encoding, such as 3 and
  // 7, and platforms outside the table, 7 and -1. For those the encoding is reported as unknown
  // too.
  auto* cmap = new Rows(new fixture::Folder(otf, "cmap"), "List",
                        {{{"platformID", 3}, {"encodingID", 10}}, {{"platformID", 2}, {"encodingID", 0}},
                         {{"platformID", 3}, {"encodingID", 7}}, {{"platformID", 7}, {"encodingID", 1}},
                         {{"platformID", 0}, {"encodingID", 5}}, {{"platformID", 1}, {"encodingID", 32}},
                         {{"platformID", -1}, {"encodingID", 0}}});
  // Matched to the rows above by position, so a new row needs its text at the same index.
  const QStringList cmapTexts = {"Microsoft; Unicode full repertoire", "ISO; unknown encoding",
                                 "Microsoft; unknown encoding",        "unknown platform; unknown encoding",
                                 "Unicode; Variation Sequences",       "Macintosh; Uninterpreted",
                                 "unknown platform; unknown encoding"};
  for (int r = 0; r < cmapTexts.size(); ++r) EXPECT_EQ(info(dict, cmap, r), cmapTexts[r]) << r;

  // The text joins platform, encoding, language and name in that order. The language number is
  // read by platform: 0x409 belongs to platform 3 and 0 to platform 1. Name number 300 is above
  // 255, the end of the reserved range, and so counts as font-specific.
  auto* name = new Rows(new fixture::Folder(otf, "name"), "List",
                        {{{"platformID", 3}, {"encodingID", 1}, {"languageID", 0x409}, {"nameID", 4}},
                         {{"platformID", 1}, {"encodingID", 0}, {"languageID", 0}, {"nameID", 300}}});
  EXPECT_EQ(info(dict, name, 0), "Microsoft; Unicode BMP only; English, United States; Full font name");
  EXPECT_EQ(info(dict, name, 1), "Macintosh; Roman; English; font-specific name");

  auto* directory = new QVYRffList(otf, "TDEntry");
  directory->setRowCount(0);
  // Holds one text value "tag" per row and creates or overwrites it as NameRows does with "id".
  struct Tags : QVYRffList {
    QStringList tags;
    Tags(QVYRffNode* p, QStringList t) : QVYRffList(p, "TDEntry"), tags(t) { setRowCount(int(tags.size())); }
    bool loadRow(int row) override {
      if (auto* v = child<QVYRffValue>("tag"))
        v->assignText(tags[row]);
      else
        new QVYRffValue(this, tags[row], "tag");
      return true;
    }
  };
  delete directory;
  // Tags are given in single quotes and padded with blanks to four characters. The expected "zzzz"
  // shows that the quotes are gone from the key before it is looked up.
  auto* tags = new Tags(otf, {"'OS/2'", "'cvt '", "'CFF '", "'zzzz'"});
  EXPECT_EQ(info(dict, tags, 0), "OS/2 and Windows specific metrics table.");
  EXPECT_EQ(info(dict, tags, 1), "Control Value Table.");
  EXPECT_EQ(info(dict, tags, 2), "Compact Font Format Table.");
  EXPECT_EQ(info(dict, tags, 3), "zzzz");  // no help text: the key comes back

  // The point rows sit below a row of the outer glyph list, which has one row without columns.
  // Only bit 0 of the flags decides: 1 has it set, while 0x36 is binary 110110 and has it clear.
  auto* points = new Rows(new fixture::Folder(new Rows(new fixture::Folder(otf, "glyf"), "List", {{}}), "glyphData"),
                          "Points", {{{"flags", 1}}, {{"flags", 0x36}}});
  // Two parents up from the points, past "glyphData", is the outer list; it gets a current row
  // before the points are explained.
  qobject_cast<QVYRffList*>(points->parentNode()->parentNode())->selectRow(0);
  EXPECT_EQ(info(dict, points, 0), "on curve");
  EXPECT_EQ(info(dict, points, 1), "off curve");

  auto* encoding = new NameRows(new fixture::Folder(otf, "CFF "), "Encoding", {});
  // Starts with all 256 codes as .notdef and then sets the few codes that the checks need. The
  // list was created empty, so the row count is raised only after the names are there.
  encoding->names = QStringList(256, ".notdef");
  encoding->names[65] = "A";
  encoding->names[32] = "space";
  encoding->names[66] = "Adieresis";
  encoding->names[64] = "Adieresis";
  encoding->names[49] = "oneoldstyle";
  encoding->setRowCount(256);
  EXPECT_EQ(info(dict, encoding, 65), "Standard Encoding.");
  EXPECT_EQ(info(dict, encoding, 32), "Standard or Expert Encoding.");
  EXPECT_EQ(info(dict, encoding, 0), "Standard or Expert Encoding.");
  // Code 66 holds Adieresis, but the predefined encodings have B and bsuperior there. Since
  // neither matches, the text names both, so that a reader sees what was replaced.
  EXPECT_EQ(info(dict, encoding, 66), "custom-encoding; std=B, exp=bsuperior.");
  EXPECT_EQ(info(dict, encoding, 49), "Expert Encoding.");
  EXPECT_EQ(info(dict, encoding, 64), "custom-encoding; std=at, exp=.notdef.");

  auto* cvt = new Rows(new fixture::Folder(otf, "cvt "), "List", {{{"value", 5}}});
  EXPECT_EQ(info(dict, cvt, 0), "control value");
  auto* data = new Rows(new fixture::Folder(otf, "EBDT"), "Data", {{{"x", 5}}});
  EXPECT_EQ(info(dict, data, 0), "bitmap data");
}

// The GDEF lists are explained by rules of their own. With no font behind the tree, glyphs read as
// "GID" and their number.
TEST(ValueExplanations, GdefRowsEndTheSearch) {
  QVYRffOTFNodeDict dict;
  fixture::TestFile file;
  auto* gdef = new fixture::Folder(new fixture::Folder(&file, "OTF"), "GDEF");
  // Class 3 is the mark class, 7 lies beyond the defined classes, and 0 means that the glyph has
  // none.
  auto* classes = new Rows(gdef, "GlyphClassDef", {{{"GID", 4}, {"ClassValue", 3}}, {{"GID", 5}, {"ClassValue", 7}},
                                                   {{"GID", 6}, {"ClassValue", 0}}});
  EXPECT_EQ(info(dict, classes, 0), "GID4, mark glyph");
  EXPECT_EQ(info(dict, classes, 1), "GID5, unknown glyph class");
  EXPECT_EQ(info(dict, classes, 2), "GID6, not assigned to a class");

  auto* attach = new Rows(gdef, "AttachList", {{{"GID", 9}}});
  // Nested in the attach list, so the outer row can list its points: glyph 9 with points 3 and 7
  // gives "GID9 : 3, 7". A point row in turn takes its glyph from the current row of the outer
  // list.
  auto* attachPoints = new Rows(attach, "AttachPoint", {{{"PointIndex", 3}}, {{"PointIndex", 7}}});
  EXPECT_EQ(info(dict, attach, 0), "GID9 : 3, 7");
  EXPECT_EQ(info(dict, attachPoints, 1), "GID9, GID 9, contour point index 7");

  auto* carets = new Rows(gdef, "LigCaretList", {{{"GID", 12}}});
  // The component in the text is the row number of the caret, so row 1 reads "component 1". Format
  // 0 does not exist and is reported with its number instead of a kind.
  auto* caretRows = new Rows(carets, "LigGlyph", {{{"CaretValueFormat", 1}}, {{"CaretValueFormat", 2}},
                                                  {{"CaretValueFormat", 0}}});
  EXPECT_EQ(info(dict, carets, 0), "GID12");
  EXPECT_EQ(info(dict, caretRows, 1), "GID12, component 1, contour point index, no device table");
  EXPECT_EQ(info(dict, caretRows, 2), "GID12, component 2, invalid caret value format 0");

  auto* sets = new Rows(gdef, "MarkGlyphSetsDef", {{{"x", 0}}});
  // The outer row collects the glyphs of this inner list, while a row of the inner list names just
  // its own glyph.
  auto* setGlyphs = new Rows(sets, "MarkGlyphSet", {{{"GID", 1}}, {{"GID", 2}}});
  EXPECT_EQ(info(dict, sets, 0), "GID1, GID2");
  EXPECT_EQ(info(dict, setGlyphs, 0), "GID1");
  auto* marks = new Rows(gdef, "MarkAttachClassDef", {{{"GID", 33}}});
  EXPECT_EQ(info(dict, marks, 0), "GID33");

  // A GDEF path no GDEF rule matches tries no later rule.
  auto* header = new Rows(gdef, "Header", {{{"version", 1}}});
  EXPECT_EQ(info(dict, header, 0), "no further information");
  auto* lookalike = new fixture::Folder(gdef, "x");
  // Ends in the same "cvt " and "List" names that give "control value" directly under "OTF". Below
  // GDEF that rule must not be reached.
  auto* cvt = new Rows(new fixture::Folder(lookalike, "cvt "), "List", {{{"value", 1}}});
  EXPECT_EQ(info(dict, cvt, 0), "no further information");
}

// fontTools' view of a font: glyph order, format 14 default flags, name
// record keys, post names and gasp ranges.
const char* const kFontFacts = R"py(
import sys
from fontTools.ttLib import TTFont, TTCollection
from fontTools.ttLib.standardGlyphOrder import standardGlyphOrder
path, index = sys.argv[1], int(sys.argv[2])
font = TTCollection(path).fonts[index] if path.endswith(".ttc") else TTFont(path)
order = font.getGlyphOrder()
for i, n in enumerate(order): print("glyph", i, n)
if "cmap" in font:
    for t in font["cmap"].tables:
        if t.format == 14:
            for vs, pairs in t.uvsDict.items():
                for code, name in pairs: print("uvs", code, vs, 1 if name is None else 0)
if "post" in font and hasattr(font["post"], "extraNames"):
    std = set(standardGlyphOrder)
    for i, n in enumerate(order): print("post", i, 1 if n in std else 0)
if "kern" in font:
    for pair in sorted(font["kern"].kernTables[0].kernTable):
        print("kern", order.index(pair[0]), order.index(pair[1]))
if "VORG" in font:
    for name in sorted(font["VORG"].VOriginRecords, key=order.index)[:200]: print("vorg", order.index(name))
if "gasp" in font:
    for ppem, behaviour in sorted(font["gasp"].gaspRange.items()): print("gasp", ppem, behaviour)
)py";

// What the script printed, as plain numbers and names. The vectors keep the order of the output,
// so the position in glyphs and postStandard is the glyph index.
struct FontFacts {
  std::vector<std::string> glyphs;
  std::map<std::pair<uint32_t, uint32_t>, bool> uvsDefault;
  std::vector<int> postStandard;
  std::vector<std::pair<int, int>> gasp;
  std::set<std::pair<int, int>> kern;  // glyph indices of the pairs of the first subtable
  std::vector<int> vorg;              // glyphs of the first VORG records
};

// Runs the script and sorts its lines by their first word. The index selects a font only for a
// path ending in ".ttc". Because the function returns a value it can't use ASSERT, so a failed run
// is recorded and parsing goes on with whatever was printed; the size checks in the callers then
// stop the test.
FontFacts factsOf(const std::string& path, int index) {
  int exitCode = 1;
  const std::string out = quilltest::runPython(kFontFacts, {path, std::to_string(index)}, &exitCode);
  EXPECT_EQ(exitCode, 0) << out.substr(0, 500);
  FontFacts facts;
  std::istringstream in(out);
  std::string kind;
  while (in >> kind) {
    if (kind == "glyph") {
      int i;
      std::string name;
      in >> i >> name;
      // The printed index is read but not stored, because the script counts up from 0 and the
      // position in the vector says the same.
      facts.glyphs.push_back(name);
    } else if (kind == "uvs") {
      uint32_t code, vs;
      int isDefault;
      in >> code >> vs >> isDefault;
      // True when fontTools has no glyph name for the pair, which means that the sequence uses the
      // glyph of the ordinary mapping.
      facts.uvsDefault[{code, vs}] = isDefault;
    } else if (kind == "post") {
      int i, standard;
      in >> i >> standard;
      facts.postStandard.push_back(standard);
    } else if (kind == "kern") {
      int left, right;
      in >> left >> right;
      // A set, because the pairs are compared as a whole and not row by row.
      facts.kern.emplace(left, right);
    } else if (kind == "vorg") {
      int gid;
      in >> gid;
      facts.vorg.push_back(gid);
    } else if (kind == "gasp") {
      int ppem, behaviour;
      in >> ppem >> behaviour;
      facts.gasp.emplace_back(ppem, behaviour);
    }
  }
  return facts;
}

// The program reads three Macintosh standard names by their Unicode values,
// and names the glyphs of CID-keyed fonts by CID.
QString programName(const std::string& name, bool cidKeyed = false) {
  // Has to come before the general rules, since ".notdef" has no CID in its name. In fonts that
  // are not CID-keyed the name stays as it is.
  if (cidKeyed && name == ".notdef") return "CID0";
  static const QHash<QString, QString> readAs = {
      {".null", "uni0000"}, {"nonmarkingreturn", "uni000D"}, {"nonbreakingspace", "uni00A0"}};
  QString n = QString::fromStdString(name);
  // Matches "cid" with five digits and drops the leading zeros: "cid00042" has 8 characters and
  // becomes "CID42".
  if (n.startsWith("cid") && n.size() == 8) return "CID" + QString::number(n.mid(3).toInt());
  return readAs.value(n, n);
}

// Goes through the glyph, gasp, kern and name rows of one TrueType font, then through the encoding
// names that the document builds with the help of the dictionary.
TEST(ValueExplanations, GlyphRowsAndRecordsOfRealFonts) {
  QVYRffOTFNodeDict dict;
  const std::string dejavu = quilltest::requireFont("DejaVuSans.ttf");
  const FontFacts facts = factsOf(dejavu, 0);
  // Without this check an empty script output would lead to indexing an empty vector in the loops
  // below.
  ASSERT_GT(facts.glyphs.size(), 1000u);
  QVYRffOTF doc(QString::fromStdString(dejavu), 1);
  auto* hmtx = qobject_cast<QVYRffList*>(doc.findNode("/OTF/hmtx/List", 3));
  ASSERT_NE(hmtx, nullptr);
  for (int gid = 0; gid < hmtx->count(); ++gid)
    ASSERT_EQ(info(dict, hmtx, gid), programName(facts.glyphs[size_t(gid)])) << gid;

  auto* post = qobject_cast<QVYRffList*>(doc.findNode("/OTF/post/List", 3));
  ASSERT_NE(post, nullptr);
  // The loop indexes the facts by row, so both sides must have the same length first.
  ASSERT_EQ(size_t(post->count()), facts.postStandard.size());
  for (int gid = 0; gid < post->count(); ++gid)
    ASSERT_EQ(info(dict, post, gid), facts.postStandard[size_t(gid)] ? "Macintosh standard name" : "Font specific name")
        << gid;

  auto* gasp = qobject_cast<QVYRffList*>(doc.findNode("/OTF/gasp/List", 3));
  ASSERT_NE(gasp, nullptr);
  ASSERT_EQ(size_t(gasp->count()), facts.gasp.size());
  // Compares only the end of the text, the upper ppem limit. The facts are sorted by ppem, so row
  // r is expected to hold the r-th smallest limit.
  for (int r = 0; r < gasp->count(); ++r)
    EXPECT_TRUE(info(dict, gasp, r).endsWith(QString("ppem<=%1").arg(facts.gasp[size_t(r)].first))) << r;

  // Kern pairs: the two glyph texts joined by one blank, the pairs of fontTools.
  auto* kern = qobject_cast<QVYRffList*>(doc.findNode("/OTF/kern/List", 3));
  ASSERT_NE(kern, nullptr);
  // The pairs belong to the selected subtable. Row 0 is the one the script reads as kernTables[0].
  ASSERT_TRUE(kern->selectRow(0));
  auto* pairs = qobject_cast<QVYRffList*>(kern->child("KerningPairs"));
  ASSERT_NE(pairs, nullptr);
  ASSERT_EQ(size_t(pairs->count()), facts.kern.size());
  std::set<std::pair<int, int>> seen;
  for (int r = 0; r < pairs->count(); ++r) {
    const QString text = info(dict, pairs, r);
    // Read after info has selected row r, since valueInt returns the values of the current row.
    const int left = pairs->valueInt("left", nullptr, 3), right = pairs->valueInt("right", nullptr, 3);
    ASSERT_EQ(text, programName(facts.glyphs[size_t(left)]) + " " + programName(facts.glyphs[size_t(right)]));
    seen.emplace(left, right);
  }
  EXPECT_EQ(seen, facts.kern);

  auto* names = qobject_cast<QVYRffList*>(doc.findNode("/OTF/name/List", 3));
  ASSERT_NE(names, nullptr);
  for (int r = 0; r < names->count(); ++r) {
    const QString text = info(dict, names, r);
    // Platform, encoding, language and name give four parts; a part left out or an extra separator
    // changes the count.
    EXPECT_EQ(text.split("; ").size(), 4) << text.toStdString();
  }
  names->selectRow(0);
  EXPECT_EQ(info(dict, names, 0).left(9), "Macintosh");

  // The font viewers name encodings through the cmap rows.
  struct Installed {
    // Makes the dictionary global for the document's own calls and sets the pointer back to null
    // at the end of the scope, also when an ASSERT returns early. Being declared after dict, this
    // object is destroyed first, so the pointer does not outlive the dictionary.
    explicit Installed(QVYRffNodeDictionary* d) { QVYRff::nodeDictionary = d; }
    ~Installed() { QVYRff::nodeDictionary = nullptr; }
  } installed(&dict);
  QStringList encodings;
  // Looks through eight encodings for one expected text, so the check does not depend on the
  // position of that encoding in the font.
  for (uint32_t e = 0; e < 8; ++e) encodings << doc.encodingName(0, e);
  EXPECT_TRUE(encodings.contains("Microsoft; Unicode BMP only")) << encodings.join(" | ").toStdString();
}

// Compares each variation sequence row of the collection's first font with fontTools, then does
// the same for a part of the rows of its vertical tables.
TEST(ValueExplanations, FormatFourteenRowsAreDefaultWhereFontToolsSays) {
  QVYRffOTFNodeDict dict;
  const std::string cjk = quilltest::requireFont("NotoSansCJK-Regular.ttc");
  const FontFacts facts = factsOf(cjk, 0);
  ASSERT_GT(facts.uvsDefault.size(), 1000u);
  QVYRffOTF doc(QString::fromStdString(cjk), 1);
  auto* subtables = qobject_cast<QVYRffCmapSubList*>(doc.findNode("/TTC/OTF1/cmap/List", 3));
  ASSERT_NE(subtables, nullptr);
  // Compared with the number of facts after the loop. The loop alone shows that each row is known
  // to fontTools, and the count shows that no sequence is missing from the rows.
  int checked = 0;
  for (int s = 0; s < subtables->count(); ++s) {
    subtables->selectRow(s);
    if (subtables->valueInt("format", nullptr, 3) != 14) continue;
    auto* rows = qobject_cast<QVYRffCmapCodeList*>(subtables->child("GlyphMapping"));
    ASSERT_NE(rows, nullptr);
    for (int r = 0; r < rows->count(); ++r) {
      ASSERT_TRUE(rows->selectRow(r));
      const uint32_t code = uint32_t(rows->valueInt("Code", nullptr, 3));
      const uint32_t vs = uint32_t(rows->valueInt("varSelector", nullptr, 3));
      const auto it = facts.uvsDefault.find({code, vs});
      ASSERT_NE(it, facts.uvsDefault.end()) << code << " " << vs;
      const QString text = dict.nodeInformation(rows);
      // The comma and blank are part of the test: ", non-default" ends in "default" as well, but
      // not in ", default".
      ASSERT_EQ(text.endsWith(", default"), it->second) << text.toStdString() << " " << code << " " << vs;
      ++checked;
    }
  }
  EXPECT_EQ(size_t(checked), facts.uvsDefault.size());

  // Vertical origin rows name their glyphs, those of fontTools' records.
  auto* vorg = qobject_cast<QVYRffList*>(doc.findNode("/TTC/OTF1/VORG/vertOriginYMetrics", 3));
  ASSERT_NE(vorg, nullptr);
  // The script prints at most 200 origin records, so the list may be longer than the facts but not
  // shorter.
  ASSERT_GE(size_t(vorg->count()), facts.vorg.size());
  for (size_t r = 0; r < facts.vorg.size(); ++r)
    ASSERT_EQ(info(dict, vorg, int(r)), programName(facts.glyphs[size_t(facts.vorg[r])], true)) << r;

  // The vertical metrics rows name the glyphs of the CID-keyed font.
  auto* vmtx = qobject_cast<QVYRffList*>(doc.findNode("/TTC/OTF1/vmtx/List", 3));
  ASSERT_NE(vmtx, nullptr);
  // Checks each 97th glyph, a sample spread over the whole font, because a CJK font has a very
  // large number of rows.
  for (int gid = 0; gid < vmtx->count(); gid += 97)
    ASSERT_EQ(info(dict, vmtx, gid), programName(facts.glyphs[size_t(gid)], true)) << gid;
}

// The list keeps its current row even when the mapping array below it gets shorter. The
// explanation must then compare the row with the present count instead of reading past it.
TEST(ValueExplanations, AStaleMappingRowReadsNothingOutsideItsRecords) {
  QVYRffOTFNodeDict dict;
  const std::string cjk = quilltest::requireFont("NotoSansCJK-Regular.ttc");
  QVYRffOTF doc(QString::fromStdString(cjk), 1);
  auto* subtables = qobject_cast<QVYRffCmapSubList*>(doc.findNode("/TTC/OTF1/cmap/List", 3));
  ASSERT_NE(subtables, nullptr);
  for (int s = 0; s < subtables->count(); ++s) {
    subtables->selectRow(s);
    if (subtables->valueInt("format", nullptr, 3) != 14) continue;
    auto* rows = qobject_cast<QVYRffCmapCodeList*>(subtables->child("GlyphMapping"));
    ASSERT_TRUE(rows && rows->subtable());
    // Also used as the shortened count. With 10 mappings last is 9, and after the cut the valid
    // rows are 0 to 8, so the selected row 9 is the first one outside.
    const int last = rows->count() - 1;
    ASSERT_TRUE(rows->selectRow(last));
    // The record shrinks under the list: its row is now beyond the mappings.
    CmapSubtable* subtable = rows->subtable();
    const int32_t count = subtable->mappings.count;
    subtable->mappings.count = last;
    // EXPECT and not ASSERT, so that a failure still reaches the next line, which puts the count
    // of the document's record back.
    EXPECT_TRUE(dict.nodeInformation(rows).endsWith(", non-default"));
    subtable->mappings.count = count;
  }
}

// A strike row reads as the range of its glyphs, taken from the first and last row of the strike:
// 32 and 126 would give "GID 32 - 126". A strike without rows has its own text, and its GIDs are
// not read.
TEST(ValueExplanations, StrikeRowsOfABitmapFont) {
  QVYRffOTFNodeDict dict;
  // The document opens sfnt files by their suffix.
  quilltest::TempDir dir;
  const std::string path = dir.file("terminus.ttf");
  ASSERT_TRUE(quilltest::writeFile(path, quilltest::readFile(quilltest::requireFont("terminus-normal.otb"))));
  QVYRffOTF doc(QString::fromStdString(path), 1);
  auto* sizes = qobject_cast<QVYRffList*>(doc.findNode("/OTF/EBLC/bitmapSizeTable", 3));
  ASSERT_NE(sizes, nullptr);
  ASSERT_GT(sizes->count(), 0);
  for (int s = 0; s < sizes->count(); ++s) {
    // Selects the size row, so the "strike" child fetched next belongs to the same size.
    const QString text = info(dict, sizes, s);
    auto* strike = qobject_cast<QVYRffList*>(sizes->child("strike"));
    ASSERT_NE(strike, nullptr);
    const int count = strike->count();
    const int first = strike->count() ? strike->rowText(0, "GID").toInt() : 0;
    const int lastGid = strike->count() ? strike->rowText(count - 1, "GID").toInt() : 0;
    EXPECT_EQ(text, count ? QString("GID %1 - %2").arg(first).arg(lastGid) : QString("empty strike"));
    if (count) {
      QString glyph;
      // Writes the text into its first argument. The first strike row must read exactly like this
      // glyph text.
      dict.glyphText(glyph, strike, uint32_t(first), false);
      EXPECT_EQ(info(dict, strike, 0), glyph);
    }
  }
}

TEST(ValueExplanations, InstructionRowsExplainTheirByte) {
  QVYRffOTFNodeDict dict;
  QVYRffOTF doc(QString::fromStdString(quilltest::requireFont("DejaVuSans.ttf")), 1);
  auto* prep = qobject_cast<QVYRffInstructionList*>(doc.findNode("/OTF/prep/Instructions", 3));
  ASSERT_NE(prep, nullptr);
  // The instructions must be decoded before the count and the rows are used.
  prep->ensureLoaded();
  ASSERT_GT(prep->count(), 2);
  for (int row : {0, 1, 2}) {
    prep->selectRow(row);
    const QString text = dict.nodeInformation(prep);
    // Two empty texts would pass the comparison below, so the text must also have content.
    EXPECT_FALSE(text.isEmpty()) << row;
    EXPECT_EQ(text, prep->mnemonic()) << row;
  }
}

TEST(ValueExplanations, CffGlyphAndEncodingRowsOfLatinModern) {
  QVYRffOTFNodeDict dict;
  QVYRffOTF doc(QString::fromStdString(quilltest::requireFont("lmroman10-regular.otf")), 1);
  auto* codes = qobject_cast<QVYRffList*>(doc.findNode("/OTF/CFF /Encoding", 3));
  ASSERT_NE(codes, nullptr);
  codes->ensureLoaded();
  ASSERT_EQ(codes->count(), 256);
  // Latin Modern uses the Standard Encoding: "space" at 32 has that place
  // in both predefined encodings, "A" at 65 only in the standard one.
  EXPECT_EQ(info(dict, codes, 32), "Standard or Expert Encoding.");
  EXPECT_EQ(info(dict, codes, 65), "Standard Encoding.");
  auto* glyphs = qobject_cast<QVYRffList*>(doc.findNode("/OTF/CFF /GlyphInfo", 3));
  ASSERT_NE(glyphs, nullptr);
  glyphs->ensureLoaded();
  // Selects glyph row 36, and the "id" read in the next line is the one of that row.
  const QString text = info(dict, glyphs, 36);
  EXPECT_TRUE(text.contains(glyphs->valueText("id"))) << text.toStdString();
}

}  // namespace

}  // namespace information_test
