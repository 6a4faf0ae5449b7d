// One glyph taken out of a font for display or editing: the font file and
// the font inside it, the glyph id, font and glyph metrics, the editable
// outline and the rendered image (both asked of the font's glyph interface
// when needed and kept), marks, captions, display settings, the coordinate
// transform and the point or metric line under the mouse. Not a Qt object:
// glyph cells and the editor's scene item derive from it and a widget or
// item class, and override the virtual operations to repaint.
#pragma once

#include <QBrush>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QPalette>
#include <QPen>
#include <QPointer>
#include <QRectF>
#include <QString>

#include <cstdint>

#include "nodes/file.h"
#include "outlinemodel/chardisplay.h"
#include "outlinemodel/coordinatetransform.h"

class QPainter;
class QPixmap;
class QVYRffFont;
class QVYROutline;
class QVYRUndoStore;
class QWidget;

class QVYRffCharacter {
 public:
  static constexpr uint32_t noindex = 0xFFFFFFFFu;

  enum Status { Shown = 0, NoFont = 1, NoGlyph = 2, NotInFont = 3, Failed = 4 };

  // Metric lines under the mouse.
  enum HitLine { NoLine = 0, AscenderLine = 2, BaseLine = 3, OriginLine = 4, AdvanceLine = 5 };

  // Font flags the character reads.
  enum : uint32_t {
    QuadraticOutlines = 0x1,
    CubicOutlines = 0x2,
    OwnPointMarkers = 0x4,
    NumbersCountClosingPoint = 0x8,
    VerticalMetrics = 0x10,
    SizeDependent = 0x10000,
  };

  struct Mark {
    int32_t x = 0, y = 0;  // font units
    int32_t number = 0;     // written beside the mark
    int32_t tag = 0;        // the caller's, not drawn
  };

  QVYRffCharacter();
  virtual ~QVYRffCharacter();
  QVYRffCharacter(const QVYRffCharacter&) = delete;
  QVYRffCharacter& operator=(const QVYRffCharacter&) = delete;

  // ---- set-up and glyph ----
  virtual void setFont(QVYRffFile* file, uint32_t fontIndex);
  virtual void setGlyph(uint32_t glyphId);
  // Takes the outline over (null allowed); bounds and side bearings follow it.
  virtual void setOutline(QVYROutline* outline);
  virtual void clearHit();
  virtual void setHitPoint(int index);
  virtual void setHitLine(int code);
  // Device coordinates.
  virtual void hitTest(double x, double y);
  virtual void moveHit(double x, double y);
  virtual void storeOutline();
  virtual void restoreOriginal();
  // A snapshot of the shown glyph pushed onto its stack in the store, under
  // the edit step's label; false when there is nothing to snapshot.
  virtual bool saveSnapshot(QVYRUndoStore* store, const QString& label);
  // The glyph restored from the newest snapshot of its stack (which stays
  // there): a snapshot of the saved glyph reverts it, any other is stored
  // into the font as an edit. False when the snapshot does not fit.
  virtual bool loadSnapshot(QVYRUndoStore* store);

  // The outline in status 0, else null.
  QVYROutline* outline();
  void ensureOutline();
  // The outline pointer as held (also the placeholder), without asking the font.
  QVYROutline* heldOutline() {
    if (outlineStale && status_ != Shown) buildPlaceholder();
    return outline_;
  }

  QVYRffFile* fontFile() const { return file.data(); }
  // The file's glyph interface; null once the file is gone.
  QVYRffFont* font() const { return file ? font_ : nullptr; }
  uint32_t fontIndex() const { return fontIndex_; }
  uint32_t glyphId() const { return glyphId_; }
  uint32_t charIndex() const;
  int status() const { return status_; }
  uint32_t fontFlags() const { return fontFlags_; }
  QVYRCoordinateTransform& transform() { return transform_; }
  const QVYRCoordinateTransform& transform() const { return transform_; }
  unsigned showFlags() const { return settings.showFlags(); }
  const QString& caption() const { return caption_; }
  QString statusText() const;
  QImage* image() const { return image_; }

  // ---- metrics (font units) ----
  double unitsPerEm() const { return unitsPerEm_; }
  double glyphXMin() const { return xMin; }
  double glyphYMin() const { return yMin; }
  double glyphXMax() const { return xMax; }
  double glyphYMax() const { return yMax; }
  double lsbValue() const { return lsb; }
  double rsbValue() const { return rsb; }
  double tsbValue() const { return tsb; }
  double bsbValue() const { return bsb; }
  double leftSideBearing() const { return lsb + dx; }
  double rightSideBearing() const { return rsb + extraWidth - dx; }
  double topSideBearing() const { return tsb - dy; }
  double bottomSideBearing() const { return bsb + extraHeight + dy; }
  double originX() const { return xMin - leftSideBearing(); }
  double advanceX() const { return xMax + rightSideBearing(); }
  double advanceTopY() const { return yMax + topSideBearing(); }
  double advanceBottomY() const { return yMin - bottomSideBearing(); }
  double advanceWidth() const { return lsb + (xMax - xMin) + rsb + extraWidth; }
  double deviceAdvanceWidth() const;
  double baseLineY() const { return -dy; }
  double hheaAscenderY() const { return hheaAscender - dy; }
  double hheaDescenderY() const { return hheaDescender - dy; }
  double typoAscenderY() const { return typoAscender - dy; }
  double typoDescenderY() const { return typoDescender - dy; }
  double winAscentY() const { return winAscent - dy; }
  double winDescentDepth() const { return winDescent + dy; }
  double fontBoxTopY() const { return fontYMax - dy; }
  double fontBoxBottomY() const { return fontYMin - dy; }

  // ---- captions and status texts ----
  bool updateGlyphCaption(const QString& name);
  bool setCodeCaption(uint32_t code, uint32_t code2, int codeBytes, int code2Bytes, bool hex);
  // The code caption setCodeCaption makes for a glyph id.
  static QString codeCaptionText(uint32_t code, uint32_t code2, int codeBytes, int code2Bytes, bool hex, uint32_t gid);
  // The font of captions and status texts for an em of emPoints points
  // (7 points up to an em of 80 points, 12 points from 800).
  static QFont infoTextFont(double emPoints);
  // Where the caption is drawn and the text drawn there: in the character
  // box, widened to the caption and kept inside the rectangle the glyph was
  // last fitted to; where that rectangle is narrower than the caption, the
  // caption is elided with "…". Without a fitted rectangle: the box and the
  // whole caption.
  QRectF captionRect(const QFontMetricsF& metrics, QString* shown) const;
  // True when the caption is drawn elided on the device.
  bool captionElided(const QPaintDevice* device);
  void setStatusTexts(const QString& noFont, const QString& noGlyph, const QString& notInFont,
                      const QString& failed);

  // ---- display settings ----
  const QVYRCharDisplaySettings& displaySettings() const { return settings; }
  bool setShowFlag(bool on, unsigned bits);
  bool setShowFlags(unsigned flags);
  bool setDisplaySettings(const QVYRCharDisplaySettings& other);
  void syncDisplaySettings(const QString& prefix, bool save, const QVYRCharDisplaySettings* defaults);
  QColor imageColor() const;
  bool setImageRgba(const QColor& color);
  bool setImageColor(const QColor& color);
  bool setImageAlpha(int alpha);

  // ---- geometry ----
  void setViewSize(int width, int height);
  void setMetricOffsets(double dx, double dy, double extraWidth, double extraHeight);
  void setDisplayTransform(double x, double y, double scaleX, double scaleY);
  void resetUnitTransform();
  void fitToRect(const QRectF& rect, int marginPercent);

  // ---- marks and selected state ----
  void addMark(int x, int y, int number, int tag);
  void addPointMark(int pointIndex, int number, int tag);
  void clearMarks() { marks.clear(); }
  const QList<Mark>& markList() const { return marks; }
  bool setSelected(bool on);
  bool isSelected() const { return selected; }

  // ---- hit state ----
  int hitPoint() const { return hitPoint_; }
  int hitLine() const { return hitLine_; }
  bool hasHit() const { return hitPoint_ >= 0 || hitLine_ != 0; }
  int hitLineAt(double x, double y) const;
  double tickLength() const { return 10 * transform_.lineWidth(); }

  // What is to be made again before use.
  bool isOutlineStale() const { return outlineStale; }
  bool isImageStale() const { return imageStale; }
  bool isPathStale() const { return pathStale; }

  // Drawn without anti-aliasing while set; one flag for every character.
  static bool fastDisplayMode() { return fastDisplay; }
  static void setFastDisplayMode(bool on) { fastDisplay = on; }

  // The crying face held when no glyph can be shown.
  void buildPlaceholder();
  // The placeholder's box without its outline, which is built when first
  // asked for (a cell that is given its glyph right away never needs it).
  void placeholderMetrics();

  // ---- painting ----
  // Element kinds of what is drawn; each picks its font, pen and brush.
  enum Element {
    DefaultElement = 0,
    InfoTextElement = 1,
    BoxElement = 2,
    BaselineElement = 3,
    VerticalOriginElement = 4,
    AscDscElement = 5,
    TypoAscDscElement = 6,
    WinAscDscElement = 7,
    SideBearingsElement = 8,
    VerticalSideBearingsElement = 9,
    FillElement = 10,
    OutlineElement = 11,
    SelectionElement = 12,
    StartPointElement = 13,
    AnchorPointElement = 14,
    SoftAnchorPointElement = 15,
    ControlPointElement = 16,
    HintsElement = 17,
    PointNumberElement = 18,
    MarkElement = 19,
    MarkNumberElement = 20,
    StatusTextElement = 21,
  };
  // Marker kind of a mark; the point labels 12 to 15 are the others.
  static constexpr int MarkMarker = 101;

  // Paints the glyph; background, when given, is what lies under it on the
  // device and is blended with the glyph image.
  void paint(QPainter* painter, const QPalette& palette, const QPixmap* background = nullptr);
  QRectF boundingRect();
  QRectF selectionRect();
  QRectF charBoxRect() const;
  QRectF glyphRect() const;
  QRectF metricLinesRect() const;
  QRectF marksRect() const;
  const QImage* cachedImage(double* offsetX, double* offsetY);
  const QPainterPath& outlinePath();
  QFont& selectFont(int kind);
  QPen& selectPen(int kind);
  QBrush& selectBrush(int kind);

  void DrawImage(QPainter* painter, const QPixmap* background);
  void DrawCharBox(QPainter* painter);
  void DrawPath(QPainter* painter);
  void DrawOutline(QPainter* painter);
  void DrawPoints(QPainter* painter);
  void DrawQuadraticPoints(QPainter* painter);
  void DrawCubicPoints(QPainter* painter);
  void DrawOutlinePoints(QPainter* painter);
  void DrawIndices(QPainter* painter);
  void DrawMarks(QPainter* painter);
  void DrawMarkNumbers(QPainter* painter);
  void DrawHints(QPainter* painter);
  void DrawInfoText(QPainter* painter);
  void DrawSelection(QPainter* painter);
  void DrawStatusText(QPainter* painter, const QString& text);
  void DrawPointMarker(QPainter* painter, double x, double y, int kind);
  void DrawPixelPointMarker(QPainter* painter, double x, double y, int kind);
  void DrawStartPoint(QPainter* painter, double x, double y, float inX, float inY, float outX, float outY,
                      int orientation);
  void DrawLine(QPainter* painter, double x1, double y1, double x2, double y2);
  void DrawPixelLine(QPainter* painter, double x1, double y1, double x2, double y2);
  void DrawNumber(double x, double y, int number);
  void DrawCoverageImage(QPainter* painter, const QColor& color, int alpha, const QPointF& position,
                         const QImage* image, const QPixmap* background);

  // The coverage (0 none to 255 full) of a pixel of an 8-bit glyph image:
  // the one place that knows how glyph images store it.
  static int coverageAt(const QImage& image, int x, int y);

 protected:
  bool selected = false;
  int32_t hitPoint_ = -1;
  int32_t hitLine_ = 0;
  QString caption_;
  QRectF fitArea_;  // the rectangle of the last fitToRect, empty before
  QFont textFont;
  QPen pen;
  QBrush brush;
  QPalette palette;
  int32_t viewWidth = 0, viewHeight = 0;
  QVYRCharDisplaySettings settings{QVYRCharDisplaySettings::Base};
  QVYRCoordinateTransform transform_;
  QPointer<QVYRffFile> file;
  QVYRffFont* font_ = nullptr;
  uint32_t fontIndex_ = 0;
  double unitsPerEm_ = 0;
  double hheaAscender = 0, hheaDescender = 0, typoAscender = 0, typoDescender = 0, winAscent = 0, winDescent = 0;
  double fontXMin = 0, fontYMin = 0, fontXMax = 0, fontYMax = 0;
  uint32_t fontFlags_ = 0;
  uint32_t glyphId_ = noindex;
  double lsb = 0, rsb = 0, tsb = 0, bsb = 0;
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  QVYROutline* outline_ = nullptr;
  QImage* image_ = nullptr;
  double imageOffsetX = 0, imageOffsetY = 0;
  bool outlineStale = true, imageStale = true, pathStale = true;
  QPainterPath outlinePath_;
  QList<Mark> marks;
  double dx = 0, dy = 0, extraWidth = 0, extraHeight = 0;
  int32_t status_ = NoFont;
  QString statusTexts[4];

 private:
  void deleteOutline();
  // The outline too when the font's outlines follow the pixel size and
  // are grid-fitted.
  void markViewStale(bool outlineToo);
  void horizontalExtent(double* left, double* right) const;
  QPointF device(double x, double y) const;
  // Font, pen and brush of an element kind onto the painter.
  void useElement(QPainter* painter, int kind);
  void drawBufferPoints(QPainter* painter, bool handles);
  bool onWholePixels() const;

  static bool fastDisplay;
};

// Background auto-fill with a white window colour (active and inactive).
void setWhiteBackground(QWidget* widget);
