// Painting of the scene rectangle display.
#include "glypheditor/scenerectdisplay.h"

#include <QPainter>

#include "glyphmodel/editorscene.h"

// Paints the ground in two layers whose order matters: blue over the exposed area, then the white
// page on top, with the painter's state restored afterwards.
void QVYRSceneRectDisplay::paint(QPainter* painter, const QRectF& exposed, QVYRGraphicsEditorView*) {
  if (!painter || !scene()) return;
  painter->save();
  painter->setPen(Qt::NoPen);
  painter->setBrush(QBrush(QColor(Qt::blue).lighter(190)));
  painter->drawRect(exposed);
  painter->setBrush(QBrush(Qt::white));
  painter->drawRect(scene()->sceneRect());
  painter->restore();
}
