// Journey "collection": the CJK collection opened, one glyph of its third
// font moved in the glyph editor and the collection saved under a new name:
// fontTools reads every other font as it was, and the file keeps its size to
// within 1 %.
#include <QApplication>
#include <QFileInfo>
#include <QGraphicsView>

#include <cmath>

#include "app/quillcharwindow.h"
#include "app/quillmainwindow.h"
#include "glypheditor/characterfunction.h"
#include "glyphmodel/characterscene.h"
#include "nodes/file.h"
#include "outlinemodel/glyphoutline.h"
#include "tests/journeys/journey.h"

namespace journey_collection_test {

namespace {

// A small CJK collection: four faces of the Noto CJK collection (Japanese,
// Korean, Simplified and Traditional Chinese) cut down to 70 ideographs and
// kana, each face with its own 'cmap' and 'name' and the glyph tables shared,
// as the full collection shares them.
const char* const kFixture = R"(
import sys
from fontTools.ttLib import TTFont
from fontTools.ttLib.ttCollection import TTCollection
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.t2CharStringPen import T2CharStringPen
src, out = sys.argv[1], sys.argv[2]
codes = list(range(0x4E00, 0x4E40)) + [0x6C38, 0x3042, 0x3044, 0x30A2, 0x8FD4, 0x9AA8]
faces = [TTFont(src, fontNumber=i, lazy=True) for i in range(4)]
cmaps = [f.getBestCmap() for f in faces]
names = sorted({c[u] for c in cmaps for u in codes if u in c}, key=lambda n: faces[0].getGlyphID(n))
order = [".notdef"] + names
gs = faces[0].getGlyphSet()
glyphs, metrics = {}, {}
for n in order:
    pen = T2CharStringPen(faces[0]["hmtx"][n][0], gs)
    gs[n].draw(pen)
    glyphs[n] = pen.getCharString()
    metrics[n] = faces[0]["hmtx"][n]
c = TTCollection()
for i in range(4):
    fb = FontBuilder(faces[0]["head"].unitsPerEm, isTTF=False)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap({u: cmaps[i][u] for u in codes if u in cmaps[i]})
    fb.setupCFF("Han-Regular", {"FullName": "Han"}, glyphs, {})
    fb.setupHorizontalMetrics(metrics)
    fb.setupHorizontalHeader(ascent=880, descent=-120)
    fb.setupNameTable({"familyName": "Han %d" % i, "styleName": "Regular"})
    fb.setupOS2()
    fb.setupPost()
    fb.font["head"].created = fb.font["head"].modified = 0x7d000000
    c.fonts.append(fb.font)
c.save(out, shareTables=True)
)";

// Original and saved collection, the edited font's index, its glyph and a
// stride: "font <i> unchanged" for every other font whose tables keep their
// bytes ('head' apart from its checksum adjustment, which a shared 'head'
// takes from the last of its fonts, and its modification date, which a save
// stamps into every font of the file); the glyphs of the edited font whose
// outlines changed (every stride-th glyph and the edited one); and the
// length of the tables that changed in the edited font.
const char* const kCompare = R"(
import sys
from fontTools.ttLib import TTFont
from fontTools.ttLib.ttCollection import TTCollection
from fontTools.pens.recordingPen import RecordingPen
a, b = TTCollection(sys.argv[1], lazy=True), TTCollection(sys.argv[2], lazy=True)
edited, name, stride = int(sys.argv[3]), sys.argv[4], int(sys.argv[5])
print("fonts", len(a.fonts), len(b.fonts))
for i, (fa, fb) in enumerate(zip(a.fonts, b.fonts)):
    if i == edited: continue
    differ = []
    for tag in sorted(set(fa.reader.keys()) | set(fb.reader.keys())):
        if tag not in fa.reader or tag not in fb.reader:
            differ.append(tag)
        elif tag == "head":
            ha, hb = fa.reader["head"], fb.reader["head"]
            if ha[:8] + ha[12:28] + ha[36:] != hb[:8] + hb[12:28] + hb[36:]: differ.append(tag)
        elif fa.reader[tag] != fb.reader[tag]:
            differ.append(tag)
    print("font %d %s" % (i, "unchanged" if not differ else "differs in " + " ".join(differ)))
fa, fb = a.fonts[edited], b.fonts[edited]
changed = [t for t in sorted(fa.reader.keys()) if t != "head" and fa.reader[t] != fb.reader[t]]
print("tables", " ".join(t.strip() for t in changed))
ga, gb = fa.getGlyphSet(), fb.getGlyphSet()
def rec(gs, n):
    p = RecordingPen(); gs[n].draw(p); return p.value
order = fa.getGlyphOrder()
sample = set(order[::stride]) | {name}
print("changed", " ".join(n for n in order if n in sample and rec(ga, n) != rec(gb, n)))
print("own", sum(fb.reader.tables[t].length for t in changed))
)";

class Journey_collection : public journey::Journey {
 protected:
  Journey_collection() : Journey("collection") {}
};

}  // namespace

TEST_F(Journey_collection, EditAGlyphOfTheThirdFontAndSave) {
  // The full collection takes about 20 seconds to save (its glyph table of
  // 65,535 glyphs is subroutinised anew), so the normal run takes the small
  // one and QUILL_FULL_SWEEPS=1 the whole of it.
  const std::string noto = quilltest::requireFont("NotoSansCJK-Regular.ttc");
  step("open the collection");
  std::string original = noto;
  if (!quilltest::fullSweeps()) {
    original = dir.file("han.ttc");
    python(kFixture, {noto, original});
  }
  QVYRffFile* file = openThroughMenu(QString::fromStdString(original));
  ASSERT_NE(file, nullptr);
  milestone(window, "opened");

  step("the third font's U+6C38 in the glyph editor from its font viewer");
  QWidget* viewer = nullptr;
  QuillCharacterMainWindow* editor = editGlyphFromFontViewer(file, "/TTC/OTF3", 0x6C38, &viewer);
  ASSERT_NE(editor, nullptr);
  milestone(viewer, "font_viewer");
  EXPECT_EQ(editor->characterItem()->fontIndex(), 2u);

  step("drag the top point up with the edit tool");
  auto* edit = editor->tool<QVYRffCharacterFunction>(QuillTool::Edit);
  ASSERT_NE(edit, nullptr);
  QVYROutline* o = edit->outline();
  ASSERT_NE(o, nullptr);
  const int top = highestPoint(o);
  const double y0 = o->yCoordinates()[top];
  QGraphicsView* view = editor->characterView();
  view->centerOn(edit->pointPosition(top, nullptr));
  QApplication::processEvents();
  const QPoint press = view->mapFromScene(edit->pointPosition(top, nullptr));
  drag(view, press, press + QPoint(0, -30));
  EXPECT_GT(edit->outline()->yCoordinates()[top], y0 + 20);
  milestone(editor, "dragged");

  step("File > Save As, and fontTools reads the other fonts unchanged");
  const std::string saved = saveAs(file, "collection.ttc");
  EXPECT_EQ(errors(), QStringList());
  const std::string glyph = python(
      "import sys\nfrom fontTools.ttLib import TTFont\nf = TTFont(sys.argv[1], fontNumber=2, lazy=True)\n"
      "print(f.getBestCmap()[0x6C38])\n", {original});
  const std::string name = glyph.substr(0, glyph.find('\n'));
  const std::string out = python(kCompare, {original, saved, "2", name, quilltest::fullSweeps() ? "64" : "1"});
  const int fonts = quilltest::fullSweeps() ? 10 : 4;
  std::string expected = "fonts " + std::to_string(fonts) + " " + std::to_string(fonts) + "\n";
  for (int i = 0; i < fonts; ++i)
    if (i != 2) expected += "font " + std::to_string(i) + " unchanged\n";
  // The outline edit changes the edited font's glyph table, and in the full
  // collection its vertical metrics: the point moved above the glyph's top
  // changes its top side bearing.
  expected += std::string("tables CFF") + (quilltest::fullSweeps() ? " vmtx" : "") + "\nchanged " + name + "\n";
  EXPECT_EQ(out.substr(0, out.find("own ")), expected);

  step("the file grows by the edited font's own tables only");
  // The fonts shared their glyph tables; the edited font now has its own
  // copies of those that changed (the collection writer shares only
  // byte-identical tables), so their length is what the file may grow by,
  // to within 1 % of its size.
  const long own = std::atol(out.c_str() + out.find("own ") + 4);
  const long before = long(QFileInfo(QString::fromStdString(original)).size());
  const long after = long(QFileInfo(QString::fromStdString(saved)).size());
  EXPECT_GT(own, 0) << out;
  EXPECT_LE(std::labs(after - (before + own)), before / 100)
      << "before " << before << ", after " << after << ", the edited font's own tables " << own;
}

}  // namespace journey_collection_test
