/*
 * Ties the glyph in a graphics scene to a dock panel that shows its point-list node. The node is
 * looked up through the scene's character item and that item's font, and is null when either is
 * absent. The dock receives it once when it is attached, and from then on through the signal sent
 * after each change of a character item.
 */
#include "app/pointlisttool.h"

#include <QCoreApplication>
#include <QMainWindow>

#include "nodes/dockwidget.h"
#include "document/glyphfont.h"
#include "glypheditor/editormainwindow.h"
#include "glyphmodel/character.h"
#include "glyphmodel/characterscene.h"
#include "glyphmodel/editorscene.h"

QVYRffFuncPointList::QVYRffFuncPointList(QVYRGraphicsEditorScene* scene, QObject* parent)
    : QVYRGraphicsEditorFunction(scene, parent) {
  setEventMask(0);
}

QVYRffNode* QVYRffFuncPointList::currentNode() const {
  QVYRGraphicsEditorScene* s = scene();
  if (!s) return nullptr;
  QVYRffCharacterItem* item = nullptr;
  // A failed cast sets item back to null, so a scene without a character item leaves the loop with
  // null.
  for (QGraphicsItem* i : s->items())
    if ((item = dynamic_cast<QVYRffCharacterItem*>(i))) break;
  QVYRffFont* font = item ? item->font() : nullptr;
  if (!font) return nullptr;
  return font->pointListNode(0, font->gidOfCharIndex(item->charIndex(), 0));
}

void QVYRffFuncPointList::itemChanged(QVYRGraphicsEditorItem* item, const QRectF& oldRect) {
  QVYRGraphicsEditorFunction::itemChanged(item, oldRect);
  if (dynamic_cast<QVYRffCharacterItem*>(item)) emit pointListNodeChanged(currentNode());
}

void QVYRffFuncPointList::updateMainWindow(QVYRGraphicsEditorMainWindow* window, bool remove) {
  auto* dock = findOrCreateDockWidget<QVYRffDockWidget>(window, QCoreApplication::translate("FN", "Point List"), remove);
  if (!dock) return;
  dock->setNode(currentNode());
  connect(this, &QVYRffFuncPointList::pointListNodeChanged, dock, &QVYRffDockWidget::setNode);
}
