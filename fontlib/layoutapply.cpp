// Glyph buffer of the lookup preview and the five apply routines. Lists are
// searched through a key index built on first use (sorted keys with the
// first list position of each), so applying a lookup to a long string costs
// a binary search per glyph, not a scan of the list.
#include "fontlib/layoutapply.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "fontlib/basics.h"

// Applies single, pair, multiple and ligature lookups to a growable glyph string. An apply routine
// validates the buffer and index, reads the glyph there, finds a list entry for it and then
// changes slots, adding to the positions or replacing, inserting and deleting glyphs. The entry is
// found through an index that buildIndex makes, findKey searches and the list keeps in its lookup
// member. That index reflects the entries as they were when it was built, so code that changes a
// list must release it with LayoutKeyIndexFree before the next search. When an index cannot be
// built, the routines scan and give the same answers.
struct LayoutKeyIndex {
  uint32_t count;
  uint64_t* keys;  // key << 32 | list position, ascending
  // The keys whose key >> probeShift is p stand at keys[start[p]] up to
  // keys[start[p + 1]], for p below probeLimit: a glyph no entry lists
  // (most glyphs, for most subtables) is turned away without a search, and
  // the others are searched among their own keys only.
  uint32_t probeShift;
  uint32_t probeLimit;
  // Has probeLimit + 1 cells, the last equal to count, so start[p + 1] can be read for the highest
  // valid p too.
  uint32_t* start;
};

// Also releases a half-built index: buildIndex calls it when either array may be null, which free
// accepts. The cell becomes null, so the next search builds the index anew.
void LayoutKeyIndexFree(LayoutKeyIndex** index) {
  if (!index || !*index) return;
  std::free((*index)->keys);
  std::free((*index)->start);
  std::free(*index);
  *index = nullptr;
}

namespace {

// Builds an index over count entries with key(i), grouped by key >>
// probeShift; null when out of memory (the callers then scan).
template <class Key>
LayoutKeyIndex* buildIndex(uint32_t count, Key&& key, uint32_t probeShift = 0) {
  // Zero-filled, so that start is null rather than garbage if the index has to be released early.
  auto* index = static_cast<LayoutKeyIndex*>(std::calloc(1, sizeof(LayoutKeyIndex)));
  if (!index) return nullptr;
  // At least one element is requested, because malloc of zero bytes may return null and an empty
  // list would then look like a failed allocation.
  index->keys = static_cast<uint64_t*>(std::malloc(sizeof(uint64_t) * (count ? count : 1)));
  uint32_t limit = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t k = key(i);
    // With the position in the low half, plain integer order sorts by key and then by list
    // position, so the first of several equal keys is the earliest entry.
    if (index->keys) index->keys[i] = uint64_t(k) << 32 | i;
    limit = std::max(limit, (k >> probeShift) + 1);
  }
  index->start = static_cast<uint32_t*>(std::malloc(sizeof(uint32_t) * (uint64_t(limit) + 1)));
  if (!index->keys || !index->start) {
    LayoutKeyIndexFree(&index);
    return nullptr;
  }
  std::sort(index->keys, index->keys + count);
  uint32_t at = 0;
  // start[p] becomes the number of keys whose group is below p. Keys 5, 3, 5 with shift 0 sort to
  // 3, 5, 5 and give limit 6 and start 0 0 0 0 1 1 3: group 5 spans 1 to 3, while group 4 spans 1
  // to 1 and is empty.
  for (uint32_t p = 0; p <= limit; ++p) {
    while (at < count && (uint32_t(index->keys[at] >> 32) >> probeShift) < p) ++at;
    index->start[p] = at;
  }
  index->count = count;
  index->probeShift = probeShift;
  index->probeLimit = limit;
  return index;
}

// The first list position at or after 'from' whose key is k, or -1.
int64_t findKey(const LayoutKeyIndex* index, uint32_t k, uint32_t from = 0) {
  const uint32_t probe = k >> index->probeShift;
  // Must come before start is read: a key above the highest one listed has no cell there.
  if (probe >= index->probeLimit) return -1;
  const uint64_t* first = index->keys + index->start[probe];
  const uint64_t* last = index->keys + index->start[probe + 1];
  if (first == last) return -1;
  // The smallest packed value that can still answer. If key 50 stands at list positions 3 and 8, a
  // search from 4 skips the first and returns 8.
  const uint64_t want = uint64_t(k) << 32 | from;
  const uint64_t* it = std::lower_bound(first, last, want);
  // The group may hold other keys when probeShift is not 0, and the key may have no position left
  // at or after 'from', so the hit has to be compared with k.
  if (it == last || (*it >> 32) != k) return -1;
  return int64_t(*it & 0xFFFFFFFFu);
}

}  // namespace

// ---- glyph buffer ------------------------------------------------------------------------------

GlyphBuffer* GlyphBufferNew() {
  auto* b = static_cast<GlyphBuffer*>(vyrmalloc(sizeof(GlyphBuffer)));
  if (!b) return nullptr;
  b->glyphs = static_cast<GlyphSlot*>(vyrmalloc(int32_t(256 * sizeof(GlyphSlot))));
  // If the slot array cannot be had, the buffer is still returned with capacity 0, and
  // GlyphBufferReserve can give it slots later.
  b->capacity = b->glyphs ? 256 : 0;
  return b;
}

void GlyphBufferDelete(GlyphBuffer** buffer) {
  if (!buffer || !*buffer) return;
  std::free((*buffer)->glyphs);
  std::free(*buffer);
  *buffer = nullptr;
}

// The other buffer functions rely on this check before they touch glyphs: a state of 0 means start
// <= end <= capacity.
int GlyphBufferState(const GlyphBuffer* b) {
  if (!b) return 1;
  if (b->end > b->capacity) return 2;
  if (b->start > b->end) return 3;
  return 0;
}

int GlyphBufferIndexState(const GlyphBuffer* b, int32_t index) {
  const int s = GlyphBufferState(b);
  if (s) return s;
  // The sum is taken in 64 bits so it cannot wrap. A negative index turns into a value of at least
  // 2147483648, which is above any end that GlyphBufferReserve allows, and so gives 4.
  return uint64_t(b->start) + uint32_t(index) < b->end ? 0 : 4;
}

uint32_t GlyphBufferLength(const GlyphBuffer* b) { return GlyphBufferState(b) ? 0 : b->end - b->start; }

// Reports nothing: on failure the old array and capacity stand, so callers must compare capacity
// with what they asked for. Success may move the array, which makes pointers and references to
// slots stale.
void GlyphBufferReserve(GlyphBuffer* b, uint64_t slots) {
  if (!b || slots <= b->capacity) return;
  // Sizes in 64 bits: a count that cannot be held changes nothing.
  if (slots > (uint64_t(1) << 31) / sizeof(GlyphSlot)) return;
  auto* grown = static_cast<GlyphSlot*>(vyrmalloc(int32_t(slots * sizeof(GlyphSlot))));
  if (!grown) return;
  if (b->glyphs && b->capacity) std::memcpy(grown, b->glyphs, sizeof(GlyphSlot) * b->capacity);
  std::free(b->glyphs);
  b->glyphs = grown;
  b->capacity = uint32_t(slots);
}

// Returns the length reached, which is smaller than requested when the buffer could not grow:
// asking for 300 with 256 slots and no memory gives 256. Slots gained are not initialised here.
uint32_t GlyphBufferSetLength(GlyphBuffer* b, uint32_t length) {
  if (GlyphBufferState(b)) return 0;
  const uint64_t want = uint64_t(b->start) + length;
  GlyphBufferReserve(b, want);
  b->end = uint32_t(std::min<uint64_t>(want, b->capacity));
  return b->end - b->start;
}

// Opens or closes a gap at the index by moving the tail. The result equals count on success, so
// callers compare the two; a count of 0 is thereby a success that changes nothing.
int32_t GlyphBufferInsert(GlyphBuffer* b, int32_t index, int32_t count) {
  if (GlyphBufferIndexState(b, index) || count == 0) return 0;
  const uint64_t at = uint64_t(b->start) + uint32_t(index);
  if (count > 0) {
    const uint64_t end = uint64_t(b->end) + uint32_t(count);
    GlyphBufferReserve(b, end);
    if (b->capacity < end) return 0;
    // memmove, since source and destination may overlap. The gap is not cleared: inserting 2 at
    // index 1 of A B C gives A B C B C, and the caller has to fill slots 1 and 2.
    std::memmove(&b->glyphs[at + uint32_t(count)], &b->glyphs[at], sizeof(GlyphSlot) * (b->end - at));
    b->end = uint32_t(end);
    return count;
  }
  // Negated in 64 bits, because the lowest int32_t has no positive counterpart in 32 bits.
  const uint64_t d = uint64_t(-int64_t(count));
  // A deletion reaching past the end is refused as a whole, not shortened.
  if (at + d > b->end) return 0;
  std::memmove(&b->glyphs[at], &b->glyphs[at + d], sizeof(GlyphSlot) * (b->end - at - d));
  b->end -= uint32_t(d);
  return count;
}

// The -1 for a bad index lets callers probe past the end, as the ligature match does.
int32_t GlyphBufferGetGid(const GlyphBuffer* b, int32_t index) {
  if (GlyphBufferIndexState(b, index)) return -1;
  return b->glyphs[b->start + uint32_t(index)].GID;
}

// Stores the value unmasked and ignores a bad index. Only the glyph changes; the slot keeps its
// position values.
void GlyphBufferSetGid(GlyphBuffer* b, int32_t index, int32_t gid) {
  if (GlyphBufferIndexState(b, index)) return;
  b->glyphs[b->start + uint32_t(index)].GID = gid;
}

// Each output pointer may be null; a bad index yields zeros.
void GlyphBufferGetPosition(const GlyphBuffer* b, int32_t index, int16_t* xp, int16_t* yp, int16_t* xa, int16_t* ya) {
  const bool ok = GlyphBufferIndexState(b, index) == 0;
  const GlyphSlot* s = ok ? &b->glyphs[b->start + uint32_t(index)] : nullptr;
  if (xp) *xp = s ? s->XPlacement : 0;
  if (yp) *yp = s ? s->YPlacement : 0;
  if (xa) *xa = s ? s->XAdvance : 0;
  if (ya) *ya = s ? s->YAdvance : 0;
}

void GlyphBufferSetPosition(GlyphBuffer* b, int32_t index, int16_t xp, int16_t yp, int16_t xa, int16_t ya) {
  if (GlyphBufferIndexState(b, index)) return;
  GlyphSlot& s = b->glyphs[b->start + uint32_t(index)];
  s.XPlacement = xp;
  s.YPlacement = yp;
  s.XAdvance = xa;
  s.YAdvance = ya;
}

// ---- list searches --------------------------------------------------------------------------------

int LayoutIndexListFind(LayoutIndexList* list, int32_t gid) {
  if (!list || !list->items) return -1;
  // Built at most once while it succeeds; after a failure lookup stays null and the next call
  // tries again.
  if (!list->lookup) list->lookup = buildIndex(list->count, [&](uint32_t i) { return list->items[i]; });
  if (!list->lookup) {
    for (uint32_t i = 0; i < list->count; ++i)
      if (int32_t(list->items[i]) == gid) return int(i);
    return -1;
  }
  // Without this test a negative gid would be converted to a large unsigned key.
  if (gid < 0 || gid > 0xFFFF) return -1;
  return int(findKey(list->lookup, uint32_t(gid)));
}

int LayoutIndexListListClass(LayoutIndexListList* classes, LayoutIndexList* coverage, int32_t gid) {
  // Only a given coverage can produce -1. A glyph that is covered but in no class list, or any
  // glyph when there are no lists, has class 0.
  if (coverage && LayoutIndexListFind(coverage, gid) < 0) return -1;
  if (!classes || !classes->lists || gid < 0 || gid > 0xFFFF) return 0;
  if (!classes->lookup) {
    // One key per (glyph, class) of the lists from 1; the smallest class wins.
    uint32_t total = 0;
    for (uint32_t c = 1; c < classes->count; ++c) total += classes->lists[c].count;
    uint32_t* gids = static_cast<uint32_t*>(std::malloc(sizeof(uint32_t) * (total ? total : 1)));
    uint32_t* cls = static_cast<uint32_t*>(std::malloc(sizeof(uint32_t) * (total ? total : 1)));
    if (gids && cls) {
      uint32_t k = 0;
      for (uint32_t c = 1; c < classes->count; ++c)
        for (uint32_t i = 0; i < classes->lists[c].count; ++i, ++k) {
          // The two arrays flatten the lists in class order: entry k is glyph gids[k] in class
          // cls[k].
          gids[k] = classes->lists[c].items[i];
          cls[k] = c;
        }
      // Keys hold the class in place of the position, so the first key is the smallest class.
      classes->lookup = buildIndex(total, [&](uint32_t i) { return gids[i]; });
      if (classes->lookup)
        for (uint32_t i = 0; i < total; ++i) {
          // The low half still holds k here and is exchanged for the class. The glyph half is
          // untouched, so the start cells stay valid. A glyph 40 in classes 2 and 5 ends with the
          // low halves 2 and 5, and findKey returns 2.
          const uint64_t key = classes->lookup->keys[i];
          classes->lookup->keys[i] = (key & ~uint64_t(0xFFFFFFFFu)) | cls[key & 0xFFFFFFFFu];
        }
      if (classes->lookup) std::sort(classes->lookup->keys, classes->lookup->keys + total);
    }
    std::free(gids);
    std::free(cls);
    if (!classes->lookup) {
      for (uint32_t c = 1; c < classes->count; ++c)
        for (uint32_t i = 0; i < classes->lists[c].count; ++i)
          if (classes->lists[c].items[i] == gid) return int(c);
      return 0;
    }
  }
  const int64_t c = findKey(classes->lookup, uint32_t(gid));
  return c < 0 ? 0 : int(c);
}

// ---- apply routines ----------------------------------------------------------------------------------

namespace {

// Adds modulo 65536 through unsigned values, so a sum out of range wraps instead of being
// undefined: 32767 + 1 gives -32768.
int16_t add16(int16_t a, int16_t b) { return int16_t(uint16_t(uint16_t(a) + uint16_t(b))); }

// Adds to what the slot already holds, so adjustments from several lookups accumulate. The device
// fields of the value record are not used.
void addValue(GlyphSlot& s, const ValueRecord& v) {
  s.XPlacement = add16(s.XPlacement, v.XPlacement);
  s.YPlacement = add16(s.YPlacement, v.YPlacement);
  s.XAdvance = add16(s.XAdvance, v.XAdvance);
  s.YAdvance = add16(s.YAdvance, v.YAdvance);
}

}  // namespace

int GPOSLut1Apply(GPOSLut1GIDValueList* list, GlyphBuffer* b, int32_t index) {
  if (const int s = GlyphBufferIndexState(b, index)) return s;
  if (!list) return -1;
  const uint32_t gid = uint32_t(GlyphBufferGetGid(b, index)) & 0xFFFF;
  int64_t at = -1;
  if (!list->lookup) list->lookup = buildIndex(list->count, [&](uint32_t i) { return list->entries[i].GID; });
  if (list->lookup) {
    at = findKey(list->lookup, gid);
  } else {
    for (uint32_t i = 0; i < list->count && at < 0; ++i)
      if (list->entries[i].GID == gid) at = i;
  }
  if (at < 0) return -1;
  addValue(b->glyphs[b->start + uint32_t(index)], list->entries[at].value);
  return 0;
}

int GPOSLut2Apply(LayoutIndexList* coverage, LayoutIndexListList* firstClasses, LayoutIndexListList* secondClasses,
                  GPOSLut2PairList* list, GlyphBuffer* b, int32_t index) {
  if (!list) return -1;
  if (const int s = GlyphBufferIndexState(b, index)) return s;
  // A pair needs a following glyph; at the last position this returns 4 rather than -1.
  if (const int s = GlyphBufferIndexState(b, index + 1)) return s;
  int64_t first = GlyphBufferGetGid(b, index), second = GlyphBufferGetGid(b, index + 1);
  // Each side is replaced by its class only when class lists are given; otherwise the glyph itself
  // is the key. The coverage is consulted only together with firstClasses.
  if (firstClasses) first = LayoutIndexListListClass(firstClasses, coverage, int32_t(first));
  if (secondClasses) second = LayoutIndexListListClass(secondClasses, nullptr, int32_t(second));
  if (first < 0 || second < 0 || first > 0xFFFF || second > 0xFFFF) return -1;
  // First glyph 10 and second glyph 20 give 10 * 65536 + 20 = 655380. The range test above keeps
  // either half from spilling into the other.
  const uint32_t key = uint32_t(first) << 16 | uint32_t(second);
  // The shift of 16 groups the keys by their first half, so start needs at most 65537 cells; with
  // shift 0 it would need one for each value up to the largest pair key.
  if (!list->lookup)
    list->lookup = buildIndex(
        list->count, [&](uint32_t i) { return uint32_t(list->entries[i].firstKey) << 16 | list->entries[i].secondKey; },
        16);
  int64_t at = -1;
  if (list->lookup) {
    at = findKey(list->lookup, key);
  } else {
    for (uint32_t i = 0; i < list->count && at < 0; ++i)
      if ((uint32_t(list->entries[i].firstKey) << 16 | list->entries[i].secondKey) == key) at = i;
  }
  if (at < 0) return -1;
  addValue(b->glyphs[b->start + uint32_t(index)], list->entries[at].Value1);
  addValue(b->glyphs[b->start + uint32_t(index) + 1], list->entries[at].Value2);
  return 0;
}

int GSUBLut1Apply(GSUBLut1GIDSUBList* list, GlyphBuffer* b, int32_t index) {
  if (const int s = GlyphBufferIndexState(b, index)) return s;
  if (!list) return -1;
  const uint32_t gid = uint32_t(GlyphBufferGetGid(b, index)) & 0xFFFF;
  if (!list->lookup) list->lookup = buildIndex(list->count, [&](uint32_t i) { return list->entries[i].GID; });
  int64_t at = -1;
  if (list->lookup) {
    at = findKey(list->lookup, gid);
  } else {
    for (uint32_t i = 0; i < list->count && at < 0; ++i)
      if (list->entries[i].GID == gid) at = i;
  }
  if (at < 0) return -1;
  GlyphBufferSetGid(b, index, list->entries[at].substitute);
  return 0;
}

int GSUBLut2Apply(LayoutIndexList* covered, const SequenceTable* sequences, uint16_t sequenceCount, GlyphBuffer* b,
                  int32_t index) {
  if (const int s = GlyphBufferIndexState(b, index)) return s;
  if (!covered || !sequences) return -1;
  const int p = LayoutIndexListFind(covered, GlyphBufferGetGid(b, index) & 0xFFFF);
  // The coverage may list more glyphs than there are sequences.
  if (p < 0 || p >= sequenceCount) return -1;
  const SequenceTable& seq = sequences[p];
  // The glyph's own slot is reused, so three substitutes insert two slots, one inserts none, and
  // an empty sequence gives -1 and deletes the glyph.
  const int32_t grow = int32_t(seq.GlyphCount) - 1;
  if (GlyphBufferInsert(b, index, grow) != grow) return 5;
  for (uint32_t i = 0; i < seq.GlyphCount; ++i) GlyphBufferSetGid(b, index + int32_t(i), seq.Substitute[i]);
  return 0;
}

int GSUBLut4Apply(GSUBLut4LigatureList* list, GlyphBuffer* b, int32_t index) {
  if (const int s = GlyphBufferIndexState(b, index)) return s;
  if (!list) return -1;
  if (!list->lookup)
    list->lookup = buildIndex(list->count, [&](uint32_t i) {
      const LayoutIndexList& c = list->entries[i].components;
      // A ligature without components never matches: it gets a key no glyph has.
      return c.count ? uint32_t(c.items[0]) : 0x10000u;
    });
  // Ends as the outcome of the last entry that matched, and stays -1 when none did.
  int result = -1;
  // Entries are tried in list order, each against the buffer as the ones
  // before it left it; only entries whose first component is the glyph now
  // at the index can match, and the index finds those in order.
  uint32_t from = 0;
  while (from < list->count) {
    const uint32_t gid = uint32_t(GlyphBufferGetGid(b, index)) & 0xFFFF;
    int64_t at = -1;
    if (list->lookup) {
      at = findKey(list->lookup, gid, from);
    } else {
      for (uint32_t i = from; i < list->count && at < 0; ++i)
        if (list->entries[i].components.count && list->entries[i].components.items[0] == gid) at = i;
    }
    if (at < 0) break;
    // Moving past the entry guarantees an end and means that no entry is tried twice. If entry 0
    // turns f f into X and entry 3 turns X i into Y, then f f i becomes Y in one call; in the
    // opposite list order it stops at X i.
    from = uint32_t(at) + 1;
    const GSUBLut4Ligature& e = list->entries[at];
    bool match = true;
    for (uint32_t c = 1; c < e.components.count && match; ++c) {
      const int32_t g = GlyphBufferGetGid(b, index + int32_t(c));
      // The sign test comes first: past the end the glyph is -1, which masked would be 65535 and
      // could equal a real component.
      match = g >= 0 && uint32_t(g & 0xFFFF) == e.components.items[c];
    }
    if (!match) continue;
    const int32_t shrink = 1 - int32_t(e.components.count);
    // Deleting starts at the index, so the slot that remains is the last component's, with its
    // position values, and it receives the ligature glyph. For two components shrink is -1; for
    // one it is 0 and only the glyph changes.
    if (GlyphBufferInsert(b, index, shrink) == shrink) {
      GlyphBufferSetGid(b, index, e.LigGlyph);
      result = 0;
    } else {
      result = 5;
    }
  }
  return result;
}
