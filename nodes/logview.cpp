// Line log view: line model, visible-line painting, search and saving.
#include "nodes/logview.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QSaveFile>
#include <QScrollBar>
#include <QStyle>
#include <QTextStream>

#include "nodes/application.h"
#include "nodes/gridmetrics.h"
#include "nodes/prompt.h"
#include "nodes/settings.h"

QVYRLogView::QVYRLogView(QWidget* parent) : QAbstractScrollArea(parent) {
  // Messages about a match or a click stay for three seconds, then the line range returns; each
  // new message restarts the wait.
  statusTimer.setSingleShot(true);
  statusTimer.setInterval(3000);
  connect(&statusTimer, &QTimer::timeout, this, &QVYRLogView::showLineRange);
  // A fixed-pitch family the font database has, as the grids use: a family
  // it lacks ("Courier", or the "monospace" alias) sends the font matcher
  // through every installed font, a fifth of a second on a machine with
  // thousands of them.
  QFont font = QVYRffGrid::chooseValueFont(QApplication::font(), QFontDatabase::systemFont(QFontDatabase::FixedFont));
  font.setPointSize(10);
  viewport()->setFont(font);
}

QVYRLogView::~QVYRLogView() = default;

void QVYRLogView::setControls(QAbstractButton* clear, QAbstractButton* save,
                              QAbstractButton* findBtn, QLineEdit* field, QLabel* label,
                              const QString& caption) {
  // Old controls are disconnected first, so passing the same button again does not make one click
  // act twice. The label is not in the list because the view connects nothing to it.
  for (QObject* old : {static_cast<QObject*>(clearButton), static_cast<QObject*>(saveButton),
                       static_cast<QObject*>(findButton), static_cast<QObject*>(searchField)})
    if (old) disconnect(old, nullptr, this, nullptr);
  clearButton = clear;
  saveButton = save;
  findButton = findBtn;
  searchField = field;
  statusLabel = label;
  saveCaption = caption;
  if (clearButton) connect(clearButton, &QAbstractButton::clicked, this, &QVYRLogView::clearText);
  if (saveButton) connect(saveButton, &QAbstractButton::clicked, this, &QVYRLogView::saveText);
  if (findButton)
    connect(findButton, &QAbstractButton::clicked, this, &QVYRLogView::findExpression);
  if (searchField)
    connect(searchField, &QLineEdit::textChanged, this, &QVYRLogView::updateFindButton);
}

// ---- measures

int QVYRLogView::lineHeight() const {
  // The lower bound of 1 matters because visibleLineCount and mousePressEvent divide by this
  // height.
  return qMax(1, QFontMetrics(viewport()->font()).lineSpacing());
}

QSize QVYRLogView::usableSize() const {
  // The area left when both scroll bars show.
  if (usableFor != size()) {
    // Room for both bars is taken off whether or not they show, so the line count does not jump
    // when a bar appears. An area of 400 by 300 with bars 15 wide gives 385 by 285.
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const QSize area = maximumViewportSize();
    usable = QSize(qMax(0, area.width() - extent), qMax(0, area.height() - extent));
    usableFor = size();
  }
  return usable;
}

bool QVYRLogView::viewportEvent(QEvent* event) {
  // Lines measured in the old font are measured again.
  if (event->type() == QEvent::FontChange) widths.fill(-1);
  return QAbstractScrollArea::viewportEvent(event);
}

// These changes can alter the bar width or the frame while the widget keeps its size, which the
// size comparison in usableSize would not notice. The impossible size -1, -1 forces a new
// measurement.
void QVYRLogView::changeEvent(QEvent* event) {
  if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange ||
      event->type() == QEvent::ContentsRectChange)
    usableFor = QSize(-1, -1);
  QAbstractScrollArea::changeEvent(event);
}

// Counts whole lines only: 285 pixels at 16 per line give 17, and the remaining 13 pixels are
// ignored.
int QVYRLogView::visibleLineCount() const { return usableSize().height() / lineHeight(); }

int QVYRLogView::firstVisibleLine() const { return verticalScrollBar()->value(); }

// The result is inclusive and is -1 for an empty log, so loops that run up to it do nothing.
int QVYRLogView::lastVisibleLine() const {
  return qMin(firstVisibleLine() + visibleLineCount() - 1, lineCount() - 1);
}

int QVYRLogView::lineWidth(int line) const {
  if (line < 0 || line >= lineCount()) return 0;
  // widths runs parallel to textLines, so each change to one list must be made to the other; the
  // reference stores the measured value for later calls.
  int& width = widths[line];
  if (width < 0) width = QFontMetrics(viewport()->font()).horizontalAdvance(textLines[line]);
  return width;
}

// ---- line model

void QVYRLogView::append(const QString& text, bool add, bool newLine, bool refresh) {
  // Added text continues the last line: "a" followed by "b\nc" becomes "ab" and "c". With newLine
  // an empty line is opened for the next text, so adding "x" and then "y" as lines leaves "x", "y"
  // and "". That empty line counts towards the limit, which is not applied to text that replaces
  // the log.
  QStringList parts;
  if (!text.isEmpty()) parts = text.split(QLatin1Char('\n'));
  if (!add || textLines.isEmpty()) {
    textLines = parts;
    widths = QList<int>(parts.size(), -1);
  } else if (!parts.isEmpty()) {
    textLines.last() += parts.first();
    // The joined line has grown, so its old width no longer holds.
    widths.last() = -1;
    for (qsizetype i = 1; i < parts.size(); ++i) {
      textLines.append(parts[i]);
      widths.append(-1);
    }
  }
  if (add) {
    if (newLine) {
      textLines.append(QString());
      widths.append(0);
    }
    dropOldestLines();
  }
  if (refresh) refreshAll();
}

void QVYRLogView::dropOldestLines() {
  if (maximumLines <= 0 || lineCount() <= maximumLines) return;
  // Removing from the front of a list is cheap: no element is moved.
  const qsizetype excess = lineCount() - maximumLines;
  textLines.remove(0, excess);
  widths.remove(0, excess);
}

void QVYRLogView::refreshAll() {
  // The vertical range comes first because it can move the first visible line, and the horizontal
  // range is measured from the lines then visible.
  updateVerticalRange();
  updateHorizontalRange();
  // Line numbers may mean other lines after a change or a drop at the front, so an old match
  // position cannot be kept.
  resetSearch();
  viewport()->update();
  showLineRange();
  emit lineRangeChanged();
}

void QVYRLogView::resetSearch() {
  current = 0;
  matchPos = 0;
  matchLen = 0;
  lastMatchEmpty = false;
}

void QVYRLogView::setText(const QString& text) { append(text, false, false, true); }

void QVYRLogView::addLine(const QString& text) {
  append(text, true, true, true);
  scrollToLine(lineCount() - 1);
}

void QVYRLogView::addString(const QString& text) {
  append(text, true, false, true);
  scrollToLine(lineCount() - 1);
}

void QVYRLogView::clearText() { append(QString(), false, false, true); }

// ---- scrolling

void QVYRLogView::scrollToLine(int line) {
  const int first = firstVisibleLine();
  // A line above the view becomes the top line.
  if (line >= 0 && line < first) {
    verticalScrollBar()->setValue(line);
    return;
  }
  if (line >= lineCount()) return;
  const int visible = visibleLineCount();
  if (line >= first && line <= first + visible - 1) return;
  verticalScrollBar()->setValue(line - visible + 1);
}

void QVYRLogView::updateVerticalRange() {
  const int visible = visibleLineCount();
  QScrollBar* bar = verticalScrollBar();
  // The largest value puts the last line at the bottom: 100 lines with 17 visible give 83.
  bar->setRange(0, qMax(0, lineCount() - visible));
  // One line less than a page keeps a line of context when paging.
  bar->setPageStep(qMax(1, visible - 1));
  showLineRange();
  emit lineRangeChanged();
}

// Only visible lines are measured, which keeps long logs cheap; the range therefore changes with
// vertical scrolling and scrollContentsBy must call this again.
void QVYRLogView::updateHorizontalRange() {
  int widest = 0;
  const int last = lastVisibleLine();
  for (int i = qMax(0, firstVisibleLine()); i <= last; ++i) widest = qMax(widest, lineWidth(i));
  QScrollBar* bar = horizontalScrollBar();
  bar->setRange(0, qMax(0, widest - usableSize().width()));
  bar->setPageStep(qMax(1, usableSize().width()));
}

void QVYRLogView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  updateVerticalRange();
  updateHorizontalRange();
}

void QVYRLogView::scrollContentsBy(int dx, int dy) {
  QAbstractScrollArea::scrollContentsBy(dx, dy);
  viewport()->update();
  updateHorizontalRange();
  if (dy != 0) {
    showLineRange();
    emit lineRangeChanged();
  }
}

// ---- painting and mouse

void QVYRLogView::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  painter.setFont(viewport()->font());
  const QFontMetrics metrics(viewport()->font());
  const int height = lineHeight();
  const int x0 = -horizontalScrollBar()->value();
  // drawText takes the baseline, so the first line is drawn one line height down rather than at 0.
  int y = height;
  const int last = lastVisibleLine();
  for (int i = qMax(0, firstVisibleLine()); i <= last; ++i, y += height) {
    const QString& line = textLines[i];
    if (i != current || matchLen == 0) {
      painter.drawText(x0, y, line);
      continue;
    }
    // The matched line is drawn in three pieces, each placed by the advance of the one before,
    // with only the match in red.
    const QString before = line.left(matchPos);
    const QString match = line.mid(matchPos, matchLen);
    const QString after = line.mid(matchPos + matchLen);
    const QPen pen = painter.pen();
    int x = x0;
    painter.drawText(x, y, before);
    x += metrics.horizontalAdvance(before);
    painter.setPen(Qt::red);
    painter.drawText(x, y, match);
    x += metrics.horizontalAdvance(match);
    painter.setPen(pen);
    painter.drawText(x, y, after);
  }
}

void QVYRLogView::mousePressEvent(QMouseEvent* event) {
  const int y = int(event->position().y());
  // Integer division rounds towards zero, so without this test a press slightly above the view
  // would count as the first line.
  if (y < 0) return;
  const int line = firstVisibleLine() + y / lineHeight();
  if (line < 0 || line >= lineCount()) return;
  resetSearch();
  // Set after the reset, which puts current back to 0; the next search then starts at the
  // beginning of the clicked line.
  current = line;
  viewport()->update();
  showLineClicked(line);
  emit lineClicked(line);
}

// ---- status texts

void QVYRLogView::showLineRange() {
  if (!statusLabel) return;
  if (textLines.isEmpty())
    statusLabel->setText(tr("no lines of nothing"));
  else
    statusLabel->setText(tr("line %1-%2 of %3")
                             .arg(firstVisibleLine() + 1)
                             .arg(lastVisibleLine() + 1)
                             .arg(lineCount()));
}

void QVYRLogView::showLineFound(int line) {
  if (!statusLabel) return;
  if (line >= 0)
    statusLabel->setText(tr("expression found at line %1 of %2").arg(line + 1).arg(lineCount()));
  else
    statusLabel->setText(tr("expression not found starting from line %1").arg(-line - 1 + 1));
  statusTimer.start();
}

void QVYRLogView::showLineClicked(int line) {
  if (!statusLabel) return;
  statusLabel->setText(tr("mouse button pressed at line %1 of %2").arg(line + 1).arg(lineCount()));
  statusTimer.start();
}

void QVYRLogView::updateFindButton() {
  if (findButton) findButton->setEnabled(searchField && !searchField->text().isEmpty());
}

// ---- search

void QVYRLogView::findExpression() { find(searchField ? searchField->text() : QString()); }

void QVYRLogView::find(const QString& text) {
  // Compiling is skipped for an unchanged pattern. A changed one still continues behind the last
  // match, since the position is kept.
  if (text != expression.pattern()) expression = QRegularExpression(text);
  const int start = current;
  bool found = false;
  while (current >= 0 && current < lineCount()) {
    const QString& line = textLines[current];
    // A match at 3 of length 2 continues at 5, an empty match at 3 continues at 4. An offset
    // beyond the end of the line moves the search to the next line.
    const int offset = matchPos + matchLen + (lastMatchEmpty ? 1 : 0);
    QRegularExpressionMatch match;
    if (offset <= line.size()) match = expression.match(line, offset);
    if (match.hasMatch()) {
      matchPos = int(match.capturedStart());
      matchLen = int(match.capturedLength());
      lastMatchEmpty = matchLen == 0;
      found = true;
      break;
    }
    matchPos = 0;
    matchLen = 0;
    lastMatchEmpty = false;
    ++current;
  }
  if (found) {
    // Scrolling writes the line range to the status label, so the message about the match has to
    // follow it.
    scrollToLine(current);
    showLineFound(current);
    emit lineFound(current);
  } else {
    // The search does not wrap around; after a failure the next one starts from the first line.
    resetSearch();
    showLineFound(-start - 1);
    emit lineFound(-start - 1);
  }
  viewport()->update();
}

// ---- saving

void QVYRLogView::saveText() {
  QVYRSettings& settings = QVYRSettings::instance();
  const QString dir = settings.value("/directory/text", QDir("./").absolutePath()).toString();
  const QString fileName =
      QVYRPrompt::instance().getSaveFileName(this, saveCaption, dir, tr("text file (*.txt)"));
  if (fileName.isEmpty()) return;

  // Written to a temporary file beside the target and renamed over it, so a
  // failed save leaves an existing file as it was.
  QSaveFile file(fileName);
  bool saved = false;
  QString reason;
  if (file.open(QIODevice::WriteOnly)) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The steps stop at the first failure, so commit is reached only after a complete write.
    // Without commit QSaveFile discards its temporary file.
    saved = (saveSource.isEmpty() ? writeLines(file) : copySource(file, &reason)) &&
            file.error() == QFileDevice::NoError && file.commit();
    QApplication::restoreOverrideCursor();
  }
  // Both values go into one arg call, so a percent sign with a digit in the file name is not taken
  // for a placeholder.
  if (!saved)
    QVYRApplication::message(tr("[ERROR] Unable to save text to file \"%1\": %2.")
                                 .arg(QDir::toNativeSeparators(fileName), reason.isEmpty() ? file.errorString() : reason));
  // The chosen directory is remembered even when the save failed.
  settings.setValue("/directory/text", QFileInfo(fileName).absoluteDir().absolutePath());
}

bool QVYRLogView::writeLines(QSaveFile& file) {
  QTextStream stream(&file);
  stream.setEncoding(QStringConverter::System);
  for (qsizetype i = 0; i < textLines.size(); ++i) {
    stream << textLines[i];
    // No newline follows the last line. The lines "x", "y" and "" are written as "x\ny\n", so a
    // log built with addLine still ends in a newline.
    if (i + 1 < textLines.size()) stream << '\n';
  }
  // The stream buffers its output; flushing brings write failures into the status and the text
  // into the file before commit.
  stream.flush();
  return stream.status() == QTextStream::Ok;
}

bool QVYRLogView::copySource(QSaveFile& file, QString* reason) {
  QFile source(saveSource);
  if (!source.open(QIODevice::ReadOnly)) {
    *reason = tr("cannot read \"%1\": %2").arg(QDir::toNativeSeparators(saveSource), source.errorString());
    return false;
  }
  // In pieces, so that a text of any length costs one piece of memory.
  while (!source.atEnd()) {
    const QByteArray piece = source.read(1 << 20);
    if (source.error() != QFileDevice::NoError) {
      *reason = tr("cannot read \"%1\": %2").arg(QDir::toNativeSeparators(saveSource), source.errorString());
      return false;
    }
    // No reason is filled in here, so saveText falls back on the target file's own error text.
    if (file.write(piece) != piece.size()) return false;
  }
  return true;
}
