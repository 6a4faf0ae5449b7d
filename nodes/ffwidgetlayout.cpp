// The grid view's layout: its geometry and scroll bars, the bands of a
// struct or a list, the cells placed in them and the pool that keeps
// cells across layout passes.
#include "nodes/ffwidget.h"

#include <QRegularExpression>
#include <QResizeEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cstdio>

#include "nodes/gridcells.h"
#include "nodes/squeezetree.h"
#include "nodes/file.h"
#include "nodes/list.h"
#include "nodes/node.h"
#include "nodes/value.h"

// ---- geometry

QSize QVYRffWidget::sizeHint() const {
  // An extent of noExtent has no usable size, so an invalid QSize is returned, which Qt reads as
  // no preference.
  if (totalWidth == QVYRffGrid::noExtent || totalHeight == QVYRffGrid::noExtent) return QSize();
  return QSize(totalWidth, totalHeight);
}

void QVYRffWidget::resetGeometry() {
  visibleWidth = visibleHeight = 0;
  totalWidth = totalHeight = QVYRffGrid::noExtent;
  xOrigin = yOrigin = 0;
  // The bars lose range and value with their signals blocked, so nothing connected to them runs
  // while the geometry is half reset.
  for (QScrollBar* b : {hbar, vbar}) {
    const QSignalBlocker block(b);
    b->setRange(0, 0);
    b->setSingleStep(0);
    b->setPageStep(0);
    b->setValue(0);
  }
}

void QVYRffWidget::updateTotalWidth() {
  totalWidth = QVYRffGrid::gridWidth(shownNode(), tree, columnSpacing, indent, hiddenColumns);
}

void QVYRffWidget::updateTotalHeight() { totalHeight = QVYRffGrid::gridHeight(shownNode(), tree, rowPitch); }

// A nested grid reserves no room for bars. Its visible area then equals its contents area, and
// updateScrollBars keeps both bars hidden.
int QVYRffWidget::horizontalBarHeight() const {
  if (parentGrid) return 0;
  const QSize s = hbar->sizeHint();
  return s.isValid() ? s.height() : 16;
}

int QVYRffWidget::verticalBarWidth() const {
  if (parentGrid) return 0;
  const QSize s = vbar->sizeHint();
  return s.isValid() ? s.width() : 16;
}

// Each bar takes room from the other direction, so one bar can make the other necessary. With
// contents of 300 by 200, a total of 400 by 195 and bars 16 thick, the horizontal bar leaves a
// height of 184; that is less than 195, so the vertical bar is needed too and the width drops to
// 284.
void QVYRffWidget::updateVisibleArea() {
  const QRect c = contentsRect();
  const int W = c.width(), H = c.height();
  visibleWidth = W;
  visibleHeight = H;
  if (totalWidth != QVYRffGrid::noExtent && W < totalWidth) {
    visibleHeight -= horizontalBarHeight();
    if (totalHeight != QVYRffGrid::noExtent && visibleHeight < totalHeight) visibleWidth -= verticalBarWidth();
  } else if (totalHeight != QVYRffGrid::noExtent && H < totalHeight) {
    visibleWidth -= verticalBarWidth();
    if (totalWidth != QVYRffGrid::noExtent && visibleWidth < totalWidth) visibleHeight -= horizontalBarHeight();
  }
  // In a tiny widget the bars may be thicker than the contents area, which would leave negative
  // sizes.
  visibleWidth = std::max(visibleWidth, 0);
  visibleHeight = std::max(visibleHeight, 0);
}

// Must run after updateVisibleArea: a visible size smaller than the contents rectangle is the sign
// that room was reserved for a bar. Bars count in steps, of indent horizontally and rowPitch
// vertically, and the origins are the negated pixel values of those steps.
void QVYRffWidget::updateScrollBars() {
  const QRect c = contentsRect();
  auto pageOf = [](int n) { return n > 1 ? n - 1 : 1; };
  // Horizontal.
  {
    // The origin is set directly further down, so the changes of range and value here must not
    // also announce themselves as a scroll.
    const QSignalBlocker block(hbar);
    bool shown = false;
    if (visibleHeight < c.height() && totalWidth != QVYRffGrid::noExtent && totalWidth > visibleWidth) {
      const int page = pageOf(visibleWidth / indent);
      // Rounded up, so the last step brings the right edge into view. With a total of 1000, 284
      // visible and an indent of 20, (716 + 19) / 20 gives 36 steps, or 720 pixels. The 64-bit sum
      // keeps a total near the int limit from overflowing.
      const int max = int((qint64(totalWidth) - visibleWidth + indent - 1) / indent);
      hbar->setMaximum(max);
      hbar->setSingleStep(1);
      hbar->setPageStep(page);
      hbar->setValue(std::min(hbar->value(), max));
      hbar->move(c.left(), c.top() + visibleHeight);
      hbar->setFixedWidth(std::max(visibleWidth, 1));
      hbar->show();
      shown = true;
    } else {
      // When no room was reserved, the bar is hidden but keeps its range and value, so it can come
      // back at the old position.
      if (visibleHeight < c.height()) {
        hbar->setMaximum(0);
        hbar->setSingleStep(0);
        hbar->setPageStep(0);
      }
      hbar->hide();
    }
    // A hidden bar may still hold an old value, so the origin depends on shown and not on the
    // value alone.
    const int x = shown ? -indent * hbar->value() : 0;
    if (!parentGrid && x != xOrigin) scrollToX(x);
  }
  // Vertical.
  {
    const QSignalBlocker block(vbar);
    bool shown = false;
    vbar->setMinimum(0);
    if (visibleWidth < c.width() && totalHeight != QVYRffGrid::noExtent && totalHeight > visibleHeight) {
      const int page = pageOf(visibleHeight / rowPitch);
      // Rounded up as for the width: a total of 1000 with 184 visible and a pitch of 20 gives 41
      // steps, or 820 pixels, enough for the 816 that do not fit.
      const int max = int((qint64(totalHeight) - visibleHeight + rowPitch - 1) / rowPitch);
      vbar->setMaximum(max);
      vbar->setSingleStep(1);
      vbar->setPageStep(page);
      vbar->setValue(std::min(vbar->value(), max));
      vbar->move(c.left() + visibleWidth, c.top());
      vbar->setFixedHeight(std::max(visibleHeight, 1));
      vbar->show();
      shown = true;
    } else {
      if (visibleWidth < c.width()) {
        vbar->setMaximum(0);
        vbar->setSingleStep(0);
        vbar->setPageStep(0);
      }
      vbar->hide();
    }
    // Unlike the horizontal origin, this is just stored and no cell moves. The caller has to
    // rebuild the bands when it changed, as resizeEvent does by comparing it with the old value.
    if (!parentGrid) yOrigin = shown ? -rowPitch * vbar->value() : 0;
  }
}

// The wheel and a touchpad's two-finger move scroll as in every Qt view: the
// scroll bar of their direction takes the event. An event that moves no
// shown bar of this grid goes on to the grid around it.
void QVYRffWidget::wheelEvent(QWheelEvent* event) {
  const QPoint delta = event->angleDelta();
  // A tie between the directions counts as vertical.
  const bool horizontal = std::abs(delta.x()) > std::abs(delta.y());
  QScrollBar* bar = horizontal ? hbar : vbar;
  // Whether the event was used is judged by the bar's value before and after. A bar already at its
  // end leaves the value as it was, so the event is ignored and travels on to the parent widget.
  const int before = bar->value();
  if (!bar->isHidden() && bar->maximum() > bar->minimum()) {
    event->setAccepted(false);
    QCoreApplication::sendEvent(bar, event);
  }
  if (bar->value() != before)
    event->accept();
  else
    event->ignore();
}

void QVYRffWidget::setX0(int v) { scrollToX(-indent * v); }

// Shifts the cells in use by the difference instead of running a layout pass, since the bands do
// not depend on x. The columns are placed anew as well, so that the next placeCells agrees with
// the moved cells.
void QVYRffWidget::scrollToX(int x) {
  if (x == xOrigin) return;
  // Painting is held back so that the cells appear to move together.
  setUpdatesEnabled(false);
  const int dx = x - xOrigin;
  for (int kind = 0; kind < 4; ++kind)
    for (QWidget* w : std::as_const(pool[kind][0])) w->move(w->x() + dx, w->y());
  QVYRffGrid::placeColumns(columns, x, columnSpacing);
  xOrigin = x;
  setUpdatesEnabled(true);
}

// Vertical scrolling changes which rows are in view, so the bands are rebuilt and the pooled cells
// bound to other nodes.
void QVYRffWidget::setY0(int v) {
  yOrigin = -rowPitch * v;
  makeBands();
  const QSignalBlocker block(this);
  // Taken by value before placeCells rebinds the cells, and set again afterwards while this
  // widget's signals are blocked.
  const QVYRffSelection copy = *selection();
  placeCells();
  setSelection(copy);
}

void QVYRffWidget::resizeEvent(QResizeEvent* e) {
  // With a layout pending, the new size is merely recorded. This is what lets a reused nested grid
  // be resized without laying out its former node.
  if (!layoutPending) {
    // Before the first resize lastSize is invalid, which counts as a change in both directions.
    const bool widthChanged = !(lastSize.isValid() && lastSize.width() == e->size().width());
    const bool heightChanged = !(lastSize.isValid() && lastSize.height() == e->size().height());
    if (widthChanged || heightChanged) {
      // Kept for comparison, because a change of width alone can add or remove the horizontal bar
      // and with it alter the visible height.
      const int oldVisibleHeight = visibleHeight, oldY = yOrigin;
      updateVisibleArea();
      updateScrollBars();
      // The bands depend on the visible height and the vertical origin only.
      if (heightChanged || visibleHeight != oldVisibleHeight || yOrigin != oldY) makeBands();
      placeCells();
    }
  }
  if (e->size() != size())
    std::printf("*** size mismatch in resize event : e->size=(%d,%d), size()=(%d,%d) ***\n", e->size().width(),
                e->size().height(), width(), height());
  lastSize = size();
}

void QVYRffWidget::makeColumns() {
  QVYRffGrid::makeColumns(columns, shownNode(), columnSpacing, hiddenColumns);
  // Uses the present origin, so rebuilt columns keep the horizontal scroll position.
  QVYRffGrid::placeColumns(columns, xOrigin, columnSpacing);
}

// ---- bands

void QVYRffWidget::makeBands() {
  if (nodeRef.isList())
    makeListBands();
  else
    makeStructBands();
}

void QVYRffWidget::makeStructBands() {
  bands.clear();
  squeezedBands.clear();
  // The walk starts at the scrolled origin, which may be negative; the header row therefore
  // scrolls away with the rest.
  int y = yOrigin;
  const int bottom = contentsRect().height();
  if (!addStructBand(nullptr, y, bottom)) return;
  for (QVYRffNode* child : QVYRffGrid::childNodes(shownNode()))
    if (!addStructBand(child, y, bottom)) return;
}

// Moves y past one row and the squeezed part below it, and returns false once the walk can stop. A
// null node stands for the header. Rows wholly above the top edge get no band but still advance y:
// from -50 with a pitch of 20, the bands at -50 and -30 are dropped and the one at -10 is kept.
bool QVYRffWidget::addStructBand(QVYRffNode* node, int& y, int bottom) {
  if (y >= bottom) return false;
  QVYRffGridRow band;
  band.y = y;
  band.h = rowPitch;
  band.entry = node ? QByteArray(node->name()) : QByteArrayLiteral("#h#");
  if (y + rowPitch > 0) bands.append(band);
  y += rowPitch;
  if (node && tree && y < bottom) {
    if (QVYRffSqueezeInTree* sub = tree->child(node->name(), -1, false)) {
      int h = QVYRffGrid::gridHeight(node, sub, rowPitch);
      // Cut at the bottom edge, since nothing below it is shown. At y 100 with a bottom of 300, a
      // part 5000 high counts as 200, which puts y at the bottom and ends the walk.
      h = std::min(h, bottom - y);
      if (y + h > 0) squeezedBands.append(QVYRffGridRow(y, h, node->name()));
      y += h;
    }
  }
  return !(node && y >= bottom);
}

void QVYRffWidget::makeListBands() {
  bands.clear();
  squeezedBands.clear();
  // Kept in 64 bits, because the row count times the pitch can exceed an int. Values are narrowed
  // when a band is made.
  qint64 y = yOrigin;
  const int bottom = contentsRect().height();
  QVYRffList* list = nodeRef.list();
  const int count = list ? list->count() : 0;
  int row = 0;
  if (y < bottom && y + rowPitch > 0) bands.append(QVYRffGridRow(int(y), rowPitch, QByteArrayLiteral("#h#")));
  y += rowPitch;
  // Without a list or without rows the header remains the sole band.
  if (!(y < bottom && list && row < count)) return;

  // The squeezed parts of one row: (captured name, tree child).
  auto squeezedOf = [&](int r, QList<QPair<QByteArray, QVYRffSqueezeInTree*>>& out) {
    out.clear();
    if (!tree) return;
    // Tree children of a list are named by row and part: "#12/abc" yields "abc" for row 12. The
    // slash keeps row 1 from matching it.
    const QRegularExpression cell(QStringLiteral("^#%1/(.+)$").arg(r));
    for (QVYRffSqueezeInTree* c : tree->childTrees()) {
      const QRegularExpressionMatch m = cell.match(c->objectName());
      if (m.hasMatch()) out.append({m.captured(1).toUtf8(), c});
    }
  };
  auto partHeight = [&](const QByteArray& name, QVYRffSqueezeInTree* c, int r) -> qint64 {
    // The row must be selectable before its node is looked up; -1 tells the callers to pass over
    // the part.
    if (!list->selectRow(r)) return -1;
    return QVYRffGrid::gridHeight(list->findNode(name.constData(), 3), c, rowPitch);
  };
  QList<QPair<QByteArray, QVYRffSqueezeInTree*>> parts;

  while (y < bottom && row < count) {
    // The next squeezed row, or -1 while it is unknown or there is none. The skipping loop may
    // leave it set for the code below.
    int next = -1;
    // Skip whole rows above the top edge, stopping at squeezed rows.
    while (y + rowPitch <= 0 && row < count) {
      // The row that lies at the top edge if every row in between has the plain height. With row 0
      // at y -95 and a pitch of 20, -95 / 20 truncates to -4, so jump is 4 and y becomes -15, a
      // row partly in view. The loop condition ensures that the jump is at least one row.
      const qint64 jump = std::min<qint64>(row - y / rowPitch, count);
      next = tree ? tree->nextSqueezedRow(row) : -1;
      // No squeezed row lies before the target, so the plain heights hold and the whole distance
      // is skipped at once, however long the list.
      if (next == -1 || next >= jump) {
        y += (jump - row) * rowPitch;
        row = int(jump);
        next = -1;
        continue;
      }
      // A squeezed row is in the way: go just to it, then measure its parts.
      y += qint64(next - row) * rowPitch;
      row = next;
      qint64 sum = 0;
      squeezedOf(row, parts);
      for (const auto& [name, c] : parts) {
        const qint64 h = partHeight(name, c, row);
        if (h > 0) sum += h;
      }
      // The row is passed over if it ends above the edge together with its parts. Otherwise the
      // loop stops here with next equal to row: at y -40 with a pitch of 20 and parts of 100, the
      // parts reach down to 80 and must be shown.
      if (y + rowPitch + sum <= 0) {
        y += rowPitch + sum;
        ++row;
        next = -1;
        continue;
      }
      break;
    }
    if (row >= count || y >= bottom) break;
    // Still set if the loop above stopped at a squeezed row; otherwise it is looked up from the
    // current row.
    if (next == -1) next = tree ? tree->nextSqueezedRow(row) : -1;
    if (next == -1) {
      while (y < bottom && row < count) {
        bands.append(QVYRffGridRow(int(y), rowPitch, QByteArray(), unsigned(row)));
        y += rowPitch;
        ++row;
      }
    } else {
      while (y < bottom && row < next) {
        bands.append(QVYRffGridRow(int(y), rowPitch, QByteArray(), unsigned(row)));
        y += rowPitch;
        ++row;
      }
      // The bottom edge was reached before the squeezed row.
      if (row < next) break;
      // The row itself may lie above the top edge while its parts reach into view, hence the test
      // before adding its band.
      if (y + rowPitch >= 0 && y < bottom) bands.append(QVYRffGridRow(int(y), rowPitch, QByteArray(), unsigned(next)));
      y += rowPitch;
      if (y < bottom) {
        squeezedOf(next, parts);
        for (const auto& [name, c] : parts) {
          if (y >= bottom) break;
          const qint64 h = partHeight(name, c, next);
          if (h < 0) continue;
          // The stored height stays below noExtent, because clipCell and placeCell would take that
          // value as a request for no height limit. y still advances by the full height.
          if (y + h >= 0)
            squeezedBands.append(
                QVYRffGridRow(int(y), int(std::min<qint64>(h, QVYRffGrid::noExtent - 1)), name, unsigned(next)));
          y += h;
        }
      }
      row = next + 1;
    }
  }
}

// ---- cells

void QVYRffWidget::placeCells() {
  if (nodeRef.isList())
    placeListCells();
  else
    placeStructCells();
}

void QVYRffWidget::placeStructCells() {
  beginCellPass();
  // Running numbers per kind that serve as pool keys. They advance only when a cell was placed, so
  // the keys stay dense and the n-th cell of a kind is reused as the n-th in the next pass.
  unsigned n[4] = {1, 1, 1, 1};
  // Passed as the height of row cells: clipCell then leaves them uncut and placeCell fixes just
  // their width.
  const int full = QVYRffGrid::noExtent;
  for (const QVYRffGridRow& band : std::as_const(bands)) {
    if (band.entry == "#h#") {
      for (int j = 0; j < columns.size() && j < 4; ++j) {
        const QVYRffGridColumn& c = columns[j];
        if (QVYRffLabel* l = placeChildLabel(HeaderLabel, n[HeaderLabel], c.x, band.y, c.w, full)) {
          l->setStructHeader(j);
          l->show();
          ++n[HeaderLabel];
        }
      }
      continue;
    }
    // The data cells below index four columns directly.
    if (columns.size() < 4) continue;
    const QByteArray& entry = band.entry;
    QVYRffNode* child = nodeRef.findNode(entry.constData());
    if (QVYRffLabel* l = placeChildLabel(DataLabel, n[DataLabel], columns[0].x, band.y, columns[0].w, full)) {
      l->setTypeName(child);
      l->show();
      ++n[DataLabel];
    }
    if (QVYRffLabel* l = placeChildLabel(DataLabel, n[DataLabel], columns[1].x, band.y, columns[1].w, full)) {
      l->setNodeName(entry.constData());
      l->show();
      ++n[DataLabel];
    }
    // A value gets an editor. Any other node gets a toggle label in the same column for opening
    // its squeezed part.
    if (QVYRff::isValue(child)) {
      if (QVYRffLineEdit* e = placeChildLineEdit(ValueEdit, n[ValueEdit], columns[2].x, band.y, columns[2].w, full)) {
        e->setNode(child);
        e->show();
        ++n[ValueEdit];
      }
    } else if (QVYRffLabel* l = placeChildLabel(DataLabel, n[DataLabel], columns[2].x, band.y, columns[2].w, full)) {
      l->setSqueezeToggle(entry.constData());
      l->show();
      ++n[DataLabel];
    }
    if (QVYRffLabel* l = placeChildLabel(DataLabel, n[DataLabel], columns[3].x, band.y, columns[3].w, full)) {
      l->setNodeDescription(child);
      l->show();
      ++n[DataLabel];
    }
  }
  // The counter goes by reference, and endCellPass has to come last, as it retires each cell that
  // was not taken since beginCellPass.
  placeSqueezedBands(n[NestedGrid]);
  endCellPass();
}

void QVYRffWidget::placeListCells() {
  beginCellPass();
  unsigned n[4] = {1, 1, 1, 1};
  const int full = QVYRffGrid::noExtent;
  for (const QVYRffGridRow& band : std::as_const(bands)) {
    // A band without a row index is treated as a header too, so the cast to a row number below is
    // reached with a real index.
    const bool header = band.entry == "#h#" || band.index == noindex;
    for (const QVYRffGridColumn& c : std::as_const(columns)) {
      if (header) {
        if (QVYRffLabel* l = placeChildLabel(HeaderLabel, n[HeaderLabel], c.x, band.y, c.w, full)) {
          l->setColumnHeader(c.entry.constData());
          l->show();
          ++n[HeaderLabel];
        }
        continue;
      }
      const int row = int(band.index);
      if (c.entry == "#i#") {
        if (QVYRffLabel* l = placeChildLabel(DataLabel, n[DataLabel], c.x, band.y, c.w, full)) {
          l->setRowIndex(row);
          l->show();
          ++n[DataLabel];
        }
      } else if (c.entry == "#c#") {
        if (QVYRffLabel* l = placeChildLabel(DataLabel, n[DataLabel], c.x, band.y, c.w, full)) {
          l->setNodeInformation(nodeRef.selectRow(row));
          l->show();
          ++n[DataLabel];
        }
      } else if (c.bsqueeze) {
        if (QVYRffLabel* l = placeChildLabel(DataLabel, n[DataLabel], c.x, band.y, c.w, full)) {
          // The toggle's path combines row and column, since the same column name occurs in every
          // row.
          l->setSqueezeToggle(QVYRff::indexedPath(nullptr, unsigned(row), c.entry.constData()).constData());
          l->show();
          ++n[DataLabel];
        }
      } else if (QVYRffLineEdit* e = placeChildLineEdit(ValueEdit, n[ValueEdit], c.x, band.y, c.w, full)) {
        e->setNode(nodeRef.findNode(row, c.entry.constData()));
        e->show();
        ++n[ValueEdit];
      }
    }
  }
  placeSqueezedBands(n[NestedGrid]);
  endCellPass();
}

void QVYRffWidget::placeSqueezedBands(unsigned& number) {
  const bool isList = nodeRef.isList();
  for (const QVYRffGridRow& band : std::as_const(squeezedBands)) {
    // A grid without extent takes the visible width; no widget is ever
    // sized past what can be seen.
    const int width = totalWidth == QVYRffGrid::noExtent ? visibleWidth : totalWidth - indent;
    QVYRffWidget* g = placeChildGrid(NestedGrid, number, xOrigin + indent, band.y, width, band.h);
    // Null means the band lies outside the visible height; the number is then left for the next
    // grid.
    if (!g) continue;
    ++number;
    QVYRffSqueezeInTree* sub = squeezeChild(band.entry, band.index);
    // clipCell moves a grid that starts above the top edge to y 0, so the rows cut off there have
    // to be skipped inside it. A band at -60 with a pitch of 20 starts with row 3.
    const int firstRow = band.y < 0 ? -band.y / rowPitch : 0;
    const QByteArray& name = band.entry;
    QVYRffNode* node = isList ? nodeRef.findNode(int(band.index), name.constData()) : nodeRef.findNode(name.constData());
    // Bound after it has been placed, so the grid already has its new size when it receives the
    // node.
    g->bindNode(node, firstRow, sub, nullptr);
    g->show();
  }
}

QVYRffSqueezeInTree* QVYRffWidget::squeezeChild(const QByteArray& name, unsigned index) {
  if (!tree) return nullptr;
  // Struct parts carry no row, which the tree expects as -1.
  return tree->child(name.constData(), index == noindex ? -1 : int(index), true);
}

// ---- cell pool

void QVYRffWidget::beginCellPass() {
  // Slot 0 holds the cells in use, slot 1 those not yet claimed in this pass. takeCell removes
  // claimed keys from slot 1, and whatever is left there is surplus.
  for (auto& maps : pool) maps[1] = maps[0];
}

// If the last pass used labels 1 to 12 and this one 8, labels 9 to 12 are retired here and become
// spares.
void QVYRffWidget::endCellPass() {
  for (int kind = 0; kind < 4; ++kind) {
    QHash<unsigned, QWidget*>& previous = pool[kind][1];
    for (auto it = previous.cbegin(); it != previous.cend(); ++it) {
      // Out of the map in use, the cell is no longer moved by scrollToX nor found under its old
      // key.
      pool[kind][0].remove(it.key());
      QWidget* cell = it.value();
      if (kind == NestedGrid)
        retireChildGrid(cell);
      else if (kind == ValueEdit)
        retireChildLineEdit(cell);
      else
        retireChildLabel(cell);
      // Kept for reuse under another key instead of being deleted; it remains a child of this
      // grid, which owns it.
      spare[kind].append(cell);
    }
    previous.clear();
  }
  // Qt stacks a newly made child above its older siblings, so the bars are brought back on top of
  // the cells.
  hbar->raise();
  vbar->raise();
}

QVYRffLabel* QVYRffWidget::newChildLabel(int kind, unsigned key) {
  auto* l = new QVYRffLabel(this);
  // Counts widgets really made; reused cells do not add to it.
  ++madeCells;
  // Entered in slot 0 alone, so endCellPass does not retire it in the same pass.
  pool[kind][0].insert(key, l);
  return l;
}

QVYRffLineEdit* QVYRffWidget::newChildLineEdit(int kind, unsigned key) {
  auto* e = new QVYRffLineEdit(this);
  ++madeCells;
  pool[kind][0].insert(key, e);
  return e;
}

QVYRffWidget* QVYRffWidget::newChildGrid(int kind, unsigned key) {
  auto* g = new QVYRffWidget(this);
  ++madeCells;
  pool[kind][0].insert(key, g);
  return g;
}

// The cell in use under key, else a retired cell of the kind moved to key;
// null when neither exists. *created tells whether the cell is new to key.
QWidget* QVYRffWidget::takeCell(int kind, unsigned key, bool* created) {
  if (created) *created = false;
  if (QWidget* w = pool[kind][0].value(key, nullptr)) {
    // Marks the cell as claimed, which saves it from endCellPass.
    pool[kind][1].remove(key);
    return w;
  }
  if (created) *created = true;
  if (!spare[kind].isEmpty()) {
    QWidget* w = spare[kind].takeLast();
    pool[kind][0].insert(key, w);
    return w;
  }
  return nullptr;
}

QVYRffLabel* QVYRffWidget::takeChildLabel(int kind, unsigned key, bool* created) {
  // The cast gives null for a missing cell, which leads on to making a new one.
  if (auto* l = qobject_cast<QVYRffLabel*>(takeCell(kind, key, created))) return l;
  if (created) *created = true;
  return newChildLabel(kind, key);
}

QVYRffLineEdit* QVYRffWidget::takeChildLineEdit(int kind, unsigned key, bool* created) {
  if (auto* e = qobject_cast<QVYRffLineEdit*>(takeCell(kind, key, created))) return e;
  if (created) *created = true;
  return newChildLineEdit(kind, key);
}

QVYRffWidget* QVYRffWidget::takeChildGrid(int kind, unsigned key, bool* created) {
  if (auto* g = qobject_cast<QVYRffWidget*>(takeCell(kind, key, created))) {
    // Its placement must not lay out the node it still shows.
    g->setLayoutPending(true);
    return g;
  }
  if (created) *created = true;
  return newChildGrid(kind, key);
}

void QVYRffWidget::retireChildLabel(QObject* cell) {
  if (auto* l = qobject_cast<QVYRffLabel*>(cell)) l->retire();
}

void QVYRffWidget::retireChildLineEdit(QObject* cell) {
  if (auto* e = qobject_cast<QVYRffLineEdit*>(cell)) e->retire();
}

void QVYRffWidget::retireChildGrid(QObject* cell) {
  if (auto* g = qobject_cast<QVYRffWidget*>(cell)) g->retire();
}

// Cuts a cell to the visible height by changing y and h in place; false means there is nothing to
// show. For y -30, h 200 and a visible height of 150, h becomes 170 at y 0 and then 150.
bool QVYRffWidget::clipCell(int& x, int& y, int& w, int& h) const {
  if (w <= 0) return false;
  if (h == QVYRffGrid::noExtent) return true;
  if (h <= 0) return false;
  if (y < 0) {
    h += y;
    y = 0;
  }
  // Below the visible area the remaining height is zero or less, which rejects the cell.
  h = std::min(h, visibleHeight - y);
  return h > 0;
}

void QVYRffWidget::placeCell(QWidget* widget, int x, int y, int w, int h) {
  widget->move(x, y);
  // Qt does not accept widget sizes above this limit.
  w = std::min(w, QWIDGETSIZE_MAX);
  if (h == QVYRffGrid::noExtent)
    widget->setFixedWidth(w);
  else
    widget->setFixedSize(w, std::min(h, QWIDGETSIZE_MAX));
}

QVYRffLabel* QVYRffWidget::placeChildLabel(int kind, unsigned key, int x, int y, int w, int h) {
  // Clipping comes first, so a cell out of sight takes no widget from the pool and makes none.
  if (!clipCell(x, y, w, h)) return nullptr;
  QVYRffLabel* l = takeChildLabel(kind, key, nullptr);
  placeCell(l, x, y, w, h);
  return l;
}

QVYRffLineEdit* QVYRffWidget::placeChildLineEdit(int kind, unsigned key, int x, int y, int w, int h) {
  if (!clipCell(x, y, w, h)) return nullptr;
  QVYRffLineEdit* e = takeChildLineEdit(kind, key, nullptr);
  placeCell(e, x, y, w, h);
  return e;
}

QVYRffWidget* QVYRffWidget::placeChildGrid(int kind, unsigned key, int x, int y, int w, int h) {
  if (!clipCell(x, y, w, h)) return nullptr;
  // The grid is marked as awaiting layout when it is reused, so the resize in placeCell does not
  // lay out its old node.
  QVYRffWidget* g = takeChildGrid(kind, key, nullptr);
  placeCell(g, x, y, w, h);
  return g;
}
