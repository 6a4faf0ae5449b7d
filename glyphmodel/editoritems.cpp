// The change protocol of editor items and the ground items' scene link.
#include "glyphmodel/editoritems.h"

#include "glyphmodel/editorscene.h"

QVYRGraphicsEditorItem::QVYRGraphicsEditorItem(QGraphicsItem* parent) : QGraphicsItem(parent) {}

bool QVYRGraphicsEditorItem::beginChange() {
  remembered = boundingRect();
  return true;
}

void QVYRGraphicsEditorItem::endChange() { finishChange(true); }
void QVYRGraphicsEditorItem::endChangeQuietly() { finishChange(false); }

void QVYRGraphicsEditorItem::finishChange(bool notify) {
  auto* editorScene = dynamic_cast<QVYRGraphicsEditorScene*>(QGraphicsItem::scene());
  QRectF r = boundingRect();
  if (r.isValid()) {
    if (remembered.isValid()) r = r.united(remembered);
  } else {
    r = remembered;
  }
  if (notify) {
    if (editorScene) editorScene->itemChanged(this, r);
    remembered = QRectF();
  } else {
    if (editorScene) editorScene->update(mapToScene(r).boundingRect());
    remembered = boundingRect();
  }
}

QRectF QVYRGraphicsEditorItem::sceneRectInItem(const QRectF& rect) const {
  QRectF r;
  if (QGraphicsScene* s = QGraphicsItem::scene()) r = mapFromScene(s->sceneRect()).boundingRect();
  if (r.isValid()) return rect.isValid() ? r.united(rect) : r;
  return rect;
}

QVYRGraphicsEditorGroundItem::~QVYRGraphicsEditorGroundItem() {
  if (scene_) scene_->removeGroundItem(this);
}

void QVYRGraphicsEditorGroundItem::update() {
  if (scene_) emit scene_->groundChanged(this);
}
