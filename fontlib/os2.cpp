// OS/2 codec. Each version adds fields at the end: the code-page ranges in
// version 1, the x-height group in version 2, the optical sizes in version 5.
#include "fontlib/os2.h"

#include <cstdlib>

#include "fontlib/basics.h"
#include "fontlib/reader.h"

// Converts OS/2 metrics between the big-endian table and an Os2Table record, with the version
// deciding which trailing fields take part. SfntOs2Length turns the version into a byte count, and
// both directions test that count instead of the version: 86 or more brings the code pages, 96 the
// x-height group, 100 the optical sizes. The parser reads fields in the order the builder writes
// them, so a change to one needs the same change in the other. A parsed record belongs to the
// caller until SfntFreeOs2 releases it.
uint32_t SfntOs2Length(uint16_t version) {
  switch (version) {
    case 1: return 86;
    case 2:
    case 3:
    case 4: return 96;
    case 5: return 100;
    default: return 78;
  }
}

SfntStatus SfntExtIntOs2(const uint8_t* data, Os2Table** out, uint32_t length) {
  SfntReader r(data, length);
  if (!r.has(0, 2)) return SFNT_ERR_BAD_DATA;
  // Bytes past the needed length are ignored: a version 6 table of 100 bytes is parsed as its
  // first 78.
  const uint32_t needed = SfntOs2Length(r.u16(0));
  if (!r.has(0, needed)) return SFNT_ERR_BAD_DATA;

  // The fields a version lacks are not assigned below, so the zeros promised in the header have to
  // come from this allocation.
  auto* t = static_cast<Os2Table*>(vyrmalloc(sizeof(Os2Table)));
  if (!t) {
    *out = nullptr;
    return SFNT_ERR_NO_MEMORY;
  }
  t->version = r.next16();
  t->xAvgCharWidth = r.nextS16();
  t->usWeightClass = r.next16();
  t->usWidthClass = r.next16();
  t->fsType = r.nextS16();
  t->ySubscriptXSize = r.nextS16();
  t->ySubscriptYSize = r.nextS16();
  t->ySubscriptXOffset = r.nextS16();
  t->ySubscriptYOffset = r.nextS16();
  t->ySuperscriptXSize = r.nextS16();
  t->ySuperscriptYSize = r.nextS16();
  t->ySuperscriptXOffset = r.nextS16();
  t->ySuperscriptYOffset = r.nextS16();
  t->yStrikeoutSize = r.nextS16();
  t->yStrikeoutPosition = r.nextS16();
  t->sFamilyClass = r.nextS16();
  // The sixteen 2-byte fields end at byte 32 and the panose run at 42, where the seek places the
  // cursor for the Unicode ranges.
  r.bytes(32, &t->panose, 10);
  r.seek(42);
  t->ulUnicodeRange1 = r.next32();
  t->ulUnicodeRange2 = r.next32();
  t->ulUnicodeRange3 = r.next32();
  t->ulUnicodeRange4 = r.next32();
  r.bytes(58, t->achVendID, 4);
  r.seek(62);
  t->fsSelection = r.next16();
  t->usFirstCharIndex = r.next16();
  t->usLastCharIndex = r.next16();
  t->sTypoAscender = r.nextS16();
  t->sTypoDescender = r.nextS16();
  t->sTypoLineGap = r.nextS16();
  t->usWinAscent = r.next16();
  t->usWinDescent = r.next16();
  if (needed == 78) {
    // The code pages of a table without them: every one marked as Latin 1.
    t->ulCodePageRange1 = 1;
    t->ulCodePageRange2 = 1;
  } else {
    t->ulCodePageRange1 = r.next32();
    t->ulCodePageRange2 = r.next32();
  }
  if (needed >= 96) {
    t->sxHeight = r.nextS16();
    t->sCapHeight = r.nextS16();
    t->usDefaultChar = r.next16();
    t->usBreakChar = r.next16();
    t->usMaxContext = r.next16();
  }
  if (needed >= 100) {
    t->usLowerOpticalPointSize = r.next16();
    t->usUpperOpticalPointSize = r.next16();
  }
  *out = t;
  return SFNT_OK;
}

SfntStatus SfntIntExtOs2(const Os2Table* t, uint8_t** out, uint32_t* length) {
  *out = nullptr;
  *length = 0;
  if (!t) return SFNT_ERR_BAD_DATA;
  const uint32_t total = SfntOs2Length(t->version);
  SfntWriter w(100);
  w.put16(t->version);
  w.put16(uint16_t(t->xAvgCharWidth));
  w.put16(t->usWeightClass);
  w.put16(t->usWidthClass);
  for (int16_t v : {t->fsType, t->ySubscriptXSize, t->ySubscriptYSize, t->ySubscriptXOffset, t->ySubscriptYOffset,
                    t->ySuperscriptXSize, t->ySuperscriptYSize, t->ySuperscriptXOffset, t->ySuperscriptYOffset,
                    t->yStrikeoutSize, t->yStrikeoutPosition, t->sFamilyClass})
    w.put16(uint16_t(v));
  w.putBytes(&t->panose, 10);
  w.put32(t->ulUnicodeRange1);
  w.put32(t->ulUnicodeRange2);
  w.put32(t->ulUnicodeRange3);
  w.put32(t->ulUnicodeRange4);
  w.putBytes(t->achVendID, 4);
  w.put16(t->fsSelection);
  w.put16(t->usFirstCharIndex);
  w.put16(t->usLastCharIndex);
  w.put16(uint16_t(t->sTypoAscender));
  w.put16(uint16_t(t->sTypoDescender));
  w.put16(uint16_t(t->sTypoLineGap));
  w.put16(t->usWinAscent);
  w.put16(t->usWinDescent);
  // A version 0 record, or one past 5, stops at 78 bytes here, so the 1s the parser put in its
  // code pages never reach the table.
  if (total >= 86) {
    w.put32(t->ulCodePageRange1);
    w.put32(t->ulCodePageRange2);
  }
  if (total >= 96) {
    w.put16(uint16_t(t->sxHeight));
    w.put16(uint16_t(t->sCapHeight));
    w.put16(t->usDefaultChar);
    w.put16(t->usBreakChar);
    w.put16(t->usMaxContext);
  }
  if (total >= 100) {
    w.put16(t->usLowerOpticalPointSize);
    w.put16(t->usUpperOpticalPointSize);
  }
  return w.finish(out, length);
}

// Nulls the caller's pointer after freeing, so a second call on the same slot does nothing.
void SfntFreeOs2(Os2Table** os2) {
  if (!os2 || !*os2) return;
  std::free(*os2);
  *os2 = nullptr;
}
