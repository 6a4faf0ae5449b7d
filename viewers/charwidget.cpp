// The glyph cell: binding to a file, the show and caption slots, the file
// watch, mouse signals and painting through the glyph model.
#include "viewers/charwidget.h"

#include <QFileInfo>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QToolTip>

#include <algorithm>

#include "document/glyphfont.h"
#include "viewers/viewerhelpers.h"

QVYRffCharWidget::QVYRffCharWidget(QWidget* parent, Qt::WindowFlags flags) : QFrame(parent, flags) {
  setWhiteBackground(this);
  updateDisplay();
}

QVYRffCharWidget::~QVYRffCharWidget() { dropConnections(); }

// A connection handle converts to true while its connection exists.
bool QVYRffCharWidget::watchesFile() const { return onDestroyed || onChangedFlag || onFormat; }

// Disconnecting an empty handle does nothing, so this may run for an unbound cell or twice in a
// row.
void QVYRffCharWidget::dropConnections() {
  disconnect(onDestroyed);
  disconnect(onChangedFlag);
  disconnect(onFormat);
  onDestroyed = onChangedFlag = onFormat = QMetaObject::Connection();
}

// ---- the glyph model's operations --------------------------------------------------------------

void QVYRffCharWidget::setFont(QVYRffFile* f, uint32_t index) {
  // The old file is let go first; otherwise the cell would go on reacting to changes in a file it
  // no longer shows. A null file leaves the cell without connections.
  dropConnections();
  QVYRffCharacter::setFont(f, index);
  if (f) {
    onDestroyed = connect(f, &QObject::destroyed, this, &QVYRffCharWidget::forgetFileNode);
    onChangedFlag = connect(f, &QVYRffFile::changedFlagChanged, this, &QVYRffCharWidget::updateDisplay);
    onFormat = connect(f, qOverload<const char*>(&QVYRffFile::formatChanged), this, &QVYRffCharWidget::watchFormat);
  }
}

// Repaints even for the same id, which lets updateDisplay and watchFormat use it as a reload, but
// announces only a real change. The old id has to be read before the model overwrites it.
void QVYRffCharWidget::setGlyph(uint32_t id) {
  const uint32_t old = glyphId();
  QVYRffCharacter::setGlyph(id);
  resetUnitTransform();
  update();
  if (id != old) emit gidChanged(int(id));
}

// Like the four operations below, this runs the model's version and adds the repaint. The
// qualified name is needed, since a plain call would come back here.
void QVYRffCharWidget::clearHit() {
  QVYRffCharacter::clearHit();
  update();
}

void QVYRffCharWidget::setHitPoint(int index) {
  QVYRffCharacter::setHitPoint(index);
  update();
}

void QVYRffCharWidget::setHitLine(int code) {
  QVYRffCharacter::setHitLine(code);
  update();
}

void QVYRffCharWidget::hitTest(double x, double y) {
  QVYRffCharacter::hitTest(x, y);
  update();
}

void QVYRffCharWidget::moveHit(double x, double y) {
  QVYRffCharacter::moveHit(x, y);
  update();
}

// ---- slots ------------------------------------------------------------------------------------

void QVYRffCharWidget::setFontInfo(QVYRffFile* f, uint index) {
  setFont(f, index);
  updateDisplay();
}

void QVYRffCharWidget::setFontInfo(QVYRffFile* f) { setFontInfo(f, 0); }

// The glyph already shown is not reloaded, but its caption is emptied. Callers that want a caption
// must set it afterwards.
void QVYRffCharWidget::setCharInfo(uint gid) {
  if (gid != glyphId())
    setGlyph(gid);
  else
    setGlyphName();
}

// destroyed is emitted from the QObject destructor, when the file part of the object is already
// gone. The pointer is therefore dropped before updateDisplay asks for the file.
void QVYRffCharWidget::forgetFileNode() {
  dropConnections();
  QVYRffCharacter::setFont(nullptr, 0);
  updateDisplay();
}

void QVYRffCharWidget::setFontIndex(uint index) {
  // The connections to the file stay as they are.
  QVYRffCharacter::setFont(fontFile(), index);
  updateDisplay();
}

void QVYRffCharWidget::setPixelSize(int width, int height) {
  setViewSize(width, height);
  update();
}

// updateGlyphCaption reports whether the text changed, so an equal caption costs no repaint. The
// code, colour and opacity slots work in the same way.
void QVYRffCharWidget::setGlyphName(const QString& name) {
  if (updateGlyphCaption(name)) update();
}

void QVYRffCharWidget::setGlyphName() { setGlyphName(QString()); }

void QVYRffCharWidget::setGlyphCode(uint code, uint code2, int codeBytes, int code2Bytes, bool hex) {
  if (setCodeCaption(code, code2, codeBytes, code2Bytes, hex)) update();
}

void QVYRffCharWidget::setGlyphColor(const QColor& color) {
  if (setImageColor(color)) update();
}

void QVYRffCharWidget::setGlyphOpacity(int alpha) {
  if (setImageAlpha(alpha)) update();
}

// The fit depends on the cell's size, the zoom and the font, so it is redone after a change to any
// of them. A zoom of 120 is fitted as 99, while zoom itself keeps 120.
void QVYRffCharWidget::fitCell() {
  // A margin of 100 percent or more would scale the box to nothing.
  fitToRect(QRectF(rect()), std::min(zoom, 99));
}

void QVYRffCharWidget::setZoomIndex(int value) {
  if (value == zoom) return;
  zoom = value;
  fitCell();
  update();
}

void QVYRffCharWidget::showBits(bool on, unsigned bits) {
  if (setShowFlag(on, bits)) update();
}

void QVYRffCharWidget::setShowImage(bool on) { showBits(on, 0x1); }
void QVYRffCharWidget::setShowOutline(bool on) { showBits(on, 0x2); }
void QVYRffCharWidget::setShowPoints(bool on) { showBits(on, 0x4); }
void QVYRffCharWidget::setShowNumbers(bool on) { showBits(on, 0x8); }
// Four bits switched together, the same mask as in QVYRffCharScrollArea.
void QVYRffCharWidget::setShowFontBox(bool on) { showBits(on, 0xC090); }
void QVYRffCharWidget::setShowAscender(bool on) { showBits(on, 0x100); }
void QVYRffCharWidget::setShowDescender(bool on) { showBits(on, 0x200); }
void QVYRffCharWidget::setShowTypoAscender(bool on) { showBits(on, 0x400); }
void QVYRffCharWidget::setShowTypoDescender(bool on) { showBits(on, 0x800); }
void QVYRffCharWidget::setShowWinAscender(bool on) { showBits(on, 0x1000); }
void QVYRffCharWidget::setShowWinDescender(bool on) { showBits(on, 0x2000); }
void QVYRffCharWidget::setShowGridFit(bool on) { showBits(on, 0x100000); }
void QVYRffCharWidget::setShowGrayScale(bool on) { showBits(on, 0x200000); }
void QVYRffCharWidget::setShowHinting(bool on) { showBits(on, 0x400000); }

void QVYRffCharWidget::clearPointAndMetricsSelection() { clearHit(); }
void QVYRffCharWidget::selectPoint(int index) { setHitPoint(index); }
void QVYRffCharWidget::selectMetrics(MID line) { setHitLine(line); }
void QVYRffCharWidget::selectPointOrMetrics(double x, double y) { hitTest(x, y); }
void QVYRffCharWidget::movePointOrMetrics(double x, double y) { moveHit(x, y); }

// For the same glyph with other metrics: the unit transform is reset as in setGlyph, without
// announcing a glyph.
void QVYRffCharWidget::metricsChanged() {
  resetUnitTransform();
  update();
}

void QVYRffCharWidget::emitGlyphNode(bool take) {
  QVYRffFile* f = fontFile();
  QVYRffFont* glyphs = QVYRffCharacter::font();
  if (!f || !glyphs) return;
  // The path is built from the glyph's position, not its GID, hence the conversion. The array is
  // local, so the pointer sent is valid only during the emit, and a receiver that needs it longer
  // has to copy it.
  const QByteArray path = glyphs->glyphPath(fontIndex(), glyphs->charIndexOfGid(glyphId(), fontIndex()));
  if (take)
    emit takeNode(f, path.constData());
  else
    emit selectNode(f, path.constData());
}

void QVYRffCharWidget::selectCharWidget() { emitGlyphNode(false); }
void QVYRffCharWidget::takeCharWidget() { emitGlyphNode(true); }

void QVYRffCharWidget::toggleSelected() {
  setSelected(!isSelected());
  setBackgroundRole(isSelected() ? QPalette::Highlight : QPalette::Window);
  update();
}

// Setting the same glyph again at the end resets the transform and repaints without emitting
// gidChanged.
void QVYRffCharWidget::updateDisplay() {
  QVYRffFile* f = fontFile();
  QString title = f ? QFileInfo(f->filePath()).fileName() : tr("no file");
  if (f && f->isReadOnly()) title += tr(" (read only)");
  setWindowTitle(title);
  fitCell();
  setGlyph(glyphId());
}

void QVYRffCharWidget::reloadFont() {
  // The same glyph comes back: no glyph change is announced.
  const uint32_t kept = glyphId();
  const QSignalBlocker quiet(this);
  // The model's version is called so that the file connections survive: this runs inside
  // watchFormat, which one of them has called.
  QVYRffCharacter::setFont(fontFile(), fontIndex());
  fitCell();
  setGlyph(kept);
}

// Checks from the widest change to the narrowest and stops at the first match, so one change
// causes one refresh. Font-wide metrics need the font read again; for the shown glyph's own path
// or metric row, setting the glyph again is enough.
void QVYRffCharWidget::watchFormat(const char* path) {
  if (!path) return;
  if (isFontMetricChange(path)) {
    reloadFont();
    return;
  }
  if (QVYRffFont* glyphs = QVYRffCharacter::font(); glyphs && glyphId() != noindex) {
    const QByteArray own = glyphs->glyphPath(fontIndex(), glyphs->charIndexOfGid(glyphId(), fontIndex()));
    // Compares the text of the paths, not the pointers. An empty path means no glyph was found and
    // must not match.
    if (!own.isEmpty() && own == path) {
      setGlyph(glyphId());
      return;
    }
  }
  uint32_t number = 0;
  if (metricRowGlyph(path, &number) && number == glyphId()) setGlyph(glyphId());
}

// ---- events -----------------------------------------------------------------------------------

void QVYRffCharWidget::mousePressEvent(QMouseEvent* event) {
  // The base handler, which would ignore the press and let it pass to the parent, is not called;
  // the press stays with the cell. The other mouse handlers do likewise.
  emit mousePressed(event->position().x(), event->position().y());
}

void QVYRffCharWidget::mouseReleaseEvent(QMouseEvent* event) {
  emit mouseReleased(event->position().x(), event->position().y());
}

void QVYRffCharWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  emit mouseDoubleClicked(event->position().x(), event->position().y());
}

void QVYRffCharWidget::mouseMoveEvent(QMouseEvent* event) {
  emit mouseMoved(event->position().x(), event->position().y());
}

void QVYRffCharWidget::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  paint(&painter, QWidget::palette());
  // Ended before the base class paints, because only one painter may be active on a widget at a
  // time. The frame is drawn after the glyph and so lies on top.
  painter.end();
  QFrame::paintEvent(event);
}

bool QVYRffCharWidget::event(QEvent* event) {
  // A caption drawn elided shows whole in the cell's tool tip.
  if (event->type() == QEvent::ToolTip) {
    if (!caption().isEmpty() && (showFlags() & QVYRCharDisplaySettings::ShowInfoText) && captionElided(this))
      QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), caption(), this);
    else
      QToolTip::hideText();
    // Tool tip events are finished here even when no text is shown; in that case a tip left over
    // from before is hidden.
    return true;
  }
  return QFrame::event(event);
}

void QVYRffCharWidget::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  fitCell();
}
