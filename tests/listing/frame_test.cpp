// The listing frame and the metric-table listings: the fixture's listing
// against its golden text, the header's path split, the directory, the
// status codes of missing tables and bad data, write errors and the drivers.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "listing/ttdump.h"
#include "tests/listing/listingtest.h"

namespace frame_test {

using namespace listingtest;

namespace {

// The header lines that depend on the clock and on the temporary folder.
std::string masked(const std::string& text) {
  // Copies the text line by line, each line with its newline, and puts fixed words in place of the
  // date and the folder. The Filename line stays as it is, since the fixture always has the same
  // name.
  std::string out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // A last line without a newline runs to the end of the text, so start still reaches
    // text.size() and the loop ends.
    end = end == std::string::npos ? text.size() : end + 1;
    std::string line = text.substr(start, end - start);
    if (line.rfind("   Date:\t", 0) == 0) {
      line = "   Date:\tMASKED\n";
      // The date text ends in its own newline, and the line's newline follows.
      if (end < text.size() && text[end] == '\n') ++end;
      // The masked date is written with its blank line, so "   Date:\t", a date and two newlines
      // become "   Date:\tMASKED" and two newlines, as the golden text has it.
      out += line;
      out += '\n';
      start = end;
      continue;
    }
    if (line.rfind("   Directory:\t", 0) == 0) line = "   Directory:\tMASKED\n";
    out += line;
    start = end;
  }
  return out;
}

// The fixture font is built once for the suite; each test reads it anew.
class MetricFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Held by pointer so that the folder is removed when the suite ends and not at the exit of the
    // program.
    fontDir = new quilltest::TempDir;
    buildMetricFixture(fontDir->file("fixture.ttf"));
  }
  static void TearDownTestSuite() {
    delete fontDir;
    fontDir = nullptr;
  }
  // Runs before each test on a new fixture object, so the font in memory and the listing's folder
  // are not shared. Tests may remove tables from the font freely; the file on disk stays whole and
  // can be read again. If the read fails, the fatal ASSERT keeps the test body from running.
  void SetUp() override {
    useUtc();
    fontPath = fontDir->file("fixture.ttf");
    ASSERT_EQ(SfntRead(holder.font.out(), fontPath.c_str()), SFNT_OK);
    listing = dir.file("listing.txt");
  }
  // Borrowed from holder, so it must not be used after the test object is gone.
  SfntFont* font() { return holder.font.get(); }

  static quilltest::TempDir* fontDir;
  quilltest::TempDir dir;
  std::string fontPath, listing;
  FontHolder holder;
};

quilltest::TempDir* MetricFixture::fontDir = nullptr;

using Dumper = int (*)(SfntFont*, const char*);

}  // namespace

TEST_F(MetricFixture, ListsHeaderDirectoryAndMetricTablesAsTheGoldenText) {
  ASSERT_EQ(ttdump(font(), listing.c_str()), 0);
  // The dumpers add to the file one after another and the whole file is compared, so this order is
  // part of the golden text.
  for (Dumper d : {ttdumpTableDirectory, ttdumpHead, ttdumpHhea, ttdumpHmtx, ttdumpLoca, ttdumpMaxp, ttdumpVhea,
                   ttdumpVmtx})
    ASSERT_EQ(d(font(), listing.c_str()), 0);
  const std::string golden = fileText(quilltest::dataPath("listing/metrics_fixture.txt"));
  // Tells an empty or unread golden file apart from a listing that differs.
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(masked(fileText(listing)), golden);
}

TEST_F(MetricFixture, MissingTablesGiveTheirCodesAndWriteNothing) {
  // One dumper, the table taken out of the font before it runs, and the status it must return.
  struct Case {
    Dumper dumper;
    uint32_t removed;
    int code;
  };
  // Some dumpers appear with a table other than their own, because they need it to read theirs:
  // hmtx takes its count of long metrics from hhea and its number of glyphs from maxp, vmtx from
  // vhea and maxp, and loca takes its format from head. The code names the table that is missing,
  // not the one being listed.
  const Case cases[] = {
      {ttdumpHead, SFNT_TAG('h', 'e', 'a', 'd'), 3}, {ttdumpHhea, SFNT_TAG('h', 'h', 'e', 'a'), 7},
      {ttdumpHmtx, SFNT_TAG('h', 'm', 't', 'x'), 6}, {ttdumpHmtx, SFNT_TAG('h', 'h', 'e', 'a'), 7},
      {ttdumpHmtx, SFNT_TAG('m', 'a', 'x', 'p'), 5}, {ttdumpLoca, SFNT_TAG('h', 'e', 'a', 'd'), 3},
      {ttdumpLoca, SFNT_TAG('l', 'o', 'c', 'a'), 4}, {ttdumpMaxp, SFNT_TAG('m', 'a', 'x', 'p'), 5},
      {ttdumpVhea, SFNT_TAG('v', 'h', 'e', 'a'), 36}, {ttdumpVmtx, SFNT_TAG('v', 'm', 't', 'x'), 35},
      {ttdumpVmtx, SFNT_TAG('v', 'h', 'e', 'a'), 36}, {ttdumpVmtx, SFNT_TAG('m', 'a', 'x', 'p'), 5},
  };
  for (const Case& c : cases) {
    // Read anew for each case, or the tables removed by earlier cases would be missing too.
    FontHolder f(fontPath);
    SfntRemoveTable(f.font.get(), c.removed);
    ASSERT_EQ(ttdump(f.font.get(), listing.c_str()), 0);
    // Taken after ttdump and just before the dumper, so the comparison below shows any byte the
    // dumper added, even a title written before the missing table was noticed.
    const std::string header = fileText(listing);
    EXPECT_EQ(c.dumper(f.font.get(), listing.c_str()), c.code) << c.code;
    EXPECT_EQ(fileText(listing), header) << "a failing dumper leaves the header alone";
  }
}

TEST_F(MetricFixture, BadTablesGiveBadDataAndLeaveTheFileAsItWas) {
  struct Case {
    const char* what;
    uint32_t tag;
    size_t keep;      // bytes kept of the table (0: all)
    int patchAt;      // byte to set, or -1
    uint8_t value;
    Dumper dumper;
  };
  // The cuts are chosen to lose something needed. With the fixture's five glyphs and at least one
  // long metric, hmtx and vmtx take 4 + 4 * 2 = 12 bytes or more, so 9 and 10 are too few. Four
  // bytes of maxp hold the version but not the number of glyphs. A head of 40 bytes ends before
  // the loca format at bytes 50 and 51.
  const Case cases[] = {
      {"short head", SFNT_TAG('h', 'e', 'a', 'd'), 40, -1, 0, ttdumpHead},
      {"short hhea", SFNT_TAG('h', 'h', 'e', 'a'), 20, -1, 0, ttdumpHhea},
      {"short maxp", SFNT_TAG('m', 'a', 'x', 'p'), 4, -1, 0, ttdumpMaxp},
      {"short vhea", SFNT_TAG('v', 'h', 'e', 'a'), 20, -1, 0, ttdumpVhea},
      {"short hmtx", SFNT_TAG('h', 'm', 't', 'x'), 9, -1, 0, ttdumpHmtx},
      {"hmtx with no long metrics", SFNT_TAG('h', 'h', 'e', 'a'), 0, 35, 0, ttdumpHmtx},
      {"more long vertical metrics than glyphs", SFNT_TAG('v', 'h', 'e', 'a'), 0, 35, 9, ttdumpVmtx},
      {"short vmtx", SFNT_TAG('v', 'm', 't', 'x'), 10, -1, 0, ttdumpVmtx},
      {"loca under a short head", SFNT_TAG('h', 'e', 'a', 'd'), 40, -1, 0, ttdumpLoca},
  };
  for (const Case& c : cases) {
    FontHolder f(fontPath);
    std::vector<uint8_t> bytes = tableBytes(f.font.get(), c.tag);
    // Cuts the table at its end; the bytes that stay are unchanged, so the length alone is at
    // fault.
    if (c.keep) bytes.resize(c.keep);
    if (c.patchAt >= 0) {
      // The field is a big-endian 16-bit number that ends at patchAt, so its high byte is cleared
      // and the low one set. With patchAt 35 these are bytes 34 and 35, the count of long metrics
      // in hhea and vhea: 0 in one case, 9 for five glyphs in the other.
      bytes[size_t(c.patchAt) - 1] = 0;
      bytes[size_t(c.patchAt)] = c.value;
    }
    replaceTable(f.font.get(), c.tag, bytes);
    ASSERT_EQ(ttdump(f.font.get(), listing.c_str()), 0);
    const std::string header = fileText(listing);
    EXPECT_EQ(c.dumper(f.font.get(), listing.c_str()), SFNT_ERR_BAD_DATA) << c.what;
    // The check has to come before the first write, otherwise a title would be left in the file
    // above a table that cannot be listed.
    EXPECT_EQ(fileText(listing), header) << c.what;
  }
}

TEST_F(MetricFixture, WriteAndOpenFailuresAreReported) {
  // /dev/full takes the open but refuses every byte.
  if (FILE* probe = std::fopen("/dev/full", "a+")) {
    std::fclose(probe);
    // With buffered output a full device may show up no sooner than the flush or the close, and
    // the status has to report it even then.
    EXPECT_EQ(ttdump(font(), "/dev/full"), TTDUMP_ERR_WRITE);
    for (Dumper d : {ttdumpTableDirectory, ttdumpHead, ttdumpHmtx, ttdumpLoca, ttdumpVmtx})
      EXPECT_EQ(d(font(), "/dev/full"), TTDUMP_ERR_WRITE);
  }
  // Opening a file for writing does not create its folders, so the open itself fails.
  const std::string nowhere = dir.file("missing/folder/listing.txt");
  EXPECT_EQ(ttdump(font(), nowhere.c_str()), TTDUMP_ERR_OPEN);
  EXPECT_EQ(ttdumpMaxp(font(), nowhere.c_str()), TTDUMP_ERR_OPEN);
  EXPECT_EQ(ttdumpTableDirectory(font(), nowhere.c_str()), TTDUMP_ERR_OPEN);
}

TEST_F(MetricFixture, LocaCountsFormatsAndLineBreaks) {
  // indexToLocFormat 2 reads as the short format; 4 x 65536 bytes in the
  // long format are 65536 locations, five to a line.
  {
    FontHolder f(fontPath);
    std::vector<uint8_t> head = tableBytes(f.font.get(), SFNT_TAG('h', 'e', 'a', 'd'));
    // Byte 51 is the low byte of indexToLocFormat, the last but one field of head.
    head[51] = 2;
    replaceTable(f.font.get(), SFNT_TAG('h', 'e', 'a', 'd'), head);
    ASSERT_EQ(ttdumpLoca(f.font.get(), listing.c_str()), 0);
    const std::string text = fileText(listing);
    // Five glyphs have six locations; the last one marks the end of the last glyph's data.
    EXPECT_NE(text.find("   6 locations:\n"), std::string::npos);
    EXPECT_NE(text.find("       5->    96\n\n\n"), std::string::npos);
  }
  {
    FontHolder f(fontPath);
    std::vector<uint8_t> head = tableBytes(f.font.get(), SFNT_TAG('h', 'e', 'a', 'd'));
    head[51] = 1;
    replaceTable(f.font.get(), SFNT_TAG('h', 'e', 'a', 'd'), head);
    // 65536 is one more than 16 bits hold, so a count kept in 16 bits would come out as 0. The
    // number of glyphs in maxp is still five, so the count listed must come from the length of the
    // table, 262144 / 4.
    std::vector<uint8_t> loca(4 * 65536);
    for (uint32_t k = 0; k < 65536; ++k) {
      const uint32_t v = 2 * k;
      // Entry k holds the offset 2 * k, big-endian. Entry 65535 holds 131070, which is 0x0001FFFE
      // and so needs more than the two low bytes.
      loca[4 * k] = uint8_t(v >> 24), loca[4 * k + 1] = uint8_t(v >> 16);
      loca[4 * k + 2] = uint8_t(v >> 8), loca[4 * k + 3] = uint8_t(v);
    }
    replaceTable(f.font.get(), SFNT_TAG('l', 'o', 'c', 'a'), loca);
    // Removed so that the searches below cannot find text of the first listing.
    std::remove(listing.c_str());
    ASSERT_EQ(ttdumpLoca(f.font.get(), listing.c_str()), 0);
    const std::string text = fileText(listing);
    EXPECT_NE(text.find("   65536 locations:\n"), std::string::npos);
    // 65536 is 5 * 13107 + 1, so the last location stands alone on its line, followed by the line
    // end and two blank lines.
    EXPECT_NE(text.find("   65535->131070\n\n\n"), std::string::npos);
    // Index 4 is the fifth location, so the line breaks right after it.
    EXPECT_NE(text.find("       4->     8\n   "), std::string::npos);
  }
}

TEST_F(MetricFixture, VmtxWithOnlyLongMetricsListsAnEmptyBearingArray) {
  FontHolder f(fontPath);
  std::vector<uint8_t> vhea = tableBytes(f.font.get(), SFNT_TAG('v', 'h', 'e', 'a'));
  // Five long metrics for five glyphs leave no glyph for the array of bare bearings.
  vhea[35] = 5;
  replaceTable(f.font.get(), SFNT_TAG('v', 'h', 'e', 'a'), vhea);
  // Five long metrics of 4 bytes make up the whole table. Glyph g gets the advance 100 + g and the
  // bearing g, so the last row must show 104 and 4.
  std::vector<uint8_t> vmtx(20);
  for (int g = 0; g < 5; ++g) vmtx[4 * g + 1] = uint8_t(100 + g), vmtx[4 * g + 3] = uint8_t(g);
  replaceTable(f.font.get(), SFNT_TAG('v', 'm', 't', 'x'), vmtx);
  ASSERT_EQ(ttdumpVmtx(f.font.get(), listing.c_str()), 0);
  const std::string text = fileText(listing);
  EXPECT_NE(text.find("        4         104               4\n\n"
                      "   Top-side bearings array\n   -----------------------\n\n\n"),
            std::string::npos)
      << text;
  // The title of the bearing array is still written, but the column heading is not when there are
  // no rows.
  EXPECT_EQ(text.find("Entry:"), std::string::npos);
}

TEST_F(MetricFixture, CoreDriverReportsEachFailedTableAndGoesOn) {
  // Without head two listings fail: head itself and loca, which needs the format from it. Both
  // report code 3.
  SfntRemoveTable(font(), SFNT_TAG('h', 'e', 'a', 'd'));
  SfntRemoveTable(font(), SFNT_TAG('n', 'a', 'm', 'e'));
  ASSERT_EQ(ttdump(font(), listing.c_str()), 0);
  // Starts after ttdump, so the captured text is the driver's own.
  testing::internal::CaptureStdout();
  // The status stays 0 although four tables fail; the failures are seen in the printed lines
  // alone.
  EXPECT_EQ(ttdumpCoreTables(font(), listing.c_str()), 0);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out,
            "\n>>> ERROR during listing 'head' table (3) !\n"
            "\n>>> ERROR during listing 'loca' table (3) !\n"
            "\n>>> ERROR during listing 'name' table (11) !\n"
            "\n>>> ERROR during listing 'OS/2' table (12) !\n");
  // hhea, hmtx and maxp do not depend on the removed tables and must be listed despite the errors.
  const std::string text = fileText(listing);
  for (const char* title : {"Table Directory", "'hhea' - horizontal header", "'hmtx' - horizontal metrics",
                            "'maxp' - maximum profile"})
    EXPECT_NE(text.find(title), std::string::npos) << title;
}

TEST_F(MetricFixture, OtherTablesDriverWritesTheHeaderAndReportsMissingTables) {
  testing::internal::CaptureStdout();
  // No ttdump call comes first, since this driver writes the header itself.
  EXPECT_EQ(ttdumpOtherTables(font(), listing.c_str()), 0);
  const std::string out = testing::internal::GetCapturedStdout();
  // Missing tables are expected here and reported as INFO, where the core driver says ERROR. The
  // number in brackets is the status of the missing table, such as 13 for cvt.
  EXPECT_EQ(out,
            "\n>>> INFO:  can't list 'cvt' table (13) !\n"
            "\n>>> INFO:  can't list 'fpgm' table (14) !\n"
            "\n>>> INFO:  can't list 'hdmx' table (15) !\n"
            "\n>>> INFO:  can't list 'kern' table (16) !\n"
            "\n>>> INFO:  can't list 'LTSH' table (17) !\n"
            "\n>>> INFO:  can't list 'prep' table (18) !\n"
            "\n>>> INFO:  can't list 'VDMX' table (21) !\n"
            "\n>>> INFO:  can't list 'mort' table (25) !\n");
  const std::string text = fileText(listing);
  EXPECT_EQ(text.rfind("   True Type Table Listing\n", 0), 0u);
  EXPECT_NE(text.find("'vhea' - vertical header table"), std::string::npos);
  EXPECT_NE(text.find("'vmtx' - vertical metrics table"), std::string::npos);
  // A driver whose first step fails returns its status and lists nothing.
  EXPECT_EQ(ttdumpOtherTables(font(), dir.file("no/such/listing.txt").c_str()), TTDUMP_ERR_OPEN);
}

TEST(ListingHeader, SplitsTheFontPathAtItsLastSlash) {
  struct Case {
    const char* path;
    const char* folder;
    const char* file;
  };
  // Only a forward slash divides the path, so the one with backslashes is all file name. A path
  // without a slash and one whose sole slash comes first both give an empty folder.
  const Case cases[] = {
      {"/fonts/a/b.ttf", "/fonts/a", "b.ttf"},
      {"b.ttf", "", "b.ttf"},
      {"/b.ttf", "", "b.ttf"},
      {"C:\\fonts\\b.ttf", "", "C:\\fonts\\b.ttf"},
  };
  quilltest::TempDir dir;
  const std::string listing = dir.file("header.txt");
  for (const Case& c : cases) {
    // The header needs nothing of the font but its path, so the other members can be null. The
    // cast is there because the member is not const.
    SfntFont font{const_cast<char*>(c.path), nullptr, nullptr, nullptr};
    ASSERT_EQ(ttdump(&font, listing.c_str()), 0);
    const std::string text = fileText(listing);
    EXPECT_EQ(text.rfind("   True Type Table Listing\n   -----------------------\n\n   Date:\t", 0), 0u);
    // The start and the end of the text are checked apart, because the date between them changes
    // from run to run.
    const std::string tail = std::string("\n\n   Directory:\t") + c.folder + "\n\n   Filename:\t" + c.file + "\n\n\n";
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << c.path;
  }
}

TEST(ListingDirectory, ListsEmptyDirectoriesAndZeroChecksums) {
  quilltest::TempDir dir;
  const std::string listing = dir.file("dir.txt");
  // The version is shown as a 16.16 number with two decimals: 0x4F54 is 20308 and 0x544F / 65536
  // is 0.329, which gives 20308.33. With no tables the column heading and the rule are still
  // written.
  TDHeader header{nullptr, 0x4F54544F, 0, 0, 0, 0};
  SfntFont font{nullptr, nullptr, &header, nullptr};
  ASSERT_EQ(ttdumpTableDirectory(&font, listing.c_str()), 0);
  EXPECT_EQ(fileText(listing),
            "   ****************************************\n"
            "   *********** Table Directory ************\n"
            "   ****************************************\n"
            "\n"
            "   version:       20308.33\n"
            "   numTables:          0\n"
            "   searchRange:        0\n"
            "   entrySelector:      0\n"
            "   rangeShift:         0\n"
            "\n"
            "   tag       offset      length      checksum\n"
            "   ------------------------------------------\n"
            "\n\n");
  uint8_t bytes[4] = {};
  // The checksum stands before offset and length in the entry but last in the listed row. A
  // checksum of 0 must be shown as 0 and not left blank.
  TDEntry entry{bytes, SFNT_TAG('c', 'v', 't', ' '), 0, 4096, 4};
  // Font, header and entry are all local objects, so nothing here is to be freed.
  header = TDHeader{&entry, 0x00010000, 1, 16, 0, 0};
  std::remove(listing.c_str());
  ASSERT_EQ(ttdumpTableDirectory(&font, listing.c_str()), 0);
  EXPECT_NE(fileText(listing).find("   cvt         4096           4             0\n\n\n"), std::string::npos);
  EXPECT_EQ(ttdumpTableDirectory(nullptr, listing.c_str()), TTDUMP_ERR_NO_FONT);
}

TEST(ListingStatus, TextsAndMissingTableCodes) {
  // The status code is the index into ttdumpStatusTexts, so a text put in or taken out would shift
  // all later ones. The samples spread over the table catch that, and the spelling and spaces are
  // compared exactly.
  const struct {
    int code;
    const char* text;
  } texts[] = {
      {0, "Buffer too small !"},        {1, "Bad Index !"},
      {3, "'head' table not found !"},  {8, "'glyp' table not found !"},
      {10, "Can't open file !"},        {13, "'cvt' table not found !"},
      {19, "'WIN' table not found !"},  {26, "Character layout file ($lg/tt.cha) not found !"},
      {30, "Can't write file !"},       {40, "Can't close file !"},
      {50, " Allocation Failure !"},    {52, "'CID' table not found !"},
      {57, "Unused Error Message   !"},
  };
  for (const auto& t : texts) EXPECT_STREQ(ttdumpStatusTexts[t.code], t.text) << t.code;
  // Maps a table's tag to the status for its absence. A tag without a code of its own gives 0;
  // glyf is one of these here, though its listings return TTDUMP_ERR_NO_GLYF.
  const struct {
    uint32_t tag;
    int code;
  } codes[] = {
      {SFNT_TAG('p', 'o', 's', 't'), 2},  {SFNT_TAG('c', 'v', 't', ' '), 13}, {SFNT_TAG('O', 'S', '/', '2'), 12},
      {SFNT_TAG('v', 'm', 't', 'x'), 35}, {SFNT_TAG('v', 'h', 'e', 'a'), 36}, {SFNT_TAG('G', 'S', 'U', 'B'), 49},
      {SFNT_TAG('G', 'D', 'E', 'F'), 0},  {SFNT_TAG('g', 'l', 'y', 'f'), 0},
  };
  for (const auto& c : codes) EXPECT_EQ(ttdumpMissingTableStatus(c.tag), c.code) << c.code;
}

}  // namespace frame_test
