// Listings of the GSUB subtables of lookup types 1 to 4 and 6: single,
// multiple, alternate, ligature and chaining context substitution, and the
// coverage-based (format 3) context subtables of both tables. Every
// loop walks the arrays the parsed record holds; a coverage shorter than
// them shows -1 for the glyphs it lacks.
#include "listing/layoutlist.h"

using layoutlisting::CoverageGlyphs;
using layoutlisting::glyphName;
using layoutlisting::lineAt;
using layoutlisting::spaceLine;

// Prints the GSUB substitution subtables, and the coverage-based context subtables for GPOS as
// well. The functions for lookup types 1 to 4 and 6 write a heading, then test SubstFormat and
// Subtable before they cast the untyped pointer to the record of that format. The two format 3
// functions at the end test only the pointer, so their caller must already know the format. Entry
// i of a substitution array belongs to the glyph at coverage index i, which is how the listings
// name the glyph being replaced.
int dumpSingleSubst(const SubTableStruct* slot, TTDumpFile& f) {
  spaceLine(f);
  f.line("                List of the SingleSubstitutionTable");
  f.line("                -----------------------------------");
  if (slot->SubstFormat == 1 && slot->Subtable) {
    const auto* s = static_cast<const SingleSubstFormat1Subtable*>(slot->Subtable);
    // Only the delta is shown, not the glyph pairs. OpenType adds it modulo 65536, so a delta of
    // -3 turns glyph 10 into glyph 7.
    f.line("                Add to original GlyphID to get substitute GlyphID %d", s->DeltaGlyphID);
  } else if (slot->SubstFormat == 2 && slot->Subtable) {
    const auto* s = static_cast<const SingleSubstFormat2Subtable*>(slot->Subtable);
    f.line("                Number of GlyphIDs in the Substitute array: %d", s->GlyphCount);
    f.newlines();
    // This record holds its coverage by value, hence the address; the alternate and ligature
    // records hold a pointer.
    const CoverageGlyphs covered(&s->Coverage, s->GlyphCount);
    for (int i = 0; s->Substitute && i < s->GlyphCount; ++i) {
      const int gid = covered.at(size_t(i));
      f.line("                # %d: sub GID %d <%s> by GID %d <%s>", i, gid, glyphName(gid), s->Substitute[i],
             glyphName(s->Substitute[i]));
    }
    f.newlines();
  } else {
    f.line("unknown format identifier for single subst subtable !\n");
  }
  return 0;
}

// Prints the glyphs that replace one covered glyph, in output order. A GlyphCount of 0 leaves just
// the heading and the count.
int dumpSequenceTable(const SequenceTable* sequence, TTDumpFile& f) {
  f.line("                List of the Sequence Table ");
  f.line("                ---------------------------");
  f.line("                GlyphCount %d", sequence->GlyphCount);
  for (int i = 0; sequence->Substitute && i < sequence->GlyphCount; ++i) f.line("    Substitute %d\n", sequence->Substitute[i]);
  return 0;
}

// Writes the coverage first and then the sequences without glyph names: Sequence[i] replaces the
// i-th covered glyph, so the reader matches the two by position. An unknown format is reported in
// the listing, yet the result is 0, unlike in the alternate and ligature listings.
int dumpMultipleSubst(const SubTableStruct* slot, TTDumpFile& f) {
  spaceLine(f);
  f.line("                List of the MultipleSubstitutionTable");
  f.line("                --------------------__---------------");
  f.line("                Format of this SingleSubstitutionTable: %d", slot->SubstFormat);
  if (slot->SubstFormat != 1 || !slot->Subtable) {
    f.line("unknown format identifier for multiple substitution subtable !\n");
    return 0;
  }
  const auto* s = static_cast<const MultipleSubstFormat1Subtable*>(slot->Subtable);
  f.line("                Offset to Coverage table: %d", s->CoverageOffset);
  f.line("                SequenceCount %d", s->SequenceCount);
  dumpCoverageTable8(&s->Coverage, f);
  f.line(" Dump of the Sequence Tables follows.");
  for (int i = 0; s->Sequence && i < s->SequenceCount; ++i) {
    // The offset is for information only, since the glyphs come from the parsed sequence. Without
    // an offset array it shows as 0.
    f.line("    Sequence[%d] = %d\n", i, s->SequenceOffsets ? s->SequenceOffsets[i] : 0);
    dumpSequenceTable(&s->Sequence[i], f);
  }
  return 0;
}

// Each covered glyph has one set of glyphs to choose from. An unknown format or a missing subtable
// returns 1 after the error line.
int dumpAlternateSubst(const SubTableStruct* slot, TTDumpFile& f) {
  spaceLine(f);
  spaceLine(f);
  f.line("        List of the AlternateSubstitutionTable");
  f.line("        --------------------------------------");
  spaceLine(f);
  if (slot->SubstFormat != 1 || !slot->Subtable) {
    f.line("Error: pSubTableStruct->SubstFormat == 1 expected !");
    return 1;
  }
  const auto* s = static_cast<const AlternateSubstFormat1Subtable*>(slot->Subtable);
  const int covered = layoutlisting::coverageGlyphCount(s->Coverage);
  // A mismatch is reported and the listing goes on by the set count. With 5 covered glyphs and 7
  // sets the last two sets show glyph -1; with 9 glyphs and 7 sets the last two glyphs do not
  // appear.
  if (covered != s->AlternateSetCount)
    f.line("Number of coverage values %d does not match number of AlternateSets %d ! ", covered, s->AlternateSetCount);
  const CoverageGlyphs glyphs(s->Coverage, s->AlternateSetCount);
  for (int i = 0; s->AlternateSet && i < s->AlternateSetCount; ++i) {
    const AlternateSetTable& set = s->AlternateSet[i];
    const int gid = glyphs.at(size_t(i));
    f.line("            Substitute GlyphID %d <%s> by one of these %d IDs:", gid, glyphName(gid), set.GlyphCount);
    for (int k = 0; set.Alternate && k < set.GlyphCount; ++k)
      f.line("                %8d <%s>", set.Alternate[k], glyphName(set.Alternate[k]));
  }
  spaceLine(f);
  spaceLine(f);
  return 0;
}

// Ligatures are grouped by their first glyph: the coverage supplies it for a whole set, and each
// ligature stores only the glyphs after it. An unknown format or a missing subtable returns 1.
int dumpLigatureSubst(const SubTableStruct* slot, TTDumpFile& f) {
  spaceLine(f);
  spaceLine(f);
  f.line("                List of the LigatureSubstitutionTable");
  f.line("                -------------------------------------");
  if (slot->SubstFormat != 1 || !slot->Subtable) {
    f.line("Error: pSubTableStruct->SubstFormat == 1 expected !");
    return 1;
  }
  const auto* s = static_cast<const LigatureSubstFormat1Subtable*>(slot->Subtable);
  const CoverageGlyphs glyphs(s->Coverage, s->LigSetCount);
  for (int i = 0; s->LigatureSet && i < s->LigSetCount; ++i) {
    const LigatureSetTable& set = s->LigatureSet[i];
    const int first = glyphs.at(size_t(i));
    for (int j = 0; set.Ligature && j < set.LigatureCount; ++j) {
      const LigatureTable& lig = set.Ligature[j];
      // CompCount includes the first glyph. For a CompCount of 3 the lines below print the covered
      // glyph, then Component[0] and Component[1].
      f.line("                Substitute ligature with GlyphID %d <%s> by these %d IDs:", lig.LigGlyph,
             glyphName(lig.LigGlyph), lig.CompCount);
      f.line("                   %d <%s>", first, glyphName(first));
      // CompCount 0 has no further components (the count less one would wrap).
      for (int k = 0; lig.Component && k + 1 < lig.CompCount; ++k)
        f.line("                   %d <%s> ", lig.Component[k], glyphName(lig.Component[k]));
    }
  }
  spaceLine(f);
  spaceLine(f);
  return 0;
}

namespace {

// Coverages of one part of a format 3 subtable.
void coverages(const CoverageTable* list, int count, TTDumpFile& f) {
  // A null list prints nothing, whatever the count says.
  for (int i = 0; list && i < count; ++i) {
    dumpCoverageTable8(&list[i], f);
    f.newlines();
  }
}

// Both tables use the same record type here, so gpos changes only the wording. SequenceIndex is
// the position in the input sequence, counted from 0, at which the lookup numbered LookupListIndex
// is applied.
void lookupRecordLines(uint16_t recordCount, const SubstLookupRecord* records, bool gpos, TTDumpFile& f) {
  f.line(gpos ? "        PosCount %d" : "        SubstCount %d", recordCount);
  for (int r = 0; records && r < recordCount; ++r) {
    f.newlines();
    if (gpos)
      f.line("        PosLookupRecord # %d SequenceIndex %d LookupListIndex %d", r, records[r].SequenceIndex,
             records[r].LookupListIndex);
    else
      f.line("        SubstLookupRecord # %d SequenceIndex %d LookupListIndex %d", r, records[r].SequenceIndex,
             records[r].LookupListIndex);
  }
  f.newlines(2);
}

// Format 3 of chained context, shared by GSUB (SubstCount) and GPOS (PosCount).
template <class T>
void dumpChainFormat3(const T* s, uint16_t recordCount, const SubstLookupRecord* records, bool gpos, TTDumpFile& f) {
  // T needs only the six backtrack, input and lookahead members used here. The record count and
  // array come in as arguments because their member names differ between the GSUB and GPOS
  // records.
  f.line("        BacktrackGlyphCount: %d", s->BacktrackGlyphCount);
  f.line("        so now %d Backtrack CoverageTable(s) follow:", s->BacktrackGlyphCount);
  f.newlines();
  // OpenType stores the backtrack part from the glyph next to the input outwards, so these
  // coverages appear in reverse text order.
  coverages(s->BacktrackCoverage, s->BacktrackGlyphCount, f);
  f.line("        InputGlyphCount: %d", s->InputGlyphCount);
  f.line("        so now %d Input CoverageTable(s) follow:", s->InputGlyphCount);
  f.newlines();
  coverages(s->InputCoverage, s->InputGlyphCount, f);
  f.newlines();
  f.line("        LookaheadGlyphCount %d", s->LookaheadGlyphCount);
  f.line("        so now %d Lookahead CoverageTable(s) follow: ", s->LookaheadGlyphCount);
  f.newlines();
  coverages(s->LookaheadCoverage, s->LookaheadGlyphCount, f);
  lookupRecordLines(recordCount, records, gpos, f);
}

}  // namespace

// Format 2 is passed on to the class-based listing with an indent of 12, format 3 is printed here.
// Format 1 and unknown formats return 1. If format 2 or 3 comes without a subtable, only the
// heading is written and the result is 0.
int dumpChainContextSubst(const SubTableStruct* slot, TTDumpFile& f) {
  spaceLine(f);
  spaceLine(f);
  f.line("        List of the ChainingContextSubstitutionTable");
  f.line("        --------------------------------------------");
  switch (slot->SubstFormat) {
    case 1:
      f.line("Error: CHAINING_CONTEXT_SUBST_FORMAT_1_SUBTABLE not yet supported !");
      return 1;
    case 2:
      if (slot->Subtable)
        dumpChainContextSubstFormat2(static_cast<const ChainContextSubstFormat2Subtable*>(slot->Subtable), f, 12);
      return 0;
    case 3:
      if (slot->Subtable) {
        const auto* s = static_cast<const ChainContextSubstFormat3Subtable*>(slot->Subtable);
        dumpChainFormat3(s, s->SubstCount, s->SubstLookupRecord, false, f);
      }
      return 0;
    default:
      f.line("Error: unknown CHAINING_CONTEXT_SUBSTITUTION Format %d", slot->SubstFormat);
      return 1;
  }
}

// The slot must hold format 3, and gpos must match the table it came from, because that flag alone
// decides which record type the pointer is cast to.
int dumpContextFormat3(const SubTableStruct* slot, bool gpos, TTDumpFile& f) {
  if (!slot->Subtable) return 0;
  // A generic lambda, because the two record types share the names of their input members but not
  // those of the record count and array.
  auto list = [&f, gpos](const auto* s, uint16_t recordCount, const SubstLookupRecord* records) {
    f.line(gpos ? "        Contextual Positioning Subtable Format 3" : "        Contextual Substitution Subtable Format 3");
    f.line("        GlyphCount: %d", s->InputGlyphCount);
    f.line("        so now %d Input CoverageTable(s) follow:", s->InputGlyphCount);
    f.newlines();
    coverages(s->InputCoverage, s->InputGlyphCount, f);
    lookupRecordLines(recordCount, records, gpos, f);
  };
  if (gpos) {
    const auto* s = static_cast<const ContextPosFormat3Subtable*>(slot->Subtable);
    list(s, s->PosCount, s->PosLookupRecord);
  } else {
    const auto* s = static_cast<const ContextSubstFormat3Subtable*>(slot->Subtable);
    list(s, s->SubstCount, s->SubstLookupRecord);
  }
  return 0;
}

// The slot must hold a format 3 record of GPOS, as the cast is made without looking at
// SubstFormat.
int dumpChainContextPosFormat3(const SubTableStruct* slot, TTDumpFile& f) {
  if (!slot->Subtable) return 0;
  const auto* s = static_cast<const ChainContextPosFormat3Subtable*>(slot->Subtable);
  dumpChainFormat3(s, s->PosCount, s->PosLookupRecord, true, f);
  return 0;
}
