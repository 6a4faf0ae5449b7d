// The 'cmap' table: raw layer (header, encoding records, subtable bodies in
// host order), the internal record with one mapping list per understood
// subtable, and the searches over mapping lists and subtables.
#include "fontlib/cmap.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

#include "fontlib/basics.h"
#include "fontlib/reader.h"

namespace {

// Bodies of these formats are converted to 16-bit host words on reading and back on writing. Both
// directions ask this test, so a change here alters the two together.
bool isWordFormat(uint16_t format) { return format == 2 || format == 4 || format == 6; }
// Formats whose header is three 16-bit fields: format, length and language. Their total length
// therefore cannot exceed 0xFFFF, which the writer checks.
bool isShortHeaderFormat(uint16_t format) { return format == 0 || isWordFormat(format); }

// FNV-1a over a written subtable, to find an equal one written before.
uint64_t bytesHash(const uint8_t* p, uint32_t n) {
  // A hash match is only a hint: the writer confirms it with memcmp, so a collision costs time but
  // cannot merge two different subtables.
  uint64_t h = 1469598103934665603ull;
  for (uint32_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

// Releases what the subtable owns but not the struct itself, which is an element of the table's
// array. Null pointers are fine here, so it also serves half-filled subtables and ones whose body
// was handed to another owner.
void freeRawSubtable(CmapRawSubtable* sub) {
  for (uint32_t k = 0; k < sub->uvsCount && sub->uvsRecords; ++k) {
    std::free(sub->uvsRecords[k].ranges);
    std::free(sub->uvsRecords[k].mappings);
  }
  std::free(sub->uvsRecords);
  std::free(sub->body);
  sub->uvsRecords = nullptr;
  sub->uvsCount = 0;
  sub->body = nullptr;
}

// The selector records of a format-14 body (the bytes after its 6-byte
// header) with their default ranges and non-default mappings. Counts that
// reach past the subtable keep only the entries it holds.
SfntStatus readVariationSelectors(CmapRawSubtable* sub, uint64_t bodyBytes) {
  SfntReader r(static_cast<const uint8_t*>(sub->body), bodyBytes);
  // The minimum size is tested against the room, not the stated length, so a length of 7 to 9
  // arrives here with too few body bytes for the count. That counts as a subtable without records.
  if (!r.has(0, 4)) return SFNT_OK;
  // A record takes 11 bytes: a 3-byte selector and two 4-byte offsets. In a 37-byte body at most
  // (37 - 4) / 11 = 3 records are kept, even if the count field says 1000.
  const uint64_t count = std::min<uint64_t>(r.u32(0), (bodyBytes - 4) / 11);
  if (!count) return SFNT_OK;
  sub->uvsRecords = static_cast<CmapRawUvsRecord*>(vyrmallocSized(count * sizeof(CmapRawUvsRecord)));
  if (!sub->uvsRecords) return SFNT_ERR_NO_MEMORY;
  // Zeroing before uvsCount is set lets a failed allocation further down return at once:
  // freeRawSubtable then finds null pointers in the records that were not reached.
  std::memset(sub->uvsRecords, 0, size_t(count) * sizeof(CmapRawUvsRecord));
  sub->uvsCount = uint32_t(count);
  for (uint64_t k = 0; k < count; ++k) {
    CmapRawUvsRecord& rec = sub->uvsRecords[k];
    const uint64_t at = 4 + 11 * k;
    rec.varSelector = r.u24(at);
    rec.defaultUVSOffset = r.u32(at + 3);
    rec.nonDefaultUVSOffset = r.u32(at + 7);
    // The offsets count from the subtable's start, 6 bytes before the body.
    const uint64_t d = rec.defaultUVSOffset, n = rec.nonDefaultUVSOffset;
    // The test d >= 6 rejects offset 0, which means no default ranges, and keeps d - 6 from
    // wrapping below zero. A bad offset drops this list but keeps the record.
    if (d >= 6 && r.has(d - 6, 4)) {
      const uint64_t held = std::min<uint64_t>(r.u32(d - 6), (bodyBytes - (d - 6) - 4) / 4);
      if (held) {
        rec.ranges = static_cast<CmapRawUvsRange*>(vyrmallocSized(held * sizeof(CmapRawUvsRange)));
        if (!rec.ranges) return SFNT_ERR_NO_MEMORY;
        rec.numUnicodeValueRanges = uint32_t(held);
        for (uint64_t j = 0; j < held; ++j) {
          // Entries follow the 4-byte count at d - 6, so the first starts at d - 2. With d = 21
          // the count is at body byte 15, the first start value at 19 and its additional count at
          // 22.
          rec.ranges[j].startUnicodeValue = r.u24(d - 2 + 4 * j);
          rec.ranges[j].additionalCount = r.u8(d + 1 + 4 * j);
        }
      }
    }
    // Same scheme as the default ranges, but an entry takes 5 bytes: a 3-byte character code
    // followed by a 2-byte glyph number.
    if (n >= 6 && r.has(n - 6, 4)) {
      const uint64_t held = std::min<uint64_t>(r.u32(n - 6), (bodyBytes - (n - 6) - 4) / 5);
      if (held) {
        rec.mappings = static_cast<CmapRawUvsMapping*>(vyrmallocSized(held * sizeof(CmapRawUvsMapping)));
        if (!rec.mappings) return SFNT_ERR_NO_MEMORY;
        rec.numUVSMappings = uint32_t(held);
        for (uint64_t j = 0; j < held; ++j) {
          rec.mappings[j].unicodeValue = r.u24(n - 2 + 5 * j);
          rec.mappings[j].glyphID = r.u16(n + 1 + 5 * j);
        }
      }
    }
  }
  return SFNT_OK;
}

}  // namespace

// Bytes in front of the body. Reader, writer and length calculation all subtract or add this
// value, so they must agree on it. An unknown format has only its format word as header, and
// everything after that is body.
uint32_t SfntCmapHeaderSize(uint16_t format) {
  switch (format) {
    case 0: case 2: case 4: case 6: case 14: return 6;
    case 8: case 10: case 12: return 12;
    default: return 2;
  }
}

// Smallest room a subtable of the format needs; for format 0 it is the 6-byte header plus 256
// one-byte entries, 262. No value is below the format's header size, so once the reader has passed
// this test the header fields lie inside the room.
uint32_t SfntCmapMinSize(uint16_t format) {
  switch (format) {
    case 0: return 262;
    case 2: return 526;
    case 4: return 16;
    case 6: return 10;
    case 8: return 8208;
    case 10: return 20;
    case 12: return 16;
    case 14: return 10;
    default: return 2;
  }
}

// With offsets 20, 100, 20 and a table length of 300, index 0 has room 80 and index 1 has room
// 200. Records with equal offsets do not limit each other, so shared subtables keep their full
// room.
uint32_t SfntCmapSubtableRoom(int32_t index, const uint32_t* offsets, int32_t count, int64_t tableLength) {
  if (!offsets || index < 0 || index >= count) return 0;
  // A negative length stands for an unknown one and is replaced by the largest 32-bit value, so
  // the last subtable's room is then practically unbounded.
  const uint64_t length = tableLength < 0 ? 0xFFFFFFFFull : uint64_t(tableLength);
  const uint64_t o = offsets[index];
  if (o >= length) return 0;
  uint64_t room = length - o;
  for (int32_t i = 0; i < count; ++i) {
    const uint64_t other = offsets[i];
    if (other > o && other < length && other - o < room) room = other - o;
  }
  return uint32_t(room);
}

void SfntCmapSubtableRooms(const uint32_t* offsets, int32_t count, int64_t tableLength, uint32_t* rooms) {
  if (!offsets || !rooms || count <= 0) return;
  const uint64_t length = tableLength < 0 ? 0xFFFFFFFFull : uint64_t(tableLength);
  // One sorted copy of the offsets: a subtable's room ends at the next
  // larger offset inside the table, or at the table's end.
  std::vector<uint32_t> sorted(offsets, offsets + count);
  std::sort(sorted.begin(), sorted.end());
  for (int32_t i = 0; i < count; ++i) {
    const uint64_t o = offsets[i];
    if (o >= length) {
      rooms[i] = 0;
      continue;
    }
    // upper_bound skips offsets equal to this one, so records sharing a subtable get the same room
    // instead of 0.
    const auto next = std::upper_bound(sorted.begin(), sorted.end(), offsets[i]);
    // If the next larger offset is outside the table, so are those after it, and the table's end
    // is the limit.
    const uint64_t end = next != sorted.end() && *next < length ? *next : length;
    rooms[i] = uint32_t(end - o);
  }
}

// ---- raw layer ---------------------------------------------------------------------

void SfntCmapFreeRaw(CmapRawTable** raw) {
  if (!raw || !*raw) return;
  CmapRawTable* t = *raw;
  // The array pointer is tested because this also cleans up after its allocation failed, when
  // numTables is already set. After a failure part way, entries not yet filled must hold null
  // pointers, so the array has to come zeroed from the allocator.
  for (uint32_t i = 0; i < t->numTables && t->subtables; ++i) freeRawSubtable(&t->subtables[i]);
  std::free(t->subtables);
  std::free(t);
  *raw = nullptr;
}

SfntStatus SfntCmapReadRaw(const uint8_t* table, CmapRawTable** out, int64_t length) {
  if (!out) return SFNT_ERR_BAD_DATA;
  *out = nullptr;
  // Without a length the reads could not be bounded.
  if (!table || length < 0 || length > 0xFFFFFFFFll) return SFNT_ERR_BAD_DATA;
  SfntReader r(table, uint64_t(length));
  if (!r.has(0, 4)) return SFNT_ERR_BAD_DATA;
  const uint16_t numTables = r.u16(2);
  // The whole record array, 8 bytes per record from byte 4, is checked once here, so the loop that
  // reads the records needs no checks of its own.
  if (!r.hasArray(4, numTables, 8)) return SFNT_ERR_BAD_DATA;

  auto* raw = static_cast<CmapRawTable*>(vyrmalloc(sizeof(CmapRawTable)));
  if (!raw) return SFNT_ERR_NO_MEMORY;
  raw->version = r.u16(0);
  raw->numTables = numTables;
  // At least one element is requested, so an empty table does not ask for zero bytes and a null
  // result can be treated as lack of memory.
  raw->subtables = static_cast<CmapRawSubtable*>(vyrmalloc(int32_t(sizeof(CmapRawSubtable) * (numTables ? numTables : 1))));
  // One block serves two arrays of numTables elements: the offsets in the first half, the rooms in
  // the second. Freeing offsets releases both.
  auto* offsets = static_cast<uint32_t*>(vyrmalloc(int32_t(sizeof(uint32_t) * 2 * (numTables ? numTables : 1))));
  if (!raw->subtables || !offsets) {
    std::free(offsets);
    SfntCmapFreeRaw(&raw);
    return SFNT_ERR_NO_MEMORY;
  }
  uint32_t* rooms = offsets + numTables;
  for (uint32_t i = 0; i < numTables; ++i) {
    raw->subtables[i].platformID = r.u16(4 + 8 * i);
    raw->subtables[i].encodingID = r.u16(6 + 8 * i);
    offsets[i] = r.u32(8 + 8 * i);
  }

  SfntCmapSubtableRooms(offsets, numTables, length, rooms);

  SfntStatus status = SFNT_OK;
  // Records that name one subtable each get a copy of its body; together the
  // copies stay within a small multiple of the table's length.
  const uint64_t bodyLimit = SFNT_CMAP_BODY_BYTES_PER_TABLE_BYTE * uint64_t(length);
  uint64_t bodyTotal = 0;
  for (uint32_t i = 0; i < numTables && status == SFNT_OK; ++i) {
    CmapRawSubtable* sub = &raw->subtables[i];
    const uint32_t room = rooms[i];
    const uint64_t o = offsets[i];
    // Covers offsets outside the table (room 0) and a room too small for the 2-byte format field.
    // One bad record makes the whole read fail.
    if (room <= 1) {
      status = SFNT_ERR_BAD_DATA;
      break;
    }
    sub->format = r.u16(o);
    if (room < SfntCmapMinSize(sub->format)) {
      status = SFNT_ERR_BAD_DATA;
      break;
    }
    const uint16_t f = sub->format;
    if (isShortHeaderFormat(f)) {
      sub->length16 = r.u16(o + 2);
      sub->language16 = r.u16(o + 4);
      sub->length = sub->length16;
      sub->language = sub->language16;
    } else if (f == 8 || f == 10 || f == 12) {
      sub->length = r.u32(o + 4);
      sub->language = r.u32(o + 8);
    } else if (f == 14) {
      sub->length = r.u32(o + 2);
    } else {
      // An unknown format has no length field that could be understood, so the subtable is taken
      // to reach to the next offset or the table's end.
      sub->length = room;
    }
    const uint32_t header = SfntCmapHeaderSize(f);
    // The stated length must lie between header size and room. The lower bound keeps the
    // subtraction below from wrapping; the upper bound keeps the body copy inside the table.
    if (!r.ok() || sub->length > room || sub->length < header) {
      status = SFNT_ERR_BAD_DATA;
      break;
    }
    const uint64_t bodyBytes = sub->length - header;
    // Added up before the allocation, so the limit stops the copying early. For a table of 1000
    // bytes the bodies may take 16000 bytes together.
    bodyTotal += bodyBytes;
    if (bodyTotal > bodyLimit) {
      status = SFNT_ERR_BAD_DATA;
      break;
    }
    // Word bodies are padded to whole words; the padding stays zero.
    sub->body = vyrmallocSized(SfntRound4(bodyBytes));
    if (!sub->body) {
      status = SFNT_ERR_NO_MEMORY;
      break;
    }
    const uint8_t* src = table + o + header;
    if (isWordFormat(f)) {
      auto* words = static_cast<uint16_t*>(sub->body);
      for (uint64_t k = 0; k < bodyBytes / 2; ++k) words[k] = SfntGetUShort(src + 2 * k);
      // An odd last byte goes into the high half of the padding word, 0xAB becoming 0xAB00. The
      // writer takes it back from the high half, so the byte survives a round trip.
      if (bodyBytes & 1) words[bodyBytes / 2] = uint16_t(src[bodyBytes - 1] << 8);
    } else if (f == 12) {
      auto* words = static_cast<uint32_t*>(sub->body);
      for (uint64_t k = 0; k < bodyBytes / 4; ++k) words[k] = SfntGetULong(src + 4 * k);
      uint8_t tail[4] = {0, 0, 0, 0};
      // One to three leftover bytes are completed with zeros to a big-endian word, the counterpart
      // of the tail handling in the writer.
      if (bodyBytes & 3) {
        std::memcpy(tail, src + (bodyBytes & ~uint64_t(3)), size_t(bodyBytes & 3));
        words[bodyBytes / 4] = SfntGetULong(tail);
      }
    } else if (bodyBytes) {
      std::memcpy(sub->body, src, size_t(bodyBytes));
      // The selector records are decoded in addition to the raw bytes, which stay in body. A
      // failure ends the loop through its condition, and the cleanup below frees the partial
      // records.
      if (f == 14) status = readVariationSelectors(sub, bodyBytes);
    }
  }
  std::free(offsets);
  if (status != SFNT_OK) {
    SfntCmapFreeRaw(&raw);
    return status;
  }
  *out = raw;
  return SFNT_OK;
}

// Works in two passes: the first checks the lengths and adds them up, the second writes into one
// buffer of that size. Sharing equal subtables can only shorten the result, so the buffer is large
// enough.
SfntStatus SfntCmapWriteRaw(const CmapRawTable* raw, uint8_t** out, uint32_t* length) {
  if (!raw || !out || !length) return SFNT_ERR_BAD_DATA;
  *out = nullptr;
  *length = 0;
  uint64_t total = 4 + 8ull * raw->numTables;
  for (uint32_t i = 0; i < raw->numTables; ++i) {
    const CmapRawSubtable& sub = raw->subtables[i];
    // A length below the header size would wrap when the body size is computed in the second pass.
    if (sub.length < SfntCmapHeaderSize(sub.format)) return SFNT_ERR_BAD_DATA;
    // A 16-bit length field must hold the real length.
    if (isShortHeaderFormat(sub.format) && sub.length > 0xFFFF) return SFNT_ERR_BAD_DATA;
    total += sub.length;
  }
  if (total > 0x7FFFFFF0u) return SFNT_ERR_BAD_DATA;
  auto* buf = static_cast<uint8_t*>(vyrmallocSized(SfntRound4(total)));
  if (!buf) return SFNT_ERR_NO_MEMORY;
  // The version is written as 0, whatever raw->version holds.
  SfntPutUShort(0, buf);
  SfntPutUShort(raw->numTables, buf + 2);
  uint64_t offset = 4 + 8ull * raw->numTables;
  // Subtables written so far, by a hash of their bytes: a subtable equal to
  // one of them is not written again, its record points at the first (fonts
  // share the subtable of (0, 3) and (3, 1) this way, and keep sharing it).
  std::unordered_multimap<uint64_t, std::pair<uint64_t, uint32_t>> written;
  for (uint32_t i = 0; i < raw->numTables; ++i) {
    const CmapRawSubtable& sub = raw->subtables[i];
    uint8_t* rec = buf + 4 + 8 * i;
    SfntPutUShort(sub.platformID, rec);
    SfntPutUShort(sub.encodingID, rec + 2);
    // Provisional: if the subtable turns out to equal an earlier one, this offset is overwritten
    // with the earlier one.
    SfntPutULong(uint32_t(offset), rec + 4);
    uint8_t* p = buf + offset;
    const uint16_t f = sub.format;
    SfntPutUShort(f, p);
    if (isShortHeaderFormat(f)) {
      SfntPutUShort(uint16_t(sub.length), p + 2);
      SfntPutUShort(uint16_t(sub.language), p + 4);
    } else if (f == 8 || f == 10 || f == 12) {
      SfntPutUShort(0, p + 2);
      SfntPutULong(sub.length, p + 4);
      SfntPutULong(sub.language, p + 8);
    } else if (f == 14) {
      SfntPutULong(sub.length, p + 2);
    }
    const uint32_t header = SfntCmapHeaderSize(f);
    const uint64_t bodyBytes = sub.length - header;
    uint8_t* dst = p + header;
    if (bodyBytes && sub.body) {
      if (isWordFormat(f)) {
        const auto* words = static_cast<const uint16_t*>(sub.body);
        for (uint64_t k = 0; k < bodyBytes / 2; ++k) SfntPutUShort(words[k], dst + 2 * k);
        // The reader put the odd last byte into the high half of the padding word, so it is taken
        // from there.
        if (bodyBytes & 1) dst[bodyBytes - 1] = uint8_t(words[bodyBytes / 2] >> 8);
      } else if (f == 12) {
        const auto* words = static_cast<const uint32_t*>(sub.body);
        for (uint64_t k = 0; k < bodyBytes / 4; ++k) SfntPutULong(words[k], dst + 4 * k);
        if (bodyBytes & 3) {
          uint8_t tail[4];
          SfntPutULong(words[bodyBytes / 4], tail);
          std::memcpy(dst + (bodyBytes & ~uint64_t(3)), tail, size_t(bodyBytes & 3));
        }
      } else {
        std::memcpy(dst, sub.body, size_t(bodyBytes));
      }
    }
    // Hashed after header and body are written, so format, length and language count in the
    // comparison. Platform and encoding are in the record, not in these bytes, so records that
    // differ only there can share.
    const uint64_t key = bytesHash(p, sub.length);
    bool shared = false;
    for (auto [at, end] = written.equal_range(key); at != end && !shared; ++at) {
      const auto [earlier, earlierLength] = at->second;
      shared = earlierLength == sub.length && std::memcmp(buf + earlier, p, sub.length) == 0;
      if (shared) SfntPutULong(uint32_t(earlier), rec + 4);
    }
    if (shared) {
      // The duplicate is erased and offset does not advance, so the next subtable is written at
      // the same place. With two equal 40-byte subtables both records point at 20 and the final
      // length is 60, though 100 bytes were planned.
      std::memset(p, 0, sub.length);
      continue;
    }
    written.emplace(key, std::make_pair(offset, sub.length));
    offset += sub.length;
  }
  *out = buf;
  *length = uint32_t(offset);
  return SFNT_OK;
}

// ---- table level -----------------------------------------------------------------

void SfntCmapClear(CmapTable* table) {
  // Releases the subtables but keeps the CmapTable itself, with its version and numGlyphs, so it
  // also suits a table the caller did not allocate. Clearing twice does no harm.
  if (!table) return;
  for (uint32_t i = 0; i < table->numTables && table->subtables; ++i) {
    SfntCmapFreeMappings(&table->subtables[i].mappings);
    std::free(table->subtables[i].rawBody);
  }
  std::free(table->subtables);
  table->subtables = nullptr;
  table->numTables = 0;
}

void SfntFreeCmap(CmapTable** table) {
  if (!table || !*table) return;
  SfntCmapClear(*table);
  std::free(*table);
  *table = nullptr;
}

// Reads the raw layer first, then expands each subtable into a mapping list or, for a format that
// is not supported, keeps its raw body. The raw table is only an intermediate and is freed on
// every path.
SfntStatus SfntExtIntCmap(const uint8_t* data, CmapTable** out, int64_t length) {
  if (!out) return SFNT_ERR_BAD_DATA;
  *out = nullptr;
  CmapRawTable* raw = nullptr;
  SfntStatus status = SfntCmapReadRaw(data, &raw, length);
  if (status != SFNT_OK) return status;

  auto* table = static_cast<CmapTable*>(vyrmalloc(sizeof(CmapTable)));
  CmapSubtable* subs = static_cast<CmapSubtable*>(
      vyrmalloc(int32_t(sizeof(CmapSubtable) * (raw->numTables ? raw->numTables : 1))));
  if (!table || !subs) {
    std::free(table);
    std::free(subs);
    SfntCmapFreeRaw(&raw);
    return SFNT_ERR_NO_MEMORY;
  }
  table->version = int16_t(raw->version);
  table->numTables = raw->numTables;
  table->numGlyphs = -1;
  table->subtables = subs;

  SfntStatus warning = SFNT_OK;
  // The budget is shared by the whole table, not granted per subtable: what one subtable expands
  // to is no longer available to the next. This bounds memory when many records point at one large
  // subtable.
  uint64_t budget = SFNT_CMAP_MAX_MAPPINGS;
  for (uint32_t i = 0; i < raw->numTables; ++i) {
    CmapRawSubtable* rs = &raw->subtables[i];
    CmapSubtable* sub = &subs[i];
    sub->platformID = rs->platformID;
    sub->encodingID = rs->encodingID;
    sub->format = rs->format;
    sub->length = rs->length;
    sub->languageID = rs->language;
    SfntStatus s = SfntCmapParseMappings(rs, &sub->mappings, uint32_t(budget));
    // The body changes owner here. Clearing rs->body keeps SfntCmapFreeRaw from freeing bytes that
    // the internal table now holds.
    if (s == SFNT_ERR_UNSUPPORTED) {
      sub->rawBody = static_cast<uint8_t*>(rs->body);
      rs->body = nullptr;
      continue;
    }
    if (SfntFailed(s)) {
      status = s;
      break;
    }
    // A status that is neither OK nor a failure is remembered and the reading goes on. If several
    // occur, the last one is returned.
    if (s != SFNT_OK) warning = s;
    // Cannot wrap, because the parser was given the remaining budget as its limit.
    budget -= uint64_t(sub->mappings.count);
  }
  SfntCmapFreeRaw(&raw);
  if (status != SFNT_OK) {
    SfntFreeCmap(&table);
    return status;
  }
  // Format-14 lists keep their default marks (0xFFFF): they stand for
  // "whatever the base subtable maps", also after the base is edited.
  for (uint32_t i = 0; i < table->numTables; ++i) {
    CmapMappingList& list = table->subtables[i].mappings;
    if (table->subtables[i].format == 14 && list.count > 1)
      std::sort(list.items, list.items + list.count, [](const CmapMapping& a, const CmapMapping& b) {
        // Code comes first, so the selectors of one character lie next to each other; the glyph
        // number decides last and gives a definite order to entries equal in both.
        if (a.code != b.code) return a.code < b.code;
        if (a.varSelector != b.varSelector) return a.varSelector < b.varSelector;
        return a.gid < b.gid;
      });
  }
  *out = table;
  // A warning can be returned together with a valid table in *out, so callers should test with
  // SfntFailed rather than compare with SFNT_OK, or they would lose the table.
  return warning;
}

// The reverse of SfntExtIntCmap: builds a body per subtable, collects them in a temporary raw
// table and lets SfntCmapWriteRaw lay them out.
SfntStatus SfntIntExtCmap(const CmapTable* table, uint8_t** out, uint32_t* length) {
  if (!table || !out || !length) return SFNT_ERR_BAD_DATA;
  auto* raw = static_cast<CmapRawTable*>(vyrmalloc(sizeof(CmapRawTable)));
  if (!raw) return SFNT_ERR_NO_MEMORY;
  raw->subtables = static_cast<CmapRawSubtable*>(
      vyrmalloc(int32_t(sizeof(CmapRawSubtable) * (table->numTables ? table->numTables : 1))));
  if (!raw->subtables) {
    std::free(raw);
    return SFNT_ERR_NO_MEMORY;
  }
  raw->version = uint16_t(table->version);
  raw->numTables = table->numTables;
  SfntStatus status = SFNT_OK;
  for (uint32_t i = 0; i < table->numTables; ++i) {
    CmapRawSubtable* rs = &raw->subtables[i];
    rs->platformID = table->subtables[i].platformID;
    rs->encodingID = table->subtables[i].encodingID;
    rs->format = table->subtables[i].format;
    uint8_t* body = nullptr;
    uint32_t bodyLength = 0;
    status = SfntCmapBuildSubtable(table, int32_t(i), &body, &bodyLength);
    // Here any status other than OK ends the build, including those that reading would pass on as
    // a warning.
    if (status != SFNT_OK) break;
    // From here the raw table owns the body, so the cleanup at the end also covers a failure in
    // the next step.
    rs->body = body;
    status = SfntCmapSetRawLength(rs, bodyLength, table->subtables[i].languageID);
    if (status != SFNT_OK) break;
  }
  if (status == SFNT_OK) status = SfntCmapWriteRaw(raw, out, length);
  SfntCmapFreeRaw(&raw);
  return status;
}

SfntStatus SfntCmapSubtblLength(const CmapTable* table, int32_t index, uint32_t* length) {
  if (!length || !table || index < 0 || index >= table->numTables) return SFNT_ERR_BAD_DATA;
  uint32_t bodyLength = 0;
  // A null body pointer asks the builder for the length alone. The result includes the header, as
  // the subtable's length field does, and *length is left alone on failure.
  SfntStatus s = SfntCmapBuildSubtable(table, index, nullptr, &bodyLength);
  if (s != SFNT_OK) return s;
  *length = bodyLength + SfntCmapHeaderSize(table->subtables[index].format);
  return SFNT_OK;
}

// ---- searches -------------------------------------------------------------------------

namespace {
// A linear scan that makes no demand on the order of the list and returns the lowest matching
// index. A null list or a count of 0 or less gives -1.
template <typename Pred>
int32_t findFirst(int32_t from, int32_t count, const CmapMapping* items, Pred pred) {
  if (!items) return -1;
  for (int32_t i = from < 0 ? 0 : from; i < count; ++i)
    if (pred(items[i])) return i;
  return -1;
}
}  // namespace

int32_t SfntCmapFindGid(uint16_t gid, int32_t count, const CmapMapping* items, int32_t start) {
  // A negative start means no match here, whereas findFirst would begin at 0. To step through the
  // mappings of one glyph, pass the previous result plus 1.
  if (start < 0) return -1;
  return findFirst(start, count, items, [&](const CmapMapping& m) { return m.gid == gid; });
}
int32_t SfntCmapFindCode(uint32_t code, int32_t count, const CmapMapping* items) {
  return findFirst(0, count, items, [&](const CmapMapping& m) { return m.code == code; });
}
int32_t SfntCmapFindVarSel(uint32_t vs, int32_t count, const CmapMapping* items) {
  return findFirst(0, count, items, [&](const CmapMapping& m) { return m.varSelector == vs; });
}
// A format-14 list can hold one code under several selectors, so the code alone would find just
// the first of them.
int32_t SfntCmapFindCodeVarSel(uint32_t code, uint32_t vs, int32_t count, const CmapMapping* items) {
  return findFirst(0, count, items, [&](const CmapMapping& m) { return m.code == code && m.varSelector == vs; });
}
int32_t SfntCmapFindCodeGid(uint32_t code, uint16_t gid, int32_t count, const CmapMapping* items) {
  return findFirst(0, count, items, [&](const CmapMapping& m) { return m.code == code && m.gid == gid; });
}
int32_t SfntCmapFindVarSelGid(uint32_t vs, uint16_t gid, int32_t count, const CmapMapping* items) {
  return findFirst(0, count, items, [&](const CmapMapping& m) { return m.varSelector == vs && m.gid == gid; });
}
int32_t SfntCmapFindCodeVarSelGid(uint32_t code, uint32_t vs, uint16_t gid, int32_t count,
                                  const CmapMapping* items) {
  return findFirst(0, count, items,
                   [&](const CmapMapping& m) { return m.code == code && m.varSelector == vs && m.gid == gid; });
}

// Platform 0 encoding 5 is left out because it marks variation sequences, which are not a plain
// character mapping. On platform 3, encoding 1 covers the BMP and 10 the full range.
bool SfntCmapIsUnicode(uint16_t platformID, uint16_t encodingID) {
  return (platformID == 0 && encodingID < 5) || (platformID == 3 && (encodingID == 1 || encodingID == 10));
}

// Preference among format-4 subtables: (3, 1), then another of platform 3, then the first one met.
// Without a format-4 subtable the result is index 0 whatever its format, so a result of 0 or more
// does not prove format 4. For (1, 0) format 0, (0, 3) format 4, (3, 1) format 4, best moves from
// 0 to 1 to 2.
int32_t SfntCmapFindBmpSubtbl(const CmapTable* table) {
  if (!table || !table->subtables || table->numTables == 0) return -1;
  int32_t best = 0;
  for (int32_t i = 0; i < table->numTables; ++i) {
    const CmapSubtable& b = table->subtables[best];
    // Nothing ranks higher, so the search can stop; the first such subtable wins over later
    // duplicates.
    if (b.platformID == 3 && b.encodingID == 1 && b.format == 4) break;
    if (i == 0) continue;
    const CmapSubtable& c = table->subtables[i];
    if (c.format != 4) continue;
    if (b.format != 4) {
      best = i;
    } else if (c.platformID == 3 && b.platformID != 3) {
      best = i;
    } else if (c.platformID == 3 && b.platformID == 3 && c.encodingID == 1 && b.encodingID != 1) {
      best = i;
    }
  }
  return best;
}

int32_t SfntCmapFindUcs4Subtbl(const CmapTable* table) {
  if (!table || !table->subtables) return -1;
  for (int32_t i = 0; i < table->numTables; ++i) {
    const CmapSubtable& s = table->subtables[i];
    if (s.platformID == 3 && s.encodingID == 10 && s.format == 12) return i;
  }
  return -1;
}

// Chooses the Unicode subtable that default mappings of the format-14 subtable at index refer to.
// Format 12 beats format 4; within a format the lower platform wins, then the higher encoding.
// Given (0, 3) and (3, 1) in format 4 and (3, 10) in format 12, the last is chosen. -1 means that
// index is not format 14 or that no base exists.
int32_t SfntCmapFindUvsBase(const CmapTable* table, int32_t index) {
  if (!table || !table->subtables || index < 0 || index >= table->numTables) return -1;
  if (table->subtables[index].format != 14) return -1;
  int32_t best = -1;
  for (int32_t i = 0; i < table->numTables; ++i) {
    const CmapSubtable& c = table->subtables[i];
    if ((c.format != 4 && c.format != 12) || !SfntCmapIsUnicode(c.platformID, c.encodingID)) continue;
    if (best < 0) {
      best = i;
      continue;
    }
    const CmapSubtable& b = table->subtables[best];
    if (c.format == 12 && b.format != 12) {
      best = i;
    } else if (c.format == b.format &&
               (c.platformID < b.platformID || (c.platformID == b.platformID && c.encodingID > b.encodingID))) {
      best = i;
    }
  }
  return best;
}

// A result of 0 does not tell a missing code or bad index from a code mapped to glyph 0. In a
// format-14 subtable the selector is not considered, and the result may be the default mark
// SFNT_CMAP_DEFAULT_GID.
uint16_t SfntCmapCodeToGid(const CmapTable* table, int32_t index, uint32_t code) {
  if (!table || !table->subtables || index < 0 || index >= table->numTables) return 0;
  const CmapMappingList& list = table->subtables[index].mappings;
  int32_t at = SfntCmapFindCode(code, list.count, list.items);
  return at < 0 ? 0 : list.items[at].gid;
}

void SfntCmapCodesToGids(const CmapTable* table, const uint32_t* codes, int32_t* gids, int32_t count) {
  if (!table || !codes || !gids || count <= 0) return;
  // One subtable answers for the whole call. A code missing from the UCS-4 subtable is not looked
  // up again in the BMP one.
  int32_t index = SfntCmapFindUcs4Subtbl(table);
  if (index < 0) index = SfntCmapFindBmpSubtbl(table);
  if (index < 0) return;
  const CmapMappingList& list = table->subtables[index].mappings;
  for (int32_t i = 0; i < count; ++i) {
    // Only negative entries are filled, so the caller must preset wanted glyphs to a negative
    // value such as -1. With codes 65, 0, 66 and gids -1, -1, 7 only the first is looked up. Codes
    // that are not found keep their negative value.
    if (gids[i] >= 0 || codes[i] == 0) continue;
    int32_t at = SfntCmapFindCode(codes[i], list.count, list.items);
    if (at >= 0) gids[i] = list.items[at].gid;
  }
}

// Has the signature qsort expects. The fields are compared instead of subtracted because a
// difference of two 32-bit language values need not fit an int. Format is not part of the order,
// so subtables differing only there compare as equal.
int SfntCmapCompareSubtables(const void* a, const void* b) {
  const auto* x = static_cast<const CmapSubtable*>(a);
  const auto* y = static_cast<const CmapSubtable*>(b);
  if (x->platformID != y->platformID) return x->platformID < y->platformID ? -1 : 1;
  if (x->encodingID != y->encodingID) return x->encodingID < y->encodingID ? -1 : 1;
  if (x->languageID != y->languageID) return x->languageID < y->languageID ? -1 : 1;
  return 0;
}
