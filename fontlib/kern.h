// The kerning table ('kern') in both published forms: version 0 (16-bit
// header and subtable headers) and version 1 (32-bit version and counts,
// subtable headers with a tuple index). Subtable bodies are held in host
// order where their layout is known and as bytes where it is not.
#pragma once

#include <cstdint>

#include "fontlib/status.h"

// One kerning pair of a format 0 subtable.
struct KernPair {
  uint16_t left;
  uint16_t right;
  int16_t value;
};

// The head of a format 0 body; nPairs KernPair records follow it directly.
struct KernFormat0 {
  uint16_t nPairs;
  uint16_t searchRange;
  uint16_t entrySelector;
  uint16_t rangeShift;
};

// The head of a format 1 body in a version 1 table (a state table). Offsets
// count from the start of the body.
struct KernStateHeader {
  uint16_t stateSize;
  uint16_t classTable;
  uint16_t stateArray;
  uint16_t entryTable;
  uint16_t valueTable;
};

struct KernSubtable {
  uint16_t version;     // a version 0 subtable's version; 0 in version 1 tables
  uint32_t length;      // length with the header, as read (16-bit in version 0 files)
  uint16_t format;      // the format byte
  uint16_t coverage;    // the whole coverage word as read
  uint16_t tupleIndex;  // version 1 only
  // Format 0: KernFormat0 then nPairs KernPair (8 + 6 * nPairs bytes).
  // Format 1 of a version 1 table: the state table, 16-bit parts in host order.
  // Format 2: the body's 16-bit words in host order (an odd last byte as read).
  // Others: the body bytes unchanged. Size: SfntKernSubtableBodySize.
  uint8_t* body;
};

struct KernTable {
  uint16_t version;       // 0 or 1
  uint16_t minorVersion;  // low half of a version 1 table's 32-bit version
  uint32_t nTables;
  KernSubtable* subtables;
};

// Parses length bytes of a kern table into a new record (*out).
SfntStatus SfntExtIntKern(const uint8_t* data, KernTable** out, uint32_t length);
// Builds the table bytes: a block rounded up to 4 bytes, zero-filled, with the
// exact length in *length. On failure *out is null and *length 0.
SfntStatus SfntIntExtKern(const KernTable* table, uint8_t** out, uint32_t* length);
// Releases every body, the subtables and the table; sets *table to null.
void SfntFreeKern(KernTable** table);

// Pairs of a format 0 subtable, and its head; null for other formats.
inline KernFormat0* SfntKernFormat0(const KernSubtable* s) {
  return s && s->format == 0 && s->body ? reinterpret_cast<KernFormat0*>(s->body) : nullptr;
}
inline KernPair* SfntKernPairs(const KernSubtable* s) {
  return s && s->format == 0 && s->body ? reinterpret_cast<KernPair*>(s->body + sizeof(KernFormat0)) : nullptr;
}

// Compare functions with the signature of qsort's.
int SfntKernPairCompare(const void* a, const void* b);         // by left, then right
int SfntKernSubtableCompareV0(const void* a, const void* b);   // low byte of coverage, then format
int SfntKernSubtableCompareV1(const void* a, const void* b);   // high byte of coverage, then format

// Body size of a subtable whose format is not 0: length - 6 in a version 0
// table, length - 8 in version 1 (0 when length is smaller than the header).
uint32_t SfntKernSubtableDataSize(const KernSubtable* subtable, uint16_t tableVersion);
// Body size of any subtable, format 0 included (8 + 6 * nPairs).
uint32_t SfntKernSubtableBodySize(const KernSubtable* subtable, uint16_t tableVersion);
