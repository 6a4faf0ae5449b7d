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

// The omission reasons, one a line (for failure messages).
std::string reasons(const FeaOutput& out) {
  std::string text;
  for (const auto& o : out.omissions())
    text += o.table + " " + std::to_string(o.lookup) + "/" + std::to_string(o.subtable) + ": " + o.reason + "\n";
  return text;
}

TEST(FeaExportFonts, GposAdjustmentsCompileWithFeaLibAndKeepTheirMeaning) {
  struct Case {
    const char* file;
    int index;
  };
  // DejaVu: class kerning; Latin Modern: pairs of format 1; Liberation:
  // single adjustments of both formats; the CJK font: 'palt', 'halt', pairs.
  for (const Case& c : {Case{"DejaVuSans.ttf", 0}, Case{"lmroman10-regular.otf", 0},
                        Case{"LiberationSans-Regular.ttf", 0}, Case{"NotoSansCJK-Regular.ttc", 0}}) {
    SCOPED_TRACE(c.file);
    featest::FontTables font(featest::testFont(c.file), c.index);
    ASSERT_NE(font.gpos, nullptr);
    const FeaGlyphNames names = featureGlyphNames(font.fontNames);
    FeaOutput out(FeaOutput::Console::Collect);
    FeaExportTables tables;
    tables.gpos = font.gpos;
    tables.fontGdef = font.gdef;
    exportFeatureFile2fea(tables, names, out);
    // Only the attachment and contextual lookups are left out so far.
    for (const auto& o : out.omissions()) {
      if (o.lookup < 0) continue;
      const int type = font.gpos->LookupList.Lookup[o.lookup].LookupType;
      EXPECT_GE(type, 3) << reasons(out);
    }
    quilltest::TempDir dir;
    // In meaning lookup by lookup, and in the shaping of a kerned text.
    EXPECT_EQ(featest::compareWithFeaLib(font.path, c.index, out.text(), names.all(),
                                         {"GPOS", "--shape=AVATAR Type WAVE fi"}, dir),
              "equal");
  }
}

TEST(FeaExportFonts, GdefAndBaseCompileWithFeaLibAndEqualTheOriginals) {
  struct Case {
    const char* file;
    int index;
    const char* tag;
  };
  for (const Case& c : {Case{"DejaVuSans.ttf", 0, "GDEF"}, Case{"NotoSans-Regular.ttf", 0, "GDEF"},
                        Case{"NotoSansCJK-Regular.ttc", 0, "BASE"}, Case{"NotoSansCJK-Regular.ttc", 2, "BASE"}}) {
    SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.index) + " " + c.tag);
    featest::FontTables font(featest::testFont(c.file), c.index);
    const bool gdef = std::string(c.tag) == "GDEF";
    ASSERT_NE(gdef ? static_cast<const void*>(font.gdef) : static_cast<const void*>(font.base), nullptr);
    const FeaGlyphNames names = featureGlyphNames(font.fontNames);
    FeaOutput out(FeaOutput::Console::Collect);
    FeaExportTables tables;
    if (gdef)
      tables.gdef = font.gdef;
    else
      tables.base = font.base;
    exportFeatureFile2fea(tables, names, out);
    EXPECT_TRUE(out.omissions().empty()) << reasons(out);
    quilltest::TempDir dir;
    EXPECT_EQ(featest::compareWithFeaLib(font.path, c.index, out.text(), names.all(), {c.tag}, dir), "equal");
  }
}

}  // namespace fea_fonts_test
