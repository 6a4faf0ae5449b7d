// The CFF reader: opens a bare CFF version 1 table from stream 5 and plays
// its glyph programs (Type 2 charstrings) into glyph callbacks. Names, CIDs,
// FDs and codes come from the charset, FDSelect and encoding alone.
#pragma once

#include "platform/cff/cffkit.h"

// Version the caller was built against; a reader of another major version
// refuses to be created.
constexpr uint32_t CFF_READER_VERSION = 0x020029;  // 2.0.41

struct CffReader;

// Null when memory runs out or the version does not match.
CffReader* cffReaderNew(CffMemory* mem, CffStreams* streams, uint32_t version);
// Reads the table at offset origin of stream 5 (flags must be 0). On
// success *top points at the reader's top dictionary until end font.
int cffReaderBeginFont(CffReader* r, int32_t flags, int64_t origin, CffTopDict** top);
// Plays glyph gid. A broken program gives its error code after whatever it
// had played; the font stays readable.
int cffReaderGetGlyphByTag(CffReader* r, uint16_t gid, CffGlyphCallbacks* cb);
// Plays every glyph in index order; stops at the first error or quit.
int cffReaderIterateGlyphs(CffReader* r, CffGlyphCallbacks* cb);
// Clears the "seen" flag of every glyph.
int cffReaderClearSeen(CffReader* r);
// The glyph info of glyph gid (null beyond the glyph count or without a font).
CffGlyphInfo* cffReaderGlyphInfo(CffReader* r, uint16_t gid);
// The subroutines of the open font: count and total bytes of the global
// INDEX (fd -1) or of font DICT fd's local one; false without a font or
// beyond the font DICTs.
bool cffReaderSubrs(CffReader* r, int32_t fd, uint32_t* count, uint64_t* bytes);
// The font DICTs of the open font (1 for a name-keyed font, 0 without one).
int32_t cffReaderFdCount(CffReader* r);
int cffReaderEndFont(CffReader* r);
void cffReaderFree(CffReader* r);
// The kind of a bare CFF table's first font from its header, its name and
// top DICT INDEXes and that DICT alone, without reading its glyphs: 1 when
// it is CID-keyed (the DICT has ROS), 0 when name-keyed, -1 when those
// parts are malformed or the DICT names no Type 2 charstrings.
int cffPeekCidKeyed(const uint8_t* bytes, uint64_t length);
inline const char* cffReaderErrorText(int code) { return cffErrorText(code); }
