// The glyph under edit, as far as window titles need it: the font file it
// comes from and its glyph id. A plain holder until the glyph model is built.
#pragma once

#include <QPointer>

#include <cstdint>

#include "nodes/file.h"
#include "nodes/qvyrff.h"

class QVYRffCharacter {
 public:
  // The font file node; null without a font or once the file is closed.
  QVYRffFile* fontFile() const { return file.data(); }
  // The glyph id, noindex without a glyph.
  uint32_t glyphId() const { return gid; }

  void setFontFile(QVYRffFile* fontFile) { file = fontFile; }
  void setGlyphId(uint32_t glyphId) { gid = glyphId; }

 private:
  QPointer<QVYRffFile> file;
  uint32_t gid = QVYRff::noindex;
};

// The glyph editor's item of the edited character.
class QVYRffCharacterItem {
 public:
  QVYRffCharacter* character() { return &edited; }

 private:
  QVYRffCharacter edited;
};
