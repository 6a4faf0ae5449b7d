// The 'cmap' listing (header, then each subtable's fields and arrays in rows
// of ten) and the code lookups over the raw record: glyph to code and back
// for formats 0, 2, 4 and 12, the variation selectors of format 14, and the
// identification of a glyph that the AAT listings print.
#include "listing/cmaplist.h"

#include <algorithm>

#include "fontlib/basics.h"
#include "fontlib/chafile.h"
#include "fontlib/reader.h"
#include "listing/ttdump.h"

namespace {

// ---- what a raw subtable holds -----------------------------------------------

// The 16-bit words of a format 2, 4 or 6 body: (length - 6) / 2 of them.
struct Words {
  // Null, with count 0, when the body is missing or the length is below 6. The words are used as
  // they stand, without swapping bytes, so the body must already be in the machine's order.
  const uint16_t* data = nullptr;
  uint32_t count = 0;
  explicit Words(const CmapRawSubtable& sub) {
    // Without the length test, length - 6 would wrap to a huge count. A length of 26 gives (26 -
    // 6) / 2 = 10 words.
    if (sub.body && sub.length >= 6) {
      data = static_cast<const uint16_t*>(sub.body);
      count = (sub.length - 6) / 2;
    }
  }
  // Tells a missing word from a stored 0, which the operator below cannot do. Indexes are 64 bits
  // wide so that offsets computed from table values do not wrap before the test.
  bool has(uint64_t i) const { return i < count; }
  // A word past the end reads as 0, so code that reads header fields needs no check of its own.
  uint16_t operator[](uint64_t i) const { return i < count ? data[i] : 0; }
};

// The 32-bit words of a format 12 body: numGroups, then the groups.
struct Groups {
  const uint32_t* data = nullptr;
  // Kept for printing; loops over the groups must use count, which is limited by the length.
  uint32_t stored = 0;  // numGroups as the table gives it
  uint32_t count = 0;   // groups the subtable holds
  explicit Groups(const CmapRawSubtable& sub) {
    // The 16 bytes are the header up to and including numGroups; with fewer, data stays null and
    // both counts 0.
    if (!sub.body || sub.length < 16) return;
    data = static_cast<const uint32_t*>(sub.body);
    stored = data[0];
    // A group takes 12 bytes: a length of 40 holds (40 - 16) / 12 = 2 groups, even if the table
    // claims 5.
    count = std::min<uint32_t>(stored, (sub.length - 16) / 12);
  }
  // The three accessors do not check g, which must be below count. Word 0 is numGroups, so group 1
  // has its start, end and glyph at words 4, 5 and 6.
  uint32_t start(uint32_t g) const { return data[1 + 3 * g]; }
  uint32_t end(uint32_t g) const { return data[2 + 3 * g]; }
  uint32_t glyph(uint32_t g) const { return data[3 + 3 * g]; }
};

// Glyph index bytes of a format 0 body.
uint32_t format0Count(const CmapRawSubtable& sub) {
  // A length of 262 gives the full 256 entries and a length of 100 gives 94. The result is 0 for a
  // missing body, so a loop up to this count does not touch a null pointer.
  return sub.body && sub.length > 6 ? std::min<uint32_t>(256, sub.length - 6) : 0;
}

// The first match in table order wins, so the lookups below ignore a second subtable of the same
// format. A null record or a missing array gives null, which they treat as not found.
const CmapRawSubtable* firstOfFormat(const CmapRawTable* cmap, uint16_t format) {
  for (uint32_t i = 0; cmap && cmap->subtables && i < cmap->numTables; ++i)
    if (cmap->subtables[i].format == format) return &cmap->subtables[i];
  return nullptr;
}

// ---- the listing -----------------------------------------------------------------

// Values in rows of ten, each row opened by the label of its first value
// (base + index); a row that fills up opens the next at once.
template <typename Value>
void rows(TTDumpFile& f, uint32_t count, int32_t base, Value value) {
  // Written even when count is 0, so an empty array still shows its label.
  f.text("   %3d:", base);
  for (uint32_t i = 0; i < count; ++i) {
    f.text(" %6d", value(i));
    // With base 0 and 20 values the labels are 0, 10 and 20, the last with nothing after it. The
    // sum is made in 64 bits so that adding the index cannot overflow on the way.
    if ((i + 1) % 10 == 0) f.text("\n   %3d:", int32_t(base + int64_t(i) + 1));
  }
}

void listFormat0(TTDumpFile& f, const CmapRawSubtable& sub) {
  const auto* bytes = static_cast<const uint8_t*>(sub.body);
  f.line("   GlyphIndexArray:");
  f.line("   ----------------");
  f.newlines();
  // If the body is null the count is 0 and the lambda is not called.
  rows(f, format0Count(sub), 0, [&](uint32_t i) { return int(bytes[i]); });
}

void listFormat2(TTDumpFile& f, const CmapRawSubtable& sub) {
  const Words w(sub);
  f.line("   subHeaderKeys:");
  f.line("   --------------");
  f.newlines();
  // The 256 keys, one per high byte, fill the first words; a short subtable lists those it holds.
  const uint32_t keys = std::min<uint32_t>(256, w.count);
  rows(f, keys, 0, [&](uint32_t i) { return int(w[i]); });
  f.newlines(2);
  f.line("   subHeaders:");
  f.line("   -----------");
  f.newlines();
  uint32_t largest = 0;
  // A key is a byte offset into the subheaders, which take 8 bytes each, so key / 8 is a
  // subheader's index. Keys of 0, 8 and 16 give largest = 2, meaning three subheaders.
  for (uint32_t i = 0; i < keys; ++i) largest = std::max<uint32_t>(largest, w[i] / 8u);
  // Only the subheaders that the subtable holds are listed.
  uint32_t next = 256;
  for (uint32_t k = 0; k <= largest && w.has(next + 3); ++k, next += 4)
    f.line("   %3d. first: %5d, count: %5d, idDelta: %5d, i dRangeOffset: %5d", k, w[next], w[next + 1],
           int16_t(w[next + 2]), w[next + 3]);
  f.newlines();
  f.line("   GlyphIndexArray:");
  f.line("   ----------------");
  f.newlines();
  // next now stands behind the last subheader listed. If the subtable has fewer than 256 words,
  // next lies past its end, and the minimum keeps the subtraction below from wrapping.
  const uint32_t first = std::min(next, w.count);
  rows(f, w.count - first, 0, [&](uint32_t i) { return int(w[first + i]); });
}

void listFormat4(TTDumpFile& f, const CmapRawSubtable& sub) {
  const Words w(sub);
  f.line("   SegCountX2:      %6d", w[0]);
  f.line("   SearchRange:     %6d", w[1]);
  f.line("   EntrySelector:   %6d", w[2]);
  f.line("   RangeShift:      %6d", w[3]);
  f.newlines();
  // The table stores twice the number of segments, so 6 means 3.
  const uint32_t segCount = w[0] / 2u;
  // Each array lists the words the subtable holds of it.
  auto held = [&](uint32_t start) { return start >= w.count ? 0u : std::min(segCount, w.count - start); };
  // The arrays follow the four header words, with one padding word after the end codes. For 3
  // segments they start at words 4, 8, 11 and 14, the padding is word 7 and the glyph array starts
  // at word 17.
  const uint32_t endAt = 4, padAt = endAt + segCount, startAt = padAt + 1, deltaAt = startAt + segCount,
                 rangeAt = deltaAt + segCount, arrayAt = rangeAt + segCount;
  f.line("   EndCount [dec]:");
  f.line("   --------------- ");
  f.newlines();
  rows(f, held(endAt), 0, [&](uint32_t i) { return int(w[endAt + i]); });
  f.newlines(2);
  // Tested so that a subtable cut off before this word does not show a padding of 0 it does not
  // have.
  if (w.has(padAt)) {
    f.line("   ReservedPad:     %6d", w[padAt]);
    f.newlines();
  }
  f.line("   StartCount [dec]:");
  f.line("   -----------------");
  f.newlines();
  rows(f, held(startAt), 0, [&](uint32_t i) { return int(w[startAt + i]); });
  f.newlines(2);
  f.line("   IdDelta:");
  f.line("   --------");
  f.newlines();
  // The delta is shown as a signed number, so the stored word 0xFFE0 prints as -32.
  rows(f, held(deltaAt), 0, [&](uint32_t i) { return int(int16_t(w[deltaAt + i])); });
  f.newlines(2);
  f.line("   RangeOffset:");
  f.line("   ------------");
  f.newlines();
  rows(f, held(rangeAt), 0, [&](uint32_t i) { return int(w[rangeAt + i]); });
  f.newlines(2);
  f.line("   GlyphIndexArray:");
  f.line("   ----------------");
  f.newlines();
  // If the arrays run past the end, this leaves 0 words to list instead of a count that has
  // wrapped.
  const uint32_t first = std::min(arrayAt, w.count);
  rows(f, w.count - first, 0, [&](uint32_t i) { return int(w[first + i]); });
  f.newlines(2);
}

void listFormat6(TTDumpFile& f, const CmapRawSubtable& sub) {
  const Words w(sub);
  const uint16_t firstCode = w[0], entryCount = w[1];
  f.line("   FirstCode:       %6d", firstCode);
  f.line("   EntryCount:      %6d", entryCount);
  f.newlines();
  f.line("   GlyphIdArray:");
  f.line("   -------------");
  f.newlines();
  // The two header words are taken off the count, after a test that they are there, since 1 - 2
  // would wrap.
  const uint32_t held = w.count < 2 ? 0u : std::min<uint32_t>(entryCount, w.count - 2);
  // firstCode as the base makes the row labels character codes: with firstCode 32 the rows open
  // with 32, 42, 52.
  rows(f, held, firstCode, [&](uint32_t i) { return int(w[2 + i]); });
}

void listFormat12(TTDumpFile& f, const CmapRawSubtable& sub) {
  const Groups g(sub);
  f.line("   Length:       %6d", sub.length);
  f.line("   Language:     %6d", sub.language);
  // Prints the stored number, which can be larger than the number of groups listed below when the
  // subtable is too short for it.
  f.line("   NumOfGroups:  %6d", g.stored);
  f.newlines();
  for (uint32_t i = 0; i < g.count; ++i)
    f.line("       group %4d StrtCode: %5x EndCode: %5x StrtGID: %5d (#Glfs %d)", i, g.start(i), g.end(i), g.glyph(i),
           g.end(i) - g.start(i) + 1);
}

void listFormat14(TTDumpFile& f, const CmapRawSubtable& sub) {
  f.line("   CMAP Type 14 found.");
  f.line("   -------------------");
  f.line("   Length (long) :     %6d", sub.length);
  f.line("   NumVarSelectorRecords:     %6d", sub.uvsCount);
  f.newlines();
  for (uint32_t r = 0; r < sub.uvsCount; ++r) {
    const CmapRawUvsRecord& rec = sub.uvsRecords[r];
    f.line("        List of VarSelectorRecord #%d :  ", r);
    f.line("        VarSelector:     %x", rec.varSelector);
    f.line("        defaultUVSOffset:     %d", rec.defaultUVSOffset);
    f.line("        nondefaultUVSOffset:     %d", rec.nonDefaultUVSOffset);
    f.newlines();
    // An offset of 0 means that the record has no such list, so its heading is left out; the same
    // holds for the non-default list below.
    if (rec.defaultUVSOffset) {
      f.line("            Listing of the DefaultUVS follows:");
      f.line("            numUnicodeValueRanges:     %d", rec.numUnicodeValueRanges);
      f.newlines();
      // The count printed is additionalCount as stored, so a range with count 3 covers four
      // characters.
      for (uint32_t k = 0; k < rec.numUnicodeValueRanges; ++k)
        f.line("                #%d startUnicodeValue %x count %d", k, rec.ranges[k].startUnicodeValue,
               rec.ranges[k].additionalCount);
    }
    if (rec.nonDefaultUVSOffset) {
      f.line("            Listing of the NonDefaultUVS follows:");
      f.line("            numUVSMappings:     %d", rec.numUVSMappings);
      for (uint32_t k = 0; k < rec.numUVSMappings; ++k)
        f.line("                #%d unicodeValue %x glyphID %d", k, rec.mappings[k].unicodeValue,
               rec.mappings[k].glyphID);
    }
  }
}

// The length and language lines of a subtable: the 16-bit fields of formats
// 0 to 6 (0 for format 14, whose long fields come in its body), the long
// header fields of formats 8, 10 and 13, the stored word after the format of
// any other.
void lengthAndLanguage(TTDumpFile& f, const CmapRawSubtable& sub) {
  // Starts from the 16-bit fields, which the branches below replace for formats that keep these
  // values elsewhere.
  uint32_t length = sub.length16, language = sub.language16;
  // For these two formats the raw record already has the long header fields, so the body need not
  // be read.
  if (sub.format == 8 || sub.format == 10) {
    length = sub.length;
    language = sub.language;
  } else if (sub.format != 14 && sub.format != 0 && sub.format != 2 && sub.format != 4 && sub.format != 6) {
    // Bodies of these formats are the bytes after the format word.
    SfntReader r(static_cast<const uint8_t*>(sub.body), sub.body ? sub.length - 2 : 0);
    // The body starts after the format word, so the two reserved bytes come first, then the 32-bit
    // length at 2 and the language at 6.
    if (sub.format == 13) {
      length = r.u32(2);
      language = r.u32(6);
    } else {
      length = r.u16(0);
      language = r.u16(2);
    }
  }
  f.line("   Length:          %6d", length);
  f.line("   Version:         %6d", language);
  f.newlines();
}

}  // namespace

// On success the caller owns the record and must release it with SfntCmapFreeRaw.
int ttdumpReadCmap(const uint8_t* data, CmapRawTable** cmap, uint32_t length) {
  return SfntCmapReadRaw(data, cmap, length);
}

int ttdumpCmap(SfntFont* font, const char* fileName) {
  const TDEntry* e = ttdumpFindTable(font, SFNT_TAG('c', 'm', 'a', 'p'));
  if (!e) return TTDUMP_ERR_NO_CMAP;
  CmapRawTable* cmap = nullptr;
  if (const int status = ttdumpReadCmap(e->data, &cmap, e->length)) return status;
  TTDumpFile f(font);
  if (f.open(fileName)) {
    // The record is held by a plain pointer, so this early return has to release it itself.
    SfntCmapFreeRaw(&cmap);
    return TTDUMP_ERR_OPEN;
  }
  f.banner("   * 'cmap' - character to glyph mapping  *");
  f.offsetAndLength(e);
  f.line("   version:       %8d", cmap->version);
  f.line("   numTables:     %8d", cmap->numTables);
  f.newlines();
  for (uint32_t i = 0; i < cmap->numTables; ++i) {
    const CmapRawSubtable& sub = cmap->subtables[i];
    f.newlines();
    f.line("   --------------------");
    f.line("   %d. Table", i + 1);
    f.line("   --------------------");
    f.newlines();
    f.line("   Platform ID:     %6d", sub.platformID);
    f.line("   Encoding ID:     %6d", sub.encodingID);
    f.line("   Format:          %6d", sub.format);
    // Format 12 is left out because listFormat12 prints its own length and language.
    if (sub.format != 12) lengthAndLanguage(f, sub);
    switch (sub.format) {
      case 0: listFormat0(f, sub); break;
      case 2: listFormat2(f, sub); break;
      case 4: listFormat4(f, sub); break;
      case 6: listFormat6(f, sub); break;
      case 12: listFormat12(f, sub); break;
      case 14: listFormat14(f, sub); break;
      default:
        f.line("   Format %d not implemented yet !", sub.format);
        f.newlines();
        break;
    }
    f.newlines(2);
  }
  SfntCmapFreeRaw(&cmap);
  f.newlines();
  return f.close();
}

// ---- lookups -----------------------------------------------------------------------

uint16_t ttdumpGlyphToQD(const CmapRawTable* cmap, uint16_t glyph) {
  const CmapRawSubtable* sub = firstOfFormat(cmap, 0);
  // Format 0 stores a glyph as one byte, so a glyph above 255 cannot occur in it.
  if (!sub || glyph > 255) return 0;
  const auto* bytes = static_cast<const uint8_t*>(sub->body);
  // The lowest code wins if several map to the glyph. A result of 0 also means not found.
  for (uint32_t code = 0, n = format0Count(*sub); code < n; ++code)
    if (bytes[code] == glyph) return uint16_t(code);
  return 0;
}

uint16_t ttdumpQDToGlyph(const CmapRawTable* cmap, uint16_t code) {
  const CmapRawSubtable* sub = firstOfFormat(cmap, 0);
  // Code 0 stands for no code here and gives glyph 0. The count test also covers a missing body,
  // for which the count is 0.
  if (!sub || code == 0 || code >= format0Count(*sub)) return 0;
  return static_cast<const uint8_t*>(sub->body)[code];
}

// Searches format 2 backwards: for each subheader it looks for the glyph in that subheader's part
// of the glyph array, then for a high byte whose key selects the subheader.
uint16_t ttdumpGlyphToSJIS(const CmapRawTable* cmap, uint16_t glyph) {
  const CmapRawSubtable* sub = firstOfFormat(cmap, 2);
  if (!sub) return 0;
  const Words w(*sub);
  const uint32_t keys = std::min<uint32_t>(256, w.count);
  uint32_t largest = 0;
  for (uint32_t i = 0; i < keys; ++i) largest = std::max<uint32_t>(largest, w[i] / 8u);
  for (uint32_t k = 0; k <= largest; ++k) {
    // Subheaders start after the 256 keys and take four words each, so number 1 starts at word
    // 260.
    const uint64_t header = 256 + 4ull * k;
    // Later subheaders lie further on, so once one is not wholly held the search can end.
    if (!w.has(header + 3)) break;
    const uint16_t firstCode = w[header], entryCount = w[header + 1];
    const int16_t idDelta = int16_t(w[header + 2]);
    // The glyph index array starts idRangeOffset bytes after that field.
    const uint64_t array = header + 3 + w[header + 3] / 2u;
    for (uint32_t j = 0; j < entryCount && w.has(array + j); ++j) {
      // An entry of 0 is a code without a glyph, whatever idDelta says.
      if (w[array + j] == 0 || int32_t(w[array + j]) + idDelta != glyph) continue;
      // Turns the subheader back into a high byte. Several high bytes may share one, and the
      // lowest is taken.
      for (uint32_t high = 0; high < keys; ++high) {
        if (w[high] / 8u != k) continue;
        // With high byte 0x81, firstCode 0x40 and j = 2 the code is 0x8142.
        const uint16_t code = uint16_t(high * 256 + ((firstCode + j) & 0xFF));
        // A code of 0 would read as not found, so the search goes on with the next array entry
        // instead.
        if (code) return code;
        break;
      }
    }
  }
  return 0;
}

uint16_t ttdumpSJISToGlyph(const CmapRawTable* cmap, uint16_t code) {
  const CmapRawSubtable* sub = firstOfFormat(cmap, 2);
  if (!sub) return 0;
  const Words w(*sub);
  // A one-byte code such as 0x41 has the high byte 0 and so goes through key 0.
  const uint32_t high = code >> 8, low = code & 0xFF;
  if (!w.has(high)) return 0;
  const uint64_t header = 256 + 4ull * (w[high] / 8u);
  if (!w.has(header + 3)) return 0;
  const uint16_t firstCode = w[header], entryCount = w[header + 1];
  // The test for entryCount 0 is needed: with firstCode 0 as well, 0 + 0 - 1 wraps to the largest
  // 32-bit value and the range test alone would let any low byte pass.
  if (low < firstCode || low > uint32_t(firstCode) + entryCount - 1 || entryCount == 0) return 0;
  // The offset counts bytes from its own word, header + 3. For header 260, an offset of 10 and a
  // low byte 2 above firstCode, the entry is word 263 + 5 + 2 = 270.
  const uint64_t at = header + 3 + w[header + 3] / 2u + (low - firstCode);
  if (!w.has(at) || w[at] == 0) return 0;
  // The cast makes the sum wrap at 65536, which is how a negative delta works: 5 + 0xFFFE gives 3.
  return uint16_t(w[at] + w[header + 2]);
}

namespace {

// The fields of a format 4 subtable, each array clamped to the words held.
struct Format4 {
  // Must stay declared before segCount, because members are initialised in this order and segCount
  // is read from w.
  Words w;
  uint32_t segCount;
  explicit Format4(const CmapRawSubtable& sub) : w(sub), segCount(w[0] / 2u) {}
  // In these accessors 4 skips the header words and 5 also the padding word. i must be below
  // segCount, or the word read belongs to the next array.
  uint16_t end(uint32_t i) const { return w[4 + i]; }
  uint16_t start(uint32_t i) const { return w[5 + segCount + i]; }
  uint16_t delta(uint32_t i) const { return w[5 + 2 * segCount + i]; }
  uint16_t rangeOffset(uint32_t i) const { return w[5 + 3 * segCount + i]; }
  uint64_t arrayStart() const { return 5 + 4ull * segCount; }
};

// Counts the segments whose four fields are all present. With segCount 3 and 16 words, segment 2
// needs word 5 + 9 + 2 = 16, which is missing, while segment 1 needs word 15, so the result is 2.
uint32_t heldSegments(const Format4& t) {
  // The idRangeOffset entry of segment i is the last word it needs.
  uint32_t n = t.segCount;
  while (n && !t.w.has(5 + 3ull * t.segCount + n - 1)) --n;
  return n;
}

}  // namespace

uint16_t ttdumpUnicodeToGlyph4(const CmapRawTable* cmap, uint16_t code) {
  const CmapRawSubtable* sub = firstOfFormat(cmap, 4);
  if (!sub) return 0;
  const Format4 t(*sub);
  // The first segment that contains the code decides the result, even if it gives glyph 0.
  for (uint32_t i = 0, n = heldSegments(t); i < n; ++i) {
    if (t.start(i) > code || t.end(i) < code) continue;
    // Without a range offset the glyph is code plus delta modulo 65536: code 65 with delta 0xFFE0
    // gives 33.
    if (t.rangeOffset(i) == 0) return uint16_t(code + t.delta(i));
    // The offset counts bytes from its own word, 5 + 3 * segCount + i. With 3 segments, i = 1 and
    // an offset of 4, the segment's first code is at word 15 + 2 = 17, the start of the glyph
    // array. A place past the end reads as 0.
    const uint64_t at = 5 + 3ull * t.segCount + i + t.rangeOffset(i) / 2u + (code - t.start(i));
    return t.w[at];
  }
  return 0;
}

uint16_t ttdumpGlyphToUnicode4(const CmapRawTable* cmap, uint16_t glyph) {
  const CmapRawSubtable* sub = firstOfFormat(cmap, 4);
  if (!sub) return 0;
  const Format4 t(*sub);
  const uint32_t segments = heldSegments(t);
  for (uint32_t i = 0; i < segments; ++i) {
    if (t.delta(i) == 0) continue;
    // Undoes the delta modulo 65536: glyph 33 with delta 0xFFE0 gives code 65. The segment's range
    // then decides whether that code belongs to it.
    const uint16_t code = uint16_t(glyph - t.delta(i));
    if (code >= t.start(i) && code <= t.end(i) && code) return code;
  }
  // The glyph's first place in the glyph ID array, mapped back through the
  // segment whose part of the array holds it.
  const uint64_t arrayStart = t.arrayStart();
  // n counts from the start of the glyph ID array, and the search stops at the glyph's first place
  // in it or at the end of the subtable.
  uint64_t n = 0;
  for (;; ++n) {
    if (!t.w.has(arrayStart + n)) return 0;
    if (t.w[arrayStart + n] == glyph) break;
  }
  for (uint32_t i = 0; i < segments; ++i) {
    if (t.rangeOffset(i) == 0) continue;
    // The same place as in ttdumpUnicodeToGlyph4, counted from the start of the glyph array: with
    // 3 segments, i = 1 and an offset of 4, first = 2 + 1 - 3 = 0. It is signed because a small
    // offset can point before the array.
    const int64_t first = int64_t(t.rangeOffset(i) / 2u) + i - t.segCount;
    // For a segment with codes 100 to 109 and first = 0, n = 4 lies inside and gives code 104.
    if (int64_t(n) >= first && int64_t(n) <= first + t.end(i) - t.start(i))
      return uint16_t(t.start(i) + (int64_t(n) - first));
  }
  return 0;
}

uint32_t ttdumpGlyphToUnicode(const CmapRawTable* cmap, uint16_t glyph) {
  const CmapRawSubtable* sub = firstOfFormat(cmap, 12);
  // Format 4 is used just when there is no format 12 subtable; a glyph that format 12 lacks gives
  // 0 without a second try.
  if (!sub) return ttdumpGlyphToUnicode4(cmap, glyph);
  const Groups g(*sub);
  for (uint32_t i = 0; i < g.count; ++i) {
    // Computed in 64 bits so that a group with a high glyph index or a long range cannot wrap and
    // match by chance.
    const uint64_t first = g.glyph(i), last = first + (uint64_t(g.end(i)) - g.start(i));
    // A group whose end lies before its start is passed over. For a group starting at code 0x1F600
    // and glyph 500, glyph 503 gives 0x1F603.
    if (g.end(i) >= g.start(i) && first <= glyph && last >= glyph) return uint32_t(glyph + g.start(i) - first);
  }
  return 0;
}

uint16_t ttdumpUnicodeToGlyph(const CmapRawTable* cmap, uint32_t code) {
  const CmapRawSubtable* sub = firstOfFormat(cmap, 12);
  // Format 4 holds 16-bit codes, so a larger one gives 0 rather than being cut to a different
  // character.
  if (!sub) return code <= 0xFFFF ? ttdumpUnicodeToGlyph4(cmap, uint16_t(code)) : 0;
  const Groups g(*sub);
  for (uint32_t i = 0; i < g.count; ++i)
    if (g.start(i) <= code && g.end(i) >= code) return uint16_t(code + g.glyph(i) - g.start(i));
  return 0;
}

int ttdumpDefaultVariationSelectors(const CmapRawTable* cmap, uint32_t code, uint32_t* selectors, int32_t capacity,
                                    int32_t* count) {
  // Cleared first, so the count is right on any return; it is also updated after each selector
  // stored.
  if (count) *count = 0;
  int32_t n = 0;
  for (uint32_t t = 0; cmap && cmap->subtables && t < cmap->numTables; ++t) {
    const CmapRawSubtable& sub = cmap->subtables[t];
    if (sub.format != 14) continue;
    for (uint32_t r = 0; r < sub.uvsCount; ++r) {
      const CmapRawUvsRecord& rec = sub.uvsRecords[r];
      for (uint32_t k = 0; k < rec.numUnicodeValueRanges; ++k) {
        const uint32_t start = rec.ranges[k].startUnicodeValue;
        // Both ends belong to the range: start 0x4E00 with additionalCount 3 covers 0x4E00 to
        // 0x4E03.
        if (code < start || code > start + rec.ranges[k].additionalCount) continue;
        // Returns 1 when a match has no room, keeping those already stored. A null array counts as
        // no room, but without a match the result is still 0.
        if (n >= capacity || !selectors) return 1;
        selectors[n++] = rec.varSelector;
        if (count) *count = n;
      }
    }
  }
  return 0;
}

// Works like ttdumpDefaultVariationSelectors, but matches single characters and also returns the
// glyph that the selector chooses.
int ttdumpNonDefaultVariations(const CmapRawTable* cmap, uint32_t code, uint32_t* selectors, uint16_t* glyphs,
                               int32_t capacity, int32_t* count) {
  if (count) *count = 0;
  int32_t n = 0;
  for (uint32_t t = 0; cmap && cmap->subtables && t < cmap->numTables; ++t) {
    const CmapRawSubtable& sub = cmap->subtables[t];
    if (sub.format != 14) continue;
    for (uint32_t r = 0; r < sub.uvsCount; ++r) {
      const CmapRawUvsRecord& rec = sub.uvsRecords[r];
      for (uint32_t k = 0; k < rec.numUVSMappings; ++k) {
        if (rec.mappings[k].unicodeValue != code) continue;
        if (n >= capacity || !selectors || !glyphs) return 1;
        selectors[n] = rec.varSelector;
        // Selector and glyph share one index, so n may move on only after both are stored.
        glyphs[n++] = rec.mappings[k].glyphID;
        if (count) *count = n;
      }
    }
  }
  return 0;
}

// ---- identification -----------------------------------------------------------------

namespace {

// The program's character layout table seen through its five numbering
// columns; a lookup gives the value of one column in the one row whose other
// column holds the given value, else 0.
class LayoutColumns {
 public:
  LayoutColumns() : table_(programCharLayoutTable) {
    // Without rows the column indexes stay at -1, and lookup then gives 0 for any request.
    rows_ = table_.lNoOfEntries > 0 && table_.pChaColomn;
    if (!rows_) return;
    vyr_ = CharLayoutFindKey(&table_, "VYRNum");
    qd_ = CharLayoutFindKey(&table_, "QDNum");
    uni_ = CharLayoutFindKey(&table_, "UNINum");
    sjis_ = CharLayoutFindKey(&table_, "SJISNum");
    vyrv_ = CharLayoutFindKey(&table_, "VYRVNum");
    // Needs the VYRNum column and at least one of QDNum and UNINum to translate to or from it.
    usable_ = vyr_ > 0 && (qd_ > 0 || uni_ > 0);
  }
  bool rows() const { return rows_; }
  bool usable() const { return usable_; }
  int32_t vyr() const { return vyr_; }
  int32_t qd() const { return qd_; }
  int32_t uni() const { return uni_; }
  int32_t sjis() const { return sjis_; }
  int32_t vyrv() const { return vyrv_; }

  // Gives 0 for a missing column, an unknown column type, no match or several matches, so callers
  // can test the result for 0 and try another column.
  int32_t lookup(int32_t toKey, int32_t fromKey, int32_t value) const {
    if (toKey < 0 || fromKey < 0) return 0;
    // Search values and results have the columns' own types.
    const int fromType = CharLayoutKeyType(&table_, fromKey), toType = CharLayoutKeyType(&table_, toKey);
    if (fromType == 0 || toType == 0) return 0;
    // The search value is kept in both widths, and the pointer passed on must be to the one that
    // fits the column's type; the same goes for the result arrays.
    int16_t search16 = int16_t(value);
    int32_t search32 = value;
    const void* search = fromType == 1 ? static_cast<const void*>(&search16) : static_cast<const void*>(&search32);
    int16_t found = 0;
    int16_t out16[2] = {0, 0};
    int32_t out32[2] = {0, 0};
    void* out = toType == 1 ? static_cast<void*>(out16) : static_cast<void*>(out32);
    CharLayoutLookup(&table_, fromKey, toKey, search, &found, out, 2);
    // With more than one matching row the answer would be ambiguous, so it counts as not found.
    if (found != 1) return 0;
    return toType == 1 ? int32_t(out16[0]) : out32[0];
  }

 private:
  // A reference to the program's table, not a copy, so the table must outlive this object.
  const CharLayoutTable& table_;
  bool rows_ = false, usable_ = false;
  int32_t vyr_ = -1, qd_ = -1, uni_ = -1, sjis_ = -1, vyrv_ = -1;
};

}  // namespace

// The arguments are both input and output. The first one that is not 0, in the order glyph, vyr,
// qd, uni, sjis, is the key, and others are derived from it; if all five are 0 nothing is looked
// up.
int ttdumpIdentifyGlyph(SfntFont* font, uint16_t* glyphOut, int32_t* vyrOut, int16_t* qdOut, uint16_t* sjisOut,
                        int32_t* uniOut, int32_t* vyrvOut) {
  const LayoutColumns layout;
  const TDEntry* e = ttdumpFindTable(font, SFNT_TAG('c', 'm', 'a', 'p'));
  if (!e) return TTDUMP_ERR_NO_CMAP;
  CmapRawTable* cmap = nullptr;
  // The error returns come before any output is written, so the caller's values stay unchanged.
  if (const int status = ttdumpReadCmap(e->data, &cmap, e->length)) return status;

  // A null pointer counts as 0, so that value is neither used as a key nor written back.
  uint16_t glyph = glyphOut ? *glyphOut : 0, sjis = sjisOut ? *sjisOut : 0;
  int32_t vyr = vyrOut ? *vyrOut : 0, uni = uniOut ? *uniOut : 0, vyrv = vyrvOut ? *vyrvOut : 0;
  int16_t qd = qdOut ? *qdOut : 0;
  const bool usable = layout.usable();

  if (glyph) {
    qd = int16_t(ttdumpGlyphToQD(cmap, glyph));
    sjis = ttdumpGlyphToSJIS(cmap, glyph);
    uni = int32_t(ttdumpGlyphToUnicode(cmap, glyph));
    if (usable) {
      // The columns are tried in the order qd, uni, sjis, and a later one is asked only if vyr is
      // still 0.
      if (qd > 0) vyr = layout.lookup(layout.vyr(), layout.qd(), qd);
      if (!vyr && uni) vyr = layout.lookup(layout.vyr(), layout.uni(), uni);
      if (!vyr && sjis) vyr = layout.lookup(layout.vyr(), layout.sjis(), sjis);
    }
    if (vyr && layout.rows()) vyrv = layout.lookup(layout.vyrv(), layout.vyr(), vyr);
    // The layout table can supply the Unicode value when the cmap has none for the glyph.
    if (!uni && layout.rows()) uni = layout.lookup(layout.uni(), layout.sjis(), sjis);
  } else if (vyr) {
    if (usable) {
      qd = int16_t(layout.lookup(layout.qd(), layout.vyr(), vyr));
      // The Unicode value is fetched just when there is no qd; the glyph lookup below uses it as
      // its second choice.
      if (!qd) uni = layout.lookup(layout.uni(), layout.vyr(), vyr);
    }
    glyph = ttdumpQDToGlyph(cmap, uint16_t(qd));
    if (!glyph && uni) glyph = ttdumpUnicodeToGlyph(cmap, uint32_t(uni));
    if (glyph) {
      sjis = ttdumpGlyphToSJIS(cmap, glyph);
      // Replaces a value from the layout table with the one the cmap gives for the glyph found.
      uni = int32_t(ttdumpGlyphToUnicode(cmap, glyph));
    }
  } else if (qd) {
    if (usable) vyr = layout.lookup(layout.vyr(), layout.qd(), qd);
    glyph = ttdumpQDToGlyph(cmap, uint16_t(qd));
    if (glyph) {
      sjis = ttdumpGlyphToSJIS(cmap, glyph);
      uni = int32_t(ttdumpGlyphToUnicode(cmap, glyph));
    }
  } else if (uni) {
    glyph = ttdumpUnicodeToGlyph(cmap, uint32_t(uni));
    if (glyph) {
      sjis = ttdumpGlyphToSJIS(cmap, glyph);
      // Must come before the vyr lookups below, which fall back on qd when the Unicode column has
      // no match.
      qd = int16_t(ttdumpGlyphToQD(cmap, glyph));
    }
    if (usable) {
      vyr = layout.lookup(layout.vyr(), layout.uni(), uni);
      if (!vyr && qd > 0) vyr = layout.lookup(layout.vyr(), layout.qd(), qd);
    }
  } else if (sjis) {
    glyph = ttdumpSJISToGlyph(cmap, sjis);
    if (glyph) qd = int16_t(ttdumpGlyphToQD(cmap, glyph));
    if (usable) vyr = layout.lookup(layout.vyr(), layout.qd(), qd);
    if (glyph) uni = int32_t(ttdumpGlyphToUnicode(cmap, glyph));
  }
  // The one place that frees the record after a successful parse; the branches above run into it
  // and must not return early.
  SfntCmapFreeRaw(&cmap);

  if (glyphOut) *glyphOut = glyph;
  if (vyrOut) *vyrOut = vyr;
  if (qdOut) *qdOut = qd;
  if (sjisOut) *sjisOut = sjis;
  if (uniOut) *uniOut = uni;
  if (vyrvOut) *vyrvOut = vyrv;
  return TTDUMP_OK;
}
