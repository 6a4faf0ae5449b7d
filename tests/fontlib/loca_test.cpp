// Glyph locations: the format checks and detection on small tables, the
// 65536-entry bound, the choice of format when building, and real fonts'
// loca tables read with their head format and built back byte for byte.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "fontlib/basics.h"
#include "fontlib/loca.h"
#include "fontlib/owner.h"
#include "fontlib/sfnt.h"
#include "tests/support/testsupport.h"

namespace loca_test {

namespace {

using Bytes = std::vector<uint8_t>;

// Writes each value as two bytes, high byte first, as sfnt tables store them. The values are the
// raw entries, which are half the real offsets.
Bytes shorts(const std::vector<uint16_t>& v) {
  Bytes b;
  for (uint16_t x : v) b.insert(b.end(), {uint8_t(x >> 8), uint8_t(x)});
  return b;
}

// The same for four-byte entries, which are real offsets: 0x20000 becomes the bytes 0, 2, 0, 0.
Bytes longs(const std::vector<uint32_t>& v) {
  Bytes b;
  for (uint32_t x : v) b.insert(b.end(), {uint8_t(x >> 24), uint8_t(x >> 16), uint8_t(x >> 8), uint8_t(x)});
  return b;
}

// Parses on construction and keeps the status beside the record, so a test can look at both after
// a failure. The holder is given SfntFreeLoca, so no test frees the record itself.
struct Loca {
  SfntHeld<SfntLoca, SfntFreeLoca> l;
  SfntStatus status;
  Loca(const Bytes& bytes, int16_t format) {
    // An empty table is passed as a null pointer with length 0, a case EmptyAndNullArguments
    // depends on.
    status = SfntExtIntLoca(l.get(), bytes.empty() ? nullptr : bytes.data(), uint32_t(bytes.size()), format);
  }
  // With a count of 0 this is an empty vector, which is what the failing cases expect.
  std::vector<uint32_t> offsets() const { return std::vector<uint32_t>(l->offsets, l->offsets + l->count); }
};

TEST(Loca, ChecksAndParsesBothFormats) {
  struct Case {
    const char* what;
    Bytes bytes;
    int16_t format;  // asked for; 2 detects
    SfntStatus status;
    int16_t found;
    std::vector<uint32_t> offsets;
  };
  // Short entries are doubled when read, so 0, 10, 20 becomes 0, 20, 40. Both -1 and 2 ask for
  // detection, while 3 is read as short. In the last case the shorts 9, 5, 1 decrease and 6 bytes
  // aren't a whole number of longs, so neither format fits.
  const std::vector<Case> cases = {
      {"short 0, 0: one empty glyph", shorts({0, 0}), 0, SFNT_OK, 0, {0, 0}},
      {"short with a padding entry", shorts({0, 10, 20, 0}), 0, SFNT_OK, 0, {0, 20, 40}},
      {"odd short count keeps its last entry", shorts({0, 10, 20}), 0, SFNT_OK, 0, {0, 20, 40}},
      {"long", longs({0, 12, 12, 40}), 1, SFNT_OK, 1, {0, 12, 12, 40}},
      {"long of 6 bytes", Bytes(6, 0), 1, SFNT_ERR_BAD_DATA, 0, {}},
      {"short of odd length", Bytes(5, 0), 0, SFNT_ERR_BAD_DATA, 0, {}},
      {"a single entry", shorts({0}), 0, SFNT_ERR_BAD_DATA, 0, {}},
      // Taken as one entry and its padding, it would be a table that is
      // refused once built back.
      {"a single entry and a padding entry", shorts({10, 5}), 0, SFNT_ERR_BAD_DATA, 0, {}},
      {"short that decreases inside", shorts({0, 10, 5, 20}), 0, SFNT_ERR_BAD_DATA, 0, {}},
      {"long that decreases at the end", longs({0, 10, 5}), 1, SFNT_ERR_BAD_DATA, 0, {}},
      {"unknown format asked for", shorts({0, 10}), 3, SFNT_OK, 0, {0, 20}},
      {"detected short", shorts({0, 10, 20, 30}), -1, SFNT_OK, 0, {0, 20, 40, 60}},
      // As shorts 0, 0, 0, 12, 0, 40 decreases inside; as longs it fits.
      {"detected long", longs({0, 12, 40}), 2, SFNT_OK, 1, {0, 12, 40}},
      {"detected neither", Bytes{0, 9, 0, 5, 0, 1}, 2, SFNT_ERR_BAD_DATA, 0, {}},
  };
  for (const Case& c : cases) {
    Loca l(c.bytes, c.format);
    EXPECT_EQ(l.status, c.status) << c.what;
    EXPECT_EQ(l.offsets(), c.offsets) << c.what;
    // A failure leaves the record cleared, format included.
    EXPECT_EQ(l.l->format, SfntFailed(l.status) ? 0 : c.found) << c.what;
  }
}

TEST(Loca, CheckAndDetectReportTheGlyphCount) {
  const Bytes b = longs({0, 12, 40, 40});
  // Values no call here would produce, so that a result left unwritten is noticed.
  uint16_t glyphs = 99;
  int16_t format = 9;
  EXPECT_EQ(SfntLocaCheck(b.data(), uint32_t(b.size()), 1, &glyphs), SFNT_OK);
  // Four entries bound three glyphs, as the last entry only marks the end.
  EXPECT_EQ(glyphs, 3);
  EXPECT_EQ(SfntLocaDetect(b.data(), uint32_t(b.size()), &glyphs, &format), SFNT_OK);
  EXPECT_EQ(format, 1);
  glyphs = 99;
  // Asked directly, the check refuses format 2; only SfntExtIntLoca takes it as a request to
  // detect.
  EXPECT_EQ(SfntLocaCheck(b.data(), uint32_t(b.size()), 2, &glyphs), SFNT_ERR_BAD_DATA);
  EXPECT_EQ(SfntLocaCheck(nullptr, 8, 0, &glyphs), SFNT_ERR_BAD_DATA);
  EXPECT_EQ(SfntLocaDetect(b.data(), 3, &glyphs, &format), SFNT_ERR_BAD_DATA);
  EXPECT_EQ(glyphs, 99);  // untouched after a failure
  EXPECT_EQ(format, 1);
}

TEST(Loca, MoreThan65536EntriesKeepsTheFirst) {
  // Glyph numbers are 16-bit, so a font has at most 65535 glyphs and 65536 entries; the other 4464
  // entries here are surplus.
  std::vector<uint32_t> offsets(70000);
  for (uint32_t i = 0; i < offsets.size(); ++i) offsets[i] = i * 4;
  Loca l(longs(offsets), 1);
  EXPECT_EQ(l.status, SFNT_WARN_LOCA_SIZE);
  // An assertion and not an expectation, because the next line reads entry 65535.
  ASSERT_EQ(l.l->count, 65536u);
  EXPECT_EQ(l.l->offsets[65535], 65535u * 4);
  EXPECT_EQ(l.l->format, 1);
  // Detection: the short check warns too, so the long format is taken.
  Loca d(longs(offsets), 2);
  EXPECT_EQ(d.status, SFNT_WARN_LOCA_SIZE);
  EXPECT_EQ(d.l->format, 1);
}

TEST(Loca, EmptyAndNullArguments) {
  Loca empty(Bytes{}, 1);
  EXPECT_EQ(empty.status, SFNT_OK);
  EXPECT_EQ(empty.l->count, 0u);
  EXPECT_EQ(empty.l->format, 1);
  EXPECT_EQ(SfntExtIntLoca(nullptr, nullptr, 0, 0), SFNT_ERR_BAD_DATA);
  // Starts as a bogus non-null pointer, so the test shows that a failure sets it to null.
  SfntLoca* made = reinterpret_cast<SfntLoca*>(1);
  const Bytes bad(6, 0);
  EXPECT_EQ(SfntNewLoca(bad.data(), 6, 1, &made), SFNT_ERR_BAD_DATA);
  EXPECT_EQ(made, nullptr);
  const Bytes good = shorts({0, 5});
  ASSERT_EQ(SfntNewLoca(good.data(), 4, 0, &made), SFNT_OK);
  EXPECT_EQ(made->offsets[1], 10u);
  SfntDeleteLoca(&made);
  EXPECT_EQ(made, nullptr);
  // The pointer is null by now, so this checks that a second delete is accepted.
  SfntDeleteLoca(&made);
}

// Owns the buffer that SfntIntExtLoca returns and releases it with std::free. It must not be
// copied, as both copies would free the same pointer.
struct Built {
  uint8_t* data = nullptr;
  uint32_t length = 0;
  ~Built() { std::free(data); }
  Bytes table() const { return Bytes(data, data + length); }
  // Includes the padding up to a multiple of four, which the builder must have allocated: a length
  // of 6 gives 8 bytes. table() leaves the padding out.
  Bytes buffer() const { return Bytes(data, data + SfntRound4(length)); }
};

TEST(Loca, BuildChoosesTheFormat) {
  struct Case {
    std::vector<uint32_t> offsets;
    int16_t format;
    int16_t built;
    Bytes buffer;
    uint32_t length;
  };
  // Short entries store half the offset in 16 bits. 21 is odd and 0x20000 / 2 = 0x10000 is too
  // large, so both force the long format, while 0x1FFFE / 2 = 0xFFFF just fits.
  const std::vector<Case> cases = {
      {{0, 20, 40}, 0, 0, {0, 0, 0, 10, 0, 20, 0, 0}, 6},
      {{0, 21}, 0, 1, {0, 0, 0, 0, 0, 0, 0, 21}, 8},
      {{0, 0x20000}, 0, 1, {0, 0, 0, 0, 0, 2, 0, 0}, 8},
      {{0, 0x1FFFE}, 0, 0, {0, 0, 0xFF, 0xFF}, 4},
      {{0, 20}, 1, 1, {0, 0, 0, 0, 0, 0, 0, 20}, 8},  // long stays long
  };
  for (const Case& c : cases) {
    // The record needs a pointer to offsets it may change, and c is const, so it gets a copy.
    std::vector<uint32_t> offsets = c.offsets;
    SfntLoca loca{uint32_t(offsets.size()), offsets.data(), c.format};
    Built b;
    ASSERT_EQ(SfntIntExtLoca(&loca, &b.data, &b.length), SFNT_OK);
    // The builder writes the format it chose back into the record, where the head table's field
    // can be set from it.
    EXPECT_EQ(loca.format, c.built);
    EXPECT_EQ(b.length, c.length);
    EXPECT_EQ(b.buffer(), c.buffer);
  }
}

TEST(Loca, RealFontsReadAndBuildBack) {
  for (const char* name : {"DejaVuSans.ttf", "LiberationSans-Regular.ttf", "DejaVuSerif-Bold.ttf"}) {
    SfntFont* font = nullptr;
    ASSERT_EQ(SfntRead(&font, quilltest::requireFont(name).c_str()), SFNT_OK);
    TDEntry *head = nullptr, *loca = nullptr, *maxp = nullptr;
    ASSERT_EQ(SfntFindTable(font, SFNT_TAG('h', 'e', 'a', 'd'), &head), 1);
    ASSERT_EQ(SfntFindTable(font, SFNT_TAG('l', 'o', 'c', 'a'), &loca), 1);
    ASSERT_EQ(SfntFindTable(font, SFNT_TAG('m', 'a', 'x', 'p'), &maxp), 1);
    // The head table keeps its loca format at byte 50, and maxp its glyph count at byte 4.
    const int16_t format = int16_t(SfntGetUShort(head->data + 50));
    const uint16_t numGlyphs = SfntGetUShort(maxp->data + 4);
    Loca withHead(Bytes(loca->data, loca->data + loca->length), format);
    ASSERT_EQ(withHead.status, SFNT_OK) << name;
    // One entry more than glyphs; a padding entry wrongly kept would show up here.
    EXPECT_EQ(withHead.l->count, numGlyphs + 1u);
    Loca detected(Bytes(loca->data, loca->data + loca->length), 2);
    EXPECT_EQ(detected.l->format, format) << name;
    EXPECT_EQ(detected.offsets(), withHead.offsets());
    Built b;
    ASSERT_EQ(SfntIntExtLoca(withHead.l.get(), &b.data, &b.length), SFNT_OK);
    EXPECT_EQ(withHead.l->format, format);
    // Compares without padding, since the table's directory length doesn't count it.
    EXPECT_EQ(b.table(), Bytes(loca->data, loca->data + loca->length)) << name;
    // Must stay last, because the table entries found in the font are read up to the line above.
    SfntFree(&font);
  }
}

}  // namespace

}  // namespace loca_test
