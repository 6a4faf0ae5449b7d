// EBLC and EBDT codec: strikes and glyph entries from the raw EBLC form of
// the table listing, the EBDT data copy, and the binding between them.
#include "fontlib/eblc.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "fontlib/basics.h"
#include "fontlib/eblcraw.h"
#include "fontlib/reader.h"

namespace {

// Hands each glyph entry of a raw strike to fn, index subtables in table
// order. Offsets are worked out in 64 bits; an entry whose image would start
// before EBDT's data or past 32 bits, or whose offsets run backwards, is bad.
template <typename Fn>
SfntStatus SfntEblcForEachGlyph(const EblcRawSize& raw, Fn&& fn) {
  for (uint32_t i = 0; i < raw.numberOfIndexSubTables; ++i) {
    const EblcRawSubTableEntry& e = raw.subTables[i];
    const EblcRawSubTable& t = e.subTable;
    const int64_t base = int64_t(t.imageDataOffset) - 4;
    const uint32_t metricsSize = SfntEbdtMetricsSize(t.imageFormat);
    auto emit = [&](uint32_t glyph, int64_t offset, int64_t size, const uint8_t* metrics,
                    uint32_t msize) -> bool {
      if (offset < 0 || offset > int64_t(UINT32_MAX) || size < 0 || size > int64_t(UINT32_MAX)) return false;
      SfntEblcGlyph g{};
      g.glyphID = uint16_t(glyph);
      g.indexFormat = t.indexFormat;
      g.imageFormat = t.imageFormat;
      g.offset = uint32_t(offset);
      g.size = uint32_t(size);
      g.metricsSize = msize;
      if (metrics) std::memcpy(g.metrics, metrics, 8);
      fn(g);
      return true;
    };
    const uint32_t first = e.firstGlyphIndex, last = e.lastGlyphIndex;
    switch (t.indexFormat) {
      case 1:
      case 3:
        for (uint32_t g = first; g <= last; ++g) {
          const uint32_t k = g - first;
          const int64_t a = t.indexFormat == 1 ? int64_t(t.offsets32[k]) : int64_t(t.offsets16[k]);
          const int64_t b = t.indexFormat == 1 ? int64_t(t.offsets32[k + 1]) : int64_t(t.offsets16[k + 1]);
          if (!emit(g, base + a, b - a, nullptr, metricsSize)) return SFNT_ERR_BAD_DATA;
        }
        break;
      case 2:
        for (uint32_t g = first; g <= last; ++g) {
          if (!emit(g, base + int64_t(g - first) * t.imageSize, t.imageSize, t.bigMetrics, metricsSize))
            return SFNT_ERR_BAD_DATA;
        }
        break;
      case 4:
        // Sparse glyphs, each image running to the next pair's offset.
        for (uint32_t k = 0; k < t.numGlyphs; ++k) {
          const int64_t a = t.offsets16[k], b = t.offsets16[k + 1];
          if (!emit(t.glyphIdArray[k], base + a, b - a, nullptr, metricsSize)) return SFNT_ERR_BAD_DATA;
        }
        break;
      case 5:
        for (uint32_t k = 0; k < t.numGlyphs; ++k) {
          if (!emit(t.glyphIdArray[k], base + int64_t(k) * t.imageSize, t.imageSize, t.bigMetrics, metricsSize))
            return SFNT_ERR_BAD_DATA;
        }
        break;
      default:
        // Not decoded: the range ends stand for the subtable, without image data.
        if (!emit(first, base, 0, nullptr, 0) || !emit(last, base, 0, nullptr, 0)) return SFNT_ERR_BAD_DATA;
        break;
    }
  }
  return SFNT_OK;
}

void SfntEblcFreeGlyphs(SfntEblcGlyphList& list) {
  std::free(list.entries);
  list.entries = nullptr;
  list.count = 0;
}

SfntStatus SfntEblcStrikeGlyphs(const EblcRawSize& raw, SfntEblcGlyphList& list) {
  uint64_t count = 0;
  SfntStatus st = SfntEblcForEachGlyph(raw, [&](const SfntEblcGlyph&) { ++count; });
  if (st != SFNT_OK) return st;
  // The raw reader holds a strike to 65536 entries, so this cannot pass 32 bits.
  auto* entries = static_cast<SfntEblcGlyph*>(vyrmalloc(int32_t(count * sizeof(SfntEblcGlyph))));
  if (!entries) return SFNT_ERR_NO_MEMORY;
  uint32_t n = 0;
  SfntEblcForEachGlyph(raw, [&](const SfntEblcGlyph& g) { entries[n++] = g; });
  std::stable_sort(entries, entries + n,
                   [](const SfntEblcGlyph& a, const SfntEblcGlyph& b) { return a.glyphID < b.glyphID; });
  list.entries = entries;
  list.count = n;
  return SFNT_OK;
}

}  // namespace

SfntStatus SfntExtIntEblc(const uint8_t* data, SfntEblc** eblc, uint32_t length) {
  if (!eblc) return SFNT_ERR_BAD_DATA;
  EblcRawTable* raw = nullptr;
  SfntStatus st = SfntEblcReadRaw(data, &raw, length);
  if (st != SFNT_OK) {
    SfntEblcFreeRaw(&raw);
    if (st == SFNT_ERR_NO_MEMORY) *eblc = nullptr;
    return st;
  }
  // vyrmalloc takes a signed 32-bit size; more strikes than that cannot be held.
  const uint64_t strikeBytes = uint64_t(raw->numSizes) * sizeof(SfntEblcStrike);
  auto* rec = static_cast<SfntEblc*>(vyrmalloc(sizeof(SfntEblc)));
  if (rec) {
    rec->version = raw->version;
    if (strikeBytes <= uint64_t(INT32_MAX))
      rec->strikes = static_cast<SfntEblcStrike*>(vyrmalloc(int32_t(strikeBytes)));
    if (!rec->strikes) st = SFNT_ERR_NO_MEMORY;
  } else {
    st = SFNT_ERR_NO_MEMORY;
  }
  for (uint32_t i = 0; st == SFNT_OK && i < raw->numSizes; ++i) {
    const EblcRawSize& s = raw->sizes[i];
    SfntEblcStrike& k = rec->strikes[i];
    k.colorRef = s.colorRef;
    std::memcpy(k.hori, s.hori, 12);
    std::memcpy(k.vert, s.vert, 12);
    k.ppemX = s.ppemX;
    k.ppemY = s.ppemY;
    k.bitDepth = s.bitDepth;
    k.flags = s.flags;
    rec->count = i + 1;
    st = SfntEblcStrikeGlyphs(s, k.glyphs);
  }
  SfntEblcFreeRaw(&raw);
  if (st != SFNT_OK) {
    SfntFreeEblc(&rec);
    if (st == SFNT_ERR_NO_MEMORY) *eblc = nullptr;
    return st;
  }
  std::stable_sort(rec->strikes, rec->strikes + rec->count, [](const SfntEblcStrike& a, const SfntEblcStrike& b) {
    return a.ppemY != b.ppemY ? a.ppemY < b.ppemY : a.ppemX < b.ppemX;
  });
  *eblc = rec;
  return SFNT_OK;
}

void SfntFreeEblc(SfntEblc** eblc) {
  if (!eblc || !*eblc) return;
  SfntEblc* rec = *eblc;
  if (rec->strikes) {
    for (uint32_t i = 0; i < rec->count; ++i) SfntEblcFreeGlyphs(rec->strikes[i].glyphs);
    std::free(rec->strikes);
  }
  std::free(rec);
  *eblc = nullptr;
}

SfntStatus SfntExtIntEbdt(const uint8_t* data, SfntEbdt** ebdt, uint32_t length) {
  if (!ebdt || !data || length < 4) return SFNT_ERR_BAD_DATA;
  auto* rec = static_cast<SfntEbdt*>(vyrmalloc(sizeof(SfntEbdt)));
  if (!rec) return SFNT_ERR_NO_MEMORY;
  rec->version = SfntGetULong(data);
  rec->length = rec->allocated = length - 4;
  *ebdt = rec;
  // vyrmalloc takes a signed 32-bit size; a table near 4 GB cannot be copied.
  if (rec->length > uint32_t(INT32_MAX)) return SFNT_ERR_NO_MEMORY;
  rec->data = static_cast<uint8_t*>(vyrmalloc(int32_t(rec->length)));
  if (!rec->data) return SFNT_ERR_NO_MEMORY;
  if (rec->length) std::memcpy(rec->data, data + 4, rec->length);
  return SFNT_OK;
}

void SfntFreeEbdt(SfntEbdt** ebdt) {
  if (!ebdt || !*ebdt) return;
  std::free((*ebdt)->data);
  std::free(*ebdt);
  *ebdt = nullptr;
}

SfntStatus SfntEblcFullTableUpdateData(SfntEblc* eblc, const SfntEbdt* ebdt) {
  if (!eblc) return SFNT_OK;
  for (uint32_t i = 0; i < eblc->count; ++i) {
    SfntEblcGlyphList& list = eblc->strikes[i].glyphs;
    for (uint32_t k = 0; k < list.count; ++k) {
      SfntEblcGlyph& g = list.entries[k];
      if (g.size < g.metricsSize) return SFNT_ERR_BAD_DATA;
      if (!ebdt || !ebdt->data) return SFNT_ERR_BAD_DATA;
      SfntReader bytes(ebdt->data, ebdt->length);
      if (!bytes.has(g.offset, g.size)) return SFNT_ERR_BAD_DATA;
      g.data = ebdt->data + g.offset;
      if (g.metricsSize == 5 || g.metricsSize == 8) bytes.bytes(g.offset, g.metrics, g.metricsSize);
    }
  }
  return SFNT_OK;
}

SfntEblcGlyph* SfntEblcFindGlyph(SfntEblc* eblc, SfntEblcStrike** strike, uint16_t glyphID, uint8_t ppemX,
                                 uint8_t ppemY) {
  if (strike) *strike = nullptr;
  if (!eblc) return nullptr;
  // A font may hold several strikes of one size (other bit depths, other
  // glyph ranges): the glyph comes from the first of them that has it, and
  // without it the strike reported is the first of that size.
  for (uint32_t i = 0; i < eblc->count; ++i) {
    SfntEblcStrike& s = eblc->strikes[i];
    if (s.ppemX != ppemX || s.ppemY != ppemY) continue;
    if (strike && !*strike) *strike = &s;
    SfntEblcGlyph* begin = s.glyphs.entries;
    SfntEblcGlyph* end = begin + s.glyphs.count;
    SfntEblcGlyph* it =
        std::lower_bound(begin, end, glyphID, [](const SfntEblcGlyph& g, uint16_t id) { return g.glyphID < id; });
    if (it != end && it->glyphID == glyphID) {
      if (strike) *strike = &s;
      return it;
    }
  }
  return nullptr;
}

uint32_t SfntEbdtMetricsSize(uint16_t imageFormat) {
  switch (imageFormat) {
    case 1:
    case 2:
    case 8:
      return 5;
    case 6:
    case 7:
    case 9:
      return 8;
    default:
      return 0;
  }
}

uint32_t SfntEbdtImageAlignment(uint16_t imageFormat) {
  switch (imageFormat) {
    case 2:
    case 5:
    case 7:
      return 1;
    case 1:
    case 6:
      return 8;
    default:
      return 0;
  }
}
