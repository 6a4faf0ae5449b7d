// The glyph editor's window: scene, view and the slots that load a glyph.
#include "glypheditor/charactermainwindow.h"

#include "glyphmodel/characterscene.h"

// Builds the scene and view of a glyph editor and passes loads on to the scene's character item.
// The scene is handed to the base only after construction, hence the null there. Accessors look
// the parts up on each call, so they can answer null, and a load then does nothing.
QVYRffCharacterMainWindow::QVYRffCharacterMainWindow(QWidget* parent, Qt::WindowFlags flags)
    : QVYRGraphicsEditorMainWindow(nullptr, parent, flags) {
  auto* characterScene = new QVYRffCharacterScene(this);
  auto* view = new QVYRffCharacterView(characterScene);
  setCentralWidget(view);
  setScene(characterScene);
}

QVYRffCharacterMainWindow::~QVYRffCharacterMainWindow() = default;

QVYRffCharacterScene* QVYRffCharacterMainWindow::characterScene() const { return QVYRffCharacterScene::cast(scene()); }

QVYRffCharacterItem* QVYRffCharacterMainWindow::characterItem() const {
  QVYRffCharacterScene* s = characterScene();
  return s ? s->characterItem() : nullptr;
}

QVYRffCharacterView* QVYRffCharacterMainWindow::characterView() const {
  return qobject_cast<QVYRffCharacterView*>(centralWidget());
}

QVYRffFile* QVYRffCharacterMainWindow::fontFile() const {
  QVYRffCharacterItem* item = characterItem();
  return item ? item->fontFile() : nullptr;
}

void QVYRffCharacterMainWindow::setFontInfo(QVYRffFile* file, uint fontIndex) {
  QVYRffCharacterItem* item = characterItem();
  // A refused beginChange leaves the item as it was, and endChange must not follow.
  if (!item || !item->beginChange()) return;
  item->setFont(file, fontIndex);
  item->endChange();
}

void QVYRffCharacterMainWindow::setFontInfo(QVYRffFile* file) { setFontInfo(file, 0); }

void QVYRffCharacterMainWindow::setCharInfo(uint glyphId) {
  QVYRffCharacterItem* item = characterItem();
  if (!item || !item->beginChange()) return;
  item->setGlyph(glyphId);
  item->endChange();
}

void QVYRffCharacterMainWindow::setFastDisplayMode(bool on) {
  // The mode is shared by all characters, so an unchanged value needs no repaint.
  if (on == QVYRffCharacter::fastDisplayMode()) return;
  QVYRffCharacter::setFastDisplayMode(on);
  // A null rectangle makes QGraphicsScene repaint the whole scene.
  if (QVYRGraphicsEditorScene* s = scene()) s->update(QRectF());
}
