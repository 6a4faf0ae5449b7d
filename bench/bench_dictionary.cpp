// The node dictionary on the 65,535 rows of hmtx/List of the first font of
// the Noto CJK collection: the bare walk that only selects each row, beside
// the same walk asking for the path help text and type name of the list and
// of the row's two values (the browser's Description and Type columns), and
// for their titles and descriptions (the tree and the grid views).
#include <QCoreApplication>

#include <chrono>
#include <cstdio>

#include "dictionary/otfnodedict.h"
#include "document/mainnode.h"
#include "document/otf.h"
#include "nodes/list.h"
#include "nodes/value.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

void silence(QtMsgType, const QMessageLogContext&, const QString&) {}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // The row columns have no help text: their one warning each is not timed.
  qInstallMessageHandler(silence);
  const char* path = argc > 1 ? argv[1] : "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
  QVYRffOTF doc(QString::fromUtf8(path), 1);
  QVYRffOTFMainNode* font = doc.fontNode(0);
  auto* list = font ? qobject_cast<QVYRffList*>(font->findNode("hmtx/List")) : nullptr;
  if (!list) {
    std::printf("%s: no hmtx list\n", path);
    return 1;
  }
  auto start = Clock::now();
  QVYRffOTFNodeDict dict;
  const double made = seconds(start);
  const int rows = list->count();

  start = Clock::now();
  for (int r = 0; r < rows && list->selectRow(r); ++r) {
  }
  const double bare = seconds(start);

  qsizetype chars = 0;
  start = Clock::now();
  for (int r = 0; r < rows && list->selectRow(r); ++r) {
    chars += dict.nodeDescription(list).size() + dict.valueTypeName(list).size();
    for (QVYRffNode* value : list->children(QVYRffNode::IfLoaded))
      chars += dict.nodeDescription(value).size() + dict.valueTypeName(value).size();
  }
  const double described = seconds(start);

  start = Clock::now();
  for (int r = 0; r < rows && list->selectRow(r); ++r) {
    chars += dict.nodeTitle(list).size() + dict.nodeDescription(list).size();
    for (QVYRffNode* value : list->children(QVYRffNode::IfLoaded))
      chars += dict.nodeTitle(value).size() + dict.nodeDescription(value).size();
  }
  const double titled = seconds(start);

  std::printf("dictionary made in %.1f ms\n", 1e3 * made);
  std::printf("hmtx/List, %d rows: bare walk %.3f s; with help texts and type names of list and values %.3f s "
              "(queries add %.3f s, %.2f us/row; target < 0.5 s) [%lld chars]\n",
              rows, bare, described, described - bare, 1e6 * (described - bare) / (rows ? rows : 1),
              static_cast<long long>(chars));
  std::printf("hmtx/List, %d rows: with titles and descriptions of list and values %.3f s "
              "(queries add %.3f s, %.2f us/row; target < 1 s)\n",
              rows, titled, titled - bare, 1e6 * (titled - bare) / (rows ? rows : 1));
  return 0;
}
