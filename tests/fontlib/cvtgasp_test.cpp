// cvt and gasp tables: DejaVu Sans against fontTools and back to the same
// bytes, odd lengths, negative values, short or over-claiming gasp tables and
// failed allocations.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "fontlib/basics.h"
#include "fontlib/cvt.h"
#include "fontlib/gasp.h"
#include "fontlib/owner.h"
#include "fontlib/reader.h"
#include "tests/support/testsupport.h"

namespace cvtgasp_test {

namespace {

// Walks the sfnt directory and returns a copy of one table. The table count sits at byte 4 and the
// 16-byte records start at byte 12, with the tag at +0, the offset at +8 and the length at +12. A
// missing tag and a range outside the file both give an empty vector, so callers test for empty.
std::vector<uint8_t> tableOf(const std::vector<uint8_t>& file, uint32_t tag) {
  SfntReader r(file.data(), file.size());
  const uint16_t numTables = r.u16(4);
  for (uint32_t i = 0; i < numTables && r.ok(); ++i) {
    // Record 2, for example, starts at 12 + 16 * 2 = 44.
    const uint64_t rec = 12 + 16ull * i;
    if (r.u32(rec) != tag) continue;
    const uint32_t offset = r.u32(rec + 8), length = r.u32(rec + 12);
    // The range must be checked before the iterators below are formed, since they would otherwise
    // run past the end of the file.
    if (!r.has(offset, length)) return {};
    return std::vector<uint8_t>(file.begin() + offset, file.begin() + offset + length);
  }
  return {};
}

using CvtPtr = SfntOwner<SfntCvt, SfntFreeCvt>;
using GaspPtr = SfntOwner<SfntGasp, SfntFreeGasp>;
// Owns one builder result and releases it with free. Keep it uncopied, because two copies would
// free the same pointer.
struct Bytes {
  uint8_t* p = nullptr;
  uint32_t length = 0;
  ~Bytes() { std::free(p); }
  // Reads beyond length up to the next multiple of 4, so it relies on the builder allocating the
  // padding too: a length of 6 reads 8 bytes.
  std::vector<uint8_t> rounded() const { return std::vector<uint8_t>(p, p + SfntRound4(length)); }
  std::vector<uint8_t> exact() const { return std::vector<uint8_t>(p, p + length); }
};

TEST(CvtGaspDejaVu, MatchFontToolsAndRebuildToTheSameBytes) {
  const std::string path = quilltest::requireFont("DejaVuSans.ttf");
  const std::vector<uint8_t> file = quilltest::readFile(path);
  const std::vector<uint8_t> cvtBytes = tableOf(file, SFNT_TAG('c', 'v', 't', ' '));
  const std::vector<uint8_t> gaspBytes = tableOf(file, SFNT_TAG('g', 'a', 's', 'p'));
  ASSERT_FALSE(cvtBytes.empty());
  ASSERT_FALSE(gaspBytes.empty());

  CvtPtr cvt;
  GaspPtr gasp;
  ASSERT_EQ(SfntExtIntCvt(cvtBytes.data(), cvt.out(), uint32_t(cvtBytes.size())), SFNT_OK);
  ASSERT_EQ(SfntExtIntGasp(gaspBytes.data(), gasp.out(), uint32_t(gaspBytes.size())), SFNT_OK);

  // The text has to match the Python print output character for character, including the final
  // newline. Ranges are written in record order while the script sorts its keys, so equality also
  // shows that the records ascend.
  std::ostringstream ours;
  ours << "cvt";
  for (uint32_t i = 0; i < cvt->count; ++i) ours << ' ' << cvt->values[i];
  ours << "\ngasp " << gasp->version;
  for (uint32_t i = 0; i < gasp->numRanges; ++i)
    ours << ' ' << gasp->ranges[i].rangeMaxPPEM << ':' << gasp->ranges[i].rangeGaspBehaviour;
  ours << '\n';
  // Starts nonzero so that a run which never sets it cannot pass for success.
  int exitCode = -1;
  const std::string theirs = quilltest::runPython(
      "import sys\n"
      "from fontTools.ttLib import TTFont\n"
      "f = TTFont(sys.argv[1])\n"
      "print('cvt' + ''.join(' %d' % v for v in f['cvt '].values))\n"
      "g = f['gasp']\n"
      "print('gasp %d' % g.version + ''.join(' %d:%d' % (k, g.gaspRange[k]) for k in sorted(g.gaspRange)))\n",
      {path}, &exitCode);
  ASSERT_EQ(exitCode, 0);
  EXPECT_EQ(ours.str(), theirs);

  Bytes cvtOut, gaspOut;
  ASSERT_EQ(SfntIntExtCvt(cvt.get(), &cvtOut.p, &cvtOut.length), SFNT_OK);
  // Compares without padding, because the directory length used by tableOf is the unpadded one.
  EXPECT_EQ(cvtOut.exact(), cvtBytes);
  ASSERT_EQ(SfntIntExtGasp(gasp.get(), &gaspOut.p, &gaspOut.length), SFNT_OK);
  EXPECT_EQ(gaspOut.exact(), gaspBytes);
}

// Each case goes from bytes to values and back. In the first, 0xFFF6 is 65526 - 65536 = -10, and
// the fifth byte is not written again, so 5 bytes come back as 4.
TEST(Cvt, LengthsValuesAndPadding) {
  struct Case {
    std::vector<uint8_t> table;
    std::vector<int16_t> values;
    std::vector<uint8_t> built;  // rounded up to 4 with zeros
    uint32_t builtLength;
  };
  const std::vector<Case> cases = {
      {{0x00, 0x01, 0xFF, 0xF6, 0x7F}, {1, -10}, {0x00, 0x01, 0xFF, 0xF6}, 4},  // odd last byte ignored
      {{0x80, 0x00, 0x7F, 0xFF, 0x00, 0x05}, {-32768, 32767, 5}, {0x80, 0x00, 0x7F, 0xFF, 0x00, 0x05, 0, 0}, 6},
      {{0x12}, {}, {}, 0},
  };
  for (const Case& c : cases) {
    CvtPtr cvt;
    ASSERT_EQ(SfntExtIntCvt(c.table.data(), cvt.out(), uint32_t(c.table.size())), SFNT_OK);
    // Stops here on a wrong count, since the next line reads count values through the pointer.
    ASSERT_EQ(cvt->count, c.values.size());
    EXPECT_EQ(std::vector<int16_t>(cvt->values, cvt->values + cvt->count), c.values);
    Bytes out;
    ASSERT_EQ(SfntIntExtCvt(cvt.get(), &out.p, &out.length), SFNT_OK);
    EXPECT_EQ(out.length, c.builtLength);
    EXPECT_EQ(out.rounded(), c.built);
  }
}

TEST(Gasp, EmptyRangesAndRangeOrder) {
  const uint8_t empty[] = {0, 1, 0, 0};
  GaspPtr gasp;
  ASSERT_EQ(SfntExtIntGasp(empty, gasp.out(), sizeof empty), SFNT_OK);
  EXPECT_EQ(gasp->version, 1);
  EXPECT_EQ(gasp->numRanges, 0);
  Bytes out;
  ASSERT_EQ(SfntIntExtGasp(gasp.get(), &out.p, &out.length), SFNT_OK);
  EXPECT_EQ(out.exact(), std::vector<uint8_t>(empty, empty + 4));

  // small and same share the limit 8 but differ in behaviour, so a result of 0 shows that the
  // limit alone decides the order.
  const SfntGaspRange small{8, 2}, large{0xFFFF, 15}, same{8, 10};
  EXPECT_LT(SfntGaspCompareRanges(&small, &large), 0);
  EXPECT_GT(SfntGaspCompareRanges(&large, &small), 0);  // unsigned: 0xFFFF is the largest
  EXPECT_EQ(SfntGaspCompareRanges(&small, &same), 0);
}

// One range needs 4 + 4 = 8 bytes and the third case has 7. The last claims 65535 ranges, which
// would take 4 + 4 * 65535 = 262144 bytes, but has 8.
TEST(Gasp, TablesTooShortForWhatTheyClaimAreBadData) {
  const std::vector<std::vector<uint8_t>> cases = {
      {},
      {0, 1, 0},
      {0, 1, 0, 1, 0, 8, 0},             // one range, three of its four bytes
      {0, 1, 0xFF, 0xFF, 0, 8, 0, 2},    // 65535 ranges claimed, one present
  };
  for (const auto& c : cases) {
    // A marker address that is never dereferenced; finding it unchanged proves that bad data
    // leaves the output alone. It is a raw pointer because an owner would try to free it.
    SfntGasp* sentinel = reinterpret_cast<SfntGasp*>(uintptr_t(0x1234));
    SfntGasp* out = sentinel;
    EXPECT_EQ(SfntExtIntGasp(c.data(), &out, uint32_t(c.size())), SFNT_ERR_BAD_DATA) << c.size() << " bytes";
    EXPECT_EQ(out, sentinel);
  }
}

// Allocations still allowed: negative means no limit and 0 makes every request fail. With 1, the
// first request succeeds and lowers it to 0, so the second fails.
int gAllocsLeft = -1;
void* countdownAlloc(size_t size) {
  if (gAllocsLeft == 0) return nullptr;
  if (gAllocsLeft > 0) --gAllocsLeft;
  return std::malloc(size);
}

TEST(CvtGaspAllocation, FailuresKeepTheRecordOrGiveNoBytes) {
  const uint8_t cvtTable[] = {0, 1, 0, 2};
  const uint8_t gaspTable[] = {0, 1, 0, 1, 0, 8, 0, 2};
  testing::internal::CaptureStderr();
  SfntSetAllocHook(countdownAlloc);

  gAllocsLeft = 0;
  CvtPtr noCvt;
  EXPECT_EQ(SfntExtIntCvt(cvtTable, noCvt.out(), 4), SFNT_ERR_NO_MEMORY);
  EXPECT_EQ(noCvt.get(), nullptr);
  gAllocsLeft = 1;  // record made, values not: the record stays for the caller to free
  CvtPtr cvt;
  EXPECT_EQ(SfntExtIntCvt(cvtTable, cvt.out(), 4), SFNT_ERR_NO_MEMORY);
  ASSERT_NE(cvt.get(), nullptr);
  // The count is already set although the values are null, so after this error count alone does
  // not show that values can be read.
  EXPECT_EQ(cvt->count, 2u);
  EXPECT_EQ(cvt->values, nullptr);

  gAllocsLeft = 1;
  GaspPtr gasp;
  EXPECT_EQ(SfntExtIntGasp(gaspTable, gasp.out(), sizeof gaspTable), SFNT_ERR_NO_MEMORY);
  ASSERT_NE(gasp.get(), nullptr);
  EXPECT_EQ(gasp->ranges, nullptr);

  // Builders: null bytes and length 0.
  gAllocsLeft = -1;
  // The builders need complete records, so both are parsed without a limit before allocation is
  // cut off.
  CvtPtr fullCvt;
  GaspPtr fullGasp;
  ASSERT_EQ(SfntExtIntCvt(cvtTable, fullCvt.out(), 4), SFNT_OK);
  ASSERT_EQ(SfntExtIntGasp(gaspTable, fullGasp.out(), sizeof gaspTable), SFNT_OK);
  gAllocsLeft = 0;
  Bytes a, b;
  // Non-null and nonzero starting values prove that the builders themselves clear the outputs. The
  // null also matters to Bytes, whose destructor frees p.
  a.p = b.p = reinterpret_cast<uint8_t*>(uintptr_t(0x1234));
  a.length = b.length = 99;
  EXPECT_EQ(SfntIntExtCvt(fullCvt.get(), &a.p, &a.length), SFNT_ERR_NO_MEMORY);
  EXPECT_EQ(SfntIntExtGasp(fullGasp.get(), &b.p, &b.length), SFNT_ERR_NO_MEMORY);
  // The results are already held in a and b, so the hook, the counter and the capture are undone
  // before they are checked.
  SfntSetAllocHook(nullptr);
  gAllocsLeft = -1;
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(a.p, nullptr);
  EXPECT_EQ(a.length, 0u);
  EXPECT_EQ(b.p, nullptr);
  EXPECT_EQ(b.length, 0u);
}

}  // namespace

}  // namespace cvtgasp_test
