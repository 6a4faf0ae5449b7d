// The sense-of-rotation and contour sequence tools in an offscreen glyph
// editor window: their modes and moves, saved and read back with fontTools.
#include "tests/glypheditor/tools/outlinetools_fixture.h"

namespace outlinetools_order_test {

using namespace outlinetools_test;

namespace {

// Runs the tools on real and generated fonts: a test sets the parameter, selects contours,
// executes, then compares point snapshots, selections and undo counts. Results are also saved to
// files, and the paths are gathered in a vector that contourAreas reads in one go, so a file's
// place in the vector is the index the later checks use. Undo after a step returns the glyph to
// its start, which both the next round and the expected undo count of 1 depend on. The click test
// tells contours apart by their left edges instead.
auto* const environment = ::testing::AddGlobalTestEnvironment(new quilltest::ApplicationEnvironment);

}  // namespace

TEST(SenseOfRotationTool, ModesSavedAndReadBack) {
  const struct {
    const char* font;
    bool tt;
  } fonts[] = {{"DejaVuSans.ttf", true}, {"lmroman10-regular.otf", false}};
  for (const auto& f : fonts) {
    SCOPED_TRACE(f.font);
    SrEditor e(quilltest::requireFont(f.font), 'O', "Sense of Rotation");
    ASSERT_NE(e.panel, nullptr);
    EXPECT_EQ(e.tool->currentParameter(), 0);
    EXPECT_TRUE(e.panel->form()->m_reverse_radio->isChecked());
    ASSERT_EQ(e.outline()->contourCount(), 2);
    const Snapshot original(e.outline());
    std::vector<std::string> saved;
    for (int mode = 0; mode <= 5; ++mode) {
      e.tool->setParameter(mode);
      e.select(2, {0, 1});
      // Copied by value, so that the comparison after the execute holds the selection as it was
      // before.
      const QVYROutlineSelection chosen = e.outline()->selection();
      Messages messages;
      e.execute();
      EXPECT_EQ(messages.text(), "");
      EXPECT_EQ(e.undoCount(), 1) << mode;
      EXPECT_EQ(e.tool->undoText("Undo %1"), "Undo Sense of Rotation");
      EXPECT_EQ(e.outline()->selection().rangeCount(), chosen.rangeCount());
      EXPECT_EQ(e.outline()->selection().first(0), chosen.first(0));
      const Snapshot after(e.outline());
      // Saved before any undo, so the file at index mode holds that mode's result.
      saved.push_back(e.font.saveAs("rot" + std::to_string(mode) + (f.tt ? ".ttf" : ".otf")));
      // The second reversal is a step of its own. Undoing it leads back to the once reversed
      // glyph, and the undo after this block then removes the first step.
      if (mode == 0) {
        // Reverse twice: every point back.
        e.execute();
        EXPECT_TRUE(Snapshot(e.outline()) == original);
        e.tool->undo();
        EXPECT_TRUE(Snapshot(e.outline()).samePoints(after));
      }
      e.tool->undo();
      EXPECT_TRUE(Snapshot(e.outline()) == original) << mode;
      e.tool->redo();
      EXPECT_TRUE(Snapshot(e.outline()).samePoints(after)) << mode;
      // Leaves the original glyph for the next mode after the redo check.
      e.tool->undo();
    }
    // The untouched font goes in last: modes 0 to 5 fill indices 0 to 5, and the original becomes
    // areas[6], seven entries in all.
    saved.push_back(e.font.path);
    const auto areas = contourAreas("O", saved);
    ASSERT_EQ(areas.size(), 7u);
    const std::vector<double>& first = areas[6];
    ASSERT_EQ(first.size(), 2u);
    // The larger absolute area marks the outer contour: areas of -900 and 400 would give outer 0
    // and inner 1. The indices found here serve the other files too, so the checks rely on the
    // tool keeping the contour order.
    const size_t outer = std::fabs(first[0]) > std::fabs(first[1]) ? 0 : 1, inner = 1 - outer;
    // Wanted signs (counter-clockwise positive) of outer and inner contour.
    const double reverse[2] = {-first[outer], -first[inner]};
    // Only the signs count. Row 0 is the opposite of the original, rows 1 to 4 are fixed pairs,
    // and row 5 depends on the font format: outer negative and inner positive for TrueType, the
    // other way round for CFF.
    const double wanted[6][2] = {{reverse[0], reverse[1]}, {-1, -1}, {1, 1}, {-1, 1}, {1, -1},
                                 {f.tt ? -1.0 : 1.0, f.tt ? 1.0 : -1.0}};
    for (int mode = 0; mode <= 5; ++mode) {
      ASSERT_EQ(areas[size_t(mode)].size(), 2u) << mode;
      // The product is positive only when area and wanted value share a sign: -900 times -1
      // passes, while an area of 0 fails.
      EXPECT_GT(areas[size_t(mode)][outer] * wanted[mode][0], 0) << mode;
      EXPECT_GT(areas[size_t(mode)][inner] * wanted[mode][1], 0) << mode;
    }
  }
  // Clockwise on clockwise contours: nothing moves, the step stays.
  Fixture fx;
  SrEditor e(fx.ttf, 'C', "Sense of Rotation");
  const Snapshot before(e.outline());
  e.tool->setParameter(1);
  e.select(4, {0});
  e.execute();
  EXPECT_TRUE(Snapshot(e.outline()) == before);
  EXPECT_EQ(e.undoCount(), 1);
  e.window.show();
  QApplication::processEvents();
  saveGrab(&e.window, "glyph_editor_sense_of_rotation_dock.png");
}

TEST(ContourSequenceTool, MovesSavedAndAFailingAppend) {
  Fixture fx;
  for (const std::string& path : {fx.ttf, fx.otf}) {
    SCOPED_TRACE(path);
    CsEditor e(path, 'C', "Sort Contours");
    ASSERT_NE(e.panel, nullptr);
    EXPECT_EQ(e.tool->currentParameter(), 3);
    EXPECT_TRUE(e.panel->form()->m_top_radio->isChecked());
    EXPECT_TRUE(e.panel->form()->m_click_checkbox->isChecked());
    std::vector<std::string> saved;
    // Direction 1 runs first, so the saved files are top, top2, bottom, bottom2, at indices 0 to
    // 3.
    for (int direction : {1, 0}) {
      e.tool->setParameter(direction);
      e.select(2, {1, 3});
      e.execute();
      EXPECT_EQ(e.undoCount(), 1);
      // B and D still selected, wherever they are now.
      const std::vector<int> where = direction == 1 ? std::vector<int>{2, 3} : std::vector<int>{0, 1};
      int f0 = 0, l0 = 0, f1 = 0, l1 = 0;
      e.outline()->contourRange(where[0], &f0, &l0);
      e.outline()->contourRange(where[1], &f1, &l1);
      const QVYROutlineSelection& s = e.outline()->selection();
      // Ranges include both ends, so points 0 to 4 count as 5. The exact size rules out stray
      // points from the other two contours.
      EXPECT_EQ(s.size(), (l0 - f0 + 1) + (l1 - f1 + 1));
      EXPECT_TRUE(s.contains(uint32_t(f0)) && s.contains(uint32_t(l0)) && s.contains(uint32_t(f1)) &&
                  s.contains(uint32_t(l1)));
      saved.push_back(e.font.saveAs(std::string(direction ? "top" : "bottom") + (path == fx.ttf ? ".ttf" : ".otf")));
      e.tool->undo();
      e.tool->redo();
      // A second file after undo and redo shows that the redone glyph is also written in the new
      // order.
      saved.push_back(e.font.saveAs(std::string(direction ? "top2" : "bottom2") + (path == fx.ttf ? ".ttf" : ".otf")));
      e.tool->undo();
    }
    const auto areas = contourAreas("C", saved);
    ASSERT_EQ(areas.size(), 4u);
    // The four squares have sides 10, 20, 30 and 40 in the original order, so a side length names
    // its contour. Contours 1 and 3 are the 20 and the 40.
    const std::vector<double> top{10, 30, 20, 40}, bottom{20, 40, 10, 30};
    EXPECT_EQ(squareSides(areas[0]), top);
    EXPECT_EQ(squareSides(areas[1]), top);
    EXPECT_EQ(squareSides(areas[2]), bottom);
    EXPECT_EQ(squareSides(areas[3]), bottom);
  }

  // Each allocation of the outline library in turn made to fail: the glyph
  // keeps its four contours, in the new order with a step or in the old
  // without one.
  CsEditor e(fx.ttf, 'C', "Sort Contours");
  e.tool->setParameter(1);
  const Snapshot before(e.outline());
  int failed = 0;
  // Static, so that the lambda below can use it without a capture; only a lambda without captures
  // converts to a plain function pointer.
  static int countdown = 0;
  for (int k = 0; k < 40; ++k) {
    e.select(2, {1, 3});
    countdown = k;
    Messages messages;
    // The first k allocations succeed, and from then on they fail for the rest of the execute.
    // With k = 2 the counter reads 2, 1, 0: two blocks are handed out and the third request gets
    // null.
    SfntSetAllocHook([](size_t size) -> void* { return countdown-- > 0 ? std::malloc(size) : nullptr; });
    e.execute();
    // Removed before the checks, because a failing ASSERT leaves the test at once and would
    // otherwise keep the hook installed.
    SfntSetAllocHook(nullptr);
    ASSERT_EQ(e.outline()->contourCount(), 4) << k;
    if (e.undoCount() == 0) {
      EXPECT_TRUE(Snapshot(e.outline()) == before) << k;
      EXPECT_NE(messages.text(), "") << k;
      ++failed;
    } else {
      e.tool->undo();
      EXPECT_TRUE(Snapshot(e.outline()) == before) << k;
    }
  }
  // Without a round that failed, the loop would have tested only the successful path.
  EXPECT_GT(failed, 0);
}

TEST(ContourSequenceTool, ClickMode) {
  Fixture fx;
  CsEditor e(fx.ttf, 'R', "Sort Contours");
  e.window.show();
  QApplication::processEvents();
  QVYROutline* o = e.outline();
  ASSERT_EQ(o->contourCount(), 4);
  // Left edges identify the contours: 0 and 100 are the first ring's outer and inner contour, 400
  // and 500 the second's.
  auto order = [&e] {
    std::vector<double> lefts;
    for (int c = 0; c < e.outline()->contourCount(); ++c) lefts.push_back(contourBox(e.outline(), c).x0);
    return lefts;
  };
  int first = 0, last = 0;
  // Mode 3: the first ring's outer contour takes its inner one along.
  e.select(3, {});
  o->contourRange(0, &first, &last);
  clickPoint(e, first + 1);
  EXPECT_EQ(order(), (std::vector<double>{400, 500, 0, 100}));
  EXPECT_EQ(e.undoCount(), 1);
  EXPECT_EQ(e.tool->undoText("Undo %1"), "Undo Sort Contours");
  e.tool->undo();
  // Mode 2: the outer contour alone.
  e.select(2, {});
  e.outline()->contourRange(0, &first, &last);
  clickPoint(e, first + 1);
  EXPECT_EQ(order(), (std::vector<double>{100, 400, 500, 0}));
  e.tool->undo();
  // Shift held: nothing.
  e.outline()->contourRange(0, &first, &last);
  clickPoint(e, first + 1, Qt::ShiftModifier);
  EXPECT_EQ(order(), (std::vector<double>{0, 100, 400, 500}));
  EXPECT_EQ(e.undoCount(), 0);
  // The last contour to the top: the order stays, the step too.
  e.outline()->contourRange(3, &first, &last);
  clickPoint(e, first + 1);
  EXPECT_EQ(order(), (std::vector<double>{0, 100, 400, 500}));
  EXPECT_EQ(e.undoCount(), 1);
  e.tool->undo();
  saveGrab(&e.window, "glyph_editor_sort_contours_dock.png");
  // Unchecked: clicks stop at once.
  e.panel->form()->m_click_checkbox->setChecked(false);
  // The parameter was 3 with the box checked. Unchecking takes off 2 and leaves 1, the direction
  // to the top.
  EXPECT_EQ(e.tool->currentParameter(), 1);
  e.outline()->contourRange(0, &first, &last);
  clickPoint(e, first + 1);
  EXPECT_EQ(order(), (std::vector<double>{0, 100, 400, 500}));
  EXPECT_EQ(e.undoCount(), 0);

  // A glyph without contours: the invalid-input line, no step.
  CsEditor space(quilltest::requireFont("DejaVuSans.ttf"), ' ', "Sort Contours");
  space.window.show();
  QApplication::processEvents();
  Messages messages;
  auto* view = space.window.characterView();
  // There is no point to aim at in an empty glyph, so the click goes to the middle of the view.
  QTest::mousePress(view->viewport(), Qt::LeftButton, {}, view->viewport()->rect().center());
  QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, view->viewport()->rect().center());
  EXPECT_EQ(messages.text(), "[ERROR] Invalid input data for function \"Sort Contours\".\n");
  EXPECT_EQ(space.undoCount(), 0);
}

}  // namespace outlinetools_order_test
