// Exported feature files read by both feature compilers: fontTools' feaLib
// on a FontBuilder font, and afdko's makeotfexe on a Type 1 copy of a CFF
// font. They also show why the writers put NULL for an empty sequence and
// name the classes of lookup flags instead of writing the bare number.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "featurefile/feaoutput.h"
#include "featurefile/featureexport.h"
#include "tests/featurefile/gsubfixture.h"
#include "tests/support/testsupport.h"

namespace fea_compilers_test {

// Runs tests/data/fea_build.py; `source` is the names (fealib) or the CFF font (makeotf).
std::string build(const std::string& mode, const std::string& source, const std::string& fea) {
  quilltest::TempDir dir;
  const std::string feaPath = dir.file("test.fea");
  quilltest::writeFile(feaPath, std::vector<uint8_t>(fea.begin(), fea.end()));
  std::string sourcePath = source;
  if (mode == "fealib") {
    sourcePath = dir.file("names.txt");
    quilltest::writeFile(sourcePath, std::vector<uint8_t>(source.begin(), source.end()));
  }
  int code = 0;
  std::string out = quilltest::runPythonFile({quilltest::dataPath("fea_build.py"), mode, sourcePath, feaPath}, &code);
  if (code != 0) out += "exit " + std::to_string(code);
  return out;
}

std::string lmroman() {
  const std::string path = "/usr/share/texmf/fonts/opentype/public/lm/lmroman10-regular.otf";
  return quilltest::readFile(path).empty() ? std::string() : path;
}

const char* kNames = ".notdef\na\nb\nc\nd\nm1\nm2\n";

TEST(FeaCompilers, EmptySequenceIsWrittenNullAndBothCompilersDeleteTheGlyph) {
  const std::string fea =
      "languagesystem DFLT dflt;\nlookup L {\n lookupflag 0;\n    sub \\a by NULL;\n    sub \\b by \\c \\d ;\n} L;\n"
      "feature ccmp {\n        lookup L;\n} ccmp;\n";
  EXPECT_EQ(build("fealib", kNames, fea), "GSUB 0 type=2 flag=0 attach=[] set=[] 1> 2>3,4\n");
  const std::string cff = lmroman();
  if (cff.empty()) GTEST_SKIP() << "fonts-lmodern is not installed";
  const std::string made = build("makeotf", cff, fea);
  // lmroman's own glyph ids; the deletion shows as an empty sequence.
  EXPECT_NE(made.find("type=2 flag=0 attach=[] set=[] "), std::string::npos) << made;
  EXPECT_NE(made.find("> "), std::string::npos) << made;  // ">" followed by no glyph
}

TEST(FeaCompilers, NamedLookupFlagsKeepTheirClassesWhereBareNumbersDoNot) {
  struct Case {
    const char* flag;
    std::string fealib;
  };
  const std::string defs = "@MARKS = [\\m1 \\m2];\n@SET = [\\m2];\n";
  const std::vector<Case> cases = {
      {"lookupflag RightToLeft MarkAttachmentType @MARKS UseMarkFilteringSet @SET;",
       "GSUB 0 type=4 flag=1 attach=[5, 6] set=[6] 1+2>3\n"},
      // The bare number of a mark attachment type loses the class in feaLib
      // and one of a mark filtering set has no set to name.
      {"lookupflag 512;", "GSUB 0 type=4 flag=0 attach=[] set=[] 1+2>3\n"},
      {"lookupflag 16;", "compile failed:"},
  };
  for (const Case& c : cases) {
    const std::string fea = defs + "lookup L {\n " + c.flag + "\n    sub \\a \\b by \\c;\n} L;\n"
                            "feature liga {\n        lookup L;\n} liga;\n";
    const std::string got = build("fealib", kNames, fea);
    EXPECT_EQ(got.substr(0, c.fealib.size()), c.fealib) << c.flag;
  }
  const std::string cff = lmroman();
  if (cff.empty()) GTEST_SKIP() << "fonts-lmodern is not installed";
  const std::string fea = "@MARKS = [\\acute \\grave];\n@SET = [\\grave];\nlookup L {\n " + std::string(cases[0].flag) +
                          "\n    sub \\f \\i by \\f_i;\n} L;\nfeature liga {\n        lookup L;\n} liga;\n";
  const std::string made = build("makeotf", cff, fea);
  EXPECT_NE(made.find("type=4 flag=1 attach=["), std::string::npos) << made;
  EXPECT_EQ(made.find("set=[]"), std::string::npos) << made;
}

TEST(FeaCompilers, TwoLookupsCalledAtOnePositionReachBothCompilers) {
  const std::string fea =
      "lookup A {\n    sub \\a by \\b;\n} A;\nlookup B {\n    sub \\b by \\c;\n} B;\n"
      "lookup C {\n    sub \\a' lookup A lookup B \\d;\n} C;\nfeature calt {\n        lookup C;\n} calt;\n";
  const std::string made = build("fealib", kNames, fea);
  EXPECT_NE(made.find("GSUB 2 type=6 flag=0 attach=[] set=[] rule[0:0,0:1]"), std::string::npos) << made;
  const std::string cff = lmroman();
  if (cff.empty()) GTEST_SKIP() << "fonts-lmodern is not installed";
  const std::string otf = build("makeotf", cff, fea);
  EXPECT_NE(otf.find("type=6 flag=0 attach=[] set=[] rule[0:0,0:1]"), std::string::npos) << otf;
}

// A base without an anchor for a mark class stays without it, and
// mark-to-mark written "pos mark" stays type 6, in both compilers.
TEST(FeaCompilers, AbsentBaseAnchorsAndMarkToMarkKeepTheirMeaning) {
  auto fea = [](const char* m1, const char* m2, const char* base, const char* other, const char* mark2) {
    return std::string("lookup B {\n    markClass [\\") + m1 + " ] <anchor 10 20> @M0;\n    markClass [\\" + m2 +
           " ] <anchor 30 40> @M1;\n    pos base \\" + base + " \n        <anchor 50 60> mark @M1 ;\n"
           "    pos base \\" + other + " \n        <anchor 5 6> mark @M0 \n        <anchor 7 8> mark @M1 ;\n} B;\n"
           "lookup K {\n    markClass [\\" + m1 + " ] <anchor 1 2> @K0;\n    pos mark \\" + mark2 +
           " \n        <anchor 3 4> mark @K0 ;\n} K;\nfeature mark {\n        lookup B;\n        lookup K;\n} mark;\n";
  };
  const std::string made = build("fealib", kNames, fea("m1", "m2", "a", "b", "m2"));
  EXPECT_NE(made.find("GPOS 0 type=4 flag=0 attach=[] set=[] 1{-,50/60} 2{5/6,7/8}"), std::string::npos) << made;
  EXPECT_NE(made.find("GPOS 1 type=6 flag=0 attach=[] set=[] 6{3/4}"), std::string::npos) << made;
  const std::string cff = lmroman();
  if (cff.empty()) GTEST_SKIP() << "fonts-lmodern is not installed";
  const std::string otf = build("makeotf", cff, fea("acute", "grave", "a", "b", "grave"));
  EXPECT_NE(otf.find("type=4 flag=0 attach=[] set=[] "), std::string::npos) << otf;
  // makeotfexe numbers the mark classes its own way
  EXPECT_TRUE(otf.find("{-,50/60}") != std::string::npos || otf.find("{50/60,-}") != std::string::npos) << otf;
  EXPECT_NE(otf.find("type=6 flag=0 attach=[] set=[] "), std::string::npos) << otf;
  EXPECT_NE(otf.find("{3/4}"), std::string::npos) << otf;
}

// Names the compilers cannot read keep what they can of themselves, a
// repeated name gets placeholders, one of 70 characters is cut to 63; a name
// like a keyword keeps its own, escaped.
TEST(FeaCompilers, FontNamesOutsideTheSyntaxGetPlaceholdersThatFeaLibReads) {
  const std::vector<std::string> font = {".notdef", "a;b", "include(x)", "dup", "dup", std::string(70, 'n'), "sub",
                                         "by",      "lig"};
  const FeaGlyphNames names = featureGlyphNames(font);
  EXPECT_EQ(names.all(), (std::vector<std::string>{".notdef", "a_b", "include_x_", "GID3", "GID4",
                                                    std::string(63, 'n'), "sub", "by", "lig"}));
  // ".notdef" is glyph 0's however many glyphs the font calls so.
  EXPECT_EQ(featureGlyphNames(std::vector<std::string>{".notdef", "a", ".notdef"}).all(),
            (std::vector<std::string>{".notdef", "a", "GID2"}));
  EXPECT_EQ(featureGlyphNames(std::vector<std::string>{"", ".notdef", "a"}).all(),
            (std::vector<std::string>{"GID0", "GID1", "a"}));
  feafixture::Gsub g;
  g.lookupCount(4);
  g.feature("liga", {0, 1, 2, 3});
  const LangSysTable dflt = g.langSys({0});
  g.script("DFLT", &dflt, {});
  g.single2Sub(0, {1, 6}, {2, 7});
  g.ligatureSub(1, {3}, {{{{4, 6}, 8}}});
  g.multipleSub(2, {7}, {{}});
  g.alternateSub(3, {5}, {{0, 8}});
  FeaOutput out(FeaOutput::Console::Collect);
  FeaExportTables tables;
  tables.gsub = &g.table;
  exportFeatureFile2fea(tables, names, out);
  EXPECT_TRUE(out.omissions().empty());
  std::string list;
  for (const auto& n : names.all()) list += n + "\n";
  EXPECT_EQ(build("fealib", list, out.text()),
            "GSUB 0 type=1 flag=0 attach=[] set=[] 1>2 6>7\n"
            "GSUB 1 type=4 flag=0 attach=[] set=[] 3+4,6>8\n"
            "GSUB 2 type=2 flag=0 attach=[] set=[] 7>\n"
            "GSUB 3 type=3 flag=0 attach=[] set=[] 5>[0,8]\n");
}

}  // namespace fea_compilers_test
