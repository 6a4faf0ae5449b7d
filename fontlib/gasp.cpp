// gasp table parse, build, free and range order.
#include "fontlib/gasp.h"

#include <cstdlib>

#include "fontlib/basics.h"
#include "fontlib/reader.h"

// Converts the gasp table between its bytes and a record that owns one array of ranges, and frees
// that record. The record is stored in *gasp before its array is allocated, so a caller must pass
// it to SfntFreeGasp even after a no-memory status.
SfntStatus SfntExtIntGasp(const uint8_t* data, SfntGasp** gasp, uint32_t length) {
  if (!gasp) return SFNT_ERR_BAD_DATA;
  SfntReader r(data, length);
  const uint16_t version = r.u16(0);
  const uint16_t numRanges = r.u16(2);
  if (!r.needArray(4, numRanges, 4)) return SFNT_ERR_BAD_DATA;
  auto* rec = static_cast<SfntGasp*>(vyrmalloc(sizeof(SfntGasp)));
  if (!rec) return SFNT_ERR_NO_MEMORY;
  *gasp = rec;
  rec->version = version;
  rec->numRanges = numRanges;
  rec->ranges = static_cast<SfntGaspRange*>(vyrmalloc(int32_t(numRanges * sizeof(SfntGaspRange))));
  if (!rec->ranges) return SFNT_ERR_NO_MEMORY;
  for (uint32_t i = 0; i < numRanges; ++i) {
    // Ranges are 4 bytes apart behind the 4 byte header: range 2 has its size limit at 12 and its
    // flags at 14.
    rec->ranges[i].rangeMaxPPEM = r.u16(4 + 4 * i);
    rec->ranges[i].rangeGaspBehaviour = r.u16(6 + 4 * i);
  }
  return SFNT_OK;
}

SfntStatus SfntIntExtGasp(const SfntGasp* gasp, uint8_t** data, uint32_t* length) {
  // A record left without its array by a failed read is refused here, unless it claims no ranges.
  if (!gasp || !data || !length || (gasp->numRanges && !gasp->ranges)) return SFNT_ERR_BAD_DATA;
  SfntWriter w(4 + 4 * size_t(gasp->numRanges));
  w.put16(gasp->version);
  w.put16(gasp->numRanges);
  for (uint32_t i = 0; i < gasp->numRanges; ++i) {
    w.put16(gasp->ranges[i].rangeMaxPPEM);
    w.put16(gasp->ranges[i].rangeGaspBehaviour);
  }
  SfntStatus st = w.finish(data, length);
  if (st != SFNT_OK) {
    *data = nullptr;
    *length = 0;
  }
  return st;
}

void SfntFreeGasp(SfntGasp** gasp) {
  if (!gasp || !*gasp) return;
  std::free((*gasp)->ranges);
  std::free(*gasp);
  *gasp = nullptr;
}

int SfntGaspCompareRanges(const SfntGaspRange* a, const SfntGaspRange* b) {
  // Widening to int first keeps the sign right over the full range: 0 against 65535 gives -65535.
  return int(a->rangeMaxPPEM) - int(b->rangeMaxPPEM);
}
