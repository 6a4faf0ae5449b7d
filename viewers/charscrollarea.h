// The glyph viewer's scroll areas, as far as window titles need them: the
// font file of the shown glyphs and the first glyph shown. Plain holders
// until the glyph viewer is built.
#pragma once

#include <QPointer>

#include <cstdint>

#include "nodes/file.h"
#include "nodes/qvyrff.h"

class QVYRffTextScrollArea {
 public:
  virtual ~QVYRffTextScrollArea() = default;

  // The font file node of the shown glyphs; null without one or once the
  // file is closed.
  QVYRffFile* fontNode() const { return file.data(); }
  void setFontNode(QVYRffFile* fontFile) { file = fontFile; }

 private:
  QPointer<QVYRffFile> file;
};

class QVYRffCharScrollArea : public QVYRffTextScrollArea {
 public:
  // The first glyph id shown, noindex when the area is empty.
  uint32_t gid() const { return firstGid; }
  void setGid(uint32_t glyphId) { firstGid = glyphId; }

 private:
  uint32_t firstGid = QVYRff::noindex;
};
