// Complete font conversion through makeotfexe: C059 Roman (text and
// segmented Type 1) with its AFM kerning and a ligature, the font menu name
// database, glyph renaming through the alias database, the stub run's
// aliases, and the sources and files that end a conversion.
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "featurefile/feacompiler.h"
#include "featurefile/makeotf.h"
#include "tests/support/testsupport.h"

namespace fea_convert_test {

namespace fs = std::filesystem;

// Filled by collect during a run and cleared by convert before the next one, so after a call it
// holds the lines of that run alone. A test that calls the driver directly has to clear it itself.
std::vector<std::string> gMessages;
// The "+" marks a continued line, so a comparison can tell it from the start of a new message.
void collect(int continued, const char* text) { gMessages.push_back((continued ? "+" : "") + std::string(text)); }

// Puts a newline after each message, the last one too. An expected text that ends in "\n"
// therefore matches only where a message ends.
std::string linesOf(const std::vector<std::string>& v) {
  std::string s;
  for (const std::string& l : v) s += l + "\n";
  return s;
}

void put(const std::string& path, const std::string& text) {
  quilltest::writeFile(path, std::vector<uint8_t>(text.begin(), text.end()));
}

const char* kUrw = "/usr/share/fonts/type1/urw-base35/";

// Checks for both the compiler program and the font, so a machine without either package skips the
// test instead of failing it.
bool ready() { return access("/usr/libexec/afdko/makeotfexe", X_OK) == 0 && fs::exists(std::string(kUrw) + "C059-Roman.t1"); }

// The segmented form of a text Type 1 font: clear text, the binary eexec
// part, the trailer.
std::vector<uint8_t> segmented(const std::vector<uint8_t>& t1) {
  // The string is built from the whole byte range, so zero bytes stay in it and an offset found in
  // the text is also valid in t1.
  const std::string text(t1.begin(), t1.end());
  size_t binary = text.find("eexec");
  // Steps over the five letters of "eexec". The line ends that follow are skipped too and so stay
  // in the clear text segment, since the binary part must begin with its first encrypted byte.
  binary += 5;
  while (text[binary] == '\r' || text[binary] == '\n') ++binary;
  // The trailer of a Type 1 font opens with lines of 64 zeros. The search starts at the binary
  // part, and the line ends just before the zeros are then handed to the trailer segment.
  const size_t trailer = text.find(std::string(64, '0'), binary);
  size_t end = trailer;
  while (end > binary && (text[end - 1] == '\r' || text[end - 1] == '\n')) --end;
  std::vector<uint8_t> out;
  // Appends one segment: the marker 0x80, the type, the length in four bytes with the lowest
  // first, then the bytes from..to. A length of 0x1234 is written as 34 12 00 00.
  auto segment = [&](uint8_t type, size_t from, size_t to) {
    const uint32_t n = uint32_t(to - from);
    out.insert(out.end(), {0x80, type, uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24)});
    out.insert(out.end(), t1.begin() + long(from), t1.begin() + long(to));
  };
  // The three ranges meet at binary and at end, so each source byte is written exactly once. Type
  // 1 marks text and type 2 binary data.
  segment(1, 0, binary);
  segment(2, binary, end);
  segment(1, end, t1.size());
  // The closing marker has type 3 and carries no length.
  out.insert(out.end(), {0x80, 3});
  return out;
}

// Runs one complete conversion with a new backend and returns the driver's result, 0 or 1. Source
// and output are names inside dir, which gets its slash here because the driver joins folder and
// name as they are. Optional arguments stay null when a test leaves them out.
int convert(const std::string& dir, const char* feature, const char* source, const char* output,
            const char* menu = nullptr, const char* alias = nullptr, int16_t flags = 0, const char* cmap = nullptr,
            const char* variations = nullptr) {
  MakeotfBackend backend;
  gMessages.clear();
  return runFontCompilerWith(backend, nullptr, (dir + "/").c_str(), feature, cmap, nullptr, nullptr, menu, alias,
                             source, output, flags, 0, collect, variations);
}

TEST(FeaConvert, C059WithAfmKerningAndALigature) {
  if (!ready()) GTEST_SKIP() << "afdko-bin or fonts-urw-base35 is not installed";
  quilltest::TempDir dir;
  const std::string t1 = std::string(kUrw) + "C059-Roman.t1";
  fs::copy_file(t1, dir.file("C059-Roman.t1"));
  // The same font in its second form, so both passes of the loop below must give the same glyphs
  // and the same kerning.
  quilltest::writeFile(dir.file("C059-Roman.pfb"), segmented(quilltest::readFile(t1)));
  // At 1000 units per em the kerning values stay as the AFM has them, which is why the shaping
  // checks can use the AFM's own numbers.
  ASSERT_EQ(afmKernToFeatureFile((std::string(kUrw) + "C059-Roman.afm").c_str(), dir.file("kern.fea").c_str(), 1000), 0);
  put(dir.file("test.fea"), "languagesystem DFLT dflt;\nlanguagesystem latn dflt;\n"
                            "feature liga { sub f i by fi; } liga;\ninclude(kern.fea);\n");
  // Prints the glyph count and the sorted names of the source font. The script run on the
  // converted font prints the same form, so the two strings compare directly and glyph order plays
  // no part.
  const std::string names = quilltest::runPython(
      "import sys\nfrom fontTools import t1Lib\nf=t1Lib.T1Font(sys.argv[1])\nf.parse()\n"
      "print(len(f['CharStrings']), ' '.join(sorted(f['CharStrings'].keys())))\n",
      {t1});
  for (const char* source : {"C059-Roman.t1", "C059-Roman.pfb"}) {
    // No output name: the font's own name.
    ASSERT_EQ(convert(dir.path(), dir.file("test.fea").c_str(), source, nullptr), 0) << linesOf(gMessages);
    const std::string out = dir.file("C059-Roman.otf");
    EXPECT_EQ(gMessages.back(), "HOT [NOTE] Wrote new font file '" + out + "'.") << linesOf(gMessages);
    const std::string seen = quilltest::runPython(
        "import sys\nfrom fontTools.ttLib import TTFont\nf=TTFont(sys.argv[1])\ng=f.getGlyphOrder()\n"
        "print(len(g), ' '.join(sorted(g)))\n",
        {out});
    EXPECT_EQ(seen, names) << source;
    // hb-shape: the ligature and the AFM's pairs (A V -96, V A -96, A T -32).
    int code = 0;
    // Shapes twice: the first line shows glyph names without positions, the second shows advances
    // for AVAT alone. Each output is stripped, so each takes exactly one line.
    const std::string shaped = quilltest::runPython(
        "import subprocess,sys\nprint(subprocess.run(['hb-shape','--no-clusters','--no-positions',sys.argv[1],'fi AVAT'],"
        "capture_output=True,text=True).stdout.strip())\n"
        "print(subprocess.run(['hb-shape','--no-clusters','--no-glyph-names',sys.argv[1],'AVAT'],"
        "capture_output=True,text=True).stdout.strip())\n",
        {out}, &code);
    std::istringstream lines(shaped);
    std::string glyphs, positions;
    std::getline(lines, glyphs);
    std::getline(lines, positions);
    EXPECT_EQ(glyphs, "[fi|space|A|V|A|T]") << source;
    // Advances: A 722 - 96, V 722 - 96, A 722 - 32, T 667.
    EXPECT_NE(positions.find("+626|"), std::string::npos) << positions;
    // The bar after the number shows that another glyph follows, so this is the A before T and not
    // the last glyph of the run.
    EXPECT_NE(positions.find("+690|"), std::string::npos) << positions;
    // Both passes write the same path. Without the removal the second could find the first one's
    // font, and the file count below would be wrong.
    fs::remove(out);
  }
  // The two fonts, kern.fea and test.fea: a conversion leaves no working files behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 4);
}

TEST(FeaConvert, MenuNamesAndRenaming) {
  if (!ready()) GTEST_SKIP() << "afdko-bin or fonts-urw-base35 is not installed";
  quilltest::TempDir dir;
  fs::copy_file(std::string(kUrw) + "C059-Roman.t1", dir.file("C059-Roman.t1"));
  put(dir.file("test.fea"), "feature liga { sub f i by fi; } liga;\n");
  put(dir.file("FontMenuNameDB"),
      "[C059-Roman]\n  f=Quill Family\n  s=Quill Sub\n  l=Quill Style\n  c=Quill Compat\n  f=3,1,0x409\n");
  // Every glyph keeps its name but fi, which becomes quill_fi.
  const std::string names = quilltest::runPython(
      "import sys\nfrom fontTools import t1Lib\nf=t1Lib.T1Font(sys.argv[1])\nf.parse()\n"
      "print('\\n'.join(('quill_fi' if n == 'fi' else n) + ' ' + n for n in f['CharStrings'].keys() if n != '.notdef'))\n",
      {dir.file("C059-Roman.t1")});
  // The script leaves .notdef out, so its line is added here. Each line gives the final name and
  // then the source name, as in "quill_fi fi", and test.fea can go on using fi.
  put(dir.file("GlyphOrderAndAliasDB"), ".notdef .notdef\n" + names);
  ASSERT_EQ(convert(dir.path(), dir.file("test.fea").c_str(), "C059-Roman.t1", "out.otf",
                    dir.file("FontMenuNameDB").c_str(), dir.file("GlyphOrderAndAliasDB").c_str(), 0x1000),
            0)
      << linesOf(gMessages);
  const std::string all = linesOf(gMessages);
  // A record that cannot be used is reported, yet the conversion still gives 0 and the other names
  // arrive.
  EXPECT_NE(all.find("(record skipped)"), std::string::npos) << all;
  const std::string seen = quilltest::runPython(
      "import sys\nfrom fontTools.ttLib import TTFont\nf=TTFont(sys.argv[1])\n"
      "print(sorted({(n.nameID,n.platformID,n.toUnicode()) for n in f['name'].names if n.nameID in (1,2,16,17,18)}))\n"
      "print('quill_fi' in f.getGlyphOrder(), 'fi' in f.getGlyphOrder())\n",
      {dir.file("out.otf")});
  // The f entry becomes name ID 16, s becomes 17 and c becomes 1, all on platform 3.
  EXPECT_NE(seen.find("(16, 3, 'Quill Family')"), std::string::npos) << seen;
  EXPECT_NE(seen.find("(17, 3, 'Quill Sub')"), std::string::npos) << seen;
  EXPECT_NE(seen.find("(1, 3, 'Quill Compat')"), std::string::npos) << seen;
  EXPECT_NE(seen.find("True False"), std::string::npos) << seen;
}

TEST(FeaConvert, SourcesAndFilesThatEndAConversion) {
  if (!ready()) GTEST_SKIP() << "afdko-bin or fonts-urw-base35 is not installed";
  quilltest::TempDir dir;
  fs::copy_file(std::string(kUrw) + "C059-Roman.t1", dir.file("C059-Roman.t1"));
  fs::copy_file(quilltest::requireFont("DejaVuSans.ttf"), dir.file("DejaVuSans.ttf"));
  put(dir.file("test.fea"), "feature liga { sub f i by fi; } liga;\n");
  // Stands at the output path before any case runs, so a failing conversion that touched its
  // target would show.
  put(dir.file("out.otf"), "an existing font");
  const std::string fea = dir.file("test.fea");
  // An empty cmap, variations or menu is passed as null, and an empty feature selects bad.fea. The
  // message needs to appear only somewhere in the collected lines.
  struct Case {
    const char* name;
    const char* source;
    std::string feature;
    std::string cmap, variations, menu;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"TrueType source", "DejaVuSans.ttf", fea, "", "", "",
       "HOT [FATAL] unknown file type [" + dir.file("DejaVuSans.ttf") + "]\n"},
      {"missing source", "none.t1", fea, "", "", "",
       "HOT [ERROR] Specifed source font file not found: " + dir.file("none.t1") + " \n"},
      {"missing feature file", "C059-Roman.t1", dir.file("none.fea"), "", "", "",
       "HOT [ERROR] Specifed feature file not found: " + dir.file("none.fea") + " \n"},
      {"missing CMap", "C059-Roman.t1", fea, "UniH", "", "", "HOT [FATAL] file error <No such file or directory> [" + dir.file("UniH") + "]"},
      {"missing variation file", "C059-Roman.t1", fea, "", dir.file("uvs.txt"), "",
       "HOT [FATAL] file error <No such file or directory> [" + dir.file("uvs.txt") + "]"},
      {"missing menu names", "C059-Roman.t1", fea, "", "", dir.file("menu"),
       "HOT [FATAL] file error <No such file or directory> [" + dir.file("menu") + "]"},
      {"syntax error", "C059-Roman.t1", "", "", "", "", "HOT [FATAL]"},
  };
  // The replacement glyph after "by" is missing, which makes the syntax error.
  put(dir.file("bad.fea"), "feature liga { sub f i by } liga;\n");
  for (const Case& c : cases) {
    const std::string feature = c.feature.empty() ? dir.file("bad.fea") : c.feature;
    EXPECT_EQ(convert(dir.path(), feature.c_str(), c.source, "out.otf", c.menu.empty() ? nullptr : c.menu.c_str(),
                      nullptr, 0, c.cmap.empty() ? nullptr : c.cmap.c_str(),
                      c.variations.empty() ? nullptr : c.variations.c_str()),
              1)
        << c.name;
    EXPECT_NE(linesOf(gMessages).find(c.message), std::string::npos) << c.name << "\n" << linesOf(gMessages);
    // The existing font is unharmed and nothing else is left.
    const std::vector<uint8_t> existing = quilltest::readFile(dir.file("out.otf"));
    EXPECT_EQ(std::string(existing.begin(), existing.end()), "an existing font") << c.name;
    // Two fonts, two feature files and the old out.otf make five.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 5) << c.name;
  }
}

// The feature import's stub run with an alias database: a feature file may
// name glyphs by their aliases.
TEST(FeaConvert, StubRunWithAliases) {
  // No font is read here, so the compiler program alone decides whether the test can run.
  if (access("/usr/libexec/afdko/makeotfexe", X_OK) != 0) GTEST_SKIP() << "afdko-bin is not installed";
  quilltest::TempDir dir;
  put(dir.file("name2gid.txt"), "0; .notdef\n1; f\n2; i\n3; f_i\n");
  put(dir.file("aliases"), "f_i fi\ng_x gx\n");
  // The glyph table knows only f_i, so fi can be resolved only through the alias line "f_i fi".
  put(dir.file("test.fea"), "feature liga { sub f i by fi; } liga;\n");
  MakeotfBackend backend;
  gMessages.clear();
  ASSERT_EQ(runFeatureCompilerWith(backend, nullptr, (dir.path() + "/").c_str(), dir.file("test.fea").c_str(),
                                   dir.file("aliases").c_str(), dir.file("name2gid.txt").c_str(), collect),
            0)
      << linesOf(gMessages);
  const std::string names = dir.file("names.txt");
  put(names, "0; .notdef\n1; f\n2; i\n3; f_i\n");
  // Glyphs 1 (f) and 2 (i) form glyph 3 (f_i), which shows that the alias led to the right GID.
  EXPECT_EQ(quilltest::runPythonFile({quilltest::dataPath("makeotf_check.py"), "ligatures",
                                      dir.file("features.otf"), names}),
            "1,2>3\n");
}

}  // namespace fea_convert_test
