// Which glyphs of the repository are autohinted when a table is written,
// and which carry hints of their own.
#pragma once

#include <cstdint>

struct GRX;

// 1 when the glyph is autohinted in the write that is running: never under
// GRX_OPT_NOHINTS; when its edited outline carries the autohint flag; or
// under GRX_OPT_AUTOHINT when it is not hinted.
int grxNeedsAutohint(GRX* grx, int32_t index);
// 1 when the glyph is taken unchanged from a source of the target's kind,
// outline kind and units, and that source glyph carries hints.
int grxIndexIsHinted(GRX* grx, int32_t index);
