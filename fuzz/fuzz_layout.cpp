// Runs the GSUB and GPOS codecs on a font's tables (or on the whole input
// when the font has neither): parse, resolve the extension lookups, write
// with and without extension lookups (what is written must parse again),
// build every editing list and apply the preview routines, free. A failed parse must leave no table. The parsers' diagnostics go to standard
// output, which the target silences.
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <utility>
#include <vector>

#include "fontlib/basics.h"
#include "fontlib/layout.h"
#include "fontlib/layoutapply.h"
#include "fontlib/layoutlists.h"
#include "fuzz/fuzzsupport.h"

namespace {

// The coverage and class lists the context nodes show beside their rules.
void contextLists(const CoverageTable* coverage, std::initializer_list<std::pair<const ClassDefTab*, uint16_t>> defs) {
  // The result of the allocation is not checked. The list starts zeroed, so the search and the
  // free see an empty list if nothing was filled in.
  LayoutIndexList cov{};
  CoverageIndexListAlloc(coverage, &cov);
  LayoutIndexListSearch(&cov, 5);
  LayoutIndexListFree(&cov);
  // An empty defs list is allowed: the alternate substitution case passes none and exercises the
  // coverage alone.
  for (const auto& [def, format] : defs) {
    LayoutIndexListList classes{};
    GlyphClassDefinitionLayoutIndexListListAlloc(def, format, 300, &classes);
    LayoutIndexListListFree(&classes);
  }
}

// Builds every editing list of a subtable and applies the preview routines
// at every position of a short glyph string.
void exerciseLists(const LookupTable& lookup, const SubTableStruct& slot, bool gpos, GlyphBuffer* buffer) {
  // A non-zero StrayLookupType overrides the lookup's own type, and the casts below depend on it.
  // A slot with stray type 4 in a lookup of type 1 is handled as type 4.
  const uint16_t type = slot.StrayLookupType ? slot.StrayLookupType : lookup.LookupType;
  // Taken once at entry, so n suits only the cases that keep the buffer's length. Multiple and
  // ligature substitution ask for the length again at each step.
  const int n = int(GlyphBufferLength(buffer));
  if (!slot.Subtable) return;
  if (gpos) {
    switch (type) {
      case 1: {
        // Set to null first, because the free below runs whether or not the list was built; the
        // other cases follow the same pattern.
        GPOSLut1GIDValueList* l = nullptr;
        if (GPOSLut1GIDValueListAlloc(&slot, &l) == SFNT_OK)
          for (int i = 0; i < n; ++i) GPOSLut1Apply(l, buffer, i);
        GPOSLut1GIDValueListFree(&l);
        break;
      }
      case 2: {
        GPOSLut2PairList* l = nullptr;
        LayoutIndexList cov{};
        LayoutIndexListList c1{}, c2{};
        // Only format 2 has class definitions, so only then is the subtable cast to that struct.
        // For the other format the lists stay empty and GPOSLut2Apply gets null in their place.
        if (slot.SubstFormat == 2) {
          auto* p = static_cast<const PairPosFormat2Subtable*>(slot.Subtable);
          CoverageIndexListAlloc(p->Coverage, &cov);
          GlyphClassDefinitionLayoutIndexListListAlloc(p->ClassDef1, p->ClassFormat1, 300, &c1);
          GlyphClassDefinitionLayoutIndexListListAlloc(p->ClassDef2, p->ClassFormat2, 300, &c2);
        }
        if (GPOSLut2PairListAlloc(slot.Subtable, slot.SubstFormat, &l) == SFNT_OK)
          for (int i = 0; i < n; ++i)
            GPOSLut2Apply(slot.SubstFormat == 2 ? &cov : nullptr, slot.SubstFormat == 2 ? &c1 : nullptr,
                          slot.SubstFormat == 2 ? &c2 : nullptr, l, buffer, i);
        GPOSLut2PairListFree(&l);
        LayoutIndexListFree(&cov);
        LayoutIndexListListFree(&c1);
        LayoutIndexListListFree(&c2);
        break;
      }
      case 3: {
        GPOSLut3List* l = nullptr;
        GPOSLut3ListAlloc(static_cast<const CursivePosFormat1Subtable*>(slot.Subtable), &l);
        GPOSLut3ListFree(&l);
        break;
      }
      case 4:
      case 6: {
        // Mark-to-base and mark-to-mark subtables are both read through this one struct, so this
        // case relies on type 6 having the same fields in the same places.
        auto* m = static_cast<const MarkBasePosFormat1Subtable*>(slot.Subtable);
        GPOSMarkArrayList* marks = nullptr;
        GPOSBaseArrayList* bases = nullptr;
        GPOSMarkArrayListAlloc(m->MarkCoverage, &m->MAT, &marks);
        // ClassCount goes along because each base record holds one anchor per mark class; the
        // record's width cannot be told from the coverage.
        GPOSBaseArrayListAlloc(m->BaseCoverage, m->ClassCount, &m->BAT, &bases);
        GPOSMarkArrayListFree(&marks);
        GPOSBaseArrayListFree(&bases);
        break;
      }
      case 5: {
        auto* m = static_cast<const MarkLigPosFormat1Subtable*>(slot.Subtable);
        GPOSLigArrayList* ligs = nullptr;
        GPOSLigArrayListAlloc(m->LigatureCoverage, m->ClassCount, &m->LArrT, &ligs);
        GPOSLigArrayListFree(&ligs);
        break;
      }
      case 7: {
        // A format 3 context has a coverage per position and no class definitions, so it takes the
        // chain context builder and skips contextLists.
        if (slot.SubstFormat == 3) {
          ChainContextFmt3 f{};
          GPOSLut8Fmt3ChainContextAlloc(static_cast<const ContextPosFormat3Subtable*>(slot.Subtable), &f);
          ChainContextFmt3Free(&f);
          break;
        }
        auto* c = static_cast<const ContextPosFormat2Subtable*>(slot.Subtable);
        contextLists(c->Coverage, {{c->ClassDef, c->ClassFormat}});
        ContextRuleList l{};
        GPOSLut7Fmt2ContextRuleListAlloc(static_cast<const ContextPosFormat2Subtable*>(slot.Subtable), &l);
        ContextRuleListFree(&l);
        break;
      }
      case 8: {
        if (slot.SubstFormat == 2) {
          auto* c = static_cast<const ChainContextPosFormat2Subtable*>(slot.Subtable);
          // The three sequences each have their own class definition and format, and the formats
          // may differ, so each definition travels paired with its own.
          contextLists(c->Coverage, {{c->BacktrackClassDef, c->BacktrackClassFormat},
                                     {c->InputClassDef, c->InputClassFormat},
                                     {c->LookaheadClassDef, c->LookaheadClassFormat}});
          ChainContextRuleList l{};
          GPOSLut8Fmt2ChainContextRuleListAlloc(static_cast<const ChainContextPosFormat2Subtable*>(slot.Subtable), &l);
          ChainContextRuleListFree(&l);
        } else {
          ChainContextFmt3 f{};
          GPOSLut8Fmt3ChainContextAlloc(static_cast<const ChainContextPosFormat3Subtable*>(slot.Subtable), &f);
          ChainContextFmt3Free(&f);
        }
        break;
      }
    }
    // Lookup type numbers mean different things in the two tables: 4 is mark-to-base in GPOS but
    // ligature in GSUB. Falling through would cast the subtable to the wrong struct.
    return;
  }
  switch (type) {
    case 1: {
      GSUBLut1GIDSUBList* l = nullptr;
      if (GSUBLut1GIDSUBListAlloc(&slot, &l) == SFNT_OK)
        for (int i = 0; i < n; ++i) GSUBLut1Apply(l, buffer, i);
      GSUBLut1GIDSUBListFree(&l);
      break;
    }
    case 2: {
      auto* m = static_cast<const MultipleSubstFormat1Subtable*>(slot.Subtable);
      LayoutIndexList cov{};
      if (CoverageIndexListAlloc(&m->Coverage, &cov) == SFNT_OK)
        for (int i = 0; i < int(GlyphBufferLength(buffer)) && GlyphBufferLength(buffer) < 64; ++i)
          GSUBLut2Apply(&cov, m->Sequence, m->SequenceCount, buffer, i);
      LayoutIndexListFree(&cov);
      break;
    }
    case 4: {
      GSUBLut4LigatureList* l = nullptr;
      // A ligature replaces several glyphs with one, so the buffer may shrink during the loop; a
      // length taken beforehand would lead to positions past the end.
      if (GSUBLut4LigatureListAlloc(static_cast<const LigatureSubstFormat1Subtable*>(slot.Subtable), &l) == SFNT_OK)
        for (int i = 0; i < int(GlyphBufferLength(buffer)); ++i) GSUBLut4Apply(l, buffer, i);
      GSUBLut4LigatureListFree(&l);
      break;
    }
    case 3:
      contextLists(static_cast<const AlternateSubstFormat1Subtable*>(slot.Subtable)->Coverage, {});
      break;
    case 5:
      if (slot.SubstFormat == 2) {
        auto* c = static_cast<const ContextSubstFormat2Subtable*>(slot.Subtable);
        contextLists(c->Coverage, {{c->ClassDef, c->ClassFormat}});
        ContextRuleList l{};
        GSUBLut5Fmt2ContextRuleListAlloc(static_cast<const ContextSubstFormat2Subtable*>(slot.Subtable), &l);
        ContextRuleListFree(&l);
      } else {
        ChainContextFmt3 f{};
        // A format 3 context shares the chain context builder of lookup type 6, as its GPOS
        // counterpart does with type 8.
        GSUBLut6Fmt3ChainContextAlloc(static_cast<const ContextSubstFormat3Subtable*>(slot.Subtable), &f);
        ChainContextFmt3Free(&f);
      }
      break;
    case 6:
      if (slot.SubstFormat == 2) {
        auto* c = static_cast<const ChainContextSubstFormat2Subtable*>(slot.Subtable);
        contextLists(c->Coverage, {{c->BacktrackClassDef, c->BacktrackClassFormat},
                                   {c->InputClassDef, c->InputClassFormat},
                                   {c->LookaheadClassDef, c->LookaheadClassFormat}});
        ChainContextRuleList l{};
        GSUBLut6Fmt2ChainContextRuleListAlloc(static_cast<const ChainContextSubstFormat2Subtable*>(slot.Subtable), &l);
        ChainContextRuleListFree(&l);
      } else {
        ChainContextFmt3 f{};
        GSUBLut6Fmt3ChainContextAlloc(static_cast<const ChainContextSubstFormat3Subtable*>(slot.Subtable), &f);
        ChainContextFmt3Free(&f);
      }
      break;
  }
}

void exerciseAllLists(const LayoutTable* table, bool gpos, const uint8_t* data, size_t size) {
  // One buffer serves every subtable in turn, so each starts from the glyphs and length that the
  // earlier ones left.
  GlyphBuffer* buffer = GlyphBufferNew();
  GlyphBufferSetLength(buffer, 8);
  // Glyph IDs are the table's first bytes taken as big-endian pairs, and a position without a full
  // pair gets its own index. With 5 bytes, positions 0 and 1 come from the data and positions 2 to
  // 7 hold 2 to 7.
  for (int i = 0; i < 8; ++i) GlyphBufferSetGid(buffer, i, size > size_t(i) * 2 + 1 ? data[i * 2] << 8 | data[i * 2 + 1] : i);
  for (uint32_t l = 0; l < table->LookupList.LookupCount; ++l) {
    const LookupTable& lookup = table->LookupList.Lookup[l];
    for (uint32_t s = 0; s < lookup.SubTableCount; ++s) exerciseLists(lookup, lookup.SubTables[s], gpos, buffer);
  }
  GlyphBufferDelete(&buffer);
}

// Takes one table through parse, resolve, lists and two writes. The same parsed table serves all
// these steps, so it is freed only at the end.
void run(const std::vector<uint8_t>& bytes, bool gpos) {
  LayoutTable* table = nullptr;
  const uint32_t length = uint32_t(bytes.size());
  const SfntStatus s = gpos ? SfntExtIntGpos(bytes.data(), &table, length) : SfntExtIntGsub(bytes.data(), &table, length);
  if (s != SFNT_OK) {
    if (table) __builtin_trap();  // a failed parse leaves no table
    return;
  }
  if (!table) __builtin_trap();
  // Must come before the lists: exerciseLists has no case for the extension types, so unresolved
  // lookups would pass through it without being exercised.
  SfntResolveExtensionLookups(&table->LookupList, gpos ? GPOS_EXTENSION_TYPE : GSUB_EXTENSION_TYPE);
  exerciseAllLists(table, gpos, bytes.data(), bytes.size());
  for (int extension = 0; extension < 2; ++extension) {
    uint8_t* out = nullptr;
    // Goes in as 1000 and is read after a successful write as the length of out, which must be a
    // multiple of 4.
    int32_t outSize = 1000;
    const SfntStatus w = gpos ? SfntIntExtGposExtended(extension, table, &out, &outSize)
                              : SfntIntExtGsubExtended(extension, table, &out, &outSize);
    if (w == SFNT_OK) {
      if (!out || outSize % 4 != 0) __builtin_trap();
      LayoutTable* again = nullptr;
      const SfntStatus r = gpos ? SfntExtIntGpos(out, &again, uint32_t(outSize)) : SfntExtIntGsub(out, &again, uint32_t(outSize));
      // Only the bad-data status counts as a failure here; any other status from reading back is
      // let through.
      if (r == SFNT_ERR_BAD_DATA) __builtin_trap();  // what we write, we read
      gpos ? SfntFreeGpos(&again) : SfntFreeGsub(&again);
    } else if (out) {
      __builtin_trap();  // a failed write hands over no bytes
    }
    // Each pass frees its own output before the next one writes. After a failed write the pointer
    // is null, which free accepts.
    std::free(out);
  }
  gpos ? SfntFreeGpos(&table) : SfntFreeGsub(&table);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Both outcomes return 0, so fuzzing goes on even if the redirection fails. libFuzzer reports on
  // standard error, which stays visible.
  if (!std::freopen("/dev/null", "w", stdout)) return 0;
  return 0;
}

// A font with both tables gets a separate run for each, GSUB first.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  bool found = false;
  for (const bool gpos : {false, true}) {
    uint32_t length = 0;
    // The returned vector may be longer than the table, and length holds the table's true size.
    std::vector<uint8_t> padded =
        quillfuzz::findTable(data, size, gpos ? SFNT_TAG('G', 'P', 'O', 'S') : SFNT_TAG('G', 'S', 'U', 'B'), &length);
    if (padded.empty()) continue;
    found = true;
    // Exactly the table's length, so that a read past its end shows.
    run(std::vector<uint8_t>(padded.begin(), padded.begin() + length), gpos);
  }
  if (!found) {
    const std::vector<uint8_t> whole(data, data + size);
    // Bare bytes do not say which table they are, so both parsers get them.
    run(whole, false);
    run(whole, true);
  }
  return 0;
}
