// AAT lookup and state tables for the listing: bounded reads into host-order
// records, their listings, and the feature and setting names.
#include "listing/aat.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fontlib/basics.h"
#include "listing/cmaplist.h"

namespace {

// Reads AAT lookup and state tables into heap records and prints listings from those records. The
// read routines check a range with has or hasArray before fetching from it, and store an element
// count only once its array exists, so the matching free routine can take a record that an error
// left half filled. A caller therefore frees after a failed read as well as after a good one. The
// listing routines work from the finished record and not from the font bytes. Both public lookup
// listings run through listLookup, where one flag selects the mort columns.
template <typename T>
T* aatZeroed(uint64_t count) {
  // A request for zero elements still asks for one, so that a null result can be read as out of
  // memory and an empty table is not taken for a failure.
  return static_cast<T*>(vyrmallocSized((count ? count : 1) * sizeof(T)));
}

// The value of unitSize - fieldBytes bytes after a unit's fixed fields.
uint32_t unitValue(SfntReader& r, uint64_t at, uint32_t bytes) {
  // Only widths of 1, 2 and 4 bytes carry a value. A format 6 unit of 5 bytes leaves 3 after its
  // glyph and so gets value 0, yet it still counts as a unit and is listed.
  switch (bytes) {
    case 1: return r.u8(at);
    case 2: return r.u16(at);
    case 4: return r.u32(at);
    default: return 0;
  }
}

const char* lookupFormatName(uint16_t format, bool withTrimmed) {
  switch (format) {
    case 0: return "Simple array format";
    case 2: return "Segment single format";
    case 4: return "Segment array format";
    case 6: return "Single Table format";
    // The plain listing has no branch for format 8, so its title calls the format unknown; with
    // the mort flag listLookup prints the values as well.
    case 8: return withTrimmed ? "Trimmed array format" : "unknown";
    case 1: case 3: case 5: case 7: return "Unknown";
    default: return "unknown";
  }
}

// Rows pair by index with kFeatureSettings: type 3 is "Letter Case" here and its setting 1 is
// "AllCaps" there. ttdumpFeatureName guards both arrays with the literal limits 21 and 15, so a
// new row, or a change to the row width, has to change those limits too.
const char* const kFeatureTypes[22] = {
    "All typographic features ", "Ligature", "Cursive connection", "Letter Case", "Vertical substitution",
    "Rearrangement", "Number spacing", "Alternate forms, reserved by Apple Computer", "Smart swashes", "Diacritics",
    "Verical Position", "Fractions", "Diphthong ligatures, reserved by Apple Computer", "Overlapping characters",
    "Typographic extras", "Math extras", "Ornament sets", "Character alternatives", "Design complexity",
    "Style options", "Character shapes", "Number case",
};

// Setting names by type; the settings not named are "Unknown".
const char* const kFeatureSettings[22][16] = {
    {"Features On", "Features Off"},
    {"Required On", "Required Off", "Common On", "Common Off", "Rare On", "Rare Off", "Logotype On", "Logotype Off",
     "Rebus On", "Rebus Off", "Diphtong On", "Diphtong Off"},
    {"None", "Partial", "Full"},
    {"UpperLower", "AllCaps", "AllLower", "SmallCaps", "InitialCaps", "InitilalCaps and SmallCaps"},
    {"On", "Off"},
    {"On", "Off"},
    {"For Columns", "Proportional"},
    {"Engraved On", "Engraved Off", "Cursive On", "Cursive Off", "Sloped On", "Sloped Off", "Chancery On",
     "Chancery Off", "BookText On", "BookText Off", "DisplayText On", "DisplayText Off", "Illuminated On",
     "Illuminated Off", "Titling On", "Titling Off"},
    {"WordInitials On", "WordInitials Off", "WordFinals On", "WordFinals Off", "LineInitials On", "LineInitials Off",
     "LineFinals On", "LineFinals Off", "NonFinals On", "NonFinals Off"},
    {"Show", "Hide", "Decompose"},
    {"Normal", "Superiors", "Inferiors", "Ordinals"},
    {"DontForm", "FormVertical", "FormDiagonal"},
    {"On", "Off"},
    {"Prevent On", "Prevent Off"},
    {"HyphensToEmDash On", "HyphensToEmDash Off", "HyphenToEnDash On", "HyphenToEnDash Off", "UnslashedZero On",
     "UnslashedZero Off", "FormInterrobang On", "FormInterrobang Off", "SmartQuotes On", "SmartQuotes Off"},
    {"HyphenToMinus On", "HyphenToMinus Off", "AsteriskToMultiply On", "AsteriskToMultiply Off", "SlashToDivide On",
     "SlashToDivide Off", "InequalityLigatures On", "InequalityLigatures Off", "Exponentiation On",
     "Exponentiation Off"},
    {"None", "Dingbats", "PiCharacters", "Fleurons", "DecorativeBorders", "IntlSymbols", "MathSymbols"},
    {"NoAlternates"},
    {"DesignLevel 1", "DesignLevel 2", "DesignLevel 3", "DesignLevel 4", "DesignLevel 5"},
    {"NoStyle", "DisplayText", "EngravedText", "illuminatedCaps", "titlingCaps", "TallCaps"},
    {"traditional", "simplified"},
    {"OldStyle", "Lining"},
};

// Splits the flag word into two action bits and a 14-bit offset. 0x8010 gives the push line
// followed by an offset of 16; a word of 0 gives the "No action" text and no offset.
std::string aatEntryDescription(uint16_t flags) {
  if (!flags) return "- No action";
  std::string text;
  // The 39 spaces put the following text under the Description column: the entry row in
  // ttdumpStateTable has 3+6+4+6+8+6+6 characters ahead of its %s.
  if (flags & 0x8000) text += "- Push this glyph onto the kerning stack\n" + std::string(39, ' ');
  if (flags & 0x4000) text += "- Don't advance to the next glyph beforegoing to the new state\n" + std::string(38, ' ');
  return text + "- Offset from start of state table = " + std::to_string(flags & 0x3FFF);
}

const char* aatStateName(uint32_t state) {
  switch (state) {
    case 0: return "start of text state";
    case 1: return "start of line state";
    case 2: return "in-word state";
    default: return "vendor specific";
  }
}

// The lookup listings; mort adds the glyph identification of format 6 and
// the values of format 8.
int listLookup(SfntFont* font, bool mort, TTDumpFile* open, const char* fileName, const AatLookupTable& t,
               uint16_t count) {
  // Used only when the caller passes no open file. It is then opened here, and the status of
  // closing it becomes the result; a file handed in by the caller stays open for further output.
  TTDumpFile own;
  TTDumpFile* f = open;
  if (!f) {
    if (own.open(fileName)) return TTDUMP_ERR_OPEN;
    f = &own;
  }
  f->line("   Lookup Table Format %d ('%s')", t.format, lookupFormatName(t.format, mort));
  f->line("   ------------------------------------------------");
  f->newlines();
  const bool binary = t.format == 2 || t.format == 4 || t.format == 6;
  if (t.format == 0) {
    f->line("   Glyph:    Value:");
    f->line("   ----------------");
    f->newlines();
    // count comes from the caller and headerWords from the read, so the smaller one ends the loop.
    // A count of 100 over 80 stored values prints 80 rows.
    for (uint32_t i = 0; i < count && i < t.headerWords; ++i) f->line("   %6d    %6d", i, t.header[i]);
  } else if (binary) {
    f->line("   Binary Search Header");
    f->line("   --------------------");
    f->newlines();
    const char* const labels[] = {"   UnitSize:       %6d", "   NUnits:         %6d", "   SearchRange:    %6d",
                                  "   EntrySelector:  %6d", "   RangeShift:     %6d"};
    // Words that were not read print as 0, so the five labels appear even for a record without a
    // header.
    for (uint32_t k = 0; k < 5; ++k) f->line(labels[k], k < t.headerWords ? t.header[k] : 0);
    f->newlines();
  } else if (t.format == 8 && mort) {
    // The header holds firstGlyph, glyphCount and then the values. For {5, 3, a, b, c} the loop
    // prints header[2] to header[4]; the headerWords test keeps it inside the array if glyphCount
    // claims more.
    const uint32_t glyphCount = t.headerWords >= 2 ? t.header[1] : 0;
    f->line("   firstGlyph %d ", t.headerWords ? t.header[0] : 0);
    f->line("   glyphCount %d ", glyphCount);
    for (uint32_t i = 0; i < glyphCount && i + 2 < t.headerWords; ++i)
      f->line("   Value number %6d:       %6d", i, t.header[i + 2]);
    f->newlines();
  } else {
    f->newlines();
    f->line("   LookupTable Format %d not supported !", t.format);
    f->newlines();
  }
  // For format 4 the Value column shows the offset stored in the unit. The array at that offset is
  // not read, so no values of single glyphs appear.
  if (t.format == 2 || t.format == 4) {
    f->line("   LastGlyph:    FirstGlyph:    Value:");
    f->line("   -----------------------------------");
    f->newlines();
    for (uint32_t i = 0; i < t.nUnits; ++i)
      f->line("   %6d         %6d       %6d", t.units[i].lastGlyph, t.units[i].firstGlyph, t.units[i].value);
  } else if (t.format == 6 && !mort) {
    f->line("   Entry:    Glyph:    Value:");
    f->line("   --------------------------");
    f->newlines();
    for (uint32_t i = 0; i < t.nUnits; ++i) f->line("   %6d    %6d    %6d", i, t.units[i].lastGlyph, t.units[i].value);
  } else if (t.format == 6) {
    f->line("   Entry:   Glyph:   UNICode:     VYRNumber:    VYRVNumber: Value:");
    f->line("   ------------------------------------------------------------------");
    f->newlines();
    for (uint32_t i = 0; i < t.nUnits; ++i) {
      // The call gets the address of a copy, and the row prints the unit's own glyph, so the
      // record stays as it was read. The other variables start at 0, which is what a row shows for
      // one the call does not set.
      uint16_t glyph = t.units[i].lastGlyph, sjis = 0;
      int16_t qd = 0;
      int32_t vyr = 0, uni = 0, vyrv = 0;
      ttdumpIdentifyGlyph(font, &glyph, &vyr, &qd, &sjis, &uni, &vyrv);
      f->line("   %6d   %6d       %4x         %6d    %6d    %6d", i, t.units[i].lastGlyph, unsigned(uni), vyr, vyrv,
              t.units[i].value);
    }
  }
  f->newlines(2);
  return open ? TTDUMP_OK : own.close();
}

}  // namespace

// Works in two steps: the switch checks the bounds and works out the sizes, then the shared code
// below allocates and copies. The cursor moves only after the part it passes has been copied. For
// format 6 with unitSize 4 and 3 units it advances 10 bytes for the header and 12 for the units,
// 22 in all.
int ttdumpReadLookupTable(SfntReader& r, uint64_t* cursor, uint16_t format, uint16_t count, AatLookupTable* t) {
  if (!t || !cursor) return SFNT_ERR_BAD_DATA;
  // Clears the pointers without freeing them, so a record that already holds arrays must go
  // through ttdumpFreeLookupTable before it is used again.
  std::memset(t, 0, sizeof *t);
  t->format = format;
  const uint64_t at = *cursor;
  uint32_t words = 0;
  uint64_t unitsAt = 0, stride = 0, units = 0;
  switch (format) {
    case 0:
      words = count;
      break;
    case 2: case 4: case 6: {
      if (!r.has(at, 10)) return SFNT_ERR_BAD_DATA;
      words = 5;
      stride = r.u16(at);
      units = r.u16(at + 2);
      // The fixed fields of a unit must fit in it.
      const uint64_t fixed = format == 2 ? 4 : format == 4 ? 6 : 2;
      // This also keeps the subtractions stride - 2 and stride - 4 below from wrapping, and makes
      // a nonzero stride the mark of a format that has units.
      if (stride < fixed) return SFNT_ERR_BAD_DATA;
      unitsAt = at + 10;
      // The units are checked before anything is allocated, so a large count in a short table is
      // refused without asking for memory.
      if (!r.hasArray(unitsAt, units, stride)) return SFNT_ERR_BAD_DATA;
      break;
    }
    case 8:
      if (!r.has(at, 4)) return SFNT_ERR_BAD_DATA;
      // The two leading words are kept along with the values: a glyphCount of 3 gives 5 words.
      words = uint32_t(r.u16(at + 2)) + 2;
      break;
    default:
      // The cursor stays where it was, because the length of an unsupported format is not known
      // here.
      return SFNT_OK;  // read as empty; listed as not supported
  }
  if (!r.hasArray(at, words, 2)) return SFNT_ERR_BAD_DATA;
  t->header = aatZeroed<uint16_t>(words);
  if (!t->header) return SFNT_ERR_NO_MEMORY;
  // Set after the allocation succeeded, so a nonzero count means that the array exists.
  t->headerWords = words;
  for (uint32_t k = 0; k < words; ++k) t->header[k] = r.u16(at + 2ull * k);
  *cursor = at + 2ull * words;
  // Only formats 2, 4 and 6 set stride; formats 0 and 8 are complete once their words are copied.
  if (stride) {
    t->units = aatZeroed<AatLookupUnit>(units);
    if (!t->units) return SFNT_ERR_NO_MEMORY;
    t->unitSize = uint16_t(stride);
    t->nUnits = uint32_t(units);
    for (uint64_t i = 0; i < units; ++i) {
      const uint64_t u = unitsAt + i * stride;
      AatLookupUnit& unit = t->units[i];
      if (format == 6) {
        unit.lastGlyph = r.u16(u);
        // The value takes whatever the glyph leaves of the unit: a unitSize of 4 gives a 2-byte
        // value, 6 a 4-byte one.
        unit.value = unitValue(r, u + 2, uint32_t(stride - 2));
      } else {
        unit.lastGlyph = r.u16(u);
        unit.firstGlyph = r.u16(u + 2);
        // Format 4 has a fixed 2-byte offset here, and further bytes of a larger unit are skipped
        // by the stride. Format 2 reads its value at the width the unit leaves.
        unit.value = format == 4 ? r.u16(u + 4) : unitValue(r, u + 4, uint32_t(stride - 4));
      }
    }
    *cursor = unitsAt + units * stride;
  }
  return SFNT_OK;
}

// Releases the two arrays but not the record itself, which is embedded in its owner. With the
// pointers cleared, a second call frees nothing.
void ttdumpFreeLookupTable(AatLookupTable* t) {
  if (!t) return;
  std::free(t->header);
  std::free(t->units);
  t->header = nullptr;
  t->units = nullptr;
  t->headerWords = t->nUnits = 0;
}

// index is a position, not a glyph to search for. With format 6 units 10→7 and 20→9, index 1 gives
// 9 and index 20 finds nothing. A miss returns TTDUMP_OK too, so the caller must preset *value to
// tell the two apart.
int ttdumpLookupValue(uint16_t index, const AatLookupTable& t, uint32_t* value) {
  if (!value) return TTDUMP_OK;
  if (t.format == 0 && index < t.headerWords) *value = t.header[index];
  if (t.format == 6 && index < t.nUnits && (t.unitSize == 4 || t.unitSize == 6)) *value = t.units[index].value;
  return TTDUMP_OK;
}

int ttdumpAatLookupTable(TTDumpFile* open, const char* fileName, const AatLookupTable& lookup, uint16_t count) {
  // No font is needed, since only the mort branch for format 6 uses it.
  return listLookup(nullptr, false, open, fileName, lookup, count);
}

int ttdumpMortLookupTable(SfntFont* font, TTDumpFile* open, const char* fileName, const AatLookupTable& lookup,
                          uint16_t count) {
  return listLookup(font, true, open, fileName, lookup, count);
}

// The part offsets count from r's first byte, and an offset of 0 means the part is absent. *out is
// set as soon as the record exists, so later errors hand back a partial record to free. Earlier
// errors leave *out untouched, so the caller must start it as null.
int ttdumpReadStateTable(SfntReader r, AatStateTable** out, uint32_t length) {
  if (!out) return SFNT_ERR_BAD_DATA;
  if (!r.has(0, 8)) return SFNT_ERR_BAD_DATA;
  AatStateTable* s = aatZeroed<AatStateTable>(1);
  if (!s) return SFNT_ERR_NO_MEMORY;
  *out = s;
  s->stateSize = r.u16(0);
  s->classTableOffset = r.u16(2);
  s->stateArrayOffset = r.u16(4);
  s->entryTableOffset = r.u16(6);
  if (s->classTableOffset) {
    const uint64_t at = s->classTableOffset;
    // The order matters: the first test covers the 4-byte header, and only then is the glyph count
    // read from it to check the class bytes, one for each glyph.
    if (!r.has(at, 4) || !r.has(at + 4, r.u16(at + 2))) return SFNT_ERR_BAD_DATA;
    s->classTable = aatZeroed<AatClassTable>(1);
    if (!s->classTable) return SFNT_ERR_NO_MEMORY;
    s->classTable->firstGlyph = r.u16(at);
    s->classTable->classes = aatZeroed<uint8_t>(r.u16(at + 2));
    if (!s->classTable->classes) return SFNT_ERR_NO_MEMORY;
    s->classTable->nGlyphs = r.u16(at + 2);
    r.bytes(at + 4, s->classTable->classes, s->classTable->nGlyphs);
  }
  if (s->stateArrayOffset) {
    // The state array ends at the entry table, or at the caller's end when
    // the entry table does not follow it; a stateSize of 0 has no states.
    const uint32_t end = s->entryTableOffset > s->stateArrayOffset ? s->entryTableOffset : length;
    // A zero stateSize is ruled out before the division, and an end at or before the array before
    // the subtraction. With stateSize 6, the array at 20 and the entry table at 40, the 20 bytes
    // hold 3 states and the last 2 bytes are ignored.
    const uint32_t numStates =
        s->stateSize && end > s->stateArrayOffset ? uint16_t(end - s->stateArrayOffset) / s->stateSize : 0;
    std::printf("numStates: %d\n", numStates);
    if (!r.hasArray(s->stateArrayOffset, numStates, s->stateSize)) return SFNT_ERR_BAD_DATA;
    s->stateArray = aatZeroed<uint8_t>(uint64_t(numStates) * s->stateSize);
    if (!s->stateArray) return SFNT_ERR_NO_MEMORY;
    s->numStates = numStates;
    r.bytes(s->stateArrayOffset, s->stateArray, uint64_t(numStates) * s->stateSize);
  }
  if (s->entryTableOffset) {
    // An entry table that starts at or past length counts as empty. Otherwise the length is
    // rounded down to an even number, and the division below drops a partial entry: 23 bytes
    // report 22 and give 5 entries.
    const uint32_t tableLength = length > s->entryTableOffset ? (length - s->entryTableOffset) & ~1u : 0;
    std::printf("TableLength: %d\n", tableLength);
    const uint32_t n = tableLength / 4;
    if (!r.hasArray(s->entryTableOffset, n, 4)) return SFNT_ERR_BAD_DATA;
    s->entries = aatZeroed<AatStateEntry>(n);
    if (!s->entries) return SFNT_ERR_NO_MEMORY;
    s->numEntries = n;
    for (uint32_t i = 0; i < n; ++i)
      s->entries[i] = {r.u16(s->entryTableOffset + 4ull * i), r.u16(s->entryTableOffset + 4ull * i + 2)};
  }
  return SFNT_OK;
}

// The class codes go before the class table that points to them, and the record goes last. Parts
// that a failed read never made are null, which free accepts.
void ttdumpFreeStateTable(AatStateTable** state) {
  if (!state || !*state) return;
  AatStateTable* s = *state;
  if (s->classTable) std::free(s->classTable->classes);
  std::free(s->classTable);
  std::free(s->stateArray);
  std::free(s->entries);
  std::free(s);
  *state = nullptr;
}

int ttdumpStateTable(TTDumpFile& f, const AatStateTable& s) {
  f.line("   State table header");
  f.line("   ------------------");
  f.newlines();
  f.line("   StateSize:         %6d", s.stateSize);
  f.line("   ClassTable:        %6d", s.classTableOffset);
  f.line("   stateArray:        %6d", s.stateArrayOffset);
  f.line("   entryTable:        %6d", s.entryTableOffset);
  f.newlines();
  if (s.classTableOffset && s.classTable) {
    const AatClassTable& c = *s.classTable;
    f.line("   Class subtable");
    f.line("   --------------");
    f.newlines();
    f.line("   FirstGlyph:        %6d", c.firstGlyph);
    f.line("   NGlyphs:           %6d", c.nGlyphs);
    f.newlines();
    f.line("   ClassArray");
    f.line("   ----------");
    f.newlines();
    f.line("   Class Code Description:");
    f.line("   -----------------------");
    f.line("   0 =        End of text");
    f.line("   1 =        Out of bounds");
    f.line("   2 =        Deleted");
    f.line("   3 =        End of line");
    // Each state row has one byte per class, so stateSize is also the number of classes; a
    // stateSize of 8 prints "4 ->   7".
    f.line("   4 -> %3d = Defined by font developer", s.stateSize - 1);
    f.newlines();
    f.line("   Glyph:                Class Code:");
    f.line("   ---------------------------------");
    f.newlines();
    f.text("   %5d:", c.firstGlyph);
    for (uint32_t i = 0; i < c.nGlyphs; ++i) {
      f.text("%4d  ", c.classes[i]);
      // Starts a new row after ten codes, labelled with the glyph of its first code: with
      // firstGlyph 30 the second row begins at 40.
      if ((i + 1) % 10 == 0) f.text("\n   %5d:", c.firstGlyph + i + 1);
    }
    f.newlines(3);
  }
  if (s.stateArrayOffset && s.numStates) {
    f.line("   StateArray");
    f.line("   ----------");
    f.newlines();
    for (uint32_t i = 0; i < s.numStates; ++i) {
      // The printed offset counts from the start of the state table, as the entries' newState
      // does, so the two can be matched. With the array at 20 and stateSize 6, state 2 is at 32.
      f.line("   %3d. State (%s)\t(Offset = %6d)", i, aatStateName(i), s.stateArrayOffset + i * s.stateSize);
      f.line("   ----------");
      f.newlines();
      f.text("   %5d:", 0);
      for (uint32_t k = 0; k < s.stateSize; ++k) {
        f.text("%4d  ", s.stateArray[i * s.stateSize + k]);
        // A new row label is written only when more classes follow. A stateSize of 10 ends its row
        // with a line break, while 12 starts a second row labelled 10.
        if ((k + 1) % 10 == 0 && k + 1 < s.stateSize) f.text("\n   %5d:", k + 1);
        else if ((k + 1) % 10 == 0) f.newlines();
      }
      f.newlines(3);
    }
  }
  if (s.entryTableOffset) {
    f.line("   Entry Subtable");
    f.line("   --------------");
    f.newlines();
    f.line("   Entry:    Offset:    Action (hex):      Description:");
    f.line("   ----------------------------------------------------");
    f.newlines();
    // The description is a temporary string that lives until the f.line call ends, so its c_str()
    // pointer is valid while the row is formatted.
    for (uint32_t i = 0; i < s.numEntries; ++i)
      f.line("   %6d    %6d        %6x      %s", i, s.entries[i].newState, s.entries[i].flags,
             aatEntryDescription(s.entries[i].flags).c_str());
    f.newlines(3);
  }
  return TTDUMP_OK;
}

const char* ttdumpLookupFormatName(uint16_t format, bool withTrimmed) {
  return lookupFormatName(format, withTrimmed);
}

void ttdumpFeatureName(TTDumpFile& f, uint16_t type, uint16_t setting) {
  // Both numbers come from the font, so both are checked before either array is indexed.
  const bool known = type <= 21 && setting <= 15;
  // Rows shorter than 16 names end in null pointers, which print as "Unknown": type 4 with setting
  // 5 still names the type but not the setting.
  const char* setName = known ? kFeatureSettings[type][setting] : nullptr;
  f.line("   FeatureType:    %8d ('%s')", type, known ? kFeatureTypes[type] : "Unknown");
  f.line("   FeatureSetting: %8d ('%s')", setting, setName ? setName : "Unknown");
}
