// Program entry: resources first, the application (which opens the command
// line's fonts), the splash, the event loop, the statistics, then the
// objects and the FreeType library are released.
#include "app/quillentry.h"

#include <QPixmap>
#include <QSplashScreen>

#include "app/quillapplication.h"
#include "document/freetypeface.h"
#include "fontlib/chafile.h"
#include "hinting/install.h"
#include "nodes/node.h"
#include "nodes/xnode.h"

int quillMain(int& argc, char** argv, const QuillEntryHooks& hooks) {
  CharLayoutInit(&programCharLayoutTable);
  // The outline library's hinting routines: stand-ins until the autohinter
  // is built (no stems, no hints, glyphs encoded without instructions).
  hinting_install();

  FT_Library library = nullptr;
  if (!hooks.initFreeType || hooks.initFreeType(&library) != 0) {
    std::fputs("[ERROR] Unable to load the FreeType library.\n", hooks.outStream);
    std::fflush(hooks.outStream);
    return 1;
  }
  quillInstallFreeTypeLibrary(library);

  auto* app = new QuillApplication(argc, argv);

  // A missing picture gives an empty splash and no message.
  auto* picture = new QPixmap(QStringLiteral(":/Fynwright.png"));
  auto* splash = new QSplashScreen(*picture, Qt::WindowFlags());
  splash->show();
  splash->raise();

  const int result = hooks.runLoop ? hooks.runLoop(*app) : app->exec();

  // Counted while the application and its open files still exist.
  QVYRffNode::writeExitStatistics(hooks.errStream, QVYRffXNode::checkpathCalls(), QVYRffXNode::validateCalls());

  delete splash;
  delete picture;
  delete app;
  // Released last: the fonts still open close their FreeType faces while
  // the application goes, and a face must not outlive its library.
  quillReleaseFreeTypeLibrary();
  return result;
}
