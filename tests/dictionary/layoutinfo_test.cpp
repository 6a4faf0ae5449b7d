// Value explanations of the BASE, GSUB and GPOS trees on small trees named
// and classed as the layout table nodes name and class theirs.
#include <gtest/gtest.h>

#include "fontlib/basics.h"
#include "tests/dictionary/dictionary_fixture.h"
#include "tests/dictionary/rowlist.h"
#include "tests/nodes/filenode_fixture.h"

namespace {

using Rows = dicttest::RowList;

// Stand-ins named as the subtable list classes of the layout nodes are: the
// dictionary tells these apart by class name. Local to this file, so they
// never meet the table node classes of the same names.
// The file compiles on its own, outside the unity batches, so that
// the stand-ins keep their plain class names without meeting another
// file's.
class QVYRffGPOSLut3List : public Rows {
  Q_OBJECT
 public:
  using Rows::Rows;
};
// Q_OBJECT gives each of these classes a meta-object of its own. Without it Qt would report the
// class name of a base, and the dictionary could not tell the list from plain Rows.
class QVYRffGSUBLut1GIDSUBList : public Rows {
  Q_OBJECT
 public:
  using Rows::Rows;
};
class QVYRffGSUBLut2GIDMULList : public Rows {
  Q_OBJECT
 public:
  using Rows::Rows;
};
class QVYRffGSUBLut3GIDALTList : public Rows {
  Q_OBJECT
 public:
  using Rows::Rows;
};
// The row holds the resulting glyph under LigGlyph, and the glyphs it is made from sit in a
// Component list below. The text therefore points backwards, as in "GID30 <- GID1, GID2".
class QVYRffGSUBLut4LigatureList : public Rows {
  Q_OBJECT
 public:
  using Rows::Rows;
};

// Reads exactly four characters, so short tags need their padding, as in "DEU ". A text of three
// characters such as "rom" passes its terminating zero as the fourth byte; anything shorter would
// be read past its end.
int tag(const char* text) { return int(SFNT_TAG(text[0], text[1], text[2], text[3])); }

using dicttest::useTranslation;
using fixture::Folder;

// Initialised at namespace scope so that the call runs during static initialisation, before a test
// body starts. The pointer itself is not read again here.
const auto* const kEnv = dicttest::appEnvironment();

// Moves the list to the row and then asks for its text; a negative row means no row selected. The
// selection stays behind afterwards, and later checks on lists further down rely on it or have to
// reset it.
QString info(QVYRffOTFNodeDict& dict, QVYRffList* list, int row) {
  if (row >= 0)
    list->selectRow(row);
  else
    list->deselectRow();
  return dict.nodeInformation(list);
}

// Selects the rows of the lists above a node, so that its path carries them.
void onRows(std::initializer_list<std::pair<QVYRffList*, int>> rows) {
  // Rows are selected in the order given, and the callers name an outer list before the lists
  // below it.
  for (const auto& [list, row] : rows) list->selectRow(row);
}

// Checks that BASE tags are turned into names, that zero and unregistered tags get texts of their
// own, and that paths containing BASE stay out of the GSUB and GPOS rules.
TEST(LayoutExplanations, BaseRowsOnlyWhenLoaded) {
  // The expected strings are English, so the language is set before the dictionary is built, here
  // and in the other tests.
  useTranslation("en");
  QVYRffOTFNodeDict dict;
  fixture::TestFile file;
  auto* base = new Folder(new Folder(&file, "OTF"), "BASE");
  // Row 0 has two known tags. Row 1 pairs an unregistered script with "ROMN", which shows that
  // baseline tags are matched with their case. Row 2 has a zero script tag, which still reads as
  // unknown script.
  auto* axis = new Rows(base, "HorizAxis", {{{"BaseScriptTag", tag("latn")}, {"DefaultBaselineTag", tag("romn")}},
                                            {{"BaseScriptTag", tag("zzzz")}, {"DefaultBaselineTag", tag("ROMN")}},
                                            {{"BaseScriptTag", 0}, {"DefaultBaselineTag", tag("ideo")}}});
  auto* vertical = new Rows(base, "VertAxis", {{{"BaseScriptTag", tag("hani")}, {"DefaultBaselineTag", tag("ideo")}}});
  auto* values = new Rows(axis, "BaseValues", {{{"BaselineTag", tag("idtp")}}, {{"BaselineTag", tag("romn")}},
                                               {{"BaselineTag", tag("rom")}}});
  // Zero is a meaning of its own here: row 0 reads "default min/max, no feature", while the
  // unregistered tags of row 2 read as unknown language and unknown feature.
  auto* minMax = new Rows(axis, "MinMax", {{{"BaseLangSysTag", 0}, {"FeatureTableTag", 0}},
                                          {{"BaseLangSysTag", tag("DEU ")}, {"FeatureTableTag", tag("liga")}},
                                          {{"BaseLangSysTag", tag("QQQ ")}, {"FeatureTableTag", tag("zzzz")}}});
  axis->selectRow(0);
  const struct {
    QVYRffList* list;
    int row;
    const char* text;
  } cases[] = {
      {axis, 0, "Latin, simple alphabetic script baseline"},
      {axis, 1, "unknown script, unknown baseline"},
      {axis, 2, "unknown script, ideographic em-box bottom edge"},
      {vertical, 0, "CJK Ideographic, ideographic em-box bottom edge"},
      {values, 0, "ideographic em-box top edge"},
      {values, 2, "unknown baseline"},
      {minMax, 0, "default min/max, no feature"},
      {minMax, 1, "German, Standard Ligatures"},
      {minMax, 2, "unknown language, unknown feature"},
      {minMax, -1, "no further information"},  // no row: no text
      {axis, -1, "no further information"},
  };
  // The cases share their selections and run in order. The first three leave the axis on row 2, so
  // the values and minMax lists below it are asked under that row; the axis loses its row only in
  // the last case.
  for (const auto& c : cases) EXPECT_EQ(info(dict, c.list, c.row), c.text) << c.list->path().constData() << " " << c.row;

  // The BASE header, and a path below BASE that looks like a layout list:
  // the GSUB and GPOS rules are never tried for either.
  auto* header = new Folder(base, "Header");
  EXPECT_EQ(dict.nodeInformation(new QVYRffValue(header, QVYRValidator::Fixed, 0x10000, false, "Version")),
            "no further information");
  // A Coverage row below GSUB normally answers with its glyph, here GID3. The BASE step in the
  // path has to win over that.
  auto* inner = new Rows(new Folder(new Folder(&file, "GSUB"), "BASE"), "Coverage", {{{"GID", 3}}});
  EXPECT_EQ(info(dict, inner, 0), "no further information");
}

// The lists GSUB and GPOS share: scripts, language systems, features,
// lookups, their indices and subtable rows.
struct LayoutLists {
  // Builds the same tree below either table, so one set of rows serves GSUB and GPOS. Feature
  // indices point into FeatureList and lookup indices into LookupList, both direct children of the
  // table, so these two must sit beside ScriptList.
  LayoutLists(QVYRffNode* table) {
    scripts = new Rows(table, "ScriptList", {{{"ScriptTag", tag("latn")}}, {{"ScriptTag", tag("zzzz")}}});
    // In OpenType a required feature index of 0xFFFF means that there is none.
    defaultLangSys = new Rows(scripts, "DefaultLangSys", {{{"ReqFeatureIndex", 0xFFFF}}});
    // There are three features, rows 0 to 2. Index 1 therefore leads to 'rclt', and index 3 is the
    // first one past the end.
    defaultIndices = new Rows(defaultLangSys, "FeatureIndex", {{{"Index", 1}}, {{"Index", 3}}});
    langSys = new Rows(scripts, "LangSysList", {{{"LangSysTag", tag("TRK ")}}, {{"LangSysTag", tag("ZZZ ")}}});
    langSysIndices = new Rows(langSys, "FeatureIndex", {{{"Index", 0}}, {{"Index", 2}}});
    features = new Rows(table, "FeatureList",
                        {{{"FeatureTag", tag("liga")}}, {{"FeatureTag", tag("rclt")}}, {{"FeatureTag", tag("kern")}}});
    // Indices 0 to 2 each reach a lookup and 9 is past the end. Do not mix this 9 up with the
    // lookup type 9 held by row 1 of LookupList.
    lookupIndices = new Rows(features, "LookupIndex", {{{"Index", 0}}, {{"Index", 1}}, {{"Index", 2}}, {{"Index", 9}}});
    // The meaning of a type depends on the table: 9 is unknown in GSUB but the extension lookup in
    // GPOS, and 2 is pair adjustment in GPOS.
    lookups = new Rows(table, "LookupList", {{{"LookupType", 4}}, {{"LookupType", 9}}, {{"LookupType", 2}}});
    // Each row carries both format fields so that it fits either table. Row 0 has formats known to
    // the lookups tested first, row 1 has formats unknown to both.
    subtables = new Rows(lookups, "SubTable", {{{"SubstFormat", 1}, {"PosFormat", 2}}, {{"SubstFormat", 3}, {"PosFormat", 5}}});
  }
  // Plain pointers into the tree built by the constructor. The struct deletes none of them, so
  // they are good only as long as the nodes are.
  Rows* scripts;
  Rows* defaultLangSys;
  Rows* defaultIndices;
  Rows* langSys;
  Rows* langSysIndices;
  Rows* features;
  Rows* lookupIndices;
  Rows* lookups;
  Rows* subtables;
};

// Runs one table of cases over both trees, then checks subtable rows, whose text depends on the
// selected row of the lookup list above them.
TEST(LayoutExplanations, ListsIndicesAndSubtables) {
  useTranslation("en");
  QVYRffOTFNodeDict dict;
  fixture::TestFile file;
  auto* otf = new Folder(&file, "OTF");
  LayoutLists gsub(new Folder(otf, "GSUB"));
  LayoutLists gpos(new Folder(otf, "GPOS"));
  onRows({{gsub.scripts, 0}, {gsub.defaultLangSys, 0}, {gsub.langSys, 0}, {gsub.features, 0}, {gsub.lookups, 0},
          {gpos.scripts, 0}, {gpos.features, 0}, {gpos.lookups, 2}});
  const struct {
    QVYRffList* list;
    int row;
    const char* text;
  } cases[] = {
      {gsub.scripts, 0, "Latin"},
      {gsub.scripts, 1, "unknown (not registered)"},
      {gsub.scripts, -1, "no further information"},
      {gsub.langSys, 0, "Turkish"},
      {gsub.langSys, 1, "unknown (not registered)"},
      {gsub.defaultLangSys, 0, "default language"},
      {gsub.defaultLangSys, -1, "default language"},
      {gsub.features, 0, "Standard Ligatures"},
      {gsub.features, 1, "unknown (not registered)"},  // registered after OpenType 1.6
      {gsub.features, -1, "no further information"},
      {gsub.lookups, 0, "ligature substitution"},
      {gsub.lookups, 1, "unknown substitution lookup type 9"},
      {gpos.lookups, 1, "extension lookup for 32 bit offset subtables"},
      {gpos.lookups, 2, "pair adjustment"},
      {gsub.defaultIndices, 0, "'rclt', unknown (not registered)"},
      {gsub.defaultIndices, 1, "invalid feature index"},  // past the end
      {gsub.langSysIndices, 0, "'liga', Standard Ligatures"},
      {gsub.langSysIndices, 1, "'kern', Kerning"},
      {gsub.langSysIndices, -1, "no further information"},
      {gsub.lookupIndices, 0, "lookup type 4, ligature substitution"},
      {gsub.lookupIndices, 1, "lookup type 9, unknown substitution lookup type 9"},
      {gsub.lookupIndices, 3, "invalid lookup index"},
      {gsub.lookupIndices, -1, "no further information"},  // not lookup 0
      {gpos.lookupIndices, 2, "lookup type 2, pair adjustment"},
  };
  // The reset is needed because info() leaves its row behind, or none after a -1 case. The lookup
  // lists are not reset: gsub.lookups still stands on row 1 when index 0 is asked, so "lookup type
  // 4" must come from the index and not from the current row.
  for (const auto& c : cases) {
    // Each explanation starts from the rows selected above.
    onRows({{gsub.scripts, 0}, {gsub.langSys, 0}, {gsub.defaultLangSys, 0}, {gsub.features, 0}, {gpos.features, 0}});
    EXPECT_EQ(info(dict, c.list, c.row), c.text) << c.list->path().constData() << " " << c.row;
  }

  // Subtable rows: the type of the owning lookup and the format's name.
  onRows({{gsub.lookups, 0}, {gpos.lookups, 2}});
  EXPECT_EQ(info(dict, gsub.subtables, 0), "lookup type 4, ligature substitution");
  EXPECT_EQ(info(dict, gsub.subtables, 1), "lookup type 4, unknown substitution format");
  EXPECT_EQ(info(dict, gpos.subtables, 0), "lookup type 2, pair adjustment, glyph class based");
  EXPECT_EQ(info(dict, gpos.subtables, 1), "lookup type 2, unknown positioning format");
  // Only the owning lookup changes. The same subtable row with format 1, accepted under type 4, is
  // now an unknown format because type 9 has no substitution formats.
  onRows({{gsub.lookups, 1}});
  EXPECT_EQ(info(dict, gsub.subtables, 0), "lookup type 9, unknown substitution format");
}

// Explaining an index needs data from another row of the feature or lookup list. This test makes
// sure that those lists are afterwards on the row they had before, or on none.
TEST(LayoutExplanations, IndexedListsKeepTheirRows) {
  useTranslation("en");
  QVYRffOTFNodeDict dict;
  fixture::TestFile file;
  LayoutLists gsub(new Folder(new Folder(&file, "OTF"), "GSUB"));
  onRows({{gsub.scripts, 0}, {gsub.langSys, 0}, {gsub.features, 0}});
  // With -1 the lookups have no row while the features stay on row 0 from above; with 2 both lists
  // stand on their last row.
  for (const int before : {-1, 2}) {
    if (before >= 0) gsub.lookups->selectRow(before);
    else gsub.lookups->deselectRow();
    if (before >= 0) gsub.features->selectRow(before);
    // A feature index on another feature, then one past the end.
    EXPECT_EQ(info(dict, gsub.langSysIndices, 1), "'kern', Kerning");
    EXPECT_EQ(gsub.features->currentRow(), before >= 0 ? before : 0);
    EXPECT_EQ(info(dict, gsub.lookupIndices, 1), "lookup type 9, unknown substitution lookup type 9");
    EXPECT_EQ(info(dict, gsub.lookupIndices, 3), "invalid lookup index");
    EXPECT_EQ(gsub.lookups->currentRow(), before);
  }
  // The remaining state: a feature list without a row must still have none after a failed index.
  gsub.features->deselectRow();
  onRows({{gsub.defaultLangSys, 0}});
  EXPECT_EQ(info(dict, gsub.defaultIndices, 1), "invalid feature index");
  EXPECT_EQ(gsub.features->currentRow(), -1);
}

// Builds the same subtable below GSUB and GPOS and compares the answers. Most rules are shared;
// the rule names differ by table, and the last group answers in GPOS only.
TEST(LayoutExplanations, GlyphsClassesRulesAndRecords) {
  useTranslation("en");
  QVYRffOTFNodeDict dict;
  fixture::TestFile file;
  auto* otf = new Folder(&file, "OTF");
  for (const char* table : {"GSUB", "GPOS"}) {
    // The second letter tells the two names apart, 'S' in GSUB and 'P' in GPOS.
    const bool gpos = table[1] == 'P';
    auto* subtable = new Folder(new Folder(new Folder(otf, table), "Lookup"), gpos ? "Positioning" : "Substitution");
    auto* coverage = new Rows(subtable, "Coverage", {{{"GID", 5}}, {{"GID", 7}}});
    EXPECT_EQ(info(dict, coverage, 1), "GID7");
    // The rows are empty because the class number is the row index itself, with row 0 reading "no
    // class". The glyph list below is one node shared by the rows, so classes 0 and 2 list the
    // same glyphs.
    auto* classDef = new Rows(subtable, "InputClassDef", {{}, {}, {}});
    auto* classGlyphs = new Rows(classDef, "ClassGIDList", {{{"GID", 1}}, {{"GID", 2}}});
    EXPECT_EQ(info(dict, classDef, 0), "no class : GID1, GID2");
    EXPECT_EQ(info(dict, classDef, 2), "class 2 : GID1, GID2");
    classDef->selectRow(1);
    EXPECT_EQ(info(dict, classGlyphs, 0), "GID1");
    for (const char* name : {"ClassDef1", "ClassDef2", "BacktrackClassDef", "LookaheadClassDef"}) {
      auto* other = new Rows(subtable, name, {{}, {}});
      new Rows(other, "ClassGIDList", {{{"GID", 9}}});
      EXPECT_EQ(info(dict, other, 1), "class 1 : GID9") << name;
    }

    // The rule rows hold no values. The child folder decides the kind of rule: ChainContextRule
    // gives the chaining text, ContextRule the plain one.
    auto* chainRules = new Rows(subtable, "ClassRules", {{}});
    auto* chainRule = new Folder(chainRules, "ChainContextRule");
    auto* input = new Rows(chainRule, "Input", {{{"Class", 3}}, {{"Class", 0}}});
    auto* records = new Rows(chainRule, "Lookup", {{{"SequenceIndex", 1}, {"LookupListIndex", 4}}});
    auto* plainRules = new Rows(new Folder(subtable, "Plain"), "ClassRules", {{}});
    new Folder(plainRules, "ContextRule");
    chainRules->selectRow(0);
    EXPECT_EQ(info(dict, chainRules, 0), gpos ? "chaining contextual positioning rule, class based"
                                              : "chaining contextual substitution rule, class based");
    EXPECT_EQ(info(dict, plainRules, 0),
              gpos ? "contextual positioning rule, class based" : "contextual substitution rule, class based");
    EXPECT_EQ(info(dict, input, 0), "any Input class 3 glyph");
    EXPECT_EQ(info(dict, records, 0), "apply lookup 4 at position 1");
    auto* partial = new Rows(new Folder(subtable, "Partial"), "Lookup", {{{"LookupListIndex", 4}}});
    EXPECT_EQ(info(dict, partial, 0), "no further information");  // no SequenceIndex

    // Coverage-based positions: a glyph, or a coverage of its own.
    auto* backtrack = new Rows(subtable, "Backtrack", {{{"GID", 12}}});
    EXPECT_EQ(info(dict, backtrack, 0), "GID12");
    auto* lookahead = new Rows(subtable, "Lookahead", {{}});
    new Rows(lookahead, "Coverage", {{{"GID", 4}}, {{"GID", 6}}});
    EXPECT_EQ(info(dict, lookahead, 0), "GID4, GID6");
    auto* empty = new Rows(new Folder(subtable, "Empty"), "Input", {{}});
    EXPECT_EQ(info(dict, empty, 0), "no further information");

    // The device, pair and adjustment rules belong to GPOS alone.
    auto* device = new Rows(subtable, "XDevTab", {{{"Size", 11}, {"DeltaValue", -1}}});
    auto* yDevice = new Rows(subtable, "YDevTab", {{{"Size", 12}}});
    auto* pairs = new Rows(subtable, "GIDPairValues", {{{"GID1", 3}, {"GID2", 4}}});
    auto* classPairs = new Rows(subtable, "ClassPairValues", {{{"Class1", 0}, {"Class2", 2}}});
    // The first letter of the list name picks the axis and Size gives the ppem. DeltaValue does
    // not appear in the text, and the YDevTab row answers without having one.
    EXPECT_EQ(info(dict, device, 0), gpos ? "x-correction value for 11 ppem" : "no further information");
    EXPECT_EQ(info(dict, yDevice, 0), gpos ? "y-correction value for 12 ppem" : "no further information");
    EXPECT_EQ(info(dict, pairs, 0), gpos ? "GID3 - GID4 adjustment" : "no further information");
    EXPECT_EQ(info(dict, classPairs, 0), gpos ? "class 0 - class 2 adjustment" : "no further information");
  }
}

// Covers attachment texts, which gather their parts from several levels: the glyph from an outer
// row, the component from a row index, and the class from the anchor row.
TEST(LayoutExplanations, PositioningEntries) {
  useTranslation("en");
  QVYRffOTFNodeDict dict;
  fixture::TestFile file;
  auto* gpos = new Folder(new Folder(&file, "OTF"), "GPOS");

  auto* cursive = new QVYRffGPOSLut3List(new Folder(gpos, "Cursive"), "Positioning", {{{"GID", 20}}, {{"GID", 21}}});
  cursive->selectRow(0);
  auto* entry = new Folder(cursive, "EntryAnchor");
  new QVYRffValue(entry, QVYRValidator::Short, -5, false, "XCoord");
  new QVYRffValue(entry, QVYRValidator::Short, 300, false, "YCoord");
  // No exit anchor exists yet, so that part is left out. Both anchors hang below the list and not
  // below a row, which is why row 1 later shows the same entry point.
  EXPECT_EQ(info(dict, cursive, 0), "GID20, entry x=-5 y=300");
  auto* exit = new Folder(cursive, "ExitAnchor");
  new QVYRffValue(exit, QVYRValidator::Short, 600, false, "XCoord");
  new QVYRffValue(exit, QVYRValidator::Short, -2, false, "YCoord");
  EXPECT_EQ(info(dict, cursive, 1), "GID21, entry x=-5 y=300, exit x=600 y=-2");
  EXPECT_EQ(info(dict, cursive, -1), "no further information");
  // The same list of another class says nothing.
  auto* plain = new Rows(new Folder(gpos, "Other"), "Positioning", {{{"GID", 20}}});
  EXPECT_EQ(info(dict, plain, 0), "no further information");

  auto* positioning = new Folder(new Folder(gpos, "Attach"), "Positioning");
  EXPECT_EQ(dict.nodeInformation(positioning), "no further information");
  auto* marks = new Rows(positioning, "MarkArray", {{}, {}, {}, {{"GID", 40}, {"Class", 1}}});
  EXPECT_EQ(info(dict, marks, 3), "GID40 attachment position");
  auto* bases = new Rows(positioning, "BaseArray", {{}, {}, {{"GID", 50}}});
  auto* anchors = new Rows(bases, "BaseAnchor", {{{"Class", 0}}, {{"Class", 1}}});
  // Leaves the bases on row 2, which the anchor check after it needs to find GID50.
  EXPECT_EQ(info(dict, bases, 2), "GID50 mark attachment positions");
  EXPECT_EQ(info(dict, anchors, 1), "GID50 class 1 mark attachment position");
  // The row's own values and an anchor list without a row are no anchors.
  EXPECT_EQ(dict.nodeInformation(bases->child("GID")), "no further information");
  EXPECT_EQ(info(dict, anchors, -1), "no further information");
  EXPECT_EQ(dict.nodeInformation(anchors->child("Class")), "no further information");
  auto* marks2 = new Rows(positioning, "Mark2Array", {{{"GID", 51}}});
  auto* mark2Anchors = new Rows(marks2, "Mark2Anchor", {{{"Class", 2}}});
  // No info() call has put this list on a row yet, so it is selected by hand before the anchor
  // below it is asked for its glyph.
  marks2->selectRow(0);
  EXPECT_EQ(info(dict, mark2Anchors, 0), "GID51 class 2 mark attachment position");

  auto* ligatures = new Rows(positioning, "LigatureArray", {{}, {{"GID", 60}}});
  auto* components = new Rows(ligatures, "Component", {{}, {}, {}});
  auto* ligatureAnchors = new Rows(components, "LigatureAnchor", {{{"Class", 0}}});
  EXPECT_EQ(info(dict, ligatures, 1), "GID60 component anchor list");
  // The component number is the row index counted from 0, so the last of three rows is component
  // 2. GID60 comes from row 1 of the ligature list, left selected by the check before.
  EXPECT_EQ(info(dict, components, 2), "GID60 component 2 mark attachment positions");
  EXPECT_EQ(info(dict, ligatureAnchors, 0), "GID60 component 2 class 0 mark attachment position");
  EXPECT_EQ(dict.nodeInformation(ligatureAnchors->child("Class")), "no further information");

  auto* single = new Rows(positioning, "GIDValues", {{{"GID", 70}, {"XAdv", 5}}});
  EXPECT_EQ(info(dict, single, 0), "GID70");
}

// Each substitution kind is recognised by the class of its list, and each composes its text from
// the row's own glyph and, apart from the single kind, a child list.
TEST(LayoutExplanations, SubstitutionEntries) {
  useTranslation("en");
  QVYRffOTFNodeDict dict;
  fixture::TestFile file;
  auto* gsub = new Folder(new Folder(&file, "OTF"), "GSUB");
  auto* single = new QVYRffGSUBLut1GIDSUBList(new Folder(gsub, "S1"), "Substitution", {{{"GID", 3}, {"SUB", 4}}});
  EXPECT_EQ(info(dict, single, 0), "replace 'GID3' with 'GID4'");
  EXPECT_EQ(info(dict, single, -1), "no further information");

  auto* multiple = new QVYRffGSUBLut2GIDMULList(new Folder(gsub, "S2"), "Substitution", {{{"GID", 8}}});
  EXPECT_EQ(info(dict, multiple, 0), "GID8 -> ");  // no sequence list yet
  auto* sequence = new Rows(multiple, "Sequence", {{{"GID", 9}}, {{"GID", 10}}});
  // Row 1 is selected on purpose: listing the whole sequence has to visit both rows and still
  // leave this one current.
  sequence->selectRow(1);
  EXPECT_EQ(info(dict, multiple, 0), "GID8 -> GID9, GID10");
  EXPECT_EQ(sequence->currentRow(), 1);
  // Asked on the sequence itself, the text names only the chosen glyph, with GID8 taken from the
  // selected row of the list above.
  EXPECT_EQ(info(dict, sequence, 0), "GID8 -> GID9");

  auto* alternate = new QVYRffGSUBLut3GIDALTList(new Folder(gsub, "S3"), "Substitution", {{{"GID", 11}}});
  auto* alternates = new Rows(alternate, "Alternate", {{{"GID", 12}}, {{"GID", 13}}});
  EXPECT_EQ(info(dict, alternate, 0), "GID11 -> GID12, GID13");
  EXPECT_EQ(info(dict, alternates, 1), "GID11 -> GID13");

  auto* ligature = new QVYRffGSUBLut4LigatureList(new Folder(gsub, "S4"), "Substitution", {{{"LigGlyph", 30}}});
  auto* ligatureComponents = new Rows(ligature, "Component", {{{"GID", 1}}, {{"GID", 2}}});
  EXPECT_EQ(info(dict, ligature, 0), "GID30 <- GID1, GID2");
  EXPECT_EQ(info(dict, ligatureComponents, 1), "'GID30' component 'GID2'");

  // Another class of list under the subtable name says nothing.
  auto* other = new Rows(new Folder(gsub, "S5"), "Substitution", {{{"GID", 3}, {"SUB", 4}}});
  EXPECT_EQ(info(dict, other, 0), "no further information");
}

}  // namespace

#include "layoutinfo_test.moc"
