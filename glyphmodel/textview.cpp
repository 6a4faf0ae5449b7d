// The glyph text view: its grid of character items and the batch protocol.
#include "glyphmodel/textview.h"

#include "glyphmodel/characterscene.h"
#include "glyphmodel/editorscene.h"

// Arranges glyph cells in rows inside a scene that the view creates for itself. Cells come into
// being on demand: item makes the row and all cells up to the one asked for, and each later cell
// is a child of the one before it. Removal therefore runs from the end of a row. Changes outside a
// batch refit the scene rectangle at once, while beginBatchUpdate and endBatchUpdate put that off
// to a single fit.
QVYRffTextView::QVYRffTextView(QWidget* parent) : QVYRGraphicsEditorView(parent) {
  setScene(new QVYRGraphicsEditorScene(this));
}

// The cells go while the scene still exists; as a child of this widget it is deleted only later,
// by the base destructors.
QVYRffTextView::~QVYRffTextView() { setRowCount(0); }

int QVYRffTextView::columnCount(int row) const { return hasRow(row) ? int(rows[row].size()) : 0; }

// The reference points into rows, so it must not be kept across a call that adds or removes rows.
QVYRffTextView::Row& QVYRffTextView::rowItems(int row) {
  while (rowCount() <= row) rows.append(Row());
  return rows[row];
}

QVYRffCharacterItem* QVYRffTextView::item(int row, int column) {
  if (row < 0 || column < 0) return nullptr;
  Row& r = rowItems(row);
  while (r.size() <= column) {
    QVYRffCharacterItem* parent = r.isEmpty() ? nullptr : r.last();
    // Only the first cell is put into the scene directly; the others enter it through their
    // parent. Column 2 of an empty row makes three cells.
    auto* cell = new QVYRffCharacterItem(parent, parent ? nullptr : scene());
    if (parent) cell->setPos(parent->deviceAdvanceWidth(), 0);
    r.append(cell);
  }
  return r[column];
}

// Deleting a graphics item deletes its children too, so taking any cell but the last would leave
// dead pointers in the row.
void QVYRffTextView::removeLastItem(Row& row) {
  QVYRffCharacterItem* last = row.takeLast();
  if (QGraphicsScene* s = last->QGraphicsItem::scene()) s->removeItem(last);
  delete last;
}

void QVYRffTextView::setRowCount(int count) {
  if (count < 0) count = 0;
  bool removed = false;
  while (rowCount() > count) {
    Row& last = rows.last();
    while (!last.isEmpty()) removeLastItem(last);
    rows.removeLast();
    removed = true;
  }
  // New rows start without cells.
  if (count > 0) rowItems(count - 1);
  if (removed) fitScene();
}

void QVYRffTextView::setColumnCount(int row, int count) {
  if (row < 0) return;
  if (count < 0) count = 0;
  Row& r = rowItems(row);
  bool removed = false;
  while (r.size() > count) {
    removeLastItem(r);
    removed = true;
  }
  if (count > 0) item(row, count - 1);
  if (removed) fitScene();
}

void QVYRffTextView::setRowPosition(int row, double x, double y) {
  if (QVYRffCharacterItem* first = item(row, 0)) first->setPos(x, y);
}

// Batches do not nest: a second call changes nothing, and the first endBatchUpdate ends the batch.
bool QVYRffTextView::beginBatchUpdate() {
  if (!batch) {
    viewport()->setUpdatesEnabled(false);
    batch = true;
  }
  return batch;
}

void QVYRffTextView::endBatchUpdate() {
  if (!batch) return;
  // Cleared before fitScene, which returns at once while a batch is running.
  batch = false;
  fitScene();
  viewport()->setUpdatesEnabled(true);
  viewport()->update();
}

bool QVYRffTextView::beginChange(int row, int column) {
  if (batch) return true;
  QVYRffCharacterItem* cell = item(row, column);
  return cell && cell->beginChange();
}

void QVYRffTextView::endChange(int row, int column) {
  if (batch) return;
  if (QVYRffCharacterItem* cell = item(row, column)) cell->endChange();
  fitScene();
}

void QVYRffTextView::setCharacter(int row, int column, QVYRffFile* file, uint32_t fontIndex, uint32_t glyphId,
                                  double scaleX, double scaleY, double dx, double dy, double extraAdvanceWidth,
                                  double extraAdvanceHeight, unsigned showFlags, const QColor& imageColor, int z) {
  QVYRffCharacterItem* cell = item(row, column);
  if (!cell) return;
  if (cell->fontFile() != file || cell->fontIndex() != fontIndex) cell->setFont(file, fontIndex);
  cell->setGlyph(glyphId);
  cell->setMetricOffsets(dx, dy, extraAdvanceWidth, extraAdvanceHeight);
  cell->setDisplayTransform(0, 0, scaleX, scaleY);
  cell->setShowFlags(showFlags);
  cell->setImageRgba(imageColor);
  cell->setZValue(z);
  // Runs after the glyph, offsets and scales are set, because the advance is read here; cells
  // further along follow their parents.
  for (QGraphicsItem* next : cell->childItems()) next->setPos(cell->deviceAdvanceWidth(), 0);
}

void QVYRffTextView::fitScene() {
  if (batch) return;
  if (auto* s = dynamic_cast<QVYRGraphicsEditorScene*>(scene())) s->fitSceneRect();
}
