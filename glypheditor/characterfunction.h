// The base of every tool of the glyph editor: a graphics editor function bound
// to the character item that shows the glyph under edit. Every change of the
// glyph's outline is one edit step (beginEdit, continueEdit while a drag
// lasts, endEdit): an undo snapshot under the step's label, the outline
// written into the font at once, the glyph's redo stack emptied. Undo and
// redo use the scene's stores, per glyph id, so every tool of one editor
// shares one history. It also holds the glyph commands the tools' actions
// reach (copy, cut, paste, delete, revert, new glyph, previous and next
// glyph, select all) and the picking and unit helpers the tools share.
#pragma once

#include <QPointF>
#include <QString>

#include <cstdint>

#include "glyphmodel/editorfunction.h"
#include "nodes/qvyrff.h"
#include "outlinemodel/indexranges.h"

class QGraphicsSceneMouseEvent;
class QVYRffCharacterItem;
class QVYRffFont;
class QVYROutline;

class QVYRffCharacterFunction : public QVYRGraphicsEditorFunction, public QVYRff {
  Q_OBJECT

 public:
  // Without scene the window attaches the function with addFunction later.
  explicit QVYRffCharacterFunction(QVYRffCharacterItem* item, QVYRGraphicsEditorScene* scene = nullptr,
                                   QObject* parent = nullptr);
  ~QVYRffCharacterFunction() override;

  QVYRffCharacterItem* characterItem() const { return item; }
  void setCharacterItem(QVYRffCharacterItem* characterItem) { item = characterItem; }
  const QString& editLabel() const { return label; }
  void setEditLabel(const QString& text) { label = text; }

  // ---- the glyph (empty answers without item) ----
  QVYROutline* outline();
  QVYRffFont* font() const;
  uint32_t fontIndex() const;
  uint32_t glyphId() const;
  uint32_t charIndex() const;
  uint32_t glyphFlags() const;
  // Fills the outputs asked for; false when an asked font is missing or an
  // asked index is the no-index value, or when asked flags lack bit 0.
  bool glyphInfo(QVYRffFont** font, uint32_t* fontIndex, uint32_t* glyphId, uint32_t* charIndex,
                 uint32_t* flags) const;

  // ---- the function's overrides ----
  void itemChanged(QVYRGraphicsEditorItem* item, const QRectF& oldRect) override;
  bool hasChanges() override;
  void saveUndo(const QString& label) override;
  void saveRedo(const QString& label) override;
  void undo() override;
  void redo() override;
  bool canUndo() override;
  bool canRedo() override;
  void dropUndo(bool all) override;
  QString undoText(const QString& format) override;
  QString redoText(const QString& format) override;

  // A tool's operation inside an open edit step: the outline to store (the
  // argument changed in place, a new one, or null for nothing done).
  virtual QVYROutline* editOutline(QVYROutline* outline);

  // ---- edit steps ----
  void dropRedo(bool all);
  // Opens a step; null when there is nothing to edit (the step is then over).
  QVYROutline* beginEdit(const QString& label);
  // Shows an intermediate outline inside an open step without telling the
  // other functions; the character's outline.
  QVYROutline* continueEdit(QVYROutline* outline);
  // Closes the step: an outline is stored, null takes back the step's snapshot.
  void endEdit(QVYROutline* outline);
  bool canPaste();

  // ---- selection modes (QVYROutlineSelection::Mode; NoOutline without an outline) ----
  int selectionMode();
  bool setSelectionMode(int mode, bool refresh);
  bool clampSelectionMode(int min, int max);
  bool selectionModeInRange(int min, int max, bool needSelection);

  // ---- tools that act on the selection ----
  // Whether the tool changes only what is selected (an execution with
  // nothing selected is then refused with a notice).
  virtual bool actsOnSelection() { return false; }
  // The glyph has points and none of them is selected.
  bool nothingSelected();
  // Tells in the status bar of the editor windows that nothing is selected
  // for the tool to act on, or takes that notice back.
  void showSelectionNeeded(bool needed);

  // ---- picking with a tolerance in pixels of the event's view ----
  int pointAt(QGraphicsSceneMouseEvent* event, int pixels);
  QVYROutline* pickPointsNear(QGraphicsSceneMouseEvent* event, vyrselection<unsigned long>& selection, int pixels);
  QVYROutline* pickPointAt(QGraphicsSceneMouseEvent* event, vyrselection<unsigned long>& selection, int pixels);
  QVYROutline* pickContourAt(QGraphicsSceneMouseEvent* event, vyrselection<unsigned long>& selection, int pixels);
  QVYROutline* pickPointsInRect(QGraphicsSceneMouseEvent* event, vyrselection<unsigned long>& selection,
                                Qt::MouseButton button, int pixels);
  QPointF pointPosition(int index, bool* ok);
  QPointF toFontUnits(const QPointF& scenePoint) const;
  void insertPoint(const QPointF& scenePoint);
  void changePointLabel(const QPointF& scenePoint);

  // ---- other glyphs ----
  void loadAdjacentCharacter(bool previous);
  void loadGlyph(uint32_t glyphId);

 signals:
  void characterChanged(QVYRffCharacterItem* item);

 public slots:
  void executeEditOutline();
  void loadNextCharacter();
  void loadPreviousCharacter();
  void copyToClipboard();
  void pasteFromClipboard();
  void removeSelected();
  void cutSelected();
  void revertCharacter();
  void loadNewCharacter();
  void selectAllPoints();

 private:
  // The copy; true when the clipboard holds the outline afterwards.
  bool copyOutline();
  // The event's scene position in the item's coordinates.
  QPointF itemPosition(QGraphicsSceneMouseEvent* event) const;
  void loadGlyphKeepingMode(uint32_t glyphId);

  QVYRffCharacterItem* item = nullptr;
  QString label;
  bool undoPending = false;
};
