// 'gvar' glyph data, the table rebuilt for new glyphs, and point numbering
// of glyph data (see gvar.h).
#include "fontlib/gvar.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "fontlib/basics.h"
#include "fontlib/glyf.h"
#include "fontlib/reader.h"

namespace {

// The header fields in host order. sharedAt counts from the start of the table, and so does
// dataAt, to which the glyph offsets are added.
struct GvarTableHeader {
  uint16_t axisCount = 0, sharedCount = 0, glyphCount = 0, flags = 0;
  uint32_t sharedAt = 0, dataAt = 0;
};

// Besides the 20 header bytes this checks that the whole offset array and the shared tuples lie
// within the table, so later code can index both without testing again. The glyph data itself is
// not checked here.
bool readGvarHeader(SfntReader& r, GvarTableHeader* h) {
  if (!r.has(0, 20)) return false;
  h->axisCount = r.u16(4);
  h->sharedCount = r.u16(6);
  h->sharedAt = r.u32(8);
  h->glyphCount = r.u16(12);
  h->flags = r.u16(14);
  h->dataAt = r.u32(16);
  const uint64_t offsetSize = (h->flags & 1) ? 4 : 2;
  // The offset array has one entry more than there are glyphs, because a glyph ends where the next
  // one begins.
  return r.hasArray(20, uint64_t(h->glyphCount) + 1, offsetSize) &&
         r.hasArray(h->sharedAt, uint64_t(h->sharedCount) * h->axisCount, 2);
}

uint32_t gvarOffsetAt(SfntReader& r, const GvarTableHeader& h, uint32_t k) {
  // Bit 0 of flags selects 32-bit byte offsets. Otherwise the entries are 16-bit and count words:
  // a stored 25 means byte 50.
  return (h.flags & 1) ? r.u32(20 + 4ull * k) : 2u * r.u16(20 + 2ull * k);
}

// The glyph's data range, checked against the bytes.
bool gvarGlyphRange(SfntReader& r, const GvarTableHeader& h, uint32_t gid, uint64_t* at, uint32_t* size) {
  *at = 0;
  *size = 0;
  // A glyph beyond the table counts as one without variation data, not as an error.
  if (gid >= h.glyphCount) return true;
  const uint32_t a = gvarOffsetAt(r, h, gid), b = gvarOffsetAt(r, h, gid + 1);
  // Equal offsets mean an empty glyph, while decreasing ones make the table bad. The order has to
  // be tested before b - a, which is unsigned and would wrap.
  if (b < a) return false;
  if (b == a) return true;
  if (!r.has(uint64_t(h.dataAt) + a, b - a)) return false;
  *at = uint64_t(h.dataAt) + a;
  *size = b - a;
  return true;
}

}  // namespace

// Gives 0 both for a table that does not read and for one with no glyphs.
uint32_t SfntGvarGlyphCount(const uint8_t* gvar, uint32_t length) {
  SfntReader r(gvar, gvar ? length : 0);
  GvarTableHeader h;
  return readGvarHeader(r, &h) ? h.glyphCount : 0;
}

// On success *data points into the caller's table, so it lasts only as long as that buffer and
// must not be freed. A glyph without data gives SFNT_OK with a null pointer and size 0.
SfntStatus SfntGvarGlyphData(const uint8_t* gvar, uint32_t length, uint32_t gid, const uint8_t** data,
                             uint32_t* size) {
  if (data) *data = nullptr;
  if (size) *size = 0;
  SfntReader r(gvar, gvar ? length : 0);
  GvarTableHeader h;
  if (!readGvarHeader(r, &h)) return SFNT_ERR_BAD_DATA;
  uint64_t at = 0;
  uint32_t n = 0;
  if (!gvarGlyphRange(r, h, gid, &at, &n)) return SFNT_ERR_BAD_DATA;
  if (data && n) *data = gvar + at;
  if (size) *size = n;
  return SFNT_OK;
}

// Builds a table of count glyphs in which glyph i takes the data of old glyph from[i], or none
// when from[i] is negative. An old glyph may be used more than once; its data are then copied each
// time. The result comes from calloc and passes to the caller.
SfntStatus SfntGvarRebuild(const uint8_t* gvar, uint32_t length, uint32_t count, const int32_t* from, uint8_t** out,
                           uint32_t* outLength) {
  if (out) *out = nullptr;
  if (outLength) *outLength = 0;
  if (!out || !outLength || (count && !from) || count > 0xFFFF) return SFNT_ERR_BAD_DATA;
  SfntReader r(gvar, gvar ? length : 0);
  GvarTableHeader h;
  if (!readGvarHeader(r, &h)) return SFNT_ERR_BAD_DATA;
  // Every range first: a table that does not read is not rebuilt.
  std::vector<uint64_t> at(count);
  std::vector<uint32_t> size(count);
  uint64_t total = 0;
  for (uint32_t i = 0; i < count; ++i) {
    if (from[i] < 0) continue;
    if (!gvarGlyphRange(r, h, uint32_t(from[i]), &at[i], &size[i])) return SFNT_ERR_BAD_DATA;
    // Odd sizes are counted as rounded up to even, which gives the space needed by either offset
    // form.
    total += size[i] + (size[i] & 1);
  }
  // Short offsets count words: each glyph's data start at an even offset.
  const bool longOffsets = (h.flags & 1) || total > 0x1FFFEull;
  const uint64_t offsetBytes = (uint64_t(count) + 1) * (longOffsets ? 4 : 2);
  const uint64_t sharedBytes = uint64_t(h.sharedCount) * h.axisCount * 2;
  const uint64_t sharedAt = 20 + offsetBytes;
  const uint64_t dataAt = sharedAt + sharedBytes;
  const uint64_t end = dataAt + total;
  if (end > 0xFFFFFFFFull) return SFNT_ERR_BAD_DATA;
  auto* bytes = static_cast<uint8_t*>(std::calloc(size_t(end ? end : 1), 1));
  if (!bytes) return SFNT_ERR_NO_MEMORY;
  std::memcpy(bytes, gvar, 8);  // version, axis count, shared tuple count
  SfntPutULong(uint32_t(sharedAt), bytes + 8);
  SfntPutUShort(uint16_t(count), bytes + 12);
  // Only bit 0 changes, to match the offset form chosen above; the other flag bits are carried
  // over.
  SfntPutUShort(uint16_t((h.flags & ~1u) | (longOffsets ? 1u : 0u)), bytes + 14);
  SfntPutULong(uint32_t(dataAt), bytes + 16);
  if (sharedBytes) std::memcpy(bytes + sharedAt, gvar + h.sharedAt, size_t(sharedBytes));
  uint64_t pos = 0;
  auto putOffset = [&](uint32_t k) {
    if (longOffsets) SfntPutULong(uint32_t(pos), bytes + 20 + 4ull * k);
    else SfntPutUShort(uint16_t(pos / 2), bytes + 20 + 2ull * k);
  };
  // Each offset is written before its glyph is copied, so a glyph without data gets the same
  // offset as the next one and reads back as empty.
  for (uint32_t i = 0; i < count; ++i) {
    putOffset(i);
    if (size[i]) std::memcpy(bytes + dataAt + pos, gvar + at[i], size[i]);
    pos += size[i];
    if (!longOffsets) pos += size[i] & 1;
  }
  // The closing entry marks the end of the last glyph. Long offsets pack glyphs without padding,
  // so the reported length can be less than the block allocated.
  putOffset(count);
  *out = bytes;
  *outLength = uint32_t(dataAt + pos);
  return SFNT_OK;
}

namespace {

// -2 for data too short to hold a header; else the contour count
// (composites negative).
int32_t glyfContourCount(const uint8_t* g, uint32_t n) { return n >= 10 ? int32_t(int16_t(SfntGetUShort(g))) : -2; }

}  // namespace

// Compares only what point numbering depends on, not coordinates or instructions. Two empty glyphs
// match; an empty glyph and one with data do not.
bool SfntGlyfSamePointNumbers(const uint8_t* a, uint32_t aLength, const uint8_t* b, uint32_t bLength) {
  if (!a) aLength = 0;
  if (!b) bLength = 0;
  if (aLength == 0 || bLength == 0) return aLength == bLength;
  const int32_t ca = glyfContourCount(a, aLength), cb = glyfContourCount(b, bLength);
  if (ca == -2 || cb == -2) return false;
  if ((ca < 0) != (cb < 0)) return false;
  if (ca >= 0) {
    if (ca != cb) return false;
    const uint64_t ends = 10 + 2ull * uint32_t(ca);
    if (ends > aLength || ends > bLength) return false;
    // Equal contour end points mean the same number of points, split into contours alike. With two
    // contours, ends is 14 and bytes 10 to 13 are compared.
    return std::memcmp(a + 10, b + 10, size_t(ends - 10)) == 0;
  }
  // In variation data a composite has one point per component, so only the number of components
  // matters, not which glyphs they name. The cap on the count bounds the walk.
  uint32_t na = 0, nb = 0;
  for (const uint8_t* c = SfntGetComponent(a, aLength, 0); c && na <= 0xFFFF; c = SfntNextComponent(a, aLength, c))
    ++na;
  for (const uint8_t* c = SfntGetComponent(b, bLength, 0); c && nb <= 0xFFFF; c = SfntNextComponent(b, bLength, c))
    ++nb;
  return na == nb;
}

namespace {

// Packed point numbers at at: *all when they stand for every point; *end
// behind them. False when they pass the bytes.
bool cvarPoints(SfntReader& r, uint64_t at, uint64_t limit, bool* all, uint64_t* end) {
  if (at >= limit || !r.has(at, 1)) return false;
  uint32_t count = r.u8(at++);
  *all = count == 0;
  if (count & 0x80) {
    if (at >= limit) return false;
    // A set high bit makes the count 15 bits long: the bytes 0x81 0x2C give 300 points.
    count = (count & 0x7F) << 8 | r.u8(at++);
  }
  for (uint32_t seen = 0; seen < count;) {
    if (at >= limit) return false;
    const uint8_t control = r.u8(at++);
    // The low seven bits hold the run length less one and the high bit selects two-byte numbers,
    // so control 0x83 skips four numbers in 8 bytes.
    const uint32_t run = (control & 0x7Fu) + 1;
    at += uint64_t(run) * ((control & 0x80) ? 2 : 1);
    seen += run;
  }
  *end = at;
  return at <= limit;
}

// The end of count packed deltas at at, false when they pass limit.
bool cvarDeltasEnd(SfntReader& r, uint64_t at, uint64_t limit, uint32_t count, uint64_t* end) {
  for (uint32_t seen = 0; seen < count;) {
    if (at >= limit) return false;
    const uint8_t control = r.u8(at++);
    const uint32_t run = (control & 0x3Fu) + 1;
    // Bit 0x80 marks a run of zeros, which stores nothing behind its control byte. Otherwise 0x40
    // selects two-byte deltas: 0x42 covers three deltas in 6 bytes, while 0x83 covers four zeros
    // in none.
    if (!(control & 0x80)) at += uint64_t(run) * ((control & 0x40) ? 2 : 1);
    seen += run;
  }
  *end = at;
  return at <= limit;
}

}  // namespace

// Extends the deltas from oldCount to newCount control values, with zero variation for the added
// ones. The headers keep their length and place, so only the data sizes in them are changed. The
// result is a malloc block that passes to the caller.
SfntStatus SfntCvarExtend(const uint8_t* cvar, uint32_t length, uint16_t axisCount, uint32_t oldCount,
                          uint32_t newCount, uint8_t** out, uint32_t* outLength) {
  if (out) *out = nullptr;
  if (outLength) *outLength = 0;
  if (!out || !outLength || newCount < oldCount) return SFNT_ERR_BAD_DATA;
  SfntReader r(cvar, cvar ? length : 0);
  if (!r.has(0, 8)) return SFNT_ERR_BAD_DATA;
  const uint16_t counted = r.u16(4);
  const bool shared = counted & 0x8000;
  const uint32_t tuples = counted & 0x0FFF;
  const uint32_t dataAt = r.u16(6);
  // The headers: each tuple's data size and where its size field is.
  std::vector<uint32_t> sizes(tuples), fields(tuples);
  std::vector<uint8_t> privatePoints(tuples);
  uint64_t at = 8;
  for (uint32_t t = 0; t < tuples; ++t) {
    if (!r.has(at, 4)) return SFNT_ERR_BAD_DATA;
    fields[t] = uint32_t(at);
    sizes[t] = r.u16(at);
    const uint16_t index = r.u16(at + 2);
    privatePoints[t] = (index & 0x2000) != 0;
    at += 4;
    // A tuple may carry its own peak, one word per axis, and an intermediate region, two words per
    // axis. With two axes and both flags set, the header takes 4 + 4 + 8 = 16 bytes.
    if (index & 0x8000) at += 2ull * axisCount;
    if (index & 0x4000) at += 4ull * axisCount;
  }
  if (at > dataAt || !r.has(0, dataAt)) return SFNT_ERR_BAD_DATA;
  uint64_t pos = dataAt;
  bool sharedAll = true;
  if (shared) {
    uint64_t end = 0;
    if (!cvarPoints(r, pos, length, &sharedAll, &end)) return SFNT_ERR_BAD_DATA;
    pos = end;
  }
  // Everything up to the first tuple's data is copied unchanged, shared point numbers included.
  // The positions in fields therefore hold for the new bytes as well.
  std::vector<uint8_t> bytes(cvar, cvar + pos);
  const uint32_t added = newCount - oldCount;
  for (uint32_t t = 0; t < tuples; ++t) {
    const uint64_t start = pos, limit = pos + sizes[t];
    if (limit > length) return SFNT_ERR_BAD_DATA;
    bool all = shared ? sharedAll : true;
    uint64_t deltas = start;
    if (privatePoints[t] && !cvarPoints(r, start, limit, &all, &deltas)) return SFNT_ERR_BAD_DATA;
    uint64_t written = limit - start;
    // A tuple that lists its points names the values it changes, so added values are unaffected
    // and its data are copied as they are. Only a tuple that covers every point needs more deltas.
    if (!all || added == 0) {
      bytes.insert(bytes.end(), cvar + start, cvar + limit);
    } else {
      // The old deltas, then runs of up to 64 zero deltas for the new values.
      uint64_t end = 0;
      if (!cvarDeltasEnd(r, deltas, limit, oldCount, &end)) return SFNT_ERR_BAD_DATA;
      bytes.insert(bytes.end(), cvar + start, cvar + end);
      for (uint32_t left = added; left > 0;) {
        const uint32_t run = left < 64 ? left : 64;
        // For 100 added values this writes 0xBF for 64 zeros and 0xA3 for the other 36: two bytes,
        // as (100 + 63) / 64 gives.
        bytes.push_back(uint8_t(0x80 | (run - 1)));
        left -= run;
      }
      written = (end - start) + (added + 63) / 64;
    }
    // The size field in the tuple header has 16 bits, so data that grew beyond it are refused and
    // not cut short.
    if (written > 0xFFFF) return SFNT_ERR_BAD_DATA;
    bytes[fields[t]] = uint8_t(written >> 8);
    bytes[fields[t] + 1] = uint8_t(written);
    // The next tuple is found by the old size, as pos runs through the source, not the output.
    pos = limit;
  }
  auto* block = static_cast<uint8_t*>(std::malloc(bytes.size() ? bytes.size() : 1));
  if (!block) return SFNT_ERR_NO_MEMORY;
  if (!bytes.empty()) std::memcpy(block, bytes.data(), bytes.size());
  *out = block;
  *outLength = uint32_t(bytes.size());
  return SFNT_OK;
}
