// The glyph viewer's one-glyph scroll area. For now it holds what the glyph
// window titles read (the font file of its glyph line and the first glyph
// shown); the glyph display itself comes with the glyph viewer.
#pragma once

#include <cstdint>

#include "nodes/qvyrff.h"
#include "viewers/textwidget.h"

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
