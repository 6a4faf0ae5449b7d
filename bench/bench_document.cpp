// Opening the largest installed font collection as a document and showing
// its tree (the collection node, every font node and its table nodes):
// wall time and peak resident memory, against a plain read of the file.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "document/mainnode.h"
#include "document/otf.h"
#include "nodes/application.h"

namespace {

long statusKb(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + std::strlen(key));
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const char* path = argc > 1 ? argv[1] : "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
  const qint64 fileSize = QFileInfo(QString::fromLocal8Bit(path)).size();
  if (fileSize <= 0) {
    std::fprintf(stderr, "cannot read %s\n", path);
    return 1;
  }
  QVYRApplication::quietMessages();
  const long baseKb = statusKb("VmRSS:");

  QElapsedTimer timer;
  timer.start();
  QVYRffOTF doc(QString::fromLocal8Bit(path), 1);
  const double openMs = timer.nsecsElapsed() / 1e6;
  int fonts = doc.ttcFontCount() < 0 ? 1 : doc.ttcFontCount();
  int nodes = 0;
  uint64_t tableBytes = 0;
  for (int i = 0; i < fonts; ++i) {
    QVYRffOTFMainNode* font = doc.fontNode(uint32_t(i));
    if (!font) return 1;
    nodes += int(font->children(QVYRffNode::LoadFirst | QVYRffNode::Always).size());
    const TDHeader* h = font->sfntFont()->header;
    for (uint32_t t = 0; t < h->numTables; ++t) tableBytes += h->entries[t].length;
  }
  const double treeMs = timer.nsecsElapsed() / 1e6;
  const long peakKb = statusKb("VmHWM:");

  QElapsedTimer copyTimer;
  copyTimer.start();
  {
    QFile f(QString::fromLocal8Bit(path));
    f.open(QIODevice::ReadOnly);
    const QByteArray all = f.readAll();
    if (all.size() != fileSize) return 1;
  }
  // The reference read comes after the peak was taken.
  const double copyMs = copyTimer.nsecsElapsed() / 1e6;

  // What unsharing added: table bytes held by all fonts minus the file's size.
  const double fileMb = fileSize / 1048576.0;
  const double unsharedMb = tableBytes > uint64_t(fileSize) ? (tableBytes - uint64_t(fileSize)) / 1048576.0 : 0.0;
  const double peakMb = (peakKb - baseKb) / 1024.0;
  const double budgetMb = 4 * fileMb + unsharedMb;
  std::printf("file                 %s\n", path);
  std::printf("file size            %.1f MiB, %d fonts, %d nodes under the font nodes\n", fileMb, fonts, nodes);
  std::printf("plain read of file   %.1f ms\n", copyMs);
  std::printf("open (read, shared)  %.1f ms\n", openMs);
  std::printf("open to tree         %.1f ms (target < 300 ms)\n", treeMs);
  std::printf("table bytes listed   %.1f MiB (unsharing would add %.1f MiB)\n", tableBytes / 1048576.0, unsharedMb);
  std::printf("peak RSS growth      %.1f MiB (VmHWM %ld kB; budget 4 x file + unshared = %.1f MiB)\n", peakMb, peakKb,
              budgetMb);
  return treeMs < 300.0 && peakMb < budgetMb ? 0 : 2;
}
