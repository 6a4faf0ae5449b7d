// The glyph text view owns its scene.
#include "glypheditor/textview.h"

#include <QGraphicsScene>

QVYRffTextView::QVYRffTextView(QWidget* parent) : QGraphicsView(parent), ownScene(new QGraphicsScene(this)) {
  setScene(ownScene);
}
