// TrueType collections: reading every font of a collection with shared
// table buffers, unsharing and sharing them, and writing the collection with
// each shared table stored once.
#include "fontlib/ttc.h"

#include <sys/types.h>

#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "fontlib/basics.h"
#include "fontlib/reader.h"

namespace {

constexpr uint32_t kTtcf = SFNT_TAG('t', 't', 'c', 'f');
constexpr uint32_t kHeadTag = SFNT_TAG('h', 'e', 'a', 'd');

uint32_t fontCount(const TTCHeader* h) { return h->numFonts < MAXTTFS ? h->numFonts : MAXTTFS; }

TDEntry* entriesOf(SfntFont* font) { return font && font->header ? font->header->entries : nullptr; }
uint32_t tablesOf(SfntFont* font) { return entriesOf(font) ? font->header->numTables : 0; }

// Version 2.0 headers carry the digital signature fields after the offsets.
bool hasSignatureFields(const TTCHeader* h) { return (h->Version >> 16) >= 2; }

// A table's place in a collection being written: its tag and buffer.
struct Placed {
  uint32_t tag;
  const uint8_t* data;
  bool operator==(const Placed& o) const { return tag == o.tag && data == o.data; }
};
struct PlacedHash {
  size_t operator()(const Placed& p) const {
    return std::hash<const void*>{}(p.data) ^ (size_t(p.tag) * 0x9E3779B97F4A7C15ull);
  }
};
struct PlacedAt {
  uint32_t offset, checkSum, length;
};

void clearEntry(TDEntry& e) {
  e.data = nullptr;
  e.checkSum = 0;
  e.offset = 0;
  e.length = 0;
}

}  // namespace

// ---- reading ------------------------------------------------------------------------

SfntStatus TTCReadFont(TTCHeader* header, uint32_t index, SfntFont** out, const char* path, FILE* file) {
  if (!out) return SFNT_ERR_BAD_DATA;
  *out = nullptr;
  if (!header || !file || index >= MAXTTFS) return SFNT_ERR_BAD_DATA;
  const int64_t fileSize = SfntFileSize(file);
  if (fileSize < 0) return SFNT_ERR_READ;

  SfntFont* font = static_cast<SfntFont*>(vyrmalloc(sizeof(SfntFont)));
  if (!font) return SFNT_ERR_NO_MEMORY;
  font->path = vyrstrdup(path);
  SfntStatus status = SFNT_ERR_NO_MEMORY;
  if (font->path) status = SfntReadDirectory(file, uint64_t(fileSize), &font->header);
  // The tables are read when first asked for; rows of the same place in
  // the file, in this font or an earlier one, get one buffer.
  if (!status) status = SfntJoinTableSource(font, file, uint64_t(fileSize), header->fonts, index);
  if (!status) status = SfntReadInfo(font);
  if (status) {
    // The rows hold no buffers after a failed read; after a failed info read
    // they hold shared ones, which stay with the earlier fonts.
    if (font->header && font->header->entries) {
      std::unordered_set<const uint8_t*> earlier;
      for (uint32_t j = 0; j < index; ++j)
        for (uint32_t t = 0; t < tablesOf(header->fonts[j]); ++t) earlier.insert(entriesOf(header->fonts[j])[t].data);
      for (uint32_t i = 0; i < font->header->numTables; ++i) {
        TDEntry& e = font->header->entries[i];
        if (e.data && earlier.count(e.data)) e.data = nullptr;
      }
    }
    SfntLeaveTableSource(font);
    SfntFreeHeader(&font->header, true);
    std::free(font->info);
    std::free(font->path);
    std::free(font);
    return status;
  }
  *out = font;
  return SFNT_OK;
}

SfntStatus TTCRead(TTCFont** out, const char* path) {
  if (!out) return SFNT_ERR_BAD_DATA;
  *out = nullptr;
  TTCFont* ttc = static_cast<TTCFont*>(vyrmalloc(sizeof(TTCFont)));
  if (!ttc) return SFNT_ERR_NO_MEMORY;
  SfntStatus status = SFNT_OK;
  ttc->path = vyrstrdup(path);
  if (!ttc->path) status = SFNT_ERR_NO_MEMORY;
  if (!status) {
    ttc->file = path ? std::fopen(path, "rb") : nullptr;
    if (!ttc->file) status = SFNT_ERR_OPEN;
  }
  if (!status) {
    ttc->header = static_cast<TTCHeader*>(vyrmalloc(sizeof(TTCHeader)));
    if (!ttc->header) status = SFNT_ERR_NO_MEMORY;
  }
  uint8_t bytes[12 + 4 * MAXTTFS];
  TTCHeader* h = ttc->header;
  if (!status && SfntReadBytes(ttc->file, bytes, 12)) status = SFNT_ERR_READ;
  if (!status) {
    SfntReader r(bytes, 12);
    h->tag = r.u32(0);
    h->Version = r.u32(4);
    h->numFonts = r.u32(8);
    if (h->tag != kTtcf) {
      std::printf("bad file - ttcf tag not found \n");
      status = SFNT_ERR_BAD_DATA;
    } else if (h->numFonts > MAXTTFS) {
      std::printf("Too many Directory Tables (>MAXTTFS)\n");
      status = SFNT_ERR_BAD_DATA;
    }
  }
  if (!status && SfntReadBytes(ttc->file, bytes + 12, 4 * size_t(h->numFonts))) status = SFNT_ERR_READ;
  if (!status) {
    SfntReader r(bytes, 12 + 4 * h->numFonts);
    for (uint32_t i = 0; i < h->numFonts; ++i) h->offsets[i] = r.u32(12 + 4 * i);
  }
  for (uint32_t i = 0; !status && i < h->numFonts; ++i) {
    if (fseeko(ttc->file, off_t(h->offsets[i]), SEEK_SET) != 0)
      status = SFNT_ERR_READ;
    else
      status = TTCReadFont(h, i, &h->fonts[i], path, ttc->file);
  }
  if (ttc->file) std::fclose(ttc->file);
  ttc->file = nullptr;
  if (status) {
    if (ttc->header) {
      // Only fonts that were read completely are in the header; make the
      // count match them so the release walks exactly those.
      uint32_t read = 0;
      while (read < MAXTTFS && ttc->header->fonts[read]) ++read;
      ttc->header->numFonts = read;
    }
    TTCFreeTables(ttc);
    TTCFree(&ttc);
    return status;
  }
  *out = ttc;
  return SFNT_OK;
}

// ---- sharing ----------------------------------------------------------------------------

namespace {

// Every font's rows with their bytes, before a walk over all of them.
SfntStatus loadAll(TTCFont* ttc) {
  for (uint32_t i = 0; ttc && ttc->header && i < fontCount(ttc->header); ++i)
    if (const SfntStatus status = SfntLoadAllTables(ttc->header->fonts[i])) return status;
  return SFNT_OK;
}

}  // namespace

SfntStatus TTCUnShare(TTCFont* ttc) {
  if (!ttc || !ttc->header) return SFNT_OK;
  if (const SfntStatus loaded = loadAll(ttc)) return loaded;
  TTCHeader* h = ttc->header;
  const uint32_t m = fontCount(h);
  if (m < 2) return SFNT_OK;
  // The first font that holds a buffer keeps it; every later font gets one
  // copy of it, which all of that font's rows holding the buffer share.
  std::unordered_set<const uint8_t*> claimed;
  SfntStatus status = SFNT_OK;
  for (uint32_t i = 0; i < m; ++i) {
    std::unordered_map<const uint8_t*, uint8_t*> own;
    for (uint32_t t = 0; t < tablesOf(h->fonts[i]); ++t) {
      TDEntry& e = entriesOf(h->fonts[i])[t];
      if (!e.data) continue;
      if (const auto it = own.find(e.data); it != own.end()) {
        e.data = it->second;
        continue;
      }
      if (claimed.insert(e.data).second) {
        own.emplace(e.data, e.data);
        continue;
      }
      const uint64_t rounded = SfntRound4(e.length);
      uint8_t* copy = rounded <= uint64_t(INT32_MAX) ? static_cast<uint8_t*>(vyrmallocUninit(int32_t(rounded))) : nullptr;
      if (!copy) {
        status = SFNT_ERR_NO_MEMORY;
        continue;
      }
      std::memcpy(copy, e.data, size_t(rounded));
      own.emplace(e.data, copy);
      e.data = copy;
    }
  }
  return status;
}

uint32_t TTCBufferUsers(const TTCFont* ttc, const uint8_t* data) {
  if (!ttc || !ttc->header || !data) return 0;
  const TTCHeader* h = ttc->header;
  uint32_t users = 0;
  for (uint32_t k = 0; k < fontCount(h); ++k) {
    const TDEntry* e = entriesOf(h->fonts[k]);
    for (uint32_t t = 0; t < tablesOf(h->fonts[k]); ++t) users += e[t].data == data;
  }
  return users;
}

SfntStatus TTCUnShareTable(TTCFont* ttc, uint32_t index, uint32_t tag) {
  if (!ttc || !ttc->header) return SFNT_ERR_BAD_DATA;
  if (index >= fontCount(ttc->header)) return SFNT_ERR_BAD_DATA;
  TDEntry* e = nullptr;
  if (!SfntFindTable(ttc->header->fonts[index], tag, &e) || !e->data) return SFNT_OK;
  if (TTCBufferUsers(ttc, e->data) < 2) return SFNT_OK;
  const uint64_t rounded = SfntRound4(e->length);
  uint8_t* copy = rounded <= uint64_t(INT32_MAX) ? static_cast<uint8_t*>(std::malloc(size_t(rounded ? rounded : 1))) : nullptr;
  if (!copy) return SFNT_ERR_NO_MEMORY;
  // Only length bytes are the table's; the padding is written as zero.
  std::memcpy(copy, e->data, e->length);
  std::memset(copy + e->length, 0, size_t(rounded - e->length));
  e->data = copy;
  return SFNT_OK;
}

SfntStatus TTCShare(TTCFont* ttc) {
  if (!ttc || !ttc->header) return SFNT_OK;
  if (const SfntStatus loaded = loadAll(ttc)) return loaded;
  TTCHeader* h = ttc->header;
  const uint32_t m = fontCount(h);
  if (m < 2) return SFNT_OK;
  // Each buffer is looked at once, at its first row: it is kept, or replaced
  // by a byte-identical buffer of the same tag and length that an earlier
  // font keeps. The first buffer of each tag and length is tried first (the
  // copies an unshare made match it at once); then candidates of the same
  // checksum, a few per checksum, so that crafted collisions cost bounded work.
  struct Kept {
    uint8_t* data;
    uint32_t font;
    bool summed;  // entered among the candidates by checksum
  };
  constexpr size_t kCandidates = 4;
  auto tagLength = [](const TDEntry& e) { return (uint64_t(e.tag) << 32) | e.length; };
  auto contentKey = [](uint64_t tl, uint32_t sum) { return (tl * 0x9E3779B97F4A7C15ull) ^ sum; };
  std::unordered_map<uint64_t, Kept> first;                // by tag and length
  std::unordered_map<uint64_t, std::vector<Kept>> bySum;  // by tag, length and checksum
  std::unordered_map<const uint8_t*, uint8_t*> decided;
  std::vector<uint8_t*> replaced;
  auto enter = [&](uint64_t tl, uint32_t length, const Kept& k) {
    std::vector<Kept>& same = bySum[contentKey(tl, SfntCalcTableChecksum(k.data, length))];
    if (same.size() < kCandidates) same.push_back(k);
  };
  for (uint32_t i = 0; i < m; ++i) {
    for (uint32_t t = 0; t < tablesOf(h->fonts[i]); ++t) {
      TDEntry& e = entriesOf(h->fonts[i])[t];
      if (!e.data) continue;
      if (const auto it = decided.find(e.data); it != decided.end()) {
        e.data = it->second;
        continue;
      }
      const uint64_t tl = tagLength(e);
      auto equal = [&](const Kept& k) { return k.font < i && (!e.length || std::memcmp(k.data, e.data, e.length) == 0); };
      uint8_t* match = nullptr;
      const auto [rep, fresh] = first.try_emplace(tl, Kept{e.data, i, false});
      if (!fresh) {
        if (equal(rep->second)) {
          match = rep->second.data;
        } else {
          if (!rep->second.summed) {
            rep->second.summed = true;
            enter(tl, e.length, rep->second);
          }
          const uint32_t sum = SfntCalcTableChecksum(e.data, e.length);
          std::vector<Kept>& same = bySum[contentKey(tl, sum)];
          for (const Kept& k : same)
            if (k.data != rep->second.data && equal(k)) {
              match = k.data;
              break;
            }
          if (!match && same.size() < kCandidates) same.push_back({e.data, i, true});
        }
      }
      if (match) {
        decided.emplace(e.data, match);
        replaced.push_back(e.data);
        e.data = match;
      } else {
        decided.emplace(e.data, e.data);
      }
    }
  }
  for (uint8_t* data : replaced) SfntFreeTableData(data);
  return SFNT_OK;
}

// ---- writing ------------------------------------------------------------------------------

int TTCFindSharedTable(TTCFont* ttc, uint32_t index, const TDEntry* entry, uint32_t* offset) {
  if (!ttc || !ttc->header || !entry || !entry->data) return 1;
  TTCHeader* h = ttc->header;
  int found = 1;
  for (uint32_t j = 0; j < index && j < fontCount(h); ++j) {
    TDEntry* other = nullptr;
    if (!SfntFindTable(h->fonts[j], entry->tag, &other)) continue;
    for (TDEntry* end = entriesOf(h->fonts[j]) + tablesOf(h->fonts[j]); other < end && other->tag == entry->tag;
         ++other) {
      if (other->data == entry->data) {
        if (offset) *offset = other->offset;
        found = 0;
        break;
      }
    }
  }
  return found;
}

SfntStatus TTCWriteDirectories(TTCFont* ttc, FILE* file) {
  if (!ttc || !ttc->header) return SFNT_ERR_WRITE;
  TTCHeader* h = ttc->header;
  if (h->numFonts > MAXTTFS) return SFNT_ERR_BAD_DATA;
  const uint32_t m = h->numFonts;
  const uint64_t headerBytes = 12 + 4ull * m + (hasSignatureFields(h) ? 12 : 0);
  uint64_t total = headerBytes;
  for (uint32_t i = 0; i < m; ++i) {
    if (!entriesOf(h->fonts[i]) || !h->fonts[i]->header->numTables) return SFNT_ERR_WRITE;
    TDEntry* head = nullptr;
    if (!SfntFindTable(h->fonts[i], kHeadTag, &head) || head->length < SFNT_HEAD_MIN_LENGTH || !head->data)
      return SFNT_ERR_BAD_DATA;
    for (uint32_t t = 0; t < h->fonts[i]->header->numTables; ++t) {
      const TDEntry& e = h->fonts[i]->header->entries[t];
      if (!e.data && e.length) return SFNT_ERR_BAD_DATA;
    }
    h->offsets[i] = uint32_t(total);
    total += 12 + 16ull * h->fonts[i]->header->numTables;
  }
  if (total > uint64_t(INT32_MAX)) return SFNT_ERR_BAD_DATA;
  uint8_t* buf = static_cast<uint8_t*>(vyrmalloc(int32_t(total)));
  if (!buf) return SFNT_ERR_NO_MEMORY;
  SfntPutULong(kTtcf, buf);
  SfntPutULong(h->Version, buf + 4);
  SfntPutULong(m, buf + 8);
  for (uint32_t i = 0; i < m; ++i) SfntPutULong(h->offsets[i], buf + 12 + 4 * i);
  // A version 2.0 header is written with its signature fields zero (no
  // signature): the tables are laid out anew, so an old signature could not
  // match them.

  uint64_t dataOffset = total;
  SfntStatus status = SFNT_OK;
  // Every buffer is stored once under its tag: a row whose tag and buffer an
  // earlier row (of this or an earlier font) placed takes that place.
  std::unordered_map<Placed, PlacedAt, PlacedHash> placed;
  for (uint32_t i = 0; i < m && !status; ++i) {
    SfntFont* font = h->fonts[i];
    TDHeader* th = font->header;
    uint8_t* dir = buf + h->offsets[i];
    SfntSearchFields(th->numTables, &th->searchRange, &th->entrySelector, &th->rangeShift);
    SfntPutULong(th->version, dir);
    SfntPutUShort(th->numTables, dir + 4);
    SfntPutUShort(th->searchRange, dir + 6);
    SfntPutUShort(th->entrySelector, dir + 8);
    SfntPutUShort(th->rangeShift, dir + 10);

    TDEntry* head = nullptr;
    SfntFindTable(font, kHeadTag, &head);
    // head's fields are set in place: a buffer another row of this font shares is copied first.
    if ((status = SfntOwnTable(font, head))) break;
    SfntPutULong(0, head->data + 8);
    if (font->info) {
      SfntPutULong(uint32_t(font->info->modified >> 32), head->data + 28);
      SfntPutULong(uint32_t(font->info->modified), head->data + 32);
    }

    uint32_t sum = 0;
    for (uint32_t t = 0; t < th->numTables; ++t) {
      TDEntry& e = th->entries[t];
      uint8_t* rec = dir + 12 + 16 * t;
      const auto earlier = e.data ? placed.find(Placed{e.tag, e.data}) : placed.end();
      const bool isShared = earlier != placed.end();
      // A shared table's bytes are those an earlier row summed already,
      // except head, whose fields this font has just set.
      if (isShared && e.tag != kHeadTag && earlier->second.length == e.length)
        e.checkSum = earlier->second.checkSum;
      else
        e.checkSum = SfntCalcTableChecksum(e.data, e.length);
      sum += e.checkSum;
      if (isShared) {
        e.offset = earlier->second.offset;
      } else {
        if (dataOffset > 0xFFFFFFFFull) {
          status = SFNT_ERR_BAD_DATA;
          break;
        }
        e.offset = uint32_t(dataOffset);
        dataOffset += SfntRound4(e.length);
        if (e.data) placed.emplace(Placed{e.tag, e.data}, PlacedAt{e.offset, e.checkSum, e.length});
      }
      SfntPutULong(e.tag, rec);
      SfntPutULong(e.checkSum, rec + 4);
      SfntPutULong(e.offset, rec + 8);
      SfntPutULong(e.length, rec + 12);
    }
    sum += SfntCalcTableChecksum(dir, uint32_t(12 + 16 * th->numTables));
    SfntPutULong(0xB1B0AFBAu - sum, head->data + 8);
  }
  if (!status && dataOffset > 0x100000000ull) status = SFNT_ERR_BAD_DATA;
  if (!status && SfntWriteBytes(file, buf, size_t(total))) status = SFNT_ERR_WRITE;
  std::free(buf);
  return status;
}

SfntStatus TTCWriteFontTables(TTCHeader* header, uint32_t index, SfntFont* font, FILE* file) {
  if (!header || !entriesOf(font)) return SFNT_ERR_WRITE;
  // Stored already when an earlier row (of an earlier font or of this one)
  // holds the same buffer under the same tag at the same place.
  struct Stored {
    uint32_t tag, offset;
    const uint8_t* data;
    bool operator==(const Stored& o) const { return tag == o.tag && offset == o.offset && data == o.data; }
  };
  struct StoredHash {
    size_t operator()(const Stored& s) const {
      return std::hash<const void*>{}(s.data) ^ (size_t(s.tag) * 0x9E3779B97F4A7C15ull) ^ (size_t(s.offset) << 7);
    }
  };
  std::unordered_set<Stored, StoredHash> stored;
  for (uint32_t j = 0; j < index && j < fontCount(header); ++j)
    for (uint32_t t = 0; t < tablesOf(header->fonts[j]); ++t) {
      const TDEntry& e = entriesOf(header->fonts[j])[t];
      if (e.data) stored.insert(Stored{e.tag, e.offset, e.data});
    }
  for (uint32_t t = 0; t < font->header->numTables; ++t) {
    const TDEntry& e = font->header->entries[t];
    if (!e.data || !stored.insert(Stored{e.tag, e.offset, e.data}).second) continue;
    if (SfntWriteBytes(file, e.data, size_t(SfntRound4(e.length)))) return SFNT_ERR_WRITE;
  }
  return SFNT_OK;
}

SfntStatus TTCWrite(TTCFont* ttc, const char* path) {
  if (!ttc || !ttc->header) return SFNT_ERR_WRITE;
  // The bytes not read yet come from the file first (which the write may replace).
  if (const SfntStatus loaded = loadAll(ttc)) return loaded;
  char* tempPath = nullptr;
  SfntStatus status = SfntSaveOpen(path, &ttc->file, &tempPath);
  if (status) return status;
  status = TTCWriteDirectories(ttc, ttc->file);
  for (uint32_t i = 0; !status && i < ttc->header->numFonts; ++i)
    status = TTCWriteFontTables(ttc->header, i, ttc->header->fonts[i], ttc->file);
  if (status)
    SfntSaveAbort(ttc->file, &tempPath);
  else
    status = SfntSaveCommit(ttc->file, &tempPath, path);
  ttc->file = nullptr;
  return status;
}

// ---- release ------------------------------------------------------------------------------

SfntStatus TTCFreeTables(TTCFont* ttc) {
  if (!ttc || !ttc->header) return SFNT_OK;
  TTCHeader* h = ttc->header;
  const uint32_t m = fontCount(h);
  if (m < 2) return SFNT_OK;
  std::unordered_set<const uint8_t*> released;
  for (uint32_t i = 0; i < m; ++i) {
    for (uint32_t t = 0; t < tablesOf(h->fonts[i]); ++t) {
      TDEntry& e = entriesOf(h->fonts[i])[t];
      if (e.data && released.insert(e.data).second) SfntFreeTableData(e.data);
      clearEntry(e);
    }
  }
  return SFNT_OK;
}

void TTCFree(TTCFont** ttc) {
  if (!ttc || !*ttc) return;
  TTCFont* c = *ttc;
  if (c->header) {
    // Shared buffers are released once even when the caller skipped TTCFreeTables.
    TTCFreeTables(c);
    for (uint32_t i = 0; i < MAXTTFS; ++i) SfntFree(&c->header->fonts[i]);
    std::free(c->header);
  }
  if (c->file) std::fclose(c->file);
  std::free(c->path);
  std::free(c);
  *ttc = nullptr;
}
