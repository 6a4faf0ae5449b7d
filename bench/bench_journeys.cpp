// The latencies a user feels, through the running program on the largest
// font collection and its glyph of the most points: from File > Open to the
// first glyph drawn in the font viewer, opening that glyph in the glyph
// editor, one drag step of a point (mouse event to repaint) and one join of
// all its contours by the hidden-lines tool. Each beside a plain reference:
// FreeType opening the face and rendering one glyph, a bare QGraphicsView
// showing the same path (open and drag step) and Qt's own union of the path
// (QPainterPath::simplified). Targets: 150, 100, 16 and 50 ms.
//
//   bench_journeys [--open-only] [collection [glyph id]]   (default:
//   NotoSansCJK-Regular.ttc, glyph 61862 of its first font, 652 points: the
//   most of any glyph, as a fontTools scan of all 65,535 finds)
// --open-only stops after the open, so that a profile holds only the open.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QGraphicsPathItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/quillapplication.h"
#include "app/quillcharwindow.h"
#include "app/quillentry.h"
#include "app/quillmainwindow.h"
#include "bench/quietstdout.h"
#include "glypheditor/characterfunction.h"
#include "glypheditor/tools/hiddenlines.h"
#include "glyphmodel/characterscene.h"
#include "nodes/file.h"
#include "outlinemodel/glyphoutline.h"
#include "viewers/charwidget.h"
#include "viewers/fontdisplay.h"
#include "viewers/fontwidget.h"

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// CPU time of the whole process (every thread) in milliseconds: on a busy
// machine the wall time of a step says more about the load than the step.
double cpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

void line(const char* what, double ms, double reference, const char* referenceName, double target) {
  std::printf("  %-36s %8.2f ms  (target < %3.0f: %-6s)  %-34s %8.2f ms\n", what, ms, target,
              ms < target ? "met" : "MISSED", referenceName, reference);
}

std::string path;
uint32_t gid = 61862;
bool openOnly = false;

// Counts the paint events a widget receives, so that a step is known to
// have reached the screen.
class PaintCounter : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }
};

QAction* menuAction(QMainWindow* w, const QStringList& names) {
  QList<QAction*> actions = w->menuBar()->actions();
  QAction* found = nullptr;
  for (const QString& name : names) {
    found = nullptr;
    for (QAction* a : actions)
      if (a->text() == name) found = a;
    if (!found) return nullptr;
    if (found->menu()) actions = found->menu()->actions();
  }
  return found;
}

// FreeType opening the face and rendering one glyph at the viewer's size.
double freetypeReference() {
  const auto start = Clock::now();
  FT_Library library = nullptr;
  FT_Init_FreeType(&library);
  FT_Face face = nullptr;
  if (FT_New_Face(library, path.c_str(), 0, &face) == 0) {
    FT_Set_Pixel_Sizes(face, 0, 64);
    FT_Load_Glyph(face, 1, FT_LOAD_RENDER);
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  return msSince(start);
}

// A bare top-level window with one label, shown and painted: what any
// window costs on this machine and display, measured as the open is.
void bareWindow(double* wall, double* cpu) {
  const auto start = Clock::now();
  const double cpuStart = cpuMs();
  QLabel label(QStringLiteral("Glyph 61862"));
  label.setWindowFlag(Qt::Window);
  PaintCounter shown;
  label.installEventFilter(&shown);
  label.show();
  QApplication::processEvents();
  if (!shown.paints) label.repaint();
  *wall = msSince(start);
  *cpu = cpuMs() - cpuStart;
  label.removeEventFilter(&shown);
}

// The file opened and its first font shown in the viewer, with the wall and
// processor time it took to the first glyph drawn.
struct Opened {
  QVYRffFile* file = nullptr;
  OTFFontDisplay* viewer = nullptr;
  double wall = 0, cpu = 0;
};

// The visible cell nearest the top left: the first glyph the viewer draws.
QVYRffCharWidget* firstCell(OTFFontDisplay* viewer) {
  QVYRffCharWidget* first = nullptr;
  for (QVYRffCharWidget* c : viewer->m_fontwidget->cellContainer()->findChildren<QVYRffCharWidget*>())
    if (c->isVisible() && (!first || c->y() < first->y() || (c->y() == first->y() && c->x() < first->x())))
      first = c;
  return first;
}

// Open to the first glyph drawn: the file opened as File > Open opens it,
// Tools > Font Viewer on its first font, the first cell painted.
Opened openToFirstGlyph(QuillMainWindow* window) {
  Opened opened;
  QuietStdout quiet;
  const auto start = Clock::now();
  const double cpuStart = cpuMs();
  window->openPath(QString::fromStdString(path));
  for (QVYRffFile* f : window->fileNodes()) opened.file = f;
  if (opened.file) opened.viewer = window->createFontViewer(opened.file, 0);
  if (!opened.viewer) return opened;
  QVYRffCharWidget* first = firstCell(opened.viewer);
  PaintCounter shown;
  if (first) first->installEventFilter(&shown);
  QApplication::processEvents();
  if (first && !shown.paints) first->repaint();
  opened.wall = msSince(start);
  opened.cpu = cpuMs() - cpuStart;
  if (first) first->removeEventFilter(&shown);
  if (!shown.paints) std::fprintf(stderr, "the first glyph was not painted\n");
  return opened;
}

// The glyph editor on the glyph, as Shift and a double click in the viewer
// open it: five times, each open to its first paint in `opens`; the last
// editor is kept, null when one could not be opened.
QuillCharacterMainWindow* openEditor(QuillMainWindow* window, QVYRffFile* file, std::vector<double>& opens) {
  const QByteArray glyphPath = "/TTC/OTF1/CFF /List#" + QByteArray::number(gid);
  QuillCharacterMainWindow* editor = nullptr;
  for (int i = 0; i < 5; ++i) {
    QuietStdout quiet;
    if (editor) {
      delete editor;
      editor = nullptr;
    }
    const auto start = Clock::now();
    editor = qobject_cast<QuillCharacterMainWindow*>(window->openGlyphWindow(file, glyphPath.constData(), Qt::ShiftModifier));
    if (!editor) break;
    editor->resize(1000, 760);
    PaintCounter shown;
    editor->characterView()->viewport()->installEventFilter(&shown);
    QApplication::processEvents();
    if (!shown.paints) editor->characterView()->viewport()->repaint();
    opens.push_back(msSince(start));
    editor->characterView()->viewport()->removeEventFilter(&shown);
    if (!shown.paints) std::fprintf(stderr, "the editor was not painted\n");
  }
  return editor;
}

// A bare view of the same path, opened and painted, five times.
std::vector<double> bareViewOpens(const QPainterPath& glyph) {
  std::vector<double> bareOpens;
  for (int i = 0; i < 5; ++i) {
    const auto start = Clock::now();
    auto* scene = new QGraphicsScene;
    auto* item = scene->addPath(glyph, QPen(Qt::red), QBrush(Qt::darkGray));
    (void)item;
    auto* bare = new QGraphicsView(scene);
    bare->resize(780, 700);
    bare->fitInView(glyph.boundingRect(), Qt::KeepAspectRatio);
    bare->show();
    PaintCounter shown;
    bare->viewport()->installEventFilter(&shown);
    QApplication::processEvents();
    bareOpens.push_back(msSince(start));
    bare->viewport()->removeEventFilter(&shown);
    if (!shown.paints) std::fprintf(stderr, "the bare view was not painted\n");
    delete bare;
    delete scene;
  }
  return bareOpens;
}

// Forty drag steps in the editor: a mouse move on the viewport to its
// repaint, the top point under the press. `painted` stays on the viewport
// and counts its paints.
std::vector<double> dragSteps(QuillCharacterMainWindow* editor, QVYRffCharacterFunction* edit, QVYROutline* o,
                              PaintCounter& painted) {
  int top = 0;
  for (int i = 1; i < o->pointCount(); ++i)
    if (o->yCoordinates()[i] > o->yCoordinates()[top]) top = i;
  QGraphicsView* view = editor->characterView();
  view->centerOn(edit->pointPosition(top, nullptr));
  QApplication::processEvents();
  const QPoint press = view->mapFromScene(edit->pointPosition(top, nullptr));
  std::vector<double> steps;
  view->viewport()->installEventFilter(&painted);
  QuietStdout quiet;
  QTest::mousePress(view->viewport(), Qt::LeftButton, {}, press);
  for (int i = 1; i <= 40; ++i) {
    const auto start = Clock::now();
    QTest::mouseMove(view->viewport(), press + QPoint(i % 2 ? 1 : 0, -i));
    QApplication::processEvents();
    steps.push_back(msSince(start));
  }
  QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, press + QPoint(0, -40));
  return steps;
}

// Forty steps of the same path in a bare view, its first point moved.
std::vector<double> bareDragSteps(const QPainterPath& glyph, PaintCounter& barePainted) {
  std::vector<double> bareSteps;
  QGraphicsScene scene;
  QGraphicsPathItem* item = scene.addPath(glyph, QPen(Qt::red), QBrush(Qt::darkGray));
  QGraphicsView bare(&scene);
  bare.resize(780, 700);
  bare.fitInView(glyph.boundingRect(), Qt::KeepAspectRatio);
  bare.show();
  QApplication::processEvents();
  bare.viewport()->installEventFilter(&barePainted);
  QPainterPath moving = glyph;
  for (int i = 1; i <= 40; ++i) {
    const auto start = Clock::now();
    const QPointF p = moving.elementAt(0);
    moving.setElementPositionAt(0, p.x(), p.y() - 1);
    item->setPath(moving);
    QApplication::processEvents();
    bareSteps.push_back(msSince(start));
  }
  return bareSteps;
}

// Contour selection on, Transformation > Hidden Lines opened: its panel, or
// null when the tool cannot be reached.
QVYRffHlParamWidget* openHiddenLines(QuillCharacterMainWindow* editor) {
  for (QToolBar* t : editor->findChildren<QToolBar*>())
    if (t->windowTitle() == "Selection")
      for (QAction* a : t->actions())
        if (a->text() == "Select Contours") a->trigger();
  if (QAction* a = menuAction(editor, {"&Transformation", "Hidden Lines"})) a->trigger();
  QVYRffHlParamWidget* hl = nullptr;
  for (QDockWidget* d : editor->findChildren<QDockWidget*>())
    if (d->windowTitle() == "Hidden Lines") hl = qobject_cast<QVYRffHlParamWidget*>(d->widget());
  return hl;
}

// Edit > Undo..., whatever the entry names.
void undoLast(QuillCharacterMainWindow* editor) {
  if (QAction* edits = menuAction(editor, {"&Edit"}))
    for (QAction* a : edits->menu()->actions())
      if (a->text().startsWith("Undo")) {
        a->trigger();
        return;
      }
}

// One join, five times: every contour selected, Transformation > Hidden
// Lines, Union, Execute; undone between the runs. Empty when the tool
// cannot be reached.
std::vector<double> joinRuns(QuillCharacterMainWindow* editor) {
  std::vector<double> joins;
  QuietStdout quiet;
  QVYRffHlParamWidget* hl = openHiddenLines(editor);
  QAction* selectAll = menuAction(editor, {"&Edit", "Select All"});
  if (!hl || !selectAll) return joins;
  QGraphicsView* view = editor->characterView();
  hl->form()->m_union_radio->click();
  for (int i = 0; i < 5; ++i) {
    selectAll->trigger();
    const auto start = Clock::now();
    hl->form()->m_exec_button->click();
    view->viewport()->repaint();
    joins.push_back(msSince(start));
    undoLast(editor);
  }
  return joins;
}

// Qt's own union of the same path, five times.
std::vector<double> simplifiedRuns(const QPainterPath& glyph) {
  std::vector<double> unions;
  for (int i = 0; i < 5; ++i) {
    const auto start = Clock::now();
    const QPainterPath joined = glyph.simplified();
    unions.push_back(msSince(start));
    if (joined.isEmpty()) std::printf("  (empty union)\n");
  }
  return unions;
}

// Every figure of a full run, ours beside its reference.
struct Figures {
  Opened opened;
  double bareWall = 0, bareCpu = 0;
  std::vector<double> ft, opens, bareOpens, steps, bareSteps, joins, unions;
  int paints = 0, barePaints = 0;
};

void printFigures(const Figures& f) {
  line("open to first glyph drawn", f.opened.wall, median(f.ft), "FreeType: open face, render 1", 150);
  std::printf("  %-36s %8.2f ms  (bare window with a label: %.2f ms, CPU %.2f ms)\n", "  CPU time of the open",
              f.opened.cpu, f.bareWall, f.bareCpu);
  line("glyph editor open", median(f.opens), median(f.bareOpens), "bare QGraphicsView of the path", 100);
  line("drag step (event to repaint)", median(f.steps), median(f.bareSteps), "bare view, path moved", 16);
  if (f.joins.empty())
    std::printf("  boolean join: the hidden-lines tool could not be reached\n");
  else
    line("boolean join (hidden lines, union)", median(f.joins), median(f.unions), "QPainterPath::simplified", 50);
  std::printf("  (medians: editor open and join of 5, drag step of 40; %d and %d paints in the 40 steps)\n", f.paints,
              f.barePaints);
}

int run(QuillApplication& app) {
  auto* window = qobject_cast<QuillMainWindow*>(app.mainWindow());
  window->resize(1000, 700);
  QApplication::processEvents();
  std::printf("%s, glyph %u of font 0\n", path.c_str(), gid);

  Figures f;
  f.opened = openToFirstGlyph(window);
  if (!f.opened.file || !f.opened.viewer) {
    std::printf("%s: cannot be opened\n", path.c_str());
    return 1;
  }
  for (int i = 0; i < 5; ++i) f.ft.push_back(freetypeReference());
  if (openOnly) {
    line("open to first glyph drawn", f.opened.wall, median(f.ft), "FreeType: open face, render 1", 150);
    std::printf("  %-36s %8.2f ms\n", "  CPU time of the open", f.opened.cpu);
    return 0;
  }
  bareWindow(&f.bareWall, &f.bareCpu);

  QuillCharacterMainWindow* editor = openEditor(window, f.opened.file, f.opens);
  if (!editor) {
    std::printf("glyph %u cannot be edited\n", gid);
    return 1;
  }
  QApplication::processEvents();
  auto* edit = editor->tool<QVYRffCharacterFunction>(QuillTool::Edit);
  QVYROutline* o = edit ? edit->outline() : nullptr;
  if (!o) return 1;
  std::printf("  the glyph: %d points, %d contours\n", o->pointCount(), o->contourCount());
  const QPainterPath glyph = editor->characterItem()->outlinePath();

  f.bareOpens = bareViewOpens(glyph);
  PaintCounter painted, barePainted;
  f.steps = dragSteps(editor, edit, o, painted);
  // The counter stays on the viewport: read it before the joins repaint it.
  f.paints = painted.paints;
  f.bareSteps = bareDragSteps(glyph, barePainted);
  f.barePaints = barePainted.paints;
  f.joins = joinRuns(editor);
  f.unions = simplifiedRuns(glyph);
  printFigures(f);

  delete editor;
  for (QVYRffFile* file : window->fileNodes()) file->resetChangedFlag();
  {
    QuietStdout quiet;
    window->fileCloseAll();
  }
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  int first = 1;
  if (argc > 1 && std::string(argv[1]) == "--open-only") {
    openOnly = true;
    first = 2;
  }
  path = argc > first ? argv[first] : "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
  if (argc > first + 1) gid = uint32_t(std::strtoul(argv[first + 1], nullptr, 10));
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // The program's settings go to a private folder, never the user's own.
  QTemporaryDir settings;
  qputenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit());
  int args = 1;
  QuillEntryHooks hooks;
  hooks.runLoop = run;
  FILE* null = std::fopen("/dev/null", "w");
  hooks.errStream = null;
  const int result = quillMain(args, argv, hooks);
  std::fclose(null);
  return result;
}
