// The program's main window: the browser's window with the Tools menu that
// opens viewers, the checker, the glyph copy tool and the glyph editor on the
// font the user is working in.
#pragma once

#include "app/browsermain.h"

class QVYRffFile;

class QuillMainWindow : public QVYRffBrowserMainWindow {
  Q_OBJECT

 public:
  QuillMainWindow();

 public slots:
  void makeGlyphViewWindow(QVYRffFile* file, const char* glyphPath);
};
