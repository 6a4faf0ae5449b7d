// Single font files: reading small fonts built here, the statuses of
// truncated and malformed files, writing with fresh checksums, saving that
// never harms the existing file, and the directory edits.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "fontlib/basics.h"
#include "fontlib/owner.h"
#include "fontlib/sfnt.h"
#include "tests/support/testsupport.h"

namespace sfnt_test {

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

constexpr uint32_t kHead = SFNT_TAG('h', 'e', 'a', 'd');
constexpr uint32_t kHhea = SFNT_TAG('h', 'h', 'e', 'a');
constexpr uint32_t kMaxp = SFNT_TAG('m', 'a', 'x', 'p');
constexpr uint32_t kCmap = SFNT_TAG('c', 'm', 'a', 'p');
constexpr uint32_t kOS2 = SFNT_TAG('O', 'S', '/', '2');
constexpr uint32_t kName = SFNT_TAG('n', 'a', 'm', 'e');

struct Table {
  uint32_t tag;
  Bytes bytes;
};

// A 2039-era head.modified that needs its high half: 0x1_0000_0002 seconds.
constexpr uint64_t kLateDate = 0x0000000100000002ull;

Bytes headBytes(uint64_t modified = kLateDate, size_t length = 54) {
  Bytes b(length, 0);
  auto put32 = [&](size_t at, uint32_t v) {
    if (at + 4 <= b.size()) SfntPutULong(v, b.data() + at);
  };
  put32(0, 0x00010000);
  put32(8, 0x12345678);  // a stale checkSumAdjustment
  put32(12, 0x5F0F3CF5);
  put32(28, uint32_t(modified >> 32));
  put32(32, uint32_t(modified));
  return b;
}
Bytes hheaBytes(uint16_t metrics = 7, size_t length = 36) {
  Bytes b(length, 0);
  if (length >= 36) SfntPutUShort(metrics, b.data() + 34);
  return b;
}
Bytes maxpBytes(uint16_t glyphs = 9, size_t length = 6) {
  Bytes b(length, 0);
  if (length >= 6) SfntPutUShort(glyphs, b.data() + 4);
  return b;
}

std::vector<Table> minimalTables() {
  return {{kOS2, Bytes{1, 2, 3, 4, 5}}, {kHead, headBytes()}, {kHhea, hheaBytes()}, {kMaxp, maxpBytes()}};
}

// An sfnt file with the directory in the order given and each table padded.
Bytes buildSfnt(const std::vector<Table>& tables) {
  const size_t n = tables.size();
  Bytes out(12 + 16 * n, 0);
  SfntPutULong(0x00010000, out.data());
  SfntPutUShort(uint16_t(n), out.data() + 4);
  for (size_t i = 0; i < n; ++i) {
    uint8_t* rec = out.data() + 12 + 16 * i;
    SfntPutULong(tables[i].tag, rec);
    SfntPutULong(uint32_t(out.size()), rec + 8);
    SfntPutULong(uint32_t(tables[i].bytes.size()), rec + 12);
    out.insert(out.end(), tables[i].bytes.begin(), tables[i].bytes.end());
    out.resize(SfntRound4(out.size()), 0);
  }
  return out;
}

uint32_t wordSum(const Bytes& b, size_t from = 0, size_t length = SIZE_MAX) {
  length = std::min(length, b.size() - from);
  return SfntCalcTableChecksum(b.data() + from, uint32_t(length));
}

using FontHolder = SfntOwner<SfntFont, SfntFree>;

// Files in a folder, to check that a save leaves no temporary file behind.
std::vector<std::string> listing(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(SfntSearchFields, FollowThePowerOfTwoBelowTheCount) {
  const struct {
    uint16_t n, range, selector, shift;
  } cases[] = {{1, 16, 0, 0}, {9, 128, 3, 16}, {16, 256, 4, 0}, {17, 256, 4, 16}, {0, 0, 0, 0}};
  for (const auto& c : cases) {
    uint16_t range, selector, shift;
    SfntSearchFields(c.n, &range, &selector, &shift);
    EXPECT_EQ(range, c.range) << c.n;
    EXPECT_EQ(selector, c.selector) << c.n;
    EXPECT_EQ(shift, c.shift) << c.n;
  }
}

TEST(SfntCalcTableChecksum, CountsTheZeroPaddingOfTheLastWord) {
  // Heap buffers of exactly the table's length: the padding is counted, not read.
  const std::vector<uint8_t> five{1, 2, 3, 4, 5};
  EXPECT_EQ(SfntCalcTableChecksum(five.data(), 5), 0x01020304u + 0x05000000u);
  const std::vector<uint8_t> eleven{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  EXPECT_EQ(SfntCalcTableChecksum(eleven.data(), 11), 0x01020304u + 0x05060708u + 0x090A0B00u);
  EXPECT_EQ(SfntCalcTableChecksum(five.data(), 0), 0u);
}

TEST(SfntRead, ReadsTablesAndInfo) {
  quilltest::TempDir dir;
  const std::string path = dir.file("f.ttf");
  quilltest::writeFile(path, buildSfnt(minimalTables()));
  FontHolder h;
  ASSERT_EQ(SfntRead(h.out(), path.c_str()), SFNT_OK);
  EXPECT_STREQ(h->path, path.c_str());
  EXPECT_EQ(h->file, nullptr);
  EXPECT_EQ(h->header->numTables, 4);
  EXPECT_EQ(h->info->modified, kLateDate);
  EXPECT_EQ(h->info->numberLongMetrics, 7);
  EXPECT_EQ(h->info->numGlyphs, 9);
  TDEntry* e = nullptr;
  ASSERT_EQ(SfntFindTable(h.get(), kOS2, &e), 1);
  EXPECT_EQ(e->length, 5u);
  EXPECT_EQ(Bytes(e->data, e->data + 8), (Bytes{1, 2, 3, 4, 5, 0, 0, 0}));
}

// A font reads its directory and head, hhea and maxp at once and every
// other table when first found; all at once for a walk over them.
TEST(SfntLazyRead, TablesAreReadWhenFirstFound) {
  quilltest::TempDir dir;
  const std::string path = dir.file("f.ttf");
  quilltest::writeFile(path, buildSfnt(minimalTables()));
  FontHolder h;
  ASSERT_EQ(SfntRead(h.out(), path.c_str()), SFNT_OK);
  auto row = [&](uint32_t tag) {
    for (uint32_t i = 0; i < h->header->numTables; ++i)
      if (h->header->entries[i].tag == tag) return &h->header->entries[i];
    return static_cast<TDEntry*>(nullptr);
  };
  EXPECT_NE(row(kHead)->data, nullptr);
  EXPECT_EQ(row(kOS2)->data, nullptr);
  EXPECT_NE(h->source, nullptr);
  TDEntry* e = nullptr;
  ASSERT_EQ(SfntFindTable(h.get(), kOS2, &e), 1);
  EXPECT_EQ(Bytes(e->data, e->data + 8), (Bytes{1, 2, 3, 4, 5, 0, 0, 0}));
  ASSERT_EQ(SfntLoadAllTables(h.get()), SFNT_OK);
  EXPECT_EQ(h->source, nullptr) << "no row waits: the file is let go";
  EXPECT_EQ(SfntLoadAllTables(h.get()), SFNT_OK);
}

// The bytes come from the file as it was opened: one renamed over it or
// removed leaves them readable; one rewritten in place is a failed read,
// never other bytes, and a write that needs them fails without touching
// its target.
TEST(SfntLazyRead, AFileChangedOnDiskIsAFailedReadNotOtherBytes) {
  quilltest::TempDir dir;
  const std::string path = dir.file("f.ttf"), other = dir.file("other.ttf"), out = dir.file("out.ttf");
  std::vector<Table> tables = minimalTables();
  quilltest::writeFile(path, buildSfnt(tables));
  tables[0].bytes = Bytes{9, 9, 9, 9, 9};
  {
    FontHolder h;
    ASSERT_EQ(SfntRead(h.out(), path.c_str()), SFNT_OK);
    quilltest::writeFile(other, buildSfnt(tables));
    ASSERT_EQ(std::rename(other.c_str(), path.c_str()), 0);
    TDEntry* e = nullptr;
    ASSERT_EQ(SfntFindTable(h.get(), kOS2, &e), 1);
    EXPECT_EQ(Bytes(e->data, e->data + 5), (Bytes{1, 2, 3, 4, 5}));
  }
  {
    FontHolder h;
    ASSERT_EQ(SfntRead(h.out(), path.c_str()), SFNT_OK);
    ASSERT_EQ(std::remove(path.c_str()), 0);
    ASSERT_EQ(SfntLoadAllTables(h.get()), SFNT_OK);
    ASSERT_EQ(SfntWrite(h.get(), path.c_str()), SFNT_OK);
  }
  FontHolder h;
  ASSERT_EQ(SfntRead(h.out(), path.c_str()), SFNT_OK);
  quilltest::writeFile(out, Bytes{7});
  // Rewritten in place, with another time stamp even on a coarse clock.
  tables[0].bytes = Bytes{8, 8, 8, 8, 8};
  quilltest::writeFile(path, buildSfnt(tables));
  const struct timespec later[2] = {{0, UTIME_OMIT}, {1, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), later, 0), 0);
  TDEntry* e = nullptr;
  EXPECT_EQ(SfntFindTable(h.get(), kOS2, &e), 0);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->tag, kOS2);
  EXPECT_EQ(e->data, nullptr);
  EXPECT_EQ(SfntLoadAllTables(h.get()), SFNT_ERR_READ);
  EXPECT_EQ(SfntWrite(h.get(), out.c_str()), SFNT_ERR_READ);
  EXPECT_EQ(quilltest::readFile(out), Bytes{7});
  // A table read before the change keeps its bytes.
  ASSERT_EQ(SfntFindTable(h.get(), kHead, &e), 1);
  EXPECT_EQ(SfntGetULong(e->data + 12), 0x5F0F3CF5u);
}

// A buffer held by a reader survives the font releasing it (removal, the
// font freed) until its last holder lets it go; one the font still lists,
// or that nobody held, is the font's to free as before. Under the
// sanitizers a read of freed bytes or a buffer never freed fails the test.
TEST(SfntTableHold, AHeldBufferOutlivesTheFontUntilTheLastHolderLetsGo) {
  quilltest::TempDir dir;
  const std::string path = dir.file("f.ttf");
  quilltest::writeFile(path, buildSfnt(minimalTables()));
  FontHolder h;
  ASSERT_EQ(SfntRead(h.out(), path.c_str()), SFNT_OK);
  TDEntry* e = nullptr;
  ASSERT_EQ(SfntFindTable(h.get(), kOS2, &e), 1);
  const uint8_t* os2 = e->data;
  ASSERT_EQ(SfntFindTable(h.get(), kMaxp, &e), 1);
  const uint8_t* maxp = e->data;
  SfntHoldTableData(os2);
  SfntHoldTableData(os2);
  SfntHoldTableData(maxp);
  SfntLetGoTableData(maxp);  // let go before the font released it: still the font's
  SfntRemoveTable(h.get(), kOS2);
  EXPECT_EQ(Bytes(os2, os2 + 5), (Bytes{1, 2, 3, 4, 5}));
  SfntLetGoTableData(os2);
  EXPECT_EQ(Bytes(os2, os2 + 5), (Bytes{1, 2, 3, 4, 5}));
  SfntLetGoTableData(os2);  // the last holder frees it
  SfntLetGoTableData(os2);  // no longer held: nothing happens

  ASSERT_EQ(SfntFindTable(h.get(), kHead, &e), 1);
  const uint8_t* head = e->data;
  SfntHoldTableData(head);
  h.reset();
  EXPECT_EQ(SfntGetULong(head + 12), 0x5F0F3CF5u);
  SfntLetGoTableData(head);

  // A buffer nobody holds is freed at once.
  SfntFreeTableData(static_cast<uint8_t*>(std::malloc(8)));
  SfntFreeTableData(nullptr);
}

TEST(SfntRead, SortsADirectoryStoredOutOfTagOrder) {
  quilltest::TempDir dir;
  const std::string path = dir.file("f.ttf");
  // maxp, head and hhea each listed after a larger tag.
  quilltest::writeFile(path, buildSfnt({{kName, Bytes{9, 9}}, {kMaxp, maxpBytes()}, {kOS2, Bytes{1}},
                                        {kHhea, hheaBytes()}, {kHead, headBytes()}}));
  FontHolder h;
  ASSERT_EQ(SfntRead(h.out(), path.c_str()), SFNT_OK);
  const TDHeader* th = h->header;
  for (uint32_t i = 1; i < th->numTables; ++i) EXPECT_LT(th->entries[i - 1].tag, th->entries[i].tag);
  for (uint32_t tag : {kName, kMaxp, kOS2, kHhea, kHead}) EXPECT_EQ(SfntFindTable(h.get(), tag, nullptr), 1);
  EXPECT_EQ(h->info->numGlyphs, 9);
}

// Statuses of malformed files: which status, and whether the font is kept.
TEST(SfntRead, MalformedFilesGiveTheirStatus) {
  auto withDirectoryField = [](Bytes b, size_t entry, size_t field, uint32_t value) {
    SfntPutULong(value, b.data() + 12 + 16 * entry + field);
    return b;
  };
  const Bytes good = buildSfnt(minimalTables());
  Bytes hugeCount = Bytes(good.begin(), good.begin() + 12);
  SfntPutUShort(0xFFFF, hugeCount.data() + 4);
  const struct Case {
    const char* what;
    Bytes file;
    SfntStatus status;
    bool kept;
  } cases[] = {
      {"shorter than the offset table", Bytes(good.begin(), good.begin() + 10), SFNT_ERR_READ, false},
      {"directory past the end", Bytes(good.begin(), good.begin() + 40), SFNT_ERR_READ, false},
      {"65535 tables in 12 bytes", hugeCount, SFNT_ERR_READ, false},
      {"table past the end", withDirectoryField(good, 0, 12, 0x1000), SFNT_ERR_READ, false},
      {"offset + length wraps 32 bits", withDirectoryField(withDirectoryField(good, 0, 8, 0xFFFFFFF0u), 0, 12, 0x20),
       SFNT_ERR_READ, false},
      {"cut inside the last table", Bytes(good.begin(), good.end() - 4), SFNT_ERR_READ, false},
      {"no head", buildSfnt({{kHhea, hheaBytes()}, {kMaxp, maxpBytes()}}), SFNT_ERR_NO_HEAD, true},
      {"no hhea", buildSfnt({{kHead, headBytes()}, {kMaxp, maxpBytes()}}), SFNT_ERR_NO_HHEA, true},
      {"no maxp", buildSfnt({{kHead, headBytes()}, {kHhea, hheaBytes()}}), SFNT_ERR_NO_MAXP, true},
      {"head of 35 bytes", buildSfnt({{kHead, headBytes(0, 35)}, {kHhea, hheaBytes()}, {kMaxp, maxpBytes()}}),
       SFNT_ERR_BAD_DATA, false},
      {"hhea of 35 bytes", buildSfnt({{kHead, headBytes()}, {kHhea, hheaBytes(0, 35)}, {kMaxp, maxpBytes()}}),
       SFNT_ERR_BAD_DATA, false},
      {"maxp of 5 bytes", buildSfnt({{kHead, headBytes()}, {kHhea, hheaBytes()}, {kMaxp, maxpBytes(0, 5)}}),
       SFNT_ERR_BAD_DATA, false},
      {"empty table", buildSfnt({{kCmap, Bytes{}}, {kHead, headBytes()}, {kHhea, hheaBytes()}, {kMaxp, maxpBytes()}}),
       SFNT_OK, true},
      {"no tables", buildSfnt({}), SFNT_ERR_NO_HEAD, true},
  };
  quilltest::TempDir dir;
  for (const Case& c : cases) {
    const std::string path = dir.file("bad.ttf");
    quilltest::writeFile(path, c.file);
    SfntFont* font = reinterpret_cast<SfntFont*>(0x1);
    EXPECT_EQ(SfntRead(&font, path.c_str()), c.status) << c.what;
    EXPECT_EQ(font != nullptr, c.kept) << c.what;
    SfntFree(&font);
  }
  SfntFont* font = nullptr;
  EXPECT_EQ(SfntRead(&font, dir.file("missing.ttf").c_str()), SFNT_ERR_OPEN);
  EXPECT_EQ(font, nullptr);
}

TEST(SfntRead, FontWithoutHeadKeepsItsTablesAndAZeroInfo) {
  quilltest::TempDir dir;
  const std::string path = dir.file("f.ttf");
  quilltest::writeFile(path, buildSfnt({{kHhea, hheaBytes()}, {kMaxp, maxpBytes()}}));
  FontHolder h;
  ASSERT_EQ(SfntRead(h.out(), path.c_str()), SFNT_ERR_NO_HEAD);
  EXPECT_EQ(h->header->numTables, 2);
  EXPECT_EQ(h->info->modified, 0u);
  EXPECT_EQ(h->info->numberLongMetrics, 0);
  EXPECT_EQ(h->info->numGlyphs, 0);
}

TEST(SfntWrite, WritesAValidFileWithTheInfoValues) {
  quilltest::TempDir dir;
  const std::string in = dir.file("in.ttf"), out = dir.file("out.ttf");
  // Out of order on disk, so the written order must be the sorted one.
  quilltest::writeFile(in, buildSfnt({{kName, Bytes{7, 7, 7}}, {kHead, headBytes()}, {kOS2, Bytes{1, 2, 3, 4, 5}},
                                      {kHhea, hheaBytes()}, {kMaxp, maxpBytes()}}));
  FontHolder h;
  ASSERT_EQ(SfntRead(h.out(), in.c_str()), SFNT_OK);
  h->info->numberLongMetrics = 0x0102;
  h->info->numGlyphs = 0x0304;
  h->info->modified = 0x0000000A0000000Bull;
  ASSERT_EQ(SfntWrite(h.get(), out.c_str()), SFNT_OK);

  const Bytes file = quilltest::readFile(out);
  ASSERT_EQ(file.size() % 4, 0u);
  EXPECT_EQ(wordSum(file), 0xB1B0AFBAu);
  EXPECT_EQ(SfntGetUShort(&file[4]), 5);
  EXPECT_EQ(SfntGetUShort(&file[6]), 64);  // search fields recomputed for 5
  EXPECT_EQ(SfntGetUShort(&file[8]), 2);
  EXPECT_EQ(SfntGetUShort(&file[10]), 16);
  const uint32_t order[] = {kOS2, kHead, kHhea, kMaxp, kName};
  uint32_t expectedOffset = 12 + 16 * 5;
  for (int i = 0; i < 5; ++i) {
    const uint8_t* rec = &file[12 + 16 * i];
    const uint32_t tag = SfntGetULong(rec), sum = SfntGetULong(rec + 4), off = SfntGetULong(rec + 8),
                   len = SfntGetULong(rec + 12);
    EXPECT_EQ(tag, order[i]);
    EXPECT_EQ(off, expectedOffset) << "tables follow the directory without gaps";
    Bytes table(file.begin() + off, file.begin() + off + SfntRound4(len));
    if (tag == kHead) SfntPutULong(0, table.data() + 8);
    EXPECT_EQ(SfntCalcTableChecksum(table.data(), len), sum);
    EXPECT_EQ(h->header->entries[i].checkSum, sum);
    expectedOffset += uint32_t(SfntRound4(len));
  }
  const uint8_t* os2 = &file[12 + 16 * 5];  // length 5 takes 8 bytes, the last 3 zero
  EXPECT_EQ(Bytes(os2, os2 + 8), (Bytes{1, 2, 3, 4, 5, 0, 0, 0}));

  FontHolder back;
  ASSERT_EQ(SfntRead(back.out(), out.c_str()), SFNT_OK);
  EXPECT_EQ(back->info->numberLongMetrics, 0x0102);
  EXPECT_EQ(back->info->numGlyphs, 0x0304);
  EXPECT_EQ(back->info->modified, 0x0000000A0000000Bull) << "the high half of the date is kept";
}

int g_writeBudget = 0;
size_t shortWriter(const void* data, size_t length, FILE* file) {
  if (g_writeBudget <= 0) return 0;
  --g_writeBudget;
  return std::fwrite(data, 1, length, file);
}

// A save that fails leaves the file already at the target as it was and no
// temporary file beside it.
TEST(SfntWrite, FailedSaveLeavesTheExistingFile) {
  quilltest::TempDir dir;
  const std::string in = dir.file("in.ttf");
  quilltest::writeFile(in, buildSfnt(minimalTables()));
  const Bytes old = {'o', 'l', 'd'};

  struct Case {
    const char* what;
    std::vector<Table> tables;  // empty: the font read from `in`
    int writeBudget;            // writes that succeed; -1: no short write
    SfntStatus status;
  };
  const Case cases[] = {
      {"font without head", {{kHhea, hheaBytes()}, {kMaxp, maxpBytes()}}, -1, SFNT_ERR_BAD_DATA},
      {"font without hhea", {{kHead, headBytes()}, {kMaxp, maxpBytes()}}, -1, SFNT_ERR_BAD_DATA},
      {"font without maxp", {{kHead, headBytes()}, {kHhea, hheaBytes()}}, -1, SFNT_ERR_BAD_DATA},
      {"short directory write", {}, 0, SFNT_ERR_WRITE},
      {"short table write", {}, 2, SFNT_ERR_WRITE},
  };
  for (const Case& c : cases) {
    const std::string target = dir.file("target.ttf");
    quilltest::writeFile(target, old);
    const auto before = listing(dir.path());
    FontHolder h;
    if (c.tables.empty()) {
      ASSERT_EQ(SfntRead(h.out(), in.c_str()), SFNT_OK);
    } else {
      quilltest::TempDir srcDir;
      quilltest::writeFile(srcDir.file("src.ttf"), buildSfnt(c.tables));
      SfntRead(h.out(), srcDir.file("src.ttf").c_str());
      ASSERT_NE(h.get(), nullptr);
    }
    if (c.writeBudget >= 0) {
      g_writeBudget = c.writeBudget;
      SfntSetWriteHook(shortWriter);
    }
    EXPECT_EQ(SfntWrite(h.get(), target.c_str()), c.status) << c.what;
    SfntSetWriteHook(nullptr);
    EXPECT_EQ(h->file, nullptr) << c.what;
    EXPECT_EQ(quilltest::readFile(target), old) << c.what;
    EXPECT_EQ(listing(dir.path()), before) << c.what;
  }

  FontHolder h;
  ASSERT_EQ(SfntRead(h.out(), in.c_str()), SFNT_OK);
  // Tables replaced in memory by ones too short for the fields the writer
  // sets: refused before any byte past them is touched.
  for (uint32_t tag : {kHead, kHhea, kMaxp}) {
    FontHolder shortened;
    ASSERT_EQ(SfntRead(shortened.out(), in.c_str()), SFNT_OK);
    SfntRemoveTable(shortened.get(), tag);
    TDEntry tiny{static_cast<uint8_t*>(vyrmalloc(4)), tag, 0, 0, 4};
    ASSERT_EQ(SfntAddTable(shortened.get(), &tiny), SFNT_OK);
    EXPECT_EQ(SfntWrite(shortened.get(), dir.file("target.ttf").c_str()), SFNT_ERR_BAD_DATA);
    EXPECT_EQ(quilltest::readFile(dir.file("target.ttf")), old);
  }
  // The target's folder does not exist.
  EXPECT_EQ(SfntWrite(h.get(), dir.file("no/such/folder.ttf").c_str()), SFNT_ERR_WRITE);
  // The target is a folder: the rename fails, the folder stays, nothing is left.
  fs::create_directory(dir.file("folder.ttf"));
  const auto before = listing(dir.path());
  EXPECT_EQ(SfntWrite(h.get(), dir.file("folder.ttf").c_str()), SFNT_ERR_WRITE);
  EXPECT_TRUE(fs::is_directory(dir.file("folder.ttf")));
  EXPECT_EQ(listing(dir.path()), before);
  // No usable font.
  EXPECT_EQ(SfntWrite(nullptr, dir.file("x.ttf").c_str()), SFNT_ERR_WRITE);
  SfntFont empty{};
  EXPECT_EQ(SfntWrite(&empty, dir.file("x.ttf").c_str()), SFNT_ERR_WRITE);
  EXPECT_FALSE(fs::exists(dir.file("x.ttf")));
}

TEST(SfntWrite, ReplacingAFileKeepsItsPermissionsAndLinks) {
  quilltest::TempDir dir;
  const std::string in = dir.file("in.ttf");
  quilltest::writeFile(in, buildSfnt(minimalTables()));
  FontHolder h;
  ASSERT_EQ(SfntRead(h.out(), in.c_str()), SFNT_OK);

  const std::string target = dir.file("target.ttf");
  quilltest::writeFile(target, {'o', 'l', 'd'});
  ASSERT_EQ(chmod(target.c_str(), 0640), 0);
  ASSERT_EQ(SfntWrite(h.get(), target.c_str()), SFNT_OK);
  struct stat st;
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(wordSum(quilltest::readFile(target)), 0xB1B0AFBAu);

  // Saving over the font it was read from works, the handle being closed.
  ASSERT_EQ(SfntWrite(h.get(), in.c_str()), SFNT_OK);
  EXPECT_EQ(quilltest::readFile(in), quilltest::readFile(target));

  const std::string link = dir.file("link.ttf");
  fs::create_symlink(target, link);
  quilltest::writeFile(target, {'o', 'l', 'd'});
  ASSERT_EQ(SfntWrite(h.get(), link.c_str()), SFNT_OK);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(wordSum(quilltest::readFile(target)), 0xB1B0AFBAu);
}

// A link that leads nowhere is not replaced by a plain file: the write fails
// before a temporary file is made, and the links stay as they were.
TEST(SfntWrite, LinksThatLeadNowhereAreNotReplaced) {
  quilltest::TempDir dir;
  const std::string in = dir.file("in.ttf");
  quilltest::writeFile(in, buildSfnt(minimalTables()));
  FontHolder h;
  ASSERT_EQ(SfntRead(h.out(), in.c_str()), SFNT_OK);
  const std::string dangling = dir.file("dangling.ttf"), a = dir.file("a.ttf"), b = dir.file("b.ttf");
  fs::create_symlink(dir.file("nowhere.ttf"), dangling);
  fs::create_symlink(b, a);
  fs::create_symlink(a, b);
  for (const std::string& link : {dangling, a}) EXPECT_EQ(SfntWrite(h.get(), link.c_str()), SFNT_ERR_WRITE) << link;
  EXPECT_EQ(fs::read_symlink(dangling), dir.file("nowhere.ttf"));
  EXPECT_EQ(fs::read_symlink(a), b);
  EXPECT_EQ(fs::read_symlink(b), a);
  size_t files = 0;
  for (const auto& e : fs::directory_iterator(dir.path())) files += e.is_symlink() ? 0 : 1;
  EXPECT_EQ(files, 1u) << "only the font read";
}

TEST(SfntDirectory, AddFindRemoveAndUnlinkKeepTagOrder) {
  quilltest::TempDir dir;
  const std::string path = dir.file("f.ttf");
  quilltest::writeFile(path, buildSfnt({{kOS2, Bytes{1}}, {kHead, headBytes()}, {kHhea, hheaBytes()}}));
  FontHolder h;
  ASSERT_EQ(SfntRead(h.out(), path.c_str()), SFNT_ERR_NO_MAXP);

  TDEntry* at = nullptr;
  EXPECT_EQ(SfntFindTable(h.get(), kCmap, &at), 0);
  EXPECT_EQ(at, h->header->entries + 1) << "a miss points where the tag would go";
  EXPECT_EQ(SfntFindTable(h.get(), kName, &at), 0);
  EXPECT_EQ(at, h->header->entries + 3) << "past the last entry";

  TDEntry cmap{static_cast<uint8_t*>(vyrmalloc(4)), kCmap, 0x11, 0, 3};
  ASSERT_EQ(SfntAddTable(h.get(), &cmap), SFNT_OK);
  const uint32_t expected[] = {kOS2, kCmap, kHead, kHhea};
  ASSERT_EQ(h->header->numTables, 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(h->header->entries[i].tag, expected[i]);
  EXPECT_EQ(h->header->entries[1].offset, 0u);
  EXPECT_EQ(h->header->entries[1].checkSum, 0x11u);

  uint8_t* dup = static_cast<uint8_t*>(vyrmalloc(4));
  TDEntry again{dup, kCmap, 0, 0, 4};
  EXPECT_EQ(SfntAddTable(h.get(), &again), SFNT_ERR_TABLE_EXISTS);
  EXPECT_EQ(h->header->numTables, 4);
  std::free(dup);  // the caller keeps the data of a failed add

  TDEntry* e = nullptr;
  ASSERT_EQ(SfntFindTable(h.get(), kHead, &e), 1);
  uint8_t* headData = e->data;
  EXPECT_EQ(SfntUnlinkTable(h.get(), kHead), 3);
  std::free(headData);  // unlinking hands the data to the caller
  EXPECT_EQ(SfntUnlinkTable(h.get(), kHead), 0);
  SfntRemoveTable(h.get(), kName);  // absent: nothing happens
  EXPECT_EQ(h->header->numTables, 3);
  SfntRemoveTable(h.get(), kOS2);
  SfntRemoveTable(h.get(), kCmap);
  SfntRemoveTable(h.get(), kHhea);
  EXPECT_EQ(h->header->numTables, 0);
  EXPECT_EQ(h->header->entries, nullptr);

  TDEntry maxp{static_cast<uint8_t*>(vyrmalloc(8)), kMaxp, 0, 0, 6};
  ASSERT_EQ(SfntAddTable(h.get(), &maxp), SFNT_OK);
  EXPECT_EQ(h->header->numTables, 1);
  EXPECT_EQ(SfntFindTable(h.get(), kMaxp, nullptr), 1);
}

TEST(SfntDirectory, AddTableThatCannotGrowLeavesTheFont) {
  FontHolder h;
  h.reset(static_cast<SfntFont*>(vyrmalloc(sizeof(SfntFont))));
  TDEntry first{static_cast<uint8_t*>(vyrmalloc(4)), kHead, 0, 0, 4};
  ASSERT_EQ(SfntAddTable(h.get(), &first), SFNT_OK) << "a font without a header gets one";
  SfntSetAllocHook([](size_t) -> void* { return nullptr; });
  testing::internal::CaptureStderr();
  uint8_t data[4] = {};
  TDEntry second{data, kCmap, 0, 0, 4};
  EXPECT_EQ(SfntAddTable(h.get(), &second), SFNT_ERR_NO_MEMORY);
  testing::internal::GetCapturedStderr();
  SfntSetAllocHook(nullptr);
  EXPECT_EQ(h->header->numTables, 1);
  EXPECT_EQ(h->header->entries[0].tag, kHead);
}

}  // namespace

}  // namespace sfnt_test
