// sfnt font files in memory: the offset table, the table directory and the
// raw big-endian bytes of every table, read from and written back to a file
// with fresh checksums. Table codecs find their bytes here by tag.
#pragma once

#include <cstdint>
#include <cstdio>
#include <unordered_map>

#include "fontlib/status.h"

// One table directory entry. `data` holds the table's bytes as in the file,
// at least `length` rounded up to 4 bytes, the bytes past `length` zero.
// Rows that name the same offset and length in the file share one buffer.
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

// Where the rows of a font read from a file get their bytes when first
// asked for: the file, kept open while rows wait, shared by the fonts of a
// collection. Opaque.
struct SfntTableSource;

struct SfntFont {
  char* path;  // owned copy of the path read from
  FILE* file;  // open only while a read or write runs
  TDHeader* header;
  SfntFontInfo* info;
  // A font read from a file reads a table's bytes when the table is first
  // found (SfntFindTable), or all of them at once (SfntLoadAllTables); until
  // then its row's data is null. Null once no row waits.
  SfntTableSource* source = nullptr;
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

// 1 and *entry when the tag is present, its bytes read from the file when
// they were not yet. On a miss 0, and *entry is the first entry with a
// larger tag (or one past the last), where the tag would go. When the row is
// there but its bytes cannot be read (the file changed on disk since it was
// opened, or a read failed), 0 with *entry at that row, its data null.
int SfntFindTable(SfntFont* font, uint32_t tag, TDEntry** entry);

// As SfntFindTable, but the row as it is: 1 when the tag is listed, whether
// or not its bytes have been read (nothing is read).
int SfntFindRow(SfntFont* font, uint32_t tag, TDEntry** entry);

// Reads the bytes of every row that still waits for them, for a walk over
// all tables (writing, sharing, sums): 0, or SFNT_ERR_READ when some could
// not be read (those rows keep null data), SFNT_ERR_NO_MEMORY.
SfntStatus SfntLoadAllTables(SfntFont* font);
// The same for one row of the font.
SfntStatus SfntLoadTable(SfntFont* font, TDEntry* entry);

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

// Releases a table buffer taken out of the directory, unless another row of
// the font still holds it (rows that name the same bytes share a buffer).
void SfntReleaseTableData(SfntFont* font, uint8_t* data);

// A reader that keeps reading a table buffer in place (a parsed table over
// the directory's own bytes) holds it: a held buffer that the font releases
// stays alive until its last holder lets it go. Every table buffer the
// directory gives up goes through SfntFreeTableData (free now, or at the
// last let-go when held). Safe from any thread.
void SfntHoldTableData(const uint8_t* data);
void SfntLetGoTableData(const uint8_t* data);
void SfntFreeTableData(uint8_t* data);

// Gives the row its own copy of a buffer that another row of the font shares,
// before its bytes are changed in place (0 or SFNT_ERR_NO_MEMORY).
SfntStatus SfntOwnTable(SfntFont* font, TDEntry* entry);

// ---- building blocks shared with the collection reader and writer ----------

// Table bytes one file may make the reader hold, as a multiple of its size.
// Rows naming the same offset and length share one buffer; rows that overlap
// otherwise each hold their own, and a directory whose buffers would pass
// this is refused as bad data.
constexpr uint64_t SFNT_HELD_BYTES_PER_FILE_BYTE = 4;

// Makes the rows of the font (whose directory was just read from file)
// wait for their bytes in the file: in the source of the earlier fonts of
// the same file, or a new one. The buffers all rows of the source will make
// (one per offset and length) must stay within the file's limit
// (SFNT_ERR_BAD_DATA otherwise, nothing joined); SFNT_ERR_READ for a table
// beyond 2 GB; SFNT_ERR_NO_MEMORY.
SfntStatus SfntJoinTableSource(SfntFont* font, FILE* file, uint64_t fileSize, SfntFont* const* earlier,
                               uint32_t earlierCount);
// The font's rows wait no longer (after a read of all, or when it goes):
// the source is closed with its last font.
void SfntLeaveTableSource(SfntFont* font);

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

// Releases a directory and, when withData is set, every table buffer (a
// buffer that several rows share once).
void SfntFreeHeader(TDHeader** header, bool withData);

// Saving beside the target: SfntSaveOpen creates a private temporary file
// in the target's folder; SfntSaveCommit flushes, syncs and closes it, gives
// it the permissions of an existing target and renames it over the target;
// SfntSaveAbort closes and removes it. Commit and abort release *tempPath.
SfntStatus SfntSaveOpen(const char* path, FILE** file, char** tempPath);
SfntStatus SfntSaveCommit(FILE* file, char** tempPath, const char* path);
void SfntSaveAbort(FILE* file, char** tempPath);
