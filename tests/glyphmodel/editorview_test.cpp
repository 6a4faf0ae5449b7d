// The graphics editor view: zoom over a base matrix in millimetres, the
// zoom clamps, the rubber band while the contents scroll, single scene
// connections and forgetting a deleted scene; the cross hairs, ground item
// upkeep of functions and the transformation frame's handles.
#include <gtest/gtest.h>

#include <QGraphicsRectItem>
#include <QPainter>
#include <QRubberBand>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

#include "glyphmodel/editorfunction.h"
#include "glyphmodel/editoritems.h"
#include "glyphmodel/editorscene.h"
#include "glyphmodel/editorview.h"
#include "tests/nodes/apptesting.h"
#include "tests/outlinemodel/recordingdevice.h"

namespace editorview_test {

namespace {

auto* const environment = ::testing::AddGlobalTestEnvironment(new quilltest::ApplicationEnvironment);

// Counts how often views ask it to adjust them.
class ViewWatcher : public QVYRGraphicsEditorFunction {
 public:
  using QVYRGraphicsEditorFunction::QVYRGraphicsEditorFunction;
  void updateViewAttributes(QVYRGraphicsEditorView*, bool remove) override { ++(remove ? removed : added); }
  int added = 0, removed = 0;
};

// Counts the removals views tell it of, past its own end.
class RemovalWatcher : public QVYRGraphicsEditorFunction {
 public:
  void updateViewAttributes(QVYRGraphicsEditorView*, bool remove) override { told += remove; }
  static int told;
};
int RemovalWatcher::told = 0;

class Counted : public QVYRGraphicsCrossHairs {
 public:
  Counted() { ++alive; }
  ~Counted() override { --alive; }
  static int alive;
};
int Counted::alive = 0;

}  // namespace

TEST(EditorView, ZoomOverTheBaseMatrix) {
  QVYRGraphicsEditorScene scene;
  QVYRGraphicsEditorView view(&scene);
  EXPECT_TRUE(view.transform().isIdentity());
  EXPECT_EQ(view.focusPolicy(), Qt::StrongFocus);
  view.setZoomPercent(250);
  EXPECT_DOUBLE_EQ(view.transform().m11(), 2.5);
  view.setZoom("50");
  EXPECT_DOUBLE_EQ(view.transform().m11(), 0.5);
  view.setZoom("half");
  EXPECT_DOUBLE_EQ(view.transform().m11(), 0.5);

  view.setZoomFactor(1);
  ASSERT_EQ(view.viewport()->logicalDpiX(), 96);
  view.setBaseMatrix(0, 0, 150, -150);
  EXPECT_NEAR(view.transform().m11(), 566.929, 1e-3);
  EXPECT_NEAR(view.transform().m22(), -566.929, 1e-3);
  EXPECT_DOUBLE_EQ(view.currentZoom(), 1);
  double dx, dy, sx, sy;
  view.setBaseMatrix(10, 20, 2, -3);
  view.baseMatrix(dx, dy, sx, sy);
  EXPECT_NEAR(dx, 10, 1e-9);
  EXPECT_NEAR(dy, 20, 1e-9);
  EXPECT_NEAR(sx, 2, 1e-9);
  EXPECT_NEAR(sy, -3, 1e-9);
  view.setZoomFactor(3);
  EXPECT_NEAR(view.currentZoom(), 3, 1e-12);

  view.setBaseMatrix(0, 0, 25.4 / 96, 25.4 / 96);  // one pixel a unit
  view.setZoomFactor(40);
  view.zoomTo(nullptr, false);
  EXPECT_DOUBLE_EQ(view.currentZoom(), 64);
  view.setZoomFactor(0.02);
  view.zoomTo(nullptr, true);
  EXPECT_DOUBLE_EQ(view.currentZoom(), 1.0 / 64);
  view.setZoomFactor(1);
  const QRectF empty(5, 5, 0, 10);
  view.zoomTo(&empty, true);
  EXPECT_DOUBLE_EQ(view.currentZoom(), 0.5);

  // A rectangle twice as wide as the visible area and half as high halves the zoom.
  scene.setSceneRect(-5000, -5000, 10000, 10000);
  view.resize(400, 300);
  view.setZoomFactor(1);
  const QRectF visible = view.mapToScene(QRect(QPoint(0, 0), view.maximumViewportSize())).boundingRect();
  const QRectF wide(100, 100, visible.width() * 2, visible.height() / 2);
  view.zoomTo(&wide, false);
  EXPECT_NEAR(view.currentZoom(), 0.5, 1e-9);
}

TEST(EditorView, RubberBandFollowsScrolling) {
  QVYRGraphicsEditorScene scene;
  scene.setSceneRect(0, 0, 3000, 3000);
  QVYRGraphicsEditorView view(&scene);
  view.resize(300, 300);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  QTest::mousePress(view.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(120, 100));
  EXPECT_EQ(view.pressPoint(), QPoint(120, 100));
  view.showRubberBand(true);
  QRubberBand* band = view.rubberBand();
  ASSERT_NE(band, nullptr);
  view.showRubberBand(true);
  EXPECT_EQ(view.rubberBand(), band);
  EXPECT_EQ(view.viewport()->findChildren<QRubberBand*>().size(), 1);

  // The contents scroll 50 pixels down and right: the press point moves
  // up and left with them.
  view.horizontalScrollBar()->setValue(view.horizontalScrollBar()->value() + 50);
  view.verticalScrollBar()->setValue(view.verticalScrollBar()->value() + 50);
  EXPECT_EQ(view.pressPoint(), QPoint(70, 50));
  QTest::mouseMove(view.viewport(), QPoint(30, 20));
  EXPECT_EQ(band->geometry(), QRect(QPoint(70, 50), QPoint(30, 20)).normalized());
  QTest::mouseRelease(view.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(30, 20));
  view.showRubberBand(false);
  EXPECT_EQ(view.rubberBand(), nullptr);
}

TEST(EditorView, SceneConnectionsAreSingleAndEndWithTheScene) {
  auto* scene = new QVYRGraphicsEditorScene;
  QVYRGraphicsEditorView view(scene);
  view.connectScene();
  view.setScene(scene);
  auto* fn = new ViewWatcher(nullptr);
  scene->addFunction(fn);
  EXPECT_EQ(fn->added, 1);
  fn->notifyFunctionChanged();
  EXPECT_EQ(fn->added, 2);
  // A view of another scene is not told.
  QVYRGraphicsEditorScene other;
  QVYRGraphicsEditorView elsewhere(&other);
  elsewhere.setScene(scene);
  elsewhere.setScene(&other);
  fn->notifyFunctionChanged();
  EXPECT_EQ(fn->added, 3);
  delete scene;
  EXPECT_EQ(view.scene(), nullptr);
  EXPECT_EQ(elsewhere.scene(), &other);
}

TEST(EditorView, ViewOwningItsSceneHearsNothingFromItsEnd) {
  RemovalWatcher::told = 0;
  auto* view = new QVYRGraphicsEditorView;
  auto* scene = new QVYRGraphicsEditorScene(view);
  view->setScene(scene);
  auto* first = new RemovalWatcher;
  scene->addFunction(first);
  scene->removeFunction(first);
  delete first;
  EXPECT_EQ(RemovalWatcher::told, 1);
  // The scene goes with the view's children, after the view's own part has
  // ended: the functions it detaches then are not announced to the view.
  scene->addFunction(new RemovalWatcher);
  delete view;
  EXPECT_EQ(RemovalWatcher::told, 1);
}

TEST(EditorView, GroundItemsPaintedBehindAndAbove) {
  QVYRGraphicsEditorScene scene;
  scene.setSceneRect(0, 0, 100, 100);
  auto* hairs = new QVYRGraphicsCrossHairs;
  hairs->setPosition(QPointF(30, 40));
  scene.addForegroundItem(hairs);
  QVYRGraphicsEditorView view(&scene);
  view.resize(200, 200);
  QImage image(200, 200, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  view.render(&p);
  p.end();
  // Two thin lines cross the white picture: long runs of grey in a row and a column.
  int rows = 0, columns = 0;
  for (int y = 0; y < 200; ++y) {
    int dark = 0;
    for (int x = 0; x < 200; ++x) dark += qGray(image.pixel(x, y)) < 250;
    rows += dark > 100;
  }
  for (int x = 0; x < 200; ++x) {
    int dark = 0;
    for (int y = 0; y < 200; ++y) dark += qGray(image.pixel(x, y)) < 250;
    columns += dark > 100;
  }
  EXPECT_GE(rows, 1);
  EXPECT_GE(columns, 1);
  EXPECT_LE(rows + columns, 8);

  // Without painter or view nothing is drawn.
  quilltest::Device device;
  QPainter recorder(&device);
  hairs->paint(&recorder, QRectF(0, 0, 10, 10), nullptr);
  hairs->paint(nullptr, QRectF(0, 0, 10, 10), &view);
  hairs->paint(&recorder, QRectF(0, 0, 100, 100), &view);
  recorder.end();
  ASSERT_EQ(device.engine.lines.size(), 2u);
  EXPECT_EQ(device.engine.lines[0].line, QLineF(0, 40, 100, 40));
  EXPECT_EQ(device.engine.lines[1].line, QLineF(30, 0, 30, 100));
}

TEST(EditorFunctionFittings, GroundItemsAndParameters) {
  QVYRGraphicsEditorScene scene;
  ViewWatcher fn(nullptr);
  Counted* item = nullptr;
  fn.updateGroundItem(&scene, true, item, true, true);
  EXPECT_EQ(item, nullptr);
  fn.updateGroundItem(&scene, false, item, true, true);
  Counted* first = item;
  fn.updateGroundItem(&scene, false, item, false, false);
  EXPECT_EQ(item, first);
  EXPECT_EQ(Counted::alive, 1);
  EXPECT_TRUE(scene.foregroundItems().isEmpty());
  EXPECT_EQ(scene.backgroundItems().size(), 1);
  EXPECT_FALSE(item->isEnabled());
  fn.updateGroundItem(&scene, true, item, false, false);
  EXPECT_EQ(item, nullptr);
  EXPECT_EQ(Counted::alive, 0);
  EXPECT_TRUE(scene.backgroundItems().isEmpty());

  EXPECT_TRUE(QVYRGraphicsEditorFunction::parameterEquals(2.5, 2.5));
  EXPECT_FALSE(QVYRGraphicsEditorFunction::parameterEquals(7L, 8L));
}

TEST(AffineHandles, WhereTheFrameIsGrabbed) {
  const QRectF frame(0, 0, 300, 300);
  const struct {
    QPointF p;
    int handle;
  } cases[] = {
      {{0, 0}, 2},     {{150, 0}, 6},    {{150, 150}, 0}, {{100, 150}, 1},  {{0, 150}, 7},   {{300, 300}, 5},
      {{-40, 0}, -1},  {{300, 0}, 3},    {{0, 300}, 4},   {{60, 0}, 10},    {{240, 0}, 11},  {{60, 300}, 16},
      {{240, 300}, 17}, {{150, 300}, 9}, {{300, 150}, 8}, {{0, 60}, 12},    {{300, 60}, 13}, {{0, 240}, 14},
      {{300, 240}, 15}, {{150, 400}, -1}, {{340, 0}, -1}, {{150, 30}, 6},   {{100, 100}, 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(affineHandleAt(frame, 30, 30, c.p), c.handle) << c.p.x() << "," << c.p.y();
}

}  // namespace editorview_test
