// The GPOS attachment views on real fonts and a fontTools-made fixture: the
// mark placed on its base against hb-shape and fontTools, anchor edits saved
// and read back, ligature components, titles, the subtable warning, the
// mouse function's lines, and the attachment text line's layout.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "document/otf.h"
#include "glyphmodel/characterscene.h"
#include "glyphmodel/textview.h"
#include "nodes/list.h"
#include "nodes/mediator.h"
#include "tests/nodes/apptesting.h"
#include "tests/support/testsupport.h"
#include "tests/viewers/viewertesting.h"
#include "viewers/gposattachdisplay.h"
#include "viewers/textwidget.h"

namespace gposattach_test {

namespace {

const char* const noto = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf";
const char* const dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The oracle's lines, each split into its fields.
std::vector<std::vector<std::string>> oracle(const std::vector<std::string>& args) {
  // Starts the oracle script once per call and keeps its line order, so callers can index the
  // lines by glyph, as with the two glyphs of a shaped text.
  std::vector<std::vector<std::string>> lines;
  for (const std::string& line : quilltest::viewerOracle("gposattach_oracle.py", args))
    lines.push_back(quilltest::splitFields(line));
  return lines;
}

// fontTools' anchors of a mark on a base (component c of a ligature).
struct Anchors {
  int markGid = -1, markClass = -1, markX = 0, markY = 0;
  int baseGid = -1, baseX = 0, baseY = 0;
  // Tells a missing base anchor from one at (0, 0), since baseX and baseY are 0 in both cases.
  bool baseAnchor = false;
  int components = 0;
};

// Asks fontTools for the anchors of one mark and base pair, both given by glyph name. Lines are
// told apart by their first letter, and whatever the oracle does not report keeps its default,
// such as -1 for a glyph id. Only a ligature makes use of the component.
Anchors anchorsOf(const std::string& font, int lookup, const char* base, const char* mark, int component = 0) {
  Anchors a;
  for (const auto& f : oracle({"anchors", font, std::to_string(lookup), base, mark, std::to_string(component)})) {
    if (f[0] == "M") {
      a.markGid = std::stoi(f[1]);
      a.markClass = std::stoi(f[2]);
      a.markX = std::stoi(f[3]);
      a.markY = std::stoi(f[4]);
    } else if (f[0] == "B") {
      a.baseGid = std::stoi(f[1]);
      // The oracle writes "none" in place of the x coordinate when the base has no anchor for the
      // mark's class, so it has to be tested before stoi, which would throw.
      a.baseAnchor = f[2] != "none";
      if (a.baseAnchor) {
        a.baseX = std::stoi(f[2]);
        a.baseY = std::stoi(f[3]);
      }
    } else if (f[0] == "C") {
      a.components = std::stoi(f[1]);
    }
  }
  return a;
}

struct Doc : quilltest::FontCopy {
  using FontCopy::FontCopy;
  QVYRffList* lookup(int index) { return FontCopy::lookup("GPOS", index); }
};

const std::string& fixture() { return quilltest::oracleFont("gposattach_oracle.py", {"fixture"}, "attachment.ttf"); }

// Picks the glyph of that name as a user does: the item made current, then
// activated.
void choose(QComboBox* combo, const char* name) {
  const int index = combo->findText(name);
  // In a helper that returns void, ASSERT leaves only this function and the calling test runs on.
  // A wrong name then shows first as this failure and afterwards as mismatched glyphs.
  ASSERT_GE(index, 0) << name;
  combo->setCurrentIndex(index);
  emit combo->activated(index);
}

// Converts the item to its character base, so that calls such as transform() mean the character's
// font-to-device mapping and not the graphics item's member of the same name.
QVYRffCharacter* character(QVYRffCharacterItem* item) { return item; }

// Where the mark glyph's origin lies from the base glyph's, in font units
// with y upwards, as the scene shows them.
QPointF markOffset(OTFGPOSDisplay4& view) {
  QVYRffCharacterItem* base = view.m_text_view->item(0, 0);
  QVYRffCharacterItem* mark = view.m_text_view->item(0, 1);
  double bx = 0, by = 0, mx = 0, my = 0;
  // Maps the font origin (0, 0) to a point in the item's own coordinates. The two points become
  // comparable only after mapToScene(), which adds each item's position.
  character(base)->transform().toDevice(0, 0, &bx, &by);
  character(mark)->transform().toDevice(0, 0, &mx, &my);
  const QPointF d = mark->mapToScene(QPointF(mx, my)) - base->mapToScene(QPointF(bx, by));
  // At 160 pixels per em and 1000 units per em one pixel is 6.25 units. Dividing the ppem out lets
  // one expected value in font units serve at every size.
  const double unitsPerPixel = base->unitsPerEm() / view.m_ppem_spin->value();
  return QPointF(d.x() * unitsPerPixel, -d.y() * unitsPerPixel);
}

// Every mediator below the group is bound to no value node.
bool editorsUnbound(QGroupBox* group) {
  const auto mediators = group->findChildren<QVYRffValueMediator*>();
  for (QVYRffValueMediator* m : mediators)
    if (m->reference().node()) return false;
  // A group without mediators gives false, so the check cannot pass merely because nothing was
  // found to look at.
  return !mediators.isEmpty();
}

void savePng(QWidget& widget, const std::string& name) {
  widget.show();
  QCoreApplication::processEvents();
  widget.grab().save(QString::fromStdString(quilltest::outputDir() + "/" + name));
}

auto* const environment = ::testing::AddGlobalTestEnvironment(new quilltest::ApplicationEnvironment);

}  // namespace

TEST(GposAttachment, MarkMeetsBaseAsHarfBuzzPlacesIt) {
  Doc doc(noto);
  OTFGPOSDisplay4 view;
  view.resize(800, 560);
  view.m_ppem_spin->setValue(160);
  view.setLookup(doc.lookup(3));
  EXPECT_TRUE(view.canShowLookup());
  const struct {
    // The text is the UTF-8 form of the same pair: the base letter followed by the combining mark,
    // U+0301 or U+0323. HarfBuzz gets the text while the view gets the glyph names.
    const char *base, *mark, *text;
  } cases[] = {{"a", "acutecomb", "a\xcc\x81"}, {"q", "dotbelowcomb", "q\xcc\xa3"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    choose(view.m_base_combo, c.base);
    choose(view.m_mark_combo, c.mark);
    const auto shaped = oracle({"hb", noto, c.text});
    // Two lines mean that base and mark stayed separate glyphs. If shaping had joined them into
    // one, shaped[1] would not exist.
    ASSERT_EQ(shaped.size(), 2u);
    const Anchors a = anchorsOf(noto, 3, c.base, c.mark);
    EXPECT_EQ(view.baseGlyph, uint32_t(std::stoi(shaped[0][0])));
    EXPECT_EQ(view.markGlyph, uint32_t(std::stoi(shaped[1][0])));
    EXPECT_EQ(view.markClass, a.markClass);
    const QPointF offset = markOffset(view);
    // HarfBuzz gives the mark's offset from the pen, which has already moved past the base. The
    // distance between the origins is therefore the base's advance plus the mark's x offset: an
    // advance of 600 and an offset of -550 put the mark 50 units right of the base's origin.
    EXPECT_NEAR(offset.x(), std::stoi(shaped[0][3]) + std::stoi(shaped[1][1]), 0.01);
    // Horizontal text does not move the pen vertically, so the mark's y offset is the whole
    // distance.
    EXPECT_NEAR(offset.y(), std::stoi(shaped[1][2]), 0.01);
    // The base shows the mark's class at its anchor; the mark is drawn.
    QVYRffCharacter* base = view.m_text_view->item(0, 0);
    ASSERT_EQ(base->markList().size(), 1);
    EXPECT_EQ(base->markList()[0].x, a.baseX);
    EXPECT_EQ(base->markList()[0].y, a.baseY);
    EXPECT_EQ(base->markList()[0].number, a.markClass);
    EXPECT_EQ(base->showFlags(), view.baseShowFlags);
    EXPECT_EQ(character(view.m_text_view->item(0, 1))->showFlags(), view.markShowFlags);
    EXPECT_EQ(view.m_xbase_edit->text(), QString::number(a.baseX));
    EXPECT_EQ(view.m_ymark_edit->text(), QString::number(a.markY));
    // The number after # is the row in the combo, a different number from the glyph id beside it.
    EXPECT_EQ(view.m_mark_group->title(), QString("Mark Glyph (#%1,GID=%2,Class=%3)")
                                              .arg(view.m_mark_combo->currentIndex())
                                              .arg(a.markGid)
                                              .arg(a.markClass));
    EXPECT_EQ(view.m_base_group->title(),
              QString("Base Glyph (#%1,GID=%2)").arg(view.m_base_combo->currentIndex()).arg(a.baseGid));
    EXPECT_FALSE(view.m_component_spin->isVisibleTo(&view));
  }
  savePng(view, "OTFGPOSDisplay4-NotoSans-q-dotbelowcomb.png");

  // Another class re-finds the base anchor of the same base.
  const Anchors acute = anchorsOf(noto, 3, "q", "acutecomb");
  choose(view.m_mark_combo, "acutecomb");
  EXPECT_EQ(view.baseGlyph, uint32_t(acute.baseGid));
  EXPECT_EQ(view.m_xbase_edit->text(), QString::number(acute.baseX));
  EXPECT_EQ(view.m_ybase_edit->text(), QString::number(acute.baseY));
  EXPECT_EQ(character(view.m_text_view->item(0, 0))->markList()[0].number, acute.markClass);
  // The two anchors must coincide, so the mark's origin lies at base anchor minus mark anchor. A
  // base anchor at 300 and a mark anchor at -200 would give 500.
  EXPECT_NEAR(markOffset(view).x(), acute.baseX - acute.markX, 0.01);

  // A base without an anchor of the mark's class: no mark drawn, no anchor
  // mark on the base, no base editor bound.
  const auto missing = oracle({"missing", noto, "3"});
  ASSERT_EQ(missing.size(), 1u);
  // The oracle supplies a pair without a common anchor by name, base first, so the test does not
  // depend on which glyphs of the font lack one.
  choose(view.m_base_combo, missing[0][0].c_str());
  choose(view.m_mark_combo, missing[0][1].c_str());
  EXPECT_FALSE(view.baseXRef.isValue());
  EXPECT_EQ(character(view.m_text_view->item(0, 1))->showFlags(), 0u);
  // Just the one bit is cleared; the base itself stays visible with its other flags.
  EXPECT_EQ(character(view.m_text_view->item(0, 0))->showFlags(), view.baseShowFlags & ~0x10000u);
  EXPECT_TRUE(editorsUnbound(view.m_base_group));
  // The mark has its own anchor whatever the base offers, so its editors must stay bound. This
  // also shows that the two groups are bound independently.
  EXPECT_FALSE(editorsUnbound(view.m_mark_group));
}

TEST(GposAttachment, BaseAnchorEditMovesMarkAndIsSaved) {
  Doc doc(noto);
  OTFGPOSDisplay4 view;
  view.m_ppem_spin->setValue(200);
  view.setLookup(doc.lookup(3));
  choose(view.m_base_combo, "a");
  choose(view.m_mark_combo, "acutecomb");
  const Anchors before = anchorsOf(noto, 3, "a", "acutecomb");
  // Taken before the edit, as the item is expected to move; the checks below compare its new place
  // with this copy.
  const QPointF pos = view.m_text_view->item(0, 1)->pos();
  const QPointF offset = markOffset(view);

  view.m_xbase_edit->setText(QString::number(before.baseX + 100));
  // Setting the text alone commits nothing; the signal ends the edit as a user would, and that is
  // what writes the node and moves the mark.
  emit view.m_xbase_edit->editingFinished();
  // 100 units at 200 pixels per em of 1000 units: 20 pixels.
  EXPECT_NEAR(view.m_text_view->item(0, 1)->pos().x() - pos.x(), 20.0, 1e-6);
  EXPECT_NEAR(view.m_text_view->item(0, 1)->pos().y(), pos.y(), 1e-6);
  EXPECT_NEAR(markOffset(view).x() - offset.x(), 100.0, 0.01);
  EXPECT_EQ(character(view.m_text_view->item(0, 0))->markList()[0].x, before.baseX + 100);
  // Another ppem scales the scene; the mark keeps its place on the base.
  view.m_ppem_spin->setValue(104);
  // Positions are proportional to the ppem, so the edited position is multiplied by 104 / 200: a
  // mark at 50 pixels would go to 26.
  EXPECT_NEAR(view.m_text_view->item(0, 1)->pos().x(), (pos.x() + 20.0) * 104 / 200, 1e-6);
  // In font units the shift is still the 100 that was typed, since markOffset() divides by the
  // current ppem.
  EXPECT_NEAR(markOffset(view).x() - offset.x(), 100.0, 0.01);

  // Read back by fontTools from the saved copy. The unchanged baseY and markX show that the edit
  // touched no neighbouring value.
  const Anchors after = anchorsOf(doc.saveAs("moved.ttf"), 3, "a", "acutecomb");
  EXPECT_EQ(after.baseX, before.baseX + 100);
  EXPECT_EQ(after.baseY, before.baseY);
  EXPECT_EQ(after.markX, before.markX);
}

TEST(GposAttachment, LigatureComponentsMarkToMarkAndSubtableWarning) {
  Doc doc(dejavu);
  OTFGPOSDisplay4 view;
  view.resize(800, 560);
  view.m_ppem_spin->setValue(96);
  view.setLookup(doc.lookup(8));
  choose(view.m_base_combo, "uniFEF5");
  choose(view.m_mark_combo, "uni064E");
  EXPECT_TRUE(view.m_component_spin->isVisibleTo(&view));
  EXPECT_TRUE(view.m_component_label->isVisibleTo(&view));
  EXPECT_EQ(view.m_component_spin->minimum(), 0);
  // Components count from 0, so a ligature of two components ends at 1.
  EXPECT_EQ(view.m_component_spin->maximum(), 1);
  // Component 1 comes up again after 0, so an anchor left over from the component shown before
  // would be noticed in either direction.
  for (int c : {1, 0, 1}) {
    SCOPED_TRACE(c);
    const Anchors a = anchorsOf(dejavu, 8, "uniFEF5", "uni064E", c);
    ASSERT_EQ(a.components, 2);
    view.m_component_spin->setValue(c);
    EXPECT_EQ(view.m_xbase_edit->text(), QString::number(a.baseX));
    const QPointF offset = markOffset(view);
    EXPECT_NEAR(offset.x(), a.baseX - a.markX, 0.01);
    EXPECT_NEAR(offset.y(), a.baseY - a.markY, 0.01);
    const auto marks = character(view.m_text_view->item(0, 0))->markList();
    // Only the chosen component's anchor is on the base, even though the ligature has two
    // components; the tag tells which one it is.
    ASSERT_EQ(marks.size(), 1);
    EXPECT_EQ(marks[0].tag, c);
    EXPECT_EQ(view.m_base_group->title(),
              QString("Ligature Glyph (#%1,GID=%2)").arg(view.m_base_combo->currentIndex()).arg(a.baseGid));
  }
  savePng(view, "OTFGPOSDisplay4-DejaVuSans-uniFEF5.png");

  // Mark-to-mark titles.
  view.setLookup(doc.lookup(0));
  const Anchors m = anchorsOf(dejavu, 0, "uni064D", "uni064D");
  // Nothing has been chosen since setLookup, so both titles describe row 0 of their combos.
  EXPECT_EQ(view.m_mark_group->title(), QString("Mark1 Glyph (#0,GID=%1,Class=%2)").arg(m.markGid).arg(m.markClass));
  EXPECT_EQ(view.m_base_group->title(), QString("Mark2 Glyph (#0,GID=%1)").arg(m.baseGid));
  EXPECT_FALSE(view.m_component_spin->isVisibleTo(&view));

  // A lookup of two subtables: one warning per setLookup.
  quilltest::StreamCapture messages;
  auto* app = qobject_cast<QVYRApplication*>(QCoreApplication::instance());
  ASSERT_NE(app, nullptr);
  // From here the application's messages also go to the capture. The stream is taken out again
  // further down while the capture is still alive, because the application outlives this test.
  app->setMessageStream(messages.stream());
  const std::string warning = "[WARNING] More than 1 subtables per attachment lookup not supported.\n";
  auto count = [&] {
    const std::string text = messages.text();
    size_t n = 0;
    // Moves on one character after each hit, which is enough because the warning cannot overlap
    // itself.
    for (size_t at = text.find(warning); at != std::string::npos; at = text.find(warning, at + 1)) ++n;
    return n;
  };
  view.setLookup(doc.lookup(4));
  EXPECT_EQ(count(), 1u);
  // Setting the same lookup again must warn again: the message belongs to the call and is not
  // remembered per lookup.
  view.setLookup(doc.lookup(4));
  EXPECT_EQ(count(), 2u);
  view.setLookup(doc.lookup(3));
  EXPECT_EQ(count(), 2u);
  app->removeMessageStream(messages.stream());

  // Refused: a pair adjustment.
  view.setLookup(doc.lookup(14));
  EXPECT_FALSE(view.canShowLookup());
  // The view held lookup 3 just before, so the empty combo and the bare title show that a refusal
  // also clears what was there.
  EXPECT_EQ(view.m_mark_combo->count(), 0);
  EXPECT_EQ(view.m_mark_group->title(), "Mark Glyph");
}

TEST(GposAttachment, MouseLinesChangeNothing) {
  Doc doc(fixture());
  OTFGPOSDisplay4 view;
  view.resize(600, 400);
  view.setLookup(doc.lookup(0));
  view.show();
  QCoreApplication::processEvents();
  // formatChanged is overloaded, so qOverload picks the variant with a const char* argument. The
  // spy is created after setLookup, so it counts only what the mouse events cause.
  QSignalSpy changes(doc.doc.get(), qOverload<const char*>(&QVYRffFile::formatChanged));
  const QString x = view.m_xbase_edit->text();
  // The mouse function prints to standard output. The capture has to be closed with
  // GetCapturedStdout() before anything is checked, and GoogleTest allows just one at a time.
  testing::internal::CaptureStdout();
  QTest::mousePress(view.m_text_view->viewport(), Qt::LeftButton, {}, QPoint(100, 80));
  // Released at another point than it was pressed, 20 pixels right and 10 down, so that each line
  // can be seen to report its own event's position.
  QTest::mouseRelease(view.m_text_view->viewport(), Qt::LeftButton, {}, QPoint(120, 90));
  const std::string out = testing::internal::GetCapturedStdout();
  std::istringstream in(out);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 2u) << out;
  EXPECT_EQ(lines[0].rfind("OTFGPOSDisplay4Function::mousePressEvent(x=", 0), 0u);
  EXPECT_EQ(lines[1].rfind("OTFGPOSDisplay4Function::mouseReleaseEvent(x=", 0), 0u);
  // The scene positions of the two points, 20 and 10 pixels apart.
  double px = 0, py = 0, rx = 0, ry = 0;
  // A result of 2 means that both coordinates were read; otherwise px and py would keep their
  // zeros and the differences below would mean nothing.
  ASSERT_EQ(std::sscanf(lines[0].c_str(), "OTFGPOSDisplay4Function::mousePressEvent(x=%lf,y=%lf)", &px, &py), 2);
  ASSERT_EQ(std::sscanf(lines[1].c_str(), "OTFGPOSDisplay4Function::mouseReleaseEvent(x=%lf,y=%lf)", &rx, &ry), 2);
  EXPECT_NEAR(rx - px, 20.0, 1e-3);
  EXPECT_NEAR(ry - py, 10.0, 1e-3);
  EXPECT_EQ(changes.count(), 0);
  EXPECT_FALSE(doc.doc->isChanged());
  EXPECT_EQ(view.m_xbase_edit->text(), x);

  // No base at all: an empty combo, row -1, no glyph, nothing bound below.
  view.setLookup(doc.lookup(3));
  EXPECT_EQ(view.m_base_combo->count(), 0);
  EXPECT_EQ(view.m_mark_combo->count(), 1);
  // The row is -1, and the glyph id is the same value held in an unsigned 32-bit number,
  // 4294967295.
  EXPECT_EQ(view.m_base_group->title(), "Base Glyph (#-1,GID=4294967295)");
  EXPECT_EQ(view.m_mark_group->title(), "Mark Glyph (#0,GID=6,Class=0)");
  EXPECT_TRUE(editorsUnbound(view.m_base_group));
  // The mark's anchor can still be edited without a base, although the mark itself is not drawn.
  EXPECT_EQ(view.m_xmark_edit->text(), "-200");
  EXPECT_EQ(character(view.m_text_view->item(0, 1))->showFlags(), 0u);
}

TEST(GposAttachment, TextLineLayout) {
  Doc doc(fixture());
  OTFGPOSDisplay2 view;
  view.resize(700, 500);
  view.m_ppem_spinbox->setValue(80);
  QVYRffTextScrollArea* line = view.m_textarea;
  struct Placed {
    const char* glyph;
    // In ems, so the table holds at every ppem: neighbours on a row are 1.5 apart and rows 2.0
    // apart, which is 120 and 160 pixels at 80.
    double x, y;
  };
  // Glyph ids of the fixture's glyph order.
  auto gidOf = [](const char* name) {
    const std::vector<std::string> order{".notdef", "b1", "b2", "c1", "c2", "lig", "m1", "m2", "m3", "n1", "n2"};
    // The position in the list is the glyph id, so "m1" gives 6. A misspelt name gives 11, one
    // past the last glyph, and fails the comparison.
    return uint32_t(std::find(order.begin(), order.end(), name) - order.begin());
  };
  const struct {
    int lookup;
    const char* title;
    std::vector<Placed> glyphs;
  } cases[] = {
      {0, "(0) Mark to Base Attachment",
       {{"m1", 0, 0}, {"m2", 1.5, 0}, {"m3", 3.0, 0}, {"b1", 0, 2.0}, {"b2", 1.5, 2.0}}},
      {1, "(1) Mark to Base Attachment",
       {{"m1", 0, 0}, {"m2", 1.5, 0}, {"b1", 0, 2.0}, {"b2", 1.5, 2.0},
        {"n1", 3.0, 2.0}, {"n2", 4.5, 2.0}, {"c1", 0, 4.0}, {"c2", 1.5, 4.0}}},
      {2, "(2) Mark to Ligature Attachment", {{"m1", 0, 0}, {"m3", 1.5, 0}, {"lig", 0, 2.0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lookup);
    // One view serves all the cases, so the exact glyph count below also shows that the previous
    // lookup's glyphs were removed.
    view.setLookup(doc.lookup(c.lookup));
    EXPECT_TRUE(view.canShowLookup());
    EXPECT_EQ(view.m_title_label->text(), c.title);
    ASSERT_EQ(line->glyphCount(), int(c.glyphs.size()));
    for (int i = 0; i < line->glyphCount(); ++i) {
      const QVYRffTextGlyph g = line->glyphEntry(i);
      EXPECT_EQ(g.gid, gidOf(c.glyphs[size_t(i)].glyph)) << i;
      EXPECT_DOUBLE_EQ(g.x / 80.0, c.glyphs[size_t(i)].x) << i;
      EXPECT_DOUBLE_EQ(g.y / 80.0, c.glyphs[size_t(i)].y) << i;
      EXPECT_EQ(g.showFlags, 0x210091u) << i;
      EXPECT_EQ(g.colour, QColor(Qt::black)) << i;
      EXPECT_EQ(g.alpha, 255) << i;
    }
  }

  // The anchors: a mark's own, a base's one per class it has, and a
  // ligature's of every component, labelled by class.
  view.setLookup(doc.lookup(0));
  // Looks the glyph up in the line's text at the moment of the call, so the answer belongs to the
  // lookup set last.
  auto marksOf = [&](const char* glyph) { return line->text()->characterFor(gidOf(glyph))->markList(); };
  ASSERT_EQ(marksOf("m2").size(), 1);
  EXPECT_EQ(marksOf("m2")[0].x, -200);
  EXPECT_EQ(marksOf("m2")[0].y, -10);
  EXPECT_EQ(marksOf("m2")[0].number, 1);
  const auto b1 = marksOf("b1");
  ASSERT_EQ(b1.size(), 2);
  EXPECT_EQ(b1[0].number, 0);
  EXPECT_EQ(b1[1].number, 1);
  // An anchor coordinate of 0 is a real value and must not be taken for a missing anchor.
  EXPECT_EQ(b1[1].y, 0);
  // b2 has an anchor for one class only; the other class adds no entry, not even an empty one.
  ASSERT_EQ(marksOf("b2").size(), 1);
  view.setLookup(doc.lookup(2));
  const auto lig = marksOf("lig");
  ASSERT_EQ(lig.size(), 3);
  for (int c = 0; c < 3; ++c) {
    // The fixture spaces the components evenly, giving 100, 250 and 400. The tag follows the
    // component while the class number stays 0 for all three.
    EXPECT_EQ(lig[c].x, 100 + 150 * c);
    EXPECT_EQ(lig[c].y, 700);
    EXPECT_EQ(lig[c].number, 0);
    EXPECT_EQ(lig[c].tag, c);
  }

  // A new ppem lays the whole line out again at that size.
  view.m_ppem_spinbox->setValue(160);
  // Still three glyphs: the line is replaced and not added to. At 160 the second glyph moves to
  // 1.5 x 160 = 240 and the row below to 2.0 x 160 = 320.
  ASSERT_EQ(line->glyphCount(), 3);
  EXPECT_EQ(line->glyphEntry(1).x, 240);
  EXPECT_EQ(line->glyphEntry(2).y, 320);
  EXPECT_EQ(line->glyphEntry(2).scaleX, 160);
}

TEST(GposAttachment, TextLineOnRealFontAndSharedPpem) {
  {
    // Saved and destroyed before the next view is built, so the 72 read there comes from the
    // settings that the two views share.
    OTFGPOSDisplay4 first;
    first.m_ppem_spin->setValue(72);
    first.syncSettings(true);
  }
  Doc doc(noto);
  OTFGPOSDisplay2 view;
  EXPECT_EQ(view.m_ppem_spinbox->value(), 72);
  view.resize(900, 500);
  view.setLookup(doc.lookup(3));
  const auto a = anchorsOf(noto, 3, "a", "acutecomb");
  // 257 marks and 2,089 bases on one line; 'a' shows its anchors of three
  // of the four classes.
  EXPECT_EQ(view.m_textarea->glyphCount(), 257 + 2089);
  EXPECT_EQ(view.m_textarea->text()->characterFor(uint32_t(a.baseGid))->markList().size(), 3);
  savePng(view, "OTFGPOSDisplay2-NotoSans.png");

  OTFGPOSDisplay2 refusing;
  refusing.setLookup(doc.lookup(0));
  EXPECT_FALSE(refusing.canShowLookup());
  EXPECT_TRUE(refusing.isHidden());
  // The refused view draws nothing, so its text line is as empty as before the call.
  EXPECT_EQ(refusing.m_textarea->glyphCount(), 0);
  view.m_ppem_spinbox->setValue(160);
  // Now from the text line back to the mark view, with a value other than 72 so that the earlier
  // save cannot satisfy the check.
  view.syncSettings(true);
  OTFGPOSDisplay4 second;
  EXPECT_EQ(second.m_ppem_spin->value(), 160);
}

}  // namespace gposattach_test
