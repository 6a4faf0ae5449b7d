// The hmtx and vmtx lists of the first font of the Noto CJK collection
// (65,535 rows each): time to open the list, to select every row once, to
// select every row of the first half only (a linear cost gives about half),
// and to type a new value into every 64th row, each edit recounting the
// long metrics in the header.
#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <string>

#include "document/mainnode.h"
#include "document/otf.h"
#include "nodes/application.h"
#include "nodes/list.h"
#include "nodes/value.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

void benchList(QVYRffOTFMainNode* font, const char* table, const char* column) {
  auto start = Clock::now();
  auto* list = qobject_cast<QVYRffList*>(font->findNode((std::string(table) + "/List").c_str()));
  const double open = seconds(start);
  if (!list) {
    std::printf("%s: no list\n", table);
    return;
  }
  const int rows = list->count();
  start = Clock::now();
  long sum = 0;
  for (int r = 0; r < rows && list->selectRow(r); ++r) sum += list->child<QVYRffValue>(column)->intValue();
  const double all = seconds(start);
  start = Clock::now();
  for (int r = 0; r < rows / 2 && list->selectRow(r); ++r) sum += list->child<QVYRffValue>(column)->intValue();
  const double half = seconds(start);
  start = Clock::now();
  int edits = 0;
  for (int r = 0; r < rows; r += 64, ++edits) {
    if (!list->selectRow(r)) break;
    auto* v = list->child<QVYRffValue>(column);
    v->setIntValue(v->intValue() + 1);
  }
  const double edit = seconds(start);
  std::printf("%s: %d rows; open %.3f s; select all rows %.3f s (%.2f us/row); first half %.3f s (ratio %.2f); "
              "%d edits %.3f s (%.1f us/edit) [checksum %ld]\n",
              table, rows, open, all, 1e6 * all / (rows ? rows : 1), half, half > 0 ? all / half : 0.0, edits, edit,
              1e6 * edit / (edits ? edits : 1), sum);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const char* path = argc > 1 ? argv[1] : "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
  std::fflush(stdout);
  auto start = Clock::now();
  QVYRffOTF doc(QString::fromUtf8(path), 1);
  QVYRffOTFMainNode* font = doc.fontNode(0);
  std::printf("open %s: %.3f s\n", path, seconds(start));
  if (!font) return 1;
  benchList(font, "hmtx", "leftSideBearing");
  benchList(font, "vmtx", "topSideBearing");
  return 0;
}
