// PCLT codec: fixed 54-byte layout of numbers, character runs and bytes.
#include "fontlib/pclt.h"

#include <cstdlib>

#include "fontlib/basics.h"
#include "fontlib/reader.h"

// Converts the PCLT table between its fixed 54 bytes and a PcltTable record. The one length check
// at the start covers every read that follows, and parser and builder go through the fields in the
// same order, so they must be changed together. The caller owns the parsed record and gives it
// back through SfntFreePclt.
SfntStatus SfntExtIntPclt(const uint8_t* data, PcltTable** out, uint32_t length) {
  SfntReader r(data, length);
  if (!r.has(0, SFNT_PCLT_LENGTH)) return SFNT_ERR_BAD_DATA;
  auto* p = static_cast<PcltTable*>(vyrmalloc(sizeof(PcltTable)));
  if (!p) {
    *out = nullptr;
    return SFNT_ERR_NO_MEMORY;
  }
  p->Version = r.nextS32();
  p->FontNumber = r.next32();
  p->Pitch = r.next16();
  p->xHeight = r.next16();
  p->Style = r.next16();
  p->TypeFamily = r.next16();
  p->CapHeight = r.next16();
  p->SymbolSet = r.next16();
  // Two 4-byte and six 2-byte fields end at byte 20; the 16 characters are copied raw, without a
  // terminator, and end at 36.
  r.bytes(20, p->Typeface, 16);
  r.seek(36);
  for (uint8_t* c : {&p->CharacterComplement1, &p->CharacterComplement2, &p->CharacterComplement3,
                     &p->CharacterComplement4, &p->CharacterComplement5, &p->CharacterComplement6,
                     &p->CharacterComplement7, &p->CharacterComplement8})
    *c = r.next8();
  r.bytes(44, p->FileName, 6);
  r.seek(50);
  p->StrokeWeight = r.next8();
  p->WidthType = r.next8();
  p->SerifStyle = r.next8();
  p->Reserved = r.next8();
  *out = p;
  return SFNT_OK;
}

SfntStatus SfntIntExtPclt(const PcltTable* p, uint8_t** out, uint32_t* length) {
  *out = nullptr;
  *length = 0;
  if (!p) return SFNT_ERR_BAD_DATA;
  // The fields put below add up to 54 bytes, which leaves 2 bytes of the 56 unused.
  SfntWriter w(56);
  w.put32(uint32_t(p->Version));
  w.put32(p->FontNumber);
  for (uint16_t v : {p->Pitch, p->xHeight, p->Style, p->TypeFamily, p->CapHeight, p->SymbolSet}) w.put16(v);
  w.putBytes(p->Typeface, 16);
  for (uint8_t c : {p->CharacterComplement1, p->CharacterComplement2, p->CharacterComplement3,
                    p->CharacterComplement4, p->CharacterComplement5, p->CharacterComplement6,
                    p->CharacterComplement7, p->CharacterComplement8})
    w.put8(c);
  w.putBytes(p->FileName, 6);
  w.put8(p->StrokeWeight);
  w.put8(p->WidthType);
  w.put8(p->SerifStyle);
  w.put8(p->Reserved);
  return w.finish(out, length);
}

void SfntFreePclt(PcltTable** pclt) {
  if (!pclt || !*pclt) return;
  std::free(*pclt);
  *pclt = nullptr;
}
