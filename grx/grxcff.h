// The repository's bridge to the CFF kit: one context per CFF font with the
// memory and in-memory stream callbacks of the reader and writer, the glyph
// callbacks that turn a glyph into an outline buffer, its bounds or its
// stems, the glyph queries and the copy of the font's top dictionary.
#pragma once

#include <cstdint>

#include "outline/kxb.h"
#include "platform/cff/cffkit.h"
#include "platform/cff/cffmemstreams.h"

struct CffReader;
struct CffWriter;

struct GRXCff {
  CffMemory memory;
  CffMemStreams streams;  // callbacks; source (5), destination (11), temporary (12)
  CffGlyphCallbacks glyph;
  CffReader* reader;
  CffWriter* writer;
  CffTopDict* readerTop;  // the reader's, valid while the font is begun
  CffTopDict* top;        // our own deep copy
  int32_t currentGlyph;   // selected through the bounds callbacks; -1 none
  int32_t fontBegun;
  CffBounds bounds;
  // The table bytes the source borrows from the font's directory, held
  // there (SfntHoldTableData) while this context reads them; null when the
  // source is a copy of its own.
  const uint8_t* heldSource;
};

// Edges of one glyph's stems, two per stem, in program order.
struct GRXStems {
  uint32_t hCount;
  float* h;
  uint32_t vCount;
  float* v;
};

// ---- context ---------------------------------------------------------------------------
// 0, 1 no memory, 2 reader, 3 writer, 4 begin font, 5 top-dictionary copy.
int grxCffNew(const uint8_t* cff, uint32_t length, GRXCff** out);
void grxCffFree(GRXCff** cff);
int grxCffIsCid(GRXCff* cff);
int32_t grxCffGlyphCount(GRXCff* cff);
int32_t grxCffFdCount(GRXCff* cff);
CffFontDict* grxCffFontDict(GRXCff* cff, int32_t fd);
int32_t grxCffUnitsPerEm(GRXCff* cff, int32_t fd);
// The units of a glyph's FD with the fallbacks the repository uses: a CID
// font's FD without a matrix takes the top dictionary's; none gives 1000.
int32_t grxCffUnitsPerEmOr1000(GRXCff* cff, int32_t fd);

int grxCffSelectGlyph(GRXCff* cff, int32_t gid);
void grxCffForgetGlyph(GRXCff* cff);
CffGlyphInfo* grxCffGlyphInfo(GRXCff* cff);
const char* grxCffGlyphName(GRXCff* cff);
int32_t grxCffGlyphCid(GRXCff* cff);
int32_t grxCffGlyphFd(GRXCff* cff);
CffBounds* grxCffGlyphBounds(GRXCff* cff);
int32_t grxCffCidOfGlyph(GRXCff* cff, int32_t gid);
const char* grxCffNameOfGlyph(GRXCff* cff, int32_t gid);
// Name and CID from the charset alone (no glyph program is played): the
// glyph's info, null beyond the glyph count.
const CffGlyphInfo* grxCffStoredGlyphInfo(GRXCff* cff, int32_t gid);
int grxCffAllocGlyphInfo(CffGlyphInfo** info, int flag);

CffReader* grxCffReader(GRXCff* cff);
CffWriter* grxCffWriter(GRXCff* cff);
CffStreamBuffer* grxCffSourceBuffer(GRXCff* cff);
CffStreamBuffer* grxCffDestinationBuffer(GRXCff* cff);
CffGlyphCallbacks* grxCffGlyphCallbacks(GRXCff* cff);
void grxCffSetGlyphCallbacks(GRXCff* cff, const CffGlyphCallbacks* callbacks);
CffTopDict* grxCffTopDict(GRXCff* cff);

// Accessors of the dictionary records for the dictionary nodes.
int32_t grxCffIntArrayCount(const CffIntArray16* a);
int32_t grxCffIntArrayValue(const CffIntArray16* a, int32_t i);
int32_t grxCffRealArrayCount(const int32_t* count);
float grxCffRealArrayValue(const int32_t* count, const float* values, int32_t i);
int32_t grxCffFdArrayCount(const CffTopDict* top);
CffFontDict* grxCffFdArrayDict(const CffTopDict* top, int32_t i);

// Top-dictionary copies: 0, 1 null or no memory, 2 FDArray, 3 a string,
// 4 a font dictionary.
int grxCffCopyTopDict(const CffTopDict* from, CffTopDict** to);
void grxCffFreeTopDict(CffTopDict** top);

// Plays glyph gid into the outline (which must be building a path).
int grxCffReadOutline(GRXCff* cff, int32_t gid, kxb* outline);
int grxCffHasStems(GRXCff* cff, int32_t gid);
// 0, -1 no memory, or the reader's status.
int grxCffGlyphStems(GRXCff* cff, int32_t gid, GRXStems** stems);
GRXStems* grxStemsNew();
void grxStemsDelete(GRXStems** stems);
uint32_t grxStemsHCount(const GRXStems* s);
uint32_t grxStemsVCount(const GRXStems* s);
const float* grxStemsH(const GRXStems* s);
const float* grxStemsV(const GRXStems* s);
void grxStemsPrint(const GRXStems* s);

// Code -> glyph index of a name-keyed font (-1 for none; CID fonts: all -1).
void grxCffEncoding(GRXCff* cff, int32_t table[256]);
