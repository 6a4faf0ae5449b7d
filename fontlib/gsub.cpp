// GSUB subtables: one parser per lookup type (single, multiple, alternate,
// ligature, context, chaining context, extension) and the routine that
// releases a GSUB subtable slot.
#include "fontlib/gsub.h"

#include <cstdio>

#include "fontlib/layoutcontext.h"
#include "fontlib/layoutparse.h"
#include "fontlib/layoutwrite.h"

namespace {

// Subtable formats: single substitution by a delta or by a list; the other
// lookup types have one format each.
constexpr uint16_t kGsubSingleDeltaFormat = 1;
constexpr uint16_t kGsubSingleListFormat = 2;
constexpr uint16_t kGsubSoleFormat = 1;
// The glyph-based context format, which this codec does not read.
constexpr uint16_t kGsubContextGlyphFormat = 1;
// What a parse of a format it refuses returns (kept as the callers know it).
constexpr SfntStatus kGsubFormatRefused = 1;
// A ligature stores its components after the first, which the coverage gives.
constexpr uint32_t kGsubFirstComponent = 1;

// The caller has already read the format word at at into slot->SubstFormat, so the fields start at
// at + 2. Both single records hold their Coverage inside the record, filled in place by
// ExtIntCoverageTable, where the alternate and ligature records point to one made by newCoverage.
// The free routine has to follow the same split.
SfntStatus fillSubTableSingle(LayoutParser& p, uint64_t at, SubTableStruct* slot) {
  if (slot->SubstFormat == kGsubSingleDeltaFormat) {
    auto* s = newSubtable<SingleSubstFormat1Subtable>(p, slot);
    if (!s) return p.status();
    s->CoverageOffset = p.r.u16(at + 2);
    // The delta is signed: with -3, covered glyph 50 becomes glyph 47. IntExtGsubLookupTypeSingle
    // casts it back to the same 16 bits, 0xFFFD.
    s->DeltaGlyphID = p.r.s16(at + 4);
    ExtIntCoverageTable(p, at + s->CoverageOffset, &s->Coverage);
  } else if (slot->SubstFormat == kGsubSingleListFormat) {
    auto* s = newSubtable<SingleSubstFormat2Subtable>(p, slot);
    if (!s) return p.status();
    s->CoverageOffset = p.r.u16(at + 2);
    s->GlyphCount = p.r.u16(at + 4);
    // The substitutes follow the count word directly, one per covered glyph, so entry i belongs to
    // coverage index i.
    s->Substitute = p.words(at + 6, s->GlyphCount);
    ExtIntCoverageTable(p, at + s->CoverageOffset, &s->Coverage);
  } else {
    // An unknown format is only printed. The status returned is still that of the reads so far,
    // and the slot gets no record.
    std::printf("unknown format identifier for single subst subtable !\n");
  }
  return p.status();
}

// A sequence is a count word at at and the glyphs from at + 2. An empty sequence allocates
// nothing, so Substitute stays null and freeGsubSubtable can still pass it to release.
SfntStatus fillSequenceTable(LayoutParser& p, uint64_t at, SequenceTable* sequence) {
  sequence->GlyphCount = p.r.u16(at);
  if (sequence->GlyphCount != 0) sequence->Substitute = p.words(at + 2, sequence->GlyphCount);
  return p.status();
}

SfntStatus fillSubTableMultiple(LayoutParser& p, uint64_t at, SubTableStruct* slot) {
  // Here and in the alternate parser a wrong format is printed but returns SFNT_OK, with no record
  // made for the slot. The ligature and context parsers return kGsubFormatRefused instead, so
  // callers see a difference between the two groups.
  if (slot->SubstFormat != kGsubSoleFormat) {
    std::printf("unknown format identifier for multiple substitution subtable !\n");
    return SFNT_OK;
  }
  auto* s = newSubtable<MultipleSubstFormat1Subtable>(p, slot);
  if (!s) return p.status();
  s->SubstFormat = kGsubSoleFormat;
  s->CoverageOffset = p.r.u16(at + 2);
  s->SequenceCount = p.r.u16(at + 4);
  s->SequenceOffsets = p.words(at + 6, s->SequenceCount);
  s->Sequence = p.alloc<SequenceTable>(s->SequenceCount);
  // Sequence offsets count from the subtable start, not from the offset array. The p.dead() test
  // must come before the body, because after a failed read or allocation the arrays indexed there
  // may be missing.
  for (uint32_t i = 0; i < s->SequenceCount && !p.dead(); ++i)
    fillSequenceTable(p, at + s->SequenceOffsets[i], &s->Sequence[i]);
  if (!p.dead()) ExtIntCoverageTable(p, at + s->CoverageOffset, &s->Coverage);
  return p.status();
}


// This reads the coverage before the sets, unlike the multiple parser, because the number of
// covered glyphs is compared with the number of sets and each set index is checked against it.
SfntStatus fillSubTableAlternate(LayoutParser& p, uint64_t at, SubTableStruct* slot) {
  if (slot->SubstFormat != kGsubSoleFormat) {
    std::printf("<fillSubTableAlternate> Error: pSubTableStruct->SubstFormat == 1 expected, found: %d !\n",
                slot->SubstFormat);
    return SFNT_OK;
  }
  auto* s = newSubtable<AlternateSubstFormat1Subtable>(p, slot);
  if (!s) return p.status();
  s->CoverageOffset = p.r.u16(at + 2);
  s->Coverage = newCoverage(p, at + s->CoverageOffset);
  s->AlternateSetCount = p.r.u16(at + 4);
  s->AlternateSetOffsets = p.words(at + 6, s->AlternateSetCount);
  s->AlternateSet = p.alloc<AlternateSetTable>(s->AlternateSetCount);
  // Stops here on a failed read or allocation, before the coverage is counted and the set arrays
  // are indexed.
  if (p.dead()) return p.status();
  const int covered = coverageCount(s->Coverage);
  // A mismatch is reported and parsing goes on: AlternateSetCount, not the coverage, decides how
  // many sets are read.
  if (covered != s->AlternateSetCount)
    std::printf("Number of coverage values %d does not                             match number of AlternateSets %d ! \n",
                covered, s->AlternateSetCount);
  for (uint32_t i = 0; i < s->AlternateSetCount && !p.dead(); ++i) {
    checkCoverageIndex(s->Coverage, covered, i);
    // Each set is a count word followed by its glyphs. With the subtable at 100 and a set offset
    // of 12, the count is at 112 and the first alternate at 114.
    const uint64_t set = at + s->AlternateSetOffsets[i];
    AlternateSetTable* a = &s->AlternateSet[i];
    a->GlyphCount = p.r.u16(set);
    a->Alternate = p.words(set + 2, a->GlyphCount);
  }
  return p.status();
}

// Reads three levels: the subtable, its ligature sets and the ligatures in each set. Set offsets
// count from the subtable and ligature offsets from their own set, so with the subtable at 100, a
// set offset of 20 and a ligature offset of 6, the set is at 120, the ligature at 126 and its
// components at 130.
SfntStatus fillSubTableLigature(LayoutParser& p, uint64_t at, SubTableStruct* slot) {
  if (slot->SubstFormat != kGsubSoleFormat) {
    std::printf("Error: pSubTableStruct->SubstFormat == 1 expected !\n");
    std::printf("unknown format identifier for ligature subst subtable ! %d\n", slot->SubstFormat);
    return kGsubFormatRefused;
  }
  auto* s = newSubtable<LigatureSubstFormat1Subtable>(p, slot);
  if (!s) return p.status();
  s->CoverageOffset = p.r.u16(at + 2);
  s->Coverage = newCoverage(p, at + s->CoverageOffset);
  const int covered = coverageCount(s->Coverage);
  s->LigSetCount = p.r.u16(at + 4);
  s->LigatureSetOffsets = p.words(at + 6, s->LigSetCount);
  s->LigatureSet = p.alloc<LigatureSetTable>(s->LigSetCount);
  // Both loops test p.dead() on every pass, so that a failure inside one ligature ends the whole
  // walk before a missing array is indexed.
  for (uint32_t i = 0; i < s->LigSetCount && !p.dead(); ++i) {
    checkCoverageIndex(s->Coverage, covered, i);
    const uint64_t setAt = at + s->LigatureSetOffsets[i];
    LigatureSetTable* set = &s->LigatureSet[i];
    set->LigatureCount = p.r.u16(setAt);
    set->LigatureOffsets = p.words(setAt + 2, set->LigatureCount);
    set->Ligature = p.alloc<LigatureTable>(set->LigatureCount);
    for (uint32_t j = 0; j < set->LigatureCount && !p.dead(); ++j) {
      const uint64_t ligAt = setAt + set->LigatureOffsets[j];
      LigatureTable* lig = &set->Ligature[j];
      lig->LigGlyph = p.r.u16(ligAt);
      lig->CompCount = p.r.u16(ligAt + 2);
      // The bytes of the stored components are checked before the array is allocated, so a
      // CompCount larger than the data holds does not lead to reads past the end. The test for
      // more than one component also keeps the subtraction from wrapping at 0.
      if (lig->CompCount > kGsubFirstComponent && p.r.needArray(ligAt + 4, lig->CompCount - kGsubFirstComponent, 2)) {
        // The array has CompCount cells but one fewer is filled. For CompCount 3 it has three
        // cells, and the glyphs at ligAt + 4 and ligAt + 6 go into the first two.
        lig->Component = p.alloc<uint16_t>(lig->CompCount);
        for (uint32_t c = 0; lig->Component && c + kGsubFirstComponent < lig->CompCount; ++c)
          lig->Component[c] = p.r.u16(ligAt + 4 + 2ull * c);
      } else if (lig->CompCount == kGsubFirstComponent) {
        // A ligature of one component stores no glyphs, yet still gets its single cell. With
        // CompCount 0 neither branch runs and Component stays as the allocation left it, which the
        // later release relies on being null.
        lig->Component = p.alloc<uint16_t>(kGsubFirstComponent);
      }
    }
  }
  return p.status();
}

// Sorts the slot by format: 3 (coverages) and 2 (classes) go to the shared context parsers, with
// GsubContext selecting the GSUB records. Format 1 and unknown formats differ only in the message
// and both return kGsubFormatRefused without making a record.
SfntStatus fillSubTableContext(LayoutParser& p, uint64_t at, SubTableStruct* slot) {
  if (slot->SubstFormat == kGsubContextGlyphFormat) {
    std::printf("Error: CONTEXT_SUBST_FORMAT_1_SUBTABLE not yet supported !\n");
    return kGsubFormatRefused;
  }
  if (slot->SubstFormat == kContextCoverageFormat) return parseContextFormat3<GsubContext>(p, at, slot);
  if (slot->SubstFormat != kContextClassFormat) {
    std::printf("Error: unknown CONTEXT_SUBSTITUTION Format %d\n", slot->SubstFormat);
    return kGsubFormatRefused;
  }
  return parseContextFormat2<GsubContext>(p, at, slot);
}

// Follows the same scheme as fillSubTableContext, with the chained parsers that also read
// backtrack and lookahead.
SfntStatus fillSubTableChainingContext(LayoutParser& p, uint64_t at, SubTableStruct* slot) {
  if (slot->SubstFormat == kGsubContextGlyphFormat) {
    std::printf("Error: CHAINING_CONTEXT_SUBST_FORMAT_1_SUBTABLE not yet supported !\n");
    return kGsubFormatRefused;
  }
  if (slot->SubstFormat == kContextClassFormat) return parseChainFormat2<GsubContext>(p, at, slot);
  if (slot->SubstFormat == kContextCoverageFormat) return parseChainFormat3<GsubContext>(p, at, slot);
  std::printf("Error: unknown CHAINING_CONTEXT_SUBSTITUTION Format %d\n", slot->SubstFormat);
  return kGsubFormatRefused;
}

SfntStatus fillSubTableExtension(LayoutParser& p, uint64_t at, SubTableStruct* slot) {
  // Passing fillGsubSubtable as the callback sends the wrapped subtable through the same dispatch
  // as a direct one, so a new lookup type added there is handled in one place. freeGsubSubtable is
  // handed to freeExtension in the same way.
  return parseExtension<ExtensionSubstFormat1Subtable>(
      p, at, slot, GSUB_CHAINING_CONTEXT_TYPE, "tteigsub <fillSubTableExtension>: unexpected format %d\n",
      "<fillSubTableExtension> GSUB unknown Extension Lookup Type: %d !\n", fillGsubSubtable);
}

}  // namespace

// Entry point for one subtable at byte position at. The format word is stored in the slot before
// the dispatch because the parsers choose their record by it, and the free and write routines
// later use it to cast Subtable back to that record.
SfntStatus fillGsubSubtable(LayoutParser& p, uint16_t lookupType, uint64_t at, SubTableStruct* slot) {
  slot->SubstFormat = p.r.u16(at);
  if (p.dead()) return p.status();
  switch (lookupType) {
    case GSUB_SINGLE_TYPE: return fillSubTableSingle(p, at, slot);
    case GSUB_MULTIPLE_TYPE: return fillSubTableMultiple(p, at, slot);
    case GSUB_ALTERNATE_TYPE: return fillSubTableAlternate(p, at, slot);
    case GSUB_LIGATURE_TYPE: return fillSubTableLigature(p, at, slot);
    case GSUB_CONTEXT_TYPE: return fillSubTableContext(p, at, slot);
    case GSUB_CHAINING_CONTEXT_TYPE: return fillSubTableChainingContext(p, at, slot);
    case GSUB_EXTENSION_TYPE: return fillSubTableExtension(p, at, slot);
    // A lookup type without a parser is not an error: the slot keeps its format word but gets no
    // record.
    default: return SFNT_OK;
  }
}

// Releases what hangs under the slot from the inside out, then the record itself. lookupType must
// be the one the slot was filled with, because it and SubstFormat alone decide the type that
// Subtable is cast to.
SfntStatus freeGsubSubtable(SubTableStruct* slot, uint16_t lookupType) {
  // A slot whose parser refused the format or did not know the type has no record, so there is
  // nothing to do and the call still succeeds.
  if (!slot || !slot->Subtable) return SFNT_OK;
  const uint16_t format = slot->SubstFormat;
  switch (lookupType) {
    case GSUB_SINGLE_TYPE:
      if (format == kGsubSingleDeltaFormat) {
        // This coverage is a member of the record, so only its contents are freed here; the memory
        // of the record goes with the release at the end.
        freeCoverageTable(&static_cast<SingleSubstFormat1Subtable*>(slot->Subtable)->Coverage);
      } else if (format == kGsubSingleListFormat) {
        auto* s = static_cast<SingleSubstFormat2Subtable*>(slot->Subtable);
        release(s->Substitute);
        freeCoverageTable(&s->Coverage);
      }
      break;
    case GSUB_MULTIPLE_TYPE:
      if (format == kGsubSoleFormat) {
        auto* s = static_cast<MultipleSubstFormat1Subtable*>(slot->Subtable);
        freeCoverageTable(&s->Coverage);
        // The count is set before the array is allocated, so a parse that failed between the two
        // leaves a count with no array. Testing the pointer as well keeps the loop from indexing
        // it; the alternate and ligature cases do the same.
        for (uint32_t i = 0; i < s->SequenceCount && s->Sequence; ++i) release(s->Sequence[i].Substitute);
        release(s->Sequence);
        release(s->SequenceOffsets);
      }
      break;
    case GSUB_ALTERNATE_TYPE:
      if (format == kGsubSoleFormat) {
        auto* s = static_cast<AlternateSubstFormat1Subtable*>(slot->Subtable);
        for (uint32_t i = 0; i < s->AlternateSetCount && s->AlternateSet; ++i) release(s->AlternateSet[i].Alternate);
        release(s->AlternateSet);
        release(s->AlternateSetOffsets);
        // The coverage here is a separate record reached by pointer, hence freeCoverageRecord and
        // not freeCoverageTable.
        freeCoverageRecord(s->Coverage);
      }
      break;
    case GSUB_LIGATURE_TYPE:
      if (format == kGsubSoleFormat) {
        auto* s = static_cast<LigatureSubstFormat1Subtable*>(slot->Subtable);
        freeCoverageRecord(s->Coverage);
        for (uint32_t i = 0; i < s->LigSetCount && s->LigatureSet; ++i) {
          LigatureSetTable& set = s->LigatureSet[i];
          // The component arrays go first, since they can be reached only through the Ligature
          // array that the next statement releases.
          for (uint32_t j = 0; j < set.LigatureCount && set.Ligature; ++j) release(set.Ligature[j].Component);
          release(set.Ligature);
          release(set.LigatureOffsets);
        }
        release(s->LigatureSet);
        release(s->LigatureSetOffsets);
      }
      break;
    case GSUB_CONTEXT_TYPE:
      // Format 3 is freed by the chained routine because ContextSubstFormat3Subtable derives from
      // the chained record and adds no fields. Format 2 has a layout of its own and needs its own
      // routine.
      if (format == kContextClassFormat)
        freeContextFormat2<GsubContext>(static_cast<ContextSubstFormat2Subtable*>(slot->Subtable));
      else if (format == kContextCoverageFormat)
        freeChainFormat3<GsubContext>(static_cast<ContextSubstFormat3Subtable*>(slot->Subtable));
      break;
    case GSUB_CHAINING_CONTEXT_TYPE:
      if (format == kContextClassFormat)
        freeChainFormat2<GsubContext>(static_cast<ChainContextSubstFormat2Subtable*>(slot->Subtable));
      else if (format == kContextCoverageFormat)
        freeChainFormat3<GsubContext>(static_cast<ChainContextSubstFormat3Subtable*>(slot->Subtable));
      break;
    case GSUB_EXTENSION_TYPE:
      // The wrapped subtable is freed through freeGsubSubtable again, under the lookup type of the
      // wrapped data.
      if (format == kGsubSoleFormat)
        freeExtension(static_cast<ExtensionSubstFormat1Subtable*>(slot->Subtable), GSUB_EXTENSION_TYPE,
                      freeGsubSubtable);
      break;
  }
  // This must stay behind the switch, since every case reaches its arrays through the record. It
  // also runs when the format matched no case, and then frees the record alone.
  release(slot->Subtable);
  return SFNT_OK;
}

// ---- writing --------------------------------------------------------------------------------

namespace {


// Writes one subtable at pos and returns the position behind it. The stored CoverageOffset goes
// out first to hold the place; coverageAt then handles the coverage at the end of the data and the
// offset field at start + 2. For the delta format three words come first, so the coverage begins 6
// bytes after start.
uint64_t IntExtGsubLookupTypeSingle(LayoutWriter& w, uint64_t pos, SubTableStruct* slot, SfntStatus* st) {
  const uint64_t start = pos;
  if (slot->SubstFormat == kGsubSingleDeltaFormat && slot->Subtable) {
    auto* s = static_cast<SingleSubstFormat1Subtable*>(slot->Subtable);
    pos = w.put16(pos, kGsubSingleDeltaFormat);
    pos = w.put16(pos, s->CoverageOffset);
    pos = w.put16(pos, uint16_t(s->DeltaGlyphID));
    return coverageAt(w, start + 2, start, pos, &s->Coverage, &s->CoverageOffset, st);
  }
  if (slot->SubstFormat == kGsubSingleListFormat && slot->Subtable) {
    auto* s = static_cast<SingleSubstFormat2Subtable*>(slot->Subtable);
    pos = w.put16(pos, kGsubSingleListFormat);
    pos = w.put16(pos, s->CoverageOffset);
    pos = w.put16(pos, s->GlyphCount);
    pos = w.words(pos, s->Substitute, s->GlyphCount);
    return coverageAt(w, start + 2, start, pos, &s->Coverage, &s->CoverageOffset, st);
  }
  *st = SFNT_ERR_UNSUPPORTED;
  return pos;
}

// Writes count glyph lists (a count word and the glyphs each) behind an
// offset array at offsetsAt, offsets counted from start.
template <class Item>
uint64_t glyphLists(LayoutWriter& w, uint64_t pos, uint64_t start, uint64_t offsetsAt, Item* items, uint16_t* offsets,
                    uint32_t count, uint16_t Item::*n, uint16_t* Item::*glyphs, SfntStatus* st) {
  // Each pass sets the offset of list i to the current position before writing the list. With
  // three lists and offsetsAt at start + 6, the offsets end at start + 12, where the first list
  // goes; if it holds two glyphs it takes 6 bytes and the second offset is 18. The member pointers
  // let sequences and alternate sets share this loop.
  for (uint32_t i = 0; i < count && items; ++i) {
    // When the record has an offset array, its entry is passed along so that record and bytes can
    // agree. On refusal the position is returned as it stands and the caller learns of it from
    // *st.
    if (!w.offset(offsetsAt + 2ull * i, start, pos, st, offsets ? &offsets[i] : nullptr)) return pos;
    pos = w.put16(pos, items[i].*n);
    pos = w.words(pos, items[i].*glyphs, items[i].*n);
  }
  return pos;
}

uint64_t IntExtGsubLookupTypeMultiple(LayoutWriter& w, uint64_t pos, SubTableStruct* slot, SfntStatus* st) {
  if (slot->SubstFormat != kGsubSoleFormat || !slot->Subtable) {
    std::printf("unknown format identifier for single subst subtable !\n");
    *st = SFNT_ERR_UNSUPPORTED;
    return pos;
  }
  auto* s = static_cast<MultipleSubstFormat1Subtable*>(slot->Subtable);
  const uint64_t start = pos;
  pos = w.put16(pos, kGsubSoleFormat);
  pos = w.put16(pos, s->CoverageOffset);
  pos = w.put16(pos, s->SequenceCount);
  // The old offsets are written only to reserve their space. glyphLists sets each one once the
  // position of its list is known.
  pos = w.words(pos, s->SequenceOffsets, s->SequenceCount);
  pos = glyphLists(w, pos, start, start + 6, s->Sequence, s->SequenceOffsets, s->SequenceCount,
                   &SequenceTable::GlyphCount, &SequenceTable::Substitute, st);
  // glyphLists returns a position in either case, so only *st tells of a failure. Without this
  // test the coverage would be placed behind an incomplete list.
  if (*st) return pos;
  return coverageAt(w, start + 2, start, pos, &s->Coverage, &s->CoverageOffset, st);
}

uint64_t IntExtGsubLookupTypeAlternate(LayoutWriter& w, uint64_t pos, SubTableStruct* slot, SfntStatus* st) {
  if (slot->SubstFormat != kGsubSoleFormat || !slot->Subtable) {
    std::printf("<IntExtGsubLookupTypeAlternate> Error: pSubTableStruct->SubstFormat == 1 expected, found %d !\n",
                slot->SubstFormat);
    *st = SFNT_ERR_UNSUPPORTED;
    return pos;
  }
  auto* s = static_cast<AlternateSubstFormat1Subtable*>(slot->Subtable);
  const uint64_t start = pos;
  pos = w.put16(pos, kGsubSoleFormat);
  pos = w.put16(pos, s->CoverageOffset);
  pos = w.put16(pos, s->AlternateSetCount);
  pos = w.words(pos, s->AlternateSetOffsets, s->AlternateSetCount);
  // The header has the same shape as that of the multiple subtable, so the offset array is again
  // at start + 6 and glyphLists can fill it.
  pos = glyphLists(w, pos, start, start + 6, s->AlternateSet, s->AlternateSetOffsets, s->AlternateSetCount,
                   &AlternateSetTable::GlyphCount, &AlternateSetTable::Alternate, st);
  if (*st) return pos;
  return coverageAt(w, start + 2, start, pos, s->Coverage, &s->CoverageOffset, st);
}

// Writes sets and ligatures in order, setting each offset when its target is reached. One set with
// one ligature of three components gives a set offset of 8 (three header words and one offset), a
// ligature offset of 4 within the set, 8 bytes of ligature, and a coverage offset of 20.
uint64_t IntExtGsubLookupTypeLigature(LayoutWriter& w, uint64_t pos, SubTableStruct* slot, SfntStatus* st) {
  if (slot->SubstFormat != kGsubSoleFormat || !slot->Subtable) {
    std::printf("<IntExtGsubLookupTypeLigature> ERROR: cannot convert SubstFormat %d\n", slot->SubstFormat);
    *st = SFNT_ERR_UNSUPPORTED;
    return pos;
  }
  auto* s = static_cast<LigatureSubstFormat1Subtable*>(slot->Subtable);
  const uint64_t start = pos;
  pos = w.put16(pos, kGsubSoleFormat);
  pos = w.put16(pos, s->CoverageOffset);
  pos = w.put16(pos, s->LigSetCount);
  pos = w.words(pos, s->LigatureSetOffsets, s->LigSetCount);
  for (uint32_t i = 0; i < s->LigSetCount && s->LigatureSet; ++i) {
    LigatureSetTable& set = s->LigatureSet[i];
    // The start of the set is kept because pos moves on while the ligature offsets inside the set
    // count from here.
    const uint64_t setStart = pos;
    if (!w.offset(start + 6 + 2ull * i, start, setStart, st, s->LigatureSetOffsets ? &s->LigatureSetOffsets[i] : nullptr))
      return pos;
    pos = w.put16(pos, set.LigatureCount);
    pos = w.words(pos, set.LigatureOffsets, set.LigatureCount);
    for (uint32_t j = 0; j < set.LigatureCount && set.Ligature; ++j) {
      LigatureTable& l = set.Ligature[j];
      // The ligature offset is measured from setStart, and its field lies behind the count word of
      // the set. Measuring from start would break the nesting the parser expects.
      if (!w.offset(setStart + 2 + 2ull * j, setStart, pos, st, set.LigatureOffsets ? &set.LigatureOffsets[j] : nullptr))
        return pos;
      pos = w.put16(pos, l.LigGlyph);
      pos = w.put16(pos, l.CompCount);
      // CompCount 0 has no components to write (count - 1 must not wrap).
      pos = w.words(pos, l.Component, l.CompCount > 0 ? l.CompCount - kGsubFirstComponent : 0);
    }
  }
  return coverageAt(w, start + 2, start, pos, s->Coverage, &s->CoverageOffset, st);
}


}  // namespace

namespace {

uint64_t IntExtGsubLookupTypeContext(LayoutWriter& w, uint64_t pos, SubTableStruct* slot, SfntStatus* st) {
  if (slot->SubstFormat == kContextCoverageFormat && slot->Subtable)
    return writeContextFormat3<GsubContext>(w, pos, static_cast<ContextSubstFormat3Subtable*>(slot->Subtable), st);
  // A slot of a known format but without a record also ends here, so the writers below can rely on
  // a non-null record.
  if (slot->SubstFormat != kContextClassFormat || !slot->Subtable) {
    std::printf("Error: Unsupported SubstFormat %d in GsubLookupTypeContext\n", slot->SubstFormat);
    *st = SFNT_ERR_UNSUPPORTED;
    return pos;
  }
  return writeContextFormat2<GsubContext>(w, pos, static_cast<ContextSubstFormat2Subtable*>(slot->Subtable), st);
}

uint64_t IntExtGsubLookupTypeChainingContext(LayoutWriter& w, uint64_t pos, SubTableStruct* slot, SfntStatus* st) {
  if (slot->SubstFormat == kGsubContextGlyphFormat) {
    std::printf("Error: CHAINING_CONTEXT_SUBST_FORMAT_1_SUBTABLE not yet supported !\n");
    *st = SFNT_ERR_UNSUPPORTED;
    return pos;
  }
  if (slot->SubstFormat == kContextClassFormat && slot->Subtable)
    return writeChainFormat2<GsubContext>(w, pos, static_cast<ChainContextSubstFormat2Subtable*>(slot->Subtable), st);
  if (slot->SubstFormat == kContextCoverageFormat && slot->Subtable) {
    auto* s = static_cast<ChainContextSubstFormat3Subtable*>(slot->Subtable);
    // The lookup count and array are passed separately because the shared base
    // ChainContextCoverages does not hold them: GSUB calls them SubstCount and SubstLookupRecord,
    // GPOS PosCount and PosLookupRecord.
    return writeChainFormat3(w, pos, s, s->SubstCount, s->SubstLookupRecord, st);
  }
  std::printf("<IntExtGsubLookupTypeChainingContext>Error: unknown CHAINING_CONTEXT_SUBST_FORMAT: %d !\n",
              slot->SubstFormat);
  *st = SFNT_ERR_UNSUPPORTED;
  return pos;
}

}  // namespace

// Clears *st first, so the caller need not set it, then lets the writer for the lookup type report
// through it. The returned position means a complete subtable only when *st is SFNT_OK.
uint64_t writeGsubSubtable(LayoutWriter& w, uint64_t pos, uint16_t lookupType, SubTableStruct* slot, SfntStatus* st) {
  *st = SFNT_OK;
  // Indexed by lookup type. The empty first entry takes index 0, as GSUB lookup types start at 1.
  static const char* const names[] = {"",
                                      "IntExtGsubLookupTypeSingle",
                                      "IntExtGsubLookupTypeMultiple",
                                      "IntExtGsubLookupTypeAlternate",
                                      "IntExtGsubLookupTypeLigature",
                                      "IntExtGsubLookupTypeContext",
                                      "IntExtGsubLookupTypeChainingContext"};
  switch (lookupType) {
    case GSUB_SINGLE_TYPE: pos = IntExtGsubLookupTypeSingle(w, pos, slot, st); break;
    case GSUB_MULTIPLE_TYPE: pos = IntExtGsubLookupTypeMultiple(w, pos, slot, st); break;
    case GSUB_ALTERNATE_TYPE: pos = IntExtGsubLookupTypeAlternate(w, pos, slot, st); break;
    case GSUB_LIGATURE_TYPE: pos = IntExtGsubLookupTypeLigature(w, pos, slot, st); break;
    case GSUB_CONTEXT_TYPE: pos = IntExtGsubLookupTypeContext(w, pos, slot, st); break;
    case GSUB_CHAINING_CONTEXT_TYPE: pos = IntExtGsubLookupTypeChainingContext(w, pos, slot, st); break;
    // Extension subtables have no writer and end here too. Returning at once also keeps such types
    // from indexing names, which has no entry for them.
    default:
      std::printf("<SfntIntExtGsubExtended> ERROR: cannot convert LookupType %d\n", lookupType);
      *st = SFNT_ERR_UNSUPPORTED;
      return pos;
  }
  if (*st) std::printf("Bad status from %s %d\n", names[lookupType], *st);
  return pos;
}
