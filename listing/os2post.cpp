// The 'OS/2' listing, field by field as its version holds them, and the
// 'post' listing: the header and, for format 2.0, one row per glyph with its
// QuickDraw and format-4 codes from the cmap and its custom name.
#include <algorithm>
#include <vector>

#include "fontlib/basics.h"
#include "fontlib/os2.h"
#include "fontlib/reader.h"
#include "listing/cmaplist.h"
#include "listing/parsers.h"
#include "listing/ttdump.h"

// Lists two tables, 'OS/2' as a plain run of fields and 'post' as a header that may be followed by
// glyph rows. Both parse first, open the output next, and free the parsed data before closing the
// file. The 'post' listing also needs the cmap, because each glyph row shows the character codes
// that lead to that glyph. ttdumpPost therefore loads the cmap, notes which subtable formats it
// has, and passes them to listPostGlyphs, which goes back to the raw table bytes for the name
// indices and strings.
int ttdumpOS2(SfntFont* font, const char* fileName) {
  const TDEntry* e = ttdumpFindTable(font, SFNT_TAG('O', 'S', '/', '2'));
  if (!e) return TTDUMP_ERR_NO_OS2;
  Os2Table* os2 = nullptr;
  if (const int status = SfntExtIntOs2(e->data, &os2, e->length)) return status;
  TTDumpFile f(font);
  if (f.open(fileName)) {
    SfntFreeOs2(&os2);
    return TTDUMP_ERR_OPEN;
  }
  // Refers into os2, so it must not be used after SfntFreeOs2 below.
  const Os2Table& t = *os2;
  f.line("   *********************************************");
  f.line("   * 'OS/2' - OS/2 and Windows specific metrix *");
  f.line("   *********************************************");
  f.newlines();
  f.offsetAndLength(e);
  f.line("   Version:            %6d", t.version);
  f.line("   AvgCharWidth:       %6d", t.xAvgCharWidth);
  f.line("   WeightClass:        %6d", t.usWeightClass);
  f.line("   WidthClass:         %6d", t.usWidthClass);
  f.line("   FsType:             %6d", t.fsType);
  f.line("   SubscriptXSize:     %6d", t.ySubscriptXSize);
  f.line("   SubscriptYSize:     %6d", t.ySubscriptYSize);
  f.line("   SubscriptXOffset:   %6d", t.ySubscriptXOffset);
  f.line("   SubscriptYOffset:   %6d", t.ySubscriptYOffset);
  f.line("   SuperscriptXSize:   %6d", t.ySuperscriptXSize);
  f.line("   SuperscriptYSize:   %6d", t.ySuperscriptYSize);
  f.line("   SuperscriptXOffset: %6d", t.ySuperscriptXOffset);
  f.line("   SuperscriptYOffset: %6d", t.ySuperscriptYOffset);
  f.line("   StrikeOutSize:      %6d", t.yStrikeoutSize);
  f.line("   StrikeOutPosition:  %6d", t.yStrikeoutPosition);
  // Widening keeps the sign, so a 16-bit class of -1 would print as ffffffff, wider than the
  // column.
  f.line("   FamilyClass [hex]:  %6x", unsigned(int32_t(t.sFamilyClass)));
  const Os2Panose& p = t.panose;
  // The PANOSE bytes are shown as signed numbers: 200 appears as -56.
  f.line("   PANOSE.bFamilyType: %6d", int8_t(p.bFamilyType));
  f.line("   PANOSE.bSerifStyle: %6d", int8_t(p.bSerifStyle));
  f.line("   PANOSE.bWeight:     %6d", int8_t(p.bWeight));
  f.line("   PANOSE.bProportion: %6d", int8_t(p.bProportion));
  f.line("   PANOSE.bContrast:   %6d", int8_t(p.bContrast));
  f.line("   PANOSE.bStrokeVariation:%2d", int8_t(p.bStrokeVariation));
  f.line("   PANOSE.bArmStyle:   %6d", int8_t(p.bArmStyle));
  f.line("   PANOSE.bLetterform: %6d", int8_t(p.bLetterform));
  f.line("   PANOSE.bMidline:    %6d", int8_t(p.bMidline));
  f.line("   PANOSE.bXHeight:    %6d", int8_t(p.bXHeight));
  f.line("   UnicodeRange[0]:    %8.8X", t.ulUnicodeRange1);
  f.line("   UnicodeRange[1]:    %8.8X", t.ulUnicodeRange2);
  f.line("   UnicodeRange[2]:    %8.8X", t.ulUnicodeRange3);
  f.line("   UnicodeRange[3]:    %8.8X", t.ulUnicodeRange4);
  // The four-character tag carries no terminator, so a fifth, zero element is added for %s. A zero
  // byte within the tag ends the output early.
  const char vendor[5] = {t.achVendID[0], t.achVendID[1], t.achVendID[2], t.achVendID[3], 0};
  f.line("   VendorID:               %s", vendor);
  f.line("   fsSelection:        %6d", t.fsSelection);
  f.line("   FirstCharIndex:     %6d", t.usFirstCharIndex);
  f.line("   LastCharIndex:      %6d", t.usLastCharIndex);
  f.line("   TypoAscender:       %6d", t.sTypoAscender);
  f.line("   TypoDescender:      %6d", t.sTypoDescender);
  f.line("   TypoLineGap:        %6d", t.sTypoLineGap);
  f.line("   WinAscent:          %6d", t.usWinAscent);
  f.line("   WinDescent:         %6d", t.usWinDescent);
  // The fields at the end grew with the version: a version 1 table has the code page words but not
  // the heights and character fields below.
  if (t.version >= 1 && t.version <= 4) {
    f.line("   CodePageRange[0]:   %8.8X", t.ulCodePageRange1);
    f.line("   CodePageRange[1]:   %8.8X", t.ulCodePageRange2);
  }
  if (t.version >= 2 && t.version <= 4) {
    f.line("   xHeight:            %6d", t.sxHeight);
    f.line("   CapHeight:          %6d", t.sCapHeight);
    f.line("   DefaultChar:        %6d", t.usDefaultChar);
    f.line("   BreakChar:          %6d", t.usBreakChar);
    f.line("   MaxContext:         %6d", t.usMaxContext);
  }
  SfntFreeOs2(&os2);
  f.newlines();
  return f.close();
}

namespace {

// Versions are 16.16 fixed-point numbers and are compared exactly, so 2.5, stored as 0x00028000,
// does not count as format 2.
constexpr int32_t kPostFormat1 = 0x00010000, kPostFormat2 = 0x00020000, kPostFormat3 = 0x00030000;

// The glyph rows of a format 2.0 table. A row whose index lies past the
// table has no PSInd and no name; an index past the last string lists the
// row without a name.
void listPostGlyphs(TTDumpFile& f, const TDEntry* e, const CmapRawTable* cmap, const CmapRawSubtable* format0,
                    bool format4) {
  SfntReader r(e->data, e->length);
  // The glyph count sits right after the 32-byte header and the name indices follow it at byte 34,
  // two bytes per glyph.
  const uint32_t numGlyphs = r.u16(32);
  // Where each name string starts, in table order.
  std::vector<uint32_t> names;
  // Each string is a length byte followed by that many characters, and the offset kept is that of
  // the length byte. With 3 glyphs the first string is at 34 + 6 = 40; if it has 5 characters, the
  // next is at 46. The walk stops at the first string that does not fit, since later ones could no
  // longer be located.
  for (uint64_t at = 34 + 2ull * numGlyphs; r.has(at, 1) && r.has(at + 1, r.u8(at)); at += 1 + r.u8(at))
    names.push_back(uint32_t(at));
  const auto* qdBytes = format0 ? static_cast<const uint8_t*>(format0->body) : nullptr;
  // A format 0 subtable has a 6-byte header before its glyph bytes, so a length of 262 gives the
  // full 256 codes. Testing for more than 6 first keeps the unsigned subtraction from wrapping.
  const uint32_t qdCount = format0 && format0->body && format0->length > 6 ? std::min<uint32_t>(256, format0->length - 6) : 0;
  f.line("   GlyphInd QuickDraw   GRX    PSInd    PSName ");
  f.line("   --------------------------------------------");
  for (uint32_t g = 0; g < numGlyphs; ++g) {
    int q = -1;
    // Searches the code-to-glyph array backwards, from glyph to code. The lowest matching code
    // wins and -1 means none. The entries are single bytes, so glyph 300 can never match.
    for (uint32_t s = 0; s < qdCount; ++s)
      if (qdBytes[s] == g) {
        q = int(s);
        break;
      }
    // Glyph 0 and fonts without a format 4 subtable get ffff without a lookup.
    const unsigned u = format4 && g != 0 ? ttdumpGlyphToUnicode4(cmap, uint16_t(g)) : 0xFFFFu;
    if (!r.has(34 + 2ull * g, 2)) {
      f.line(" %6d    %6d    %6x  %6s  ", g, q, u, "");
      continue;
    }
    const uint32_t n = r.u16(34 + 2ull * g);
    // Indices below 258 refer to the standard Macintosh glyph order and have no string in this
    // table, so the row ends with the number.
    if (n < 258) {
      f.line(" %6d    %6d    %6x  %6d  ", g, q, u, n);
      continue;
    }
    f.text(" %6d    %6d    %6x  %6d     ", g, q, u, n);
    // Custom strings are numbered from 258, so index 260 picks names[2].
    if (n - 258 < names.size()) {
      const uint32_t at = names[n - 258];
      for (uint32_t k = 0, len = r.u8(at); k < len; ++k)
        if (const uint8_t c = r.u8(at + 1 + k)) f.text("%c", c);
    }
    f.newlines();
  }
  f.newlines();
}

}  // namespace

// The cmap is required whatever the 'post' format is, so a font without one gets no listing even
// when only the header would be printed.
int ttdumpPost(SfntFont* font, const char* fileName) {
  const TDEntry* cmapEntry = ttdumpFindTable(font, SFNT_TAG('c', 'm', 'a', 'p'));
  if (!cmapEntry) return TTDUMP_ERR_NO_CMAP;
  CmapRawTable* cmap = nullptr;
  if (const int status = ttdumpReadCmap(cmapEntry->data, &cmap, cmapEntry->length)) return status;
  const CmapRawSubtable* format0 = nullptr;
  bool format4 = false;
  for (uint32_t i = 0; i < cmap->numTables; ++i) {
    // The pointer leads into cmap, which must therefore outlive the glyph rows. If several
    // subtables have format 0, the last one is used.
    if (cmap->subtables[i].format == 0) format0 = &cmap->subtables[i];
    if (cmap->subtables[i].format == 4) format4 = true;
  }
  const TDEntry* e = ttdumpFindTable(font, SFNT_TAG('p', 'o', 's', 't'));
  PostHeader* post = nullptr;
  // A missing table, a failed read and a failed open all meet in the one cleanup block below. post
  // may still be null there, which ttdumpFreePost accepts.
  int status = e ? ttdumpReadPost(e->data, &post, e->length) : TTDUMP_ERR_NO_POST;
  TTDumpFile f(font);
  if (!status && f.open(fileName)) status = TTDUMP_ERR_OPEN;
  if (status) {
    ttdumpFreePost(&post);
    SfntCmapFreeRaw(&cmap);
    return status;
  }
  f.line("%s", TTDUMP_STAR_LINE);
  f.line("   **** 'post' - PostScript information ***");
  f.line("%s", TTDUMP_STAR_LINE);
  f.newlines();
  f.offsetAndLength(e);
  f.line("   FormatType:         %10.4f", ttdumpFixed(post->formatType));
  f.line("   ItalicAngle:        %10.4f", ttdumpFixed(post->italicAngle));
  f.line("   underlinePosition:  %10d", post->underlinePosition);
  f.line("   underlineThickness: %10d", post->underlineThickness);
  // The cast shows the unsigned word as signed, so 0xFFFFFFFF prints as -1.
  f.line("   isFixedPitch:       %10d", int32_t(post->isFixedPitch));
  f.line("   minMemType42:       %10d", int32_t(post->minMemType42));
  f.line("   maxMemType42:       %10d", int32_t(post->maxMemType42));
  f.line("   minMemType1:        %10d", int32_t(post->minMemType1));
  f.line("   maxMemType1:        %10d", int32_t(post->maxMemType1));
  f.newlines();
  if (post->formatType == kPostFormat2) {
    listPostGlyphs(f, e, cmap, format0, format4);
  } else {
    if (post->formatType != kPostFormat1 && post->formatType != kPostFormat3)
      f.line("   Format %10.4f not implemented yet !", ttdumpFixed(post->formatType));
    f.newlines();
  }
  ttdumpFreePost(&post);
  SfntCmapFreeRaw(&cmap);
  return f.close();
}
