// The glyph in the graphics editor: the character item (a scene item that is
// a glyph under display or edit), the glyph editor's scene, which owns the
// edited item and keeps its scene rectangle on whole ems, and the glyph
// editor's view at 150 millimetres per em with y upwards.
#pragma once

#include <QRectF>

#include "glyphmodel/character.h"
#include "glyphmodel/editoritems.h"
#include "glyphmodel/editorscene.h"
#include "glyphmodel/editorview.h"

class QGraphicsScene;
class QStyleOptionGraphicsItem;

class QVYRffCharacterItem : public QVYRGraphicsEditorItem, public QVYRffCharacter {
 public:
  // Show flags of a new item: image, outline, points, numbers, font box,
  // info text, ascender, descender, side bearings, filled, smooth and grey
  // fill, placeholder.
  static constexpr unsigned defaultShowFlags = 0xA6439F;

  // Joins the scene when given and there is no parent item (a child item
  // is in its parent's scene).
  explicit QVYRffCharacterItem(QGraphicsItem* parentItem = nullptr, QGraphicsScene* scene = nullptr);
  ~QVYRffCharacterItem() override;

  // One em per item unit, y upwards in the glyph.
  void resetDisplayTransform();

  // Each loads through the character and then resets the display transform;
  // none opens or closes an item change.
  void setFont(QVYRffFile* file, uint32_t fontIndex) override;
  void setGlyph(uint32_t glyphId) override;
  void setOutline(QVYROutline* outline) override;

  // The glyph's drawing rectangle united with the scene rectangle.
  QRectF boundingRect() const override;
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

  // Writes the display settings under key, or reads them over the defaults
  // (when given) inside an item change.
  void exchangeDisplaySettings(const QString& key, bool write, const QVYRCharDisplaySettings* defaults);
};

class QVYRffCharacterScene : public QVYRGraphicsEditorScene {
  Q_OBJECT

 public:
  // z value of the edited item, above a background glyph (1000).
  static constexpr double editedItemZ = 2000.0;

  explicit QVYRffCharacterScene(QObject* parent = nullptr);
  // The functions go first (they point at the item), then the item.
  ~QVYRffCharacterScene() override;

  QVYRffCharacterItem* characterItem() const { return item; }
  // Grows the scene rectangle to whole ems around rect with one em to spare;
  // it never shrinks.
  void updateSceneRect(const QRectF& rect) override;
  // The rectangle updateSceneRect sets from the present one (none: an
  // invalid one) and rect; the present one itself when nothing changes.
  static QRectF grownSceneRect(const QRectF& current, const QRectF& rect);

  static QVYRffCharacterScene* cast(QObject* object);

 private:
  QVYRffCharacterItem* item = nullptr;
};

class QVYRffCharacterView : public QVYRGraphicsEditorView {
  Q_OBJECT

 public:
  explicit QVYRffCharacterView(QGraphicsScene* scene, QWidget* parent = nullptr);
};
