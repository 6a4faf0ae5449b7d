// The BASE listing (both axes down to every BaseCoord table, the deepest
// levels indented by tabs) and the VORG listing, which alone among the
// dumpers has no banner.
#include <cstdio>

#include "fontlib/base.h"
#include "fontlib/vorg.h"
#include "listing/layoutlist.h"
#include "listing/parsers.h"

// Prints a parsed BASE table from the top down: each axis, its script records, each script and the
// coordinates under it, with one function per level writing to the same open TTDumpFile. A zero
// offset stands for an absent subtable and decides what is printed, and the loops over counts also
// need a non-null array. VORG is split in two: the body writes to a file its caller has opened,
// and the wrapper opens and closes that file. The BASE dumper parses before it opens the listing,
// the VORG one after.
int dumpBaseCoordFormatx(const BaseCoordTable* coord, TTDumpFile& f) {
  f.line("\t\t\t\t Format of this BaseCoord is %d", coord->BaseCoordFormat);
  const BaseCoordValue* v = coord->Value;
  // A missing Value is treated like a format outside 1 to 3, so the message can name a valid
  // format. It goes to standard output, not to the listing, and 0 is returned so that the callers
  // carry on with the next item.
  if (coord->BaseCoordFormat < 1 || coord->BaseCoordFormat > 3 || !v) {
    std::printf("dumpBaseCoordFormatx: UNKNOWN FORMAT for BaseCoordFormat %d\n", coord->BaseCoordFormat);
    return 0;
  }
  f.line("\t\t\t\t X/Y value is %d", v->Coordinate);
  // The coordinate above is common to the three formats. Format 2 adds a glyph and a contour
  // point, format 3 a device offset, and format 1 nothing more.
  if (coord->BaseCoordFormat == 2) {
    f.line("\t\t\t\t Reference Glyph ID is %d", v->ReferenceGlyph);
    f.line("\t\t\t\t Index of contour point on the reference glyph %d", v->BaseCoordPoint);
  } else if (coord->BaseCoordFormat == 3) {
    f.line("\t\t\t\t Offset to Device tagble for X or Y value is %d", v->DeviceTableOffset);
  }
  return 0;
}

int ttdumpBaseScriptTable(const BaseScriptTable* script, TTDumpFile& f) {
  f.line("           Offset to BaseValuesTable %d", script->BaseValuesOffset);
  if (script->BaseValuesOffset != 0) {
    f.line("               Index Number of default baseline for this script %d", script->DefaultIndex);
    f.line("               Number of BaseCoord tables defined %d", script->BaseCoordCount);
    // The array is tested apart from the count, so a count without an array prints no coordinates
    // instead of following a null pointer.
    for (int i = 0; script->BaseCoords && i < script->BaseCoordCount; ++i) {
      f.line("                   offset to BaseCoord %d", script->BaseCoords[i].BaseCoordOffset);
      dumpBaseCoordFormatx(&script->BaseCoords[i], f);
    }
  }
  f.line("           Offset to Default MinMaxTable %d", script->DefaultMinMaxOffset);
  if (script->DefaultMinMaxOffset != 0) {
    // DefaultMinMax is held by value, so there is no pointer to test and the offset alone tells
    // whether to print it.
    const MinMaxTable& mm = script->DefaultMinMax;
    f.line("               Offset to BaseCoord table defining min ext value %d", mm.MinCoord.BaseCoordOffset);
    dumpBaseCoordFormatx(&mm.MinCoord, f);
    f.line("               Offset to BaseCoord table defining max ext value %d", mm.MaxCoord.BaseCoordOffset);
    dumpBaseCoordFormatx(&mm.MaxCoord, f);
    f.line("               Number of FeatMinMaxRecords %d", mm.FeatMinMaxCount);
    for (int k = 0; mm.FeatMinMaxRecords && k < mm.FeatMinMaxCount; ++k) {
      const FeatMinMaxRecord& r = mm.FeatMinMaxRecords[k];
      char tag[5];
      layoutlisting::tagString(r.FeatureTableTag, tag);
      f.line("\t\t\tFeatMinMaxRec # %d Tag %s Off to BaseCoordTable (min) %d Off to BaseCoordTable (max) %d", k, tag,
             r.MinCoord.BaseCoordOffset, r.MaxCoord.BaseCoordOffset);
      f.line("\t\t\t\tBaseCoordTable defining minimum extent value");
      dumpBaseCoordFormatx(&r.MinCoord, f);
      f.line("\t\t\t\tBaseCoordTable defining maximum extent value");
      dumpBaseCoordFormatx(&r.MaxCoord, f);
    }
  }
  f.line("           Number of BaseLangSysRecords %d", script->BaseLangSysCount);
  f.newlines();
  // Language systems are shown by tag and offset; their min/max tables are not followed, unlike
  // the default one above.
  for (int i = 0; script->BaseLangSysRecords && i < script->BaseLangSysCount; ++i) {
    char tag[5];
    layoutlisting::tagString(script->BaseLangSysRecords[i].BaseLangSysTag, tag);
    f.line("             Tag:  %s  Offset to MinMaxTable: %d\n", tag, script->BaseLangSysRecords[i].MinMaxOffset);
  }
  return 0;
}

int ttdumpBaseAxisTable(const BaseAxisTable* axis, TTDumpFile& f) {
  f.line("   Offset to BaseTagList table %d ", axis->BaseTagListOffset);
  f.line("   Offset to BaseScriptList table %d ", axis->BaseScriptListOffset);
  f.newlines();
  // The tag list and the script list are independent: either can be absent, and each then gets its
  // own line saying so.
  if (axis->BaseTagListOffset != 0) {
    f.line("   BaseTagCount %d", axis->BaseTagCount);
    for (int i = 0; axis->BaselineTags && i < axis->BaseTagCount; ++i) {
      char tag[5];
      layoutlisting::tagString(axis->BaselineTags[i], tag);
      f.line("       Tag:  %s", tag);
    }
  } else {
    f.line("   No BaseTagListTable found");
  }
  if (axis->BaseScriptListOffset != 0) {
    f.line("   BaseScriptCount %d", axis->BaseScriptCount);
    f.newlines();
    for (int i = 0; axis->BaseScripts && i < axis->BaseScriptCount; ++i) {
      const BaseScriptRecord& r = axis->BaseScripts[i];
      char tag[5];
      layoutlisting::tagString(r.BaseScriptTag, tag);
      f.line("       Tag:  %s  Offset: %d", tag, r.BaseScriptOffset);
      f.newlines();
      f.line("           List of BaseScriptTable");
      f.line("           -----------------------");
      ttdumpBaseScriptTable(&r.BaseScript, f);
    }
  } else {
    f.line("   No BaseScriptListTable found");
  }
  return 0;
}

int ttdumpBASE(SfntFont* font, const char* fileName) {
  if (!font || !font->header) return TTDUMP_ERR_NO_FONT;
  const TDEntry* e = ttdumpFindTable(font, SFNT_TAG('B', 'A', 'S', 'E'));
  if (!e) return TTDUMP_ERR_NO_BASE;
  BaseTableRaw* base = nullptr;
  if (const SfntStatus status = fillBaseTable(e->data, e->length, &base)) return status;
  TTDumpFile f(font);
  // The parsed table is owned here once the fill has succeeded, so this early return has to free
  // it too.
  if (f.open(fileName)) {
    freeBaseTable(&base);
    return TTDUMP_ERR_OPEN;
  }
  f.line("   ***********************************");
  f.line("   * 'BASE' - Baseline Table         *");
  f.line("   ***********************************");
  f.newlines();
  f.line("   Offset: %8d", int(e->offset));
  f.line("   Length: %8d", int(e->length));
  f.newlines();
  f.line("   version:       %6.2f", ttdumpFixed(int32_t(base->Version)));
  f.line("   Offset to horizontal Axis Table:   %6d", base->HorizAxisOffset);
  f.line("   Offset to vertical Axis Table:     %6d", base->VertAxisOffset);
  f.newlines(2);
  // An absent axis is replaced by a heading that says none was found, so a font with just a
  // horizontal axis still gets a vertical section.
  if (base->HorizAxisOffset != 0) {
    f.line("   List of Horizontal Axis Table ");
    f.line("   ----------------------------- ");
    ttdumpBaseAxisTable(&base->HorizAxis, f);
  } else {
    f.line("   No Horizontal Axis Table found");
    f.line("   ------------------------------ ");
  }
  if (base->VertAxisOffset != 0) {
    f.line("   List of Vertical Axis Table ");
    f.line("   --------------------------- ");
    ttdumpBaseAxisTable(&base->VertAxis, f);
  } else {
    f.line("   No Vertical Axis Table found");
    f.line("   ---------------------------- ");
  }
  freeBaseTable(&base);
  f.newlines();
  return f.close();
}

int ttdumpVorgBody(SfntFont* font, TTDumpFile& f) {
  const TDEntry* e = ttdumpFindTable(font, SFNT_TAG('V', 'O', 'R', 'G'));
  // A font without the table is not an error here: the listing says so and 0 is returned, where
  // ttdumpBASE returns TTDUMP_ERR_NO_BASE.
  if (!e) {
    f.line("    No VORG Table present");
    return 0;
  }
  VorgTable* v = nullptr;
  if (const SfntStatus status = SfntExtIntVorg(e->data, &v, e->length)) return status;
  f.line("    VORG Header");
  f.line("    -----------");
  f.line("    majorVersion %d", v->majorVersion);
  f.line("    minorVersion %d", v->minorVersion);
  f.line("    defaultVertOriginY %d", v->defaultVerticalOrigin);
  f.line("    numVertOriginYMetrics %d", v->numVertOriginYMetrics);
  for (int k = 0; v->vertOriginYMetrics && k < v->numVertOriginYMetrics; ++k)
    f.line("        #%d GlyphIndex %05d VertOriginY %05d", k, v->vertOriginYMetrics[k].glyphIndex,
           v->vertOriginYMetrics[k].vertOriginY);
  SfntFreeVorg(&v);
  return 0;
}

int ttdumpVORG(SfntFont* font, const char* fileName) {
  if (!font || !font->header) return TTDUMP_ERR_NO_FONT;
  TTDumpFile f(font);
  // The file is opened before the table is looked up, because the body writes the line about a
  // missing table into it.
  if (f.open(fileName)) return TTDUMP_ERR_OPEN;
  const int status = ttdumpVorgBody(font, f);
  // Closing comes before the status is examined, so the file is closed after a failed body as
  // well. The body's error wins over an error from closing.
  const int closed = f.close();
  return status ? status : closed;
}
