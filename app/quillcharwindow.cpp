// The program's glyph editor window and its tools.
#include "app/quillcharwindow.h"

#include "glypheditor/scenerectdisplay.h"
#include "glypheditor/tools/charhinting.h"
#include "glypheditor/tools/charmetrics.h"
#include "glypheditor/tools/contouring.h"
#include "glypheditor/tools/contoursequence.h"
#include "glypheditor/tools/displaytools.h"
#include "glypheditor/tools/hiddenlines.h"
#include "glypheditor/tools/italic.h"
#include "glypheditor/tools/merge.h"
#include "glypheditor/tools/mirror.h"
#include "glypheditor/tools/review.h"
#include "glypheditor/tools/selecttools.h"
#include "glypheditor/tools/senseofrotation.h"
#include "glypheditor/tools/tdisconnector.h"
#include "glyphmodel/characterscene.h"

// The scene comes from the base class. If it is not a character scene, the window is left without
// the background rectangle and without the tools installed below.
QuillCharacterMainWindow::QuillCharacterMainWindow(QWidget* parent, Qt::WindowFlags flags)
    : QVYRffCharacterMainWindow(parent, flags) {
  QVYRffCharacterScene* s = QVYRffCharacterScene::cast(scene());
  if (!s) return;
  QVYRffCharacterItem* item = s->characterItem();
  s->addBackgroundItem(new QVYRSceneRectDisplay);
  // Made without scene and attached at once: the attach hooks run with the
  // tools complete, and the order below is the order of their ids.
  auto install = [s](QuillTool id, QVYRGraphicsEditorFunction* fn) {
    // Attaching has to come before the check, because the scene hands out the id at that moment.
    // The assertion works in debug builds only: if the Import and Export lines were swapped, a
    // release build would give the export tool id 1, and tool(QuillTool::Import) would return it.
    s->addFunction(fn);
    Q_ASSERT(fn->id() == int(id));
    Q_UNUSED(id);
  };
  // A new tool needs the same position in this list and in QuillTool, since each later id shifts
  // by one. Import starts at 1 and Metrics ends at 23.
  install(QuillTool::Import, new QVYRffFuncImport(item));
  install(QuillTool::Export, new QVYRffFuncExport(item));
  install(QuillTool::Print, new QVYRffFuncPrint(item));
  install(QuillTool::TitleSetup, new QVYRffFuncMainWindowTitleSetup(item));
  install(QuillTool::Edit, new QVYRffFuncCharEdit(item));
  install(QuillTool::Setup, new QVYRffFuncCharSetup(item));
  install(QuillTool::Background, new QVYRffFuncCharLoad(item));
  // The view tool is the one made without the character item.
  install(QuillTool::View, new QVYRFuncView());
  install(QuillTool::FitInView, new QVYRffFuncCharFitInView(item));
  install(QuillTool::AffineTransform, new QVYRffFuncCharAffineTransform(item));
  install(QuillTool::Italic, new QVYRffFuncCharItalic(item));
  install(QuillTool::Mirror, new QVYRffFuncCharMirror(item));
  install(QuillTool::HiddenLines, new QVYRffFuncCharHl(item));
  install(QuillTool::Contouring, new QVYRffFuncCharCn(item));
  install(QuillTool::TDisconnector, new QVYRffFuncCharTDiscon(item));
  install(QuillTool::SenseOfRotation, new QVYRffFuncCharSenseOfRotation(item));
  install(QuillTool::ContourSequence, new QVYRffFuncCharContourSequence(item));
  install(QuillTool::Merge, new QVYRffFuncCharMerge(item));
  install(QuillTool::Hinting, new QVYRffFuncCharHinting(item));
  install(QuillTool::Review, new QVYRffFuncCharReview(item));
  install(QuillTool::Select, new QVYRffFuncCharSelect(item));
  install(QuillTool::QuickMode, new QVYRffFuncCharQuickMode(item));
  install(QuillTool::Metrics, new QVYRffFuncCharMetrics(item));
}

// Searches by id and not by list position, and gives null for an id that no function of the scene
// has. The typed overload in the header builds on this and also yields null when the class
// differs.
QVYRGraphicsEditorFunction* QuillCharacterMainWindow::tool(QuillTool id) const {
  if (!scene()) return nullptr;
  for (QVYRGraphicsEditorFunction* fn : scene()->functions())
    if (fn->id() == int(id)) return fn;
  return nullptr;
}
