// The review tool and its panel of eight buttons: a walk over the glyphs with
// undo data or changes against the saved font, their undo, revert and
// discard, and the question asked before a window with undo data closes.
#pragma once

#include <cstdint>

#include "glypheditor/simpletool.h"
#include "nodes/qvyrff.h"
#include "ui_QVYRffReviewSetup.h"

class QVYRffReviewWidget : public QVYRFunctionWidget<Ui::QVYRffReviewSetup>, public QVYRff {
  Q_OBJECT

 public:
  // The panel's buttons, one bit each in the tool's executability.
  enum Button : int {
    PreviousButton = 0x01, NextButton = 0x02, UndoButton = 0x04, RedoButton = 0x08,
    RevertButton = 0x10, ClearButton = 0x20, RevertAllButton = 0x40, ClearAllButton = 0x80,
  };

  explicit QVYRffReviewWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
  // Each button enabled by its bit.
  void enableActions(int bits) override;

 public slots:
  void setUndoText(const QString& text);
  void setRedoText(const QString& text);
};

class QVYRffFuncCharReview : public QVYRffFuncCharDockTool<QVYRffReviewWidget> {
  Q_OBJECT

 public:
  // The close question's answers.
  enum { DiscardUndo = 0x4000, DiscardAll = 0x8000, ReviewChanges = 0x10000, CancelClose = 0x400000 };
  // The direction of a walk to the next review glyph.
  enum Direction : int { Forward = 0, Backward = 1 };

  explicit QVYRffFuncCharReview(QVYRffCharacterItem* item, QVYRGraphicsEditorScene* scene = nullptr,
                                QObject* parent = nullptr);
  int executableForSelection() override { return reviewState(); }
  void initWidget(QVYRffReviewWidget* widget) override;
  // The texts follow every change of the edited character.
  void itemChanged(QVYRGraphicsEditorItem* item, const QRectF& oldRect) override;
  // Asked before the window closes while undo or redo data would be lost.
  int queryClose(QWidget* parent, bool several) override;

  // The nearest glyph id above (forward) or below gid with an entry in the
  // undo or redo store, or changed against the saved font; no wrap-around.
  // noindex when there is none; the flags describe the glyph found.
  uint32_t nextReviewGlyph(uint32_t gid, bool forward, bool* hasUndo = nullptr, bool* hasRedo = nullptr,
                           bool* changed = nullptr);
  // The buttons of the panel that can act (QVYRffReviewWidget::Button bits).
  int reviewState();
  // Loads the next review glyph in the direction.
  void loadUndoOrRevert(int direction);
  // The undo and redo stacks of the glyph, or of every glyph of this window.
  void discardUndo(bool all);
  QString updateUndoText();
  QString updateRedoText();

 signals:
  void undoTextChanged(const QString& text);
  void redoTextChanged(const QString& text);

 public slots:
  void loadNextUndoOrRevert() { loadUndoOrRevert(Forward); }
  void loadPreviousUndoOrRevert() { loadUndoOrRevert(Backward); }
  void clearUndo() { discardUndo(false); }
  void clearUndoAll() { discardUndo(true); }
  void revertAll();
};
