// IK flat character files: golden bytes of new files, both byte orders, the
// choice of memory or block mode, write-back order and safety, the directory
// operations, and damaged or truncated files.
#include "outline/ikfile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/testsupport.h"

namespace ikfile_test {

namespace {

using quilltest::readFile;
using quilltest::TempDir;
using quilltest::writeFile;

// A fixed date for golden files; the hooks are restored afterwards.
struct FixedDate {
  FixedDate() {
    ikf_hooks().today = [](int32_t& d, int32_t& m, int32_t& y) {
      d = 17;
      m = 12;
      y = 2026;
      return true;
    };
  }
  ~FixedDate() { ikf_reset_hooks(); }
};

// The file builder written from the format's tables (tests/data/outline).

void build(const std::string& path, const std::string& name, const std::string& kind, int plen, bool swapped,
           std::vector<std::string> extra = {}) {
  std::vector<std::string> args{path, name, kind, std::to_string(plen), swapped ? "1" : "0"};
  args.insert(args.end(), extra.begin(), extra.end());
  int code = -1;
  const auto script = readFile(quilltest::dataPath("outline/ikflat.py"));
  quilltest::runPython(std::string(script.begin(), script.end()), args, &code);
  ASSERT_EQ(code, 0);
}

struct Image {
  std::vector<int16_t> words;
  explicit Image(size_t capacity = 300000) : words(capacity, int16_t(0x5A5A)) {}
  IkArray<int16_t> view() { return IkArray<int16_t>(words); }
};

int32_t command(int32_t cmd, int32_t unit, const std::string& path, Image& image, char& mode) {
  int32_t status = -1;
  ikf_command(cmd, unit, path, image.view(), mode, status);
  return status;
}

// A new file written back without characters: one 4096-byte block equal to
// the one built from the tables, for both parameter lengths.
TEST(IkFlatFile, NewFileIsOneGoldenBlock) {
  FixedDate date;
  TempDir dir;
  for (auto [kind, plen, hlen] : {std::tuple{"BE", 12, 72}, std::tuple{"sc", 19, 79}, std::tuple{"G3", 19, 79}}) {
    SCOPED_TRACE(kind);
    const std::string path = dir.file("FONT.x"), golden = dir.file("golden");
    Image image;
    char mode = 'b';
    ASSERT_EQ(command(2, 7, path, image, mode), 0);
    EXPECT_EQ(mode, 's');
    ikf_new_header(image.view(), "FONT", kind);
    EXPECT_EQ(image.words[0], hlen);
    ASSERT_EQ(command(3, 7, "", image, mode), 0);
    ASSERT_EQ(command(5, 7, "", image, mode), 0);
    build(golden, "FONT", kind, plen, false);
    const auto bytes = readFile(path);
    EXPECT_EQ(bytes.size(), 4096u);
    EXPECT_EQ(bytes, readFile(golden));
    // Reopened, it is in memory mode with the same words.
    Image again;
    mode = ' ';
    ASSERT_EQ(command(1, 7, path, again, mode), 0);
    EXPECT_EQ(mode, 's');
    EXPECT_TRUE(std::equal(again.words.begin(), again.words.begin() + 1024, image.words.begin()));
    command(5, 7, "", again, mode);
  }
}

// A swapped file reads as the same words as its plain twin, text included;
// written back it keeps its byte order.
TEST(IkFlatFile, SwappedFileReadsLikePlain) {
  FixedDate date;
  TempDir dir;
  const std::vector<std::string> extra{"65,1,1025", "40000,1,1030", "end=1,1034", "rec=1025:5", "rec=1030:-2"};
  build(dir.file("plain"), "ABC", "BE", 12, false, extra);
  build(dir.file("swapped"), "ABC", "BE", 12, true, extra);
  Image plain, swapped;
  char m1 = 's', m2 = 's';
  ASSERT_EQ(command(4, 1, dir.file("plain"), plain, m1), 0);
  ASSERT_EQ(command(1, 2, dir.file("swapped"), swapped, m2), 0);
  EXPECT_EQ(m1, 's');
  EXPECT_EQ(m2, 'S');
  EXPECT_TRUE(std::equal(plain.words.begin(), plain.words.begin() + 1034, swapped.words.begin()));
  EXPECT_EQ(swapped.words[49], int16_t('B' | 'E' << 8));
  int32_t key = 40000, block = 0, word = 0, status = -1;
  ikf_directory(1, key, block, word, swapped.view(), 0, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(word, 1030);
  const auto original = readFile(dir.file("swapped"));
  ASSERT_EQ(command(3, 2, "", swapped, m2), 0);
  command(5, 2, "", swapped, m2);
  EXPECT_EQ(readFile(dir.file("swapped")), original);
  // Forcing block mode on the swapped file gives "B".
  char m3 = 'b';
  ASSERT_EQ(command(4, 2, dir.file("swapped"), swapped, m3), 0);
  EXPECT_EQ(m3, 'B');
  command(5, 2, "", swapped, m3);
  command(5, 1, "", plain, m1);
}

// Memory mode only when end block x 2048 is below the capacity, and never
// when the caller asks for block mode.
TEST(IkFlatFile, ModeChoice) {
  TempDir dir;
  build(dir.file("f"), "F", "BE", 12, false, {"1,2,10", "end=2,20"});
  struct Case {
    size_t capacity;
    char in, out;
  } cases[] = {{4097, 's', 's'}, {4096, 's', 'b'}, {300000, 'b', 'b'}, {300000, 'B', 'b'}, {300000, 'S', 's'},
               {2048, 's', 'b'}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.capacity << c.in);
    Image image(c.capacity);
    char mode = c.in;
    ASSERT_EQ(command(4, 3, dir.file("f"), image, mode), 0);
    EXPECT_EQ(mode, c.out);
    // Block mode reads only the header area.
    EXPECT_EQ(image.words[75] == int16_t(0x5A5A), c.out == 'b');
    command(5, 3, "", image, mode);
  }
}

// A header area that ends inside block 2: the record words after it in
// that block are read too.
TEST(IkFlatFile, HeaderSpanningBlocksKeepsRecordWords) {
  TempDir dir;
  std::vector<std::string> extra;
  for (int k = 0; k < 700; ++k) extra.push_back(std::to_string(k) + ",2,200");
  extra.push_back("end=2,300");
  extra.push_back("rec=2248:1234");
  build(dir.file("f"), "F", "BE", 12, false, extra);
  Image image;
  char mode = 's';
  ASSERT_EQ(command(4, 3, dir.file("f"), image, mode), 0);
  EXPECT_EQ(mode, 's');
  EXPECT_EQ(image.words[2247], 1234);
  command(5, 3, "", image, mode);
}

// Argument and access failures, each before anything is read.
TEST(IkFlatFile, RefusalsAndAccess) {
  TempDir dir;
  build(dir.file("f"), "F", "BE", 12, false);
  Image image, small(2047);
  char mode = 's';
  EXPECT_EQ(command(1, 0, dir.file("f"), image, mode), 5);
  EXPECT_EQ(command(1, 100, dir.file("f"), image, mode), 5);
  EXPECT_EQ(command(1, 1, dir.file("f"), small, mode), 17);
  EXPECT_EQ(command(1, 1, dir.file("missing"), image, mode), 2);
  EXPECT_EQ(command(9, 1, dir.file("f"), image, mode), 2);
  EXPECT_EQ(command(1, 1, std::string(256, 'a'), image, mode), 5);
  EXPECT_EQ(command(2, 1, dir.file("no/such/folder"), image, mode), 5);
  EXPECT_EQ(image.words[0], int16_t(0x5A5A));
  // Trailing blanks (and NULs) are not part of the path.
  EXPECT_EQ(command(4, 1, dir.file("f") + "   " + std::string(2, '\0'), image, mode), 0);
  command(5, 1, "", image, mode);
  // A file that cannot be written opens read-only but not read-write (the
  // check is injected, since the tests may run as root).
  ikf_hooks().writable = [](const char*) { return false; };
  EXPECT_EQ(command(1, 1, dir.file("f"), image, mode), 1);
  EXPECT_EQ(command(4, 1, dir.file("f"), image, mode), 0);
  // ... and a read-only unit refuses to write back.
  EXPECT_EQ(command(3, 1, "", image, mode), 4);
  command(5, 1, "", image, mode);
  ikf_hooks().readable = [](const char*) { return false; };
  EXPECT_EQ(command(4, 1, dir.file("f"), image, mode), 1);
  ikf_reset_hooks();
}

// In block mode the write-back rewrites the header area in place and keeps
// the character words that share its last block.
TEST(IkFlatFile, BlockWriteBackKeepsRecordWords) {
  FixedDate date;
  TempDir dir;
  build(dir.file("f"), "F", "BE", 12, false, {"1,1,1025", "end=2,5", "rec=1025:77", "rec=2048:88", "rec=2053:99"});
  const auto before = readFile(dir.file("f"));
  Image image;
  char mode = 'b';
  ASSERT_EQ(command(1, 4, dir.file("f"), image, mode), 0);
  ASSERT_EQ(mode, 'b');
  int32_t key = 2, block = 2, word = 1, status = -1;
  ikf_directory(3, key, block, word, image.view(), 0, status);
  ASSERT_EQ(status, 0);
  ASSERT_EQ(command(3, 4, "", image, mode), 0);
  command(5, 4, "", image, mode);
  const auto after = readFile(dir.file("f"));
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(after[2 * 1024], 77);
  EXPECT_EQ(after[2 * 2047], 88);
  EXPECT_EQ(after[2 * 2052], 99);
  EXPECT_EQ(after[0], 78);  // three more header words
}

// Write-back order in block mode: a header area that grew past the old end
// block writes its new blocks first and block 1 last; otherwise in order.
TEST(IkFlatFile, GrownHeaderWritesNewBlocksFirst) {
  TempDir dir;
  // The file on disk says its end is in block 1 but has three blocks.
  build(dir.file("f"), "F", "BE", 12, false, {"end=1,1024", "rec=6144:1"});
  Image image;
  char mode = 'b';
  ASSERT_EQ(command(1, 4, dir.file("f"), image, mode), 0);
  int32_t status = 0;
  for (int32_t k = 0; k < 700 && status == 0; ++k) {
    int32_t key = k, block = 3, word = 1;
    ikf_directory(3, key, block, word, image.view(), 0, status);
  }
  ASSERT_EQ(status, 0);
  ASSERT_EQ(uint16_t(image.words[0]), 72 + 2100);
  int32_t key = 0, block = 3, word = 1;
  ikf_directory(4, key, block, word, image.view(), 0, status);
  static std::vector<long> offsets;
  offsets.clear();
  ikf_hooks().write = [](FILE* f, const void* b, size_t n) {
    offsets.push_back(ftell(f));
    return fwrite(b, 1, n, f) == n;
  };
  EXPECT_EQ(command(3, 4, "", image, mode), 0);
  ikf_reset_hooks();
  EXPECT_EQ(offsets, (std::vector<long>{4096, 0}));
  command(5, 4, "", image, mode);
  // Reopened in block mode the directory is whole.
  Image again;
  mode = 'b';
  ASSERT_EQ(command(4, 4, dir.file("f"), again, mode), 0);
  EXPECT_TRUE(std::equal(again.words.begin() + 60, again.words.begin() + 2172, image.words.begin() + 60));
  command(5, 4, "", again, mode);
}

// A failed memory-mode write-back leaves the file's bytes as they were and
// no temporary file behind.
TEST(IkFlatFile, FailedWriteBackLeavesFile) {
  TempDir dir;
  build(dir.file("f"), "F", "BE", 12, false, {"1,1,1025", "end=1,1030", "rec=1025:9"});
  const auto before = readFile(dir.file("f"));
  Image image;
  char mode = 's';
  ASSERT_EQ(command(1, 5, dir.file("f"), image, mode), 0);
  image.words[1024] = 10;
  ikf_hooks().write = [](FILE*, const void*, size_t) { return false; };
  EXPECT_EQ(command(3, 5, "", image, mode), 4);
  ikf_reset_hooks();
  EXPECT_EQ(readFile(dir.file("f")), before);
  // The unit still works: a write-back now succeeds and reads back.
  ASSERT_EQ(command(3, 5, "", image, mode), 0);
  command(5, 5, "", image, mode);
  EXPECT_EQ(readFile(dir.file("f"))[2048], 10);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

// Every prefix of a valid file, and damaged segment lengths, give a status
// and leave the image and mode as they were.
TEST(IkFlatFile, TruncatedAndDamagedFiles) {
  TempDir dir;
  build(dir.file("f"), "F", "BE", 12, false, {"1,1,1025", "end=2,3"});
  const auto good = readFile(dir.file("f"));
  for (size_t n = 0; n < good.size(); n += (n < 160 || (n > 4050 && n < 4200) ? 1 : 61)) {
    writeFile(dir.file("cut"), std::vector<uint8_t>(good.begin(), good.begin() + long(n)));
    Image image;
    char mode = 's';
    const int32_t s = command(4, 6, dir.file("cut"), image, mode);
    // Memory mode needs the words up to the end position (block 2, word 3).
    if (n >= 4096 + 6) {
      EXPECT_EQ(s, 0) << n;
    } else {
      EXPECT_EQ(s, 3) << n;
      EXPECT_EQ(mode, 's');
      EXPECT_EQ(image.words[0], int16_t(0x5A5A));
    }
    command(5, 6, "", image, mode);
  }
  // Word numbers below are those of a file without entries.
  build(dir.file("g"), "F", "BE", 12, false, {"end=1,1024"});
  const auto empty = readFile(dir.file("g"));
  struct Damage {
    const char* what;
    int word;  // from 1
    int value;
  } damages[] = {
      {"header length beyond the chain", 1, 75},        {"header length 0", 1, 0},
      {"header length 65535", 1, -1},                   {"font header short", 2, 20},
      {"font header runs past", 2, 400},                {"plen 0", 57, 0},
      {"plen runs past", 57, 2000},                     {"reserved length 0", 69, 0},
      {"reserved runs past", 69, 500},                  {"directory length not 3+3n", 70, 5},
      {"directory beyond the area", 70, 9},             {"end word 0", 72, 0},
      {"end word above 2048", 72, 2049},                {"end before the header", 71, 0},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    std::vector<uint8_t> bad = empty;
    bad[2 * (d.word - 1)] = uint8_t(d.value & 0xFF);
    bad[2 * (d.word - 1) + 1] = uint8_t((d.value >> 8) & 0xFF);
    writeFile(dir.file("bad"), bad);
    for (char m : {'s', 'b'}) {
      Image image;
      char mode = m;
      EXPECT_EQ(command(4, 6, dir.file("bad"), image, mode), 3);
      EXPECT_EQ(mode, m);
      EXPECT_EQ(image.words[0], int16_t(0x5A5A));
      EXPECT_EQ(ikf_unit(6).stream, nullptr);
    }
  }
}

// Directory operations on a header built in the image.
class IkDirectory : public testing::Test {
 protected:
  Image image{4096};
  void SetUp() override { ikf_new_header(image.view(), "D", "BE"); }
  int32_t op(int32_t operation, int32_t& key, int32_t& block, int32_t& word, int32_t shift = 0) {
    int32_t status = -1;
    ikf_directory(operation, key, block, word, image.view(), shift, status);
    return status;
  }
  int32_t put(int32_t key, int32_t block, int32_t word) { return op(3, key, block, word); }
  int16_t stored(int e) { return image.words[72 + 3 * e]; }
};

TEST_F(IkDirectory, KeysAboveThe16BitRangeAreFolded) {
  ASSERT_EQ(put(32768, 1, 1025), 0);
  ASSERT_EQ(put(65534, 1, 1100), 0);
  ASSERT_EQ(put(40000, 1, 1200), 0);
  EXPECT_EQ(uint16_t(stored(0)), 0x8001);
  EXPECT_EQ(stored(1), -1);
  EXPECT_EQ(stored(2), -25535);
  int32_t key = 40000, block = 0, word = 0;
  EXPECT_EQ(op(1, key, block, word), 0);
  EXPECT_EQ(word, 1200);
  key = 40000;
  EXPECT_EQ(op(2, key, block, word), 0);
  EXPECT_EQ(key, 65534);
  key = 40000;
  EXPECT_EQ(op(10, key, block, word), 0);
  EXPECT_EQ(key, 32768);
  EXPECT_EQ(image.words[58], 3);  // character count
  EXPECT_EQ(image.words[0], 72 + 9);
}

TEST_F(IkDirectory, NewKey) {
  int32_t key = 0, b = 0, w = 0;
  EXPECT_EQ(op(11, key, b, w), 0);
  EXPECT_EQ(key, 1);
  put(70, 1, 1025);
  key = 3;
  EXPECT_EQ(op(11, key, b, w), 0);
  EXPECT_EQ(key, 71);
  put(65534, 1, 1030);
  key = 0;
  EXPECT_EQ(op(11, key, b, w), 17);
}

TEST_F(IkDirectory, EmptyDirectoryAnswers18) {
  for (int operation : {1, 2, 5, 6, 8, 9, 10}) {
    int32_t key = 5, b = 1, w = 1;
    EXPECT_EQ(op(operation, key, b, w, 4), 18) << operation;
  }
  int32_t key = 0, b = 0, w = 0;
  EXPECT_EQ(op(7, key, b, w), 0);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(w, 1024);
}

TEST_F(IkDirectory, PositionsAndShift) {
  put(5, 1, 2040);
  put(3, 2, 7);
  put(9, 1, 1025);
  int32_t key = 0, b = 0, w = 0;
  EXPECT_EQ(op(5, key, b, w), 0);
  EXPECT_EQ(key, 9);
  b = 1, w = 1025;
  EXPECT_EQ(op(9, key, b, w), 0);
  EXPECT_EQ(key, 5);
  b = 2, w = 7;
  EXPECT_EQ(op(9, key, b, w), 18);
  b = 2, w = 20;
  op(4, key, b, w);
  EXPECT_EQ(op(8, key, b, w, 2048), 0);
  key = 5;
  op(1, key, b, w);
  EXPECT_EQ(std::pair(b, w), std::pair(2, 2040));
  op(7, key, b, w);
  EXPECT_EQ(std::pair(b, w), std::pair(3, 20));
  EXPECT_EQ(op(8, key, b, w, 10), 0);
  key = 5;
  op(1, key, b, w);
  EXPECT_EQ(std::pair(b, w), std::pair(3, 2));  // carried into the next block
  // Putting an existing key moves it.
  b = 4, w = 4;
  EXPECT_EQ(put(5, 4, 4), 0);
  EXPECT_EQ(image.words[58], 3);
}

TEST_F(IkDirectory, DeleteHighestReusesItsSpace) {
  put(1, 1, 1025);
  put(2, 2, 1);
  put(3, 1, 1500);
  int32_t key = 0, b = 2, w = 40;
  op(4, key, b, w);
  // Not the highest: the end stays, the later entries move down.
  key = 1;
  EXPECT_EQ(op(6, key, b, w), 0);
  op(7, key, b, w);
  EXPECT_EQ(std::pair(b, w), std::pair(2, 40));
  EXPECT_EQ(stored(0), 2);
  EXPECT_EQ(stored(1), 3);
  EXPECT_EQ(image.words[72 + 6], 0);
  EXPECT_EQ(image.words[0], 72 + 6);
  // The highest (starting at word 1 of block 2): the end moves to the last
  // word of block 1.
  key = 2;
  EXPECT_EQ(op(6, key, b, w), 0);
  op(7, key, b, w);
  EXPECT_EQ(std::pair(b, w), std::pair(1, 2048));
  key = 2;
  EXPECT_EQ(op(6, key, b, w), 18);
  EXPECT_EQ(image.words[58], 1);
  EXPECT_EQ(image.words[69], 6);  // dlen
}

TEST_F(IkDirectory, PutStopsAtTheImageAndTheWordRange) {
  Image tight(2048);
  ikf_new_header(tight.view(), "D", "BE");
  int32_t status = 0, n = 0;
  while (status == 0) {
    int32_t key = n, b = 1, w = 1;
    ikf_directory(3, key, b, w, tight.view(), 0, status);
    n += status == 0;
  }
  EXPECT_EQ(status, 17);
  EXPECT_EQ(n, (2048 - 72) / 3);
}

TEST(IkFlatBlocks, SwapAndCopy) {
  std::vector<int16_t> w{0x0102, int16_t(0xA0B0), 7};
  ikf_swap_words(2, IkArray<int16_t>(w));
  EXPECT_EQ(w, (std::vector<int16_t>{0x0201, int16_t(0xB0A0), 7}));
  std::vector<int16_t> a{1, 2, 3, 4, 5, 0};
  // Moving toward higher indices within one array copies last to first.
  copy_shorts_(IkArray<const int16_t>(a), -5, IkArray<int16_t>(a).tail(2));
  EXPECT_EQ(a, (std::vector<int16_t>{1, 1, 2, 3, 4, 5}));
  copy_shorts_(IkArray<const int16_t>(a).tail(2), 5, IkArray<int16_t>(a));
  EXPECT_EQ(a, (std::vector<int16_t>{1, 2, 3, 4, 5, 5}));
  int32_t d, m, y;
  ikf_hooks().today = [](int32_t&, int32_t&, int32_t&) { return false; };
  ikf_today(d, m, y);
  EXPECT_EQ(std::tuple(d, m, y), std::tuple(1, 1, 1900));
  ikf_reset_hooks();
}

}  // namespace

}  // namespace ikfile_test
