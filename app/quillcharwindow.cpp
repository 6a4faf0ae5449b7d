// The program's glyph editor window and its tools.
#include "app/quillcharwindow.h"

#include "glypheditor/scenerectdisplay.h"
#include "glypheditor/tools/edittools.h"
#include "glypheditor/tools/paramtools.h"
#include "glyphmodel/characterscene.h"

QuillCharacterMainWindow::QuillCharacterMainWindow(QWidget* parent, Qt::WindowFlags flags)
    : QVYRffCharacterMainWindow(parent, flags) {
  QVYRffCharacterScene* s = QVYRffCharacterScene::cast(scene());
  if (!s) return;
  QVYRffCharacterItem* item = s->characterItem();
  s->addBackgroundItem(new QVYRSceneRectDisplay);
  // Made without scene and attached at once: the attach hooks run with the
  // tools complete, and the order below is the order of their ids.
  s->addFunction(new QVYRffFuncImport(item));
  s->addFunction(new QVYRffFuncExport(item));
  s->addFunction(new QVYRffFuncPrint(item));
  s->addFunction(new QVYRffFuncMainWindowTitleSetup(item));
  s->addFunction(new QVYRffFuncCharEdit(item));
  s->addFunction(new QVYRffFuncCharSetup(item));
  s->addFunction(new QVYRffFuncCharLoad(item));
  s->addFunction(new QVYRFuncView());
  s->addFunction(new QVYRffFuncCharFitInView(item));
  s->addFunction(new QVYRffFuncCharAffineTransform(item));
  s->addFunction(new QVYRffFuncCharItalic(item));
  s->addFunction(new QVYRffFuncCharMirror(item));
  s->addFunction(new QVYRffFuncCharHl(item));
  s->addFunction(new QVYRffFuncCharCn(item));
  s->addFunction(new QVYRffFuncCharTDiscon(item));
  s->addFunction(new QVYRffFuncCharSenseOfRotation(item));
  s->addFunction(new QVYRffFuncCharContourSequence(item));
  s->addFunction(new QVYRffFuncCharMerge(item));
  s->addFunction(new QVYRffFuncCharHinting(item));
  s->addFunction(new QVYRffFuncCharReview(item));
  s->addFunction(new QVYRffFuncCharSelect(item));
  s->addFunction(new QVYRffFuncCharQuickMode(item));
  s->addFunction(new QVYRffFuncCharMetrics(item));
}
