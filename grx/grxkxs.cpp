// The repository over a character font file and over blobs: creation from
// the file, numbers and searching by number, sorting, and writing glyphs
// back into a character font file or into a blob concatenation.
#include "grx/grxkxs.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "outline/ikfile.h"
#include "outline/kxbblob.h"
#include "outline/kxs.h"

namespace {

// The top of int32_t. grxNewNumber tests for it before adding one, since one past it would
// overflow.
constexpr int32_t kMaxNumber = 2147483647;
// The glyph count at which grxNewGlyphNumber stops handing out numbers, so the last one it gives
// is 65534.
constexpr int32_t kMaxNumberedGlyphs = 65535;

// Tells targets whose glyphs are known by character number from those known by index. Sorting, new
// numbers and finding a glyph all branch on it.
bool numberedTarget(GRX* g) {
  const uint32_t kind = uint32_t(grxTargetKind(g));
  return kind == GRX_SOURCE_KXS || kind == GRX_SOURCE_BLOBS;
}

// The outline of glyph index to write. *out null with 0: the glyph is a
// character of the file it goes back into and is unchanged there.
int outlineForWriting(GRX* g, int32_t index, bool intoTarget, kxb** out) {
  *out = nullptr;
  // The order of checks matters: a glyph without a valid number is refused before the shortcut for
  // unchanged characters is tried, so it makes the whole write fail with 1.
  const GRXGlyph* e = grxGlyph(g, index);
  if (!e) return 1;
  const int32_t number = grxIndexNumberOrIndex(g, index);
  if (!kxs_char_number_valid(number)) return 1;
  // The shortcut holds only while the glyph's number still equals its key, the number it has in
  // the file. A character with key 5 renumbered to 8 falls through to a full read, because nothing
  // is stored under 8 for it yet. An unedited one with both at 5 yields null, and the caller skips
  // it.
  if (intoTarget && grxIsTarget(g, e->source) && number == e->key) {
    *out = e->edited;
    return 0;
  }
  kxb* b = grxIndexOutline(g, index, 1);
  if (!b) return 1;
  // The outline carries its own character number, and that number goes into the output. It is
  // brought into line with the repository's number here.
  if (kxb_get_char_number(b) != number) kxb_set_char_number(b, number);
  *out = b;
  return 0;
}

// Lets one loop serve both an explicit list and a plain range: without a list, position i stands
// for glyph first + i.
int32_t listed(const int32_t* indices, int32_t first, int32_t i) { return indices ? indices[i] : first + i; }

// The folder part of a path, in a form that can be joined to a new name: "a/b" gives "a", "/b"
// gives "/" and a bare "b" gives ".".
std::string folderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Serialises the listed glyphs (indices, or first + i) into one record.
int writeBlobs(GRX* g, int32_t count, const int32_t* indices, int32_t first, GRXBlobs** out) {
  // Two passes: the first serialises without a buffer just to add up the lengths, the second fills
  // one block of exactly that size. Both must visit the same glyphs in the same order.
  int64_t total = 0;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t index = listed(indices, first, i);
    kxb* b = nullptr;
    if (int s = outlineForWriting(g, index, false, &b)) return s;
    int64_t len = 0;
    const int s = kxb_serialize(b, nullptr, &len);
    grxIndexReleaseOutline(g, index, &b);
    if (s) return s;
    total += len;
  }
  // With a total of 0 the record is still made, with null bytes and length 0, so an empty
  // selection succeeds.
  auto* record = static_cast<GRXBlobs*>(std::calloc(1, sizeof(GRXBlobs)));
  if (!record) return 1;
  if (total > 0) {
    record->bytes = static_cast<uint8_t*>(std::malloc(size_t(total)));
    if (!record->bytes) {
      std::free(record);
      return 1;
    }
  }
  int64_t at = 0;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t index = listed(indices, first, i);
    kxb* b = nullptr;
    int s = outlineForWriting(g, index, false, &b);
    // Goes in as the room left in the block and comes back as the bytes used, which then move the
    // write position on.
    int64_t len = total - at;
    if (!s) s = kxb_serialize(b, record->bytes + at, &len);
    grxIndexReleaseOutline(g, index, &b);
    // The record reaches the caller only once it is complete, so a failure in the middle frees
    // both blocks here and leaves *out null.
    if (s) {
      std::free(record->bytes);
      std::free(record);
      return s;
    }
    at += len;
  }
  record->length = at;
  *out = record;
  return 0;
}

}  // namespace

int grxCreateFromKxs(const char* path, int mode, GRX** out) {
  if (!out) return 1;
  *out = nullptr;
  GRX* g = grxNew();
  if (!g) return 1;
  kxs* file = kxs_new(0);
  if (!file) {
    grxFree(&g);
    return 1;
  }
  // Until grxAddSource succeeds the file handle belongs to this function and is deleted by hand.
  // After that, the failure paths free only the repository.
  if (int s = kxs_open(file, path, nullptr, mode)) {
    kxs_delete(&file);
    grxFree(&g);
    return s;
  }
  if (grxAddSource(g, file, GRX_SOURCE_KXS)) {
    kxs_delete(&file);
    grxFree(&g);
    return 1;
  }
  int32_t* numbers = nullptr;
  int32_t n = 0;
  int status = kxs_char_numbers(file, 0, &numbers, &n);
  if (!status && n > 0) status = grxInsertGlyphs(g, 0, n);
  // The entries go onto sources[0], the file just added to a new repository. Every negative number
  // is stored as -1.
  if (!status)
    for (int32_t i = 0; i < n; ++i) grxInitGlyph(&g->glyphs[i], &g->sources[0], numbers[i] < 0 ? -1 : numbers[i]);
  std::free(numbers);
  // Sorting with unique set also records the sort state, which lets grxFindNumber use its binary
  // search.
  if (!status) status = grxSort(g, 1);
  if (status) {
    grxFree(&g);
    return status;
  }
  *out = g;
  return 0;
}

namespace {

// grxKxsFontWrite naming the file by shown (the path a new file will have).
int writeCharacters(GRX* g, int32_t count, const int32_t* indices, kxs* file, const char* shown) {
  if (!g || !file) return 1;
  // Without a list the count passed in is ignored and every glyph is written, which is why callers
  // can pass 0.
  if (!indices) count = grxGlyphCount(g);
  if (count <= 0) return 0;
  // Decided by handle, not by path. For a file being built anew this is false, so unchanged
  // characters are written too instead of being skipped.
  const bool intoTarget = file == grxTargetKxs(g);
  // Renumbered characters of the file are read before anything is written:
  // a glyph written under a new number may replace a character that another
  // renumbered glyph still has to read (two numbers swapped).
  std::vector<kxb*> early;
  // A slot is a position in the list, so it has to be mapped back to its glyph index before
  // release.
  auto releaseEarly = [&]() {
    for (size_t i = 0; i < early.size(); ++i) grxIndexReleaseOutline(g, listed(indices, 0, int32_t(i)), &early[i]);
  };
  if (intoTarget) {
    // One slot per listed position, null where nothing was read early. The writing loop looks its
    // outline up by the same i.
    early.assign(size_t(count), nullptr);
    for (int32_t i = 0; i < count; ++i) {
      const int32_t index = listed(indices, 0, i);
      const GRXGlyph* e = grxGlyph(g, index);
      // Only glyphs that still depend on a character stored in the target file need the early
      // read. An edited glyph has its outline in memory, and one from another source is not
      // touched by writes to this file.
      if (!e || e->edited || !grxIsTarget(g, e->source) || e->key <= 0) continue;
      const int32_t number = grxIndexNumberOrIndex(g, index);
      if (kxs_char_number_valid(number) && number != e->key) {
        if (int s = outlineForWriting(g, index, true, &early[size_t(i)])) {
          releaseEarly();
          return s;
        }
      }
    }
  }
  int status = 0;
  for (int32_t i = 0; i < count && status == 0; ++i) {
    const int32_t index = listed(indices, 0, i);
    kxb* b = nullptr;
    if (!early.empty() && early[size_t(i)]) {
      b = early[size_t(i)];
      // Ownership moves to b, which is released after the write. Clearing the slot keeps
      // releaseEarly from releasing the same outline again.
      early[size_t(i)] = nullptr;
    } else {
      status = outlineForWriting(g, index, intoTarget, &b);
    }
    // A null outline with status 0 is a character already in the file unchanged, so the loop goes
    // on. An error ends it through the loop condition.
    if (status || !b) continue;
    status = kxs_write_char(file, b);
    if (!status)
      std::printf("grxKxsFontWrite() : character %ld written to font file \"%s\".\n", long(kxb_get_char_number(b)),
                  shown);
    grxIndexReleaseOutline(g, index, &b);
  }
  // Frees the outlines that were read early but not reached because a write failed.
  releaseEarly();
  return status;
}

}  // namespace

int grxKxsFontWrite(GRX* g, int32_t count, const int32_t* indices, kxs* file) {
  return writeCharacters(g, count, indices, file, kxs_get_path(file));
}

int grxDeleteObsolete(GRX* g, kxs* file) {
  if (!g || !file) return 1;
  int32_t* list = nullptr;
  int32_t count = 0;
  // The list is sorted because it is handed to kxs_delete_obsolete as the set of numbers to keep.
  // A failure to build it must stop here, before anything is deleted.
  if (grxNumberList(g, 1, &list, &count)) return 1;
  const int status = kxs_delete_obsolete(file, list, count);
  std::free(list);
  return status;
}

int grxKxsFontWriteFile(GRX* g, const char* path) {
  if (!g) return 1;
  kxs* target = grxTargetKxs(g);
  const char* own = kxs_get_path(target);
  // Saving in place writes only changed characters, then deletes those no glyph has, then flushes.
  // The first failing step stops the rest, so nothing is deleted after a failed write.
  if (!path || (own && std::strcmp(path, own) == 0)) {
    if (!target) return 1;
    int status = grxKxsFontWrite(g, 0, nullptr, target);
    if (!status) status = grxDeleteObsolete(g, target);
    if (!status) status = kxs_flush(target);
    return status;
  }
  // The new file is built under its own name in a private folder beside the
  // path and renamed over it when complete, so a failed write leaves
  // whatever the path held.
  const std::string destination = path;
  std::string folder = folderOf(destination) + "/.grx-XXXXXX";
  // mkdtemp replaces the six X's in the string itself, so folder names the real directory
  // afterwards. Being beside the destination keeps it on the same file system, which rename needs.
  if (!mkdtemp(folder.data())) return IKF_WRITE_ERROR;
  // The final name is kept, suffix included, because the file's format is taken from its suffix.
  const std::string temporary = folder + "/" + nameOf(destination);
  kxs* file = kxs_new(0);
  int status = file ? kxs_open(file, temporary.c_str(), nullptr, 1) : 1;
  if (!status) status = kxs_copy_header(file, target);
  if (!status) status = writeCharacters(g, 0, nullptr, file, path);
  if (!status) status = grxDeleteObsolete(g, file);
  if (!status) status = kxs_flush(file);
  // The handle is given up before the rename, on success and on failure alike.
  kxs_delete(&file);
  if (!status && std::rename(temporary.c_str(), destination.c_str()) != 0) status = IKF_WRITE_ERROR;
  // After a successful rename there is nothing left under this name and the call has no effect.
  // After a failure it removes the partial file, without which rmdir would find the folder not
  // empty.
  unlink(temporary.c_str());
  rmdir(folder.c_str());
  return status;
}

int grxNumberList(GRX* g, int sort, int32_t** list, int32_t* count) {
  if (!list || !count) return 1;
  *list = nullptr;
  *count = 0;
  const int32_t n = grxGlyphCount(g);
  // An empty repository counts as success with a null list, so callers must go by the count.
  if (n == 0) return 0;
  auto* numbers = static_cast<int32_t*>(std::malloc(sizeof(int32_t) * size_t(n)));
  if (!numbers) return 1;
  for (int32_t i = 0; i < n; ++i) numbers[i] = grxIndexNumberOrIndex(g, i);
  // Puts valid numbers first in ascending order and the rest behind them, the order grxNewNumber
  // relies on when it trims the tail.
  if (sort) std::qsort(numbers, size_t(n), sizeof(int32_t), kxs_compare_numbers);
  *list = numbers;
  *count = n;
  return 0;
}

int32_t grxNewNumber(GRX* g) {
  int32_t* list = nullptr;
  int32_t n = 0;
  if (grxNumberList(g, 1, &list, &n)) return 1;
  while (n > 0 && !kxs_char_number_valid(list[n - 1])) --n;
  int32_t result = 1;
  // Normally one past the highest number: 3, 7, 9 gives 10. With no valid numbers the result stays
  // 1.
  if (n > 0 && list[n - 1] != kMaxNumber) {
    result = list[n - 1] + 1;
  } else {
    // With the top number taken, the lowest gap is used: for 1, 2, 4 and the maximum, the result
    // climbs to 3 and the loop stops at 4. A repeated number is below the result by then and
    // changes nothing.
    for (int32_t i = 0; i < n; ++i) {
      if (list[i] == result) ++result;
      else if (list[i] > result) break;
    }
  }
  std::free(list);
  return result;
}

int32_t grxNewGlyphNumber(GRX* g) {
  if (numberedTarget(g)) return grxNewNumber(g);
  const uint32_t kind = uint32_t(grxTargetKind(g));
  // A range test, so it depends on the order of the source kind constants. These targets number
  // glyphs by index, so the next number is the present count.
  if (kind >= GRX_SOURCE_GLYF && kind <= GRX_SOURCE_CID) {
    const int32_t n = grxGlyphCount(g);
    return n < kMaxNumberedGlyphs ? n : -1;
  }
  return -1;
}

int32_t grxFindNumber(GRX* g, int32_t start, int backwards, int32_t number) {
  const int32_t n = grxGlyphCount(g);
  if (number < 0 || n == 0) return -1;
  // No glyph has number 0: the binary search would meet the unnumbered ones.
  if (number > 0 && grxTestSortState(g, GRX_SORTED | GRX_UNIQUE, 1)) {
    // A throwaway entry that carries only the number sought, so the search uses the same
    // comparison as the list's order. The start index and direction play no part here, as a unique
    // list has one match at most.
    GRXGlyph key;
    grxInitGlyph(&key, grxTarget(g), number);
    int32_t lo = 0, hi = n - 1;
    while (lo <= hi) {
      const int32_t mid = lo + (hi - lo) / 2;
      const int c = grxCompareNumbers(&g->glyphs[mid], &key);
      if (c == 0) return mid;
      if (c < 0) lo = mid + 1;
      else hi = mid - 1;
    }
    std::printf("*** binary search for VYR number %ld failed ***\n", long(number));
  }
  if (backwards) {
    // A start outside the list means the last entry here. The forward search below treats a
    // negative start as the first entry, but finds nothing from a start past the end.
    for (int32_t i = start < 0 || start >= n ? n - 1 : start; i >= 0; --i)
      if (grxIndexNumber(&g->glyphs[i]) == number) return i;
    return -1;
  }
  if (start >= n) return -1;
  for (int32_t i = start < 0 ? 0 : start; i < n; ++i)
    if (grxIndexNumber(&g->glyphs[i]) == number) return i;
  return -1;
}

int32_t grxFindGlyph(GRX* g, int32_t number) {
  // Searching backwards from the end returns the last match, the same entry that grxSort would
  // keep from a run of equal numbers.
  if (numberedTarget(g)) return grxFindNumber(g, -1, 1, number);
  const uint32_t kind = uint32_t(grxTargetKind(g));
  if (kind >= GRX_SOURCE_GLYF && kind <= GRX_SOURCE_CID) return number >= 0 && number < grxGlyphCount(g) ? number : -1;
  return -1;
}

int grxSort(GRX* g, int unique) {
  if (!g) return 1;
  // Nothing to do when the list is already in order. If unique is asked for, being sorted is not
  // enough and the runs must still be thinned out.
  if (grxTestSortState(g, GRX_SORTED, 1) && (!unique || grxTestSortState(g, GRX_UNIQUE, 1))) return 0;
  const uint32_t kind = uint32_t(grxTargetKind(g));
  if (!numberedTarget(g)) {
    if (kind == GRX_SOURCE_GLYF)
      std::printf("GRX glyph list sorting not supported for OpenType 'glyf' table target font.\n");
    else if (kind == GRX_SOURCE_CFF || kind == GRX_SOURCE_CID)
      std::printf("GRX glyph list sorting not supported for OpenType 'CFF ' table target font.\n");
    else
      std::printf("GRX glyph list sorting not supported for undefined target font.\n");
    return 1;
  }
  // A stable sort leaves entries that compare equal in their earlier order, so which one ends up
  // last in a run is predictable.
  std::stable_sort(g->glyphs, g->glyphs + g->glyphCount,
                   [](const GRXGlyph& a, const GRXGlyph& b) { return grxCompareEntries(&a, &b) < 0; });
  if (unique && g->glyphCount > 1) {
    // Each run of one number keeps its last entry (the edited one, or the
    // one from the highest source kind); glyphs without a number all stay.
    uint32_t kept = 0;
    for (uint32_t i = 0; i < g->glyphCount; ++i) {
      GRXGlyph& e = g->glyphs[i];
      // Looks only at the next entry, which is still in place because kept never passes i. Numbers
      // 4, 4, 4, 9 drop the first two entries and leave the third 4 and the 9 in slots 0 and 1.
      const bool superseded = i + 1 < g->glyphCount && grxIndexNumber(&e) > 0 &&
                              grxCompareNumbers(&e, &g->glyphs[i + 1]) == 0;
      if (superseded) {
        std::free(e.name);
        e.name = nullptr;
        kxb_delete(&e.edited);
        continue;
      }
      // A plain copy that moves the name and edited outline along with the entry. The old slot
      // must not be freed: it is overwritten later or lies beyond the new count.
      if (kept != i) g->glyphs[kept] = e;
      ++kept;
    }
    g->glyphCount = kept;
  }
  grxUpdateSortState(g);
  return 0;
}

int grxAddBlobs(GRX* g, int32_t index, uint8_t* bytes, int64_t length, int copy) {
  // When copy is 0 the bytes belong to this function from the moment of the call, so even a
  // refused argument frees them.
  if (!g || length < 0 || (!bytes && length > 0)) {
    if (!copy) std::free(bytes);
    return 1;
  }
  uint8_t* owned = bytes;
  if (copy) {
    owned = length > 0 ? static_cast<uint8_t*>(std::malloc(size_t(length))) : nullptr;
    if (length > 0 && !owned) return 1;
    if (length > 0) std::memcpy(owned, bytes, size_t(length));
  }
  auto* record = static_cast<GRXBlobs*>(std::calloc(1, sizeof(GRXBlobs)));
  if (!record) {
    std::free(owned);
    return 1;
  }
  record->bytes = owned;
  record->length = length;
  const int32_t n = kxb_blob_count(owned, length);
  // Bytes without a blob add no source and no entries, and count as success.
  if (n == 0) {
    std::free(owned);
    std::free(record);
    return 0;
  }
  if (grxAddSource(g, record, GRX_SOURCE_BLOBS)) {
    std::free(owned);
    std::free(record);
    return 1;
  }
  const int32_t count = grxGlyphCount(g);
  // A negative index appends. With 4 glyphs, an index of 9 is also brought down to 4.
  const int32_t at = index < 0 ? count : std::min(index, count);
  if (grxInsertGlyphs(g, at, n)) {
    // Takes the source just added off the list again, because its record is freed next and the
    // repository would be left pointing to it.
    --g->sourceCount;
    std::free(owned);
    std::free(record);
    return 1;
  }
  GRXSource* source = &g->sources[g->sourceCount - 1];
  const uint8_t* p = owned;
  int64_t remaining = length;
  for (int32_t i = 0; i < n; ++i) {
    int32_t points = 0, number = -1;
    int64_t l = remaining;
    kxb_blob_header(&points, nullptr, &number, nullptr, nullptr, nullptr, nullptr, nullptr, p, &l);
    grxInitGlyph(&g->glyphs[at + i], source, number);
    // A blob is a fixed header and 10 bytes per point, so one with 3 points moves the position on
    // by the header and 30 bytes.
    const int64_t step = KXB_BLOB_HEADER + 10 * int64_t(points);
    p += step;
    remaining -= step;
  }
  grxUpdateSortState(g);
  return 0;
}

int grxWriteBlobs(GRX* g, int32_t count, const int32_t* indices, GRXBlobs** out) {
  if (!g || !out) return 1;
  *out = nullptr;
  if (!indices) count = grxGlyphCount(g);
  if (count < 0) return 1;
  return writeBlobs(g, count, indices, 0, out);
}

int grxWriteBlobRange(GRX* g, int32_t first, int32_t last, GRXBlobs** out) {
  if (!g || !out) return 1;
  *out = nullptr;
  // Brings first and last into the glyph range and gives the number of glyphs between them. For an
  // empty range first is not used.
  const int32_t n = grxNormaliseRange(grxGlyphCount(g), &first, &last);
  return writeBlobs(g, n, nullptr, n ? first : 0, out);
}

namespace {

// The result is unsigned; bearings are cast to int16_t by the caller, so bytes FF 9C read as 65436
// and become -100.
uint16_t be16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }

int checkMetrics(const uint8_t* table, uint32_t length, int32_t n) {
  if (!table) return 0;
  if (length & 1) return 1;
  const int64_t words = length / 2;
  // A table holds some long metrics of two words, then one word for each remaining glyph, so its
  // words are the glyph count plus the number of longs. For 5 glyphs that allows 6 to 10 words; at
  // least one long metric is needed.
  if (words <= n || words > 2 * int64_t(n)) return 2;
  return 0;
}

void applyMetrics(GRX* g, const uint8_t* table, uint32_t length, bool vertical) {
  if (!table) return;
  const int32_t n = grxGlyphCount(g);
  // The number of long metrics, found from the length alone: 7 words for 5 glyphs give 2 longs and
  // 3 lone bearings. This relies on checkMetrics having passed the table.
  const int32_t longs = int32_t(length / 2 - uint32_t(n));
  // Lives outside the loop on purpose: glyphs after the last long metric take over its advance.
  uint16_t advance = 0;
  for (int32_t i = 0; i < n; ++i) {
    int16_t bearing;
    if (i < longs) {
      advance = be16(table + 4 * size_t(i));
      bearing = int16_t(be16(table + 4 * size_t(i) + 2));
    } else {
      // The lone bearings start behind the longs. With 2 longs, glyph 3 is read at byte 8 + 2 =
      // 10.
      bearing = int16_t(be16(table + 4 * size_t(longs) + 2 * size_t(i - longs)));
    }
    GRXGlyph& e = g->glyphs[i];
    if (vertical) {
      e.advanceHeight = advance;
      e.tsb = bearing;
    } else {
      e.advanceWidth = advance;
      e.lsb = bearing;
    }
  }
}

}  // namespace

int grxSetMetricsFromTables(GRX* g, const uint8_t* hmtx, uint32_t hmtxLength, const uint8_t* vmtx,
                            uint32_t vmtxLength) {
  if (!g) return 1;
  const int32_t n = grxGlyphCount(g);
  // Both tables are checked before either is applied, so a bad vertical table leaves the
  // horizontal metrics as they were too.
  if (int s = checkMetrics(hmtx, hmtxLength, n)) return s;
  if (int s = checkMetrics(vmtx, vmtxLength, n)) return s;
  applyMetrics(g, hmtx, hmtxLength, false);
  applyMetrics(g, vmtx, vmtxLength, true);
  return 0;
}
