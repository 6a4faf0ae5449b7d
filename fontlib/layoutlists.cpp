// Editing lists of GSUB and GPOS: index, class and device delta lists.
// The GPOS value and anchor lists lie in layoutlistspos.cpp, the GSUB
// substitution lists in layoutlistssubst.cpp and the context rule lists of
// both tables in layoutlistsrules.cpp.
#include "fontlib/layoutlists.h"

#include <algorithm>
#include <vector>

#include "fontlib/basics.h"
#include "fontlib/layoutcontext.h"
#include "fontlib/layoutparse.h"
#include "fontlib/layoutlistsalloc.h"

using layoutlists::newListArray;

// ---- index lists ------------------------------------------------------------------------------

void CoverageForEachGlyph(const CoverageTable* coverage, void* context, void (*callback)(void*, uint16_t)) {
  // The glyphs come in the order of the walk. Its second argument is dropped, so a callback that
  // needs the position has to count in its context.
  ForEachCoverageGlyph(coverage, [&](int g, int) { callback(context, uint16_t(g)); });
}

// Frees what the list owns and leaves the record to the caller, because a record may be an element
// of a LayoutIndexListList array.
void LayoutIndexListFree(LayoutIndexList* list) {
  if (!list) return;
  release(list->items);
  LayoutKeyIndexFree(&list->lookup);
  list->count = 0;
}

void LayoutIndexListListFree(LayoutIndexListList* list) {
  if (!list) return;
  // The inner lists go before the array that holds them, and count is cleared last because it
  // bounds this loop.
  for (uint32_t i = 0; i < list->count && list->lists; ++i) LayoutIndexListFree(&list->lists[i]);
  release(list->lists);
  LayoutKeyIndexFree(&list->lookup);
  list->count = 0;
}

// Two passes over the same walk: the first sizes the array, the second fills it with count as the
// write position. A glyph the walk reports twice is listed twice. A null coverage gives an empty
// list and SFNT_OK.
SfntStatus CoverageIndexListAlloc(const CoverageTable* coverage, LayoutIndexList* out) {
  *out = LayoutIndexList{};
  if (!coverage) return SFNT_OK;
  uint64_t n = 0;
  ForEachCoverageGlyph(coverage, [&](int, int) { ++n; });
  if (n > 0xFFFF) return SFNT_ERR_BAD_DATA;  // overlapping ranges: more than the count field holds
  SfntStatus st = SFNT_OK;
  out->items = newListArray<uint16_t>(n, &st);
  if (st) return st;
  ForEachCoverageGlyph(coverage, [&](int g, int) { out->items[out->count++] = uint16_t(g); });
  return SFNT_OK;
}

SfntStatus CoverageIndexListListAlloc(uint16_t count, const CoverageTable* coverages, LayoutIndexListList* out) {
  *out = LayoutIndexListList{};
  if (count == 0 || !coverages) return SFNT_OK;
  SfntStatus st = SFNT_OK;
  out->lists = newListArray<LayoutIndexList>(count, &st);
  if (st) return st;
  // Set before the lists are filled, so that the free on failure reaches the lists already built.
  // Those not yet reached must still be empty for that.
  out->count = count;
  for (uint32_t i = 0; i < count; ++i) {
    st = CoverageIndexListAlloc(&coverages[i], &out->lists[i]);
    if (st) {
      LayoutIndexListListFree(out);
      return st;
    }
  }
  return SFNT_OK;
}

// Binary search that returns the position of value, or -1. The items must ascend. In {3, 7, 9,
// 12}, 9 is found by probing position 1 (7, too small), then position 2. With duplicates,
// whichever copy is probed first is returned.
int LayoutIndexListSearch(const LayoutIndexList* list, uint16_t value) {
  if (!list || !list->items) return -1;
  int lo = 0, hi = int(list->count) - 1;
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    const int d = int(list->items[mid]) - int(value);
    if (d == 0) return mid;
    if (d < 0)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  return -1;
}

// ---- class lists -------------------------------------------------------------------------------

namespace {

// Visits each glyph whose class lies in lo..hi, both included. Any format but 1 and 2, or a
// missing array, visits nothing. Overlapping format 2 ranges visit a glyph once per range.
template <class F>
void forEachClassGlyph(const ClassDefTab* c, uint16_t format, uint32_t lo, uint32_t hi, F&& visit) {
  if (!c) return;
  if (format == 1 && c->ClassValueArray) {
    // Stops at glyph 0xFFFF, where the 16-bit glyph number would otherwise wrap to 0.
    for (uint32_t i = 0; i < c->GlyphCount && uint32_t(c->StartGlyph) + i <= 0xFFFF; ++i) {
      const uint32_t cls = c->ClassValueArray[i];
      if (cls >= lo && cls <= hi) visit(uint16_t(c->StartGlyph + i), uint16_t(cls));
    }
  } else if (format == 2 && c->ClassRangeRecord) {
    // The glyphs of all ranges in order count towards the limit, whichever
    // classes are visited.
    uint32_t walked = 0;
    for (uint32_t r = 0; r < c->ClassRangeCount && walked < SFNT_LAYOUT_MAX_RANGE_GLYPHS; ++r) {
      const ClassRangeRecord& rec = c->ClassRangeRecord[r];
      // A reversed range has to be skipped first: with Start 5 and End 3 the unsigned size below
      // would wrap and use up the whole remaining limit.
      if (rec.End < rec.Start) continue;
      // With 10 glyphs left under the limit, a range of 25 is cut to its first 10 and the loop
      // then ends.
      const uint32_t size = std::min<uint32_t>(rec.End - rec.Start + 1u, SFNT_LAYOUT_MAX_RANGE_GLYPHS - walked);
      walked += size;
      if (rec.Class < lo || rec.Class > hi) continue;
      for (uint32_t g = rec.Start; g < rec.Start + size; ++g) visit(uint16_t(g), rec.Class);
    }
  }
}

}  // namespace

void ClassDefForEachGlyph(const ClassDefTab* classDef, uint16_t classFormat, uint32_t lowestClass, uint32_t highestClass,
                          void* context, void (*callback)(void*, uint16_t, uint16_t)) {
  forEachClassGlyph(classDef, classFormat, lowestClass, highestClass,
                    [&](uint16_t g, uint16_t c) { callback(context, g, c); });
}

// Counts glyphs of every class, 0 included, and overlapping ranges more than once. Format 2 stops
// at the same limit as the walk in forEachClassGlyph.
uint32_t ClassDefGlyphCount(const ClassDefTab* classDef, uint16_t classFormat) {
  if (!classDef) return 0;
  if (classFormat == 1) return classDef->GlyphCount;
  uint32_t n = 0;
  if (classFormat == 2 && classDef->ClassRangeRecord)
    for (uint32_t r = 0; r < classDef->ClassRangeCount && n < SFNT_LAYOUT_MAX_RANGE_GLYPHS; ++r)
      if (classDef->ClassRangeRecord[r].End >= classDef->ClassRangeRecord[r].Start)
        n += classDef->ClassRangeRecord[r].End - classDef->ClassRangeRecord[r].Start + 1u;
  return std::min<uint32_t>(n, SFNT_LAYOUT_MAX_RANGE_GLYPHS);
}

// Builds one list per class, indexed by class number. List 0 takes the glyphs below glyphCount
// that no higher class names. With glyphCount 5, glyph 1 in class 2 and glyph 3 in class 1, the
// lists are {0, 2, 4}, {3} and {1}. Classes without glyphs in between keep an empty list.
SfntStatus GlyphClassDefinitionLayoutIndexListListAlloc(const ClassDefTab* classDef, uint16_t classFormat,
                                                        uint32_t glyphCount, LayoutIndexListList* out) {
  *out = LayoutIndexListList{};
  // One counting pass for all classes together.
  std::vector<uint32_t> counts;
  uint32_t highest = 0;
  forEachClassGlyph(classDef, classFormat, 1, 0xFFFF, [&](uint16_t, uint16_t c) {
    if (c >= counts.size()) counts.resize(size_t(c) + 1, 0);
    ++counts[c];
    if (c > highest) highest = c;
  });
  // The list count is 16-bit and includes class 0, so 0xFFFE is the highest class that fits.
  if (highest + 1 > 0xFFFF) return SFNT_ERR_BAD_DATA;
  for (uint32_t c = 1; c <= highest; ++c)
    if (counts[c] > 0xFFFF) return SFNT_ERR_BAD_DATA;
  SfntStatus st = SFNT_OK;
  out->lists = newListArray<LayoutIndexList>(highest + 1, &st);
  if (st) return st;
  out->count = uint16_t(highest + 1);
  for (uint32_t c = 1; c <= highest && !st; ++c) out->lists[c].items = newListArray<uint16_t>(counts[c], &st);
  if (glyphCount > 0x10000) glyphCount = 0x10000;  // GIDs are 16-bit
  std::vector<uint8_t> listed(glyphCount, 0);
  if (!st)
    forEachClassGlyph(classDef, classFormat, 1, 0xFFFF, [&](uint16_t g, uint16_t c) {
      LayoutIndexList& l = out->lists[c];
      l.items[l.count++] = g;
      // Glyphs at or above glyphCount stay in their class list but need no mark, since class 0
      // ends at glyphCount.
      if (g < glyphCount) listed[g] = 1;
    });
  uint64_t zero = 0;
  // Class 0 can be sized only now, after the other classes have marked their glyphs.
  for (uint32_t g = 0; g < glyphCount; ++g) zero += !listed[g];
  if (!st && zero > 0xFFFF) st = SFNT_ERR_BAD_DATA;
  if (!st) out->lists[0].items = newListArray<uint16_t>(zero, &st);
  if (st) {
    LayoutIndexListListFree(out);
    return st;
  }
  for (uint32_t g = 0; g < glyphCount; ++g)
    if (!listed[g]) out->lists[0].items[out->lists[0].count++] = uint16_t(g);
  return SFNT_OK;
}

// Lists the glyphs of classes 1 and up as pairs, in walk order; glyphs explicitly given class 0
// are left out.
SfntStatus GlyphClassPairListAlloc(const ClassDefTab* classDef, uint16_t classFormat, GlyphClassPairList* out) {
  *out = GlyphClassPairList{};
  uint64_t n = 0;
  forEachClassGlyph(classDef, classFormat, 1, 0xFFFF, [&](uint16_t, uint16_t) { ++n; });
  SfntStatus st = SFNT_OK;
  out->entries = newListArray<GlyphClassPair>(n, &st);
  if (st) return st;
  forEachClassGlyph(classDef, classFormat, 1, 0xFFFF,
                    [&](uint16_t g, uint16_t c) { out->entries[out->count++] = {g, c}; });
  return SFNT_OK;
}

void GlyphClassPairListFree(GlyphClassPairList* list) {
  if (!list) return;
  release(list->entries);
  list->count = 0;
}

// ---- device deltas ------------------------------------------------------------------------------

int DeviceTableSizeCount(const DeviceTable* device) {
  // Both sizes are included: 12 to 15 gives 4. Missing deltas or a reversed range give 0, which
  // the functions below treat as an empty table, not an error.
  if (!device || !device->DeltaValue) return 0;
  const int n = int(device->EndSize) - int(device->StartSize) + 1;
  return n > 0 ? n : 0;
}

// Unpacks signed deltas of 2, 4 or 8 bits from 16-bit words, highest bits first. DeltaValue must
// hold enough words for the whole size range. An unknown format fails before the first callback.
SfntStatus DeviceTableForEachDelta(const DeviceTable* device, void* context,
                                   void (*callback)(void*, uint16_t, int8_t)) {
  const int n = DeviceTableSizeCount(device);
  if (n == 0) return SFNT_OK;
  const int bits = device->DeltaFormat == 1 ? 2 : device->DeltaFormat == 2 ? 4 : device->DeltaFormat == 3 ? 8 : 0;
  if (!bits) return SFNT_ERR_BAD_DATA;
  const int perWord = 16 / bits;
  for (int i = 0; i < n; ++i) {
    const unsigned word = device->DeltaValue[i / perWord];
    // In format 2, entry 1 has shift 16 - 4 * 2 = 8. From the word 0x1F00 that takes 15, which the
    // sign step turns into 15 - 16 = -1.
    const int shift = 16 - bits * (i % perWord + 1);
    int v = int((word >> shift) & ((1u << bits) - 1));
    if (v >= (1 << (bits - 1))) v -= 1 << bits;
    callback(context, uint16_t(device->StartSize + i), int8_t(v));
  }
  return SFNT_OK;
}

SfntStatus DeviceDeltaListAlloc(const DeviceTable* device, DeviceDeltaList* out) {
  *out = DeviceDeltaList{};
  const int n = DeviceTableSizeCount(device);
  if (n == 0) return SFNT_OK;
  // Checked before allocating, so the walk below cannot fail and its status needs no look.
  if (device->DeltaFormat < 1 || device->DeltaFormat > 3) return SFNT_ERR_BAD_DATA;
  SfntStatus st = SFNT_OK;
  out->entries = newListArray<DeviceDelta>(uint64_t(n), &st);
  if (st) return st;
  // A plain function pointer allows no captures, so the list itself travels as the context.
  DeviceTableForEachDelta(device, out, [](void* ctx, uint16_t ppem, int8_t delta) {
    auto* l = static_cast<DeviceDeltaList*>(ctx);
    l->entries[l->count++] = {ppem, delta};
  });
  return SFNT_OK;
}

void DeviceDeltaListFree(DeviceDeltaList* list) {
  if (!list) return;
  release(list->entries);
  list->count = 0;
}
