// Items of the graphics editor: QGraphicsItems that announce their changes
// to the editor scene (begin, then end a change, so exactly the old and the
// new area are repainted), and ground items, painting layers without
// geometry that the views draw behind or above all items.
#pragma once

#include <QGraphicsItem>
#include <QPointF>
#include <QRectF>

class QPainter;
class QVYRGraphicsEditorScene;
class QVYRGraphicsEditorView;

class QVYRGraphicsEditorItem : public QGraphicsItem {
 public:
  // Qt 6 items are made first and then added to a scene.
  explicit QVYRGraphicsEditorItem(QGraphicsItem* parent = nullptr);

  // Remembers the present bounding rect; call before anything that can
  // change the bounding rect or the painting. Always true.
  virtual bool beginChange();
  // Repaints the old and the new area without telling anyone else.
  virtual void endChangeQuietly();
  // Repaints the old and the new area through the scene, whose functions
  // hear of the change.
  virtual void endChange();

  // The scene rectangle in item coordinates, united with rect.
  QRectF sceneRectInItem(const QRectF& rect) const;

 private:
  void finishChange(bool notify);

  QRectF remembered;
};

class QVYRGraphicsEditorGroundItem {
 public:
  QVYRGraphicsEditorGroundItem() = default;
  // Leaves the scene's lists when it still is in them.
  virtual ~QVYRGraphicsEditorGroundItem();
  QVYRGraphicsEditorGroundItem(const QVYRGraphicsEditorGroundItem&) = delete;
  QVYRGraphicsEditorGroundItem& operator=(const QVYRGraphicsEditorGroundItem&) = delete;

  // Whether the tool that drives the item moves it now.
  virtual bool isActive() { return true; }
  // Asks the scene's views to repaint; nothing without scene.
  virtual void update();
  virtual void paint(QPainter* painter, const QRectF& exposed, QVYRGraphicsEditorView* view) = 0;

  // Whether the scene paints the item.
  void setEnabled(bool on) { enabled = on; }
  bool isEnabled() const { return enabled; }
  QVYRGraphicsEditorScene* scene() const { return scene_; }

 private:
  friend class QVYRGraphicsEditorScene;
  QVYRGraphicsEditorScene* scene_ = nullptr;
  bool enabled = true;
};

// Two lines through a position across the exposed area, in the painter's pen.
class QVYRGraphicsCrossHairs : public QVYRGraphicsEditorGroundItem {
 public:
  void setPosition(const QPointF& p) { position = p; }
  QPointF pos() const { return position; }
  void paint(QPainter* painter, const QRectF& exposed, QVYRGraphicsEditorView* view) override;

 private:
  QPointF position;
};

// The handle of a transformation frame under p: -1 none, 0 the centre third,
// 1 elsewhere inside, 2 to 5 the corners (top-left, top-right, bottom-left,
// bottom-right), 6 and 9 the middles of the top and bottom edges, 7 and 8
// of the left and right edges, 10/11 and 16/17 the left and right thirds of
// the top and bottom edges, 12/14 and 13/15 the upper and lower thirds of
// the left and right edges. hx and hy are the handles' half sizes.
int affineHandleAt(QRectF frame, double hx, double hy, QPointF p);
