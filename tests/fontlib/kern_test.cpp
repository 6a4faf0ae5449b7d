// The kerning table codec: both table versions on fixtures built here (the
// wrapped 16-bit length of a big version 0 subtable, version 1 tables with
// several subtables, state tables, unknown formats), bounded reads of broken
// tables, failing allocations, and every installed font's kern table against
// fontTools.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fontlib/basics.h"
#include "fontlib/kern.h"
#include "fontlib/owner.h"
#include "fontlib/reader.h"
#include "tests/support/testsupport.h"

namespace kern_test {

namespace {

using Bytes = std::vector<uint8_t>;

using Kern = SfntOwner<KernTable, SfntFreeKern>;

using Built = quilltest::BuiltTable;

SfntStatus parse(const Bytes& b, Kern* k) { return SfntExtIntKern(b.data(), k->out(), uint32_t(b.size())); }

Bytes bytesOf(const SfntWriter& w) { return Bytes(w.data(), w.data() + w.size()); }

// A version 0 format 0 subtable; `length` as stored (the format wraps it).
void putV0Pairs(SfntWriter& w, uint32_t nPairs, uint16_t length, uint8_t flags = 1) {
  // The header fields take 14 bytes and each pair 6, so a subtable really spans 14 + 6 * nPairs
  // bytes whatever `length` says.
  w.put16(0);
  w.put16(length);
  w.put8(0);
  w.put8(flags);
  w.put16(uint16_t(nPairs));
  w.put16(0xAAAA);  // stale search fields: the builder computes its own
  w.put16(0xBBBB);
  w.put16(0xCCCC);
  // Splitting i at 200 gives each pair its own (left, right) in ascending order: i = 201 becomes
  // (1, 1). The values run from 0 to -49 and repeat, so i = 4 carries -4.
  for (uint32_t i = 0; i < nPairs; ++i) {
    w.put16(uint16_t(i / 200));
    w.put16(uint16_t(i % 200));
    w.put16(uint16_t(-int(i % 50)));
  }
}

// ---- table bytes of installed fonts --------------------------------------------------

// fontTools' view of kern tables: arguments are (font path, font index, file
// of table bytes or "-" for the font's own table) triples.
const char* kOracle = R"PY(
import sys, json
from fontTools.ttLib import TTFont, newTable
args = sys.argv[1:]
for i in range(0, len(args), 3):
    font = TTFont(args[i], fontNumber=int(args[i + 1]), lazy=True)
    data = font.reader['kern'] if args[i + 2] == '-' else open(args[i + 2], 'rb').read()
    table = newTable('kern')
    table.decompile(data, font)
    gid = {n: g for g, n in enumerate(font.getGlyphOrder())}
    subtables = []
    for s in table.kernTables:
        d = {'format': s.format, 'flags': s.coverage, 'tupleIndex': s.tupleIndex or 0}
        if s.format == 0:
            d['pairs'] = [[gid[l], gid[r], v] for (l, r), v in s.kernTable.items()]
        subtables.append(d)
    print(json.dumps({'version': int(table.version), 'subtables': subtables},
                     sort_keys=True, separators=(',', ':')))
)PY";

// One line of compact JSON per table.
std::vector<std::string> runOracle(const std::vector<std::string>& args) {
  // Starting at -1 makes the check below fail if the run leaves the code unset.
  int exitCode = -1;
  const std::string out = quilltest::runPython(kOracle, args, &exitCode);
  EXPECT_EQ(exitCode, 0);
  std::vector<std::string> lines;
  // Only text ended by a newline counts as a line, which suits print; an unfinished tail is
  // dropped. `end` gets its value in the loop condition, before the body or the step uses it.
  for (size_t at = 0, end; (end = out.find('\n', at)) != std::string::npos; at = end + 1)
    lines.push_back(out.substr(at, end - at));
  return lines;
}

// The same view of a parsed table, as Python writes it (keys sorted).
std::string view(const KernTable* t) {
  // Compared as plain text with the oracle's line, so spacing and key order matter: subtables
  // before version, and flags, format, pairs, tupleIndex within a subtable.
  std::string s = "{\"subtables\":[";
  for (uint32_t i = 0; i < t->nTables; ++i) {
    const KernSubtable& st = t->subtables[i];
    // The flags sit in the low byte of coverage for version 0 and in the high byte for version 1;
    // the other byte holds the format. Coverage 0x0201 in version 0 gives flags 1, and 0x8000 in
    // version 1 gives 128.
    const int flags = t->version == 0 ? (st.coverage & 0xFF) : (st.coverage >> 8);
    s += std::string(i ? "," : "") + "{\"flags\":" + std::to_string(flags) + ",\"format\":" + std::to_string(st.format);
    // Other formats yield null here and get no "pairs" key, just as the oracle adds that key for
    // format 0 alone.
    if (const KernFormat0* f0 = SfntKernFormat0(&st)) {
      s += ",\"pairs\":[";
      // Pairs are listed in table order, without sorting. The oracle takes them from a Python
      // dict, which keeps insertion order but holds a repeated (left, right) once, so the two
      // views can agree only on tables without repeated pairs.
      for (uint32_t k = 0; k < f0->nPairs; ++k) {
        const KernPair& p = SfntKernPairs(&st)[k];
        s += std::string(k ? "," : "") + "[" + std::to_string(p.left) + "," + std::to_string(p.right) + "," +
             std::to_string(p.value) + "]";
      }
      s += "]";
    }
    s += ",\"tupleIndex\":" + std::to_string(st.tupleIndex) + "}";
  }
  return s + "],\"version\":" + std::to_string(t->version) + "}";
}

// Allocations still allowed: a negative count means no limit, and at 0 each further call fails.
int g_allocationsLeft = -1;
void* failingAlloc(size_t size) {
  // Testing for 0 before counting down lets exactly n calls succeed. The count then stays at 0, so
  // a failure is not followed by a later success.
  if (g_allocationsLeft == 0) return nullptr;
  if (g_allocationsLeft > 0) --g_allocationsLeft;
  return std::malloc(size);
}

}  // namespace

TEST(KernTable, Version0BuildsFreshSearchFieldsAndLength) {
  SfntWriter w;
  w.put16(0);
  w.put16(1);
  putV0Pairs(w, 5, 999);  // a stored length that is simply wrong
  Kern k;
  ASSERT_EQ(parse(bytesOf(w), &k), SFNT_OK);
  ASSERT_EQ(k->nTables, 1u);
  const KernSubtable& s = k->subtables[0];
  EXPECT_EQ(s.length, 999u);
  EXPECT_EQ(s.format, 0);
  EXPECT_EQ(s.coverage, 0x0001);
  // All five pairs are found although the stored 999 runs far past this 48-byte table, so the pair
  // count decides the extent, not the length.
  ASSERT_EQ(SfntKernFormat0(&s)->nPairs, 5);
  EXPECT_EQ(SfntKernFormat0(&s)->searchRange, 0xAAAA);  // kept as read
  EXPECT_EQ(SfntKernPairs(&s)[4].value, -4);

  Built b;
  ASSERT_EQ(SfntIntExtKern(k.get(), &b.data, &b.length), SFNT_OK);
  // 4 bytes of table header, 14 of subtable header and 5 * 6 of pairs.
  ASSERT_EQ(b.length, 48u);
  EXPECT_EQ(SfntGetUShort(b.data + 6), 44);   // subtable length
  // The largest power of two not above 5 pairs is 4: searchRange is 4 * 6 = 24, entrySelector is
  // log2(4) = 2 and rangeShift is (5 - 4) * 6 = 6.
  EXPECT_EQ(SfntGetUShort(b.data + 12), 24);  // searchRange
  EXPECT_EQ(SfntGetUShort(b.data + 14), 2);   // entrySelector
  EXPECT_EQ(SfntGetUShort(b.data + 16), 6);   // rangeShift
  // The pairs start at 4 + 14 = 18 and must come back unchanged; only the length and search fields
  // before them differ from the source.
  EXPECT_EQ(std::memcmp(b.data + 18, bytesOf(w).data() + 18, 30), 0);
}

TEST(KernTable, Version0SubtableOfMorePairsThanItsLengthHoldsStillFindsTheNext) {
  SfntWriter w;
  w.put16(0);
  w.put16(2);
  // The true size is 66014, which is 478 modulo 65536. The next subtable starts at 4 + 66014,
  // whereas following the stored length would land at 482, among the pairs.
  putV0Pairs(w, 11000, uint16_t(14 + 66000));  // stored as 478
  putV0Pairs(w, 1, 20, 0);
  const Bytes file = bytesOf(w);
  Kern k;
  ASSERT_EQ(parse(file, &k), SFNT_OK);
  ASSERT_EQ(k->nTables, 2u);
  EXPECT_EQ(k->subtables[0].length, 478u);
  EXPECT_EQ(SfntKernFormat0(&k->subtables[0])->nPairs, 11000);
  EXPECT_EQ(SfntKernFormat0(&k->subtables[1])->nPairs, 1);
  EXPECT_EQ(k->subtables[1].coverage, 0x0000);
  Built b;
  ASSERT_EQ(SfntIntExtKern(k.get(), &b.data, &b.length), SFNT_OK);
  // The builder has to wrap the length the same way, since the field has no room for 66014.
  EXPECT_EQ(SfntGetUShort(b.data + 6), 478);
}

TEST(KernTable, Version1WithSeveralSubtablesReadsBackWhatTheBuilderWrote) {
  SfntWriter w;
  w.put32(0x00010000);
  w.put32(3);
  // Format 0, two pairs, no end marker in the source table.
  w.put32(8 + 8 + 12);
  w.put8(0x80);  // cross-stream
  w.put8(0);
  w.put16(7);
  // The pair count, three search words, then the pairs (1, 2, 3) and (4, 5, -2); 0xFFFE is -2 as a
  // signed 16-bit value.
  for (uint16_t v : {2, 12, 6, 0, 1, 2, 3, 4, 5, 0xFFFE}) w.put16(v);
  // Format 3 (unknown here): kept byte for byte, odd length.
  w.put32(8 + 5);
  w.put8(0x40);
  w.put8(3);
  w.put16(0);
  // Five bytes make this subtable 13 long, so the next one starts at the odd offset 8 + 28 + 13 =
  // 49 and its words are not aligned in the file.
  for (uint8_t v : {9, 8, 7, 6, 5}) w.put8(v);
  // Format 2: 16-bit words.
  w.put32(8 + 6);
  w.put8(0);
  w.put8(2);
  w.put16(1);
  for (uint16_t v : {0x0102, 0x0304, 0x0506}) w.put16(v);

  Kern k;
  ASSERT_EQ(parse(bytesOf(w), &k), SFNT_OK);
  ASSERT_EQ(k->nTables, 3u);
  EXPECT_EQ(k->version, 1);
  EXPECT_EQ(k->subtables[0].coverage, 0x8000);
  EXPECT_EQ(k->subtables[0].tupleIndex, 7);
  EXPECT_EQ(SfntKernPairs(&k->subtables[0])[1].value, -2);
  EXPECT_EQ(k->subtables[1].format, 3);
  EXPECT_EQ(SfntKernSubtableDataSize(&k->subtables[1], 1), 5u);
  EXPECT_EQ(Bytes(k->subtables[1].body, k->subtables[1].body + 5), (Bytes{9, 8, 7, 6, 5}));
  uint16_t word;
  // The body is addressed as bytes, so memcpy fetches the word without assuming alignment.
  std::memcpy(&word, k->subtables[2].body + 2, 2);
  EXPECT_EQ(word, 0x0304);  // host order

  Built b;
  ASSERT_EQ(SfntIntExtKern(k.get(), &b.data, &b.length), SFNT_OK);
  // The format 0 subtable gains the 6-byte end marker, counted in its length.
  EXPECT_EQ(b.length, 8u + 34 + 13 + 14);
  EXPECT_EQ(SfntGetULong(b.data + 8), 34u);
  // The marker follows the table header (8), subtable header (8), pair header (8) and two pairs
  // (12), hence offset 36. Both its glyph numbers are 0xFFFF and its value is 0.
  EXPECT_EQ(Bytes(b.data + 36, b.data + 42), (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0, 0}));

  Kern again;
  ASSERT_EQ(parse(b.table(), &again), SFNT_OK);
  ASSERT_EQ(again->nTables, 3u);
  // Equal views also show that the marker is not taken for a third pair.
  EXPECT_EQ(view(again.get()), view(k.get()));
  EXPECT_EQ(Bytes(again->subtables[1].body, again->subtables[1].body + 5), (Bytes{9, 8, 7, 6, 5}));
  Built twice;
  // Building from the reread table must add the marker once, not pile a second one on the first;
  // otherwise the table would grow with each round trip.
  ASSERT_EQ(SfntIntExtKern(again.get(), &twice.data, &twice.length), SFNT_OK);
  EXPECT_EQ(twice.table(), b.table());
}

TEST(KernTable, Version1OfOneFormat0SubtableHas42Bytes) {
  Kern k;
  SfntWriter w;
  w.put32(0x00010000);
  w.put32(1);
  w.put32(8 + 8 + 12);
  w.put16(0);
  w.put16(0);
  for (uint16_t v : {2, 0, 0, 0, 1, 2, 3, 4, 5, 6}) w.put16(v);
  ASSERT_EQ(parse(bytesOf(w), &k), SFNT_OK);
  Built b;
  ASSERT_EQ(SfntIntExtKern(k.get(), &b.data, &b.length), SFNT_OK);
  // The source has 36 bytes: 8 + 8 + 8 + 12. The 6-byte end marker makes it 42, and the subtable
  // length below goes from 28 to 34.
  EXPECT_EQ(b.length, 42u);
  EXPECT_EQ(SfntGetULong(b.data + 8), 34u);
}

TEST(KernTable, StateTableBodyIsHeldInHostOrderAndWrittenBack) {
  // Body: header (10), class table at 10 (firstGlyph, nGlyphs 3, 3 class
  // bytes, 1 pad), state array at 18 (2 rows of 4), entries at 26 (2 words),
  // values at 30 (2 words).
  SfntWriter body;
  // The state size, then the offsets of the class table, state array, entries and values, all
  // counted from the start of the body.
  for (uint16_t v : {4, 10, 18, 26, 30}) body.put16(v);
  body.put16(5);
  body.put16(3);
  for (uint8_t v : {1, 2, 3, 0}) body.put8(v);
  for (uint8_t v : {0, 1, 2, 3, 4, 5, 6, 7}) body.put8(v);
  for (uint16_t v : {0x1234, 0x5678, 0x0010, 0xFFF0}) body.put16(v);
  SfntWriter w;
  w.put32(0x00010000);
  w.put32(1);
  // The length includes the subtable's own 8-byte header: 8 + 34 = 42.
  w.put32(uint32_t(8 + body.size()));
  w.put8(0);
  w.put8(1);
  w.put16(0);
  w.putBytes(body.data(), body.size());
  const Bytes file = bytesOf(w);

  Kern k;
  ASSERT_EQ(parse(file, &k), SFNT_OK);
  KernStateHeader h;
  std::memcpy(&h, k->subtables[0].body, sizeof h);
  EXPECT_EQ(h.stateSize, 4);
  EXPECT_EQ(h.valueTable, 30);
  uint16_t nGlyphs, value;
  // Offset 12 is the second word of the class table at 10, and 32 the second word of the values at
  // 30, so words beyond the header must be in host order too.
  std::memcpy(&nGlyphs, k->subtables[0].body + 12, 2);
  std::memcpy(&value, k->subtables[0].body + 32, 2);
  EXPECT_EQ(nGlyphs, 3);
  EXPECT_EQ(value, 0xFFF0);
  Built b;
  ASSERT_EQ(SfntIntExtKern(k.get(), &b.data, &b.length), SFNT_OK);
  // Unlike format 0, a state table gains no end marker, so the bytes match the source exactly.
  EXPECT_EQ(b.table(), file);
}

TEST(KernTable, SubtableCompareFunctionsOrderByFlagsThenFormat) {
  KernSubtable v0[3] = {};
  const uint8_t flags[3] = {1, 0, 1}, formats[3] = {2, 0, 0};
  for (int i = 0; i < 3; ++i) {
    v0[i].format = formats[i];
    v0[i].coverage = uint16_t(formats[i] << 8 | flags[i]);
  }
  std::qsort(v0, 3, sizeof(KernSubtable), SfntKernSubtableCompareV0);
  EXPECT_EQ((std::vector<int>{v0[0].coverage, v0[1].coverage, v0[2].coverage}),
            (std::vector<int>{0x0000, 0x0001, 0x0201}));

  // Flags 0x80 with format 0 against flags 0 with format 3: the flags decide first, so the higher
  // format sorts to the front.
  KernSubtable v1[2] = {};
  v1[0].coverage = 0x8000;  // flags in the high byte
  v1[1].coverage = 0x0003;
  v1[1].format = 3;
  std::qsort(v1, 2, sizeof(KernSubtable), SfntKernSubtableCompareV1);
  EXPECT_EQ(v1[0].format, 3);

  // Left glyph first, then right: the order becomes (1, 3), (1, 9), (2, 1).
  KernPair pairs[3] = {{2, 1, 0}, {1, 9, 0}, {1, 3, 0}};
  std::qsort(pairs, 3, sizeof(KernPair), SfntKernPairCompare);
  EXPECT_EQ(pairs[0].right, 3);
  EXPECT_EQ(pairs[2].left, 2);
}

TEST(KernTable, BrokenTablesAreRefusedWithoutReadingPastTheirEnd) {
  auto v1Header = [](uint32_t n) {
    SfntWriter w;
    w.put32(0x00010000);
    w.put32(n);
    return w;
  };
  std::vector<std::pair<const char*, Bytes>> cases;
  cases.push_back({"empty", {}});
  cases.push_back({"short header", {0, 0, 0}});
  cases.push_back({"version 2", {0, 2, 0, 0}});
  {
    // At 8 bytes of header each, this many subtables would need 2 GiB, while the table ends right
    // after the count.
    SfntWriter w = v1Header(0x10000000);
    cases.push_back({"subtable count beyond the table", bytesOf(w)});
  }
  {
    SfntWriter w;
    w.put16(0);
    w.put16(1);
    // 44 is the correct length for five pairs, so the byte removed below is the only reason to
    // refuse.
    putV0Pairs(w, 5, 44);
    Bytes b = bytesOf(w);
    b.resize(b.size() - 1);
    cases.push_back({"last pair cut off", b});
  }
  {
    SfntWriter w = v1Header(1);
    w.put32(400);
    w.put8(0);
    w.put8(2);
    w.put16(0);
    cases.push_back({"subtable length past the end", bytesOf(w)});
  }
  {
    SfntWriter w = v1Header(1);
    // Taking the 8-byte header from a length of 4 would give a negative body size, or a huge one
    // in unsigned arithmetic.
    w.put32(4);
    w.put8(0);
    w.put8(2);
    w.put16(0);
    cases.push_back({"subtable length below its header", bytesOf(w)});
  }
  {
    SfntWriter w = v1Header(1);
    w.put32(8 + 14);
    w.put8(0);
    w.put8(1);
    w.put16(0);
    // The class table at 10 still fits its two words, so the count itself can be read; its 40
    // bytes would run from 14 to 54. The other offsets point at the end of the body.
    for (uint16_t v : {2, 10, 14, 14, 14}) w.put16(v);
    w.put16(0);
    w.put16(40);  // 40 class bytes in a 14-byte body
    cases.push_back({"state table class bytes past the body", bytesOf(w)});
  }
  for (const auto& [what, bytes] : cases) {
    KernTable* out = nullptr;
    EXPECT_EQ(SfntExtIntKern(bytes.data(), &out, uint32_t(bytes.size())), SFNT_ERR_BAD_DATA) << what;
    EXPECT_EQ(out, nullptr) << what;
  }

  // The builder must refuse an unknown version even with no subtables to write, and leave the
  // output pointer null.
  KernTable v2{2, 0, 0, nullptr};
  Built b;
  EXPECT_EQ(SfntIntExtKern(&v2, &b.data, &b.length), SFNT_ERR_BAD_DATA);
  EXPECT_EQ(b.data, nullptr);
}

TEST(KernTable, FailedAllocationsLeaveNoTable) {
  SfntWriter w;
  w.put16(0);
  w.put16(2);
  putV0Pairs(w, 3, 32);
  putV0Pairs(w, 2, 26);
  const Bytes file = bytesOf(w);
  // Starting as out of memory enters the loop. Each pass allows one more allocation, so the parse
  // fails at each of its allocations in turn until one pass succeeds; the cap of 10 stops a parse
  // that never does.
  SfntStatus status = SFNT_ERR_NO_MEMORY;
  for (int n = 0; status == SFNT_ERR_NO_MEMORY && n < 10; ++n) {
    g_allocationsLeft = n;
    SfntSetAllocHook(failingAlloc);
    KernTable* out = nullptr;
    status = SfntExtIntKern(file.data(), &out, uint32_t(file.size()));
    // The hook is removed before anything else runs, so only the parse sees failing allocations.
    SfntSetAllocHook(nullptr);
    if (status == SFNT_ERR_NO_MEMORY) {
      EXPECT_EQ(out, nullptr);
    }
    // Releases the table of the successful pass; after a failed one it is called with a null
    // pointer.
    SfntFreeKern(&out);
  }
  EXPECT_EQ(status, SFNT_OK);
}

TEST(KernTable, InstalledFontsMatchFontToolsAndBuildBack) {
  std::vector<std::string> args;
  std::vector<Bytes> tables;
  for (const auto& path : quilltest::codecOracleFonts()) {
    std::vector<Bytes> found = quilltest::tablesOf(path, SFNT_TAG('k', 'e', 'r', 'n'));
    for (uint32_t i = 0; i < found.size(); ++i) {
      Bytes& table = found[i];
      if (table.empty()) continue;
      // Three arguments per table, added only when a table is kept, so args[3 * i], tables[i] and
      // line i of the oracle describe the same font.
      args.insert(args.end(), {path, std::to_string(i), "-"});
      tables.push_back(std::move(table));
    }
  }
  // Without this floor, a machine lacking the fonts would pass with nothing compared.
  ASSERT_GE(tables.size(), 12u) << "the fonts of fonts-dejavu-core and fonts-liberation2 carry kern tables";
  const std::vector<std::string> expected = runOracle(args);
  // Must hold before the loop, which indexes both vectors with the same i.
  ASSERT_EQ(expected.size(), tables.size());
  for (size_t i = 0; i < tables.size(); ++i) {
    const std::string& font = args[3 * i];
    Kern k;
    ASSERT_EQ(parse(tables[i], &k), SFNT_OK) << font;
    EXPECT_EQ(view(k.get()), expected[i]) << font;
    Built b;
    ASSERT_EQ(SfntIntExtKern(k.get(), &b.data, &b.length), SFNT_OK) << font;
    // Byte equality covers what the view leaves out, such as lengths and search fields.
    EXPECT_EQ(b.table(), tables[i]) << font;
  }
}

}  // namespace kern_test
