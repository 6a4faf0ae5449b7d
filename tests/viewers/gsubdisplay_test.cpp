// The GSUB substitution views on real fonts and a fontTools-made fixture:
// the glyphs of every entry against fontTools, DejaVuSans' 'liga' ligatures
// against hb-shape, scrolling, the ppem and the titles of the two cells.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dictionary/otfnodedict.h"
#include "document/otf.h"
#include "glyphmodel/characterscene.h"
#include "glyphmodel/textview.h"
#include "nodes/list.h"
#include "nodes/settings.h"
#include "tests/nodes/apptesting.h"
#include "tests/support/testsupport.h"
#include "tests/viewers/viewertesting.h"
#include "viewers/charwidget.h"
#include "viewers/gposadjustdisplay.h"
#include "viewers/gsubdisplay.h"

namespace gsubdisplay_test {

namespace {

// These absolute paths have to exist on the machine that runs the tests. The small fixture font,
// by contrast, comes from the oracle script.
const char* const dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const freeSerif = "/usr/share/fonts/opentype/freefont/FreeSerif.otf";
const char* const notoCjk = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

using quilltest::splitFields;

// Turns a comma list such as "2,3,4" into {2, 3, 4}. std::stoul throws on a field that is not a
// number, so malformed oracle text ends the test instead of giving wrong glyphs.
std::vector<uint32_t> gids(const std::string& text) {
  std::vector<uint32_t> out;
  for (const std::string& g : splitFields(text, ',')) out.push_back(uint32_t(std::stoul(g)));
  return out;
}

std::vector<std::string> oracle(const std::vector<std::string>& args) {
  return quilltest::viewerOracle("gsubdisplay_oracle.py", args);
}

// fontTools' entries of one lookup.
struct Entry {
  // The row counts from 0 inside its subtable, so it differs from the entry's place in
  // Lookup::entries. With subtables of 3 and 2 entries, place 3 is subtable 1, row 0.
  int subtable, row;
  // For a ligature lookup (type 4) the input holds the components and the output the ligature. An
  // alternate entry may have an empty output.
  std::vector<uint32_t> input, output;
};
struct Lookup {
  int index = -1, type = 0;
  // Entry counts per subtable in order, from which positions() works out where the later subtables
  // begin.
  std::vector<int> subtableSizes;
  std::vector<Entry> entries;
};

// Reads two kinds of oracle line: "L" opens a lookup with its index, type and subtable sizes, and
// "E" adds an entry to the lookup opened last. An L line therefore has to come before its E lines.
// The entries of successive subtables end up in one flat list, in the order printed, and the tests
// compare that list with the view's scroll positions.
std::vector<Lookup> lookups(const std::string& font, int fontNumber) {
  std::vector<Lookup> out;
  for (const std::string& line : oracle({"entries", font, std::to_string(fontNumber)})) {
    const auto f = splitFields(line, '|');
    if (f.empty()) continue;
    if (f[0] == "L") {
      Lookup l;
      l.index = std::stoi(f[1]);
      l.type = std::stoi(f[2]);
      if (f.size() > 3)
        for (const std::string& n : splitFields(f[3], ',')) l.subtableSizes.push_back(std::stoi(n));
      out.push_back(l);
    } else if (f[0] == "E") {
      // The output field may be absent, which gives an empty glyph list. Field 1 of an E line is
      // not read, as the order of the lines already ties the entry to its lookup.
      out.back().entries.push_back(
          {std::stoi(f[2]), std::stoi(f[3]), gids(f[4]), f.size() > 5 ? gids(f[5]) : std::vector<uint32_t>()});
    }
  }
  return out;
}

struct Doc : quilltest::FontCopy {
  using FontCopy::FontCopy;
  QVYRffList* lookup(int index, int fontIndex = -1) { return FontCopy::lookup("GSUB", index, fontIndex); }
};

const std::string& fixture() { return quilltest::oracleFont("gsubdisplay_oracle.py", {"fixture"}, "substitution.ttf"); }

// The GIDs drawn on a row of the text view, each in the row's colour.
std::vector<uint32_t> drawnRow(OTFGSUBDisplay4& view, int row, const QColor& color) {
  // Goes by the column count the view reports, so a glyph left over from a longer entry shows up
  // as an extra id. A wrong colour is reported with row and column, but the full list still comes
  // back for the caller's comparison.
  std::vector<uint32_t> out;
  for (int c = 0; c < view.m_text_view->columnCount(row); ++c) {
    QVYRffCharacterItem* item = view.m_text_view->item(row, c);
    EXPECT_EQ(item->imageColor(), color) << row << " " << c;
    out.push_back(item->glyphId());
  }
  return out;
}

// The positions a sweep visits in a lookup: the first, the last, one in the
// middle and the first of every later subtable.
std::vector<int> positions(const Lookup& l) {
  // Needs a lookup with at least one entry, since n = 0 would yield position -1. Small lookups
  // repeat positions: n = 1 gives 0, 0, 0, which just checks the same entry again.
  const int n = int(l.entries.size());
  std::vector<int> out{0, n / 2, n - 1};
  int first = 0;
  // Running sums of the sizes give the starts. Sizes 3 and 2 add position 3; the last size is left
  // out because its sum, 5, would lie past the final entry. Writing s + 1 < size() also keeps an
  // empty size list from wrapping around below zero.
  for (size_t s = 0; s + 1 < l.subtableSizes.size(); ++s) out.push_back(first += l.subtableSizes[s]);
  // A full sweep throws the sample away and visits 0 to n - 1 in order.
  if (quilltest::fullSweeps()) {
    out.clear();
    for (int p = 0; p < n; ++p) out.push_back(p);
  }
  return out;
}

struct FontCase {
  const char* font;
  int fontIndex;  // -1: a single font
};
const FontCase fonts[] = {{dejavu, -1}, {freeSerif, -1}, {notoCjk, 0}};

// The positions of a text view's cell in the scene.
QPointF scenePos(OTFGSUBDisplay4& view, int row, int column) {
  return view.m_text_view->item(row, column)->scenePos();
}

// SetUp points the global dictionary at this object's own member, so TearDown has to clear it
// while the object is still alive. The tests that need node information call both by hand on a
// local object instead of registering it with GoogleTest.
struct NodeDictionary : ::testing::Environment {
  void SetUp() override { QVYRff::nodeDictionary = &dict; }
  void TearDown() override { QVYRff::nodeDictionary = nullptr; }
  QVYRffOTFNodeDict dict;
};

// The variable exists so that the registration runs during static initialisation, before the tests
// start. GoogleTest takes ownership of the environment.
auto* const environment = ::testing::AddGlobalTestEnvironment(new quilltest::ApplicationEnvironment);

}  // namespace

TEST(GsubSubstitution, TextViewAgainstFontTools) {
  for (const FontCase& c : fonts) {
    SCOPED_TRACE(c.font);
    Doc doc(c.font);
    // The oracle wants a face number, so the -1 that marks a single font becomes 0 here, while
    // Doc::lookup still receives -1.
    const std::vector<Lookup> all = lookups(c.font, c.fontIndex < 0 ? 0 : c.fontIndex);
    ASSERT_FALSE(all.empty());
    // One view serves the font's lookups in turn, so the checks also catch state that setLookup
    // carries over from the lookup before.
    OTFGSUBDisplay4 view;
    for (const Lookup& l : all) {
      SCOPED_TRACE("lookup " + std::to_string(l.index));
      QVYRffList* lookup = doc.lookup(l.index, c.fontIndex);
      ASSERT_NE(lookup, nullptr);
      view.setLookup(lookup);
      ASSERT_TRUE(view.canShowLookup());
      EXPECT_FALSE(view.isHidden());
      EXPECT_EQ(view.lookupType, l.type);
      ASSERT_EQ(view.substitutions.size(), l.entries.size());
      const int n = int(l.entries.size());
      EXPECT_EQ(view.m_text_scroll->maximum(), n - 1);
      EXPECT_EQ(view.m_text_scroll->isEnabled(), n > 1);
      for (int p : positions(l)) {
        const Entry& e = l.entries[size_t(p)];
        // Drives the view through its scroll bar, as a user would. A bar set to the value it
        // already has emits no signal, so at such a position the checks see what setLookup itself
        // put on show.
        view.m_text_scroll->setValue(p);
        ASSERT_EQ(view.currentSubstitution, p);
        EXPECT_EQ(view.substitutions[size_t(p)], std::make_pair(uint32_t(e.subtable), uint32_t(e.row))) << p;
        EXPECT_EQ(drawnRow(view, 0, view.inputColor), e.input) << p;
        EXPECT_EQ(drawnRow(view, 1, view.outputColor), e.output) << p;
        EXPECT_TRUE(view.m_subtitle_label->text().startsWith(QString("(%1,%2) ").arg(e.subtable).arg(e.row)))
            << p << " " << view.m_subtitle_label->text().toStdString();
      }
    }
  }
}

TEST(GsubSubstitution, DejaVuLigaturesAgainstHbShape) {
  Doc doc(dejavu);
  OTFGSUBDisplay4 view;
  int checked = 0;
  for (const std::string& line : oracle({"liga", dejavu})) {
    const auto f = splitFields(line, '|');
    // Lines of another shape are skipped without a word. The count after the loop keeps a changed
    // oracle format from passing as a test that checked nothing.
    if (f.size() != 5 || f[0] != "H") continue;
    SCOPED_TRACE(line);
    view.setLookup(doc.lookup(std::stoi(f[1])));
    view.setCurrentSubstitution(std::stoi(f[2]));
    ASSERT_EQ(view.m_text_view->columnCount(1), 1);
    const uint32_t green = view.m_text_view->item(1, 0)->glyphId();
    EXPECT_EQ(green, uint32_t(std::stoul(f[3])));
    // The last field is a glyph list, and it has to be the ligature alone. If the components had
    // stayed apart, the list would hold several ids and the comparison would fail.
    EXPECT_EQ(gids(f[4]), std::vector<uint32_t>{green});
    ++checked;
  }
  // Lookups 17, 18 and 19: Arabic lam-alef, the f ligatures, Arabic marks.
  EXPECT_EQ(checked, 30);
}

// The steps share one view and build on each other: the entry, ppem and signal state left by one
// step are the starting point of the next, so their order matters.
TEST(GsubSubstitution, TextViewScrollPpemAndSettings) {
  Doc doc(fixture());
  OTFGSUBDisplay4 view;
  view.m_ppem_spinbox->setValue(160);
  view.resize(600, 440);

  // Two subtables of 3 and 2 entries: 0-4, position 3 is the second's row 0.
  view.setLookup(doc.lookup(0));
  EXPECT_EQ(view.m_title_label->text(), "(0) Single Substitution");
  EXPECT_EQ(view.m_text_scroll->maximum(), 4);
  EXPECT_TRUE(view.m_text_scroll->isEnabled());
  EXPECT_TRUE(view.m_subtitle_label->text().startsWith("(0,0) "));
  // Three steps down the bar from the keyboard.
  for (int i = 0; i < 3; ++i) QTest::keyClick(view.m_text_scroll, Qt::Key_Down);
  EXPECT_EQ(view.m_text_scroll->value(), 3);
  EXPECT_TRUE(view.m_subtitle_label->text().startsWith("(1,0) ")) << view.m_subtitle_label->text().toStdString();
  EXPECT_EQ(view.inputGlyphs, std::vector<uint32_t>{4});
  EXPECT_EQ(view.outputGlyphs, std::vector<uint32_t>{9});

  // Row 1 at lineSpacing x ppem, both rows at the ppem; a new ppem redraws.
  for (int ppem : {160, 320}) {
    // Typed into the spin box.
    view.m_ppem_spinbox->selectAll();
    // The first pass types the ppem already in the box and the second doubles it, so both an
    // unchanged and a changed value are covered.
    QTest::keyClicks(view.m_ppem_spinbox, QString::number(ppem));
    QTest::keyClick(view.m_ppem_spinbox, Qt::Key_Return);
    ASSERT_EQ(view.m_ppem_spinbox->value(), ppem);
    // The rows are a line apart in proportion to the ppem, so row 1 moves down twice as far at 320
    // as at 160.
    EXPECT_NEAR(scenePos(view, 1, 0).y(), view.lineSpacing * ppem, 1e-9) << ppem;
    EXPECT_EQ(scenePos(view, 1, 0).x(), 0);
    EXPECT_EQ(scenePos(view, 0, 0), QPointF(0, 0));
    // The fixture's glyphs advance 500 units in an em of 1000, which makes 80 px at 160 ppem and
    // 160 px at 320.
    for (int row : {0, 1})
      EXPECT_NEAR(view.m_text_view->item(row, 0)->deviceAdvanceWidth(), 500.0 * ppem / 1000, 1e-9) << row;
  }
  EXPECT_GT(view.lineSpacing, 0.5);

  // Choosing the entry on show again draws nothing anew.
  {
    // With its signals blocked the spin box reads 80 while the view has not been told, so the
    // glyphs stay drawn at 320. That difference is what reveals whether the next calls redraw.
    const QSignalBlocker block(view.m_ppem_spinbox);
    view.m_ppem_spinbox->setValue(80);
  }
  view.setCurrentSubstitution(3);
  // Still 500 * 320 / 1000 = 160, the width from before the blocked change, so choosing entry 3
  // again left the drawing alone.
  EXPECT_NEAR(view.m_text_view->item(1, 0)->deviceAdvanceWidth(), 160, 1e-9);
  view.setCurrentSubstitution(4);
  // A different entry is drawn anew and picks up the 80 from the spin box: 500 * 80 / 1000 = 40.
  EXPECT_NEAR(view.m_text_view->item(1, 0)->deviceAdvanceWidth(), 40, 1e-9);
  EXPECT_NEAR(scenePos(view, 1, 0).y(), view.lineSpacing * 80, 1e-9);
  // An index outside the entries shows none.
  view.setCurrentSubstitution(5);
  EXPECT_EQ(view.currentSubstitution, -1);
  EXPECT_EQ(view.m_subtitle_label->text(), "Substitution information not available.");
  EXPECT_EQ(view.m_text_view->columnCount(0), 0);
  EXPECT_EQ(view.m_text_view->columnCount(1), 0);

  // One entry leaves the bar disabled.
  view.setLookup(doc.lookup(1));
  EXPECT_FALSE(view.m_text_scroll->isEnabled());
  EXPECT_EQ(view.m_text_scroll->maximum(), 0);
  EXPECT_EQ(view.inputGlyphs, std::vector<uint32_t>{11});

  // One glyph into three: one red, three green side by side.
  view.m_ppem_spinbox->setValue(100);
  view.setLookup(doc.lookup(3));
  EXPECT_EQ(view.m_title_label->text(), "(3) Multiple Substitution");
  EXPECT_EQ(drawnRow(view, 0, view.inputColor), std::vector<uint32_t>{1});
  EXPECT_EQ(drawnRow(view, 1, view.outputColor), (std::vector<uint32_t>{2, 3, 4}));
  // At 100 ppem an advance is 50 px, so the three glyphs stand at x = 0, 50 and 100 on the same
  // line.
  for (int c = 0; c < 3; ++c) EXPECT_EQ(scenePos(view, 1, c), QPointF(50.0 * c, view.lineSpacing * 100)) << c;
  // Fewer glyphs on the next entry: the rows shrink.
  view.m_text_scroll->setValue(1);
  EXPECT_EQ(drawnRow(view, 1, view.outputColor), (std::vector<uint32_t>{6, 7}));

  // An alternate entry without alternates leaves row 1 empty.
  view.setLookup(doc.lookup(2));
  EXPECT_EQ(drawnRow(view, 1, view.outputColor), (std::vector<uint32_t>{2, 3, 4, 5}));
  view.m_text_scroll->setValue(1);
  EXPECT_EQ(drawnRow(view, 0, view.inputColor), std::vector<uint32_t>{2});
  EXPECT_EQ(view.m_text_view->columnCount(1), 0);

  // A contextual lookup is refused: nothing to show, the view hides.
  view.show();
  view.setLookup(doc.lookup(5));
  EXPECT_FALSE(view.canShowLookup());
  EXPECT_TRUE(view.isHidden());
  EXPECT_TRUE(view.substitutions.empty());
  EXPECT_FALSE(view.m_text_scroll->isEnabled());
  EXPECT_EQ(view.m_text_scroll->value(), 0);
  EXPECT_EQ(view.m_subtitle_label->text(), "Substitution information not available.");
  EXPECT_EQ(view.m_text_view->columnCount(0), 0);
  EXPECT_EQ(view.m_text_view->columnCount(1), 0);

  // The ppem under its own key, not the adjustment views'.
  view.m_ppem_spinbox->setValue(232);
  view.writeSettings();
  EXPECT_EQ(vyrSettings().value("/display/layout/substitution/ppem").toInt(), 232);
  // A new view takes its ppem from the settings when it is constructed. If both kinds of view
  // shared a key, the adjustment view below would start at 232 as well.
  OTFGSUBDisplay4 next;
  EXPECT_EQ(next.m_ppem_spinbox->value(), 232);
  OTFGPOSDisplay3 adjustment;
  EXPECT_NE(adjustment.m_ppem_spinbox->value(), 232);
}

TEST(GsubSubstitution, SubtitleCarriesTheRowInformation) {
  NodeDictionary dictionary;
  dictionary.SetUp();
  Doc doc(dejavu);
  OTFGSUBDisplay4 view;
  view.setLookup(doc.lookup(18));
  view.m_text_scroll->setValue(2);
  auto* list = qobject_cast<QVYRffList*>(doc.doc->findNode("/OTF/GSUB/LookupList#18/SubTable#0/Substitution"));
  ASSERT_NE(list, nullptr);
  // The information is asked for with row 2 selected in the list, matching the scroll position set
  // on the view above.
  ASSERT_TRUE(list->selectRow(2));
  const QString information = QVYRff::nodeInformation(list);
  // The text is already held in a QString, so the dictionary can go before the comparisons.
  dictionary.TearDown();
  EXPECT_FALSE(information.isEmpty());
  EXPECT_EQ(view.m_subtitle_label->text(), "(0,2) " + information);
}

TEST(GsubSubstitution, TwoCellViewOnFixture) {
  Doc doc(fixture());
  OTFGSUBDisplay1 view;
  view.resize(600, 440);

  // Single substitutions: both bars move together, over both subtables.
  view.setLookup(doc.lookup(0));
  EXPECT_TRUE(view.canShowLookup());
  EXPECT_EQ(view.m_title_label->text(), "(0) Single Substitution");
  EXPECT_EQ(view.m_scrollBar1->maximum(), 4);
  EXPECT_EQ(view.m_scrollBar2->maximum(), 4);
  EXPECT_FALSE(view.m_scrollBar2->isHidden());
  EXPECT_EQ(view.m_charGroup1->title(), "replace: (1) 'a'");
  EXPECT_EQ(view.m_charGroup2->title(), "with: (6) 'f'");
  // For single substitutions both bars hold the entry position, so moving either one carries the
  // other along. Position 3 is the first row of the second subtable, glyph 4 to glyph 9.
  view.m_scrollBar1->setValue(3);
  EXPECT_EQ(view.m_scrollBar2->value(), 3);
  EXPECT_EQ(view.m_CharWidget1->glyphId(), 4u);
  EXPECT_EQ(view.m_CharWidget2->glyphId(), 9u);
  view.m_scrollBar2->setValue(1);
  EXPECT_EQ(view.m_scrollBar1->value(), 1);
  EXPECT_EQ(view.m_charGroup1->title(), "replace: (2) 'b'");
  EXPECT_EQ(view.m_charGroup2->title(), "with: (7) 'g'");
  // A slot call past the bars' range shows the last entry.
  view.setGID2Index(99);
  EXPECT_EQ(view.m_scrollBar1->value(), 4);
  EXPECT_EQ(view.m_CharWidget2->glyphId(), 10u);
  // The low end is clamped too, to entry 0. Calling one cell's slot and reading the other cell's
  // bar shows that the two stay in step.
  view.setGID1Index(-3);
  EXPECT_EQ(view.m_scrollBar2->value(), 0);
  EXPECT_EQ(view.m_CharWidget1->glyphId(), 1u);

  // Alternates: four variants on bar 2; an empty set hides it.
  view.setLookup(doc.lookup(2));
  EXPECT_EQ(view.m_scrollBar1->maximum(), 1);
  EXPECT_FALSE(view.m_scrollBar2->isHidden());
  EXPECT_EQ(view.m_scrollBar2->maximum(), 3);
  EXPECT_EQ(view.m_charGroup1->title(), "input: (1) 'a'");
  EXPECT_EQ(view.m_charGroup2->title(), "variant 0: (2) 'b'");
  QTest::keyClick(view.m_scrollBar2, Qt::Key_Down);
  QTest::keyClick(view.m_scrollBar2, Qt::Key_Down);
  EXPECT_EQ(view.m_charGroup2->title(), "variant 2: (4) 'd'");
  // Here the second bar walks the variants of one entry, so moving it must leave the entry bar
  // where it is.
  EXPECT_EQ(view.m_scrollBar1->value(), 0);
  view.m_scrollBar1->setValue(1);
  EXPECT_TRUE(view.m_scrollBar2->isHidden());
  EXPECT_EQ(view.m_scrollBar2->maximum(), 0);
  EXPECT_EQ(view.m_charGroup1->title(), "input: (2) 'b'");
  EXPECT_EQ(view.m_charGroup2->title(), "no variant available");
  EXPECT_EQ(view.m_CharWidget2->glyphId(), QVYRff::noindex);

  // Multiple: the sequence on bar 2.
  view.setLookup(doc.lookup(3));
  EXPECT_EQ(view.m_scrollBar2->maximum(), 2);
  view.m_scrollBar2->setValue(1);
  EXPECT_EQ(view.m_charGroup2->title(), "output 1: (3) 'c'");

  // Ligatures: the ligature on the left, its components on the right.
  view.setLookup(doc.lookup(4));
  EXPECT_EQ(view.m_charGroup1->title(), "ligature: (10) 'j'");
  EXPECT_EQ(view.m_charGroup2->title(), "component 0: (6) 'f'");
  EXPECT_EQ(view.m_scrollBar2->maximum(), 2);
  view.m_scrollBar2->setValue(2);
  EXPECT_EQ(view.m_charGroup2->title(), "component 2: (9) 'i'");
  // Choosing another ligature takes the second bar from 2 back to 0 and gives it the new range, 0
  // to 1 for two components.
  view.m_scrollBar1->setValue(1);
  EXPECT_EQ(view.m_scrollBar2->value(), 0);
  EXPECT_EQ(view.m_scrollBar2->maximum(), 1);
  EXPECT_EQ(view.m_charGroup1->title(), "ligature: (11) 'k'");

  // A contextual lookup hides the view and empties both titles.
  view.show();
  view.setLookup(doc.lookup(5));
  EXPECT_FALSE(view.canShowLookup());
  EXPECT_TRUE(view.isHidden());
  EXPECT_EQ(view.m_scrollBar1->maximum(), 0);
  EXPECT_EQ(view.m_scrollBar2->maximum(), 0);
  EXPECT_EQ(view.m_charGroup1->title(), "");
  EXPECT_EQ(view.m_charGroup2->title(), "");
  EXPECT_EQ(view.substitutionCount(), 0);
}

TEST(GsubSubstitution, TwoCellViewAgainstFontTools) {
  for (const FontCase& c : fonts) {
    SCOPED_TRACE(c.font);
    Doc doc(c.font);
    const std::vector<Lookup> all = lookups(c.font, c.fontIndex < 0 ? 0 : c.fontIndex);
    OTFGSUBDisplay1 view;
    for (const Lookup& l : all) {
      SCOPED_TRACE("lookup " + std::to_string(l.index));
      view.setLookup(doc.lookup(l.index, c.fontIndex));
      ASSERT_TRUE(view.canShowLookup());
      const int n = int(l.entries.size());
      // The left bar counts from 0 across the subtables, so its maximum is one less than the
      // number of entries.
      EXPECT_EQ(view.m_scrollBar1->maximum() + 1, n);
      for (int p : positions(l)) {
        const Entry& e = l.entries[size_t(p)];
        view.m_scrollBar1->setValue(p);
        // The left cell: the replaced glyph, or the ligature.
        const uint32_t left = l.type == 4 ? e.output[0] : e.input[0];
        EXPECT_EQ(view.m_CharWidget1->glyphId(), left) << p;
        // The right cell steps through the output (a ligature's components).
        const std::vector<uint32_t>& right = l.type == 4 ? e.input : e.output;
        // In a single substitution the right bar follows the entries, not the outputs of one
        // entry, so the range checks further down do not apply.
        if (l.type == 1) {
          EXPECT_EQ(view.m_scrollBar2->value(), p);
          EXPECT_EQ(view.m_CharWidget2->glyphId(), right[0]) << p;
          continue;
        }
        EXPECT_EQ(view.m_scrollBar2->isHidden(), right.empty()) << p;
        // The bar's range ends at the last glyph, so three glyphs give 2. An empty list gives 0
        // instead of -1.
        EXPECT_EQ(view.m_scrollBar2->maximum(), std::max(0, int(right.size()) - 1)) << p;
        const int last = int(right.size()) - 1;
        for (int k : {0, last}) {
          if (k < 0) continue;
          view.m_scrollBar2->setValue(k);
          EXPECT_EQ(view.m_CharWidget2->glyphId(), right[size_t(k)]) << p << " " << k;
        }
      }
    }
  }
}

// Writes pictures of both views to the output directory for a person to look at. The automatic
// check covers the text view alone, by counting coloured pixels.
TEST(GsubSubstitution, Grabs) {
  struct Grab {
    const char* font;
    int lookup, entry;
    const char* name;
  };
  // DejaVuSans' f_f_l ligature, FreeSerif's decomposition of its f_f_i.
  const Grab grabs[] = {{dejavu, 18, 0, "DejaVuSans-ffl"}, {freeSerif, 60, 3, "FreeSerif-multiple"}};
  NodeDictionary dictionary;
  dictionary.SetUp();
  for (const Grab& g : grabs) {
    SCOPED_TRACE(g.name);
    Doc doc(g.font);
    OTFGSUBDisplay4 text;
    text.m_ppem_spinbox->setValue(100);
    text.resize(700, 500);
    text.setLookup(doc.lookup(g.lookup));
    text.m_text_scroll->setValue(g.entry);
    text.show();
    // Lets the pending show and layout events run, so the picture has the final sizes.
    QCoreApplication::processEvents();
    const QImage image = text.grab().toImage();
    image.save(QString::fromStdString(quilltest::outputDir() + "/OTFGSUBDisplay4-" + g.name + ".png"));
    // Red and green ink on the view.
    int red = 0, green = 0;
    // Grabs the viewport alone, so coloured pixels elsewhere in the window do not count.
    const QImage view = text.m_text_view->viewport()->grab().toImage();
    for (int y = 0; y < view.height(); ++y)
      for (int x = 0; x < view.width(); ++x) {
        const QColor p = view.pixelColor(x, y);
        // Each comparison adds 0 or 1. White fails both tests because its other channels are high,
        // and so does a pale edge pixel such as (255, 128, 128), which leaves the solid parts of
        // the glyphs to be counted.
        red += p.red() > 200 && p.green() < 120 && p.blue() < 120;
        green += p.green() > 90 && p.red() < 120 && p.blue() < 120;
      }
    EXPECT_GT(red, 200);
    EXPECT_GT(green, 200);

    OTFGSUBDisplay1 cells;
    cells.resize(700, 500);
    cells.setLookup(doc.lookup(g.lookup));
    cells.m_scrollBar1->setValue(g.entry);
    // Moves the right cell to its second glyph, so the picture shows a component or output other
    // than the first.
    cells.m_scrollBar2->setValue(1);
    cells.show();
    QCoreApplication::processEvents();
    cells.grab().save(QString::fromStdString(quilltest::outputDir() + "/OTFGSUBDisplay1-" + g.name + ".png"));
  }
  // The views are local to the loop body and already destroyed here, so none of them outlives the
  // dictionary.
  dictionary.TearDown();
}

}  // namespace gsubdisplay_test
