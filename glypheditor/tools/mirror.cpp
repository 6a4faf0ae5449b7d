// The mirror tool and its panel: the axis in step between them, and the
// reflection of the selected points with the sense of rotation kept.
#include "glypheditor/tools/mirror.h"

#include <QMainWindow>
#include <QRadioButton>

#include <algorithm>
#include <vector>

#include "glypheditor/editormainwindow.h"
#include "glypheditor/tools/paramtools.h"
#include "glypheditor/tools/senseofrotation.h"
#include "glyphmodel/characterscene.h"
#include "outline/kxb.h"
#include "outline/kxbedit.h"
#include "outlinemodel/glyphoutline.h"

using glyphtools::fn;

namespace {
using Mirror = QVYRffFuncCharMirror;

// A plain content widget over a form.
template <class Form>
QWidget* mirrorFormWidget(QDockWidget* dock, Form& ui) {
  // The new widget is a child of the dock, so the dock deletes it together with the form's
  // controls, and the pointers in the form hold for as long as the dock lives.
  auto* w = new QWidget(dock);
  ui.setupUi(w);
  dock->setWidget(w);
  return w;
}
}  // namespace

// ---- panel ----------------------------------------------------------------------------------

QVYRffMirrorDockWidget::QVYRffMirrorDockWidget(const QString& title, QWidget* parent, Qt::WindowFlags flags)
    : QDockWidget(title, parent, flags) {
  mirrorFormWidget(this, ui);
  setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
  // Choosing another radio can toggle two of them, the one switched off and the one switched on,
  // so the signal may go out twice. The tool's setAxisDirection drops the repeat.
  for (QRadioButton* r : {ui.m_left_right_radio, ui.m_top_bottom_radio, ui.m_topleft_bottomright_radio})
    connect(r, &QRadioButton::toggled, this, &QVYRffMirrorDockWidget::tellAxisDirection);
  connect(ui.m_exec_button, &QPushButton::clicked, this, &QVYRffMirrorDockWidget::execButtonClicked);
}

long QVYRffMirrorDockWidget::axisDirection() const {
  if (ui.m_left_right_radio->isChecked()) return Mirror::LeftToRight;
  if (ui.m_top_bottom_radio->isChecked()) return Mirror::TopToBottom;
  if (ui.m_topleft_bottomright_radio->isChecked()) return Mirror::TopLeftToBottomRight;
  return Mirror::NoAxis;
}

// The radios are checked with their signals on, so a change goes back to the tool, where the equal
// axis ends the round. NoAxis matches none of the cases and leaves the radios as they are.
void QVYRffMirrorDockWidget::setMirrorAxis(long axis) {
  if (axis == axisDirection()) return;
  if (axis == Mirror::LeftToRight) ui.m_left_right_radio->setChecked(true);
  if (axis == Mirror::TopToBottom) ui.m_top_bottom_radio->setChecked(true);
  if (axis == Mirror::TopLeftToBottomRight) ui.m_topleft_bottomright_radio->setChecked(true);
}

// ---- tool -----------------------------------------------------------------------------------

QVYRffFuncCharMirror::QVYRffFuncCharMirror(QVYRffCharacterItem* item, QVYRGraphicsEditorScene* scene, QObject* parent)
    : QVYRffFuncCharCommands(item, scene, parent) {
  addCommand(fn("Mirror"), SLOT(activateFunction(bool)), 1, ":/mirror.png");
  commandMenu = glyphtools::transformationMenu();
  commandToolBar = glyphtools::characterToolBar();
  // Needed here because setAxisDirection returns early for the axis already held: the starting
  // axis would otherwise never set its label.
  updateEditLabel();
}

void QVYRffFuncCharMirror::updateEditLabel() {
  switch (axisDirection) {
    case LeftToRight: setEditLabel(tr("mirror left to right")); break;
    case TopToBottom: setEditLabel(tr("mirror top to bottom")); break;
    case TopLeftToBottomRight: setEditLabel(tr("mirror top left to bottom right")); break;
    default: setEditLabel(tr("mirror")); break;
  }
}

// The axis is stored before the label and the signal, as updateEditLabel reads it and the panel's
// answer to the signal must find it equal to stop there.
void QVYRffFuncCharMirror::setAxisDirection(long axis) {
  if (axis == axisDirection) return;
  axisDirection = axis;
  updateEditLabel();
  emit AxisDirectionChanged(axisDirection);
}

void QVYRffFuncCharMirror::activateFunction(bool on) {
  if (on) {
    const int m = selectionMode();
    // The tool works on contours, so a missing mode or the point mode becomes the contour mode;
    // other modes stay as chosen.
    if (m == QVYROutlineSelection::NoOutline || m == QVYROutlineSelection::Points)
      setSelectionMode(QVYROutlineSelection::Contours, true);
  }
  // Switching the tool off passes false whatever is selected.
  showSelectionNeeded(on && nothingSelected());
  notifyFunctionChanged();
}

void QVYRffFuncCharMirror::attachToScene(bool remove) {
  QVYRffFuncCharCommands::attachToScene(remove);
  updateGroupAction(glyphtools::transformationGroup(), toolAction(), remove);
}

void QVYRffFuncCharMirror::itemChanged(QVYRGraphicsEditorItem* item, const QRectF& oldRect) {
  QVYRffFuncCharCommands::itemChanged(item, oldRect);
  if (!item || item != characterItem() || !toolAction() || !toolAction()->isChecked()) return;
  // This leans on the order of the mode enum: a mode at or below Points switches the tool off
  // instead of changing the mode back under the user's hands.
  if (selectionMode() > QVYROutlineSelection::Points) {
    showSelectionNeeded(nothingSelected());
    emit executableChanged(executable());
  } else {
    toolAction()->setChecked(false);
  }
}

void QVYRffFuncCharMirror::updateMainWindow(QVYRGraphicsEditorMainWindow* window, bool remove) {
  QVYRffFuncCharCommands::updateMainWindow(window, remove);
  QMainWindow* w = window;
  const bool active = toolAction() && toolAction()->isChecked();
  auto* dock = findOrCreateDockWidget<QVYRffMirrorDockWidget>(w, fn("Mirror"), remove || !active);
  if (!dock) return;
  // The dock takes the tool's axis and button state before it is connected, so filling it does not
  // come back through the connections made below.
  dock->setMirrorAxis(axisDirection);
  dock->enableExecButton(executable());
  connect(dock, &QVYRffMirrorDockWidget::axis_direction_changed, this, &QVYRffFuncCharMirror::setAxisDirection);
  connect(dock, &QVYRffMirrorDockWidget::execButtonClicked, this, &QVYRffCharacterFunction::executeEditOutline);
  connect(this, &QVYRffFuncCharMirror::AxisDirectionChanged, dock, &QVYRffMirrorDockWidget::setMirrorAxis);
  connect(this, &QVYRGraphicsEditorFunction::executableChanged, dock, &QVYRffMirrorDockWidget::enableExecButton);
}

namespace {

// Reverses the point order of every contour whose points are all flagged;
// the contours keep their places in the outline and so the selection.
void reverseWholeContours(QVYROutline* o, const int* pointFlags) {
  // One flag per contour, as the buffer's contour selection takes them. A negative count is raised
  // to 0 first, since it would turn into a huge size.
  std::vector<int32_t> whole(size_t(std::max(o->contourCount(), 0)), 0);
  bool anyWhole = false;
  for (size_t c = 0; c < whole.size(); ++c) {
    int first = 0, last = -1;
    // A contour without a range keeps its 0 and is not reversed.
    if (!o->contourRange(int(c), &first, &last)) continue;
    // An empty range must not count as whole, which it would if this began as true. One unflagged
    // point is enough to rule a contour out: flags 1, 1, 0, 1 leave it running as before.
    bool all = first <= last;
    for (int i = first; all && i <= last; ++i) all = pointFlags[i] != 0;
    whole[c] = all ? 1 : 0;
    anyWhole = anyWhole || all;
  }
  // With no whole contour the buffer's selection is not touched. Otherwise it has to be set first,
  // because the orientation call works on the contours marked there.
  if (!anyWhole || kxb_set_selection(o->buffer(), whole.data(), KXB_SELECT_CONTOURS) != KXB_OK) return;
  kxb_set_orientation(o->buffer(), QVYRffFuncCharSenseOfRotation::Reverse);
}

}  // namespace

QVYROutline* QVYRffFuncCharMirror::editOutline(QVYROutline* o) {
  const int n = o ? o->pointCount() : 0;
  // Whatever cannot be mirrored is returned unchanged, a null outline as null. These exits come
  // before saveOrigin, so no path saves the origin without restoring it.
  if (n <= 0 || o->selection().rangeCount() == 0 || !o->isValid() || !o->canHold(n)) return o;
  o->saveOrigin();
  // The box of the flagged points, off-curve points included.
  const int* flags = o->selectedPointFlags();
  float* x = o->xCoordinates();
  float* y = o->yCoordinates();
  bool any = false;
  float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  // Without flags the loop does not run and any stays false, which also keeps the later loops from
  // reading the null pointer.
  for (int i = 0; flags && i < n; ++i) {
    if (!flags[i]) continue;
    if (!any) {
      x0 = x1 = x[i];
      y0 = y1 = y[i];
      any = true;
    }
    x0 = std::min(x0, x[i]);
    x1 = std::max(x1, x[i]);
    y0 = std::min(y0, y[i]);
    y1 = std::max(y1, y[i]);
  }
  // The sum of the edges is twice the centre, so a point p goes to sum - p and the box stays in
  // place. With x from 100 to 400 the sum is 500: 100 becomes 400, 250 stays and 400 becomes 100.
  // Adding in double rounds to float only once.
  const float sx = float(double(x0) + double(x1)), sy = float(double(y0) + double(y1));
  for (int i = 0; any && i < n; ++i) {
    if (!flags[i]) continue;
    // The third axis passes both tests and gives a half turn. Its two reflections cancel in the
    // sense of rotation, so such contours are not reversed below.
    if (axisDirection == LeftToRight || axisDirection == TopLeftToBottomRight) x[i] = sx - x[i];
    if (axisDirection == TopToBottom || axisDirection == TopLeftToBottomRight) y[i] = sy - y[i];
  }
  // A reflection about one axis turns each contour's sense of rotation; the
  // contours mirrored whole run backwards, so outer and inner contours keep
  // the direction the rasterisers and the font's other glyphs expect.
  if (any && (axisDirection == LeftToRight || axisDirection == TopToBottom)) reverseWholeContours(o, flags);
  o->recalculate();
  o->restoreOrigin();
  return o;
}
