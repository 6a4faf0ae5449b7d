// Editing lists of GSUB and GPOS: index, class and delta lists; the GPOS
// value and anchor lists; the GSUB substitution lists and the context rule
// lists of both tables.
#include "fontlib/layoutlists.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "fontlib/basics.h"
#include "fontlib/layoutparse.h"

namespace {

// Zero-filled array of n elements; null (and 7002, or 7006 when n cannot be
// held) on failure. n == 0 gives null and no failure.
template <class T>
T* newArray(uint64_t n, SfntStatus* st) {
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
  out->items = newArray<uint16_t>(n, &st);
  if (st) return st;
  ForEachCoverageGlyph(coverage, [&](int g, int) { out->items[out->count++] = uint16_t(g); });
  return SFNT_OK;
}

SfntStatus CoverageIndexListListAlloc(uint16_t count, const CoverageTable* coverages, LayoutIndexListList* out) {
  *out = LayoutIndexListList{};
  if (count == 0 || !coverages) return SFNT_OK;
  SfntStatus st = SFNT_OK;
  out->lists = newArray<LayoutIndexList>(count, &st);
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
    for (uint32_t r = 0; r < c->ClassRangeCount; ++r) {
      const ClassRangeRecord& rec = c->ClassRangeRecord[r];
      if (rec.Class < lo || rec.Class > hi) continue;
      for (uint32_t g = rec.Start; g <= rec.End; ++g) visit(uint16_t(g), rec.Class);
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
    for (uint32_t r = 0; r < classDef->ClassRangeCount; ++r)
      if (classDef->ClassRangeRecord[r].End >= classDef->ClassRangeRecord[r].Start)
        n += classDef->ClassRangeRecord[r].End - classDef->ClassRangeRecord[r].Start + 1u;
  return n;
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
  out->lists = newArray<LayoutIndexList>(highest + 1, &st);
  if (st) return st;
  out->count = uint16_t(highest + 1);
  for (uint32_t c = 1; c <= highest && !st; ++c) out->lists[c].items = newArray<uint16_t>(counts[c], &st);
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
  if (!st) out->lists[0].items = newArray<uint16_t>(zero, &st);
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
  out->entries = newArray<GlyphClassPair>(n, &st);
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
  out->entries = newArray<DeviceDelta>(uint64_t(n), &st);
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
  return newArray<T>(1, st);
}

}  // namespace

SfntStatus GPOSLut1GIDValueListAlloc(const SubTableStruct* slot, GPOSLut1GIDValueList** out) {
  *out = nullptr;
  SfntStatus st = SFNT_OK;
  auto* l = newHeader<GPOSLut1GIDValueList>(&st);
  if (!l) return st;
  if (slot && slot->Subtable && (slot->SubstFormat == 1 || slot->SubstFormat == 2)) {
    l->SubstFormat = slot->SubstFormat;
    const CoverageTable* coverage = nullptr;
    uint64_t n = 0;
    if (slot->SubstFormat == 1) {
      auto* s = static_cast<const SinglePosFormat1Subtable*>(slot->Subtable);
      l->ValueFormat = s->ValueFormat;
      coverage = s->Coverage;
      ForEachCoverageGlyph(coverage, [&](int, int) { ++n; });
    } else {
      auto* s = static_cast<const SinglePosFormat2Subtable*>(slot->Subtable);
      l->ValueFormat = s->ValueFormat;
      coverage = s->Coverage;
      n = s->ValueCount;
    }
    l->entries = newArray<GPOSLut1GIDValue>(n, &st);
    if (st) {
      GPOSLut1GIDValueListFree(&l);
      return st;
    }
    const std::vector<uint16_t> glyphs = coverageGlyphs(coverage);
    for (uint64_t i = 0; i < n; ++i) {
      GPOSLut1GIDValue& e = l->entries[l->count++];
      e.GID = glyphAt(glyphs, i);
      const PackedValueRecord* v =
          slot->SubstFormat == 1 ? static_cast<const SinglePosFormat1Subtable*>(slot->Subtable)->Value
                                 : &static_cast<const SinglePosFormat2Subtable*>(slot->Subtable)->Value[i];
      UnpackValueRecord(&e.value, l->ValueFormat, v);
    }
  }
  *out = l;
  return SFNT_OK;
}

SfntStatus GPOSLut2PairListAlloc(const void* subtable, uint16_t format, GPOSLut2PairList** out) {
  *out = nullptr;
  SfntStatus st = SFNT_OK;
  auto* l = newHeader<GPOSLut2PairList>(&st);
  if (!l) return st;
  if (subtable && format == 1) {
    auto* s = static_cast<const PairPosFormat1Subtable*>(subtable);
    l->ValueFormat1 = s->ValueFormat1;
    l->ValueFormat2 = s->ValueFormat2;
    uint64_t n = 0;
    for (uint32_t b = 0; b < s->PairSetCount && s->PairSet; ++b) n += s->PairSet[b].PairValueCount;
    l->entries = newArray<GPOSLut2Pair>(n, &st);
    const std::vector<uint16_t> glyphs = coverageGlyphs(s->Coverage);
    for (uint32_t b = 0; !st && b < s->PairSetCount && s->PairSet; ++b)
      for (uint32_t j = 0; j < s->PairSet[b].PairValueCount; ++j) {
        const PairValueRecord& r = s->PairSet[b].PairValueRecord[j];
        GPOSLut2Pair& e = l->entries[l->count++];
        e.firstKey = glyphAt(glyphs, b);
        e.secondKey = r.SecondGlyph;
        UnpackValueRecord(&e.Value1, s->ValueFormat1, r.Value1);
        UnpackValueRecord(&e.Value2, s->ValueFormat2, r.Value2);
      }
  } else if (subtable && format == 2) {
    auto* s = static_cast<const PairPosFormat2Subtable*>(subtable);
    l->ValueFormat1 = s->ValueFormat1;
    l->ValueFormat2 = s->ValueFormat2;
    l->entries = newArray<GPOSLut2Pair>(uint64_t(s->Class1Count) * s->Class2Count, &st);
    for (uint32_t c1 = 0; !st && c1 < s->Class1Count && s->Class1Record; ++c1)
      for (uint32_t c2 = 0; c2 < s->Class2Count; ++c2) {
        const Class2Record* r = s->Class1Record[c1] ? &s->Class1Record[c1][c2] : nullptr;
        GPOSLut2Pair& e = l->entries[l->count++];
        e.firstKey = uint16_t(c1);
        e.secondKey = uint16_t(c2);
        if (r) {
          UnpackValueRecord(&e.Value1, s->ValueFormat1, &r->Value1);
          UnpackValueRecord(&e.Value2, s->ValueFormat2, &r->Value2);
        }
      }
  }
  if (st) {
    GPOSLut2PairListFree(&l);
    return st;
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
    l->entries = newArray<GPOSLut3Entry>(s->EntryExitCount, &st);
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
    l->entries = newArray<AnchorEntry>(marks->MarkCount, &st);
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
    l->entries = newArray<GPOSBaseArrayEntry>(bases->BaseCount, &st);
    const std::vector<uint16_t> glyphs = coverageGlyphs(coverage);
    for (uint32_t i = 0; !st && i < bases->BaseCount; ++i) {
      GPOSBaseArrayEntry& e = l->entries[l->count++];
      e.GID = glyphAt(glyphs, i);
      e.anchors = newArray<AnchorEntry>(classCount, &st);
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

SfntStatus GPOSLigArrayListAlloc(const CoverageTable* coverage, uint16_t classCount, const LigatureArray* ligatures,
                                 GPOSLigArrayList** out) {
  *out = nullptr;
  SfntStatus st = SFNT_OK;
  auto* l = newHeader<GPOSLigArrayList>(&st);
  if (!l) return st;
  if (coverage && ligatures && ligatures->LigCount && ligatures->LigatureAttach) {
    l->entries = newArray<GPOSLigArrayEntry>(ligatures->LigCount, &st);
    const std::vector<uint16_t> glyphs = coverageGlyphs(coverage);
    for (uint32_t i = 0; !st && i < ligatures->LigCount; ++i) {
      const LigatureAttachTable& a = ligatures->LigatureAttach[i];
      GPOSLigArrayEntry& e = l->entries[l->count++];
      e.GID = glyphAt(glyphs, i);
      e.components = newArray<GPOSLigComponent>(a.ComponentCount, &st);
      for (uint32_t c = 0; !st && c < a.ComponentCount && a.ComponentRecord; ++c) {
        const ComponentRecord& comp = a.ComponentRecord[c];
        GPOSLigComponent& out2 = e.components[e.componentCount++];
        uint32_t present = 0;
        for (uint32_t k = 0; k < classCount && comp.LigatureAnchorOffsets; ++k) present += comp.LigatureAnchorOffsets[k] != 0;
        out2.anchors = newArray<AnchorEntry>(present, &st);
        for (uint32_t k = 0; !st && k < classCount && comp.LigatureAnchorOffsets; ++k)
          if (comp.LigatureAnchorOffsets[k]) st = fillAnchor(comp.LigatureAnchor[k], uint16_t(k), 0, &out2.anchors[out2.anchorCount++]);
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

SfntStatus GSUBLut1GIDSUBListAlloc(const SubTableStruct* slot, GSUBLut1GIDSUBList** out) {
  *out = nullptr;
  SfntStatus st = SFNT_OK;
  auto* l = newHeader<GSUBLut1GIDSUBList>(&st);
  if (!l) return st;
  if (slot && slot->Subtable && slot->SubstFormat == 1) {
    auto* s = static_cast<const SingleSubstFormat1Subtable*>(slot->Subtable);
    uint64_t n = 0;
    ForEachCoverageGlyph(&s->Coverage, [&](int, int) { ++n; });
    l->entries = newArray<GSUBLut1GIDSUB>(n, &st);
    if (!st)
      ForEachCoverageGlyph(&s->Coverage, [&](int g, int) {
        l->entries[l->count++] = {uint16_t(g), uint16_t(g + s->DeltaGlyphID)};
      });
  } else if (slot && slot->Subtable && slot->SubstFormat == 2) {
    auto* s = static_cast<const SingleSubstFormat2Subtable*>(slot->Subtable);
    l->entries = newArray<GSUBLut1GIDSUB>(s->GlyphCount, &st);
    const std::vector<uint16_t> glyphs = coverageGlyphs(&s->Coverage);
    for (uint32_t i = 0; !st && i < s->GlyphCount; ++i) l->entries[l->count++] = {glyphAt(glyphs, i), s->Substitute[i]};
  }
  if (st) {
    GSUBLut1GIDSUBListFree(&l);
    return st;
  }
  *out = l;
  return SFNT_OK;
}

SfntStatus GSUBLut4LigatureListAlloc(const LigatureSubstFormat1Subtable* s, GSUBLut4LigatureList** out) {
  *out = nullptr;
  SfntStatus st = SFNT_OK;
  auto* l = newHeader<GSUBLut4LigatureList>(&st);
  if (!l) return st;
  if (s && s->LigatureSet) {
    uint64_t n = 0;
    for (uint32_t i = 0; i < s->LigSetCount; ++i) n += s->LigatureSet[i].LigatureCount;
    l->entries = newArray<GSUBLut4Ligature>(n, &st);
    const std::vector<uint16_t> glyphs = coverageGlyphs(s->Coverage);
    for (uint32_t i = 0; !st && i < s->LigSetCount; ++i)
      for (uint32_t j = 0; !st && j < s->LigatureSet[i].LigatureCount; ++j) {
        const LigatureTable& lig = s->LigatureSet[i].Ligature[j];
        GSUBLut4Ligature& e = l->entries[l->count++];
        e.LigGlyph = lig.LigGlyph;
        e.components.items = newArray<uint16_t>(lig.CompCount, &st);
        if (st) break;
        for (uint32_t c = 0; c < lig.CompCount; ++c)
          e.components.items[e.components.count++] = c == 0 ? glyphAt(glyphs, i) : (lig.Component ? lig.Component[c - 1] : 0);
      }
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
  out->entries = newArray<SubstLookupRecord>(records ? count : 0, &st);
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
  out->items = newArray<uint16_t>(n, &st);
  if (st) return st;
  if (lead >= 0) out->items[out->count++] = uint16_t(lead);
  for (uint32_t i = 0; i < count; ++i) out->items[out->count++] = classes[i];
  return SFNT_OK;
}

template <class Set, class Rule>
SfntStatus contextRules(uint16_t setCount, const Set* sets, uint16_t Set::*ruleCount, Rule* Set::*rules,
                        uint16_t Rule::*lookupCount, SubstLookupRecord* Rule::*records, ContextRuleList* out) {
  *out = ContextRuleList{};
  if (!sets) return SFNT_OK;
  uint64_t n = 0;
  for (uint32_t c = 0; c < setCount; ++c) n += sets[c].*rules ? sets[c].*ruleCount : 0;
  SfntStatus st = SFNT_OK;
  out->rules = newArray<ContextRule>(n, &st);
  for (uint32_t c = 0; !st && c < setCount; ++c)
    for (uint32_t j = 0; !st && sets[c].*rules && j < sets[c].*ruleCount; ++j) {
      const Rule& r = (sets[c].*rules)[j];
      ContextRule& rule = out->rules[out->count++];
      st = classList(int(c), r.Class, r.GlyphCount > 0 ? r.GlyphCount - 1u : 0, &rule.input);
      if (!st) st = copyRecords(r.*records, r.*lookupCount, &rule.lookups);
    }
  if (st) ContextRuleListFree(out);
  return st;
}

template <class Set, class Rule>
SfntStatus chainRules(uint16_t setCount, const Set* sets, uint16_t Set::*ruleCount, Rule* Set::*rules,
                      uint16_t Rule::*lookupCount, SubstLookupRecord* Rule::*records, ChainContextRuleList* out) {
  *out = ChainContextRuleList{};
  if (!sets) return SFNT_OK;
  uint64_t n = 0;
  for (uint32_t c = 0; c < setCount; ++c) n += sets[c].*rules ? sets[c].*ruleCount : 0;
  SfntStatus st = SFNT_OK;
  out->rules = newArray<ChainContextRule>(n, &st);
  for (uint32_t c = 0; !st && c < setCount; ++c)
    for (uint32_t j = 0; !st && sets[c].*rules && j < sets[c].*ruleCount; ++j) {
      const Rule& r = (sets[c].*rules)[j];
      ChainContextRule& rule = out->rules[out->count++];
      st = classList(-1, r.Backtrack, r.BacktrackGlyphCount, &rule.backtrack);
      if (!st) st = classList(int(c), r.Input, r.InputGlyphCount > 1 ? r.InputGlyphCount - 1u : 0, &rule.input);
      if (!st) st = classList(-1, r.LookAhead, r.LookaheadGlyphCount, &rule.lookahead);
      if (!st) st = copyRecords(r.*records, r.*lookupCount, &rule.lookups);
    }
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

SfntStatus GSUBLut5Fmt2ContextRuleListAlloc(const ContextSubstFormat2Subtable* s, ContextRuleList* out) {
  if (!s) return *out = ContextRuleList{}, SFNT_OK;
  return contextRules(s->SubClassSetCnt, s->SubClassSet, &SubClassSetTab::SubClassRuleCnt, &SubClassSetTab::SubClassRule,
                      &SubClassRuleTab::SubstCount, &SubClassRuleTab::SubstLookupRecord, out);
}

SfntStatus GPOSLut7Fmt2ContextRuleListAlloc(const ContextPosFormat2Subtable* s, ContextRuleList* out) {
  if (!s) return *out = ContextRuleList{}, SFNT_OK;
  return contextRules(s->PosClassSetCnt, s->PosClassSet, &PosClassSetTable::PosClassRuleCnt,
                      &PosClassSetTable::PosClassRule, &PosClassRuleTab::PosCount, &PosClassRuleTab::PosLookupRecord,
                      out);
}

SfntStatus GSUBLut6Fmt2ChainContextRuleListAlloc(const ChainContextSubstFormat2Subtable* s, ChainContextRuleList* out) {
  if (!s) return *out = ChainContextRuleList{}, SFNT_OK;
  return chainRules(s->ChainSubClassSetCnt, s->ChainSubClassSet, &ChainSubClassSetTable::ChainSubClassRuleCnt,
                    &ChainSubClassSetTable::ChainSubClassRule, &ChainSubClassRuleTab::SubstCount,
                    &ChainSubClassRuleTab::SubstLookupRecord, out);
}

SfntStatus GPOSLut8Fmt2ChainContextRuleListAlloc(const ChainContextPosFormat2Subtable* s, ChainContextRuleList* out) {
  if (!s) return *out = ChainContextRuleList{}, SFNT_OK;
  return chainRules(s->ChainPosClassSetCnt, s->ChainPosClassSet, &ChainPosClassSetTable::ChainPosClassRuleCnt,
                    &ChainPosClassSetTable::ChainPosClassRule, &ChainPosClassRuleTab::PosCount,
                    &ChainPosClassRuleTab::PosLookupRecord, out);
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
