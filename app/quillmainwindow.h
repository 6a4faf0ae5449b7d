// The program's main window: the browser's window with the Tools menu that
// opens viewers, the checker, the glyph copy tool and the glyph editor on the
// font the user is working in.
#pragma once

#include <Qt>

#include "app/browsermain.h"

class QAction;
class QVYRffFile;
class OTFFontDisplay;

class QuillMainWindow : public QVYRffBrowserMainWindow {
  Q_OBJECT

 public:
  QuillMainWindow();

  // The current editor's file and the font index of the node chosen in that
  // file's selector (0 without a choice or outside a collection). True when
  // there is a current file, also when it is no font.
  bool currentNodeAndSelection(QVYRffFile*& file, uint& fontIndex) const;

  // The tool windows. Each refuses (null) a file that is no font or font
  // collection; a char index is the glyph's place in the file's glyph
  // interface (document/glyphfont.h).
  OTFFontDisplay* createFontViewer(QVYRffFile* file, uint fontIndex);
  QWidget* createGlyphViewer(QVYRffFile* file, uint fontIndex, uint charIndex, bool copyViewOptions);
  QWidget* createBitmapViewer(QVYRffFile* file, uint fontIndex);
  QWidget* createKerningViewer(QVYRffFile* file, uint fontIndex);
  QWidget* createLayoutViewer(QVYRffFile* file, uint fontIndex);
  QWidget* createChecker(QVYRffFile* file, uint fontIndex);
  QWidget* createGlyfCopyTool();
  QWidget* createGlyphEditor(QVYRffFile* file, uint fontIndex, uint charIndex);

  // What makeGlyphViewWindow does, with the keyboard modifiers given
  // instead of read: Shift opens a glyph editor, anything else a viewer.
  QWidget* openGlyphWindow(QVYRffFile* file, const char* glyphPath, Qt::KeyboardModifiers modifiers);

 public slots:
  void toolFontView();
  void toolGlyphView();
  void toolLayoutView();
  void toolGlyfCopy();
  void toolGlyphEdit();
  void toolBitmapView();
  void toolKerningView();
  void toolCheckView();
  // Opens the glyph at glyphPath (a path the file's glyph interface parses)
  // in a glyph viewer, or in a glyph editor while Shift is held.
  void makeGlyphViewWindow(QVYRffFile* file, const char* glyphPath);

 private:
  QAction* fontViewAct = nullptr;
  QAction* glyphViewAct = nullptr;
  QAction* bitmapViewAct = nullptr;
  QAction* kerningViewAct = nullptr;
  QAction* layoutViewAct = nullptr;
  QAction* checkViewAct = nullptr;
  QAction* glyfCopyAct = nullptr;
  QAction* glyphEditAct = nullptr;
};
