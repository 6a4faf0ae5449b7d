// The glyph editor's view modes, fitting into the views, display settings
// and background glyph.
#include "glypheditor/tools/displaytools.h"

#include <QApplication>
#include <QCheckBox>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QMainWindow>
#include <QRadioButton>

#include "glypheditor/editormainwindow.h"
#include "glypheditor/tools/paramtools.h"
#include "glyphmodel/character.h"
#include "glyphmodel/characterscene.h"
#include "glyphmodel/editorview.h"
#include "nodes/application.h"
#include "nodes/file.h"
#include "outlinemodel/glyphoutline.h"
#include "viewers/viewerhelpers.h"

using glyphtools::fn;


// ---- display setting docks ------------------------------------------------------------------

namespace {

// Bit 0x800000 is part of every word a dock composes.
constexpr unsigned kAlwaysShown = 0x800000;

// A metric box hidden for want of its metrics stays unchecked and adds
// nothing to the word.
int composeFlags(const QList<CharShowFlagBox>& boxes) {
  unsigned word = kAlwaysShown;
  // isHidden() asks about the box itself and not its parents, so a closed dock still composes its
  // full word. isVisible() would drop every box there.
  for (const CharShowFlagBox& b : boxes)
    if (!b.box->isHidden() && b.box->isChecked()) word |= b.set;
  return int(word);
}

// The bits tested differ from the bits set: 0x10 checks the font box, since 0x10 & 0xC070 is not
// 0, but the checked box composes 0xC0A0. One common bit is enough to check a box.
void showFlags(const QList<CharShowFlagBox>& boxes, int word) {
  for (const CharShowFlagBox& b : boxes) b.box->setChecked(!b.box->isHidden() && (unsigned(word) & b.test) != 0);
}

// The file kind of the item's font file, 0 without one.
int fileKindOf(QVYRffCharacterItem* item) {
  QVYRffFile* file = item ? item->fontFile() : nullptr;
  return file ? file->fileType() : 0;
}

// Shows a word in a dock's boxes, then announces it once: what the boxes
// announce while they change is held back.
template <class Dock>
void showWord(Dock* dock, const QList<CharShowFlagBox>& boxes, int flags, void (Dock::*changed)(int)) {
  // Dock and tool tell each other their changes. This test ends the exchange, as a word the boxes
  // already compose is not announced again.
  if (flags == composeFlags(boxes)) return;
  // The boxes still call the dock's slots while they change, but the dock's own signals are
  // swallowed. The former blocking state is put back rather than plain false, so a caller's block
  // survives.
  const bool blocked = dock->blockSignals(true);
  showFlags(boxes, flags);
  dock->blockSignals(blocked);
  // The composed word is announced, not the one passed in, and they can differ: 0x10 comes out as
  // 0x80C0A0.
  emit (dock->*changed)(composeFlags(boxes));
}

// Metric captions by the item's file kind, then the item's flags.
template <class Dock, class Form>
void showItem(Dock* dock, Form& ui, QVYRffCharacterItem* item) {
  // The captions come before the word because showFlags() and composeFlags() both look at which
  // boxes are hidden.
  const bool blocked = dock->blockSignals(true);
  setFontMetricCaptions(ui.m_adsc_checkbox, ui.m_typoadsc_checkbox, ui.m_winadsc_checkbox, fileKindOf(item));
  dock->blockSignals(blocked);
  // Without an item all boxes are unchecked. The 0 never equals a composed word, which has
  // 0x800000 in it, so this case is announced each time.
  dock->setShowflags(item ? int(item->showFlags()) : 0);
}

}  // namespace

QVYRffBkgCharSetupDockWidget::QVYRffBkgCharSetupDockWidget(const QString& title, QWidget* parent,
                                                           Qt::WindowFlags flags)
    : QDockWidget(title, parent, flags) {
  auto* inner = new QWidget(this, flags);
  setWidget(inner);
  setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
  ui.setupUi(inner);
  // Each entry holds the box, the bits it adds when checked and the bits that check it. setupUi()
  // must have run before, as it creates the boxes.
  boxes = {{ui.m_image_checkbox, 0x60001, 0x1},     {ui.m_outline_checkbox, 0x2, 0x2},
           {ui.m_points_checkbox, 0x4, 0x4},        {ui.m_numbers_checkbox, 0x8, 0x8},
           {ui.m_fontbox_checkbox, 0xC0A0, 0xC070}, {ui.m_adsc_checkbox, 0x300, 0x300},
           {ui.m_typoadsc_checkbox, 0xC00, 0xC00},  {ui.m_winadsc_checkbox, 0x3000, 0x3000}};
  // The index in this list is the position number that applyPosition() switches on: 0 left
  // bearing, 1 right bearing, 2 left edge, 3 right edge, 4 centre. Reordering the list changes the
  // meaning of stored positions.
  radios = {ui.m_lsb_radio, ui.m_rsb_radio, ui.m_xmin_radio, ui.m_xmax_radio, ui.m_xcenter_radio};
  for (const CharShowFlagBox& b : boxes)
    connect(b.box, &QCheckBox::toggled, this, &QVYRffBkgCharSetupDockWidget::tellShowflags);
  for (QRadioButton* r : radios) connect(r, &QRadioButton::toggled, this, &QVYRffBkgCharSetupDockWidget::tellPosition);
}

// The search starts at 1 because 0 is the answer both for the first radio and for none checked.
int QVYRffBkgCharSetupDockWidget::position() const {
  for (int i = 1; i < radios.size(); ++i)
    if (radios[i]->isChecked()) return i;
  return 0;
}

int QVYRffBkgCharSetupDockWidget::showflags() const { return composeFlags(boxes); }

void QVYRffBkgCharSetupDockWidget::tellShowflags() { emit showflagsChanged(showflags()); }

void QVYRffBkgCharSetupDockWidget::setShowflags(int flags) {
  showWord(this, boxes, flags, &QVYRffBkgCharSetupDockWidget::showflagsChanged);
}

void QVYRffBkgCharSetupDockWidget::setShowflags(QVYRffCharacterItem* item) { showItem(this, ui, item); }

// Choosing another radio toggles two of them, one off and one on. Only the one going on is
// reported, so a change is told once.
void QVYRffBkgCharSetupDockWidget::tellPosition(bool checked) {
  if (checked) emit positionChanged(position());
}

// A number out of range, such as 7, leaves the radios alone, and the position really shown is
// announced, so that a listener can fall back to it. As in showWord(), the radios' own reports are
// held back meanwhile.
void QVYRffBkgCharSetupDockWidget::setPosition(int p) {
  if (p == position()) return;
  const bool blocked = blockSignals(true);
  if (p >= 0 && p < radios.size()) radios[p]->setChecked(true);
  blockSignals(blocked);
  emit positionChanged(position());
}

QVYRffFrgCharSetupDockWidget::QVYRffFrgCharSetupDockWidget(const QString& title, QWidget* parent,
                                                           Qt::WindowFlags flags)
    : QVYRGraphicsEditorDockWidgetBase(title, parent, flags) {
  auto* inner = new QWidget(this, flags);
  setWidget(inner);
  ui.setupUi(inner);
  // The masks are those of the background dock, with the hinting box added. The different order
  // has no effect on the word, since the bits are or'ed.
  boxes = {{ui.m_image_checkbox, 0x60001, 0x1},     {ui.m_fontbox_checkbox, 0xC0A0, 0xC070},
           {ui.m_outline_checkbox, 0x2, 0x2},       {ui.m_adsc_checkbox, 0x300, 0x300},
           {ui.m_points_checkbox, 0x4, 0x4},        {ui.m_typoadsc_checkbox, 0xC00, 0xC00},
           {ui.m_numbers_checkbox, 0x8, 0x8},       {ui.m_winadsc_checkbox, 0x3000, 0x3000},
           {ui.m_hinting_checkbox, 0x400000, 0x400000}};
  for (const CharShowFlagBox& b : boxes)
    connect(b.box, &QCheckBox::toggled, this, &QVYRffFrgCharSetupDockWidget::tellShowflags);
}

int QVYRffFrgCharSetupDockWidget::showflags() const { return composeFlags(boxes); }

void QVYRffFrgCharSetupDockWidget::tellShowflags() { emit showFlagsChanged(showflags()); }

void QVYRffFrgCharSetupDockWidget::setShowflags(int flags) {
  showWord(this, boxes, flags, &QVYRffFrgCharSetupDockWidget::showFlagsChanged);
}

void QVYRffFrgCharSetupDockWidget::setShowflags(QVYRffCharacterItem* item) { showItem(this, ui, item); }


// ---- preferences ----------------------------------------------------------------------------

QVYRffFuncCharSetup::QVYRffFuncCharSetup(QVYRffCharacterItem* item, QVYRGraphicsEditorScene* scene, QObject* parent)
    : QVYRffFuncCharCommands(item, scene, parent) {
  addCommand(fn("Pre&ferences ..."), SLOT(showPreferences()), 0, ":/preferences.png");
  commandMenu = QStringList{fn("&File")};
  commandToolBar = fn("File");
  if (QVYRApplication* app = QVYRApplication::application())
    connect(app, &QVYRApplication::prefsChanged, this, &QVYRGraphicsEditorFunction::readSettings);
}

// The settings are read after the base class has attached the tool, and not on removal.
void QVYRffFuncCharSetup::attachToScene(bool remove) {
  QVYRffFuncCharCommands::attachToScene(remove);
  if (!remove) readSettings();
}

void QVYRffFuncCharSetup::updateMainWindow(QVYRGraphicsEditorMainWindow* window, bool remove) {
  QVYRffFuncCharCommands::updateMainWindow(window, remove);
  QMainWindow* w = window;
  auto* dock = findOrCreateDockWidget<QVYRffFrgCharSetupDockWidget>(w, fn("Foreground Character"), remove);
  if (!dock) return;
  // The flags are shown before the signals are connected, so what the dock announces here does not
  // come back to the tool as a user's change.
  dock->setShowflags(characterItem());
  connect(dock, &QVYRffFrgCharSetupDockWidget::showFlagsChanged, this, &QVYRffFuncCharSetup::setShowflags);
  // setShowflags is overloaded, and qOverload picks the version for an item, which also sets the
  // metric captions for the new item's file kind.
  connect(this, &QVYRffCharacterFunction::characterChanged, dock,
          qOverload<QVYRffCharacterItem*>(&QVYRffFrgCharSetupDockWidget::setShowflags));
}

// One call serves both directions: write tells whether the item's settings are stored or loaded,
// and the foreground defaults go along with either.
void QVYRffFuncCharSetup::syncSettings(bool write) {
  if (QVYRffCharacterItem* item = characterItem()) {
    const QVYRCharDisplaySettings defaults(QVYRCharDisplaySettings::Foreground);
    item->exchangeDisplaySettings(QStringLiteral("/tool/gedt/frg"), write, &defaults);
  }
}

void QVYRffFuncCharSetup::showPreferences() {
  if (QVYRApplication* app = QVYRApplication::application()) app->doPreferencesDialog();
}

// Equal flags end here, which also stops the echo between dock and tool. When beginChange()
// refuses, endChange() must not follow.
void QVYRffFuncCharSetup::setShowflags(int flags) {
  QVYRffCharacterItem* item = characterItem();
  if (!item || int(item->showFlags()) == flags || !item->beginChange()) return;
  item->setShowFlags(unsigned(flags));
  item->endChange();
}

// ---- background glyph -----------------------------------------------------------------------

QVYRffFuncCharLoad::QVYRffFuncCharLoad(QVYRffCharacterItem* item, QVYRGraphicsEditorScene* scene, QObject* parent)
    : QVYRffFuncCharCommands(item, scene, parent) {
  addCommand(fn("Copy to &Background"), SLOT(toggleBackgroundCharacter()), 1, ":/background.png");
  commandMenu = QStringList{fn("&View"), fn("&Character")};
  commandToolBar = fn("View");
  if (QVYRApplication* app = QVYRApplication::application())
    connect(app, &QVYRApplication::prefsChanged, this, &QVYRGraphicsEditorFunction::readSettings);
}

// The tool owns the background item even while it sits in a scene, so it is taken out of the scene
// first and then deleted here.
QVYRffFuncCharLoad::~QVYRffFuncCharLoad() {
  if (background) {
    if (QGraphicsScene* s = background->QGraphicsItem::scene()) s->removeItem(background);
    delete background;
  }
}

// The toggle would create a background if there were none, so it is called on removal only when
// there is one to drop.
void QVYRffFuncCharLoad::attachToScene(bool remove) {
  QVYRffFuncCharCommands::attachToScene(remove);
  if (remove && background) toggleBackgroundCharacter();
}

void QVYRffFuncCharLoad::itemChanged(QVYRGraphicsEditorItem* item, const QRectF& oldRect) {
  QVYRffCharacterFunction::itemChanged(item, oldRect);
  if (!item || item != characterItem()) return;
  // Edits of the glyph leave the background in place; another glyph
  // aligns it again.
  if (placedGlyph != noindex && placedGlyph == glyphId()) return;
  applyPosition();
}

void QVYRffFuncCharLoad::updateMainWindow(QVYRGraphicsEditorMainWindow* window, bool remove) {
  QVYRffFuncCharCommands::updateMainWindow(window, remove);
  QMainWindow* w = window;
  // The dock goes away not only with the tool but also while there is no background glyph to set
  // up.
  auto* dock = findOrCreateDockWidget<QVYRffBkgCharSetupDockWidget>(w, fn("Background Character"),
                                                                    remove || !background);
  if (!dock) return;
  // Each call connects the two anew. Without cutting the old connections first, a second call
  // would have every signal delivered twice.
  disconnect(this, nullptr, dock, nullptr);
  disconnect(dock, nullptr, this, nullptr);
  // Position and flags are shown while nothing is connected, so these announcements do not reach
  // the tool.
  dock->setPosition(position);
  dock->setShowflags(background);
  connect(dock, &QVYRffBkgCharSetupDockWidget::positionChanged, this, &QVYRffFuncCharLoad::setPosition);
  connect(dock, &QVYRffBkgCharSetupDockWidget::showflagsChanged, this, &QVYRffFuncCharLoad::setShowflags);
  // The connections run in both directions. They come to rest because each setter returns without
  // a signal when the value is the one it has.
  connect(this, &QVYRffFuncCharLoad::positionChanged, dock, &QVYRffBkgCharSetupDockWidget::setPosition);
  connect(this, &QVYRffFuncCharLoad::showflagsChanged, dock,
          qOverload<int>(&QVYRffBkgCharSetupDockWidget::setShowflags));
}

void QVYRffFuncCharLoad::syncSettings(bool write) {
  if (!background) return;
  // The flags are compared before and after, so the dock hears of the exchange only when it
  // changed them.
  const unsigned before = background->showFlags();
  const QVYRCharDisplaySettings defaults(QVYRCharDisplaySettings::Background);
  background->exchangeDisplaySettings(QStringLiteral("/tool/gedt/bkg"), write, &defaults);
  if (background->showFlags() != before) emit showflagsChanged(int(background->showFlags()));
}

// Returns whether the position changed, and setPosition() emits on that alone. The background is
// moved before the signal goes out.
bool QVYRffFuncCharLoad::changePosition(int p) {
  if (p == position) return false;
  position = p;
  applyPosition();
  return true;
}

// False covers three cases: no background, equal flags, or a change refused by beginChange(). In
// none of them is there anything to announce.
bool QVYRffFuncCharLoad::changeShowflags(int flags) {
  if (!background || int(background->showFlags()) == flags || !background->beginChange()) return false;
  background->setShowFlags(unsigned(flags));
  background->endChange();
  return true;
}

// The shift is the item's measure less the background's. With advance widths of 600 and 500,
// position 1 gives 100, and the background moves right until both widths end at the same place.
// Position 0, or any unknown one, keeps dx at 0 and the origins coincide.
void QVYRffFuncCharLoad::applyPosition() {
  QVYRffCharacterItem* item = characterItem();
  if (!item || !background) return;
  // Widths and edges in item units, each through its own glyph's transform.
  const QRectF a = item->glyphRect(), b = background->glyphRect();
  double dx = 0;
  switch (position) {
    case 1: dx = item->deviceAdvanceWidth() - background->deviceAdvanceWidth(); break;
    case 2: dx = a.left() - b.left(); break;
    case 3: dx = a.right() - b.right(); break;
    case 4: dx = a.center().x() - b.center().x(); break;
    default: break;
  }
  // Only x is shifted, so both glyphs stay on one baseline.
  background->setPos(item->pos() + QPointF(dx, 0));
  // Remembered for itemChanged(), which aligns again only when the glyph is another one.
  placedGlyph = glyphId();
}

void QVYRffFuncCharLoad::setPosition(int p) {
  if (changePosition(p)) emit positionChanged(position);
}

void QVYRffFuncCharLoad::setShowflags(int flags) {
  if (changeShowflags(flags)) emit showflagsChanged(int(background->showFlags()));
}

// Adds or removes the background according to whether one exists, not by the action's check mark,
// so that attachToScene() can call it too.
void QVYRffFuncCharLoad::toggleBackgroundCharacter() {
  QVYRffCharacterItem* item = characterItem();
  // value(0) gives null for an empty list, hence the tests of toggle below.
  QAction* toggle = commands.value(0);
  if (background) {
    if (QGraphicsScene* s = background->QGraphicsItem::scene()) s->removeItem(background);
    delete background;
    background = nullptr;
    if (toggle) toggle->setText(fn("Copy to &Background"));
  } else {
    // Without a character item the background is still created, but gets no font, no glyph and no
    // place in the scene.
    background = new QVYRffCharacterItem();
    if (item) {
      background->setZValue(backgroundZ);
      background->setFont(item->fontFile(), item->fontIndex());
      background->setGlyph(item->glyphId());
      // The glyph as edited at this moment; later edits do not reach it.
      if (QVYROutline* o = item->outline()) background->setOutline(o->clone());
      placedGlyph = noindex;
      applyPosition();
      if (scene()) scene()->addEditorItem(background);
      // Loads the stored display settings. It needs the new item in background, as it returns at
      // once without one.
      syncSettings(false);
    }
    if (toggle) toggle->setText(fn("Remove &Background"));
  }
  if (toggle) {
    // The check mark is set to match the result whichever way the call came. Blocked signals keep
    // this from being taken for another click.
    const QSignalBlocker blocker(toggle);
    toggle->setChecked(background != nullptr);
  }
  // Told last, so that listeners find the background, the caption and the check mark already in
  // agreement.
  notifyFunctionChanged();
}

// ---- view modes -----------------------------------------------------------------------------

QVYRFuncView::QVYRFuncView(QVYRGraphicsEditorScene* scene, QObject* parent) : QVYRGraphicsEditorFunction(scene, parent) {
  // The order of the rows is fixed: syncChecks() finds the actions by index, as edit, scroll and
  // zoom.
  const struct {
    const char* text;
    const char* member;
    const char* icon;
    const char* shortcut;
  } actions[] = {{"&Edit", SLOT(activateEdit(bool)), ":/edit.png", "Ctrl+E"},
                 {"&Scroll by Hand", SLOT(activateScroll(bool)), ":/scroll.png", "Ctrl+S"},
                 {"&Zoom", SLOT(activateZoom(bool)), ":/zoom.png", "Ctrl+U"}};
  for (const auto& a : actions) {
    QAction* action = createAction(this, fn(a.text), a.member, 1, false, true);
    action->setIcon(QIcon(QString::fromLatin1(a.icon)));
    action->setShortcut(QKeySequence(tr(a.shortcut)));
    modes.append(action);
  }
  setEventMask(0x10);
  // Comes after the actions are made, because it puts the check mark on the first of them.
  setMode(0);
}

// The actions show the mode word and do not hold it. Their signals are blocked, as otherwise each
// setChecked() could call an activate slot and change the mode again.
void QVYRFuncView::syncChecks() {
  const bool checked[] = {mode == 0, (mode & ScrollMode) != 0, (mode & ZoomMode) != 0};
  for (int i = 0; i < modes.size(); ++i) {
    const QSignalBlocker blocker(modes[i]);
    modes[i]->setChecked(checked[i]);
  }
}

void QVYRFuncView::updateMainWindow(QVYRGraphicsEditorMainWindow* window, bool remove) {
  syncChecks();
  QMainWindow* w = window;
  if (!w) return;
  placeActions(w, {fn("&View")}, fn("View"), modes, remove);
}

// Turns the mode word into the view's drag mode, rubber band and cursor. It sets all of them from
// the word each time, so it may run as often as needed; only the zoom under StepPending is a
// single action.
void QVYRFuncView::updateViewAttributes(QVYRGraphicsEditorView* view, bool remove) {
  if (!view) return;
  if (remove) {
    view->setDragMode(QGraphicsView::NoDrag);
    view->showRubberBand(false);
    view->viewport()->unsetCursor();
    return;
  }
  view->setDragMode((mode & ScrollMode) ? QGraphicsView::ScrollHandDrag : QGraphicsView::NoDrag);
  view->showRubberBand((mode & Dragging) != 0);
  // True only while zoomStep() is notifying. pendingRect is null for a step by key and the dragged
  // rectangle for one by mouse.
  if (mode & StepPending) view->zoomTo(pendingRect, (mode & ZoomOut) != 0);
  if (mode & ZoomMode) {
    const QPixmap picture(QString::fromLatin1((mode & ZoomOut) ? ":/zoomout.png" : ":/zoomin.png"));
    // The hot spot is the middle of the picture: a width of 32 puts it at 16.
    view->viewport()->setCursor(QCursor(picture, picture.width() / 2, picture.height() / 2));
  } else if (!(mode & ScrollMode)) {
    view->viewport()->unsetCursor();
  }
}

// The whole word is replaced, so a drag under way and the zoom-out bit end with the old mode. The
// listeners are told after the checks are right.
void QVYRFuncView::setMode(quint32 word) {
  mode = word;
  syncChecks();  // also without a window
  notifyFunctionChanged();
  setEventMask((mode & (ScrollMode | ZoomMode)) ? 0x3F : 0x10);
}

void QVYRFuncView::activateEdit(bool on) {
  // Of the four cases two go on: checking Edit in another mode, and unchecking it in edit mode,
  // where setMode(0) puts the check mark back.
  if (on == (mode == 0)) return;
  setMode(0);  // unchecking Edit in edit mode only checks it again
}

// Switching the scroll mode off leads back to edit mode, as 0 is the word for editing.
void QVYRFuncView::activateScroll(bool on) {
  if (on == ((mode & ScrollMode) != 0)) return;
  setMode(on ? ScrollMode : 0);
}

void QVYRFuncView::activateZoom(bool on) {
  if (on == ((mode & ZoomMode) != 0)) return;
  if (!on)
    setMode(0);
  else
    setMode(QApplication::keyboardModifiers() == Qt::ShiftModifier ? (ZoomMode | ZoomOut) : ZoomMode);
}

// StepPending and the rectangle last just for this one notification, in which the views do the
// zoom. If the bit stayed, every later notification would zoom once more; if the pointer stayed,
// it could outlive the caller's rectangle.
void QVYRFuncView::zoomStep(const QRectF* pending) {
  mode |= StepPending;
  pendingRect = pending;
  notifyFunctionChanged();
  pendingRect = nullptr;
  mode &= ~quint32(StepPending);
}

void QVYRFuncView::keyPressEvent(QKeyEvent* event) {
  // Keys are ignored during a drag, so the direction cannot turn before the button is released.
  if (mode & Dragging) return;
  const int key = event->key();
  if (key == Qt::Key_Shift) {
    // Shift turns the zoom cursor round in zoom mode only; in edit mode it is
    // left to the other tools.
    if ((mode & ZoomMode) && !(mode & ZoomOut)) {
      mode |= ZoomOut;
      notifyFunctionChanged();
      event->accept();
    }
    return;
  }
  if (key != Qt::Key_D && key != Qt::Key_U) return;
  // D steps out and U steps in whatever the mode. The key borrows the zoom-out bit for one step: U
  // with the bit set clears it, zooms in and then sets it again.
  const quint32 before = mode & ZoomOut;
  if (key == Qt::Key_D)
    mode |= ZoomOut;
  else
    mode &= ~quint32(ZoomOut);
  zoomStep(nullptr);
  // A second notification is needed only if the bit was changed, to turn the cursor back.
  if ((mode & ZoomOut) != before) {
    mode = (mode & ~quint32(ZoomOut)) | before;
    notifyFunctionChanged();
  }
  event->accept();
}

// The release also ends a zoom-out that began with Shift held while the mode was chosen, so the
// cursor returns to zooming in.
void QVYRFuncView::keyReleaseEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Shift && (mode & ZoomOut)) {
    mode &= ~quint32(ZoomOut);
    notifyFunctionChanged();
  }
  event->accept();
}

void QVYRFuncView::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) { event->accept(); }
void QVYRFuncView::mouseMoveEvent(QGraphicsSceneMouseEvent* event) { event->accept(); }

void QVYRFuncView::mousePressEvent(QGraphicsSceneMouseEvent* event) {
  if (event->button() == Qt::LeftButton && (mode & ZoomMode)) {
    // The bit makes updateViewAttributes() show the rubber band on the notification that follows.
    mode |= Dragging;
    notifyFunctionChanged();
  }
  event->accept();
}

void QVYRFuncView::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
  if (event->button() == Qt::LeftButton && (mode & ZoomMode)) {
    // Cleared before the step, so the same notification that zooms also hides the rubber band.
    mode &= ~quint32(Dragging);
    // Normalized for drags up or to the left: from (50, 40) to (10, 10) gives the corner (10, 10)
    // with a size of 40 by 30. A click without movement gives an empty rectangle.
    rect = QRectF(event->buttonDownScenePos(Qt::LeftButton), event->scenePos()).normalized();
    zoomStep(&rect);
  }
  event->accept();
}

// ---- fit in view ----------------------------------------------------------------------------

QVYRffFuncCharFitInView::QVYRffFuncCharFitInView(QVYRffCharacterItem* item, QVYRGraphicsEditorScene* scene,
                                                 QObject* parent)
    : QVYRffFuncCharCommands(item, scene, parent) {
  addCommand(fn("&Reset"), SLOT(fitInView()), 0, nullptr, tr("Ctrl+R"));
  commandMenu = QStringList{fn("&View")};
}

void QVYRffFuncCharFitInView::itemChanged(QVYRGraphicsEditorItem* item, const QRectF& oldRect) {
  QVYRffCharacterFunction::itemChanged(item, oldRect);
  // An edit of the glyph already fitted raises no notification, so the user's zoom and scrolling
  // survive it. Another glyph, or noindex, asks for a fit.
  if (item && item == characterItem() && !(fittedGlyph != noindex && fittedGlyph == glyphId())) notifyFunctionChanged();
}

void QVYRffFuncCharFitInView::updateViewAttributes(QVYRGraphicsEditorView* view, bool remove) {
  QVYRffCharacterItem* item = characterItem();
  if (remove || !item || !view || (fittedGlyph != noindex && fittedGlyph == glyphId())) return;
  view->setZoomFactor(1);
  // The character box taken as the font box for the fitting.
  const unsigned saved = item->showFlags();
  item->setShowFlags((saved & ~0x60u) | 0x10u);
  view->centerOn(item->mapToScene(item->charBoxRect()).boundingRect().center());
  item->setShowFlags(saved);
  // From here on further notifications leave the view alone until the glyph changes or fitInView()
  // clears the mark.
  fittedGlyph = glyphId();
}

// Clearing the mark comes first, as updateViewAttributes() would otherwise return early for a
// glyph it has fitted.
void QVYRffFuncCharFitInView::fitInView() {
  if (!scene()) return;
  fittedGlyph = noindex;
  if (QVYRffCharacterItem* item = characterItem())
    notifyItemChanged(item, item->boundingRect());
  else
    notifyFunctionChanged();
}
