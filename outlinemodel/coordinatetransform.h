// The mapping of glyph coordinates in font units to a painter's coordinates
// and back: a unit stage (font units to view units, one em = 1) and a view
// stage (view units to the painter's logical, "device", coordinates). While
// a painter is attached it also knows the device's pixel, millimetre and
// point sizes and a line width that grows with the em on the device.
#pragma once

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QTransform>

class QPainter;

class QVYRCoordinateTransform {
 public:
  QVYRCoordinateTransform();

  void setViewScale(double sx, double sy);
  void setViewOffset(double ox, double oy);
  void setUnitScale(double ux, double uy);
  void setUnitOffset(double vx, double vy);
  // Attaches (or with null detaches) a painter and takes its device metrics.
  // The painter's world matrix and the view scale must stay as they are
  // while it is attached.
  void setPainter(QPainter* painter);
  QPainter* painter() const { return attached; }
  // All four scales non-zero: the mappings can be inverted.
  bool isValid() const;

  double viewScaleX() const { return sx; }
  double viewScaleY() const { return sy; }
  double viewOffsetX() const { return ox; }
  double viewOffsetY() const { return oy; }
  double unitScaleX() const { return ux; }
  double unitScaleY() const { return uy; }
  double unitOffsetX() const { return vx; }
  double unitOffsetY() const { return vy; }
  // +1 when font x runs right on the device, -1 when it runs left.
  double xDirection() const { return xDir; }
  // +1 when font y runs up the screen (device y growing downwards), else -1.
  double yDirection() const { return yDir; }

  // Output pointers may be null; only the others are written.
  void toDevice(double x, double y, double* X, double* Y) const;
  void toFont(double X, double Y, double* x, double* y) const;
  void viewToDevice(double u, double v, double* X, double* Y) const;
  void deviceToView(double X, double Y, double* u, double* v) const;
  void toDeviceDistanceX(double d, double* D) const;
  void toDeviceDistanceY(double d, double* D) const;
  void toFontDistanceX(double D, double* d) const;
  double squaredFontDistanceX(double D) const;
  void viewToDeviceDistanceX(double d, double* D) const;
  void viewToDeviceDistanceY(double d, double* D) const;
  void deviceToViewDistanceX(double D, double* d) const;
  void deviceToViewDistanceY(double D, double* d) const;
  // Offsets meant as right and up on the screen, as device offsets.
  void screenDirection(double a, double b, double* da, double* db) const;
  // The device transformation m expressed in font units; the identity and
  // ok false when a scale is 0.
  QTransform toFontMatrix(const QTransform& m, bool* ok = nullptr) const;

  // Device metrics of the attached painter; all 0 without one.
  double pixelWidth() const { return pixelW; }
  double pixelHeight() const { return pixelH; }
  double mmWidth() const { return mmW; }
  double mmHeight() const { return mmH; }
  double pointWidth() const { return pointW; }
  double pointHeight() const { return pointH; }
  double pointsPerPixel() const { return pointH != 0.0 ? pixelH / pointH : 0.0; }
  double lineWidth() const { return thinLine; }
  // The linear part of the inverse of the painter's world matrix.
  const QTransform& unscaling() const { return unscale; }

  // Text at device point p (or into device rectangle r with Qt alignment and
  // text flags) in the size the painter's font has on the device, however
  // the world matrix scales. Nothing without a painter.
  void drawTextAt(const QPointF& p, const QString& text) const;
  void drawTextIn(const QRectF& r, int flags, const QString& text) const;

  // Half away from zero.
  static int roundToInt(double v);
  // y0 up to x0, y1 from x1, linear between.
  static double interpolate(double x0, double x1, double y0, double y1, double x);
  // Normalized, with a zero width or height made the smallest positive
  // double, so that uniting it with other rectangles counts it.
  static QRectF validRect(const QRectF& r);

 private:
  void updateDirections();
  void updateDeviceMetrics();

  double sx = 1, sy = 1;
  double ox = 0, oy = 0;
  double ux = 1, uy = 1;
  double vx = 0, vy = 0;
  double xDir = 1, yDir = -1;
  double pixelW = 0, pixelH = 0;
  double mmW = 0, mmH = 0;
  double pointW = 0, pointH = 0;
  double thinLine = 0;
  QTransform unscale;
  QPainter* attached = nullptr;
};
