// The glyph editor's selection tools: the selection modes with picking by
// click, double click and rubber band, and the quick mode that drags the
// selection with the mouse and moves it with the arrow keys.
#pragma once

#include <QActionGroup>

#include "glypheditor/tools/transformtools.h"

struct kxb;


class QVYRffFuncCharSelect : public QVYRffFuncCharCommands {
  Q_OBJECT

 public:
  // Bits of the gesture state.
  // PassedOn: the press went on to the tools after this one, and so does its release.
  enum : unsigned { Clicking = 0x1, DoubleClicking = 0x2, Banding = 0x4, Toggling = 0x8, PassedOn = 0x10 };

  explicit QVYRffFuncCharSelect(QVYRffCharacterItem* item, QVYRGraphicsEditorScene* scene = nullptr,
                                QObject* parent = nullptr);
  void itemChanged(QVYRGraphicsEditorItem* item, const QRectF& oldRect) override;
  void updateMainWindow(QVYRGraphicsEditorMainWindow* window, bool remove) override;
  // The views show the rubber band while one is being dragged.
  void updateViewAttributes(QVYRGraphicsEditorView* view, bool remove) override;
  // A click picks a point (Shift toggles it) or starts a rubber band; a
  // press the selection keeps goes on to the tools after this one.
  void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
  // The band's points replace the selection, or with Shift change state.
  void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
  // Picks the nearest contour at any distance.
  void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;
  // Checks the mode action of the outline's selection mode.
  void syncModeActions();
  unsigned gestureState() const { return state; }
  QAction* modeAction(int mode) const { return modeActions.value(mode - 1); }
  QAction* selectAllAction() const { return selectAll; }

 public slots:
  void setSelectionMode(QAction* action);

 private:
  // A left press with no modifier or Shift alone starts a gesture of a
  // kind, toggling with Shift; any other press is ignored (false).
  bool startGesture(QGraphicsSceneMouseEvent* event, unsigned kind);
  unsigned state = 0;
  QActionGroup* group = nullptr;
  QList<QAction*> modeActions;
  QAction* selectAll = nullptr;
};

class QVYRffFuncCharQuickMode : public QVYRffFuncCharTransform {
  Q_OBJECT

 public:
  explicit QVYRffFuncCharQuickMode(QVYRffCharacterItem* item, QVYRGraphicsEditorScene* scene = nullptr,
                                   QObject* parent = nullptr);
  ~QVYRffFuncCharQuickMode() override;
  // Leaving point mode switches "Shift Smooth" off.
  void itemChanged(QVYRGraphicsEditorItem* item, const QRectF& oldRect) override;
  void attachToScene(bool remove) override;
  void updateMainWindow(QVYRGraphicsEditorMainWindow* window, bool remove) override;
  // The arrow keys move the selection by 1, 10 (Shift) or 0.1 (Alt) units.
  void keyPressEvent(QKeyEvent* event) override;
  void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
  void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
  void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
  // Moves the selected points by the matrix in outline units, smoothly
  // with QVYROutline::ShiftSmooth among the move options.
  QVYROutline* editOutline(QVYROutline* outline) override;
  QAction* shiftSmoothAction() const { return commands.value(0); }
  QAction* quickModeAction() const { return commands.value(1); }
  unsigned moveOptions() const { return options; }
  bool isDragging() const { return dragOutline != nullptr; }

 public slots:
  void updateActivity();

 private:
  bool smooth() const;
  void takeMoveOptions();
  void dropSnapshot();
  bool armed = false;
  kxb* snapshot = nullptr;
  QVYROutline* dragOutline = nullptr;
  unsigned options = 0;
};
