// The layout summary the import compares before it replaces GSUB or GPOS:
// counts of a fixture table, the losses of one table against another, and
// the FeatureVariations count read from bytes.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "featurefile/featureexport.h"
#include "featurefile/layoutsummary.h"
#include "tests/featurefile/gsubfixture.h"

namespace fea_summary_test {

using feafixture::Gsub;

// Lookup 0: a single substitution in two subtables that both cover glyph 1
// (the first acts); 1: a multiple substitution with a one-glyph sequence;
// 2: ligatures; 3: alternates behind an extension lookup.
void fill(Gsub& g) {
  g.lookupCount(4);
  g.single1Sub(0, {1, 2}, 5);
  g.single1Sub(0, {1, 3}, 6);
  g.multipleSub(1, {4, 5}, {{6}, {7, 8}});
  g.ligatureSub(2, {1, 2}, {{{{2}, 9}, {{2, 3}, 10}}, {{{1}, 11}}});
  g.alternateSub(3, {6}, {{7, 8}});
  g.wrapLast(3);
  g.feature("liga", {2});
  g.feature("ccmp", {0, 1});
  const LangSysTable dflt = g.langSys({0, 1});
  g.script("DFLT", &dflt, {});
  g.script("latn", &dflt, {{"TRK ", g.langSys({1})}});
}

TEST(FeaLayoutSummary, CountsRulesByKindFirstSubtableFirst) {
  Gsub g;
  fill(g);
  const LayoutSummary s = summarizeLayout2fea(&g.table, false, 2);
  EXPECT_EQ(s.lookups, 4u);
  // Glyphs 1, 2, 3 of lookup 0 and the one-glyph sequence of glyph 4.
  EXPECT_EQ(s.rules[LAYOUT_RULES_SINGLE], 4);
  EXPECT_EQ(s.rules[LAYOUT_RULES_MULTIPLE], 1);
  EXPECT_EQ(s.rules[LAYOUT_RULES_LIGATURE], 3);
  EXPECT_EQ(s.rules[LAYOUT_RULES_ALTERNATE], 1);
  EXPECT_EQ(s.features, (std::set<std::string>{"ccmp", "liga"}));
  EXPECT_EQ(s.languageSystems, (std::set<std::string>{"DFLT/dflt", "latn/dflt", "latn/TRK "}));
  EXPECT_EQ(s.featureVariations, 2u);
  EXPECT_TRUE(layoutLosses2fea(s, s).empty());
}

TEST(FeaLayoutSummary, LossesNameWhatTheFileLacks) {
  Gsub font, file;
  fill(font);
  file.lookupCount(1);
  file.single1Sub(0, {1, 2, 3, 4}, 5);
  file.feature("ccmp", {0});
  const LangSysTable dflt = file.langSys({0});
  file.script("DFLT", &dflt, {});
  const auto losses = layoutLosses2fea(summarizeLayout2fea(&font.table, false, 1), summarizeLayout2fea(&file.table, false, 0));
  std::vector<std::string> text;
  for (const LayoutLoss& l : losses) {
    std::string line = std::to_string(int(l.what)) + ":" + std::to_string(l.kind) + " " + std::to_string(l.font) +
                       ">" + std::to_string(l.file);
    for (const auto& m : l.missing) line += " " + m;
    text.push_back(line);
  }
  // The single substitutions are all there (4 of 4); the rest is lost.
  EXPECT_EQ(text, (std::vector<std::string>{"0:-1 4>1", "1:1 1>0", "1:2 1>0", "1:3 3>0", "2:-1 2>1 liga",
                                            "3:-1 3>1 latn/TRK  latn/dflt", "4:-1 1>0"}));
}

TEST(FeaLayoutSummary, FeatureVariationCountReadsOnlyWhatTheBytesHold) {
  // Version 1.1, FeatureVariations at 14: version 1.0 and a count of 2
  // records of 8 bytes.
  std::vector<uint8_t> t = {0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 14, 0, 1, 0, 0, 0, 0, 0, 2};
  t.resize(t.size() + 16);
  EXPECT_EQ(feaFeatureVariationCount(t.data(), t.size()), 2u);
  EXPECT_EQ(feaFeatureVariationCount(t.data(), t.size() - 1), 0u);  // the records cut short
  EXPECT_EQ(feaFeatureVariationCount(t.data(), 12), 0u);             // the offset cut short
  t[3] = 0;  // version 1.0: no FeatureVariations offset
  EXPECT_EQ(feaFeatureVariationCount(t.data(), t.size()), 0u);
  EXPECT_EQ(feaFeatureVariationCount(nullptr, 0), 0u);
}

TEST(FeaLayoutSummary, GdefVariationStoreOfVersion13Only) {
  // Version 1.3 with the store at 18.
  std::vector<uint8_t> t = {0, 1, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 18, 0, 1};
  EXPECT_TRUE(gdefHasVariationStore2fea(t.data(), t.size()));
  EXPECT_FALSE(gdefHasVariationStore2fea(t.data(), 17));  // the offset cut short
  t[17] = 0;
  EXPECT_FALSE(gdefHasVariationStore2fea(t.data(), t.size()));
  t[17] = 18;
  t[3] = 2;
  EXPECT_FALSE(gdefHasVariationStore2fea(t.data(), t.size()));
}

}  // namespace fea_summary_test
