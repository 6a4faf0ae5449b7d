// Embedded bitmap tables: EBLC (or bloc) as a list of strikes, each with its
// glyph entries flattened from the index subtables, and EBDT (or bdat) as its
// version and a copy of its data. Binding points every glyph entry at its
// image bytes and fills the metrics the image data carries. Both tables are
// written back as read, so there are no builders.
#pragma once

#include <cstdint>

#include "fontlib/status.h"

struct SfntEblcGlyph {
  uint16_t glyphID;
  uint16_t indexFormat;
  uint16_t imageFormat;
  uint32_t offset;       // image start, counted from the first byte after EBDT's version
  uint32_t size;         // image length, embedded metrics included
  uint32_t metricsSize;  // 5, 8 or 0: metric bytes at the start of the image
  const uint8_t* data;   // into the EBDT data; null until bound
  uint8_t metrics[8];    // bigGlyphMetrics order; small metrics fill the first five
};

struct SfntEblcGlyphList {
  uint32_t count;
  SfntEblcGlyph* entries;  // by glyph ID ascending
};

struct SfntEblcStrike {
  uint32_t colorRef;
  uint8_t hori[12];  // sbitLineMetrics bytes as in the table
  uint8_t vert[12];
  uint8_t ppemX;
  uint8_t ppemY;
  uint8_t bitDepth;
  int8_t flags;
  SfntEblcGlyphList glyphs;
};

struct SfntEblc {
  uint32_t version;
  uint32_t count;
  SfntEblcStrike* strikes;  // by ppemY, then ppemX, ascending
};

struct SfntEbdt {
  uint32_t version;
  uint32_t length;     // table length minus the 4-byte version
  uint32_t allocated;  // equal to length
  uint8_t* data;       // copy of the bytes after the version
};

// Parses length bytes of EBLC (or bloc). SFNT_ERR_BAD_DATA for a table whose
// offsets, counts or glyph ranges do not fit it, or whose glyph entries would
// lie before the start of EBDT's data or past 32 bits; nothing is allocated
// then and *eblc is untouched. SFNT_ERR_NO_MEMORY frees what was made and
// stores null.
SfntStatus SfntExtIntEblc(const uint8_t* data, SfntEblc** eblc, uint32_t length);
void SfntFreeEblc(SfntEblc** eblc);

// Parses EBDT (or bdat). A table shorter than its 4-byte version is
// SFNT_ERR_BAD_DATA with nothing made. SFNT_ERR_NO_MEMORY when the data copy
// fails: the record stays stored with its version and lengths and no data.
SfntStatus SfntExtIntEbdt(const uint8_t* data, SfntEbdt** ebdt, uint32_t length);
void SfntFreeEbdt(SfntEbdt** ebdt);

// Binds every glyph entry of every strike to the EBDT data, in order, and
// stops at the first entry that does not fit (SFNT_ERR_BAD_DATA); entries
// bound before it keep their data. A null EBLC record gives SFNT_OK.
SfntStatus SfntEblcFullTableUpdateData(SfntEblc* eblc, const SfntEbdt* ebdt);

// The first entry for the glyph in the first strike with this ppemX and
// ppemY that holds it, or null; *strike receives that strike, else the first
// strike of that size, else null.
SfntEblcGlyph* SfntEblcFindGlyph(SfntEblc* eblc, SfntEblcStrike** strike, uint16_t glyphID, uint8_t ppemX,
                                 uint8_t ppemY);

// Metric bytes at the start of an image: 5 for image formats 1, 2 and 8
// (smallGlyphMetrics), 8 for 6, 7 and 9 (bigGlyphMetrics), else 0.
uint32_t SfntEbdtMetricsSize(uint16_t imageFormat);

// Row alignment in bits: 1 for the bit-aligned formats 2, 5 and 7, 8 for the
// byte-aligned formats 1 and 6, else 0 (no drawable image).
uint32_t SfntEbdtImageAlignment(uint16_t imageFormat);
