// Raw reader of the embedded bitmap location table (EBLC, or its older twin
// bloc) for the table listing: every bitmapSizeTable with its
// indexSubTableArray and the decoded index subtables, in host order, much as
// the table lays them out. The font library's EBLC codec builds its strikes
// from this form.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fontlib/status.h"

// One index subtable as decoded. Which fields hold data depends on
// indexFormat: 1 offsets32, 3 offsets16 (lastGlyphIndex - firstGlyphIndex + 2
// offsets each), 2 imageSize and bigMetrics, 4 numGlyphs, glyphIdArray (the
// glyph of each pair) and offsets16 (numGlyphs + 1 sbitOffsets, the last
// pair's ending the last image), 5 imageSize, bigMetrics, numGlyphs and
// glyphIdArray. Unknown formats keep only the header.
struct EblcRawSubTable {
  uint16_t indexFormat;
  uint16_t imageFormat;
  uint32_t imageDataOffset;  // from the start of EBDT
  uint32_t imageSize;
  uint8_t bigMetrics[8];     // bigGlyphMetrics bytes as in the table
  uint32_t numGlyphs;
  uint32_t numOffsets;       // entries of offsets32 or offsets16
  uint32_t* offsets32;
  uint16_t* offsets16;
  uint16_t* glyphIdArray;
};

// One indexSubTableArray element and the index subtable it points to
// (at indexSubTableArrayOffset + additionalOffsetToIndexSubtable).
struct EblcRawSubTableEntry {
  uint16_t firstGlyphIndex;
  uint16_t lastGlyphIndex;
  uint32_t additionalOffsetToIndexSubtable;
  EblcRawSubTable subTable;
};

// One bitmapSizeTable.
struct EblcRawSize {
  uint32_t indexSubTableArrayOffset;
  uint32_t indexTablesSize;
  uint32_t numberOfIndexSubTables;
  uint32_t colorRef;
  uint8_t hori[12];  // sbitLineMetrics bytes as in the table
  uint8_t vert[12];
  uint16_t startGlyphIndex;
  uint16_t endGlyphIndex;
  uint8_t ppemX;
  uint8_t ppemY;
  uint8_t bitDepth;
  int8_t flags;
  EblcRawSubTableEntry* subTables;  // numberOfIndexSubTables entries
};

struct EblcRawTable {
  uint32_t version;
  uint32_t numSizes;
  EblcRawSize* sizes;  // numSizes entries
};

// Upper bounds on what one table may describe, so that a few bytes claiming
// huge glyph ranges cannot make the reader or its users allocate without end.
// A strike lists each 16-bit glyph ID at most once; the table as a whole is
// held to 64 strikes' worth of full glyph sets.
constexpr uint64_t SFNT_EBLC_MAX_STRIKE_GLYPHS = 65536;
constexpr uint64_t SFNT_EBLC_MAX_TABLE_GLYPHS = 65536 * 64;

// Glyph entries an index subtable describes: the glyph range of formats 1 to
// 3, the glyph array of formats 4 and 5, the two range ends of any other
// format.
uint64_t SfntEblcSubTableGlyphs(const EblcRawSubTableEntry& entry);

// Reads length bytes of an EBLC or bloc table into a new raw record.
// SFNT_OK with *eblc set; SFNT_ERR_BAD_DATA when a header, array, offset or
// glyph range lies outside the table or is inconsistent (lastGlyphIndex below
// firstGlyphIndex, more glyphs than the bounds above) - nothing allocated and
// *eblc untouched; SFNT_ERR_NO_MEMORY when an allocation fails - the record
// made so far is stored in *eblc for SfntEblcFreeRaw.
SfntStatus SfntEblcReadRaw(const uint8_t* data, EblcRawTable** eblc, uint32_t length);

// Frees the decoded subtables, the arrays and the record; *eblc becomes null.
// Nothing happens for null.
void SfntEblcFreeRaw(EblcRawTable** eblc);

// Test seam: the allocator behind the reader (calloc semantics). Null
// restores calloc.
typedef void* (*SfntEblcAllocHook)(size_t count, size_t size);
void SfntEblcSetAllocHook(SfntEblcAllocHook hook);
