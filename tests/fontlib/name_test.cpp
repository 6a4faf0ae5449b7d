// The name table codec: format and bounds checks, the Unicode rule, record
// order on building, 16-bit offset limits, record search, merging a pasted
// table, the record-array description, failing allocations, and every
// installed font's name table against fontTools.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fontlib/basics.h"
#include "fontlib/name.h"
#include "fontlib/owner.h"
#include "fontlib/reader.h"
#include "tests/support/testsupport.h"

namespace name_test {

namespace {

using Bytes = std::vector<uint8_t>;

using Name = SfntOwner<NameTable, SfntFreeName>;

using Built = quilltest::BuiltTable;

// The text goes into the table untouched, so a test that wants a Unicode string has to spell out
// its big-endian bytes itself, as std::string("\0B", 2) does for a single letter. No terminator is
// written; the record's length is text.size().
struct Rec {
  uint16_t platform, encoding, language, nameID;
  std::string text;  // the file's bytes
};

// A format 0 table with the records' strings stored in record order.
Bytes nameTable(const std::vector<Rec>& recs, uint16_t format = 0) {
  SfntWriter w;
  w.put16(format);
  w.put16(uint16_t(recs.size()));
  // The strings start right after the record array: 6 header bytes plus 12 per record, so two
  // records put them at byte 30.
  w.put16(uint16_t(6 + 12 * recs.size()));
  uint32_t offset = 0;
  for (const auto& r : recs) {
    // The six fields of a record take 2 bytes each, which puts the length at byte 8 of a record
    // and the offset at byte 10. Tests that patch or read a single field count from these
    // positions. The casts cut larger values to 16 bits, so this helper cannot describe a string
    // that starts past 0xFFFF.
    for (uint16_t v : {r.platform, r.encoding, r.language, r.nameID, uint16_t(r.text.size()), uint16_t(offset)})
      w.put16(v);
    offset += uint32_t(r.text.size());
  }
  // Strings follow in the same order in which the offsets were summed. Nothing is shared, so two
  // equal texts are stored twice.
  for (const auto& r : recs) w.putBytes(r.text.data(), r.text.size());
  return Bytes(w.data(), w.data() + w.size());
}

SfntStatus parse(const Bytes& b, Name* n) { return SfntExtIntName(b.data(), n->out(), uint32_t(b.size())); }

// Goes by the stored length, so zero bytes inside a string survive. The bytes are those held in
// memory: for a record that NameTableIsUnicode accepts they are host-order units, not file order,
// which is why view() converts on its own.
std::string stringOf(const NameRecord& r) { return std::string(reinterpret_cast<const char*>(r.nameString), r.length); }

// The IDs of every record, in array order.
std::vector<std::vector<int>> ids(const NameTable* t) {
  std::vector<std::vector<int>> out;
  for (int i = 0; i < t->numberOfRecords; ++i) {
    const NameRecord& r = t->records[i];
    out.push_back({r.platformID, r.encodingID, r.languageID, r.nameID});
  }
  return out;
}

// ---- table bytes of installed fonts --------------------------------------------------

// fontTools' records of name tables, one line of compact JSON per table, for
// (font path, font index, file of table bytes or "-" for the font's own
// table) triples after a first argument "asis" (table order) or "sorted"
// (ordered by the four IDs, stable).
const char* kOracle = R"PY(
import sys, json
from fontTools.ttLib import TTFont, newTable
args = sys.argv[2:]
for i in range(0, len(args), 3):
    font = TTFont(args[i], fontNumber=int(args[i + 1]), lazy=True)
    data = font.reader['name'] if args[i + 2] == '-' else open(args[i + 2], 'rb').read()
    t = newTable('name')
    t.decompile(data, font)
    records = [[r.platformID, r.platEncID, r.langID, r.nameID,
                (r.string if isinstance(r.string, bytes) else r.toBytes()).hex()] for r in t.names]
    if sys.argv[1] == 'sorted':
        records.sort(key=lambda r: r[:4])
    print(json.dumps(records, separators=(',', ':')))
)PY";

std::vector<std::string> runOracle(const char* order, const std::vector<std::string>& args) {
  // The script takes the order from its first argument and reads the rest in threes, so the order
  // has to stand in front of the triples.
  std::vector<std::string> all = {order};
  all.insert(all.end(), args.begin(), args.end());
  int exitCode = -1;
  const std::string out = quilltest::runPython(kOracle, all, &exitCode);
  // EXPECT rather than ASSERT, because ASSERT can only return from a void function. After a failed
  // script the callers still notice missing lines when they compare the line count with their own.
  EXPECT_EQ(exitCode, 0);
  std::vector<std::string> lines;
  // Only text closed by a newline counts as a line. "[]\n[]\n" gives two entries and no empty
  // third one, which matches one print call per table.
  for (size_t at = 0, end; (end = out.find('\n', at)) != std::string::npos; at = end + 1)
    lines.push_back(out.substr(at, end - at));
  return lines;
}

// The same records from a parsed table, strings back in file byte order.
std::string view(const NameTable* t) {
  // Written without blanks, as the script's compact separators do, so that a table can be compared
  // with fontTools' line as plain text.
  std::string s = "[";
  for (int i = 0; i < t->numberOfRecords; ++i) {
    const NameRecord& r = t->records[i];
    std::string bytes(reinterpret_cast<const char*>(r.nameString), r.length);
    if (NameTableIsUnicode(r.platformID, r.encodingID, r.languageID))
      for (size_t k = 0; k + 1 < bytes.size(); k += 2) {
        uint16_t unit;
        // memcpy reads the unit in host order without asking for alignment. Writing the high byte
        // first then restores file order on any host: 0x0041 becomes 00 41. The loop stops before
        // an unpaired last byte, so in a 5-byte string byte 4 stays as it is.
        std::memcpy(&unit, r.nameString + k, 2);
        bytes[k] = char(unit >> 8);
        bytes[k + 1] = char(unit & 0xFF);
      }
    std::string hex;
    // The unsigned type matters: a byte such as 0xE9 held in a signed char would be negative, and
    // c >> 4 would index in front of the digits.
    for (unsigned char c : bytes) {
      const char* digits = "0123456789abcdef";
      hex += digits[c >> 4];
      hex += digits[c & 15];
    }
    s += std::string(i ? "," : "") + "[" + std::to_string(r.platformID) + "," + std::to_string(r.encodingID) + "," +
         std::to_string(r.languageID) + "," + std::to_string(r.nameID) + ",\"" + hex + "\"]";
  }
  return s + "]";
}

// Countdown for failingAlloc. A negative value means no limit and 0 means every request fails.
// With 2, two requests succeed and all later ones fail until a test sets the counter again.
int g_allocationsLeft = -1;
// The hook is handed nothing but the size, so the countdown has to live in a global. It stops at 0
// instead of going negative, which would lift the limit again.
void* failingAlloc(size_t size) {
  if (g_allocationsLeft == 0) return nullptr;
  if (g_allocationsLeft > 0) --g_allocationsLeft;
  return std::malloc(size);
}

}  // namespace

TEST(NameTable, OnlyFormat0WithinItsBytesIsRead) {
  Bytes stringPastEnd = nameTable({{3, 1, 0x409, 1, "abcd"}});
  // The table shrinks from 22 bytes to 21 while its record still claims 4 string bytes from byte
  // 18 on.
  stringPastEnd.pop_back();
  Bytes recordsPastEnd = nameTable({{3, 1, 0x409, 1, ""}, {3, 1, 0x409, 2, ""}});
  // Two records need 6 + 24 = 30 bytes; 20 bytes end 2 bytes into the second one. Both strings are
  // empty, so only the check of the record array can refuse this table.
  recordsPastEnd.resize(20);
  Bytes farOffset = nameTable({{1, 0, 0, 1, "ab"}});
  // Byte 17 is 6 + 11, the low byte of the first record's offset field. The string would then
  // start at 18 + 0xF0 = 258 in a table of 20 bytes.
  farOffset[17] = 0xF0;  // record offset 0xF0 past the strings
  // The two statuses are told apart on purpose: zero bytes count as a wrong format, while a header
  // that starts with format 0 but breaks off is bad data.
  const struct {
    const char* what;
    Bytes bytes;
    SfntStatus status;
  } cases[] = {
      {"format 1", nameTable({{3, 1, 0x409, 1, "ab"}}, 1), SFNT_ERR_NAME_FORMAT},
      {"no bytes", {}, SFNT_ERR_NAME_FORMAT},
      {"header cut", {0, 0, 0, 1}, SFNT_ERR_BAD_DATA},
      {"last string cut", stringPastEnd, SFNT_ERR_BAD_DATA},
      {"records cut", recordsPastEnd, SFNT_ERR_BAD_DATA},
      {"string offset past the end", farOffset, SFNT_ERR_BAD_DATA},
  };
  for (const auto& c : cases) {
    // Starts as null so that the second check shows that a refused table hands nothing to the
    // caller.
    NameTable* out = nullptr;
    EXPECT_EQ(SfntExtIntName(c.bytes.data(), &out, uint32_t(c.bytes.size())), c.status) << c.what;
    EXPECT_EQ(out, nullptr) << c.what;
  }
}

TEST(NameTable, UnicodeStringsAreHeldInHostOrderAndWrittenBack) {
  // On platform 0 the encoding makes no difference, even an unlisted one such as 99. On platform 3
  // it decides: 1 and 10 are Unicode, 0 and 2 are not.
  const struct {
    int platform, encoding;
    bool unicode;
  } rules[] = {{0, 3, true}, {0, 99, true}, {3, 1, true}, {3, 10, true}, {3, 0, false}, {3, 2, false},
               {1, 0, false}, {2, 1, false}};
  for (const auto& r : rules)
    EXPECT_EQ(NameTableIsUnicode(r.platform, r.encoding, 0x409), r.unicode) << r.platform << "/" << r.encoding;

  // The length has to be given, since the literal starts with a zero byte and would otherwise give
  // an empty string. Five bytes make two whole units and one byte left over.
  const std::string odd("\x00\x41\x01\x02\x7F", 5);
  const Bytes table = nameTable({{3, 1, 0x409, 1, odd}, {3, 0, 0x409, 1, "\x12\x34"}});
  Name n;
  ASSERT_EQ(parse(table, &n), SFNT_OK);
  // The units are copied out because nameString is a byte pointer. File bytes 00 41 01 02 must
  // read as 0x0041 and 0x0102 whatever the host's byte order, and the fifth byte has no partner to
  // be swapped with.
  uint16_t units[2];
  std::memcpy(units, n->records[0].nameString, 4);
  EXPECT_EQ(units[0], 0x0041);
  EXPECT_EQ(units[1], 0x0102);
  EXPECT_EQ(n->records[0].nameString[4], 0x7F);
  EXPECT_EQ(stringOf(n->records[1]), "\x12\x34");  // symbol encoding: bytes as stored
  Built b;
  ASSERT_EQ(SfntIntExtName(n.get(), &b.data, &b.length), SFNT_OK);
  // Sorted: (3,0,...) comes first, so compare the strings rather than the layout.
  Name again;
  ASSERT_EQ(parse(b.table(), &again), SFNT_OK);
  EXPECT_EQ(ids(again.get()), (std::vector<std::vector<int>>{{3, 0, 0x409, 1}, {3, 1, 0x409, 1}}));
  // The strings start at 6 + 2 * 12 = 30. After sorting, the 2-byte symbol string comes first and
  // the 5-byte Unicode string follows at 32, with its units big-endian again.
  EXPECT_EQ(Bytes(b.data + 30, b.data + 37), (Bytes{0x12, 0x34, 0x00, 0x41, 0x01, 0x02, 0x7F}));
}

TEST(NameTable, BuildingOrdersRecordsStablyWithoutMovingThem) {
  Name n;
  ASSERT_EQ(parse(nameTable({{3, 1, 1033, 2, "B"}, {1, 0, 0, 1, "mac"}, {3, 1, 1033, 1, "F"}, {1, 0, 0, 1, "dup"}}),
                  &n),
            SFNT_OK);
  Built b;
  ASSERT_EQ(SfntIntExtName(n.get(), &b.data, &b.length), SFNT_OK);
  // Building sorts only what it writes. The table in memory must still list its records in the
  // order they were parsed.
  EXPECT_EQ(ids(n.get()), (std::vector<std::vector<int>>{{3, 1, 1033, 2}, {1, 0, 0, 1}, {3, 1, 1033, 1}, {1, 0, 0, 1}}));
  // "mac" and "dup" share all four IDs, so their order in the output shows that ties keep the
  // order of the input. The strings have to follow the sorted records too, because the whole table
  // is compared.
  const Bytes expected = nameTable({{1, 0, 0, 1, "mac"}, {1, 0, 0, 1, "dup"}, {3, 1, 1033, 1, "F"}, {3, 1, 1033, 2, "B"}});
  // The Unicode records' single bytes are odd-length strings kept as they are.
  EXPECT_EQ(b.table(), expected);
}

TEST(NameTable, OffsetsPast16BitsAreRefused) {
  // Two 40000-byte strings: the second starts at 40000, still writable;
  // a third would start past 0xFFFF.
  std::vector<Rec> recs = {{1, 0, 0, 1, std::string(40000, 'a')}, {1, 0, 0, 2, std::string(40000, 'b')}};
  Name two;
  ASSERT_EQ(parse(nameTable(recs), &two), SFNT_OK);
  Built ok;
  ASSERT_EQ(SfntIntExtName(two.get(), &ok.data, &ok.length), SFNT_OK);
  EXPECT_EQ(ok.length, 6u + 24 + 80000);
  // Skips the header (6), the first record (12) and ten bytes of the second record to reach its
  // offset field.
  EXPECT_EQ(SfntGetUShort(ok.data + 6 + 12 + 10), 40000);

  // The third record is added in memory because nameTable() could not express it: its offset of
  // 80000 would be cut to 14464, and the table would describe another string instead of
  // overflowing.
  Name three;
  ASSERT_EQ(parse(nameTable(recs), &three), SFNT_OK);
  // After a successful realloc the old array is gone, so the table must get the new pointer at
  // once. The added string comes from calloc, so the table can release it like the strings it
  // parsed.
  NameRecord* grown = static_cast<NameRecord*>(std::realloc(three->records, 3 * sizeof(NameRecord)));
  ASSERT_NE(grown, nullptr);
  three->records = grown;
  grown[2] = NameRecord{1, 0, 0, 3, 1, static_cast<uint8_t*>(std::calloc(1, 1))};
  // Raised only once the third entry is filled in, so that the count never covers an uninitialized
  // record.
  three->numberOfRecords = 3;
  Built refused;
  EXPECT_EQ(SfntIntExtName(three.get(), &refused.data, &refused.length), SFNT_ERR_OFFSET_OVERFLOW);
  EXPECT_EQ(refused.data, nullptr);
}

TEST(NameTable, FindRecordMatchesWildcards) {
  Name n;
  ASSERT_EQ(parse(nameTable({{1, 0, 0, 1, "a"}, {3, 1, 0x409, 1, "bb"}, {3, 1, 0x409, 4, "cc"}}), &n), SFNT_OK);
  // The second argument is the number of matches to skip, followed by platform, encoding, language
  // and name ID, where -1 matches anything. The result is an index into the records, not the
  // number of the match.
  EXPECT_EQ(NameTableFindRecord(n.get(), 0, -1, -1, -1, -1), 0);
  EXPECT_EQ(NameTableFindRecord(n.get(), 1, -1, -1, -1, -1), 1);
  EXPECT_EQ(NameTableFindRecord(n.get(), 0, 3, -1, -1, 4), 2);
  EXPECT_EQ(NameTableFindRecord(n.get(), 0, 3, 1, 0x409, 1), 1);
  // Name ID 1 occurs at indices 0 and 1 only, so there is no third match to return.
  EXPECT_EQ(NameTableFindRecord(n.get(), 2, -1, -1, -1, 1), -1);
  EXPECT_EQ(NameTableFindRecord(n.get(), 3, -1, -1, -1, -1), -1);
  EXPECT_EQ(NameTableFindRecord(n.get(), -1, -1, -1, -1, -1), -1);
  EXPECT_EQ(NameTableFindRecord(nullptr, 0, -1, -1, -1, -1), -1);
}

TEST(NameTable, MergeReplacesTheFontsRecordsOfEveryPastedNameId) {
  // The font's records are out of order on purpose, so the expected lists below also show that the
  // merge call sorts.
  const Bytes font = nameTable({{3, 1, 0x409, 4, "old4"}, {3, 1, 0x409, 2, "old2"}, {1, 0, 0, 1, "old1"}});
  const Bytes pasted = nameTable({{3, 1, 0x409, 3, "new3"}, {1, 0, 0, 2, "new2"}});

  Name merged;
  ASSERT_EQ(parse(font, &merged), SFNT_OK);
  ASSERT_EQ(NameTableMergeExtInt(pasted.data(), uint32_t(pasted.size()), merged.get(), 1), SFNT_OK);
  // The name ID alone decides what is replaced: the pasted Macintosh record with ID 2 removes the
  // font's Windows record with ID 2. IDs 1 and 4 do not occur in the pasted table and stay.
  EXPECT_EQ(ids(merged.get()), (std::vector<std::vector<int>>{{1, 0, 0, 1}, {1, 0, 0, 2}, {3, 1, 0x409, 3}, {3, 1, 0x409, 4}}));
  EXPECT_EQ(stringOf(merged->records[1]), "new2");
  EXPECT_EQ(stringOf(merged->records[0]), "old1");

  // Mode 0 is refused and mode 2 succeeds, but neither takes over a pasted record. In both cases
  // the font's own records still end up sorted, from 4, 2, 1 to 1, 2, 4.
  const struct {
    int mode;
    SfntStatus status;
  } unmerged[] = {{0, SFNT_ERR_BAD_DATA}, {2, SFNT_OK}};
  for (const auto& c : unmerged) {
    Name n;
    ASSERT_EQ(parse(font, &n), SFNT_OK);
    EXPECT_EQ(NameTableMergeExtInt(pasted.data(), uint32_t(pasted.size()), n.get(), c.mode), c.status) << c.mode;
    EXPECT_EQ(ids(n.get()), (std::vector<std::vector<int>>{{1, 0, 0, 1}, {3, 1, 0x409, 2}, {3, 1, 0x409, 4}})) << c.mode;
  }

  Name n;
  ASSERT_EQ(parse(font, &n), SFNT_OK);
  // The pasted bytes have to parse before the font is touched. A format 1 table therefore leaves
  // all three records, and the same table serves for the next merge.
  const Bytes bad = nameTable({{1, 0, 0, 1, "x"}}, 1);
  EXPECT_EQ(NameTableMergeExtInt(bad.data(), uint32_t(bad.size()), n.get(), 1), SFNT_ERR_NAME_FORMAT);
  EXPECT_EQ(n->numberOfRecords, 3);
  // Every record of the font replaced.
  const Bytes all = nameTable({{3, 1, 0x409, 1, "n1"}, {3, 1, 0x409, 2, "n2"}, {3, 1, 0x409, 4, "n4"}});
  ASSERT_EQ(NameTableMergeExtInt(all.data(), uint32_t(all.size()), n.get(), 1), SFNT_OK);
  EXPECT_EQ(ids(n.get()), (std::vector<std::vector<int>>{{3, 1, 0x409, 1}, {3, 1, 0x409, 2}, {3, 1, 0x409, 4}}));
}

TEST(NameTable, RecordListWorksAsARecordArray) {
  Name src, dst;
  ASSERT_EQ(parse(nameTable({{1, 0, 0, 1, "abc"}, {3, 1, 0x409, 2, std::string("\0B", 2)}}), &src), SFNT_OK);
  ASSERT_EQ(parse(nameTable({{1, 0, 0, 5, "zz"}}), &dst), SFNT_OK);
  uint32_t size = 0;
  // With no destination the call only reports the size needed. The second call fills a buffer of
  // that size from the same range, records 0 and 1.
  ASSERT_EQ(RecArrayChildCopyRange(nullptr, &size, src.get(), 0, NameTableRecordAccessor, 0, 2), RECARRAY_OK);
  std::vector<uint8_t> clip(size);
  ASSERT_EQ(RecArrayChildCopyRange(clip.data(), &size, src.get(), 0, NameTableRecordAccessor, 0, 2), RECARRAY_OK);
  ASSERT_EQ(RecArrayChildPaste(dst.get(), 0, NameTableRecordAccessor, clip.data(), &size, 0), RECARRAY_OK);
  ASSERT_EQ(dst->numberOfRecords, 3);
  EXPECT_EQ(stringOf(dst->records[0]), "abc");
  // The paste must give the new record a string of its own. If both tables pointed at one block,
  // freeing the second table would free it again.
  EXPECT_NE(dst->records[0].nameString, src->records[0].nameString);
  // Through this accessor a record's string is itself an array of bytes, so its count is the
  // string length.
  EXPECT_EQ(RecArrayChildCount(&dst->records[0], 0, NameRecordStringAccessor), 3u);
  // Pasting at 0 left the name IDs in the order 1, 2, 5. The record with ID 5 is on platform 1 and
  // has to move in front of the platform 3 record, and the result 1 is expected for that.
  EXPECT_EQ(RecArrayChildSort(dst.get(), 0, NameTableRecordAccessor), 1);
  EXPECT_EQ(ids(dst.get()), (std::vector<std::vector<int>>{{1, 0, 0, 1}, {1, 0, 0, 5}, {3, 1, 0x409, 2}}));

  // Replaces the whole list with a single default record, an empty string with name ID 0, rather
  // than adding to the three present.
  ASSERT_EQ(RecArrayChildCreateInitial(dst.get(), 0, NameTableRecordAccessor), RECARRAY_OK);
  EXPECT_EQ(ids(dst.get()), (std::vector<std::vector<int>>{{3, 1, 0x409, 0}}));
  EXPECT_EQ(dst->records[0].length, 0);

  // 0x10000 is one more than a 16-bit count or length can hold, so both accessors must refuse to
  // store it. Parent index 1 is refused even for reading, and the table keeps its one record.
  RecArray tooMany{};
  RecArraySet(0x10000, nullptr, sizeof(NameRecord), nullptr, nullptr, nullptr, &tooMany);
  EXPECT_EQ(NameTableRecordAccessor(dst.get(), 0, &tooMany, RECARRAY_STORE), nullptr);
  EXPECT_EQ(NameRecordStringAccessor(&dst->records[0], 0, &tooMany, RECARRAY_STORE), nullptr);
  EXPECT_EQ(NameTableRecordAccessor(dst.get(), 1, &tooMany, RECARRAY_GET), nullptr);
  EXPECT_EQ(dst->numberOfRecords, 1);
}

TEST(NameTable, FailedAllocationsLeaveNoTable) {
  const Bytes table = nameTable({{1, 0, 0, 1, "a"}, {3, 1, 0x409, 1, std::string("\0a", 2)}});
  SfntStatus status = SFNT_ERR_NO_MEMORY;
  // Each round allows one allocation more than the last, so every allocation of the parse gets its
  // turn to fail. The limit of 10 ends the loop if the parse never succeeds, and the check after
  // it then fails.
  for (int n = 0; status == SFNT_ERR_NO_MEMORY && n < 10; ++n) {
    g_allocationsLeft = n;
    SfntSetAllocHook(failingAlloc);
    NameTable* out = nullptr;
    status = SfntExtIntName(table.data(), &out, uint32_t(table.size()));
    // The hook comes off before anything else runs, so the limit applies to the parse alone.
    SfntSetAllocHook(nullptr);
    if (status == SFNT_ERR_NO_MEMORY) {
      EXPECT_EQ(out, nullptr);
    }
    // Also runs after failed rounds, where out is still null.
    SfntFreeName(&out);
  }
  EXPECT_EQ(status, SFNT_OK);
}

TEST(NameTable, MergeThatRunsOutOfMemoryLeavesAUsableTable) {
  // Both tables are parsed before the hook is set, so only the merge itself can run out of memory.
  Name font, pasted;
  ASSERT_EQ(parse(nameTable({{3, 1, 0x409, 4, "old4"}, {3, 1, 0x409, 2, "old2"}, {1, 0, 0, 1, "old1"}}), &font),
            SFNT_OK);
  ASSERT_EQ(parse(nameTable({{1, 0, 0, 2, "new2"}}), &pasted), SFNT_OK);
  g_allocationsLeft = 0;  // the shrink after dropping the old nameID 2 fails
  SfntSetAllocHook(failingAlloc);
  const SfntStatus status = NameTableMergeIntInt(pasted.get(), font.get(), 1);
  SfntSetAllocHook(nullptr);
  EXPECT_EQ(status, SFNT_ERR_NO_MEMORY);
  // The dropped record stays as an empty entry; the others keep their strings.
  ASSERT_EQ(font->numberOfRecords, 3);
  int empty = 0;
  for (int i = 0; i < 3; ++i) {
    const NameRecord& r = font->records[i];
    if (r.length == 0 && r.nameString == nullptr) ++empty;
    else EXPECT_NE(stringOf(r), "old2");
  }
  EXPECT_EQ(empty, 1);
  // A record with no string pointer and length 0 must still be accepted by the builder, or a
  // failed merge would leave a font that cannot be saved.
  Built b;
  EXPECT_EQ(SfntIntExtName(font.get(), &b.data, &b.length), SFNT_OK);
}

TEST(NameTable, InstalledFontsMatchFontToolsAndBuildBack) {
  std::vector<std::string> args;
  std::vector<Bytes> tables;
  for (const auto& path : quilltest::codecOracleFonts()) {
    // A collection gives one table per font. The position in this list doubles as the font number
    // passed to fontTools.
    std::vector<Bytes> found = quilltest::tablesOf(path, SFNT_TAG('n', 'a', 'm', 'e'));
    for (uint32_t i = 0; i < found.size(); ++i) {
      Bytes& table = found[i];
      ASSERT_FALSE(table.empty()) << path;
      // Three arguments go in per table, so args[3 * i] is the path and args[3 * i + 1] the font
      // index of tables[i].
      args.insert(args.end(), {path, std::to_string(i), "-"});
      tables.push_back(std::move(table));
    }
  }
  // Without a lower bound the test would pass on a machine where hardly any fonts were found.
  ASSERT_GE(tables.size(), 100u);
  const std::vector<std::string> expected = runOracle("asis", args);
  ASSERT_EQ(expected.size(), tables.size());

  // Built tables that differ from the font's bytes (the builder orders the
  // records and gives every record its own string) go back to fontTools,
  // which must read the same records from them, in order.
  quilltest::TempDir dir;
  std::vector<std::string> original, rebuilt;
  for (size_t i = 0; i < tables.size(); ++i) {
    const std::string& font = args[3 * i];
    Name n;
    ASSERT_EQ(parse(tables[i], &n), SFNT_OK) << font;
    EXPECT_EQ(view(n.get()), expected[i]) << font << " #" << args[3 * i + 1];
    Built b;
    ASSERT_EQ(SfntIntExtName(n.get(), &b.data, &b.length), SFNT_OK) << font;
    // The same bytes need no second look, since their records were compared with fontTools just
    // above.
    if (b.table() == tables[i]) continue;
    const std::string file = dir.file("name" + std::to_string(i));
    ASSERT_TRUE(quilltest::writeFile(file, b.table()));
    // Both lists grow together, so entry k of one run belongs to entry k of the other. "-" makes
    // the script read the font's own table, the file name the rebuilt one.
    original.insert(original.end(), {font, args[3 * i + 1], "-"});
    rebuilt.insert(rebuilt.end(), {font, args[3 * i + 1], file});
  }
  if (rebuilt.empty()) return;
  // The font's records are sorted by the script, with the same stable order as the builder's. The
  // rebuilt table is read as it stands, so a wrong order in it shows up as a difference.
  const std::vector<std::string> sortedOriginal = runOracle("sorted", original);
  const std::vector<std::string> fromBuilt = runOracle("asis", rebuilt);
  ASSERT_EQ(fromBuilt.size(), sortedOriginal.size());
  for (size_t k = 0; k < fromBuilt.size(); ++k) EXPECT_EQ(fromBuilt[k], sortedOriginal[k]) << rebuilt[3 * k];
}

}  // namespace name_test
