// The contouring, hidden-lines and T-disconnector tools in an offscreen
// glyph editor window: their panels, what they hand to the outline drivers
// (through fake engines), their failure lines and undo steps, and on the
// real engines the saved results checked with fontTools and a raster oracle.
#include "tests/glypheditor/tools/outlinetools_fixture.h"

namespace outlinetools_test {

namespace {

auto* const environment = ::testing::AddGlobalTestEnvironment(new quilltest::ApplicationEnvironment);

}  // namespace

TEST(OutlineToolPanels, DefaultsReadingAndExecutability) {
  CnEditor cn(quilltest::requireFont("DejaVuSans.ttf"), 'O', "Contouring");
  cn.select(2, {0});
  ASSERT_NE(cn.panel, nullptr);
  auto* f = cn.panel->form();
  const QLineEdit* edits[] = {f->m_contour1_x_edit, f->m_contour1_y_edit, f->m_contour2_x_edit, f->m_contour2_y_edit,
                              f->m_contour3_x_edit, f->m_contour3_y_edit, f->m_factorx_edit,    f->m_factory_edit};
  const char* shown[] = {"20", "20", "0", "0", "0", "0", "1", "1"};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(edits[i]->text().toStdString(), shown[i]) << i;
  EXPECT_TRUE(f->m_keep_original_checkbox->isChecked());
  EXPECT_FALSE(f->m_cutcorners_checkbox->isChecked());
  EXPECT_TRUE(f->m_remove_overlaps_checkbox->isChecked());
  EXPECT_TRUE(f->m_keep_baseline_checkbox->isChecked());
  EXPECT_EQ(f->m_exec_button->text(), "Execute Contouring ");
  EXPECT_EQ(f->m_contour1_x_edit->validator(), nullptr);
  EXPECT_TRUE(f->m_exec_button->isEnabled());
  cn.window.show();
  QApplication::processEvents();
  saveGrab(&cn.window, "glyph_editor_contouring_dock.png");

  // Letters, an empty edit and a number beyond the float range keep the
  // fields' start values; a factor 0 disables the button at once.
  const struct {
    QLineEdit* edit;
    const char* text;
    float CN_PARAM::*field;
    float expected;
    bool executable;
  } cases[] = {{f->m_factorx_edit, "abc", &CN_PARAM::factor_x, 1.0f, true},
               {f->m_factorx_edit, "1e39", &CN_PARAM::factor_x, 1.0f, true},
               {f->m_factory_edit, "0", &CN_PARAM::factor_y, 0.0f, false},
               {f->m_factory_edit, "2.5", &CN_PARAM::factor_y, 2.5f, true},
               {f->m_factorx_edit, "0", &CN_PARAM::factor_x, 0.0f, false},
               {f->m_factorx_edit, "-0.5", &CN_PARAM::factor_x, -0.5f, true}};
  for (const auto& c : cases) {
    c.edit->setText(c.text);
    emit c.edit->editingFinished();
    EXPECT_EQ(cn.tool->currentParameter().*c.field, c.expected) << c.text;
    EXPECT_EQ(f->m_exec_button->isEnabled(), c.executable) << c.text;
  }
  f->m_contour1_x_edit->setText("");
  emit f->m_contour1_x_edit->editingFinished();
  EXPECT_EQ(cn.tool->currentParameter().offset_x[0], 0.0f);
  // The record order differs from the panel's: cut corners is field 10.
  f->m_cutcorners_checkbox->setChecked(true);
  EXPECT_EQ(cn.tool->currentParameter().cut_corners, 1);
  EXPECT_EQ(cn.tool->currentParameter().remove_overlaps, 1);
  f->m_remove_overlaps_checkbox->setChecked(false);
  EXPECT_EQ(cn.tool->currentParameter().remove_overlaps, 0);

  HlEditor hl(quilltest::requireFont("DejaVuSans.ttf"), 'O', "Hidden Lines");
  hl.select(2, {0});
  ASSERT_NE(hl.panel, nullptr);
  EXPECT_EQ(hl.tool->currentParameter(), 3);
  EXPECT_TRUE(hl.panel->form()->m_union_radio->isChecked());
  QTest::mouseClick(hl.panel->form()->m_1minus2_radio, Qt::LeftButton);
  EXPECT_EQ(hl.tool->currentParameter(), 1);
  EXPECT_TRUE(hl.panel->form()->m_exec_button->isEnabled());
  hl.window.show();
  QApplication::processEvents();
  saveGrab(&hl.window, "glyph_editor_hidden_lines_dock.png");

  TdEditor td(quilltest::requireFont("DejaVuSans.ttf"), 'O', "T-Disconnector");
  td.select(1, {1, 2});
  ASSERT_NE(td.panel, nullptr);
  EXPECT_EQ(td.tool->currentParameter(), 20.0);
  QLineEdit* overlap = td.panel->form()->m_overlap_edit;
  EXPECT_EQ(overlap->text(), "20");
  EXPECT_TRUE(td.panel->form()->m_exec_button->isEnabled());
  overlap->setText("-1");
  emit overlap->editingFinished();
  EXPECT_FALSE(td.panel->form()->m_exec_button->isEnabled());
  overlap->setText("0");
  emit overlap->editingFinished();
  EXPECT_TRUE(td.panel->form()->m_exec_button->isEnabled());
  td.window.show();
  QApplication::processEvents();
  saveGrab(&td.window, "glyph_editor_tdisconnector_dock.png");
}

TEST(ContouringTool, WhatReachesTheEngineAndWhatComesBack) {
  EnginesReset reset;
  outline_engines().contourbe = &Fake::contourbe;
  CnEditor e(quilltest::requireFont("DejaVuSans.ttf"), 'O', "Contouring");
  QVYROutline* o = e.outline();
  ASSERT_EQ(o->contourCount(), 2);
  const int outer = contourBox(o, 0).x1 - contourBox(o, 0).x0 > contourBox(o, 1).x1 - contourBox(o, 1).x0 ? 0 : 1;
  const int inner = 1 - outer;
  // Mode 2 takes the contour picked, mode 3 also the one inside it, mode 4 all.
  const struct {
    int mode, contour, expected;
  } modes[] = {{2, inner, 1}, {3, outer, 2}, {4, inner, 2}};
  for (const auto& m : modes) {
    Fake::status = 0, Fake::shift = 0, Fake::contours = -1;
    e.select(m.mode, {m.contour});
    e.execute();
    EXPECT_EQ(Fake::contours, m.expected) << m.mode;
    EXPECT_FLOAT_EQ(Fake::offsetX, 146.484375f);  // 20 x 15000 / 2048
    EXPECT_FLOAT_EQ(Fake::offsetY, 146.484375f);
    e.tool->undo();
  }
  EXPECT_EQ(e.undoCount(), 0);

  // The engine's contours first, the unselected one after it unchanged; the
  // glyph stays quadratic and the selection ends empty.
  o = e.outline();
  const Snapshot before(o);
  const Box innerBox = contourBox(o, inner);
  int first = 0, last = 0;
  o->contourRange(outer, &first, &last);
  std::vector<float> outerX(o->xCoordinates() + first, o->xCoordinates() + last + 1);
  Fake::shift = 5000 * 15000.0f / 2048;
  e.select(2, {inner});
  e.execute();
  o = e.outline();
  ASSERT_EQ(o->contourCount(), 2);
  EXPECT_NEAR(contourBox(o, 0).x0, innerBox.x0 + 5000, 1);
  o->contourRange(1, &first, &last);
  EXPECT_EQ(std::vector<float>(o->xCoordinates() + first, o->xCoordinates() + last + 1), outerX);
  EXPECT_EQ(kxb_get_kind(o->buffer()), KXB_KIND_QQ);
  EXPECT_EQ(o->selection().rangeCount(), 0u);
  EXPECT_EQ(e.undoCount(), 1);
  const Snapshot after(o);
  e.tool->undo();
  EXPECT_TRUE(Snapshot(e.outline()) == before);
  e.tool->redo();
  EXPECT_TRUE(Snapshot(e.outline()) == after);
  e.tool->undo();

  // A failing engine: the line, the glyph as it was, the step kept.
  Fake::status = 1;
  Messages messages;
  e.select(4, {0});
  e.execute();
  EXPECT_EQ(messages.text(), "[ERROR] Contouring failed with error code 1\n");
  EXPECT_TRUE(Snapshot(e.outline()) == before);
  EXPECT_EQ(e.undoCount(), 1);
  EXPECT_EQ(e.tool->undoText("Undo %1"), "Undo Contouring");
}

TEST(ContouringTool, RealEnginesOffsetThePeriodAndAGlyphOfManyContours) {
  CnEditor e(quilltest::requireFont("DejaVuSans.ttf"), '.', "Contouring");
  ASSERT_EQ(e.outline()->contourCount(), 1);
  const Box square = contourBox(e.outline(), 0);
  e.select(4, {0});
  Messages messages;
  e.execute();
  EXPECT_EQ(messages.text(), "");
  QVYROutline* o = e.outline();
  ASSERT_EQ(o->contourCount(), 2);
  const Box a = contourBox(o, 0), b = contourBox(o, 1);
  const Box& grown = a.x1 - a.x0 > b.x1 - b.x0 ? a : b;
  const Box& kept = &grown == &a ? b : a;
  // The kept square as it was (lifted with the result to keep the baseline:
  // the new contour ends on it), the new one 20 units off on every side.
  EXPECT_NEAR(kept.x1 - kept.x0, square.x1 - square.x0, 0.5);
  EXPECT_NEAR(kept.y1 - kept.y0, square.y1 - square.y0, 0.5);
  EXPECT_NEAR(kept.x0, square.x0, 0.5);
  EXPECT_NEAR(grown.y0, square.y0, 0.5);
  EXPECT_NEAR(grown.x0, kept.x0 - 20, 1);
  EXPECT_NEAR(grown.x1, kept.x1 + 20, 1);
  EXPECT_NEAR(grown.y0, kept.y0 - 20, 1);
  EXPECT_NEAR(grown.y1, kept.y1 + 20, 1);
  EXPECT_EQ(kxb_get_kind(o->buffer()), KXB_KIND_QQ);

  // 200 contours, more than a directory of 1,000 words holds (which
  // refused them): the offset contour joins them.
  Fixture fx;
  CnEditor many(fx.ttf, 'B', "Contouring");
  ASSERT_EQ(many.outline()->contourCount(), 200);
  many.select(4, {0});
  Messages none;
  many.execute();
  EXPECT_EQ(none.text(), "");
  EXPECT_EQ(many.outline()->contourCount(), 201);
}

TEST(HiddenLinesTool, TwoSquaresCombinedSavedAndUndone) {
  Fixture fx;
  // mode, expected area: union, intersection, "1 - 2", "2 - 1".
  const struct {
    long mode;
    double area;
  } modes[] = {{3, 17500}, {0, 2500}, {1, 7500}, {2, 7500}};
  for (const std::string& path : {fx.ttf, fx.otf}) {
    SCOPED_TRACE(path);
    const bool tt = path == fx.ttf;
    HlEditor e(path, 'A', "Hidden Lines");
    const Snapshot before(e.outline());
    std::vector<std::string> saved;
    for (const auto& m : modes) {
      e.tool->setParameter(m.mode);
      e.select(2, {0, 1});
      Messages messages;
      e.execute();
      EXPECT_EQ(messages.text(), "") << m.mode;
      EXPECT_EQ(e.outline()->selection().rangeCount(), 0u);
      const Snapshot after(e.outline());
      saved.push_back(e.font.saveAs("hl" + std::to_string(m.mode) + (tt ? ".ttf" : ".otf")));
      e.tool->undo();
      EXPECT_TRUE(Snapshot(e.outline()) == before) << m.mode;
      e.tool->redo();
      EXPECT_TRUE(Snapshot(e.outline()) == after) << m.mode;
      e.tool->undo();
    }
    const auto areas = contourAreas("A", saved);
    ASSERT_EQ(areas.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
      double sum = 0;
      for (double a : areas[i]) {
        sum += a;
        // One outer contour each: clockwise (negative) in TrueType.
        if (tt) EXPECT_LT(a, 0) << modes[i].mode;
      }
      EXPECT_NEAR(std::fabs(sum), modes[i].area, 1) << modes[i].mode;
    }
  }
}

TEST(TDisconnectorTool, SelectionsOverlapAndTheDisconnectedT) {
  Fixture fx;
  // The two inner corners of the T, wherever the buffer holds them.
  auto corners = [](const QVYROutline* o) {
    std::vector<int> found;
    for (int i = 0; i < o->pointCount(); ++i)
      if (o->labels()[i] != KXB_START && o->yCoordinates()[i] == 400 &&
          (o->xCoordinates()[i] == 200 || o->xCoordinates()[i] == 300))
        found.push_back(i);
    return found;
  };
  {
    EnginesReset reset;
    outline_engines().discosubprepare = &Fake::discosubprepare;
    TdEditor e(fx.ttf, 'T', "T-Disconnector");
    e.select(1, corners(e.outline()));
    e.tool->setParameter(35.7);
    Fake::status = 0;
    e.execute();
    EXPECT_EQ(Fake::overlap, 35);
    // Status 1 from the engine: reported, the glyph unchanged, no selection.
    e.tool->undo();
    const Snapshot before(e.outline());
    e.select(1, corners(e.outline()));
    Fake::status = 1;
    Messages messages;
    e.execute();
    EXPECT_EQ(messages.text(), "[ERROR] T-Disconnector failed with error code 1\n");
    EXPECT_TRUE(Snapshot(e.outline()) == before);
    EXPECT_EQ(e.outline()->selection().rangeCount(), 0u);
  }

  // Bad selections on DejaVuSans "O": one anchor; two anchors and a control point.
  TdEditor o(quilltest::requireFont("DejaVuSans.ttf"), 'O', "T-Disconnector");
  std::vector<int> anchors, controls;
  for (int i = 0; i < o.outline()->pointCount(); ++i) {
    const int l = o.outline()->labels()[i];
    if (l == KXB_ANCHOR || l == KXB_SOFT) anchors.push_back(i);
    if (l == KXB_CONTROL) controls.push_back(i);
  }
  ASSERT_GE(anchors.size(), 2u);
  ASSERT_GE(controls.size(), 1u);
  const Snapshot before(o.outline());
  for (const std::vector<int>& points :
       {std::vector<int>{anchors[0]}, std::vector<int>{anchors[0], anchors[1], controls[0]}}) {
    o.select(1, points);
    Messages messages;
    o.execute();
    EXPECT_EQ(messages.text(), "[ERROR] Bad point selection - two anchor points must be selected.\n");
    EXPECT_TRUE(Snapshot(o.outline()) == before);
    EXPECT_EQ(o.outline()->selection().rangeCount(), 0u);
  }

  // The real engine on the T: the painted shape kept, still quadratic.
  TdEditor t(fx.ttf, 'T', "T-Disconnector");
  const Snapshot original(t.outline());
  t.select(1, corners(t.outline()));
  ASSERT_EQ(corners(t.outline()).size(), 2u);
  Messages messages;
  t.execute();
  EXPECT_EQ(messages.text(), "");
  QVYROutline* out = t.outline();
  EXPECT_FALSE(Snapshot(out) == original);
  EXPECT_EQ(kxb_get_kind(out->buffer()), KXB_KIND_QQ);
  RasterOracle oracle;
  ASSERT_TRUE(oracle.open(fx.ttf));
  RasterDifference d;
  ASSERT_TRUE(oracle.compare(t.gid, out->buffer(), 200, d));
  EXPECT_GT(d.ink, 1000);
  EXPECT_LT(d.crossedPercent(), 0.5);
  const Snapshot after(out);
  t.tool->undo();
  EXPECT_TRUE(Snapshot(t.outline()) == original);
  t.tool->redo();
  EXPECT_TRUE(Snapshot(t.outline()) == after);
}

// A "T" whose edges are curves with their control points on their ends, as
// font tools often write straight edges: a click on a corner picks the
// control point lying on it, and the contour's start lies on a corner too.
// The corners the editor shows selected are the tool's anchors.
TEST(TDisconnectorTool, PointsShownAtTheCornersAreTheAnchors) {
  quilltest::TempDir dir;
  int rc = -1;
  const std::string out = quilltest::runPython(R"(
import sys
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.pens.t2CharStringPen import T2CharStringPen
T = [(200,400),(0,400),(0,500),(500,500),(500,400),(300,400),(300,0),(200,0)]
for path, tt in ((sys.argv[1], True), (sys.argv[2], False)):
    fb = FontBuilder(1000, isTTF=tt)
    fb.setupGlyphOrder([".notdef", "T"])
    fb.setupCharacterMap({ord("T"): "T"})
    pen = TTGlyphPen(None) if tt else T2CharStringPen(900, None)
    pts = T if tt else list(reversed(T))
    pen.moveTo(pts[0])
    for a, b in zip(pts, pts[1:] + pts[:1]):
        if tt: pen.qCurveTo(a, b)
        else: pen.curveTo(a, b, b)
    pen.closePath()
    empty = TTGlyphPen(None) if tt else T2CharStringPen(900, None)
    glyphs = {".notdef": empty.glyph() if tt else empty.getCharString(), "T": pen.glyph() if tt else pen.getCharString()}
    if tt: fb.setupGlyf(glyphs)
    else: fb.setupCFF("Td-Regular", {"FullName": "Td"}, glyphs, {})
    fb.setupHorizontalMetrics({".notdef": (900, 0), "T": (900, 0)})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "Td", "styleName": "Regular"})
    fb.setupOS2()
    fb.setupPost()
    fb.save(path)
)",
                                               {dir.file("td.ttf"), dir.file("td.otf")}, &rc);
  ASSERT_EQ(rc, 0) << out;
  for (const char* font : {"td.ttf", "td.otf"}) {
    SCOPED_TRACE(font);
    TdEditor e(dir.file(font), 'T', "T-Disconnector");
    QVYROutline* o = e.outline();
    ASSERT_NE(o, nullptr);
    // What a click on each inner corner selects.
    const QVYRCoordinateTransform& t = e.window.characterItem()->QVYRffCharacter::transform();
    QVYROutlineSelection s(1);
    for (const QPointF corner : {QPointF(200, 400), QPointF(300, 400)}) {
      double dx = 0, dy = 0;
      t.toDevice(corner.x(), corner.y(), &dx, &dy);
      vyrselection<unsigned long> picked;
      o->selectPointAt(QPointF(dx, dy), t, picked, 3.0);
      ASSERT_GT(picked.rangeCount(), 0u);
      for (unsigned long r = 0; r < picked.rangeCount(); ++r) s.addRange(picked.first(r), picked.last(r));
    }
    e.window.characterItem()->beginChange();
    o->setSelection(s);
    e.window.characterItem()->endChange();
    const Snapshot before(e.outline());
    Messages messages;
    e.execute();
    EXPECT_EQ(messages.text(), "");
    EXPECT_FALSE(Snapshot(e.outline()) == before);
  }
}

}  // namespace outlinetools_test
