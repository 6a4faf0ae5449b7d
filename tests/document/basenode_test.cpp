// The BASE node: an edited coordinate of the CJK collection's second font
// reaches the file alone (fontTools compares), row operations on a feaLib
// fixture (grow, create, fix-up), a value without a format stopping the
// save until it is set, and the raw record following the edits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/basenode.h"
#include "fontlib/basics.h"
#include "nodes/clipboard.h"
#include "tests/document/document_fixture.h"
#include "tests/document/layoutnodes_fixture.h"

namespace basenode_test {

namespace {

using layoutnodes::capturing;
using layoutnodes::intAt;
using quilltest::FontDoc;

// Edits the BASE table through the node tree, saves the font and lets fontTools judge what reached
// the file. Two tests open CJK collections; the other two open the small font that fixtureFont()
// has Python build. Edits name a node by path or act on a list selection, and compareBase() then
// takes the BASE table back out of the saved file. A list works on one selected row at a time, so
// tag() depends on an earlier selectRow(), while valueTags() moves the selection itself.
auto* const environment = ::testing::AddGlobalTestEnvironment(new doctest::QtEnvironment);

// The row tests depend on this exact shape: two baseline tags, two scripts with two values each
// (-120 and 0), and no vertical axis, so that VertAxis starts out empty. Changing the feature text
// means changing the counts and tags expected below.
const char* kFixtureScript = R"PY(
import sys
from fontTools.fontBuilder import FontBuilder
from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
glyphs = ['.notdef', 'a', 'b']
fb = FontBuilder(1000, isTTF=False)
fb.setupGlyphOrder(glyphs)
fb.setupCharacterMap({ord(g): g for g in glyphs if len(g) == 1})
fb.setupHorizontalMetrics({g: (500, 0) for g in glyphs})
fb.setupHorizontalHeader(ascent=800, descent=-200)
fb.setupNameTable({'familyName': 'BaseNodes', 'styleName': 'Regular'})
fb.setupOS2(); fb.setupPost()
from fontTools.pens.t2CharStringPen import T2CharStringPen
fb.setupCFF('BaseNodes', {}, {g: T2CharStringPen(500, None).getCharString() for g in glyphs}, {})
fea = '''
table BASE {
  HorizAxis.BaseTagList ideo romn;
  HorizAxis.BaseScriptList latn romn -120 0, hani ideo -120 0;
} BASE;
'''
addOpenTypeFeaturesFromString(fb.font, fea)
fb.font.save(sys.argv[1])
)PY";

// The font is built on the first call and shared by later ones. The directory is static as well,
// so the file outlives the test that first asked for it. If the script fails, the empty path is
// kept and later calls do not try again.
const std::string& fixtureFont() {
  static quilltest::TempDir dir;
  static std::string path = [] {
    const std::string p = dir.file("base.otf");
    int code = -1;
    quilltest::runPython(kFixtureScript, {p}, &code);
    return code == 0 ? p : std::string();
  }();
  return path;
}

// Turns the integer in a tag column of the selected row into its four letters, so 0x6C61746E reads
// "latn". The caller has to select the row first.
std::string tag(QVYRffNode* node, const char* column) {
  return layoutdump::tagText(uint32_t(intAt(node, column)));
}

// The baseline tags of a script row, joined.
std::string valueTags(QVYRffList* axis, int row) {
  // The row is selected before the child is looked up, because BaseValues shows the values of the
  // selected script. Both lists keep their new selection afterwards. A missing child gives an
  // empty string.
  axis->selectRow(row);
  auto* values = axis->child<QVYRffList>("BaseValues");
  std::string out;
  for (int r = 0; values && r < values->count(); ++r) {
    values->selectRow(r);
    out += (r ? "," : "") + tag(values, "BaselineTag");
  }
  return out;
}

// fontTools' differences between the BASE of font index of the original and
// of the saved file: "equal" or one line per difference.
std::string compareBase(const std::string& original, int index, const std::string& saved) {
  // The result can be told apart in three ways: "equal", difference lines, or "fontTools failed".
  // The last one has no newline and is not "equal", so a broken Python run cannot pass for a
  // match.
  quilltest::TempDir dir;
  const std::string out = dir.file("out.txt");
  // The "-" stays in the job line when the saved file has no BASE table for this font index.
  std::string bytes = "-";
  for (const auto& t : layoutdump::tablesIn(saved, SFNT_TAG('B', 'A', 'S', 'E')))
    if (t.index == index) {
      bytes = dir.file("base.bin");
      quilltest::writeFile(bytes, t.bytes);
    }
  // One job is one line of five fields separated by tabs, so none of the paths may contain a tab.
  const std::string jobs = original + "\t" + std::to_string(index) + "\t-\t" + bytes + "\t" + out + "\n";
  quilltest::writeFile(dir.file("jobs.txt"), std::vector<uint8_t>(jobs.begin(), jobs.end()));
  const std::vector<uint8_t> script = quilltest::readFile(quilltest::dataPath("base_compare.py"));
  int code = -1;
  quilltest::runPython(std::string(script.begin(), script.end()), {dir.file("jobs.txt")}, &code);
  return code == 0 ? layoutdump::fileText(out) : "fontTools failed";
}

TEST(BaseNodeFonts, EditedCoordinateOfTheSecondFontIsTheOnlyChange) {
  FontDoc f(quilltest::requireFont("NotoSansCJK-Regular.ttc"));
  const char* path = "/TTC/OTF2/BASE/HorizAxis#0/BaseValues#0/Coordinate";
  QVYRffValue* v = nullptr;
  capturing([&] { v = qobject_cast<QVYRffValue*>(f.doc->findNode(path)); });
  ASSERT_NE(v, nullptr);
  const int before = v->intValue();
  // Subtracting 11 from the value found guarantees a real change, whatever coordinate the
  // installed font version has.
  capturing([&] { f.doc->setValueText(path, QString::number(before - 11), true); });
  EXPECT_TRUE(f.doc->isChanged());
  std::string saved, log;
  saved = f.saveAs("saved.ttc", &log);
  ASSERT_FALSE(saved.empty()) << log;
  const std::string diff = compareBase(f.path, 1, saved);  // "OTF2" is the second font
  // Each difference ends in a newline, so a count of one means that a single thing changed; the
  // next two checks pin it to a value and to the new number.
  EXPECT_EQ(std::count(diff.begin(), diff.end(), '\n'), 1) << diff;
  EXPECT_NE(diff.find("value"), std::string::npos) << diff;
  EXPECT_NE(diff.find(std::to_string(before - 11)), std::string::npos) << diff;
  // Fonts of a collection can share table data, so the neighbours are compared too: an edit that
  // leaked into them would show here.
  for (int i : {0, 2, 3}) EXPECT_EQ(compareBase(f.path, i, saved), "equal\n") << i;
  // The tree shows the table as written.
  capturing([&] { v = qobject_cast<QVYRffValue*>(f.doc->findNode(path)); });
  // The node was looked up by path again, so this check does not rely on the pointer from before
  // the save.
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->intValue(), before - 11);
}

TEST(BaseNodeFonts, ValueRowsPasteIntoAnotherFontsBase) {
  FontDoc sans(quilltest::requireFont("NotoSansCJK-Regular.ttc"));
  FontDoc serif(quilltest::requireFont("NotoSerifCJK-Regular.ttc"));
  QVYRffList *from = nullptr, *to = nullptr;
  capturing([&] {
    from = qobject_cast<QVYRffList*>(sans.nodeAt("BASE/HorizAxis#0/BaseValues"));
    to = qobject_cast<QVYRffList*>(serif.nodeAt("BASE/HorizAxis#0/BaseValues"));
  });
  ASSERT_NE(from, nullptr);
  ASSERT_NE(to, nullptr);
  ASSERT_GE(from->count(), 2);
  const int rows = to->count();
  const QString tag0 = from->rowText(0, "BaselineTag"), coordinate1 = from->rowText(1, "Coordinate");
  QVYRClipboard clip;
  // Both ends of the range count: 0 to 1 is two rows, which is why the target list grows by two.
  capturing([&] { from->copySelection(&clip, QVYRffSelection(from->path().constData(), 0, 1)); });
  ASSERT_FALSE(clip.isEmpty());
  // A selection without rows stands for the whole list, and the paste then lands at its end. A
  // list of 2 rows would get the new ones at 2 and 3.
  const QVYRffSelection at(to->path().constData());
  EXPECT_TRUE(to->canPaste(&clip, at));
  capturing([&] { to->pasteSelection(&clip, at, 1, true); });
  ASSERT_EQ(to->count(), rows + 2);
  // Checking the tag of the first pasted row and the coordinate of the second covers both columns
  // and the order of the rows.
  EXPECT_EQ(to->rowText(rows, "BaselineTag"), tag0);
  EXPECT_EQ(to->rowText(rows + 1, "Coordinate"), coordinate1);
  EXPECT_TRUE(serif.doc->isChanged());
  // Rows of another kind of list are not offered.
  auto* extents = qobject_cast<QVYRffList*>(serif.nodeAt("BASE/HorizAxis#0/MinMax"));
  ASSERT_NE(extents, nullptr);
  EXPECT_FALSE(extents->canPaste(&clip, QVYRffSelection(extents->path().constData())));
}

TEST(BaseNode, RowOperationsGrowCreateAndFixUp) {
  FontDoc f(fixtureFont());
  auto* horiz = qobject_cast<QVYRffBASEAxisList*>(f.nodeAt("BASE/HorizAxis"));
  ASSERT_NE(horiz, nullptr);
  ASSERT_EQ(horiz->count(), 2);
  // Compared as a whole set, so an added capability fails here just as a lost one does.
  EXPECT_EQ(horiz->capabilities(), unsigned(QVYRffNode::Removable | QVYRffNode::Copyable | QVYRffNode::Growable));

  // Growing the first script copies it with its own value list.
  capturing([&] { horiz->growSelection(QVYRffSelection(horiz->path().constData(), 0), 1, true); });
  ASSERT_EQ(horiz->count(), 3);
  horiz->selectRow(1);
  EXPECT_EQ(tag(horiz, "BaseScriptTag"), tag((horiz->selectRow(0), horiz), "BaseScriptTag"));
  capturing([&] { f.font()->setValueText("BASE/HorizAxis#1/BaseValues#0/Coordinate", "77", true); });
  // The copy must own its values: 77 written to row 1 may not appear in row 0.
  EXPECT_NE(f.value("BASE/HorizAxis#0/BaseValues#0/Coordinate")->intValue(), 77);
  EXPECT_EQ(f.value("BASE/HorizAxis#1/BaseValues#0/Coordinate")->intValue(), 77);

  // Fix-up 4 drops the copy again after sorting: first make it identical.
  capturing([&] { f.font()->setValueText("BASE/HorizAxis#1/BaseValues#0/Coordinate",
                                         QString::number(f.value("BASE/HorizAxis#0/BaseValues#0/Coordinate")->intValue()),
                                         true); });
  capturing([&] {
    horiz->fixupSelection(QVYRffSelection(horiz->path().constData()), QVYRffNode::FixupSortUnique, true);
  });
  EXPECT_EQ(horiz->count(), 2);
  horiz->selectRow(0);
  EXPECT_EQ(tag(horiz, "BaseScriptTag"), "hani");  // sorted by tag

  // Fix-up 2: scripts with hang/romn and ideo/romn end with hang, ideo, romn.
  capturing([&] {
    f.font()->setValueText("BASE/HorizAxis#0/BaseValues#0/BaselineTag", "hang", true);
    horiz->selectRow(1);
    horiz->fixupSelection(QVYRffSelection(horiz->path().constData()), QVYRffNode::FixupFields, true);
  });
  // Neither script had all three tags before, so both lists had to gain the one they lacked, in
  // tag order.
  EXPECT_EQ(valueTags(horiz, 0), "hang,ideo,romn");
  EXPECT_EQ(valueTags(horiz, 1), "hang,ideo,romn");

  // Create on the empty vertical axis.
  auto* vert = qobject_cast<QVYRffBASEAxisList*>(f.nodeAt("BASE/VertAxis"));
  ASSERT_NE(vert, nullptr);
  ASSERT_EQ(vert->count(), 0);
  // With no row to copy, growing has to make a script from defaults, which are checked in the tree
  // here and in the file below.
  capturing([&] { vert->growSelection(QVYRffSelection(vert->path().constData()), 1, true); });
  ASSERT_EQ(vert->count(), 1);
  vert->selectRow(0);
  EXPECT_EQ(tag(vert, "BaseScriptTag"), "latn");
  EXPECT_EQ(tag(vert, "DefaultBaselineTag"), "romn");
  std::string saved, log;
  saved = f.saveAs("saved.otf", &log);
  ASSERT_FALSE(saved.empty()) << log;
  const std::string script =
      "import sys\nfrom fontTools.ttLib import TTFont\nt = TTFont(sys.argv[1])['BASE'].table\n"
      "s = t.VertAxis.BaseScriptList.BaseScriptRecord[0]\n"
      "v = s.BaseScript.BaseValues\n"
      "print(s.BaseScriptTag, t.VertAxis.BaseTagList.BaselineTag, [(c.Format, c.Coordinate) for c in v.BaseCoord],"
      " [r.BaseScriptTag for r in t.HorizAxis.BaseScriptList.BaseScriptRecord], end='')\n";
  // The file stores a script's default baseline as an index into the tag list, so the new axis
  // needs its own list with 'romn'. The last part shows that the horizontal scripts kept their
  // sorted order.
  EXPECT_EQ(quilltest::runPython(script, {saved}), "latn ['romn'] [(1, 0)] ['hani', 'latn']");
}

TEST(BaseNode, ValueWithoutFormatStopsTheSaveUntilItIsSet) {
  FontDoc f(fixtureFont());
  const auto before = quilltest::readFile(f.path);
  capturing([&] { f.font()->setValueText("BASE/HorizAxis#0/BaseValues#1/BaseCoordFormat", "0", true); });
  // The raw record follows the edit that is not saved yet... but a table
  // that cannot be written gives none.
  std::string log = capturing([&] { f.doc->commit(); });
  EXPECT_NE(log.find("7006"), std::string::npos) << log;
  // A refused commit leaves the file's bytes alone and keeps both the changed state and the 0 in
  // the tree, so the value can still be corrected.
  EXPECT_EQ(quilltest::readFile(f.path), before);
  EXPECT_TRUE(f.doc->isChanged());
  EXPECT_EQ(f.value("BASE/HorizAxis#0/BaseValues#1/BaseCoordFormat")->intValue(), 0);
  capturing([&] {
    f.font()->setValueText("BASE/HorizAxis#0/BaseValues#1/BaseCoordFormat", "1", true);
    f.font()->setValueText("BASE/HorizAxis#0/BaseValues#1/Coordinate", "-99", true);
  });
  auto* base = qobject_cast<QVYRffBASENode*>(f.nodeAt("BASE"));
  BaseTableRaw* raw = nullptr;
  capturing([&] { raw = base->rawRecord(); });
  ASSERT_NE(raw, nullptr);
  ASSERT_GE(raw->HorizAxis.BaseScriptCount, 1);
  // This refers into the record that raw points to, so the check after the save asks for the
  // record again instead of reusing it.
  const BaseScriptTable& edited = raw->HorizAxis.BaseScripts[0].BaseScript;
  ASSERT_GE(edited.BaseCoordCount, 2);
  EXPECT_EQ(edited.BaseCoords[1].Value->Coordinate, -99);
  std::string saved;
  saved = f.saveAs("saved.otf", &log);
  ASSERT_FALSE(saved.empty()) << log;
  // After the save the raw record is the stored table's.
  capturing([&] { raw = base->rawRecord(); });
  ASSERT_NE(raw, nullptr);
  EXPECT_EQ(raw->HorizAxis.BaseScripts[0].BaseScript.BaseCoords[1].Value->Coordinate, -99);
  EXPECT_NE(compareBase(f.path, 0, saved).find("-99"), std::string::npos);
}

}  // namespace

}  // namespace basenode_test
