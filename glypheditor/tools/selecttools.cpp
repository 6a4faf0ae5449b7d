// The glyph editor's selection modes and quick mode.
#include "glypheditor/tools/selecttools.h"

#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QMainWindow>

#include "glypheditor/editormainwindow.h"
#include "glypheditor/tools/paramtools.h"
#include "glyphmodel/characterscene.h"
#include "glyphmodel/editorview.h"
#include "outline/kxb.h"
#include "outlinemodel/glyphoutline.h"
#include "outlinemodel/indexranges.h"

using glyphtools::fn;

// ---- selection ------------------------------------------------------------------------------

QVYRffFuncCharSelect::QVYRffFuncCharSelect(QVYRffCharacterItem* item, QVYRGraphicsEditorScene* scene, QObject* parent)
    : QVYRffFuncCharCommands(item, scene, parent), group(new QActionGroup(this)) {
  group->setExclusive(true);
  // The group's triggered signal comes only from a user's choice, not from setChecked, so
  // syncModeActions can move the check mark without calling setSelectionMode back.
  connect(group, &QActionGroup::triggered, this, &QVYRffFuncCharSelect::setSelectionMode);
  const struct {
    const char* text;
    const char* icon;
  } modes[] = {{"Select Points", ":/selpoint.png"},
               {"Select Contours", ":/selcont.png"},
               {"Select Contour Groups", ":/selgroup.png"},
               {"Select Character", ":/selchar.png"}};
  for (const auto& m : modes) {
    // The actions get no slot of their own; the group's signal serves them. Their order in
    // modeActions is what syncModeActions and setSelectionMode turn into a mode and back.
    QAction* a = addCommand(fn(m.text), nullptr, 1, m.icon);
    group->addAction(a);
    modeActions.append(a);
  }
  selectAll = addCommand(fn("Select All"), SLOT(selectAllPoints()), 0, ":/selall.png", tr("Ctrl+A"));
  commandMenu = QStringList{fn("&Edit")};
  commandToolBar = fn("Selection");
  setEventMaskBits(true, 0x01 | 0x04 | 0x08);
}

void QVYRffFuncCharSelect::itemChanged(QVYRGraphicsEditorItem* item, const QRectF& oldRect) {
  QVYRffCharacterFunction::itemChanged(item, oldRect);
  if (item && item == characterItem()) syncModeActions();
}

void QVYRffFuncCharSelect::updateMainWindow(QVYRGraphicsEditorMainWindow* window, bool remove) {
  QMainWindow* w = window;
  if (!w || modeActions.size() != 4 || !selectAll) return;
  placeActions(w, commandMenu, {selectAll}, commandToolBar, modeActions, remove);
  if (!remove) syncModeActions();
}

// Banding alone decides whether the band shows, so the press and the release change that bit
// before they call notifyFunctionChanged.
void QVYRffFuncCharSelect::updateViewAttributes(QVYRGraphicsEditorView* view, bool remove) {
  if (view) view->showRubberBand((state & Banding) && !remove);
}

void QVYRffFuncCharSelect::syncModeActions() {
  // The actions stand in the order of the modes, from points to the whole glyph.
  const int m = selectionMode();
  // The range test guards the index below, since a mode outside these bounds has no action here.
  if (m < QVYROutlineSelection::Points || m > QVYROutlineSelection::WholeGlyph || modeActions.size() != 4 ||
      modeActions[m - QVYROutlineSelection::Points]->isChecked())
    return;
  modeActions[m - QVYROutlineSelection::Points]->setChecked(true);
}

void QVYRffFuncCharSelect::setSelectionMode(QAction* action) {
  // An action that is not in the list gives index -1 and so a value just below Points, which the
  // next test drops.
  const int m = int(modeActions.indexOf(action)) + QVYROutlineSelection::Points;
  if (m >= QVYROutlineSelection::Points) QVYRffCharacterFunction::setSelectionMode(m, true);
}

namespace {

// The mode given here does not reach the outline: setRanges takes over the ranges only.
QVYROutlineSelection asSelection(const vyrselection<unsigned long>& picked) {
  QVYROutlineSelection s(1);
  s.add(picked);
  return s;
}

// The ranges of s under the mode of the outline's selection.
void setRanges(QVYROutline* o, const QVYROutlineSelection& ranges) {
  QVYROutlineSelection s(o->selection().mode());
  s.add(ranges);
  o->setSelection(s);
}

}  // namespace

// On success the state is overwritten, not added to, so no Banding or PassedOn bit of an earlier
// gesture survives. A Shift click gives 0x1 | 0x8 = 0x9. A refused press leaves the state as it
// was.
bool QVYRffFuncCharSelect::startGesture(QGraphicsSceneMouseEvent* event, unsigned kind) {
  const Qt::KeyboardModifiers m = event->modifiers();
  if (event->button() != Qt::LeftButton || (m != Qt::NoModifier && m != Qt::ShiftModifier)) {
    event->ignore();
    return false;
  }
  event->accept();
  state = m == Qt::ShiftModifier ? (kind | Toggling) : kind;
  return true;
}

void QVYRffFuncCharSelect::mousePressEvent(QGraphicsSceneMouseEvent* event) {
  if (!startGesture(event, Clicking)) return;
  const bool shift = state & Toggling;
  QVYRffCharacterItem* item = characterItem();
  vyrselection<unsigned long> picked;
  QVYROutline* o = pickPointAt(event, picked, 5);
  // Without a point under the mouse the press starts a band: the state becomes 0x5, or 0xD with
  // Shift. The selection stays untouched until the release.
  if (!o || !item || picked.rangeCount() == 0) {
    state |= Banding;
    notifyFunctionChanged();
    return;
  }
  const QVYROutlineSelection pick = asSelection(picked);
  const QVYROutlineSelection current = o->selection();
  // The first picked index decides for the whole pick whether it counts as selected.
  const bool selected = current.contains(picked.first(0));
  if (!shift) {
    // A press on a selected point keeps the selection for a later drag.
    if (!selected && item->beginChange()) {
      setRanges(o, pick);
      item->endChange();
    }
    // Ignoring the event lets a later tool start a drag from this press, whether the point was
    // selected before or has just become so.
    event->ignore();
  } else if (item->beginChange()) {
    // Shift on a selected point takes it out and keeps the event, so no drag starts from a point
    // just removed. Shift on another point adds it and passes the press on.
    if (selected) {
      setRanges(o, current & ~pick);
    } else {
      setRanges(o, current | pick);
      event->ignore();
    }
    item->endChange();
  }
  // The event's final accepted flag is the record of who owns the gesture; mouseReleaseEvent reads
  // the bit to send the release the same way.
  if (!event->isAccepted()) state |= PassedOn;
}

// Qt delivers a press and a release before the double click, so this works on the selection that
// the click has left.
void QVYRffFuncCharSelect::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) {
  if (!startGesture(event, DoubleClicking)) return;
  const bool shift = state & Toggling;
  QVYRffCharacterItem* item = characterItem();
  vyrselection<unsigned long> picked;
  QVYROutline* o = pickContourAt(event, picked, 1000000);
  // beginChange comes last in the test, so that an early return never leaves a change open.
  if (!o || !item || !item->beginChange()) return;
  const QVYROutlineSelection pick = asSelection(picked);
  const QVYROutlineSelection current = o->selection();
  // With Shift, a contour counts as selected only if all of its points are. With points 4 to 7
  // picked and 4 and 5 selected, the overlap differs from the pick and the union selects 4 to 7;
  // the next such step removes all four.
  if (!shift)
    setRanges(o, pick);
  else if ((current & pick) == pick)
    setRanges(o, current & ~pick);
  else
    setRanges(o, current | pick);
  item->endChange();
}

void QVYRffFuncCharSelect::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
  // The release of another button leaves the state alone, so a band under the left button goes on.
  if (event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  if ((state & Clicking) && (state & PassedOn)) {
    // The tool that took the press (a drag) ends its gesture with the release.
    event->ignore();
  } else if (state & Clicking) {
    event->accept();
    if (state & Banding) {
      QVYRffCharacterItem* item = characterItem();
      vyrselection<unsigned long> picked;
      if (QVYROutline* o = pickPointsInRect(event, picked, Qt::LeftButton, 0); o && item) {
        const QVYROutlineSelection pick = asSelection(picked);
        const QVYROutlineSelection current = o->selection();
        // Without Shift a band that catches nothing clears the selection, and no change is opened
        // if there was nothing to clear. With Shift an empty band changes nothing. Otherwise
        // selected 1, 2, 3 and banded 3, 4 give the union 1 to 4 less the common 3, so 1, 2, 4.
        if (!(state & Toggling)) {
          if ((pick.rangeCount() > 0 || current.rangeCount() > 0) && item->beginChange()) {
            setRanges(o, pick);
            item->endChange();
          }
        } else if (pick.rangeCount() > 0 && item->beginChange()) {
          // Points inside the band change state, all others keep theirs.
          setRanges(o, (current | pick) & ~(current & pick));
          item->endChange();
        }
      }
      state &= ~Banding;
      notifyFunctionChanged();
    }
  } else if (state & DoubleClicking) {
    event->accept();
  } else {
    event->ignore();
  }
  state = 0;
}

// ---- quick mode -----------------------------------------------------------------------------

QVYRffFuncCharQuickMode::QVYRffFuncCharQuickMode(QVYRffCharacterItem* item, QVYRGraphicsEditorScene* scene,
                                                 QObject* parent)
    : QVYRffFuncCharTransform(item, scene, parent) {
  // The order counts: shiftSmoothAction reads entry 0 of commands and quickModeAction entry 1.
  addCommand(fn("Shift Smooth"), SLOT(updateActivity()), 1, ":/shiftsmooth.png");
  addCommand(fn("Quick Mode"), SLOT(updateActivity()), 1 | 2, ":/quickmode.png");
  commandMenu = glyphtools::transformationMenu();
  commandToolBar = glyphtools::characterToolBar();
  // Called once the actions exist, to set the event mask and mode limits for their initial state.
  updateActivity();
}

QVYRffFuncCharQuickMode::~QVYRffFuncCharQuickMode() { dropSnapshot(); }

bool QVYRffFuncCharQuickMode::smooth() const { return shiftSmoothAction() && shiftSmoothAction()->isChecked(); }

// Changes the ShiftSmooth bit alone and keeps the other options. It has to run before editOutline,
// which hands the options on.
void QVYRffFuncCharQuickMode::takeMoveOptions() {
  options = smooth() ? (options | QVYROutline::ShiftSmooth) : (options & ~QVYROutline::ShiftSmooth);
}

// The tool owns the copy. The pointer is cleared, so a second call does nothing; the destructor
// relies on this too.
void QVYRffFuncCharQuickMode::dropSnapshot() {
  if (snapshot) kxb_delete(&snapshot);
  snapshot = nullptr;
}

// The tool takes events while either action is checked. Shift Smooth also pins the selection to
// point mode, while without it every mode up to the whole glyph is allowed.
void QVYRffFuncCharQuickMode::updateActivity() {
  const bool quick = quickModeAction() && quickModeAction()->isChecked();
  setEventMaskBits(smooth() || quick, 0x1F);
  if (smooth())
    clampSelectionMode(QVYROutlineSelection::Points, QVYROutlineSelection::Points);
  else
    clampSelectionMode(QVYROutlineSelection::Points, QVYROutlineSelection::WholeGlyph);
}

void QVYRffFuncCharQuickMode::itemChanged(QVYRGraphicsEditorItem* item, const QRectF& oldRect) {
  QVYRffFuncCharTransform::itemChanged(item, oldRect);
  if (item && item == characterItem() && smooth() && selectionMode() != QVYROutlineSelection::Points)
    shiftSmoothAction()->setChecked(false);
}

void QVYRffFuncCharQuickMode::attachToScene(bool remove) {
  QVYRffFuncCharTransform::attachToScene(remove);
  for (QAction* a : commands) updateGroupAction(glyphtools::transformationGroup(), a, remove);
}

void QVYRffFuncCharQuickMode::updateMainWindow(QVYRGraphicsEditorMainWindow* window, bool remove) {
  QMainWindow* w = window;
  if (!w || commands.size() != 2) return;
  placeActions(w, commandMenu, commandToolBar, {quickModeAction(), shiftSmoothAction()}, remove);
}

// Edits in place and returns the same outline. The matrix and the options must be set first, as
// the key and mouse handlers do.
QVYROutline* QVYRffFuncCharQuickMode::editOutline(QVYROutline* o) {
  if (!o) return nullptr;
  o->shiftSelectedPoints(outlineMatrix(), options);
  return o;
}

// The event starts out ignored and is accepted only after a move, so each early return leaves the
// key to others.
void QVYRffFuncCharQuickMode::keyPressEvent(QKeyEvent* event) {
  event->ignore();
  // Arrow keys can carry the keypad modifier, which must not count as a modifier here. A
  // combination not listed below leaves n at 0 and is refused.
  const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
  double n = 0;
  if (mods == Qt::NoModifier)
    n = 1;
  else if (mods == Qt::ShiftModifier)
    n = 10;
  else if (mods == Qt::AltModifier)
    n = 0.1;
  const int key = event->key();
  if (n == 0 || (key != Qt::Key_Left && key != Qt::Key_Up && key != Qt::Key_Right && key != Qt::Key_Down)) return;
  QVYRffCharacterItem* item = characterItem();
  QVYROutline* o = outline();
  if (!item || !o || o->selection().rangeCount() == 0) return;
  // n outline units as scene lengths; editOutline maps them back exactly.
  const QVYRCoordinateTransform& t = item->QVYRffCharacter::transform();
  // With n = 10, a view scale of 0.5 and a unit scale of 2 the step is 10 * 0.5 / 2 = 2.5. A unit
  // scale of 0 gives no step instead of a division by zero.
  const double sx = t.unitScaleX() != 0 ? n * t.viewScaleX() / t.unitScaleX() : 0;
  const double sy = t.unitScaleY() != 0 ? n * t.viewScaleY() / t.unitScaleY() : 0;
  QPointF d;
  QString label;
  switch (key) {
    case Qt::Key_Left:
      label = tr("key move left");
      d = QPointF(-sx, 0);
      break;
    case Qt::Key_Up:
      label = tr("key move up");
      d = QPointF(0, sy);
      break;
    case Qt::Key_Right:
      label = tr("key move right");
      d = QPointF(sx, 0);
      break;
    default:
      label = tr("key move down");
      d = QPointF(0, -sy);
      break;
  }
  if (d.x() == 0 && d.y() == 0) return;
  // The label is set for this edit alone and cleared after it, so that it does not stick to a
  // later one.
  setEditLabel(label);
  setMatrix(QTransform::fromTranslate(d.x(), d.y()));
  takeMoveOptions();
  executeEditOutline();
  event->accept();
  setEditLabel(QString());
}

void QVYRffFuncCharQuickMode::mousePressEvent(QGraphicsSceneMouseEvent* event) {
  event->ignore();
  if (event->button() != Qt::LeftButton) return;
  const Qt::KeyboardModifiers mods = event->modifiers();
  const bool quick = quickModeAction() && quickModeAction()->isChecked();
  if (mods == Qt::NoModifier) {
    event->accept();
    // Only arms the drag; the edit begins with the first move, so a plain click changes no points.
    // A press with Shift held does not arm, so Shift limits the axis only when it goes down after
    // the button.
    armed = true;
  } else if (quick && mods == Qt::ControlModifier) {
    changePointLabel(event->scenePos());
    event->accept();
  } else if (quick && mods == (Qt::ControlModifier | Qt::AltModifier)) {
    insertPoint(event->scenePos());
    event->accept();
  }
}

void QVYRffFuncCharQuickMode::mouseMoveEvent(QGraphicsSceneMouseEvent* event) {
  event->ignore();
  if (!armed || !(event->buttons() & Qt::LeftButton)) return;
  const QPointF p0 = event->buttonDownScenePos(Qt::LeftButton);
  QPointF q = event->scenePos();
  if (event->modifiers() & Qt::ShiftModifier) {
    // One axis only, decided anew at every move; a tie counts as horizontal.
    if (std::abs(q.y() - p0.y()) > std::abs(q.x() - p0.x()))
      q.setX(p0.x());
    else
      q.setY(p0.y());
  }
  // The first move opens the edit. The options are taken before it because they choose its label.
  // If beginEdit gives nothing, the tool stays armed and the next move tries again.
  if (!dragOutline) {
    takeMoveOptions();
    dragOutline = beginEdit((options & QVYROutline::ShiftSmooth) ? tr("shift smooth") : tr("mouse move"));
    if (!dragOutline) return;
    dropSnapshot();
    // Copied after beginEdit and before any shift, so the copy holds the unmoved points of the
    // very outline being edited.
    snapshot = kxb_duplicate(dragOutline->buffer());
  }
  // The offset runs from the press, not from the last move, which fits the restored points: moves
  // to 5 and then 8 shift by 8, not 13.
  setMatrix(QTransform::fromTranslate(q.x() - p0.x(), q.y() - p0.y()));
  takeMoveOptions();
  // Every move starts from the points as they were at the press.
  if (snapshot) kxb_copy(dragOutline->buffer(), snapshot);
  // Back at the press position there is no shift, yet the copy has just changed the coordinates,
  // so the Bezier data is brought in line here.
  if (matrix.isIdentity()) dragOutline->updateBezierData();
  dragOutline = continueEdit(editOutline(dragOutline));
  event->accept();
}

void QVYRffFuncCharQuickMode::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
  event->ignore();
  if (event->button() != Qt::LeftButton || !armed) return;
  // Without a move there is no open edit, and the release only disarms the tool.
  if (dragOutline) {
    endEdit(dragOutline);
    dropSnapshot();
    dragOutline = nullptr;
  }
  armed = false;
  event->accept();
}
