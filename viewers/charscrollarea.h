// The glyph viewer's large single-glyph display: a glyph-line scroll area
// holding exactly one entry, entry 0 of its line, exposed through slots
// shaped like the glyph cell's: the glyph, its pixel size, caption and show
// flags, the file watch and storing an edited outline.
#pragma once

#include <cstdint>

#include "nodes/qvyrff.h"
#include "viewers/textwidget.h"

class QVYRffCharScrollArea : public QVYRffTextScrollArea {
  Q_OBJECT

 public:
  explicit QVYRffCharScrollArea(QWidget* parent = nullptr);

  // The glyph id of entry 0, noindex when the line is empty.
  uint32_t gid() const;

 signals:
  void gidChanged(int gid);

 public slots:
  void setCharInfo(uint gid);
  void setPixelSize(int pixels);
  void setGlyphName(const QString& name);
  void setGlyphName();
  void setGlyphCode(uint code, uint secondCode, int codeWidth, int secondCodeWidth, bool hex);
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
  void watchFormat(const char* path);
  void saveOutline();

 private:
  void showBits(bool on, uint bits);
};
