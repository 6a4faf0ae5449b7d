// cvt table parse, build and free.
#include "fontlib/cvt.h"

#include <cstdlib>

#include "fontlib/basics.h"
#include "fontlib/reader.h"

SfntStatus SfntExtIntCvt(const uint8_t* data, SfntCvt** cvt, uint32_t length) {
  if (!cvt || (!data && length)) return SFNT_ERR_BAD_DATA;
  auto* rec = static_cast<SfntCvt*>(vyrmalloc(sizeof(SfntCvt)));
  if (!rec) return SFNT_ERR_NO_MEMORY;
  *cvt = rec;
  // The division drops an odd last byte: length 7 gives count 3, so the loop below reads at
  // offsets 0, 2 and 4.
  rec->count = length / 2;
  // vyrmalloc takes a signed 32-bit size: a table near 4 GB cannot be held.
  if (uint64_t(rec->count) * sizeof(int16_t) > uint64_t(INT32_MAX)) return SFNT_ERR_NO_MEMORY;
  rec->values = static_cast<int16_t*>(vyrmalloc(int32_t(rec->count * sizeof(int16_t))));
  if (!rec->values) return SFNT_ERR_NO_MEMORY;
  SfntReader r(data, length);
  for (uint32_t i = 0; i < rec->count; ++i) rec->values[i] = r.s16(2 * uint64_t(i));
  return SFNT_OK;
}

SfntStatus SfntIntExtCvt(const SfntCvt* cvt, uint8_t** data, uint32_t* length) {
  // A count without values, as a failed parse can leave behind, is refused here because the loop
  // would read through the null pointer; an empty table needs no array.
  if (!cvt || !data || !length || (cvt->count && !cvt->values)) return SFNT_ERR_BAD_DATA;
  SfntWriter w(size_t(cvt->count) * 2);
  // The cast keeps the bit pattern, so -2 is written as 0xFFFE.
  for (uint32_t i = 0; i < cvt->count; ++i) w.put16(uint16_t(cvt->values[i]));
  SfntStatus st = w.finish(data, length);
  if (st != SFNT_OK) {
    *data = nullptr;
    *length = 0;
  }
  return st;
}

void SfntFreeCvt(SfntCvt** cvt) {
  if (!cvt || !*cvt) return;
  // The array goes first, since its pointer lives in the record; std::free ignores a null one.
  std::free((*cvt)->values);
  std::free(*cvt);
  *cvt = nullptr;
}
