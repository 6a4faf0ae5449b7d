// The IK container file: the new container's bytes, both byte orders,
// directory checks, the layout check with its rewrite and reorganisation in
// place, FINF items, saving, read-only use, damaged files; and the IK
// character record with its hint table and pair lists.
#include "outline/ikcontainer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "outline/ikchar.h"
#include "outline/ikfile.h"
#include "tests/support/testsupport.h"

namespace ikcontainer_test {

namespace {

using quilltest::readFile;
using quilltest::TempDir;
using quilltest::writeFile;
using Bytes = std::vector<uint8_t>;

struct FixedDate {
  explicit FixedDate(int day = 17) {
    static int d;
    d = day;
    ikf_hooks().today = [](int32_t& dd, int32_t& m, int32_t& y) {
      dd = d;
      m = 12;
      y = 2026;
      return true;
    };
  }
  ~FixedDate() { ikf_reset_hooks(); }
};

void build(const std::string& path, const std::vector<std::string>& opts = {}) {
  std::vector<std::string> args{path};
  args.insert(args.end(), opts.begin(), opts.end());
  const auto script = readFile(quilltest::dataPath("outline/ikcontainer.py"));
  int code = -1;
  quilltest::runPython(std::string(script.begin(), script.end()), args, &code);
  ASSERT_EQ(code, 0);
}

uint32_t le32(const Bytes& b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

// A little-endian container's sections by tag and its characters by key,
// read straight from the bytes.
struct Parsed {
  std::map<std::string, std::pair<uint32_t, uint32_t>> sections;
  std::map<uint32_t, Bytes> chars;
  std::vector<std::string> order;
};
Parsed parse(const Bytes& b) {
  Parsed p;
  const uint32_t dl = le32(b, 12);
  for (uint32_t at = 16; at + 12 <= 16 + dl; at += 12) {
    const std::string tag(b.begin() + at, b.begin() + at + 4);
    p.sections[tag] = {le32(b, at + 4), le32(b, at + 8)};
    p.order.push_back(tag);
  }
  const auto [dr, drl] = p.sections["IKDR"];
  const auto [dt, dtl] = p.sections["IKDT"];
  const uint32_t count = le32(b, p.sections["FOHD"].first + 128);
  for (uint32_t e = 0; e < count && (e + 1) * 12 <= drl; ++e) {
    const uint32_t key = le32(b, dr + 12 * e), off = le32(b, dr + 12 * e + 4), len = le32(b, dr + 12 * e + 8);
    if (off + len <= dtl) p.chars[key] = Bytes(b.begin() + dt + off, b.begin() + dt + off + len);
  }
  return p;
}

int command(int cmd, ii_context*& h, const std::string& path, int64_t memory = 0) {
  int status = -1;
  ii_command(cmd, h, path, memory, status);
  return status;
}

const std::vector<std::string> kCanonical{"FDBL", "FOHD", "SCAL", "FINF", "FORT", "FOGL", "IKDR", "IKDT"};

TEST(IkContainer, NewContainerIsThe296Bytes) {
  FixedDate date;
  TempDir dir;
  build(dir.file("golden"));
  for (int64_t memory : {int64_t(0), int64_t(300000)}) {
    SCOPED_TRACE(memory);
    const std::string path = dir.file("new.ii");
    ii_context* h = nullptr;
    ASSERT_EQ(command(2, h, path, memory), 0);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->memory, memory ? 1 : 0);
    const Bytes bytes = readFile(path);
    EXPECT_EQ(bytes.size(), 296u);
    EXPECT_EQ(bytes, readFile(dir.file("golden")));
    // Saving a container without characters answers 50 and changes nothing.
    EXPECT_EQ(command(3, h, ""), 50);
    EXPECT_EQ(readFile(path), bytes);
    EXPECT_EQ(h->pairs->lists[1].count, 4);
    EXPECT_EQ(h->pairs->lists[1].first[3], -3750);
    // Closing the empty container it created removes it.
    EXPECT_EQ(command(memory ? 6 : 7, h, ""), 0);
    EXPECT_EQ(h, nullptr);
    EXPECT_FALSE(std::filesystem::exists(path));
  }
  // An existing empty container opened read-write stays on disk.
  ii_context* h = nullptr;
  ASSERT_EQ(command(1, h, dir.file("golden")), 0);
  EXPECT_EQ(h->count, 0);
  command(6, h, "");
  EXPECT_TRUE(std::filesystem::exists(dir.file("golden")));
}

TEST(IkContainer, ReadsBothByteOrders) {
  TempDir dir;
  for (const char* order : {"le", "be"}) {
    SCOPED_TRACE(order);
    std::vector<std::string> opts{"chars=3:10", "upm=2048"};
    if (std::string(order) == "be") opts.push_back("be");
    build(dir.file("c"), opts);
    ii_context* h = nullptr;
    ASSERT_EQ(command(4, h, dir.file("c"), 300000), 0);
    EXPECT_EQ(h->count, 3);
    EXPECT_EQ(h->header.units_per_em, 2048);
    EXPECT_EQ(h->header.height3, 3750);
    EXPECT_EQ(h->fdbl[0], 259);
    EXPECT_EQ(h->fdbl[1], 4);
    EXPECT_EQ(h->memory, 1);
    uint32_t off = 0, len = 0;
    h->get32(&off, h->sections[II_IKDR].data + 12 + 4);
    h->get32(&len, h->sections[II_IKDR].data + 12 + 8);
    EXPECT_EQ(off, 10u);
    EXPECT_EQ(len, 10u);
    EXPECT_EQ(h->sections[II_IKDT].data[10], 2);  // character 2's first byte
    EXPECT_EQ(h->pairs->lists[1].first[1], 7000);
    command(6, h, "");
  }
}

TEST(IkContainer, RefusedFiles) {
  TempDir dir;
  struct Case {
    const char* what;
    std::vector<std::string> opts;
    int status;
  } cases[] = {
      {"key width 3", {"chars=1:4", "keywidth=3"}, 60},
      {"directory length beyond the file", {"dirlen=100000"}, 24},
      {"FINF item of length 2", {"chars=1:4", "finf=1:", "finf=2:41424344"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    build(dir.file("r"), c.opts);
    Bytes bytes = readFile(dir.file("r"));
    if (std::string(c.what).find("FINF") != std::string::npos) {
      // The builder wrote length 4; make it 2.
      const Parsed p = parse(bytes);
      bytes[p.sections.at("FINF").first + 2] = 2;
      writeFile(dir.file("r"), bytes);
    }
    const int want = c.status ? c.status : 24;
    for (int cmd : {4, 1}) {
      ii_context* h = nullptr;
      EXPECT_EQ(command(cmd, h, dir.file("r")), want);
      EXPECT_EQ(h, nullptr);
      EXPECT_EQ(readFile(dir.file("r")), bytes);  // an existing file stays as it was
    }
  }
  ii_context* h = nullptr;
  EXPECT_EQ(command(1, h, "   "), 21);
  EXPECT_EQ(command(1, h, dir.file("missing")), 5);
}

// Directory entries in another order, with an extra tag: read, and written
// back canonical on a read-write opening.
TEST(IkContainer, ForeignDirectoryWrittenBackCanonical) {
  FixedDate date;
  TempDir dir;
  build(dir.file("f"), {"chars=3:10", "shuffle"});
  Parsed before = parse(readFile(dir.file("f")));
  EXPECT_EQ(before.order.front(), "IKDT");
  ii_context* h = nullptr;
  ASSERT_EQ(command(1, h, dir.file("f")), 0);
  command(6, h, "");
  Parsed after = parse(readFile(dir.file("f")));
  EXPECT_EQ(after.order, kCanonical);
  EXPECT_EQ(after.chars, before.chars);
}

// IKDT not last: rewritten through a temporary file into the canonical
// order with the same characters, whatever its size; nothing left behind.
TEST(IkContainer, IkdtNotLastIsRewritten) {
  TempDir dir;
  for (const char* chars : {"chars=2:10", "chars=8:3000"}) {
    SCOPED_TRACE(chars);
    build(dir.file("x"), {chars, "ikdt_first"});
    Parsed before = parse(readFile(dir.file("x")));
    ii_context* h = nullptr;
    ASSERT_EQ(command(1, h, dir.file("x")), 0);
    command(6, h, "");
    const Bytes bytes = readFile(dir.file("x"));
    Parsed after = parse(bytes);
    EXPECT_EQ(after.chars, before.chars);
    EXPECT_EQ(after.sections["IKDR"].first + after.sections["IKDR"].second, after.sections["IKDT"].first);
    EXPECT_EQ(le32(bytes, 8), after.sections["IKDT"].first + after.sections["IKDT"].second);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
  }
}

// FINF overlapping FOHD: small containers are rewritten; larger ones are
// reorganised in place, moving characters from the start of IKDT to its end
// until the sections fit.
TEST(IkContainer, OverlappingFinfReorganised) {
  TempDir dir;
  for (const char* chars : {"chars=2:10", "chars=6:2000"}) {
    SCOPED_TRACE(chars);
    build(dir.file("o"), {chars, "finf_overlap", "finf=300:0102030405060708090A0B0C0D0E0F101112131415161718"});
    const Bytes original = readFile(dir.file("o"));
    Parsed before = parse(original);
    ii_context* h = nullptr;
    ASSERT_EQ(command(1, h, dir.file("o")), 0);
    command(6, h, "");
    const Bytes bytes = readFile(dir.file("o"));
    Parsed after = parse(bytes);
    EXPECT_EQ(after.chars, before.chars);
    // Sections one after the other from byte 112, none overlapping.
    uint32_t pos = 112;
    for (const char* tag : {"FDBL", "FOHD", "SCAL", "FINF", "FORT", "FOGL", "IKDR"}) {
      EXPECT_EQ(after.sections.at(tag).first, pos) << tag;
      pos += after.sections.at(tag).second;
    }
    EXPECT_GE(after.sections["IKDT"].first, pos);
    if (std::string(chars) == "chars=6:2000") {
      // In place: the file keeps its start of IKDT's old bytes and grows.
      EXPECT_GE(bytes.size(), original.size());
      EXPECT_GT(after.sections["IKDT"].first, before.sections.at("IKDT").first);
    }
  }
}

TEST(IkContainer, UnitsPerEmZeroReadsAs15000) {
  TempDir dir;
  build(dir.file("u"), {"upm=0"});
  ii_context* h = nullptr;
  ASSERT_EQ(command(4, h, dir.file("u")), 0);
  EXPECT_EQ(h->header.units_per_em, 15000);
  int16_t fields[80] = {};
  ii_get_header_fields(h, fields);
  EXPECT_EQ(fields[60], 15000);
  EXPECT_EQ(fields[59], 10000);
  EXPECT_EQ(fields[0], 72);
  EXPECT_EQ(fields[9], int16_t(' ' | ' ' << 8));
  command(6, h, "");
}

// FINF items come back with lengths 8 (numeric) and 12 (five payload bytes
// padded); two saves differ only in the modification date; in memory and
// in file mode.
TEST(IkContainer, SavesFinfAndDates) {
  TempDir dir;
  for (int64_t memory : {int64_t(0), int64_t(300000)}) {
    SCOPED_TRACE(memory);
    build(dir.file("s"), {"chars=2:6", "finf=16:01020304", "finf=1:4142434445"});
    ii_context* h = nullptr;
    {
      FixedDate date(5);
      ASSERT_EQ(command(1, h, dir.file("s"), memory), 0);
      ASSERT_EQ(command(3, h, ""), 0);
    }
    const Bytes first = readFile(dir.file("s"));
    const Parsed p = parse(first);
    const uint32_t fi = p.sections.at("FINF").first;
    EXPECT_EQ(p.sections.at("FINF").second, 20u);
    // Type 1 first (table order), item length 12, payload padded.
    EXPECT_EQ(Bytes(first.begin() + fi, first.begin() + fi + 20),
              (Bytes{1, 0, 12, 0, 'A', 'B', 'C', 'D', 'E', 0, 0, 0, 16, 0, 8, 0, 1, 2, 3, 4}));
    {
      FixedDate date(6);
      ASSERT_EQ(command(3, h, ""), 0);
    }
    const Bytes second = readFile(dir.file("s"));
    ASSERT_EQ(second.size(), first.size());
    const uint32_t fohd = p.sections.at("FOHD").first;
    for (size_t i = 0; i < first.size(); ++i)
      if (first[i] != second[i]) { EXPECT_EQ(i, fohd + 86) << "byte " << i; }
    EXPECT_EQ(parse(second).chars, p.chars);
    command(6, h, "");
  }
}

TEST(IkContainer, ReadOnlyRefusesSavingAndKeepsItsFile) {
  TempDir dir;
  build(dir.file("ro"), {"chars=1:4"});
  ii_context* h = nullptr;
  ASSERT_EQ(command(4, h, dir.file("ro")), 0);
  EXPECT_EQ(command(3, h, ""), 22);
  EXPECT_EQ(ii_save(h), 22);
  EXPECT_EQ(command(7, h, ""), 0);
  EXPECT_TRUE(std::filesystem::exists(dir.file("ro")));
}

// An injected write failure during a memory-mode save or a rewrite leaves
// the file as it was.
TEST(IkContainer, FailedWritesLeaveTheFile) {
  TempDir dir;
  build(dir.file("w"), {"chars=3:8"});
  ii_context* h = nullptr;
  ASSERT_EQ(command(1, h, dir.file("w"), 300000), 0);
  const Bytes before = readFile(dir.file("w"));
  ikf_hooks().write = [](FILE*, const void*, size_t) { return false; };
  EXPECT_EQ(command(3, h, ""), II_WRITE);
  ikf_reset_hooks();
  EXPECT_EQ(readFile(dir.file("w")), before);
  EXPECT_EQ(command(3, h, ""), 0);
  command(6, h, "");
  build(dir.file("x"), {"chars=3:8", "ikdt_first"});
  const Bytes x = readFile(dir.file("x"));
  ikf_hooks().write = [](FILE*, const void*, size_t) { return false; };
  EXPECT_EQ(command(1, h, dir.file("x")), II_LAYOUT);
  ikf_reset_hooks();
  EXPECT_EQ(readFile(dir.file("x")), x);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

// Every cut of a small container opens with a status or reads what is there,
// never past the file.
TEST(IkContainer, EveryCutOfASmallContainer) {
  TempDir dir;
  build(dir.file("g"), {"chars=2:8", "finf=1:41424344"});
  const Bytes good = readFile(dir.file("g"));
  for (size_t n = 0; n < good.size(); ++n) {
    writeFile(dir.file("cut"), Bytes(good.begin(), good.begin() + long(n)));
    for (int cmd : {4, 1}) {
      ii_context* h = nullptr;
      const int s = command(cmd, h, dir.file("cut"), cmd == 4 ? 300000 : 0);
      EXPECT_NE(s, 0) << n << " " << cmd;
      EXPECT_EQ(h, nullptr);
    }
  }
}

// ---- the character record and its hint table --------------------------------------------

TEST(IkCharRecord, ItemSizes) {
  const std::pair<int, int> cases[] = {{15, 8}, {18, 6}, {20, 2}, {0, 1}, {27, 1}, {3, 4}, {4, 6}, {26, 8}};
  for (auto [type, size] : cases) EXPECT_EQ(hint_item_size(type), size) << type;
  hint_list* t = hint_table_new();
  ASSERT_NE(t, nullptr);
  for (int i = 0; i < HINT_LIST_TYPES; ++i) {
    EXPECT_EQ(t[i].type, i + 1);
    EXPECT_EQ(t[i].usNumOfBytes, hint_item_size(i + 1));
  }
  ASSERT_EQ(hint_list_grow(&t[14], 3), 0);
  t[14].items[11] = 7;  // the last word of three 8-byte items
  hint_table_delete(&t);
}

TEST(IkCharRecord, GrowthAndRelease) {
  ik_char* c = ik_char_new(0, 0);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->contours.last, nullptr);
  EXPECT_EQ(c->points.labels, nullptr);
  ASSERT_NE(c->hints, nullptr);
  EXPECT_EQ(c->hints[25].usNumOfInstr, 0);
  ASSERT_EQ(ik_char_grow_points(&c->points, 10), 0);
  c->points.x[9] = 3;
  ASSERT_EQ(ik_char_grow_points(&c->points, 20), 0);
  EXPECT_EQ(c->points.x[9], 3);
  EXPECT_EQ(c->points.capacity, 20);
  EXPECT_EQ(c->points.count, 0);
  ASSERT_EQ(ik_char_grow_contours(&c->contours, 4), 0);
  EXPECT_EQ(ik_char_grow_contours(&c->contours, 2), 0);
  EXPECT_EQ(c->contours.capacity, 4);
  ik_char_free_storage(c);
  EXPECT_EQ(c->hints, nullptr);
  ik_char_delete(&c);
  EXPECT_EQ(c, nullptr);

  hint_pair_lists* p = hint_pair_lists_new();
  ASSERT_EQ(hint_pair_list_grow(&p->lists[0], 5), 0);
  p->lists[0].first[4] = 9;
  EXPECT_EQ(hint_pair_list_grow(&p->lists[0], 3), 0);
  EXPECT_EQ(p->lists[0].capacity, 5);
  EXPECT_EQ(p->lists[0].first[4], 9);
  EXPECT_EQ(hint_pair_list_grow(&p->lists[0], 40000), 17);
  EXPECT_EQ(p->lists[0].capacity, 5);
  hint_pair_lists_delete(&p);
}

}  // namespace

}  // namespace ikcontainer_test
