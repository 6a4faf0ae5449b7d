// Lookup application for previews: a growable glyph string (GlyphBuffer) and
// the routines that apply one single or pair adjustment or one single,
// multiple or ligature substitution at one position of it, reading the
// editing lists of the layout nodes. No lookup flags, mark filtering or
// context: the preview chooses positions and lookups.
#pragma once

#include <cstdint>

#include "fontlib/layoutlists.h"

struct GlyphSlot {
  int32_t GID;
  int16_t XPlacement;
  int16_t YPlacement;
  int16_t XAdvance;
  int16_t YAdvance;
};

struct GlyphBuffer {
  uint32_t start;  // 0, never changed
  uint32_t end;
  uint32_t capacity;
  GlyphSlot* glyphs;
};

// State codes: 0 good, 1 no buffer, 2 end above capacity, 3 start above
// end, 4 (for an index) the index is not below the length.
GlyphBuffer* GlyphBufferNew();
void GlyphBufferDelete(GlyphBuffer** buffer);
int GlyphBufferState(const GlyphBuffer* buffer);
int GlyphBufferIndexState(const GlyphBuffer* buffer, int32_t index);
uint32_t GlyphBufferLength(const GlyphBuffer* buffer);
void GlyphBufferReserve(GlyphBuffer* buffer, uint64_t slots);
uint32_t GlyphBufferSetLength(GlyphBuffer* buffer, uint32_t length);
// Inserts (count > 0) or deletes (count < 0) slots at a valid index; the
// count done, or 0 when nothing was done.
int32_t GlyphBufferInsert(GlyphBuffer* buffer, int32_t index, int32_t count);
int32_t GlyphBufferGetGid(const GlyphBuffer* buffer, int32_t index);
void GlyphBufferSetGid(GlyphBuffer* buffer, int32_t index, int32_t gid);
void GlyphBufferGetPosition(const GlyphBuffer* buffer, int32_t index, int16_t* xPlacement, int16_t* yPlacement,
                            int16_t* xAdvance, int16_t* yAdvance);
void GlyphBufferSetPosition(GlyphBuffer* buffer, int32_t index, int16_t xPlacement, int16_t yPlacement, int16_t xAdvance,
                            int16_t yAdvance);

// Position of the first item equal to gid, -1 when absent.
int LayoutIndexListFind(LayoutIndexList* list, int32_t gid);
// Class of gid: the first class list from 1 that holds it, else 0; -1 when
// a coverage is given and does not hold it.
int LayoutIndexListListClass(LayoutIndexListList* classes, LayoutIndexList* coverage, int32_t gid);

// Apply routines: 0 applied, -1 not applicable, 1 to 4 the buffer's state
// or index state, 5 the buffer could not be resized. Each finds the first
// matching entry in list order through an index built once per list.
int GPOSLut1Apply(GPOSLut1GIDValueList* list, GlyphBuffer* buffer, int32_t index);
int GPOSLut2Apply(LayoutIndexList* coverage, LayoutIndexListList* firstClasses, LayoutIndexListList* secondClasses,
                  GPOSLut2PairList* list, GlyphBuffer* buffer, int32_t index);
int GSUBLut1Apply(GSUBLut1GIDSUBList* list, GlyphBuffer* buffer, int32_t index);
// sequenceCount bounds the Sequence array: a covered position at or past it
// is not applicable.
int GSUBLut2Apply(LayoutIndexList* covered, const SequenceTable* sequences, uint16_t sequenceCount,
                  GlyphBuffer* buffer, int32_t index);
int GSUBLut4Apply(GSUBLut4LigatureList* list, GlyphBuffer* buffer, int32_t index);
