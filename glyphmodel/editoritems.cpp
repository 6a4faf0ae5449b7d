// The change protocol of editor items and the ground items' scene link.
#include "glyphmodel/editoritems.h"

#include <QPainter>
#include <QPen>

#include "glyphmodel/editorscene.h"

// Brackets each change of an item between a remembered and a present bounding rect, links ground
// items to their scene, and finds the handle of a transformation frame under a point. A caller
// runs beginChange, alters the item, then calls one of the two end methods, which both go through
// finishChange. The notifying end hands the united rect to the scene's itemChanged; the quiet one
// just repaints it.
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
    // An invalid rect has no area to add, so the union is built from valid ones; an item that
    // became empty falls back to its old area.
    if (remembered.isValid()) r = r.united(remembered);
  } else {
    r = remembered;
  }
  if (notify) {
    if (editorScene) editorScene->itemChanged(this, r);
    // The pair is closed, so another endChange without beginChange covers the new area alone.
    remembered = QRectF();
  } else {
    if (editorScene) editorScene->update(mapToScene(r).boundingRect());
    // The present rect stays remembered, so a row of quiet steps, as in a drag, needs beginChange
    // just once.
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
  // The scene's destructor clears scene_ before deleting an item, so this call is skipped there.
  if (scene_) scene_->removeGroundItem(this);
}

void QVYRGraphicsEditorGroundItem::update() {
  if (scene_) emit scene_->groundChanged(this);
}

void QVYRGraphicsCrossHairs::paint(QPainter* painter, const QRectF& exposed, QVYRGraphicsEditorView* view) {
  if (!painter || !view) return;
  // The painter's pen as a hairline: a pen one scene unit wide would cover
  // the view at the editor's scales.
  painter->save();
  QPen pen = painter->pen();
  pen.setCosmetic(true);
  painter->setPen(pen);
  painter->drawLine(QPointF(exposed.left(), position.y()), QPointF(exposed.right(), position.y()));
  painter->drawLine(QPointF(position.x(), exposed.top()), QPointF(position.x(), exposed.bottom()));
  painter->restore();
}

int affineHandleAt(QRectF frame, double hx, double hy, QPointF p) {
  const double L = frame.left(), R = frame.right(), T = frame.top(), B = frame.bottom();
  const double innerLeft = L + hx, innerRight = R - hx, innerTop = T + hy, innerBottom = B - hy;
  // The thirds divide the span between the corner handles: for a frame from 0 to 100 with hx 5
  // that span is 5 to 95, so X1 is 35 and X2 is 65.
  const double X1 = innerLeft + (innerRight - innerLeft) / 3, X2 = X1 + (innerRight - innerLeft) / 3;
  const double Y1 = innerTop + (innerBottom - innerTop) / 3, Y2 = Y1 + (innerBottom - innerTop) / 3;
  const double x = p.x(), y = p.y();
  const bool top = T - hy <= y && y <= T + hy;
  const bool bottom = B - hy <= y && y <= B + hy;
  // The edge bands include the corners and go first. In the frame above, with hy 5, the point (20,
  // 3) gives 10. Where both bands overlap in a low frame, top wins.
  if ((top || bottom) && x >= L - hx) {
    if (x <= L + hx) return top ? 2 : 4;
    if (x < X1) return top ? 10 : 16;
    if (x <= X2) return top ? 6 : 9;
    if (x < R - hx) return top ? 11 : 17;
    if (x <= R + hx) return top ? 3 : 5;
    return -1;
  }
  if (T + hy < y && y < B - hy) {
    const bool left = L - hx <= x && x <= L + hx;
    const bool right = R - hx <= x && x <= R + hx;
    if (left || right) {
      if (y < Y1) return left ? 12 : 13;
      if (y <= Y2) return left ? 7 : 8;
      return left ? 14 : 15;
    }
    if (Y1 <= y && y <= Y2 && X1 <= x && x <= X2) return 0;
    if (L + hx < x && x < R - hx) return 1;
  }
  return -1;
}
