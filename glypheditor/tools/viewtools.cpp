// The orientation aids: the cross hairs, the coordinate grid with its mouse
// meter, and the magnifying view.
#include "glypheditor/tools/viewtools.h"

#include <QAction>
#include <QColor>
#include <QGraphicsSceneMouseEvent>
#include <QMainWindow>
#include <QPainter>
#include <QPen>

#include <cmath>

#include "glypheditor/editormainwindow.h"
#include "glypheditor/tools/paramtools.h"
#include "glyphmodel/character.h"
#include "glyphmodel/characterscene.h"
#include "glyphmodel/editorscene.h"
#include "glyphmodel/editorview.h"
#include "outlinemodel/coordinatetransform.h"

using glyphtools::fn;

namespace {

// Provides viewing aids for an editor scene: lines that follow the mouse, a unit grid with a
// position readout, and a dock showing the scene magnified. The cross hairs, grid and meter each
// keep an int state whose 0x2 bit means on; attachToScene and updateMainWindow hand it to the
// scene item and the menu switch, so it outlives both. Event mask bits decide which mouse events a
// tool asks for and change with its switch. Mouse positions travel on in scene coordinates: into
// the cross hairs item, as text in a signal, or as the point on which the magnified view centres.
const QStringList& coordinatesMenu() {
  static const QStringList path{fn("&View"), fn("C&oordinates")};
  return path;
}

// One checkable switch of a tool, in the Coordinates menu and the View tool bar.
void placeSwitch(QVYRGraphicsEditorFunction* tool, QMainWindow* w, const QString& text, const char* member,
                 int state, bool remove) {
  QAction* action = tool->createAction(tool, text, member, state, remove, false);
  if (!action) return;
  if (!remove) {
    action->setIcon(QIcon(QStringLiteral(":/switch.png")));
    // The action's signals are blocked while the check mark is set from the stored state, so
    // preparing the window does not run the slot behind the switch. State 1 & 0x2 gives 0,
    // unchecked; 3 & 0x2 gives 2, checked.
    const QSignalBlocker blocker(action);
    action->setChecked(state & 0x2);
  }
  tool->placeActions(w, coordinatesMenu(), fn("View"), {action}, remove);
}

}  // namespace

// ---- cross hairs ----------------------------------------------------------------------------

QVYRFuncCrossHairs::QVYRFuncCrossHairs(QVYRGraphicsEditorScene* scene, QObject* parent)
    : QVYRGraphicsEditorFunction(scene, parent) {}

// The tool owns the item; if none was made the pointer is null and the delete does nothing.
QVYRFuncCrossHairs::~QVYRFuncCrossHairs() { delete item; }

void QVYRFuncCrossHairs::attachToScene(bool remove) {
  updateGroundItem(scene(), remove, item, true, isOn());
}

void QVYRFuncCrossHairs::updateMainWindow(QVYRGraphicsEditorMainWindow* window, bool remove) {
  if (window) placeSwitch(this, window, fn("Cross Hairs"), SLOT(activate(bool)), state, remove);
}

// The item may still be null here. The new state is stored all the same, and attachToScene passes
// it on through isOn().
void QVYRFuncCrossHairs::activate(bool on) {
  if (on == isOn()) return;
  if (item) {
    item->setEnabled(on);
    item->update();
  }
  setEventMaskBits(on, 0x02);
  state = on ? 3 : 1;
  notifyFunctionChanged();
}

void QVYRFuncCrossHairs::mouseMoveEvent(QGraphicsSceneMouseEvent* event) {
  if (!item || !item->isActive()) return;
  item->setPosition(event->scenePos());
  item->update();
}

// ---- coordinate grid and mouse meter --------------------------------------------------------

void QVYRffGraphicsCoordinateGrid::paint(QPainter* painter, const QRectF& exposed, QVYRGraphicsEditorView* view) {
  if (!painter || !view) return;
  painter->save();
  QPen pen = painter->pen();
  pen.setColor(QColor(Qt::blue).lighter(150));
  pen.setStyle(Qt::DashLine);
  pen.setWidth(0);  // hairlines at every magnification
  painter->setPen(pen);
  const double stepX = 1.0, stepY = 1.0;
  // Both ends are rounded outward to whole steps so that no line inside the exposed area is
  // missed: x from 0.3 to 2.6 gives x0 = 0 and x1 = 3, so lines at 0, 1, 2 and 3.
  const double x0 = std::floor(exposed.left() / stepX) * stepX, x1 = std::ceil(exposed.right() / stepX) * stepX;
  const double y0 = std::floor(exposed.top() / stepY) * stepY, y1 = std::ceil(exposed.bottom() / stepY) * stepY;
  for (double x = x0; x <= x1; x += stepX)
    painter->drawLine(QPointF(x, exposed.bottom()), QPointF(x, exposed.top()));
  for (double y = y0; y <= y1; y += stepY)
    painter->drawLine(QPointF(exposed.right(), y), QPointF(exposed.left(), y));
  pen.setStyle(Qt::SolidLine);
  painter->setPen(pen);
  QVYRCoordinateTransform t;
  t.setPainter(painter);
  // The height of one point is measured in scene units, so the test holds once a unit covers more
  // than 1 / 0.02 = 50 points. At 0.01 the labels are drawn, at exactly 0.02 they are not. The
  // limit matters because the loops draw one label per crossing, columns times rows.
  if (t.pointHeight() > 0 && t.pointHeight() / stepY < 0.02) {
    for (double x = x0; x <= x1; x += stepX)
      for (double y = y0; y <= y1; y += stepY)
        t.drawTextAt(QPointF(x, y), QStringLiteral("(%1,%2)").arg(x, 0, 'g', 6).arg(y, 0, 'g', 6));
  }
  t.setPainter(nullptr);
  painter->restore();
}

QVYRffFuncCoordinates::QVYRffFuncCoordinates(QVYRffCharacterItem* item, QVYRGraphicsEditorScene* scene,
                                             QObject* parent)
    : QVYRffCharacterFunction(item, scene, parent) {
  // Grid and meter both start switched off, so no mouse events are asked for until showMouseMeter
  // sets the mask.
  setEventMask(0);
}

QVYRffFuncCoordinates::~QVYRffFuncCoordinates() { delete gridItem; }

void QVYRffFuncCoordinates::attachToScene(bool remove) {
  QVYRffCharacterFunction::attachToScene(remove);
  updateGroundItem(scene(), remove, gridItem, false, isGridOn());
}

void QVYRffFuncCoordinates::updateMainWindow(QVYRGraphicsEditorMainWindow* window, bool remove) {
  QVYRffCharacterFunction::updateMainWindow(window, remove);
  if (!window) return;
  placeSwitch(this, window, fn("&Mouse Meter"), SLOT(showMouseMeter(bool)), meterState, remove);
  placeSwitch(this, window, fn("&Grid"), SLOT(showGrid(bool)), gridState, remove);
  updateStatusLabel(window, QStringLiteral("mousePositionLabel"), SIGNAL(mousePositionChanged(QString)),
                    isMouseMeterOn(), remove);
}

void QVYRffFuncCoordinates::showGrid(bool on) {
  if (on == isGridOn()) return;
  // The event mask stays as it is, since painting the grid needs no mouse events; only the meter
  // does.
  if (gridItem) {
    gridItem->setEnabled(on);
    gridItem->update();
  }
  gridState = on ? 3 : 1;
  notifyFunctionChanged();
}

void QVYRffFuncCoordinates::showMouseMeter(bool on) {
  if (on == isMouseMeterOn()) return;
  // These bits include 0x02, the mouse move bit that the other two tools use.
  setEventMaskBits(on, 0x0F);
  meterState = on ? 3 : 1;
  notifyFunctionChanged();
}

QString QVYRffFuncCoordinates::meterText(const QPointF& p) const {
  const double step = 1.0;
  double fx = 0, fy = 0;
  if (QVYRffCharacterItem* item = characterItem()) {
    const QPointF local = item->mapFromScene(p);
    // The class is named because QGraphicsItem has a transform() of its own; the one wanted here
    // maps to font units.
    item->QVYRffCharacter::transform().toFont(local.x(), local.y(), &fx, &fy);
  }
  // Three pairs: scene position, the same times 150, and font units. For p = (0.5, 0.25) without a
  // character item the text is "0.500 0.250 | 75.0 37.5 | 0.0 0.0".
  return QStringLiteral("%1 %2 | %3 %4 | %5 %6")
      .arg(p.x(), 0, 'f', 3)
      .arg(p.y(), 0, 'f', 3)
      .arg(p.x() * 150 / step, 0, 'f', 1)
      .arg(p.y() * 150 / step, 0, 'f', 1)
      .arg(fx, 0, 'f', 1)
      .arg(fy, 0, 'f', 1);
}

void QVYRffFuncCoordinates::measure(QGraphicsSceneMouseEvent* event) {
  if (isMouseMeterOn()) emit mousePositionChanged(meterText(event->scenePos()));
}

// Presses, releases and double clicks report too, so the readout stays current through clicks and
// drags.
void QVYRffFuncCoordinates::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) { measure(event); }
void QVYRffFuncCoordinates::mouseMoveEvent(QGraphicsSceneMouseEvent* event) { measure(event); }
void QVYRffFuncCoordinates::mousePressEvent(QGraphicsSceneMouseEvent* event) { measure(event); }
void QVYRffFuncCoordinates::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) { measure(event); }

// ---- magnifier ------------------------------------------------------------------------------

QVYRffGraphicsEditorDockView::QVYRffGraphicsEditorDockView(const QString& title, QWidget* parent,
                                                           Qt::WindowFlags flags)
    : QDockWidget(title, parent, flags) {
  setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
  setMinimumSize(160, 160);
  setMaximumSize(320, 320);
}

QVYRffCharacterView* QVYRffGraphicsEditorDockView::showScene(QGraphicsScene* scene) {
  // The view is made once, as a child of the dock, and kept; later calls swap its scene, so
  // pointers to the view stay good.
  if (!shown) {
    shown = new QVYRffCharacterView(scene, this);
    shown->setInteractive(false);
    shown->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    shown->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidget(shown);
  } else {
    shown->setScene(scene);
  }
  shown->setZoomFactor(10.0);
  return shown;
}

QVYRffFuncDockView::QVYRffFuncDockView(QVYRGraphicsEditorScene* scene, QObject* parent)
    : QVYRGraphicsEditorFunction(scene, parent) {
  setEventMask(0);
}

void QVYRffFuncDockView::updateMainWindow(QVYRGraphicsEditorMainWindow* window, bool remove) {
  auto* dock = findOrCreateDockWidget<QVYRffGraphicsEditorDockView>(window, fn("Magnifying View"), remove);
  // Dropping the old receivers first keeps repeated calls from stacking up connections or steering
  // the view of an earlier dock.
  disconnect(this, &QVYRffFuncDockView::mouseMoved, nullptr, nullptr);
  if (!dock) {
    toggleMouseMoveActivity(false);
    return;
  }
  QVYRffCharacterView* view = dock->showScene(scene());
  // The view is the context object, so the connection ends when the view is destroyed and the
  // captured pointer is not used after that.
  connect(this, &QVYRffFuncDockView::mouseMoved, view, [view](QPointF p) { view->centerOn(p); });
  QAction* toggle = dock->toggleViewAction();
  disconnect(toggle, &QAction::toggled, this, &QVYRffFuncDockView::toggleMouseMoveActivity);
  connect(toggle, &QAction::toggled, this, &QVYRffFuncDockView::toggleMouseMoveActivity);
  // Tracking starts with the panel, not only after its first toggle.
  toggleMouseMoveActivity(!dock->isHidden());
}

void QVYRffFuncDockView::toggleMouseMoveActivity(bool on) { setEventMaskBits(on, 0x02); }

void QVYRffFuncDockView::mouseMoveEvent(QGraphicsSceneMouseEvent* event) { emit mouseMoved(event->scenePos()); }
