// The contouring, hidden-lines and T-disconnector tools in an offscreen
// glyph editor window: their panels, what they hand to the outline drivers
// (through fake engines), their failure lines and undo steps, and on the
// real engines the saved results checked with fontTools and a raster oracle.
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

namespace {

auto* const environment = ::testing::AddGlobalTestEnvironment(new quilltest::ApplicationEnvironment);

// Glyphs "A" (two squares (0,0)-(100,100) and (50,50)-(150,150)), "B" (200
// small squares), "T" (one contour), "C" (four separate squares of sides 10,
// 20, 30 and 40) and "R" (two square rings), 1000 units per em, as TrueType
// and as CFF font, outer contours clockwise in TrueType.
const char* const kFixture = R"(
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
const char* const kAreas = R"(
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

struct Fixture {
  quilltest::TempDir dir;
  std::string ttf = dir.file("squares.ttf"), otf = dir.file("squares.otf"), vertical = dir.file("vertical.ttf");
  explicit Fixture(bool withVertical = false) {
    int rc = -1;
    std::vector<std::string> args{ttf, otf};
    if (withVertical) args.push_back(vertical);
    const std::string out = quilltest::runPython(kFixture, args, &rc);
    EXPECT_EQ(rc, 0) << out;
  }
};

// Runs a fontTools script on a font (argv[1]; argv[2] the argument) and
// returns what it prints.
std::string fontTools(const std::string& script, const std::string& font, const std::string& argument = "") {
  int rc = -1;
  const std::string out = quilltest::runPython("import sys\nfrom fontTools.ttLib import TTFont\nf = TTFont(sys.argv[1])\n" + script,
                                               {font, argument}, &rc);
  EXPECT_EQ(rc, 0) << out;
  return out;
}

std::vector<std::vector<double>> contourAreas(const std::string& glyph, const std::vector<std::string>& fonts) {
  std::vector<std::string> args{glyph};
  args.insert(args.end(), fonts.begin(), fonts.end());
  int rc = -1;
  std::istringstream lines(quilltest::runPython(kAreas, args, &rc));
  EXPECT_EQ(rc, 0);
  std::vector<std::vector<double>> result;
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream values(line);
    std::vector<double> areas;
    for (double a = 0; values >> a;) areas.push_back(a);
    result.push_back(areas);
  }
  return result;
}

using quilltest::FontDoc;

struct Messages {
  quilltest::StreamCapture capture;
  Messages() { QVYRApplication::application()->setMessageStream(capture.stream()); }
  ~Messages() { QVYRApplication::application()->removeMessageStream(capture.stream()); }
  // The error lines, without the notes of storing the glyph.
  std::string text() const {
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
  FontDoc font;
  QVYRffCharacterMainWindow window;
  Tool* tool = nullptr;
  uint32_t gid = 0;
  Editor(const std::string& path, uint32_t code, const QString& title) : font(path) {
    window.resize(900, 700);
    window.setFontInfo(font.doc.get());
    gid = font.gidOf(code);
    window.setCharInfo(gid);
    tool = new Tool(window.characterItem());
    window.scene()->addFunction(tool);
    select(tool->toolAction() && title == "T-Disconnector" ? 1 : 2, {});
    tool->toolAction()->setChecked(true);
    for (auto* d : window.findChildren<QVYRGraphicsEditorDockWidget<Panel>*>())
      if (d->windowTitle() == title) panel = qobject_cast<Panel*>(d->widget());
  }
  Panel* panel = nullptr;
  QVYROutline* outline() { return window.characterItem()->outline(); }
  // Selects the points (mode 1) or the contours (modes 2 to 4) given.
  void select(int mode, const std::vector<int>& items) {
    QVYROutline* o = outline();
    ASSERT_NE(o, nullptr);
    window.characterItem()->beginChange();
    QVYROutlineSelection s(mode);
    for (int i : items) {
      int first = i, last = i;
      if (mode > 1) o->contourRange(i, &first, &last);
      s.addRange((unsigned long)first, (unsigned long)last);
    }
    o->setSelection(s);
    window.characterItem()->endChange();
  }
  void execute() {
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->form()->m_exec_button->isEnabled());
    testing::internal::CaptureStdout();
    QTest::mouseClick(panel->form()->m_exec_button, Qt::LeftButton);
    testing::internal::GetCapturedStdout();
  }
  int undoCount() { return tool->undoStore()->count(gid); }
};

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
    return l.size() == o.l.size() && within(*this, o) && within(o, *this);
  }
};

struct Box {
  double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
};
Box contourBox(const QVYROutline* o, int contour) {
  Box b;
  int first = 0, last = -1;
  o->contourRange(contour, &first, &last);
  for (int i = first; i <= last; ++i) {
    b.x0 = std::min<double>(b.x0, o->xCoordinates()[i]), b.x1 = std::max<double>(b.x1, o->xCoordinates()[i]);
    b.y0 = std::min<double>(b.y0, o->yCoordinates()[i]), b.y1 = std::max<double>(b.y1, o->yCoordinates()[i]);
  }
  return b;
}

// The fake engines: what the drivers hand over, and a result of their own.
struct Fake {
  static inline float offsetX = 0, offsetY = 0, shift = 0;
  static inline int contours = 0, overlap = -1, status = 0;
  static void contourbe(float* header, const int16_t*, int, int16_t* labels, float* x, float*, int, float, float,
                        float, const float* offsets, int, int, int, int, int, int& st) {
    offsetX = offsets[0], offsetY = offsets[6];
    contours = 0;
    const int n = int(header[7]);
    for (int i = 0; i < n; ++i) {
      contours += labels[i] == KXB_START;
      x[i] += shift;
    }
    st = status;
  }
  static void discosubprepare(int, int16_t*, int, int16_t*, float*, float*, int&, int, int, int ov, int, int, int,
                              int, int& st) {
    overlap = ov;
    st = status;
  }
};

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
void leave(QLineEdit* edit, const QString& text) {
  edit->setText(text);
  testing::internal::CaptureStdout();
  emit edit->editingFinished();
  testing::internal::GetCapturedStdout();
}

// The fontTools areas of a glyph's contours, in order, one list per font.
std::vector<double> squareSides(const std::vector<double>& areas) {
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
  view->centerOn(at);
  QApplication::processEvents();
  const QPoint p = view->mapFromScene(at);
  QTest::mousePress(view->viewport(), Qt::LeftButton, modifiers, p);
  QTest::mouseRelease(view->viewport(), Qt::LeftButton, modifiers, p);
  QApplication::processEvents();
}

void saveGrab(QWidget* widget, const std::string& name) {
  const QString path = QString::fromStdString(quilltest::outputDir() + "/" + name);
  EXPECT_TRUE(widget->grab().save(path)) << path.toStdString();
}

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
      const QVYROutlineSelection chosen = e.outline()->selection();
      Messages messages;
      e.execute();
      EXPECT_EQ(messages.text(), "");
      EXPECT_EQ(e.undoCount(), 1) << mode;
      EXPECT_EQ(e.tool->undoText("Undo %1"), "Undo Sense of Rotation");
      EXPECT_EQ(e.outline()->selection().rangeCount(), chosen.rangeCount());
      EXPECT_EQ(e.outline()->selection().first(0), chosen.first(0));
      const Snapshot after(e.outline());
      saved.push_back(e.font.saveAs("rot" + std::to_string(mode) + (f.tt ? ".ttf" : ".otf")));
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
      e.tool->undo();
    }
    saved.push_back(e.font.path);
    const auto areas = contourAreas("O", saved);
    ASSERT_EQ(areas.size(), 7u);
    const std::vector<double>& first = areas[6];
    ASSERT_EQ(first.size(), 2u);
    const size_t outer = std::fabs(first[0]) > std::fabs(first[1]) ? 0 : 1, inner = 1 - outer;
    // Wanted signs (counter-clockwise positive) of outer and inner contour.
    const double reverse[2] = {-first[outer], -first[inner]};
    const double wanted[6][2] = {{reverse[0], reverse[1]}, {-1, -1}, {1, 1}, {-1, 1}, {1, -1},
                                 {f.tt ? -1.0 : 1.0, f.tt ? 1.0 : -1.0}};
    for (int mode = 0; mode <= 5; ++mode) {
      ASSERT_EQ(areas[size_t(mode)].size(), 2u) << mode;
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
      EXPECT_EQ(s.size(), (l0 - f0 + 1) + (l1 - f1 + 1));
      EXPECT_TRUE(s.contains(uint32_t(f0)) && s.contains(uint32_t(l0)) && s.contains(uint32_t(f1)) &&
                  s.contains(uint32_t(l1)));
      saved.push_back(e.font.saveAs(std::string(direction ? "top" : "bottom") + (path == fx.ttf ? ".ttf" : ".otf")));
      e.tool->undo();
      e.tool->redo();
      saved.push_back(e.font.saveAs(std::string(direction ? "top2" : "bottom2") + (path == fx.ttf ? ".ttf" : ".otf")));
      e.tool->undo();
    }
    const auto areas = contourAreas("C", saved);
    ASSERT_EQ(areas.size(), 4u);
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
  static int countdown = 0;
  for (int k = 0; k < 40; ++k) {
    e.select(2, {1, 3});
    countdown = k;
    Messages messages;
    SfntSetAllocHook([](size_t size) -> void* { return countdown-- > 0 ? std::malloc(size) : nullptr; });
    e.execute();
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
  EXPECT_GT(failed, 0);
}

TEST(ContourSequenceTool, ClickMode) {
  Fixture fx;
  CsEditor e(fx.ttf, 'R', "Sort Contours");
  e.window.show();
  QApplication::processEvents();
  QVYROutline* o = e.outline();
  ASSERT_EQ(o->contourCount(), 4);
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
  QTest::mousePress(view->viewport(), Qt::LeftButton, {}, view->viewport()->rect().center());
  QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, view->viewport()->rect().center());
  EXPECT_EQ(messages.text(), "[ERROR] Invalid input data for function \"Sort Contours\".\n");
  EXPECT_EQ(space.undoCount(), 0);
}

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

}  // namespace outlinetools_test
