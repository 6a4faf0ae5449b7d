// GSUB and GPOS nodes on installed fonts: the header, script, language-system,
// feature and lookup rows and the chained context format 3 subtables equal
// fontTools' reading; unsupported formats warn; FeatureParams edits reach the
// saved table and nothing else changes; an unwritable table stops the save;
// browsing without edits keeps every table's bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "document/layoutlistnodes.h"
#include "document/layoutnodes.h"
#include "tests/document/document_fixture.h"
#include "tests/document/layoutnodes_fixture.h"

namespace layoutnodes_fonts_test {

namespace {

using layoutnodes::capturing;
using quilltest::FontDoc;

// Registered while statics are initialised, before the tests run. GoogleTest takes ownership of
// the environment, so it must not be deleted here.
auto* const environment = ::testing::AddGlobalTestEnvironment(new doctest::QtEnvironment);

// Installed fonts by file name, including the TeX tree's.
std::string fontPath(const char* file) {
  // The normal search goes first, then the wider list of fonts. There the name is compared
  // together with the slash before it, so a file whose longer name merely ends the same way does
  // not match.
  std::string path = quilltest::findFont(file);
  if (!path.empty()) return path;
  for (const std::string& f : quilltest::codecOracleFonts())
    if (f.size() > std::strlen(file) && f.ends_with(std::string("/") + file)) return f;
  return quilltest::requireFont(file);
}

// The index chooses the font inside a collection; a file with a single font uses 0.
struct FontCase {
  const char* file;
  int index;
};

TEST(LayoutNodeFonts, RowsEqualFontToolsReading) {
  const FontCase fonts[] = {{"DejaVuSans.ttf", 0},         {"NotoSerifDevanagari-Regular.ttf", 0},
                            {"NotoSansArabic-Regular.ttf", 0}, {"FreeSerif.otf", 0},
                            {"NotoSansCJK-Regular.ttc", 0},    {"EBGaramond12-Regular.otf", 0}};
  quilltest::TempDir dir;
  // jobs and ours grow together, one entry each per table, so the same index i finds both sides in
  // the comparison loop.
  std::vector<layoutdump::Job> jobs;
  std::vector<std::string> ours;
  int chained = 0;
  for (const FontCase& c : fonts) {
    const std::string path = quilltest::findFont(c.file);
    if (path.empty()) {
      // A missing font fails the test but does not end it, so the remaining fonts are still
      // compared.
      ADD_FAILURE() << "missing " << c.file;
      continue;
    }
    FontDoc f(path);
    for (const char* tag : {"GSUB", "GPOS"}) {
      QVYRffNode* table = f.nodeAt(tag, uint32_t(c.index));
      if (!table) continue;
      ASSERT_NE(qobject_cast<QVYRffLayoutTableNode*>(table), nullptr) << c.file << " " << tag;
      std::string dumped;
      // Loading nodes can print warnings about unsupported formats. The capture keeps them out of
      // the test's output, and its text is dropped here.
      capturing([&] { dumped = layoutnodes::nodeDump(table); });
      for (size_t at = dumped.find(" chain3 "); at != std::string::npos; at = dumped.find(" chain3 ", at + 1)) ++chained;
      ours.push_back(dumped);
      // The number of jobs so far names the output file, which gives each table a file of its own.
      jobs.push_back({path, c.index, tag, dir.file(std::to_string(jobs.size()) + ".txt")});
    }
  }
  // The jobs run together after the loop, so one call covers all fonts.
  ASSERT_TRUE(layoutdump::runOracle(jobs, dir.file("jobs.txt")));
  for (size_t i = 0; i < jobs.size(); ++i) {
    // Just fontTools' text is filtered. The nodes' text is compared as it is, so a line too many
    // on our side is found as well.
    const std::string theirs = layoutnodes::shownPart(layoutdump::fileText(jobs[i].out));
    if (ours[i] != theirs)
      ADD_FAILURE() << jobs[i].font << " " << jobs[i].tag << "\n" << layoutdump::firstDifference(ours[i], theirs);
  }
  // Guards against an empty success: if the nodes stopped showing these subtables, shownPart()
  // would still keep fontTools' lines, but a set of fonts without such subtables would compare
  // equal and prove nothing.
  EXPECT_GT(chained, 100);
  std::printf("%zu tables, %d chained context format 3 subtables\n", jobs.size(), chained);
}

// Every "Substitution" and "Positioning" node of the fonts, row by row, in
// the text of the editing lists dump that fontTools' reading gives.
TEST(LayoutNodeFonts, SubtableRowsEqualFontToolsLists) {
  const FontCase fonts[] = {{"DejaVuSans.ttf", 0},           {"NotoSans-Regular.ttf", 0},
                            {"NotoSerifDevanagari-Regular.ttf", 0}, {"NotoSansCJK-Regular.ttc", 0},
                            {"NotoSansArabic-Regular.ttf", 0}, {"NotoNastaliqUrdu-Regular.ttf", 0},
                            {"FreeSerif.otf", 0}};
  quilltest::TempDir dir;
  struct Job {
    // font holds the bare file name for messages and theirs the path of the output file, not its
    // text. shown is filled by subtableDump() and later selects the lines to compare.
    std::string font, tag, ours, theirs;
    std::set<std::string> shown;
  };
  std::vector<Job> jobs;
  std::string jobList;
  size_t subtables = 0, lines = 0;
  for (const FontCase& c : fonts) {
    const std::string path = quilltest::requireFont(c.file);
    FontDoc f(path);
    for (const char* tag : {"GSUB", "GPOS"}) {
      QVYRffNode* table = f.nodeAt(tag, uint32_t(c.index));
      if (!table) continue;
      Job job{c.file, tag, "", dir.file(std::to_string(jobs.size()) + ".txt"), {}};
      // The second letter tells the tables apart: 'P' in GPOS, 'S' in GSUB.
      capturing([&] { job.ours = layoutnodes::subtableDump(table, tag[1] == 'P', &job.shown); });
      // Both the count and the job line are taken before the job is moved into the vector, after
      // which its members must not be read.
      subtables += job.shown.size();
      jobList += path + "\t" + std::to_string(c.index) + "\t" + tag + "\t" + job.theirs + "\n";
      jobs.push_back(std::move(job));
    }
  }
  ASSERT_TRUE(quilltest::writeFile(dir.file("jobs"), std::vector<uint8_t>(jobList.begin(), jobList.end())));
  const std::string script = layoutnodes::listsDumpScript();
  ASSERT_FALSE(script.empty());
  // Starting from -1 means that a run which leaves the code unset fails the check below.
  int code = -1;
  quilltest::runPython(script, {dir.file("jobs")}, &code);
  ASSERT_EQ(code, 0);
  for (const Job& j : jobs) {
    // Lines at places the nodes do not show are removed first, so unsupported subtables do not
    // count as differences. At a shown place all lines must match.
    const std::string theirs = layoutnodes::onlyShown(layoutdump::fileText(j.theirs), j.shown);
    lines += std::count(j.ours.begin(), j.ours.end(), '\n');
    EXPECT_TRUE(j.ours == theirs) << j.font << " " << j.tag << "\n" << layoutdump::firstDifference(j.ours, theirs);
  }
  // Every kind of row is among them.
  std::string kinds;
  // The search puts a space on both sides of the word. So "lig" does not count "liga" lines, and
  // "lk" counts the lines of format 3 contexts but not the "lk=" inside rules.
  for (const char* kind : {"sub", "seq", "alt", "lig", "val", "pair", "cur", "mark", "base", "liga", "rule", "lk"}) {
    size_t n = 0;
    for (const Job& j : jobs)
      for (size_t at = j.ours.find(std::string(" ") + kind + " "); at != std::string::npos;
           at = j.ours.find(std::string(" ") + kind + " ", at + 1))
        ++n;
    EXPECT_GT(n, 0u) << kind;
    kinds += std::string(" ") + kind + "=" + std::to_string(n);
  }
  std::printf("%zu subtables, %zu lines:%s\n", subtables, lines, kinds.c_str());
}

TEST(LayoutNodeFonts, ChainedContextFormat1RowsWarnAndHaveNoChild) {
  FontDoc f(quilltest::requireFont("EBGaramond12-Regular.otf"));
  QVYRffNode* node = nullptr;
  // The warning is printed while the path is being resolved, so nodeAt() has to run inside the
  // capture.
  std::string log = capturing([&] { node = f.nodeAt("GSUB/LookupList#2/SubTable#0/Substitution"); });
  EXPECT_EQ(node, nullptr);
  EXPECT_NE(log.find("[WARNING] 'GSUB' substitution format 1 not supported for lookup type 6."), std::string::npos)
      << log;
  // The next subtable of the same lookup has format 3 and must still get its node: an unsupported
  // neighbour does not hide it.
  EXPECT_NE(qobject_cast<QVYRffLayoutChainContextFmt3Struct*>(f.nodeAt("GSUB/LookupList#2/SubTable#1/Substitution")),
            nullptr);
  log = capturing([&] { node = f.nodeAt("GPOS/LookupList#1/SubTable#0/Positioning"); });
  EXPECT_EQ(node, nullptr);
  EXPECT_NE(log.find("[WARNING] 'GPOS' positioning format 1 not supported for lookup type 8."), std::string::npos)
      << log;
  // The row of the unsupported subtable stays readable, with its format, although it has no child
  // node.
  EXPECT_EQ(f.value("GPOS/LookupList#1/SubTable#0/PosFormat")->intValue(), 1);
  auto* chain = qobject_cast<QVYRffLayoutChainContextFmt3Struct*>(f.nodeAt("GPOS/LookupList#1/SubTable#3/Positioning"));
  ASSERT_NE(chain, nullptr);
  // GSUB and GPOS share this node class, so the flag must tell that the node came from GPOS.
  EXPECT_FALSE(chain->isSubstitution());
}

// Edits one FeatureParams value after browsing every row; the saved table
// differs from the original in that value alone.
struct EditCase {
  const char* font;
  const char* tag;
  const char* featureTag;
  const char* field;
  int paramsField;  // position of the value in the dump's params
};

TEST(LayoutNodeFonts, FeatureParamsEditIsTheOnlyChangeFontToolsSees) {
  // The design size is the first value in "size(...)", position 0. The name ID follows the version
  // in "ss(...)", position 1. The expected text below is chosen by that position.
  const EditCase cases[] = {{"lmroman10-regular.otf", "GPOS", "size", "DesignSize", 0},
                            {"NotoSansHanifiRohingya-Regular.ttf", "GSUB", "ss01", "UINameID", 1}};
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.font);
    FontDoc f(fontPath(c.font));
    // Each row is selected before the edit, so a change caused by mere browsing would appear as a
    // further difference in the saved table.
    capturing([&] { layoutnodes::walkRows(f.nodeAt(c.tag)); });
    auto* features = qobject_cast<QVYRffList*>(f.nodeAt((std::string(c.tag) + "/FeatureList").c_str()));
    ASSERT_NE(features, nullptr);
    // Stays -1 when no feature has the tag, which the assertion after the loop catches. Otherwise
    // the loop stops at the first match, and that row is the one edited.
    int row = -1;
    for (int i = 0; i < features->count() && row < 0; ++i)
      if (features->selectRow(i) && layoutnodes::tagAt(features, "FeatureTag") == c.featureTag) row = i;
    ASSERT_GE(row, 0);
    const std::string path =
        std::string(c.tag) + "/FeatureList#" + std::to_string(row) + "/FeatureParams/" + c.field;
    QVYRffValue* v = nullptr;
    capturing([&] { v = f.value(path.c_str()); });
    ASSERT_NE(v, nullptr);
    // The offset makes the new value differ from the stored one, so the edit is sure to show in
    // the comparison.
    const int edited = v->intValue() + 7;
    capturing([&] { v->setText(QString::number(edited)); });
    std::string saved, log;
    saved = f.saveAs("saved.otf", &log);
    ASSERT_FALSE(saved.empty()) << log;
    quilltest::TempDir work;
    const std::string diff = layoutnodes::compareSaved(f.path, 0, c.tag, saved, work.path());
    // compareSaved() strips trailing newlines, so a newline left in the text means more than one
    // differing line. The two checks after it make sure that the single line is the edited value
    // and not an error such as "no table".
    EXPECT_EQ(diff.find('\n'), std::string::npos) << diff;
    EXPECT_NE(diff.find("header field 4: "), std::string::npos) << diff;
    const std::string wanted = c.paramsField == 0 ? "| size(" + std::to_string(edited) + ","
                                                  : "| ss(0," + std::to_string(edited) + ")";
    EXPECT_NE(diff.find(wanted), std::string::npos) << diff;
    EXPECT_EQ(doctest::compareWithFontTools(f.path, saved, c.tag), "OK");
  }
}

TEST(LayoutNodeFonts, UnwritableGposStopsTheSaveAndKeepsTheEdit) {
  FontDoc f(quilltest::requireFont("EBGaramond12-Regular.otf"));
  QVYRffValue* size = nullptr;
  capturing([&] { size = f.value("GPOS/FeatureList#5/FeatureParams/DesignSize"); });
  ASSERT_NE(size, nullptr);
  const int edited = size->intValue() + 1;
  capturing([&] { size->setText(QString::number(edited)); });
  // The bytes are read before commit(), which saves to this same path, so that the comparison
  // below shows whether the file was touched.
  const auto before = quilltest::readFile(f.path);
  const std::string log = capturing([&] { f.doc->commit(); });
  EXPECT_NE(log.find("[ERROR] Failed to save 'GPOS' table, SfntIntExtGposExtended() error code 7022."),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("was not written"), std::string::npos) << log;
  EXPECT_EQ(quilltest::readFile(f.path), before);
  // After the failed save the document must still count as changed and hold the new value, so the
  // user's edit is not lost.
  EXPECT_TRUE(f.doc->isChanged());
  EXPECT_EQ(f.value("GPOS/FeatureList#5/FeatureParams/DesignSize")->intValue(), edited);
}

TEST(LayoutNodeFonts, BrowsingEveryRowWithoutEditsKeepsTheBytes) {
  // One single font and one collection, since the two are saved as different kinds of file.
  for (const char* file : {"DejaVuSans.ttf", "NotoSansCJK-Regular.ttc"}) {
    SCOPED_TRACE(file);
    FontDoc f(quilltest::requireFont(file));
    capturing([&] {
      layoutnodes::walkRows(f.nodeAt("GSUB"));
      layoutnodes::walkRows(f.nodeAt("GPOS"));
    });
    // Selecting rows and loading children must not mark the document as changed.
    EXPECT_FALSE(f.doc->isChanged());
    std::string saved, log;
    saved = f.saveAs(std::string(file).ends_with(".ttc") ? "saved.ttc" : "saved.ttf", &log);
    ASSERT_FALSE(saved.empty()) << log;
    // The text stops after the G, so it matches a conversion message for either table: tables that
    // were browsed but not edited must not be built anew.
    EXPECT_EQ(log.find("Intern to extern conversion of 'G"), std::string::npos) << log;
    EXPECT_EQ(doctest::compareWithFontTools(f.path, saved), "OK");
  }
}

}  // namespace

}  // namespace layoutnodes_fonts_test
