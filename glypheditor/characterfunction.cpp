// The glyph editor's function base: edit steps, undo and redo over the
// scene's stores, the glyph commands and the tools' shared helpers.
#include "glypheditor/characterfunction.h"

#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QMainWindow>
#include <QStatusBar>

#include "document/glyphfont.h"
#include "glyphmodel/characterscene.h"
#include "glyphmodel/undostore.h"
#include "nodes/application.h"
#include "nodes/clipboard.h"
#include "outline/kxb.h"
#include "outline/kxbedit.h"
#include "outlinemodel/glyphoutline.h"

// Carries a tool's changes to the glyph shown by one character item, reached through a pointer
// that may be null. A command opens a step with beginEdit, which starts an item change and takes a
// snapshot, works on the outline it gets back, and passes the result to endEdit, which stores it
// or withdraws the snapshot. Undo and redo move snapshots between two stores keyed by glyph id.
// Loading another glyph skips the snapshot but still runs inside an item change. A change that
// beginChange granted has to be ended, in the same method or in the helper it hands over to.
QVYRffCharacterFunction::QVYRffCharacterFunction(QVYRffCharacterItem* characterItem, QVYRGraphicsEditorScene* scene,
                                                 QObject* parent)
    : QVYRGraphicsEditorFunction(scene, parent), item(characterItem) {
  // Queued connections and signal spies carry the item of characterChanged.
  static const int registered = qRegisterMetaType<QVYRffCharacterItem*>();
  (void)registered;
}

QVYRffCharacterFunction::~QVYRffCharacterFunction() = default;

// ---- the glyph ------------------------------------------------------------------------------

QVYROutline* QVYRffCharacterFunction::outline() { return item ? item->outline() : nullptr; }
QVYRffFont* QVYRffCharacterFunction::font() const { return item ? item->font() : nullptr; }
uint32_t QVYRffCharacterFunction::fontIndex() const { return item ? item->fontIndex() : noindex; }
uint32_t QVYRffCharacterFunction::glyphId() const { return item ? item->glyphId() : noindex; }

// Translates the glyph id into the font's character index; a missing font, glyph or font index
// ends in noindex before the font is asked.
uint32_t QVYRffCharacterFunction::charIndex() const {
  QVYRffFont* f = font();
  const uint32_t gid = glyphId(), index = fontIndex();
  if (!f || gid == noindex || index == noindex) return noindex;
  return f->charIndexOfGid(gid, index);
}

uint32_t QVYRffCharacterFunction::glyphFlags() const {
  QVYRffFont* f = font();
  return f ? f->glyphFlags(fontIndex(), charIndex()) : 0;
}

bool QVYRffCharacterFunction::glyphInfo(QVYRffFont** fontOut, uint32_t* fontIndexOut, uint32_t* glyphIdOut,
                                        uint32_t* charIndexOut, uint32_t* flagsOut) const {
  // Each test keeps "&& ok" last so that its assignment still runs after an earlier failure. With
  // a missing font, for instance, the glyph id asked for is filled in all the same.
  bool ok = true;
  if (fontOut) ok = (*fontOut = font()) != nullptr && ok;
  if (fontIndexOut) ok = (*fontIndexOut = fontIndex()) != noindex && ok;
  if (glyphIdOut) ok = (*glyphIdOut = glyphId()) != noindex && ok;
  if (charIndexOut) ok = (*charIndexOut = charIndex()) != noindex && ok;
  // The flags are written on failure too, but their bit 0 cannot turn the answer into true.
  if (!ok) {
    if (flagsOut) *flagsOut = glyphFlags();
    return false;
  }
  if (!flagsOut) return true;
  *flagsOut = glyphFlags();
  return (*flagsOut & 1) != 0;
}

// ---- overrides ------------------------------------------------------------------------------

void QVYRffCharacterFunction::itemChanged(QVYRGraphicsEditorItem* changed, const QRectF& oldRect) {
  QVYRGraphicsEditorFunction::itemChanged(changed, oldRect);
  // The first test matters when both pointers are null: they would compare equal and the signal
  // would carry a null item.
  if (changed && changed == item) emit characterChanged(item);
}

// Compares the font's two version values for the glyph, not the outlines themselves, so the answer
// depends on what has been stored in the font.
bool QVYRffCharacterFunction::hasChanges() {
  QVYRffFont* f = font();
  if (!f) return false;
  const uint32_t index = charIndex();
  return f->glyphVersionCurrent(fontIndex(), index) != f->glyphVersionOriginal(fontIndex(), index);
}

// Without a store or an item no snapshot is taken, and the caller is not told.
void QVYRffCharacterFunction::saveUndo(const QString& text) {
  if (QVYRUndoStore* store = undoStore(); store && item) item->saveSnapshot(store, text);
}

void QVYRffCharacterFunction::saveRedo(const QString& text) {
  if (QVYRUndoStore* store = redoStore(); store && item) item->saveSnapshot(store, text);
}

// Swaps the present state with the top undo snapshot. With steps A and B on the undo stack,
// undoing B pushes the present state on the redo stack under B's name, loads the snapshot and pops
// it, which leaves A for undo and B for redo.
void QVYRffCharacterFunction::undo() {
  QVYRUndoStore* store = undoStore();
  if (!store || !item || !item->beginChange()) return;
  const QVYRClipboard& top = store->top(glyphId());
  const bool hadSnapshot = !top.isEmpty();
  // Has to come before loadSnapshot, which replaces the state that redo must bring back. The
  // step's name goes along so that redoText can show it.
  if (hadSnapshot) saveRedo(top.objectName());
  // Only a successful load uses up the undo snapshot. After a failed one the redo snapshot pushed
  // above is popped instead, so both stacks are as deep as before.
  if (item->loadSnapshot(store))
    dropUndo(false);
  else if (hadSnapshot)
    dropRedo(false);
  item->endChange();
}

// The mirror of undo: the present state goes to the undo stack first, and a failed load takes it
// off again. It leaves the remaining redo snapshots in place, unlike endEdit, so several redos can
// follow each other.
void QVYRffCharacterFunction::redo() {
  QVYRUndoStore* store = redoStore();
  if (!store || !item || !item->beginChange()) return;
  const QVYRClipboard& top = store->top(glyphId());
  const bool hadSnapshot = !top.isEmpty();
  if (hadSnapshot) saveUndo(top.objectName());
  if (item->loadSnapshot(store))
    dropRedo(false);
  else if (hadSnapshot)
    dropUndo(false);
  item->endChange();
}

bool QVYRffCharacterFunction::canUndo() {
  QVYRUndoStore* store = undoStore();
  // The count is per glyph id, so steps made on another glyph do not enable undo here.
  return store && item && store->count(glyphId()) > 0;
}

bool QVYRffCharacterFunction::canRedo() {
  QVYRUndoStore* store = redoStore();
  return store && item && store->count(glyphId()) > 0;
}

void QVYRffCharacterFunction::dropUndo(bool all) {
  QVYRUndoStore* store = undoStore();
  if (!store || !item) return;
  // With all set the glyph's whole stack goes, otherwise just its newest snapshot.
  if (all)
    store->remove(glyphId());
  else
    store->pop(glyphId());
}

void QVYRffCharacterFunction::dropRedo(bool all) {
  QVYRUndoStore* store = redoStore();
  if (!store || !item) return;
  if (all)
    store->remove(glyphId());
  else
    store->pop(glyphId());
}

namespace {
// Puts the name of the newest snapshot into the format, or returns base when there is no store,
// item or snapshot.
QString stepText(QVYRUndoStore* store, QVYRffCharacterItem* item, const QString& format, QString base) {
  if (!store || !item) return base;
  const QVYRClipboard& top = store->top(item->glyphId());
  if (top.isEmpty()) return base;
  // "Undo %1" with the name "insert point" gives "Undo insert point"; with an empty name trimmed()
  // removes the space left at the end. A format without %1 passes through, where QString::arg
  // would print a warning.
  return QString(format).replace(QLatin1String("%1"), top.objectName()).trimmed();
}
}  // namespace

QString QVYRffCharacterFunction::undoText(const QString& format) {
  return stepText(undoStore(), item, format, QVYRGraphicsEditorFunction::undoText(format));
}

QString QVYRffCharacterFunction::redoText(const QString& format) {
  return stepText(redoStore(), item, format, QVYRGraphicsEditorFunction::redoText(format));
}

// The default hands the outline back untouched. As that is not null, endEdit still stores it and
// empties the redo stack, so a tool with nothing to do has to return null.
QVYROutline* QVYRffCharacterFunction::editOutline(QVYROutline* o) { return o; }

// ---- edit steps -----------------------------------------------------------------------------

QVYROutline* QVYRffCharacterFunction::beginEdit(const QString& text) {
  if (!item || !item->beginChange()) return nullptr;
  // An empty text opens a step without a snapshot. The flag must then be false, or a null endEdit
  // would pop the snapshot of an earlier step.
  if (text.isEmpty()) {
    undoPending = false;
  } else {
    // Taken before the caller gets the outline, because tools change it in place.
    saveUndo(text);
    undoPending = true;
  }
  QVYROutline* o = item->outline();
  if (!o) {
    item->endChange();
    return nullptr;
  }
  return o;
}

// Sets the outline without storeOutline, so the font keeps its old data until endEdit. Continue
// with the returned pointer, which is read from the item again after the set.
QVYROutline* QVYRffCharacterFunction::continueEdit(QVYROutline* o) {
  if (!item) return nullptr;
  item->setOutline(o);
  item->endChangeQuietly();
  return item->outline();
}

void QVYRffCharacterFunction::endEdit(QVYROutline* o) {
  if (!item) return;
  if (o) {
    item->setOutline(o);
    item->storeOutline();
    // The redo snapshots belong to the history this step has just left, so the glyph's whole redo
    // stack goes.
    dropRedo(true);
  } else if (undoPending) {
    // Pops the snapshot beginEdit pushed, so a step that did nothing leaves no entry. Clearing the
    // flag keeps a second null call from popping an older one.
    dropUndo(false);
    undoPending = false;
  }
  item->endChange();
}

bool QVYRffCharacterFunction::canPaste() {
  QVYROutline* o = outline();
  QVYRApplication* app = QVYRApplication::application();
  QVYRClipboard* clip = app ? app->clipboard() : nullptr;
  // The glyph's own outline decides by type name whether it can take the clipboard's last entry.
  return o && clip && !clip->isEmpty() && o->acceptsType(clip->lastName());
}

// ---- selection modes ------------------------------------------------------------------------

int QVYRffCharacterFunction::selectionMode() {
  QVYROutline* o = outline();
  return o ? o->selection().mode() : 0;
}

// With refresh the method opens and ends an item change of its own. Callers that already have one
// open, such as loadGlyphKeepingMode, pass false.
bool QVYRffCharacterFunction::setSelectionMode(int mode, bool refresh) {
  QVYROutline* o = outline();
  // An unchanged mode answers false before any item change is opened.
  if (!o || mode == o->selection().mode()) return false;
  if (refresh && !item->beginChange()) return false;
  o->selection().setMode(mode);
  if (refresh) item->endChange();
  return true;
}

// Moves the mode to the nearest end of the range: with 2 to 4, mode 1 becomes 2 and mode 6 becomes
// 4. The upper bound is applied last and wins if min exceeds max. True means that the mode was
// really changed.
bool QVYRffCharacterFunction::clampSelectionMode(int min, int max) {
  QVYROutline* o = outline();
  if (!o) return false;
  const int current = o->selection().mode();
  int m = current;
  if (m < min) m = min;
  if (m > max) m = max;
  return m != current && setSelectionMode(m, true);
}

bool QVYRffCharacterFunction::selectionModeInRange(int min, int max, bool needSelection) {
  const int m = selectionMode();
  if (m < min || m > max) return false;
  // Both bounds are inclusive. Mode 0, when the range admits it, passes without a selection even
  // if needSelection is set.
  if (m != 0 && needSelection) {
    QVYROutline* o = outline();
    if (!o || o->selection().rangeCount() == 0) return false;
  }
  return true;
}

// ---- tools that act on the selection --------------------------------------------------------

bool QVYRffCharacterFunction::nothingSelected() {
  QVYROutline* o = outline();
  // A glyph without points answers false, so executeEditOutline does not refuse a tool on an empty
  // glyph.
  return o && o->pointCount() > 0 && o->selection().rangeCount() == 0;
}

void QVYRffCharacterFunction::showSelectionNeeded(bool needed) {
  QGraphicsScene* s = scene();
  if (!s) return;
  // The same string shows the notice and later recognises it, so taking it back leaves any other
  // message in the status bar alone.
  const QString text = tr("Nothing is selected: select the points or contours to change first (Ctrl+A selects all).");
  for (QGraphicsView* view : s->views()) {
    // A view whose top-level window is not a QMainWindow is passed over.
    auto* window = qobject_cast<QMainWindow*>(view->window());
    if (!window) continue;
    // A window without status bar gets one only to show the notice.
    QStatusBar* bar = window->findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly);
    if (needed)
      window->statusBar()->showMessage(text);
    else if (bar && bar->currentMessage() == text)
      bar->clearMessage();
  }
}

// ---- picking --------------------------------------------------------------------------------

QPointF QVYRffCharacterFunction::itemPosition(QGraphicsSceneMouseEvent* event) const {
  // Needs an item and an event. The picking methods ensure both by testing outline(), which is
  // null without an item, and the event first.
  return item->mapFromScene(event->scenePos());
}

int QVYRffCharacterFunction::pointAt(QGraphicsSceneMouseEvent* event, int pixels) {
  QVYROutline* o = outline();
  if (!o || !event) return -1;
  const QPointF p = itemPosition(event);
  // The qualified call names the character's mapping between font units and item coordinates, not
  // a graphics item's transform(). The pixel tolerance is converted through the event, so it
  // follows the view's zoom.
  return o->nearestPoint(p.x(), p.y(), item->QVYRffCharacter::transform(), sceneLength(event, pixels));
}

QVYROutline* QVYRffCharacterFunction::pickPointsNear(QGraphicsSceneMouseEvent* event,
                                                     vyrselection<unsigned long>& selection, int pixels) {
  // Cleared before the tests, here and in the three picks below, so that a null return leaves an
  // empty selection and not the caller's previous one.
  selection.clear();
  QVYROutline* o = outline();
  if (!o || !event) return nullptr;
  o->selectPointsNear(itemPosition(event), item->QVYRffCharacter::transform(), selection, sceneLength(event, pixels));
  return o;
}

QVYROutline* QVYRffCharacterFunction::pickPointAt(QGraphicsSceneMouseEvent* event,
                                                  vyrselection<unsigned long>& selection, int pixels) {
  selection.clear();
  QVYROutline* o = outline();
  if (!o || !event) return nullptr;
  o->selectPointAt(itemPosition(event), item->QVYRffCharacter::transform(), selection, sceneLength(event, pixels));
  return o;
}

QVYROutline* QVYRffCharacterFunction::pickContourAt(QGraphicsSceneMouseEvent* event,
                                                    vyrselection<unsigned long>& selection, int pixels) {
  selection.clear();
  QVYROutline* o = outline();
  if (!o || !event) return nullptr;
  o->selectContourAt(itemPosition(event), item->QVYRffCharacter::transform(), selection, sceneLength(event, pixels));
  return o;
}

QVYROutline* QVYRffCharacterFunction::pickPointsInRect(QGraphicsSceneMouseEvent* event,
                                                       vyrselection<unsigned long>& selection, Qt::MouseButton button,
                                                       int pixels) {
  selection.clear();
  QVYROutline* o = outline();
  if (!o || !event) return nullptr;
  // The rectangle runs from where the button went down to the present position. Dragging up or
  // left gives a negative size, which normalized() turns round: pressed at (50, 40) and now at
  // (10, 20), it becomes (10, 20) with size 40 by 20.
  const QRectF r = QRectF(item->mapFromScene(event->buttonDownScenePos(button)), itemPosition(event)).normalized();
  o->selectPointsInRect(r, item->QVYRffCharacter::transform(), selection, sceneLength(event, pixels));
  return o;
}

QPointF QVYRffCharacterFunction::pointPosition(int index, bool* ok) {
  QVYROutline* o = outline();
  // Valid indexes run from 0 to pointCount() - 1. The (0, 0) given for others may also be a real
  // position, so callers have to look at ok.
  if (!o || index < 0 || index >= o->pointCount()) {
    if (ok) *ok = false;
    return QPointF(0, 0);
  }
  double x = 0, y = 0;
  // Two mappings in a row: font units to item coordinates, then item to scene. toFontUnits goes
  // the opposite way.
  item->QVYRffCharacter::transform().toDevice(o->xCoordinates()[index], o->yCoordinates()[index], &x, &y);
  if (ok) *ok = true;
  return item->mapToScene(QPointF(x, y));
}

QPointF QVYRffCharacterFunction::toFontUnits(const QPointF& scenePoint) const {
  // Without an item there is no mapping, and the scene point comes back unconverted.
  if (!item) return scenePoint;
  const QPointF p = item->mapFromScene(scenePoint);
  double x = 0, y = 0;
  item->QVYRffCharacter::transform().toFont(p.x(), p.y(), &x, &y);
  return QPointF(x, y);
}

void QVYRffCharacterFunction::insertPoint(const QPointF& scenePoint) {
  if (QVYROutline* o = beginEdit(tr("insert point"))) {
    // The outline's coordinates are font units, so the scene point is converted first.
    o->insertPoint(toFontUnits(scenePoint));
    endEdit(o);
  }
}

void QVYRffCharacterFunction::changePointLabel(const QPointF& scenePoint) {
  if (QVYROutline* o = beginEdit(tr("change point label"))) {
    o->changePointLabel(toFontUnits(scenePoint));
    endEdit(o);
  }
}

// ---- other glyphs ---------------------------------------------------------------------------

void QVYRffCharacterFunction::loadGlyphKeepingMode(uint32_t gid) {
  // The caller must already hold an item change, which this method ends. The mode is read before
  // setGlyph because selectionMode() asks the outline of the glyph shown.
  const int mode = selectionMode();
  item->setGlyph(gid);
  setSelectionMode(mode, false);
  item->endChange();
}

// Walks the font by character index and wraps at both ends: among 5 glyphs, next from index 4 is 0
// and previous from 0 is 4.
void QVYRffCharacterFunction::loadAdjacentCharacter(bool previous) {
  QVYRffFont* f = font();
  if (!f) return;
  const uint32_t index = fontIndex();
  const uint32_t gid = glyphId();
  const uint32_t n = f->numGlyphs(index);
  uint32_t i = f->charIndexOfGid(gid, index);
  // A glyph that has no character index enters the list at an end: at the last glyph going back,
  // at the first going forward.
  if (i == noindex && n != 0) {
    i = previous ? n - 1 : 0;
  } else if (previous) {
    i = i == 0 ? n - 1 : i - 1;
  } else {
    i = i >= n - 1 ? 0 : i + 1;
  }
  const uint32_t next = f->gidOfCharIndex(i, index);
  // In a font with one glyph the wrap leads back to the same glyph, which is reported below and
  // not loaded again. beginChange comes last, so no change is opened that nobody would end.
  if (next != noindex && next != gid && item->beginChange()) {
    loadGlyphKeepingMode(next);
    return;
  }
  const QString side = previous ? tr("previous to") : tr("next to");
  if (next == gid)
    QVYRApplication::message(tr("[ERROR] %1 %2 appears to be %3 itself.")
                                 .arg(f->encodingName(index, noindex))
                                 .arg(gid)
                                 .arg(side),
                             true);
  else if (next == noindex)
    QVYRApplication::message(
        tr("[ERROR] Failed to find glyph %1 %2 %3.").arg(side).arg(f->encodingName(index, noindex)).arg(gid), true);
  // Reached whenever no glyph was loaded, including after a refused beginChange, for which no
  // message is shown.
  notifyItemChanged(item, QRectF());
}

void QVYRffCharacterFunction::loadGlyph(uint32_t gid) {
  QVYRffFont* f = font();
  if (!f || gid == glyphId()) return;
  const uint32_t index = fontIndex();
  const uint32_t n = f->numGlyphs(index);
  const uint32_t i = f->charIndexOfGid(gid, index);
  // The id must map to an index below the glyph count before a change is opened;
  // loadGlyphKeepingMode then ends that change.
  if (i != noindex && n != 0 && i < n && item->beginChange()) {
    loadGlyphKeepingMode(f->gidOfCharIndex(i, index));
    return;
  }
  QVYRApplication::message(tr("[ERROR] Missing %1 %2.").arg(f->encodingName(index, noindex)).arg(gid), true);
  notifyItemChanged(item, QRectF());
}

// ---- slots ----------------------------------------------------------------------------------

void QVYRffCharacterFunction::executeEditOutline() {
  // Refused before beginEdit, so neither a snapshot nor an item change is made.
  if (actsOnSelection() && nothingSelected()) {
    showSelectionNeeded(true);
    return;
  }
  // The tool's result goes straight to endEdit: null withdraws the snapshot. With an empty label
  // the step is stored but cannot be undone.
  if (QVYROutline* o = beginEdit(label)) endEdit(editOutline(o));
}

void QVYRffCharacterFunction::loadNextCharacter() { loadAdjacentCharacter(false); }
void QVYRffCharacterFunction::loadPreviousCharacter() { loadAdjacentCharacter(true); }

// Serializes in two passes: a null buffer yields the size, then the bytes are written directly
// into a clipboard entry of that size.
bool QVYRffCharacterFunction::copyOutline() {
  QVYROutline* o = outline();
  if (!o) return false;
  unsigned size = 0;
  o->serialize(nullptr, &size);
  // The clipboard counts in int, so a larger size could not be passed on. The old clipboard
  // content is still there at this point.
  if (size == 0 || size > unsigned(INT32_MAX)) return false;
  QVYRApplication* app = QVYRApplication::application();
  QVYRClipboard* clip = app ? app->clipboard() : nullptr;
  if (!clip) return false;
  clip->clear();
  clip->setEntry(nullptr, int(size), o->typeName());
  uint8_t* bytes = nullptr;
  int length = 0;
  clip->lastData(&bytes, &length);
  // Goes in as the room available and comes out as the bytes written, which have to match the
  // first pass.
  unsigned written = size;
  if (bytes && length == int(size)) o->serialize(bytes, &written);
  // An entry of the wrong length or one partly filled is removed, so cutSelected does not delete
  // what was not copied.
  if (!bytes || length != int(size) || written != size) {
    clip->clear();
    return false;
  }
  return true;
}

void QVYRffCharacterFunction::copyToClipboard() { copyOutline(); }

void QVYRffCharacterFunction::pasteFromClipboard() {
  QVYROutline* o = outline();
  QVYRApplication* app = QVYRApplication::application();
  QVYRClipboard* clip = app ? app->clipboard() : nullptr;
  if (!o || !clip || clip->isEmpty()) return;
  uint8_t* bytes = nullptr;
  int length = 0;
  clip->lastData(&bytes, &length);
  if (!bytes || length <= 0) return;
  unsigned used = unsigned(length);
  // Parsed before beginEdit, so data that cannot be read causes no edit step. The new outline
  // belongs to this method.
  QVYROutline* pasted = QVYROutline::fromBlob(bytes, &used);
  if (!pasted) return;
  if (QVYROutline* edited = beginEdit(tr("paste from clipboard"))) {
    edited->appendSelectedContours(pasted);
    endEdit(edited);
  }
  // Outside the edit block, so it is freed as well when beginEdit refuses.
  delete pasted;
}

void QVYRffCharacterFunction::removeSelected() {
  if (QVYROutline* o = beginEdit(tr("delete selection"))) {
    o->removeSelected();
    endEdit(o);
  }
}

void QVYRffCharacterFunction::cutSelected() {
  // Only what the clipboard holds is taken out of the glyph.
  if (copyOutline()) removeSelected();
}

void QVYRffCharacterFunction::revertCharacter() {
  if (!item || !item->beginChange()) return;
  // The state before the revert is saved, so the revert itself can be undone. The redo stack is
  // then emptied as after any other edit.
  saveUndo(tr("revert to saved"));
  item->restoreOriginal();
  dropRedo(true);
  item->endChange();
}

void QVYRffCharacterFunction::loadNewCharacter() {
  QVYRffFont* f = font();
  if (!f) return;
  const uint32_t index = fontIndex();
  if (!f->newGlyph(index) || !item->beginChange()) return;
  const int mode = selectionMode();
  // The new glyph is taken to be the last one: if newGlyph raises the count from 100 to 101, its
  // index is 100.
  const uint32_t last = f->numGlyphs(index) - 1;
  item->setGlyph(f->gidOfCharIndex(last, index));
  QVYROutline* o = item->outline();
  if (o) {
    // The origins are saved while the outline still has its points, and the bearings restored once
    // the points are gone; the order of the calls matters.
    kxb_save_origins(o->buffer());
    if (o->canHoldAll()) {
      kxb_set_points(o->buffer(), 0, nullptr, nullptr, nullptr);
      o->recalculate();
    }
    kxb_restore_bearings(o->buffer());
    double lsb = 0, rsb = 0, tsb = 0, bsb = 0, xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    f->glyphMetrics(index, last, &lsb, &rsb, &tsb, &bsb, &xMin, &yMin, &xMax, &yMax);
    // The first value keeps the height tsb + yMax for the emptied outline, the second is the full
    // vertical extent. With tsb 100, bsb 50, yMax 700, yMin -200 and a new yMax of 0 they are 800
    // and 1050.
    f->setVerticalMetrics(index, last, tsb + yMax - o->yMax(), tsb + bsb + yMax - yMin);
  }
  item->setOutline(o);
  item->storeOutline();
  setSelectionMode(mode, false);
  item->endChange();
}

void QVYRffCharacterFunction::selectAllPoints() {
  QVYROutline* o = outline();
  // The range below includes its last index: 4 points give 0 to 3. Without points the end would be
  // -1, a huge number once unsigned.
  if (!o || o->pointCount() < 1 || !item->beginChange()) return;
  o->selection().addRange(0, (unsigned long)(o->pointCount() - 1));
  item->endChange();
}
