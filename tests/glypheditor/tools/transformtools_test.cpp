// The transformation tools: exact matrices about the selection's centre, the
// outline matrix, translations through the outline library, the one-shot
// turns and scalings saved and read back by fontTools (TrueType and CFF),
// the panels' exchange with the tool, and grabs of the three panels.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

#include <cmath>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "document/glyphservices.h"
#include "document/mainnode.h"
#include "document/otf.h"
#include "glypheditor/charactermainwindow.h"
#include "glypheditor/tools/transformtools.h"
#include "glyphmodel/character.h"
#include "glyphmodel/characterscene.h"
#include "hinting/install.h"
#include "outline/kxb.h"
#include "outlinemodel/glyphoutline.h"
#include "tests/nodes/apptesting.h"
#include "tests/document/fontdoc.h"
#include "tests/support/testsupport.h"

namespace transformtools_test {

namespace {

// Checks the path from a matrix in scene coordinates to moved outline points. Matrices are built
// about the selection's centre in the scene, the tool turns them into outline units through the
// character's transform, and executing applies them as an undo step. The expected matrices are
// computed here independently, so an error in the tool's own formulas cannot hide. Panels and tool
// pass the matrix to each other by signals, and signal spies count these to show that an update
// does not circle between them. Tests that run several steps on one window depend on the undo
// state left by the step before.
auto* const environment = ::testing::AddGlobalTestEnvironment(new quilltest::ApplicationEnvironment);

using Doc = quilltest::FontDoc;

// A glyph editor window on one glyph with the affine transformation tool.
struct Window {
  // Declared before the window, so it is destroyed after it: the window is given a raw pointer to
  // this document.
  Doc font;
  QVYRffCharacterMainWindow window;
  QVYRffFuncCharAffineTransform* tool = nullptr;
  // The order matters: the glyph index has a meaning only within the font set before it, and the
  // tool is built on the window's character item.
  Window(const std::string& file, uint32_t code) : font(quilltest::requireFont(file)) {
    window.resize(900, 700);
    window.setFontInfo(font.doc.get());
    window.setCharInfo(font.gidOf(code));
    tool = new QVYRffFuncCharAffineTransform(item());
    window.scene()->addFunction(tool);
  }
  QVYRffCharacterItem* item() { return window.characterItem(); }
  QVYROutline* outline() { return item()->outline(); }
  // Selects the given points (all with an empty list) in a mode.
  void select(int mode, std::vector<unsigned long> points) {
    // A failing ASSERT returns from this helper only, and the calling test goes on.
    QVYROutline* o = outline();
    ASSERT_NE(o, nullptr);
    item()->beginChange();
    QVYROutlineSelection s(mode);
    // An empty list stands for the whole buffer, which must hold at least one point, as the last
    // index is pointCount() - 1.
    if (points.empty()) s.addRange(0, (unsigned long)(o->pointCount() - 1));
    for (unsigned long p : points) s.addRange(p, p);
    o->setSelection(s);
    item()->endChange();
  }
  // T: outline units to the character's scene coordinates.
  QTransform fontToScene() {
    // The qualified name picks the character's own coordinate transform.
    const QVYRCoordinateTransform& t = item()->QVYRffCharacter::transform();
    // A coordinate u maps to viewScale * (u + unitOffset) / unitScale + viewOffset, written out as
    // the factors and offsets of a matrix. With view scale 0.75, unit scale 0.5, unit offset 0 and
    // view offset 40, u = 100 gives 0.75 * 100 / 0.5 + 40 = 190.
    return QTransform(t.viewScaleX() / t.unitScaleX(), 0, 0, t.viewScaleY() / t.unitScaleY(),
                      t.viewScaleX() * t.unitOffsetX() / t.unitScaleX() + t.viewOffsetX(),
                      t.viewScaleY() * t.unitOffsetY() / t.unitScaleY() + t.viewOffsetY());
  }
  // Takes the buffer entries without filtering by label, so an index here is also an index into
  // labels().
  std::vector<QPointF> points() {
    std::vector<QPointF> p;
    QVYROutline* o = outline();
    for (int i = 0; i < o->pointCount(); ++i) p.emplace_back(o->xCoordinates()[i], o->yCoordinates()[i]);
    return p;
  }
};

// QTransform maps x to m11 * x + m21 * y + dx, so the offsets are chosen to send c to itself. For
// 90 degrees about (10, 0) they are dx = 10 and dy = -10: the point (10, 0) turns to (0, 10) and
// is shifted back to (10, 0).
QTransform rotationAbout(double degrees, QPointF c) {
  const double t = degrees * M_PI / 180, co = std::cos(t), si = std::sin(t);
  return QTransform(co, si, -si, co, c.x() * (1 - co) + c.y() * si, c.y() * (1 - co) - c.x() * si);
}

// The offset c * (1 - f) holds the centre: factor 2 about x = 10 gives dx = -10, and 10 maps to 20
// - 10 = 10.
QTransform scalingAbout(double fx, double fy, QPointF c) {
  return QTransform(fx, 0, 0, fy, c.x() * (1 - fx), c.y() * (1 - fy));
}

// EXPECT_DOUBLE_EQ allows four units in the last place, so the tool's formulas may differ from the
// ones above in rounding only.
void expectExact(const QTransform& a, const QTransform& b, const std::string& what) {
  EXPECT_DOUBLE_EQ(a.m11(), b.m11()) << what;
  EXPECT_DOUBLE_EQ(a.m12(), b.m12()) << what;
  EXPECT_DOUBLE_EQ(a.m21(), b.m21()) << what;
  EXPECT_DOUBLE_EQ(a.m22(), b.m22()) << what;
  EXPECT_DOUBLE_EQ(a.dx(), b.dx()) << what;
  EXPECT_DOUBLE_EQ(a.dy(), b.dy()) << what;
}

// The points of a saved glyph in outline order as fontTools' RecordingPen
// draws them (the closing point of a TrueType contour is not repeated).
std::vector<QPointF> savedPoints(const std::string& font, uint32_t code) {
  // Starts at -1, so that a run which sets no exit code counts as failed.
  int exit = -1;
  const std::string out = quilltest::runPython(
      "import sys\nfrom fontTools.ttLib import TTFont\nfrom fontTools.pens.recordingPen import RecordingPen\n"
      "f = TTFont(sys.argv[1])\nname = f.getBestCmap()[int(sys.argv[2])]\np = RecordingPen()\n"
      "f.getGlyphSet()[name].draw(p)\n"
      "for op, args in p.value:\n    for a in args:\n        if a is not None: print(repr(float(a[0])), "
      "repr(float(a[1])))\n",
      {font, std::to_string(code)}, &exit);
  EXPECT_EQ(exit, 0) << out;
  std::vector<QPointF> points;
  std::istringstream in(out);
  // Reads pairs until the first text that is not a number, so an error message from Python ends
  // the list early instead of adding points.
  for (double x, y; in >> x >> y;) points.emplace_back(x, y);
  return points;
}

// The tolerance applies to x and y separately, and the order of the points plays no part. That
// suits saved glyphs, whose contour may start at another point.
bool containsPoint(const std::vector<QPointF>& points, QPointF p, double tolerance) {
  for (const QPointF& q : points)
    if (std::fabs(q.x() - p.x()) <= tolerance && std::fabs(q.y() - p.y()) <= tolerance) return true;
  return false;
}

void saveGrab(QWidget* widget, const std::string& name) {
  const QString path = QString::fromStdString(quilltest::outputDir() + "/" + name);
  EXPECT_TRUE(widget->grab().save(path)) << path.toStdString();
}

}  // namespace

TEST(TransformTool, MatricesAboutTheSelectionCentreAndInOutlineUnits) {
  Window w("DejaVuSans.ttf", '.');
  w.select(1, {});
  const QPointF c = w.item()->QVYRffCharacter::selectionRect().center();
  // The period's box, 219,0-430,254, mapped into the scene.
  const QPointF expected = w.fontToScene().map(QPointF(324.5, 127));
  // The centre of the period's box is ((219 + 430) / 2, 254 / 2) = (324.5, 127) in font units,
  // here compared after mapping to the scene.
  EXPECT_NEAR(c.x(), expected.x(), 1e-9);
  EXPECT_NEAR(c.y(), expected.y(), 1e-9);
  // The last two cases do not depend on the centre: a move from (1, 2) to (4, -2) is the
  // difference (3, -4), the same matrix as the plain translation.
  struct Case {
    const char* name;
    QTransform got, want;
  } cases[] = {
      {"rotate 30", w.tool->rotationMatrix(30), rotationAbout(30, c)},
      {"rotate -30", w.tool->rotationMatrix(-30), rotationAbout(-30, c)},
      {"rotate 45", w.tool->rotationMatrix(45), rotationAbout(45, c)},
      {"scale 1.25 0.8", w.tool->scalingMatrix(1.25, 0.8), scalingAbout(1.25, 0.8, c)},
      {"translate", QVYRffFuncCharTransform::translationMatrix(3, -4), QTransform(1, 0, 0, 1, 3, -4)},
      {"move", QVYRffFuncCharTransform::moveMatrix({1, 2}, {4, -2}), QTransform(1, 0, 0, 1, 3, -4)},
  };
  for (const Case& k : cases) expectExact(k.got, k.want, k.name);
  // The centre stays where it is.
  for (const Case& k : cases)
    if (std::string(k.name).rfind("rotate", 0) == 0 || std::string(k.name).rfind("scale", 0) == 0) {
      // Translations are left out by their names, since they do move the centre.
      EXPECT_NEAR(k.got.map(c).x(), c.x(), 1e-9) << k.name;
      EXPECT_NEAR(k.got.map(c).y(), c.y(), 1e-9) << k.name;
    }

  // A character transform with y downwards and offsets: the outline matrix
  // is T M T^-1.
  QVYRCoordinateTransform& ct = w.item()->QVYRffCharacter::transform();
  // Changed through a reference into the character, so both fontToScene() and the tool see the new
  // values. This comes after the checks above, which used the window's own transform.
  ct.setViewScale(0.75, -0.5);
  ct.setViewOffset(40, 600);
  const QTransform t = w.fontToScene();
  // Makes sure that the case is a hard one: with a flipped y axis and offsets that are not zero,
  // factors multiplied in the wrong order give a different result.
  ASSERT_LT(t.m22(), 0);
  ASSERT_TRUE(t.dx() != 0 && t.dy() != 0);
  const QTransform m(1.1, 0.2, -0.3, 0.9, 12, -7);
  w.tool->setMatrix(m);
  // In a QTransform product the left factor acts first: outline to scene, then the tool's matrix,
  // then back to the outline.
  const QTransform want = t * m * t.inverted();
  const QTransform got = w.tool->outlineMatrix();
  // The tolerance grows with the value, so an offset of 600 may differ by 6e-7 while small
  // elements are held to 1e-9.
  for (auto [a, b] : {std::pair{got.m11(), want.m11()}, {got.m12(), want.m12()}, {got.m21(), want.m21()},
                      {got.m22(), want.m22()}, {got.dx(), want.dx()}, {got.dy(), want.dy()}})
    EXPECT_NEAR(a, b, 1e-9 * std::max(1.0, std::fabs(b)));
  // A tool without item keeps the identity.
  QVYRffFuncCharAffineTransform bare(nullptr);
  bare.setMatrix(m);
  EXPECT_TRUE(bare.outlineMatrix().isIdentity());
  // Without an item the centre of rotation is the origin, so the origin stays in place.
  EXPECT_EQ(bare.rotationMatrix(90).map(QPointF(0, 0)), QPointF(0, 0));
}

TEST(TransformTool, TranslationsGoThroughTheLibraryShift) {
  // A soft anchor of Latin Modern "o" between two control points.
  Window w("lmroman10-regular.otf", 'o');
  QVYROutline* o = w.outline();
  ASSERT_NE(o, nullptr);
  // The search begins at 1 and stops before the last point, so that both neighbours exist. If no
  // anchor lies between two control points, soft stays -1 and the ASSERT ends the test.
  int soft = -1;
  for (int i = 1; i + 1 < o->pointCount() && soft < 0; ++i)
    if ((o->labels()[i] == KXB_SOFT || o->labels()[i] == KXB_ANCHOR) && o->labels()[i - 1] == KXB_CONTROL &&
        o->labels()[i + 1] == KXB_CONTROL)
      soft = i;
  ASSERT_GE(soft, 0);
  // The point found may carry either anchor label. Making it soft gives the smooth option a point
  // whose control points have to follow.
  o->labels()[soft] = KXB_SOFT;
  const std::vector<QPointF> before = w.points();
  // Subtracting two mapped points, as done below, cancels the offsets and leaves the scaled
  // distance, which is what a translation in the scene needs.
  const QTransform t = w.fontToScene();
  // 10 font units right and 6 up, in the scene.
  const QPointF d = t.map(QPointF(10, 6)) - t.map(QPointF(0, 0));
  // Whether the neighbours follow shows which route was taken. A factor off by 5e-9 still counts
  // as a translation and goes through the smooth shift, while 1.0000001 is off by 1e-7 and is
  // applied as a matrix to the selected point alone.
  struct Case {
    const char* name;
    QTransform m;
    unsigned options;
    bool neighboursFollow;
  } cases[] = {
      {"translation, smooth", QTransform(1, 0, 0, 1, d.x(), d.y()), QVYROutline::ShiftSmooth, true},
      {"within 1e-8 of unit scale, smooth", QTransform(1 + 5e-9, 0, 0, 1 - 5e-9, d.x(), d.y()),
       QVYROutline::ShiftSmooth, true},
      {"scale 1.0000001", QTransform(1.0000001, 0, 0, 1, d.x(), d.y()), QVYROutline::ShiftSmooth, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Only the anchor is selected, so a neighbour that moves was moved by the smooth option.
    w.select(1, {(unsigned long)soft});
    w.tool->setMoveOptions(k.options);
    w.tool->setMatrix(k.m);
    ASSERT_EQ(w.tool->executable(), 1);
    w.tool->setEditLabel("move");
    w.tool->executeEditOutline();
    const std::vector<QPointF> after = w.points();
    // The shift comes back in font units although the matrix was given in scene units. The small
    // scale does not disturb the check: a coordinate of 1000 times 1.0000001 changes by just
    // 0.0001.
    EXPECT_NEAR(after[soft].x(), before[soft].x() + 10, 1e-3);
    EXPECT_NEAR(after[soft].y(), before[soft].y() + 6, 1e-3);
    // The anchor moves by hypot(10, 6), about 11.7 units, so the limits of 1 and 0.001 separate
    // following clearly from staying.
    for (int n : {soft - 1, soft + 1}) {
      const double moved = std::hypot(after[n].x() - before[n].x(), after[n].y() - before[n].y());
      if (k.neighboursFollow)
        EXPECT_GT(moved, 1.0) << n;
      else
        EXPECT_LT(moved, 1e-3) << n;
    }
    // The points go back and the matrix returns to the identity, so that the next case starts from
    // the same state.
    w.tool->undo();
    w.tool->setMatrix(QTransform());
    const std::vector<QPointF> undone = w.points();
    EXPECT_NEAR(undone[soft].x(), before[soft].x(), 1e-3);
    // The label was written straight into the buffer and not as an edit step, so it is set again
    // on the current outline, whatever the undo restored.
    o = w.outline();
    o->labels()[soft] = KXB_SOFT;
  }
}

TEST(TransformTool, NonFiniteMatricesAreRefused) {
  Window w("DejaVuSans.ttf", '.');
  w.select(1, {});
  QVYRffAffineDockWidget panel("Affine Transformation", &w.window);
  panel.setFunction(w.tool);
  // The panel is not shown in this test, so it is connected to the tool by hand.
  panel.connectFunction(true);
  QSignalSpy fromTool(w.tool, &QVYRffFuncCharTransform::matrixChanged);
  QSignalSpy fromPanel(&panel, &QVYRffTransformDockWidget::matrixChanged);
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  // One bad scale and one bad offset, each given to the tool and to the panel directly, so that
  // both entrances are tested.
  for (const QTransform& m : {QTransform(nan, 0, 0, 1, 0, 0), QTransform(1, 0, 0, 1, inf, 0)}) {
    w.tool->setMatrix(m);
    panel.setMatrix(m);
  }
  EXPECT_EQ(fromTool.count(), 0);
  EXPECT_EQ(fromPanel.count(), 0);
  // The refused values leave no trace: the matrix is still the identity it started with, and the
  // tool has nothing to execute.
  EXPECT_TRUE(w.tool->currentMatrix().isIdentity());
  EXPECT_EQ(w.tool->executable(), 0);
}

// The one-shot steps on the period, saved and read back by fontTools.
TEST(TransformTool, OneShotStepsSavedAndUndone) {
  struct Font {
    const char* file;
    bool truetype;
  } fonts[] = {{"DejaVuSans.ttf", true}, {"lmroman10-regular.otf", false}};
  for (const Font& f : fonts) {
    SCOPED_TRACE(f.file);
    Window w(f.file, '.');
    w.select(1, {});
    const std::vector<QPointF> start = w.points();
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    // The arguments go by axis, both x limits before both y limits.
    w.outline()->boundingBox(&x0, &x1, &y0, &y1);
    const QPointF centre((x0 + x1) / 2, (y0 + y1) / 2);
    if (f.truetype) {
      EXPECT_EQ(QRectF(QPointF(x0, y0), QPointF(x1, y1)), QRectF(QPointF(219, 0), QPointF(430, 254)));
    }
    // The turn happens in the scene, about the mapped centre. Wrapping it in t and its inverse
    // gives the matrix that the outline points should follow.
    const QTransform t = w.fontToScene();
    const QTransform left = t * rotationAbout(30, t.map(centre)) * t.inverted();

    // A one-shot step sets the matrix and executes it in one call. Its label goes to the undo
    // entry, and the tool's own edit label is empty again afterwards.
    w.tool->turnLeft();
    EXPECT_EQ(w.tool->undoText("%1").toStdString(), "turn left 30 degree");
    EXPECT_TRUE(w.tool->editLabel().isEmpty());
    // The matrix stays.
    expectExact(w.tool->currentMatrix(), rotationAbout(30, t.map(centre)), "kept");
    const std::vector<QPointF> turned = w.points();
    for (size_t i = 0; i < start.size(); ++i) {
      const QPointF want = left.map(start[i]);
      EXPECT_NEAR(turned[i].x(), want.x(), 1e-3) << i;
      EXPECT_NEAR(turned[i].y(), want.y(), 1e-3) << i;
    }
    // The TrueType period is a rectangle with known corners, so these are mapped forwards and
    // looked up in the file. The CFF period is checked backwards, by turning the saved points back
    // and looking for them among the original ones.
    if (f.truetype) {
      const std::string saved = w.font.saveAs("left.ttf");
      const std::vector<QPointF> read = savedPoints(saved, '.');
      ASSERT_EQ(read.size(), 4u);
      for (const QPointF& corner : {QPointF(219, 0), QPointF(430, 0), QPointF(430, 254), QPointF(219, 254)}) {
        const QPointF want = left.map(corner);
        // The writer floors the left side bearing and so may move x by up to
        // one unit before it rounds.
        EXPECT_TRUE(containsPoint(read, QPointF(std::round(want.x()), std::round(want.y())), 1.0))
            << want.x() << " " << want.y();
      }
    } else {
      const std::string saved = w.font.saveAs("left.otf");
      const std::vector<QPointF> read = savedPoints(saved, '.');
      ASSERT_FALSE(read.empty());
      for (const QPointF& p : read) {
        const QPointF back = left.inverted().map(p);
        // Each saved point is the turn of one original point.
        EXPECT_TRUE(containsPoint(start, back, 1.0)) << p.x() << " " << p.y();
      }
    }

    // The opposite turn restores the points by a new step instead of an undo, so the history now
    // holds two entries.
    w.tool->turnRight();
    EXPECT_EQ(w.tool->undoText("%1").toStdString(), "turn right 30 degree");
    const std::vector<QPointF> back = w.points();
    for (size_t i = 0; i < start.size(); ++i) {
      EXPECT_NEAR(back[i].x(), start[i].x(), 1e-3) << i;
      EXPECT_NEAR(back[i].y(), start[i].y(), 1e-3) << i;
    }

    // A point selection widens to the contour, scaled about its box centre.
    w.select(1, {0});
    w.tool->stretch();
    // Mode 2 shows that the single point was widened to its contour before scaling.
    EXPECT_EQ(w.item()->outline()->selection().mode(), 2);
    EXPECT_EQ(w.tool->undoText("%1").toStdString(), "stretch to 125%");
    const std::vector<QPointF> stretched = w.points();
    // Each coordinate moves away from the centre by a quarter of its distance. For the TrueType
    // period x = 219 lies 105.5 left of 324.5, and 324.5 - 131.875 = 192.625.
    for (size_t i = 0; i < start.size(); ++i) {
      EXPECT_NEAR(stretched[i].x(), centre.x() + 1.25 * (start[i].x() - centre.x()), 2e-3) << i;
      EXPECT_NEAR(stretched[i].y(), centre.y() + 1.25 * (start[i].y() - centre.y()), 2e-3) << i;
    }
    w.tool->undo();
    const std::vector<QPointF> undone = w.points();
    // Compared with the points after the right turn, because that is the state the stretch started
    // from.
    for (size_t i = 0; i < start.size(); ++i) EXPECT_NEAR(undone[i].x(), back[i].x(), 1e-3) << i;
    w.tool->redo();
    const std::vector<QPointF> redone = w.points();
    for (size_t i = 0; i < start.size(); ++i) EXPECT_NEAR(redone[i].x(), stretched[i].x(), 1e-3) << i;
    // Works on the redone stretch: 1.25 * 0.8 = 1, so the points return to their start. The
    // tolerance is wider than for one turn because rounding errors of several steps add up.
    w.tool->shrink();
    EXPECT_EQ(w.tool->undoText("%1").toStdString(), "shrink to 80%");
    const std::vector<QPointF> shrunk = w.points();
    for (size_t i = 0; i < start.size(); ++i) {
      EXPECT_NEAR(shrunk[i].x(), start[i].x(), 2e-3) << i;
      EXPECT_NEAR(shrunk[i].y(), start[i].y(), 2e-3) << i;
    }
    // Undo walks back through shrink, stretch, right and left.
    for (int i = 0; i < 4; ++i) w.tool->undo();
    // The stretch that was undone and redone counts once, so four undos empty the history, as
    // canUndo() confirms below.
    const std::vector<QPointF> first = w.points();
    for (size_t i = 0; i < start.size(); ++i) EXPECT_NEAR(first[i].x(), start[i].x(), 1e-3) << i;
    EXPECT_FALSE(w.tool->canUndo());
  }
}

TEST(TransformPanels, ExchangeWithTheTool) {
  Window w("DejaVuSans.ttf", '.');
  w.select(2, {});
  // Both docks become children of the window, which would delete them as its own. Being declared
  // after w, they are destroyed first and leave the window's list of children in time.
  QVYRffScaleDockWidget scale("Scale", &w.window);
  QVYRffRotateDockWidget rotate("Rotate", &w.window);
  w.window.addDockWidget(Qt::RightDockWidgetArea, &scale);
  w.window.addDockWidget(Qt::RightDockWidgetArea, &rotate);
  w.window.show();
  scale.setFunction(w.tool);
  rotate.setFunction(w.tool);
  // The panels exchange matrices with the tool only while shown, so the counts below need this.
  ASSERT_TRUE(scale.toggleViewAction()->isChecked());
  // The spies start after setFunction(), so that signals from setting up the connection are not
  // counted. They are not cleared later, and the counts below are running totals.
  QSignalSpy fromTool(w.tool, &QVYRffFuncCharTransform::matrixChanged);
  QSignalSpy fromScale(&scale, &QVYRffTransformDockWidget::matrixChanged);
  QSignalSpy fromRotate(&rotate, &QVYRffTransformDockWidget::matrixChanged);
  QSignalSpy executable(w.tool, &QVYRGraphicsEditorFunction::executableChanged);
  auto* sf = scale.form();
  auto* rf = rotate.form();
  EXPECT_EQ(sf->m_fx_edit->text(), "1");
  EXPECT_FALSE(sf->m_exec_button->isEnabled());
  EXPECT_FALSE(sf->m_reset_button->isEnabled());

  // The fx shown entered again: the tool is asked and nothing is emitted.
  emit sf->m_fx_edit->editingFinished();
  // Counts cannot be negative, so a sum of 0 means that none of the three objects sent a signal.
  EXPECT_EQ(fromTool.count() + fromScale.count() + fromRotate.count(), 0);

  // A typed factor: one pass each way, centre kept.
  sf->m_fx_edit->setText("2");
  emit sf->m_fx_edit->editingFinished();
  EXPECT_EQ(fromScale.count(), 1);
  EXPECT_EQ(fromTool.count(), 1);
  // The rotate panel takes the tool's matrix and tells it once; the tool
  // already has it and stays silent.
  EXPECT_EQ(fromRotate.count(), 1);
  // The field left alone keeps its factor 1, and the offsets are those that hold the selection's
  // centre.
  expectExact(w.tool->currentMatrix(), w.tool->scalingMatrix(2, 1), "fx 2");
  EXPECT_TRUE(sf->m_exec_button->isEnabled());
  EXPECT_TRUE(sf->m_reset_button->isEnabled());
  // The tool went from not executable to executable, which is reported once.
  EXPECT_EQ(executable.count(), 1);
  // A typed offset keeps the factors.
  sf->m_dx_edit->setText("5");
  emit sf->m_dx_edit->editingFinished();
  EXPECT_EQ(w.tool->currentMatrix().m11(), 2.0);
  // The typed offset replaces the one that kept the centre in place; it is not added to it.
  EXPECT_EQ(w.tool->currentMatrix().dx(), 5.0);
  EXPECT_EQ(fromScale.count(), 2);
  EXPECT_EQ(fromTool.count(), 2);
  // A matrix with shear: the rotate panel shows 0.
  w.tool->setMatrix(QTransform(1, 0, 0.5, 1, 0, 0));
  // The tool's matrix has a shear of 0.5 and so is no pure rotation. The scale panel still reads
  // its factor from the diagonal, where it is 1.
  EXPECT_EQ(rf->m_angle_edit->text(), "0");
  EXPECT_EQ(sf->m_fx_edit->text(), "1");
  // Angle 0 gives the identity and disables Reset.
  rf->m_angle_edit->setText("0");
  // The text is the 0 already shown, yet it has an effect: the tool's matrix is not the rotation
  // by 0, unlike the repeated fx above, which matched the tool.
  emit rf->m_angle_edit->editingFinished();
  EXPECT_TRUE(w.tool->currentMatrix().isIdentity());
  EXPECT_FALSE(rf->m_reset_button->isEnabled());
  EXPECT_FALSE(sf->m_exec_button->isEnabled());

  // Reset: not executable, execute disabled.
  rf->m_angle_edit->setText("12.5");
  emit rf->m_angle_edit->editingFinished();
  EXPECT_EQ(rf->m_angle_edit->text(), "12.5");
  EXPECT_TRUE(rf->m_exec_button->isEnabled());
  // One click reaches both panels, because the tool reports the reset and the scale panel follows
  // it.
  rf->m_reset_button->click();
  EXPECT_TRUE(w.tool->currentMatrix().isIdentity());
  EXPECT_EQ(w.tool->executable(), 0);
  EXPECT_FALSE(rf->m_exec_button->isEnabled());
  EXPECT_FALSE(sf->m_exec_button->isEnabled());

  // Hidden, the panel shows the identity and is detached; shown again, it
  // shows the tool's matrix.
  scale.toggleViewAction()->trigger();
  EXPECT_FALSE(scale.toggleViewAction()->isChecked());
  // Set while the panel is hidden, so the change must not appear there until it is shown again.
  w.tool->setMatrix(w.tool->scalingMatrix(1.5, 1.5));
  EXPECT_EQ(sf->m_fx_edit->text(), "1");
  scale.toggleViewAction()->trigger();
  EXPECT_EQ(sf->m_fx_edit->text(), "1.5");
  EXPECT_TRUE(sf->m_exec_button->isEnabled());

  // After "Turn Right" the rotate panel shows -30.
  w.tool->turnRight();
  EXPECT_EQ(rf->m_angle_edit->text(), "-30");
  // Execute from a panel applies the matrix and returns to the identity.
  const std::vector<QPointF> before = w.points();
  // The selection made at the start of the test is still in use, so the button turns the same
  // contour.
  rf->m_angle_edit->setText("30");
  emit rf->m_angle_edit->editingFinished();
  rf->m_exec_button->click();
  EXPECT_TRUE(w.tool->currentMatrix().isIdentity());
  EXPECT_EQ(rf->m_angle_edit->text(), "0");
  // One point is enough, since a turn by 30 degrees moves every point except the centre, and a
  // corner of the period is not its centre.
  EXPECT_NE(w.points()[0], before[0]);
}

TEST(TransformPanels, Grabs) {
  Window w("DejaVuSans.ttf", '.');
  w.select(2, {});
  QVYRffScaleDockWidget scale("Scale");
  QVYRffRotateDockWidget rotate("Rotate");
  QVYRffAffineDockWidget affine("Affine Transformation");
  // The casts give the list one common pointer type, which a braced list in a range-based for
  // needs.
  for (QVYRffTransformDockWidget* p : {(QVYRffTransformDockWidget*)&scale, (QVYRffTransformDockWidget*)&rotate,
                                       (QVYRffTransformDockWidget*)&affine}) {
    // Shown before the tool is set, because a hidden panel is detached from its tool. Without a
    // parent the docks appear as windows of their own.
    p->show();
    p->setFunction(w.tool);
  }
  // The three panels share one tool, so a new matrix reaches all of them. The grab that follows
  // takes just the panel that can display this kind of matrix.
  w.tool->setMatrix(w.tool->scalingMatrix(1.25, 0.8));
  saveGrab(&scale, "TransformScalePanel.png");
  w.tool->setMatrix(w.tool->rotationMatrix(30));
  saveGrab(&rotate, "TransformRotatePanel.png");
  w.tool->setMatrix(QTransform(1, 0.25, -0.5, 0.75, 12, -3.5));
  saveGrab(&affine, "TransformAffinePanel.png");
  // The constructor's order is m11, m12, m21, m22, dx, dy, so -0.5 is the third value and -3.5 the
  // last.
  EXPECT_EQ(affine.form()->m_m21_edit->text(), "-0.5");
  EXPECT_EQ(affine.form()->m_dy_edit->text(), "-3.5");
  EXPECT_TRUE(affine.form()->m_reset_button->isEnabled());
  EXPECT_TRUE(affine.form()->m_exec_button->isEnabled());
  // An element typed alone replaces only that element.
  affine.form()->m_m12_edit->setText("0");
  emit affine.form()->m_m12_edit->editingFinished();
  // The other five elements come through the panel's text fields unchanged, as their values, such
  // as 0.75 and -3.5, are shown in full.
  expectExact(w.tool->currentMatrix(), QTransform(1, 0, -0.5, 0.75, 12, -3.5), "m12");
}

}  // namespace transformtools_test
