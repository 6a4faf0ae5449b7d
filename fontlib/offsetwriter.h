// Offset-table writer: builds a big-endian table whose parts point at each
// other through offsets. The table is written as numbered blocks laid out
// back to back in block-number order; offsets are recorded as links and
// patched at the end, where offsets that do not fit their width are reported.
#pragma once

#include <cstdint>

#include "fontlib/status.h"

struct OffsetWriterBlock {
  int32_t item;   // item counter, -1 before the first item
  uint32_t size;  // bytes of the block
};

struct OffsetWriterLink {
  uint32_t holder;    // block that contains the offset field
  uint32_t target;    // block pointed to
  uint32_t base;      // block the offset is measured from
  uint32_t position;  // byte position of the field inside the holder
  uint32_t width;     // 0 = 32-bit, 1 = 16-bit, 2 = 8-bit
};

struct OffsetWriter {
  int16_t status;          // sticky: 0, 7002 or 7006
  uint32_t length;         // bytes held in data
  uint8_t* data;           // output buffer
  int32_t openBlock;       // block of the open write window, -1 when none
  uint32_t openRemaining;  // bytes of the open window not yet taken
  uint8_t* openPtr;        // next byte of the open window
  uint32_t blockCount;
  OffsetWriterBlock* blocks;
  uint32_t linkCount;
  OffsetWriterLink* links;
  // Room allocated behind data, blocks and links; arrays grow geometrically.
  uint32_t dataCapacity;
  uint32_t blockCapacity;
  uint32_t linkCapacity;
  // Block starts (blockCount + 1 entries), valid until a block changes size.
  uint64_t* starts;
  uint32_t startsCapacity;
  bool startsValid;
  uint64_t totalBytes;  // sum of all block sizes
};

OffsetWriter* OffsetWriterNew();
void OffsetWriterDelete(OffsetWriter** writer);
void OffsetWriterReset(OffsetWriter* writer);
void OffsetWriterClear(OffsetWriter* writer);

uint32_t OffsetWriterNextBlock(const OffsetWriter* writer);
uint32_t OffsetWriterBlockSize(OffsetWriter* writer, int32_t block);
uint32_t OffsetWriterBlockStart(const OffsetWriter* writer, int32_t block);
uint32_t OffsetWriterTotalSize(const OffsetWriter* writer);

int32_t OffsetWriterNextItem(OffsetWriter* writer, int32_t block);
int32_t OffsetWriterItem(OffsetWriter* writer, int32_t block);
void OffsetWriterRestartItems(OffsetWriter* writer);

void OffsetWriterReserve(OffsetWriter* writer, int32_t block, uint32_t n);
void OffsetWriterPutUShort(OffsetWriter* writer, int32_t block, uint16_t value);
void OffsetWriterPutULong(OffsetWriter* writer, int32_t block, uint32_t value);
void OffsetWriterPutUShortArray(OffsetWriter* writer, int32_t block, const uint16_t* values, uint32_t count);
void OffsetWriterPutULongArray(OffsetWriter* writer, int32_t block, const uint32_t* values, uint32_t count);

void OffsetWriterAddLink(OffsetWriter* writer, int32_t holder, int32_t target, int32_t base, uint32_t position,
                         uint32_t width);
uint32_t OffsetWriterLinkCount(const OffsetWriter* writer);

// The data operations take -1 as their second argument; anything else is refused.
uint8_t* OffsetWriterData(OffsetWriter* writer, int32_t which);
SfntStatus OffsetWriterAllocate(OffsetWriter* writer, int32_t which);
SfntStatus OffsetWriterResolve(OffsetWriter* writer);
// Hands the data (released with free) and its length to the caller.
SfntStatus OffsetWriterTakeData(OffsetWriter* writer, int32_t which, uint8_t** data, uint32_t* length);
SfntStatus OffsetWriterStatus(const OffsetWriter* writer);
