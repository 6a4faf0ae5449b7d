// The glyph editor's item of the edited character, as far as window titles
// need it: the character it shows.
#pragma once

#include "glyphmodel/character.h"

class QVYRffCharacterItem {
 public:
  QVYRffCharacter* character() { return &edited; }

 private:
  QVYRffCharacter edited;
};
