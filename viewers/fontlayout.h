// The glyph overview layout: which glyphs of one font a grid of equal cells
// shows (all glyphs by index, or the codes of one encoding, narrowed by code
// and variation-selector selections), with the cells' show flags and zoom,
// and the grid geometry for an area. Not a widget: the overview grid mixes
// it in to place and fill its cells, printing paints pages with it.
#pragma once

#include <climits>

#include <QList>
#include <QPalette>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QVector>

#include <cstdint>
#include <memory>

#include "nodes/file.h"
#include "nodes/qvyrff.h"
#include "outlinemodel/indexranges.h"

class QPainter;
class QWidget;
class QVYRffCharWidget;
class QVYRffFont;
struct CmapMapping;

class QVYRffFontLayout : public QVYRff {
 public:
  QVYRffFontLayout();
  virtual ~QVYRffFontLayout();
  QVYRffFontLayout(const QVYRffFontLayout&) = delete;
  QVYRffFontLayout& operator=(const QVYRffFontLayout&) = delete;

  virtual void setFontInfo(QVYRffFile* file, uint fontIndex);
  virtual QVYRffCharWidget* createCharWidget(QWidget* parent, const QString& name);

  void setParameters(int columns, int zoomIndex, uint showFlags);
  // Sets (on) or clears all the bits; whether the word changed.
  bool setShowFlag(uint bits, bool on);
  void setEncoding(uint encoding);
  void setCodeSelection(const VYRIndexSelection& codes);
  void setVarselSelection(const VYRIndexSelection& varsels);
  void setCodeVarselSelection(const VYRIndexSelection& codes, const VYRIndexSelection& varsels);

  void computeGeometry(const QRect& area, int minCellWidth);
  void scrollRange(int* maxTopRow, int* pageStep) const;
  void arrangeCells(QWidget* container);
  void fillCells(QWidget* container, int topRow);
  // Paints the cells of the visible rows from topRow, or of the first rows
  // of them only (a printed page holds whole rows).
  void paintCells(QPainter* painter, const QPalette& palette, int topRow, int rows = INT_MAX);
  QRectF cellRect(int row, int column) const;
  // The longest caption a cell of the encoding shows: the largest code (and
  // variation selector) in their display widths with the largest glyph id.
  QString widestCaption() const;

  QVYRffFile* fontFile() const { return file_; }
  uint fontIndex() const { return fontIndex_; }
  int columns() const { return columns_; }
  int zoomIndex() const { return zoomIndex_; }
  uint showFlags() const { return showFlags_; }
  uint encoding() const { return encoding_; }
  int codeWidth() const { return codeWidth_; }
  int varselWidth() const { return varselWidth_; }
  bool isCmap() const { return isCmap_; }
  const VYRIndexSelection& codeSelection() const { return codeSelection_; }
  const VYRIndexSelection& varselSelection() const { return varselSelection_; }
  int columnCount() const { return columnCount_; }
  int rowCount() const { return rowCount_; }
  int cellWidth() const { return cellWidth_; }
  int cellHeight() const { return cellHeight_; }
  double aspect() const { return aspect_; }

  // The length of the shown sequence, and its entry k: code, variation
  // selector and GID (code mode), or the glyph index and its GID.
  uint32_t shownCount() const;
  struct Entry {
    uint32_t code = 0, varSelector = 0, gid = noindex;
  };
  Entry shownEntry(uint32_t k) const;

 private:
  void readFontMetrics();
  void releaseMappings();
  void rebuildFilter();
  bool acceptsMapping(const CmapMapping& record) const;
  // The cells below a container, indexed by the decimal number of their name.
  static QVector<QVYRffCharWidget*> cellsOf(QWidget* container, int needed);

  QVYRffFile* file_ = nullptr;
  QVYRffFont* font_ = nullptr;
  uint32_t fontIndex_ = 0;
  int32_t columns_ = 0;
  int32_t zoomIndex_ = 0;
  uint32_t showFlags_ = 0;
  uint32_t encoding_ = noindex;
  CmapMapping* mappings = nullptr;  // allocated by the glyph interface with new[]
  uint32_t mappingCount = 0;
  int32_t codeWidth_ = 4;
  int32_t varselWidth_ = 0;
  int32_t gidWidth = 2;
  bool isCmap_ = false;
  VYRIndexSelection codeSelection_;
  VYRIndexSelection varselSelection_;
  std::unique_ptr<QVector<uint32_t>> filter;
  int32_t originX = 0, originY = 0;
  int32_t columnCount_ = 0, rowCount_ = 0;
  int32_t cellWidth_ = 0, cellHeight_ = 0;
  double aspect_ = 1;
};
