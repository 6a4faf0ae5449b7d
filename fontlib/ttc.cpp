// TrueType collections: reading every font of a collection with shared
// table buffers, unsharing and sharing them, and writing the collection with
// each shared table stored once.
#include "fontlib/ttc.h"

#include <sys/types.h>

#include <cstdlib>
#include <cstring>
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

// Points every entry of every font that holds buffer `from` at buffer `to`.
void redirect(TTCHeader* h, const uint8_t* from, uint8_t* to) {
  for (uint32_t k = 0; k < fontCount(h); ++k) {
    TDEntry* e = entriesOf(h->fonts[k]);
    for (uint32_t t = 0; t < tablesOf(h->fonts[k]); ++t)
      if (e[t].data == from) e[t].data = to;
  }
}

// The checksum an earlier font than i computed for the same buffer.
bool sharedChecksum(TTCHeader* h, uint32_t i, const TDEntry& e, uint32_t* sum) {
  for (uint32_t j = 0; j < i && j < fontCount(h); ++j) {
    TDEntry* other = entriesOf(h->fonts[j]);
    for (uint32_t t = 0; t < tablesOf(h->fonts[j]); ++t) {
      if (other[t].data == e.data && other[t].length == e.length) {
        *sum = other[t].checkSum;
        return true;
      }
    }
  }
  return false;
}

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
  const uint32_t n = status ? 0 : font->header->numTables;
  std::vector<bool> borrowed(n, false);
  for (uint32_t i = 0; !status && i < n; ++i) {
    TDEntry& e = font->header->entries[i];
    // A table an earlier font points to at the same place is shared, not read again.
    for (uint32_t j = 0; j < index && !e.data; ++j) {
      TDEntry* other = nullptr;
      if (!SfntFindTable(header->fonts[j], e.tag, &other)) continue;
      for (TDEntry* end = entriesOf(header->fonts[j]) + tablesOf(header->fonts[j]); other < end && other->tag == e.tag;
           ++other) {
        if (other->data && other->offset == e.offset && other->length == e.length) {
          e.data = other->data;
          borrowed[i] = true;
          break;
        }
      }
    }
    if (e.data) continue;
    const uint64_t rounded = SfntRound4(e.length);
    if (rounded > uint64_t(INT32_MAX)) {
      status = SFNT_ERR_READ;
      break;
    }
    e.data = static_cast<uint8_t*>(vyrmalloc(int32_t(rounded)));
    // Only length bytes are read: a last table whose padding is missing at
    // the end of the file is complete, its padding zero.
    if (!e.data || fseeko(file, off_t(e.offset), SEEK_SET) != 0 || SfntReadBytes(file, e.data, e.length))
      status = SFNT_ERR_READ;
  }
  if (!status) status = SfntReadInfo(font);
  if (status) {
    if (font->header && font->header->entries)
      for (uint32_t i = 0; i < n; ++i)
        if (!borrowed[i]) std::free(font->header->entries[i].data);
    SfntFreeHeader(&font->header, false);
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

SfntStatus TTCUnShare(TTCFont* ttc) {
  if (!ttc || !ttc->header) return SFNT_OK;
  TTCHeader* h = ttc->header;
  const uint32_t m = fontCount(h);
  if (m < 2) return SFNT_OK;
  SfntStatus status = SFNT_OK;
  for (uint32_t i = 0; i < m; ++i) {
    for (uint32_t t = 0; t < tablesOf(h->fonts[i]); ++t) {
      const TDEntry& e = entriesOf(h->fonts[i])[t];
      if (!e.data) continue;
      const uint64_t rounded = SfntRound4(e.length);
      for (uint32_t j = i + 1; j < m; ++j) {
        for (uint32_t u = 0; u < tablesOf(h->fonts[j]); ++u) {
          TDEntry& f = entriesOf(h->fonts[j])[u];
          if (f.data != e.data || f.tag != e.tag || f.length != e.length) continue;
          uint8_t* copy = rounded <= uint64_t(INT32_MAX) ? static_cast<uint8_t*>(vyrmalloc(int32_t(rounded))) : nullptr;
          if (!copy) {
            status = SFNT_ERR_NO_MEMORY;
            continue;
          }
          std::memcpy(copy, e.data, size_t(rounded));
          f.data = copy;
        }
      }
    }
  }
  return status;
}

SfntStatus TTCShare(TTCFont* ttc) {
  if (!ttc || !ttc->header) return SFNT_OK;
  TTCHeader* h = ttc->header;
  const uint32_t m = fontCount(h);
  if (m < 2) return SFNT_OK;
  for (uint32_t i = 0; i < m; ++i) {
    for (uint32_t t = 0; t < tablesOf(h->fonts[i]); ++t) {
      const TDEntry& e = entriesOf(h->fonts[i])[t];
      if (!e.data) continue;
      for (uint32_t j = i + 1; j < m; ++j) {
        for (uint32_t u = 0; u < tablesOf(h->fonts[j]); ++u) {
          TDEntry& f = entriesOf(h->fonts[j])[u];
          if (!f.data || f.data == e.data || f.tag != e.tag || f.length != e.length) continue;
          if (e.length && std::memcmp(f.data, e.data, e.length) != 0) continue;
          // The replaced buffer may still be held by other fonts (a collection
          // shared before): they all move to the kept buffer, then it goes.
          uint8_t* old = f.data;
          redirect(h, old, e.data);
          std::free(old);
        }
      }
    }
  }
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
    SfntPutULong(0, head->data + 8);
    if (font->info) {
      SfntPutULong(uint32_t(font->info->modified >> 32), head->data + 28);
      SfntPutULong(uint32_t(font->info->modified), head->data + 32);
    }

    uint32_t sum = 0;
    for (uint32_t t = 0; t < th->numTables; ++t) {
      TDEntry& e = th->entries[t];
      uint8_t* rec = dir + 12 + 16 * t;
      uint32_t shared = 0;
      const bool isShared = TTCFindSharedTable(ttc, i, &e, &shared) == 0;
      // A shared table's bytes are those an earlier font summed already,
      // except head, whose fields this font has just set.
      uint32_t known = 0;
      if (isShared && e.tag != kHeadTag && sharedChecksum(h, i, e, &known))
        e.checkSum = known;
      else
        e.checkSum = SfntCalcTableChecksum(e.data, e.length);
      sum += e.checkSum;
      if (isShared) {
        e.offset = shared;
      } else {
        if (dataOffset > 0xFFFFFFFFull) {
          status = SFNT_ERR_BAD_DATA;
          break;
        }
        e.offset = uint32_t(dataOffset);
        dataOffset += SfntRound4(e.length);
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
  for (uint32_t t = 0; t < font->header->numTables; ++t) {
    const TDEntry& e = font->header->entries[t];
    if (!e.data) continue;
    // Stored already when an earlier font holds the same buffer at the same place.
    bool stored = false;
    for (uint32_t j = 0; j < index && j < fontCount(header) && !stored; ++j) {
      TDEntry* other = nullptr;
      if (!SfntFindTable(header->fonts[j], e.tag, &other)) continue;
      for (TDEntry* end = entriesOf(header->fonts[j]) + tablesOf(header->fonts[j]);
           other < end && other->tag == e.tag && !stored; ++other)
        stored = other->offset == e.offset && other->data == e.data;
    }
    if (stored) continue;
    if (SfntWriteBytes(file, e.data, size_t(SfntRound4(e.length)))) return SFNT_ERR_WRITE;
  }
  return SFNT_OK;
}

SfntStatus TTCWrite(TTCFont* ttc, const char* path) {
  if (!ttc || !ttc->header) return SFNT_ERR_WRITE;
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
  for (uint32_t i = 0; i < m; ++i) {
    for (uint32_t t = 0; t < tablesOf(h->fonts[i]); ++t) {
      TDEntry& e = entriesOf(h->fonts[i])[t];
      if (!e.data) continue;
      uint8_t* data = e.data;
      for (uint32_t j = i; j < m; ++j) {
        TDEntry* other = entriesOf(h->fonts[j]);
        for (uint32_t u = 0; u < tablesOf(h->fonts[j]); ++u)
          if (other[u].data == data) clearEntry(other[u]);
      }
      std::free(data);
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
