// The coordinate transform: both stages and their inverses, zero scales,
// directions, rounding and interpolation, device metrics of painters on
// images of 96 and 600 dpi (and of device-pixel ratio 2), text at device
// size under a zoomed world matrix, and device matrices in font units.
#include <gtest/gtest.h>

#include <QFont>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "nodes/transformkind.h"
#include "outlinemodel/coordinatetransform.h"
#include "tests/nodes/apptesting.h"

namespace coordinatetransform_test {

namespace {

using T = QVYRCoordinateTransform;

// An image whose logical resolution is dpi, through its dots per metre.
QImage imageAt(int dpi, int size = 200, double ratio = 1) {
  // The pixel count grows with the ratio so that the logical size stays the same: size 100 at
  // ratio 2 is 200 pixels across but still 100 units for a painter.
  QImage image(int(size * ratio), int(size * ratio), QImage::Format_ARGB32_Premultiplied);
  // QImage holds whole dots per metre, so the resolution is rounded: 96 / 0.0254 is 3779.5, stored
  // as 3780, which is 96.01 dpi and reads back as 96.
  image.setDotsPerMeterX(qRound(dpi / 0.0254));
  image.setDotsPerMeterY(qRound(dpi / 0.0254));
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::white);
  return image;
}

TEST(CoordinateTransform, StagesAndInverses) {
  T t;
  double X = 0, Y = 0, x = 0, y = 0;
  // A new transform maps points to themselves. Device y runs down the screen, so its positive y
  // scale gives a y direction of -1.
  t.toDevice(12, -7, &X, &Y);
  EXPECT_EQ(X, 12);
  EXPECT_EQ(Y, -7);
  EXPECT_EQ(t.xDirection(), 1);
  EXPECT_EQ(t.yDirection(), -1);
  EXPECT_TRUE(t.isValid());
  // The metrics come from a painter and are 0 until one is attached.
  EXPECT_EQ(t.lineWidth(), 0);
  EXPECT_EQ(t.pixelWidth(), 0);
  EXPECT_EQ(t.pointsPerPixel(), 0);

  // Font units pass through the unit stage first, offset added and then divided by the unit scale,
  // and the view stage multiplies and shifts the result. The negative y scale makes font y run up
  // the screen.
  t.setViewScale(100, -100);
  t.setViewOffset(10, 110);
  t.setUnitScale(1000, 1000);
  t.setUnitOffset(250, 0);
  EXPECT_EQ(t.yDirection(), 1);
  EXPECT_EQ(t.xDirection(), 1);
  struct Case {
    double x, y, X, Y;
  };
  // For the first row, x is (0 + 250) / 1000 = 0.25, then 0.25 * 100 + 10 = 35; y is 0 * -100 +
  // 110 = 110. toFont has to undo both stages in reverse order.
  for (const Case& c : std::vector<Case>{{0, 0, 35, 110}, {750, 1000, 110, 10}, {-250, 500, 10, 60}}) {
    t.toDevice(c.x, c.y, &X, &Y);
    EXPECT_DOUBLE_EQ(X, c.X);
    EXPECT_DOUBLE_EQ(Y, c.Y);
    t.toFont(c.X, c.Y, &x, &y);
    EXPECT_NEAR(x, c.x, 1e-9);
    EXPECT_NEAR(y, c.y, 1e-9);
  }
  // Null outputs are skipped.
  t.toDevice(0, 0, nullptr, &Y);
  EXPECT_DOUBLE_EQ(Y, 110);
  t.toFont(35, 110, &x, nullptr);
  EXPECT_NEAR(x, 0, 1e-12);

  double d = 0;
  // Distances leave out the offsets but keep the sign of the scale: 500 / 1000 * 100 is 50 across,
  // and -50 in y.
  t.toDeviceDistanceX(500, &d);
  EXPECT_DOUBLE_EQ(d, 50);
  t.toDeviceDistanceY(500, &d);
  EXPECT_DOUBLE_EQ(d, -50);
  t.toFontDistanceX(50, &d);
  EXPECT_DOUBLE_EQ(d, 500);
  // The argument is a device distance: -5 / 100 * 1000 is -50 font units, squared 2500.
  EXPECT_DOUBLE_EQ(t.squaredFontDistanceX(-5), 2500);
  // The view distances skip the unit stage: 0.5 * -100 is -50, and back in x 25 / 100 is 0.25.
  t.viewToDeviceDistanceY(0.5, &d);
  EXPECT_DOUBLE_EQ(d, -50);
  t.deviceToViewDistanceX(25, &d);
  EXPECT_DOUBLE_EQ(d, 0.25);
  // The vector takes the signs of the two directions and not the size of the scales, so it is
  // unchanged here and negated on both axes once the view scale is (-2, 2).
  t.screenDirection(3, 4, &X, &Y);
  EXPECT_EQ(X, 3);
  EXPECT_EQ(Y, 4);

  // A mirrored font x and y running down the screen.
  t.setViewScale(-2, 2);
  EXPECT_EQ(t.xDirection(), -1);
  EXPECT_EQ(t.yDirection(), -1);
  t.screenDirection(3, 4, &X, &Y);
  EXPECT_EQ(X, -3);
  EXPECT_EQ(Y, -4);
}

TEST(CoordinateTransform, ZeroScalesGiveZeroInsteadOfDividing) {
  // Starting at -1 shows that the zeros below are written by the calls and not left over.
  double u = -1, v = -1, d = -1;
  T t;
  t.setViewScale(0, 2);
  EXPECT_FALSE(t.isValid());
  // The axes are handled apart: x has no scale and gives 0, while y is still 6 / 2 = 3.
  t.deviceToView(5, 6, &u, &v);
  EXPECT_EQ(u, 0);
  EXPECT_EQ(v, 3);
  t.toFontDistanceX(5, &d);
  EXPECT_EQ(d, 0);
  t.deviceToViewDistanceX(5, &d);
  EXPECT_EQ(d, 0);
  t.setViewScale(2, 0);
  t.deviceToView(5, 6, &u, &v);
  EXPECT_EQ(u, 2.5);
  EXPECT_EQ(v, 0);
  // The view scale is made usable again, so the zeros that follow come from the unit scale.
  t.setViewScale(1, 1);
  t.setUnitScale(0, 0);
  EXPECT_FALSE(t.isValid());
  t.toDevice(7, 8, &u, &v);
  EXPECT_EQ(u, 0);
  EXPECT_EQ(v, 0);
  t.toDeviceDistanceX(5, &d);
  EXPECT_EQ(d, 0);
  t.toDeviceDistanceY(5, &d);
  EXPECT_EQ(d, 0);
  // Starts true so that the call has to clear it. A transform that cannot be inverted has no
  // matrix in font units, and the identity comes back instead.
  bool ok = true;
  EXPECT_TRUE(t.toFontMatrix(QTransform::fromTranslate(3, 4), &ok).isIdentity());
  EXPECT_FALSE(ok);
}

TEST(CoordinateTransform, RoundingInterpolationAndRectangles) {
  struct RoundCase {
    double v;
    int expected;
  };
  // Halves go away from zero on both sides: 2.5 to 3, -2.5 to -3 and -0.5 to -1.
  for (const RoundCase& c : std::vector<RoundCase>{{2.5, 3}, {-2.5, -3}, {-2.4, -2}, {2.49, 2}, {0, 0}, {-0.5, -1}})
    EXPECT_EQ(T::roundToInt(c.v), c.expected) << c.v;
  struct LerpCase {
    double x, expected;
  };
  // 440 is halfway from 80 to 800, so the result is halfway from 1 to 4, 2.5. Outside the range
  // the nearer end value holds: 0 gives 1 and 1e6 gives 4.
  for (const LerpCase& c : std::vector<LerpCase>{{440, 2.5}, {80, 1}, {0, 1}, {800, 4}, {1e6, 4}, {200, 1.5}})
    EXPECT_DOUBLE_EQ(T::interpolate(80, 800, 1, 4, c.x), c.expected) << c.x;

  // For a double, min() is the smallest positive normal number, not the most negative one. A zero
  // side is raised to it because QRectF::united ignores a rectangle whose sides are both 0.
  const double tiny = std::numeric_limits<double>::min();
  const QRectF thin = T::validRect(QRectF(3, 4, 0, 5));
  EXPECT_EQ(thin.width(), tiny);
  EXPECT_EQ(thin.height(), 5);
  EXPECT_EQ(thin.left(), 3);
  // A negative width is turned round, keeping the area covered: from 10 back by 5 becomes left 5,
  // width 5.
  const QRectF flipped = T::validRect(QRectF(10, 0, -5, 2));
  EXPECT_EQ(flipped.left(), 5);
  EXPECT_EQ(flipped.width(), 5);
  const QRectF point = T::validRect(QRectF(1, 1, 0, 0));
  EXPECT_EQ(point.width(), tiny);
  EXPECT_EQ(point.height(), tiny);
  // Counted when united with another rectangle.
  EXPECT_EQ(point.united(QRectF(5, 5, 1, 1)), QRectF(1, 1, 5, 5));
}

TEST(CoordinateTransform, DeviceMetricsOfImagePainters) {
  struct Case {
    const char* what;
    int dpi;
    double ratio;
    double sy;               // the em in device units
    double lineWidthPoints;  // expected, in points
  };
  // The line width is half a point up to an em of 80 points, 2 points from 800 on, and linear
  // between. A height of -960 at 96 dpi is 720 points, giving 0.5 + 1.5 * 640 / 720 = 1.83. The
  // third row has a positive scale, so the sign must not matter. The rows at ratio 2 expect the
  // same as at ratio 1.
  const std::vector<Case> cases = {
      {"96 dpi, 48-point em", 96, 1, -64, 0.5},
      {"96 dpi, 720-point em", 96, 1, -960, 0.5 + 1.5 * 640 / 720},
      {"96 dpi, 800-point em", 96, 1, 800 * 96.0 / 72, 2},
      {"96 dpi at ratio 2, 48-point em", 96, 2, -64, 0.5},
      {"96 dpi at ratio 2, 720-point em", 96, 2, -960, 0.5 + 1.5 * 640 / 720},
      {"600 dpi, 48-point em", 600, 1, -400, 0.5},
  };
  for (const Case& c : cases) {
    QImage image = imageAt(c.dpi, 200, c.ratio);
    // Declared after the image, so it is destroyed first; a painter must not outlive the device it
    // paints on.
    QPainter painter(&image);
    T t;
    t.setViewScale(-c.sy, c.sy);
    t.setPainter(&painter);
    EXPECT_EQ(t.painter(), &painter);
    EXPECT_DOUBLE_EQ(t.pixelWidth(), 1) << c.what;
    EXPECT_DOUBLE_EQ(t.pixelHeight(), 1) << c.what;
    // Millimetres and points are given as their size in device units: at 96 dpi a millimetre is
    // 3.78 units and a point 1.33.
    EXPECT_NEAR(t.mmWidth(), c.dpi / 25.4, 1e-9) << c.what;
    EXPECT_NEAR(t.mmHeight(), c.dpi / 25.4, 1e-9) << c.what;
    EXPECT_NEAR(t.pointHeight(), c.dpi / 72.0, 1e-9) << c.what;
    EXPECT_NEAR(t.pointWidth(), c.dpi / 72.0, 1e-9) << c.what;
    EXPECT_NEAR(t.lineWidth(), c.lineWidthPoints * c.dpi / 72.0, 1e-9) << c.what;
    EXPECT_NEAR(t.pointsPerPixel(), 72.0 / c.dpi, 1e-9) << c.what;
    EXPECT_TRUE(t.unscaling().isIdentity()) << c.what;
    // Detaching puts the metrics back to 0, so sizes of the last device are not carried on.
    t.setPainter(nullptr);
    EXPECT_EQ(t.pixelWidth(), 0);
    EXPECT_EQ(t.pointHeight(), 0);
    EXPECT_EQ(t.lineWidth(), 0);
  }
  QImage fine = imageAt(600);
  QPainter painter(&fine);
  T t;
  t.setPainter(&painter);
  // 72 / 600 is 0.12 points to a pixel.
  EXPECT_LT(t.pointsPerPixel(), 0.3);
  EXPECT_NEAR(t.lineWidth(), 0.5 * 600 / 72, 1e-9);  // half a point for the 1-unit em
}

TEST(CoordinateTransform, RatioTwoMapsFontPointsAsRatioOne) {
  // A 1000-unit em of 36 points on both images, sized through the metrics.
  std::vector<std::vector<double>> results;
  for (double ratio : {1.0, 2.0}) {
    QImage image = imageAt(96, 100, ratio);
    QPainter painter(&image);
    T probe;
    probe.setPainter(&painter);
    // The em has to be known before the view scale can be set, so a first transform is attached
    // just to read the metrics: 36 points at 96 dpi are 48 units.
    const double em = 36 * probe.pointHeight();
    T t;
    t.setViewScale(em, -em);
    t.setViewOffset(10, 90);
    t.setUnitScale(1000, 1000);
    t.setPainter(&painter);
    std::vector<double> r;
    // Font x 500 lands at 500 / 1000 * 48 + 10 = 34 and font y 700 at 90 - 33.6 = 56.4, whichever
    // ratio the image has.
    for (double fx : {0.0, 500.0, -120.0}) {
      double X, Y;
      t.toDevice(fx, 700, &X, &Y);
      r.push_back(X);
      r.push_back(Y);
    }
    r.push_back(t.lineWidth());
    r.push_back(t.pixelWidth());
    results.push_back(r);
  }
  // The loop below reads both entries, so the test stops here if one is missing.
  ASSERT_EQ(results.size(), 2u);
  for (size_t i = 0; i < results[0].size(); ++i) EXPECT_NEAR(results[0][i], results[1][i], 1e-9) << i;
}

TEST(CoordinateTransform, AttachingLeavesThePainterAsItWas) {
  QImage image = imageAt(96);
  QPainter painter(&image);
  // The window and viewport add a doubling outside the world matrix. This makes the combined
  // matrix differ from the world matrix, so a transform that confused the two or reset the window
  // would show.
  painter.setWindow(0, 0, 100, 100);
  painter.setViewport(0, 0, 200, 200);
  const QTransform world = QTransform().rotate(30).scale(3, 2).translate(5, 6);
  painter.setWorldTransform(world);
  const QTransform combined = painter.combinedTransform();
  T t;
  t.setPainter(&painter);
  EXPECT_EQ(painter.worldTransform(), world);
  EXPECT_EQ(painter.combinedTransform(), combined);
  EXPECT_EQ(painter.window(), QRect(0, 0, 100, 100));
  // The unscaling undoes the world matrix's linear part and nothing else.
  const QTransform undone = t.unscaling() * world;
  // In Qt's order the left factor is applied first, so the product is what a painter would use
  // with the unscaling put in front of its world matrix. Rotation and scale must cancel to the
  // identity.
  EXPECT_NEAR(undone.m11(), 1, 1e-12);
  EXPECT_NEAR(undone.m12(), 0, 1e-12);
  EXPECT_NEAR(undone.m21(), 0, 1e-12);
  EXPECT_NEAR(undone.m22(), 1, 1e-12);
  // No shift of its own, so the unscaling leaves the origin where it is.
  EXPECT_EQ(t.unscaling().dx(), 0);
  EXPECT_EQ(t.unscaling().dy(), 0);
}

// Rows of the image holding ink (any pixel not white).
int inkRows(const QImage& image) {
  int rows = 0;
  for (int y = 0; y < image.height(); ++y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    // A row counts once, at its first pixel in the darker half of the grey range, so faint
    // antialiased edges do not add to the height.
    for (int x = 0; x < image.width(); ++x)
      if (qGray(line[x]) < 128) {
        ++rows;
        break;
      }
  }
  return rows;
}

TEST(CoordinateTransform, TextKeepsItsDeviceSizeUnderZoom) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(20);
  struct Case {
    const char* what;
    bool inRect;
  };
  for (const Case& c : std::vector<Case>{{"at a point", false}, {"in a rectangle", true}}) {
    int heights[2] = {0, 0};
    int k = 0;
    // The heights are stored by position, zoom 1 first and zoom 4 second, to be compared after the
    // loop.
    for (double zoom : {1.0, 4.0}) {
      QImage image = imageAt(96, 400);
      {
        // The inner block ends the painter before the image's pixels are read.
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.scale(zoom, zoom);
        T t;
        t.setPainter(&painter);
        // The same place on the image for both zooms.
        if (c.inRect)
          t.drawTextIn(QRectF(20 / zoom, 20 / zoom, 300 / zoom, 100 / zoom), Qt::AlignLeft | Qt::AlignTop,
                       QStringLiteral("Hxg"));
        else
          t.drawTextAt(QPointF(20 / zoom, 100 / zoom), QStringLiteral("Hxg"));
      }
      // Text that followed the world matrix would cover about four times as many rows at zoom 4.
      heights[k++] = inkRows(image);
    }
    // Guards the comparison below: if no text were drawn, both heights would be 0 and equal.
    EXPECT_GT(heights[0], 10) << c.what;
    EXPECT_EQ(heights[0], heights[1]) << c.what;
  }
  // Without a painter nothing is drawn and nothing fails.
  T detached;
  detached.drawTextAt(QPointF(1, 1), QStringLiteral("x"));
  detached.drawTextIn(QRectF(0, 0, 5, 5), 0, QStringLiteral("x"));
}

TEST(CoordinateTransform, DeviceMatricesInFontUnits) {
  T t;
  t.setViewScale(2, 2);
  t.setUnitScale(1, 1);
  bool ok = false;
  // The matrix acts on device points and is turned into one acting on font points. A shift of 10
  // device units at a scale of 2 is 5 font units.
  const QTransform shift = t.toFontMatrix(QTransform::fromTranslate(10, 0), &ok);
  EXPECT_TRUE(ok);
  double dx = 0, dy = 0;
  EXPECT_TRUE(isTranslation(shift, &dx, &dy));
  EXPECT_DOUBLE_EQ(dx, 5);
  EXPECT_DOUBLE_EQ(dy, 0);

  // A fixed seed, so the engine gives the same sequence on each run.
  std::mt19937 random(104);
  std::uniform_real_distribution<double> any(-3, 3);
  for (int round = 0; round < 50; ++round) {
    T r;
    // Adding 4 keeps the scales between 1 and 7, and the unit scales below stay between 700 and
    // 1300. None can be 0, so the transform can be inverted and ok has to be true.
    r.setViewScale(any(random) + 4, -(any(random) + 4));
    r.setViewOffset(any(random) * 100, any(random) * 100);
    r.setUnitScale(1000 + any(random) * 100, 1000 + any(random) * 100);
    r.setUnitOffset(any(random) * 50, any(random) * 50);
    // This matrix may be nearly singular without harm, since the conversion inverts the transform
    // and not the matrix.
    const QTransform m(any(random), any(random), any(random), any(random), any(random) * 50, any(random) * 50);
    const QTransform f = r.toFontMatrix(m, &ok);
    ASSERT_TRUE(ok);
    for (int p = 0; p < 4; ++p) {
      const QPointF font(any(random) * 300, any(random) * 300);
      // Moving a point in font units and then mapping it to the device must give the same place as
      // mapping it first and applying the device matrix there.
      const QPointF moved = f.map(font);
      double X1, Y1, X0, Y0;
      r.toDevice(moved.x(), moved.y(), &X1, &Y1);
      r.toDevice(font.x(), font.y(), &X0, &Y0);
      const QPointF expected = m.map(QPointF(X0, Y0));
      EXPECT_NEAR(X1, expected.x(), 1e-9) << round;
      EXPECT_NEAR(Y1, expected.y(), 1e-9) << round;
    }
  }
}

// Registered during static initialization, so its place at the end of the tests does not matter;
// the application is needed for the fonts and painters used above.
const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new quilltest::ApplicationEnvironment);

}  // namespace

}  // namespace coordinatetransform_test
