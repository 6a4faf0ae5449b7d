// The glyph under display or edit: taking a font and a glyph, asking the
// font for the outline, captions, display settings, placing and fitting the
// glyph, marks, hit testing and the edit road back into the font.
#include "glyphmodel/character.h"

#include <QCoreApplication>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "document/glyphfont.h"
#include "nodes/validator.h"
#include "outlinemodel/glyphoutline.h"

// Holds one glyph of a font and what is needed to show, hit and edit it. setFont reads the font's
// metrics and ends in setGlyph, which sets the status, reads the glyph's metrics and marks
// outline, image and path stale. The outline is loaded later, when ensureOutline finds it stale,
// at a pixel size taken from the view size or the transform. Changes of size or rendering flags
// therefore just mark things stale. An edit runs from hitTest through moveHit to storeOutline,
// which hands the outline to the font; restoreOriginal reverts the glyph there and loads it again.
bool QVYRffCharacter::fastDisplay = false;

namespace {
QString characterText(const char* text) { return QCoreApplication::translate("QVYRffCharacter", text); }
}  // namespace

QVYRffCharacter::QVYRffCharacter() {
  setStatusTexts(characterText("no font selected"), characterText("no glyph selected"),
                 characterText("glyph %1 not in font"), characterText("failed to load glyph %1"));
  // The virtual table is this class's here: a derived class calls setFont
  // itself when it needs its own form.
  QVYRffCharacter::setFont(nullptr, 0);
}

QVYRffCharacter::~QVYRffCharacter() {
  delete image_;
  image_ = nullptr;
  deleteOutline();
}

// The pointer is cleared as well, because setOutline and ensureOutline delete through here before
// putting in a new outline.
void QVYRffCharacter::deleteOutline() {
  delete outline_;
  outline_ = nullptr;
}

uint32_t QVYRffCharacter::charIndex() const {
  QVYRffFont* f = font();
  return f ? f->charIndexOfGid(glyphId_, fontIndex_) : noindex;
}

QString QVYRffCharacter::statusText() const {
  // The text index is the status minus one, so the order in setStatusTexts must follow the status
  // codes. The last two texts carry a %1 for the glyph id: Failed with glyph 12 reads "failed to
  // load glyph 12".
  if (status_ < NoFont || status_ > Failed) return QString();
  QString text = statusTexts[status_ - 1];
  if (status_ >= NotInFont) text = text.arg(glyphId_);
  return text;
}

// ---- font and glyph -------------------------------------------------------------------------

void QVYRffCharacter::setFont(QVYRffFile* f, uint32_t index) {
  file = f;
  fontIndex_ = index;
  font_ = QVYRffFont::fontOf(f);
  int flags = 0;
  if (font_) {
    font_->fontMetrics(fontIndex_, &unitsPerEm_, &fontXMin, &fontYMin, &fontXMax, &fontYMax, &hheaAscender,
                       &hheaDescender, &typoAscender, &typoDescender, &winAscent, &winDescent, &flags);
  } else {
    unitsPerEm_ = 0;
    QVYRffFont::defaultFontMetrics(&unitsPerEm_, &fontXMin, &fontYMin, &fontXMax, &fontYMax, &hheaAscender,
                                   &hheaDescender, &typoAscender, &typoDescender, &winAscent, &winDescent, &flags);
  }
  fontFlags_ = uint32_t(flags);
  // A new font drops the glyph, so callers choose one with setGlyph afterwards.
  setGlyph(noindex);
}

void QVYRffCharacter::setGlyph(uint32_t id) {
  glyphId_ = id;
  deleteOutline();
  marks.clear();
  lsb = rsb = tsb = bsb = xMin = yMin = xMax = yMax = 0;
  QVYRffFont* f = font();
  if (!f)
    status_ = NoFont;
  else if (id == noindex)
    status_ = NoGlyph;
  else if (!QVYRffFont::hasGid(f, id, fontIndex_))
    status_ = NotInFont;
  else
    status_ = Shown;
  // f cannot be null here, since a missing font has already set NoFont. A failed metrics call
  // turns the status to Failed, and the next step then replaces whatever the call left behind with
  // placeholder metrics.
  if (status_ == Shown && !f->glyphMetrics(fontIndex_, charIndex(), &lsb, &rsb, &tsb, &bsb, &xMin, &yMin, &xMax, &yMax))
    status_ = Failed;
  if (status_ != Shown) placeholderMetrics();
  updateGlyphCaption(QString());
  outlineStale = imageStale = pathStale = true;
}

// Takes ownership of the outline. Passing the current one is allowed: it is not deleted, and its
// bounds and bearings are simply read again, which moveHit relies on after moving a point.
void QVYRffCharacter::setOutline(QVYROutline* o) {
  if (o != outline_) deleteOutline();
  // The old advances are worked out before the bounds are overwritten, because with a null outline
  // they are kept: bearings 50 and 30 around x from 50 to 450 give 480, and afterwards rsb becomes
  // 480 - 50 = 430.
  const double aw0 = lsb + (xMax - xMin) + rsb;
  const double ah0 = tsb + (yMax - yMin) + bsb;
  outline_ = o;
  double aw = aw0, ah = ah0;
  if (o) {
    o->boundingBox(&xMin, &xMax, &yMin, &yMax);
    lsb = o->leftSideBearing();
    tsb = o->topSideBearing();
    aw = o->advanceWidth();
    ah = o->advanceHeight();
  } else {
    xMin = xMax = yMin = yMax = 0;
  }
  // The far bearings are what remains of the advance. An advance of 500 with lsb 60 and x from 60
  // to 460 gives 500 - 60 - 460 + 60 = 40.
  rsb = aw - lsb - xMax + xMin;
  bsb = ah - tsb - yMax + yMin;
  outlineStale = false;
  pathStale = true;
}

// May load the outline first. The result can be null even while the status is Shown, as for a
// glyph shown by its embedded bitmap.
QVYROutline* QVYRffCharacter::outline() {
  ensureOutline();
  return status_ == Shown ? outline_ : nullptr;
}

void QVYRffCharacter::ensureOutline() {
  // A current outline is kept. With a status other than Shown there is nothing to load from the
  // font, so a stale outline leads to the placeholder instead.
  if (!outlineStale || status_ != Shown) {
    if (outlineStale && status_ != Shown) buildPlaceholder();
    return;
  }
  deleteOutline();
  const unsigned show = settings.showFlags();
  unsigned kind = (show & QVYRCharDisplaySettings::ShowGrayScale) ? 4 : 0;
  if (show & QVYRCharDisplaySettings::ShowGridFit) kind += 2;
  // A view size above 0 wins; otherwise the em's device length is divided by the pixel size, and
  // failing that one pixel stands for one font unit. The absolute value is needed because the
  // vertical scale is negative.
  auto pixels = [&](int view, double pixelSize, double emDevice) {
    if (view > 0) return view;
    if (pixelSize > 0) return std::abs(QVYRCoordinateTransform::roundToInt(emDevice / pixelSize));
    return int(unitsPerEm_);
  };
  double emX = 0, emY = 0;
  transform_.viewToDeviceDistanceX(1, &emX);
  transform_.viewToDeviceDistanceY(1, &emY);
  const int pw = pixels(viewWidth, transform_.pixelWidth(), emX);
  const int ph = pixels(viewHeight, transform_.pixelHeight(), emY);
  // Font units per pixel: an em of 2000 units at 50 pixels gives 40. Zero marks an unusable size,
  // for which the font is not asked and the outline stays null.
  const double upx = pw > 0 ? unitsPerEm_ / pw : 0;
  const double upy = ph > 0 ? unitsPerEm_ / ph : 0;
  QVYRffFont* f = font();
  outline_ = f && upx > 0 && upy > 0 ? f->glyphOutline(fontIndex_, charIndex(), pw, ph, upx, upy, kind) : nullptr;
  status_ = outline_ ? Shown : Failed;
  // Cleared after a failure too, so the font is not asked again until something marks the outline
  // stale.
  outlineStale = false;
  // A bitmap-only font has no outline to load: the glyph is still shown
  // when its embedded bitmap is asked for (the image is made, or found
  // missing, at the cell's current pixel size when painting).
  constexpr unsigned bitmapSources =
      QVYRCharDisplaySettings::ShowBitmapsEBLC | QVYRCharDisplaySettings::ShowBitmapsBloc;
  if (!outline_ && (show & bitmapSources) && (show & QVYRCharDisplaySettings::ShowImage)) status_ = Shown;
}

void QVYRffCharacter::storeOutline() {
  QVYRffFont* f = font();
  if (f && outline_) f->setOutline(fontIndex_, charIndex(), outline_);
}

void QVYRffCharacter::restoreOriginal() {
  QVYRffFont* f = font();
  if (!f || glyphId_ == noindex) return;
  const uint32_t index = charIndex();
  std::printf("restore original glyph, fontindex=%u, charindex=%u\n", fontIndex_, index);
  std::fflush(stdout);
  f->revertGlyph(fontIndex_, index);
  // Setting the same glyph again discards the edited outline and the marks, and takes the metrics
  // anew from the reverted font.
  setGlyph(glyphId_);
}

// ---- captions -------------------------------------------------------------------------------

bool QVYRffCharacter::updateGlyphCaption(const QString& name) {
  // Glyph 36 with the name "A" gives "36 (A)", without a name "36", and noindex an empty caption.
  // The result tells whether the caption changed.
  QString text;
  if (glyphId_ != noindex) {
    text = QString::number(glyphId_);
    if (!name.isEmpty()) text += QLatin1String(" (") + name + QLatin1Char(')');
  }
  const bool changed = text != caption_;
  caption_ = text;
  return changed;
}

bool QVYRffCharacter::setCodeCaption(uint32_t code, uint32_t code2, int codeBytes, int code2Bytes, bool hex) {
  const QString text = codeCaptionText(code, code2, codeBytes, code2Bytes, hex, glyphId_);
  const bool changed = text != caption_;
  caption_ = text;
  return changed;
}

QString QVYRffCharacter::codeCaptionText(uint32_t code, uint32_t code2, int codeBytes, int code2Bytes, bool hex,
                                         uint32_t gid) {
  auto formatted = [hex](uint32_t value, int bytes) {
    QVYRValidator v(nullptr, valueTypeBySize(bytes, false), hex ? QVYRValidator::Hexadecimal : QVYRValidator::Decimal,
                    0);
    return v.intText(int(value));
  };
  // The parts are joined as code:code2:gid. A code with a byte count of 0 drops out together with
  // its colon, so with both at 0 just the glyph id remains.
  QString text;
  if (codeBytes > 0) text = formatted(code, codeBytes);
  if (code2Bytes > 0) {
    if (!text.isEmpty()) text += QLatin1Char(':');
    text += formatted(code2, code2Bytes);
  }
  if (!text.isEmpty()) text += QLatin1Char(':');
  text += QString::number(uint16_t(gid));
  return text;
}

QRectF QVYRffCharacter::captionRect(const QFontMetricsF& metrics, QString* shown) const {
  QRectF box = charBoxRect();
  *shown = caption_;
  if (fitArea_.isEmpty() || caption_.isEmpty()) return box;
  // A pixel to spare: text drawn in exactly its advance may lose its last pixel.
  double width = metrics.horizontalAdvance(caption_) + 1;
  // The caption is shortened to one pixel less than the area, which leaves room for the spare
  // pixel added above.
  if (width > fitArea_.width()) {
    *shown = metrics.elidedText(caption_, Qt::ElideRight, fitArea_.width() - 1);
    width = fitArea_.width();
  }
  // The box grows to the left, keeping its right edge, and is then pushed back into the area. In
  // an area from 0 to 100, a box from 40 to 60 and a width of 70 give -10 to 60, moved to 0 to 70.
  if (box.width() < width) box.setLeft(box.right() - width);
  if (box.left() < fitArea_.left()) box.moveLeft(fitArea_.left());
  if (box.right() > fitArea_.right() + 0.5 && box.width() <= fitArea_.width()) box.moveRight(fitArea_.right());
  return box;
}

bool QVYRffCharacter::captionElided(const QPaintDevice* device) {
  QString shown;
  const QFont font = selectFont(InfoTextElement);
  // Uses the same layout as captionRect and drops the rectangle, so the answer agrees with the
  // text that method hands out.
  captionRect(device ? QFontMetricsF(font, device) : QFontMetricsF(font), &shown);
  return shown != caption_;
}

void QVYRffCharacter::setStatusTexts(const QString& noFont, const QString& noGlyph, const QString& notInFont,
                                     const QString& failed) {
  statusTexts[0] = noFont;
  statusTexts[1] = noGlyph;
  statusTexts[2] = notInFont;
  statusTexts[3] = failed;
}

// ---- display settings -----------------------------------------------------------------------

bool QVYRffCharacter::setShowFlag(bool on, unsigned bits) { return settings.setShowFlag(on, bits); }

bool QVYRffCharacter::setShowFlags(unsigned flags) {
  constexpr unsigned rendering = QVYRCharDisplaySettings::ShowGridFit | QVYRCharDisplaySettings::ShowGrayScale;
  // The XOR leaves the bits that differ, so this must run before the new flags are stored. Grid
  // fitting and gray scale alter the outline just for size dependent fonts; for others the loaded
  // one is kept.
  if ((fontFlags_ & SizeDependent) && ((flags ^ settings.showFlags()) & rendering))
    outlineStale = imageStale = pathStale = true;
  return settings.setShowFlags(flags);
}

bool QVYRffCharacter::setDisplaySettings(const QVYRCharDisplaySettings& other) {
  if (other == settings) return false;
  settings = other;
  return true;
}

void QVYRffCharacter::syncDisplaySettings(const QString& prefix, bool save, const QVYRCharDisplaySettings* defaults) {
  // Defaults go in before the sync and just when loading; when saving they would overwrite the
  // settings to be saved.
  if (!save && defaults) settings = *defaults;
  settings.sync(prefix, save);
}

QColor QVYRffCharacter::imageColor() const { return settings.color(QVYRCharDisplaySettings::ImageColor); }

bool QVYRffCharacter::setImageRgba(const QColor& color) {
  return settings.setColor(QVYRCharDisplaySettings::ImageColor, color);
}

bool QVYRffCharacter::setImageColor(const QColor& color) {
  const QColor current = imageColor();
  if (color.red() == current.red() && color.green() == current.green() && color.blue() == current.blue())
    return false;
  // The alpha of the given color is ignored: opaque red set over a current alpha of 128 gives red
  // with alpha 128. setImageRgba replaces all four parts.
  return setImageRgba(QColor(color.red(), color.green(), color.blue(), current.alpha()));
}

bool QVYRffCharacter::setImageAlpha(int alpha) {
  QColor current = imageColor();
  if (alpha == current.alpha()) return false;
  current.setAlpha(alpha);
  settings.setColor(QVYRCharDisplaySettings::ImageColor, current);
  return true;
}

// ---- geometry -------------------------------------------------------------------------------

void QVYRffCharacter::markViewStale(bool outlineToo) {
  // The outline is in font units, so a new size leaves it valid unless the font is size dependent
  // and grid fitting is on. Image and path go stale in either case.
  const bool gridFit = (fontFlags_ & SizeDependent) && (settings.showFlags() & QVYRCharDisplaySettings::ShowGridFit);
  if (outlineToo && gridFit) outlineStale = true;
  imageStale = pathStale = true;
}

// Sizes of 1 or more fix the pixel size used by ensureOutline, whatever the transform says. While
// both are set, later transform changes no longer make the outline stale.
void QVYRffCharacter::setViewSize(int width, int height) {
  viewWidth = width;
  viewHeight = height;
  markViewStale(true);
}

void QVYRffCharacter::setMetricOffsets(double x, double y, double width, double height) {
  dx = x;
  dy = y;
  extraWidth = width;
  extraHeight = height;
}

// Covers both the advance and the ink, which may stick out: origin 0, advance 500 and ink from -20
// to 480 give -20 to 500.
void QVYRffCharacter::horizontalExtent(double* left, double* right) const {
  *left = std::min(originX(), xMin);
  *right = std::max(advanceX(), xMax);
}

void QVYRffCharacter::setDisplayTransform(double x, double y, double scaleX, double scaleY) {
  double left, right;
  horizontalExtent(&left, &right);
  // Centres the glyph in the em: an extent from 0 to 600 in an em of 1000 gives w = 200, so it
  // lies from 200 to 800.
  const double w = (unitsPerEm_ - (right - left)) / 2 - left;
  transform_.setUnitScale(unitsPerEm_, unitsPerEm_);
  transform_.setUnitOffset(w, dy);
  // The vertical scale is negated because y grows upward in the font and downward on the device.
  transform_.setViewScale(scaleX, -scaleY);
  double y2 = y;
  if (settings.showFlags() & QVYRCharDisplaySettings::ShowAdvanceBox)
    y2 = y + (advanceTopY() + dy) * scaleY / unitsPerEm_;
  // The centring offset is taken out again so that the glyph's origin lands at x. With w = 200, em
  // 1000, scaleX 50 and the origin at 0, the offset is x - 10, and the origin's 200 units add the
  // 10 back.
  transform_.setViewOffset(x - (originX() + w) * scaleX / unitsPerEm_, y2);
  markViewStale(viewWidth < 1 || viewHeight < 1);
}

void QVYRffCharacter::resetUnitTransform() {
  double left, right;
  horizontalExtent(&left, &right);
  transform_.setUnitScale(unitsPerEm_, unitsPerEm_);
  transform_.setUnitOffset((unitsPerEm_ - (right - left)) / 2 - left, -hheaDescenderY());
}

// Sets just the view part of the transform. The vertical centring counts on the unit offset from
// resetUnitTransform, which puts the hhea descender at 0.
void QVYRffCharacter::fitToRect(const QRectF& rect, int marginPercent) {
  fitArea_ = rect;
  const double f = (100.0 - marginPercent) / 100.0;
  const double w = rect.width() * f;
  // The em size at which the font box fills the usable height. For a rect of 200 by 120, margin
  // 10, em 1000 and a font box of 1200 units, w is 180 and h is 108 * 1000 / 1200 = 90, so s
  // becomes 90.
  const double h = rect.height() * f * unitsPerEm_ / (fontBoxTopY() - fontBoxBottomY());
  double s = w;
  // A font box of zero height makes h infinite, or NaN if the rect has no height either; in both
  // cases the width decides.
  if (!std::isnan(h) && h < w) s = h;
  transform_.setViewScale(s, -s);
  transform_.setViewOffset(rect.left() + (rect.width() - s) / 2,
                           rect.top() + (rect.height() + s) / 2 +
                               ((fontBoxTopY() + fontBoxBottomY()) / 2 - (hheaDescenderY() + unitsPerEm_ / 2)) * s /
                                   unitsPerEm_);
  markViewStale(viewWidth < 1 || viewHeight < 1);
}

double QVYRffCharacter::deviceAdvanceWidth() const {
  double d = 0;
  transform_.toDeviceDistanceX(advanceWidth(), &d);
  return d;
}

// ---- marks and selected state ---------------------------------------------------------------

void QVYRffCharacter::addMark(int x, int y, int number, int tag) { marks.append(Mark{x, y, number, tag}); }

void QVYRffCharacter::addPointMark(int pointIndex, int number, int tag) {
  // The point's coordinates exist once the outline is loaded. The mark stores them as whole
  // numbers, so it does not follow the point if that moves later.
  ensureOutline();
  if (!outline_ || pointIndex < 0 || pointIndex >= outline_->pointCount()) return;
  addMark(int(outline_->xCoordinates()[pointIndex]), int(outline_->yCoordinates()[pointIndex]), number, tag);
}

bool QVYRffCharacter::setSelected(bool on) {
  if (on == selected) return false;
  selected = on;
  return true;
}

// ---- hit state ------------------------------------------------------------------------------

void QVYRffCharacter::clearHit() {
  hitPoint_ = -1;
  hitLine_ = NoLine;
}

void QVYRffCharacter::setHitPoint(int index) {
  hitPoint_ = index;
  hitLine_ = NoLine;
}

void QVYRffCharacter::setHitLine(int code) {
  hitPoint_ = -1;
  hitLine_ = code;
}

// Points win over lines, and at most one of the two hits is set. The outline is used as it stands
// and not loaded here, so without one just the lines can be hit.
void QVYRffCharacter::hitTest(double x, double y) {
  clearHit();
  constexpr unsigned shown = QVYRCharDisplaySettings::ShowImage | QVYRCharDisplaySettings::ShowOutline |
                             QVYRCharDisplaySettings::ShowPoints | QVYRCharDisplaySettings::ShowNumbers;
  if ((settings.showFlags() & shown) && outline_) hitPoint_ = outline_->nearestPoint(x, y, transform_, 5.0);
  if (hitPoint_ < 0) hitLine_ = hitLineAt(x, y);
}

int QVYRffCharacter::hitLineAt(double x, double y) const {
  if (!(settings.showFlags() & QVYRCharDisplaySettings::ShowFontBox) || !transform_.isValid()) return NoLine;
  const double tol = transform_.squaredFontDistanceX(3.0);
  double fx = 0, fy = 0;
  transform_.toFont(x, y, &fx, &fy);
  double band = 0;
  transform_.deviceToViewDistanceY(tickLength(), &band);
  // The tick length turns from device length to a fraction of the em and then to font units,
  // without the sign of the flipped y axis. The origin and advance lines can be hit just within
  // this band around the baseline.
  band = std::fabs(band) * unitsPerEm_;
  auto sq = [](double v) { return v * v; };
  if (-band <= fy && fy <= band) {
    if (sq(fx - originX()) <= tol) return OriginLine;
    if (sq(fx - advanceX()) <= tol) return AdvanceLine;
  }
  double u = 0;
  transform_.deviceToView(x, y, &u, nullptr);
  // u runs from 0 to 1 across the em, so the ascender and base lines are hit within the em's width
  // and not beside it.
  if (u >= 0 && u <= 1) {
    if (sq(fy - hheaAscenderY()) <= tol) return AscenderLine;
    if (sq(fy) <= tol) return BaseLine;
  }
  return NoLine;
}

void QVYRffCharacter::moveHit(double x, double y) {
  if (hitPoint_ < 0 || !outline_) return;
  outline_->movePoint(hitPoint_, x, y, transform_);
  // Moving a point can change bounds and bearings, so they are read again. The font itself is not
  // changed until storeOutline is called.
  setOutline(outline_);
}

void setWhiteBackground(QWidget* widget) {
  if (!widget) return;
  // Without auto fill the palette's window color would not be painted for a plain child widget.
  widget->setAutoFillBackground(true);
  QPalette p = widget->palette();
  p.setColor(QPalette::Active, QPalette::Window, Qt::white);
  p.setColor(QPalette::Inactive, QPalette::Window, Qt::white);
  widget->setPalette(p);
}
