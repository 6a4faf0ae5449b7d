// makeotfexe as the driver's feature compiler: real fonts' names compiled
// against feaLib, the compiler's messages, includes, names the alias file
// cannot carry, programs that fail in every way, and the glyph limit.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "featurefile/feacompiler.h"
#include "featurefile/featureexport.h"
#include "featurefile/makeotf.h"
#include "featurefile/name2gid.h"
#include "tests/featurefile/gsubfixture.h"
#include "tests/support/testsupport.h"

namespace fea_makeotf_test {

namespace fs = std::filesystem;

// Messages of the current run in order of arrival, shared by all tests here. The CompilerRun
// constructor empties it, so a second run on the same object has to call clear() itself, or it
// would also find the first run's lines.
std::vector<std::string> gMessages;
// A message with a nonzero continued stays an entry of its own, marked by a leading "+"; it is not
// joined to the one before it.
void collect(int continued, const char* text) { gMessages.push_back((continued ? "+" : "") + std::string(text)); }

// Creates the parent folders first, since the include files go into folders that do not exist yet.
void put(const std::string& path, const std::string& text) {
  fs::create_directories(fs::path(path).parent_path());
  quilltest::writeFile(path, std::vector<uint8_t>(text.begin(), text.end()));
}

// The font's glyph order as a name-to-GID file (fontTools).
std::string orderOf(const std::string& font, int index = 0) {
  return quilltest::runPythonFile({quilltest::dataPath("makeotf_check.py"), "order", font, std::to_string(index)});
}

// True only if the file exists and may be executed. The tests that put a fake program in its place
// check this too.
bool hasCompiler() { return access("/usr/libexec/afdko/makeotfexe", X_OK) == 0; }

// One run in a private folder that also serves as the system temp folder,
// so that what the run leaves there shows.
struct CompilerRun {
  // Has to stay the first member: out, temp, fea and names are built from it, and members are
  // initialised in the order of their declaration.
  quilltest::TempDir dir;
  // The slash at the end is needed, because stub() appends the file name directly.
  std::string out = dir.path() + "/out/";
  std::string temp = dir.path() + "/tmp";
  std::string fea = dir.file("src/test.fea");
  std::string names = dir.file("name2gid.txt");
  // TMPDIR as it was before the run. Empty counts as not set, and the destructor then removes the
  // variable.
  std::string savedTemp;
  // TMPDIR belongs to the whole process, so it stays redirected for as long as the object lives,
  // not just during run(). Runs that follow each other are best kept in separate scopes.
  CompilerRun(const std::string& feature, const std::string& table) {
    fs::create_directories(out);
    fs::create_directories(temp);
    put(fea, feature);
    put(names, table);
    const char* t = std::getenv("TMPDIR");
    // Copied before setenv is called, which may invalidate the text getenv returned.
    savedTemp = t ? t : "";
    setenv("TMPDIR", temp.c_str(), 1);
    gMessages.clear();
  }
  ~CompilerRun() {
    if (savedTemp.empty())
      unsetenv("TMPDIR");
    else
      setenv("TMPDIR", savedTemp.c_str(), 1);
  }
  // May be called again on the same object: the feature file is passed by path, so a text
  // rewritten with put() is what the next run compiles.
  int run(MakeotfBackend& backend) {
    return runFeatureCompilerWith(backend, nullptr, out.c_str(), fea.c_str(), nullptr, names.c_str(), collect);
  }
  std::string stub() const { return out + "features.otf"; }
  bool tempEmpty() const { return fs::is_empty(temp); }
  bool outEmpty() const { return fs::is_empty(out); }
};

std::string linesOf(const std::vector<std::string>& v) {
  std::string s;
  for (const std::string& l : v) s += l + "\n";
  return s;
}

TEST(FeaMakeotf, DejaVuSansAgreesWithFeaLib) {
  if (!hasCompiler()) GTEST_SKIP() << "afdko-bin is not installed";
  const std::string font = quilltest::requireFont("DejaVuSans.ttf");
  const std::string feature =
      "languagesystem DFLT dflt;\nlanguagesystem latn dflt;\n"
      "@ROUND = [O C G Q];\n@DIAG = [V W Y];\n"
      "markClass [gravecomb acutecomb] <anchor 0 1500> @TOP;\n"
      "feature liga { sub f i by fi; sub f l by fl; } liga;\n"
      "feature kern { pos A V -80; pos @ROUND @DIAG -60; } kern;\n"
      "feature mark { pos base [a e o] <anchor 300 1100> mark @TOP; } mark;\n"
      "table GDEF { GlyphClassDef [a e o O C G Q V W Y A], [fi fl], [gravecomb acutecomb], ; } GDEF;\n"
      "feature ss01 { featureNames { name \"Single storey\"; name 1 0 0 \"Single storey\"; }; "
      "sub a by a.alt; } ss01;\n";
  CompilerRun r(feature, orderOf(font));
  // a.alt is not in DejaVu Sans: it must fail; the rest then compiles.
  MakeotfBackend backend;
  EXPECT_EQ(r.run(backend), 1);
  EXPECT_NE(linesOf(gMessages).find("HOT [ERROR] Glyph \"a.alt\" not in font. [" + r.fea + " 10]"), std::string::npos)
      << linesOf(gMessages);
  // The failed run must leave no stub, otherwise the stub checked after the second run could be
  // the first one's.
  EXPECT_FALSE(fs::exists(r.stub()));
  std::string fixed = feature;
  // The 5 is the length of "a.alt". Only the missing name changes, so the second run compiles
  // every other rule as it was.
  fixed.replace(fixed.find("a.alt"), 5, "ordfeminine");
  put(r.fea, fixed);
  gMessages.clear();
  ASSERT_EQ(r.run(backend), 0) << linesOf(gMessages);
  EXPECT_EQ(gMessages.back(), "HOT [NOTE] Wrote new feature stub file '" + r.stub() + "'.");
  // The name QuillStub must not reach the user. A program's output can hold it in angle brackets,
  // as the "exit 1" script further down does.
  for (const std::string& m : gMessages) EXPECT_EQ(m.find("QuillStub"), std::string::npos) << m;
  EXPECT_EQ(quilltest::runPythonFile({quilltest::dataPath("makeotf_check.py"), "compare", font, r.fea, r.stub()}),
            "equal\n");
  EXPECT_TRUE(r.tempEmpty());
}

TEST(FeaMakeotf, MessagesIncludesAndNames) {
  if (!hasCompiler()) GTEST_SKIP() << "afdko-bin is not installed";
  // "y" is left out on purpose, while "A-b" has GID 4. The error about "A-b" therefore comes from
  // the form of the name, not from its absence.
  const std::string table = "0; .notdef\n1; f\n2; i\n3; f_i\n4; A-b\n5; x\n";
  struct Case {
    const char* name;
    std::string feature;
    int result;
    std::string message;  // a line the run sends
  };
  const std::vector<Case> cases = {
      {"missing glyph", "feature liga { sub f x by y; } liga;\n", 1, "HOT [ERROR] Glyph \"y\" not in font. ["},
      // prefixed like the other messages, with the file and the line
      {"syntax error", "feature liga {\n sub f i by f_i } liga;\n", 1, "HOT [ERROR] syntax error at \"}\""},
      {"includes", "include(one/two.fea);\n", 0, "HOT [NOTE] Wrote new feature stub file"},
      {"unheld name", "feature liga { sub A-b x by f_i; } liga;\n", 1,
       "HOT [ERROR] Glyph \"A-b\" (the feature compiler takes no such glyph name) not in font. ["},
  };
  for (const Case& c : cases) {
    // All cases get the include files, though only "includes" names them. "deeper/three.fea" has
    // to be looked up from src/one/, the folder of two.fea; taken from src/ it would be
    // src/deeper/three.fea, which does not exist.
    CompilerRun r(c.feature, table);
    // Includes two folders deep, each found beside the file that names it.
    put(r.dir.file("src/one/two.fea"), "include(deeper/three.fea);\n");
    put(r.dir.file("src/one/deeper/three.fea"), "feature liga { sub f i by f_i; } liga;\n");
    MakeotfBackend backend;
    EXPECT_EQ(r.run(backend), c.result) << c.name << "\n" << linesOf(gMessages);
    const std::string all = linesOf(gMessages);
    EXPECT_NE(all.find(c.message), std::string::npos) << c.name << "\n" << all;
    if (std::string(c.name) == "syntax error") {
      EXPECT_NE(all.find(" [" + r.fea + " 2]\n"), std::string::npos) << all;
    }
    // A failed run ends with a FATAL line even where the expected message is an earlier ERROR, and
    // it leaves nothing in the output folder.
    if (c.result) {
      EXPECT_NE(gMessages.back().find("HOT [FATAL]"), std::string::npos) << c.name << "\n" << all;
      EXPECT_TRUE(r.outEmpty()) << c.name;
    }
    EXPECT_TRUE(r.tempEmpty()) << c.name;
  }
}

// Programs that fail in each way makeotfexe could.
TEST(FeaMakeotf, FailingProgramsLeaveNothing) {
  if (!hasCompiler()) GTEST_SKIP() << "afdko-bin is not installed";
  // Kept apart from the runs' own folders, so the fake programs never count as something a run
  // left behind.
  quilltest::TempDir bin;
  // A font of one glyph fewer than the run's two, for the count check.
  const std::string small = bin.file("small.otf");
  quilltest::runPython(
      "import sys\nfrom fontTools.fontBuilder import FontBuilder\nfrom fontTools.pens.t2CharStringPen import "
      "T2CharStringPen\nfb=FontBuilder(1000,isTTF=False)\nfb.setupGlyphOrder(['.notdef'])\nfb.setupCharacterMap({})\n"
      "p=T2CharStringPen(500,None)\nfb.setupCFF('S',{},{'.notdef':p.getCharString()},{})\n"
      "fb.setupHorizontalMetrics({'.notdef':(500,0)})\nfb.setupHorizontalHeader()\nfb.setupNameTable({})\n"
      "fb.setupOS2()\nfb.setupPost()\nfb.save(sys.argv[1])\n",
      {small});
  // Without this font the "glyph fewer" script would fail in cp and test something else.
  ASSERT_FALSE(quilltest::readFile(small).empty());
  struct Case {
    const char* name;
    // Written "${10}" in the scripts, because the shell reads $10 as $1 followed by a 0.
    std::string script;  // the -o path is the tenth argument
    std::string message;
  };
  // "exit 1" creates an empty output file before it fails, so the checks for empty folders show
  // that it is removed. "glyph fewer" exits with 0, so only the glyph count can give it away. The
  // exec in "memory" and "sleeper" replaces the shell, so the limits act on the program itself.
  const std::vector<Case> cases = {
      {"exit 1", ": > \"${10}\"\necho 'makeotfexe [ERROR] <QuillStub> something failed'\nexit 1\n",
       "HOT [FATAL] the feature compiler exited with status 1"},
      {"glyph fewer", "cp '" + small + "' \"${10}\"\nexit 0\n", "HOT [ERROR] The feature compiler wrote 1 glyphs"},
      {"crash", "kill -SEGV $$\n", "HOT [FATAL] the feature compiler ended by signal 11"},
      {"memory", "exec /usr/bin/python3 -c 'x = bytearray(1 << 30)'\n",
       "HOT [FATAL] the feature compiler exited with status 1"},
      {"sleeper", "exec sleep 30\n", "HOT [FATAL] the feature compiler stopped after its time limit"},
      {"missing", "", "HOT [FATAL] the feature compiler could not be started"},
  };
  for (const Case& c : cases) {
    CompilerRun r("feature liga { sub f i by f; } liga;\n", "0; .notdef\n1; f\n2; i\n");
    MakeotfBackend backend;
    backend.program = bin.file(std::string("fake-") + c.name);
    // "missing" has no script, so its program path names no file and the start itself fails.
    if (!c.script.empty()) {
      put(backend.program, "#!/bin/sh\n" + c.script);
      fs::permissions(backend.program, fs::perms::owner_all);
    }
    // 256 MiB, below the 1 GiB (1 << 30) that "memory" asks for: Python ends with a MemoryError
    // and status 1. The one second below likewise cuts off the sleeper's 30.
    backend.limits.addressSpace = uint64_t(256) << 20;
    backend.limits.wallSeconds = 1;
    EXPECT_EQ(r.run(backend), 1) << c.name;
    int severe = 0;
    for (const std::string& m : gMessages)
      if (m.find("[FATAL]") != std::string::npos || m.find("[ERROR]") != std::string::npos) ++severe;
    // A failure is reported once. "exit 1" gives two, the ERROR its script prints and the driver's
    // FATAL. One side is made a std::string so that the texts are compared, not the pointers.
    EXPECT_EQ(severe, c.name == std::string("exit 1") ? 2 : 1) << c.name << "\n" << linesOf(gMessages);
    EXPECT_NE(linesOf(gMessages).find(c.message), std::string::npos) << c.name << "\n" << linesOf(gMessages);
    EXPECT_TRUE(r.outEmpty()) << c.name;
    EXPECT_TRUE(r.tempEmpty()) << c.name;
  }
}

// makeotfexe ends by a segmentation fault on a lookup block that holds no
// rule (only its lookupflag) after substitution rules; the driver reports
// the crash as the run's failure. The export writes such a lookup as a
// comment, and the same lookups then compile.
TEST(FeaMakeotf, LookupWithoutRulesAfterSubstitutions) {
  if (!hasCompiler()) GTEST_SKIP() << "afdko-bin is not installed";
  const std::string table = "0; .notdef\n1; f\n2; i\n3; f_i\n";
  MakeotfBackend backend;
  {
    // The inner block ends this run, and restores TMPDIR, before the second run below sets it
    // again. Lookup B holds only its flag, which brings on the crash.
    CompilerRun r("lookup A {\n lookupflag 0;\n    sub f i by f_i;\n} A;\nlookup B {\n lookupflag 0;\n} B;\n", table);
    // Expects the crash of the installed makeotfexe, so this fails if a makeotfexe that accepts
    // such a block is installed.
    EXPECT_EQ(r.run(backend), 1);
    ASSERT_FALSE(gMessages.empty());
    EXPECT_EQ(gMessages.back(), "HOT [FATAL] the feature compiler ended by signal 11 (Segmentation fault)")
        << linesOf(gMessages);
    EXPECT_TRUE(r.outEmpty());
    EXPECT_TRUE(r.tempEmpty());
  }
  // 'liga': a ligature, a lookup of an unknown type and one without
  // subtables.
  feafixture::Gsub g;
  // Lookup 0 turns glyphs 1 and 2 into 3, lookup 1 gets type 10, which GSUB does not define, and
  // lookup 2 is left without subtables. The feature lists all three, so the export has to deal
  // with its references to the two empty ones as well.
  g.lookupCount(3);
  g.ligatureSub(0, {1}, {{{{2}, 3}}});
  g.subtable(1, 10, 1, nullptr);
  g.feature("liga", {0, 1, 2});
  const LangSysTable dflt = g.langSys({0});
  g.script("DFLT", &dflt, {});
  FeaOutput out(FeaOutput::Console::Collect);
  FeaExportTables tables;
  tables.gsub = &g.table;
  // The names stand in GID order and match the table above, so the exported rules mean the same
  // glyphs when they are compiled.
  exportFeatureFile2fea(tables, featureGlyphNames({".notdef", "f", "i", "f_i"}), out);
  for (const char* lookup : {"GSUB_LOOKUP_00001", "GSUB_LOOKUP_00002"}) {
    // The line break in front matters: without it the search would also find the "# lookup ..."
    // comment that the next check requires.
    EXPECT_EQ(out.text().find(std::string("\nlookup ") + lookup), std::string::npos) << out.text();
    EXPECT_NE(out.text().find(std::string("# lookup ") + lookup + " holds no rule\n"), std::string::npos) << out.text();
  }
  CompilerRun r(out.text(), table);
  ASSERT_EQ(r.run(backend), 0) << linesOf(gMessages) << out.text();
  // The ligature of lookup 0 in GIDs: f (1) and i (2) give f_i (3).
  EXPECT_EQ(quilltest::runPythonFile({quilltest::dataPath("makeotf_check.py"), "ligatures", r.stub(), r.names}), "1,2>3\n");
}

TEST(FeaMakeotf, GlyphLimit) {
  if (!hasCompiler()) GTEST_SKIP() << "afdko-bin is not installed";
  // The largest stub keeps its order: a ligature of the last glyphs.
  std::string table;
  // With the limit of 65,145 the GIDs run from 0 to 65144, so g65144 is the last glyph. If the
  // stub moved or dropped glyphs near the end, the GIDs read back below would differ.
  for (int gid = 0; gid < kMakeotfMaxGlyphs; ++gid)
    table += std::to_string(gid) + "; " + (gid ? "g" + std::to_string(gid) : std::string(".notdef")) + "\n";
  {
    CompilerRun r("feature liga { sub g65143 g65144 by g65142; } liga;\n", table);
    MakeotfBackend backend;
    ASSERT_EQ(r.run(backend), 0) << linesOf(gMessages);
    EXPECT_EQ(quilltest::runPythonFile({quilltest::dataPath("makeotf_check.py"), "ligatures", r.stub(), r.names}),
              "65143,65144>65142\n");
  }
  // One glyph more is refused before the program starts.
  const std::string cjk = quilltest::findFont("NotoSansCJK-Regular.ttc");
  if (cjk.empty()) GTEST_SKIP() << "fonts-noto-cjk is not installed";
  CompilerRun r("feature liga { sub g1 g2 by g3; } liga;\n", orderOf(cjk, 0));
  MakeotfBackend backend;
  // Stands in for the compiler and only leaves a marker file. That the marker is absent afterwards
  // proves the program was never started.
  backend.program = r.dir.file("marker-writer");
  put(backend.program, "#!/bin/sh\ntouch '" + r.dir.file("started") + "'\n");
  fs::permissions(backend.program, fs::perms::owner_all);
  EXPECT_EQ(r.run(backend), 1);
  // Exactly one message: the refusal is not followed by a FATAL line. The check also has to stop
  // the test before gMessages[0] is read from an empty list.
  ASSERT_EQ(gMessages.size(), 1u) << linesOf(gMessages);
  EXPECT_EQ(gMessages[0], "HOT [ERROR] Font has 65535 glyphs; the feature compiler takes at most 65,145.");
  EXPECT_FALSE(fs::exists(r.dir.file("started")));
  EXPECT_TRUE(r.outEmpty());
}

}  // namespace fea_makeotf_test
