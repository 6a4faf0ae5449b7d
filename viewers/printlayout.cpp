// Printing fonts and glyphs: the dialog through the prompt interface, page
// geometry, the page loop of a font, the glyph page with its information
// block, and the header and footer texts.
#include "viewers/printlayout.h"

#include <QApplication>
#include <QDateTime>
#include <QFontMetrics>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextOption>

#include <algorithm>
#include <climits>

#include <memory>

#include "document/glyphfont.h"
#include "fontlib/cmap.h"
#include "glyphmodel/character.h"
#include "nodes/application.h"
#include "nodes/prompt.h"
#include "viewers/coderanges.h"
#include "viewers/fontlayout.h"

namespace {

// Looks the text up in the QObject translation context; a text without a translation comes back as
// it stands.
QString printText(const char* text) { return QObject::tr(text); }

// A printer the dialog left without a device to print to.
bool hasNoPrinter(const QPrinter& printer) {
  // A PDF printer is judged by its file name, since output to a file needs no printer name; other
  // output needs a named printer.
  if (!printer.isValid()) return true;
  if (printer.outputFormat() == QPrinter::PdfFormat) return printer.outputFileName().isEmpty();
  return printer.printerName().isEmpty();
}

// Without cmap the value prints as a signed decimal, so 0xFFFFFFFF gives "-1". With cmap, width
// counts bytes and sets the least number of hex digits: 0x41 at width 2 prints as "0x0041". A
// longer value is not cut.
QString codeText(uint32_t value, int width, bool cmap) {
  if (!cmap) return QString::number(int32_t(value));
  const int digits = width <= 1 ? 2 : width == 2 ? 4 : width == 3 ? 6 : 8;
  return QStringLiteral("0x%1").arg(value, digits, 16, QLatin1Char('0'));
}

}  // namespace

// Header, footer and information block all draw with this font, and lineHeight measures it.
// Drawing with another font would no longer fit the rectangles computePage derives from that
// height.
QFont QVYRffPrintLayout::textFont() {
  QFont font = QApplication::font();
  font.setPointSizeF(9.0);
  // Paths, names and codes print letter for letter: no "fi" or "ffi"
  // ligature stands for its letters in the page or in text taken from it.
  font.setStyleStrategy(QFont::PreferNoShaping);
  return font;
}

// Measured through the painter, so the height is in the units of the device it paints on. Save and
// restore leave the caller's font as it was.
int QVYRffPrintLayout::lineHeight(QPainter* painter) {
  painter->save();
  painter->setFont(textFont());
  const int height = painter->fontMetrics().lineSpacing();
  painter->restore();
  return height;
}

// The face number is added only for a font that reports TTC faces, and counts from one: fontIndex
// 0 prints as "#1". It is widened before the addition, so the largest index does not wrap to 0.
QString QVYRffPrintLayout::fileText(QVYRffFile* file, uint fontIndex) {
  if (!file) return QStringLiteral("unknown");
  QString text = file->filePath();
  QVYRffFont* font = QVYRffFont::fontOf(file);
  if (font && font->ttcFontCount() > 0) text += QStringLiteral("#%1").arg(qulonglong(fontIndex) + 1);
  return text;
}

QString QVYRffPrintLayout::encodingText(QVYRffFile* file, uint fontIndex, uint encoding) {
  QVYRffFont* font = QVYRffFont::fontOf(file);
  return font ? font->encodingName(fontIndex, encoding) : printText("Unknown Glyph Identifier");
}

// Joins codes and variation selectors with " / " and puts "-" for the side that is empty: codes
// alone give "codes / -", selectors alone " - / selectors". Both empty give an empty text, which
// printFontPages takes as a page without a selection line. With a selector width of 0 only the
// codes appear.
QString QVYRffPrintLayout::selectionText(const QVYRffFontLayout& layout) {
  const bool cmap = layout.isCmap();
  VYRIndexSelection codes = layout.codeSelection();
  QString t = QString::fromLatin1(codes.toString(cmap ? layout.codeWidth() : -1));
  if (layout.varselWidth() != 0) {
    VYRIndexSelection varsels = layout.varselSelection();
    const QString v = QString::fromLatin1(varsels.toString(cmap ? layout.varselWidth() : -1));
    if (v.isEmpty()) {
      if (!t.isEmpty()) t += QStringLiteral(" / -");
    } else {
      if (t.isEmpty()) t += QStringLiteral(" -");
      t += QStringLiteral(" / ") + v;
    }
  }
  return t;
}

// Fills the rectangles the other methods draw in, so it has to run before any of them. Heights
// count text lines: the header has three, or four with a selection, and the footer three. For a
// window 1000 high, lines of 10 and a selection line, a font page gets a body from 40 to 967, with
// the footer starting at 970.
void QVYRffPrintLayout::computePage(QPainter* painter, QVYRffFile* file, uint fontIndex, uint gid,
                                    bool withSelectionLine) {
  const QRect w = painter->window();
  const int l = lineHeight(painter);
  header = w;
  header.setHeight(l * (withSelectionLine ? 4 : 3));
  footer = w;
  footer.setHeight(l * 3);
  footer.moveTop(w.height() - footer.height());
  int b = 0;
  if (gid == noindex) {
    metricsRect = boundsRect = codesRect = QRect();
    b = w.height() - header.height() - footer.height() - 2;
  } else {
    // One line for the name and one per encoding, but at least four, because the bounds block
    // beside it has four lines. Three encodings give 4 lines, five give 6. Without a font the
    // block takes no height.
    int n = 0;
    if (QVYRffFont* font = QVYRffFont::fontOf(file)) {
      const int e = int(font->numberOfEncodings(fontIndex));
      n = e > 3 ? e + 1 : 4;
    }
    const int h = n * l;
    // The three blocks share one row. On a page 1000 wide the codes take 0 to 479, the bounds 580
    // to 739 and the metrics 840 to 999, which leaves a tenth of the width free between
    // neighbours.
    const int wr = w.width() * 16 / 100, wl = w.width() * 48 / 100;
    const int y = footer.top() - h - 1;
    metricsRect = QRect(w.left() + w.width() - wr, y, wr, h);
    boundsRect = QRect(w.left() + wl + w.width() / 10, y, wr, h);
    codesRect = QRect(w.left(), y, wl, h);
    b = w.height() - header.height() - footer.height() - h - 3;
  }
  body = QRect(w.left(), header.bottom() + 1, w.width(), b);
}

// Sets the layout up from the viewer's settings, then lets the dialog configure the printer. A
// missing file, a canceled dialog and a missing printer each end in a message, before a painter is
// opened.
void QVYRffPrintLayout::printFont(QWidget* parent, QVYRffFile* file, uint fontIndex, uint encoding,
                                  const QString& codeRanges, const QString& varselRanges, uint showFlags,
                                  int columns, int zoomIndex) {
  if (!file) {
    QVYRApplication::message(printText("[ERROR] Don't know which font to print."), true);
    return;
  }
  // The ranges as the font viewer reads them.
  const VYRIndexSelection codes = readCodeRanges(codeRanges);
  const VYRIndexSelection varsels = readCodeRanges(varselRanges);
  QVYRffFontLayout layout;
  layout.setFontInfo(file, fontIndex);
  layout.setEncoding(encoding);
  layout.setCodeSelection(codes);
  layout.setVarselSelection(varsels);
  layout.setParameters(columns, zoomIndex, showFlags);

  QPrinter printer(QPrinter::HighResolution);
  QPrintDialog dialog(&printer, parent);
  dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
  if (QVYRPrompt::instance().execDialog(&dialog) != QDialog::Accepted) {
    QVYRApplication::message(printText("[NOTE] Print font canceled by user."), true);
    return;
  }
  if (hasNoPrinter(printer)) {
    QVYRApplication::message(printText("[ERROR] No printer selected."), true);
    return;
  }
  // A page range chosen in the dialog bounds the loop; none prints all.
  const bool range = printer.printRange() == QPrinter::PageRange;
  // INT_MAX stands for a last page not known yet: printFontPages works out the page count from the
  // printer's page size and clamps to it.
  printFontPages(printer, layout, range ? printer.fromPage() : 1, range ? printer.toPage() : INT_MAX);
}

// The rows a page holds whole: a row the page foot would cut goes to the
// top of the next page instead (at least one row, however tall).
int QVYRffPrintLayout::wholeRowsPerPage(const QVYRffFontLayout& layout, const QRect& body) {
  // A body 950 high with cells of 100 holds 9 rows; a cell of 1200 still gives 1. The result is at
  // least 1, so printFontPages can divide by it.
  const int h = layout.cellHeight();
  return h > 0 ? std::max(1, body.height() / h) : 1;
}

// The steps build on each other: the selection text decides the header's height, computePage gives
// the body, computeGeometry fits the cells into it, and only then are cell height and column count
// ready for the page count.
void QVYRffPrintLayout::printFontPages(QPrinter& printer, QVYRffFontLayout& layout, int firstPage, int lastPage) {
  QPainter painter(&printer);
  const QString f = fileText(layout.fontFile(), layout.fontIndex());
  const QString c = encodingText(layout.fontFile(), layout.fontIndex(), layout.encoding());
  const QString s = selectionText(layout);
  computePage(&painter, layout.fontFile(), layout.fontIndex(), noindex, !s.isEmpty());
  layout.computeGeometry(body, 40);
  const int r = wholeRowsPerPage(layout, body);
  // Both divisions round up: 100 glyphs in 16 columns make 7 rows, and at 3 rows a page 3 pages.
  // The sums are done in 64 bits so that they cannot overflow.
  const int64_t rows = layout.columnCount() > 0
                           ? (int64_t(layout.shownCount()) + layout.columnCount() - 1) / layout.columnCount()
                           : 0;
  // An empty selection still counts as one page, which prints with its header and footer.
  const int pages = int(std::clamp<int64_t>((rows + r - 1) / r, 1, INT_MAX));
  // Pages 2 to 9 of 3 print as 2 to 3. A range that starts past the last page leaves the loop
  // without a turn.
  const int first = std::max(firstPage, 1), last = std::min(lastPage, pages);
  for (int p = first; p <= last; ++p) {
    printPageHeader(&painter, p, pages, f, c, s);
    printPageFooter(&painter, p, pages);
    // The clip keeps a cell taller than the body from painting over the footer. It is taken off
    // again before the next page.
    painter.setClipRect(body, Qt::ReplaceClip);
    // With 9 rows a page, page 3 starts at row 18. Passing r as the row count leaves a row that
    // would be cut to the next page.
    layout.paintCells(&painter, QPalette(), int(std::min<int64_t>(int64_t(p - 1) * r, INT_MAX)), r);
    painter.setClipping(false);
    // A new page is asked for only between two pages, so no blank sheet follows the last one.
    if (p < last && !printer.newPage()) {
      QVYRApplication::message(printText("[ERROR] Failed to start new page #%1.").arg(p + 1), true);
      break;
    }
  }
}

void QVYRffPrintLayout::printPageHeader(QPainter* painter, int page, int pageCount, const QString& fileText,
                                       const QString& encodingText, const QString& selection) {
  painter->save();
  painter->setClipRect(header, Qt::ReplaceClip);
  painter->setFont(textFont());
  // Both texts are filled in by one call, so a "%2" within a file path is not taken for the place
  // of the encoding.
  QString left = printText("Font File: %1\nEncoding: %2").arg(fileText, encodingText);
  if (!selection.isEmpty()) left += printText("\nSelection: %1").arg(selection);
  const QString right = printText("%1\npage %2 of %3")
                            .arg(QDateTime::currentDateTime().toString(Qt::TextDate))
                            .arg(page)
                            .arg(pageCount);
  // A line too long for the page (a file deep in its folders) is shortened
  // in its middle, and one beside the date and page number keeps clear of
  // them: both blocks stay readable, the file name at the path's end whole.
  const QFontMetrics metrics = painter->fontMetrics();
  const QStringList rightLines = right.split(QLatin1Char('\n'));
  int rightWidth = 0;
  for (const QString& line : rightLines) rightWidth = std::max(rightWidth, metrics.horizontalAdvance(line));
  // Leaves a gap of four spaces before the right-hand block. A header 1000 wide, a right block of
  // 250 and a space of 5 leave 730; the result is never negative.
  const int beside = std::max(0, header.width() - rightWidth - 4 * metrics.horizontalAdvance(QLatin1Char(' ')));
  QStringList leftLines = left.split(QLatin1Char('\n'));
  // Each line is shortened by itself because the room differs: lines level with the right-hand
  // block get the narrower width, while the selection line below it may use the whole header.
  for (qsizetype i = 0; i < leftLines.size(); ++i)
    leftLines[i] = metrics.elidedText(leftLines[i], Qt::ElideMiddle, i < rightLines.size() ? beside : header.width());
  painter->drawText(header, Qt::AlignLeft | Qt::AlignTop, leftLines.join(QLatin1Char('\n')));
  painter->drawText(header, Qt::AlignRight | Qt::AlignTop, right);
  painter->restore();
}

// Both texts stand on the footer's lowest line. Without an application object the left one is
// empty and the page number still prints.
void QVYRffPrintLayout::printPageFooter(QPainter* painter, int page, int pageCount) {
  painter->save();
  painter->setClipRect(footer, Qt::ReplaceClip);
  painter->setFont(textFont());
  QVYRApplication* app = QVYRApplication::application();
  painter->drawText(footer, Qt::AlignLeft | Qt::AlignBottom, app ? app->identity() : QString());
  painter->drawText(footer, Qt::AlignRight | Qt::AlignBottom, printText("page %1 of %2").arg(page).arg(pageCount));
  painter->restore();
}

// Draws into the three rectangles computePage set for a glyph page, so it needs that call first.
// Without a font or metrics for the glyph it draws nothing.
void QVYRffPrintLayout::printGlyphInfo(QPainter* painter, QVYRffFile* file, uint fontIndex, uint gid) {
  QVYRffFont* font = QVYRffFont::fontOf(file);
  if (!font) return;
  const uint32_t index = font->charIndexOfGid(gid, fontIndex);
  double lsb = 0, rsb = 0, tsb = 0, bsb = 0, xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  if (!font->glyphMetrics(fontIndex, index, &lsb, &rsb, &tsb, &bsb, &xMin, &yMin, &xMax, &yMax)) return;
  painter->save();
  painter->setFont(textFont());
  // Labels and values are two texts laid over the same rectangle, one to the left and one to the
  // right. They pair up only line by line, so both must hold the same number of line breaks.
  auto column = [painter](const QRect& rect, const QString& labels, const QString& values) {
    painter->setClipRect(rect, Qt::ReplaceClip);
    painter->drawText(QRectF(rect), labels, QTextOption(Qt::AlignLeft | Qt::AlignBottom));
    painter->drawText(QRectF(rect), values, QTextOption(Qt::AlignRight | Qt::AlignBottom));
  };
  QString labels = printText("Name:"), values = font->glyphName(gid, fontIndex);
  const uint32_t encodings = font->numberOfEncodings(fontIndex);
  for (uint32_t e = 0; e < encodings; ++e) {
    int count = 0, cw = 4, vw = 0, gw = 2;
    bool cmap = false;
    CmapMapping* records = nullptr;
    font->encodingMapping(fontIndex, e, &count, &records, &cw, &vw, &gw, &cmap);
    // The records are the caller's, allocated with new[].
    std::unique_ptr<CmapMapping[]> owned(records);
    // An encoding without records is left out of labels and values alike, which keeps the two in
    // step.
    if (!records) continue;
    labels += QLatin1Char('\n') + font->encodingName(fontIndex, e) + QLatin1Char(':');
    // The line break is added even when the glyph has no code in this encoding, so its label
    // stands beside an empty value.
    values += QLatin1Char('\n');
    // The lookup takes a 16-bit glyph number; a larger one counts as not found instead of being
    // cut down to another glyph's number.
    const int32_t i = gid <= 0xFFFF ? SfntCmapFindGid(uint16_t(gid), count, records, 0) : -1;
    if (i >= 0) {
      values += codeText(records[i].code, cw, cmap);
      if (vw != 0) values += QStringLiteral(" : ") + codeText(records[i].varSelector, vw, cmap);
    }
  }
  column(codesRect, labels, values);
  column(boundsRect, printText("xMin:\nyMin:\nxMax:\nyMax:"),
         QStringLiteral("%1\n%2\n%3\n%4").arg(qRound(xMin)).arg(qRound(yMin)).arg(qRound(xMax)).arg(qRound(yMax)));
  QString metricLabels = printText("LSB:\nADW:");
  // The advance is the sum of both side bearings and the box width: LSB 50, xMin 50, xMax 550 and
  // RSB 60 give 610. Only the sum is rounded, so rounding errors of the parts do not add up.
  QString metricValues = QStringLiteral("%1\n%2").arg(qRound(lsb)).arg(qRound(lsb + xMax - xMin + rsb));
  // The two extra lines bring this block to four, the least number of lines computePage reserves.
  if (font->fontFlags(fontIndex) & 0x10) {
    metricLabels += printText("\nTSB:\nADH:");
    metricValues += QStringLiteral("\n%1\n%2").arg(qRound(tsb)).arg(qRound(tsb + yMax - yMin + bsb));
  }
  column(metricsRect, metricLabels, metricValues);
  painter->restore();
}

// Offers no page range, since a glyph takes one page. The drawing is left to printGlyphPage, which
// works on a printer already set up.
void QVYRffPrintLayout::printGlyph(QWidget* parent, QVYRffFile* file, uint fontIndex, uint gid, uint encoding,
                                   uint code, uint secondCode, int codeWidth, int secondCodeWidth, bool hexCodes,
                                   int viewSize, uint showFlags, int marginPercent) {
  QPrinter printer(QPrinter::HighResolution);
  QPrintDialog dialog(&printer, parent);
  dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
  if (QVYRPrompt::instance().execDialog(&dialog) != QDialog::Accepted) {
    QVYRApplication::message(printText("[NOTE] Print font canceled by user."), true);
    return;
  }
  // As for fonts: an accepted dialog without a printer is reported.
  if (hasNoPrinter(printer)) {
    QVYRApplication::message(printText("[ERROR] No printer selected."), true);
    return;
  }
  printGlyphPage(printer, file, fontIndex, gid, encoding, code, secondCode, codeWidth, secondCodeWidth, hexCodes,
                 viewSize, showFlags, marginPercent);
}

void QVYRffPrintLayout::printGlyphPage(QPrinter& printer, QVYRffFile* file, uint fontIndex, uint gid,
                                       uint encoding, uint code, uint secondCode, int codeWidth,
                                       int secondCodeWidth, bool hexCodes, int viewSize, uint showFlags,
                                       int marginPercent) {
  QPainter painter(&printer);
  painter.setFont(textFont());
  // Passing the glyph makes computePage reserve the information block above the footer; the header
  // needs no selection line here.
  computePage(&painter, file, fontIndex, gid, false);
  const QString c = encodingText(file, fontIndex, encoding), f = fileText(file, fontIndex);
  printPageHeader(&painter, 1, 1, f, c, QString());
  printPageFooter(&painter, 1, 1);
  printGlyphInfo(&painter, file, fontIndex, gid);
  // This clip stays in force until the glyph is painted, so an outline reaching past the body does
  // not cover the header or the information block.
  painter.setClipRect(body, Qt::ReplaceClip);
  QVYRffCharacter glyph;
  if (viewSize > 0) glyph.setViewSize(viewSize, viewSize);
  glyph.setFont(file, fontIndex);
  glyph.setGlyph(gid);
  glyph.updateGlyphCaption(QString());
  // noindex means that the glyph was chosen without a code, so no code caption is set.
  if (code != noindex) glyph.setCodeCaption(code, secondCode, codeWidth, secondCodeWidth, hexCodes);
  glyph.setShowFlags(showFlags);
  glyph.fitToRect(QRectF(body), marginPercent);
  glyph.resetUnitTransform();
  glyph.paint(&painter, QPalette());
}
