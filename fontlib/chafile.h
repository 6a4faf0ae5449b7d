// Character layout files (".cha"): a text table of per-glyph codes, one row
// per glyph and one column per numbering system or property, between
// "Starttable" and "Endtable" after a "Version 002.000" line. The reader fills
// a CharLayoutTable; lookups map a value under one key to the values under
// another.
#pragma once

#include <cstdint>
#include <cstdio>

// Key code of a header field that names no known key.
constexpr int32_t CHA_KEY_UNKNOWN = 69;
// Key code standing for the row number; never a column.
constexpr int32_t CHA_KEY_INDEX = 0;

// Results of CharLayoutRead.
enum : int {
  CHA_OK = 0,
  CHA_ERR_OPEN = 1,       // the file cannot be opened
  CHA_ERR_NO_MEMORY = 2,  // an allocation failed; the table keeps what was made
  CHA_ERR_FORMAT = 3,     // a marker or the header line is missing
};

struct CharLayoutColumn {
  int32_t key;   // key code, CHA_KEY_UNKNOWN for an unknown header field
  char* name;    // the key's name, "UNKNOWN" for an unknown header field
  void* values;  // one per row: int16_t, char* (owned texts) or int32_t by the key's type
};

struct CharLayoutTable {
  char* pchName;  // path of the file read
  FILE* file;     // open only while reading
  int16_t sNoOfKeys;
  int32_t lNoOfEntries;
  CharLayoutColumn* pChaColomn;  // sNoOfKeys columns in header order
};

// The program's one character layout table, read by the table listing's
// glyph identification; the program entry clears it first thing.
extern CharLayoutTable programCharLayoutTable;

void CharLayoutInit(CharLayoutTable* table);
// Reads the file at path into a cleared table; CHA_OK or an error above.
int CharLayoutRead(const char* path, CharLayoutTable* table);
// Frees everything the table holds, closes the file if open, clears the table.
void CharLayoutFree(CharLayoutTable* table);

// 0 for "INDEX"; else the key code of the first column named name; -1 for none.
int32_t CharLayoutFindKey(const CharLayoutTable* table, const char* name);

// Finds the rows whose value under fromKey equals *searchValue and appends
// their values under toKey to output (at most capacity elements). The search
// value and the output elements have the keys' types: int16_t, const char*
// (the search value is then the text itself) or int32_t (also row numbers for
// key 0). Absent values are not counted. 1 when the output reached capacity or
// a key is -1, else 0; *found receives the count.
int CharLayoutLookup(const CharLayoutTable* table, int32_t fromKey, int32_t toKey, const void* searchValue,
                     int16_t* found, void* output, int32_t capacity);

int16_t CharLayoutKeyCount(const CharLayoutTable* table);
int32_t CharLayoutEntryCount(const CharLayoutTable* table);
// 1 for key 0, else the number of columns with the key.
int32_t CharLayoutKeyColumns(const CharLayoutTable* table, int32_t key);
// Values present under the key over all its columns; lNoOfEntries for key 0.
int32_t CharLayoutValueCount(const CharLayoutTable* table, int32_t key);
// Largest value under the key; lNoOfEntries - 1 for key 0; -1 for a text key
// or a key without column.
int32_t CharLayoutMaxValue(const CharLayoutTable* table, int32_t key);
// The values of the first column with the key; null for key <= 0 or none.
void* CharLayoutColumnValues(const CharLayoutTable* table, int32_t key);
// 1 for the 16-bit keys, 0 for the text keys, 2 for the others.
int CharLayoutKeyType(const CharLayoutTable* table, int32_t key);
// The name of a key code (1..68, or "UNKNOWN" for 69), or null.
const char* CharLayoutKeyName(int32_t key);

// Writes a text dump of the table; 0, or 1 when the file cannot be created.
int CharLayoutDump(const char* path, const char* title, const CharLayoutTable* table);
