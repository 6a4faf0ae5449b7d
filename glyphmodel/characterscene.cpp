// The character item, the glyph editor's scene and its view.
#include "glyphmodel/characterscene.h"

#include <QGraphicsScene>
#include <QPalette>
#include <QtGlobal>

#include <cmath>

// Shows one glyph as an item in a graphics scene, with a view at a fixed scale. Calls that load a
// font, glyph or outline go to the character half of the item and then set its display scales back
// to 1 and -1, so one em stays one item unit. The scene creates and owns the item, and its unit
// steps for growing the scene rectangle rely on those scales.
QVYRffCharacterItem::QVYRffCharacterItem(QGraphicsItem* parentItem, QGraphicsScene* scene)
    : QVYRGraphicsEditorItem(parentItem) {
  QVYRffCharacter::setShowFlags(defaultShowFlags);
  resetDisplayTransform();
  if (scene && !parentItem) scene->addItem(this);
}

QVYRffCharacterItem::~QVYRffCharacterItem() = default;

void QVYRffCharacterItem::resetDisplayTransform() { QVYRffCharacter::setDisplayTransform(0, 0, 1, -1); }

void QVYRffCharacterItem::setFont(QVYRffFile* file, uint32_t fontIndex) {
  QVYRffCharacter::setFont(file, fontIndex);
  resetDisplayTransform();
}

void QVYRffCharacterItem::setGlyph(uint32_t glyphId) {
  QVYRffCharacter::setGlyph(glyphId);
  resetDisplayTransform();
}

void QVYRffCharacterItem::setOutline(QVYROutline* outline) {
  QVYRffCharacter::setOutline(outline);
  resetDisplayTransform();
}

QRectF QVYRffCharacterItem::boundingRect() const {
  // The character keeps its drawing rectangle's parts up to date as it is
  // asked, so the question is not const there.
  auto* self = const_cast<QVYRffCharacterItem*>(this);
  // The qualified call reaches the character's own rectangle; an unqualified one would come back
  // to this override and recurse without end.
  return sceneRectInItem(self->QVYRffCharacter::boundingRect());
}

void QVYRffCharacterItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
  QVYRffCharacter::paint(painter, QPalette(), nullptr);
}

void QVYRffCharacterItem::exchangeDisplaySettings(const QString& key, bool write,
                                                  const QVYRCharDisplaySettings* defaults) {
  if (write) {
    syncDisplaySettings(key, true, defaults);
    return;
  }
  // Reading alters the item, so it needs an item change; when none can be begun, nothing is read
  // and endChange is not called.
  if (!beginChange()) return;
  syncDisplaySettings(key, false, defaults);
  endChange();
}

// ---- scene ----------------------------------------------------------------------------------

QVYRffCharacterScene::QVYRffCharacterScene(QObject* parent) : QVYRGraphicsEditorScene(parent) {
  item = new QVYRffCharacterItem();
  item->setZValue(editedItemZ);
  addItem(item);
  itemChanged(item, item->boundingRect());
}

QVYRffCharacterScene::~QVYRffCharacterScene() {
  for (QVYRGraphicsEditorFunction* fn : functions()) {
    removeFunction(fn);
    delete fn;
  }
  // removeItem hands ownership back, so the item is deleted here and the base class destructor no
  // longer finds it in the scene.
  removeItem(item);
  delete item;
  item = nullptr;
}

QRectF QVYRffCharacterScene::grownSceneRect(const QRectF& current, const QRectF& rect) {
  // One unit per em in both directions: the item's display scales are 1 and -1.
  const double ux = 1, uy = 1;
  // Starting from the unit square gives an empty glyph in a new scene a usable area: the result
  // runs from -1 to 2 both ways.
  QRectF r(0, 0, ux, uy);
  const bool hasCurrent = current.width() > 0 && current.height() > 0;
  if (rect.width() > 0 && rect.height() > 0) r = r.united(rect);
  if (hasCurrent) {
    r = r.united(current);
    // A rect inside the present one must return it untouched, or the spare em would be added again
    // on each call. Once one side grows, all sides move: from -1 to 2, a rect reaching x = 2.5
    // gives -2 to 4 in x.
    if (qFuzzyCompare(r.x(), current.x()) && qFuzzyCompare(r.y(), current.y()) &&
        qFuzzyCompare(r.width(), current.width()) && qFuzzyCompare(r.height(), current.height()))
      return current;
  }
  const double left = (std::floor(r.left() / ux) - 1) * ux;
  const double right = (std::ceil(r.right() / ux) + 1) * ux;
  const double top = (std::floor(r.top() / uy) - 1) * uy;
  const double bottom = (std::ceil(r.bottom() / uy) + 1) * uy;
  return QRectF(QPointF(left, top), QPointF(right, bottom));
}

void QVYRffCharacterScene::updateSceneRect(const QRectF& rect) {
  const QRectF current = sceneRect();
  const QRectF r = grownSceneRect(current, rect);
  if (r != current) setSceneRect(r);
}

QVYRffCharacterScene* QVYRffCharacterScene::cast(QObject* object) { return qobject_cast<QVYRffCharacterScene*>(object); }

// ---- view -----------------------------------------------------------------------------------

QVYRffCharacterView::QVYRffCharacterView(QGraphicsScene* scene, QWidget* parent)
    : QVYRGraphicsEditorView(scene, parent) {
  setBaseMatrix(0, 0, 150, -150);
}
