// Listings of kern (header, subtable headers, format 0 pairs and the format 1
// state table field by field), hdmx (each glyph's width at every device
// record) and LTSH (each glyph's yPels).
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "fontlib/basics.h"
#include "fontlib/kern.h"
#include "fontlib/maxp.h"
#include "fontlib/reader.h"
#include "listing/devparsers.h"
#include "listing/ttdump.h"

namespace {

// The body of one subtable in the file's byte order, as the kern codec
// builds it back: format 1 bodies keep parts in host order in the record.
std::vector<uint8_t> fileBody(const KernTable& table, const KernSubtable& sub) {
  // The codec writes whole tables, so the subtable is wrapped in a table that holds it alone. The
  // table header and subtable header are then cut off: 4 + 6 bytes for version 0, otherwise 8 + 8.
  // A version 0 result of 60 bytes leaves a body of 50. If the codec fails, the body is empty.
  KernSubtable copy = sub;
  KernTable one{table.version, table.minorVersion, 1, &copy};
  uint8_t* bytes = nullptr;
  uint32_t length = 0;
  if (SfntIntExtKern(&one, &bytes, &length) != SFNT_OK) return {};
  const uint32_t skip = table.version == 0 ? 4 + 6 : 8 + 8;
  std::vector<uint8_t> body;
  if (length > skip) body.assign(bytes + skip, bytes + length);
  std::free(bytes);
  return body;
}

// States 0 to 2 have fixed names; higher numbers belong to the font.
const char* stateName(uint32_t state) {
  switch (state) {
    case 0: return "start of text state";
    case 1: return "start of line state";
    case 2: return "in-word state";
    default: return "vendor specific";
  }
}

// Decodes an entry's flag word: the top two bits each add a line, the low 14 bits are the offset.
// 0x8006 gives the push line and offset 6. A word of 0 is reported as no action, without an
// offset.
std::string entryDescription(uint16_t flags) {
  if (!flags) return "- No action";
  std::string text;
  // The 39 spaces bring the next line under the description column, which follows 3 + 6 + 4 + 6 +
  // 8 + 6 + 6 characters in the entry row.
  if (flags & 0x8000) text += "- Push this glyph onto the kerning stack\n" + std::string(39, ' ');
  if (flags & 0x4000) text += "- Don't advance to the next glyph before going to the new state\n" + std::string(38, ' ');
  return text + "- Offset from start of state table = " + std::to_string(flags & 0x3FFF);
}

// A format 1 state table. Offsets and counts that reach past the body list
// only what the body holds; a StateSize of 0 lists no states.
void listStateTable(TTDumpFile& f, const KernTable& table, const KernSubtable& sub) {
  // All offsets below count from the start of this body, behind the subtable header. It starts
  // with five 16-bit words, so the class subtable is read from byte 10: first glyph, glyph count,
  // then one class byte per glyph from byte 14.
  const std::vector<uint8_t> body = fileBody(table, sub);
  SfntReader r(body.data(), body.size());
  const int16_t stateSize = r.s16(0);
  const uint16_t classTable = r.u16(2), stateArray = r.u16(4), entryTable = r.u16(6), valueTable = r.u16(8);
  f.line("   State subtable (Format 1) (Offset = 16)");
  f.line("   ---------------------------------------");
  f.newlines();
  f.line("   StateHeader:");
  f.line("   ------------");
  f.newlines();
  f.line("   StateSize:   %6d", stateSize);
  f.line("   ClassTable:  %6d", classTable);
  f.line("   StateArray:  %6d", stateArray);
  f.line("   EntryTable:  %6d", entryTable);
  f.newlines();
  f.line("   ValueTable:  %6d", valueTable);
  f.newlines();

  const uint16_t firstGlyph = r.u16(10), nGlyphs = r.u16(12);
  f.line("   Class Subtable");
  f.line("   --------------");
  f.newlines();
  f.line("   FirstGlyph:  %6d", firstGlyph);
  f.line("   NGlyphs:     %6d", nGlyphs);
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
  f.line("   4 -> %3d = Defined by font developer", stateSize - 1);
  f.newlines();
  f.line("   Glyph:                Class Code:");
  f.line("   ---------------------------------");
  f.newlines();
  // Limits the count to the class bytes present, because the loop indexes body directly. With 100
  // glyphs declared and a body of 50 bytes, 36 are listed; the size test keeps the subtraction
  // from wrapping.
  const uint32_t classes = body.size() > 14 ? std::min<uint32_t>(nGlyphs, uint32_t(body.size() - 14)) : 0;
  f.text("   %5d:", firstGlyph);
  for (uint32_t i = 0; i < classes; ++i) {
    f.text("%4d  ", body[14 + i]);
    // Each row holds ten classes and is labelled with its first glyph: after ten classes from
    // glyph 36 the next label is 46.
    if ((i + 1) % 10 == 0) f.text("\n   %5d:", firstGlyph + i + 1);
  }
  f.newlines(3);

  // No state count is stored, so it follows from the gap between the arrays: from 30 to 54 with 6
  // bytes per state makes 4 states. The loop below drops states from the end until the last one
  // fits; a 50-byte body leaves 3. Printing relies on this, since it indexes body without further
  // checks.
  uint32_t states = stateSize > 0 && entryTable > stateArray ? (entryTable - stateArray) / uint32_t(stateSize) : 0;
  while (states && !r.has(stateArray + uint64_t(stateSize) * states - stateSize, uint64_t(stateSize))) --states;
  if (states) {
    f.line("   StateArray");
    f.line("   ----------");
    f.newlines();
  }
  for (uint32_t l = 0; l < states; ++l) {
    const uint32_t at = stateArray + uint32_t(stateSize) * l;
    f.line("   %3d. State (%s)\t(Offset = %6d)", l, stateName(l), at);
    f.line("   ----------");
    f.newlines();
    f.text("   %5d:", 0);
    for (int k = 0; k < stateSize; ++k) {
      f.text("%4d  ", body[at + k]);
      // A new row label is started just when more classes follow. A state of 12 classes gets a
      // second row labelled 10, while one of exactly 10 ends its line here.
      if ((k + 1) % 10 == 0 && k + 1 < stateSize) f.text("\n   %5d:", k + 1);
      else if ((k + 1) % 10 == 0) f.newlines();
    }
    f.newlines(3);
  }

  f.line("   Entry Subtable");
  f.line("   --------------");
  f.newlines();
  f.line("   Entry:    Offset:    Action (hex):      Description:");
  f.line("   ----------------------------------------------------");
  f.newlines();
  // The entry table is taken to run up to the value table, 4 bytes per entry: from 54 to 70 there
  // are 4 entries. If the value table does not lie behind it, none are listed. The loop also stops
  // at the first entry that the body does not hold in full.
  const uint32_t entries = valueTable > entryTable ? (valueTable - entryTable) / 4u : 0;
  for (uint32_t j = 0; j < entries && r.has(entryTable + 4ull * j, 4); ++j) {
    const uint16_t newState = r.u16(entryTable + 4ull * j), flags = r.u16(entryTable + 4ull * j + 2);
    f.line("   %6d    %6d        %6x      %s", j, newState, flags, entryDescription(flags).c_str());
  }
  f.newlines(3);

  // The subtable's length includes its header, so the values fill what remains behind header and
  // valueTable. Signed 64-bit arithmetic lets a length that is too small come out negative and
  // count as 0. For version 0, length 81 and valueTable 70 the room is 5 bytes, rounded down to 4,
  // or two values.
  const uint32_t header = table.version == 0 ? 6 : 8;
  const int64_t room = int64_t(sub.length) - header - valueTable;
  uint64_t size = room > 0 ? uint64_t(room) & ~uint64_t(1) : 0;
  // The declared length may exceed the body, so the size is cut to the whole words present: 4
  // bytes at offset 70 in a body of 72 become 2. A value table that starts at or past the end
  // gives 0, and its heading is left out too.
  if (valueTable + size > body.size()) size = valueTable < body.size() ? (body.size() - valueTable) & ~size_t(1) : 0;
  if (!size) return;
  f.line("   Value Table (Offset = %d)", valueTable);
  f.line("   -----------");
  f.newlines();
  f.line("   action:    value (hex):    value (dec):");
  f.line("   ---------------------------------------");
  f.newlines();
  for (uint32_t k = 0; k < size / 2; ++k) {
    const uint16_t word = r.u16(valueTable + 2ull * k);
    // Shows the same word twice, as raw hex and as a signed number: 0xFFEC is listed as ffec and
    // -20.
    f.line("   %6d       %6x             %6d", k, word, int16_t(word));
  }
}

// Both accessors may yield null, so the header fields then print as 0 and no pairs are listed,
// while the headings still appear.
void listPairs(TTDumpFile& f, const KernSubtable& sub) {
  const KernFormat0* head = SfntKernFormat0(&sub);
  const KernPair* pairs = SfntKernPairs(&sub);
  f.line("   Kerning pairs subtable (Format 0)");
  f.line("   ---------------------------------");
  f.newlines();
  f.line("   NPairs:         %6d", head ? head->nPairs : 0);
  f.line("   SearchRange:    %6d", head ? head->searchRange : 0);
  f.line("   EntrySelector:  %6d", head ? head->entrySelector : 0);
  f.line("   RangeShift:     %6d", head ? head->rangeShift : 0);
  f.newlines();
  f.line("   pair:  left Index:  right Index:  value:");
  f.line("   ----------------------------------------");
  for (uint32_t j = 0; head && pairs && j < head->nPairs; ++j)
    f.line("%6d     %6d     %6d        %6d", j, pairs[j].left, pairs[j].right, pairs[j].value);
  f.newlines(2);
}

}  // namespace

// Parses the table before opening the listing, so a parse error is returned without a file being
// opened. Each subtable gets its header fields, then a body chosen by its format; formats other
// than 0 and 1 get a single line in place of a body.
int ttdumpKern(SfntFont* font, const char* fileName) {
  const TDEntry* e = ttdumpFindTable(font, SFNT_TAG('k', 'e', 'r', 'n'));
  if (!e) return TTDUMP_ERR_NO_KERN;
  KernTable* kern = nullptr;
  if (const int status = SfntExtIntKern(e->data, &kern, e->length)) return status;
  TTDumpFile f(font);
  if (f.open(fileName)) {
    SfntFreeKern(&kern);
    return TTDUMP_ERR_OPEN;
  }
  f.banner("   ******** 'kern' - kerning table ********");
  f.offsetAndLength(e);
  f.line("   Kerning table header");
  f.line("   --------------------");
  f.newlines();
  f.line("   Version:  %6d", kern->version);
  f.line("   NTables:  %6d", kern->nTables);
  f.newlines();
  for (uint32_t i = 0; i < kern->nTables; ++i) {
    const KernSubtable& sub = kern->subtables[i];
    f.line("   %3d. Kerning Subtable:", i + 1);
    f.line("   ----------------------");
    f.newlines();
    f.line("   Kerning table subtable header");
    f.line("   -----------------------------");
    f.newlines();
    f.line("   Format:         %6d", sub.format);
    f.line("   Version:        %6d", sub.version);
    f.line("   Length:         %6d", sub.length);
    f.line("   Coverage (hex): %6x", sub.coverage);
    // Printed for version 1 alone; the longer subtable header that fileBody skips goes with the
    // same distinction.
    if (kern->version == 1) f.line("   TupleIndex:     %6d", sub.tupleIndex);
    f.newlines();
    if (sub.format == 0)
      listPairs(f, sub);
    else if (sub.format == 1)
      listStateTable(f, *kern, sub);
    else
      f.line("   Kerning Table Format %d not implemented yet", sub.format);
  }
  SfntFreeKern(&kern);
  return f.close();
}

// The reader needs the glyph count from maxp, so maxp is looked up and parsed first: a font
// without either table reports TTDUMP_ERR_NO_MAXP. A failed read may leave a partial hdmx record,
// which is freed before the status is returned.
int ttdumpHdmx(SfntFont* font, const char* fileName) {
  const TDEntry* maxpEntry = ttdumpFindTable(font, SFNT_TAG('m', 'a', 'x', 'p'));
  if (!maxpEntry) return TTDUMP_ERR_NO_MAXP;
  MaxpTable* maxp = nullptr;
  if (const int status = SfntExtIntMaxp(maxpEntry->data, &maxp, maxpEntry->length)) return status;
  // Copied out because maxp is freed before hdmx is read.
  const uint16_t numGlyphs = maxp->numGlyphs;
  SfntFreeMaxp(&maxp);
  const TDEntry* e = ttdumpFindTable(font, SFNT_TAG('h', 'd', 'm', 'x'));
  if (!e) return TTDUMP_ERR_NO_HDMX;
  HdmxTable* hdmx = nullptr;
  if (const int status = ttdumpReadHdmx(e->data, &hdmx, numGlyphs, e->length)) {
    ttdumpFreeHdmx(&hdmx);
    return status;
  }
  TTDumpFile f(font);
  if (f.open(fileName)) {
    ttdumpFreeHdmx(&hdmx);
    return TTDUMP_ERR_OPEN;
  }
  f.banner("   ** 'hdmx' - horizontal device metrics **");
  f.offsetAndLength(e);
  f.line("   Version:                    %6d", hdmx->version);
  f.line("   Number of device records:   %6d", hdmx->numRecords);
  f.line("   Size of each device record: %6d", hdmx->sizeDeviceRecord);
  f.newlines();
  f.line("   Pixel Size:    Maximum Width:");
  f.line("   -----------------------------");
  for (uint32_t i = 0; i < hdmx->numRecords; ++i)
    f.line("   %3d            %3d", hdmx->records[i].pixelSize, hdmx->records[i].maxWidth);
  f.newlines(2);
  f.line("   Glyph Index:  Advance Widths:");
  f.line("   -------------------------------");
  // The widths are stored per device record but listed per glyph, so the loops run glyph first:
  // the row of glyph g takes widths[g] from each record, in the order of the pixel sizes above.
  for (uint32_t g = 0; g < hdmx->numGlyphs; ++g) {
    f.text("   %3d        ", g);
    for (uint32_t i = 0; i < hdmx->numRecords; ++i) {
      f.text("%4d", hdmx->records[i].widths[g]);
      // More than 16 records break the glyph's line after every 16th width.
      if (hdmx->numRecords > 16 && (i + 1) % 16 == 0) f.text("\n              ");
    }
    f.newlines();
  }
  ttdumpFreeHdmx(&hdmx);
  f.newlines();
  return f.close();
}

// Works without maxp, as the glyph count comes from the table itself. The record is freed on each
// way out after the read.
int ttdumpLTSH(SfntFont* font, const char* fileName) {
  const TDEntry* e = ttdumpFindTable(font, SFNT_TAG('L', 'T', 'S', 'H'));
  if (!e) return TTDUMP_ERR_NO_LTSH;
  LtshTable* ltsh = nullptr;
  if (const int status = ttdumpReadLTSH(e->data, &ltsh, e->length)) {
    ttdumpFreeLTSH(&ltsh);
    return status;
  }
  TTDumpFile f(font);
  if (f.open(fileName)) {
    ttdumpFreeLTSH(&ltsh);
    return TTDUMP_ERR_OPEN;
  }
  f.banner("   ****** 'LTSH' - Linear Threshold *******");
  f.offsetAndLength(e);
  f.line("   version:       %8d", ltsh->version);
  f.line("   numTables:     %8d", ltsh->numGlyphs);
  f.newlines();
  f.line("   Glyph Index:    Vertical pel height:");
  f.line("   ------------------------------------");
  f.text("   %5d:          ", 0);
  for (uint32_t g = 0; g < ltsh->numGlyphs; ++g) {
    f.text("%5d", ltsh->yPels[g]);
    // Starts a row after every tenth glyph, labelled with the next glyph index. A count that is a
    // multiple of ten therefore ends with a label that has no values.
    if ((g + 1) % 10 == 0) f.text("\n   %5d:          ", g + 1);
  }
  f.newlines();
  ttdumpFreeLTSH(&ltsh);
  f.newlines();
  return f.close();
}
