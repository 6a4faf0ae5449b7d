// The 'glyf' glyph list and glyph data nodes, the 'cvt ' list and the
// program nodes on real fonts against fontTools, and on small fixtures.
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "document/cvtnode.h"
#include "document/glyfnodes.h"
#include "document/grxnodes.h"
#include "document/programnode.h"
#include "grx/grx.h"
#include "hinting/install.h"
#include "nodes/clipboard.h"
#include "nodes/selection.h"
#include "nodes/xnode.h"
#include "outlinemodel/glyphoutline.h"
#include "tests/document/document_fixture.h"
#include "tests/document/fontdoc.h"

namespace glyfnodes_test {

namespace {

using doctest::captured;
using doctest::python;

const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new doctest::QtEnvironment);
// The comma expression runs the installation during static initialisation and yields true just to
// have something to store. Tests here commit the document directly and so don't pass through
// FontDoc::saveAs, which installs the encoder itself.
const bool kEncoder = (hinting_install(), true);

using Doc = quilltest::FontDoc;

int intOf(QVYRffNode* node, const char* name) { return node->valueInt(name); }

std::string readText(const std::string& path) {
  const std::vector<uint8_t> bytes = quilltest::readFile(path);
  return std::string(bytes.begin(), bytes.end());
}

// A list's rows as "a,b,c" per row, the columns given, joined by blanks.
std::string rowsOf(QVYRffList* list, std::initializer_list<const char*> names) {
  // Selecting moves the list's own current row, so the last row stays selected afterwards. Two
  // contours of four points each come out as "0,3 4,7" for the columns first and last.
  std::string out;
  for (int r = 0; r < list->count(); ++r) {
    list->selectRow(r);
    std::string row;
    for (const char* n : names) row += (row.empty() ? "" : ",") + std::to_string(intOf(list, n));
    out += (out.empty() ? "" : " ") + row;
  }
  return out;
}

// fontTools' view of glyphs as stored: header, then contour ends, on-curve
// bits and coordinate deltas, or components with flags, index, arguments
// and F2Dot14 scales; then the instruction bytes.
const char* kGlyphDataScript = R"PY(
import sys
from fontTools.ttLib import TTFont
f = TTFont(sys.argv[1])
glyf = f['glyf']
order = f.getGlyphOrder()
def f2(v): return int(round(v * 16384))
for gid in map(int, sys.argv[2].split(',')):
    g = glyf[order[gid]]
    n = getattr(g, 'numberOfContours', 0)
    if n == 0:
        print(gid, 0, 'empty'); continue
    head = '%d %d %d %d %d %d' % (gid, n, g.xMin, g.yMin, g.xMax, g.yMax)
    if n > 0:
        ends = g.endPtsOfContours
        first = [0] + [e + 1 for e in ends[:-1]]
        contours = ' '.join('%d,%d' % (a, b) for a, b in zip(first, ends))
        px = py = 0; pts = []
        for (x, y), fl in zip(g.coordinates, g.flags):
            pts.append('%d,%d,%d' % (fl & 1, x - px, y - py)); px, py = x, y
        body = contours + ' | ' + ' '.join(pts)
    else:
        parts = []
        for c in g.components:
            scale = [0x4000, 0, 0, 0x4000]
            if hasattr(c, 'transform'):
                t = c.transform; scale = [f2(t[0][0]), f2(t[0][1]), f2(t[1][0]), f2(t[1][1])]
            a1, a2 = (c.x, c.y) if hasattr(c, 'x') else (c.firstPt, c.secondPt)
            parts.append('%d,%d,%d,%d,%d,%d,%d,%d' % (c.flags & ~0x0123 & 0xFFFF, f.getGlyphID(c.glyphName), a1, a2, *scale))
        body = ' '.join(parts)
    prog = g.program.getBytecode() if hasattr(g, 'program') else b''
    print(head, body, '|', ' '.join(str(b) for b in prog))
)PY";

// Our rows in the same form, walking the glyph list.
std::string ourGlyphData(QVYRffGRXGlyfList* list, const std::vector<int>& gids) {
  std::ostringstream out;
  for (int gid : gids) {
    // A row of the glyph list is the glyph id. Values and children asked of the list from here on
    // belong to this row.
    EXPECT_TRUE(list->selectRow(gid));
    const int n = intOf(list, "numberOfContours");
    // Fetched anew for each row, because the child differs in class between simple and composite
    // glyphs and is null for an empty one.
    auto* data = list->child("glyphData");
    if (n == 0) {
      EXPECT_EQ(data, nullptr) << gid;
      out << gid << " 0 empty\n";
      continue;
    }
    out << gid << ' ' << n << ' ' << intOf(list, "xMin") << ' ' << intOf(list, "yMin") << ' ' << intOf(list, "xMax")
        << ' ' << intOf(list, "yMax") << ' ';
    // Writes a readable mismatch instead of going on with a null node; fontTools' text never
    // contains these words.
    if (!data) {
      out << "no data\n";
      continue;
    }
    data->ensureLoaded();
    if (n > 0) {
      EXPECT_NE(qobject_cast<QVYRffGlyfSimpleStruct*>(data), nullptr);
      auto* contours = data->child<QVYRffList>("Contours");
      auto* points = data->child<QVYRffList>("Points");
      out << rowsOf(contours, {"first", "last"}) << " | ";
      std::string pts;
      for (int r = 0; r < points->count(); ++r) {
        points->selectRow(r);
        // Only bit 0, on-curve, is compared: the other flag bits mostly say how the coordinates
        // are packed. xoff and yoff are steps from the previous point, which is why the script
        // subtracts the point before, starting from 0,0.
        pts += (pts.empty() ? "" : " ") + std::to_string(intOf(points, "flags") & 1) + "," +
               std::to_string(intOf(points, "xoff")) + "," + std::to_string(intOf(points, "yoff"));
      }
      out << pts;
    } else {
      EXPECT_NE(qobject_cast<QVYRffGlyfCompositeStruct*>(data), nullptr);
      auto* parts = data->child<QVYRffList>("Components");
      std::string text;
      for (int r = 0; r < parts->count(); ++r) {
        parts->selectRow(r);
        // fontTools keeps the word, x-y, more-components and instructions
        // bits to itself, rebuilding them when it writes.
        text += (text.empty() ? "" : " ") + std::to_string(intOf(parts, "flags") & ~0x0123);
        // The scales are raw F2Dot14 numbers, where 16384 is 1.0. A component without a scale must
        // therefore read 16384,0,0,16384, the default the script fills in.
        for (const char* c : {"glyphindex", "argument1", "argument2", "xscale", "scale01", "scale10", "yscale"})
          text += "," + std::to_string(intOf(parts, c));
      }
      out << text;
    }
    // One row per byte, so pushed data appears beside real opcodes and the rows equal the raw
    // bytecode. A glyph without instructions ends in " | " with nothing after it, as Python's
    // print leaves it.
    auto* program = data->child<QVYRffList>("Instructions");
    std::string bytes;
    for (int r = 0; r < program->count(); ++r) {
      program->selectRow(r);
      bytes += (bytes.empty() ? "" : " ") + std::to_string(intOf(program, "opcode"));
    }
    out << " | " << bytes << "\n";
  }
  return out.str();
}

// The parameter is the file name of an installed font; the class holds no state, so each test
// opens its own copy.
class GlyfFonts : public ::testing::TestWithParam<const char*> {};

TEST_P(GlyfFonts, RowsAndGlyphDataAreFontToolsGlyphs) {
  Doc d(quilltest::requireFont(GetParam()));
  auto* list = d.node<QVYRffGRXGlyfList>("glyf/List");
  ASSERT_NE(list, nullptr);
  std::vector<int> all(size_t(list->count()));
  for (size_t i = 0; i < all.size(); ++i) all[i] = int(i);
  // The glyph list is thinned out before both sides are asked, and the same ids in the same order
  // go to the script as one comma-separated argument.
  const std::vector<int> gids = quilltest::sweepSample(all, 400);
  std::string text;
  for (int g : gids) text += (text.empty() ? "" : ",") + std::to_string(g);
  const std::string want = python(kGlyphDataScript, {d.path, text});
  std::string ours;
  captured([&] { ours = ourGlyphData(list, gids); });
  EXPECT_EQ(ours, want);
}

INSTANTIATE_TEST_SUITE_P(Fonts, GlyfFonts, ::testing::Values("DejaVuSans.ttf", "LiberationSans-Regular.ttf"));

TEST(GlyfList, GlyphDataChildFollowsTheRowKind) {
  Doc d(quilltest::requireFont("DejaVuSans.ttf"));
  auto* list = d.node<QVYRffGRXGlyfList>("glyf/List");
  ASSERT_NE(list, nullptr);
  // Glyph 3 (space) is empty; find a composite and a simple glyph.
  int composite = -1, simple = -1, empty = -1;
  // Stops as soon as one glyph of each kind is known; a negative contour count means composite,
  // zero empty.
  for (int r = 0; r < list->count() && (composite < 0 || simple < 0 || empty < 0); ++r) {
    list->selectRow(r);
    const int n = intOf(list, "numberOfContours");
    if (n < 0 && composite < 0) composite = r;
    if (n > 0 && simple < 0) simple = r;
    if (n == 0 && empty < 0) empty = r;
  }
  ASSERT_GE(composite, 0);
  list->selectRow(composite);
  EXPECT_NE(list->child<QVYRffGlyfCompositeStruct>("glyphData"), nullptr);
  list->selectRow(simple);
  EXPECT_NE(list->child<QVYRffGlyfSimpleStruct>("glyphData"), nullptr);
  // The same child name must not still give the composite node of the row selected before.
  EXPECT_EQ(list->child<QVYRffGlyfCompositeStruct>("glyphData"), nullptr);
  list->selectRow(empty);
  EXPECT_EQ(list->child("glyphData"), nullptr);
  // Values are read-only.
  list->selectRow(simple);
  auto* points = list->child("glyphData")->findNode("Points");
  ASSERT_NE(points, nullptr);
  EXPECT_TRUE(points->child("xoff")->isReadOnly());
  EXPECT_TRUE(list->child("xMin")->isReadOnly());

  // An edited glyph's row shows its new box; its text dump is the table's.
  const std::vector<float> x = {0, 700, 700, 0, 0}, y = {0, 0, 900, 900, 0};
  // Five points for four corners: the last repeats the first to close the contour. The box is 700
  // by 900, the yMax looked for below.
  const std::vector<int16_t> l = {KXB_START, KXB_ANCHOR, KXB_ANCHOR, KXB_ANCHOR, KXB_ANCHOR};
  QVYRQSplineOutline square(5, x.data(), y.data(), l.data(), 800, 0, 0, 0, 2048);
  captured([&] { ASSERT_TRUE(d.doc->setOutline(0, uint32_t(simple), &square)); });
  // The row is left and selected again, so the new values are expected on selecting a row and not
  // from a refresh of the current one.
  list->selectRow(empty);
  list->selectRow(simple);
  EXPECT_EQ(intOf(list, "yMax"), 900);
  EXPECT_EQ(intOf(list, "numberOfContours"), 1);
  const std::string dump = d.dir.file("glyph.txt");
  captured([&] { EXPECT_TRUE(list->dumpText(dump.c_str())); });
  const std::string edited = readText(dump);
  list->selectRow(composite);
  captured([&] { EXPECT_TRUE(list->dumpText(dump.c_str())); });
  const std::string one = readText(dump);
  // The edited row's dump covers the table and the unedited row's a single glyph; the factor of 20
  // tells the two apart without fixing either text.
  EXPECT_GT(edited.size(), 20 * one.size());
  EXPECT_NE(one.find("glyph ["), std::string::npos) << one;
}

TEST(GlyfList, GrowCopiesAndPasteTests) {
  quilltest::TempDir dir;
  const std::string ten = dir.file("ten.ttf");
  // Glyph i has its top at 100 + i, so yMax alone tells which glyph a row holds after rows have
  // been copied or removed.
  python(R"PY(
import sys
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
names = ['.notdef'] + ['g%d' % i for i in range(1, 10)]
fb = FontBuilder(1000, isTTF=True)
fb.setupGlyphOrder(names)
fb.setupCharacterMap({})
glyphs = {}
for i, n in enumerate(names):
    pen = TTGlyphPen(None)
    pen.moveTo((0, 0)); pen.lineTo((0, 100 + i)); pen.lineTo((200, 100)); pen.closePath()
    glyphs[n] = pen.glyph()
fb.setupGlyf(glyphs)
fb.setupHorizontalMetrics({n: (300 + i, 0) for i, n in enumerate(names)})
fb.setupHorizontalHeader(ascent=800, descent=-200)
fb.setupNameTable({'familyName': 'Ten', 'styleName': 'Regular'})
fb.setupOS2()
fb.setupPost()
fb.save(sys.argv[1])
)PY",
         {ten});
  Doc d(ten);
  auto* list = d.node<QVYRffGRXGlyfList>("glyf/List");
  ASSERT_NE(list, nullptr);
  const std::string listPath = list->path().toStdString();
  // Copies rows 5 and 6 behind themselves: 10 glyphs become 12, row 7 is g5 again with yMax 105
  // and row 8 is g6 with 106. The path names the list the selection belongs to.
  captured([&] { list->growSelection(QVYRffSelection(listPath.c_str(), 5, 6), 1, true); });
  ASSERT_EQ(list->count(), 12);
  EXPECT_EQ(d.font()->valueInt("maxp/Struct/numGlyphs"), 12);
  list->selectRow(7);
  EXPECT_EQ(intOf(list, "yMax"), 105);
  list->selectRow(8);
  EXPECT_EQ(intOf(list, "yMax"), 106);
  QVYRffXNode post(d.font());
  post.descend("post/List");
  // The name table of the glyphs must grow at the same place, so row 8 carries the name of the
  // glyph it was copied from.
  EXPECT_EQ(post.valueText(8, "names"), QStringLiteral("g6"));
  // Removing rows through the list: two fewer, no current row, and the
  // tables that follow the glyph list follow.
  list->selectRow(4);
  captured([&] { list->removeSelection(QVYRffSelection(listPath.c_str(), 3, 4), 1, true); });
  EXPECT_EQ(list->count(), 10);
  EXPECT_EQ(list->currentRow(), -1);
  EXPECT_EQ(d.font()->valueInt("maxp/Struct/numGlyphs"), 10);
  auto* loca = d.node<QVYRffList>("loca/List");
  ASSERT_NE(loca, nullptr);
  // The list has one row per glyph, although a 'loca' table stores one offset more than there are
  // glyphs.
  EXPECT_EQ(loca->count(), 10);

  // A CFF glyph list's clipboard goes into a writable 'glyf' list only.
  Doc lm(quilltest::requireFont("lmroman10-regular.otf"));
  QVYRClipboard clip;
  ASSERT_TRUE(lm.font()->glyphTableNode()->copyGlyphs(&clip, 1, 2));
  EXPECT_TRUE(list->canPaste(&clip, QVYRffSelection()));
  // Access 1 opens the same font for reading only, so the clipboard accepted above must be refused
  // here.
  Doc readOnly(ten, 1);
  auto* fixed = readOnly.node<QVYRffGRXGlyfList>("glyf/List");
  ASSERT_NE(fixed, nullptr);
  EXPECT_FALSE(fixed->canPaste(&clip, QVYRffSelection()));
  QVYRClipboard other;
  // An entry whose path is not that of a glyph list is no glyph data, even though it comes from a
  // CFF table.
  other.setEntry("x", 1, "/OTF/CFF /Encoding", 0);
  EXPECT_FALSE(list->canPaste(&other, QVYRffSelection()));
  // Without rows nothing is made from nothing, and nothing is said.
  EXPECT_EQ(captured([&] { list->createItem(); }), "");
}

// ---- instructions, cvt and programs ---------------------------------------------------------

TEST(Instructions, MnemonicsOfARow) {
  // PUSHB[0] pushes one byte, so 0x05 is its data and 0x2B is an instruction again.
  uint8_t bytes[] = {0xB0, 0x05, 0x2B};
  SfntInstructionList record{3, bytes, nullptr};
  QVYRffInstructionList list(&record, nullptr);
  EXPECT_EQ(list.mnemonic(), QString());
  // The data byte is asked for before the push is selected: whether a byte is data depends on the
  // bytes before it, and the answer must not depend on which rows were visited.
  ASSERT_TRUE(list.selectRow(1));
  EXPECT_EQ(list.mnemonic(), QStringLiteral("data byte 5"));
  ASSERT_TRUE(list.selectRow(0));
  EXPECT_TRUE(list.mnemonic().startsWith(QStringLiteral("instruction PUSHB"))) << list.mnemonic().toStdString();
  EXPECT_TRUE(list.child("opcode")->isReadOnly());
  list.selectRow(-1);
  // The record is the test's own, and the list does not outlive it by use: the mnemonics attached
  // to the record are freed here, after the list has left its row.
  SfntFreeInstructionMnemonics(&record);
}

// fontTools' instruction names of a program, one a line.
const char* kAssemblyScript = R"PY(
import sys, re
from fontTools.ttLib import TTFont
f = TTFont(sys.argv[1])
for line in f[sys.argv[2]].program.getAssembly():
    m = re.match(r'^([A-Z][A-Z0-9]*)\[', line.strip())
    if m: print(m.group(1))
)PY";

TEST(Instructions, ProgramsNameFontToolsInstructionsInOrder) {
  Doc d(quilltest::requireFont("DejaVuSans.ttf"));
  for (const char* table : {"prep", "fpgm"}) {
    SCOPED_TRACE(table);
    auto* list = d.node<QVYRffInstructionList>((std::string(table) + "/Instructions").c_str());
    ASSERT_NE(list, nullptr);
    std::string ours;
    for (int r = 0; r < list->count(); ++r) {
      list->selectRow(r);
      const QString line = list->mnemonic();
      // Rows of push data are skipped, since the script also keeps nothing but lines that begin
      // with an instruction name.
      if (!line.startsWith(QStringLiteral("instruction "))) continue;
      // Drops the 12 characters of "instruction " and all from the bracket on: "instruction
      // MPPEM[]" becomes "MPPEM".
      ours += line.mid(12).section(QLatin1Char('['), 0, 0).toStdString() + "\n";
    }
    // Two empty texts would be equal too; this makes sure there was a program to compare.
    EXPECT_GT(ours.size(), 100u);
    EXPECT_EQ(ours, python(kAssemblyScript, {d.path, table}));
  }
}

TEST(Programs, LongProgramsListEveryByte) {
  quilltest::TempDir dir;
  const std::string path = dir.file("long.ttf");
  // 70000 bytes is more than a 16-bit count can hold (65535), so a row count or row number kept in
  // 16 bits would show. The byte 0x4B is MPPEM, which pushes no data, so each row is an
  // instruction.
  python(R"PY(
import sys
from fontTools.ttLib import TTFont, newTable
f = TTFont(sys.argv[1])
prep = newTable('prep')
from fontTools.ttLib.tables import ttProgram
prep.program = ttProgram.Program()
prep.program.fromBytecode(bytes([0x4B]) * 70000)
f['prep'] = prep
f.save(sys.argv[2])
)PY",
         {quilltest::requireFont("DejaVuSans.ttf"), path});
  Doc d(path);
  auto* list = d.node<QVYRffInstructionList>("prep/Instructions");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->count(), 70000);
  ASSERT_TRUE(list->selectRow(69999));
  EXPECT_EQ(list->mnemonic(), QStringLiteral("instruction MPPEM[]"));
}

TEST(Cvt, ValuesShownEditedAndSaved) {
  // Seven bytes: three values, the last byte ignored; 0xFFF6 is -10.
  const uint8_t bytes[] = {0x00, 0x10, 0xFF, 0xF6, 0x01, 0x00, 0x7F};
  SfntCvt* cvt = nullptr;
  ASSERT_EQ(SfntExtIntCvt(bytes, &cvt, sizeof bytes), SFNT_OK);
  {
    // The list gets a block of its own so that it is gone before the record it shows is freed; the
    // record stays the test's and is used again after it.
    QVYRffCvtList list(cvt, nullptr);
    EXPECT_EQ(list.count(), 3);
    list.selectRow(1);
    EXPECT_EQ(list.valueInt("Value"), -10);
  }
  uint8_t* built = nullptr;
  uint32_t length = 0;
  ASSERT_EQ(SfntIntExtCvt(cvt, &built, &length), SFNT_OK);
  EXPECT_EQ(length, 6u);
  // Six bytes of values, but eight are read: the buffer is filled with zeros up to a multiple of
  // four, as sfnt tables are padded, while the length stays 6.
  EXPECT_EQ(std::vector<uint8_t>(built, built + 8), std::vector<uint8_t>({0, 0x10, 0xFF, 0xF6, 1, 0, 0, 0}));
  // The built table is a malloc buffer handed to the caller, the record has a free function of its
  // own.
  std::free(built);
  SfntFreeCvt(&cvt);

  Doc d(quilltest::requireFont("DejaVuSans.ttf"));
  QVYRffXNode ref(d.font());
  ref.descend("cvt /List");
  ASSERT_TRUE(ref.isList());
  const int before = ref.valueInt(3, "Value");
  std::string out = captured([&] {
    // Relative to the value found, so the edit is a real change whatever the font holds. The tag
    // is "cvt " with its blank, in the path as in the script.
    ref.setValueInt(3, "Value", before + 7, true);
    d.doc->commit();
  });
  // Ends the test with the printed text when the commit failed; otherwise the file at d.path,
  // written in place, is read back by fontTools.
  ASSERT_NE(d.doc->status(), QVYRffNode::Status::Failed) << out;
  EXPECT_EQ(python("import sys\nfrom fontTools.ttLib import TTFont\nprint(TTFont(sys.argv[1])['cvt '][3])\n",
                   {d.path}),
            std::to_string(before + 7) + "\n");
}

}  // namespace

}  // namespace glyfnodes_test
