// Printing of fonts and glyphs: the glyph set of a font as the font viewer
// shows it, as pages of glyph cells, and one glyph on a page with its name,
// codes, bounding box and metrics; every page framed by a header and a
// footer. The print dialog runs through the prompt interface.
#pragma once

#include <QFont>
#include <QRect>
#include <QString>

#include <cstdint>

class QPainter;
class QPrinter;
class QWidget;
class QVYRffFile;
class QVYRffFontLayout;

class QVYRffPrintLayout {
 public:
  static constexpr uint32_t noindex = 0xFFFFFFFFu;

  QRect header, footer, metricsRect, boundsRect, codesRect, body;

  void printFont(QWidget* parent, QVYRffFile* file, uint fontIndex, uint encoding, const QString& codeRanges,
                 const QString& varselRanges, uint showFlags, int columns, int zoomIndex);
  void printGlyph(QWidget* parent, QVYRffFile* file, uint fontIndex, uint gid, uint encoding, uint code,
                  uint secondCode, int codeWidth, int secondCodeWidth, bool hexCodes, int viewSize, uint showFlags,
                  int marginPercent);

  // The page rectangles for a painter on a printer; gid noindex for a font page.
  void computePage(QPainter* painter, QVYRffFile* file, uint fontIndex, uint gid, bool withSelectionLine);
  // The page loop of a font on a printer already chosen; pages first to
  // last (clamped to the page count).
  void printFontPages(QPrinter& printer, QVYRffFontLayout& layout, int firstPage, int lastPage);
  static int wholeRowsPerPage(const QVYRffFontLayout& layout, const QRect& body);
  void printPageHeader(QPainter* painter, int page, int pageCount, const QString& fileText,
                       const QString& encodingText, const QString& selection);
  void printPageFooter(QPainter* painter, int page, int pageCount);
  void printGlyphInfo(QPainter* painter, QVYRffFile* file, uint fontIndex, uint gid);
  // The glyph page on a printer already chosen.
  void printGlyphPage(QPrinter& printer, QVYRffFile* file, uint fontIndex, uint gid, uint encoding, uint code,
                      uint secondCode, int codeWidth, int secondCodeWidth, bool hexCodes, int viewSize,
                      uint showFlags, int marginPercent);

  static QString fileText(QVYRffFile* file, uint fontIndex);
  static QString encodingText(QVYRffFile* file, uint fontIndex, uint encoding);
  static QString selectionText(const QVYRffFontLayout& layout);
  static QFont textFont();
  static int lineHeight(QPainter* painter);
};
