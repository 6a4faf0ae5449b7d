// The first browse of GSUB and GPOS of the first font of the Noto CJK
// collection: parsing, resolving extension lookups and making the four
// children of the table node, then the first row of every list below it;
// then a walk over every row, the subtable nodes' editing lists included.
// fontTools' full decompile of the same tables is the reference.
#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "bench/runcapture.h"
#include "document/mainnode.h"
#include "document/otf.h"
#include "nodes/list.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::time_point since) { return 1e3 * std::chrono::duration<double>(Clock::now() - since).count(); }

int rowsWalked = 0;
int largestList = 0;

void walk(QVYRffNode* node, bool firstRowOnly, int depth = 0) {
  if (!node || depth > 40) return;
  auto* list = qobject_cast<QVYRffList*>(node);
  const int rows = list ? (firstRowOnly ? std::min(list->count(), 1) : list->count()) : 1;
  if (list) largestList = std::max(largestList, list->count());
  for (int r = 0; r < rows; ++r) {
    if (list && !list->selectRow(r)) break;
    if (list) ++rowsWalked;
    for (QVYRffNode* c : node->children(QVYRffNode::LoadFirst | QVYRffNode::Always)) walk(c, firstRowOnly, depth + 1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const char* path = argc > 1 ? argv[1] : "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
  QVYRffOTF doc(QString::fromUtf8(path), 1);
  QVYRffOTFMainNode* font = doc.fontNode(0);
  if (!font) return 1;
  std::fflush(stdout);
  for (const char* tag : {"GSUB", "GPOS"}) {
    QVYRffNode* table = font->findNode(tag);
    if (!table) continue;
    // The library's own messages go to standard output; the figures follow them.
    auto start = Clock::now();
    table->ensureLoaded();
    const double parse = ms(start);
    start = Clock::now();
    walk(table, true);
    const double first = ms(start);
    rowsWalked = 0;
    largestList = 0;
    start = Clock::now();
    walk(table, false);
    const double all = ms(start);
    std::printf("%s: parse, resolve and children %.2f ms; first rows %.2f ms; first browse %.2f ms (target < 50 ms); "
                "every row (%d, largest list %d) %.1f ms (target < 1000 ms)\n",
                tag, parse, first, parse + first, rowsWalked, largestList, all);
  }
  const std::string script =
      "import sys, time\nfrom fontTools.ttLib import TTCollection\n"
      "for tag in ('GSUB', 'GPOS'):\n"
      "    f = TTCollection(sys.argv[1], lazy=True).fonts[0]\n"
      "    t = time.perf_counter(); f[tag].table.ensureDecompiled(recurse=True)\n"
      "    print('fontTools %s decompile %.1f ms' % (tag, 1e3 * (time.perf_counter() - t)))\n";
  std::printf("%s", runCapture({"/usr/bin/python3", "-c", script, path}).c_str());

  // The GPOS anchors of two fonts: every row, then one anchor edited, the
  // tree committed and the table built anew.
  struct AnchorFont {
    const char* path;
    const char* anchor;
  };
  const AnchorFont anchorFonts[] = {
      {"/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf", "GPOS/LookupList#3/SubTable#0/Positioning/MarkArray#0/XCoord"},
      {"/usr/share/fonts/truetype/noto/NotoNastaliqUrdu-Regular.ttf",
       "GPOS/LookupList#0/SubTable#0/Positioning#0/ExitAnchor/XCoord"},
  };
  for (const AnchorFont& a : anchorFonts) {
    QVYRffOTF anchorDoc(QString::fromUtf8(a.path), 3);
    QVYRffOTFMainNode* f = anchorDoc.fontNode(0);
    QVYRffNode* table = f ? f->findNode("GPOS") : nullptr;
    if (!table) continue;
    table->ensureLoaded();
    rowsWalked = 0;
    largestList = 0;
    auto start = Clock::now();
    walk(table, false);
    const double all = ms(start);
    bool ok = false;
    const int x = f->valueInt(a.anchor, &ok);
    f->setValueInt(a.anchor, x + 10, true);
    const bool taken = ok && table->isChanged();
    start = Clock::now();
    table->commit();
    const double commit = ms(start);
    std::printf("%s GPOS: every row (%d, largest list %d) %.1f ms (target < 1000 ms); one anchor edited, commit and "
                "build %.2f ms (target < 50 ms)%s\n",
                std::strrchr(a.path, '/') + 1, rowsWalked, largestList, all, commit,
                taken && !table->isChanged() ? "" : " [edit not taken]");
  }
  return 0;
}
