// The metrics and hinting tools in an offscreen glyph editor window: their
// panels and steps, and the saved metrics and hints read back with fontTools.
#include "tests/glypheditor/tools/outlinetools_fixture.h"

namespace outlinetools_metrics_test {

using namespace outlinetools_test;

namespace {

auto* const environment = ::testing::AddGlobalTestEnvironment(new quilltest::ApplicationEnvironment);

}  // namespace

TEST(MetricsTool, PanelStepsAndTheSavedMetrics) {
  MetricsEditor e(quilltest::requireFont("DejaVuSans.ttf"), 'A', "Character Metrics");
  ASSERT_NE(e.panel, nullptr);
  auto* f = e.panel->form();
  EXPECT_TRUE(e.tool->toolAction()->isChecked());
  EXPECT_FALSE(f->m_exec_button->isVisible());
  EXPECT_FALSE(f->m_xmin_edit->isEnabled());
  const std::vector<std::string> box{f->m_xmin_edit->text().toStdString(), f->m_ymin_edit->text().toStdString(),
                                     f->m_xmax_edit->text().toStdString(), f->m_ymax_edit->text().toStdString()};
  EXPECT_EQ(box, (std::vector<std::string>{"16", "0", "1384", "1493"}));
  EXPECT_EQ(f->m_lsb_edit->text(), "16");
  EXPECT_EQ(f->m_adw_edit->text(), "1401");
  EXPECT_TRUE(f->m_tsb_edit->isHidden());
  EXPECT_TRUE(f->m_adh_label->isHidden());
  e.window.show();
  QApplication::processEvents();
  saveGrab(&e.window, "glyph_editor_metrics_dock.png");

  const Snapshot points(e.outline());
  leave(f->m_adw_edit, "1401");
  EXPECT_EQ(e.undoCount(), 0);
  leave(f->m_adw_edit, "1500");
  EXPECT_EQ(e.undoCount(), 1);
  EXPECT_EQ(e.tool->undoText("Undo %1"), "Undo Character Metrics");
  EXPECT_TRUE(Snapshot(e.outline()) == points);
  EXPECT_EQ(f->m_adw_edit->text(), "1500");
  const double x0 = e.outline()->xMin();
  leave(f->m_lsb_edit, "46");
  EXPECT_EQ(e.undoCount(), 2);
  EXPECT_EQ(f->m_lsb_edit->text(), "46");
  EXPECT_EQ(f->m_adw_edit->text(), "1500");
  // The points stay; the origin moves 30 units to the left of them.
  EXPECT_EQ(e.outline()->xMin(), x0);
  EXPECT_EQ(e.outline()->leftSideBearing(), 46);
  EXPECT_TRUE(Snapshot(e.outline()) == points);
  // The box panel shows the outline's box from the new origin, as saved.
  EXPECT_EQ(f->m_xmin_edit->text(), "46");
  EXPECT_EQ(f->m_xmax_edit->text(), "1414");
  EXPECT_EQ(f->m_ymax_edit->text(), "1493");
  const std::string saved = e.font.saveAs("metrics.ttf");
  EXPECT_EQ(fontTools("print(f['hmtx']['A'], f['glyf']['A'].xMin, f['glyf']['A'].xMax)", saved),
            "(1500, 46) 46 1414\n");
  e.tool->undo();
  EXPECT_EQ(f->m_lsb_edit->text(), "16");
  EXPECT_EQ(f->m_adw_edit->text(), "1500");
  e.tool->undo();
  EXPECT_EQ(f->m_adw_edit->text(), "1401");
  EXPECT_TRUE(Snapshot(e.outline()) == points);
}

// CFF glyphs whose control points reach further left than their curves:
// the bearing typed is the curves' left edge, in the panel and in the saved
// font (hmtx and fontTools' bounds), and no point moves.
TEST(MetricsTool, CffBearingIsTheCurvesLeftEdge) {
  struct Case {
    const char* font;
    uint32_t code;
    const char* glyph;
    const char* bearing;  // as the panel shows it first
    const char* saved;    // hmtx row and the curves' left edge
  };
  const Case cases[] = {
      // Control points 3 units left of an on-curve point at -4.
      {"FreeSerif.otf", 0x798, "uni0798", "-4", "(573, 50) 50.000\n"},
      // Control points 5.52 units left of a curve whose leftmost point
      // lies between its ends (31.12), fractional coordinates.
      {"LinLibertine_R.otf", 0x221C, "uni221C", "31", "(565, 50) 50.000\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.glyph);
    MetricsEditor e(quilltest::requireFont(c.font), c.code, "Character Metrics");
    ASSERT_NE(e.panel, nullptr);
    auto* f = e.panel->form();
    EXPECT_EQ(f->m_lsb_edit->text(), c.bearing);
    EXPECT_EQ(f->m_xmin_edit->text(), c.bearing);
    const Snapshot points(e.outline());
    leave(f->m_lsb_edit, "50");
    EXPECT_EQ(e.undoCount(), 1);
    EXPECT_EQ(f->m_lsb_edit->text(), "50");
    EXPECT_EQ(f->m_xmin_edit->text(), "50");
    EXPECT_TRUE(Snapshot(e.outline()) == points);
    const std::string saved = e.font.saveAs("metrics.otf");
    EXPECT_EQ(fontTools("from fontTools.pens.boundsPen import BoundsPen\n"
                        "gs = f.getGlyphSet()\n"
                        "b = BoundsPen(gs)\n"
                        "gs[sys.argv[2]].draw(b)\n"
                        "print(f['hmtx'][sys.argv[2]], '%.3f' % b.bounds[0])\n",
                        saved, c.glyph),
              c.saved);
  }
}

TEST(MetricsTool, VerticalFieldsAndAdvancesBeyondTheSignedRange) {
  Fixture fx(true);
  MetricsEditor v(fx.vertical, 'A', "Character Metrics");
  ASSERT_NE(v.panel, nullptr);
  auto* f = v.panel->form();
  EXPECT_FALSE(f->m_tsb_edit->isHidden());
  EXPECT_EQ(f->m_adh_edit->text(), "1000");
  leave(f->m_adh_edit, "1200");
  leave(f->m_tsb_edit, "150");
  EXPECT_EQ(v.undoCount(), 2);
  EXPECT_EQ(f->m_tsb_edit->text(), "150");
  const std::string saved = v.font.saveAs("vertical.ttf");
  EXPECT_EQ(fontTools("print(f['vmtx']['A'])", saved), "(1200, 150)\n");
  v.window.show();
  QApplication::processEvents();
  saveGrab(&v.window, "glyph_editor_metrics_dock_vertical.png");

  // An advance of 40000 shows as it is; leaving the fields writes nothing.
  MetricsEditor wide(fx.vertical, 'C', "Character Metrics");
  EXPECT_EQ(wide.panel->form()->m_adw_edit->text(), "40000");
  leave(wide.panel->form()->m_adw_edit, "40000");
  leave(wide.panel->form()->m_lsb_edit, "0");
  EXPECT_EQ(wide.undoCount(), 0);

  MetricsEditor cjk(quilltest::requireFont("NotoSansCJK-Regular.ttc"), 0x6C34, "Character Metrics");
  EXPECT_FALSE(cjk.panel->form()->m_tsb_edit->isHidden());
  EXPECT_FALSE(cjk.panel->form()->m_adh_label->isHidden());
}

TEST(HintingTool, ButtonsStepsAndTheSavedHints) {
  HintingEditor e(quilltest::requireFont("DejaVuSans.ttf"), 'A', "Character Hinting");
  ASSERT_NE(e.panel, nullptr);
  auto* f = e.panel->form();
  EXPECT_EQ(f->m_autohint_button->text(), "Autohinting On");
  EXPECT_EQ(f->m_orighint_button->text(), "Omit Original Hints");
  EXPECT_TRUE(f->m_autohint_button->isEnabled());
  EXPECT_TRUE(f->m_orighint_button->isEnabled());
  e.window.show();
  QApplication::processEvents();
  saveGrab(&e.window, "glyph_editor_hinting_dock.png");

  // "Autohinting On": glyph flag 4, and undo brings flag and texts back.
  const Snapshot points(e.outline());
  QTest::mouseClick(f->m_autohint_button, Qt::LeftButton);
  EXPECT_EQ(e.undoCount(), 1);
  EXPECT_EQ(e.tool->undoText("Undo %1"), "Undo Autohinting On");
  EXPECT_TRUE(e.tool->glyphFlags() & 4);
  EXPECT_EQ(f->m_autohint_button->text(), "Autohinting Off");
  EXPECT_EQ(f->m_orighint_button->text(), "Use Original Hints");
  EXPECT_FALSE(f->m_orighint_button->isEnabled());
  e.tool->undo();
  EXPECT_FALSE(e.tool->glyphFlags() & 4);
  EXPECT_EQ(f->m_autohint_button->text(), "Autohinting On");
  EXPECT_EQ(f->m_orighint_button->text(), "Omit Original Hints");
  EXPECT_TRUE(f->m_orighint_button->isEnabled());

  // "Omit Original Hints": one step, no point moved, the glyph saved bare.
  const struct {
    const char* font;
    uint32_t code;
    const char* file;
    const char* check;
  } cases[] = {{"DejaVuSans.ttf", 'A', "omit.ttf",
                "g = f['glyf']['A']\nprint(len(g.program.getBytecode()) if hasattr(g, 'program') else 0)"},
               {"lmroman10-regular.otf", 'a', "omit.otf",
                "cs = f['CFF '].cff.topDictIndex[0].CharStrings[f.getBestCmap()[ord('a')]]\ncs.decompile()\n"
                "print(sum(1 for t in cs.program if t in ('hstem', 'vstem', 'hstemhm', 'vstemhm', 'hintmask', "
                "'cntrmask')))"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.font);
    // "Autohinting On", saved: the autohinter gives the glyph its hints.
    {
      HintingEditor a(quilltest::requireFont(c.font), c.code, "Character Hinting");
      QTest::mouseClick(a.panel->form()->m_autohint_button, Qt::LeftButton);
      ASSERT_TRUE(a.tool->glyphFlags() & 4);
      const std::string saved = a.font.saveAs(std::string("auto") + c.file);
      const std::string out = fontTools(std::string("print(f.getBestCmap() is not None)\n") + c.check, saved);
      EXPECT_EQ(out.substr(0, 5), "True\n");
      EXPECT_GT(std::atoi(out.c_str() + 5), 0) << out;
    }
    HintingEditor h(quilltest::requireFont(c.font), c.code, "Character Hinting");
    const Snapshot before(h.outline());
    QTest::mouseClick(h.panel->form()->m_orighint_button, Qt::LeftButton);
    EXPECT_EQ(h.undoCount(), 1);
    EXPECT_EQ(h.tool->undoText("Undo %1"), "Undo Omit Original Hints");
    EXPECT_TRUE(Snapshot(h.outline()) == before);
    EXPECT_EQ(h.panel->form()->m_orighint_button->text(), "Use Original Hints");
    EXPECT_FALSE(h.panel->form()->m_orighint_button->isEnabled());
    const std::string saved = h.font.saveAs(c.file);
    EXPECT_EQ(fontTools(std::string("print(f.getBestCmap() is not None)\n") + c.check, saved), "True\n0\n");
  }
}

}  // namespace outlinetools_metrics_test
