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

// Names the syntax cannot hold, a repeated name and one of 70 characters
// get placeholders; a name like a keyword keeps its own, escaped.
TEST(FeaCompilers, FontNamesOutsideTheSyntaxGetPlaceholdersThatFeaLibReads) {
  const std::vector<std::string> font = {".notdef", "a;b", "include(x)", "dup", "dup", std::string(70, 'n'), "sub",
                                         "by",      "lig"};
  const FeaGlyphNames names = featureGlyphNames(font);
  EXPECT_EQ(names.all(), (std::vector<std::string>{".notdef", "GID1", "GID2", "GID3", "GID4", "GID5", "sub", "by", "lig"}));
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
