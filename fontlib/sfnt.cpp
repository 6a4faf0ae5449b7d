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
#include <mutex>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "fontlib/basics.h"
#include "fontlib/reader.h"

namespace {

constexpr uint32_t kHead = SFNT_TAG('h', 'e', 'a', 'd');
constexpr uint32_t kHhea = SFNT_TAG('h', 'h', 'e', 'a');
constexpr uint32_t kMaxp = SFNT_TAG('m', 'a', 'x', 'p');

void releaseFont(SfntFont* font) {
  if (!font) return;
  SfntLeaveTableSource(font);
  SfntFreeHeader(&font->header, true);
  std::free(font->info);
  std::free(font->path);
  std::free(font);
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
// stays and the font it points at is replaced. Empty for a link that leads
// nowhere (dangling, or a loop): the save must not put a file in its place.
std::string saveTarget(const char* path) {
  struct stat st;
  if (lstat(path, &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  char resolved[PATH_MAX];
  if (!realpath(path, resolved) || stat(resolved, &st) != 0) return std::string();
  return resolved;
}

}  // namespace

// ---- checksums and search fields -------------------------------------------------

uint32_t SfntCalcTableChecksum(const uint8_t* bytes, uint32_t length) {
  if (!bytes) return 0;
  // Two running sums over aligned-size chunks let the compiler vectorise.
  uint32_t sum = 0, sum2 = 0;
  // Only the table's own bytes are read: the zero padding of the last word
  // is counted without being there, since a table in memory need not carry it.
  const uint64_t words = length / 4;
  uint64_t i = 0;
  for (; i + 2 <= words; i += 2) {
    uint32_t w[2];
    std::memcpy(w, bytes + 4 * i, 8);
    sum += __builtin_bswap32(w[0]);
    sum2 += __builtin_bswap32(w[1]);
  }
  if (i < words) sum += SfntGetULong(bytes + 4 * i++);
  if (const uint32_t tail = length % 4) {
    uint8_t last[4] = {0, 0, 0, 0};
    std::memcpy(last, bytes + 4 * i, tail);
    sum += SfntGetULong(last);
  }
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
  if (h->entries && withData) {
    std::vector<uint8_t*> buffers;
    buffers.reserve(h->numTables);
    for (uint32_t i = 0; i < h->numTables; ++i)
      if (h->entries[i].data) buffers.push_back(h->entries[i].data);
    std::sort(buffers.begin(), buffers.end());
    buffers.erase(std::unique(buffers.begin(), buffers.end()), buffers.end());
    for (uint8_t* data : buffers) SfntFreeTableData(data);
  }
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

// ---- rows that wait for their bytes -------------------------------------------------

struct SfntTableSource {
  int fd = -1;
  // The file as it was when read: a read finds it changed when these differ.
  off_t size = 0;
  struct timespec modified {};
  // Buffers the rows will make, one per offset and length, against the limit.
  std::unordered_set<uint64_t> ranges;
  uint64_t planned = 0;
  uint64_t limit = 0;
  std::vector<SfntFont*> fonts;
  std::mutex lock;
};

namespace {

uint64_t rowRange(const TDEntry& e) { return (uint64_t(e.offset) << 32) | e.length; }

// The directory's rows of a font; none while it has no directory.
std::span<TDEntry> rowsOf(const SfntFont* font) {
  if (!font->header || !font->header->entries) return {};
  return {font->header->entries, font->header->numTables};
}

bool hasWaitingRow(const SfntFont* font) {
  for (const TDEntry& e : rowsOf(font))
    if (!e.data) return true;
  return false;
}

// Reads the bytes of one offset and length into a new buffer (padded with
// zeros to whole words). Called with the source's lock held.
SfntStatus readRange(SfntTableSource* s, uint32_t offset, uint32_t length, uint8_t** out) {
  *out = nullptr;
  struct stat now {};
  if (fstat(s->fd, &now) != 0 || now.st_size != s->size || now.st_mtim.tv_sec != s->modified.tv_sec ||
      now.st_mtim.tv_nsec != s->modified.tv_nsec)
    return SFNT_ERR_READ;
  const uint64_t rounded = SfntRound4(length);
  if (rounded > uint64_t(INT32_MAX)) return SFNT_ERR_READ;
  auto* data = static_cast<uint8_t*>(vyrmallocUninit(int32_t(rounded)));
  if (!data) return SFNT_ERR_NO_MEMORY;
  if (rounded > length) std::memset(data + length, 0, size_t(rounded - length));
  if (!rounded) data[0] = 0;  // the one byte an empty table is given
  // Only length bytes are read: a last table whose padding is missing at
  // the end of the file is complete, its padding zero.
  for (uint64_t done = 0; done < length;) {
    const ssize_t n = pread(s->fd, data + done, size_t(length - done), off_t(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      std::free(data);
      return SFNT_ERR_READ;
    }
    done += uint64_t(n);
  }
  *out = data;
  return SFNT_OK;
}

// Gives every waiting row of the source's fonts the buffer read for its
// offset and length, so that rows of one place share one buffer as the
// file does. Called with the source's lock held.
void fillWaitingRows(SfntTableSource* s, const std::unordered_map<uint64_t, uint8_t*>& read) {
  for (SfntFont* font : s->fonts)
    for (TDEntry& e : rowsOf(font)) {
      if (e.data) continue;
      const auto it = read.find(rowRange(e));
      if (it != read.end()) e.data = it->second;
    }
}

}  // namespace

SfntStatus SfntJoinTableSource(SfntFont* font, FILE* file, uint64_t fileSize, SfntFont* const* earlier,
                               uint32_t earlierCount) {
  if (!font || !file) return SFNT_ERR_BAD_DATA;
  SfntTableSource* s = nullptr;
  for (uint32_t i = 0; i < earlierCount && !s; ++i)
    if (earlier[i]) s = earlier[i]->source;
  bool made = false;
  if (!s) {
    struct stat st {};
    if (fstat(fileno(file), &st) != 0) return SFNT_ERR_READ;
    s = new (std::nothrow) SfntTableSource;
    if (!s) return SFNT_ERR_NO_MEMORY;
    s->fd = fcntl(fileno(file), F_DUPFD_CLOEXEC, 0);
    if (s->fd < 0) {
      delete s;
      return SFNT_ERR_READ;
    }
    s->size = st.st_size;
    s->modified = st.st_mtim;
    s->limit = SFNT_HELD_BYTES_PER_FILE_BYTE * fileSize;
    made = true;
  }
  std::unique_lock<std::mutex> lock(s->lock);
  // The same checks as reading every table at once: the buffers the rows
  // would make stay within the file's limit.
  std::vector<uint64_t> added;
  SfntStatus status = SFNT_OK;
  for (const TDEntry& e : rowsOf(font)) {
    if (e.data || s->ranges.count(rowRange(e))) continue;
    const uint64_t rounded = SfntRound4(e.length);
    if (rounded > uint64_t(INT32_MAX)) {
      status = SFNT_ERR_READ;
      break;
    }
    if (rounded > s->limit - std::min(s->planned, s->limit)) {
      status = SFNT_ERR_BAD_DATA;
      break;
    }
    s->ranges.insert(rowRange(e));
    s->planned += rounded;
    added.push_back(rowRange(e));
  }
  if (!status) {
    // Rows of a place an earlier font has read already share its buffer.
    std::unordered_map<uint64_t, uint8_t*> known;
    for (SfntFont* other : s->fonts)
      for (const TDEntry& e : rowsOf(other))
        if (e.data) known.emplace(rowRange(e), e.data);
    s->fonts.push_back(font);
    font->source = s;
    fillWaitingRows(s, known);
    return SFNT_OK;
  }
  for (uint64_t r : added) {
    s->ranges.erase(r);
    s->planned -= SfntRound4(uint32_t(r));
  }
  lock.unlock();
  if (made) {
    close(s->fd);
    delete s;
  }
  return status;
}

void SfntLeaveTableSource(SfntFont* font) {
  if (!font || !font->source) return;
  SfntTableSource* s = font->source;
  font->source = nullptr;
  bool last = false;
  {
    std::lock_guard<std::mutex> lock(s->lock);
    s->fonts.erase(std::remove(s->fonts.begin(), s->fonts.end(), font), s->fonts.end());
    last = s->fonts.empty();
  }
  if (last) {
    close(s->fd);
    delete s;
  }
}

SfntStatus SfntLoadTable(SfntFont* font, TDEntry* entry) {
  if (!font || !entry || entry->data || !font->source) return SFNT_OK;
  SfntTableSource* s = font->source;
  std::lock_guard<std::mutex> lock(s->lock);
  if (entry->data) return SFNT_OK;
  uint8_t* data = nullptr;
  const SfntStatus status = readRange(s, entry->offset, entry->length, &data);
  if (!status) fillWaitingRows(s, {{rowRange(*entry), data}});
  return status;
}

SfntStatus SfntLoadAllTables(SfntFont* font) {
  if (!font || !font->source) return SFNT_OK;
  SfntTableSource* s = font->source;
  SfntStatus status = SFNT_OK;
  {
    // Each place is read once, then every waiting row of it is given the
    // buffer in one walk over the rows.
    std::lock_guard<std::mutex> lock(s->lock);
    std::unordered_map<uint64_t, uint8_t*> read;
    for (const TDEntry& e : rowsOf(font)) {
      if (e.data || read.count(rowRange(e))) continue;
      uint8_t* data = nullptr;
      const SfntStatus one = readRange(s, e.offset, e.length, &data);
      if (one) {
        if (!status) status = one;
        continue;
      }
      read.emplace(rowRange(e), data);
    }
    fillWaitingRows(s, read);
  }
  if (!status && !hasWaitingRow(font)) SfntLeaveTableSource(font);
  return status;
}

namespace {

// Holders of each held buffer, and whether the directory has given it up.
struct TableHold {
  uint32_t holders = 0;
  bool released = false;
};
std::mutex holdLock;
std::unordered_map<const uint8_t*, TableHold>& tableHolds() {
  static std::unordered_map<const uint8_t*, TableHold> holds;
  return holds;
}

}  // namespace

void SfntHoldTableData(const uint8_t* data) {
  if (!data) return;
  std::lock_guard<std::mutex> lock(holdLock);
  ++tableHolds()[data].holders;
}

void SfntLetGoTableData(const uint8_t* data) {
  if (!data) return;
  bool release = false;
  {
    std::lock_guard<std::mutex> lock(holdLock);
    auto it = tableHolds().find(data);
    if (it == tableHolds().end()) return;
    if (--it->second.holders == 0) {
      release = it->second.released;
      tableHolds().erase(it);
    }
  }
  if (release) std::free(const_cast<uint8_t*>(data));
}

void SfntFreeTableData(uint8_t* data) {
  if (!data) return;
  {
    std::lock_guard<std::mutex> lock(holdLock);
    auto it = tableHolds().find(data);
    if (it != tableHolds().end()) {
      it->second.released = true;
      return;
    }
  }
  std::free(data);
}

void SfntReleaseTableData(SfntFont* font, uint8_t* data) {
  if (!data) return;
  if (font)
    for (const TDEntry& e : rowsOf(font))
      if (e.data == data) return;
  SfntFreeTableData(data);
}

SfntStatus SfntOwnTable(SfntFont* font, TDEntry* entry) {
  if (const SfntStatus loaded = SfntLoadTable(font, entry)) return loaded;
  if (!font || !font->header || !font->header->entries || !entry || !entry->data) return SFNT_OK;
  bool shared = false;
  for (uint32_t i = 0; i < font->header->numTables && !shared; ++i) {
    const TDEntry& other = font->header->entries[i];
    shared = &other != entry && other.data == entry->data;
  }
  if (!shared) return SFNT_OK;
  const uint64_t rounded = SfntRound4(entry->length);
  auto* copy = rounded <= uint64_t(INT32_MAX) ? static_cast<uint8_t*>(vyrmallocUninit(int32_t(rounded))) : nullptr;
  if (!copy) return SFNT_ERR_NO_MEMORY;
  std::memcpy(copy, entry->data, size_t(rounded));
  entry->data = copy;
  return SFNT_OK;
}

SfntStatus SfntReadInfo(SfntFont* font) {
  SfntFontInfo* info = static_cast<SfntFontInfo*>(vyrmalloc(sizeof(SfntFontInfo)));
  if (!info) return SFNT_ERR_NO_MEMORY;
  font->info = info;
  // Each field is read through a reader bounded by the table's length, so a
  // table too short for its field gives bad data instead of a read past it.
  TDEntry* e = nullptr;
  // A row whose bytes cannot be read is a failed read, not a missing table.
  auto unread = [&](uint32_t tag) { return SfntFindRow(font, tag, nullptr); };
  if (!SfntFindTable(font, kHead, &e)) return unread(kHead) ? SFNT_ERR_READ : SFNT_ERR_NO_HEAD;
  SfntReader head(e->data, e->length);
  info->modified = head.u64(28);
  if (head.failed()) return SFNT_ERR_BAD_DATA;
  if (!SfntFindTable(font, kHhea, &e)) return unread(kHhea) ? SFNT_ERR_READ : SFNT_ERR_NO_HHEA;
  SfntReader hhea(e->data, e->length);
  info->numberLongMetrics = hhea.u16(34);
  if (hhea.failed()) return SFNT_ERR_BAD_DATA;
  if (!SfntFindTable(font, kMaxp, &e)) return unread(kMaxp) ? SFNT_ERR_READ : SFNT_ERR_NO_MAXP;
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
  // The tables are read when first asked for: the file stays open for them.
  if (!status) status = SfntJoinTableSource(font, font->file, uint64_t(fileSize), nullptr, 0);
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
  SfntSetWriteError(0);
  if (!path || !*path) return SFNT_ERR_WRITE;
  const std::string target = saveTarget(path);
  if (target.empty()) {
    SfntSetWriteError(errno ? errno : ENOENT);
    return SFNT_ERR_WRITE;
  }
  std::string pattern = folderOf(target) + "/." + baseOf(target) + ".XXXXXX";
  char* name = vyrstrdup(pattern.c_str());
  if (!name) return SFNT_ERR_NO_MEMORY;
  const int fd = mkstemp(name);
  if (fd < 0) {
    SfntSetWriteError(errno);
    std::free(name);
    return SFNT_ERR_WRITE;
  }
  FILE* f = fdopen(fd, "wb");
  if (!f) {
    SfntSetWriteError(errno);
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
  // The first step that fails gives the reason.
  auto step = [](bool done) {
    if (!done && !SfntWriteError()) SfntSetWriteError(errno ? errno : EIO);
    return done;
  };
  errno = 0;
  bool ok = step(std::fflush(file) == 0);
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
  ok = ok && step(fchmod(fd, mode) == 0);
  ok = ok && step(fsync(fd) == 0);
  ok = step(std::fclose(file) == 0) && ok;
  // A file made read-only since it was opened is not replaced behind the
  // user's back (the rename needs only the folder's permission).
  if (ok && (target.empty() || (access(target.c_str(), F_OK) == 0 && access(target.c_str(), W_OK) != 0))) {
    SfntSetWriteError(target.empty() ? ENOENT : EACCES);
    ok = false;
  }
  if (ok && step(std::rename(*tempPath, target.c_str()) == 0)) {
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
  // Every table is written: the bytes not read yet come from the file first
  // (which the write may replace).
  if (const SfntStatus loaded = SfntLoadAllTables(font)) return loaded;
  TDHeader* h = font->header;
  TDEntry *head = nullptr, *hhea = nullptr, *maxp = nullptr;
  if (!SfntFindTable(font, kHead, &head) || !SfntFindTable(font, kHhea, &hhea) || !SfntFindTable(font, kMaxp, &maxp))
    return SFNT_ERR_BAD_DATA;
  if (head->length < SFNT_HEAD_MIN_LENGTH || hhea->length < SFNT_HHEA_MIN_LENGTH ||
      maxp->length < SFNT_MAXP_MIN_LENGTH)
    return SFNT_ERR_BAD_DATA;
  // The fields are set in place: a buffer another row shares is copied first.
  for (TDEntry* e : {head, hhea, maxp})
    if (const SfntStatus owned = SfntOwnTable(font, e)) return owned;
  // Every table must have its bytes, and the file must stay within 32-bit
  // offsets. Rows that share a buffer share its place in the file as well.
  const uint64_t dirBytes = 12 + 16ull * h->numTables;
  uint64_t end = dirBytes;
  std::unordered_map<const uint8_t*, uint32_t> firstRow;
  for (uint32_t i = 0; i < h->numTables; ++i) {
    const TDEntry& e = h->entries[i];
    if (!e.data && e.length) return SFNT_ERR_BAD_DATA;
    if (e.data && !firstRow.emplace(e.data, i).second) continue;
    end += SfntRound4(e.length);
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
    const uint32_t first = e.data ? firstRow[e.data] : i;
    if (first == i) {
      e.checkSum = SfntCalcTableChecksum(e.data, e.length);
      SfntPutULong(offset, rec + 8);
      offset += uint32_t(SfntRound4(e.length));
    } else {
      e.checkSum = h->entries[first].checkSum;
      std::memcpy(rec + 8, dir + 12 + 16 * first + 8, 4);
    }
    sum += e.checkSum;
    SfntPutULong(e.tag, rec);
    SfntPutULong(e.checkSum, rec + 4);
    SfntPutULong(e.length, rec + 12);
  }
  // The offsets the file will hold; the directory takes them once it is saved.
  std::vector<uint32_t> written(h->numTables);
  for (uint32_t i = 0; i < h->numTables; ++i) written[i] = SfntGetULong(dir + 12 + 16 * i + 8);
  sum += SfntCalcTableChecksum(dir, uint32_t(dirBytes));
  SfntPutULong(0xB1B0AFBAu - sum, head->data + 8);

  bool ok = SfntWriteBytes(font->file, dir, size_t(dirBytes)) == 0;
  for (uint32_t i = 0; ok && i < h->numTables; ++i) {
    const TDEntry& e = h->entries[i];
    // A table without a buffer has length 0 and writes nothing; a shared
    // buffer is written at its first row.
    if (e.data && firstRow[e.data] == i) ok = SfntWriteBytes(font->file, e.data, size_t(SfntRound4(e.length))) == 0;
  }
  std::free(dir);
  if (ok) {
    status = SfntSaveCommit(font->file, &tempPath, path);
  } else {
    SfntSaveAbort(font->file, &tempPath);
    status = SFNT_ERR_WRITE;
  }
  font->file = nullptr;
  if (!status)
    for (uint32_t i = 0; i < h->numTables; ++i) h->entries[i].offset = written[i];
  return status;
}

// ---- directory edits ---------------------------------------------------------------------

int SfntFindRow(SfntFont* font, uint32_t tag, TDEntry** entry) {
  TDEntry* at = nullptr;
  int found = 0;
  if (font && font->header && font->header->entries) {
    TDEntry* begin = font->header->entries;
    TDEntry* end = begin + font->header->numTables;
    at = std::lower_bound(begin, end, tag, [](const TDEntry& e, uint32_t t) { return e.tag < t; });
    found = at < end && at->tag == tag;
  }
  if (entry) *entry = at;
  return found;
}

int SfntFindTable(SfntFont* font, uint32_t tag, TDEntry** entry) {
  TDEntry* at = nullptr;
  int found = SfntFindRow(font, tag, &at);
  if (found && !at->data && font->source && SfntLoadTable(font, at) != SFNT_OK) found = 0;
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
    if (SfntFindRow(font, entry->tag, &pos)) return SFNT_ERR_TABLE_EXISTS;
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
  if (!SfntFindRow(font, tag, &e)) return 0;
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
  if (!SfntFindRow(font, tag, &e)) return;
  uint8_t* data = e->data;
  SfntUnlinkTable(font, tag);
  SfntReleaseTableData(font, data);
}
