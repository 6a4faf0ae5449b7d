// The IK character database: the command words, records that need room in
// the header area, scaled outlines, many points, scan data coding, and
// damaged records.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "outline/ikchardb.h"
#include "outline/ikfile.h"
#include "outline/kxb.h"
#include "tests/outline/ikchardb_support.h"
#include "tests/support/testsupport.h"

namespace ikchardb_test {

namespace {

using ikdbtest::FlatFile;
using ikdbtest::pointChar;
using ikdbtest::Record;
using quilltest::TempDir;

// A buffer of `squares` closed squares side by side, of the given size.
KxbPtr squares(int32_t number, int squares = 1, float size = 100, float x0 = 50) {
  std::vector<int16_t> l;
  std::vector<float> x, y;
  for (int s = 0; s < squares; ++s) {
    const float o = x0 + (size + 10) * s;
    const float px[] = {o, o + size, o + size, o, o}, py[] = {0, 0, size, size, 0};
    for (int i = 0; i < 5; ++i) {
      l.push_back(i == 0 ? 12 : 13);
      x.push_back(px[i]);
      y.push_back(py[i]);
    }
  }
  KxbPtr b;
  kxb_set_points(b.get(), int32_t(l.size()), l.data(), x.data(), y.data());
  kxb_set_hmetrics(b.get(), number, size * squares + 100, x0);
  kxb_update_header(b.get(), 0, 1);
  return b;
}

int32_t writeSquare(const std::string& kind, FlatFile& f, int32_t key, const char* word = "write") {
  KxbPtr b = squares(key);
  Record r(16);
  r.from(b.get());
  return pointChar(kind, word, f, key, r);
}

TEST(IkCharDb, CommandWords) {
  TempDir dir;
  FlatFile f(11);
  ASSERT_EQ(f.create(dir.file("a.ik"), "IK"), 0);
  for (int32_t key : {5, 40000, 9}) ASSERT_EQ(writeSquare("IK", f, key), 0);
  Record r(16);
  int32_t key = -1;
  EXPECT_EQ(pointChar("IK", "next", f, key, r), 0);
  EXPECT_EQ(key, 5);
  key = -1;
  EXPECT_EQ(pointChar("IK", "PREV", f, key, r), 0);
  EXPECT_EQ(key, 40000);
  EXPECT_EQ(r.header[3], 40000.0f);  // word 4 read back above 32767
  key = 9;
  EXPECT_EQ(pointChar("IK", "NeXt", f, key, r), 0);
  EXPECT_EQ(key, 40000);
  EXPECT_EQ(pointChar("IK", "next", f, key, r), 18);
  key = 6;
  EXPECT_EQ(pointChar("IK", "read", f, key, r), 18);
  EXPECT_EQ(writeSquare("IK", f, 5, "new"), 19);
  key = 5;
  EXPECT_EQ(pointChar("IK", "del", f, key, r), 0);
  EXPECT_EQ(pointChar("IK", "del", f, key, r), 18);
  // Any other word reads an existing key and writes a new one.
  KxbPtr sq = squares(77);
  Record n(16);
  n.from(sq.get());
  int32_t s = -1;
  ikf_ik_code("write", n.pd(), n.h(), n.pc(), n.lab(), n.xs(), n.ys(), s);
  ASSERT_EQ(s, 0);
  key = 77;
  ikf_char_command("store", f.unit, key, f.mode, f.view(), n.h(), n.pc(), n.pd(), s);
  EXPECT_EQ(s, 0);
  Record back(16);
  ikf_char_command("fetch", f.unit, key, f.mode, f.view(), back.h(), back.pc(), back.pd(), s);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(back.d, n.d);
}

// WRITE of an equal record stores nothing; ik and sc files ignore header
// words 5 and 7 in the comparison, be files do not.
TEST(IkCharDb, UnchangedWriteStoresNothing) {
  TempDir dir;
  for (const char* kind : {"IK", "BE"}) {
    SCOPED_TRACE(kind);
    FlatFile f(12);
    ASSERT_EQ(f.create(dir.file("u"), kind), 0);
    const std::string coder = std::string(kind) == "BE" ? "be" : "IK";
    ASSERT_EQ(writeSquare(coder, f, 3), 0);
    int32_t key = 0, b = 0, w = 0, s = 0;
    ikf_directory(7, key, b, w, f.view(), 0, s);
    ASSERT_EQ(writeSquare(coder, f, 3), 0);
    int32_t b2 = 0, w2 = 0;
    ikf_directory(7, key, b2, w2, f.view(), 0, s);
    EXPECT_EQ(std::pair(b2, w2), std::pair(b, w));
    // Word 5 changed.
    KxbPtr sq = squares(3);
    Record r(16);
    r.from(sq.get());
    r.header[4] = 7;
    key = 3;
    ASSERT_EQ(pointChar(coder, "write", f, key, r), 0);
    ikf_directory(7, key, b2, w2, f.view(), 0, s);
    EXPECT_EQ(w2 == w, coder == "IK");
  }
}

TEST(IkCharDb, AppendTakesTheNextKey) {
  TempDir dir;
  FlatFile f(13);
  ASSERT_EQ(f.create(dir.file("app"), "IK"), 0);
  ASSERT_EQ(writeSquare("IK", f, 70), 0);
  KxbPtr sq = squares(0);
  Record r(16);
  r.from(sq.get());
  int32_t key = 3;
  EXPECT_EQ(pointChar("IK", "app", f, key, r), 0);
  EXPECT_EQ(key, 71);
  ASSERT_EQ(writeSquare("IK", f, 65534), 0);
  r.from(sq.get());
  key = 0;
  EXPECT_EQ(pointChar("IK", "APP", f, key, r), 17);
}

// The entry that no longer fits before the first record moves every
// record one block on, in memory mode and in block mode alike.
TEST(IkCharDb, DirectoryGrowthShiftsRecords) {
  TempDir dir;
  for (char start : {'s', 'b'}) {
    SCOPED_TRACE(start);
    FlatFile f(14);
    ASSERT_EQ(f.create(dir.file("g"), "IK"), 0);
    ASSERT_EQ(f.save(), 0);
    if (start == 'b') {
      f.close();
      ASSERT_EQ(f.open(dir.file("g"), 'b'), 0);
    }
    int32_t first = 0;
    for (int32_t k = 0; k < 330; ++k) {
      ASSERT_EQ(writeSquare("IK", f, k), 0) << k;
      int32_t key = 0, b = 0, w = 0, s = 0;
      ikf_directory(1, key, b, w, f.view(), 0, s);
      if (k == 0) first = (b - 1) * 2048 + w;
      // Entry 317 takes the header area past word 1024.
      if (k == 316) { EXPECT_EQ(std::pair(b, w), std::pair(1, 1025)); }
      if (k == 317) { EXPECT_EQ((b - 1) * 2048 + w, first + 2048); }
    }
    ASSERT_EQ(f.save(), 0);
    f.close();
    FlatFile g(15);
    ASSERT_EQ(g.open(dir.file("g"), start), 0);
    for (int32_t k = 0; k < 330; ++k) {
      Record r(16);
      int32_t key = k;
      ASSERT_EQ(pointChar("IK", "read", g, key, r), 0) << k;
      EXPECT_EQ(r.x[1], 100.0f);
      EXPECT_EQ(r.header[3], float(k));
    }
  }
}

// Outlines beyond 32,766 units are stored with a scale factor and read back
// in multiples of it.
TEST(IkCharDb, WideOutlineIsScaled) {
  TempDir dir;
  for (const char* kind : {"IK", "be", "SB"}) {
    SCOPED_TRACE(kind);
    FlatFile f(16);
    ASSERT_EQ(f.create(dir.file("w"), "IK"), 0);
    KxbPtr b = squares(1, 1, 40001, 3);
    Record r(16);
    r.from(b.get());
    int32_t key = 1;
    ASSERT_EQ(pointChar(kind, "write", f, key, r), 0);
    EXPECT_EQ(r.header[16], 2.0f);
    Record back(16);
    ASSERT_EQ(pointChar(kind, "read", f, key, back), 0);
    EXPECT_EQ(back.header[16], 1.0f);
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(std::fmod(back.x[i], 2.0f), 0.0f);
      EXPECT_NEAR(back.x[i], b->x[i] - 3, 2.0f);
      EXPECT_NEAR(back.y[i], b->y[i], 2.0f);
    }
    EXPECT_NEAR(back.header[13], 40001, 2);  // xMax after the shift to 0
  }
}

// Above 32,767 points the count word holds minus the contour count; readers
// take the points from part C.
TEST(IkCharDb, ManyPoints) {
  TempDir dir;
  const int contours = 5, per = 8001;
  std::vector<int16_t> l;
  std::vector<float> x, y;
  for (int c = 0; c < contours; ++c)
    for (int i = 0; i < per; ++i) {
      // A closed polygon around a circle.
      const double a = 2 * M_PI * (i % (per - 1)) / (per - 1);
      l.push_back(i == 0 ? 12 : 13);
      x.push_back(float(std::round(1000 * c + 400 * std::cos(a) + 500)));
      y.push_back(float(std::round(400 * std::sin(a) + 500)));
    }
  KxbPtr b;
  ASSERT_EQ(kxb_grow(b.get(), 1, int32_t(l.size())), 0);
  kxb_set_char_number(b.get(), 2);
  ASSERT_EQ(kxb_set_points(b.get(), int32_t(l.size()), l.data(), x.data(), y.data()), 0);
  for (const char* kind : {"IK", "be"}) {
    SCOPED_TRACE(kind);
    FlatFile f(17);
    ASSERT_EQ(f.create(dir.file("m"), "IK"), 0);
    Record r;
    r.from(b.get());
    int32_t key = 2;
    ASSERT_EQ(pointChar(kind, "write", f, key, r), 0);
    EXPECT_EQ(r.header[7], -float(contours));
    Record back;
    ASSERT_EQ(pointChar(kind, "read", f, key, back), 0);
    EXPECT_EQ(back.header[7], float(contours * per));
    for (int i = 0; i < contours * per; i += 997) EXPECT_EQ(back.y[i], y[i]) << i;
  }
}

// A record whose parts disagree with its length reads with 3, and records
// or lengths beyond the image or the file never read past them.
TEST(IkCharDb, DamagedRecords) {
  TempDir dir;
  FlatFile f(18);
  ASSERT_EQ(f.create(dir.file("d"), "IK"), 0);
  ASSERT_EQ(writeSquare("IK", f, 1), 0);
  ASSERT_EQ(writeSquare("IK", f, 2), 0);
  struct Damage {
    const char* what;
    int64_t offset;  // from the record's first word
    int16_t value;
  } damages[] = {{"na too large", 2, 30}, {"na 0", 2, 0}, {"length too long", 1, 2000},
                 {"length short", 1, 9},  {"nc huge", 17, 100}, {"length past the image", 0, 400}};
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    std::vector<int16_t> saved = f.image;
    int32_t key = 1, b = 0, w = 0, s = 0;
    ikf_directory(1, key, b, w, f.view(), 0, s);
    f.image[size_t((b - 1) * 2048 + w - 1 + d.offset)] = d.value;
    Record r(16);
    EXPECT_EQ(pointChar("IK", "read", f, key, r), 3);
    EXPECT_EQ(r.header[0], 0.0f);  // nothing handed over
    f.image = saved;
  }
  // In block mode a record whose length runs past the end of the file.
  ASSERT_EQ(f.save(), 0);
  int32_t key2 = 2, b2 = 0, w2 = 0, s2 = 0;
  ikf_directory(1, key2, b2, w2, f.view(), 0, s2);
  f.close();
  auto bytes = quilltest::readFile(dir.file("d"));
  ASSERT_EQ(bytes.size(), 4096u);
  bytes[size_t(2 * (w2 - 1))] = 1;
  quilltest::writeFile(dir.file("d"), bytes);
  FlatFile g(19);
  ASSERT_EQ(g.open(dir.file("d"), 'b'), 0);
  Record r(16);
  int32_t key = 1;
  EXPECT_EQ(pointChar("IK", "read", g, key, r), 0);
  key = 2;
  EXPECT_EQ(pointChar("IK", "read", g, key, r), 3);
}

// ---- scan data ---------------------------------------------------------------------

struct Scan {
  std::vector<int16_t> values = std::vector<int16_t>(1000, 0);
  std::vector<int32_t> lines = std::vector<int32_t>(200, 0);
  explicit Scan(const std::vector<std::vector<int16_t>>& rows = {}) {
    int32_t used = 0;
    lines[1] = int32_t(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
      lines[2 + i] = used + 1;
      for (int16_t v : rows[i]) values[size_t(used++)] = v;
      values[size_t(used++)] = IKF_SCAN_LINE_END;
    }
    lines[0] = used;
  }
  std::vector<std::vector<int16_t>> rows() const {
    std::vector<std::vector<int16_t>> out;
    for (int32_t i = 0; i < lines[1]; ++i) {
      std::vector<int16_t> row;
      for (int32_t at = lines[2 + size_t(i)]; values[size_t(at - 1)] != IKF_SCAN_LINE_END; ++at)
        row.push_back(values[size_t(at - 1)]);
      out.push_back(row);
    }
    return out;
  }
};

// Packs rows and returns the stream's bytes (or the status).
int32_t packScan(const std::vector<std::vector<int16_t>>& rows, std::vector<uint8_t>& bytes, Record& r,
                 const char* word = "write") {
  Scan scan(rows);
  r.header[2] = 3;
  r.header[5] = 12;
  int32_t s = -1;
  ikf_sc_code(word, r.pd(), r.h(), r.pc(), IkArray<int16_t>(scan.values), IkArray<int32_t>(scan.lines), s);
  if (s) return s;
  bytes.clear();
  const int nd = r.d[0] * 2048 + r.d[1];
  for (int k = 2; k < nd; ++k) {
    bytes.push_back(uint8_t(uint16_t(r.d[size_t(k)]) >> 8));
    bytes.push_back(uint8_t(r.d[size_t(k)] & 0xFF));
  }
  return 0;
}

TEST(IkScanData, Coding) {
  using Rows = std::vector<std::vector<int16_t>>;
  struct Case {
    const char* what;
    Rows rows;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"127 one byte, 128 two", {{128, 256}}, {127, 129, 0, 0}},
      {"three identical lines once, count 2", {{5, 9}, {5, 9}, {5, 9}}, {4, 4, 2, 0}},
      {"empty line followed by two", {{}, {}, {}, {3, 4}}, {2, 0, 2, 1, 0, 0}},
      {"lone empty line", {{}, {2, 3}}, {0, 1, 1, 0}},
      {"two-byte value 16383", {{16384, 16385}}, {255, 127, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Record r(4);
    std::vector<uint8_t> bytes;
    ASSERT_EQ(packScan(c.rows, bytes, r), 0);
    EXPECT_EQ(bytes, c.bytes);
    // Unpacked again: the same lines.
    Scan back;
    int32_t s = -1;
    ikf_sc_code("read", r.pd(), r.h(), r.pc(), IkArray<int16_t>(back.values), IkArray<int32_t>(back.lines), s);
    ASSERT_EQ(s, 0);
    EXPECT_EQ(back.rows(), c.rows);
  }
  // WWRF does not fold identical lines.
  Record r(4);
  std::vector<uint8_t> bytes;
  ASSERT_EQ(packScan({{5, 9}, {5, 9}}, bytes, r, "WWRF"), 0);
  EXPECT_EQ(bytes, (std::vector<uint8_t>{4, 4, 0, 4, 4, 0}));
}

TEST(IkScanData, Refusals) {
  using Rows = std::vector<std::vector<int16_t>>;
  for (const Rows& rows : {Rows{{1, 5}}, Rows{{5, 5}}, Rows{{9, 3}}, Rows{{2, 20000}}, Rows{{4}},
                           Rows{{2, 3}, {}, {2, 3}, {}}}) {
    Record r(4);
    std::vector<uint8_t> bytes;
    EXPECT_EQ(packScan(rows, bytes, r), IKF_NEEDS_SCALE);
  }
  Record r(4);
  std::vector<uint8_t> bytes;
  r.header[9] = 40000;
  EXPECT_EQ(packScan({{2, 3}}, bytes, r), IKF_NEEDS_SCALE);
  // A stored scale factor above 1 cannot be read as scan data.
  r.header[16] = 2;
  Scan back;
  int32_t s = -1;
  ikf_sc_code("read", r.pd(), r.h(), r.pc(), IkArray<int16_t>(back.values), IkArray<int32_t>(back.lines), s);
  EXPECT_EQ(s, IKF_NEEDS_SCALE);
}

TEST(IkScanData, ThroughTheFile) {
  TempDir dir;
  FlatFile f(20);
  ASSERT_EQ(f.create(dir.file("s.sc"), "SC"), 0);
  Record r(4);
  r.header[2] = 3;
  r.header[3] = 65;
  r.header[5] = 12;
  Scan scan({{3, 9, 20, 30}, {3, 9, 20, 30}, {}, {200, 400}});
  int32_t key = 65, s = -1;
  ikf_sc_char("wwrf", f.unit, key, f.mode, f.view(), r.h(), r.pc(), r.pd(), IkArray<int16_t>(scan.values),
              IkArray<int32_t>(scan.lines), s);
  ASSERT_EQ(s, 0);
  ASSERT_EQ(f.save(), 0);
  f.close();
  FlatFile g(21);
  ASSERT_EQ(g.open(dir.file("s.sc")), 0);
  Record back(4);
  Scan lines;
  key = -1;
  ikf_sc_char("next", g.unit, key, g.mode, g.view(), back.h(), back.pc(), back.pd(),
              IkArray<int16_t>(lines.values), IkArray<int32_t>(lines.lines), s);
  ASSERT_EQ(s, 0);
  EXPECT_EQ(key, 65);
  EXPECT_EQ(lines.rows(), scan.rows());
}

// Compaction closes the gaps that rewrites leave.
TEST(IkCharDb, CompactionClosesGaps) {
  TempDir dir;
  FlatFile f(22, 8192);
  ASSERT_EQ(f.create(dir.file("c"), "IK"), 0);
  // Rewriting the same three keys fills the small image; compaction lets
  // the writes go on in memory mode.
  const int rounds = 100;
  for (int round = 0; round < rounds; ++round)
    for (int32_t k : {3, 1, 2}) {
      KxbPtr b = squares(k, 1, 100 + round);
      Record r(16);
      r.from(b.get());
      int32_t key = k;
      ASSERT_EQ(pointChar("IK", "write", f, key, r), 0);
    }
  EXPECT_EQ(f.mode, 's');
  for (int32_t k : {1, 2, 3}) {
    Record r(16);
    int32_t key = k;
    ASSERT_EQ(pointChar("IK", "read", f, key, r), 0);
    EXPECT_EQ(r.x[1], float(100 + rounds - 1));
  }
  int32_t s = -1;
  ikf_compact(f.view(), s);
  EXPECT_EQ(s, 0);
  // Keys in ascending order, records packed from header length + 4.
  EXPECT_EQ(f.image[72], 1);
  EXPECT_EQ(f.image[75], 2);
  EXPECT_EQ(f.image[78], 3);
  EXPECT_EQ(std::min({f.image[74], f.image[77], f.image[80]}), 81 + 4);
  for (int32_t k : {1, 2, 3}) {
    Record r(16);
    int32_t key = k;
    ASSERT_EQ(pointChar("IK", "read", f, key, r), 0);
  }
}

}  // namespace

namespace {

// A record built from the format's tables by the test builder (a triangle,
// labels in the signs of its point words) reads as that triangle, in both
// byte orders.
TEST(IkCharDb, RecordBuiltFromTheTables) {
  TempDir dir;
  const std::string tri = "0,35,3,65,0,12,1,4,100,0,100,0,0,100,0,100,1,0,8,0,3,1,0,0,4,0,10,-1,1,-101,-1,-51,-101,-1,-1";
  for (const char* swapped : {"0", "1"}) {
    const auto script = quilltest::readFile(quilltest::dataPath("outline/ikflat.py"));
    int code = -1;
    quilltest::runPython(std::string(script.begin(), script.end()),
                         {dir.file("t"), "A", "IK", "12", swapped, "65,1,1025", "end=1,1059", "raw=1025:" + tri},
                         &code);
    ASSERT_EQ(code, 0);
    FlatFile f(23);
    ASSERT_EQ(f.open(dir.file("t")), 0);
    Record r(8);
    int32_t key = 65;
    ASSERT_EQ(pointChar("IK", "read", f, key, r), 0);
    EXPECT_EQ(r.labels, (std::vector<int16_t>{12, 13, 13, 13, 0, 0, 0, 0}));
    EXPECT_EQ(r.x, (std::vector<float>{0, 100, 50, 0, 0, 0, 0, 0}));
    EXPECT_EQ(r.y, (std::vector<float>{0, 0, 100, 0, 0, 0, 0, 0}));
    EXPECT_EQ(r.header[8], 100.0f);
  }
}

}  // namespace

}  // namespace ikchardb_test
