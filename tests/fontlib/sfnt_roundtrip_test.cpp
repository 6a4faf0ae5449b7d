// Real fonts read and written back unchanged: every table keeps its bytes,
// checksums and search fields are right, and fontTools opens the result
// with checksum checking on. Covers single fonts and the CJK collections.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "fontlib/basics.h"
#include "fontlib/reader.h"
#include "fontlib/sfnt.h"
#include "fontlib/ttc.h"
#include "tests/support/testsupport.h"

namespace sfnt_roundtrip_test {

namespace {

using Bytes = std::vector<uint8_t>;
constexpr uint32_t kHead = SFNT_TAG('h', 'e', 'a', 'd');

struct DirEntry {
  uint32_t tag, checkSum, offset, length;
};

// The directory of the font whose offset table is at `at`, read with the
// bounded reader and independently of the library's own reader.
std::vector<DirEntry> directoryAt(const Bytes& file, uint32_t at) {
  SfntReader r(file.data(), file.size());
  std::vector<DirEntry> out;
  const uint16_t n = r.u16(at + 4);
  for (uint32_t i = 0; i < n; ++i) {
    const uint64_t rec = at + 12 + 16ull * i;
    out.push_back({r.u32(rec), r.u32(rec + 4), r.u32(rec + 8), r.u32(rec + 12)});
  }
  EXPECT_TRUE(r.ok());
  return out;
}

// Table bytes equal, head apart from its checkSumAdjustment (bytes 8..11).
bool sameTable(const Bytes& a, const DirEntry& ea, const Bytes& b, const DirEntry& eb) {
  if (ea.length != eb.length || uint64_t(ea.offset) + ea.length > a.size() ||
      uint64_t(eb.offset) + eb.length > b.size())
    return false;
  const uint8_t *pa = a.data() + ea.offset, *pb = b.data() + eb.offset;
  if (ea.tag != kHead || ea.length < 12) return std::memcmp(pa, pb, ea.length) == 0;
  return std::memcmp(pa, pb, 8) == 0 && std::memcmp(pa + 12, pb + 12, ea.length - 12) == 0;
}

// Checks one written font against the original font at its own offsets:
// same tables with the same bytes, right checksums, search fields and
// alignment, and the words of the font summing to 0xB1B0AFBA.
void expectSameFont(const Bytes& original, uint32_t originalAt, const Bytes& written, uint32_t writtenAt,
                    const std::string& what) {
  const auto before = directoryAt(original, originalAt);
  const auto after = directoryAt(written, writtenAt);
  ASSERT_EQ(before.size(), after.size()) << what;
  const uint16_t n = uint16_t(after.size());
  uint16_t power = 1, selector = 0;
  while (power * 2 <= n) power *= 2, ++selector;
  SfntReader r(written.data(), written.size());
  EXPECT_EQ(r.u16(writtenAt + 6), 16 * power) << what;
  EXPECT_EQ(r.u16(writtenAt + 8), selector) << what;
  EXPECT_EQ(r.u16(writtenAt + 10), 16 * n - 16 * power) << what;

  uint32_t sum = SfntCalcTableChecksum(written.data() + writtenAt, 12 + 16 * n);
  for (const DirEntry& a : after) {
    const auto b = std::find_if(before.begin(), before.end(), [&](const DirEntry& e) { return e.tag == a.tag; });
    char tag[5];
    SfntTagToString(a.tag, tag);
    ASSERT_NE(b, before.end()) << what << " " << tag;
    EXPECT_EQ(a.offset % 4, 0u) << what << " " << tag;
    EXPECT_EQ(a.length, b->length) << what << " " << tag;
    ASSERT_TRUE(sameTable(written, a, original, *b)) << what << " " << tag << " changed";
    ASSERT_LE(uint64_t(a.offset) + SfntRound4(a.length), written.size()) << what << " " << tag;
    const uint32_t tableSum = SfntCalcTableChecksum(written.data() + a.offset, a.length);
    uint32_t adjustment = 0;
    if (a.tag == kHead) adjustment = SfntGetULong(written.data() + a.offset + 8);
    EXPECT_EQ(tableSum - adjustment, a.checkSum) << what << " " << tag;
    sum += tableSum;
  }
  EXPECT_EQ(sum, 0xB1B0AFBAu) << what;
}

// fontTools opens every written file and reads every table with checksum
// checking that fails on any mismatch.
void expectFontToolsAccepts(const std::vector<std::string>& paths) {
  int exitCode = -1;
  const std::string out = quilltest::runPython(
      "import sys\n"
      "from fontTools.ttLib import TTFont, TTCollection\n"
      "for p in sys.argv[1:]:\n"
      "    fonts = TTCollection(p, checkChecksums=2).fonts if p.endswith('.ttc') else [TTFont(p, checkChecksums=2)]\n"
      "    for f in fonts:\n"
      "        for tag in f.reader.keys(): f.reader[tag]\n"
      "        f['head']; f['maxp']\n"
      "print('ok', len(sys.argv) - 1)\n",
      paths, &exitCode);
  EXPECT_EQ(exitCode, 0) << out;
  EXPECT_EQ(out, "ok " + std::to_string(paths.size()) + "\n");
}

TEST(SfntRoundTrip, InstalledFontsWriteBackTheirTables) {
  std::vector<std::string> fonts = quilltest::fontsUnder("truetype/dejavu");
  const auto liberation = quilltest::fontsUnder("truetype/liberation2");
  fonts.insert(fonts.end(), liberation.begin(), liberation.end());
  ASSERT_GE(fonts.size(), 10u) << "fonts-dejavu-core and fonts-liberation2 are needed";
  // Eight of them in the normal run, all with QUILL_FULL_SWEEPS=1.
  fonts = quilltest::sweepSample(fonts, 8);

  quilltest::TempDir dir;
  std::vector<std::string> written;
  for (const std::string& path : fonts) {
    SfntFont* font = nullptr;
    ASSERT_EQ(SfntRead(&font, path.c_str()), SFNT_OK) << path;
    const std::string out = dir.file(path.substr(path.rfind('/') + 1));
    EXPECT_EQ(SfntWrite(font, out.c_str()), SFNT_OK) << path;
    SfntFree(&font);
    const Bytes original = quilltest::readFile(path), copy = quilltest::readFile(out);
    expectSameFont(original, 0, copy, 0, path);
    EXPECT_EQ(SfntCalcTableChecksum(copy.data(), uint32_t(copy.size())), 0xB1B0AFBAu) << path;
    written.push_back(out);
  }
  expectFontToolsAccepts(written);
}

TEST(SfntRoundTrip, CollectionsWriteBackEveryFontsTables) {
  // One collection in the normal run, all four with QUILL_FULL_SWEEPS=1.
  const auto collections = quilltest::sweepSample(quilltest::fontsUnder("opentype/noto", {".ttc"}), 1);
  ASSERT_FALSE(collections.empty()) << "fonts-noto-cjk is needed";
  quilltest::TempDir dir;
  std::vector<std::string> written;
  for (const std::string& path : collections) {
    TTCFont* ttc = nullptr;
    ASSERT_EQ(TTCRead(&ttc, path.c_str()), SFNT_OK) << path;
    EXPECT_EQ(TTCUnShare(ttc), SFNT_OK);
    EXPECT_EQ(TTCShare(ttc), SFNT_OK);
    const std::string out = dir.file(path.substr(path.rfind('/') + 1));
    EXPECT_EQ(TTCWrite(ttc, out.c_str()), SFNT_OK) << path;
    const uint32_t numFonts = ttc->header->numFonts;
    TTCFreeTables(ttc);
    TTCFree(&ttc);

    const Bytes original = quilltest::readFile(path), copy = quilltest::readFile(out);
    SfntReader a(original.data(), original.size()), b(copy.data(), copy.size());
    ASSERT_EQ(b.u32(8), numFonts);
    ASSERT_EQ(a.u32(8), numFonts);
    for (uint32_t i = 0; i < numFonts; ++i)
      expectSameFont(original, a.u32(12 + 4 * i), copy, b.u32(12 + 4 * i), path + " font " + std::to_string(i));
    // Sharing by content stores no more than the original did.
    EXPECT_LE(copy.size(), original.size()) << path;
    written.push_back(out);
  }
  expectFontToolsAccepts(written);
}

}  // namespace

}  // namespace sfnt_roundtrip_test
