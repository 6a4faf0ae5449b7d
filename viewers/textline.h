// The glyph text line: a line of glyphs of one font, each entry with its own
// position, scale, metric offsets, show flags, caption and colour, plus
// caption boxes. It computes what the glyphs cover at the current zoom,
// paints an exposed part of it, picks and moves outline points and stores an
// edited outline. Not a widget: the text widget derives from it and supplies
// repainting and resizing through the virtual operations.
#pragma once

#include <QColor>
#include <QList>
#include <QPalette>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "nodes/file.h"
#include "nodes/qvyrff.h"

class QPainter;
class QVYRffCharacter;

// One entry of the line: positions and scales in pixels at zoom 100 (y grows
// downwards), metric offsets in font units.
struct QVYRffTextGlyph {
  uint32_t gid = 0;
  double scaleX = 0, scaleY = 0;
  double x = 0, y = 0;
  double offsetX = 0, offsetY = 0, advanceDelta = 0, heightDelta = 0;
  int32_t alpha = 0;
  uint32_t showFlags = 0;
  uint32_t code = 0, secondCode = 0;
  int32_t codeWidth = 0, secondCodeWidth = 0;
  bool codesInHex = false;
  QString label;
  QColor colour;
};

// A caption box, in pixels at zoom 100.
struct QVYRffTextCaption {
  QString text;
  QRectF rect;
};

class QVYRffText : public QVYRff {
 public:
  // Identifier of a metric line (the glyph model's hit lines).
  using MID = int;

  QVYRffText();
  virtual ~QVYRffText();
  QVYRffText(const QVYRffText&) = delete;
  QVYRffText& operator=(const QVYRffText&) = delete;

  virtual void setFontInfo(QVYRffFile* file, uint fontIndex);
  virtual void setBackgroundColor(const QColor& colour);
  virtual void clearPointAndMetricsSelection();
  // Widget pixels.
  virtual void selectPointOrMetrics(double x, double y);
  virtual void movePointOrMetrics(double x, double y);
  virtual void storeOutline(int index);
  virtual void updateDisplayRect();
  virtual void requestUpdate();

  // ---- building the line ----
  void addGlyph(uint gid, double dx, double dy, int offsetX, int offsetY, int advanceDelta, int heightDelta);
  void addGlyphAtPen(uint gid, int offsetX, int offsetY, int advanceDelta, int heightDelta);
  void setGlyph(int index, const QVYRffTextGlyph& entry);
  void clear();
  void setPenPosition(double x, double y);
  void setPixelSize(int pixels) { pixelSize = pixels; }
  void setGlyphOpacity(int alpha) { glyphAlpha = alpha; }
  void setShowFlags(uint flags) { showFlags_ = flags; }
  void setShowFlag(bool on, uint bits);
  void setGlyphColor(const QColor& colour) { glyphColor = colour; }
  // Caption codes and label of glyphs added afterwards.
  void setGlyphCode(uint code, uint secondCode, int codeWidth, int secondCodeWidth, bool hex);
  void setGlyphLabel(const QString& label) { label_ = label; }
  void addGlyphAnchor(uint gid, int x, int y, int attribute1, int attribute2);
  void clearGlyphAnchors(uint gid);
  void addCaption(const QString& text, const QRectF& rect);
  void addCaption(const QString& text, double x, double y, double width, double height);
  void beginUpdate() { suspended = true; }
  void endUpdate();
  void fillDemoLine();
  void showDemoLine();

  // ---- view and zoom ----
  void setZoomFactor(int percent);
  int zoomFactor() const { return zoom; }
  void setViewSize(const QSizeF& size);
  void setCentering(int flags) { centering = flags; }
  void setCentre(int x, int y);
  void rescaleCentre(int newPixelSize);
  QPoint centreInPixels() const;
  int scaled(double v) const;
  double unscaled(int v) const;

  void paint(QPainter* painter, const QPalette& palette, const QRectF& exposed);

  // ---- accessors ----
  const QVYRffTextGlyph& glyph(int i) const { return entries.at(i); }
  int count() const { return int(entries.size()); }
  QVYRffFile* fontFile() const { return file_; }
  uint fontIndex() const { return fontIndex_; }
  double penX() const { return penX_; }
  double penY() const { return penY_; }
  uint showFlags() const { return showFlags_; }
  const QSizeF& viewSize() const { return viewSize_; }
  int selectedGlyph() const { return selectedGlyph_; }
  int selectedPoint() const { return selectedPoint_; }
  MID selectedMetrics() const { return selectedLine; }
  bool hasSelection() const { return selectedGlyph_ >= 0 && (selectedPoint_ >= 0 || selectedLine != 0); }
  const QRectF& contentBounds() const { return bounds; }
  const QRectF& displayRect() const { return displayRect_; }
  const QColor& backgroundColor() const { return background; }
  double unitsPerEm() const { return unitsPerEm_; }
  // The cached character of a GID, made and bound when missing.
  QVYRffCharacter* characterFor(uint32_t gid);
  int cachedCharacterCount() const { return int(cache.size()); }

 protected:
  // The entry's character, placed with its origin moved by (-left, -top).
  QVYRffCharacter* place(const QVYRffTextGlyph& entry, double left, double top);
  void relayout();

 private:
  void computeBounds();

  QVYRffFile* file_ = nullptr;
  uint32_t fontIndex_ = 0;
  double unitsPerEm_ = 2048, ascender = 0, descender = 0, typoAscender = 0, typoDescender = 0, winAscent = 0,
         winDescent = 0, fontXMin = 0, fontYMin = 0, fontXMax = 0, fontYMax = 0;
  uint32_t fontFlags = 0;
  int32_t pixelSize = 64;
  int32_t glyphAlpha = 192;
  uint32_t showFlags_ = 0x200001;
  uint32_t code_ = 0, secondCode_ = 0;
  int32_t codeWidth_ = 0, secondCodeWidth_ = 0;
  bool hex_ = true;
  QString label_;
  QColor glyphColor = Qt::black;
  int32_t selectedGlyph_ = -1;
  int32_t selectedPoint_ = -1;
  MID selectedLine = 0;
  double penX_ = 0, penY_ = 0;
  int32_t zoom = 100;
  QColor background = Qt::white;
  int32_t centering = 0;
  bool suspended = false;
  QRectF bounds;
  QRectF displayRect_;
  QSizeF viewSize_{-1, -1};
  QPointF centre{0, 0};
  QVYRffTextGlyph last;
  std::unordered_map<uint32_t, std::unique_ptr<QVYRffCharacter>> cache;
  QList<QVYRffTextGlyph> entries;
  QList<QVYRffTextCaption> captions;
};
