// The nodes of the font header, metrics, OS/2, PCLT, VORG and gasp tables over
// a small font made by fontTools: every value as fontTools reads it, the
// count of long metrics kept in the headers, the metric lists' paste rules,
// the OS/2 version change, and the row operations of VORG and gasp.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "document/gaspnode.h"
#include "document/hmtxnode.h"
#include "document/os2node.h"
#include "document/vorgnode.h"
#include "nodes/clipboard.h"
#include "nodes/selection.h"
#include "tests/document/metricnodes_fixture.h"

namespace metricnodes_test {

namespace {

using metrictest::differences;
using metrictest::fontToolsLines;
using metrictest::nodeLines;
using quilltest::FontDoc;
using metrictest::tableLength;

// Registered while globals are initialised, before the tests run. GoogleTest takes ownership of
// the environment, so it must not be deleted here.
const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new doctest::QtEnvironment);

// Three glyphs with advances 500, 600, 600 (two long metrics), OS/2 version 5,
// vhea and vmtx with one long metric, VORG with two origins, gasp with three
// ranges and a PCLT table.
const char* const kBuildScript = R"PY(
import sys, struct
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import newTable
from fontTools.ttLib.tables.DefaultTable import DefaultTable
from fontTools.ttLib.tables.O_S_2f_2 import Panose
fb = FontBuilder(1000, isTTF=True)
order = ['.notdef', 'A', 'B']
fb.setupGlyphOrder(order)
fb.setupCharacterMap({65: 'A', 66: 'B'})
pen = TTGlyphPen(None)
pen.moveTo((0, 0)); pen.lineTo((0, 500)); pen.lineTo((400, 0)); pen.closePath()
g = pen.glyph()
fb.setupGlyf({n: g for n in order})
fb.setupHorizontalMetrics({'.notdef': (500, 10), 'A': (600, 20), 'B': (600, -30)})
fb.setupHorizontalHeader(ascent=800, descent=-200)
fb.setupOS2(version=5, sxHeight=500, sCapHeight=700, usDefaultChar=0, usBreakChar=32, usMaxContext=2,
            ulCodePageRange1=1, ulCodePageRange2=0x80000000, usLowerOpticalPointSize=8,
            usUpperOpticalPointSize=72, achVendID='QvY ')
p = Panose()
names = ['bFamilyType', 'bSerifStyle', 'bWeight', 'bProportion', 'bContrast', 'bStrokeVariation', 'bArmStyle',
         'bLetterForm', 'bMidline', 'bXHeight']
for n, v in zip(names, [2, 0, 0x85, 3, 0, 0, 0, 0, 0x90, 1]): setattr(p, n, v)
fb.font['OS/2'].panose = p
fb.setupNameTable({'familyName': 'Small', 'styleName': 'Regular'})
fb.setupPost()
fb.setupVerticalHeader(ascent=500, descent=-500)
fb.setupVerticalMetrics({'.notdef': (1000, 100), 'A': (1000, 110), 'B': (1000, 120)})
vorg = newTable('VORG')
vorg.majorVersion, vorg.minorVersion, vorg.defaultVertOriginY = 1, 0, 880
vorg.VOriginRecords = {'B': 870, 'A': 860}
vorg.numVertOriginYMetrics = 2
fb.font['VORG'] = vorg
gasp = newTable('gasp')
gasp.version = 1
gasp.gaspRange = {8: 0x0A, 16: 0x0F, 0xFFFF: 0x0F}
fb.font['gasp'] = gasp
pclt = DefaultTable('PCLT')
pclt.data = struct.pack('>LLHHHHHH16s8B6s4B', 0x10000, 0x80001234, 550, 480, 0, 0x1234, 700, 277,
                        b'Small Roman', *range(0xF8, 0x100), b'SMR00', 0xFE, 0, 1, 0)
fb.font['PCLT'] = pclt
fb.save(sys.argv[1])
)PY";

// Builds the small font once for the whole suite. Tests open it through a FontDoc of their own,
// and several read the file again after their edits as the expected state, so it has to stay as
// built: results are saved under other names.
class MetricNodes : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder = new quilltest::TempDir;
    small = folder->file("small.ttf");
    int code = -1;
    const std::string out = quilltest::runPython(kBuildScript, {small}, &code);
    // The script's output is shown on failure, since a Python error would otherwise surface only
    // as fonts that do not open.
    ASSERT_EQ(code, 0) << out;
  }
  static void TearDownTestSuite() {
    delete folder;
    folder = nullptr;
  }
  static quilltest::TempDir* folder;
  static std::string small;
};

quilltest::TempDir* MetricNodes::folder = nullptr;
std::string MetricNodes::small;

// Runs the action and returns what it printed to standard output, either to check a message or to
// keep the test log quiet. GoogleTest allows one capture at a time, so calls must not be nested.
std::string captured(const std::function<void()>& action) {
  testing::internal::CaptureStdout();
  action();
  return testing::internal::GetCapturedStdout();
}

// Selects rows first to last, both included. Without last, a removal takes the single row first,
// while a fix-up still works on the whole list, as the VORG and gasp tests show.
QVYRffSelection rows(QVYRffNode* list, unsigned first, unsigned last = QVYRff::noindex) {
  return QVYRffSelection(QByteArray::fromStdString(list->pathWithoutIndex()).constData(), first, last);
}

// Reads the first two columns of every row as numbers, whatever their names, so it serves hmtx,
// VORG and gasp alike. It moves the list's current row and leaves none selected; a failed
// selection ends the result early.
std::vector<std::pair<int, int>> metricRows(QVYRffList* list) {
  std::vector<std::pair<int, int>> out;
  for (int r = 0; r < list->count() && list->selectRow(r); ++r) {
    const QList<QByteArray> c = list->columnNames();
    out.emplace_back(list->child<QVYRffValue>(c[0].constData())->intValue(),
                     list->child<QVYRffValue>(c[1].constData())->intValue());
  }
  list->deselectRow();
  return out;
}

using Rows = std::vector<std::pair<int, int>>;

TEST_F(MetricNodes, EveryValueShowsWhatFontToolsReads) {
  FontDoc f(small);
  const metrictest::Lines nodes = nodeLines(f.font());
  const metrictest::Lines oracle = fontToolsLines(small);
  // Guards the comparison below: two empty maps would also show no differences.
  ASSERT_GT(oracle.size(), 100u);
  EXPECT_EQ(differences(oracle, nodes), "");
  // The OS/2 table of version 5 shows the fields of every version.
  EXPECT_EQ(f.font()->findNode("OS2/Struct")->childCount(), 48);
}

TEST_F(MetricNodes, LongMetricsFollowTheAdvancesAndAreSaved) {
  FontDoc f(small);
  auto* list = qobject_cast<QVYRffList*>(f.font()->findNode("hmtx/List"));
  ASSERT_NE(list, nullptr);
  // The bearing-only glyph gets the advance of the last long metric.
  EXPECT_EQ(metricRows(list), (Rows{{500, 10}, {600, 20}, {600, -30}}));
  QVYRffValue* count = f.value("hhea/Struct/numberLongMetrics");
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(count->intValue(), 2);
  EXPECT_TRUE(count->isReadOnly());

  // The count covers the rows up to the start of the last run of equal advances. With 500, 600,
  // 700 no row can borrow its advance, so it is 3; back at 500, 600, 600 the last row shares again
  // and it is 2. The header's node shows this at once, without a save.
  f.value("hmtx/List#2/advanceWidth")->setIntValue(700);
  EXPECT_EQ(count->intValue(), 3);
  f.value("hmtx/List#2/advanceWidth")->setIntValue(600);
  EXPECT_EQ(count->intValue(), 2);
  f.value("hmtx/List#0/advanceWidth")->setIntValue(600);  // all equal: one long metric
  EXPECT_EQ(count->intValue(), 1);
  // Puts the first advance back, so the bearing set next is the one lasting difference from the
  // original font.
  f.value("hmtx/List#0/advanceWidth")->setIntValue(500);
  f.value("hmtx/List#1/leftSideBearing")->setIntValue(-5);

  const std::string out = f.saveAs("saved.ttf");
  ASSERT_FALSE(out.empty());
  // Two long metrics of 4 bytes and one bare bearing of 2 make 10 bytes; three full rows would
  // take 12.
  EXPECT_EQ(tableLength(out, "hmtx"), 2 * 4 + 2);
  metrictest::Lines expected = fontToolsLines(small);
  expected["hmtx#1.1"] = "-5";
  metrictest::Lines saved = fontToolsLines(out);
  // Fields 2 and 7 of head are the checksum adjustment and the modification date, which a save may
  // rewrite. They are levelled here so that the comparison is about the edit alone.
  for (const char* label : {"head.2", "head.7"}) saved[label] = expected[label];
  EXPECT_EQ(differences(expected, saved), "");
}

// Starts from three equal heights, 1000 each, which need one long metric.
TEST_F(MetricNodes, VerticalLongMetricsFollowTheLastGlyph) {
  FontDoc f(small);
  QVYRffValue* count = f.value("vhea/Struct/numberOfLongVerMetrics");
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(count->intValue(), 1);
  // Rows 0 and 1 are still equal, but sharing works only at the end of the table: with 1000, 1000,
  // 1200 all three rows need their own height. The table grows from 4 + 2 * 2 = 8 bytes to 12.
  f.value("vmtx/List#2/advanceHeight")->setIntValue(1200);
  EXPECT_EQ(count->intValue(), 3);
  const std::string out = f.saveAs("saved.ttf");
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(tableLength(out, "vmtx"), 3 * 4);
  EXPECT_EQ(fontToolsLines(out)["vmtx#2.0"], "1200");
}

TEST_F(MetricNodes, MetricPasteOverwritesWholeRowsInPlaceOrNothing) {
  FontDoc f(small);
  auto* list = qobject_cast<QVYRffList*>(f.font()->findNode("hmtx/List"));
  ASSERT_NE(list, nullptr);
  QVYRClipboard clip;
  // The list holds one row per glyph, so rows can be neither removed nor added.
  EXPECT_FALSE(list->canRemove(&clip, rows(list, 0)));
  EXPECT_FALSE(list->canGrow(rows(list, 0)));
  list->copySelection(&clip, rows(list, 0, 1));
  // The two copied rows make one clipboard entry: count is in entries, not rows.
  ASSERT_EQ(clip.count(), 1);
  EXPECT_TRUE(list->canPaste(&clip, rows(list, 1)));

  // Two rows pasted at row 1 overwrite rows 1 and 2; the count stays.
  const std::string log = captured([&] { list->pasteSelection(&clip, rows(list, 1), 1, true); });
  EXPECT_EQ(log.find("[ERROR]"), std::string::npos) << log;
  EXPECT_EQ(metricRows(list), (Rows{{500, 10}, {500, 10}, {600, 20}}));
  // The advances are now 500, 500, 600. The last differs from the one before it, so the count
  // rises from 2 to 3: a paste updates the header as a typed value does.
  EXPECT_EQ(f.value("hhea/Struct/numberLongMetrics")->intValue(), 3);

  // Refused pastes report and change nothing.
  const QByteArray name = list->path();
  const uint8_t sixBytes[6] = {};
  // A row takes 4 bytes. Eight bytes are two rows, but from row 2 of 3 there is room for one; six
  // bytes are a row and a half; four bytes would fit, but the entry bears the name of another
  // list.
  struct Case {
    const char* what;
    unsigned row;
    QByteArray entryName;
    int size;
    const char* message;
  } cases[] = {
      {"rows past the end", 2, name, 8, "Cannot paste 2 rows at row 2"},
      {"no whole rows", 0, name, 6, "holds no whole rows"},
      {"another list", 0, "/OTF/vmtx/List", 4, "Don't know how to paste"},
  };
  for (const Case& c : cases) {
    // A fresh clipboard per case, so that no usable entry from an earlier case can be pasted
    // instead.
    QVYRClipboard other;
    // Two of the cases pass no data, as their refusal turns on the row and the name, not on the
    // contents.
    other.setEntry(c.size == 6 ? static_cast<const void*>(sixBytes) : nullptr, c.size, c.entryName.constData());
    const std::string message = captured([&] { list->pasteClipboard(&other, rows(list, c.row)); });
    EXPECT_NE(message.find(c.message), std::string::npos) << c.what << ": " << message;
    // Checked after each case, because a paste that went through in part would also spoil the
    // starting point of the next one.
    EXPECT_EQ(metricRows(list), (Rows{{500, 10}, {500, 10}, {600, 20}})) << c.what;
  }
  // Rows of hmtx do not go to vmtx.
  EXPECT_FALSE(f.font()->findNode("vmtx/List")->canPaste(&clip, QVYRffSelection("/OTF/vmtx/List", 0)));
}

TEST_F(MetricNodes, OS2VersionChangeRelaysTheFieldsAndTheSavedLength) {
  FontDoc f(small);
  QVYRffNode* s = f.font()->findNode("OS2/Struct");
  ASSERT_NE(s, nullptr);
  // Version 0 has 39 fields in 78 bytes, the ten panose bytes counted singly. Version 1 adds two
  // 32-bit fields (41, 86), version 2 five 16-bit ones (46, 96) and version 5 two more (48, 100).
  // The steps go down to 0 before returning to 5, so the fields that drop out on the way must keep
  // their values.
  struct Step {
    int version;
    int children;
    int savedLength;
  } steps[] = {{2, 46, 96}, {1, 41, 86}, {0, 39, 78}, {5, 48, 100}};
  int i = 0;
  for (const Step& st : steps) {
    // The version is looked up by path in each round, since a change of version lays out the
    // struct's children anew.
    captured([&] { f.value("OS2/Struct/version")->setIntValue(st.version); });
    EXPECT_EQ(s->childCount(), st.children) << st.version;
    const std::string out = f.saveAs(("v" + std::to_string(i++) + ".ttf").c_str());
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(tableLength(out, "OS/2"), st.savedLength) << st.version;
    EXPECT_EQ(fontToolsLines(out).at("OS2.0"), std::to_string(st.version));
  }
  // Back at version 5 the record still holds the fields of version 5, and an
  // edited version-5 table keeps all of them.
  f.value("OS2/Struct/usUpperOpticalPointSize")->setIntValue(96);
  const std::string out = f.saveAs("edited.ttf");
  ASSERT_FALSE(out.empty());
  metrictest::Lines expected = fontToolsLines(small);
  // Field 47 is the last of the 48. The node shows the stored number in twentieths of a point:
  // fontTools reads 96 as 4.8, and the script multiplies it back to 96.
  expected["OS2.47"] = "96";
  metrictest::Lines saved = fontToolsLines(out);
  for (const char* label : {"head.2", "head.7"}) saved[label] = expected[label];
  // The other version 5 fields must equal those of the original font, which shows that the passage
  // through version 0 lost nothing.
  EXPECT_EQ(differences(expected, saved), "");
}

TEST_F(MetricNodes, VORGRowsSortDropRepeatsAndKeepTheCount) {
  FontDoc f(small);
  auto* list = qobject_cast<QVYRffList*>(f.font()->findNode("VORG/vertOriginYMetrics"));
  ASSERT_NE(list, nullptr);
  QVYRffValue* count = f.value("VORG/Header/numVertOriginYMetrics");
  EXPECT_TRUE(count->isReadOnly());
  // An older entry of another list lies under the rows: the newest is pasted.
  QVYRClipboard clip;
  // Four bytes are also the size of a VORG row, so pasting this entry by mistake would add a row
  // of 32639 and 32639 instead of failing. The name of the list has to decide.
  clip.setEntry("\x7F\x7F\x7F\x7F", 4, "/OTF/gasp/List");
  list->copySelection(&clip, rows(list, 0, 1));
  // The target path names no row, so the copied rows go to the end: 1, 2 becomes 1, 2, 1, 2.
  list->pasteSelection(&clip, QVYRffSelection(list->path().constData()), 1, true);
  EXPECT_EQ(metricRows(list), (Rows{{1, 860}, {2, 870}, {1, 860}, {2, 870}}));
  EXPECT_EQ(count->intValue(), 4);
  list->fixupSelection(rows(list, 0), QVYRffNode::FixupSort, true);  // sorts, keeps repeats
  EXPECT_EQ(metricRows(list), (Rows{{1, 860}, {1, 860}, {2, 870}, {2, 870}}));
  // Dropping repeats shortens the list from 4 rows to 2, and the header's count has to follow.
  list->fixupSelection(rows(list, 0), QVYRffNode::FixupSortUnique, true);
  EXPECT_EQ(metricRows(list), (Rows{{1, 860}, {2, 870}}));
  EXPECT_EQ(count->intValue(), 2);

  // A removal without its fix-up leaves the header's value behind; the saved
  // count still matches the entries written.
  list->removeSelection(rows(list, 1), 0, false);
  f.value("VORG/Header/minorVersion")->setIntValue(1);
  std::string out = f.saveAs("one.ttf");
  ASSERT_FALSE(out.empty());
  // The header takes 8 bytes, four fields of 2 each, and the one remaining entry, glyph 1 with
  // origin 860, takes 4.
  EXPECT_EQ(tableLength(out, "VORG"), 8 + 4);
  // The script prints the number of records fontTools collected, and fontTools reads as many as
  // the stored count says. A stale 2 would send it past the end of the table.
  EXPECT_EQ(fontToolsLines(out)["VORG.Header.3"], "1");

  list->removeSelection(rows(list, 0), 1, true);
  // With the fix-up asked for, the last row's removal brings the header to 0 as well.
  EXPECT_EQ(list->count(), 0);
  EXPECT_EQ(count->intValue(), 0);
  f.value("VORG/Header/defaultVerticalOrigin")->setIntValue(900);
  out = f.saveAs("empty.ttf");
  ASSERT_FALSE(out.empty());
  // Without entries the table is still written as its bare header, so the default origin, edited
  // just before, is kept.
  EXPECT_EQ(tableLength(out, "VORG"), 8);
  EXPECT_EQ(fontToolsLines(out)["VORG.Header.2"], "900");

  // Growing works on an empty list too: the new row is all zeros, and the count goes from 0 to 1.
  list->growSelection(QVYRffSelection(list->path().constData()), 1, true);
  EXPECT_EQ(metricRows(list), (Rows{{0, 0}}));
  EXPECT_EQ(count->intValue(), 1);
}

TEST_F(MetricNodes, GaspRangesSortDropRepeatsGrowAndKeepTheCount) {
  FontDoc f(small);
  auto* list = qobject_cast<QVYRffList*>(f.font()->findNode("gasp/List"));
  ASSERT_NE(list, nullptr);
  QVYRffValue* count = f.value("gasp/Header/numRanges");
  EXPECT_EQ(metricRows(list), (Rows{{8, 0x0A}, {16, 0x0F}, {65535, 0x0F}}));

  // 16, 8, 8 -> 8, 65535 after the fix-up that drops repeats.
  f.value("gasp/List#1/rangeMaxPPEM")->setIntValue(8);
  f.value("gasp/List#2/rangeMaxPPEM")->setIntValue(8);
  f.value("gasp/List#0/rangeMaxPPEM")->setIntValue(16);
  // The rows are now (16, 0x0A), (8, 0x0F), (8, 0x0F). Sorting puts the two eights first, one of
  // them is dropped, and the limit of the last range is raised from 16 to 65535 so that the ranges
  // cover every size. Behaviours travel with their rows.
  list->fixupSelection(rows(list, 0), QVYRffNode::FixupSortUnique, true);
  EXPECT_EQ(metricRows(list), (Rows{{8, 0x0F}, {65535, 0x0A}}));
  EXPECT_EQ(count->intValue(), 2);

  // 20, 9 -> 9, 20 when only sorting.
  f.value("gasp/List#0/rangeMaxPPEM")->setIntValue(20);
  f.value("gasp/List#1/rangeMaxPPEM")->setIntValue(9);
  // Sorting alone leaves the limits as they are: the last range stays at 20 and is not raised to
  // 65535.
  list->fixupSelection(rows(list, 0), QVYRffNode::FixupSort, true);
  EXPECT_EQ(metricRows(list), (Rows{{9, 0x0A}, {20, 0x0F}}));

  // Takes out the range up to 9. The count is updated, but the range left over keeps its limit of
  // 20, which is what the saved font shows.
  list->removeSelection(rows(list, 0), 1, true);
  EXPECT_EQ(count->intValue(), 1);
  const std::string out = f.saveAs("saved.ttf");
  ASSERT_FALSE(out.empty());
  const metrictest::Lines saved = fontToolsLines(out);
  EXPECT_EQ(saved.at("gasp.Header.1"), "1");
  EXPECT_EQ(saved.at("gasp#0.0"), "20");

  list->removeSelection(rows(list, 0), 1, true);
  // An empty list grows by a range with the limit 65535 and no behaviour bits, so one new row
  // covers all sizes. The new row of VORG, by contrast, is all zeros.
  list->growSelection(QVYRffSelection(list->path().constData()), 1, true);
  EXPECT_EQ(metricRows(list), (Rows{{65535, 0}}));
  EXPECT_EQ(f.value("gasp/List#0/rangeGaspBehaviour")->text(), "0x0000");
  EXPECT_EQ(count->intValue(), 1);
}

TEST_F(MetricNodes, HeadDateTypedByTheUserIsKeptWithItsHighHalf) {
  FontDoc f(small);
  QVYRffValue* modified = f.value("head/Struct/modified");
  ASSERT_NE(modified, nullptr);
  // Gives 4294979641, which needs more than 32 bits; cut to its low half it would be 12345. The 1
  // is widened before the shift, as shifting a 32-bit int by 32 is undefined.
  const qint64 date = (qint64(1) << 32) + 12345;  // past 2040
  modified->setLongValue(date);
  // The edit has to mark the font as changed by the user, and the save after it has to keep the
  // typed date instead of putting another in its place.
  EXPECT_TRUE(f.font()->isModifiedByUser());
  const std::string out = f.saveAs("dated.ttf");
  ASSERT_FALSE(out.empty());
  // fontTools drops the high half of a date past 2040; the bytes tell.
  int code = -1;
  // Bytes 28 to 35 of head hold the modification date, read here as one big-endian 64-bit number.
  const std::string stored = quilltest::runPython(
      "import sys, struct\nfrom fontTools.ttLib import TTFont\n"
      "print(struct.unpack('>Q', TTFont(sys.argv[1]).reader['head'][28:36])[0])\n",
      {out}, &code);
  // The newline is the one Python's print adds. If the script fails its output cannot match, so
  // the exit code needs no check of its own.
  EXPECT_EQ(stored, std::to_string(date) + "\n");
}

}  // namespace

}  // namespace metricnodes_test
