// The glyph editor's view and display tools: zoom by keys, clicks and
// rectangles, the view modes, the grid and its labels, cross hairs, meter,
// magnifier and the point list dock.
#include "tests/app/chartools_fixture.h"

namespace chartools_view_test {

using namespace chartools_test;

namespace {

// Matches the whole text, ampersand included, among the tool's children at any depth. A missing
// action gives nullptr, which the first test asserts against while the second triggers the result
// directly, so a renamed action crashes there.
QAction* toolAction(QObject* tool, const QString& text) {
  for (QAction* a : tool->findChildren<QAction*>())
    if (a->text() == text) return a;
  return nullptr;
}

// The event goes straight to the scene, so neither the focus nor the view takes part. A new
// QKeyEvent starts out accepted, so a false result means that something on its way ignored it.
bool sendKey(QGraphicsScene* scene, QEvent::Type type, int key, Qt::KeyboardModifiers mods = {}) {
  QKeyEvent event(type, key, mods);
  QApplication::sendEvent(scene, &event);
  return event.isAccepted();
}

// The scene point at the centre of a view's viewport.
QPointF shownCentre(QGraphicsView* view) { return view->mapToScene(view->viewport()->rect().center()); }

// The PNG goes through a QPixmap, as the cursor's picture did.
bool sameImage(const QPixmap& a, const char* resource) {
  // QImage's comparison also looks at the pixel format, so both sides are brought to ARGB32 first
  // and only the pixels decide.
  return a.toImage().convertToFormat(QImage::Format_ARGB32) ==
         QPixmap(QString::fromLatin1(resource)).toImage().convertToFormat(QImage::Format_ARGB32);
}

}  // namespace

// One tool runs through all its modes on a bare scene, so each block starts from the mode and zoom
// the block before it left. As used here, the mode word is 0 for edit, 0x1 for scroll and 0x2 for
// zoom; 0x4 is added while zooming out and 0x8 while a rectangle is dragged.
TEST_F(GlyphTools, ViewToolZoomsByKeysClicksAndRectangles) {
  QVYRGraphicsEditorScene scene;
  // Larger than the view on every side, because a view cannot scroll past its scene rectangle. The
  // rectangle runs from -400 to 800, which leaves room to centre on the points used below.
  scene.setSceneRect(-400, -400, 1200, 1200);
  QVYRGraphicsEditorView view(&scene);
  // Without a frame and scroll bars the viewport is exactly 400 by 400 pixels, the size the
  // expected zoom factors below are worked out from.
  view.setFrameShape(QFrame::NoFrame);
  view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view.resize(400, 400);
  view.show();
  QApplication::processEvents();
  auto* tool = new QVYRFuncView;
  scene.addFunction(tool);
  QAction* edit = toolAction(tool, "&Edit");
  QAction* scroll = toolAction(tool, "&Scroll by Hand");
  QAction* zoom = toolAction(tool, "&Zoom");
  ASSERT_TRUE(edit && scroll && zoom);
  EXPECT_TRUE(edit->isChecked());
  // The mask depends on the mode: 0x10 in edit mode, 0x3F once scrolling or zooming is switched
  // on.
  EXPECT_EQ(tool->eventMask(), 0x10);

  // Key steps double and halve within 1/64 and 64; the mode word comes back.
  for (auto [key, last] : {std::pair{Qt::Key_U, 64.0}, std::pair{Qt::Key_D, 1.0 / 64}}) {
    view.setZoomFactor(1);
    double expected = 1;
    // Six steps reach the limit (1, 2, 4, 8, 16, 32, 64) and the seventh must stay there. The key
    // is still accepted at the limit.
    for (int i = 0; i < 7; ++i) {
      EXPECT_TRUE(sendKey(&scene, QEvent::KeyPress, key));
      // Powers of two are exact in a double, so the expected value gathers no rounding error over
      // the steps.
      expected = std::clamp(key == Qt::Key_U ? expected * 2 : expected / 2, 1.0 / 64, 64.0);
      EXPECT_DOUBLE_EQ(view.currentZoom(), expected) << i;
    }
    EXPECT_DOUBLE_EQ(view.currentZoom(), last);
    EXPECT_EQ(tool->modeWord(), 0u);
  }
  // Other keys and, in edit mode, Shift pass on untouched.
  EXPECT_FALSE(sendKey(&scene, QEvent::KeyPress, Qt::Key_A));
  // The same key is accepted in zoom mode further down, so whether Shift is consumed depends on
  // the mode.
  EXPECT_FALSE(sendKey(&scene, QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier));
  EXPECT_EQ(tool->modeWord(), 0u);
  EXPECT_TRUE(edit->isChecked());

  // Scroll by hand drags the view; the modes stay exclusive.
  scroll->trigger();
  EXPECT_EQ(tool->modeWord(), 0x1u);
  EXPECT_EQ(tool->eventMask(), 0x3F);
  EXPECT_EQ(view.dragMode(), QGraphicsView::ScrollHandDrag);
  EXPECT_FALSE(edit->isChecked());
  edit->trigger();
  EXPECT_EQ(tool->modeWord(), 0u);
  EXPECT_EQ(view.dragMode(), QGraphicsView::NoDrag);
  edit->trigger();  // unchecking Edit in edit mode checks it again
  EXPECT_TRUE(edit->isChecked());

  // Zoom mode: the zoom-in cursor, a dragged rectangle, then a click.
  zoom->trigger();
  EXPECT_EQ(tool->modeWord(), 0x2u);
  EXPECT_EQ(tool->eventMask(), 0x3F);
  EXPECT_TRUE(scroll->isChecked() == false && zoom->isChecked() && !edit->isChecked());
  // Only with this attribute does the viewport have a cursor of its own; otherwise cursor() would
  // return the one inherited from its parent and the picture check would mean nothing.
  ASSERT_TRUE(view.viewport()->testAttribute(Qt::WA_SetCursor));
  EXPECT_TRUE(sameImage(view.viewport()->cursor().pixmap(), ":/zoomin.png"));
  EXPECT_EQ(view.viewport()->cursor().hotSpot(), QPoint(12, 12));
  view.setZoomFactor(1);
  view.centerOn(200, 200);
  // The rectangle below relies on this: at zoom 1 with (200, 200) in the middle of 400 pixels,
  // scene and viewport coordinates coincide.
  ASSERT_EQ(view.mapToScene(QPoint(0, 0)), QPointF(0, 0));
  const Mouse mouse{&view};
  mouse.press(view.mapFromScene(QPointF(0, 0)));
  // The press adds 0x8 to the 0x2 of zoom mode, and the release takes it away again together with
  // the rubber band.
  EXPECT_EQ(tool->modeWord(), 0xAu);
  EXPECT_NE(view.rubberBand(), nullptr);
  // A stop on the way; the result must come from the release point (100, 50), not from this one.
  mouse.move(view.mapFromScene(QPointF(60, 30)));
  mouse.release(view.mapFromScene(QPointF(100, 50)));
  EXPECT_EQ(tool->modeWord(), 0x2u);
  EXPECT_EQ(view.rubberBand(), nullptr);
  // The smaller ratio wins so that the whole rectangle fits: 400 / 100 = 4 across and 400 / 50 = 8
  // down give 4. The centre of the rectangle, (50, 25), becomes the centre of the view.
  EXPECT_DOUBLE_EQ(view.currentZoom(), 4);
  // The view scrolls by whole pixels, so the centre is only nearly exact. At zoom 4 a pixel is
  // 0.25 units and the tolerance is two pixels; at zoom 8 below, 0.25 units are two pixels again.
  EXPECT_NEAR(shownCentre(&view).x(), 50, 0.5);
  EXPECT_NEAR(shownCentre(&view).y(), 25, 0.5);
  const QPoint spot = view.mapFromScene(QPointF(40, 30));
  // mapFromScene rounds to a whole pixel, so the scene point really clicked is read back from that
  // pixel instead of taking (40, 30).
  const QPointF clicked = view.mapToScene(spot);
  mouse.click(spot);
  // A press and release without a drag doubles the zoom, from 4 to 8, and centres the view on the
  // clicked point.
  EXPECT_DOUBLE_EQ(view.currentZoom(), 8);
  EXPECT_NEAR(shownCentre(&view).x(), clicked.x(), 0.25);
  EXPECT_NEAR(shownCentre(&view).y(), clicked.y(), 0.25);

  // Shift turns zooming out on and off; D and U keep it as it was.
  EXPECT_TRUE(sendKey(&scene, QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier));
  EXPECT_EQ(tool->modeWord(), 0x6u);
  EXPECT_TRUE(sameImage(view.viewport()->cursor().pixmap(), ":/zoomout.png"));
  EXPECT_TRUE(sendKey(&scene, QEvent::KeyPress, Qt::Key_U, Qt::ShiftModifier));
  // U still zooms in, from 8 to 16, although Shift has set zooming out: the keys have a fixed
  // direction and only clicks follow the mode.
  EXPECT_DOUBLE_EQ(view.currentZoom(), 16);
  EXPECT_EQ(tool->modeWord(), 0x6u);
  EXPECT_TRUE(sendKey(&scene, QEvent::KeyRelease, Qt::Key_Shift));
  EXPECT_EQ(tool->modeWord(), 0x2u);
  EXPECT_TRUE(sameImage(view.viewport()->cursor().pixmap(), ":/zoomin.png"));

  // Shift held at the Zoom button starts zooming out; its release zooms in.
  edit->trigger();
  EXPECT_FALSE(view.viewport()->testAttribute(Qt::WA_SetCursor));
  // The view needs the focus so that the key events sent to the window travel through it to the
  // scene.
  view.setFocus();
  // Sent through the window rather than with sendKey, because an event delivered directly to the
  // scene does not change QApplication::keyboardModifiers(), which the next line requires to
  // report Shift.
  QTest::keyPress(view.windowHandle(), Qt::Key_Shift, Qt::ShiftModifier);
  ASSERT_EQ(QApplication::keyboardModifiers(), Qt::ShiftModifier);
  zoom->trigger();
  EXPECT_EQ(tool->modeWord(), 0x6u);
  EXPECT_TRUE(sameImage(view.viewport()->cursor().pixmap(), ":/zoomout.png"));
  QTest::keyRelease(view.windowHandle(), Qt::Key_Shift, Qt::NoModifier);
  EXPECT_EQ(tool->modeWord(), 0x2u);
  // The tool leaves the scene before it is deleted, so the scene, which outlives it, is not left
  // with a deleted tool.
  scene.removeFunction(tool);
  delete tool;
}

TEST_F(GlyphTools, ViewModesGuardTheSelectionAndEachGlyphIsFittedOnce) {
  QVYRffFile* file = open("DejaVuSans.ttf");
  ASSERT_NE(file, nullptr);
  const uint32_t gid = gidOf(file, 'H');
  QuillCharacterMainWindow* e = editor(file, gid);
  ASSERT_NE(e, nullptr);
  e->show();
  QApplication::processEvents();
  auto* tool = e->tool<QVYRFuncView>(QuillTool::View);
  ASSERT_NE(tool, nullptr);
  QVYRGraphicsEditorView* view = e->characterView();
  QVYRffCharacterItem* item = e->characterItem();
  // Measures the box under fixed show flags, with 0x60 cleared and 0x10 set, and then puts the old
  // flags back. It reads the item at the time of the call, so after Next it gives the box of the
  // new glyph.
  auto fontBoxCentre = [&] {
    const unsigned saved = item->showFlags();
    item->setShowFlags((saved & ~0x60u) | 0x10u);
    const QPointF c = item->mapToScene(item->charBoxRect()).boundingRect().center();
    item->setShowFlags(saved);
    return c;
  };
  // Fitted on opening at zoom 1.
  EXPECT_DOUBLE_EQ(view->currentZoom(), 1);
  const QPointF fitted = shownCentre(view);
  EXPECT_NEAR(fitted.x(), fontBoxCentre().x(), 1.0);
  EXPECT_NEAR(fitted.y(), fontBoxCentre().y(), 1.0);

  // In scroll and zoom mode clicks on a point never select it.
  auto* select = e->tool<QVYRffFuncCharSelect>(QuillTool::Select);
  ASSERT_NE(select, nullptr);
  select->modeAction(1)->trigger();
  // Starts from an empty selection, so that any point found selected after a click was selected by
  // that click.
  selectPoints(item, {});
  const Mouse mouse{view};
  for (const char* mode : {"&Scroll by Hand", "&Zoom"}) {
    toolAction(tool, mode)->trigger();
    // A click in zoom mode changes both zoom and centre, so each pass restores them before the
    // point's position on screen is worked out.
    view->setZoomFactor(1);
    view->centerOn(fitted);
    mouse.click(mouse.at(select->pointPosition(3, nullptr)).toPoint());
    EXPECT_TRUE(selected(item->outline()).empty()) << mode;
  }
  // Scrolling by hand moves the view with the mouse.
  toolAction(tool, "&Scroll by Hand")->trigger();
  view->setZoomFactor(1);
  view->centerOn(fitted);
  const QPointF before = shownCentre(view);
  const QPoint from = view->viewport()->rect().center();
  mouse.drag(from, from + QPoint(40, 30));
  const QPointF shift = shownCentre(view) - before;
  // The content follows the mouse, so the centre moves the other way: 40 pixels to the right at a
  // scale of 2 would move it by -20 units. The scale is read from the transform, which is what
  // turns pixels into scene units.
  EXPECT_NEAR(shift.x(), -40 / view->transform().m11(), 1e-9);
  EXPECT_NEAR(shift.y(), -30 / view->transform().m22(), 1e-9);
  EXPECT_TRUE(selected(item->outline()).empty());
  toolAction(tool, "&Edit")->trigger();
  // The counterpart of the loop above: the same click on point 3 does select it in edit mode,
  // which shows that the earlier clicks were aimed at a point.
  mouse.click(mouse.at(select->pointPosition(3, nullptr)).toPoint());
  EXPECT_EQ(selected(item->outline()), std::vector<int>{3});

  // In edit mode D and U zoom, other keys reach the later tools.
  auto* recorder = new KeyRecorder;
  // Added last, so it sees only the keys the tools before it let through. U and D must therefore
  // be missing from its list, and F5 alone arrives.
  e->scene()->addFunction(recorder);
  view->setZoomFactor(1);
  EXPECT_TRUE(sendKey(e->scene(), QEvent::KeyPress, Qt::Key_U));
  EXPECT_DOUBLE_EQ(view->currentZoom(), 2);
  EXPECT_TRUE(sendKey(e->scene(), QEvent::KeyPress, Qt::Key_D));
  EXPECT_DOUBLE_EQ(view->currentZoom(), 1);
  sendKey(e->scene(), QEvent::KeyPress, Qt::Key_F5);
  EXPECT_EQ(recorder->keys, QList<int>{Qt::Key_F5});
  e->scene()->removeFunction(recorder);
  delete recorder;

  // A scroll stays through edits of the same glyph until Reset.
  view->setZoomFactor(2);
  view->centerOn(fitted + QPointF(300, 200));
  const QPointF moved = shownCentre(view);
  selectPoints(item, {1, 2});
  // Compared exactly: changing the selection must not scroll at all, not even by a pixel.
  EXPECT_EQ(shownCentre(view), moved);
  EXPECT_DOUBLE_EQ(view->currentZoom(), 2);
  QMenu* menu = menuAt(e, {"&View"});
  ASSERT_NE(menu, nullptr);
  QAction* reset = nullptr;
  for (QAction* a : menu->actions())
    if (a->text() == "&Reset") reset = a;
  ASSERT_NE(reset, nullptr);
  reset->trigger();
  EXPECT_DOUBLE_EQ(view->currentZoom(), 1);
  EXPECT_NEAR(shownCentre(view).x(), fitted.x(), 1.0);
  EXPECT_NEAR(shownCentre(view).y(), fitted.y(), 1.0);
  reset->trigger();  // again on the fitted glyph
  EXPECT_NEAR(shownCentre(view).x(), fitted.x(), 1.0);

  // The next glyph is fitted once more.
  view->setZoomFactor(4);
  QAction* next = nullptr;
  for (QAction* a : menuAt(e, {"&Edit"})->actions())
    if (a->text() == "&Next") next = a;
  ASSERT_NE(next, nullptr);
  next->trigger();
  QApplication::processEvents();
  EXPECT_NE(item->glyphId(), gid);
  EXPECT_DOUBLE_EQ(view->currentZoom(), 1);
  EXPECT_NEAR(shownCentre(view).x(), fontBoxCentre().x(), 1.0);
  EXPECT_NEAR(shownCentre(view).y(), fontBoxCentre().y(), 1.0);
}

namespace {

// Carries only a scene position and no pressed button, so it stands for hovering. It reaches the
// scene's tools without moving the real pointer, and the scene has handled it when the call
// returns.
void moveMouse(QGraphicsScene* scene, const QPointF& p) {
  QGraphicsSceneMouseEvent event(QEvent::GraphicsSceneMouseMove);
  event.setScenePos(p);
  event.setButtons(Qt::NoButton);
  QApplication::sendEvent(scene, &event);
}

// Pixels of the grid's colour.
int gridPixels(const QImage& image, const QRect& within = {}) {
  const QRgb grid = QColor(Qt::blue).lighter(150).rgb();
  const QRect r = within.isNull() ? image.rect() : within;
  int n = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) n += (image.pixel(x, y) | 0xFF000000u) == grid;
  return n;
}

QImage viewPicture(QGraphicsView* view) { return view->viewport()->grab().toImage(); }

}  // namespace

TEST_F(GlyphTools, GridLabelsOnlyWhereAStepIsTallerThanFiftyPoints) {
  // One scene unit is s pixels; 50 points are 66.7 pixels at 96 dpi.
  QGraphicsView view;
  QVYRffGraphicsCoordinateGrid grid;
  for (auto [scale, labelled] : {std::pair{100.0, true}, std::pair{50.0, false}}) {
    // Three grid steps and one more pixel for the closing line: 301 pixels a side at scale 100 and
    // 151 at scale 50.
    QImage image(int(3 * scale) + 1, int(3 * scale) + 1, QImage::Format_ARGB32);
    // 3780 dots per metre are 96 dpi (3780 x 0.0254 = 96.01). A step of 100 pixels is then above
    // the limit of 66.7 and one of 50 below it.
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(scale, scale);
    grid.paint(&painter, QRectF(0, 0, 3, 3), reinterpret_cast<QVYRGraphicsEditorView*>(&view));
    grid.paint(&painter, QRectF(0, 0, 3, 3), nullptr);  // nothing without a view
    // Painting has to be finished before the pixels are read.
    painter.end();
    // Away from the lines only the labels have the grid's colour.
    int off = 0, on = 0;
    const QRgb colour = QColor(Qt::blue).lighter(150).rgb();
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        // Leaves out a narrow band around every multiple of the step. At scale 100 the columns 99,
        // 100 and 101 count as line, since 99 > 98 and 1 < 2, while 98 and 102 do not.
        const bool line = std::fmod(x, scale) < 2 || std::fmod(x, scale) > scale - 2 || std::fmod(y, scale) < 2 ||
                          std::fmod(y, scale) > scale - 2;
        const QRgb px = image.pixel(x, y) | 0xFF000000u;
        if (line)
          on += px == colour;
        else
          off += px != 0xFFFFFFFFu;  // the labels' text, smoothed
      }
    EXPECT_GT(on, 0) << scale;
    // Smoothed text has many shades, so off the lines any pixel that is not white counts. At scale
    // 50 a single stray pixel is enough to fail.
    EXPECT_EQ(off > 0, labelled) << scale;
    if (labelled)
      EXPECT_TRUE(image.save(QString::fromStdString(quilltest::outputDir() + "/chartools_grid_labels.png")));
  }
}

TEST_F(GlyphTools, CrossHairsGridMeterAndMagnifierAttachToTheEditor) {
  QVYRffFile* file = open("DejaVuSans.ttf");
  ASSERT_NE(file, nullptr);
  QuillCharacterMainWindow* e = editor(file, gidOf(file, 'H'));
  ASSERT_NE(e, nullptr);
  e->show();
  QApplication::processEvents();
  QVYRGraphicsEditorScene* scene = e->scene();
  auto* hairs = new QVYRFuncCrossHairs;
  auto* coords = new QVYRffFuncCoordinates(e->characterItem());
  auto* magnifier = new QVYRffFuncDockView;
  scene->addFunction(hairs);
  scene->addFunction(coords);
  scene->addFunction(magnifier);
  QApplication::processEvents();

  // The switches, all off, in View > Coordinates and the View tool bar.
  QMenu* menu = menuAt(e, {"&View", "C&oordinates"});
  ASSERT_NE(menu, nullptr);
  QStringList texts;
  for (QAction* a : menu->actions()) {
    texts << a->text();
    EXPECT_TRUE(a->isCheckable() && !a->isChecked()) << a->text().toStdString();
    EXPECT_EQ(iconName(a), "switch");
  }
  // The entries come in the order the tools were added: the cross hairs first, then the two
  // switches of the coordinates tool.
  EXPECT_EQ(texts, QStringList({"Cross Hairs", "&Mouse Meter", "&Grid"}));
  QToolBar* bar = toolBar(e, "View");
  ASSERT_NE(bar, nullptr);
  // Menu and tool bar share the same QAction objects, so a switch cannot show different states in
  // the two places.
  for (QAction* a : menu->actions()) EXPECT_TRUE(bar->actions().contains(a));
  auto action = [&](const QString& text) {
    for (QAction* a : menu->actions())
      if (a->text() == text) return a;
    return static_cast<QAction*>(nullptr);
  };
  // With its switches off a tool asks for no events; each switch that needs the mouse raises the
  // mask when it is turned on.
  EXPECT_EQ(hairs->eventMask(), 0);
  EXPECT_EQ(coords->eventMask(), 0);
  // Looked up afresh on each call, because the label disappears when the coordinates tool is
  // detached, and a kept pointer would then dangle.
  auto label = [&] {
    for (QLabel* l : e->statusBar()->findChildren<QLabel*>())
      if (l->objectName().startsWith("mousePositionLabel")) return l;
    return static_cast<QLabel*>(nullptr);
  };
  ASSERT_NE(label(), nullptr);
  EXPECT_FALSE(label()->isVisible());

  // The mouse meter: scene position, 150 per step, and font units.
  action("&Mouse Meter")->trigger();
  EXPECT_EQ(coords->eventMask(), 0x0F);
  EXPECT_TRUE(label()->isVisible());
  moveMouse(scene, QPointF(12.5, -3.25));
  QVYRffCharacterItem* item = e->characterItem();
  double fx = 0, fy = 0;
  const QPointF local = item->mapFromScene(QPointF(12.5, -3.25));
  // The qualified name picks the character's transform, since a graphics item has a transform() of
  // its own.
  item->QVYRffCharacter::transform().toFont(local.x(), local.y(), &fx, &fy);
  double bx = 0, by = 0;  // and back again
  item->QVYRffCharacter::transform().toDevice(fx, fy, &bx, &by);
  EXPECT_NEAR(item->mapToScene(QPointF(bx, by)).x(), 12.5, 1e-6);
  // The middle pair is the scene position times 150: 12.5 gives 1875.0 and -3.25 gives -487.5,
  // with the sign of y kept.
  EXPECT_EQ(label()->text(), QString("12.500 -3.250 | 1875.0 -487.5 | %1 %2").arg(fx, 0, 'f', 1).arg(fy, 0, 'f', 1));
  // fx starts at 0, so this rules out a conversion that wrote nothing.
  EXPECT_NE(fx, 0);

  // The grid: switched on, off and on again; twice on changes nothing.
  QVYRGraphicsEditorView* view = e->characterView();
  view->setZoomFactor(1);
  const QPointF fitted = shownCentre(view);
  // The baseline: nothing else in the view has the grid's colour, so the pixels counted later
  // belong to the grid.
  EXPECT_EQ(gridPixels(viewPicture(view)), 0);
  action("&Grid")->trigger();
  ASSERT_TRUE(coords->isGridOn());
  EXPECT_TRUE(scene->backgroundItems().contains(coords->grid()));
  const QImage withGrid = viewPicture(view);
  EXPECT_GT(gridPixels(withGrid), 200);
  coords->showGrid(false);
  EXPECT_EQ(gridPixels(viewPicture(view)), 0);
  coords->showGrid(true);
  coords->showGrid(true);
  EXPECT_TRUE(action("&Grid")->isChecked());
  // The whole picture has to match the first one, so a grid drawn twice or shifted would show.
  EXPECT_EQ(viewPicture(view), withGrid);
  e->grab().save(QString::fromStdString(quilltest::outputDir() + "/chartools_grid.png"));
  view->setZoomFactor(1.0 / 16);  // a step of some 35 pixels: no labels
  view->centerOn(fitted);
  e->grab().save(QString::fromStdString(quilltest::outputDir() + "/chartools_grid_unlabelled.png"));
  // Back to the zoom and centre from before, as the pixel checks below expect the glyph at its
  // fitted size.
  view->setZoomFactor(1);
  view->centerOn(fitted);

  // The cross hairs follow the mouse in front of the glyph.
  action("Cross Hairs")->trigger();
  EXPECT_EQ(hairs->eventMask(), 0x02);
  ASSERT_TRUE(scene->foregroundItems().contains(hairs->crossHairs()));
  const QPointF centre = shownCentre(view);
  moveMouse(scene, centre);
  EXPECT_EQ(hairs->crossHairs()->pos(), centre);
  const QImage crossed = viewPicture(view);
  const QPoint c = view->mapFromScene(centre);
  // Sampled near the top and the left edge, far from the crossing, so each hair must span the
  // view. The check after switching off shows that the black came from the hairs.
  EXPECT_EQ(crossed.pixelColor(c.x(), 5), QColor(Qt::black));
  EXPECT_EQ(crossed.pixelColor(5, c.y()), QColor(Qt::black));
  e->grab().save(QString::fromStdString(quilltest::outputDir() + "/chartools_cross_hairs.png"));
  action("Cross Hairs")->trigger();
  EXPECT_NE(viewPicture(view).pixelColor(c.x(), 5), QColor(Qt::black));

  // The magnifier follows the mouse while its panel is shown.
  auto* dock = e->findChild<QVYRffGraphicsEditorDockView*>();
  ASSERT_NE(dock, nullptr);
  EXPECT_EQ(dock->windowTitle(), "Magnifying View");
  EXPECT_EQ(e->dockWidgetArea(dock), Qt::RightDockWidgetArea);
  EXPECT_EQ(dock->features(), QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
  EXPECT_EQ(dock->minimumSize(), QSize(160, 160));
  EXPECT_EQ(dock->maximumSize(), QSize(320, 320));
  QVYRffCharacterView* lens = dock->view();
  ASSERT_NE(lens, nullptr);
  EXPECT_FALSE(lens->isInteractive());
  EXPECT_EQ(lens->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_DOUBLE_EQ(lens->currentZoom(), 10);
  EXPECT_EQ(magnifier->eventMask(), 0x02);
  const QPointF spot = item->mapToScene(item->charBoxRect()).boundingRect().center();
  moveMouse(scene, spot);
  EXPECT_NEAR(shownCentre(lens).x(), spot.x(), 0.2);
  EXPECT_NEAR(shownCentre(lens).y(), spot.y(), 0.2);
  dock->toggleViewAction()->trigger();
  ASSERT_TRUE(dock->isHidden());
  EXPECT_EQ(magnifier->eventMask(), 0);
  // The mouse moves by 0.5 while the tolerance is 0.2, so a lens that still followed would be
  // noticed. The same move is repeated once the panel is back, and then it must count.
  moveMouse(scene, spot + QPointF(0.5, 0.5));
  EXPECT_NEAR(shownCentre(lens).x(), spot.x(), 0.2);
  dock->toggleViewAction()->trigger();
  moveMouse(scene, spot + QPointF(0.5, 0.5));
  EXPECT_NEAR(shownCentre(lens).x(), spot.x() + 0.5, 0.2);
  moveMouse(scene, item->mapToScene(item->glyphRect().topLeft()));  // a corner of the H
  e->grab().save(QString::fromStdString(quilltest::outputDir() + "/chartools_magnifier.png"));

  // Detaching takes the grid and the label away.
  const auto* gridItem = coords->grid();
  scene->removeFunction(coords);
  EXPECT_EQ(coords->grid(), nullptr);
  EXPECT_FALSE(scene->backgroundItems().contains(gridItem));
  EXPECT_EQ(label(), nullptr);
  EXPECT_EQ(gridPixels(viewPicture(view)), 0);
  delete coords;
  scene->removeFunction(magnifier);
  // No events are processed in between, so the dock must be gone from the window as soon as the
  // call returns.
  EXPECT_EQ(e->findChild<QVYRffGraphicsEditorDockView*>(), nullptr);
  delete magnifier;
}

TEST_F(GlyphTools, PointListDockFollowsTheGlyphAndShowsNoNode) {
  QVYRffFile* file = open("DejaVuSans.ttf");
  ASSERT_NE(file, nullptr);
  QuillCharacterMainWindow* e = editor(file, gidOf(file, 'H'));
  ASSERT_NE(e, nullptr);
  auto* tool = new QVYRffFuncPointList;
  e->scene()->addFunction(tool);
  EXPECT_EQ(tool->eventMask(), 0);
  // Found by its title, because the class alone does not tell it from other docks of the same
  // type.
  QVYRffDockWidget* dock = nullptr;
  for (auto* d : e->findChildren<QVYRffDockWidget*>())
    if (d->windowTitle() == "Point List") dock = d;
  ASSERT_NE(dock, nullptr);
  EXPECT_EQ(e->dockWidgetArea(dock), Qt::RightDockWidgetArea);
  EXPECT_EQ(tool->currentNode(), nullptr);  // the font document offers none
  EXPECT_FALSE(dock->gridView()->xnode().isValid());
  // The panel takes whatever node the tool announces, and the next glyph's.
  QVYRffNode* someNode = window->fileNodes().first();
  // The signal is emitted from outside, since the tool itself has no node to announce here. This
  // tests the path from signal to panel by itself.
  emit tool->pointListNodeChanged(someNode);
  EXPECT_EQ(dock->gridView()->xnode().node(), someNode);
  QAction* next = nullptr;
  for (QAction* a : menuAt(e, {"&Edit"})->actions())
    if (a->text() == "&Next") next = a;
  ASSERT_NE(next, nullptr);
  next->trigger();
  // The node set by hand must not survive the change of glyph: the panel is emptied because the
  // next glyph offers no node either.
  EXPECT_FALSE(dock->gridView()->xnode().isValid());
  e->scene()->removeFunction(tool);
  // Searched again from nothing, as the old pointer says nothing about whether the dock still
  // exists.
  dock = nullptr;
  for (auto* d : e->findChildren<QVYRffDockWidget*>())
    if (d->windowTitle() == "Point List") dock = d;
  EXPECT_EQ(dock, nullptr);
  delete tool;
}

}  // namespace chartools_view_test
