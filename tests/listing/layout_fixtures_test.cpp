// The layout listings of two small fonts compiled at test time
// (tests/data/listing/layout_fixture.py: one from feature syntax, one from
// ttx XML) read back against fontTools, and the text of the cases that only
// these fonts hold.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "listing/layoutlist.h"
#include "tests/listing/layouttokens.h"
#include "tests/listing/listingtest.h"

namespace layout_fixtures_test {

using namespace listingtest;
using namespace layouttokens;

namespace {

// The fixture fonts, built once for the test program.
struct Fixtures {
  // Declared first because members are initialized in declaration order and the two paths below
  // call dir.file(). The one Fixtures object is static, so the folder object lives until the
  // program ends and later tests can still open the fonts.
  quilltest::TempDir dir;
  // The script is handed the folder alone, so these two names have to match the ones it gives its
  // output files.
  std::string fea = dir.file("layout-fea.ttf"), xml = dir.file("layout-xml.ttf");
  bool built = false;
  Fixtures() {
    // Starts at a value that is not success, so a run that leaves the code unset still counts as
    // failed.
    int code = -1;
    quilltest::runPythonFile({quilltest::dataPath("listing/layout_fixture.py"), dir.path()}, &code);
    // A constructor cannot end a test with a fatal assertion, so the outcome is kept here and each
    // test asserts on it before it opens a font.
    built = code == 0;
  }
};
const Fixtures& fixtures() {
  // A function-local static is built on the first call, so the Python script runs once however
  // many tests ask, and not at all when a filter leaves them out.
  static const Fixtures f;
  return f;
}

std::string listing(const std::string& font, const char* tag) {
  FontHolder holder(font);
  quilltest::TempDir dir;
  const std::string out = dir.file("listing.txt");
  // EXPECT and not ASSERT, because a fatal gtest assertion needs a void function and this one
  // returns text. The font and tag in the message tell which call failed.
  EXPECT_EQ(ttdumpFindRoutine(SfntStringToTag(tag))(holder.font.get(), out.c_str()), 0) << font << " " << tag;
  return fileText(out);
}

}  // namespace

TEST(LayoutFixtures, EveryTableEqualsFontTools) {
  const Fixtures& f = fixtures();
  ASSERT_TRUE(f.built) << "tests/data/listing/layout_fixture.py failed";
  const std::vector<OracleRequest> requests = {
      {f.fea, 0, "GSUB"}, {f.fea, 0, "GPOS"}, {f.fea, 0, "GDEF"}, {f.xml, 0, "GSUB"},
      {f.xml, 0, "GPOS"}, {f.xml, 0, "GDEF"}, {f.xml, 0, "BASE"}, {f.xml, 0, "VORG"},
  };
  // One view answers all eight requests, and its tokens(i) and order(i) belong to requests[i]. The
  // loop below depends on that shared index, so the requests must not be reordered or filtered
  // once the view is made.
  const FontToolsView view(requests);
  ASSERT_TRUE(view.ok());
  for (size_t i = 0; i < requests.size(); ++i) {
    FontHolder font(requests[i].path);
    compareTokens(font.font.get(), requests[i].path, requests[i].tag.c_str(), view.tokens(i), view.order(i));
  }
}

// Context positioning of format 2 (empty first set, a rule of three classes
// with two lookup records, a rule of one class), a pair lookup inside an
// extension, and a variation index device table, which lists its header.
TEST(LayoutFixtures, ContextPairExtensionAndVariationDeviceText) {
  const Fixtures& f = fixtures();
  ASSERT_TRUE(f.built) << "tests/data/listing/layout_fixture.py failed";
  // Capture starts before the listings because the library's report on the device table goes to
  // standard output and not into the listing file. It covers both fonts and ends at
  // GetCapturedStdout.
  testing::internal::CaptureStdout();
  const std::string xml = listing(f.xml, "GPOS");
  const std::string fea = listing(f.fea, "GPOS");
  // The layout library reports the device table it holds no words of.
  EXPECT_NE(testing::internal::GetCapturedStdout().find("<ExtIntDeviceTable> unexpected DeltaFormat: 32768"),
            std::string::npos);
  // The offsets follow from the block sizes: four 16-bit fields and three set offsets put the
  // coverage at 14, its three glyphs take 10 bytes to 24, the class table 14 bytes to 38, and the
  // first filled set 20 bytes to 58. The class values start at glyph 1, so glyph 4 has class 3. A
  // rule leaves out its first class, which is the set's index, so GlyphCount 3 lists just the
  // classes 3 and 2, and GlyphCount 1 lists none.
  expectInOrder(xml, {
      "        LookupType: 7\n"
      "        LookupFlag: 0\n"
      "        Number of subtables for this lookup: 1\n"
      "        Offset to SubTable # 0: 8\n\n"
      "        Contextual Positioning Subtable\n"
      "        -------------------------------\n"
      "            Contextual Positioning Subtable Format 2\n"
      "            PosFormat:            2\n"
      "            CoverageOff (offset): 14\n"
      "            ClassDef (offset):    24\n"
      "            ClassDefTabFormat:    1\n"
      "            PosClassSetCnt:       3\n\n"
      "                dumpCoverageTable: List of the Coverage Table\n",
      "                        Glyph ID # 2: 3 <GID3>\n"
      "                (End of dump of the Coverage Table)\n\n\n"
      "                Dump of the ClassDefinition Table\n"
      "                ---------------------------------\n"
      "                    ClassFormat 1 \n"
      "                    StartGlyph  1 \n"
      "                    GlyphCount  4 \n"
      "                        ClassValueArray[0] = 1\n"
      "                        ClassValueArray[1] = 2\n"
      "                        ClassValueArray[2] = 1\n"
      "                        ClassValueArray[3] = 3\n"
      "                (End Dump of the ClassDefinition Table)\n\n"
      "                PosClassSet[0] (offset) : 0\n"
      "                PosClassSet[1] (offset) : 38\n"
      "                PosClassSet[2] (offset) : 58\n"
      "                No PosClassRules for PosClassSetTable[0].\n"
      "                Dump of PosClassSetTable[1] follows:\n"
      "                    Dump of the PosClassSetTable\n"
      "                    ----------------------------\n"
      "                    PosClassRuleCnt 1 \n"
      "                        PosClassRule[0] (offset) : 4\n"
      "                            Dump of the PosClassRuleTab\n"
      "                            ---------------------------\n"
      "                            GlyphCount (Class has 1 member less!) 3 \n"
      "                            PosCount 2 \n"
      "                                Glyph[0]: 3\n"
      "                                Glyph[1]: 2\n"
      "                                SequenceIndex 0  LookupListIndex 0 \n"
      "                                SequenceIndex 2  LookupListIndex 0 \n"
      "                            (End of the PosClassSetTable)\n"
      "                    (End of the PosClassSetTable)\n"
      "                Dump of PosClassSetTable[2] follows:\n"
      "                    Dump of the PosClassSetTable\n"
      "                    ----------------------------\n"
      "                    PosClassRuleCnt 1 \n"
      "                        PosClassRule[0] (offset) : 4\n"
      "                            Dump of the PosClassRuleTab\n"
      "                            ---------------------------\n"
      "                            GlyphCount (Class has 1 member less!) 1 \n"
      "                            PosCount 1 \n"
      "                                SequenceIndex 0  LookupListIndex 0 \n"
      "                            (End of the PosClassSetTable)\n"
      "                    (End of the PosClassSetTable)\n\n\n"
      "        List of the LookupTable\n",
      "                    Format of this Anchor Table: 3\n"
      "                    X/Yanc    10/  -20 \n"
      " AnchorTableFmt3: Offset to XDeviceTable 10 \n"
      "                        Dump of DeviceTable\n"
      "                        -------------------\n"
      "                            StartSize  : 0\n"
      "                            EndSize    : 1\n"
      "                            DeltaFormat: 32768\n"
      "                        (End dump of DeviceTable)\n"
      " AnchorTableFmt3: Offset to YDeviceTable 16 \n",
  });
  // Two subtables put the first extension at 10 (6 bytes of head and two offsets), and its 8 bytes
  // put the second at 18. ExtensionOffset 220 counts from the extension subtable itself.
  // ValueFormat1 4 selects the horizontal advance alone, so each pair shows one value for the left
  // glyph and none for the right.
  expectInOrder(fea, {
      "        LookupType: 9\n"
      "        LookupFlag: 0\n"
      "        Number of subtables for this lookup: 2\n"
      "        Offset to SubTable # 0: 10\n"
      " \n \n"
      "        List of the GPOS Extension SubTable\n"
      "        -----------------------------------\n"
      "        Format of this Extension subtable 1\n"
      "        ExtensionLookupType 2\n\n"
      "        ExtensionOffset 220\n\n"
      "        (This extension points to a GPOS_LOOKUP_TYPE_PAIR_ADJUSTMENT)\n\n"
      "        Dump of the PairPositionFormat1Subtable\n"
      "        ---------------------------------------\n"
      "        pPPF1ST->ValueFormat1 4\n"
      "        pPPF1ST->ValueFormat2 0\n"
      "        pPPF1ST->PairSetCount 1\n"
      "            Pair # 1: Left char. 1 <GID1> / Right char. 22 <GID22>\n"
      "                Position left char:  Xadvance -30\n"
      "            Pair # 2: Left char. 1 <GID1> / Right char. 23 <GID23>\n"
      "                Position left char:  Xadvance -25\n"
      "        Offset to SubTable # 1: 18\n"
      " \n \n"
      "        List of the GPOS Extension SubTable\n",
      "        (This extension points to a GPOS_LOOKUP_TYPE_PAIR_ADJUSTMENT)\n\n"
      "        Short Listing of the PAIR_POS_FORMAT_2_SUBTABLE\n",
  });
}

}  // namespace layout_fixtures_test
