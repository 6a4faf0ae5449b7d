// The 'name' listings: every record with labelled IDs, its bytes as ASCII
// text and in hexadecimal in the file's byte order, and the shorter form
// that shows each string as 8-bit text.
#include <utility>

#include "fontlib/basics.h"
#include "fontlib/name.h"
#include "listing/parsers.h"
#include "listing/ttdump.h"

namespace {

// Prints the naming table in two forms that share one frame, listName, and differ in the parser
// and the record printer they pass to it. The full form takes the strings as raw bytes and shows
// them as text and hexadecimal; the short form takes text already reduced to one byte per
// character by ttdumpReadName. The label tables are indexed directly by the IDs in the record, and
// their entries for platforms and encodings are padded so that the columns line up.
const char* const kPlatformNames[] = {"Apple Unicode", "Macintosh    ", "ISO          ", "Microsoft    "};

const char* const kMacEncodingNames[] = {
    "Roman      ", "Japanese   ", "Chinese    ", "Korean     ", "Arabic     ", "Hebrew     ", "Greek      ",
    "Russian    ", "RSymbol    ", "Devanagari ", "Gurmukhi   ", "Gujarati   ", "Oriya      ", "Bengali    ",
    "Tamil      ", "Telugu     ", "Kannada    ", "Malayalam  ", "Sinhalese  ", "Burmese    ", "Khmer      ",
    "Thai       ", "Laotian    ", "Georgian   ", "Armenian   ", "Sim. Chin. ", "Tibetan    ", "Mongolian  ",
    "Geezo      ", "Slavic     ", "Vietnamese ", "Sindhi     ", "Uninterp   ",
};
const char* const kIsoEncodingNames[] = {"7-bit ASCII", "ISO 10646  ", "ISO 8859-1 "};
const char* const kMicrosoftEncodingNames[] = {"Undefined  ", "GRX        "};

const char* const kNameIdNames[] = {"Copyright Notice", "Font Family Name", "Font Subfamily Name", "Unique Name",
                                    "Font Full Name",   "Version",          "PostScript Name",     "Trademark"};

// The array length is deduced from the argument, so adding a label to a table also extends the
// range accepted here. An ID past the end gives the fallback text.
template <size_t N>
const char* label(const char* const (&names)[N], unsigned index, const char* none) {
  return index < N ? names[index] : none;
}

const char* platformName(unsigned platform) { return label(kPlatformNames, platform, "             "); }

// The same number means different things per platform: encoding 1 is Japanese for platform 1, ISO
// 10646 for 2 and GRX for 3. The fallback is as wide as the labels, which keeps the following
// columns in place.
const char* encodingName(unsigned platform, unsigned encoding) {
  const char* none = "           ";
  switch (platform) {
    case 1: return label(kMacEncodingNames, encoding, none);
    case 2: return label(kIsoEncodingNames, encoding, none);
    case 3: return label(kMicrosoftEncodingNames, encoding, none);
    default: return none;
  }
}

const char* nameIdName(unsigned nameID) { return label(kNameIdNames, nameID, ""); }

// The frame both listings share: find, parse with the given reader, open,
// banner; the body; free and close.
template <typename Parse, typename Body>
int listName(SfntFont* font, const char* fileName, Parse parse, Body body) {
  const TDEntry* e = ttdumpFindTable(font, SFNT_TAG('n', 'a', 'm', 'e'));
  if (!e) return TTDUMP_ERR_NO_NAME;
  NameTable* name = nullptr;
  // Parsing comes before opening, so a table that cannot be read never gets as far as the output
  // file.
  if (const int status = parse(e->data, &name, e->length)) return status;
  TTDumpFile f(font);
  if (f.open(fileName)) {
    SfntFreeName(&name);
    return TTDUMP_ERR_OPEN;
  }
  f.banner("   ********* 'name' - naming table ********");
  f.offsetAndLength(e);
  f.line("   Format selector:        %d", name->format);
  f.line("   Number of NameRecords:  %d", name->numberOfRecords);
  f.newlines();
  for (uint32_t i = 0; i < name->numberOfRecords; ++i) body(f, i, name->records[i]);
  f.newlines();
  SfntFreeName(&name);
  f.newlines();
  return f.close();
}

}  // namespace

int ttdumpName(SfntFont* font, const char* fileName) {
  auto parse = [](const uint8_t* data, NameTable** name, uint32_t length) {
    return int(SfntExtIntName(data, name, length));
  };
  return listName(font, fileName, parse, [](TTDumpFile& f, uint32_t i, NameRecord& n) {
    f.line("   Index:  Length:  PlatformID:       EncodingID:   LanguageID:   NameID:");
    f.line("   --------------------------------------------------------------------------------------");
    f.line("   %2d      %4d     %2d, %s %2d, %s %4d        %2d, %s", i, n.length, n.platformID,
           platformName(n.platformID), n.encodingID, encodingName(n.platformID, n.encodingID), n.languageID,
           n.nameID, nameIdName(n.nameID));
    f.newlines();
    // The parser put UTF-16 units into host order: back to the file's order.
    uint8_t* bytes = n.nameString;
    // Swaps in place, in the record that listName frees afterwards. A unit held as 41 00 becomes
    // 00 41, which prints as A in the text part and 0041 in the hexadecimal part. The k + 1 bound
    // leaves an odd last byte where it is.
    if (bytes && NameTableIsUnicode(n.platformID, n.encodingID, n.languageID))
      for (uint32_t k = 0; k + 1 < n.length; k += 2) std::swap(bytes[k], bytes[k + 1]);
    f.line("    ASCII:");
    f.text("    ");
    for (uint32_t k = 0; bytes && k < n.length; ++k) {
      // Skipping zero bytes makes 16-bit Latin text readable, as its high bytes are zero.
      if (bytes[k] == 0) continue;
      if (bytes[k] < 0x80)
        f.text("%c", bytes[k]);
      else
        f.text("\\x%02x", bytes[k]);
    }
    f.newlines(2);
    f.text("    HEX:");
    for (uint32_t k = 0; bytes && k < n.length; ++k) {
      // A row holds 32 bytes in groups of four. The break at k = 0 also ends the heading line, so
      // an empty string leaves the heading alone.
      if (k % 32 == 0) f.text("\n   ");
      f.text(k % 4 == 0 ? " %02x" : "%02x", bytes[k]);
    }
    f.newlines(2);
  });
}

int ttdumpNameText(SfntFont* font, const char* fileName) {
  return listName(font, fileName, ttdumpReadName, [](TTDumpFile& f, uint32_t i, NameRecord& n) {
    f.line("   Index:  PlatformID:       EncodingID:   LanguageID:   NameID:");
    f.line("   -----------------------------------------------------------------------------");
    f.line("   %2d      %2d, %s %2d, %s %4d        %2d, %s", i, n.platformID, platformName(n.platformID),
           n.encodingID, encodingName(n.platformID, n.encodingID), n.languageID, n.nameID, nameIdName(n.nameID));
    f.newlines();
    f.text("    ");
    // Relies on the terminating zero that ttdumpReadName appends. Bytes from 0x80 up print as
    // spaces, so an en dash, converted to 150 by the parser, shows as a blank.
    for (const uint8_t* c = n.nameString; c && *c; ++c) f.text("%c", *c < 0x80 ? *c : ' ');
    f.newlines(2);
  });
}
