// The 'lcar', 'opbd' and 'prop' listings, each built around an AAT lookup:
// ligature caret records, optical bounds and glyph properties with their
// property lines; and the driver that lists the AAT and variation tables.
#include <cstdio>
#include <cstdlib>

#include "fontlib/basics.h"
#include "listing/aattables.h"
#include "listing/parsers.h"

namespace {

// Parses three glyph tables into zeroed heap structures and prints them through TTDumpFile. Each
// table dumper finds its table, reads it, and only then opens the listing, prints and frees. The
// readers store the structure in *out before parsing the rest, so after a later error the caller
// must hand what was built to the matching free function. The lcar and opbd readers share the
// header reading and the step from unit to entry offset, while prop has its own header and an
// optional lookup. The driver runs thirteen dumpers on one file name and carries on past their
// failures.
template <typename T>
T* glyphsZeroed(uint64_t count) {
  // A count of 0 is raised to 1, so a lookup without units still gets a block and null can be read
  // as lack of memory. The readers count on zeroed memory, because after an early error the free
  // functions look at fields that were never assigned.
  return static_cast<T*>(vyrmallocSized((count ? count : 1) * sizeof(T)));
}

const char* valueFormatName(uint16_t format) {
  switch (format) {
    case 0: return "The values are distances";
    case 1: return "The values are control points";
    default: return "unknown";
  }
}

const char* directionalityName(uint16_t cls) {
  static const char* const names[12] = {
      "Strong (left-to-right)", "Strong (right-to-left, non-Arabic)", "Arabic letters (right-to-left)",
      "European number",        "European number separator",          "European number terminator",
      "Arabic number",          "Common number separator",            "Block separator",
      "Segement separator",     "Whitespace",                         "Other neutrals"};
  return cls < 12 ? names[cls] : "Reserved";
}

// The version, format and lookup every lcar and opbd table starts with; the
// entry of unit i lies at the offset ttdumpLookupValue gives (0 unless the
// lookup is of format 6).
int readCaretHeader(SfntReader& r, int32_t* version, uint16_t* format, uint16_t* lookupFormat,
                    AatLookupTable* lookup) {
  if (!r.has(0, 8)) return SFNT_ERR_BAD_DATA;
  *version = r.s32(0);
  *format = r.u16(4);
  *lookupFormat = r.u16(6);
  uint64_t cursor = 8;
  return ttdumpReadLookupTable(r, &cursor, *lookupFormat, 0, lookup);
}

uint32_t entryOffset(const AatLookupTable& lookup, uint32_t index) {
  uint32_t offset = 0;
  ttdumpLookupValue(uint16_t(index), lookup, &offset);
  return offset;
}

// The four top bits are tested one by one, so one value can get several notes. For example 0x9003
// has bits 0x8000 and 0x1000 set: it gets the floater and bracketing notes and class 3, European
// number. Classes 12 to 15 also fit the mask and come out as Reserved.
void propertyLines(TTDumpFile& f, uint16_t v) {
  if (v & 0x8000) {
    f.line("   - This glyph is a floater !");
    f.line("     (that is a Floating accent, vowel mark, and son on");
  }
  if (v & 0x4000) {
    f.line("   - This glyph can hang off the left edge of a horizontal line");
    f.line("     or the top edge of a vertical line !");
  }
  if (v & 0x2000) {
    f.line("   - This glyph can hang off the right edge of a horizontal line");
    f.line("     or the bottom edge of a vertical line !");
  }
  if (v & 0x1000) {
    f.line("   - This Glyph is a left-to-right bracketing glyph and its");
    f.line("     complementary glyph is a right-to-left bracket !");
  }
  f.line("   - Offset to the complementary bracketing glyph:  %d", v & 0x0F00);
  if (v & 0x00F0) f.line("   - Reserved for future properties !");
  f.line("   - Glyph directionaly class:%*s%s", 22, "", directionalityName(v & 0x000F));
}

// The entries a caret or bounds listing shows: the lookup header's second
// word, but never more than the entries read.
uint32_t listedEntries(const AatLookupTable& lookup, uint32_t read) {
  // With fewer than two header words nothing is listed, even if entries were read. A count of 5
  // with 3 entries read gives 3, which keeps the callers' index inside their arrays.
  const uint32_t counted = lookup.headerWords >= 2 ? lookup.header[1] : 0;
  return counted < read ? counted : read;
}

}  // namespace

// ---- lcar ---------------------------------------------------------------------

int ttdumpReadLcar(const uint8_t* data, LcarTable** out, uint32_t length) {
  if (!out) return SFNT_ERR_BAD_DATA;
  SfntReader r(data, length);
  // A table that is too short fails before *out is touched, so the dumper's pointer is still null
  // and its call to the free function does nothing.
  if (!r.has(0, 8)) return SFNT_ERR_BAD_DATA;
  LcarTable* t = glyphsZeroed<LcarTable>(1);
  if (!t) return SFNT_ERR_NO_MEMORY;
  *out = t;
  if (const int status = readCaretHeader(r, &t->version, &t->format, &t->lookupFormat, &t->lookup)) return status;
  t->entries = glyphsZeroed<LcarEntry>(t->lookup.nUnits);
  if (!t->entries) return SFNT_ERR_NO_MEMORY;
  for (uint32_t i = 0; i < t->lookup.nUnits; ++i) {
    // When the lookup is not of format 6 this offset is 0, so version 0x00010000 reads as a count
    // of 1 followed by one caret of 0.
    const uint64_t at = entryOffset(t->lookup, i);
    // The count word is checked before it is read, and then the carets it promises: a count of 3
    // at offset 20 needs bytes 20 to 27.
    if (!r.has(at, 2) || !r.hasArray(at + 2, r.u16(at), 2)) return SFNT_ERR_BAD_DATA;
    LcarEntry& entry = t->entries[i];
    t->entryCount = i + 1;  // what the free routine walks
    entry.carets = glyphsZeroed<int16_t>(r.u16(at));
    // The entry is already counted here with a null pointer, which std::free accepts. Its own
    // count is set only once the array exists.
    if (!entry.carets) return SFNT_ERR_NO_MEMORY;
    entry.count = r.u16(at);
    for (uint32_t k = 0; k < entry.count; ++k) entry.carets[k] = r.s16(at + 2 + 2ull * k);
  }
  t->entryCount = t->lookup.nUnits;
  return SFNT_OK;
}

void ttdumpFreeLcar(LcarTable** lcar) {
  if (!lcar || !*lcar) return;
  LcarTable* t = *lcar;
  // The entries pointer is null when the lookup failed before they were allocated. After a failure
  // part way, entryCount covers just the entries that were reached.
  for (uint32_t k = 0; t->entries && k < t->entryCount; ++k) std::free(t->entries[k].carets);
  std::free(t->entries);
  ttdumpFreeLookupTable(&t->lookup);
  std::free(t);
  *lcar = nullptr;
}

int ttdumpLcar(SfntFont* font, const char* fileName) {
  const TDEntry* e = ttdumpFindTable(font, SFNT_TAG('l', 'c', 'a', 'r'));
  if (!e) return TTDUMP_ERR_NO_LCAR;
  LcarTable* t = nullptr;
  if (const int status = ttdumpReadLcar(e->data, &t, e->length)) {
    ttdumpFreeLcar(&t);
    return status;
  }
  TTDumpFile f(font);
  if (f.open(fileName)) {
    ttdumpFreeLcar(&t);
    return TTDUMP_ERR_OPEN;
  }
  f.banner("   **** 'lcar' - ligature caret table *****");
  f.offsetAndLength(e);
  f.line("   Ligature caret table header");
  f.line("   ---------------------------");
  f.newlines();
  f.line("   Version:             %6.4f", ttdumpFixed(t->version));
  f.line("   Format:              %6d (%s)", t->format, valueFormatName(t->format));
  f.newlines();
  ttdumpAatLookupTable(&f, fileName, t->lookup, 0);
  f.line("   Entries");
  f.line("   -------");
  f.newlines();
  f.line("   Record:    Offset:    Count:    Partial:");
  f.line("   ----------------------------------------");
  f.newlines();
  const uint32_t records = listedEntries(t->lookup, t->entryCount);
  const uint32_t counted = t->lookup.headerWords >= 2 ? t->lookup.header[1] : 0;
  // The printed offsets start past the units: 3 counted units of 4 bytes give 18 + 4 * 4 = 34. The
  // header's whole count is used, so listing fewer records does not move the start.
  uint16_t offset = uint16_t(18 + (counted + 1) * t->lookup.unitSize);
  for (uint32_t r = 0; r < records; ++r) {
    const LcarEntry& entry = t->entries[r];
    // A record without carets shows caret value 0.
    const int first = entry.count ? entry.carets[0] : 0;
    if (t->lookup.format == 6) f.line("     %4d      %4d        %3d      %5d", r, offset, 1, first);
    else f.line("     %4d                 %3d      %5d", r, 1, first);
    offset = uint16_t(offset + 4);
    // Caret 0 is already on the record's own line, so the rest start at index 1, and carets[1] is
    // shown as number 2.
    for (uint32_t j = 1; j < entry.count; ++j) {
      f.line("                           %3d      %5d", j + 1, entry.carets[j]);
      offset = uint16_t(offset + 4);
    }
  }
  ttdumpFreeLcar(&t);
  f.newlines();
  return f.close();
}

// ---- opbd ---------------------------------------------------------------------

int ttdumpReadOpbd(const uint8_t* data, OpbdTable** out, uint32_t length) {
  if (!out) return SFNT_ERR_BAD_DATA;
  SfntReader r(data, length);
  if (!r.has(0, 8)) return SFNT_ERR_BAD_DATA;
  OpbdTable* t = glyphsZeroed<OpbdTable>(1);
  if (!t) return SFNT_ERR_NO_MEMORY;
  *out = t;
  if (const int status = readCaretHeader(r, &t->version, &t->format, &t->lookupFormat, &t->lookup)) return status;
  t->bounds = glyphsZeroed<OpbdBounds>(t->lookup.nUnits);
  if (!t->bounds) return SFNT_ERR_NO_MEMORY;
  for (uint32_t i = 0; i < t->lookup.nUnits; ++i) {
    const uint64_t at = entryOffset(t->lookup, i);
    if (!r.has(at, 8)) return SFNT_ERR_BAD_DATA;
    // The braces fill OpbdBounds in member order, so reordering its members would mix up the
    // sides. For an entry at offset 30, left comes from 30 and bottom from 36.
    t->bounds[i] = {r.s16(at), r.s16(at + 2), r.s16(at + 4), r.s16(at + 6)};
  }
  // Set at the end, unlike in lcar: the bounds own nothing, so freeing after a failed read does
  // not need the count.
  t->entryCount = t->lookup.nUnits;
  return SFNT_OK;
}

void ttdumpFreeOpbd(OpbdTable** opbd) {
  if (!opbd || !*opbd) return;
  std::free((*opbd)->bounds);
  ttdumpFreeLookupTable(&(*opbd)->lookup);
  std::free(*opbd);
  *opbd = nullptr;
}

int ttdumpOpbd(SfntFont* font, const char* fileName) {
  const TDEntry* e = ttdumpFindTable(font, SFNT_TAG('o', 'p', 'b', 'd'));
  if (!e) return TTDUMP_ERR_NO_OPBD;
  OpbdTable* t = nullptr;
  if (const int status = ttdumpReadOpbd(e->data, &t, e->length)) {
    ttdumpFreeOpbd(&t);
    return status;
  }
  TTDumpFile f(font);
  if (f.open(fileName)) {
    ttdumpFreeOpbd(&t);
    return TTDUMP_ERR_OPEN;
  }
  f.banner("   **** 'opbd' - optical bounds table *****");
  f.offsetAndLength(e);
  f.line("   Optical bounds table header");
  f.line("   ---------------------------");
  f.newlines();
  f.line("   Version:             %6.4f", ttdumpFixed(t->version));
  f.line("   Format:              %6d (%s)", t->format, valueFormatName(t->format));
  f.newlines();
  ttdumpAatLookupTable(&f, fileName, t->lookup, 0);
  f.line("   Entries");
  f.line("   -------");
  f.newlines();
  const uint32_t entries = listedEntries(t->lookup, t->entryCount);
  for (uint32_t k = 0; k < entries; ++k) {
    const OpbdBounds& b = t->bounds[k];
    f.line("   %3d. Entry", k + 1);
    f.line("   -----------");
    f.newlines();
    f.line("   Left   Side: %6d", b.left);
    f.line("   Top    Side: %6d", b.top);
    f.line("   Right  Side: %6d", b.right);
    f.line("   Bottom Side: %6d", b.bottom);
    f.newlines(2);
  }
  ttdumpFreeOpbd(&t);
  f.newlines();
  return f.close();
}

// ---- prop ---------------------------------------------------------------------

int ttdumpReadProp(const uint8_t* data, PropTable** out, uint32_t length) {
  if (!out) return SFNT_ERR_BAD_DATA;
  SfntReader r(data, length);
  if (!r.has(0, 8)) return SFNT_ERR_BAD_DATA;
  PropTable* t = glyphsZeroed<PropTable>(1);
  if (!t) return SFNT_ERR_NO_MEMORY;
  *out = t;
  t->version = r.s32(0);
  t->format = r.u16(4);
  t->defaultProperties = r.u16(6);
  // Format 0 has no lookup to read: the table may end after 8 bytes and the lookup member stays
  // zeroed.
  if (t->format) {
    if (!r.has(8, 2)) return SFNT_ERR_BAD_DATA;
    t->lookupFormat = r.u16(8);
    // The lookup format sits at 8, after the default properties word, so the lookup body starts
    // two bytes later than in lcar and opbd.
    uint64_t cursor = 10;
    return ttdumpReadLookupTable(r, &cursor, t->lookupFormat, 0, &t->lookup);
  }
  return SFNT_OK;
}

void ttdumpFreeProp(PropTable** prop) {
  if (!prop || !*prop) return;
  ttdumpFreeLookupTable(&(*prop)->lookup);
  std::free(*prop);
  *prop = nullptr;
}

int ttdumpProp(SfntFont* font, const char* fileName) {
  const TDEntry* e = ttdumpFindTable(font, SFNT_TAG('p', 'r', 'o', 'p'));
  if (!e) return TTDUMP_ERR_NO_PROP;
  PropTable* t = nullptr;
  if (const int status = ttdumpReadProp(e->data, &t, e->length)) {
    ttdumpFreeProp(&t);
    return status;
  }
  TTDumpFile f(font);
  if (f.open(fileName)) {
    ttdumpFreeProp(&t);
    return TTDUMP_ERR_OPEN;
  }
  f.banner("   *** 'prop' - glyph properties table ****");
  f.offsetAndLength(e);
  f.line("   Glyph properties table header");
  f.line("   -----------------------------");
  f.newlines();
  f.line("   Version:             %6.4f", ttdumpFixed(t->version));
  f.line("   Format:              %6d", t->format);
  f.line("   Default Properties:  %6d", t->defaultProperties);
  f.newlines();
  propertyLines(f, t->defaultProperties);
  f.newlines(2);
  if (t->format) {
    const AatLookupTable& l = t->lookup;
    f.line("   LookupTable Format %d: (%s)", t->lookupFormat, ttdumpLookupFormatName(t->lookupFormat, true));
    f.line("   ---------------------------------------------");
    f.newlines();
    // These formats show five header words. Other formats stop after the format line, since the
    // unit list further down is for format 2 alone.
    if (l.format == 2 || l.format == 4 || l.format == 6) {
      f.line("   Binary Search Header:");
      f.line("   ---------------------");
      f.newlines();
      f.line("   UnitSize:       %6d", l.header[0]);
      f.line("   NUnits:         %6d", l.header[1]);
      f.line("   SearchRange:    %6d", l.header[2]);
      f.line("   EntrySelector:  %6d", l.header[3]);
      f.line("   RangeShift:     %6d", l.header[4]);
      f.newlines();
    }
    if (l.format == 2) {
      // Units of another size show the properties last shown.
      uint16_t shown = t->defaultProperties;
      for (uint32_t k = 0; k < l.nUnits; ++k) {
        // The unit size is the same for the whole lookup, so the choice does not change between
        // units. With a size of 4, shown never moves from the default and each entry repeats the
        // default properties.
        const uint32_t value = l.unitSize == 6 || l.unitSize == 8 ? l.units[k].value : shown;
        f.line("   %3d. Entry", k + 1);
        f.line("   ----------");
        f.line("   LastGlyph:  %6d", l.units[k].lastGlyph);
        f.line("   FirstGlyph: %6d", l.units[k].firstGlyph);
        f.line("   Value(hex): %6x", value);
        f.newlines();
        // The hex line has already printed the whole value, while the property lines take its low
        // 16 bits. A value of 0x18003 would print as 18003 and be decoded as 0x8003, a floater of
        // class 3.
        shown = uint16_t(value);
        propertyLines(f, shown);
        f.newlines(2);
      }
    }
  }
  ttdumpFreeProp(&t);
  f.newlines(2);
  return f.close();
}

// ---- the AAT driver -----------------------------------------------------------

int ttdumpAatTables(SfntFont* font, const char* fileName) {
  if (const int status = ttdump(font, fileName)) return status;
  static const struct {
    const char* tag;
    int (*dumper)(SfntFont*, const char*);
  } kAat[] = {
      {"bsln", ttdumpBsln}, {"cvar", ttdumpCvar}, {"fdsc", ttdumpFdsc}, {"feat", ttdumpFeat}, {"fvar", ttdumpFvar},
      {"gvar", ttdumpGvar}, {"just", ttdumpJust}, {"lcar", ttdumpLcar}, {"opbd", ttdumpOpbd}, {"prop", ttdumpProp},
      {"trak", ttdumpTrak}, {"vhea", ttdumpVhea}, {"vmtx", ttdumpVmtx},
  };
  for (const auto& t : kAat) {
    const int status = t.dumper(font, fileName);
    // A table the font lacks is reported here too, for instance when ttdumpLcar returns
    // TTDUMP_ERR_NO_LCAR. The status is printed and not passed on, so the driver returns TTDUMP_OK
    // even if some tables failed.
    if (status) std::printf("\n>>> INFO:  can't list '%s' table (%d) !\n", t.tag, status);
  }
  std::fflush(stdout);
  return TTDUMP_OK;
}
