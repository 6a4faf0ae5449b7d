// The glyph editor's tools: a parameter exchange between tool and panel that
// ends after one pass each way, the execute button following executability,
// activation bringing the selection mode into the tool's range and leaving
// the range switching the tool off with its dock, the tools' executability
// rules, labels and set-up, and grabs of two docks and the import dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDockWidget>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "document/glyphservices.h"
#include "document/mainnode.h"
#include "document/otf.h"
#include "glypheditor/charactermainwindow.h"
#include "glypheditor/tools/charhinting.h"
#include "glypheditor/tools/contouring.h"
#include "glypheditor/tools/contoursequence.h"
#include "glypheditor/tools/displaytools.h"
#include "glypheditor/tools/hiddenlines.h"
#include "glypheditor/tools/italic.h"
#include "glypheditor/tools/mirror.h"
#include "glypheditor/tools/review.h"
#include "glypheditor/tools/senseofrotation.h"
#include "glypheditor/tools/tdisconnector.h"
#include "glypheditor/tools/transformtools.h"
#include "glyphmodel/characterscene.h"
#include "outlinemodel/glyphoutline.h"
#include "tests/nodes/apptesting.h"
#include "tests/support/testsupport.h"
#include "tests/document/fontdoc.h"

namespace glyphtools_test {

namespace {

// Drives the glyph editor's tools on a real editor window and watches what tool, dock panel and
// outline selection tell each other. A typical test builds its own Editor, sets the selection
// mode, attaches a tool and checks its action, which brings up the dock; it then changes values
// from the tool's side or the panel's side and counts the signals. Spies come after the initial
// set-up so that their counts start at zero. The dock and dialog tests at the end work without an
// editor. The environment is registered during static initialisation, so its set-up runs ahead of
// the first test.
auto* const environment = ::testing::AddGlobalTestEnvironment(new quilltest::ApplicationEnvironment);

using quilltest::FontDoc;

// A glyph editor window on DejaVuSans "O" with its selection mode and all
// points selected.
struct Editor {
  // Declared before the window, so it is destroyed after it: the window is given a plain pointer
  // to this document.
  FontDoc font{quilltest::requireFont("DejaVuSans.ttf")};
  QVYRffCharacterMainWindow window;
  Editor() {
    window.resize(900, 700);
    window.setFontInfo(font.doc.get());
    window.setCharInfo(font.gidOf('O'));
  }
  QVYRffCharacterItem* item() { return window.characterItem(); }
  template <class Tool>
  Tool* attach() {
    // The tool is built on the window's current glyph item, so setCharInfo must have run first.
    // Callers get a plain pointer and leave deletion alone.
    auto* tool = new Tool(item());
    window.scene()->addFunction(tool);
    return tool;
  }
  // Replaces the selection in one step between beginChange and endChange. With selectAll false the
  // mode still changes but the selection is empty, which the executability checks rely on.
  void setMode(int mode, bool selectAll) {
    QVYROutline* o = item()->outline();
    // A fatal assertion leaves only this helper; the calling test goes on.
    ASSERT_NE(o, nullptr);
    item()->beginChange();
    QVYROutlineSelection s(mode);
    // Ranges include both ends, hence pointCount - 1 for the last point.
    if (selectAll) s.addRange(0, (unsigned long)(o->pointCount() - 1));
    o->setSelection(s);
    item()->endChange();
  }
  int mode() { return item()->outline()->selection().mode(); }
  template <class W>
  QVYRGraphicsEditorDockWidget<W>* dock(const QString& title) {
    // Finds a dock by panel type and window title. A null result is a regular answer here: the
    // tests use it to show that switching a tool off takes its dock away.
    for (auto* d : window.findChildren<QVYRGraphicsEditorDockWidget<W>*>())
      if (d->windowTitle() == title) return d;
    return nullptr;
  }
};

// A failed write is reported with its path but does not stop the test.
void saveGrab(QWidget* widget, const std::string& name) {
  const QString path = QString::fromStdString(quilltest::outputDir() + "/" + name);
  EXPECT_TRUE(widget->grab().save(path)) << path.toStdString();
}

// A tool set up without an action text.
class Plain : public QVYRffFuncCharSimpleTool {
 public:
  explicit Plain(QVYRffCharacterItem* item) : QVYRffFuncCharSimpleTool(item) {
    // Menu path and toolbar title are filled in all the same, so the test can show that neither
    // leaves a trace in the window when there is no action.
    setupTool(QString(), QIcon(), {"&Tools"}, "Tools", "Group", 1, 4);
  }
};

}  // namespace

TEST(ToolPanels, DoublePanelExchangeEndsAfterOnePassEachWay) {
  Editor e;
  // Italic runs on whole contours and is not executable in point mode, so the mode has to be in
  // range before the button's state means anything.
  e.setMode(2, true);
  auto* tool = e.attach<QVYRffFuncCharItalic>();
  // Checking the action creates the dock; looking it up earlier would find nothing.
  tool->toolAction()->setChecked(true);
  auto* dock = e.dock<QVYRffItalicParamWidget>("Italization");
  ASSERT_NE(dock, nullptr);
  auto* panel = qobject_cast<QVYRffItalicParamWidget*>(dock->widget());
  ASSERT_NE(panel, nullptr);
  QLineEdit* edit = panel->form()->m_angle_edit;
  // Every window starts with 11 degrees.
  EXPECT_EQ(edit->text(), "11");
  EXPECT_TRUE(panel->form()->m_exec_button->isEnabled());
  // Moves away from the starting angle before the spies exist, so that the later change from 0 to
  // a real angle also flips executability.
  tool->setParameter(0.0);
  EXPECT_EQ(edit->text(), "0");
  EXPECT_FALSE(panel->form()->m_exec_button->isEnabled());  // angle 0

  // Created after the first change, so the counts below cover only what follows.
  QSignalSpy fromTool(tool, &QVYRffFuncCharItalic::parameterChanged);
  QSignalSpy fromPanel(panel, &QVYRffItalicParamWidget::parameterChanged);
  QSignalSpy executable(tool, &QVYRGraphicsEditorFunction::executableChanged);
  // The value the panel shows: nothing moves.
  panel->setParameter(0.0);
  // Setting the value already held emits nothing. This comparison is what ends the exchange;
  // without it tool and panel would keep answering each other.
  tool->setParameter(0.0);
  EXPECT_EQ(fromTool.count(), 0);
  EXPECT_EQ(fromPanel.count(), 0);

  // From the tool: one emission each way, the panel's read back.
  tool->setParameter(-12.5);
  // The tool takes -12.5 and emits, the panel writes it into the edit and emits in turn, and the
  // tool finds the value unchanged and stays silent: one signal on each side.
  ASSERT_EQ(fromTool.count(), 1);
  ASSERT_EQ(fromPanel.count(), 1);
  EXPECT_EQ(fromPanel.at(0).at(0).toDouble(), -12.5);
  EXPECT_EQ(edit->text(), "-12.5");
  // Executability went from 0 at angle 0 to 1 at -12.5, so it is announced exactly once.
  ASSERT_EQ(executable.count(), 1);
  EXPECT_EQ(executable.at(0).at(0).toInt(), 1);
  EXPECT_TRUE(panel->form()->m_exec_button->isEnabled());

  // From the form: the edit finished with a new angle.
  edit->setText("7.25");
  // QLineEdit::setText does not emit editingFinished, so the test emits it as leaving the field
  // would.
  emit edit->editingFinished();
  // Counts accumulate: one from the tool's change above and one from this edit, on either side.
  EXPECT_EQ(fromPanel.count(), 2);
  EXPECT_EQ(fromTool.count(), 2);
  EXPECT_EQ(tool->currentParameter(), 7.25);
  // Text that is no number reads as 0, which is not executable.
  edit->setText("-");
  emit edit->editingFinished();
  EXPECT_EQ(tool->currentParameter(), 0.0);
  EXPECT_FALSE(panel->form()->m_exec_button->isEnabled());

  // Called past the tool, so only the panel's reaction is seen: -1 has every bit set and enables
  // the button, 0 has none and disables it.
  panel->enableActions(-1);
  EXPECT_TRUE(panel->form()->m_exec_button->isEnabled());
  panel->enableActions(0);
  EXPECT_FALSE(panel->form()->m_exec_button->isEnabled());

  e.window.show();
  // A non-zero angle makes the grab show the dock with its button enabled.
  tool->setParameter(12.0);
  QApplication::processEvents();
  saveGrab(&e.window, "glyph_editor_italization_dock.png");
}

TEST(ToolPanels, IntPanelExchangeAndChoicesOutsideTheRange) {
  Editor e;
  e.setMode(2, true);
  auto* tool = e.attach<QVYRffFuncCharSenseOfRotation>();
  tool->toolAction()->setChecked(true);
  auto* dock = e.dock<QVYRffSenseOfRotationParamWidget>("Sense of Rotation");
  ASSERT_NE(dock, nullptr);
  auto* panel = qobject_cast<QVYRffSenseOfRotationParamWidget*>(dock->widget());
  ASSERT_NE(panel, nullptr);
  Ui::QVYRffSenseOfRotationSetup* f = panel->form();
  EXPECT_TRUE(f->m_reverse_radio->isChecked());  // the tool's 0

  QSignalSpy fromTool(tool, &QVYRffFuncCharSenseOfRotation::parameterChanged);
  QSignalSpy fromPanel(panel, &QVYRffSenseOfRotationParamWidget::parameterChanged);
  // The panel shows 0 already, so it has nothing to announce.
  panel->setParameter(0);
  EXPECT_EQ(fromPanel.count(), 0);
  tool->setParameter(3);
  EXPECT_EQ(fromTool.count(), 1);
  ASSERT_EQ(fromPanel.count(), 1);
  EXPECT_EQ(fromPanel.at(0).at(0).toInt(), 3);
  EXPECT_TRUE(f->m_right_black_radio->isChecked());
  // A click on a radio button: the button left and the button chosen both
  // announce the new choice; the tool takes it once.
  f->m_automatic_radio->click();
  // One click gives two panel signals, both carrying 5. The tool changes on the first and ignores
  // the second, so its count rises from 1 to 2 while the panel's rises from 1 to 3.
  EXPECT_EQ(tool->currentParameter(), 5);
  EXPECT_EQ(fromTool.count(), 2);
  ASSERT_EQ(fromPanel.count(), 3);
  EXPECT_EQ(fromPanel.at(1).at(0).toInt(), 5);
  EXPECT_EQ(fromPanel.at(2).at(0).toInt(), 5);
  // 6 is no choice: the checked button stays and is announced back.
  tool->setParameter(6);
  EXPECT_TRUE(f->m_automatic_radio->isChecked());
  // The panel's answer of 5 overwrites the 6 just set. With no dock open nothing answers, and the
  // tool keeps the 6, as the executability table below shows.
  EXPECT_EQ(tool->currentParameter(), 5);
  EXPECT_EQ(panel->form()->m_exec_button->isEnabled(), true);

  e.window.show();
  QApplication::processEvents();
  saveGrab(&e.window, "glyph_editor_sense_of_rotation_dock.png");
}

TEST(SimpleTools, ActivationClampsTheModeAndLeavingTheRangeSwitchesOff) {
  Editor e;
  auto* tool = e.attach<QVYRffFuncCharContourSequence>();
  EXPECT_EQ(tool->minimumMode(), 2);
  EXPECT_EQ(tool->maximumMode(), 3);
  // Starts above the range of 2 to 3; checking the action pulls mode 4 down to 3, and further on
  // mode 1 up to 2. The clamp goes to the nearer end.
  e.setMode(4, true);
  tool->toolAction()->setChecked(true);
  EXPECT_EQ(e.mode(), 3);
  EXPECT_NE(e.dock<QVYRffContourSequenceParamWidget>("Sort Contours"), nullptr);
  tool->toolAction()->setChecked(false);
  EXPECT_EQ(e.dock<QVYRffContourSequenceParamWidget>("Sort Contours"), nullptr);
  e.setMode(1, true);
  tool->toolAction()->setChecked(true);
  EXPECT_EQ(e.mode(), 2);
  EXPECT_TRUE(tool->isActive());
  // Executable with a selection in range, 0 without one.
  EXPECT_EQ(tool->executable(), 1);
  // Still in range but with nothing selected: the tool reports 0 without being switched off.
  e.setMode(2, false);
  EXPECT_EQ(tool->executable(), 0);

  // Another mode from elsewhere: the tool switches itself off.
  e.setMode(1, true);
  EXPECT_FALSE(tool->toolAction()->isChecked());
  EXPECT_FALSE(tool->isActive());
  EXPECT_EQ(e.dock<QVYRffContourSequenceParamWidget>("Sort Contours"), nullptr);

  // Without text: "Simple Tool", always active, nothing in the window.
  const int menus = e.window.menuBar()->actions().size();
  auto* plain = e.attach<Plain>();
  EXPECT_EQ(plain->toolName(), "Simple Tool");
  EXPECT_EQ(plain->editLabel(), "Simple Tool");
  EXPECT_EQ(plain->toolAction(), nullptr);
  EXPECT_TRUE(plain->isActive());
  EXPECT_EQ(e.window.menuBar()->actions().size(), menus);
  EXPECT_EQ(e.window.findChild<QToolBar*>(QVYRGraphicsEditorFunction::makeObjectName("Tools", 0, 0)), nullptr);
}

// Checks when each tool declares itself runnable. No action is checked, so no panel can correct an
// odd parameter and the tools keep exactly what the cases set.
TEST(SimpleTools, ExecutabilityRules) {
  Editor e;
  e.setMode(2, true);
  auto* hl = e.attach<QVYRffFuncCharHl>();
  auto* rotation = e.attach<QVYRffFuncCharSenseOfRotation>();
  auto* italic = e.attach<QVYRffFuncCharItalic>();
  auto* cn = e.attach<QVYRffFuncCharCn>();
  auto* transform = e.attach<QVYRffFuncCharAffineTransform>();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Value-initialised, so the factor that is not assigned stays 0; a single zero factor is enough
  // to block the tool.
  CN_PARAM zeroX{};
  zeroX.factor_y = 1;
  CN_PARAM zeroY{};
  zeroY.factor_x = 1;
  CN_PARAM both{};
  both.factor_x = 0.5;
  both.factor_y = float(nan);
  // Each case sets its parameter before asking, so no case depends on the one before it.
  const struct {
    const char* what;
    std::function<int()> executable;
    int expected;
  } cases[] = {
      {"hidden lines -1", [&] { hl->setParameter(-1); return hl->executable(); }, 0},
      {"hidden lines 3", [&] { hl->setParameter(3); return hl->executable(); }, 1},
      {"hidden lines 4", [&] { hl->setParameter(4); return hl->executable(); }, 0},
      {"sense of rotation 6", [&] { rotation->setParameter(6); return rotation->executable(); }, 0},
      {"sense of rotation 5", [&] { rotation->setParameter(5); return rotation->executable(); }, 1},
      {"italic angle 0", [&] { italic->setParameter(0.0); return italic->executable(); }, 0},
      {"italic angle NaN", [&] { italic->setParameter(nan); return italic->executable(); }, 1},
      {"contouring factor x 0", [&] { cn->setParameter(zeroX); return cn->executable(); }, 0},
      {"contouring factor y 0", [&] { cn->setParameter(zeroY); return cn->executable(); }, 0},
      {"contouring factors set (NaN counts)", [&] { cn->setParameter(both); return cn->executable(); }, 1},
      {"transform identity", [&] { transform->setMatrix(QTransform()); return transform->executable(); }, 0},
      {"transform scale", [&] { transform->setMatrix(QTransform::fromScale(2, 1)); return transform->executable(); }, 1},
  };
  for (const auto& c : cases) EXPECT_EQ(c.executable(), c.expected) << c.what;
  // Out of the tools' range (point mode) nothing is executable.
  e.setMode(1, true);
  EXPECT_EQ(hl->executable(), 0);
  // The italic tool still holds NaN from the table, which counted as runnable in contour mode; the
  // 0 here comes from the mode alone.
  EXPECT_EQ(italic->executable(), 0);

  // The T-disconnector works on points: overlap 0 runs, -0.5 does not.
  auto* tdiscon = e.attach<QVYRffFuncCharTDiscon>();
  const struct {
    double overlap;
    int expected;
  } overlaps[] = {{0.0, 1}, {-0.5, 0}, {3.0, 1}, {nan, 0}};
  // NaN gives 0 here although it passes for the italic angle: "not equal to 0" holds for NaN, "at
  // least 0" does not. Point mode is still set from above, as this tool needs it.
  for (const auto& o : overlaps) {
    tdiscon->setParameter(o.overlap);
    EXPECT_EQ(tdiscon->executable(), o.expected) << o.overlap;
  }
}

TEST(SimpleTools, SetUpOfTheReviewAndHintingToolsAndTheMirrorLabels) {
  Editor e;
  auto* review = e.attach<QVYRffFuncCharReview>();
  auto* hinting = e.attach<QVYRffFuncCharHinting>();
  const struct {
    QVYRffFuncCharSimpleTool* tool;
    const char* name;
  } tools[] = {{review, "Review Changes"}, {hinting, "Character Hinting"}};
  // Both tools share everything but the name, and their range of 0 to 4 makes them usable in each
  // of those modes.
  for (const auto& t : tools) {
    SCOPED_TRACE(t.name);
    EXPECT_EQ(t.tool->toolName(), t.name);
    ASSERT_NE(t.tool->toolAction(), nullptr);
    EXPECT_EQ(t.tool->toolAction()->text(), t.name);
    EXPECT_EQ(t.tool->toolMenuPath(), QStringList{"&Transformation"});
    EXPECT_EQ(t.tool->toolBarTitle(), "Character");
    EXPECT_EQ(t.tool->toolActionGroup(), "Transformation Actions");
    EXPECT_EQ(t.tool->minimumMode(), 0);
    EXPECT_EQ(t.tool->maximumMode(), 4);
    EXPECT_EQ(t.tool->editLabel(), t.name);
  }
  // A shown glyph of the font: both hinting buttons.
  EXPECT_EQ(hinting->executable(), 3);
  // The review panel: nothing to review on an unchanged glyph.
  EXPECT_EQ(review->reviewState(), 0);
  // Both in one exclusive group: checking one unchecks the other.
  review->toolAction()->trigger();
  hinting->toolAction()->trigger();
  EXPECT_FALSE(review->toolAction()->isChecked());
  EXPECT_TRUE(hinting->toolAction()->isChecked());

  auto* mirror = e.attach<QVYRffFuncCharMirror>();
  const struct {
    long axis;
    const char* label;
  } labels[] = {{1, "mirror left to right"}, {2, "mirror top to bottom"}, {3, "mirror top left to bottom right"},
                {0, "mirror"}, {4, "mirror"}};
  // Only 1, 2 and 3 have a label of their own; values on either side fall back to plain "mirror".
  for (const auto& l : labels) {
    mirror->setAxisDirection(l.axis);
    EXPECT_EQ(mirror->editLabel(), l.label) << l.axis;
  }
}

TEST(ToolDocks, BackgroundDockTellsOnlyChanges) {
  QVYRffBkgCharSetupDockWidget dock("Background Character");
  QSignalSpy positions(&dock, &QVYRffBkgCharSetupDockWidget::positionChanged);
  QSignalSpy flags(&dock, &QVYRffBkgCharSetupDockWidget::showflagsChanged);
  // With false the position is told only if it changed, with true it is told regardless; the dock
  // still stands at its initial position, so only the second call emits.
  dock.tellPosition(false);
  EXPECT_EQ(positions.count(), 0);
  dock.tellPosition(true);
  EXPECT_EQ(positions.count(), 1);
  dock.setPosition(0);  // shown already
  EXPECT_EQ(positions.count(), 1);
  dock.setPosition(2);
  ASSERT_EQ(positions.count(), 2);
  EXPECT_EQ(positions.at(1).at(0).toInt(), 2);
  EXPECT_EQ(dock.position(), 2);
  // The signal fires because this word differs from the dock's initial one; setting the same word
  // again must be silent.
  dock.setShowflags(0x800002);
  ASSERT_EQ(flags.count(), 1);
  dock.setShowflags(0x800002);  // the word the dock composes
  EXPECT_EQ(flags.count(), 1);
}

TEST(ToolDocks, ImportDialog) {
  QVYRCharImportDialog dialog;
  EXPECT_EQ(dialog.windowTitle(), "Character Import Dialog");
  EXPECT_EQ(dialog.size(), QSize(409, 117));
  EXPECT_TRUE(dialog.m_use_imported_metrics_radio_button->isChecked());
  EXPECT_FALSE(dialog.m_keep_original_metrics_radio_button->isChecked());
  dialog.show();
  QApplication::processEvents();
  saveGrab(&dialog, "glyph_import_dialog.png");
  // Keeping the original metrics answers 1, the imported ones 2, cancel 0.
  const struct {
    bool keep;
    bool accept;
    int answer;
  } runs[] = {{true, true, 1}, {false, true, 2}, {true, false, 0}};
  for (const auto& r : runs) {
    // askMetricsTreatment blocks in a modal event loop, so the answer is queued beforehand. The
    // zero timer fires inside that loop, when the dialog is the active modal widget, and closing
    // it lets the call return. The run is captured by value.
    QTimer::singleShot(0, [r] {
      auto* d = qobject_cast<QVYRCharImportDialog*>(QApplication::activeModalWidget());
      if (!d) return;
      (r.keep ? d->m_keep_original_metrics_radio_button : d->m_use_imported_metrics_radio_button)->setChecked(true);
      if (r.accept)
        d->accept();
      else
        d->reject();
    });
    EXPECT_EQ(QVYRCharImportDialog::askMetricsTreatment(), r.answer);
  }
}

}  // namespace glyphtools_test
