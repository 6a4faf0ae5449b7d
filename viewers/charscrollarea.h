// The glyph viewer's scroll areas: a scrollable glyph line and the one-glyph
// area of the glyph viewer. For now they hold what the glyph window titles
// read (the font file and the first glyph shown); the glyph line itself comes
// with the glyph viewer.
#pragma once

#include <QPointer>
#include <QScrollArea>

#include <cstdint>

#include "nodes/file.h"
#include "nodes/qvyrff.h"

class QVYRffTextScrollArea : public QScrollArea {
  Q_OBJECT

 public:
  explicit QVYRffTextScrollArea(QWidget* parent = nullptr);

  // The font file node of the shown glyphs; null without one or once the
  // file is closed.
  QVYRffFile* fontNode() const { return file.data(); }
  void setFontNode(QVYRffFile* fontFile) { file = fontFile; }

 signals:
  // Mouse events on the glyph line, in glyph line coordinates.
  void mousePressed(double x, double y);
  void mouseReleased(double x, double y);
  void mouseDoubleClicked(double x, double y);
  void mouseMoved(double x, double y);

 private:
  QPointer<QVYRffFile> file;
};

class QVYRffCharScrollArea : public QVYRffTextScrollArea {
  Q_OBJECT

 public:
  explicit QVYRffCharScrollArea(QWidget* parent = nullptr);

  // The first glyph id shown, noindex when the area is empty.
  uint32_t gid() const { return firstGid; }
  void setGid(uint32_t glyphId) { firstGid = glyphId; }

 private:
  uint32_t firstGid = QVYRff::noindex;
};
