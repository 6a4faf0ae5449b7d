// The character font-file handle: format codes, opening and creating each
// format, slots, reading, writing and deleting characters, header fields,
// character lists and names.
#include "outline/kxs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "outline/ikfile.h"
#include "tests/support/testsupport.h"

namespace kxs_test {

namespace {

using quilltest::TempDir;

// Owns one kxs and deletes it even when a failed ASSERT leaves the test early. It must not be
// copied, as both copies would delete the same kxs.
struct Handle {
  kxs* k = kxs_new(0);
  ~Handle() { kxs_delete(&k); }
};

// A square of five points from x0 with the given character number.
void square(kxb* b, int32_t number, float x0 = 0, float size = 100) {
  // Label 12 starts the contour and 13 adds a line point; the fifth point repeats the first to
  // close it.
  const int16_t l[] = {12, 13, 13, 13, 13};
  const float x[] = {x0, x0 + size, x0 + size, x0, x0}, y[] = {0, 0, size, size, 0};
  kxb_set_points(b, 5, l, x, y);
  // The side bearing x0 is repeated on the right: x0 = 120 and size = 100 put x at 120 to 220 and
  // make the advance 340.
  kxb_set_hmetrics(b, number, size + 2 * x0, x0);
}

TEST(KxsHandle, FormatCodes) {
  TempDir dir;
  // A non-empty code beats the extension (f.dat with ii), while an empty one falls back to it
  // (g.ib). Without an extension the format is be, the letter case is kept, and an unknown code
  // gives 105.
  struct Case {
    const char* file;
    const char* code;
    int status;
    const char* format;
  } cases[] = {{"glyphs.IK", nullptr, 0, "IK"}, {"glyphs", nullptr, 0, "be"}, {"glyphs.x", nullptr, 105, nullptr},
               {"a.sc", nullptr, 0, "sc"},      {"f.dat", "ii", 0, "ii"},     {"g.ib", "", 0, "ib"},
               {"h.zz", "q", 105, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Handle h;
    EXPECT_EQ(kxs_open(h.k, dir.file(c.file).c_str(), c.code, 1), c.status);
    if (c.format) {
      EXPECT_STREQ(h.k->format_code, c.format);
      EXPECT_TRUE(kxs_is_open(h.k));
    } else {
      EXPECT_FALSE(kxs_is_open(h.k));
      // A refused open must leave the handle without a slot.
      EXPECT_EQ(h.k->slot, 0);
    }
  }
  EXPECT_EQ(kxs_open(nullptr, "x", nullptr, 0), KXB_ERR_NO_HANDLE);
  Handle h;
  EXPECT_EQ(kxs_open(h.k, nullptr, nullptr, 0), KXB_ERR_ARGUMENT);
}

TEST(KxsHandle, MissingFilesAndCreation) {
  TempDir dir;
  Handle h;
  // Mode 0 does not create a file, and the error for a missing one depends on the format: 5 for
  // the container, 2 for be. The same handle can still be opened afterwards.
  EXPECT_EQ(kxs_open(h.k, dir.file("m.ii").c_str(), nullptr, 0), 5);
  EXPECT_EQ(kxs_open(h.k, dir.file("m.be").c_str(), nullptr, 0), 2);
  EXPECT_EQ(kxs_open(h.k, dir.file("glyphs.be").c_str(), nullptr, 1), 0);
  int32_t w60, upm, w62, w63;
  // kxs_header_fields gets no buffer sizes, so these must have room for the text and its
  // terminator.
  char name[13], code[3];
  // A second argument of 0 reads the fields instead of storing them.
  kxs_header_fields(h.k, 0, nullptr, name, nullptr, code, nullptr, nullptr, nullptr, nullptr, &w60, &upm, &w62, &w63,
                    nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(std::vector<int32_t>({w60, upm, w62, w63}), std::vector<int32_t>({666, 1000, 500, 250}));
  EXPECT_STREQ(name, "glyphs.be");
  EXPECT_STREQ(code, "be");
  kxs_close(h.k);
  // A created container: two reads into one buffer, the second larger.
  ASSERT_EQ(kxs_open(h.k, dir.file("c.ii").c_str(), nullptr, 1), 0);
  KxbPtr b;
  square(b.get(), 1);
  ASSERT_EQ(kxs_write_char(h.k, b.get()), 0);
  // Two separate squares of side 9, ten points in all.
  const int16_t l[] = {12, 13, 13, 13, 13, 12, 13, 13, 13, 13};
  const float x[] = {0, 9, 9, 0, 0, 20, 29, 29, 20, 20}, y[] = {0, 0, 9, 9, 0, 0, 0, 9, 9, 0};
  kxb_set_points(b.get(), 10, l, x, y);
  kxb_set_char_number(b.get(), 2);
  ASSERT_EQ(kxs_write_char(h.k, b.get()), 0);
  ASSERT_EQ(kxs_flush(h.k), 0);
  KxbPtr r;
  EXPECT_EQ(kxs_read_char(h.k, r.get(), 1, 0), 0);
  EXPECT_EQ(r->point_count, 5);
  // The buffer still holds the five points of character 1 and has to take ten now.
  EXPECT_EQ(kxs_read_char(h.k, r.get(), 2, 0), 0);
  EXPECT_EQ(r->point_count, 10);
  EXPECT_EQ(kxb_get_kind(r.get()), KXB_KIND_IK);
}

TEST(KxsHandle, SlotsRunOut) {
  TempDir dir;
  // The handles stay open together until the test ends, so they use up all 99 slots and the next
  // open has none left.
  std::vector<Handle> handles(99);
  for (int i = 0; i < 99; ++i)
    ASSERT_EQ(kxs_open(handles[size_t(i)].k, dir.file("f" + std::to_string(i) + ".ii").c_str(), nullptr, 1), 0) << i;
  Handle extra;
  EXPECT_EQ(kxs_open(extra.k, dir.file("g.be").c_str(), nullptr, 1), KXB_ERR_NO_SLOT);
  EXPECT_EQ(kxs_free_slot(5), 0);
  // Closing one handle makes a slot available again, which the request with 0 finds. Slot 100
  // still gives 0, as it lies past the last one.
  kxs_close(handles[3].k);
  EXPECT_GT(kxs_free_slot(0), 0);
  EXPECT_EQ(kxs_free_slot(100), 0);
}

TEST(KxsHandle, ReadWriteDelete) {
  TempDir dir;
  for (const char* file : {"r.be", "r.ik", "r.ib", "r.ii"}) {
    SCOPED_TRACE(file);
    Handle h;
    ASSERT_EQ(kxs_open(h.k, dir.file(file).c_str(), nullptr, 1), 0);
    KxbPtr b;
    square(b.get(), 65, 120);
    ASSERT_EQ(kxs_write_char(h.k, b.get()), 0);
    // Stored with xMin 0; the buffer keeps the shift and its side bearing.
    EXPECT_EQ(kxb_get_xmin(b.get()), 0);
    EXPECT_EQ(b->lsb, 120);
    KxbPtr r;
    ASSERT_EQ(kxs_read_char(h.k, r.get(), 65, 0), 0);
    // The square went in at 120 to 220 and was stored as 0 to 100; the 120 survives only in the
    // side bearing.
    EXPECT_EQ(r->x[1], 100);
    EXPECT_EQ(r->lsb, 120);
    EXPECT_EQ(r->char_number, 65);
    // Reading an absent number returns 18 and also empties the buffer, which held character 65
    // until now.
    EXPECT_EQ(kxs_read_char(h.k, r.get(), 66, 0), 18);
    EXPECT_EQ(r->point_count, 0);
    EXPECT_EQ(r->char_number, -1);
    // These follow 65, so characters are not written in ascending order, and number 2 stays a gap.
    for (int32_t n : {1, 3, 4, 5}) {
      square(b.get(), n);
      ASSERT_EQ(kxs_write_char(h.k, b.get()), 0);
    }
    // The last argument 1 asks for the character after the given one, so 3 yields 4.
    ASSERT_EQ(kxs_read_char(h.k, r.get(), 3, 1), 0);
    EXPECT_EQ(r->char_number, 4);
    EXPECT_EQ(kxs_char_count(h.k), 5);
    // The index is only turned back into its number, so the test does not depend on where a format
    // places the character.
    EXPECT_EQ(kxs_char_number(h.k, kxs_char_index(h.k, 4)), 4);
    EXPECT_EQ(kxs_char_index(h.k, 0), -1);
    // The 0 matches no character and must do no harm. Of 1, 3, 4, 5 and 65 the call removes 1, 4
    // and 65, reporting them in ascending order although 65 was written first.
    const int32_t keep[] = {3, 5, 0};
    testing::internal::CaptureStdout();
    EXPECT_EQ(kxs_delete_obsolete(h.k, keep, 3), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "kxs_delete_obsolete() : character 1 removed from font file \"" + dir.file(file) + "\".\n" +
                       "kxs_delete_obsolete() : character 4 removed from font file \"" + dir.file(file) + "\".\n" +
                       "kxs_delete_obsolete() : character 65 removed from font file \"" + dir.file(file) + "\".\n");
    int32_t* list = nullptr;
    int32_t count = 0;
    ASSERT_EQ(kxs_char_numbers(h.k, 1, &list, &count), 0);
    EXPECT_EQ(std::vector<int32_t>(list, list + count), (std::vector<int32_t>{3, 5}));
    // The list belongs to the caller, who releases it with free.
    std::free(list);
    EXPECT_EQ(kxs_delete_obsolete(h.k, nullptr, 1), KXB_ERR_ARGUMENT);
  }
}

TEST(KxsHandle, HeaderCopyAndNames) {
  TempDir dir;
  Handle a, b;
  ASSERT_EQ(kxs_open(a.k, dir.file("a.ik").c_str(), nullptr, 1), 0);
  int32_t em = 2048;
  kxs_header_fields(a.k, 1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &em,
                    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  for (const char* file : {"b.be", "b.ii"}) {
    SCOPED_TRACE(file);
    ASSERT_EQ(kxs_open(b.k, dir.file(file).c_str(), nullptr, 1), 0);
    // The destination comes first. The units per em arrive from a, while the format code checked
    // below depends on the destination file.
    EXPECT_EQ(kxs_copy_header(b.k, a.k), 0);
    EXPECT_EQ(kxs_units_per_em(b.k), 2048);
    char code[3];
    kxs_header_fields(b.k, 0, nullptr, nullptr, nullptr, code, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                      nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_STREQ(code, std::string(file) == "b.be" ? "be" : "KI");
    kxs_close(b.k);
  }
  KxbPtr buf;
  kxb_set_char_number(buf.get(), 65);
  EXPECT_STREQ(kxb_char_name(buf.get()), "VYR65");
  kxb_set_char_number(buf.get(), -1);
  EXPECT_STREQ(kxb_char_name(buf.get()), "VYRNONAME");
  EXPECT_STREQ(kxb_char_name(nullptr), "VYRNONAME");
  // Without a file: the defaults.
  Handle c;
  // The starting values differ from the expected defaults, so a field that is not filled in fails
  // the test.
  int32_t upm = 0, w67 = 0;
  double real = -1;
  kxs_header_fields(c.k, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &upm,
                    nullptr, nullptr, nullptr, nullptr, &real, &w67, nullptr);
  EXPECT_EQ(upm, 15000);
  EXPECT_EQ(w67, 12);
  EXPECT_EQ(real, 0.0);
  EXPECT_EQ(kxs_units_per_em(c.k), 15000);
  KxbPtr p;
  ASSERT_EQ(kxs_open(c.k, dir.file("p.ii").c_str(), nullptr, 1), 0);
  // Prepares an empty buffer for character 7, with the kind and units per em coming from the open
  // file.
  EXPECT_EQ(kxs_prepare_kxb(c.k, p.get(), 7), 0);
  EXPECT_EQ(kxb_get_kind(p.get()), KXB_KIND_IK);
  EXPECT_EQ(p->char_number, 7);
  EXPECT_EQ(p->units_per_em, 15000);
}

}  // namespace

}  // namespace kxs_test
