#include "app/quillmainwindow.h"

QuillMainWindow::QuillMainWindow() {}

void QuillMainWindow::makeGlyphViewWindow(QVYRffFile*, const char*) {}
