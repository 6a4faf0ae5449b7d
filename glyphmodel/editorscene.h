// The scene of a graphics editor: besides its QGraphicsItems it holds the
// editor's tools (functions, which receive its key and mouse events by their
// event masks and fit themselves into the main window), the ground items
// its views paint behind and above the items, and the undo and redo stores
// every function of the scene shares.
#pragma once

#include <QGraphicsScene>
#include <QList>
#include <QRectF>

#include "glyphmodel/editoritems.h"
#include "glyphmodel/undostore.h"

class QAction;
class QGraphicsSceneMouseEvent;
class QGraphicsView;
class QKeyEvent;
class QPainter;
class QVYRGraphicsEditorFunction;
class QVYRGraphicsEditorMainWindow;
class QVYRGraphicsEditorView;

class QVYRGraphicsEditorScene : public QGraphicsScene {
  Q_OBJECT

 public:
  // Event mask bits of the functions.
  enum EventBits {
    DoubleClickBit = 0x01,
    MouseMoveBit = 0x02,
    MousePressBit = 0x04,
    MouseReleaseBit = 0x08,
    KeyPressBit = 0x10,
    KeyReleaseBit = 0x20,
  };

  explicit QVYRGraphicsEditorScene(QObject* parent = nullptr);
  // Detaches and deletes every function, then the ground items.
  ~QVYRGraphicsEditorScene() override;

  // Attaching reparents the function to the scene, gives it the next id and
  // announces it; a function of another scene leaves that one first.
  void addFunction(QVYRGraphicsEditorFunction* fn);
  // Announces the detach, then detaches; the function is not deleted.
  void removeFunction(QVYRGraphicsEditorFunction* fn);
  // The attached functions in attach order (the order events reach them).
  QList<QVYRGraphicsEditorFunction*> functions() const;

  void addEditorItem(QVYRGraphicsEditorItem* item);
  // The scene takes the item over; an item of a scene leaves it first.
  void addBackgroundItem(QVYRGraphicsEditorGroundItem* item);
  void addForegroundItem(QVYRGraphicsEditorGroundItem* item);
  // Takes the item out of both lists without deleting it.
  void removeGroundItem(QVYRGraphicsEditorGroundItem* item);
  const QList<QVYRGraphicsEditorGroundItem*>& backgroundItems() const { return background; }
  const QList<QVYRGraphicsEditorGroundItem*>& foregroundItems() const { return foreground; }
  void paintBackground(QVYRGraphicsEditorView* view, QPainter* painter, const QRectF& rect);
  void paintForeground(QVYRGraphicsEditorView* view, QPainter* painter, const QRectF& rect);

  // An editor item finished a change covering oldRect (item coordinates).
  void itemChanged(QVYRGraphicsEditorItem* item, const QRectF& oldRect);
  // The items' bounding rect united with rect, or the minimum rectangle.
  virtual void updateSceneRect(const QRectF& rect);
  void fitSceneRect();
  static QRectF minimumSceneRect() { return QRectF(0, 0, 1, 1); }

  void updateMainWindow(QVYRGraphicsEditorMainWindow* window, bool remove);
  // Asks the functions in order; 0 and 0x4000 go on, any other answer stops.
  // window is the main window as the functions' dialogs' parent.
  int queryClose(QWidget* window, bool several);

  QGraphicsView* viewOf(QGraphicsSceneMouseEvent* event) const;
  // Screen pixels as scene units in the view of the event.
  qreal sceneLength(QGraphicsSceneMouseEvent* event, int pixels) const;

  int nextFunctionId() { return ++functionCounter; }
  int sceneNumber() const { return number; }
  QVYRUndoStore* undoStore() { return &undo; }
  QVYRUndoStore* redoStore() { return &redo; }

 signals:
  // Attached or changed (false), being detached (true).
  void functionChanged(QVYRGraphicsEditorFunction* fn, bool remove);
  void groundChanged(QVYRGraphicsEditorGroundItem* item);

 public slots:
  // Unchecks the other actions of a checked action's group.
  void toggleGroupAction(QAction* action);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
  void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
  void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
  void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;

 private:
  // Offers the event to the functions whose mask has bit, in order, until
  // one accepts it; true when one did.
  template <class Event, class Handler>
  bool dispatch(Event* event, int bit, Handler handler);
  void addGroundItem(QList<QVYRGraphicsEditorGroundItem*>& list, QVYRGraphicsEditorGroundItem* item);

  int number = 0;
  int functionCounter = 0;
  QList<QVYRGraphicsEditorGroundItem*> background;
  QList<QVYRGraphicsEditorGroundItem*> foreground;
  QVYRUndoStore undo;
  QVYRUndoStore redo;
};
