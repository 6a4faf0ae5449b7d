// The glyph overview grid: set-up, binding to a file, relayout on resize,
// the scroll bar that keeps its relative place, and the show slots.
#include "viewers/fontwidget.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "viewers/charwidget.h"

// Puts the overview layout on screen and keeps grid, scroll bar and cell contents in step. A
// setter first changes the layout's state, then takes the cheapest sufficient route: refill when
// only contents change, updateScrollBar and refill when the number of entries changes, relayout or
// refitCells when the cell size may change. Scrolling reaches the cells through setTopRow, which
// refills the same widgets with other glyphs instead of moving them.
QVYRffFontWidget::QVYRffFontWidget(QWidget* parent, Qt::WindowFlags flags) : QFrame(parent, flags) {
  auto* box = new QHBoxLayout;
  container = new QWidget;
  container->setObjectName(QStringLiteral("cells"));
  scroll = new QScrollBar;
  scroll->setObjectName(QStringLiteral("rows"));
  box->addWidget(container, 0);
  box->addWidget(scroll, 0);
  box->setStretchFactor(container, 1);
  // Setting the layout makes the container and the scroll bar children of this frame;
  // createCharWidget relies on that when it looks up the container's parent.
  setLayout(box);
  scroll->setFocusPolicy(Qt::StrongFocus);
  setFocusProxy(scroll);
  connect(scroll, &QScrollBar::valueChanged, this, &QVYRffFontWidget::setTopRow);
  QVYRffFontLayout::setFontInfo(nullptr, 0);
}

QVYRffCharWidget* QVYRffFontWidget::createCharWidget(QWidget* parent, const QString& name) {
  QVYRffCharWidget* cell = QVYRffFontLayout::createCharWidget(parent, name);
  // The container's parent is this frame, whose own proxy is the scroll bar, so clicking a cell
  // leaves the scrolling keys working.
  if (parent) cell->setFocusProxy(parent->parentWidget());
  connect(cell, &QVYRffCharWidget::mouseDoubleClicked, cell, &QVYRffCharWidget::takeCharWidget);
  connect(cell, &QVYRffCharWidget::mousePressed, cell, &QVYRffCharWidget::selectCharWidget);
  connect(cell, &QVYRffCharWidget::selectNode, this, &QVYRffFontWidget::selectNode);
  connect(cell, &QVYRffCharWidget::takeNode, this, &QVYRffFontWidget::takeNode);
  return cell;
}

void QVYRffFontWidget::setFontInfo(QVYRffFile* file, uint fontIndex) {
  // Without this, the destruction of a previously shown file would clear the view of the current
  // one.
  disconnect(onDestroyed);
  QVYRffFontLayout::setFontInfo(file, fontIndex);
  onDestroyed = file ? connect(file, &QObject::destroyed, this, &QVYRffFontWidget::forgetFileNode)
                     : QMetaObject::Connection();
  if (file) {
    QString title = file->filePath();
    if (file->isReadOnly()) title += tr(" (read only)");
    setWindowTitle(title);
  } else {
    setWindowTitle(tr("no file"));
  }
  refitCells();
}

void QVYRffFontWidget::setFontInfo(QVYRffFile* file) { setFontInfo(file, 0); }

// Runs while the file is being destroyed, so the file is let go without asking it for a path or
// anything else. The layout's own setFontInfo is called because the connection needs no undoing
// here.
void QVYRffFontWidget::forgetFileNode() {
  std::fputs("QVYRffFontWidget::forgetFileNode()\n", stdout);
  std::fflush(stdout);
  onDestroyed = QMetaObject::Connection();
  QVYRffFontLayout::setFontInfo(nullptr, 0);
  setWindowTitle(tr("no file"));
  refitCells();
}

// Goes through the full binding, so the encoding returns to the glyph index order and the code
// selection is lost.
void QVYRffFontWidget::setFontIndex(uint fontIndex) { setFontInfo(fontFile(), fontIndex); }

void QVYRffFontWidget::setColumns(int value) {
  if (value <= 0) value = 1;
  // A new column count need not change the grid: at 300 pixels with a 40 pixel minimum, 8 and 10
  // columns both give 7, and relayout then does nothing.
  if (value == columns()) return;
  setParameters(value, zoomIndex(), showFlags());
  relayout();
}

void QVYRffFontWidget::setZoomIndex(int value) {
  if (value == zoomIndex()) return;
  setParameters(columns(), value, showFlags());
  // The zoom has no part in the geometry, so new contents are enough.
  refill();
}

void QVYRffFontWidget::showBits(uint bits, bool on) {
  if (!setShowFlag(bits, on)) return;
  // The captions come and go with the box, and with them their width.
  if (bits & QVYRCharDisplaySettings::ShowInfoText)
    refitCells();
  else
    refill();
}

void QVYRffFontWidget::setShowImage(bool on) { showBits(0x1, on); }
void QVYRffFontWidget::setShowOutline(bool on) { showBits(0x2, on); }
void QVYRffFontWidget::setShowPoints(bool on) { showBits(0x4, on); }
void QVYRffFontWidget::setShowNumbers(bool on) { showBits(0x8, on); }
// One switch for four bits, 0x8000, 0x4000, 0x80 and 0x10, which are set and cleared together.
void QVYRffFontWidget::setShowFontBox(bool on) { showBits(0xC090, on); }
void QVYRffFontWidget::setShowAscender(bool on) { showBits(0x100, on); }
void QVYRffFontWidget::setShowDescender(bool on) { showBits(0x200, on); }
void QVYRffFontWidget::setShowTypoAscender(bool on) { showBits(0x400, on); }
void QVYRffFontWidget::setShowTypoDescender(bool on) { showBits(0x800, on); }
void QVYRffFontWidget::setShowWinAscender(bool on) { showBits(0x1000, on); }
void QVYRffFontWidget::setShowWinDescender(bool on) { showBits(0x2000, on); }
void QVYRffFontWidget::setShowGridFit(bool on) { showBits(0x100000, on); }
void QVYRffFontWidget::setShowGrayScale(bool on) { showBits(0x200000, on); }
void QVYRffFontWidget::setShowHinting(bool on) { showBits(0x400000, on); }

void QVYRffFontWidget::setCmapSubtable(int index) {
  // Entry 0 stands for no encoding, so the subtables are shifted by one: index 1 selects encoding
  // 0.
  setEncoding(index <= 0 ? noindex : uint(index - 1));
  refitCells();
}

void QVYRffFontWidget::setCodeSelection(const VYRIndexSelection& codes) {
  QVYRffFontLayout::setCodeSelection(codes);
  // The selection changes the number of rows but not the widest caption, so the grid itself stays.
  // The refill is needed even if the scroll value does not move, because other glyphs now belong
  // to the same rows.
  updateScrollBar();
  refill();
}

void QVYRffFontWidget::setVarselSelection(const VYRIndexSelection& varsels) {
  QVYRffFontLayout::setVarselSelection(varsels);
  updateScrollBar();
  refill();
}

void QVYRffFontWidget::setCodeVarselSelection(const VYRIndexSelection& codes, const VYRIndexSelection& varsels) {
  QVYRffFontLayout::setCodeVarselSelection(codes, varsels);
  updateScrollBar();
  refill();
}

void QVYRffFontWidget::setTopRow(int row) { fillCells(container, row); }

void QVYRffFontWidget::refill() {
  if (scroll) fillCells(container, scroll->value());
}

void QVYRffFontWidget::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  relayout();
}

bool QVYRffFontWidget::relayout() {
  if (!container) return false;
  const int columns = columnCount(), rows = rowCount(), width = cellWidth(), height = cellHeight();
  computeGeometry(QRect(QPoint(0, 0), container->size()), minimumCellWidth());
  // An unchanged grid returns false without touching the cells; a caller that changed their
  // contents has to refill them itself, as refitCells does.
  if (columns == columnCount() && rows == rowCount() && width == cellWidth() && height == cellHeight()) return false;
  arrangeCells(container);
  // The scroll range depends on the new row and column counts, and refill reads the scroll value,
  // so this order matters.
  updateScrollBar();
  refill();
  return true;
}

void QVYRffFontWidget::refitCells() {
  if (relayout()) return;
  updateScrollBar();
  refill();
}

int QVYRffFontWidget::minimumCellWidth() const {
  constexpr int least = 40;
  if (!(showFlags() & QVYRCharDisplaySettings::ShowInfoText)) return least;
  // The longest caption of the encoding in the caption font of small cells,
  // each digit as wide as the widest one.
  const QFontMetricsF metrics(QVYRffCharacter::infoTextFont(0), this);
  const QString digits = QStringLiteral("0123456789ABCDEF");
  double digit = 0;
  // The caption is built from the largest values, whose digits are not necessarily the widest, so
  // each digit is measured as the widest one.
  for (const QChar c : digits) digit = std::max(digit, metrics.horizontalAdvance(c));
  double width = 0;
  for (const QChar c : widestCaption()) width += digits.contains(c) ? digit : metrics.horizontalAdvance(c);
  // The caption and a pixel to spare on each side of it, in a grid of at
  // least one column: a narrower grid elides its captions.
  const int wanted = int(std::ceil(width)) + 3;
  // A wanted width of 122 gives 4 columns of 125 in a container of 500, height permitting, and one
  // column of 100 in a container of 100. Below 40 pixels no column fits and the grid is empty.
  return std::max(least, container ? std::min(wanted, container->width()) : wanted);
}

void QVYRffFontWidget::updateScrollBar() {
  if (!scroll) return;
  const int64_t v = scroll->value(), m = scroll->maximum();
  int maxTop = 0, page = 1;
  scrollRange(&maxTop, &page);
  // Keeps the relative place: row 30 of 60 becomes row 15 when the maximum drops to 30. A previous
  // maximum of 0 has no place to keep and starts at the top. The product is taken in 64 bits to
  // avoid overflow.
  const int value = m ? int(v * maxTop / m) : 0;
  // Set quietly, then a changed value refills once, as the scroll bar's own
  // valueChanged would.
  {
    const QSignalBlocker quiet(scroll);
    scroll->setMinimum(0);
    scroll->setMaximum(maxTop);
    scroll->setSingleStep(1);
    scroll->setPageStep(page);
    scroll->setValue(value);
  }
  if (value != v) setTopRow(value);
}
