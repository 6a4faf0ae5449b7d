// gasp table: grid-fitting and scan-conversion behaviour by ranges of sizes.
#pragma once

#include <cstdint>

#include "fontlib/status.h"

struct SfntGaspRange {
  uint16_t rangeMaxPPEM;
  uint16_t rangeGaspBehaviour;  // flag bits as in the table
};

struct SfntGasp {
  uint16_t version;
  uint16_t numRanges;
  SfntGaspRange* ranges;  // in table order
};

// Reads version, numRanges and the ranges from length bytes. A table too
// short for its header or for the ranges it claims is SFNT_ERR_BAD_DATA with
// nothing made. SFNT_ERR_NO_MEMORY when the record cannot be made (nothing
// stored) or the range array cannot (the record stays stored, for SfntFreeGasp).
SfntStatus SfntExtIntGasp(const uint8_t* data, SfntGasp** gasp, uint32_t length);

// New bytes of 4 + 4 * numRanges in a zero-filled buffer rounded up to 4.
// On failure *data is null and *length 0.
SfntStatus SfntIntExtGasp(const SfntGasp* gasp, uint8_t** data, uint32_t* length);

void SfntFreeGasp(SfntGasp** gasp);

// Orders ranges by rangeMaxPPEM (unsigned): negative, 0 or positive.
int SfntGaspCompareRanges(const SfntGaspRange* a, const SfntGaspRange* b);
