// sfnt font files in memory: the offset table, the table directory and the
// raw big-endian bytes of every table, read from and written back to a file
// with fresh checksums. Table codecs find their bytes here by tag.
#pragma once

#include <cstdint>
#include <cstdio>

#include "fontlib/status.h"

// One table directory entry. `data` holds the table's bytes as in the file,
// at least `length` rounded up to 4 bytes, the bytes past `length` zero.
struct TDEntry {
  uint8_t* data;
  uint32_t tag;
  uint32_t checkSum;
  uint32_t offset;  // as read; 0 for a table added in memory
  uint32_t length;
};

// The offset table; `entries` stand in ascending tag order.
struct TDHeader {
  TDEntry* entries;
  uint32_t version;  // 0x00010000 or 'OTTO', kept as read
  uint16_t numTables;
  uint16_t searchRange;
  uint16_t entrySelector;
  uint16_t rangeShift;
};

// The values the writer puts back into head, hhea and maxp.
struct SfntFontInfo {
  uint64_t modified;           // head.modified, the whole LONGDATETIME (head bytes 28..35)
  uint16_t numberLongMetrics;  // hhea.numberOfHMetrics (hhea bytes 34..35)
  uint16_t numGlyphs;          // maxp.numGlyphs (maxp bytes 4..5)
};

struct SfntFont {
  char* path;  // owned copy of the path read from
  FILE* file;  // open only while a read or write runs
  TDHeader* header;
  SfntFontInfo* info;
};

// Smallest lengths of the tables whose fields the reader and writer touch.
constexpr uint32_t SFNT_HEAD_MIN_LENGTH = 36;
constexpr uint32_t SFNT_HHEA_MIN_LENGTH = 36;
constexpr uint32_t SFNT_MAXP_MIN_LENGTH = 6;

// Reads a font file. On 0, SFNT_ERR_NO_HEAD, SFNT_ERR_NO_HHEA and
// SFNT_ERR_NO_MAXP *font is the new font; otherwise it is null.
SfntStatus SfntRead(SfntFont** font, const char* path);

// Writes the font to path with fresh checksums and search fields. The file
// is written beside the target and renamed over it, so a failure leaves an
// existing file at path untouched.
SfntStatus SfntWrite(SfntFont* font, const char* path);

// Releases the font and everything it owns; sets *font to null.
void SfntFree(SfntFont** font);

// 1 and *entry when the tag is present. On a miss 0, and *entry is the first
// entry with a larger tag (or one past the last), where the tag would go.
int SfntFindTable(SfntFont* font, uint32_t tag, TDEntry** entry);

// Adds a table in tag order from the template's data, tag, checkSum and
// length; on success the font owns the data. SFNT_ERR_TABLE_EXISTS and
// SFNT_ERR_NO_MEMORY leave the font unchanged and the data with the caller.
SfntStatus SfntAddTable(SfntFont* font, const TDEntry* entry);

// Removes a table and releases its data; no effect when the tag is absent.
void SfntRemoveTable(SfntFont* font, uint32_t tag);

// Removes a table without releasing its data; the new table count, or 0
// when the tag is absent.
uint16_t SfntUnlinkTable(SfntFont* font, uint32_t tag);

// Sum of the big-endian 32-bit words over length rounded up to 4.
uint32_t SfntCalcTableChecksum(const uint8_t* bytes, uint32_t length);

// searchRange, entrySelector and rangeShift for a directory of n entries.
void SfntSearchFields(uint16_t n, uint16_t* searchRange, uint16_t* entrySelector, uint16_t* rangeShift);

// ---- building blocks shared with the collection reader and writer ----------

// Reads an offset table and its directory at the file's current position.
// The directory must fit in the file and every table must lie inside it
// (SFNT_ERR_READ otherwise); entries come back sorted by tag with no data.
SfntStatus SfntReadDirectory(FILE* file, uint64_t fileSize, TDHeader** header);

// Size of an open file in bytes, or -1.
int64_t SfntFileSize(FILE* file);

// Allocates the font's info record and fills it from head, hhea and maxp:
// 0, SFNT_ERR_NO_HEAD, SFNT_ERR_NO_HHEA, SFNT_ERR_NO_MAXP (first missing
// table), SFNT_ERR_BAD_DATA for a table too short for its field, or
// SFNT_ERR_NO_MEMORY.
SfntStatus SfntReadInfo(SfntFont* font);

// Releases a directory and, when withData is set, every table buffer.
void SfntFreeHeader(TDHeader** header, bool withData);

// Saving beside the target: SfntSaveOpen creates a private temporary file
// in the target's folder; SfntSaveCommit flushes, syncs and closes it, gives
// it the permissions of an existing target and renames it over the target;
// SfntSaveAbort closes and removes it. Commit and abort release *tempPath.
SfntStatus SfntSaveOpen(const char* path, FILE** file, char** tempPath);
SfntStatus SfntSaveCommit(FILE* file, char** tempPath, const char* path);
void SfntSaveAbort(FILE* file, char** tempPath);
