// The GPOS/GSUB viewer on real fonts and a feaLib fixture: the five combos
// against fontTools' ScriptList, LangSys, FeatureList and LookupList, the
// rules that keep a choice when a level above changes, the lazily built
// pages, the lookup view chosen for every table and type, the view kept or
// replaced with its settings, the notes, and the viewer's settings.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextBrowser>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dictionary/otfnodedict.h"
#include "document/otf.h"
#include "nodes/ffwidget.h"
#include "nodes/qvyrff.h"
#include "nodes/settings.h"
#include "tests/nodes/apptesting.h"
#include "tests/support/testsupport.h"
#include "tests/viewers/viewertesting.h"
#include "viewers/contextdisplay.h"
#include "viewers/gposadjustdisplay.h"
#include "viewers/gposattachdisplay.h"
#include "viewers/gsubdisplay.h"
#include "viewers/layoutdisplay.h"

namespace layoutdisplay_test {

namespace {

std::vector<std::string> oracle(const std::vector<std::string>& args) {
  return quilltest::viewerOracle("layout_oracle.py", args);
}

// The fields of a line, an empty one after a trailing separator too.
std::vector<std::string> fields(const std::string& line, char sep = '|') {
  std::vector<std::string> out = quilltest::splitFields(line, sep);
  if (!line.empty() && line.back() == sep) out.emplace_back();
  return out;
}

std::vector<int32_t> numbers(const std::string& csv) {
  std::vector<int32_t> out;
  for (const std::string& f : fields(csv, ','))
    if (!f.empty()) out.push_back(std::stoi(f));
  return out;
}

// fontTools' view of one table.
struct Tagged {
  std::string tag;
  std::vector<int32_t> indices;
};
struct Script {
  std::string tag;
  bool hasDefault = false;
  std::vector<int32_t> defaultFeatures;
  std::vector<Tagged> languages;
};
struct Table {
  std::vector<Script> scripts;
  std::vector<Tagged> features;
  std::vector<int> lookupTypes;
};

Table tableOf(const std::string& font, int number, const char* tag) {
  Table t;
  for (const std::string& line : oracle({"lists", font, std::to_string(number), tag})) {
    const auto f = fields(line);
    if (f[0] == "S") {
      t.scripts.push_back({f[2], f[3] == "1", {}, {}});
    } else if (f[0] == "D") {
      t.scripts[size_t(std::stoi(f[1]))].defaultFeatures = numbers(f[2]);
    } else if (f[0] == "L") {
      t.scripts[size_t(std::stoi(f[1]))].languages.push_back({f[3], numbers(f[4])});
    } else if (f[0] == "F") {
      t.features.push_back({f[2], numbers(f[3])});
    } else if (f[0] == "K") {
      t.lookupTypes.push_back(std::stoi(f[2]));
    }
  }
  return t;
}

QString quoted(const std::string& tag) { return "'" + QString::fromStdString(tag) + "'"; }

std::vector<int32_t> upTo(size_t n) {
  std::vector<int32_t> out;
  for (size_t i = 0; i < n; ++i) out.push_back(int32_t(i));
  return out;
}

int itemOf(QComboBox* combo, const QString& start) {
  for (int i = 0; i < combo->count(); ++i)
    if (combo->itemText(i).startsWith(start)) return i;
  return -1;
}

const std::string& dejavu() {
  static const std::string p = quilltest::requireFont("DejaVuSans.ttf");
  return p;
}
const std::string& cjk() {
  static const std::string p = quilltest::requireFont("NotoSansCJK-Regular.ttc");
  return p;
}

// The fixture: 'kern' on FeatureList row 1 for latn/dflt and row 0 for
// latn/TRK, script cyrl in GSUB only, GSUB lookup 1 of type 8, GPOS lookup
// 2 of type 7. The bare
// fixture has neither GPOS nor GSUB.
const std::string& fixture() { return quilltest::oracleFont("layout_oracle.py", {"fixture"}, "layout.ttf"); }
const std::string& bareFixture() { return quilltest::oracleFont("layout_oracle.py", {"bare"}, "bare.ttf"); }

// Opened documents, one per font, read-only.
QVYRffOTF* document(const std::string& path) {
  static std::map<std::string, std::unique_ptr<QVYRffOTF>> docs;
  std::unique_ptr<QVYRffOTF>& doc = docs[path];
  if (!doc) {
    testing::internal::CaptureStdout();
    doc = std::make_unique<QVYRffOTF>(QString::fromStdString(path), 1);
    testing::internal::GetCapturedStdout();
  }
  return doc.get();
}

auto* const environment = ::testing::AddGlobalTestEnvironment(new quilltest::ApplicationEnvironment);

class GposGsubViewer : public ::testing::Test {
 protected:
  GposGsubViewer() { QVYRff::nodeDictionary = &dict; }
  ~GposGsubViewer() override { QVYRff::nodeDictionary = nullptr; }

  // Every lookup of the table listed: script and feature "<any>".
  static void listEveryLookup(OTFLayoutDisplay& v, const char* tag) {
    v.selectLayout(QString(tag) == "GPOS" ? v.gposItem : v.gsubItem);
    ASSERT_EQ(v.tableTag, tag);
    v.selectScript(0);
    v.selectFeature(0);
  }
  static QString viewClass(OTFLayoutDisplay& v) {
    QWidget* view = v.lookupView();
    return view ? view->metaObject()->className() : QString();
  }

  QVYRffOTFNodeDict dict;
};

// ---- the combos against fontTools ----

TEST_F(GposGsubViewer, CombosListTheScriptsLanguagesFeaturesAndLookupsFontToolsReads) {
  const struct {
    const std::string* font;
    int index;
  } fonts[] = {{&dejavu(), 0}, {&cjk(), 3}};
  for (const auto& f : fonts) {
    SCOPED_TRACE(*f.font + " font " + std::to_string(f.index));
    OTFLayoutDisplay v;
    v.setOTF(document(*f.font), uint(f.index));
    // The Data page is the cheapest to build on every change.
    v.selectSubTableView(OTFLayoutDisplay::DataPage);
    if (f.index > 0) {
      EXPECT_EQ(v.m_ttc_combo->count(), 10);
      EXPECT_EQ(v.m_ttc_combo->currentIndex(), f.index);
    }
    ASSERT_EQ(v.m_layout_combo->count(), 2);
    EXPECT_EQ(v.gposItem, 0);
    EXPECT_EQ(v.gsubItem, 1);
    EXPECT_EQ(v.m_layout_combo->currentIndex(), 0);
    EXPECT_EQ(v.m_layout_combo->itemText(0), "'GPOS' table");
    EXPECT_EQ(v.m_layout_combo->itemText(1), "'GSUB' table");
    for (const char* tag : {"GPOS", "GSUB"}) {
      SCOPED_TRACE(tag);
      const Table t = tableOf(*f.font, f.index, tag);
      listEveryLookup(v, tag);

      // Scripts: "<any>", then "'tag', <information>" per ScriptList row.
      ASSERT_EQ(v.m_script_combo->count(), int(t.scripts.size()) + 1);
      EXPECT_EQ(v.m_script_combo->itemText(0), "<any>");
      for (size_t s = 0; s < t.scripts.size(); ++s)
        EXPECT_TRUE(v.m_script_combo->itemText(int(s) + 1).startsWith(quoted(t.scripts[s].tag) + ", "))
            << v.m_script_combo->itemText(int(s) + 1).toStdString();

      // Script "<any>": language "<any>" alone, every feature and lookup.
      EXPECT_EQ(v.m_language_combo->count(), 1);
      EXPECT_EQ(v.currentLanguage(), -1);
      EXPECT_EQ(v.featureMap, upTo(t.features.size()));
      for (size_t k = 0; k < t.features.size(); ++k)
        EXPECT_TRUE(v.m_feature_combo->itemText(int(k) + 1).startsWith(
            QString("(%1) ").arg(k) + quoted(t.features[k].tag) + ", "));
      EXPECT_EQ(v.lookupMap, upTo(t.lookupTypes.size()));
      ASSERT_EQ(v.m_lookup_combo->count(), int(t.lookupTypes.size()));
      for (size_t k = 0; k < t.lookupTypes.size(); ++k)
        EXPECT_TRUE(v.m_lookup_combo->itemText(int(k)).startsWith(QString("(%1) ").arg(k)));

      // A feature's lookups, by LookupIndex (a sample of the features).
      for (size_t k = 0; k < t.features.size(); k += quilltest::sweepStride(t.features.size(), 40)) {
        v.selectFeature(int(k) + 1);
        EXPECT_EQ(v.currentFeature(), int32_t(k));
        EXPECT_EQ(v.lookupMap, t.features[k].indices) << "feature " << k;
        for (size_t i = 0; i < v.lookupMap.size(); ++i)
          EXPECT_TRUE(v.m_lookup_combo->itemText(int(i)).startsWith(QString("(%1) ").arg(v.lookupMap[i])));
      }

      // Each script's language systems ("<default>" at row 1 for a
      // DefaultLangSys) and each language system's features.
      for (size_t s = 0; s < t.scripts.size(); ++s) {
        const Script& script = t.scripts[s];
        v.selectScript(int(s) + 1);
        EXPECT_EQ(v.currentScript(), int32_t(s));
        EXPECT_EQ(v.hasDefaultItem, script.hasDefault ? 1 : 0);
        ASSERT_EQ(v.m_language_combo->count(), 1 + v.hasDefaultItem + int(script.languages.size()));
        if (script.hasDefault) EXPECT_EQ(v.m_language_combo->itemText(1), "<default>");
        for (size_t l = 0; l < script.languages.size(); ++l)
          EXPECT_TRUE(v.m_language_combo->itemText(1 + v.hasDefaultItem + int(l))
                          .startsWith(quoted(script.languages[l].tag) + ", "));
        for (int row = 1; row < v.m_language_combo->count(); ++row) {
          v.selectLanguage(row);
          const bool isDefault = script.hasDefault && row == 1;
          EXPECT_EQ(v.currentLanguage(), row - v.hasDefaultItem);
          const std::vector<int32_t>& expected =
              isDefault ? script.defaultFeatures : script.languages[size_t(row - 1 - v.hasDefaultItem)].indices;
          EXPECT_EQ(v.featureMap, expected) << script.tag << " row " << row;
          for (size_t i = 0; i < v.featureMap.size(); ++i)
            EXPECT_TRUE(v.m_feature_combo->itemText(int(i) + 1).startsWith(
                QString("(%1) ").arg(v.featureMap[i]) + quoted(t.features[size_t(v.featureMap[i])].tag)));
        }
      }
    }
    // Another font of the collection: the refilled layout combo starts on GPOS.
    if (f.index > 0) {
      v.selectLayout(v.gsubItem);
      emit v.m_ttc_combo->activated(0);
      EXPECT_EQ(v.node.path(), "/TTC/OTF1");
      EXPECT_EQ(v.tableTag, "GPOS");
      EXPECT_EQ(v.m_layout_combo->currentIndex(), 0);
      EXPECT_EQ(v.lookupListRef.path(), "/TTC/OTF1/GPOS/LookupList");
    }
  }
}

// ---- keeping the choice ----

TEST_F(GposGsubViewer, AChangeAboveKeepsWhatItCanOfTheChoiceBelow) {
  OTFLayoutDisplay v;
  v.setOTF(document(fixture()), 0);

  // A script that the other table lacks gives way to its first script.
  v.selectLayout(v.gsubItem);
  v.selectScript(itemOf(v.m_script_combo, "'cyrl'"));
  ASSERT_EQ(v.currentScript(), 0);
  v.selectLayout(v.gposItem);
  EXPECT_EQ(v.m_script_combo->currentIndex(), 1);
  EXPECT_TRUE(v.m_script_combo->currentText().startsWith("'latn', "));

  // latn/dflt has 'kern' on FeatureList row 1, latn/TRK on row 0: the
  // feature stays 'kern' through its quoted tag.
  v.selectLanguage(1);
  ASSERT_EQ(v.m_language_combo->currentText(), "<default>");
  v.selectFeature(itemOf(v.m_feature_combo, "(1) 'kern'"));
  ASSERT_EQ(v.currentFeature(), 1);
  EXPECT_EQ(v.lookupMap, std::vector<int32_t>({0}));
  v.selectLanguage(itemOf(v.m_language_combo, "'TRK '"));
  EXPECT_EQ(v.currentFeature(), 0);
  EXPECT_TRUE(v.m_feature_combo->currentText().startsWith("(0) 'kern', "));
  EXPECT_EQ(v.lookupMap, std::vector<int32_t>({0, 1}));

  // In DejaVuSans 'kern' is row 0 for arab and row 1 for latn; GSUB 'rlig'
  // is row 24 for arab/dflt and row 25 for arab/SND.
  OTFLayoutDisplay d;
  d.setOTF(document(dejavu()), 0);
  d.selectScript(itemOf(d.m_script_combo, "'arab'"));
  d.selectFeature(itemOf(d.m_feature_combo, "(0) 'kern'"));
  ASSERT_EQ(d.currentFeature(), 0);
  d.selectScript(itemOf(d.m_script_combo, "'latn'"));
  EXPECT_EQ(d.currentFeature(), 1);
  d.selectLayout(d.gsubItem);
  d.selectScript(itemOf(d.m_script_combo, "'arab'"));
  ASSERT_EQ(d.m_language_combo->currentText(), "<default>");
  d.selectFeature(itemOf(d.m_feature_combo, "(24) 'rlig'"));
  d.selectLanguage(itemOf(d.m_language_combo, "'SND '"));
  EXPECT_EQ(d.currentFeature(), 25);
  // A language whose previous text is gone: "<default>" after a script change.
  d.selectScript(itemOf(d.m_script_combo, "'latn'"));
  EXPECT_EQ(d.m_language_combo->currentIndex(), 1);
  EXPECT_EQ(d.currentLanguage(), 0);
  // Nothing holds the old feature's tag: the first feature.
  d.selectScript(itemOf(d.m_script_combo, "'brai'"));
  EXPECT_EQ(d.m_feature_combo->currentIndex(), 1);
}

TEST_F(GposGsubViewer, PagesAreBuiltOncePerLookupAndOnlyWhenShown) {
  OTFLayoutDisplay v;
  v.setOTF(document(dejavu()), 0);
  v.selectSubTableView(OTFLayoutDisplay::ImagePage);
  // DFLT: 'kern' row 0, lookup 15.
  v.selectScript(itemOf(v.m_script_combo, "'DFLT'"));
  ASSERT_EQ(v.currentLookup(), 15);
  EXPECT_TRUE(v.imageShown);
  EXPECT_FALSE(v.dataShown);
  EXPECT_FALSE(v.reportShown);
  QPointer<QWidget> view = v.lookupView();
  ASSERT_EQ(viewClass(v), "OTFGPOSDisplay1");
  const int images = v.pageBuilds[OTFLayoutDisplay::ImagePage];

  // Reached again from above (armn has the same 'kern'; latn's 'kern' holds
  // lookups 14 and 15): the pages stay as they are.
  for (const char* script : {"'armn'", "'latn'"}) {
    v.selectScript(itemOf(v.m_script_combo, script));
    EXPECT_EQ(v.currentLookup(), 15) << script;
    EXPECT_TRUE(v.imageShown);
    EXPECT_EQ(v.pageBuilds[OTFLayoutDisplay::ImagePage], images) << script;
  }
  ASSERT_EQ(v.lookupMap, std::vector<int32_t>({14, 15}));

  // Image -> Report -> Image: the report once, the image not again; the
  // tab widget's own page change goes the same way.
  v.selectSubTableView(OTFLayoutDisplay::ReportPage);
  EXPECT_EQ(v.m_subtable_tab->currentIndex(), 1);
  EXPECT_EQ(v.pageBuilds[OTFLayoutDisplay::ReportPage], 1);
  EXPECT_TRUE(v.m_subtable_browser->toPlainText().contains("'GPOS' Table Report"));
  EXPECT_TRUE(v.m_subtable_browser->toPlainText().contains("lookup: (index=15,type=2)"));
  v.selectSubTableView(OTFLayoutDisplay::ImagePage);
  v.m_subtable_tab->setCurrentIndex(OTFLayoutDisplay::ReportPage);
  v.m_subtable_tab->setCurrentIndex(OTFLayoutDisplay::ImagePage);
  EXPECT_EQ(v.pageBuilds[OTFLayoutDisplay::ReportPage], 1);
  EXPECT_EQ(v.pageBuilds[OTFLayoutDisplay::ImagePage], images);
  EXPECT_EQ(v.pageBuilds[OTFLayoutDisplay::DataPage], 0);

  // Chosen in the lookup combo, even the same lookup is built again, and
  // only the page on show; the others follow when shown.
  v.selectLookup(1);
  EXPECT_EQ(v.pageBuilds[OTFLayoutDisplay::ImagePage], images + 1);
  EXPECT_EQ(v.lookupView(), view.data());
  EXPECT_FALSE(v.reportShown);
  v.selectLookup(0);
  EXPECT_EQ(v.currentLookup(), 14);
  EXPECT_EQ(v.pageBuilds[OTFLayoutDisplay::ImagePage], images + 2);
  EXPECT_EQ(qobject_cast<OTFLookupDisplay*>(v.lookupView())->lookupIndex, 14);
  v.m_subtable_tab->setCurrentIndex(OTFLayoutDisplay::DataPage);
  EXPECT_EQ(v.pageBuilds[OTFLayoutDisplay::DataPage], 1);
  EXPECT_EQ(v.m_qvyrff_widget->xnode().path(), "/OTF/GPOS/LookupList#14/SubTable");
  EXPECT_EQ(v.pageBuilds[OTFLayoutDisplay::ReportPage], 1);
  v.selectSubTableView(OTFLayoutDisplay::ReportPage);
  EXPECT_EQ(v.pageBuilds[OTFLayoutDisplay::ReportPage], 2);
  EXPECT_TRUE(v.m_subtable_browser->toPlainText().contains("lookup: (index=14,type=2)"));

  // Another font of the file clears the flags.
  v.setFontIndex(0);
  EXPECT_EQ(v.pageBuilds[OTFLayoutDisplay::ReportPage], 3);
  EXPECT_FALSE(v.imageShown);
}

// ---- the "Image" page ----

TEST_F(GposGsubViewer, EachTableAndLookupTypeGetsItsViewOrANote) {
  const std::string gentium = quilltest::requireFont("GentiumPlus-Regular.ttf");
  const std::string noto = quilltest::requireFont("NotoSans-Regular.ttf");
  const struct {
    const std::string* font;
    int fontIndex;
    const char* table;
    int lookup, type;   // the type as the view reads it
    const char* shown;  // a view class, else the note
  } cases[] = {
      {&gentium, 0, "GPOS", 7, 2, "OTFGPOSDisplay1"},
      {&gentium, 0, "GPOS", 0, 4, "OTFGPOSDisplay4"},
      {&gentium, 0, "GPOS", 4, 3, "Sorry, no display available for 'GPOS' lookup type 3."},
      {&gentium, 0, "GPOS", 5, 6, "OTFGPOSDisplay4"},
      {&gentium, 0, "GSUB", 0, 1, "OTFGSUBDisplay4"},
      {&gentium, 0, "GSUB", 3, 2, "OTFGSUBDisplay4"},
      {&gentium, 0, "GSUB", 1, 3, "OTFGSUBDisplay4"},
      {&gentium, 0, "GSUB", 5, 4, "OTFGSUBDisplay4"},
      {&gentium, 0, "GSUB", 4, 5, "OTFContextualDisplay"},
      {&gentium, 0, "GSUB", 8, 6, "OTFContextualDisplay"},
      {&noto, 0, "GPOS", 1, 1, "OTFGPOSDisplay3"},
      {&noto, 0, "GPOS", 4, 5, "OTFGPOSDisplay4"},
      {&noto, 0, "GPOS", 0, 8, "OTFContextualDisplay"},
      // Extension lookups (GPOS 9, GSUB 7) show as the type they extend.
      {&noto, 0, "GPOS", 7, 6, "OTFGPOSDisplay4"},
      {&cjk(), 3, "GSUB", 38, 1, "OTFGSUBDisplay4"},
      {&fixture(), 0, "GPOS", 2, 7, "OTFContextualDisplay"},
      {&fixture(), 0, "GSUB", 1, 8, "Sorry, no display available for 'GSUB' lookup type 8."},
  };
  OTFLayoutDisplay v;
  for (const auto& c : cases) {
    SCOPED_TRACE(*c.font + " " + c.table + " lookup " + std::to_string(c.lookup));
    v.setOTF(document(*c.font), uint(c.fontIndex));
    listEveryLookup(v, c.table);
    v.selectLookup(c.lookup);
    ASSERT_EQ(v.currentLookup(), c.lookup);
    EXPECT_EQ(v.lookupView()->parentWidget(), v.imageview);
    EXPECT_EQ(v.imageview->layout()->count(), 1);
    const QString shown = c.shown;
    if (shown.startsWith("Sorry")) {
      auto* label = qobject_cast<QLabel*>(v.lookupView());
      ASSERT_NE(label, nullptr);
      EXPECT_EQ(label->text(), shown);
      EXPECT_EQ(label->alignment(), Qt::AlignCenter);
      continue;
    }
    EXPECT_EQ(viewClass(v), shown);
    auto* view = qobject_cast<OTFLookupDisplay*>(v.lookupView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->lookupIndex, c.lookup);
    EXPECT_EQ(view->lookupType, c.type);
    EXPECT_EQ(view->layoutTable, QString(c.table) == "GPOS" ? 1 : 2);
    EXPECT_TRUE(view->canShowLookup());
  }
}

TEST_F(GposGsubViewer, AViewOfTheSameClassStaysAnotherWritesItsSettingsAndGoes) {
  const QString ppemKey = "/display/layout/adjustment/ppem";
  vyrSettings().setValue(ppemKey, 160);
  OTFLayoutDisplay v;
  v.setOTF(document(cjk()), 3);
  listEveryLookup(v, "GPOS");
  // Lookups 6 and 9 are pair adjustments, 10 a single adjustment.
  v.selectLookup(6);
  QPointer<OTFGPOSDisplay1> pair = qobject_cast<OTFGPOSDisplay1*>(v.lookupView());
  ASSERT_FALSE(pair.isNull());
  pair->m_ppem_spinbox->setValue(248);
  v.selectLookup(9);
  EXPECT_EQ(v.lookupView(), pair.data());
  EXPECT_EQ(pair->lookupIndex, 9);
  EXPECT_EQ(pair->m_ppem_spinbox->value(), 248);
  EXPECT_EQ(vyrSettings().value(ppemKey).toInt(), 160);

  v.selectLookup(10);
  EXPECT_TRUE(pair.isNull());
  EXPECT_EQ(vyrSettings().value(ppemKey).toInt(), 248);
  auto* single = qobject_cast<OTFGPOSDisplay3*>(v.lookupView());
  ASSERT_NE(single, nullptr);
  EXPECT_EQ(single->m_ppem_spinbox->value(), 248);
  EXPECT_EQ(single->lookupIndex, 10);
  EXPECT_EQ(v.imageview->layout()->count(), 1);

  // The note takes the place of a view without writing its settings, and a
  // view takes the place of the note.
  const QString substitutionKey = "/display/layout/substitution/ppem";
  vyrSettings().setValue(substitutionKey, 160);
  v.setOTF(document(fixture()), 0);
  listEveryLookup(v, "GSUB");
  v.selectLookup(0);
  QPointer<OTFGSUBDisplay4> ligature = qobject_cast<OTFGSUBDisplay4*>(v.lookupView());
  ASSERT_FALSE(ligature.isNull());
  ligature->m_ppem_spinbox->setValue(328);
  v.selectLookup(1);
  EXPECT_TRUE(ligature.isNull());
  EXPECT_EQ(vyrSettings().value(substitutionKey).toInt(), 160);
  ASSERT_NE(qobject_cast<QLabel*>(v.lookupView()), nullptr);
  v.selectLookup(0);
  ligature = qobject_cast<OTFGSUBDisplay4*>(v.lookupView());
  ASSERT_FALSE(ligature.isNull());
  EXPECT_EQ(ligature->m_ppem_spinbox->value(), 160);
  EXPECT_EQ(v.imageview->layout()->count(), 1);
}

TEST_F(GposGsubViewer, AFontWithoutLayoutTablesSaysSo) {
  OTFLayoutDisplay v;
  v.setOTF(document(bareFixture()), 0);
  EXPECT_EQ(v.m_layout_combo->count(), 0);
  EXPECT_EQ(v.gposItem, -1);
  EXPECT_EQ(v.gsubItem, -1);
  EXPECT_TRUE(v.tableTag.isEmpty());
  for (QComboBox* combo : {v.m_script_combo, v.m_language_combo, v.m_feature_combo}) {
    ASSERT_EQ(combo->count(), 1);
    EXPECT_EQ(combo->itemText(0), "<any>");
  }
  EXPECT_EQ(v.m_lookup_combo->count(), 0);
  EXPECT_EQ(v.currentLookup(), -1);
  auto* label = qobject_cast<QLabel*>(v.lookupView());
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), "Sorry, no 'GPOS' or 'GSUB' table in this font.");
  v.selectSubTableView(OTFLayoutDisplay::DataPage);
  EXPECT_TRUE(v.m_qvyrff_widget->xnode().isNull());
  v.selectSubTableView(OTFLayoutDisplay::ReportPage);
  EXPECT_TRUE(v.m_subtable_browser->toPlainText().contains("no layout table selected"));

  // No file at all reads the same.
  OTFLayoutDisplay none;
  none.setOTF(nullptr, 0);
  EXPECT_EQ(none.m_layout_combo->count(), 0);
  label = qobject_cast<QLabel*>(none.lookupView());
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), "Sorry, no 'GPOS' or 'GSUB' table in this font.");

  // A table without a lookup chosen: the note for no lookup.
  OTFLayoutDisplay empty;
  empty.setOTF(document(fixture()), 0);
  empty.m_lookup_combo->clear();
  empty.selectLookup(-1);
  label = qobject_cast<QLabel*>(empty.lookupView());
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), "Sorry, no 'GPOS' table lookup selected for display.");
}

// ---- the lookup views' own choice ----

// Which lookups each of the seven view classes accepts, by table (0 none,
// 1 GPOS, 2 GSUB) and type 0 to 9.
TEST_F(GposGsubViewer, EveryViewClassAcceptsTheLookupsOfItsTableAndTypes) {
  OTFGPOSDisplay1 gpos1;
  OTFGPOSDisplay2 gpos2;
  OTFGPOSDisplay3 gpos3;
  OTFGPOSDisplay4 gpos4;
  OTFGSUBDisplay1 gsub1;
  OTFGSUBDisplay4 gsub4;
  OTFContextualDisplay context;
  OTFLookupDisplay base;
  const struct {
    OTFLookupDisplay* view;
    const char* name;
    std::vector<int> gpos, gsub;
  } cases[] = {
      {&base, "OTFLookupDisplay", {1, 2, 3, 4, 5, 6, 7, 8, 9}, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {&gpos1, "OTFGPOSDisplay1", {1, 2}, {}},
      {&gpos2, "OTFGPOSDisplay2", {4, 5, 6}, {}},
      {&gpos3, "OTFGPOSDisplay3", {1}, {}},
      {&gpos4, "OTFGPOSDisplay4", {4, 5, 6}, {}},
      {&gsub1, "OTFGSUBDisplay1", {}, {1, 2, 3, 4}},
      {&gsub4, "OTFGSUBDisplay4", {}, {1, 2, 3, 4}},
      {&context, "OTFContextualDisplay", {7, 8}, {5, 6}},
  };
  for (const auto& c : cases) {
    for (int table = 0; table <= 2; ++table)
      for (int type = 0; type <= 9; ++type) {
        c.view->layoutTable = table;
        c.view->lookupType = type;
        const std::vector<int>& accepted = table == 1 ? c.gpos : c.gsub;
        // The base takes any known type, even without a table.
        const bool expected = type != 0 && (table == 0 ? c.view == &base : std::count(accepted.begin(), accepted.end(), type) > 0);
        EXPECT_EQ(c.view->canShowLookup(), expected) << c.name << " table " << table << " type " << type;
      }
  }
}

// ---- settings ----

TEST_F(GposGsubViewer, PageAndGeometryComeBackInTheNextViewer) {
  vyrSettings().close();
  QSettings().remove("display/layout");
  {
    OTFLayoutDisplay fresh;
    EXPECT_EQ(fresh.m_subtable_tab->currentIndex(), OTFLayoutDisplay::ImagePage);
    EXPECT_EQ(fresh.pageBuilds[OTFLayoutDisplay::ImagePage], 0);
  }
  QRect geometry;
  {
    OTFLayoutDisplay first;
    first.setOTF(document(dejavu()), 0);
    first.setGeometry(40, 50, 720, 700);
    first.m_subtable_tab->setCurrentIndex(OTFLayoutDisplay::ReportPage);
    geometry = first.geometry();
    first.writeSettings();
  }
  OTFLayoutDisplay next;
  EXPECT_EQ(next.m_subtable_tab->currentIndex(), OTFLayoutDisplay::ReportPage);
  EXPECT_EQ(next.geometry().size(), geometry.size());
  // Restoring the page built nothing.
  EXPECT_EQ(next.pageBuilds[OTFLayoutDisplay::ReportPage], 0);
  next.setOTF(document(dejavu()), 0);
  EXPECT_EQ(next.pageBuilds[OTFLayoutDisplay::ReportPage], 1);
  EXPECT_EQ(next.pageBuilds[OTFLayoutDisplay::ImagePage], 0);
  EXPECT_EQ(next.lookupView(), nullptr);
  vyrSettings().setValue("/display/layout/tabindex", int(OTFLayoutDisplay::ImagePage));
}

// ---- pictures ----

TEST_F(GposGsubViewer, GrabsOfTheThreePages) {
  OTFLayoutDisplay v;
  v.resize(760, 720);
  v.setOTF(document(dejavu()), 0);
  v.selectScript(itemOf(v.m_script_combo, "'latn'"));
  v.selectFeature(itemOf(v.m_feature_combo, "(1) 'kern'"));
  v.selectLookup(0);
  ASSERT_EQ(v.currentLookup(), 14);
  // A class pair whose glyphs are drawn.
  auto* pairs = qobject_cast<OTFGPOSDisplay1*>(v.lookupView());
  ASSERT_NE(pairs, nullptr);
  pairs->m_scrollBar->setValue(2937);
  v.show();
  const char* const names[] = {"data", "report", "image"};
  for (int page = 0; page < 3; ++page) {
    v.selectSubTableView(page);
    QCoreApplication::processEvents();
    const QString path = QString::fromStdString(quilltest::outputDir()) + "/layoutviewer-DejaVuSans-" + names[page] + ".png";
    EXPECT_TRUE(v.grab().save(path)) << path.toStdString();
  }
}

}  // namespace

}  // namespace layoutdisplay_test
