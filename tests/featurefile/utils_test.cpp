// The writing utilities of the feature files: coverage and class expansion,
// friendly feature names, the line buffer and the glyph names of the file.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "featurefile/feaoutput.h"
#include "featurefile/feautils.h"

namespace fea_utils_test {

CoverageTable rangeCoverage(std::vector<RangeRecord>& ranges, CoverageFormat2Table& body) {
  body.RangeCount = uint16_t(ranges.size());
  body.RangeRecord = ranges.data();
  return CoverageTable{2, &body};
}

TEST(FeaCoverage, RangesExpandInRecordOrder) {
  struct Case {
    std::vector<RangeRecord> ranges;
    std::vector<uint16_t> gids;
    std::string console;
  };
  const std::vector<Case> cases = {
      {{{10, 12, 0}, {5, 5, 3}}, {10, 11, 12, 5}, ""},
      {{{20, 18, 0}}, {20}, "BAD RANGE RECORD IGNORED !!!\n"},
      {{{40000, 40002, 0}}, {40000, 40001, 40002}, ""},
      {{{65534, 65535, 0}}, {65534, 65535}, ""},
  };
  for (const Case& c : cases) {
    std::vector<RangeRecord> ranges = c.ranges;
    CoverageFormat2Table body{};
    const CoverageTable coverage = rangeCoverage(ranges, body);
    FeaOutput out(FeaOutput::Console::Collect);
    EXPECT_EQ(coverageGlyphList2fea(&coverage, &out), c.gids);
    EXPECT_EQ(out.consoleErr(), c.console);
  }
  uint16_t glyphs[] = {7, 3, 9};
  CoverageFormat1Table list{3, glyphs};
  const CoverageTable format1{1, &list};
  EXPECT_EQ(coverageGlyphList2fea(&format1), (std::vector<uint16_t>{7, 3, 9}));
  const CoverageTable format3{3, &list};
  EXPECT_TRUE(coverageGlyphList2fea(&format3).empty());
  EXPECT_TRUE(coverageGlyphList2fea(nullptr).empty());
}

TEST(FeaClassDefinition, ExpandsPairsAndFindsClassZero) {
  // Format 1, StartGlyph 3, classes 1, 0, 2 in a font of 6 glyphs.
  uint16_t values[] = {1, 0, 2};
  ClassDefTab f1{1, 3, 3, values, 0, nullptr};
  ExpandedClassDef e;
  FeaOutput out(FeaOutput::Console::Collect);
  ASSERT_TRUE(ExpandClassDefinitionTable(1, &f1, 6, &e, &out));
  EXPECT_EQ(e.pairCount, 3);
  EXPECT_EQ(e.gids, (std::vector<uint16_t>{3, 4, 5}));
  EXPECT_EQ(e.classes, (std::vector<uint16_t>{1, 0, 2}));
  EXPECT_EQ(e.highestClass, 2);
  EXPECT_EQ(e.numGIDsClass0, 3);
  EXPECT_EQ(e.class0GIDs, (std::vector<uint16_t>{0, 1, 2}));
  EXPECT_EQ(out.consoleErr(), "");

  // Format 2 ranges; a reversed range gives nothing.
  ClassRangeRecord ranges[] = {{2, 3, 1}, {9, 8, 4}, {5, 5, 2}};
  ClassDefTab f2{2, 0, 0, nullptr, 3, ranges};
  ASSERT_TRUE(ExpandClassDefinitionTable(2, &f2, 7, &e, &out));
  EXPECT_EQ(e.gids, (std::vector<uint16_t>{2, 3, 5}));
  EXPECT_EQ(e.class0GIDs, (std::vector<uint16_t>{0, 1, 4, 6}));
  coveredClass0Glyphs2fea(&e, nullptr);
  EXPECT_EQ(e.coveredClass0Count, 0);
  uint16_t covered[] = {6, 2, 1};
  CoverageFormat1Table list{3, covered};
  const CoverageTable coverage{1, &list};
  coveredClass0Glyphs2fea(&e, &coverage);
  EXPECT_EQ(e.coveredClass0GIDs, (std::vector<uint16_t>{6, 1}));
}

TEST(FeaClassDefinition, PairsOutsideTheFontReportErrors) {
  struct Case {
    ClassDefTab def;
    int glyphs;
    std::string console;
  };
  uint16_t one[] = {1};
  uint16_t eight[] = {1, 1, 1, 1, 1, 1, 1, 1};
  const std::vector<Case> cases = {
      // Only GID 7 in a font of 6 glyphs: room for 5, 6 found; GID 5 is dropped.
      {{1, 7, 1, one, 0, nullptr}, 6, "<ExpandClassDefinitionTable> ERROR1: n = 5, numGIDsClass0 = 5\n"},
      // More pairs than glyphs: no room at all.
      {{1, 10, 8, eight, 0, nullptr},
       2,
       "<ExpandClassDefinitionTable> ERROR1: n = 0, numGIDsClass0 = -6\n"
       "<ExpandClassDefinitionTable> ERROR1: n = 0, numGIDsClass0 = -6\n"
       "<ExpandClassDefinitionTable> ERROR2: n = 0, numGIDsClass0 = -6\n"},
  };
  for (const Case& c : cases) {
    ExpandedClassDef e;
    FeaOutput out(FeaOutput::Console::Collect);
    ASSERT_TRUE(ExpandClassDefinitionTable(1, &c.def, c.glyphs, &e, &out));
    EXPECT_EQ(out.consoleErr(), c.console);
  }
  ExpandedClassDef e;
  FeaOutput out(FeaOutput::Console::Collect);
  EXPECT_FALSE(ExpandClassDefinitionTable(3, &cases[0].def, 6, &e, &out));
  EXPECT_EQ(out.consoleErr(), "<ExpandClassDefinitionTable> Error: Format 1 or 2 expected.");
}

TEST(FeaClassDefinition, OverlappingRangesStayWithinTheGlyphSpace) {
  std::vector<ClassRangeRecord> ranges(2000, ClassRangeRecord{0, 65535, 1});
  ClassDefTab def{2, 0, 0, nullptr, uint16_t(ranges.size()), ranges.data()};
  ExpandedClassDef e;
  FeaOutput out(FeaOutput::Console::Collect);
  ASSERT_TRUE(ExpandClassDefinitionTable(2, &def, 10, &e, &out));
  EXPECT_EQ(e.gids.size(), 65536u);
  EXPECT_EQ(e.pairCount, 2000 * 65536);
  EXPECT_TRUE(e.class0GIDs.empty());

  // More pairs than the count holds; every fourth range starting further
  // on, the last glyph in a class of its own.
  std::vector<ClassRangeRecord> many(40000, ClassRangeRecord{0, 65534, 1});
  for (size_t i = 4; i < many.size(); i += 4) many[i].Start = uint16_t(i);
  many.back() = {65535, 65535, 3};
  ClassDefTab manyDef{2, 0, 0, nullptr, uint16_t(many.size()), many.data()};
  ExpandedClassDef m;
  ASSERT_TRUE(ExpandClassDefinitionTable(2, &manyDef, 70000, &m, &out));
  EXPECT_EQ(m.pairCount, INT32_MAX);
  ASSERT_EQ(m.gids.size(), 65536u);
  EXPECT_EQ(m.gids[65534], 65534);
  EXPECT_EQ(m.classes[65535], 3);
  EXPECT_EQ(m.highestClass, 3);
}

TEST(FeaFriendlyName, KnownTagsAndFallback) {
  EXPECT_STREQ(featureFriendlyName("liga"), "Standard Ligatures");
  EXPECT_STREQ(featureFriendlyName("ss01"), "to 'ss20' Stylistic Set 1 to 20");
  EXPECT_STREQ(featureFriendlyName("ss05"), "no_friendly_name_available");
  EXPECT_STREQ(featureFriendlyName("zero"), "Slashed Zero");
  EXPECT_STREQ(featureFriendlyName("LIGA"), "no_friendly_name_available");
}

TEST(FeaLineBuffer, BreaksAfterEightyCharacters) {
  FeaOutput out(FeaOutput::Console::Collect);
  clearLineBuffer2fea(out);
  // Each name adds 10 characters (" \\" and eight letters).
  for (int i = 0; i < 9; ++i) wrapLine2fea("abcdefgh", out);
  EXPECT_EQ(out.text(), "");  // 90 characters, the break comes with the next name
  wrapLine2fea("lastname", out);
  std::string first;
  for (int i = 0; i < 9; ++i) first += " \\abcdefgh";
  EXPECT_EQ(out.text(), first + "\n");
  flushLineBuffer2fea(out);
  EXPECT_EQ(out.text(), first + "\n         \\lastname");
  // A name longer than any fixed buffer is written whole.
  const std::string longName(300, 'x');
  clearLineBuffer2fea(out);
  wrapLine2fea(longName.c_str(), out);
  flushLineBuffer2fea(out);
  EXPECT_NE(out.text().find(" \\" + longName), std::string::npos);
}

// A name makeotfexe reads stays; one it cannot read keeps what it can of
// itself (the import's name-to-GID file carries the same names back);
// shared, empty and taken names get placeholders.
TEST(FeaGlyphNames, KeepsNamesTheCompilersReadAndMendsTheRest) {
  struct Case {
    std::string font, file;
  };
  const std::vector<Case> cases = {
      {".notdef", ".notdef"},
      {"a;b", "GID1"},  // "a_b" is the name of a glyph below
      {"include(x)", "include_x_"},
      {"dup", "GID3"},
      {"dup", "GID4"},
      {std::string(70, 'n'), std::string(63, 'n')},
      {"a" + std::string(62, '9'), "a" + std::string(62, '9')},
      {"sub", "sub"},
      {"GID9", "GID9"},
      {"", "GID9.1"},
      {"9lives", "_9lives"},
      {"-minus", "_minus"},
      {"a.b_c*d+e-f:g^h|i~j", "a.b_c_d_e_f_g_h_i_j"},
      {".null", "_.null"},
      {"}", "_"},
      {"a_b", "a_b"},
  };
  std::vector<std::string> font, expected;
  for (const Case& c : cases) {
    font.push_back(c.font);
    expected.push_back(c.file);
  }
  EXPECT_EQ(featureGlyphNames(font).all(), expected);
  for (const char* held : {"_x", ".notdef", "a.b_c", "uni00A0"}) EXPECT_TRUE(feaNameHoldsSyntax(held)) << held;
  for (const char* refused : {"include(x)", ".alt", ".null", "a-b", "x+y", "9a"})
    EXPECT_FALSE(feaNameHoldsSyntax(refused)) << refused;
  EXPECT_FALSE(feaNameHoldsSyntax(nullptr));
}

TEST(FeaOutputFile, WritesThroughToTheFileInBlocks) {
  FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  FeaOutput out;
  out.write("# head\n");
  out.toFile(file);
  const std::string line(1000, 'x');
  for (int i = 0; i < 100; ++i) out.put(line + "\n");  // more than one block
  out.comment("two\nlines");
  ASSERT_TRUE(out.finish());
  EXPECT_FALSE(out.failed());
  std::rewind(file);
  std::string text;
  char chunk[4096];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) text.append(chunk, n);
  std::fclose(file);
  EXPECT_EQ(text.size(), 7 + 100 * 1001 + 14);
  EXPECT_EQ(text.substr(0, 7), "# head\n");
  EXPECT_EQ(text.substr(text.size() - 14), "# two\n# lines\n");
}

// While held, text past a block's size stays in memory, so that a writer can
// take back a lookup that turned out to hold no rule after the file has had
// blocks written already.
TEST(FeaOutputFile, HeldTextCanBeReplacedAfterEarlierBlocksWentOut) {
  FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  FeaOutput out;
  out.toFile(file);
  const std::string line(1000, 'x');
  for (int i = 0; i < 70; ++i) out.put(line + "\n");  // one block goes out
  out.hold();
  const size_t from = out.text().size();
  for (int i = 0; i < 100; ++i) out.put(line + "\n");
  out.replaceFrom(from, "# taken back\n");
  out.release();
  out.write("end\n");
  ASSERT_TRUE(out.finish());
  std::rewind(file);
  std::string text;
  char chunk[4096];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) text.append(chunk, n);
  std::fclose(file);
  EXPECT_EQ(text.size(), 70 * 1001 + 13 + 4);
  EXPECT_EQ(text.substr(text.size() - 17), "# taken back\nend\n");
}

}  // namespace fea_utils_test
