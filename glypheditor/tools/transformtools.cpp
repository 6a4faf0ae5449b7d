// The glyph editor's transformations by a matrix: the matrix tool, the
// affine tool with its modes and panels, and its handles.
#include "glypheditor/tools/transformtools.h"

#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QLineEdit>
#include <QMainWindow>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "glypheditor/editormainwindow.h"
#include "glypheditor/functionwidgets.h"
#include "glypheditor/tools/paramtools.h"
#include "glyphmodel/characterscene.h"
#include "glyphmodel/editorview.h"
#include "nodes/transformkind.h"
#include "nodes/validator.h"
#include "outline/kxb.h"
#include "outline/kxbedit.h"
#include "outlinemodel/glyphoutline.h"

using glyphtools::fn;

// ---- transformation docks -------------------------------------------------------------------

namespace {
// Tests the nine elements one by one: a single NaN or infinity, for instance from a division by
// zero in a drag, would otherwise spread to each coordinate it is multiplied with.
bool finiteMatrix(const QTransform& m) {
  return std::isfinite(m.m11()) && std::isfinite(m.m12()) && std::isfinite(m.m13()) && std::isfinite(m.m21()) &&
         std::isfinite(m.m22()) && std::isfinite(m.m23()) && std::isfinite(m.dx()) && std::isfinite(m.dy()) &&
         std::isfinite(m.m33());
}

// Element by element: QTransform's own == compares with a tolerance.
bool sameMatrix(const QTransform& a, const QTransform& b) {
  // NaN makes this false even for a matrix compared with itself, so the places that store a matrix
  // test finiteMatrix first.
  return a.m11() == b.m11() && a.m12() == b.m12() && a.m13() == b.m13() && a.m21() == b.m21() &&
         a.m22() == b.m22() && a.m23() == b.m23() && a.dx() == b.dx() && a.dy() == b.dy() && a.m33() == b.m33();
}

using MatrixTool = QVYRffFuncCharTransform;

// The six-argument constructor sets m13 and m23 to 0 and m33 to 1, so a matrix rebuilt here is
// affine.
QTransform affine(double m11, double m12, double m21, double m22, double dx, double dy) {
  return QTransform(m11, m12, m21, m22, dx, dy);
}
}  // namespace

QVYRffTransformDockWidget::QVYRffTransformDockWidget(const QString& title, QWidget* parent, Qt::WindowFlags flags)
    : QDockWidget(title, parent, flags) {
  setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
  validator = new QVYRValidator(this, 19, 1, 4);
  // Showing or hiding the dock toggles this action. A hidden panel is thereby cut off from the
  // tool, and one shown again takes over the matrix the tool holds by then.
  connect(toggleViewAction(), &QAction::toggled, this, &QVYRffTransformDockWidget::connectFunction);
}

double QVYRffTransformDockWidget::valueOf(QLineEdit* edit) const { return validator->toDouble(edit->text()); }

// The old tool is unbound while the pointer still names it; afterwards its connections could no
// longer be found. Passing null leaves the panel unbound, with the identity shown. The toggle
// action stands for the panel's visibility.
void QVYRffTransformDockWidget::setFunction(QVYRffFuncCharTransform* function) {
  if (tool) connectFunction(false);
  tool = function;
  QAction* toggle = toggleViewAction();
  connectFunction(toggle && toggle->isChecked());
}

void QVYRffTransformDockWidget::connectFunction(bool on) {
  if (!tool) return;
  // Both directions are cut before anything else. A repeated call would otherwise double the
  // connections, and the identity set below for a hidden panel would travel to the tool and wipe
  // its matrix.
  disconnect(tool, nullptr, this, nullptr);
  disconnect(this, nullptr, tool, nullptr);
  if (!on) {
    setMatrix(QTransform());
    setExecuteEnabled(false);
    return;
  }
  // The tool's state is copied before the signals are connected, so this first copy is not sent
  // back to the tool.
  setMatrix(tool->currentMatrix());
  enableExecute(tool->executable());
  connect(tool, &QVYRffFuncCharTransform::matrixChanged, this, &QVYRffTransformDockWidget::setMatrix);
  connect(tool, &QVYRGraphicsEditorFunction::executableChanged, this, &QVYRffTransformDockWidget::enableExecute);
  // With this the matrix runs both ways between panel and tool. The loop ends because setMatrix on
  // either side ignores a matrix equal to the one it holds.
  connect(this, &QVYRffTransformDockWidget::matrixChanged, tool, &QVYRffFuncCharTransform::setMatrix);
  // The execute signal has a receiver only in the affine tool, since transformAndReset is not part
  // of the base tool.
  if (auto* affineTool = qobject_cast<QVYRffFuncCharAffineTransform*>(tool))
    connect(this, &QVYRffTransformDockWidget::executeFunction, affineTool,
            &QVYRffFuncCharAffineTransform::transformAndReset);
}

bool QVYRffTransformDockWidget::changeMatrix(const QTransform& m) {
  if (!finiteMatrix(m) || sameMatrix(m, matrix)) return false;
  matrix = m;
  // Writing the edits here does not start their update slots, because QLineEdit::setText does not
  // emit editingFinished.
  showMatrix();
  setResetEnabled(!matrix.isIdentity());
  return true;
}

// The matrix is stored before it is announced. When the tool answers with its own matrixChanged,
// the same matrix comes back, changeMatrix returns false and the exchange stops.
void QVYRffTransformDockWidget::setMatrix(const QTransform& m) {
  if (changeMatrix(m)) emit matrixChanged(matrix);
}

QVYRffScaleDockWidget::QVYRffScaleDockWidget(const QString& title, QWidget* parent, Qt::WindowFlags flags)
    : QVYRffTransformFormDock(title, parent, flags) {
  editValidator = new QVYRValidator(this, 19, 1, 4);
  for (QLineEdit* e : {ui.m_fx_edit, ui.m_fy_edit, ui.m_dx_edit, ui.m_dy_edit}) e->setValidator(editValidator);
  connect(ui.m_fx_edit, &QLineEdit::editingFinished, this, &QVYRffScaleDockWidget::updateFX);
  connect(ui.m_fy_edit, &QLineEdit::editingFinished, this, &QVYRffScaleDockWidget::updateFY);
  connect(ui.m_dx_edit, &QLineEdit::editingFinished, this, &QVYRffScaleDockWidget::updateDX);
  connect(ui.m_dy_edit, &QLineEdit::editingFinished, this, &QVYRffScaleDockWidget::updateDY);
  // Called from this constructor and not from the form base, because finishForm calls the virtual
  // showMatrix, which resolves to this class's version only once the base constructors are done.
  finishForm();
}

void QVYRffScaleDockWidget::showMatrix() {
  ui.m_fx_edit->setText(numbers()->doubleText(matrix.m11()));
  ui.m_fy_edit->setText(numbers()->doubleText(matrix.m22()));
  ui.m_dx_edit->setText(numbers()->doubleText(matrix.dx()));
  ui.m_dy_edit->setText(numbers()->doubleText(matrix.dy()));
}

// Builds a new scaling about the selection centre, so the shift is recomputed along with the
// factor: with the centre at (100, 50), a factor of 2 in x and 1 in y gives dx = -100 and dy = 0.
// The y factor comes from the stored matrix and not from its edit, whose text may be rounded.
void QVYRffScaleDockWidget::updateFX() {
  if (!tool) return;
  const QTransform m = tool->scalingMatrix(valueOf(ui.m_fx_edit), matrix.m22());
  if (!sameMatrix(m, matrix)) setMatrix(m);
}

void QVYRffScaleDockWidget::updateFY() {
  if (!tool) return;
  const QTransform m = tool->scalingMatrix(matrix.m11(), valueOf(ui.m_fy_edit));
  if (!sameMatrix(m, matrix)) setMatrix(m);
}

// Needs no tool, unlike the factor slots, because a typed shift does not depend on the selection
// centre. The matrix is rebuilt from its two factors and the other shift, with m12 and m21 set to
// 0.
void QVYRffScaleDockWidget::updateDX() {
  const double v = valueOf(ui.m_dx_edit);
  double sx = 1, sy = 1, dx = 0, dy = 0;
  // Leaving the field also ends the editing, so an unchanged value is common here and must not
  // count as a new matrix.
  if (isScaleTranslation(matrix, &sx, &sy, &dx, &dy) && dx == v) return;
  setMatrix(affine(sx, 0, 0, sy, v, dy));
}

void QVYRffScaleDockWidget::updateDY() {
  const double v = valueOf(ui.m_dy_edit);
  double sx = 1, sy = 1, dx = 0, dy = 0;
  if (isScaleTranslation(matrix, &sx, &sy, &dx, &dy) && dy == v) return;
  setMatrix(affine(sx, 0, 0, sy, dx, v));
}

QVYRffRotateDockWidget::QVYRffRotateDockWidget(const QString& title, QWidget* parent, Qt::WindowFlags flags)
    : QVYRffTransformFormDock(title, parent, flags) {
  editValidator = new QVYRValidator(this, 19, 1, 4);
  ui.m_angle_edit->setValidator(editValidator);
  connect(ui.m_angle_edit, &QLineEdit::editingFinished, this, &QVYRffRotateDockWidget::updateAngle);
  finishForm();
}

void QVYRffRotateDockWidget::showMatrix() {
  double angle = 0, cx = 0, cy = 0;
  isRotation(matrix, &angle, &cx, &cy);
  // The factor is 180 / pi: isRotation works in radians, the edit in degrees, so pi / 6 is shown
  // as 30.
  ui.m_angle_edit->setText(numbers()->doubleText(angle * 57.29577951308232));
}

// The angle replaces the present rotation and is not added to it; the turn is about the selection
// centre as it is now.
void QVYRffRotateDockWidget::updateAngle() {
  if (!tool) return;
  const QTransform m = tool->rotationMatrix(valueOf(ui.m_angle_edit));
  if (!sameMatrix(m, matrix)) setMatrix(m);
}

QVYRffAffineDockWidget::QVYRffAffineDockWidget(const QString& title, QWidget* parent, Qt::WindowFlags flags)
    : QVYRffTransformFormDock(title, parent, flags) {
  for (QLineEdit* e : {ui.m_m11_edit, ui.m_m21_edit, ui.m_m22_edit, ui.m_m12_edit, ui.m_dx_edit, ui.m_dy_edit})
    e->setValidator(numbers());
  connect(ui.m_m11_edit, &QLineEdit::editingFinished, this, &QVYRffAffineDockWidget::updateM11);
  connect(ui.m_m21_edit, &QLineEdit::editingFinished, this, &QVYRffAffineDockWidget::updateM21);
  connect(ui.m_m22_edit, &QLineEdit::editingFinished, this, &QVYRffAffineDockWidget::updateM22);
  connect(ui.m_m12_edit, &QLineEdit::editingFinished, this, &QVYRffAffineDockWidget::updateM12);
  connect(ui.m_dx_edit, &QLineEdit::editingFinished, this, &QVYRffAffineDockWidget::updateDX);
  connect(ui.m_dy_edit, &QLineEdit::editingFinished, this, &QVYRffAffineDockWidget::updateDY);
  finishForm();
}

void QVYRffAffineDockWidget::showMatrix() {
  ui.m_m11_edit->setText(numbers()->doubleText(matrix.m11()));
  ui.m_m12_edit->setText(numbers()->doubleText(matrix.m12()));
  ui.m_m21_edit->setText(numbers()->doubleText(matrix.m21()));
  ui.m_m22_edit->setText(numbers()->doubleText(matrix.m22()));
  ui.m_dx_edit->setText(numbers()->doubleText(matrix.dx()));
  ui.m_dy_edit->setText(numbers()->doubleText(matrix.dy()));
}

// Five elements are taken from the stored matrix at full precision and one from the edit, so
// rounded text in the other fields does not creep in. Typing 0.5 for element 2 over the identity
// gives x' = x + 0.5 y.
void QVYRffAffineDockWidget::updateElement(int element, QLineEdit* edit) {
  double e[6] = {matrix.m11(), matrix.m12(), matrix.m21(), matrix.m22(), matrix.dx(), matrix.dy()};
  const double v = valueOf(edit);
  if (e[element] == v) return;
  e[element] = v;
  setMatrix(affine(e[0], e[1], e[2], e[3], e[4], e[5]));
}

// The indices follow the array in updateElement, where m12 is 1 and m21 is 2; the slots below
// stand in another order, so a swap would transpose the shear.
void QVYRffAffineDockWidget::updateM11() { updateElement(0, ui.m_m11_edit); }
void QVYRffAffineDockWidget::updateM21() { updateElement(2, ui.m_m21_edit); }
void QVYRffAffineDockWidget::updateM22() { updateElement(3, ui.m_m22_edit); }
void QVYRffAffineDockWidget::updateM12() { updateElement(1, ui.m_m12_edit); }
void QVYRffAffineDockWidget::updateDX() { updateElement(4, ui.m_dx_edit); }
void QVYRffAffineDockWidget::updateDY() { updateElement(5, ui.m_dy_edit); }

// ---- affine frame ---------------------------------------------------------------------------

QVYRAffineTemplate::QVYRAffineTemplate(QVYRffCharacterItem* item, int m, QGraphicsItem* parent)
    : QVYRGraphicsEditorItem(parent), mode(m) {
  // Stacks the handles above scene items with a lower z value, so the glyph does not cover them.
  setZValue(3000);
  QVYROutline* o = item ? item->outline() : nullptr;
  if (!o) return;
  rect = item->QVYRffCharacter::selectionRect();
  // A selection without area, such as a single point or points on one vertical line, gets no
  // preview. Written as a negation so that a NaN size leaves here too.
  if (!(rect.width() > 0 && rect.height() > 0)) return;
  coordinates = item->QVYRffCharacter::transform();
  // The contours the selection touches; in point mode each clipped to the rectangle.
  const int contours = o->contourCount();
  // One entry per contour, set when at least one of its points is selected. With points 0 to 3 in
  // contour 0 and 4 to 7 in contour 1, selecting point 5 gives {0, 1}. The maximum keeps a
  // negative count from becoming a huge size.
  std::vector<int> mask(size_t(std::max(contours, 0)), 0);
  const int points = o->pointCount();
  if (const int* flags = o->selectedPointFlags())
    for (int i = 0; i < points; ++i)
      if (flags[i]) {
        const int c = o->contourOfPoint(i);
        if (c >= 0 && c < contours) mask[size_t(c)] = 1;
      }
  const bool clip = o->selection().mode() == QVYROutlineSelection::Points;
  preview = o->painterPath(coordinates, mask.data(), clip ? &rect : nullptr);
}

void QVYRAffineTemplate::setTemplateMatrix(const QTransform& m) {
  beginChange();
  setTransform(m);
  endChange();
}

// The point must be in the frame's own coordinates, where the rectangle keeps the place it was
// built with. The zone sizes follow the frame: 200 by 50 passes 20 and 5.
int QVYRAffineTemplate::handleAt(const QPointF& p) const {
  return affineHandleAt(rect, rect.width() / 10, rect.height() / 10, p);
}

// Looks up what a press on a zone does. Zone 10 sits in row 11, {2, 9, 13}: it scales the top edge
// in scale mode, rotates in rotate mode and shears the top edge in affine mode. The rotate column
// holds 9 throughout, so a drag may start anywhere; a press in zone -1 does nothing in scale mode
// but rotates in affine mode.
int QVYRAffineTemplate::dragKind(int zone, int mode) {
  // Columns: scale, rotate, affine; rows: zones -1 to 17; the DragKind values.
  static const int kinds[19][3] = {
      {0, 9, 9},   {10, 9, 10}, {10, 9, 10}, {1, 9, 1},   {3, 9, 3},   {6, 9, 6},   {8, 9, 8},
      {2, 9, 2},   {4, 9, 4},   {5, 9, 5},   {7, 9, 7},   {2, 9, 13},  {2, 9, 13},  {4, 9, 11},
      {5, 9, 12},  {4, 9, 11},  {5, 9, 12},  {7, 9, 14},  {7, 9, 14}};
  // The mode values are 1, 2 and 4 and cannot index the columns directly.
  const int column = mode == MatrixTool::ScaleMode    ? 0
                     : mode == MatrixTool::RotateMode ? 1
                     : mode == MatrixTool::AffineMode ? 2
                                                     : -1;
  if (column < 0 || zone < -1 || zone > 17) return NoDrag;
  // Row 0 belongs to zone -1, hence the offset by one.
  return kinds[zone + 1][column];
}

// The matrix moves the frame on the scene while its rectangle stays as built, so the scene point
// is mapped back before the zones are tested. A matrix with a zero factor has no inverse and
// offers no handle.
int QVYRAffineTemplate::dragKindAt(const QPointF& scenePoint) const {
  bool invertible = false;
  const QTransform inverse = transform().inverted(&invertible);
  if (!invertible) return NoDrag;
  return dragKind(handleAt(inverse.map(scenePoint)), mode);
}

// Freezes the press point and the matrix at that moment; dragTo computes each step from these two.
// The kind is cleared first, so a press on a frame that cannot be inverted leaves no earlier drag
// running.
void QVYRAffineTemplate::startDrag(const QPointF& scenePoint) {
  kind = NoDrag;
  bool invertible = false;
  transform().inverted(&invertible);
  if (!invertible) return;
  pressPoint = scenePoint;
  pressMatrix = transform();
  kind = dragKindAt(scenePoint);
}

// Each call starts again from the press matrix P, not from the last step, so rounding does not
// pile up and moving the pointer back restores the matrix. In Qt the left factor of a product acts
// first: P * X changes the result in scene coordinates, X * P changes the frame before P is
// applied.
bool QVYRAffineTemplate::dragTo(const QPointF& q) {
  const QTransform before = transform();
  const QTransform& P = pressMatrix;
  QTransform next = before;
  const QPointF c = rect.center();
  if (kind == MoveDrag) {
    // Moves by the pointer's way since the press: from (10, 10) to (25, 5) adds the shift (15, -5)
    // after P.
    next = P * QTransform(1, 0, 0, 1, q.x() - pressPoint.x(), q.y() - pressPoint.y());
  } else if (kind == RotateDrag) {
    // The pivot is the frame's centre where the press matrix puts it on the scene.
    const QPointF m = P.map(c);
    // The angle swept around the pivot. Pressed 10 to the right of it and dragged to 10 along
    // positive y, the terms are 0 and -90 degrees, so a is +90. A jump of a full turn where atan2
    // wraps does no harm to the sine and cosine.
    const double a = std::atan2(-(pressPoint.y() - m.y()), pressPoint.x() - m.x()) -
                     std::atan2(-(q.y() - m.y()), q.x() - m.x());
    const double co = std::cos(a), si = std::sin(a);
    // The last two elements are chosen so that m maps to itself.
    next = P * QTransform(co, si, -si, co, m.x() * (1 - co) + m.y() * si, m.y() * (1 - co) - m.x() * si);
  } else if (kind >= ScaleTopLeft && kind <= ScaleBottomRight) {
    bool invertible = false;
    const QTransform inverse = P.inverted(&invertible);
    if (!invertible) return false;
    // Both points go back into frame coordinates, where the edges are parallel to the axes even if
    // P turns or shears the frame.
    const QPointF r = inverse.map(q), s0 = inverse.map(pressPoint);
    const double L = rect.left(), R = rect.right(), T = rect.top(), B = rect.bottom();
    // Anchor of each kind and whether it scales x and y.
    static const struct {
      int ax, ay;  // 0 left/top, 1 right/bottom
      bool sx, sy;
    } kinds[9] = {{0, 0, false, false}, {1, 1, true, true}, {1, 1, false, true}, {0, 1, true, true},
                  {1, 1, true, false},  {0, 1, true, false}, {1, 0, true, true}, {0, 0, false, true},
                  {0, 0, true, true}};
    // The kinds 1 to 8 index the table directly; entry 0 is a filler. The anchor is the edge or
    // corner opposite the one pulled and stays in place.
    const auto& k = kinds[kind];
    const QPointF A(k.ax ? R : L, k.ay ? B : T);
    // The pressed point follows the pointer. Pulling the right edge of a frame from 0 to 100,
    // pressed at 98 and now at 147, gives 147 / 98 = 1.5. Crossing the anchor makes the factor
    // negative and mirrors the outline. Exactly on it the factor is 0, yet the drag can go on,
    // since P and not the present matrix is inverted.
    const double fx = k.sx ? (r.x() - A.x()) / (s0.x() - A.x()) : 1.0;
    const double fy = k.sy ? (r.y() - A.y()) / (s0.y() - A.y()) : 1.0;
    // A press on the anchor's line gives no factor: the matrix stays.
    if (!std::isfinite(fx) || !std::isfinite(fy)) return false;
    next = QTransform(fx, 0, 0, fy, A.x() * (1 - fx), A.y() * (1 - fy)) * P;
  } else if (kind >= ShearLeft && kind <= ShearBottom) {
    bool invertible = false;
    const QTransform inverse = P.inverted(&invertible);
    if (!invertible) return false;
    const QPointF r = inverse.map(q), s0 = inverse.map(pressPoint);
    QTransform H;
    if (kind <= ShearRight) {
      // Shifts y in proportion to the distance from the centre line: with the centre at x = 50, a
      // pointer at x = 100 moved by 10 in y gives f = 0.2, so points at x = 100 move by 10 and
      // those at x = 0 by -10. On the centre line itself the division has no finite result and the
      // step is dropped.
      const double f = (r.y() - s0.y()) / (r.x() - c.x());
      if (!std::isfinite(f)) return false;
      H = QTransform(1, f, 0, 1, 0, -f * c.x());
    } else {
      // The same with the axes exchanged: x shifts by f times the distance from the horizontal
      // centre line.
      const double f = (r.x() - s0.x()) / (r.y() - c.y());
      if (!std::isfinite(f)) return false;
      H = QTransform(1, 0, f, 1, -f * c.y(), 0);
    }
    next = H * P;
  } else {
    return false;
  }
  // The caller passes the matrix on to the tool only after true, so a step without effect causes
  // no signals.
  if (!finiteMatrix(next) || sameMatrix(next, before)) return false;
  setTemplateMatrix(next);
  return true;
}

QCursor QVYRAffineTemplate::cursorOf(int k) {
  switch (k) {
    // The corner names follow QRectF, where top is the smaller y. The diagonals chosen here fit a
    // view in which y grows upward, so the top left corner appears at the lower left.
    case ScaleTopLeft: case ScaleBottomRight: return QCursor(Qt::SizeBDiagCursor);
    case ScaleTopRight: case ScaleBottomLeft: return QCursor(Qt::SizeFDiagCursor);
    case ScaleTop: case ScaleBottom: case ShearLeft: case ShearRight: return QCursor(Qt::SizeVerCursor);
    case ScaleLeft: case ScaleRight: case ShearTop: case ShearBottom: return QCursor(Qt::SizeHorCursor);
    case RotateDrag: {
      const QPixmap picture(QStringLiteral(":/rotate.png"));
      // The hot spot is the middle of the picture, so the turn is grabbed where the symbol is
      // centred.
      return QCursor(picture, picture.width() / 2, picture.height() / 2);
    }
    case MoveDrag: return QCursor(Qt::SizeAllCursor);
    default: return QCursor();
  }
}

void QVYRAffineTemplate::updateCursor(const QPointF& scenePoint) {
  QGraphicsScene* s = scene();
  bool invertible = false;
  transform().inverted(&invertible);
  if (!s || !invertible) return;
  // The cursor follows the zone under the pointer, also during a drag, and not the kind of the
  // drag under way.
  const int k = dragKindAt(scenePoint);
  for (QGraphicsView* v : s->views()) {
    if (k == NoDrag)
      v->viewport()->unsetCursor();
    else
      v->viewport()->setCursor(cursorOf(k));
  }
}

QRectF QVYRAffineTemplate::boundingRect() const {
  // The outline of the frame is drawn centred on the rectangle's edge, so part of the line lies
  // outside it; a width of 200 leaves 4 on either side.
  const double dx = 0.02 * rect.width(), dy = 0.02 * rect.height();
  return rect.adjusted(-dx, -dy, dx, dy);
}

void QVYRAffineTemplate::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
  painter->save();
  painter->setBrush(Qt::NoBrush);
  // Width 0 is a cosmetic pen: the line stays one pixel wide at any zoom and under any matrix of
  // the frame.
  painter->setPen(QPen(QColor(255, 128, 0), 0));
  painter->drawPath(preview);
  painter->setPen(QPen(QColor(255, 64, 0), 0));
  painter->drawRect(rect);
  if (canRotate()) {
    // One device pixel in item units.
    const double det = std::fabs(painter->worldTransform().determinant());
    // The root of the determinant is the mean scale: a scale of 2 in both directions gives 4 and u
    // = 0.5. A flattened frame has determinant 0 and gets u = 0, which skips the limit below.
    const double u = det > 0 ? 1.0 / std::sqrt(det) : 0.0;
    double d = std::min(rect.width(), rect.height());
    // Keeps the rotation mark at 32 pixels or less: with u = 0.5 a side of 100 units would span
    // 200 pixels, so d becomes 16.
    if (u != 0 && d / u > 32) d = 32 * u;
    const QPointF c = rect.center();
    painter->drawEllipse(QRectF(c.x() - d / 4, c.y() - d / 4, d / 2, d / 2));
    painter->drawLine(QPointF(c.x() - d / 2, c.y()), QPointF(c.x() + d / 2, c.y()));
    painter->drawLine(QPointF(c.x(), c.y() - d / 2), QPointF(c.x(), c.y() + d / 2));
  }
  painter->restore();
}


// ---- matrix transformations -----------------------------------------------------------------

QVYRffFuncCharTransform::QVYRffFuncCharTransform(QVYRffCharacterItem* item, QVYRGraphicsEditorScene* scene,
                                                 QObject* parent)
    : QVYRffFuncCharCommands(item, scene, parent) {}

int QVYRffFuncCharTransform::executable() {
  if (matrix.isIdentity()) return 0;
  return selectionModeInRange(QVYROutlineSelection::Points, QVYROutlineSelection::WholeGlyph, true) ? 1 : 0;
}

QTransform QVYRffFuncCharTransform::outlineMatrix() const {
  QVYRffCharacterItem* item = characterItem();
  if (!item) return QTransform();
  return item->QVYRffCharacter::transform().toFontMatrix(matrix);
}

QVYROutline* QVYRffFuncCharTransform::editOutline(QVYROutline* o) {
  if (!o) return nullptr;
  o->shiftSelectedPoints(outlineMatrix(), options);
  return o;
}

QPointF QVYRffFuncCharTransform::selectionCentre() const {
  QVYRffCharacterItem* item = characterItem();
  if (!item) return QPointF();
  return item->QVYRffCharacter::selectionRect().center();
}

// The shift solves the condition that the centre p stays put. For p = (100, 0) and 90 degrees it
// is (100, -100), which brings the turned point (0, 100) back to (100, 0).
QTransform QVYRffFuncCharTransform::rotationMatrix(double angle) const {
  const double t = angle * M_PI / 180.0, c = std::cos(t), s = std::sin(t);
  const QPointF p = selectionCentre();
  return affine(c, s, -s, c, p.x() * (1 - c) + p.y() * s, p.y() * (1 - c) - p.x() * s);
}

// The shift p (1 - f) holds the centre: at x = 100 a factor of 2 gives dx = -100, and 2 * 100 -
// 100 is 100 again.
QTransform QVYRffFuncCharTransform::scalingMatrix(double fx, double fy) const {
  const QPointF p = selectionCentre();
  return affine(fx, 0, 0, fy, p.x() * (1 - fx), p.y() * (1 - fy));
}

QTransform QVYRffFuncCharTransform::translationMatrix(double dx, double dy) { return affine(1, 0, 0, 1, dx, dy); }

QTransform QVYRffFuncCharTransform::moveMatrix(const QPointF& from, const QPointF& to) {
  return translationMatrix(to.x() - from.x(), to.y() - from.y());
}

void QVYRffFuncCharTransform::setMatrix(const QTransform& m) {
  // NaN never equals itself: such a matrix would bounce between tool and
  // panel and then reach the glyph's coordinates.
  if (!finiteMatrix(m) || sameMatrix(m, matrix)) return;
  // Must be read before the matrix is stored, since executability depends on it: the first change
  // away from the identity with a selection turns 0 into 1, and only such a flip is announced.
  const int before = executable();
  matrix = m;
  emit matrixChanged(matrix);
  const int after = executable();
  if (after != before) emit executableChanged(after);
}

QVYRffFuncCharAffineTransform::QVYRffFuncCharAffineTransform(QVYRffCharacterItem* item,
                                                             QVYRGraphicsEditorScene* scene, QObject* parent)
    : QVYRffFuncCharTransform(item, scene, parent) {
  // The order of these calls matters: updateMainWindow takes the first four commands as the
  // one-shot actions and places the mode actions separately.
  addCommand(fn("Turn &Left"), SLOT(turnLeft()), 0, ":/hammer.png");
  addCommand(fn("Turn &Right"), SLOT(turnRight()), 0, ":/hammer.png");
  addCommand(fn("S&tretch"), SLOT(stretch()), 0, ":/hammer.png");
  addCommand(fn("S&hrink"), SLOT(shrink()), 0, ":/hammer.png");
  modeActions[0] = addCommand(fn("&Scale Mode"), SLOT(activateScaleMode(bool)), 1, ":/scale.png");
  modeActions[1] = addCommand(fn("&Rotate Mode"), SLOT(activateRotateMode(bool)), 1, ":/rotate.png");
  modeActions[2] = addCommand(fn("&Affine Transformation Mode"), SLOT(activateAffineMode(bool)), 1, ":/affine.png");
  // Brings a matrix typed in a panel to the handles. After a drag the frame already holds the same
  // matrix.
  connect(this, &QVYRffFuncCharTransform::matrixChanged, this, &QVYRffFuncCharAffineTransform::setTemplateMatrix);
  updateActions();
}

QVYRffFuncCharAffineTransform::~QVYRffFuncCharAffineTransform() { removeTemplate(); }

// The tool owns the frame, so it takes it out of the scene before deleting it. The cursors are
// reset first because the viewports would otherwise keep the last handle's shape.
void QVYRffFuncCharAffineTransform::removeTemplate() {
  if (!frame) return;
  if (QGraphicsScene* s = frame->scene()) {
    for (QGraphicsView* v : s->views()) v->viewport()->unsetCursor();
    s->removeItem(frame);
  }
  delete frame;
  frame = nullptr;
}

void QVYRffFuncCharAffineTransform::updateActions() {
  const bool on = selectionModeInRange(QVYROutlineSelection::Points, QVYROutlineSelection::WholeGlyph, true);
  for (QAction* a : commands) a->setEnabled(on);
}

void QVYRffFuncCharAffineTransform::updateTemplate() {
  if (frame) {
    // Saved before the frame goes, so a rebuild after a change of selection carries the matrix
    // over. It is assigned directly, which is why no matrixChanged follows.
    matrix = frame->templateMatrix();
    removeTemplate();
  }
  double sx = 1, sy = 1, dx = 0, dy = 0, angle = 0, cx = 0, cy = 0;
  switch (mode) {
    case ScaleMode:
      // Keeps the two factors and the shift; turning and shear have no place in scale mode.
      isScaleTranslation(matrix, &sx, &sy, &dx, &dy);
      matrix = affine(sx, 0, 0, sy, dx, dy);
      break;
    case RotateMode:
      // Keeps the angle but moves the pivot: 30 degrees about the old centre become 30 degrees
      // about the centre of the present selection. A matrix that is no rotation falls back to the
      // identity.
      matrix = isRotation(matrix, &angle, &cx, &cy) ? rotationMatrix(angle * 180 / M_PI) : QTransform();
      break;
    case AffineMode: break;
    // Switching the mode off discards the matrix.
    default: matrix = QTransform(); break;
  }
  if (mode == ScaleMode || mode == RotateMode || mode == AffineMode) {
    frame = new QVYRAffineTemplate(characterItem(), mode);
    frame->setTransform(matrix);
    if (QVYRGraphicsEditorScene* s = scene()) {
      s->addEditorItem(frame);
      s->itemChanged(frame, frame->boundingRect());
      // Moves without a button reach the tool, so the cursor can follow the handles.
      for (QGraphicsView* v : s->views()) v->viewport()->setMouseTracking(true);
    }
  }
  setEventMaskBits(frame != nullptr, 0x0F);
  notifyFunctionChanged();
}

void QVYRffFuncCharAffineTransform::activateScaleMode(bool on) {
  // Switching one mode off must not disturb another: with rotate mode active, a late "off" for
  // scale mode finds false on both sides and returns.
  if (on == (mode == ScaleMode)) return;
  mode = on ? ScaleMode : NoMode;
  showSelectionNeeded(on && nothingSelected());
  updateTemplate();
}

void QVYRffFuncCharAffineTransform::activateRotateMode(bool on) {
  if (on == (mode == RotateMode)) return;
  mode = on ? RotateMode : NoMode;
  showSelectionNeeded(on && nothingSelected());
  updateTemplate();
}

void QVYRffFuncCharAffineTransform::activateAffineMode(bool on) {
  if (on == (mode == AffineMode)) return;
  mode = on ? AffineMode : NoMode;
  // Shearing works on whole contours at least, so a point selection is widened first. This has to
  // come before updateTemplate, which builds the frame from the selection.
  if (on) clampSelectionMode(QVYROutlineSelection::Contours, QVYROutlineSelection::WholeGlyph);
  showSelectionNeeded(on && nothingSelected());
  updateTemplate();
}

void QVYRffFuncCharAffineTransform::itemChanged(QVYRGraphicsEditorItem* item, const QRectF& oldRect) {
  QVYRffFuncCharTransform::itemChanged(item, oldRect);
  // Changes of other items, among them the frame that updateTemplate announces to the scene, must
  // not rebuild the handles again.
  if (!item || item != characterItem()) return;
  const bool active = mode != NoMode;
  if (mode == ScaleMode) {
    // Without a fitting selection this switches the mode off, and the handles go with it. With one
    // it returns at once, as the mode is already on, so the rebuild for the new selection needs
    // the call below.
    activateScaleMode(selectionModeInRange(QVYROutlineSelection::Points, QVYROutlineSelection::WholeGlyph, true));
    if (mode == ScaleMode) updateTemplate();
  } else if (mode == RotateMode) {
    activateRotateMode(selectionModeInRange(QVYROutlineSelection::Points, QVYROutlineSelection::WholeGlyph, true));
    if (mode == RotateMode) updateTemplate();
  } else if (mode == AffineMode) {
    // Affine mode asks for contours at least, so going back to a point selection ends it.
    activateAffineMode(selectionModeInRange(QVYROutlineSelection::Contours, QVYROutlineSelection::WholeGlyph, true));
    if (mode == AffineMode) updateTemplate();
  }
  // A mode switches itself off when the selection empties: the status bar
  // says why the handles went.
  if (active) showSelectionNeeded(nothingSelected());
  updateActions();
}

void QVYRffFuncCharAffineTransform::attachToScene(bool remove) {
  QVYRffFuncCharTransform::attachToScene(remove);
  for (QAction* a : modeActions) updateGroupAction(glyphtools::transformationGroup(), a, remove);
  if (remove && frame) {
    // With no mode, updateTemplate deletes the handles and resets the matrix. It finds the scene
    // through the frame itself when removing it.
    mode = NoMode;
    updateTemplate();
  }
}

void QVYRffFuncCharAffineTransform::updateMainWindow(QVYRGraphicsEditorMainWindow* window, bool remove) {
  QMainWindow* w = window;
  if (!w) return;
  const int modes[3] = {ScaleMode, RotateMode, AffineMode};
  if (!remove)
    for (int i = 0; i < 3; ++i) {
      // Checking an action would otherwise run its activate slot and change the mode while the
      // window is being brought in line with it.
      const QSignalBlocker blocker(modeActions[i]);
      modeActions[i]->setChecked(mode == modes[i]);
    }
  // The mode actions, then the one-shot actions, in the menu; the modes in the tool bar.
  const QList<QAction*> modeList(std::begin(modeActions), std::end(modeActions));
  placeActions(w, glyphtools::transformationMenu(), modeList + commands.mid(0, 4), glyphtools::characterToolBar(),
               modeList, remove);
  const char* titles[3] = {"Scale", "Rotate", "Affine Transformation"};
  for (int i = 0; i < 3; ++i) {
    // Each mode has one panel: in rotate mode the scale and affine panels are dropped, and on
    // removal the three of them.
    const bool drop = remove || mode != modes[i];
    QVYRffTransformDockWidget* dock = nullptr;
    if (i == 0) dock = findOrCreateDockWidget<QVYRffScaleDockWidget>(w, fn(titles[i]), drop);
    if (i == 1) dock = findOrCreateDockWidget<QVYRffRotateDockWidget>(w, fn(titles[i]), drop);
    if (i == 2) dock = findOrCreateDockWidget<QVYRffAffineDockWidget>(w, fn(titles[i]), drop);
    if (!dock) continue;
    // A panel made just now is shown with the mode; one the user hid stays hidden.
    if (!dock->function()) dock->show();
    // Bound anew, so the panel shows the matrix the tool keeps now.
    dock->setFunction(this);
  }
  updateActions();
}

void QVYRffFuncCharAffineTransform::mousePressEvent(QGraphicsSceneMouseEvent* event) {
  if (frame) {
    // Kept from the press because a release event no longer lists the button that was let go.
    buttons = event->buttons();
    modifiers = event->modifiers();
    frame->startDrag(event->scenePos());
  }
  event->accept();
}

void QVYRffFuncCharAffineTransform::mouseMoveEvent(QGraphicsSceneMouseEvent* event) {
  if (frame) {
    frame->updateCursor(event->scenePos());
    // The frame has moved already when dragTo returns true; setMatrix then stores the matrix in
    // the tool and tells the panel. Without a drag a move only changes the cursor.
    if (frame->isDragging() && frame->dragTo(event->scenePos())) setMatrix(frame->templateMatrix());
  }
  event->accept();
}

void QVYRffFuncCharAffineTransform::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
  if (frame) {
    // These are exact comparisons: the right button alone, or Shift alone, applies and resets; the
    // middle button or Ctrl applies and keeps the matrix. A plain left release applies nothing,
    // nor does a left release with Shift and Ctrl together. Where both conditions hold, as for the
    // right button with Ctrl, the reset wins.
    const bool reset = buttons == Qt::RightButton || modifiers == Qt::ShiftModifier;
    const bool keep = buttons == Qt::MiddleButton || modifiers == Qt::ControlModifier;
    // A click that leaves the identity makes no edit step.
    if ((reset || keep) && executable()) {
      if (reset)
        transformAndReset();
      else
        transform();
    }
    // A step rebuilt the handles; they end the drag either way.
    if (frame) frame->endDrag();
    buttons = Qt::NoButton;
    modifiers = Qt::NoModifier;
  }
  event->accept();
}

void QVYRffFuncCharAffineTransform::setTemplateMatrix(const QTransform& m) {
  if (frame) frame->setTemplateMatrix(m);
}

// The order matters: the edit uses the stored matrix, and the reset afterwards keeps a second
// execution from applying it twice. The reset is announced, so handles and panel return to the
// identity too.
void QVYRffFuncCharAffineTransform::transformAndReset() {
  transform();
  setMatrix(QTransform());
}

void QVYRffFuncCharAffineTransform::transform() {
  const char* label = "matrix transformation";
  if (mode == ScaleMode) label = "scale";
  if (mode == RotateMode) label = "rotate";
  if (mode == AffineMode) label = "affine transformation";
  // The label is set around the one edit and cleared after it, so a later step does not inherit
  // it.
  setEditLabel(tr(label));
  executeEditOutline();
  setEditLabel(QString());
}

void QVYRffFuncCharAffineTransform::applyNow(const char* label, OneShot kind, double value) {
  setEditLabel(tr(label));
  // Widening the selection comes before the matrix, because the centre used for it is that of the
  // selection rectangle, which grows with the contours.
  clampSelectionMode(QVYROutlineSelection::Contours, QVYROutlineSelection::WholeGlyph);
  // Replaces whatever matrix was prepared by a drag or in a panel.
  setMatrix(kind == TurnBy ? rotationMatrix(value) : scalingMatrix(value, value));
  executeEditOutline();
  setEditLabel(QString());
}

// A positive angle turns from the x axis towards the y axis, which is to the left where y grows
// upward.
void QVYRffFuncCharAffineTransform::turnLeft() { applyNow(QT_TR_NOOP("turn left 30 degree"), TurnBy, 30.0); }
void QVYRffFuncCharAffineTransform::turnRight() { applyNow(QT_TR_NOOP("turn right 30 degree"), TurnBy, -30.0); }
void QVYRffFuncCharAffineTransform::stretch() { applyNow(QT_TR_NOOP("stretch to 125%"), ScaleBy, 1.25); }
// 0.8 is the inverse of 1.25, so shrinking after stretching returns to the former size, up to
// rounding.
void QVYRffFuncCharAffineTransform::shrink() { applyNow(QT_TR_NOOP("shrink to 80%"), ScaleBy, 0.8); }
