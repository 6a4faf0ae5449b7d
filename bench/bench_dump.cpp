// Times the XML dump of a list node of 65,535 rows (the row count of a font
// with the most glyphs) and of smaller lists, to show the dump is linear in
// the number of rows.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <cstdio>
#include <vector>

#include "nodes/dump.h"
#include "nodes/file.h"
#include "nodes/list.h"
#include "nodes/value.h"

namespace {

struct Metric {
  uint16_t advanceWidth;
  int16_t leftSideBearing;
};

// Holds no node per row: two value nodes serve as the columns, and loadRow refills them from the
// row asked for.
class MetricList : public QVYRffList {
 public:
  MetricList(QVYRffNode* parent, const std::vector<Metric>* rows) : QVYRffList(parent, "List"), data(rows) {
    setRowCount(int(rows->size()));
    ensureColumns();
  }
  void createColumns() override {
    width = new QVYRffValue(this, 11, 0, false, "advanceWidth");
    lsb = new QVYRffValue(this, 8, 0, false, "leftSideBearing");
  }
  bool loadRow(int row) override {
    // The cast also rejects negative rows, since -1 becomes 4294967295. A refused row leaves both
    // columns as they were.
    if (unsigned(row) >= data->size()) return false;
    width->assignInt((*data)[size_t(row)].advanceWidth);
    lsb->assignInt((*data)[size_t(row)].leftSideBearing);
    return true;
  }
  // Borrowed from dumpSeconds, so the vector must outlive the list.
  const std::vector<Metric>* data;
  QVYRffValue* width = nullptr;
  QVYRffValue* lsb = nullptr;
};

class Table : public QVYRffNode {
 public:
  Table(QVYRffNode* parent, const std::vector<Metric>* rows) : QVYRffNode(parent, "hmtx") { new MetricList(this, rows); }
  // The list made in the constructor is fixed, so each child marked stale is kept again before the
  // stale ones are deleted.
  void updateChildren() override {
    const QList<QVYRffNode*> kids = children(Always);
    markChildrenStale();
    for (QVYRffNode* c : kids) keepChild(c);
    deleteStaleChildren();
  }
};

double dumpSeconds(int rows, qsizetype* bytes) {
  std::vector<Metric> data(static_cast<size_t>(rows));
  // Widths run from 500 to 1199 and bearings from -45 to 44, within both field types. Row 700
  // gives 500 and 700 % 90 - 45 = 25.
  for (int i = 0; i < rows; ++i) data[size_t(i)] = Metric{uint16_t(500 + i % 700), int16_t(i % 90 - 45)};
  // Declared after data, so it is destroyed first, while the rows are still there.
  QVYRffFile file(QString(), 3);
  auto* table = new Table(&file, &data);
  QElapsedTimer timer;
  timer.start();
  // Only this call is timed; making the rows and the nodes is not.
  const QString xml = QVYRffDump::xmlText(table);
  const double seconds = double(timer.nsecsElapsed()) / 1e9;
  *bytes = xml.size();
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  std::printf("XML dump of a list node (best of 3 runs)\n");
  std::printf("%8s %12s %12s %14s\n", "rows", "seconds", "us/row", "characters");
  // Each size is about four times the one before, so a linear dump shows nearly constant
  // microseconds per row.
  for (int rows : {4096, 16384, 65535}) {
    double best = 1e9;
    qsizetype bytes = 0;
    for (int run = 0; run < 3; ++run) best = std::min(best, dumpSeconds(rows, &bytes));
    std::printf("%8d %12.4f %12.3f %14lld\n", rows, best, best * 1e6 / rows, static_cast<long long>(bytes));
  }
  return 0;
}
