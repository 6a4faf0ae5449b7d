// The frame of the feature file (lookup-feature map, language systems,
// lookup blocks, feature blocks) and the GSUB lookup bodies, on records
// built in code and written into memory.
#include <deque>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fontlib/gsub.h"
#include "featurefile/feaframe.h"
#include "featurefile/feagsub.h"
#include "featurefile/featureexport.h"
#include "featurefile/feautils.h"
#include "tests/featurefile/featest.h"
#include "tests/featurefile/gsubfixture.h"

namespace fea_gsub_test {

using feafixture::Gsub;

std::vector<std::string> letterNames(int count) {
  std::vector<std::string> names = {".notdef"};
  for (int i = 1; i < count; ++i) names.push_back("g" + std::to_string(i));
  return names;
}

struct Written {
  std::string text;
  std::string console;
  std::vector<FeaOmission> omissions;
};

Written exportGsub(const Gsub& g, int glyphs = 20, const GdefTableRaw* gdef = nullptr) {
  const FeaGlyphNames names = featureGlyphNames(letterNames(glyphs));
  FeaOutput out(FeaOutput::Console::Collect);
  FeaExportTables tables;
  tables.gsub = &g.table;
  tables.fontGdef = gdef;
  exportFeatureFile2fea(tables, names, out);
  return {out.text(), out.consoleOut() + out.consoleErr(), out.omissions()};
}

// The text between the opening of a lookup block and its closing line.
std::string body(const std::string& text, int lookup) {
  char open[64], close[64];
  std::snprintf(open, sizeof open, "lookup GSUB_LOOKUP_%05d ", lookup);
  std::snprintf(close, sizeof close, "} GSUB_LOOKUP_%05d;", lookup);
  const size_t a = text.find(open), b = text.find(close);
  if (a == std::string::npos || b == std::string::npos) {
    // A lookup without rules has no block: "<no rule>" and the lines that
    // stand under its comment instead.
    const std::string note = std::string("# ") + open + "holds no rule\n";
    const size_t n = text.find(note);
    if (n == std::string::npos) return "<no block>";
    const size_t start = n + note.size(), end = text.find("\n\n", start - 1);
    return "<no rule>" + text.substr(start, end + 1 - start);
  }
  const size_t start = text.find("{\n", a) + 2;
  return text.substr(start, b - start);
}

std::string block(const std::string& text, const char* feature) {
  const std::string open = std::string("feature ") + feature + " {\n";
  const size_t a = text.find(open);
  if (a == std::string::npos) return "<no block>";
  const size_t b = text.find(std::string("} ") + feature + ";\n\n", a);
  return text.substr(a + open.size(), b - a - open.size());
}

// DFLT and latn (with DEU) over liga (twice), dlig and a required rlig;
// thirteen lookups, of which 4 to 12 no feature lists.
Gsub frameFixture() {
  Gsub g;
  g.lookupCount(13);
  g.feature("liga", {0});
  g.feature("dlig", {0, 1});
  g.feature("liga", {2});
  g.feature("rlig", {3});
  const LangSysTable dflt = g.langSys({0});
  g.script("DFLT", &dflt, {});
  const LangSysTable latn = g.langSys({1});
  g.script("latn", &latn, {{"DEU ", g.langSys({0, 0, 2, 1}, 3)}});
  for (int i = 0; i < 13; ++i) g.single1Sub(i, {uint16_t(1 + i)}, 1);
  return g;
}

TEST(FeaFrame, MapLabelsLookupsWithTheLastFeatureAndTheirScripts) {
  const Gsub g = frameFixture();
  LookupFeatureMap map;
  map.kind = FEA_KIND_GSUB;
  FeaOutput out(FeaOutput::Console::Collect);
  mapLookupsToFeatures2fea(&g.table.FeatureList, &g.table.LookupList, &g.table.ScriptList, &map, out);
  ASSERT_EQ(map.lookupCount, 13u);
  EXPECT_STREQ(map.entries[0].feature, "dlig");  // liga, then dlig in FeatureList order
  EXPECT_EQ(map.entries[0].scriptTags, (std::vector<std::string>{"DFLT", "latn"}));
  EXPECT_EQ(map.entries[1].scriptTags, (std::vector<std::string>{"latn"}));
  EXPECT_STREQ(map.entries[3].feature, "rlig");  // listed only as required: no script
  EXPECT_TRUE(map.entries[3].scriptTags.empty());
  EXPECT_EQ(map.entries[4].lTag, 0u);
  EXPECT_STREQ(map.entries[4].LookupTypeString, "GSUB_LOOKUP_TYPE_SINGLE");

  const Written w = exportGsub(g);
  EXPECT_NE(w.text.find("#   Feature \"dlig\": Discretionary Ligatures \n#   used in script: DFLT \n"
                        "#   used in script: latn \n#   from a lookup of type GSUB_LOOKUP_TYPE_SINGLE \n"),
            std::string::npos);
  EXPECT_NE(w.text.find("#   Feature \"rlig\": Required Ligatures \n#   from a lookup"), std::string::npos);
  // Lookups that no feature lists come first, under their own banner.
  EXPECT_LT(w.text.find("lookup GSUB_LOOKUP_00012 "), w.text.find("lookup GSUB_LOOKUP_00000 "));
  EXPECT_NE(w.text.find("#   This lookup is not used directly by any feature. \n#   but probably referenced by "
                        "other lookup(s).\n#   Created from a lookup of type GSUB_LOOKUP_TYPE_SINGLE \n"
                        "#*************************************************************************\n"
                        "lookup GSUB_LOOKUP_00004 \n{\n"),
            std::string::npos);
  EXPECT_NE(w.console.find("skipping lookup GSUB_LOOKUP_00004 : not referenced by any feature.\n"), std::string::npos);
  EXPECT_NE(w.console.find("Exporting lookup GSUB_LOOKUP_00012 \n"), std::string::npos);
  EXPECT_TRUE(w.omissions.empty());
}

TEST(FeaFrame, FeatureBlocksHoldScriptsLanguagesAndLookupsOnce) {
  const Written w = exportGsub(frameFixture());
  // Two line ends per script record, then the one language system.
  EXPECT_EQ(w.text.rfind("\n\n\n\nlanguagesystem DFLT dflt;\n\n", 0), 0u);
  EXPECT_EQ(w.text.find("languagesystem"), w.text.rfind("languagesystem"));
  struct Case {
    const char* feature;
    std::string block;
  };
  const std::vector<Case> cases = {
      // DFLT without statements; the two liga records in one block; DEU
      // keeps its trailing blank and lists lookup 0 once.
      {"liga",
       "        lookup GSUB_LOOKUP_00000;\n    script latn ; \n    language DEU  exclude_dflt; \n"
       "        lookup GSUB_LOOKUP_00000;\n        lookup GSUB_LOOKUP_00002;\n"},
      // DEU lists what latn's default lists: it takes them from there.
      {"dlig",
       "    script latn ; \n        lookup GSUB_LOOKUP_00000;\n        lookup GSUB_LOOKUP_00001;\n"
       "    language DEU  ; \n"},
      // Reached only as the required feature of DEU.
      {"rlig", "    script latn ; \n    language DEU  exclude_dflt; \n        lookup GSUB_LOOKUP_00003;\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(block(w.text, c.feature), c.block) << c.feature;
  EXPECT_NE(w.text.find("} GSUB_LOOKUP_00012;\n\n\n"), std::string::npos);
}

TEST(FeaFrame, IndicesOutsideTheirListsAreOmitted) {
  Gsub g;
  g.lookupCount(1);
  g.single1Sub(0, {1}, 1);
  g.feature("liga", {0, 7});
  const LangSysTable dflt = g.langSys({0, 5});
  g.script("DFLT", &dflt, {});
  const Written w = exportGsub(g);
  EXPECT_EQ(block(w.text, "liga"), "        lookup GSUB_LOOKUP_00000;\n");
  ASSERT_EQ(w.omissions.size(), 2u);
  EXPECT_EQ(w.omissions[0].reason, "feature 0 lists lookup 7 outside the LookupList");
  EXPECT_EQ(w.omissions[1].reason, "language system DFLT/dflt lists feature 5 outside the FeatureList");
}

// Language systems sharing one list of features that lie outside the
// FeatureList: one omission per language system, naming the count.
TEST(FeaFrame, ManyIndicesOutsideTheListAreOneOmissionPerLanguageSystem) {
  Gsub g;
  g.lookupCount(1);
  g.single1Sub(0, {1}, 1);
  g.feature("liga", {0});
  std::vector<uint16_t> indices(1000, 9);
  indices[0] = 0;
  const LangSysTable shared = g.langSys(indices);
  g.script("DFLT", &shared, {});
  g.script("latn", &shared, {{"DEU ", g.langSys(indices)}});
  const Written w = exportGsub(g);
  EXPECT_EQ(block(w.text, "liga").find("lookup GSUB_LOOKUP_00000;"), 8u);
  ASSERT_EQ(w.omissions.size(), 3u);
  EXPECT_EQ(w.omissions[0].reason, "language system DFLT/dflt lists 999 features outside the FeatureList, the first 9");
  EXPECT_EQ(w.omissions[2].reason, "language system latn/DEU  lists 999 features outside the FeatureList, the first 9");
}

TEST(FeaFrame, TagsTheSyntaxCannotHoldAreOmitted) {
  Gsub g;
  g.lookupCount(1);
  g.single1Sub(0, {1}, 1);
  g.feature("l;ga", {0});
  g.feature("liga", {0});
  const LangSysTable dflt = g.langSys({0, 1});
  g.script("la}n", &dflt, {});
  g.script("latn", &dflt, {{"D#U ", g.langSys({1})}, {"DEU ", g.langSys({1})}});
  const Written w = exportGsub(g);
  EXPECT_EQ(w.text.find("l;ga"), std::string::npos);
  EXPECT_EQ(block(w.text, "liga"), "    script latn ; \n        lookup GSUB_LOOKUP_00000;\n    language DEU  ; \n");
  std::vector<std::string> reasons;
  for (const auto& o : w.omissions) reasons.push_back(o.reason);
  EXPECT_EQ(reasons, (std::vector<std::string>{"feature 'l;ga': the tag has no feature-file form",
                                               "script 'la}n' of feature liga: the tag has no feature-file form",
                                               "language 'D#U ' of feature liga: the tag has no feature-file form"}));
  EXPECT_TRUE(feaTagHoldsSyntax("RQD "));
  EXPECT_FALSE(feaTagHoldsSyntax(" RQD"));
  EXPECT_FALSE(feaTagHoldsSyntax("a b"));
}

TEST(FeaFrame, TableWithoutLookupsWritesOnlyItsFrame) {
  Gsub g;
  const LangSysTable dflt = g.langSys({});
  g.script("DFLT", &dflt, {});
  EXPECT_EQ(exportGsub(g).text, "\n\nlanguagesystem DFLT dflt;\n\n");
}

TEST(FeaGsubBodies, RulesOfEachLookupType) {
  Gsub g;
  g.lookupCount(12);
  for (int i = 0; i < 3; ++i) g.ligatureSub(0, {uint16_t(1 + i)}, {{{{2}, uint16_t(10 + i)}}});
  g.single1Sub(1, {5, 6}, -1);
  g.lookup(1).LookupFlag = 8;
  g.single2Sub(2, {3, 4}, {7, 8});
  g.multipleSub(3, {1, 2}, {{}, {3, 4}});
  g.alternateSub(4, {1, 2}, {{5}, {6, 7}});
  g.ligatureSub(5, {1}, {{{{}, 9}}});
  g.single1Sub(6, {19}, 1);  // 20 is no glyph of the font
  g.multipleSub(7, {1, 2, 3}, {{4}, {5}});
  g.lookup(8).LookupType = 10;
  g.subtable(8, 10, 1, nullptr);
  g.lookup(9).LookupType = 1;  // no subtables: an empty body
  g.single1Sub(10, {1, 2}, 3);
  g.single2Sub(10, {2, 3}, {7, 8});  // 2 is covered by the first subtable
  g.ligatureSub(11, {1}, {{{{2}, 9}, {{}, 8}}});  // a one-glyph ligature beside a longer one
  const Written w = exportGsub(g);
  struct Case {
    int lookup;
    std::string body;
  };
  const std::vector<Case> cases = {
      {0,
       " lookupflag 0;\n    sub \\g1 \\g2 by \\g10;\n subtable;\n    sub \\g2 \\g2 by \\g11;\n subtable;\n"
       "    sub \\g3 \\g2 by \\g12;\n"},
      {1, " lookupflag 8;\n    sub \\g5 by \\g4;\n    sub \\g6 by \\g5;\n"},
      {2, " lookupflag 0;\n    sub \\g3 by \\g7;\n    sub \\g4 by \\g8;\n"},
      {3, " lookupflag 0;\n    sub \\g1 by NULL;\n    sub \\g2 by \\g3 \\g4 ;\n"},
      {4, " lookupflag 0;\n    sub \\g1 from [\\g5];\n    sub \\g2 from [\\g6 \\g7];\n"},
      {5, " lookupflag 0;\n    sub \\g1 by \\g9;\n"},
      {6, "<no rule>"},
      {7,
       " lookupflag 0;\n# ERROR: unexpected, NumberOfCoverageValues 3 != SequenceCount 2\n    sub \\g1 by \\g4 ;\n"
       "    sub \\g2 by \\g5 ;\n"},
      {8, "<no rule># unknown lookup type 10\n"},
      {9, "<no rule>"},
      {10,
       " lookupflag 0;\n    sub \\g1 by \\g4;\n    sub \\g2 by \\g5;\n subtable;\n"
       "    # \\g2 is covered by an earlier subtable\n    sub \\g3 by \\g8;\n"},
      {11, " lookupflag 0;\n    sub \\g1 \\g2 by \\g9;\n    # sub \\g1 by \\g8; (a ligature of one glyph)\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(body(w.text, c.lookup), c.body) << "lookup " << c.lookup;
  std::vector<std::pair<int, std::string>> omissions;
  for (const auto& o : w.omissions) omissions.push_back({o.lookup, o.reason});
  const std::vector<std::pair<int, std::string>> expected = {
      {6, "GID 20 is not a glyph of the font"},
      {7, "multiple substitution: coverage and SequenceCount differ"},
      {8, "unknown lookup type 10"},
      {11, "a ligature of one glyph beside longer ligatures"},
  };
  EXPECT_EQ(omissions, expected);
  EXPECT_NE(w.console.find("MultipleSubstitutionTable with 0 substitutes !!!!!\n"), std::string::npos);
  EXPECT_NE(w.console.find("unknown Lookup Type 10 \n"), std::string::npos);
}

// What makeotfexe needs beside feaLib: 'aalt' first and with its lookups'
// own rules, no reference to a lookup without rules, and no one-glyph
// sequence in a block of multiple substitutions of longer ones.
TEST(FeaFrame, AaltRulesEmptyLookupsAndMixedSequences) {
  Gsub g;
  g.lookupCount(5);
  g.single1Sub(0, {1, 2}, 5);
  g.alternateSub(1, {1, 3}, {{9}, {10, 11}});
  g.ligatureSub(2, {1}, {{{{2}, 12}}});
  g.lookup(3).LookupType = 1;  // no subtables
  g.multipleSub(4, {1, 2}, {{3}, {4, 5}});
  g.feature("liga", {3, 2, 4});
  g.feature("aalt", {0, 1, 2, 3});
  const LangSysTable dflt = g.langSys({0, 1});
  g.script("DFLT", &dflt, {});
  const Written w = exportGsub(g);
  EXPECT_LT(w.text.find("feature aalt {"), w.text.find("feature liga {"));
  EXPECT_EQ(block(w.text, "aalt"),
            "    sub \\g1 by \\g6;\n    sub \\g2 by \\g7;\n    sub \\g1 from [\\g9];\n"
            "    sub \\g3 from [\\g10 \\g11];\n"
            "        # lookup GSUB_LOOKUP_00002 holds rules that 'aalt' cannot hold\n");
  EXPECT_EQ(block(w.text, "liga"),
            "        # lookup GSUB_LOOKUP_00003 holds no rule\n        lookup GSUB_LOOKUP_00002;\n"
            "        lookup GSUB_LOOKUP_00004;\n");
  // The one-glyph sequences and the others in lookups of their own, which
  // the lookup calls glyph by glyph: written before it.
  EXPECT_EQ(body(w.text, 4), " lookupflag 0;\n    sub [\\g2]' lookup GSUB_LOOKUP_00004_multiple;\n"
                             "    sub [\\g1]' lookup GSUB_LOOKUP_00004_single;\n");
  const size_t multiple = w.text.find("lookup GSUB_LOOKUP_00004_multiple \n{\n lookupflag 0;\n"
                                      "    sub \\g2 by \\g4 \\g5 ;\n} GSUB_LOOKUP_00004_multiple;\n");
  const size_t single = w.text.find("lookup GSUB_LOOKUP_00004_single \n{\n lookupflag 0;\n"
                                    "    sub \\g1 by \\g3 ;\n} GSUB_LOOKUP_00004_single;\n");
  ASSERT_NE(multiple, std::string::npos) << w.text;
  ASSERT_NE(single, std::string::npos) << w.text;
  EXPECT_LT(single, w.text.find("lookup GSUB_LOOKUP_00004 \n"));
  std::vector<std::string> reasons;
  for (const auto& o : w.omissions) reasons.push_back(o.reason);
  EXPECT_EQ(reasons, std::vector<std::string>({"feature aalt: lookup 2 is not a single or alternate substitution"}));
}

// 'aalt' holds no script statement: the file declares the language systems
// that reach it, so it keeps the original's scripts, and every other
// feature names its scripts, the declared ones first (makeotfexe refuses a
// declared script after another). A language system without features has
// no feature-file form: an omission.
TEST(FeaFrame, AaltKeepsItsLanguageSystemsAndEmptyOnesAreOmissions) {
  Gsub g;
  g.lookupCount(2);
  g.single1Sub(0, {1, 2}, 5);
  g.ligatureSub(1, {1}, {{{{2}, 12}}});
  g.feature("aalt", {0});
  g.feature("liga", {1});
  const LangSysTable both = g.langSys({0, 1}), ligaOnly = g.langSys({1}), none = g.langSys({});
  g.script("arab", &ligaOnly, {});
  g.script("hani", &none, {});
  g.script("latn", &both, {{"TRK ", both}});
  const Written w = exportGsub(g);
  EXPECT_EQ(w.text.substr(0, w.text.find("#")), "\n\n\n\n\n\nlanguagesystem latn dflt;\nlanguagesystem latn TRK ;\n\n");
  EXPECT_EQ(block(w.text, "aalt"), "    sub \\g1 by \\g6;\n    sub \\g2 by \\g7;\n");
  EXPECT_EQ(block(w.text, "liga"),
            "    script latn ; \n        lookup GSUB_LOOKUP_00001;\n    language TRK  ; \n"
            "    script arab ; \n        lookup GSUB_LOOKUP_00001;\n");
  std::vector<std::string> reasons;
  for (const auto& o : w.omissions) reasons.push_back(o.reason);
  EXPECT_EQ(reasons, std::vector<std::string>({"language system hani/dflt lists no feature and is not written"}));
}

TEST(FeaGsubBodies, ExtensionLookupsWriteWhatTheyWrap) {
  Gsub g;
  g.lookupCount(1);
  g.single2Sub(0, {1}, {2});
  g.wrapLast(0);
  g.single2Sub(0, {3}, {4});
  g.lookup(0).LookupType = 1;
  g.wrapLast(0);
  const Written w = exportGsub(g);
  EXPECT_NE(w.text.find("lookup GSUB_LOOKUP_00000 useExtension\n{\n"), std::string::npos);
  // The wrapped single substitutions keep their separator.
  EXPECT_EQ(body(w.text, 0), " lookupflag 0;\n    sub \\g1 by \\g2;\n subtable;\n    sub \\g3 by \\g4;\n");
  EXPECT_TRUE(w.omissions.empty());
}

TEST(FeaGsubBodies, SingleSubstitutionDeltaWrapsAroundTheGlyphSpace) {
  Gsub g;
  g.lookupCount(1);
  g.single1Sub(0, {65535}, 1);
  EXPECT_EQ(body(exportGsub(g, 65536).text, 0), " lookupflag 0;\n    sub \\g65535 by \\.notdef;\n");
}

// GDEF with mark attachment classes 1 and 2 and one mark filtering set.
struct Gdef {
  GdefTableRaw table{};
  ClassRangeRecord ranges[2] = {{10, 11, 1}, {12, 13, 2}};
  ClassDefTab classes{2, 0, 0, nullptr, 2, ranges};
  uint16_t setGlyphs[2] = {11, 13};
  CoverageFormat1Table setBody{2, setGlyphs};
  CoverageTable setCoverage{1, &setBody};
  MarkGlyphSetsDefTable sets{1, 1, nullptr, &setCoverage};
  Gdef() {
    table.MarkAttachClassFormat = 2;
    table.MarkAttachClassDef = &classes;
    table.MarkGlyphSetsDef = &sets;
  }
};

TEST(FeaGsubBodies, LookupFlagsNameTheirGdefClasses) {
  Gsub g;
  g.lookupCount(4);
  g.feature("liga", {0, 1, 2, 3});
  const LangSysTable dflt = g.langSys({0});
  g.script("DFLT", &dflt, {});
  for (int i = 0; i < 4; ++i) g.ligatureSub(i, {1}, {{{{2}, 3}}});
  g.lookup(0).LookupFlag = 0x0210;
  g.lookup(1).LookupFlag = 0x0209;
  g.lookup(2).LookupFlag = 0x0010;
  g.lookup(2).MarkFilteringSet = 0;
  g.lookup(3).LookupFlag = 0x0310;  // class 3 and set 4 are not in GDEF
  g.lookup(3).MarkFilteringSet = 4;
  g.lookup(0).MarkFilteringSet = 0;
  Gdef gdef;
  const Written w = exportGsub(g, 20, &gdef.table);
  auto flagLine = [&](int lookup) {
    const std::string b = body(w.text, lookup);
    return b.substr(0, b.find('\n'));
  };
  EXPECT_EQ(flagLine(0),
            " lookupflag MarkAttachmentType @GDEF_MarkAttachClass_2 UseMarkFilteringSet @GDEF_MarkFilteringSet_0;");
  EXPECT_EQ(flagLine(1), " lookupflag RightToLeft IgnoreMarks MarkAttachmentType @GDEF_MarkAttachClass_2;");
  EXPECT_EQ(flagLine(2), " lookupflag UseMarkFilteringSet @GDEF_MarkFilteringSet_0;");
  EXPECT_EQ(flagLine(3), " lookupflag 0;");
  // Each class is defined once, before the banner of its first lookup.
  EXPECT_NE(w.text.find("@GDEF_MarkAttachClass_2 = [ \\g12 \\g13 ];\n\n"
                        "@GDEF_MarkFilteringSet_0 = [ \\g11 \\g13 ];\n\n#****"),
            std::string::npos);
  EXPECT_EQ(w.text.find("@GDEF_MarkAttachClass_2 = ["), w.text.rfind("@GDEF_MarkAttachClass_2 = ["));
  ASSERT_EQ(w.omissions.size(), 2u);
  EXPECT_EQ(w.omissions[0].reason, "mark attachment type 3: the class has no glyphs in GDEF");
  EXPECT_EQ(w.omissions[1].reason, "mark filtering set 4: the set has no glyphs in GDEF");
  EXPECT_EQ(w.omissions[1].lookup, 3);
}

}  // namespace fea_gsub_test
