// The embedded bitmap listings' parts: the strike fields and index subtables
// of EBLC, one glyph of a strike with its metrics and picture, and the
// drawing of bit-aligned and byte-aligned bitmaps as rows of '*' and '.'.
#pragma once

#include <cstdint>

#include "fontlib/eblcraw.h"
#include "fontlib/reader.h"
#include "listing/ttdump.h"


// Bit n (from 1) of the bytes, the most significant bit of each byte first.
void ttdumpBitIsSet(const uint8_t* bytes, uint32_t n, int* isSet);

// A newline and 16 blanks, then per row its pixels and again a newline and
// 16 blanks. Only rows whose bits lie in the size bytes are drawn.
void ttdumpDrawBitAlignedBitmap(const uint8_t* bytes, uint64_t size, uint8_t width, uint8_t height, TTDumpFile& f);
void ttdumpDrawByteAlignedBitmap(const uint8_t* bytes, uint64_t size, uint8_t width, uint8_t height, TTDumpFile& f);

void ttdumpSbitLineMetrics(const uint8_t metrics[12], TTDumpFile& f);
void ttdumpBitmapSizeTable(const EblcRawSize& strike, const SfntReader& ebdt, TTDumpFile& f);
void ttdumpStrikeGlyph(const EblcRawSize& strike, const SfntReader& ebdt, uint16_t glyph, TTDumpFile& f);

// Every strike's listing of one glyph; 0, 44, 45, a parse status, 10 or 40.
int ttdumpEBDTGlyph(SfntFont* font, const char* fileName, uint16_t glyph);
