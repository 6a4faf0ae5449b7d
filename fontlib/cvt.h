// cvt table: the control value table of TrueType fonts, an array of FWORD
// values read and written big-endian.
#pragma once

#include <cstdint>

#include "fontlib/status.h"

struct SfntCvt {
  uint32_t count;   // number of values
  int16_t* values;
};

// count is length / 2 (an odd last byte is ignored). SFNT_ERR_NO_MEMORY when
// the record cannot be made (nothing stored), or when the value array cannot
// (the record stays stored with its count and no values, for SfntFreeCvt).
SfntStatus SfntExtIntCvt(const uint8_t* data, SfntCvt** cvt, uint32_t length);

// New bytes of count * 2, in a zero-filled buffer rounded up to 4 that the
// caller owns. On failure *data is null and *length 0.
SfntStatus SfntIntExtCvt(const SfntCvt* cvt, uint8_t** data, uint32_t* length);

void SfntFreeCvt(SfntCvt** cvt);
