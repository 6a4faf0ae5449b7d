// Painting of small hand-made outlines, recorded by a paint engine of our
// own: contour paths and their closing lines, bad point sequences, the
// selection marks and the point markers of IK outlines.
#include <gtest/gtest.h>

#include <QPainter>

#include <cmath>
#include <string>
#include <vector>

#include "outline/kxb.h"
#include "outlinemodel/chardisplay.h"
#include "outlinemodel/coordinatetransform.h"
#include "outlinemodel/glyphoutline.h"
#include "tests/outlinemodel/recordingdevice.h"

namespace outlinehit_test {
namespace {

struct Pt {
  float x, y;
  int16_t label;
};

template <class Outline>
Outline make(const std::vector<Pt>& points, int em = 1000) {
  std::vector<float> x, y;
  std::vector<int16_t> l;
  for (const Pt& p : points) {
    x.push_back(p.x);
    y.push_back(p.y);
    l.push_back(p.label);
  }
  return Outline(int(points.size()), x.data(), y.data(), l.data(), 1000, 0, 1000, 0, em);
}

// Half a device unit a font unit, y upwards on the screen.
QVYRCoordinateTransform halfScale() {
  QVYRCoordinateTransform t;
  t.setViewScale(0.5, -0.5);
  t.setViewOffset(100, 700);
  return t;
}

}  // namespace

TEST(OutlineContourPath, ClosesBackToTheStartOnlyWhenNeeded) {
  const QVYRCoordinateTransform t = halfScale();
  // Ends on its start point: moveTo, lineTo, one cubic, and nothing more.
  auto closed = make<QVYRBezierOutline>(
      {{0, 0, 12}, {100, 0, 13}, {150, 50, 14}, {50, 100, 14}, {0, 0, 13}});
  EXPECT_EQ(closed.contourPath(0, t).elementCount(), 1 + 1 + 3);
  // Ends on a control point: a line back to the start.
  auto open = make<QVYRBezierOutline>({{0, 0, 12}, {100, 0, 13}, {150, 50, 14}, {50, 100, 14}});
  const QPainterPath path = open.contourPath(0, t);
  ASSERT_EQ(path.elementCount(), 1 + 1 + 1);
  EXPECT_EQ(QPointF(path.elementAt(2)), QPointF(100, 700));
  // Nothing without a valid transform or contour.
  QVYRCoordinateTransform flat;
  flat.setUnitScale(0, 1);
  EXPECT_TRUE(closed.contourPath(0, flat).isEmpty());
  EXPECT_TRUE(closed.contourPath(1, t).isEmpty());
}

TEST(OutlineContourPath, SkipsBadSequencesWithAWarning) {
  auto bad = make<QVYRBezierOutline>({{0, 0, 12}, {50, 50, 14}, {100, 0, 13}, {100, 100, 14}, {90, 90, 14},
                                      {80, 80, 14}, {0, 100, 13}, {0, 0, 13}});
  testing::internal::CaptureStdout();
  const QPainterPath path = bad.contourPath(0, halfScale());
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("[WARNING] Invalid sequence of bezier points in glyph -1."), std::string::npos) << out;
  // Start, the third control point skipped, the anchor after one control
  // skipped, and the rest painted.
  EXPECT_EQ(path.elementAt(0).type, QPainterPath::MoveToElement);
  EXPECT_FALSE(path.isEmpty());
}

TEST(OutlineSelectionMarks, SquaresOnPointsAndWholeContours) {
  auto o = make<QVYRBezierOutline>({{0, 0, 12}, {100, 0, 13}, {100, 100, 13}, {0, 100, 13}, {0, 0, 13},
                                    {300, 0, 12}, {400, 0, 13}, {400, 100, 13}, {300, 0, 13}});
  quilltest::Device device;
  QPainter painter(&device);
  QVYRCoordinateTransform t = halfScale();
  t.setPainter(&painter);
  const double s = 2 * t.lineWidth();
  ASSERT_GT(s, 0);
  o.setSelection(QVYROutlineSelection(3, 5, QVYROutlineSelection::Points));
  o.paintSelection(&painter, t);
  ASSERT_EQ(device.engine.rects.size(), 3u);
  const QPointF centres[] = {{100, 650}, {100, 700}, {250, 700}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(device.engine.rects[i].center().x(), centres[i].x(), 1e-9);
    EXPECT_NEAR(device.engine.rects[i].center().y(), centres[i].y(), 1e-9);
    EXPECT_NEAR(device.engine.rects[i].width(), 2 * s, 1e-9);
  }
  // In contour mode one selected point paints its contour.
  o.setSelection(QVYROutlineSelection(6, 6, QVYROutlineSelection::Contours));
  o.paintSelection(&painter, t);
  ASSERT_EQ(device.engine.paths.size(), 1u);
  EXPECT_EQ(device.engine.paths[0].boundingRect(), o.contourPath(1, t).boundingRect());
  // Nothing without a painter or a selection.
  o.paintSelection(nullptr, t);
  o.setSelection(QVYROutlineSelection());
  o.paintSelection(&painter, t);
  EXPECT_EQ(device.engine.paths.size(), 1u);
  EXPECT_EQ(device.engine.rects.size(), 3u);
  t.setPainter(nullptr);
}

TEST(OutlinePointMarkers, OnePerPointOfAnIkOutlineInItsLabelsColour) {
  QVYRCharDisplaySettings settings;
  const QColor colours[4] = {Qt::red, Qt::green, Qt::blue, Qt::magenta};  // start, anchor, soft, control
  settings.setColor(QVYRCharDisplaySettings::StartPointColor, colours[0]);
  settings.setColor(QVYRCharDisplaySettings::AnchorPointColor, colours[1]);
  settings.setColor(QVYRCharDisplaySettings::SoftAnchorPointColor, colours[2]);
  settings.setColor(QVYRCharDisplaySettings::ControlPointColor, colours[3]);
  // A square of 1000 units, run counter-clockwise and then clockwise, with
  // one soft anchor and one curve point.
  const std::vector<Pt> ccw = {{0, 0, 12},       {1000, 0, 13}, {1000, 500, 15}, {1000, 1000, 13},
                               {500, 1000, 14}, {0, 1000, 13}, {0, 0, 13}};
  const std::vector<Pt> cw = {{0, 0, 12},       {0, 1000, 13}, {500, 1000, 14}, {1000, 1000, 13},
                              {1000, 500, 15}, {1000, 0, 13}, {0, 0, 13}};
  for (const auto* points : {&ccw, &cw}) {
    SCOPED_TRACE(points == &ccw ? "counter-clockwise" : "clockwise");
    auto o = make<QVYRIkOutline>(*points, 15000);
    quilltest::Device device;
    QPainter painter(&device);
    QVYRCoordinateTransform t = halfScale();
    t.setPainter(&painter);
    o.paintPoints(&painter, t, &settings);
    t.setPainter(nullptr);
    int count[4] = {0, 0, 0, 0}, inside = 0;
    const QRectF square(QPointF(100, 200), QPointF(600, 700));
    for (const auto& l : device.engine.lines) {
      int k = 0;
      while (k < 4 && l.color != colours[k]) ++k;
      ASSERT_LT(k, 4);
      ++count[k];
      // Anchor and control marks stand off the contour, outside the square;
      // the walker turns the closing point's mark the other way.
      if ((k == 1 || k == 3) && square.contains(l.line.center())) {
        ++inside;
        EXPECT_LT(QLineF(l.line.center(), QPointF(100, 700)).length(), 10);
      }
    }
    EXPECT_EQ(inside, 1);
    // Start flag: three lines; anchors (three and the closing point) one
    // each; the soft anchor two; the curve point one.
    EXPECT_EQ(count[0], 3);
    EXPECT_EQ(count[1], 4);
    EXPECT_EQ(count[2], 2);
    EXPECT_EQ(count[3], 1);
  }
  // Other kinds paint no markers there.
  auto cubic = make<QVYRBezierOutline>(ccw);
  quilltest::Device device;
  QPainter painter(&device);
  QVYRCoordinateTransform t = halfScale();
  t.setPainter(&painter);
  cubic.paintPoints(&painter, t, &settings);
  t.setPainter(nullptr);
  EXPECT_TRUE(device.engine.lines.empty());
}

TEST(OutlinePointMarkers, ShapesAndGuards) {
  QVYRCharDisplaySettings settings;
  quilltest::Device device;
  QPainter painter(&device);
  QVYRCoordinateTransform t;  // identity: font y runs down the device
  QVYROutline::PaintContext context{&painter, &t, &settings, 1.0f};
  // A control point on a contour running right: one line of 2 s from s off the point.
  QVYROutline::paintPointMarker(&context, 0, 0, 14, 10, 10, 1, 0, 1, 0, 1);
  ASSERT_EQ(device.engine.lines.size(), 1u);
  EXPECT_NEAR(device.engine.lines[0].line.length(), 2.0, 1e-9);
  EXPECT_NEAR(std::abs(device.engine.lines[0].line.p1().y() - 10), 1.0, 1e-9);
  EXPECT_EQ(device.engine.lines[0].color, settings.color(QVYRCharDisplaySettings::ControlPointColor));
  // The flag of a start point: stem 5 s, bar 7.5 s along the way out, barb 2 s.
  QVYROutline::paintPointMarker(&context, 0, 0, 12, 10, 10, 1, 0, 1, 0, 1);
  ASSERT_EQ(device.engine.lines.size(), 4u);
  EXPECT_NEAR(device.engine.lines[1].line.length(), 5.0, 1e-9);
  EXPECT_NEAR(device.engine.lines[2].line.length(), 7.5, 1e-9);
  EXPECT_NEAR(device.engine.lines[3].line.length(), 2.0, 1e-9);
  EXPECT_NEAR(device.engine.lines[2].line.dx(), 7.5, 1e-9);
  // Orientation -1 turns the marks to the other side.
  QVYROutline::paintPointMarker(&context, 0, 0, 14, 10, 10, 1, 0, 1, 0, -1);
  EXPECT_NEAR(device.engine.lines[4].line.p1().y() - 10, -(device.engine.lines[0].line.p1().y() - 10), 1e-9);
  // Unknown labels, no settings or no line width: nothing.
  QVYROutline::paintPointMarker(&context, 0, 0, 7, 10, 10, 1, 0, 1, 0, 1);
  QVYROutline::PaintContext noSettings{&painter, &t, nullptr, 1.0f};
  QVYROutline::paintPointMarker(&noSettings, 0, 0, 13, 10, 10, 1, 0, 1, 0, 1);
  QVYROutline::PaintContext thin{&painter, &t, &settings, 0.0f};
  EXPECT_EQ(QVYROutline::paintPointMarker(&thin, 0, 0, 13, 10, 10, 1, 0, 1, 0, 1), 0);
  EXPECT_EQ(device.engine.lines.size(), 5u);
}

}  // namespace outlinehit_test
