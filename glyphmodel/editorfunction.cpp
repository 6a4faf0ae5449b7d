// The neutral graphics editor function: event mask, undo slots and the
// scene-dependent helpers.
#include "glyphmodel/editorfunction.h"

#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>

#include "glyphmodel/editorscene.h"

// Gives a tool of the editor its neutral behaviour and carries its requests to the scene it is
// attached to. Unless a subclass overrides them, the virtual operations do nothing, accept the
// event, or report that there is nothing to undo, save or ask. The event mask starts at 0, so the
// scene's dispatch passes a function over until it sets bits. Helpers that need the scene go
// through scene_, which the scene sets in addFunction and clears in removeFunction; while it is
// null they return a plain fallback or do nothing.
QVYRGraphicsEditorFunction::QVYRGraphicsEditorFunction(QVYRGraphicsEditorScene* scene, QObject* parent)
    : QObject(parent) {
  if (scene) scene->addFunction(this);
}

QVYRGraphicsEditorFunction::QVYRGraphicsEditorFunction(QObject* parent) : QObject(parent) {}

QVYRGraphicsEditorFunction::~QVYRGraphicsEditorFunction() = default;

void QVYRGraphicsEditorFunction::itemChanged(QVYRGraphicsEditorItem*, const QRectF&) {}
void QVYRGraphicsEditorFunction::attachToScene(bool) {}
void QVYRGraphicsEditorFunction::updateViewAttributes(QVYRGraphicsEditorView*, bool) {}
void QVYRGraphicsEditorFunction::updateMainWindow(QVYRGraphicsEditorMainWindow*, bool) {}
// Accepting ends the scene's dispatch. A subclass that sets a mask bit without overriding the
// matching handler therefore keeps the event from the functions after it, and a key also from
// QGraphicsScene.
void QVYRGraphicsEditorFunction::keyPressEvent(QKeyEvent* event) { event->accept(); }
void QVYRGraphicsEditorFunction::keyReleaseEvent(QKeyEvent* event) { event->accept(); }
void QVYRGraphicsEditorFunction::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) { event->accept(); }
void QVYRGraphicsEditorFunction::mouseMoveEvent(QGraphicsSceneMouseEvent* event) { event->accept(); }
void QVYRGraphicsEditorFunction::mousePressEvent(QGraphicsSceneMouseEvent* event) { event->accept(); }
void QVYRGraphicsEditorFunction::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) { event->accept(); }
int QVYRGraphicsEditorFunction::queryClose(QWidget*, bool) { return 0; }
void QVYRGraphicsEditorFunction::syncSettings(bool) {}
int QVYRGraphicsEditorFunction::executable() { return -1; }
bool QVYRGraphicsEditorFunction::hasChanges() { return false; }
void QVYRGraphicsEditorFunction::saveUndo(const QString&) {}
void QVYRGraphicsEditorFunction::saveRedo(const QString&) {}
void QVYRGraphicsEditorFunction::undo() {}
void QVYRGraphicsEditorFunction::redo() {}
bool QVYRGraphicsEditorFunction::canUndo() { return false; }
bool QVYRGraphicsEditorFunction::canRedo() { return false; }
void QVYRGraphicsEditorFunction::dropUndo(bool) {}
// With the empty label "Undo %1" becomes "Undo ", and trimmed() takes off the space left over.
QString QVYRGraphicsEditorFunction::undoText(const QString& format) { return QString(format).replace(QLatin1String("%1"), QString()).trimmed(); }
QString QVYRGraphicsEditorFunction::redoText(const QString& format) { return QString(format).replace(QLatin1String("%1"), QString()).trimmed(); }

bool QVYRGraphicsEditorFunction::setEventMask(int value) {
  const bool changed = value != mask;
  mask = value;
  return changed;
}

bool QVYRGraphicsEditorFunction::setEventMaskBits(bool on, int bits) {
  // Touches the given bits alone: mask 0x05 with bits 0x04 and on false gives 0x01. Bits already
  // in the wanted state return false.
  return setEventMask(on ? (mask | bits) : (mask & ~bits));
}

int QVYRGraphicsEditorFunction::sceneNumber() const { return scene_ ? scene_->sceneNumber() : 0; }
QVYRUndoStore* QVYRGraphicsEditorFunction::undoStore() const { return scene_ ? scene_->undoStore() : nullptr; }
QVYRUndoStore* QVYRGraphicsEditorFunction::redoStore() const { return scene_ ? scene_->redoStore() : nullptr; }

qreal QVYRGraphicsEditorFunction::sceneLength(QGraphicsSceneMouseEvent* event, int pixels) const {
  // Without a scene there is no view scale to apply, so the pixel count itself is the length.
  if (pixels == 0 || !scene_) return pixels;
  return scene_->sceneLength(event, pixels);
}

void QVYRGraphicsEditorFunction::notifyItemChanged(QVYRGraphicsEditorItem* item, const QRectF& oldRect) {
  if (scene_) scene_->itemChanged(item, oldRect);
}

void QVYRGraphicsEditorFunction::notifyFunctionChanged() {
  // The signal belongs to the scene. The flag false is the one addFunction sends; removeFunction
  // sends true.
  if (scene_) emit scene_->functionChanged(this, false);
}

void QVYRGraphicsEditorFunction::undoChanges() {
  if (canUndo()) undo();
}

void QVYRGraphicsEditorFunction::redoChanges() {
  if (canRedo()) redo();
}

void QVYRGraphicsEditorFunction::readSettings() { syncSettings(false); }
void QVYRGraphicsEditorFunction::writeSettings() { syncSettings(true); }
