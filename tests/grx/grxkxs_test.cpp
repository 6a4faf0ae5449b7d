// The repository over character font files and blobs on fixtures built in
// code: new numbers, finding by number, sorting and its refusals, blob
// writes, metrics from raw tables, a file with two characters of one number
// and a write-back in which two glyphs swap their numbers.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "fontlib/owner.h"
#include "grx/grxkxs.h"
#include "outline/ikfile.h"
#include "outline/kxbblob.h"
#include "outline/kxbpath.h"
#include "outline/kxs.h"
#include "tests/support/testsupport.h"

namespace grxkxs_test {

namespace {

std::string quiet(const std::function<void()>& f) {
  testing::internal::CaptureStdout();
  f();
  return testing::internal::GetCapturedStdout();
}

// A box outline numbered n, x from x0, 1000 units per em, cubic.
void box(kxb* b, int32_t n, float x0) {
  kxb_path_begin(b);
  kxb_set_kind(b, KXB_KIND_BE);
  kxb_set_units_per_em(b, 1000);
  kxb_path_moveto(b, x0, 0);
  kxb_path_lineto(b, x0 + 100 + n, 0);
  kxb_path_lineto(b, x0 + 100 + n, 700);
  kxb_path_lineto(b, x0, 700);
  kxb_path_end(b);
  kxb_set_metrics(b, n, 500.0 + n, x0, 0, 0);
}

std::vector<uint8_t> blobsOf(const std::vector<int32_t>& numbers) {
  std::vector<uint8_t> bytes;
  for (int32_t n : numbers) {
    KxbPtr b;
    box(b.get(), n, 50);
    int64_t len = 0;
    kxb_serialize(b.get(), nullptr, &len);
    const size_t at = bytes.size();
    bytes.resize(at + size_t(len));
    EXPECT_EQ(kxb_serialize(b.get(), bytes.data() + at, &len), 0);
  }
  return bytes;
}

struct Repo {
  SfntOwner<GRX, grxFree> g{grxNew()};
  explicit Repo(const std::vector<int32_t>& numbers) {
    std::vector<uint8_t> bytes = blobsOf(numbers);
    quiet([&] { EXPECT_EQ(grxAddBlobs(g.get(), -1, bytes.data(), int64_t(bytes.size()), 1), 0); });
  }
};

struct Blobs {
  GRXBlobs* r = nullptr;
  ~Blobs() {
    if (r) std::free(r->bytes);
    std::free(r);
  }
};

}  // namespace

TEST(GrxKxsNumbers, NewNumbersFillTheGapOnlyAtTheTop) {
  struct Case {
    std::vector<int32_t> numbers;
    int32_t next;
  };
  for (const Case& c : {Case{{1, 2, 3, 7}, 8}, {{1, 2, 2147483647}, 3}, {{}, 1}, {{2, 2147483647}, 1},
                        {{1, 2, 3, 2147483647, 2147483647}, 4}, {{7, 3, 1}, 8}}) {
    Repo r(c.numbers);
    ASSERT_EQ(grxGlyphCount(r.g.get()), int32_t(c.numbers.size()));
    EXPECT_EQ(grxNewNumber(r.g.get()), c.next) << testing::PrintToString(c.numbers);
    // Without blobs the repository has no target and hands out no number.
    EXPECT_EQ(grxNewGlyphNumber(r.g.get()), c.numbers.empty() ? -1 : c.next);
  }
  Repo r({7, 3, 1});
  int32_t* list = nullptr;
  int32_t n = 0;
  ASSERT_EQ(grxNumberList(r.g.get(), 0, &list, &n), 0);
  EXPECT_EQ(std::vector<int32_t>(list, list + n), (std::vector<int32_t>{7, 3, 1}));
  std::free(list);
  ASSERT_EQ(grxNumberList(r.g.get(), 1, &list, &n), 0);
  EXPECT_EQ(std::vector<int32_t>(list, list + n), (std::vector<int32_t>{1, 3, 7}));
  std::free(list);
}

TEST(GrxKxsNumbers, FindingByNumberFallsBackToTheLinearSearch) {
  Repo sorted({1, 2, 3, 7});
  ASSERT_TRUE(grxTestSortState(sorted.g.get(), GRX_SORTED | GRX_UNIQUE, 1));
  EXPECT_EQ(quiet([&] { EXPECT_EQ(grxFindGlyph(sorted.g.get(), 7), 3); }), "");
  EXPECT_EQ(quiet([&] { EXPECT_EQ(grxFindGlyph(sorted.g.get(), 5), -1); }),
            "*** binary search for VYR number 5 failed ***\n");
  EXPECT_EQ(grxFindNumber(sorted.g.get(), -1, 0, -2), -1);
  EXPECT_EQ(grxFindNumber(sorted.g.get(), -1, 0, 0), -1);
  // A sort state that no longer holds: the binary search misses 7, the
  // linear search finds it.
  Repo stale({7, 1, 3});
  stale.g->sortState = GRX_SORTED | GRX_UNIQUE;
  EXPECT_EQ(quiet([&] { EXPECT_EQ(grxFindNumber(stale.g.get(), -1, 1, 7), 0); }),
            "*** binary search for VYR number 7 failed ***\n");
  // Unsorted lists search linearly from start in either direction.
  Repo twice({4, 9, 4});
  EXPECT_FALSE(grxTestSortState(twice.g.get(), GRX_UNIQUE, 1));
  struct Case {
    int32_t start;
    int backwards;
    int32_t found;
  };
  for (const Case& c : {Case{-1, 0, 0}, {1, 0, 2}, {3, 0, -1}, {-1, 1, 2}, {1, 1, 0}, {9, 1, 2}})
    EXPECT_EQ(grxFindNumber(twice.g.get(), c.start, c.backwards, 4), c.found) << c.start << " " << c.backwards;
}

TEST(GrxKxsSort, UniqueKeepsTheEditedEntryAndOtherTargetsAreRefused) {
  Repo r({5, 3, 5, 9});
  // The first 5 is edited: it must survive the sort, the other 5 go.
  KxbPtr edited;
  box(edited.get(), 5, 80);
  quiet([&] { ASSERT_EQ(grxIndexSetKxb(r.g.get(), 0, edited.get(), 1), 0); });
  std::string out = quiet([&] { EXPECT_EQ(grxSort(r.g.get(), 0), 0); });
  EXPECT_EQ(out, "*** GRX sorted but not unique, linear search required. ***\n");
  ASSERT_EQ(grxGlyphCount(r.g.get()), 4);
  EXPECT_EQ(grxIndexEditedOutline(r.g.get(), 2), grxGlyph(r.g.get(), 2)->edited);
  ASSERT_NE(grxIndexEditedOutline(r.g.get(), 2), nullptr);
  out = quiet([&] { EXPECT_EQ(grxSort(r.g.get(), 1), 0); });
  EXPECT_EQ(out, "*** GRX sorted and unique, binary search possible. ***\n");
  ASSERT_EQ(grxGlyphCount(r.g.get()), 3);
  EXPECT_EQ(grxIndexNumber(grxGlyph(r.g.get(), 1)), 5);
  ASSERT_NE(grxIndexEditedOutline(r.g.get(), 1), nullptr);
  EXPECT_EQ(kxb_get_xmin(grxIndexEditedOutline(r.g.get(), 1)), 80);
  // Already sorted and unique: nothing happens, nothing is printed.
  EXPECT_EQ(quiet([&] { EXPECT_EQ(grxSort(r.g.get(), 1), 0); }), "");

  // A glyf target of one empty glyph, and a repository without a target.
  const uint8_t loca[4] = {0, 0, 0, 0};
  GRX* glyf = nullptr;
  ASSERT_EQ(grxReadGlyfTable(nullptr, 0, loca, 4, 0, 2048, &glyf), 0);
  EXPECT_EQ(quiet([&] { EXPECT_EQ(grxSort(glyf, 1), 1); }),
            "GRX glyph list sorting not supported for OpenType 'glyf' table target font.\n");
  EXPECT_EQ(grxNewGlyphNumber(glyf), 1);
  EXPECT_EQ(grxFindGlyph(glyf, 0), 0);
  EXPECT_EQ(grxFindGlyph(glyf, 1), -1);
  grxFree(&glyf);
  GRX* none = grxNew();
  EXPECT_EQ(quiet([&] { EXPECT_EQ(grxSort(none, 1), 1); }),
            "GRX glyph list sorting not supported for undefined target font.\n");
  EXPECT_EQ(grxNewGlyphNumber(none), -1);
  grxFree(&none);
}

TEST(GrxKxsBlobs, WritesRangesAndInsertsAtTheIndex) {
  Repo r({1, 2, 3});
  std::vector<uint8_t> more = blobsOf({10, 11});
  quiet([&] { ASSERT_EQ(grxAddBlobs(r.g.get(), 1, more.data(), int64_t(more.size()), 1), 0); });
  ASSERT_EQ(grxGlyphCount(r.g.get()), 5);
  std::vector<int32_t> numbers;
  for (int32_t i = 0; i < 5; ++i) numbers.push_back(grxIndexNumber(grxGlyph(r.g.get(), i)));
  EXPECT_EQ(numbers, (std::vector<int32_t>{1, 10, 11, 2, 3}));
  EXPECT_FALSE(grxTestSortState(r.g.get(), GRX_SORTED, 1));
  // Bytes without a whole blob add nothing.
  uint8_t junk[20] = {};
  EXPECT_EQ(grxAddBlobs(r.g.get(), -1, junk, 20, 1), 0);
  EXPECT_EQ(grxGlyphCount(r.g.get()), 5);
  EXPECT_EQ(r.g->sourceCount, 2u);

  Blobs range, whole;
  ASSERT_EQ(grxWriteBlobRange(r.g.get(), 1, 99, &range.r), 0);
  const std::vector<uint8_t> want = blobsOf({10, 11, 2, 3});
  EXPECT_EQ(std::vector<uint8_t>(range.r->bytes, range.r->bytes + range.r->length), want);
  const int32_t list[2] = {3, 0};
  ASSERT_EQ(grxWriteBlobs(r.g.get(), 2, list, &whole.r), 0);
  EXPECT_EQ(std::vector<uint8_t>(whole.r->bytes, whole.r->bytes + whole.r->length), blobsOf({2, 1}));
  Blobs empty;
  ASSERT_EQ(grxWriteBlobRange(r.g.get(), 7, 9, &empty.r), 0);
  EXPECT_EQ(empty.r->length, 0);
  // A glyph without a number cannot be written: nothing comes back.
  Repo unnumbered({4, -1});
  Blobs none;
  EXPECT_EQ(grxWriteBlobs(unnumbered.g.get(), 0, nullptr, &none.r), 1);
  EXPECT_EQ(none.r, nullptr);
}

TEST(GrxKxsMetrics, RawTablesFillLongAndShortRecords) {
  Repo r({1, 2, 3});
  // Two long records and one short bearing; a vmtx of three long records.
  const uint8_t hmtx[] = {0x01, 0xF4, 0x00, 0x0A, 0x02, 0x58, 0xFF, 0xF6, 0x00, 0x14};
  const uint8_t vmtx[] = {0x03, 0xE8, 0, 1, 0x03, 0xE9, 0, 2, 0x03, 0xEA, 0, 3};
  ASSERT_EQ(grxSetMetricsFromTables(r.g.get(), hmtx, sizeof hmtx, vmtx, sizeof vmtx), 0);
  struct Want {
    uint16_t aw;
    int16_t lsb;
    uint16_t ah;
    int16_t tsb;
  };
  const Want want[3] = {{500, 10, 1000, 1}, {600, -10, 1001, 2}, {600, 20, 1002, 3}};
  for (int32_t i = 0; i < 3; ++i) {
    const GRXGlyph* e = grxGlyph(r.g.get(), i);
    EXPECT_EQ(e->advanceWidth, want[i].aw) << i;
    EXPECT_EQ(e->lsb, want[i].lsb) << i;
    EXPECT_EQ(e->advanceHeight, want[i].ah) << i;
    EXPECT_EQ(e->tsb, want[i].tsb) << i;
  }
  struct Bad {
    uint32_t hlen, vlen;
    int status;
  };
  // 9 bytes: odd; 6 bytes = 3 words, no long record; 14 bytes = 7 words,
  // more than three long records.
  const uint8_t big[14] = {};
  for (const Bad& b : {Bad{9, 0, 1}, {6, 0, 2}, {14, 0, 2}, {10, 13, 1}, {10, 4, 2}}) {
    EXPECT_EQ(grxSetMetricsFromTables(r.g.get(), big, b.hlen, b.vlen ? big : nullptr, b.vlen), b.status) << b.hlen;
    EXPECT_EQ(grxGlyph(r.g.get(), 2)->advanceWidth, 600) << "left as it was";
  }
}

TEST(GrxKxsFile, TwoCharactersOfOneNumberGiveOneEntry) {
  quilltest::TempDir dir;
  const std::string path = dir.file("twice.be");
  {
    kxs* k = kxs_new(0);
    ASSERT_EQ(kxs_open(k, path.c_str(), nullptr, 1), 0);
    for (int32_t n : {5, 6}) {
      KxbPtr b;
      box(b.get(), n, 0);
      ASSERT_EQ(kxs_write_char(k, b.get()), 0);
    }
    // The second directory entry is given the first one's number.
    IkfLayout l;
    ASSERT_TRUE(ikf_layout(IkArray<const int16_t>(k->image, k->image_size), l));
    ASSERT_EQ(l.entries, 2);
    ASSERT_EQ(kxs_char_number(k, 1), 6);
    k->image[l.first_entry + 3 - 1] = 5;
    ASSERT_EQ(kxs_char_number(k, 1), 5);
    ASSERT_EQ(kxs_flush(k), 0);
    kxs_delete(&k);
  }
  GRX* g = nullptr;
  const std::string out = quiet([&] { EXPECT_EQ(grxCreateFromKxs(path.c_str(), 2, &g), 0); });
  EXPECT_EQ(out, "*** GRX sorted and unique, binary search possible. ***\n");
  ASSERT_NE(g, nullptr);
  ASSERT_EQ(grxGlyphCount(g), 1);
  EXPECT_EQ(grxIndexNumber(grxGlyph(g, 0)), 5);
  EXPECT_EQ(grxTargetKind(g), int32_t(GRX_SOURCE_KXS));
  grxFree(&g);
  // A file that cannot be opened gives the open status and no repository.
  EXPECT_NE(grxCreateFromKxs(dir.file("missing.be").c_str(), 2, &g), 0);
  EXPECT_EQ(g, nullptr);
}

// Two glyphs of the file that swap numbers are both written with their own
// outlines: neither reads the character the other has just replaced.
TEST(GrxKxsFile, SwappedNumbersWriteBackBothOutlines) {
  quilltest::TempDir dir;
  const std::string path = dir.file("swap.be");
  {
    kxs* k = kxs_new(0);
    ASSERT_EQ(kxs_open(k, path.c_str(), nullptr, 1), 0);
    for (int32_t n : {1, 2, 3}) {
      KxbPtr b;
      box(b.get(), n, 10 * float(n));
      ASSERT_EQ(kxs_write_char(k, b.get()), 0);
    }
    ASSERT_EQ(kxs_flush(k), 0);
    kxs_delete(&k);
  }
  GRX* g = nullptr;
  quiet([&] { ASSERT_EQ(grxCreateFromKxs(path.c_str(), 0, &g), 0); });
  ASSERT_EQ(grxGlyphCount(g), 3);
  auto width = [](kxb* b) { return kxb_get_xmax(b) - kxb_get_xmin(b); };
  quiet([&] {
    ASSERT_EQ(grxIndexSetNameAndFd(g, 0, "VYR2", -1), 0);
    ASSERT_EQ(grxIndexSetNameAndFd(g, 1, "VYR1", -1), 0);
  });
  const std::string out = quiet([&] { EXPECT_EQ(grxKxsFontWriteFile(g, nullptr), 0); });
  EXPECT_NE(out.find("character 2 written"), std::string::npos) << out;
  EXPECT_NE(out.find("character 1 written"), std::string::npos) << out;
  EXPECT_EQ(out.find("character 3 written"), std::string::npos) << out;
  EXPECT_EQ(out.find("removed"), std::string::npos) << out;
  grxFree(&g);
  kxs* k = kxs_new(0);
  ASSERT_EQ(kxs_open(k, path.c_str(), nullptr, 2), 0);
  KxbPtr b;
  ASSERT_EQ(kxs_read_char(k, b.get(), 1, 0), 0);
  EXPECT_EQ(width(b.get()), 102) << "character 1 holds the former 2";
  ASSERT_EQ(kxs_read_char(k, b.get(), 2, 0), 0);
  EXPECT_EQ(width(b.get()), 101) << "character 2 holds the former 1";
  kxs_delete(&k);
}

}  // namespace grxkxs_test
