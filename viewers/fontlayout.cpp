// The glyph overview layout: the shown sequence of a font or an encoding,
// its filter, the grid geometry and the cells it places, fills and paints.
#include "viewers/fontlayout.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <climits>
#include <cmath>

#include "document/glyphfont.h"
#include "fontlib/cmap.h"
#include "glyphmodel/character.h"
#include "viewers/charwidget.h"

// Decides which glyphs of a font a grid shows and where each cell goes. setFontInfo reads the
// metrics for the cell aspect and resets the encoding; setEncoding loads the code records, and the
// selections narrow the sequence through the filter, a list of positions in the records or among
// the glyph indices. shownCount and shownEntry present the result as one plain sequence, which
// scrolling, filling and painting read. computeGeometry has to run before arrangeCells, and
// fillCells after it, because arranging also shows cells that lie past the end of the sequence.
QVYRffFontLayout::QVYRffFontLayout() {
  QVYRffFontLayout::setFontInfo(nullptr, 0);
  // The start word 0x20C091 is 0x200000, 0xC090 and 0x1 together, the bits the overview grid
  // switches with setShowGrayScale, setShowFontBox and setShowImage.
  setParameters(10, 5, 0x20C091);
}

QVYRffFontLayout::~QVYRffFontLayout() { releaseMappings(); }

// A null mappings pointer also means index mode, where the sequence is the font's glyphs and not
// code records, so the pointer has to be cleared along with the memory.
void QVYRffFontLayout::releaseMappings() {
  delete[] mappings;
  mappings = nullptr;
  mappingCount = 0;
}

void QVYRffFontLayout::setFontInfo(QVYRffFile* file, uint fontIndex) {
  file_ = file;
  fontIndex_ = fontIndex;
  readFontMetrics();
}

void QVYRffFontLayout::readFontMetrics() {
  font_ = QVYRffFont::fontOf(file_);
  double upem = 0, xMin = 0, yMin = 0, xMax = 0, yMax = 0, asc = 0, dsc = 0, tasc = 0, tdsc = 0, wasc = 0,
         wdsc = 0;
  int flags = 0;
  if (font_)
    font_->fontMetrics(fontIndex_, &upem, &xMin, &yMin, &xMax, &yMax, &asc, &dsc, &tasc, &tdsc, &wasc, &wdsc, &flags);
  else
    QVYRffFont::defaultFontMetrics(&upem, &xMin, &yMin, &xMax, &yMax, &asc, &dsc, &tasc, &tdsc, &wasc, &wdsc, &flags);
  // A box upside down (yMax below yMin) would give no usable grid: such a
  // font gets square cells like one without a box.
  aspect_ = (yMax - yMin) > 0 && upem != 0 ? (yMax - yMin) / upem : 1;
  // Records and filter hold positions that are valid for the previous font only, so both are
  // dropped before the sequence is read again.
  setEncoding(noindex);
}

// cellsOf finds a cell by this name, read as the decimal number of its place in the grid; a cell
// with another kind of name is never placed or filled.
QVYRffCharWidget* QVYRffFontLayout::createCharWidget(QWidget* parent, const QString& name) {
  auto* cell = new QVYRffCharWidget(parent);
  if (cell->fontFile() != file_ || cell->fontIndex() != fontIndex_) cell->setFontInfo(file_, fontIndex_);
  cell->setObjectName(name);
  return cell;
}

void QVYRffFontLayout::setParameters(int columns, int zoomIndex, uint showFlags) {
  columns_ = columns;
  zoomIndex_ = zoomIndex;
  showFlags_ = showFlags;
}

// With several bits, switching on counts as a change unless all were set, switching off as soon as
// one was. Turning 0xC090 on in 0x200081 gives 0x20C091 and true, although 0x80 was set before.
bool QVYRffFontLayout::setShowFlag(uint bits, bool on) {
  if (on) {
    if ((showFlags_ & bits) == bits) return false;
    showFlags_ |= bits;
    return true;
  }
  if (!(showFlags_ & bits)) return false;
  showFlags_ &= ~bits;
  return true;
}

// ---- encoding, selections and the filter ------------------------------------------------------

void QVYRffFontLayout::setEncoding(uint encoding) {
  // Only the code selection is dropped with the old encoding. The variation-selector selection
  // stays and is applied to the new records by rebuildFilter below.
  codeSelection_ = VYRIndexSelection();
  releaseMappings();
  codeWidth_ = 4;
  varselWidth_ = 0;
  gidWidth = 2;
  isCmap_ = false;
  encoding_ = noindex;
  if (encoding != noindex && font_) {
    int count = 0;
    CmapMapping* records = nullptr;
    int cw = 4, vw = 0, gw = 2;
    bool cmap = false;
    font_->encodingMapping(fontIndex_, encoding, &count, &records, &cw, &vw, &gw, &cmap);
    // An encoding without records still gets an array, an empty one, so that the layout is in code
    // mode with nothing to show instead of falling back to all glyphs.
    mappings = records ? records : new CmapMapping[0];
    mappingCount = records && count > 0 ? uint32_t(count) : 0;
    codeWidth_ = cw;
    varselWidth_ = vw;
    gidWidth = gw;
    isCmap_ = cmap;
    encoding_ = encoding;
  }
  rebuildFilter();
}

void QVYRffFontLayout::setCodeSelection(const VYRIndexSelection& codes) {
  codeSelection_ = codes;
  rebuildFilter();
}

void QVYRffFontLayout::setVarselSelection(const VYRIndexSelection& varsels) {
  varselSelection_ = varsels;
  rebuildFilter();
}

void QVYRffFontLayout::setCodeVarselSelection(const VYRIndexSelection& codes, const VYRIndexSelection& varsels) {
  codeSelection_ = codes;
  varselSelection_ = varsels;
  rebuildFilter();
}

// An empty selection accepts every record; when both selections have ranges, a record must satisfy
// both.
bool QVYRffFontLayout::acceptsMapping(const CmapMapping& record) const {
  if (codeSelection_.rangeCount() && !codeSelection_.contains(record.code)) return false;
  if (varselSelection_.rangeCount() && !varselSelection_.contains(record.varSelector)) return false;
  return true;
}

void QVYRffFontLayout::rebuildFilter() {
  const bool codeMode = mappings != nullptr;
  // No filter means the whole sequence is shown, while an existing but empty filter shows nothing.
  // A variation-selector selection alone has no effect in index mode, where entries carry no
  // selector.
  if (!codeSelection_.rangeCount() && (!codeMode || !varselSelection_.rangeCount())) {
    filter.reset();
    return;
  }
  if (!filter) filter = std::make_unique<QVector<uint32_t>>();
  filter->clear();
  if (codeMode) {
    for (uint32_t i = 0; i < mappingCount; ++i)
      if (acceptsMapping(mappings[i])) filter->append(i);
  } else if (font_) {
    // In index mode the selection is matched against GIDs, but the filter stores the glyph index,
    // which shownEntry translates to a GID again.
    const uint32_t n = font_->numGlyphs(fontIndex_);
    for (uint32_t i = 0; i < n; ++i)
      if (codeSelection_.contains(font_->gidOfCharIndex(i, fontIndex_))) filter->append(i);
  }
}

uint32_t QVYRffFontLayout::shownCount() const {
  if (filter) return uint32_t(filter->size());
  if (mappings) return mappingCount;
  return font_ ? font_->numGlyphs(fontIndex_) : 0;
}

// k has to be below shownCount(), as neither the filter nor the records are checked here.
QVYRffFontLayout::Entry QVYRffFontLayout::shownEntry(uint32_t k) const {
  Entry entry;
  const uint32_t i = filter ? filter->at(k) : k;
  if (mappings) {
    entry.code = mappings[i].code;
    entry.varSelector = mappings[i].varSelector;
    entry.gid = mappings[i].gid;
  } else if (font_) {
    entry.code = i;
    entry.gid = font_->gidOfCharIndex(i, fontIndex_);
  }
  return entry;
}

// ---- geometry ---------------------------------------------------------------------------------

void QVYRffFontLayout::computeGeometry(const QRect& area, int minCellWidth) {
  const int W = area.width(), H = area.height();
  // L is the widest cell whose height still fits the area, so that at least one row can be seen
  // whole.
  const int L = aspect_ > 0 ? int(std::floor(H / aspect_)) : INT_MAX;
  // The wanted column count gives way to the minimum width. For W = 300, 10 columns and a minimum
  // of 40, w goes from 30 to 40, 7 columns fit, and each is widened to 42 pixels to use up the
  // rest.
  int w = columns_ > 0 ? W / columns_ : W;
  if (w < minCellWidth) w = minCellWidth;
  columnCount_ = w > 0 ? W / w : INT_MAX;
  cellWidth_ = columnCount_ > 0 ? W / columnCount_ : W;
  // The column count is not raised to match, so in a low area the grid leaves space free on the
  // right.
  if (cellWidth_ > L) cellWidth_ = L;
  cellHeight_ = int(std::lround(cellWidth_ * aspect_));
  // Rounded up, so the last row may be cut off: H = 610 with cells 120 high gives 6 rows, the
  // sixth showing 10 pixels.
  rowCount_ = cellHeight_ > 0 ? (H + cellHeight_ - 1) / cellHeight_ : INT_MAX;
  // A degenerate cell clears the whole grid, which also removes the INT_MAX counts set above for
  // zero sizes.
  if (cellWidth_ == 0 || cellHeight_ == 0) columnCount_ = rowCount_ = cellWidth_ = cellHeight_ = 0;
  originX = area.left();
  originY = area.top();
}

void QVYRffFontLayout::scrollRange(int* maxTopRow, int* pageStep) const {
  const int64_t shown = shownCount();
  const int64_t rows = columnCount_ > 0 ? (shown + columnCount_ - 1) / columnCount_ : 0;
  // One row more than strictly needed can be scrolled, because the last visible row may be cut
  // off. 95 entries in 10 columns make 10 rows; with 6 visible the highest top row is 5, which
  // puts the final row in the fifth place.
  if (maxTopRow) *maxTopRow = rows < rowCount_ ? 0 : int(std::min<int64_t>(rows - rowCount_ + 1, INT_MAX));
  if (pageStep) *pageStep = rowCount_ < 4 ? 1 : rowCount_ - 2;
}

QRectF QVYRffFontLayout::cellRect(int row, int column) const {
  return QRectF(originX + double(column) * cellWidth_, originY + double(row) * cellHeight_, cellWidth_, cellHeight_);
}

QString QVYRffFontLayout::widestCaption() const {
  constexpr uint32_t largestGid = 0xFFFF;
  if (encoding_ == noindex) return QString::number(largestGid);
  // Four bytes are a case of their own because shifting a 32-bit value by 32 is undefined. Two
  // bytes give 0xFFFF, none gives 0.
  auto largest = [](int bytes) { return bytes >= 4 ? 0xFFFFFFFFu : (1u << (8 * bytes)) - 1; };
  return QVYRffCharacter::codeCaptionText(largest(codeWidth_), largest(varselWidth_), codeWidth_, varselWidth_, isCmap_,
                                          largestGid);
}

QVector<QVYRffCharWidget*> QVYRffFontLayout::cellsOf(QWidget* container, int needed) {
  // Places without a matching cell stay null, so callers have to test each entry.
  QVector<QVYRffCharWidget*> cells(needed, nullptr);
  for (QObject* child : container->children()) {
    auto* cell = qobject_cast<QVYRffCharWidget*>(child);
    if (!cell) continue;
    bool ok = false;
    const int k = cell->objectName().toInt(&ok);
    if (ok && k >= 0 && k < needed) cells[k] = cell;
  }
  return cells;
}

void QVYRffFontLayout::arrangeCells(QWidget* container) {
  if (!container) return;
  int n = 0;
  for (QObject* child : container->children())
    if (child->isWidgetType()) ++n;
  const int64_t needed64 = int64_t(columnCount_) * rowCount_;
  const int needed = int(std::min<int64_t>(needed64, 1 << 16));
  // Existing cells are reused and new names continue from their number, which relies on the
  // container holding no other widgets. Creation goes through the virtual createCharWidget, so a
  // derived class can wire up its cells.
  for (int k = n; k < needed; ++k) createCharWidget(container, QString::number(k));
  n = std::max(n, needed);
  const QVector<QVYRffCharWidget*> cells = cellsOf(container, n);
  int column = 0, row = 0;
  for (int k = 0; k < needed; ++k) {
    if (QVYRffCharWidget* cell = cells[k]) {
      cell->hide();
      cell->move(originX + column * cellWidth_, originY + row * cellHeight_);
      cell->resize(cellWidth_, cellHeight_);
      cell->show();
    }
    if (++column >= columnCount_) {
      column = 0;
      ++row;
    }
  }
  // Cells left over from a larger grid are hidden, not deleted, and serve again when the grid
  // grows.
  for (int k = needed; k < n; ++k)
    if (cells[k]) cells[k]->hide();
}

void QVYRffFontLayout::fillCells(QWidget* container, int topRow) {
  if (!container) return;
  const int cellCount = int(std::min<int64_t>(int64_t(columnCount_) * rowCount_, 1 << 16));
  const QVector<QVYRffCharWidget*> cells = cellsOf(container, cellCount);
  const uint32_t shown = shownCount();
  // Counted in 64 bits, since row times column can exceed the int range.
  int64_t k = int64_t(std::max(topRow, 0)) * columnCount_;
  const bool codeMode = mappings != nullptr;
  for (int i = 0; i < cellCount; ++i, ++k) {
    QVYRffCharWidget* cell = cells[i];
    if (!cell) continue;
    if (k >= shown) {
      cell->hide();
      continue;
    }
    const Entry entry = shownEntry(uint32_t(k));
    cell->hide();
    if (cell->fontFile() != file_ || cell->fontIndex() != fontIndex_) cell->setFontInfo(file_, fontIndex_);
    cell->setCharInfo(entry.gid);
    if (codeMode)
      cell->setGlyphCode(entry.code, entry.varSelector, codeWidth_, varselWidth_, isCmap_);
    else
      cell->setGlyphName(QString());
    cell->setShowFlags(showFlags_);
    cell->setZoomIndex(zoomIndex_);
    cell->show();
  }
}

void QVYRffFontLayout::paintCells(QPainter* painter, const QPalette& palette, int topRow, int rows) {
  if (!painter || columnCount_ <= 0) return;
  // The default of INT_MAX rows is clamped to the visible rows; a smaller number leaves out a last
  // row that is cut off.
  const int64_t cellCount = int64_t(columnCount_) * std::clamp(rows, 0, int(rowCount_));
  const uint32_t shown = shownCount();
  const bool codeMode = mappings != nullptr;
  for (int64_t i = 0; i < cellCount; ++i) {
    const int64_t k = int64_t(std::max(topRow, 0)) * columnCount_ + i;
    // The sequence has no gaps, so the first place past its end finishes the painting.
    if (k >= shown) break;
    const Entry entry = shownEntry(uint32_t(k));
    QVYRffCharacter glyph;
    glyph.setFont(file_, fontIndex_);
    glyph.setGlyph(entry.gid);
    if (codeMode)
      glyph.setCodeCaption(entry.code, entry.varSelector, codeWidth_, varselWidth_, isCmap_);
    else
      glyph.updateGlyphCaption(QString());
    glyph.setShowFlags(showFlags_);
    glyph.fitToRect(cellRect(int(i / columnCount_), int(i % columnCount_)), std::min(zoomIndex_, 99));
    glyph.resetUnitTransform();
    glyph.paint(painter, palette);
  }
}
