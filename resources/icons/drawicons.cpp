// Draws the glyph editor's 24x24 tool icons with QPainter and writes them
// as PNG files into the directory given as the only argument.
// Build and run with resources/icons/drawicons.sh.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>

namespace {

// Paints a set of 24 by 24 pixel icons and saves each as its own PNG file. A table maps icon names
// to drawing functions; main walks it, gives each function a fresh transparent image and uses the
// name as the file name. The functions share this palette and a few helpers for strokes, arrows,
// pages, letters and markers. Coordinates are pixels with y growing downwards, and later shapes
// cover earlier ones, so the order of calls within a drawing matters.
const QColor ink(40, 48, 64);
const QColor blue(40, 110, 200);
const QColor red(200, 50, 40);
const QColor green(40, 150, 70);
const QColor paper(250, 250, 245);
const QColor grey(150, 150, 150);

// Round caps extend a line by half the pen width at both ends, so shapes near the border need that
// much room.
QPen pen(const QColor& c, double w = 1.6) { return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

// The shaft runs the whole way to the target and the filled head is laid over its end. The pen
// stays at the arrow's colour afterwards, so callers set their own before drawing on.
void arrow(QPainter& p, QPointF from, QPointF to, const QColor& c, double head = 4.0) {
  p.setPen(pen(c, 1.8));
  p.drawLine(from, to);
  const double a = std::atan2(to.y() - from.y(), to.x() - from.x());
  QPolygonF tip;
  // The two rear corners lie head pixels back from the tip, 0.5 radians (about 29 degrees) to
  // either side of the shaft. For an arrow from (2, 12) to (14, 12) with head 4 they fall near
  // (10.5, 13.9) and (10.5, 10.1).
  tip << to << to - QPointF(head * std::cos(a - 0.5), head * std::sin(a - 0.5))
      << to - QPointF(head * std::cos(a + 0.5), head * std::sin(a + 0.5));
  p.setBrush(c);
  p.drawPolygon(tip);
  // Clearing the brush keeps the outlines a caller draws next from being filled.
  p.setBrush(Qt::NoBrush);
}

// A curved arrow round (cx, cy) from angle a0 to a1 (degrees, Qt's sense).
void turn(QPainter& p, double cx, double cy, double r, double a0, double span, const QColor& c) {
  p.setPen(pen(c, 1.8));
  QRectF box(cx - r, cy - r, 2 * r, 2 * r);
  // Qt takes arc angles in sixteenths of a degree, counted from three o'clock with positive values
  // counterclockwise; a span of 160 is passed as 2560.
  p.drawArc(box, int(a0 * 16), int(span * 16));
  const double e = (a0 + span) * M_PI / 180.0;
  // The sine is subtracted because y grows downwards while the angle grows counterclockwise. For
  // centre (12, 13), radius 7, start 0 and span 160 the arc ends near (5.4, 10.6).
  const QPointF end(cx + r * std::cos(e), cy - r * std::sin(e));
  const double dir = span > 0 ? 1 : -1;
  // This is the direction of travel at the arc's end, one unit long; the sign turns it round for a
  // clockwise (negative) span.
  const QPointF tangent(-std::sin(e) * dir, -std::cos(e) * dir);
  // The shaft is just one pixel long, centred on the arc's end, and serves to give the head its
  // direction; the head itself is longer than the shaft.
  arrow(p, end - tangent * 0.5, end + tangent * 0.5, c, 4.5);
}

// The sheet's top right corner is cut off by 4 pixels each way, so the rectangle has to be larger
// than that in both directions.
void page(QPainter& p, QRectF r) {
  p.setPen(pen(ink, 1.2));
  p.setBrush(paper);
  QPolygonF sheet;
  sheet << r.topLeft() << QPointF(r.right() - 4, r.top()) << QPointF(r.right(), r.top() + 4) << r.bottomRight()
        << r.bottomLeft();
  p.drawPolygon(sheet);
  p.setBrush(Qt::NoBrush);
}

// A small letter shape, the "glyph" most icons show.
QPainterPath letterO(QRectF r) {
  QPainterPath path;
  path.addEllipse(r);
  // A painter path fills by the odd-even rule unless told otherwise, so the inner ellipse becomes
  // a hole. In a 14 by 14 box it is about 6.2 wide and 8.4 high, which makes the sides thicker
  // than the top and bottom.
  path.addEllipse(r.adjusted(r.width() * 0.28, r.height() * 0.2, -r.width() * 0.28, -r.height() * 0.2));
  return path;
}

// A single closed contour without a crossbar: up the left side, across a flat top a fifth of the
// width, down the right side, then back through the inner notch. Each foot is a quarter of the
// width.
QPainterPath letterA(QRectF r) {
  QPainterPath path;
  const double w = r.width(), h = r.height();
  path.moveTo(r.left(), r.bottom());
  path.lineTo(r.left() + w * 0.4, r.top());
  path.lineTo(r.left() + w * 0.6, r.top());
  path.lineTo(r.right(), r.bottom());
  path.lineTo(r.right() - w * 0.25, r.bottom());
  path.lineTo(r.left() + w * 0.5, r.top() + h * 0.3);
  path.lineTo(r.left() + w * 0.25, r.bottom());
  path.closeSubpath();
  return path;
}

void glyph(QPainter& p, const QPainterPath& path, const QColor& fill = QColor(90, 100, 130)) {
  p.setPen(pen(ink, 1.0));
  p.setBrush(fill);
  p.drawPath(path);
  p.setBrush(Qt::NoBrush);
}

void dot(QPainter& p, QPointF c, const QColor& col, double r = 2.2) {
  p.setPen(pen(ink, 0.8));
  p.setBrush(col);
  p.drawEllipse(c, r, r);
  p.setBrush(Qt::NoBrush);
}

// The size r is half the side, so the default gives a 4 by 4 square centred on c.
void square(QPainter& p, QPointF c, const QColor& col, double r = 2.0) {
  p.setPen(pen(ink, 0.8));
  p.setBrush(col);
  p.drawRect(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r));
  p.setBrush(Qt::NoBrush);
}

// Only the first character of sign counts: '+' draws both strokes, '-' the horizontal one, and
// anything else leaves the lens empty.
void magnifier(QPainter& p, const char* sign) {
  p.setPen(pen(ink, 2.0));
  p.setBrush(QColor(220, 235, 250));
  p.drawEllipse(QPointF(10, 10), 7, 7);
  p.setPen(pen(ink, 3.0));
  // The handle starts at the rim: on the diagonal, a radius of 7 round (10, 10) reaches about
  // (14.95, 14.95).
  p.drawLine(QPointF(15, 15), QPointF(21, 21));
  p.setPen(pen(blue, 1.8));
  if (sign[0] == '+' || sign[0] == '-') p.drawLine(QPointF(6.5, 10), QPointF(13.5, 10));
  if (sign[0] == '+') p.drawLine(QPointF(10, 6.5), QPointF(10, 13.5));
}

// The pen and brush are left set here, which affects no other icon because main makes a new
// painter for each.
void switchIcon(QPainter& p) {
  p.setPen(pen(ink, 1.2));
  p.setBrush(QColor(210, 215, 225));
  p.drawRoundedRect(QRectF(2, 7, 20, 10), 5, 5);
  p.setBrush(green);
  p.drawEllipse(QPointF(16, 12), 4, 4);
}

// The table is built on the first call and kept. Being an ordered map, it is walked in name order,
// not in the order written here, and its keys must be usable as file names.
const std::map<std::string, std::function<void(QPainter&)>>& icons() {
  static const std::map<std::string, std::function<void(QPainter&)>> all = {
      {"import", [](QPainter& p) { page(p, QRectF(9, 3, 12, 17)); arrow(p, {2, 12}, {14, 12}, green); }},
      {"export", [](QPainter& p) { page(p, QRectF(3, 3, 12, 17)); arrow(p, {10, 12}, {22, 12}, blue); }},
      {"printer",
       [](QPainter& p) {
         // The rear sheet comes first so that the body hides its lower edge; the front sheet is
         // then laid over the body.
         page(p, QRectF(6, 2, 12, 8));
         p.setPen(pen(ink, 1.2));
         p.setBrush(QColor(190, 195, 205));
         p.drawRoundedRect(QRectF(2, 9, 20, 9), 2, 2);
         page(p, QRectF(6, 15, 12, 7));
         dot(p, {18.5, 12}, green, 1.2);
       }},
      {"undo", [](QPainter& p) { turn(p, 12, 13, 7, 0, 160, blue); }},
      {"redo", [](QPainter& p) { turn(p, 12, 13, 7, 180, -160, blue); }},
      {"delete",
       [](QPainter& p) {
         p.setPen(pen(red, 3.0));
         p.drawLine(QPointF(5, 5), QPointF(19, 19));
         p.drawLine(QPointF(19, 5), QPointF(5, 19));
       }},
      {"cut",
       [](QPainter& p) {
         p.setPen(pen(ink, 1.8));
         p.drawLine(QPointF(7, 3), QPointF(15, 16));
         p.drawLine(QPointF(17, 3), QPointF(9, 16));
         p.setPen(pen(red, 1.8));
         p.drawEllipse(QPointF(7, 18.5), 3, 3);
         p.drawEllipse(QPointF(17, 18.5), 3, 3);
       }},
      {"copy", [](QPainter& p) { page(p, QRectF(3, 2, 12, 15)); page(p, QRectF(9, 7, 12, 15)); }},
      {"paste",
       [](QPainter& p) {
         // Board, clip and sheet are stacked in this order, the clip overlapping the board's top
         // edge and the sheet its lower right part.
         p.setPen(pen(ink, 1.2));
         p.setBrush(QColor(200, 160, 100));
         p.drawRoundedRect(QRectF(3, 4, 14, 18), 2, 2);
         p.setBrush(grey);
         p.drawRect(QRectF(7, 2, 6, 4));
         page(p, QRectF(10, 9, 11, 13));
       }},
      {"new",
       [](QPainter& p) {
         page(p, QRectF(4, 2, 14, 19));
         p.setPen(pen(green, 2.4));
         p.drawLine(QPointF(17, 13), QPointF(17, 23));
         p.drawLine(QPointF(12, 18), QPointF(22, 18));
       }},
      {"previous", [](QPainter& p) { arrow(p, {20, 12}, {4, 12}, blue, 7); }},
      {"next", [](QPainter& p) { arrow(p, {4, 12}, {20, 12}, blue, 7); }},
      {"preferences",
       [](QPainter& p) {
         p.setPen(pen(ink, 1.0));
         p.setBrush(grey);
         QPainterPath gear;
         for (int i = 0; i < 16; ++i) {
           // Sixteen points 22.5 degrees apart alternate between radius 10 and 7, giving eight
           // teeth. Point 0 is (22, 12), point 1 about (18.5, 14.7).
           const double a = i * M_PI / 8.0, r = (i % 2) ? 7.0 : 10.0;
           const QPointF q(12 + r * std::cos(a), 12 + r * std::sin(a));
           if (i == 0) gear.moveTo(q); else gear.lineTo(q);
         }
         gear.closeSubpath();
         // Added to the same path, the circle is cut out as the hub hole by the odd-even rule.
         gear.addEllipse(QPointF(12, 12), 3, 3);
         p.drawPath(gear);
       }},
      {"background",
       [](QPainter& p) {
         // The pale letter goes first, 6 pixels to the left, so that the darker one stands in
         // front of it.
         glyph(p, letterA(QRectF(2, 3, 14, 18)), QColor(200, 200, 210));
         glyph(p, letterA(QRectF(8, 3, 14, 18)));
       }},
      {"edit",
       [](QPainter& p) {
         p.setPen(pen(ink, 1.0));
         p.setBrush(QColor(240, 200, 80));
         QPolygonF pencil;
         pencil << QPointF(17, 3) << QPointF(21, 7) << QPointF(8, 20) << QPointF(3, 21) << QPointF(4, 16);
         p.drawPolygon(pencil);
       }},
      {"scroll",
       [](QPainter& p) {
         arrow(p, {12, 12}, {12, 2}, ink);
         arrow(p, {12, 12}, {12, 22}, ink);
         arrow(p, {12, 12}, {2, 12}, ink);
         arrow(p, {12, 12}, {22, 12}, ink);
       }},
      {"zoom", [](QPainter& p) { magnifier(p, " "); }},
      {"zoomin", [](QPainter& p) { magnifier(p, "+"); }},
      {"zoomout", [](QPainter& p) { magnifier(p, "-"); }},
      {"hammer",
       [](QPainter& p) {
         p.setPen(pen(QColor(140, 90, 40), 3.0));
         p.drawLine(QPointF(6, 20), QPointF(15, 9));
         p.setPen(pen(ink, 1.0));
         p.setBrush(grey);
         // The rectangle is centred on the origin, so moving the origin to (15, 8) before rotating
         // turns it about its own centre. The saved state confines both changes to this one shape.
         p.save();
         p.translate(15, 8);
         p.rotate(-50);
         p.drawRect(QRectF(-6, -3, 12, 6));
         p.restore();
       }},
      {"scale",
       [](QPainter& p) {
         // Both squares share the lower left corner (3, 21), so the step from side 12 to side 18
         // reads as growth up and to the right.
         p.setPen(QPen(grey, 1.0, Qt::DashLine));
         p.drawRect(QRectF(3, 9, 12, 12));
         p.setPen(pen(blue, 1.4));
         p.drawRect(QRectF(3, 3, 18, 18));
         arrow(p, {10, 14}, {19, 5}, red);
       }},
      {"rotate",
       [](QPainter& p) {
         // The arc starts at 200 degrees and runs 260 clockwise, so the arrowhead sits at -60
         // degrees, near (16, 18.9).
         turn(p, 12, 12, 8, 200, -260, blue);
         dot(p, {12, 12}, red, 1.8);
       }},
      {"affine",
       [](QPainter& p) {
         p.setPen(QPen(grey, 1.0, Qt::DashLine));
         p.drawRect(QRectF(3, 5, 14, 14));
         p.setPen(pen(blue, 1.6));
         QPolygonF par;
         // The dashed square's top edge is shifted 4 pixels to the right while its bottom edge
         // stays, which gives the slant.
         par << QPointF(7, 5) << QPointF(21, 5) << QPointF(17, 19) << QPointF(3, 19);
         p.drawPolygon(par);
         // The corner markers come after the outline so that their paper fill hides the line
         // beneath them.
         for (const QPointF& q : par) square(p, q, paper, 1.6);
       }},
      {"italic",
       [](QPainter& p) {
         p.setPen(pen(ink, 1.0));
         p.setBrush(QColor(90, 100, 130));
         QPolygonF stem;
         stem << QPointF(11, 3) << QPointF(17, 3) << QPointF(12, 21) << QPointF(6, 21);
         p.drawPolygon(stem);
       }},
      {"mirror",
       [](QPainter& p) {
         p.setPen(QPen(red, 1.2, Qt::DashLine));
         p.drawLine(QPointF(12, 2), QPointF(12, 22));
         QPolygonF left, right;
         left << QPointF(10, 5) << QPointF(10, 19) << QPointF(3, 19);
         // Each point is the left one reflected in the axis x = 12, that is 24 - x: 10 becomes 14
         // and 3 becomes 21.
         right << QPointF(14, 5) << QPointF(14, 19) << QPointF(21, 19);
         p.setPen(pen(ink, 1.0));
         p.setBrush(QColor(90, 100, 130));
         p.drawPolygon(left);
         p.setBrush(QColor(200, 200, 210));
         p.drawPolygon(right);
       }},
      {"hl",
       [](QPainter& p) {
         p.setPen(pen(ink, 1.4));
         p.drawRect(QRectF(3, 3, 12, 12));
         p.setPen(QPen(grey, 1.2, Qt::DashLine));
         p.drawLine(QPointF(9, 9), QPointF(15, 9));
         p.drawLine(QPointF(9, 9), QPointF(9, 15));
         p.setPen(pen(blue, 1.4));
         p.drawRect(QRectF(9, 9, 12, 12));
       }},
      {"cn",
       [](QPainter& p) {
         p.setPen(pen(grey, 1.2));
         p.drawEllipse(QPointF(12, 12), 10, 10);
         glyph(p, letterO(QRectF(5, 5, 14, 14)));
       }},
      {"tdiscon",
       [](QPainter& p) {
         p.setPen(pen(ink, 1.0));
         p.setBrush(QColor(90, 100, 130));
         p.drawRect(QRectF(3, 3, 18, 5));
         p.drawRect(QRectF(9.5, 10, 5, 12));
         p.setPen(pen(red, 1.6));
         // The bar ends at y = 8 and the stem begins at y = 10; the red line runs through the gap
         // at y = 9.
         p.drawLine(QPointF(6, 9), QPointF(18, 9));
       }},
      {"senserotation",
       [](QPainter& p) {
         // Starting at the top and running 300 degrees clockwise leaves a gap of 60 degrees before
         // the start.
         turn(p, 12, 12, 8, 90, -300, green);
       }},
      {"resequence",
       [](QPainter& p) {
         p.setPen(pen(ink, 1.6));
         // Three rows at y = 5, 12 and 19, each 3 pixels longer than the one above, ending at x =
         // 11, 14 and 17.
         for (int i = 0; i < 3; ++i) p.drawLine(QPointF(3, 5 + 7 * i), QPointF(11 + 3 * i, 5 + 7 * i));
         arrow(p, {19, 4}, {19, 20}, blue);
       }},
      {"merge",
       [](QPainter& p) {
         p.setPen(pen(ink, 1.0));
         // An alpha of 200 out of 255 lets the first disc show through the second where they
         // overlap.
         p.setBrush(QColor(90, 100, 130, 200));
         p.drawEllipse(QPointF(9, 12), 7, 7);
         p.setBrush(QColor(200, 110, 60, 200));
         p.drawEllipse(QPointF(15, 12), 7, 7);
       }},
      {"hinting",
       [](QPainter& p) {
         p.setPen(QPen(QColor(200, 200, 210), 1.0));
         // Grid lines fall at 2, 6, 10 and so on to 22, six in each direction, and are drawn first
         // so that the letter covers them.
         for (int i = 2; i < 24; i += 4) {
           p.drawLine(QPointF(i, 1), QPointF(i, 23));
           p.drawLine(QPointF(1, i), QPointF(23, i));
         }
         glyph(p, letterA(QRectF(4, 4, 16, 16)));
         p.setPen(pen(red, 1.4));
         // The letter's box ends at y = 4 + 16 = 20, so this line runs exactly along its feet.
         p.drawLine(QPointF(2, 20), QPointF(22, 20));
       }},
      {"review",
       [](QPainter& p) {
         page(p, QRectF(4, 2, 15, 20));
         p.setPen(pen(grey, 1.2));
         for (int i = 0; i < 3; ++i) p.drawLine(QPointF(7, 7 + 4 * i), QPointF(16, 7 + 4 * i));
         p.setPen(pen(green, 2.2));
         // The two strokes of the tick share the point (12, 22), where their round caps close the
         // corner.
         p.drawLine(QPointF(9, 19), QPointF(12, 22));
         p.drawLine(QPointF(12, 22), QPointF(22, 12));
       }},
      {"selpoint",
       [](QPainter& p) {
         p.setPen(pen(grey, 1.2));
         // The arc runs from three o'clock over the top and the left to six o'clock, leaving the
         // lower right quarter open. The three markers sit on its circle.
         p.drawArc(QRectF(3, 3, 18, 18), 0, 16 * 270);
         square(p, {12, 3}, red, 2.5);
         square(p, {21, 12}, paper, 2.0);
         square(p, {3, 12}, paper, 2.0);
       }},
      {"selcont",
       [](QPainter& p) {
         p.setPen(pen(red, 1.8));
         p.drawEllipse(QRectF(3, 3, 18, 18));
         p.setPen(pen(grey, 1.2));
         p.drawEllipse(QRectF(8, 8, 8, 8));
       }},
      {"selgroup",
       [](QPainter& p) {
         p.setPen(pen(red, 1.8));
         p.drawEllipse(QRectF(2, 3, 13, 18));
         p.drawEllipse(QRectF(5.5, 8, 6, 8));
         p.setPen(pen(grey, 1.2));
         p.drawEllipse(QRectF(16, 8, 6, 8));
       }},
      {"selchar",
       [](QPainter& p) {
         glyph(p, letterA(QRectF(4, 4, 16, 17)), QColor(230, 120, 110));
         p.setPen(QPen(red, 1.0, Qt::DashLine));
         p.drawRect(QRectF(2, 2, 20, 20));
       }},
      {"selall",
       [](QPainter& p) {
         p.setPen(QPen(red, 1.0, Qt::DashLine));
         p.drawRect(QRectF(1.5, 1.5, 21, 21));
         square(p, {6, 6}, red, 2);
         square(p, {18, 6}, red, 2);
         square(p, {6, 18}, red, 2);
         square(p, {18, 18}, red, 2);
         dot(p, {12, 12}, red, 2.2);
       }},
      {"quickmode",
       [](QPainter& p) {
         p.setPen(QPen(grey, 1.0, Qt::DashLine));
         // The line ends at (15, 7), inside the area of the red square drawn later, so its end is
         // hidden.
         p.drawLine(QPointF(4, 18), QPointF(15, 7));
         square(p, {4, 18}, paper, 2.2);
         square(p, {17, 5}, red, 2.6);
         arrow(p, {9, 4}, {14, 4}, blue, 3);
         arrow(p, {18, 10}, {18, 15}, blue, 3);
       }},
      {"shiftsmooth",
       [](QPainter& p) {
         p.setPen(pen(ink, 1.6));
         QPainterPath s;
         s.moveTo(2, 19);
         // The curve reaches (12, 6) from control point (7, 6) and leaves it towards (17, 6).
         // Those three points lie on one horizontal line, which keeps the join smooth; moving one
         // control point off it would make a corner.
         s.cubicTo(7, 19, 7, 6, 12, 6);
         s.cubicTo(17, 6, 17, 19, 22, 19);
         p.drawPath(s);
         p.setPen(pen(blue, 1.0));
         p.drawLine(QPointF(6, 6), QPointF(18, 6));
         dot(p, {6, 6}, paper, 1.6);
         dot(p, {18, 6}, paper, 1.6);
         square(p, {12, 6}, red, 2.2);
       }},
      {"switch", [](QPainter& p) { switchIcon(p); }},
  };
  return all;
}

}  // namespace

int main(int argc, char** argv) {
  // Qt removes the options it recognises from argc and argv, so the count is tested after this
  // line and sees just what is left.
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: drawicons DIRECTORY\n");
    return 2;
  }
  const QString dir = QString::fromLocal8Bit(argv[1]);
  for (const auto& [name, draw] : icons()) {
    QImage image(24, 24, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels; without this fill the area round the drawing would not
    // be reliably transparent.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    // Painting has to be finished before the image is saved.
    painter.end();
    const QString path = dir + QLatin1Char('/') + QString::fromStdString(name) + QStringLiteral(".png");
    // The directory must already exist, as saving does not create it. The first failure ends the
    // run with status 1 and leaves the icons written so far in place.
    if (!image.save(path, "PNG")) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
      return 1;
    }
  }
  std::printf("%zu icons\n", icons().size());
  return 0;
}
