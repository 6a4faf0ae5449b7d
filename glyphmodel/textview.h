// The glyph text view: rows of glyphs set one after another like lines of
// text, in a graphics editor scene of the view's own. Every cell is a
// character item; each item after the first of a row is a child of the one
// before it, placed at its predecessor's advance width, so a glyph set into a
// cell moves the rest of its row along and moving a row's first item moves
// the row. The viewers place it in their forms as a preview; it only shows.
#pragma once

#include <QColor>
#include <QVector>

#include <cstdint>

#include "glyphmodel/editorview.h"
#include "nodes/qvyrff.h"

class QVYRffCharacterItem;
class QVYRffFile;

class QVYRffTextView : public QVYRGraphicsEditorView, public QVYRff {
  Q_OBJECT

 public:
  using Row = QVector<QVYRffCharacterItem*>;

  explicit QVYRffTextView(QWidget* parent = nullptr);
  ~QVYRffTextView() override;

  int rowCount() const { return int(rows.size()); }
  // 0 for a row that does not exist; creates nothing.
  int columnCount(int row) const;
  bool hasRow(int row) const { return unsigned(row) < unsigned(rowCount()); }
  bool hasItem(int row, int column) const { return hasRow(row) && unsigned(column) < unsigned(columnCount(row)); }
  // The row's items; the row and those before it are made when missing.
  Row& rowItems(int row);
  // The cell's item, made with the row and the items before it when missing;
  // null for a negative row or column.
  QVYRffCharacterItem* item(int row, int column);

  // Shrinking removes rows from the last one, each emptied from its end.
  void setRowCount(int count);
  // Shrinking removes items from the row's end.
  void setColumnCount(int row, int count);
  // The row's first item to (x, y) in scene coordinates.
  void setRowPosition(int row, double x, double y);

  // Between the two the viewport does not update and the scene rectangle is
  // fitted once, at the end. beginBatchUpdate is always true.
  bool beginBatchUpdate();
  void endBatchUpdate();
  bool isInBatch() const { return batch; }
  // Outside a batch the cell's item change; inside one nothing.
  bool beginChange(int row, int column);
  void endChange(int row, int column);

  // Loads a glyph into a cell: the font stays loaded when file and font
  // index are the item's; metric offsets, display scales (device units per
  // em), show flags, image colour and z value follow; the rest of the row
  // moves to the new advance. The caller brackets it with beginChange and
  // endChange.
  void setCharacter(int row, int column, QVYRffFile* file, uint32_t fontIndex, uint32_t glyphId, double scaleX,
                    double scaleY, double dx, double dy, double extraAdvanceWidth, double extraAdvanceHeight,
                    unsigned showFlags, const QColor& imageColor, int z);

  // Outside a batch the scene rectangle is fitted to all items.
  void fitScene();

 private:
  void removeLastItem(Row& row);

  QVector<Row> rows;
  bool batch = false;
};
