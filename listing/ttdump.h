// Text listings of a font's tables, written into a text file: the listing
// header, the table directory, and one routine per table tag. The per-table
// routines print the table's directory entry and its bytes in hexadecimal
// until the decoding listings replace them.
#pragma once

#include <cstdint>

#include "fontlib/sfnt.h"

// Status codes of the listing routines besides 0.
enum : int { TTDUMP_ERR_OPEN = 10, TTDUMP_ERR_CLOSE = 40, TTDUMP_ERR_NO_FONT = 7006 };

// Creates or truncates the file and writes the listing header.
int ttdump(SfntFont* font, const char* fileName);
// Appends the offset table and one line per directory entry.
int ttdumpTableDirectory(SfntFont* font, const char* fileName);

// Per-table listings, appended to the file.
#define QUILL_TTDUMP_ROUTINE(name) int name(SfntFont* font, const char* fileName);
QUILL_TTDUMP_ROUTINE(ttdumpBASE)
QUILL_TTDUMP_ROUTINE(ttdumpEBLC)
QUILL_TTDUMP_ROUTINE(ttdumpGDEF)
QUILL_TTDUMP_ROUTINE(ttdumpGPOS)
QUILL_TTDUMP_ROUTINE(ttdumpGSUB)
QUILL_TTDUMP_ROUTINE(ttdumpLTSH)
QUILL_TTDUMP_ROUTINE(ttdumpOS2)
QUILL_TTDUMP_ROUTINE(ttdumpVDMX)
QUILL_TTDUMP_ROUTINE(ttdumpVORG)
QUILL_TTDUMP_ROUTINE(ttdumpBsln)
QUILL_TTDUMP_ROUTINE(ttdumpCmap)
QUILL_TTDUMP_ROUTINE(ttdumpCvar)
QUILL_TTDUMP_ROUTINE(ttdumpCvt)
QUILL_TTDUMP_ROUTINE(ttdumpFdsc)
QUILL_TTDUMP_ROUTINE(ttdumpFeat)
QUILL_TTDUMP_ROUTINE(ttdumpFpgm)
QUILL_TTDUMP_ROUTINE(ttdumpFvar)
QUILL_TTDUMP_ROUTINE(ttdumpGasp)
QUILL_TTDUMP_ROUTINE(ttdumpShortCharacterListing)
QUILL_TTDUMP_ROUTINE(ttdumpGvar)
QUILL_TTDUMP_ROUTINE(ttdumpHdmx)
QUILL_TTDUMP_ROUTINE(ttdumpHead)
QUILL_TTDUMP_ROUTINE(ttdumpHhea)
QUILL_TTDUMP_ROUTINE(ttdumpHmtx)
QUILL_TTDUMP_ROUTINE(ttdumpJust)
QUILL_TTDUMP_ROUTINE(ttdumpKern)
QUILL_TTDUMP_ROUTINE(ttdumpLcar)
QUILL_TTDUMP_ROUTINE(ttdumpLoca)
QUILL_TTDUMP_ROUTINE(ttdumpMaxp)
QUILL_TTDUMP_ROUTINE(ttdumpMort)
QUILL_TTDUMP_ROUTINE(ttdumpName)
QUILL_TTDUMP_ROUTINE(ttdumpOpbd)
QUILL_TTDUMP_ROUTINE(ttdumpPost)
QUILL_TTDUMP_ROUTINE(ttdumpPrep)
QUILL_TTDUMP_ROUTINE(ttdumpProp)
QUILL_TTDUMP_ROUTINE(ttdumpTrak)
QUILL_TTDUMP_ROUTINE(ttdumpVhea)
QUILL_TTDUMP_ROUTINE(ttdumpVmtx)
#undef QUILL_TTDUMP_ROUTINE
int ttdumpEBDT(SfntFont* font, const char* fileName, int strike, int numGlyphs);

// Glyph names the layout listings print behind glyph indices: 65536 entries
// of 32 bytes, entry i the name of glyph i; null while no listing needs it.
extern char (*listingGlyphNames)[32];
