// Main window: the Tools menu, the font and selection the tools start on, and
// the factories of the tool windows. Tool windows have no parent (the glyph
// copy tool excepted), delete themselves when closed and, as a rule, close
// when their font's file goes away; the window keeps no list of them.
#include "app/quillmainwindow.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>

#include "app/browserwidget.h"
#include "app/quillcharwindow.h"
#include "document/glyphfont.h"
#include "document/mainnode.h"
#include "document/otf.h"
#include "nodes/application.h"
#include "nodes/file.h"
#include "viewers/bitmapdisplay.h"
#include "viewers/checker.h"
#include "viewers/fontdisplay.h"
#include "viewers/glyfcopytool.h"
#include "viewers/glyfdisplay.h"
#include "viewers/kerndisplay.h"
#include "viewers/layoutdisplay.h"

// Builds the eight actions, places them in the Tools menu and connects each to its slot. The
// actions stay enabled whatever is open, as the slots look for a usable file when they run.
QuillMainWindow::QuillMainWindow() {
  // The object name is a fixed string beside the translated text, so an action can be found by it
  // in every interface language. The window is the parent and deletes the actions.
  auto make = [this](const char* name, const QString& text) {
    auto* a = new QAction(text, this);
    a->setObjectName(QLatin1String(name));
    return a;
  };
  fontViewAct = make("fontViewer", tr("Font Viewer"));
  glyphViewAct = make("glyphViewer", tr("Glyph Viewer"));
  bitmapViewAct = make("bitmapViewer", tr("Embedded Bitmap Viewer"));
  kerningViewAct = make("kernViewer", tr("'kern' Table Viewer"));
  layoutViewAct = make("layoutViewer", tr("'GPOS'/'GSUB' Table Viewer"));
  checkViewAct = make("consistencyChecker", tr("Consistency Checker"));
  glyfCopyAct = make("glyphCopyTool", tr("Glyph Copy Tool"));
  glyphEditAct = make("glyphEditor", tr("Glyph Editor"));

  QMenu* tools = menuBar()->addMenu(tr("&Tools"));
  tools->addActions({fontViewAct, glyphViewAct, bitmapViewAct, kerningViewAct, layoutViewAct});
  tools->addSeparator();
  tools->addActions({checkViewAct, glyfCopyAct, glyphEditAct});

  connect(fontViewAct, &QAction::triggered, this, &QuillMainWindow::toolFontView);
  connect(glyphViewAct, &QAction::triggered, this, &QuillMainWindow::toolGlyphView);
  connect(bitmapViewAct, &QAction::triggered, this, &QuillMainWindow::toolBitmapView);
  connect(kerningViewAct, &QAction::triggered, this, &QuillMainWindow::toolKerningView);
  connect(layoutViewAct, &QAction::triggered, this, &QuillMainWindow::toolLayoutView);
  connect(checkViewAct, &QAction::triggered, this, &QuillMainWindow::toolCheckView);
  connect(glyfCopyAct, &QAction::triggered, this, &QuillMainWindow::toolGlyfCopy);
  connect(glyphEditAct, &QAction::triggered, this, &QuillMainWindow::toolGlyphEdit);
}

// Writes both outputs in every case and returns true for any current file, even one that is not an
// OpenType file; the index is then 0 and the factories decide whether they accept the file.
bool QuillMainWindow::currentNodeAndSelection(QVYRffFile*& file, uint& fontIndex) const {
  file = currentFile();
  fontIndex = 0;
  if (isOTFFile(file)) {
    // The selector of the file holds the user's node choice in it.
    QVYRffSelection selection;
    if (QVYRffBrowser* b = browser())
      if (QVYRffEditor* selector = b->selectorEditor(file)) selection = selector->selection();
    // The selected path is resolved to a node and the node to the index of its font, so a choice
    // inside a collection starts the tool on that font and not on the first.
    if (selection.hasNode()) fontIndex = otfFontIndex(file->findNode(selection.nodepath(), 3));
  }
  return file != nullptr;
}

// ---- Tools menu

void QuillMainWindow::toolFontView() {
  // The menu slots that need a font share this pattern: file and index are fetched anew at each
  // click, and without a current file nothing opens. The factory's result is dropped, so a file it
  // refuses leads to no window and no message from here.
  QVYRffFile* file = nullptr;
  uint fontIndex = 0;
  if (currentNodeAndSelection(file, fontIndex)) createFontViewer(file, fontIndex);
}

void QuillMainWindow::toolGlyphView() {
  QVYRffFile* file = nullptr;
  uint fontIndex = 0;
  // Starts on character index 0. View options are not copied, as this path begins in the menu and
  // not in a font viewer.
  if (currentNodeAndSelection(file, fontIndex)) createGlyphViewer(file, fontIndex, 0, false);
}

void QuillMainWindow::toolLayoutView() {
  QVYRffFile* file = nullptr;
  uint fontIndex = 0;
  if (currentNodeAndSelection(file, fontIndex)) createLayoutViewer(file, fontIndex);
}

// The one tool that asks for no current file, so it opens with no font loaded.
void QuillMainWindow::toolGlyfCopy() { createGlyfCopyTool(); }

void QuillMainWindow::toolGlyphEdit() {
  QVYRffFile* file = nullptr;
  uint fontIndex = 0;
  if (currentNodeAndSelection(file, fontIndex)) createGlyphEditor(file, fontIndex, 0);
}

void QuillMainWindow::toolBitmapView() {
  QVYRffFile* file = nullptr;
  uint fontIndex = 0;
  if (currentNodeAndSelection(file, fontIndex)) createBitmapViewer(file, fontIndex);
}

void QuillMainWindow::toolKerningView() {
  QVYRffFile* file = nullptr;
  uint fontIndex = 0;
  if (currentNodeAndSelection(file, fontIndex)) createKerningViewer(file, fontIndex);
}

void QuillMainWindow::toolCheckView() {
  QVYRffFile* file = nullptr;
  uint fontIndex = 0;
  if (currentNodeAndSelection(file, fontIndex)) createChecker(file, fontIndex);
}

// ---- tool windows

OTFFontDisplay* QuillMainWindow::createFontViewer(QVYRffFile* file, uint fontIndex) {
  if (!isOTFFile(file)) return nullptr;
  QVYRffOTF* document = otfFileRoot(file);
  // The new viewer reads its settings as the displays open now left them.
  writeDisplaySettings();
  auto* viewer = new OTFFontDisplay(nullptr, Qt::Window);
  viewer->setOTF(document, fontIndex);
  // Destroying the file closes the viewer, and the attribute set below turns closing into
  // deletion. Without this connection the window would stay open after its font is gone.
  connect(file, &QObject::destroyed, viewer, &QWidget::close);
  // A glyph taken in this viewer comes back to the main window, which opens a glyph viewer, or the
  // glyph editor while Shift is held.
  connect(viewer, &OTFFontDisplay::takeNode, this, &QuillMainWindow::makeGlyphViewWindow);
  // The viewer has no parent to delete it, so it would leak on closing without this attribute.
  viewer->setAttribute(Qt::WA_DeleteOnClose);
  viewer->show();
  return viewer;
}

QWidget* QuillMainWindow::createGlyphViewer(QVYRffFile* file, uint fontIndex, uint charIndex,
                                            bool copyViewOptions) {
  if (!isOTFFile(file)) return nullptr;
  QVYRffOTF* document = otfFileRoot(file);
  // The active font viewer, read before the new window takes the focus.
  auto* fontViewer = copyViewOptions ? qobject_cast<OTFFontDisplay*>(QApplication::activeWindow()) : nullptr;
  auto* viewer = new OTFGlyfDisplay(nullptr, Qt::Window);
  viewer->setAttribute(Qt::WA_DeleteOnClose);
  viewer->setOTF(document, fontIndex);
  viewer->show();
  connect(file, &QObject::destroyed, viewer, &QWidget::close);
  uint gid = 0;
  // The caller's character index is translated to a glyph id within the given font; gid stays 0 if
  // the file offers no font object.
  if (QVYRffFont* font = QVYRffFont::fontOf(file)) gid = font->gidOfCharIndex(charIndex, fontIndex);
  // The marker for "no glyph" is replaced by glyph 0, OpenType's glyph for missing characters,
  // before the value becomes an int.
  viewer->setCharInfo(int(gid == QVYRffFont::noindex ? 0 : gid));
  if (fontViewer) {
    // Reached only if the caller asked for it and the active window was a font viewer; for any
    // other window the cast gave null and this step is skipped.
    viewer->copyViewOptions(fontViewer);
    viewer->readSettings();
  }
  return viewer;
}

// This factory and the next three, down to the checker, take the same steps: refuse a file that is
// not OpenType before building anything, set the font before showing, and close with the file.
QWidget* QuillMainWindow::createBitmapViewer(QVYRffFile* file, uint fontIndex) {
  if (!isOTFFile(file)) return nullptr;
  auto* viewer = new OTFBitmapDisplay(nullptr, Qt::Window);
  viewer->setAttribute(Qt::WA_DeleteOnClose);
  viewer->setOTF(otfFileRoot(file), fontIndex);
  viewer->show();
  connect(file, &QObject::destroyed, viewer, &QWidget::close);
  return viewer;
}

QWidget* QuillMainWindow::createKerningViewer(QVYRffFile* file, uint fontIndex) {
  if (!isOTFFile(file)) return nullptr;
  auto* viewer = new OTFKernDisplay(nullptr, Qt::Window);
  viewer->setAttribute(Qt::WA_DeleteOnClose);
  viewer->setOTF(otfFileRoot(file), fontIndex);
  viewer->show();
  connect(file, &QObject::destroyed, viewer, &QWidget::close);
  return viewer;
}

QWidget* QuillMainWindow::createLayoutViewer(QVYRffFile* file, uint fontIndex) {
  if (!isOTFFile(file)) return nullptr;
  auto* viewer = new OTFLayoutDisplay(nullptr, Qt::Window);
  viewer->setAttribute(Qt::WA_DeleteOnClose);
  viewer->setOTF(otfFileRoot(file), fontIndex);
  viewer->show();
  connect(file, &QObject::destroyed, viewer, &QWidget::close);
  return viewer;
}

QWidget* QuillMainWindow::createChecker(QVYRffFile* file, uint fontIndex) {
  if (!isOTFFile(file)) return nullptr;
  auto* checker = new OTFChecker(nullptr, Qt::Window);
  checker->setAttribute(Qt::WA_DeleteOnClose);
  checker->setOTF(otfFileRoot(file), fontIndex);
  checker->show();
  connect(file, &QObject::destroyed, checker, &QWidget::close);
  return checker;
}

QWidget* QuillMainWindow::createGlyfCopyTool() {
  // As a child of this window the tool is deleted with it at the latest, while the window flag
  // keeps it a top-level window of its own. It belongs to no single file, so no file's destruction
  // is connected to its closing.
  auto* tool = new OTFGlyfCopyTool(this, Qt::Window);
  tool->setAttribute(Qt::WA_DeleteOnClose);
  tool->show();
  return tool;
}

// Asks for a font object where the viewers test the file type, and also refuses the "no index"
// marker, which openGlyphWindow hands on when the glyph path yielded no font index.
QWidget* QuillMainWindow::createGlyphEditor(QVYRffFile* file, uint fontIndex, uint charIndex) {
  QVYRffFont* font = QVYRffFont::fontOf(file);
  if (!font || fontIndex == QVYRffFont::noindex) return nullptr;
  auto* editor = new QuillCharacterMainWindow(nullptr, Qt::WindowFlags());
  connect(file, &QObject::destroyed, editor, &QWidget::close);
  editor->setAttribute(Qt::WA_DeleteOnClose);
  editor->setFontInfo(file, fontIndex);
  editor->readSettings();
  editor->show();
  // The glyph is set last, once font, settings and window are in place; its id is valid only
  // within the font given to setFontInfo.
  editor->setCharInfo(font->gidOfCharIndex(charIndex, fontIndex));
  return editor;
}

// ---- glyphs taken in a font viewer

void QuillMainWindow::makeGlyphViewWindow(QVYRffFile* file, const char* glyphPath) {
  // The keyboard state is read here and passed on as a value, so openGlyphWindow can be called
  // with any modifiers without a key being pressed.
  openGlyphWindow(file, glyphPath, QGuiApplication::keyboardModifiers());
}

QWidget* QuillMainWindow::openGlyphWindow(QVYRffFile* file, const char* glyphPath,
                                          Qt::KeyboardModifiers modifiers) {
  // Both start as "no index", so a path that yields nothing is not mistaken for font 0 and
  // character 0.
  uint32_t fontIndex = QVYRffFont::noindex;
  uint32_t charIndex = QVYRffFont::noindex;
  if (QVYRffFont* font = QVYRffFont::fontOf(file)) font->parseGlyphPath(glyphPath, &fontIndex, &charIndex);
  // Only the Shift bit is tested, so Ctrl+Shift opens the editor as well.
  if (modifiers & Qt::ShiftModifier) return createGlyphEditor(file, fontIndex, charIndex);
  // Copying is requested here because the glyph was taken in a font viewer, which is then normally
  // the active window.
  return createGlyphViewer(file, fontIndex, charIndex, true);
}
