// Embedded bitmap tables: strikes and glyph entries checked against fontTools
// on the Terminus bitmap fonts, and hand-made tables for each index format,
// the binding to EBDT data, malformed offsets and ranges, and failed
// allocations.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "fontlib/basics.h"
#include "fontlib/eblc.h"
#include "fontlib/eblcraw.h"
#include "fontlib/owner.h"
#include "fontlib/reader.h"
#include "tests/support/testsupport.h"

namespace eblc_test {

namespace {

// The bytes of one table of an sfnt file, or empty.
std::vector<uint8_t> tableOf(const std::vector<uint8_t>& file, uint32_t tag) {
  // A table that is missing, or whose record points outside the file, comes back as an empty
  // vector, so callers must test for that before they use it.
  SfntReader r(file.data(), file.size());
  const uint16_t numTables = r.u16(4);
  for (uint32_t i = 0; i < numTables && r.ok(); ++i) {
    // Table records follow the 12-byte sfnt header and take 16 bytes each, with the tag at 0, the
    // offset at 8 and the length at 12. Record 2 is therefore at byte 44.
    const uint64_t rec = 12 + 16ull * i;
    if (r.u32(rec) != tag) continue;
    const uint32_t offset = r.u32(rec + 8), length = r.u32(rec + 12);
    // This check has to come before the copy, since iterators built from an offset past the end of
    // the file would be undefined.
    if (!r.has(offset, length)) return {};
    return std::vector<uint8_t>(file.begin() + offset, file.begin() + offset + length);
  }
  return {};
}

// Two lowercase digits per byte, high half first, which is the form Python's bytes.hex() gives.
// The dumps are compared as text, so the two must agree exactly.
std::string hex(const uint8_t* p, size_t n) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    out += digits[p[i] >> 4];
    out += digits[p[i] & 15];
  }
  return out;
}

using EblcPtr = SfntOwner<SfntEblc, SfntFreeEblc>;
using EbdtPtr = SfntOwner<SfntEbdt, SfntFreeEbdt>;

// fontTools' view of every strike (sorted by ppemY, then ppemX) and every
// glyph entry (by glyph ID): location in the EBDT data, the metrics our
// entries carry, and the image bytes.
const char* kFontToolsDump = R"PY(
import struct, sys
from fontTools.ttLib import TTFont
font = TTFont(sys.argv[1])
eblc, ebdt = font['EBLC'], font['EBDT']
raw = font.reader['EBDT']
def line_metrics(m):
    return struct.pack('>bbBbbbbbbbbb', m.ascender, m.descender, m.widthMax, m.caretSlopeNumerator,
                       m.caretSlopeDenominator, m.caretOffset, m.minOriginSB, m.minAdvanceSB,
                       m.maxBeforeBL, m.minAfterBL, m.pad1, m.pad2).hex()
def big(m):
    return struct.pack('>BBbbBbbB', m.height, m.width, m.horiBearingX, m.horiBearingY, m.horiAdvance,
                       m.vertBearingX, m.vertBearingY, m.vertAdvance)
order = sorted(range(len(eblc.strikes)), key=lambda i: (eblc.strikes[i].bitmapSizeTable.ppemY,
                                                      eblc.strikes[i].bitmapSizeTable.ppemX))
out = []
for si in order:
    strike = eblc.strikes[si]
    bst = strike.bitmapSizeTable
    entries = []
    for ist in strike.indexSubTables:
        for name, (start, end) in zip(ist.names, ist.locations):
            gid = font.getGlyphID(name)
            if ist.indexFormat in (2, 5):
                metrics = big(ist.metrics)
            elif ist.imageFormat in (1, 2, 8):
                m = ebdt.strikeData[si][name].metrics
                metrics = struct.pack('>BBbbB', m.height, m.width, m.BearingX, m.BearingY, m.Advance) + bytes(3)
            elif ist.imageFormat in (6, 7, 9):
                metrics = big(ebdt.strikeData[si][name].metrics)
            else:
                metrics = bytes(8)
            entries.append((gid, '%d %d %d %d %d %s %s' % (gid, ist.indexFormat, ist.imageFormat, start - 4,
                            end - start, metrics.hex(), raw[start:end].hex())))
    entries.sort(key=lambda e: e[0])
    out.append('S %d %d %d %d %d %s %s %d' % (bst.ppemX, bst.ppemY, bst.bitDepth, bst.flags, bst.colorRef,
               line_metrics(bst.hori), line_metrics(bst.vert), len(entries)))
    out.extend('G ' + e[1] for e in entries)
print('\n'.join(out))
)PY";

// Writes the same S and G lines as kFontToolsDump. Nothing is sorted here: strikes and glyph
// entries are printed in stored order, so the comparison also checks that the parser sorted them.
std::string ourDump(const SfntEblc* eblc) {
  std::ostringstream out;
  for (uint32_t i = 0; i < eblc->count; ++i) {
    const SfntEblcStrike& s = eblc->strikes[i];
    // The casts matter for byte-wide fields, which a stream would otherwise print as characters.
    out << "S " << int(s.ppemX) << ' ' << int(s.ppemY) << ' ' << int(s.bitDepth) << ' ' << int(s.flags) << ' '
        << s.colorRef << ' ' << hex(s.hori, 12) << ' ' << hex(s.vert, 12) << ' ' << s.glyphs.count << '\n';
    for (uint32_t k = 0; k < s.glyphs.count; ++k) {
      const SfntEblcGlyph& g = s.glyphs.entries[k];
      // The offset counts from the data after the 4-byte EBDT version, which is why the script
      // prints start - 4. An entry without data prints "unbound" and so cannot match a line from
      // fontTools.
      out << "G " << g.glyphID << ' ' << g.indexFormat << ' ' << g.imageFormat << ' ' << g.offset << ' ' << g.size
          << ' ' << hex(g.metrics, 8) << ' ' << (g.data ? hex(g.data, g.size) : "unbound") << '\n';
    }
  }
  return out.str();
}

// A copy of a font whose index subtables fontTools writes in format 4
// (sparse glyph lists with 16-bit offsets), same glyphs and images.
const char* kFontToolsFormat4 = R"PY(
import sys
from fontTools.ttLib import TTFont
from fontTools.ttLib.tables import E_B_L_C_ as L
font = TTFont(sys.argv[1])
font['EBDT'].strikeData
for strike in font['EBLC'].strikes:
    subs = []
    for ist in strike.indexSubTables:
        t = L.eblc_sub_table_classes[4](None, font)
        t.indexFormat, t.imageFormat, t.names = 4, ist.imageFormat, ist.names
        subs.append(t)
    strike.indexSubTables = subs
font.save(sys.argv[2])
)PY";

// Each font goes through the same path: cut out both tables, parse them, bind EBLC to EBDT, dump,
// and compare line by line with the script's output.
TEST(EblcTerminus, StrikesGlyphEntriesAndImagesMatchFontTools) {
  // Normal uses index formats 1 and 2 (image formats 2 and 5); bold oblique
  // index format 1 only, and format 4 in the copy fontTools makes of it.
  const std::string folder = "/usr/share/fonts/opentype/terminus/";
  quilltest::TempDir dir;
  const std::string format4 = dir.file("format4.otb");
  int made = -1;
  // The script reads strikeData before it replaces the subtables, because fontTools needs the old
  // glyph locations to decode the images.
  const std::string log = quilltest::runPython(kFontToolsFormat4, {folder + "terminus-bold-oblique.otb", format4}, &made);
  ASSERT_EQ(made, 0) << log;
  for (const std::string& path : {folder + "terminus-normal.otb", folder + "terminus-bold-oblique.otb", format4}) {
    const std::string name = path.substr(path.rfind('/') + 1);
    const std::vector<uint8_t> file = quilltest::readFile(path);
    ASSERT_FALSE(file.empty()) << path;
    std::vector<uint8_t> eblcBytes = tableOf(file, SFNT_TAG('E', 'B', 'L', 'C'));
    std::vector<uint8_t> ebdtBytes = tableOf(file, SFNT_TAG('E', 'B', 'D', 'T'));
    ASSERT_FALSE(eblcBytes.empty());
    ASSERT_FALSE(ebdtBytes.empty());

    EblcPtr eblc;
    EbdtPtr ebdt;
    ASSERT_EQ(SfntExtIntEblc(eblcBytes.data(), eblc.out(), uint32_t(eblcBytes.size())), SFNT_OK);
    ASSERT_EQ(SfntExtIntEbdt(ebdtBytes.data(), ebdt.out(), uint32_t(ebdtBytes.size())), SFNT_OK);
    EXPECT_EQ(eblc->version, 0x00020000u);
    EXPECT_EQ(ebdt->version, 0x00020000u);
    // The stored length leaves out the 4 version bytes.
    EXPECT_EQ(ebdt->length, ebdtBytes.size() - 4);
    // Binding has to precede the dump: it sets the data pointers and copies the metrics that are
    // stored in front of the images, both of which the G lines show.
    ASSERT_EQ(SfntEblcFullTableUpdateData(eblc.get(), ebdt.get()), SFNT_OK);
    // Confirms that the copy really has format 4 subtables; otherwise the third pass would repeat
    // the second without testing anything new.
    if (path == format4) EXPECT_EQ(eblc->strikes[0].glyphs.entries[0].indexFormat, 4);

    int exitCode = -1;
    const std::string expected = quilltest::runPython(kFontToolsDump, {path}, &exitCode);
    ASSERT_EQ(exitCode, 0);
    std::istringstream want(expected), got(ourDump(eblc.get()));
    std::string a, b;
    int lineNo = 0;
    while (true) {
      // Both streams are read in step. If one ends first, the flags differ and the test stops; if
      // both end together, the loop is left.
      const bool moreA = bool(std::getline(want, a)), moreB = bool(std::getline(got, b));
      ++lineNo;
      ASSERT_EQ(moreA, moreB) << name << ": lines differ in number at " << lineNo;
      if (!moreA) break;
      ASSERT_EQ(a, b) << name << " line " << lineNo;
    }
    // Guards against two empty or very short dumps that happen to agree.
    EXPECT_GT(lineNo, 1000);

    // Looking a glyph up by strike; 'A' is glyph 62 in Terminus' glyph order, present in every strike.
    SfntEblcStrike* strike = nullptr;
    // The size is given as ppemX, then ppemY, and the strike is returned through the second
    // argument even when the glyph lookup fails.
    const SfntEblcGlyph* g = SfntEblcFindGlyph(eblc.get(), &strike, 62, 16, 16);
    ASSERT_NE(g, nullptr);
    ASSERT_NE(strike, nullptr);
    EXPECT_EQ(strike->ppemY, 16);
    EXPECT_EQ(g->glyphID, 62);
    EXPECT_EQ(g->data, ebdt->data + g->offset);
    EXPECT_EQ(SfntEblcFindGlyph(eblc.get(), &strike, 60000, 16, 16), nullptr);
    EXPECT_NE(strike, nullptr);  // the strike exists, the glyph does not
    // No strike is 16 by 17, so the strike pointer left over from the previous call must be reset
    // to null.
    EXPECT_EQ(SfntEblcFindGlyph(eblc.get(), &strike, 62, 16, 17), nullptr);
    EXPECT_EQ(strike, nullptr);
  }
}

// ---- hand-made tables ---------------------------------------------------------

struct SubLayout {
  // The builder writes these values as given and checks nothing, so a test can ask for a broken
  // range such as 12 to 10. Subtables should be listed in glyph order, as the strike's own range
  // is taken from the first and last of them.
  uint16_t first, last;
  uint16_t indexFormat, imageFormat;
  // Counted from the start of the EBDT table, version included, so 4 is the first byte of image
  // data and 100 becomes entry offset 96.
  uint32_t imageDataOffset;
  // Relative to imageDataOffset, with one more value than there are images: {0, 7, 19} gives two
  // images of 7 and 12 bytes.
  std::vector<uint32_t> offsets = {};  // formats 1, 3 and 4
  uint32_t imageSize = 0;         // formats 2 and 5
  // For format 5 the position in this list, not the glyph ID, decides which image belongs to a
  // glyph. The list may be unsorted.
  std::vector<uint16_t> glyphs = {};   // formats 4 and 5
};

struct StrikeLayout {
  uint8_t ppemX, ppemY;
  std::vector<SubLayout> subs;
};

// In the order height, width, horiBearingX, horiBearingY, horiAdvance, vertBearingX, vertBearingY,
// vertAdvance. The byte 0xFD is -3 when read as signed.
const uint8_t kBigMetrics[8] = {9, 7, 1, 8, 8, 0xFD, 0, 9};

// An EBLC table with each strike's indexSubTableArray and subtables after the
// bitmapSizeTables.
std::vector<uint8_t> buildEblc(const std::vector<StrikeLayout>& strikes) {
  // Works in two passes, because the size tables must be contiguous and the position of each
  // subtable array is known only once they are written. With one strike the array starts at 8 + 48
  // = 56, a number that several tests use directly.
  SfntWriter w;
  w.put32(0x00020000);
  w.put32(uint32_t(strikes.size()));
  std::vector<size_t> arrayFields;
  for (const StrikeLayout& s : strikes) {
    arrayFields.push_back(w.size());
    w.put32(0);  // indexSubTableArrayOffset, patched below
    // indexTablesSize stays 0. Tests that parse these tables expect SFNT_OK, so the readers must
    // not depend on this field.
    w.put32(0);
    w.put32(uint32_t(s.subs.size()));
    w.put32(0);
    // The bytes count from 1 to 24, so hori gets 1 to 12 and vert 13 to 24. A swapped or shifted
    // copy would show at once.
    for (int i = 0; i < 24; ++i) w.put8(uint8_t(i + 1));  // hori and vert
    w.put16(s.subs.empty() ? 0 : s.subs.front().first);
    w.put16(s.subs.empty() ? 0 : s.subs.back().last);
    w.put8(s.ppemX);
    w.put8(s.ppemY);
    w.put8(1);
    w.put8(1);
  }
  for (size_t i = 0; i < strikes.size(); ++i) {
    const size_t array = w.size();
    w.set32(arrayFields[i], uint32_t(array));
    const auto& subs = strikes[i].subs;
    // Space for the whole array is taken before the first subtable is written, since its entries
    // must be adjacent. They are filled in below as the subtable positions become known.
    w.zeros(8 * subs.size());
    for (size_t k = 0; k < subs.size(); ++k) {
      const SubLayout& t = subs[k];
      w.set16(array + 8 * k, t.first);
      w.set16(array + 8 * k + 2, t.last);
      // The subtable is about to be written at the current end, and its offset counts from the
      // array, not from the table. With four subtables the first one is at 4 * 8 = 32.
      w.set32(array + 8 * k + 4, uint32_t(w.size() - array));
      w.put16(t.indexFormat);
      w.put16(t.imageFormat);
      w.put32(t.imageDataOffset);
      // A format without a case, such as 6, gets only the 8-byte subtable header. The tests use
      // this for an index format that the parser does not decode.
      switch (t.indexFormat) {
        case 1:
          for (uint32_t o : t.offsets) w.put32(o);
          break;
        case 3:
          for (uint32_t o : t.offsets) w.put16(uint16_t(o));
          // Three 16-bit offsets take 6 bytes, so 2 bytes of padding follow and the next subtable
          // keeps its 4-byte alignment.
          w.align4();
          break;
        case 2:
          w.put32(t.imageSize);
          w.putBytes(kBigMetrics, 8);
          break;
        case 5:
          w.put32(t.imageSize);
          w.putBytes(kBigMetrics, 8);
          w.put32(uint32_t(t.glyphs.size()));
          // No padding follows the list, and the malformed-table test relies on that: with one
          // glyph, the count lies 6 bytes before the end.
          for (uint16_t g : t.glyphs) w.put16(g);
          break;
        case 4:
          // numGlyphs, the (glyph, offset) pairs and the closing pair.
          w.put32(uint32_t(t.glyphs.size()));
          // The loop runs one step past the last glyph to write the closing pair. Its glyph ID is
          // 0 and its offset marks the end of the last image.
          for (size_t g = 0; g <= t.glyphs.size(); ++g) {
            w.put16(g < t.glyphs.size() ? t.glyphs[g] : 0);
            w.put16(uint16_t(g < t.offsets.size() ? t.offsets[g] : 0));
          }
          break;
      }
    }
  }
  return std::vector<uint8_t>(w.data(), w.data() + w.size());
}

SfntStatus parse(const std::vector<uint8_t>& bytes, EblcPtr& out) {
  return SfntExtIntEblc(bytes.data(), out.out(), uint32_t(bytes.size()));
}

// Expected values after parsing: offset is relative to the EBDT data, and metricsSize is the
// number of metric bytes that stand in front of the image there.
struct EntryWant {
  uint16_t glyph, indexFormat, imageFormat;
  uint32_t offset, size, metricsSize;
};

TEST(EblcParse, FlattensEachIndexFormatIntoGlyphEntries) {
  const std::vector<uint8_t> bytes = buildEblc({{12, 12,
                                                {
                                                    {10, 12, 2, 5, 100, {}, 20},
                                                    {20, 21, 1, 2, 200, {0, 7, 19}},
                                                    {30, 31, 3, 1, 300, {4, 4, 10}},
                                                    {40, 50, 5, 7, 400, {}, 6, {50, 40, 45}},
                                                    {60, 70, 4, 2, 500, {0, 5, 10, 17}, 0, {60, 64, 70}},
                                                    {80, 90, 6, 2, 600},
                                                }}});
  EblcPtr eblc;
  ASSERT_EQ(parse(bytes, eblc), SFNT_OK);
  ASSERT_EQ(eblc->count, 1u);
  const SfntEblcStrike& s = eblc->strikes[0];
  for (int i = 0; i < 12; ++i) EXPECT_EQ(s.hori[i], i + 1);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(s.vert[i], i + 13);
  // An entry's offset is imageDataOffset - 4 plus its place in the subtable, so glyph 12 is at 100
  // - 4 + 2 * 20 = 136. In format 5, glyph 50 is first in the list and gets 396 while glyph 40 is
  // second and gets 402; sorting by glyph ID happens after the offsets are assigned.
  const std::vector<EntryWant> want = {
      {10, 2, 5, 96, 20, 0},  {11, 2, 5, 116, 20, 0}, {12, 2, 5, 136, 20, 0},  // constant size
      {20, 1, 2, 196, 7, 5},  {21, 1, 2, 203, 12, 5},                        // 32-bit offsets
      {30, 3, 1, 300, 0, 5},  {31, 3, 1, 300, 6, 5},                         // 16-bit offsets
      {40, 5, 7, 402, 6, 8},  {45, 5, 7, 408, 6, 8},  {50, 5, 7, 396, 6, 8},  // glyph list, sorted
      {60, 4, 2, 496, 5, 5},  {64, 4, 2, 501, 5, 5},  {70, 4, 2, 506, 7, 5},  // sparse glyph list
      {80, 6, 2, 596, 0, 0},  {90, 6, 2, 596, 0, 0},                         // not decoded: range ends
  };
  ASSERT_EQ(s.glyphs.count, want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    const SfntEblcGlyph& g = s.glyphs.entries[i];
    SCOPED_TRACE("entry " + std::to_string(i));
    EXPECT_EQ(g.glyphID, want[i].glyph);
    EXPECT_EQ(g.indexFormat, want[i].indexFormat);
    EXPECT_EQ(g.imageFormat, want[i].imageFormat);
    EXPECT_EQ(g.offset, want[i].offset);
    EXPECT_EQ(g.size, want[i].size);
    // The size follows from the image format, even for glyph 30, whose image is empty. Index
    // format 6 is the exception: its entries keep 0 although their image format is 2.
    EXPECT_EQ(g.metricsSize, want[i].metricsSize);
    EXPECT_EQ(g.data, nullptr);
    // Index formats 2 and 5 hold one set of metrics for the whole subtable, so parsing alone can
    // fill them in. The other entries stay zero until they are bound to EBDT.
    const bool constantSize = g.indexFormat == 2 || g.indexFormat == 5;
    EXPECT_EQ(g.metrics[0], constantSize ? kBigMetrics[0] : 0);
    EXPECT_EQ(g.metrics[7], constantSize ? kBigMetrics[7] : 0);
  }
}

TEST(EblcRaw, DecodesSizeTablesAndIndexSubtablesAsLaidOut) {
  const std::vector<uint8_t> bytes = buildEblc({{14, 15,
                                                {
                                                    {20, 21, 1, 2, 200, {0, 7, 19}},
                                                    {30, 31, 3, 1, 300, {4, 4, 10}},
                                                    {40, 50, 5, 7, 400, {}, 6, {50, 40, 45}},
                                                    {60, 70, 4, 2, 500, {0, 5, 10, 17}, 0, {60, 64, 70}},
                                                }}});
  // The raw record keeps the numbers as they stand in the table: imageDataOffset remains 300
  // instead of 296, and the format 5 glyph list remains 50, 40, 45.
  EblcRawTable* raw = nullptr;
  ASSERT_EQ(SfntEblcReadRaw(bytes.data(), &raw, uint32_t(bytes.size())), SFNT_OK);
  EXPECT_EQ(raw->version, 0x00020000u);
  ASSERT_EQ(raw->numSizes, 1u);
  const EblcRawSize& s = raw->sizes[0];
  EXPECT_EQ(s.indexSubTableArrayOffset, 56u);
  EXPECT_EQ(s.numberOfIndexSubTables, 4u);
  EXPECT_EQ(s.startGlyphIndex, 20);
  EXPECT_EQ(s.endGlyphIndex, 70);
  EXPECT_EQ(s.ppemX, 14);
  EXPECT_EQ(s.ppemY, 15);
  EXPECT_EQ(s.bitDepth, 1);
  EXPECT_EQ(s.hori[0], 1);
  EXPECT_EQ(s.vert[11], 24);

  const EblcRawSubTable& f1 = s.subTables[0].subTable;
  EXPECT_EQ(s.subTables[0].additionalOffsetToIndexSubtable, 32u);  // after the 4 array entries
  ASSERT_EQ(f1.numOffsets, 3u);                                     // last - first + 2
  EXPECT_EQ(f1.offsets32[2], 19u);
  const EblcRawSubTable& f3 = s.subTables[1].subTable;
  // The 2 padding bytes after the format 3 offsets must not be counted as a fourth offset.
  ASSERT_EQ(f3.numOffsets, 3u);
  EXPECT_EQ(f3.offsets16[0], 4);
  EXPECT_EQ(f3.imageDataOffset, 300u);
  const EblcRawSubTable& f5 = s.subTables[2].subTable;
  EXPECT_EQ(f5.imageSize, 6u);
  EXPECT_EQ(f5.bigMetrics[7], kBigMetrics[7]);
  ASSERT_EQ(f5.numGlyphs, 3u);
  EXPECT_EQ(f5.glyphIdArray[0], 50);
  const EblcRawSubTable& f4 = s.subTables[3].subTable;
  EXPECT_EQ(f4.indexFormat, 4);
  EXPECT_EQ(f4.imageFormat, 2);
  // Format 4 has 16-bit offsets, so only offsets16 is filled.
  EXPECT_EQ(f4.offsets32, nullptr);
  ASSERT_EQ(f4.numGlyphs, 3u);
  ASSERT_EQ(f4.numOffsets, 4u);  // the closing pair's offset ends the last image
  EXPECT_EQ(f4.glyphIdArray[1], 64);
  EXPECT_EQ(f4.offsets16[1], 5);
  EXPECT_EQ(f4.offsets16[3], 17);
  SfntEblcFreeRaw(&raw);
  EXPECT_EQ(raw, nullptr);
  SfntEblcFreeRaw(&raw);  // null is fine
}

TEST(EblcParse, StrikesAreOrderedByPpemYThenPpemX) {
  // Format 2 with a single 1-byte image. Offset 4 is the lowest one the parser takes, as it is the
  // first byte after the EBDT version.
  const SubLayout one{1, 1, 2, 5, 4, {}, 1};
  EblcPtr eblc;
  ASSERT_EQ(parse(buildEblc({{12, 16, {one}}, {16, 12, {one}}, {10, 12, {one}}}), eblc), SFNT_OK);
  ASSERT_EQ(eblc->count, 3u);
  // ppemY is compared first and ppemX breaks the tie, so 16 by 12 comes before 12 by 16 although
  // it is wider.
  const int want[3][2] = {{10, 12}, {16, 12}, {12, 16}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(eblc->strikes[i].ppemX, want[i][0]);
    EXPECT_EQ(eblc->strikes[i].ppemY, want[i][1]);
  }
  SfntEblcStrike* strike = nullptr;
  EXPECT_NE(SfntEblcFindGlyph(eblc.get(), &strike, 1, 16, 12), nullptr);
  // The strike returned is the one inside the table, not a copy, so it is valid only as long as
  // the table is.
  EXPECT_EQ(strike, &eblc->strikes[1]);
}

TEST(EblcParse, AGlyphIsFoundInAnyStrikeOfItsSize) {
  // Two strikes of 12 ppem over different glyphs: each glyph is found in the
  // strike that holds it; a glyph in neither reports the first strike.
  const SubLayout low{1, 1, 2, 5, 4, {}, 1};
  const SubLayout high{7, 7, 2, 5, 4, {}, 1};
  EblcPtr eblc;
  ASSERT_EQ(parse(buildEblc({{12, 12, {low}}, {12, 12, {high}}}), eblc), SFNT_OK);
  SfntEblcStrike* strike = nullptr;
  // The first 12 ppem strike does not have glyph 7, so the search must go on to the next strike of
  // the same size instead of giving up.
  const SfntEblcGlyph* g = SfntEblcFindGlyph(eblc.get(), &strike, 7, 12, 12);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->glyphID, 7);
  EXPECT_EQ(strike, &eblc->strikes[1]);
  ASSERT_NE(SfntEblcFindGlyph(eblc.get(), &strike, 1, 12, 12), nullptr);
  EXPECT_EQ(strike, &eblc->strikes[0]);
  EXPECT_EQ(SfntEblcFindGlyph(eblc.get(), &strike, 3, 12, 12), nullptr);
  EXPECT_EQ(strike, &eblc->strikes[0]);
}

// A table that claims more than it holds, or whose entries cannot lie in EBDT.
TEST(EblcParse, MalformedTablesAreBadDataAndLeaveTheOutputAlone) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases;
  // Layout for the patches below: header at 0, size table at 8, subtable array at 56, subtable at
  // 64, 84 bytes in all.
  const std::vector<uint8_t> good = buildEblc({{12, 12, {{10, 12, 2, 5, 100, {}, 20}}}});
  cases.push_back({"shorter than the header", {0, 2, 0}});
  {
    auto b = good;
    b[7] = 2;  // numSizes 2: the second bitmapSizeTable runs past the end
    // Two size tables would need 8 + 2 * 48 = 104 bytes, and only 76 are left.
    b.resize(8 + 48 + 20);
    cases.push_back({"bitmapSizeTables past the end", b});
  }
  {
    auto b = good;
    SfntPutULong(0xFFFFFFF0u, b.data() + 8);  // indexSubTableArrayOffset near 4 GB
    cases.push_back({"subtable array offset past the end", b});
  }
  {
    auto b = good;
    // At 8 bytes per entry this count needs exactly 2^32 bytes, which is 0 in 32-bit arithmetic.
    // The bound has to be computed in a wider type or by division.
    SfntPutULong(0x20000000u, b.data() + 16);  // numberOfIndexSubTables
    cases.push_back({"subtable count past the end", b});
  }
  {
    auto b = good;
    // Added to the array position 56 in 32 bits this gives 52, which lies inside the table, so a
    // wrapped sum would pass a plain range check.
    SfntPutULong(0xFFFFFFFCu, b.data() + 56 + 4);  // additionalOffsetToIndexSubtable
    cases.push_back({"subtable offset wraps in 32 bits", b});
  }
  cases.push_back({"last glyph below first", buildEblc({{12, 12, {{12, 10, 2, 5, 100, {}, 20}}}})});
  cases.push_back({"format 1 offsets past the end", [] {
                     auto b = buildEblc({{12, 12, {{20, 21, 1, 2, 200, {0, 7, 19}}}}});
                     b.resize(b.size() - 2);
                     return b;
                   }()});
  cases.push_back({"format 5 glyph count past the end", [] {
                     auto b = buildEblc({{12, 12, {{40, 50, 5, 7, 400, {}, 6, {50}}}}});
                     // The last 6 bytes are the 4-byte glyph count and one 2-byte glyph ID.
                     SfntPutULong(1000, b.data() + b.size() - 6);
                     return b;
                   }()});
  cases.push_back({"format 4 glyph count past the end", [] {
                     auto b = buildEblc({{12, 12, {{60, 70, 4, 2, 500, {0, 5}, 0, {60}}}}});
                     // The last 12 bytes are the 4-byte glyph count, one pair and the closing
                     // pair, at 4 bytes a pair.
                     SfntPutULong(1000, b.data() + b.size() - 12);
                     return b;
                   }()});
  cases.push_back({"format 4 offsets running backwards", buildEblc({{12, 12, {{60, 70, 4, 2, 500, {5, 0}, 0, {60}}}}})});
  // Glyph 21 would start at 7 and end at 3, and the unsigned difference would be a huge size.
  cases.push_back({"offsets running backwards", buildEblc({{12, 12, {{20, 21, 1, 2, 200, {0, 7, 3}}}}})});
  // Offset 2 points into the EBDT version, and subtracting its 4 bytes would wrap below zero.
  cases.push_back({"image before the EBDT data", buildEblc({{12, 12, {{10, 12, 2, 5, 2, {}, 20}}}})});
  // 0xFFFFFFF0 - 4 + 0x100 is 0xEC when cut to 32 bits, which would look like an ordinary offset.
  cases.push_back({"image offset past 32 bits", buildEblc({{12, 12, {{20, 20, 1, 2, 0xFFFFFFF0u, {0x100, 0x108}}}}})});
  cases.push_back({"a strike listing more than 65536 glyphs",
                   buildEblc({{12, 12, {{0, 65535, 2, 5, 4, {}, 1}, {0, 65535, 2, 5, 4, {}, 1}}}})});

  for (const Case& c : cases) {
    // A marker that is compared but not dereferenced. It shows that a failed parse does not write
    // to the output, not even null.
    SfntEblc* sentinel = reinterpret_cast<SfntEblc*>(uintptr_t(0x1234));
    SfntEblc* out = sentinel;
    EXPECT_EQ(SfntExtIntEblc(c.bytes.data(), &out, uint32_t(c.bytes.size())), SFNT_ERR_BAD_DATA) << c.what;
    EXPECT_EQ(out, sentinel) << c.what;
    EblcRawTable* raw = nullptr;
    // No particular status is expected here, since some of these tables are sound in structure. If
    // the reader does report bad data, it must have stored no record.
    const SfntStatus rawStatus = SfntEblcReadRaw(c.bytes.data(), &raw, uint32_t(c.bytes.size()));
    // The raw reader checks the table's own structure; where an entry lies in EBDT is the codec's business.
    if (rawStatus == SFNT_OK) SfntEblcFreeRaw(&raw);
    EXPECT_EQ(raw, nullptr) << c.what;
  }
}

TEST(EblcParse, ManyStrikesOverOneSharedSubtableAreHeldToTheTableBound) {
  // 65 strikes share one subtable array describing a full glyph set: the
  // table describes more entries than the reader accepts for one table.
  std::vector<uint8_t> b = buildEblc({{12, 12, {{0, 65535, 2, 5, 4, {}, 1}}}});
  // The shared array sits at 56 here. Subtable offsets are relative to the array, so array and
  // subtable can be moved as one block without patching.
  const uint32_t array = SfntGetULong(b.data() + 8);
  std::vector<uint8_t> big(b.begin(), b.begin() + 8);
  SfntPutULong(65, big.data() + 4);
  // The 64 extra size tables push the array from 56 to 56 + 3072 = 3128, which is also 8 + 65 *
  // 48.
  const uint32_t shift = 64 * 48;
  for (int i = 0; i < 65; ++i) big.insert(big.end(), b.begin() + 8, b.begin() + 56);
  big.insert(big.end(), b.begin() + array, b.end());
  for (int i = 0; i < 65; ++i) SfntPutULong(array + shift, big.data() + 8 + 48 * i);
  EblcPtr eblc;
  // 65 * 65536 is 4259840 entries, just over the limit, while 64 * 65536 = 4194304 is still
  // accepted. No single strike is too large, so it is the sum over the strikes that is refused.
  EXPECT_EQ(parse(big, eblc), SFNT_ERR_BAD_DATA);
  // 64 of them are fine.
  SfntPutULong(64, big.data() + 4);
  EXPECT_EQ(parse(big, eblc), SFNT_OK);
  EXPECT_EQ(eblc->count, 64u);
  EXPECT_EQ(eblc->strikes[63].glyphs.count, 65536u);
}

// ---- EBDT and binding -------------------------------------------------------------

TEST(Ebdt, CopiesTheDataAfterTheVersion) {
  const uint8_t bytes[] = {0, 2, 0, 0, 0xAA, 0xBB, 0xCC};
  EbdtPtr ebdt;
  ASSERT_EQ(SfntExtIntEbdt(bytes, ebdt.out(), sizeof bytes), SFNT_OK);
  EXPECT_EQ(ebdt->version, 0x00020000u);
  EXPECT_EQ(ebdt->length, 3u);
  EXPECT_EQ(ebdt->allocated, 3u);
  EXPECT_EQ(hex(ebdt->data, 3), "aabbcc");

  SfntEbdt* untouched = nullptr;
  // Three bytes cannot hold the 4-byte version, so no record is made.
  EXPECT_EQ(SfntExtIntEbdt(bytes, &untouched, 3), SFNT_ERR_BAD_DATA);
  EXPECT_EQ(untouched, nullptr);
}

// Data byte i has the value 0x10 + i, so a byte read back tells its offset: 0x17 comes from offset
// 7. b[1] = 2 makes the version 0x00020000.
std::vector<uint8_t> ebdtBytes(size_t dataLength) {
  std::vector<uint8_t> b(4 + dataLength);
  b[1] = 2;
  for (size_t i = 0; i < dataLength; ++i) b[4 + i] = uint8_t(0x10 + i);
  return b;
}

TEST(EblcBinding, PointsEntriesAtTheirImagesAndTakesEmbeddedMetrics) {
  // Glyph 20: image format 2 (5 metric bytes) at data offset 0..7; glyph 21:
  // image format 6 via a second subtable (8 metric bytes) at 7..17.
  EblcPtr eblc;
  // Offsets 4 and 11 become data offsets 0 and 7. The second image ends at 17, exactly the length
  // of the data, so the upper limit is tested as well.
  ASSERT_EQ(parse(buildEblc({{12, 12, {{20, 20, 1, 2, 4, {0, 7}}, {21, 21, 1, 6, 11, {0, 10}}}}}), eblc), SFNT_OK);
  const std::vector<uint8_t> bytes = ebdtBytes(17);
  EbdtPtr ebdt;
  ASSERT_EQ(SfntExtIntEbdt(bytes.data(), ebdt.out(), uint32_t(bytes.size())), SFNT_OK);
  ASSERT_EQ(SfntEblcFullTableUpdateData(eblc.get(), ebdt.get()), SFNT_OK);
  const SfntEblcGlyph& a = eblc->strikes[0].glyphs.entries[0];
  const SfntEblcGlyph& b = eblc->strikes[0].glyphs.entries[1];
  EXPECT_EQ(a.data, ebdt->data);
  // Image format 2 has only 5 metric bytes, and the remaining 3 must be zero.
  EXPECT_EQ(hex(a.metrics, 8), "1011121314000000");
  EXPECT_EQ(b.data, ebdt->data + 7);
  EXPECT_EQ(hex(b.metrics, 8), "1718191a1b1c1d1e");
  // Without an EBLC table there is nothing to bind, and that counts as success.
  EXPECT_EQ(SfntEblcFullTableUpdateData(nullptr, ebdt.get()), SFNT_OK);
}

TEST(EblcBinding, StopsAtTheFirstEntryThatDoesNotFit) {
  struct Case {
    const char* what;
    SubLayout sub;
    size_t ebdtData;
  };
  // Entry offsets are 4 below the values written here, so 200 becomes 196, past 64 bytes of data
  // even with size 0. In the last case glyph 13 covers bytes 60 to 80 and is the first not to fit.
  const std::vector<Case> cases = {
      {"format 1 image of 4 bytes cannot hold its 5 metric bytes", {20, 20, 1, 1, 4, {0, 4}}, 64},
      {"image past the end of the data", {20, 20, 1, 2, 4, {0, 65}}, 64},
      {"offset past the end with size 0", {20, 20, 6, 2, 200}, 64},
      {"format 4 image past the end of the data", {20, 20, 4, 2, 4, {0, 65}, 0, {20}}, 64},
      {"constant-size images run past the end", {10, 13, 2, 5, 4, {}, 20}, 64},
  };
  for (const Case& c : cases) {
    EblcPtr eblc;
    // Parsing must succeed, because the length of the data is known only when binding. Glyph 1
    // comes first and fits, with 6 bytes for its 5 metric bytes.
    ASSERT_EQ(parse(buildEblc({{12, 12, {{1, 1, 1, 2, 4, {0, 6}}, c.sub}}}), eblc), SFNT_OK) << c.what;
    const std::vector<uint8_t> bytes = ebdtBytes(c.ebdtData);
    EbdtPtr ebdt;
    ASSERT_EQ(SfntExtIntEbdt(bytes.data(), ebdt.out(), uint32_t(bytes.size())), SFNT_OK);
    EXPECT_EQ(SfntEblcFullTableUpdateData(eblc.get(), ebdt.get()), SFNT_ERR_BAD_DATA) << c.what;
    // The entry bound before the failing one keeps its data.
    EXPECT_EQ(eblc->strikes[0].glyphs.entries[0].data, ebdt->data) << c.what;
    // Entries without any data to point to are an error, unlike a null EBLC table.
    EXPECT_EQ(SfntEblcFullTableUpdateData(eblc.get(), nullptr), SFNT_ERR_BAD_DATA) << c.what;
  }
}

TEST(EbdtFormats, MetricsSizeAndRowAlignmentByImageFormat) {
  // Indexed by image format from 0 to 10. Format 5 has 0 because its metrics are in the EBLC
  // subtable and not beside the image.
  const uint32_t metrics[] = {0, 5, 5, 0, 0, 0, 8, 8, 5, 8, 0};
  // Row alignment in bits: 8 where rows start on a byte, 1 where they follow each other without
  // padding, and 0 for the remaining formats.
  const uint32_t alignment[] = {0, 8, 1, 0, 0, 1, 8, 1, 0, 0, 0};
  for (uint16_t f = 0; f <= 10; ++f) {
    EXPECT_EQ(SfntEbdtMetricsSize(f), metrics[f]) << "image format " << f;
    EXPECT_EQ(SfntEbdtImageAlignment(f), alignment[f]) << "image format " << f;
  }
}

// ---- allocation failures ------------------------------------------------------------

int gAllocsLeft = -1;
// Lets gAllocsLeft requests through and refuses those after them, as the count stays at 0 once
// reached. A negative count means no limit.
void* countdownAlloc(size_t size) {
  if (gAllocsLeft == 0) return nullptr;
  if (gAllocsLeft > 0) --gAllocsLeft;
  return std::malloc(size);
}
// The same countdown for the raw reader's hook, which takes calloc's two arguments.
void* countdownCalloc(size_t count, size_t size) {
  if (gAllocsLeft == 0) return nullptr;
  if (gAllocsLeft > 0) --gAllocsLeft;
  return std::calloc(count, size);
}

TEST(EblcAllocation, EveryFailedAllocationGivesNoMemoryAndLeaksNothing) {
  const std::vector<uint8_t> bytes = buildEblc(
      {{12, 12, {{20, 21, 1, 2, 200, {0, 7, 19}}, {30, 31, 3, 1, 300, {4, 4, 10}}}}, {14, 14, {{40, 50, 5, 7, 400, {}, 6, {50, 40}}}}});
  // The raw reader: a partial record is stored for SfntEblcFreeRaw.
  int failures = 0;
  // Each round lets one more allocation through, so the failure moves one step further until the
  // read succeeds.
  for (int n = 0; n < 40; ++n) {
    gAllocsLeft = n;
    SfntEblcSetAllocHook(countdownCalloc);
    EblcRawTable* raw = nullptr;
    const SfntStatus st = SfntEblcReadRaw(bytes.data(), &raw, uint32_t(bytes.size()));
    SfntEblcSetAllocHook(nullptr);
    // Runs after success and failure alike, since both can leave a record to free.
    SfntEblcFreeRaw(&raw);
    if (st == SFNT_OK) break;
    EXPECT_EQ(st, SFNT_ERR_NO_MEMORY);
    ++failures;
  }
  EXPECT_GE(failures, 5);  // record, sizes, two subtable arrays, decoded arrays

  // The codec: nothing stays stored.
  failures = 0;
  testing::internal::CaptureStderr();
  for (int n = 0; n < 40; ++n) {
    gAllocsLeft = n;
    SfntSetAllocHook(countdownAlloc);
    EblcPtr eblc;
    *eblc.out() = reinterpret_cast<SfntEblc*>(uintptr_t(0x1234));
    const SfntStatus st = parse(bytes, eblc);
    SfntSetAllocHook(nullptr);
    if (st == SFNT_OK) break;
    EXPECT_EQ(st, SFNT_ERR_NO_MEMORY);
    EXPECT_EQ(eblc.get(), nullptr);
    ++failures;
  }
  testing::internal::GetCapturedStderr();
  // Rounds 0 to 3 fail and round 4 succeeds, so the codec makes exactly four allocations for this
  // table. A change in how it allocates has to be matched here.
  EXPECT_EQ(failures, 4);  // record, strikes, two glyph lists
  gAllocsLeft = -1;
}

TEST(EbdtAllocation, AFailedDataCopyKeepsTheRecordWithoutData) {
  const std::vector<uint8_t> bytes = ebdtBytes(8);
  // One allocation passes, for the record, and the second, for the data copy, fails.
  gAllocsLeft = 1;
  SfntSetAllocHook(countdownAlloc);
  testing::internal::CaptureStderr();
  EbdtPtr ebdt;
  const SfntStatus st = SfntExtIntEbdt(bytes.data(), ebdt.out(), uint32_t(bytes.size()));
  testing::internal::GetCapturedStderr();
  SfntSetAllocHook(nullptr);
  gAllocsLeft = -1;
  EXPECT_EQ(st, SFNT_ERR_NO_MEMORY);
  ASSERT_NE(ebdt.get(), nullptr);
  EXPECT_EQ(ebdt->version, 0x00020000u);
  // The length still says 8 although data is null, so code that uses the record after an error
  // must test the pointer and not the length.
  EXPECT_EQ(ebdt->length, 8u);
  EXPECT_EQ(ebdt->data, nullptr);
}

}  // namespace

}  // namespace eblc_test
