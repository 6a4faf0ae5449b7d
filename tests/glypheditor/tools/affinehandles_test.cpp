// The affine transformation tool's handles: zones and drag kinds by mode,
// the drags' exact matrices, and the tool in an offscreen window: drags
// released by button or modifier, saved and read back by fontTools, the
// modes' matrices and panels, undo and redo, and grabs of the handles.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDockWidget>
#include <QGraphicsView>
#include <QTest>

#include <algorithm>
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
#include "glyphmodel/editorview.h"
#include "hinting/install.h"
#include "outlinemodel/glyphoutline.h"
#include "tests/nodes/apptesting.h"
#include "tests/document/fontdoc.h"
#include "tests/support/testsupport.h"

namespace affinehandles_test {

namespace {

// Registered during static initialization, before the tests run. GoogleTest takes ownership of the
// environment, so nothing here deletes it; the variable exists to make the call happen at
// namespace scope.
auto* const environment = ::testing::AddGlobalTestEnvironment(new quilltest::ApplicationEnvironment);

// Compares the six affine entries one by one, so a failure names the entry and the case.
// EXPECT_DOUBLE_EQ allows 4 units in the last place and takes 0.0 and -0.0 as equal. The
// projective entries m13, m23 and m33 are not looked at.
void expectSame(const QTransform& a, const QTransform& b, const std::string& what) {
  EXPECT_DOUBLE_EQ(a.m11(), b.m11()) << what;
  EXPECT_DOUBLE_EQ(a.m12(), b.m12()) << what;
  EXPECT_DOUBLE_EQ(a.m21(), b.m21()) << what;
  EXPECT_DOUBLE_EQ(a.m22(), b.m22()) << what;
  EXPECT_DOUBLE_EQ(a.dx(), b.dx()) << what;
  EXPECT_DOUBLE_EQ(a.dy(), b.dy()) << what;
}

using Doc = quilltest::FontDoc;

// A shown glyph editor window on "O" with the outer contour selected and
// the affine transformation tool.
struct Window {
  // Declared before the window on purpose: members are destroyed in reverse order, and the window
  // is given a bare pointer to this document.
  Doc font;
  QVYRffCharacterMainWindow window;
  // Handed to the scene by the constructor; this struct keeps a bare pointer and does not delete
  // it.
  QVYRffFuncCharAffineTransform* tool = nullptr;
  // The order matters: the font must be set before a glyph id of it can be chosen, and the tool is
  // built on the character item of that glyph. Showing the window gives the view its real
  // geometry, which the mapping from scene to pixels in at() depends on.
  Window(const std::string& file, uint32_t code) : font(quilltest::requireFont(file)) {
    window.resize(900, 700);
    window.setFontInfo(font.doc.get());
    window.setCharInfo(font.gidOf(code));
    tool = new QVYRffFuncCharAffineTransform(item());
    window.scene()->addFunction(tool);
    window.show();
    // The outer contour: the widest.
    QVYROutline* o = outline();
    // Starts below zero so that even a contour of zero width can win; a tie keeps the earlier
    // contour.
    double widest = -1;
    for (int c = 0; o && c < o->contourCount(); ++c) {
      int first = 0, last = 0;
      if (!o->contourRange(c, &first, &last)) continue;
      // contourRange gives the last point inclusively, hence the + 1 for the end iterator.
      // Off-curve points count too, so the width is that of the control box.
      const auto [lo, hi] = std::minmax_element(o->xCoordinates() + first, o->xCoordinates() + last + 1);
      if (*hi - *lo > widest) {
        widest = *hi - *lo;
        outer = c;
      }
    }
    // A failed ASSERT in selectContour returns from that method alone; the constructor still
    // finishes, with the failure recorded.
    selectContour(outer);
  }
  // Contour index found by the constructor. It stays 0 when there is no outline or no contour has
  // a range.
  int outer = 0;
  QVYRffCharacterItem* item() { return window.characterItem(); }
  QVYROutline* outline() { return item()->outline(); }
  void selectContour(int contour) {
    QVYROutline* o = outline();
    ASSERT_NE(o, nullptr);
    int first = 0, last = 0;
    ASSERT_TRUE(o->contourRange(contour, &first, &last));
    // The selection is changed between beginChange and endChange; keep the pair balanced around
    // any edit of the outline's state.
    item()->beginChange();
    // Mode 2 selects whole contours, mode 1 single points. The range covers first to last
    // inclusively, so a contour of points 0 to 15 is added as (0, 15).
    QVYROutlineSelection s(2);
    s.addRange((unsigned long)first, (unsigned long)last);
    o->setSelection(s);
    item()->endChange();
  }
  // Looks for the view by its scene instead of taking the first one, because a window may hold
  // other graphics views. at() and drag() use the result unchecked, so they need a view that shows
  // the window's scene.
  QGraphicsView* view() {
    for (QGraphicsView* v : window.findChildren<QGraphicsView*>())
      if (v->scene() == window.scene()) return v;
    return nullptr;
  }
  // The result is a whole pixel, so the pointer lands near the scene point, not exactly on it.
  // Tests that need exact factors map the pixel back with mapToScene.
  QPoint at(const QPointF& scenePoint) { return view()->mapFromScene(scenePoint); }
  // A press, two moves and a release on the view.
  void drag(QPointF from, QPointF to, Qt::MouseButton button, Qt::KeyboardModifiers mods) {
    // Events go to the viewport, since that is the widget through which a graphics view receives
    // its mouse input.
    QWidget* vp = view()->viewport();
    QTest::mousePress(vp, button, mods, at(from));
    const QPointF mid = (from + to) / 2;
    // Built by hand because QTest::mouseMove takes neither a held button nor modifiers. A move has
    // no causing button, so NoButton stands there and the dragged button goes into the set of held
    // ones. sendEvent delivers at once, so the events can live on the stack.
    QMouseEvent m1(QEvent::MouseMove, at(mid), vp->mapToGlobal(at(mid)), Qt::NoButton, button, mods);
    QApplication::sendEvent(vp, &m1);
    QMouseEvent m2(QEvent::MouseMove, at(to), vp->mapToGlobal(at(to)), Qt::NoButton, button, mods);
    QApplication::sendEvent(vp, &m2);
    // The release carries the same button and modifiers as the press; they decide whether the tool
    // just keeps its matrix or also applies it to the glyph.
    QTest::mouseRelease(vp, button, mods, at(to));
  }
  // A snapshot in font coordinates, off-curve points included, that later edits do not touch.
  // Positions match the outline's point indices, so ranges from contourRange can index it.
  std::vector<QPointF> points() {
    std::vector<QPointF> p;
    QVYROutline* o = outline();
    for (int i = 0; i < o->pointCount(); ++i) p.emplace_back(o->xCoordinates()[i], o->yCoordinates()[i]);
    return p;
  }
  // findChildren also matches subclasses, so the panels of the different modes are counted alike.
  // A panel that was merely hidden would still count: 0 means it is no longer a child of the
  // window.
  int panels() {
    int n = 0;
    for (auto* d : window.findChildren<QVYRffTransformDockWidget*>()) n += d != nullptr;
    return n;
  }
};

// The pen points of a glyph (implied on-curve points included) with the
// index of their contour, as fontTools draws it.
struct PenPoint {
  // Counted from 0 by closed or ended paths, in drawing order. The tests compare it with the
  // outline's contour index, which relies on both orders being the same.
  int contour;
  QPointF p;
};
std::vector<PenPoint> penPoints(const std::string& font, uint32_t code) {
  // Starts at -1 so that a script that never ran cannot pass for exit code 0.
  int exit = -1;
  const std::string out = quilltest::runPython(
      "import sys\nfrom fontTools.ttLib import TTFont\nfrom fontTools.pens.recordingPen import RecordingPen\n"
      "f = TTFont(sys.argv[1])\nname = f.getBestCmap()[int(sys.argv[2])]\np = RecordingPen()\n"
      "f.getGlyphSet()[name].draw(p)\nc = 0\n"
      "for op, args in p.value:\n"
      "    if op in ('closePath', 'endPath'): c += 1\n"
      "    for a in args:\n        if a is not None: print(c, float(a[0]), float(a[1]))\n",
      {font, std::to_string(code)}, &exit);
  EXPECT_EQ(exit, 0) << out;
  std::vector<PenPoint> points;
  std::istringstream in(out);
  // Each line holds a contour and two coordinates, such as "0 50.0 12.0". Reading the contour in
  // the condition ends the loop at the end of the output or at a token that is not an integer.
  for (int c; in >> c;) {
    double x = 0, y = 0;
    in >> x >> y;
    points.push_back({c, QPointF(x, y)});
  }
  return points;
}

struct Box {
  double x0, y0, x1, y1;
};
Box boxOf(const std::vector<QPointF>& points) {
  // Starts inside out, so the first point sets all four sides. With no points the box is returned
  // inside out, its width and height hugely negative.
  Box b{1e300, 1e300, -1e300, -1e300};
  for (const QPointF& p : points) {
    b.x0 = std::min(b.x0, p.x());
    b.y0 = std::min(b.y0, p.y());
    b.x1 = std::max(b.x1, p.x());
    b.y1 = std::max(b.y1, p.y());
  }
  return b;
}

}  // namespace

TEST(AffineHandles, ZonesGiveTheDragKindOfEachMode) {
  const QRectF r(0, 0, 100, 50);
  // The template needs no item here: zones come from the frame rectangle alone.
  QVYRAffineTemplate t(nullptr, 1);
  t.setFrameRect(r);
  struct Case {
    QPointF p;
    // The zone at p, then the drag kind expected for modes 1, 2 and 4. Zone -1 is outside, 0 the
    // centre, 1 elsewhere inside, 2 to 5 the corners, 6 to 9 the edge middles, 10 to 17 the
    // stretches between. For example (20, 0) lies in zone 10: in scale mode it acts like the top
    // middle (kind 2), in affine mode it shears (13), in rotate mode it turns (9). Rotation works
    // even from outside, where the other modes give 0.
    int zone, scale, rotate, affine;
  } cases[] = {
      {{-20, -20}, -1, 0, 9, 9}, {{50, 25}, 0, 10, 9, 10}, {{20, 15}, 1, 10, 9, 10},
      {{0, 0}, 2, 1, 9, 1},      {{100, 0}, 3, 3, 9, 3},   {{0, 50}, 4, 6, 9, 6},
      {{100, 50}, 5, 8, 9, 8},   {{50, 0}, 6, 2, 9, 2},    {{50, 50}, 9, 7, 9, 7},
      {{0, 25}, 7, 4, 9, 4},     {{100, 25}, 8, 5, 9, 5},  {{20, 0}, 10, 2, 9, 13},
      {{80, 0}, 11, 2, 9, 13},   {{0, 10}, 12, 4, 9, 11},  {{100, 10}, 13, 5, 9, 12},
      {{0, 40}, 14, 4, 9, 11},   {{100, 40}, 15, 5, 9, 12}, {{20, 50}, 16, 7, 9, 14},
      {{80, 50}, 17, 7, 9, 14},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(t.handleAt(c.p), c.zone) << c.p.x() << "," << c.p.y();
    EXPECT_EQ(QVYRAffineTemplate::dragKind(c.zone, 1), c.scale) << c.zone;
    EXPECT_EQ(QVYRAffineTemplate::dragKind(c.zone, 2), c.rotate) << c.zone;
    EXPECT_EQ(QVYRAffineTemplate::dragKind(c.zone, 4), c.affine) << c.zone;
  }
}

// The wanted matrices follow from the fixed side. Dragging (0, 0) to (-100, -50) about (100, 50)
// gives (-100 - 100) / (0 - 100) = 2 in x and likewise 2 in y; the offsets are 100 * (1 - 2) =
// -100 and 50 * (1 - 2) = -50. Shearing the left edge down by 10 gives 10 / (0 - 50) = -0.2, and
// the offset 10 keeps the centre line x = 50 in place.
TEST(AffineHandles, DragsGiveExactMatrices) {
  const QRectF r(0, 0, 100, 50);
  const QPointF c(50, 25);
  struct Case {
    const char* name;
    int mode;
    QPointF press, to;
    QTransform want;
  } cases[] = {
      {"move", 1, {50, 25}, {60, 20}, QTransform(1, 0, 0, 1, 10, -5)},
      {"scale (L,T) about (R,B)", 1, {0, 0}, {-100, -50}, QTransform(2, 0, 0, 2, -100, -50)},
      {"scale top about (R,B)", 1, {50, 0}, {50, -50}, QTransform(1, 0, 0, 2, 0, -50)},
      {"scale (R,T) about (L,B)", 1, {100, 0}, {200, -50}, QTransform(2, 0, 0, 2, 0, -50)},
      {"scale left about (R,B)", 1, {0, 25}, {50, 25}, QTransform(0.5, 0, 0, 1, 50, 0)},
      {"scale right about (L,B)", 1, {100, 25}, {150, 25}, QTransform(1.5, 0, 0, 1, 0, 0)},
      {"scale (L,B) about (R,T)", 1, {0, 50}, {50, 25}, QTransform(0.5, 0, 0, 0.5, 50, 0)},
      {"scale bottom about (L,T)", 1, {50, 50}, {50, 100}, QTransform(1, 0, 0, 2, 0, 0)},
      {"scale (R,B) about (L,T)", 1, {100, 50}, {150, 100}, QTransform(1.5, 0, 0, 2, 0, 0)},
      {"shear left", 4, {0, 10}, {0, 20}, QTransform(1, -0.2, 0, 1, 0, 10)},
      {"shear right", 4, {100, 10}, {100, 20}, QTransform(1, 0.2, 0, 1, 0, -10)},
      {"shear top", 4, {20, 0}, {30, 0}, QTransform(1, 0, -0.4, 1, 10, 0)},
      {"shear bottom", 4, {20, 50}, {30, 50}, QTransform(1, 0, 0.4, 1, -10, 0)},
  };
  for (const Case& k : cases) {
    // A new template for each case, so no matrix carries over from the one before.
    QVYRAffineTemplate t(nullptr, k.mode);
    t.setFrameRect(r);
    t.startDrag(k.press);
    ASSERT_TRUE(t.isDragging()) << k.name;
    EXPECT_TRUE(t.dragTo(k.to)) << k.name;
    expectSame(t.templateMatrix(), k.want, k.name);
    // Back at the press point: the press matrix bit for bit.
    EXPECT_TRUE(t.dragTo(k.press)) << k.name;
    // An exact comparison, unlike expectSame. Summing up small steps from move to move could leave
    // rounding errors here; the matrix has to come from the press state.
    EXPECT_TRUE(t.templateMatrix() == QTransform()) << k.name;
    expectSame(t.templateMatrix(), QTransform(), k.name);
  }
  // A rotation about the centre, from a press matrix that already moves.
  QVYRAffineTemplate t(nullptr, 2);
  t.setFrameRect(r);
  const QTransform start(1, 0, 0, 1, 10, 0);
  t.setTemplateMatrix(start);
  // The frame's centre (50, 25) appears at (60, 25) under the start matrix. The drag is given in
  // scene coordinates, so it is laid out around this moved centre.
  const QPointF mc = start.map(c);
  t.startDrag(mc + QPointF(40, 0));
  EXPECT_TRUE(t.dragTo(mc + QPointF(0, -40)));  // a quarter turn, upwards on screen
  // The angle of the press minus the angle of the pointer, y negated: 0 - 90 degrees is a quarter
  // turn with cosine about 0 and sine -1. It is spelled out with atan2, not written as a constant,
  // so that rounding agrees within the narrow tolerance of expectSame.
  const double a = std::atan2(-0.0, 40.0) - std::atan2(40.0, 0.0), co = std::cos(a), si = std::sin(a);
  // QTransform products apply the left factor first: the start matrix, then the turn about mc.
  // With cosine 0 and sine -1 the turn's offsets are 60 - 25 = 35 and 25 + 60 = 85, which bring
  // (60, 25) back to itself.
  expectSame(t.templateMatrix(),
             start * QTransform(co, si, -si, co, mc.x() * (1 - co) + mc.y() * si, mc.y() * (1 - co) - mc.x() * si),
             "rotate");
  EXPECT_NEAR(t.templateMatrix().map(mc).x(), mc.x(), 1e-9);
  t.dragTo(mc + QPointF(40, 0));
  expectSame(t.templateMatrix(), start, "rotate back");

  // A shear dragged across the centre line and a scale on a flat rectangle
  // keep their matrix: no factor, no change.
  QVYRAffineTemplate s(nullptr, 4);
  s.setFrameRect(r);
  s.startDrag({0, 10});
  EXPECT_TRUE(s.dragTo({30, 15}));
  const QTransform before = s.templateMatrix();
  // The pointer now sits on the centre line x = 50, at distance 0 from it. dragTo reports false
  // and the matrix of the previous move stays.
  EXPECT_FALSE(s.dragTo({50, 15}));
  expectSame(s.templateMatrix(), before, "shear at the centre line");
  QVYRAffineTemplate flat(nullptr, 1);
  // With width 0 there is no x distance to divide by. The height of 50 would still allow a y
  // factor, but the move is refused as a whole.
  flat.setFrameRect(QRectF(0, 0, 0, 50));
  flat.startDrag({0, 50});
  ASSERT_TRUE(flat.isDragging());
  EXPECT_FALSE(flat.dragTo({10, 60}));
  EXPECT_TRUE(flat.templateMatrix().isIdentity());
}

TEST(AffineTool, ScaleDragsReleasedByButtonAndModifier) {
  Window w("DejaVuSans.ttf", 'O');
  // setChecked emits toggled, not triggered, so the mode must be entered through toggled.
  w.tool->action(4)->setChecked(true);  // "&Scale Mode"
  ASSERT_NE(w.tool->frameItem(), nullptr);
  EXPECT_EQ(w.panels(), 1);
  const QRectF r = w.tool->frameItem()->frameRect();
  const std::vector<QPointF> start = w.points();
  // A quarter of the width and half of the height outwards from the fixed (L,T) corner: factors
  // near 1.25 and 1.5, exact only after the pixel rounding below.
  const QPointF corner = r.bottomRight(), to = corner + QPointF(r.width() / 4, r.height() / 2);
  // Where the pointer really is: on the view's pixels.
  const QPointF pressed = w.view()->mapToScene(w.at(corner)), reached = w.view()->mapToScene(w.at(to));
  const double fx = (reached.x() - r.left()) / (pressed.x() - r.left());
  const double fy = (reached.y() - r.top()) / (pressed.y() - r.top());
  // The offsets keep the left and top sides still: left * fx + left * (1 - fx) = left.
  const QTransform scene(fx, 0, 0, fy, r.left() * (1 - fx), r.top() * (1 - fy));

  // The cursor tells what a drag would do.
  const struct {
    QPointF at;
    Qt::CursorShape shape;
  } cursors[] = {{r.topLeft(), Qt::SizeBDiagCursor}, {r.center(), Qt::SizeAllCursor},
                 {QPointF(r.right(), r.center().y()), Qt::SizeHorCursor}};
  for (const auto& c : cursors) {
    QWidget* vp = w.view()->viewport();
    // No button is held, so this is a hover and starts no drag. Sent directly to the viewport, it
    // does not depend on mouse tracking.
    QMouseEvent move(QEvent::MouseMove, w.at(c.at), vp->mapToGlobal(w.at(c.at)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(vp, &move);
    EXPECT_EQ(vp->cursor().shape(), c.shape);
  }

  // Left alone, and left with Shift and Ctrl: the glyph stays.
  w.drag(corner, to, Qt::LeftButton, Qt::NoModifier);
  // Without an undo step nothing was applied; the drag lives on in the tool's matrix alone.
  EXPECT_FALSE(w.tool->canUndo());
  expectSame(w.tool->currentMatrix(), scene, "left drag");
  // Back to identity, so that the next drag finds its handle at the same corner again and does not
  // build on the last matrix.
  w.tool->setMatrix(QTransform());
  w.drag(corner, to, Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_FALSE(w.tool->canUndo());
  w.tool->setMatrix(QTransform());

  // The right button applies and resets: one step "scale".
  w.drag(corner, to, Qt::RightButton, Qt::NoModifier);
  EXPECT_EQ(w.tool->undoText("%1").toStdString(), "scale");
  EXPECT_TRUE(w.tool->currentMatrix().isIdentity());
  const QVYRCoordinateTransform& ct = w.item()->QVYRffCharacter::transform();
  // The tool works in scene coordinates and the outline in font units, so the expected matrix has
  // to be converted before it can map the points taken at the start.
  const QTransform font = ct.toFontMatrix(scene);
  const std::vector<QPointF> scaled = w.points();
  QVYROutline* o = w.outline();
  int first = 0, last = 0;
  o->contourRange(w.outer, &first, &last);
  for (int i = first; i <= last; ++i) {
    const QPointF want = font.map(start[size_t(i)]);
    EXPECT_NEAR(scaled[size_t(i)].x(), want.x(), 1e-3) << i;
    EXPECT_NEAR(scaled[size_t(i)].y(), want.y(), 1e-3) << i;
  }
  // The glyph as fontTools draws it, before and after: the outer contour's
  // control box scaled about the (L,T) corner and rounded (the writer's
  // floored side bearing may move x by one more unit), the other contour
  // where it was.
  const std::vector<PenPoint> original = penPoints(w.font.path, 'O');
  // Written under a new name: the file at font.path keeps the unscaled glyph. On failure the path
  // is empty, and the check on the points read back stops the test.
  const std::string saved = w.font.saveAs("scaled.ttf");
  const std::vector<PenPoint> read = penPoints(saved, 'O');
  ASSERT_FALSE(read.empty());
  std::vector<QPointF> movedBefore, movedAfter, keptBefore, keptAfter;
  for (const PenPoint& p : original) (p.contour == w.outer ? movedBefore : keptBefore).push_back(p.p);
  for (const PenPoint& p : read) (p.contour == w.outer ? movedAfter : keptAfter).push_back(p.p);
  const Box before = boxOf(movedBefore), after = boxOf(movedAfter);
  // Two opposite corners are enough because the matrix scales and moves but neither turns nor
  // shears. The min and max below allow for a swapped order.
  const QPointF low = font.map(QPointF(before.x0, before.y0)), high = font.map(QPointF(before.x1, before.y1));
  EXPECT_LE(std::fabs(after.x0 - std::round(std::min(low.x(), high.x()))), 1.0);
  EXPECT_LE(std::fabs(after.x1 - std::round(std::max(low.x(), high.x()))), 1.0);
  EXPECT_EQ(after.y0, std::round(std::min(low.y(), high.y())));
  EXPECT_EQ(after.y1, std::round(std::max(low.y(), high.y())));
  // Makes sure the tolerances above cannot hide a glyph that was not scaled: the width should grow
  // by about a quarter, well over this tenth.
  EXPECT_GT(after.x1 - after.x0, (before.x1 - before.x0) * 1.1);
  // The writer may drop on-curve points that lie midway: compare boxes.
  const Box kept = boxOf(keptBefore), keptNow = boxOf(keptAfter);
  EXPECT_LE(std::fabs(keptNow.x0 - kept.x0), 1.0);
  EXPECT_LE(std::fabs(keptNow.x1 - kept.x1), 1.0);
  EXPECT_EQ(keptNow.y0, kept.y0);
  EXPECT_EQ(keptNow.y1, kept.y1);

  // The middle button applies and keeps: Execute scales again.
  const QRectF r2 = w.tool->frameItem()->frameRect();
  // The frame was read again since the glyph has grown. A tenth of the width to the right and
  // nothing down gives about 1.1 in x and leaves y alone.
  w.drag(r2.bottomRight(), r2.bottomRight() + QPointF(r2.width() / 10, 0), Qt::MiddleButton, Qt::NoModifier);
  EXPECT_FALSE(w.tool->currentMatrix().isIdentity());
  const std::vector<QPointF> once = w.points();
  auto* dock = w.window.findChild<QVYRffScaleDockWidget*>();
  ASSERT_NE(dock, nullptr);
  // Checked first because click() does nothing on a disabled button.
  ASSERT_TRUE(dock->form()->m_exec_button->isEnabled());
  dock->form()->m_exec_button->click();
  const std::vector<QPointF> twice = w.points();
  EXPECT_GT(twice[size_t(first)].x() - once[size_t(first)].x(), 0.0 * 1);
  EXPECT_NE(twice, once);
  // Undo walks back through Execute, the middle and the right release.
  for (int i = 0; i < 3; ++i) w.tool->undo();
  const std::vector<QPointF> back = w.points();
  for (size_t i = 0; i < start.size(); ++i) EXPECT_NEAR(back[i].x(), start[i].x(), 1e-3) << i;
  // Three steps were undone, so one redo brings back the first of them, the right button's scale.
  w.tool->redo();
  const std::vector<QPointF> again = w.points();
  // The redone step is the one the save wrote, at glyf's precision.
  for (size_t i = 0; i < start.size(); ++i) EXPECT_NEAR(again[i].x(), scaled[i].x(), 1.0) << i;
}

TEST(AffineTool, ModesKeepTheirPartOfTheMatrix) {
  // One font with TrueType outlines and one with CFF outlines, so both curve kinds go through the
  // tool.
  for (const char* file : {"DejaVuSans.ttf", "lmroman10-regular.otf"}) {
    SCOPED_TRACE(file);
    Window w(file, 'O');
    w.tool->action(5)->setChecked(true);  // "&Rotate Mode"
    ASSERT_NE(w.tool->frameItem(), nullptr);
    EXPECT_EQ(w.panels(), 1);
    EXPECT_NE(w.window.findChild<QVYRffRotateDockWidget*>(), nullptr);
    // Sets the matrix directly, so the angle is exactly the one asked for and free of pixel
    // rounding.
    w.tool->setMatrix(w.tool->rotationMatrix(20));
    const std::vector<QPointF> start = w.points();
    w.tool->transform();  // as a middle release does
    EXPECT_EQ(w.tool->undoText("%1").toStdString(), "rotate");
    // Rebuilt about the new centre with the same angle.
    expectSame(w.tool->currentMatrix(), w.tool->rotationMatrix(20), "kept angle");
    // The text must read exactly "20": rounding noise from the rebuilt matrix must not show in the
    // panel.
    EXPECT_EQ(w.window.findChild<QVYRffRotateDockWidget*>()->form()->m_angle_edit->text(), "20");
    // The kept matrix turns the glyph by 20 degrees once more, about 40 in all, as a second undo
    // step.
    w.tool->transform();
    const std::vector<QPointF> twice = w.points();
    w.tool->undo();
    w.tool->undo();
    const std::vector<QPointF> back = w.points();
    for (size_t i = 0; i < start.size(); ++i) EXPECT_NEAR(back[i].y(), start[i].y(), 1e-3) << i;
    w.tool->redo();
    w.tool->redo();
    const std::vector<QPointF> redone = w.points();
    // Nothing was saved in between, so the redone points must match closely, unlike in the scale
    // test where the save rounds them.
    for (size_t i = 0; i < start.size(); ++i) EXPECT_NEAR(redone[i].y(), twice[i].y(), 1e-3) << i;
    // Rotate to scale: no rotation kept; one panel, the scale one.
    w.tool->action(4)->setChecked(true);
    EXPECT_TRUE(w.tool->currentMatrix().isIdentity());
    EXPECT_EQ(w.panels(), 1);
    EXPECT_NE(w.window.findChild<QVYRffScaleDockWidget*>(), nullptr);
    // Affine mode widens a point selection to contours.
    w.item()->beginChange();
    // Selects just point 0 in point mode, so that entering affine mode has something to widen.
    QVYROutlineSelection s(1);
    s.addRange(0, 0);
    w.outline()->setSelection(s);
    w.item()->endChange();
    w.tool->action(6)->setChecked(true);
    EXPECT_EQ(w.outline()->selection().mode(), 2);
    EXPECT_NE(w.window.findChild<QVYRffAffineDockWidget*>(), nullptr);
    EXPECT_EQ(w.panels(), 1);
    // Off: no handles, no panel.
    w.tool->action(6)->setChecked(false);
    EXPECT_EQ(w.tool->frameItem(), nullptr);
    EXPECT_EQ(w.panels(), 0);
  }
}

// Writes pictures for a person to look at; they are not compared with anything. What can fail is
// entering a mode, finding the view or saving the file.
TEST(AffineTool, HandleGrabs) {
  Window w("DejaVuSans.ttf", 'O');
  auto* view = dynamic_cast<QVYRGraphicsEditorView*>(w.view());
  ASSERT_NE(view, nullptr);
  const struct {
    int action;
    const char* name;
  } modes[] = {{4, "Scale"}, {5, "Rotate"}, {6, "Affine"}};
  for (const auto& m : modes) {
    w.tool->action(m.action)->setChecked(true);
    ASSERT_NE(w.tool->frameItem(), nullptr);
    const QRectF r = w.tool->frameItem()->frameRect();
    const QPointF c = r.center();
    const double shear = m.action == 6 ? 0.2 : 0;
    // The offsets hold the centre still, so the view can be centred on it. In x: 1.2 * cx + shear
    // * cy - shear * cy - 0.2 * cx = cx; in y: 0.9 * cy + 0.1 * cy = cy.
    w.tool->setMatrix(m.action == 5 ? w.tool->rotationMatrix(15)
                                    : QTransform(1.2, 0, shear, 0.9, -shear * c.y() - 0.2 * c.x(), 0.1 * c.y()));
    for (double zoom : {1.0, 8.0}) {
      view->setZoomFactor(zoom);
      view->centerOn(r.center());
      // Lets pending layout and scroll events take effect before the viewport is grabbed.
      QApplication::processEvents();
      // The zoom goes through int because std::to_string of a double would put "8.000000" into the
      // name; this gives AffineHandles_Scale_zoom8.png.
      const QString path = QString::fromStdString(quilltest::outputDir() + "/AffineHandles_" + m.name + "_zoom" +
                                                  std::to_string(int(zoom)) + ".png");
      EXPECT_TRUE(view->viewport()->grab().save(path));
    }
    view->setZoomFactor(1.0);
  }
}

}  // namespace affinehandles_test
