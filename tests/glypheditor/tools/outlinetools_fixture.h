// The shared fixtures of the outline tool tests: fonts of squares and a
// "T" built with fontTools, glyph editors on their glyphs, fake engines,
// and the oracles that read the saved fonts back.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDockWidget>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "document/glyphservices.h"
#include "fontlib/basics.h"
#include "document/mainnode.h"
#include "document/otf.h"
#include "glypheditor/charactermainwindow.h"
#include "glypheditor/tools/charhinting.h"
#include "glypheditor/tools/charmetrics.h"
#include "glypheditor/tools/contouring.h"
#include "glypheditor/tools/contoursequence.h"
#include "glypheditor/tools/hiddenlines.h"
#include "glypheditor/tools/senseofrotation.h"
#include "glypheditor/tools/tdisconnector.h"
#include "glyphmodel/characterscene.h"
#include "glyphmodel/undostore.h"
#include "hinting/install.h"
#include "outline/kxb.h"
#include "outline/tooldrivers.h"
#include "outlinemodel/glyphoutline.h"
#include "tests/nodes/apptesting.h"
#include "tests/outline/rasteroracle.h"
#include "tests/document/fontdoc.h"
#include "tests/support/testsupport.h"

namespace outlinetools_test {

// Glyphs "A" (two squares (0,0)-(100,100) and (50,50)-(150,150)), "B" (200
// small squares), "T" (one contour), "C" (four separate squares of sides 10,
// 20, 30 and 40) and "R" (two square rings), 1000 units per em, as TrueType
// and as CFF font, outer contours clockwise in TrueType.
inline const char* const kFixture = R"(
import sys
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.pens.t2CharStringPen import T2CharStringPen
def poly(pen, tt, pts):
    pts = pts if tt else list(reversed(pts))
    pen.moveTo(pts[0])
    for p in pts[1:]: pen.lineTo(p)
    pen.closePath()
def squares(pen, tt, boxes, inner=()):
    for (x0, y0, x1, y1) in boxes:
        pts = [(x0, y0), (x0, y1), (x1, y1), (x1, y0)]
        poly(pen, tt, list(reversed(pts)) if (x0, y0, x1, y1) in inner else pts)
rings = [(0,0,300,300), (100,100,200,200), (400,0,700,300), (500,100,600,200)]
T = [(200,0),(200,400),(0,400),(0,500),(500,500),(500,400),(300,400),(300,0)]
many = [(i % 20 * 40, i // 20 * 40, i % 20 * 40 + 20, i // 20 * 40 + 20) for i in range(200)]
def build(path, tt):
    names = [".notdef", "A", "B", "T", "C", "R"]
    fb = FontBuilder(1000, isTTF=tt)
    fb.setupGlyphOrder(names)
    fb.setupCharacterMap({ord(n): n for n in names[1:]})
    draw = {"A": lambda p: squares(p, tt, [(0,0,100,100), (50,50,150,150)]),
            "B": lambda p: squares(p, tt, many), "T": lambda p: poly(p, tt, T), ".notdef": lambda p: None,
            "C": lambda p: squares(p, tt, [(0,0,10,10), (100,0,120,20), (200,0,230,30), (300,0,340,40)]),
            "R": lambda p: squares(p, tt, rings, inner=(rings[1], rings[3]))}
    glyphs = {}
    for n in names:
        pen = TTGlyphPen(None) if tt else T2CharStringPen(900, None)
        draw[n](pen)
        glyphs[n] = pen.glyph() if tt else pen.getCharString()
    if tt: fb.setupGlyf(glyphs)
    else: fb.setupCFF("Fix-Regular", {"FullName": "Fix"}, glyphs, {})
    fb.setupHorizontalMetrics({n: (900, 0) for n in names})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "Fix", "styleName": "Regular"})
    fb.setupOS2()
    fb.setupPost()
    fb.save(path)
build(sys.argv[1], True)
build(sys.argv[2], False)
if len(sys.argv) > 3:
    # Vertical metrics, and "C" with an advance beyond the signed range.
    from fontTools.ttLib import TTFont, newTable
    f = TTFont(sys.argv[1])
    f["hmtx"].metrics["C"] = (40000, 0)
    f["hhea"].advanceWidthMax = 40000
    vhea = f["vhea"] = newTable("vhea")
    vhea.tableVersion = 0x00011000
    for k in ("ascent", "descent", "lineGap", "advanceHeightMax", "minTopSideBearing", "minBottomSideBearing",
              "yMaxExtent", "caretSlopeRise", "caretSlopeRun", "caretOffset", "reserved1", "reserved2",
              "reserved3", "reserved4", "metricDataFormat", "numberOfVMetrics"):
        setattr(vhea, k, 0)
    vhea.ascent, vhea.descent, vhea.advanceHeightMax, vhea.caretSlopeRise = 500, -500, 1000, 1
    vmtx = f["vmtx"] = newTable("vmtx")
    vmtx.metrics = {n: (1000, 100) for n in f.getGlyphOrder()}
    f.save(sys.argv[3])
)";

// Per font argument: the signed fontTools AreaPen value of each contour of
// glyph argv[1], one line per font.
inline const char* const kAreas = R"(
import sys
from fontTools.ttLib import TTFont
from fontTools.pens.areaPen import AreaPen
from fontTools.pens.recordingPen import RecordingPen
for path in sys.argv[2:]:
    gs = TTFont(path).getGlyphSet()
    rec = RecordingPen()
    gs[sys.argv[1]].draw(rec)
    areas, pen = [], AreaPen()
    for op, args in rec.value:
        getattr(pen, op)(*args)
        if op in ("closePath", "endPath"):
            areas.append(pen.value)
            pen = AreaPen()
    print(" ".join("%.1f" % a for a in areas))
)";

// Writes the squares fonts into a temporary directory that lives as long as the fixture. `dir` has
// to stay the first member, since the three paths are built from it while the members are
// initialised.
struct Fixture {
  quilltest::TempDir dir;
  std::string ttf = dir.file("squares.ttf"), otf = dir.file("squares.otf"), vertical = dir.file("vertical.ttf");
  // `vertical` holds a path in either case, but the script writes that font only when it gets a
  // third argument, so a test that opens it must pass true.
  explicit Fixture(bool withVertical = false) {
    // Starting from -1 makes a run that never reports an exit code fail the check below. EXPECT is
    // used because the ASSERT macros contain a plain return, which a constructor does not accept.
    int rc = -1;
    std::vector<std::string> args{ttf, otf};
    if (withVertical) args.push_back(vertical);
    const std::string out = quilltest::runPython(kFixture, args, &rc);
    EXPECT_EQ(rc, 0) << out;
  }
};

// Runs a fontTools script on a font (argv[1]; argv[2] the argument) and
// returns what it prints.
inline std::string fontTools(const std::string& script, const std::string& font, const std::string& argument = "") {
  // The prelude leaves the opened font in `f`, so the script starts right at its own lines. The
  // argument is passed even when empty, which keeps sys.argv[2] present.
  int rc = -1;
  const std::string out = quilltest::runPython("import sys\nfrom fontTools.ttLib import TTFont\nf = TTFont(sys.argv[1])\n" + script,
                                               {font, argument}, &rc);
  EXPECT_EQ(rc, 0) << out;
  return out;
}

// Result i belongs to fonts[i], and its values follow the contour order of the glyph. The sign
// carries the direction: the clockwise 100 by 100 square of "A" in the TrueType fixture gives
// -10000, and a counter-clockwise one would give 10000.
inline std::vector<std::vector<double>> contourAreas(const std::string& glyph, const std::vector<std::string>& fonts) {
  std::vector<std::string> args{glyph};
  args.insert(args.end(), fonts.begin(), fonts.end());
  int rc = -1;
  std::istringstream lines(quilltest::runPython(kAreas, args, &rc));
  EXPECT_EQ(rc, 0);
  std::vector<std::vector<double>> result;
  std::string line;
  // A glyph without contours prints an empty line, which still adds an empty list and so keeps the
  // results in step with the fonts.
  while (std::getline(lines, line)) {
    std::istringstream values(line);
    std::vector<double> areas;
    for (double a = 0; values >> a;) areas.push_back(a);
    result.push_back(areas);
  }
  return result;
}

using quilltest::FontDoc;

// Collects what the application reports between construction and destruction. The destructor body
// runs before `capture` is destroyed, so the application has let go of the stream by the time it
// ends.
struct Messages {
  quilltest::StreamCapture capture;
  Messages() { QVYRApplication::application()->setMessageStream(capture.stream()); }
  ~Messages() { QVYRApplication::application()->removeMessageStream(capture.stream()); }
  // The error lines, without the notes of storing the glyph.
  std::string text() const {
    // Gives an empty string when no error was reported. A line counts by its own prefix, so
    // further lines of a multi-line error are dropped.
    std::istringstream all(capture.text());
    std::string errors, line;
    while (std::getline(all, line))
      if (line.rfind("[ERROR]", 0) == 0) errors += line + "\n";
    return errors;
  }
};

// A glyph editor window on one glyph of a font with one tool attached.
template <class Tool, class Panel>
struct Editor {
  // The font is declared before the window because the window gets a pointer to its document:
  // members are destroyed in reverse order, so the window goes first.
  FontDoc font;
  QVYRffCharacterMainWindow window;
  Tool* tool = nullptr;
  uint32_t gid = 0;
  // The window needs its font and glyph before the tool is made, since the tool is built on the
  // character item and the selection below works on that item's outline.
  Editor(const std::string& path, uint32_t code, const QString& title) : font(path) {
    window.resize(900, 700);
    window.setFontInfo(font.doc.get());
    gid = font.gidOf(code);
    window.setCharInfo(gid);
    tool = new Tool(window.characterItem());
    window.scene()->addFunction(tool);
    // An empty selection still carries its mode: the T-Disconnector starts with points (1), the
    // other tools with contours (2).
    select(tool->toolAction() && title == "T-Disconnector" ? 1 : 2, {});
    tool->toolAction()->setChecked(true);
    // The panel is looked up by type and window title. When no dock matches, it stays null, which
    // execute() and the tests check before they use it.
    for (auto* d : window.findChildren<QVYRGraphicsEditorDockWidget<Panel>*>())
      if (d->windowTitle() == title) panel = qobject_cast<Panel*>(d->widget());
  }
  // The null initialiser runs before the constructor body although it stands below it, so the
  // panel found there is kept.
  Panel* panel = nullptr;
  QVYROutline* outline() { return window.characterItem()->outline(); }
  // Selects the points (mode 1) or the contours (modes 2 to 4) given.
  void select(int mode, const std::vector<int>& items) {
    QVYROutline* o = outline();
    ASSERT_NE(o, nullptr);
    window.characterItem()->beginChange();
    QVYROutlineSelection s(mode);
    // The selection stores inclusive point ranges. In mode 1 an item is a point index and becomes
    // a range of one, so 5 gives 5 to 5; in the higher modes it is a contour index, which
    // contourRange turns into that contour's first and last point.
    for (int i : items) {
      int first = i, last = i;
      if (mode > 1) o->contourRange(i, &first, &last);
      s.addRange((unsigned long)first, (unsigned long)last);
    }
    o->setSelection(s);
    window.characterItem()->endChange();
  }
  // Presses the panel's execute button as a user would. A click on a disabled button does nothing,
  // so the enabled state is asserted first; otherwise a test expecting no change would pass
  // without the tool having run. A failed ASSERT leaves this method only, and the calling test
  // goes on.
  void execute() {
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->form()->m_exec_button->isEnabled());
    testing::internal::CaptureStdout();
    QTest::mouseClick(panel->form()->m_exec_button, Qt::LeftButton);
    testing::internal::GetCapturedStdout();
  }
  // The undo store is asked per glyph, so the count covers this editor's glyph.
  int undoCount() { return tool->undoStore()->count(gid); }
};

// A copy of the labels and coordinates of an outline, taken by value so that later edits to the
// outline leave it as it was. Comparing with == is exact and depends on point order, which suits
// the tests that no point moved.
struct Snapshot {
  std::vector<int16_t> l;
  std::vector<float> x, y;
  explicit Snapshot(const QVYROutline* o) {
    for (int i = 0; i < o->pointCount(); ++i) {
      l.push_back(o->labels()[i]);
      x.push_back(o->xCoordinates()[i]);
      y.push_back(o->yCoordinates()[i]);
    }
  }
  bool operator==(const Snapshot& o) const { return l == o.l && x == o.x && y == o.y; }
  // The same points within half a unit, wherever each contour starts: a
  // stored quadratic contour may begin at another point and have its
  // implied on-curve points placed anew.
  bool samePoints(const Snapshot& o) const {
    // True when each point of `a`, apart from contour starts, has a point of the same label in `b`
    // at most 0.5 away in x and in y. Starts are passed over because their position depends on
    // where the contour begins.
    auto within = [](const Snapshot& a, const Snapshot& b) {
      for (size_t i = 0; i < a.l.size(); ++i) {
        if (a.l[i] == KXB_START) continue;
        bool found = false;
        for (size_t j = 0; j < b.l.size() && !found; ++j)
          found = b.l[j] == a.l[i] && std::fabs(b.x[j] - a.x[i]) <= 0.5f && std::fabs(b.y[j] - a.y[i]) <= 0.5f;
        if (!found) return false;
      }
      return true;
    };
    // Both directions are needed: with equal counts, P, P, Q lies within P, Q, R, but R has no
    // partner the other way round.
    return l.size() == o.l.size() && within(*this, o) && within(o, *this);
  }
};

// Starts inside out, so the first point sets all four sides. A contour without points keeps x0
// greater than x1.
struct Box {
  double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
};
inline Box contourBox(const QVYROutline* o, int contour) {
  Box b;
  int first = 0, last = -1;
  o->contourRange(contour, &first, &last);
  // Runs over the stored points, control points included, so for curved contours the box can be
  // wider than the drawn curve. The second square of "A" gives 50, 50, 150, 150.
  for (int i = first; i <= last; ++i) {
    b.x0 = std::min<double>(b.x0, o->xCoordinates()[i]), b.x1 = std::max<double>(b.x1, o->xCoordinates()[i]);
    b.y0 = std::min<double>(b.y0, o->yCoordinates()[i]), b.y1 = std::max<double>(b.y1, o->yCoordinates()[i]);
  }
  return b;
}

// The fake engines: what the drivers hand over, and a result of their own.
struct Fake {
  // The fakes are static functions, so tests pass input and read results through these statics.
  // Values stay from one test to the next in the same process; a test has to set `shift` and
  // `status` itself. An `overlap` of -1 means the fake has not been handed a value yet.
  static inline float offsetX = 0, offsetY = 0, shift = 0;
  static inline int contours = 0, overlap = -1, status = 0;
  static void contourbe(float* header, const int16_t*, int, int16_t* labels, float* x, float*, int, float, float,
                        float, const float* offsets, int, int, int, int, int, int& st) {
    offsetX = offsets[0], offsetY = offsets[6];
    contours = 0;
    // The number of entries in labels and x is taken from the header, where it is stored as a
    // float.
    const int n = int(header[7]);
    for (int i = 0; i < n; ++i) {
      // Counts contours by their start labels and moves each entry, starts included, by `shift` in
      // x. With a shift of 5, a point at x 100 comes back at 105, which lets a test see that the
      // engine's result reached the outline.
      contours += labels[i] == KXB_START;
      x[i] += shift;
    }
    st = status;
  }
  static void discosubprepare(int, int16_t*, int, int16_t*, float*, float*, int&, int, int, int ov, int, int, int,
                              int, int& st) {
    // Records the overlap argument and leaves the points alone; the status is the one the test
    // chose.
    overlap = ov;
    st = status;
  }
};

// Declared in a test that installs fake engines, it resets them at scope exit, also when a failed
// ASSERT returns early.
struct EnginesReset {
  ~EnginesReset() { outline_engines_reset(); }
};

using CnEditor = Editor<QVYRffFuncCharCn, QVYRffCnParamWidget>;
using HlEditor = Editor<QVYRffFuncCharHl, QVYRffHlParamWidget>;
using TdEditor = Editor<QVYRffFuncCharTDiscon, QVYRffTDisconParamWidget>;
using SrEditor = Editor<QVYRffFuncCharSenseOfRotation, QVYRffSenseOfRotationParamWidget>;
using CsEditor = Editor<QVYRffFuncCharContourSequence, QVYRffContourSequenceParamWidget>;
using MetricsEditor = Editor<QVYRffFuncCharMetrics, QVYRffCharMetricsParamWidget>;
using HintingEditor = Editor<QVYRffFuncCharHinting, QVYRffHintingWidget>;

// Types a value into a panel field and leaves it.
inline void leave(QLineEdit* edit, const QString& text) {
  // setText alone does not send editingFinished, so the signal is emitted by hand. Output of the
  // connected slots is captured and dropped; googletest allows one stdout capture at a time, so
  // this must not be called inside another.
  edit->setText(text);
  testing::internal::CaptureStdout();
  emit edit->editingFinished();
  testing::internal::GetCapturedStdout();
}

// The fontTools areas of a glyph's contours, in order, one list per font.
inline std::vector<double> squareSides(const std::vector<double>& areas) {
  // The absolute value drops the direction, and rounding absorbs the one-decimal printing. The
  // areas 100, 400, 900 and 1600 of "C" become 10, 20, 30 and 40.
  std::vector<double> sides;
  for (double a : areas) sides.push_back(std::round(std::sqrt(std::fabs(a))));
  return sides;
}

// A press at point `index` of the outline, through the view.
template <class E>
void clickPoint(E& e, int index, Qt::KeyboardModifiers modifiers = {}) {
  bool ok = false;
  const QPointF at = e.tool->pointPosition(index, &ok);
  ASSERT_TRUE(ok);
  auto* view = e.window.characterView();
  // Centring brings the point into the visible part of the view. The mapping to viewport pixels
  // has to come after it, because scrolling changes that mapping.
  view->centerOn(at);
  QApplication::processEvents();
  const QPoint p = view->mapFromScene(at);
  // The events go to the viewport, the widget in which a graphics view receives its mouse input.
  // Press and release share one pixel, so no drag results.
  QTest::mousePress(view->viewport(), Qt::LeftButton, modifiers, p);
  QTest::mouseRelease(view->viewport(), Qt::LeftButton, modifiers, p);
  QApplication::processEvents();
}

// Keeps a picture for viewing in the test output directory. The image format follows the extension
// in `name`, and the check covers the writing, not the contents.
inline void saveGrab(QWidget* widget, const std::string& name) {
  const QString path = QString::fromStdString(quilltest::outputDir() + "/" + name);
  EXPECT_TRUE(widget->grab().save(path)) << path.toStdString();
}

}  // namespace outlinetools_test
