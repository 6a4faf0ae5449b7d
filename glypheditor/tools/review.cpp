// The review tool and its panel: the walk to the next glyph with undo data
// or changes, the buttons it enables, undo, revert and discard over one
// glyph or all, and the question before the window closes.
#include "glypheditor/tools/review.h"

#include <QMessageBox>
#include <QPushButton>

#include <utility>

#include "document/glyphfont.h"
#include "glypheditor/tools/paramtools.h"
#include "glyphmodel/character.h"
#include "glyphmodel/characterscene.h"
#include "glyphmodel/undostore.h"
#include "nodes/prompt.h"

using namespace glyphtools;

namespace {
using ReviewButton = QVYRffReviewWidget;
}  // namespace

// ---- panel ----------------------------------------------------------------------------------

QVYRffReviewWidget::QVYRffReviewWidget(QWidget* parent, Qt::WindowFlags flags) : QVYRFunctionWidget(parent, flags) {}

void QVYRffReviewWidget::enableActions(int bits) {
  const std::pair<QPushButton*, int> buttons[8] = {
      {ui.m_previous_button, PreviousButton},   {ui.m_next_button, NextButton},
      {ui.m_undo_button, UndoButton},           {ui.m_redo_button, RedoButton},
      {ui.m_revert_button, RevertButton},       {ui.m_clear_button, ClearButton},
      {ui.m_revertall_button, RevertAllButton}, {ui.m_clearall_button, ClearAllButton}};
  // A button whose bit is absent is disabled, so callers pass the complete state each time, not
  // just the bits that changed.
  for (const auto& [button, bit] : buttons) button->setEnabled(bits & bit);
}

void QVYRffReviewWidget::setUndoText(const QString& text) { ui.m_undo_button->setText(text); }
void QVYRffReviewWidget::setRedoText(const QString& text) { ui.m_redo_button->setText(text); }

// ---- tool -----------------------------------------------------------------------------------

QVYRffFuncCharReview::QVYRffFuncCharReview(QVYRffCharacterItem* item, QVYRGraphicsEditorScene* scene, QObject* parent)
    : QVYRffFuncCharDockTool(item, scene, parent) {
  setupTool(fn("Review Changes"), QIcon(QStringLiteral(":/review.png")), transformationMenu(), characterToolBar(),
            transformationGroup(), QVYROutlineSelection::NoOutline, QVYROutlineSelection::WholeGlyph);
}

// Connects the buttons to the tool's steps and the tool's text signals to the panel. The texts are
// also set once directly, because the signals only come with a later change and the buttons would
// show their form texts until then.
void QVYRffFuncCharReview::initWidget(QVYRffReviewWidget* w) {
  Ui::QVYRffReviewSetup* f = w->form();
  connect(f->m_previous_button, &QPushButton::clicked, this, &QVYRffFuncCharReview::loadPreviousUndoOrRevert);
  connect(f->m_next_button, &QPushButton::clicked, this, &QVYRffFuncCharReview::loadNextUndoOrRevert);
  connect(f->m_undo_button, &QPushButton::clicked, this, &QVYRGraphicsEditorFunction::undoChanges);
  connect(f->m_redo_button, &QPushButton::clicked, this, &QVYRGraphicsEditorFunction::redoChanges);
  connect(f->m_revert_button, &QPushButton::clicked, this, &QVYRffCharacterFunction::revertCharacter);
  connect(f->m_clear_button, &QPushButton::clicked, this, &QVYRffFuncCharReview::clearUndo);
  connect(f->m_revertall_button, &QPushButton::clicked, this, &QVYRffFuncCharReview::revertAll);
  connect(f->m_clearall_button, &QPushButton::clicked, this, &QVYRffFuncCharReview::clearUndoAll);
  connect(this, &QVYRffFuncCharReview::undoTextChanged, w, &QVYRffReviewWidget::setUndoText);
  connect(this, &QVYRffFuncCharReview::redoTextChanged, w, &QVYRffReviewWidget::setRedoText);
  w->setUndoText(updateUndoText());
  w->setRedoText(updateRedoText());
}

void QVYRffFuncCharReview::itemChanged(QVYRGraphicsEditorItem* changed, const QRectF& oldRect) {
  QVYRffFuncCharDockTool::itemChanged(changed, oldRect);
  // The null test matters when there is no character item: a null argument would otherwise equal
  // it and announce texts for no glyph.
  if (changed && changed == characterItem()) {
    emit undoTextChanged(updateUndoText());
    emit redoTextChanged(updateRedoText());
  }
}

QString QVYRffFuncCharReview::updateUndoText() {
  // Reuses the translated menu text without its mnemonic mark and adds a place for the step's
  // name: "&Undo" becomes the pattern "Undo %1".
  return undoText(QString(fn("&Undo")).remove(QLatin1Char('&')) + QStringLiteral(" %1"));
}

QString QVYRffFuncCharReview::updateRedoText() {
  return redoText(QString(fn("&Redo")).remove(QLatin1Char('&')) + QStringLiteral(" %1"));
}

namespace {
// Of the glyph found so far and a candidate (either may be none), the one
// nearer in the walk's direction.
uint32_t nearerReviewGlyph(uint32_t found, uint32_t candidate, bool forward) {
  // A missing candidate never replaces a find. Otherwise the smaller glyph id wins going forward
  // and the larger going backward: of 9 and 12, forward keeps 9 and backward keeps 12.
  if (candidate == QVYRff::noindex) return found;
  if (found == QVYRff::noindex || (forward ? candidate < found : candidate > found)) return candidate;
  return found;
}
}  // namespace

// Finds the next glyph to review from gid by asking three sources, the undo store, the redo store
// and the font's changed glyphs, and keeping the nearest answer. Going forward from 5 with answers
// 9, 7 and 12, the result is 7. The optional flags describe the glyph returned, not gid, and
// noindex means that nothing lies in that direction.
uint32_t QVYRffFuncCharReview::nextReviewGlyph(uint32_t gid, bool forward, bool* hasUndo, bool* hasRedo,
                                               bool* changed) {
  // Cleared before any early return, so a caller reads false flags whenever the result is noindex.
  if (hasUndo) *hasUndo = false;
  if (hasRedo) *hasRedo = false;
  if (changed) *changed = false;
  QVYRUndoStore* u = undoStore();
  QVYRUndoStore* r = redoStore();
  QVYRffFont* f = font();
  const uint32_t fi = fontIndex();
  if (!u || !r || !f || fi == noindex || f->numGlyphs(fi) == 0) return noindex;
  // The stores are keyed by glyph id while the font's change query works on character indexes,
  // hence the conversions in both directions.
  const uint32_t index = f->charIndexOfGid(gid, fi);
  if (index == noindex) return noindex;
  uint32_t found = noindex;
  uint32_t key = 0;
  if (u->nearestKey(gid, forward, &key)) found = nearerReviewGlyph(found, key, forward);
  if (r->nearestKey(gid, forward, &key)) found = nearerReviewGlyph(found, key, forward);
  const uint32_t next = f->glyphChanged(fi, index, forward ? 1 : -1);
  // The index has to become a glyph id before it can be compared with the keys from the stores.
  if (next != noindex) found = nearerReviewGlyph(found, f->gidOfCharIndex(next, fi), forward);
  if (found == noindex) return noindex;
  // The nearest glyph may come from one source and still have data in the others, so all three
  // flags are looked up afresh for it.
  if (hasUndo) *hasUndo = !u->top(found).isEmpty();
  if (hasRedo) *hasRedo = !r->top(found).isEmpty();
  if (changed) {
    const uint32_t at = f->charIndexOfGid(found, fi);
    *changed = at != noindex && f->glyphChanged(fi, at, 0) != noindex;
  }
  return found;
}

// Works out the button bits that enableActions of the panel takes. The current glyph decides undo,
// redo, revert and clear; the walks in both directions add previous and next, and the two "all"
// bits if other glyphs have something to discard or revert.
int QVYRffFuncCharReview::reviewState() {
  if (!characterItem()) return 0;
  int bits = 0;
  if (canUndo()) bits |= ReviewButton::UndoButton | ReviewButton::ClearButton | ReviewButton::ClearAllButton;
  if (canRedo()) bits |= ReviewButton::RedoButton | ReviewButton::ClearButton | ReviewButton::ClearAllButton;
  if (hasChanges()) bits |= ReviewButton::RevertButton | ReviewButton::RevertAllButton;
  const uint32_t current = glyphId();
  if (current == noindex) return bits;
  // Each walk stops once both "all" bits are known, so a big font with a
  // few edits costs a few store look-ups per direction.
  const int all = ReviewButton::RevertAllButton | ReviewButton::ClearAllButton;
  for (const bool forward : {true, false}) {
    const int side = forward ? ReviewButton::NextButton : ReviewButton::PreviousButton;
    uint32_t gid = current;
    // The test stands at the end so that each direction makes at least one step, which its
    // previous or next bit needs even if both "all" bits are already set. From glyph 5, with undo
    // data on 9 and a change on 12, the forward walk sets next and clear all at 9, adds revert all
    // at 12 and stops; the backward walk still looks once.
    do {
      bool undo = false, redo = false, changed = false;
      gid = nextReviewGlyph(gid, forward, &undo, &redo, &changed);
      if (gid == noindex) break;
      if (undo || redo) bits |= ReviewButton::ClearAllButton | side;
      if (changed) bits |= ReviewButton::RevertAllButton | side;
    } while ((bits & all) != all);
  }
  return bits;
}

void QVYRffFuncCharReview::loadUndoOrRevert(int direction) {
  if (!characterItem()) return;
  const uint32_t gid = nextReviewGlyph(glyphId(), direction == Forward);
  // With nothing left in that direction the editor stays on its glyph, which queryClose relies on
  // to notice a walk that led nowhere.
  if (gid != noindex) loadGlyph(gid);
}

void QVYRffFuncCharReview::discardUndo(bool all) {
  // Read before anything is dropped, since afterwards the current glyph has no snapshots left to
  // tell whether its state changed.
  const bool hadSnapshots = canUndo() || canRedo();
  QVYRUndoStore* u = undoStore();
  QVYRUndoStore* r = redoStore();
  if (all) {
    if (u) u->clear();
    if (r) r->clear();
  } else {
    dropUndo(true);
    dropRedo(true);
  }
  // The outline itself is untouched, so the rectangle passed is empty; the notification lets
  // itemChanged refresh the undo and redo texts.
  if (hadSnapshots && characterItem() && scene()) notifyItemChanged(characterItem(), QRectF());
}

void QVYRffFuncCharReview::revertAll() {
  // Kept for the comparison at the end, which announces a new button state only if reverting the
  // other glyphs altered it.
  const int before = reviewState();
  QVYRffCharacterItem* item = characterItem();
  QVYRUndoStore* u = undoStore();
  QVYRUndoStore* r = redoStore();
  if (!item || !u || !r) return;
  // The other glyphs go back through a character of their own, so the
  // editor keeps showing the current one; each revert can be undone.
  QVYRffCharacter other;
  other.setFont(item->fontFile(), fontIndex());
  const QString label = tr("revert to saved");
  const uint32_t current = glyphId();
  for (const bool forward : {true, false}) {
    // Starts at the current glyph and walks outwards both ways, so the current one is left to
    // revertCharacter below. Each step goes on from the glyph just handled.
    for (uint32_t gid = nextReviewGlyph(current, forward); gid != noindex; gid = nextReviewGlyph(gid, forward)) {
      other.setGlyph(gid);
      // The snapshot has to come before the restore, as it holds the edited outline that undo
      // brings back.
      other.saveSnapshot(u, label);
      other.restoreOriginal();
      // The redo steps led on from the outline just replaced, so they go with it.
      r->remove(gid);
    }
  }
  if (hasChanges()) {
    revertCharacter();
  } else if (const int after = reviewState(); after != before) {
    emit executableChanged(after);
  }
}

// Returns 0 without asking when no glyph has undo or redo data; changes alone do not raise the
// question. Otherwise the result tells the caller whether to discard, here or for all editors, to
// stay open for a review, or to cancel.
int QVYRffFuncCharReview::queryClose(QWidget* parent, bool several) {
  if (!(reviewState() & ReviewButton::ClearAllButton)) return 0;
  QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
  if (several) buttons |= QMessageBox::YesToAll;
  QMessageBox box(QMessageBox::Question, tr("Review Changes Request"),
                  tr("Undo information will get lost when closing the Glyph Editor window. Do you really want to "
                     "discard all undo information and make changes to character outlines irreversible?"),
                  buttons, parent);
  // Escape counts as Cancel and ends in the default branch below, so dismissing the box discards
  // nothing.
  box.setEscapeButton(QMessageBox::Cancel);
  box.button(QMessageBox::Yes)->setText(tr("Discard Undo Information"));
  box.button(QMessageBox::No)->setText(tr("Review Changes"));
  if (several) box.button(QMessageBox::YesToAll)->setText(tr("Discard for all Glyph Editors"));
  if (parent) {
    parent->raise();
    parent->activateWindow();
  }
  switch (QVYRPrompt::instance().execDialog(&box)) {
    case QMessageBox::Yes:
      return DiscardUndo;
    case QMessageBox::YesToAll:
      // The button is only offered with several editors; without them this answer counts as a
      // cancel.
      return several ? DiscardAll : CancelClose;
    case QMessageBox::No: {
      // The tool is switched on through its action, and only when inactive.
      if (!isActive() && toolAction()) toolAction()->trigger();
      // A current glyph with undo data or changes is already worth reviewing and stays in view;
      // one with only redo data does not count.
      if (!canUndo() && !hasChanges()) {
        const uint32_t before = glyphId();
        loadUndoOrRevert(Forward);
        // An unchanged glyph id means the forward walk loaded nothing, so the glyphs before the
        // current one are tried.
        if (glyphId() == before) loadUndoOrRevert(Backward);
      }
      return ReviewChanges;
    }
    default:
      return CancelClose;
  }
}
