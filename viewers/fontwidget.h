// The glyph overview grid: a frame holding a container of glyph cells laid
// out and filled by the glyph overview layout, and a vertical scroll bar that
// scrolls by rows and takes the keyboard focus. A press on a cell asks to
// select its glyph's node, a double click to take (open) it.
#pragma once

#include <QFrame>

#include "viewers/fontlayout.h"

class QScrollBar;

class QVYRffFontWidget : public QFrame, public QVYRffFontLayout {
  Q_OBJECT

 public:
  explicit QVYRffFontWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

  int zoomIndex() const { return QVYRffFontLayout::zoomIndex(); }
  QWidget* cellContainer() const { return container; }
  QScrollBar* scrollBar() const { return scroll; }

  QVYRffCharWidget* createCharWidget(QWidget* parent, const QString& name) override;

 signals:
  void takeNode(QVYRffFile* file, const char* path);
  void selectNode(QVYRffFile* file, const char* path);

 public slots:
  void setFontInfo(QVYRffFile* file, uint fontIndex) override;
  void setFontInfo(QVYRffFile* file);
  void forgetFileNode();
  void setFontIndex(uint fontIndex);
  void setColumns(int columns);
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
  void setCmapSubtable(int index);
  void setCodeSelection(const VYRIndexSelection& codes);
  void setVarselSelection(const VYRIndexSelection& varsels);
  void setCodeVarselSelection(const VYRIndexSelection& codes, const VYRIndexSelection& varsels);
  void setTopRow(int row);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void showBits(uint bits, bool on);
  // The grid for the container's size; true when it changed (the cells are
  // then arranged and filled again).
  bool relayout();
  // After a change of font, encoding or captions: the grid again, or at
  // least the scroll range and the cells' contents.
  void refitCells();
  // The least cell width: 40 pixels, or the width of the longest caption
  // the encoding shows, so that captions show whole where one such cell fits.
  int minimumCellWidth() const;
  void updateScrollBar();
  void refill();

  QWidget* container = nullptr;
  QScrollBar* scroll = nullptr;
  QMetaObject::Connection onDestroyed;
};
