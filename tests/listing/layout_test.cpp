// The layout table listings on byte-built tables and hand-made records:
// coverage, class, device, anchor and feature-parameter text; the GSUB and
// GPOS frames with their edge cases; subtable listings of every lookup type;
// GDEF, BASE and VORG; each against golden text.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fontlib/gdef.h"
#include "listing/layoutlist.h"
#include "tests/listing/listingtest.h"

namespace layout_test {

using namespace listingtest;

namespace {

// The text a writer leaves in a fresh listing file.
std::string written(const std::function<void(TTDumpFile&)>& write) {
  quilltest::TempDir dir;
  const std::string path = dir.file("out.txt");
  TTDumpFile f;
  EXPECT_EQ(f.open(path.c_str(), true), 0);
  // The writer gets an open file and must leave it open: the close below is checked too, and it
  // has to come before the text is read back.
  write(f);
  EXPECT_EQ(f.close(), 0);
  return fileText(path);
}

// The listing a dumper appends for a table put into DejaVuSans.
std::string listed(TTDumpRoutine dumper, uint32_t tag, const std::vector<uint8_t>& bytes, int* status = nullptr) {
  // The font is loaded afresh for each call, so a table put in by one test does not reach another.
  FontHolder font(quilltest::requireFont("DejaVuSans.ttf"));
  // Tag 0 leaves the font as loaded and ignores the bytes, which is how the last test lists a
  // table that the font lacks.
  if (tag) replaceTable(font.font.get(), tag, bytes);
  quilltest::TempDir dir;
  const std::string path = dir.file("out.txt");
  const int s = dumper(font.font.get(), path.c_str());
  // With a status pointer the caller takes over the check of the code. Without one, any code but 0
  // fails the test here.
  if (status)
    *status = s;
  else
    EXPECT_EQ(s, 0);
  return fileText(path);
}

// Builds a format 1 coverage: the format, the count, then the glyphs in the order given, 4 + 2n
// bytes in all. An empty list gives a 4-byte coverage. OpenType wants the glyphs ascending, and
// nothing here sorts them.
Bytes coverage1(const std::vector<uint16_t>& glyphs) {
  Bytes b;
  b.u16(1).u16(uint32_t(glyphs.size()));
  for (uint16_t g : glyphs) b.u16(g);
  return b;
}

// A table head of 16-bit fields followed by blocks; a field written as
// block(i) becomes the offset of block i from the head's start.
Bytes withBlocks(const std::vector<int>& fields, const std::vector<Bytes>& blocks) {
  Bytes b;
  std::vector<uint32_t> at;
  // Blocks start right behind the head, which takes two bytes a field, and follow each other
  // without padding. With the fields {1, block(0), 3} the head is 6 bytes, so block 0 lands at 6
  // and the second field is written as 6.
  uint32_t pos = 2 * uint32_t(fields.size());
  for (const Bytes& block : blocks) {
    at.push_back(pos);
    pos += block.size();
  }
  // A negative field names a block and is turned back into its index: -1 is block 0, -2 is block
  // 1. A negative number meant as data therefore has to be given as its 16-bit pattern, such as
  // 0xFFFB for -5. The index is not checked against the list, so each block named must exist.
  for (int v : fields) b.u16(v < 0 ? at[size_t(-v - 1)] : uint32_t(v));
  for (const Bytes& block : blocks) b.add(block);
  return b;
}
// Shifted by one so that block 0 becomes -1 and not 0, because 0 has to stay usable as a plain
// field, above all as the null offset of an absent table.
constexpr int block(int i) { return -(i + 1); }

Bytes lookup(uint16_t type, uint16_t flag, const std::vector<Bytes>& subtables, uint16_t markSet = 0) {
  Bytes b;
  // Bit 0x10 says that a mark filtering set index follows the offset array. The index is written
  // just in that case, and markSet is otherwise ignored.
  const bool filtered = flag & 0x10;
  // Offsets count from the start of the lookup: 6 bytes of head, two for each subtable offset, and
  // two for the filtering set if present. A single subtable thus starts at 8, or at 10 with flag
  // 0x10, the numbers the GSUB frame test expects.
  uint32_t pos = 6 + 2 * uint32_t(subtables.size()) + (filtered ? 2 : 0);
  b.u16(type).u16(flag).u16(uint32_t(subtables.size()));
  for (const Bytes& s : subtables) {
    b.u16(pos);
    pos += s.size();
  }
  if (filtered) b.u16(markSet);
  for (const Bytes& s : subtables) b.add(s);
  return b;
}

// Builds a count, one 16-bit offset per item and then the items, the shape of an OpenType lookup
// list. Two items give a 6-byte head, so the first starts at 6. Each start has to fit in 16 bits,
// so a very long item can stand only at the end.
Bytes counted(const std::vector<Bytes>& items) {
  std::vector<int> fields = {int(items.size())};
  for (size_t i = 0; i < items.size(); ++i) fields.push_back(block(int(i)));
  return withBlocks(fields, items);
}

Bytes layoutTable(uint32_t version, const Bytes& scripts, const Bytes& features, const Bytes& lookups) {
  Bytes b;
  // The head is 10 bytes whatever version is passed: the version and three offsets. Each offset is
  // the sum of what precedes its list, in the order scripts, features, lookups. With two empty
  // lists of 2 bytes the offsets are 10, 12 and 14.
  b.u32(version).u16(10).u16(10 + scripts.size()).u16(10 + scripts.size() + features.size());
  return b.add(scripts).add(features).add(lookups);
}

// A script list of one script 'latn' without a default language system and
// with the language system 'TRK ' (required feature 0, one feature index).
Bytes oneScript() {
  Bytes langSys;
  langSys.u16(0).u16(0).u16(1).u16(0);
  Bytes script;
  // Offset 10 skips the script's own head, which is the default offset, the count and one 6-byte
  // record. The leading 0 is the null offset that stands for no default language system.
  script.u16(0).u16(1).u32(SFNT_TAG('T', 'R', 'K', ' ')).u16(10).add(langSys);
  Bytes list;
  // Offset 8 counts from the start of the script list and skips the count and the one 6-byte
  // record.
  list.u16(1).u32(SFNT_TAG('l', 'a', 't', 'n')).u16(8).add(script);
  return list;
}

Bytes features(const std::vector<std::pair<uint32_t, std::vector<uint16_t>>>& list, const Bytes& params = Bytes()) {
  Bytes records, tables;
  const uint32_t head = 2 + 6 * uint32_t(list.size());
  records.u16(uint32_t(list.size()));
  for (size_t i = 0; i < list.size(); ++i) {
    const auto& [tag, lookups] = list[i];
    // The offset is taken before this feature's table is appended, so it points at the table's
    // start. For size with 10 bytes of parameters, kern with four lookups and mkmk with one, the
    // head is 20 bytes and the offsets are 20, 34 and 46.
    records.u32(tag).u16(head + tables.size());
    // Parameters go to the first feature alone, whatever its tag, and the others get offset 0. A
    // test that needs them has to put that feature first.
    const bool withParams = i == 0 && params.size();
    // The parameters sit behind the lookup indices, so their offset from the start of the feature
    // table is 4 plus 2 for each index. A size feature without lookups gets 4.
    tables.u16(withParams ? 4 + 2 * uint32_t(lookups.size()) : 0).u16(uint32_t(lookups.size()));
    for (uint16_t l : lookups) tables.u16(l);
    if (withParams) tables.add(params);
  }
  return records.add(tables);
}


// Each range is first glyph, last glyph and class, 6 bytes behind a 4-byte head. Glyphs outside
// the ranges have class 0, so that class needs no range.
Bytes classDef2(const std::vector<std::array<uint16_t, 3>>& ranges) {
  Bytes b;
  b.u16(2).u16(uint32_t(ranges.size()));
  for (const auto& r : ranges) b.u16(r[0]).u16(r[1]).u16(r[2]);
  return b;
}

Bytes noScripts() { return Bytes().u16(0); }
Bytes noFeatures() { return Bytes().u16(0); }

}  // namespace

// ---- common structures ----------------------------------------------------------

TEST(LayoutCommon, CoverageAndClassDefinitionTextAsWritten) {
  // The array has one element because C++ has no arrays of length zero. The count of 0 in the
  // record is what keeps it from being listed.
  uint16_t none[1] = {0};
  CoverageFormat1Table empty{0, none};
  CoverageTable format1{1, &empty};
  // Format 3 is not a coverage format, and the record has no table behind it. The dumper has to
  // print the format number and the end line without following the pointer.
  CoverageTable format3{3, nullptr};
  RangeRecord ranges[] = {{5, 7, 0}};
  CoverageFormat2Table two{1, ranges};
  CoverageTable format2{2, &two};
  uint16_t values[] = {2, 1};
  // A class table holds both forms side by side: start glyph, count and values for format 1, range
  // count and ranges for format 2. The fields of the form not in use are zero or null, so a dumper
  // must choose by format before it reads them.
  ClassDefTab classes1{1, 40, 2, values, 0, nullptr};
  ClassRangeRecord classRanges[] = {{3, 9, 1}, {12, 12, 2}};
  ClassDefTab classes2{2, 0, 0, nullptr, 2, classRanges};
  // Each case pairs one dumper call with its whole text. dumpCoverageTable8 and
  // dumpClassDefTableFixed take no indentation and bring their own. The fixed dumper also puts a
  // blank line after each value of format 1 but not after a range of format 2, and writes no end
  // line. For a null table dumpChainClassDef prints an error with format 0.
  const struct {
    const char* name;
    std::function<void(TTDumpFile&)> write;
    std::string text;
  } cases[] = {
      {"null coverage", [](TTDumpFile& f) { dumpCoverageTable(nullptr, f, 8); },
       "        dumpCoverageTable: List of the Coverage Table\n"
       "        --------------------------------------------\n"
       "        Pointer to Coverage Table is NULL, returning. \n"},
      {"coverage of format 3", [&](TTDumpFile& f) { dumpCoverageTable(&format3, f, 12); },
       "            dumpCoverageTable: List of the Coverage Table\n"
       "            --------------------------------------------\n"
       "            Format of this Coverage Table: 3\n"
       "            (End of dump of the Coverage Table)\n\n"},
      {"empty format 1 coverage", [&](TTDumpFile& f) { dumpCoverageTable8(&format1, f); },
       "        dumpCoverageTable: List of the Coverage Table\n"
       "        --------------------------------------------\n"
       "        Format of this Coverage Table: 1\n"
       "            Number of Glyphs in the Glyph array: 0\n"
       "        (End of dump of the Coverage Table)\n\n"},
      {"range coverage", [&](TTDumpFile& f) { dumpCoverageTable(&format2, f, 0); },
       "dumpCoverageTable: List of the Coverage Table\n"
       "--------------------------------------------\n"
       "Format of this Coverage Table: 2\n"
       "    Number of Range Records: 1\n"
       "        Range Record # 0 First GlyphID 5 <GID5> Last GlyphID 7 <GID7> Coverage Index of first GlyphID 0\n"
       "(End of dump of the Coverage Table)\n\n"},
      {"absent class definition", [](TTDumpFile& f) { dumpClassDefTable(0, nullptr, f, 16); },
       "                Dump of the ClassDefinition Table\n"
       "                ---------------------------------\n"
       "                ******* ClassDefinition Table  other than format 1/2 not supported ************\n"},
      {"class definition format 1", [&](TTDumpFile& f) { dumpClassDefTable(1, &classes1, f, 4); },
       "    Dump of the ClassDefinition Table\n"
       "    ---------------------------------\n"
       "        ClassFormat 1 \n"
       "        StartGlyph  40 \n"
       "        GlyphCount  2 \n"
       "            ClassValueArray[0] = 2\n"
       "            ClassValueArray[1] = 1\n"
       "    (End Dump of the ClassDefinition Table)\n\n"},
      {"fixed class definition format 1", [&](TTDumpFile& f) { dumpClassDefTableFixed(1, &classes1, f); },
       "    *********** Dump of the ClassDefinition Table  ********************\n\n"
       "        ClassFormat 1 \n"
       "        StartGlyph  40 \n"
       "        GlyphCount  2 \n"
       "            ClassValueArray[0] = 2\n\n"
       "            ClassValueArray[1] = 1\n\n"},
      {"fixed class definition format 2", [&](TTDumpFile& f) { dumpClassDefTableFixed(2, &classes2, f); },
       "    *********** Dump of the ClassDefinition Table  ********************\n\n"
       "    ClassRangeCount 2 \n\n"
       "        ClassRange 0 Start 3 End 9 Class 1 \n"
       "        ClassRange 1 Start 12 End 12 Class 2 \n"},
      {"chained class definition format 2", [&](TTDumpFile& f) { dumpChainClassDef(&classes2, f, 2); },
       "  Dump of the ChainContextSubstFormat2SubTab\n"
       "  ------------------------------------------\n"
       "  Format of this table: 2 \n"
       "  ClassRangeCount: 2 \n"
       "  ClassRangeRecord[0]: Start 3 End 9 Class 1\n"
       "  ClassRangeRecord[1]: Start 12 End 12 Class 2\n"
       "  (End dump of the ChainContextSubstFormat2SubTab)\n"},
      {"chained class definition of another format", [](TTDumpFile& f) { dumpChainClassDef(nullptr, f, 2); },
       "  Error: Bad ClassDefTab 0: \n"},
  };
  for (const auto& c : cases) EXPECT_EQ(written(c.write), c.text) << c.name;
}

TEST(LayoutCommon, DeviceTablesListEachSizeOnceAndNothingPastTheEnd) {
  // At two bits a size the fields read from the top as the signed numbers 1, -1, -2 and 0. Sizes 9
  // to 12 use four of the word's eight fields, and the other four must not be listed as sizes 13
  // and up.
  uint16_t format1Word[] = {0x7800};  // 01 11 10 00 ...
  DeviceTable format1{9, 12, 1, format1Word};
  // Format 3 has eight bits a size, so this word holds both ends of the signed range: 0x7F is 127
  // and 0x80 is -128.
  uint16_t format3Word[] = {0x7F80};
  DeviceTable format3{10, 11, 3, format3Word};
  uint16_t format2Words[] = {0x7F00};
  DeviceTable format2{1, 2, 2, format2Words};
  // The record does point at words, but the format decides: 4 gives no field width, so no val line
  // may appear.
  DeviceTable format4{1, 2, 4, format2Words};
  EXPECT_EQ(written([&](TTDumpFile& f) { dumpDeviceTable(&format1, f, 0); }),
            "Dump of DeviceTable\n-------------------\n"
            "    StartSize  : 9\n    EndSize    : 12\n    DeltaFormat: 1\n"
            "        val [0]: 0x7800\n"
            "            at 9 ppem:  0x0  =   1\n"
            "            at 10 ppem:  0x1  =   -1\n"
            "            at 11 ppem:  0x2  =   -2\n"
            "            at 12 ppem:  0x3  =   0\n"
            "(End dump of DeviceTable)\n");
  EXPECT_EQ(written([&](TTDumpFile& f) { dumpDeviceTable(&format3, f, 0); }),
            "Dump of DeviceTable\n-------------------\n"
            "    StartSize  : 10\n    EndSize    : 11\n    DeltaFormat: 3\n"
            "        val [0]: 0x7f80\n"
            "            at 10 ppem:  0x0  =   127\n"
            "            at 11 ppem:  0x1  =   -128\n"
            "(End dump of DeviceTable)\n");
  EXPECT_NE(written([&](TTDumpFile& f) { dumpDeviceTable(&format2, f, 0); })
                .find("    at 1 ppem:  0x0  =   7\n            at 2 ppem:  0x1  =   -1\n"),
            std::string::npos);
  // DeltaFormat 4 has no words; the library says so on standard output.
  testing::internal::CaptureStdout();
  EXPECT_EQ(written([&](TTDumpFile& f) { dumpDeviceTable(&format4, f, 0); }),
            "Dump of DeviceTable\n-------------------\n"
            "    StartSize  : 1\n    EndSize    : 2\n    DeltaFormat: 4\n"
            "(End dump of DeviceTable)\n");
  // Ends the capture begun above and drops the text. gtest allows one capture of standard output
  // at a time, so one left open would break the next test that captures.
  testing::internal::GetCapturedStdout();
  // The sizes claim 2 words; the record holds none.
  DeviceTable noWords{1, 20, 1, nullptr};
  // Twenty sizes of two bits each take 40 bits, so a dumper that went by the sizes alone would
  // read through the null pointer. The absence of any val line shows that it does not.
  EXPECT_EQ(written([&](TTDumpFile& f) { dumpDeviceTable(&noWords, f, 0); }).find("val"), std::string::npos);
}

TEST(LayoutCommon, AnchorsOfEachFormat) {
  // Stands for the absent y device of format 3. Sizes 0 to 0 would be one size, but DeltaFormat 0
  // has no words, so the three head lines are listed and no val line.
  DeviceTable zero{};
  uint16_t word[] = {0x4000};
  DeviceTable x{12, 12, 1, word};
  // The fields run format, x, y, contour point, the two device offsets, then the two device
  // records. The offsets are numbers to print and the records are what gets dumped, so y shows a
  // device dump although its offset is 0.
  AnchorTable format3{3, -20, 700, 0, 10, 0, &x, &zero};
  AnchorTable format1{1, 5, -6, 0, 0, 0, nullptr, nullptr};
  AnchorTable format2{2, 5, -6, 17, 0, 0, nullptr, nullptr};
  EXPECT_EQ(written([&](TTDumpFile& f) { dumpAnchorTable(&format1, f, 4); }),
            "    Format of this Anchor Table: 1\n    X/Yanc     5/   -6 \n");
  EXPECT_EQ(written([&](TTDumpFile& f) { dumpAnchorTable(&format2, f, 4); }),
            "    Format of this Anchor Table: 2\n    X/Yanc     5/   -6 \n"
            "     AnchorTableFmt2: Index to glyph contour point 17 \n");
  EXPECT_EQ(written([&](TTDumpFile& f) { dumpAnchorTable(&format3, f, 4); }),
            "    Format of this Anchor Table: 3\n    X/Yanc   -20/  700 \n"
            " AnchorTableFmt3: Offset to XDeviceTable 10 \n"
            "        Dump of DeviceTable\n        -------------------\n"
            "            StartSize  : 12\n            EndSize    : 12\n            DeltaFormat: 1\n"
            "                val [0]: 0x4000\n                    at 12 ppem:  0x0  =   1\n"
            "        (End dump of DeviceTable)\n"
            " AnchorTableFmt3: Offset to YDeviceTable 0 \n"
            "        Dump of DeviceTable\n        -------------------\n"
            "            StartSize  : 0\n            EndSize    : 0\n            DeltaFormat: 0\n"
            "        (End dump of DeviceTable)\n");
}

TEST(LayoutCommon, FeatureParametersByTag) {
  // Ten characters, because the list breaks after eight and the ninth opens a second line. Values
  // are hexadecimal and padded to three digits, so 0x5 prints as 005 while 0x1F600 keeps its five
  // digits.
  uint32_t chars[10] = {0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x1F600, 0x5};
  // One record type carries the fields of all three kinds of parameters, and the tag passed to the
  // dumper decides which of them are read. The record itself does not say what kind it is.
  FeatureParamsTable cv{};
  cv.Format = 0;
  cv.FeatUILabelNameID = 256;
  cv.FeatUITooltipTextNameID = 257;
  cv.SampleTextNameID = 258;
  cv.NumNamedParameters = 2;
  cv.FirstParamUILabelNameID = 259;
  cv.CharCount = 10;
  cv.Character = chars;
  // Copied first and changed after, so it shares the labels and differs in the characters alone.
  // Without an array the listing must end at the charCount line: neither the list heading nor the
  // closing blank line follows.
  FeatureParamsTable cvNoArray = cv;
  cvNoArray.Character = nullptr;
  cvNoArray.CharCount = 0;
  FeatureParamsTable ss{};
  ss.Version = 0;
  ss.UINameID = 300;
  FeatureParamsTable size{};
  size.DesignSize = 100;
  size.SubFamilyID = 1;
  size.SubFamilyNameID = 260;
  size.MinSize = 80;
  size.MaxSize = 120;
  // Column 28 is where the text after the tag begins: 8 of indentation, 15 for the label with its
  // colon and space, and 5 for the tag and its space. The later lines are aligned under that text.
  const std::string pad(28, ' ');
  // The cases sit at the edges of the numbered tags: ss20 is listed and ss21 is not, cv01 is
  // listed and cv00 is not. A tag outside the range gets the line on missing support even though
  // its record is filled.
  const struct {
    uint32_t tag;
    const FeatureParamsTable* params;
    std::string text;
  } cases[] = {
      {SFNT_TAG('c', 'v', '0', '1'), &cv,
       "        FeatureParams: cv01 format = 0\n" + pad + "featUiLabelNameId = 256\n" + pad +
           "featUiTooltipTextNameId = 257\n" + pad + "sampleTextNameId = 258\n" + pad + "numNamedParameters = 2\n" +
           pad + "firstParamUiLabelNameId = 259\n" + pad + "charCount = 10\n" + pad +
           "list of characters with glyph variants (unicodes):\n" + pad + " 041 042 043 044 045 046 047 048\n" + pad +
           " 1f600 005\n\n"},
      {SFNT_TAG('c', 'v', '0', '1'), &cvNoArray,
       "        FeatureParams: cv01 format = 0\n" + pad + "featUiLabelNameId = 256\n" + pad +
           "featUiTooltipTextNameId = 257\n" + pad + "sampleTextNameId = 258\n" + pad + "numNamedParameters = 2\n" +
           pad + "firstParamUiLabelNameId = 259\n" + pad + "charCount = 0\n"},
      {SFNT_TAG('s', 's', '2', '0'), &ss, "        FeatureParams: ss20 Version = 0\n" + pad + "UINameID = 300\n\n"},
      {SFNT_TAG('s', 's', '2', '1'), &ss,
       "        FeatureParams: ss21 " + pad + "dump not supported for this feature)\n\n"},
      {SFNT_TAG('c', 'v', '0', '0'), &cv,
       "        FeatureParams: cv00 " + pad + "dump not supported for this feature)\n\n"},
      {SFNT_TAG('s', 'i', 'z', 'e'), &size,
       "        FeatureParams: size design_size = 100\n" + pad + "subfamily_id = 1\n" + pad +
           "subfamily_name_id = 260\n" + pad + "min_size = 80\n" + pad + "max_size = 120\n\n"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(written([&](TTDumpFile& f) { dumpFeatureParams(c.tag, c.params, 8, f); }), c.text) << c.tag;
  // A null record writes nothing at all, not even the line with the tag.
  EXPECT_EQ(written([&](TTDumpFile& f) { dumpFeatureParams(SFNT_TAG('s', 'i', 'z', 'e'), nullptr, 8, f); }), "");
}


// ---- GSUB and GPOS frames ------------------------------------------------------------

TEST(LayoutFrame, GsubHeaderScriptsLookupFlagsAndUnknownTypes) {
  // Type 8 is not listed by ttdumpGSUB, so its two subtables need no more than a format word, and
  // their offsets 10 and 12 are still printed. The second lookup has the delta 0xFFFB, which is -5
  // as a signed 16-bit number, and filtering set 3. The third is a format 2 substitution without
  // any glyph.
  const Bytes lookups = counted({
      lookup(8, 0, {Bytes().u16(1), Bytes().u16(1)}),
      lookup(1, 0x10, {withBlocks({1, block(0), 0xFFFB}, {coverage1({10})})}, 3),
      lookup(1, 0x8, {withBlocks({2, block(0), 0}, {coverage1({})})}),
  });
  // The feature names lookup 1 alone, yet all three lookups are expected, because a GSUB listing
  // walks the lookup list and not the features. Version 0x00010001 shows as 1.00, being a 16.16
  // number just above 1.
  const std::string text = listed(ttdumpGSUB, SFNT_TAG('G', 'S', 'U', 'B'),
                                  layoutTable(0x00010001, oneScript(), features({{SFNT_TAG('l', 'i', 'g', 'a'), {1}}}), lookups).v);
  // Flags are printed in hexadecimal without a prefix, so 0x10 reads as 10. That bit adds the
  // MarkFilteringSet line and moves the first subtable from 8 to 10.
  const char* expected[] = {
      "    ***************************************\n"
      "    *  'GSUB' - Glyph Substitution Table  *\n"
      "    ***************************************\n\n",
      "    version:         1.00\n"
      "    Offset to ScriptList table: 10\n",
      "\n\n\n========================================================\n\n"
      "    List of the ScriptListTable\n",
      "        ScriptTag: latn\n\n"
      "            List of Script Table\n"
      "            --------------------\n"
      "            Offset to DefaultLangSysTable: 0\n"
      "            Number of LangSysRecords for this script: 1\n"
      "            LangSysRec 0 LangSysTag TRK  Offset to LangSysTable 10\n\n"
      "                Dump of LangSys table\n"
      "                ---------------------\n"
      "                LookupOrder: 0\n"
      "                Index of a feature required for this language system: 0\n"
      "                Number of FeatureIndex values for this language system: 1\n"
      "                    Feature index # 0: 0\n"
      "                    ---> see \"List of FeatureRecord # 0\" below\n\n"
      "                (End dump of LangSys table\n\n\n"
      "========================================================\n\n\n\n"
      "    List of the LookupListTable\n",
      "            LookupType: 8\n"
      "            LookupFlag: 0\n"
      "            Number of subtables for this lookup: 2\n"
      "            Offset to SubTable # 0: 10\n"
      "unknown Lookup Type !\n"
      "            Offset to SubTable # 1: 12\n"
      "unknown Lookup Type !\n",
      "            LookupType: 1\n"
      "            LookupFlag: 10\n"
      "            MarkFilteringSet: 3\n"
      "            Number of subtables for this lookup: 1\n"
      "            Offset to SubTable # 0: 10\n"
      " \n"
      "                List of the SingleSubstitutionTable\n"
      "                -----------------------------------\n"
      "                Add to original GlyphID to get substitute GlyphID -5\n",
      "            LookupFlag: 8\n"
      "            Number of subtables for this lookup: 1\n"
      "            Offset to SubTable # 0: 8\n"
      " \n"
      "                List of the SingleSubstitutionTable\n"
      "                -----------------------------------\n"
      "                Number of GlyphIDs in the Substitute array: 0\n\n\n\n",
  };
  size_t at = 0;
  for (const char* part : expected) {
    const size_t found = text.find(part, at);
    ASSERT_NE(found, std::string::npos) << part << "\n--- in ---\n" << text;
    // The next search starts where this part began, not after its end. That keeps the order and
    // lets neighbours overlap, but two equal parts in a row would match the same place.
    at = found;
  }
  EXPECT_EQ(text.find("FeatureTag"), std::string::npos);
  // Exactly two lines of equals signs.
  EXPECT_EQ(text.find("====", text.find("LookupListTable")), std::string::npos);
}

TEST(LayoutFrame, GposListsEachReferenceAndNamesMissingLookups) {
  const Bytes single = withBlocks({1, block(0), 0}, {coverage1({})});
  // Value format 0 for the first glyph and 4 for the second, so a pair record is just the second
  // glyph and its advance. Glyphs 36 and 37 then give one line, for the right character, with -40.
  const Bytes pairs = withBlocks({1, block(0), 0, 4, 1, block(1)},
                                 {coverage1({36}), Bytes().u16(1).u16(37).u16(uint16_t(-40))});
  // Class count 0 and empty tables suffice, since a mark-to-mark lookup placed directly in the
  // list gets only the line that it cannot be listed. The same bytes behind an extension are
  // listed in the positioning test.
  const Bytes markToMark = withBlocks({1, block(0), block(1), 0, block(2), block(3)},
                                      {coverage1({}), coverage1({}), Bytes().u16(0), Bytes().u16(0)});
  // Lookups 0 and 3 hold the same bytes, so listing the unreferenced one would raise the count of
  // single adjustments taken at the end.
  const Bytes lookups = counted({lookup(1, 0, {single}), lookup(2, 0, {pairs}), lookup(6, 0, {markToMark}), lookup(1, 0, {single})});
  Bytes size;
  size.u16(100).u16(0).u16(0).u16(0).u16(0);
  // The kern feature names lookup 0 twice, so it must be listed twice, and index 9, which the list
  // of four does not have. The size feature stands first because the helper gives the parameters
  // to the first one.
  const Bytes featureList = features(
      {{SFNT_TAG('s', 'i', 'z', 'e'), {}}, {SFNT_TAG('k', 'e', 'r', 'n'), {0, 1, 0, 9}}, {SFNT_TAG('m', 'k', 'm', 'k'), {2}}},
      size);
  Bytes noScripts;
  noScripts.u16(0);
  const std::string text =
      listed(ttdumpGPOS, SFNT_TAG('G', 'P', 'O', 'S'), layoutTable(0x00010000, noScripts, featureList, lookups).v);
  const char* expected[] = {
      "    **************************************\n"
      "    *  'GPOS' - Glyph Positioning Table  *\n"
      "    **************************************\n\n",
      "    Offset to LookupList table: ",
      "\n\n    List of the ScriptListTable\n"
      "    ---------------------------\n\n"
      "    Number of Script Records: 0\n\n\n\n"
      "    List of the GPOS Features and Lookups\n",
      "        FeatureTag: size\n"
      "        FeatureParams: size design_size = 100\n",
      "            Number of LookupList indices for this feature: 0\n"
      "        List of FeatureRecord # 1\n"
      "        ------------------------------\n"
      "        FeatureTag: kern\n\n"
      "            Number of LookupList indices for this feature: 4\n\n\n"
      "        List of the LookupTable\n"
      "        ----------------------------\n"
      "        LookupType: 1\n",
      "    Dump of the SingleAdjPosSubTab Format 1\n"
      "    ----------------------------------------\n"
      " \n"
      "        For the following 0 GlyphID(s):\n"
      "      \n"
      " \n"
      "        the following Positioning must be done:\n"
      " \n"
      " \n",
      "        Dump of the PairPositionFormat1Subtable\n"
      "        ---------------------------------------\n"
      "        pPPF1ST->ValueFormat1 0\n"
      "        pPPF1ST->ValueFormat2 4\n"
      "        pPPF1ST->PairSetCount 1\n"
      "            Pair # 1: Left char. 36 <GID36> / Right char. 37 <GID37>\n"
      "                Position right char:  Xadvance -40\n\n\n",
      "    Dump of the SingleAdjPosSubTab Format 1\n",
      "        LookupList index 9 not in the LookupList (4 lookups) !\n"
      "        List of FeatureRecord # 2\n",
      "        LookupType: 6\n"
      "        LookupFlag: 0\n"
      "        Number of subtables for this lookup: 1\n"
      "        Offset to SubTable # 0: 8\n"
      "Sorry, GPOS Lookup Type 6 cannot be listed yet !\n\n",
  };
  size_t at = 0;
  for (const char* part : expected) {
    const size_t found = text.find(part, at);
    ASSERT_NE(found, std::string::npos) << part << "\n--- in ---\n" << text;
    // Steps one past the match, so a repeated part must be found at a later place. The
    // SingleAdjPosSubTab heading is expected before and after the pair listing, once for each
    // mention of lookup 0.
    at = found + 1;
  }
  // Lookup 0 twice under kern; the unreferenced lookup 3 not at all.
  size_t singles = 0;
  // Counts the headings, since the ordered parts above show only that there are at least two. A
  // third would mean that lookup 3 was listed, or lookup 0 once too often.
  for (size_t p = text.find("SingleAdjPosSubTab Format 1"); p != std::string::npos;
       p = text.find("SingleAdjPosSubTab Format 1", p + 1))
    ++singles;
  EXPECT_EQ(singles, 2u);
  EXPECT_EQ(text.find("===="), std::string::npos);
}

TEST(LayoutFrame, MissingTablesAndFilesGiveTheirCodes) {
  // One font object serves all the checks, so their order matters: GSUB is removed first, and GPOS
  // has to stay intact until the failure to open the file has been checked.
  FontHolder font(quilltest::requireFont("DejaVuSans.ttf"));
  SfntRemoveTable(font.font.get(), SFNT_TAG('G', 'S', 'U', 'B'));
  quilltest::TempDir dir;
  const std::string path = dir.file("out.txt");
  EXPECT_EQ(ttdumpGSUB(font.font.get(), path.c_str()), TTDUMP_ERR_NO_GSUB);
  // BASE is not removed here, so the check relies on DejaVuSans having none. A missing VORG, by
  // contrast, gives one line and code 0, as the last test shows.
  EXPECT_EQ(ttdumpBASE(font.font.get(), path.c_str()), TTDUMP_ERR_NO_BASE);
  EXPECT_TRUE(quilltest::readFile(path).empty());
  // GPOS is still present at this point, so the code has to come from the file and not from a
  // missing table.
  EXPECT_EQ(ttdumpGPOS(font.font.get(), "/nonexistent-folder/x.txt"), TTDUMP_ERR_OPEN);
  // A lookup list running past the table: the parse's code, nothing written.
  replaceTable(font.font.get(), SFNT_TAG('G', 'P', 'O', 'S'), Bytes().u32(0x10000).u16(10).u16(12).u16(14).u16(0).u16(0).u16(9).v);
  // The lists start at 10, 12 and 14. The first two are empty, and the third claims nine lookups
  // while the table ends at byte 16, right after that count, so none of the nine offsets is there
  // to be read.
  EXPECT_EQ(ttdumpGPOS(font.font.get(), path.c_str()), SFNT_ERR_BAD_DATA);
  EXPECT_TRUE(quilltest::readFile(path).empty());
}


// ---- substitution subtables --------------------------------------------------------

TEST(LayoutSubtables, SubstitutionListingsOfEveryType) {
  // A component count includes the first glyph, which comes from the coverage, so a count of 1 has
  // no further components. A count of 0 is the edge case: one less than that must not be taken as
  // a huge number of entries. Both ligatures list glyph 20 alone.
  Bytes ligatures = withBlocks({2, block(0), block(1)}, {Bytes().u16(30).u16(1), Bytes().u16(31).u16(0)});
  // An extension has a 32-bit offset, and 70000 does not fit in 16 bits: cut short, it would read
  // as 4464. It counts from the start of the extension, whose 8 bytes are followed by 69992 zeros,
  // so the subtable begins at exactly 70000.
  Bytes far = Bytes().u16(1).u16(1).u32(70000);
  far.zeros(70000 - far.size()).add(withBlocks({1, block(0), 3}, {coverage1({80})}));
  // The lookup with far has to stay last, because the lookup list stores 16-bit offsets and
  // nothing behind 70000 bytes could be reached. In the alternate lookup the coverage has one
  // glyph for two sets, so the second is listed under GlyphID -1. In the chained lookup of format
  // 2 one set is empty and the other has offset 0, and both come out as sets without rules.
  const Bytes lookups = counted({
      lookup(2, 0, {withBlocks({1, block(0), 2, block(1), block(2)},
                               {coverage1({10, 11}), Bytes().u16(2).u16(5).u16(6), Bytes().u16(0)})}),
      lookup(4, 0, {withBlocks({1, block(0), 1, block(1)}, {coverage1({20}), ligatures})}),
      lookup(3, 0, {withBlocks({1, block(0), 2, block(1), block(2)},
                               {coverage1({40}), Bytes().u16(2).u16(41).u16(42), Bytes().u16(1).u16(43)})}),
      lookup(6, 0, {withBlocks({3, 0, 1, block(0), 0, 1, 0, 1}, {coverage1({50})})}),
      lookup(5, 0, {withBlocks({2, block(0), block(1), 2, 0, block(2)},
                               {coverage1({60}), classDef2({{60, 61, 1}}),
                                withBlocks({1, block(0)}, {Bytes().u16(1).u16(1).u16(0).u16(2)})})}),
      lookup(6, 0, {withBlocks({2, block(0), 0, block(1), 0, 2, block(2), 0},
                               {coverage1({70}), classDef2({{70, 70, 1}}), Bytes().u16(0)})}),
      lookup(7, 0, {Bytes().u16(1).u16(7).u32(8).u16(1)}),
      lookup(7, 0, {Bytes().u16(2).u16(1).u32(8).u16(1)}),
      lookup(7, 0, {far}),
  });
  testing::internal::CaptureStdout();
  const std::string text =
      listed(ttdumpGSUB, SFNT_TAG('G', 'S', 'U', 'B'), layoutTable(0x00010000, noScripts(), noFeatures(), lookups).v);
  testing::internal::GetCapturedStdout();
  // The multiple substitution has five fields, so its coverage starts at 10 and takes 8 bytes to
  // 18, where sequence 0 lies, and that takes 6 bytes to 24. An extension that wraps type 7 is
  // listed by its head alone, so a chain of extensions cannot lead the listing on. One of format 2
  // prints neither type nor offset.
  expectInOrder(text, {
      // multiple: a blank line after every sequence line and substitute
      " \n"
      "                List of the MultipleSubstitutionTable\n"
      "                --------------------__---------------\n"
      "                Format of this SingleSubstitutionTable: 1\n"
      "                Offset to Coverage table: 10\n"
      "                SequenceCount 2\n"
      "        dumpCoverageTable: List of the Coverage Table\n",
      "        (End of dump of the Coverage Table)\n\n"
      " Dump of the Sequence Tables follows.\n"
      "    Sequence[0] = 18\n\n"
      "                List of the Sequence Table \n"
      "                ---------------------------\n"
      "                GlyphCount 2\n"
      "    Substitute 5\n\n"
      "    Substitute 6\n\n"
      "    Sequence[1] = 24\n\n"
      "                List of the Sequence Table \n"
      "                ---------------------------\n"
      "                GlyphCount 0\n",
      // ligatures of one and of no component: no further component lines
      "                Substitute ligature with GlyphID 30 <GID30> by these 1 IDs:\n"
      "                   20 <GID20>\n"
      "                Substitute ligature with GlyphID 31 <GID31> by these 0 IDs:\n"
      "                   20 <GID20>\n"
      " \n \n",
      // alternate sets past the coverage
      "        List of the AlternateSubstitutionTable\n"
      "        --------------------------------------\n"
      " \n"
      "Number of coverage values 1 does not match number of AlternateSets 2 ! \n"
      "            Substitute GlyphID 40 <GID40> by one of these 2 IDs:\n"
      "                      41 <GID41>\n"
      "                      42 <GID42>\n"
      "            Substitute GlyphID -1 <> by one of these 1 IDs:\n"
      "                      43 <GID43>\n"
      " \n \n",
      // chained context format 3 without backtrack
      "        List of the ChainingContextSubstitutionTable\n"
      "        --------------------------------------------\n"
      "        BacktrackGlyphCount: 0\n"
      "        so now 0 Backtrack CoverageTable(s) follow:\n\n"
      "        InputGlyphCount: 1\n"
      "        so now 1 Input CoverageTable(s) follow:\n\n"
      "        dumpCoverageTable: List of the Coverage Table\n",
      "        (End of dump of the Coverage Table)\n\n\n\n"
      "        LookaheadGlyphCount 0\n"
      "        so now 0 Lookahead CoverageTable(s) follow: \n\n"
      "        SubstCount 1\n\n"
      "        SubstLookupRecord # 0 SequenceIndex 0 LookupListIndex 1\n\n\n",
      // context format 2: a set offset 0, a rule of one glyph
      "\n        Contextual Substitution Subtable\n"
      "        --------------------------------\n"
      "            Contextual Substitution Subtable Format 2\n"
      "            SubstFormat:          2\n",
      "            SubClassSetCnt:       2\n\n"
      "                dumpCoverageTable: List of the Coverage Table\n",
      "                Dump of the ClassDefinition Table\n",
      "                (End Dump of the ClassDefinition Table)\n\n"
      "                SubClassSet[0] (offset) : 0\n"
      "                SubClassSet[1] (offset) : ",
      "                No SubstClassRules for SubClassSetTable[0].\n"
      "                Dump of SubstClassSetTable[1] follows:\n"
      "                    Dump of the SubClassSetTab\n"
      "                    --------------------------\n"
      "                    SubClassRuleCnt 1 \n"
      "                        SubClassRule[0] (offset) : 4\n"
      "                            Dump of the SubClassRuleTab\n"
      "                            ---------------------------\n"
      "                            GlyphCount (Class has 1 member less!) 1 \n"
      "                            SubstCount 1 \n"
      "                                SequenceIndex 0  LookupListIndex 2 \n"
      "                            (End of the SubClassSetTable)\n"
      "                    (End of the SubClassSetTable)\n",
      // chained format 2: absent backtrack and lookahead definitions, empty sets
      "            Dump of the ChainContextSubstFormat2SubTab\n"
      "            ------------------------------------------\n"
      "            Format of this table: 2 \n",
      "            BacktrackClassDefOff: 0 \n",
      "            Offsets to  ChainSubClassSet follow:\n"
      "                Offset:  [0] ",
      "                Offset:  [1] 0 \n"
      "            dump of BacktrackClassDef follows:\n"
      "            No BacktrackClassDef Table found.\n"
      "            dump of InputClassDef follows:\n"
      "            Dump of the ChainContextSubstFormat2SubTab\n",
      "            ClassRangeRecord[0]: Start 70 End 70 Class 1\n"
      "            (End dump of the ChainContextSubstFormat2SubTab)\n"
      "            dump of LookaheadClassDef follows:\n"
      "            No LookaheadClassDef Table found.\n"
      "                Dump of the ChainSubClassSetSubTable # 0\n"
      "                --------------------------------------------\n"
      "                ChainSubClassRuleCnt: 0\n"
      "                    (End dump of the ChainSubClassSetSubTable # 0)\n"
      "                Dump of the ChainSubClassSetSubTable # 1\n"
      "                --------------------------------------------\n"
      "                ChainSubClassRuleCnt: 0\n"
      "                    (End dump of the ChainSubClassSetSubTable # 1)\n"
      "            (End dump of the ChainContextSubstFormat2SubTab)\n",
      // extensions: a wrapped extension is not descended into
      " \n \n"
      "        List of the Extension Substitution\n"
      "        ----------------------------------\n"
      "        Format of this Extension subtable 1\n"
      "        ExtensionLookupType 7\n\n"
      "        ExtensionOffset 8\n\n"
      "        (UNKNOWN ExtensionLookupType, not yet implemented)\n",
      " \n \n"
      "        List of the Extension Substitution\n"
      "        ----------------------------------\n"
      "        Format of this Extension subtable 2\n"
      "        UNKNOWN FORMAT\n",
      "        ExtensionLookupType 1\n\n"
      "        ExtensionOffset 70000\n\n"
      "        (This extension points to a Single Substitution Subtable)\n\n"
      " \n"
      "                List of the SingleSubstitutionTable\n"
      "                -----------------------------------\n"
      "                Add to original GlyphID to get substitute GlyphID 3\n",
  });
}


// ---- positioning subtables -----------------------------------------------------------

TEST(LayoutSubtables, PositioningAndAttachmentListings) {
  auto anchor1 = [](int x, int y) { return Bytes().u16(1).u16(uint16_t(x)).u16(uint16_t(y)); };
  // 0xFFEC is -20, since a plain -20 would be taken for a block number. The five fields take 10
  // bytes, hence the x device offset 10 in the expected text, and y has offset 0.
  const Bytes anchor3 = withBlocks({3, 0xFFEC, 700, block(0), 0}, {Bytes().u16(12).u16(12).u16(1).u16(0x4000)});
  // Six fields put the mark coverage at 12 and, 6 bytes on, the base coverage at 18. The mark
  // array has one mark of class 0 with a format 2 anchor at contour point 7. The base array has
  // one anchor for each class, here a single one.
  const Bytes markToBase = withBlocks(
      {1, block(0), block(1), 1, block(2), block(3)},
      {coverage1({100}), coverage1({200}), withBlocks({1, 0, block(0)}, {Bytes().u16(2).u16(1).u16(2).u16(7)}),
       withBlocks({1, block(0)}, {anchor3})});
  // Class count 2 gives each ligature component two anchor offsets. The one for class 1 is 0 and
  // must be listed as having no attachment, although the only mark is of that class.
  const Bytes markToLigature = withBlocks(
      {1, block(0), block(1), 2, block(2), block(3)},
      {coverage1({110}), coverage1({210}), withBlocks({1, 1, block(0)}, {anchor1(3, 4)}),
       withBlocks({1, block(0)}, {withBlocks({1, block(0), 0}, {anchor1(5, 6)})})});
  const Bytes markToMark = withBlocks({1, block(0), block(1), 0, block(2), block(3)},
                                      {coverage1({}), coverage1({}), Bytes().u16(0), Bytes().u16(0)});
  // Value format 5 in the first lookup is bits 1 and 4, x placement and x advance, so a record is
  // two numbers. The coverage has one glyph for two records, so 10 and 20 are listed and -3 and -4
  // are not. The cursive record has a null entry offset, and its exit anchor lies behind 10 bytes
  // of head and 6 of coverage, at 16.
  const Bytes lookups = counted({
      lookup(1, 0, {withBlocks({2, block(0), 5, 2, 10, 20, 0xFFFD, 0xFFFC}, {coverage1({5})})}),
      lookup(7, 0, {withBlocks({3, 1, 1, block(0), 0, 2}, {coverage1({60, 61})})}),
      lookup(4, 0, {markToBase}),
      lookup(5, 0, {markToLigature}),
      lookup(3, 0, {withBlocks({1, block(0), 1, 0, block(1)}, {coverage1({300}), anchor1(8, 9)})}),
      lookup(9, 0, {Bytes().u16(1).u16(6).u32(8).add(markToMark)}),
      lookup(8, 0, {withBlocks({3, 0, 1, block(0), 0, 1, 0, 1}, {coverage1({50})})}),
  });
  testing::internal::CaptureStdout();
  // The one feature names all seven lookups, because a GPOS listing reaches lookups through the
  // features and one left out would not appear.
  const std::string text =
      listed(ttdumpGPOS, SFNT_TAG('G', 'P', 'O', 'S'),
             layoutTable(0x00010000, noScripts(), features({{SFNT_TAG('k', 'e', 'r', 'n'), {0, 1, 2, 3, 4, 5, 6}}}), lookups).v);
  testing::internal::GetCapturedStdout();
  expectInOrder(text, {
      // single adjustment format 2, ValueFormat 0x0005; the parser keeps one
      // record per covered glyph, so the surplus record is not listed
      "    Dump of the SingleAdjPosSubTab Format 2\n"
      "    ----------------------------------------\n"
      "            Positioning for GlyphID 5 <GID5>\n"
      "            XPLACEMENT: 10\n"
      "            XADVANCE:   20\n"
      " \n\n\n"
      "        List of the LookupTable\n",
      // context positioning format 3: the input coverages and the records
      "        Contextual Positioning Subtable\n"
      "        -------------------------------\n"
      "        Contextual Positioning Subtable Format 3\n"
      "        GlyphCount: 1\n"
      "        so now 1 Input CoverageTable(s) follow:\n",
      "                Glyph ID # 1: 61 <GID61>\n",
      "        PosCount 1\n\n"
      "        PosLookupRecord # 0 SequenceIndex 0 LookupListIndex 2\n\n\n",
      // mark-to-base: a format 3 base anchor breaks the line; marks on one line
      "\n        MarkToBase Attachment Positioning Subtable\n"
      "        ------------------------------------------\n"
      "        Offset to MarkCoverage table 12\n"
      "        Offset to BaseCoverage table 18\n"
      "        ClassCount 1\n",
      "        CoverageTable for Base Characters follows:\n"
      "        dumpCoverageTable: List of the Coverage Table\n",
      "                Glyph ID # 0: 200 <GID200>\n",
      "        CoverageTable for Mark Characters follows:\n",
      "                Glyph ID # 0: 100 <GID100>\n",
      "\n\n\n        BaseArray table\n"
      "        ---------------\n"
      "        BaseCount 1\n\n"
      "        #    0 GID  200 Class 0 X/Yanc   -20/  700  AnchorTableFmt3: Offset to XDeviceTable 10 \n"
      "            Dump of DeviceTable\n",
      "                    at 12 ppem:  0x0  =   1\n"
      "            (End dump of DeviceTable)\n"
      " AnchorTableFmt3: Offset to YDeviceTable 0 \n"
      "            Dump of DeviceTable\n",
      "            (End dump of DeviceTable)\n"
      "<GID200>\n\n\n\n"
      "        MarkArray table\n"
      "        ---------------\n"
      "        MarkCount 1\n\n"
      "        #    0 GID  100 Class: 0 X/Yanc     1/    2  AnchorTableFmt2: Index to glyph contour point 7 <GID100>\n",
      // mark-to-ligature: a component without an anchor for class 1
      "        MarkToLigature Attachment Positioning Subtable\n",
      "         -------------- LigArray table --------------\n\n"
      "        Ligature Nr. 0 \n"
      "        ---------------------\n"
      "        GlyphID is 210 <GID210>\n"
      "        Number of Components 1\n"
      "            Component 0\n"
      "            ---------------\n"
      "            for Class 0:\n"
      "            x/y : 5/6  \n"
      "            for Class 1:\n"
      "            No attachments.\n\n\n\n"
      "        MarkArray table\n",
      "        #    0 GID  110 Class: 1 X/Yanc     3/    4 <GID110>\n",
      // cursive: no entry anchor
      "        CursivePosFormat1 Subtable\n"
      "        --------------------------\n"
      "        PosFormat:                        1\n",
      "        EntryExitCount :    1\n"
      "            EntryExitRecord[0]:  \n"
      "                EntryAnchor Off  0 \n\n"
      "                ExitAnchor Off   16 \n"
      "                    Format of this Anchor Table: 1\n"
      "                    X/Yanc     8/    9 \n"
      "                ExitAnchor Off   16 \n\n",
      // mark-to-mark through an extension: the mark-to-base listing
      "        List of the GPOS Extension SubTable\n"
      "        -----------------------------------\n"
      "        Format of this Extension subtable 1\n"
      "        ExtensionLookupType 6\n\n"
      "        ExtensionOffset 8\n\n"
      "        (This extension points to a GPOS_LOOKUP_TYPE_MARK_TO_MARK_ATTACHMENT)\n\n"
      "\n        MarkToBase Attachment Positioning Subtable\n",
      // chained context positioning format 3
      "        Chaining Contextual Positioning Subtable\n"
      "        ----------------------------------------\n"
      "        BacktrackGlyphCount: 0\n",
      "        PosCount 1\n\n"
      "        PosLookupRecord # 0 SequenceIndex 0 LookupListIndex 1\n\n\n",
  });
}


// ---- GDEF, BASE and VORG -----------------------------------------------------------

TEST(DefinitionListings, GdefOfVersionOneWithGlyphClassesOnly) {
  // Version 1.0 has four offsets behind the version, so the class table starts at 12, and its one
  // range of 6 bytes behind a 4-byte head brings the length to 22. The listing prints a mark set
  // offset of 0 all the same, though this version has no such field.
  const Bytes gdef = Bytes().u32(0x00010000).u16(12).u16(0).u16(0).u16(0).add(classDef2({{{10, 12, 1}}}));
  // The whole listing is compared, so it also shows that an absent part keeps its heading and end
  // line around the note that the offset is 0.
  EXPECT_EQ(listed(ttdumpGDEF, SFNT_TAG('G', 'D', 'E', 'F'), gdef.v),
            "    **************************************\n"
            "    *  'GDEF' - Glyph Definition Table   *\n"
            "    **************************************\n\n"
            "    Offset:        0\n"
            "    Length:       22\n\n"
            "    Version 10000 \n"
            "    Offset to class definition table for glyphs: 12 \n"
            "    Offset to list of glyphs with attachment: 0 \n"
            "    Offset to list of positioning points for ligature carets: 0 \n"
            "    Offset to class definition table for mark attachments: 0 \n\n"
            "    Offset to the table of mark set definitions: 0 \n\n"
            "    *********** Dump of Glyph ClassDefinition Table ********************\n\n"
            "        Pre-defined class values are:\n\n"
            "            1: Simple glyph\n"
            "            2: Ligature glyph\n"
            "            3: Mark glyph\n"
            "            4: Component glyph\n"
            "        Dump of the ClassDefinition Table\n"
            "        ---------------------------------\n"
            "            ClassRangeCount 1 \n"
            "                ClassRange 0 Start 10 End 12 Class 1 \n"
            "        (End Dump of the ClassDefinition Table)\n\n"
            "    (End dump of Glyph ClassDefinition Table)\n\n\n"
            "    *********** Dump of AttachList ********************\n\n"
            "        Offset is 0, No AttachList present\n"
            "    (End dump of AttachList) \n\n\n\n"
            "    *********** Dump of LigatureCaretList ********************\n\n"
            "        Offset is 0, No LigCaretList present\n"
            "    (End dump LigatureCaretList)\n\n\n\n"
            "    *********** Dump of MarkAttachmentClassDef ********************\n\n"
            "        Offset is 0, No MarkAttachClassDefinition table present.\n"
            "    (End dump MarkAttachmentClassDef)\n\n\n\n"
            "    *********** Dump of MarkGlyphSetsTable ********************\n\n"
            "        Offset is 0, No MarkGlyphSetsTable present.\n"
            "    (End dump MarkGlyphSetsTable)\n\n");
}

TEST(DefinitionListings, GdefCaretsAndEmptyCaretLists) {
  // Version 1.2 has a fifth offset, for the mark sets, so the head is 14 bytes and the caret list,
  // the one table present, starts there.
  auto gdefWithCarets = [](const Bytes& carets) {
    return Bytes().u32(0x00010002).u16(0).u16(0).u16(14).u16(0).u16(0).add(carets);
  };
  // A count of 0 ends the caret listing before the coverage, even though the coverage is there.
  expectInOrder(listed(ttdumpGDEF, SFNT_TAG('G', 'D', 'E', 'F'),
                       gdefWithCarets(withBlocks({block(0), 0}, {coverage1({})})).v),
                {"    Version 10002 \n",
                 "    *********** Dump of LigatureCaretList ********************\n\n"
                 "        LigGlyphCount is 0\n\n"
                 "    (End dump LigatureCaretList)\n"});
  // 0xFFF6 is the coordinate -10. The device covers sizes 9 to 12 with the values 1, -1, -2 and 0,
  // the last of which is checked below.
  const Bytes caret3 = withBlocks({3, 0xFFF6, block(0)}, {Bytes().u16(9).u16(12).u16(1).u16(0x7800)});
  const Bytes caret2 = Bytes().u16(2).u16(7);
  // Caret offsets count from this table's start. Its head is 6 bytes, so the first caret lies at
  // 6, and that caret's 6 bytes and its 8-byte device put the second at 20.
  const Bytes ligGlyph = withBlocks({2, block(0), block(1)}, {caret3, caret2});
  expectInOrder(listed(ttdumpGDEF, SFNT_TAG('G', 'D', 'E', 'F'),
                       gdefWithCarets(withBlocks({block(0), 1, block(1)}, {coverage1({20}), ligGlyph})).v),
                {"        LigGlyphCount is 1\n\n"
                 "        dumpCoverageTable: List of the Coverage Table\n",
                 "                Glyph ID # 0: 20 <GID20>\n"
                 "        (End of dump of the Coverage Table)\n\n\n"
                 "        Dump of LigatureGlyph 0 \n"
                 "        -------------------------\n"
                 "        CaretCount 2 \n"
                 "            Dump of CaretValueTable #0 at offset 6\n"
                 "            Format of CaretValueTable is 3\n"
                 "            Coordinate: -10\n"
                 "            DeviceTableOff: 6\n"
                 "                    Dump of DeviceTable\n"
                 "                    -------------------\n"
                 "                        StartSize  : 9\n",
                 "                            at 12 ppem:  0x3  =   0\n"
                 "                    (End dump of DeviceTable)\n"
                 "            Dump of CaretValueTable #1 at offset 20\n"
                 "            Format of CaretValueTable is 2\n"
                 "            CaretValuePoint: 7\n\n"
                 "    (End dump LigatureCaretList)\n"});
}

TEST(DefinitionListings, BaseWithoutVerticalAxisAndVorg) {
  Bytes minMax;
  // The head is 14 bytes: two offsets, the count and one record of a tag and two offsets. The
  // coordinates behind it lie at 14 (format 2, 8 bytes), 22 (format 3, 6 bytes) and 28 (format 1).
  // The maximum of the kern record has offset 0, so it has no coordinate.
  minMax.u16(14).u16(22).u16(1).u32(SFNT_TAG('k', 'e', 'r', 'n')).u16(28).u16(0);
  minMax.u16(2).u16(800).u16(14).u16(3).u16(3).u16(900).u16(0).u16(1).u16(uint16_t(-50));
  Bytes script;
  // The default offset and the TRK record both give 12, the size of this head, so they share one
  // MinMax table. Its contents are listed once, under the default, and TRK shows just its tag and
  // offset.
  script.u16(0).u16(12).u16(1).u32(SFNT_TAG('T', 'R', 'K', ' ')).u16(12).add(minMax);
  Bytes base;
  // The horizontal axis starts at 8, right behind the header, and the vertical offset is 0. Within
  // the axis the tag list is absent and the script list follows the two offsets at 4.
  base.u32(0x00010000).u16(8).u16(0).u16(0).u16(4).u16(1).u32(SFNT_TAG('l', 'a', 't', 'n')).u16(8).add(script);
  testing::internal::CaptureStdout();
  const std::string text = listed(ttdumpBASE, SFNT_TAG('B', 'A', 'S', 'E'), base.v);
  // The absent kern maximum leads to a coordinate of format 0. The library reports it on standard
  // output, and the listing shows its format line without a value.
  EXPECT_NE(testing::internal::GetCapturedStdout().find("UNKNOWN FORMAT for BaseCoordFormat 0"), std::string::npos);
  EXPECT_EQ(text,
            "   ***********************************\n"
            "   * 'BASE' - Baseline Table         *\n"
            "   ***********************************\n\n"
            "   Offset:        0\n"
            "   Length:       " + std::to_string(base.size()) + "\n\n"
            "   version:         1.00\n"
            "   Offset to horizontal Axis Table:        8\n"
            "   Offset to vertical Axis Table:          0\n\n\n"
            "   List of Horizontal Axis Table \n"
            "   ----------------------------- \n"
            "   Offset to BaseTagList table 0 \n"
            "   Offset to BaseScriptList table 4 \n\n"
            "   No BaseTagListTable found\n"
            "   BaseScriptCount 1\n\n"
            "       Tag:  latn  Offset: 8\n\n"
            "           List of BaseScriptTable\n"
            "           -----------------------\n"
            "           Offset to BaseValuesTable 0\n"
            "           Offset to Default MinMaxTable 12\n"
            "               Offset to BaseCoord table defining min ext value 14\n"
            "\t\t\t\t Format of this BaseCoord is 2\n"
            "\t\t\t\t X/Y value is 800\n"
            "\t\t\t\t Reference Glyph ID is 14\n"
            "\t\t\t\t Index of contour point on the reference glyph 3\n"
            "               Offset to BaseCoord table defining max ext value 22\n"
            "\t\t\t\t Format of this BaseCoord is 3\n"
            "\t\t\t\t X/Y value is 900\n"
            "\t\t\t\t Offset to Device tagble for X or Y value is 0\n"
            "               Number of FeatMinMaxRecords 1\n"
            "\t\t\tFeatMinMaxRec # 0 Tag kern Off to BaseCoordTable (min) 28 Off to BaseCoordTable (max) 0\n"
            "\t\t\t\tBaseCoordTable defining minimum extent value\n"
            "\t\t\t\t Format of this BaseCoord is 1\n"
            "\t\t\t\t X/Y value is -50\n"
            "\t\t\t\tBaseCoordTable defining maximum extent value\n"
            "\t\t\t\t Format of this BaseCoord is 0\n"
            "           Number of BaseLangSysRecords 1\n\n"
            "             Tag:  TRK   Offset to MinMaxTable: 12\n\n"
            "   No Vertical Axis Table found\n"
            "   ---------------------------- \n\n");

  // Both numbers are padded with zeros to five places, the sign included, so 5 prints as 00005 and
  // -12 as -0012.
  EXPECT_EQ(listed(ttdumpVORG, SFNT_TAG('V', 'O', 'R', 'G'), Bytes().u16(1).u16(0).u16(880).u16(1).u16(5).u16(uint16_t(-12)).v),
            "    VORG Header\n    -----------\n    majorVersion 1\n    minorVersion 0\n    defaultVertOriginY 880\n"
            "    numVertOriginYMetrics 1\n        #0 GlyphIndex 00005 VertOriginY -0012\n");
  // DejaVuSans has no VORG: one line, and no failure.
  EXPECT_EQ(listed(ttdumpVORG, 0, {}), "    No VORG Table present\n");
}

}  // namespace layout_test
