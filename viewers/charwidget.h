// The glyph cell: a small framed widget that shows one glyph of one font of
// an opened font file through the glyph model it inherits, sends its mouse
// events on as signals, and follows its file (title, reloads on edits that
// touch its font or its glyph, unbinding when the file goes).
#pragma once

#include <QColor>
#include <QFrame>
#include <QMetaObject>
#include <QString>

#include "glyphmodel/character.h"
#include "nodes/file.h"

class QVYRffCharWidget : public QFrame, public QVYRffCharacter {
  Q_OBJECT

 public:
  // Identifier of a metric line (the glyph model's hit lines).
  using MID = int;

  explicit QVYRffCharWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
  ~QVYRffCharWidget() override;

  int zoomIndex() const { return zoom; }
  // Whether the cell holds its connections to a file.
  bool watchesFile() const;

  // The glyph model's operations, repainting the cell.
  using QWidget::setFont;
  void setFont(QVYRffFile* file, uint32_t fontIndex) override;
  void setGlyph(uint32_t glyphId) override;
  void clearHit() override;
  void setHitPoint(int index) override;
  void setHitLine(int code) override;
  void hitTest(double x, double y) override;
  void moveHit(double x, double y) override;

 signals:
  void gidChanged(int gid);
  void mousePressed(double x, double y);
  void mouseReleased(double x, double y);
  void mouseDoubleClicked(double x, double y);
  void mouseMoved(double x, double y);
  void selectNode(QVYRffFile* file, const char* path);
  void takeNode(QVYRffFile* file, const char* path);

 public slots:
  void setFontInfo(QVYRffFile* file, uint fontIndex);
  void setFontInfo(QVYRffFile* file);
  void setCharInfo(uint gid);
  void forgetFileNode();
  void setFontIndex(uint fontIndex);
  void setPixelSize(int width, int height);
  void setGlyphName(const QString& name);
  void setGlyphName();
  void setGlyphCode(uint code, uint code2, int codeBytes, int code2Bytes, bool hex);
  void setGlyphColor(const QColor& color);
  void setGlyphOpacity(int alpha);
  void setZoomIndex(int zoomIndex);
  void setShowImage(bool on);
  void setShowOutline(bool on);
  void setShowPoints(bool on);
  void setShowNumbers(bool on);
  void setShowFontBox(bool on);
  void setShowAscender(bool on);
  void setShowDescender(bool on);
  void setShowTypoAscender(bool on);
  void setShowTypoDescender(bool on);
  void setShowWinAscender(bool on);
  void setShowWinDescender(bool on);
  void setShowGridFit(bool on);
  void setShowGrayScale(bool on);
  void setShowHinting(bool on);
  void clearPointAndMetricsSelection();
  void selectPoint(int index);
  void selectMetrics(MID line);
  void selectPointOrMetrics(double x, double y);
  void movePointOrMetrics(double x, double y);
  void metricsChanged();
  void selectCharWidget();
  void takeCharWidget();
  void toggleSelected();
  void updateDisplay();
  void watchFormat(const char* path);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void showBits(bool on, unsigned bits);
  void fitCell();
  void reloadFont();
  void emitGlyphNode(bool take);
  void dropConnections();

  int32_t zoom = 0;
  QMetaObject::Connection onDestroyed, onChangedFlag, onFormat;
};
