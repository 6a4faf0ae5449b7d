// The program's glyph editor window: the glyph editor's window with the
// scene rectangle drawn behind the glyph and the 23 tools of the glyph
// editor attached in their fixed order (their ids, the order in which they
// receive events).
#pragma once

#include "glypheditor/charactermainwindow.h"

class QVYRGraphicsEditorFunction;

// The ids the window's scene gives its tools (QVYRGraphicsEditorFunction::id).
// They follow the order of installation, which is also the order in which the
// tools get events and place their actions.
enum class QuillTool {
  Import = 1,       // QVYRffFuncImport
  Export,           // QVYRffFuncExport
  Print,            // QVYRffFuncPrint
  TitleSetup,       // QVYRffFuncMainWindowTitleSetup
  Edit,             // QVYRffFuncCharEdit
  Setup,            // QVYRffFuncCharSetup
  Background,       // QVYRffFuncCharLoad
  View,             // QVYRFuncView
  FitInView,        // QVYRffFuncCharFitInView
  AffineTransform,  // QVYRffFuncCharAffineTransform
  Italic,           // QVYRffFuncCharItalic
  Mirror,           // QVYRffFuncCharMirror
  HiddenLines,      // QVYRffFuncCharHl
  Contouring,       // QVYRffFuncCharCn
  TDisconnector,    // QVYRffFuncCharTDiscon
  SenseOfRotation,  // QVYRffFuncCharSenseOfRotation
  ContourSequence,  // QVYRffFuncCharContourSequence
  Merge,            // QVYRffFuncCharMerge
  Hinting,          // QVYRffFuncCharHinting
  Review,           // QVYRffFuncCharReview
  Select,           // QVYRffFuncCharSelect
  QuickMode,        // QVYRffFuncCharQuickMode
  Metrics,          // QVYRffFuncCharMetrics
};

class QuillCharacterMainWindow : public QVYRffCharacterMainWindow {
  Q_OBJECT

 public:
  explicit QuillCharacterMainWindow(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

  // The tool with the given id; null when the window has no scene.
  QVYRGraphicsEditorFunction* tool(QuillTool id) const;
  // The same tool as its own class; null when it is not one.
  template <class T>
  T* tool(QuillTool id) const;
};

template <class T>
T* QuillCharacterMainWindow::tool(QuillTool id) const {
  return qobject_cast<T*>(tool(id));
}
