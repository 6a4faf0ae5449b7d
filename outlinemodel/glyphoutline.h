// A glyph outline as the glyph editor holds it: points with their labels
// (12 contour start, 13 on-curve, 14 off-curve, 15 smooth), the glyph's
// metrics, its units per em and the flags word of its outline buffer.
// Cubic (CFF) and quadratic (TrueType) outlines differ only in kind here.
#pragma once

#include <cstdint>
#include <vector>

#include "outline/kxb.h"

class QVYROutline {
 public:
  enum Kind { Bezier, QSpline };

  virtual ~QVYROutline() = default;
  QVYROutline(const QVYROutline&) = delete;
  QVYROutline& operator=(const QVYROutline&) = delete;

  Kind kind() const { return outlineKind; }
  // Null when the outline could not be set up.
  kxb* buffer() { return valid ? buffer_.get() : nullptr; }
  const kxb* buffer() const { return valid ? buffer_.get() : nullptr; }

  int count() const { return int(pointLabels.size()); }
  const float* x() const { return pointsX.data(); }
  const float* y() const { return pointsY.data(); }
  const int16_t* labels() const { return pointLabels.data(); }

  // The smallest x of the points (0 without points).
  double xMin() const;
  // Moves every point; nothing without points.
  void translate(double dx, double dy);

  double leftSideBearing() const { return lsb; }
  double advanceWidth() const { return advance; }
  double topSideBearing() const { return tsb; }
  double advanceHeight() const { return advanceV; }
  double unitsPerEm() const { return em; }

 protected:
  QVYROutline(Kind kind, int count, const float* x, const float* y, const int16_t* labels, double advanceWidth,
              double leftSideBearing, double advanceHeight, double topSideBearing, double unitsPerEm);

 private:
  Kind outlineKind;
  bool valid = false;
  KxbPtr buffer_;
  std::vector<float> pointsX, pointsY;
  std::vector<int16_t> pointLabels;
  double advance, lsb, advanceV, tsb, em;
};

class QVYRBezierOutline : public QVYROutline {
 public:
  QVYRBezierOutline(int count, const float* x, const float* y, const int16_t* labels, double advanceWidth,
                    double leftSideBearing, double advanceHeight, double topSideBearing, double unitsPerEm)
      : QVYROutline(Bezier, count, x, y, labels, advanceWidth, leftSideBearing, advanceHeight, topSideBearing,
                    unitsPerEm) {}
};

class QVYRQSplineOutline : public QVYROutline {
 public:
  QVYRQSplineOutline(int count, const float* x, const float* y, const int16_t* labels, double advanceWidth,
                     double leftSideBearing, double advanceHeight, double topSideBearing, double unitsPerEm)
      : QVYROutline(QSpline, count, x, y, labels, advanceWidth, leftSideBearing, advanceHeight, topSideBearing,
                    unitsPerEm) {}
};
