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

#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QTransform>

#include <cstdint>
#include <vector>

#include "outline/kxb.h"
#include "outlinemodel/indexranges.h"

class QPainter;
class QVYRCharDisplaySettings;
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
  // Bits of the move options of shiftSelectedPoints.
  enum MoveOption : unsigned {
    // A pure translation keeps the curves through the moved points smooth
    // (the fitting shift of the outline library).
    ShiftSmooth = 0x1,
  };
  void shiftSelectedPoints(const QTransform& m, unsigned options);
  void removeSelected();
  // Whether the contours were appended (a conversion or the append failed
  // with its message otherwise).
  bool appendSelectedContours(const QVYROutline* other);
  bool insertPoint(QPointF p);
  bool changePointLabel(QPointF p);
  bool setMetrics(double advanceWidth, double leftSideBearing, double advanceHeight, double topSideBearing);
  bool setHMetrics(double advanceWidth, double leftSideBearing);
  void saveOrigin();
  void restoreOrigin();
  void recalculate();
  bool canHold(int n) const;
  bool canHoldAll() const { return canHold(pointCount()); }

  // ---- hit testing and painting (device coordinates through the transform) ----
  // What the point-marker painter draws with.
  struct PaintContext {
    QPainter* painter = nullptr;
    const QVYRCoordinateTransform* transform = nullptr;
    const QVYRCharDisplaySettings* settings = nullptr;
    float lineWidth = 0;
  };
  // The point within tolerance device units of (x, y), nearest first and
  // the higher index among equals; -1 for none.
  int nearestPoint(double x, double y, const QVYRCoordinateTransform& transform, double tolerance) const;
  // Each clears out first. Picking an end of a closed contour selects both
  // its first point and its closing repetition.
  void selectPointAt(QPointF position, const QVYRCoordinateTransform& transform, vyrselection<unsigned long>& out,
                     double tolerance) const;
  void selectContourAt(QPointF position, const QVYRCoordinateTransform& transform, vyrselection<unsigned long>& out,
                       double tolerance) const;
  // The points inside the rectangle grown by the tolerance, edges included.
  void selectPointsInRect(const QRectF& rectangle, const QVYRCoordinateTransform& transform,
                          vyrselection<unsigned long>& out, double tolerance) const;
  void selectPointsNear(QPointF position, const QVYRCoordinateTransform& transform,
                        vyrselection<unsigned long>& out, double tolerance) const;
  // Box of the selected points in font units (all 0 without any); the
  // buffer keeps the point flags afterwards.
  void selectionBounds(double* xMin, double* xMax, double* yMin, double* yMax);
  // One closed device subpath of a contour of the bezier data.
  QPainterPath contourPath(int contour, const QVYRCoordinateTransform& transform) const;
  // The contours whose mask entry is not 0 (all without mask), each cut to
  // clip when one is given; the caller picks the fill rule.
  QPainterPath painterPath(const QVYRCoordinateTransform& transform, const int* contourMask = nullptr,
                           const QRectF* clip = nullptr) const;
  // Squares on selected points (point mode), else the selected contours.
  virtual void paintSelection(QPainter* painter, const QVYRCoordinateTransform& transform) const;
  // Point markers; only IK outlines draw them.
  virtual void paintPoints(QPainter* painter, const QVYRCoordinateTransform& transform,
                           const QVYRCharDisplaySettings* settings) const;
  // One marker by label (12 start flag, 13 anchor, 14 control, 15 soft
  // anchor) turned to the side orientation chooses; always 0.
  static int paintPointMarker(PaintContext* context, int contour, int point, int label, float x, float y, float inX,
                              float inY, float outX, float outY, float orientation);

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
  void paintPoints(QPainter* painter, const QVYRCoordinateTransform& transform,
                   const QVYRCharDisplaySettings* settings) const override;
};
