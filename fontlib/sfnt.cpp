// Reading and writing single sfnt font files, and the table directory
// operations (find, add, remove) that keep the entries in tag order.
#include "fontlib/sfnt.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fontlib/basics.h"
#include "fontlib/reader.h"

namespace {

constexpr uint32_t kHead = SFNT_TAG('h', 'e', 'a', 'd');
constexpr uint32_t kHhea = SFNT_TAG('h', 'h', 'e', 'a');
constexpr uint32_t kMaxp = SFNT_TAG('m', 'a', 'x', 'p');

void releaseFont(SfntFont* font) {
  if (!font) return;
  SfntFreeHeader(&font->header, true);
  std::free(font->info);
  std::free(font->path);
  std::free(font);
}

bool seekTo(FILE* file, uint64_t offset) {
  if (offset > uint64_t(INT64_MAX)) return false;
  return fseeko(file, off_t(offset), SEEK_SET) == 0;
}

// Puts the values of the font info record into head, hhea and maxp. The
// tables have been checked to be long enough for their fields.
void putInfo(const SfntFontInfo* info, TDEntry* head, TDEntry* hhea, TDEntry* maxp) {
  if (info) {
    SfntPutUShort(info->numberLongMetrics, hhea->data + 34);
    SfntPutUShort(info->numGlyphs, maxp->data + 4);
  }
  SfntPutULong(0, head->data + 8);
  if (info) {
    SfntPutULong(uint32_t(info->modified >> 32), head->data + 28);
    SfntPutULong(uint32_t(info->modified), head->data + 32);
  }
}

std::string folderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string baseOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a save replaces: a symbolic link is followed so that the link
// stays and the font it points at is replaced.
std::string saveTarget(const char* path) {
  char resolved[PATH_MAX];
  struct stat st;
  if (lstat(path, &st) == 0 && S_ISLNK(st.st_mode) && realpath(path, resolved)) return resolved;
  return path;
}

}  // namespace

// ---- checksums and search fields -------------------------------------------------

uint32_t SfntCalcTableChecksum(const uint8_t* bytes, uint32_t length) {
  if (!bytes) return 0;
  // Two running sums over aligned-size chunks let the compiler vectorise.
  uint32_t sum = 0, sum2 = 0;
  const uint64_t words = SfntRound4(length) / 4;
  uint64_t i = 0;
  for (; i + 2 <= words; i += 2) {
    uint32_t w[2];
    std::memcpy(w, bytes + 4 * i, 8);
    sum += __builtin_bswap32(w[0]);
    sum2 += __builtin_bswap32(w[1]);
  }
  if (i < words) sum += SfntGetULong(bytes + 4 * i);
  return sum + sum2;
}

void SfntSearchFields(uint16_t n, uint16_t* searchRange, uint16_t* entrySelector, uint16_t* rangeShift) {
  uint16_t selector = 0;
  uint32_t power = 1;
  while (n && power * 2 <= n) {
    power *= 2;
    ++selector;
  }
  const uint32_t range = n ? 16 * power : 0;
  *searchRange = uint16_t(range);
  *entrySelector = selector;
  *rangeShift = uint16_t(16u * n - range);
}

// ---- directory -----------------------------------------------------------------

int64_t SfntFileSize(FILE* file) {
  struct stat st;
  if (!file || fstat(fileno(file), &st) != 0) return -1;
  return int64_t(st.st_size);
}

void SfntFreeHeader(TDHeader** header, bool withData) {
  if (!header || !*header) return;
  TDHeader* h = *header;
  if (h->entries && withData)
    for (uint32_t i = 0; i < h->numTables; ++i) std::free(h->entries[i].data);
  std::free(h->entries);
  std::free(h);
  *header = nullptr;
}

SfntStatus SfntReadDirectory(FILE* file, uint64_t fileSize, TDHeader** header) {
  const off_t start = ftello(file);
  if (start < 0) return SFNT_ERR_READ;
  uint8_t head[12];
  if (SfntReadBytes(file, head, sizeof head)) return SFNT_ERR_READ;
  SfntReader r(head, sizeof head);
  const uint16_t numTables = r.u16(4);
  // The whole directory must be in the file before anything is allocated for it.
  const uint64_t dirBytes = 16ull * numTables;
  if (uint64_t(start) + 12 > fileSize || dirBytes > fileSize - uint64_t(start) - 12) return SFNT_ERR_READ;

  TDHeader* h = static_cast<TDHeader*>(vyrmalloc(sizeof(TDHeader)));
  if (!h) return SFNT_ERR_NO_MEMORY;
  h->version = r.u32(0);
  h->numTables = numTables;
  h->searchRange = r.u16(6);
  h->entrySelector = r.u16(8);
  h->rangeShift = r.u16(10);
  if (numTables) {
    uint8_t* dir = static_cast<uint8_t*>(vyrmalloc(int32_t(dirBytes)));
    h->entries = static_cast<TDEntry*>(vyrmalloc(int32_t(sizeof(TDEntry) * numTables)));
    if (!dir || !h->entries) {
      std::free(dir);
      SfntFreeHeader(&h, false);
      return SFNT_ERR_NO_MEMORY;
    }
    if (SfntReadBytes(file, dir, size_t(dirBytes))) {
      std::free(dir);
      SfntFreeHeader(&h, false);
      return SFNT_ERR_READ;
    }
    SfntReader d(dir, dirBytes);
    bool inside = true;
    for (uint32_t i = 0; i < numTables; ++i) {
      TDEntry& e = h->entries[i];
      e.tag = d.u32(16ull * i);
      e.checkSum = d.u32(16ull * i + 4);
      e.offset = d.u32(16ull * i + 8);
      e.length = d.u32(16ull * i + 12);
      if (uint64_t(e.offset) + e.length > fileSize) inside = false;
    }
    std::free(dir);
    if (!inside) {
      SfntFreeHeader(&h, false);
      return SFNT_ERR_READ;
    }
    // Lookups and insertions rely on tag order; a directory stored out of
    // order is put in order here so that every table can be found.
    std::stable_sort(h->entries, h->entries + numTables,
                     [](const TDEntry& a, const TDEntry& b) { return a.tag < b.tag; });
  }
  *header = h;
  return SFNT_OK;
}

SfntStatus SfntReadInfo(SfntFont* font) {
  SfntFontInfo* info = static_cast<SfntFontInfo*>(vyrmalloc(sizeof(SfntFontInfo)));
  if (!info) return SFNT_ERR_NO_MEMORY;
  font->info = info;
  // Each field is read through a reader bounded by the table's length, so a
  // table too short for its field gives bad data instead of a read past it.
  TDEntry* e = nullptr;
  if (!SfntFindTable(font, kHead, &e)) return SFNT_ERR_NO_HEAD;
  SfntReader head(e->data, e->length);
  info->modified = head.u64(28);
  if (head.failed()) return SFNT_ERR_BAD_DATA;
  if (!SfntFindTable(font, kHhea, &e)) return SFNT_ERR_NO_HHEA;
  SfntReader hhea(e->data, e->length);
  info->numberLongMetrics = hhea.u16(34);
  if (hhea.failed()) return SFNT_ERR_BAD_DATA;
  if (!SfntFindTable(font, kMaxp, &e)) return SFNT_ERR_NO_MAXP;
  SfntReader maxp(e->data, e->length);
  info->numGlyphs = maxp.u16(4);
  if (maxp.failed()) return SFNT_ERR_BAD_DATA;
  return SFNT_OK;
}

// ---- reading -----------------------------------------------------------------------

SfntStatus SfntRead(SfntFont** out, const char* path) {
  if (!out) return SFNT_ERR_BAD_DATA;
  *out = nullptr;
  SfntFont* font = static_cast<SfntFont*>(vyrmalloc(sizeof(SfntFont)));
  if (!font) return SFNT_ERR_NO_MEMORY;
  font->path = vyrstrdup(path);
  if (!font->path) {
    releaseFont(font);
    return SFNT_ERR_NO_MEMORY;
  }
  font->file = path ? std::fopen(path, "rb") : nullptr;
  if (!font->file) {
    releaseFont(font);
    return SFNT_ERR_OPEN;
  }

  SfntStatus status = SFNT_OK;
  const int64_t fileSize = SfntFileSize(font->file);
  if (fileSize < 0) status = SFNT_ERR_READ;
  if (!status) status = SfntReadDirectory(font->file, uint64_t(fileSize), &font->header);
  for (uint32_t i = 0; !status && i < font->header->numTables; ++i) {
    TDEntry& e = font->header->entries[i];
    const uint64_t rounded = SfntRound4(e.length);
    if (rounded > uint64_t(INT32_MAX)) {
      status = SFNT_ERR_READ;
      break;
    }
    e.data = static_cast<uint8_t*>(vyrmalloc(int32_t(rounded)));
    if (!e.data || !seekTo(font->file, e.offset) || SfntReadBytes(font->file, e.data, e.length))
      status = SFNT_ERR_READ;
  }
  if (!status) status = SfntReadInfo(font);

  std::fclose(font->file);
  font->file = nullptr;
  if (status == SFNT_OK || status == SFNT_ERR_NO_HEAD || status == SFNT_ERR_NO_HHEA ||
      status == SFNT_ERR_NO_MAXP) {
    *out = font;
  } else {
    releaseFont(font);
  }
  return status;
}

void SfntFree(SfntFont** font) {
  if (!font || !*font) return;
  if ((*font)->file) std::fclose((*font)->file);
  releaseFont(*font);
  *font = nullptr;
}

// ---- saving beside the target ---------------------------------------------------------

SfntStatus SfntSaveOpen(const char* path, FILE** file, char** tempPath) {
  *file = nullptr;
  *tempPath = nullptr;
  if (!path || !*path) return SFNT_ERR_WRITE;
  const std::string target = saveTarget(path);
  std::string pattern = folderOf(target) + "/." + baseOf(target) + ".XXXXXX";
  char* name = vyrstrdup(pattern.c_str());
  if (!name) return SFNT_ERR_NO_MEMORY;
  const int fd = mkstemp(name);
  if (fd < 0) {
    std::free(name);
    return SFNT_ERR_WRITE;
  }
  FILE* f = fdopen(fd, "wb");
  if (!f) {
    close(fd);
    unlink(name);
    std::free(name);
    return SFNT_ERR_WRITE;
  }
  *file = f;
  *tempPath = name;
  return SFNT_OK;
}

void SfntSaveAbort(FILE* file, char** tempPath) {
  if (file) std::fclose(file);
  if (tempPath && *tempPath) {
    unlink(*tempPath);
    std::free(*tempPath);
    *tempPath = nullptr;
  }
}

SfntStatus SfntSaveCommit(FILE* file, char** tempPath, const char* path) {
  const std::string target = saveTarget(path);
  bool ok = std::fflush(file) == 0;
  const int fd = fileno(file);
  struct stat st;
  mode_t mode;
  if (stat(target.c_str(), &st) == 0) {
    mode = st.st_mode & 07777;
  } else {
    const mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  ok = ok && fchmod(fd, mode) == 0;
  ok = ok && fsync(fd) == 0;
  ok = std::fclose(file) == 0 && ok;
  if (ok && std::rename(*tempPath, target.c_str()) == 0) {
    std::free(*tempPath);
    *tempPath = nullptr;
    return SFNT_OK;
  }
  SfntSaveAbort(nullptr, tempPath);
  return SFNT_ERR_WRITE;
}

// ---- writing -----------------------------------------------------------------------------

SfntStatus SfntWrite(SfntFont* font, const char* path) {
  if (!font || !font->header || !font->header->entries || !font->header->numTables) return SFNT_ERR_WRITE;
  TDHeader* h = font->header;
  TDEntry *head = nullptr, *hhea = nullptr, *maxp = nullptr;
  if (!SfntFindTable(font, kHead, &head) || !SfntFindTable(font, kHhea, &hhea) || !SfntFindTable(font, kMaxp, &maxp))
    return SFNT_ERR_BAD_DATA;
  if (head->length < SFNT_HEAD_MIN_LENGTH || hhea->length < SFNT_HHEA_MIN_LENGTH ||
      maxp->length < SFNT_MAXP_MIN_LENGTH)
    return SFNT_ERR_BAD_DATA;
  // Every table must have its bytes, and the file must stay within 32-bit offsets.
  const uint64_t dirBytes = 12 + 16ull * h->numTables;
  uint64_t end = dirBytes;
  for (uint32_t i = 0; i < h->numTables; ++i) {
    if (!h->entries[i].data && h->entries[i].length) return SFNT_ERR_BAD_DATA;
    end += SfntRound4(h->entries[i].length);
  }
  if (end > 0xFFFFFFFFull) return SFNT_ERR_BAD_DATA;

  putInfo(font->info, head, hhea, maxp);

  char* tempPath = nullptr;
  SfntStatus status = SfntSaveOpen(path, &font->file, &tempPath);
  if (status) return status;

  uint8_t* dir = static_cast<uint8_t*>(vyrmalloc(int32_t(dirBytes)));
  if (!dir) {
    SfntSaveAbort(font->file, &tempPath);
    font->file = nullptr;
    return SFNT_ERR_NO_MEMORY;
  }
  SfntSearchFields(h->numTables, &h->searchRange, &h->entrySelector, &h->rangeShift);
  SfntPutULong(h->version, dir);
  SfntPutUShort(h->numTables, dir + 4);
  SfntPutUShort(h->searchRange, dir + 6);
  SfntPutUShort(h->entrySelector, dir + 8);
  SfntPutUShort(h->rangeShift, dir + 10);
  uint32_t offset = uint32_t(dirBytes);
  uint32_t sum = 0;
  for (uint32_t i = 0; i < h->numTables; ++i) {
    TDEntry& e = h->entries[i];
    uint8_t* rec = dir + 12 + 16 * i;
    e.checkSum = SfntCalcTableChecksum(e.data, e.length);
    sum += e.checkSum;
    SfntPutULong(e.tag, rec);
    SfntPutULong(e.checkSum, rec + 4);
    SfntPutULong(offset, rec + 8);
    SfntPutULong(e.length, rec + 12);
    offset += uint32_t(SfntRound4(e.length));
  }
  sum += SfntCalcTableChecksum(dir, uint32_t(dirBytes));
  SfntPutULong(0xB1B0AFBAu - sum, head->data + 8);

  bool ok = SfntWriteBytes(font->file, dir, size_t(dirBytes)) == 0;
  for (uint32_t i = 0; ok && i < h->numTables; ++i) {
    const TDEntry& e = h->entries[i];
    // A table without a buffer has length 0 and writes nothing.
    if (e.data) ok = SfntWriteBytes(font->file, e.data, size_t(SfntRound4(e.length))) == 0;
  }
  std::free(dir);
  if (ok) {
    status = SfntSaveCommit(font->file, &tempPath, path);
  } else {
    SfntSaveAbort(font->file, &tempPath);
    status = SFNT_ERR_WRITE;
  }
  font->file = nullptr;
  return status;
}

// ---- directory edits ---------------------------------------------------------------------

int SfntFindTable(SfntFont* font, uint32_t tag, TDEntry** entry) {
  TDEntry* at = nullptr;
  int found = 0;
  if (font && font->header && font->header->entries) {
    TDEntry* e = font->header->entries;
    TDEntry* end = e + font->header->numTables;
    for (; e < end; ++e) {
      if (e->tag == tag) {
        found = 1;
        break;
      }
      if (e->tag > tag) break;
    }
    at = e;
  }
  if (entry) *entry = at;
  return found;
}

SfntStatus SfntAddTable(SfntFont* font, const TDEntry* entry) {
  if (!font || !entry) return SFNT_ERR_BAD_DATA;
  if (!font->header) {
    font->header = static_cast<TDHeader*>(vyrmalloc(sizeof(TDHeader)));
    if (!font->header) return SFNT_ERR_NO_MEMORY;
  }
  TDHeader* h = font->header;
  const uint32_t n = h->entries ? h->numTables : 0;
  uint32_t at = 0;
  if (n) {
    TDEntry* pos = nullptr;
    if (SfntFindTable(font, entry->tag, &pos)) return SFNT_ERR_TABLE_EXISTS;
    at = uint32_t(pos - h->entries);
  }
  if (n >= 0xFFFF) return SFNT_ERR_BAD_DATA;  // numTables is 16 bits
  TDEntry* grown = static_cast<TDEntry*>(vyrmalloc(int32_t(sizeof(TDEntry) * (n + 1))));
  if (!grown) return SFNT_ERR_NO_MEMORY;
  if (at) std::memcpy(grown, h->entries, sizeof(TDEntry) * at);
  if (n > at) std::memcpy(grown + at + 1, h->entries + at, sizeof(TDEntry) * (n - at));
  TDEntry& e = grown[at];
  e.data = entry->data;
  e.tag = entry->tag;
  e.checkSum = entry->checkSum;
  e.length = entry->length;
  e.offset = 0;
  std::free(h->entries);
  h->entries = grown;
  h->numTables = uint16_t(n + 1);
  return SFNT_OK;
}

uint16_t SfntUnlinkTable(SfntFont* font, uint32_t tag) {
  TDEntry* e = nullptr;
  if (!SfntFindTable(font, tag, &e)) return 0;
  TDHeader* h = font->header;
  const uint32_t at = uint32_t(e - h->entries);
  const uint32_t rest = h->numTables - at - 1;
  if (rest) std::memmove(h->entries + at, h->entries + at + 1, sizeof(TDEntry) * rest);
  h->numTables = uint16_t(h->numTables - 1);
  if (h->numTables == 0) {
    std::free(h->entries);
    h->entries = nullptr;
  }
  return h->numTables;
}

void SfntRemoveTable(SfntFont* font, uint32_t tag) {
  TDEntry* e = nullptr;
  if (!SfntFindTable(font, tag, &e)) return;
  uint8_t* data = e->data;
  SfntUnlinkTable(font, tag);
  std::free(data);
}
