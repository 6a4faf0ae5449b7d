// Editing lists of GSUB: the single substitution pairs and the ligatures.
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

// ---- GSUB substitutions ----------------------------------------------------------------------------

void SingleSubstForEachPair(const SubTableStruct* slot, void* context, void (*callback)(void*, uint16_t, uint16_t)) {
  if (!slot || !slot->Subtable) return;
  if (slot->SubstFormat == 1) {
    auto* s = static_cast<const SingleSubstFormat1Subtable*>(slot->Subtable);
    // The sum is cut to 16 bits, so it wraps modulo 65536: glyph 10 with a delta of -3 gives 7,
    // and so does 10 + 65533.
    ForEachCoverageGlyph(&s->Coverage, [&](int g, int) { callback(context, uint16_t(g), uint16_t(g + s->DeltaGlyphID)); });
  } else if (slot->SubstFormat == 2) {
    auto* s = static_cast<const SingleSubstFormat2Subtable*>(slot->Subtable);
    if (!s->Substitute) return;
    const std::vector<uint16_t> glyphs = coverageGlyphs(&s->Coverage);
    // Substitute runs parallel to the coverage order, so entry i replaces the glyph with coverage
    // index i. GlyphCount, not the size of the coverage, sets the number of pairs.
    for (uint32_t i = 0; i < s->GlyphCount; ++i) callback(context, glyphAt(glyphs, i), s->Substitute[i]);
  }
}

// Walks the sets in coverage order, set i holding the ligatures that start with covered glyph i. A
// non-zero result from the callback ends the walk and is returned; 0 means the walk was completed
// or there was nothing to visit.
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
      // CompCount includes the first glyph: 3 is passed as 2 further components, 1 as 0, and 0 as
      // -1, which marks a ligature without even a first glyph.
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

// Walks the slot twice with the same function, first to count the pairs and then to store them, so
// the array is allocated once at its final size. *out stays null unless the whole list was built.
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
    // count grows with each stored entry, and the capacity check keeps the second walk inside the
    // array sized by the first.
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
    // The callback returns its status as an int, so a failed allocation stops the walk and comes
    // back here as st.
    st = SfntStatus(LigatureSubstForEachLigature(
        s, &fill, [](void* ctx, uint16_t ligGlyph, uint16_t first, int32_t further, const uint16_t* components) {
          auto* f = static_cast<LigatureFill*>(ctx);
          if (f->list->count >= f->capacity) return 0;
          // The entry is counted before its components are allocated, so the free after a failure
          // also reaches this last, half-filled entry.
          GSUBLut4Ligature& e = f->list->entries[f->list->count++];
          e.LigGlyph = ligGlyph;
          SfntStatus s = SFNT_OK;
          // One slot more than further, for the first glyph: 2 gives 3 slots, -1 gives none.
          e.components.items = newListArray<uint16_t>(uint64_t(further + 1), &s);
          if (s) return int(s);
          if (further >= 0) e.components.items[e.components.count++] = first;
          // With further at 0 or -1 the loop does not run, so a null components pointer is never
          // read.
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
  // Each entry owns its component list, which has to go before the array that holds it.
  for (uint32_t i = 0; i < (*list)->count; ++i) LayoutIndexListFree(&(*list)->entries[i].components);
  release((*list)->entries);
  LayoutKeyIndexFree(&(*list)->lookup);
  release(*list);
}
