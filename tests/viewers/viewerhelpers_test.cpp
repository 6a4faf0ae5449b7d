// The viewers' window helpers and selection helpers on real fonts, against
// fontTools: the font combo of a collection, the encoding, bitmap-table and
// strike combos, glyph combos and rows of them, the class and coverage glyph
// lists of layout rules, and the small edge cases of titles, captions and
// integer collection.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "dictionary/otfnodedict.h"
#include "document/mainnode.h"
#include "document/otf.h"
#include "nodes/list.h"
#include "nodes/mediator.h"
#include "nodes/value.h"
#include "tests/nodes/apptesting.h"
#include "tests/support/testsupport.h"
#include "tests/viewers/viewertesting.h"
#include "viewers/glyphtitle.h"
#include "viewers/otfdisplay.h"
#include "viewers/selectionhelpers.h"
#include "viewers/viewerhelpers.h"

namespace viewerhelpers_test {

namespace {

// Registered during static initialization, so it is in place before the test program runs any
// test. Googletest takes ownership of the environment and deletes it, so nothing here may delete
// it through this pointer.
auto* const environment = ::testing::AddGlobalTestEnvironment(new quilltest::ApplicationEnvironment);

// All bits set. The tests pass it as a font index that matches no font and expect it back, or pass
// it in, where there is no glyph.
constexpr uint32_t noindex = 0xFFFFFFFFu;

// The oracle's output lines.
std::vector<std::string> oracle(const std::vector<std::string>& args) {
  return quilltest::viewerOracle("selection_oracle.py", args);
}

// Reads until an extraction fails, so a word that is not a number ends the list early and an empty
// text gives an empty list.
GlyphList numbers(const std::string& text) {
  GlyphList out;
  std::istringstream in(text);
  for (uint32_t v; in >> v;) out.push_back(v);
  return out;
}

// The lines of the oracle tagged with tag ("I 3 4 5" -> {3, 4, 5}).
GlyphRows taggedRows(const std::vector<std::string>& lines, char tag) {
  GlyphRows rows;
  // A line holding just its tag still adds an empty row. That keeps row numbers equal to class
  // numbers or sequence positions, which the tests rely on when they index the result.
  for (const std::string& l : lines)
    if (!l.empty() && l[0] == tag) rows.push_back(numbers(l.substr(1)));
  return rows;
}

// A missing font is recorded as a non-fatal failure and the path is returned anyway, because the
// fatal ASSERT macros cannot be used in a function that returns a value. The calling test then
// goes on with a path that does not exist.
std::string font(const char* folder, const char* name) {
  const std::string p = std::string("/usr/share/fonts/") + folder + "/" + name;
  if (!QFile::exists(QString::fromStdString(p))) ADD_FAILURE() << "missing font " << p;
  return p;
}

// The static makes the existence check run on the first call alone, so within one run a missing
// font is reported by whichever test asks for it first. The same holds for the three functions
// below.
const std::string& dejavu() {
  static const std::string p = font("truetype/dejavu", "DejaVuSans.ttf");
  return p;
}
const std::string& cjk() {
  static const std::string p = font("opentype/noto", "NotoSansCJK-Regular.ttc");
  return p;
}
const std::string& notoSans() {
  static const std::string p = font("truetype/noto", "NotoSans-Regular.ttf");
  return p;
}
const std::string& terminus() {
  static const std::string p = font("opentype/terminus", "terminus-normal.otb");
  return p;
}

class Helpers : public ::testing::Test {
 protected:
  // The program's dictionary, for the information lines the combos show.
  Helpers() { QVYRff::nodeDictionary = &dict; }
  // The global pointer is cleared in the destructor body, which runs before the member dict is
  // destroyed, so it never points at a dead dictionary. Documents that are local to a test body
  // are gone by then too.
  ~Helpers() override { QVYRff::nodeDictionary = nullptr; }
  QVYRffOTFNodeDict dict;
};

// ---- the font combo of a collection ----

TEST_F(Helpers, FontIndexComboShowsTheFontsOfACollectionWithoutASignal) {
  // The second argument 1 opens a file read only, which the title test below makes visible by the
  // "(read only)" suffix.
  QVYRffOTF single(QString::fromStdString(dejavu()), 1);
  QVYRffOTF collection(QString::fromStdString(cjk()), 1);
  const int fonts = std::stoi(oracle({"count", cjk()}).at(0));
  // The cases below depend on this count: index 2 must lie inside the collection and 12 beyond its
  // end.
  ASSERT_EQ(fonts, 10);

  QGroupBox group;
  auto* combo = new QComboBox(&group);
  // The spies are attached before the first fill, so a signal from any of the refills would be
  // counted. qOverload picks the int version, since Qt 5 also has a QString overload of both
  // signals.
  QSignalSpy activated(combo, qOverload<int>(&QComboBox::activated));
  QSignalSpy changed(combo, qOverload<int>(&QComboBox::currentIndexChanged));

  // An index in range is selected, while noindex and 12 fall back to font 0. The single font comes
  // last so that it meets a filled combo: it must empty it, which leaves the current index at -1.
  const struct {
    QVYRffOTF* file;
    uint32_t index;
    int items;
    int current;
  } cases[] = {
      {&collection, 2, fonts, 2},
      {&collection, noindex, fonts, 0},
      {&collection, 12, fonts, 0},
      {&single, 0, 0, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    fillFontIndexCombo(combo, &group, c.file, c.index);
    EXPECT_EQ(combo->count(), c.items);
    EXPECT_EQ(combo->currentIndex(), c.current);
    const bool shown = c.items > 0;
    // isHidden reads the widget's own show or hide state, whereas isVisible would also depend on
    // its ancestors being shown.
    EXPECT_EQ(combo->isHidden(), !shown);
    EXPECT_EQ(group.isHidden(), !shown);
    EXPECT_EQ(combo->isEnabled(), c.items > 1);
    if (c.items > 1) EXPECT_EQ(combo->itemText(1), collection.fontTitle(1));
  }
  EXPECT_EQ(activated.count(), 0);
  EXPECT_EQ(changed.count(), 0);
  // Without a combo the group still follows the file.
  fillFontIndexCombo(nullptr, &group, &collection, 0);
  EXPECT_TRUE(group.isHidden());
}

// ---- encodings ----

TEST_F(Helpers, CodeGidComboListsTheSubtablesInTableOrder) {
  // The item counts are the fixed entries plus the cmap subtables: 1 + 5 = 6 for the first font
  // and 2 + 6 = 8 for the second. Font index 0 of a collection lives under OTF1, so node names
  // there count from one.
  const struct {
    std::string file;
    uint32_t fontIndex;
    const char* main;
    int items;
    int fixed;  // GID, and CID for a CID-keyed font
  } cases[] = {{dejavu(), 0, "/OTF", 6, 1}, {cjk(), 0, "/TTC/OTF1", 8, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    QVYRffOTF doc(QString::fromStdString(c.file), 1);
    QComboBox combo;
    fillCodeGidCombo(&combo, &doc, c.fontIndex, QString(), 0);
    ASSERT_EQ(combo.count(), c.items);
    EXPECT_EQ(combo.itemText(0), "Glyph Index (GID)");
    if (c.fixed == 2) EXPECT_EQ(combo.itemText(1), "Character Identifier (CID)");
    // Each subtable's item is the dictionary's line for its row, in the
    // order fontTools reads the subtables.
    const std::vector<std::string> subtables = oracle({"cmap", c.file, std::to_string(c.fontIndex)});
    ASSERT_EQ(int(subtables.size()), c.items - c.fixed);
    auto* list = qobject_cast<QVYRffList*>(doc.findNode((std::string(c.main) + "/cmap/List").c_str()));
    // The cast gives null both when the path finds no node and when the node is not a list, so one
    // check covers both.
    ASSERT_NE(list, nullptr);
    for (size_t i = 0; i < subtables.size(); ++i) {
      // The list exposes one row at a time. The row must be selected before valueInt and
      // nodeInformation, which read whatever row is current.
      ASSERT_TRUE(list->selectRow(int(i)));
      // The three IDs are joined by spaces to match the oracle's line, so platform 3, encoding 1
      // and format 4 give "3 1 4".
      const std::string ids = std::to_string(list->valueInt("platformID")) + " " +
                              std::to_string(list->valueInt("encodingID")) + " " +
                              std::to_string(list->valueInt("format"));
      EXPECT_EQ(ids, subtables[i]);
      EXPECT_EQ(combo.itemText(c.fixed + int(i)), dict.nodeInformation(list));
    }
    // A refill keeps the chosen text, else falls back to the default index.
    const QString chosen = combo.itemText(c.items - 1);
    // The chosen text belongs to the last item and the default is 0, so landing on the last item
    // proves that the text won. The next call uses default 1 to tell the default apart from simply
    // taking the first item.
    fillCodeGidCombo(&combo, &doc, c.fontIndex, chosen, 0);
    EXPECT_EQ(combo.currentIndex(), c.items - 1);
    fillCodeGidCombo(&combo, &doc, c.fontIndex, "no such encoding", 1);
    EXPECT_EQ(combo.currentIndex(), 1);
  }
  // Outside a font only the glyph index is offered.
  QComboBox combo;
  fillCodeGidCombo(&combo, nullptr, 0, QString(), 0);
  EXPECT_EQ(combo.count(), 1);
}

// ---- embedded bitmaps ----

TEST_F(Helpers, BitmapCombosNameTheTablePairsAndStrikes) {
  // The document knows an sfnt file by its suffix.
  quilltest::TempDir dir;
  const std::string plain = dir.file("terminus.otf"), both = dir.file("both.otf"), noData = dir.file("nodata.otf");
  // QFile::copy refuses to overwrite, so the target must not exist yet; the new temporary
  // directory provides that.
  ASSERT_TRUE(QFile::copy(QString::fromStdString(terminus()), QString::fromStdString(plain)));
  // The returned lines are ignored. The call is made for the two files at the given paths, which
  // are opened further down.
  oracle({"bitmapcopies", terminus(), both, noData});
  const std::vector<std::string> strikes = oracle({"strikes", terminus()});
  ASSERT_EQ(strikes.size(), 9u);

  // Both combos outlive the documents of the blocks below and are reused across them, so each fill
  // must also replace what the previous document left behind.
  QComboBox tables, sizes;
  {
    QVYRffOTF doc(QString::fromStdString(plain), 1);
    fillBitmapTableCombo(&tables, nullptr, &doc, 0);
    ASSERT_EQ(tables.count(), 1);
    EXPECT_EQ(tables.itemText(0), "EBLC/EBDT");
    // One table pair leaves nothing to choose, so the combo is filled but disabled.
    EXPECT_FALSE(tables.isEnabled());
    // Kinds 1 and 3 must both give the strikes of this font's one table pair.
    for (int kind : {1, 3}) {
      fillStrikeCombo(&sizes, nullptr, &doc, 0, kind);
      ASSERT_EQ(sizes.count(), 9);
      for (int i = 0; i < 9; ++i) EXPECT_EQ(sizes.itemText(i).toStdString(), strikes[size_t(i)]);
      EXPECT_TRUE(sizes.isEnabled());
    }
    EXPECT_EQ(sizes.itemText(0), "12 x 12");
    EXPECT_EQ(sizes.itemText(8), "32 x 32");
    // No 'bloc' table: kind 5 has no strikes.
    fillStrikeCombo(&sizes, nullptr, &doc, 0, 5);
    // The combo still held nine strikes from the loop above, so this also checks that a fill
    // without strikes empties it.
    EXPECT_EQ(sizes.count(), 0);
    EXPECT_FALSE(sizes.isEnabled());
  }
  {
    QVYRffOTF doc(QString::fromStdString(both), 1);
    fillBitmapTableCombo(&tables, nullptr, &doc, 0);
    ASSERT_EQ(tables.count(), 2);
    EXPECT_EQ(tables.itemText(0), "bloc/bdat");
    EXPECT_EQ(tables.itemText(1), "EBLC/EBDT");
    EXPECT_TRUE(tables.isEnabled());
    fillStrikeCombo(&sizes, nullptr, &doc, 0, 5);
    EXPECT_EQ(sizes.count(), 9);
    auto* font = otfMainNode(&doc, 0);
    // Ties the kind numbers to nodes: 1 is the font's EBLC child, 5 its bloc child, and 0 gives
    // null.
    EXPECT_EQ(font->bitmapLocationNode(1), font->child("EBLC"));
    EXPECT_EQ(font->bitmapLocationNode(5), font->child("bloc"));
    EXPECT_EQ(font->bitmapLocationNode(0), nullptr);
  }
  {
    QVYRffOTF doc(QString::fromStdString(noData), 1);
    fillBitmapTableCombo(&tables, nullptr, &doc, 0);
    EXPECT_EQ(tables.count(), 0);
    EXPECT_FALSE(tables.isEnabled());
  }
}

// ---- glyph lists of layout rules ----

struct RuleFont {
  // Keeps the document together with the references made from it. The tests declare the RuleFont
  // before the references, so it is destroyed after them.
  QVYRffOTF doc;
  explicit RuleFont(const std::string& file) : doc(QString::fromStdString(file), 1) {}
  // A reference to path below the subtable (lookup, subtable) of a table.
  QVYRffXNode at(const char* table, const std::string& location, const std::string& rest) {
    // The location is the oracle's first line, two numbers separated by a space. With "1 0", table
    // "GPOS" and rest "Positioning/Coverage" the path becomes
    // /OTF/GPOS/LookupList#1/SubTable#0/Positioning/Coverage.
    std::istringstream in(location);
    int lookup = -1, subtable = -1;
    in >> lookup >> subtable;
    const std::string p = std::string("/OTF/") + table + "/LookupList#" + std::to_string(lookup) + "/SubTable#" +
                          std::to_string(subtable) + "/" + rest;
    QVYRffXNode ref;
    ref.set(&doc, p.c_str());
    return ref;
  }
};

TEST_F(Helpers, ClassGlyphsAreFontToolsClassesInStoredOrder) {
  const std::vector<std::string> lines = oracle({"pairclasses", dejavu()});
  // The first line is the location, so this asks for at least two tagged lines after it and keeps
  // the test from passing on empty output.
  ASSERT_GT(lines.size(), 2u);
  RuleFont f(dejavu());
  const QVYRffXNode classDef1 = f.at("GPOS", lines[0], "Positioning/ClassDef1");
  const QVYRffXNode classDef2 = f.at("GPOS", lines[0], "Positioning/ClassDef2");
  const QVYRffXNode coverage = f.at("GPOS", lines[0], "Positioning/Coverage");
  const GlyphRows first = taggedRows(lines, 'A'), second = taggedRows(lines, 'C');
  GlyphList glyphs;
  for (size_t c = 0; c < first.size(); ++c) {
    // Class 0 means every glyph the class definition does not list, so it has no stored members of
    // its own. The coverage bounds it for the first glyph of a pair; the ClassDef2 loop below
    // passes an empty reference instead.
    ASSERT_TRUE(collectClassGlyphs(glyphs, uint32_t(c), classDef1, coverage)) << c;
    EXPECT_EQ(glyphs, first[c]) << "ClassDef1 class " << c;
  }
  for (size_t c = 0; c < second.size(); ++c) {
    ASSERT_TRUE(collectClassGlyphs(glyphs, uint32_t(c), classDef2, QVYRffXNode())) << c;
    EXPECT_EQ(glyphs, second[c]) << "ClassDef2 class " << c;
  }
  // An unknown class, no class definition, and the class of no glyph.
  EXPECT_FALSE(collectClassGlyphs(glyphs, uint32_t(second.size()), classDef2, QVYRffXNode()));
  EXPECT_TRUE(glyphs.empty());
  EXPECT_FALSE(collectClassGlyphs(glyphs, 0, coverage, QVYRffXNode()));
  // Unlike an unknown class, noindex is a valid request that succeeds with an empty list.
  EXPECT_TRUE(collectClassGlyphs(glyphs, noindex, classDef2, QVYRffXNode()));
  EXPECT_TRUE(glyphs.empty());
}

TEST_F(Helpers, ClassSequenceGlyphsFollowTheRuleForwardAndReversed) {
  const std::vector<std::string> lines = oracle({"chainclass", dejavu()});
  ASSERT_GT(lines.size(), 1u);
  RuleFont f(dejavu());
  const std::string rule = "Substitution/ClassRules#0/ChainContextRule/";
  const QVYRffXNode coverage = f.at("GSUB", lines[0], "Substitution/Coverage");
  // Only the input sequence is given the subtable's coverage, because in OpenType that coverage
  // lists the glyphs of the first input position. Backtrack and lookahead are matched by their
  // classes alone.
  const struct {
    char tag;
    const char* sequence;
    const char* classDef;
    bool covered;
  } parts[] = {{'I', "Input", "InputClassDef", true},
               {'B', "Backtrack", "BacktrackClassDef", false},
               {'L', "Lookahead", "LookaheadClassDef", false}};
  for (const auto& p : parts) {
    SCOPED_TRACE(p.sequence);
    const GlyphRows expected = taggedRows(lines, p.tag);
    const QVYRffXNode sequence = f.at("GSUB", lines[0], rule + p.sequence);
    const QVYRffXNode classDef = f.at("GSUB", lines[0], std::string("Substitution/") + p.classDef);
    GlyphRows rows;
    ASSERT_TRUE(collectClassSequenceGlyphs(rows, sequence, classDef, p.covered ? coverage : QVYRffXNode(), false));
    EXPECT_EQ(rows, expected);
    // rows still holds the forward result here, so the call must replace it rather than append.
    ASSERT_TRUE(collectClassSequenceGlyphs(rows, sequence, classDef, p.covered ? coverage : QVYRffXNode(), true));
    // Only the order of the positions is reversed, not the glyphs within one: {{1, 2}, {3}}
    // becomes {{3}, {1, 2}}.
    EXPECT_EQ(rows, GlyphRows(expected.rbegin(), expected.rend()));
  }
  // Starts with a row in place so that the check below shows a failed call clears its output.
  GlyphRows rows{{1}};
  EXPECT_FALSE(collectClassSequenceGlyphs(rows, QVYRffXNode(), coverage, coverage, false));
  EXPECT_TRUE(rows.empty());
}

TEST_F(Helpers, CoverageSequenceGlyphsAreTheRuleCoverages) {
  const std::vector<std::string> lines = oracle({"chaincov", notoSans()});
  ASSERT_GT(lines.size(), 1u);
  RuleFont f(notoSans());
  for (const auto& [tag, name] : std::map<char, const char*>{{'I', "Input"}, {'B', "Backtrack"}, {'L', "Lookahead"}}) {
    SCOPED_TRACE(name);
    const GlyphRows expected = taggedRows(lines, tag);
    const QVYRffXNode sequence = f.at("GSUB", lines[0], std::string("Substitution/") + name);
    GlyphRows rows;
    ASSERT_TRUE(collectCoverageSequenceGlyphs(rows, sequence, false));
    EXPECT_EQ(rows, expected);
    ASSERT_TRUE(collectCoverageSequenceGlyphs(rows, sequence, true));
    EXPECT_EQ(rows, GlyphRows(expected.rbegin(), expected.rend()));
    // A rule may have an empty sequence, and then there is no row 0 to look into.
    if (!rows.empty()) {
      EXPECT_EQ(sequenceGlyphAt(0, 0, rows), rows[0][0]);
      // The first argument picks the row and the second the glyph in it. One past the last glyph,
      // a negative row and one past the last row must all give noindex instead of reading outside
      // the lists.
      EXPECT_EQ(sequenceGlyphAt(0, int(rows[0].size()), rows), noindex);
    }
    EXPECT_EQ(sequenceGlyphAt(-1, 0, rows), noindex);
    EXPECT_EQ(sequenceGlyphAt(int(rows.size()), 0, rows), noindex);
  }
  GlyphRows rows;
  EXPECT_FALSE(collectCoverageSequenceGlyphs(rows, QVYRffXNode(), false));
}

// ---- glyph combos ----

TEST_F(Helpers, GlyphCombosNameTheGlyphsAndKeepTheChoice) {
  QVYRffOTF doc(QString::fromStdString(dejavu()), 1);
  QVYRffOTFMainNode* font = otfMainNode(&doc, 0);
  ASSERT_NE(font, nullptr);
  QComboBox combo;
  uint32_t gid = 0;
  fillGlyphCombo(&combo, {36, 37, 38}, font, &gid, false, false);
  ASSERT_EQ(combo.count(), 3);
  EXPECT_EQ(combo.itemText(0), "A");
  EXPECT_EQ(combo.itemData(2, Qt::UserRole).toUInt(), 38u);
  // The combo writes the glyph of its selected item back through the pointer, here the first one.
  EXPECT_EQ(gid, 36u);
  EXPECT_TRUE(combo.isEnabled());
  combo.setCurrentIndex(2);
  // Reselect keeps "C" in the new list; keep appends behind the old items.
  fillGlyphCombo(&combo, {3, 38, 999999}, font, &gid, false, true);
  EXPECT_EQ(combo.currentText(), "C");
  EXPECT_EQ(gid, 38u);
  EXPECT_EQ(combo.itemText(2), ".unknown.");
  // A null pointer for the glyph index is allowed. The three old items plus the new one make four.
  fillGlyphCombo(&combo, {36}, font, nullptr, true, false);
  EXPECT_EQ(combo.count(), 4);
  EXPECT_EQ(combo.itemText(3), "A");
  // Without a font: nothing added (old items kept only with keep).
  fillGlyphCombo(&combo, {36}, nullptr, &gid, true, false);
  EXPECT_EQ(combo.count(), 4);
  // With neither a font nor old items to keep, the combo ends empty and disabled, and gid is reset
  // to noindex so that it does not name a stale glyph.
  fillGlyphCombo(&combo, {36}, nullptr, &gid, false, false);
  EXPECT_EQ(combo.count(), 0);
  EXPECT_EQ(gid, noindex);
  EXPECT_FALSE(combo.isEnabled());
}

// ---- one table of the remaining edge cases ----

// A list of three rows whose row 1 has no value "v".
class GappedList : public QVYRffList {
 public:
  explicit GappedList(QVYRffNode* parent) : QVYRffList(parent, "Gapped") { setRowCount(3); }
  bool loadRow(int row) override {
    // The loaded row lives in child nodes, so the previous "v" has to go before a new one is made
    // under the same name. Deleting null is harmless, which covers the first load and the load
    // after row 1.
    delete child("v");
    // Row 0 gives 5 and row 2 gives 25. The new value is a child of the list, where the delete
    // above finds it at the next load.
    if (row != 1) new QVYRffValue(this, 10, row * 10 + 5, false, "v", 1);
    return true;
  }
};

// Q_OBJECT in a class defined in a .cpp file needs the generated .moc file included at the end of
// that file. Without it the string-based SLOT connection below would have no slot to find.
class Receiver : public QObject {
  Q_OBJECT
 public:
  QList<std::pair<int, int>> picks;
 public slots:
  void pick(int id, int index) { picks.append({id, index}); }
};

TEST_F(Helpers, EdgeCasesOfTitlesCaptionsCollectionsFilesRowsAndNames) {
  quilltest::TempDir dir;
  const QString copy = QString::fromStdString(dir.file("DejaVuSans.ttf"));
  QFile::copy(QString::fromStdString(dejavu()), copy);
  // A copy takes over the permissions of the system font, which may not be writable. Write access
  // is set here because doc is opened for writing and its title must come without "(read only)".
  QFile(copy).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
  QVYRffOTF doc(copy);
  QVYRffOTF readOnly(copy, 1);

  // Titles.
  QWidget window;
  const struct {
    QVYRffFile* file;
    QString title;
  } titles[] = {{&doc, "PXM Rediv Font Viewer - DejaVuSans.ttf"},
                {&readOnly, "PXM Rediv Font Viewer - DejaVuSans.ttf (read only)"},
                {nullptr, "PXM Rediv Font Viewer"}};
  for (const auto& t : titles) {
    setDisplayWindowTitle(&window, "Font Viewer", t.file);
    EXPECT_EQ(window.windowTitle(), t.title);
  }
  // Nothing to compare: the call only has to cope with a null window.
  setDisplayWindowTitle(nullptr, "Font Viewer", &doc);
  // Glyph windows: no file, and no glyph.
  EXPECT_EQ(glyphDisplayTitle("Glyph Viewer", nullptr, 12), "PXM Rediv Glyph Viewer - no file - 12");
  EXPECT_EQ(glyphDisplayTitle("Glyph Viewer", &readOnly, noindex),
            "PXM Rediv Glyph Viewer - DejaVuSans.ttf (read only)");

  // Captions: three sfnt pairs for a collection, one box for a glyph file.
  QString captions[3];
  fontMetricCaptions(captions, 10);
  EXPECT_EQ(QStringList({captions[0], captions[1], captions[2]}),
            QStringList({"hhea asc/dsc", "typo asc/dsc", "win asc/dsc"}));
  QCheckBox a, b, c;
  // Checked beforehand, so the loop below shows that a box that is not needed is unchecked as well
  // as hidden and disabled.
  b.setChecked(true);
  setFontMetricCaptions(&a, &b, &c, 4);
  EXPECT_EQ(a.text(), "Font Metrics");
  EXPECT_TRUE(a.isEnabled() && !a.isHidden());
  for (QCheckBox* box : {&b, &c}) EXPECT_TRUE(!box->isEnabled() && box->isHidden() && !box->isChecked());
  // A null box is skipped, and the second box, hidden by the previous call, must come back with
  // its caption.
  setFontMetricCaptions(&a, &b, nullptr, 9);
  EXPECT_EQ(b.text(), "typo asc/dsc");
  EXPECT_TRUE(b.isEnabled() && !b.isHidden());

  // Integer collection: the row without the value is skipped; a node's
  // child once; an integer value node itself.
  GappedList gapped(&doc);
  // The 99 shows what the last argument does: false clears the list first, true appends to it. The
  // rows then give 5 and 25, and the next call adds 2048 behind them.
  std::vector<uint32_t> values{99};
  collectIntegerValues(values, &gapped, "v", false);
  EXPECT_EQ(values, (std::vector<uint32_t>{5, 25}));
  collectIntegerValues(values, doc.findNode("/OTF/head/Struct"), "unitsPerEm", true);
  EXPECT_EQ(values, (std::vector<uint32_t>{5, 25, 2048}));
  // With a null name the node's own value is taken instead of a child's.
  collectIntegerValues(values, doc.findNode("/OTF/maxp/Struct/numGlyphs"), nullptr, true);
  EXPECT_EQ(values.back(), uint32_t(doc.numGlyphs(0)));

  // The file combo after a close: the old path stays chosen while it is
  // there, else the first item.
  QVYRffFile other("/tmp/other.otf"), third("/tmp/third.otf");
  QComboBox files;
  fillFileCombo(&files, {&doc, &other, &third});
  files.setCurrentIndex(2);
  // The third path moves from item 2 to item 1, so the choice follows the text and not the
  // position. The item data is the file's position in the new list.
  fillFileCombo(&files, {&doc, &third});
  EXPECT_EQ(files.currentText(), "/tmp/third.otf");
  EXPECT_EQ(files.itemData(1).toInt(), 1);
  fillFileCombo(&files, {&other, &doc});
  EXPECT_EQ(files.currentIndex(), 0);
  EXPECT_EQ(comboFileNode(&files), nullptr);  // no browser application: no open files

  // Glyph combo rows: three after five hide and empty rows 3 and 4.
  QWidget container;
  new QGridLayout(&container);
  Receiver receiver;
  QVYRffOTFMainNode* font = otfMainNode(&doc, 0);
  // The second set is shorter and its rows differ in size from the first, so reusing the widgets
  // must change both their number and their contents.
  const GlyphRows five{{36}, {37, 38}, {39}, {40}, {41}}, three{{42}, {43}, {44, 45}};
  buildGlyphComboRow(&five, &receiver, SLOT(pick(int,int)), &container, font, false);
  buildGlyphComboRow(&three, &receiver, SLOT(pick(int,int)), &container, font, true);
  for (int i = 0; i < 5; ++i) {
    // The widgets are found by object name, "label0" and "combo0" onwards, so these names are part
    // of what the builder has to keep.
    auto* label = container.findChild<QLabel*>(QString("label%1").arg(i));
    auto* combo = container.findChild<QComboBox*>(QString("combo%1").arg(i));
    ASSERT_TRUE(label && combo) << i;
    EXPECT_EQ(label->isHidden(), i >= 3) << i;
    EXPECT_EQ(combo->isHidden(), i >= 3) << i;
    if (i < 3) {
      // The second build passes true, which numbers the labels downwards: with three rows they
      // read 2, 1, 0.
      EXPECT_EQ(label->text(), QString::number(2 - i));
      EXPECT_EQ(combo->count(), int(three[size_t(i)].size()));
    } else {
      EXPECT_EQ(combo->count(), 0);
    }
  }
  EXPECT_EQ(container.findChild<QComboBox*>("combo2")->itemText(1), "J");
  // Emitted by hand, because QComboBox sends activated for a user's choice and not for
  // setCurrentIndex. Exactly one pick must arrive although the row was built twice, so a rebuild
  // must not connect a reused combo again. The pick carries combo number 2 and item 1.
  emit static_cast<QComboBox*>(container.findChild<QComboBox*>("combo2"))->activated(1);
  ASSERT_EQ(receiver.picks.size(), 1);
  EXPECT_EQ(receiver.picks[0], std::make_pair(2, 1));
  buildGlyphComboRow(nullptr, &receiver, SLOT(pick(int,int)), &container, font, false);
  EXPECT_TRUE(container.isHidden());

  // Value-format editors.
  QLineEdit x, y, xa, ya;
  // In an OpenType value format the bits from the lowest up are x placement, y placement, x
  // advance and y advance. 0x4 therefore leaves the x advance editor as the only one shown.
  showValueFormatWidgets(0x4, &x, &y, &xa, &ya);
  EXPECT_TRUE(x.isHidden() && y.isHidden() && !xa.isHidden() && ya.isHidden());

  // Every 'name' record's label carries ttx's IDs and the dictionary's line.
  const std::vector<std::string> records = oracle({"names", dejavu()});
  QVYRffXNode names;
  names.set(&doc, "/OTF/name/List");
  ASSERT_EQ(size_t(names.rowCount()), records.size());
  for (size_t r = 0; r < records.size(); ++r) {
    std::string ids = records[r];
    std::replace(ids.begin(), ids.end(), ' ', ';');
    // Selects the record before its description is read for the expected label, as the dictionary
    // describes the current row.
    names.selectRow(int(r));
    // The two strings go into one arg call, which replaces %2 and %3 in a single pass, so a
    // percent sign in an inserted text is not taken for another placeholder.
    const QString expected = QString("#%1 [%2] %3").arg(r).arg(QString::fromStdString(ids), dict.nodeInformation(names.list()));
    EXPECT_EQ(nameRecordLabel(names, int(r)), expected);
  }

  // Editors bound to values below the font, and removed again.
  QWidget viewer;
  QLineEdit upm(&viewer);
  bindValueEditor(&viewer, &doc, "OTF/head/Struct/unitsPerEm", &upm);
  EXPECT_EQ(upm.text(), "2048");
  bindValueEditor(&viewer, nullptr, "OTF/head/Struct/unitsPerEm", &upm);
  // The mediators are children of the viewer, which is how they are counted here. The call without
  // a document must not add a second one.
  EXPECT_EQ(viewer.findChildren<QVYRffMediator*>().size(), 1);
  removeValueEditors(&viewer);
  EXPECT_TRUE(viewer.findChildren<QVYRffMediator*>().isEmpty());

  // The glyph-index label and the font box.
  QLabel gidLabel;
  setGlyphIndexLabel(&gidLabel, &doc, 0);
  EXPECT_EQ(gidLabel.text(), "Glyph Index (GID):");
  // other is a plain file and not a font document, so the text set by the previous call has to be
  // cleared.
  setGlyphIndexLabel(&gidLabel, &other, 0);
  EXPECT_TRUE(gidLabel.text().isEmpty());
  double height = 0, width = 0;
  fontBoxSizeInEm(nullptr, 0, &height, &width);
  EXPECT_EQ(height, 1.333);
  EXPECT_EQ(width, 1.333);
  fontBoxSizeInEm(&doc, 0, &height, &width);
  auto head = [&](const char* name) { return double(doc.findNode("/OTF/head/Struct")->valueInt(name)); };
  // The box is the font's extent plus five percent, divided by the 2048 units per em. A yMax of
  // 2000 and a yMin of -500 would give 2500 * 1.05 / 2048, about 1.28 em. EXPECT_DOUBLE_EQ allows
  // for rounding, while the fixed 1.333 above is compared exactly.
  EXPECT_DOUBLE_EQ(height, (head("yMax") - head("yMin")) * 1.05 / 2048);
  EXPECT_DOUBLE_EQ(width, (head("xMax") - head("xMin")) * 1.05 / 2048);
}

// The viewers' base is a type of its own.
TEST(ViewerBase, CarriesItsOwnMetaObject) {
  OTFDisplay display;
  // A QObject subclass without Q_OBJECT reports its base's class name, so this fails if the macro
  // is dropped from OTFDisplay.
  EXPECT_STREQ(display.metaObject()->className(), "OTFDisplay");
  EXPECT_TRUE(display.inherits("QVYRffDisplay"));
}

}  // namespace

}  // namespace viewerhelpers_test

#include "viewerhelpers_test.moc"
