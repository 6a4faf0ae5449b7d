// The node dictionary on the 65,535 rows of hmtx/List of the first font of
// the Noto CJK collection: the bare walk that only selects each row, beside
// the same walk asking for the path help text and type name of the list and
// of the row's two values (the browser's Description and Type columns), and
// for their titles and descriptions (the tree and the grid views).
#include <QCoreApplication>

#include <chrono>
#include <cstdio>

#include "dictionary/otfnodedict.h"
#include "document/cmapnode.h"
#include "document/mainnode.h"
#include "fontlib/cmap.h"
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

  // Explanations of every format 14 row, beside the linear search through
  // the default subtable that they would take without the index.
  auto* subtables = qobject_cast<QVYRffCmapSubList*>(font->findNode("cmap/List"));
  for (int s = 0; subtables && s < subtables->count(); ++s) {
    subtables->selectRow(s);
    if (subtables->valueInt("format", nullptr, 3) != 14) continue;
    auto* mappings = qobject_cast<QVYRffCmapCodeList*>(subtables->child("GlyphMapping"));
    if (!mappings) break;
    const int count = mappings->count();
    int defaults = 0;
    start = Clock::now();
    for (int r = 0; r < count && mappings->selectRow(r); ++r)
      defaults += dict.nodeInformation(mappings).endsWith(QStringLiteral(", default"));
    const double explained = seconds(start);
    const CmapTable* table = subtables->table();
    const int32_t base = SfntCmapFindUvsBase(table, s);
    int linear = 0;
    start = Clock::now();
    for (int r = 0; r < count && base >= 0; ++r) {
      const CmapMapping& m = mappings->subtable()->mappings.items[r];
      const CmapMappingList& d = table->subtables[base].mappings;
      linear += m.gid == SFNT_CMAP_DEFAULT_GID || SfntCmapFindCodeGid(m.code, m.gid, d.count, d.items) != -1;
    }
    const double searched = seconds(start);
    std::printf("cmap format 14, %d rows: explanations %.3f s (%d default; target < 0.2 s); the linear search "
                "alone %.3f s (%d default)\n",
                count, explained, defaults, searched, linear);
    break;
  }
  return 0;
}
