// The italic and mirror tools in an offscreen glyph editor window: the slant
// and the reflections on DejaVuSans and Latin Modern "i" (and the contour
// directions of whole mirrored glyphs), read back by fontTools after a save
// (glyf, hmtx, 'CFF ', per-contour area), the panels' enabling, undo and
// redo, and grabs of both docks.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "document/glyphservices.h"
#include "document/mainnode.h"
#include "document/otf.h"
#include "glypheditor/charactermainwindow.h"
#include "glypheditor/tools/italic.h"
#include "glypheditor/tools/mirror.h"
#include "glypheditor/tools/transformtools.h"
#include "glyphmodel/characterscene.h"
#include "hinting/install.h"
#include "outlinemodel/glyphoutline.h"
#include "tests/nodes/apptesting.h"
#include "tests/document/fontdoc.h"
#include "tests/support/testsupport.h"

namespace italicmirror_test {

namespace {

// Runs the italic and mirror tools on real glyphs and checks the result twice: in the editor's
// outline and, after saving, in the font as fontTools reads it. Window opens a font on one glyph
// with both tools attached; a test selects contours, sets angle or axis, executes through the
// panel's button or directly, and saves. drawnContours then turns the saved glyph into areas,
// boxes and points that are compared contour by contour with the source font. Selection must come
// before execution, and copies of the points are taken before each edit they are compared with.
auto* const environment = ::testing::AddGlobalTestEnvironment(new quilltest::ApplicationEnvironment);

using Doc = quilltest::FontDoc;

// A window on a glyph ("i" unless told) with both tools; for "i", stem is the
// contour reaching y 0.
struct Window {
  // Declared first so that it outlives the window, which is given a plain pointer to the document.
  Doc font;
  QVYRffCharacterMainWindow window;
  QVYRffFuncCharItalic* italic = nullptr;
  QVYRffFuncCharMirror* mirror = nullptr;
  // -1 means that no contour was put in that slot.
  int stem = -1, dot = -1;
  // Opens the glyph, attaches both tools without switching either on, and sorts the contours by
  // their lowest point. If several contours fall on the same side, the last one wins, so stem and
  // dot are only meaningful for "i".
  explicit Window(const std::string& file, uint32_t code = 'i') : font(quilltest::requireFont(file)) {
    window.resize(900, 700);
    window.setFontInfo(font.doc.get());
    window.setCharInfo(font.gidOf(code));
    italic = new QVYRffFuncCharItalic(item());
    mirror = new QVYRffFuncCharMirror(item());
    window.scene()->addFunction(italic);
    window.scene()->addFunction(mirror);
    QVYROutline* o = outline();
    // The null check on the outline keeps the loop from running when the glyph has none.
    for (int c = 0; o && c < o->contourCount(); ++c) {
      int first = 0, last = 0;
      o->contourRange(c, &first, &last);
      // Starts from the contour's own first point; first and last are both part of the contour. In
      // DejaVuSans the stem begins at y 0 and the dot at 1323, so the limit of 1 tells them apart.
      float low = o->yCoordinates()[first];
      for (int i = first; i <= last; ++i) low = std::min(low, o->yCoordinates()[i]);
      (low <= 1 ? stem : dot) = c;
    }
  }
  QVYRffCharacterItem* item() { return window.characterItem(); }
  QVYROutline* outline() { return item()->outline(); }
  // Replaces the selection with whole contours in mode 2. An empty list gives an empty selection
  // in that mode.
  void select(std::vector<int> contours) {
    QVYROutline* o = outline();
    item()->beginChange();
    QVYROutlineSelection s(2);
    for (int c : contours) {
      int first = 0, last = 0;
      o->contourRange(c, &first, &last);
      s.addRange((unsigned long)first, (unsigned long)last);
    }
    o->setSelection(s);
    item()->endChange();
  }
  // Returns a copy, so a result taken before an edit still holds the old points afterwards.
  std::vector<QPointF> contour(int c) {
    QVYROutline* o = outline();
    int first = 0, last = 0;
    o->contourRange(c, &first, &last);
    std::vector<QPointF> p;
    for (int i = first; i <= last; ++i) p.emplace_back(o->xCoordinates()[i], o->yCoordinates()[i]);
    return p;
  }
  // Every point of the glyph in outline order, for checking that undo restores all of them and not
  // only the selected contours.
  std::vector<QPointF> all() {
    std::vector<QPointF> p;
    QVYROutline* o = outline();
    for (int i = 0; i < o->pointCount(); ++i) p.emplace_back(o->xCoordinates()[i], o->yCoordinates()[i]);
    return p;
  }
};

// Per contour as fontTools draws it: signed area and control box.
struct Drawn {
  // The sign of the area gives the contour's direction. The box spans all drawn points, control
  // points included, so it can be larger than the curve itself.
  double area, xMin, yMin, xMax, yMax;
  std::vector<QPointF> points;
};
// Has fontTools record the glyph's drawing and print, for each contour, a header with area, box
// and point count followed by that many point lines. Contours keep their drawing order, which lets
// callers compare them by index between two fonts.
std::vector<Drawn> drawnContours(const std::string& font, uint32_t code) {
  int exit = -1;
  const std::string out = quilltest::runPython(
      "import sys\nfrom fontTools.ttLib import TTFont\nfrom fontTools.pens.recordingPen import RecordingPen\n"
      "from fontTools.pens.areaPen import AreaPen\n"
      "f = TTFont(sys.argv[1])\nname = f.getBestCmap()[int(sys.argv[2])]\np = RecordingPen()\n"
      "f.getGlyphSet()[name].draw(p)\ncur = []\n"
      "def flush(c):\n    a = AreaPen()\n    pts = [q for op, args in c for q in args if q is not None]\n"
      "    for op, args in c: getattr(a, op)(*args)\n"
      "    xs = [q[0] for q in pts]; ys = [q[1] for q in pts]\n"
      "    print('C', a.value, min(xs), min(ys), max(xs), max(ys), len(pts))\n"
      "    for q in pts: print(float(q[0]), float(q[1]))\n"
      "for op, args in p.value:\n    cur.append((op, args))\n"
      "    if op in ('closePath', 'endPath'): flush(cur); cur = []\n",
      {font, std::to_string(code)}, &exit);
  // A failed script is reported with its output, and parsing goes on with whatever was printed;
  // callers then compare contour counts before they index.
  EXPECT_EQ(exit, 0) << out;
  std::vector<Drawn> contours;
  std::istringstream in(out);
  std::string tag;
  while (in >> tag) {
    Drawn d{};
    // The count from the header tells how many point lines belong to this contour before the next
    // tag.
    size_t n = 0;
    in >> d.area >> d.xMin >> d.yMin >> d.xMax >> d.yMax >> n;
    for (size_t i = 0; i < n; ++i) {
      double x = 0, y = 0;
      in >> x >> y;
      d.points.emplace_back(x, y);
    }
    contours.push_back(d);
  }
  return contours;
}

// Runs a short script with sys and TTFont already imported and returns its printed text unchanged,
// so callers compare it to the character, line ends included.
std::string fontTools(const std::string& script, const std::vector<std::string>& args) {
  int exit = -1;
  const std::string out = quilltest::runPython("import sys\nfrom fontTools.ttLib import TTFont\n" + script, args, &exit);
  EXPECT_EQ(exit, 0) << out;
  return out;
}

void saveGrab(QWidget* widget, const std::string& name) {
  const QString path = QString::fromStdString(quilltest::outputDir() + "/" + name);
  EXPECT_TRUE(widget->grab().save(path)) << path.toStdString();
}

}  // namespace

TEST(ItalicTool, SlantsTheSelectedStemOfDejaVuSans) {
  Window w("DejaVuSans.ttf");
  ASSERT_GE(w.stem, 0);
  ASSERT_GE(w.dot, 0);
  EXPECT_EQ(w.italic->currentParameter(), 11.0);
  // Only the stem is selected, so the dot serves as the control that must not move.
  w.select({w.stem});
  w.italic->toolAction()->setChecked(true);
  auto* dock = w.window.findChild<QVYRGraphicsEditorDockWidget<QVYRffItalicParamWidget>*>();
  ASSERT_NE(dock, nullptr);
  auto* panel = qobject_cast<QVYRffItalicParamWidget*>(dock->widget());
  ASSERT_NE(panel, nullptr);
  QLineEdit* edit = panel->form()->m_angle_edit;
  EXPECT_EQ(edit->text(), "11");
  EXPECT_TRUE(panel->form()->m_exec_button->isEnabled());

  // The angle already shown: nothing emitted, no step.
  QSignalSpy fromTool(w.italic, &QVYRffFuncCharItalic::parameterChanged);
  QSignalSpy fromPanel(panel, &QVYRffItalicParamWidget::parameterChanged);
  // Emitted by hand, since setText and plain focus changes on a hidden window cannot stand for a
  // user finishing the edit.
  emit edit->editingFinished();
  EXPECT_EQ(fromTool.count(), 0);
  // The panel tells what it read; the tool has it already and stays silent.
  EXPECT_LE(fromPanel.count(), 1);
  EXPECT_FALSE(w.italic->canUndo());
  // 0 disables Execute.
  edit->setText("0");
  emit edit->editingFinished();
  EXPECT_FALSE(panel->form()->m_exec_button->isEnabled());
  EXPECT_EQ(w.italic->executable(), 0);

  edit->setText("45");
  emit edit->editingFinished();
  ASSERT_TRUE(panel->form()->m_exec_button->isEnabled());
  // Taken before Execute, as the reference for the slant and for undo.
  const std::vector<QPointF> stem = w.contour(w.stem), dot = w.contour(w.dot);
  const double advance = w.outline()->advanceWidth();
  panel->form()->m_exec_button->click();
  // The pattern "%1" is replaced by the tool's label, leaving the bare label to compare.
  EXPECT_EQ(w.italic->undoText("%1").toStdString(), "Italization");
  const std::vector<QPointF> slanted = w.contour(w.stem);
  bool corner = false;
  for (size_t i = 0; i < stem.size(); ++i) {
    // The slant moves x by y times the tangent of the angle and leaves y alone. At 45 degrees the
    // tangent is 1, so (193, 1120) goes to (193 + 1120, 1120) = (1313, 1120).
    EXPECT_EQ(slanted[i], QPointF(stem[i].x() + stem[i].y(), stem[i].y())) << i;
    corner = corner || (stem[i] == QPointF(193, 1120) && slanted[i] == QPointF(1313, 1120));
  }
  // Shows that the known corner was really among the points, so the loop above cannot pass on an
  // empty or different contour.
  EXPECT_TRUE(corner);
  EXPECT_EQ(w.contour(w.dot), dot);
  // Slanting keeps the advance width, while the left side bearing follows the new left edge of the
  // box.
  EXPECT_EQ(w.outline()->advanceWidth(), 569);
  EXPECT_EQ(advance, 569);
  double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  w.outline()->boundingBox(&x0, &x1, &y0, &y1);
  EXPECT_EQ(w.outline()->leftSideBearing(), x0);

  const std::string saved = w.font.saveAs("italic.ttf");
  const std::string out = fontTools(
      "f = TTFont(sys.argv[1])\nn = f.getBestCmap()[105]\ng = f['glyf'][n]\n"
      "c, ends, fl = g.getCoordinates(f['glyf'])\nprint(f['hmtx'][n][0], f['hmtx'][n][1], g.xMin)\n"
      "print(1 if (1313, 1120) in list(c) else 0)\n",
      {saved});
  // The file must agree with the editor: advance 569, then side bearing and xMin both equal to the
  // outline's left edge, then 1 for the slanted corner being found.
  EXPECT_EQ(out, "569 " + std::to_string(int(x0)) + " " + std::to_string(int(x0)) + "\n1\n");

  // Undo and redo.
  w.italic->undo();
  EXPECT_EQ(w.contour(w.stem), stem);
  w.italic->redo();
  // Redo must give the very points of the first run, not a second slant on top of them.
  EXPECT_EQ(w.contour(w.stem), slanted);

  w.window.show();
  QApplication::processEvents();
  saveGrab(dock, "ItalizationDock.png");
}

TEST(ItalicTool, SlantsLatinModernThroughCff) {
  Window w("lmroman10-regular.otf");
  ASSERT_GE(w.stem, 0);
  // Read from the source font by the same reader as the result, so both sides go through identical
  // conversion.
  const std::vector<Drawn> before = drawnContours(w.font.path, 'i');
  w.select({w.stem});
  w.italic->setParameter(11.0);
  // Executes directly, without panel or checked action; the selection made above is all the tool
  // needs.
  w.italic->executeEditOutline();
  const std::string saved = w.font.saveAs("italic.otf");
  const std::vector<Drawn> after = drawnContours(saved, 'i');
  ASSERT_EQ(after.size(), before.size());
  // About 0.194, so a point at y 500 moves right by about 97.2 units. The tolerance of 0.5 below
  // leaves room for rounding to whole units.
  const double t = std::tan(11.0 * M_PI / 180);
  int slanted = 0;
  for (size_t c = 0; c < before.size(); ++c) {
    ASSERT_EQ(after[c].points.size(), before[c].points.size());
    // The same limit as in Window picks the stem; any other contour must come back where it was.
    const bool isStem = before[c].yMin <= 1;
    slanted += isStem;
    for (size_t i = 0; i < before[c].points.size(); ++i) {
      const QPointF p = before[c].points[i];
      const QPointF want = isStem ? QPointF(p.x() + p.y() * t, p.y()) : p;
      EXPECT_NEAR(after[c].points[i].x(), want.x(), 0.5) << c << " " << i;
      EXPECT_NEAR(after[c].points[i].y(), want.y(), 0.5) << c << " " << i;
    }
  }
  // Exactly one contour was treated as the stem, so the slanted case was really exercised.
  EXPECT_EQ(slanted, 1);
}

TEST(MirrorTool, ReflectsAboutTheSelectionBox) {
  Window w("DejaVuSans.ttf");
  const std::vector<Drawn> original = drawnContours(w.font.path, 'i');
  // The editor's own points, the reference for each undo below.
  const std::vector<QPointF> start = w.all();
  // Points selected: checking the tool widens them to contours.
  w.item()->beginChange();
  QVYROutlineSelection s(1);
  int first = 0, last = 0;
  w.outline()->contourRange(w.stem, &first, &last);
  // A single point of the stem is enough: checking the action raises the mode to 2, and the whole
  // contour becomes selected.
  s.addRange((unsigned long)first, (unsigned long)first);
  w.outline()->setSelection(s);
  w.item()->endChange();
  w.mirror->toolAction()->setChecked(true);
  EXPECT_EQ(w.outline()->selection().mode(), 2);
  auto* dock = w.window.findChild<QVYRffMirrorDockWidget*>();
  ASSERT_NE(dock, nullptr);
  EXPECT_TRUE(dock->form()->m_left_right_radio->isChecked());
  EXPECT_TRUE(dock->form()->m_exec_button->isEnabled());

  // Axis 1 on the stem: the same box, the same sense (the points run backwards).
  dock->form()->m_exec_button->click();
  EXPECT_EQ(w.mirror->undoText("Undo %1").toStdString(), "Undo mirror left to right");
  const std::string one = w.font.saveAs("mirror1.ttf");
  std::vector<Drawn> read = drawnContours(one, 'i');
  ASSERT_EQ(read.size(), original.size());
  for (size_t c = 0; c < read.size(); ++c) {
    const bool isStem = original[c].yMin <= 1;
    // The stem is reflected within its own box, so its left and right edges stay; the dot is not
    // selected and must keep its edges too.
    EXPECT_EQ(read[c].xMin, original[c].xMin) << c;
    EXPECT_EQ(read[c].xMax, original[c].xMax) << c;
    // A reflection alone would flip the sign of the area. Reversing the order of the points flips
    // it back, so the signed area must match the original's up to floating-point error.
    EXPECT_NEAR(read[c].area, original[c].area, 1e-6 * std::fabs(original[c].area)) << c;
    if (isStem) EXPECT_NE(read[c].points, original[c].points) << c;
  }
  // Undone before the next axis, so that each reflection starts from the original glyph.
  w.mirror->undo();
  EXPECT_EQ(w.all(), start);

  // Axis 2 on stem and dot together: they exchange places.
  dock->form()->m_top_bottom_radio->setChecked(true);
  EXPECT_EQ(w.mirror->axis(), 2);
  // Both contours are selected now, so the reflection is about their common box and not about each
  // one's own.
  w.select({w.stem, w.dot});
  dock->form()->m_exec_button->click();
  EXPECT_EQ(w.mirror->undoText("Undo %1").toStdString(), "Undo mirror top to bottom");
  const std::string two = w.font.saveAs("mirror2.ttf");
  read = drawnContours(two, 'i');
  ASSERT_EQ(read.size(), original.size());
  for (size_t c = 0; c < read.size(); ++c) {
    const bool isStem = original[c].yMin <= 1;
    // The common box runs from 0 to 1556, so y becomes 1556 - y. The stem's 0 to 1120 turns into
    // 436 to 1556, and the dot's 1323 to 1556 into 0 to 233.
    EXPECT_EQ(read[c].yMin, isStem ? 436 : 0) << c;
    EXPECT_EQ(read[c].yMax, isStem ? 1556 : 233) << c;
    EXPECT_NEAR(read[c].area, original[c].area, 1e-6 * std::fabs(original[c].area)) << c;
  }
  w.mirror->undo();
  EXPECT_EQ(w.all(), start);
  w.mirror->redo();
  EXPECT_NE(w.all(), start);
  // Takes the redone reflection back, so that the next axis again starts from the original.
  w.mirror->undo();

  // Axis 3 keeps every contour's sense.
  w.mirror->setAxisDirection(3);
  // The opposite direction to the axis 2 check: here the tool is set and the panel's button has to
  // follow.
  EXPECT_TRUE(dock->form()->m_topleft_bottomright_radio->isChecked());
  w.select({w.stem, w.dot});
  dock->form()->m_exec_button->click();
  const std::string three = w.font.saveAs("mirror3.ttf");
  read = drawnContours(three, 'i');
  ASSERT_EQ(read.size(), original.size());
  // Only the area is compared, since a diagonal reflection exchanges width and height and so
  // changes the boxes.
  for (size_t c = 0; c < read.size(); ++c)
    EXPECT_NEAR(read[c].area, original[c].area, 1e-6 * std::fabs(original[c].area)) << c;
  w.mirror->undo();

  // An empty selection: Execute stays enabled, nothing moves.
  w.item()->beginChange();
  w.outline()->setSelection(QVYROutlineSelection(2));
  w.item()->endChange();
  EXPECT_TRUE(dock->form()->m_exec_button->isEnabled());
  // Taken after the selection was emptied, so any difference can only come from Execute.
  const std::vector<QPointF> before = w.all();
  dock->form()->m_exec_button->click();
  EXPECT_EQ(w.all(), before);

  w.window.show();
  QApplication::processEvents();
  saveGrab(dock, "MirrorDock.png");
}

// Mirroring a whole glyph about one axis keeps every contour's direction, as
// fontTools' signed area tells after a save, in TrueType and CFF outlines;
// each contour lands on its reflection in the glyph's box.
TEST(MirrorTool, KeepsEveryContoursDirection) {
  struct Case {
    const char* font;
    uint32_t code;
    long axis;
  } cases[] = {{"DejaVuSans.ttf", 'A', 1}, {"DejaVuSans.ttf", 'A', 2}, {"DejaVuSans.ttf", 'B', 2},
               {"lmroman10-regular.otf", 'A', 2}, {"lmroman10-regular.otf", 'o', 1}};
  // Each case opens a fresh window, so no undo is needed between them.
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.font) + " " + char(k.code) + " axis " + std::to_string(k.axis));
    Window w(k.font, k.code);
    const std::vector<Drawn> original = drawnContours(w.font.path, k.code);
    // At least two contours, so the glyph has more than an outer shape whose direction could go
    // wrong.
    ASSERT_GE(original.size(), 2u);
    std::vector<int> every;
    for (int c = 0; c < w.outline()->contourCount(); ++c) every.push_back(c);
    w.select(every);
    w.mirror->setAxisDirection(k.axis);
    w.mirror->executeEditOutline();
    // Keeps the source font's extension, so the saved name fits the outline format.
    const std::string suffix = std::string(k.font).substr(std::string(k.font).rfind('.'));
    const std::vector<Drawn> read = drawnContours(w.font.saveAs("mirrored" + suffix), k.code);
    ASSERT_EQ(read.size(), original.size());
    // Collects the box of the whole glyph from its contours; with everything selected, this is the
    // box the reflection uses.
    double x0 = original[0].xMin, x1 = original[0].xMax, y0 = original[0].yMin, y1 = original[0].yMax;
    for (const Drawn& d : original) {
      x0 = std::min(x0, d.xMin);
      x1 = std::max(x1, d.xMax);
      y0 = std::min(y0, d.yMin);
      y1 = std::max(y1, d.yMax);
    }
    for (size_t c = 0; c < read.size(); ++c) {
      EXPECT_NEAR(read[c].area, original[c].area, 1e-6 * std::fabs(original[c].area)) << c;
      if (k.axis == 1) {
        // x becomes x0 + x1 - x, so the old right edge gives the new left one. In a box from 0 to
        // 100, a contour from 20 to 50 lands on 50 to 80, and its xMin is 0 + 100 - 50. The other
        // coordinate stays.
        EXPECT_EQ(read[c].xMin, x0 + x1 - original[c].xMax) << c;
        EXPECT_EQ(read[c].yMin, original[c].yMin) << c;
      } else {
        // The same rule turned upright: the old top edge gives the new bottom one, and x is
        // untouched.
        EXPECT_EQ(read[c].yMin, y0 + y1 - original[c].yMax) << c;
        EXPECT_EQ(read[c].xMin, original[c].xMin) << c;
      }
    }
  }
}

}  // namespace italicmirror_test
