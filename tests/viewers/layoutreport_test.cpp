// The layout table report on real fonts and a built fixture: the page frame
// and its items, the tables of every listed lookup type against fontTools'
// reading of the same lookups (cells parsed from the page), the cell rules,
// well-formed pages with font text escaped, the guard against chaining
// lookups that apply each other, and lists left on their rows.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <map>
#include <string>
#include <vector>

#include "dictionary/otfnodedict.h"
#include "document/mainnode.h"
#include "document/otf.h"
#include "nodes/list.h"
#include "nodes/xnode.h"
#include "tests/nodes/apptesting.h"
#include "tests/support/testsupport.h"
#include "tests/viewers/viewertesting.h"
#include "viewers/layoutreport.h"

namespace layoutreport_test {

namespace {

auto* const environment = ::testing::AddGlobalTestEnvironment(new quilltest::ApplicationEnvironment);

constexpr uint32_t none = 0xFFFFFFFFu;

std::string font(const char* folder, const char* name) {
  const std::string p = std::string("/usr/share/fonts/") + folder + "/" + name;
  if (!QFile::exists(QString::fromStdString(p))) ADD_FAILURE() << "missing font " << p;
  return p;
}

std::vector<std::string> oracle(const char* script, const std::vector<std::string>& args) {
  return quilltest::viewerOracle(script, args);
}

// The fixture font of report_fixture.py, built once per test program.
const std::string& fixture() { return quilltest::oracleFont("report_fixture.py", {}, "fixture.ttf"); }

// The references the layout viewer holds for one table of a font.
struct Report {
  QVYRffOTF doc;
  std::string tag;
  QVYRffXNode font, scripts, features, lookups, languages;

  Report(const std::string& file, const char* table) : doc(QString::fromStdString(file), 1), tag(table) {
    font = otfMainNode(&doc, 0);
    const std::string base = std::string("/OTF/") + table;
    scripts.set(&doc, (base + "/ScriptList").c_str());
    features.set(&doc, (base + "/FeatureList").c_str());
    lookups.set(&doc, (base + "/LookupList").c_str());
    selectScript(0);
  }
  void selectScript(uint32_t script) {
    languages.set(&doc, ("/OTF/" + tag + "/ScriptList#" + std::to_string(script) + "/LangSysList").c_str());
  }
  QString page(uint32_t script, uint32_t feature, uint32_t lookup, uint32_t language) {
    return layoutTableReport(tag.c_str(), font, scripts, features, lookups, languages, script, feature, lookup,
                             language);
  }
  QString lookupPage(uint32_t lookup) { return page(none, none, lookup, none); }
};

QString unescaped(QString text) {
  return text.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&amp;", "&");
}

// The page's table rows in order, as the oracle writes them: cells joined by
// "|", markup dropped, "<br />" inside a cell as "/"; and an "A" row where a
// chaining rule applies a lookup.
std::vector<std::string> pageRows(const QString& page) {
  static const QRegularExpression piece(
      "<tr>(.*?)</tr>|at input position (-?\\d+) apply lookup:</i><br /> \\(index=(\\d+),type=(\\d+)\\)",
      QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression cell("<td>(.*?)</td>", QRegularExpression::DotMatchesEverythingOption);
  std::vector<std::string> rows;
  for (auto it = piece.globalMatch(page); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    if (!m.captured(2).isEmpty()) {
      rows.push_back(QString("A|%1|%2|%3").arg(m.captured(2), m.captured(3), m.captured(4)).toStdString());
      continue;
    }
    QStringList cells;
    for (auto c = cell.globalMatch(m.captured(1)); c.hasNext();) {
      QString text = c.next().captured(1);
      text.replace("<br />", "/").remove("<b>").remove("</b>");
      cells << unescaped(text);
    }
    rows.push_back(cells.join('|').toStdString());
  }
  return rows;
}

// The oracle's rows per lookup.
std::map<int, std::vector<std::string>> oracleRows(const std::string& file, const char* table) {
  std::map<int, std::vector<std::string>> out;
  std::vector<std::string>* current = nullptr;
  for (const std::string& l : oracle("report_oracle.py", {file, table})) {
    if (l.rfind("L|", 0) == 0) {
      current = &out[std::stoi(l.substr(2))];
      continue;
    }
    if (current) current->push_back(l);
  }
  return out;
}

// The text of an XML page, or the parser's error.
bool wellFormed(const QString& page, QString* text, QString* error) {
  QXmlStreamReader xml(page);
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isCharacters()) *text += xml.text();
  }
  if (xml.hasError()) *error = xml.errorString() + " at line " + QString::number(xml.lineNumber());
  return !xml.hasError();
}

class LayoutReport : public ::testing::Test {
 protected:
  LayoutReport() { QVYRff::nodeDictionary = &dict; }
  ~LayoutReport() override { QVYRff::nodeDictionary = nullptr; }
  QVYRffOTFNodeDict dict;
};

// ---- the page and its items ----

TEST_F(LayoutReport, PageFrameAndSelectionItems) {
  Report dejavu(font("truetype/dejavu", "DejaVuSans.ttf"), "GSUB");
  // No table: the frame alone.
  const QString frame = "<html>\n<head>\n<title>no layout table selected</title>\n</head>\n<body>\n"
                        "<h1>no layout table selected</h1>\n</body>\n</html>\n";
  EXPECT_EQ(layoutTableReport(nullptr, dejavu.font, dejavu.scripts, dejavu.features, dejavu.lookups,
                              dejavu.languages, 0, 0, 0, 0),
            frame);
  EXPECT_EQ(layoutTableReport("", dejavu.font, dejavu.scripts, dejavu.features, dejavu.lookups, dejavu.languages,
                              0, 0, 0, 0),
            frame);
  // A table and nothing selected: four items and no lookup section.
  EXPECT_EQ(dejavu.page(none, none, none, none),
            "<html>\n<head>\n<title>'GSUB' Table Report</title>\n</head>\n<body>\n<h1>'GSUB' Table Report</h1>\n"
            "<ul>\n<li><b>script:</b> <i>not specified</i></li>\n"
            "<li><b>language system:</b> <i>not specified</i></li>\n"
            "<li><b>feature:</b> <i>not specified</i></li>\n"
            "<li><b>lookup:</b> <i>not specified</i></li>\n</ul>\n</body>\n</html>\n");

  // Script 13 'latn' with its language systems: index 0 is the default,
  // index 2 the second language system.
  dejavu.selectScript(13);
  QString page = dejavu.page(13, none, none, 0);
  auto* scripts = dejavu.scripts.list();
  ASSERT_TRUE(scripts && scripts->selectRow(13));
  EXPECT_TRUE(page.contains("<li><b>script:</b> (index=13) 'latn', " + dict.nodeInformation(scripts) + "</li>\n"));
  EXPECT_TRUE(page.contains("<li><b>language system:</b> <i>default</i></li>\n"));
  page = dejavu.page(13, none, none, 2);
  auto* languages = dejavu.languages.list();
  ASSERT_TRUE(languages && languages->selectRow(1));
  EXPECT_TRUE(page.contains("<li><b>language system:</b> (index=1) 'ESP ', " + dict.nodeInformation(languages) +
                            "</li>\n"))
      << page.toStdString();
  // A script index past the list reads "none".
  page = dejavu.page(99, none, none, none);
  EXPECT_TRUE(page.contains("<li><b>script:</b> (index=99) none, ")) << page.toStdString();

  // The features that list each lookup, as fontTools finds them.
  for (const char* table : {"GSUB", "GPOS"}) {
    Report r(font("truetype/dejavu", "DejaVuSans.ttf"), table);
    for (const std::string& line : oracle("report_oracle.py", {font("truetype/dejavu", "DejaVuSans.ttf"), table, "refs"})) {
      const QStringList f = QString::fromStdString(line).split('|');
      const uint32_t lookup = f[0].toUInt();
      const QString item = r.lookupPage(lookup);
      auto* list = r.lookups.list();
      ASSERT_TRUE(list && list->selectRow(int(lookup)));
      const QString head = QString("<li><b>lookup:</b> (index=%1,type=%2) ").arg(f[0], f[1]) +
                           dict.nodeInformation(list).toHtmlEscaped() + ",<br />";
      const QString tail = f[2].isEmpty() ? "not directly refered to by any feature.</li>\n"
                                          : "refered to by features: " + f[2] + ".</li>\n";
      EXPECT_TRUE(item.contains(head + tail)) << table << " " << lookup << "\n" << item.left(600).toStdString();
    }
  }

  // The fixture: lookup 0 listed by features 0 and 3, escaped tags.
  Report fix(fixture(), "GSUB");
  page = fix.page(0, 3, 0, 1);
  EXPECT_TRUE(page.contains("refered to by features: (0) 'f&lt;&amp;&quot;', (3) 'x&amp;&quot;&lt;'."))
      << page.toStdString();
  EXPECT_TRUE(page.contains("<li><b>script:</b> (index=0) 's&lt;&amp;&quot;', ")) << page.toStdString();
  EXPECT_TRUE(page.contains("<li><b>language system:</b> (index=0) 'L&lt;&amp;1', ")) << page.toStdString();
  page = fix.lookupPage(2);
  EXPECT_TRUE(page.contains("not directly refered to by any feature.")) << page.toStdString();

  // The types without a report.
  const struct {
    std::string file;
    const char* table;
    int type;
  } sorry[] = {{font("truetype/gentiumplus", "GentiumPlus-Regular.ttf"), "GPOS", 3},
               {font("truetype/noto", "NotoNaskhArabic-Regular.ttf"), "GSUB", 2}};
  for (const auto& s : sorry) {
    Report r(s.file, s.table);
    int lookup = -1;
    for (const std::string& line : oracle("report_oracle.py", {s.file, s.table, "refs"})) {
      const QStringList f = QString::fromStdString(line).split('|');
      if (f[1].toInt() == s.type) {
        lookup = f[0].toInt();
        break;
      }
    }
    ASSERT_GE(lookup, 0) << s.file;
    page = r.lookupPage(uint32_t(lookup));
    EXPECT_TRUE(page.contains(QString("</li>\n<li><i>Sorry, no report available for %1 lookup type %2.</i></li></ul>")
                                  .arg(s.table)
                                  .arg(s.type)))
        << page.toStdString();
  }
}

// ---- the lookup tables against fontTools ----

TEST_F(LayoutReport, SectionTablesHoldTheValuesFontToolsReads) {
  const std::string fonts[] = {font("truetype/dejavu", "DejaVuSans.ttf"), font("truetype/noto", "NotoSans-Regular.ttf"),
                               font("truetype/liberation2", "LiberationSans-Regular.ttf"), fixture()};
  for (const std::string& file : fonts) {
    for (const char* table : {"GSUB", "GPOS"}) {
      Report r(file, table);
      const auto expected = oracleRows(file, table);
      ASSERT_FALSE(expected.empty()) << file << " " << table;
      for (const auto& [lookup, rows] : expected) {
        SCOPED_TRACE(file + " " + table + " lookup " + std::to_string(lookup));
        const std::vector<std::string> got = pageRows(r.lookupPage(uint32_t(lookup)));
        ASSERT_EQ(got.size(), rows.size());
        for (size_t i = 0; i < rows.size(); ++i) ASSERT_EQ(got[i], rows[i]) << "row " << i;
      }
    }
  }
}

TEST_F(LayoutReport, CellRulesAsTheyStand) {
  Report gpos(fixture(), "GPOS");
  const struct {
    uint32_t lookup;
    const char* piece;
  } cases[] = {
      // Values: only those not 0; the second glyph's continue the first's.
      {1, "<td>XAdv1=-50, XPlc2=10</td>"},
      // A record of zeros leaves the cell empty.
      {3, "<tr><td><b>0</b></td><td>(7) x</td><td></td></tr>\n"},
      // Anchors: (0, 0) in format 1 is empty, format 2 shows its point 0.
      {0, "<td>(5) mark</td><td>0</td><td></td></tr>\n"},
      {0, "<td>(4) base</td><td>0</td><td>AnchPnt=0</td></tr>\n"},
      // The base's number and glyph stand only in its first row.
      {0, "<tr><td><b></b></td><td></td><td>1</td><td>XCoord=10, YCoord=20</td></tr>\n"},
      // Format 2 pairs alone: the header and the end of the table.
      {2, "<table><tr><td><b>#</b></td><td><b>glyph 1</b></td><td><b>glyph 2</b></td><td><b>positioning</b></td>"
          "</tr>\n</table></li>\n"},
      // Two subtables: the mark and base tables count from 0 again.
      {4, "<tr><td><b>0</b></td><td>(7) x</td><td>0</td><td>XCoord=4, YCoord=4</td></tr>\n"},
  };
  for (const auto& c : cases) EXPECT_TRUE(gpos.lookupPage(c.lookup).contains(c.piece)) << c.lookup << " " << c.piece;

  Report gsub(fixture(), "GSUB");
  const struct {
    uint32_t lookup;
    const char* piece;
  } rules[] = {
      // Backtrack positions counted down.
      {3, "<li><i>backtrack sequence:</i><br />\n<table><tr><td><b>position 1</b></td><td><b>position 0</b></td>"
          "</tr>\n<tr><td>(7) x<br />(9) z</td><td>(8) y</td></tr>\n</table></li>"},
      {3, "<li><i>no lookups specified to apply at any position</i></li>\n"},
      // Format 2 only: the heading and nothing else.
      {4, "<li><b>substitution table:</b><br />\n</li>\n"},
      // Names are text.
      {0, "<td>(1) a&lt;b</td><td>(2) c&amp;d</td>"},
  };
  for (const auto& c : rules) EXPECT_TRUE(gsub.lookupPage(c.lookup).contains(c.piece)) << c.lookup << " " << c.piece;

  // Without the font's main node glyphs are named by their GIDs.
  QVYRffXNode noFont;
  EXPECT_EQ(glyphText(noFont, 36), "GID36");
  QString page;
  QVYRffXNode subTables;
  subTables.set(&gsub.doc, "/OTF/GSUB/LookupList#0/SubTable");
  singleSubstitutionTable(page, noFont, subTables);
  EXPECT_TRUE(page.contains("<td>(1) GID1</td><td>(2) GID2</td>")) << page.toStdString();
  EXPECT_EQ(glyphText(gsub.font, 36), ".unknown.");
  EXPECT_EQ(glyphText(gsub.font, 3), "e\"f");
}

// ---- well-formed pages, the expansion guard, cursors ----

TEST_F(LayoutReport, EveryPageIsWellFormedAndShowsFontTextAsText) {
  const std::string fonts[] = {font("truetype/dejavu", "DejaVuSans.ttf"), font("truetype/noto", "NotoSans-Regular.ttf"),
                               font("truetype/liberation2", "LiberationSans-Regular.ttf"), fixture()};
  for (const std::string& file : fonts) {
    for (const char* table : {"GSUB", "GPOS"}) {
      Report r(file, table);
      const uint32_t count = uint32_t(r.lookups.rowCount());
      ASSERT_GT(count, 0u);
      for (uint32_t lookup = 0; lookup < count; ++lookup) {
        QString text, error;
        ASSERT_TRUE(wellFormed(r.page(0, 0, lookup, 1), &text, &error)) << file << " " << table << " " << lookup
                                                                          << ": " << error.toStdString();
      }
    }
  }
  Report gsub(fixture(), "GSUB");
  QString text, error;
  ASSERT_TRUE(wellFormed(gsub.page(0, 0, 0, 2), &text, &error));
  for (const char* shown : {"(1) a<b", "(2) c&d", "(3) e\"f", "'s<&\"'", "'f<&\"'", "'L\"2 '"})
    EXPECT_TRUE(text.contains(shown)) << shown;
}

TEST_F(LayoutReport, ChainingLookupsThatApplyEachOtherStopWithOneItem) {
  Report gsub(fixture(), "GSUB");
  const QString page = gsub.lookupPage(1);
  QString text, error;
  ASSERT_TRUE(wellFormed(page, &text, &error)) << error.toStdString();
  // Lookup 1 applies 2, which applies 1 again: expanded once, then cut.
  EXPECT_EQ(page.count("at input position 1 apply lookup:"), 1);
  EXPECT_EQ(page.count("at input position 0 apply lookup:"), 1);
  EXPECT_EQ(page.count("lookup 1 is already being expanded: the expansion stops here."), 1) << page.toStdString();

  // Nesting deeper than the limit is cut as well.
  std::vector<uint32_t> expanding(kReportExpansionDepth, 9);
  QString deep;
  QVYRffXNode subTables;
  subTables.set(&gsub.doc, "/OTF/GSUB/LookupList#2/SubTable");
  chainingContextRules(deep, gsub.font, gsub.lookups, subTables, expanding);
  EXPECT_TRUE(deep.contains("the expansion stops here.")) << deep.toStdString();
  EXPECT_EQ(expanding.size(), kReportExpansionDepth);
}

TEST_F(LayoutReport, ListsAreLeftOnTheirRows) {
  Report gsub(fixture(), "GSUB");
  auto* lookups = gsub.lookups.list();
  auto* features = gsub.features.list();
  auto* scripts = gsub.scripts.list();
  ASSERT_TRUE(lookups && features && scripts);
  ASSERT_TRUE(lookups->selectRow(1));
  features->deselectRow();
  for (uint32_t lookup : {1u, 3u, 5u, 6u}) {
    gsub.page(0, 2, lookup, 1);
    EXPECT_EQ(lookups->currentRow(), 1) << lookup;
    EXPECT_EQ(features->currentRow(), -1) << lookup;
    EXPECT_EQ(scripts->currentRow(), -1) << lookup;
  }
  // The lookup's subtables and a table of another lookup keep their rows too.
  auto* subTables = qobject_cast<QVYRffList*>(gsub.doc.findNode("/OTF/GSUB/LookupList#1/SubTable"));
  ASSERT_TRUE(subTables && subTables->selectRow(0));
  gsub.page(0, 2, 1, 1);
  EXPECT_EQ(lookups->currentRow(), 1);
  EXPECT_EQ(subTables->currentRow(), 0);
  ASSERT_TRUE(lookups->selectRow(5));
  auto* alternates = qobject_cast<QVYRffList*>(gsub.doc.findNode("/OTF/GSUB/LookupList#5/SubTable#0/Substitution"));
  ASSERT_TRUE(alternates && alternates->selectRow(0));
  gsub.page(0, 2, 5, 1);
  EXPECT_EQ(lookups->currentRow(), 5);
  EXPECT_EQ(alternates->currentRow(), 0);
  // A viewer's references resolved for the first time inside the report.
  Report fresh(fixture(), "GPOS");
  auto* gposLookups = qobject_cast<QVYRffList*>(fresh.doc.findNode("/OTF/GPOS/LookupList#3"));
  ASSERT_NE(gposLookups, nullptr);
  fresh.lookupPage(0);
  EXPECT_EQ(gposLookups->currentRow(), 3);
}

}  // namespace

}  // namespace layoutreport_test
