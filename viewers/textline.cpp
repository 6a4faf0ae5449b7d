// The glyph text line: entries and captions, the per-GID character cache,
// zoom, content bounds and display rectangle, painting through an offscreen
// pixmap, picking from the last entry back, moving and storing outlines.
#include "viewers/textline.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>

#include <cmath>

#include "document/glyphfont.h"
#include "glyphmodel/character.h"

namespace {

// Half away from zero.
double roundAway(double v) { return std::round(v); }

}  // namespace

// Keeps glyph entries and captions in pixels at zoom 100 and scales them only when they are
// measured, painted or picked. Entries with the same glyph id share one cached character, so
// place() must set that character up for an entry right before it is used. Changes to the entries
// or captions go through relayout(), which measures the content, derives the display rectangle and
// asks for a repaint. Painting and picking subtract that rectangle's top left corner, so content
// at negative coordinates still starts at widget pixel 0.
QVYRffText::QVYRffText() {
  QVYRffText::clearPointAndMetricsSelection();
  QVYRffText::setFontInfo(nullptr, 0);
}

// Defaulted here because the cache's unique_ptr needs the complete character type, which the
// header only declares.
QVYRffText::~QVYRffText() = default;

// Entries keep their glyph ids and are drawn from the new font. Marks added through addGlyphAnchor
// live in the cached characters, so they go with the cache.
void QVYRffText::setFontInfo(QVYRffFile* file, uint fontIndex) {
  file_ = file;
  fontIndex_ = fontIndex;
  int flags = 0;
  if (QVYRffFont* font = QVYRffFont::fontOf(file))
    font->fontMetrics(fontIndex, &unitsPerEm_, &fontXMin, &fontYMin, &fontXMax, &fontYMax, &ascender, &descender,
                      &typoAscender, &typoDescender, &winAscent, &winDescent, &flags);
  else
    QVYRffFont::defaultFontMetrics(&unitsPerEm_, &fontXMin, &fontYMin, &fontXMax, &fontYMax, &ascender, &descender,
                                   &typoAscender, &typoDescender, &winAscent, &winDescent, &flags);
  // A font reporting 0 units per em gets the same 2048 the member starts with.
  if (unitsPerEm_ == 0) unitsPerEm_ = 2048;
  fontFlags = uint32_t(flags);
  // Cached characters are bound to the old file and font index; they must go before relayout()
  // measures with them.
  cache.clear();
  relayout();
}

void QVYRffText::setBackgroundColor(const QColor& colour) { background = colour; }

// The old state is read before the reset, so a repaint is requested only when something was
// selected.
void QVYRffText::clearPointAndMetricsSelection() {
  const bool had = selectedGlyph_ >= 0 || selectedPoint_ >= 0 || selectedLine != 0;
  selectedGlyph_ = -1;
  selectedPoint_ = -1;
  selectedLine = 0;
  if (had) requestUpdate();
}

// The line has no surface of its own; a derived widget overrides this to schedule the repaint.
void QVYRffText::requestUpdate() {}

// The cache owns the character. The pointer survives later insertions, but clear() and
// setFontInfo() invalidate it.
QVYRffCharacter* QVYRffText::characterFor(uint32_t gid) {
  std::unique_ptr<QVYRffCharacter>& slot = cache[gid];
  if (!slot) {
    slot = std::make_unique<QVYRffCharacter>();
    slot->setFont(file_, fontIndex_);
    slot->setGlyph(gid);
  }
  return slot.get();
}

// Overwrites the state of the shared character, so the result describes this entry only until
// another entry of the same glyph is placed. Positions are rounded before left and top are
// subtracted: at zoom 150, x = 33 gives 49.5, rounded to 50, whatever part is being painted.
QVYRffCharacter* QVYRffText::place(const QVYRffTextGlyph& e, double left, double top) {
  QVYRffCharacter* c = characterFor(e.gid);
  const double f = zoom / 100.0;
  c->setMetricOffsets(roundAway(e.offsetX * f), roundAway(e.offsetY * f), roundAway(e.advanceDelta * f),
                      roundAway(e.heightDelta * f));
  c->setShowFlags(e.showFlags);
  c->setDisplayTransform(roundAway(e.x * f) - left, roundAway(e.y * f) - top, roundAway(e.scaleX * f),
                         roundAway(e.scaleY * f));
  return c;
}

// ---- building the line ------------------------------------------------------------------------

void QVYRffText::addGlyph(uint gid, double dx, double dy, int offsetX, int offsetY, int advanceDelta,
                          int heightDelta) {
  // dx and dy count in multiples of the pixel size: with 64, dx = 1.5 puts the glyph at x = 96.
  // The entry copies the current opacity, flags, codes, label and colour, so later setter calls
  // affect only glyphs added after them.
  QVYRffTextGlyph e;
  e.gid = gid;
  e.scaleX = e.scaleY = pixelSize;
  e.x = roundAway(pixelSize * dx);
  e.y = roundAway(pixelSize * dy);
  e.offsetX = offsetX;
  e.offsetY = offsetY;
  e.advanceDelta = advanceDelta;
  e.heightDelta = heightDelta;
  e.alpha = glyphAlpha;
  e.showFlags = showFlags_;
  e.code = code_;
  e.secondCode = secondCode_;
  e.codeWidth = codeWidth_;
  e.secondCodeWidth = secondCodeWidth_;
  e.codesInHex = hex_;
  e.label = label_;
  e.colour = glyphColor;
  entries.append(e);
  last = e;
  relayout();
}

void QVYRffText::addGlyphAtPen(uint gid, int offsetX, int offsetY, int advanceDelta, int heightDelta) {
  addGlyph(gid, penX_, penY_, offsetX, offsetY, advanceDelta, heightDelta);
  const QVYRffTextGlyph& e = entries.last();
  // Measures at zoom 100 instead of through place(), so the pen advance does not depend on the
  // zoom. Flag 0x40 is set on the character for this measurement only; the stored entry keeps its
  // own flags.
  QVYRffCharacter* c = characterFor(e.gid);
  c->setMetricOffsets(e.offsetX, e.offsetY, e.advanceDelta, e.heightDelta);
  c->setShowFlags(e.showFlags | 0x40);
  c->setDisplayTransform(e.x, e.y, e.scaleX, e.scaleY);
  const QRectF box = c->charBoxRect();
  // The box is in pixels and the pen in multiples of the scale: a box 32 wide at scale 64 moves
  // the pen by 0.5. A zero scale leaves the pen where it is.
  if (e.scaleX != 0) penX_ += box.width() / e.scaleX;
  if (e.scaleY != 0) penY_ += box.height() / e.scaleY;
}

// Replaces the whole entry, glyph id included; an index outside the line is ignored.
void QVYRffText::setGlyph(int index, const QVYRffTextGlyph& entry) {
  if (index < 0 || index >= entries.size()) return;
  entries[index] = entry;
  relayout();
}

// Dropping the cache also drops the marks set on glyphs. Pen position and the settings for new
// glyphs stay.
void QVYRffText::clear() {
  captions.clear();
  entries.clear();
  cache.clear();
  relayout();
}

void QVYRffText::setPenPosition(double x, double y) {
  penX_ = x;
  penY_ = y;
}

void QVYRffText::setShowFlag(bool on, uint bits) {
  if (on)
    showFlags_ |= bits;
  else
    showFlags_ &= ~bits;
}

// Applies to glyphs added later. A codeWidth above 0 makes paint() show the codes; otherwise it
// shows the label.
void QVYRffText::setGlyphCode(uint code, uint secondCode, int codeWidth, int secondCodeWidth, bool hex) {
  code_ = code;
  secondCode_ = secondCode;
  codeWidth_ = codeWidth;
  secondCodeWidth_ = secondCodeWidth;
  hex_ = hex;
}

// The mark belongs to the cached character, so it applies to each entry with this glyph id,
// including ones added later.
void QVYRffText::addGlyphAnchor(uint gid, int x, int y, int attribute1, int attribute2) {
  characterFor(gid)->addMark(x, y, attribute1, attribute2);
}

void QVYRffText::clearGlyphAnchors(uint gid) {
  // Uses find because indexing would insert an empty slot for a glyph that has no character yet.
  auto it = cache.find(gid);
  if (it != cache.end()) it->second->clearMarks();
}

void QVYRffText::addCaption(const QString& text, const QRectF& rect) {
  captions.append(QVYRffTextCaption{text, rect});
  relayout();
}

void QVYRffText::addCaption(const QString& text, double x, double y, double width, double height) {
  // Position and size count in multiples of the pixel size; a zero width or height is measured
  // from the text plus 4 pixels. With pixel size 64, a text 60 pixels wide gives (60 + 4) / 64 =
  // 1. A measured height also moves the box up by that height, so y is then its bottom edge.
  double start = 0;
  if (width == 0 || height == 0) {
    const QFontMetrics metrics(QApplication::font());
    if (width == 0) width = double(metrics.horizontalAdvance(text) + 4) / pixelSize;
    if (height == 0) {
      height = double(metrics.height() + 4) / pixelSize;
      start = -height;
    }
  }
  addCaption(text, QRectF(roundAway(pixelSize * x), roundAway(pixelSize * (y + start)), roundAway(pixelSize * width),
                          roundAway(pixelSize * height)));
  penX_ = x + width;
  penY_ = y + height;
}

// Bracketing many additions with beginUpdate() and this call measures the line once instead of
// after each addition. The state is a single flag, so nested brackets end at the first call here.
void QVYRffText::endUpdate() {
  suspended = false;
  relayout();
}

// ---- zoom, bounds, display rectangle ----------------------------------------------------------

int QVYRffText::scaled(double v) const { return int(roundAway(v * zoom / 100)); }

// Inverse of scaled() up to rounding: 300 pixels at zoom 200 give 150. Zoom 0 yields 0 instead of
// a division by zero.
double QVYRffText::unscaled(int v) const { return zoom ? 100.0 * v / zoom : 0; }

void QVYRffText::computeBounds() {
  // Starting from a one-pixel square keeps the origin inside the bounds and gives an empty line a
  // valid rectangle.
  bounds = QRectF(0, 0, 1, 1);
  for (const QVYRffTextGlyph& e : entries) {
    // Placed without an offset, so the bounds are in zoomed pixels relative to the line's origin.
    QVYRffCharacter* c = place(e, 0, 0);
    c->setViewSize(int(e.scaleX), int(e.scaleY));
    bounds |= c->boundingRect();
  }
  const double f = zoom / 100.0;
  for (const QVYRffTextCaption& caption : captions) {
    const QRectF& r = caption.rect;
    bounds |= QRectF(roundAway(r.x() * f), roundAway(r.y() * f), roundAway(r.width() * f), roundAway(r.height() * f));
  }
}

void QVYRffText::relayout() {
  if (suspended) return;
  // The order matters: the display rectangle is derived from the bounds, and its virtual update
  // may resize a widget.
  computeBounds();
  updateDisplayRect();
  requestUpdate();
}

// Stored entries stay at zoom 100, so only the derived rectangles change. This runs even between
// beginUpdate() and endUpdate().
void QVYRffText::setZoomFactor(int percent) {
  if (percent == zoom) return;
  zoom = percent;
  computeBounds();
  updateDisplayRect();
  requestUpdate();
}

void QVYRffText::updateDisplayRect() {
  // Leaves a margin of 3 pixels on each side of the content.
  displayRect_ = bounds.isValid() ? bounds.adjusted(-3, -3, 3, 3) : QRectF(0, 0, 6, 6);
  if (viewSize_.width() < 0 || viewSize_.height() < 0) return;
  // Bit 1 centres horizontally, bit 2 vertically, by widening the rectangle evenly to the view
  // size. Content 100 wide becomes 106 with margins; in a view of 200, c = 47 and the width
  // becomes 200. Content larger than the view is left as it is.
  if (centering & 1) {
    const double c = (viewSize_.width() - displayRect_.width()) / 2;
    if (c > 0) displayRect_.adjust(-c, 0, c, 0);
  }
  if (centering & 2) {
    const double c = (viewSize_.height() - displayRect_.height()) / 2;
    if (c > 0) displayRect_.adjust(0, -c, 0, c);
  }
}

void QVYRffText::setViewSize(const QSizeF& size) {
  viewSize_ = size;
  updateDisplayRect();
}

// Stored at zoom 100, so the same point of the line stays the centre when the zoom changes.
void QVYRffText::setCentre(int x, int y) { centre = QPointF(unscaled(x), unscaled(y)); }

// Call this before setPixelSize(), since it divides by the current size: going from 64 to 128
// doubles the centre's coordinates.
void QVYRffText::rescaleCentre(int newPixelSize) {
  if (pixelSize == 0) return;
  centre *= double(newPixelSize) / pixelSize;
}

QPoint QVYRffText::centreInPixels() const { return QPoint(scaled(centre.x()), scaled(centre.y())); }

// ---- painting ---------------------------------------------------------------------------------

void QVYRffText::paint(QPainter* painter, const QPalette& palette, const QRectF& exposed) {
  if (!painter) return;
  const QSize size = exposed.size().toSize();
  if (size.isEmpty()) return;
  QPixmap pixmap(size);
  pixmap.fill(background);
  // Maps line coordinates to pixmap pixels: the display rectangle's corner is widget pixel 0, and
  // exposed is in widget pixels.
  const double left = displayRect_.left() + exposed.left(), top = displayRect_.top() + exposed.top();
  {
    // The block ends this painter before the pixmap is drawn onto the target.
    QPainter p(&pixmap);
    const QRectF area(QPointF(0, 0), QSizeF(size));
    for (const QVYRffTextGlyph& e : entries) {
      QVYRffCharacter* c = place(e, left, top);
      c->setViewSize(int(e.scaleX), int(e.scaleY));
      // Set for each entry, because the shared character may still carry another entry's caption.
      if (e.codeWidth > 0)
        c->setCodeCaption(e.code, e.secondCode, e.codeWidth, e.secondCodeWidth, e.codesInHex);
      else
        c->updateGlyphCaption(e.label);
      if (!c->boundingRect().intersects(area)) continue;
      if (e.colour.isValid()) c->setImageColor(e.colour);
      c->setImageAlpha(e.alpha);
      // The pixmap holds what lies under the glyph so far: its image blends
      // with that.
      c->paint(&p, palette, &pixmap);
    }
    const double f = zoom / 100.0;
    // Captions come after the glyphs and so cover them.
    for (const QVYRffTextCaption& caption : captions) {
      const QRectF& r = caption.rect;
      const QRectF box(roundAway(r.x() * f) - left, roundAway(r.y() * f) - top, roundAway(r.width() * f),
                       roundAway(r.height() * f));
      p.fillRect(box, QBrush(Qt::lightGray));
      p.drawText(box, Qt::AlignCenter, caption.text);
    }
  }
  painter->drawPixmap(exposed.topLeft(), pixmap);
}

// ---- picking, moving, storing -----------------------------------------------------------------

void QVYRffText::selectPointOrMetrics(double x, double y) {
  const int oldGlyph = selectedGlyph_, oldPoint = selectedPoint_;
  const MID oldLine = selectedLine;
  clearPointAndMetricsSelection();
  // Later entries are painted on top, so searching from the last one picks the glyph seen
  // uppermost.
  for (int i = int(entries.size()) - 1; i >= 0; --i) {
    QVYRffCharacter* c = place(entries[i], displayRect_.left(), displayRect_.top());
    c->ensureOutline();
    c->hitTest(x, y);
    if (c->hasHit()) {
      selectedGlyph_ = i;
      selectedPoint_ = c->hitPoint();
      selectedLine = c->hitLine();
      break;
    }
  }
  if (selectedGlyph_ != oldGlyph || selectedPoint_ != oldPoint || selectedLine != oldLine) requestUpdate();
}

void QVYRffText::movePointOrMetrics(double x, double y) {
  if (!hasSelection() || selectedGlyph_ >= entries.size()) return;
  // The shared character may have been placed or hit-tested for another entry since the selection,
  // so both position and hit are restored before moving.
  QVYRffCharacter* c = place(entries[selectedGlyph_], displayRect_.left(), displayRect_.top());
  c->ensureOutline();
  if (selectedPoint_ >= 0)
    c->setHitPoint(selectedPoint_);
  else
    c->setHitLine(selectedLine);
  c->moveHit(x, y);
  requestUpdate();
}

void QVYRffText::storeOutline(int index) {
  // The index counts entries, not glyph ids.
  if (index < 0 || index >= entries.size()) return;
  characterFor(entries[index].gid)->storeOutline();
}

// ---- the demonstration line -------------------------------------------------------------------

void QVYRffText::fillDemoLine() {
  // Appends 26 glyphs three times each, 78 entries stacked at the origin. Sizes grow from 50 x 100
  // by 15 and 10 per glyph, up to 425 x 350. Appending directly leaves pen and settings alone and
  // needs only one relayout.
  setBackgroundColor(QColor(QStringLiteral("#ccaa00")));
  int r = 255, g = 0, b = 0;
  double sx = 50, sy = 100;
  for (uint gid = 34; gid <= 59; ++gid) {
    for (int k = 0; k < 3; ++k) {
      QVYRffTextGlyph e;
      e.gid = gid;
      e.scaleX = sx;
      e.scaleY = sy;
      e.alpha = 128;
      e.showFlags = 0x200027;
      e.colour = QColor(r, g, b);
      entries.append(e);
      r = (r + 53) % 255;
      g = (g + 99) % 255;
      b = (b + 75) % 255;
    }
    sx += 15;
    sy += 10;
  }
  relayout();
}

void QVYRffText::showDemoLine() {
  fillDemoLine();
  setBackgroundColor(Qt::white);
  // Scales the entries present before the call as well, while captions keep their size.
  for (QVYRffTextGlyph& e : entries) {
    e.scaleX *= 4;
    e.scaleY *= 4;
    e.x *= 4;
    e.y *= 4;
    e.offsetX *= 4;
    e.offsetY *= 4;
    e.advanceDelta *= 4;
    e.heightDelta *= 4;
  }
  relayout();
}
