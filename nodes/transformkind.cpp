// Matrix classification and polygon orientation.
#include "nodes/transformkind.h"

#include <cmath>

// Tests a transform's coefficients for simple cases and returns their parameters through pointers
// that must not be null, as they are written on failure too; isClockwise separately sums cross
// products along a polygon's edges.
bool isScaleTranslation(const QTransform& m, double* sx, double* sy, double* dx, double* dy) {
  const bool yes = m.m12() == 0.0 && m.m21() == 0.0;
  *sx = yes ? m.m11() : 1.0;
  *sy = yes ? m.m22() : 1.0;
  *dx = yes ? m.dx() : 0.0;
  *dy = yes ? m.dy() : 0.0;
  return yes;
}

bool isTranslation(const QTransform& m, double* dx, double* dy) {
  double sx, sy;
  if (isScaleTranslation(m, &sx, &sy, dx, dy) && std::fabs(sx - 1.0) <= 1e-08 && std::fabs(sy - 1.0) <= 1e-08)
    return true;
  *dx = *dy = 0.0;
  return false;
}

bool isRotation(const QTransform& m, double* angle, double* cx, double* cy) {
  *angle = *cx = *cy = 0.0;
  const double eps = 1e-05;
  if (!(std::fabs(m.m12() + m.m21()) < eps && std::fabs(m.m11() - m.m22()) < eps &&
        std::fabs(std::sqrt(m.m11() * m.m11() + m.m21() * m.m21()) - 1.0) < eps))
    return false;
  *angle = std::atan2(m.m12(), m.m11());
  const double s = std::sin(*angle), c = std::cos(*angle);
  // Solves for the point that the transform leaves in place. A quarter turn with dx 2 and dy 0 has
  // s = 1 and c = 0, giving the centre (1, 1). Near angle 0 the divisor would vanish.
  if (std::fabs(1.0 - c) >= eps) {
    *cx = (m.dx() - m.dy() * s / (1.0 - c)) / 2.0;
    *cy = (m.dy() + m.dx() * s / (1.0 - c)) / 2.0;
  }
  return true;
}

int isClockwise(const QPolygon& polygon) {
  // Each term needs 64 bits and their sum more: 128 bits cannot wrap for
  // any polygon that fits in memory.
  __int128 sum = 0;
  const qsizetype n = polygon.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QPoint& a = polygon.at(i);
    const QPoint& b = polygon.at(i + 1 == n ? 0 : i + 1);
    sum += __int128(qint64(a.x()) * b.y()) - __int128(qint64(b.x()) * a.y());
  }
  // The triangle (0,0), (0,1), (1,0) sums to -1 and gives 1.
  return sum < 0 ? 1 : 0;
}
