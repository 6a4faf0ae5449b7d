// The name-to-GID table of a feature-compiler run: the glyph names and GIDs
// of the open font, read from the "name2gid.txt" file that the import
// writes (lines "GID; name"), sorted once by name and once by GID so that
// the compiler's two questions are binary searches.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Name2GidTable {
 public:
  // Loads a file (replacing what the table held): 0, or 1 when the path is
  // null or the file cannot be read (the table is then empty). Lines that
  // do not read as a number, ";" and a name are skipped; a line longer than
  // 255 characters is read in pieces of 255. Names shared by two GIDs and
  // GIDs shared by two names are noted on the standard error stream.
  int read(const char* path);
  // The GID of a name, 0xFFFF when the table lacks it.
  uint16_t findGid(const char* name) const;
  // A name of a GID, "name2gid_noname" when the table lacks it.
  const char* findName(uint16_t gid) const;
  // True when findGid(findName(gid)) is gid (the name leads back to it).
  bool nameLeadsBack(uint16_t gid) const;
  void clear();
  size_t size() const { return byName_.size(); }
  // One past the highest GID of the table (0 when empty).
  int glyphCount() const { return byGid_.empty() ? 0 : int(byGid_.back().gid) + 1; }

 private:
  struct Entry {
    uint32_t name;      // offset of the name in the pool
    uint16_t gid;
    uint16_t resolved;  // findGid of the name
    uint64_t key;       // the name's first eight bytes, big-endian (sorts as the name does)
  };
  const char* text(const Entry& e) const { return pool_.data() + e.name; }
  const Entry* byGidEntry(uint16_t gid) const;
  // The phases of read: the lines, the GID order, the shared names.
  void takeLines(const std::string& content);
  std::vector<uint32_t> sortByGid();
  void resolveNames(const std::vector<uint32_t>& order);

  std::string pool_;  // the names, each with its terminator
  std::vector<Entry> byName_;
  std::vector<Entry> byGid_;
};

// The table of the current run (module state of the compiler driver).
bool name2gidNameLeadsBack(uint16_t gid);
int readName2GidTable(const char* path);
uint16_t name2gidFindGid(const char* name);
const char* name2gidFindName(uint16_t gid);
int name2gidGlyphCount();
// Makes the table empty at the start of a run; frees it at the end.
void name2gidInit();
void name2gidFree();
