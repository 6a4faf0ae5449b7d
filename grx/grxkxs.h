// The repository over a character font file and over blobs: glyphs known by
// their numbers ("VYR%ld"), a number list that can be sorted and made
// unique, finding glyphs by number, new numbers, and writing the glyphs back
// into a character font file or into one blob concatenation.
#pragma once

#include <cstdint>

#include "grx/grx.h"

struct kxs;

// A repository over the character font file at path (format from its
// suffix), opened in the file handle's mode: one entry per character,
// sorted and unique. 0; 1 no memory; the open status; the status of adding
// the file or its entries. On failure *out is null.
int grxCreateFromKxs(const char* path, int mode, GRX** out);
// Writes every glyph into the target file (path null or the target's own),
// deletes the characters no glyph has and flushes; 1 when the target is not
// a character font file. With another path a new file is built with the
// target's header fields in a private folder beside it and renamed over the
// path once complete (4 when that fails); the path is untouched on failure.
int grxKxsFontWriteFile(GRX* grx, const char* path);
// Writes the listed glyphs (all for a null list) as characters into an open
// character font file. Glyphs of the target file written back into it are
// written only when edited or renumbered. 1 for a glyph without a number.
int grxKxsFontWrite(GRX* grx, int32_t count, const int32_t* indices, kxs* file);
// Deletes from the file every character whose number no glyph has.
int grxDeleteObsolete(GRX* grx, kxs* file);
// A new malloc'd list of the glyph numbers (grxIndexNumberOrIndex), in index
// order or sorted valid-first ascending; 0, or 1 when memory runs out.
int grxNumberList(GRX* grx, int sort, int32_t** list, int32_t* count);
// A number no glyph has.
int32_t grxNewNumber(GRX* grx);
// The number of a glyph to add: grxNewNumber for character-file and blob
// targets; for glyf and CFF targets the glyph count below 65535, else -1.
int32_t grxNewGlyphNumber(GRX* grx);
// The index of the glyph with that number searching from start (-1: from
// the first, or backwards from the last), binary when the list is sorted
// and unique; -1 when none.
int32_t grxFindNumber(GRX* grx, int32_t start, int backwards, int32_t number);
int32_t grxFindGlyph(GRX* grx, int32_t number);
// Sorts the entries of a character-file or blob target by number; with
// unique set each run of one number keeps its last entry. 0, or 1 refused
// (glyf, CFF and undefined targets).
int grxSort(GRX* grx, int unique);
// Adds a blob concatenation as a source and its blobs as entries at
// min(index, glyph count) (at the end for -1). copy set: the bytes are
// copied; otherwise the repository takes them over, also on failure. 0; 1
// bad argument or no memory.
int grxAddBlobs(GRX* grx, int32_t index, uint8_t* bytes, int64_t length, int copy);
// The listed glyphs (all for a null list) serialised as one concatenation in
// a new record (record and bytes malloc'd, the caller frees both); nothing
// is returned when a glyph cannot be written.
int grxWriteBlobs(GRX* grx, int32_t count, const int32_t* indices, GRXBlobs** out);
int grxWriteBlobRange(GRX* grx, int32_t first, int32_t last, GRXBlobs** out);
// The glyphs' metric records from raw big-endian 'hmtx' and 'vmtx' tables
// (either may be null): 1 for an odd length, 2 for a length that no count of
// long metrics can give; nothing is changed then.
int grxSetMetricsFromTables(GRX* grx, const uint8_t* hmtx, uint32_t hmtxLength, const uint8_t* vmtx,
                            uint32_t vmtxLength);
