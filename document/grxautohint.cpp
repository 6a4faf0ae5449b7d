// The repository's autohinting decisions.
#include "document/grxautohint.h"

#include "document/grx.h"
#include "document/grxcff.h"
#include "document/grxglyf.h"

int grxIndexIsHinted(GRX* g, int32_t index) {
  GRXGlyph* e = grxGlyph(g, index);
  // An edited outline counts as unhinted, whatever hints its source glyph has, and the test also
  // keeps e->source from being read when null.
  if (!e || e->edited || !e->source) return 0;
  if (int32_t(e->source->kind) != grxTargetKind(g)) return 0;
  if (grxIndexOutlineKind(g, index) != grxTargetOutlineKind(g)) return 0;
  if (grxIndexUnitsPerEm(g, index) != grxTargetUnitsPerEm(g)) return 0;
  switch (e->source->kind) {
    case GRX_SOURCE_GLYF: return grxIndexHasInstructions(g, index);
    case GRX_SOURCE_CFF:
    case GRX_SOURCE_CID: return grxCffHasStems(static_cast<GRXCff*>(e->source->data), e->key);
    default: return 0;
  }
}

int grxNeedsAutohint(GRX* g, int32_t index) {
  GRXGlyph* e = grxGlyph(g, index);
  if (!e || (g->options & GRX_OPT_NOHINTS)) return 0;
  // The outline's own flag counts even without GRX_OPT_AUTOHINT.
  if (e->edited && kxb_get_autohint_flag(e->edited)) return 1;
  // grxIndexIsHinted gives 0 for edited glyphs, so GRX_OPT_AUTOHINT covers them too.
  return (g->options & GRX_OPT_AUTOHINT) && !grxIndexIsHinted(g, index) ? 1 : 0;
}
