// The GDEF listing: the header and its five sections (glyph classes,
// attachment points, ligature carets, mark attachment classes, mark glyph
// sets), every line indented by a counted number of spaces.
#include <cstdio>

#include "fontlib/gdef.h"
#include "listing/layoutlist.h"

using layoutlisting::lineAt;

// The heading and count stand at indent k and the point indices four columns deeper. A null
// PointIndex leaves just the count, and the result is 0 in either case.
int ttdumpAttachPointTable(const AttachPointTable* table, TTDumpFile& f, int k) {
  lineAt(f, k, "Dump of AttachPointTable");
  lineAt(f, k, "------------------------");
  lineAt(f, k, "PointCount %d", table->PointCount);
  for (int p = 0; table->PointIndex && p < table->PointCount; ++p) lineAt(f, k + 4, "PointIndex[%d]: %d ", p, table->PointIndex[p]);
  return 0;
}

namespace {

// Whether the section has a body is decided by the offset from the GDEF header, not by the parsed
// pointer. The legend of class values is fixed text and appears even if the table uses none of
// them.
void gdefGlyphClasses(const GdefTableRaw* g, TTDumpFile& f) {
  lineAt(f, 4, "*********** Dump of Glyph ClassDefinition Table ********************");
  f.newlines();
  if (g->GlyphClassDefOffset != 0) {
    lineAt(f, 8, "Pre-defined class values are:");
    f.newlines();
    lineAt(f, 8, "    1: Simple glyph");
    lineAt(f, 8, "    2: Ligature glyph");
    lineAt(f, 8, "    3: Mark glyph");
    lineAt(f, 8, "    4: Component glyph");
    dumpClassDefTable(g->GlyphClassFormat, g->GlyphClassDef, f, 8);
  } else {
    lineAt(f, 8, "Offset is 0, No GlyphClassDefinition Table present");
  }
  lineAt(f, 4, "(End dump of Glyph ClassDefinition Table)");
  f.newlines(2);
}

void gdefAttachList(const GdefTableRaw* g, TTDumpFile& f) {
  lineAt(f, 4, "*********** Dump of AttachList ********************");
  f.newlines();
  if (g->AttachListOffset != 0) {
    lineAt(f, 8, "Dump of the AttachListTable");
    lineAt(f, 8, "---------------------------");
    lineAt(f, 8, "Offset to CoverageTable: %d", g->AttachCoverageOffset);
    lineAt(f, 8, "GlyphCount:              %d", g->AttachGlyphCount);
    lineAt(f, 8, "Dump of Coverage Table follows:");
    dumpCoverageTable(g->AttachCoverage, f, 12);
    // The offsets come first as one block and the tables after them in a second loop, both by
    // index. Each loop tests its own array, so a missing one drops its lines while the other is
    // still listed.
    for (int i = 0; g->AttachPointOffsets && i < g->AttachGlyphCount; ++i)
      lineAt(f, 8, "Offset to AttachPointTable:              %d", g->AttachPointOffsets[i]);
    for (int i = 0; g->AttachPoint && i < g->AttachGlyphCount; ++i) ttdumpAttachPointTable(&g->AttachPoint[i], f, 8);
  } else {
    lineAt(f, 8, "Offset is 0, No AttachList present");
  }
  lineAt(f, 4, "(End dump of AttachList) ");
  f.newlines(3);
}

void gdefLigCarets(const GdefTableRaw* g, TTDumpFile& f) {
  lineAt(f, 4, "*********** Dump of LigatureCaretList ********************");
  f.newlines();
  const LigCaretListTable* list = g->LigCaretList;
  if (g->LigCaretListOffset != 0 && list) {
    lineAt(f, 8, "LigGlyphCount is %d", list->LigGlyphCount);
    f.newlines();
    // A count of zero ends the section here: neither coverage nor ligatures are listed.
    if (list->LigGlyphCount != 0) {
      dumpCoverageTable8(list->Coverage, f);
      f.newlines();
      for (int a = 0; list->LigGlyph && a < list->LigGlyphCount; ++a) {
        const LigGlyphTable& lig = list->LigGlyph[a];
        lineAt(f, 8, "Dump of LigatureGlyph %d ", a);
        lineAt(f, 8, "-------------------------");
        lineAt(f, 8, "CaretCount %d ", lig.CaretCount);
        for (int c = 0; lig.CaretValue && c < lig.CaretCount; ++c) {
          const CaretValueTable& caret = lig.CaretValue[c];
          // The loop depends on CaretValue alone; without the offsets array the caret is still
          // listed, with 0 as its offset.
          lineAt(f, 12, "Dump of CaretValueTable #%d at offset %d", c, lig.CaretValueOffsets ? lig.CaretValueOffsets[c] : 0);
          lineAt(f, 12, "Format of CaretValueTable is %d", caret.CaretValueFormat);
          // The format decides which fields hold data: 1 has a coordinate, 2 a point number, and 3
          // a coordinate with a device table, which is listed eight columns deeper.
          switch (caret.CaretValueFormat) {
            case 1:
              lineAt(f, 12, "Coordinate: %d", caret.Coordinate);
              break;
            case 2:
              lineAt(f, 12, "CaretValuePoint: %d", caret.CaretValuePoint);
              break;
            case 3:
              lineAt(f, 12, "Coordinate: %d", caret.Coordinate);
              lineAt(f, 12, "DeviceTableOff: %d", caret.DeviceTableOffset);
              dumpDeviceTable(&caret.DeviceTable, f, 20);
              break;
            default:
              // This message goes to standard output, not into the listing, where such a caret
              // shows just its heading and format number.
              std::printf("unknown caret value format: %d\n", caret.CaretValueFormat);
          }
        }
        f.newlines();
      }
    }
  } else {
    lineAt(f, 8, "Offset is 0, No LigCaretList present");
  }
  lineAt(f, 4, "(End dump LigatureCaretList)");
  f.newlines(3);
}

// As with the glyph classes, a zero offset alone selects the notice; the class table itself goes
// through the same dumpClassDefTable with indent 8.
void gdefMarkClasses(const GdefTableRaw* g, TTDumpFile& f) {
  lineAt(f, 4, "*********** Dump of MarkAttachmentClassDef ********************");
  f.newlines();
  if (g->MarkAttachClassDefOffset != 0)
    dumpClassDefTable(g->MarkAttachClassFormat, g->MarkAttachClassDef, f, 8);
  else
    lineAt(f, 8, "Offset is 0, No MarkAttachClassDefinition table present.");
  lineAt(f, 4, "(End dump MarkAttachmentClassDef)");
  f.newlines(3);
}

void gdefMarkSets(const GdefTableRaw* g, TTDumpFile& f) {
  lineAt(f, 4, "*********** Dump of MarkGlyphSetsTable ********************");
  f.newlines();
  const MarkGlyphSetsDefTable* sets = g->MarkGlyphSetsDef;
  // Three cases are told apart: a parsed table, a nonzero offset whose record is null, and no
  // table at all. The order matters, as the second test relies on the first having failed.
  if (g->MarkGlyphSetsDefOffset != 0 && sets) {
    lineAt(f, 8, "MarkSetTableFormat is %d", sets->MarkSetTableFormat);
    lineAt(f, 8, "MarkSetCount is %d", sets->MarkSetCount);
    f.newlines();
    for (int b = 0; sets->Coverage && b < sets->MarkSetCount; ++b) {
      lineAt(f, 8, "MarkSet coverage table #%d:", b);
      dumpCoverageTable(&sets->Coverage[b], f, 12);
    }
  } else if (g->MarkGlyphSetsDefOffset != 0) {
    lineAt(f, 8, "Pointer is 0, MarkGlyphSetsTable data not available.");
  } else {
    lineAt(f, 8, "Offset is 0, No MarkGlyphSetsTable present.");
  }
  lineAt(f, 4, "(End dump MarkGlyphSetsTable)");
  f.newlines();
}

}  // namespace

int ttdumpGDEF(SfntFont* font, const char* fileName) {
  if (!font || !font->header) return TTDUMP_ERR_NO_FONT;
  TTDumpFile f(font);
  // The file is opened before the table is looked up, so a font without GDEF still gets a listing
  // that says so, and the result is that of closing the file.
  if (f.open(fileName)) return TTDUMP_ERR_OPEN;
  const TDEntry* e = ttdumpFindTable(font, SFNT_TAG('G', 'D', 'E', 'F'));
  if (!e) {
    lineAt(f, 4, "NO GDEF TABLE PRESENT");
    return f.close();
  }
  GdefTableRaw* g = nullptr;
  // The table is parsed before its banner is written. On failure the file is closed and the parse
  // status returned, so the result of that close is dropped.
  if (const SfntStatus status = fillGdefTable(e->data, e->length, &g)) {
    f.close();
    return status;
  }
  lineAt(f, 4, "**************************************");
  lineAt(f, 4, "*  'GDEF' - Glyph Definition Table   *");
  lineAt(f, 4, "**************************************");
  f.newlines();
  lineAt(f, 4, "Offset: %8d", int(e->offset));
  lineAt(f, 4, "Length: %8d", int(e->length));
  f.newlines();
  lineAt(f, 4, "Version %x ", g->Version);
  lineAt(f, 4, "Offset to class definition table for glyphs: %d ", g->GlyphClassDefOffset);
  lineAt(f, 4, "Offset to list of glyphs with attachment: %d ", g->AttachListOffset);
  lineAt(f, 4, "Offset to list of positioning points for ligature carets: %d ", g->LigCaretListOffset);
  lineAt(f, 4, "Offset to class definition table for mark attachments: %d ", g->MarkAttachClassDefOffset);
  f.newlines();
  lineAt(f, 4, "Offset to the table of mark set definitions: %d ", g->MarkGlyphSetsDefOffset);
  f.newlines();
  // The sections follow the order of the offsets printed above. They borrow g, so it is freed only
  // after the last of them.
  gdefGlyphClasses(g, f);
  gdefAttachList(g, f);
  gdefLigCarets(g, f);
  gdefMarkClasses(g, f);
  gdefMarkSets(g, f);
  freeGdefTable(&g);
  return f.close();
}
