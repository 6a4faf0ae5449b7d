// Listings of the GPOS attachment subtables (cursive, mark-to-base and
// mark-to-mark, mark-to-ligature), of GSUB and GPOS extension subtables, and
// a plain listing of a lookup list by its offsets.
#include <iterator>

#include "listing/layoutlist.h"

using layoutlisting::CoverageGlyphs;
using layoutlisting::glyphName;
using layoutlisting::lineAt;
using layoutlisting::spaceLine;

namespace {

// A mark array: one line per mark record (format 2 and 3 texts as fragments
// for mark-to-base, as lines of their own for mark-to-ligature).
void markArrayLines(const MarkArray& marks, const CoverageTable* coverage, bool anchorLines, TTDumpFile& f) {
  f.newlines(3);
  f.line("        MarkArray table");
  f.line("        ---------------");
  f.line("        MarkCount %d", marks.MarkCount);
  f.newlines();
  // Mark record i belongs to the i-th glyph of the mark coverage, so the coverage is first
  // expanded into a flat glyph list, as far as MarkCount needs it.
  const CoverageGlyphs glyphs(coverage, marks.MarkCount);
  for (int i = 0; marks.MarkRecord && i < marks.MarkCount; ++i) {
    const MarkRecord& m = marks.MarkRecord[i];
    const int gid = glyphs.at(size_t(i));
    f.text("        #%5d GID%5d", i, gid);
    f.text(" Class: %d ", m.Class);
    f.text("X/Yanc %5d/%5d ", m.MarkAnchor.XCoordinate, m.MarkAnchor.YCoordinate);
    // Format 1 has nothing beyond the coordinates, so the glyph name ends the same line. With
    // anchorLines set, a format 3 mark takes three lines: record and X offset, Y offset, then the
    // name. Only the device offsets are shown here, not the device tables.
    if (m.MarkAnchor.AnchorFormat == 2) {
      f.text(" AnchorTableFmt2: Index to glyph contour point %d ", m.MarkAnchor.AnchorPoint);
      if (anchorLines) f.newlines();
    } else if (m.MarkAnchor.AnchorFormat == 3) {
      f.text(" AnchorTableFmt3: Offset to XDeviceTable %d ", m.MarkAnchor.XDeviceTableOffset);
      if (anchorLines) f.newlines();
      f.text(" AnchorTableFmt3: Offset to YDeviceTable %d ", m.MarkAnchor.YDeviceTableOffset);
      if (anchorLines) f.newlines();
    }
    f.line("<%s>", glyphName(gid));
  }
}

}  // namespace

// Lists mark-to-base subtables and, through the table in dumpGposExtension, wrapped mark-to-mark
// ones under the same headings. Both coverages come first, then the base anchors by class, then
// the mark array. A wrong format ends the listing after its error line and still returns 0.
int dumpMarkBasePos(const SubTableStruct* slot, TTDumpFile& f) {
  f.newlines();
  f.line("        MarkToBase Attachment Positioning Subtable");
  f.line("        ------------------------------------------");
  // The format tells which structure Subtable points to, so this test has to come before the cast
  // below.
  if (slot->SubstFormat != 1 || !slot->Subtable) {
    f.line("        Error: GPOS pSubTableStruct->SubstFormat == 1 expected ! ");
    return 0;
  }
  const auto* s = static_cast<const MarkBasePosFormat1Subtable*>(slot->Subtable);
  f.line("        Offset to MarkCoverage table %d", s->MarkCoverageOffset);
  f.line("        Offset to BaseCoverage table %d", s->BaseCoverageOffset);
  f.line("        ClassCount %d", s->ClassCount);
  f.line("        Offset to MarkArray table %d", s->MarkArrayOffset);
  f.line("        Offset to BaseArray table %d", s->BaseArrayOffset);
  f.newlines();
  f.line("        CoverageTable for Base Characters follows:");
  dumpCoverageTable(s->BaseCoverage, f, 8);
  f.newlines();
  f.line("        CoverageTable for Mark Characters follows:");
  dumpCoverageTable(s->MarkCoverage, f, 8);
  f.newlines(3);
  f.line("        BaseArray table");
  f.line("        ---------------");
  f.line("        BaseCount %d", s->BAT.BaseCount);
  f.newlines();
  // Row i of the base array describes the i-th glyph of the base coverage, not glyph number i:
  // with glyphs 36 and 40 covered, row 1 is listed as GID 40.
  const CoverageGlyphs bases(s->BaseCoverage, s->BAT.BaseCount);
  for (int i = 0; s->BAT.BaseRecord && i < s->BAT.BaseCount; ++i) {
    const int gid = bases.at(size_t(i));
    f.text("        #%5d GID%5d", i, gid);
    // A row holds one anchor per mark class and has no count of its own; the subtable's ClassCount
    // is its length. A mark of class c attaches at anchor c. A null row prints the glyph alone.
    for (int c = 0; s->BAT.BaseRecord[i] && c < s->ClassCount; ++c) {
      const AnchorTable& a = s->BAT.BaseRecord[i][c].BaseAnchor;
      f.text(" Class %d ", c);
      f.text("X/Yanc %5d/%5d ", a.XCoordinate, a.YCoordinate);
      // Format 1 anchors follow one another on the row's line. Formats 2 and 3 end the line, so
      // the next class, or the closing glyph name, starts a new one without the row number.
      if (a.AnchorFormat == 2) {
        f.line(" AnchorTableFmt2: Index to glyph contour point %d ", a.AnchorPoint);
      } else if (a.AnchorFormat == 3) {
        f.line(" AnchorTableFmt3: Offset to XDeviceTable %d ", a.XDeviceTableOffset);
        dumpDeviceTable(a.XDeviceTable, f, 12);
        f.line(" AnchorTableFmt3: Offset to YDeviceTable %d ", a.YDeviceTableOffset);
        dumpDeviceTable(a.YDeviceTable, f, 12);
      }
    }
    f.line("<%s>", glyphName(gid));
  }
  markArrayLines(s->MAT, s->MarkCoverage, false, f);
  return 0;
}

// Lists three nested levels: ligature, component, mark class. Unlike dumpMarkBasePos and
// dumpCursivePos it returns 1 for a wrong format.
int dumpMarkLigPos(const SubTableStruct* slot, TTDumpFile& f) {
  f.newlines();
  f.line("        MarkToLigature Attachment Positioning Subtable");
  f.line("        ------------------------------------------");
  if (slot->SubstFormat != 1 || !slot->Subtable) {
    f.line("Error: <fillMarkToLigatureSubTab> GPOS pSubTableStruct->SubstFormat == 1 expected !");
    return 1;
  }
  const auto* s = static_cast<const MarkLigPosFormat1Subtable*>(slot->Subtable);
  f.line("        Offset to MarkCoverage table %d", s->MarkCoverageOffset);
  f.line("        Offset to LigCoverage table %d", s->LigatureCoverageOffset);
  f.line("        ClassCount %d", s->ClassCount);
  f.line("        Offset to MarkArray table %d", s->MarkArrayOffset);
  f.line("        Offset to LigArray table %d", s->LigatureArrayOffset);
  const int covered = layoutlisting::coverageGlyphCount(s->LigatureCoverage);
  f.newlines(2);
  f.line("        MarkCoverageTable:");
  dumpCoverageTable(s->MarkCoverage, f, 8);
  f.newlines(2);
  f.line("        LigatureCoverageTable:");
  dumpCoverageTable(s->LigatureCoverage, f, 8);
  f.newlines(2);
  f.line("         -------------- LigArray table --------------");
  // Each covered ligature has one attach table, so the two counts should agree. A mismatch is only
  // reported; the listing goes on by LigCount.
  if (s->LArrT.LigCount != covered)
    f.line("ERROR: Unexpected: pMLPF1S->LArrT.LigCount != num_vals_LigCoverage %d %d", s->LArrT.LigCount, covered);
  const CoverageGlyphs ligatures(s->LigatureCoverage, s->LArrT.LigCount);
  for (int i = 0; s->LArrT.LigatureAttach && i < s->LArrT.LigCount; ++i) {
    const LigatureAttachTable& lig = s->LArrT.LigatureAttach[i];
    const int gid = ligatures.at(size_t(i));
    f.newlines();
    f.line("        Ligature Nr. %d ", i);
    f.line("        ---------------------");
    f.line("        GlyphID is %d <%s>", gid, glyphName(gid));
    f.line("        Number of Components %d", lig.ComponentCount);
    for (int c = 0; lig.ComponentRecord && c < lig.ComponentCount; ++c) {
      const ComponentRecord& comp = lig.ComponentRecord[c];
      f.line("            Component %d", c);
      f.line("            ---------------");
      // Offsets and anchors are parallel arrays indexed by mark class, so both must be present
      // before either is read.
      for (int k = 0; comp.LigatureAnchorOffsets && comp.LigatureAnchor && k < s->ClassCount; ++k) {
        f.line("            for Class %d:", k);
        // Offset 0 means this component has no anchor for class k. Its coordinates are then not
        // printed, since they would look like a real attachment point.
        if (comp.LigatureAnchorOffsets[k] != 0)
          f.line("            x/y : %d/%d  ", comp.LigatureAnchor[k].XCoordinate, comp.LigatureAnchor[k].YCoordinate);
        else
          f.line("            No attachments.");
      }
    }
  }
  markArrayLines(s->MAT, s->MarkCoverage, true, f);
  return 0;
}

// Lists the entry and exit anchors by which neighbouring glyphs join. Records are numbered but not
// named: record i goes with the i-th glyph of the coverage listed just above them.
int dumpCursivePos(const SubTableStruct* slot, TTDumpFile& f) {
  f.newlines();
  lineAt(f, 8, "CursivePosFormat1 Subtable");
  lineAt(f, 8, "--------------------------");
  if (slot->SubstFormat != 1 || !slot->Subtable) {
    lineAt(f, 8, "CursivePosFormat1 Subtable: unknown format");
    return 0;
  }
  const auto* s = static_cast<const CursivePosFormat1Subtable*>(slot->Subtable);
  lineAt(f, 8, "PosFormat:                        %d", s->SubstFormat);
  lineAt(f, 8, "CoverageOff (offset):             %d", s->CoverageOffset);
  dumpCoverageTable(&s->Coverage, f, 12);
  lineAt(f, 8, "EntryExitCount :    %d", s->EntryExitCount);
  for (int i = 0; s->EntryExitRecord && i < s->EntryExitCount; ++i) {
    const EntryExitRecord& r = s->EntryExitRecord[i];
    lineAt(f, 12, "EntryExitRecord[%d]:  ", i);
    lineAt(f, 16, "EntryAnchor Off  %d ", r.EntryAnchorOffset);
    // Offset 0 marks a missing anchor, and no anchor table is listed for it. A present anchor is
    // framed by its offset line, written once before and once after it.
    if (r.EntryAnchorOffset != 0) {
      dumpAnchorTable(&r.EntryAnchor, f, 20);
      lineAt(f, 16, "EntryAnchor Off  %d ", r.EntryAnchorOffset);
    }
    f.newlines();
    lineAt(f, 16, "ExitAnchor Off   %d ", r.ExitAnchorOffset);
    if (r.ExitAnchorOffset != 0) {
      dumpAnchorTable(&r.ExitAnchor, f, 20);
      lineAt(f, 16, "ExitAnchor Off   %d ", r.ExitAnchorOffset);
    }
    f.newlines();
  }
  return 0;
}

// ---- extensions ----------------------------------------------------------------------

namespace {

// One row per lookup type an extension can wrap. Rows are found by position, type 1 in row 0, so
// their order matters.
struct WrappedListing {
  const char* announcement;  // with its own newline
  LayoutSubtableListing listing;
};

// The extension record's two values, then the wrapped subtable by its type
// (a wrapped extension or unknown type is announced and not descended into).
void extensionBody(uint16_t type, uint32_t offset, const SubTableStruct* wrapped, const WrappedListing* table,
                   int types, TTDumpFile& f) {
  f.line("        ExtensionLookupType %d\n", type);
  // The offset is an unsigned 32-bit value while %d takes an int, hence the cast; 0x80000000 and
  // above show as negative, 0xFFFFFFFF as -1.
  f.line("        ExtensionOffset %d\n", int32_t(offset));
  // Type t uses row t - 1, so type 4 reads table[3], and type 0 has no row. In both callers the
  // extension type lies above types, which keeps an extension inside an extension from recursing.
  if (type >= LOOKUP_TYPE_FIRST && type <= types) {
    f.line("%s", table[type - 1].announcement);
    // Without a wrapped subtable the announcement stands alone. The listing's return value is
    // dropped, so a failure inside it shows only in the text.
    if (wrapped) table[type - 1].listing(wrapped, f);
  } else {
    f.line("        (UNKNOWN ExtensionLookupType, not yet implemented)");
  }
}

}  // namespace

int dumpGsubExtension(const SubTableStruct* slot, TTDumpFile& f) {
  // Rows must follow the GSUB type numbers 1 to 6. The static_assert below checks how many rows
  // there are, not their order, so a swapped pair would compile and cast a subtable to the wrong
  // structure.
  static const WrappedListing kWrapped[] = {
      {"        (This extension points to a Single Substitution Subtable)\n", dumpSingleSubst},
      {"        (This extension points to a GSUB_LOOKUP_TYPE_MULTIPLE Subtable)\n", dumpMultipleSubst},
      {"        (This extension points to an Alternate Substitution Subtable)\n", dumpAlternateSubst},
      {"        (This extension points to a Ligature Substitution Subtable)\n", dumpLigatureSubst},
      {"        (This extension points to a GSUB_LOOKUP_TYPE_CONTEXT Subtable)\n", dumpContextSubst},
      {"        (This extension points to a GSUB_LOOKUP_TYPE_CHAINING_CONTEXT Subtable)\n", dumpChainContextSubst},
  };
  spaceLine(f);
  spaceLine(f);
  f.line("        List of the Extension Substitution");
  f.line("        ----------------------------------");
  f.line("        Format of this Extension subtable %d", slot->SubstFormat);
  if (slot->SubstFormat != 1 || !slot->Subtable) {
    f.line("        UNKNOWN FORMAT");
    return 0;
  }
  const auto* e = static_cast<const ExtensionSubstFormat1Subtable*>(slot->Subtable);
  static_assert(std::size(kWrapped) == GSUB_CHAINING_CONTEXT_TYPE, "one listing for each type an extension wraps");
  extensionBody(e->ExtensionLookupType, e->ExtensionOffset, e->ExtensionSubTable, kWrapped,
                GSUB_CHAINING_CONTEXT_TYPE, f);
  return 0;
}

int dumpGposExtension(const SubTableStruct* slot, TTDumpFile& f) {
  // Rows follow the GPOS type numbers 1 to 8. Types 4 and 6 share dumpMarkBasePos, so a wrapped
  // mark-to-mark subtable is read through the mark-to-base structure, the marks attached to taking
  // the place of the bases.
  static const WrappedListing kWrapped[] = {
      {"        (This extension points to a GPOS_LOOKUP_TYPE_SINGLE_ADJUSTMENT)\n", dumpSinglePos},
      {"        (This extension points to a GPOS_LOOKUP_TYPE_PAIR_ADJUSTMENT)\n", dumpPairPos},
      {"        (This extension points to a GPOS_LOOKUP_TYPE_CURSIVE_ATTACHMENT)\n", dumpCursivePos},
      {"        (This extension points to a GPOS_LOOKUP_TYPE_MARK_TO_BASE_ATTACHMENT)\n", dumpMarkBasePos},
      {"        (This extension points to a GPOS_LOOKUP_TYPE_MARK_TO_LIGATURE_ATTACHMENT)\n", dumpMarkLigPos},
      {"        (This extension points to a GPOS_LOOKUP_TYPE_MARK_TO_MARK_ATTACHMENT)\n", dumpMarkBasePos},
      {"        (This extension points to a GPOS_LOOKUP_TYPE_CONTEXT_POSITIONING)\n", dumpContextPos},
      {"        (This extension points to a GPOS_LOOKUP_TYPE_CHAINED_CONTEXT_POSITIONING)\n", dumpChainContextPos},
  };
  spaceLine(f);
  spaceLine(f);
  f.line("        List of the GPOS Extension SubTable");
  f.line("        -----------------------------------");
  f.line("        Format of this Extension subtable %d", slot->SubstFormat);
  if (slot->SubstFormat != 1 || !slot->Subtable) {
    f.line("        UNKNOWN FORMAT, pSubTableStruct->SubstFormat == 1 expected.");
    return 0;
  }
  const auto* e = static_cast<const ExtensionPosFormat1Subtable*>(slot->Subtable);
  static_assert(std::size(kWrapped) == GPOS_CHAINED_CONTEXT_TYPE, "one listing for each type an extension wraps");
  extensionBody(e->ExtensionLookupType, e->ExtensionOffset, e->ExtensionSubTable, kWrapped,
                GPOS_CHAINED_CONTEXT_TYPE, f);
  return 0;
}

// ---- lookup list by offsets ---------------------------------------------------------

int dumpLookupSubtableOffsets(const LookupTable* lookup, int index, TTDumpFile& f) {
  f.newlines(2);
  f.line("                List of the LookupTable # %d", index);
  // Only the stored offsets are listed; the subtables behind them are not opened. A null array
  // prints the heading alone.
  for (int k = 0; lookup->SubTables && k < lookup->SubTableCount; ++k)
    f.line("                Offset to SubTable # %d: %d", k, lookup->SubTables[k].SubTableOffset);
  return 0;
}

int dumpLookupListOffsets(const LookupList* lookups, TTDumpFile& f) {
  return layoutlisting::dumpLookupListWith(lookups, f, dumpLookupSubtableOffsets);
}

// ---- dispatch by lookup type ------------------------------------------------------------

LayoutSubtableListing gsubSubtableListing(uint16_t lookupType) {
  // Indexed by the lookup type itself, unlike the extension tables above, whose first row is type
  // 1. Entry 0 is null because lookup types start at 1.
  static const LayoutSubtableListing kListings[] = {nullptr,          dumpSingleSubst,       dumpMultipleSubst,
                                                    dumpAlternateSubst, dumpLigatureSubst, dumpContextSubst,
                                                    dumpChainContextSubst, dumpGsubExtension};
  static_assert(std::size(kListings) == GSUB_EXTENSION_TYPE + 1, "one listing for each lookup type");
  // The type is unsigned, so one comparison bounds it: 7 gives dumpGsubExtension, 8 and above give
  // null. Callers must test for null before calling the result.
  return lookupType < sizeof kListings / sizeof kListings[0] ? kListings[lookupType] : nullptr;
}

LayoutSubtableListing gposSubtableListing(uint16_t lookupType) {
  // A mark-to-mark lookup is listed only when an extension wraps it.
  static const LayoutSubtableListing kListings[] = {nullptr,        dumpSinglePos,   dumpPairPos,
                                                    dumpCursivePos, dumpMarkBasePos, dumpMarkLigPos,
                                                    nullptr,        dumpContextPos,  dumpChainContextPos,
                                                    dumpGposExtension};
  static_assert(std::size(kListings) == GPOS_EXTENSION_TYPE + 1, "one listing for each lookup type");
  // Null comes back for 0, for 6 and for 10 and above, so a null result does not by itself mean an
  // invalid type.
  return lookupType < sizeof kListings / sizeof kListings[0] ? kListings[lookupType] : nullptr;
}
