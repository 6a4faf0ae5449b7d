// head codec. Dates are kept as full 64-bit LONGDATETIME values.
#include "fontlib/head.h"

#include <cstdlib>

#include "fontlib/basics.h"
#include "fontlib/reader.h"

// Converts the font header between its 54 file bytes and a record in memory. Parsing makes one
// length check that covers all later reads and only then allocates, so a short table leaves
// nothing to release. Building writes the fields back in the same order. The caller owns a parsed
// record until the free routine releases it and clears the pointer.
SfntStatus SfntExtIntHead(const uint8_t* data, HeadTable** out, uint32_t length) {
  SfntReader r(data, length);
  if (!r.has(0, SFNT_HEAD_LENGTH)) return SFNT_ERR_BAD_DATA;
  auto* h = static_cast<HeadTable*>(vyrmalloc(sizeof(HeadTable)));
  if (!h) {
    *out = nullptr;
    return SFNT_ERR_NO_MEMORY;
  }
  h->version = r.nextS32();
  h->fontRevision = r.nextS32();
  h->checkSumAdjustment = r.next32();
  h->magicNumber = r.next32();
  h->flags = r.next16();
  h->unitsPerEm = r.next16();
  h->created = r.u64(20);
  h->modified = r.u64(28);
  // The two dates were read by absolute offset, 20 and 28, so the cursor has to stand at 36 before
  // the sequential reads resume.
  r.seek(36);
  h->xMin = r.nextS16();
  h->yMin = r.nextS16();
  h->xMax = r.nextS16();
  h->yMax = r.nextS16();
  h->macStyle = r.next16();
  h->lowestRecPPEM = r.next16();
  h->fontDirectionHint = r.nextS16();
  h->indexToLocFormat = r.nextS16();
  h->glyphDataFormat = r.nextS16();
  *out = h;
  return SFNT_OK;
}

SfntStatus SfntIntExtHead(const HeadTable* h, uint8_t** out, uint32_t* length) {
  *out = nullptr;
  *length = 0;
  if (!h) return SFNT_ERR_BAD_DATA;
  SfntWriter w(56);
  w.put32(uint32_t(h->version));
  w.put32(uint32_t(h->fontRevision));
  w.put32(h->checkSumAdjustment);
  w.put32(h->magicNumber);
  w.put16(h->flags);
  w.put16(h->unitsPerEm);
  w.put64(h->created);
  w.put64(h->modified);
  w.put16(uint16_t(h->xMin));
  w.put16(uint16_t(h->yMin));
  w.put16(uint16_t(h->xMax));
  w.put16(uint16_t(h->yMax));
  w.put16(h->macStyle);
  w.put16(h->lowestRecPPEM);
  w.put16(uint16_t(h->fontDirectionHint));
  w.put16(uint16_t(h->indexToLocFormat));
  w.put16(uint16_t(h->glyphDataFormat));
  return w.finish(out, length);
}

void SfntFreeHead(HeadTable** head) {
  if (!head || !*head) return;
  std::free(*head);
  *head = nullptr;
}
