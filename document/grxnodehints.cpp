// Glyph model addition to the glyph table node: the stems the glyph painter
// shows over a glyph, made by the glyph repository (the glyph's own hints of
// an unedited CFF glyph, else the autohinter's on its outline).
#include "document/grx.h"
#include "document/grxautohint.h"
#include "document/grxcff.h"
#include "document/grxnodes.h"

GRXStems* QVYRffGRXNode::glyphHints(uint32_t index) {
  GRX* r = repository();
  GRXStems* stems = nullptr;
  if (!r || index > 0x7FFFFFFFu || grxIndexStems(r, int32_t(index), &stems) != 0) return nullptr;
  return stems;
}
