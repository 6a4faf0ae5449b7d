// The glyph location table: check, detect, parse and build.
#include "fontlib/loca.h"

#include <cstdlib>
#include <cstring>

#include "fontlib/basics.h"
#include "fontlib/reader.h"

namespace {

// Turns raw loca bytes into an array of 32-bit byte offsets and back. Parsing runs the check
// first, directly for a known format and through detection otherwise, and the glyph count it
// yields sizes the array. Short entries are doubled on the way in and halved on the way out. The
// record owns its array, and the parse overwrites the record without freeing, so it must not be
// given one that still holds offsets.
constexpr uint32_t kMaxEntries = 65536;

}  // namespace

// Walks the entries until one is smaller than its predecessor. Equal neighbours pass, since they
// mark a glyph without data.
SfntStatus SfntLocaCheck(const uint8_t* bytes, uint32_t length, int16_t format, uint16_t* numGlyphs) {
  if (!bytes || (format != 0 && format != 1)) return SFNT_ERR_BAD_DATA;
  const uint32_t entrySize = format == 0 ? 2 : 4;
  if (length % entrySize != 0) return SFNT_ERR_BAD_DATA;
  uint32_t n = length / entrySize;
  SfntStatus status = SFNT_OK;
  if (n > kMaxEntries) {
    n = kMaxEntries;
    status = SFNT_WARN_LOCA_SIZE;
  }
  if (n <= 1) return SFNT_ERR_BAD_DATA;
  SfntReader r(bytes, length);
  uint32_t i = 1;
  uint32_t prev = format == 0 ? r.u16(0) : r.u32(0);
  for (; i < n; ++i) {
    const uint32_t v = format == 0 ? r.u16(2ull * i) : r.u32(4ull * i);
    if (v < prev) break;
    prev = v;
  }
  // A short table padded to 4 bytes may end in one entry of padding, but
  // what is left must still be a table: one entry alone is refused.
  if (format == 0 && i == n - 1 && n > 2 && length % 4 == 0) n = n - 1, i = n;
  if (i != n || !r.ok()) return SFNT_ERR_BAD_DATA;
  if (numGlyphs) *numGlyphs = uint16_t(n - 1);
  return status;
}

SfntStatus SfntLocaDetect(const uint8_t* bytes, uint32_t length, uint16_t* numGlyphs, int16_t* format) {
  uint16_t glyphs = 0;
  int16_t found = 0;
  SfntStatus status = SfntLocaCheck(bytes, length, 0, &glyphs);
  // A size warning also leads to the long reading: 65538 short entries are 32769 long ones, which
  // is within the limit.
  if (status != SFNT_OK) {
    found = 1;
    status = SfntLocaCheck(bytes, length, 1, &glyphs);
  }
  if (status == SFNT_OK || status == SFNT_WARN_LOCA_SIZE) {
    if (numGlyphs) *numGlyphs = glyphs;
    if (format) *format = found;
  }
  return status;
}

void SfntFreeLoca(SfntLoca* loca) {
  if (!loca) return;
  std::free(loca->offsets);
  loca->offsets = nullptr;
  loca->count = 0;
  loca->format = 0;
}

SfntStatus SfntExtIntLoca(SfntLoca* loca, const uint8_t* bytes, uint32_t length, int16_t format) {
  if (!loca) return SFNT_ERR_BAD_DATA;
  std::memset(loca, 0, sizeof *loca);
  loca->format = format;
  if (!bytes || length == 0) return SFNT_OK;
  uint16_t numGlyphs = 0;
  SfntStatus status;
  if (format == 0 || format == 1)
    status = SfntLocaCheck(bytes, length, format, &numGlyphs);
  else
    status = SfntLocaDetect(bytes, length, &numGlyphs, &format);
  if (SfntFailed(status)) {
    SfntFreeLoca(loca);
    return status;
  }
  const uint32_t count = uint32_t(numGlyphs) + 1;
  auto* offsets = static_cast<uint32_t*>(vyrmalloc(int32_t(count * sizeof(uint32_t))));
  if (!offsets) {
    SfntFreeLoca(loca);
    return SFNT_ERR_NO_MEMORY;
  }
  SfntReader r(bytes, length);
  for (uint32_t i = 0; i < count; ++i) offsets[i] = format == 0 ? uint32_t(r.u16(2ull * i)) * 2 : r.u32(4ull * i);
  loca->count = count;
  loca->offsets = offsets;
  loca->format = format;
  return status;
}

bool SfntLocaNeedsLong(const SfntLoca* loca) {
  if (!loca || !loca->offsets) return false;
  // 0x1FFFE is the largest short offset, stored as 0xFFFF; 0x20000 halved needs 17 bits, and
  // halving an odd offset would lose its low bit.
  for (uint32_t i = 0; i < loca->count; ++i)
    if ((loca->offsets[i] & 1) || loca->offsets[i] >= 0x20000) return true;
  return false;
}

SfntStatus SfntIntExtLoca(SfntLoca* loca, uint8_t** bytes, uint32_t* length) {
  if (!loca || !bytes || !length || (loca->count && !loca->offsets)) return SFNT_ERR_BAD_DATA;
  // A long record stays long even when its offsets would fit the short format.
  const int16_t format = (loca->format == 1 || SfntLocaNeedsLong(loca)) ? 1 : 0;
  SfntWriter w(size_t(loca->count) * (format ? 4 : 2) + 4);
  for (uint32_t i = 0; i < loca->count; ++i) {
    if (format)
      w.put32(loca->offsets[i]);
    else
      w.put16(uint16_t(loca->offsets[i] / 2));
  }
  SfntStatus status = w.finish(bytes, length);
  if (status == SFNT_OK) loca->format = format;
  return status;
}

SfntStatus SfntNewLoca(const uint8_t* bytes, uint32_t length, int16_t format, SfntLoca** out) {
  if (!out) return SFNT_ERR_BAD_DATA;
  *out = nullptr;
  auto* loca = static_cast<SfntLoca*>(vyrmalloc(sizeof(SfntLoca)));
  if (!loca) return SFNT_ERR_NO_MEMORY;
  SfntStatus status = SfntExtIntLoca(loca, bytes, length, format);
  // The failed parse has already released the offsets, so only the record itself is left to free.
  if (SfntFailed(status)) {
    std::free(loca);
    return status;
  }
  *out = loca;
  return status;
}

void SfntDeleteLoca(SfntLoca** loca) {
  if (!loca || !*loca) return;
  SfntFreeLoca(*loca);
  std::free(*loca);
  *loca = nullptr;
}
