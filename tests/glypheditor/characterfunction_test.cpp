// The glyph editor's function base and window: a drag of a point with QTest
// mouse events is one edit step that undo, redo and revert walk through, and
// the saved font carries it (fontTools and FreeType read it); copy and paste
// of contours between glyphs; a new glyph; the step rules, the glyph
// stepping with its messages, the selection-mode helpers and the window's
// slots; grabs of the window before and after the drag.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGraphicsSceneMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>

#include "document/glyphservices.h"
#include "document/mainnode.h"
#include "document/otf.h"
#include "glypheditor/characterfunction.h"
#include "glypheditor/charactermainwindow.h"
#include "glyphmodel/characterscene.h"
#include "glyphmodel/undostore.h"
#include "hinting/install.h"
#include "nodes/application.h"
#include "nodes/clipboard.h"
#include "outlinemodel/glyphoutline.h"
#include "tests/glyphmodel/fakefont.h"
#include "tests/nodes/apptesting.h"
#include "tests/document/fontdoc.h"
#include "tests/support/testsupport.h"

namespace characterfunction_test {

namespace {

// The call runs during static initialisation, before the tests start. Googletest takes ownership
// of the environment and deletes it, so nothing here may; the variable just gives the call a place
// at namespace scope.
auto* const environment = ::testing::AddGlobalTestEnvironment(new quilltest::ApplicationEnvironment);

using quilltest::FontDoc;

// Presses pick the nearest point, moves drag it in one open step, the
// release closes the step.
class DragTool : public QVYRffCharacterFunction {
 public:
  explicit DragTool(QVYRffCharacterItem* item) : QVYRffCharacterFunction(item) {
    // The mask lists the same three kinds of event that the class overrides below.
    setEventMask(QVYRGraphicsEditorScene::MousePressBit | QVYRGraphicsEditorScene::MouseMoveBit |
                 QVYRGraphicsEditorScene::MouseReleaseBit);
  }
  void mousePressEvent(QGraphicsSceneMouseEvent* event) override {
    point = pointAt(event, 8);
    // A negative index means that no point was hit. Then no step opens, edited stays null, and the
    // following moves and the release change nothing.
    if (point >= 0) edited = beginEdit("move point");
    event->accept();
  }
  void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override {
    if (edited) {
      // The scene position is mapped into the item's coordinates, and movePoint gets the
      // character's transform along with it. The qualified call picks the transform of
      // QVYRffCharacter, whatever else of that name the item has.
      const QPointF p = characterItem()->mapFromScene(event->scenePos());
      edited->movePoint(point, p.x(), p.y(), characterItem()->QVYRffCharacter::transform());
      // The outline to go on with is the one continueEdit returns, so the pointer is replaced
      // here; the next move and the final endEdit must use the returned one.
      edited = continueEdit(edited);
      ++moves;
    }
    event->accept();
  }
  void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override {
    if (edited) endEdit(edited);
    // Cleared after endEdit so that a move without a new press can't write into an outline whose
    // step is closed.
    edited = nullptr;
    event->accept();
  }
  // Stays set after the release, because the drag test reads it to learn which point the press
  // picked.
  int point = -1;
  int moves = 0;
  // Not owned. It is non-null only while a step is open, between a press that hit a point and the
  // release.
  QVYROutline* edited = nullptr;
};

// The point with the largest y, the first of equals.
int topPoint(const QVYROutline& o) {
  // Starts from point 0, so the outline needs at least one point for the result to be a usable
  // index.
  int best = 0;
  for (int i = 1; i < o.pointCount(); ++i)
    if (o.yCoordinates()[i] > o.yCoordinates()[best]) best = i;
  return best;
}

using Points = std::set<std::pair<long, long>>;

// The points fontTools' RecordingPen gives for the glyph of a character.
Points penPoints(const std::string& font, uint32_t code) {
  int exit = -1;
  // The pen's operations are flattened to coordinates, control points included; None can turn up
  // in qCurveTo for a contour without on-curve points. A composite glyph would be recorded with a
  // component's name, which round can't take, so the glyph asked for must be made of contours.
  const std::string out = quilltest::runPython(
      "import sys\nfrom fontTools.ttLib import TTFont\nfrom fontTools.pens.recordingPen import RecordingPen\n"
      "f = TTFont(sys.argv[1])\nname = f.getBestCmap()[int(sys.argv[2])]\np = RecordingPen()\n"
      "f.getGlyphSet()[name].draw(p)\n"
      "for op, args in p.value:\n    for a in args:\n        if a is not None: print(round(a[0]), round(a[1]))\n",
      {font, std::to_string(code)}, &exit);
  EXPECT_EQ(exit, 0) << out;
  // A set drops order and repetition, so two fonts compare equal even if a contour starts
  // elsewhere or repeats its first point at the end.
  Points points;
  std::istringstream in(out);
  for (long x, y; in >> x >> y;) points.insert({x, y});
  return points;
}

// The two imports are put in front of the script, which can therefore use sys and TTFont at once.
// The result keeps the newline of print, so expected texts end in one.
std::string fontToolsText(const std::string& script, const std::vector<std::string>& args) {
  int exit = -1;
  const std::string out = quilltest::runPython("import sys\nfrom fontTools.ttLib import TTFont\n" + script, args, &exit);
  EXPECT_EQ(exit, 0) << out;
  return out;
}

// FreeType reads the glyph's unscaled points and renders it at 64 pixels.
Points freeTypePoints(const std::string& font, uint32_t gid, int* inked) {
  Points points;
  *inked = 0;
  FT_Library lib = nullptr;
  // On a failure the set stays empty and the ink count 0, which then fails the caller's
  // expectations.
  if (FT_Init_FreeType(&lib) != 0) return points;
  FT_Face face = nullptr;
  if (FT_New_Face(lib, font.c_str(), 0, &face) == 0) {
    // FT_LOAD_NO_SCALE leaves the points in font units, so they can be compared with the rounded
    // outline coordinates. It needs no pixel size, unlike the rendering below.
    if (FT_Load_Glyph(face, gid, FT_LOAD_NO_SCALE) == 0)
      for (int i = 0; i < face->glyph->outline.n_points; ++i)
        points.insert({face->glyph->outline.points[i].x, face->glyph->outline.points[i].y});
    FT_Set_Pixel_Sizes(face, 0, 64);
    if (FT_Load_Glyph(face, gid, FT_LOAD_RENDER) == 0) {
      const FT_Bitmap& b = face->glyph->bitmap;
      // Rows are pitch bytes apart, which can be more than the width, so the row offset comes from
      // the pitch. Each comparison adds 0 or 1, which makes the sum a count of the pixels darker
      // than half coverage.
      for (unsigned r = 0; r < b.rows; ++r)
        for (unsigned c = 0; c < b.width; ++c) *inked += b.buffer[r * unsigned(std::abs(b.pitch)) + c] > 128;
    }
    // The points are already copied into the set, so the face can go. It is released before the
    // library it belongs to.
    FT_Done_Face(face);
  }
  FT_Done_FreeType(lib);
  return points;
}

void saveGrab(QWidget* widget, const std::string& name) {
  const QString path = QString::fromStdString(quilltest::outputDir() + "/" + name);
  // The image format follows from the suffix of the name. A failed save is reported with its path
  // but doesn't stop the test.
  EXPECT_TRUE(widget->grab().save(path)) << path.toStdString();
}

// A font of one glyph for the stepping messages.
class OneGlyphFont : public quilltest::FakeFont {
 public:
  uint32_t numGlyphs(uint32_t) override { return 1; }
  // Glyph ID and character index are the same number here, valid for 0 alone. Any other value,
  // such as the 7 in SteppingWrapsAndReports, gives noindex.
  uint32_t charIndexOfGid(uint32_t gid, uint32_t) override { return gid < 1 ? gid : QVYRffFont::noindex; }
  uint32_t gidOfCharIndex(uint32_t index, uint32_t) override { return index < 1 ? index : QVYRffFont::noindex; }
  // The messages expected in SteppingWrapsAndReports contain these words.
  QString encodingName(uint32_t, uint32_t) override { return "Glyph ID"; }
};

// Counts the paint events of a widget.
class PaintCounter : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++count;
    // False lets the event go on to the widget, which still paints as usual.
    return false;
  }
  int count = 0;
};

// Messages of the application while it lives.
struct Messages {
  // A member, so it exists before the constructor's body hands out its stream and is destroyed
  // after the destructor's body has taken the stream back. The application therefore holds no
  // stream that is already gone.
  quilltest::StreamCapture capture;
  Messages() { QVYRApplication::application()->setMessageStream(capture.stream()); }
  ~Messages() { QVYRApplication::application()->removeMessageStream(capture.stream()); }
  // The errors, without the notes of opening the stream.
  std::string text() const {
    const std::string all = capture.text();
    const size_t at = all.find("[ERROR]");
    // Everything from the first error on is kept, so a second, unexpected message would also break
    // an exact comparison. Without an error the text is empty.
    return at == std::string::npos ? std::string() : all.substr(at);
  }
};

}  // namespace

// The cases run the same path for a .ttf and an .otf font. Within a case the order counts:
// coordinates are noted before the drag, the undo history is walked until the drag is in place
// again, and that state is what gets saved.
TEST(CharacterWindow, DragIsOneUndoStepAndTheSavedFontHasIt) {
  const struct {
    const char* font;
    uint32_t code;
    const char* tag;
  } cases[] = {{"DejaVuSans.ttf", 'A', "dejavu_A"}, {"lmroman10-regular.otf", 'a', "lmroman_a"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.font);
    // Declared before the window, so the document outlives the window that points to it.
    FontDoc d(quilltest::requireFont(c.font));
    const uint32_t gid = d.gidOf(c.code);
    QVYRffCharacterMainWindow window;
    window.resize(900, 900);
    window.setFontInfo(d.doc.get());
    EXPECT_EQ(window.fontFile(), d.doc.get());
    window.setCharInfo(gid);
    auto* tool = new DragTool(window.characterItem());
    window.scene()->addFunction(tool);
    // The spy is attached after the font and glyph are loaded, so the signals of loading aren't
    // counted with those of the drag.
    QSignalSpy changed(tool, &QVYRffCharacterFunction::characterChanged);
    window.show();
    // Lets the shown window take its real geometry, on which the mapping between scene and
    // viewport pixels depends.
    QApplication::processEvents();

    QVYROutline* o = tool->outline();
    ASSERT_NE(o, nullptr);
    const int apex = topPoint(*o);
    // Copied as numbers, because the outline behind the pointer changes with the drag.
    const double x0 = o->xCoordinates()[apex], y0 = o->yCoordinates()[apex];
    bool ok = false;
    const QPointF at = tool->pointPosition(apex, &ok);
    ASSERT_TRUE(ok);
    QVYRffCharacterView* view = window.characterView();
    // Puts the apex in the middle of the view, so that the press and the 30 pixels to its right
    // fall inside the viewport.
    view->centerOn(at);
    QApplication::processEvents();
    // The mapping rounds to whole pixels, so the press can lie a fraction of a pixel beside the
    // apex. The tolerances below allow for that.
    const QPoint press = view->mapFromScene(at);
    const QPoint release = press + QPoint(30, 0);
    saveGrab(&window, std::string("character_window_") + c.tag + "_before.png");

    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, press);
    // The moves go to 10, 20 and 30 pixels. The last one must reach the release position, since
    // the tool's release handler closes the step without moving the point.
    for (int i = 1; i <= 3; ++i) QTest::mouseMove(view->viewport(), press + QPoint(10 * i, 0));
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, release);
    QApplication::processEvents();
    saveGrab(&window, std::string("character_window_") + c.tag + "_after.png");
    // The apex, or its repetition when it closes the contour.
    ASSERT_GE(tool->point, 0);
    // Coordinates are compared instead of indices because the press may pick either of two
    // coinciding points. Being equal after the drag also shows that both moved together.
    EXPECT_EQ(tool->outline()->yCoordinates()[tool->point], tool->outline()->yCoordinates()[apex]);
    EXPECT_EQ(tool->outline()->xCoordinates()[tool->point], tool->outline()->xCoordinates()[apex]);
    EXPECT_GE(tool->moves, 3);

    // The drag's distance in font units.
    const double dx = tool->toFontUnits(view->mapToScene(release)).x() - tool->toFontUnits(view->mapToScene(press)).x();
    // Guards the comparison below: with a tiny distance, a point that hadn't moved would pass as
    // well. At about 3.6 units a pixel, 30 pixels come to about 108 units.
    EXPECT_GT(dx, 10);
    // Fetched again, since the edit may have put another outline in place of the one read before
    // the drag.
    o = tool->outline();
    ASSERT_NE(o, nullptr);
    const double x1 = o->xCoordinates()[apex];
    const double y1 = o->yCoordinates()[apex];
    // The mouse moves on whole pixels of about 3.6 units.
    const double pixel = tool->toFontUnits(view->mapToScene(QPoint(1, 0))).x() - tool->toFontUnits(view->mapToScene(QPoint(0, 0))).x();
    // The tool sets the point to the mouse position instead of adding an offset, so the rounding
    // of the press shows up in the result. One pixel of tolerance covers it, in y too, where the
    // mouse doesn't move.
    EXPECT_NEAR(x1 - x0, dx, pixel);
    EXPECT_NEAR(y1, y0, pixel);
    // At least three moves were handled, yet the store holds one entry: the snapshot comes from
    // beginEdit, and continueEdit adds none.
    EXPECT_EQ(tool->undoStore()->count(gid), 1);
    EXPECT_EQ(tool->undoText("Undo %1"), "Undo move point");
    EXPECT_TRUE(tool->hasChanges());
    EXPECT_GE(changed.count(), 1);

    // Undo, redo; revert, then undo brings the drag back.
    tool->undo();
    EXPECT_NEAR(tool->outline()->xCoordinates()[apex], x0, 0.5);
    // The drag was the one step in the store, so a single undo uses it up and makes it available
    // to redo.
    EXPECT_FALSE(tool->canUndo());
    EXPECT_TRUE(tool->canRedo());
    EXPECT_EQ(tool->redoText("Redo %1"), "Redo move point");
    tool->redo();
    EXPECT_NEAR(tool->outline()->xCoordinates()[apex], x1, 0.5);
    EXPECT_FALSE(tool->canRedo());
    // Reverting is a step of its own. Redo left one entry, the revert makes it two, and the undo
    // below goes back to one with the drag in place.
    tool->revertCharacter();
    EXPECT_NEAR(tool->outline()->xCoordinates()[apex], x0, 0.5);
    // The glyph counts as unchanged after the revert although there are still steps to undo, so
    // hasChanges can't be read off the undo store.
    EXPECT_FALSE(tool->hasChanges());
    EXPECT_EQ(tool->undoText("Undo %1"), "Undo revert to saved");
    tool->undo();
    EXPECT_NEAR(tool->outline()->xCoordinates()[apex], x1, 0.5);
    EXPECT_NEAR(tool->outline()->yCoordinates()[apex], y1, 0.5);
    EXPECT_EQ(tool->undoStore()->count(gid), 1);

    // The saved font: the apex moved, everything else in place.
    const Points before = penPoints(d.path, c.code);
    // The suffix follows the case: 'A' belongs to the .ttf font, the other character to the .otf
    // font.
    const std::string saved = d.saveAs(std::string("saved") + (c.code == 'A' ? ".ttf" : ".otf"));
    ASSERT_FALSE(saved.empty());
    const Points after = penPoints(saved, c.code);
    // Rounded to integers because penPoints prints rounded coordinates too.
    const std::pair<long, long> from{std::lround(x0), std::lround(y0)};
    const std::pair<long, long> to{std::lround(x1), std::lround(y1)};
    // Without this check, a start point that isn't in the original font would make the erase below
    // do nothing and blur the cause of the failure.
    ASSERT_TRUE(before.count(from));
    Points expected = before;
    // One erase is enough even if the contour repeats the apex, because the set holds equal points
    // once.
    expected.erase(from);
    expected.insert(to);
    EXPECT_EQ(after, expected);
    int inked = 0;
    // A second, independent reader. The old position must be gone as well, and the ink count shows
    // that the changed outline still fills when rendered.
    const Points ft = freeTypePoints(saved, gid, &inked);
    EXPECT_TRUE(ft.count(to));
    EXPECT_FALSE(ft.count(from));
    EXPECT_GT(inked, 100);
  }
}

TEST(CharacterFunction, CopyOfOPastedIntoAGivesTwoMoreContours) {
  FontDoc d(quilltest::requireFont("DejaVuSans.ttf"));
  QVYRffCharacterMainWindow window;
  window.setFontInfo(d.doc.get(), 0);
  auto* tool = new QVYRffCharacterFunction(window.characterItem());
  window.scene()->addFunction(tool);
  QVYRClipboard* clip = QVYRApplication::application()->clipboard();
  // The clipboard belongs to the application and outlives a single test, so it is emptied before
  // canPaste is checked against it.
  clip->clear();

  window.setCharInfo(d.gidOf('O'));
  EXPECT_FALSE(tool->canPaste());
  // True because the mode really changes; a new item starts in mode 1, as
  // GlyphInfoAndSelectionModes checks.
  EXPECT_TRUE(tool->setSelectionMode(2, false));
  tool->selectAllPoints();
  tool->copyToClipboard();
  ASSERT_EQ(clip->count(), 1);
  // The clipboard entry carries the outline's type name.
  EXPECT_STREQ(clip->lastName(), tool->outline()->typeName());

  window.setCharInfo(d.gidOf('A'));
  EXPECT_TRUE(tool->canPaste());
  // Read before the paste, so the test doesn't depend on how many contours the font's 'A' has.
  const int contours = tool->outline()->contourCount();
  tool->pasteFromClipboard();
  EXPECT_EQ(tool->outline()->contourCount(), contours + 2);
  EXPECT_EQ(tool->undoText("Undo %1"), "Undo paste from clipboard");
  const std::string saved = d.saveAs("pasted.ttf");
  ASSERT_FALSE(saved.empty());
  // The count comes from the reopened file, so the paste must have reached the glyf table and not
  // just the outline on screen. Code 65 is 'A'.
  EXPECT_EQ(fontToolsText("f = TTFont(sys.argv[1])\nprint(f['glyf'][f.getBestCmap()[65]].numberOfContours)\n",
                          {saved}),
            std::to_string(contours + 2) + "\n");
}

TEST(CharacterFunction, CutTakesOutOnlyWhatTheClipboardHolds) {
  FontDoc d(quilltest::requireFont("DejaVuSans.ttf"));
  QVYRffCharacterScene scene;
  auto* tool = new QVYRffCharacterFunction(scene.characterItem());
  scene.addFunction(tool);
  QVYRffCharacterItem* item = scene.characterItem();
  QVYRClipboard* clip = QVYRApplication::application()->clipboard();

  // No outline: the copy fails, the glyph and the clipboard stay.
  clip->clear();
  // A foreign entry serves as a marker: if the failed cut had cleared or replaced it, the count or
  // the name below would differ.
  clip->setEntry("x", 1, "Other");
  tool->cutSelected();
  EXPECT_EQ(clip->count(), 1);
  EXPECT_STREQ(clip->lastName(), "Other");

  // The font is set before the glyph, whose ID refers to that font.
  item->setFont(d.doc.get(), 0);
  item->setGlyph(d.gidOf('O'));
  ASSERT_TRUE(tool->setSelectionMode(2, false));
  int first = 0, last = 0;
  // Contours count from 0, so this is the second of the two in 'O', and the cut leaves one.
  ASSERT_TRUE(tool->outline()->contourRange(1, &first, &last));
  tool->outline()->selection().addRange(first, last);
  tool->cutSelected();
  EXPECT_EQ(tool->outline()->contourCount(), 1);
  EXPECT_EQ(clip->count(), 1);
  // The step is named after the deletion; the copying half of a cut leaves no step of its own.
  EXPECT_EQ(tool->undoText("Undo %1"), "Undo delete selection");
  // The cut contour pastes back.
  tool->pasteFromClipboard();
  EXPECT_EQ(tool->outline()->contourCount(), 2);
}

TEST(CharacterFunction, NewGlyphIsAppendedToTheFont) {
  FontDoc d(quilltest::requireFont("DejaVuSans.ttf"));
  // Appending needs a glyph list in the document, so the test is skipped where there is none.
  if (!d.doc->glyphListNode(0).isList())
    GTEST_SKIP() << "the glyph table node has no glyph list in this build";
  QVYRffCharacterScene scene;
  auto* tool = new QVYRffCharacterFunction(scene.characterItem());
  scene.addFunction(tool);
  scene.characterItem()->setFont(d.doc.get(), 0);
  scene.characterItem()->setGlyph(d.gidOf('A'));
  // Indices start at 0, so the old count n is also the character index the appended glyph gets.
  const uint32_t n = d.doc->numGlyphs(0);
  // Keeps what the call prints out of the test's output; the captured text is thrown away.
  testing::internal::CaptureStdout();
  tool->loadNewCharacter();
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(d.doc->numGlyphs(0), n + 1);
  EXPECT_EQ(tool->glyphId(), d.doc->gidOfCharIndex(n, 0));
  ASSERT_NE(tool->outline(), nullptr);
  // The new glyph has an outline object without points, which differs from having no outline at
  // all.
  EXPECT_EQ(tool->outline()->pointCount(), 0);
  // Adding the glyph isn't itself a step that could be undone from the new glyph.
  EXPECT_FALSE(tool->canUndo());
  const std::string saved = d.saveAs("new.ttf");
  ASSERT_FALSE(saved.empty());
  EXPECT_EQ(fontToolsText("print(TTFont(sys.argv[1])['maxp'].numGlyphs)\n", {saved}), std::to_string(n + 1) + "\n");
}

TEST(CharacterFunction, StepRules) {
  FontDoc d(quilltest::requireFont("DejaVuSans.ttf"));
  QVYRffCharacterScene scene;
  auto* tool = new QVYRffCharacterFunction(scene.characterItem());
  scene.addFunction(tool);
  QVYRffCharacterItem* item = scene.characterItem();
  item->setFont(d.doc.get(), 0);
  const uint32_t gid = d.gidOf('H');
  item->setGlyph(gid);
  QVYRUndoStore* undo = tool->undoStore();
  QVYRUndoStore* redo = tool->redoStore();
  auto shift = [&](const QString& label, float by) {
    // An ASSERT in this lambda leaves the lambda and not the test, so the row's expectations in
    // the loop still run.
    QVYROutline* o = tool->beginEdit(label);
    ASSERT_NE(o, nullptr);
    o->translate(by, 0);
    tool->endEdit(o);
  };
  const float x0 = tool->outline()->xCoordinates()[0];

  // The rows depend on each other and must keep their order, as each starts from the state the
  // last one left. The first point's offset from x0 runs 0, 10, 10, 15, 10, 10, 15, 10, 11.
  const struct {
    const char* rule;
    std::function<void()> act;
    int undoCount, redoCount;
    float x;  // the first point's x afterwards
  } steps[] = {
      {"undo without a snapshot pushes nothing", [&] { tool->undo(); }, 0, 0, x0},
      {"an empty label takes no snapshot", [&] { shift("", 10); }, 0, 0, x0 + 10},
      {"endEdit(null) after an empty label pops nothing",
       [&] {
         // An empty label still yields an outline to edit but pushes nothing, so ending with null
         // must not remove an entry that belongs to an earlier step.
         ASSERT_NE(tool->beginEdit(""), nullptr);
         tool->endEdit(nullptr);
       },
       0, 0, x0 + 10},
      {"a labelled step", [&] { shift("shift", 5); }, 1, 0, x0 + 15},
      {"undo moves the step to the redo stack", [&] { tool->undo(); }, 0, 1, x0 + 10},
      {"endEdit(null) drops the step's snapshot, the redo stack stays",
       [&] {
         ASSERT_NE(tool->beginEdit("nothing"), nullptr);
         // A labelled beginEdit pushes its snapshot at once, not when the step ends. That is why
         // endEdit(null) has to take it off again.
         EXPECT_EQ(undo->count(gid), 1);
         tool->endEdit(nullptr);
       },
       0, 1, x0 + 10},
      {"redo", [&] { tool->redo(); }, 1, 0, x0 + 15},
      {"undo again", [&] { tool->undo(); }, 0, 1, x0 + 10},
      {"a finished step empties the redo stack", [&] { shift("again", 1); }, 1, 0, x0 + 11},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.rule);
    s.act();
    EXPECT_EQ(undo->count(gid), s.undoCount);
    EXPECT_EQ(redo->count(gid), s.redoCount);
    EXPECT_FLOAT_EQ(tool->outline()->xCoordinates()[0], s.x);
  }
  EXPECT_EQ(tool->undoText("Undo %1"), "Undo again");
  // The step "again" emptied the redo stack. Without a label the placeholder goes, and the space
  // before it too.
  EXPECT_EQ(tool->redoText("Redo %1"), "Redo");
  tool->dropUndo(true);
  EXPECT_EQ(tool->undoText("Undo %1"), "Undo");

  // Without item everything answers empty.
  QVYRffCharacterFunction lone(nullptr);
  EXPECT_EQ(lone.beginEdit("x"), nullptr);
  EXPECT_EQ(lone.glyphId(), QVYRff::noindex);
  EXPECT_EQ(lone.charIndex(), QVYRff::noindex);
  EXPECT_EQ(lone.selectionMode(), 0);
  EXPECT_FALSE(lone.canUndo());
  EXPECT_EQ(lone.toFontUnits(QPointF(3, 4)), QPointF(3, 4));
  // Mode 0 lies within 0 to 4, and the selection asked for by the third argument isn't missed when
  // there is no item.
  EXPECT_TRUE(lone.selectionModeInRange(0, 4, true));
  uint32_t g = 0;
  // Each output may be null. The one given is overwritten even though the call fails, which is why
  // g starts at 0 and not at noindex.
  EXPECT_FALSE(lone.glyphInfo(nullptr, nullptr, &g, nullptr, nullptr));
  EXPECT_EQ(g, QVYRff::noindex);
}

TEST(CharacterFunction, GlyphInfoAndSelectionModes) {
  FontDoc d(quilltest::requireFont("DejaVuSans.ttf"));
  QVYRffCharacterScene scene;
  auto* tool = new QVYRffCharacterFunction(scene.characterItem());
  scene.addFunction(tool);
  scene.characterItem()->setFont(d.doc.get(), 0);
  QVYRffFont* font = nullptr;
  uint32_t index = 0, gid = 0, charIndex = 0, flags = 0;
  // With a font but no glyph the call returns false and still fills in the font, so the outputs
  // must be judged one by one.
  EXPECT_FALSE(tool->glyphInfo(&font, &index, &gid, &charIndex, nullptr));
  EXPECT_EQ(font, d.doc.get());
  EXPECT_EQ(gid, QVYRff::noindex);
  scene.characterItem()->setGlyph(d.gidOf('B'));
  EXPECT_TRUE(tool->glyphInfo(&font, &index, &gid, &charIndex, &flags));
  EXPECT_EQ(gid, d.gidOf('B'));
  EXPECT_EQ(charIndex, d.doc->charIndexOfGid(gid, 0));
  EXPECT_TRUE(flags & 1);

  const int start = tool->selectionMode();
  EXPECT_EQ(start, 1);
  // The result tells whether the mode changed, not whether it is valid; setting the current mode
  // again gives false.
  EXPECT_FALSE(tool->setSelectionMode(start, true));
  EXPECT_FALSE(tool->clampSelectionMode(2, 1));  // max wins: mode 1 stays
  EXPECT_TRUE(tool->setSelectionMode(3, true));
  // With crossed limits the upper one decides: mode 3 is already above 2 and is then cut to 1.
  EXPECT_TRUE(tool->clampSelectionMode(2, 1));
  EXPECT_EQ(tool->selectionMode(), 1);
  EXPECT_TRUE(tool->clampSelectionMode(3, 4));
  EXPECT_EQ(tool->selectionMode(), 3);
  // Mode 3 is already within 2 to 4, so nothing changes and the result is false.
  EXPECT_FALSE(tool->clampSelectionMode(2, 4));
  EXPECT_FALSE(tool->selectionModeInRange(1, 4, true));  // nothing selected
  EXPECT_TRUE(tool->selectionModeInRange(1, 4, false));
  EXPECT_FALSE(tool->selectionModeInRange(1, 2, false));
  tool->selectAllPoints();
  EXPECT_TRUE(tool->selectionModeInRange(1, 4, true));
  EXPECT_EQ(tool->outline()->selection().rangeCount(), 1u);

  // Scene and font units agree through the item's transform.
  bool ok = false;
  const QPointF p = tool->pointPosition(0, &ok);
  ASSERT_TRUE(ok);
  const QPointF f = tool->toFontUnits(p);
  EXPECT_NEAR(f.x(), tool->outline()->xCoordinates()[0], 1e-6);
  EXPECT_NEAR(f.y(), tool->outline()->yCoordinates()[0], 1e-6);
  // The point count is one past the last index, the smallest index that must be refused.
  tool->pointPosition(tool->outline()->pointCount(), &ok);
  EXPECT_FALSE(ok);
}

TEST(CharacterFunction, SteppingWrapsAndReports) {
  FontDoc d(quilltest::requireFont("DejaVuSans.ttf"));
  QVYRffCharacterScene scene;
  auto* tool = new QVYRffCharacterFunction(scene.characterItem());
  scene.addFunction(tool);
  QVYRffCharacterItem* item = scene.characterItem();
  item->setFont(d.doc.get(), 0);
  const uint32_t n = d.doc->numGlyphs(0);
  // First and last go by character index, so the expected neighbours don't rely on glyph IDs being
  // in sequence.
  const uint32_t first = d.doc->gidOfCharIndex(0, 0), last = d.doc->gidOfCharIndex(n - 1, 0);
  const struct {
    const char* what;
    uint32_t from;
    bool previous;
    uint32_t to;
  } cases[] = {
      {"next on the last glyph", last, false, first},
      {"previous on the first glyph", first, true, last},
      {"next from no glyph", QVYRff::noindex, false, first},
      {"previous from no glyph", QVYRff::noindex, true, last},
      {"next", first, false, d.doc->gidOfCharIndex(1, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    item->setGlyph(c.from);
    // From noindex, stepping forward enters at the first glyph and stepping back at the last, the
    // same targets as wrapping round.
    tool->loadAdjacentCharacter(c.previous);
    EXPECT_EQ(tool->glyphId(), c.to);
  }
  // The selection mode goes along.
  item->setGlyph(d.gidOf('A'));
  tool->setSelectionMode(2, false);
  tool->loadNextCharacter();
  EXPECT_EQ(tool->selectionMode(), 2);
  tool->loadGlyph(d.gidOf('Z'));
  EXPECT_EQ(tool->glyphId(), d.gidOf('Z'));
  // The mode survives a direct jump to a glyph as well as a step to the neighbour.
  EXPECT_EQ(tool->selectionMode(), 2);

  // One glyph: stepping finds the glyph itself; a missing id is reported.
  OneGlyphFont one;
  item->setFont(&one, 0);
  item->setGlyph(0);
  const struct {
    const char* what;
    std::function<void()> act;
    std::string message;
  } reports[] = {
      {"next", [&] { tool->loadNextCharacter(); }, "[ERROR] Glyph ID 0 appears to be next to itself.\n"},
      {"previous", [&] { tool->loadPreviousCharacter(); }, "[ERROR] Glyph ID 0 appears to be previous to itself.\n"},
      {"missing", [&] { tool->loadGlyph(7); }, "[ERROR] Missing Glyph ID 7.\n"},
      {"the glyph shown", [&] { tool->loadGlyph(0); }, ""},
  };
  for (const auto& r : reports) {
    SCOPED_TRACE(r.what);
    // The spy and the message capture are made anew for each row, so nothing carries over from the
    // row before.
    QSignalSpy changed(tool, &QVYRffCharacterFunction::characterChanged);
    Messages messages;
    r.act();
    EXPECT_EQ(messages.text(), r.message);
    EXPECT_EQ(tool->glyphId(), 0u);
    // A reported case still emits one change, although the glyph stays 0. Loading the glyph
    // already shown is silent in both ways.
    EXPECT_EQ(changed.count(), r.message.empty() ? 0 : 1);
  }
}

TEST(CharacterWindow, SlotsLoadInOneChange) {
  FontDoc d(quilltest::requireFont("DejaVuSans.ttf"));
  QVYRffCharacterMainWindow window;
  EXPECT_EQ(window.fontFile(), nullptr);
  ASSERT_NE(window.characterScene(), nullptr);
  EXPECT_EQ(window.centralWidget(), window.characterView());
  EXPECT_EQ(window.characterView()->scene(), window.scene());
  auto* tool = new QVYRffCharacterFunction(window.characterItem());
  window.scene()->addFunction(tool);
  QSignalSpy changed(tool, &QVYRffCharacterFunction::characterChanged);
  window.setFontInfo(d.doc.get());
  EXPECT_EQ(window.fontFile(), d.doc.get());
  EXPECT_EQ(window.characterItem()->fontIndex(), 0u);
  // Font and font index arrive in a single change, so listeners see no half-set state in between.
  EXPECT_EQ(changed.count(), 1);
  window.setCharInfo(d.gidOf('A'));
  EXPECT_EQ(changed.count(), 2);
  EXPECT_EQ(tool->glyphId(), d.gidOf('A'));

  // Repaints of the shown view.
  window.show();
  // Works off the first paints before the filter goes in; otherwise they would be counted below.
  QApplication::processEvents();
  PaintCounter paints;
  // A scroll area paints on its viewport, so the filter sits there and not on the view.
  window.characterView()->viewport()->installEventFilter(&paints);
  // The mode is static and shared by all characters, so the old value is kept and restored at the
  // end for the tests that follow.
  const bool fast = QVYRffCharacter::fastDisplayMode();
  window.setFastDisplayMode(fast);
  QApplication::processEvents();
  EXPECT_EQ(paints.count, 0);
  window.setFastDisplayMode(!fast);
  EXPECT_EQ(QVYRffCharacter::fastDisplayMode(), !fast);
  QApplication::processEvents();
  // A lower bound, because one change may lead to more than one paint event.
  EXPECT_GE(paints.count, 1);
  window.setFastDisplayMode(fast);
}

}  // namespace characterfunction_test
