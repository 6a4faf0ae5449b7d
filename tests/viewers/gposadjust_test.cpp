// The GPOS adjustment views on real fonts and a fontTools-made fixture:
// entries, records and editors against fontTools, the drawn kerning against
// the record and hb-shape, the writing-direction rule and the shared ppem.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>

#include <memory>
#include <string>
#include <vector>

#include "document/mainnode.h"
#include "document/otf.h"
#include "glyphmodel/characterscene.h"
#include "glyphmodel/textview.h"
#include "nodes/list.h"
#include "tests/nodes/apptesting.h"
#include "tests/support/testsupport.h"
#include "tests/viewers/viewertesting.h"
#include "viewers/gposadjustdisplay.h"
#include "viewers/textwidget.h"

namespace gposadjust_test {

namespace {

// Absolute system paths: a test that opens one of these needs the font installed there. The first
// two hold a single font, while the .ttc is a collection, so the tests that use it also pass font
// index 0.
const char* const dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const liberation = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
const char* const notoCjk = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

std::vector<std::string> oracle(const std::vector<std::string>& args, const char* pair = nullptr) {
  return quilltest::gposAdjustOracle(args, pair);
}

using quilltest::splitFields;

// fontTools' rows of a lookup, in entry order.
struct Record {
  int subtable, row, first, second;
  // Both arrays run XPlacement, YPlacement, XAdvance, YAdvance, which is also the bit order of a
  // ValueFormat, so index 2 is the horizontal advance and answers to bit 0x0004.
  int v1[4], v2[4];
};
struct Rows {
  std::vector<Record> records;
  // Entry numbers count through the whole lookup, as the scroll bar does, and not within one
  // subtable. They stay -1 when the oracle prints no such line, so a test has to check them before
  // indexing records.
  int pairEntry = -1, uncoveredEntry = -1;
};

// Runs the oracle once and sorts its lines by their first field. R lines become records in the
// order printed, which is what lets a test compare records[p] with the view at scroll position p.
Rows lookupRows(const std::string& font, int fontNumber, int lookup, const char* pair = nullptr) {
  Rows rows;
  for (const std::string& line : oracle({"rows", font, std::to_string(fontNumber), std::to_string(lookup)}, pair)) {
    const auto f = splitFields(line);
    if (f[0] == "R") {
      Record r{std::stoi(f[1]), std::stoi(f[2]), std::stoi(f[3]), std::stoi(f[4]), {}, {}};
      // Each value list is a single field with four comma-separated numbers, so it needs a second
      // split. A field absent from the ValueFormat must still arrive as a number, because stoi
      // throws on anything else.
      const auto a = splitFields(f[5], ','), b = splitFields(f[6], ',');
      for (int i = 0; i < 4; ++i) {
        r.v1[i] = std::stoi(a[size_t(i)]);
        r.v2[i] = std::stoi(b[size_t(i)]);
      }
      rows.records.push_back(r);
    } else if (f[0] == "P") {
      rows.pairEntry = std::stoi(f[3]);
    } else if (f[0] == "U" && rows.uncoveredEntry < 0) {
      // Later U lines are dropped, so this keeps the first uncovered entry.
      rows.uncoveredEntry = std::stoi(f[1]);
    }
  }
  return rows;
}

struct Doc : quilltest::FontCopy {
  using FontCopy::FontCopy;
  // The default of -1 is for files that hold one font; for a collection the caller gives the index
  // of the font inside it.
  QVYRffList* lookup(int index, int fontIndex = -1) { return FontCopy::lookup("GPOS", index, fontIndex); }
};

const std::string& fixture() { return quilltest::oracleFont("gposadjust_oracle.py", {"fixture"}, "adjustment.ttf"); }

// Compares one entry in three places: the editors' text, the view's records and the subtitle. It
// is a template because the line view and the text view share these member names. With type 1 the
// second glyph and second value are left out, as a single adjustment has neither.
template <class View>
void expectRecord(View& view, const Record& r, int type, const char* where) {
  SCOPED_TRACE(where);
  EXPECT_EQ(view.m_glyph1_edit->text(), QString::number(r.first));
  if (type == 2) EXPECT_EQ(view.m_glyph2_edit->text(), QString::number(r.second));
  QLineEdit* const edits[2][4] = {
      {view.m_xplc1_edit, view.m_yplc1_edit, view.m_xadv1_edit, view.m_yadv1_edit},
      {view.m_xplc2_edit, view.m_yplc2_edit, view.m_xadv2_edit, view.m_yadv2_edit}};
  // A field the ValueFormat leaves out is not in the row: its editor reads
  // "none" (and is hidden).
  auto shown = [](int format, int i, int value) {
    // Bit i of the format decides whether field i exists. With format 0x0004 only i = 2 gives a
    // number, since 4 & (1 << 2) is nonzero, and the other three editors must read "none".
    return format & (1 << i) ? QString::number(value) : QStringLiteral("none");
  };
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(edits[0][i]->text(), shown(view.records().valueFormat, i, r.v1[i])) << i;
    // The stored value is compared even when the editor reads "none": an absent field has to match
    // the number in the oracle's row.
    EXPECT_EQ(view.records().value1[i], r.v1[i]) << i;
    if (type == 2) EXPECT_EQ(edits[1][i]->text(), shown(view.records().valueFormat2, i, r.v2[i])) << i;
  }
  // Prefix and suffix are tested separately because the text between them changes with the lookup
  // type and PosFormat, and is checked literally in the tests themselves.
  EXPECT_EQ(view.m_subtitle_label->text().startsWith(QString("SubTable#%1, ").arg(r.subtable)), true);
  EXPECT_TRUE(view.m_subtitle_label->text().endsWith(QString("#%1.").arg(r.row)))
      << view.m_subtitle_label->text().toStdString();
}

// The horizontal offset of the darkest (black) ink against the grey ink:
// rightmost column holding a black pixel and rightmost holding a grey one.
int rightmost(const QImage& image, bool black) {
  for (int x = image.width() - 1; x >= 0; --x)
    for (int y = 0; y < image.height(); ++y) {
      const QColor c = image.pixelColor(x, y);
      const int v = qGray(c.rgb());
      if (black ? v < 90 : (v > 150 && v < 225 && c.red() == c.blue())) return x;
    }
  return -1;
}

// The initialiser registers the environment before main runs, so the application is set up before
// the first test. GoogleTest takes ownership of the object; the variable exists only to make the
// call happen.
auto* const environment = ::testing::AddGlobalTestEnvironment(new quilltest::ApplicationEnvironment);

}  // namespace

TEST(GposAdjustment, ClassKerningAgainstFontTools) {
  Doc doc(dejavu);
  const Rows rows = lookupRows(dejavu, 0, 14, "A,V");
  // An ASSERT, since the code below indexes fixed entries up to 4239, the last of these 4240.
  ASSERT_EQ(rows.records.size(), 4240u);
  OTFGPOSDisplay1 view;
  view.resize(640, 500);
  QVYRffList* lookup = doc.lookup(14);
  ASSERT_NE(lookup, nullptr);
  view.setLookup(lookup);
  EXPECT_TRUE(view.canShowLookup());
  EXPECT_EQ(view.m_title_label->text(), "(14) Pair Adjustment");
  EXPECT_EQ(view.records().entries.size(), rows.records.size());
  // Scroll positions start at zero, so the maximum is one less than the number of entries: 4239
  // for 4240.
  EXPECT_EQ(view.m_scrollBar->maximum(), int(rows.records.size()) - 1);
  expectRecord(view, rows.records[0], 2, "entry 0");
  EXPECT_EQ(view.m_subtitle_label->text(), "SubTable#0, PosFormat 2 (glyph class based), ClassPairValues#0.");
  EXPECT_EQ(view.m_glyph1_label->text(), "Class Value");

  // Class 0 holds no covered glyph: its combo stays empty.
  ASSERT_EQ(rows.uncoveredEntry, 0);
  EXPECT_EQ(view.m_glyph1_combo->count(), 0);
  // With no glyph to choose from, the entry has no first glyph, which the records report as -1 and
  // not as glyph 0, a real glyph id.
  EXPECT_EQ(view.records().glyph1, -1);

  // Scripted positions, read back through the scroll bar.
  for (int p : {1, 81, 176, 2937, 4239}) {
    view.m_scrollBar->setValue(p);
    expectRecord(view, rows.records[size_t(p)], 2, std::to_string(p).c_str());
  }

  // ValueFormat1 0x0004, ValueFormat2 0: only XAdv1 and its label show.
  QWidget* const shown[] = {view.m_xadv1_edit, view.m_xadv1_label};
  QWidget* const hidden[] = {view.m_xplc1_edit, view.m_xplc1_label, view.m_yplc1_edit, view.m_yplc1_label,
                             view.m_yadv1_edit, view.m_yadv1_label, view.m_xadv2_edit, view.m_xadv2_label,
                             view.m_xplc2_edit, view.m_yplc2_edit, view.m_yadv2_edit};
  // The view is not shown in this test, so isVisible() would be false for everything.
  // isVisibleTo() asks whether the widget would appear if the view did.
  for (QWidget* w : shown) EXPECT_TRUE(w->isVisibleTo(&view)) << w->objectName().toStdString();
  for (QWidget* w : hidden) EXPECT_FALSE(w->isVisibleTo(&view)) << w->objectName().toStdString();
  EXPECT_TRUE(view.m_glyph2_group->isVisibleTo(&view));
}

TEST(GposAdjustment, KerningDrawnEditedAndShaped) {
  Doc doc(dejavu);
  const Rows rows = lookupRows(dejavu, 0, 14, "A,V");
  ASSERT_GE(rows.pairEntry, 0);
  // A reference into rows, which must therefore outlive it. Its v1[2] is the kerning of the class
  // pair that holds A and V.
  const Record& av = rows.records[size_t(rows.pairEntry)];
  const auto before = oracle({"hb", dejavu, "AV"});
  ASSERT_EQ(before.size(), 2u);
  // The advance of A as shaped before V, so the font's own kerning is already in it. The later
  // comparison is then between two kerned advances and needs no unkerned width.
  const int advanceA = std::stoi(splitFields(before[0])[2]);

  OTFGPOSDisplay1 view;
  view.setPixelPerEm(160);
  view.resize(900, 500);
  view.setLookup(doc.lookup(14));
  // The class pair has to be current before the glyphs are chosen, because the combos list the
  // glyphs of the entry's two classes.
  view.m_scrollBar->setValue(rows.pairEntry);
  // Pick A and V in the class combos.
  const int a = view.m_glyph1_combo->findText("A"), v = view.m_glyph2_combo->findText("V");
  ASSERT_GE(a, 0);
  ASSERT_GE(v, 0);
  view.m_glyph1_combo->setCurrentIndex(a);
  // setCurrentIndex() does not emit activated(), which Qt keeps for a user's choice, so the test
  // emits it to make the view take the glyph.
  emit view.m_glyph1_combo->activated(a);
  view.m_glyph2_combo->setCurrentIndex(v);
  emit view.m_glyph2_combo->activated(v);
  EXPECT_EQ(view.records().glyph1, 36);
  EXPECT_EQ(view.records().glyph2, 57);
  EXPECT_TRUE(view.m_hor_radio->isChecked());
  // Entries 0 and 1 are the unadjusted grey pair and 2 and 3 the adjusted black one. The distance
  // from entry 1 to entry 3 is therefore the movement of V alone.
  ASSERT_EQ(view.m_textarea->glyphCount(), 4);
  // The line places glyphs on whole pixels.
  EXPECT_NEAR(view.m_textarea->glyphEntry(3).x - view.m_textarea->glyphEntry(1).x, av.v1[2] * 160.0 / 2048.0, 0.5);

  // On the grab: the black V's right edge stands left of the grey one's by
  // XAdvance x ppem / unitsPerEm pixels.
  view.show();
  // Lets the pending show, layout and paint events run, so that the grab sees the view at its
  // final size.
  QCoreApplication::processEvents();
  const QImage image = view.m_textarea->viewport()->grab().toImage();
  image.save(QString::fromStdString(quilltest::outputDir() + "/OTFGPOSDisplay1-DejaVuSans-AV.png"));
  // Negated because kerning that pulls V to the left is negative while the measured gap is
  // positive. A value of -100 gives 100 x 160 / 2048 = 7.8 pixels.
  const double expected = -av.v1[2] * 160.0 / 2048.0;
  EXPECT_NEAR(rightmost(image, false) - rightmost(image, true), expected, 2.0);

  // A new XAdv1 typed into the editor writes the node and redraws.
  const int kern = av.v1[2] - 100;
  view.m_xadv1_edit->setText(QString::number(kern));
  // setText() changes the text without ending the edit; this signal stands for the user pressing
  // Enter or leaving the field, and it is what commits the value.
  emit view.m_xadv1_edit->editingFinished();
  EXPECT_EQ(view.records().value1[2], kern);
  EXPECT_NEAR(view.m_textarea->glyphEntry(3).x - view.m_textarea->glyphEntry(1).x, kern * 160.0 / 2048.0, 0.5);
  const auto after = oracle({"hb", doc.saveAs("kerned.ttf"), "AV"});
  ASSERT_EQ(after.size(), 2u);
  // Shaping the saved copy shows that the edit reached the font file and not just the view. The
  // advance of A must change by exactly the amount typed, 100 units less than before.
  EXPECT_EQ(std::stoi(splitFields(after[0])[2]) - advanceA, kern - av.v1[2]);
}

TEST(GposAdjustment, WritingDirectionRule) {
  // The rule itself.
  const struct {
    int type;
    int v1[4], v2[4];
    bool vertical;
  } cases[] = {
      {1, {0, 0, 0, 50}, {}, true},     {1, {0, 20, 0, 0}, {}, true},    {1, {0, 0, 40, 0}, {}, false},
      {1, {0, 0, 0, 0}, {}, false},     {1, {10, 0, 0, 50}, {}, false},  {2, {0, 30, 0, 40}, {0, -10, 0, 0}, true},
      {2, {0, 0, 0, 0}, {0, 0, 0, 5}, true}, {2, {0, 30, 0, 0}, {0, 0, 1, 0}, false}, {2, {}, {}, false},
  };
  // Vertical needs at least one nonzero Y value and no nonzero X value, with the second value
  // counted for type 2. So {0, 30, 0, 0} with {0, 0, 1, 0} is horizontal because of a single unit
  // of XAdvance, and all zeros is horizontal too.
  for (const auto& c : cases) {
    GposAdjustmentRecords r;
    for (int i = 0; i < 4; ++i) {
      r.value1[i] = c.v1[i];
      r.value2[i] = c.v2[i];
    }
    EXPECT_EQ(r.verticalWriting(c.type), c.vertical) << c.type << " " << c.v1[1] << c.v1[2] << c.v1[3];
  }

  // Two subtables of three records: range 0-5, position 4 is subtable 1 row 1.
  Doc doc(fixture());
  const Rows rows = lookupRows(fixture(), 0, 0);
  OTFGPOSDisplay1 pairView;
  pairView.setLookup(doc.lookup(0));
  EXPECT_EQ(pairView.m_scrollBar->maximum(), 5);
  EXPECT_EQ(pairView.m_subtitle_label->text(),
            "SubTable#0, PosFormat 2 (one value for each glyph), GIDValues#0.");
  EXPECT_TRUE(pairView.m_ver_radio->isChecked());
  EXPECT_FALSE(pairView.m_glyph2_group->isVisibleTo(&pairView));
  // Entries run on across subtables: the three records of subtable 0 take positions 0 to 2, so
  // position 4 is 4 - 3 = row 1 of subtable 1.
  pairView.m_scrollBar->setValue(4);
  expectRecord(pairView, rows.records[4], 1, "position 4");
  EXPECT_EQ(pairView.m_subtitle_label->text(), "SubTable#1, PosFormat 2 (one value for each glyph), GIDValues#1.");
  // Kept while scrolling on the line view, re-chosen on the text view.
  pairView.m_scrollBar->setValue(1);
  EXPECT_TRUE(pairView.m_ver_radio->isChecked());

  OTFGPOSDisplay3 textView;
  textView.setLookup(doc.lookup(0));
  EXPECT_TRUE(textView.m_ver_radio->isChecked());
  EXPECT_TRUE(textView.m_scrollBar->isEnabled());
  // Starts at 1 because setLookup already opens on entry 0, and setting a scroll bar to the value
  // it has emits no signal.
  for (int p = 1; p < 6; ++p) {
    textView.m_scrollBar->setValue(p);
    expectRecord(textView, rows.records[size_t(p)], 1, std::to_string(p).c_str());
    const auto& v = rows.records[size_t(p)].v1;
    EXPECT_EQ(textView.m_ver_radio->isChecked(), v[0] == 0 && v[2] == 0 && (v[1] || v[3])) << p;
  }

  // A pair lookup with Y values only opens vertical.
  pairView.setLookup(doc.lookup(2));
  EXPECT_TRUE(pairView.m_ver_radio->isChecked());
  EXPECT_EQ(pairView.m_subtitle_label->text(), "SubTable#0, PosFormat 1 (glyph index based), GIDPairValues#0.");
  EXPECT_EQ(pairView.m_glyph1_label->text(), "Glyph Index");
  // Drawn down the line: grey pair unadjusted, black pair with the Y values.
  QVYRffTextScrollArea* line = pairView.m_textarea;
  ASSERT_EQ(line->glyphCount(), 4);
  const struct {
    uint gid;
    double offsetY, heightDelta;
    uint flags;
    // The expected values are those of the fixture's pair: YPlacement 30 and YAdvance 40 on the
    // first glyph, YPlacement -10 on the second. YPlacement appears as offsetY and YAdvance as
    // heightDelta.
    const char* colour;
  } drawn[] = {{1, 0, 0, 0x200041, "#c0c0c0"}, {2, 0, 0, 0x200041, "#c0c0c0"},
               {1, 30, 40, 0x2000C1, "#000000"}, {2, -10, 0, 0x2000C1, "#000000"}};
  for (int i = 0; i < 4; ++i) {
    const QVYRffTextGlyph g = line->glyphEntry(i);
    EXPECT_EQ(g.gid, drawn[i].gid) << i;
    EXPECT_EQ(g.offsetX, 0) << i;
    EXPECT_EQ(g.advanceDelta, 0) << i;
    EXPECT_EQ(g.offsetY, drawn[i].offsetY) << i;
    EXPECT_EQ(g.heightDelta, drawn[i].heightDelta) << i;
    EXPECT_EQ(g.showFlags, drawn[i].flags) << i;
    EXPECT_EQ(g.colour, QColor(drawn[i].colour)) << i;
    EXPECT_EQ(g.x, 0) << i;
  }
  // y grows downwards on the line, so the second glyph has the larger y when the text runs from
  // top to bottom.
  EXPECT_GT(line->glyphEntry(1).y, line->glyphEntry(0).y);
  // One entry: the text view's scroll bar is off.
  textView.setLookup(doc.lookup(1));
  EXPECT_FALSE(textView.m_scrollBar->isEnabled());
  EXPECT_EQ(textView.m_subtitle_label->text(), "SubTable#0, PosFormat 1 (one value for all glyphs), GIDValues#0.");
}

TEST(GposAdjustment, SingleAdjustmentTextView) {
  struct Case {
    const char* font;
    int fontIndex, lookup;
  };
  const Case cases[] = {{liberation, -1, 18}, {liberation, -1, 24}, {notoCjk, 0, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.font) + " " + std::to_string(c.lookup));
    Doc doc(c.font);
    // The views take -1 for a file with one font, but the oracle wants a font number, so -1 is
    // turned into 0.
    const Rows rows = lookupRows(c.font, c.fontIndex < 0 ? 0 : c.fontIndex, c.lookup);
    OTFGPOSDisplay3 view;
    view.m_ppem_spinbox->setValue(160);
    view.resize(700, 700);
    QVYRffList* lookup = doc.lookup(c.lookup, c.fontIndex);
    ASSERT_NE(lookup, nullptr);
    view.setLookup(lookup);
    ASSERT_EQ(view.records().entries.size(), rows.records.size());
    // Samples about five entries spread over the lookup: 10 records give a step of 2 and positions
    // 0, 2, 4, 6 and 8. The lower bound of 1 matters for fewer than four records, where a step of
    // 0 would keep the loop from ending.
    const size_t step = std::max<size_t>(1, rows.records.size() / 4);
    for (size_t p = 0; p < rows.records.size(); p += step) {
      view.m_scrollBar->setValue(int(p));
      const Record& r = rows.records[p];
      expectRecord(view, r, 1, std::to_string(p).c_str());
      ASSERT_EQ(view.m_text_view->rowCount(), 2);
      auto* red = view.m_text_view->item(0, 0);
      auto* green = view.m_text_view->item(1, 0);
      // Read from the item, because the fonts in the table do not share one em size; the check
      // below guards the divisions.
      const double upem = red->unitsPerEm();
      ASSERT_GT(upem, 0);
      EXPECT_EQ(red->imageColor(), view.referenceColor);
      EXPECT_EQ(green->imageColor(), view.adjustedColor);
      // Subtracting each item's own position removes the distance between the rows and leaves only
      // the shift of the glyph inside its item. At 1000 units per em an XPlacement of -250 gives
      // -250 x 160 / 1000 = -40 pixels.
      const QPointF shift = green->mapToScene(green->glyphRect().topLeft()) - green->pos() -
                            (red->mapToScene(red->glyphRect().topLeft()) - red->pos());
      EXPECT_NEAR(shift.x(), r.v1[0] * 160.0 / upem, 0.01);
      // Scene y points down and YPlacement points up, hence the sign change.
      EXPECT_NEAR(-shift.y(), r.v1[1] * 160.0 / upem, 0.01);
      EXPECT_NEAR(green->deviceAdvanceWidth() - red->deviceAdvanceWidth(), r.v1[2] * 160.0 / upem, 0.01);
      // Row 1 lies below row 0's glyph, the same place at every drawing.
      const QPointF below = green->pos();
      EXPECT_GT(below.y(), 0);
      EXPECT_EQ(below.x(), 0);
      // Called directly, with nothing changed, to make the view draw once more; an offset added to
      // the previous one would show as a row that moves.
      view.watchFormat();
      EXPECT_EQ(view.m_text_view->item(1, 0)->pos(), below);
    }
    // Entry 3 for the picture, or the last entry when the lookup has fewer than four.
    view.m_scrollBar->setValue(std::min(3, view.m_scrollBar->maximum()));
    view.show();
    QCoreApplication::processEvents();
    view.grab().save(QString::fromStdString(quilltest::outputDir() + "/OTFGPOSDisplay3-" +
                                            (c.fontIndex < 0 ? "Liberation" : "NotoSansCJK") + "-" +
                                            std::to_string(c.lookup) + ".png"));
  }
}

namespace {
// The text view given a pair lookup directly.
class PairTextView : public OTFGPOSDisplay3 {
 public:
  // Goes past the override in OTFGPOSDisplay3, which refuses pair lookups, straight to the base
  // class check. This lets the test reach the pair branch of the shared record code through the
  // text view.
  bool canShowLookup() override { return OTFLookupDisplay::canShowLookup(); }
};
}  // namespace

TEST(GposAdjustment, PairLookupOnTextViewAndSharedPpem) {
  Doc doc(dejavu);
  const Rows rows = lookupRows(dejavu, 0, 15);
  PairTextView view;
  view.setLookup(doc.lookup(15));
  expectRecord(view, rows.records[0], 2, "pair");
  // The editors are filled for a pair, but the text view draws no rows for it.
  EXPECT_EQ(view.m_text_view->rowCount(), 0);
  OTFGPOSDisplay3 refusing;
  refusing.setLookup(doc.lookup(15));
  EXPECT_FALSE(refusing.canShowLookup());
  EXPECT_TRUE(refusing.isHidden());
  // A refused lookup must leave no entries behind, so hiding the view is not the only effect.
  EXPECT_TRUE(refusing.records().entries.empty());

  // The CJK 'palt' lookup on the line view, grabbed.
  Doc cjk(notoCjk);
  OTFGPOSDisplay1 line;
  line.resize(700, 500);
  line.setLookup(cjk.lookup(7, 0));
  line.m_scrollBar->setValue(3);
  line.show();
  QCoreApplication::processEvents();
  line.grab().save(QString::fromStdString(quilltest::outputDir() + "/OTFGPOSDisplay1-NotoSansCJK-palt.png"));

  // The ppem saved by one view is read by the other at construction.
  {
    OTFGPOSDisplay3 first;
    first.m_ppem_spinbox->setValue(320);
    first.syncSettings(true);
  }
  OTFGPOSDisplay1 second;
  EXPECT_EQ(second.m_ppem_spinbox->value(), 320);
  // The same in the other direction, from line view to text view, with a new value so that the 320
  // saved earlier cannot satisfy the check.
  second.m_ppem_spinbox->setValue(96);
  second.syncSettings(true);
  OTFGPOSDisplay3 third;
  EXPECT_EQ(third.m_ppem_spinbox->value(), 96);
}

}  // namespace gposadjust_test
