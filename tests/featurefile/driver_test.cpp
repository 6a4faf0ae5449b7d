// The feature-compiler driver with a backend that stands in for a compiler:
// argument limits, messages, the name-to-GID file, fatal errors, the stub
// font and its name, and the AFM kerning converter.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "featurefile/feacompiler.h"
#include "featurefile/name2gid.h"
#include "tests/support/testsupport.h"

namespace fea_driver_test {

std::vector<std::string> gMessages;
void collect(int continued, const char* text) { gMessages.push_back((continued ? "+" : "") + std::string(text)); }

// Resolves the glyph names listed in the feature file (one per line) and
// makes a GSUB table of their GIDs; "fatal" makes it fail, "long" sends a
// message of 300 characters.
struct FakeBackend : FeaCompilerBackend {
  // Lets a test see whether the driver got as far as the backend.
  int calls = 0;
  void compile(CompilerClient& client, const std::string& featureFile,
               std::map<uint32_t, std::vector<uint8_t>>* tables) override {
    ++calls;
    const std::vector<uint8_t> bytes = quilltest::readFile(featureFile);
    std::string text(bytes.begin(), bytes.end());
    std::vector<uint8_t> gsub;
    size_t start = 0;
    int line = 1;
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      // A last line without a newline ends at the end of the text. Start then moves past the size
      // and the loop stops.
      if (end == std::string::npos) end = text.size();
      const std::string word = text.substr(start, end - start);
      if (word == "fatal") compilerFatal(&client, "syntax error at \"%s\"", word.c_str());
      if (word == "long") compilerWarning(&client, "%s", std::string(300, 'w').c_str());
      if (!word.empty() && word != "long") {
        // The lookup goes through the client, so it uses the table of this run. File and line are
        // handed over for the error message.
        const uint16_t gid = findGlyphByName(&client, word.c_str(), featureFile.c_str(), line);
        // GIDs are stored high byte first, so a and b with GIDs 1 and 2 give 0, 1, 0, 2.
        gsub.push_back(uint8_t(gid >> 8));
        gsub.push_back(uint8_t(gid));
      }
      start = end + 1;
      ++line;
    }
    if (!gsub.empty()) (*tables)[0x47535542] = gsub;  // 'GSUB'
    (*tables)[0x6E616D65] = {0, 0, 0, 0, 0, 6};       // 'name'
    (*tables)[0x68656164] = {1, 2, 3, 4};             // 'head': not a table of the stub
  }
};

// One run's folder, input files and paths. The members are initialised in the order they are
// declared, so dir has to stay first: the other paths are built from it.
struct DriverRun {
  quilltest::TempDir dir;
  std::string out = dir.path() + "/";
  std::string fea = dir.file("test.fea");
  std::string names = dir.file("name2gid.txt");
  // Writes both input files and clears gMessages. Constructing another DriverRun therefore drops
  // the messages of an earlier run, so check those first.
  DriverRun(const std::string& feature = "a\nb\n", const std::string& table = "0; .notdef\n1; a\n2; b\n") {
    quilltest::writeFile(fea, std::vector<uint8_t>(feature.begin(), feature.end()));
    quilltest::writeFile(names, std::vector<uint8_t>(table.begin(), table.end()));
    gMessages.clear();
  }
  // The paths are read at the time of the call, so a test may point fea or names elsewhere after
  // construction.
  int run(FakeBackend& backend, const char* program = nullptr, FeaMessageCallback callback = collect) {
    return runFeatureCompilerWith(backend, program, out.c_str(), fea.c_str(), nullptr, names.c_str(), callback);
  }
  std::vector<uint8_t> stub() const { return quilltest::readFile(out + "features.otf"); }
};

TEST(FeaDriver, RunWritesTheStubAndNamesIt) {
  DriverRun r;
  FakeBackend backend;
  ASSERT_EQ(r.run(backend), 0);
  ASSERT_EQ(gMessages.size(), 1u);
  EXPECT_EQ(gMessages[0], "HOT [NOTE] Wrote new feature stub file '" + r.out + "features.otf'.");
  const std::vector<uint8_t> stub = r.stub();
  // 12 bytes of header and two table records of 16 bytes each are the least a stub with two tables
  // can have.
  ASSERT_GE(stub.size(), 12u + 32u);
  EXPECT_EQ(std::string(stub.begin(), stub.begin() + 4), "OTTO");
  // The low byte of the table count. The backend delivered three tables, and 'head' was left out.
  EXPECT_EQ(stub[5], 2);  // GSUB and name only
  // The GSUB data holds the GIDs of a and b.
  const uint8_t gids[] = {0, 1, 0, 2};
  EXPECT_NE(std::search(stub.begin(), stub.end(), std::begin(gids), std::end(gids)), stub.end());
  // A program name takes the place of the default HOT at the start of the message.
  EXPECT_EQ(r.run(backend, "quill"), 0);
  EXPECT_EQ(gMessages.back().rfind("quill [NOTE] Wrote", 0), 0u);
}

TEST(FeaDriver, FailuresGiveOneAndNoStub) {
  struct Case {
    std::string feature, table;
    bool nameFile;
    std::string message;
  };
  // Each message is compared as a prefix, because the rest may hold a path of the temporary
  // folder. In the second case a resolves before zz fails, so a run that is partly done must leave
  // no stub either.
  const std::vector<Case> cases = {
      {"fatal\n", "1; a\n", true, "HOT [FATAL] syntax error at \"fatal\""},
      {"a\nzz\n", "1; a\n", true, "HOT [ERROR] Glyph \"zz\" not in font ["},
      {"a\n", "", false, "HOT [FATAL] could not read name to gid info from file \""},
  };
  for (const Case& c : cases) {
    DriverRun r(c.feature, c.table);
    if (!c.nameFile) r.names = r.dir.file("missing.txt");
    // A stub of an earlier run is removed, so it cannot be merged.
    quilltest::writeFile(r.out + "features.otf", {1, 2, 3});
    FakeBackend backend;
    EXPECT_EQ(r.run(backend), 1) << c.message;
    EXPECT_TRUE(r.stub().empty()) << c.message;
    ASSERT_FALSE(gMessages.empty());
    EXPECT_EQ(gMessages[0].rfind(c.message, 0), 0u) << gMessages[0];
  }
  // A missing feature file: the error, result 1.
  DriverRun r;
  r.fea = r.dir.file("none.fea");
  FakeBackend backend;
  EXPECT_EQ(r.run(backend), 1);
  EXPECT_EQ(gMessages.at(0), "HOT [ERROR] Specifed feature file not found: " + r.fea + " \n");
  // The missing file is noticed before the backend is called.
  EXPECT_EQ(backend.calls, 0);
}

TEST(FeaDriver, ArgumentLimitsAndMessageLengths) {
  // A feature path of 255 characters runs; 256 give 1 before anything is touched.
  DriverRun r;
  FakeBackend backend;
  const std::string prefix = r.dir.path() + "/";
  // The 4 is the length of ".fea", so folder, filler and ending add up to exactly 255 characters.
  const std::string path255 = prefix + std::string(255 - prefix.size() - 4, 'f') + ".fea";
  ASSERT_EQ(path255.size(), 255u);
  quilltest::writeFile(path255, {'a', '\n'});
  EXPECT_EQ(runFeatureCompilerWith(backend, nullptr, r.out.c_str(), path255.c_str(), nullptr, r.names.c_str(), collect), 0);
  const std::string path256 = prefix + std::string(256 - prefix.size() - 4, 'f') + ".fea";
  gMessages.clear();
  EXPECT_EQ(runFeatureCompilerWith(backend, nullptr, r.out.c_str(), path256.c_str(), nullptr, r.names.c_str(), collect), 1);
  // The longer path was never created, yet no "not found" message arrives: the length is checked
  // first and fails silently.
  EXPECT_TRUE(gMessages.empty());
  // An output folder of 260 characters.
  std::string deep = r.dir.path();
  while (deep.size() < 259) deep += "/" + std::string(std::min<size_t>(60, 258 - deep.size()), 'd');
  // The loop builds the path from short folder names and stops at 259 characters. From 250, for
  // example, it adds a slash and 8 letters, and the slash added below makes 260.
  std::filesystem::create_directories(deep);
  deep += "/";
  ASSERT_EQ(deep.size(), 260u);
  EXPECT_EQ(runFeatureCompilerWith(backend, nullptr, deep.c_str(), r.fea.c_str(), nullptr, r.names.c_str(), collect), 0);
  EXPECT_FALSE(quilltest::readFile(deep + "features.otf").empty());
  // A message longer than 255 characters is cut to 255.
  DriverRun l("long\na\n");
  ASSERT_EQ(l.run(backend), 0);
  // The limit covers the whole line with its prefix: 14 characters of "HOT [WARNING] " leave room
  // for 241 of the 300 letters.
  EXPECT_EQ(gMessages.at(0).size(), 255u);
  EXPECT_EQ(gMessages.at(0).rfind("HOT [WARNING] www", 0), 0u);
  // Without a callback the lines go to standard error.
  testing::internal::CaptureStderr();
  DriverRun n;
  EXPECT_EQ(n.run(backend, nullptr, nullptr), 0);
  // Lines on standard error end with a newline, which the callback does not receive.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "HOT [NOTE] Wrote new feature stub file '" + n.out + "features.otf'.\n");
}

TEST(FeaDriver, RunsShareNothing) {
  FakeBackend backend;
  DriverRun first("a\n", "1; a\n");
  ASSERT_EQ(first.run(backend), 0);
  // Outside a run the lookup finds nothing and gives 0xFFFF.
  EXPECT_EQ(name2gidFindGid("a"), 0xFFFF);  // the table was the run's own
  DriverRun second("a\n", "2; b\n");
  EXPECT_EQ(second.run(backend), 1);  // "a" belonged to the first run's table only
}

// Records what the complete conversion receives.
struct ConvertingBackend : FakeBackend {
  std::string source, output, cmaps[3], menu, alias, include;
  bool renames = false;
  // Stays -1 until convertFont is called, so a test can tell "not called" from flags of 0.
  int flags = -1;
  uint32_t conversion = 0;
  void convertFont(CompilerClient& client, const std::string& sourceFont, const std::string& outputPath) override {
    source = sourceFont;
    output = outputPath;
    for (int i = 0; i < 3; ++i) cmaps[i] = client.cmapFiles[i];
    menu = client.fontMenuNameDb;
    alias = client.aliasDatabase;
    // True only if renaming was asked for and the database gave at least one entry.
    renames = client.aliases.rename && !client.aliases.empty();
    include = client.includeDirectories[0];
    flags = client.fontFlags;
    conversion = client.conversionFlags;
  }
};

TEST(FeaDriver, FontCompilerFrame) {
  DriverRun r;
  ConvertingBackend backend;
  const std::string menu = r.dir.file("menu.db"), alias = r.dir.file("alias.db");
  quilltest::writeFile(menu, {'#', '\n'});
  quilltest::writeFile(alias, {'A', ' ', 'A', '\n'});
  EXPECT_EQ(runFontCompilerWith(backend, nullptr, r.out.c_str(), r.fea.c_str(), "h.cmap", "v.cmap", "u.txt",
                                menu.c_str(), alias.c_str(), "font.pfa", "out.otf", 0x1000, 3, collect),
            0);
  EXPECT_EQ(backend.source, r.out + "font.pfa");
  EXPECT_EQ(backend.output, r.out + "out.otf");
  // Joining the three names checks their order as well: horizontal, vertical, variation file. They
  // arrive as given, without the output folder.
  EXPECT_EQ(backend.cmaps[0] + backend.cmaps[1] + backend.cmaps[2], "h.cmapv.cmapu.txt");
  EXPECT_EQ(backend.menu + backend.alias, menu + alias);
  EXPECT_TRUE(backend.renames);  // font flag 0x1000, with the database read
  // The folder of the feature file is the first one searched for includes.
  EXPECT_EQ(backend.include, r.dir.path() + "/");
  EXPECT_EQ(backend.flags, 0x1000);
  EXPECT_EQ(backend.conversion, 0x11u);  // option bits 0 and 1
  // No output name: the backend names the font; a 256-character argument
  // anywhere gives 1 before the backend is called.
  ConvertingBackend second;
  // The feature file may be null for a complete conversion, and "X" only changes the message
  // prefix.
  EXPECT_EQ(runFontCompilerWith(second, "X", r.out.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                "font.pfa", nullptr, 0, 0, collect),
            0);
  EXPECT_TRUE(second.output.empty());
  EXPECT_EQ(second.conversion, 0u);
  ConvertingBackend third;
  const std::string tooLong(256, 'm');
  gMessages.clear();
  EXPECT_EQ(runFontCompilerWith(third, nullptr, r.out.c_str(), nullptr, nullptr, nullptr, nullptr, tooLong.c_str(),
                                nullptr, "font.pfa", nullptr, 0, 0, collect),
            1);
  // Still the initial value, so convertFont never ran.
  EXPECT_EQ(third.flags, -1);
  EXPECT_TRUE(gMessages.empty());
  // A backend that compiles feature files only ends the run with a FATAL.
  FakeBackend featuresOnly;
  EXPECT_EQ(runFontCompilerWith(featuresOnly, nullptr, r.out.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr,
                                nullptr, "font.pfa", nullptr, 0, 0, collect),
            1);
  EXPECT_EQ(gMessages.at(0), "HOT [FATAL] this feature compiler does not convert whole fonts");
}

TEST(FeaDriver, OutputFileNames) {
  CompilerClient client;
  client.outputDirectory = "/out/";
  client.callback = collect;
  struct Case {
    std::string name, path;
    std::vector<std::string> warnings;
  };
  const std::string twentySeven(27, 'n');
  // A name of 27 characters is kept whole, even with Bold in it. The 28 of
  // MyLongFamilyNameBoldItalicXy shrink to 26 when Bold becomes Bd. Thirty q's offer nothing to
  // shorten, so they are cut to 27, with a second warning.
  const std::vector<Case> cases = {
      {twentySeven, "/out/" + twentySeven + ".otf", {}},
      {"MyFamilyNameBoldCondensedXy", "/out/MyFamilyNameBoldCondensedXy.otf", {}},
      {"MyLongFamilyNameBoldItalicXy", "/out/MyLongFamilyNameBdItalicXy.otf",
       {"HOT [WARNING] filename too long [MyLongFamilyNameBoldItalicXy] (editing)"}},
      {std::string(30, 'q'), "/out/" + std::string(27, 'q') + ".otf",
       {"HOT [WARNING] filename too long [" + std::string(30, 'q') + "] (editing)",
        "HOT [WARNING] filename too long [" + std::string(30, 'q') + "] (truncating)"}},
  };
  for (const Case& c : cases) {
    gMessages.clear();
    EXPECT_EQ(makeOutputFileName(&client, c.name.c_str()), c.path);
    EXPECT_EQ(gMessages, c.warnings);
  }
}

TEST(FeaDriver, AfmKerningBecomesAKernFeature) {
  quilltest::TempDir dir;
  const std::string afm = quilltest::findFont("C059-Roman.afm");
  if (afm.empty()) GTEST_SKIP() << "fonts-urw-base35 is not installed";
  const std::string fea = dir.file("kern.fea");
  ASSERT_EQ(afmKernToFeatureFile(afm.c_str(), fea.c_str(), 2048), 0);
  const std::vector<uint8_t> bytes = quilltest::readFile(fea);
  const std::string text(bytes.begin(), bytes.end());
  const std::vector<uint8_t> source = quilltest::readFile(afm);
  const std::string afmText(source.begin(), source.end());
  size_t kpx = 0, pos = 0;
  // The newline in the pattern ties the match to the start of a line, so other uses of the letters
  // do not count. The equal counts below show that no pair is lost.
  for (size_t at = afmText.find("\nKPX "); at != std::string::npos; at = afmText.find("\nKPX ", at + 1)) ++kpx;
  for (size_t at = text.find("\npos "); at != std::string::npos; at = text.find("\npos ", at + 1)) ++pos;
  EXPECT_EQ(pos, kpx);
  EXPECT_EQ(text.rfind("feature kern {\n", 0), 0u);
  // -96 * 2048 / 1000 is -196.6, which is rounded to -197.
  EXPECT_NE(text.find("\npos A V -197;\n"), std::string::npos);  // -96 at 1000 units
  EXPECT_EQ(text.substr(text.size() - 8), "} kern;\n");
  // -80 becomes -164 and 80 becomes 164 at 2048 units.
  const std::string small = dir.file("small.afm");
  // 80 * 2048 / 1000 is 163.84. One pair of each sign shows that values are rounded to the nearest
  // unit on both sides of zero, where cutting off would give 163.
  const std::string pairs = "StartKernPairs 2\nKPX A V -80\nKPX T o 80\nEndKernPairs\n";
  quilltest::writeFile(small, std::vector<uint8_t>(pairs.begin(), pairs.end()));
  ASSERT_EQ(afmKernToFeatureFile(small.c_str(), fea.c_str(), 2048), 0);
  const std::vector<uint8_t> out = quilltest::readFile(fea);
  EXPECT_EQ(std::string(out.begin(), out.end()), "feature kern {\npos A V -164;\npos T o 164;\n} kern;\n");
  // A missing AFM: the note and 1; an unwritable feature file: 2.
  EXPECT_EQ(afmKernToFeatureFile(dir.file("none.afm").c_str(), fea.c_str(), 2048), 1);
  const std::vector<uint8_t> note = quilltest::readFile(fea);
  // The note replaces the earlier contents and is a comment in feature syntax, so a feature file
  // that includes it still compiles.
  EXPECT_EQ(std::string(note.begin(), note.end()), "# no kerning data available");
  // The AFM is readable here, so only the missing output folder can cause the 2.
  EXPECT_EQ(afmKernToFeatureFile(small.c_str(), dir.file("no/such/folder.fea").c_str(), 2048), 2);
}

}  // namespace fea_driver_test
