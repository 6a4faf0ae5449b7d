// The glyph alias database of the feature compiler's driver: lines of a
// final glyph name, an alias (development) name and an optional Unicode
// value override, kept sorted by alias and by final name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct AliasEntry {
  uint32_t alias = 0;     // offsets into the pool
  uint32_t finalName = 0;
  uint32_t override = 0;  // an empty text when the line has none
  int32_t order = 0;      // index among the data lines
};

struct AliasDatabase {
  std::string pool;                 // zero-terminated texts
  std::vector<AliasEntry> byAlias;  // sorted by alias name
  std::vector<AliasEntry> byFinal;  // sorted by final name, one entry per final name
  bool rename = false;              // the renaming switch (font flag 0x1000)
  const char* text(uint32_t at) const { return pool.c_str() + at; }
  void clear() {
    pool.clear();
    byAlias.clear();
    byFinal.clear();
  }
  bool empty() const { return byAlias.empty(); }
};

struct CompilerClient;

// Reads the database named by path into the client's tables (warnings per
// bad line; a line of 256 characters or more, or a file that does not
// open, ends the run).
void readAliasDatabase(CompilerClient* client, const char* path);
// The final name of the entry whose alias is the name, else the name.
const char* aliasToFinalName(const CompilerClient* client, const char* name);
// The name's Unicode value override, or null (by final name with the
// renaming switch on, else by alias).
const char* uvOverrideName(const CompilerClient* client, const char* name);
// The entry found by alias, else by final name: its final name and order;
// none: null and -1.
const char* finalNameAndOrder(const CompilerClient* client, const char* name, int* order);
