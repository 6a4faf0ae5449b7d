/*
 * Answers for a font that implements nothing itself. Queries quietly return neutral values such as
 * 0, noindex, null or a generic text, while the edit, version, change and flag calls of a glyph
 * also send a "not yet implemented" message before they return. Callers reach these methods
 * through fontOf, which can give null, and hasGid accepts that null. Some defaults call other
 * virtual methods, so a class that overrides fontFlags or charIndexOfGid also changes what
 * fontMetrics or hasGid reports.
 */
#include "document/glyphfont.h"

#include <QObject>

#include "nodes/application.h"
#include "nodes/node.h"

namespace {
void report(const QString& text) { QVYRApplication::message(text, true); }
}  // namespace

int QVYRffFont::ttcFontCount() { return -1; }
uint32_t QVYRffFont::numGlyphs(uint32_t) { return 0; }
uint32_t QVYRffFont::numberOfEncodings(uint32_t) { return 0; }
uint32_t QVYRffFont::defaultEncoding(uint32_t) { return noindex; }
// 0 is a usable char index and gid, so a failed conversion must give noindex; hasGid depends on
// that and is false for every gid here.
uint32_t QVYRffFont::charIndexOfGid(uint32_t, uint32_t) { return noindex; }
uint32_t QVYRffFont::gidOfCharIndex(uint32_t, uint32_t) { return noindex; }

QString QVYRffFont::glyphName(uint32_t gid, uint32_t) {
  // Gid 12 gives "GID12FID0".
  return QStringLiteral("GID%1FID%2").arg(gid).arg(0);
}

uint32_t QVYRffFont::fontFlags(uint32_t) { return 0; }

bool QVYRffFont::autohintingGuidelines(uint32_t, double, const uint32_t*, const int32_t*, float heights[11]) {
  // The array parameter is only a pointer to the compiler: a caller that passes one must provide
  // room for 11 floats.
  if (heights)
    for (int i = 0; i < 11; ++i) heights[i] = 0;
  return true;
}

bool QVYRffFont::fontMetrics(uint32_t fontIndex, double* unitsPerEm, double* xMin, double* yMin, double* xMax,
                             double* yMax, double* ascender, double* descender, double* typoAscender,
                             double* typoDescender, double* winAscent, double* winDescent, int* flags) {
  defaultFontMetrics(unitsPerEm, xMin, yMin, xMax, yMax, ascender, descender, typoAscender, typoDescender,
                     winAscent, winDescent, flags);
  // This must follow the defaults, which set the flags to 0 and would wipe out the font's own
  // value.
  if (flags) *flags = int(fontFlags(fontIndex));
  return true;
}

bool QVYRffFont::glyphMetrics(uint32_t, uint32_t, double* lsb, double* rsb, double* tsb, double* bsb, double* xMin,
                              double* yMin, double* xMax, double* yMax) {
  // The result is true whatever the glyph, so zero metrics do not tell a caller that the glyph is
  // absent.
  for (double* p : {lsb, rsb, tsb, bsb, xMin, yMin, xMax, yMax})
    if (p) *p = 0;
  return true;
}

QVYROutline* QVYRffFont::glyphOutline(uint32_t, uint32_t, double, double, double, double, unsigned) {
  return nullptr;
}

QImage* QVYRffFont::glyphImage(uint32_t, uint32_t, double, double, double, double, unsigned, double* offsetX,
                               double* offsetY) {
  // The offsets are set even though there is no image, so a caller never reads them uninitialised.
  if (offsetX) *offsetX = 0;
  if (offsetY) *offsetY = 0;
  return nullptr;
}

GRXStems* QVYRffFont::glyphHints(uint32_t, uint32_t) { return nullptr; }

bool QVYRffFont::encodingMapping(uint32_t, uint32_t, int* count, CmapMapping** records, int* codeWidth,
                                 int* selectorWidth, int* gidWidth, bool* isCmap) {
  // Count and records agree on an empty list, so a loop over them does nothing even if the false
  // result is ignored.
  if (count) *count = 0;
  if (records) *records = nullptr;
  if (codeWidth) *codeWidth = 4;
  if (selectorWidth) *selectorWidth = 0;
  if (gidWidth) *gidWidth = 2;
  if (isCmap) *isCmap = true;
  return false;
}

QString QVYRffFont::fontName(uint32_t fontIndex, int kind) {
  return QObject::tr("Font-%1-%2").arg(fontIndex).arg(kind);
}

QString QVYRffFont::encodingName(uint32_t, uint32_t) { return QObject::tr("Unknown Glyph Encoding"); }

QString QVYRffFont::fontTitle(uint32_t fontIndex) { return QObject::tr("Font %1").arg(fontIndex); }

QByteArray QVYRffFont::glyphPath(uint32_t, uint32_t) { return QByteArray(""); }

void QVYRffFont::parseGlyphPath(const char*, uint32_t* fontIndex, uint32_t* charIndex) {
  // There is no return value: noindex in the outputs is the only sign that the path named no
  // glyph.
  if (fontIndex) *fontIndex = noindex;
  if (charIndex) *charIndex = noindex;
}

QVYRffXNode QVYRffFont::glyphListNode(uint32_t) { return QVYRffXNode(); }

// The outline is neither kept nor freed here, so a refused call leaves its ownership as it was.
bool QVYRffFont::setOutline(uint32_t fontIndex, uint32_t charIndex, QVYROutline*) {
  report(QObject::tr("[ERROR] setOutline(fid=%1,cid=%2,outline) not yet implemented.").arg(fontIndex).arg(charIndex));
  return false;
}

bool QVYRffFont::setHorizontalMetrics(uint32_t fontIndex, uint32_t charIndex, double lsb, double advanceWidth) {
  // Format 'g' with the default precision keeps six significant digits: 12.5 stays 12.5, but
  // 1234567 reads 1.23457e+06.
  report(QObject::tr("[ERROR] setHorizontalMetrics(fid=%1,cid=%2,lsb=%3,adw=%4) not yet implemented.")
             .arg(fontIndex)
             .arg(charIndex)
             .arg(lsb, 0, 'g')
             .arg(advanceWidth, 0, 'g'));
  return false;
}

bool QVYRffFont::setVerticalMetrics(uint32_t fontIndex, uint32_t charIndex, double tsb, double advanceHeight) {
  report(QObject::tr("[ERROR] setVerticalMetrics(fid=%1,cid=%2,tsb=%3,adh=%4) not yet implemented.")
             .arg(fontIndex)
             .arg(charIndex)
             .arg(tsb, 0, 'g')
             .arg(advanceHeight, 0, 'g'));
  return false;
}

bool QVYRffFont::revertGlyph(uint32_t fontIndex, uint32_t charIndex) {
  report(QObject::tr("[ERROR] revertGlyph(fid=%1,cid=%2) not yet implemented.").arg(fontIndex).arg(charIndex));
  return false;
}

bool QVYRffFont::newGlyph(uint32_t fontIndex) {
  report(QObject::tr("[ERROR] newGlyph(fontindex=%1) not yet implemented.").arg(fontIndex));
  return false;
}

int32_t QVYRffFont::glyphVersionOriginal(uint32_t fontIndex, uint32_t charIndex) {
  report(QObject::tr("[ERROR] glyphVersionOriginal(fid=%1,cid=%2) not yet implemented.")
             .arg(fontIndex)
             .arg(charIndex));
  return 0;
}

int32_t QVYRffFont::glyphVersionCurrent(uint32_t fontIndex, uint32_t charIndex) {
  report(QObject::tr("[ERROR] glyphVersionCurrent(fid=%1,cid=%2) not yet implemented.")
             .arg(fontIndex)
             .arg(charIndex));
  // Same value as glyphVersionOriginal, so the two defaults compare as equal.
  return 0;
}

uint32_t QVYRffFont::glyphChanged(uint32_t fontIndex, uint32_t charIndex, int incr) {
  report(QObject::tr("[ERROR] glyphChanged(fid=%1,cid=%2,incr=%3) not yet implemented.")
             .arg(fontIndex)
             .arg(charIndex)
             .arg(incr));
  return noindex;
}

uint32_t QVYRffFont::glyphFlags(uint32_t fontIndex, uint32_t charIndex) {
  report(QObject::tr("[ERROR] glyphFlags(fid=%1,cid=%2) not yet implemented.").arg(fontIndex).arg(charIndex));
  return 0;
}

QVYRffFont* QVYRffFont::fontOf(QVYRffNode* fileNode) {
  if (!fileNode) return nullptr;
  int type = fileNode->fileType();
  if (type < 4 || type > 10) return nullptr;
  // QVYRffFont is not derived from the node class, so this is a sideways cast that needs the
  // run-time check; a node of a fitting kind without the interface gives null. The result is the
  // same object as the node and lives no longer than it.
  return dynamic_cast<QVYRffFont*>(fileNode);
}

bool QVYRffFont::hasGid(QVYRffFont* font, uint32_t gid, uint32_t fontIndex) {
  // The gid comes before the font index, unlike in most per-glyph calls; both are uint32_t, so
  // swapped arguments would compile unnoticed.
  return font && font->charIndexOfGid(gid, fontIndex) != noindex;
}

void QVYRffFont::defaultFontMetrics(double* unitsPerEm, double* xMin, double* yMin, double* xMax, double* yMax,
                                    double* ascender, double* descender, double* typoAscender,
                                    double* typoDescender, double* winAscent, double* winDescent, int* flags) {
  double u = 1000.0;
  if (unitsPerEm) {
    // unitsPerEm is input as well as output, so the caller must initialise it: 0 asks for 1000,
    // and another value is kept and scales the rest. With a null pointer the scale is 1000.
    if (*unitsPerEm == 0) *unitsPerEm = 1000.0;
    u = *unitsPerEm;
  }
  // For 2048 units per em the ascender is 1024, the descender -409.6, and the box runs from -512
  // to 1536 in height.
  double asc = 0.5 * u, desc = -0.2 * u;
  if (xMin) *xMin = 0;
  if (yMin) *yMin = -0.25 * u;
  if (xMax) *xMax = u;
  if (yMax) *yMax = 0.75 * u;
  if (ascender) *ascender = asc;
  if (descender) *descender = desc;
  if (typoAscender) *typoAscender = asc;
  if (typoDescender) *typoDescender = desc;
  if (winAscent) *winAscent = asc;
  // The sign is turned: winDescent is a positive distance below the baseline, 409.6 where the
  // descender is -409.6.
  if (winDescent) *winDescent = -desc;
  if (flags) *flags = 0;
}
