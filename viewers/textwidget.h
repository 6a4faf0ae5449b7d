// The glyph text widget puts a glyph text line on screen, sized to the line's
// display rectangle, and turns mouse events into signals in its pixels; the
// text scroll area wraps one, keeps a chosen point of the line in the middle
// of the view, and offers the line's operations to the viewers.
#pragma once

#include <QMetaObject>
#include <QScrollArea>
#include <QWidget>

#include "viewers/textline.h"

class QVYRffTextWidget : public QWidget, public QVYRffText {
  Q_OBJECT

 public:
  explicit QVYRffTextWidget(QWidget* parent = nullptr);

  QSize sizeHint() const override;
  void setBackgroundColor(const QColor& colour) override;
  void updateDisplayRect() override;
  void requestUpdate() override;

 signals:
  void mousePressed(double x, double y);
  void mouseReleased(double x, double y);
  void mouseDoubleClicked(double x, double y);
  void mouseMoved(double x, double y);

 public slots:
  void setFontInfo(QVYRffFile* file, uint fontIndex) override;
  void setFontInfo(QVYRffFile* file);
  void forgetFileNode();
  void setFontIndex(uint fontIndex);
  void clearPointAndMetricsSelection() override;
  void selectPointOrMetrics(double x, double y) override;
  void movePointOrMetrics(double x, double y) override;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QMetaObject::Connection onDestroyed;
};

class QVYRffTextScrollArea : public QScrollArea, public QVYRff {
  Q_OBJECT

 public:
  explicit QVYRffTextScrollArea(QWidget* parent = nullptr);

  void addGlyph(uint gid, double dx, double dy, int offsetX, int offsetY, int advanceDelta, int heightDelta);
  void addGlyphAtPen(uint gid, int offsetX, int offsetY, int advanceDelta, int heightDelta);
  void setGlyph(int index, const QVYRffTextGlyph& entry);
  QVYRffTextGlyph glyphEntry(int index) const;
  int glyphCount() const;
  void setGlyphColor(const QColor& colour);
  void setGlyphOpacity(int alpha);
  void setShowFlags(uint flags);
  void setShowFlag(bool on, uint bits);
  uint showFlags() const;
  void setPixelSize(int pixels);
  void setPenPosition(double x, double y);
  double penX() const;
  double penY() const;
  void setCentering(int flags);
  // The anchor point number (0xFFFF for none) has no effect on the line.
  void addGlyphAnchor(uint gid, int x, int y, int attribute1, int attribute2, int anchorPoint);
  void clear();
  // The font file node of the shown glyphs; null without one or once the
  // file is closed.
  QVYRffFile* fontNode() const;
  uint fontIndex() const;
  QVYRffTextWidget* text() const { return textWidget; }

 signals:
  void mousePressed(double x, double y);
  void mouseReleased(double x, double y);
  void mouseDoubleClicked(double x, double y);
  void mouseMoved(double x, double y);

 public slots:
  void setFontInfo(QVYRffFile* file, uint fontIndex);
  void setFontInfo(QVYRffFile* file);
  void setFontIndex(uint fontIndex);
  void setZoomFactor(int percent);
  void selectPointOrMetrics(double x, double y);
  void clearPointAndMetricsSelection();
  void movePointOrMetrics(double x, double y);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

  QVYRffTextWidget* textWidget = nullptr;
};
