// Status codes of the font library. Every routine that can fail returns one
// of these 16-bit values: 0 is success, 1..7999 errors, 8000 and above warnings.
#pragma once

#include <cstdint>

typedef int16_t SfntStatus;

enum : SfntStatus {
  SFNT_OK = 0,
  SFNT_ERR_TABLE_EXISTS = 7001,   // tag already in the table directory
  SFNT_ERR_NO_MEMORY = 7002,      // an allocation failed
  SFNT_ERR_OPEN = 7003,           // the font file cannot be opened for reading
  SFNT_ERR_READ = 7004,           // a read or seek failed
  SFNT_ERR_WRITE = 7005,          // no font, output not created, or a failed write
  SFNT_ERR_BAD_DATA = 7006,       // bad table data or a bad argument
  SFNT_ERR_NO_HEAD = 7010,        // the font has no head table
  SFNT_ERR_NO_HHEA = 7011,        // the font has no hhea table
  SFNT_ERR_NO_MAXP = 7014,        // the font has no maxp table
  SFNT_ERR_NAME_FORMAT = 7015,    // a name table whose format is not 0
  SFNT_ERR_UNSUPPORTED = 7022,    // a table, format or lookup type not handled
  SFNT_ERR_OFFSET_OVERFLOW = 7023,  // a 16-bit offset passes 0xFFFF
  SFNT_ERR_LAST = 7999,           // upper bound of the error range
  SFNT_WARN_GID_RANGE = 8001,     // cmap mappings past glyph 0xFFFE left out
  SFNT_WARN_LOCA_SIZE = 8002,     // loca longer than 65536 entries, rest unused
};

// True for 1..7999: the operation failed. Warnings (8000 and above) are not failures.
inline bool SfntFailed(SfntStatus s) { return s > 0 && s <= SFNT_ERR_LAST; }

// Symbolic name of a status ("SFNT_ERR_BAD_DATA"), or "SFNT_OK", or "unknown".
const char* SfntStatusName(SfntStatus s);

// Short English description of a status, for messages and diagnostics.
const char* SfntStatusText(SfntStatus s);
