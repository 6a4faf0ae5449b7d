// Painting a glyph under display or edit: the glyph image blended from its
// coverage, the filled or stroked outline, points, point numbers, the box
// with the font's metric lines and side-bearing ticks, info text, hints,
// marks, the selection, or the status text with the placeholder face; and
// the device rectangles callers repaint and frame.
#include <QApplication>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "document/glyphfont.h"
#include "glyphmodel/character.h"
#include "grx/grxcff.h"
#include "nodes/application.h"
#include "outline/kxb.h"
#include "outline/kxbedit.h"
#include "outlinemodel/glyphoutline.h"

namespace {

using Settings = QVYRCharDisplaySettings;

void paintWarning(const QString& text) { QVYRApplication::message(text, true); }

QString paintText(const char* text) { return QCoreApplication::translate("QVYRffCharacter", text); }

// Colour index of each element kind (kind 21 is chosen by the status).
constexpr int kElementColor[22] = {0, 18, 15, 11, 11, 12, 13, 14, 10, 10, 1, 2, 17, 3, 4, 5, 6, 16, 7, 8, 9, 19};

// Used by boundingRect() only: lines alone need the narrow margin there, while points, numbers,
// ticks and marks need the wide one.
constexpr unsigned kMetricLineFlags = Settings::ShowAscender | Settings::ShowDescender | Settings::ShowTypoAscender |
                                      Settings::ShowTypoDescender | Settings::ShowWinAscender |
                                      Settings::ShowWinDescender;

// The element kind of a point label's pen.
int elementOfLabel(int label) {
  // The default takes in KXB_SOFT. Only the pen is chosen here; the shape of the marker follows
  // the label itself in DrawPointMarker().
  switch (label) {
    case KXB_START: return QVYRffCharacter::StartPointElement;
    case KXB_ANCHOR: return QVYRffCharacter::AnchorPointElement;
    case KXB_CONTROL: return QVYRffCharacter::ControlPointElement;
    default: return QVYRffCharacter::SoftAnchorPointElement;
  }
}

}  // namespace

// ---- coordinates and rectangles -------------------------------------------------------------

QPointF QVYRffCharacter::device(double x, double y) const {
  // All drawing from font units goes through here, so it follows whatever transform_ holds at the
  // moment of the call.
  double X = 0, Y = 0;
  transform_.toDevice(x, y, &X, &Y);
  return QPointF(X, Y);
}

// Three boxes in order of preference: the advance box, the advance width by the font box height,
// and otherwise the whole view width by the font box height. With both box flags set the advance
// box wins. The choice matters beyond the frame, since metric lines span this rectangle and status
// texts are laid out in it.
QRectF QVYRffCharacter::charBoxRect() const {
  const unsigned show = settings.showFlags();
  // The offset dx moves both sides alike and leaves the width alone. With xMin 50, xMax 450, both
  // bearings 50, no extra width and dx 10, the box runs from 50 - 60 = -10 to 450 + 40 = 490,
  // which is still 500 wide.
  if (show & Settings::ShowAdvanceBox)
    return QVYRCoordinateTransform::validRect(
        QRectF(device(originX(), advanceBottomY()), device(advanceX(), advanceTopY())));
  if (show & Settings::ShowCharBox)
    return QVYRCoordinateTransform::validRect(
        QRectF(device(originX(), fontBoxBottomY()), device(advanceX(), fontBoxTopY())));
  // View coordinates 0 and 1 are the two sides of the view, so this box does not depend on the
  // glyph's own advance.
  double left = 0, right = 0;
  transform_.viewToDevice(0, 0, &left, nullptr);
  transform_.viewToDevice(1, 0, &right, nullptr);
  const double bottom = device(0, fontBoxBottomY()).y(), top = device(0, fontBoxTopY()).y();
  return QVYRCoordinateTransform::validRect(QRectF(QPointF(left, bottom), QPointF(right, top)));
}

// Font y grows upwards, so yMax gives the top corner and yMin the bottom one.
QRectF QVYRffCharacter::glyphRect() const {
  return QVYRCoordinateTransform::validRect(QRectF(device(xMin, yMax), device(xMax, yMin)));
}

// Starts from the character box and stretches it only as far as the metric lines switched on reach
// beyond it.
QRectF QVYRffCharacter::metricLinesRect() const {
  const unsigned show = settings.showFlags();
  QRectF r = charBoxRect();
  // Both edges are tested for each line, so a line inside the box changes nothing and one on
  // either side pushes out only that side.
  auto growY = [&](double fy) {
    const double y = device(0, fy).y();
    r.setTop(std::min(r.top(), y));
    r.setBottom(std::max(r.bottom(), y));
  };
  if (show & Settings::ShowAscender) growY(hheaAscenderY());
  if (show & Settings::ShowDescender) growY(hheaDescenderY());
  if (show & Settings::ShowTypoAscender) growY(typoAscenderY());
  if (show & Settings::ShowTypoDescender) growY(typoDescenderY());
  if (show & Settings::ShowWinAscender) growY(winAscentY());
  // The win descent is held as a depth below the baseline, not as a coordinate, hence the minus: a
  // depth of 200 lies at y = -200.
  if (show & Settings::ShowWinDescender) growY(-winDescentDepth());
  if (show & Settings::ShowVerticalSideBearings) {
    growY(advanceTopY());
    growY(advanceBottomY());
  }
  if (show & Settings::ShowSideBearings) {
    const double x = device(originX(), 0).x();
    r.setLeft(std::min(r.left(), x));
    r.setRight(std::max(r.right(), x));
  }
  return QVYRCoordinateTransform::validRect(r);
}

// Spans the mark positions only, without the size of the crosses or numbers; boundingRect() adds a
// margin for those. A null rectangle means no marks are shown.
QRectF QVYRffCharacter::marksRect() const {
  if (!(settings.showFlags() & Settings::ShowMarks) || marks.isEmpty()) return QRectF();
  // Seeded from the first mark rather than from zero, so that marks far from the origin do not
  // drag the origin into the rectangle. This needs the list not to be empty, as checked above.
  double x0 = marks[0].x, x1 = x0, y0 = marks[0].y, y1 = y0;
  for (const Mark& m : marks) {
    x0 = std::min<double>(x0, m.x);
    x1 = std::max<double>(x1, m.x);
    y0 = std::min<double>(y0, m.y);
    y1 = std::max<double>(y1, m.y);
  }
  return QVYRCoordinateTransform::validRect(QRectF(device(x0, y1), device(x1, y0)));
}

// The area to repaint: everything that can be drawn, plus a margin for what sticks out of the bare
// coordinates, such as pens, markers, numbers and ticks. Anything new that is drawn outside these
// rectangles has to be counted here as well.
QRectF QVYRffCharacter::boundingRect() {
  QRectF r = glyphRect().united(charBoxRect()).united(metricLinesRect());
  const QRectF m = marksRect();
  if (!m.isNull()) r = r.united(m);
  const unsigned show = settings.showFlags();
  double margin = 0;
  if (show & (Settings::ShowPoints | Settings::ShowNumbers | Settings::ShowSideBearings |
              Settings::ShowVerticalSideBearings | Settings::ShowMarks))
    margin = 0.2;
  else if (show & (Settings::ShowOutline | Settings::ShowFontBox | Settings::ShowCharBox | Settings::ShowAdvanceBox |
                   kMetricLineFlags))
    margin = 0.02;
  // The margin is a share of the unit view, so it grows with the zoom. The distances may come out
  // negative under a mirrored axis, and a negative margin would shrink the rectangle instead of
  // widening it, hence fabs.
  if (margin > 0) {
    double mx = 0, my = 0;
    transform_.viewToDeviceDistanceX(margin, &mx);
    transform_.viewToDeviceDistanceY(margin, &my);
    mx = std::fabs(mx);
    my = std::fabs(my);
    r.adjust(-mx, -my, mx, my);
  }
  return r;
}

namespace {
// A rectangle with area; those padded to the smallest width or height only
// so that unions count them have none.
bool hasArea(const QRectF& r) {
  // For a double, min() is the smallest positive normal number, not the most negative one, so this
  // sets apart real sizes from zero and from the padding.
  const double tiny = std::numeric_limits<double>::min();
  return r.width() > tiny && r.height() > tiny;
}
}  // namespace

// The rectangle to frame for the selection. Whatever has no area is replaced by the next larger
// thing: wider selection modes, then the glyph's bounds, then the character box, which also serves
// for a glyph with no outline or an empty one.
QRectF QVYRffCharacter::selectionRect() {
  QRectF r;
  if (QVYROutline* o = outline()) {
    // Evaluated again after each change of mode. It uses normalized() and not validRect(), so an
    // empty selection stays recognisably without area.
    auto bounds = [&] {
      double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
      o->selectionBounds(&x0, &x1, &y0, &y1);
      return QRectF(device(x0, y1), device(x1, y0)).normalized();
    };
    r = bounds();
    QVYROutlineSelection& selection = o->selection();
    if (!hasArea(r) && selection.rangeCount() > 0) {
      // A single point or a straight run has no area: its contours, the
      // contours with what lies inside them, or the glyph, in that order.
      const int mode = selection.mode();
      // Each turn raises the mode by at least one, which ends the loop at WholeGlyph at the
      // latest. A mode below Points is first lifted to Points, so widening starts with the mode
      // just after it.
      while (!hasArea(r) && selection.mode() < QVYROutlineSelection::WholeGlyph) {
        selection.setMode(std::max(selection.mode(), int(QVYROutlineSelection::Points)) + 1);
        r = bounds();
      }
      // The loop worked on the outline's own selection, so the user's mode has to be put back
      // before returning.
      selection.setMode(mode);
    }
  }
  if (!hasArea(r)) r = glyphRect();
  if (!hasArea(r)) r = charBoxRect();
  return r;
}

// ---- fonts, pens and brushes ----------------------------------------------------------------

QFont QVYRffCharacter::infoTextFont(double emPoints) {
  QFont font = QApplication::font();
  font.setPointSizeF(QVYRCoordinateTransform::interpolate(80, 800, 7, 12, emPoints));
  return font;
}

// Starts afresh from the application font at each call, so a size set for one kind does not carry
// over to the next. The reference is to the one shared member and changes with the next call.
QFont& QVYRffCharacter::selectFont(int kind) {
  textFont = QApplication::font();
  double em = 0;
  transform_.viewToDeviceDistanceY(1, &em);
  // The em's device height divided by the height of a point gives the em in points: 200 units with
  // 2 units to the point make 100. Without a point height the em counts as 0, which selects the
  // smallest text size.
  const double emPoints = transform_.pointHeight() != 0 ? std::fabs(em) / transform_.pointHeight() : 0;
  if (kind == InfoTextElement || kind == StatusTextElement)
    textFont = infoTextFont(emPoints);
  else if (kind == PointNumberElement || kind == MarkNumberElement)
    textFont.setPointSizeF(QVYRCoordinateTransform::interpolate(80, 800, 6, 9, emPoints));
  return textFont;
}

// Returns the shared pen member, so a caller needing several pens at once must copy them, as
// drawBufferPoints() does. An unknown kind is drawn as the default element rather than reading
// past the colour table.
QPen& QVYRffCharacter::selectPen(int kind) {
  if (kind < 0 || kind > StatusTextElement) kind = DefaultElement;
  double width = 0;
  // Width 0 is Qt's one-pixel line, which gets too thin on fine devices. At 600 dpi a pixel is 72
  // / 600 = 0.12 points, so the pen becomes 0.3 points wide; at 96 dpi it is 0.75 points and the
  // width stays 0.
  if (transform_.pointsPerPixel() < 0.3) width = 0.3 * transform_.pointHeight();
  if (kind == SelectionElement) width = 2 * transform_.pointHeight();
  int index = kElementColor[kind];
  if (kind == StatusTextElement && status_ == Failed) index = QVYRCharDisplaySettings::ErrorTextColor;
  const QColor color = (settings.showFlags() & Settings::ShowMonochrome) ? QColor(Qt::black) : settings.color(index);
  // Relies on the order of the Element values: the baseline, the vertical origin and the three
  // ascender and descender kinds follow one another and are dashed.
  const Qt::PenStyle style = kind >= BaselineElement && kind <= WinAscDscElement ? Qt::DashLine : Qt::SolidLine;
  pen = QPen(QBrush(color), width, style, Qt::SquareCap, Qt::BevelJoin);
  return pen;
}

QBrush& QVYRffCharacter::selectBrush(int kind) {
  // Only the fill gets a colour. All other kinds clear the brush, so boxes and markers drawn after
  // a fill stay hollow.
  if (kind != FillElement) {
    brush = QBrush(Qt::NoBrush);
    return brush;
  }
  const bool mono = settings.showFlags() & Settings::ShowMonochrome;
  QColor color;
  if (status_ == Shown)
    color = settings.color(QVYRCharDisplaySettings::ImageColor);
  else if (mono)
    color = Qt::black;
  else
    color = settings.color(status_ == Failed ? QVYRCharDisplaySettings::ErrorTextColor
                                             : QVYRCharDisplaySettings::WarnTextColor);
  brush = QBrush(color);
  return brush;
}

// Sets all three together, so nothing of the element drawn before shows through. Text sizes and
// pen widths come from transform_, which therefore has to be set up first.
void QVYRffCharacter::useElement(QPainter* painter, int kind) {
  painter->setFont(selectFont(kind));
  painter->setPen(selectPen(kind));
  painter->setBrush(selectBrush(kind));
}

// ---- painting -------------------------------------------------------------------------------

void QVYRffCharacter::paint(QPainter* painter, const QPalette& colors, const QPixmap* background) {
  // Leaving here comes before the messages are silenced and the painter is saved; any later exit
  // would have to undo both.
  if (!painter) return;
  QVYRApplication::quietMessages();
  painter->save();
  // Text is drawn through the transform, and DrawNumber() is not even given a painter, so this has
  // to stand before any drawing.
  transform_.setPainter(painter);
  palette = colors;
  const QPainter::RenderHints hints = painter->renderHints();
  const unsigned show = settings.showFlags();
  // A cell showing only the glyph image needs no editable outline: it is
  // loaded only when the image cannot be made (the fallback fill, or the
  // glyph reported failed), or for anything drawn from the points.
  constexpr unsigned fromOutline = Settings::ShowFilled | Settings::ShowOutline | Settings::ShowPoints |
                                   Settings::ShowNumbers | Settings::ShowHinting;
  const bool imageOnly = status_ == Shown && outlineStale && (show & Settings::ShowImage) && !(show & fromOutline);
  // The call in the condition also makes the image, which DrawImage() then finds ready. This
  // stands before the test of the status because loading the outline can end in a glyph that
  // cannot be shown.
  if (!imageOnly || !cachedImage(nullptr, nullptr)) ensureOutline();
  if (status_ == Shown) {
    // ShowFilled decides how the glyph is painted, not what: DrawPath() still looks at ShowImage
    // for the fill and ShowOutline for the stroke, and does both from the vector path in one go.
    if (!(show & Settings::ShowFilled)) {
      if (show & Settings::ShowImage) DrawImage(painter, background);
      if (show & Settings::ShowOutline) DrawOutline(painter);
    } else {
      painter->setRenderHint(QPainter::Antialiasing, (show & Settings::ShowSmoothFill) && !fastDisplay);
      DrawPath(painter);
      painter->setRenderHint(QPainter::Antialiasing, false);
    }
    // From here on the order is the stacking order: points and numbers cover the glyph and its
    // box, marks cover those, and the selection comes last so that nothing hides it.
    DrawCharBox(painter);
    if (show & Settings::ShowInfoText) DrawInfoText(painter);
    if (show & Settings::ShowHinting) DrawHints(painter);
    if (show & Settings::ShowPoints) DrawPoints(painter);
    if (show & Settings::ShowNumbers) DrawIndices(painter);
    if (show & Settings::ShowMarks) {
      DrawMarks(painter);
      DrawMarkNumbers(painter);
    }
    painter->setRenderHint(QPainter::Antialiasing, !fastDisplay);
    DrawSelection(painter);
    painter->setRenderHint(QPainter::Antialiasing, false);
  } else {
    DrawStatusText(painter, statusText());
  }
  // The transform outlives this call and the painter may not, so the pointer is dropped here.
  transform_.setPainter(nullptr);
  painter->setRenderHint(QPainter::Antialiasing, hints.testFlag(QPainter::Antialiasing));
  painter->setRenderHint(QPainter::TextAntialiasing, hints.testFlag(QPainter::TextAntialiasing));
  painter->restore();
  // Pairs with quietMessages() at the start; in between, the warnings of the drawing methods are
  // raised while messages are quiet.
  QVYRApplication::normalMessages();
}

// ---- image ----------------------------------------------------------------------------------

int QVYRffCharacter::coverageAt(const QImage& image, int x, int y) {
  // Glyph images are 8-bit indexed images whose index is the coverage
  // (their colour table runs from white to black).
  return image.constScanLine(y)[x];
}

// Makes the image again only when it is both wanted and stale, and otherwise hands out the one
// held. The image belongs to the character, and the pointer lasts until the next rebuild. The
// offsets may be null, and they are left unwritten when there is no scale yet.
const QImage* QVYRffCharacter::cachedImage(double* offsetX, double* offsetY) {
  const unsigned show = settings.showFlags();
  if ((show & Settings::ShowImage) && imageStale) {
    delete image_;
    image_ = nullptr;
    imageOffsetX = imageOffsetY = 0;
    if (QVYRffFont* f = font()) {
      unsigned flags = (show & Settings::ShowGrayScale) ? 4 : 0;
      if (show & Settings::ShowGridFit) flags += 2;
      if (show & Settings::ShowBitmapsEBLC) flags |= 0x10000;
      if (show & Settings::ShowBitmapsBloc) flags |= 0x20000;
      double ex = 0, ey = 0;
      transform_.viewToDeviceDistanceX(1, &ex);
      transform_.viewToDeviceDistanceY(1, &ey);
      // The size of the em in pixels: the view size when one is set, otherwise the em's device
      // length over the size of a pixel. A length of 30 with pixels of 1.25 gives 24. The result 0
      // means that no scale is known.
      auto pixels = [](int view, double pixelSize, double em) {
        if (view > 0) return view;
        if (pixelSize > 0) return std::abs(QVYRCoordinateTransform::roundToInt(em / pixelSize));
        return 0;
      };
      const int pw = pixels(viewWidth, transform_.pixelWidth(), ex);
      const int ph = pixels(viewHeight, transform_.pixelHeight(), ey);
      // Device units per image pixel, worked out from the rounded pixel count so that count times
      // unit gives back the em's length: 30 / 24 = 1.25.
      const double ux = pw > 0 ? std::fabs(ex / pw) : 0;
      const double uy = ph > 0 ? std::fabs(ey / ph) : 0;
      // Without a scale yet (a cell not laid out) the image is asked for
      // again at the next paint.
      if (ux > 0 && uy > 0)
        image_ = f->glyphImage(fontIndex_, charIndex(), pw, ph, ux, uy, flags, &imageOffsetX, &imageOffsetY);
      else
        return nullptr;
    }
    // Also reached when there is no font or it returned no image, so a failed request is not
    // repeated at each paint but only once something marks the image stale again.
    imageStale = false;
  }
  if (offsetX) *offsetX = imageOffsetX;
  if (offsetY) *offsetY = imageOffsetY;
  return image_;
}

void QVYRffCharacter::DrawImage(QPainter* painter, const QPixmap* background) {
  if (!painter) return;
  double ox = 0, oy = 0;
  if (const QImage* image = cachedImage(&ox, &oy)) {
    // The offsets count from the glyph's origin, with y upwards, while device y runs downwards,
    // hence the minus.
    const QPointF corner = device(0, 0) + QPointF(ox, -oy);
    QColor color = imageColor();
    // Opacity is handed over separately, because it scales the coverage there and only red, green
    // and blue are read from the colour.
    const int alpha = color.alpha();
    color.setAlpha(255);
    DrawCoverageImage(painter, color, alpha, corner, image, background);
    return;
  }
  // Without an image the outline is filled instead, provided the glyph has any extent.
  if (xMax > xMin && yMax > yMin) {
    const unsigned noted = settings.showFlags();
    // DrawPath() would otherwise stroke the outline too, which paint() does by itself after the
    // image. The flags are put back below.
    settings.setShowFlags(noted & ~Settings::ShowOutline);
    painter->setRenderHint(QPainter::Antialiasing, (noted & Settings::ShowGrayScale) && !fastDisplay);
    DrawPath(painter);
    painter->setRenderHint(QPainter::Antialiasing, false);
    settings.setShowFlags(noted);
  }
}

void QVYRffCharacter::DrawCoverageImage(QPainter* painter, const QColor& color, int alpha, const QPointF& position,
                                        const QImage* image, const QPixmap* background) {
  // The coverage is read as one byte per pixel, so an image of any other depth cannot be used.
  if (!painter || !image || image->depth() != 8) return;
  // The corner is rounded to whole units so that the glyph's pixels are not spread over their
  // neighbours.
  const QRect target(QVYRCoordinateTransform::roundToInt(position.x()),
                     QVYRCoordinateTransform::roundToInt(position.y()), image->width(), image->height());
  // The painter's window is brought back into the coordinates of the target, so only the visible
  // part is blended. This keeps the work small for a strongly enlarged glyph.
  const QRectF visible = painter->worldTransform().inverted().mapRect(QRectF(painter->window()));
  // toAlignedRect() rounds outwards, so the result is cut to the target once more: the loops below
  // must not read beyond the image's lines.
  const QRect r = QRectF(target).intersected(visible).toAlignedRect().intersected(target);
  if (r.isEmpty()) return;
  // Left uninitialised on purpose: either the background replaces it or each pixel is written
  // below.
  QImage out(r.size(), QImage::Format_ARGB32_Premultiplied);
  // The background is addressed with the same coordinates as the target, so the part under r is
  // its source rectangle r.
  if (background) {
    QPixmap under(r.size());
    QPainter copy(&under);
    copy.drawPixmap(QPoint(0, 0), *background, r);
    copy.end();
    out = under.toImage();
  }
  // A pixmap may turn into an image of another depth, depending on the platform, and the loop
  // writes 32-bit pixels.
  if (out.depth() != 32) {
    paintWarning(paintText("[WARNING] Image depth %1 not supported.").arg(out.depth()));
    return;
  }
  const int red = color.red(), green = color.green(), blue = color.blue();
  // The weight and, over no background, the pixel of each coverage value.
  int weights[256];
  QRgb pixels[256];
  // All 256 results are worked out beforehand, leaving a lookup per pixel. The colours are
  // premultiplied as the format demands: alpha 128 and coverage 128 give the weight 64, and a red
  // of 200 is stored as 200 * 64 / 255 = 50.
  for (int c = 0; c < 256; ++c) {
    const int w = alpha * c / 255;
    weights[c] = w;
    pixels[c] = qRgba(red * w / 255, green * w / 255, blue * w / 255, w);
  }
  for (int y = 0; y < r.height(); ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    // Skips the lines and columns cut off by clipping: with the target at x = 10 and the visible
    // part from 12, reading starts at the third byte.
    const uchar* coverage = image->constScanLine(r.y() - target.y() + y) + (r.x() - target.x());
    if (!background) {
      for (int x = 0; x < r.width(); ++x) line[x] = pixels[coverage[x]];
      continue;
    }
    for (int x = 0; x < r.width(); ++x) {
      const int w = weights[coverage[x]];
      const QRgb b = line[x];
      // Mixes background and colour in the ratio 255 - w to w and leaves the pixel opaque. White
      // under black with weight 64 becomes 255 * 191 / 255 = 191. Both terms round down, so a sum
      // cannot exceed 255, and weight 0 keeps the background unchanged.
      line[x] = qRgb(qRed(b) * (255 - w) / 255 + red * w / 255, qGreen(b) * (255 - w) / 255 + green * w / 255,
                     qBlue(b) * (255 - w) / 255 + blue * w / 255);
    }
  }
  painter->drawImage(r.topLeft(), out);
}

// ---- outline --------------------------------------------------------------------------------

const QPainterPath& QVYRffCharacter::outlinePath() {
  // The path is kept in device coordinates, so a change of the transform must set pathStale just
  // as a change of the outline does.
  if (pathStale) {
    outlinePath_ = outline_ ? outline_->painterPath(transform_) : QPainterPath();
    // With the odd-even rule inner contours come out as holes whichever way they run; areas where
    // two contours overlap are left open too.
    outlinePath_.setFillRule(Qt::OddEvenFill);
    pathStale = false;
  }
  return outlinePath_;
}

// Serves both the shown glyph, where the flags choose fill and stroke, and the placeholder, which
// is filled whatever the flags say and has no stroke.
void QVYRffCharacter::DrawPath(QPainter* painter) {
  if (!painter) return;
  QPen strokePen(Qt::NoPen);
  QBrush fill(Qt::NoBrush);
  const unsigned show = settings.showFlags();
  if (status_ != Shown) {
    fill = selectBrush(FillElement);
  } else {
    if (show & Settings::ShowOutline) strokePen = selectPen(OutlineElement);
    if (show & Settings::ShowImage) fill = selectBrush(FillElement);
  }
  if (status_ != Shown || (show & (Settings::ShowImage | Settings::ShowOutline))) {
    painter->setPen(strokePen);
    painter->setBrush(fill);
    painter->drawPath(outlinePath());
  }
}

// Walks the outline's Bézier points and draws each segment by itself. START only moves the current
// point, and no closing line is added, so a contour is closed only if its points lead back to the
// start.
void QVYRffCharacter::DrawOutline(QPainter* painter) {
  if (!painter || !outline_ || !transform_.isValid() || outline_->bezierPointCount() <= 0) return;
  useElement(painter, OutlineElement);
  const int n = outline_->bezierPointCount();
  const int16_t* l = outline_->bezierLabels();
  const float* px = outline_->bezierXCoordinates();
  const float* py = outline_->bezierYCoordinates();
  QPointF current, pending[2];
  int c = 0;
  const QString badSequence = paintText("[WARNING] Invalid sequence of bezier points in glyph %1.").arg(glyphId_);
  for (int i = 0; i < n; ++i) {
    const QPointF p = device(px[i], py[i]);
    switch (l[i]) {
      case KXB_START:
        current = p;
        c = 0;
        break;
      case KXB_ANCHOR:
      case KXB_SOFT:
        // The number of waiting control points tells the kind of segment: two make a cubic curve,
        // none a straight line. START, CONTROL, CONTROL, ANCHOR, ANCHOR thus gives one curve and
        // one line.
        if (c == 2) {
          QPainterPath curve(current);
          curve.cubicTo(pending[0], pending[1], p);
          painter->strokePath(curve, painter->pen());
          current = p;
          c = 0;
        } else if (c == 1) {
          paintWarning(badSequence);
        } else {
          painter->drawLine(current, p);
          current = p;
        }
        break;
      case KXB_CONTROL:
        if (c < 2)
          pending[c++] = p;
        else
          paintWarning(badSequence);
        break;
      default:
        paintWarning(paintText("[WARNING] Invalid point type %1 in glyph %2.").arg(l[i]).arg(glyphId_));
        break;
    }
  }
}

// ---- points and numbers ---------------------------------------------------------------------

bool QVYRffCharacter::onWholePixels() const { return transform_.pixelWidth() == 1 && transform_.pixelHeight() == 1; }

void QVYRffCharacter::DrawPoints(QPainter* painter) {
  if (!painter) return;
  painter->setBrush(Qt::NoBrush);
  // The first flag that is set decides. Quadratic and cubic outlines are drawn from the point
  // buffer here, while an outline with its own markers paints them itself; a font with none of
  // these flags shows no points.
  if (fontFlags_ & QuadraticOutlines) {
    DrawQuadraticPoints(painter);
  } else if (fontFlags_ & CubicOutlines) {
    DrawCubicPoints(painter);
  } else if (fontFlags_ & OwnPointMarkers) {
    useElement(painter, StartPointElement);
    DrawOutlinePoints(painter);
  }
}

// The two kinds differ only in the last argument: cubic control points are tied to their anchor
// points by handle lines, quadratic ones are not.
void QVYRffCharacter::DrawQuadraticPoints(QPainter* painter) { drawBufferPoints(painter, false); }
void QVYRffCharacter::DrawCubicPoints(QPainter* painter) { drawBufferPoints(painter, true); }

void QVYRffCharacter::DrawOutlinePoints(QPainter* painter) {
  if (painter && outline_) outline_->paintPoints(painter, transform_, &settings);
}

void QVYRffCharacter::drawBufferPoints(QPainter* painter, bool handles) {
  if (!painter || !outline_ || !transform_.isValid() || outline_->pointCount() <= 0) return;
  // Copies, since selectPen() keeps changing one member. The index works because the four labels
  // from KXB_START to KXB_SOFT are consecutive.
  QPen pens[4];
  for (int label = KXB_START; label <= KXB_SOFT; ++label) pens[label - KXB_START] = selectPen(elementOfLabel(label));
  const int n = outline_->pointCount();
  const int16_t* l = outline_->labels();
  const float* px = outline_->xCoordinates();
  const float* py = outline_->yCoordinates();
  for (int i = 0; i < n; ++i) {
    const int label = l[i];
    // Chosen anew for each point, as the handle line of the point before may have left the control
    // pen on the painter.
    if (label >= KXB_START && label <= KXB_SOFT) painter->setPen(pens[label - KXB_START]);
    if (label == KXB_ANCHOR || label == KXB_CONTROL || label == KXB_SOFT) {
      DrawPointMarker(painter, px[i], py[i], label);
    } else if (label == KXB_START) {
      float inX = 1, inY = 0, outX = 1, outY = 0;
      const int orientation = kxb_point_tangents(outline_->buffer(), i, &inX, &inY, &outX, &outY);
      DrawStartPoint(painter, px[i], py[i], inX, inY, outX, outY, orientation);
    } else {
      paintWarning(paintText("[WARNING] invalid point type %1 in glyph %2.").arg(label).arg(glyphId_));
    }
    // The first point has no predecessor to look at.
    if (!handles || i == 0) continue;
    // A handle joins a control point to the on-curve point beside it, never two control points.
    // ANCHOR, CONTROL, CONTROL, ANCHOR gives two lines: one at the first control, one at the last
    // anchor.
    const bool previousControl = l[i - 1] == KXB_CONTROL;
    if (label == KXB_CONTROL && !previousControl) {
      DrawLine(painter, px[i - 1], py[i - 1], px[i], py[i]);
    } else if ((label == KXB_ANCHOR || label == KXB_SOFT) && previousControl) {
      // The painter still has the anchor's pen here; in the case above, the control pen is already
      // set.
      painter->setPen(pens[KXB_CONTROL - KXB_START]);
      DrawLine(painter, px[i - 1], py[i - 1], px[i], py[i]);
    }
  }
}

void QVYRffCharacter::DrawStartPoint(QPainter* painter, double x, double y, float inX, float inY, float outX,
                                     float outY, int orientation) {
  if (!painter) return;
  // Only 1 and -1 tell which way the contour runs. For anything else there is no direction to
  // show, and the plain start square is drawn.
  if (orientation != 1 && orientation != -1) {
    DrawPointMarker(painter, x, y, KXB_START);
    return;
  }
  // The flag's stem stands off the bisector of the two tangents.
  double sx = double(inX) + outX, sy = double(inY) + outY;
  const double length = std::hypot(sx, sy);
  if (length > 0) {
    sx /= length;
    sy /= length;
  } else {
    sx = outX;
    sy = outY;
  }
  QVYROutline::PaintContext context{painter, &transform_, &settings, float(transform_.lineWidth())};
  QVYROutline::paintPointMarker(&context, 0, 0, KXB_START, float(x), float(y), float(sx), float(sy), outX, outY,
                                float(orientation));
}

void QVYRffCharacter::DrawPointMarker(QPainter* painter, double x, double y, int kind) {
  if (!painter) return;
  // Where a device unit is exactly one pixel, whole numbers keep the markers crisp and of even
  // size; elsewhere rounding would shift them visibly.
  if (onWholePixels()) {
    DrawPixelPointMarker(painter, x, y, kind);
    return;
  }
  // Markers follow the line width, not the glyph's scale. A line width of 1.5 gives h = 3: a start
  // square 12 wide, other squares and control circles 6 wide, and mark crosses 12 across.
  const double h = 2 * transform_.lineWidth();
  const QPointF p = device(x, y);
  switch (kind) {
    case KXB_START:
      painter->drawRect(QRectF(p.x() - 2 * h, p.y() - 2 * h, 4 * h, 4 * h));
      break;
    case KXB_CONTROL:
      painter->drawEllipse(p, h, h);
      break;
    case MarkMarker:
      painter->drawLine(QPointF(p.x() - 2 * h, p.y()), QPointF(p.x() + 2 * h, p.y()));
      painter->drawLine(QPointF(p.x(), p.y() - 2 * h), QPointF(p.x(), p.y() + 2 * h));
      painter->drawEllipse(p, h, h);
      break;
    default:
      painter->drawRect(QRectF(p.x() - h, p.y() - h, 2 * h, 2 * h));
      break;
  }
}

void QVYRffCharacter::DrawPixelPointMarker(QPainter* painter, double x, double y, int kind) {
  if (!painter) return;
  const int q = QVYRCoordinateTransform::roundToInt(2 * transform_.lineWidth());
  const QPointF d = device(x, y);
  // The centre is rounded once and the shape built around it in whole numbers, so it is symmetric
  // wherever the point falls.
  const int X = QVYRCoordinateTransform::roundToInt(d.x()), Y = QVYRCoordinateTransform::roundToInt(d.y());
  switch (kind) {
    case KXB_START:
      painter->drawRect(QRect(X - 2 * q, Y - 2 * q, 4 * q, 4 * q));
      break;
    case KXB_CONTROL:
      painter->drawEllipse(QPoint(X, Y), q, q);
      break;
    case MarkMarker:
      painter->drawLine(QPoint(X - 2 * q, Y), QPoint(X + 2 * q, Y));
      painter->drawLine(QPoint(X, Y - 2 * q), QPoint(X, Y + 2 * q));
      painter->drawEllipse(QPoint(X, Y), q, q);
      break;
    default:
      painter->drawRect(QRect(X - q, Y - q, 2 * q, 2 * q));
      break;
  }
}

void QVYRffCharacter::DrawLine(QPainter* painter, double x1, double y1, double x2, double y2) {
  if (!painter) return;
  if (onWholePixels()) {
    DrawPixelLine(painter, x1, y1, x2, y2);
    return;
  }
  painter->drawLine(device(x1, y1), device(x2, y2));
}

void QVYRffCharacter::DrawPixelLine(QPainter* painter, double x1, double y1, double x2, double y2) {
  if (!painter) return;
  // Rounded after the transform, in the same way as the pixel markers, so a handle line ends in
  // the centre of its markers.
  const QPointF a = device(x1, y1), b = device(x2, y2);
  painter->drawLine(QPoint(QVYRCoordinateTransform::roundToInt(a.x()), QVYRCoordinateTransform::roundToInt(a.y())),
                    QPoint(QVYRCoordinateTransform::roundToInt(b.x()), QVYRCoordinateTransform::roundToInt(b.y())));
}

// The position is in font units. The text goes to the painter held by transform_, in the font and
// pen last set, so callers run useElement() first.
void QVYRffCharacter::DrawNumber(double x, double y, int number) {
  transform_.drawTextAt(device(x, y), QString::number(number));
}

void QVYRffCharacter::DrawIndices(QPainter* painter) {
  if (!painter || !outline_ || !transform_.isValid() || outline_->pointCount() <= 0) return;
  useElement(painter, PointNumberElement);
  const int n = outline_->pointCount();
  const int16_t* l = outline_->labels();
  // Counts on across contours instead of starting again at each one.
  int number = 0;
  for (int j = 0; j < n; ++j) {
    // A contour ends at the last point or just before the next START; testing for the last point
    // first keeps l[j + 1] inside the buffer. With two contours of four points plus the closing
    // one, the second starts at 4, or at 5 when the font counts closing points.
    if (j == n - 1 || l[j + 1] == KXB_START) {
      // The closing repetition of the contour's start point.
      if (fontFlags_ & NumbersCountClosingPoint) ++number;
      continue;
    }
    DrawNumber(outline_->xCoordinates()[j], outline_->yCoordinates()[j], number++);
  }
}

// ---- box, texts, hints, marks and selection -------------------------------------------------

void QVYRffCharacter::DrawCharBox(QPainter* painter) {
  if (!painter) return;
  if (!transform_.isValid()) {
    paintWarning(paintText("[WARNING] no valid input for QVYRffCharacter::DrawCharBox()."));
    return;
  }
  const unsigned show = settings.showFlags();
  // Needed even when no box is drawn, since the metric lines at the end run from its left to its
  // right side.
  const QRectF box = charBoxRect();
  double sx1 = 1, sy1 = 1;
  // Gives the ticks their direction on the device, so that their feet still point outwards when an
  // axis is mirrored.
  transform_.screenDirection(1, 1, &sx1, &sy1);
  const double t = tickLength();
  const bool vertical = fontFlags_ & VerticalMetrics;
  if (show & (Settings::ShowFontBox | Settings::ShowCharBox | Settings::ShowAdvanceBox)) {
    useElement(painter, BoxElement);
    painter->drawRect(box);
    // The advance box is drawn without the baseline and the vertical origin line.
    if (!(show & Settings::ShowAdvanceBox)) {
      useElement(painter, BaselineElement);
      const double y = device(0, baseLineY()).y();
      painter->drawLine(QPointF(box.left(), y), QPointF(box.right(), y));
      if (vertical) {
        useElement(painter, VerticalOriginElement);
        const double x = device(originX(), 0).x();
        painter->drawLine(QPointF(x, box.bottom()), QPointF(x, box.top()));
      }
    }
  }
  if (show & Settings::ShowSideBearings) {
    useElement(painter, SideBearingsElement);
    const QPointF o = device(originX(), baseLineY());
    const double x1 = device(advanceX(), 0).x();
    // Each tick crosses the baseline by t both ways and has a foot of t / 2 pointing away from the
    // glyph. With t = 10, both directions 1 and the origin at (100, 200), the line runs from y 210
    // to 190 and the foot from x 95 to 100.
    const double a = o.y() + t * sy1, b = o.y() - t * sy1;
    painter->drawLine(QPointF(o.x() - t / 2 * sx1, a), QPointF(o.x(), a));
    painter->drawLine(QPointF(o.x(), a), QPointF(o.x(), b));
    painter->drawLine(QPointF(x1, a), QPointF(x1, b));
    painter->drawLine(QPointF(x1, a), QPointF(x1 + t / 2 * sx1, a));
  }
  // The same ticks turned by a quarter, at the top and bottom of the vertical advance and centred
  // on the origin's x. They are drawn only for fonts with vertical metrics.
  if ((show & Settings::ShowVerticalSideBearings) && vertical) {
    useElement(painter, VerticalSideBearingsElement);
    const QPointF top = device(originX(), advanceTopY());
    const double yb = device(0, advanceBottomY()).y();
    const double l = top.x() - t * sx1, r = top.x() + t * sx1;
    painter->drawLine(QPointF(l, top.y() - t / 2 * sy1), QPointF(l, top.y()));
    painter->drawLine(QPointF(l, top.y()), QPointF(r, top.y()));
    painter->drawLine(QPointF(l, yb + t / 2 * sy1), QPointF(l, yb));
    painter->drawLine(QPointF(l, yb), QPointF(r, yb));
  }
  auto line = [&](double fy) {
    const double y = device(0, fy).y();
    painter->drawLine(QPointF(box.left(), y), QPointF(box.right(), y));
  };
  // One row for each pair of lines sharing a pen. The two flags of a row are tested separately, so
  // either line can be shown alone.
  const struct {
    int kind;
    unsigned upper, lower;
    double upperY, lowerY;
  } pairs[] = {
      {AscDscElement, Settings::ShowAscender, Settings::ShowDescender, hheaAscenderY(), hheaDescenderY()},
      {TypoAscDscElement, Settings::ShowTypoAscender, Settings::ShowTypoDescender, typoAscenderY(), typoDescenderY()},
      {WinAscDscElement, Settings::ShowWinAscender, Settings::ShowWinDescender, winAscentY(), -winDescentDepth()},
  };
  for (const auto& p : pairs) {
    if (!(show & (p.upper | p.lower))) continue;
    useElement(painter, p.kind);
    if (show & p.upper) line(p.upperY);
    if (show & p.lower) line(p.lowerY);
  }
}

void QVYRffCharacter::DrawInfoText(QPainter* painter) {
  if (!painter || caption_.isEmpty()) return;
  // Comes before the measuring, because the metrics below are taken from the painter's font on its
  // own device; otherwise the caption would be fitted or elided for another font.
  useElement(painter, InfoTextElement);
  QString shown;
  const QRectF rect = captionRect(QFontMetricsF(painter->font(), painter->device()), &shown);
  transform_.drawTextIn(rect, Qt::AlignTop | Qt::AlignRight, shown);
}

// Besides drawing the stem lines, this prints the stem data to standard output each time the glyph
// is painted with hinting shown.
void QVYRffCharacter::DrawHints(QPainter* painter) {
  QVYRffFont* f = font();
  if (!painter || !f || fontIndex_ == noindex || glyphId_ == noindex) return;
  GRXStems* stems = f->glyphHints(fontIndex_, glyphId_);
  if (!stems) {
    std::printf("*** stem info not available ***\n");
    std::fflush(stdout);
    return;
  }
  std::printf("*** begin stem info for gid = %u ***\n", glyphId_);
  grxStemsPrint(stems);
  std::printf("*** end stem info for gid = %u ***\n", glyphId_);
  std::fflush(stdout);
  useElement(painter, HintsElement);
  // The lines run half a view beyond each side, so they cross the glyph completely.
  double left = 0, right = 0, low = 0, high = 0;
  transform_.viewToDevice(-0.5, 1.5, &left, &high);
  transform_.viewToDevice(1.5, -0.5, &right, &low);
  const float* h = grxStemsH(stems);
  for (uint32_t i = 0; i < grxStemsHCount(stems); ++i) {
    const double y = device(0, h[i]).y();
    painter->drawLine(QPointF(left, y), QPointF(right, y));
  }
  const float* v = grxStemsV(stems);
  for (uint32_t i = 0; i < grxStemsVCount(stems); ++i) {
    // Vertical stems are counted from the origin, so they are moved by xMin - lsb into the
    // outline's coordinates: with xMin 60 and lsb 50, a stem edge at 80 is drawn at 90. Horizontal
    // stems need no such shift.
    const double x = device(v[i] - lsb + xMin, 0).x();
    painter->drawLine(QPointF(x, high), QPointF(x, low));
  }
  // The stems are owned here once glyphHints() has returned them, so an early exit added above
  // must release them too.
  grxStemsDelete(&stems);
}

void QVYRffCharacter::DrawMarks(QPainter* painter) {
  if (!painter || !transform_.isValid() || marks.isEmpty()) return;
  useElement(painter, MarkElement);
  // Numbers are left to a second pass, which needs another font and pen and puts them on top of
  // all the crosses.
  for (const Mark& m : marks) DrawPointMarker(painter, m.x, m.y, MarkMarker);
}

void QVYRffCharacter::DrawMarkNumbers(QPainter* painter) {
  if (!painter || !transform_.isValid() || marks.isEmpty()) return;
  useElement(painter, MarkNumberElement);
  for (const Mark& m : marks) DrawNumber(m.x, m.y, m.number);
}

void QVYRffCharacter::DrawSelection(QPainter* painter) {
  // Works on the outline as held and does not load one, so a glyph painted from its image alone
  // can arrive here without any.
  if (!painter || !outline_) return;
  useElement(painter, SelectionElement);
  outline_->paintSelection(painter, transform_);
}

void QVYRffCharacter::DrawStatusText(QPainter* painter, const QString& text) {
  if (!painter) return;
  const unsigned show = settings.showFlags();
  if (show & Settings::ShowPlaceholder) {
    painter->setRenderHint(QPainter::Antialiasing, (show & Settings::ShowSmoothFill) && !fastDisplay);
    // The held outline is the placeholder face here, and with a status other than Shown DrawPath()
    // fills it in the warning or error colour.
    DrawPath(painter);
    painter->setRenderHint(QPainter::Antialiasing, false);
  }
  // Has to follow DrawPath(), which leaves its own pen and brush on the painter.
  useElement(painter, StatusTextElement);
  // The text goes to the bottom of the box when the face is shown and to the middle otherwise. It
  // wraps at the box width and may run over the edge instead of being cut off in a small cell.
  const int flags = Qt::AlignHCenter | Qt::TextWordWrap | Qt::TextDontClip |
                    ((show & Settings::ShowPlaceholder) ? Qt::AlignBottom : Qt::AlignVCenter);
  transform_.drawTextIn(charBoxRect(), flags, text);
}
