// Times the quick mode's drag in a glyph editor that is never painted: every
// point of the glyph with the most points (NotoSansCJK-Regular.ttc font 0 by
// default) is selected and dragged through 1,000 moves, each of which copies
// the press-time buffer back and moves all points; printed beside one plain
// copy of that buffer. Usage: bench_quickmode [font file [font index]].
#include <QApplication>
#include <QElapsedTimer>
#include <QGraphicsSceneMouseEvent>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdio>
#include <string>

#include "document/otf.h"
#include "glypheditor/charactermainwindow.h"
#include "glypheditor/tools/selecttools.h"
#include "glyphmodel/characterscene.h"
#include "nodes/application.h"
#include "outline/kxb.h"
#include "outlinemodel/glyphoutline.h"
#include "tools/outline-cli/ftload.h"

namespace {

// Picks a glyph by scanning the font through FreeType, then opens the same file as a document and
// shows that glyph in an editor window. The tool is attached to the window's scene, but its
// handlers are called directly with hand-made events, so no event loop runs. The order matters:
// the selection is made before the press, and the moves and the release follow with the same press
// point. Only the moves are timed, not the press or the release.
void mouse(QVYRffFuncCharQuickMode* tool, QEvent::Type type, const QPointF& down, const QPointF& at) {
  QGraphicsSceneMouseEvent e(type);
  // In Qt a move has no causing button but still reports the held one, while a release names its
  // button and reports none held.
  e.setButton(type == QEvent::GraphicsSceneMouseMove ? Qt::NoButton : Qt::LeftButton);
  e.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::LeftButton);
  e.setButtonDownScenePos(Qt::LeftButton, down);
  e.setScenePos(at);
  if (type == QEvent::GraphicsSceneMousePress)
    tool->mousePressEvent(&e);
  else if (type == QEvent::GraphicsSceneMouseMove)
    tool->mouseMoveEvent(&e);
  else
    tool->mouseReleaseEvent(&e);
}

}  // namespace

int main(int argc, char** argv) {
  // Qt picks its platform plugin when the application object is constructed, so this has to come
  // first; no display is needed.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir settingsDir;
  // Both formats point into the temporary directory before the application exists, so the run does
  // not depend on the user's own settings.
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
  QVYRApplication app(argc, argv);
  app.setMessageStream(nullptr);
  const std::string path = argc > 1 ? argv[1] : "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
  const int face = argc > 2 ? std::atoi(argv[2]) : 0;

  // The glyph with the most points, found with FreeType.
  FtGlyphSource source;
  if (!source.open(path, face)) {
    std::printf("%s\n", source.error().c_str());
    return 1;
  }
  KxbPtr scan;
  int best = -1, most = 0;
  for (int gid = 0; gid < source.glyphCount(); ++gid)
    if (!source.load(unsigned(gid), scan.get()) && scan->point_count > most) {
      most = scan->point_count;
      best = gid;
    }
  if (best < 0) {
    std::printf("no glyph with points\n");
    return 1;
  }

  QVYRffOTF doc(QString::fromStdString(path), 3);
  QVYRffCharacterMainWindow window;
  window.resize(1000, 760);
  window.setFontInfo(&doc, uint(face));
  window.setCharInfo(uint(best));
  QVYRffCharacterItem* item = window.characterItem();
  auto* tool = new QVYRffFuncCharQuickMode(item);
  window.scene()->addFunction(tool);
  QVYROutline* o = item ? item->outline() : nullptr;
  if (!o || o->pointCount() < 1) {
    std::printf("glyph %d has no outline in the editor\n", best);
    return 1;
  }
  item->beginChange();
  // The range is inclusive; the check above for at least one point keeps the subtraction from
  // going below zero.
  o->setSelection(QVYROutlineSelection(0, (unsigned long)(o->pointCount() - 1), 1));
  item->endChange();

  const float x0 = o->xCoordinates()[0], y0 = o->yCoordinates()[0];
  const int moves = 1000;
  const QPointF down = item->sceneBoundingRect().center();
  mouse(tool, QEvent::GraphicsSceneMousePress, down, down);
  QElapsedTimer t;
  t.start();
  // Offsets count from the press point, not from the previous move: move 1000 ends at (0.05,
  // -0.03) in scene units, where the release also lands.
  for (int i = 1; i <= moves; ++i)
    mouse(tool, QEvent::GraphicsSceneMouseMove, down, down + QPointF(5e-5 * i, -3e-5 * i));
  const double perMove = t.nsecsElapsed() / 1e6 / moves;
  mouse(tool, QEvent::GraphicsSceneMouseRelease, down, down + QPointF(5e-5 * moves, -3e-5 * moves));

  // Printed below, so a drag that moved nothing shows up beside its time.
  const float dx = item->outline()->xCoordinates()[0] - x0, dy = item->outline()->yCoordinates()[0] - y0;
  KxbPtr copy;
  const int copies = 10000;
  t.start();
  for (int i = 0; i < copies; ++i) kxb_copy(copy.get(), item->outline()->buffer());
  const double perCopy = t.nsecsElapsed() / 1e6 / copies;

  std::printf("glyph %d of font %d: %d points in the editor (%d from FreeType)\n", best, face,
              item->outline()->pointCount(), most);
  std::printf("point 0 moved by (%.1f, %.1f) units in one step of %d\n", dx, dy, tool->undoStore()->count(uint32_t(best)));
  std::printf("quick mode drag: %.4f ms per move over %d moves (target < 0.5 ms)\n", perMove, moves);
  std::printf("kxb_copy of that buffer: %.4f ms\n", perCopy);
  return 0;
}
