// The glyph editor's selection tools: the selection gestures, the arrow
// keys and the quick mode's drags, keys and clicks, checked against
// fontTools on the saved fonts.
#include "tests/app/chartools_fixture.h"

namespace chartools_select_test {

using namespace chartools_test;

TEST_F(GlyphTools, SelectionGesturesAndTheQuickModeDrag) {
  QVYRffFile* file = open("DejaVuSans.ttf");
  ASSERT_NE(file, nullptr);
  const uint32_t gid = gidOf(file, 'H');
  QuillCharacterMainWindow* e = editor(file, gid);
  ASSERT_NE(e, nullptr);
  e->show();
  QApplication::processEvents();
  auto* select = e->tool<QVYRffFuncCharSelect>(QuillTool::Select);
  auto* quick = e->tool<QVYRffFuncCharQuickMode>(QuillTool::QuickMode);
  ASSERT_TRUE(select && quick);
  EXPECT_EQ(select->eventMask(), 0x0D);
  EXPECT_TRUE(quick->quickModeAction()->isChecked());
  EXPECT_EQ(quick->eventMask(), 0x1F);
  QVYRffCharacterItem* item = e->characterItem();
  const int n = item->outline()->pointCount();
  ASSERT_GE(n, 12);
  select->modeAction(1)->trigger();
  ASSERT_EQ(item->outline()->selection().mode(), 1);
  const Mouse mouse{e->characterView()};
  auto scenePos = [&](int i) { return select->pointPosition(i, nullptr); };

  // A click 5 pixels from a point picks it, 6 pixels away nothing.
  const QPointF exact = mouse.at(scenePos(3));
  const QPoint near = exact.toPoint();
  const double ax = std::abs(near.x() - exact.x()), ay = std::abs(near.y() - exact.y());
  const QPoint step = ax >= ay ? QPoint(near.x() >= exact.x() ? -1 : 1, 0) : QPoint(0, near.y() >= exact.y() ? -1 : 1);
  selectPoints(item, {5});
  mouse.click(near + 6 * step);
  EXPECT_EQ(selected(item->outline()), std::vector<int>{});
  mouse.click(near + 5 * step);
  EXPECT_EQ(selected(item->outline()), std::vector<int>{3});
  EXPECT_EQ(select->undoStore()->count(gid), 0);  // selecting is no edit step

  // A press on one of three selected points keeps them; the quick mode
  // drags all three by the same distance in one step.
  selectPoints(item, {1, 2, 3});
  const std::vector<QPointF> before = points(item->outline());
  const QPoint from = mouse.at(scenePos(2)).toPoint();
  mouse.drag(from, from + QPoint(40, 0));
  EXPECT_EQ(selected(item->outline()), (std::vector<int>{1, 2, 3}));
  const QPointF unit0 = select->toFontUnits(mouse.view->mapToScene(from));
  const double dx = select->toFontUnits(mouse.view->mapToScene(from + QPoint(40, 0))).x() - unit0.x();
  EXPECT_GT(dx, 100);
  std::vector<QPointF> after = points(item->outline());
  for (int i = 0; i < n; ++i) {
    EXPECT_NEAR(after[i].x(), before[i].x() + (i >= 1 && i <= 3 ? dx : 0), 1e-3) << i;
    EXPECT_NEAR(after[i].y(), before[i].y(), 1e-3) << i;
  }
  EXPECT_EQ(select->undoStore()->count(gid), 1);
  EXPECT_EQ(select->undoText("%1"), "mouse move");
  EXPECT_FALSE(quick->isDragging());

  // Undo restores the press positions in one step; a press and release
  // without a move make none.
  select->undoChanges();
  after = points(item->outline());
  for (int i = 0; i < n; ++i) EXPECT_EQ(after[i], before[i]) << i;
  mouse.click(mouse.at(scenePos(2)).toPoint());
  EXPECT_EQ(select->undoStore()->count(gid), 0);

  // Shift holds the move to the dominant axis, decided at every move.
  selectPoints(item, {4});
  const QPointF p4 = points(item->outline())[4];
  const QPoint start = mouse.at(scenePos(4)).toPoint();
  mouse.press(start);
  mouse.move(start + QPoint(30, 10), Qt::ShiftModifier);
  QPointF moved = points(item->outline())[4];
  EXPECT_GT(moved.x(), p4.x() + 50);
  EXPECT_FLOAT_EQ(float(moved.y()), float(p4.y()));
  mouse.move(start + QPoint(10, -30), Qt::ShiftModifier);
  mouse.release(start + QPoint(10, -30), Qt::ShiftModifier);
  moved = points(item->outline())[4];
  EXPECT_FLOAT_EQ(float(moved.x()), float(p4.x()));
  EXPECT_GT(moved.y(), p4.y() + 50);
  EXPECT_EQ(select->undoStore()->count(gid), 1);
  select->undoChanges();

  // A rubber band over the three points of the left stem's foot, dragged
  // either way, selects the same points; the view shows the band meanwhile.
  const std::vector<QPointF> font = points(item->outline());
  std::vector<int> byCorner(n);
  for (int i = 0; i < n; ++i) byCorner[i] = i;
  std::sort(byCorner.begin(), byCorner.end(), [&](int a, int b) {
    return font[a].x() + font[a].y() * 0.3 < font[b].x() + font[b].y() * 0.3;
  });
  std::vector<int> three(byCorner.begin(), byCorner.begin() + 3);
  std::sort(three.begin(), three.end());
  QRectF band;
  for (int i : three) band |= QRectF(mouse.at(scenePos(i)), QSizeF(0.01, 0.01));
  band.adjust(-12, -12, 12, 12);
  int inside = 0;
  for (int i = 0; i < n; ++i) inside += band.contains(mouse.at(scenePos(i)));
  ASSERT_EQ(inside, 3);
  auto* view = qobject_cast<QVYRGraphicsEditorView*>(mouse.view);
  ASSERT_NE(view, nullptr);
  selectPoints(item, {});
  mouse.press(band.topLeft().toPoint());
  mouse.move(band.center().toPoint());
  EXPECT_NE(view->rubberBand(), nullptr);
  EXPECT_TRUE(e->grab().save(QString::fromStdString(quilltest::outputDir() + "/chartools_rubber_band.png")));
  mouse.release(band.bottomRight().toPoint());
  EXPECT_EQ(view->rubberBand(), nullptr);
  EXPECT_EQ(selected(item->outline()), three);
  selectPoints(item, {});
  mouse.drag(band.bottomRight().toPoint(), band.topLeft().toPoint());
  EXPECT_EQ(selected(item->outline()), three);

  // A Shift band over two selected and one unselected point swaps them.
  const int outside = byCorner[n - 1];
  selectPoints(item, {three[0], three[1], outside});
  mouse.drag(band.topLeft().toPoint(), band.bottomRight().toPoint(), Qt::ShiftModifier);
  std::vector<int> swapped = {three[2], outside};
  std::sort(swapped.begin(), swapped.end());
  EXPECT_EQ(selected(item->outline()), swapped);

  // A Ctrl click neither selects nor starts a band (the quick mode takes
  // it for a point's label, undone here).
  const int steps = select->undoStore()->count(gid);
  mouse.press(band.topLeft().toPoint(), Qt::ControlModifier);
  EXPECT_EQ(select->gestureState(), 0u);
  EXPECT_EQ(view->rubberBand(), nullptr);
  mouse.release(band.topLeft().toPoint(), Qt::ControlModifier);
  EXPECT_EQ(selected(item->outline()), swapped);
  if (select->undoStore()->count(gid) > steps) select->undoChanges();
  ASSERT_EQ(item->outline()->pointCount(), n);

  // A double click far from the glyph selects its nearest contour.
  selectPoints(item, {});
  QTest::mouseDClick(mouse.port(), Qt::LeftButton, {}, QPoint(3, 3));
  EXPECT_EQ(int(selected(item->outline()).size()), n);

  // The mode actions check one at a time and follow the outline's mode.
  select->modeAction(3)->trigger();
  EXPECT_EQ(item->outline()->selection().mode(), 3);
  for (int m = 1; m <= 4; ++m) EXPECT_EQ(select->modeAction(m)->isChecked(), m == 3) << m;
  select->QVYRffCharacterFunction::setSelectionMode(2, true);
  EXPECT_TRUE(select->modeAction(2)->isChecked());
  EXPECT_FALSE(select->modeAction(3)->isChecked());
  QMenu* edit = menuAt(e, {"&Edit"});
  ASSERT_NE(edit, nullptr);
  EXPECT_TRUE(edit->actions().contains(select->selectAllAction()));
  EXPECT_FALSE(edit->actions().contains(select->modeAction(1)));
  QToolBar* bar = toolBar(e, "Selection");
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->actions(), (QList<QAction*>{select->modeAction(1), select->modeAction(2), select->modeAction(3),
                                             select->modeAction(4)}));
}

TEST_F(GlyphTools, ArrowKeysMoveTheSelectionByOutlineUnits) {
  QVYRffFile* file = open("DejaVuSans.ttf");
  ASSERT_NE(file, nullptr);
  const uint32_t gid = gidOf(file, 'H');
  QuillCharacterMainWindow* e = editor(file, gid);
  ASSERT_NE(e, nullptr);
  auto* recorder = new KeyRecorder;
  e->scene()->addFunction(recorder);
  auto* tool = e->tool<QVYRffCharacterFunction>(QuillTool::QuickMode);
  QVYRffCharacterItem* item = e->characterItem();
  QGraphicsView* view = e->characterView();
  tool->setSelectionMode(1, true);
  selectPoints(item, {});
  QTest::keyClick(view, Qt::Key_Right);
  EXPECT_EQ(recorder->keys, QList<int>{Qt::Key_Right});  // nothing selected: passed on

  // A point on the baseline, where 32-bit coordinates hold tenths closely.
  int foot = 0;
  for (int i = 0; i < item->outline()->pointCount(); ++i)
    if (std::abs(points(item->outline())[i].y()) < std::abs(points(item->outline())[foot].y())) foot = i;
  selectPoints(item, {foot});
  const QPointF p0 = points(item->outline())[foot];
  QTest::keyClick(view, Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(points(item->outline())[foot], p0 + QPointF(10, 0));
  EXPECT_EQ(tool->undoText("%1"), "key move right");
  for (int i = 0; i < 10; ++i) QTest::keyClick(view, Qt::Key_Up, Qt::AltModifier);
  EXPECT_NEAR(points(item->outline())[foot].y(), p0.y() + 1.0, 1e-4);
  EXPECT_EQ(tool->undoStore()->count(gid), 11);
  EXPECT_EQ(tool->undoText("%1"), "key move up");
  QTest::keyClick(view, Qt::Key_Left, Qt::ControlModifier);
  QTest::keyClick(view, Qt::Key_Down, Qt::KeypadModifier);
  EXPECT_EQ(recorder->keys, (QList<int>{Qt::Key_Right, Qt::Key_Left}));
  EXPECT_NEAR(points(item->outline())[foot].y(), p0.y(), 1e-4);
  QTest::keyClick(view, Qt::Key_Up, Qt::KeypadModifier);

  const std::string saved = saveAs(file, "keys.ttf");
  int code = -1;
  const std::string out = quilltest::runPython(
      "import sys\nfrom fontTools.ttLib import TTFont\n"
      "for p in sys.argv[1:]:\n"
      "    f = TTFont(p)\n"
      "    print(tuple(f['glyf'][f.getGlyphOrder()[" + std::to_string(gid) + "]].getCoordinates(f['glyf'])[0][" + std::to_string(foot) + "]))\n",
      {quilltest::requireFont("DejaVuSans.ttf"), saved}, &code);
  ASSERT_EQ(code, 0) << out;
  const long x = std::lround(p0.x()), y = std::lround(p0.y());
  EXPECT_EQ(out, "(" + std::to_string(x) + ", " + std::to_string(y) + ")\n(" + std::to_string(x + 10) + ", " +
                     std::to_string(y + 1) + ")\n");
}

TEST_F(GlyphTools, ShiftSmoothKeepsAnchorsSmoothAndQuickModeClicksEditPoints) {
  QVYRffFile* file = open("lmroman10-regular.otf");
  ASSERT_NE(file, nullptr);
  const uint32_t gid = gidOf(file, 'o');
  QuillCharacterMainWindow* e = editor(file, gid);
  ASSERT_NE(e, nullptr);
  auto* quick = e->tool<QVYRffFuncCharQuickMode>(QuillTool::QuickMode);
  ASSERT_NE(quick, nullptr);
  QVYRffCharacterItem* item = e->characterItem();
  const Mouse mouse{e->characterView()};
  selectContours(e, {});

  quick->shiftSmoothAction()->trigger();
  EXPECT_TRUE(quick->shiftSmoothAction()->isChecked());
  EXPECT_FALSE(quick->quickModeAction()->isChecked());
  EXPECT_EQ(item->outline()->selection().mode(), 1);

  // The smooth anchor with the greatest y (the top of the outer bowl).
  QVYROutline* o = item->outline();
  int anchor = -1;
  for (int i = 0; i < o->pointCount(); ++i)
    if ((o->labels()[i] & 0xF) == 15 && (anchor < 0 || o->yCoordinates()[i] > o->yCoordinates()[anchor])) anchor = i;
  ASSERT_GE(anchor, 0);
  const QPointF top(o->xCoordinates()[anchor], o->yCoordinates()[anchor]);
  selectPoints(item, {anchor});
  const QPoint from = mouse.at(quick->pointPosition(anchor, nullptr)).toPoint();
  mouse.drag(from, from + QPoint(25, -15));
  EXPECT_EQ(quick->undoText("%1"), "shift smooth");
  o = item->outline();
  const QPointF moved(o->xCoordinates()[anchor], o->yCoordinates()[anchor]);
  EXPECT_GT(moved.x(), top.x() + 20);
  EXPECT_GT(moved.y(), top.y() + 10);

  const std::string saved = saveAs(file, "smooth.otf");
  int code = -1;
  const std::string out = quilltest::runPython(
      R"(
import sys, math
from fontTools.ttLib import TTFont
from fontTools.pens.recordingPen import RecordingPen
f = TTFont(sys.argv[1])
p = RecordingPen()
f.getGlyphSet()[sys.argv[2]].draw(p)
x, y = float(sys.argv[3]), float(sys.argv[4])
worst = None
for k, (op, pts) in enumerate(p.value):
    if op != 'curveTo' or math.hypot(pts[2][0] - x, pts[2][1] - y) > 1.0:
        continue
    nxt = p.value[k + 1]
    if nxt[0] != 'curveTo':
        continue
    a, b, c = pts[1], pts[2], nxt[1][0]
    u = (a[0] - b[0], a[1] - b[1]); v = (c[0] - b[0], c[1] - b[1])
    worst = abs(u[0] * v[1] - u[1] * v[0]) / (math.hypot(*u) * math.hypot(*v))
print('sine', worst)
)",
      {saved, "o", std::to_string(moved.x()),
       std::to_string(moved.y())},
      &code);
  ASSERT_EQ(code, 0) << out;
  ASSERT_EQ(out.rfind("sine ", 0), 0u) << out;
  ASSERT_NE(out, "sine None\n") << out;
  EXPECT_LE(std::stod(out.substr(5)), 1e-4) << out;

  // Contour mode switches "Shift Smooth" off, and the tool with it.
  quick->setSelectionMode(2, true);
  EXPECT_FALSE(quick->shiftSmoothAction()->isChecked());
  EXPECT_FALSE(quick->quickModeAction()->isChecked());
  EXPECT_EQ(quick->eventMask(), 0);

  // In quick mode Ctrl+Alt on a segment adds a point, Ctrl on an on-curve
  // point changes its label; each is one step.
  quick->quickModeAction()->trigger();
  quick->setSelectionMode(1, true);
  o = item->outline();
  const int count = o->pointCount();
  int corner = -1;
  for (int i = 0; i < count && corner < 0; ++i)
    if ((o->labels()[i] & 0xF) == 13 || (o->labels()[i] & 0xF) == 15) corner = i;
  ASSERT_GE(corner, 0);
  const int steps = quick->undoStore()->count(gid);
  const int label = o->labels()[corner] & 0xF;
  mouse.click(mouse.at(quick->pointPosition(corner, nullptr)).toPoint(), Qt::ControlModifier);
  EXPECT_NE(item->outline()->labels()[corner] & 0xF, label);
  EXPECT_EQ(quick->undoStore()->count(gid), steps + 1);
  quick->undoChanges();
  EXPECT_EQ(item->outline()->labels()[corner] & 0xF, label);

  // The middle of the curve between two anchors on the outer bowl.
  const QPainterPath path = item->outline()->contourPath(0, item->QVYRffCharacter::transform());
  const QPointF onCurve = item->mapToScene(path.pointAtPercent(0.13));
  auto anchors = [&] {
    int k = 0;
    for (int i = 0; i < item->outline()->pointCount(); ++i) k += (item->outline()->labels()[i] & 0xF) != 14;
    return k;
  };
  const int anchorCount = anchors();
  mouse.click(mouse.at(onCurve).toPoint(), Qt::ControlModifier | Qt::AltModifier);
  EXPECT_EQ(anchors(), anchorCount + 1);  // one anchor, with the controls of the split curve
  EXPECT_EQ(quick->undoText("%1"), "insert point");
  quick->undoChanges();
  EXPECT_EQ(item->outline()->pointCount(), count);
}

}  // namespace chartools_select_test
