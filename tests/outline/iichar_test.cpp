// Characters inside an IK container: record layout and sizes, label signs,
// unchanged writes, key choice, next and previous, placement of longer
// records, the stored bounding-box correction, scaling, damaged records,
// file-mode growth of the character directory, and hint items.
#include "outline/iichar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "outline/ikfile.h"
#include "outline/kxb.h"
#include "tests/support/testsupport.h"

namespace iichar_test {

namespace {

using quilltest::TempDir;

// Outline arrays as the outline buffer holds them.
struct Outline {
  // A square takes 5 points and 6 directory words, so the 1000 points, not the 6000 words, set the
  // limit: 200 squares.
  std::vector<float> header = std::vector<float>(100, 0.0f);
  std::vector<int16_t> dir = std::vector<int16_t>(6000, 0);
  std::vector<int16_t> labels = std::vector<int16_t>(1000, 0);
  std::vector<float> x = std::vector<float>(1000, 0.0f), y = std::vector<float>(1000, 0.0f);
  // Capacity on the way in, entries reported on the way out: reading two squares leaves 14 and 22
  // here.
  int32_t dcap = 6000, pcap = 1000;
};

// Squares of five points (closing point included) side by side from x0.
Outline squares(int count, float size = 100, float x0 = 0, uint32_t key = 65) {
  // The points go through a kxb buffer first, so header and contour directory come from the
  // library and agree with the points; then all is copied into the plain arrays.
  KxbPtr b;
  std::vector<int16_t> l;
  std::vector<float> x, y;
  for (int s = 0; s < count; ++s) {
    // A gap of 10 keeps the squares apart: at size 100 and x0 0 the second one starts at 110.
    const float o = x0 + (size + 10) * s;
    // Anticlockwise from the lower left corner, which is also the point at x-minimum.
    const float px[] = {o, o + size, o + size, o, o}, py[] = {0, 0, size, size, 0};
    for (int i = 0; i < 5; ++i) {
      l.push_back(i == 0 ? 12 : 13);
      x.push_back(px[i]);
      y.push_back(py[i]);
    }
  }
  kxb_set_char_number(b.get(), int32_t(key));
  kxb_set_hmetrics(b.get(), int32_t(key), size * count + 50, x0);
  kxb_set_points(b.get(), int32_t(l.size()), l.data(), x.data(), y.data());
  Outline o;
  std::copy(b->header, b->header + 100, o.header.begin());
  // Two leading words and six for each contour, hence 14 words for two squares.
  std::copy(b->contour_dir, b->contour_dir + 2 + 6 * count, o.dir.begin());
  std::copy(l.begin(), l.end(), o.labels.begin());
  std::copy(x.begin(), x.end(), o.x.begin());
  std::copy(y.begin(), y.end(), o.y.begin());
  return o;
}

// key is a reference because some commands answer through it: 2 and 7 with the neighbouring key, 5
// with the key chosen.
int run(int cmd, ii_context* c, uint32_t& key, Outline& o) {
  // A command that leaves the status alone shows up as -1 and not as success.
  int status = -1;
  // An earlier read may have left its counts here. Taking both from the array sizes lets one
  // Outline serve several calls, and a test can make the arrays too small by resizing labels.
  o.dcap = int32_t(o.dir.size());
  o.pcap = int32_t(o.labels.size());
  ii_outline_command(cmd, c, key, o.header.data(), o.dir.data(), o.dcap, o.labels.data(), o.x.data(), o.y.data(),
                     o.pcap, status);
  return status;
}

// dir is declared before path because members are set up in that order and path is built from dir.
struct Container {
  TempDir dir;
  ii_context* c = nullptr;
  std::string path;
  // memory is the size of the block for memory mode; 0 works in file mode from the start.
  explicit Container(int64_t memory = 300000) : path(dir.file("c.ii")) {
    int s = -1;
    ii_command(2, c, path, memory, s);
    EXPECT_EQ(s, 0);
  }
  ~Container() {
    int s = -1;
    ii_command(6, c, "", 0, s);
  }
  void reopen(int mode = 1, int64_t memory = 300000) {
    int s = -1;
    // Command 3 has to run before command 6, which ends the context; a container without
    // characters skips it.
    if (c->count > 0) {
      ii_command(3, c, "", 0, s);
      EXPECT_EQ(s, 0);
    }
    ii_command(6, c, "", 0, s);
    ii_command(mode, c, path, memory, s);
    // A fatal check leaves only reopen, not the test that called it.
    ASSERT_EQ(s, 0);
  }
};

TEST(IkContainerChars, RecordOf104BytesReadsBack) {
  // The same record is expected in memory mode and in file mode.
  for (int64_t memory : {int64_t(300000), int64_t(0)}) {
    SCOPED_TRACE(memory);
    Container k(memory);
    Outline o = squares(2);
    uint32_t key = 65;
    ASSERT_EQ(run(3, k.c, key, o), 0);
    int64_t index;
    uint32_t off, len;
    ASSERT_EQ(ii_find_char(k.c, 65, &index, &off, &len), 0);
    // The header block fills bytes 0 to 27 and the contour block 28 to 55; points and hints take
    // the other 48.
    EXPECT_EQ(len, 104u);
    // The start point at x-minimum has x code -1.
    EXPECT_EQ(int16_t(k.c->write_parts.data[2][4] | k.c->write_parts.data[2][5] << 8), -1);
    k.reopen(1, memory);
    Outline back;
    ASSERT_EQ(run(1, k.c, key, back), 0);
    EXPECT_EQ(back.dcap, 14);
    EXPECT_EQ(back.dir[0], 0);
    EXPECT_EQ(back.dir[1], 14);
    // More than the ten points of the two squares, so the loop below counts to 10 and not to pcap.
    EXPECT_EQ(back.pcap, 22);
    const Outline want = squares(2);
    for (int i = 0; i < 10; ++i) {
      EXPECT_EQ(back.labels[size_t(i)], want.labels[size_t(i)]) << i;
      EXPECT_EQ(back.x[size_t(i)], want.x[size_t(i)]) << i;
      EXPECT_EQ(back.y[size_t(i)], want.y[size_t(i)]) << i;
    }
    EXPECT_EQ(back.header[8], want.header[8]);
    EXPECT_EQ(back.header[7], 10.0f);
  }
}

TEST(IkContainerChars, LabelsOutsideTheSignsReadAs14) {
  Container k;
  Outline o = squares(1);
  // Label 16 is accepted by the write but comes back as 14, while 15 at the next point survives.
  o.labels[2] = 16;
  o.labels[3] = 15;
  uint32_t key = 3;
  ASSERT_EQ(run(3, k.c, key, o), 0);
  Outline back;
  ASSERT_EQ(run(1, k.c, key, back), 0);
  EXPECT_EQ(back.labels[2], 14);
  EXPECT_EQ(back.labels[3], 15);
}

TEST(IkContainerChars, UnchangedWritesAndCompare) {
  Container k(0);
  Outline o = squares(2);
  uint32_t key = 7;
  ASSERT_EQ(run(3, k.c, key, o), 0);
  const uint32_t length = k.c->sections[II_IKDT].length;
  Outline same = squares(2);
  EXPECT_EQ(run(3, k.c, key, same), 0);
  // The section has not grown, so the second write added no record at its end.
  EXPECT_EQ(k.c->sections[II_IKDT].length, length);
  EXPECT_EQ(run(8, k.c, key, same), 0);
  uint32_t absent = 9;
  EXPECT_EQ(run(8, k.c, absent, same), II_CHANGED);
  // Command 4 refuses a key in use even when the outline is the same.
  EXPECT_EQ(run(4, k.c, key, same), II_EXISTS);
}

TEST(IkContainerChars, KeysNextAndPrevious) {
  Container k;
  Outline o = squares(1);
  uint32_t key = 0;
  ASSERT_EQ(run(5, k.c, key, o), 0);
  EXPECT_EQ(key, 1u);
  // Added out of order, so the steps below show that next and previous go by key value and not by
  // order of writing.
  for (uint32_t kk : {10u, 4u, 0xFFFFFFFEu}) {
    Outline s = squares(1);
    uint32_t copy = kk;
    ASSERT_EQ(run(3, k.c, copy, s), 0);
  }
  Outline r;
  key = 0;
  EXPECT_EQ(run(2, k.c, key, r), 0);
  EXPECT_EQ(key, 1u);
  EXPECT_EQ(run(2, k.c, key, r), 0);
  EXPECT_EQ(key, 4u);
  // Nothing lies below the lowest key, just as nothing lies above 0xFFFFFFFE further down.
  key = 1;
  EXPECT_EQ(run(7, k.c, key, r), II_NO_CHAR);
  key = 10;
  EXPECT_EQ(run(7, k.c, key, r), 0);
  EXPECT_EQ(key, 4u);
  key = 0xFFFFFFFE;
  EXPECT_EQ(run(2, k.c, key, r), II_NO_CHAR);
  // Keys 2 and 3 are free, yet command 5 finds none: with 0xFFFFFFFE in use it does not go back to
  // fill gaps.
  Outline s = squares(1);
  EXPECT_EQ(run(5, k.c, key, s), II_NO_KEY);
  // Deleting moves the last entry into the gap.
  key = 4;
  EXPECT_EQ(run(6, k.c, key, r), 0);
  EXPECT_EQ(run(1, k.c, key, r), II_NO_CHAR);
  // This was the last character written, so it is the entry that moved; it must still be found by
  // its key.
  key = 0xFFFFFFFE;
  EXPECT_EQ(run(1, k.c, key, r), 0);
  EXPECT_EQ(k.c->count, 3);
}

TEST(IkContainerChars, LongerReplacementMovesToTheEnd) {
  Container k;
  Outline a = squares(1), b = squares(1);
  uint32_t ka = 1, kb = 2;
  ASSERT_EQ(run(3, k.c, ka, a), 0);
  ASSERT_EQ(run(3, k.c, kb, b), 0);
  // The end of the section before the write is where the longer record has to start.
  const uint32_t end = k.c->sections[II_IKDT].length;
  Outline longer = squares(3);
  ka = 1;
  ASSERT_EQ(run(3, k.c, ka, longer), 0);
  uint32_t off;
  ii_find_char(k.c, 1, nullptr, &off, nullptr);
  EXPECT_EQ(off, end);
  // A shorter one stays in place.
  Outline shorter = squares(1, 50);
  kb = 2;
  uint32_t before;
  ii_find_char(k.c, 2, nullptr, &before, nullptr);
  ASSERT_EQ(run(3, k.c, kb, shorter), 0);
  ii_find_char(k.c, 2, nullptr, &off, nullptr);
  EXPECT_EQ(off, before);
}

TEST(IkContainerChars, WideOutlinesTakeAUnit) {
  for (int word : {13, 14}) {
    Container k;
    // 40000 is beyond the 32767 of a signed 16-bit value; in units of 2 it is 20000 and fits. The
    // other case does the same for y with a small square far below zero.
    Outline o = word == 13 ? squares(1, 40000) : squares(1, 100);
    if (word == 14) {
      for (int i = 0; i < 5; ++i) o.y[size_t(i)] -= 40100;
      // The header still has the y range 0 to 100 from squares, so it is moved along with the
      // points.
      o.header[14] = -40100;
      o.header[15] = -40000;
    }
    uint32_t key = 5;
    ASSERT_EQ(run(3, k.c, key, o), 0);
    EXPECT_EQ(int16_t(k.c->write_parts.data[0][4 + 22] | k.c->write_parts.data[0][4 + 23] << 8), 2) << word;
    Outline back;
    ASSERT_EQ(run(1, k.c, key, back), 0);
    // Rounding to units of 2 may move a coordinate, hence the tolerance.
    EXPECT_NEAR(back.x[1], o.x[1], 2);
    EXPECT_NEAR(back.y[2], o.y[2], 2);
  }
}

// A stored x-minimum code other than 0, read from a container open for
// writing: five lines, the record rewritten with x-minimum 0, the outline
// returned as stored.
TEST(IkContainerChars, StoredBoundingBoxIsCorrected) {
  Container k;
  Outline o = squares(1);
  uint32_t key = 8;
  ASSERT_EQ(run(3, k.c, key, o), 0);
  uint32_t off;
  ii_find_char(k.c, 8, nullptr, &off, nullptr);
  uint8_t* header = k.c->sections[II_IKDT].data + off;
  // Sets the low byte of the two-byte code, which turns 0 into 5.
  header[4 + 14] = 5;  // x-minimum code
  Outline back;
  testing::internal::CaptureStdout();
  ASSERT_EQ(run(1, k.c, key, back), 0);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out,
            "Updating character header data of character 8:\n"
            "    Xmin old 0.000000 new 5.000000\n"
            "    Xmax old 95.000000 new 105.000000\n"
            "    Ymin old 0.000000 new 0.000000\n"
            "    Ymax old 100.000000 new 100.000000\n");
  EXPECT_EQ(back.x[0], 0.0f);
  EXPECT_EQ(back.x[1], 100.0f);
  // The record was rewritten by the read, so its offset is looked up again.
  ii_find_char(k.c, 8, nullptr, &off, nullptr);
  EXPECT_EQ(k.c->sections[II_IKDT].data[off + 4 + 14], 0);
  // Read again: nothing to correct.
  testing::internal::CaptureStdout();
  ASSERT_EQ(run(1, k.c, key, back), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(IkContainerChars, DamagedRecordsAreRefused) {
  struct Damage {
    const char* what;
    uint32_t at;  // byte of the record
    uint8_t value;
  } damages[] = {{"length field", 4, 99},         {"point count", 10, 7},      {"contour block length", 28, 200},
                 {"contour count", 28 + 4 + 10, 9}, {"point block length", 56, 5}, {"point block length 0", 56, 0}};
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    Container k;
    Outline o = squares(2);
    uint32_t key = 1;
    ASSERT_EQ(run(3, k.c, key, o), 0);
    // The table's offsets serve as offsets into the section because the only record starts at its
    // beginning.
    k.c->sections[II_IKDT].data[d.at] = d.value;
    Outline back;
    EXPECT_EQ(run(1, k.c, key, back), II_BAD_RECORD);
  }
  Container k;
  Outline o = squares(2);
  uint32_t key = 1;
  ASSERT_EQ(run(3, k.c, key, o), 0);
  Outline small;
  // run takes the point capacity from labels, so 9 is offered for an intact record of ten points.
  small.labels.resize(9);
  EXPECT_EQ(run(1, k.c, key, small), II_ARRAYS_SMALL);
}

// In file mode the character directory grows into IKDT: characters at its
// start move to its end; everything reads back after a reopen.
TEST(IkContainerChars, FileModeDirectoryGrowth) {
  Container k(0);
  ASSERT_EQ(k.c->memory, 0);
  for (uint32_t key = 1; key <= 300; ++key) {
    // One to three squares vary the record length, and the size marks the key: key 7 gives two
    // squares of 107, so x[1] must read back as 107.
    Outline o = squares(1 + int(key % 3), 100 + float(key));
    uint32_t kk = key;
    ASSERT_EQ(run(3, k.c, kk, o), 0) << key;
  }
  k.reopen(4, 0);
  for (uint32_t key = 1; key <= 300; ++key) {
    Outline back;
    uint32_t kk = key;
    ASSERT_EQ(run(1, k.c, kk, back), 0) << key;
    EXPECT_EQ(back.x[1], 100 + float(key)) << key;
  }
}

// A memory block too small for the characters: the container leaves memory
// mode on its own and goes on in file mode.
TEST(IkContainerChars, LeavesMemoryModeWhenFull) {
  // Forty records of 104 bytes come to 4160, more than twice the block.
  Container k(2000);
  for (uint32_t key = 1; key <= 40; ++key) {
    Outline o = squares(2);
    uint32_t kk = key;
    ASSERT_EQ(run(3, k.c, kk, o), 0) << key;
  }
  EXPECT_EQ(k.c->memory, 0);
  k.reopen(4, 0);
  EXPECT_EQ(k.c->count, 40);
  Outline back;
  // The last key was written after the block had run out.
  uint32_t key = 40;
  EXPECT_EQ(run(1, k.c, key, back), 0);
}

TEST(IkContainerChars, HintItemsRoundTrip) {
  Container k;
  Outline o = squares(1);
  uint32_t key = 2;
  ASSERT_EQ(run(3, k.c, key, o), 0);
  int64_t e;
  ASSERT_EQ(ii_find_char(k.c, 2, &e, nullptr, nullptr), 0);
  // Find, read and decode go in this order: the index from the first selects the record the second
  // loads, and the third unpacks what was loaded.
  ASSERT_EQ(ii_read_char(k.c, e), 0);
  ik_char* r = ik_char_new(1, 5);
  ASSERT_EQ(ii_decode_char(k.c, 2, r), 0);
  EXPECT_EQ(r->hints[14].usNumOfInstr, 0);
  // An item has four values, so the loop below fills eight for two items.
  ASSERT_EQ(hint_list_grow(&r->hints[14], 2), 0);
  for (int i = 0; i < 8; ++i) r->hints[14].items[i] = int16_t(100 + i);
  r->hints[14].usNumOfInstr = 2;
  ASSERT_EQ(ii_encode_char(k.c, r), 0);
  // The 16 is eight values of two bytes; the 4 bytes before them include the item length damaged
  // at byte 6 below.
  EXPECT_EQ(k.c->write_parts.length[3], 4u + 4 + 16);
  uint32_t kk = 2;
  ASSERT_EQ(ii_write_char(k.c, 3, &kk), 0);
  ik_char_delete(&r);
  ASSERT_EQ(ii_find_char(k.c, 2, &e, nullptr, nullptr), 0);
  ASSERT_EQ(ii_read_char(k.c, e), 0);
  // Made with 0 and 0, yet it must come back with five points, so decoding has to make room
  // itself.
  ik_char* back = ik_char_new(0, 0);
  ASSERT_EQ(ii_decode_char(k.c, 2, back), 0);
  EXPECT_EQ(back->hints[14].usNumOfInstr, 2);
  EXPECT_EQ(back->hints[14].items[7], 107);
  EXPECT_EQ(back->points.count, 5);
  // An item length beyond the hint block is refused.
  uint8_t* hint = k.c->read_parts.data[3];
  // The whole block is 24 bytes, so a length of 200 points past its end.
  hint[6] = 200;
  EXPECT_EQ(ii_decode_char(k.c, 2, back), II_BAD_RECORD);
  ik_char_delete(&back);
  // A write with hints is unchanged for command 3 when the outline is the same.
  Outline same = squares(1);
  const uint32_t length = k.c->sections[II_IKDT].length;
  key = 2;
  EXPECT_EQ(run(3, k.c, key, same), 0);
  EXPECT_EQ(k.c->sections[II_IKDT].length, length);
}

}  // namespace

}  // namespace iichar_test
