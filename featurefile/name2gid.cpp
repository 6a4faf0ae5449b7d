// The name-to-GID table: loading, the two sort orders and the lookups.
#include "featurefile/name2gid.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

// White space and digits as the C locale has them.
inline bool space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
inline bool digit(char c) { return c >= '0' && c <= '9'; }

// "%d; %s" without the unbounded parts: an optionally signed decimal number
// after white space, ";" right after it, white space, then the first word;
// the line ends at end or at a NUL.
bool parseName2GidLine(const char* p, const char* end, long long* gid, const char** name, size_t* nameLength) {
  auto at = [&](const char* q) { return q < end ? *q : '\0'; };
  while (space(at(p))) ++p;
  bool negative = false;
  if (at(p) == '+' || at(p) == '-') negative = *p++ == '-';
  if (!digit(at(p))) return false;
  long long value = 0;
  while (digit(at(p))) {
    if (value < (1LL << 40)) value = value * 10 + (*p - '0');
    ++p;
  }
  if (at(p) != ';') return false;
  ++p;
  while (space(at(p))) ++p;
  const char* start = p;
  while (at(p) && !space(at(p))) ++p;
  if (p == start) return false;
  *gid = negative ? -value : value;
  *name = start;
  *nameLength = size_t(p - start);
  return true;
}

Name2GidTable gRunTable;

}  // namespace

namespace {

// The whole file into *content; false when it cannot be read.
bool readWholeFile(const char* path, std::string* content) {
  FILE* file = std::fopen(path, "rb");
  if (!file) return false;
  try {
    char block[1 << 16];
    size_t got;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0) content->append(block, got);
  } catch (const std::bad_alloc&) {
    std::fclose(file);
    throw;
  }
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  return !failed;
}

}  // namespace

int Name2GidTable::read(const char* path) {
  clear();
  if (!path) return 1;
  try {
    std::string content;
    if (!readWholeFile(path, &content)) return 1;
    takeLines(content);
    // By name (the first eight bytes first), equal names in file order.
    std::stable_sort(byName_.begin(), byName_.end(), [this](const Entry& a, const Entry& b) {
      return a.key != b.key ? a.key < b.key : std::strcmp(text(a), text(b)) < 0;
    });
    resolveNames(sortByGid());
  } catch (const std::bad_alloc&) {
    clear();
    return 1;
  }
  return 0;
}

// Pieces of at most 255 characters, as the compiler's own reader takes
// them: a line, or a longer line's next 255 characters (a NUL inside a
// piece ends it, as it ends fgets' string). Entries in file order.
void Name2GidTable::takeLines(const std::string& content) {
  const char* name = nullptr;
  size_t nameLength = 0;
  long long gid = 0;
  pool_.reserve(content.size());
  byName_.reserve(content.size() / 8);
  const char* data = content.c_str();
  const size_t size = content.size();
  for (size_t at = 0; at < size;) {
    const void* newline = std::memchr(data + at, '\n', std::min<size_t>(size - at, 255));
    const size_t end = newline ? size_t(static_cast<const char*>(newline) - data) + 1 : std::min(size, at + 255);
    const char* line = data + at;
    at = end;
    if (!parseName2GidLine(line, data + end, &gid, &name, &nameLength)) continue;
    uint64_t key = 0;
    for (size_t k = 0; k < 8; ++k) key = key << 8 | (k < nameLength ? uint8_t(name[k]) : 0);
    byName_.push_back(Entry{uint32_t(pool_.size()), uint16_t(gid), 0, key});
    pool_.append(name, nameLength);
    pool_ += '\0';
  }
}

// By GID, equal GIDs in name order (a counting sort when the table is
// large); returns each entry's place in the name order.
std::vector<uint32_t> Name2GidTable::sortByGid() {
  std::vector<uint32_t> order(byName_.size());
  byGid_.resize(byName_.size());
  if (byName_.size() < 16384) {
    std::vector<uint32_t> byNamePlace(byName_.size());
    for (size_t i = 0; i < byNamePlace.size(); ++i) byNamePlace[i] = uint32_t(i);
    std::stable_sort(byNamePlace.begin(), byNamePlace.end(),
                     [this](uint32_t a, uint32_t b) { return byName_[a].gid < byName_[b].gid; });
    for (size_t i = 0; i < byNamePlace.size(); ++i) {
      byGid_[i] = byName_[byNamePlace[i]];
      order[i] = byNamePlace[i];
    }
    return order;
  }
  std::vector<uint32_t> start(0x10001, 0);
  for (const Entry& e : byName_) ++start[size_t(e.gid) + 1];
  for (size_t g = 1; g < start.size(); ++g) start[g] += start[g - 1];
  for (size_t i = 0; i < byName_.size(); ++i) {
    const uint32_t to = start[byName_[i].gid]++;
    byGid_[to] = byName_[i];
    order[to] = uint32_t(i);
  }
  return order;
}

// Notes the names shared by two GIDs and the GIDs shared by two names, and
// where each name leads: its own GID when no other entry shares it.
void Name2GidTable::resolveNames(const std::vector<uint32_t>& order) {
  std::vector<uint8_t> sameAsNext(byName_.size(), 0);
  for (size_t i = 1; i < byName_.size(); ++i)
    sameAsNext[i - 1] = byName_[i - 1].key == byName_[i].key && std::strcmp(text(byName_[i - 1]), text(byName_[i])) == 0;
  for (size_t i = 1; i < byName_.size(); ++i)
    if (sameAsNext[i - 1])
      std::fprintf(stderr, "[NOTE] GIDs %d and %d share the same name \"%s\"\n", byName_[i - 1].gid, byName_[i].gid,
                   text(byName_[i]));
  for (size_t i = 1; i < byGid_.size(); ++i)
    if (byGid_[i - 1].gid == byGid_[i].gid)
      std::fprintf(stderr, "[NOTE] Glyphs \"%s\" and \"%s\" share the same GID %d\n", text(byGid_[i - 1]),
                   text(byGid_[i]), byGid_[i].gid);
  for (size_t i = 0; i < byName_.size(); ++i) {
    const bool shared = (i > 0 && sameAsNext[i - 1]) || sameAsNext[i];
    byName_[i].resolved = shared ? findGid(text(byName_[i])) : byName_[i].gid;
  }
  for (size_t i = 0; i < byGid_.size(); ++i) byGid_[i].resolved = byName_[order[i]].resolved;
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

const Name2GidTable::Entry* Name2GidTable::byGidEntry(uint16_t gid) const {
  // A table of GIDs 0, 1, 2, ... finds its entry in place.
  if (gid < byGid_.size() && byGid_[gid].gid == gid && (gid == 0 || byGid_[gid - 1].gid != gid)) return &byGid_[gid];
  auto it = std::lower_bound(byGid_.begin(), byGid_.end(), gid, [](const Entry& e, uint16_t g) { return e.gid < g; });
  return it != byGid_.end() && it->gid == gid ? &*it : nullptr;
}

const char* Name2GidTable::findName(uint16_t gid) const {
  const Entry* e = byGidEntry(gid);
  return e ? text(*e) : "name2gid_noname";
}

bool Name2GidTable::nameLeadsBack(uint16_t gid) const {
  const Entry* e = byGidEntry(gid);
  return e ? e->resolved == gid : findGid("name2gid_noname") == gid;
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
bool name2gidNameLeadsBack(uint16_t gid) { return gRunTable.nameLeadsBack(gid); }
int name2gidGlyphCount() { return gRunTable.glyphCount(); }
void name2gidInit() { gRunTable.clear(); }
void name2gidFree() { gRunTable.clear(); }
