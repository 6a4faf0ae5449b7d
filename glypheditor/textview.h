// The glyph text view: rows of glyphs drawn in a graphics scene of its own.
// It starts with an empty scene and shows nothing until a window loads
// glyphs into it; the glyph rows come with the glyph editor's views.
#pragma once

#include <QGraphicsView>

class QGraphicsScene;

class QVYRffTextView : public QGraphicsView {
  Q_OBJECT

 public:
  explicit QVYRffTextView(QWidget* parent = nullptr);

  QGraphicsScene* textScene() const { return ownScene; }

 private:
  QGraphicsScene* ownScene = nullptr;
};
