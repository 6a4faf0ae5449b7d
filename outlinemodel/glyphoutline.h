// The editable glyph outline: an outline buffer (kxb) with a point selection
// of its own, the rules that turn that selection into point and contour
// sets, a cubic copy of the outline for painting and hit tests (the bezier
// data), the clipboard and undo form (the outline blob) and the editing
// operations the glyph editor runs on it. Three kinds: quadratic TrueType
// splines, cubic Bezier curves and IK outlines.
//
// Point labels: 12 contour start, 13 anchor, 14 control point, 15 soft
// anchor; a contour is closed by repeating its first point as its last.
#pragma once

#include <QPointF>
#include <QTransform>

#include <cstdint>
#include <vector>

#include "outline/kxb.h"
#include "outlinemodel/selection.h"

class QVYRCoordinateTransform;

class QVYROutline {
 public:
  // One record per point for the caller's own use; zeroed when made.
  struct PointRecord {
    int32_t v[5] = {0, 0, 0, 0, 0};
  };

  virtual ~QVYROutline();
  QVYROutline(const QVYROutline&) = delete;
  QVYROutline& operator=(const QVYROutline&) = delete;

  // 0 base, 1 quadratic, 2 Bezier, 3 IK.
  virtual int outlineType() const { return 0; }
  virtual std::vector<PointRecord> newPointArray() const;
  // False when the constructor could not fill the buffer.
  virtual bool isValid() const { return constructed; }
  virtual void updateBezierData() {}
  // Drags one point to the device position (x, y).
  virtual void movePoint(int index, double x, double y, const QVYRCoordinateTransform& transform);
  virtual QVYROutline* clone() const = 0;

  // A new outline of the class of the buffer's kind (2 Bezier, 4 quadratic,
  // 1 IK) from its points and metrics; null for any other kind.
  static QVYROutline* fromKxb(kxb* source);
  // An outline read from an outline blob; null when it cannot be read.
  static QVYROutline* fromBlob(const unsigned char* blob, unsigned* length);

  // ---- accessors ----
  kxb* buffer() const { return buffer_; }
  int pointCount() const;
  int contourCount() const;
  int16_t* labels() const;
  float* xCoordinates() const;
  float* yCoordinates() const;
  int bezierPointCount() const;
  int16_t* bezierLabels() const;
  float* bezierXCoordinates() const;
  float* bezierYCoordinates() const;
  kxb* bezierData() const { return bezier; }
  int unitsPerEm() const;
  int charNumber() const;
  double advanceWidth() const;
  double leftSideBearing() const;
  double advanceHeight() const;
  double topSideBearing() const;
  double xMin() const;
  double xMax() const;
  double yMax() const;
  void boundingBox(double* xMin, double* xMax, double* yMin, double* yMax) const;
  QVYROutlineSelection& selection() { return selection_; }
  const QVYROutlineSelection& selection() const { return selection_; }
  const char* typeName() const;

  // ---- contour queries ----
  int contourOfPoint(int point) const;
  bool contourRange(int contour, int* first, int* last) const;
  bool bezierContourRange(int contour, int* first, int* last) const;
  bool contourRangeOfPoint(int point, int* first, int* last) const;
  bool contourInside(int a, int b) const;

  // ---- selection rules ----
  QVYROutlineSelection selectedContours() const;
  QVYROutlineSelection selectedPoints() const;
  // One 0/1 entry per contour or point; valid until the next call of the
  // same operation or a change of the counts (null for a count of 0).
  int* selectedContourFlags();
  int* selectedPointFlags();
  void setSelection(const QVYROutlineSelection& s);
  bool writeSelectionToBuffer(int kxbMode);
  void readSelectionFromBuffer();
  void setSelectionFromFlags(const int* flags, int kxbMode);

  // ---- the outline blob ----
  void serialize(unsigned char* out, unsigned* length) const;
  void deserialize(const unsigned char* blob, unsigned* length);
  bool acceptsType(const char* typeName) const;

  // ---- editing operations ----
  void translate(float dx, float dy);
  // Bit 0 of options: the fitting shift of the outline library.
  void shiftSelectedPoints(const QTransform& m, unsigned options);
  void removeSelected();
  void appendSelectedContours(const QVYROutline* other);
  bool insertPoint(QPointF p);
  bool changePointLabel(QPointF p);
  bool setMetrics(double advanceWidth, double leftSideBearing, double advanceHeight, double topSideBearing);
  bool setHMetrics(double advanceWidth, double leftSideBearing);
  void saveOrigin();
  void restoreOrigin();
  void recalculate();
  bool canHold(int n) const;
  bool canHoldAll() const { return canHold(pointCount()); }

  static const char* const typeNames[4];

 protected:
  QVYROutline(int count, const float* x, const float* y, const int16_t* labels, double advanceWidth,
              double leftSideBearing, double advanceHeight, double topSideBearing, int unitsPerEm, int kind);
  // The kind's bezier data rebuilt by a conversion to cubic form.
  void rebuildBezierData(int (*toBezier)(kxb*, int32_t), int32_t defaultEm, bool updateHeader);
  // Copies autohint flag and selection into a clone.
  void finishClone(QVYROutline* copy) const;

  kxb* buffer_ = nullptr;
  kxb* bezier = nullptr;

 private:
  struct BlobHeader {
    uint64_t a = 0, b = 0, total = UINT64_MAX;
  };
  static BlobHeader readHeader(const unsigned char* blob, unsigned length);
  // Point edits of the library that keep the origin: insert or relabel.
  bool editAtPoint(int (*edit)(kxb*, float, float), QPointF p, const char* failure);

  bool constructed = false;
  QVYROutlineSelection selection_;
  std::vector<int> contourFlags;
  std::vector<int> pointFlags;
};

class QVYRQSplineOutline : public QVYROutline {
 public:
  QVYRQSplineOutline(int count, const float* x, const float* y, const int16_t* labels, double advanceWidth,
                     double leftSideBearing, double advanceHeight, double topSideBearing, int unitsPerEm);
  int outlineType() const override { return 1; }
  void updateBezierData() override;
  QVYROutline* clone() const override { return copyAsQSpline(); }
  QVYRQSplineOutline* copyAsQSpline() const;
};

class QVYRBezierOutline : public QVYROutline {
 public:
  QVYRBezierOutline(int count, const float* x, const float* y, const int16_t* labels, double advanceWidth,
                    double leftSideBearing, double advanceHeight, double topSideBearing, int unitsPerEm);
  int outlineType() const override { return 2; }
  // Keeps cubic joins smooth: the opposite control point of a dragged one
  // stays on the line through the anchor, a soft anchor takes its handles.
  void movePoint(int index, double x, double y, const QVYRCoordinateTransform& transform) override;
  QVYROutline* clone() const override { return copyAsBezier(); }
  QVYRBezierOutline* copyAsBezier() const;
};

class QVYRIkOutline : public QVYROutline {
 public:
  QVYRIkOutline(int count, const float* x, const float* y, const int16_t* labels, double advanceWidth,
                double leftSideBearing, double advanceHeight, double topSideBearing, int unitsPerEm);
  int outlineType() const override { return 3; }
  std::vector<PointRecord> newPointArray() const override { return QVYROutline::newPointArray(); }
  void updateBezierData() override;
  QVYROutline* clone() const override { return copyAsIk(); }
  QVYRIkOutline* copyAsIk() const;
};
