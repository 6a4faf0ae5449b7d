// The point list panel any graphics editor window may attach: a dock that
// follows the glyph shown in the scene's character item and shows the node
// of its point list, which the glyph's font offers (or not).
#pragma once

#include "glyphmodel/editorfunction.h"
#include "nodes/qvyrff.h"

class QVYRffNode;

class QVYRffFuncPointList : public QVYRGraphicsEditorFunction, public QVYRff {
  Q_OBJECT

 public:
  explicit QVYRffFuncPointList(QVYRGraphicsEditorScene* scene = nullptr, QObject* parent = nullptr);
  void itemChanged(QVYRGraphicsEditorItem* item, const QRectF& oldRect) override;
  void updateMainWindow(QVYRGraphicsEditorMainWindow* window, bool remove) override;
  // The point-list node of the glyph the scene's character item shows; none
  // without item or font.
  QVYRffNode* currentNode() const;

 signals:
  void pointListNodeChanged(QVYRffNode* node);
};
