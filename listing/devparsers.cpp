// Readers of the device tables VDMX, LTSH and hdmx for the listing. Each
// checks that the table holds what its counts and offsets describe before
// it allocates anything.
#include "listing/devparsers.h"

#include <cstdlib>
#include <cstring>

#include "fontlib/basics.h"
#include "fontlib/reader.h"

namespace {

// A count of zero is allocated as one element, so an empty array still gets a block and the
// readers can take a null result as out of memory.
template <typename T>
T* zeroed(uint64_t count) {
  return static_cast<T*>(vyrmallocSized((count ? count : 1) * sizeof(T)));
}

}  // namespace

int ttdumpReadVDMX(const uint8_t* data, VdmxTable** out, uint32_t length) {
  if (!out) return SFNT_ERR_BAD_DATA;
  SfntReader r(data, length);
  if (!r.has(0, 6)) return SFNT_ERR_BAD_DATA;
  const uint16_t numRatios = r.u16(4);
  // The ratio records take four bytes each from byte 6, and the offsets follow them: three ratios
  // put the offsets at 6 + 4 * 3 = 18.
  const uint64_t offsetsAt = 6 + 4ull * numRatios;
  if (!r.hasArray(offsetsAt, numRatios, 2)) return SFNT_ERR_BAD_DATA;
  uint64_t groupBytes = 0;
  // This pass proves that each group lies inside the table and adds up the bytes, before the
  // second pass copies them. Ratios that share an offset count its group again, so a small table
  // cannot ask for huge copies: 100 bytes may lead to at most 1600.
  for (uint32_t i = 0; i < numRatios; ++i) {
    const uint64_t at = r.u16(offsetsAt + 2 * i);
    if (!r.has(at, 4) || !r.hasArray(at + 4, r.u16(at), 6)) return SFNT_ERR_BAD_DATA;
    groupBytes += 4 + 6ull * r.u16(at);
  }
  if (groupBytes > TTDUMP_VDMX_GROUP_BYTES_PER_TABLE_BYTE * uint64_t(length)) return SFNT_ERR_BAD_DATA;

  VdmxTable* t = zeroed<VdmxTable>(1);
  if (!t) return SFNT_ERR_NO_MEMORY;
  *out = t;
  t->version = r.u16(0);
  t->numRecs = r.u16(2);
  t->ratios = zeroed<uint8_t>(4ull * numRatios);
  t->offsets = zeroed<uint16_t>(numRatios);
  t->groups = zeroed<VdmxGroup>(numRatios);
  if (!t->ratios || !t->offsets || !t->groups) return SFNT_ERR_NO_MEMORY;
  // The count is stored only once the three arrays exist, because ttdumpFreeVDMX walks groups up
  // to it after a failed read.
  t->numRatios = numRatios;
  r.bytes(6, t->ratios, 4ull * numRatios);
  for (uint32_t i = 0; i < numRatios; ++i) {
    const uint64_t at = t->offsets[i] = r.u16(offsetsAt + 2 * i);
    VdmxGroup& g = t->groups[i];
    const uint16_t recs = r.u16(at);
    g.startsz = r.u8(at + 2);
    g.endsz = r.u8(at + 3);
    g.entries = zeroed<VdmxEntry>(recs);
    if (!g.entries) return SFNT_ERR_NO_MEMORY;
    g.recs = recs;
    for (uint32_t k = 0; k < recs; ++k) {
      const uint64_t e = at + 4 + 6ull * k;
      g.entries[k] = {r.u16(e), r.s16(e + 2), r.s16(e + 4)};
    }
  }
  return SFNT_OK;
}

// The entries go before the groups array that points to them. Clearing the caller's pointer makes
// a second call return at once, and the null test on groups covers a read that stopped early.
void ttdumpFreeVDMX(VdmxTable** vdmx) {
  if (!vdmx || !*vdmx) return;
  VdmxTable* t = *vdmx;
  for (uint32_t i = 0; t->groups && i < t->numRatios; ++i) std::free(t->groups[i].entries);
  std::free(t->groups);
  std::free(t->offsets);
  std::free(t->ratios);
  std::free(t);
  *vdmx = nullptr;
}

int ttdumpReadLTSH(const uint8_t* data, LtshTable** out, uint32_t length) {
  if (!out) return SFNT_ERR_BAD_DATA;
  SfntReader r(data, length);
  // The count at byte 2 must fit behind the four header bytes: 300 glyphs need at least 304 bytes,
  // and a longer table is accepted.
  if (!r.has(0, 4) || !r.has(4, r.u16(2))) return SFNT_ERR_BAD_DATA;
  LtshTable* t = zeroed<LtshTable>(1);
  if (!t) return SFNT_ERR_NO_MEMORY;
  *out = t;
  t->version = r.u16(0);
  t->yPels = zeroed<uint8_t>(r.u16(2));
  if (!t->yPels) return SFNT_ERR_NO_MEMORY;
  t->numGlyphs = r.u16(2);
  r.bytes(4, t->yPels, t->numGlyphs);
  return SFNT_OK;
}

void ttdumpFreeLTSH(LtshTable** ltsh) {
  if (!ltsh || !*ltsh) return;
  std::free((*ltsh)->yPels);
  std::free(*ltsh);
  *ltsh = nullptr;
}

int ttdumpReadHdmx(const uint8_t* data, HdmxTable** out, uint16_t numGlyphs, uint32_t length) {
  if (!out) return SFNT_ERR_BAD_DATA;
  SfntReader r(data, length);
  if (!r.has(0, 8)) return SFNT_ERR_BAD_DATA;
  const uint16_t numRecords = r.u16(2);
  const uint64_t size = r.u32(4);
  // Every record's two bytes and widths lie inside the table; the last
  // record starts furthest in. Records that overlap would make the copies
  // outgrow the table: together they must fit in it.
  if (numRecords && !r.has(8 + size * (numRecords - 1), 2ull + numGlyphs)) return SFNT_ERR_BAD_DATA;
  if (!r.hasArray(8, numRecords, 2ull + numGlyphs)) return SFNT_ERR_BAD_DATA;
  HdmxTable* t = zeroed<HdmxTable>(1);
  if (!t) return SFNT_ERR_NO_MEMORY;
  *out = t;
  t->version = r.u16(0);
  t->sizeDeviceRecord = uint32_t(size);
  t->numGlyphs = numGlyphs;
  t->records = zeroed<HdmxDeviceRecord>(numRecords);
  if (!t->records) return SFNT_ERR_NO_MEMORY;
  t->numRecords = numRecords;
  for (uint32_t i = 0; i < numRecords; ++i) {
    // Records are stepped by the size the table states, not by 2 + numGlyphs, so padding after the
    // widths is passed over: with a size of 12, record 2 starts at 8 + 12 * 2 = 32.
    const uint64_t at = 8 + size * i;
    HdmxDeviceRecord& d = t->records[i];
    d.pixelSize = r.u8(at);
    d.maxWidth = r.u8(at + 1);
    d.widths = zeroed<uint8_t>(numGlyphs);
    if (!d.widths) return SFNT_ERR_NO_MEMORY;
    r.bytes(at + 2, d.widths, numGlyphs);
  }
  return SFNT_OK;
}

void ttdumpFreeHdmx(HdmxTable** hdmx) {
  if (!hdmx || !*hdmx) return;
  HdmxTable* t = *hdmx;
  for (uint32_t i = 0; t->records && i < t->numRecords; ++i) std::free(t->records[i].widths);
  std::free(t->records);
  std::free(t);
  *hdmx = nullptr;
}
