// The contextual lookup view on real fonts and a feaLib fixture: contexts,
// subtitles and the glyphs of each position against fontTools, row 1 against
// the lookup preview engine, the redraws of the combos and the ppem, and
// grabs of the view.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "document/otf.h"
#include "fontlib/layoutapply.h"
#include "glyphmodel/characterscene.h"
#include "glyphmodel/textview.h"
#include "nodes/application.h"
#include "nodes/ffdisplay.h"
#include "nodes/list.h"
#include "nodes/settings.h"
#include "nodes/xnode.h"
#include "tests/nodes/apptesting.h"
#include "tests/support/testsupport.h"
#include "tests/viewers/viewertesting.h"
#include "viewers/contextdisplay.h"
#include "viewers/lookuppreview.h"

namespace contextdisplay_test {

namespace {

// Drives the contextual lookup view with lookups from installed fonts and script-built ones, then
// compares what it shows with expectations from outside it. A Doc opens the font and hands a
// lookup row to setLookup; the scroll bar, combos or ppem box then change the state, and row,
// comboGlyphs and labels read the widgets back. Expected values come from a script's text output
// parsed into OracleContext, from engineRow running the lookup records itself, or from literals.
// The view must be given its lookup before anything is read, and engineRow needs row 0 to show the
// wanted input already.
auto* const environment = ::testing::AddGlobalTestEnvironment(new quilltest::ApplicationEnvironment);

const char* const dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const liberation = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
const char* const freeSerif = "/usr/share/fonts/opentype/freefont/FreeSerif.otf";

std::vector<std::string> oracle(const std::vector<std::string>& args) {
  return quilltest::viewerOracle("context_oracle.py", args);
}

// fontTools' contexts of a lookup.
struct OracleContext {
  // The three numbers are filled from a context's header line; glyphs has an entry only for a
  // sequence with at least one position, so readers must allow for a missing key.
  int subtable = 0, format = 0, classRule = -1;
  // Per sequence ('b', 'i', 'l'), per position, the sorted GIDs.
  std::map<char, std::vector<std::vector<uint32_t>>> glyphs;
};

// Parses lines split at '|'. An X line opens a context from fields 2 to 4; a G line names context,
// sequence, position and GIDs, so "G|0|i|1|5 9" puts {5, 9} in out[0].glyphs['i'][1]. Contexts are
// numbered by the order of their X lines, so an X line has to come before its G lines or the index
// runs past the end.
std::vector<OracleContext> oracleContexts(const std::string& font, const char* table, int lookup) {
  std::vector<OracleContext> out;
  for (const std::string& line : oracle({"contexts", font, table, std::to_string(lookup)})) {
    const QStringList f = QString::fromStdString(line).split('|');
    if (f[0] == "X") {
      OracleContext c;
      c.subtable = f[2].toInt();
      c.format = f[3].toInt();
      c.classRule = f[4].toInt();
      out.push_back(c);
    } else if (f[0] == "G") {
      auto& positions = out[size_t(f[1].toInt())].glyphs[f[2].at(0).toLatin1()];
      // Growing to position + 1 makes back() the position just named. This needs positions in
      // ascending order, since a lower one would shrink the vector and drop later entries.
      positions.resize(size_t(f[3].toInt()) + 1);
      // SkipEmptyParts keeps a position without glyphs empty; otherwise the empty field would
      // split into one empty string and be read as GID 0.
      for (const QString& g : f[4].split(' ', Qt::SkipEmptyParts)) positions.back().push_back(g.toUInt());
    }
  }
  return out;
}

const std::string& fixture() { return quilltest::oracleFont("context_oracle.py", {"fixture"}, "context.ttf"); }

// Owns the open document. The tests declare it before their view, so the view is destroyed while
// the document still exists.
struct Doc {
  std::unique_ptr<QVYRffOTF> doc;
  explicit Doc(const std::string& font) {
    // A constructor cannot use googletest's fatal assertions, so a missing font is recorded as a
    // failure and construction goes on.
    if (!QFile::exists(QString::fromStdString(font))) ADD_FAILURE() << "missing font " << font;
    doc = std::make_unique<QVYRffOTF>(QString::fromStdString(font), 1);
  }
  QVYRffList* lookup(const char* table, int index) {
    return quilltest::lookupRow(*doc, quilltest::lookupListPath(table), index);
  }
};

// The program's messages: table conversion notes left out, the notes on
// contextual rules kept.
struct MessageLog : quilltest::MessageLog {
  MessageLog() : quilltest::MessageLog("contextual") {}
};

// What a cell of the text view shows.
struct Cell {
  uint32_t gid;
  int xPlacement, yPlacement, xAdvance, yAdvance;
  QColor color;
  // The colour takes part in equality, so comparing two rows also checks which glyphs are marked
  // as context, input, applied or failed.
  bool operator==(const Cell& o) const {
    return gid == o.gid && xPlacement == o.xPlacement && yPlacement == o.yPlacement && xAdvance == o.xAdvance &&
           yAdvance == o.yAdvance && color == o.color;
  }
};
// googletest picks this up to print both rows when a comparison fails, instead of dumping the raw
// bytes of each cell. HexArgb keeps the alpha in the printed colour.
std::ostream& operator<<(std::ostream& out, const Cell& c) {
  return out << "{" << c.gid << " " << c.xPlacement << " " << c.yPlacement << " " << c.xAdvance << " " << c.yAdvance
             << " " << c.color.name(QColor::HexArgb).toStdString() << "}";
}

// Reads a row back from the scene items, not from the view's own data, so it tests what was really
// laid out. Items are cast without a check and must be QVYRffCharacter; a row without columns
// gives an empty vector.
std::vector<Cell> row(OTFContextualDisplay& view, int r) {
  std::vector<Cell> cells;
  QVYRffTextView* text = view.m_text_view;
  for (int c = 0; c < text->columnCount(r); ++c) {
    auto* ch = static_cast<QVYRffCharacter*>(text->item(r, c));
    // The offsets are read back from the side bearings they move.
    const double dx = ch->leftSideBearing() - ch->lsbValue();
    // Scene y grows downwards and font y upwards, hence the change of sign.
    const double dy = -ch->baseLineY();
    // Moving a glyph right by dx takes dx from its right bearing, so it is added back to get the
    // advance. With a placement of 30 and an advance change of 50, the left bearing grows by 30
    // and the right by 20, and 20 + 30 gives 50.
    const double ax = ch->rightSideBearing() - ch->rsbValue() + dx;
    const double ay = ch->bottomSideBearing() - ch->bsbValue() - dy;
    // The differences are doubles, so they are rounded to the nearest unit; a plain cast would
    // turn 49.999 into 49.
    cells.push_back({ch->glyphId(), int(std::lround(dx)), int(std::lround(dy)), int(std::lround(ax)),
                     int(std::lround(ay)), ch->imageColor()});
  }
  return cells;
}

std::vector<uint32_t> gids(const std::vector<Cell>& cells) {
  std::vector<uint32_t> out;
  for (const Cell& c : cells) out.push_back(c.gid);
  return out;
}

// Looks the combo up by object name and returns null past the last one, which is how the loops
// over positions end.
QVYRIDComboBox* combo(QGroupBox* group, int position) {
  return group->findChild<QVYRIDComboBox*>(QStringLiteral("combo%1").arg(position));
}

// The glyphs of the visible combos of a group, sorted per position.
std::vector<std::vector<uint32_t>> comboGlyphs(QGroupBox* group) {
  std::vector<std::vector<uint32_t>> out;
  for (int p = 0; QVYRIDComboBox* box = combo(group, p); ++p) {
    // Combos that exist but are hidden do not count as positions. isHidden reads the widget's own
    // flag; isVisible would be false for every combo as long as the view itself has not been
    // shown, and several checks run before that.
    if (box->isHidden()) break;
    std::vector<uint32_t> glyphs;
    for (int i = 0; i < box->count(); ++i) glyphs.push_back(box->itemData(i, Qt::UserRole).toUInt());
    // The oracle's lists are in GID order, so sorting makes the comparison independent of the
    // order of the combo's entries.
    std::sort(glyphs.begin(), glyphs.end());
    out.push_back(glyphs);
  }
  return out;
}

// Returns the texts in the order of the object names label0, label1 and so on, which need not be
// the numbers shown. A hidden label is skipped and the search goes on, whereas comboGlyphs stops
// at the first hidden combo.
QStringList labels(QGroupBox* group) {
  QStringList out;
  for (int p = 0; QLabel* label = group->findChild<QLabel*>(QStringLiteral("label%1").arg(p)); ++p)
    if (!label->isHidden()) out << label->text();
  return out;
}

// The engine's result for row 0's input glyphs, drawn as row 1 must be.
std::vector<Cell> engineRow(OTFContextualDisplay& view, bool* ok) {
  const std::vector<Cell> row0 = row(view, 0);
  // Row 0 is laid out as backtrack, input, lookahead, so b is the column of the first input glyph
  // and b + n that of the first lookahead glyph. In the fixture b is 2 and n is 1: column 2 is the
  // input and column 3 starts the lookahead.
  const size_t b = view.backtrackGlyphs.size(), n = view.inputGlyphs.size();
  GlyphBuffer* buffer = GlyphBufferNew();
  GlyphBufferSetLength(buffer, uint32_t(n));
  // Only the input glyphs go into the buffer, so the lookup records act on them alone; the context
  // on both sides is copied from row 0 unchanged.
  for (size_t i = 0; i < n; ++i) GlyphBufferSetGid(buffer, int32_t(i), int32_t(row0[b + i].gid));
  *ok = ApplyLookupRecordArray(view.lookupRef, view.lookupRecordsRef, buffer, 0);
  std::vector<Cell> out(row0.begin(), row0.begin() + long(b));
  // The length is read again after the records are applied, because a substitution can change it:
  // a -> b c d turns one glyph into three.
  for (uint32_t i = 0; i < GlyphBufferLength(buffer); ++i) {
    int16_t xp = 0, yp = 0, xa = 0, ya = 0;
    GlyphBufferGetPosition(buffer, int32_t(i), &xp, &yp, &xa, &ya);
    out.push_back(
        {uint32_t(GlyphBufferGetGid(buffer, int32_t(i))), xp, yp, xa, ya, *ok ? view.appliedColor : view.failedColor});
  }
  GlyphBufferDelete(&buffer);
  // The lookahead is found by its column in row 0, not in out, whose length may differ by now.
  for (size_t i = b + n; i < row0.size(); ++i) out.push_back(row0[i]);
  return out;
}

// Saves a picture that no test compares. Events are processed first so that the resize and pending
// layout take effect before the picture is taken. The view stays shown afterwards.
void grab(OTFContextualDisplay& view, const std::string& name) {
  view.resize(900, 640);
  view.show();
  QCoreApplication::processEvents();
  view.grab().save(QString::fromStdString(quilltest::outputDir() + "/OTFContextualDisplay-" + name + ".png"));
}

// ---- contexts and glyphs against fontTools ----

TEST(ContextualDisplay, ClassRulesOfDejaVuSansAsFontToolsReadsThem) {
  Doc doc(dejavu);
  // One view serves all four lookups, so combos, labels or cells left over from an earlier lookup
  // would make a later comparison fail.
  OTFContextualDisplay view;
  for (int lookup = 1; lookup <= 4; ++lookup) {
    SCOPED_TRACE("lookup " + std::to_string(lookup));
    const std::vector<OracleContext> expected = oracleContexts(dejavu, "GSUB", lookup);
    view.setLookup(doc.lookup("GSUB", lookup));
    EXPECT_EQ(view.m_title_label->text(), QStringLiteral("(%1) Chaining Contextual Substitution").arg(lookup));
    // Fatal, because the loop below indexes by context and would otherwise compare contexts that
    // do not match.
    ASSERT_EQ(view.contexts.size(), expected.size());
    // The scroll bar selects the context by index: three contexts give the range 0 to 2, while a
    // single one gives 0 to 0 and a disabled bar.
    EXPECT_EQ(view.m_text_scroll->maximum(), int(expected.size()) - 1);
    EXPECT_EQ(view.m_text_scroll->isEnabled(), expected.size() > 1);
    for (size_t n = 0; n < expected.size(); ++n) {
      SCOPED_TRACE("context " + std::to_string(n));
      const OracleContext& e = expected[n];
      // A scroll bar emits nothing when the value does not change. If it already stands at 0,
      // context 0 must have been selected by setLookup itself, which the next check confirms.
      view.m_text_scroll->setValue(int(n));
      ASSERT_EQ(view.currentContext, int(n));
      EXPECT_EQ(view.m_subtitle_label->text(),
                QStringLiteral("SubTable#%1, SubstFormat 2 (glyph class based), ClassRules#%2.")
                    .arg(e.subtable)
                    .arg(e.classRule));
      // e is const and a sequence without positions has no key, so a missing one is returned as an
      // empty vector; that equals what comboGlyphs gives when no combo is visible.
      const auto at = [&](char k) {
        auto it = e.glyphs.find(k);
        return it == e.glyphs.end() ? std::vector<std::vector<uint32_t>>() : it->second;
      };
      EXPECT_EQ(comboGlyphs(view.m_backtrack_groupbox), at('b'));
      EXPECT_EQ(comboGlyphs(view.m_input_groupbox), at('i'));
      EXPECT_EQ(comboGlyphs(view.m_lookahead_groupbox), at('l'));
      EXPECT_EQ(view.m_backtrack_groupbox->isHidden(), at('b').empty());
      EXPECT_EQ(view.m_lookahead_groupbox->isHidden(), at('l').empty());
      // Backtrack labels count down to the input.
      QStringList down;
      for (int p = int(at('b').size()) - 1; p >= 0; --p) down << QString::number(p);
      EXPECT_EQ(labels(view.m_backtrack_groupbox), down);
      // Row 0 starts every position at the first glyph of its combo.
      std::vector<uint32_t> first;
      // The groups are walked in the order row 0 is laid out, and a hidden group adds nothing.
      // Entry 0 is first in the combo's own order, which need not be the lowest GID.
      for (QGroupBox* group : {view.m_backtrack_groupbox, view.m_input_groupbox, view.m_lookahead_groupbox})
        for (int p = 0; !group->isHidden() && combo(group, p) && !combo(group, p)->isHidden(); ++p)
          first.push_back(combo(group, p)->itemData(0, Qt::UserRole).toUInt());
      EXPECT_EQ(gids(row(view, 0)), first);
    }
  }
  // The subtitle the issue names, at position 1 of the first lookup.
  view.setLookup(doc.lookup("GSUB", 1));
  view.m_text_scroll->setValue(1);
  EXPECT_EQ(view.m_subtitle_label->text(), "SubTable#0, SubstFormat 2 (glyph class based), ClassRules#1.");
  grab(view, "DejaVuSans-GSUB1");
}

TEST(ContextualDisplay, GlyphBasedAndPlainContextualLookupsOfFreeSerif) {
  Doc doc(freeSerif);
  MessageLog log;
  OTFContextualDisplay view;
  const QString note = "[NOTE] Glyph based (chaining) contextual lookup not yet supported.";

  // Format 1 only: the note, no context, nothing to show. (The subtable
  // nodes add their own warning for the format.)
  log.take();
  // googletest allows one capture of stdout at a time. This one spans both setLookup calls below
  // and its text is thrown away.
  testing::internal::CaptureStdout();
  view.setLookup(doc.lookup("GSUB", 8));
  // The filter drops messages without the word, and comparing with a one-element list also demands
  // that the note appears exactly once.
  EXPECT_EQ(log.take().filter("contextual"), QStringList{note});
  EXPECT_TRUE(view.contexts.empty());
  // -1 is the index when there is no context to select.
  EXPECT_EQ(view.currentContext, -1);
  EXPECT_EQ(view.m_subtitle_label->text(), "Subtable information not available.");
  for (QGroupBox* group : {view.m_backtrack_groupbox, view.m_input_groupbox, view.m_lookahead_groupbox})
    EXPECT_TRUE(group->isHidden());
  EXPECT_EQ(view.m_text_view->columnCount(0), 0);
  EXPECT_EQ(view.m_text_view->columnCount(1), 0);
  EXPECT_FALSE(view.m_text_scroll->isEnabled());

  // A glyph-based subtable among class-based ones is left out, with the note.
  const std::vector<OracleContext> mixed = oracleContexts(freeSerif, "GSUB", 17);
  view.setLookup(doc.lookup("GSUB", 17));
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(log.take().filter("contextual"), QStringList{note});
  ASSERT_EQ(view.contexts.size(), mixed.size());
  for (size_t n = 0; n < mixed.size(); ++n) {
    // Subtable and rule are compared by number, since a matching count alone would not show that
    // the right subtable was left out.
    EXPECT_EQ(view.contexts[n].subtable, mixed[n].subtable);
    EXPECT_EQ(view.contexts[n].classRule, mixed[n].classRule);
    EXPECT_EQ(view.contexts[n].kind, OTFContextualDisplay::ClassBased);
  }

  // A contextual (not chaining) class rule: input only.
  const std::vector<OracleContext> plain = oracleContexts(freeSerif, "GSUB", 132);
  view.setLookup(doc.lookup("GSUB", 132));
  EXPECT_EQ(view.m_title_label->text(), "(132) Contextual Substitution");
  ASSERT_EQ(view.contexts.size(), plain.size());
  EXPECT_TRUE(view.m_backtrack_groupbox->isHidden());
  EXPECT_TRUE(view.m_lookahead_groupbox->isHidden());
  EXPECT_FALSE(view.m_input_groupbox->isHidden());
  EXPECT_TRUE(view.backtrackRef.isNull());
  EXPECT_TRUE(view.lookaheadRef.isNull());
  EXPECT_EQ(comboGlyphs(view.m_input_groupbox), plain[0].glyphs.at('i'));
  // With neither backtrack nor lookahead, row 0 is exactly as wide as the input.
  EXPECT_EQ(view.m_text_view->columnCount(0), int(plain[0].glyphs.at('i').size()));
}

// ---- row 1 against the preview engine ----

TEST(ContextualDisplay, CoverageRulesOfLiberationSansShowTheEnginesResult) {
  Doc doc(liberation);
  MessageLog log;
  OTFContextualDisplay view;
  const struct {
    const char* table;
    int lookup;
  } cases[] = {{"GSUB", 2}, {"GPOS", 2}, {"GPOS", 7}, {"GPOS", 15}};
  // Counted so that the end of the test can demand both outcomes and some moved glyphs; without
  // this, data that never exercised them would pass unnoticed.
  int applied = 0, failed = 0, moved = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.table) + " " + std::to_string(c.lookup));
    const std::vector<OracleContext> expected = oracleContexts(liberation, c.table, c.lookup);
    view.setLookup(doc.lookup(c.table, c.lookup));
    ASSERT_EQ(view.contexts.size(), expected.size());
    const QString format = std::string(c.table) == "GSUB" ? "SubstFormat" : "PosFormat";
    for (size_t n = 0; n < expected.size(); ++n) {
      SCOPED_TRACE("context " + std::to_string(n));
      view.m_text_scroll->setValue(int(n));
      // A coverage-based subtable holds a single rule, so context n is also subtable n and the
      // subtitle names no class rule.
      EXPECT_EQ(view.m_subtitle_label->text(),
                QStringLiteral("SubTable#%1, %2 3 (glyph coverage based).").arg(n).arg(format));
      const auto& e = expected[n].glyphs;
      EXPECT_EQ(comboGlyphs(view.m_backtrack_groupbox), e.count('b') ? e.at('b') : decltype(e.at('b')){});
      EXPECT_EQ(comboGlyphs(view.m_input_groupbox), e.at('i'));
      // Each input choice of the first position, drawn as the engine makes it.
      QVYRIDComboBox* input = combo(view.m_input_groupbox, 0);
      for (int k = 0; k < std::min(input->count(), 3); ++k) {
        // The first choice is already on display. For later ones the signal must come before
        // engineRow, which takes its input glyphs from row 0.
        if (k) emit input->highlighted(0, k);
        // Drops the messages of the redraw just caused, so that the next take holds those of
        // engineRow's own run alone. The redraw by selectInputGlyph is then logged separately and
        // must produce the same list.
        log.take();
        bool ok = false;
        const std::vector<Cell> expectedRow = engineRow(view, &ok);
        const QStringList engineMessages = log.take();
        view.selectInputGlyph(0, k);
        EXPECT_EQ(row(view, 1), expectedRow) << k;
        EXPECT_EQ(log.take(), engineMessages);
        (ok ? applied : failed)++;
        // Adds one per cell with an offset, however many of its values differ from zero.
        for (const Cell& cell : expectedRow) moved += cell.xPlacement || cell.yPlacement || cell.xAdvance;
        if (!ok) {
          // A failed application must leave a message, not just the failure colour.
          EXPECT_FALSE(engineMessages.isEmpty());
        }
      }
    }
  }
  // Both colours were seen: GPOS 7 calls a mark attachment the engine
  // does not apply.
  EXPECT_GT(applied, 0);
  EXPECT_GT(failed, 0);
  // Positioned glyphs were compared with their offsets.
  EXPECT_GT(moved, 0);
  view.setLookup(doc.lookup("GSUB", 2));
  grab(view, "LiberationSans-GSUB2");
  view.setLookup(doc.lookup("GPOS", 15));
  view.m_text_scroll->setValue(2);
  grab(view, "LiberationSans-GPOS15");
}

// ---- the fixture: a rule that makes three glyphs of one ----

enum { a = 1, b = 2, c = 3, d = 4, e = 5, f = 6, g = 7, x = 8, y = 9, z = 10 };

TEST(ContextualDisplay, ResultRowFollowsTheInputAndThePpemResetsIt) {
  Doc doc(fixture());
  MessageLog log;
  OTFContextualDisplay view;
  // The size is fixed before the lookup is set because the distances checked below depend on it.
  view.m_ppem_spinbox->setValue(100);
  view.setLookup(doc.lookup("GSUB", 2));
  ASSERT_EQ(view.contexts.size(), 1u);
  EXPECT_EQ(view.m_subtitle_label->text(), "SubTable#0, SubstFormat 2 (glyph class based), ClassRules#0.");
  EXPECT_EQ(labels(view.m_backtrack_groupbox), QStringList({"1", "0"}));
  EXPECT_EQ(labels(view.m_lookahead_groupbox), QStringList({"0", "1"}));
  const QColor black = view.contextColor, red = view.inputColor, green = view.appliedColor;

  // [x y] z [a e]' [b c] d, with a -> b c d.
  EXPECT_EQ(row(view, 0), std::vector<Cell>({{x, 0, 0, 0, 0, black},
                                             {z, 0, 0, 0, 0, black},
                                             {a, 0, 0, 0, 0, red},
                                             {b, 0, 0, 0, 0, black},
                                             {d, 0, 0, 0, 0, black}}));
  EXPECT_EQ(row(view, 1), std::vector<Cell>({{x, 0, 0, 0, 0, black},
                                             {z, 0, 0, 0, 0, black},
                                             {b, 0, 0, 0, 0, green},
                                             {c, 0, 0, 0, 0, green},
                                             {d, 0, 0, 0, 0, green},
                                             {b, 0, 0, 0, 0, black},
                                             {d, 0, 0, 0, 0, black}}));
  // The lookahead stands two advances (500 units at 100 ppem) further right
  // on row 1, which lies one line below row 0.
  QVYRffTextView* text = view.m_text_view;
  // Both items are the first lookahead glyph: column 3 on row 0, and column 5 on row 1, where
  // three glyphs replace one. Each extra glyph adds 500 * 100 / 1000 = 50.
  EXPECT_NEAR(text->item(1, 5)->scenePos().x() - text->item(0, 3)->scenePos().x(), 2 * 50.0, 0.01);
  EXPECT_NEAR(text->item(1, 0)->scenePos().y() - text->item(0, 0)->scenePos().y(), view.lineSpacing * 100, 0.01);

  // Backtrack and lookahead choices go to both rows.
  view.show();
  for (QGroupBox* group : {view.m_backtrack_groupbox, view.m_lookahead_groupbox}) {
    QVYRIDComboBox* box = combo(group, 0);
    box->showPopup();
    // The keys go to the popup's list, not to the combo: Down moves to entry 1, and Return takes
    // it and changes currentIndex.
    QTest::keyClick(box->view(), Qt::Key_Down);
    QTest::keyClick(box->view(), Qt::Key_Return);
    EXPECT_EQ(box->currentIndex(), 1);
  }
  EXPECT_EQ(gids(row(view, 0)), std::vector<uint32_t>({y, z, a, c, d}));
  // The lookahead choice lands in column 3 on row 0 but in column 5 here, after the three glyphs
  // made from the unchanged input a.
  EXPECT_EQ(gids(row(view, 1)), std::vector<uint32_t>({y, z, b, c, d, c, d}));

  // Highlighting e (-> f g) redraws row 1 at once: the backtrack stays, the
  // lookahead starts again at its first glyphs.
  // (The user opens the input list and moves down one entry.)
  QVYRIDComboBox* input = combo(view.m_input_groupbox, 0);
  input->showPopup();
  // No Return follows, so the highlight alone has to cause the redraw.
  QTest::keyClick(input->view(), Qt::Key_Down);
  // Row 0 keeps the lookahead glyph c chosen earlier, while row 1 below goes back to b, so the two
  // rows differ in their lookahead at this point.
  EXPECT_EQ(gids(row(view, 0)), std::vector<uint32_t>({y, z, e, c, d}));
  EXPECT_EQ(row(view, 1), std::vector<Cell>({{y, 0, 0, 0, 0, black},
                                             {z, 0, 0, 0, 0, black},
                                             {f, 0, 0, 0, 0, green},
                                             {g, 0, 0, 0, 0, green},
                                             {b, 0, 0, 0, 0, black},
                                             {d, 0, 0, 0, 0, black}}));
  EXPECT_TRUE(log.take().isEmpty());
  input->hidePopup();
  grab(view, "fixture-multiple");

  // A ppem change redraws at the new size from the first glyphs, and the
  // combos show them again.
  const double before = text->item(0, 1)->scenePos().x();
  view.m_ppem_spinbox->setValue(200);
  EXPECT_EQ(gids(row(view, 0)), std::vector<uint32_t>({x, z, a, b, d}));
  EXPECT_EQ(gids(row(view, 1)), std::vector<uint32_t>({x, z, b, c, d, b, d}));
  // Doubling the ppem doubles the distance from scene x 0, for instance from 50 to 100. A fixed
  // left margin would break this.
  EXPECT_NEAR(text->item(0, 1)->scenePos().x(), 2 * before, 0.01);
  // Backtrack and lookahead stood at entry 1, so for them this shows a real reset; the input popup
  // was closed without a choice.
  for (QGroupBox* group : {view.m_backtrack_groupbox, view.m_input_groupbox, view.m_lookahead_groupbox})
    EXPECT_EQ(combo(group, 0)->currentIndex(), 0);

  // A rule calling an alternate substitution: the input unchanged, in red,
  // with the engine's warnings.
  view.setLookup(doc.lookup("GSUB", 3));
  EXPECT_EQ(row(view, 1),
            std::vector<Cell>({{x, 0, 0, 0, 0, black}, {a, 0, 0, 0, 0, view.failedColor}, {y, 0, 0, 0, 0, black}}));
  // The order counts: the engine's reason comes first, then the rule that failed because of it.
  EXPECT_EQ(log.take(), QStringList({"[WARNING] Don't know how to apply a substitution lookup of type 3.",
                                     "[WARNING] Failed to apply rule #0 in (chaining) contextual substitution "
                                     "lookup #3, subtable #0."}));
  grab(view, "fixture-alternate");

  // A subtable of a format that does not exist: the warning, no context.
  testing::internal::CaptureStdout();
  view.setLookup(doc.lookup("GSUB", 4));
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(log.take().filter("Context type"),
            QStringList{"[WARNING] Unknown Context type in GSUB Lookup #4 Subtable #0"});
  EXPECT_TRUE(view.contexts.empty());
  EXPECT_EQ(view.m_subtitle_label->text(), "Subtable information not available.");
  // The lookup before this one filled the rows, so the view has to clear them when the new one
  // yields no context.
  EXPECT_EQ(view.m_text_view->columnCount(0), 0);
}

TEST(ContextualDisplay, AcceptsContextualLookupsOnlyAndKeepsItsPpem) {
  Doc doc(fixture());
  OTFContextualDisplay view;
  // OpenType numbers the contextual types 5 and 6 in GSUB but 7 and 8 in GPOS, so the same type
  // number is accepted with one table and refused with the other.
  const struct {
    int table, type;
    bool accepted;
  } cases[] = {{1, 7, true},  {1, 8, true},  {2, 5, true},  {2, 6, true},  {1, 5, false},
               {1, 6, false}, {2, 7, false}, {2, 8, false}, {1, 0, false}, {0, 6, false}};
  for (const auto& t : cases) {
    // The two fields are written directly, with no lookup set, to test the decision alone. The
    // setLookup call after the loop has to replace the last pair.
    view.layoutTable = t.table;
    view.lookupType = t.type;
    EXPECT_EQ(view.canShowLookup(), t.accepted) << t.table << " " << t.type;
  }
  // A multiple substitution is refused: the view hides.
  view.setLookup(doc.lookup("GSUB", 0));
  EXPECT_TRUE(view.subTableRef.isNull());
  EXPECT_TRUE(view.isHidden());
  EXPECT_TRUE(view.contexts.empty());

  {
    // The first view writes its ppem and is gone before the second is built, so the value can
    // reach the second through the settings alone. It also stays there for views created later in
    // the run.
    OTFContextualDisplay first;
    first.m_ppem_spinbox->setValue(240);
    first.writeSettings();
  }
  OTFContextualDisplay second;
  EXPECT_EQ(second.m_ppem_spinbox->value(), 240);
  EXPECT_EQ(vyrSettings().value("/display/layout/context/ppem").toInt(), 240);
}

// ---- a rule that names one large class at many positions ----

// 1000 glyphs in class 1 and a chaining class rule of 300 input positions,
// each of class 1: a font of 40 KB whose positions would list 300,000 glyphs.
const char* const kManyPositions = R"PY(
import sys
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import newTable
from fontTools.ttLib.tables import otTables as ot
names = ['.notdef'] + ['g%d' % i for i in range(1, 1001)]
fb = FontBuilder(1000, isTTF=True)
fb.setupGlyphOrder(names)
pen = TTGlyphPen(None); pen.moveTo((0, 0)); pen.lineTo((0, 500)); pen.lineTo((500, 0)); pen.closePath()
fb.setupGlyf({n: pen.glyph() for n in names})
fb.setupHorizontalMetrics({n: (500, 0) for n in names})
fb.setupHorizontalHeader(ascent=800, descent=-200)
fb.setupCharacterMap({0x41: 'g1'})
fb.setupNameTable({'familyName': 'Positions', 'styleName': 'Regular'})
fb.setupOS2(); fb.setupPost()
sub = ot.ChainContextSubst(); sub.Format = 2
sub.Coverage = ot.Coverage(); sub.Coverage.glyphs = names[1:]
sub.InputClassDef = ot.ClassDef(); sub.InputClassDef.classDefs = {n: 1 for n in names[1:]}
sub.BacktrackClassDef = ot.ClassDef(); sub.BacktrackClassDef.classDefs = {}
sub.LookAheadClassDef = ot.ClassDef(); sub.LookAheadClassDef.classDefs = {}
rule = ot.ChainSubClassRule()
rule.Backtrack, rule.BacktrackGlyphCount = [], 0
rule.Input, rule.InputGlyphCount = [1] * 299, 300
rule.LookAhead, rule.LookAheadGlyphCount = [], 0
rule.SubstLookupRecord, rule.SubstCount = [], 0
rules = ot.ChainSubClassSet(); rules.ChainSubClassRule, rules.ChainSubClassRuleCount = [rule], 1
sub.ChainSubClassSet, sub.ChainSubClassSetCount = [None, rules], 2
lookup = ot.Lookup(); lookup.LookupType, lookup.LookupFlag, lookup.SubTable, lookup.SubTableCount = 6, 0, [sub], 1
gsub = ot.GSUB(); gsub.Version = 0x00010000
gsub.ScriptList = ot.ScriptList(); gsub.ScriptList.ScriptRecord, gsub.ScriptList.ScriptCount = [], 0
gsub.FeatureList = ot.FeatureList(); gsub.FeatureList.FeatureRecord, gsub.FeatureList.FeatureCount = [], 0
gsub.LookupList = ot.LookupList(); gsub.LookupList.Lookup, gsub.LookupList.LookupCount = [lookup], 1
fb.font['GSUB'] = newTable('GSUB'); fb.font['GSUB'].table = gsub
fb.font.save(sys.argv[1])
)PY";

TEST(ContextualDisplay, ARuleNamingALargeClassAtManyPositionsListsABoundedNumberOfGlyphs) {
  // Declared before the document, so the folder is removed after the document that was opened from
  // it is gone.
  quilltest::TempDir dir;
  const std::string font = dir.file("positions.ttf");
  // Starts as a failure, so the assertion holds only if the script really reported success. Its
  // output becomes the failure message.
  int code = -1;
  const std::string made = quilltest::runPython(kManyPositions, {font}, &code);
  ASSERT_EQ(code, 0) << made;
  Doc doc(font);
  MessageLog log;
  OTFContextualDisplay view;
  testing::internal::CaptureStdout();
  view.setLookup(doc.lookup("GSUB", 0));
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(view.contexts.size(), 1u);
  ASSERT_EQ(view.currentContext, 0);
  // The rule lists 299 classes because the first input position is implied by the class set, which
  // makes 300. Positions past the bound keep their place as empty lists.
  ASSERT_EQ(view.inputGlyphs.size(), 300u);
  size_t total = 0;
  for (const auto& position : view.inputGlyphs) total += position.size();
  // The first 131 positions are listed (131,000 glyphs), the rest are empty.
  EXPECT_EQ(total, 131000u);
  // These three checks pin the boundary: 130 is the last full position, 131 the first empty one,
  // and 299 the end. Positions are listed whole, so 131 * 1000 gives the total above.
  EXPECT_EQ(view.inputGlyphs[130].size(), 1000u);
  EXPECT_TRUE(view.inputGlyphs[131].empty());
  EXPECT_TRUE(view.inputGlyphs[299].empty());
  EXPECT_EQ(log.take().filter("Too many"),
            QStringList{"[WARNING] Too many glyphs in this context: positions 131 to 299 of 300 are left empty."});
  // Row 0 still has a cell per position.
  EXPECT_EQ(view.m_text_view->columnCount(0), 300);
}

}  // namespace

}  // namespace contextdisplay_test
