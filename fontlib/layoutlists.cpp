// Editing lists of GSUB and GPOS: index, class and delta lists; the GPOS
// value and anchor lists; the GSUB substitution lists and the context rule
// lists of both tables.
#include "fontlib/layoutlists.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fontlib/basics.h"
#include "fontlib/layoutcontext.h"
#include "fontlib/layoutparse.h"

namespace {

// Zero-filled array of n elements; null (and 7002, or 7006 when n cannot be
// held) on failure. n == 0 gives null and no failure.
template <class T>
T* newListArray(uint64_t n, SfntStatus* st) {
  if (n == 0) return nullptr;
  if (n > (uint64_t(1) << 31) / sizeof(T)) {
    *st = SFNT_ERR_BAD_DATA;
    return nullptr;
  }
  T* p = static_cast<T*>(vyrmalloc(int32_t(n * sizeof(T))));
  if (!p) *st = SFNT_ERR_NO_MEMORY;
  return p;
}

// The GIDs of a coverage in enumeration order, once (a per-index query
// would walk the ranges for every entry).
std::vector<uint16_t> coverageGlyphs(const CoverageTable* coverage) {
  std::vector<uint16_t> out;
  ForEachCoverageGlyph(coverage, [&](int g, int) { out.push_back(uint16_t(g)); });
  return out;
}

// An entry beyond the glyphs of its coverage gets 0xFFFF.
uint16_t glyphAt(const std::vector<uint16_t>& glyphs, uint64_t i) { return i < glyphs.size() ? glyphs[i] : 0xFFFF; }

}  // namespace

// ---- index lists ------------------------------------------------------------------------------

void CoverageForEachGlyph(const CoverageTable* coverage, void* context, void (*callback)(void*, uint16_t)) {
  ForEachCoverageGlyph(coverage, [&](int g, int) { callback(context, uint16_t(g)); });
}

void LayoutIndexListFree(LayoutIndexList* list) {
  if (!list) return;
  release(list->items);
  LayoutKeyIndexFree(&list->lookup);
  list->count = 0;
}

void LayoutIndexListListFree(LayoutIndexListList* list) {
  if (!list) return;
  for (uint32_t i = 0; i < list->count && list->lists; ++i) LayoutIndexListFree(&list->lists[i]);
  release(list->lists);
  LayoutKeyIndexFree(&list->lookup);
  list->count = 0;
}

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

template <class F>
void forEachClassGlyph(const ClassDefTab* c, uint16_t format, uint32_t lo, uint32_t hi, F&& visit) {
  if (!c) return;
  if (format == 1 && c->ClassValueArray) {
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
      if (rec.End < rec.Start) continue;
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
      if (g < glyphCount) listed[g] = 1;
    });
  uint64_t zero = 0;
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
  if (!device || !device->DeltaValue) return 0;
  const int n = int(device->EndSize) - int(device->StartSize) + 1;
  return n > 0 ? n : 0;
}

SfntStatus DeviceTableForEachDelta(const DeviceTable* device, void* context,
                                   void (*callback)(void*, uint16_t, int8_t)) {
  const int n = DeviceTableSizeCount(device);
  if (n == 0) return SFNT_OK;
  const int bits = device->DeltaFormat == 1 ? 2 : device->DeltaFormat == 2 ? 4 : device->DeltaFormat == 3 ? 8 : 0;
  if (!bits) return SFNT_ERR_BAD_DATA;
  const int perWord = 16 / bits;
  for (int i = 0; i < n; ++i) {
    const unsigned word = device->DeltaValue[i / perWord];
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
  if (device->DeltaFormat < 1 || device->DeltaFormat > 3) return SFNT_ERR_BAD_DATA;
  SfntStatus st = SFNT_OK;
  out->entries = newListArray<DeviceDelta>(uint64_t(n), &st);
  if (st) return st;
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

// ---- GPOS values and anchors ----------------------------------------------------------------------

namespace {

SfntStatus fillAnchor(const AnchorTable& a, uint16_t key, uint16_t cls, AnchorEntry* e) {
  e->key = key;
  e->Class = cls;
  e->AnchorFormat = a.AnchorFormat;
  e->XCoordinate = a.XCoordinate;
  e->YCoordinate = a.YCoordinate;
  e->AnchorPoint = a.AnchorFormat == 2 ? a.AnchorPoint : 0xFFFF;
  if (a.AnchorFormat == 3) {
    SfntStatus st = DeviceDeltaListAlloc(a.XDeviceTable, &e->XDeltas);
    if (!st) st = DeviceDeltaListAlloc(a.YDeviceTable, &e->YDeltas);
    return st;
  }
  return SFNT_OK;
}

void freeAnchorEntry(AnchorEntry* e) {
  DeviceDeltaListFree(&e->XDeltas);
  DeviceDeltaListFree(&e->YDeltas);
}

// Allocates the list header; T's members are zero.
template <class T>
T* newHeader(SfntStatus* st) {
  return newListArray<T>(1, st);
}

}  // namespace

void SinglePosForEachValue(const SubTableStruct* slot, void* context,
                           void (*callback)(void*, uint16_t, uint16_t, const PackedValueRecord*)) {
  if (!slot || !slot->Subtable) return;
  if (slot->SubstFormat == 1) {
    auto* s = static_cast<const SinglePosFormat1Subtable*>(slot->Subtable);
    ForEachCoverageGlyph(s->Coverage, [&](int g, int) { callback(context, uint16_t(g), s->ValueFormat, s->Value); });
  } else if (slot->SubstFormat == 2) {
    auto* s = static_cast<const SinglePosFormat2Subtable*>(slot->Subtable);
    if (!s->Value) return;
    const std::vector<uint16_t> glyphs = coverageGlyphs(s->Coverage);
    for (uint32_t i = 0; i < s->ValueCount; ++i) callback(context, glyphAt(glyphs, i), s->ValueFormat, &s->Value[i]);
  }
}

void PairPosForEachPair(const void* subtable, uint16_t format, void* context,
                        void (*callback)(void*, uint16_t, uint16_t, const PackedValueRecord*, uint16_t, uint16_t,
                                         const PackedValueRecord*)) {
  if (!subtable) return;
  if (format == 1) {
    auto* s = static_cast<const PairPosFormat1Subtable*>(subtable);
    if (!s->PairSet) return;
    const std::vector<uint16_t> glyphs = coverageGlyphs(s->Coverage);
    for (uint32_t b = 0; b < s->PairSetCount; ++b) {
      const PairSetTable& set = s->PairSet[b];
      for (uint32_t j = 0; j < set.PairValueCount && set.PairValueRecord; ++j) {
        const PairValueRecord& r = set.PairValueRecord[j];
        callback(context, glyphAt(glyphs, b), s->ValueFormat1, r.Value1, r.SecondGlyph, s->ValueFormat2, r.Value2);
      }
    }
  } else if (format == 2) {
    auto* s = static_cast<const PairPosFormat2Subtable*>(subtable);
    if (!s->Class1Record) return;
    for (uint32_t c1 = 0; c1 < s->Class1Count; ++c1)
      for (uint32_t c2 = 0; c2 < s->Class2Count; ++c2) {
        const Class2Record* r = s->Class1Record[c1] ? &s->Class1Record[c1][c2] : nullptr;
        callback(context, uint16_t(c1), s->ValueFormat1, r ? &r->Value1 : nullptr, uint16_t(c2), s->ValueFormat2,
                 r ? &r->Value2 : nullptr);
      }
  }
}

namespace {

// Counting and appending callbacks of the value lists.
struct ValueFill {
  GPOSLut1GIDValueList* list;
  uint64_t capacity;
};

struct PairFill {
  GPOSLut2PairList* list;
  uint64_t capacity;
};

}  // namespace

SfntStatus GPOSLut1GIDValueListAlloc(const SubTableStruct* slot, GPOSLut1GIDValueList** out) {
  *out = nullptr;
  SfntStatus st = SFNT_OK;
  auto* l = newHeader<GPOSLut1GIDValueList>(&st);
  if (!l) return st;
  if (slot && slot->Subtable && (slot->SubstFormat == 1 || slot->SubstFormat == 2)) {
    l->SubstFormat = slot->SubstFormat;
    l->ValueFormat = slot->SubstFormat == 1 ? static_cast<const SinglePosFormat1Subtable*>(slot->Subtable)->ValueFormat
                                            : static_cast<const SinglePosFormat2Subtable*>(slot->Subtable)->ValueFormat;
    uint64_t n = 0;
    SinglePosForEachValue(slot, &n, [](void* ctx, uint16_t, uint16_t, const PackedValueRecord*) {
      ++*static_cast<uint64_t*>(ctx);
    });
    l->entries = newListArray<GPOSLut1GIDValue>(n, &st);
    if (st) {
      GPOSLut1GIDValueListFree(&l);
      return st;
    }
    ValueFill fill{l, n};
    SinglePosForEachValue(slot, &fill, [](void* ctx, uint16_t gid, uint16_t format, const PackedValueRecord* v) {
      auto* f = static_cast<ValueFill*>(ctx);
      if (f->list->count >= f->capacity) return;
      GPOSLut1GIDValue& e = f->list->entries[f->list->count++];
      e.GID = gid;
      UnpackValueRecord(&e.value, format, v);
    });
  }
  *out = l;
  return SFNT_OK;
}

SfntStatus GPOSLut2PairListAlloc(const void* subtable, uint16_t format, GPOSLut2PairList** out) {
  *out = nullptr;
  SfntStatus st = SFNT_OK;
  auto* l = newHeader<GPOSLut2PairList>(&st);
  if (!l) return st;
  if (subtable && (format == 1 || format == 2)) {
    l->ValueFormat1 = format == 1 ? static_cast<const PairPosFormat1Subtable*>(subtable)->ValueFormat1
                                  : static_cast<const PairPosFormat2Subtable*>(subtable)->ValueFormat1;
    l->ValueFormat2 = format == 1 ? static_cast<const PairPosFormat1Subtable*>(subtable)->ValueFormat2
                                  : static_cast<const PairPosFormat2Subtable*>(subtable)->ValueFormat2;
    uint64_t n = 0;
    PairPosForEachPair(subtable, format, &n,
                       [](void* ctx, uint16_t, uint16_t, const PackedValueRecord*, uint16_t, uint16_t,
                          const PackedValueRecord*) { ++*static_cast<uint64_t*>(ctx); });
    l->entries = newListArray<GPOSLut2Pair>(n, &st);
    if (st) {
      GPOSLut2PairListFree(&l);
      return st;
    }
    PairFill fill{l, n};
    PairPosForEachPair(subtable, format, &fill,
                       [](void* ctx, uint16_t first, uint16_t format1, const PackedValueRecord* v1, uint16_t second,
                          uint16_t format2, const PackedValueRecord* v2) {
                         auto* f = static_cast<PairFill*>(ctx);
                         if (f->list->count >= f->capacity) return;
                         GPOSLut2Pair& e = f->list->entries[f->list->count++];
                         e.firstKey = first;
                         e.secondKey = second;
                         UnpackValueRecord(&e.Value1, format1, v1);
                         UnpackValueRecord(&e.Value2, format2, v2);
                       });
  }
  *out = l;
  return SFNT_OK;
}

SfntStatus GPOSLut3ListAlloc(const CursivePosFormat1Subtable* s, GPOSLut3List** out) {
  *out = nullptr;
  SfntStatus st = SFNT_OK;
  auto* l = newHeader<GPOSLut3List>(&st);
  if (!l) return st;
  if (s && s->EntryExitCount && s->EntryExitRecord) {
    l->entries = newListArray<GPOSLut3Entry>(s->EntryExitCount, &st);
    const std::vector<uint16_t> glyphs = coverageGlyphs(&s->Coverage);
    for (uint32_t i = 0; !st && i < s->EntryExitCount; ++i) {
      GPOSLut3Entry& e = l->entries[l->count++];
      e.GID = glyphAt(glyphs, i);
      st = fillAnchor(s->EntryExitRecord[i].EntryAnchor, 0, 0, &e.entry);
      if (!st) st = fillAnchor(s->EntryExitRecord[i].ExitAnchor, 0, 0, &e.exit);
    }
  }
  if (st) {
    GPOSLut3ListFree(&l);
    return st;
  }
  *out = l;
  return SFNT_OK;
}

SfntStatus GPOSMarkArrayListAlloc(const CoverageTable* coverage, const MarkArray* marks, GPOSMarkArrayList** out) {
  *out = nullptr;
  SfntStatus st = SFNT_OK;
  auto* l = newHeader<GPOSMarkArrayList>(&st);
  if (!l) return st;
  if (coverage && marks && marks->MarkCount && marks->MarkRecord) {
    l->entries = newListArray<AnchorEntry>(marks->MarkCount, &st);
    const std::vector<uint16_t> glyphs = coverageGlyphs(coverage);
    for (uint32_t i = 0; !st && i < marks->MarkCount; ++i)
      st = fillAnchor(marks->MarkRecord[i].MarkAnchor, glyphAt(glyphs, i), marks->MarkRecord[i].Class,
                      &l->entries[l->count++]);
  }
  if (st) {
    GPOSMarkArrayListFree(&l);
    return st;
  }
  *out = l;
  return SFNT_OK;
}

SfntStatus GPOSBaseArrayListAlloc(const CoverageTable* coverage, uint16_t classCount, const BaseArray* bases,
                                  GPOSBaseArrayList** out) {
  *out = nullptr;
  SfntStatus st = SFNT_OK;
  auto* l = newHeader<GPOSBaseArrayList>(&st);
  if (!l) return st;
  if (coverage && bases && bases->BaseCount && bases->BaseRecord) {
    l->entries = newListArray<GPOSBaseArrayEntry>(bases->BaseCount, &st);
    const std::vector<uint16_t> glyphs = coverageGlyphs(coverage);
    for (uint32_t i = 0; !st && i < bases->BaseCount; ++i) {
      GPOSBaseArrayEntry& e = l->entries[l->count++];
      e.GID = glyphAt(glyphs, i);
      e.anchors = newListArray<AnchorEntry>(classCount, &st);
      for (uint32_t c = 0; !st && c < classCount && bases->BaseRecord[i]; ++c) {
        ++e.anchorCount;
        st = fillAnchor(bases->BaseRecord[i][c].BaseAnchor, uint16_t(c), 0, &e.anchors[c]);
      }
    }
  }
  if (st) {
    GPOSBaseArrayListFree(&l);
    return st;
  }
  *out = l;
  return SFNT_OK;
}

int ComponentAnchorsForEach(uint16_t classCount, const ComponentRecord* component, void* context,
                            int (*callback)(void*, uint16_t, uint16_t, int16_t, int16_t, const DeviceTable*,
                                            const DeviceTable*, uint16_t)) {
  if (!component || !component->LigatureAnchorOffsets || !component->LigatureAnchor) return 0;
  for (uint32_t k = 0; k < classCount; ++k) {
    if (!component->LigatureAnchorOffsets[k]) continue;
    const AnchorTable& a = component->LigatureAnchor[k];
    const bool devices = a.AnchorFormat == 3;
    if (const int r = callback(context, uint16_t(k), a.AnchorFormat, a.XCoordinate, a.YCoordinate,
                               devices ? a.XDeviceTable : nullptr, devices ? a.YDeviceTable : nullptr,
                               a.AnchorFormat == 2 ? a.AnchorPoint : 0xFFFF))
      return r;
  }
  return 0;
}

namespace {

struct AnchorFill {
  GPOSLigComponent* component;
  uint32_t capacity;
};

}  // namespace

SfntStatus GPOSLigArrayListAlloc(const CoverageTable* coverage, uint16_t classCount, const LigatureArray* ligatures,
                                 GPOSLigArrayList** out) {
  *out = nullptr;
  SfntStatus st = SFNT_OK;
  auto* l = newHeader<GPOSLigArrayList>(&st);
  if (!l) return st;
  if (coverage && ligatures && ligatures->LigCount && ligatures->LigatureAttach) {
    l->entries = newListArray<GPOSLigArrayEntry>(ligatures->LigCount, &st);
    const std::vector<uint16_t> glyphs = coverageGlyphs(coverage);
    for (uint32_t i = 0; !st && i < ligatures->LigCount; ++i) {
      const LigatureAttachTable& a = ligatures->LigatureAttach[i];
      GPOSLigArrayEntry& e = l->entries[l->count++];
      e.GID = glyphAt(glyphs, i);
      e.components = newListArray<GPOSLigComponent>(a.ComponentRecord ? a.ComponentCount : 0, &st);
      for (uint32_t c = 0; !st && c < a.ComponentCount && a.ComponentRecord; ++c) {
        GPOSLigComponent& comp = e.components[e.componentCount++];
        uint32_t present = 0;
        ComponentAnchorsForEach(classCount, &a.ComponentRecord[c], &present,
                                [](void* ctx, uint16_t, uint16_t, int16_t, int16_t, const DeviceTable*,
                                   const DeviceTable*, uint16_t) {
                                  ++*static_cast<uint32_t*>(ctx);
                                  return 0;
                                });
        comp.anchors = newListArray<AnchorEntry>(present, &st);
        if (st) break;
        AnchorFill fill{&comp, present};
        st = SfntStatus(ComponentAnchorsForEach(
            classCount, &a.ComponentRecord[c], &fill,
            [](void* ctx, uint16_t cls, uint16_t format, int16_t x, int16_t y, const DeviceTable* xDevice,
               const DeviceTable* yDevice, uint16_t point) {
              auto* f = static_cast<AnchorFill*>(ctx);
              if (f->component->anchorCount >= f->capacity) return 0;
              AnchorEntry& e = f->component->anchors[f->component->anchorCount++];
              e.key = cls;
              e.AnchorFormat = format;
              e.XCoordinate = x;
              e.YCoordinate = y;
              e.AnchorPoint = point;
              SfntStatus s = DeviceDeltaListAlloc(xDevice, &e.XDeltas);
              if (!s) s = DeviceDeltaListAlloc(yDevice, &e.YDeltas);
              return int(s);
            }));
      }
    }
  }
  if (st) {
    GPOSLigArrayListFree(&l);
    return st;
  }
  *out = l;
  return SFNT_OK;
}

void GPOSLut1GIDValueListFree(GPOSLut1GIDValueList** list) {
  if (!list || !*list) return;
  release((*list)->entries);
  LayoutKeyIndexFree(&(*list)->lookup);
  release(*list);
}

void GPOSLut2PairListFree(GPOSLut2PairList** list) {
  if (!list || !*list) return;
  release((*list)->entries);
  LayoutKeyIndexFree(&(*list)->lookup);
  release(*list);
}

void GPOSLut3ListFree(GPOSLut3List** list) {
  if (!list || !*list) return;
  for (uint32_t i = 0; i < (*list)->count; ++i) {
    freeAnchorEntry(&(*list)->entries[i].entry);
    freeAnchorEntry(&(*list)->entries[i].exit);
  }
  release((*list)->entries);
  release(*list);
}

void GPOSMarkArrayListFree(GPOSMarkArrayList** list) {
  if (!list || !*list) return;
  for (uint32_t i = 0; i < (*list)->count; ++i) freeAnchorEntry(&(*list)->entries[i]);
  release((*list)->entries);
  release(*list);
}

void GPOSBaseArrayListFree(GPOSBaseArrayList** list) {
  if (!list || !*list) return;
  for (uint32_t i = 0; i < (*list)->count; ++i) {
    GPOSBaseArrayEntry& e = (*list)->entries[i];
    for (uint32_t c = 0; c < e.anchorCount; ++c) freeAnchorEntry(&e.anchors[c]);
    release(e.anchors);
  }
  release((*list)->entries);
  release(*list);
}

void GPOSLigArrayListFree(GPOSLigArrayList** list) {
  if (!list || !*list) return;
  for (uint32_t i = 0; i < (*list)->count; ++i) {
    GPOSLigArrayEntry& e = (*list)->entries[i];
    for (uint32_t c = 0; c < e.componentCount; ++c) {
      for (uint32_t k = 0; k < e.components[c].anchorCount; ++k) freeAnchorEntry(&e.components[c].anchors[k]);
      release(e.components[c].anchors);
    }
    release(e.components);
  }
  release((*list)->entries);
  release(*list);
}

// ---- GSUB substitutions ----------------------------------------------------------------------------

void SingleSubstForEachPair(const SubTableStruct* slot, void* context, void (*callback)(void*, uint16_t, uint16_t)) {
  if (!slot || !slot->Subtable) return;
  if (slot->SubstFormat == 1) {
    auto* s = static_cast<const SingleSubstFormat1Subtable*>(slot->Subtable);
    ForEachCoverageGlyph(&s->Coverage, [&](int g, int) { callback(context, uint16_t(g), uint16_t(g + s->DeltaGlyphID)); });
  } else if (slot->SubstFormat == 2) {
    auto* s = static_cast<const SingleSubstFormat2Subtable*>(slot->Subtable);
    if (!s->Substitute) return;
    const std::vector<uint16_t> glyphs = coverageGlyphs(&s->Coverage);
    for (uint32_t i = 0; i < s->GlyphCount; ++i) callback(context, glyphAt(glyphs, i), s->Substitute[i]);
  }
}

int LigatureSubstForEachLigature(const LigatureSubstFormat1Subtable* s, void* context,
                                 int (*callback)(void*, uint16_t, uint16_t, int32_t, const uint16_t*)) {
  if (!s || !s->LigatureSet) return 0;
  const std::vector<uint16_t> glyphs = coverageGlyphs(s->Coverage);
  for (uint32_t i = 0; i < s->LigSetCount; ++i) {
    const LigatureSetTable& set = s->LigatureSet[i];
    for (uint32_t j = 0; j < set.LigatureCount && set.Ligature; ++j) {
      const LigatureTable& lig = set.Ligature[j];
      // A ligature whose further components were not read is passed without them.
      const int32_t further = lig.CompCount == 0 ? -1 : lig.Component ? int32_t(lig.CompCount) - 1 : 0;
      if (const int r = callback(context, lig.LigGlyph, glyphAt(glyphs, i), further, lig.Component)) return r;
    }
  }
  return 0;
}

namespace {

struct SubstFill {
  GSUBLut1GIDSUBList* list;
  uint64_t capacity;
};

struct LigatureFill {
  GSUBLut4LigatureList* list;
  uint64_t capacity;
};

}  // namespace

SfntStatus GSUBLut1GIDSUBListAlloc(const SubTableStruct* slot, GSUBLut1GIDSUBList** out) {
  *out = nullptr;
  SfntStatus st = SFNT_OK;
  auto* l = newHeader<GSUBLut1GIDSUBList>(&st);
  if (!l) return st;
  uint64_t n = 0;
  SingleSubstForEachPair(slot, &n, [](void* ctx, uint16_t, uint16_t) { ++*static_cast<uint64_t*>(ctx); });
  l->entries = newListArray<GSUBLut1GIDSUB>(n, &st);
  if (st) {
    GSUBLut1GIDSUBListFree(&l);
    return st;
  }
  SubstFill fill{l, n};
  SingleSubstForEachPair(slot, &fill, [](void* ctx, uint16_t gid, uint16_t substitute) {
    auto* f = static_cast<SubstFill*>(ctx);
    if (f->list->count < f->capacity) f->list->entries[f->list->count++] = {gid, substitute};
  });
  *out = l;
  return SFNT_OK;
}

SfntStatus GSUBLut4LigatureListAlloc(const LigatureSubstFormat1Subtable* s, GSUBLut4LigatureList** out) {
  *out = nullptr;
  SfntStatus st = SFNT_OK;
  auto* l = newHeader<GSUBLut4LigatureList>(&st);
  if (!l) return st;
  uint64_t n = 0;
  LigatureSubstForEachLigature(s, &n, [](void* ctx, uint16_t, uint16_t, int32_t, const uint16_t*) {
    ++*static_cast<uint64_t*>(ctx);
    return 0;
  });
  l->entries = newListArray<GSUBLut4Ligature>(n, &st);
  if (!st) {
    LigatureFill fill{l, n};
    st = SfntStatus(LigatureSubstForEachLigature(
        s, &fill, [](void* ctx, uint16_t ligGlyph, uint16_t first, int32_t further, const uint16_t* components) {
          auto* f = static_cast<LigatureFill*>(ctx);
          if (f->list->count >= f->capacity) return 0;
          GSUBLut4Ligature& e = f->list->entries[f->list->count++];
          e.LigGlyph = ligGlyph;
          SfntStatus s = SFNT_OK;
          e.components.items = newListArray<uint16_t>(uint64_t(further + 1), &s);
          if (s) return int(s);
          if (further >= 0) e.components.items[e.components.count++] = first;
          for (int32_t c = 0; c < further; ++c) e.components.items[e.components.count++] = components[c];
          return 0;
        }));
  }
  if (st) {
    GSUBLut4LigatureListFree(&l);
    return st;
  }
  *out = l;
  return SFNT_OK;
}

void GSUBLut1GIDSUBListFree(GSUBLut1GIDSUBList** list) {
  if (!list || !*list) return;
  release((*list)->entries);
  LayoutKeyIndexFree(&(*list)->lookup);
  release(*list);
}

void GSUBLut4LigatureListFree(GSUBLut4LigatureList** list) {
  if (!list || !*list) return;
  for (uint32_t i = 0; i < (*list)->count; ++i) LayoutIndexListFree(&(*list)->entries[i].components);
  release((*list)->entries);
  LayoutKeyIndexFree(&(*list)->lookup);
  release(*list);
}

// ---- context rules -----------------------------------------------------------------------------------

namespace {

SfntStatus copyRecords(const SubstLookupRecord* records, uint16_t count, LookupRecordList* out) {
  SfntStatus st = SFNT_OK;
  out->entries = newListArray<SubstLookupRecord>(records ? count : 0, &st);
  if (st) return st;
  if (out->entries) {
    std::memcpy(out->entries, records, sizeof(SubstLookupRecord) * count);
    out->count = count;
  }
  return SFNT_OK;
}

// A class list: an optional leading class, then count classes.
SfntStatus classList(int lead, const uint16_t* classes, uint32_t count, LayoutIndexList* out) {
  if (!classes) count = 0;
  const uint64_t n = count + (lead >= 0 ? 1 : 0);
  if (n > 0xFFFF) return SFNT_ERR_BAD_DATA;
  SfntStatus st = SFNT_OK;
  out->items = newListArray<uint16_t>(n, &st);
  if (st) return st;
  if (lead >= 0) out->items[out->count++] = uint16_t(lead);
  for (uint32_t i = 0; i < count; ++i) out->items[out->count++] = classes[i];
  return SFNT_OK;
}

// The rule-set walk shared by the GSUB and GPOS forms of the records.
template <class Set, class Rule, class CallRule>
int forEachRule(uint16_t setCount, const Set* sets, uint16_t Set::*ruleCount, Rule* Set::*rules,
                uint16_t Rule::*lookupCount, SubstLookupRecord* Rule::*records, void* context, CallRule&& callRule,
                LookupRecordCallback record) {
  if (!sets) return 0;
  for (uint32_t c = 0; c < setCount; ++c)
    for (uint32_t j = 0; sets[c].*rules && j < sets[c].*ruleCount; ++j) {
      const Rule& r = (sets[c].*rules)[j];
      if (const int result = callRule(uint16_t(c), r)) return result;
      for (uint32_t k = 0; record && r.*records && k < r.*lookupCount; ++k)
        if (const int result = record(context, &(r.*records)[k])) return result;
    }
  return 0;
}

template <class F>
int classRuleSets(uint16_t setCount, const typename F::Set* sets, void* context, ClassRuleCallback rule,
                  LookupRecordCallback record) {
  return forEachRule(setCount, sets, F::ruleCount, F::rules, F::lookupCount, F::lookups, context,
                     [&](uint16_t c, const typename F::Rule& r) {
                       return rule ? rule(context, c, r.GlyphCount, r.Class, r.*F::lookupCount) : 0;
                     },
                     record);
}

template <class F>
int chainClassRuleSets(uint16_t setCount, const typename F::ChainSet* sets, void* context, ChainClassRuleCallback rule,
                       LookupRecordCallback record) {
  return forEachRule(setCount, sets, F::chainRuleCount, F::chainRules, F::chainLookupCount, F::chainLookups, context,
                     [&](uint16_t c, const typename F::ChainRule& r) {
                       return rule ? rule(context, c, r.BacktrackGlyphCount, r.Backtrack, r.InputGlyphCount, r.Input,
                                          r.LookaheadGlyphCount, r.LookAhead, r.*F::chainLookupCount)
                                   : 0;
                     },
                     record);
}

// Appending state of the rule lists: the rule callback appends a rule and
// makes room for its lookup records, the record callback fills them.
template <class List>
struct RuleFill {
  List* list;
  uint64_t capacity;
};

int countRule(void* ctx, uint16_t, uint16_t, const uint16_t*, uint16_t) {
  ++*static_cast<uint64_t*>(ctx);
  return 0;
}

int countChainRule(void* ctx, uint16_t, uint16_t, const uint16_t*, uint16_t, const uint16_t*, uint16_t,
                   const uint16_t*, uint16_t) {
  ++*static_cast<uint64_t*>(ctx);
  return 0;
}

int appendRule(void* ctx, uint16_t c, uint16_t glyphCount, const uint16_t* classes, uint16_t lookupCount) {
  auto* f = static_cast<RuleFill<ContextRuleList>*>(ctx);
  if (f->list->count >= f->capacity) return SFNT_ERR_BAD_DATA;
  ContextRule& rule = f->list->rules[f->list->count++];
  SfntStatus st = classList(int(c), classes, glyphCount > 0 ? glyphCount - 1u : 0, &rule.input);
  if (!st) rule.lookups.entries = newListArray<SubstLookupRecord>(lookupCount, &st);
  return st;
}

int appendRuleRecord(void* ctx, const SubstLookupRecord* record) {
  auto* f = static_cast<RuleFill<ContextRuleList>*>(ctx);
  LookupRecordList& l = f->list->rules[f->list->count - 1].lookups;
  l.entries[l.count++] = *record;
  return 0;
}

int appendChainRule(void* ctx, uint16_t c, uint16_t backtrackCount, const uint16_t* backtrack, uint16_t inputCount,
                    const uint16_t* input, uint16_t lookaheadCount, const uint16_t* lookahead, uint16_t lookupCount) {
  auto* f = static_cast<RuleFill<ChainContextRuleList>*>(ctx);
  if (f->list->count >= f->capacity) return SFNT_ERR_BAD_DATA;
  ChainContextRule& rule = f->list->rules[f->list->count++];
  SfntStatus st = classList(-1, backtrack, backtrackCount, &rule.backtrack);
  if (!st) st = classList(int(c), input, inputCount > 1 ? inputCount - 1u : 0, &rule.input);
  if (!st) st = classList(-1, lookahead, lookaheadCount, &rule.lookahead);
  if (!st) rule.lookups.entries = newListArray<SubstLookupRecord>(lookupCount, &st);
  return st;
}

int appendChainRuleRecord(void* ctx, const SubstLookupRecord* record) {
  auto* f = static_cast<RuleFill<ChainContextRuleList>*>(ctx);
  LookupRecordList& l = f->list->rules[f->list->count - 1].lookups;
  l.entries[l.count++] = *record;
  return 0;
}

// Builds a rule list with a walk that takes (context, rule callback, record callback).
template <class Walk>
SfntStatus contextRules(Walk&& walk, ContextRuleList* out) {
  *out = ContextRuleList{};
  uint64_t n = 0;
  walk(&n, countRule, nullptr);
  SfntStatus st = SFNT_OK;
  out->rules = newListArray<ContextRule>(n, &st);
  if (st) return st;
  RuleFill<ContextRuleList> fill{out, n};
  st = SfntStatus(walk(&fill, appendRule, appendRuleRecord));
  if (st) ContextRuleListFree(out);
  return st;
}

template <class Walk>
SfntStatus chainRules(Walk&& walk, ChainContextRuleList* out) {
  *out = ChainContextRuleList{};
  uint64_t n = 0;
  walk(&n, countChainRule, nullptr);
  SfntStatus st = SFNT_OK;
  out->rules = newListArray<ChainContextRule>(n, &st);
  if (st) return st;
  RuleFill<ChainContextRuleList> fill{out, n};
  st = SfntStatus(walk(&fill, appendChainRule, appendChainRuleRecord));
  if (st) ChainContextRuleListFree(out);
  return st;
}

template <class Sub>
SfntStatus chainFormat3(const Sub* s, const SubstLookupRecord* records, uint16_t count, ChainContextFmt3* out) {
  *out = ChainContextFmt3{};
  if (!s) return SFNT_OK;
  SfntStatus st = CoverageIndexListListAlloc(s->BacktrackGlyphCount, s->BacktrackCoverage, &out->backtrack);
  if (!st) st = CoverageIndexListListAlloc(s->InputGlyphCount, s->InputCoverage, &out->input);
  if (!st) st = CoverageIndexListListAlloc(s->LookaheadGlyphCount, s->LookaheadCoverage, &out->lookahead);
  if (!st) st = copyRecords(records, count, &out->lookups);
  if (st) ChainContextFmt3Free(out);
  return st;
}

}  // namespace

int ClassRuleSetsForEach(uint16_t setCount, const SubClassSetTab* sets, void* context, ClassRuleCallback rule,
                         LookupRecordCallback record) {
  return classRuleSets<GsubContext>(setCount, sets, context, rule, record);
}

int ClassRuleSetsForEach(uint16_t setCount, const PosClassSetTable* sets, void* context, ClassRuleCallback rule,
                         LookupRecordCallback record) {
  return classRuleSets<GposContext>(setCount, sets, context, rule, record);
}

int ChainClassRuleSetsForEach(uint16_t setCount, const ChainSubClassSetTable* sets, void* context,
                              ChainClassRuleCallback rule, LookupRecordCallback record) {
  return chainClassRuleSets<GsubContext>(setCount, sets, context, rule, record);
}

int ChainClassRuleSetsForEach(uint16_t setCount, const ChainPosClassSetTable* sets, void* context,
                              ChainClassRuleCallback rule, LookupRecordCallback record) {
  return chainClassRuleSets<GposContext>(setCount, sets, context, rule, record);
}

SfntStatus GSUBLut5Fmt2ContextRuleListAlloc(const ContextSubstFormat2Subtable* s, ContextRuleList* out) {
  return contextRules(
      [&](void* ctx, ClassRuleCallback rule, LookupRecordCallback record) {
        return s ? ClassRuleSetsForEach(s->SubClassSetCnt, s->SubClassSet, ctx, rule, record) : 0;
      },
      out);
}

SfntStatus GPOSLut7Fmt2ContextRuleListAlloc(const ContextPosFormat2Subtable* s, ContextRuleList* out) {
  return contextRules(
      [&](void* ctx, ClassRuleCallback rule, LookupRecordCallback record) {
        return s ? ClassRuleSetsForEach(s->PosClassSetCnt, s->PosClassSet, ctx, rule, record) : 0;
      },
      out);
}

SfntStatus GSUBLut6Fmt2ChainContextRuleListAlloc(const ChainContextSubstFormat2Subtable* s, ChainContextRuleList* out) {
  return chainRules(
      [&](void* ctx, ChainClassRuleCallback rule, LookupRecordCallback record) {
        return s ? ChainClassRuleSetsForEach(s->ChainSubClassSetCnt, s->ChainSubClassSet, ctx, rule, record) : 0;
      },
      out);
}

SfntStatus GPOSLut8Fmt2ChainContextRuleListAlloc(const ChainContextPosFormat2Subtable* s, ChainContextRuleList* out) {
  return chainRules(
      [&](void* ctx, ChainClassRuleCallback rule, LookupRecordCallback record) {
        return s ? ChainClassRuleSetsForEach(s->ChainPosClassSetCnt, s->ChainPosClassSet, ctx, rule, record) : 0;
      },
      out);
}

SfntStatus GSUBLut6Fmt3ChainContextAlloc(const ChainContextSubstFormat3Subtable* s, ChainContextFmt3* out) {
  return chainFormat3(s, s ? s->SubstLookupRecord : nullptr, s ? s->SubstCount : 0, out);
}

SfntStatus GPOSLut8Fmt3ChainContextAlloc(const ChainContextPosFormat3Subtable* s, ChainContextFmt3* out) {
  return chainFormat3(s, s ? s->PosLookupRecord : nullptr, s ? s->PosCount : 0, out);
}

void LookupRecordListFree(LookupRecordList* list) {
  if (!list) return;
  release(list->entries);
  list->count = 0;
}

void ContextRuleFree(ContextRule* rule) {
  if (!rule) return;
  LayoutIndexListFree(&rule->input);
  LookupRecordListFree(&rule->lookups);
}

void ChainContextRuleFree(ChainContextRule* rule) {
  if (!rule) return;
  LayoutIndexListFree(&rule->backtrack);
  LayoutIndexListFree(&rule->input);
  LayoutIndexListFree(&rule->lookahead);
  LookupRecordListFree(&rule->lookups);
}

void ContextRuleListFree(ContextRuleList* list) {
  if (!list) return;
  for (uint32_t i = 0; i < list->count && list->rules; ++i) ContextRuleFree(&list->rules[i]);
  release(list->rules);
  list->count = 0;
}

void ChainContextRuleListFree(ChainContextRuleList* list) {
  if (!list) return;
  for (uint32_t i = 0; i < list->count && list->rules; ++i) ChainContextRuleFree(&list->rules[i]);
  release(list->rules);
  list->count = 0;
}

void ChainContextFmt3Free(ChainContextFmt3* record) {
  if (!record) return;
  LayoutIndexListListFree(&record->backtrack);
  LayoutIndexListListFree(&record->input);
  LayoutIndexListListFree(&record->lookahead);
  LookupRecordListFree(&record->lookups);
}

void ChainContextFmt3ArrayFree(ChainContextFmt3* records, uint32_t count) {
  for (uint32_t i = 0; i < count && records; ++i) ChainContextFmt3Free(&records[i]);
  std::free(records);
}
