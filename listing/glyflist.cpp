// The 'glyf' listings: the short character listing (one row per glyph from
// cmap, head, hhea, maxp, hmtx, loca and glyf), the listing of one glyph
// with its instructions, components and absolute coordinates, and the
// outline decoding. Every read stays inside loca and glyf: glyph data
// outside them read as an empty glyph.
#include "listing/glyflist.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

#include "fontlib/basics.h"
#include "fontlib/head.h"
#include "fontlib/hhea.h"
#include "fontlib/hmtx.h"
#include "fontlib/maxp.h"
#include "fontlib/owner.h"
#include "fontlib/reader.h"
#include "fontlib/ttinstr.h"
#include "listing/cmaplist.h"

namespace {

// Most pushed values one glyph's instruction listing holds.
constexpr uint32_t kGlyphPushedValues = 2048;

// Parses the whole head table for one field and frees it again. On failure *format keeps its
// value, and the status tells a missing table from one that the parser refused.
int glyfLocFormat(SfntFont* font, int16_t* format) {
  const TDEntry* e = ttdumpFindTable(font, SFNT_TAG('h', 'e', 'a', 'd'));
  if (!e) return TTDUMP_ERR_NO_HEAD;
  HeadTable* head = nullptr;
  if (const int status = SfntExtIntHead(e->data, &head, e->length)) return status;
  *format = head->indexToLocFormat;
  SfntFreeHead(&head);
  return TTDUMP_OK;
}

int glyfNumGlyphs(SfntFont* font, uint16_t* numGlyphs) {
  const TDEntry* e = ttdumpFindTable(font, SFNT_TAG('m', 'a', 'x', 'p'));
  if (!e) return TTDUMP_ERR_NO_MAXP;
  MaxpTable* maxp = nullptr;
  if (const int status = SfntExtIntMaxp(e->data, &maxp, e->length)) return status;
  *numGlyphs = maxp->numGlyphs;
  SfntFreeMaxp(&maxp);
  return TTDUMP_OK;
}

// head's loca format, then the loca and glyf entries: 0, 3, 4, 8 or head's
// parse status.
int glyfTables(SfntFont* font, TTDumpGlyfTables* t) {
  if (const int status = glyfLocFormat(font, &t->indexToLocFormat)) return status;
  const TDEntry* loca = ttdumpFindTable(font, SFNT_TAG('l', 'o', 'c', 'a'));
  if (!loca) return TTDUMP_ERR_NO_LOCA;
  const TDEntry* glyf = ttdumpFindTable(font, SFNT_TAG('g', 'l', 'y', 'f'));
  if (!glyf) return TTDUMP_ERR_NO_GLYF;
  t->loca = loca->data;
  t->locaLength = loca->length;
  t->glyf = glyf->data;
  t->glyfLength = glyf->length;
  return TTDUMP_OK;
}

// The instruction stream in five columns of 14, each mnemonic followed by
// the values it pushed, last first. Values go into one array per glyph.
void listInstructions(const uint8_t* code, uint64_t length, std::vector<int32_t>& values, uint32_t& count,
                      TTDumpFile& f) {
  // The three blanks count as columns, so a row starts at 3; five items bring it to 3 + 5 * 14 =
  // 73, past 70, and a new row begins, while four reach only 59.
  f.text("   ");
  int column = 3;
  // Items right-aligned in 14 columns.
  auto item = [&](const char* text, size_t length) {
    static const char kBlanks[] = "              ";
    if (length < 14) f.raw(kBlanks, 14 - length);
    f.raw(text, length);
    column += 14;
    if (column > 70) {
      f.text("\n   ");
      column = 3;
    }
  };
  const uint8_t* at = code;
  const uint8_t* end = code + length;
  while (at < end) {
    // Values of earlier instructions stay in the array, so before marks where this one's begin.
    // The loop relies on SfntDecodeInstruction to move at forward.
    const uint32_t before = count;
    const char* mnemonic = SfntDecodeInstruction(&at, end, values.data(), &count, kGlyphPushedValues);
    item(mnemonic, std::strlen(mnemonic));
    for (uint32_t k = count; k-- > before;) {
      char number[16];
      const auto end = std::to_chars(number, number + sizeof number, values[k]).ptr;
      item(number, size_t(end - number));
    }
  }
}

// The entry of point p of the part [begin, end): point p of contour c stands
// at entry begin + p + c. -1 when the part has no such point.
int64_t entryOfPoint(const TTDumpOutline& o, size_t begin, size_t end, int64_t p) {
  // With a first contour of four points, entries 0 to 4 belong to it and the second starts at 5.
  // Point 5 is then found at 5 + (5 - 4) = 6. A negative p fails the range test and ends in -1.
  int64_t points = 0;
  for (size_t s = begin; s < end;) {
    size_t next = s + 1;
    while (next < end && o.labels[next] != TTDUMP_START_POINT) ++next;
    const int64_t inContour = int64_t(next - s) - 1;
    if (p >= points && p < points + inContour) return int64_t(s) + (p - points);
    points += inContour;
    s = next;
  }
  return -1;
}

const char* labelText(int16_t label) {
  switch (label) {
    case TTDUMP_START_POINT: return "START_POINT  ";
    case TTDUMP_CORNER_POINT: return "CORNER_POINT ";
    default: return "CURVE_POINT  ";
  }
}

// A coordinate as "%8.2f" writes it. Coordinates are sums of whole font
// units, so the common case is written without the slow float formatting.
const char* coordinate(float value, char text[32]) {
  const long whole = long(value);
  if (float(whole) != value || whole > 99999999 || whole < -9999999) {
    std::snprintf(text, 32, "%8.2f", double(value));
    return text;
  }
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, whole).ptr;
  const size_t n = size_t(end - digits);
  // The three characters of ".00" count towards the width of 8: 12 has two digits and gets 3
  // blanks, and a number that is already wider gets none.
  const size_t pad = n + 3 < 8 ? 8 - (n + 3) : 0;
  std::memset(text, ' ', pad);
  std::memcpy(text + pad, digits, n);
  std::memcpy(text + pad + n, ".00", 4);
  return text;
}

void listCoordinates(const TTDumpOutline& o, TTDumpFile& f) {
  f.newlines();
  f.line("   -------------------------------");
  f.line("   Absolute Character Coordinates:");
  f.line("   -------------------------------");
  f.newlines();
  f.line("   Index:      Label:                X:           Y:");
  f.line("   -----------------------------------------------------");
  f.newlines();
  int contour = 1;
  f.line("   %3d. Contour:", contour);
  f.line("   -------------");
  // The last entry is the closing copy of the last contour and is not listed. An empty outline
  // gives 0 rather than wrapping, so only the headings appear.
  const size_t last = o.size() ? o.size() - 1 : 0;
  for (size_t i = 0; i < last; ++i) {
    // An entry just before a start point is the closing copy of its contour, so it is skipped and
    // the new contour's heading goes out before its first point.
    if (i != 0 && o.labels[i + 1] == TTDUMP_START_POINT) {
      ++i;  // past the closing copy
      ++contour;
      f.newlines();
      f.line("   %3d. Contour:", contour);
      f.line("   -------------");
    }
    // "   %4d          %s    %8.2f    %8.2f", put together without printf:
    // whole glyph sets list hundreds of thousands of these lines.
    char x[32], y[32], number[24];
    // One closing copy was passed for each earlier contour, and subtracting them turns the entry
    // into a point number: entry 5 in contour 2 is point 4. This undoes the mapping in
    // entryOfPoint.
    const auto end = std::to_chars(number, number + sizeof number, int(i) - (contour - 1)).ptr;
    std::string line = "   ";
    line.append(end - number < 4 ? size_t(4 - (end - number)) : 0, ' ');
    line.append(number, end);
    line += "          ";
    line += labelText(o.labels[i]);
    line += "    ";
    line += coordinate(o.x[i], x);
    line += "    ";
    line += coordinate(o.y[i], y);
    line += '\n';
    f.raw(line.data(), line.size());
  }
}

}  // namespace

// False means that loca has no pair of offsets for the index. Offsets that run backwards or past
// glyf give true with size 0, so callers test the size to find an empty glyph.
bool TTDumpGlyfTables::glyph(uint32_t index, const uint8_t** data, uint64_t* size) const {
  *data = glyf;
  *size = 0;
  if (uint64_t(index) + 1 >= entries()) return false;
  SfntReader r(loca, locaLength);
  uint64_t start, end;
  // Format 1 holds byte offsets in 32 bits; other values are read as 16-bit offsets in units of
  // two bytes. Glyph 3 with the words 50 and 80 at bytes 6 and 8 spans 100 to 160, 60 bytes.
  if (indexToLocFormat == 1) {
    start = r.u32(4ull * index);
    end = r.u32(4ull * index + 4);
  } else {
    start = 2ull * r.u16(2ull * index);
    end = 2ull * r.u16(2ull * index + 2);
  }
  if (!r.ok() || end < start || end > glyfLength) return true;
  *data = glyf + start;
  *size = end - start;
  return true;
}

int btest(long value, long bit) {
  if (bit < 0 || bit > 15) {
    std::printf("btest : Bad bitnumber : %ld\n", bit);
    return 0;
  }
  return (value >> bit) & 1;
}

// Appends the contours of a simple glyph to o and returns the number of entries added, closing
// copies included. Empty, composite and truncated glyphs give 0, and since o is written only after
// the flags and coordinates are decoded, such a failure leaves it unchanged.
int ttdumpReadGlyphOutline(const uint8_t* data, uint64_t size, TTDumpOutline& o) {
  SfntReader r(data, size);
  const int16_t contours = r.s16(0);
  if (!r.ok() || contours <= 0) return 0;
  const uint64_t endsAt = 10;
  if (!r.hasArray(endsAt, uint64_t(contours), 2)) return 0;
  std::vector<uint16_t> ends(static_cast<size_t>(contours));
  for (int c = 0; c < contours; ++c) ends[size_t(c)] = r.u16(endsAt + 2ull * c);
  const uint32_t points = uint32_t(ends.back()) + 1;
  uint64_t at = endsAt + 2ull * contours;
  // Steps over the length word and the instructions: with two contours the length is at 14, and 5
  // bytes of instructions put the flags at 14 + 2 + 5 = 21.
  at += 2 + r.u16(at);
  // Flags, with repeats.
  std::vector<uint8_t> flags;
  flags.reserve(points);
  while (flags.size() < points) {
    if (!r.has(at, 1)) return 0;
    const uint8_t flag = r.u8(at++);
    flags.push_back(flag);
    // Bit 3 says that the next byte counts further copies, so a flag with a 3 behind it stands for
    // four points. Repeats beyond the number of points are dropped.
    if (btest(flag, 3)) {
      if (!r.has(at, 1)) return 0;
      for (uint32_t n = r.u8(at++); n > 0 && flags.size() < points; --n) flags.push_back(flag);
    }
  }
  std::vector<float> xs(points), ys(points);
  for (int axis = 0; axis < 2; ++axis) {
    const int shortBit = axis == 0 ? 1 : 2, sameBit = axis == 0 ? 4 : 5;
    std::vector<float>& v = axis == 0 ? xs : ys;
    int32_t value = 0;
    for (uint32_t p = 0; p < points; ++p) {
      // The second bit has two meanings. For a one-byte delta it is the sign: 20 with the bit
      // clear takes 100 to 80. Without a short delta, a set bit means that the value stays and no
      // byte is read, and a clear one that a signed 16-bit delta follows.
      if (btest(flags[p], shortBit)) {
        if (!r.has(at, 1)) return 0;
        const int32_t d = r.u8(at++);
        value += btest(flags[p], sameBit) ? d : -d;
      } else if (!btest(flags[p], sameBit)) {
        if (!r.has(at, 2)) return 0;
        value += r.s16(at);
        at += 2;
      }
      v[p] = float(value);
    }
  }
  // Per contour: the start entry, its further points, the closing copy.
  const size_t before = o.size();
  uint32_t first = 0;
  for (int c = 0; c < contours; ++c) {
    const uint32_t last = ends[size_t(c)];
    // End points that go backwards or past the last point stop the copying, and the contours
    // before them are kept: with ends 3, 9 and 6 there are 7 points, and only the first contour is
    // added.
    if (last < first || last >= points) break;
    for (uint32_t p = first; p <= last; ++p) {
      o.flags.push_back(flags[p]);
      o.labels.push_back(p == first ? int16_t(TTDUMP_START_POINT)
                                    : int16_t(btest(flags[p], 0) ? TTDUMP_CORNER_POINT : TTDUMP_CURVE_POINT));
      o.x.push_back(xs[p]);
      o.y.push_back(ys[p]);
    }
    o.flags.push_back(flags[first]);
    // The copy is labelled by its flag and not as a start, because entryOfPoint and
    // listCoordinates find contours by their start labels.
    o.labels.push_back(int16_t(btest(flags[first], 0) ? TTDUMP_CORNER_POINT : TTDUMP_CURVE_POINT));
    o.x.push_back(xs[first]);
    o.y.push_back(ys[first]);
    first = last + 1;
  }
  return int(o.size() - before);
}

// Lists simple glyphs as well as composite ones: a contour count of zero or more takes the first
// branch. Both branches fill outline, which is listed at the end, and share the array of pushed
// values.
int ttdumpCompositeGlyph(const TTDumpGlyfTables& tables, const uint8_t* data, uint64_t size, TTDumpFile& f) {
  SfntReader r(data, size);
  const int16_t contours = r.s16(0);
  std::vector<int32_t> values(kGlyphPushedValues);
  uint32_t pushed = 0;
  TTDumpOutline outline;
  if (contours >= 0) {
    for (int c = 0; c < contours; ++c) f.line("   EndPtsOfContours[%6d]:  %6d", c, r.s16(10 + 2ull * c));
    f.newlines();
    const uint64_t lengthAt = 10 + 2ull * uint64_t(contours);
    const int16_t length = r.s16(lengthAt);
    f.line("   InstructionLength [bytes]: %6d", length);
    f.newlines();
    f.line("   Instructions:");
    f.line("   -------------");
    f.newlines();
    // The bytes listed are cut to what the glyph holds: a length of 40 with 25 bytes left lists
    // 25, though 40 was printed. The check before the subtraction keeps it from wrapping when the
    // glyph ends earlier.
    const uint64_t held = r.has(lengthAt + 2, 0) ? std::min<uint64_t>(uint16_t(length), size - (lengthAt + 2)) : 0;
    listInstructions(data + std::min(lengthAt + 2, size), held, values, pushed, f);
    f.newlines(2);
    ttdumpReadGlyphOutline(data, size, outline);
  } else {
    f.line("   Composite character");
    f.line("   -------------------");
    f.newlines();
    uint64_t at = 10;
    // Bit 0x20 says that another component follows; setting it here lets the loop read the first.
    uint16_t flags = 0x20;
    while ((flags & 0x20) && r.has(at, 4)) {
      flags = r.u16(at);
      const uint16_t index = r.u16(at + 2);
      at += 4;
      int32_t arg1, arg2;
      if (flags & 0x01) {
        arg1 = r.s16(at);
        arg2 = r.s16(at + 2);
        at += 4;
      } else {
        arg1 = r.s8(at);
        arg2 = r.s8(at + 1);
        at += 2;
      }
      f.line("   Flags[hex]:           %6x", flags);
      f.line("   Index:                %6d", index);
      f.line("   Argument 1:           %6d", arg1);
      f.line("   Argument 2:           %6d", arg2);
      f.newlines();
      f.line(flags & 0x02 ? "   Arguments are values !" : "   Arguments are points !");
      f.newlines();
      if (flags & 0x200) {
        f.line("   Use metrics of index: %6d", index);
        f.newlines();
      }
      // Only the kind of scaling is listed. Its 2, 4 or 8 bytes are stepped over so that at
      // reaches the next component or the instruction length.
      if (flags & 0x08) {
        f.line("   Scale this part !");
        f.newlines();
        at += 2;
      } else if (flags & 0x40) {
        f.line("   Scale this part in x and y !");
        f.newlines();
        at += 4;
      } else if (flags & 0x80) {
        f.line("   Use 2x2 matrix for this part !");
        f.newlines();
        at += 8;
      }
      // The component's points, placed by values or by matching points; an
      // empty or composite component adds none, and a point argument that
      // matches no point leaves the component where it is.
      const size_t m = outline.size();
      const uint8_t* part = nullptr;
      uint64_t partSize = 0;
      tables.glyph(index, &part, &partSize);
      if (!ttdumpReadGlyphOutline(part, partSize, outline)) continue;
      float dx = 0, dy = 0;
      if (flags & 0x02) {
        dx = float(arg1);
        dy = float(arg2);
      } else if (m > 0) {
        // The first argument counts points among the components placed so far, the second among
        // the new one's own. If they lie at (300, 200) and (50, 0), the component moves by (250,
        // 200) and the points meet.
        const int64_t base = entryOfPoint(outline, 0, m, arg1);
        const int64_t own = entryOfPoint(outline, m, outline.size(), arg2);
        if (base >= 0 && own >= 0) {
          dx = outline.x[size_t(base)] - outline.x[size_t(own)];
          dy = outline.y[size_t(base)] - outline.y[size_t(own)];
        }
      }
      for (size_t e = m; e < outline.size(); ++e) {
        outline.x[e] += dx;
        outline.y[e] += dy;
      }
    }
    // These are the flags of the last component read, and at stands just behind it, where the
    // instructions begin with their length.
    if (flags & 0x100) {
      const uint16_t length = r.u16(at);
      f.newlines();
      f.line("   InstructionLength [bytes]: %6d", int16_t(length));
      f.newlines();
      f.line("   Instructions:");
      f.line("   -------------");
      f.newlines();
      const uint64_t held = r.has(at + 2, 0) ? std::min<uint64_t>(length, size - (at + 2)) : 0;
      listInstructions(data + std::min(at + 2, size), held, values, pushed, f);
    }
  }
  listCoordinates(outline, f);
  return TTDUMP_OK;
}

namespace {

// The banner and body of one glyph whose index the tables hold.
void listGlyph(const TTDumpGlyfTables& tables, uint32_t glyph, TTDumpFile& f) {
  const uint8_t* data = nullptr;
  uint64_t size = 0;
  tables.glyph(glyph, &data, &size);
  if (size == 0) {
    f.line("%s", TTDUMP_STAR_LINE);
    f.line("   ******* glyph [%6d] is empty ********", glyph);
    f.line("%s", TTDUMP_STAR_LINE);
    f.newlines(2);
    return;
  }
  f.newlines();
  f.line("%s", TTDUMP_STAR_LINE);
  f.line("   ************ glyph [%6d] ************", glyph);
  f.line("%s", TTDUMP_STAR_LINE);
  f.newlines();
  ttdumpCompositeGlyph(tables, data, size, f);
  f.newlines(3);
}

}  // namespace

int ttdumpGlyph(SfntFont* font, const char* fileName, uint32_t glyph) {
  TTDumpGlyfTables tables;
  if (const int status = glyfTables(font, &tables)) return status;
  uint16_t numGlyphs = 0;
  const bool counted = glyfNumGlyphs(font, &numGlyphs) == TTDUMP_OK;
  // Refused before the file is opened, so an index out of range leaves the file alone and returns
  // 1.
  if ((counted && glyph >= numGlyphs) || uint64_t(glyph) + 1 >= tables.entries()) return 1;
  TTDumpFile f(font);
  if (f.open(fileName)) return TTDUMP_ERR_OPEN;
  listGlyph(tables, glyph, f);
  return f.close();
}

int ttdumpAllGlyphs(SfntFont* font, const char* fileName) {
  TTDumpFile f(font);
  if (f.open(fileName)) return TTDUMP_ERR_OPEN;
  uint16_t numGlyphs = 0;
  if (const int status = glyfNumGlyphs(font, &numGlyphs)) return status;
  f.line("%s", TTDUMP_STAR_LINE);
  f.line("   ********* List of all Glyphs ***********");
  f.line("%s", TTDUMP_STAR_LINE);
  f.newlines();
  // The glyphs follow in the same file as ttdumpGlyph would append them, the
  // tables found once; a glyph ttdumpGlyph refuses is left out.
  TTDumpGlyfTables tables;
  // If a table is missing, the listing keeps just its heading and the result is that of closing
  // the file.
  if (glyfTables(font, &tables) == TTDUMP_OK)
    for (uint32_t g = 0; g < numGlyphs && uint64_t(g) + 1 < tables.entries() && !f.full(); ++g) listGlyph(tables, g, f);
  return f.close();
}

int ttdumpShortCharacterListing(SfntFont* font, const char* fileName) {
  SfntOwner<CmapRawTable, SfntCmapFreeRaw> cmap;
  bool format4 = false;
  // cmap is optional: without one the Unicode column shows 0. A cmap that cannot be read does end
  // the listing.
  if (const TDEntry* e = ttdumpFindTable(font, SFNT_TAG('c', 'm', 'a', 'p'))) {
    if (const int status = ttdumpReadCmap(e->data, cmap.out(), e->length)) return status;
    for (uint32_t i = 0; i < cmap->numTables; ++i) format4 |= cmap->subtables[i].format == 4;
  }
  SfntOwner<HmtxMetric, SfntFreeHmtx> hmtx;
  TTDumpGlyfTables tables;
  if (const int status = glyfLocFormat(font, &tables.indexToLocFormat)) return status;
  const TDEntry* hheaEntry = ttdumpFindTable(font, SFNT_TAG('h', 'h', 'e', 'a'));
  if (!hheaEntry) return TTDUMP_ERR_NO_HHEA;
  HheaTable* hhea = nullptr;
  if (const int status = SfntExtIntHhea(hheaEntry->data, &hhea, hheaEntry->length)) return status;
  const uint16_t longMetrics = hhea->numberLongMetrics;
  SfntFreeHhea(&hhea);
  uint16_t numGlyphs = 0;
  if (const int status = glyfNumGlyphs(font, &numGlyphs)) return status;
  const TDEntry* hmtxEntry = ttdumpFindTable(font, SFNT_TAG('h', 'm', 't', 'x'));
  if (!hmtxEntry) return TTDUMP_ERR_NO_HMTX;
  if (const int status = SfntExtIntHmtx(hmtxEntry->data, numGlyphs, longMetrics, hmtx.out(), hmtxEntry->length))
    return status;
  const TDEntry* loca = ttdumpFindTable(font, SFNT_TAG('l', 'o', 'c', 'a'));
  if (!loca) return TTDUMP_ERR_NO_LOCA;
  const TDEntry* glyf = ttdumpFindTable(font, SFNT_TAG('g', 'l', 'y', 'f'));
  if (!glyf) return TTDUMP_ERR_NO_GLYF;
  tables.loca = loca->data;
  tables.locaLength = loca->length;
  tables.glyf = glyf->data;
  tables.glyfLength = glyf->length;

  // The file is opened only now, so the errors above return without touching it.
  TTDumpFile f(font);
  if (f.open(fileName)) return TTDUMP_ERR_OPEN;
  f.line("%s", TTDUMP_STAR_LINE);
  f.line("   ******** Short character listing *******");
  f.line("%s", TTDUMP_STAR_LINE);
  f.newlines();
  f.line("   index Unicode   contours  #digs  totw   lsb   rsb   xmin   xmax   ymin   ymax");
  f.line("   -----------------------------------------------------------------------------");
  f.newlines();
  for (uint32_t g = 0; g < numGlyphs; ++g) {
    const uint8_t* data = nullptr;
    uint64_t size = 0;
    tables.glyph(g, &data, &size);
    SfntReader r(data, size);
    int16_t contours = 0, digits = 0, xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    // A glyph whose header or end points lie outside glyf reads as empty.
    if (size >= 10) {
      const int16_t n = r.s16(0);
      // A composite or empty count has no end points to check. If those of a simple glyph do not
      // fit, the header values stay 0 as well.
      if (n <= 0 || r.has(10, 2ull * uint64_t(n))) {
        contours = n;
        xMin = r.s16(2);
        yMin = r.s16(4);
        xMax = r.s16(6);
        yMax = r.s16(8);
        // The column holds the number of points, the last end point plus one, so 27 gives 28. For
        // a composite glyph it is the negated contour count: -1 shows as 1.
        digits = n > 0 ? int16_t(r.u16(10 + 2ull * (n - 1)) + 1) : int16_t(-n);
      }
    }
    const int16_t advance = int16_t(hmtx.get()[g].advanceWidth), lsb = hmtx.get()[g].leftSideBearing;
    // What the outline and the left bearing leave of the advance: 600 - (550 - 50) - 40 = 60.
    const int16_t rsb = int16_t(advance - (xMax - xMin) - lsb);
    const int32_t code = format4 && g != 0 ? int32_t(ttdumpGlyphToUnicode(cmap.get(), uint16_t(g))) : 0;
    f.line("  %5d %8d  %8d  %5d  %5d %5d %5d %6d %6d %6d %6d", g, code, contours, digits, advance, lsb, rsb, xMin,
           xMax, yMin, yMax);
  }
  return f.close();
}
