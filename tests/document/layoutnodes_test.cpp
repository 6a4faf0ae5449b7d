// GSUB and GPOS nodes on a small feaLib font and on node trees built in the
// test: the column names chosen from node names, the rows fontTools sees, the
// subtable dispatch and its warnings, FeatureParams edits reaching the saved
// table, read-only values refused, and the extension retry on overflow.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <string>
#include <vector>

#include "document/gposnodes.h"
#include "document/gsubnodes.h"
#include "document/layoutlistnodes.h"
#include "document/layoutnodes.h"
#include "fontlib/gsub.h"
#include "nodes/struct.h"
#include "tests/document/document_fixture.h"
#include "tests/document/layoutnodes_fixture.h"

namespace layoutnodes_test {

namespace {

using layoutnodes::capturing;
using layoutnodes::intAt;
using quilltest::FontDoc;

auto* const environment = ::testing::AddGlobalTestEnvironment(new doctest::QtEnvironment);

const char* kFixtureScript = R"PY(import sys
from fontTools.fontBuilder import FontBuilder
from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
glyphs = ['.notdef', 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'acutecomb']
fb = FontBuilder(1000, isTTF=False)
fb.setupGlyphOrder(glyphs)
fb.setupCharacterMap({ord(g): g for g in glyphs if len(g) == 1})
fb.setupHorizontalMetrics({g: (500, 0) for g in glyphs})
fb.setupHorizontalHeader(ascent=800, descent=-200)
fb.setupNameTable({'familyName': 'LayoutNodes', 'styleName': 'Regular'})
fb.setupOS2(); fb.setupPost()
from fontTools.pens.t2CharStringPen import T2CharStringPen
pen = T2CharStringPen(500, None)
fb.setupCFF('LayoutNodes', {}, {g: pen.getCharString() for g in glyphs}, {})
fea = '''
languagesystem DFLT dflt;
languagesystem latn dflt;
languagesystem latn TRK;
lookup SUBF { sub d by f; } SUBF;
lookup ONE { sub a by b; } ONE;
lookup TWO { sub c by d; } TWO;
feature calt { sub [a b] c d' lookup SUBF [e g] f; sub [a c] [b d] e' lookup SUBF g; } calt;
feature liga { lookup ONE; lookup TWO; } liga;
feature ss01 { featureNames { name "Alt a"; }; sub a by c; } ss01;
feature ss03 { featureNames { name "Alt b"; }; sub b by c; } ss03;
feature cv01 { cvParameters { FeatUILabelNameID { name "Variant"; }; Character 0xE9; }; sub a by g; } cv01;
feature size { parameters 10.0 3 8.0 13.9; sizemenuname "Fixture"; } size;
feature rclt { rsub a' b by c; } rclt;
markClass acutecomb <anchor 0 500> @TOP;
feature mark { lookupflag UseMarkFilteringSet [acutecomb]; pos base a <anchor 250 450> mark @TOP; } mark;
feature kern { pos a b -50; pos [c d] [e f] -30; } kern;
'''
addOpenTypeFeaturesFromString(fb.font, fea)
fb.font.save(sys.argv[1])
)PY";

// The fixture font, made once for the whole test program.
const std::string& fixtureFont() {
  static quilltest::TempDir dir;
  static std::string path = [] {
    const std::string p = dir.file("layoutnodes.otf");
    int code = -1;
    quilltest::runPython(kFixtureScript, {p}, &code);
    return code == 0 ? p : std::string();
  }();
  return path;
}

// ---- column names ----------------------------------------------------------------

struct ColumnCase {
  const char* parent;
  const char* name;
  const char* column;
};

TEST(LayoutListNodes, IndexListColumnsFollowTheNodeAndItsParent) {
  const ColumnCase cases[] = {
      {"Lut", "Alternate", "GID"},          {"Lut", "Sequence", "GID"},
      {"Lut", "Coverage", "GID"},           {"Lut", "ClassGIDList", "GID"},
      {"Lut", "MarkGlyphSet", "GID"},       {"Lut", "Component", "GID"},
      {"Lut", "Backtrack", "GID"},          {"Lut", "Input", "GID"},
      {"Lut", "Lookahead", "GID"},          {"ClassRules", "Backtrack", "Class"},
      {"ClassRules", "Input", "Class"},     {"ClassRules", "Lookahead", "Class"},
      {"ClassRules", "Coverage", "GID"},    {"Lut", "AttachPoint", "PointIndex"},
      {"Lut", "FeatureIndex", "Index"},     {"Lut", "LookupIndex", "Index"},
      {"ClassRules", "LookupIndex", "Index"},
  };
  QVYRffStruct root(nullptr, "Positioning");
  for (const ColumnCase& c : cases) {
    SCOPED_TRACE(std::string(c.parent) + "/" + c.name);
    // The rule list lies above the rule whose lists are made.
    auto* holder = new QVYRffStruct(&root, c.parent);
    auto* rule = new QVYRffStruct(holder, "ChainContextRule");
    auto* list = new QVYRffLayoutIndexList(nullptr, rule, c.name);
    EXPECT_STREQ(list->columnName(), c.column);
    EXPECT_EQ(list->columnNames(), QList<QByteArray>{c.column});
    EXPECT_NE(list->child(c.column), nullptr);
    EXPECT_EQ(list->count(), 0);
    delete holder;
  }
  const ColumnCase lists[] = {
      {"", "ClassDef1", "ClassGIDList"},        {"", "ClassDef2", "ClassGIDList"},
      {"", "BacktrackClassDef", "ClassGIDList"}, {"", "InputClassDef", "ClassGIDList"},
      {"", "LookaheadClassDef", "ClassGIDList"}, {"", "MarkGlyphSetsDef", "MarkGlyphSet"},
      {"", "Backtrack", "Coverage"},             {"", "Lookahead", "Coverage"},
  };
  for (const ColumnCase& c : lists) {
    SCOPED_TRACE(c.name);
    auto* list = new QVYRffLayoutIndexListList(nullptr, &root, c.name);
    auto* inner = list->child<QVYRffLayoutIndexList>(c.column);
    ASSERT_NE(inner, nullptr);
    EXPECT_STREQ(inner->columnName(), "GID");
  }
}

TEST(LayoutListNodes, ListsShowTheirRecordsReadOnly) {
  QVYRffStruct root(nullptr, "Positioning");
  uint16_t gids[] = {5, 7, 9};
  LayoutIndexList glyphs{3, gids, nullptr};
  auto& list = *new QVYRffLayoutIndexList(&glyphs, &root, "Coverage");
  ASSERT_EQ(list.count(), 3);
  ASSERT_TRUE(list.selectRow(2));
  EXPECT_EQ(intAt(&list, "GID"), 9);
  list.selectRow(1);
  const std::string log = capturing([&] { list.child<QVYRffValue>("GID")->setText("11"); });
  EXPECT_NE(log.find("Coverage#1/GID\" is read-only."), std::string::npos) << log;
  EXPECT_EQ(intAt(&list, "GID"), 7);
  list.commit();
  EXPECT_EQ(gids[1], 7);
  EXPECT_FALSE(root.isChanged());
  EXPECT_FALSE(list.canRemove(nullptr, QVYRffSelection("/Positioning/Coverage", 0)));

  // Deltas are signed bytes.
  DeviceDelta entries[] = {{11, -1}, {12, 3}, {13, -128}};
  DeviceDeltaList deltas{3, entries};
  auto& device = *new QVYRffLayoutDeviceTable(&deltas, &root, "XDevTab");
  EXPECT_EQ(device.columnNames(), (QList<QByteArray>{"Size", "DeltaValue"}));
  device.selectRow(2);
  EXPECT_EQ(intAt(&device, "Size"), 13);
  EXPECT_EQ(intAt(&device, "DeltaValue"), -128);
  device.selectRow(0);
  EXPECT_EQ(intAt(&device, "DeltaValue"), -1);

  // A list bound to a record without an array shows no rows.
  LayoutIndexList empty{4, nullptr, nullptr};
  list.setIntern(&empty);
  EXPECT_EQ(list.count(), 0);
}

TEST(LayoutListNodes, ClassRulesShowClassNumbersAndLookupRecords) {
  QVYRffStruct root(nullptr, "Substitution");
  uint16_t back[] = {1}, input[] = {2, 3}, ahead[] = {4};
  SubstLookupRecord recs[] = {{0, 6}, {1, 2}};
  ChainContextRule rule{{1, back, nullptr}, {2, input, nullptr}, {1, ahead, nullptr}, {2, recs}};
  ChainContextRuleList rules{1, &rule};
  auto& list = *new QVYRffLayoutChainContextRuleList(&rules, &root, "ClassRules");
  ASSERT_TRUE(list.selectRow(0));
  QVYRffNode* r = list.child("ChainContextRule");
  ASSERT_NE(r, nullptr);
  auto* in = qobject_cast<QVYRffLayoutIndexList*>(r->findNode("Input"));
  ASSERT_NE(in, nullptr);
  EXPECT_STREQ(in->columnName(), "Class");
  EXPECT_EQ(layoutnodes::indexRows(in), (std::vector<int>{2, 3}));
  auto* lookups = qobject_cast<QVYRffList*>(r->findNode("Lookup"));
  ASSERT_NE(lookups, nullptr);
  ASSERT_TRUE(lookups->selectRow(0));
  EXPECT_EQ(intAt(lookups, "LookupListIndex"), 6);
  // A rule class is read-only.
  in->selectRow(1);
  capturing([&] { in->child<QVYRffValue>("Class")->setText("9"); });
  list.commit();
  EXPECT_EQ(input[1], 3);
  EXPECT_EQ(intAt(in, "Class"), 3);

  ContextRule plain{{2, input, nullptr}, {1, recs}};
  ContextRuleList plainRules{1, &plain};
  auto& contexts = *new QVYRffLayoutContextRuleList(&plainRules, &root, "Rules");
  ASSERT_TRUE(contexts.selectRow(0));
  auto* plainInput = qobject_cast<QVYRffLayoutIndexList*>(contexts.findNode("ContextRule/Input"));
  ASSERT_NE(plainInput, nullptr);
  EXPECT_STREQ(plainInput->columnName(), "GID");
}

TEST(LayoutListNodes, ChainFormat3StructReportsAFailedExpansionAndRebuildsOnRebinding) {
  QVYRffStruct root(nullptr, "SubTable");
  // Overlapping ranges enumerate more glyphs than a list can count.
  RangeRecord ranges[] = {{0, 0xFFFF, 0}, {0, 10, 0}};
  CoverageFormat2Table wide{2, ranges};
  CoverageTable tooMany{2, &wide};
  uint16_t glyphs[] = {4, 5};
  CoverageFormat1Table two{2, glyphs};
  CoverageTable good[] = {{1, &two}, {1, &two}};
  SubstLookupRecord recs[] = {{0, 3}};
  ChainContextSubstFormat3Subtable bad{{1, nullptr, &tooMany, 1, nullptr, good, 0, nullptr, nullptr}, 1, recs};
  QVYRffLayoutChainContextFmt3Struct* chain = nullptr;
  const std::string log = capturing([&] { chain = new QVYRffLayoutChainContextFmt3Struct(&bad, &root, "Substitution"); });
  EXPECT_NE(log.find("[ERROR] GSUBLut6Fmt3ChainContextAlloc() failed with error code 7006 ."), std::string::npos) << log;
  EXPECT_EQ(qobject_cast<QVYRffList*>(chain->findNode("Backtrack"))->count(), 0);
  EXPECT_EQ(qobject_cast<QVYRffList*>(chain->findNode("Lookup"))->count(), 0);

  ChainContextSubstFormat3Subtable fine{{2, nullptr, good, 1, nullptr, good, 0, nullptr, nullptr}, 1, recs};
  chain->setIntern(&fine);
  auto* backtrack = qobject_cast<QVYRffList*>(chain->findNode("Backtrack"));
  ASSERT_EQ(backtrack->count(), 2);
  ASSERT_TRUE(backtrack->selectRow(1));
  EXPECT_EQ(layoutnodes::indexRows(backtrack->child("Coverage")), (std::vector<int>{4, 5}));
  auto* lookups = qobject_cast<QVYRffList*>(chain->findNode("Lookup"));
  ASSERT_TRUE(lookups->selectRow(0));
  EXPECT_EQ(intAt(lookups, "LookupListIndex"), 3);
  EXPECT_EQ(qobject_cast<QVYRffList*>(chain->findNode("Lookahead"))->count(), 0);
}

// ---- the fixture font ----------------------------------------------------------------

TEST(LayoutNodes, FixtureRowsEqualFontToolsReading) {
  ASSERT_FALSE(fixtureFont().empty());
  FontDoc f(fixtureFont());
  quilltest::TempDir dir;
  std::vector<layoutdump::Job> jobs;
  std::vector<std::string> ours;
  for (const char* tag : {"GSUB", "GPOS"}) {
    QVYRffNode* table = f.nodeAt(tag);
    ASSERT_NE(qobject_cast<QVYRffLayoutTableNode*>(table), nullptr);
    std::string dumped;
    capturing([&] { dumped = layoutnodes::nodeDump(table); });
    ours.push_back(dumped);
    jobs.push_back({f.path, 0, tag, dir.file(std::string(tag) + ".txt")});
  }
  ASSERT_TRUE(layoutdump::runOracle(jobs, dir.file("jobs.txt")));
  for (size_t i = 0; i < jobs.size(); ++i) {
    const std::string theirs = layoutnodes::shownPart(layoutdump::fileText(jobs[i].out));
    EXPECT_EQ(ours[i], theirs) << jobs[i].tag;
  }
  // The first chained subtable has two backtrack positions.
  EXPECT_EQ(qobject_cast<QVYRffList*>(f.nodeAt("GSUB/LookupList#3/SubTable#0/Substitution/Backtrack"))->count(), 2);
}

TEST(LayoutNodes, HeaderShowsVersionAsFixedAndCountsReadOnly) {
  FontDoc f(fixtureFont());
  capturing([&] { f.nodeAt("GSUB")->ensureLoaded(); });
  QVYRffValue* version = f.value("GSUB/Header/Version");
  ASSERT_NE(version, nullptr);
  EXPECT_EQ(version->type(), QVYRValidator::Fixed);
  EXPECT_EQ(version->text(), "1.000");
  EXPECT_TRUE(version->isReadOnly());
  EXPECT_EQ(f.value("GSUB/Header/LookupCount")->intValue(), 8);
  EXPECT_EQ(f.value("GPOS/Header/ScriptCount")->intValue(), 2);
  auto* lookups = qobject_cast<QVYRffList*>(f.nodeAt("GSUB/LookupList"));
  EXPECT_EQ(lookups->columnNames(),
            (QList<QByteArray>{"LookupType", "LookupFlag", "SubTableCount", "SubTable", "MarkFilteringSet"}));
  EXPECT_EQ(qobject_cast<QVYRffList*>(f.nodeAt("GSUB/ScriptList#0/DefaultLangSys"))->columnNames(),
            (QList<QByteArray>{"LookupOrder", "ReqFeatureIndex", "FeatureCount", "FeatureIndex"}));
  EXPECT_EQ(f.nodeAt("GSUB/ScriptList#0/DefaultLangSys#0/LookupOrder"), nullptr);
  EXPECT_TRUE(f.value("GPOS/LookupList#0/LookupFlag")->isHex());
  EXPECT_EQ(f.value("GPOS/LookupList#0/MarkFilteringSet")->intValue(), 0);
  EXPECT_EQ(f.value("GPOS/LookupList#1/MarkFilteringSet")->intValue(), 0);
}

TEST(LayoutNodes, SubtableDispatchKeepsReplacesAndWarns) {
  FontDoc f(fixtureFont());
  capturing([&] { f.nodeAt("GSUB")->ensureLoaded(); });
  // Both chained subtables of lookup 3 share one node, rebound.
  QVYRffNode* first = f.nodeAt("GSUB/LookupList#3/SubTable#0/Substitution");
  auto* chain = qobject_cast<QVYRffLayoutChainContextFmt3Struct*>(first);
  ASSERT_NE(chain, nullptr);
  EXPECT_TRUE(chain->isSubstitution());
  const void* firstRecord = chain->intern();
  QVYRffNode* second = f.nodeAt("GSUB/LookupList#3/SubTable#1/Substitution");
  EXPECT_EQ(second, first);
  EXPECT_NE(chain->intern(), firstRecord);
  EXPECT_EQ(qobject_cast<QVYRffList*>(f.nodeAt("GSUB/LookupList#3/SubTable#1/Substitution/Backtrack"))->count(), 2);
  // A single substitution row shows its format and the single list; a
  // lookup of another type replaces the node.
  EXPECT_EQ(f.value("GSUB/LookupList#0/SubTable#0/SubstFormat")->intValue(), 1);
  QVYRffNode* single = f.nodeAt("GSUB/LookupList#0/SubTable#0/Substitution");
  EXPECT_NE(qobject_cast<QVYRffGSUBLut1GIDSUBList*>(single), nullptr);
  // Reverse chaining (type 8) is no GSUB type the tree shows.
  QVYRffNode* reverse = nullptr;
  const std::string log = capturing([&] { reverse = f.nodeAt("GSUB/LookupList#7/SubTable#0/Substitution"); });
  EXPECT_EQ(reverse, nullptr);
  EXPECT_NE(log.find("[WARNING] 'GSUB' lookup type 8 not supported."), std::string::npos) << log;
  auto* subs = qobject_cast<QVYRffList*>(f.nodeAt("GPOS/LookupList#1/SubTable"));
  EXPECT_EQ(subs->columnNames(), (QList<QByteArray>{"PosFormat", "Positioning"}));

  // The dispatch tables as a case table.
  struct Case {
    bool gpos;
    int type, format;
    bool typeKnown, found;
  };
  const Case cases[] = {{true, 1, 1, true, true},  {true, 1, 2, true, true},  {true, 2, 1, true, true},
                        {true, 2, 2, true, true},  {true, 3, 1, true, true},  {true, 4, 1, true, true},
                        {true, 5, 1, true, true},  {true, 6, 1, true, true},  {true, 7, 1, true, false},
                        {true, 7, 2, true, true},  {true, 7, 3, true, true}, {true, 8, 1, true, false},
                        {true, 8, 2, true, true},  {true, 8, 3, true, true},  {true, 9, 1, false, false},
                        {true, 0, 1, false, false}, {false, 1, 2, true, true}, {false, 2, 1, true, true},
                        {false, 3, 1, true, true}, {false, 4, 1, true, true}, {false, 5, 1, true, false},
                        {false, 5, 2, true, true}, {false, 5, 3, true, true}, {false, 6, 1, true, false},
                        {false, 6, 3, true, true}, {false, 7, 1, false, false}, {false, 8, 1, false, false}};
  for (const Case& c : cases) {
    bool known = false;
    const auto* d = QVYRffLayoutSubtableList::dispatchFor(c.gpos, uint16_t(c.type), uint16_t(c.format), &known);
    EXPECT_EQ(known, c.typeKnown) << c.gpos << " " << c.type << "." << c.format;
    EXPECT_EQ(d != nullptr, c.found) << c.gpos << " " << c.type << "." << c.format;
  }
}

// Context format 3 of both tables shows as chained context format 3 does:
// its input coverages and lookup records, no backtrack and no lookahead.
TEST(LayoutNodes, ContextFormat3ShowsItsInputsAndLookups) {
  quilltest::TempDir dir;
  const std::string font = dir.file("context3.ttf");
  int code = -1;
  const std::string made = quilltest::runPythonFile({quilltest::dataPath("fea_import.py"), "fixture", "context3", font}, &code);
  ASSERT_EQ(code, 0) << made;
  FontDoc f(font);
  struct Side {
    const char* path;
    bool substitution;
    std::vector<std::vector<uint16_t>> input;  // glyphs a b c d e = 1 2 3 4 5
    std::vector<SubstLookupRecord> lookups;
  } sides[] = {{"GSUB/LookupList#1/SubTable#0/Substitution", true, {{1, 3}, {2, 4}}, {{0, 2}, {1, 3}}},
               {"GPOS/LookupList#1/SubTable#0/Positioning", false, {{4}, {1, 5}}, {{1, 2}, {0, 3}}}};
  for (const Side& side : sides) {
    SCOPED_TRACE(side.path);
    QVYRffLayoutChainContextFmt3Struct* node = nullptr;
    capturing([&] { node = qobject_cast<QVYRffLayoutChainContextFmt3Struct*>(f.nodeAt(side.path)); });
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->isSubstitution(), side.substitution);
    const ChainContextFmt3& e = node->expansion();
    EXPECT_EQ(e.backtrack.count + e.lookahead.count, 0);
    std::vector<std::vector<uint16_t>> input;
    for (int i = 0; i < e.input.count; ++i)
      input.emplace_back(e.input.lists[i].items, e.input.lists[i].items + e.input.lists[i].count);
    EXPECT_EQ(input, side.input);
    ASSERT_EQ(e.lookups.count, side.lookups.size());
    for (size_t i = 0; i < side.lookups.size(); ++i) {
      EXPECT_EQ(e.lookups.entries[i].SequenceIndex, side.lookups[i].SequenceIndex);
      EXPECT_EQ(e.lookups.entries[i].LookupListIndex, side.lookups[i].LookupListIndex);
    }
  }
}

TEST(LayoutNodes, FeatureParamsFollowTheRowsTag) {
  FontDoc f(fixtureFont());
  capturing([&] { f.nodeAt("GSUB")->ensureLoaded(); });
  auto* features = qobject_cast<QVYRffList*>(f.nodeAt("GSUB/FeatureList"));
  ASSERT_NE(features, nullptr);
  auto rowOf = [&](const char* tag) {
    for (int i = 0; i < features->count(); ++i) {
      features->selectRow(i);
      if (layoutnodes::tagAt(features, "FeatureTag") == tag) return i;
    }
    return -1;
  };
  const int ss01 = rowOf("ss01"), ss03 = rowOf("ss03"), cv01 = rowOf("cv01"), liga = rowOf("liga");
  ASSERT_GE(ss01, 0);
  ASSERT_GE(cv01, 0);
  features->selectRow(ss01);
  auto* set = features->child<QVYRffLayoutFeatureParams_ssNN>("FeatureParams");
  ASSERT_NE(set, nullptr);
  capturing([&] { set->ensureLoaded(); });
  EXPECT_TRUE(set->child<QVYRffValue>("Version")->isReadOnly());
  EXPECT_FALSE(set->child<QVYRffValue>("UINameID")->isReadOnly());
  features->selectRow(ss03);
  EXPECT_NE(features->child<QVYRffLayoutFeatureParams_ssNN>("FeatureParams"), nullptr);
  const std::string log = capturing([&] { features->selectRow(cv01); });
  EXPECT_EQ(features->child("FeatureParams"), nullptr);
  EXPECT_NE(log.find("[WARNING] 'cv01' feature in 'GSUB' table, FeatureParams offset "), std::string::npos) << log;
  EXPECT_NE(log.find(" != NULL, not supported."), std::string::npos);
  EXPECT_EQ(qobject_cast<QVYRffList*>(features->child("LookupIndex"))->count(), 1);
  features->selectRow(liga);
  EXPECT_EQ(features->child("FeatureParams"), nullptr);

  struct TagCase {
    const char* tag;
    int kind;
  };
  for (const TagCase& c : {TagCase{"size", 1}, {"ss01", 2}, {"ss20", 2}, {"ss1 ", 2}, {"ss00", 0}, {"ss21", 0},
                           {"cv01", 0}, {"liga", 0}, {"SIZE", 0}})
    EXPECT_EQ(QVYRffLayoutFeatureList::paramsKind(SfntStringToTag(c.tag)), c.kind) << c.tag;
}

TEST(LayoutNodes, EditedDesignSizeIsSavedAndNothingElseChanges) {
  FontDoc f(fixtureFont());
  capturing([&] { layoutnodes::walkRows(f.nodeAt("GPOS")); });
  QVYRffValue* size = nullptr;
  capturing([&] { size = f.value("GPOS/FeatureList#2/FeatureParams/DesignSize"); });
  ASSERT_NE(size, nullptr);
  EXPECT_EQ(size->intValue(), 100);
  capturing([&] { size->setText("120"); });
  EXPECT_TRUE(f.doc->isChanged());
  std::string saved, log;
  saved = f.saveAs("saved.otf", &log);
  ASSERT_FALSE(saved.empty()) << log;
  EXPECT_EQ(log.find("[NOTE] Writing extension"), std::string::npos);
  quilltest::TempDir work;
  const std::string diff = layoutnodes::compareSaved(f.path, 0, "GPOS", saved, work.path());
  EXPECT_EQ(diff, "header field 4: size(100,3,259,80,139) | size(120,3,259,80,139)");
  EXPECT_EQ(doctest::compareWithFontTools(f.path, saved, "GPOS"), "OK");
}

// The fixture's GSUB holds a reverse chaining lookup, which is not written.
TEST(LayoutNodes, GsubTheWriterRefusesStopsTheSaveAndKeepsTheEdit) {
  FontDoc f(fixtureFont());
  QVYRffValue* id = nullptr;
  capturing([&] { id = f.value("GSUB/FeatureList#5/FeatureParams/UINameID"); });
  ASSERT_NE(id, nullptr);
  capturing([&] { id->setText("300"); });
  const auto before = quilltest::readFile(f.path);
  const std::string log = capturing([&] { f.doc->commit(); });
  EXPECT_NE(log.find("[ERROR] Failed to save 'GSUB' table, SfntIntExtGsubExtended() error code 7022."),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("could not be converted"), std::string::npos) << log;
  EXPECT_EQ(quilltest::readFile(f.path), before);
  EXPECT_TRUE(f.doc->isChanged());
  EXPECT_EQ(f.value("GSUB/FeatureList#5/FeatureParams/UINameID")->intValue(), 300);
}

TEST(LayoutNodes, ReadOnlyValuesAreRefusedAndTheTableKeepsItsBytes) {
  FontDoc f(fixtureFont());
  capturing([&] { layoutnodes::walkRows(f.nodeAt("GSUB")); });
  const char* paths[] = {"GSUB/FeatureList#0/LookupIndex#0/Index", "GSUB/ScriptList#1/DefaultLangSys#0/FeatureIndex#0/Index",
                         "GSUB/FeatureList#0/FeatureTag", "GSUB/ScriptList#1/LangSysList#0/LangSysTag",
                         "GSUB/LookupList#3/LookupType", "GSUB/LookupList#3/SubTable#0/SubstFormat",
                         "GSUB/LookupList#3/SubTable#0/Substitution/Input#0/Coverage#0/GID",
                         "GSUB/Header/LookupCount"};
  for (const char* p : paths) {
    SCOPED_TRACE(p);
    QVYRffValue* v = f.value(p);
    ASSERT_NE(v, nullptr);
    const QString before = v->text();
    capturing([&] { f.font()->setValueText(p, before == "1" ? "2" : "1", true); });
    EXPECT_EQ(f.value(p)->text(), before);
  }
  EXPECT_FALSE(f.nodeAt("GSUB")->isChanged());
  std::string saved;
  saved = f.saveAs("saved.otf");
  ASSERT_FALSE(saved.empty());
  EXPECT_EQ(doctest::compareWithFontTools(f.path, saved), "OK");
}

TEST(LayoutNodes, FreedTableIsParsedAgainOnTheNextBrowse) {
  FontDoc f(fixtureFont());
  auto* table = qobject_cast<QVYRffLayoutTableNode*>(f.nodeAt("GPOS"));
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->intern(), nullptr);  // nothing parsed on opening
  capturing([&] { table->ensureLoaded(); });
  ASSERT_NE(table->table(), nullptr);
  EXPECT_NE(table->keptBytes(), nullptr);
  EXPECT_EQ(table->childCount(), 4);
  table->discardIntern();
  EXPECT_EQ(table->intern(), nullptr);
  EXPECT_EQ(table->keptBytes(), nullptr);
  const std::string log = capturing([&] { table->ensureLoaded(); });
  EXPECT_NE(table->table(), nullptr);
  EXPECT_NE(log.find("[NOTE] Extern to intern conversion of 'GPOS' table successfully done."), std::string::npos);
  EXPECT_NE(f.nodeAt("GPOS/LookupList#1/SubTable#1/PosFormat"), nullptr);
}

TEST(LayoutNodes, BrokenTableHasNoChildren) {
  FontDoc f(fixtureFont());
  auto* table = qobject_cast<QVYRffLayoutTableNode*>(f.nodeAt("GSUB"));
  const uint8_t truncated[] = {0, 1, 0, 0, 0, 10, 0, 200, 0, 250};
  EXPECT_EQ(table->parseExtern(truncated, sizeof truncated), SFNT_ERR_BAD_DATA);
  EXPECT_EQ(table->intern(), nullptr);
  EXPECT_EQ(table->keptBytes(), nullptr);
}

// A GSUB whose lookups cannot all be reached through 16-bit offsets.
const char* kOverflowScript = R"PY(
import sys
from fontTools.fontBuilder import FontBuilder
from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
n = 3000
glyphs = ['.notdef'] + ['g%d' % i for i in range(n)]
fb = FontBuilder(1000, isTTF=False)
fb.setupGlyphOrder(glyphs)
fb.setupCharacterMap({0xE000 + i: 'g%d' % i for i in range(n)})
fb.setupHorizontalMetrics({g: (500, 0) for g in glyphs})
fb.setupHorizontalHeader(ascent=800, descent=-200)
fb.setupNameTable({'familyName': 'Overflow', 'styleName': 'Regular'})
fb.setupOS2(); fb.setupPost()
from fontTools.pens.t2CharStringPen import T2CharStringPen
pen = T2CharStringPen(500, None)
fb.setupCFF('Overflow', {}, {g: pen.getCharString() for g in glyphs}, {})
fea = ['languagesystem DFLT dflt;']
for k in range(14):
    fea.append('lookup L%d {' % k)
    for i in range(n):
        fea.append(' sub g%d by g%d;' % (i, (i * (k + 7) + 1) % n))
    fea.append('} L%d;' % k)
fea.append('feature ss01 { featureNames { name "Set"; };')
for k in range(14):
    fea.append(' lookup L%d;' % k)
fea.append('} ss01;')
addOpenTypeFeaturesFromString(fb.font, '\n'.join(fea))
fb.font.save(sys.argv[1])
)PY";

TEST(LayoutNodes, OverflowingGsubIsWrittenWithExtensionLookupsOnce) {
  quilltest::TempDir dir;
  const std::string font = dir.file("overflow.otf");
  int code = -1;
  quilltest::runPython(kOverflowScript, {font}, &code);
  ASSERT_EQ(code, 0);
  FontDoc f(font);
  QVYRffValue* id = nullptr;
  capturing([&] { id = f.value("GSUB/FeatureList#0/FeatureParams/UINameID"); });
  ASSERT_NE(id, nullptr);
  const int edited = id->intValue() + 1;
  capturing([&] { id->setText(QString::number(edited)); });
  std::string saved, log;
  saved = f.saveAs("saved.otf", &log);
  ASSERT_FALSE(saved.empty()) << log;
  const std::string note = "[NOTE] Writing extension GSUB lookups to avoid offset overflow.";
  const size_t at = log.find(note);
  ASSERT_NE(at, std::string::npos) << log;
  EXPECT_EQ(log.find(note, at + 1), std::string::npos);
  quilltest::TempDir work;
  const std::string diff = layoutnodes::compareSaved(f.path, 0, "GSUB", saved, work.path());
  EXPECT_NE(diff.find("| ss(0," + std::to_string(edited) + ")"), std::string::npos) << diff;
  EXPECT_EQ(diff.find('\n'), std::string::npos) << diff;
}

}  // namespace

}  // namespace layoutnodes_test
