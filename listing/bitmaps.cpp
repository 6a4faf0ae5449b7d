// Listings of the embedded bitmap tables: EBLC strike by strike with the
// glyphs of its index subtables drawn from EBDT, and EBDT glyph by glyph in
// every strike. Image formats 1, 2 and 8 start with small metrics (5 bytes),
// the others with big metrics (8 bytes); formats 1 and 6 draw byte-aligned
// rows. Nothing is read outside the two tables.
#include "listing/bitmaps.h"

#include <algorithm>
#include <vector>

#include "fontlib/basics.h"
#include "fontlib/eblc.h"
#include "fontlib/owner.h"
#include "fontlib/reader.h"
#include "listing/parsers.h"

namespace {

// Turns a strike's index records into text: metric lines, and pictures in which '*' is a set bit
// and '.' a clear one. The entry points load both tables through BitmapTables and walk the
// strikes; one then follows the subtables in stored order, one scans them for a single glyph, and
// one builds a StrikeMap first because it asks for many glyphs. These paths meet in shared helpers
// that work out a byte range in EBDT, clip it and pass it to draw. Index format 1 images carry
// their own metrics, while those of format 5 share the set in their subtable.
bool smallMetrics(uint16_t imageFormat) { return imageFormat == 1 || imageFormat == 2 || imageFormat == 8; }
bool byteAligned(uint16_t imageFormat) { return imageFormat == 1 || imageFormat == 6; }

// Big glyph metrics: height, width, horiBearingX, horiBearingY, horiAdvance,
// vertBearingX, vertBearingY, vertAdvance.
struct Metrics {
  // Sizes and advances are unsigned and bearings signed, so the byte 0xFE is 254 in the first
  // group and -2 in the second.
  uint8_t height = 0, width = 0;
  int8_t horiBearingX = 0, horiBearingY = 0;
  uint8_t horiAdvance = 0;
  int8_t vertBearingX = 0, vertBearingY = 0;
  uint8_t vertAdvance = 0;
};

// Small metrics hold the same first five fields in the same order, so imageWithMetrics uses this
// for them too, with the last three bytes left at 0.
Metrics bigMetrics(const uint8_t m[8]) {
  return {m[0], m[1], int8_t(m[2]), int8_t(m[3]), m[4], int8_t(m[5]), int8_t(m[6]), m[7]};
}

void metricLines(const Metrics& m, TTDumpFile& f) {
  f.line("             height           %8d", m.height);
  f.line("             width            %8d", m.width);
  f.line("             horiBearingX     %8d", m.horiBearingX);
  f.line("             horiBearingY     %8d", m.horiBearingY);
  f.line("             horiAdvance      %8d", m.horiAdvance);
  f.line("             vertBearingX     %8d", m.vertBearingX);
  f.line("             vertBearingY     %8d", m.vertBearingY);
  f.line("             vertAdvance      %8d", m.vertAdvance);
}

// The layouts differ in where a row starts: at width 10, row 1 begins at bit 16 when rows are
// byte-aligned and at bit 10 when they are packed.
void draw(uint16_t imageFormat, const uint8_t* bytes, uint64_t size, const Metrics& m, TTDumpFile& f) {
  if (byteAligned(imageFormat))
    ttdumpDrawByteAlignedBitmap(bytes, size, m.width, m.height, f);
  else
    ttdumpDrawBitAlignedBitmap(bytes, size, m.width, m.height, f);
}

// The glyph image of an index format 1 subtable at [start, end) of EBDT (as
// much of it as the table holds): its metrics lines and picture.
void imageWithMetrics(const EblcRawSubTable& t, const SfntReader& ebdt, uint64_t start, uint64_t end,
                      TTDumpFile& f) {
  // The end may be UINT64_MAX from format1Range; clipping brings it back to the end of the table.
  SfntReader glyph = ebdt.clip(start, end);
  const uint64_t head = smallMetrics(t.imageFormat) ? 5 : 8;
  // The buffer starts as zeros because a glyph cut off inside its metrics fills just part of it;
  // the fields that are missing then list as 0.
  uint8_t bytes[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  glyph.bytes(0, bytes, std::min(head, glyph.size()));
  Metrics m = bigMetrics(bytes);
  // Small metrics have no vertical set, so those three fields list as 0.
  if (head == 5) m.vertBearingX = m.vertBearingY = 0, m.vertAdvance = 0;
  metricLines(m, f);
  // The pixels start right after the metrics, at byte 5 or 8 of the glyph.
  const SfntReader image = glyph.clip(head, glyph.size());
  draw(t.imageFormat, image.data(), image.size(), m, f);
}

// The image of glyph code position j of an index format 5 subtable, cut to
// the table: the images follow one another, imageSize bytes each.
SfntReader format5Image(const EblcRawSubTable& t, uint32_t j, const SfntReader& ebdt) {
  // The sum is made in 64 bits so that a large size times j cannot wrap to a low offset. With
  // imageDataOffset 4 and imageSize 20, glyph 3 lies at [64, 84).
  const uint64_t start = uint64_t(t.imageDataOffset) + uint64_t(t.imageSize) * j;
  return ebdt.clip(start, start + t.imageSize);
}

// Where glyph j of an index format 1 subtable lies in EBDT: from its offset
// to the next one (or the table's end when the next lies before it).
void format1Range(const EblcRawSubTableEntry& e, uint32_t j, uint64_t* start, uint64_t* end) {
  // Reads offsets j and j + 1, so the entry must have passed holdsFormat1 and j must be at most
  // lastGlyphIndex - firstGlyphIndex. With imageDataOffset 100 and offsets 0 and 24, glyph 0 lies
  // at [100, 124).
  const EblcRawSubTable& t = e.subTable;
  *start = uint64_t(t.imageDataOffset) + t.offsets32[j];
  *end = uint64_t(t.imageDataOffset) + t.offsets32[j + 1];
  // Equal offsets are left as they are: the range is empty, the metrics list as 0 and no row is
  // drawn.
  if (*end < *start) *end = UINT64_MAX;
}

// The entry of glyph code position j of an index format 5 subtable.
void format5Glyph(const EblcRawSubTable& t, uint32_t j, const SfntReader& ebdt, TTDumpFile& f) {
  // Needs j below numGlyphs and a glyphIdArray; both callers take j from a walk over that array.
  f.line("             image size       %8d", t.imageSize);
  // The metrics come from the subtable, so the image bytes are pixels from the first byte on.
  const Metrics m = bigMetrics(t.bigMetrics);
  metricLines(m, f);
  f.line(" %6d", t.glyphIdArray[j]);
  const SfntReader image = format5Image(t, j, ebdt);
  draw(t.imageFormat, image.data(), image.size(), m, f);
  f.newlines();
}

// Glyph g of index format 1 subtable i in the strike-glyph listing.
void format1Glyph(const EblcRawSubTableEntry& e, uint32_t j, const SfntReader& ebdt, TTDumpFile& f) {
  // Calls for an entry that passed holdsFormat1; j counts from the entry's firstGlyphIndex and is
  // not a glyph index itself.
  uint64_t start, end;
  format1Range(e, j, &start, &end);
  imageWithMetrics(e.subTable, ebdt, start, end, f);
}

bool holdsFormat1(const EblcRawSubTableEntry& e) {
  // A range of n glyphs needs n + 1 offsets, the last one closing the last glyph: glyphs 10 to 12
  // need 12 - 10 + 2 = 4. This equality is what lets the callers read offset j + 1 without a
  // further check.
  return e.subTable.indexFormat == 1 && e.subTable.offsets32 &&
         e.subTable.numOffsets == uint32_t(e.lastGlyphIndex) - e.firstGlyphIndex + 2;
}

}  // namespace

// For n = 10 this reads byte 9 / 8 = 1 and shifts by 7 - 1 = 6, the second highest bit. A null
// array or n = 0 gives 0. The array's length is not known here, so the caller must keep n within
// it.
void ttdumpBitIsSet(const uint8_t* bytes, uint32_t n, int* isSet) {
  if (!isSet) return;
  *isSet = n && bytes ? (bytes[(n - 1) / 8] >> (7 - (n - 1) % 8)) & 1 : 0;
}

void ttdumpDrawBitAlignedBitmap(const uint8_t* bytes, uint64_t size, uint8_t width, uint8_t height, TTDumpFile& f) {
  f.newlines();
  f.text("%16s", "");
  for (uint32_t r = 0; r < height; ++r) {
    // Stops before a row that is not wholly held, which keeps the bit reads below inside the
    // buffer. With width 10 and 3 bytes (24 bits), rows 0 and 1 end at bits 10 and 20 and are
    // drawn; row 2 would need 30.
    if ((uint64_t(r) + 1) * width > size * 8) break;
    for (uint32_t c = 0; c < width; ++c) {
      int set = 0;
      // Rows are packed without padding, one bit per pixel, and the + 1 is there because bits are
      // numbered from 1.
      ttdumpBitIsSet(bytes, r * width + c + 1, &set);
      f.text(set ? "*" : ".");
    }
    f.newlines();
    f.text("%16s", "");
  }
}

void ttdumpDrawByteAlignedBitmap(const uint8_t* bytes, uint64_t size, uint8_t width, uint8_t height, TTDumpFile& f) {
  // Rounds up to whole bytes: width 8 takes 1 byte, width 10 takes 17 / 8 = 2.
  const uint32_t rowBytes = (width + 7u) / 8u;
  f.newlines();
  f.text("%16s", "");
  for (uint32_t r = 0; r < height; ++r) {
    // The same guard as in the packed drawing, counted in bytes because a row fills whole bytes.
    if ((uint64_t(r) + 1) * rowBytes > size) break;
    for (uint32_t c = 0; c < width; ++c) {
      int set = 0;
      // At width 10, row 1 starts at bit 1 * 8 * 2 + 1 = 17; the six padding bits that end row 0
      // are skipped.
      ttdumpBitIsSet(bytes, r * 8 * rowBytes + c + 1, &set);
      f.text(set ? "*" : ".");
    }
    f.newlines();
    f.text("%16s", "");
  }
}

void ttdumpSbitLineMetrics(const uint8_t m[12], TTDumpFile& f) {
  f.line("           ascender:                 %8d", int8_t(m[0]));
  f.line("           descender:                %8d", int8_t(m[1]));
  // The one unsigned value of the twelve: a byte of 200 prints as 200 here but would print as -56
  // in the other lines.
  f.line("           widthMax:                 %8d", m[2]);
  f.line("           caretSlopeNumerator:      %8d", int8_t(m[3]));
  f.line("           caretSlopeDenominator:    %8d", int8_t(m[4]));
  f.line("           caretOffset:              %8d", int8_t(m[5]));
  f.line("           minOriginSB:              %8d", int8_t(m[6]));
  f.line("           minAdvanceSB:             %8d", int8_t(m[7]));
  f.line("           maxBeforeBL:              %8d", int8_t(m[8]));
  f.line("           minAfterBL:               %8d", int8_t(m[9]));
  f.line("           pad1:                     %8d", int8_t(m[10]));
  f.line("           pad2:                     %8d", int8_t(m[11]));
}

// Writes the strike's own fields, then a table of its index entries, then each subtable with its
// glyph pictures. The caller's ebdt reader must start at the table's first byte, since image
// offsets count from there.
void ttdumpBitmapSizeTable(const EblcRawSize& s, const SfntReader& ebdt, TTDumpFile& f) {
  f.line("       indexSubTableArrayOffset:     %8d", s.indexSubTableArrayOffset);
  f.line("       indexTableSize:               %8d", s.indexTablesSize);
  f.line("       NumberOfIndexSubTables:       %8d", s.numberOfIndexSubTables);
  f.line("       colorRef:                     %8d", s.colorRef);
  f.line("       horizontal line metrics:");
  ttdumpSbitLineMetrics(s.hori, f);
  f.line("       vertical line metrics:");
  ttdumpSbitLineMetrics(s.vert, f);
  f.line("       startGlyphIndex:              %8d", s.startGlyphIndex);
  f.line("       endGlyphIndex:                %8d", s.endGlyphIndex);
  f.line("       horizontal pixels per em:     %8d", s.ppemX);
  f.line("       vertical pixels per em:       %8d", s.ppemY);
  f.line("       bitDepth:                     %8d", s.bitDepth);
  f.line("       flags:                        %8d", s.flags);
  f.newlines();
  f.line("       List Of Index Sub Table Arrays:");
  f.newlines();
  f.line("             #  firstGlyph  lastGlyph  AddOffset");
  f.line("           -------------------------------------");
  for (uint32_t i = 0; i < s.numberOfIndexSubTables; ++i) {
    const EblcRawSubTableEntry& e = s.subTables[i];
    f.line("          %4d      %6d     %6d     %6d", i + 1, e.firstGlyphIndex, e.lastGlyphIndex,
           e.additionalOffsetToIndexSubtable);
  }
  f.line(" ");
  f.line("       List Of Index Sub Tables:");
  // The pictures can make the listing very long, so this loop and the glyph loops inside it stop
  // once the file reports that it is full.
  for (uint32_t i = 0; i < s.numberOfIndexSubTables && !f.full(); ++i) {
    const EblcRawSubTableEntry& e = s.subTables[i];
    const EblcRawSubTable& t = e.subTable;
    f.newlines();
    f.line("             %d. Index Sub Table", i + 1);
    f.line("             -------------------------------");
    f.line("             Index Format:                %d", t.indexFormat);
    f.line("             Image Format:                %d", t.imageFormat);
    f.line("             Image Data Offset:           %d", t.imageDataOffset);
    f.newlines();
    if (holdsFormat1(e)) {
      f.line("             Offsets:        ");
      for (uint32_t k = 0; k < t.numOffsets; ++k) {
        // The first value of a row of ten carries the indent, so k = 0, 10, 20 use the wider
        // format.
        f.text(k % 10 == 0 ? "             %6d" : " %6d", t.offsets32[k]);
        if ((k + 1) % 10 == 0) f.newlines();
      }
      f.newlines(2);
      // There is one glyph fewer than there are offsets. The test is written as j + 1 < numOffsets
      // because numOffsets - 1 would wrap if the count were 0.
      for (uint32_t j = 0; j + 1 < t.numOffsets && !f.full(); ++j) {
        f.line(" %6d", t.offsets32[j]);
        f.line("          GlyphID (test)      %8d", e.firstGlyphIndex + j);
        format1Glyph(e, j, ebdt, f);
      }
    } else if (t.indexFormat == 5 && (t.glyphIdArray || t.numGlyphs == 0)) {
      f.line("             image size       %8d", t.imageSize);
      // Printed once for the subtable, as all its glyphs share these metrics; the loop below draws
      // pictures without repeating them.
      metricLines(bigMetrics(t.bigMetrics), f);
      f.line("             numGlyphs        %8d", t.numGlyphs);
      f.newlines();
      f.line("             Glyph Codes:        ");
      for (uint32_t k = 0; k < t.numGlyphs; ++k) {
        f.text(k % 10 == 0 ? "           %6d" : " %6d", t.glyphIdArray[k]);
        if ((k + 1) % 10 == 0) f.newlines();
      }
      f.newlines(2);
      for (uint32_t j = 0; j < t.numGlyphs && !f.full(); ++j) {
        f.line(" %6d", t.glyphIdArray[j]);
        const SfntReader image = format5Image(t, j, ebdt);
        draw(t.imageFormat, image.data(), image.size(), bigMetrics(t.bigMetrics), f);
      }
      f.newlines(2);
    } else {
      // Besides other index formats, this takes a format 1 subtable that fails holdsFormat1 and a
      // format 5 subtable that counts glyphs but has no code array.
      f.text("       Unimplemented Index Format !!!");
      f.newlines();
    }
  }
}

// Scans the subtables in stored order and lists the glyph wherever it occurs, so a glyph held by
// two subtables appears twice. StrikeMap::list must keep to the same order and wording.
void ttdumpStrikeGlyph(const EblcRawSize& s, const SfntReader& ebdt, uint16_t glyph, TTDumpFile& f) {
  f.line("       horizontal pixels per em:     %8d", s.ppemX);
  f.line("       vertical pixels per em:       %8d", s.ppemY);
  // Index subtables of other formats are named once per glyph and strike,
  // however many the strike holds.
  bool unimplemented = false;
  for (uint32_t i = 0; i < s.numberOfIndexSubTables && !f.full(); ++i) {
    const EblcRawSubTableEntry& e = s.subTables[i];
    const EblcRawSubTable& t = e.subTable;
    if (holdsFormat1(e)) {
      if (glyph >= e.firstGlyphIndex && glyph <= e.lastGlyphIndex) format1Glyph(e, glyph - e.firstGlyphIndex, ebdt, f);
    } else if (t.indexFormat == 5 && (t.glyphIdArray || t.numGlyphs == 0)) {
      // The scan goes on after a match, so a glyph code that is stored twice is drawn twice.
      for (uint32_t j = 0; j < t.numGlyphs; ++j)
        if (t.glyphIdArray[j] == glyph) format5Glyph(t, j, ebdt, f);
    } else if (!unimplemented) {
      f.line("       Unimplemented Index Format !!!");
      unimplemented = true;
    }
  }
}

namespace {

// Both tables parsed, or the status of the first that is missing or bad.
struct BitmapTables {
  // The owners release the parsed records when this object goes out of scope, so the entry points
  // can return early without freeing anything.
  SfntOwner<EblcRawTable, SfntEblcFreeRaw> eblc;
  SfntOwner<SfntEbdt, SfntFreeEbdt> ebdt;
  int status = TTDUMP_OK;
  // EBLC is looked up and parsed before EBDT, so its error is the one reported when both are bad.
  // Callers must check status before they use the records.
  explicit BitmapTables(SfntFont* font) {
    const TDEntry* e = ttdumpFindTable(font, SFNT_TAG('E', 'B', 'L', 'C'));
    if (!e) {
      status = TTDUMP_ERR_NO_EBLC;
      return;
    }
    if ((status = SfntEblcReadRaw(e->data, eblc.out(), e->length))) return;
    const TDEntry* d = ttdumpFindTable(font, SFNT_TAG('E', 'B', 'D', 'T'));
    if (!d) {
      status = TTDUMP_ERR_NO_EBDT;
      return;
    }
    status = SfntExtIntEbdt(d->data, ebdt.out(), d->length);
    ebdtEntry = d;
  }
  // The EBDT bytes from the table's start, version included: the parsed
  // record holds only those after the version, and image offsets count from
  // the table's start.
  SfntReader bytes() const { return ebdtEntry ? SfntReader(ebdtEntry->data, ebdtEntry->length) : SfntReader(); }
  // Null until EBDT is found, which makes bytes() return an empty reader. It refers to the font's
  // table entry, so the font must outlive this object.
  const TDEntry* ebdtEntry = nullptr;
};

const char* const kAsterisks44 = "   ********************************************";

// Where each glyph of one strike has entries: (glyph, subtable, position)
// sorted, built once so that listing every glyph is not a walk over every
// subtable per glyph.
struct StrikeMap {
  struct Entry {
    // For index format 1, position counts from firstGlyphIndex; for format 5 it is the place in
    // glyphIdArray. Both are the j that format1Glyph and format5Glyph expect.
    uint16_t glyph;
    uint32_t subtable, position;
    bool operator<(const Entry& o) const {
      // Glyph comes first so that one glyph's entries lie together; subtable and position then put
      // them in the order a scan of the subtables would meet them.
      if (glyph != o.glyph) return glyph < o.glyph;
      return subtable != o.subtable ? subtable < o.subtable : position < o.position;
    }
  };
  std::vector<Entry> entries;
  std::vector<uint32_t> unimplemented;  // subtables of other index formats

  explicit StrikeMap(const EblcRawSize& s) {
    for (uint32_t i = 0; i < s.numberOfIndexSubTables; ++i) {
      const EblcRawSubTableEntry& e = s.subTables[i];
      const EblcRawSubTable& t = e.subTable;
      if (holdsFormat1(e)) {
        // The counter is 32 bits wide on purpose: with lastGlyphIndex 65535 a 16-bit one would
        // wrap to 0 and the loop would not end.
        for (uint32_t g = e.firstGlyphIndex; g <= e.lastGlyphIndex; ++g) entries.push_back({uint16_t(g), i, g - e.firstGlyphIndex});
      } else if (t.indexFormat == 5 && (t.glyphIdArray || t.numGlyphs == 0)) {
        for (uint32_t j = 0; j < t.numGlyphs; ++j) entries.push_back({t.glyphIdArray[j], i, j});
      } else {
        // Indexes are added in rising order, so front() is the first such subtable; list relies on
        // that.
        unimplemented.push_back(i);
      }
    }
    std::sort(entries.begin(), entries.end());
  }

  // The glyph's listing, the same as ttdumpStrikeGlyph writes.
  void list(const EblcRawSize& s, const SfntReader& ebdt, uint16_t glyph, TTDumpFile& f) const {
    f.line("       horizontal pixels per em:     %8d", s.ppemX);
    f.line("       vertical pixels per em:       %8d", s.ppemY);
    // Subtable 0 and position 0 make this key the smallest for the glyph, so the search lands on
    // its first entry, or on a later glyph or the end if it has none.
    auto it = std::lower_bound(entries.begin(), entries.end(), Entry{glyph, 0, 0});
    // The subtables of other formats give their line once, where the first
    // of them stands.
    bool otherDone = unimplemented.empty();
    // A pass either writes the line for other formats or moves to the next entry, so the loop ends
    // even if the file does not fill up.
    while (!f.full()) {
      const bool hasEntry = it != entries.end() && it->glyph == glyph;
      if (!hasEntry && otherDone) break;
      // Merges the two lists by subtable index: with entries in subtables 0 and 2 and another
      // format in 1, the line comes between the two glyphs. hasEntry is tested first because the
      // iterator may be at the end.
      if (!otherDone && (!hasEntry || unimplemented.front() < it->subtable)) {
        f.line("       Unimplemented Index Format !!!");
        otherDone = true;
        continue;
      }
      const EblcRawSubTableEntry& e = s.subTables[it->subtable];
      // The map takes entries from index formats 1 and 5 alone, so the other branch is format 5.
      if (e.subTable.indexFormat == 1)
        format1Glyph(e, it->position, ebdt, f);
      else
        format5Glyph(e.subTable, it->position, ebdt, f);
      ++it;
    }
  }
};

void ebdtBanner(TTDumpFile& f) {
  f.line("%s", kAsterisks44);
  f.line("   **'EBDT' - embedded Bitmap Data Table     **");
  f.line("%s", kAsterisks44);
  f.newlines();
}

void strikeHeader(TTDumpFile& f, uint32_t i) {
  f.newlines();
  f.line("   strike number %6d", i + 1);
  f.line("   --------------------");
  f.newlines();
}

}  // namespace

int ttdumpEBLC(SfntFont* font, const char* fileName) {
  BitmapTables tables(font);
  // Checked before the file is opened, so missing or bad tables leave no listing behind.
  if (tables.status) return tables.status;
  TTDumpFile f(font);
  if (f.open(fileName)) return TTDUMP_ERR_OPEN;
  f.line("%s", kAsterisks44);
  f.line("   **'EBLC' - embedded Bitmap Location Table **");
  f.line("   **'EBDT' - embedded Bitmap Data Table     **");
  f.line("%s", kAsterisks44);
  f.newlines();
  f.line("   Embedded Bitmap Location Table header");
  f.line("   -------------------------------------");
  f.newlines();
  f.line("   Version  :               %6.4f", ttdumpFixed(int32_t(tables.eblc->version)));
  f.line("   # strikes:               %6d", tables.eblc->numSizes);
  f.newlines();
  const SfntReader ebdt = tables.bytes();
  for (uint32_t i = 0; i < tables.eblc->numSizes && !f.full(); ++i) {
    strikeHeader(f, i);
    ttdumpBitmapSizeTable(tables.eblc->sizes[i], ebdt, f);
  }
  return f.close();
}

// Lists glyphs from first up to but not including end. The file is opened before the tables are
// parsed, unlike in the other two entry points, so that a table error can be written into it as
// text.
int ttdumpEBDT(SfntFont* font, const char* fileName, int first, int end) {
  TTDumpFile f(font);
  if (f.open(fileName)) return TTDUMP_ERR_OPEN;
  BitmapTables tables(font);
  if (!tables.status) {
    ebdtBanner(f);
    const SfntReader ebdt = tables.bytes();
    for (uint32_t i = 0; i < tables.eblc->numSizes && !f.full(); ++i) {
      strikeHeader(f, i);
      const EblcRawSize& s = tables.eblc->sizes[i];
      // Built once per strike and used for all glyphs asked for.
      const StrikeMap map(s);
      // Limits the range to real glyph indexes: first = -5 starts at 0, and end = 70000 stops
      // after 65535, so the cast to 16 bits below loses nothing.
      for (int g = std::max(first, 0); g < end && g <= 0xFFFF && !f.full(); ++g) {
        f.line("      *****************************************");
        f.line("      ************ glyph [%6d] *************", g);
        f.line("      *****************************************");
        f.newlines();
        map.list(s, ebdt, uint16_t(g), f);
        f.newlines();
      }
    }
  }
  // The bounds protect the text array; a status outside them is returned without a line in the
  // file.
  if (tables.status > 0 && tables.status < TTDUMP_STATUS_TEXTS) f.line("%s", ttdumpStatusTexts[tables.status]);
  const int closed = f.close();
  // A table error takes precedence over an error from closing.
  return tables.status ? tables.status : closed;
}

// With a single glyph to find, one scan per strike does the work and no StrikeMap is built.
int ttdumpEBDTGlyph(SfntFont* font, const char* fileName, uint16_t glyph) {
  BitmapTables tables(font);
  if (tables.status) return tables.status;
  TTDumpFile f(font);
  if (f.open(fileName)) return TTDUMP_ERR_OPEN;
  ebdtBanner(f);
  const SfntReader ebdt = tables.bytes();
  for (uint32_t i = 0; i < tables.eblc->numSizes; ++i) {
    strikeHeader(f, i);
    ttdumpStrikeGlyph(tables.eblc->sizes[i], ebdt, glyph, f);
  }
  return f.close();
}
