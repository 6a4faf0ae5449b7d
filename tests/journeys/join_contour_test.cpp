// Journey "join_contour": a glyph of two overlapping squares joined by the
// glyph editor's hidden-lines tool (union), then contoured at an offset by
// the contouring tool, and saved; shapely computes the glyph's area from the
// saved outline and from the drawing the font was built from.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDockWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolBar>

#include <cstdio>

#include "app/quillcharwindow.h"
#include "glypheditor/tools/contouring.h"
#include "glypheditor/tools/hiddenlines.h"
#include "glyphmodel/characterscene.h"
#include "outlinemodel/glyphoutline.h"
#include "tests/journeys/journey.h"

namespace journey_join_contour_test {

namespace {

// "A": squares (0,0)-(400,400) and (200,200)-(700,600), both clockwise, in
// a TrueType font of 1000 units per em.
const char* const kFixture = R"(
import sys
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
fb = FontBuilder(1000, isTTF=True)
fb.setupGlyphOrder([".notdef", "A"])
fb.setupCharacterMap({0x41: "A"})
glyphs = {}
for name, boxes in ((".notdef", []), ("A", [(0, 0, 400, 400), (200, 200, 700, 600)])):
    pen = TTGlyphPen(None)
    for x0, y0, x1, y1 in boxes:
        pen.moveTo((x0, y0)); pen.lineTo((x0, y1)); pen.lineTo((x1, y1)); pen.lineTo((x1, y0)); pen.closePath()
    glyphs[name] = pen.glyph()
fb.setupGlyf(glyphs)
fb.setupHorizontalMetrics({".notdef": (500, 0), "A": (800, 0)})
fb.setupHorizontalHeader(ascent=800, descent=-200)
fb.setupNameTable({"familyName": "Squares", "styleName": "Regular"})
fb.setupOS2()
fb.setupPost()
fb.save(sys.argv[1])
)";

// The area of glyph "A" of a font (its contours filled even-odd: after the
// join no contour overlaps another), then shapely's own union of the two
// squares, offset by argv[2] with mitred corners.
const char* const kAreas = R"(
import sys
from functools import reduce
from fontTools.ttLib import TTFont
from fontTools.pens.recordingPen import RecordingPen
from shapely.geometry import Polygon, box
from shapely.ops import unary_union
f = TTFont(sys.argv[1])
rec = RecordingPen()
f.getGlyphSet()["A"].draw(rec)
polys, pts = [], []
for op, args in rec.value:
    if op in ("qCurveTo", "curveTo"): raise SystemExit("curves in a square glyph: " + op)
    if op in ("moveTo", "lineTo"): pts.append(args[0])
    if op in ("closePath", "endPath"):
        polys.append(Polygon(pts)); pts = []
print("contours", len(polys))
print("saved %.3f" % reduce(lambda a, b: a.symmetric_difference(b), polys).area)
joined = unary_union([box(0, 0, 400, 400), box(200, 200, 700, 600)])
print("joined %.3f" % joined.area)
print("offset %.3f" % joined.buffer(float(sys.argv[2]), join_style=2).area)
)";

class Journey_join_contour : public journey::Journey {
 protected:
  Journey_join_contour() : Journey("join_contour") {}

  // The number after "<key> " in the oracle's output.
  static double value(const std::string& out, const std::string& key) {
    const size_t at = out.find(key + " ");
    return at == std::string::npos ? -1 : std::stod(out.substr(at + key.size() + 1));
  }
  // Select Contours on the Selection tool bar, then Edit > Select All.
  void selectAllContours(QuillCharacterMainWindow* editor) {
    QToolBar* bar = nullptr;
    for (QToolBar* t : editor->findChildren<QToolBar*>())
      if (t->windowTitle() == "Selection") bar = t;
    ASSERT_NE(bar, nullptr);
    for (QAction* a : bar->actions())
      if (a->text() == "Select Contours") a->trigger();
    trigger(editor, {"&Edit", "Select All"});
  }
};

}  // namespace

TEST_F(Journey_join_contour, JoinOverlappingSquaresThenContourAndSave) {
  const double offset = 30;
  step("open a font whose 'A' has two overlapping squares");
  const std::string fixture = dir.file("squares.ttf");
  python(kFixture, {fixture});
  QVYRffFile* file = openThroughMenu(QString::fromStdString(fixture));
  ASSERT_NE(file, nullptr);
  QuillCharacterMainWindow* editor = editGlyphFromFontViewer(file, "/OTF", 'A');
  ASSERT_NE(editor, nullptr);
  QVYROutline* o = editor->characterItem()->outline();
  ASSERT_NE(o, nullptr);
  ASSERT_EQ(o->contourCount(), 2);
  milestone(editor, "overlapping");

  step("Transformation > Hidden Lines, Union, on both contours");
  trigger(editor, {"&Transformation", "Hidden Lines"});
  auto* hl = panel<QVYRffHlParamWidget>(editor, "Hidden Lines");
  ASSERT_NE(hl, nullptr);
  QTest::mouseClick(hl->form()->m_union_radio, Qt::LeftButton);
  selectAllContours(editor);
  ASSERT_TRUE(hl->form()->m_exec_button->isEnabled());
  QTest::mouseClick(hl->form()->m_exec_button, Qt::LeftButton);
  o = editor->characterItem()->outline();
  EXPECT_EQ(o->contourCount(), 1);
  EXPECT_EQ(errors(), QStringList());
  milestone(editor, "joined");

  step("Transformation > Contouring, an offset of 30 units without the original contour");
  trigger(editor, {"&Transformation", "Contouring"});
  auto* cn = panel<QVYRffCnParamWidget>(editor, "Contouring");
  ASSERT_NE(cn, nullptr);
  auto type = [](QLineEdit* edit, const QString& text) {
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
  };
  type(cn->form()->m_contour1_x_edit, QString::number(offset));
  type(cn->form()->m_contour1_y_edit, QString::number(offset));
  if (cn->form()->m_keep_original_checkbox->isChecked())
    QTest::mouseClick(cn->form()->m_keep_original_checkbox, Qt::LeftButton);
  ASSERT_FALSE(cn->form()->m_keep_original_checkbox->isChecked());
  selectAllContours(editor);
  ASSERT_TRUE(cn->form()->m_exec_button->isEnabled());
  QTest::mouseClick(cn->form()->m_exec_button, Qt::LeftButton);
  EXPECT_EQ(errors(), QStringList());
  milestone(editor, "contoured");

  step("File > Save As, and shapely measures the saved glyph");
  const std::string saved = saveAs(file, "joined.ttf");
  EXPECT_EQ(errors(), QStringList());
  const std::string out = python(kAreas, {saved, std::to_string(offset)});
  const double area = value(out, "saved"), expected = value(out, "offset");
  EXPECT_EQ(value(out, "contours"), 1) << out;
  EXPECT_GT(expected, value(out, "joined")) << out;
  EXPECT_NEAR(area, expected, expected * 0.005) << out;
  std::printf("area of the saved glyph %.1f, shapely's %.1f (%.3f %%)\n", area, expected,
              100 * (area - expected) / expected);
}

}  // namespace journey_join_contour_test
