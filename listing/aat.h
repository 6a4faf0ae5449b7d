// The parts the AAT listings share: lookup tables (formats 0, 2, 4, 6 and
// 8) and state tables read into host-order records and listed, and the
// names of AAT features and their settings. Every read stays inside the
// bytes the owning table hands over.
#pragma once

#include <cstdint>

#include "fontlib/reader.h"
#include "fontlib/sfnt.h"
#include "listing/ttdump.h"

// One unit of a segment (formats 2 and 4) or single-table (format 6)
// lookup: format 6 keeps its glyph in lastGlyph. value holds format 2's and
// 6's value and format 4's offset of the segment's value array.
struct AatLookupUnit {
  uint16_t lastGlyph;
  uint16_t firstGlyph;
  uint32_t value;
};

// A lookup table as its owner embeds it. header: format 0's values, the
// five binary search words of formats 2, 4 and 6, or format 8's firstGlyph,
// glyphCount and values. A lookup of another format reads as empty.
struct AatLookupTable {
  uint16_t format;
  uint16_t* header;  // headerWords words, owned
  uint32_t headerWords;
  AatLookupUnit* units;  // nUnits units, owned
  uint16_t unitSize;
  uint32_t nUnits;
};

struct AatClassTable {
  uint16_t firstGlyph;
  uint16_t nGlyphs;
  uint8_t* classes;  // nGlyphs class codes, owned
};

struct AatStateEntry {
  uint16_t newState;
  uint16_t flags;
};

struct AatStateTable {
  uint16_t stateSize;
  uint16_t classTableOffset;
  uint16_t stateArrayOffset;
  uint16_t entryTableOffset;
  AatClassTable* classTable;  // owned; none when classTableOffset is 0
  uint8_t* stateArray;        // numStates * stateSize bytes, owned
  uint32_t numStates;
  AatStateEntry* entries;  // numEntries entries, owned
  uint32_t numEntries;
};

// Reads the lookup of the given format from *cursor of r (just after the
// format word) and moves the cursor past it. 0; 7006 when the lookup does
// not fit r, with nothing kept; 7002, with what was made kept for
// ttdumpFreeLookupTable. count is the number of format-0 values.
int ttdumpReadLookupTable(SfntReader& r, uint64_t* cursor, uint16_t format, uint16_t count, AatLookupTable* lookup);
void ttdumpFreeLookupTable(AatLookupTable* lookup);

// The value at position index of a format 0 or 6 lookup; 0 with *value set,
// other formats and positions outside the lookup leave it untouched.
int ttdumpLookupValue(uint16_t index, const AatLookupTable& lookup, uint32_t* value);

// The lookup listing into an open file, or into fileName opened for the
// call: 0, 10 or 40. The mort form identifies the glyphs of format 6 and
// lists format 8.
int ttdumpAatLookupTable(TTDumpFile* open, const char* fileName, const AatLookupTable& lookup, uint16_t count);
int ttdumpMortLookupTable(SfntFont* font, TTDumpFile* open, const char* fileName, const AatLookupTable& lookup,
                          uint16_t count);

// Reads the state table whose first byte is r's first byte; length is the
// end of its entry table counted from there. Writes "numStates: %d" and
// "TableLength: %d" on standard output. 0, 7006 for parts outside r (the
// record then holds what was read), 7002. Released by ttdumpFreeStateTable.
int ttdumpReadStateTable(SfntReader r, AatStateTable** state, uint32_t length);
void ttdumpFreeStateTable(AatStateTable** state);
int ttdumpStateTable(TTDumpFile& f, const AatStateTable& state);

// The name of a lookup format in a lookup title: formats 1, 3, 5 and 7
// "Unknown", others past the named ones "unknown"; format 8 is named only
// withTrimmed.
const char* ttdumpLookupFormatName(uint16_t format, bool withTrimmed);

// The two lines naming a feature type and setting ("Unknown" past the table).
void ttdumpFeatureName(TTDumpFile& f, uint16_t type, uint16_t setting);
