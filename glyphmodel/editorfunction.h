// The base of every tool of a graphics editor: a QObject attached to one
// editor scene that receives the scene events its mask selects, hears of
// item changes, adjusts the views and fits itself into the main window,
// answers the close query, keeps its settings and takes part in undo and
// redo through the scene's stores. Every operation has a neutral default.
#pragma once

#include <QDockWidget>
#include <QMainWindow>
#include <QMap>
#include <QObject>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <cstring>

#include "glyphmodel/editorscene.h"

class QAction;
class QLineEdit;
class QMenu;
class QToolBar;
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

  // ---- fittings in the main window ----
  // Every fitting is found again by its object name "name.scene.id": the
  // function's own actions, docks, line edits and labels carry its id,
  // menus and tool bars, which functions share, the id 0. With remove false
  // the operations find or create, with remove true they find and take away.
  static QString makeObjectName(const QString& name, int sceneNumber, int id);
  void refAction(QAction* action);
  void unrefAction(QAction* action);
  bool isActionReferenced(QAction* action) const;
  QAction* findAction(QObject* parent, const QString& text) const;
  // Flags: 0x01 checkable (toggled(bool) to member, else triggered(bool)),
  // 0x02 checked, 0x04 disabled. keep holds a reference of the function's own.
  QAction* createAction(QObject* parent, const QString& text, const char* member, int flags, bool remove, bool keep);
  // Deletes an action nothing refers to any more (null then).
  QAction* releaseAction(QAction* action);
  void updateWidgetAction(QWidget* widget, QAction* action, bool remove);

  // A menu path: titles, outermost first.
  QMenu* findMenu(QMainWindow* window, const QStringList& path) const;
  QMenu* findOrCreateMenu(QMainWindow* window, const QStringList& path, bool findOnly);
  QMenu* createMenu(QMainWindow* window, const QStringList& path);
  void updateMenuAction(QMenu* menu, QAction* action, bool remove);
  // Deletes the menu while it is empty, then its parent menus likewise.
  static void pruneEmptyMenus(QMenu* menu);
  static bool isEmptyMenu(QMenu* menu);

  QToolBar* findToolBar(QMainWindow* window, const QString& title) const;
  QToolBar* findOrCreateToolBar(QMainWindow* window, const QString& title, bool findOnly);
  QToolBar* createToolBar(QMainWindow* window, const QString& title);
  void updateToolBarAction(QToolBar* toolBar, QAction* action, bool remove);
  static bool isEmptyToolBar(QToolBar* toolBar);
  QLineEdit* updateToolBarLineEdit(QToolBar* toolBar, const QString& name, bool remove);
  // Puts actions into the menu at a path, then into the tool bar of a title
  // (with remove takes them away); an empty path or title leaves that side
  // out.
  void placeActions(QMainWindow* window, const QStringList& menuPath, const QList<QAction*>& menuActions,
                    const QString& toolBarTitle, const QList<QAction*>& toolBarActions, bool remove);
  void placeActions(QMainWindow* window, const QStringList& menuPath, const QString& toolBarTitle,
                    const QList<QAction*>& actions, bool remove) {
    placeActions(window, menuPath, actions, toolBarTitle, actions, remove);
  }

  // A non-exclusive group of the scene that keeps at most one action checked.
  void updateGroupAction(const QString& groupName, QAction* action, bool remove);
  // A label in the status bar fed by the function's signal (SIGNAL form).
  void updateStatusLabel(QMainWindow* window, const QString& name, const char* signal, bool visible, bool remove);

  // A new dock in the right dock area, in front of the docks there as
  // their tabs: stacked one below the other they made the window taller
  // than the screen, and the panels' buttons fell below its edge.
  static void placeDockWidget(QMainWindow* window, QDockWidget* dock);
  // The function's dock of that title in the right dock area, without old
  // connections; deleted with remove.
  template <class DockWidget>
  DockWidget* findOrCreateDockWidget(QMainWindow* window, const QString& title, bool remove) {
    if (!window) return nullptr;
    const QString name = makeObjectName(title, sceneNumber(), id());
    DockWidget* d = window->findChild<DockWidget*>(name);
    if (remove) {
      delete d;
      return nullptr;
    }
    if (!d) {
      d = new DockWidget(title, window, Qt::WindowFlags());
      d->setObjectName(name);
      placeDockWidget(window, d);
    }
    cutConnections(d);
    return d;
  }

  // The function's one ground item of a kind in the scene's foreground or
  // background list, made, flagged and moved to the end of its list, or
  // taken out and deleted.
  template <class Item>
  void updateGroundItem(QVYRGraphicsEditorScene* scene, bool remove, Item*& item, bool foreground, bool enabled) {
    if (remove) {
      if (!item) return;
      if (scene) scene->removeGroundItem(item);
      delete item;
      item = nullptr;
      return;
    }
    if (!item) item = new Item;
    item->setEnabled(enabled);
    if (!scene) return;
    if (foreground)
      scene->addForegroundItem(item);
    else
      scene->addBackgroundItem(item);
  }

  // Whether two parameter records hold the same bytes.
  template <class Parameter>
  static bool parameterEquals(const Parameter& a, const Parameter& b) {
    return std::memcmp(&a, &b, sizeof(Parameter)) == 0;
  }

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
  // Drops every connection from this function to object and every one
  // leaving object.
  void cutConnections(QObject* object);

  QVYRGraphicsEditorScene* scene_ = nullptr;
  int id_ = 0;
  int mask = 0;
};
