// Finding points and contours of an outline under the mouse, selections from
// clicks and rubber bands, and the device paths, selection marks and point
// markers the glyph painter draws. Font units reach the device only through
// the glyph's coordinate transform.
#include <QObject>
#include <QPainter>

#include <cmath>

#include "nodes/application.h"
#include "outline/kxbblob.h"
#include "outline/kxbedit.h"
#include "outlinemodel/chardisplay.h"
#include "outlinemodel/coordinatetransform.h"
#include "outlinemodel/glyphoutline.h"

namespace {

// Does not test the transform itself; contourPath checks isValid before it converts points.
QPointF deviceOf(const QVYRCoordinateTransform& t, double x, double y) {
  double X = 0, Y = 0;
  t.toDevice(x, y, &X, &Y);
  return QPointF(X, Y);
}

void hitWarning(const QString& text) { QVYRApplication::message(text, true); }

}  // namespace

// ---- hit tests and selections ---------------------------------------------------------------

int QVYROutline::nearestPoint(double x, double y, const QVYRCoordinateTransform& transform, double tolerance) const {
  // Distances are compared in font units: the tolerance and the mouse position are converted once,
  // instead of converting all points to the device. The result is -1 for an empty outline, an
  // invalid transform or no point within the tolerance.
  const int n = pointCount();
  if (n <= 0 || !transform.isValid()) return -1;
  double best = transform.squaredFontDistanceX(tolerance);
  double fx = 0, fy = 0;
  transform.toFont(x, y, &fx, &fy);
  const float* px = xCoordinates();
  const float* py = yCoordinates();
  int result = -1;
  for (int i = 0; i < n; ++i) {
    const double dx = fx - double(px[i]), dy = fy - double(py[i]);
    const double d = dx * dx + dy * dy;
    // best starts as the squared tolerance, so a point exactly on the limit still counts. Of
    // several points at the same distance the one with the highest index wins.
    if (d <= best) {
      best = d;
      result = i;
    }
  }
  return result;
}

void QVYROutline::selectPointAt(QPointF position, const QVYRCoordinateTransform& transform,
                                vyrselection<unsigned long>& out, double tolerance) const {
  // Clearing first means that a click that hits nothing leaves an empty selection.
  out.clear();
  int i = nearestPoint(position.x(), position.y(), transform, tolerance);
  if (i < 0) return;
  int first, last;
  // The two ends of a contour are selected together, whatever their coordinates, so that neither
  // is picked without the other. In a contour of points 0 to 11, a hit on 11 selects 0 and 11.
  if (contourRangeOfPoint(i, &first, &last) && (i == first || i == last)) {
    out.add(uint32_t(first));
    i = last;
  }
  out.add(uint32_t(i));
}

void QVYROutline::selectContourAt(QPointF position, const QVYRCoordinateTransform& transform,
                                  vyrselection<unsigned long>& out, double tolerance) const {
  out.clear();
  const int i = nearestPoint(position.x(), position.y(), transform, tolerance);
  int first, last;
  // first and last are set only by contourRangeOfPoint, so they may be read only after it has
  // succeeded.
  if (i >= 0 && contourRangeOfPoint(i, &first, &last)) out.addRange(uint32_t(first), uint32_t(last));
}

void QVYROutline::selectPointsInRect(const QRectF& rectangle, const QVYRCoordinateTransform& transform,
                                     vyrselection<unsigned long>& out, double tolerance) const {
  out.clear();
  const int n = pointCount();
  if (n <= 0) return;
  // The tolerance becomes a margin in font units, added on all four sides below.
  const double m = std::sqrt(transform.squaredFontDistanceX(tolerance));
  double ax = 0, ay = 0, bx = 0, by = 0;
  transform.toFont(rectangle.x(), rectangle.y(), &ax, &ay);
  transform.toFont(rectangle.x() + rectangle.width(), rectangle.y() + rectangle.height(), &bx, &by);
  // The corners can change places in the conversion, for instance where device y runs downwards,
  // or if the rubber band has a negative size. Taking the minimum and maximum puts them in order.
  const double left = std::min(ax, bx) - m, right = std::max(ax, bx) + m;
  const double bottom = std::min(ay, by) - m, top = std::max(ay, by) + m;
  // Written as negated comparisons so that NaN bounds are refused too. An empty rectangle with no
  // margin selects nothing.
  if (!(right > left) || !(top > bottom)) return;
  const float* px = xCoordinates();
  const float* py = yCoordinates();
  for (int i = 0; i < n; ++i)
    if (px[i] >= left && px[i] <= right && py[i] >= bottom && py[i] <= top) out.add(uint32_t(i));
}

// An empty rectangle is widened by the margin alone, so this takes all points in a square around
// the position, not just the nearest. With a margin of 4, a point 3 off on both axes is selected,
// though nearestPoint refuses it, as 18 is more than 16.
void QVYROutline::selectPointsNear(QPointF position, const QVYRCoordinateTransform& transform,
                                   vyrselection<unsigned long>& out, double tolerance) const {
  selectPointsInRect(QRectF(position, QSizeF(0, 0)), transform, out, tolerance);
}

void QVYROutline::selectionBounds(double* x0, double* x1, double* y0, double* y1) {
  double a = 0, b = 0, c = 0, d = 0;
  // The selection flags must be in the buffer before its box is asked for. Without a buffer, or if
  // setting them fails, the bounds come back as 0; output pointers may be null.
  if (buffer_ && kxb_set_selection(buffer_, selectedPointFlags(), KXB_SELECT_POINTS) == KXB_OK)
    kxb_selection_bbox(buffer_, &a, &b, &c, &d);
  if (x0) *x0 = a;
  if (x1) *x1 = b;
  if (y0) *y0 = c;
  if (y1) *y1 = d;
}

// ---- paths ----------------------------------------------------------------------------------

QPainterPath QVYROutline::contourPath(int contour, const QVYRCoordinateTransform& transform) const {
  QPainterPath path;
  int first, last;
  // The contour range and the arrays below belong to the bezier form of the outline, so these
  // indices must not be used with pointCount or xCoordinates.
  if (!transform.isValid() || !bezierContourRange(contour, &first, &last)) return path;
  const int16_t* l = bezierLabels();
  const float* px = bezierXCoordinates();
  const float* py = bezierYCoordinates();
  const int n = bezierPointCount();
  QPointF start, end, pending[2];
  // Counts the control points waiting in pending. A start, two controls and an anchor give moveTo,
  // two stored points and one cubicTo, after which c is 0 again.
  int c = 0;
  bool walked = false;
  const QString badSequence = QObject::tr("[WARNING] Invalid sequence of bezier points in glyph %1.").arg(charNumber());
  for (int i = first; i <= last && i < n; ++i) {
    walked = true;
    const QPointF p = deviceOf(transform, px[i], py[i]);
    switch (l[i]) {
      case KXB_START:
        path.moveTo(p);
        start = p;
        c = 0;
        break;
      case KXB_ANCHOR:
      case KXB_SOFT:
        if (c == 0) {
          path.lineTo(p);
          end = p;
        } else if (c == 2) {
          path.cubicTo(pending[0], pending[1], p);
          end = p;
          c = 0;
        } else {
          // A curve needs exactly two controls; an anchor after a single one is reported and adds
          // no segment.
          hitWarning(badSequence);
        }
        break;
      case KXB_CONTROL:
        if (c < 2)
          pending[c++] = p;
        else
          hitWarning(badSequence);
        break;
      default:
        hitWarning(QObject::tr("[WARNING] Invalid point type %1 in glyph %2.").arg(l[i]).arg(charNumber()));
        break;
    }
  }
  // Adds the closing line if the last segment did not end on the start point or controls are still
  // pending.
  if (walked && (c > 0 || end.x() != start.x() || end.y() != start.y())) path.lineTo(start);
  path.closeSubpath();
  return path;
}

// contourMask needs one entry per contour, with 0 leaving that contour out; null takes them all.
// The clip is applied to paths already transformed, so it must be in device units.
QPainterPath QVYROutline::painterPath(const QVYRCoordinateTransform& transform, const int* contourMask,
                                      const QRectF* clip) const {
  QPainterPath result;
  const int contours = contourCount();
  for (int i = 0; i < contours; ++i) {
    if (contourMask && !contourMask[i]) continue;
    QPainterPath part = contourPath(i, transform);
    if (clip) {
      QPainterPath box;
      box.addRect(*clip);
      part = part.isEmpty() || box.isEmpty() ? QPainterPath() : part.intersected(box);
    }
    result.addPath(part);
  }
  return result;
}

// ---- selection marks and point markers ------------------------------------------------------

void QVYROutline::paintSelection(QPainter* painter, const QVYRCoordinateTransform& transform) const {
  if (!painter || selection_.rangeCount() == 0) return;
  if (selection_.mode() == QVYROutlineSelection::Points) {
    const int n = pointCount();
    const float* px = xCoordinates();
    const float* py = yCoordinates();
    // Half the side of a mark: with a line width of 1 the squares are 4 by 4.
    const double s = 2 * transform.lineWidth();
    for (uint32_t r = 0; r < selection_.rangeCount(); ++r) {
      // Ranges may reach past the outline: 10 - 4294967295 with 12 points marks 10 and 11. The max
      // keeps a negative count from turning into a huge unsigned limit.
      for (uint64_t q = selection_.first(r); q <= selection_.last(r) && q < uint64_t(std::max(n, 0)); ++q) {
        const QPointF d = deviceOf(transform, px[q], py[q]);
        painter->drawRect(QRectF(d.x() - s, d.y() - s, 2 * s, 2 * s));
      }
    }
    return;
  }
  // The other modes work on whole contours, so this selection holds contour indices, not point
  // indices.
  const QVYROutlineSelection contours = selectedContours();
  const int count = contourCount();
  for (int i = 0; i < count; ++i)
    if (contours.contains(uint32_t(i))) painter->drawPath(contourPath(i, transform));
}

// Draws no markers; QVYRIkOutline has its own version below.
void QVYROutline::paintPoints(QPainter*, const QVYRCoordinateTransform&, const QVYRCharDisplaySettings*) const {}

namespace {
void markerCallback(void* user, int32_t contour, int32_t index, int16_t label, float x, float y, float t1x, float t1y,
                    float t2x, float t2y, float orientation) {
  QVYROutline::paintPointMarker(static_cast<QVYROutline::PaintContext*>(user), contour, index, label, x, y, t1x, t1y,
                                t2x, t2y, orientation);
}
}  // namespace

void QVYRIkOutline::paintPoints(QPainter* painter, const QVYRCoordinateTransform& transform,
                                const QVYRCharDisplaySettings* settings) const {
  // The context lives on this stack frame and reaches markerCallback as its user pointer, so it is
  // valid only during the walk.
  PaintContext context{painter, &transform, settings, float(transform.lineWidth())};
  const int status = kxb_walk_segments(buffer_, &context, markerCallback);
  if (status)
    hitWarning(QObject::tr("[ERROR] kxb_walk_segments() failed with error code %1.").arg(status));
}

int QVYROutline::paintPointMarker(PaintContext* context, int, int, int label, float x, float y, float inX, float inY,
                                  float outX, float outY, float orientation) {
  // The negated test also turns away a NaN line width.
  if (!context || !context->painter || !context->transform || !context->settings || !(context->lineWidth > 0))
    return 0;
  const QVYRCoordinateTransform& t = *context->transform;
  const double s = context->lineWidth;
  const QPointF p = deviceOf(t, x, y);
  // Vectors in the screen frame (right and up), drawn as device offsets.
  struct V {
    double x, y;
    V operator+(V o) const { return {x + o.x, y + o.y}; }
    V operator-(V o) const { return {x - o.x, y - o.y}; }
    V operator*(double k) const { return {x * k, y * k}; }
  };
  auto screen = [&](double a, double b) {
    V v{0, 0};
    t.screenDirection(a, b, &v.x, &v.y);
    return v;
  };
  // Screen vectors point up with positive y and device y runs down, hence the minus.
  auto device = [&](V v) { return QPointF(p.x() + v.x, p.y() - v.y); };
  const V tIn = screen(inX, inY), tOut = screen(outX, outY);
  double h = orientation;
  const V sh = screen(h, h);
  // When the diagonal comes out with components of opposite sign, as under a mirroring on one
  // axis, h changes sign to put the markers on the other side.
  if ((sh.x < 0 && sh.y > 0) || (sh.x > 0 && sh.y < 0)) h = -h;
  if (h < -1 || h > 1) h = 1;
  // Normals to the tangents, with h choosing the side: for h = 1 a tangent pointing up, (0, 1),
  // gives (1, 0), to the right.
  const V nIn = V{tIn.y, -tIn.x} * h, nOut = V{tOut.y, -tOut.x} * h;
  // Markers begin one line width away from the point, or 6 widths for an anchor.
  const V a = nIn * s;

  int colorIndex = -1;
  // Unknown labels return here, before the painter's pen is touched.
  switch (label) {
    case KXB_START: colorIndex = QVYRCharDisplaySettings::StartPointColor; break;
    case KXB_ANCHOR: colorIndex = QVYRCharDisplaySettings::AnchorPointColor; break;
    case KXB_CONTROL: colorIndex = QVYRCharDisplaySettings::ControlPointColor; break;
    case KXB_SOFT: colorIndex = QVYRCharDisplaySettings::SoftAnchorPointColor; break;
    default: return 0;
  }
  QPainter* painter = context->painter;
  // Changing a copy of the current pen keeps its width and style. The new colour stays on the
  // painter after the return.
  QPen pen = painter->pen();
  pen.setColor(context->settings->color(colorIndex));
  painter->setPen(pen);
  switch (label) {
    case KXB_START: {
      // A hook with a crossbar near its tip. With s = 1, h = 1 and both tangents (1, 0), it runs
      // from (0, -1) to (0, -6) and (7.5, -6), and the bar from (6.5, -5) to (6.5, -7).
      const V b = a + nIn * (5 * s);
      const V c = b + tOut * (7.5 * s);
      const V d = c - (tOut + nOut) * s;
      painter->drawLine(device(a), device(b));
      painter->drawLine(device(b), device(c));
      painter->drawLine(device(d), device(d + nOut * (2 * s)));
      break;
    }
    case KXB_ANCHOR:
      painter->drawLine(device(a + nIn * (5 * s)), device(a + nIn * (10 * s)));
      break;
    case KXB_CONTROL:
      painter->drawLine(device(a), device(a + nIn * (2 * s)));
      break;
    case KXB_SOFT:
      // Two strokes open into a V along the incoming tangent: in the same setting they run from
      // (0, -1) to (2, -6) and (-2, -6).
      painter->drawLine(device(a), device(a + nIn * (5 * s) + tIn * (2 * s)));
      painter->drawLine(device(a), device(a + nIn * (5 * s) - tIn * (2 * s)));
      break;
  }
  return 0;
}
