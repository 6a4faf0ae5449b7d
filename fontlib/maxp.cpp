// maxp codec: the short (version 0.5) and full (version 1.0) forms of the
// maximum profile.
#include "fontlib/maxp.h"

#include <cstdlib>

#include "fontlib/basics.h"
#include "fontlib/reader.h"

// Converts between maxp bytes and a record, with the table length rather than the version choosing
// the form in both directions. The parse keeps that length in the record, and the build reads it
// back to decide whether the limits after the glyph count are written. A short table gets no
// values assigned to those limits here, so tableLength must be consulted before they are used.
SfntStatus SfntExtIntMaxp(const uint8_t* data, MaxpTable** out, uint32_t length) {
  SfntReader r(data, length);
  const bool shortForm = length == SFNT_MAXP_SHORT_LENGTH;
  if (!r.has(0, shortForm ? SFNT_MAXP_SHORT_LENGTH : SFNT_MAXP_FULL_LENGTH)) return SFNT_ERR_BAD_DATA;

  auto* m = static_cast<MaxpTable*>(vyrmalloc(sizeof(MaxpTable)));
  if (!m) {
    *out = nullptr;
    return SFNT_ERR_NO_MEMORY;
  }
  m->version = r.nextS32();
  m->numGlyphs = r.next16();
  if (!shortForm) {
    m->maxPoints = r.next16();
    m->maxContours = r.next16();
    m->maxCompositePoints = r.next16();
    m->maxCompositeContours = r.next16();
    m->maxZones = r.next16();
    m->maxTwilightPoints = r.next16();
    m->maxStorage = r.next16();
    m->maxFunctionDefs = r.next16();
    m->maxInstructionDefs = r.next16();
    m->maxStackElements = r.next16();
    m->maxSizeOfInstructions = r.next16();
    m->maxComponentElements = r.next16();
    m->maxComponentDepth = r.next16();
  }
  // The real length is kept, not the form's: a 40-byte table stores 40, has its last 8 bytes
  // ignored, and is built again as 32 bytes.
  m->tableLength = length;
  *out = m;
  return SFNT_OK;
}

SfntStatus SfntIntExtMaxp(const MaxpTable* m, uint16_t numGlyphs, uint8_t** out, uint32_t* length) {
  *out = nullptr;
  *length = 0;
  if (!m) return SFNT_ERR_BAD_DATA;
  SfntWriter w(SFNT_MAXP_FULL_LENGTH);
  w.put32(uint32_t(m->version));
  w.put16(numGlyphs);
  if (m->tableLength != SFNT_MAXP_SHORT_LENGTH) {
    // This order must match the order of reads in the parse, as the fields are written by position
    // alone.
    for (uint16_t v : {m->maxPoints, m->maxContours, m->maxCompositePoints, m->maxCompositeContours, m->maxZones,
                       m->maxTwilightPoints, m->maxStorage, m->maxFunctionDefs, m->maxInstructionDefs,
                       m->maxStackElements, m->maxSizeOfInstructions, m->maxComponentElements,
                       m->maxComponentDepth})
      w.put16(v);
  }
  return w.finish(out, length);
}

void SfntFreeMaxp(MaxpTable** maxp) {
  if (!maxp || !*maxp) return;
  std::free(*maxp);
  *maxp = nullptr;
}
