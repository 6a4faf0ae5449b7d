// Character layout files written by the tests: markers, header keys, field
// parsing by key type, lookups, counts, the text dump, lines of any length
// and failed allocations.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fontlib/basics.h"
#include "fontlib/chafile.h"
#include "fontlib/owner.h"
#include "tests/support/testsupport.h"

namespace chafile_test {

namespace {

// A table read from a file written with the given text; freed on scope exit.
struct ChaFile {
  quilltest::TempDir dir;
  std::string path;
  // Initialised in the constructor before the read, so that cleanup on scope exit also works after
  // a read that failed.
  SfntHeld<CharLayoutTable, CharLayoutFree> table;
  // Result of CharLayoutRead. The constructor asserts nothing, so tests of broken files can look
  // at the status themselves.
  int status;
  explicit ChaFile(const std::string& text, const char* name = "layout.cha") {
    path = dir.file(name);
    quilltest::writeFile(path, std::vector<uint8_t>(text.begin(), text.end()));
    CharLayoutInit(table.get());
    status = CharLayoutRead(path.c_str(), table.get());
  }
  // T has to match how the key stores its values: int32_t, int16_t or const char*. The cast is
  // unchecked, the key must have a column, and rows count from 0.
  template <typename T>
  T value(int32_t key, int32_t row) const {
    return static_cast<const T*>(CharLayoutColumnValues(table.get(), key))[row];
  }
  // An empty field is expected as an empty string, not as a null pointer, which std::string could
  // not take.
  std::string text(int32_t key, int32_t row) const { return value<const char*>(key, row); }
};

// Key numbers as the library assigns them to the header names. An absent value reads as -1 for
// GlyInd, UNINum and the 16-bit ANNum, but as INT32_MIN for LSB and YMin, where negative numbers
// are real values.
constexpr int32_t kGlyInd = 19, kUniNum = 11, kPSName = 4, kANNum = 6, kLSB = 28, kYMin = 26;

// Four lines count as rows: those starting with 5, 7, 12 and the second 5. Several tests depend on
// this text, the allocation count of 12 in the last one included, so a new row changes their
// numbers.
const char* kLayout =
    "A layout of four glyphs\n"
    "Version 002.000\n"
    "c Starttable in a comment changes nothing\n"
    "Starttable\n"
    "GlyInd;UNINum;PSName\n"
    "5;x0041;A\n"
    "7;;\n"
    "c 9;x42;B is a comment although it holds ;\n"
    "no semicolon here, skipped\n"
    "  12 ;X20AC ;  Euro  \n"
    "5;-3;Aalt\n"
    "Endtable\n"
    "13;x43;C after the end is ignored\n";

TEST(CharLayoutRead, ReadsHeaderAndRowsBetweenTheMarkers) {
  ChaFile f(kLayout);
  ASSERT_EQ(f.status, CHA_OK);
  EXPECT_EQ(std::string(f.table->pchName), f.path);
  // The stream is closed and cleared once the read is over.
  EXPECT_EQ(f.table->file, nullptr);
  EXPECT_EQ(CharLayoutKeyCount(f.table.get()), 3);
  EXPECT_EQ(CharLayoutEntryCount(f.table.get()), 4);
  EXPECT_EQ(std::string(f.table->pChaColomn[0].name), "GlyInd");
  EXPECT_EQ(f.table->pChaColomn[1].key, kUniNum);

  const int32_t glyInd[] = {5, 7, 12, 5};
  // The empty field gives -1, while -3 is kept as written although the counts and lookups below
  // treat it as no value.
  const int32_t uni[] = {0x41, -1, 0x20AC, -3};
  const char* names[] = {"A", "", "Euro", "Aalt"};
  for (int r = 0; r < 4; ++r) {
    EXPECT_EQ(f.value<int32_t>(kGlyInd, r), glyInd[r]) << r;
    EXPECT_EQ(f.value<int32_t>(kUniNum, r), uni[r]) << r;
    EXPECT_EQ(f.text(kPSName, r), names[r]) << r;
  }

  // Key 0 stands for the row number. It counts as one column with a value in each of the four rows
  // and a maximum of 3, yet has no stored array, so CharLayoutColumnValues gives null for it.
  EXPECT_EQ(CharLayoutFindKey(f.table.get(), "INDEX"), 0);
  EXPECT_EQ(CharLayoutFindKey(f.table.get(), "PSName"), kPSName);
  EXPECT_EQ(CharLayoutFindKey(f.table.get(), "psname"), -1);
  EXPECT_EQ(CharLayoutKeyColumns(f.table.get(), 0), 1);
  EXPECT_EQ(CharLayoutKeyColumns(f.table.get(), kGlyInd), 1);
  EXPECT_EQ(CharLayoutKeyColumns(f.table.get(), kANNum), 0);
  EXPECT_EQ(CharLayoutValueCount(f.table.get(), 0), 4);
  EXPECT_EQ(CharLayoutValueCount(f.table.get(), kUniNum), 2);  // no value and -3 are not counted
  EXPECT_EQ(CharLayoutValueCount(f.table.get(), kPSName), 3);
  EXPECT_EQ(CharLayoutValueCount(f.table.get(), -1), 0);
  EXPECT_EQ(CharLayoutMaxValue(f.table.get(), kGlyInd), 12);
  EXPECT_EQ(CharLayoutMaxValue(f.table.get(), 0), 3);
  EXPECT_EQ(CharLayoutMaxValue(f.table.get(), kPSName), -1);
  EXPECT_EQ(CharLayoutMaxValue(f.table.get(), kANNum), -1);
  EXPECT_EQ(CharLayoutColumnValues(f.table.get(), 0), nullptr);
  EXPECT_EQ(CharLayoutColumnValues(f.table.get(), kANNum), nullptr);
  // The type follows from the key number alone: ANNum and LSB have no column in this file and
  // still report 1 and 2.
  EXPECT_EQ(CharLayoutKeyType(f.table.get(), kANNum), 1);
  EXPECT_EQ(CharLayoutKeyType(f.table.get(), kPSName), 0);
  EXPECT_EQ(CharLayoutKeyType(f.table.get(), CHA_KEY_UNKNOWN), 0);
  EXPECT_EQ(CharLayoutKeyType(f.table.get(), kLSB), 2);

  // The holder frees the same table again on scope exit, so CharLayoutFree has to leave null
  // pointers and zero counts behind.
  CharLayoutFree(f.table.get());
  EXPECT_EQ(f.table->pChaColomn, nullptr);
  EXPECT_EQ(f.table->pchName, nullptr);
  EXPECT_EQ(f.table->sNoOfKeys, 0);
}

TEST(CharLayoutRead, HeaderKeysBlanksAndUnknownNames) {
  ChaFile blanks("Version 002.000\nStarttable\n  GlyInd ;  PSName ;\n1;a\nEndtable\n");
  ASSERT_EQ(blanks.status, CHA_OK);
  ASSERT_EQ(blanks.table->sNoOfKeys, 2);  // the ";" before the line end adds no column
  EXPECT_EQ(blanks.table->pChaColomn[0].key, kGlyInd);
  EXPECT_EQ(blanks.table->pChaColomn[1].key, kPSName);

  ChaFile unknown("Version 002.000\nStarttable\nGlyInd;Foo;Glyind\n1;some text ;x2\nEndtable\n");
  ASSERT_EQ(unknown.status, CHA_OK);
  ASSERT_EQ(unknown.table->sNoOfKeys, 3);
  EXPECT_EQ(unknown.table->pChaColomn[1].key, CHA_KEY_UNKNOWN);
  EXPECT_EQ(std::string(unknown.table->pChaColomn[1].name), "UNKNOWN");
  EXPECT_EQ(unknown.table->pChaColomn[2].key, CHA_KEY_UNKNOWN);  // key names are case-sensitive
  EXPECT_EQ(CharLayoutFindKey(unknown.table.get(), "Foo"), -1);
  EXPECT_EQ(CharLayoutFindKey(unknown.table.get(), "UNKNOWN"), CHA_KEY_UNKNOWN);
  EXPECT_EQ(CharLayoutKeyColumns(unknown.table.get(), CHA_KEY_UNKNOWN), 2);
  EXPECT_EQ(unknown.text(CHA_KEY_UNKNOWN, 0), "some text");  // unknown columns keep text
  // Both unknown columns share one key, and a search by key gives the first, so the second is
  // reached by its column index. Its "x2" stays text and is not read as hexadecimal.
  EXPECT_EQ(std::string(static_cast<char**>(unknown.table->pChaColomn[2].values)[0]), "x2");
}

TEST(CharLayoutRead, FieldsByKeyType) {
  ChaFile f(
      "Version 002.000\nStarttable\nGlyInd;LSB;ANNum;YMin;PSNum\n"
      "abc;none;X1F;-5;70000\n"
      " x10 ; +7 ; 12 ;;-2\n"
      "3\n"  // no ";": skipped
      "4\n;\n"
      "Endtable\n");
  ASSERT_EQ(f.status, CHA_OK);
  ASSERT_EQ(f.table->lNoOfEntries, 3);
  EXPECT_EQ(f.value<int32_t>(kGlyInd, 0), -1);         // no digits
  EXPECT_EQ(f.value<int32_t>(kLSB, 0), INT32_MIN);     // no digits, signed key
  EXPECT_EQ(f.value<int16_t>(kANNum, 0), 31);          // hexadecimal after X
  EXPECT_EQ(f.value<int32_t>(kYMin, 0), -5);
  // 70000 - 65536 leaves 4464.
  EXPECT_EQ(f.value<int16_t>(3, 0), int16_t(70000 & 0xFFFF));  // 16-bit keys keep the low bits
  EXPECT_EQ(f.value<int32_t>(kGlyInd, 1), 16);
  EXPECT_EQ(f.value<int32_t>(kLSB, 1), 7);
  EXPECT_EQ(f.value<int16_t>(kANNum, 1), 12);
  EXPECT_EQ(f.value<int32_t>(kYMin, 1), INT32_MIN);    // empty field
  EXPECT_EQ(f.value<int16_t>(3, 1), -2);
  // ";" alone: every column without value.
  EXPECT_EQ(f.value<int32_t>(kGlyInd, 2), -1);
  EXPECT_EQ(f.value<int32_t>(kLSB, 2), INT32_MIN);
  EXPECT_EQ(f.value<int16_t>(kANNum, 2), -1);
  // Only row 0 has a YMin. The INT32_MIN markers of the other rows are passed over for the maximum
  // as well as for the count.
  EXPECT_EQ(CharLayoutMaxValue(f.table.get(), kYMin), -5);
  EXPECT_EQ(CharLayoutValueCount(f.table.get(), kLSB), 1);
  EXPECT_EQ(CharLayoutValueCount(f.table.get(), kYMin), 1);
}

TEST(CharLayoutRead, MissingMarkersOrFile) {
  struct Case {
    const char* what;
    const char* text;
  };
  // Each text lacks one thing the reader insists on. In "no header" the key line exists, but
  // stands after Endtable where it is not looked at.
  const Case cases[] = {
      {"no version", "Starttable\nGlyInd;PSName\n1;a\nEndtable\n"},
      {"version only in a comment", "c Version 002.000\nStarttable\nGlyInd;PSName\n1;a\nEndtable\n"},
      {"other version", "Version 001.000\nStarttable\nGlyInd;PSName\n1;a\nEndtable\n"},
      {"no Starttable", "Version 002.000\nGlyInd;PSName\n1;a\nEndtable\n"},
      {"no header", "Version 002.000\nStarttable\nEndtable\nGlyInd;PSName\n"},
      {"no Endtable", "Version 002.000\nStarttable\nGlyInd;PSName\n1;a\n"},
      {"empty file", ""},
  };
  for (const Case& c : cases) {
    ChaFile f(c.text);
    EXPECT_EQ(f.status, CHA_ERR_FORMAT) << c.what;
    EXPECT_EQ(f.table->file, nullptr) << c.what;
  }
  // The version line may stand anywhere, also after the table.
  ChaFile late("Starttable\nGlyInd;PSName\n1;a\nEndtable\nVersion 002.000\n");
  EXPECT_EQ(late.status, CHA_OK);

  CharLayoutTable t;
  CharLayoutInit(&t);
  quilltest::TempDir dir;
  const std::string missing = dir.file("missing.cha");
  EXPECT_EQ(CharLayoutRead(missing.c_str(), &t), CHA_ERR_OPEN);
  // The path is stored before the file is opened, so even a failed open leaves memory that
  // CharLayoutFree has to release.
  ASSERT_NE(t.pchName, nullptr);
  EXPECT_EQ(std::string(t.pchName), missing);
  CharLayoutFree(&t);
  EXPECT_EQ(t.pchName, nullptr);
}

TEST(CharLayoutRead, LinesOfAnyLength) {
  const std::string longName(5000, 'n');
  std::string header = "GlyInd";
  for (int i = 0; i < 80; ++i) header += ";UNINum";  // several hundred characters
  header += ";PSName";
  const std::string text = "Version 002.000\r\nStarttable\r\n" + header + "\r\n1" + std::string(80, ';') + ";" +
                           longName + "\r\n2;x41\r\nEndtable\r\n";
  ChaFile f(text);
  ASSERT_EQ(f.status, CHA_OK);
  // GlyInd, 80 times UNINum and PSName make 82 columns; the first row has 81 semicolons to match.
  EXPECT_EQ(f.table->sNoOfKeys, 82);
  EXPECT_EQ(f.table->lNoOfEntries, 2);  // the long row is one row, not several
  EXPECT_EQ(f.text(kPSName, 0), longName);
  // The second row ends after two fields, and the columns it does not reach are filled as if their
  // fields were empty.
  EXPECT_EQ(f.text(kPSName, 1), "");
  EXPECT_EQ(f.value<int32_t>(kGlyInd, 1), 2);
  EXPECT_EQ(f.value<int32_t>(kUniNum, 1), 0x41);
  EXPECT_EQ(CharLayoutKeyColumns(f.table.get(), kUniNum), 80);

  // A header wider than the 16-bit column count is not a layout table.
  ChaFile wide("Version 002.000\nStarttable\n" + std::string(40000, ';') + "\n1\nEndtable\n");
  // 40000 separators go past 32767, the largest value of a signed 16-bit count.
  EXPECT_EQ(wide.status, CHA_ERR_FORMAT);
}

TEST(CharLayoutLookup, FindsValuesUnderAnotherKey) {
  ChaFile f(kLayout);
  ASSERT_EQ(f.status, CHA_OK);
  // Starts at a value no lookup delivers, which shows that the call itself sets the count.
  int16_t found = -1;

  // GlyInd 5 to PSName: rows 0 and 3.
  const char* names[4] = {};
  int32_t five = 5;
  // The result is 0 when the whole table was searched and 1 when the search stopped early. Two
  // matches do not fill four slots, so this one runs to the end.
  EXPECT_EQ(CharLayoutLookup(f.table.get(), kGlyInd, kPSName, &five, &found, names, 4), 0);
  EXPECT_EQ(found, 2);
  EXPECT_STREQ(names[0], "A");
  EXPECT_STREQ(names[1], "Aalt");
  EXPECT_EQ(CharLayoutLookup(f.table.get(), kGlyInd, kPSName, &five, &found, names, 1), 1);  // capacity reached
  EXPECT_EQ(found, 1);

  // PSName to row numbers; text search values are the text itself.
  int32_t rows[4] = {};
  // Number keys take a pointer to the value, text keys the string itself.
  EXPECT_EQ(CharLayoutLookup(f.table.get(), kPSName, 0, "Euro", &found, rows, 4), 0);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(rows[0], 2);

  // Row number to UNINum: row 1 has none.
  int32_t uni[2] = {};
  int32_t row = 2;
  EXPECT_EQ(CharLayoutLookup(f.table.get(), 0, kUniNum, &row, &found, uni, 2), 0);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(uni[0], 0x20AC);
  row = 1;
  EXPECT_EQ(CharLayoutLookup(f.table.get(), 0, kUniNum, &row, &found, uni, 2), 0);
  EXPECT_EQ(found, 0);
  row = 4;  // past the table
  // A row number past the last row is no error: the search completes and finds nothing.
  EXPECT_EQ(CharLayoutLookup(f.table.get(), 0, kUniNum, &row, &found, uni, 2), 0);
  EXPECT_EQ(found, 0);

  // GlyInd 5 to UNINum: -3 is not a value.
  EXPECT_EQ(CharLayoutLookup(f.table.get(), kGlyInd, kUniNum, &five, &found, uni, 2), 0);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(uni[0], 0x41);

  // A key of -1, or no room at all, stops at once.
  found = 9;
  EXPECT_EQ(CharLayoutLookup(f.table.get(), -1, kPSName, &five, &found, names, 4), 1);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(CharLayoutLookup(f.table.get(), kGlyInd, -1, &five, &found, names, 4), 1);
  EXPECT_EQ(CharLayoutLookup(f.table.get(), kGlyInd, kPSName, &five, &found, names, 0), 1);
  EXPECT_EQ(found, 0);
}

TEST(CharLayoutLookup, AnEmptyNameIsPassedOverForTheNextMatch) {
  ChaFile f("Version 002.000\nStarttable\nGlyInd;PSName\n5;\n5;second\nEndtable\n");
  ASSERT_EQ(f.status, CHA_OK);
  const char* name = nullptr;
  int16_t found = -1;
  int32_t five = 5;
  // Row 0 matches but has an empty name, which takes no slot. Row 1 then fills the single slot,
  // hence the result 1.
  EXPECT_EQ(CharLayoutLookup(f.table.get(), kGlyInd, kPSName, &five, &found, &name, 1), 1);
  EXPECT_EQ(found, 1);
  EXPECT_STREQ(name, "second");

  // 16-bit keys search and deliver 16-bit values.
  ChaFile g("Version 002.000\nStarttable\nANNum;QDNum\n3;4\n3;-1\n3;x7\nEndtable\n");
  ASSERT_EQ(g.status, CHA_OK);
  // Search value and output must be int16_t here, as both keys are 16 bits wide; -1 in the second
  // row means no value, which leaves 4 and 7.
  int16_t three = 3, out[4] = {};
  EXPECT_EQ(CharLayoutLookup(g.table.get(), kANNum, 5, &three, &found, out, 4), 0);
  EXPECT_EQ(found, 2);
  EXPECT_EQ(out[0], 4);
  EXPECT_EQ(out[1], 7);
}

TEST(CharLayoutDump, WritesHeaderKeysNamesAndRows) {
  ChaFile f("Version 002.000\nStarttable\nGlyInd;ANNum;PSName\n5;x1F;A\n7;;\nEndtable\n");
  ASSERT_EQ(f.status, CHA_OK);
  const std::string out = f.dir.file("dump.txt");
  ASSERT_EQ(CharLayoutDump(out.c_str(), "Layout", f.table.get()), 0);
  const std::vector<uint8_t> bytes = quilltest::readFile(out);
  // Numbers come out in decimal whatever the file used, x1F as 31. An absent ANNum shows its
  // marker -1, an absent name shows nothing.
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
            "********  Layout  ********\n\n"
            "pchName: " + f.path + "\n"
            "sNoOfKeys: 3\n"
            "lNoOfEntries: 2\n"
            "pChaColomn: \n"
            "19 ; 6 ; 4\n"
            "GlyInd ; ANNum ; PSName\n"
            "5 ; 31 ; A\n"
            "7 ; -1 ; \n");
  EXPECT_EQ(CharLayoutDump(f.dir.file("no/such/folder/dump.txt").c_str(), nullptr, f.table.get()), 1);
}

// Allocations still allowed to succeed; -1 sets no limit.
int gAllocsLeft = -1;
// Once the counter is at 0 it stays there, so after the first failure the later requests fail too.
void* countdownAlloc(size_t size) {
  if (gAllocsLeft == 0) return nullptr;
  if (gAllocsLeft > 0) --gAllocsLeft;
  return std::malloc(size);
}

TEST(CharLayoutRead, EveryFailedAllocationGivesStatusTwoAndFreesCleanly) {
  quilltest::TempDir dir;
  const std::string path = dir.file("layout.cha");
  const std::string text(kLayout);
  quilltest::writeFile(path, std::vector<uint8_t>(text.begin(), text.end()));
  int failures = 0;
  testing::internal::CaptureStderr();
  // Run n lets n allocations through and fails the next. The first run that succeeds ends the
  // loop, so failures equals the number of allocations one read makes; the bound of 100 stops a
  // read that never succeeds.
  for (int n = 0; n < 100; ++n) {
    CharLayoutTable t;
    CharLayoutInit(&t);
    gAllocsLeft = n;
    SfntSetAllocHook(countdownAlloc);
    const int status = CharLayoutRead(path.c_str(), &t);
    SfntSetAllocHook(nullptr);
    EXPECT_EQ(t.file, nullptr);
    // Frees whatever the stopped read had built, before the status decides whether to go on.
    CharLayoutFree(&t);
    if (status == CHA_OK) break;
    EXPECT_EQ(status, CHA_ERR_NO_MEMORY) << n;
    ++failures;
  }
  testing::internal::GetCapturedStderr();
  gAllocsLeft = -1;
  // Path, columns, three names, three value arrays and the four rows' texts.
  EXPECT_EQ(failures, 12);
}

}  // namespace

}  // namespace chafile_test
