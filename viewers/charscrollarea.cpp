// The glyph viewer's single-glyph scroll area: entry 0 changed through copies
// handed back to the line, the pixel size with the centre rescaled, the file
// watch and storing the edited outline.
#include "viewers/charscrollarea.h"


#include "document/glyphfont.h"
#include "viewers/viewerhelpers.h"

// The flags combine 0x200000 and 0x1, the bits of setShowGrayScale and setShowImage, with 0x4090,
// which is setShowFontBox's mask without 0x8000. A new display thus starts with image and gray
// scale on and outline and points off.
QVYRffCharScrollArea::QVYRffCharScrollArea(QWidget* parent) : QVYRffTextScrollArea(parent) {
  setCentering(3);
  setGlyphOpacity(255);
  setShowFlags(0x204091);
}

uint32_t QVYRffCharScrollArea::gid() const { return glyphCount() > 0 ? glyphEntry(0).gid : QVYRff::noindex; }

// The same glyph again changes nothing and emits nothing. On an empty line gid() is noindex, so
// asking for noindex adds no entry; another id creates entry 0, and later calls replace just its
// glyph id.
void QVYRffCharScrollArea::setCharInfo(uint id) {
  if (id == gid()) return;
  if (glyphCount() > 0) {
    QVYRffTextGlyph entry = glyphEntry(0);
    entry.gid = id;
    setGlyph(0, entry);
  } else {
    addGlyph(id, 0, 0, 0, 0, 0, 0);
  }
  emit gidChanged(int(id));
}

void QVYRffCharScrollArea::setPixelSize(int pixels) {
  // A size below one pixel would scale the glyph to nothing.
  if (pixels < 1) return;
  if (glyphCount() > 0) {
    // Called while the entry still has its old scale; keep it ahead of the change below.
    textWidget->rescaleCentre(pixels);
    QVYRffTextGlyph entry = glyphEntry(0);
    entry.scaleX = entry.scaleY = pixels;
    setGlyph(0, entry);
  }
  // The line's own size is set even when there is no entry yet. The call must be qualified, or the
  // slot would call itself without end.
  QVYRffTextScrollArea::setPixelSize(pixels);
}

void QVYRffCharScrollArea::setGlyphName(const QString& name) {
  if (glyphCount() <= 0) return;
  QVYRffTextGlyph entry = glyphEntry(0);
  entry.label = name;
  // The code is zeroed together with its width so that the entry carries the name alone.
  // setGlyphCode does not do the reverse: it leaves the label in place.
  entry.code = 0;
  entry.codeWidth = 0;
  setGlyph(0, entry);
}

void QVYRffCharScrollArea::setGlyphName() { setGlyphName(QString()); }

void QVYRffCharScrollArea::setGlyphCode(uint code, uint secondCode, int codeWidth, int secondCodeWidth, bool hex) {
  if (glyphCount() <= 0) return;
  QVYRffTextGlyph entry = glyphEntry(0);
  entry.code = code;
  entry.secondCode = secondCode;
  entry.codeWidth = codeWidth;
  entry.secondCodeWidth = secondCodeWidth;
  entry.codesInHex = hex;
  setGlyph(0, entry);
}

// The area's flags are changed first and the entry then takes the complete set, so the two agree.
// On an empty line the area still remembers the choice.
void QVYRffCharScrollArea::showBits(bool on, uint bits) {
  setShowFlag(on, bits);
  if (glyphCount() <= 0) return;
  QVYRffTextGlyph entry = glyphEntry(0);
  entry.showFlags = showFlags();
  setGlyph(0, entry);
}

void QVYRffCharScrollArea::setShowImage(bool on) { showBits(on, 0x1); }
void QVYRffCharScrollArea::setShowOutline(bool on) { showBits(on, 0x2); }
void QVYRffCharScrollArea::setShowPoints(bool on) { showBits(on, 0x4); }
void QVYRffCharScrollArea::setShowNumbers(bool on) { showBits(on, 0x8); }
// This mask switches four bits together: 0x8000, 0x4000, 0x80 and 0x10.
void QVYRffCharScrollArea::setShowFontBox(bool on) { showBits(on, 0xC090); }
void QVYRffCharScrollArea::setShowAscender(bool on) { showBits(on, 0x100); }
void QVYRffCharScrollArea::setShowDescender(bool on) { showBits(on, 0x200); }
void QVYRffCharScrollArea::setShowTypoAscender(bool on) { showBits(on, 0x400); }
void QVYRffCharScrollArea::setShowTypoDescender(bool on) { showBits(on, 0x800); }
void QVYRffCharScrollArea::setShowWinAscender(bool on) { showBits(on, 0x1000); }
void QVYRffCharScrollArea::setShowWinDescender(bool on) { showBits(on, 0x2000); }
void QVYRffCharScrollArea::setShowGridFit(bool on) { showBits(on, 0x100000); }
void QVYRffCharScrollArea::setShowGrayScale(bool on) { showBits(on, 0x200000); }
void QVYRffCharScrollArea::setShowHinting(bool on) { showBits(on, 0x400000); }

// Setting the same file and index again serves as the reload. It happens for a change to font-wide
// metrics, to the shown glyph's own path or to its metric row; changes to other glyphs are passed
// over.
void QVYRffCharScrollArea::watchFormat(const char* path) {
  if (!path) return;
  bool matches = isFontMetricChange(path);
  if (!matches) {
    QVYRffFont* font = QVYRffFont::fontOf(fontNode());
    const QByteArray own = font && glyphCount() > 0 ? font->glyphPath(fontIndex(), gid()) : QByteArray();
    matches = !own.isEmpty() && own == path;
  }
  uint32_t number = 0;
  // number is looked at only after metricRowGlyph has accepted the path. The count test keeps an
  // empty line, whose gid() is noindex, from matching.
  if (!matches && metricRowGlyph(path, &number)) matches = glyphCount() > 0 && number == gid();
  if (matches) setFontInfo(fontNode(), fontIndex());
}

// Does nothing unless a glyph and a point are selected. The outline is stored before the selection
// is cleared, because the selected index tells which glyph to store.
void QVYRffCharScrollArea::saveOutline() {
  if (textWidget->selectedGlyph() < 0 || textWidget->selectedPoint() < 0) return;
  textWidget->storeOutline(textWidget->selectedGlyph());
  textWidget->clearPointAndMetricsSelection();
}
