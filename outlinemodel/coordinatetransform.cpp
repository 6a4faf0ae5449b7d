// The two-stage coordinate transform of a glyph on a painter, its device
// metrics and text drawn at device size.
#include "outlinemodel/coordinatetransform.h"

#include <QLineF>
#include <QPaintDevice>
#include <QPainter>

#include <cmath>
#include <limits>

QVYRCoordinateTransform::QVYRCoordinateTransform() { updateDirections(); }

void QVYRCoordinateTransform::updateDirections() {
  // A zero product counts as the positive direction. For y the test is reversed, because device y
  // grows downwards: with both scales positive, font y runs down the screen and yDir is -1, which
  // is also the start value.
  xDir = sx * ux < 0 ? -1.0 : 1.0;
  yDir = sy * uy > 0 ? -1.0 : 1.0;
}

void QVYRCoordinateTransform::setViewScale(double x, double y) {
  sx = x;
  sy = y;
  updateDirections();
}

void QVYRCoordinateTransform::setViewOffset(double x, double y) {
  ox = x;
  oy = y;
}

void QVYRCoordinateTransform::setUnitScale(double x, double y) {
  ux = x;
  uy = y;
  updateDirections();
}

void QVYRCoordinateTransform::setUnitOffset(double x, double y) {
  vx = x;
  vy = y;
}

bool QVYRCoordinateTransform::isValid() const { return sx != 0 && sy != 0 && ux != 0 && uy != 0; }

void QVYRCoordinateTransform::setPainter(QPainter* p) {
  // The metrics are taken once, here. The setters of the view scale do not refresh them, and the
  // line width depends on sy, so the scale has to be set before the painter is attached.
  attached = p;
  updateDeviceMetrics();
}

void QVYRCoordinateTransform::updateDeviceMetrics() {
  QPaintDevice* device = attached ? attached->device() : nullptr;
  if (!device) {
    pixelW = pixelH = mmW = mmH = pointW = pointH = thinLine = 0;
    unscale = QTransform();
    return;
  }

  // The world matrix against the painter's matrix after a reset. Qt's reset
  // also drops the window and viewport, so those are put back with it.
  const QTransform world = attached->worldTransform();
  // Both switches are read before the reset and put back after the values they belong to.
  // setWindow and setViewport turn the view transformation on, and setWorldTransform turns the
  // world matrix on, so restoring a switch earlier would lose a state of off.
  const bool worldEnabled = attached->worldMatrixEnabled();
  const bool viewEnabled = attached->viewTransformEnabled();
  const QRect window = attached->window(), viewport = attached->viewport();
  attached->resetTransform();
  const QTransform base = attached->worldTransform();
  attached->setWindow(window);
  attached->setViewport(viewport);
  attached->setViewTransformEnabled(viewEnabled);
  attached->setWorldTransform(world);
  attached->setWorldMatrixEnabled(worldEnabled);

  // Only the linear part is kept, since the text functions set the position themselves. A world
  // matrix that scales by 2 gives an unscaling of 0.5.
  const QTransform inverse = (world * base.inverted()).inverted();
  unscale = QTransform(inverse.m11(), inverse.m12(), inverse.m21(), inverse.m22(), 0, 0);

  // One step of a pixel is mapped back through the world matrix and its length taken, which also
  // holds under rotation. At a world scale of 2 a pixel is 0.5 logical units wide.
  const QTransform toDeviceUnits = world.inverted();
  pixelW = toDeviceUnits.map(QLineF(0, 0, 1, 0)).length();
  pixelH = toDeviceUnits.map(QLineF(0, 0, 0, 1)).length();

  const int dpiX = device->logicalDpiX(), dpiY = device->logicalDpiY();
  // These are logical units per millimetre and per point. At 96 dpi and a pixel width of 1, mmW is
  // 96 / 25.4 = 3.78 and pointW is 25.4 * 3.78 / 72 = 1.33.
  if (dpiX > 0) mmW = dpiX * pixelW / 25.4;
  if (dpiY > 0) mmH = dpiY * pixelH / 25.4;
  pointW = 25.4 * mmW / 72;
  pointH = 25.4 * mmH / 72;

  // One em is |sy| logical units high, here turned into points. The line is half a point wide up
  // to an em of 80 points and two points from 800 on; an em of 440 points, halfway, gives 1.25
  // points.
  const double emPoints = pointH != 0 ? std::fabs(sy) / pointH : 0;
  thinLine = interpolate(80, 800, 0.5 * pointH, 2 * pointH, emPoints);
}

void QVYRCoordinateTransform::toDevice(double x, double y, double* X, double* Y) const {
  // The offset is added before the division, so it is in font units. With ux 1000, vx 0, sx 200
  // and ox 10, x = 500 gives u = 0.5 and X = 110. A zero unit scale sends every point to the view
  // offset.
  const double u = ux != 0 ? (x + vx) / ux : 0;
  const double v = uy != 0 ? (y + vy) / uy : 0;
  viewToDevice(u, v, X, Y);
}

void QVYRCoordinateTransform::toFont(double X, double Y, double* x, double* y) const {
  double u, v;
  deviceToView(X, Y, &u, &v);
  // The steps of toDevice undone in reverse order. A zero view scale gives u = 0, and so -vx.
  if (x) *x = u * ux - vx;
  if (y) *y = v * uy - vy;
}

void QVYRCoordinateTransform::viewToDevice(double u, double v, double* X, double* Y) const {
  if (X) *X = sx * u + ox;
  if (Y) *Y = sy * v + oy;
}

void QVYRCoordinateTransform::deviceToView(double X, double Y, double* u, double* v) const {
  if (u) *u = sx != 0 ? (X - ox) / sx : 0;
  if (v) *v = sy != 0 ? (Y - oy) / sy : 0;
}

void QVYRCoordinateTransform::toDeviceDistanceX(double d, double* D) const {
  // Distances leave out both offsets but keep the sign, so a mirrored axis gives a negative
  // result.
  if (D) *D = ux != 0 ? sx * d / ux : 0;
}

void QVYRCoordinateTransform::toDeviceDistanceY(double d, double* D) const {
  if (D) *D = uy != 0 ? sy * d / uy : 0;
}

void QVYRCoordinateTransform::toFontDistanceX(double D, double* d) const {
  if (d) *d = (sx != 0 ? D / sx : 0) * ux;
}

double QVYRCoordinateTransform::squaredFontDistanceX(double D) const {
  double d;
  toFontDistanceX(D, &d);
  return d * d;
}

void QVYRCoordinateTransform::viewToDeviceDistanceX(double d, double* D) const {
  if (D) *D = sx * d;
}

void QVYRCoordinateTransform::viewToDeviceDistanceY(double d, double* D) const {
  if (D) *D = sy * d;
}

void QVYRCoordinateTransform::deviceToViewDistanceX(double D, double* d) const {
  if (d) *d = sx != 0 ? D / sx : 0;
}

void QVYRCoordinateTransform::deviceToViewDistanceY(double D, double* d) const {
  if (d) *d = sy != 0 ? D / sy : 0;
}

void QVYRCoordinateTransform::screenDirection(double a, double b, double* da, double* db) const {
  if (da) *da = a * xDir;
  if (db) *db = b * yDir;
}

QTransform QVYRCoordinateTransform::toFontMatrix(const QTransform& m, bool* ok) const {
  if (!isValid()) {
    if (ok) *ok = false;
    return QTransform();
  }
  // Font units to the device, m there, and back (row vectors: F, then m, then F^-1).
  const QTransform fontToDevice(sx / ux, 0, 0, sy / uy, vx * sx / ux + ox, vy * sy / uy + oy);
  if (ok) *ok = true;
  return fontToDevice * m * fontToDevice.inverted();
}

void QVYRCoordinateTransform::drawTextAt(const QPointF& p, const QString& text) const {
  if (!attached) return;
  if (unscale.isIdentity()) {
    attached->drawText(p, text);
    return;
  }
  attached->save();
  // The origin moves to p while the world scale still applies, and only then is the scale
  // cancelled. The other way round, p itself would be taken in unscaled units and the text would
  // land elsewhere.
  attached->translate(p);
  attached->setWorldTransform(unscale, true);
  attached->drawText(QPointF(0, 0), text);
  attached->restore();
}

void QVYRCoordinateTransform::drawTextIn(const QRectF& r, int flags, const QString& text) const {
  if (!attached) return;
  if (unscale.isIdentity()) {
    attached->drawText(r, flags, text);
    return;
  }
  attached->save();
  attached->setWorldTransform(unscale, true);
  // The unscaling now acts on the rectangle too, so it is mapped by the inverse first to cover the
  // same place. At a world scale of 2, a width of 10 is passed as 20.
  attached->drawText(unscale.inverted().mapRect(r).normalized(), flags, text);
  attached->restore();
}

int QVYRCoordinateTransform::roundToInt(double v) {
  return static_cast<int>(v >= 0 ? std::trunc(v + 0.5) : std::trunc(v - 0.5));
}

double QVYRCoordinateTransform::interpolate(double x0, double x1, double y0, double y1, double x) {
  if (x <= x0) return y0;
  if (x >= x1) return y1;
  // With x0 equal to x1 one of the two tests above has already returned for any number, so the
  // divisor is not zero here.
  return ((y1 - y0) * x + (y0 * x1 - y1 * x0)) / (x1 - x0);
}

QRectF QVYRCoordinateTransform::validRect(const QRectF& r) {
  QRectF n = r.normalized();
  if (!n.isValid()) {
    const double tiny = std::numeric_limits<double>::min();
    if (n.width() == 0) n.setWidth(tiny);
    if (n.height() == 0) n.setHeight(tiny);
  }
  return n;
}
