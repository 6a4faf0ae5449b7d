// GSUB and GPOS nodes on installed fonts: the header, script, language-system,
// feature and lookup rows and the chained context format 3 subtables equal
// fontTools' reading; unsupported formats warn; FeatureParams edits reach the
// saved table and nothing else changes; an unwritable table stops the save;
// browsing without edits keeps every table's bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "document/layoutlistnodes.h"
#include "document/layoutnodes.h"
#include "tests/document/document_fixture.h"
#include "tests/document/layoutnodes_fixture.h"
#include "tests/fontlib/layoutdump.h"

namespace layoutnodes_fonts_test {

namespace {

using layoutnodes::capturing;
using layoutnodes::OpenCopy;

auto* const environment = ::testing::AddGlobalTestEnvironment(new doctest::QtEnvironment);

// Installed fonts by file name, including the TeX tree's.
std::string fontPath(const char* file) {
  std::string path = quilltest::findFont(file);
  if (!path.empty()) return path;
  for (const std::string& f : quilltest::codecOracleFonts())
    if (f.size() > std::strlen(file) && f.ends_with(std::string("/") + file)) return f;
  return quilltest::requireFont(file);
}

struct FontCase {
  const char* file;
  int index;
};

TEST(LayoutNodeFonts, RowsEqualFontToolsReading) {
  const FontCase fonts[] = {{"DejaVuSans.ttf", 0},         {"NotoSerifDevanagari-Regular.ttf", 0},
                            {"NotoSansArabic-Regular.ttf", 0}, {"FreeSerif.otf", 0},
                            {"NotoSansCJK-Regular.ttc", 0},    {"EBGaramond12-Regular.otf", 0}};
  quilltest::TempDir dir;
  std::vector<layoutdump::Job> jobs;
  std::vector<std::string> ours;
  int chained = 0;
  for (const FontCase& c : fonts) {
    const std::string path = quilltest::findFont(c.file);
    if (path.empty()) {
      ADD_FAILURE() << "missing " << c.file;
      continue;
    }
    OpenCopy f(path);
    for (const char* tag : {"GSUB", "GPOS"}) {
      QVYRffNode* table = f.node(tag, uint32_t(c.index));
      if (!table) continue;
      ASSERT_NE(qobject_cast<QVYRffLayoutTableNode*>(table), nullptr) << c.file << " " << tag;
      std::string dumped;
      capturing([&] { dumped = layoutnodes::nodeDump(table); });
      for (size_t at = dumped.find(" chain3 "); at != std::string::npos; at = dumped.find(" chain3 ", at + 1)) ++chained;
      ours.push_back(dumped);
      jobs.push_back({path, c.index, tag, dir.file(std::to_string(jobs.size()) + ".txt")});
    }
  }
  ASSERT_TRUE(layoutdump::runOracle(jobs, dir.file("jobs.txt")));
  for (size_t i = 0; i < jobs.size(); ++i) {
    const std::string theirs = layoutnodes::shownPart(layoutdump::fileText(jobs[i].out));
    if (ours[i] != theirs)
      ADD_FAILURE() << jobs[i].font << " " << jobs[i].tag << "\n" << layoutdump::firstDifference(ours[i], theirs);
  }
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
    std::string font, tag, ours, theirs;
    std::set<std::string> shown;
  };
  std::vector<Job> jobs;
  std::string jobList;
  size_t subtables = 0, lines = 0;
  for (const FontCase& c : fonts) {
    const std::string path = quilltest::requireFont(c.file);
    OpenCopy f(path);
    for (const char* tag : {"GSUB", "GPOS"}) {
      QVYRffNode* table = f.node(tag, uint32_t(c.index));
      if (!table) continue;
      Job job{c.file, tag, "", dir.file(std::to_string(jobs.size()) + ".txt"), {}};
      capturing([&] { job.ours = layoutnodes::subtableDump(table, tag[1] == 'P', &job.shown); });
      subtables += job.shown.size();
      jobList += path + "\t" + std::to_string(c.index) + "\t" + tag + "\t" + job.theirs + "\n";
      jobs.push_back(std::move(job));
    }
  }
  ASSERT_TRUE(quilltest::writeFile(dir.file("jobs"), std::vector<uint8_t>(jobList.begin(), jobList.end())));
  const std::string script = layoutnodes::listsDumpScript();
  ASSERT_FALSE(script.empty());
  int code = -1;
  quilltest::runPython(script, {dir.file("jobs")}, &code);
  ASSERT_EQ(code, 0);
  for (const Job& j : jobs) {
    const std::string theirs = layoutnodes::onlyShown(layoutdump::fileText(j.theirs), j.shown);
    lines += std::count(j.ours.begin(), j.ours.end(), '\n');
    EXPECT_TRUE(j.ours == theirs) << j.font << " " << j.tag << "\n" << layoutdump::firstDifference(j.ours, theirs);
  }
  // Every kind of row is among them.
  std::string kinds;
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
  OpenCopy f(quilltest::requireFont("EBGaramond12-Regular.otf"));
  QVYRffNode* node = nullptr;
  std::string log = capturing([&] { node = f.node("GSUB/LookupList#2/SubTable#0/Substitution"); });
  EXPECT_EQ(node, nullptr);
  EXPECT_NE(log.find("[WARNING] 'GSUB' substitution format 1 not supported for lookup type 6."), std::string::npos)
      << log;
  EXPECT_NE(qobject_cast<QVYRffLayoutChainContextFmt3Struct*>(f.node("GSUB/LookupList#2/SubTable#1/Substitution")),
            nullptr);
  log = capturing([&] { node = f.node("GPOS/LookupList#1/SubTable#0/Positioning"); });
  EXPECT_EQ(node, nullptr);
  EXPECT_NE(log.find("[WARNING] 'GPOS' positioning format 1 not supported for lookup type 8."), std::string::npos)
      << log;
  EXPECT_EQ(f.value("GPOS/LookupList#1/SubTable#0/PosFormat")->intValue(), 1);
  auto* chain = qobject_cast<QVYRffLayoutChainContextFmt3Struct*>(f.node("GPOS/LookupList#1/SubTable#3/Positioning"));
  ASSERT_NE(chain, nullptr);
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
  const EditCase cases[] = {{"lmroman10-regular.otf", "GPOS", "size", "DesignSize", 0},
                            {"NotoSansHanifiRohingya-Regular.ttf", "GSUB", "ss01", "UINameID", 1}};
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.font);
    OpenCopy f(fontPath(c.font));
    capturing([&] { layoutnodes::walkRows(f.node(c.tag)); });
    auto* features = qobject_cast<QVYRffList*>(f.node((std::string(c.tag) + "/FeatureList").c_str()));
    ASSERT_NE(features, nullptr);
    int row = -1;
    for (int i = 0; i < features->count() && row < 0; ++i)
      if (features->selectRow(i) && layoutnodes::tagAt(features, "FeatureTag") == c.featureTag) row = i;
    ASSERT_GE(row, 0);
    const std::string path =
        std::string(c.tag) + "/FeatureList#" + std::to_string(row) + "/FeatureParams/" + c.field;
    QVYRffValue* v = nullptr;
    capturing([&] { v = f.value(path.c_str()); });
    ASSERT_NE(v, nullptr);
    const int edited = v->intValue() + 7;
    capturing([&] { v->setText(QString::number(edited)); });
    std::string saved, log;
    ASSERT_TRUE(f.saveAs("saved.otf", &saved, &log)) << log;
    quilltest::TempDir work;
    const std::string diff = layoutnodes::compareSaved(f.path, 0, c.tag, saved, work.path());
    EXPECT_EQ(diff.find('\n'), std::string::npos) << diff;
    EXPECT_NE(diff.find("header field 4: "), std::string::npos) << diff;
    const std::string wanted = c.paramsField == 0 ? "| size(" + std::to_string(edited) + ","
                                                  : "| ss(0," + std::to_string(edited) + ")";
    EXPECT_NE(diff.find(wanted), std::string::npos) << diff;
    EXPECT_EQ(doctest::compareWithFontTools(f.path, saved, c.tag), "OK");
  }
}

// fontTools on pairs of files: per pair the number of GPOS lookups stored
// behind extension lookups in each, and whether the first has mark or
// cursive attachment (lookup types 3 to 6, also behind an extension).
constexpr const char* kExtensionCount = R"PY(
import sys
from fontTools.ttLib import TTFont
def ext(path):
    f = TTFont(path, lazy=True)
    if 'GPOS' not in f:
        return -1, False
    lookups = f['GPOS'].table.LookupList.Lookup
    types = {l.SubTable[0].ExtensionLookupType if l.LookupType == 9 and l.SubTable else l.LookupType for l in lookups}
    return sum(l.LookupType == 9 for l in lookups), bool(types & {3, 4, 5, 6})
args = sys.argv[1:]
for a, b in zip(args[::2], args[1::2]):
    before, attach = ext(a)
    after = ext(b)[0] if b != '-' else -1
    print(before, after, int(attach))
)PY";

// A one-value GPOS edit rewrites the whole table: lookups the file stored
// without extension stay so (Noto Sans Arabic: mark and cursive
// attachment; a sample of the layout fonts with mark attachment, all of
// them with QUILL_FULL_SWEEPS=1).
TEST(LayoutNodeFonts, OneValueGposEditAddsNoExtensionLookup) {
  std::vector<std::string> fonts = {fontPath("NotoSansArabic-Regular.ttf"), fontPath("NotoSerifTibetan-Regular.ttf")};
  for (const std::string& f : quilltest::sweepSample(layoutdump::layoutFonts(), 40))
    if (f.find(".ttc") == std::string::npos && std::find(fonts.begin(), fonts.end(), f) == fonts.end()) fonts.push_back(f);
  // The fonts with attachment lookups and no extension lookup.
  std::vector<std::string> args;
  for (const std::string& f : fonts) args.insert(args.end(), {f, "-"});
  std::istringstream kinds(quilltest::runPython(kExtensionCount, args));
  std::vector<std::string> chosen;
  for (const std::string& f : fonts) {
    int before = 0, after = 0, attach = 0;
    kinds >> before >> after >> attach;
    if (before == 0 && attach) chosen.push_back(f);
  }
  ASSERT_GE(chosen.size(), 3u);
  EXPECT_EQ(chosen[0], fonts[0]);
  quilltest::TempDir keep;
  std::vector<std::string> pairs;
  for (size_t i = 0; i < chosen.size(); ++i) {
    SCOPED_TRACE(chosen[i]);
    OpenCopy f(chosen[i]);
    auto* lookups = qobject_cast<QVYRffList*>(f.node("GPOS/LookupList"));
    ASSERT_NE(lookups, nullptr);
    const std::string path = "GPOS/LookupList#" + std::to_string(lookups->count() - 1) + "/LookupFlag";
    QVYRffValue* flag = nullptr;
    capturing([&] { flag = f.value(path.c_str()); });
    ASSERT_NE(flag, nullptr);
    // Ignore ligatures toggled: one value, no change of any table's size.
    const int edited = flag->intValue() ^ 0x0004;
    const QString text = flag->isHex() ? QStringLiteral("0x%1").arg(edited, 4, 16, QChar(u'0')) : QString::number(edited);
    capturing([&] { flag->setText(text); });
    ASSERT_EQ(flag->intValue(), edited) << flag->text().toStdString();
    std::string saved, log;
    ASSERT_TRUE(f.saveAs("saved.ttf", &saved, &log)) << log;
    const std::string kept = keep.file(std::to_string(i) + ".ttf");
    quilltest::writeFile(kept, quilltest::readFile(saved));
    pairs.insert(pairs.end(), {chosen[i], kept});
  }
  std::istringstream counts(quilltest::runPython(kExtensionCount, pairs));
  for (const std::string& font : chosen) {
    int before = -1, after = -1, attach = 0;
    counts >> before >> after >> attach;
    EXPECT_EQ(after, before) << font;
  }
}

TEST(LayoutNodeFonts, UnwritableGposStopsTheSaveAndKeepsTheEdit) {
  OpenCopy f(quilltest::requireFont("EBGaramond12-Regular.otf"));
  QVYRffValue* size = nullptr;
  capturing([&] { size = f.value("GPOS/FeatureList#5/FeatureParams/DesignSize"); });
  ASSERT_NE(size, nullptr);
  const int edited = size->intValue() + 1;
  capturing([&] { size->setText(QString::number(edited)); });
  const auto before = quilltest::readFile(f.path);
  const std::string log = capturing([&] { f.doc->commit(); });
  EXPECT_NE(log.find("[ERROR] Failed to save 'GPOS' table, SfntIntExtGposExtended() error code 7022."),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("was not written"), std::string::npos) << log;
  EXPECT_EQ(quilltest::readFile(f.path), before);
  EXPECT_TRUE(f.doc->isChanged());
  EXPECT_EQ(f.value("GPOS/FeatureList#5/FeatureParams/DesignSize")->intValue(), edited);
}

TEST(LayoutNodeFonts, BrowsingEveryRowWithoutEditsKeepsTheBytes) {
  for (const char* file : {"DejaVuSans.ttf", "NotoSansCJK-Regular.ttc"}) {
    SCOPED_TRACE(file);
    OpenCopy f(quilltest::requireFont(file));
    capturing([&] {
      layoutnodes::walkRows(f.node("GSUB"));
      layoutnodes::walkRows(f.node("GPOS"));
    });
    EXPECT_FALSE(f.doc->isChanged());
    std::string saved, log;
    ASSERT_TRUE(f.saveAs(std::string(file).ends_with(".ttc") ? "saved.ttc" : "saved.ttf", &saved, &log)) << log;
    EXPECT_EQ(log.find("Intern to extern conversion of 'G"), std::string::npos) << log;
    EXPECT_EQ(doctest::compareWithFontTools(f.path, saved), "OK");
  }
}

}  // namespace

}  // namespace layoutnodes_fonts_test
