// The scene rectangle of a graphics editor as a white page on a pale blue
// ground: a ground item for the background of the glyph editor's scene.
#pragma once

#include "glyphmodel/editoritems.h"

class QVYRSceneRectDisplay : public QVYRGraphicsEditorGroundItem {
 public:
  // The exposed area pale blue, the scene rectangle in it white.
  void paint(QPainter* painter, const QRectF& exposed, QVYRGraphicsEditorView* view) override;
};
