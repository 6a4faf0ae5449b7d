// The graphics editor scene: functions, event dispatch by mask, ground
// items, the scene rectangle, the close query and action groups.
#include "glyphmodel/editorscene.h"

#include <QAction>
#include <QActionGroup>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QKeyEvent>

#include "glyphmodel/editorfunction.h"
#include "glyphmodel/editoritems.h"

// Runs the editor's functions and ground items on top of QGraphicsScene. Input events go to the
// functions whose mask has the matching bit, until one accepts. A changed item enters through
// itemChanged, which refits the scene rectangle, repaints, and then tells the functions. Functions
// belong to the scene as QObject children, ground items through the background and foreground
// lists, and the destructor deletes both. Adding and removing keep each object's back pointer to
// the scene in step with that membership.
QVYRGraphicsEditorScene::QVYRGraphicsEditorScene(QObject* parent) : QGraphicsScene(parent) {
  // With no items and no valid rect yet, the scene starts at minimumSceneRect().
  QVYRGraphicsEditorScene::updateSceneRect(QRectF());
}

QVYRGraphicsEditorScene::~QVYRGraphicsEditorScene() {
  // Functions go first, while the scene is still whole, because detaching emits a signal and runs
  // attachToScene(true). Left to the QObject destructor, they would be deleted without either.
  for (QVYRGraphicsEditorFunction* fn : functions()) {
    removeFunction(fn);
    delete fn;
  }
  for (QList<QVYRGraphicsEditorGroundItem*>* list : {&background, &foreground}) {
    const QList<QVYRGraphicsEditorGroundItem*> items = *list;
    // The list is emptied and scene_ cleared before the delete, so the item's destructor does not
    // call back into removeGroundItem.
    list->clear();
    for (QVYRGraphicsEditorGroundItem* item : items) {
      if (!item) continue;
      item->scene_ = nullptr;
      delete item;
    }
  }
}

// ---- functions ------------------------------------------------------------------------------

QList<QVYRGraphicsEditorFunction*> QVYRGraphicsEditorScene::functions() const {
  // The object tree is the only record of membership. The result is a copy, so the destructor can
  // detach functions while it loops.
  QList<QVYRGraphicsEditorFunction*> list = findChildren<QVYRGraphicsEditorFunction*>();
  list.removeAll(nullptr);
  return list;
}

void QVYRGraphicsEditorScene::addFunction(QVYRGraphicsEditorFunction* fn) {
  if (!fn) return;
  if (QVYRGraphicsEditorScene* old = fn->scene()) old->removeFunction(fn);
  fn->setParent(this);
  fn->setScene(this);
  // Parent, scene and id are set before attachToScene(false), so an override can already use them.
  fn->setId(nextFunctionId());
  fn->attachToScene(false);
  emit functionChanged(fn, false);
}

void QVYRGraphicsEditorScene::removeFunction(QVYRGraphicsEditorFunction* fn) {
  // A function parented elsewhere is left alone.
  if (!fn || fn->parent() != this) return;
  // Signal and hook run before id and scene are cleared: fittings in the main window are found by
  // a name built from both, so clearing first would make the search miss them.
  emit functionChanged(fn, true);
  fn->attachToScene(true);
  fn->setId(0);
  fn->setScene(nullptr);
  // From here on the function has no parent, and the caller must delete it or attach it again.
  fn->setParent(nullptr);
}

template <class Event, class Handler>
bool QVYRGraphicsEditorScene::dispatch(Event* event, int bit, Handler handler) {
  // Qt events start out accepted; without this reset the first handler that leaves the flag alone
  // would end the loop.
  event->setAccepted(false);
  for (QVYRGraphicsEditorFunction* fn : functions()) {
    if (!(fn->eventMask() & bit)) continue;
    (fn->*handler)(event);
    if (event->isAccepted()) return true;
  }
  return false;
}

void QVYRGraphicsEditorScene::keyPressEvent(QKeyEvent* event) {
  // A key that a function accepted stays away from the items.
  if (!dispatch(event, KeyPressBit, &QVYRGraphicsEditorFunction::keyPressEvent)) QGraphicsScene::keyPressEvent(event);
}

void QVYRGraphicsEditorScene::keyReleaseEvent(QKeyEvent* event) {
  if (!dispatch(event, KeyReleaseBit, &QVYRGraphicsEditorFunction::keyReleaseEvent))
    QGraphicsScene::keyReleaseEvent(event);
}

void QVYRGraphicsEditorScene::mousePressEvent(QGraphicsSceneMouseEvent* event) {
  // The result is not used: unlike keys, mouse events reach the base class in any case, so items
  // can still be selected and dragged while a tool listens.
  dispatch(event, MousePressBit, &QVYRGraphicsEditorFunction::mousePressEvent);
  QGraphicsScene::mousePressEvent(event);
}

void QVYRGraphicsEditorScene::mouseMoveEvent(QGraphicsSceneMouseEvent* event) {
  dispatch(event, MouseMoveBit, &QVYRGraphicsEditorFunction::mouseMoveEvent);
  QGraphicsScene::mouseMoveEvent(event);
}

void QVYRGraphicsEditorScene::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
  dispatch(event, MouseReleaseBit, &QVYRGraphicsEditorFunction::mouseReleaseEvent);
  QGraphicsScene::mouseReleaseEvent(event);
}

void QVYRGraphicsEditorScene::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) {
  dispatch(event, DoubleClickBit, &QVYRGraphicsEditorFunction::mouseDoubleClickEvent);
  QGraphicsScene::mouseDoubleClickEvent(event);
}

void QVYRGraphicsEditorScene::updateMainWindow(QVYRGraphicsEditorMainWindow* window, bool remove) {
  for (QVYRGraphicsEditorFunction* fn : functions()) fn->updateMainWindow(window, remove);
}

int QVYRGraphicsEditorScene::queryClose(QWidget* window, bool several) {
  int answer = 0;
  for (QVYRGraphicsEditorFunction* fn : functions()) {
    answer = fn->queryClose(window, several);
    // 0 and 0x4000 move on to the next function. 0x8000 ends the round as a refusal does, so later
    // functions are not asked.
    if (answer != 0 && answer != 0x4000) break;
  }
  return answer;
}

// ---- items and ground items -----------------------------------------------------------------

void QVYRGraphicsEditorScene::addEditorItem(QVYRGraphicsEditorItem* item) {
  if (!item) return;
  // The item must be in the scene first, because itemChanged ignores items of another scene or
  // none.
  addItem(item);
  itemChanged(item, item->boundingRect());
}

void QVYRGraphicsEditorScene::addGroundItem(QList<QVYRGraphicsEditorGroundItem*>& list,
                                            QVYRGraphicsEditorGroundItem* item) {
  if (!item) return;
  // Leaving the old list first, even one of this scene, keeps an item from being listed twice.
  // Adding it again moves it to the end, where it is painted last and so on top of its layer.
  if (QVYRGraphicsEditorScene* old = item->scene()) old->removeGroundItem(item);
  list.append(item);
  item->scene_ = this;
}

void QVYRGraphicsEditorScene::addBackgroundItem(QVYRGraphicsEditorGroundItem* item) { addGroundItem(background, item); }
void QVYRGraphicsEditorScene::addForegroundItem(QVYRGraphicsEditorGroundItem* item) { addGroundItem(foreground, item); }

void QVYRGraphicsEditorScene::removeGroundItem(QVYRGraphicsEditorGroundItem* item) {
  if (!item) return;
  // An item does not record which list holds it, so both are searched; a miss does nothing.
  background.removeOne(item);
  foreground.removeOne(item);
  if (item->scene_ == this) item->scene_ = nullptr;
}

void QVYRGraphicsEditorScene::paintBackground(QVYRGraphicsEditorView* view, QPainter* painter, const QRectF& rect) {
  for (QVYRGraphicsEditorGroundItem* item : background)
    if (item && item->isEnabled()) item->paint(painter, rect, view);
}

void QVYRGraphicsEditorScene::paintForeground(QVYRGraphicsEditorView* view, QPainter* painter, const QRectF& rect) {
  for (QVYRGraphicsEditorGroundItem* item : foreground)
    if (item && item->isEnabled()) item->paint(painter, rect, view);
}

void QVYRGraphicsEditorScene::itemChanged(QVYRGraphicsEditorItem* item, const QRectF& oldRect) {
  if (!item || item->scene() != this) return;
  // oldRect is in item coordinates, while the scene rectangle and update() need scene coordinates.
  const QRectF r = item->mapToScene(oldRect).boundingRect();
  updateSceneRect(r);
  update(r);
  // Functions hear last, when the scene rectangle is already up to date.
  for (QVYRGraphicsEditorFunction* fn : functions()) fn->itemChanged(item, oldRect);
}

// ---- scene rectangle ------------------------------------------------------------------------

void QVYRGraphicsEditorScene::updateSceneRect(const QRectF& rect) {
  // The previous scene rectangle plays no part, so the scene can shrink. Items spanning 0 to 100
  // and a rect reaching 120 give 0 to 120.
  QRectF r = itemsBoundingRect();
  if (r.isValid()) {
    if (rect.isValid()) r = r.united(rect);
  } else {
    r = rect;
  }
  if (!r.isValid()) r = minimumSceneRect();
  setSceneRect(r);
}

void QVYRGraphicsEditorScene::fitSceneRect() {
  // Items may take their bounding rect from the scene rectangle through sceneRectInItem; measured
  // against the old, larger one they would keep it from shrinking.
  setSceneRect(minimumSceneRect());
  QRectF r = minimumSceneRect();
  for (QGraphicsItem* item : items()) r = r.united(item->mapToScene(item->boundingRect()).boundingRect());
  setSceneRect(r);
}

// ---- views and actions ----------------------------------------------------------------------

QGraphicsView* QVYRGraphicsEditorScene::viewOf(QGraphicsSceneMouseEvent* event) const {
  // The event names the viewport it came from, not the view, hence the comparison below.
  if (!event || !event->widget()) return nullptr;
  for (QGraphicsView* view : views())
    if (view->viewport() == event->widget()) return view;
  return nullptr;
}

qreal QVYRGraphicsEditorScene::sceneLength(QGraphicsSceneMouseEvent* event, int pixels) const {
  if (pixels == 0) return 0.0;
  // Maps a square of that many pixels: at double zoom 10 pixels give 5 scene units. In a rotated
  // view the bounding rect makes the result larger.
  if (QGraphicsView* view = viewOf(event)) return view->mapToScene(QRect(0, 0, pixels, pixels)).boundingRect().width();
  return pixels;
}

void QVYRGraphicsEditorScene::toggleGroupAction(QAction* action) {
  // Acts just for an action that became checked. Unchecking one returns here, so the group may end
  // with none checked, and the setChecked(false) calls below start no further round.
  if (!action || !action->isChecked() || !action->actionGroup()) return;
  for (QAction* other : action->actionGroup()->actions())
    if (other != action) other->setChecked(false);
}
