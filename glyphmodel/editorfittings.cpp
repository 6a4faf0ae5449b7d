// How graphics editor functions fit themselves into the main window:
// actions counted by the places that hold them, menus and tool bars shared
// by name and pruned when empty, line edits, status labels and action
// groups, all found again by object name.
#include <QAction>
#include <QActionGroup>
#include <QDockWidget>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include "glyphmodel/editorfunction.h"
#include "glyphmodel/editorscene.h"

namespace {
// How many child objects a fresh menu and a fresh tool bar own: set once,
// by the first menu and tool bar made, -1 until then.
int menuBaseline = -1;
// Taken by createToolBar from the first bar it makes; while it is -1, isEmptyToolBar calls no bar
// empty.
int toolBarBaseline = -1;

// findChildren searches the whole subtree, so submenus and whatever they own count too.
int descendantCount(QObject* object) { return int(object->findChildren<QObject*>().size()); }

// A tool bar's descendants without the buttons of actions it no longer
// holds: Qt deletes those only later, from the event loop.
int toolBarDescendantCount(QToolBar* toolBar) {
  int n = 0;
  const QList<QAction*> held = toolBar->actions();
  for (QObject* o : toolBar->findChildren<QObject*>()) {
    auto* button = qobject_cast<QToolButton*>(o);
    // Without this skip, a bar that has just lost its last action would still count that action's
    // button, and updateToolBarAction would leave the empty bar standing.
    if (button && button->defaultAction() && !held.contains(button->defaultAction())) continue;
    ++n;
  }
  return n;
}
}  // namespace

// Name "Zoom" in scene 2 with id 5 gives "Zoom.2.5". Menus and tool bars pass 0 as the id, so
// functions with the same scene number share them, while actions, line edits and labels use the
// function's own id.
QString QVYRGraphicsEditorFunction::makeObjectName(const QString& name, int sceneNumber, int id) {
  return QStringLiteral("%1.%2.%3").arg(name).arg(sceneNumber).arg(id);
}

// Cuts this function's signals to the object, and then the object's signals to every receiver, not
// just to this function. Reused objects go through here before being connected again; otherwise
// one signal would run its slot twice.
void QVYRGraphicsEditorFunction::cutConnections(QObject* object) {
  disconnect(this, nullptr, object, nullptr);
  disconnect(object, nullptr, nullptr, nullptr);
}

// ---- actions --------------------------------------------------------------------------------

void QVYRGraphicsEditorFunction::refAction(QAction* action) {
  if (action) ++actionReferences[action];
}

// An action without a count is ignored, and an entry is erased when it reaches zero, so the map
// holds no stale pointer for a count that has run out.
void QVYRGraphicsEditorFunction::unrefAction(QAction* action) {
  const auto it = actionReferences.find(action);
  if (it == actionReferences.end()) return;
  if (--it.value() <= 0) actionReferences.erase(it);
}

bool QVYRGraphicsEditorFunction::isActionReferenced(QAction* action) const {
  return action && actionReferences.value(action, 0) > 0;
}

QAction* QVYRGraphicsEditorFunction::findAction(QObject* parent, const QString& text) const {
  return parent ? parent->findChild<QAction*>(makeObjectName(text, sceneNumber(), id())) : nullptr;
}

// With remove set this only looks the action up and changes nothing. In flags, 0x01 makes it
// checkable, 0x02 checks it but counts only together with 0x01, and 0x04 disables it: 0x03 is
// checkable and checked, 0x07 the same but disabled.
QAction* QVYRGraphicsEditorFunction::createAction(QObject* parent, const QString& text, const char* member, int flags,
                                                  bool remove, bool keep) {
  QAction* a = findAction(parent, text);
  if (remove || !parent) return a;
  if (a) {
    cutConnections(a);
  } else {
    a = new QAction(parent);
    a->setObjectName(makeObjectName(text, sceneNumber(), id()));
    // This extra count belongs to no widget, so the action outlives its removal from the last menu
    // or tool bar. It is taken only on creation; a later call for the same action adds none.
    if (keep) refAction(a);
  }
  a->setText(text);
  a->setEnabled(!(flags & 0x04));
  if (flags & 0x01) {
    a->setCheckable(true);
    // Set before connecting, so the initial state does not call the slot.
    a->setChecked(flags & 0x02);
    if (member) connect(a, SIGNAL(toggled(bool)), this, member);
  } else {
    a->setCheckable(false);
    if (member) connect(a, SIGNAL(triggered(bool)), this, member);
  }
  return a;
}

// Deletes the action only when no count is left and then returns null; callers must go on with the
// returned pointer, not the one they passed.
QAction* QVYRGraphicsEditorFunction::releaseAction(QAction* action) {
  if (!action || isActionReferenced(action)) return action;
  delete action;
  return nullptr;
}

void QVYRGraphicsEditorFunction::updateWidgetAction(QWidget* widget, QAction* action, bool remove) {
  if (!widget || !action) return;
  // The count moves only when the widget really gains or loses the action, so repeated calls with
  // the same arguments keep it balanced.
  const bool contained = widget->actions().contains(action);
  if (remove && contained) {
    widget->removeAction(action);
    unrefAction(action);
  } else if (!remove && !contained) {
    widget->addAction(action);
    refAction(action);
  }
}

// ---- menus ----------------------------------------------------------------------------------

QMenu* QVYRGraphicsEditorFunction::findMenu(QMainWindow* window, const QStringList& path) const {
  if (!window || path.isEmpty()) return nullptr;
  QMenu* m = window->menuBar()->findChild<QMenu*>(makeObjectName(path[0], sceneNumber(), 0));
  // Each level is searched beneath the menu found before it, so equal submenu names under
  // different top menus stay apart.
  for (int i = 1; m && i < path.size(); ++i) m = m->findChild<QMenu*>(makeObjectName(path[i], sceneNumber(), 0));
  return m;
}

QMenu* QVYRGraphicsEditorFunction::findOrCreateMenu(QMainWindow* window, const QStringList& path, bool findOnly) {
  QMenu* m = findMenu(window, path);
  if (m || findOnly) return m;
  return createMenu(window, path);
}

QMenu* QVYRGraphicsEditorFunction::createMenu(QMainWindow* window, const QStringList& path) {
  if (!window || path.isEmpty()) return nullptr;
  QMenuBar* bar = window->menuBar();
  const QString topName = makeObjectName(path[0], sceneNumber(), 0);
  QMenu* m = bar->findChild<QMenu*>(topName);
  if (!m) {
    m = bar->addMenu(path[0]);
    m->setObjectName(topName);
  }
  // Measured before the loop adds submenus, which would otherwise raise the baseline and let menus
  // that still have content pass the descendant test.
  if (menuBaseline < 0) menuBaseline = descendantCount(m);
  for (int i = 1; i < path.size(); ++i) {
    const QString name = makeObjectName(path[i], sceneNumber(), 0);
    QMenu* sub = m->findChild<QMenu*>(name);
    if (!sub) {
      sub = m->addMenu(path[i]);
      sub->setObjectName(name);
    }
    m = sub;
  }
  return m;
}

void QVYRGraphicsEditorFunction::updateMenuAction(QMenu* menu, QAction* action, bool remove) {
  updateWidgetAction(menu, action, remove);
  if (remove) {
    pruneEmptyMenus(menu);
    // An action in one menu and one tool bar has a count of 2: leaving the menu makes it 1 and it
    // survives, leaving the bar makes it 0 and it is deleted.
    releaseAction(action);
  }
}

bool QVYRGraphicsEditorFunction::isEmptyMenu(QMenu* menu) {
  return menu && menuBaseline >= 0 && menu->actions().isEmpty() && descendantCount(menu) <= menuBaseline;
}

void QVYRGraphicsEditorFunction::pruneEmptyMenus(QMenu* menu) {
  while (isEmptyMenu(menu)) {
    // The parent must be read before the delete. Deleting a submenu also takes its entry out of
    // the parent menu, which may now be empty in turn; at the menu bar the cast gives null and the
    // loop ends.
    QWidget* parent = menu->parentWidget();
    delete menu;
    menu = qobject_cast<QMenu*>(parent);
  }
}

// ---- tool bars ------------------------------------------------------------------------------

QToolBar* QVYRGraphicsEditorFunction::findToolBar(QMainWindow* window, const QString& title) const {
  return window ? window->findChild<QToolBar*>(makeObjectName(title, sceneNumber(), 0)) : nullptr;
}

QToolBar* QVYRGraphicsEditorFunction::findOrCreateToolBar(QMainWindow* window, const QString& title, bool findOnly) {
  QToolBar* t = findToolBar(window, title);
  if (t || findOnly) return t;
  return createToolBar(window, title);
}

QToolBar* QVYRGraphicsEditorFunction::createToolBar(QMainWindow* window, const QString& title) {
  if (!window) return nullptr;
  QToolBar* t = findToolBar(window, title);
  if (!t) {
    t = new QToolBar(title, window);
    t->setObjectName(makeObjectName(title, sceneNumber(), 0));
    window->addToolBar(t);
    if (toolBarBaseline < 0) toolBarBaseline = descendantCount(t);
  }
  return t;
}

bool QVYRGraphicsEditorFunction::isEmptyToolBar(QToolBar* toolBar) {
  return toolBar && toolBarBaseline >= 0 && toolBar->actions().isEmpty() &&
         toolBarDescendantCount(toolBar) <= toolBarBaseline;
}

void QVYRGraphicsEditorFunction::updateToolBarAction(QToolBar* toolBar, QAction* action, bool remove) {
  updateWidgetAction(toolBar, action, remove);
  if (remove) {
    if (isEmptyToolBar(toolBar)) delete toolBar;
    releaseAction(action);
  }
}

void QVYRGraphicsEditorFunction::placeActions(QMainWindow* window, const QStringList& menuPath,
                                              const QList<QAction*>& menuActions, const QString& toolBarTitle,
                                              const QList<QAction*>& toolBarActions, bool remove) {
  if (!menuPath.isEmpty())
    if (QMenu* menu = findOrCreateMenu(window, menuPath, remove))
      for (QAction* a : menuActions) updateMenuAction(menu, a, remove);
  if (!toolBarTitle.isEmpty())
    if (QToolBar* bar = findOrCreateToolBar(window, toolBarTitle, remove))
      for (QAction* a : toolBarActions) updateToolBarAction(bar, a, remove);
}

QLineEdit* QVYRGraphicsEditorFunction::updateToolBarLineEdit(QToolBar* toolBar, const QString& name, bool remove) {
  if (!toolBar) return nullptr;
  const QString objectName = makeObjectName(name, sceneNumber(), id());
  QLineEdit* e = toolBar->findChild<QLineEdit*>(objectName);
  if (remove) {
    delete e;
    return nullptr;
  }
  if (e) {
    // A kept edit retains its text but loses its connections, so the caller connects a new or a
    // kept one alike.
    cutConnections(e);
  } else {
    e = new QLineEdit(toolBar);
    e->setObjectName(objectName);
    toolBar->addWidget(e);
  }
  return e;
}

// ---- action groups and the status bar -------------------------------------------------------

void QVYRGraphicsEditorFunction::updateGroupAction(const QString& groupName, QAction* action, bool remove) {
  QVYRGraphicsEditorScene* s = scene();
  if (!s || groupName.isEmpty()) return;
  // Groups are found by their plain name, without scene number or id, so functions of one scene
  // share them. A missing group is created even when there is no action to add.
  QActionGroup* g = s->findChild<QActionGroup*>(groupName);
  if (!g) {
    g = new QActionGroup(s);
    g->setObjectName(groupName);
    g->setExclusive(false);
    connect(g, &QActionGroup::triggered, s, &QVYRGraphicsEditorScene::toggleGroupAction);
  }
  // Goes on only when remove equals membership: adding needs an action not yet in the group,
  // removing one that is in it.
  if (!action || remove != g->actions().contains(action)) return;
  if (remove) {
    g->removeAction(action);
    // From here the action belongs to this function and is deleted with it at the latest.
    action->setParent(this);
  } else {
    g->addAction(action);
  }
}

void QVYRGraphicsEditorFunction::placeDockWidget(QMainWindow* window, QDockWidget* dock) {
  if (!window || !dock) return;
  window->addDockWidget(Qt::RightDockWidgetArea, dock);
  QDockWidget* front = nullptr;
  // Looks for a visible dock already in the right area to share tabs with; if there is none, the
  // new dock stays there by itself.
  for (QDockWidget* other : window->findChildren<QDockWidget*>()) {
    if (other == dock || other->isFloating() || other->isHidden() ||
        window->dockWidgetArea(other) != Qt::RightDockWidgetArea)
      continue;
    front = other;
    break;
  }
  if (!front) return;
  // The tabs run down the window's edge: across the foot of the dock their
  // names would widen it and take the room of the glyph.
  window->setTabPosition(Qt::RightDockWidgetArea, QTabWidget::East);
  window->tabifyDockWidget(front, dock);
  if (!window->isVisible()) return;
  // Shown and laid out at once (the layout would show it later), so that
  // its tab is there to be brought to the front.
  dock->show();
  if (QLayout* layout = window->layout()) layout->activate();
  dock->raise();
}

void QVYRGraphicsEditorFunction::updateStatusLabel(QMainWindow* window, const QString& name, const char* signal,
                                                   bool visible, bool remove) {
  if (!window) return;
  QStatusBar* bar = window->statusBar();
  QLabel* l = bar->findChild<QLabel*>(makeObjectName(name, sceneNumber(), id()));
  if (remove) {
    if (l) {
      // removeWidget only takes the label out of the bar's layout and hides it, so it still has to
      // be deleted.
      bar->removeWidget(l);
      delete l;
      l = nullptr;
    }
  } else if (l) {
    cutConnections(l);
  } else {
    l = new QLabel(bar);
    l->setObjectName(makeObjectName(name, sceneNumber(), id()));
    bar->addWidget(l, 0);
  }
  if (!l) return;
  l->setVisible(visible);
  // The signal must carry a QString and be given in SIGNAL() form, as it is matched with the slot
  // by text at run time. The function is the sender here, so the first disconnect in
  // cutConnections is what prevents a doubled connection.
  if (signal) connect(this, signal, l, SLOT(setText(QString)));
}
