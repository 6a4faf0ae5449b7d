// The glyph editor's window without its tools: a graphics editor main window
// over a character scene, with a character view as its central widget. The
// program's glyph editor window derives from it and adds the tools.
#pragma once

#include <cstdint>

#include "glypheditor/editormainwindow.h"
#include "nodes/qvyrff.h"

class QVYRffCharacterItem;
class QVYRffCharacterScene;
class QVYRffCharacterView;
class QVYRffFile;

class QVYRffCharacterMainWindow : public QVYRGraphicsEditorMainWindow, public QVYRff {
  Q_OBJECT

 public:
  explicit QVYRffCharacterMainWindow(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
  ~QVYRffCharacterMainWindow() override;

  // The edited character's font file; null before a font is given.
  QVYRffFile* fontFile() const;
  QVYRffCharacterScene* characterScene() const;
  QVYRffCharacterItem* characterItem() const;
  QVYRffCharacterView* characterView() const;

 public slots:
  // Each loads in one item change, so the scene's functions hear of it.
  void setFontInfo(QVYRffFile* file, uint fontIndex);
  void setFontInfo(QVYRffFile* file);
  void setCharInfo(uint glyphId);
  // One mode for every glyph; this window's scene repaints at once.
  void setFastDisplayMode(bool on);
};
