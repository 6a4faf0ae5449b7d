// GPOS subtables: one parser per lookup type (single and pair adjustment,
// cursive, mark-to-base/mark, mark-to-ligature, context, chained context,
// extension) and the routine that releases a GPOS subtable slot.
#include "fontlib/gpos.h"

#include <cstdio>
#include <map>
#include <vector>

#include "fontlib/layoutcontext.h"
#include "fontlib/layoutparse.h"
#include "fontlib/layoutwrite.h"

namespace {


// Fills the slot from the subtable at at. A format other than 1 or 2 is printed but returns
// SFNT_OK with slot->Subtable untouched, so a caller can't tell from the status alone that
// something was parsed.
SfntStatus fillSinglePosSubTab(LayoutParser& p, uint64_t at, SubTableStruct* slot) {
  const uint16_t format = slot->SubstFormat;
  if (format != 1 && format != 2) {
    std::printf("Error: GPOS pSubTableStruct->SubstFormat == 1/2 expected !\n");
    std::printf("unknown format identifier for single positioning subtable ! %d\n", format);
    return SFNT_OK;
  }
  if (format == 1) {
    auto* s = newSubtable<SinglePosFormat1Subtable>(p, slot);
    if (!s) return p.status();
    s->CoverageOffset = p.r.u16(at + 2);
    s->Coverage = newCoverage(p, at + s->CoverageOffset);
    s->ValueFormat = p.r.u16(at + 4);
    // Format 1 has one value for the whole coverage. It is held as an array of one, so that it is
    // filled, freed and released like the value array of format 2.
    s->Value = p.alloc<PackedValueRecord>(1);
    // This has to come before Value[0] is touched: after a failed allocation the pointer can't be
    // written through.
    if (p.dead()) return p.status();
    coverageCount(s->Coverage);
    uint64_t pos = at + 6;
    // valueRecord moves pos past the fields that ValueFormat selects. The last argument is the
    // base of device offsets, which for single adjustment is the start of the subtable.
    s->Value[0] = p.valueRecord(&pos, s->ValueFormat, at);
    return p.status();
  }
  auto* s = newSubtable<SinglePosFormat2Subtable>(p, slot);
  if (!s) return p.status();
  s->CoverageOffset = p.r.u16(at + 2);
  s->Coverage = newCoverage(p, at + s->CoverageOffset);
  const int covered = coverageCount(s->Coverage);
  s->ValueFormat = p.r.u16(at + 4);
  // The stored count may disagree with the coverage. With 5 covered glyphs and 3 stored values, 3
  // are read; with 3 covered and 5 stored, also 3, and the last two are left unread.
  const uint16_t stored = p.r.u16(at + 6);
  // One value per covered glyph, as far as both the coverage and the
  // stored values go; ValueCount keeps how many were read.
  const uint16_t n = uint16_t(covered < stored ? covered : stored);
  s->Value = p.alloc<PackedValueRecord>(n);
  uint64_t pos = at + 8;
  for (uint32_t i = 0; i < n && !p.dead(); ++i) {
    s->Value[i] = p.valueRecord(&pos, s->ValueFormat, at);
    // Raised value by value rather than set once at the end, so that when the parser dies midway,
    // freeGposSlot still finds the entries assigned up to then and stays off the rest.
    s->ValueCount = uint16_t(i + 1);
  }
  return p.status();
}

// Format 1 lists pairs glyph by glyph in pair sets; format 2 holds a matrix of values indexed by
// the classes of the two glyphs. An unknown format is treated as in fillSinglePosSubTab: printed,
// SFNT_OK, no subtable.
SfntStatus fillPairPosSubTab(LayoutParser& p, uint64_t at, SubTableStruct* slot) {
  const uint16_t format = slot->SubstFormat;
  if (format != 1 && format != 2) {
    std::printf("Error: GPOS pSubTableStruct->SubstFormat == 1/2 expected !\n");
    return SFNT_OK;
  }
  if (format == 1) {
    auto* s = newSubtable<PairPosFormat1Subtable>(p, slot);
    if (!s) return p.status();
    s->CoverageOffset = p.r.u16(at + 2);
    s->Coverage = newCoverage(p, at + s->CoverageOffset);
    // With an empty coverage no first glyph can match, so the parse ends here with success and the
    // value formats, counts and pair sets are not read.
    if (p.dead() || coverageCount(s->Coverage) == 0) return p.status();
    s->ValueFormat1 = p.r.u16(at + 4);
    s->ValueFormat2 = p.r.u16(at + 6);
    s->PairSetCount = p.r.u16(at + 8);
    s->PairSetOffsets = p.words(at + 10, s->PairSetCount);
    s->PairSet = p.alloc<PairSetTable>(s->PairSetCount);
    // Size of one pair in bytes: 2 for the second glyph and 2 for each value field. A first value
    // of one field with an empty second value gives 2 + 2 * 1 = 4.
    const uint64_t pairSize =
        2 + 2ull * (ValueFormatFieldCount(s->ValueFormat1) + ValueFormatFieldCount(s->ValueFormat2));
    for (uint32_t i = 0; i < s->PairSetCount && !p.dead(); ++i) {
      const uint64_t setAt = at + s->PairSetOffsets[i];
      PairSetTable* set = &s->PairSet[i];
      set->PairValueCount = p.r.u16(setAt);
      // The count comes from the file, so it is checked against the data before anything of that
      // size is allocated. Stopping here leaves a count without records, which is why the free and
      // write loops test the pointer beside the count.
      if (!p.r.needArray(setAt + 2, set->PairValueCount, pairSize)) break;
      set->PairValueRecord = p.alloc<PairValueRecord>(set->PairValueCount);
      uint64_t pos = setAt + 2;
      for (uint32_t j = 0; j < set->PairValueCount && !p.dead(); ++j) {
        PairValueRecord* pair = &set->PairValueRecord[j];
        pair->SecondGlyph = p.r.u16(pos);
        pos += 2;
        // Both values get a record even when their format is 0. They are separate allocations, so
        // freeGposSlot has to release Value1 and Value2 of each pair one by one.
        pair->Value1 = p.alloc<PackedValueRecord>(1);
        pair->Value2 = p.alloc<PackedValueRecord>(1);
        if (p.dead()) break;
        // Device offsets of a pair value count from the PairSet.
        *pair->Value1 = p.valueRecord(&pos, s->ValueFormat1, setAt);
        *pair->Value2 = p.valueRecord(&pos, s->ValueFormat2, setAt);
      }
    }
    return p.status();
  }
  auto* s = newSubtable<PairPosFormat2Subtable>(p, slot);
  if (!s) return p.status();
  s->SubstFormat = 2;
  s->CoverageOffset = p.r.u16(at + 2);
  s->Coverage = newCoverage(p, at + s->CoverageOffset);
  // An empty coverage ends the parse before the value formats and classes are read, so both class
  // formats stay 0. The writer recognises such a subtable by that and gives it empty class
  // definitions.
  if (p.dead() || coverageCount(s->Coverage) == 0) return p.status();
  s->ValueFormat1 = p.r.u16(at + 4);
  s->ValueFormat2 = p.r.u16(at + 6);
  s->ClassDef1Offset = p.r.u16(at + 8);
  s->ClassDef2Offset = p.r.u16(at + 10);
  s->Class1Count = p.r.u16(at + 12);
  s->Class2Count = p.r.u16(at + 14);
  const uint64_t recordSize = 2ull * (ValueFormatFieldCount(s->ValueFormat1) + ValueFormatFieldCount(s->ValueFormat2));
  // The cast makes the product 64 bits wide: two counts of 65535 would overflow int. With 3 first
  // classes, 4 second classes and one value field, 12 records of 2 bytes, 24 bytes in all, must be
  // there.
  if (!p.r.needArray(at + 16, uint64_t(s->Class1Count) * s->Class2Count, recordSize)) return p.status();
  s->Class1Record = p.alloc<Class2Record*>(s->Class1Count);
  uint64_t pos = at + 16;
  // The matrix is stored row by row, one row per first class. pos runs on across the rows and is
  // never reset, so cells have to be read in exactly this order.
  for (uint32_t i = 0; i < s->Class1Count && !p.dead(); ++i) {
    Class2Record* row = p.alloc<Class2Record>(s->Class2Count);
    s->Class1Record[i] = row;
    for (uint32_t j = 0; row && j < s->Class2Count && !p.dead(); ++j) {
      // A value with format 0 takes no bytes in the file. The writer makes the same two tests, so
      // both sides agree on the size of a cell.
      if (s->ValueFormat1) row[j].Value1 = p.valueRecord(&pos, s->ValueFormat1, at);
      if (s->ValueFormat2) row[j].Value2 = p.valueRecord(&pos, s->ValueFormat2, at);
    }
  }
  if (p.dead()) return p.status();
  // The class format is kept next to the pointer because freeClassDefRecord and classDefAt both
  // take the two together. Reading it here does not move anything: ExtIntClassDefTab gets the same
  // start position.
  s->ClassFormat1 = p.r.u16(at + s->ClassDef1Offset);
  ExtIntClassDefTab(p, at + s->ClassDef1Offset, &s->ClassDef1);
  s->ClassFormat2 = p.r.u16(at + s->ClassDef2Offset);
  ExtIntClassDefTab(p, at + s->ClassDef2Offset, &s->ClassDef2);
  return p.status();
}

// Unlike the single, pair and mark parsers, this one returns SFNT_ERR_BAD_DATA for a format other
// than 1. The coverage is a member of the subtable and not a pointer, so it is filled in place and
// later freed with freeCoverageTable.
SfntStatus fillCursivePosSubTab(LayoutParser& p, uint64_t at, SubTableStruct* slot) {
  if (slot->SubstFormat != 1) return SFNT_ERR_BAD_DATA;
  auto* s = newSubtable<CursivePosFormat1Subtable>(p, slot);
  if (!s) return p.status();
  s->SubstFormat = 1;
  s->CoverageOffset = p.r.u16(at + 2);
  ExtIntCoverageTable(p, at + s->CoverageOffset, &s->Coverage);
  s->EntryExitCount = p.r.u16(at + 4);
  if (!p.r.needArray(at + 6, s->EntryExitCount, 4)) return p.status();
  s->EntryExitRecord = p.alloc<EntryExitRecord>(s->EntryExitCount);
  for (uint32_t i = 0; i < s->EntryExitCount && !p.dead(); ++i) {
    EntryExitRecord* rec = &s->EntryExitRecord[i];
    // Records start 6 bytes into the subtable and take 4 bytes each, entry offset first: record 2
    // has its entry offset at at + 14 and its exit offset at at + 16.
    rec->EntryAnchorOffset = p.r.u16(at + 6 + 4ull * i);
    rec->ExitAnchorOffset = p.r.u16(at + 8 + 4ull * i);
    // Offset 0 means that the glyph has no such anchor. Freeing and writing go by the same offset,
    // so an anchor and its offset must be changed together: an anchor filled in while its offset
    // is 0 would be neither written nor freed.
    if (rec->EntryAnchorOffset) get_anchor_table_values_new(p, at + rec->EntryAnchorOffset, &rec->EntryAnchor);
    if (rec->ExitAnchorOffset) get_anchor_table_values_new(p, at + rec->ExitAnchorOffset, &rec->ExitAnchor);
  }
  return p.status();
}

// Shared by the mark-to-base and mark-to-ligature parsers. The coverage must be parsed before the
// call, since its count is compared with the array's. message is a printf format that takes two
// ints, the mark count and then the covered count.
void fillMarkArray(LayoutParser& p, uint64_t at, MarkArray* marks, const CoverageTable* coverage, const char* message) {
  marks->MarkCount = p.r.u16(at);
  if (!p.r.needArray(at + 2, marks->MarkCount, 4)) return;
  const int covered = coverageCount(coverage);
  // A mismatch is only printed. MarkCount from the file decides how many records are read, even
  // when the coverage holds fewer or more glyphs.
  if (covered != marks->MarkCount) std::printf(message, marks->MarkCount, covered);
  marks->MarkRecord = p.alloc<MarkRecord>(marks->MarkCount);
  for (uint32_t i = 0; i < marks->MarkCount && !p.dead(); ++i) {
    checkCoverageIndex(coverage, covered, i);
    MarkRecord* m = &marks->MarkRecord[i];
    m->Class = p.r.u16(at + 2 + 4ull * i);
    m->MarkAnchorOffset = p.r.u16(at + 4 + 4ull * i);
    // Mark anchor offsets count from the start of the mark array, which is at in this function,
    // and not from the subtable.
    get_anchor_table_values_new(p, at + m->MarkAnchorOffset, &m->MarkAnchor);
  }
}

// Serves both mark-to-base and mark-to-mark, which share one layout. For mark-to-mark the Base
// fields describe the marks that are attached to.
SfntStatus fillMarkToBaseSubTab(LayoutParser& p, uint64_t at, SubTableStruct* slot) {
  if (slot->SubstFormat != 1) {
    std::printf("Error: <fillMarkToBaseSubTab> GPOS pSubTableStruct->SubstFormat == 1 expected !\n");
    return SFNT_OK;
  }
  auto* s = newSubtable<MarkBasePosFormat1Subtable>(p, slot);
  if (!s) return p.status();
  s->MarkCoverageOffset = p.r.u16(at + 2);
  s->BaseCoverageOffset = p.r.u16(at + 4);
  s->ClassCount = p.r.u16(at + 6);
  s->MarkArrayOffset = p.r.u16(at + 8);
  s->BaseArrayOffset = p.r.u16(at + 10);
  s->MarkCoverage = newCoverage(p, at + s->MarkCoverageOffset);
  s->BaseCoverage = newCoverage(p, at + s->BaseCoverageOffset);
  // Both coverages have to be there before the arrays are read, because the counts of the arrays
  // are checked against them.
  if (p.dead()) return p.status();
  const int covered = coverageCount(s->BaseCoverage);
  const uint64_t baseAt = at + s->BaseArrayOffset;
  BaseArray* bases = &s->BAT;
  bases->BaseCount = p.r.u16(baseAt);
  // The base array is a matrix of 2-byte offsets, one row per base and one column per mark class:
  // 3 bases and 2 classes need 6 offsets, 12 bytes after the count.
  if (!p.r.needArray(baseAt + 2, uint64_t(bases->BaseCount) * s->ClassCount, 2)) return p.status();
  if (bases->BaseCount != covered)
    std::printf("Unexpected: pMBPF1S->BAT.BaseCount != num_vals_BaseCoverage %d %d\n", bases->BaseCount, covered);
  bases->BaseRecord = p.alloc<BaseAnchorRecord*>(bases->BaseCount);
  uint64_t pos = baseAt + 2;
  for (uint32_t i = 0; i < bases->BaseCount && !p.dead(); ++i) {
    checkCoverageIndex(s->BaseCoverage, covered, i);
    BaseAnchorRecord* row = p.alloc<BaseAnchorRecord>(s->ClassCount);
    bases->BaseRecord[i] = row;
    // pos moves on in the loop header, so that a zero offset still uses up its 2 bytes. Base
    // anchor offsets count from the base array, hence baseAt and not at.
    for (uint32_t c = 0; row && c < s->ClassCount && !p.dead(); ++c, pos += 2) {
      row[c].BaseAnchorOffset = p.r.u16(pos);
      if (row[c].BaseAnchorOffset) get_anchor_table_values_new(p, baseAt + row[c].BaseAnchorOffset, &row[c].BaseAnchor);
    }
  }
  // Read last, although its offset comes before that of the base array. After a failure it is left
  // out, and the mark array then keeps no records to free.
  if (!p.dead())
    fillMarkArray(p, at + s->MarkArrayOffset, &s->MAT, s->MarkCoverage,
                  "Unexpected: pMBPF1S->MAT.MarkCount != num_vals_MarkCoverage %d %d\n");
  return p.status();
}

// Three bases for offsets are in play: the subtable for the arrays and coverages, the ligature
// array for each LigatureAttach table, and the LigatureAttach table for its anchors. Mixing them
// up gives positions that may still lie inside the data.
SfntStatus fillMarkToLigatureSubTab(LayoutParser& p, uint64_t at, SubTableStruct* slot) {
  if (slot->SubstFormat != 1) {
    std::printf("Error: <fillMarkToLigatureSubTab> GPOS pSubTableStruct->SubstFormat == 1 expected !\n");
    std::printf("unknown format identifier ! %d\n", slot->SubstFormat);
    return SFNT_OK;
  }
  auto* s = newSubtable<MarkLigPosFormat1Subtable>(p, slot);
  if (!s) return p.status();
  s->MarkCoverageOffset = p.r.u16(at + 2);
  s->LigatureCoverageOffset = p.r.u16(at + 4);
  s->ClassCount = p.r.u16(at + 6);
  s->MarkArrayOffset = p.r.u16(at + 8);
  s->LigatureArrayOffset = p.r.u16(at + 10);
  s->MarkCoverage = newCoverage(p, at + s->MarkCoverageOffset);
  s->LigatureCoverage = newCoverage(p, at + s->LigatureCoverageOffset);
  if (p.dead()) return p.status();
  const int covered = coverageCount(s->LigatureCoverage);
  const uint64_t ligAt = at + s->LigatureArrayOffset;
  LigatureArray* ligs = &s->LArrT;
  ligs->LigCount = p.r.u16(ligAt);
  if (!p.dead() && ligs->LigCount != covered)
    std::printf("Unexpected: pMLPF1S->LArrT.LigCount != num_vals_LigCoverage %d %d\n", ligs->LigCount, covered);
  ligs->LigatureAttachOffsets = p.words(ligAt + 2, ligs->LigCount);
  ligs->LigatureAttach = p.alloc<LigatureAttachTable>(ligs->LigCount);
  for (uint32_t i = 0; i < ligs->LigCount && !p.dead(); ++i) {
    checkCoverageIndex(s->LigatureCoverage, covered, i);
    const uint64_t attachAt = ligAt + ligs->LigatureAttachOffsets[i];
    LigatureAttachTable* attach = &ligs->LigatureAttach[i];
    attach->ComponentCount = p.r.u16(attachAt);
    // ComponentCount times ClassCount offsets of 2 bytes each must follow the count. Stopping here
    // leaves ComponentRecord unset beside a nonzero count, and the free loop tests for that.
    if (!p.r.needArray(attachAt + 2, uint64_t(attach->ComponentCount) * s->ClassCount, 2)) break;
    attach->ComponentRecord = p.alloc<ComponentRecord>(attach->ComponentCount);
    uint64_t pos = attachAt + 2;
    for (uint32_t c = 0; c < attach->ComponentCount && !p.dead(); ++c) {
      ComponentRecord* comp = &attach->ComponentRecord[c];
      comp->LigatureAnchorOffsets = p.words(pos, s->ClassCount);
      comp->LigatureAnchor = p.alloc<AnchorTable>(s->ClassCount);
      // The anchor array has a place for each class, so that it can be indexed by class. Where the
      // offset is 0 the place is left unfilled, and the writer goes by the offset to skip it.
      for (uint32_t k = 0; k < s->ClassCount && !p.dead(); ++k)
        if (comp->LigatureAnchorOffsets[k])
          get_anchor_table_values_new(p, attachAt + comp->LigatureAnchorOffsets[k], &comp->LigatureAnchor[k]);
      // The next component's offsets follow directly. With 2 classes, component 0 has its offsets
      // at attachAt + 2 and component 1 at attachAt + 6.
      pos += 2ull * s->ClassCount;
    }
  }
  if (!p.dead())
    fillMarkArray(p, at + s->MarkArrayOffset, &s->MAT, s->MarkCoverage,
                  "Unexpected: pMLPF1S->MAT.MarkCount != num_vals_MarkCoverage %d %d\n");
  return p.status();
}

// Reads the class-based and the coverage-based format. The glyph-based format 1 is refused with
// SFNT_ERR_UNSUPPORTED, so here, unlike in the single and pair parsers, an unread format shows in
// the status.
SfntStatus fillContextualPositioningSubtable(LayoutParser& p, uint64_t at, SubTableStruct* slot) {
  if (slot->SubstFormat == kContextCoverageFormat) return parseContextFormat3<GposContext>(p, at, slot);
  if (slot->SubstFormat != kContextClassFormat) {
    std::printf("<fillContextualPositioningSubtable> Unsupported SubstFormat %d, 2 or 3 was expected.\n",
                slot->SubstFormat);
    return SFNT_ERR_UNSUPPORTED;
  }
  return parseContextFormat2<GposContext>(p, at, slot);
}

SfntStatus fillChainedContextualPositioningSubtable(LayoutParser& p, uint64_t at, SubTableStruct* slot) {
  if (slot->SubstFormat == kContextClassFormat) return parseChainFormat2<GposContext>(p, at, slot);
  if (slot->SubstFormat == kContextCoverageFormat) return parseChainFormat3<GposContext>(p, at, slot);
  std::printf("<fillChainedContextualPositioningSubtable> unexpected SubstFormat %d, 2 expected.\n", slot->SubstFormat);
  return SFNT_ERR_UNSUPPORTED;
}

// Hands fillGposSubtable to parseExtension as the routine for the wrapped subtable, so the plain
// lookup types need no second parser for their extension form.
SfntStatus fillPosTableExtension(LayoutParser& p, uint64_t at, SubTableStruct* slot) {
  return parseExtension<ExtensionPosFormat1Subtable>(p, at, slot, GPOS_CHAINED_CONTEXT_TYPE,
                                                     "tteigpos: unexpected format %d",
                                                     "<fillPosTableExtension> unknown Lookup Type: %d !\n",
                                                     fillGposSubtable);
}

// ---- freeing ------------------------------------------------------------------------------




void freeMarkArray(MarkArray* marks) {
  // Anchors go before the array that holds them. The pointer test covers a parse that stopped
  // after MarkCount was stored but before the records were allocated.
  for (uint32_t i = 0; i < marks->MarkCount && marks->MarkRecord; ++i) freeAnchorTable(&marks->MarkRecord[i].MarkAnchor);
  release(marks->MarkRecord);
}

}  // namespace

// Entry point for one subtable. The format is stored in the slot before the parser for the type
// runs, and freeGposSlot later picks the struct to cast to from that format and the lookup type,
// so neither may be changed while the slot holds data. An unknown lookup type returns SFNT_OK with
// nothing parsed.
SfntStatus fillGposSubtable(LayoutParser& p, uint16_t lookupType, uint64_t at, SubTableStruct* slot) {
  slot->SubstFormat = p.r.u16(at);
  if (p.dead()) return p.status();
  switch (lookupType) {
    case GPOS_SINGLE_TYPE: return fillSinglePosSubTab(p, at, slot);
    case GPOS_PAIR_TYPE: return fillPairPosSubTab(p, at, slot);
    case GPOS_CURSIVE_TYPE: return fillCursivePosSubTab(p, at, slot);
    case GPOS_MARK_TO_BASE_TYPE:
    case GPOS_MARK_TO_MARK_TYPE: return fillMarkToBaseSubTab(p, at, slot);
    case GPOS_MARK_TO_LIGATURE_TYPE: return fillMarkToLigatureSubTab(p, at, slot);
    case GPOS_CONTEXT_TYPE: return fillContextualPositioningSubtable(p, at, slot);
    case GPOS_CHAINED_CONTEXT_TYPE: return fillChainedContextualPositioningSubtable(p, at, slot);
    case GPOS_EXTENSION_TYPE: return fillPosTableExtension(p, at, slot);
    default: return SFNT_OK;
  }
}

SfntStatus freeGposSubtable(SubTableStruct* slot, uint16_t lookupType) { return freeGposSlot(slot, lookupType, false); }

// lookupType must be the one the slot was filled with, because Subtable is a void pointer and the
// casts below rest on the type and the format. It copes with a slot whose parse broke off: each
// array is walked only if its pointer is set. quiet suppresses the message about a bad format, not
// the status.
SfntStatus freeGposSlot(SubTableStruct* slot, uint16_t lookupType, bool quiet) {
  if (!slot) return SFNT_OK;
  const uint16_t format = slot->SubstFormat;
  // This test comes before the one for a missing Subtable, so a single or pair slot of unknown
  // format returns SFNT_ERR_UNSUPPORTED even though the parser allocated nothing for it.
  if ((lookupType == GPOS_SINGLE_TYPE || lookupType == GPOS_PAIR_TYPE) && format != 1 && format != 2) {
    if (!quiet) std::printf("Error: GPOS pSubTableStruct->SubstFormat == 1/2 expected !\n");
    return SFNT_ERR_UNSUPPORTED;
  }
  if (!slot->Subtable) return SFNT_OK;
  switch (lookupType) {
    case GPOS_SINGLE_TYPE:
      if (format == 1) {
        auto* s = static_cast<SinglePosFormat1Subtable*>(slot->Subtable);
        freeCoverageRecord(s->Coverage);
        if (s->Value) FreePackedValueRecord(&s->Value[0], s->ValueFormat);
        release(s->Value);
      } else {
        auto* s = static_cast<SinglePosFormat2Subtable*>(slot->Subtable);
        // ValueFormat goes along because a packed record does not itself say which fields it
        // holds. ValueCount is the number of values assigned, which may be lower than the count in
        // the file.
        for (uint32_t i = 0; i < s->ValueCount && s->Value; ++i) FreePackedValueRecord(&s->Value[i], s->ValueFormat);
        release(s->Value);
        freeCoverageRecord(s->Coverage);
      }
      break;
    case GPOS_PAIR_TYPE:
      if (format == 1) {
        auto* s = static_cast<PairPosFormat1Subtable*>(slot->Subtable);
        freeCoverageRecord(s->Coverage);
        release(s->PairSetOffsets);
        // Freed from the inside out: what each value holds, the two value records, the pair array
        // of the set, and last the array of sets. Releasing an outer array first would lose the
        // pointers to the inner ones.
        for (uint32_t i = 0; i < s->PairSetCount && s->PairSet; ++i) {
          PairSetTable& set = s->PairSet[i];
          for (uint32_t j = 0; j < set.PairValueCount && set.PairValueRecord; ++j) {
            PairValueRecord& pair = set.PairValueRecord[j];
            if (pair.Value1) FreePackedValueRecord(pair.Value1, s->ValueFormat1);
            if (pair.Value2) FreePackedValueRecord(pair.Value2, s->ValueFormat2);
            release(pair.Value1);
            release(pair.Value2);
          }
          release(set.PairValueRecord);
        }
        release(s->PairSet);
      } else {
        auto* s = static_cast<PairPosFormat2Subtable*>(slot->Subtable);
        freeCoverageRecord(s->Coverage);
        for (uint32_t i = 0; i < s->Class1Count && s->Class1Record; ++i) {
          // A reference to the stored row pointer and not a copy, so that release acts on the
          // entry in the array itself.
          Class2Record*& row = s->Class1Record[i];
          for (uint32_t j = 0; j < s->Class2Count && row; ++j) {
            FreePackedValueRecord(&row[j].Value1, s->ValueFormat1);
            FreePackedValueRecord(&row[j].Value2, s->ValueFormat2);
          }
          release(row);
        }
        release(s->Class1Record);
        freeClassDefRecord(s->ClassDef1, s->ClassFormat1);
        freeClassDefRecord(s->ClassDef2, s->ClassFormat2);
      }
      break;
    case GPOS_CURSIVE_TYPE:
      if (format == 1) {
        auto* s = static_cast<CursivePosFormat1Subtable*>(slot->Subtable);
        freeCoverageTable(&s->Coverage);
        for (uint32_t i = 0; i < s->EntryExitCount && s->EntryExitRecord; ++i) {
          // The same test as in the parser: an offset of 0 means that the anchor was not read.
          if (s->EntryExitRecord[i].EntryAnchorOffset) freeAnchorTable(&s->EntryExitRecord[i].EntryAnchor);
          if (s->EntryExitRecord[i].ExitAnchorOffset) freeAnchorTable(&s->EntryExitRecord[i].ExitAnchor);
        }
        release(s->EntryExitRecord);
      }
      break;
    case GPOS_MARK_TO_BASE_TYPE:
    case GPOS_MARK_TO_MARK_TYPE:
      if (format == 1) {
        auto* s = static_cast<MarkBasePosFormat1Subtable*>(slot->Subtable);
        freeCoverageRecord(s->MarkCoverage);
        freeCoverageRecord(s->BaseCoverage);
        for (uint32_t i = 0; i < s->BAT.BaseCount && s->BAT.BaseRecord; ++i) {
          BaseAnchorRecord*& row = s->BAT.BaseRecord[i];
          // No test of the offset is made here; a base without an anchor for a class still has its
          // record, with the anchor at format 0.
          for (uint32_t c = 0; c < s->ClassCount && row; ++c) freeAnchorTable(&row[c].BaseAnchor);
          release(row);
        }
        release(s->BAT.BaseRecord);
        freeMarkArray(&s->MAT);
      }
      break;
    case GPOS_MARK_TO_LIGATURE_TYPE:
      if (format == 1) {
        auto* s = static_cast<MarkLigPosFormat1Subtable*>(slot->Subtable);
        freeCoverageRecord(s->MarkCoverage);
        freeCoverageRecord(s->LigatureCoverage);
        release(s->LArrT.LigatureAttachOffsets);
        for (uint32_t i = 0; i < s->LArrT.LigCount && s->LArrT.LigatureAttach; ++i) {
          LigatureAttachTable& attach = s->LArrT.LigatureAttach[i];
          for (uint32_t c = 0; c < attach.ComponentCount && attach.ComponentRecord; ++c) {
            ComponentRecord& comp = attach.ComponentRecord[c];
            release(comp.LigatureAnchorOffsets);
            // LigatureAnchor has ClassCount places whatever the offsets say, so the loop runs over
            // the classes. It can't use the offsets, which are already released at this point.
            for (uint32_t k = 0; k < s->ClassCount && comp.LigatureAnchor; ++k) freeAnchorTable(&comp.LigatureAnchor[k]);
            release(comp.LigatureAnchor);
          }
          release(attach.ComponentRecord);
        }
        release(s->LArrT.LigatureAttach);
        freeMarkArray(&s->MAT);
      }
      break;
    case GPOS_CONTEXT_TYPE:
      if (format == kContextClassFormat)
        freeContextFormat2<GposContext>(static_cast<ContextPosFormat2Subtable*>(slot->Subtable));
      else if (format == kContextCoverageFormat)
        freeChainFormat3<GposContext>(static_cast<ContextPosFormat3Subtable*>(slot->Subtable));
      break;
    case GPOS_CHAINED_CONTEXT_TYPE:
      if (format == kContextClassFormat)
        freeChainFormat2<GposContext>(static_cast<ChainContextPosFormat2Subtable*>(slot->Subtable));
      else if (format == kContextCoverageFormat)
        freeChainFormat3<GposContext>(static_cast<ChainContextPosFormat3Subtable*>(slot->Subtable));
      break;
    case GPOS_EXTENSION_TYPE:
      // The wrapped slot is freed by this same function under its own lookup type, and quiet is
      // passed down so that a silent release stays silent inside.
      if (format == 1)
        freeExtension(static_cast<ExtensionPosFormat1Subtable*>(slot->Subtable), GPOS_EXTENSION_TYPE,
                      [quiet](SubTableStruct* inner, uint16_t type) { freeGposSlot(inner, type, quiet); });
      break;
    default:
      break;
  }
  // Last of all, since the cases above read their counts and formats from the struct. It is also
  // reached for a lookup type without a case, where just the struct itself is released.
  release(slot->Subtable);
  return SFNT_OK;
}

// ---- writing --------------------------------------------------------------------------------

namespace {


// Writes at pos and returns the position after the last byte written. The order is header, values,
// device tables, coverage; errors come back through st, and the position is then of no further
// use.
uint64_t IntExtGposLookupTypeSingleAdjustment(LayoutWriter& w, uint64_t pos, SubTableStruct* slot, SfntStatus* st) {
  const uint64_t start = pos;
  if (slot->SubstFormat == 1 && slot->Subtable) {
    auto* s = static_cast<SinglePosFormat1Subtable*>(slot->Subtable);
    pos = w.put16(pos, 1);
    // Holds the place with the offset from the last read or write. coverageAt below puts the real
    // one into this field, at start + 2, once the position of the coverage is known.
    pos = w.put16(pos, s->CoverageOffset);
    pos = w.put16(pos, s->ValueFormat);
    pos = IntExtValueRecord(w, pos, s->ValueFormat, s->Value ? s->Value[0] : nullptr, start);
    // Device tables can't stand between the values, which must follow one another without gaps, so
    // they are written after the last value and ahead of the coverage.
    pos = w.flushDevices(pos, st);
    if (*st) return pos;
    return coverageAt(w, start + 2, start, pos, s->Coverage, &s->CoverageOffset, st);
  }
  if (slot->SubstFormat == 2 && slot->Subtable) {
    auto* s = static_cast<SinglePosFormat2Subtable*>(slot->Subtable);
    pos = w.put16(pos, 2);
    pos = w.put16(pos, s->CoverageOffset);
    pos = w.put16(pos, s->ValueFormat);
    // Writes the number of values held, not the count once read from the file, so the header
    // always matches the records that follow.
    pos = w.put16(pos, s->ValueCount);
    for (uint32_t i = 0; i < s->ValueCount && s->Value; ++i)
      pos = IntExtValueRecord(w, pos, s->ValueFormat, s->Value[i], start);
    pos = w.flushDevices(pos, st);
    if (*st) return pos;
    return coverageAt(w, start + 2, start, pos, s->Coverage, &s->CoverageOffset, st);
  }
  // A slot of format 1 or 2 without a Subtable ends up here too, so the printed format can be a
  // supported one.
  std::printf("<IntExtGposLookupTypeSingleAdjustment> unsupported format: %d\n", slot->SubstFormat);
  *st = SFNT_ERR_UNSUPPORTED;
  return pos;
}

// Format 1 has two layouts. Normally the pair sets come first and the coverage last; with
// tablesFirst the coverage goes ahead, so that its 16-bit offset stays small however much the pair
// sets take up. Format 2 has one layout: matrix, device tables, coverage, class definitions.
uint64_t IntExtGposLookupTypePairAdjustment(LayoutWriter& w, uint64_t pos, SubTableStruct* slot, SfntStatus* st) {
  const uint64_t start = pos;
  if (slot->SubstFormat == 1 && slot->Subtable) {
    auto* s = static_cast<PairPosFormat1Subtable*>(slot->Subtable);
    pos = w.put16(pos, 1);
    pos = w.put16(pos, s->CoverageOffset);
    pos = w.put16(pos, s->ValueFormat1);
    pos = w.put16(pos, s->ValueFormat2);
    pos = w.put16(pos, s->PairSetCount);
    pos = w.words(pos, s->PairSetOffsets, s->PairSetCount);
    // Written again after an overflow: the coverage before the pair sets.
    if (w.tablesFirst) {
      pos = coverageAt(w, start + 2, start, pos, s->Coverage, &s->CoverageOffset, st);
      if (*st) return pos;
    }
    // Written again or sharing: equal pair sets are written once, as fonts
    // store them (a sorted index of the sets' bytes keeps it linear).
    std::map<std::vector<uint8_t>, uint64_t> written;
    // Sharing costs a copy of each set's bytes, so it is done just for a rewrite after an overflow
    // or when the writer is asked to share.
    const bool shareSets = w.tablesFirst || w.share;
    for (uint32_t i = 0; i < s->PairSetCount && s->PairSet; ++i) {
      const PairSetTable& set = s->PairSet[i];
      const uint64_t setStart = pos;
      // Compared after the set is written: a higher count means that the set has references still
      // to be filled in. Its bytes aren't final then, and two sets that look equal could end up
      // different.
      const size_t refsBefore = w.sharedRefs.size();
      pos = w.put16(pos, set.PairValueCount);
      for (uint32_t j = 0; j < set.PairValueCount && set.PairValueRecord; ++j) {
        const PairValueRecord& r = set.PairValueRecord[j];
        pos = w.put16(pos, r.SecondGlyph);
        // Device offsets of a pair value count from its PairSet.
        pos = IntExtValueRecord(w, pos, s->ValueFormat1, r.Value1 ? *r.Value1 : nullptr, setStart);
        pos = IntExtValueRecord(w, pos, s->ValueFormat2, r.Value2 ? *r.Value2 : nullptr, setStart);
      }
      // Done set by set and not once at the end, because the offsets count from this set and have
      // to reach its device tables within 16 bits.
      pos = w.flushDevices(pos, st);
      if (*st) return pos;
      uint64_t target = setStart;
      // A set with device tables waiting for the lookup's end is kept as it is.
      if (shareSets && w.sharedRefs.size() == refsBefore && !w.tooLarge) {
        // Takes in the whole set, device tables included. The offsets inside count from the set's
        // own start, so equal sets have equal bytes wherever they were written.
        std::vector<uint8_t> bytes(w.buf.begin() + ptrdiff_t(setStart), w.buf.begin() + ptrdiff_t(pos));
        const auto [at, fresh] = written.emplace(std::move(bytes), setStart);
        // A set met before is cut off again and its offset led to the first copy. If set 0 was
        // written at 40 and an equal set 2 at 70, target becomes 40, the buffer shrinks to 70
        // bytes and the next set starts at 70.
        if (!fresh) {
          target = at->second;
          w.buf.resize(size_t(setStart));
          pos = setStart;
        }
      }
      // The offsets begin after the five 16-bit header fields, hence start + 10. The result also
      // goes back into PairSetOffsets where that array exists; a failure leaves its status in st.
      if (!w.offset(start + 10 + 2ull * i, start, target, st, s->PairSetOffsets ? &s->PairSetOffsets[i] : nullptr))
        return pos;
    }
    // The coverage was already written ahead of the sets in this layout.
    if (w.tablesFirst) return pos;
    return coverageAt(w, start + 2, start, pos, s->Coverage, &s->CoverageOffset, st);
  }
  if (slot->SubstFormat == 2 && slot->Subtable) {
    auto* s = static_cast<PairPosFormat2Subtable*>(slot->Subtable);
    pos = w.put16(pos, 2);
    for (uint16_t v : {s->CoverageOffset, s->ValueFormat1, s->ValueFormat2, s->ClassDef1Offset, s->ClassDef2Offset,
                       s->Class1Count, s->Class2Count})
      pos = w.put16(pos, v);
    for (uint32_t i = 0; i < s->Class1Count; ++i)
      for (uint32_t j = 0; j < s->Class2Count; ++j) {
        // A missing row still runs through all of its cells, with null values. Leaving it out
        // would shift each later row, since readers find a cell purely by its position.
        const Class2Record* r = s->Class1Record && s->Class1Record[i] ? &s->Class1Record[i][j] : nullptr;
        if (s->ValueFormat1) pos = IntExtValueRecord(w, pos, s->ValueFormat1, r ? r->Value1 : nullptr, start);
        if (s->ValueFormat2) pos = IntExtValueRecord(w, pos, s->ValueFormat2, r ? r->Value2 : nullptr, start);
      }
    pos = w.flushDevices(pos, st);
    if (*st) return pos;
    pos = coverageAt(w, start + 2, start, pos, s->Coverage, &s->CoverageOffset, st);
    if (*st) return pos;
    // A subtable read with an empty coverage has no class definitions
    // (format 0); it gets empty ones, so that the table stays writable.
    static const ClassDefTab empty = {2, 0, 0, nullptr, 0, nullptr};
    // All four conditions must hold. A subtable with just one class definition missing is not
    // taken for an empty one and is passed on to classDefAt as it stands.
    const bool noClasses = s->ClassFormat1 == 0 && !s->ClassDef1 && s->ClassFormat2 == 0 && !s->ClassDef2;
    // The class definition offsets are the fifth and sixth header fields, at start + 8 and start +
    // 10, after the format, the coverage offset and the two value formats.
    pos = noClasses ? classDefAt(w, start + 8, start, pos, 2, &empty, &s->ClassDef1Offset, st)
                    : classDefAt(w, start + 8, start, pos, s->ClassFormat1, s->ClassDef1, &s->ClassDef1Offset, st);
    if (*st) return pos;
    return noClasses ? classDefAt(w, start + 10, start, pos, 2, &empty, &s->ClassDef2Offset, st)
                     : classDefAt(w, start + 10, start, pos, s->ClassFormat2, s->ClassDef2, &s->ClassDef2Offset, st);
  }
  *st = SFNT_ERR_UNSUPPORTED;
  return pos;
}

// Anchors already written for the offsets of one table, by their bytes.
using AnchorPlaces = std::map<std::vector<uint8_t>, uint64_t>;

// An anchor behind the offset at field (from base), written at pos; when the
// writer shares tables, an anchor equal to one written already for the same
// table (which lies behind base) is pointed at instead, as fonts store them.
uint64_t anchorAt(LayoutWriter& w, uint64_t field, uint64_t base, uint64_t pos, AnchorTable* anchor,
                  uint16_t* storeBack, AnchorPlaces& places, SfntStatus* st) {
  // The anchor is first written alone at position 0. Its bytes then don't depend on where it will
  // stand, and can serve as the key for finding an equal one.
  if (w.share) {
    LayoutWriter alone;
    const uint64_t end = IntExtAnchorTable(alone, 0, anchor, st);
    if (*st) return pos;
    // Cut to the end of the anchor, so that the key holds its bytes and nothing behind them.
    alone.buf.resize(size_t(end));
    // This notes pos as the place of a new anchor before it is written there. The code below must
    // therefore write it at exactly pos, or later equal anchors would be pointed at the wrong
    // bytes.
    const auto [at, fresh] = places.emplace(std::move(alone.buf), pos);
    if (!fresh) {
      w.offset(field, base, at->second, st, storeBack);
      // pos is unchanged, since nothing was added. The status isn't tested here; callers have to
      // look at st after each call.
      return pos;
    }
  }
  if (!w.offset(field, base, pos, st, storeBack)) return pos;
  return IntExtAnchorTable(w, pos, anchor, st);
}

uint64_t ExtIntGposCursivePosFormat1Subtable(LayoutWriter& w, uint64_t pos, SubTableStruct* slot, SfntStatus* st) {
  if (slot->SubstFormat != 1 || !slot->Subtable) {
    *st = SFNT_ERR_UNSUPPORTED;
    return pos;
  }
  auto* s = static_cast<CursivePosFormat1Subtable*>(slot->Subtable);
  const uint64_t start = pos;
  pos = w.put16(pos, s->SubstFormat);
  pos = w.put16(pos, s->CoverageOffset);
  pos = w.put16(pos, s->EntryExitCount);
  // Steps over the record array, whose offsets are filled in as the anchors are placed: with 2
  // records the first anchor goes to start + 6 + 8 = start + 14.
  pos = start + 6 + 4ull * s->EntryExitCount;
  w.room(pos);
  AnchorPlaces places;
  for (uint32_t i = 0; i < s->EntryExitCount && s->EntryExitRecord; ++i) {
    EntryExitRecord& r = s->EntryExitRecord[i];
    const uint64_t rec = start + 6 + 4ull * i;
    // Absent anchors are recognised by their offset of 0, as in the parser. Entry and exit anchors
    // share one set of places, so an exit anchor equal to some entry anchor is written once.
    if (r.EntryAnchorOffset != 0) {
      pos = anchorAt(w, rec, start, pos, &r.EntryAnchor, &r.EntryAnchorOffset, places, st);
      if (*st) return pos;
    }
    if (r.ExitAnchorOffset != 0) {
      pos = anchorAt(w, rec + 2, start, pos, &r.ExitAnchor, &r.ExitAnchorOffset, places, st);
      if (*st) return pos;
    }
  }
  // The coverage comes behind the anchors, so its offset grows with them and may be the one that
  // no longer fits in 16 bits; st then tells the caller.
  return coverageAt(w, start + 2, start, pos, &s->Coverage, &s->CoverageOffset, st);
}

// Works in two passes: the records with their classes and old offsets, then the anchors, each of
// which replaces its offset. The anchors can't be written in the first pass without breaking up
// the record array.
uint64_t IntExtMarkArray(LayoutWriter& w, uint64_t pos, MarkArray* marks, SfntStatus* st) {
  const uint64_t start = pos;
  pos = w.put16(pos, marks->MarkCount);
  for (uint32_t i = 0; i < marks->MarkCount && marks->MarkRecord; ++i) {
    pos = w.put16(pos, marks->MarkRecord[i].Class);
    pos = w.put16(pos, marks->MarkRecord[i].MarkAnchorOffset);
  }
  AnchorPlaces places;
  for (uint32_t i = 0; i < marks->MarkCount && marks->MarkRecord; ++i) {
    MarkRecord& m = marks->MarkRecord[i];
    // The offset is the second half of record i: mark 1 has its class at start + 6 and its offset
    // at start + 8, which is start + 4 + 4 * 1.
    pos = anchorAt(w, start + 4 + 4ull * i, start, pos, &m.MarkAnchor, &m.MarkAnchorOffset, places, st);
    if (*st) return pos;
  }
  return pos;
}

// Anchor offsets of 2 bytes each, base by base and class by class; an
// absent anchor (format 0, as a zero offset reads) is written as offset 0.
uint64_t IntExtBaseArray(LayoutWriter& w, uint64_t pos, BaseArray* bases, uint16_t classCount, SfntStatus* st) {
  const uint64_t start = pos;
  pos = w.put16(pos, bases->BaseCount);
  // Reserves the whole offset matrix before the first anchor: 3 bases with 2 classes take 12
  // bytes, so anchors begin at start + 14. The 2ull makes the product 64 bits wide.
  pos = start + 2 + 2ull * bases->BaseCount * classCount;
  w.room(pos);
  AnchorPlaces places;
  for (uint32_t i = 0; i < bases->BaseCount && bases->BaseRecord; ++i)
    for (uint32_t c = 0; c < classCount && bases->BaseRecord[i]; ++c) {
      BaseAnchorRecord& r = bases->BaseRecord[i][c];
      // Row by base, column by class. With 2 classes, base 2 and class 1 have index 2 * 2 + 1 = 5,
      // so the field is at start + 12.
      const uint64_t field = start + 2 + 2ull * (uint64_t(i) * classCount + c);
      if (r.BaseAnchor.AnchorFormat == 0) {
        w.put16(field, 0);
        // Stored back as well, so that the record agrees with the bytes just written.
        r.BaseAnchorOffset = 0;
        continue;
      }
      pos = anchorAt(w, field, start, pos, &r.BaseAnchor, &r.BaseAnchorOffset, places, st);
      if (*st) return pos;
    }
  return pos;
}

uint64_t IntExtLigatureArray(LayoutWriter& w, uint64_t pos, LigatureArray* ligs, uint16_t classCount, SfntStatus* st) {
  const uint64_t start = pos;
  pos = w.put16(pos, ligs->LigCount);
  // Old offsets hold the place here; the second loop replaces them with the positions worked out
  // in the first.
  pos = w.words(pos, ligs->LigatureAttachOffsets, ligs->LigCount);
  // The LigatureAttach tables first (their sizes are known), then all anchors.
  std::vector<uint64_t> attachAt(ligs->LigCount);
  for (uint32_t i = 0; i < ligs->LigCount && ligs->LigatureAttach; ++i) {
    attachAt[i] = pos;
    // The size of one LigatureAttach table: its count and one offset per component and class. With
    // 2 classes and 3 components that is 2 + 2 * 2 * 3 = 14 bytes.
    pos += 2 + 2ull * classCount * ligs->LigatureAttach[i].ComponentCount;
  }
  w.room(pos);
  // Every anchor lies behind every LigatureAttach table: one set of places.
  AnchorPlaces places;
  for (uint32_t i = 0; i < ligs->LigCount && ligs->LigatureAttach; ++i) {
    LigatureAttachTable& a = ligs->LigatureAttach[i];
    if (!w.offset(start + 2 + 2ull * i, start, attachAt[i], st,
                  ligs->LigatureAttachOffsets ? &ligs->LigatureAttachOffsets[i] : nullptr))
      return pos;
    w.put16(attachAt[i], a.ComponentCount);
    for (uint32_t c = 0; c < a.ComponentCount && a.ComponentRecord; ++c) {
      ComponentRecord& comp = a.ComponentRecord[c];
      for (uint32_t k = 0; k < classCount; ++k) {
        const uint64_t field = attachAt[i] + 2 + 2ull * (uint64_t(c) * classCount + k);
        // Absence is told by the offset here, while IntExtBaseArray goes by the anchor's format.
        // The two missing-array tests come along because a broken-off parse can leave either of
        // them null.
        if (!comp.LigatureAnchorOffsets || comp.LigatureAnchorOffsets[k] == 0 || !comp.LigatureAnchor) {
          w.put16(field, 0);
          continue;
        }
        // The offset counts from this LigatureAttach table, so a shared anchor gets different
        // values: with tables at 20 and 34 and the anchor at 48, the fields hold 28 and 14.
        pos = anchorAt(w, field, attachAt[i], pos, &comp.LigatureAnchor[k], &comp.LigatureAnchorOffsets[k], places, st);
        if (*st) return pos;
      }
    }
  }
  return pos;
}

// Common writer of the two mark attachment layouts, which differ only in what the marks attach to.
// The caller passes that side as second coverage, its two offset fields and a function that writes
// its array. Tables follow the header in the order mark coverage, second coverage, mark array,
// second array.
template <class Sub>
uint64_t markAttachment(LayoutWriter& w, uint64_t pos, uint16_t format, Sub* s, CoverageTable* second,
                        uint16_t* secondOffset, uint16_t* secondArrayOffset, SfntStatus* st,
                        uint64_t (*secondArray)(LayoutWriter&, uint64_t, Sub*, SfntStatus*)) {
  const uint64_t start = pos;
  pos = w.put16(pos, format);
  // These five fields follow the format, so they stand at start + 2, 4, 6, 8 and 10. The offsets
  // among them are old values, replaced below at those positions.
  for (uint16_t v : {s->MarkCoverageOffset, *secondOffset, s->ClassCount, s->MarkArrayOffset, *secondArrayOffset})
    pos = w.put16(pos, v);
  pos = coverageAt(w, start + 2, start, pos, s->MarkCoverage, &s->MarkCoverageOffset, st);
  if (*st) return pos;
  pos = coverageAt(w, start + 4, start, pos, second, secondOffset, st);
  if (*st) return pos;
  if (w.share && w.shareAcross && !w.tablesFirst) {
    // Lookups that attach the same marks at the same anchors share one mark
    // array, with the other tables shared across lookups.
    LayoutWriter alone;
    // Equal anchors inside the array are then written once here too, as they would be if the array
    // were written in place with sharing on.
    alone.share = true;
    const uint64_t end = IntExtMarkArray(alone, 0, &s->MAT, st);
    if (*st) return pos;
    alone.buf.resize(size_t(end));
    // pos stays as it is, because the bytes are handed over and not written here; the second array
    // follows the coverages directly.
    w.deferTable(start + 8, start, std::move(alone.buf), &s->MarkArrayOffset);
  } else {
    if (!w.offset(start + 8, start, pos, st, &s->MarkArrayOffset)) return pos;
    pos = IntExtMarkArray(w, pos, &s->MAT, st);
    if (*st) return pos;
  }
  // The second array is last, and its writer gets the status in the same way, so the caller has to
  // test st after the return.
  if (!w.offset(start + 10, start, pos, st, secondArrayOffset)) return pos;
  return secondArray(w, pos, s, st);
}

uint64_t IntExtGposLookupTypeMarkToBase(LayoutWriter& w, uint64_t pos, SubTableStruct* slot, SfntStatus* st) {
  if (!slot->Subtable) {
    *st = SFNT_ERR_UNSUPPORTED;
    return pos;
  }
  auto* s = static_cast<MarkBasePosFormat1Subtable*>(slot->Subtable);
  return markAttachment<MarkBasePosFormat1Subtable>(
      w, pos, slot->SubstFormat, s, s->BaseCoverage, &s->BaseCoverageOffset, &s->BaseArrayOffset, st,
      [](LayoutWriter& w2, uint64_t p, MarkBasePosFormat1Subtable* m, SfntStatus* s2) {
        // The class count is read from the subtable at this point because it sets the row length
        // of the base array, which does not store it itself.
        return IntExtBaseArray(w2, p, &m->BAT, m->ClassCount, s2);
      });
}

uint64_t IntExtGposLookupTypeMarkToLigature(LayoutWriter& w, uint64_t pos, SubTableStruct* slot, SfntStatus* st) {
  if (!slot->Subtable) {
    *st = SFNT_ERR_UNSUPPORTED;
    return pos;
  }
  auto* s = static_cast<MarkLigPosFormat1Subtable*>(slot->Subtable);
  return markAttachment<MarkLigPosFormat1Subtable>(
      w, pos, slot->SubstFormat, s, s->LigatureCoverage, &s->LigatureCoverageOffset, &s->LigatureArrayOffset, st,
      [](LayoutWriter& w2, uint64_t p, MarkLigPosFormat1Subtable* m, SfntStatus* s2) {
        return IntExtLigatureArray(w2, p, &m->LArrT, m->ClassCount, s2);
      });
}

}  // namespace

// Entry point for writing one subtable at pos; returns the position after it. st is reset first,
// so a failure from an earlier subtable must be picked up before the next call. The type writers
// also store new offsets back into the slot's structs, so the slot is changed by being written.
uint64_t writeGposSubtable(LayoutWriter& w, uint64_t pos, uint16_t lookupType, SubTableStruct* slot, SfntStatus* st) {
  *st = SFNT_OK;
  const char* name = nullptr;
  switch (lookupType) {
    case GPOS_SINGLE_TYPE:
      name = "IntExtGposLookupTypeSingleAdjustment";
      pos = IntExtGposLookupTypeSingleAdjustment(w, pos, slot, st);
      break;
    case GPOS_PAIR_TYPE:
      name = "IntExtGposLookupTypePairAdjustment";
      pos = IntExtGposLookupTypePairAdjustment(w, pos, slot, st);
      break;
    case GPOS_CURSIVE_TYPE:
      name = "ExtIntGposCursivePosFormat1Subtable";
      pos = ExtIntGposCursivePosFormat1Subtable(w, pos, slot, st);
      break;
    case GPOS_MARK_TO_BASE_TYPE:
    case GPOS_MARK_TO_MARK_TYPE:
      name = "IntExtGposLookupTypeMarkToBase";
      pos = IntExtGposLookupTypeMarkToBase(w, pos, slot, st);
      break;
    case GPOS_MARK_TO_LIGATURE_TYPE:
      name = "IntExtGposLookupTypeMarkToLigature";
      pos = IntExtGposLookupTypeMarkToLigature(w, pos, slot, st);
      break;
    case GPOS_CONTEXT_TYPE:
      // The context cases return at once and so pass by the status message at the end, which
      // belongs to the writers that set name.
      if (slot->Subtable && slot->SubstFormat == kContextClassFormat)
        return writeContextFormat2<GposContext>(w, pos, static_cast<ContextPosFormat2Subtable*>(slot->Subtable), st);
      if (slot->Subtable && slot->SubstFormat == kContextCoverageFormat)
        return writeContextFormat3<GposContext>(w, pos, static_cast<ContextPosFormat3Subtable*>(slot->Subtable), st);
      std::printf("<SfntIntExtGposExtended> ERROR: cannot convert GPOS context positioning format %d\n",
                  slot->SubstFormat);
      *st = SFNT_ERR_UNSUPPORTED;
      return pos;
    case GPOS_CHAINED_CONTEXT_TYPE:
      if (slot->Subtable && slot->SubstFormat == kContextClassFormat)
        return writeChainFormat2<GposContext>(w, pos, static_cast<ChainContextPosFormat2Subtable*>(slot->Subtable), st);
      if (slot->Subtable && slot->SubstFormat == kContextCoverageFormat) {
        auto* s = static_cast<ChainContextPosFormat3Subtable*>(slot->Subtable);
        // The count and the list of lookup records are passed separately from the subtable, which
        // here names them PosCount and PosLookupRecord.
        return writeChainFormat3(w, pos, s, s->PosCount, s->PosLookupRecord, st);
      }
      std::printf("<SfntIntExtGposExtended> ERROR: cannot convert GPOS_LOOKUP_TYPE_CHAINED_CONTEXT_POSITIONING other "
                  "than format 2 or 3, found %d\n",
                  slot->SubstFormat);
      *st = SFNT_ERR_UNSUPPORTED;
      return pos;
    // GPOS_EXTENSION_TYPE has no case of its own and ends here with the unknown types: the parser
    // and freeGposSlot take an extension slot, this function does not.
    default:
      std::printf("<SfntIntExtGposExtended> ERROR: cannot convert LookupType %d\n", lookupType);
      *st = SFNT_ERR_UNSUPPORTED;
      return pos;
  }
  if (*st) std::printf("Bad status from %s %d\n", name, *st);
  return pos;
}
