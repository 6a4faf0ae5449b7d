// The structures the GDEF, GSUB and GPOS listings meet again and again:
// coverage tables, the three class definition listings, device and anchor
// tables and feature parameters, plus the line and glyph-name helpers every
// layout listing writes through.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "listing/layoutlist.h"

namespace layoutlisting {

// Writes one indented line straight to the stream and adds the newline itself, so the formats
// passed in carry none. Without a stream nothing is written.
void lineAt(TTDumpFile& f, int indent, const char* format, ...) {
  FILE* out = f.stream();
  if (!out) return;
  static const char kBlanks[] = "                                                                ";
  // Blanks go out in blocks of up to 64: an indent of 70 writes 64 and then 6. A zero or negative
  // indent writes none.
  for (int left = indent; left > 0; left -= 64) std::fwrite(kBlanks, 1, size_t(left < 64 ? left : 64), out);
  va_list args;
  va_start(args, format);
  std::vfprintf(out, format, args);
  va_end(args);
  std::fputc('\n', out);
}

void spaceLine(TTDumpFile& f) { f.raw(" \n", 2); }

// Gives an empty string outside 0 to 65535, the entry of listingGlyphNames when that is set, else
// "GID" and the number. A fallback text lasts until the fourth later call that needs one reuses
// its buffer, so print it at once and do not store the pointer.
const char* glyphName(int gid) {
  if (gid < 0 || gid > 0xFFFF) return "";
  if (listingGlyphNames) return listingGlyphNames[gid];
  // A line may name several glyphs: a few buffers in turn.
  static char fallback[4][16];
  static int next = 0;
  char* text = fallback[next];
  next = (next + 1) % 4;
  std::snprintf(text, sizeof fallback[0], "GID%d", gid);
  return text;
}

// Turns a coverage table into a flat list whose position is the coverage index, the number by
// which a subtable orders its records. A null table or unknown format leaves the list empty. limit
// is the caller's record count and bounds the work on wide ranges.
CoverageGlyphs::CoverageGlyphs(const CoverageTable* coverage, size_t limit) {
  if (!coverage || !coverage->Body || limit == 0) return;
  if (coverage->CoverageFormat == 1) {
    const auto* c = static_cast<const CoverageFormat1Table*>(coverage->Body);
    const size_t n = std::min<size_t>(c->GlyphCount, limit);
    if (c->GlyphArray) gids_.assign(c->GlyphArray, c->GlyphArray + n);
  } else if (coverage->CoverageFormat == 2) {
    const auto* c = static_cast<const CoverageFormat2Table*>(coverage->Body);
    // Ranges are taken in stored order and StartCoverageIndex is not consulted. Ranges 10-12 and
    // 20-21 with limit 4 give 10, 11, 12, 20. The counter is 32 bits wide, so a range ending at
    // 65535 still terminates; one with Start above End adds nothing.
    for (uint32_t r = 0; c->RangeRecord && r < c->RangeCount && gids_.size() < limit; ++r)
      for (uint32_t g = c->RangeRecord[r].Start; g <= c->RangeRecord[r].End && gids_.size() < limit; ++g)
        gids_.push_back(uint16_t(g));
  }
}

// Counts covered glyphs without expanding them. Format 1 reports the stored count, even if the
// array is null; format 2 adds up the ranges, so 10-12 and 20-21 give 5.
int coverageGlyphCount(const CoverageTable* coverage) {
  if (!coverage || !coverage->Body) return 0;
  if (coverage->CoverageFormat == 1) return static_cast<const CoverageFormat1Table*>(coverage->Body)->GlyphCount;
  if (coverage->CoverageFormat != 2) return 0;
  const auto* c = static_cast<const CoverageFormat2Table*>(coverage->Body);
  int64_t count = 0;
  // A reversed range is skipped, as it would distort the sum. The loop stops once the cap is
  // reached, and since the last range can overshoot it, the result is clamped on return.
  for (uint32_t r = 0; c->RangeRecord && r < c->RangeCount && count < SFNT_LAYOUT_MAX_RANGE_GLYPHS; ++r)
    if (c->RangeRecord[r].End >= c->RangeRecord[r].Start) count += c->RangeRecord[r].End - c->RangeRecord[r].Start + 1;
  return int(std::min<int64_t>(count, SFNT_LAYOUT_MAX_RANGE_GLYPHS));
}

// Takes the highest byte first: 0x73697A65 becomes "size". Bytes are copied as they are, so a zero
// byte shortens the string.
void tagString(uint32_t tag, char out[5]) {
  for (int i = 0; i < 4; ++i) out[i] = char(tag >> (24 - 8 * i));
  out[4] = 0;
}

}  // namespace layoutlisting

using layoutlisting::glyphName;
using layoutlisting::lineAt;

// ---- coverage ----------------------------------------------------------------

void dumpCoverageTable(const CoverageTable* coverage, TTDumpFile& f, int n) {
  lineAt(f, n, "dumpCoverageTable: List of the Coverage Table");
  lineAt(f, n, "--------------------------------------------");
  if (!coverage) {
    lineAt(f, n, "Pointer to Coverage Table is NULL, returning. ");
    return;
  }
  lineAt(f, n, "Format of this Coverage Table: %d", coverage->CoverageFormat);
  // An unknown format or a null body falls through both branches and shows only the format and the
  // end line.
  if (coverage->CoverageFormat == 1 && coverage->Body) {
    const auto* c = static_cast<const CoverageFormat1Table*>(coverage->Body);
    lineAt(f, n + 4, "Number of Glyphs in the Glyph array: %d", c->GlyphCount);
    for (int i = 0; c->GlyphArray && i < c->GlyphCount; ++i)
      lineAt(f, n + 8, "Glyph ID # %d: %d <%s>", i, c->GlyphArray[i], glyphName(c->GlyphArray[i]));
  } else if (coverage->CoverageFormat == 2 && coverage->Body) {
    const auto* c = static_cast<const CoverageFormat2Table*>(coverage->Body);
    lineAt(f, n + 4, "Number of Range Records: %d", c->RangeCount);
    for (int i = 0; c->RangeRecord && i < c->RangeCount; ++i) {
      const RangeRecord& r = c->RangeRecord[i];
      lineAt(f, n + 8, "Range Record # %d First GlyphID %d <%s> Last GlyphID %d <%s> Coverage Index of first GlyphID %d",
             i, r.Start, glyphName(r.Start), r.End, glyphName(r.End), r.StartCoverageIndex);
    }
  }
  lineAt(f, n, "(End of dump of the Coverage Table)");
  f.newlines();
}

void dumpCoverageTable8(const CoverageTable* coverage, TTDumpFile& f) { dumpCoverageTable(coverage, f, 8); }

// ---- class definitions ---------------------------------------------------------

int dumpClassDefTable(uint16_t format, const ClassDefTab* cd, TTDumpFile& f, int n) {
  lineAt(f, n, "Dump of the ClassDefinition Table");
  lineAt(f, n, "---------------------------------");
  // The format is the caller's argument, not cd->ClassFormat, and it alone picks the branch.
  if ((format != 1 && format != 2) || !cd) {
    lineAt(f, n, "******* ClassDefinition Table  other than format 1/2 not supported ************");
    return 0;
  }
  if (format == 1) {
    lineAt(f, n + 4, "ClassFormat %d ", cd->ClassFormat);
    lineAt(f, n + 4, "StartGlyph  %d ", cd->StartGlyph);
    lineAt(f, n + 4, "GlyphCount  %d ", cd->GlyphCount);
    // Value i is the class of glyph StartGlyph + i: with StartGlyph 40, entry 3 belongs to glyph
    // 43.
    for (int i = 0; cd->ClassValueArray && i < cd->GlyphCount; ++i)
      lineAt(f, n + 8, "ClassValueArray[%d] = %d", i, cd->ClassValueArray[i]);
  } else {
    lineAt(f, n + 4, "ClassRangeCount %d ", cd->ClassRangeCount);
    for (int i = 0; cd->ClassRangeRecord && i < cd->ClassRangeCount; ++i) {
      const ClassRangeRecord& r = cd->ClassRangeRecord[i];
      lineAt(f, n + 8, "ClassRange %d Start %d End %d Class %d ", i, r.Start, r.End, r.Class);
    }
  }
  lineAt(f, n, "(End Dump of the ClassDefinition Table)");
  f.newlines();
  return 0;
}

// Lists the same data as dumpClassDefTable at a fixed indent, with an empty line after each format
// 1 value and no closing line.
int dumpClassDefTableFixed(uint16_t format, const ClassDefTab* cd, TTDumpFile& f) {
  f.line("    *********** Dump of the ClassDefinition Table  ********************");
  f.newlines();
  if ((format != 1 && format != 2) || !cd) {
    f.line("    ******* ClassDefinition Table  other than format 1/2 not supported ************");
    f.newlines();
    return 0;
  }
  if (format == 1) {
    f.line("        ClassFormat %d ", cd->ClassFormat);
    f.line("        StartGlyph  %d ", cd->StartGlyph);
    f.line("        GlyphCount  %d ", cd->GlyphCount);
    for (int i = 0; cd->ClassValueArray && i < cd->GlyphCount; ++i) {
      f.line("            ClassValueArray[%d] = %d", i, cd->ClassValueArray[i]);
      f.newlines();
    }
  } else {
    f.line("    ClassRangeCount %d ", cd->ClassRangeCount);
    f.newlines();
    for (int i = 0; cd->ClassRangeRecord && i < cd->ClassRangeCount; ++i) {
      const ClassRangeRecord& r = cd->ClassRangeRecord[i];
      f.line("        ClassRange %d Start %d End %d Class %d ", i, r.Start, r.End, r.Class);
    }
  }
  return 0;
}

int dumpChainClassDef(const ClassDefTab* cd, TTDumpFile& f, int n) {
  // Here the table's own ClassFormat decides. Null counts as format 0 and ends in the error line,
  // where cd is not read.
  const int format = cd ? cd->ClassFormat : 0;
  if (format == 1) {
    lineAt(f, n, "Dump of the ChainContextSubstFormat1SubTab");
    lineAt(f, n, "------------------------------------------");
    lineAt(f, n, "Format of this table: %d ", cd->ClassFormat);
    lineAt(f, n, "Start Glyph: %d ", cd->StartGlyph);
    lineAt(f, n, "Glyph Count: %d ", cd->GlyphCount);
    for (int i = 0; cd->ClassValueArray && i < cd->GlyphCount; ++i)
      lineAt(f, n + 4, "ClassValueArray[%d]: %d", i, cd->ClassValueArray[i]);
    lineAt(f, n, "(End dump of the ChainContextSubstFormat1SubTab)");
  } else if (format == 2) {
    lineAt(f, n, "Dump of the ChainContextSubstFormat2SubTab");
    lineAt(f, n, "------------------------------------------");
    lineAt(f, n, "Format of this table: %d ", cd->ClassFormat);
    lineAt(f, n, "ClassRangeCount: %d ", cd->ClassRangeCount);
    for (int i = 0; cd->ClassRangeRecord && i < cd->ClassRangeCount; ++i) {
      const ClassRangeRecord& r = cd->ClassRangeRecord[i];
      lineAt(f, n, "ClassRangeRecord[%d]: Start %d End %d Class %d", i, r.Start, r.End, r.Class);
    }
    lineAt(f, n, "(End dump of the ChainContextSubstFormat2SubTab)");
  } else {
    lineAt(f, n, "Error: Bad ClassDefTab %d: ", format);
  }
  return 0;
}

// ---- device and anchor tables -----------------------------------------------------

int dumpDeviceTable(const DeviceTable* device, TTDumpFile& f, int n) {
  // Stands in for a null device: sizes and format print as 0 and, as its DeltaValue is null, no
  // words follow.
  static const DeviceTable kEmpty{};
  const DeviceTable* d = device ? device : &kEmpty;
  lineAt(f, n, "Dump of DeviceTable");
  lineAt(f, n, "-------------------");
  lineAt(f, n + 4, "StartSize  : %d", d->StartSize);
  lineAt(f, n + 4, "EndSize    : %d", d->EndSize);
  lineAt(f, n + 4, "DeltaFormat: %d", d->DeltaFormat);
  // The words the parser read: none behind a null array, whatever the sizes say.
  SfntStatus status = SFNT_OK;
  // The number of sizes is EndSize - StartSize + 1 cut to 16 bits, 9 for sizes 12 to 20;
  // ExtIntDeviceTable turns it and the format into a count of words.
  const int words =
      d->DeltaValue ? ExtIntDeviceTable(int(uint16_t(d->EndSize - d->StartSize + 1)), d->DeltaFormat, &status) : 0;
  // Indexed by DeltaFormat, with row 0 as a filler. Each format fills a 16-bit word: 8 values of 2
  // bits, 4 of 4 or 2 of 8.
  static const struct {
    int perWord, bits;
  } kFormats[4] = {{0, 0}, {8, 2}, {4, 4}, {2, 8}};
  // Runs on across words: with format 2 and StartSize 12, the second word begins at 16 ppem.
  int ppem = d->StartSize;
  for (int k = 0; k < words; ++k) {
    const unsigned word = d->DeltaValue[k];
    lineAt(f, n + 8, "val [%d]: 0x%x", k, word);
    if (d->DeltaFormat < 1 || d->DeltaFormat > 3) continue;
    const int per = kFormats[d->DeltaFormat].perWord, bits = kFormats[d->DeltaFormat].bits;
    const int mask = (1 << bits) - 1, half = 1 << (bits - 1);
    for (int j = 0; j < per; ++j, ++ppem) {
      // Values are packed from the high bits down, in two's complement. For word 0x1F00 in format
      // 2, slot 0 shifts by 12 and gives 1; slot 1 shifts by 8 and gives 15, which is not below
      // half (8), so 16 is taken off and the delta is -1.
      int value = int(word >> (16 - bits * (j + 1))) & mask;
      if (value >= half) value -= 1 << bits;
      // The last word may have unused slots: sizes 12 to 20 in format 2 take 3 words with 12
      // slots, and the last 3 are not listed. The hex figure is the slot j, the decimal one the
      // delta.
      if (ppem <= d->EndSize) lineAt(f, n + 8, "    at %d ppem:  0x%x  =   %d", ppem, j, value);
    }
  }
  lineAt(f, n, "(End dump of DeviceTable)");
  return 0;
}

void dumpAnchorTable(const AnchorTable* a, TTDumpFile& f, int n) {
  if (!a) return;
  lineAt(f, n, "Format of this Anchor Table: %d", a->AnchorFormat);
  lineAt(f, n, "X/Yanc %5d/%5d ", a->XCoordinate, a->YCoordinate);
  if (a->AnchorFormat == 2) {
    lineAt(f, n, " AnchorTableFmt2: Index to glyph contour point %d ", a->AnchorPoint);
  } else if (a->AnchorFormat == 3) {
    f.line(" AnchorTableFmt3: Offset to XDeviceTable %d ", a->XDeviceTableOffset);
    dumpDeviceTable(a->XDeviceTable, f, n + 4);
    f.line(" AnchorTableFmt3: Offset to YDeviceTable %d ", a->YDeviceTableOffset);
    dumpDeviceTable(a->YDeviceTable, f, n + 4);
  }
}

// ---- feature parameters ----------------------------------------------------------

namespace {

// "cv%d" / "ss%d" read as the layout library reads them when it parses the
// parameters, so that the listing picks the layout the parser filled.
bool featureTagNumber(const char* tag, char a, char b, int* number) {
  if (tag[0] != a || tag[1] != b) return false;
  int value = 0;
  // %d reads "01" as 1 but also accepts a sign, so "ss-1" gives -1; the caller therefore checks
  // the range. On failure the caller's number is left unchanged.
  if (std::sscanf(tag + 2, "%d", &value) != 1) return false;
  *number = value;
  return true;
}

}  // namespace

int dumpFeatureParams(uint32_t tag, const FeatureParamsTable* p, int indent, TTDumpFile& f) {
  if (!p) return 0;
  char name[5];
  layoutlisting::tagString(tag, name);
  for (int i = 0; i < indent; ++i) f.raw(" ", 1);
  char first[32];
  const int firstLength = std::snprintf(first, sizeof first, "FeatureParams: %s ", name);
  f.raw(first, size_t(firstLength));
  // Later fields line up under the first one: "FeatureParams: size " is 20 characters, so an
  // indent of 8 gives n = 28.
  const int n = indent + firstLength;
  int number = 0;
  if (featureTagNumber(name, 'c', 'v', &number) && number >= 1 && number <= 99) {
    f.line("format = %d", p->Format);
    lineAt(f, n, "featUiLabelNameId = %d", p->FeatUILabelNameID);
    lineAt(f, n, "featUiTooltipTextNameId = %d", p->FeatUITooltipTextNameID);
    lineAt(f, n, "sampleTextNameId = %d", p->SampleTextNameID);
    lineAt(f, n, "numNamedParameters = %d", p->NumNamedParameters);
    lineAt(f, n, "firstParamUiLabelNameId = %d", p->FirstParamUILabelNameID);
    lineAt(f, n, "charCount = %d", p->CharCount);
    if (!p->Character) return 0;
    for (int i = 0; i < n; ++i) f.raw(" ", 1);
    f.text("list of characters with glyph variants (unicodes):");
    for (int k = 0; k < p->CharCount; ++k) {
      // True for k = 0 as well, which ends the heading line. Ten characters give rows of 8 and 2.
      if (k % 8 == 0) {
        f.newlines();
        for (int i = 0; i < n; ++i) f.raw(" ", 1);
      }
      f.text(" %03x", unsigned(p->Character[k]));
    }
    f.newlines(2);
  } else if (tag == SFNT_TAG('s', 'i', 'z', 'e')) {
    // Sizes are printed as stored, in tenths of a point: 100 means 10 points.
    f.line("design_size = %d", p->DesignSize);
    lineAt(f, n, "subfamily_id = %d", p->SubFamilyID);
    lineAt(f, n, "subfamily_name_id = %d", p->SubFamilyNameID);
    lineAt(f, n, "min_size = %d", p->MinSize);
    lineAt(f, n, "max_size = %d", p->MaxSize);
    f.newlines();
  } else if (featureTagNumber(name, 's', 's', &number) && number >= 1 && number <= 20) {
    f.line("Version = %d", p->Version);
    lineAt(f, n, "UINameID = %d", p->UINameID);
    f.newlines();
  } else {
    // Reached by other tags, and also by numbers out of range such as cv00 or ss21.
    lineAt(f, n, "dump not supported for this feature)");
    f.newlines();
  }
  return 0;
}
