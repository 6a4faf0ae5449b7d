// Grid view over a long list: binding, a full scroll from top to bottom in
// pages and random jumps, with the time taken, the cell widgets alive and
// the process's resident memory. The list is a row cursor over an array of
// metric records (advance width and side bearing per row, as in hmtx).
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "nodes/ffwidget.h"
#include "document/mainnode.h"
#include "document/otf.h"
#include "nodes/file.h"
#include "nodes/list.h"
#include "nodes/value.h"

namespace {

// Four bytes a row, so five million rows take about 19,500 KiB. run() fills the array before its
// first memory reading, which keeps it out of the reported growth.
struct Metric {
  uint16_t advanceWidth;
  int16_t leftSideBearing;
};

class BenchFile : public QVYRffFile {
  Q_OBJECT
 public:
  BenchFile() : QVYRffFile(QStringLiteral("/tmp/bench-grid.ttf"), 3) {}
  // Children are deleted while the object is still a BenchFile, so virtual calls made on the way
  // still reach its overrides.
  ~BenchFile() override { deleteChildren(); }
  // Marks the children stale and then keeps each one, so a refresh leaves the list in place. A
  // child left out of the loop would go with the stale ones, even while the grid is bound to it.
  void updateChildren() override {
    const QList<QVYRffNode*> kids = children(Always);
    markChildrenStale();
    for (QVYRffNode* c : kids) keepChild(c);
    deleteStaleChildren();
  }
};

// One pair of value nodes serves all rows: loadRow fills it from the array and storeRow writes it
// back. The array is borrowed and must outlive the list, and the row count is taken once, in the
// constructor.
class MetricList : public QVYRffList {
  Q_OBJECT
 public:
  MetricList(QVYRffNode* parent, std::vector<Metric>* rows) : QVYRffList(parent, "List"), table(rows) {
    setRowCount(int(rows->size()));
    ensureColumns();
  }
  // loadRow and storeRow look the columns up by these names, so a renamed column must change there
  // too.
  void createColumns() override {
    new QVYRffValue(this, QVYRValidator::UFWord, 0, false, "advanceWidth");
    new QVYRffValue(this, QVYRValidator::FWord, 0, false, "leftSideBearing");
  }
  bool loadRow(int row) override {
    // The cast turns a negative row into a huge number (-1 becomes 4294967295), so one comparison
    // rejects both ends.
    if (unsigned(row) >= table->size()) return false;
    child<QVYRffValue>("advanceWidth")->assignInt((*table)[row].advanceWidth);
    child<QVYRffValue>("leftSideBearing")->assignInt((*table)[row].leftSideBearing);
    return true;
  }
  void storeRow() override {
    if (unsigned(current) >= table->size()) return;
    (*table)[current].advanceWidth = uint16_t(child<QVYRffValue>("advanceWidth")->intValue());
    (*table)[current].leftSideBearing = int16_t(child<QVYRffValue>("leftSideBearing")->intValue());
  }
  std::vector<Metric>* table;
};

// Takes the number out of a line such as "VmRSS:   12345 kB": mid(6) drops the label, trimming
// drops the padding, and the first word is 12345. Returns -1 if the file or the line is missing.
long residentKiB() {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLong();
  return -1;
}

void run(int rows, bool fullScroll) {
  std::vector<Metric> records;
  records.reserve(size_t(rows));
  for (int i = 0; i < rows; ++i) records.push_back(Metric{uint16_t(500 + i % 1000), int16_t(i % 97)});
  // Declaration order matters: the grid is destroyed first, then the file with its list, and the
  // records last.
  BenchFile file;
  auto* list = new MetricList(&file, &records);

  QVYRffWidget grid;
  grid.resize(900, 700);
  grid.show();
  const long before = residentKiB();
  QElapsedTimer timer;
  timer.start();
  grid.setNode(list, 0, 0, 0, 0);
  const double bindMs = double(timer.nsecsElapsed()) / 1e6;
  QScrollBar* bar = grid.verticalBar();

  int steps = 0;
  int maxCells = 0;
  timer.restart();
  if (fullScroll) {
    // Needs a positive page step to end. With a maximum of 1000 and a step of 300 it visits 0,
    // 300, 600 and 900; the jump after the loop reaches the end and is timed but not counted as a
    // page. The loop does not wait for posted paint events.
    for (int v = 0; v <= bar->maximum(); v += bar->pageStep()) {
      bar->setValue(v);
      ++steps;
      maxCells = std::max(maxCells, grid.cellsMade());
    }
    bar->setValue(bar->maximum());
  } else {
    auto* random = QRandomGenerator::global();
    for (; steps < 2000; ++steps) {
      // bounded() excludes its limit, so the + 1 lets the last position be drawn too. The global
      // generator is seeded differently in each process, so the jumps vary between runs.
      bar->setValue(int(random->bounded(bar->maximum() + 1)));
      maxCells = std::max(maxCells, grid.cellsMade());
    }
  }
  const double scrollMs = double(timer.nsecsElapsed()) / 1e6;
  const long after = residentKiB();
  // Rows count from 0, so 65,535 rows end at "/List#65534/advanceWidth". The answer is printed
  // only for a full scroll, as random jumps may stop anywhere.
  const bool lastShown = grid.findLineEdit(("/List#" + std::to_string(rows - 1) + "/advanceWidth").c_str()) != nullptr;
  std::printf("%9d rows: bind %7.1f ms; %s %6d pages in %8.1f ms (%.3f ms/page); cells made %d, in use %d; "
              "last row shown %s; RSS %ld -> %ld KiB (+%ld)\n",
              rows, bindMs, fullScroll ? "full scroll" : "random jumps", steps, scrollMs, scrollMs / std::max(steps, 1),
              maxCells,
              grid.cellsInUse(QVYRffWidget::DataLabel) + grid.cellsInUse(QVYRffWidget::ValueEdit) +
                  grid.cellsInUse(QVYRffWidget::HeaderLabel),
              fullScroll ? (lastShown ? "yes" : "no") : "-", before, after, after - before);
}

// A full scroll in pages over a list node of a real table.
void runTable(const char* fontPath, const char* listPath) {
  if (!QFile::exists(QString::fromUtf8(fontPath))) {
    std::printf("%s: not installed, skipped\n", fontPath);
    return;
  }
  QVYRffOTF doc(QString::fromUtf8(fontPath), 1);
  QVYRffOTFMainNode* font = doc.fontNode(0);
  // A missing font, a path that finds nothing and a node that is not a list all end as null and
  // share one message.
  auto* list = font ? qobject_cast<QVYRffList*>(font->findNode(listPath)) : nullptr;
  if (!list) {
    std::printf("%s: no list %s\n", fontPath, listPath);
    return;
  }
  QVYRffWidget grid;
  grid.resize(900, 700);
  grid.show();
  const long before = residentKiB();
  QElapsedTimer timer;
  timer.start();
  grid.setNode(list, 0, 0, 0, 0);
  const double bindMs = double(timer.nsecsElapsed()) / 1e6;
  QScrollBar* bar = grid.verticalBar();
  int steps = 0;
  int maxCells = 0;
  timer.restart();
  for (int v = 0; v <= bar->maximum(); v += bar->pageStep()) {
    bar->setValue(v);
    ++steps;
    maxCells = std::max(maxCells, grid.cellsMade());
  }
  const double scrollMs = double(timer.nsecsElapsed()) / 1e6;
  const long after = residentKiB();
  std::printf("%s %s (%d rows): bind %.1f ms; full scroll %d pages in %.1f ms (%.3f ms/page); cells made %d; "
              "RSS %ld -> %ld KiB (+%ld)\n",
              fontPath, listPath, list->count(), bindMs, steps, scrollMs, scrollMs / std::max(steps, 1), maxCells,
              before, after, after - before);
}

}  // namespace

int main(int argc, char** argv) {
  // Must precede the QApplication, which picks its platform plugin when constructed; a value
  // already set by the user wins.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  std::printf("grid view over a list of metric records, view 900 x 700\n");
  run(65535, true);
  run(65535, false);
  run(1000000, false);
  run(5000000, false);
  std::printf("grid view over real tables\n");
  runTable("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", "hmtx/List");
  // The document opens files by suffix: give the bitmap font a font suffix.
  QTemporaryDir dir;
  const QString bitmapFont = dir.filePath(QStringLiteral("terminus-normal.ttf"));
  // If the copy fails, the target does not exist and runTable prints its skip line with the
  // temporary path.
  QFile::copy(QStringLiteral("/usr/share/fonts/opentype/terminus/terminus-normal.otb"), bitmapFont);
  runTable(bitmapFont.toUtf8().constData(), "EBDT/Data");
  return 0;
}

#include "bench_grid.moc"
