// The glyph text widget and the text scroll area: painting and sizing the
// line, mouse signals, the watched font file, and the centre point kept in
// the middle of the view.
#include "viewers/textwidget.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

#include <cmath>

#include "glyphmodel/character.h"

// ---- the text widget --------------------------------------------------------------------------

QVYRffTextWidget::QVYRffTextWidget(QWidget* parent) : QWidget(parent) {
  // Puts the line on screen as a widget whose size follows the display rectangle, and wraps that
  // widget in a scroll area. A change to the line reaches the overridden updateDisplayRect(),
  // which resizes the widget, and requestUpdate(), which schedules a paint. Mouse events only
  // become signals; selecting and moving points is up to whoever receives them. The scroll area
  // records the view's centre in the line on scrolling and scrolls back to it on resizing. Its
  // remaining methods forward to the text widget.
  setWhiteBackground(this);
  // The line fills its own background when painting, so it has to take over the palette's colour.
  setBackgroundColor(QWidget::palette().color(backgroundRole()));
}

QSize QVYRffTextWidget::sizeHint() const {
  const QRectF& r = displayRect();
  // Without a valid rectangle the size is left to QWidget.
  if (!r.isValid()) return QWidget::sizeHint();
  return QSize(int(std::round(r.width())), int(std::round(r.height())));
}

// Both copies must agree: the line fills its pixmap with the colour, while Qt uses the palette for
// the widget. The new palette sets only this role, so the other roles are still inherited.
void QVYRffTextWidget::setBackgroundColor(const QColor& colour) {
  QVYRffText::setBackgroundColor(colour);
  QPalette colours;
  colours.setColor(backgroundRole(), colour);
  setPalette(colours);
}

void QVYRffTextWidget::updateDisplayRect() {
  // The base call comes first because sizeHint() reads the rectangle it computes.
  QVYRffText::updateDisplayRect();
  resize(sizeHint());
}

// Only schedules a paint event, so several requests in a row are merged by Qt.
void QVYRffTextWidget::requestUpdate() { update(); }

void QVYRffTextWidget::setFontInfo(QVYRffFile* file, uint fontIndex) {
  // Drops the link to the previous file; otherwise its later destruction would reset a line that
  // already shows another file.
  disconnect(onDestroyed);
  QVYRffText::setFontInfo(file, fontIndex);
  onDestroyed = file ? connect(file, &QObject::destroyed, this, &QVYRffTextWidget::forgetFileNode)
                     : QMetaObject::Connection();
}

void QVYRffTextWidget::setFontInfo(QVYRffFile* file) { setFontInfo(file, 0); }

// Runs while the file object is being destroyed, so the line must let go of the pointer and of the
// characters bound to it. The entries stay.
void QVYRffTextWidget::forgetFileNode() { QVYRffText::setFontInfo(nullptr, 0); }

// Calls the line's version directly: the file is unchanged, so the connection to its destruction
// stays valid.
void QVYRffTextWidget::setFontIndex(uint fontIndex) { QVYRffText::setFontInfo(fontFile(), fontIndex); }

void QVYRffTextWidget::clearPointAndMetricsSelection() { QVYRffText::clearPointAndMetricsSelection(); }

void QVYRffTextWidget::selectPointOrMetrics(double x, double y) { QVYRffText::selectPointOrMetrics(x, y); }

void QVYRffTextWidget::movePointOrMetrics(double x, double y) { QVYRffText::movePointOrMetrics(x, y); }

// Positions are whole widget pixels, the coordinates selectPointOrMetrics() expects. QWidget's
// handler is not called, so the event stays accepted and does not travel on to the parent.
void QVYRffTextWidget::mousePressEvent(QMouseEvent* event) {
  emit mousePressed(event->pos().x(), event->pos().y());
}

void QVYRffTextWidget::mouseReleaseEvent(QMouseEvent* event) {
  emit mouseReleased(event->pos().x(), event->pos().y());
}

void QVYRffTextWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  emit mouseDoubleClicked(event->pos().x(), event->pos().y());
}

// Unless mouse tracking is on, Qt delivers moves only while a button is held.
void QVYRffTextWidget::mouseMoveEvent(QMouseEvent* event) { emit mouseMoved(event->pos().x(), event->pos().y()); }

void QVYRffTextWidget::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  // Paints just the rectangle Qt asks for.
  paint(&painter, QWidget::palette(), QRectF(event->rect()));
}

// ---- the text scroll area ---------------------------------------------------------------------

QVYRffTextScrollArea::QVYRffTextScrollArea(QWidget* parent) : QScrollArea(parent) {
  // Created without a parent; setWidget() below hands ownership to the scroll area.
  textWidget = new QVYRffTextWidget;
  // The maximum viewport size ignores the scroll bars, so centring does not shift when they appear
  // or vanish.
  textWidget->setViewSize(QSizeF(maximumViewportSize()));
  connect(textWidget, &QVYRffTextWidget::mousePressed, this, &QVYRffTextScrollArea::mousePressed);
  connect(textWidget, &QVYRffTextWidget::mouseReleased, this, &QVYRffTextScrollArea::mouseReleased);
  connect(textWidget, &QVYRffTextWidget::mouseDoubleClicked, this, &QVYRffTextScrollArea::mouseDoubleClicked);
  connect(textWidget, &QVYRffTextWidget::mouseMoved, this, &QVYRffTextScrollArea::mouseMoved);
  setWidget(textWidget);
  // The widget sets its own size from the line; the scroll area must not stretch it.
  setWidgetResizable(false);
}

void QVYRffTextScrollArea::resizeEvent(QResizeEvent* event) {
  QScrollArea::resizeEvent(event);
  const QSize view = maximumViewportSize();
  // With centring on, this can resize the widget, so the content size is read only afterwards.
  textWidget->setViewSize(QSizeF(view));
  const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  const QSize content = textWidget->size();
  QScrollBar* h = horizontalScrollBar();
  QScrollBar* v = verticalScrollBar();
  // A visible scroll bar covers part of the view, so its extent is added to the range: content
  // 1000 in a view of 400 with extent 16 gives a maximum of 616.
  if (h && view.width() < content.width()) h->setMaximum(content.width() - view.width() + extent);
  if (v && view.height() < content.height()) v->setMaximum(content.height() - view.height() + extent);
  // Copied before scrolling, because moving the first bar runs scrollContentsBy(), which
  // overwrites the stored centre.
  const QPoint c = textWidget->centreInPixels();
  auto scrollTo = [](QScrollBar* bar, int value) {
    if (!bar) return;
    // A target outside the range goes to the start, not to the nearer end: centre 100 in a view of
    // 400 gives -100, so 0.
    if (value > bar->maximum() || value < 0) value = 0;
    bar->setValue(value);
  };
  scrollTo(h, c.x() - view.width() / 2);
  scrollTo(v, c.y() - view.height() / 2);
}

void QVYRffTextScrollArea::scrollContentsBy(int dx, int dy) {
  QScrollArea::scrollContentsBy(dx, dy);
  const QSize view = maximumViewportSize();
  // The reverse of the step in resizeEvent(): a view of 400 scrolled to 500 has its centre at 700.
  // setCentre() then converts this to zoom 100.
  const int x = view.width() / 2 + (horizontalScrollBar() ? horizontalScrollBar()->value() : 0);
  const int y = view.height() / 2 + (verticalScrollBar() ? verticalScrollBar()->value() : 0);
  textWidget->setCentre(x, y);
}

void QVYRffTextScrollArea::addGlyph(uint gid, double dx, double dy, int offsetX, int offsetY, int advanceDelta,
                                    int heightDelta) {
  textWidget->addGlyph(gid, dx, dy, offsetX, offsetY, advanceDelta, heightDelta);
}

void QVYRffTextScrollArea::addGlyphAtPen(uint gid, int offsetX, int offsetY, int advanceDelta, int heightDelta) {
  textWidget->addGlyphAtPen(gid, offsetX, offsetY, advanceDelta, heightDelta);
}

void QVYRffTextScrollArea::setGlyph(int index, const QVYRffTextGlyph& entry) { textWidget->setGlyph(index, entry); }
// Returns a copy, so edits need setGlyph() to take effect. The index is not checked here and must
// lie below glyphCount().
QVYRffTextGlyph QVYRffTextScrollArea::glyphEntry(int index) const { return textWidget->glyph(index); }
int QVYRffTextScrollArea::glyphCount() const { return textWidget->count(); }
void QVYRffTextScrollArea::setGlyphColor(const QColor& colour) { textWidget->setGlyphColor(colour); }
void QVYRffTextScrollArea::setGlyphOpacity(int alpha) { textWidget->setGlyphOpacity(alpha); }
void QVYRffTextScrollArea::setShowFlags(uint flags) { textWidget->setShowFlags(flags); }
void QVYRffTextScrollArea::setShowFlag(bool on, uint bits) { textWidget->setShowFlag(on, bits); }
uint QVYRffTextScrollArea::showFlags() const { return textWidget->showFlags(); }
// Affects glyphs added later; existing entries keep their scale.
void QVYRffTextScrollArea::setPixelSize(int pixels) { textWidget->setPixelSize(pixels); }
void QVYRffTextScrollArea::setPenPosition(double x, double y) { textWidget->setPenPosition(x, y); }
double QVYRffTextScrollArea::penX() const { return textWidget->penX(); }
double QVYRffTextScrollArea::penY() const { return textWidget->penY(); }
// Only stores the flags; they show at the next update of the display rectangle.
void QVYRffTextScrollArea::setCentering(int flags) { textWidget->setCentering(flags); }

void QVYRffTextScrollArea::addGlyphAnchor(uint gid, int x, int y, int attribute1, int attribute2, int) {
  textWidget->addGlyphAnchor(gid, x, y, attribute1, attribute2);
}

void QVYRffTextScrollArea::clear() { textWidget->clear(); }
QVYRffFile* QVYRffTextScrollArea::fontNode() const { return textWidget->fontFile(); }
uint QVYRffTextScrollArea::fontIndex() const { return textWidget->fontIndex(); }

// Goes through the widget's override, which also moves the watch on the file's destruction to the
// new file.
void QVYRffTextScrollArea::setFontInfo(QVYRffFile* file, uint fontIndex) { textWidget->setFontInfo(file, fontIndex); }
void QVYRffTextScrollArea::setFontInfo(QVYRffFile* file) { textWidget->setFontInfo(file, 0); }
void QVYRffTextScrollArea::setFontIndex(uint fontIndex) { textWidget->setFontIndex(fontIndex); }
void QVYRffTextScrollArea::setZoomFactor(int percent) { textWidget->setZoomFactor(percent); }
// Takes pixels of the text widget, as the mouse signals deliver them, so the scroll offset is
// already included.
void QVYRffTextScrollArea::selectPointOrMetrics(double x, double y) { textWidget->selectPointOrMetrics(x, y); }
void QVYRffTextScrollArea::clearPointAndMetricsSelection() { textWidget->clearPointAndMetricsSelection(); }
void QVYRffTextScrollArea::movePointOrMetrics(double x, double y) { textWidget->movePointOrMetrics(x, y); }
