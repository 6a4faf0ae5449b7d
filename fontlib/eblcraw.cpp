// Raw EBLC reader of the table listing. Every offset, count and range is
// checked against the table length (the shared bounded reader, in 64 bits)
// before it is followed.
#include "fontlib/eblcraw.h"

#include <cstdlib>

#include "fontlib/basics.h"
#include "fontlib/reader.h"

namespace {

// Turns the bytes of an EBLC or bloc table into a tree of records: the table owns its sizes, a
// size its subtable entries, an entry its decoded arrays. SfntEblcReadRaw walks the sizes,
// readSize the entries of one size and readSubTable the body of one entry, while a glyph total
// passed down bounds the work. SfntEblcFreeRaw can take the tree apart at whatever stage reading
// stopped, because rawAlloc hands out zeroed memory.
SfntEblcAllocHook gAllocHook = nullptr;

void* rawAlloc(uint64_t count, size_t size) {
  // An empty array still gets one element, so a null result means out of memory and nothing else;
  // calloc may return null for a count of 0.
  if (count == 0) count = 1;
  if (gAllocHook) return gAllocHook(size_t(count), size);
  return std::calloc(size_t(count), size);
}

// The format is not consulted: arrays that a format does not use are still null, and free ignores
// null.
void freeSubTable(EblcRawSubTable& t) {
  std::free(t.offsets32);
  std::free(t.offsets16);
  std::free(t.glyphIdArray);
  t.offsets32 = nullptr;
  t.offsets16 = nullptr;
  t.glyphIdArray = nullptr;
}

// Decodes the index subtable at offset. The header and any array it carries
// must lie inside the table.
SfntStatus readSubTable(SfntReader& b, uint64_t offset, EblcRawSubTableEntry& e) {
  EblcRawSubTable& t = e.subTable;
  if (!b.has(offset, 8)) return SFNT_ERR_BAD_DATA;
  t.indexFormat = b.u16(offset);
  t.imageFormat = b.u16(offset + 2);
  t.imageDataOffset = b.u32(offset + 4);
  const uint64_t body = offset + 8;
  const uint64_t rangeCount = uint64_t(e.lastGlyphIndex) - e.firstGlyphIndex + 1;
  switch (t.indexFormat) {
    case 1:
    case 3: {
      // One offset more than there are glyphs, so that the last image has an end too: glyphs 10 to
      // 12 take 4 offsets, 16 bytes in format 1 and 8 in format 3.
      const uint64_t n = rangeCount + 1;
      const uint64_t elem = t.indexFormat == 1 ? 4 : 2;
      if (!b.hasArray(body, n, elem)) return SFNT_ERR_BAD_DATA;
      t.numOffsets = uint32_t(n);
      if (t.indexFormat == 1) {
        t.offsets32 = static_cast<uint32_t*>(rawAlloc(n, sizeof(uint32_t)));
        if (!t.offsets32) return SFNT_ERR_NO_MEMORY;
        for (uint64_t i = 0; i < n; ++i) t.offsets32[i] = b.u32(body + 4 * i);
      } else {
        t.offsets16 = static_cast<uint16_t*>(rawAlloc(n, sizeof(uint16_t)));
        if (!t.offsets16) return SFNT_ERR_NO_MEMORY;
        for (uint64_t i = 0; i < n; ++i) t.offsets16[i] = b.u16(body + 2 * i);
      }
      return SFNT_OK;
    }
    case 2:
      if (!b.has(body, 12)) return SFNT_ERR_BAD_DATA;
      t.imageSize = b.u32(body);
      b.bytes(body + 4, t.bigMetrics, 8);
      return SFNT_OK;
    case 5: {
      if (!b.has(body, 16)) return SFNT_ERR_BAD_DATA;
      const uint64_t n = b.u32(body + 12);
      // This count comes from the subtable and not from the entry's glyph range, so it is capped
      // and matched against the bytes present before memory is asked for.
      if (n > SFNT_EBLC_MAX_STRIKE_GLYPHS || !b.hasArray(body + 16, n, 2)) return SFNT_ERR_BAD_DATA;
      t.imageSize = b.u32(body);
      b.bytes(body + 4, t.bigMetrics, 8);
      t.numGlyphs = uint32_t(n);
      t.glyphIdArray = static_cast<uint16_t*>(rawAlloc(n, sizeof(uint16_t)));
      if (!t.glyphIdArray) return SFNT_ERR_NO_MEMORY;
      for (uint64_t i = 0; i < n; ++i) t.glyphIdArray[i] = b.u16(body + 16 + 2 * i);
      return SFNT_OK;
    }
    case 4: {
      // numGlyphs, then numGlyphs + 1 (glyphID, sbitOffset) pairs.
      if (!b.has(body, 4)) return SFNT_ERR_BAD_DATA;
      const uint64_t n = b.u32(body);
      if (n > SFNT_EBLC_MAX_STRIKE_GLYPHS || !b.hasArray(body + 4, n + 1, 4)) return SFNT_ERR_BAD_DATA;
      t.numGlyphs = uint32_t(n);
      t.numOffsets = uint32_t(n + 1);
      t.glyphIdArray = static_cast<uint16_t*>(rawAlloc(n, sizeof(uint16_t)));
      if (!t.glyphIdArray) return SFNT_ERR_NO_MEMORY;
      t.offsets16 = static_cast<uint16_t*>(rawAlloc(n + 1, sizeof(uint16_t)));
      if (!t.offsets16) return SFNT_ERR_NO_MEMORY;
      for (uint64_t i = 0; i <= n; ++i) {
        // The last pair gives only its offset: with n = 2, pairs 0 and 1 yield a glyph and an
        // offset each, pair 2 just the end of the second image.
        if (i < n) t.glyphIdArray[i] = b.u16(body + 4 + 4 * i);
        t.offsets16[i] = b.u16(body + 4 + 4 * i + 2);
      }
      return SFNT_OK;
    }
    default:
      return SFNT_OK;  // unknown formats: header only
  }
}

// Reads the 48 bytes at offset, which the caller has checked, then the entries they point to. The
// entry array hangs on s as soon as it exists, so after an error the part read so far can be freed
// through the table record.
SfntStatus readSize(SfntReader& b, uint64_t offset, EblcRawSize& s, uint64_t* tableGlyphs) {
  s.indexSubTableArrayOffset = b.u32(offset);
  s.indexTablesSize = b.u32(offset + 4);
  s.numberOfIndexSubTables = b.u32(offset + 8);
  s.colorRef = b.u32(offset + 12);
  b.bytes(offset + 16, s.hori, 12);
  b.bytes(offset + 28, s.vert, 12);
  s.startGlyphIndex = b.u16(offset + 40);
  s.endGlyphIndex = b.u16(offset + 42);
  s.ppemX = b.u8(offset + 44);
  s.ppemY = b.u8(offset + 45);
  s.bitDepth = b.u8(offset + 46);
  s.flags = b.s8(offset + 47);

  const uint64_t arrayOffset = s.indexSubTableArrayOffset;
  const uint64_t count = s.numberOfIndexSubTables;
  if (!b.hasArray(arrayOffset, count, 8)) return SFNT_ERR_BAD_DATA;
  s.subTables = static_cast<EblcRawSubTableEntry*>(rawAlloc(count, sizeof(EblcRawSubTableEntry)));
  if (!s.subTables) return SFNT_ERR_NO_MEMORY;
  uint64_t strikeGlyphs = 0;
  for (uint64_t i = 0; i < count; ++i) {
    EblcRawSubTableEntry& e = s.subTables[i];
    const uint64_t at = arrayOffset + 8 * i;
    e.firstGlyphIndex = b.u16(at);
    e.lastGlyphIndex = b.u16(at + 2);
    e.additionalOffsetToIndexSubtable = b.u32(at + 4);
    // Has to precede readSubTable, whose range count subtracts the two and would wrap to a huge
    // value.
    if (e.lastGlyphIndex < e.firstGlyphIndex) return SFNT_ERR_BAD_DATA;
    SfntStatus st = readSubTable(b, arrayOffset + e.additionalOffsetToIndexSubtable, e);
    if (st != SFNT_OK) return st;
    const uint64_t glyphs = SfntEblcSubTableGlyphs(e);
    strikeGlyphs += glyphs;
    *tableGlyphs += glyphs;
    // Tested after every entry, as many entries may point to the same few bytes. One entry for
    // glyphs 0 to 65535 just fills a strike; another with a single glyph fails.
    if (strikeGlyphs > SFNT_EBLC_MAX_STRIKE_GLYPHS || *tableGlyphs > SFNT_EBLC_MAX_TABLE_GLYPHS)
      return SFNT_ERR_BAD_DATA;
  }
  return SFNT_OK;
}

}  // namespace

uint64_t SfntEblcSubTableGlyphs(const EblcRawSubTableEntry& entry) {
  switch (entry.subTable.indexFormat) {
    case 1:
    case 2:
    case 3:
      return entry.lastGlyphIndex >= entry.firstGlyphIndex
                 ? uint64_t(entry.lastGlyphIndex) - entry.firstGlyphIndex + 1
                 : 0;
    case 4:
    case 5:
      return entry.subTable.numGlyphs;
    default:
      return 2;
  }
}

SfntStatus SfntEblcReadRaw(const uint8_t* data, EblcRawTable** eblc, uint32_t length) {
  if (!eblc) return SFNT_ERR_BAD_DATA;
  SfntReader b(data, length);
  if (!b.has(0, 8)) return SFNT_ERR_BAD_DATA;
  const uint64_t numSizes = b.u32(4);
  if (!b.hasArray(8, numSizes, 48)) return SFNT_ERR_BAD_DATA;

  auto* rec = static_cast<EblcRawTable*>(rawAlloc(1, sizeof(EblcRawTable)));
  if (!rec) return SFNT_ERR_NO_MEMORY;  // nothing was made
  rec->version = b.u32(0);
  rec->sizes = static_cast<EblcRawSize*>(rawAlloc(numSizes, sizeof(EblcRawSize)));
  if (!rec->sizes) {
    *eblc = rec;
    return SFNT_ERR_NO_MEMORY;
  }
  // Set only once the array exists, so a record handed out without sizes claims none.
  rec->numSizes = uint32_t(numSizes);
  uint64_t tableGlyphs = 0;
  for (uint64_t i = 0; i < numSizes; ++i) {
    SfntStatus st = readSize(b, 8 + 48 * i, rec->sizes[i], &tableGlyphs);
    if (st == SFNT_ERR_NO_MEMORY) {
      *eblc = rec;
      return st;
    }
    if (st != SFNT_OK) {
      // Bad data is cleaned up here and *eblc stays untouched, whereas running out of memory
      // leaves the partial record to the caller.
      SfntEblcFreeRaw(&rec);
      return st;
    }
  }
  *eblc = rec;
  return SFNT_OK;
}

void SfntEblcFreeRaw(EblcRawTable** eblc) {
  if (!eblc || !*eblc) return;
  EblcRawTable* rec = *eblc;
  if (rec->sizes) {
    for (uint32_t i = 0; i < rec->numSizes; ++i) {
      EblcRawSize& s = rec->sizes[i];
      // A size whose entry array could not be allocated already has its count set, so the pointer
      // decides and not the count.
      if (!s.subTables) continue;
      for (uint32_t k = 0; k < s.numberOfIndexSubTables; ++k) freeSubTable(s.subTables[k].subTable);
      std::free(s.subTables);
    }
    std::free(rec->sizes);
  }
  std::free(rec);
  *eblc = nullptr;
}

// Memory from the hook is released with std::free, so it must come from the malloc family and be
// zeroed.
void SfntEblcSetAllocHook(SfntEblcAllocHook hook) { gAllocHook = hook; }
