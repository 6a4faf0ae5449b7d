// TrueType collections: several sfnt fonts in one file that may store a
// table once for many fonts. Read, unshare for editing, share by content
// and write back with every shared table stored once.
#pragma once

#include <cstdint>
#include <cstdio>

#include "fontlib/sfnt.h"

constexpr uint32_t MAXTTFS = 10;

struct TTCHeader {
  uint32_t tag;  // 'ttcf'
  uint32_t Version;  // 0x00010000 or 0x00020000, kept as read
  uint32_t numFonts;
  uint32_t offsets[MAXTTFS];  // offset of each font's offset table
  SfntFont* fonts[MAXTTFS];   // slots from numFonts on are null
};

struct TTCFont {
  char* path;  // owned copy of the file path
  FILE* file;  // open only inside TTCRead and TTCWrite
  TTCHeader* header;
};

// Reads a collection; on 0 *ttc is the collection, otherwise null.
SfntStatus TTCRead(TTCFont** ttc, const char* path);

// Reads font i from the open collection file, positioned at its offset
// table, sharing tables with fonts 0..i-1.
SfntStatus TTCReadFont(TTCHeader* header, uint32_t index, SfntFont** font, const char* path, FILE* file);

// Gives every font its own copy of each shared buffer (0 or SFNT_ERR_NO_MEMORY).
SfntStatus TTCUnShare(TTCFont* ttc);

// Copy on write: gives font `index` its own copy of its table `tag` when
// another entry of the collection holds the same buffer; every other table
// stays shared. 0 also when the font has no such table or holds it alone;
// SFNT_ERR_NO_MEMORY with nothing changed.
SfntStatus TTCUnShareTable(TTCFont* ttc, uint32_t index, uint32_t tag);

// How many directory entries of the collection hold buffer `data`.
uint32_t TTCBufferUsers(const TTCFont* ttc, const uint8_t* data);

// Makes byte-identical tables of the same tag and length share one buffer.
SfntStatus TTCShare(TTCFont* ttc);

// Writes the collection beside path and renames it over path; a failure
// leaves an existing file at path untouched.
SfntStatus TTCWrite(TTCFont* ttc, const char* path);

// Writes the collection header and every font's directory with offsets and
// checksums, and sets each font's head checkSumAdjustment.
SfntStatus TTCWriteDirectories(TTCFont* ttc, FILE* file);

// Writes the tables of font i that no earlier row stored: a buffer is
// stored once under each tag.
SfntStatus TTCWriteFontTables(TTCHeader* header, uint32_t index, SfntFont* font, FILE* file);

// 0 and *offset when an earlier font than i holds entry's buffer under the
// same tag (the last such font wins); nonzero otherwise.
int TTCFindSharedTable(TTCFont* ttc, uint32_t index, const TDEntry* entry, uint32_t* offset);

// Releases every table buffer exactly once.
SfntStatus TTCFreeTables(TTCFont* ttc);

// Releases the fonts, the header, the path copy and the record; *ttc = null.
void TTCFree(TTCFont** ttc);
