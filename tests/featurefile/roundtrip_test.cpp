// Feature files through their own round trip: exported, compiled back by
// the program's feature compiler (makeotfexe) and shaped with hb-shape in a
// copy of the font that holds the compiled tables. Fixtures made with
// fontTools' FontBuilder (tests/data/fea_import.py) each carry one thing a
// file must keep; the sweep takes the test fonts.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "featurefile/feacompiler.h"
#include "featurefile/featureexport.h"
#include "featurefile/layoutsummary.h"
#include "tests/featurefile/featest.h"
#include "tests/support/testsupport.h"

namespace fea_roundtrip_test {

namespace fs = std::filesystem;

bool hasCompiler() { return access("/usr/libexec/afdko/makeotfexe", X_OK) == 0; }

std::string gLog;
void collect(int, const char* text) { gLog += std::string(text) + "\n"; }

std::string script() { return quilltest::dataPath("fea_import.py"); }

struct Exported {
  std::string text;
  std::vector<FeaOmission> omissions;
  std::vector<std::string> names;
};

Exported exportFont(const std::string& path, int index) {
  featest::FontTables font(path, index);
  const FeaGlyphNames names = featureGlyphNames(font.fontNames);
  FeaOutput out(FeaOutput::Console::Collect);
  exportFeatureFile2fea(featest::exportTables(font, true), names, out);
  return {out.text(), out.omissions(), names.all()};
}

// Writes the file and the name-to-GID file into dir and runs the import's
// compiler: the stub's path, empty when the run failed (gLog says why).
std::string compile(const Exported& e, const quilltest::TempDir& dir) {
  const std::string fea = dir.file("export.fea"), n2g = dir.file("name2gid.txt"), out = dir.file("out/");
  quilltest::writeFile(fea, std::vector<uint8_t>(e.text.begin(), e.text.end()));
  std::string table;
  for (size_t gid = 0; gid < e.names.size(); ++gid) table += std::to_string(gid) + "; " + e.names[gid] + "\n";
  quilltest::writeFile(n2g, std::vector<uint8_t>(table.begin(), table.end()));
  fs::create_directories(out);
  gLog.clear();
  const int result = runFeatureCompiler(nullptr, out.c_str(), fea.c_str(), nullptr, n2g.c_str(), collect);
  // No file the export writes makes the compiler crash.
  EXPECT_EQ(gLog.find("ended by signal"), std::string::npos) << gLog;
  return result == 0 ? out + "features.otf" : std::string();
}

// What the import's comparison says the font would lose with the stub's
// GSUB and GPOS: "GSUB features missing: rvrn", "GPOS lookups 3 -> 2",
// "GSUB rules 6 1 -> 0" (the kind's number), one a line.
std::string importLosses(const std::string& font, const std::string& stub) {
  featest::FontTables before(font), after(stub);
  std::string text;
  for (bool gpos : {false, true}) {
    const auto& a = gpos ? before.gposBytes : before.gsubBytes;
    const auto& b = gpos ? after.gposBytes : after.gsubBytes;
    const LayoutSummary s = summarizeLayout2fea(gpos ? before.gpos : before.gsub, gpos, feaFeatureVariationCount(a.data(), a.size()));
    const LayoutSummary t = summarizeLayout2fea(gpos ? after.gpos : after.gsub, gpos, feaFeatureVariationCount(b.data(), b.size()));
    static const char* const kWhat[] = {"lookups", "rules", "features", "language systems", "feature variations",
                                        "variation devices"};
    for (const LayoutLoss& loss : layoutLosses2fea(s, t)) {
      text += std::string(gpos ? "GPOS " : "GSUB ") + kWhat[loss.what];
      if (loss.what == LayoutLoss::Rules) text += " " + std::to_string(loss.kind);
      if (loss.missing.empty()) {
        text += " " + std::to_string(loss.font) + " -> " + std::to_string(loss.file);
      } else {
        text += " missing:";
        for (const std::string& m : loss.missing) text += " " + m;
      }
      text += "\n";
    }
  }
  return text;
}

std::string reasons(const std::vector<FeaOmission>& omissions) {
  std::string text;
  for (const auto& o : omissions) text += o.table + " " + std::to_string(o.lookup) + ": " + o.reason + "\n";
  return text;
}

// "compared N equal M" and the first differences.
std::string shapeVerdict(const std::string& font, const std::string& stub, const std::string& strings) {
  std::string verdict = quilltest::runPythonFile({script(), "shape", font, stub, strings});
  while (!verdict.empty() && verdict.back() == '\n') verdict.pop_back();
  return verdict;
}

bool allEqual(const std::string& verdict) {
  int compared = -1, equal = -2;
  return std::sscanf(verdict.c_str(), "compared %d equal %d", &compared, &equal) == 2 && compared == equal &&
         compared > 0 && verdict.find('\n') == std::string::npos;
}

TEST(FeaRoundTrip, FixturesSurviveExportAndImport) {
  if (!hasCompiler()) GTEST_SKIP() << "afdko-bin is not installed";
  struct Case {
    const char* kind;
    std::vector<std::string> written;    // texts the file holds
    std::vector<std::string> omissions;  // the omissions, in order
    // What the import says the font would lose (texts of importLosses);
    // where it says nothing, the rebuilt font shapes as the original.
    std::vector<std::string> losses = {};
  };
  const std::vector<Case> cases = {
      {"extension", {"lookup GSUB_LOOKUP_00000 useExtension\n", "lookup GPOS_LOOKUP_00000 useExtension\n"}, {}},
      // 20,000 class pairs: split between rows of first classes.
      {"classkern", {" subtable;\n"}, {}},
      // Names makeotfexe cannot read get ones it can; "a_b.alt" is taken.
      {"names", {"\\_.null", "\\nonmarkingreturn", "\\x_y", "\\c_d", "\\e_f", "\\g_h", "\\i_j", "\\k_l", "\\GID9"}, {}},
      {"emptyscript", {}, {"language system hani/dflt lists no feature and is not written"},
       {"GPOS language systems missing: hani/dflt\n"}},
      {"params",
       {"    featureNames {\n        name 1 0 0x0000 \"Mac a\";\n", "name 3 1 0x0407 \"Alternatives \\00e4\";",
        "    cvParameters {\n", "FeatUITooltipTextNameID {\n            name 3 1 0x0409 \"A \\0022fancy\\0022 b\";",
        "        Character 0x62;\n"},
       {}},
      // makeotfexe wants a Windows US English name beside the others.
      {"namesgb",
       {"        name 3 1 0x0407 \"Farbe a\";\n        name 3 1 0x0809 \"Colour a\";\n"
        "        name 3 1 0x0409 \"Colour a\";\n"},
       {}},
      {"contextpos",
       {"        # Sorry, Contextual Positioning Subtable Format 1 not implemented yet.\n"},
       {"context positioning format 1 is not exported"},
       {"GPOS rules 8 1 -> 0\n"}},
      // Context format 3 of both tables: a rule with a glyph list per input
      // position and the lookups each calls.
      {"context3",
       {"    sub [ \\a \\c]' lookup GSUB_LOOKUP_00002 [ \\b \\d]' lookup GSUB_LOOKUP_00003;\n",
        "    pos [ \\d]' lookup GPOS_LOOKUP_00003 [ \\a \\e]' lookup GPOS_LOOKUP_00002;\n"},
       {}},
      // No 'post' names: glyph 0, named GID0 in the file, is in a GDEF class.
      {"post3", {"@SIMPLE = [\\GID0 \\GID1 "}, {}},
      // A feature whose only lookup cannot be written, and features without
      // lookups, leave no block the compiler refuses.
      {"omittedonly",
       {},
       {"context positioning format 1 is not exported", "feature test holds no lookup the file can state and is not written"},
       {"GPOS lookups 3 -> 2\n", "GPOS rules 8 1 -> 0\n", "GPOS features missing: test\n"}},
      {"emptyfeature",
       {},
       {"feature test holds no lookup the file can state and is not written",
        "feature rvrn holds no lookup the file can state and is not written"},
       {"GSUB features missing: rvrn\n", "GPOS features missing: test\n"}},
      // makeotfexe crashed on a block of script statements alone beside a
      // lookup no feature calls.
      {"scriptsonly",
       {},
       {"language system DFLT/dflt lists no feature and is not written",
        "feature test holds no lookup the file can state and is not written"},
       {"GSUB features missing: test\n", "GSUB language systems missing: DFLT/dflt latn/dflt\n"}},
      {"dfltlang", {"feature locl {\n    language TRK  exclude_dflt; \n        lookup GSUB_LOOKUP_00001;\n"}, {}},
      // The one-glyph sequences keep their place between the single
      // substitutions before and after them.
      {"multiple1",
       {"    sub [\\a]' lookup GSUB_LOOKUP_00001_multiple;\n    sub [\\d]' lookup GSUB_LOOKUP_00001_single;\n"},
       {}},
      // 17 language systems, all but DEU the same as latn's default.
      {"ss18",
       {"    language DEU  exclude_dflt; \n"},
       {"language system latn/CSY  lists what its script's default lists and is not written (the feature compiler "
        "cannot reach the feature parameters past the feature tables of every language system)",
        "language system latn/DAN  lists what its script's default lists and is not written (the feature compiler "
        "cannot reach the feature parameters past the feature tables of every language system)"},
       {"GSUB language systems missing: latn/CSY  latn/DAN "}},
      {"featvar",
       {"    # \\b \\d (first) XAdvDevice <variation index 0 0>\n"},
       {"the variation data (XAdvDevice) of \\b \\d (first) are not written",
        "the table's 1 feature variation records (FeatureVariations) have no feature-file form and are not written",
        "feature rvrn holds no lookup the file can state and is not written"},
       {"GSUB features missing: rvrn\n", "GSUB feature variations 1 -> 0\n", "GPOS variation devices 1 -> 0\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    quilltest::TempDir dir;
    const std::string font = dir.file(std::string(c.kind) + ".ttf");
    int code = 0;
    const std::string made = quilltest::runPythonFile({script(), "fixture", c.kind, font}, &code);
    ASSERT_EQ(code, 0) << made;
    const Exported e = exportFont(font, 0);
    for (const std::string& text : c.written) EXPECT_NE(e.text.find(text), std::string::npos) << text << "\n" << e.text;
    std::vector<std::string> omitted;
    for (const auto& o : e.omissions) omitted.push_back(o.reason);
    if (std::string(c.kind) == "ss18") omitted.resize(std::min<size_t>(omitted.size(), 2));  // 14 of the kind
    EXPECT_EQ(omitted, c.omissions) << reasons(e.omissions);
    const std::string stub = compile(e, dir);
    ASSERT_FALSE(stub.empty()) << gLog << e.text.substr(0, 3000);
    const std::string losses = importLosses(font, stub);
    for (const std::string& loss : c.losses) EXPECT_NE(losses.find(loss), std::string::npos) << loss << "\n" << losses;
    if (c.losses.empty()) EXPECT_EQ(losses, "");
    const std::string verdict = shapeVerdict(font, stub, font + ".txt");
    // What shapes otherwise is an omission the import names.
    if (c.losses.empty() || std::string(c.kind) != "featvar")
      EXPECT_TRUE(allEqual(verdict)) << verdict;
    else
      EXPECT_FALSE(allEqual(verdict)) << "the variations were expected to be lost: " << verdict;
    if (std::string(c.kind) == "params") {
      // The names of the stylistic set and the character variant, and its
      // characters, come back from the compiled tables as they were.
      const std::string original = quilltest::runPythonFile({script(), "params", font});
      EXPECT_NE(original.find("GSUB ss01 name [(1, 0, 0, 'Mac a')"), std::string::npos) << original;
      EXPECT_EQ(quilltest::runPythonFile({script(), "params", font, stub}), original);
    }
  }
}

// The test fonts exported and imported: each prints the strings compared,
// the equal ones and the omissions. A font whose export has no omission
// imports and shapes equal; one with omissions still imports. A sample by
// default, every face with QUILL_FULL_SWEEPS=1.
TEST(FeaRoundTrip, TestFontsImportAndShapeAsTheOriginal) {
  if (!hasCompiler()) GTEST_SKIP() << "afdko-bin is not installed";
  const bool full = std::getenv("QUILL_FULL_SWEEPS") != nullptr;
  struct Face {
    std::string path;
    int index;
  };
  std::vector<Face> faces;
  auto add = [&](const std::string& path, int index = 0) {
    if (!quilltest::readFile(path).empty()) faces.push_back({path, index});
  };
  const std::vector<std::string> sample = {
      "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
      "/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf",
      "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf",
  };
  if (!full) {
    for (const auto& p : sample) add(p);
  } else if (const char* only = std::getenv("QUILL_FEA_ONLY")) {  // one font of the sweep, to look into it
    add(only);
  } else {
    for (const char* folder : {"/usr/share/fonts/truetype/noto", "/usr/share/fonts/truetype/dejavu",
                               "/usr/share/fonts/truetype/liberation2", "/usr/share/fonts/truetype/gentiumplus",
                               "/usr/share/fonts/opentype/ebgaramond", "/usr/share/fonts/opentype/freefont",
                               "/usr/share/fonts/opentype/stix", "/usr/share/texmf/fonts/opentype/public/lm"}) {
      std::error_code ec;
      std::vector<std::string> files;
      for (const auto& entry : fs::directory_iterator(folder, ec)) files.push_back(entry.path().string());
      std::sort(files.begin(), files.end());
      for (const auto& f : files)
        if (f.ends_with(".ttf") || f.ends_with(".otf")) add(f);
    }
    // The CJK collection's faces hold more glyphs than makeotfexe takes;
    // its smallest face stands for it where it fits.
    for (int i = 0; i < 10; ++i) add("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", i);
  }
  int unequal = 0;
  for (const Face& face : faces) {
    SCOPED_TRACE(face.path + "#" + std::to_string(face.index));
    const Exported e = exportFont(face.path, face.index);
    if (e.text.find("lookup ") == std::string::npos) continue;  // no layout to carry
    quilltest::TempDir dir;
    const std::string stub = compile(e, dir);
    const std::string fontRef = face.path + (face.index ? "#" + std::to_string(face.index) : "");
    if (const char* keep = std::getenv("QUILL_FEA_KEEP")) {  // the file and the compiled font, to look into them
      const std::string base = std::string(keep) + "/" + fs::path(face.path).stem().string() + "." + std::to_string(face.index);
      std::error_code ec;
      fs::copy_file(dir.file("export.fea"), base + ".fea", fs::copy_options::overwrite_existing, ec);
      if (!stub.empty()) fs::copy_file(stub, base + ".stub.otf", fs::copy_options::overwrite_existing, ec);
    }
    if (stub.empty()) {
      const size_t error = gLog.find("[ERROR]") != std::string::npos ? gLog.find("[ERROR]") : gLog.find("[FATAL]");
      const std::string why = error == std::string::npos ? gLog : gLog.substr(error, gLog.find('\n', error) - error);
      std::printf("%s: import failed (%s); omissions %zu\n", fontRef.c_str(), why.c_str(), e.omissions.size());
      // A font whose export is whole fails only beyond makeotfexe's glyph limit.
      if (e.omissions.empty()) EXPECT_NE(gLog.find("the feature compiler takes at most"), std::string::npos) << gLog;
      continue;
    }
    const std::string strings = dir.file("strings.txt");
    quilltest::runPythonFile({script(), "strings", fontRef, strings, full ? "400" : "150"});
    const std::string verdict = shapeVerdict(fontRef, stub, strings);
    std::printf("%s: %s; omissions %zu\n", fontRef.c_str(), verdict.substr(0, verdict.find('\n')).c_str(),
                e.omissions.size());
    if (e.omissions.empty()) {
      EXPECT_TRUE(allEqual(verdict)) << verdict;
    } else if (!allEqual(verdict)) {
      ++unequal;
      std::printf("  first omission: %s\n", reasons({e.omissions.front()}).c_str());
    }
  }
  std::printf("%zu faces, %d with omissions that shape differently\n", faces.size(), unequal);
}

}  // namespace fea_roundtrip_test
