// Editing lists of GPOS: the single and pair values, the cursive entry
// and exit anchors, and the mark, base and ligature anchor arrays.
#include "fontlib/layoutlists.h"

#include <vector>

#include "fontlib/basics.h"
#include "fontlib/layoutcontext.h"
#include "fontlib/layoutparse.h"
#include "fontlib/layoutlistsalloc.h"

using layoutlists::coverageGlyphs;
using layoutlists::glyphAt;
using layoutlists::newHeader;
using layoutlists::newListArray;

// ---- GPOS values and anchors ----------------------------------------------------------------------

namespace {

// Copies one anchor into an entry that must arrive zero-filled. The delta lists are written only
// for format 3, so in the other formats they keep their zeros and freeAnchorEntry later sees empty
// lists. On failure the X deltas may already be in e and stay there. Each caller counts the entry
// before calling, so the Free routine of its list still reaches them.
SfntStatus fillAnchor(const AnchorTable& a, uint16_t key, uint16_t cls, AnchorEntry* e) {
  e->key = key;
  e->Class = cls;
  e->AnchorFormat = a.AnchorFormat;
  e->XCoordinate = a.XCoordinate;
  e->YCoordinate = a.YCoordinate;
  // 0xFFFF stands for "no contour point", because 0 is a valid point number.
  // ComponentAnchorsForEach applies the same rule, so ligature anchors read alike.
  e->AnchorPoint = a.AnchorFormat == 2 ? a.AnchorPoint : 0xFFFF;
  if (a.AnchorFormat == 3) {
    SfntStatus st = DeviceDeltaListAlloc(a.XDeviceTable, &e->XDeltas);
    if (!st) st = DeviceDeltaListAlloc(a.YDeviceTable, &e->YDeltas);
    return st;
  }
  return SFNT_OK;
}

// Releases only what the entry owns. The entry itself lies inside an anchor or entry array, which
// the Free routines release afterwards.
void freeAnchorEntry(AnchorEntry* e) {
  DeviceDeltaListFree(&e->XDeltas);
  DeviceDeltaListFree(&e->YDeltas);
}

}  // namespace

void SinglePosForEachValue(const SubTableStruct* slot, void* context,
                           void (*callback)(void*, uint16_t, uint16_t, const PackedValueRecord*)) {
  if (!slot || !slot->Subtable) return;
  if (slot->SubstFormat == 1) {
    auto* s = static_cast<const SinglePosFormat1Subtable*>(slot->Subtable);
    // The coverage alone sets the number of calls: a coverage of 40 glyphs gives 40 calls with the
    // same record pointer.
    ForEachCoverageGlyph(s->Coverage, [&](int g, int) { callback(context, uint16_t(g), s->ValueFormat, s->Value); });
  } else if (slot->SubstFormat == 2) {
    auto* s = static_cast<const SinglePosFormat2Subtable*>(slot->Subtable);
    if (!s->Value) return;
    const std::vector<uint16_t> glyphs = coverageGlyphs(s->Coverage);
    // Here the value count drives the walk, not the coverage. With 3 values and a coverage of
    // glyphs 10 and 11, the calls get 10, 11 and 0xFFFF; glyphs covered beyond ValueCount get no
    // call.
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
    // The set index is also the coverage index. A set without records makes no calls but still
    // uses up its glyph, so the sets after it keep their own glyphs.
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
        // A missing class 1 row is still reported, with null values, so the number of calls is
        // Class1Count times Class2Count whatever rows exist. With 2 and 3 classes the order is
        // (0,0), (0,1), (0,2), (1,0), (1,1), (1,2), and pair (1,2) lands at position 1 * 3 + 2 =
        // 5.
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
  // Elements allocated from the result of the counting pass. The fill callback ignores calls past
  // it instead of writing beyond the array.
  uint64_t capacity;
};

// The same state for pairs: list->count is the next free slot during the fill and the final length
// after it.
struct PairFill {
  GPOSLut2PairList* list;
  uint64_t capacity;
};

}  // namespace

// A null slot, a null subtable or a format other than 1 and 2 gives an empty list with SFNT_OK, so
// success means there is a header to free. On failure the caller's pointer stays null.
SfntStatus GPOSLut1GIDValueListAlloc(const SubTableStruct* slot, GPOSLut1GIDValueList** out) {
  *out = nullptr;
  SfntStatus st = SFNT_OK;
  auto* l = newHeader<GPOSLut1GIDValueList>(&st);
  if (!l) return st;
  if (slot && slot->Subtable && (slot->SubstFormat == 1 || slot->SubstFormat == 2)) {
    l->SubstFormat = slot->SubstFormat;
    l->ValueFormat = slot->SubstFormat == 1 ? static_cast<const SinglePosFormat1Subtable*>(slot->Subtable)->ValueFormat
                                            : static_cast<const SinglePosFormat2Subtable*>(slot->Subtable)->ValueFormat;
    // The count comes from running the real visitor with a counter as its context. The rules for
    // short coverages and absent arrays thus stay in one place, and both passes agree on n.
    uint64_t n = 0;
    SinglePosForEachValue(slot, &n, [](void* ctx, uint16_t, uint16_t, const PackedValueRecord*) {
      ++*static_cast<uint64_t*>(ctx);
    });
    l->entries = newListArray<GPOSLut1GIDValue>(n, &st);
    // Test st and not the pointer: for n of 0 newListArray returns null without a failure, and the
    // list is simply empty.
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

// The subtable pointer is untyped and is cast by format alone, so the caller must pass the format
// that matches the structure.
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
    // Format 2 can ask for more than an array may hold: 65535 by 65535 classes is 4,294,836,225
    // pairs, past the 2^31 bytes newListArray allows. The result is then 7006, before the filling
    // pass starts.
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
    // Testing st first keeps a null entries array from being indexed when its allocation failed.
    // Failures here and inside the loop leave through the one exit below.
    for (uint32_t i = 0; !st && i < s->EntryExitCount; ++i) {
      // The entry is counted before its anchors are filled. If the exit anchor fails,
      // GPOSLut3ListFree still visits this entry and releases the deltas its entry anchor already
      // holds.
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
    // Coverage glyph i and mark record i describe the same mark. The count is raised while the
    // arguments are evaluated, before fillAnchor runs, so a mark whose deltas fail is already in
    // the list and gets released with it.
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
      // There is room for classCount anchors even where BaseRecord[i] is null. In that case
      // anchorCount stays 0, so anchorCount and not classCount tells how many anchors are filled.
      e.anchors = newListArray<AnchorEntry>(classCount, &st);
      for (uint32_t c = 0; !st && c < classCount && bases->BaseRecord[i]; ++c) {
        // Raised before the fill, so a failure at class c leaves anchors 0 to c for
        // GPOSBaseArrayListFree. Classes are not skipped here, so anchors[c] is the anchor of
        // class c, unlike in the ligature list.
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
    // A zero offset means the class has no anchor, but k moves on, so the reported index stays the
    // true class: offsets 12, 0 and 40 give calls for classes 0 and 2.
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

// Context of the filling walk: the component being filled and the room that its counting walk
// asked for.
struct AnchorFill {
  GPOSLigComponent* component;
  uint32_t capacity;
};

}  // namespace

// Builds three levels from the top down: ligatures, components, anchors. Each element is counted
// in its parent before anything is allocated inside it, so a single GPOSLigArrayListFree undoes a
// failure at any depth. A change that counts later would leak the partly built element.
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
      // A null ComponentRecord becomes a length of 0, which gives a null array and no failure. The
      // ligature keeps its entry, with no components, so later entries stay in step with the
      // coverage.
      e.components = newListArray<GPOSLigComponent>(a.ComponentRecord ? a.ComponentCount : 0, &st);
      for (uint32_t c = 0; !st && c < a.ComponentCount && a.ComponentRecord; ++c) {
        GPOSLigComponent& comp = e.components[e.componentCount++];
        // The size differs per component, because absent classes take no slot. With four classes
        // of which only 1 and 3 have anchors, present is 2 and the two anchors carry the keys 1
        // and 3.
        uint32_t present = 0;
        ComponentAnchorsForEach(classCount, &a.ComponentRecord[c], &present,
                                [](void* ctx, uint16_t, uint16_t, int16_t, int16_t, const DeviceTable*,
                                   const DeviceTable*, uint16_t) {
                                  ++*static_cast<uint32_t*>(ctx);
                                  return 0;
                                });
        comp.anchors = newListArray<AnchorEntry>(present, &st);
        // This leaves only the component loop; the ligature loop then ends on its own test of st.
        if (st) break;
        AnchorFill fill{&comp, present};
        // The walk hands back the callback's result unchanged, so the status passes through it as
        // an int. SFNT_OK is zero and lets the walk go on, while a failed delta list stops it at
        // once.
        st = SfntStatus(ComponentAnchorsForEach(
            classCount, &a.ComponentRecord[c], &fill,
            [](void* ctx, uint16_t cls, uint16_t format, int16_t x, int16_t y, const DeviceTable* xDevice,
               const DeviceTable* yDevice, uint16_t point) {
              auto* f = static_cast<AnchorFill*>(ctx);
              if (f->component->anchorCount >= f->capacity) return 0;
              AnchorEntry& e = f->component->anchors[f->component->anchorCount++];
              // The class index is the key here. Class is not written and stays 0 from the
              // zero-filled array.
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
  // Alloc leaves the index null; the preview routines build it later on the finished list, so it
  // is released together with the list it describes.
  LayoutKeyIndexFree(&(*list)->lookup);
  release(*list);
}

void GPOSLut2PairListFree(GPOSLut2PairList** list) {
  if (!list || !*list) return;
  release((*list)->entries);
  LayoutKeyIndexFree(&(*list)->lookup);
  release(*list);
}

// The anchors go first, because the entries array holds the pointers to their delta lists. The
// loop runs to count, so the list of a failed Alloc is handled too: with count 0 a null entries
// array is not read.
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
    // Released even when anchorCount is 0, since the builder allocates this array before it knows
    // whether the base has a record.
    release(e.anchors);
  }
  release((*list)->entries);
  release(*list);
}

// Undoes the build from the inside out: deltas, the anchors of a component, the components of a
// ligature, then the entries and the header. Releasing a parent earlier would lose the pointers to
// what it owns.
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
