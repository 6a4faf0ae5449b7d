// The listing's small readers: Fixed numbers, the code page 1252 mapping
// against Python's encoder, the 'name' texts and their lookup by ID, the
// 'post' header and length padding.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "listing/parsers.h"
#include "listing/ttdump.h"
#include "tests/listing/listingtest.h"

namespace parsers_test {

using namespace listingtest;

namespace {

struct NameEntry {
  uint16_t platform, encoding, language, nameID;
  std::vector<uint8_t> bytes;
};

// Appends big-endian, the byte order of the font file format: 0x0409 goes out as 04 then 09.
void put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(uint8_t(v >> 8));
  out.push_back(uint8_t(v));
}

// Lays out a 'name' table as a 6-byte header, one 12-byte record per entry, then the string bytes.
// The entry order is kept, not sorted by platform or ID, so a test decides which record of an ID
// comes first.
std::vector<uint8_t> nameTable(const std::vector<NameEntry>& entries, uint16_t format = 0) {
  std::vector<uint8_t> out, strings;
  put16(out, format);
  put16(out, uint16_t(entries.size()));
  // The string storage starts right behind the records, so four entries give 6 + 48 = 54. The
  // offsets in the records count from there, not from the table start.
  put16(out, uint16_t(6 + 12 * entries.size()));
  for (const NameEntry& e : entries) {
    // The last value is the storage size before this entry's bytes are added, which is where its
    // string will begin. Appending the string ahead of this loop would shift each offset by the
    // entry's own length.
    for (uint16_t v : {e.platform, e.encoding, e.language, e.nameID, uint16_t(e.bytes.size()), uint16_t(strings.size())})
      put16(out, v);
    strings.insert(strings.end(), e.bytes.begin(), e.bytes.end());
  }
  out.insert(out.end(), strings.begin(), strings.end());
  return out;
}

std::vector<uint8_t> utf16(const std::vector<uint16_t>& units) {
  std::vector<uint8_t> out;
  for (uint16_t u : units) put16(out, u);
  return out;
}

}  // namespace

// The top 16 bits are the signed whole part and the low 16 bits the fraction in 65536ths:
// 0x00005000 is 20480 / 65536 = 0.3125, and 0xFFFF8000 is -32768 / 65536 = -0.5.
TEST(ListingNumbers, FixedValuesAsReals) {
  const struct {
    uint32_t fixed;
    double value;
  } cases[] = {
      {0x00018000u, 1.5}, {0xFFFF8000u, -0.5}, {0x00010000u, 1.0}, {0x00005000u, 0.3125},
      {0x4F54544Fu, 20308.0 + 0x544F / 65536.0}, {0x80000000u, -32768.0}, {0x7FFFFFFFu, 32767.0 + 65535.0 / 65536.0},
  };
  for (const auto& c : cases) {
    double v = 0;
    ttdumpFixedToDouble(int32_t(c.fixed), &v);
    // Exact comparison is right here, since a double holds any 32-bit integer divided by 65536
    // without rounding.
    EXPECT_EQ(v, c.value) << std::hex << c.fixed;
  }
}

TEST(ListingNumbers, PadLengthRoundsUpToFour) {
  // The last pair is the overflow edge. Rounding 0xFFFFFFFD up to a multiple of four would wrap to
  // 0, so the length is expected back unchanged.
  const struct {
    uint32_t in, out;
  } cases[] = {{0, 0}, {1, 4}, {4, 4}, {5, 8}, {0xFFFFFFFCu, 0xFFFFFFFCu}, {0xFFFFFFFDu, 0xFFFFFFFDu}};
  for (const auto& c : cases) {
    uint32_t n = c.in;
    // The padded length comes back twice, as the return value and written through the pointer, and
    // both must agree.
    EXPECT_EQ(ttdumpPadLength(&n), c.out);
    EXPECT_EQ(n, c.out);
  }
}

TEST(ListingNumbers, UnicodeToAnsiMatchesCodePage1252) {
  // Python's encoder for every 16-bit code: the byte, or '*' where cp1252 has
  // no such character. Codes below 256 stand for themselves whatever cp1252
  // says (its 0x80..0x9F bytes are other characters).
  int code = -1;
  const std::string bytes = quilltest::runPython(
      "import sys\n"
      "out = bytearray()\n"
      "for c in range(65536):\n"
      "    try:\n"
      "        b = chr(c).encode('cp1252')\n"
      "        out.append(b[0])\n"
      "    except UnicodeError:\n"
      "        out.append(42)\n"
      "sys.stdout.buffer.write(bytes(out))\n",
      {}, &code);
  ASSERT_EQ(code, 0);
  // The loop below indexes by code, so a short or long output has to stop the test first.
  ASSERT_EQ(bytes.size(), 65536u);
  for (uint32_t c = 0; c < 65536; ++c) {
    uint8_t expected = uint8_t(bytes[c]);
    // Python refuses U+0080 and writes '*' (42), while the mapping passes the code through as
    // 0x80, so the low range overrides the encoder.
    if (c < 256) expected = uint8_t(c);
    // Code page 1252 does have these three characters, the euro sign and the Z and z with caron,
    // but the listing's mapping turns them into '*'.
    if (c == 0x20AC || c == 0x017D || c == 0x017E) expected = '*';
    // The encoder has no byte for the minus sign U+2212, yet the mapping gives a plain hyphen
    // instead of '*'.
    if (c == 0x2212) expected = '-';
    // An assertion, not an expectation, so a broken mapping stops at the first wrong code instead
    // of reporting thousands.
    ASSERT_EQ(ttdumpUnicodeToAnsi(uint16_t(c)), expected) << std::hex << c;
  }
}

// Platform 3 strings are read as 16-bit units and mapped to one byte each, so three units become
// three characters. The platform 1 string keeps its bytes, 0xA5 included.
TEST(ListingName, WindowsTextsBecomeCodePageBytes) {
  const std::vector<uint8_t> table = nameTable({
      {1, 0, 0, 1, {'M', 'a', 'c', 0xA5}},
      {3, 1, 0x409, 1, utf16({0x201C, 'a', 0x201D})},
      {3, 1, 0x409, 2, utf16({0x20AC, 0x2212, 'x'})},
      {0, 3, 0, 3, {0, 'u'}},
  });
  NameTable* name = nullptr;
  ASSERT_EQ(ttdumpReadName(table.data(), &name, uint32_t(table.size())), 0);
  ASSERT_EQ(name->numberOfRecords, 4);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(name->records[0].nameString)), "Mac\xA5");
  // The literal is split because a hex escape takes as many hex digits as follow, and the letter
  // 'a' is one.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(name->records[1].nameString)), "\x93" "a\x94");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(name->records[2].nameString)), "*-x");
  // Unicode-platform texts are copied byte by byte; the first byte ends the text.
  EXPECT_EQ(name->records[3].nameString[0], 0);
  EXPECT_EQ(name->records[3].nameString[1], 'u');
  EXPECT_EQ(name->records[1].platformID, 3);
  EXPECT_EQ(name->records[1].languageID, 0x409);
  // The free function takes the address of the pointer and nulls it, which the next line checks.
  SfntFreeName(&name);
  EXPECT_EQ(name, nullptr);
}

TEST(ListingName, RefusesOtherFormatsAndTablesThatEndEarly) {
  // This table is 6 + 12 + 4 = 22 bytes long. Cut to 12 it ends inside the record, and one byte
  // short it ends inside the string.
  const std::vector<uint8_t> good = nameTable({{3, 1, 0x409, 1, utf16({'a', 'b'})}});
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    int status;
  } cases[] = {
      {"format 1", nameTable({{3, 1, 0x409, 1, utf16({'a'})}}, 1), SFNT_ERR_NAME_FORMAT},
      {"no bytes", {}, SFNT_ERR_NAME_FORMAT},
      {"header cut", {0, 0, 0}, SFNT_ERR_BAD_DATA},
      {"records cut", std::vector<uint8_t>(good.begin(), good.begin() + 12), SFNT_ERR_BAD_DATA},
      {"string cut", std::vector<uint8_t>(good.begin(), good.end() - 1), SFNT_ERR_BAD_DATA},
  };
  for (const auto& c : cases) {
    NameTable* name = nullptr;
    // An empty case is passed as a null pointer with length 0. It is expected to give the format
    // error, while three zero bytes give the bad data error.
    EXPECT_EQ(ttdumpReadName(c.bytes.empty() ? nullptr : c.bytes.data(), &name, uint32_t(c.bytes.size())), c.status)
        << c.what;
    // A refused table must leave the output pointer null, so a caller has nothing to free.
    EXPECT_EQ(name, nullptr) << c.what;
  }
}

TEST(ListingName, NameStringTakesTheFirstRecordOfTheIdAsAscii) {
  quilltest::TempDir dir;
  const std::string path = dir.file("fixture.ttf");
  ASSERT_TRUE(buildMetricFixture(path));
  FontHolder f(path);
  // ID 4 has a Macintosh record ahead of the Windows one, which shows that table order decides and
  // not the platform. The 600 characters of ID 6 are there to overfill the text buffer.
  replaceTable(f.font.get(), SFNT_TAG('n', 'a', 'm', 'e'),
               nameTable({
                   {3, 1, 0x409, 2, utf16({0x201C, 'a', 0x201D})},
                   {1, 0, 0, 4, {'M', 'a', 'c', ' ', 0xA5}},
                   {3, 1, 0x409, 4, utf16({'W', 'i', 'n'})},
                   {3, 1, 0x409, 6, utf16(std::vector<uint16_t>(600, 'x'))},
               }));
  char text[TTDUMP_NAME_TEXT_SIZE];
  EXPECT_EQ(ttdumpNameString(f.font.get(), 2, text), 0);
  // The curly quotes are outside ASCII and become blanks. The mapping to code page 1252 bytes is
  // not used for this text.
  EXPECT_STREQ(text, " a ");
  EXPECT_EQ(ttdumpNameString(f.font.get(), 4, text), 0);
  EXPECT_STREQ(text, "Mac  ");
  // An ID without a record is not an error: the status is 0 and the text is empty.
  EXPECT_EQ(ttdumpNameString(f.font.get(), 9, text), 0);
  EXPECT_STREQ(text, "");
  EXPECT_EQ(ttdumpNameString(f.font.get(), 6, text), 0);
  // A long name is cut to the buffer size less one, which leaves room for the terminating zero.
  EXPECT_EQ(std::string(text), std::string(TTDUMP_NAME_TEXT_SIZE - 1, 'x'));

  replaceTable(f.font.get(), SFNT_TAG('n', 'a', 'm', 'e'), nameTable({{3, 1, 0x409, 4, utf16({'a'})}}, 1));
  // The old text is planted so that the check below can tell a cleared buffer from an untouched
  // one.
  std::strcpy(text, "old");
  EXPECT_EQ(ttdumpNameString(f.font.get(), 4, text), SFNT_ERR_NAME_FORMAT);
  EXPECT_STREQ(text, "");
  SfntRemoveTable(f.font.get(), SFNT_TAG('n', 'a', 'm', 'e'));
  std::strcpy(text, "old");
  EXPECT_EQ(ttdumpNameString(f.font.get(), 4, text), TTDUMP_ERR_NO_NAME);
  EXPECT_STREQ(text, "");
}

TEST(ListingPost, ReadsTheHeaderAndRefusesAShortOne) {
  // The header takes the first 32 bytes; the last two lie behind it. The angle 0xFFF48000 is -12 +
  // 0.5 = -11.5, and 0xFF9C read as signed is -100.
  std::vector<uint8_t> bytes = {0x00, 0x02, 0x00, 0x00, 0xFF, 0xF4, 0x80, 0x00, 0xFF, 0x9C, 0x00, 0x32,
                                0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x03,
                                0x00, 0x00, 0x00, 0x04, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x01};
  PostHeader* post = nullptr;
  ASSERT_EQ(ttdumpReadPost(bytes.data(), &post, uint32_t(bytes.size())), 0);
  EXPECT_EQ(ttdumpFixed(post->formatType), 2.0);
  EXPECT_EQ(ttdumpFixed(post->italicAngle), -11.5);
  EXPECT_EQ(post->underlinePosition, -100);
  EXPECT_EQ(post->underlineThickness, 50);
  EXPECT_EQ(post->isFixedPitch, 1u);
  EXPECT_EQ(post->minMemType42, 2u);
  EXPECT_EQ(post->maxMemType42, 3u);
  EXPECT_EQ(post->minMemType1, 4u);
  EXPECT_EQ(post->maxMemType1, 0xFFFFFFFFu);
  ttdumpFreePost(&post);
  EXPECT_EQ(post, nullptr);
  // Freeing a pointer that is already null must do nothing.
  ttdumpFreePost(&post);
  // One byte less than the header is refused, and the pointer, null from the free above, must stay
  // null.
  EXPECT_EQ(ttdumpReadPost(bytes.data(), &post, 31), SFNT_ERR_BAD_DATA);
  EXPECT_EQ(post, nullptr);
}

}  // namespace parsers_test
