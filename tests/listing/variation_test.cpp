// The fvar, gvar, cvar and trak listings: the records read from fontTools
// fixtures and the Inter variable fonts equal fontTools' and spot's view,
// tables built as bytes list the golden text, and short or hostile tables
// give 7006 (or 33 for cvar without fvar) with the listing file untouched.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "listing/parsers.h"
#include "listing/ttdump.h"
#include "listing/variation.h"
#include "tests/listing/listingtest.h"

namespace variation_test {

using namespace listingtest;

namespace {

// The attribute lets the compiler check the arguments against the format string. It sits on a
// separate declaration because GCC does not accept it in this place on a definition.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* fmt, ...) {
  char buffer[1024];
  va_list args;
  va_start(args, fmt);
  // Longer text is cut to 1023 characters and still terminated, so lines with many values are put
  // together from several calls.
  std::vsnprintf(buffer, sizeof buffer, fmt, args);
  va_end(args);
  return buffer;
}

std::string nameText(SfntFont* font, uint16_t id) {
  char text[TTDUMP_NAME_TEXT_SIZE];
  // The status is ignored on purpose: an ID without a record, or a font without a 'name' table,
  // leaves an empty text, and the line simply ends there.
  ttdumpNameString(font, id, text);
  return text;
}

// The tag must have at least four characters, blanks included. The callers take a null result to
// mean that the font has no such table.
const TDEntry* table(SfntFont* font, const char* tag) {
  return ttdumpFindTable(font, SFNT_TAG(tag[0], tag[1], tag[2], tag[3]));
}

// The records the listings print, in the line forms of variation_oracle.py.
std::string fontToolsView(SfntFont* font) {
  // Tables are visited in a fixed order, and fvar must come before cvar because its axis tags are
  // collected for the cvar lines. A failed read is recorded as a failure, then its null table is
  // skipped, so the remaining tables are still compared.
  std::string out;
  std::vector<std::string> tags;
  if (const TDEntry* e = table(font, "fvar")) {
    FvarTable* t = nullptr;
    EXPECT_EQ(ttdumpReadFvar(e->data, &t, e->length), 0);
    for (uint32_t a = 0; t && a < t->axisCount; ++a) {
      const FvarAxis& x = t->axes[a];
      // Tags are taken as exactly four characters, here by length and below by "%.4s", so no
      // terminating zero is relied on.
      tags.emplace_back(x.tag, 4);
      out += format("axis %.4s %08x %08x %08x %d %d %s\n", x.tag, unsigned(x.minValue), unsigned(x.defaultValue),
                    unsigned(x.maxValue), x.flags, x.nameID, nameText(font, x.nameID).c_str());
    }
    for (uint32_t i = 0; t && i < t->instanceCount; ++i) {
      const FvarInstance& x = t->instances[i];
      out += format("instance %d %d", x.nameID, x.flags);
      for (uint32_t a = 0; a < t->axisCount; ++a) out += format(" %08x", unsigned(x.coordinates[a]));
      // An instance without a PostScript name ID prints 65535 (0xFFFF) in its place.
      out += format(" ps %d %s\n", x.hasPostScriptNameID ? x.postScriptNameID : 0xFFFF, nameText(font, x.nameID).c_str());
    }
    ttdumpFreeFvar(&t);
  }
  if (const TDEntry* e = table(font, "gvar")) {
    GvarTable* t = nullptr;
    EXPECT_EQ(ttdumpReadGvar(e->data, &t, e->length), 0);
    if (t) {
      out += format("gvar %d %d %u %d %d %u\n", t->axisCount, t->sharedTupleCount, t->sharedTuplesOffset,
                    t->glyphCount, t->flags, t->dataArrayOffset);
      for (uint32_t k = 0; k < t->sharedTupleCount; ++k) {
        out += "shared";
        // The tuples lie in one flat array, axisCount values to a tuple: with two axes, tuple 1 is
        // at indexes 2 and 3.
        for (uint32_t a = 0; a < t->axisCount; ++a) out += format(" %d", t->sharedTuples[k * t->axisCount + a]);
        out += "\n";
      }
      out += "offsets";
      // There is one offset more than there are glyphs, hence the "<=": glyph k's data runs from
      // offset k to offset k + 1.
      for (uint32_t k = 0; k <= t->glyphCount; ++k) out += format(" %u", t->offsets[k]);
      out += "\n";
    }
    ttdumpFreeGvar(&t);
  }
  if (const TDEntry* e = table(font, "cvar")) {
    CvarTable* t = nullptr;
    // A cvar table does not say how many axes its tuples have, so the count comes from the fvar
    // tags collected above.
    EXPECT_EQ(ttdumpReadCvar(e->data, &t, e->length, uint16_t(tags.size())), 0);
    if (t) {
      // Only the low 12 bits are the count; the high bits are flags. A field of 0x8002 means two
      // variations.
      const uint32_t count = t->tupleVariationCount & 0x0FFF;
      out += format("cvar %d %d %u\n", uint32_t(t->version) >> 16, t->version & 0xFFFF, count);
      for (uint32_t k = 0; k < count; ++k) {
        const CvarVariation& v = t->variations[k];
        for (size_t a = 0; a < tags.size(); ++a) {
          // fontTools infers the region of a peak without intermediate one.
          const int peak = v.peak ? v.peak[a] : 0;
          // Without stored bounds the region runs between zero and the peak: a peak of 16384 gives
          // 0 to 16384, and one of -4096 gives -4096 to 0.
          const int start = v.intermediateStart ? v.intermediateStart[a] : std::min(peak, 0);
          const int end = v.intermediateEnd ? v.intermediateEnd[a] : std::max(peak, 0);
          // An axis with start, peak and end all zero does not limit the region and gets no line.
          if (start || peak || end) out += format("region %u %s %d %d %d\n", k, tags[a].c_str(), start, peak, end);
        }
      }
    }
    ttdumpFreeCvar(&t);
  }
  if (const TDEntry* e = table(font, "trak")) {
    TrakTable* t = nullptr;
    EXPECT_EQ(ttdumpReadTrak(e->data, &t, e->length), 0);
    if (t) {
      out += format("trak %08x %d\n", unsigned(t->version), t->format);
      for (const auto& [label, d] : {std::pair{"h", t->horizontal}, std::pair{"v", t->vertical}}) {
        // Either direction may be absent, in which case its pointer is null and the loop does not
        // run.
        for (uint32_t k = 0; d && k < d->nTracks; ++k) {
          out += format("track %s %08x %d", label, unsigned(d->tracks[k].track), d->tracks[k].nameIndex);
          for (uint32_t s = 0; s < d->nSizes; ++s)
            out += format(" %08x:%d", unsigned(d->sizes[s]), d->tracks[k].values[s]);
          out += "\n";
        }
      }
    }
    ttdumpFreeTrak(&t);
  }
  return out;
}

// Prints the stored header fields and offsets that the fontTools view leaves out of fvar and trak,
// and no name texts. The line order and number forms have to match what the oracle script prints
// in its "spot" mode.
std::string spotView(SfntFont* font) {
  std::string out;
  if (const TDEntry* e = table(font, "fvar")) {
    FvarTable* t = nullptr;
    EXPECT_EQ(ttdumpReadFvar(e->data, &t, e->length), 0);
    if (t) {
      out += format("fvar version %d\nfvar offsetToData %d\nfvar countSizePairs %d\nfvar axisCount %d\n"
                    "fvar axisSize %d\nfvar instanceCount %d\nfvar instanceSize %d\n",
                    t->version, t->offsetToData, t->countSizePairs, t->axisCount, t->axisSize, t->instanceCount,
                    t->instanceSize);
      for (uint32_t a = 0; a < t->axisCount; ++a) {
        const FvarAxis& x = t->axes[a];
        out += format("axis %.4s %08x %08x %08x %d %d\n", x.tag, unsigned(x.minValue), unsigned(x.defaultValue),
                      unsigned(x.maxValue), x.flags, x.nameID);
      }
      for (uint32_t i = 0; i < t->instanceCount; ++i) {
        out += format("instance %d %d", t->instances[i].nameID, t->instances[i].flags);
        for (uint32_t a = 0; a < t->axisCount; ++a) out += format(" %08x", unsigned(t->instances[i].coordinates[a]));
        out += "\n";
      }
    }
    ttdumpFreeFvar(&t);
  }
  if (const TDEntry* e = table(font, "trak")) {
    TrakTable* t = nullptr;
    EXPECT_EQ(ttdumpReadTrak(e->data, &t, e->length), 0);
    if (t) {
      out += format("trakoffsets %d %d\n", t->horizOffset, t->vertOffset);
      for (const auto& [label, d] : {std::pair{"h", t->horizontal}, std::pair{"v", t->vertical}}) {
        if (!d) continue;
        out += format("data %s %d %d %u\n", label, d->nTracks, d->nSizes, d->sizeTableOffset);
        for (uint32_t k = 0; k < d->nTracks; ++k)
          out += format("track %s %08x %d %d\n", label, unsigned(d->tracks[k].track), d->tracks[k].nameIndex,
                        d->tracks[k].offset);
        out += format("sizes %s", label);
        for (uint32_t s = 0; s < d->nSizes; ++s) out += format(" %08x", unsigned(d->sizes[s]));
        out += format("\nvalues %s", label);
        // The values of all tracks go on one line, track by track, with the sizes in order inside
        // each track.
        for (uint32_t k = 0; k < d->nTracks; ++k)
          for (uint32_t s = 0; s < d->nSizes; ++s) out += format(" %d", d->tracks[k].values[s]);
        out += "\n";
      }
    }
    ttdumpFreeTrak(&t);
  }
  return out;
}

// Hands the shared test fixture its two scripts: one to build the fonts, one to print the
// reference view that oracle() returns.
struct VariationScripts {
  static constexpr const char* fixture = "listing/variation_fixture.py";
  static constexpr const char* oracle = "listing/variation_oracle.py";
};

using Variation = FixtureFontsTest<VariationScripts>;

}  // namespace

TEST_F(Variation, RecordsEqualFontToolsAndSpot) {
  std::vector<std::string> paths;
  for (const char* name : {"vary.ttf", "trak-h.ttf", "trak-hv.ttf", "trak-none.ttf"}) paths.push_back(fonts->file(name));
  for (const char* name : {"Inter.var.ttf", "Inter-roman.var.ttf"}) {
    const std::string path = quilltest::findFont(name);
    if (path.empty()) {
      // A font that is not installed fails the test, but the loop goes on, so the other fonts are
      // still compared.
      ADD_FAILURE() << name << " is missing (fonts-inter-variable)";
      continue;
    }
    paths.push_back(path);
  }
  for (const std::string& path : paths) {
    FontHolder font(path);
    ASSERT_TRUE(font.font.get()) << path;
    const std::string ours = fontToolsView(font.font.get());
    // Two empty texts would compare equal, so an empty view is caught on its own.
    EXPECT_FALSE(ours.empty()) << path;
    EXPECT_EQ(ours, oracle("fonttools", path)) << path;
    EXPECT_EQ(spotView(font.font.get()), oracle("spot", path)) << path;
    // Every listing of the font's tables is written whole.
    for (auto dumper : {ttdumpFvar, ttdumpGvar, ttdumpCvar, ttdumpTrak}) {
      std::remove(listing.c_str());
      const int status = dumper(font.font.get(), listing.c_str());
      // The fonts do not all carry the four tables, so the status for a missing one is accepted.
      // Any other failure, bad data included, is not.
      EXPECT_TRUE(status == 0 || status == TTDUMP_ERR_NO_CVAR || status == TTDUMP_ERR_NO_TRAK ||
                  status == TTDUMP_ERR_NO_FVAR || status == TTDUMP_ERR_NO_GVAR)
          << path << ": " << status;
    }
  }
}

namespace {

// Tables built as bytes for the golden listing.
std::vector<uint8_t> fvarBytes(uint16_t axisCount, uint16_t instanceCount, uint16_t instanceSize) {
  // The header is 16 bytes and an axis 20, so with two axes the instances start at 56. Name IDs
  // 999 and 777 are the ones meant to have no name record.
  Bytes b;
  b.u32(0x00010000).u16(16).u16(2).u16(axisCount).u16(20).u16(instanceCount).u16(instanceSize);
  const char* tags[] = {"wght", "opsz"};
  for (uint16_t a = 0; a < axisCount; ++a) {
    for (int k = 0; k < 4; ++k) b.u8(uint8_t(tags[a % 2][k]));
    // Minimum, default and maximum are 100, 400 and 900 in 16.16 form. The second axis has a
    // default one 65536th higher, so a listing that mixes up the axes or drops the fraction shows.
    b.u32(0x00640000).u32(0x01900000 + a).u32(0x03840000).u16(a).u16(a ? 999 : 1);
  }
  for (uint16_t i = 0; i < instanceCount; ++i) {
    b.u16(i ? 2 : 777).u16(0);
    // The coordinates are 700 on the first axis and -10 on the second, which covers the sign.
    for (uint16_t a = 0; a < axisCount; ++a) b.u32(a ? 0xFFF60000 : 0x02BC0000);
    // The optional name ID is written only when the record has room for it. With two axes that
    // takes 2 + 2 + 8 + 2 = 14 bytes; the case with no axes uses size 4 and has none.
    if (instanceSize >= 6 + 4 * axisCount) b.u16(6);
  }
  return b.v;
}

std::vector<uint8_t> gvarBytes(bool longOffsets) {
  Bytes b;
  // The shared tuples follow the 20-byte header and three offsets: 20 + 12 = 32 with long offsets,
  // 20 + 6 = 26 with short ones.
  b.u32(0x00010000).u16(2).u16(2).u32(longOffsets ? 32 : 26).u16(2).u16(longOffsets ? 1 : 0).u32(48);
  if (longOffsets) b.u32(0).u32(0).u32(6);
  else b.u16(0).u16(0).u16(3);
  // In 2.14 form the two tuples are (1, -1) and (0, 0.5).
  b.u16(0x4000).u16(0xC000).u16(0).u16(0x2000);
  // Pads to 48, where the header says glyph data starts, whichever offset form was used, then adds
  // the six bytes of glyph 1.
  b.zeros(48 - b.size()).zeros(6);
  return b.v;
}

std::vector<uint8_t> cvarBytes(uint16_t count) {
  Bytes b;
  // The count field also carries the flag 0x8000. The data offset is 32 with variations, being 8 +
  // 8 + 16 bytes of headers, and 8 without. The headers are fixed, so count has to be 0 or 2.
  b.u32(0x00010000).u16(0x8000 | count).u16(count ? 32 : 8);
  if (count) {
    // The flag 0x8000 says that a peak is stored with the variation, here (1, -0.25).
    b.u16(4).u16(0x8000).u16(0x4000).u16(0xF000);
    // 0xC000 adds the flag for intermediate bounds, so the peak (0.5, 0) is followed by a start of
    // (0, 0) and an end of (1, 1). The table stops after these headers, without the 4 and 6 data
    // bytes they announce, and is still expected to list.
    b.u16(6).u16(0xC000).u16(0x2000).u16(0).u16(0).u16(0).u16(0x4000).u16(0x4000);
  }
  return b.v;
}

std::vector<uint8_t> trakBytes(bool data) {
  Bytes b;
  // Offsets count from the start of the table, not of the track data. The horizontal data follows
  // the 12-byte header; a zero offset means that the direction is absent.
  b.u32(0x00010000).u16(0).u16(data ? 12 : 0).u16(0).u16(0);
  if (data) {
    // Two tracks and two sizes. The data header ends at 20 and the track records at 36, where the
    // sizes 9 and 24 start; the values follow at 44 for the first track and 48 for the second, and
    // the table ends at 52.
    b.u16(2).u16(2).u32(36);
    b.u32(0xFFFF0000).u16(256).u16(44);
    b.u32(0).u16(255).u16(48);
    b.u32(0x00090000).u32(0x00180000);
    // The first track, -1.0, has the values -20 and -30; the normal track has zeros.
    b.u16(0xFFEC).u16(0xFFE2).u16(0).u16(0);
  }
  return b.v;
}

}  // namespace

TEST_F(Variation, TablesBuiltAsBytesListTheGoldenText) {
  FontHolder font(fonts->file("metrics.ttf"));
  ASSERT_TRUE(font.font.get());
  std::string text;
  // Puts one table into the font, lists it to a fresh file and appends the text. Tables stay in
  // the font between calls, so the order matters: cvar needs the two-axis fvar put in before it.
  auto list = [&](const char* tag, const std::vector<uint8_t>& bytes, int (*dumper)(SfntFont*, const char*)) {
    replaceTable(font.font.get(), SFNT_TAG(tag[0], tag[1], tag[2], tag[3]), bytes);
    std::remove(listing.c_str());
    EXPECT_EQ(dumper(font.font.get(), listing.c_str()), 0) << tag;
    text += fileText(listing);
  };
  // No axes and no instances; two axes, one without a name record, and
  // instances with a PostScript name ID, one of them without a name record.
  list("fvar", fvarBytes(0, 0, 4), ttdumpFvar);
  list("fvar", fvarBytes(2, 2, 14), ttdumpFvar);
  list("gvar", gvarBytes(false), ttdumpGvar);
  list("gvar", gvarBytes(true), ttdumpGvar);
  list("cvar", cvarBytes(0), ttdumpCvar);
  list("cvar", cvarBytes(2), ttdumpCvar);
  list("trak", trakBytes(false), ttdumpTrak);
  list("trak", trakBytes(true), ttdumpTrak);
  const std::string golden = fileText(quilltest::dataPath("listing/variation_cases.txt"));
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(text, golden);
}

TEST_F(Variation, ShortAndHostileTablesGiveBadData) {
  FontHolder font(fonts->file("metrics.ttf"));
  ASSERT_TRUE(font.font.get());
  const uint32_t fvarTag = SFNT_TAG('f', 'v', 'a', 'r');
  // cvar needs the axis count of fvar.
  replaceTable(font.font.get(), SFNT_TAG('c', 'v', 'a', 'r'), cvarBytes(2));
  // metrics.ttf comes without fvar, so this check has to run before the next line puts one in.
  EXPECT_EQ(ttdumpCvar(font.font.get(), listing.c_str()), TTDUMP_ERR_NO_FVAR);
  replaceTable(font.font.get(), fvarTag, fvarBytes(2, 2, 14));

  struct Case {
    const char* what;
    const char* tag;
    std::vector<uint8_t> bytes;
    int (*dumper)(SfntFont*, const char*);
  };
  // The cases below each start from a table that lists and change one byte of it, so the refusal
  // comes from that field. This one is the low byte of axisSize, one less than the 20 bytes an
  // axis takes.
  std::vector<uint8_t> smallAxis = fvarBytes(2, 2, 14);
  smallAxis[11] = 19;
  std::vector<uint8_t> shortInstance = fvarBytes(2, 2, 14);
  // The low byte of instanceSize: 11, where two coordinates need at least 4 + 8 = 12.
  shortInstance[15] = 11;
  std::vector<uint8_t> manyAxes = fvarBytes(2, 2, 14);
  // The high byte of axisCount turns 2 into 0x4002, or 16386 axes.
  manyAxes[8] = 0x40;
  std::vector<uint8_t> manyGlyphs = gvarBytes(false);
  // glyphCount becomes 0xFF02, whose two-byte offsets alone outgrow the 54-byte table.
  manyGlyphs[12] = 0xFF;
  std::vector<uint8_t> sharedPastEnd = gvarBytes(true);
  // The shared tuple offset becomes 0x00F00020, far behind the end.
  sharedPastEnd[9] = 0xF0;
  std::vector<uint8_t> manyVariations = cvarBytes(2);
  // The low byte of the count field: 0x8002 becomes 0x80FF, which is 255 variations with the flag
  // left as it was.
  manyVariations[5] = 0xFF;
  std::vector<uint8_t> trackPastEnd = trakBytes(true);
  // The low byte of the first track's value offset, 44 turned into 240 in a 52-byte table.
  trackPastEnd[27] = 0xF0;
  std::vector<uint8_t> sizesPastEnd = trakBytes(true);
  // The low byte of the size table offset, 36 turned into 254.
  sizesPastEnd[19] = 0xFE;
  const Case cases[] = {
      {"axisSize 19", "fvar", smallAxis, ttdumpFvar},
      {"instanceSize below its coordinates", "fvar", shortInstance, ttdumpFvar},
      {"axisCount past the end", "fvar", manyAxes, ttdumpFvar},
      {"glyphCount past the end", "gvar", manyGlyphs, ttdumpGvar},
      {"shared tuples past the end", "gvar", sharedPastEnd, ttdumpGvar},
      {"variation count past the end", "cvar", manyVariations, ttdumpCvar},
      {"track values past the end", "trak", trackPastEnd, ttdumpTrak},
      {"size table past the end", "trak", sizesPastEnd, ttdumpTrak},
  };
  for (const Case& c : cases) {
    replaceTable(font.font.get(), SFNT_TAG(c.tag[0], c.tag[1], c.tag[2], c.tag[3]), c.bytes);
    // The full listing is written with the damaged table already in the font and must still
    // succeed; it gives the content that the dumper has to leave alone.
    ASSERT_EQ(ttdump(font.font.get(), listing.c_str()), 0);
    const std::string before = fileText(listing);
    EXPECT_EQ(c.dumper(font.font.get(), listing.c_str()), SFNT_ERR_BAD_DATA) << c.what;
    EXPECT_EQ(fileText(listing), before) << c.what;
    // The cvar case needs a good fvar for its axis count, or it would fail for the wrong reason.
    if (!std::strcmp(c.tag, "fvar")) replaceTable(font.font.get(), fvarTag, fvarBytes(2, 2, 14));
  }
  // Every cut of each table is listed or refused, never read past.
  const Case whole[] = {
      {"fvar", "fvar", fvarBytes(2, 2, 14), ttdumpFvar}, {"gvar", "gvar", gvarBytes(true), ttdumpGvar},
      {"cvar", "cvar", cvarBytes(2), ttdumpCvar},         {"trak", "trak", trakBytes(true), ttdumpTrak},
  };
  for (const Case& c : whole) {
    for (size_t n = 0; n < c.bytes.size(); ++n) {
      replaceTable(font.font.get(), SFNT_TAG(c.tag[0], c.tag[1], c.tag[2], c.tag[3]),
                   std::vector<uint8_t>(c.bytes.begin(), c.bytes.begin() + long(n)));
      const int status = c.dumper(font.font.get(), "/dev/null");
      // Both outcomes are allowed because a cut may fall in bytes that the listing does not need.
      // The status for a missing table is not: a shortened table, even an empty one, is still
      // there.
      EXPECT_TRUE(status == 0 || status == SFNT_ERR_BAD_DATA) << c.what << " cut at " << n << ": " << status;
    }
    // The fvar cuts leave the table one byte short, so it is restored before the next table.
    replaceTable(font.font.get(), fvarTag, fvarBytes(2, 2, 14));
  }
  for (const char* tag : {"fvar", "gvar", "cvar", "trak"}) SfntRemoveTable(font.font.get(), SFNT_TAG(tag[0], tag[1], tag[2], tag[3]));
  EXPECT_EQ(ttdumpFvar(font.font.get(), listing.c_str()), TTDUMP_ERR_NO_FVAR);
  EXPECT_EQ(ttdumpGvar(font.font.get(), listing.c_str()), TTDUMP_ERR_NO_GVAR);
  // fvar is gone as well by now, so this also shows that a missing cvar is reported ahead of a
  // missing fvar.
  EXPECT_EQ(ttdumpCvar(font.font.get(), listing.c_str()), TTDUMP_ERR_NO_CVAR);
  EXPECT_EQ(ttdumpTrak(font.font.get(), listing.c_str()), TTDUMP_ERR_NO_TRAK);
}

}  // namespace variation_test
