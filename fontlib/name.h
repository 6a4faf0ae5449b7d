// The naming table ('name'): parse, build and free, and the record
// operations the name node edits with: the Unicode test, a record search with
// wildcards, merging a pasted name table into the font's own, and the
// record-array description of the record list and each record's string.
#pragma once

#include <cstdint>

#include "fontlib/recarray.h"
#include "fontlib/status.h"

struct NameRecord {
  uint16_t platformID;
  uint16_t encodingID;
  uint16_t languageID;
  uint16_t nameID;
  uint16_t length;      // bytes of nameString
  uint8_t* nameString;  // owned; UTF-16 units in host order when NameTableIsUnicode, else the file's bytes
};

struct NameTable {
  uint16_t format;
  uint16_t numberOfRecords;
  NameRecord* records;  // owned, numberOfRecords entries (C library storage)
};

// Parses length bytes of a format 0 name table into a new record (*out).
// 7015 for no bytes or another format, 7006 for bytes that do not hold the
// records and strings they describe.
SfntStatus SfntExtIntName(const uint8_t* data, NameTable** out, uint32_t length);
// Builds the table with its records in NameRecordCompare order (stable) and
// one string per record: a block rounded up to 4 bytes, zero-filled, exact
// length in *length. 7023 when a 16-bit offset would pass 0xFFFF.
SfntStatus SfntIntExtName(const NameTable* table, uint8_t** out, uint32_t* length);
void SfntFreeName(NameTable** table);

// True when the strings of these IDs are UTF-16: platform 0, and platform 3
// with encoding 1 or 10.
bool NameTableIsUnicode(int platformID, int encodingID, int languageID);

// Index of the first record at or after start whose IDs equal the given ones
// (-1 matches any), or -1.
int NameTableFindRecord(const NameTable* table, int start, int platformID, int encodingID, int languageID,
                        int nameID);

// Merges a pasted table into the font's: mode 1 replaces the font's records
// of every nameID the pasted table has by the pasted records; mode 0 gives
// 7006. Both tables end sorted by NameRecordCompare.
SfntStatus NameTableMergeExtInt(const uint8_t* data, uint32_t length, NameTable* table, int mode);
SfntStatus NameTableMergeIntInt(NameTable* newTable, NameTable* table, int mode);

// qsort compare functions over NameRecord: by platformID, encodingID,
// languageID, nameID (unsigned); and by nameID alone.
int NameRecordCompare(const void* a, const void* b);
int NameRecordCompareNameId(const void* a, const void* b);

// Record-array access: child 0 of a NameTable is its record list, child 0 of
// a NameRecord its string bytes. A store of more than 65535 elements is refused.
RecArray* NameTableRecordAccessor(void* table, int32_t childIndex, RecArray* desc, int32_t mode);
RecArray* NameRecordStringAccessor(void* record, int32_t childIndex, RecArray* desc, int32_t mode);
// A new record: platform 3, encoding 1, language 0x409.
void NameRecordInitial(void* record);
