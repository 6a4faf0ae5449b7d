// Listings of the metric and index tables: head, hhea, hmtx, loca, maxp,
// vhea and vmtx, one labelled line per field or per glyph, read through the
// font library's table codecs.
#include <cinttypes>
#include <ctime>
#include <string>

#include "fontlib/basics.h"
#include "fontlib/head.h"
#include "fontlib/hhea.h"
#include "fontlib/hmtx.h"
#include "fontlib/maxp.h"
#include "fontlib/vhea.h"
#include "fontlib/vmtx.h"
#include "listing/parsers.h"
#include "listing/ttdump.h"

namespace {

// Seconds from 1904-01-01, where font dates count from, to 1970-01-01.
constexpr int64_t kSecondsFrom1904To1970 = 2082844800;

// The date of a head LONGDATETIME in the form of ctime() in local time,
// newline included. The whole 64-bit value counts, so dates from 2038 on and
// before 1970 read right; one that the C library cannot place gives a bare
// newline.
std::string dateText(uint64_t stored) {
  // Fixed English names, as ctime() writes them, so the locale does not change the listing.
  static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // The font format defines the date as signed, so a stored value with the top bit set means a
  // time before 1904.
  const int64_t value = int64_t(stored);
  // Keeps the subtraction below from overflowing, which is undefined for signed numbers.
  if (value < INT64_MIN + kSecondsFrom1904To1970) return "\n";
  // A stored 2082844800 becomes 0, the start of 1970 in UTC, and 2082931200 becomes 86400, one day
  // later. A stored 0 becomes negative and stands for 1904.
  const std::time_t seconds = std::time_t(value - kSecondsFrom1904To1970);
  std::tm t{};
  // localtime_r returns null when the year does not fit its int field. The range checks protect
  // the two name arrays, which are indexed with these fields.
  if (!localtime_r(&seconds, &t) || t.tm_wday < 0 || t.tm_wday > 6 || t.tm_mon < 0 || t.tm_mon > 11) return "\n";
  char text[96];
  // The year is widened before 1900 is added, since tm_year can be close to the largest int. The
  // day is padded to three places and so brings its own blank.
  std::snprintf(text, sizeof text, "%.3s %.3s%3d %.2d:%.2d:%.2d %lld\n", kDays[t.tm_wday], kMonths[t.tm_mon],
                t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, static_cast<long long>(t.tm_year) + 1900);
  return text;
}

// numberOfHMetrics of hhea, numGlyphs of maxp, numberOfLongVerMetrics of
// vhea and indexToLocFormat of head: each table parsed, the value kept and
// the record freed. 0 with the value, the missing table's code, or the
// parser's status.
int hheaLongMetrics(SfntFont* font, uint16_t* value) {
  // hmtx does not store how many of its entries are full pairs, so ttdumpHmtx needs this number
  // before it can parse the table.
  const TDEntry* e = ttdumpFindTable(font, SFNT_TAG('h', 'h', 'e', 'a'));
  if (!e) return TTDUMP_ERR_NO_HHEA;
  HheaTable* hhea = nullptr;
  if (const int status = SfntExtIntHhea(e->data, &hhea, e->length)) return status;
  *value = hhea->numberLongMetrics;
  SfntFreeHhea(&hhea);
  return TTDUMP_OK;
}

// Serves both the hmtx and the vmtx listing, whose tables do not state the number of glyphs
// themselves.
int maxpGlyphs(SfntFont* font, uint16_t* value) {
  const TDEntry* e = ttdumpFindTable(font, SFNT_TAG('m', 'a', 'x', 'p'));
  if (!e) return TTDUMP_ERR_NO_MAXP;
  MaxpTable* maxp = nullptr;
  if (const int status = SfntExtIntMaxp(e->data, &maxp, e->length)) return status;
  *value = maxp->numGlyphs;
  SfntFreeMaxp(&maxp);
  return TTDUMP_OK;
}

// Does for vmtx what hheaLongMetrics does for hmtx.
int vheaLongMetrics(SfntFont* font, uint16_t* value) {
  const TDEntry* e = ttdumpFindTable(font, SFNT_TAG('v', 'h', 'e', 'a'));
  if (!e) return TTDUMP_ERR_NO_VHEA;
  VheaTable* vhea = nullptr;
  if (const int status = SfntExtIntVhea(e->data, &vhea, e->length)) return status;
  *value = vhea->numberOfLongVerMetrics;
  SfntFreeVhea(&vhea);
  return TTDUMP_OK;
}

// The value is returned as stored, without a check that it is 0 or 1; ttdumpLoca decides how to
// treat other numbers.
int headLocFormat(SfntFont* font, int16_t* value) {
  const TDEntry* e = ttdumpFindTable(font, SFNT_TAG('h', 'e', 'a', 'd'));
  if (!e) return TTDUMP_ERR_NO_HEAD;
  HeadTable* head = nullptr;
  if (const int status = SfntExtIntHead(e->data, &head, e->length)) return status;
  *value = head->indexToLocFormat;
  SfntFreeHead(&head);
  return TTDUMP_OK;
}

}  // namespace

// The file is opened before the table is parsed, so a table that fails to parse has already had
// its file opened. ttdumpHhea works in the same order, while the maxp, vhea, hmtx and vmtx
// listings parse first.
int ttdumpHead(SfntFont* font, const char* fileName) {
  const TDEntry* e = ttdumpFindTable(font, SFNT_TAG('h', 'e', 'a', 'd'));
  if (!e) return TTDUMP_ERR_NO_HEAD;
  TTDumpFile f(font);
  if (f.open(fileName)) return TTDUMP_ERR_OPEN;
  HeadTable* head = nullptr;
  // The parse status is returned rather than the result of close(), so the caller learns the first
  // cause.
  if (const int status = SfntExtIntHead(e->data, &head, e->length)) {
    f.close();
    return status;
  }
  f.banner("   ********* 'head' - font header *********");
  f.offsetAndLength(e);
  // Version and revision are 16.16 fixed-point numbers in the font; ttdumpFixed supplies the
  // floating value that %6.4f needs.
  f.line("   Version:               %6.4f", ttdumpFixed(head->version));
  f.line("   FontRevision:          %6.4f", ttdumpFixed(head->fontRevision));
  // The cast makes the argument match %lX whatever the width of the field's own type.
  f.line("   CheckSumAdjustment:  %08lX", static_cast<unsigned long>(head->checkSumAdjustment));
  f.line("   MagicNumber:         %08lX", static_cast<unsigned long>(head->magicNumber));
  f.line("   Flags:                   %04X", head->flags);
  f.line("   UnitsPerEm:             %5d", head->unitsPerEm);
  // The hex column shows the low half of each date, the text the whole.
  f.line("   Created:             %08lx", static_cast<unsigned long>(uint32_t(head->created)));
  // dateText ends in a newline already, so this uses text() and not line(), which would add a
  // second one.
  f.text("        %s", dateText(head->created).c_str());
  f.line("   Modified:            %08lx", static_cast<unsigned long>(uint32_t(head->modified)));
  f.text("        %s", dateText(head->modified).c_str());
  f.line("   XMin:                  %6d", head->xMin);
  f.line("   XMax:                  %6d", head->xMax);
  f.line("   YMin:                  %6d", head->yMin);
  f.line("   YMax:                  %6d", head->yMax);
  f.line("   MacStyle:           %9d", head->macStyle);
  f.line("   LowestRecPPEM:      %9d", head->lowestRecPPEM);
  f.line("   FontDirectionHint:  %9d", head->fontDirectionHint);
  f.line("   IndexToLocFormat:   %9d", head->indexToLocFormat);
  f.line("   GlyphDataFormat:    %9d", head->glyphDataFormat);
  f.newlines(2);
  SfntFreeHead(&head);
  // The result of close() becomes the result of the listing, so it must not be dropped when lines
  // are added here.
  return f.close();
}

// Parses after opening, as ttdumpHead does, so the error path has to close the file before it
// returns.
int ttdumpHhea(SfntFont* font, const char* fileName) {
  const TDEntry* e = ttdumpFindTable(font, SFNT_TAG('h', 'h', 'e', 'a'));
  if (!e) return TTDUMP_ERR_NO_HHEA;
  TTDumpFile f(font);
  if (f.open(fileName)) return TTDUMP_ERR_OPEN;
  HheaTable* hhea = nullptr;
  if (const int status = SfntExtIntHhea(e->data, &hhea, e->length)) {
    f.close();
    return status;
  }
  f.banner("   ****** 'hhea' - horizontal header ******");
  f.offsetAndLength(e);
  f.line("   Version:                 %6.4f", ttdumpFixed(hhea->version));
  f.line("   Ascender:                %6d", hhea->ascender);
  f.line("   Descender:               %6d", hhea->descender);
  f.line("   LineGap:                 %6d", hhea->lineGap);
  f.line("   AdvanceWidthMax:         %6d", hhea->advanceWidthMax);
  f.line("   MinLeftSideBearing:      %6d", hhea->minLeftSideBearing);
  f.line("   MinRightSideBearing:     %6d", hhea->minRightSideBearing);
  f.line("   XMaxExtend:              %6d", hhea->xMaxExtent);
  // Rise and run together give the slope of the caret: 1 and 0 mean an upright one.
  f.line("   CaretSlopeRise:          %6d", hhea->caretSlopeRise);
  f.line("   CaretSlopeRun:           %6d", hhea->caretSlopeRun);
  f.line("   MaxInterCharExpansion:   %6d", hhea->maxInterCharExpansion);
  f.line("   MaxInterCharCompression: %6d", hhea->maxInterCharCompression);
  f.line("   SpaceCharMax:            %6d", hhea->spaceCharMax);
  f.line("   SpaceCharMin:            %6d", hhea->spaceCharMin);
  f.line("   SlopRatio:               %6d", hhea->slopRatio);
  f.line("   MetricDataFormat:        %6d", hhea->metricDataFormat);
  // This is the number that hheaLongMetrics fetches to split the hmtx listing into its two kinds
  // of rows.
  f.line("   NumberLongMetrics:       %6d", hhea->numberLongMetrics);
  f.newlines(2);
  SfntFreeHhea(&hhea);
  return f.close();
}

// Needs hhea and maxp besides hmtx. All three are read before the file is opened, so a font that
// lacks one of them, or has a bad one, returns its code without touching the file.
int ttdumpHmtx(SfntFont* font, const char* fileName) {
  const TDEntry* e = ttdumpFindTable(font, SFNT_TAG('h', 'm', 't', 'x'));
  if (!e) return TTDUMP_ERR_NO_HMTX;
  uint16_t longMetrics = 0, numGlyphs = 0;
  if (const int status = hheaLongMetrics(font, &longMetrics)) return status;
  if (const int status = maxpGlyphs(font, &numGlyphs)) return status;
  HmtxMetric* metrics = nullptr;
  // Both counts go to the codec, because the layout of the table follows from them: full pairs
  // first, then bearings alone.
  if (const int status = SfntExtIntHmtx(e->data, numGlyphs, longMetrics, &metrics, e->length)) return status;
  TTDumpFile f(font);
  if (f.open(fileName)) {
    // The parsed metrics are a plain pointer that nothing frees on return, so each exit after the
    // parse has to do it.
    SfntFreeHmtx(&metrics);
    return TTDUMP_ERR_OPEN;
  }
  f.banner("   ***** 'hmtx' - horizontal metrics ******");
  f.offsetAndLength(e);
  f.line("   index  advanceWidth  leftSideBearing");
  f.line("   ------------------------------------");
  f.newlines();
  for (uint32_t g = 0; g < numGlyphs; ++g) {
    // Glyphs from longMetrics on have a bearing of their own but share the last stored advance
    // width, which the ditto mark stands for. With 2 long metrics and 4 glyphs, glyphs 0 and 1
    // show a width and glyphs 2 and 3 show the mark.
    if (g < longMetrics)
      f.line("   %6u  %6u    %6d", g, metrics[g].advanceWidth, metrics[g].leftSideBearing);
    else
      f.line("   %6u     \"   %6d", g, metrics[g].leftSideBearing);
  }
  f.newlines();
  SfntFreeHmtx(&metrics);
  return f.close();
}

// Reads the table bytes directly instead of through a codec. The entry size is known only from
// head, so that table is looked up first, and its error comes before that of a missing loca.
int ttdumpLoca(SfntFont* font, const char* fileName) {
  int16_t format = 0;
  if (const int status = headLocFormat(font, &format)) return status;
  const TDEntry* e = ttdumpFindTable(font, SFNT_TAG('l', 'o', 'c', 'a'));
  if (!e) return TTDUMP_ERR_NO_LOCA;
  TTDumpFile f(font);
  if (f.open(fileName)) return TTDUMP_ERR_OPEN;
  f.banner("   ****** 'loca' - Index to Location ******");
  f.offsetAndLength(e);
  // Format 1 holds 32-bit offsets; any other value is read as the short
  // format of halved 16-bit offsets.
  const bool longFormat = format == 1;
  // The count follows from the table length, not from maxp. The division drops an incomplete last
  // entry: 10 bytes in the long format give 2 entries. Null data gives 0, so the loop never
  // touches the pointer.
  const uint32_t count = e->data ? e->length / (longFormat ? 4 : 2) : 0;
  f.line("   %u locations:", count);
  f.line("   -------------");
  f.newlines();
  const uint8_t* p = e->data;
  for (uint32_t k = 0; k < count; ++k) {
    // Entries are big-endian. In the long format the bytes 00 01 02 03 give 66051; in the short
    // format 01 2C is 300 and, doubled, the offset 600. Each byte is widened to uint32_t before
    // the shift so that a high top byte does not run into a sign bit.
    const uint32_t offset = longFormat ? uint32_t(p[4 * k]) << 24 | uint32_t(p[4 * k + 1]) << 16 |
                                             uint32_t(p[4 * k + 2]) << 8 | p[4 * k + 3]
                                       : 2u * (uint32_t(p[2 * k]) << 8 | p[2 * k + 1]);
    f.text("   %5u->%6lu", k, static_cast<unsigned long>(offset));
    // Breaks the row after entries 4, 9, 14 and so on, which puts five on each line.
    if (k % 5 == 4) f.newlines();
  }
  // The first of these newlines ends a row that is only partly filled.
  f.newlines(3);
  return f.close();
}

// Parses before opening, so a bad table does not touch the file. The same lines are printed
// whatever the version number is.
int ttdumpMaxp(SfntFont* font, const char* fileName) {
  const TDEntry* e = ttdumpFindTable(font, SFNT_TAG('m', 'a', 'x', 'p'));
  if (!e) return TTDUMP_ERR_NO_MAXP;
  MaxpTable* maxp = nullptr;
  if (const int status = SfntExtIntMaxp(e->data, &maxp, e->length)) return status;
  TTDumpFile f(font);
  if (f.open(fileName)) {
    // The record already exists when the open fails, so it has to be freed on this path too.
    SfntFreeMaxp(&maxp);
    return TTDUMP_ERR_OPEN;
  }
  f.banner("   ******* 'maxp' - maximum profile *******");
  f.offsetAndLength(e);
  f.line("   Version:               %6.4f", ttdumpFixed(maxp->version));
  f.line("   NumGlyphs:             %6u", maxp->numGlyphs);
  f.line("   MaxPoints:             %6u", maxp->maxPoints);
  f.line("   MaxContours:           %6u", maxp->maxContours);
  f.line("   MaxCompositePoints:    %6u", maxp->maxCompositePoints);
  f.line("   MaxCompositeContours:  %6u", maxp->maxCompositeContours);
  f.line("   MaxZones:              %6u", maxp->maxZones);
  f.line("   MaxTwilightPoints:     %6u", maxp->maxTwilightPoints);
  f.line("   MaxStorage:            %6u", maxp->maxStorage);
  f.line("   MaxFunctionDefs:       %6u", maxp->maxFunctionDefs);
  f.line("   MaxInstructionDefs:    %6u", maxp->maxInstructionDefs);
  f.line("   MaxStackElements:      %6u", maxp->maxStackElements);
  f.line("   MaxSizeOfInstructions: %6u", maxp->maxSizeOfInstructions);
  f.line("   MaxComponentElements:  %6u", maxp->maxComponentElements);
  f.line("   MaxComponentDepth:     %6u", maxp->maxComponentDepth);
  f.newlines(2);
  SfntFreeMaxp(&maxp);
  return f.close();
}

// Takes the same steps as ttdumpMaxp: find, parse, open, print, free, close.
int ttdumpVhea(SfntFont* font, const char* fileName) {
  const TDEntry* e = ttdumpFindTable(font, SFNT_TAG('v', 'h', 'e', 'a'));
  if (!e) return TTDUMP_ERR_NO_VHEA;
  // Parsed before the file opens, so a bad table leaves the file as it was
  // and its status reaches the caller.
  VheaTable* vhea = nullptr;
  if (const int status = SfntExtIntVhea(e->data, &vhea, e->length)) return status;
  TTDumpFile f(font);
  if (f.open(fileName)) {
    SfntFreeVhea(&vhea);
    return TTDUMP_ERR_OPEN;
  }
  f.banner("   **** 'vhea' - vertical header table ****");
  f.offsetAndLength(e);
  f.line("   Vertical header table Version");
  f.line("   -----------------------------");
  f.newlines();
  f.line("   Version:                 %6.4f", ttdumpFixed(vhea->version));
  f.newlines();
  f.line("   Vertical font data");
  f.line("   ------------------");
  f.newlines();
  f.line("   Ascender:                %6d", vhea->ascender);
  f.line("   Descender:               %6d", vhea->descender);
  f.line("   LineGap:                 %6d", vhea->lineGap);
  f.line("   AdvanceHeightMax:        %6d", vhea->advanceHeightMax);
  f.line("   MinTopSideBearing:       %6d", vhea->minTopSideBearing);
  f.line("   MinBottomSideBearing:    %6d", vhea->minBottomSideBearing);
  f.line("   YMaxExtend:              %6d", vhea->yMaxExtent);
  f.line("   CaretSlopeRise:          %6d", vhea->caretSlopeRise);
  f.line("   CaretSlopeRun:           %6d", vhea->caretSlopeRun);
  f.line("   CaretOffset:             %6d", vhea->caretOffset);
  // The font format asks for zero in the four reserved fields, so another number here shows that
  // the table departs from it.
  f.line("   Reserved0:               %6d", vhea->reserved0);
  f.line("   Reserved1:               %6d", vhea->reserved1);
  f.line("   Reserved2:               %6d", vhea->reserved2);
  f.line("   Reserved3:               %6d", vhea->reserved3);
  f.line("   MetricDataFormat:        %6d", vhea->metricDataFormat);
  // vheaLongMetrics fetches this same field for the vmtx listing, where it decides how many glyphs
  // have an advance height of their own.
  f.line("   NumberOfLongVerMetrics:  %6u", vhea->numberOfLongVerMetrics);
  f.newlines(2);
  SfntFreeVhea(&vhea);
  return f.close();
}

// Takes the long count from vhea and the glyph count from maxp, in that order, so a font lacking
// both reports vhea. Unlike the hmtx listing, it prints the two parts of the table as separate
// sections.
int ttdumpVmtx(SfntFont* font, const char* fileName) {
  const TDEntry* e = ttdumpFindTable(font, SFNT_TAG('v', 'm', 't', 'x'));
  if (!e) return TTDUMP_ERR_NO_VMTX;
  uint16_t longMetrics = 0, numGlyphs = 0;
  if (const int status = vheaLongMetrics(font, &longMetrics)) return status;
  if (const int status = maxpGlyphs(font, &numGlyphs)) return status;
  // The codec refuses more long metrics than glyphs (bad data), so nothing
  // is listed for such a table.
  VmtxTable* vmtx = nullptr;
  if (const int status = SfntExtIntVmtx(e->data, &vmtx, numGlyphs, longMetrics, e->length)) return status;
  TTDumpFile f(font);
  if (f.open(fileName)) {
    // Nothing else frees the parsed table, so a failed open must do it before returning.
    SfntFreeVmtx(&vmtx);
    return TTDUMP_ERR_OPEN;
  }
  f.banner("   *** 'vmtx' - vertical metrics table ****");
  f.offsetAndLength(e);
  f.line("   NumberOfLongVerMetrics: %6u", longMetrics);
  f.newlines();
  f.line("   vMetrics array");
  f.line("   --------------");
  f.newlines();
  // The section title above is written in any case; the column headings appear only if there are
  // rows to follow.
  if (longMetrics) {
    f.line("   Glyph:    AdvanceHeight:   TopSideBearing:");
    f.line("   ------------------------------------------");
    for (uint32_t g = 0; g < longMetrics; ++g)
      f.line("   %6u      %6u          %6d", g, vmtx->advanceHeight[g], vmtx->topSideBearing[g]);
  }
  f.newlines();
  f.line("   Top-side bearings array");
  f.line("   -----------------------");
  f.newlines();
  // Besides leaving out an empty list, this keeps the subtraction in the loop positive; a negative
  // result cast to uint32_t would become a huge loop limit.
  if (numGlyphs > longMetrics) {
    f.line("   Entry:    top side bearing:");
    f.line("   ---------------------------");
    // Entry k belongs to glyph longMetrics + k. With 10 glyphs and 4 long metrics there are 6
    // entries, and entry 0 is the bearing of glyph 4. These glyphs share the last advance height
    // of the first section.
    for (uint32_t k = 0; k < uint32_t(numGlyphs - longMetrics); ++k) f.line("   %6u      %6d", k, vmtx->extraTopSideBearing[k]);
  }
  f.newlines();
  SfntFreeVmtx(&vmtx);
  return f.close();
}
