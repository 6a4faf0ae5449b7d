// Writing the repository as a 'CFF ' table through the CFF kit's writer:
// every glyph played from its outline (edited, converted or autohinted,
// with Type 1 hints) or copied from its source charstring; the whole table
// or a glyph range written as a new font.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "outline/kxb.h"
#include "platform/cff/cffkit.h"
#include "grx/grxshared.h"

struct GRX;
struct GRXCff;
struct GRXStems;
struct t1hints;

// The listed glyphs (all for a null list) as one CFF table; *bytes is
// malloc'd (the caller's), its length a multiple of 4.
int grxWriteCff(GRX* grx, int32_t count, const int32_t* indices, uint32_t options, uint8_t** bytes, uint32_t* length);
int grxWriteCffTable(GRX* grx, uint32_t options, uint8_t** bytes, uint32_t* length);
int grxWriteCffBegin(GRX* grx, int32_t count, const int32_t* indices, uint32_t options);
// 0; 1 no glyph info; 2 the writer quit or failed; 3 the source reader
// failed; 4 a glyph without outline has no CFF source.
int grxWriteCffGlyph(GRX* grx, int32_t index);
int grxWriteCffEnd(GRX* grx, uint8_t** bytes, uint32_t* length);
CffGlyphInfo* grxCffBeginGlyph(GRX* grx, int32_t index);
void grxCffEndGlyph(GRX* grx);
// The coordinates of glyph gid of a CFF context; false when it cannot be
// read.
bool grxCffExactCoordinates(GRXCff* cff, int32_t gid, GRXExactCoordinates* out);
// The context's font written again by its own reader and writer.
int grxCffCopyFont(GRXCff* cff, uint8_t** bytes, uint32_t* length, const CffGlyphCallbacks* callbacks);
// The hint edges of an outline as the writer would get them, as stems.
// 0; 2 no memory; 3 to 6 a failing pass.
int grxStemsFromOutline(kxb* outline, const t1hints* hints, GRXStems** stems);
