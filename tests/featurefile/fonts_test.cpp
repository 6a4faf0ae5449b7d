// Feature files exported from real fonts, compiled back with fontTools'
// feaLib and compared in meaning with the font's own tables.
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "featurefile/feaoutput.h"
#include "tests/featurefile/featest.h"

namespace fea_fonts_test {

// The lookups of the omissions (contextual lookups are not exported yet);
// an omission outside every lookup may only be the scripts of 'aalt'.
std::set<int> omittedLookups(const FeaOutput& out) {
  std::set<int> lookups;
  for (const auto& o : out.omissions()) {
    if (o.lookup < 0)
      EXPECT_EQ(o.reason, "feature aalt: its scripts and languages cannot be written");
    else
      lookups.insert(o.lookup);
  }
  return lookups;
}

TEST(FeaExportFonts, GsubCompilesWithFeaLibAndKeepsItsMeaning) {
  // The CJK font: 65,535 glyphs without names of their own, and 'aalt'.
  for (const char* file : {"DejaVuSans.ttf", "NotoSans-Regular.ttf", "GentiumPlus-Regular.ttf", "NotoSansCJK-Regular.ttc"}) {
    SCOPED_TRACE(file);
    featest::FontTables font(quilltest::requireFont(file));
    ASSERT_NE(font.gsub, nullptr);
    const FeaGlyphNames names = featureGlyphNames(font.fontNames);
    FeaOutput out(FeaOutput::Console::Collect);
    FeaExportTables tables;
    tables.gsub = font.gsub;
    tables.fontGdef = font.gdef;
    exportFeatureFile2fea(tables, names, out);
    // Everything but the contextual lookups is written.
    for (int lookup : omittedLookups(out)) {
      const int type = font.gsub->LookupList.Lookup[lookup].LookupType;
      EXPECT_TRUE(type == 5 || type == 6) << "lookup " << lookup << " of type " << type << " lost "
                                          << out.omissions().front().reason;
    }
    quilltest::TempDir dir;
    EXPECT_EQ(featest::compareWithFeaLib(font.path, 0, out.text(), names.all(), {"GSUB"}, dir), "equal");
  }
}

}  // namespace fea_fonts_test
