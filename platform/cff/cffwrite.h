// The CFF writer: glyphs played into its glyph callbacks are encoded as
// Type 2 charstrings (scratch in stream 12); end font assembles a CFF
// version 1 table from them and a top dictionary, and end set writes the
// font set to stream 11.
#pragma once

#include "platform/cff/cffkit.h"

constexpr uint32_t CFF_WRITER_VERSION = 0x010022;  // 1.0.34

// Flags of begin set. Without CFF_SET_KEEP_ORDER the glyphs of a CID-keyed
// font are written in CID order; CFF_SET_SUBRS moves repeated charstring
// runs into global and local subroutines, nested (see cffsubr.h; without it
// every charstring is written flat); CFF_SET_REPEATED_NAMES lets a glyph
// take a name an earlier glyph has (fonts that came with repeated names
// keep them; without it such a glyph is refused);
// the other two bits are accepted for callers that ask for them and change
// nothing here.
enum : int32_t {
  CFF_SET_FLAG_10 = 0x10,
  CFF_SET_FLAG_20 = 0x20,
  CFF_SET_KEEP_ORDER = 0x40,
  CFF_SET_SUBRS = 0x80,
  CFF_SET_REPEATED_NAMES = 0x100,
};

struct CffWriter;

// Null when memory runs out or the version does not match.
CffWriter* cffWriterNew(CffMemory* mem, CffStreams* streams, uint32_t version);
int cffWriterBeginSet(CffWriter* w, int32_t flags);
// Bounds the subroutiniser's work by the size of the charstrings: a font
// whose flat charstrings hold more than bytes (a small source whose
// subroutines play out over and over) is written flat. 0, the default,
// sets no bound. cffCopyTable sets twice the source's size and 256 KiB.
void cffWriterSetSubroutiniseBound(CffWriter* w, uint64_t bytes);
// fontSpecific must be null.
int cffWriterBeginFont(CffWriter* w, const void* fontSpecific);
// The writer's glyph callbacks; copy them and set direct to the writer.
// begin answers CFF_BEGIN_FAIL for a second ".notdef", a name (unless the
// set allows repeated names) or CID already written, a first glyph that is not ".notdef" (CID 0), a glyph of
// the other keying than the first, or a call outside a font; it answers
// CFF_BEGIN_SKIP for a glyph flagged as seen.
extern const CffGlyphCallbacks cffWriterGlyphCallbacks;
// Assembles the font with the top dictionary (null abandons the font).
// Fails with the first glyph error, CFF_ERR_NO_GLYPHS, or a bad FD.
int cffWriterEndFont(CffWriter* w, const CffTopDict* top);
// Writes the font set to stream 11; nothing is written when the font failed.
int cffWriterEndSet(CffWriter* w);
void cffWriterFree(CffWriter* w);
inline const char* cffWriterErrorText(int code) { return cffErrorText(code); }

// Whole-table copy: every glyph of a CFF table read and written again with
// the reader's own top dictionary and its names as they are (repeated ones
// too). *out is a malloc'd block the caller frees.
int cffCopyTable(const void* cff, size_t length, char** out, size_t* outLength, int32_t setFlags = 0x70);
