// Feature files exported from real fonts, compiled back with fontTools'
// feaLib and compared in meaning with the font's own tables.
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "featurefile/feacompiler.h"
#include "featurefile/feaoutput.h"
#include "fontlib/sfnt.h"
#include "tests/featurefile/featest.h"

namespace fea_fonts_test {

// The lookups of the omissions; an omission outside every lookup may only
// be the scripts of 'aalt', DejaVu's feature tag " RQD" or a language
// system without features.
std::set<int> omittedLookups(const FeaOutput& out) {
  std::set<int> lookups;
  for (const auto& o : out.omissions()) {
    if (o.lookup < 0)
      EXPECT_TRUE(o.reason == "feature aalt: its scripts and languages cannot be written" ||
                  o.reason == "feature ' RQD': the tag has no feature-file form" ||
                  o.reason.ends_with(" lists no feature and is not written"))
          << o.reason;
    else
      lookups.insert(o.lookup);
  }
  return lookups;
}

// "--skip=TAG:i" for every lookup with an omission: fea_compare.py leaves
// them out of the comparison.
std::vector<std::string> skipOmitted(const FeaOutput& out) {
  std::vector<std::string> args;
  std::set<std::string> seen;
  for (const auto& o : out.omissions())
    if (o.lookup >= 0 && seen.insert(o.table + ":" + std::to_string(o.lookup)).second)
      args.push_back("--skip=" + o.table + ":" + std::to_string(o.lookup));
  return args;
}

// The omission reasons, one a line (for failure messages).
std::string reasons(const FeaOutput& out) {
  std::string text;
  for (const auto& o : out.omissions())
    text += o.table + " " + std::to_string(o.lookup) + "/" + std::to_string(o.subtable) + ": " + o.reason + "\n";
  return text;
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
    tables.name = font.name;
    exportFeatureFile2fea(tables, names, out);
    // Only contextual lookups of formats the export leaves out lose rules.
    for (int lookup : omittedLookups(out)) {
      const int type = font.gsub->LookupList.Lookup[lookup].LookupType;
      EXPECT_TRUE(type == 5 || type == 6) << "lookup " << lookup << " of type " << type << ": " << reasons(out);
    }
    quilltest::TempDir dir;
    EXPECT_EQ(featest::compareWithFeaLib(font.path, 0, out.text(), names.all(), {"GSUB"}, dir, skipOmitted(out)),
              "equal");
  }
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
    tables.name = font.name;
    exportFeatureFile2fea(tables, names, out);
    // Single and pair adjustments are written whole.
    for (const auto& o : out.omissions()) {
      if (o.lookup < 0) continue;
      const int type = font.gpos->LookupList.Lookup[o.lookup].LookupType;
      EXPECT_GE(type, 3) << reasons(out);
    }
    quilltest::TempDir dir;
    // In meaning lookup by lookup, and in the shaping of a kerned text.
    std::vector<std::string> extra = skipOmitted(out);
    extra.push_back("--shape=AVATAR Type WAVE fi");
    EXPECT_EQ(featest::compareWithFeaLib(font.path, c.index, out.text(), names.all(), {"GPOS"}, dir, extra), "equal");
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

// GSUB, GPOS and GDEF exported together and compiled: every lookup written
// without omission equals the original in meaning, and sample texts with
// marks, ligatures and each font's scripts shape alike.
TEST(FeaExportFonts, WholeLayoutCompilesWithFeaLibAndShapesAlike) {
  struct Case {
    const char* file;
    std::vector<std::string> texts;
    const char* shapeTables = "GSUB,GPOS,GDEF";
  };
  const std::vector<Case> cases = {
      {"DejaVuSans.ttf", {"AVATAR Type WAVE fi ffl", "e\u0301 a\u0302\u0301 x\u0308\u0301 q\u0323\u0302 \u0439 \u1f04"}},
      {"NotoSans-Regular.ttf", {"A\u030a\u0301 i\u0308\u0301 a\u0302\u0301 \u1ffc \u0439 fi", "Type \u01fa \u0928"}},
      {"LiberationSans-Regular.ttf", {"AVATAR Type fi ffl", "a\u0302\u0303 e\u0323\u0302 \u0419"}},
      {"FreeSerif.otf", {"\u0928\u092e\u0938\u094d\u0924\u0947 \u0915\u094d\u0937\u0924\u094d\u0930\u093f\u092f",
                         "\u05e9\u05c1\u05b8\u05dc\u05d5\u05b9\u05dd fi a\u0301"}},
      {"GentiumPlus-Regular.ttf", {"a\u0304\u0301 e\u0306\u0301 fi \u01fb", "\u0430\u0306 \u1f00"}},
      {"NotoNastaliqUrdu-Regular.ttf", {"\u0627\u0631\u062f\u0648 \u06a9\u06cc \u0646\u0633\u062a\u0639\u0644\u06cc\u0642",
                                        "\u0628\u06cc\u0646 \u0644\u06a9\u06be\u0646\u0627"},
       // its GSUB holds context substitutions of format 1, which are not
       // exported: the compiled GPOS is shaped with the font's GSUB and GDEF
       "GPOS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    featest::FontTables font(featest::testFont(c.file));
    const FeaGlyphNames names = featureGlyphNames(font.fontNames);
    FeaOutput out(FeaOutput::Console::Collect);
    exportFeatureFile2fea(featest::exportTables(font), names, out);
    std::vector<std::string> extra = skipOmitted(out);
    std::printf("%s: %zu omissions in %zu lookups\n", c.file, out.omissions().size(), extra.size());
    for (const auto& t : c.texts) extra.push_back("--shape=" + t);
    extra.push_back(std::string("--shape-tables=") + c.shapeTables);
    quilltest::TempDir dir;
    EXPECT_EQ(featest::compareWithFeaLib(font.path, 0, out.text(), names.all(), {"GSUB", "GPOS", "GDEF"}, dir, extra),
              "equal")
        << reasons(out);
  }
}

// Contextual lookups of every class-based shape, made by fontTools
// (tests/data/fea_context_fixture.py), survive the round trip through the
// feature file and feaLib.
TEST(FeaExportFonts, ClassBasedContextsRoundTripThroughFeaLib) {
  quilltest::TempDir dir;
  const std::string fixture = dir.file("context.ttf");
  int code = 0;
  quilltest::runPythonFile({quilltest::dataPath("fea_context_fixture.py"), fixture}, &code);
  ASSERT_EQ(code, 0);
  featest::FontTables font(fixture);
  ASSERT_NE(font.gsub, nullptr);
  ASSERT_EQ(font.gsub->LookupList.LookupCount, 7);
  const FeaGlyphNames names = featureGlyphNames(font.fontNames);
  FeaOutput out(FeaOutput::Console::Collect);
  FeaExportTables tables;
  tables.gsub = font.gsub;
  exportFeatureFile2fea(tables, names, out);
  EXPECT_TRUE(out.omissions().empty()) << reasons(out);
  // Two calls at one position in the file, class 0 defined where a rule uses it.
  EXPECT_NE(out.text().find("' lookup GSUB_LOOKUP_00000 lookup GSUB_LOOKUP_00001 "), std::string::npos);
  EXPECT_NE(out.text().find("@cc_GSUB_6_0_match_0 = ["), std::string::npos);
  EXPECT_EQ(featest::compareWithFeaLib(fixture, 0, out.text(), names.all(), {"GSUB"}, dir,
                                       {"--shape=dcab", "--shape=abcd", "--shape=ceafab", "--shape=gacaeb",
                                        "--shape=babe"}),
            "equal");
}

// A lookup whose only subtable the export cannot write holds no rule: it
// gets no lookup block (makeotfexe ends by a segmentation fault on a block
// without rules after substitutions), and the rules that call it keep their
// other calls, or become "ignore" rules when none is left (a rule that
// matches and does nothing); feaLib compiles the rest to the same meaning.
TEST(FeaExportFonts, LookupWithoutRulesHasNoBlockAndNoCalls) {
  quilltest::TempDir dir;
  const std::string fixture = dir.file("context.ttf");
  int code = 0;
  quilltest::runPythonFile({quilltest::dataPath("fea_context_fixture.py"), fixture, "ruleless-callee"}, &code);
  ASSERT_EQ(code, 0);
  featest::FontTables font(fixture);
  ASSERT_NE(font.gsub, nullptr);
  ASSERT_EQ(font.gsub->LookupList.LookupCount, 9);
  const FeaGlyphNames names = featureGlyphNames(font.fontNames);
  FeaOutput out(FeaOutput::Console::Collect);
  FeaExportTables tables;
  tables.gsub = font.gsub;
  exportFeatureFile2fea(tables, names, out);
  const std::string& text = out.text();
  EXPECT_EQ(text.find("\nlookup GSUB_LOOKUP_00007"), std::string::npos) << text;
  EXPECT_NE(text.find("# lookup GSUB_LOOKUP_00007 holds no rule\n# context substitution format 1 is not exported\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("' lookup GSUB_LOOKUP_00007"), std::string::npos) << text;
  EXPECT_EQ(text.find("lookup GSUB_LOOKUP_00007;"), std::string::npos) << text;
  EXPECT_NE(text.find("        # lookup GSUB_LOOKUP_00007 holds no rule\n"), std::string::npos) << text;
  const size_t caller = text.find("\nlookup GSUB_LOOKUP_00008");
  ASSERT_NE(caller, std::string::npos);
  const std::string body = text.substr(caller, text.find("} GSUB_LOOKUP_00008;", caller) - caller);
  EXPECT_NE(body.find("    ignore sub "), std::string::npos) << body;
  EXPECT_NE(body.find("' lookup GSUB_LOOKUP_00000"), std::string::npos) << body;
  std::vector<std::string> reasonsOf8, reasonsOf7;
  for (const auto& o : out.omissions()) (o.lookup == 8 ? reasonsOf8 : reasonsOf7).push_back(o.reason);
  EXPECT_EQ(reasonsOf7, std::vector<std::string>{"context substitution format 1 is not exported"});
  EXPECT_EQ(reasonsOf8, std::vector<std::string>(2, "a lookup record calls lookup 7, which holds no rule"));
  // Before, feaLib failed on the call of a lookup block without rules; the
  // other lookups keep their meaning.
  EXPECT_EQ(featest::compareWithFeaLib(fixture, 0, text, names.all(), {"GSUB"}, dir,
                                       {"--skip=GSUB:7", "--skip=GSUB:8"}),
            "equal");
}

// The stub font of the compiler driver, made of DejaVu Sans' layout tables
// and a name table: fontTools reads it with its checksums checked, the
// directory is sorted with the right search fields, the data stand in the
// order name, GDEF, GSUB, GPOS; the font library reads it as a font without
// head.
TEST(FeaExportFonts, StubFontOpensInFontToolsAndTheLibrary) {
  const std::string font = quilltest::requireFont("DejaVuSans.ttf");
  std::map<uint32_t, std::vector<uint8_t>> tables;
  for (const char* tag : {"GDEF", "GSUB", "GPOS", "name"}) {
    auto all = quilltest::tablesOf(font, SfntStringToTag(tag));
    ASSERT_FALSE(all.empty() || all[0].empty()) << tag;
    tables[SfntStringToTag(tag)] = all[0];
  }
  quilltest::TempDir dir;
  const std::string path = dir.file("features.otf");
  const std::vector<uint8_t> stub = buildFeatureStub(tables);
  ASSERT_TRUE(quilltest::writeFile(path, stub));
  const char* script = R"(
import sys, struct
from fontTools.ttLib import TTFont
path, font = sys.argv[1], sys.argv[2]
stub = TTFont(path, checkChecksums=2, lazy=False)
data = open(path, 'rb').read()
version, count, searchRange, selector, shift = struct.unpack('>4sHHHH', data[:12])
entries = [struct.unpack('>4sIII', data[12 + 16 * i:28 + 16 * i]) for i in range(count)]
tags = [e[0].decode() for e in entries]
byOffset = [e[0].decode() for e in sorted(entries, key=lambda e: e[2])]
original = TTFont(font)
same = all(stub.reader[t] == original.reader[t] for t in tags)
print(version.decode(), count, searchRange, selector, shift, ','.join(tags), ','.join(byOffset), same,
      all(e[2] % 4 == 0 for e in entries))
)";
  int code = 0;
  const std::string out = quilltest::runPython(script, {path, font}, &code);
  EXPECT_EQ(code, 0) << out;
  EXPECT_EQ(out, "OTTO 4 64 2 0 GDEF,GPOS,GSUB,name name,GDEF,GSUB,GPOS True True\n");
  SfntFont* read = nullptr;
  EXPECT_EQ(SfntRead(&read, path.c_str()), SFNT_ERR_NO_HEAD);
  ASSERT_NE(read, nullptr);
  TDEntry* entry = nullptr;
  EXPECT_EQ(SfntFindTable(read, SfntStringToTag("GSUB"), &entry), 1);
  EXPECT_EQ(entry->length, tables[SfntStringToTag("GSUB")].size());
  SfntFree(&read);
}

}  // namespace fea_fonts_test
