// The name-to-GID table: loading, the two sort orders and the lookups.
#include "featurefile/name2gid.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

// "%d; %s" without the unbounded parts: an optionally signed decimal number
// after white space, ";" right after it, white space, then the first word.
bool parseName2GidLine(const char* line, long long* gid, std::string* name) {
  const char* p = line;
  while (std::isspace(static_cast<unsigned char>(*p))) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
  long long value = 0;
  while (std::isdigit(static_cast<unsigned char>(*p))) {
    if (value < (1LL << 40)) value = value * 10 + (*p - '0');
    ++p;
  }
  if (*p++ != ';') return false;
  while (std::isspace(static_cast<unsigned char>(*p))) ++p;
  const char* start = p;
  while (*p && !std::isspace(static_cast<unsigned char>(*p))) ++p;
  if (p == start) return false;
  *gid = negative ? -value : value;
  name->assign(start, size_t(p - start));
  return true;
}

Name2GidTable gRunTable;

}  // namespace

int Name2GidTable::read(const char* path) {
  clear();
  if (!path) return 1;
  FILE* file = std::fopen(path, "r");
  if (!file) return 1;
  // Pieces of at most 255 characters, as the compiler's own reader takes them.
  char piece[256];
  std::string name;
  long long gid = 0;
  try {
    while (std::fgets(piece, sizeof piece, file)) {
      if (!parseName2GidLine(piece, &gid, &name)) continue;
      byName_.push_back(Entry{uint32_t(pool_.size()), uint16_t(gid)});
      pool_ += name;
      pool_ += '\0';
    }
  } catch (const std::bad_alloc&) {
    std::fclose(file);
    clear();
    return 1;
  }
  std::fclose(file);
  auto nameLess = [this](const Entry& a, const Entry& b) { return std::strcmp(text(a), text(b)) < 0; };
  std::stable_sort(byName_.begin(), byName_.end(), nameLess);
  byGid_ = byName_;
  std::stable_sort(byGid_.begin(), byGid_.end(), [](const Entry& a, const Entry& b) { return a.gid < b.gid; });
  for (size_t i = 1; i < byName_.size(); ++i)
    if (std::strcmp(text(byName_[i - 1]), text(byName_[i])) == 0)
      std::fprintf(stderr, "[NOTE] GIDs %d and %d share the same name \"%s\"\n", byName_[i - 1].gid, byName_[i].gid,
                   text(byName_[i]));
  for (size_t i = 1; i < byGid_.size(); ++i)
    if (byGid_[i - 1].gid == byGid_[i].gid)
      std::fprintf(stderr, "[NOTE] Glyphs \"%s\" and \"%s\" share the same GID %d\n", text(byGid_[i - 1]),
                   text(byGid_[i]), byGid_[i].gid);
  return 0;
}

uint16_t Name2GidTable::findGid(const char* name) const {
  if (!name) return 0xFFFF;
  size_t lo = 0, hi = byName_.size();
  while (lo < hi) {
    const size_t mid = lo + (hi - lo) / 2;
    const int c = std::strcmp(text(byName_[mid]), name);
    if (c == 0) return byName_[mid].gid;
    if (c < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  return 0xFFFF;
}

const char* Name2GidTable::findName(uint16_t gid) const {
  auto it = std::lower_bound(byGid_.begin(), byGid_.end(), gid, [](const Entry& e, uint16_t g) { return e.gid < g; });
  return it != byGid_.end() && it->gid == gid ? text(*it) : "name2gid_noname";
}

void Name2GidTable::clear() {
  pool_.clear();
  pool_.shrink_to_fit();
  byName_.clear();
  byName_.shrink_to_fit();
  byGid_.clear();
  byGid_.shrink_to_fit();
}

int readName2GidTable(const char* path) { return gRunTable.read(path); }
uint16_t name2gidFindGid(const char* name) { return gRunTable.findGid(name); }
const char* name2gidFindName(uint16_t gid) { return gRunTable.findName(gid); }
int name2gidGlyphCount() { return gRunTable.glyphCount(); }
void name2gidInit() { gRunTable.clear(); }
void name2gidFree() { gRunTable.clear(); }
