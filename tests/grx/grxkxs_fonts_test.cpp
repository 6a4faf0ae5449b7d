// The repository over character font files and blobs with real glyphs: a
// be file that outline-cli exports from DejaVu Sans opened, edited and
// written back; every DejaVu Sans glyph through blobs; and metrics from the
// raw 'hmtx' and 'vmtx' of DejaVu Sans and Noto Sans CJK as fontTools reads
// them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "fontlib/basics.h"
#include "fontlib/owner.h"
#include "grx/grxkxs.h"
#include "outline/kxbblob.h"
#include "outline/kxbpath.h"
#include "outline/kxs.h"
#include "tests/support/testsupport.h"

namespace grxkxs_fonts_test {

namespace {

using Bytes = std::vector<uint8_t>;
// Table tags are four ASCII bytes packed high byte first: 0x67 0x6C 0x79 0x66 spells "glyf". 'CFF
// ' fills its fourth byte with a space, 0x20.
constexpr uint32_t kGlyf = 0x676C7966, kLoca = 0x6C6F6361, kHead = 0x68656164, kHmtx = 0x686D7478,
                   kVmtx = 0x766D7478, kCff = 0x43464620;

// Returns what f printed to stdout. An ASSERT inside f leaves just the lambda, so the calling test
// runs on after it, and a failure message printed meanwhile lands in the returned text instead of
// on the console. Calls must not be nested, since gtest allows one stdout capture at a time.
std::string quiet(const std::function<void()>& f) {
  testing::internal::CaptureStdout();
  f();
  return testing::internal::GetCapturedStdout();
}

// The search resumes one character after each hit, so overlapping matches count: "aa" is found
// twice in "aaa".
size_t count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Gives empty bytes when the file has no such table for that face, so callers test for emptiness
// rather than catch an error.
Bytes table(const std::string& path, uint32_t tag, size_t face = 0) {
  auto t = quilltest::tablesOf(path, tag);
  return face < t.size() ? t[face] : Bytes();
}

// Returns the raw wait status of pclose, or -1 if the pipe could not be opened; compare it with 0
// rather than with an exit code. Output is appended to *out, which is not cleared first, and
// stderr is not collected.
int run(const std::string& command, std::string* out) {
  FILE* p = popen(command.c_str(), "r");
  if (!p) return -1;
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out->append(buf, n);
  return pclose(p);
}

// The characters of a file in number order, read back.
std::vector<std::pair<int32_t, KxbPtr>> characters(const std::string& path) {
  std::vector<std::pair<int32_t, KxbPtr>> out;
  kxs* k = kxs_new(0);
  // EXPECT, because ASSERT cannot be used in a function that returns a value; a failed open is
  // therefore reported and the reading below still runs.
  EXPECT_EQ(kxs_open(k, path.c_str(), nullptr, 2), 0) << path;
  int32_t* numbers = nullptr;
  int32_t n = 0;
  kxs_char_numbers(k, 1, &numbers, &n);
  for (int32_t i = 0; i < n; ++i) {
    // A new outline for each character, since ownership moves into the result at the end of the
    // round.
    KxbPtr b;
    EXPECT_EQ(kxs_read_char(k, b.get(), numbers[i], 0), 0) << numbers[i];
    out.emplace_back(numbers[i], std::move(b));
  }
  // The number array belongs to the caller and is released with free.
  std::free(numbers);
  kxs_delete(&k);
  return out;
}

// A repository over DejaVu Sans' glyf table.
struct GlyfRepo {
  // Declared before g, so the table bytes are loaded before the constructor body parses them and
  // destroyed after the repository, which may therefore keep pointing into them.
  Bytes glyf, loca, head;
  SfntOwner<GRX, grxFree> g;
  explicit GlyfRepo(const std::string& path)
      : glyf(table(path, kGlyf)), loca(table(path, kLoca)), head(table(path, kHead)) {
    // In 'head', offset 50 is indexToLocFormat, which tells short from long 'loca' offsets, and
    // offset 18 is unitsPerEm. The table must hold at least 52 bytes for these reads.
    quiet([&] {
      EXPECT_EQ(grxReadGlyfTable(glyf.data(), uint32_t(glyf.size()), loca.data(), uint32_t(loca.size()),
                                 int16_t(SfntGetUShort(head.data() + 50)), SfntGetUShort(head.data() + 18), g.out()),
                0);
    });
  }
};

// Owns the result of a blob write. The bytes go first because their pointer lives in the record,
// and r stays null when a write hands nothing back.
struct Blobs {
  GRXBlobs* r = nullptr;
  ~Blobs() {
    if (r) std::free(r->bytes);
    std::free(r);
  }
};

// Start offsets of the blobs of a concatenation, with its length last.
std::vector<int64_t> blobStarts(const uint8_t* bytes, int64_t length) {
  // A blob is KXB_BLOB_HEADER bytes plus 10 for each of the n its header reports, so n = 12 puts
  // the next start 120 bytes past the header. N blobs give N + 1 entries, and blob i spans
  // starts[i] to starts[i + 1]. If a header cannot be read the walk stops, and the last entry is
  // that offset instead of the full length.
  std::vector<int64_t> starts;
  int64_t at = 0;
  while (at < length) {
    starts.push_back(at);
    int32_t n = 0;
    int64_t l = length - at;
    if (kxb_blob_header(&n, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, bytes + at, &l)) break;
    at += KXB_BLOB_HEADER + 10 * int64_t(n);
  }
  starts.push_back(at);
  return starts;
}

// fontTools' metric lines "advance bearing" per glyph in glyph order.
std::vector<std::string> oracleMetrics(const std::string& path, int face, const char* tag) {
  // The metrics are keyed by glyph name, so walking getGlyphOrder() is what makes line i belong to
  // glyph i. fontNumber picks the face of a collection.
  const char* script = R"(
import sys
from fontTools.ttLib import TTFont
f = TTFont(sys.argv[1], fontNumber=int(sys.argv[2]), lazy=True)
m = f[sys.argv[3]].metrics
print("\n".join("%d %d" % tuple(m[name]) for name in f.getGlyphOrder()))
)";
  int code = -1;
  const std::string out = quilltest::runPython(script, {path, std::to_string(face), tag}, &code);
  EXPECT_EQ(code, 0) << path;
  std::vector<std::string> lines;
  std::istringstream in(out);
  // getline yields no extra empty line for the final newline, so the number of lines equals the
  // number of glyphs.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Compares as text in the script's format, such as "600 -10". The ASSERT on the count returns from
// this helper alone, but it also keeps want[i] within range.
void expectMetrics(GRX* g, const std::vector<std::string>& want, bool vertical, const char* font) {
  ASSERT_EQ(int32_t(want.size()), grxGlyphCount(g)) << font;
  int wrong = 0;
  // Stops after five mismatches so that a systematic error in a font of 65535 glyphs does not
  // flood the log.
  for (int32_t i = 0; i < grxGlyphCount(g) && wrong < 5; ++i) {
    const GRXGlyph* e = grxGlyph(g, i);
    const std::string ours = vertical ? std::to_string(e->advanceHeight) + " " + std::to_string(e->tsb)
                                      : std::to_string(e->advanceWidth) + " " + std::to_string(e->lsb);
    if (ours != want[size_t(i)]) {
      ADD_FAILURE() << font << " glyph " << i << ": " << ours << " against " << want[size_t(i)];
      ++wrong;
    }
  }
}

}  // namespace

// Exports a file, moves one character and removes another in the repository, then writes back
// twice: to the file itself and over a second file. Both are read again and compared with the
// characters as they were before the edit.
TEST(GrxKxsFonts, ExportedBeFileEditedAndWrittenBack) {
  const char* cli = std::getenv("OUTLINE_CLI");
  ASSERT_NE(cli, nullptr) << "OUTLINE_CLI names outline-cli";
  const std::string font = quilltest::requireFont("DejaVuSans.ttf");
  quilltest::TempDir dir;
  const std::string file = dir.file("dejavu.be"), other = dir.file("other.be");
  std::string out;
  ASSERT_EQ(run(std::string(cli) + " ik-export --glyphs 20 '" + font + "' '" + file + "'", &out), 0) << out;
  // A file already at the other path, of 30 characters, is replaced whole.
  ASSERT_EQ(run(std::string(cli) + " ik-export --glyphs 30 '" + font + "' '" + other + "'", &out), 0) << out;
  const auto before = characters(file);
  ASSERT_EQ(before.size(), 20u);

  GRX* g = nullptr;
  out = quiet([&] { ASSERT_EQ(grxCreateFromKxs(file.c_str(), 0, &g), 0); });
  EXPECT_EQ(out, "*** GRX sorted and unique, binary search possible. ***\n");
  ASSERT_EQ(grxGlyphCount(g), 20);
  EXPECT_EQ(grxTargetUnitsPerEm(g), 2048);
  // Numbers run from 1 without gaps, so number = index + 1. The steps below rely on it: character
  // 11 is index 10 and character 15 is index 14.
  for (int32_t i = 0; i < 20; ++i) EXPECT_EQ(grxIndexNumber(grxGlyph(g, i)), i + 1);
  EXPECT_EQ(grxNewGlyphNumber(g), 21);
  // A successful search prints nothing; a failed binary search would print a line.
  EXPECT_EQ(quiet([&] { EXPECT_EQ(grxFindGlyph(g, 11), 10); }), "");

  // Character 11 moved up by 100 units (the file keeps whole units),
  // character 15 removed.
  kxb* edit = grxIndexOutline(g, 10, 0);
  ASSERT_GT(kxb_get_point_count(edit), 0);
  kxb_transform(edit, 1, 1, 0, 0, 1, 0, 100);
  // A private copy for the comparison at the end, taken before edit is released and the repository
  // freed.
  KxbPtr edited;
  ASSERT_EQ(kxb_copy(edited.get(), edit), 0);
  quiet([&] { ASSERT_EQ(grxIndexSetKxb(g, 10, edit, 0), 0); });
  grxIndexReleaseOutline(g, 10, &edit);
  // Both ends of the index range are included, so 14 to 14 removes one glyph and leaves 19.
  quiet([&] { ASSERT_EQ(grxRemoveGlyphs(g, 14, 14), 0); });
  // A null path writes back to the file the repository came from. There the 18 untouched
  // characters are not rewritten: one line reports the edit and one the removal.
  out = quiet([&] { EXPECT_EQ(grxKxsFontWriteFile(g, nullptr), 0); });
  EXPECT_EQ(count(out, "written to font file"), 1u) << out;
  EXPECT_EQ(count(out, "grxKxsFontWrite() : character 11 written to font file \"" + file + "\".\n"), 1u) << out;
  EXPECT_EQ(count(out, "removed from font file"), 1u) << out;
  EXPECT_EQ(count(out, "kxs_delete_obsolete() : character 15 removed from font file \"" + file + "\".\n"), 1u)
      << out;

  // Into another path: every glyph, the header's units per em copied.
  out = quiet([&] { EXPECT_EQ(grxKxsFontWriteFile(g, other.c_str()), 0); });
  EXPECT_EQ(count(out, "written to font file \"" + other + "\""), 19u) << out;
  grxFree(&g);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) names.push_back(entry.path().filename());
  // Directory iteration has no defined order, so the names are sorted before the comparison.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"dejavu.be", "other.be"})) << "no folder of the write is left";

  for (const std::string& path : {file, other}) {
    const auto after = characters(path);
    ASSERT_EQ(after.size(), 19u) << path;
    kxb_update_header(edited.get(), 1, 1);  // as the file stores it: xMin at 0
    for (const auto& [number, b] : after) {
      EXPECT_NE(number, 15) << path;
      // Looked up by number, not by position: after the removal, character 16 is at index 14 of
      // after but still at index 15 of before.
      const kxb* want = number == 11 ? edited.get() : before[size_t(number - 1)].second.get();
      EXPECT_EQ(kxb_compare(want, b.get(), 1), 0)
          << path << " character " << number << ": n " << want->point_count << "/" << b->point_count << " adv "
          << want->advance_width << "/" << b->advance_width << " lsb " << want->lsb << "/" << b->lsb << " x0 "
          << want->x[0] << "/" << b->x[0] << " y0 " << want->y[0] << "/" << b->y[0] << " flags " << want->flags << "/"
          << b->flags;
    }
    kxs* k = kxs_new(0);
    ASSERT_EQ(kxs_open(k, path.c_str(), nullptr, 2), 0);
    EXPECT_EQ(kxs_units_per_em(k), 2048) << path;
    kxs_delete(&k);
    GRX* again = nullptr;
    quiet([&] { ASSERT_EQ(grxCreateFromKxs(path.c_str(), 2, &again), 0); });
    EXPECT_EQ(grxGlyphCount(again), 19) << path;
    EXPECT_EQ(quiet([&] { EXPECT_EQ(grxFindGlyph(again, 15), -1); }),
              "*** binary search for VYR number 15 failed ***\n");
    grxFree(&again);
  }
}

// Serialises every glyph into one run of blobs, loads that into a new repository and writes it out
// again. The result must decode to the same outlines, and a range or single glyphs must give the
// same bytes as the whole.
TEST(GrxKxsFonts, EveryDejaVuGlyphThroughBlobs) {
  GlyfRepo font(quilltest::requireFont("DejaVuSans.ttf"));
  ASSERT_GT(grxGlyphCount(font.g.get()), 1000);
  Bytes bytes;
  for (int32_t i = 0; i < grxGlyphCount(font.g.get()); ++i) {
    // Prepared as every written glyph is: implied on-curve points made
    // explicit, so that writing them again leaves them as they are.
    kxb* b = grxIndexOutline(font.g.get(), i, 1);
    // Rising numbers without repeats give the sorted and unique state tested below.
    kxb_set_char_number(b, i + 1);
    int64_t len = 0;
    // Called with a null buffer, kxb_serialize reports the length needed; the second call fills
    // the space.
    ASSERT_EQ(kxb_serialize(b, nullptr, &len), 0);
    // An offset rather than a pointer, because resize may move the buffer.
    const size_t at = bytes.size();
    bytes.resize(at + size_t(len));
    ASSERT_EQ(kxb_serialize(b, bytes.data() + at, &len), 0);
    grxIndexReleaseOutline(font.g.get(), i, &b);
  }
  // A separate malloc copy, which the test does not free itself after grxAddBlobs; bytes remains
  // as the reference for the comparison.
  auto* handed = static_cast<uint8_t*>(std::malloc(bytes.size()));
  std::memcpy(handed, bytes.data(), bytes.size());
  GRX* g = grxNew();
  quiet([&] { ASSERT_EQ(grxAddBlobs(g, -1, handed, int64_t(bytes.size()), 0), 0); });
  ASSERT_EQ(grxGlyphCount(g), grxGlyphCount(font.g.get()));
  EXPECT_TRUE(grxTestSortState(g, GRX_SORTED | GRX_UNIQUE, 1));

  Blobs whole, range;
  // A count of 0 with a null list writes every glyph.
  ASSERT_EQ(grxWriteBlobs(g, 0, nullptr, &whole.r), 0);
  const auto theirs = blobStarts(bytes.data(), int64_t(bytes.size()));
  const auto ours = blobStarts(whole.r->bytes, whole.r->length);
  ASSERT_EQ(ours.size(), theirs.size());
  int wrong = 0;
  for (size_t i = 0; i + 1 < ours.size() && wrong < 5; ++i) {
    KxbPtr a, b;
    int64_t la = theirs[i + 1] - theirs[i], lb = ours[i + 1] - ours[i];
    ASSERT_EQ(kxb_deserialize(a.get(), bytes.data() + theirs[i], &la), 0);
    ASSERT_EQ(kxb_deserialize(b.get(), whole.r->bytes + ours[i], &lb), 0);
    if (kxb_compare(a.get(), b.get(), 1) != 0) {
      ADD_FAILURE() << "glyph " << i;
      ++wrong;
    }
  }
  ASSERT_EQ(grxWriteBlobRange(g, 100, 199, &range.r), 0);
  // The range includes both ends, so 100 to 199 is 100 glyphs and stops where blob 200 starts.
  EXPECT_EQ(Bytes(range.r->bytes, range.r->bytes + range.r->length),
            Bytes(whole.r->bytes + ours[100], whole.r->bytes + ours[200]));
  std::vector<int32_t> list;
  Bytes pieces;
  for (int32_t i = 100; i < 200; ++i) {
    Blobs one;
    ASSERT_EQ(grxWriteBlobs(g, 1, &i, &one.r), 0);
    pieces.insert(pieces.end(), one.r->bytes, one.r->bytes + one.r->length);
  }
  // Blobs written one at a time join up to exactly the range, so no blob depends on its
  // neighbours.
  EXPECT_EQ(Bytes(range.r->bytes, range.r->bytes + range.r->length), pieces);
  grxFree(&g);
}

TEST(GrxKxsFonts, MetricsFromRawTablesAreFontToolsMetrics) {
  const std::string dejavu = quilltest::requireFont("DejaVuSans.ttf");
  GlyfRepo font(dejavu);
  const Bytes hmtx = table(dejavu, kHmtx);
  ASSERT_EQ(grxSetMetricsFromTables(font.g.get(), hmtx.data(), uint32_t(hmtx.size()), nullptr, 0), 0);
  expectMetrics(font.g.get(), oracleMetrics(dejavu, 0, "hmtx"), false, "DejaVuSans");
  // The table is made of 16-bit words, so one byte less gives an odd length, refused with status
  // 1.
  EXPECT_EQ(grxSetMetricsFromTables(font.g.get(), hmtx.data(), uint32_t(hmtx.size() - 1), nullptr, 0), 1);
  // Each glyph has a bearing word and each long record adds an advance word, so long records =
  // words - glyphs. Two bytes per glyph leave none, and at least one is required: status 2.
  EXPECT_EQ(grxSetMetricsFromTables(font.g.get(), hmtx.data(), uint32_t(2 * grxGlyphCount(font.g.get())), nullptr, 0), 2);

  const std::string cjk = quilltest::requireFont("NotoSansCJK-Regular.ttc");
  const Bytes cff = table(cjk, kCff), h = table(cjk, kHmtx), v = table(cjk, kVmtx);
  ASSERT_FALSE(cff.empty());
  ASSERT_FALSE(v.empty());
  GRX* g = nullptr;
  quiet([&] { ASSERT_EQ(grxReadCffTable(cff.data(), uint32_t(cff.size()), &g), 0); });
  ASSERT_EQ(grxGlyphCount(g), 65535);
  // Glyphs of a table target are numbered by index, so the next number would be 65535, which is
  // refused.
  EXPECT_EQ(grxNewGlyphNumber(g), -1);
  // The position in the list is the glyph ID here, so sorting would renumber the font.
  EXPECT_EQ(quiet([&] { EXPECT_EQ(grxSort(g, 1), 1); }),
            "GRX glyph list sorting not supported for OpenType 'CFF ' table target font.\n");
  EXPECT_EQ(grxFindGlyph(g, 65534), 65534);
  EXPECT_EQ(grxFindGlyph(g, 65535), -1);
  ASSERT_EQ(grxSetMetricsFromTables(g, h.data(), uint32_t(h.size()), v.data(), uint32_t(v.size())), 0);
  expectMetrics(g, oracleMetrics(cjk, 0, "hmtx"), false, "NotoSansCJK hmtx");
  expectMetrics(g, oracleMetrics(cjk, 0, "vmtx"), true, "NotoSansCJK vmtx");
  // The same rule for the vertical table: 65535 words for 65535 glyphs leave no long record.
  EXPECT_EQ(grxSetMetricsFromTables(g, h.data(), uint32_t(h.size()), v.data(), 65535 * 2), 2);
  grxFreeTable(&g);
}

}  // namespace grxkxs_fonts_test
