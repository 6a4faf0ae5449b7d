// Glyph outlines of the glyph editor: a copy of the points and metrics.
#include "outlinemodel/glyphoutline.h"

#include <QObject>

#include <algorithm>
#include <new>

#include "nodes/application.h"

QVYROutline::QVYROutline(Kind kind, int count, const float* x, const float* y, const int16_t* labels,
                         double advanceWidth, double leftSideBearing, double advanceHeight, double topSideBearing,
                         double unitsPerEm)
    : outlineKind(kind),
      advance(advanceWidth),
      lsb(leftSideBearing),
      advanceV(advanceHeight),
      tsb(topSideBearing),
      em(unitsPerEm) {
  // Point counts travel as 16-bit numbers.
  valid = count >= 0 && count < 0x8000 && (count == 0 || (x && y && labels));
  if (valid) {
    try {
      pointsX.assign(x, x + count);
      pointsY.assign(y, y + count);
      pointLabels.assign(labels, labels + count);
    } catch (const std::bad_alloc&) {
      valid = false;
    }
  }
  if (!valid) {
    pointsX.clear();
    pointsY.clear();
    pointLabels.clear();
    QVYRApplication::message(QObject::tr("[ERROR] QVYROutline constructor failed."), true);
  }
}

double QVYROutline::xMin() const {
  if (pointsX.empty()) return 0;
  return *std::min_element(pointsX.begin(), pointsX.end());
}

void QVYROutline::translate(double dx, double dy) {
  for (float& v : pointsX) v = float(v + dx);
  for (float& v : pointsY) v = float(v + dy);
}
