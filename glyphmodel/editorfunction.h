// The base of every tool of a graphics editor: a QObject attached to one
// editor scene that receives the scene events its mask selects, hears of
// item changes, adjusts the views and fits itself into the main window,
// answers the close query, keeps its settings and takes part in undo and
// redo through the scene's stores. Every operation has a neutral default.
#pragma once

#include <QMap>
#include <QObject>
#include <QRectF>
#include <QString>

class QAction;
class QGraphicsSceneMouseEvent;
class QKeyEvent;
class QVYRGraphicsEditorItem;
class QVYRGraphicsEditorMainWindow;
class QVYRGraphicsEditorScene;
class QVYRGraphicsEditorView;
class QVYRUndoStore;
class QWidget;

class QVYRGraphicsEditorFunction : public QObject {
  Q_OBJECT

 public:
  // With a scene the function is attached at once, inside this constructor,
  // where a subclass's overrides are not in effect yet.
  QVYRGraphicsEditorFunction(QVYRGraphicsEditorScene* scene, QObject* parent);
  explicit QVYRGraphicsEditorFunction(QObject* parent = nullptr);
  ~QVYRGraphicsEditorFunction() override;

  virtual void itemChanged(QVYRGraphicsEditorItem* item, const QRectF& oldRect);
  // After attaching (false) and while detaching (true).
  virtual void attachToScene(bool remove);
  virtual void updateViewAttributes(QVYRGraphicsEditorView* view, bool remove);
  virtual void updateMainWindow(QVYRGraphicsEditorMainWindow* window, bool remove);
  // The event handlers accept the event.
  virtual void keyPressEvent(QKeyEvent* event);
  virtual void keyReleaseEvent(QKeyEvent* event);
  virtual void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event);
  virtual void mouseMoveEvent(QGraphicsSceneMouseEvent* event);
  virtual void mousePressEvent(QGraphicsSceneMouseEvent* event);
  virtual void mouseReleaseEvent(QGraphicsSceneMouseEvent* event);
  // 0 nothing to ask, 0x4000 proceed, 0x8000 proceed for every editor;
  // anything else stops the close.
  virtual int queryClose(QWidget* parent, bool several);
  virtual void syncSettings(bool write);
  virtual int executable();
  virtual bool hasChanges();
  virtual void saveUndo(const QString& label);
  virtual void saveRedo(const QString& label);
  virtual void undo();
  virtual void redo();
  virtual bool canUndo();
  virtual bool canRedo();
  virtual void dropUndo(bool all);
  // The format with %1 filled by the newest label (empty here), trimmed.
  virtual QString undoText(const QString& format);
  virtual QString redoText(const QString& format);

  // True when the mask changed.
  bool setEventMask(int mask);
  bool setEventMaskBits(bool on, int bits);
  int eventMask() const { return mask; }
  bool wantsDoubleClick() const { return mask & 0x01; }
  bool wantsMouseMove() const { return mask & 0x02; }
  bool wantsMousePress() const { return mask & 0x04; }
  bool wantsMouseRelease() const { return mask & 0x08; }
  bool wantsKeyPress() const { return mask & 0x10; }
  bool wantsKeyRelease() const { return mask & 0x20; }

  QVYRGraphicsEditorScene* scene() const { return scene_; }
  int id() const { return id_; }
  // Set by the scene only.
  void setScene(QVYRGraphicsEditorScene* scene) { scene_ = scene; }
  void setId(int id) { id_ = id; }
  int sceneNumber() const;
  // The scene's stores; null when detached.
  QVYRUndoStore* undoStore() const;
  QVYRUndoStore* redoStore() const;
  qreal sceneLength(QGraphicsSceneMouseEvent* event, int pixels) const;
  void notifyItemChanged(QVYRGraphicsEditorItem* item, const QRectF& oldRect);
  // Views and the main window take the function's attributes and fittings again.
  void notifyFunctionChanged();

 signals:
  void executableChanged(int value);

 public slots:
  void undoChanges();
  void redoChanges();
  void readSettings();
  void writeSettings();

 protected:
  // How many places of the main window hold each of the function's
  // actions, plus one for an action it keeps for itself.
  QMap<QAction*, int> actionReferences;

 private:
  QVYRGraphicsEditorScene* scene_ = nullptr;
  int id_ = 0;
  int mask = 0;
};
