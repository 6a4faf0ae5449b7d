// Journey "open_edit_save": a TrueType and a CFF font opened from the File
// menu, a glyph found in the font viewer's grid by its code and opened in the
// glyph editor with Shift and a double click, its top point dragged up with
// the edit tool, undone and redone from the Edit menu, and the font saved
// under a new name: fontTools finds exactly that glyph changed, and FreeType
// renders it.
#include <QAction>
#include <QApplication>
#include <QTest>

#include <cmath>

#include "app/quillcharwindow.h"
#include "app/quillmainwindow.h"
#include "glypheditor/characterfunction.h"
#include "glyphmodel/characterscene.h"
#include "nodes/file.h"
#include "outlinemodel/glyphoutline.h"
#include "tests/journeys/journey.h"

namespace journey_open_edit_save_test {

namespace {

// Prints "<glyph name> <coordinates>" of every glyph whose outline differs
// between the two fonts, and then the moved glyph's points.
const char* const kChanged = R"(
import sys
from fontTools.ttLib import TTFont
from fontTools.pens.recordingPen import RecordingPen
a, b = TTFont(sys.argv[1]), TTFont(sys.argv[2])
ga, gb = a.getGlyphSet(), b.getGlyphSet()
def rec(gs, n):
    p = RecordingPen(); gs[n].draw(p); return p.value
for n in a.getGlyphOrder():
    if rec(ga, n) != rec(gb, n): print("changed", n)
pts = [pt for op, args in rec(gb, sys.argv[3]) for pt in args if pt is not None]
print("points", " ".join("%g,%g" % (round(x), round(y)) for x, y in pts))
print("gid", b.getGlyphID(sys.argv[3]))
)";

class Journey_open_edit_save : public journey::Journey {
 protected:
  Journey_open_edit_save() : Journey("open_edit_save") {}
};

}  // namespace

TEST_F(Journey_open_edit_save, FindEditUndoRedoAndSaveAs) {
  struct Font {
    const char* file;
    const char* glyph;  // the glyph 'A' as fontTools names it
  } const fonts[] = {{"LiberationSans-Regular.ttf", "A"}, {"lmsans10-regular.otf", "A"}};

  step("open both fonts from File > Open");
  std::vector<QVYRffFile*> files;
  for (const Font& f : fonts) files.push_back(openThroughMenu(copyFont(f.file)));
  ASSERT_EQ(window->fileNodes().size(), 2);
  milestone(window, "opened");

  for (size_t k = 0; k < 2; ++k) {
    const std::string tag = k == 0 ? "truetype" : "cff";
    QVYRffFile* file = files[k];
    ASSERT_NE(file, nullptr);

    step(tag + ": Tools > Font Viewer, U+0041 found by its code, opened with Shift and a double click");
    QWidget* viewer = nullptr;
    QuillCharacterMainWindow* editor = editGlyphFromFontViewer(file, "/OTF", 'A', &viewer);
    ASSERT_NE(editor, nullptr);
    const uint32_t gid = editor->characterItem()->glyphId();
    milestone(viewer, tag + "_font_viewer");
    milestone(editor, tag + "_editor");

    step(tag + ": drag the top point up with the edit tool");
    auto* edit = editor->tool<QVYRffCharacterFunction>(QuillTool::Edit);
    ASSERT_NE(edit, nullptr);
    QVYROutline* o = edit->outline();
    ASSERT_NE(o, nullptr);
    const int top = highestPoint(o);
    const QPointF before(o->xCoordinates()[top], o->yCoordinates()[top]);
    bool ok = false;
    const QPointF at = edit->pointPosition(top, &ok);
    ASSERT_TRUE(ok);
    QGraphicsView* view = editor->characterView();
    view->centerOn(at);
    QApplication::processEvents();
    const QPoint press = view->mapFromScene(at);
    drag(view, press, press + QPoint(0, -40));
    o = edit->outline();
    const QPointF moved(o->xCoordinates()[top], o->yCoordinates()[top]);
    EXPECT_NEAR(moved.x(), before.x(), 4);
    EXPECT_GT(moved.y(), before.y() + 40);
    milestone(editor, tag + "_dragged");

    step(tag + ": Edit > Undo puts the point back, Edit > Redo moves it again");
    trigger(editor, {"&Edit", "Undo"});
    o = edit->outline();
    EXPECT_EQ(QPointF(o->xCoordinates()[top], o->yCoordinates()[top]), before);
    trigger(editor, {"&Edit", "Redo"});
    o = edit->outline();
    EXPECT_EQ(QPointF(o->xCoordinates()[top], o->yCoordinates()[top]), moved);

    step(tag + ": File > Save As, and fontTools finds only that glyph changed");
    const std::string saved = saveAs(file, tag + (k == 0 ? ".ttf" : ".otf"));
    EXPECT_EQ(errors(), QStringList());
    const std::string out =
        python(kChanged, {quilltest::requireFont(fonts[k].file), saved, fonts[k].glyph});
    EXPECT_EQ(out.substr(0, out.find("points")), std::string("changed ") + fonts[k].glyph + "\n") << out;
    const std::string point = " " + std::to_string(std::lround(moved.x())) + "," +
                              std::to_string(std::lround(moved.y())) + " ";
    std::string points = out.substr(out.find("points") + 6);
    points = points.substr(0, points.find('\n')) + " ";
    // A TrueType glyph's x may sit up to a unit left (the side bearing is floored).
    const std::string left = " " + std::to_string(std::lround(moved.x()) - 1) + "," +
                             std::to_string(std::lround(moved.y())) + " ";
    EXPECT_TRUE(points.find(point) != std::string::npos || points.find(left) != std::string::npos)
        << points << " wants" << point;
    EXPECT_NE(out.find("gid " + std::to_string(gid) + "\n"), std::string::npos) << out;

    step(tag + ": FreeType renders the saved glyph");
    const Render r = freetype(saved, 0, gid, 64);
    EXPECT_EQ(r.error, 0);
    EXPECT_GT(r.ink, 200);

    editor->close();
    viewer->close();
  }
}

}  // namespace journey_open_edit_save_test
