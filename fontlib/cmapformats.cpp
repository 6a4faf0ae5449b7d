// cmap subtable formats: parsers that turn a raw body into mappings,
// cleaning of a mapping list for a format and glyph count, and the builders
// of formats 0, 4, 6, 12 and 14 (format 2 is in cmap2.cpp).
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fontlib/basics.h"
#include "fontlib/cmap.h"
#include "fontlib/offsetwriter.h"
#include "fontlib/reader.h"

namespace {

// A length not above the header size counts as an empty body, which keeps the unsigned difference
// from wrapping.
uint64_t bodyBytes(const CmapRawSubtable* sub) {
  const uint32_t header = SfntCmapHeaderSize(sub->format);
  return sub->length > header ? sub->length - header : 0;
}

// The host-order words of a body, read with bounds.
template <class T>
SfntWords<T> bodyWords(const CmapRawSubtable* sub) {
  // A null body becomes a view of 0 bytes, so the parsers' has() checks turn it away before a
  // read.
  return SfntWords<T>(sub->body, sub->body ? bodyBytes(sub) : 0);
}

constexpr uint16_t kMaxGid = 0xFFFE;

// Among duplicates of a code and selector the lowest glyph comes first, and cleaning keeps the
// first one that survives.
bool lessMapping(const CmapMapping& a, const CmapMapping& b) {
  if (a.code != b.code) return a.code < b.code;
  if (a.varSelector != b.varSelector) return a.varSelector < b.varSelector;
  return a.gid < b.gid;
}

bool lessUvsMapping(const CmapMapping& a, const CmapMapping& b) { return SfntCmapCompareUvsMappings(&a, &b) < 0; }

}  // namespace

// ---- mapping callbacks and lists ---------------------------------------------------

SfntStatus SfntCmapCountMapping(CmapMappingList* list, uint32_t, uint32_t, uint16_t) {
  // In the counting pass capacity is the caller's limit, and the mapping that would pass it ends
  // the parse with an error. items is never touched and may be null.
  if (uint32_t(list->count) >= list->capacity) return SFNT_ERR_BAD_DATA;
  ++list->count;
  return SFNT_OK;
}

// A mapping beyond capacity is dropped without an error, so the list has to be sized by a counting
// pass first.
SfntStatus SfntCmapAppendMapping(CmapMappingList* list, uint32_t code, uint32_t varSelector, uint16_t gid) {
  if (uint32_t(list->count) < list->capacity) list->items[list->count++] = {code, varSelector, gid};
  return SFNT_OK;
}

void SfntCmapFreeMappings(CmapMappingList* list) {
  if (!list) return;
  std::free(list->items);
  list->items = nullptr;
  list->count = 0;
  list->capacity = 0;
}

// out must not own items on entry, as it is overwritten without a free. A missing or empty source
// yields an empty list and SFNT_OK.
SfntStatus SfntCmapCopyMappings(CmapMappingList* out, const CmapMappingList* source) {
  if (!out) return SFNT_ERR_BAD_DATA;
  *out = {0, 0, nullptr};
  if (!source || source->count <= 0 || !source->items) return SFNT_OK;
  auto* items = static_cast<CmapMapping*>(vyrmallocSized(uint64_t(source->count) * sizeof(CmapMapping)));
  if (!items) return SFNT_ERR_NO_MEMORY;
  std::memcpy(items, source->items, size_t(source->count) * sizeof(CmapMapping));
  *out = {source->count, uint32_t(source->count), items};
  return SFNT_OK;
}

int SfntCmapCompareMappings(const void* a, const void* b) {
  const auto& x = *static_cast<const CmapMapping*>(a);
  const auto& y = *static_cast<const CmapMapping*>(b);
  if (lessMapping(x, y)) return -1;
  if (lessMapping(y, x)) return 1;
  return 0;
}

// Codes count only after the default flag: within one selector, glyph 5 at code 0x9000 precedes a
// default entry at 0x4E00.
int SfntCmapCompareUvsMappings(const void* a, const void* b) {
  const auto& x = *static_cast<const CmapMapping*>(a);
  const auto& y = *static_cast<const CmapMapping*>(b);
  if (x.varSelector != y.varSelector) return x.varSelector < y.varSelector ? -1 : 1;
  const bool xd = x.gid == SFNT_CMAP_DEFAULT_GID, yd = y.gid == SFNT_CMAP_DEFAULT_GID;
  if (xd != yd) return xd ? 1 : -1;
  if (x.code != y.code) return x.code < y.code ? -1 : 1;
  if (x.gid != y.gid) return x.gid < y.gid ? -1 : 1;
  return 0;
}

// ---- parsers -------------------------------------------------------------------------

SfntStatus SfntCmapParseFormat0(const CmapRawSubtable* sub, CmapMappingList* list, SfntCmapMappingCallback cb) {
  if (!sub || !sub->body) return SFNT_ERR_BAD_DATA;
  SfntReader glyphs(static_cast<const uint8_t*>(sub->body), bodyBytes(sub));
  if (!glyphs.has(0, 256)) return SFNT_ERR_BAD_DATA;
  // Codes without a glyph are reported too, with glyph 0; SfntCmapCleanMappings is what drops
  // them.
  for (uint32_t c = 0; c < 256; ++c)
    if (SfntStatus s = cb(list, c, SFNT_CMAP_NO_VARSEL, glyphs.u8(c))) return s;
  return SFNT_OK;
}

SfntStatus SfntCmapParseFormat2(const CmapRawSubtable* sub, CmapMappingList* list, SfntCmapMappingCallback cb) {
  if (!sub) return SFNT_ERR_BAD_DATA;
  const SfntWords<uint16_t> words = bodyWords<uint16_t>(sub);
  if (!words.has(0, 256)) return SFNT_ERR_BAD_DATA;
  for (uint32_t h = 0; h < 256; ++h) {
    // Keys count bytes from the first subHeader at word 256: key 8 gives word 260.
    const uint64_t header = 256 + (words[h] >> 1);
    if (!words.has(header, 4)) return SFNT_ERR_BAD_DATA;
    const uint16_t firstCode = words[header], entryCount = words[header + 1];
    const uint16_t idDelta = words[header + 2], idRangeOffset = words[header + 3];
    // idRangeOffset counts bytes from its own word, the fourth of the subHeader: 514 at header 260
    // leads to word 263 + 257 = 520.
    const uint64_t entries = header + 3 + (idRangeOffset >> 1);
    // SubHeader 0 makes h itself a one-byte code, so at most one mapping comes from it instead of
    // a row of low bytes.
    if (header == 256) {
      if (h < firstCode || h >= uint32_t(firstCode) + entryCount) continue;
      const uint64_t at = entries + (h - firstCode);
      if (!words.has(at)) return SFNT_ERR_BAD_DATA;
      // A 0 entry means no glyph and must be tested before idDelta is added, or it could turn into
      // a real one.
      if (words[at] == 0) continue;
      if (SfntStatus s = cb(list, h, SFNT_CMAP_NO_VARSEL, uint16_t(words[at] + idDelta))) return s;
      continue;
    }
    // Low bytes end at 255, whatever entryCount claims.
    const uint32_t end = std::min<uint32_t>(uint32_t(firstCode) + entryCount, 256);
    for (uint32_t l = firstCode; l < end; ++l) {
      const uint64_t at = entries + (l - firstCode);
      if (!words.has(at)) return SFNT_ERR_BAD_DATA;
      if (words[at] == 0) continue;
      if (SfntStatus s = cb(list, (h << 8) | l, SFNT_CMAP_NO_VARSEL, uint16_t(words[at] + idDelta))) return s;
    }
  }
  return SFNT_OK;
}

SfntStatus SfntCmapParseFormat4(const CmapRawSubtable* sub, CmapMappingList* list, SfntCmapMappingCallback cb) {
  if (!sub) return SFNT_ERR_BAD_DATA;
  const SfntWords<uint16_t> words = bodyWords<uint16_t>(sub);
  if (!words.has(0, 4)) return SFNT_ERR_BAD_DATA;
  const uint32_t segCount = words[0] / 2;
  // Word 4 + segCount is a reserved pad between the end codes and the start codes, hence the 5.
  const uint64_t ends = 4, starts = 5 + uint64_t(segCount), deltas = starts + segCount,
                 ranges = deltas + segCount;
  if (!words.has(4, 4ull * segCount + 1)) return SFNT_ERR_BAD_DATA;
  for (uint32_t i = 0; i < segCount; ++i) {
    const uint16_t start = words[starts + i], end = words[ends + i];
    const uint16_t delta = words[deltas + i], rangeOffset = words[ranges + i];
    const bool sentinel = i + 1 == segCount && start == 0xFFFF && end == 0xFFFF;
    // c is 32 bits wide so that a segment ending at 0xFFFF still ends the loop.
    for (uint32_t c = start; c <= end; ++c) {
      uint16_t gid;
      if (rangeOffset == 0) {
        gid = uint16_t(c + delta);
      } else {
        // rangeOffset counts bytes from its own word. With 2 segments ranges is 11, so offset 4 in
        // segment 0 leads to word 13, the first after the segment arrays.
        const uint64_t at = ranges + i + (rangeOffset >> 1) + (c - start);
        if (!words.has(at)) {
          // The closing segment may point past the body, and that ends its walk quietly; in any
          // other segment it is an error.
          if (sentinel) break;
          return SFNT_ERR_BAD_DATA;
        }
        gid = words[at] ? uint16_t(words[at] + delta) : 0;
      }
      // Only the closing 0xFFFF segment is skipped, and only while it maps
      // to no glyph; every real mapping up to 0xFFFF is kept.
      if (sentinel && gid == 0) break;
      if (SfntStatus s = cb(list, c, SFNT_CMAP_NO_VARSEL, gid)) return s;
    }
  }
  return SFNT_OK;
}

SfntStatus SfntCmapParseFormat6(const CmapRawSubtable* sub, CmapMappingList* list, SfntCmapMappingCallback cb) {
  if (!sub) return SFNT_ERR_BAD_DATA;
  const SfntWords<uint16_t> words = bodyWords<uint16_t>(sub);
  if (!words.has(0, 2)) return SFNT_ERR_BAD_DATA;
  const uint32_t firstCode = words[0], entryCount = words[1];
  if (!words.has(2, entryCount)) return SFNT_ERR_BAD_DATA;
  // A range lying wholly below 256 is widened to all 256 codes, with glyph 0 outside it: first
  // code 32 with 95 entries yields 256 callbacks, 95 of them read from the table.
  if (firstCode + entryCount <= 256) {
    for (uint32_t c = 0; c < 256; ++c) {
      const uint16_t gid = c >= firstCode && c < firstCode + entryCount ? words[2 + c - firstCode] : 0;
      if (SfntStatus s = cb(list, c, SFNT_CMAP_NO_VARSEL, gid)) return s;
    }
    return SFNT_OK;
  }
  for (uint32_t k = 0; k < entryCount; ++k)
    if (SfntStatus s = cb(list, firstCode + k, SFNT_CMAP_NO_VARSEL, words[2 + k])) return s;
  return SFNT_OK;
}

SfntStatus SfntCmapParseFormat12(const CmapRawSubtable* sub, CmapMappingList* list, SfntCmapMappingCallback cb) {
  if (!sub || !sub->body || sub->length < 16) return SFNT_ERR_BAD_DATA;
  const SfntWords<uint32_t> w(sub->body, sub->length - 12);  // after the 12-byte header
  // Held in 64 bits so that 3 * numGroups below cannot overflow for any 32-bit count.
  const uint64_t numGroups = w[0];
  if (!w.has(1, 3 * numGroups)) return SFNT_ERR_BAD_DATA;
  bool leftOut = false;
  for (uint64_t g = 0; g < numGroups; ++g) {
    const uint64_t start = w[1 + 3 * g], end = w[2 + 3 * g], startGid = w[3 + 3 * g];
    if (start > end) return SFNT_ERR_BAD_DATA;
    // Codes whose glyph would pass 0xFFFE give no mapping; the walk stops
    // where they begin, so a group spanning 2^32 codes costs at most 65535 steps.
    uint64_t last = end;
    if (startGid > kMaxGid) {
      leftOut = true;
      continue;
    }
    if (end - start > kMaxGid - startGid) {
      // A startGid of 65530 leaves room for five codes, start to start + 4, the last of which gets
      // glyph 65534.
      last = start + (kMaxGid - startGid);
      leftOut = true;
    }
    for (uint64_t c = start; c <= last; ++c)
      if (SfntStatus s = cb(list, uint32_t(c), SFNT_CMAP_NO_VARSEL, uint16_t(startGid + (c - start)))) return s;
  }
  return leftOut ? SFNT_WARN_GID_RANGE : SFNT_OK;
}

SfntStatus SfntCmapParseFormat14(const CmapRawSubtable* sub, CmapMappingList* list, SfntCmapMappingCallback cb) {
  if (!sub || sub->length < 10 || !sub->body) return SFNT_ERR_BAD_DATA;
  SfntReader r(static_cast<const uint8_t*>(sub->body), bodyBytes(sub));
  const uint64_t numRecords = r.u32(0);
  // Each record has a 3-byte selector and two 4-byte offsets, where 0 means there is no such
  // table.
  if (!r.hasArray(4, numRecords, 11)) return SFNT_ERR_BAD_DATA;
  for (uint64_t k = 0; k < numRecords; ++k) {
    const uint64_t rec = 4 + 11 * k;
    const uint32_t vs = r.u24(rec);
    const uint64_t defaultOffset = r.u32(rec + 3), nonDefaultOffset = r.u32(rec + 7);
    if (defaultOffset) {
      // Offsets count from the subtable start, 6 bytes before the body.
      if (defaultOffset < 6 || !r.has(defaultOffset - 6, 4)) return SFNT_ERR_BAD_DATA;
      // With one record, a table right behind the records has offset 21, which is body byte 15:
      // the 4-byte count and the 11-byte record come before it.
      const uint64_t p = defaultOffset - 6;
      const uint64_t n = r.u32(p);
      if (!r.hasArray(p + 4, n, 4)) return SFNT_ERR_BAD_DATA;
      for (uint64_t j = 0; j < n; ++j) {
        const uint32_t start = r.u24(p + 4 + 4 * j);
        const uint32_t additional = r.u8(p + 7 + 4 * j);
        // additional leaves out the first code, so 0 still yields one mapping and 255 yields 256.
        for (uint32_t i = 0; i <= additional; ++i)
          if (SfntStatus s = cb(list, start + i, vs, SFNT_CMAP_DEFAULT_GID)) return s;
      }
    }
    if (nonDefaultOffset) {
      if (nonDefaultOffset < 6 || !r.has(nonDefaultOffset - 6, 4)) return SFNT_ERR_BAD_DATA;
      const uint64_t p = nonDefaultOffset - 6;
      const uint64_t n = r.u32(p);
      if (!r.hasArray(p + 4, n, 5)) return SFNT_ERR_BAD_DATA;
      for (uint64_t j = 0; j < n; ++j)
        if (SfntStatus s = cb(list, r.u24(p + 4 + 5 * j), vs, r.u16(p + 7 + 5 * j))) return s;
    }
  }
  return r.status();
}

SfntStatus SfntCmapParseSubtable(const CmapRawSubtable* sub, CmapMappingList* list, SfntCmapMappingCallback cb) {
  if (!sub) return SFNT_ERR_BAD_DATA;
  switch (sub->format) {
    case 0: return SfntCmapParseFormat0(sub, list, cb);
    case 2: return SfntCmapParseFormat2(sub, list, cb);
    case 4: return SfntCmapParseFormat4(sub, list, cb);
    case 6: return SfntCmapParseFormat6(sub, list, cb);
    case 12: return SfntCmapParseFormat12(sub, list, cb);
    case 14: return SfntCmapParseFormat14(sub, list, cb);
    default: return SFNT_ERR_UNSUPPORTED;
  }
}

// The subtable is walked twice, first to count and then to fill an array of exactly that size.
// limit caps the count and with it the allocation. list is written only on success, and whatever
// it held before is not freed.
SfntStatus SfntCmapParseMappings(const CmapRawSubtable* sub, CmapMappingList* list, uint32_t limit) {
  if (!sub || !list) return SFNT_ERR_BAD_DATA;
  CmapMappingList counter = {0, limit, nullptr};
  SfntStatus s = SfntCmapParseSubtable(sub, &counter, SfntCmapCountMapping);
  if (SfntFailed(s)) return s;
  CmapMappingList filled = {0, uint32_t(counter.count), nullptr};
  filled.items = static_cast<CmapMapping*>(vyrmallocSized(uint64_t(counter.count) * sizeof(CmapMapping)));
  if (!filled.items) return SFNT_ERR_NO_MEMORY;
  s = SfntCmapParseSubtable(sub, &filled, SfntCmapAppendMapping);
  if (SfntFailed(s)) {
    SfntCmapFreeMappings(&filled);
    return s;
  }
  *list = filled;
  // The status is passed on as it is, so a warning that SfntFailed lets through reaches the caller
  // along with the list.
  return s;
}

// ---- cleaning ------------------------------------------------------------------------

SfntStatus SfntCmapCleanMappings(CmapMapping* items, CmapMappingList* list, int32_t numGlyphs, uint16_t format) {
  // Works in place and in the order mask, sort, drop. A null items stands for the list's own
  // array, and a null or empty list is not an error.
  if (!list) return SFNT_OK;
  if (!items) items = list->items;
  if (!items || list->count <= 0) return SFNT_OK;
  uint32_t limit = uint32_t(numGlyphs);
  if (format == 0 && limit > 256) limit = 256;
  uint32_t codeMask = 0xFFFFFFFFu;
  if (format == 0) codeMask = 0xFF;
  if (format == 2 || format == 4 || format == 6) codeMask = 0xFFFF;
  if (format == 14) codeMask = 0xFFFFFF;
  const int32_t n = list->count;
  for (int32_t i = 0; i < n; ++i) {
    // Codes are wrapped rather than dropped: 0x10041 becomes 0x0041 in format 4. That can break
    // the order and make duplicates, so it has to come before the sort.
    items[i].code &= codeMask;
    if (format == 14) items[i].varSelector &= 0xFFFFFF;
  }
  if (!std::is_sorted(items, items + n, lessMapping)) std::sort(items, items + n, lessMapping);
  int32_t kept = 0;
  for (int32_t i = 0; i < n; ++i) {
    const CmapMapping& m = items[i];
    if (format == 14) {
      // The earlier entry, with the lower glyph, wins. Glyph 0 is kept in this format, unlike in
      // the branch below.
      if (kept && items[kept - 1].code == m.code && items[kept - 1].varSelector == m.varSelector) continue;
      if (m.gid >= limit && m.gid != SFNT_CMAP_DEFAULT_GID) continue;
    } else {
      // Glyph 0 is dropped before the duplicate test, so code 65 with glyphs 0, 7 and 9 keeps 7.
      if (m.gid == 0 || m.gid >= limit) continue;
      if (kept && items[kept - 1].code == m.code) continue;
    }
    // kept never passes i, so the write cannot overrun an entry still to be read.
    items[kept++] = m;
  }
  list->count = kept;
  return SFNT_OK;
}

// An entry whose glyph equals the base table's glyph for the same code becomes a default entry.
// base must ascend by code; b only moves forward while uvs ascends too, which keeps the walk
// linear.
SfntStatus SfntCmapMarkUvsDefaults(CmapMappingList* uvs, const CmapMappingList* base) {
  if (!uvs || !base) return SFNT_ERR_BAD_DATA;
  if (!base->items || base->count <= 0) return SFNT_OK;
  // Both lists ascend by code: one merging walk.
  int32_t b = 0;
  for (int32_t i = 0; i < uvs->count; ++i) {
    CmapMapping& m = uvs->items[i];
    if (i && m.code < uvs->items[i - 1].code) b = 0;  // not sorted after all: start over
    while (b < base->count && base->items[b].code < m.code) ++b;
    if (b < base->count && base->items[b].code == m.code && base->items[b].gid == m.gid)
      m.gid = SFNT_CMAP_DEFAULT_GID;
  }
  return SFNT_OK;
}

// Puts a format-14 list into the order its subtable is written in (selector,
// real glyphs before default entries, code, glyph) through packed sort keys.
static void sortUvsOrder(CmapMappingList* list) {
  if (list->count < 2 || std::is_sorted(list->items, list->items + list->count, lessUvsMapping)) return;
  struct Keyed {
    uint64_t key;  // selector (24 bits), default flag, code (32 bits)
    uint16_t gid;
  };
  bool packable = true;
  // The key has 31 bits above the flag; a list with a selector beyond 24 bits goes to the
  // comparator sort instead.
  for (int32_t i = 0; i < list->count && packable; ++i) packable = list->items[i].varSelector <= 0xFFFFFF;
  if (!packable) {
    std::sort(list->items, list->items + list->count, lessUvsMapping);
    return;
  }
  std::vector<Keyed> keyed(size_t(list->count));
  for (int32_t i = 0; i < list->count; ++i) {
    const CmapMapping& m = list->items[i];
    // Bits 0 to 31 hold the code, bit 32 the default flag and the bits from 33 up the selector, so
    // one integer comparison follows the order of SfntCmapCompareUvsMappings.
    keyed[size_t(i)] = {uint64_t(m.varSelector) << 33 | uint64_t(m.gid == SFNT_CMAP_DEFAULT_GID) << 32 | m.code, m.gid};
  }
  std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
    return a.key != b.key ? a.key < b.key : a.gid < b.gid;
  });
  for (int32_t i = 0; i < list->count; ++i) {
    const Keyed& k = keyed[size_t(i)];
    // The flag need not be unpacked, since gid still carries it, and the cast to 32 bits cuts the
    // key down to the code.
    list->items[i] = {uint32_t(k.key), uint32_t(k.key >> 33), k.gid};
  }
}

// ---- builders ------------------------------------------------------------------------

namespace {

template <typename T>
SfntStatus handOver(const std::vector<T>& words, uint64_t byteLength, uint8_t** body, uint32_t* length) {
  // The buffer is padded to a multiple of 4 while *length keeps the unpadded size. The outputs are
  // set only once the allocation has succeeded.
  auto* out = static_cast<uint8_t*>(vyrmallocSized(SfntRound4(byteLength)));
  if (!out) return SFNT_ERR_NO_MEMORY;
  if (!words.empty()) std::memcpy(out, words.data(), std::min<uint64_t>(byteLength, words.size() * sizeof(T)));
  *body = out;
  *length = uint32_t(byteLength);
  return SFNT_OK;
}

// Run first by the builders below, so that an early error return leaves a null body and length 0.
void clearOut(uint8_t** body, uint32_t* length) {
  if (body) *body = nullptr;
  if (length) *length = 0;
}

// The 16-bit length field of formats 0 to 6 must hold the subtable's length.
bool fitsShortSubtable(uint64_t bodyLength) { return bodyLength + 6 <= 0xFFFF; }

}  // namespace

SfntStatus SfntCmapBuildFormat0(const CmapMapping* items, int32_t count, uint8_t** body, uint32_t* length) {
  clearOut(body, length);
  std::vector<uint8_t> glyphs(256, 0);
  // A code or glyph that needs more than one byte is left out, and its slot, if it has one, stays
  // 0.
  for (int32_t i = 0; i < count; ++i)
    if (items[i].code < 256 && items[i].gid < 256) glyphs[items[i].code] = uint8_t(items[i].gid);
  return handOver(glyphs, 256, body, length);
}

SfntStatus SfntCmapBuildFormat6(const CmapMapping* items, int32_t count, uint8_t** body, uint32_t* length) {
  clearOut(body, length);
  uint32_t first = 0, entries = 0;
  if (count > 0) {
    // The items need no order here, as the range comes from a full scan: codes 32 and 126 give 95
    // entries and 194 bytes.
    uint32_t lo = items[0].code, hi = items[0].code;
    for (int32_t i = 1; i < count; ++i) {
      lo = std::min(lo, items[i].code);
      hi = std::max(hi, items[i].code);
    }
    if (hi > 0xFFFF) return SFNT_ERR_BAD_DATA;
    first = lo;
    entries = hi - lo + 1;
  }
  const uint64_t bytes = 4 + 2ull * entries;
  if (entries > 0xFFFF || !fitsShortSubtable(bytes)) return SFNT_ERR_BAD_DATA;
  std::vector<uint16_t> words(2 + entries, 0);
  words[0] = uint16_t(first);
  words[1] = uint16_t(entries);
  for (int32_t i = 0; i < count; ++i) words[2 + items[i].code - first] = items[i].gid;
  return handOver(words, bytes, body, length);
}

SfntStatus SfntCmapBuildFormat12(const CmapMapping* items, int32_t count, uint8_t** body, uint32_t* length) {
  clearOut(body, length);
  // Group ends: maximal runs in which code and glyph both go up by one.
  auto groupEnd = [&](int32_t i) {
    int32_t j = i + 1;
    // The tests against the highest code and glyph stop a wrap to 0 from passing as a step of one.
    // Codes 65, 66, 67 with glyphs 10, 11, 13 give the groups 65 to 66 and 67 alone.
    while (j < count && items[j].code == items[j - 1].code + 1 && items[j - 1].code != 0xFFFFFFFFu &&
           items[j].gid == uint16_t(items[j - 1].gid + 1) && items[j - 1].gid != 0xFFFF)
      ++j;
    return j;
  };
  uint64_t groups = 0;
  // groupEnd moves on by at least one item, so the loop ends; the writing loop below makes the
  // same cuts and fills exactly this many groups.
  for (int32_t i = 0; i < count; i = groupEnd(i)) ++groups;
  const uint64_t bytes = 4 + 12 * groups;
  auto* words = static_cast<uint32_t*>(vyrmallocSized(SfntRound4(bytes)));
  if (!words) return SFNT_ERR_NO_MEMORY;
  words[0] = uint32_t(groups);
  uint32_t* at = words + 1;
  for (int32_t i = 0; i < count;) {
    const int32_t j = groupEnd(i);
    *at++ = items[i].code;
    *at++ = items[j - 1].code;
    *at++ = items[i].gid;
    i = j;
  }
  *body = reinterpret_cast<uint8_t*>(words);
  *length = uint32_t(bytes);
  return SFNT_OK;
}

// Segments are chosen first, then sized, then written. Items must strictly ascend by code, since
// the runs, the closing test and the order of the segments all rest on it.
SfntStatus SfntCmapBuildFormat4(const CmapMapping* items, int32_t count, uint8_t** body, uint32_t* length) {
  clearOut(body, length);
  struct Segment {
    uint32_t first, last;  // indices into items
    bool delta;
  };
  struct Stretch {
    int32_t first, last;
    bool delta;
  };
  std::vector<Segment> segments;
  std::vector<Stretch> stretches;
  // Taken modulo 2^16: glyph 3 at code 65 gives 65474, and 65 + 65474 wraps back to 3.
  auto deltaOf = [&](int32_t i) { return uint16_t(items[i].gid - items[i].code); };
  for (int32_t i = 0; i < count;) {
    if (items[i].code > 0xFFFF) return SFNT_ERR_BAD_DATA;
    // A run of consecutive codes ...
    int32_t end = i + 1;
    while (end < count && items[end].code == items[end - 1].code + 1) ++end;
    // ... is cut into stretches of one glyph delta. A stretch long enough to
    // pay for its own segment gets one; the rest share glyph-array segments.
    // Each new segment costs 8 bytes, an array entry 2.
    stretches.clear();
    for (int32_t s = i; s < end;) {
      int32_t e = s + 1;
      while (e < end && deltaOf(e) == deltaOf(s)) ++e;
      stretches.push_back({s, e - 1, false});
      s = e;
    }
    for (size_t k = 0; k < stretches.size(); ++k) {
      const int32_t len = stretches[k].last - stretches[k].first + 1;
      const bool atEdge = k == 0 || k + 1 == stretches.size();
      // In the middle, a separate segment also splits the array segment around it and can cost 16
      // bytes, so it pays from 9 codes, which save 18. At an edge it costs 8 and pays from 5
      // codes, which save 10. A lone stretch needs no array in any case.
      stretches[k].delta = stretches.size() == 1 || len >= 9 || (atEdge && len >= 5);
    }
    for (size_t k = 0; k < stretches.size();) {
      size_t m = k + 1;
      if (!stretches[k].delta)
        while (m < stretches.size() && !stretches[m].delta) ++m;
      // A short stretch with no short neighbour also becomes a delta segment, which needs no array
      // entries. Stretches of 3, 2 and 10 codes give one array segment of 5 entries and one delta
      // segment.
      const bool uniform = m == k + 1;  // one stretch: one delta
      segments.push_back({uint32_t(stretches[k].first), uint32_t(stretches[m - 1].last), uniform});
      k = m;
    }
    i = end;
  }
  // The last segment has to end at 0xFFFF; one is added unless the items already map that code.
  // With no items it is the only segment.
  const bool closing = count == 0 || items[count - 1].code != 0xFFFF;
  const uint64_t segCount = segments.size() + (closing ? 1 : 0);
  uint64_t arrayEntries = 0;
  for (const Segment& s : segments)
    if (!s.delta) arrayEntries += s.last - s.first + 1;
  // The 10 bytes are the four leading words and the pad; each segment takes one word in each of
  // four arrays.
  const uint64_t bytes = 10 + 8 * segCount + 2 * arrayEntries;
  if (!fitsShortSubtable(bytes)) return SFNT_ERR_BAD_DATA;

  // The pad, the range offsets of delta segments and the deltas of array segments are not written
  // below and must read as 0, so the buffer has to come zeroed.
  auto* words = static_cast<uint16_t*>(vyrmallocSized(SfntRound4(bytes)));
  if (!words) return SFNT_ERR_NO_MEMORY;
  const size_t endAt = 4, startAt = 5 + segCount, deltaAt = startAt + segCount, rangeAt = deltaAt + segCount,
               arrayAt = rangeAt + segCount;
  // Ends as the exponent of the largest power of two not above segCount: 5 segments give 2, a
  // searchRange of 8 and a range shift of 2.
  uint32_t entrySelector = 0;
  while ((2ull << entrySelector) <= segCount) ++entrySelector;
  const uint32_t searchRange = 2u << entrySelector;
  words[0] = uint16_t(2 * segCount);
  words[1] = uint16_t(searchRange);
  words[2] = uint16_t(entrySelector);
  words[3] = uint16_t(2 * segCount - searchRange);
  uint64_t k = 0;
  for (size_t i = 0; i < segments.size(); ++i) {
    const Segment& s = segments[i];
    words[endAt + i] = uint16_t(items[s.last].code);
    words[startAt + i] = uint16_t(items[s.first].code);
    if (s.delta) {
      words[deltaAt + i] = deltaOf(int32_t(s.first));
    } else {
      // Bytes from this segment's own range word to its first array entry: segment 1 of 3 with 4
      // entries already used gives 2 * (3 - 1 + 4) = 12.
      words[rangeAt + i] = uint16_t(2 * (segCount - i + k));
      for (uint32_t j = s.first; j <= s.last; ++j) words[arrayAt + k++] = items[j].gid;
    }
  }
  if (closing) {
    const size_t i = segments.size();
    words[endAt + i] = 0xFFFF;
    words[startAt + i] = 0xFFFF;
    // 0xFFFF + 1 wraps to 0, so this segment maps its code to no glyph.
    words[deltaAt + i] = 1;
  }
  *body = reinterpret_cast<uint8_t*>(words);
  *length = uint32_t(bytes);
  return SFNT_OK;
}

// Format 14 through the offset writer. Blocks: 0 the record count, 1 the
// selector records, 2k + 2 the DefaultUVS table of record k, 2k + 3 its
// NonDefaultUVS table. The same callbacks size the blocks while the writer
// has no data and fill them once it has.
namespace {

SfntStatus uvsRecord(OffsetWriter* w, uint32_t varSelector) {
  const int32_t k = OffsetWriterNextItem(w, 1);
  uint8_t* data = OffsetWriterData(w, -1);
  // No data yet means the sizing pass, where a record only claims its 11 bytes.
  if (!data) {
    OffsetWriterReserve(w, 1, 11);
    return OffsetWriterStatus(w);
  }
  uint32_t offsets[2] = {0, 0};
  for (int32_t t = 0; t < 2; ++t) {
    const int32_t b = 2 * k + 2 + t;
    const uint32_t size = OffsetWriterBlockSize(w, b);
    // An empty block has no table, and leaving its offset at 0 says so.
    if (!size) continue;
    const uint32_t start = OffsetWriterBlockStart(w, b);
    // The 4-byte count at the head is taken off first: a DefaultUVS block of 12 bytes holds (12 -
    // 4) / 4 = 2 ranges.
    SfntPutULong((size - 4) / (t == 0 ? 4 : 5), data + start);
    offsets[t] = start + 6;
  }
  uint8_t* rec = data + OffsetWriterBlockStart(w, 1) + 11u * uint32_t(k);
  rec[0] = uint8_t(varSelector >> 16);
  rec[1] = uint8_t(varSelector >> 8);
  rec[2] = uint8_t(varSelector);
  SfntPutULong(offsets[0], rec + 3);
  SfntPutULong(offsets[1], rec + 7);
  return OffsetWriterStatus(w);
}

uint8_t* uvsEntry(OffsetWriter* w, int32_t block, uint32_t size) {
  uint8_t* data = OffsetWriterData(w, -1);
  if (!data) {
    // The first entry of a block also reserves room for its count, so an unused block stays at
    // size 0 and gets no offset.
    if (OffsetWriterBlockSize(w, block) == 0) OffsetWriterReserve(w, block, 4);
    OffsetWriterReserve(w, block, size);
    return nullptr;
  }
  const int32_t i = OffsetWriterNextItem(w, block);
  return data + OffsetWriterBlockStart(w, block) + 4 + size * uint32_t(i);
}

SfntStatus uvsRange(OffsetWriter* w, uint32_t start, uint32_t additionalCount) {
  // The entry belongs to the record that uvsRecord started last, so onRecord has to run before the
  // record's ranges and mappings.
  const int32_t k = OffsetWriterItem(w, 1);
  if (uint8_t* at = uvsEntry(w, 2 * k + 2, 4)) {
    at[0] = uint8_t(start >> 16);
    at[1] = uint8_t(start >> 8);
    at[2] = uint8_t(start);
    at[3] = uint8_t(additionalCount);
  }
  return OffsetWriterStatus(w);
}

SfntStatus uvsMapping(OffsetWriter* w, uint32_t code, uint16_t gid) {
  const int32_t k = OffsetWriterItem(w, 1);
  if (uint8_t* at = uvsEntry(w, 2 * k + 3, 5)) {
    at[0] = uint8_t(code >> 16);
    at[1] = uint8_t(code >> 8);
    at[2] = uint8_t(code);
    SfntPutUShort(gid, at + 3);
  }
  return OffsetWriterStatus(w);
}

}  // namespace

// For each stretch of equal selectors this calls onRecord, then onRange for its default entries,
// then onMapping for the real glyphs. The list has to be grouped by selector; one that comes back
// later would start a second record. The sizing and the filling walk must see the same list, as
// the second writes into room the first reserved.
SfntStatus SfntCmapWalkUvsList(const CmapMapping* items, int32_t count, OffsetWriter* writer,
                               SfntCmapUvsRecordCallback onRecord, SfntCmapUvsRangeCallback onRange,
                               SfntCmapUvsMappingCallback onMapping) {
  for (int32_t i = 0; i < count;) {
    const uint32_t vs = items[i].varSelector;
    int32_t end = i;
    while (end < count && items[end].varSelector == vs) ++end;
    if (SfntStatus s = onRecord(writer, vs)) return s;
    for (int32_t j = i; j < end;) {
      if (items[j].gid != SFNT_CMAP_DEFAULT_GID) {
        ++j;
        continue;
      }
      int32_t e = j + 1;
      while (e < end && items[e].gid == SFNT_CMAP_DEFAULT_GID && items[e].code == items[e - 1].code + 1 &&
             e - j < 256)
        ++e;
      // A range holds at most 256 codes because its extra count is one byte: 300 consecutive
      // default codes go out as ranges of 256 and 44, with counts 255 and 43.
      if (SfntStatus s = onRange(writer, items[j].code, uint32_t(e - j - 1))) return s;
      j = e;
    }
    for (int32_t j = i; j < end; ++j)
      if (items[j].gid != SFNT_CMAP_DEFAULT_GID)
        if (SfntStatus s = onMapping(writer, items[j].code, items[j].gid)) return s;
    i = end;
  }
  return SFNT_OK;
}

SfntStatus SfntCmapBuildFormat14(const CmapMapping* items, int32_t count, uint8_t** body, uint32_t* length) {
  clearOut(body, length);
  OffsetWriter* w = OffsetWriterNew();
  if (!w) return SFNT_ERR_NO_MEMORY;
  OffsetWriterReserve(w, 0, 4);
  SfntStatus s = SfntCmapWalkUvsList(items, count, w, uvsRecord, uvsRange, uvsMapping);
  if (s == SFNT_OK && OffsetWriterTotalSize(w) > 0x7FFFFFF0u - 6) s = SFNT_ERR_BAD_DATA;
  if (s == SFNT_OK) s = OffsetWriterAllocate(w, -1);
  if (s == SFNT_OK) {
    // Without this the filling walk would go on from the record numbers of the sizing walk and
    // address the wrong blocks.
    OffsetWriterRestartItems(w);
    SfntPutULong(OffsetWriterBlockSize(w, 1) / 11, OffsetWriterData(w, -1));
    s = SfntCmapWalkUvsList(items, count, w, uvsRecord, uvsRange, uvsMapping);
  }
  if (s == SFNT_OK) s = OffsetWriterStatus(w);
  if (s == SFNT_OK) s = OffsetWriterTakeData(w, -1, body, length);
  OffsetWriterDelete(&w);
  if (s != SFNT_OK) clearOut(body, length);
  return s;
}

// SFNT_ERR_UNSUPPORTED also serves as a signal: SfntCmapBuildSubtable answers it by copying the
// raw body instead.
SfntStatus SfntCmapBuildBody(const CmapMapping* items, int32_t count, uint16_t format, uint8_t** body,
                             uint32_t* length) {
  switch (format) {
    case 0: return SfntCmapBuildFormat0(items, count, body, length);
    case 2: return SfntCmapBuildFormat2(items, count, body, length);
    case 4: return SfntCmapBuildFormat4(items, count, body, length);
    case 6: return SfntCmapBuildFormat6(items, count, body, length);
    case 12: return SfntCmapBuildFormat12(items, count, body, length);
    case 14: return SfntCmapBuildFormat14(items, count, body, length);
    default: return SFNT_ERR_UNSUPPORTED;
  }
}

SfntStatus SfntCmapCopyRawBody(const CmapSubtable* sub, uint8_t** body, uint32_t* length) {
  clearOut(body, length);
  if (!sub || !sub->rawBody || sub->length < SfntCmapMinSize(sub->format)) return SFNT_ERR_BAD_DATA;
  const uint32_t bytes = sub->length - SfntCmapHeaderSize(sub->format);
  auto* out = static_cast<uint8_t*>(vyrmallocSized(SfntRound4(bytes)));
  if (!out) return SFNT_ERR_NO_MEMORY;
  std::memcpy(out, sub->rawBody, bytes);
  *body = out;
  *length = bytes;
  return SFNT_OK;
}

SfntStatus SfntCmapSetRawLength(CmapRawSubtable* sub, uint32_t bodyLength, uint32_t language) {
  if (!sub) return SFNT_ERR_BAD_DATA;
  // The sum is taken in 64 bits so that a body close to 2^32 bytes fails the test below instead of
  // wrapping.
  const uint64_t full = uint64_t(bodyLength) + SfntCmapHeaderSize(sub->format);
  const bool shortHeader = sub->format == 0 || sub->format == 2 || sub->format == 4 || sub->format == 6;
  if (full > (shortHeader ? 0xFFFFull : 0xFFFFFFFFull)) return SFNT_ERR_BAD_DATA;
  sub->length = uint32_t(full);
  sub->language = language;
  sub->length16 = shortHeader ? uint16_t(full) : 0;
  sub->language16 = shortHeader ? uint16_t(language) : 0;
  return SFNT_OK;
}

namespace {

// True when cleaning would leave the list as it is, so a build can read the
// table's own list instead of a cleaned copy.
bool isClean(const CmapMappingList& list, int32_t numGlyphs, uint16_t format) {
  // The limit and the masks must stay the same as in SfntCmapCleanMappings; if they drift apart, a
  // list that needs cleaning could be used as it is.
  uint32_t limit = uint32_t(numGlyphs);
  if (format == 0 && limit > 256) limit = 256;
  uint32_t codeMask = 0xFFFFFFFFu;
  if (format == 0) codeMask = 0xFF;
  if (format == 2 || format == 4 || format == 6) codeMask = 0xFFFF;
  if (format == 14) codeMask = 0xFFFFFF;
  for (int32_t i = 0; i < list.count; ++i) {
    const CmapMapping& m = list.items[i];
    if ((m.code & codeMask) != m.code) return false;
    if (format == 14) {
      if ((m.varSelector & 0xFFFFFF) != m.varSelector) return false;
      if (m.gid >= limit && m.gid != SFNT_CMAP_DEFAULT_GID) return false;
      if (i && (list.items[i - 1].code > m.code ||
                (list.items[i - 1].code == m.code && list.items[i - 1].varSelector >= m.varSelector)))
        return false;
    } else {
      if (m.gid == 0 || m.gid >= limit) return false;
      if (i && list.items[i - 1].code >= m.code) return false;
    }
  }
  return true;
}

// The list as cleaned for the format: the list itself when already clean,
// else a cleaned copy in scratch.
SfntStatus cleanView(const CmapMappingList& list, int32_t numGlyphs, uint16_t format, bool mayShare,
                     CmapMappingList* scratch, CmapMappingList* view) {
  // The shared view points at the table's own items, so a caller that changes the list must pass
  // mayShare as false, and only scratch may be freed.
  if (mayShare && isClean(list, numGlyphs, format)) {
    *view = list;
    return SFNT_OK;
  }
  SfntStatus s = SfntCmapCopyMappings(scratch, &list);
  if (s != SFNT_OK) return s;
  SfntCmapCleanMappings(scratch->items, scratch, numGlyphs, format);
  *view = *scratch;
  return SFNT_OK;
}

}  // namespace

SfntStatus SfntCmapBuildSubtable(const CmapTable* table, int32_t index, uint8_t** body, uint32_t* length) {
  if (!length || !table || !table->subtables || table->numTables == 0 || index < 0 || index >= table->numTables)
    return SFNT_ERR_BAD_DATA;
  const CmapSubtable& sub = table->subtables[index];
  // The table's own lists are never changed by a build.
  CmapMappingList scratch = {0, 0, nullptr}, list = {0, 0, nullptr};
  // Format 14 gets a copy in any case, because marking defaults and sorting change the entries.
  SfntStatus s = cleanView(sub.mappings, table->numGlyphs, sub.format, sub.format != 14, &scratch, &list);
  if (s == SFNT_OK && sub.format == 14) {
    const int32_t baseIndex = SfntCmapFindUvsBase(table, index);
    if (baseIndex >= 0) {
      const CmapSubtable& baseSub = table->subtables[baseIndex];
      CmapMappingList baseScratch = {0, 0, nullptr}, base = {0, 0, nullptr};
      s = cleanView(baseSub.mappings, table->numGlyphs, baseSub.format, true, &baseScratch, &base);
      // Has to come before sortUvsOrder: cleaning left both lists ascending by code, which the
      // walk wants, and turning an entry into a default one changes its place in the written
      // order.
      if (s == SFNT_OK) SfntCmapMarkUvsDefaults(&list, &base);
      SfntCmapFreeMappings(&baseScratch);
    }
    sortUvsOrder(&list);
  }
  uint8_t* out = nullptr;
  uint32_t outLength = 0;
  if (s == SFNT_OK) {
    s = SfntCmapBuildBody(list.items, list.count, sub.format, &out, &outLength);
    if (s == SFNT_ERR_UNSUPPORTED) s = SfntCmapCopyRawBody(&sub, &out, &outLength);
  }
  // list may point into scratch, so this waits until the body is built.
  SfntCmapFreeMappings(&scratch);
  if (s != SFNT_OK) return s;
  // With a null body the caller learns only the length, and the buffer is dropped.
  if (body)
    *body = out;
  else
    std::free(out);
  *length = outLength;
  return SFNT_OK;
}
