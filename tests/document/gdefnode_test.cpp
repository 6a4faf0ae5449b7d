// The GDEF node on a feaLib fixture (with a caret of format 3 added) and on
// installed fonts: its rows in the text of tests/data/gdef_dump.py equal
// fontTools' reading, every value refuses edits, browsing and saving keeps
// the table's bytes, and the raw record is cached until the next call.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "document/gdefnode.h"
#include "document/layoutlistnodes.h"
#include "tests/document/document_fixture.h"
#include "tests/document/layoutnodes_fixture.h"

namespace gdefnode_test {

namespace {

using layoutnodes::capturing;
using layoutnodes::intAt;
using quilltest::FontDoc;

// Registered while the program's statics are initialised, before a test runs; googletest owns the
// environment object, so nothing here deletes it.
auto* const environment = ::testing::AddGlobalTestEnvironment(new doctest::QtEnvironment);

// Glyph ids follow the list order: a 1, b 2, f 3, i 4, f_i 5, f_f_i 6, acutecomb 7, gravecomb 8,
// and the ids the test looks for depend on it. The filtering set in the feature brings a
// MarkGlyphSetsDef and with it table version 1.2; the mark attachment lookup brings
// MarkAttachClassDef. Changing the order or a lookupflag changes the expected texts below.
const char* kFixtureScript = R"PY(
import sys
from fontTools.fontBuilder import FontBuilder
from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
from fontTools.ttLib.tables import otTables
glyphs = ['.notdef', 'a', 'b', 'f', 'i', 'f_i', 'f_f_i', 'acutecomb', 'gravecomb']
fb = FontBuilder(1000, isTTF=False)
fb.setupGlyphOrder(glyphs)
fb.setupCharacterMap({ord(g): g for g in glyphs if len(g) == 1})
fb.setupHorizontalMetrics({g: (500, 0) for g in glyphs})
fb.setupHorizontalHeader(ascent=800, descent=-200)
fb.setupNameTable({'familyName': 'GdefNodes', 'styleName': 'Regular'})
fb.setupOS2(); fb.setupPost()
from fontTools.pens.t2CharStringPen import T2CharStringPen
fb.setupCFF('GdefNodes', {}, {g: T2CharStringPen(500, None).getCharString() for g in glyphs}, {})
fea = '''
@BASES = [a b f i];
@MARKS = [acutecomb gravecomb];
table GDEF {
  GlyphClassDef @BASES, [f_i f_f_i], @MARKS, ;
  Attach a 1;
  Attach b 2 3 5;
  LigatureCaretByPos f_i 300;
  LigatureCaretByIndex f_f_i 3 7;
} GDEF;
markClass acutecomb <anchor 0 500> @TOP;
feature mark {
  lookupflag UseMarkFilteringSet [acutecomb];
  pos base a <anchor 250 450> mark @TOP;
  lookupflag MarkAttachmentType [gravecomb];
  pos base f <anchor 250 450> mark @TOP;
} mark;
'''
addOpenTypeFeaturesFromString(fb.font, fea)
# The caret of f_i becomes format 3 with deltas for 10 to 12 ppem.
caret = fb.font['GDEF'].table.LigCaretList.LigGlyph[0].CaretValue[0]
caret.Format = 3
device = otTables.Device()
device.StartSize, device.EndSize, device.DeltaFormat, device.DeltaValue = 10, 12, 1, [1, -1, -2]
caret.DeviceTable = device
fb.font.save(sys.argv[1])
)PY";

// The rows of the GDEF nodes in the text of gdef_dump.py.
std::string nodeDump(QVYRffNode* gdef) {
  std::string out;
  char buf[32];
  QVYRffNode* header = layoutnodes::childOf(gdef, "Header");
  header->ensureLoaded();
  std::snprintf(buf, sizeof buf, "version %08X\n", uint32_t(intAt(header, "version")));
  out += buf;
  // Writes one class definition as sorted glyph:class pairs. Class 0 is left out because it is
  // also the class of a glyph that is not listed. The fixture gives "glyphclass 1:1 2:1 3:1 4:1
  // 5:2 6:2 7:3 8:3"; a list that is absent still gives its name and a blank.
  auto classes = [&](const char* node, const char* name) {
    std::vector<std::pair<int, int>> items;
    auto* l = qobject_cast<QVYRffList*>(gdef->child(node));
    for (int r = 0; l && r < l->count(); ++r)
      if (l->selectRow(r) && intAt(l, "ClassValue")) items.push_back({intAt(l, "GID"), intAt(l, "ClassValue")});
    // Sorting by glyph makes the text independent of the order in which the list keeps its rows.
    std::sort(items.begin(), items.end());
    out += name;
    out += " ";
    for (size_t i = 0; i < items.size(); ++i)
      out += (i ? " " : "") + std::to_string(items[i].first) + ":" + std::to_string(items[i].second);
    out += "\n";
  };
  classes("GlyphClassDef", "glyphclass");
  auto* attach = qobject_cast<QVYRffList*>(gdef->child("AttachList"));
  for (int r = 0; attach && r < attach->count(); ++r) {
    attach->selectRow(r);
    out += "attach " + std::to_string(intAt(attach, "GID")) + " [" +
           layoutnodes::joined(layoutnodes::indexRows(attach->child("AttachPoint"))) + "]\n";
  }
  // Nested cursors: the outer row picks a ligature glyph, and the inner list is fetched after that
  // because its rows are the carets of the selected glyph.
  auto* carets = qobject_cast<QVYRffList*>(gdef->child("LigCaretList"));
  for (int r = 0; carets && r < carets->count(); ++r) {
    carets->selectRow(r);
    out += "carets " + std::to_string(intAt(carets, "GID"));
    auto* values = carets->child<QVYRffList>("LigGlyph");
    for (int c = 0; values && c < values->count(); ++c) {
      values->selectRow(c);
      // The caret format decides which columns mean something: 2 has a contour point, 3 a
      // coordinate with device deltas, otherwise just a coordinate. The fixture's f_f_i gives
      // "p(3) p(7)" and its f_i "d(300,[10:1,11:-1,12:-2])".
      const int format = intAt(values, "CaretValueFormat");
      if (format == 2)
        out += " p(" + std::to_string(intAt(values, "CaretValuePoint")) + ")";
      else if (format == 3)
        out += " d(" + std::to_string(intAt(values, "CaretCoordinate")) + ",[" +
               layoutnodes::SubtableRows::deltas(values->child("DeviceTable")) + "])";
      else
        out += " c(" + std::to_string(intAt(values, "CaretCoordinate")) + ")";
    }
    out += "\n";
  }
  // This block stands after the carets because the two dumps are compared as whole strings, so the
  // order of blocks is part of the format.
  classes("MarkAttachClassDef", "markattach");
  auto* sets = qobject_cast<QVYRffList*>(gdef->child("MarkGlyphSetsDef"));
  for (int r = 0; sets && r < sets->count(); ++r) {
    sets->selectRow(r);
    out += "markset [" + layoutnodes::joined(layoutnodes::indexRows(sets->child("MarkGlyphSet"))) + "]\n";
  }
  return out;
}

// Hands the script a job file of one line, font path, index and output path separated by tabs, and
// reads back the text it wrote. A script that fails yields a string no node dump can equal, since
// those begin with "version".
std::string fontToolsDump(const std::string& font, int index, const quilltest::TempDir& dir) {
  const std::string out = dir.file("gdef.txt");
  const std::string jobs = font + "\t" + std::to_string(index) + "\t" + out + "\n";
  quilltest::writeFile(dir.file("jobs.txt"), std::vector<uint8_t>(jobs.begin(), jobs.end()));
  const std::vector<uint8_t> script = quilltest::readFile(quilltest::dataPath("gdef_dump.py"));
  int code = -1;
  quilltest::runPython(std::string(script.begin(), script.end()), {dir.file("jobs.txt")}, &code);
  return code == 0 ? layoutdump::fileText(out) : "fontTools failed";
}

// Every value below the node: its path.
void valuePaths(QVYRffNode* node, std::vector<std::string>* out, int depth = 0) {
  // The depth limit ends the descent even if the nodes nest without end.
  if (!node || depth > 10) return;
  auto* list = qobject_cast<QVYRffList*>(node);
  // Without rows there is no current row whose values could be visited. Otherwise the last row
  // stands for the list, so one row per list is collected and not the whole table.
  if (list && list->count() == 0) return;
  if (list) list->selectRow(list->count() - 1);
  for (QVYRffNode* c : node->children(QVYRffNode::LoadFirst | QVYRffNode::Always)) {
    if (auto* v = qobject_cast<QVYRffValue*>(c))
      out->push_back(v->path().toStdString());
    else
      valuePaths(c, out, depth + 1);
  }
}

TEST(GdefNode, FixtureRowsEqualFontToolsAndRefuseEdits) {
  quilltest::TempDir dir;
  const std::string font = dir.file("gdef.otf");
  int code = -1;
  quilltest::runPython(kFixtureScript, {font}, &code);
  ASSERT_EQ(code, 0);
  FontDoc f(font);
  auto* gdef = qobject_cast<QVYRffGDEFNode*>(f.nodeAt("GDEF"));
  ASSERT_NE(gdef, nullptr);
  std::string ours;
  // The rows are read inside the capture so that what loading prints stays out of the test output.
  capturing([&] { ours = nodeDump(gdef); });
  const std::string theirs = fontToolsDump(font, 0, dir);
  EXPECT_EQ(ours, theirs);
  // What the comparison covers.
  EXPECT_NE(ours.find("d(300,[10:1,11:-1,12:-2])"), std::string::npos) << ours;
  EXPECT_NE(ours.find("p(3) p(7)"), std::string::npos) << ours;
  EXPECT_NE(ours.find("[2,3,5]"), std::string::npos) << ours;
  EXPECT_NE(ours.find("markset [7]"), std::string::npos) << ours;
  // Row 1 is f_f_i, whose first caret is a contour point: its coordinate reads 0 and its device
  // table has no rows, even though f_i in row 0 has both.
  auto* carets = qobject_cast<QVYRffList*>(f.nodeAt("GDEF/LigCaretList#1/LigGlyph#0"));
  ASSERT_NE(carets, nullptr);
  EXPECT_EQ(intAt(carets, "CaretCoordinate"), 0);
  EXPECT_EQ(carets->child<QVYRffList>("DeviceTable")->count(), 0);

  // Every value refuses an edit and the table stays unchanged.
  std::vector<std::string> paths;
  capturing([&] { valuePaths(gdef, &paths); });
  // A lower bound, so that the loop below cannot pass by having nothing to check.
  EXPECT_GE(paths.size(), 12u);
  for (const std::string& p : paths) {
    SCOPED_TRACE(p);
    // The collected paths start above the font, while the lookup starts below it; cutting at
    // "GDEF" turns one into the other.
    const std::string local = p.substr(p.find("GDEF"));
    QVYRffValue* v = f.value(local.c_str());
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->isReadOnly());
    const QString before = v->text();
    // The text offered differs from the present one ("2" when it is "1", else "1"), so an edit
    // that got through would show in the comparison after it.
    const std::string log = capturing([&] { f.font()->setValueText(local.c_str(), before == "1" ? "2" : "1", true); });
    EXPECT_NE(log.find("is read-only"), std::string::npos) << log;
    EXPECT_EQ(f.value(local.c_str())->text(), before);
  }
  EXPECT_FALSE(gdef->isChanged());
  for (const char* list : {"GlyphClassDef", "AttachList", "LigCaretList", "MarkAttachClassDef", "MarkGlyphSetsDef"})
    EXPECT_EQ(f.nodeAt((std::string("GDEF/") + list).c_str())->capabilities(), 0u) << list;

  // The raw record: made from the current bytes, released by the next call.
  GdefTableRaw* first = nullptr;
  capturing([&] { first = gdef->rawRecord(); });
  ASSERT_NE(first, nullptr);
  // Read before the next rawRecord() call, which releases this record; after that call the pointer
  // must not be used, not even to compare what it points to.
  EXPECT_EQ(first->Version, 0x00010002u);
  GdefTableRaw* second = nullptr;
  capturing([&] { second = gdef->rawRecord(); });
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->Version, 0x00010002u);

  std::string saved, log;
  // Saved after the dump, the refused edits and the raw records, so equal bytes also show that
  // none of them left a trace in the table.
  saved = f.saveAs("saved.otf", &log);
  ASSERT_FALSE(saved.empty()) << log;
  EXPECT_EQ(quilltest::tablesOf(saved, SFNT_TAG('G', 'D', 'E', 'F')), quilltest::tablesOf(font, SFNT_TAG('G', 'D', 'E', 'F')));
}

TEST(GdefNodeFonts, RowsEqualFontToolsAndSavingKeepsTheBytes) {
  for (const char* file : {"DejaVuSans.ttf", "NotoSans-Regular.ttf", "NotoNastaliqUrdu-Regular.ttf"}) {
    SCOPED_TRACE(file);
    quilltest::TempDir dir;
    FontDoc f(quilltest::requireFont(file));
    QVYRffNode* gdef = f.nodeAt("GDEF");
    ASSERT_NE(qobject_cast<QVYRffGDEFNode*>(gdef), nullptr);
    std::string ours;
    capturing([&] {
      ours = nodeDump(gdef);
      // Goes through the rows once more before the save, so a change caused by browsing would
      // appear in the saved bytes.
      layoutnodes::walkRows(gdef);
    });
    EXPECT_EQ(ours, fontToolsDump(f.path, 0, dir));
    std::string saved, log;
    saved = f.saveAs("saved.ttf", &log);
    ASSERT_FALSE(saved.empty()) << log;
    EXPECT_EQ(quilltest::tablesOf(saved, SFNT_TAG('G', 'D', 'E', 'F')),
              quilltest::tablesOf(f.path, SFNT_TAG('G', 'D', 'E', 'F')));
  }
}

}  // namespace

}  // namespace gdefnode_test
