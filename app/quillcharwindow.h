// The program's glyph editor window: the glyph editor's window with the
// scene rectangle drawn behind the glyph and the 23 tools of the glyph
// editor attached in their fixed order (their ids, the order in which they
// receive events).
#pragma once

#include "glypheditor/charactermainwindow.h"

class QuillCharacterMainWindow : public QVYRffCharacterMainWindow {
  Q_OBJECT

 public:
  explicit QuillCharacterMainWindow(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
};
