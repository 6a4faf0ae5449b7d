// Orientation aids any graphics editor window may attach to its scene: the
// cross hairs through the mouse, the coordinate grid behind the glyph with
// the mouse meter in the status bar, and the magnifying view, a dock that
// shows the scene tenfold around the mouse.
#pragma once

#include <QDockWidget>
#include <QPointF>
#include <QString>

#include "glypheditor/characterfunction.h"
#include "glyphmodel/editorfunction.h"
#include "glyphmodel/editoritems.h"
#include "nodes/qvyrff.h"

class QVYRffCharacterView;

class QVYRFuncCrossHairs : public QVYRGraphicsEditorFunction, public QVYRff {
  Q_OBJECT

 public:
  explicit QVYRFuncCrossHairs(QVYRGraphicsEditorScene* scene = nullptr, QObject* parent = nullptr);
  ~QVYRFuncCrossHairs() override;
  void attachToScene(bool remove) override;
  void updateMainWindow(QVYRGraphicsEditorMainWindow* window, bool remove) override;
  void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
  QVYRGraphicsCrossHairs* crossHairs() const { return item; }
  bool isOn() const { return state & 0x2; }

 public slots:
  void activate(bool on);

 private:
  QVYRGraphicsCrossHairs* item = nullptr;
  int state = 1;  // 1 off, 3 on; doubles as the action's flags
};

// Dashed lines at every scene unit and, once a unit is more than 50 points
// tall on the device, "(x,y)" at every crossing.
class QVYRffGraphicsCoordinateGrid : public QVYRGraphicsEditorGroundItem {
 public:
  void paint(QPainter* painter, const QRectF& exposed, QVYRGraphicsEditorView* view) override;
};

class QVYRffFuncCoordinates : public QVYRffCharacterFunction {
  Q_OBJECT

 public:
  explicit QVYRffFuncCoordinates(QVYRffCharacterItem* item, QVYRGraphicsEditorScene* scene = nullptr,
                                 QObject* parent = nullptr);
  ~QVYRffFuncCoordinates() override;
  void attachToScene(bool remove) override;
  void updateMainWindow(QVYRGraphicsEditorMainWindow* window, bool remove) override;
  void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;
  void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
  void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
  void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
  QVYRffGraphicsCoordinateGrid* grid() const { return gridItem; }
  bool isGridOn() const { return gridState & 0x2; }
  bool isMouseMeterOn() const { return meterState & 0x2; }
  // The meter's text for a scene position.
  QString meterText(const QPointF& scenePos) const;

 signals:
  void mousePositionChanged(QString text);

 public slots:
  void showGrid(bool on);
  void showMouseMeter(bool on);

 private:
  void measure(QGraphicsSceneMouseEvent* event);
  QVYRffGraphicsCoordinateGrid* gridItem = nullptr;
  int gridState = 1;   // 1 off, 3 on
  int meterState = 1;  // 1 off, 3 on
};

// The magnifier's panel: a character view of the scene at zoom 10, not
// interactive, without scroll bars, 160 to 320 pixels each way.
class QVYRffGraphicsEditorDockView : public QDockWidget {
  Q_OBJECT

 public:
  explicit QVYRffGraphicsEditorDockView(const QString& title, QWidget* parent = nullptr,
                                        Qt::WindowFlags flags = Qt::WindowFlags());
  // Shows the scene in the panel's view, made on the first call.
  QVYRffCharacterView* showScene(QGraphicsScene* scene);
  QVYRffCharacterView* view() const { return shown; }

 private:
  QVYRffCharacterView* shown = nullptr;
};

class QVYRffFuncDockView : public QVYRGraphicsEditorFunction, public QVYRff {
  Q_OBJECT

 public:
  explicit QVYRffFuncDockView(QVYRGraphicsEditorScene* scene = nullptr, QObject* parent = nullptr);
  void updateMainWindow(QVYRGraphicsEditorMainWindow* window, bool remove) override;
  void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;

 signals:
  void mouseMoved(QPointF scenePos);

 public slots:
  void toggleMouseMoveActivity(bool on);
};
