// The naming table ('name'): parse, build and free, record search, merging
// of a pasted table, and the record-array description of its records.
#include "fontlib/name.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fontlib/basics.h"
#include "fontlib/reader.h"

namespace {

// UTF-16 units between file order (big-endian) and host order, either way;
// an odd last byte is copied as it is.
void swapUnits(const uint8_t* __restrict src, uint8_t* __restrict dst, uint32_t bytes) {
  const uint32_t units = bytes / 2;
  if constexpr (std::endian::native == std::endian::little) {
    // Four units at a time: swap the two bytes of every 16-bit lane.
    uint32_t i = 0;
    // In hex, a lane holding 1234 becomes 3412. The masks stop bits from crossing into the
    // neighbouring unit, so one 64-bit word converts four units independently.
    for (; i + 4 <= units; i += 4) {
      uint64_t v;
      // Copying through memcpy lets src and dst have any alignment, which matters because strings
      // in a font file can start at odd addresses.
      std::memcpy(&v, src + 2 * i, 8);
      v = ((v & 0x00FF00FF00FF00FFull) << 8) | ((v >> 8) & 0x00FF00FF00FF00FFull);
      std::memcpy(dst + 2 * i, &v, 8);
    }
    // Handles the zero to three units left over from the blocks of four; 7 units give one block
    // and three single swaps.
    for (; i < units; ++i) {
      dst[2 * i] = src[2 * i + 1];
      dst[2 * i + 1] = src[2 * i];
    }
  } else {
    std::memcpy(dst, src, 2 * size_t(units));
  }
  if (bytes & 1) dst[bytes - 1] = src[bytes - 1];
}

bool isUnicode(const NameRecord& r) { return NameTableIsUnicode(r.platformID, r.encodingID, r.languageID); }

int compareUnsigned(unsigned a, unsigned b) { return a < b ? -1 : (a > b ? 1 : 0); }

// Narrows record-array results to the two failures callers distinguish: lack of memory keeps its
// own code, and any other error becomes bad data.
SfntStatus fromRecArray(int32_t result) {
  if (result == RECARRAY_OK) return SFNT_OK;
  return result == RECARRAY_ERR_NO_MEMORY ? SFNT_ERR_NO_MEMORY : SFNT_ERR_BAD_DATA;
}

}  // namespace

// Accepts a half-built table, so the parser can use it for cleanup. The caller's pointer is
// cleared, which makes a second call harmless.
void SfntFreeName(NameTable** table) {
  if (!table || !*table) return;
  NameTable* t = *table;
  if (t->records)
    for (uint32_t i = 0; i < t->numberOfRecords; ++i) std::free(t->records[i].nameString);
  std::free(t->records);
  std::free(t);
  *table = nullptr;
}

// Checks the header, then the record array, then every string range, and only then allocates. Each
// record gets its own copy of its string, even when several records share bytes in the file. *out
// is written only on success.
SfntStatus SfntExtIntName(const uint8_t* data, NameTable** out, uint32_t length) {
  if (!out) return SFNT_ERR_BAD_DATA;
  SfntReader r(data, length);
  // Too few bytes for the format field counts as a format error, while a header cut off after that
  // field is bad data.
  if (!r.has(0, 2) || r.u16(0) != 0) return SFNT_ERR_NAME_FORMAT;
  if (!r.has(0, 6)) return SFNT_ERR_BAD_DATA;
  const uint16_t count = r.u16(2);
  const uint64_t stringOffset = r.u16(4);
  if (!r.hasArray(6, count, 12)) return SFNT_ERR_BAD_DATA;
  // Every string must lie inside the table before anything is allocated.
  for (uint32_t i = 0; i < count; ++i) {
    const uint64_t rec = 6 + 12ull * i;
    // The sum is done in 64 bits, so two large 16-bit offsets, such as 65535 + 65535, cannot wrap
    // back into range.
    if (!r.has(stringOffset + r.u16(rec + 10), r.u16(rec + 8))) return SFNT_ERR_BAD_DATA;
  }
  NameTable* t = static_cast<NameTable*>(vyrmalloc(sizeof(NameTable)));
  if (!t) return SFNT_ERR_NO_MEMORY;
  if (count) {
    t->records = static_cast<NameRecord*>(vyrmalloc(int32_t(count * sizeof(NameRecord))));
    if (!t->records) {
      SfntFreeName(&t);
      return SFNT_ERR_NO_MEMORY;
    }
  }
  for (uint32_t i = 0; i < count; ++i) {
    const uint64_t rec = 6 + 12ull * i;
    NameRecord& n = t->records[i];
    n.platformID = r.u16(rec);
    n.encodingID = r.u16(rec + 2);
    n.languageID = r.u16(rec + 4);
    n.nameID = r.u16(rec + 6);
    n.length = r.u16(rec + 8);
    if (n.length) {
      n.nameString = static_cast<uint8_t*>(vyrmalloc(n.length));
      if (!n.nameString) {
        SfntFreeName(&t);
        return SFNT_ERR_NO_MEMORY;
      }
      const uint8_t* src = r.data() + stringOffset + r.u16(rec + 10);
      if (isUnicode(n))
        swapUnits(src, n.nameString, n.length);
      else
        std::memcpy(n.nameString, src, n.length);
    }
    // The count follows the records finished so far. If the string of record 3 cannot be
    // allocated, the count is still 3 and SfntFreeName releases strings 0 to 2 without reading
    // unfilled records.
    t->numberOfRecords = uint16_t(i + 1);
  }
  *out = t;
  return SFNT_OK;
}

// Sorts a list of indexes instead of the records, because the input table is const. The same order
// drives the size check, the record loop and the string loop, which keeps each written offset in
// step with its string.
SfntStatus SfntIntExtName(const NameTable* t, uint8_t** out, uint32_t* length) {
  if (!t || !out || !length || (t->numberOfRecords && !t->records)) return SFNT_ERR_BAD_DATA;
  const uint32_t count = t->numberOfRecords;
  std::vector<uint32_t> order(count);
  for (uint32_t i = 0; i < count; ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [t](uint32_t a, uint32_t b) {
    return NameRecordCompare(&t->records[a], &t->records[b]) < 0;
  });
  // stringOffset and every string offset are 16-bit fields.
  const uint64_t stringOffset = 6 + 12ull * count;
  // The strings start right after the records, so this limits the count: 5460 records give 65526,
  // which fits, while 5461 give 65538 and fail.
  if (stringOffset > 0xFFFF) return SFNT_ERR_OFFSET_OVERFLOW;
  uint64_t stringsLength = 0;
  for (uint32_t i : order) {
    const NameRecord& n = t->records[i];
    if (n.length && !n.nameString) return SFNT_ERR_BAD_DATA;
    // Tests where this string starts, before its length is added, so the last string may end
    // beyond 0xFFFF. With strings of 40000 bytes, the second starts at 40000 and passes, and a
    // third would start at 80000 and fail.
    if (stringsLength > 0xFFFF) return SFNT_ERR_OFFSET_OVERFLOW;
    stringsLength += n.length;
  }
  SfntWriter w(size_t(stringOffset + stringsLength));
  w.put16(t->format);
  w.put16(uint16_t(count));
  w.put16(uint16_t(stringOffset));
  uint32_t offset = 0;
  for (uint32_t i : order) {
    const NameRecord& n = t->records[i];
    w.put16(n.platformID);
    w.put16(n.encodingID);
    w.put16(n.languageID);
    w.put16(n.nameID);
    w.put16(n.length);
    w.put16(uint16_t(offset));
    offset += n.length;
  }
  for (uint32_t i : order) {
    const NameRecord& n = t->records[i];
    if (!n.length) continue;
    const size_t at = w.size();
    // The room is added before data() is read, so the destination pointer belongs to the buffer as
    // it stands after growing.
    w.zeros(n.length);
    if (isUnicode(n))
      swapUnits(n.nameString, w.data() + at, n.length);
    else
      std::memcpy(w.data() + at, n.nameString, n.length);
  }
  return w.finish(out, length);
}

bool NameTableIsUnicode(int platformID, int encodingID, int /*languageID*/) {
  if (platformID == 0) return true;
  return platformID == 3 && (encodingID == 1 || encodingID == 10);
}

int NameTableFindRecord(const NameTable* t, int start, int platformID, int encodingID, int languageID,
                        int nameID) {
  // A start equal to the record count gives -1, so a caller can list all matches by passing the
  // previous result plus one until the search ends.
  if (!t || !t->records || start < 0 || start >= t->numberOfRecords) return -1;
  for (int i = start; i < t->numberOfRecords; ++i) {
    const NameRecord& n = t->records[i];
    // The stored IDs are unsigned 16-bit values widened to int, so a stored 0xFFFF compares as
    // 65535 and is not confused with the wildcard -1.
    if ((platformID == -1 || n.platformID == platformID) && (encodingID == -1 || n.encodingID == encodingID) &&
        (languageID == -1 || n.languageID == languageID) && (nameID == -1 || n.nameID == nameID))
      return i;
  }
  return -1;
}

// The first field that differs decides, and later fields count only on a tie. Records with four
// equal IDs compare as 0 whatever their strings hold.
int NameRecordCompare(const void* a, const void* b) {
  const NameRecord* x = static_cast<const NameRecord*>(a);
  const NameRecord* y = static_cast<const NameRecord*>(b);
  if (int c = compareUnsigned(x->platformID, y->platformID)) return c;
  if (int c = compareUnsigned(x->encodingID, y->encodingID)) return c;
  if (int c = compareUnsigned(x->languageID, y->languageID)) return c;
  return compareUnsigned(x->nameID, y->nameID);
}

int NameRecordCompareNameId(const void* a, const void* b) {
  return compareUnsigned(static_cast<const NameRecord*>(a)->nameID, static_cast<const NameRecord*>(b)->nameID);
}

// Without the store flag, describes the current list in desc, including how to reach each record's
// string. With it, writes the count and pointer from desc back into the table; the previous
// pointer is overwritten, not freed, here.
RecArray* NameTableRecordAccessor(void* item, int32_t childIndex, RecArray* desc, int32_t mode) {
  NameTable* t = static_cast<NameTable*>(item);
  if (!t || !desc || childIndex != 0) return nullptr;
  if (mode & RECARRAY_STORE) {
    // Refused before anything is changed, since 65536 narrowed to 16 bits would be stored as 0.
    if (desc->count > 0xFFFF) return nullptr;  // numberOfRecords is 16-bit
    t->numberOfRecords = uint16_t(desc->count);
    t->records = static_cast<NameRecord*>(desc->data);
    return desc;
  }
  return RecArraySet(t->numberOfRecords, t->records, int32_t(sizeof(NameRecord)), NameRecordStringAccessor,
                     NameRecordCompare, NameRecordInitial, desc);
}

// Treats the string as an array of one-byte elements with no children of their own, so the count
// is in bytes, not UTF-16 units.
RecArray* NameRecordStringAccessor(void* item, int32_t childIndex, RecArray* desc, int32_t mode) {
  NameRecord* n = static_cast<NameRecord*>(item);
  if (!n || !desc || childIndex != 0) return nullptr;
  if (mode & RECARRAY_STORE) {
    if (desc->count > 0xFFFF) return nullptr;  // length is 16-bit
    n->length = uint16_t(desc->count);
    n->nameString = static_cast<uint8_t*>(desc->data);
    return desc;
  }
  return RecArraySet(n->length, n->nameString, 1, nullptr, nullptr, nullptr, desc);
}

// Sets just these three fields; nameID, length and the string pointer keep what the item already
// held.
void NameRecordInitial(void* item) {
  NameRecord* n = static_cast<NameRecord*>(item);
  if (!n) return;
  n->platformID = 3;
  n->encodingID = 1;
  n->languageID = 0x409;
}

// The parsed table exists for this call alone and is freed whether or not the merge succeeds. When
// parsing fails, the font's table is left untouched.
SfntStatus NameTableMergeExtInt(const uint8_t* data, uint32_t length, NameTable* table, int mode) {
  if (!table) return SFNT_ERR_BAD_DATA;
  NameTable* pasted = nullptr;
  SfntStatus status = SfntExtIntName(data, &pasted, length);
  if (status != SFNT_OK) return status;
  status = NameTableMergeIntInt(pasted, table, mode);
  SfntFreeName(&pasted);
  return status;
}

// Mode 0 is an error only if the pasted table has records. Mode 1 first removes the clashing
// records, then appends copies of the pasted ones. Both arrays may be reordered, and pointers to
// single records should not be held across the call.
SfntStatus NameTableMergeIntInt(NameTable* pasted, NameTable* table, int mode) {
  if (!pasted || !table) return SFNT_ERR_BAD_DATA;
  if ((pasted->numberOfRecords && !pasted->records) || (table->numberOfRecords && !table->records))
    return SFNT_ERR_BAD_DATA;
  SfntStatus status = SFNT_OK;
  if (pasted->numberOfRecords && mode == 0) {
    status = SFNT_ERR_BAD_DATA;
  } else if (pasted->numberOfRecords && mode == 1) {
    // The bsearch below needs the pasted records in nameID order. This sort replaces any earlier
    // order, which the sorts at the end restore.
    std::qsort(pasted->records, pasted->numberOfRecords, sizeof(NameRecord), NameRecordCompareNameId);
    if (table->numberOfRecords)
      std::qsort(table->records, table->numberOfRecords, sizeof(NameRecord), NameRecordCompareNameId);
    // Drop the font's records of every nameID the pasted table brings. The
    // dropped ones end up behind the kept ones, emptied, until the shrink.
    const uint32_t count = table->numberOfRecords;
    // Kept records slide forward over dropped ones. With nameIDs 1, 2, 2, 4 and a pasted nameID 2,
    // kept ends at 2 and the front holds 1 and 4.
    uint32_t kept = 0;
    for (uint32_t i = 0; i < count; ++i) {
      NameRecord n = table->records[i];
      const bool replaced = std::bsearch(&n, pasted->records, pasted->numberOfRecords, sizeof(NameRecord),
                                         NameRecordCompareNameId) != nullptr;
      if (replaced) {
        std::free(n.nameString);
        continue;
      }
      table->records[kept++] = n;
    }
    // The tail still holds old copies of string pointers that were freed or moved forward. If the
    // shrink fails, the count stays unchanged, and clearing them prevents SfntFreeName from
    // freeing a string twice.
    for (uint32_t i = kept; i < count; ++i) table->records[i] = NameRecord{};
    if (kept < count) {
      void* shrunk = MemInsertDelete(table->records, uint32_t(count * sizeof(NameRecord)),
                                     uint32_t(kept * sizeof(NameRecord)), -int32_t((count - kept) * sizeof(NameRecord)));
      if (!shrunk) {
        status = SFNT_ERR_NO_MEMORY;
      } else {
        table->records = static_cast<NameRecord*>(shrunk);
        table->numberOfRecords = uint16_t(kept);
      }
    }
    if (status == SFNT_OK) {
      // The copy runs twice: with a null block it only reports the size needed, and then it fills
      // a block of that size.
      uint32_t size = 0;
      status = fromRecArray(
          RecArrayChildCopyRange(nullptr, &size, pasted, 0, NameTableRecordAccessor, 0, pasted->numberOfRecords));
      void* block = status == SFNT_OK ? std::malloc(size) : nullptr;
      if (status == SFNT_OK && !block) status = SFNT_ERR_NO_MEMORY;
      if (status == SFNT_OK)
        status = fromRecArray(
            RecArrayChildCopyRange(block, &size, pasted, 0, NameTableRecordAccessor, 0, pasted->numberOfRecords));
      // Inserting at numberOfRecords, which is now the kept count, appends the pasted records. The
      // accessor's store step updates the table's pointer and count.
      if (status == SFNT_OK)
        status = fromRecArray(
            RecArrayChildPaste(table, 0, NameTableRecordAccessor, block, &size, table->numberOfRecords));
      std::free(block);
    }
  }
  // Runs on failure too, because the nameID sorts above may already have changed the order of both
  // tables.
  RecArrayChildSort(pasted, 0, NameTableRecordAccessor);
  RecArrayChildSort(table, 0, NameTableRecordAccessor);
  return status;
}
